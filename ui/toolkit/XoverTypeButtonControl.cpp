/*
 * Draws a crossover filter-type button and fills its pop-up list. The type codes are built from a
 * fixed table plus a base for the high-pass or low-pass side, and the current entry is found by
 * comparing those codes with the parameter's value. Opening, closing, hovering and choosing are
 * left to m_cPopupList, which works directly on this button's open flag and hover index and calls
 * back for the list's rectangle and entry layout. The button owns the entries, while the two icons
 * are shared by all instances through a counter.
 */
#include "ui/toolkit/XoverTypeButtonControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>

namespace
{
// The offset is relative to the side: vAddItem adds 100 for high pass or 200 for low pass.
struct CTypeName
{
    int32_t iOffset;
    const char* pchName;
    const char* pchShort;
};

// The order matters: the constructor takes indices 0 to 8 and vSetAllow48dB takes 9 to 11 by
// position. A row inserted in the middle would shift both ranges, and the codes in bIs48dB would
// have to follow.
constexpr CTypeName TYPES[] = {
    {0, "6dB First Order", "1st"},       {1, "12dB Bessel", "BE-12"},
    {2, "12dB Butterworth", "BW-12"},    {3, "12dB Linkwitz-Riley", "LR-12"},
    {4, "18dB Bessel", "BE-18"},         {5, "18dB Butterworth", "BW-18"},
    {6, "24dB Bessel", "BE-24"},         {7, "24dB Butterworth", "BW-24"},
    {8, "24dB Linkwitz-Riley", "LR-24"}, {9, "48dB Bessel", "BE-48"},
    {10, "48dB Butterworth", "BW-48"},   {11, "48dB Linkwitz-Riley", "LR-48"},
};

// Icons shared by every crossover type button: loaded by the first, released by the last.
int g_nInstances = 0;
CXPImage* g_pcHPFIcon = nullptr;
CXPImage* g_pcLPFIcon = nullptr;

// These are the table offsets 9 to 11 on top of either base, so they must change together with the
// table and vAddItem.
bool bIs48dB(int32_t iType)
{
    return (iType >= 109 && iType <= 111) || (iType >= 209 && iType <= 211);
}

// Halves each channel, dropping the fraction (255 gives 127), and makes the result fully opaque.
CXPColour cHalf(const CXPColour& c)
{
    return CXPColour(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.5), static_cast<uint8_t>(c.m_ucGreen * 0.5),
                     static_cast<uint8_t>(c.m_ucBlue * 0.5));
}
} // namespace

// The pop-up list keeps references to m_bPopupOpen and m_iHoverItem, which are declared before it
// and so are initialised earlier and outlive it. The two empty hooks select the default behaviour:
// a choice is sent in the usual way, and entries can be chosen at any time.
CXoverTypeButtonControl::CXoverTypeButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, CXPImage* pOffImage,
                                                 CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle),
      m_cPopupList(
          *this, m_bPopupOpen, m_iHoverItem,
          {[this] { return cGetPopupRect(); }, [this](std::vector<CXPRect>& d) { vTogglePopup(d); }, {}, {}},
          false)
{
    if (g_nInstances++ == 0)
    {
        g_pcHPFIcon = new CXPImage("HPFButtonIcon_SVG");
        g_pcLPFIcon = new CXPImage("LPFButtonIcon_SVG");
    }
    // Without a side style there is no base for the codes, so the list stays empty.
    if (m_ulStyle & (STYLE_HIGH_PASS | STYLE_LOW_PASS))
        for (int i = 0; i < 9; ++i)
            vAddItem(TYPES[i].iOffset, TYPES[i].pchName, TYPES[i].pchShort);
}

CXoverTypeButtonControl::~CXoverTypeButtonControl()
{
    // The vector holds raw pointers made in vAddItem, and the button is their owner.
    for (CXoverTypeItem* p : m_vItems)
        delete p;
    if (--g_nInstances == 0)
    {
        delete g_pcHPFIcon;
        delete g_pcLPFIcon;
        // Nulled so that a button created later starts again from a clean state when the count
        // leaves 0.
        g_pcHPFIcon = g_pcLPFIcon = nullptr;
    }
}

