/*
 * Draws a button with a popup row of filter type icons; choosing one records an undo step and then
 * executes the type's number as the value of m_cParamRef. The popup's behaviour lies in
 * m_cPopupList, which is given m_bPopupOpen and m_iHoverItem and calls back through the lambdas
 * passed in the constructor. The icons are shared between the controls of this class and counted
 * by g_nAddBandUsers, while the entries in m_vItems belong to each control.
 */
#include "ui/toolkit/EQAddBandButtonControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

namespace
{
// One count serves all these buttons, so each constructor's acquire must be matched by exactly one
// release in the destructor.
int g_nAddBandUsers = 0;
CXPImage* g_apcAddBandIcons[CFilterTypeItem::NUM_TYPES] = {};

CXPColour cHalf(const CXPColour& c)
{
    // The cast truncates, so 255 becomes 127; the alpha of the colour passed in is not carried
    // over.
    return CXPColour(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.5), static_cast<uint8_t>(c.m_ucGreen * 0.5),
                     static_cast<uint8_t>(c.m_ucBlue * 0.5));
}
} // namespace

CEQAddBandButtonControl::CEQAddBandButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, CXPImage* pOffImage,
                                                 CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle),
      m_cPopupList(*this, m_bPopupOpen, m_iHoverItem,
                   {[this] { return cGetPopupRect(); },
                    [this](std::vector<CXPRect>& d) { vTogglePopup(d); },
                    [this](int32_t iType, std::vector<CXPRect>& d)
                    {
                        // The undo step has to be made before the value changes, while the old
                        // state can still be read.
                        vRecordPanelUndo();
                        vExecute(cMakeValue(m_cParamRef, PVT_INTEGER, static_cast<uint32_t>(iType)), d);
                    },
                    {}},
                   true)
{
    CFilterTypeItem::vAcquireIcons(g_nAddBandUsers, g_apcAddBandIcons);
    CFilterTypeItem::vFillList(m_vItems,
                               (ulStyle & STYLE_SHORT_LIST) ? CFilterTypeItem::NUM_SHORT_TYPES
                                                            : CFilterTypeItem::NUM_TYPES,
                               g_apcAddBandIcons);
}

CEQAddBandButtonControl::~CEQAddBandButtonControl()
{
    // The entries were filled from the shared icons, so they go before the icons are released.
    for (CFilterTypeItem* p : m_vItems)
        delete p;
    CFilterTypeItem::vReleaseIcons(g_nAddBandUsers, g_apcAddBandIcons);
}

CXPRect CEQAddBandButtonControl::cGetPopupRect()
{
    return m_cPopupList.cPlaceIconRow(m_vItems.size());
}

CXPRect CEQAddBandButtonControl::cGetRect()
{
    return m_cPopupList.cGetRect();
}

void CEQAddBandButtonControl::vTogglePopup(std::vector<CXPRect>& vecDirty)
{
    m_cPopupList.vToggle(vecDirty, [this](const CXPRect& p) { m_cPopupList.vLayOutIconRow(p, m_vItems); });
}

void CEQAddBandButtonControl::vSetRect(const CXPRect& cRect)
{
    // Runs while m_cRect still holds the old rectangle, which the base call below replaces.
    m_cPopupList.vCloseForNewRect(cRect);
    CButtonControl::vSetRect(cRect);
}

CXPRect CEQAddBandButtonControl::cOnLoseFocus()
{
    return m_cPopupList.cOnLoseFocus();
}

void CEQAddBandButtonControl::vRecordPanelUndo()
{
    // Each early return here skips only the undo step; the caller still executes the change.
    if ((m_ulStyle & STYLE_NO_UNDO) || !g_pCore || !m_pcPanel)
        return;
    // The step is the panel's own where it has one (a panel without one answers null).
    const bool bKnown = m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP
                            ? g_pCore->pcGetSystemGroup(m_cParamRef.ulChIdx) != nullptr
                            : g_pCore->pcGetDevice(m_cParamRef.ulDeviceId) != nullptr;
    if (!bKnown)
        return;
    if (CUndoRedoObject* pcStep = m_pcPanel->pcCreateUndoObject(m_cParamRef))
        vAddUndoRedoObject(pcStep);
}

void CEQAddBandButtonControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t,
                                       std::vector<CXPRect>& vecDirty, int32_t)
{
    // The base button's mouse handling is not called, so a click on the button itself goes to the
    // popup list; the value is set when an entry is chosen.
    m_cPopupList.vOnMouse(nType, p, vecDirty, CTypePopupList::vecEntries(m_vItems));
}

void CEQAddBandButtonControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    const bool bEnabled = bIsEnabled(m_cParamRef);
    const uint32_t v = cReadValue(m_cParamRef).ulValue;
    const bool bOn = v == 1 && !(m_ulStyle & STYLE_NEVER_ON);
    const bool bInverted = (m_ulStyle & STYLE_INVERTED) != 0;
    const uint32_t ulRadius = static_cast<uint32_t>(std::max(0, m_iRadius));
    if (m_pOffImage || m_pOnImage)
    {
        // The inverted style swaps the two images' roles.
        const CXPImage* pcFirst = bInverted ? m_pOffImage : m_pOnImage;
        const CXPImage* pcSecond = bInverted ? m_pOnImage : m_pOffImage;
        // When on and its image is missing, the other image is drawn; when off there is no such
        // fallback. With the inverted style, on draws m_pOffImage.
        const CXPImage* pcImage = bOn && pcFirst ? pcFirst : pcSecond;
        if (pcImage)
            pcImage->vDrawAlpha(c, m_cRect, bEnabled ? 1.0f : 0.3f);
    }
    else
    {
        // Full colour shows when just one of bOn and bInverted holds: on in the normal style, off
        // in the inverted one.
        vFillRoundedRectColour(c, m_cRect, ulRadius, bOn != bInverted ? m_cColour : cHalf(m_cColour));
        if (!bEnabled)
            vFillRoundedRectColour(c, m_cRect, ulRadius, CXPColour(0x80808080));
    }
    if (!(m_ulStyle & STYLE_NO_HOVER))
        vDrawHoverShade(c);
    if (!m_strCaption.bIsEmpty())
        vDrawText(c, m_cRect, CXPString("Oxygen"), m_iFontSize, m_strCaption, 0xA2, m_cTextColour);

    // Drawn last so that the popup covers the button's caption and hover shade where they overlap.
    if (m_bPopupOpen)
    {
        const CXPRect rPopup = cGetPopupRect();
        CTypePopupList::vDrawBubble(c, m_cRect, rPopup, m_cPopupList.fScale());
        m_cPopupList.vDrawIconRow(
            c, rPopup, m_vItems, CTypePopupList::cGlowColour(m_pcPanel, (m_ulStyle & STYLE_PLAIN_GLOW) != 0));
    }
    c.vRestoreGState();
}
