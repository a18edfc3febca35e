/*
 * Sets font name, colour and size together and converts the size from points to hundredths. Both
 * setters end in vSetFont, which also clears the style word.
 */
#include "graphics/XPTextStyle.h"

#include <cmath>

CXPTextStyle::CXPTextStyle() = default;

CXPTextStyle::CXPTextStyle(const char* pchFontName, CXPColour cColour, float fSize)
{
    m_cColour = CXPColour(0xFF000000);
    vSet(pchFontName, cColour, fSize);
}

CXPTextStyle::~CXPTextStyle() = default;

void CXPTextStyle::vSet(const char* pchFontName, CXPColour cColour, float fSize)
{
    vSetFont(CXPString(pchFontName ? pchFontName : ""), cColour, fSize);
}

void CXPTextStyle::vSetFont(const CXPString& strFontName, CXPColour cColour, float fSize)
{
    m_strFontName = strFontName;
    m_cColour = cColour;
    m_iStyle = 0;
    m_iSize = iSizeFromPoints(fSize);
}

int32_t CXPTextStyle::iSizeFromPoints(float fSize)
{
    // NaN would slip past both range tests below, so it is caught first.
    const float fHundredths = fSize * 100.0f;
    if (std::isnan(fHundredths))
        return 0;
    // Converting a float outside the int32 range is undefined; hold it at the ends instead.
    if (fHundredths >= 2147483648.0f)
        return INT32_MAX;
    if (fHundredths <= -2147483648.0f)
        return INT32_MIN;
    // The cast drops the fraction: 0.125 points is 12.5 hundredths and gives 12.
    return static_cast<int32_t>(fHundredths);
}
