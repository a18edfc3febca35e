#pragma once
// Labels whose box a panel's layout fixes but whose text comes from the unit or the user (channel and
// network names): the point size at which the text stands whole on one line of its box.

#include "foundation/XPRect.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CXPString;

// The largest size from iMaxSize down to iMinSize at which vDrawText shows the text on one line of r
// with the flags (its word-break bit aside), as high as the box allows; 0 when none does. An empty
// text fits at iMaxSize.
int32_t nGetOneLineTextSize(const CXPRect& r, const CXPString& strFontName, int32_t iMaxSize,
                            int32_t iMinSize, const CXPString& strText, uint32_t ulFlags);

// A list of texts, each in its box, drawn at one size: the largest from iMaxSize down at which every
// one stands whole, iMinSize when some text does not even then. Measuring takes tens of text layouts,
// so the answers for the last few lists are kept (main thread, as painting is) and a list whose
// texts and boxes have not changed is answered from them.
using OneLineTextList = std::vector<std::pair<std::string, CXPRect>>;
int32_t nGetOneLineListSize(const OneLineTextList& vecTexts, const CXPString& strFontName, int32_t iMaxSize,
                            int32_t iMinSize, uint32_t ulFlags);
