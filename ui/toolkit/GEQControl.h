#pragma once
// The response of a channel's 28-band graphic equaliser: a cached grid background, the filled area
// of the selected band and the sum of all bands as a thick curve, or "Bypassed" while the
// equaliser is bypassed. Each band is a peak at its fixed centre frequency with the band's gain and
// a gain-dependent Q. Display only: it takes no mouse input.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <memory>
#include <vector>

class CEQCurveData;
class CGEQObj;
class IGraphicsImage;

class CGEQControl : public CBaseControl
{
public:
    // The graphic EQ's object number within a channel.
    static constexpr int32_t OBJ_GEQ = 11;
    static constexpr uint32_t BAND_COUNT = 28;
    // Centre frequencies, Hz x 100, 31.25 Hz to 16 kHz.
    static const uint32_t s_aulBandFrequency[BAND_COUNT];

    CGEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CGEQControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // A band's gain marks its curve, a flatten every curve, a bypass only redraws.
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cOnMouseLeave() override;
    // The device and channel with object 11.
    bool bIsParamRef(const CParamValue& cValue) override;

    // The object must be set before the first draw (band gains and bypass are read from it).
    void vSetGEQObj(CGEQObj* pObj);
    // Appends a dirty curve for the next band.
    void vAddCurve();
    void vRemoveAllCurves();
    void vSetAllCurvesDirty();
    void vSetSelectedBand(int32_t n) { m_iSelectedBand = n; }
    // Computes one curve (graphic EQ variant, no accumulation).
    void vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulFrequency, uint32_t ulQ, int32_t lGain);
    size_t nGetCurveCount() const { return m_vecCurves.size(); }
    CEQCurveData* pcGetCurve(size_t n) const { return n < m_vecCurves.size() ? m_vecCurves[n] : nullptr; }
    const std::vector<double>& vecGetSumMagnitude() const { return m_vecSumMagnitude; }
    const std::vector<CGfxPoint>& vecGetSumPoints() const { return m_vecSumPoints; }
    int32_t nGetPlotWidth() const { return m_cPlotRect.right - m_cPlotRect.left; }
    double dPixelsPerDB() const;

    // ---- Members, in order
    std::vector<CEQCurveData*> m_vecCurves; // owned; curve index = band index
    std::vector<double> m_vecSumMagnitude;
    std::vector<double> m_vecSumPhase;
    int32_t m_lUpperGainLimit = 1500;
    int32_t m_lLowerGainLimit = -1500;
    uint32_t m_ulUpperFrequencyLimit = 2000000;
    uint32_t m_ulLowerFrequencyLimit = 2000;
    CXPRect m_cPlotRect{};
    int32_t m_iSelectedBand = -1;
    uint32_t m_ulSampleRate = 96000;
    CGEQObj* m_pcGEQObj = nullptr;
    CXPColour m_cBackgroundColour{255, 75, 90, 75};
    CXPColour m_cCurveColour{255, 175, 255, 205};
    CXPRect m_cBackgroundRect{};
    std::shared_ptr<IGraphicsImage> m_pBackgroundImage;
    std::unique_ptr<IGraphicsContext> m_pBitmapContext;
    std::vector<CGfxPoint> m_vecSumPoints;

private:
    void vPaintBackground(IGraphicsContext& cContext, double s);
    // Recomputes the dirty curves; true when there was one.
    bool bRecalculateDirty();
    void vBuildSum();
    void vBuildSumPoints();
};
