#pragma once
// The row a family panel opens with, one way for every family: the brand's logo at the left, the
// device's name after it and, at the right end, the "ID" button with the online state to its left.
// The family builds the controls with its own numbers (methods, sizes, the logo); the rules of the
// row are here: where each control goes, the window's title, and the highlight colour most brands
// share.

#include "foundation/XPString.h"

#include <cstdint>
#include <span>
#include <string>

class CBaseControl;
class CDevice;
class CDSPDevice;
class CImageControl;

class CPanelHeader
{
public:
    // A model's title prefix ("QVL M62 - "): the family's table of them.
    struct STitlePrefix
    {
        int32_t lModel;
        const char* pszPrefix;
    };

    // The prefix of the model in the table, or "" for a model the table lacks.
    static const char* pszTitlePrefix(std::span<const STitlePrefix> spanTable, int32_t lModel);
    // The window's title: the prefix, then the device's name, read under the device's model locks
    // (cLockDeviceModel): never with a link's lock held alone.
    static CXPString strTitle(const std::string& strPrefix, const CDevice& cDevice);

    // The highlight colour of the brands that have their own (the maker's and LXM's blue, OKT's rose,
    // WEN's green), white for the rest.
    static uint32_t ulBrandHighlightColour(const CDSPDevice& cDevice);

    // The logo's height at width w, kept in its image's proportions (0 without an image).
    static int32_t nLogoHeight(const CImageControl* pcLogo, int32_t w);
    // The logo at (l, t), w wide, its height by its image's proportions.
    static void vPlaceLogo(CImageControl* pcLogo, int32_t l, int32_t t, int32_t w);

    // The controls of the row's right end.
    struct SNameRow
    {
        CBaseControl* pcName;
        CBaseControl* pcOnline;
        CBaseControl* pcID;
    };
    // From the right margin (6) leftwards, each 5 from the next: the ID button and the online state,
    // each at its own width, then the device's name from lNameLeft. Every control's top is lTop; each
    // is lHeight high, or its own height when lHeight is 0.
    static void vLayoutNameRow(const SNameRow& sRow, int32_t W, int32_t lNameLeft, int32_t lTop,
                               int32_t lHeight);
};
