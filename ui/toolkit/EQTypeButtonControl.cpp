/*
 * Shows the icon of a band's filter type and lets the user pick another from a pop-up row. The
 * type and the bypass state are read through cReadValue when needed, not kept here. Mouse events
 * go to m_cPopupList, which calls back into the button to place or toggle the pop-up and to apply
 * a choice; vChooseType then records the undo step and runs the change. The open flag and hover
 * index are shared with that list, and the icon images are shared by the buttons under a user
 * count.
 */
#include "ui/toolkit/EQTypeButtonControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

namespace
{
constexpr int32_t TYPE_BUTTON_OBJ_FILTER = 3;
constexpr int32_t TYPE_BUTTON_OBJ_DEQ_BAND = 6;

int g_nTypeButtonUsers = 0;
CXPImage* g_apcTypeButtonIcons[CFilterTypeItem::NUM_TYPES] = {};

// Half brightness, rounded down, with full opacity whatever c had: 255 becomes 127.
CXPColour cTypeButtonHalf(const CXPColour& c)
{
    return CXPColour(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.5), static_cast<uint8_t>(c.m_ucGreen * 0.5),
                     static_cast<uint8_t>(c.m_ucBlue * 0.5));
}

CXPRect cTypeButtonShrunk(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}
} // namespace

// The callbacks capture this, and the list is given the button's own m_bPopupOpen and
// m_iHoverItem, so the button must not be copied or moved.
CEQTypeButtonControl::CEQTypeButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                           const ParamRef& cRef, CXPImage* pOffImage, CXPImage* pOnImage,
                                           uint32_t ulColour, uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle),
      m_cPopupList(*this, m_bPopupOpen, m_iHoverItem,
                   {[this] { return cGetPopupRect(); }, [this](std::vector<CXPRect>& d) { vTogglePopup(d); },
                    [this](int32_t iType, std::vector<CXPRect>& d) { vChooseType(iType, d); },
                    // The type can be changed only while the band is bypassed.
                    [this] { return bIsBandBypassed(); }},
                   false)
{
    // The icon table has to be filled before the items are built from it.
    CFilterTypeItem::vAcquireIcons(g_nTypeButtonUsers, g_apcTypeButtonIcons);
    CFilterTypeItem::vFillList(m_vItems,
                               (ulStyle & STYLE_SHORT_LIST) ? CFilterTypeItem::NUM_SHORT_TYPES
                                                            : CFilterTypeItem::NUM_TYPES,
                               g_apcTypeButtonIcons);
}

CEQTypeButtonControl::~CEQTypeButtonControl()
{
    // The items go first, since they point to icons that the release may free.
    for (CFilterTypeItem* p : m_vItems)
        delete p;
    CFilterTypeItem::vReleaseIcons(g_nTypeButtonUsers, g_apcTypeButtonIcons);
}

bool CEQTypeButtonControl::bIsBandBypassed()
{
    // Both switches read 1 while the band is bypassed, as the bypass buttons and the graphs show them.
    const ParamRef& r = m_cParamRef;
    // A reference to any other object type reads as not bypassed, which keeps the row of types
    // closed to it.
    int32_t lBypassMethod = 0;
    if (r.ulObj == TYPE_BUTTON_OBJ_FILTER)
        lBypassMethod = 5;
    else if (r.ulObj == TYPE_BUTTON_OBJ_DEQ_BAND)
        lBypassMethod = 11;
    else
        return false;
    // Only the exact value 1 counts as bypassed. The second extra word is set to 0 rather than
    // taken from the button's own reference.
    return cReadValue(ParamRef{r.ulDeviceId, r.ulChIdx, r.ulObj, lBypassMethod, r.ulExData1, 0}).ulValue == 1;
}

const CFilterTypeItem* CEQTypeButtonControl::pcGetCurrentItem()
{
    const uint32_t ulType = cReadValue(m_cParamRef).ulValue;
    for (const CFilterTypeItem* p : m_vItems)
        if (static_cast<uint32_t>(p->m_iType) == ulType)
            return p;
    // Reached when the type has no entry in the list, for example one beyond the short list; vDraw
    // then shows the face without an icon.
    return nullptr;
}

