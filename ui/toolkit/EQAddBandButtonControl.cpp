#include "ui/toolkit/EQAddBandButtonControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

namespace
{
// The RZ8 family's number (CDevice::ulGetDeviceFamily).
constexpr uint32_t FAMILY_RZ8 = 8;

int g_nUsers = 0;
CXPImage* g_apcIcons[CFilterTypeItem::NUM_TYPES] = {};

CXPColour cHalf(const CXPColour& c)
{
    return CXPColour(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.5), static_cast<uint8_t>(c.m_ucGreen * 0.5),
                     static_cast<uint8_t>(c.m_ucBlue * 0.5));
}

CXPRect cShrunk(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}

CXPRect cGrown(const CXPRect& r)
{
    return CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}
} // namespace

CEQAddBandButtonControl::CEQAddBandButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, CXPImage* pOffImage,
                                                 CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle)
{
    CFilterTypeItem::vAcquireIcons(g_nUsers, g_apcIcons);
    CFilterTypeItem::vFillList(m_vItems,
                               (ulStyle & STYLE_SHORT_LIST) ? CFilterTypeItem::NUM_SHORT_TYPES
                                                            : CFilterTypeItem::NUM_TYPES,
                               g_apcIcons);
}

CEQAddBandButtonControl::~CEQAddBandButtonControl()
{
    for (CFilterTypeItem* p : m_vItems)
        delete p;
    CFilterTypeItem::vReleaseIcons(g_nUsers, g_apcIcons);
}

