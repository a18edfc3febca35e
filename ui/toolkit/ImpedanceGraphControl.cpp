/*
 * Draws supplied points as a curve over a cached grid. vSetData stores the points under the lock;
 * vDraw rebuilds the background if the rectangle has changed, draws it, clips to the plot and
 * calls vDrawCurve, which converts the points under the lock and strokes them after releasing it.
 * The plot rectangle is relative to the control, so a new size must go through vSetRect. The lock
 * covers only the two point lists.
 */
#include "ui/toolkit/ImpedanceGraphControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/EQGridPainter.h"
#include "ui/toolkit/GraphBackground.h"

#include <algorithm>

CImpedanceGraphControl::CImpedanceGraphControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                               const ParamRef& cRef, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle)
{
    // A virtual call made by the base constructor could not reach this override, so the plot
    // rectangle is worked out here.
    vSetRect(cRect);
}

CImpedanceGraphControl::~CImpedanceGraphControl() = default;

CXPString CImpedanceGraphControl::strGetClassName()
{
    return CXPString("CImpedanceGraphControl");
}

void CImpedanceGraphControl::vSetRect(const CXPRect& cRect)
{
    const int32_t w = cRect.right - cRect.left;
    const int32_t h = cRect.bottom - cRect.top;
    // Margins are 40 left and right, 10 above and 30 below: a 300 by 200 control gets a plot from
    // 40,10 to 260,170. The min and max keep the edges in order when the control is too small; a
    // width of 60 gives 20 to 40.
    m_cGraphRect =
        CXPRect{std::min(40, w - 40), std::min(10, h - 30), std::max(40, w - 40), std::max(10, h - 30)};
    CBaseControl::vSetRect(cRect);
}

CXPRect CImpedanceGraphControl::cGetRect()
{
    return CXPRect{m_cRect.left + m_cGraphRect.left - 1, m_cRect.top + m_cGraphRect.top - 1,
                   m_cRect.left + m_cGraphRect.right + 1, m_cRect.top + m_cGraphRect.bottom + 1};
}

CXPRect CImpedanceGraphControl::cOnMouseLeave()
{
    m_bHover = 0;
    CXPRect r;
    // The plot of a very small control can reach outside it (a width of 20 gives -20 to 40), so
    // both rectangles are joined.
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}

bool CImpedanceGraphControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
           r.ulObj == m_cParamRef.ulObj;
}

CXPRect CImpedanceGraphControl::cOnParamChanged(const CParamValue& cValue)
{
    return bIsParamRef(cValue) && bIsVisible() ? m_cRect : CXPRect{};
}

void CImpedanceGraphControl::vSetData(const std::vector<CPoint>& vecPoints)
{
    std::lock_guard<std::mutex> cLock(m_cDataLock);
    // The first copy is kept so that vRepublish can restore the drawn set from it.
    m_vData = vecPoints;
    m_vDrawData = vecPoints;
}

void CImpedanceGraphControl::vRepublish()
{
    std::lock_guard<std::mutex> cLock(m_cDataLock);
    m_vDrawData = m_vData;
}

void CImpedanceGraphControl::vPaintBackground(IGraphicsContext& c, double s)
{
    CEQGridSpec g;
    g.rPlot = m_cGraphRect;
    // Limits are in hundredths: 1000 to 2000000 is 10 Hz to 20 kHz. They shape only the grid; the
    // curve's points are already pixels and do not move with them.
    g.ulLowerFrequency = m_ulFreqMin;
    g.ulUpperFrequency = m_ulFreqMax;
    g.lLowerGain = m_iGainBottom;
    g.lUpperGain = m_iGainTop;
    g.cBackground = m_cBackgroundColour;
    g.nLabelSize = 8;
    vPaintEQGrid(c, s, g);
}

void CImpedanceGraphControl::vBuildBackground()
{
    ++m_nBackgroundBuilds;
    CGraphBackground::vBuild(m_cRect, m_pBitmapContext, m_pBackgroundImage,
                             [this](IGraphicsContext& c, double s) { vPaintBackground(c, s); });
    // Recorded even when no image could be made, so vDraw does not try again at each paint but
    // draws the grid directly.
    m_cCachedRect = m_cRect;
}

void CImpedanceGraphControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    // Position counts as well as size, so a move also rebuilds. A changed colour or range alone
    // does not trigger this.
    if (m_cRect != m_cCachedRect)
        vBuildBackground();
    CGraphBackground::vDraw(c, m_cRect, m_pBackgroundImage.get(),
                            [this](IGraphicsContext& cc, double s) { vPaintBackground(cc, s); });
    c.vClipToRect(CGfxRect{double(m_cRect.left + m_cGraphRect.left), double(m_cRect.top + m_cGraphRect.top),
                           double(m_cGraphRect.right - m_cGraphRect.left),
                           double(m_cGraphRect.bottom - m_cGraphRect.top)});
    vDrawCurve(c);
    c.vRestoreGState();
}

void CImpedanceGraphControl::vDrawCurve(IGraphicsContext& c)
{
    {
        // Held only while converting, so a thread calling vSetData does not wait for the stroke.
        // Supplied y counts upward and the context's downward: with the plot bottom at 170, a y of
        // 50 lands at 120.
        std::lock_guard<std::mutex> cLock(m_cDataLock);
        if (m_vDrawData.empty())
            return;
        m_vCurvePoints.resize(m_vDrawData.size());
        const double cL = m_cRect.left + m_cGraphRect.left;
        const double cB = m_cRect.top + m_cGraphRect.bottom;
        for (size_t i = 0; i < m_vDrawData.size(); ++i)
            m_vCurvePoints[i] = CGfxPoint{cL + m_vDrawData[i].x, cB - m_vDrawData[i].y};
    }
    c.vBeginPath();
    c.vMoveTo(m_vCurvePoints[0].x, m_vCurvePoints[0].y);
    for (size_t i = 1; i < m_vCurvePoints.size(); ++i)
        c.vAddLineTo(m_vCurvePoints[i].x, m_vCurvePoints[i].y);
    c.vSetLineWidth(3.0);
    c.vSetStrokeColour(m_cCurveColour.cGetDeviceRGB());
    c.vStrokePath();
}

void CImpedanceGraphControl::vOnMouse(int32_t nType, const CXPPoint&, int32_t, std::vector<CXPRect>& vecDirty,
                                      int32_t)
{
    if (nType == MOUSE_DOUBLE_CLICK)
    {
        // Rebuilds even when the rectangle is unchanged, which vDraw would not do.
        vBuildBackground();
        vecDirty.push_back(m_cRect);
    }
    else if (nType == MOUSE_LEFT_UP && m_pcPanel)
        m_pcPanel->m_pcCaptureControl = nullptr;
}
