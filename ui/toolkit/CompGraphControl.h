#pragma once
// The static transfer curve of a dynamics processor: input level across, output level up, both on
// one decibel scale so that the diagonal is no gain change. It shows a channel compressor
// (object 5: threshold, ratio, soft knee, and the channel's level as a coloured area under the
// curve) or one dynamic-EQ band (object 6: threshold, ratio, range and dynamics mode). Display
// only: it takes no mouse input.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <memory>
#include <vector>

class IGraphicsImage;

class CCompGraphControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_COMPACT = 1, // no outer frame and no labels: the plot fills the control
    };

    // The range is in dB x 100 (top at least 1 dB above bottom); the colours are 0xAARRGGBB.
    CCompGraphControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle,
                      int32_t iRangeTop, int32_t iRangeBottom, uint32_t ulCurveColour,
                      uint32_t ulBackgroundColour);
    ~CCompGraphControl() override;

    // ---- Overridden operations, in slot order
    void vSetParamRef(const ParamRef& cRef) override;
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;

    // ---- Own operations
    // Refills the curve points (panel coordinates) from the values the core holds now.
    void vCalculateCurve();
    void vBuildBackground();
    void vDrawCurve(IGraphicsContext& cContext);

    // Whole-decibel range: the curve has nGetSteps() + 1 points.
    int32_t nGetTopDB() const { return m_iRangeTop / 100; }
    int32_t nGetBottomDB() const { return m_iRangeBottom / 100; }
    int32_t nGetSteps() const { return nGetTopDB() - nGetBottomDB(); }
    // Output level (dB) for an input level (dB) under the law the reference's object follows
    // now; false for an object that has no curve.
    bool bTransfer(double dInput, double& dOutput) const;
    const std::vector<CGfxPoint>& vecGetCurvePoints() const { return m_pCurvePoints; }
    // How often the background was rendered (one per control size, and one per raised changed flag).
    int32_t nGetBackgroundBuilds() const { return m_nBackgroundBuilds; }
    // Raises the changed flag, as a new rectangle does: the next paint renders the background and the
    // curve again.
    void vSetChanged() { m_bChanged = true; }
    bool bIsChanged() const { return m_bChanged; }

    // ---- Members, in order
    int32_t m_iRangeTop;
    int32_t m_iRangeBottom;
    CXPRect m_cGraphRect{};
    CXPColour m_cBackgroundColour;
    CXPColour m_cCurveColour;
    CXPRect m_cCachedRect{};
    std::shared_ptr<IGraphicsImage> m_pBackgroundImage;
    std::unique_ptr<IGraphicsContext> m_pBitmapContext;
    std::vector<CGfxPoint> m_pCurvePoints;

private:
    // The background at scale s, in control-relative coordinates x s.
    void vPaintBackground(IGraphicsContext& cContext, double s);
    ParamRef cObjectRef(int32_t lMethod) const;
    int32_t m_nBackgroundBuilds = 0;
    bool m_bChanged = true;
};
