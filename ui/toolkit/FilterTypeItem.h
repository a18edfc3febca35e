#pragma once
// One entry of an EQ filter-type pop-up (type button, add-band button) or of the type
// indicator's list: a type code with its icon and name.

#include "foundation/XPString.h"
#include "ui/toolkit/TypePopupList.h"

#include <cstdint>
#include <vector>

class CXPImage;

// The type code and the rectangle in the open pop-up (m_iType, m_cRect) come from the pop-up entry.
class CFilterTypeItem : public CTypePopupList::CEntry
{
public:
    CXPImage* m_pIcon = nullptr; // shared by the owning class's instances, not owned here
    CXPString m_strName;

    // The parametric types in list order: Parametric, Low Shelf, High Shelf, Band Pass, Notch,
    // Phase, Allpass, Low Pass Filter, High Pass Filter. The short list is the first three.
    static constexpr int NUM_TYPES = 9;
    static constexpr int NUM_SHORT_TYPES = 3;
    static int32_t iTypeAt(int n);
    static const char* pchNameAt(int n);
    static const char* pchIconAt(int n);
    // Fills vItems with the first n entries, icons taken from the array (NUM_TYPES images, in list
    // order).
    static void vFillList(std::vector<CFilterTypeItem*>& vItems, int n, CXPImage* const* ppIcons);
    // The class-wide icon set: loaded on the first acquire, deleted on the last release.
    static void vAcquireIcons(int& nUsers, CXPImage** ppIcons);
    static void vReleaseIcons(int& nUsers, CXPImage** ppIcons);
};
