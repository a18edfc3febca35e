#pragma once
// The "System Monitor": the first page of the main view, showing every device of every rack as a
// tile the device draws itself, the tiles flowing left to right in rows of 160 pixels, each rack's
// run of tiles underlined by its header strip, over the panel background with the logo faded in
// the middle. Meters are layers of the main view: a level update repaints only a meter rectangle.
// A double click on a tile opens the device's control panel.
//
// Main thread only.

#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include <memory>
#include <vector>

class CDevice;
class CRack;
class CXPImage;

class CSysMonPanel : public CScrollableBaseControlPanel
{
public:
    static constexpr int32_t TILE_HEIGHT = 140;
    static constexpr int32_t ROW_PITCH = 160;

    explicit CSysMonPanel(CCore* pCore);
    ~CSysMonPanel() override;

    // The device's tile (bWholeTile) or its meter area within the tile; empty when in no rack.
    CXPRect cGetMeterRect(CDevice* pDevice, bool bWholeTile) override;
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPString strGetTitle() override { return CXPString("System Monitor"); }
    CXPPoint cGetContentSize() override;
    // Panel gradient, vertical scroll bar and the faded logo, clipped to the rectangle.
    void vDrawBackground(IGraphicsContext& cContext, const CXPRect& rDirty);

    // Appends every rack device's non-empty meter rectangle in flow order (one layer each).
    void vGetSysMonMeterLayerRects(std::vector<CXPRect>& vecRects);
    // Draws the layer: the background under it, then the meters of the device it belongs to.
    void vDrawMeterLayer(IGraphicsContext& cContext, const CXPRect& rLayer);
    // The tile of the device at that index of the core's device list, or empty.
    CXPRect cGetTileRect(int32_t nDevice);

    // One tile of the flow, in view coordinates (scrolled).
    struct CTile
    {
        CDevice* pDevice = nullptr;
        CRack* pRack = nullptr;
        CXPRect rcTile{};
        int32_t nRowTop = 0; // content coordinates
    };
    // The flow; bSkipEmptyBreak: a tile of width 0 never starts a new row (the double-click test).
    std::vector<CTile> vecLayout(bool bSkipEmptyBreak = false);

    std::unique_ptr<CXPImage> m_pcLogo;
    bool m_bPressed = false;
};
