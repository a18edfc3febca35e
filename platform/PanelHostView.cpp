#include "platform/PanelHostView.h"

#include "graphics/DrawPrimitives.h"
#include "platform/HostedPanel.h"
#include "platform/PictureMemory.h"
#include "platform/QtGraphicsContext.h"

#include <QApplication>
#include <QColorDialog>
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

// Closes the shared colour panel where it is open.
void vCloseColourPanels()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible())
            d->hide();
}

// Wheel notches are 120 eighths of a degree.
constexpr int WHEEL_NOTCH = 120;

// Adds a painted rectangle to a list of the paint log; a full list drops its older half first.
void vLogPaint(std::vector<CXPRect>& vecLog, const CXPRect& r)
{
    if (vecLog.size() >= CPanelHostView::PAINT_LOG_LIMIT)
        vecLog.erase(vecLog.begin(), vecLog.begin() + static_cast<std::ptrdiff_t>(vecLog.size() / 2));
    vecLog.push_back(r);
}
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
    m_vecLayerImages.clear();
    m_vecLayerNeedsDisplay.clear();
    m_cLayerUnion = QRegion();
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
    m_vecLayerImages.clear();
    m_vecLayerNeedsDisplay.clear();
    m_cLayerUnion = QRegion();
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

bool CPanelHostView::bEnsureBacking()
{
    const qreal dRatio = devicePixelRatioF();
    const QSize cPixels = (QSizeF(size()) * dRatio).toSize();
    if (!m_cBacking.isNull() && m_cBacking.size() == cPixels && m_cBacking.devicePixelRatio() == dRatio)
        return true;
    m_cBacking = CPictureMemory::cMakeImage(cPixels, QImage::Format_ARGB32_Premultiplied);
    m_cBacking.setDevicePixelRatio(dRatio);
    m_cBacking.fill(palette().window().color());
    for (QImage& img : m_vecLayerImages)
        img = QImage();
    return false;
}

