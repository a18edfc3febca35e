/*
 * Keeps one hosted panel usable from a floating window even though the panel may be destroyed
 * first. setPanel stores the pointer with its life token, and colour picks, batch calls and full
 * redraws reach the panel through getPanel, which gives null once the token has expired. Between
 * startMultiUpdate and endMultiUpdate the panel defers its redraws; the end call collects the
 * waiting rectangles and sends them through updateRects. Closing announces itself once, and the
 * window object stays until its owner frees it.
 */
#include "ui/shell/ControlPanel.h"

#include "core/Core.h"
#include "platform/DrawHelpers.h"
#include "platform/PanelHostView.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QResizeEvent>

#include <algorithm>

ControlPanel::ControlPanel(const QRect& rContent, QWidget* pParent, CCore* pCore)
    : QWidget(pParent, Qt::Tool), m_pcCore(pCore)
{
    // A utility window above the main window; freed by the delegate once it has closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Must exist before the resize below, since resizeEvent uses the view without a null check.
    m_pcPanelSubView = new CPanelHostView(this);
    m_pcPanelSubView->vSetInPanelWindow(true);
    m_pcPanelSubView->setGeometry(0, 0, std::max(0, rContent.width()), std::max(0, rContent.height()));
    resize(std::max(1, rContent.width()), std::max(1, rContent.height()));
    move(rContent.topLeft());
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::setPanel(CBaseControlPanel* pPanel)
{
    m_pcPanel = pPanel;
    m_bHasPanel = pPanel != nullptr;
    // A weak token: it does not keep the panel alive, it only tells later calls that the panel has
    // gone.
    m_cPanelLife = pPanel ? pPanel->cGetLifeToken() : std::weak_ptr<void>();
    if (!pPanel)
    {
        m_pcPanelSubView->vSetPanel(nullptr);
        return;
    }
    m_pcPanelSubView->vSetPanel(pPanel);
    pPanel->vSetHostView(m_pcPanelSubView);
    const CXPPoint cMin = pPanel->m_cMinSize;
    setMinimumSize(std::max(0, cMin.x), std::max(0, cMin.y));
}

bool ControlPanel::bPanelAlive() const
{
    return m_bHasPanel && !m_cPanelLife.expired();
}

CBaseControlPanel* ControlPanel::getPanel() const
{
    return bPanelAlive() ? m_pcPanel : nullptr;
}

QPoint ControlPanel::ptFirstPosition(const QSize& cSize, const QRect& rSideBar, const QRect& rAvailable,
                                     const QList<QPoint>& vecTaken)
{
    const QPoint ptBase =
        rSideBar.isEmpty() ? QPoint(0, 0) : QPoint(rSideBar.x() + rSideBar.width(), rSideBar.y());
    // Cascade places that fit below the first one; further places start again at its height.
    int nRows = 1;
    // At least one row, because ptPlace takes k modulo nRows: a window too tall for the room left
    // would give zero or a negative count.
    if (!rAvailable.isEmpty())
        nRows = std::max(
            1, (rAvailable.y() + rAvailable.height() - ptBase.y() - cSize.height()) / CASCADE_STEP + 1);
    auto ptPlace = [&](int k)
    {
        // With the base at (320, 50), an area 1080 high from y = 0 and a window 300 high, nRows is
        // 730 / 28 + 1 = 27. Place 27 is then back at y = 50, but 756 to the right.
        QPoint pt(ptBase.x() + k * CASCADE_STEP, ptBase.y() + (k % nRows) * CASCADE_STEP);
        if (rAvailable.isEmpty())
            return pt;
        // Right and bottom edges first, so that a window too big for the area keeps its top left.
        pt.setX(
            std::max(rAvailable.x(), std::min(pt.x(), rAvailable.x() + rAvailable.width() - cSize.width())));
        pt.setY(std::max(rAvailable.y(),
                         std::min(pt.y(), rAvailable.y() + rAvailable.height() - cSize.height())));
        return pt;
    };
    // The first free place (a window the user has moved away frees its place).
    for (int k = 0; k < vecTaken.size(); ++k)
        if (!vecTaken.contains(ptPlace(k)))
            return ptPlace(k);
    // Also the answer when no window is open: the loop does not run and place 0 is the base point,
    // moved inside the area if need be.
    return ptPlace(static_cast<int>(vecTaken.size()));
}

uint32_t ControlPanel::ulColourWord(double dRed, double dGreen, double dBlue, double dAlpha)
{
    auto byte = [](double d) -> uint32_t
    {
        if (!(d > 0.0)) // also NaN
            return 0;
        // Capped before the cast, so anything above 1 gives 255, while 0.5 gives 127. Red 1, green
        // 0.5, blue 0 and alpha 1 make 0xFFFF7F00.
        return static_cast<uint32_t>(std::min(d, 1.0) * 255.0);
    };
    return (byte(dAlpha) << 24) | (byte(dRed) << 16) | (byte(dGreen) << 8) | byte(dBlue);
}

void ControlPanel::changeColor(const QColor& cColour)
{
    const QColor c = cColour.toRgb();
    // The colour dialog closes once a colour has been taken.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible())
            d->close();
    if (CBaseControlPanel* pPanel = getPanel())
        pPanel->vSetColour(ulColourWord(c.redF(), c.greenF(), c.blueF(), c.alphaF()));
}

void ControlPanel::updateRects(std::vector<CXPRect>& vecRects)
{
    DrawHelpers::removeDuplicateRects(&vecRects);
    if (m_pcCore && m_pcCore->m_ucPendingActionKind == 1)
        m_pcPanelSubView->vUpdateRectsMeters(vecRects);
    else
        m_pcPanelSubView->vUpdateRects(vecRects);
}

void ControlPanel::startMultiUpdate()
{
    if (CBaseControlPanel* pPanel = getPanel())
        pPanel->vSetDeferRedraw(true);
}

void ControlPanel::endMultiUpdate()
{
    CBaseControlPanel* pPanel = getPanel();
    if (!pPanel)
        return;
    // Deferral ends before the rectangles are taken, so a change made from here on is not held
    // back with no later call to release it.
    pPanel->vSetDeferRedraw(false);
    std::vector<CXPRect> vecRects;
    pPanel->vTakePendingRects(vecRects);
    updateRects(vecRects);
}

void ControlPanel::redrawView()
{
    CBaseControlPanel* pPanel = getPanel();
    if (!pPanel)
        return;
    pPanel->vMarkAllDirty();
    m_pcPanelSubView->vUpdateMeterLayers();
    m_pcPanelSubView->vRedrawAll();
}

void ControlPanel::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (m_bClosing)
        return;
    // Set before the signal, so a handler that closes the window again does not cause a second
    // willClose.
    m_bClosing = true;
    emit willClose(this);
}

void ControlPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The view fills the content area; it re-lays the panel out and redraws.
    m_pcPanelSubView->setGeometry(0, 0, width(), height());
}
