/*
 * Draws the equaliser graph of one channel and handles band selection on top of the base graph.
 * Curves come from the base's own list, a second list of group curves and one FIR curve computed
 * here from the output's coefficients; they are added point by point into sum vectors that the
 * own, combined and overlay drawing all reuse, so each step must build its points before the next
 * one sums. A press picks a band and reports it through the core, and the base does the dragging.
 * Set the rectangle before drawing, since it sizes the group and FIR curves.
 */
#include "ui/panels/rz8/RZ8PEQControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "devices/rz8/RZ8DeviceServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/EQCurveData.h"
#include "model/EQResponse.h"
#include "model/FilterDynObj.h"
#include "model/FourierTransform.h"
#include "devices/rz8/RZ8OutputFIRObj.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/EQCurveList.h"
#include "ui/panels/rz8/RZ8PEQGraphHost.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace
{
constexpr double PI = 3.1415926535;
constexpr double TWO_PI = 6.283185307;
// Channel indexes from 8 up are outputs, and 8 is subtracted to get the output's own index:
// channel 10 is output 2.
constexpr int32_t FIRST_OUTPUT = 8;

// The two pictures every RZ8 graph shows, loaded with the first graph and freed with the last.
int s_nInstances = 0;
CXPImage* s_pcFIRImage = nullptr;
CXPImage* s_pcLinkImage = nullptr;

// Gives null for a missing curve and for one whose object is no filter, such as the FIR curve,
// which is created without an object.
const CFilterObj* pcFilterOf(const CEQCurveData* p)
{
    return p ? dynamic_cast<const CFilterObj*>(p->m_pcProcObj) : nullptr;
}

void vStrokePoints(IGraphicsContext& c, const std::vector<CGfxPoint>& v, const CGfxColour& cColour)
{
    // The first point is read without a further check, so an empty list has to leave here.
    if (v.empty())
        return;
    c.vSetLineWidth(3.0);
    c.vSetStrokeColour(cColour);
    c.vBeginPath();
    c.vMoveTo(v[0].x, v[0].y);
    for (size_t i = 1; i < v.size(); ++i)
        c.vAddLineTo(v[i].x, v[i].y);
    c.vStrokePath();
}
} // namespace

// The host is null when the panel does not implement the interface, hence the test before each
// use. The FIR curve starts with no points and gets them in vSetRect.
CRZ8PEQControl::CRZ8PEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               uint32_t ulStyle)
    : CPEQControl(pPanel, cRect, cRef, ulStyle), m_pcHost(dynamic_cast<IRZ8PEQGraphHost*>(pPanel)),
      m_pcFIRCurve(CEQCurveList::pcNewCurve(nullptr, 0))
{
    // The count is a plain integer, so graphs have to be created and destroyed on one thread.
    if (s_nInstances++ == 0)
    {
        s_pcFIRImage = new CXPImage("FIR_BlueSVG");
        s_pcLinkImage = new CXPImage("LinkingPanelIconSVG");
    }
}

CRZ8PEQControl::~CRZ8PEQControl()
{
    delete m_pcFIRCurve;
    CEQCurveList::vRemoveAll(m_vecGroupCurves);
    // The pointers are cleared along with the images, so that a graph created later loads them
    // again and none draws a deleted one.
    if (--s_nInstances == 0)
    {
        delete s_pcFIRImage;
        delete s_pcLinkImage;
        s_pcFIRImage = s_pcLinkImage = nullptr;
    }
}

IRZ8DeviceServices* CRZ8PEQControl::pcDeviceServices() const
{
    // The device is looked up on each call and not kept, so no pointer outlives it here; a missing
    // core, a missing device or one without these services gives null.
    CDevice* pDevice = g_pCore ? g_pCore->pcGetDevice(m_cParamRef.ulDeviceId) : nullptr;
    return dynamic_cast<IRZ8DeviceServices*>(pDevice);
}

// ---------------------------------------------------------------- curves

void CRZ8PEQControl::vUpdateColours()
{
    // This also switches the combined curve on. The base colours have to be set before the call,
    // because the combined ones are derived from them.
    m_bCombinedCurveOn = 1;
    m_cCombinedColour = CXPColour(128, m_cSumColour.m_ucRed,
                                  static_cast<uint8_t>(m_cSumColour.m_ucGreen + 20), m_cSumColour.m_ucBlue);
    m_cCombinedPhaseColour =
        CXPColour(128, m_cPhaseColour.m_ucRed, static_cast<uint8_t>(m_cPhaseColour.m_ucGreen + 20),
                  m_cPhaseColour.m_ucBlue);
}