float CEQAddBandButtonControl::fScale() const
{
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

void CEQAddBandButtonControl::vReleaseCapture()
{
    if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
        m_pcPanel->m_pcCaptureControl = nullptr;
}

CXPRect CEQAddBandButtonControl::cGetPopupRect()
{
    const float s = fScale();
    const int32_t n = static_cast<int32_t>(m_vItems.size());
    const int32_t cx = m_cRect.left + (m_cRect.right - m_cRect.left) / 2;
    const int32_t W = static_cast<int32_t>((50 * n + 10) * s);
    CXPRect r = cNormalised(CXPRect{cx - W / 2, m_cRect.top - static_cast<int32_t>(77 * s), cx + W / 2,
                                    m_cRect.top - static_cast<int32_t>(7 * s)});
    const int32_t P = m_pcPanel ? m_pcPanel->m_cViewSize.x : 0;
    int32_t dx = 0;
    if (r.left < 0)
        dx = -r.left;
    else if (r.right > P)
        dx = P - r.right;
    r.left += dx;
    r.right += dx;
    return r;
}

CXPRect CEQAddBandButtonControl::cButtonAndPopup()
{
    CXPRect r = m_cRect;
    if (m_bPopupOpen)
        bUnionRect(r, m_cRect, cGetPopupRect());
    return r;
}

CXPRect CEQAddBandButtonControl::cGetRect()
{
    return cGrown(m_bPopupOpen ? cGetPopupRect() : m_cRect);
}

void CEQAddBandButtonControl::vClosePopup()
{
    m_bPopupOpen = 0;
    m_iHoverItem = -1;
}

void CEQAddBandButtonControl::vTogglePopup(std::vector<CXPRect>& vecDirty)
{
    if (m_bPopupOpen)
    {
        vecDirty.push_back(cButtonAndPopup());
        vClosePopup();
        return;
    }
    m_iHoverItem = -1;
    m_bPopupOpen = 1;
    const float s = fScale();
    const CXPRect p = cGetPopupRect();
    for (size_t i = 0; i < m_vItems.size(); ++i)
        m_vItems[i]->m_cRect = cNormalised(CXPRect{
            p.left + static_cast<int32_t>((10 + 50 * i) * s), p.top + static_cast<int32_t>(10 * s),
            p.left + static_cast<int32_t>((50 + 50 * i) * s), p.bottom - static_cast<int32_t>(20 * s)});
    vecDirty.push_back(cButtonAndPopup());
}

void CEQAddBandButtonControl::vSetRect(const CXPRect& cRect)
{
    vClosePopup();
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = nullptr;
    CButtonControl::vSetRect(cRect);
}

CXPRect CEQAddBandButtonControl::cOnLoseFocus()
{
    const CXPRect r = cButtonAndPopup();
    vClosePopup();
    return r;
}

void CEQAddBandButtonControl::vRecordPanelUndo()
{
    if ((m_ulStyle & STYLE_NO_UNDO) || !g_pCore || !m_pcPanel)
        return;
    bool bPanelStep = false;
    if (m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP)
        bPanelStep = g_pCore->pcGetSystemGroup(m_cParamRef.ulChIdx) != nullptr;
    else if (CDevice* pcDevice = g_pCore->pcGetDevice(m_cParamRef.ulDeviceId))
        bPanelStep = pcDevice->ulGetDeviceFamily() == FAMILY_RZ8;
    if (!bPanelStep)
        return;
    if (CUndoRedoObject* pcStep = m_pcPanel->pcCreateUndoObject(m_cParamRef))
        vAddUndoRedoObject(pcStep);
}

void CEQAddBandButtonControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t,
                                       std::vector<CXPRect>& vecDirty, int32_t)
{
    const bool bEnabled = bIsEnabled(m_cParamRef);
    if (nType == MOUSE_LEFT_UP)
    {
        if (m_bPressed && bEnabled)
        {
            vTogglePopup(vecDirty);
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = m_bPopupOpen ? this : nullptr;
        }
        m_bPressed = 0;
        return;
    }
    if (!bEnabled)
    {
        if (nType == MOUSE_LEFT_DOWN && m_bPopupOpen)
        {
            vTogglePopup(vecDirty);
            vReleaseCapture();
        }
        return;
    }
    if (nType == MOUSE_LEFT_DOWN)
    {
        if (!m_bPressed && bRectContains(m_cRect, p))
        {
            if (m_bPopupOpen)
            {
                vTogglePopup(vecDirty);
                vReleaseCapture();
            }
            else
            {
                m_bPressed = 1;
                vecDirty.push_back(m_cRect);
            }
        }
        else if (m_bPopupOpen && bRectContains(cGetPopupRect(), p))
        {
            if (m_iHoverItem < 0 || static_cast<size_t>(m_iHoverItem) >= m_vItems.size())
                return;
            const int32_t iType = m_vItems[static_cast<size_t>(m_iHoverItem)]->m_iType;
            vTogglePopup(vecDirty);
            vRecordPanelUndo();
            vExecute(cMakeValue(m_cParamRef, PVT_INTEGER, static_cast<uint32_t>(iType)), vecDirty);
            vReleaseCapture();
        }
        else if (m_bPopupOpen)
        {
            vecDirty.push_back(cButtonAndPopup());
            vClosePopup();
            vReleaseCapture();
        }
        return;
    }
    if (nType == MOUSE_MOVE && m_bPopupOpen && bRectContains(cGetPopupRect(), p))
    {
        int32_t iHover = -1;
        for (size_t i = 0; i < m_vItems.size(); ++i)
            if (bRectContains(m_vItems[i]->m_cRect, p))
            {
                iHover = static_cast<int32_t>(i);
                break;
            }
        if (iHover != m_iHoverItem)
        {
            m_iHoverItem = iHover;
            vecDirty.push_back(cGetPopupRect());
        }
    }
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
        const CXPImage* pcImage = bOn && pcFirst ? pcFirst : pcSecond;
        if (pcImage)
            pcImage->vDrawAlpha(c, m_cRect, bEnabled ? 1.0f : 0.3f);
    }
    else
    {
        vFillRoundedRectColour(c, m_cRect, ulRadius, bOn != bInverted ? m_cColour : cHalf(m_cColour));
        if (!bEnabled)
            vFillRoundedRectColour(c, m_cRect, ulRadius, CXPColour(0x80808080));
    }
    if (!(m_ulStyle & STYLE_NO_HOVER))
        vDrawHoverShade(c);
    if (!m_strCaption.bIsEmpty())
        vDrawText(c, m_cRect, CXPString("Oxygen"), m_iFontSize, m_strCaption, 0xA2, m_cTextColour);

    if (m_bPopupOpen)
    {
        const float s = fScale();
        const CXPRect rPopup = cGetPopupRect();
        const CXPColour cGlow =
            CXoverTypeButtonControl::cGlowColour(m_pcPanel, (m_ulStyle & STYLE_PLAIN_GLOW) != 0);
        CXoverTypeButtonControl::vDrawPopupBubble(c, m_cRect, rPopup, s);
        for (size_t i = 0; i < m_vItems.size(); ++i)
        {
            const CFilterTypeItem* p = m_vItems[i];
            if (!p->m_pIcon)
                continue;
            if (static_cast<int32_t>(i) == m_iHoverItem)
            {
                p->m_pIcon->vDrawGlow(c, cShrunk(p->m_cRect, 3), cGlow, 1.0f);
                vDrawText(c,
                          CXPRect{rPopup.left, rPopup.bottom - static_cast<int32_t>(20 * s), rPopup.right,
                                  rPopup.bottom},
                          CXPString("Oxygen"), static_cast<int32_t>(10 * s), p->m_strName, 0x22,
                          CXPColour(0xFFFFFFFF));
            }
            else
                p->m_pIcon->vDraw(c, cShrunk(p->m_cRect, 3));
        }
    }
    c.vRestoreGState();
}
