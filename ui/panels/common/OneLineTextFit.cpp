#include "ui/panels/common/OneLineTextFit.h"

#include "foundation/XPString.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPColour.h"

int32_t nGetOneLineTextSize(const CXPRect& r, const CXPString& strFontName, int32_t iMaxSize,
                            int32_t iMinSize, const CXPString& strText, uint32_t ulFlags)
{
    const uint32_t ulInBox = ulFlags & ~(TEXT_WORD_BREAK | TEXT_UNLIMITED_WIDTH);
    const CXPColour cAny;
    for (int32_t iSize = iMaxSize; iSize >= iMinSize && iSize > 0; --iSize)
    {
        // Lines break between characters in the box: a text wider than it takes more than one line.
        const int32_t nOneLine =
            nGetTextHeight(r, strFontName, iSize, strText, ulInBox | TEXT_UNLIMITED_WIDTH, cAny);
        const int32_t nInBox = nGetTextHeight(r, strFontName, iSize, strText, ulInBox, cAny);
        if (nInBox <= nOneLine && nOneLine <= r.bottom - r.top)
            return iSize;
    }
    return 0;
}
