#include "platform/PanelHostView.h"

#include "graphics/DrawPrimitives.h"
#include "platform/HostedPanel.h"
#include "platform/QtGraphicsContext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace
{
QRect qRect(const CXPRect& r)
{
    const CXPRect n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                    std::max(r.top, r.bottom)};
    return QRect(n.left, n.top, n.right - n.left, n.bottom - n.top);
}

CXPRect cXPRect(const QRect& q)
{
    return CXPRect{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
}

CXPPoint cXPPoint(const QPointF& p)
{
    return CXPPoint{static_cast<int32_t>(std::floor(p.x())), static_cast<int32_t>(std::floor(p.y()))};
}

// Wheel notches are 120 eighths of a degree.
constexpr int WHEEL_NOTCH = 120;
} // namespace

CPanelHostView::CPanelHostView(QWidget* parent) : QWidget(parent)
{
    // The panel paints every pixel it is asked for (the view clears first); keep the last picture
    // for meter refreshes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CPanelHostView::~CPanelHostView()
{
    if (m_pcPanel)
        m_pcPanel->vAttachHostView(nullptr);
}

void CPanelHostView::vSetPanel(IHostedPanel* pPanel)
{
    if (m_pcPanel && m_pcPanel != pPanel)
        m_pcPanel->vAttachHostView(nullptr);
    m_pcPanel = pPanel;
    m_vecMeterLayers.clear();
    m_vecPendingFull.clear();
    m_vecPendingMeters.clear();
    if (m_pcPanel)
    {
        m_pcPanel->vAttachHostView(this);
        vResizePanel();
        vUpdateMeterLayers();
    }
    vRedrawAll();
}

void CPanelHostView::vDetachPanel(IHostedPanel* pPanel)
{
    if (!pPanel || pPanel != m_pcPanel)
        return;
    m_pcPanel = nullptr;
    m_vecMeterLayers.clear();
    vRedrawAll();
}

void CPanelHostView::vSetInPanelWindow(bool bInPanelWindow)
{
    m_bInPanelWindow = bInPanelWindow;
    setFocusPolicy(bInPanelWindow ? Qt::StrongFocus : Qt::NoFocus);
}

void CPanelHostView::vUpdateRects(std::vector<CXPRect>& vecRects)
{
    vRemoveDuplicateRects(&vecRects);
    for (const CXPRect& r : vecRects)
        vUpdateRect(r);
}

void CPanelHostView::vUpdateRect(const CXPRect& cRect)
{
    if (cRect.bIsEmpty())
        return;
    const QRect q = qRect(cRect).intersected(rect());
    if (q.isEmpty())
        return;
    const CXPRect r = cXPRect(qRect(cRect));
    std::vector<CXPRect>& vecList = bIsMeterLayer(r) ? m_vecPendingMeters : m_vecPendingFull;
    if (std::find(vecList.begin(), vecList.end(), r) == vecList.end())
        vecList.push_back(r);
    update(q);
}

void CPanelHostView::vUpdateRectsMeters(std::vector<CXPRect>& vecRects)
{
    vRemoveDuplicateRects(&vecRects);
    for (const CXPRect& r : vecRects)
        if (!r.bIsEmpty() && bIsMeterLayer(cXPRect(qRect(r))))
            vUpdateRect(r);
}

void CPanelHostView::vRedrawAll()
{
    m_bWholeViewPending = true;
    update();
}

void CPanelHostView::vUpdateMeterLayers()
{
    m_vecMeterLayers.clear();
    if (m_pcPanel)
        m_pcPanel->vGetMeterLayerRects(m_vecMeterLayers);
    for (CXPRect& r : m_vecMeterLayers)
        r = cXPRect(qRect(r));
}

void CPanelHostView::vStartMultiUpdate()
{
    if (m_pcPanel && m_bInPanelWindow)
        m_pcPanel->vSetDeferRedraw(true);
}

void CPanelHostView::vEndMultiUpdate()
{
    if (!m_pcPanel)
        return;
    if (m_bInPanelWindow)
        m_pcPanel->vSetDeferRedraw(false);
    std::vector<CXPRect> vecRects;
    m_pcPanel->vTakePendingRects(vecRects);
    vUpdateRects(vecRects);
}

CPanelHostView::CPaintLog CPanelHostView::cTakePaintLog()
{
    CPaintLog cLog = std::move(m_cPaintLog);
    m_cPaintLog = CPaintLog();
    return cLog;
}

bool CPanelHostView::bIsMeterLayer(const CXPRect& r) const
{
    return std::find(m_vecMeterLayers.begin(), m_vecMeterLayers.end(), r) != m_vecMeterLayers.end();
}

void CPanelHostView::paintEvent(QPaintEvent* e)
{
    const QRegion cRegion = e->region();

    // A meter refresh stays one only when nothing else asked for its area and the view's last
    // picture is still there to draw over.
    std::vector<CXPRect> vecMeters;
    QRegion cMeterRegion;
    if (!m_bWholeViewPending)
    {
        for (const CXPRect& r : m_vecPendingMeters)
        {
            const QRect q = qRect(r);
            const bool bAlsoFull = std::any_of(m_vecPendingFull.begin(), m_vecPendingFull.end(),
                                               [&](const CXPRect& f) { return qRect(f).intersects(q); });
            if (bAlsoFull || !cRegion.contains(q))
                continue;
            vecMeters.push_back(r);
            cMeterRegion += q;
        }
    }
    const QRegion cFullRegion = cRegion.subtracted(cMeterRegion);
    m_vecPendingFull.clear();
    m_vecPendingMeters.clear();
    m_bWholeViewPending = false;

    QPainter cPainter(this);
    for (const QRect& q : cFullRegion)
        cPainter.fillRect(q, palette().window());
    if (!m_pcPanel)
        return;

    CQtGraphicsContext cContext(&cPainter);
    for (const QRect& q : cFullRegion)
    {
        const CXPRect r = cXPRect(q);
        cContext.vSaveGState();
        cContext.vClipToRect(cGfxRect(r));
        m_pcPanel->vPaint(cContext, r);
        cContext.vRestoreGState();
        m_cPaintLog.vecFull.push_back(r);
    }
    for (const CXPRect& r : vecMeters)
    {
        cContext.vSaveGState();
        cContext.vClipToRect(cGfxRect(r));
        m_pcPanel->vPaintMeters(cContext, r);
        cContext.vRestoreGState();
        m_cPaintLog.vecMeters.push_back(r);
    }
}

void CPanelHostView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    vResizePanel();
    vUpdateMeterLayers();
    vRedrawAll();
}

