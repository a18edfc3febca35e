/*
 * Keeps the filter types in one fixed table and serves codes, names and icons by list position. It
 * also builds pop-up entries from that table and shares one icon set among users through a count
 * that the caller holds.
 */
#include "ui/toolkit/FilterTypeItem.h"

#include "graphics/XPImage.h"

namespace
{
struct CType
{
    int32_t iType;
    const char* pchName;
    const char* pchIcon;
};

// Position and code differ: Band Pass is at position 3 with code 8, while code 3 is at position 8.
// Icon arrays go by position.
constexpr CType TYPES[CFilterTypeItem::NUM_TYPES] = {
    {0, "Parametric", "PEQButtonIcon_SVG"},       {1, "Low Shelf", "LowShelfButtonIcon_SVG"},
    {2, "High Shelf", "HighShelfButtonIcon_SVG"}, {8, "Band Pass", "BPButtonIcon_SVG"},
    {5, "Notch", "NotchButtonIcon_SVG"},          {6, "Phase", "PhaseButtonIcon_SVG"},
    {7, "Allpass", "AllPassButtonIcon_SVG"},      {4, "Low Pass Filter", "LPFButtonIcon_SVG"},
    {3, "High Pass Filter", "HPFButtonIcon_SVG"},
};
} // namespace

int32_t CFilterTypeItem::iTypeAt(int n)
{
    return n >= 0 && n < NUM_TYPES ? TYPES[n].iType : -1;
}

const char* CFilterTypeItem::pchNameAt(int n)
{
    return n >= 0 && n < NUM_TYPES ? TYPES[n].pchName : "";
}

const char* CFilterTypeItem::pchIconAt(int n)
{
    return n >= 0 && n < NUM_TYPES ? TYPES[n].pchIcon : "";
}

// Appends entries made with new, which the caller has to delete; n beyond the table is cut short.
void CFilterTypeItem::vFillList(std::vector<CFilterTypeItem*>& vItems, int n, CXPImage* const* ppIcons)
{
    for (int i = 0; i < n && i < NUM_TYPES; ++i)
    {
        auto* p = new CFilterTypeItem;
        p->m_iType = TYPES[i].iType;
        p->m_strName = CXPString(TYPES[i].pchName);
        p->m_pIcon = ppIcons ? ppIcons[i] : nullptr;
        vItems.push_back(p);
    }
}

void CFilterTypeItem::vAcquireIcons(int& nUsers, CXPImage** ppIcons)
{
    if (nUsers++ == 0)
        for (int i = 0; i < NUM_TYPES; ++i)
            ppIcons[i] = new CXPImage(TYPES[i].pchIcon);
}

// Pair each call with one acquire. Entries must not use their m_pIcon after the last release.
void CFilterTypeItem::vReleaseIcons(int& nUsers, CXPImage** ppIcons)
{
    if (--nUsers == 0)
        for (int i = 0; i < NUM_TYPES; ++i)
        {
            delete ppIcons[i];
            ppIcons[i] = nullptr;
        }
}
