#pragma once
// The frequency-response graph of one channel's parametric EQ and crossover filters: band, sum
// and phase curves over a grid on a log-frequency and dB axis, a numbered handle per band, and
// optionally a row of band buttons. Bands are selected, dragged (frequency and gain) and narrowed
// (wheel while dragging) with one undo step per drag; every edit goes through the core.

#include "core/MeasurementPoint.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "model/EQResponse.h"
#include "ui/toolkit/BaseControl.h"

#include <atomic>
#include <mutex>
#include <vector>

class CEQCurveData;
class CFilterObj;
class CProcObj;

class CPEQControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_BAND_BUTTONS = 1, // a strip of numbered band buttons under the plot
    };

    struct CTracePoint
    {
        uint32_t ulPosition = 0;
        float fLevel = 0.0f;
    };

    CPEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CPEQControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cGetRect() override;
    // Its background, curves and traces are drawn whole at every redraw.
    bool bLayerDrawsAll() const override { return true; }
    // What lies outside the plot: the plot's opaque gradient covers everything drawn inside it.
    void vDrawUnderLayer(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    virtual void vDrawCurves(IGraphicsContext& cContext);
    virtual void vDrawOverlayCurve(IGraphicsContext& cContext);
    virtual void vDrawBandHandles(IGraphicsContext& cContext);
    virtual void vDrawBandButtons(IGraphicsContext& cContext);

    void vAddCurve(CProcObj* pcProcObj);
    void vInsertCurve(CProcObj* pcProcObj, uint32_t n);
    void vRemoveCurve(uint32_t n);
    void vRemoveAllCurves();
    void vRemovePEQBandCurves();
    void vSetAllCurvesDirty();
    // The rate the curves are drawn for. A crossover's sections are held below half of it, so the
    // curves already built are built again for another rate.
    void vSetSampleRate(uint32_t ulRate);
    void vSetSelectedCurve(int32_t n) { m_iSelectedCurve = n; }
    int32_t iGetSelectedCurve() const { return m_iSelectedCurve; }
    size_t nGetCurveCount() const { return m_vecCurves.size(); }
    CEQCurveData* pcGetCurve(size_t n) const { return n < m_vecCurves.size() ? m_vecCurves[n] : nullptr; }
    const double* pdGetSumMagnitude() const { return m_vecSumMagnitude.data(); }
    const double* pdGetSumPhase() const { return m_vecSumPhase.data(); }
    int32_t nGetPlotWidth() const { return m_cPlotRect.right - m_cPlotRect.left; }

    // A live measurement trace (points in ascending frequency, stream slot 0-4, gain offset dB x 100)
    // reduced to one value per pixel column or per fractional-octave band and stored for the slot.
    // Runs on the measurement stream's thread; dropped while traces are not shown.
    void vUpdateRTATrace(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset);
    // Draws the slot's trace as a line (unbanded) or bars (banded) in its measurement's colour.
    void vDrawRTATrace(IGraphicsContext& cContext, uint32_t ulSlot);
    // The log10 centre of band m and the log10 band width of a banding index 1-6.
    static void vGetBandGeometry(uint32_t ulBanding, float fLowerLog, int32_t m, float& fCentre,
                                 float& fWidth);

    // Computes one curve (graph variant) from the band values passed in.
    void vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulType, uint32_t ulFrequency, uint32_t ulQ,
                               int32_t lGain, bool bBypass, bool bAccumulate);
    // Handle box of a curve in panel coordinates (normalised); empty for crossover curves.
    CXPRect cGetHandleRect(uint32_t ulCurve);
    CXPRect cGetBandButtonRect(uint32_t ulCurve);
    // The plot area's pixel geometry.
    double dPixelsPerDB() const;
    int32_t nZeroLine() const;
    double dFrequencyX(double dHz) const;

    // ---- Members, in order
    std::vector<CEQCurveData*> m_vecCurves;
    std::vector<CTracePoint> m_avecTraces[5];
    std::vector<double> m_vecSumMagnitude;
    std::vector<double> m_vecSumPhase;
    std::mutex m_cTraceLock;
    std::vector<CPEQControl*> m_vecOverlayGraphs;
    int32_t m_lUpperGainLimit = 1800;
    int32_t m_lLowerGainLimit = -1800;
    uint32_t m_ulUpperFrequencyLimit = 2000000;
    uint32_t m_ulLowerFrequencyLimit = 1000;
    CXPRect m_cPlotRect{};
    int32_t m_iSelectedCurve = -1;
    uint8_t m_bDragging = 0;
    uint8_t m_bShowPhase = 0;
    uint32_t m_ulSampleRate = 96000;
    uint8_t m_bShowOverlays = 0;
    uint8_t m_bShowTraces = 1;
    CXPColour m_cBackgroundColour{255, 75, 90, 75};
    CXPColour m_cSumColour{255, 175, 255, 205};
    CXPColour m_cPhaseColour{255, 0, 0, 0};
    CXPColour m_cSelectedAreaColour{128, 255, 255, 255};
    CXPColour m_cOverlayColour{48, 175, 255, 205};
    CXPRect m_cBackgroundRect{};
    uint8_t m_bUndoRecorded = 0;
    CXPString m_strEmptyText{"No filters - Double click to add one"};
    // Shown instead while the graph takes no band (nothing where empty): the owner says why.
    CXPString m_strDisabledText;
    std::atomic<uint32_t> m_ulBanding{0}; // written by the stream's thread
    std::vector<CGfxPoint> m_vecSumPoints;
    std::vector<CGfxPoint> m_vecPhasePoints;
    std::vector<CGfxPoint> m_avecTracePoints[5];

protected:
    CFilterObj* pcBand(uint32_t ulCurve) const;
    CEQResponse::CSettings cSettings() const;
    bool bRecalculateDirty();
    void vBuildSum();
    void vBuildPoints();
    void vDrawBackground(IGraphicsContext& cContext);
    // Drawing only what lies outside the plot (vDrawUnderLayer): the plot's gradient, its grid lines
    // inside it and everything drawn under the plot's clip are left out.
    bool m_bOutsidePlotOnly = false;
    void vDrawHandleCircle(IGraphicsContext& cContext, const CXPRect& rBox, uint32_t ulCurve,
                           uint32_t ulType);
    int32_t iHitHandle(const CXPPoint& p);
    int32_t iHitButton(const CXPPoint& p);
    bool bButtonShown(uint32_t ulCurve) const;
    void vAnnounceSelection(std::vector<CXPRect>& vecDirty);
    // The reference of the selected band's method for a drag or wheel step.
    virtual ParamRef cBandRef(int32_t lMethod) const;
    // The lock byte a drag or wheel step of the band respects.
    virtual uint8_t ucGetMoveLock(const CFilterObj* pBand) const;
    float fScale() const;

    // Where the drag began, and whether it has left that column and that row.
    CXPPoint m_cDragOrigin{};
    bool m_bMovedAcross = false;
    bool m_bMovedUpDown = false;
};