void CPanelHostView::vPaintLayer(size_t nIndex)
{
    const CXPRect& r = m_vecMeterLayers[nIndex];
    const QRect q = qRect(r);
    QImage& img = m_vecLayerImages[nIndex];
    if (q.isEmpty() || !m_pcPanel)
        return;
    const qreal dRatio = m_cBacking.devicePixelRatio();
    if (img.isNull())
    {
        img = QImage((QSizeF(q.size()) * dRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dRatio);
    }
    // An opaque layer covers the panel's picture: it starts as that picture, so whatever its
    // meters leave unpainted still shows the panel. Copied over every pixel of the layer, the
    // picture needs no clearing first.
    const QRectF rFrom(QPointF(q.topLeft()) * dRatio, QSizeF(q.size()) * dRatio);
    const bool bCopiesWhole =
        m_bLayersOpaque && QRectF(m_cBacking.rect()).contains(rFrom) && img.size() == rFrom.size().toSize();
    if (!bCopiesWhole)
        img.fill(Qt::transparent);
    QPainter cPainter(&img);
    if (m_bLayersOpaque)
    {
        if (bCopiesWhole)
            cPainter.setCompositionMode(QPainter::CompositionMode_Source);
        cPainter.drawImage(QPointF(0, 0), m_cBacking, rFrom);
        cPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    CQtGraphicsContext cContext(&cPainter);
    // The panel draws in view coordinates.
    cContext.vTranslate(-q.left(), -q.top());
    cContext.vClipToRect(cGfxRect(r));
    m_pcPanel->vPaintMeters(cContext, r);
    vLogPaint(m_cPaintLog.vecMeters, r);
}

void CPanelHostView::vUpdateRectsMeters(std::vector<CXPRect>& vecRects)
{
    vRemoveDuplicateRects(&vecRects);
    for (const CXPRect& r : vecRects)
    {
        if (r.bIsEmpty())
            continue;
        if (bIsMeterLayer(cXPRect(qRect(r))))
        {
            vUpdateRect(r);
            continue;
        }
        // A meter asking for its whole rectangle (one without a scale of its own, after a full
        // paint) is refreshed by its layer, which lies inside it; dropped, it would ask again at
        // every update and never be drawn.
        const QRect q = qRect(r);
        for (const CXPRect& cLayer : m_vecMeterLayers)
            if (q.contains(qRect(cLayer)))
                vUpdateRect(cLayer);
    }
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
    {
        m_pcPanel->vGetMeterLayerRects(m_vecMeterLayers);
        m_bLayersOpaque = m_pcPanel->bMeterLayersOpaque();
    }
    // The union of a page of meters (a hundred or more) taken in pairs: added one at a time, every
    // addition went over all the rectangles before it.
    std::vector<QRegion> vecUnion;
    vecUnion.reserve(m_vecMeterLayers.size());
    for (CXPRect& r : m_vecMeterLayers)
    {
        r = cXPRect(qRect(r));
        vecUnion.emplace_back(qRect(r));
    }
    while (vecUnion.size() > 1)
    {
        for (size_t i = 0; i + 1 < vecUnion.size(); i += 2)
            vecUnion[i / 2] = vecUnion[i] + vecUnion[i + 1];
        if (vecUnion.size() % 2)
            vecUnion[vecUnion.size() / 2] = vecUnion.back();
        vecUnion.resize((vecUnion.size() + 1) / 2);
    }
    m_cLayerUnion = vecUnion.empty() ? QRegion() : vecUnion.front();
    m_vecLayerImages.assign(m_vecMeterLayers.size(), QImage());
    m_vecLayerNeedsDisplay.assign(m_vecMeterLayers.size(), true);
    // The new layers show at the next paint of their areas.
    if (!m_cLayerUnion.isEmpty())
        update(m_cLayerUnion);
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

    // The panel's picture is repainted where a full redraw was asked for (all of it when the buffers
    // were remade or the whole view was asked for), and nowhere else: the region Qt hands over may
    // be larger than what was asked (it merges many small rectangles into few large ones, and adds
    // what a child editor uncovered), and there the kept picture is still right. A meter refresh
    // repaints its layer alone.
    QRegion cFullRegion;
    if (!bEnsureBacking() || m_bWholeViewPending)
        cFullRegion = QRegion(rect());
    else
        for (const CXPRect& r : m_vecPendingFull)
            cFullRegion += qRect(r).intersected(rect());
    for (const CXPRect& r : m_vecPendingMeters)
        for (size_t i = 0; i < m_vecMeterLayers.size(); ++i)
            if (m_vecMeterLayers[i] == r)
                m_vecLayerNeedsDisplay[i] = true;
    m_vecPendingFull.clear();
    m_vecPendingMeters.clear();
    m_bWholeViewPending = false;

    if (!cFullRegion.isEmpty())
    {
        QPainter cPainter(&m_cBacking);
        for (const QRect& q : cFullRegion)
            cPainter.fillRect(q, palette().window());
        if (m_pcPanel)
        {
            CQtGraphicsContext cContext(&cPainter);
            m_bPaintsUnderLayers = m_bLayersOpaque;
            for (const QRect& q : cFullRegion)
            {
                const CXPRect r = cXPRect(q);
                cContext.vSaveGState();
                cContext.vClipToRect(cGfxRect(r));
                m_pcPanel->vPaint(cContext, r);
                cContext.vRestoreGState();
                vLogPaint(m_cPaintLog.vecFull, r);
            }
            m_bPaintsUnderLayers = false;
        }
    }

    // Layers whose meters were asked for, that are new, or whose ground was just repainted.
    for (size_t i = 0; i < m_vecMeterLayers.size(); ++i)
    {
        const QRect q = qRect(m_vecMeterLayers[i]);
        if (m_vecLayerNeedsDisplay[i] || m_vecLayerImages[i].isNull() || cFullRegion.intersects(q))
        {
            vPaintLayer(i);
            m_vecLayerNeedsDisplay[i] = false;
        }
    }

    // The view shows the panel's picture with the layers over it.
    QPainter cPainter(this);
    vCompose(cPainter, cRegion);
}

void CPanelHostView::vCompose(QPainter& cPainter, const QRegion& cRegion) const
{
    // One rectangle of the region at a time, clipped to it alone: under a clip of many rectangles
    // Qt's raster engine draws an image span by span and hands tall ones to its thread pool, which
    // cost far more than the copy itself.
    // The panel's picture is copied only where no opaque layer covers it: a tick's region is
    // mostly its layers, and each would be written twice (unless that cuts it into many pieces,
    // below).
    const qreal dRatio = m_cBacking.devicePixelRatio();
    QRegion cGround = cRegion;
    if (m_pcPanel && m_bLayersOpaque)
    {
        if (std::none_of(m_vecLayerImages.begin(), m_vecLayerImages.end(),
                         [](const QImage& img) { return img.isNull(); }))
            cGround -= m_cLayerUnion;
        else
            for (size_t i = 0; i < m_vecMeterLayers.size(); ++i)
                if (!m_vecLayerImages[i].isNull())
                    cGround -= qRect(m_vecMeterLayers[i]);
        // A region the layers cut into many pieces (the whole view, round a page of meters) is
        // copied whole instead: a copy's own cost is that of thousands of pixels, so the hundreds
        // of pieces between the layers cost far more than writing the layers' pixels twice.
        constexpr qint64 PIXELS_PER_COPY = 4096;
        auto nCost = [](const QRegion& r)
        {
            qint64 n = PIXELS_PER_COPY * r.rectCount();
            for (const QRect& q : r)
                n += qint64{q.width()} * q.height();
            return n;
        };
        if (nCost(cRegion) < nCost(cGround))
            cGround = cRegion;
    }
    for (const QRect& q : cGround)
    {
        cPainter.setClipRect(q);
        cPainter.drawImage(QRectF(q), m_cBacking,
                           QRectF(QPointF(q.topLeft()) * dRatio, QSizeF(q.size()) * dRatio));
        if (!m_pcPanel || m_bLayersOpaque)
            continue;
        for (size_t i = 0; i < m_vecMeterLayers.size(); ++i)
        {
            const QRect l = qRect(m_vecMeterLayers[i]);
            if (!m_vecLayerImages[i].isNull() && l.intersects(q))
                cPainter.drawImage(QPointF(l.topLeft()), m_vecLayerImages[i]);
        }
    }
    // Opaque layers: each where the region meets it, in the layers' order (a later one over an
    // earlier where they overlap).
    if (m_pcPanel && m_bLayersOpaque)
        for (size_t i = 0; i < m_vecMeterLayers.size(); ++i)
        {
            const QRect l = qRect(m_vecMeterLayers[i]);
            if (m_vecLayerImages[i].isNull() || !cRegion.intersects(l))
                continue;
            // Each piece under a clip of that one rectangle: without a clip of its own the painter
            // falls back to the paint event's region of many rectangles (a tick's layers), and draws
            // the image span by span, three times the tick's cost on a page of meters.
            for (const QRect& q : cRegion.intersected(l))
            {
                cPainter.setClipRect(q);
                cPainter.drawImage(QPointF(l.topLeft()), m_vecLayerImages[i]);
            }
        }
    cPainter.setClipping(false);
}

QImage CPanelHostView::cComposedPicture() const
{
    QImage cImage(m_cBacking.size(), QImage::Format_ARGB32_Premultiplied);
    cImage.setDevicePixelRatio(m_cBacking.devicePixelRatio());
    cImage.fill(Qt::black);
    if (m_cBacking.isNull())
        return cImage;
    QPainter cPainter(&cImage);
    vCompose(cPainter, QRegion(rect()));
    return cImage;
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
    vWatchWindow();
    vRedrawAll();
}

void CPanelHostView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // A window closed under the mouse sends no leave event: the control under it would stay lit
    // and show so when the panel is shown again.
    if (m_pcPanel)
        (void)m_pcPanel->cOnMouseExit();
}

void CPanelHostView::vResizePanel()
{
    if (m_pcPanel)
        m_pcPanel->vResize(CXPRect{0, 0, width(), height()});
}

void CPanelHostView::vCancelLeftPress()
{
    m_bLeftHeld = false;
    m_bCancelPending = false;
    if (!m_pcPanel)
        return;
    std::vector<CXPRect> vecDirty;
    m_pcPanel->vCancelMouse(vecDirty);
    vUpdateRects(vecDirty);
}

void CPanelHostView::vWatchWindow()
{
    QWidget* pcWindow = window();
    if (pcWindow == m_pcWatchedWindow)
        return;
    if (m_pcWatchedWindow)
        m_pcWatchedWindow->removeEventFilter(this);
    m_pcWatchedWindow = pcWindow;
    if (pcWindow)
        pcWindow->installEventFilter(this);
}

bool CPanelHostView::eventFilter(QObject* pcWatched, QEvent* e)
{
    if (pcWatched == m_pcWatchedWindow && e->type() == QEvent::WindowBlocked && m_bLeftHeld)
    {
        // Not while the panel is inside its own event handler (the window was opened from there):
        // the handler finishes first, then the press is cancelled.
        if (m_nEventDepth > 0)
            m_bCancelPending = true;
        else
            vCancelLeftPress();
    }
    return QWidget::eventFilter(pcWatched, e);
}

void CPanelHostView::vSendMouse(int32_t nType, const QPointF& cPos, int32_t nWheel)
{
    if (!m_pcPanel)
        return;
    vWatchWindow();
    if (nType == 1 || nType == 7)
        m_bLeftHeld = true;
    else if (nType == 2)
        m_bLeftHeld = false;
    const CXPPoint cPoint = cXPPoint(cPos);
    std::vector<CXPRect> vecDirty;
    ++m_nEventDepth;
    m_pcPanel->vOnMouse(nType, cPoint, 0, vecDirty, nWheel);
    --m_nEventDepth;
    if (m_bCancelPending && m_nEventDepth == 0)
    {
        vUpdateRects(vecDirty);
        vCancelLeftPress();
        return;
    }
    // A press on the panel's drag area moves the window.
    if ((nType == 1 || nType == 7) && m_pcPanel && m_pcPanel->bIsDragArea(cPoint))
    {
        if (QWindow* pcWindow = window()->windowHandle())
            pcWindow->startSystemMove();
    }
    vUpdateRects(vecDirty);
}

bool CPanelHostView::bContinuesMultiClick(size_t nButton, const QMouseEvent* e) const
{
    const CClickState& s = m_acClicks[nButton];
    return s.bMultiClick &&
           e->timestamp() - s.ullLastTime <= static_cast<quint64>(QApplication::doubleClickInterval()) &&
           (e->position() - s.cLastPos).manhattanLength() <=
               QApplication::styleHints()->mouseDoubleClickDistance();
}

void CPanelHostView::mousePressEvent(QMouseEvent* e)
{
    const size_t n = e->button() == Qt::LeftButton ? 0 : e->button() == Qt::RightButton ? 1 : 2;
    if (n > 1)
        return;
    // A press closes the colour panel (a colour picked afterwards would go to whatever the press
    // selected), and a left press ends in-place editing in this window: the views of the main
    // window take no focus of their own, so the field would otherwise stay open over a panel that
    // has moved on. Both also without a panel.
    vCloseColourPanels();
    if (n == 0)
        if (QWidget* pcFocus = QApplication::focusWidget();
            pcFocus && pcFocus != this && window()->isAncestorOf(pcFocus))
            pcFocus->clearFocus();
    CClickState& s = m_acClicks[n];
    if (bContinuesMultiClick(n, e))
    {
        // A third click or more: its release is never passed on, and a left press is not either.
        s.ullLastTime = e->timestamp();
        s.bReleaseHidden = true;
        if (n == 1)
            vSendMouse(3, e->position(), 0);
        return;
    }
    s.bMultiClick = false;
    s.bReleaseHidden = false;
    // The last left press's release went elsewhere: that press ends before this one starts.
    if (n == 0 && m_bLeftHeld)
        vCancelLeftPress();
    vSendMouse(n == 0 ? 1 : 3, e->position(), 0);
}

void CPanelHostView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const size_t n = e->button() == Qt::LeftButton ? 0 : e->button() == Qt::RightButton ? 1 : 2;
    if (n > 1)
        return;
    // The second press of a double click; the release that ends it is not passed on, so a control
    // acting on release acts once for the whole double click.
    CClickState& s = m_acClicks[n];
    s.bMultiClick = true;
    s.bReleaseHidden = true;
    s.ullLastTime = e->timestamp();
    s.cLastPos = e->position();
    vSendMouse(n == 0 ? 7 : 3, e->position(), 0);
}