// Offset 8 becomes type 108 on a high-pass button and 208 otherwise. The low-pass base is also
// what a button without any side style would get, so callers test the style first.
void CXoverTypeButtonControl::vAddItem(int32_t iOffset, const char* pchName, const char* pchShort)
{
    auto* p = new CXoverTypeItem;
    p->m_iType = ((m_ulStyle & STYLE_HIGH_PASS) ? 100 : 200) + iOffset;
    p->m_strName = CXPString(pchName);
    p->m_strShortName = CXPString(pchShort);
    m_vItems.push_back(p);
}

// Repeating a call with the same value changes nothing, because the entries themselves are
// searched first; this prevents duplicates. An open list is not laid out again here: the entry
// rectangles are set in vTogglePopup.
void CXoverTypeButtonControl::vSetAllow48dB(bool bAllow)
{
    const bool bPresent = std::any_of(m_vItems.begin(), m_vItems.end(),
                                      [](const CXoverTypeItem* p) { return bIs48dB(p->m_iType); });
    if (bAllow && !bPresent && (m_ulStyle & (STYLE_HIGH_PASS | STYLE_LOW_PASS)))
        for (int i = 9; i < 12; ++i)
            vAddItem(TYPES[i].iOffset, TYPES[i].pchName, TYPES[i].pchShort);
    else if (!bAllow && bPresent)
    {
        for (auto it = m_vItems.begin(); it != m_vItems.end();)
        {
            if (bIs48dB((*it)->m_iType))
            {
                delete *it;
                // erase returns the element after the removed one, so the iterator advances only
                // in the other branch; advancing here too would skip an entry.
                it = m_vItems.erase(it);
            }
            else
                ++it;
        }
        // The hovered entry may have gone: choose nothing until the pointer moves again.
        m_iHoverItem = -1;
    }
    m_bAllow48dB = bAllow ? 1 : 0;
}

void CXoverTypeButtonControl::vSetPopupRightMargin(int32_t iMargin)
{
    m_iPopupRightMargin = iMargin;
}

// ---------------------------------------------------------------- geometry

CXPRect CXoverTypeButtonControl::cGetPopupRect()
{
    const float s = m_cPopupList.fScale();
    // The height follows the number of entries. At scale 1, nine entries give a rise of 20 * 9 +
    // 27 = 207, and twelve give 267; the width stays 140.
    const int32_t n = static_cast<int32_t>(m_vItems.size());
    return m_cPopupList.cPlace(static_cast<int32_t>(140 * s), static_cast<int32_t>((20 * n + 27) * s),
                               m_iPopupRightMargin);
}

CXPRect CXoverTypeButtonControl::cGetRect()
{
    return m_cPopupList.cGetRect();
}

void CXoverTypeButtonControl::vTogglePopup(std::vector<CXPRect>& vecDirty)
{
    // The callback runs on opening, so the entries get their panel coordinates then and keep them
    // while the list is open.
    m_cPopupList.vToggle(vecDirty,
                         [this](const CXPRect& p)
                         {
                             const float s = m_cPopupList.fScale();
                             // Rows are 20 high after a margin of 10. At scale 1, entry 2 spans 50
                             // to 70 below the list's top and 10 to 130 from its left, and each
                             // row starts where the previous one ends.
                             for (size_t i = 0; i < m_vItems.size(); ++i)
                                 m_vItems[i]->m_cRect =
                                     cNormalised(CXPRect{p.left + static_cast<int32_t>(10 * s),
                                                         p.top + static_cast<int32_t>((10 + 20 * i) * s),
                                                         p.left + static_cast<int32_t>(130 * s),
                                                         p.top + static_cast<int32_t>((30 + 20 * i) * s)});
                         });
}

void CXoverTypeButtonControl::vSetRect(const CXPRect& cRect)
{
    // Must come before the base call: the new rectangle is compared with the button's present one,
    // and after the move they would be equal and an open list would stay open.
    m_cPopupList.vCloseForNewRect(cRect);
    CButtonControl::vSetRect(cRect);
}

CXPRect CXoverTypeButtonControl::cOnLoseFocus()
{
    return m_cPopupList.cOnLoseFocus();
}

// ---------------------------------------------------------------- events

void CXoverTypeButtonControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t,
                                       std::vector<CXPRect>& vecDirty, int32_t)
{
    // The vector of entry pointers is built anew for each event, so it follows entries added or
    // removed by vSetAllow48dB; ownership stays with the button.
    m_cPopupList.vOnMouse(nType, p, vecDirty, CTypePopupList::vecEntries(m_vItems));
}

// ---------------------------------------------------------------- drawing

