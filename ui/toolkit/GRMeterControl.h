#pragma once
// The gain-reduction meter of limiters and compressors: a yellow-orange-red bar hanging from the
// top (or 1 dB segments growing downward), with a tick scale beside it. Like the level meter it
// only reads, and its bar is repainted in a layer of its own. Gain reduction arrives as a negative
// level: -600 on a 1000-range meter lights 60 % of the height.
//
// Style bits: 0x1 segmented; 0x2 the bar over the whole width.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <cstdint>
#include <vector>

class CGRMeterControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_SEGMENTED = 0x1,
        STYLE_FULL_WIDTH = 0x2,
    };

    // iRange: the bar's range in dB x 100.
    CGRMeterControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle,
                    int32_t iRange);
    ~CGRMeterControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cGetRect() override;
    CXPRect cGetLayerRect() override;
    CXPRect cOnMouseLeave() override;
    CXPRect cOnMouseEnter() override;
    void vSetVisible(bool bVisible) override;

    // ---- Added operations
    // The lit fraction for the current value, 0 to 1 (the dynamic EQ meter's before its inversion).
    virtual float fGetLevel();
    CXPRect cGetBarRect() const;

    // ---- Members, in order (after those of CBaseControl)
    uint8_t m_bFullRedraw = 1;
    float m_fLevel = 0.0f;
    int32_t m_iRange;
    uint8_t m_bShowScale = 1;
    int32_t m_nScaleMarks;
    int32_t m_nSubdivisions = 5;
    CXPColour m_cScaleColour{0xFFFFFFFF};
    CXPTextStyle m_cTextStyle; // kept for the panels; no drawing uses it

protected:
    // The scale (not in a layer refresh, nor for the segmented and full-width bars) and the
    // segmented bar, shared with the dynamic EQ meter.
    void vDrawScaleUnlessLayer(IGraphicsContext& cContext, const CXPRect& rDirty);
    void vDrawSegments(IGraphicsContext& cContext, float f, const std::vector<CGradientStop>& vecStops);
};
