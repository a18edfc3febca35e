#include "ui/toolkit/EQTypeButtonControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

namespace
{
constexpr int32_t OBJ_FILTER = 3;
constexpr int32_t OBJ_DEQ_BAND = 6;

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
} // namespace

CEQTypeButtonControl::CEQTypeButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                           const ParamRef& cRef, CXPImage* pOffImage, CXPImage* pOnImage,
                                           uint32_t ulColour, uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle)
{
    CFilterTypeItem::vAcquireIcons(g_nUsers, g_apcIcons);
    CFilterTypeItem::vFillList(m_vItems,
                               (ulStyle & STYLE_SHORT_LIST) ? CFilterTypeItem::NUM_SHORT_TYPES
                                                            : CFilterTypeItem::NUM_TYPES,
                               g_apcIcons);
}

CEQTypeButtonControl::~CEQTypeButtonControl()
{
    for (CFilterTypeItem* p : m_vItems)
        delete p;
    CFilterTypeItem::vReleaseIcons(g_nUsers, g_apcIcons);
}

float CEQTypeButtonControl::fScale() const
{
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

void CEQTypeButtonControl::vReleaseCapture()
{
    if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
        m_pcPanel->m_pcCaptureControl = nullptr;
}

bool CEQTypeButtonControl::bIsBandBypassed()
{
    const ParamRef& r = m_cParamRef;
    if (r.ulObj == OBJ_FILTER)
        return cReadValue(ParamRef{r.ulDeviceId, r.ulChIdx, OBJ_FILTER, 5, r.ulExData1, 0}).ulValue == 1;
    if (r.ulObj == OBJ_DEQ_BAND)
        return cReadValue(ParamRef{r.ulDeviceId, r.ulChIdx, OBJ_DEQ_BAND, 11, r.ulExData1, 0}).ulValue == 0;
    return false;
}

const CFilterTypeItem* CEQTypeButtonControl::pcGetCurrentItem()
{
    const uint32_t ulType = cReadValue(m_cParamRef).ulValue;
    for (const CFilterTypeItem* p : m_vItems)
        if (static_cast<uint32_t>(p->m_iType) == ulType)
            return p;
    return nullptr;
}

// ---------------------------------------------------------------- geometry

CXPRect CEQTypeButtonControl::cGetPopupRect()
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

CXPRect CEQTypeButtonControl::cGetRect()
{
    CXPRect r = m_cRect;
    if (m_bPopupOpen)
        bUnionRect(r, m_cRect, cGetPopupRect());
    return CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

void CEQTypeButtonControl::vClosePopup()
{
    m_bPopupOpen = 0;
    m_iHoverItem = -1;
}

void CEQTypeButtonControl::vTogglePopup(std::vector<CXPRect>& vecDirty)
{
    if (m_bPopupOpen)
    {
        vecDirty.push_back(cGetRect());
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
    vecDirty.push_back(cGetRect());
}

void CEQTypeButtonControl::vSetRect(const CXPRect& cRect)
{
    vClosePopup();
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = nullptr;
    CButtonControl::vSetRect(cRect);
}

CXPRect CEQTypeButtonControl::cOnLoseFocus()
{
    const CXPRect a = cGetRect();
    vClosePopup();
    CXPRect r;
    bUnionRect(r, a, cGetRect());
    return r;
}

// ---------------------------------------------------------------- events

void CEQTypeButtonControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t, std::vector<CXPRect>& vecDirty,
                                    int32_t)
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
        // A band that became uneditable while the list was open must not keep the mouse.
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
        else if (m_bPopupOpen && bIsBandBypassed() && bRectContains(cGetPopupRect(), p))
        {
            if (m_iHoverItem < 0 || static_cast<size_t>(m_iHoverItem) >= m_vItems.size())
                return;
            const int32_t iType = m_vItems[static_cast<size_t>(m_iHoverItem)]->m_iType;
            vTogglePopup(vecDirty);
            vRecordUndoStep(m_pcPanel, {m_cParamRef});
            vExecute(cMakeValue(m_cParamRef, PVT_INTEGER, static_cast<uint32_t>(iType)), vecDirty);
            vReleaseCapture();
        }
        else if (m_bPopupOpen)
        {
            vecDirty.push_back(cGetRect());
            vClosePopup();
            vReleaseCapture();
        }
        return;
    }
    if (nType == MOUSE_MOVE && m_bPopupOpen && bRectContains(cGetPopupRect(), p) && bIsBandBypassed())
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
            vecDirty.push_back(cGetRect());
        }
    }
}

// ---------------------------------------------------------------- drawing

void CEQTypeButtonControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    const bool bEnabled = bIsEnabled(m_cParamRef);
    const bool bHidden = bIsHidden(m_cParamRef);
    const float s = fScale();
    const CXPColour cGlow =
        CXoverTypeButtonControl::cGlowColour(m_pcPanel, (m_ulStyle & STYLE_PLAIN_GLOW) != 0);

    vFillRoundedRectColour(c, m_cRect, static_cast<uint32_t>(std::max(0, m_iRadius)), cHalf(m_cColour));
    if (bEnabled)
        vDrawHoverShade(c);

    const CFilterTypeItem* pcCurrent = pcGetCurrentItem();
    if (pcCurrent && !bHidden && pcCurrent->m_pIcon)
    {
        if (m_bHover && bEnabled)
            pcCurrent->m_pIcon->vDrawGlow(c, cShrunk(m_cRect, 3), cGlow, 1.0f);
        else
            pcCurrent->m_pIcon->vDraw(c, cShrunk(m_cRect, 3));
    }

    if (m_bPopupOpen && !bHidden)
    {
        const CXPRect rPopup = cGetPopupRect();
        CXoverTypeButtonControl::vDrawPopupBubble(c, m_cRect, rPopup, s);
        if (bIsBandBypassed())
        {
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
        else if (m_cParamRef.ulObj == OBJ_FILTER)
            vDrawText(c, rPopup, CXPString("Oxygen"), static_cast<int32_t>(11 * s),
                      CXPString("Bypass filter to change type"), 0x22, CXPColour(0xFFFFFFFF));
        else
        {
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
