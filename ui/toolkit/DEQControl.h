#pragma once
// The frequency-response graph of one channel's dynamic equaliser. Each band is a peaking or
// shelving filter whose gain moves at run time between 0 dB and its range. The graph shows the
// selected band's static curve as a white area, every band's momentary curve (its static curve
// scaled by the band's current gain change) in a red-yellow-green fill, the sum of the static
// curves as a thick line, a numbered handle per band and optionally a row of band buttons. A
// handle drag sets range and frequency (one undo step per drag); the wheel during a drag sets Q.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <memory>
#include <vector>

class CDEQObj;
class CEQCurveData;
class CProcObj;
class IGraphicsImage;

class CDEQControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_BAND_BUTTONS = 1, // a row of numbered band buttons under the plot
    };

    CDEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CDEQControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cGetLayerRect() override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    // ---- Added operation
    virtual void vDrawBandButtons(IGraphicsContext& cContext);

    // ---- Own operations
    void vAddCurve(CProcObj* pcProcObj);
    // Frees every curve (the panel rebinds the graph to another channel's bands).
    void vRemoveAllCurves();
    void vSetSelectedBand(int32_t iBand) { m_iSelectedBand = iBand; }
    void vSetAllCurvesDirty();
    void vBuildBackground();
    void vDrawCurves(IGraphicsContext& cContext);
    void vDrawBandHandles(IGraphicsContext& cContext);
    void vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulType, uint32_t ulFrequency, uint32_t ulQ,
                               int32_t lSignedRange, bool bBypass);
    CXPRect cGetBandHandleRect(uint32_t ulBand);
    CXPRect cGetBandButtonRect(uint32_t ulBand);
    int32_t nHitBandHandle(const CXPPoint& cPoint);
    int32_t nHitBandButton(const CXPPoint& cPoint);
    // Gain (dB x 100) and frequency (Hz x 100) under a panel point, limited to the plot's axes.
    void vPointToBandValues(const CXPPoint& cPoint, int32_t& lGain, uint32_t& ulFrequency) const;

    // The band's range with the sign of its direction: negative for the cutting modes (2 and 8).
    static int32_t lSignedRange(const CDEQObj& cBand);
    // A band counts as bypassed while its switch (method 11) reads 1.
    static bool bIsBypassed(const CDEQObj& cBand);

    int32_t iGetSelectedBand() const { return m_iSelectedBand; }
    size_t nGetCurveCount() const { return m_vCurves.size(); }
    CEQCurveData* pcGetCurve(size_t n) const { return n < m_vCurves.size() ? m_vCurves[n] : nullptr; }
    const std::vector<double>& vecGetSum() const { return m_pdSum; }
    int32_t nGetPlotWidth() const { return m_cGraphRect.right - m_cGraphRect.left; }
    double dPixelsPerDB() const;
    // The 0 dB line relative to the control's top.
    double dZeroLine() const;

    // ---- Members, in order
    std::vector<CEQCurveData*> m_vCurves; // owned; curve index = band number
    std::vector<double> m_pdSum;
    int32_t m_iGainTop = 1800;
    int32_t m_iGainBottom = -1800;
    uint32_t m_ulFreqMax = 2000000;
    uint32_t m_ulFreqMin = 1000;
    CXPRect m_cGraphRect{};
    int32_t m_iSelectedBand = -1;
    uint8_t m_bDragging = 0;
    CXPColour m_cBackgroundColour{0xFF4B5A4B};
    CXPColour m_cSumColour{0xFFAFFFCD};
    CXPColour m_cSelectionColour{0x80FFFFFF};
    CXPRect m_cCachedRect{};
    uint8_t m_bUndoRecorded = 0;
    std::shared_ptr<IGraphicsImage> m_pBackgroundImage;
    std::unique_ptr<IGraphicsContext> m_pBitmapContext;
    std::vector<CGfxPoint> m_pSumPoints;

private:
    CDEQObj* pcBand(uint32_t ulBand) const;
    ParamRef cBandRef(int32_t lMethod, int32_t iBand) const;
    void vPaintBackground(IGraphicsContext& cContext, double s);
    void vDrawBandCircle(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulBand);
    float fScale() const;
};