void CRZ8PEQControl::vAddCurve(CFilterDynObj* pBand)
{
    // One point per pixel column and one for the right edge: a plot 600 wide gets 601, and a
    // negative width still gets 1.
    CEQCurveList::vAdd(m_vecGroupCurves, pBand, static_cast<uint32_t>(std::max(0, nGetPlotWidth())) + 1);
}

void CRZ8PEQControl::vRemoveFilterCurve(int32_t lGroupId, uint32_t ulBandIndex)
{
    for (uint32_t i = 0; i < m_vecGroupCurves.size(); ++i)
    {
        const auto* d = dynamic_cast<const CFilterDynObj*>(m_vecGroupCurves[i]->m_pcProcObj);
        if (d && d->lGetGroupId() == lGroupId && d->ucGetBandIndex() == ulBandIndex)
        {
            // Removal shifts the later entries, so the search ends with the first match and does
            // not go on with a stale index.
            CEQCurveList::vRemove(m_vecGroupCurves, i);
            return;
        }
    }
}

void CRZ8PEQControl::vRemoveChannelCurves(int32_t lGroupId)
{
    // Walking from the end keeps the indexes still to be visited valid after a removal, and the
    // test before the decrement copes with an empty list.
    for (size_t i = m_vecGroupCurves.size(); i-- > 0;)
    {
        const auto* d = dynamic_cast<const CFilterDynObj*>(m_vecGroupCurves[i]->m_pcProcObj);
        if (d && d->lGetGroupId() == lGroupId)
            CEQCurveList::vRemove(m_vecGroupCurves, static_cast<uint32_t>(i));
    }
}

void CRZ8PEQControl::vRemoveAllCurves()
{
    CEQCurveList::vRemoveAll(m_vecGroupCurves);
}

void CRZ8PEQControl::vSetAllCurvesDirty()
{
    CEQCurveList::vSetAllDirty(m_vecGroupCurves);
}

void CRZ8PEQControl::vSetRect(const CXPRect& cRect)
{
    // The base goes first, because the plot width read next depends on the new rectangle.
    CPEQControl::vSetRect(cRect);
    const uint32_t n = static_cast<uint32_t>(std::max(0, nGetPlotWidth())) + 1;
    CEQCurveList::vResize(m_vecGroupCurves, n);
    // The arrays are replaced only when the number of points changes; the calculation below fills
    // exactly that many.
    if (m_pcFIRCurve->m_ulNumPoints != n)
        m_pcFIRCurve->vAllocatePoints(n);
    m_pcFIRCurve->m_bDirty = 1;
    vCalculateFIRCurve();
}

CXPRect CRZ8PEQControl::cGetRect()
{
    return CPEQControl::cGetRect();
}

std::vector<CEQCurveData*> CRZ8PEQControl::vecGetCombinedList() const
{
    std::vector<CEQCurveData*> v;
    for (CEQCurveData* p : m_vecCurves)
    {
        // A filter of -1 lets the whole own list through. Any other value keeps only that group's
        // dynamic bands of types below 13.
        if (m_lGroupFilter == -1)
        {
            v.push_back(p);
            continue;
        }
        const auto* d = dynamic_cast<const CFilterDynObj*>(p->m_pcProcObj);
        if (d && d->m_ulType < 13 && d->lGetGroupId() == m_lGroupFilter)
            v.push_back(p);
    }
    // The group curves follow unfiltered. The result borrows the pointers, so it must not be kept
    // beyond a removal from either list.
    v.insert(v.end(), m_vecGroupCurves.begin(), m_vecGroupCurves.end());
    return v;
}

bool CRZ8PEQControl::bIncluded(const CEQCurveData* pCurve)
{
    const CFilterObj* f = pcFilterOf(pCurve);
    if (!f)
        return false;
    // The order of the tests matters: types from 100 up count even if hidden, 13 to 99 never do,
    // and only below 13 does the band decide, by its hidden flag or, if it is not dynamic, by its
    // lock byte.
    if (f->m_ulType >= 100)
        return true;
    if (f->m_ulType >= 13)
        return false;
    if (const auto* d = dynamic_cast<const CFilterDynObj*>(f))
        return !d->bIsBandHidden();
    return f->m_ucLockByte == 0;
}

