/*
 * Draws a thumbnail of one channel's combined filter response on a button. A parameter change
 * finds its curve by filter index, so m_vecCurves must stay in the channel's filter order, and
 * only marks that curve dirty. vDraw then recalculates the dirty curves, adds them up in m_vecSum
 * and turns the sum into m_vecPoints. Curves, sum and points have one entry per button column,
 * which vSetRect maintains.
 */
#include "ui/toolkit/EQButtonControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/EQCurveData.h"
#include "model/EQResponse.h"
#include "model/FilterObj.h"
#include "ui/toolkit/EQCurveList.h"

#include <algorithm>

namespace
{
constexpr int32_t OBJ_FILTER = 3;
} // namespace

CEQButtonControl::CEQButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                   CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour,
                                   uint32_t ulStyle)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle)
{
    // m_vecSum is still empty here, so this call sizes the buffers even when the base class
    // already has the same rectangle.
    vSetRect(cRect);
}

CEQButtonControl::~CEQButtonControl()
{
    vRemoveAllCurves();
}

uint32_t CEQButtonControl::ulCurvePoints() const
{
    return static_cast<uint32_t>(std::max(0, nWidth()));
}

void CEQButtonControl::vAddCurve(CProcObj* pcProcObj)
{
    CEQCurveList::vAdd(m_vecCurves, pcProcObj, ulCurvePoints());
}

void CEQButtonControl::vInsertCurve(CProcObj* pcProcObj, uint32_t n)
{
    CEQCurveList::vInsert(m_vecCurves, pcProcObj, n, ulCurvePoints());
}

void CEQButtonControl::vRemoveCurve(uint32_t n)
{
    CEQCurveList::vRemove(m_vecCurves, n);
}

void CEQButtonControl::vRemoveAllCurves()
{
    CEQCurveList::vRemoveAll(m_vecCurves);
}

void CEQButtonControl::vSetAllCurvesDirty()
{
    CEQCurveList::vSetAllDirty(m_vecCurves);
}

void CEQButtonControl::vSetRect(const CXPRect& cRect)
{
    const int32_t w = std::max(0, cRect.right - cRect.left);
    // The width is compared with the old m_cRect, so the base class must take the new rectangle
    // last. A move or a change of height keeps the calculated curves, since only the width sets
    // their number of points.
    if (w != nWidth() || m_vecSum.empty())
    {
        CEQCurveList::vResize(m_vecCurves, static_cast<uint32_t>(w));
        m_vecSum.assign(static_cast<size_t>(w), 0.0);
        m_vecPoints.assign(static_cast<size_t>(w), CGfxPoint{});
    }
    CButtonControl::vSetRect(cRect);
}

bool CEQButtonControl::bFollows(const ParamRef& r) const
{
    // The method is not compared, so a change to any of the filter's parameters counts. ulExData1
    // is the index into m_vecCurves: with five curves, 0 to 4 match and 5 is ignored.
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulExData2 &&
           r.ulObj == OBJ_FILTER && r.ulExData1 >= 0 && static_cast<size_t>(r.ulExData1) < m_vecCurves.size();
}

CXPRect CEQButtonControl::cOnParamChanged(const CParamValue& cValue)
{
    if (!bFollows(cValue.m_cParamRef))
        return CXPRect{};
    // Marked even while the button is invisible, so that the next visible draw does not show the
    // old response.
    m_vecCurves[static_cast<size_t>(cValue.m_cParamRef.ulExData1)]->m_bDirty = 1;
    return bIsVisible() ? m_cRect : CXPRect{};
}

bool CEQButtonControl::bIsParamRef(const CParamValue& cValue)
{
    return bFollows(cValue.m_cParamRef);
}

void CEQButtonControl::vClick(std::vector<CXPRect>& vecDirty)
{
    CButtonControl::vOnClick(vecDirty, false);
}

