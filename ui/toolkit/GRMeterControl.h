#pragma once
// The gain-reduction meter of limiters and compressors: a yellow-orange-red bar hanging from the
// top (or 1 dB segments growing downward), with a tick scale beside it. Like the level meter it
// only reads, and its bar is repainted in a layer of its own. Gain reduction arrives as a negative
// level: -600 on a 1000-range meter lights 60 % of the height. A reading that leaves the bar as its
// layer shows it asks for no redraw.
//
// Style bits: 0x1 segmented; 0x2 the bar over the whole width.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <atomic>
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
    // What the bar shows for the current values, as one word (equal words draw the same bar).
    virtual uint64_t ullShownState();

    // ---- Members, in order (after those of CBaseControl)
    uint8_t m_bFullRedraw = 1;
    float m_fLevel = 0.0f;
    int32_t m_iRange;
    uint8_t m_bShowScale = 1;
    int32_t m_nScaleMarks;
    int32_t m_nSubdivisions = 5;
    CXPColour m_cScaleColour{0xFFFFFFFF};
    CXPTextStyle m_cTextStyle; // kept for the panels; no drawing uses it
    // What the layer was last drawn showing (ullShownState); none before the first layer refresh.
    std::atomic<uint64_t> m_ullLayerShows{NOTHING_SHOWN};
    static constexpr uint64_t NOTHING_SHOWN = ~uint64_t{0};

protected:
    // The word of a lit fraction and a flag that changes the drawing.
    static uint64_t ullStateWord(float fLevel, bool bFlag);
    // A redraw of exactly the bar: the layer's own refresh.
    bool bIsLayerRefresh(const CXPRect& rDirty) const { return rDirty == cGetBarRect(); }
    // The scale (not in a layer refresh, nor for the segmented and full-width bars) and the
    // segmented bar, shared with the dynamic EQ meter.
    void vDrawScaleUnlessLayer(IGraphicsContext& cContext, const CXPRect& rDirty);
    void vDrawSegments(IGraphicsContext& cContext, float f, const std::vector<CGradientStop>& vecStops);
};