bool CRZ8PEQControl::bIsHiddenBand(int32_t nCurve) const
{
    const CFilterObj* f = pcBand(static_cast<uint32_t>(nCurve));
    const auto* d = dynamic_cast<const CFilterDynObj*>(f);
    return d && d->bIsBandHidden();
}

bool CRZ8PEQControl::bFIRSummed()
{
    // Without a host the curve counts as shown, so the object and its flag alone decide.
    const bool bHidden = m_pcHost && m_pcHost->bIsFIRCurveHidden(m_cParamRef.ulChIdx);
    return !bHidden && m_pcFIRObj && (m_pcFIRObj->m_ulFlags & CRZ8OutputFIRObj::FLAG_COEFFICIENTS);
}

void CRZ8PEQControl::vSumCurves(const std::vector<CEQCurveData*>& vecCurves)
{
    // Decibels add where gains multiply, so bands of +6 and -2 dB at one point sum to +4. The
    // vectors are cleared first because they still hold the sums of the previous caller.
    std::fill(m_vecSumMagnitude.begin(), m_vecSumMagnitude.end(), 0.0);
    std::fill(m_vecSumPhase.begin(), m_vecSumPhase.end(), 0.0);
    auto vAdd = [&](const CEQCurveData& c)
    {
        // A curve with fewer points than the sum adds only what it has, so neither array is read
        // past its end.
        const size_t n = std::min<size_t>(c.m_ulNumPoints, m_vecSumMagnitude.size());
        for (size_t i = 0; i < n; ++i)
        {
            m_vecSumMagnitude[i] += c.m_pdMagnitude[i];
            m_vecSumPhase[i] += c.m_pdPhase[i];
        }
    };
    if (bFIRSummed())
        vAdd(*m_pcFIRCurve);
    for (const CEQCurveData* p : vecCurves)
        if (bIncluded(p))
            vAdd(*p);
}

// ---------------------------------------------------------------- drawing

void CRZ8PEQControl::vDrawCurves(IGraphicsContext& c)
{
    // Changed bands are recalculated first, since both the filled area and the sum read their
    // points.
    bRecalculateDirty();
    const double dPx = dPixelsPerDB();
    // The height of the 0 dB line on the panel. It grows downwards, so gain is subtracted: with
    // the line at 200 and 5 pixels per dB, +6 dB lies at 170.
    const double dTop = m_cRect.top + m_cPlotRect.top + nZeroLine();
    const int32_t nWidth = nGetPlotWidth();
    if (m_iSelectedCurve >= 0 && static_cast<size_t>(m_iSelectedCurve) < m_vecCurves.size() && nWidth > 0)
    {
        const auto* d = dynamic_cast<const CFilterDynObj*>(pcBand(static_cast<uint32_t>(m_iSelectedCurve)));
        // Only a selected band that is neither hidden nor bypassed gets its area filled.
        if (d && !d->bIsBandHidden() && d->m_ucBypass != 1)
        {
            const CEQCurveData* p = m_vecCurves[static_cast<size_t>(m_iSelectedCurve)];
            const double x0 = m_cRect.left + m_cPlotRect.left;
            c.vBeginPath();
            c.vMoveTo(x0, dTop);
            // The limits are in hundredths of a decibel, so 1500 clamps at 15 dB. The half pixel
            // puts the point in the middle of its column.
            for (int32_t j = 0; j < nWidth && static_cast<uint32_t>(j) < p->m_ulNumPoints; ++j)
                c.vAddLineTo(x0 + j + 0.5, dTop -
                                               std::clamp(p->m_pdMagnitude[j], m_lLowerGainLimit / 100.0,
                                                          m_lUpperGainLimit / 100.0) *
                                                   dPx +
                                               0.5);
            // The outline returns to the 0 dB line where it began, so the fill lies between that
            // line and the curve.
            c.vAddLineTo(m_cRect.left + m_cPlotRect.right, dTop);
            c.vClosePath();
            CGfxColour cArea = m_cSelectedAreaColour.cGetOpaqueDeviceRGB();
            cArea.dAlpha = 0.5;
            c.vSetFillColour(cArea);
            c.vFillPath(EFillRule::NonZero);
        }
    }
    vSumCurves(m_vecCurves);
    vBuildPoints();
    if (!m_vecCurves.empty())
    {
        std::vector<CGfxPoint> v(m_vecSumPoints.begin(),
                                 m_vecSumPoints.begin() +
                                     std::min<size_t>(m_vecSumPoints.size(), nWidth + 1));
        vStrokePoints(c, v, m_cSumColour.cGetOpaqueDeviceRGB());
        if (m_bShowPhase)
        {
            std::vector<CGfxPoint> p(m_vecPhasePoints.begin(),
                                     m_vecPhasePoints.begin() +
                                         std::min<size_t>(m_vecPhasePoints.size(), nWidth + 1));
            vStrokePoints(c, p, m_cPhaseColour.cGetOpaqueDeviceRGB());
        }
    }
    else if (!bIsLocked())
    {
        // As on every EQ graph: the hint to add a band where bands can be added.
        vDrawText(c,
                  CXPRect{m_cRect.left + m_cPlotRect.left, m_cRect.top + m_cPlotRect.top,
                          m_cRect.left + m_cPlotRect.right, m_cRect.top + m_cPlotRect.bottom},
                  CXPString("Oxygen"), 20, m_strEmptyText, 0x22, CXPColour(0xFFFFFFFF));
    }
}

