/*
 * Converts colour bytes to components from 0 to 1, so 51 becomes 0.2.
 */
#include "graphics/XPColour.h"

CGfxColour CXPColour::cGetDeviceRGB() const
{
    return {m_ucRed / 255.0, m_ucGreen / 255.0, m_ucBlue / 255.0, m_ucAlpha / 255.0};
}

CGfxColour CXPColour::cGetOpaqueDeviceRGB() const
{
    return {m_ucRed / 255.0, m_ucGreen / 255.0, m_ucBlue / 255.0, 1.0};
}
