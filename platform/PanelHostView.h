#pragma once
// The view that shows a panel (the main window's main view, or the view inside a floating panel
// window). It hands the panel its size, its paint requests with the dirty rectangles, and the
// mouse and wheel events (and, inside a panel window, the keys) as the panel's event codes, then
// redraws the rectangles the panel collected. It owns nothing of the panel.
//
// Mouse codes: left press 1 (the second press of a double click is 7 instead, and further presses
// of a triple click are dropped), left release 2 (only for a single click: the releases of a double
// or triple click are dropped), right press 3 (every press), right release 4 (single clicks only), moves and
// drags 5, wheel 6 (one wheel notch counts 1, a touchpad's pixel delta counts as it is; positive away from
// the user). Points are in the view's coordinates, origin at the top left.
//
// Keys (panel windows only): Return and Enter 13, Tab and Shift-Tab 9, Escape 27, Shift 16, up
// arrow 38, down arrow 40; other keys pass on as Qt's key codes.
//
// Layers: the view keeps the panel's picture in a layer of its own and every meter rectangle the
// panel names (vGetMeterLayerRects) in a layer above it, at the screen's pixel ratio. A redraw of a
// rectangle that equals a meter layer repaints only that layer (vPaintMeters, drawing in view
// coordinates) and leaves the panel's picture alone; any other redraw repaints the panel's picture
// there, and the meter layers it meets with it. A paint Qt asks for without a redraw (an expose, a
// grab, rectangles it merged) shows the kept picture and layers and paints nothing again. Opaque layers start
// from the panel's picture under them; transparent ones (bMeterLayersOpaque false: overlays) start empty and
// show it through.

#include "foundation/XPRect.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

class IHostedPanel;
class QPainter;
class QPaintEvent;
class QRegion;
class QMouseEvent;

class CPanelHostView : public QWidget
{
    Q_OBJECT

public:
    explicit CPanelHostView(QWidget* parent = nullptr);
    ~CPanelHostView() override;

    // Shows the panel (null: none): the panel is told of the view and resized to the view's bounds,
    // the meter layers are rebuilt and everything is redrawn. The previous panel is let go.
    void vSetPanel(IHostedPanel* pPanel);
    IHostedPanel* pcGetPanel() const { return m_pcPanel; }
    // The panel is being destroyed: forget it without calling it.
    void vDetachPanel(IHostedPanel* pPanel);

    // The view of a floating panel window: keys reach the panel, and multi-updates set and clear
    // the panel's deferred-redraw flag.
    void vSetInPanelWindow(bool bInPanelWindow);
    bool bIsInPanelWindow() const { return m_bInPanelWindow; }

    // Removes repeated and empty rectangles from the list, then redraws each remaining one.
    void vUpdateRects(std::vector<CXPRect>& vecRects);
    void vUpdateRect(const CXPRect& cRect);
    // During a meter batch: only meter layers are redrawn (as meter refreshes): a rectangle that is a
    // layer, or the layers inside any other rectangle; the panel's picture is not redrawn.
    void vUpdateRectsMeters(std::vector<CXPRect>& vecRects);
    void vRedrawAll();
    // Rebuilds the meter layers from the panel's meter rectangles, in its order (none without a
    // panel); each new layer is painted before it is next shown.
    void vUpdateMeterLayers();
    const std::vector<CXPRect>& vecGetMeterLayers() const { return m_vecMeterLayers; }
    // True while the view paints the panel's picture under opaque meter layers: every layer that
    // picture's paint meets is painted again after it, from it, and covers it; a control drawn whole
    // within its own layer need not be drawn in the picture too.
    bool bPaintsUnderLayers() const { return m_bPaintsUnderLayers; }
    // Frames a batch of changes: redraws held back by the panel during it are redrawn once at the end.
    void vStartMultiUpdate();
    void vEndMultiUpdate();

    // What the paint events drew since the last call (for tests and diagnostics): the rectangles
    // handed to the panel's full paint and to its meter refresh. Nothing in the program takes it, so
    // each list keeps only its latest PAINT_LOG_LIMIT entries: a panel showing live meters paints
    // hundreds of layers a second for as long as it is open.
    static constexpr size_t PAINT_LOG_LIMIT = 4096;
    struct CPaintLog
    {
        std::vector<CXPRect> vecFull;
        std::vector<CXPRect> vecMeters;
    };
    CPaintLog cTakePaintLog();
    // What the view shows now, without painting anything: the panel's last picture with the meter
    // layers over it (for tests and diagnostics).
    QImage cComposedPicture() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool focusNextPrevChild(bool bNext) override;
    // Watches the view's window for a modal window opening over it.
    bool eventFilter(QObject* pcWatched, QEvent* e) override;

private:
    void vSendMouse(int32_t nType, const QPointF& cPos, int32_t nWheel);
    // The left button's press is over without its release reaching the panel: the panel cancels
    // what the press started.
    void vCancelLeftPress();
    void vWatchWindow();
    void vResizePanel();
    bool bIsMeterLayer(const CXPRect& r) const;
    bool bContinuesMultiClick(size_t nButton, const QMouseEvent* e) const;
    // Makes the picture buffers match the view's size and pixel ratio; false when they were remade
    // (everything must be painted again).
    bool bEnsureBacking();
    void vPaintLayer(size_t nIndex);
    // Draws the panel's picture and the meter layers over it, within the region.
    void vCompose(QPainter& cPainter, const QRegion& cRegion) const;

    IHostedPanel* m_pcPanel = nullptr;
    bool m_bInPanelWindow = false;
    std::vector<CXPRect> m_vecMeterLayers;
    // The picture of each meter layer (index as m_vecMeterLayers) and whether it must be painted.
    std::vector<QImage> m_vecLayerImages;
    std::vector<bool> m_vecLayerNeedsDisplay;
    QRegion m_cLayerUnion; // the meter layers' rectangles together
    bool m_bLayersOpaque = true;
    bool m_bPaintsUnderLayers = false;
    // The panel's own picture, under the meter layers.
    QImage m_cBacking;
    // Rectangles asked for since the last paint: full repaints and meter refreshes.
    std::vector<CXPRect> m_vecPendingFull;
    std::vector<CXPRect> m_vecPendingMeters;
    bool m_bWholeViewPending = true;
    // Multi-click state of the left (0) and right (1) button: the time and place of the last press
    // of a double or triple click, and whether the coming release belongs to one (not passed on).
    struct CClickState
    {
        quint64 ullLastTime = 0;
        QPointF cLastPos;
        bool bMultiClick = false;
        bool bReleaseHidden = false;
    };
    CClickState m_acClicks[2];
    int m_nWheelRemainder = 0;
    // A left press was passed on and its release not yet. A window opening over the view takes
    // the release (the panel never sees it): the press is cancelled then, or, when the window
    // opened while the panel handled an event, as soon as that event returns.
    bool m_bLeftHeld = false;
    int m_nEventDepth = 0;
    bool m_bCancelPending = false;
    QPointer<QWidget> m_pcWatchedWindow;
    CPaintLog m_cPaintLog;
};
