#pragma once
// The colour, font name and size of a control's or panel's text. The size is kept in hundredths
// of a point; the drawing functions take whole points, so users pass m_iSize / 100.

#include "foundation/XPString.h"
#include "graphics/XPColour.h"

#include <cstdint>

class CXPTextStyle
{
public:
    CXPTextStyle();
    CXPTextStyle(const char* pchFontName, CXPColour cColour, float fSize);
    ~CXPTextStyle();

    // Name and colour replaced, style word back to 0, size = fSize x 100 truncated toward zero.
    void vSet(const char* pchFontName, CXPColour cColour, float fSize);
    void vSetFont(const CXPString& strFontName, CXPColour cColour, float fSize);

    // fSize x 100 in single precision, truncated toward zero; a size that is not a number gives 0
    // and sizes beyond the int32 range are held at its ends.
    static int32_t iSizeFromPoints(float fSize);

    CXPColour m_cColour{0xFF000000};
    CXPString m_strFontName{"Oxygen"};
    int32_t m_iStyle = 0;
    int32_t m_iSize = 1000;
};
