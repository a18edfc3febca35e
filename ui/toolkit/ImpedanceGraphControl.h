#pragma once
// A measured curve of one output channel (its load impedance sweep) as one thick polyline over an
// EQ-style grid (10 Hz to 20 kHz, -18 to +18 dB). It draws the points it is given and computes
// nothing: the supplier maps its measurement to plot pixels. Points may arrive on the comms thread
// (vSetData); the drawing reads a copy under a lock.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <memory>
#include <mutex>
#include <vector>

class IGraphicsImage;

class CImpedanceGraphControl : public CBaseControl
{
public:
    // x: pixels right of the plot's left edge; y: pixels up from its bottom edge.
    struct CPoint
    {
        uint32_t x = 0;
        float y = 0.0f;
    };

    CImpedanceGraphControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           uint32_t ulStyle);
    ~CImpedanceGraphControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // A double click rebuilds the background; a release lets go of the capture.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    // The plot area in panel coordinates, grown by 1 pixel.
    CXPRect cGetRect() override;
    CXPRect cOnMouseLeave() override;
    // Device id, channel and object compared; method and extra words not.
    bool bIsParamRef(const CParamValue& cValue) override;

    // Replaces the points; callable from any thread.
    void vSetData(const std::vector<CPoint>& vecPoints);
    // Publishes the last set again (the owner, on the main thread).
    void vRepublish();
    void vBuildBackground();
    void vDrawCurve(IGraphicsContext& cContext);
    // How many times the background was built (tests).
    int nGetBackgroundBuilds() const { return m_nBackgroundBuilds; }

    // ---- Members, in order
    std::vector<CPoint> m_vData;
    std::vector<CPoint> m_vDrawData;
    std::mutex m_cDataLock; // guards m_vData and m_vDrawData
    int32_t m_iGainTop = 1800;
    int32_t m_iGainBottom = -1800;
    uint32_t m_ulFreqMax = 2000000;
    uint32_t m_ulFreqMin = 1000;
    CXPRect m_cGraphRect{};
    CXPColour m_cBackgroundColour{0xFF4B5A4B};
    CXPColour m_cCurveColour{0xFFAFFFCD};
    CXPRect m_cCachedRect{};
    std::shared_ptr<IGraphicsImage> m_pBackgroundImage;
    std::unique_ptr<IGraphicsContext> m_pBitmapContext;
    std::vector<CGfxPoint> m_vCurvePoints;

private:
    void vPaintBackground(IGraphicsContext& cContext, double s);
    int m_nBackgroundBuilds = 0;
};