void CRZ8PEQControl::vDrawCombinedCurve(IGraphicsContext& c)
{
    const std::vector<CEQCurveData*> vecCombined = vecGetCombinedList();
    const CEQResponse::CSettings s = cSettings();
    for (CEQCurveData* p : vecCombined)
    {
        if (!p->m_bDirty)
            continue;
        // Only parametric bands are computed here; crossovers keep what the own list computed.
        if (const CFilterObj* f = pcFilterOf(p); f && f->m_ulType < 13)
            CEQResponse::vCalculateFilterCurve(*p, s, f->m_ulType, f->m_ulFrequency, f->m_ulQ, f->m_lGain,
                                               f->m_ucBypass == 1, false);
        // Cleared also for curves that were not computed here, so they are not looked at again
        // until something marks them.
        p->m_bDirty = 0;
    }
    vSumCurves(vecCombined);
    const int32_t nWidth = std::max(0, nGetPlotWidth());
    const double dPx = dPixelsPerDB();
    const double dTop = m_cRect.top + m_cPlotRect.top + nZeroLine();
    // The plot height stands for one full turn of phase: at 360 pixels, a quarter turn lies 90
    // pixels from the zero line.
    const double dHeight = m_cPlotRect.bottom - m_cPlotRect.top;
    const size_t n = std::min<size_t>(static_cast<size_t>(nWidth) + 1, m_vecSumMagnitude.size());
    m_vecCombinedPoints.resize(n);
    m_vecCombinedPhasePoints.resize(n);
    for (size_t j = 0; j < n; ++j)
    {
        const double x = m_cPlotRect.left + m_cRect.left + static_cast<double>(j);
        const double m =
            std::clamp(m_vecSumMagnitude[j], m_lLowerGainLimit / 100.0, m_lUpperGainLimit / 100.0);
        m_vecCombinedPoints[j] = CGfxPoint{x, dTop - m * dPx};
        m_vecCombinedPhasePoints[j] =
            CGfxPoint{x, dTop - CEQResponse::dWrapPhase(m_vecSumPhase[j]) * dHeight / TWO_PI};
    }
    // The points are already updated here; with no curve in the list they are just not stroked.
    if (vecCombined.empty())
        return;
    vStrokePoints(c, m_vecCombinedPoints, m_cCombinedColour.cGetDeviceRGB());
    if (m_bShowPhase)
        vStrokePoints(c, m_vecCombinedPhasePoints, m_cCombinedPhaseColour.cGetOpaqueDeviceRGB());
}

void CRZ8PEQControl::vDrawOverlayCurve(IGraphicsContext& c)
{
    // Called on the graph being overlaid, so the bands, the FIR state and the sum vectors are that
    // graph's own; only the context belongs to the caller.
    bRecalculateDirty();
    vSumCurves(m_vecCurves);
    vBuildPoints();
    if (m_vecCurves.empty() || m_vecSumPoints.empty())
        return;
    const size_t n =
        std::min<size_t>(m_vecSumPoints.size(), static_cast<size_t>(std::max(0, nGetPlotWidth())) + 1);
    CGfxColour cOverlay = m_cOverlayColour.cGetOpaqueDeviceRGB();
    // The opaque conversion drops the transparency, so it is put back from the colour's byte: 128
    // gives about 0.5.
    cOverlay.dAlpha = m_cOverlayColour.m_ucAlpha / 255.0;
    vStrokePoints(c, std::vector<CGfxPoint>(m_vecSumPoints.begin(), m_vecSumPoints.begin() + n), cOverlay);
}

