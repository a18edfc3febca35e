#pragma once
// A colour of the drawing code: four bytes alpha, red, green, blue, written as one word
// 0xAARRGGBB. Drawing divides each byte by 255 for a device-RGB component.

#include "graphics/GraphicsTypes.h"

#include <cstdint>

class CXPColour
{
public:
    constexpr CXPColour() = default;
    // From the word 0xAARRGGBB; not explicit, so colour words can be passed where a colour goes.
    constexpr CXPColour(uint32_t ulARGB)
        : m_ucAlpha(static_cast<uint8_t>(ulARGB >> 24)), m_ucRed(static_cast<uint8_t>(ulARGB >> 16)),
          m_ucGreen(static_cast<uint8_t>(ulARGB >> 8)), m_ucBlue(static_cast<uint8_t>(ulARGB))
    {
    }
    constexpr CXPColour(uint8_t ucAlpha, uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue)
        : m_ucAlpha(ucAlpha), m_ucRed(ucRed), m_ucGreen(ucGreen), m_ucBlue(ucBlue)
    {
    }

    constexpr uint32_t ulGetARGB() const
    {
        return (static_cast<uint32_t>(m_ucAlpha) << 24) | (static_cast<uint32_t>(m_ucRed) << 16) |
               (static_cast<uint32_t>(m_ucGreen) << 8) | m_ucBlue;
    }

    // Each byte / 255.
    CGfxColour cGetDeviceRGB() const;
    // The same colour with alpha 1, whatever its own alpha byte.
    CGfxColour cGetOpaqueDeviceRGB() const;

    constexpr bool operator==(const CXPColour&) const = default;

    uint8_t m_ucAlpha = 0;
    uint8_t m_ucRed = 0;
    uint8_t m_ucGreen = 0;
    uint8_t m_ucBlue = 0;
};