void CPanelHostView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    vRedrawAll();
}

void CPanelHostView::vResizePanel()
{
    if (m_pcPanel)
        m_pcPanel->vResize(CXPRect{0, 0, width(), height()});
}

void CPanelHostView::vSendMouse(int32_t nType, const QPointF& cPos, int32_t nWheel)
{
    if (!m_pcPanel)
        return;
    const CXPPoint cPoint = cXPPoint(cPos);
    std::vector<CXPRect> vecDirty;
    m_pcPanel->vOnMouse(nType, cPoint, 0, vecDirty, nWheel);
    // A press on the panel's drag area moves the window.
    if ((nType == 1 || nType == 7) && m_pcPanel && m_pcPanel->bIsDragArea(cPoint))
    {
        if (QWindow* pcWindow = window()->windowHandle())
            pcWindow->startSystemMove();
    }
    vUpdateRects(vecDirty);
}

void CPanelHostView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
    {
        // Presses that continue a double click (the third of a triple click and on) are dropped.
        if (m_bHaveDoubleClick &&
            e->timestamp() - m_ullLastDoubleClick <=
                static_cast<quint64>(QApplication::doubleClickInterval()) &&
            (e->position() - m_cLastDoubleClickPos).manhattanLength() <=
                QApplication::styleHints()->mouseDoubleClickDistance())
        {
            m_ullLastDoubleClick = e->timestamp();
            return;
        }
        m_bHaveDoubleClick = false;
        vSendMouse(1, e->position(), 0);
    }
    else if (e->button() == Qt::RightButton)
        vSendMouse(3, e->position(), 0);
}

void CPanelHostView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
    {
        m_bHaveDoubleClick = true;
        m_ullLastDoubleClick = e->timestamp();
        m_cLastDoubleClickPos = e->position();
        vSendMouse(7, e->position(), 0);
    }
    else if (e->button() == Qt::RightButton)
        vSendMouse(3, e->position(), 0);
}

void CPanelHostView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        vSendMouse(2, e->position(), 0);
    else if (e->button() == Qt::RightButton)
        vSendMouse(4, e->position(), 0);
}

void CPanelHostView::mouseMoveEvent(QMouseEvent* e)
{
    vSendMouse(5, e->position(), 0);
}

void CPanelHostView::wheelEvent(QWheelEvent* e)
{
    int nDelta = 0;
    if (!e->pixelDelta().isNull())
        nDelta = e->pixelDelta().y();
    else
    {
        // High-resolution wheels send parts of a notch: add them up.
        m_nWheelRemainder += e->angleDelta().y();
        nDelta = m_nWheelRemainder / WHEEL_NOTCH;
        m_nWheelRemainder -= nDelta * WHEEL_NOTCH;
    }
    e->accept();
    // A delta of nothing moves nothing (a control would take its sign as a step down).
    if (nDelta != 0)
        vSendMouse(6, e->position(), nDelta);
}

void CPanelHostView::keyPressEvent(QKeyEvent* e)
{
    if (!m_bInPanelWindow || !m_pcPanel)
    {
        QWidget::keyPressEvent(e);
        return;
    }
    int32_t nKey = e->key();
    switch (e->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        nKey = 13;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        nKey = 9;
        break;
    case Qt::Key_Escape:
        nKey = 27;
        break;
    case Qt::Key_Shift:
        nKey = 16;
        break;
    case Qt::Key_Down:
        nKey = 40;
        break;
    case Qt::Key_Up:
        nKey = 38;
        break;
    default:
        break;
    }
    std::vector<CXPRect> vecDirty;
    m_pcPanel->vOnKey(nKey, 0, vecDirty);
    vUpdateRects(vecDirty);
}

void CPanelHostView::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (m_pcPanel)
        vUpdateRect(m_pcPanel->cOnMouseExit());
}

bool CPanelHostView::focusNextPrevChild(bool bNext)
{
    // In a panel window Tab belongs to the panel's own focus order.
    if (m_bInPanelWindow)
        return false;
    return QWidget::focusNextPrevChild(bNext);
}
