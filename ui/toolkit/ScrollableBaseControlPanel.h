#pragma once
// A panel whose content can be larger than its view: it keeps a horizontal and a vertical scroll
// position, shows a 15-pixel scroll bar for each axis whose content does not fit, paints the bars
// over the panel's drawing and turns presses, thumb drags, double clicks and the wheel on the bars
// into new positions. Subclasses draw their content translated by the positions and report its
// size (cGetContentSize); the base reports the view size, so a panel that does not override it
// never scrolls.
//
// Main thread only.

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControlPanel.h"

class CScrollableBaseControlPanel : public CBaseControlPanel
{
public:
    explicit CScrollableBaseControlPanel(CCore* pCore);
    ~CScrollableBaseControlPanel() override;

    // ---- Overridden operations, in slot order
    // The base painting (controls), then the bars that are shown.
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // The base resize, then the positions clamped to the content.
    void vResize(const CXPRect& cRect) override;
    // The controls first (base routing), then arrows, pages, thumb drags and the wheel.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // The base's, and a thumb drag ends where it is.
    void vCancelMouse(std::vector<CXPRect>& vecDirty) override;

    // ---- Operations added here, in slot order
    // Keeps each shown axis within 0 .. content - view; an axis without its bar goes back to 0.
    virtual void vClampScrollPositions();
    // Shows a bar for each axis whose content is larger than the view.
    virtual void vUpdateScrollBars();
    virtual CXPPoint cGetContentSize();
    virtual void vSetContentRect(const CXPRect& cRect);
    virtual int32_t nGetContentHeight();
    virtual int32_t nGetContentWidth();

    // ---- Non-virtual operations
    void vSetScrollPosition(int32_t nH, int32_t nV);
    // Takes over the view size of the panel this one is shown inside.
    void vAttachTo(CBaseControlPanel* pPanel);
    CXPPoint cGetViewSize() const { return m_cViewSize; }
    // Bar geometry (view pixels), whether or not the bar is shown.
    CXPRect cGetVScrollBarRect() const;
    CXPRect cGetVScrollUpRect() const;
    CXPRect cGetVScrollDownRect() const;
    CXPRect cGetVThumbRect();
    CXPRect cGetVPageUpRect();
    CXPRect cGetVPageDownRect();
    CXPRect cGetHScrollBarRect() const;
    CXPRect cGetHScrollLeftRect() const;
    CXPRect cGetHScrollRightRect() const;
    CXPRect cGetHThumbRect();
    CXPRect cGetHPageLeftRect();
    CXPRect cGetHPageRightRect();
    // Draws the shown bars that meet the dirty rectangle, with the panel's colours and drag state.
    void vDrawScrollBars(IGraphicsContext& cContext, const CXPRect& rDirty);
    // Either thumb is being dragged.
    bool bIsThumbDragging() const { return m_bDragH != 0 || m_bDragV != 0; }

    // ---- Members, in order (after those of CBaseControlPanel)
    CBaseControlPanel* m_pcAttachedPanel = nullptr;
    int32_t m_iScrollH = 0;
    uint8_t m_bDragH = 0;
    int32_t m_iDragStartH = 0;
    CXPPoint m_cDragPointH;
    uint8_t m_bShowH = 0;
    int32_t m_iScrollV = 0;
    uint8_t m_bDragV = 0;
    int32_t m_iDragStartV = 0;
    CXPPoint m_cDragPointV;
    uint8_t m_bShowV = 0;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPColour m_cBarLineColour{0xFFFFFFFF};
    CXPColour m_cShadeColour{0xD9, 0, 0, 0};
    CXPColour m_cBarActiveColour;
    CXPTextStyle m_cTextStyle;
    CXPRect m_cContentRect;
    int32_t m_iLineStepV = 24;
    int32_t m_iLineStepH = 24;

protected:
    static constexpr int32_t BAR_SIZE = 15;
    // The whole view as a dirty rectangle.
    CXPRect cViewRect() const;
    // A thumb-drag position limited to 0 .. content - view.
    static int32_t nLimitPosition(int32_t nPosition, int32_t nView, int32_t nContent);
};