void CEQButtonControl::vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulType, uint32_t ulFrequency,
                                             uint32_t ulQ, int32_t lGain, bool bBypass)
{
    if (ulCurve >= m_vecCurves.size())
        return;
    CEQResponse::CSettings c;
    c.ulLowerFrequency = m_ulLowerFrequencyLimit;
    c.ulUpperFrequency = m_ulUpperFrequencyLimit;
    c.lWidth = nWidth();
    c.lLowerGainLimit = m_lLowerGainLimit;
    c.eVariant = CEQResponse::VARIANT_THUMBNAIL;
    CEQResponse::vCalculateFilterCurve(*m_vecCurves[ulCurve], c, ulType, ulFrequency, ulQ, lGain, bBypass,
                                       false);
}

double CEQButtonControl::dGetZeroLine() const
{
    // With limits of +18 and -18 dB and a button from y 100 to 140, the inner area starts at 102
    // and is 36 high, so the line falls at 102 + 18 * (36 / 36) = 120. A span under 1 dB gives the
    // inner top and avoids a division by zero.
    const int32_t nInnerTop = m_cRect.top + 2;
    const int32_t nInnerHeight = (m_cRect.bottom - 2) - nInnerTop;
    const int32_t nSpan = (m_lUpperGainLimit - m_lLowerGainLimit) / 100;
    // Real division: small buttons would otherwise put the 0 dB line at the top.
    return nInnerTop +
           (nSpan > 0 ? (m_lUpperGainLimit / 100) * (static_cast<double>(nInnerHeight) / nSpan) : 0.0);
}

void CEQButtonControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    const CXPRect rInner{m_cRect.left + 2, m_cRect.top + 2, m_cRect.right - 2, m_cRect.bottom - 2};
    c.vSaveGState();
    c.vClipToRect(cGfxRect(rInner));

    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        CEQCurveData* p = m_vecCurves[i];
        if (!p->m_bDirty)
            continue;
        if (const auto* f = dynamic_cast<const CFilterObj*>(p->m_pcProcObj))
            vCalculateFilterCurve(i, f->m_ulType, f->m_ulFrequency, f->m_ulQ, f->m_lGain, f->m_ucBypass == 1);
        p->m_bDirty = 0;
    }

    std::fill(m_vecSum.begin(), m_vecSum.end(), 0.0);
    for (const CEQCurveData* p : m_vecCurves)
    {
        const auto* f = dynamic_cast<const CFilterObj*>(p->m_pcProcObj);
        // A parametric band with a non-zero lock byte is left out of the sum; the byte has no
        // effect on other filter types.
        if (f && CFilterObj::bIsPeqType(f->m_ulType) && f->m_ucLockByte != 0)
            continue;
        const size_t n = std::min<size_t>(p->m_ulNumPoints, m_vecSum.size());
        for (size_t j = 0; j < n; ++j)
            m_vecSum[j] += p->m_pdMagnitude[j];
    }

    const double y0 = dGetZeroLine();
    // The scale does not follow the button's height: a sum of +6 dB is always 6 pixels above the
    // zero line. The clip cuts points that run past the inner right edge.
    for (size_t j = 0; j < m_vecPoints.size() && j < m_vecSum.size(); ++j)
        m_vecPoints[j] =
            CGfxPoint{static_cast<double>(rInner.left) + static_cast<double>(j), y0 - m_vecSum[j]};

    if (!m_vecCurves.empty() && !m_vecPoints.empty())
    {
        c.vSetStrokeColour(m_cCurveColour.cGetDeviceRGB());
        c.vBeginPath();
        c.vMoveTo(m_vecPoints[0].x + 0.5, m_vecPoints[0].y + 0.5);
        for (size_t j = 1; j < m_vecPoints.size(); ++j)
            c.vAddLineTo(m_vecPoints[j].x + 0.5, m_vecPoints[j].y + 0.5);
        c.vStrokePath();
    }
    else if (m_vecCurves.empty())
        vDrawText(c, rInner, CXPString("Oxygen"), 8, CXPString("No EQ"), 0x22, CXPColour(0xFFFFFFFF));
    c.vRestoreGState();
    vDrawHoverShade(c);
}
