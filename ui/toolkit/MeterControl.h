#pragma once
// The signal level meter: a red-yellow-green bar, vertical, horizontal or in 1 dB segments, with a
// tick scale beside it and optionally a small indicator above it. It only reads: the engine's meter
// values reach it through the panel's meter fan-out, and the hosting view repaints its bar in a
// layer of its own (a redraw of exactly cGetLayerRect), which draws the bar without the scale.
// After a resize or a visibility change the next update redraws the whole control once. A reading
// that leaves the bar as its layer shows it (same level, same indicator) asks for no redraw.
//
// Style bits: 0x1 horizontal; 0x2 segmented over the whole rectangle; 0x4 indicator above a
// vertical bar; 0x8 no scale (and every repaint that is not a layer refresh asks for a whole
// redraw next); 0x10 no minor ticks (horizontal); 0x20 the scale starts at m_iBottom.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CMeterControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_HORIZONTAL = 0x1,
        STYLE_SEGMENTED = 0x2,
        STYLE_INDICATOR = 0x4,
        STYLE_NO_SCALE = 0x8,
        STYLE_NO_MINOR_TICKS = 0x10,
        STYLE_OWN_BOTTOM = 0x20,
    };

    // iRange: the bar's range in dB x 100.
    CMeterControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle,
                  int32_t iRange);
    ~CMeterControl() override;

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
    // The lit fraction of the bar for the current value, 0 to 1.
    float fGetLevel();
    // The bar's rectangle (the layer).
    CXPRect cGetBarRect() const;
    // What the bar shows for a level fraction with the current indicator, as one word (equal words
    // draw the same bar).
    uint64_t ullShownState(float fLevel);

    // ---- Drawing shared by the meters
    // The lit 1 dB segments for a level fraction: the nearest whole number, an exact half down.
    static int32_t nSegmentCount(float fLevel, int32_t iRange);
    // Gradient colours of the level, gain-reduction and dynamic EQ bars.
    static std::vector<CGradientStop> vecLevelStops();
    static std::vector<CGradientStop> vecGainReductionStops();
    static std::vector<CGradientStop> vecDynamicEQStops();
    // Fills r with the grey.
    static void vFillGrey(IGraphicsContext& cContext, const CGfxRect& r, double dGrey);
    // The gradient from cStart to cEnd, shown only inside the rectangles.
    static void vFillGradientIn(IGraphicsContext& cContext, const std::vector<CGfxRect>& vecRects,
                                const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStart,
                                const CGfxPoint& cEnd);
    // The tick scale over the control rectangle: major ticks from dMajorLeft (offset from the left
    // edge), minor ticks between them unless bNoMinor, and the closing line from dEndLeft.
    static void vDrawScale(IGraphicsContext& cContext, const CXPRect& r, int32_t nMarks,
                           int32_t nSubdivisions, CXPColour cColour, bool bHorizontal, bool bNoMinor,
                           double dMajorLeft, double dEndLeft);

    // ---- Members, in order (after those of CBaseControl)
    uint8_t m_bFullRedraw = 1;
    float m_fUnlit = 1.0f;
    int32_t m_iRange;
    int32_t m_iBottom = 0;
    uint8_t m_bShowScale = 1;
    int32_t m_nScaleMarks;
    int32_t m_nSubdivisions = 5;
    CXPColour m_cScaleColour{0xFFFFFFFF};
    CXPTextStyle m_cTextStyle; // kept for the panels; no drawing uses it
    // What the layer was last drawn showing (ullShownState); none before the first layer refresh.
    std::atomic<uint64_t> m_ullLayerShows{NOTHING_SHOWN};
    static constexpr uint64_t NOTHING_SHOWN = ~uint64_t{0};

private:
    // The indicator above the bar is lit (style 0x4 only).
    bool bIndicatorLit();
};
