#include "ui/toolkit/XoverTypeButtonControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>

namespace
{
struct CTypeName
{
    int32_t iOffset;
    const char* pchName;
    const char* pchShort;
};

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

bool bIs48dB(int32_t iType)
{
    return (iType >= 109 && iType <= 111) || (iType >= 209 && iType <= 211);
}

CXPColour cHalf(const CXPColour& c)
{
    return CXPColour(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.5), static_cast<uint8_t>(c.m_ucGreen * 0.5),
                     static_cast<uint8_t>(c.m_ucBlue * 0.5));
}
} // namespace

CXoverTypeButtonControl::CXoverTypeButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, CXPImage* pOffImage,
                                                 CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle)
{
    if (g_nInstances++ == 0)
    {
        g_pcHPFIcon = new CXPImage("HPFButtonIcon_SVG");
        g_pcLPFIcon = new CXPImage("LPFButtonIcon_SVG");
    }
    if (m_ulStyle & (STYLE_HIGH_PASS | STYLE_LOW_PASS))
        for (int i = 0; i < 9; ++i)
            vAddItem(TYPES[i].iOffset, TYPES[i].pchName, TYPES[i].pchShort);
}

CXoverTypeButtonControl::~CXoverTypeButtonControl()
{
    for (CXoverTypeItem* p : m_vItems)
        delete p;
    if (--g_nInstances == 0)
    {
        delete g_pcHPFIcon;
        delete g_pcLPFIcon;
        g_pcHPFIcon = g_pcLPFIcon = nullptr;
    }
}

void CXoverTypeButtonControl::vAddItem(int32_t iOffset, const char* pchName, const char* pchShort)
{
    auto* p = new CXoverTypeItem;
    p->m_iType = ((m_ulStyle & STYLE_HIGH_PASS) ? 100 : 200) + iOffset;
    p->m_strName = CXPString(pchName);
    p->m_strShortName = CXPString(pchShort);
    m_vItems.push_back(p);
}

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

float CXoverTypeButtonControl::fScale() const
{
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

void CXoverTypeButtonControl::vReleaseCapture()
{
    if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
        m_pcPanel->m_pcCaptureControl = nullptr;
}

void CXoverTypeButtonControl::vSetPopupRightMargin(int32_t iMargin)
{
    m_iPopupRightMargin = iMargin;
}

// ---------------------------------------------------------------- geometry

CXPRect CXoverTypeButtonControl::cGetPopupRect()
{
    const float s = fScale();
    const int32_t n = static_cast<int32_t>(m_vItems.size());
    const int32_t cx = m_cRect.left + (m_cRect.right - m_cRect.left) / 2;
    const int32_t W = static_cast<int32_t>(140 * s);
    CXPRect r{cx - W / 2, m_cRect.top - static_cast<int32_t>((20 * n + 27) * s), cx + W / 2,
              m_cRect.top - static_cast<int32_t>(7 * s)};
    r = cNormalised(r);
    const int32_t P = m_pcPanel ? m_pcPanel->m_cViewSize.x : 0;
    int32_t dx = 0;
    if (r.left < 0)
        dx = -r.left;
    else if (r.right > P)
        dx = P - r.right;
    else if (r.right > P - m_iPopupRightMargin)
        dx = P - m_iPopupRightMargin - r.right;
    r.left += dx;
    r.right += dx;
    return r;
}

CXPRect CXoverTypeButtonControl::cGetRect()
{
    CXPRect r = m_cRect;
    if (m_bPopupOpen)
        bUnionRect(r, m_cRect, cGetPopupRect());
    return CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

void CXoverTypeButtonControl::vTogglePopup(std::vector<CXPRect>& vecDirty)
{
    if (m_bPopupOpen)
    {
        vecDirty.push_back(cGetRect());
        m_bPopupOpen = 0;
        m_iHoverItem = -1;
        return;
    }
    m_iHoverItem = -1;
    m_bPopupOpen = 1;
    const float s = fScale();
    const CXPRect p = cGetPopupRect();
    for (size_t i = 0; i < m_vItems.size(); ++i)
        m_vItems[i]->m_cRect = cNormalised(
            CXPRect{p.left + static_cast<int32_t>(10 * s), p.top + static_cast<int32_t>((10 + 20 * i) * s),
                    p.left + static_cast<int32_t>(130 * s), p.top + static_cast<int32_t>((30 + 20 * i) * s)});
    vecDirty.push_back(cGetRect());
}

void CXoverTypeButtonControl::vSetRect(const CXPRect& cRect)
{
    m_bPopupOpen = 0;
    m_iHoverItem = -1;
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = nullptr;
    CButtonControl::vSetRect(cRect);
}

CXPRect CXoverTypeButtonControl::cOnLoseFocus()
{
    const CXPRect a = cGetRect();
    m_bPopupOpen = 0;
    m_iHoverItem = -1;
    const CXPRect b = cGetRect();
    CXPRect r;
    bUnionRect(r, a, b);
    return r;
}

// ---------------------------------------------------------------- events

void CXoverTypeButtonControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t,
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
        // A parameter that became disabled while the list was open must not keep the mouse.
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
            vRecordUndoStep(m_pcPanel, {m_cParamRef});
            vExecute(cMakeValue(m_cParamRef, PVT_INTEGER, static_cast<uint32_t>(iType)), vecDirty);
            vReleaseCapture();
        }
        else if (m_bPopupOpen)
        {
            vecDirty.push_back(cGetRect());
            m_bPopupOpen = 0;
            m_iHoverItem = -1;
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
            vecDirty.push_back(cGetRect());
        }
    }
}