void CPanelHostView::mouseReleaseEvent(QMouseEvent* e)
{
    const size_t n = e->button() == Qt::LeftButton ? 0 : e->button() == Qt::RightButton ? 1 : 2;
    if (n > 1)
        return;
    if (m_acClicks[n].bReleaseHidden)
    {
        // The release came; the panel takes a double click as a press alone.
        if (n == 0)
            m_bLeftHeld = false;
        return;
    }
    vSendMouse(n == 0 ? 2 : 4, e->position(), 0);
}

void CPanelHostView::mouseMoveEvent(QMouseEvent* e)
{
    // A move without the button held after a press whose release never came (a window took it):
    // the press ends here, and the move is a plain move, dragging nothing.
    if (m_bLeftHeld && !(e->buttons() & Qt::LeftButton))
        vCancelLeftPress();
    vSendMouse(5, e->position(), 0);
}

void CPanelHostView::wheelEvent(QWheelEvent* e)
{
    // The panel takes whole notches (positive turned away from the user). High-resolution wheels and
    // touchpads send parts of a notch: they add up. (Touchpads' pixel deltas are not taken: panels
    // scale a notch to their own steps, and a pixel count read as notches would scroll dozens of
    // lines, or change a Q dozens of steps, for a small stroke.)
    m_nWheelRemainder += e->angleDelta().y();
    const int nDelta = m_nWheelRemainder / WHEEL_NOTCH;
    m_nWheelRemainder -= nDelta * WHEEL_NOTCH;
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