void CRZ8PEQControl::vDrawBandHandles(IGraphicsContext& c)
{
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        const auto* d = dynamic_cast<const CFilterDynObj*>(pcBand(i));
        // The same bands that ignore the mouse when hidden get no handle. The index passed on is
        // the position in the own list, as used for the selection.
        if (!d || d->m_ulType >= 13 || d->bIsBandHidden())
            continue;
        vDrawHandleCircle(c, cGetHandleRect(i), i, d->m_ulType);
    }
}

void CRZ8PEQControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    const int32_t nChannel = m_cParamRef.ulChIdx;
    const float s = fScale();
    // Scaled sizes are cut to whole pixels: 15 at a scale of 1.5 gives 22.
    const auto S = [s](double d) { return static_cast<int32_t>(d * s); };
    vDrawBackground(c);
    // In this mode only what lies outside the plot is drawn, so the curves are not calculated
    // either.
    if (m_bOutsidePlotOnly)
    {
        // The rest is drawn under the plot's clip.
        if (m_ulStyle & STYLE_BAND_BUTTONS)
            vDrawBandButtons(c);
        return;
    }
    // Everything up to the restore is cut off at the plot's edges. The band buttons wait until
    // after it, or the clip would cut them as well.
    c.vSaveGState();
    c.vClipToRect(cGfxRect(CXPRect{m_cRect.left + m_cPlotRect.left, m_cRect.top + m_cPlotRect.top,
                                   m_cRect.left + m_cPlotRect.right, m_cRect.top + m_cPlotRect.bottom}));
    vDrawCurves(c);
    if (m_bCombinedCurveOn)
        vDrawCombinedCurve(c);

    // The right edge and the top of the FIR icon; its name and delay texts are laid out from these
    // two.
    const int32_t R = m_cRect.right - 43;
    const int32_t T = m_cRect.top + 13;
    if (nChannel >= FIRST_OUTPUT && m_pcHost && m_pcHost->bIsOutputFIRLoaded(nChannel))
    {
        if (s_pcFIRImage)
            s_pcFIRImage->vDrawAlpha(c, CXPRect{R - S(20), T, R, T + S(20)}, 1.0f);
        if (!m_pcHost->bIsFIRInfoHidden(nChannel))
        {
            vDrawText(c, CXPRect{R - S(220), T, R - S(25), T + S(20)}, CXPString("Oxygen"), S(8),
                      m_pcHost->strGetFIRName(nChannel), 0x24, CXPColour(0xFFFFFFFF));
            // The delay is kept in seconds and shown in milliseconds, so 0.001 reads "1.000 ms".
            char ach[64];
            std::snprintf(ach, sizeof ach, "FIR Group Delay: %3.3f ms", m_dGroupDelay * 1000.0);
            vDrawText(c, CXPRect{R - S(220), T + S(20), R, T + 2 * S(20)}, CXPString("Oxygen"), S(8),
                      CXPString(ach), 0x24, CXPColour(0xFFFFFFFF));
        }
    }

    if (IRZ8DeviceServices* pDevice = pcDeviceServices())
    {
        const bool bOutput = nChannel >= FIRST_OUTPUT;
        // Key and kind are chosen together, the object key with 1 for an output and the plain
        // channel index with 4 otherwise. The same pair then serves the membership test and the
        // text.
        const uint32_t ulKey =
            bOutput ? pDevice->ulGetOutputObjectKey(static_cast<uint32_t>(nChannel - FIRST_OUTPUT))
                    : static_cast<uint32_t>(nChannel);
        const int32_t nKind = bOutput ? 1 : 4;
        if (pDevice->bIsObjectInLinkGroup(ulKey, nKind, -1))
        {
            const int32_t L = m_cRect.left + 43;
            if (s_pcLinkImage)
                s_pcLinkImage->vDrawAlpha(
                    c, CXPRect{L, m_cRect.top + 11, L + S(28), m_cRect.top + 11 + S(28)}, 1.0f);
            vDrawText(c, CXPRect{L + S(30), m_cRect.top + 10, L + S(100), m_cRect.top + 13 + S(28)},
                      CXPString("Oxygen"), S(8), pDevice->strGetLinkMemberText(ulKey, nKind), 0x21,
                      CXPColour(0xFFFFFFFF));
        }
    }

    // Below channel 8 each listed graph is laid over this one. An output gets only those whose
    // indexes the host names, and indexes out of range or without a graph are passed over.
    if (m_bShowOverlays)
    {
        if (nChannel < FIRST_OUTPUT)
        {
            for (CPEQControl* p : m_vecOverlayGraphs)
                if (p)
                    p->vDrawOverlayCurve(c);
        }
        else if (m_pcHost)
        {
            std::vector<int32_t> vecIndexes;
            m_pcHost->vGetModuleValues(nChannel, vecIndexes);
            for (int32_t i : vecIndexes)
                if (i >= 0 && static_cast<size_t>(i) < m_vecOverlayGraphs.size() && m_vecOverlayGraphs[i])
                    m_vecOverlayGraphs[static_cast<size_t>(i)]->vDrawOverlayCurve(c);
        }
    }

    // Read at each draw, so the notice follows the device without any state here.
    if (cReadValue(ParamRef{m_cParamRef.ulDeviceId, nChannel, -1, 1006, 0, 0}).ulValue == 1)
        vDrawText(c,
                  CXPRect{m_cRect.left + S(43), m_cRect.top, m_cRect.right - S(43),
                          m_cRect.top + (m_cRect.bottom - m_cRect.top) / 2},
                  CXPString("Oxygen"), S(22), CXPString("Channel EQ Bypassed"), 0x22, CXPColour(0xFFFFFFFF));

    // A locked graph still shows its curves but offers no handles. The traces come last and so lie
    // over them.
    if (!bIsLocked())
        vDrawBandHandles(c);
    if (m_bShowTraces)
        for (uint32_t ulSlot = 0; ulSlot < 5; ++ulSlot)
            vDrawRTATrace(c, ulSlot);
    c.vRestoreGState();
    if (m_ulStyle & STYLE_BAND_BUTTONS)
        vDrawBandButtons(c);
}