// ---------------------------------------------------------------- drawing

const CXoverTypeItem* CXoverTypeButtonControl::pcGetCurrentItem()
{
    const uint32_t ulType = cReadValue(m_cParamRef).ulValue;
    for (const CXoverTypeItem* p : m_vItems)
        if (static_cast<uint32_t>(p->m_iType) == ulType)
            return p;
    return nullptr;
}

CXPColour CXoverTypeButtonControl::cGlowColour(CBaseControlPanel* pPanel, bool bPlain)
{
    const CXPColour c(pPanel ? pPanel->ulGetAccentColour() : 0xFFFFFFFFu);
    if (bPlain)
        return c;
    auto up = [](uint8_t v) { return static_cast<uint8_t>(std::min(255.0, v * 1.2)); };
    return CXPColour(c.m_ucAlpha, up(c.m_ucRed), up(c.m_ucGreen), up(c.m_ucBlue));
}

void CXoverTypeButtonControl::vDrawPopupBubble(IGraphicsContext& c, const CXPRect& rButton, const CXPRect& r,
                                               float s)
{
    const double cx = rButton.left + (rButton.right - rButton.left) / 2;
    const double dTip = static_cast<int32_t>(5 * s), dGap = static_cast<int32_t>(7 * s);
    const double L = r.left + 0.5, T = r.top + 0.5, R = r.right + 0.5, B = r.bottom + 0.5;
    c.vBeginPath();
    c.vMoveTo(cx + 0.5, rButton.top + 0.5);
    c.vAddLineTo(cx + dTip + 0.5, rButton.top - dGap + 0.5);
    c.vAddArcToPoint(R, B, R, T, 12);
    c.vAddArcToPoint(R, T, L, T, 12);
    c.vAddArcToPoint(L, T, L, B, 12);
    c.vAddArcToPoint(L, B, cx - dTip + 0.5, B, 12);
    c.vAddLineTo(cx - dTip + 0.5, rButton.top - dGap + 0.5);
    c.vClosePath();
    c.vSetFillColour(CGfxColour{0.1, 0.1, 0.1, 0.9});
    c.vFillPath(EFillRule::NonZero);
    c.vBeginPath();
    c.vMoveTo(cx + 0.5, rButton.top + 0.5);
    c.vAddLineTo(cx + dTip + 0.5, rButton.top - dGap + 0.5);
    c.vAddArcToPoint(R, B, R, T, 12);
    c.vAddArcToPoint(R, T, L, T, 12);
    c.vAddArcToPoint(L, T, L, B, 12);
    c.vAddArcToPoint(L, B, cx - dTip + 0.5, B, 12);
    c.vAddLineTo(cx - dTip + 0.5, rButton.top - dGap + 0.5);
    c.vClosePath();
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(CGfxColour{0.9, 0.9, 0.9, 1.0});
    c.vStrokePath();
}

void CXoverTypeButtonControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    const CXoverTypeItem* pcCurrent = pcGetCurrentItem();
    const bool bEnabled = bIsEnabled(m_cParamRef);
    const bool bHidden = bIsHidden(m_cParamRef);
    const float s = fScale();

    vFillRoundedRectColour(c, m_cRect, static_cast<uint32_t>(std::max(0, m_iRadius)), cHalf(m_cColour));
    if (bEnabled)
        vDrawHoverShade(c);

    if (pcCurrent && !bHidden)
    {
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

    if (m_bPopupOpen && !bHidden)
    {
        vDrawPopupBubble(c, m_cRect, cGetPopupRect(), s);
        for (size_t i = 0; i < m_vItems.size(); ++i)
        {
            const CXoverTypeItem* p = m_vItems[i];
            const bool bHover = static_cast<int32_t>(i) == m_iHoverItem;
            if (bHover)
            {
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
