#pragma once
// The parametric EQ graph of the RZ8 family panel, one per channel (0-7 inputs, 8-15 outputs): the
// parametric graph plus a combined curve of the channel's own bands with the bands of the system
// groups acting on it, the response of an output's FIR filter (added to the sum, labelled with its
// name and group delay), the link the channel belongs to, and the notice "Channel EQ Bypassed".
// Hidden group bands can be neither seen nor edited.
//
// Own curves are managed with the CPEQControl operations (CPEQControl::vAddCurve and so on); the
// operations of the same names here manage the group curves.

#include "ui/toolkit/PEQControl.h"

class CFilterDynObj;
class CXPImage;
class IRZ8DeviceServices;
class IRZ8PEQGraphHost;
class COutputFIRObj;
using CRZ8OutputFIRObj = COutputFIRObj;

class CRZ8PEQControl : public CPEQControl
{
public:
    // pPanel: the RZ8 control panel (its IRZ8PEQGraphHost answers the FIR questions).
    CRZ8PEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CRZ8PEQControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cGetRect() override;
    void vDrawCurves(IGraphicsContext& cContext) override;
    void vDrawOverlayCurve(IGraphicsContext& cContext) override;
    void vDrawBandHandles(IGraphicsContext& cContext) override;

    // The combined colours from the sum and phase colours: alpha 128, green + 20 (modulo 256).
    void vUpdateColours();
    // Group curves.
    void vAddCurve(CFilterDynObj* pBand);
    void vRemoveFilterCurve(int32_t lGroupId, uint32_t ulBandIndex);
    void vRemoveChannelCurves(int32_t lGroupId);
    void vRemoveAllCurves();
    void vSetAllCurvesDirty();
    // The FIR object the panel set; recompute after loading or changing it.
    void vSetFIRObj(const CRZ8OutputFIRObj* pFIR) { m_pcFIRObj = pFIR; }
    void vCalculateFIRCurve();
    void vSetGroupFilter(int32_t lGroupId) { m_lGroupFilter = lGroupId; }

    const CEQCurveData& cGetFIRCurve() const { return *m_pcFIRCurve; }
    double dGetGroupDelay() const { return m_dGroupDelay; }
    size_t nGetGroupCurveCount() const { return m_vecGroupCurves.size(); }
    // The combined list: own curves of the filtered group (all own curves for -1), then the group
    // curves; rebuilt at every use.
    std::vector<CEQCurveData*> vecGetCombinedList() const;
    // The combined curve's magnitude points, as last drawn.
    const std::vector<CGfxPoint>& vecGetCombinedPoints() const { return m_vecCombinedPoints; }

    // ---- Members, in order (after those of CPEQControl)
    std::vector<CEQCurveData*> m_vecGroupCurves; // owned
    int32_t m_lGroupFilter = -1;
    uint8_t m_bCombinedCurveOn = 0;
    CXPColour m_cCombinedColour{255, 0, 0, 0};
    CXPColour m_cCombinedPhaseColour{255, 0, 0, 0};
    IRZ8PEQGraphHost* m_pcHost = nullptr;
    const CRZ8OutputFIRObj* m_pcFIRObj = nullptr;
    CEQCurveData* m_pcFIRCurve = nullptr; // owned
    double m_dGroupDelay = 0.0;           // seconds

protected:
    // Band steps name the band with -2 in their last word and ignore the lock byte.
    ParamRef cBandRef(int32_t lMethod) const override;
    uint8_t ucGetMoveLock(const CFilterObj* pBand) const override;

private:
    // The band is shown and summed: group-kind bands unless hidden, other parametric bands while
    // unlocked, crossovers always.
    static bool bIncluded(const CEQCurveData* pCurve);
    bool bFIRSummed();
    // Sums the FIR (when summed) and the included curves into the sum arrays.
    void vSumCurves(const std::vector<CEQCurveData*>& vecCurves);
    void vDrawCombinedCurve(IGraphicsContext& cContext);
    IRZ8DeviceServices* pcDeviceServices() const;
    bool bIsHiddenBand(int32_t nCurve) const;

    std::vector<CGfxPoint> m_vecCombinedPoints;
    std::vector<CGfxPoint> m_vecCombinedPhasePoints;
};