// ---------------------------------------------------------------- mouse

void CRZ8PEQControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                              std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // Passed on before the lock is tested, so a lock set during a drag does not hold back the
    // release.
    if (nType == MOUSE_LEFT_UP || nType == MOUSE_DOUBLE_CLICK)
    {
        CPEQControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
        return;
    }
    if (bIsLocked())
        return;
    if (nType == MOUSE_LEFT_DOWN)
    {
        // A hidden band's handle or button does nothing at all.
        const int32_t iHandle = iHitHandle(p);
        // A handle wins over a button: the buttons are tried only when no handle is under the
        // point.
        const int32_t iHit = iHandle >= 0 ? iHandle : iHitButton(p);
        if (iHit >= 0 && bIsHiddenBand(iHit))
            return;
        const int32_t iBefore = m_iSelectedCurve;
        if (iHandle >= 0)
        {
            // Only a handle starts a drag. The marks for undo and direction are reset so that
            // nothing from the previous drag carries over; a button just selects.
            m_bDragging = 1;
            m_bUndoRecorded = 0;
            m_iSelectedCurve = iHandle;
            m_cDragOrigin = p;
            m_bMovedAcross = m_bMovedUpDown = false;
        }
        else if (iHit >= 0)
            m_iSelectedCurve = iHit;
        if (iHit >= 0)
        {
            vecDirty.push_back(m_cRect);
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
        }
        else if (iBefore >= 0 && !m_bDragging)
        {
            // A press beside all bands drops the selection, and only a real change asks for a
            // redraw.
            m_iSelectedCurve = -1;
            vecDirty.push_back(m_cRect);
        }
        std::printf("PEQ Control:: Active Channel: %u, Active Band: %u.\n",
                    static_cast<unsigned>(m_cParamRef.ulChIdx), static_cast<unsigned>(m_iSelectedCurve));
        // The selection is announced even when it did not change. The cast through 32 bits sends
        // "none" as 4294967295 and not as -1.
        vExecute(cMakeValue(ParamRef{m_cParamRef.ulDeviceId, -1, 0, 1000, m_cParamRef.ulChIdx, 0},
                            PVT_INTEGER, static_cast<int64_t>(static_cast<uint32_t>(m_iSelectedCurve))),
                 vecDirty);
        return;
    }
    // Other events reach the base only during a drag, so the wheel does nothing over a band that
    // is merely selected.
    if (!m_bDragging || m_iSelectedCurve < 0)
        return;
    CPEQControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
}

