/*
 * Finds a point size by trial, measuring each candidate both unwrapped and wrapped in its box
 * until one passes. The list version hands each text the size the one before it reached, so the
 * size only shrinks, and keeps recent answers per thread.
 */
#include "ui/panels/common/OneLineTextFit.h"

#include "foundation/XPString.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPColour.h"

#include <algorithm>
#include <deque>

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
        // Equal heights mean the box forced no extra line; the second test makes that height fit
        // the box.
        if (nInBox <= nOneLine && nOneLine <= r.bottom - r.top)
            return iSize;
    }
    return 0;
}

namespace
{
struct SListFit
{
    OneLineTextList vecTexts;
    std::string strFont;
    int32_t iMaxSize = 0, iMinSize = 0;
    uint32_t ulFlags = 0;
    int32_t iSize = 0;
};
constexpr size_t LIST_FITS_KEPT = 8;
} // namespace

int32_t nGetOneLineListSize(const OneLineTextList& vecTexts, const CXPString& strFontName, int32_t iMaxSize,
                            int32_t iMinSize, uint32_t ulFlags)
{
    thread_local std::deque<SListFit> s_deqKept;
    for (const SListFit& f : s_deqKept)
        if (f.iMaxSize == iMaxSize && f.iMinSize == iMinSize && f.ulFlags == ulFlags &&
            f.strFont == strFontName.m_strString && f.vecTexts == vecTexts)
            return f.iSize;
    int32_t iSize = iMaxSize;
    // With 14 down to 9, texts fitting at 12 and then 10 give 10. A text that fits nowhere gives
    // 0, which skips the rest when the minimum is positive, and the minimum is returned.
    for (const auto& [strText, r] : vecTexts)
        if (iSize >= iMinSize)
            iSize = nGetOneLineTextSize(r, strFontName, iSize, iMinSize, CXPString(strText), ulFlags);
    iSize = std::max(iSize, iMinSize);
    // A hit does not move its entry forward, so the entry dropped is the one measured longest ago.
    if (s_deqKept.size() == LIST_FITS_KEPT)
        s_deqKept.pop_back();
    s_deqKept.push_front(SListFit{vecTexts, strFontName.m_strString, iMaxSize, iMinSize, ulFlags, iSize});
    return iSize;
}