// iType is the type number written to the parameter, the same one pcGetCurrentItem looks for, not
// a position in the row.
void CEQTypeButtonControl::vChooseType(int32_t iType, std::vector<CXPRect>& vecDirty)
{
    // A new type may change the band's other values (a shelf takes a Q of 0.70 and keeps its gain
    // within 15 dB, a 15 kHz low shelf moves down to 12 kHz): the undo step holds them after the
    // type, so that an Undo puts the type back first and then the gain, frequency and Q it had.
    const ParamRef& r = m_cParamRef;
    auto cSibling = [&r](int32_t lMthd)
    { return ParamRef{r.ulDeviceId, r.ulChIdx, r.ulObj, lMthd, r.ulExData1, r.ulExData2}; };
    // Recorded before vExecute, while the four parameters still have their old values.
    CBaseControl::vRecordUndoStep({r, cSibling(1), cSibling(2), cSibling(3)});
    vExecute(cMakeValue(r, PVT_INTEGER, static_cast<uint32_t>(iType)), vecDirty);
}

// ---------------------------------------------------------------- geometry

CXPRect CEQTypeButtonControl::cGetPopupRect()
{
    return m_cPopupList.cPlaceIconRow(m_vItems.size());
}

CXPRect CEQTypeButtonControl::cGetRect()
{
    return m_cPopupList.cGetRect();
}

void CEQTypeButtonControl::vTogglePopup(std::vector<CXPRect>& vecDirty)
{
    m_cPopupList.vToggle(vecDirty, [this](const CXPRect& p) { m_cPopupList.vLayOutIconRow(p, m_vItems); });
}

void CEQTypeButtonControl::vSetRect(const CXPRect& cRect)
{
    // Comes before the base class call, while m_cRect is still the old rectangle.
    m_cPopupList.vCloseForNewRect(cRect);
    CButtonControl::vSetRect(cRect);
}

CXPRect CEQTypeButtonControl::cOnLoseFocus()
{
    return m_cPopupList.cOnLoseFocus();
}

// ---------------------------------------------------------------- events

void CEQTypeButtonControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t, std::vector<CXPRect>& vecDirty,
                                    int32_t)
{
    m_cPopupList.vOnMouse(nType, p, vecDirty, CTypePopupList::vecEntries(m_vItems));
}

// ---------------------------------------------------------------- drawing

void CEQTypeButtonControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    const bool bEnabled = bIsEnabled(m_cParamRef);
    const bool bHidden = bIsHidden(m_cParamRef);
    const float s = m_cPopupList.fScale();
    const CXPColour cGlow = CTypePopupList::cGlowColour(m_pcPanel, (m_ulStyle & STYLE_PLAIN_GLOW) != 0);

    vFillRoundedRectColour(c, m_cRect, static_cast<uint32_t>(std::max(0, m_iRadius)),
                           cTypeButtonHalf(m_cColour));
    if (bEnabled)
        vDrawHoverShade(c);

    // A hidden parameter leaves the plain face, with neither icon nor pop-up.
    const CFilterTypeItem* pcCurrent = pcGetCurrentItem();
    if (pcCurrent && !bHidden && pcCurrent->m_pIcon)
    {
        if (m_bHover && bEnabled)
            pcCurrent->m_pIcon->vDrawGlow(c, cTypeButtonShrunk(m_cRect, 3), cGlow, 1.0f);
        else
            pcCurrent->m_pIcon->vDraw(c, cTypeButtonShrunk(m_cRect, 3));
    }

    // Drawn last so that it lies over the face. The bypass state is read again here, so an open
    // pop-up switches between icons and hint at the next draw after the bypass changes.
    if (m_bPopupOpen && !bHidden)
    {
        const CXPRect rPopup = cGetPopupRect();
        CTypePopupList::vDrawBubble(c, m_cRect, rPopup, s);
        if (bIsBandBypassed())
            m_cPopupList.vDrawIconRow(c, rPopup, m_vItems, cGlow);
        else if (m_cParamRef.ulObj == TYPE_BUTTON_OBJ_FILTER)
            vDrawText(c, rPopup, CXPString("Oxygen"), static_cast<int32_t>(11 * s),
                      CXPString("Bypass filter to change type"), 0x22, CXPColour(0xFFFFFFFF));
        else
        {
            // The hint is split around the middle: a pop-up from y 100 to 140 gives yMid 120, so
            // the first line ends at 118 and the second starts at 122.
            const int32_t yMid = (rPopup.top + rPopup.bottom) / 2;
            vDrawText(c, CXPRect{rPopup.left, rPopup.top, rPopup.right, yMid - 2}, CXPString("Oxygen"),
                      static_cast<int32_t>(11 * s), CXPString("Bypass filter"), TEXT_ALIGN_BOTTOM,
                      CXPColour(0xFFFFFFFF));
            vDrawText(c, CXPRect{rPopup.left, yMid + 2, rPopup.right, rPopup.bottom}, CXPString("Oxygen"),
                      static_cast<int32_t>(11 * s), CXPString("to change type"), TEXT_ALIGN_TOP,
                      CXPColour(0xFFFFFFFF));
        }
    }
    c.vRestoreGState();
}
