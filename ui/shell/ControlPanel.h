#pragma once
// A floating window that shows one panel (a device's control panel, or another panel the core asks
// the interface to show) beside the main window. Its one view hosts the panel, draws it and passes
// the mouse and keys on; the window adds the colour dialog's reply, the minimum size from the
// panel, and holding redraws back while the interface applies a batch of values.
//
// The window never owns its panel (the core does). It keeps the panel's life token: once the panel
// has been destroyed, getPanel answers null and the window is never asked to call it again.

#include "foundation/XPRect.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CBaseControlPanel;
class CCore;
class CPanelHostView;

class ControlPanel : public QWidget
{
    Q_OBJECT

public:
    // rContent: the content area in screen coordinates; parent: the main window (or none), above
    // which the window floats.
    ControlPanel(const QRect& rContent, QWidget* pParent, CCore* pCore);
    ~ControlPanel() override;

    void setPanel(CBaseControlPanel* pPanel);
    // The panel while it exists; null once it has been destroyed.
    CBaseControlPanel* getPanel() const;
    // The panel pointer as it was given, for comparisons only (never called through).
    const CBaseControlPanel* pcPanelKey() const { return m_pcPanel; }
    bool bPanelAlive() const;
    CPanelHostView* panelSubView() const { return m_pcPanelSubView; }

    QString panelName() const { return m_strPanelName; }
    void setPanelName(const QString& strName) { m_strPanelName = strName; }

    // The colour dialog's choice, handed to the panel as 0xAARRGGBB.
    void changeColor(const QColor& cColour);
    // Components clamped to 0..1, times 255, truncated: (alpha << 24) | (red << 16) | (green << 8) | blue.
    static uint32_t ulColourWord(double dRed, double dGreen, double dBlue, double dAlpha);

    // Where a new window of the given size opens: right of the main window's side bar (rSideBar, in
    // screen coordinates; empty without a main window), level with its top, and one cascade step
    // down and right of each window already open at the earlier places (vecTaken: their positions).
    // The whole window stays inside rAvailable as far as it fits.
    static QPoint ptFirstPosition(const QSize& cSize, const QRect& rSideBar, const QRect& rAvailable,
                                  const QList<QPoint>& vecTaken);
    static constexpr int CASCADE_STEP = 28;

    // Removes repeated rectangles; during a meter batch only meter layers are redrawn.
    void updateRects(std::vector<CXPRect>& vecRects);
    void startMultiUpdate();
    void endMultiUpdate();
    void redrawView();
    // Set once the window has begun to close (its panel may already be shown elsewhere).
    bool bIsClosing() const { return m_bClosing; }

signals:
    // The window is closing (its close button, or the panel closed its host window).
    void willClose(ControlPanel* pWindow);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CCore* m_pcCore;
    CBaseControlPanel* m_pcPanel = nullptr;
    std::weak_ptr<void> m_cPanelLife;
    bool m_bHasPanel = false;
    bool m_bClosing = false;
    CPanelHostView* m_pcPanelSubView = nullptr;
    QString m_strPanelName;
};