const CXoverTypeItem* CXoverTypeButtonControl::pcGetCurrentItem()
{
    // Gives null when the parameter holds a code that is not in the list, such as a 48 dB type
    // while those entries are absent. The button is then drawn without icon and name.
    const uint32_t ulType = cReadValue(m_cParamRef).ulValue;
    for (const CXoverTypeItem* p : m_vItems)
        if (static_cast<uint32_t>(p->m_iType) == ulType)
            return p;
    return nullptr;
}

CXPColour CXoverTypeButtonControl::cGlowColour(CBaseControlPanel* pPanel, bool bPlain)
{
    return CTypePopupList::cGlowColour(pPanel, bPlain);
}

void CXoverTypeButtonControl::vDrawPopupBubble(IGraphicsContext& c, const CXPRect& rButton, const CXPRect& r,
                                               float s)
{
    CTypePopupList::vDrawBubble(c, rButton, r, s);
}

// Returns before the graphics state is saved when invisible, which keeps save and restore paired.
// A disabled button loses the hover shade and glow but still shows its type; a hidden parameter
// leaves just the background and suppresses the open list.
void CXoverTypeButtonControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    const CXoverTypeItem* pcCurrent = pcGetCurrentItem();
    const bool bEnabled = bIsEnabled(m_cParamRef);
    const bool bHidden = bIsHidden(m_cParamRef);
    const float s = m_cPopupList.fScale();

    // The radius is clamped first, as a negative value cast to unsigned would become enormous.
    vFillRoundedRectColour(c, m_cRect, static_cast<uint32_t>(std::max(0, m_iRadius)), cHalf(m_cColour));
    if (bEnabled)
        vDrawHoverShade(c);

    if (pcCurrent && !bHidden)
    {
        // The icon takes the middle half of the upper part and the name the lower half. A 40 by 40
        // button at the origin puts the icon at 12 to 28 across and 2 to 18 down, with the text
        // from 20 to 40.
        const int32_t w = m_cRect.right - m_cRect.left, h = m_cRect.bottom - m_cRect.top;
        const CXPRect rIcon{m_cRect.left + w / 4 + 2, m_cRect.top + 2, m_cRect.left + 3 * w / 4 - 2,
                            m_cRect.top + h / 2 - 2};
        const CXPImage* pcIcon = (m_ulStyle & STYLE_LOW_PASS)    ? g_pcLPFIcon
                                 : (m_ulStyle & STYLE_HIGH_PASS) ? g_pcHPFIcon
                                                                 : nullptr;
        if (pcIcon)
        {
            if (m_bHover && bEnabled)
                pcIcon->vDrawGlow(c, rIcon, cGlowColour(m_pcPanel, (m_ulStyle & STYLE_PLAIN_GLOW) != 0),
                                  1.0f);
            else
                pcIcon->vDraw(c, rIcon);
        }
        vDrawText(c, CXPRect{m_cRect.left, m_cRect.top + h / 2, m_cRect.right, m_cRect.bottom},
                  CXPString("Oxygen"), static_cast<int32_t>(8 * s), pcCurrent->m_strShortName, 0x22,
                  CXPColour(0xFFFFFFFF));
    }

    // Drawn after the button's own face, so the bubble and entries lie on top of it where they
    // overlap.
    if (m_bPopupOpen && !bHidden)
    {
        vDrawPopupBubble(c, m_cRect, cGetPopupRect(), s);
        for (size_t i = 0; i < m_vItems.size(); ++i)
        {
            const CXoverTypeItem* p = m_vItems[i];
            // A hover index of -1 matches no entry, so nothing is highlighted.
            const bool bHover = static_cast<int32_t>(i) == m_iHoverItem;
            if (bHover)
            {
                // Full opacity is forced whatever alpha the button's colour carries. The hovered
                // name is then written in black on this bar, the others in white on the bubble.
                c.vSetFillColour(CXPColour(0xFF, m_cColour.m_ucRed, m_cColour.m_ucGreen, m_cColour.m_ucBlue)
                                     .cGetDeviceRGB());
                c.vFillRect(cGfxRect(p->m_cRect));
            }
            vDrawText(c, p->m_cRect, CXPString("Oxygen"), m_iFontSize, p->m_strName, 0x21,
                      CXPColour(bHover ? 0xFF000000 : 0xFFFFFFFF));
        }
    }
    c.vRestoreGState();
}
