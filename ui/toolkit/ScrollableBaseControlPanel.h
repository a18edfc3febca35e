#pragma once
// A panel whose content can be larger than its view: it keeps a horizontal and a vertical scroll
// position, shows a 15-pixel scroll bar for each axis whose content exceeds the view, paints the
// bars over the subclass's drawing and turns arrow, page, thumb, wheel and double clicks on them
// into new positions. Subclasses draw their content translated by the positions and report its
// size through cGetContentSize.

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControlPanel.h"

class CScrollableBaseControlPanel : public CBaseControlPanel
{
public:
    explicit CScrollableBaseControlPanel(CCore* pCore);
    ~CScrollableBaseControlPanel() override;

    // The controls, then the shown bars.
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // The base resize, then the positions clamped to the new view.
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;

    virtual void vClampScrollPositions();
    virtual void vUpdateScrollBars();
    // The view size here, so that a panel that does not override it never scrolls.
    virtual CXPPoint cGetContentSize();
    virtual void vSetContentRect(const CXPRect& r) { m_cContentRect = r; }
    virtual int32_t nGetContentHeight() { return cGetContentSize().y; }
    virtual int32_t nGetContentWidth() { return cGetContentSize().x; }

    void vSetScrollPosition(int32_t h, int32_t v)
    {
        m_iScrollH = h;
        m_iScrollV = v;
    }
    void vAttachTo(CBaseControlPanel* pPanel);
    CXPPoint cGetViewSize() const { return m_cViewSize; }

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

    // Draws the shown bars (for subclasses that paint everything themselves).
    void vDrawScrollBars(IGraphicsContext& cContext, const CXPRect& rDirty);

    CBaseControlPanel* m_pcAttachedPanel = nullptr;
    int32_t m_iScrollH = 0;
    uint8_t m_bDragH = 0;
    int32_t m_iDragStartH = 0;
    CXPPoint m_cDragPointH{};
    uint8_t m_bShowH = 0;
    int32_t m_iScrollV = 0;
    uint8_t m_bDragV = 0;
    int32_t m_iDragStartV = 0;
    CXPPoint m_cDragPointV{};
    uint8_t m_bShowV = 0;
    CXPColour m_cTextColour{0xFFFFFFFFu};
    CXPColour m_cBarLineColour{0xFFFFFFFFu};
    CXPColour m_cShadeColour{0xD9000000u};
    CXPColour m_cBarActiveColour;
    CXPTextStyle m_cTextStyle;
    CXPRect m_cContentRect{};
    int32_t m_iLineStepV = 24;
    int32_t m_iLineStepH = 24;

private:
    CXPRect cWholeView() const;
    // Position after a drag or wheel step: not negative, and not past the content's end.
    static int32_t iLimit(int32_t iPosition, int32_t iView, int32_t iContent);
};