ParamRef CRZ8PEQControl::cBandRef(int32_t lMethod) const
{
    // The reference names the selected curve, so it means a band only while one is selected.
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, 3, lMethod, m_iSelectedCurve, -2};
}

uint8_t CRZ8PEQControl::ucGetMoveLock(const CFilterObj*) const
{
    return 0;
}

// ---------------------------------------------------------------- FIR response

void CRZ8PEQControl::vCalculateFIRCurve()
{
    CEQCurveData& cCurve = *m_pcFIRCurve;
    const uint32_t W = cCurve.m_ulNumPoints;
    // The curve is made flat and marked as done before any early return, so coefficients that went
    // away leave no old response behind.
    std::fill(cCurve.m_pdMagnitude, cCurve.m_pdMagnitude + W, 0.0);
    std::fill(cCurve.m_pdPhase, cCurve.m_pdPhase + W, 0.0);
    m_dGroupDelay = 0.0;
    cCurve.m_bDirty = 0;
    // No coefficients, coefficients not to be shown, or no sample rate to place them by: flat.
    if (!m_pcFIRObj || (m_pcFIRObj->m_ulFlags & 3) != 1 || m_pcFIRObj->m_ulSampleRate == 0 || W == 0)
        return;
    const uint32_t N = CRZ8OutputFIRObj::TAPS;
    const double fs = m_pcFIRObj->m_ulSampleRate;
    std::vector<std::complex<double>> vecX(N);
    uint32_t ulPeak = 0;
    for (uint32_t i = 0; i < N; ++i)
    {
        vecX[i] = std::complex<double>(m_pcFIRObj->m_afCoefficients[i], 0.0);
        // Strictly greater, so the first of several equal peaks counts; if all values are zero the
        // peak stays at entry 0.
        if (std::abs(m_pcFIRObj->m_afCoefficients[i]) > std::abs(m_pcFIRObj->m_afCoefficients[ulPeak]))
            ulPeak = i;
    }
    // The coefficients lie in reverse order (the file's first value is the last entry), so an
    // impulse peaking at entry i comes N - i samples late: that is the delay shown, and the linear
    // phase it brings is taken out of the curve.
    const double dTau = (N - ulPeak) / fs;
    // With all coefficients zero there is no peak to time, so 0 is shown. Otherwise a peak 48
    // entries before the end at 48000 Hz gives 1 ms.
    m_dGroupDelay = m_pcFIRObj->m_afCoefficients[ulPeak] != 0.0f ? dTau : 0.0;
    const std::vector<std::complex<double>> X = vFastFourierTransform(vecX.data(), N);
    std::printf("Start plot\n");
    if (X.size() != N)
        return;

    // The distance between two bins in hertz, so bin j lies at j * D.
    const double D = fs / N;
    // The limits are in hundredths of a hertz: 2000 means 20 Hz, whose logarithm is about 1.301.
    const double L = std::log10(m_ulLowerFrequencyLimit / 100.0);
    const double U = std::log10(m_ulUpperFrequencyLimit / 100.0);
    // Bins above N / 2 only mirror the lower half, as the coefficients are real, so the walk stops
    // there at the latest.
    const int64_t llLast = std::min<int64_t>(static_cast<int64_t>(m_ulUpperFrequencyLimit / (100.0 * D)) -
                                                 static_cast<int64_t>(m_ulLowerFrequencyLimit / (100.0 * D)),
                                             N / 2);
    const int32_t nColumns = nGetPlotWidth() > 0 ? nGetPlotWidth() : 0;
    std::vector<uint8_t> vecFilled(W, 0);
    int64_t j = 0;
    for (int32_t k = 0; k < nColumns && static_cast<uint32_t>(k) < W; ++k)
    {
        // A column covers half a column to either side on the logarithmic axis. From 20 Hz to 20
        // kHz over 300 columns, column 100 is centred on 200 Hz and takes in about 197.7 to 202.3
        // Hz.
        const double lo = static_cast<float>(std::pow(10.0, (k - 0.5) / nColumns * (U - L) + L));
        const double hi = static_cast<float>(std::pow(10.0, (k + 0.5) / nColumns * (U - L) + L));
        double dSum = 0.0, dPhase = 0.0;
        uint32_t n = 0;
        // The bin index runs on from column to column. Both ascend in frequency, so one pass is
        // enough, and the bin that ends a column is looked at again by the next.
        for (; j <= llLast; ++j)
        {
            const double f = j * D;
            if (f >= hi)
                break;
            if (f <= lo)
                continue;
            // Magnitudes are summed as plain factors and averaged in decibels below: two bins
            // summing to 4 give 12.04 - 6.02 = 6.02 dB.
            dSum += std::abs(X[static_cast<size_t>(j)]);
            // The phase the delay causes, cut to one turn: 1 ms at 1250 Hz is 1.25 periods, of
            // which 0.25 remains, a quarter turn. Bin 0 is treated apart because its period would
            // be a division by zero.
            double c = f > 0.0 ? TWO_PI * (std::fmod(dTau, 1.0 / f) * f) : 0.0;
            if (c > PI)
                c -= TWO_PI;
            double ph = std::atan2(X[static_cast<size_t>(j)].imag(), X[static_cast<size_t>(j)].real()) + c;
            // Both parts lie within half a turn, so their sum needs at most one full turn of
            // correction.
            if (ph > PI)
                ph -= TWO_PI;
            else if (ph < -PI)
                ph += TWO_PI;
            // A phase almost at half a turn, such as 3.14155, is set to 0, while 3.14 stays.
            // Unlike the magnitude it is not averaged; the last bin of the column counts.
            dPhase = std::abs(ph) > 3.1415 ? 0.0 : ph;
            ++n;
        }
        // At low frequencies a column can be narrower than the distance between bins and catch
        // none; it stays unmarked and is filled in below.
        if (n == 0)
            continue;
        // The mean magnitude; a zero response is held at -240 dB rather than minus infinity.
        cCurve.m_pdMagnitude[k] = 20.0 * std::log10(std::max(dSum, 1e-12)) - 20.0 * std::log10(double(n));
        cCurve.m_pdPhase[k] = dPhase;
        vecFilled[static_cast<size_t>(k)] = 1;
    }

    // Gaps between filled columns are joined by straight lines; before the first filled column
    // the line through the first two is extended; after the last the columns stay 0.
    int32_t nFirst = -1, nSecond = -1, nPrev = -1;
    // This loop is bounded by the plot's columns alone and relies on the curve having at least as
    // many points, which vSetRect provides with one to spare.
    for (int32_t k = 0; k < nColumns; ++k)
    {
        if (!vecFilled[static_cast<size_t>(k)])
            continue;
        if (nPrev >= 0 && k - nPrev > 1)
            for (int32_t g = nPrev + 1; g < k; ++g)
            {
                // Between column 10 at 0 dB and column 14 at 8 dB, column 11 gets a quarter of the
                // way, 2 dB.
                const double t = double(g - nPrev) / (k - nPrev);
                cCurve.m_pdMagnitude[g] =
                    cCurve.m_pdMagnitude[nPrev] + t * (cCurve.m_pdMagnitude[k] - cCurve.m_pdMagnitude[nPrev]);
                cCurve.m_pdPhase[g] =
                    cCurve.m_pdPhase[nPrev] + t * (cCurve.m_pdPhase[k] - cCurve.m_pdPhase[nPrev]);
            }
        if (nFirst < 0)
            nFirst = k;
        else if (nSecond < 0)
            nSecond = k;
        nPrev = k;
    }
    // A slope needs two filled columns, and there is nothing to extend if the first one is column
    // 0.
    if (nFirst > 0 && nSecond > nFirst)
    {
        // The slope is per column: with 3 dB in column 4 and 5 dB in column 6 it is 1, so column 0
        // gets 3 - 4 = -1 dB.
        const double dm = (cCurve.m_pdMagnitude[nSecond] - cCurve.m_pdMagnitude[nFirst]) / (nSecond - nFirst);
        const double dp = (cCurve.m_pdPhase[nSecond] - cCurve.m_pdPhase[nFirst]) / (nSecond - nFirst);
        for (int32_t g = 0; g < nFirst; ++g)
        {
            cCurve.m_pdMagnitude[g] = cCurve.m_pdMagnitude[nFirst] - dm * (nFirst - g);
            cCurve.m_pdPhase[g] = cCurve.m_pdPhase[nFirst] - dp * (nFirst - g);
        }
    }
}
