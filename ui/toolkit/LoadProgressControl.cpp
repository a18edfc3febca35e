/*
 * Paints the progress of an operation as a two-colour bar with a white frame and an optional
 * caption. Painting fetches the percentage afresh, so a change notice is not examined: it only
 * returns the rectangle to repaint, and the drawing then decides whether there is anything to
 * show.
 */
#include "ui/toolkit/LoadProgressControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

CLoadProgressControl::CLoadProgressControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                           const ParamRef& cRef, uint32_t ulColour, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_cColour(ulColour)
{
}

CLoadProgressControl::~CLoadProgressControl() = default;

CXPString CLoadProgressControl::strGetClassName()
{
    return CXPString("CLoadProgressControl");
}

void CLoadProgressControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    // The owner's source, when set, wins over the parameter. Values above 100 also end here, so
    // the lit width below stays within the bar.
    const uint32_t p = m_fnPercent ? m_fnPercent() : cReadValue(m_cParamRef).ulValue;
    if (p >= 99 || (p == 0 && !(m_ulStyle & STYLE_SHOW_AT_ZERO)))
        return;

    const int32_t w = m_cRect.right - m_cRect.left;
    const int32_t h = m_cRect.bottom - m_cRect.top;
    c.vSaveGState();
    // The fills start half a pixel in, like the frame, and would reach past the right and bottom
    // edges without this clip.
    c.vClipToRect(cGfxRect(m_cRect));
    const int32_t y0 = m_cRect.top + (2 * h) / 3;
    const double bh = m_cRect.bottom - y0;
    // Cut to whole pixels: 50 % of a width of 121 gives 60 lit, and the black rest takes 61.
    const double lit = static_cast<double>(static_cast<int64_t>(static_cast<double>(p) * w / 100.0));
    const double x = m_cRect.left + 0.5;
    const double y = y0 + 0.5;

    CGfxColour cDone = m_cColour.cGetDeviceRGB();
    cDone.dAlpha = 1.0;
    c.vSetFillColour(cDone);
    c.vFillRect(CGfxRect{x, y, lit, bh});
    c.vSetFillColour(CGfxColour{0.0, 0.0, 0.0, 1.0});
    c.vFillRect(CGfxRect{x + lit, y, w - lit, bh});
    c.vSetStrokeColour(CGfxColour{1.0, 1.0, 1.0, 1.0});
    c.vSetLineWidth(1.0);
    c.vStrokeRect(CGfxRect{x, y, w - 1.0, bh - 1.0});
    if (!m_strCaption.bIsEmpty())
        vDrawText(c, CXPRect{m_cRect.left, m_cRect.top, m_cRect.right, m_cRect.top + h / 2},
                  CXPString("Oxygen"), m_nFontSize, m_strCaption, 0x21, m_cTextColour);
    c.vRestoreGState();
}

void CLoadProgressControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

CXPRect CLoadProgressControl::cOnParamChanged(const CParamValue&)
{
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPRect CLoadProgressControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

bool CLoadProgressControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // A notice for another ulExData1 is refused, so bars on two items of one object stay apart.
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
           r.ulObj == m_cParamRef.ulObj && r.ulExData1 == m_cParamRef.ulExData1;
}
