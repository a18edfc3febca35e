#include "platform/QtGraphicsContext.h"

#include "graphics/ArcGeometry.h"
#include "platform/PathPictureCache.h"
#include "platform/QtImage.h"
#include "platform/QtTextEngine.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
QGradientStops cQtStops(const std::vector<CGradientStop>& vecStops)
{
    std::vector<CGradientStop> vecSorted = vecStops;
    std::stable_sort(vecSorted.begin(), vecSorted.end(),
                     [](const CGradientStop& a, const CGradientStop& b)
                     { return a.dLocation < b.dLocation; });
    QGradientStops cStops;
    for (const CGradientStop& s : vecSorted)
        cStops.append({std::clamp(s.dLocation, 0.0, 1.0), CQtGraphicsContext::qColour(s.cColour)});
    return cStops;
}

QPainter::CompositionMode eQtMode(ECompositeMode eMode)
{
    switch (eMode)
    {
    case ECompositeMode::SourceAtop:
        return QPainter::CompositionMode_SourceAtop;
    case ECompositeMode::Copy:
        return QPainter::CompositionMode_Source;
    case ECompositeMode::Clear:
        return QPainter::CompositionMode_Clear;
    case ECompositeMode::SourceOver:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}
// A label laid out once: panels draw the same labels on every paint, and shaping them again was the
// larger part of a repaint's text cost. The layout's line starts at its top, its baseline dAscent
// below. Painting runs on the main thread only; the table is per thread all the same, as a layout is
// not to be shared between threads.
struct SShapedText
{
    std::unique_ptr<QTextLayout> pcLayout;
    double dAscent = 0.0;
    // What the line may cover, from its top left: its ink and its advance.
    QRectF rCovers;
    // The font and the text, as a kept picture of them is keyed.
    std::vector<double> vecKey;
};

const SShapedText& cShapedText(const CFontSpec& cFont, const std::string& strText)
{
    thread_local std::unordered_map<std::string, SShapedText> t_mapShaped;
    std::string strKey = cFont.strFamily;
    strKey += '\0';
    strKey += std::to_string(CQtTextEngine::nPixelSize(cFont));
    strKey += '\0';
    strKey += strText;
    const auto it = t_mapShaped.find(strKey);
    if (it != t_mapShaped.end())
        return it->second;
    // Live values keep changing: the table starts again rather than growing without end.
    if (t_mapShaped.size() >= 4096)
        t_mapShaped.clear();
    SShapedText cShaped;
    cShaped.pcLayout = std::make_unique<QTextLayout>(
        QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())),
        CQtTextEngine::qFont(cFont));
    cShaped.pcLayout->setCacheEnabled(true);
    // One line from the given point, as QPainter::drawText(point, text) draws it.
    QTextOption cOption(Qt::AlignLeft | Qt::AlignAbsolute);
    cOption.setWrapMode(QTextOption::NoWrap);
    cShaped.pcLayout->setTextOption(cOption);
    cShaped.pcLayout->beginLayout();
    QTextLine cLine = cShaped.pcLayout->createLine();
    if (cLine.isValid())
    {
        cLine.setLineWidth(1e7);
        cLine.setPosition(QPointF(0, 0));
        cShaped.dAscent = cLine.ascent();
    }
    cShaped.pcLayout->endLayout();
    if (cLine.isValid())
    {
        const QFontMetricsF cMetrics(cShaped.pcLayout->font());
        cShaped.rCovers = cMetrics.boundingRect(cShaped.pcLayout->text())
                              .translated(0, cShaped.dAscent)
                              .united(cLine.naturalTextRect());
    }
    cShaped.vecKey.reserve(strKey.size());
    for (const char ch : strKey)
        cShaped.vecKey.push_back(static_cast<double>(static_cast<unsigned char>(ch)));
    return t_mapShaped.emplace(std::move(strKey), std::move(cShaped)).first->second;
}

// Texts that QPainter::drawText treats other than as one plain line.
bool bIsPlainLine(const std::string& strText)
{
    return strText.find_first_of("\n\r\t") == std::string::npos;
}
} // namespace

CQtGraphicsContext::CQtGraphicsContext(QPainter* pcPainter) : m_pcPainter(nullptr)
{
    vAttach(pcPainter);
}

CQtGraphicsContext::~CQtGraphicsContext() = default;

void CQtGraphicsContext::vAttach(QPainter* pcPainter)
{
    m_pcPainter = pcPainter;
    if (m_pcPainter)
    {
        m_pcPainter->setRenderHint(QPainter::Antialiasing, true);
        m_pcPainter->setRenderHint(QPainter::TextAntialiasing, true);
        m_pcPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
}

QColor CQtGraphicsContext::qColour(const CGfxColour& c)
{
    auto dClamp = [](double d) { return std::isnan(d) ? 0.0 : std::clamp(d, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(dClamp(c.dRed)), static_cast<float>(dClamp(c.dGreen)),
                            static_cast<float>(dClamp(c.dBlue)), static_cast<float>(dClamp(c.dAlpha)));
}

// ---------------------------------------------------------------- state

void CQtGraphicsContext::vSaveGState()
{
    if (!m_pcPainter)
        return;
    // The painter's own state is saved only when this level first changes it (vSavePainterState):
    // most levels (a label's colour, a control's lines) change only our part of the state, and a
    // painter's save copies all of its own.
    m_vecSaved.push_back(SSaved{m_cState, m_bPainterSaved});
    m_bPainterSaved = false;
}

void CQtGraphicsContext::vRestoreGState()
{
    if (!m_pcPainter || m_vecSaved.empty())
        return; // a restore without a save would pop the painter's own state
    if (m_bPainterSaved)
        m_pcPainter->restore();
    m_cState = m_vecSaved.back().cState;
    m_bPainterSaved = m_vecSaved.back().bPainterSaved;
    m_vecSaved.pop_back();
}

void CQtGraphicsContext::vSavePainterState()
{
    if (!m_vecSaved.empty() && !m_bPainterSaved)
    {
        m_pcPainter->save();
        m_bPainterSaved = true;
    }
}

void CQtGraphicsContext::vTranslate(double dx, double dy)
{
    if (!m_pcPainter)
        return;
    vSavePainterState();
    m_pcPainter->translate(dx, dy);
}

void CQtGraphicsContext::vRotate(double dRadians)
{
    if (!m_pcPainter)
        return;
    vSavePainterState();
    // Qt's degrees also turn clockwise on screen with y pointing down.
    m_pcPainter->rotate(dRadians * 180.0 / M_PI);
}

void CQtGraphicsContext::vScale(double sx, double sy)
{
    if (!m_pcPainter)
        return;
    vSavePainterState();
    m_pcPainter->scale(sx, sy);
}

void CQtGraphicsContext::vSetFillColour(const CGfxColour& c)
{
    m_cState.cFill = qColour(c);
}

void CQtGraphicsContext::vSetStrokeColour(const CGfxColour& c)
{
    m_cState.cStroke = qColour(c);
}

void CQtGraphicsContext::vSetLineWidth(double dWidth)
{
    m_cState.dLineWidth = std::isfinite(dWidth) ? std::max(0.0, dWidth) : 1.0;
}

void CQtGraphicsContext::vSetLineCap(ELineCap eCap)
{
    m_cState.eCap = eCap == ELineCap::Round    ? Qt::RoundCap
                    : eCap == ELineCap::Square ? Qt::SquareCap
                                               : Qt::FlatCap;
}

void CQtGraphicsContext::vSetLineJoin(ELineJoin eJoin)
{
    m_cState.eJoin = eJoin == ELineJoin::Round   ? Qt::RoundJoin
                     : eJoin == ELineJoin::Bevel ? Qt::BevelJoin
                                                 : Qt::MiterJoin;
}

void CQtGraphicsContext::vSetLineDash(const std::vector<double>& vecLengths, double dPhase)
{
    m_cState.vecDash = vecLengths;
    m_cState.dDashPhase = dPhase;
}

void CQtGraphicsContext::vSetAlpha(double dAlpha)
{
    if (!m_pcPainter)
        return;
    vSavePainterState();
    m_pcPainter->setOpacity(std::isnan(dAlpha) ? 0.0 : std::clamp(dAlpha, 0.0, 1.0));
}

void CQtGraphicsContext::vSetCompositeMode(ECompositeMode eMode)
{
    if (!m_pcPainter)
        return;
    vSavePainterState();
    m_pcPainter->setCompositionMode(eQtMode(eMode));
}

void CQtGraphicsContext::vSetShouldAntialias(bool bAntialias)
{
    if (!m_pcPainter)
        return;
    vSavePainterState();
    m_pcPainter->setRenderHint(QPainter::Antialiasing, bAntialias);
}

// ---------------------------------------------------------------- paths

QPointF CQtGraphicsContext::cToBase(double x, double y) const
{
    return m_pcPainter ? m_pcPainter->worldTransform().map(QPointF(x, y)) : QPointF(x, y);
}

QPointF CQtGraphicsContext::cFromBase(const QPointF& p) const
{
    if (!m_pcPainter)
        return p;
    bool bInvertible = false;
    const QTransform cInverse = m_pcPainter->worldTransform().inverted(&bInvertible);
    return bInvertible ? cInverse.map(p) : p;
}

void CQtGraphicsContext::vEnsureCurrentPoint(const QPointF& cBase)
{
    if (m_cPath.elementCount() == 0)
        m_cPath.moveTo(cBase);
    else
        m_cPath.lineTo(cBase);
}

void CQtGraphicsContext::vBeginPath()
{
    m_cPath = QPainterPath();
}

void CQtGraphicsContext::vMoveTo(double x, double y)
{
    m_cPath.moveTo(cToBase(x, y));
}

void CQtGraphicsContext::vAddLineTo(double x, double y)
{
    vEnsureCurrentPoint(cToBase(x, y));
}

void CQtGraphicsContext::vAddCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (m_cPath.elementCount() == 0)
        m_cPath.moveTo(cToBase(c1x, c1y));
    m_cPath.cubicTo(cToBase(c1x, c1y), cToBase(c2x, c2y), cToBase(x, y));
}

void CQtGraphicsContext::vAddQuadCurveTo(double cx, double cy, double x, double y)
{
    if (m_cPath.elementCount() == 0)
        m_cPath.moveTo(cToBase(cx, cy));
    m_cPath.quadTo(cToBase(cx, cy), cToBase(x, y));
}

void CQtGraphicsContext::vAddArc(double cx, double cy, double dRadius, double dStart, double dEnd,
                                 bool bClockwise)
{
    if (!std::isfinite(dRadius) || dRadius < 0.0)
        return;
    vEnsureCurrentPoint(cToBase(cx + dRadius * std::cos(dStart), cy + dRadius * std::sin(dStart)));
    vArcToBeziers(cx, cy, dRadius, dStart, dEnd, bClockwise,
                  [this](const CGfxPoint& c1, const CGfxPoint& c2, const CGfxPoint& p)
                  { m_cPath.cubicTo(cToBase(c1.x, c1.y), cToBase(c2.x, c2.y), cToBase(p.x, p.y)); });
}

void CQtGraphicsContext::vAddArcToPoint(double x1, double y1, double x2, double y2, double dRadius)
{
    if (m_cPath.elementCount() == 0)
    {
        m_cPath.moveTo(cToBase(x1, y1));
        return;
    }
    const QPointF cCurrent = cFromBase(m_cPath.currentPosition());
    CCornerArc cArc;
    if (!bGetCornerArc({cCurrent.x(), cCurrent.y()}, {x1, y1}, {x2, y2}, dRadius, cArc))
    {
        m_cPath.lineTo(cToBase(x1, y1));
        return;
    }
    m_cPath.lineTo(cToBase(cArc.cStart.x, cArc.cStart.y));
    vArcToBeziers(cArc.cCentre.x, cArc.cCentre.y, cArc.dRadius, cArc.dStartAngle, cArc.dEndAngle,
                  cArc.bClockwise,
                  [this](const CGfxPoint& c1, const CGfxPoint& c2, const CGfxPoint& p)
                  { m_cPath.cubicTo(cToBase(c1.x, c1.y), cToBase(c2.x, c2.y), cToBase(p.x, p.y)); });
}

void CQtGraphicsContext::vAddRect(const CGfxRect& r)
{
    m_cPath.moveTo(cToBase(r.x, r.y));
    m_cPath.lineTo(cToBase(r.x + r.width, r.y));
    m_cPath.lineTo(cToBase(r.x + r.width, r.y + r.height));
    m_cPath.lineTo(cToBase(r.x, r.y + r.height));
    m_cPath.closeSubpath();
}

void CQtGraphicsContext::vAddEllipseInRect(const CGfxRect& r)
{
    const double rx = r.width / 2.0, ry = r.height / 2.0, cx = r.x + rx, cy = r.y + ry;
    m_cPath.moveTo(cToBase(cx + rx, cy));
    vArcToBeziers(0.0, 0.0, 1.0, 0.0, 2.0 * M_PI, true,
                  [&](const CGfxPoint& c1, const CGfxPoint& c2, const CGfxPoint& p)
                  {
                      m_cPath.cubicTo(cToBase(cx + rx * c1.x, cy + ry * c1.y),
                                      cToBase(cx + rx * c2.x, cy + ry * c2.y),
                                      cToBase(cx + rx * p.x, cy + ry * p.y));
                  });
    m_cPath.closeSubpath();
}

void CQtGraphicsContext::vClosePath()
{
    m_cPath.closeSubpath();
}

// ---------------------------------------------------------------- painting

bool CQtGraphicsContext::bUserPath(QPainterPath& cPath, EFillRule eRule) const
{
    if (!m_pcPainter)
        return false;
    bool bInvertible = false;
    const QTransform cInverse = m_pcPainter->worldTransform().inverted(&bInvertible);
    if (!bInvertible)
        return false;
    cPath = cInverse.map(m_cPath);
    cPath.setFillRule(eRule == EFillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return true;
}

QPen CQtGraphicsContext::cStrokePen() const
{
    QPen cPen(QBrush(m_cState.cStroke), m_cState.dLineWidth, Qt::SolidLine, m_cState.eCap, m_cState.eJoin);
    if (!m_cState.vecDash.empty())
    {
        // Qt counts dashes in line widths and wants pairs; an odd list repeats once.
        const double dUnit = m_cState.dLineWidth > 0.0 ? m_cState.dLineWidth : 1.0;
        QVector<qreal> vecPattern;
        const size_t nCount =
            m_cState.vecDash.size() % 2 ? 2 * m_cState.vecDash.size() : m_cState.vecDash.size();
        for (size_t i = 0; i < nCount; ++i)
            vecPattern.append(std::max(1e-3, m_cState.vecDash[i % m_cState.vecDash.size()] / dUnit));
        cPen.setDashPattern(vecPattern);
        cPen.setDashOffset(m_cState.dDashPhase / dUnit);
    }
    return cPen;
}

namespace
{
// The rectangle of a path that is one axis-aligned rectangle (as vAddRect builds it), or none.
std::optional<QRectF> oOnlyRect(const QPainterPath& cPath)
{
    if (cPath.elementCount() != 5)
        return std::nullopt;
    const QRectF r = cPath.boundingRect();
    const QPainterPath::Element e0 = cPath.elementAt(0);
    if (!e0.isMoveTo())
        return std::nullopt;
    for (int i = 1; i < 5; ++i)
        if (!cPath.elementAt(i).isLineTo())
            return std::nullopt;
    auto bAtCorner = [&r](const QPainterPath::Element& e)
    { return (e.x == r.left() || e.x == r.right()) && (e.y == r.top() || e.y == r.bottom()); };
    for (int i = 0; i < 5; ++i)
    {
        const QPainterPath::Element e = cPath.elementAt(i);
        const QPainterPath::Element n = cPath.elementAt((i + 1) % 5);
        // Every side runs along one axis and every point is a corner of the bounds.
        if (!bAtCorner(e) || (e.x != n.x && e.y != n.y))
            return std::nullopt;
    }
    return r;
}
} // namespace

void CQtGraphicsContext::vFillPath(EFillRule eRule)
{
    if (m_pcPainter)
    {
        // A rectangle on whole pixels (most backgrounds, frames and bars) is filled at once.
        const std::optional<QRectF> oRect = oOnlyRect(m_cPath);
        if (oRect && bFillAlignedRect(*oRect, QBrush(m_cState.cFill)))
        {
            m_cPath = QPainterPath();
            return;
        }
    }
    if (bPaintFromPicture(nullptr, eRule, [eRule](CQtGraphicsContext& c) { c.vFillPath(eRule); }))
    {
        m_cPath = QPainterPath();
        return;
    }
    QPainterPath cPath;
    if (bUserPath(cPath, eRule))
    {
        if (bPaintsOnThisThread(m_cState.cFill))
            m_pcPainter->fillPath(cPath, QBrush(m_cState.cFill));
        else
            vPaintInBands(m_cPath.controlPointRect(),
                          [&](qreal, qreal) { m_pcPainter->fillPath(cPath, QBrush(m_cState.cFill)); });
    }
    m_cPath = QPainterPath();
}

bool CQtGraphicsContext::bPaintsOnThisThread(const QColor& c) const
{
    if (!m_pcPainter || !c.rgba64().isOpaque() || m_pcPainter->opacity() != 1.0 ||
        m_pcPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPaintEngine* pcEngine = m_pcPainter->paintEngine();
    const QPaintDevice* pcDevice = pcEngine ? pcEngine->paintDevice() : nullptr;
    if (!pcEngine || pcEngine->type() != QPaintEngine::Raster || !pcDevice ||
        pcDevice->devType() != QInternal::Image)
        return false;
    const QImage::Format eFormat = static_cast<const QImage*>(pcDevice)->format();
    return eFormat == QImage::Format_ARGB32_Premultiplied || eFormat == QImage::Format_RGB32;
}

void CQtGraphicsContext::vPaintInBands(const QRectF& rBase, const std::function<void(qreal, qreal)>& fnPaint)
{
    constexpr int BAND_ROWS = 64;
    // Base coordinates to device rows: whole pixel ratios and offsets only, so that the bands'
    // edges fall on whole rows; under a path clip each band would make a new mask of the device.
    bool bInvertible = false;
    const QTransform cWorld = m_pcPainter->worldTransform();
    const QTransform cToDevice = cWorld.inverted(&bInvertible) * m_pcPainter->deviceTransform();
    const qreal dRatio = cToDevice.m22(), dOffset = cToDevice.dy();
    const QRectF rDevice = cToDevice.mapRect(rBase);
    if (!bInvertible || m_cState.bPathClip || cToDevice.type() > QTransform::TxScale || dRatio < 1.0 ||
        std::abs(dRatio - std::round(dRatio)) > 1e-9 || std::abs(dOffset - std::round(dOffset)) > 1e-9 ||
        !(rDevice.height() > 1.5 * BAND_ROWS) || rDevice.height() > 1e6)
    {
        fnPaint(-std::numeric_limits<qreal>::infinity(), std::numeric_limits<qreal>::infinity());
        return;
    }
    // The first and the last band are open at their outer ends: every row is in one band, whatever
    // the strokes' width adds to the bounds.
    const qreal dWide = 1e7;
    const int nTop = static_cast<int>(std::floor(rDevice.top()));
    const int nBottom = static_cast<int>(std::ceil(rDevice.bottom()));
    for (int nRow = nTop + BAND_ROWS; nRow - BAND_ROWS < nBottom; nRow += BAND_ROWS)
    {
        const bool bFirst = nRow == nTop + BAND_ROWS, bLast = nRow >= nBottom;
        const qreal dFrom = bFirst ? -dWide : (nRow - BAND_ROWS - dOffset) / dRatio;
        const qreal dTo = bLast ? dWide : (nRow - dOffset) / dRatio;
        m_pcPainter->save();
        m_pcPainter->setWorldTransform(QTransform());
        m_pcPainter->setClipRect(QRectF(-dWide, dFrom, 2 * dWide, dTo - dFrom), Qt::IntersectClip);
        m_pcPainter->setWorldTransform(cWorld);
        fnPaint(dFrom, dTo);
        m_pcPainter->restore();
    }
}

bool CQtGraphicsContext::bFillAlignedRect(const QRectF& rBase, const QBrush& c)
{
    if (!m_pcPainter || rBase.isEmpty())
        return false;
    // Base coordinates to device pixels: what the painter adds below its world transform (the
    // device's pixel ratio), which must keep rectangles rectangles.
    bool bInvertible = false;
    const QTransform cWorld = m_pcPainter->worldTransform();
    const QTransform cToDevice = cWorld.inverted(&bInvertible) * m_pcPainter->deviceTransform();
    if (!bInvertible || cToDevice.type() > QTransform::TxScale)
        return false;
    const QRectF rDevice = cToDevice.mapRect(rBase);
    auto bWhole = [](qreal d) { return std::abs(d - std::round(d)) < 1e-6; };
    if (!bWhole(rDevice.left()) || !bWhole(rDevice.top()) || !bWhole(rDevice.right()) ||
        !bWhole(rDevice.bottom()))
        return false;
    if (c.style() == Qt::SolidPattern && bFillOverOneColour(rDevice.toRect(), c.color()))
        return true;
    const bool bAntialias = m_pcPainter->testRenderHint(QPainter::Antialiasing);
    m_pcPainter->setWorldTransform(QTransform());
    m_pcPainter->setRenderHint(QPainter::Antialiasing, false);
    // A tall rectangle in bands of whole rows, as vPaintInBands cuts them: the raster engine hands
    // a fill of 96 rows or more to its thread pool and waits for it.
    constexpr int BAND_ROWS = 64;
    const int nRows = static_cast<int>(std::lround(rDevice.height()));
    const qreal dRowsPerUnit = std::abs(cToDevice.m22());
    if (nRows > BAND_ROWS + BAND_ROWS / 2 && dRowsPerUnit > 0.0)
        for (int nRow = 0; nRow < nRows; nRow += BAND_ROWS)
        {
            const qreal dTop = rBase.top() + nRow / dRowsPerUnit;
            const qreal dBottom =
                nRow + BAND_ROWS >= nRows ? rBase.bottom() : rBase.top() + (nRow + BAND_ROWS) / dRowsPerUnit;
            m_pcPainter->fillRect(QRectF(rBase.left(), dTop, rBase.width(), dBottom - dTop), c);
        }
    else
        m_pcPainter->fillRect(rBase, c);
    m_pcPainter->setRenderHint(QPainter::Antialiasing, bAntialias);
    m_pcPainter->setWorldTransform(cWorld);
    return true;
}

namespace
{
// What the raster engine's source-over blend of cColour leaves on a ground of the opaque pixel
// ulGround, when it leaves the same on every pixel of a row (its vector and its scalar code
// agree); kept per pair, as a panel fills the same few colours over the same few grounds.
std::optional<QRgb> oBlendOverGround(QRgb ulGround, const QColor& cColour)
{
    struct SKey
    {
        QRgb ulGround;
        quint64 ullColour;
        bool operator==(const SKey&) const = default;
    };
    struct SHash
    {
        size_t operator()(const SKey& k) const { return std::hash<quint64>()(k.ullColour * 31 + k.ulGround); }
    };
    thread_local std::unordered_map<SKey, std::optional<QRgb>, SHash> t_mapBlends;
    const SKey cKey{ulGround, static_cast<quint64>(cColour.rgba64())};
    if (const auto it = t_mapBlends.find(cKey); it != t_mapBlends.end())
        return it->second;
    if (t_mapBlends.size() >= 256)
        t_mapBlends.clear();
    // Wide enough for the blend's unaligned head, its vector body and its tail.
    QImage cProbe(71, 2, QImage::Format_ARGB32_Premultiplied);
    cProbe.fill(ulGround);
    {
        QPainter p(&cProbe);
        p.fillRect(cProbe.rect(), cColour);
    }
    std::optional<QRgb> oResult;
    const QRgb* pulFirst = reinterpret_cast<const QRgb*>(cProbe.constScanLine(0));
    bool bSame = qAlpha(pulFirst[0]) == 255;
    for (int y = 0; y < cProbe.height() && bSame; ++y)
    {
        const QRgb* pul = reinterpret_cast<const QRgb*>(cProbe.constScanLine(y));
        bSame = std::all_of(pul, pul + cProbe.width(), [&](QRgb ul) { return ul == pulFirst[0]; });
    }
    if (bSame)
        oResult = pulFirst[0];
    t_mapBlends.emplace(cKey, oResult);
    return oResult;
}
} // namespace

bool CQtGraphicsContext::bFillOverOneColour(const QRect& rDevice, const QColor& c)
{
    // Below this a fill costs less than looking at its ground.
    constexpr int64_t MIN_PIXELS = 2048;
    if (c.alpha() == 255 || c.alpha() == 0 || m_cState.bPathClip ||
        int64_t{rDevice.width()} * rDevice.height() < MIN_PIXELS || m_pcPainter->opacity() != 1.0 ||
        m_pcPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice* pcDevice = m_pcPainter->device();
    if (!pcDevice || pcDevice->devType() != QInternal::Image ||
        static_cast<const QImage*>(pcDevice)->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QImage& cDevice = *static_cast<const QImage*>(pcDevice);
    QRect r = rDevice.intersected(cDevice.rect());
    if (m_pcPainter->hasClipping())
    {
        // Rectangles only (a clip path was ruled out above), on whole device pixels.
        const QRectF rClip = m_pcPainter->combinedTransform().mapRect(m_pcPainter->clipBoundingRect());
        auto bWhole = [](qreal d) { return std::abs(d - std::round(d)) < 1e-6; };
        if (!bWhole(rClip.left()) || !bWhole(rClip.top()) || !bWhole(rClip.right()) ||
            !bWhole(rClip.bottom()) || m_pcPainter->clipRegion().rectCount() > 1)
            return false;
        r = r.intersected(rClip.toRect());
    }
    if (r.isEmpty())
        return true;
    // The ground: one opaque colour over the whole rectangle.
    const QRgb ulGround = reinterpret_cast<const QRgb*>(cDevice.constScanLine(r.top()))[r.left()];
    if (qAlpha(ulGround) != 255)
        return false;
    thread_local std::vector<QRgb> t_vecRow;
    t_vecRow.assign(static_cast<size_t>(r.width()), ulGround);
    const size_t nRowBytes = t_vecRow.size() * sizeof(QRgb);
    const uchar* puc =
        cDevice.constBits() + qsizetype(r.top()) * cDevice.bytesPerLine() + qsizetype(r.left()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y, puc += cDevice.bytesPerLine())
        if (std::memcmp(puc, t_vecRow.data(), nRowBytes) != 0)
            return false;
    const std::optional<QRgb> oBlend = oBlendOverGround(ulGround, c);
    if (!oBlend)
        return false;
    // An opaque colour is written, not blended, and never handed to the raster engine's threads.
    const QTransform cWorld = m_pcPainter->worldTransform();
    const bool bAntialias = m_pcPainter->testRenderHint(QPainter::Antialiasing);
    m_pcPainter->setWorldTransform(QTransform());
    m_pcPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pcPainter->fillRect(QRectF(m_pcPainter->deviceTransform().inverted().mapRect(QRectF(r))),
                          QColor::fromRgb(*oBlend));
    m_pcPainter->setRenderHint(QPainter::Antialiasing, bAntialias);
    m_pcPainter->setWorldTransform(cWorld);
    return true;
}

namespace
{
// A subpath of a path: its elements [nFirst, nEnd) and their rows (control points included).
struct SSubpathRows
{
    int nFirst = 0, nEnd = 0;
    qreal dTop = 0, dBottom = 0;
};

std::vector<SSubpathRows> vecSubpathRows(const QPainterPath& cPath)
{
    std::vector<SSubpathRows> vec;
    for (int i = 0; i < cPath.elementCount(); ++i)
    {
        const QPainterPath::Element e = cPath.elementAt(i);
        if (e.isMoveTo() || vec.empty())
            vec.push_back(SSubpathRows{i, i, e.y, e.y});
        SSubpathRows& c = vec.back();
        c.nEnd = i + 1;
        c.dTop = std::min(c.dTop, e.y);
        c.dBottom = std::max(c.dBottom, e.y);
    }
    return vec;
}

// The subpaths of cPath in vecParts, element by element (the same points, in the same order).
QPainterPath cSubpaths(const QPainterPath& cPath, const std::vector<const SSubpathRows*>& vecParts)
{
    QPainterPath c;
    for (const SSubpathRows* pc : vecParts)
        for (int i = pc->nFirst; i < pc->nEnd; ++i)
        {
            const QPainterPath::Element e = cPath.elementAt(i);
            if (e.isMoveTo())
                c.moveTo(e);
            else if (e.isLineTo())
                c.lineTo(e);
            else if (e.isCurveTo() && i + 2 < pc->nEnd)
            {
                c.cubicTo(e, cPath.elementAt(i + 1), cPath.elementAt(i + 2));
                i += 2;
            }
        }
    return c;
}
} // namespace

bool CQtGraphicsContext::bAxisStrokeTransforms(const QPen& cPen, QTransform& cWorld, QTransform& cFull,
                                               QTransform& cToDevice) const
{
    if (!m_pcPainter || m_cState.bPathClip || cPen.style() != Qt::SolidLine ||
        cPen.brush().style() != Qt::SolidPattern || cPen.isCosmetic() || !(cPen.widthF() > 0.0))
        return false;
    // Base coordinates (the path's) to device pixels, and user space to device pixels: both must
    // keep lines along the axes.
    bool bInvertible = false;
    cWorld = m_pcPainter->worldTransform();
    cFull = m_pcPainter->deviceTransform();
    cToDevice = cWorld.inverted(&bInvertible) * cFull;
    return bInvertible && cWorld.type() <= QTransform::TxScale && cToDevice.type() <= QTransform::TxScale;
}

bool CQtGraphicsContext::bStrokeLongAxisLine(const QPen& cPen)
{
    QTransform cWorld, cFull, cToDevice;
    if (m_cPath.elementCount() != 2 || !m_cPath.elementAt(0).isMoveTo() || !m_cPath.elementAt(1).isLineTo() ||
        !bAxisStrokeTransforms(cPen, cWorld, cFull, cToDevice))
        return false;
    const QPointF cBaseA(m_cPath.elementAt(0)), cBaseB(m_cPath.elementAt(1));
    const QPointF a = cToDevice.map(cBaseA), b = cToDevice.map(cBaseB);
    const bool bVertical = a.x() == b.x() && a.y() != b.y();
    if (!bVertical && !(a.y() == b.y() && a.x() != b.x()))
        return false;
    // Across the line: the breadth it covers must begin and end on whole pixels.
    auto bWhole = [](qreal d) { return std::abs(d - std::round(d)) < 1e-6; };
    const qreal dBreadth = cPen.widthF() * std::abs(bVertical ? cFull.m11() : cFull.m22());
    const qreal dCentre = bVertical ? a.x() : a.y();
    const qreal dLow = dCentre - dBreadth / 2, dHigh = dCentre + dBreadth / 2;
    if (!(dBreadth >= 1.0) || dBreadth > 64.0 || !bWhole(dLow) || !bWhole(dHigh) || std::abs(dCentre) > 1e6)
        return false;
    // Along it: the rows (columns) of the ends, as far as a cap may reach past them and a pixel more,
    // are the stroke's own; the rest is the rectangle.
    const qreal dFrom = std::min(bVertical ? a.y() : a.x(), bVertical ? b.y() : b.x());
    const qreal dTo = std::max(bVertical ? a.y() : a.x(), bVertical ? b.y() : b.x());
    if (std::abs(dFrom) > 1e6 || std::abs(dTo) > 1e6)
        return false;
    const qreal dReach = dBreadth + 2.0;
    const qreal dMidFrom = std::ceil(dFrom + dReach), dMidTo = std::floor(dTo - dReach);
    constexpr qreal MIN_MIDDLE = 16.0;
    if (dMidTo - dMidFrom < MIN_MIDDLE)
        return false;
    const QTransform cFromDevice = cToDevice.inverted();
    auto cDeviceRect = [bVertical](qreal dAlongFrom, qreal dAlongTo, qreal dAcrossFrom, qreal dAcrossTo)
    {
        return bVertical ? QRectF(QPointF(dAcrossFrom, dAlongFrom), QPointF(dAcrossTo, dAlongTo))
                         : QRectF(QPointF(dAlongFrom, dAcrossFrom), QPointF(dAlongTo, dAcrossTo));
    };
    auto cDevicePoint = [bVertical, dCentre](qreal dAlong)
    { return bVertical ? QPointF(dCentre, dAlong) : QPointF(dAlong, dCentre); };

    // The middle, every pixel of which the stroke covers whole.
    if (!bFillAlignedRect(cFromDevice.mapRect(cDeviceRect(dMidFrom, dMidTo, dLow, dHigh)), cPen.brush()))
        return false;
    // Each end: a line from the end itself to past the middle's edge, clipped to the end's side of
    // that edge, so that its cut end's cap falls outside the clip.
    const QTransform cToUser = cWorld.inverted();
    const bool bAFirst = (bVertical ? a.y() : a.x()) < (bVertical ? b.y() : b.x());
    constexpr qreal WIDE = 1e7;
    for (const bool bFirstEnd : {true, false})
    {
        const QPointF cEnd = bFirstEnd == bAFirst ? cBaseA : cBaseB;
        const qreal dCut = bFirstEnd ? dMidFrom : dMidTo;
        const qreal dPast = bFirstEnd ? dMidFrom + dReach : dMidTo - dReach;
        const QRectF rKeep =
            bFirstEnd ? cDeviceRect(-WIDE, dCut, -WIDE, WIDE) : cDeviceRect(dCut, WIDE, -WIDE, WIDE);
        QPainterPath cPiece;
        cPiece.moveTo(cEnd);
        cPiece.lineTo(cFromDevice.map(cDevicePoint(dPast)));
        m_pcPainter->save();
        m_pcPainter->setWorldTransform(QTransform());
        m_pcPainter->setClipRect(cFromDevice.mapRect(rKeep), Qt::IntersectClip);
        m_pcPainter->setWorldTransform(cWorld);
        m_pcPainter->strokePath(cToUser.map(cPiece), cPen);
        m_pcPainter->restore();
    }
    return true;
}

bool CQtGraphicsContext::bStrokeAlignedRect(const QPen& cPen)
{
    // Mitred corners are square (a right angle's mitre stays within the pen's limit, Qt's default of
    // two widths); round or bevelled ones are not.
    // The path first: most strokes are no rectangle, and they leave before the transforms are inverted.
    const std::optional<QRectF> oRect = oOnlyRect(m_cPath);
    QTransform cWorld, cFull, cToDevice;
    if (!oRect || cPen.joinStyle() != Qt::MiterJoin || !(cPen.miterLimit() >= 1.5) ||
        !bAxisStrokeTransforms(cPen, cWorld, cFull, cToDevice))
        return false;
    // The path's rectangle and the pen's breadth across each pair of edges, in device pixels.
    const QRectF r = cToDevice.mapRect(*oRect);
    const qreal dAcrossX = cPen.widthF() * std::abs(cFull.m11()) / 2;
    const qreal dAcrossY = cPen.widthF() * std::abs(cFull.m22()) / 2;
    const qreal dOutL = r.left() - dAcrossX, dInL = r.left() + dAcrossX;
    const qreal dInR = r.right() - dAcrossX, dOutR = r.right() + dAcrossX;
    const qreal dOutT = r.top() - dAcrossY, dInT = r.top() + dAcrossY;
    const qreal dInB = r.bottom() - dAcrossY, dOutB = r.bottom() + dAcrossY;
    auto bWhole = [](qreal d) { return std::abs(d) < 1e6 && std::abs(d - std::round(d)) < 1e-6; };
    for (const qreal d : {dOutL, dInL, dInR, dOutR, dOutT, dInT, dInB, dOutB})
        if (!bWhole(d))
            return false;
    // A hole is left inside: a stroke wider than the rectangle covers it all, which its own fill does.
    if (!(dInR - dInL >= 1.0) || !(dInB - dInT >= 1.0) || !(dAcrossX >= 0.5) || !(dAcrossY >= 0.5))
        return false;
    const QTransform cFromDevice = cToDevice.inverted();
    // The sides between the corners, every pixel of which the stroke covers whole.
    const QRectF arSides[] = {
        QRectF(QPointF(dInL, dOutT), QPointF(dInR, dInT)), QRectF(QPointF(dInL, dInB), QPointF(dInR, dOutB)),
        QRectF(QPointF(dOutL, dInT), QPointF(dInL, dInB)), QRectF(QPointF(dInR, dInT), QPointF(dOutR, dInB))};
    for (const QRectF& rSide : arSides)
        bFillAlignedRect(cFromDevice.mapRect(rSide), cPen.brush());
    // Each corner: the two sides that meet there, a little of each, stroked in the path's own
    // direction and clipped to the corner's square. (A pen one device pixel wide is drawn by Qt's
    // thin-line stroker, which leaves a corner pixel part-covered.)
    const QTransform cToUser = cWorld.inverted();
    const qreal dReachX = 2 * dAcrossX + 2.0, dReachY = 2 * dAcrossY + 2.0;
    struct SCorner
    {
        QPointF cFrom, cAt, cTo;
        QRectF rSquare;
    };
    const SCorner acCorners[] = {
        {{r.left(), r.top() + dReachY},
         r.topLeft(),
         {r.left() + dReachX, r.top()},
         {QPointF(dOutL, dOutT), QPointF(dInL, dInT)}},
        {{r.right() - dReachX, r.top()},
         r.topRight(),
         {r.right(), r.top() + dReachY},
         {QPointF(dInR, dOutT), QPointF(dOutR, dInT)}},
        {{r.right(), r.bottom() - dReachY},
         r.bottomRight(),
         {r.right() - dReachX, r.bottom()},
         {QPointF(dInR, dInB), QPointF(dOutR, dOutB)}},
        {{r.left() + dReachX, r.bottom()},
         r.bottomLeft(),
         {r.left(), r.bottom() - dReachY},
         {QPointF(dOutL, dInB), QPointF(dInL, dOutB)}},
    };
    for (const SCorner& c : acCorners)
    {
        QPainterPath cPiece;
        cPiece.moveTo(cFromDevice.map(c.cFrom));
        cPiece.lineTo(cFromDevice.map(c.cAt));
        cPiece.lineTo(cFromDevice.map(c.cTo));
        m_pcPainter->save();
        m_pcPainter->setWorldTransform(QTransform());
        m_pcPainter->setClipRect(cFromDevice.mapRect(c.rSquare), Qt::IntersectClip);
        m_pcPainter->setWorldTransform(cWorld);
        m_pcPainter->strokePath(cToUser.map(cPiece), cPen);
        m_pcPainter->restore();
    }
    return true;
}

void CQtGraphicsContext::vStrokePath()
{
    QPainterPath cPath;
    if (bUserPath(cPath, EFillRule::NonZero))
    {
        const QPen cPen = cStrokePen();
        if (bPaintFromPicture(&cPen, EFillRule::NonZero, [](CQtGraphicsContext& c) { c.vStrokePath(); }) ||
            bStrokeLongAxisLine(cPen) || bStrokeAlignedRect(cPen))
        {
            m_cPath = QPainterPath();
            return;
        }
        if (bPaintsOnThisThread(cPen.color()) && cPen.brush().style() == Qt::SolidPattern)
        {
            m_pcPainter->strokePath(cPath, cPen);
            m_cPath = QPainterPath();
            return;
        }
        // A band of a tall path (a scale's ticks, a fader's track) strokes only the subpaths whose
        // stroke may reach its rows: a subpath's outline is its own, so the band's rows get the
        // same edges, and the stroker and the rasteriser do not go over the whole path each band.
        // Not with dashes, which run on from one subpath to the next.
        const QTransform cWorld = m_pcPainter->worldTransform();
        const qreal dScale = std::sqrt(cWorld.m11() * cWorld.m11() + cWorld.m12() * cWorld.m12() +
                                       cWorld.m21() * cWorld.m21() + cWorld.m22() * cWorld.m22());
        const qreal dWidth = cPen.isCosmetic() ? std::max<qreal>(cPen.widthF(), 1.0) : cPen.widthF() * dScale;
        const qreal dReach = dWidth * std::max<qreal>(cPen.miterLimit(), 1.5) + 2.0;
        std::vector<SSubpathRows> vecRows;
        vPaintInBands(m_cPath.controlPointRect(),
                      [&](qreal dFrom, qreal dTo)
                      {
                          if (!std::isfinite(dFrom) && !std::isfinite(dTo))
                          {
                              m_pcPainter->strokePath(cPath, cPen);
                              return;
                          }
                          if (vecRows.empty())
                              vecRows = vecSubpathRows(m_cPath);
                          std::vector<const SSubpathRows*> vecParts;
                          for (const SSubpathRows& c : vecRows)
                              if (c.dBottom + dReach >= dFrom && c.dTop - dReach <= dTo)
                                  vecParts.push_back(&c);
                          if (vecParts.size() == vecRows.size() || !cPen.dashPattern().isEmpty() ||
                              !std::isfinite(dReach))
                              m_pcPainter->strokePath(cPath, cPen);
                          else if (!vecParts.empty())
                          {
                              QPainterPath cBand = cWorld.inverted().map(cSubpaths(m_cPath, vecParts));
                              cBand.setFillRule(Qt::WindingFill);
                              m_pcPainter->strokePath(cBand, cPen);
                          }
                      });
    }
    m_cPath = QPainterPath();
}

void CQtGraphicsContext::vClip(EFillRule eRule)
{
    QPainterPath cPath;
    if (bUserPath(cPath, eRule))
    {
        vSavePainterState();
        const Qt::ClipOperation eOp = m_pcPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
        // A rectangle under a transform that keeps it one is kept as a rectangle: a clip path
        // makes the painter keep (and copy on every save) a mask of the whole device.
        const std::optional<QRectF> oRect = oOnlyRect(cPath);
        if (oRect && m_pcPainter->worldTransform().type() <= QTransform::TxScale)
            m_pcPainter->setClipRect(*oRect, eOp);
        else
        {
            m_pcPainter->setClipPath(cPath, eOp);
            m_cState.bPathClip = true;
        }
    }
    m_cPath = QPainterPath();
}

void CQtGraphicsContext::vFillRects(const std::vector<CGfxRect>& vecRects)
{
    m_cPath = QPainterPath();
    if (!m_pcPainter)
        return;
    const QBrush cBrush(m_cState.cFill);
    const QTransform& cWorld = m_pcPainter->worldTransform();
    const bool bKeepsRects = cWorld.type() <= QTransform::TxScale;
    for (const CGfxRect& r : vecRects)
    {
        const QRectF rUser = QRectF(r.x, r.y, r.width, r.height).normalized();
        if (!bKeepsRects || !bFillAlignedRect(cWorld.mapRect(rUser), cBrush))
            m_pcPainter->fillRect(rUser, cBrush);
    }
}

void CQtGraphicsContext::vFillRoundedRectPath(const CGfxRect& r, double dRadius)
{
    if (!bFillRoundedRectInParts(r, dRadius))
        vFillPath(EFillRule::NonZero);
    m_cPath = QPainterPath();
}

namespace
{
// One step of a path: a line or a cubic curve from the step before's end to p.
struct SPathStep
{
    bool bCurve = false;
    QPointF c1, c2, p;
};

// The two ends of a rounded rectangle's path as built by vAddRoundedRectPath (one closed subpath,
// clockwise on screen: along the top, down the right side, back along the bottom, up the left
// side), in base coordinates: cTop its steps above row yTop, cBottom those below yBottom, each
// closed by the stretch of its sides down (up) to that row and a line across it. The steps are the
// path's own, in their own direction, so each end's rows get the same edges as in the whole path.
// False when the path is not such a rectangle or a corner reaches past those rows.
bool bSplitRoundedRectPath(const QPainterPath& cPath, const QRectF& rBase, qreal yTop, qreal yBottom,
                           QPainterPath& cTop, QPainterPath& cBottom)
{
    const int nCount = cPath.elementCount();
    if (nCount < 5 || !cPath.elementAt(0).isMoveTo())
        return false;
    std::vector<SPathStep> vecSteps;
    std::vector<QPointF> vecStarts;
    QPointF cAt = cPath.elementAt(0);
    for (int i = 1; i < nCount;)
    {
        const QPainterPath::Element e = cPath.elementAt(i);
        SPathStep cStep;
        if (e.isLineTo())
        {
            cStep.p = e;
            i += 1;
        }
        else if (e.isCurveTo() && i + 2 < nCount)
        {
            cStep.bCurve = true;
            cStep.c1 = e;
            cStep.c2 = cPath.elementAt(i + 1);
            cStep.p = cPath.elementAt(i + 2);
            i += 3;
        }
        else
            return false; // a second subpath
        vecStarts.push_back(cAt);
        vecSteps.push_back(cStep);
        cAt = cStep.p;
    }
    // The right side going down past both rows, the left side going up past them.
    const size_t nNone = vecSteps.size();
    size_t nRight = nNone, nLeft = nNone;
    auto bAt = [](qreal a, qreal b) { return std::abs(a - b) < 1e-9; };
    for (size_t n = 0; n < vecSteps.size(); ++n)
    {
        const QPointF a = vecStarts[n], b = vecSteps[n].p;
        if (vecSteps[n].bCurve)
            continue;
        if (nRight == nNone && bAt(a.x(), rBase.right()) && bAt(b.x(), rBase.right()) && a.y() <= yTop &&
            b.y() >= yBottom)
            nRight = n;
        else if (nLeft == nNone && bAt(a.x(), rBase.left()) && bAt(b.x(), rBase.left()) && a.y() >= yBottom &&
                 b.y() <= yTop)
            nLeft = n;
    }
    if (nRight == nNone || nLeft == nNone)
        return false;
    // From the row across up (down) its first side, round the corners, down (up) the other side.
    auto cEnd = [&](qreal y, qreal xFrom, size_t nFromSide, size_t nToSide, qreal xTo)
    {
        QPainterPath c;
        c.moveTo(xFrom, y);
        c.lineTo(vecSteps[nFromSide].p);
        for (size_t n = (nFromSide + 1) % vecSteps.size(); n != nToSide; n = (n + 1) % vecSteps.size())
        {
            const SPathStep& s = vecSteps[n];
            if (s.bCurve)
                c.cubicTo(s.c1, s.c2, s.p);
            else
                c.lineTo(s.p);
        }
        c.lineTo(xTo, y);
        c.closeSubpath();
        return c;
    };
    cTop = cEnd(yTop, rBase.left(), nLeft, nRight, rBase.right());
    cBottom = cEnd(yBottom, rBase.right(), nRight, nLeft, rBase.left());
    // Every corner step lies within its end's rows.
    return cTop.controlPointRect().bottom() <= yTop + 1e-9 &&
           cBottom.controlPointRect().top() >= yBottom - 1e-9;
}
} // namespace

bool CQtGraphicsContext::bFillRoundedRectInParts(const CGfxRect& r, double dRadius)
{
    if (!m_pcPainter || m_cState.bPathClip || !(dRadius >= 0.0) || m_cPath.isEmpty())
        return false;
    const QRectF rUser(r.x, r.y, r.width, r.height);
    if (!(rUser.width() >= 2.0 * dRadius) || !(rUser.height() >= 2.0 * dRadius))
        return false;
    // User space to base (the world transform) and base to device rows must keep rows rows, the
    // latter by a whole ratio and offset, as the bands are cut.
    bool bInvertible = false;
    const QTransform cWorld = m_pcPainter->worldTransform();
    const QTransform cToDevice = cWorld.inverted(&bInvertible) * m_pcPainter->deviceTransform();
    auto bWhole = [](qreal d) { return std::abs(d - std::round(d)) < 1e-6; };
    const qreal dRatio = cToDevice.m22(), dOffset = cToDevice.dy();
    if (!bInvertible || cWorld.type() > QTransform::TxScale || cToDevice.type() > QTransform::TxScale ||
        dRatio < 1.0 || !bWhole(dRatio) || !bWhole(dOffset))
        return false;
    // The path must be the rectangle's own: nothing outside r's rows.
    const QRectF rBase = cWorld.mapRect(rUser);
    const QRectF rPath = m_cPath.controlPointRect();
    if (std::abs(rPath.top() - rBase.top()) > 1e-6 || std::abs(rPath.bottom() - rBase.bottom()) > 1e-6 ||
        std::abs(rPath.left() - rBase.left()) > 1e-6 || std::abs(rPath.right() - rBase.right()) > 1e-6)
        return false;
    const QRectF rDevice = cToDevice.mapRect(rBase);
    if (!bWhole(rDevice.top()) || !bWhole(rDevice.bottom()))
        return false;
    // Between the corners' rows (and a row more each side, for the arcs' rounding) every pixel
    // from the left edge to the right one is wholly inside: the antialiased fill gives them the
    // plain fill's pixels.
    const qreal dRadiusRows = dRadius * rDevice.height() / rUser.height();
    const int nTop = static_cast<int>(std::lround(rDevice.top()));
    const int nBottom = static_cast<int>(std::lround(rDevice.bottom()));
    const int nMidTop = static_cast<int>(std::ceil(nTop + dRadiusRows)) + 1;
    const int nMidBottom = static_cast<int>(std::floor(nBottom - dRadiusRows)) - 1;
    if (nMidBottom - nMidTop < 8)
        return false;
    auto dBaseY = [&](int nRow) { return (nRow - dOffset) / dRatio; };
    // The corners' rows are filled as two paths of their own: clipped to its rows, the whole path
    // would still be rasterised whole, twice.
    QPainterPath cTop, cBottom;
    if (!bSplitRoundedRectPath(m_cPath, rBase, dBaseY(nMidTop), dBaseY(nMidBottom), cTop, cBottom))
        return false;
    const QBrush cBrush(m_cState.cFill);
    if (!bFillAlignedRect(
            QRectF(rBase.left(), dBaseY(nMidTop), rBase.width(), dBaseY(nMidBottom) - dBaseY(nMidTop)),
            cBrush))
        return false;
    // Back to user space, as bUserPath takes the whole path.
    const QTransform cInverse = cWorld.inverted();
    for (QPainterPath* pc : {&cTop, &cBottom})
    {
        QPainterPath cUser = cInverse.map(*pc);
        cUser.setFillRule(Qt::WindingFill);
        m_pcPainter->fillPath(cUser, cBrush);
    }
    return true;
}

bool CQtGraphicsContext::bPaintFromPicture(const QPen* pcPen, EFillRule eRule,
                                           const std::function<void(CQtGraphicsContext&)>& fnPaint)
{
    const QImage* pcDevice = m_cPath.isEmpty() ? nullptr : pcKeptPictureDevice();
    if (!pcDevice)
        return false;
    const QImage& cDevice = *pcDevice;
    const QTransform cWorld = m_pcPainter->worldTransform();
    if (cWorld.type() > QTransform::TxScale)
        return false;
    const QColor cColour = pcPen ? pcPen->color() : m_cState.cFill;
    if (pcPen && pcPen->brush().style() != Qt::SolidPattern)
        return false;

    // The picture's pixels: the path's bounds and what the pen spreads beyond them, on the device.
    double dMargin = 2.0;
    if (pcPen)
    {
        const double dScale = std::max(std::abs(cWorld.m11()), std::abs(cWorld.m22()));
        double dWidth = pcPen->isCosmetic() ? pcPen->widthF() : pcPen->widthF() * dScale;
        dWidth = std::max(dWidth, 1.0);
        dMargin = std::ceil(dWidth * std::max<double>(pcPen->miterLimit(), 1.5)) + 3.0;
    }
    const QRectF rBounds = m_cPath.controlPointRect();
    constexpr double LIMIT = 1e6;
    if (!(std::abs(rBounds.left()) < LIMIT && std::abs(rBounds.top()) < LIMIT &&
          std::abs(rBounds.right()) < LIMIT && std::abs(rBounds.bottom()) < LIMIT && dMargin < LIMIT))
        return false;
    const int nLeft = static_cast<int>(std::floor(rBounds.left() - dMargin));
    const int nTop = static_cast<int>(std::floor(rBounds.top() - dMargin));
    const QRect rPicture(nLeft, nTop, static_cast<int>(std::ceil(rBounds.right() + dMargin)) - nLeft,
                         static_cast<int>(std::ceil(rBounds.bottom() + dMargin)) - nTop);
    if (int64_t{rPicture.width()} * rPicture.height() > CPathPictureCache::MAX_PICTURE_PIXELS ||
        !cDevice.rect().contains(rPicture))
        return false;

    // The shape: all that decides the pixels but the ground, the points relative to the picture's
    // corner (a whole pixel, so the difference is exact).
    std::vector<double> vec;
    const QRgba64 cRgba = cColour.rgba64();
    vec = {pcPen ? 1.0 : 0.0,
           static_cast<double>(eRule),
           m_pcPainter->testRenderHint(QPainter::Antialiasing) ? 1.0 : 0.0,
           double(cRgba.red()),
           double(cRgba.green()),
           double(cRgba.blue()),
           double(cRgba.alpha()),
           cWorld.m11(),
           cWorld.m12(),
           cWorld.m21(),
           cWorld.m22(),
           double(rPicture.width()),
           double(rPicture.height())};
    vAddClipToKey(vec, rPicture);
    if (pcPen)
    {
        vec.insert(vec.end(), {pcPen->widthF(), double(pcPen->capStyle()), double(pcPen->joinStyle()),
                               pcPen->miterLimit(), pcPen->isCosmetic() ? 1.0 : 0.0, pcPen->dashOffset(),
                               double(pcPen->dashPattern().size())});
        for (const qreal d : pcPen->dashPattern())
            vec.push_back(d);
    }
    vec.reserve(vec.size() + 3 * static_cast<size_t>(m_cPath.elementCount()));
    for (int i = 0; i < m_cPath.elementCount(); ++i)
    {
        const QPainterPath::Element e = m_cPath.elementAt(i);
        vec.insert(vec.end(), {double(e.type), e.x - nLeft, e.y - nTop});
    }
    return bPaintKept(
        cDevice, rPicture, vec, [&] { fnPaint(*this); }, false);
}

const QImage* CQtGraphicsContext::pcKeptPictureDevice() const
{
    if (!m_pcPainter || m_bPaintsPicture || !CPathPictureCache::cInstance().bIsEnabled() ||
        m_cState.bPathClip)
        return nullptr;
    // A premultiplied image at one pixel per unit, painted source-over at full opacity: what the
    // copy of the kept pixels stands in for.
    QPaintDevice* pcDevice = m_pcPainter->device();
    if (!pcDevice || pcDevice->devType() != QInternal::Image ||
        static_cast<const QImage*>(pcDevice)->format() != QImage::Format_ARGB32_Premultiplied ||
        !m_pcPainter->deviceTransform().isIdentity() || m_pcPainter->opacity() != 1.0 ||
        m_pcPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return static_cast<const QImage*>(pcDevice);
}

void CQtGraphicsContext::vAddClipToKey(std::vector<double>& vec, const QRect& rPicture) const
{
    // A clip that cuts into the picture decides which of its pixels the paint reaches: its
    // rectangle relative to the picture's corner is part of the key. Outside it the kept result
    // holds the ground, which a copy under the same clip never reaches.
    const QRectF rClip = m_pcPainter->hasClipping()
                             ? m_pcPainter->worldTransform().mapRect(m_pcPainter->clipBoundingRect())
                             : QRectF(rPicture);
    if (rClip.contains(QRectF(rPicture)))
        vec.push_back(0.0);
    else
        vec.insert(vec.end(), {1.0, rClip.left() - rPicture.left(), rClip.top() - rPicture.top(),
                               rClip.right() - rPicture.left(), rClip.bottom() - rPicture.top()});
}

namespace
{
// Whether the pixels of cImage on the edge of r (one pixel wide) are those of cGround's edge.
bool bSameEdge(const QImage& cGround, const QImage& cImage, const QRect& r)
{
    const int w = r.width(), h = r.height();
    auto pulRow = [](const QImage& c, int x, int y)
    { return reinterpret_cast<const QRgb*>(c.constScanLine(y)) + x; };
    if (std::memcmp(pulRow(cGround, 0, 0), pulRow(cImage, r.left(), r.top()), size_t(w) * 4) != 0 ||
        std::memcmp(pulRow(cGround, 0, h - 1), pulRow(cImage, r.left(), r.bottom()), size_t(w) * 4) != 0)
        return false;
    for (int y = 1; y < h - 1; ++y)
        if (*pulRow(cGround, 0, y) != *pulRow(cImage, r.left(), r.top() + y) ||
            *pulRow(cGround, w - 1, y) != *pulRow(cImage, r.right(), r.top() + y))
            return false;
    return true;
}
} // namespace

bool CQtGraphicsContext::bPaintKept(const QImage& cDevice, const QRect& rPicture,
                                    const std::vector<double>& vec, const std::function<void()>& fnPaint,
                                    bool bKeepOnlyInside)
{
    CPathPictureCache& cCache = CPathPictureCache::cInstance();
    uint64_t ullShape = 0x9E3779B97F4A7C15ULL * (vec.size() + 1);
    for (const double d : vec)
    {
        uint64_t ullBits = 0;
        std::memcpy(&ullBits, &d, sizeof ullBits);
        ullShape = (ullShape ^ ullBits) * 0xFF51AFD7ED558CCDULL;
        ullShape ^= ullShape >> 33;
    }

    if (const QImage* pcResult = cCache.pcFind(ullShape, vec, cDevice, rPicture))
    {
        // The pixels copied as they are, within the painter's clip.
        const QTransform cWorld = m_pcPainter->worldTransform();
        m_pcPainter->setWorldTransform(QTransform());
        m_pcPainter->setCompositionMode(QPainter::CompositionMode_Source);
        m_pcPainter->drawImage(rPicture.topLeft(), *pcResult);
        m_pcPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_pcPainter->setWorldTransform(cWorld);
        return true;
    }
    if (!cCache.bSeen(ullShape))
        return false;
    // Painted before: painted straight once more, and what it left kept with its ground (when
    // asked, only if the paint left the picture's edge alone, so that nothing reached past it).
    QImage cGround = cDevice.copy(rPicture);
    m_bPaintsPicture = true;
    fnPaint();
    m_bPaintsPicture = false;
    if (!cGround.isNull() && (!bKeepOnlyInside || bSameEdge(cGround, cDevice, rPicture)))
        cCache.vKeep(ullShape, vec, std::move(cGround), cDevice.copy(rPicture));
    return true;
}

bool CQtGraphicsContext::bShowTextFromPicture(const QRectF& rCovers, const std::vector<double>& vecText,
                                              const QPointF& cTopLeft, const std::function<void()>& fnPaint)
{
    const QImage* pcDevice = rCovers.isEmpty() ? nullptr : pcKeptPictureDevice();
    if (!pcDevice)
        return false;
    const QTransform cWorld = m_pcPainter->worldTransform();
    if (cWorld.type() > QTransform::TxTranslate)
        return false;
    // The line's top left on the device, and the pixels the glyphs may reach about it (their
    // smoothing, the hinting's shifts).
    const QPointF p = cWorld.map(cTopLeft);
    const QRectF rDevice = rCovers.translated(p);
    constexpr double MARGIN = 3.0, LIMIT = 1e6;
    if (!(std::abs(rDevice.left()) < LIMIT && std::abs(rDevice.top()) < LIMIT &&
          std::abs(rDevice.right()) < LIMIT && std::abs(rDevice.bottom()) < LIMIT))
        return false;
    const int nLeft = static_cast<int>(std::floor(rDevice.left() - MARGIN));
    const int nTop = static_cast<int>(std::floor(rDevice.top() - MARGIN));
    const QRect rPicture(nLeft, nTop, static_cast<int>(std::ceil(rDevice.right() + MARGIN)) - nLeft,
                         static_cast<int>(std::ceil(rDevice.bottom() + MARGIN)) - nTop);
    if (int64_t{rPicture.width()} * rPicture.height() > CPathPictureCache::MAX_PICTURE_PIXELS ||
        !pcDevice->rect().contains(rPicture))
        return false;
    // The text: its font and characters, its colour, its position relative to the picture's
    // corner (a whole pixel, so the difference is exact) and the smoothing asked for.
    const QRgba64 cRgba = m_cState.cFill.rgba64();
    std::vector<double> vec = {2.0,
                               m_pcPainter->testRenderHint(QPainter::Antialiasing) ? 1.0 : 0.0,
                               m_pcPainter->testRenderHint(QPainter::TextAntialiasing) ? 1.0 : 0.0,
                               double(cRgba.red()),
                               double(cRgba.green()),
                               double(cRgba.blue()),
                               double(cRgba.alpha()),
                               p.x() - nLeft,
                               p.y() - nTop,
                               double(rPicture.width()),
                               double(rPicture.height())};
    vAddClipToKey(vec, rPicture);
    vec.insert(vec.end(), vecText.begin(), vecText.end());
    return bPaintKept(*pcDevice, rPicture, vec, fnPaint, true);
}

QPolygonF CQtGraphicsContext::cVisibleArea() const
{
    if (m_pcPainter->hasClipping())
        return QPolygonF(m_pcPainter->clipBoundingRect());
    bool bInvertible = false;
    const QTransform cInverse = m_pcPainter->worldTransform().inverted(&bInvertible);
    if (!bInvertible)
        return QPolygonF();
    return cInverse.map(QPolygonF(QRectF(m_pcPainter->window())));
}

void CQtGraphicsContext::vDrawLinearGradient(const std::vector<CGradientStop>& vecStops,
                                             const CGfxPoint& cStart, const CGfxPoint& cEnd,
                                             uint32_t ulOptions)
{
    if (!m_pcPainter || vecStops.empty())
        return;
    const double dx = cEnd.x - cStart.x, dy = cEnd.y - cStart.y, dLength = std::hypot(dx, dy);
    if (!(dLength > 1e-9))
        return;
    const QPolygonF cArea = cVisibleArea();
    if (cArea.isEmpty())
        return;

    // The band of the gradient across the visible area, in gradient (along, across) terms.
    const double ux = dx / dLength, uy = dy / dLength;
    double dMinAlong = INFINITY, dMaxAlong = -INFINITY, dMinAcross = INFINITY, dMaxAcross = -INFINITY;
    for (const QPointF& p : cArea)
    {
        const double px = p.x() - cStart.x, py = p.y() - cStart.y;
        dMinAlong = std::min(dMinAlong, px * ux + py * uy);
        dMaxAlong = std::max(dMaxAlong, px * ux + py * uy);
        dMinAcross = std::min(dMinAcross, -px * uy + py * ux);
        dMaxAcross = std::max(dMaxAcross, -px * uy + py * ux);
    }
    const double t0 = (ulOptions & GRADIENT_DRAWS_BEFORE_START) ? std::min(dMinAlong - 1.0, 0.0) : 0.0;
    const double t1 = (ulOptions & GRADIENT_DRAWS_AFTER_END) ? std::max(dMaxAlong + 1.0, dLength) : dLength;
    const double s0 = dMinAcross - 1.0, s1 = dMaxAcross + 1.0;
    auto cAt = [&](double t, double s)
    { return QPointF(cStart.x + ux * t - uy * s, cStart.y + uy * t + ux * s); };
    const QPolygonF cBand({cAt(t0, s0), cAt(t1, s0), cAt(t1, s1), cAt(t0, s1)});

    QLinearGradient cGradient(QPointF(cStart.x, cStart.y), QPointF(cEnd.x, cEnd.y));
    cGradient.setStops(cQtStops(vecStops));
    cGradient.setSpread(QGradient::PadSpread);
    // Along an axis, under a transform that keeps rectangles, a band whose edges and the clip's lie
    // on whole device pixels is a rectangle whose every pixel is covered whole, as the polygon covers
    // it: filled as one, without running the polygon through the rasteriser (a meter's bar is such
    // a fill, many a tick). Elsewhere the two fills round a soft edge differently: the polygon stays.
    if ((ux == 0.0 || uy == 0.0) && !m_cState.bPathClip &&
        m_pcPainter->worldTransform().type() <= QTransform::TxScale)
    {
        const auto bWhole = [](const QRectF& r)
        {
            const auto b = [](qreal d) { return std::abs(d - std::round(d)) < 1e-9; };
            return b(r.left()) && b(r.top()) && b(r.right()) && b(r.bottom());
        };
        const QTransform cToDevice = m_pcPainter->deviceTransform(); // user to device pixels
        const QRectF rBand = cBand.boundingRect();
        const QRectF rDevice = m_pcPainter->worldTransform().mapRect(rBand);
        if (bWhole(cToDevice.mapRect(rBand)) &&
            (!m_pcPainter->hasClipping() || bWhole(cToDevice.mapRect(m_pcPainter->clipBoundingRect()))))
        {
            vPaintInBands(rDevice, [&](qreal, qreal) { m_pcPainter->fillRect(rBand, cGradient); });
            return;
        }
    }
    m_pcPainter->save();
    m_pcPainter->setPen(Qt::NoPen);
    m_pcPainter->setBrush(cGradient);
    vPaintInBands(m_pcPainter->worldTransform().mapRect(cBand.boundingRect()),
                  [&](qreal, qreal) { m_pcPainter->drawPolygon(cBand); });
    m_pcPainter->restore();
}

void CQtGraphicsContext::vDrawRadialGradient(const std::vector<CGradientStop>& vecStops,
                                             const CGfxPoint& cStartCentre, double dStartRadius,
                                             const CGfxPoint& cEndCentre, double dEndRadius,
                                             uint32_t ulOptions)
{
    if (!m_pcPainter || vecStops.empty() || !(dEndRadius >= 0.0) || !(dStartRadius >= 0.0))
        return;
    QRadialGradient cGradient(QPointF(cEndCentre.x, cEndCentre.y), dEndRadius,
                              QPointF(cStartCentre.x, cStartCentre.y), dStartRadius);
    cGradient.setStops(cQtStops(vecStops));
    cGradient.setSpread(QGradient::PadSpread);

    QPainterPath cRegion;
    if (ulOptions & GRADIENT_DRAWS_AFTER_END)
        cRegion.addPolygon(cVisibleArea());
    else
        cRegion.addEllipse(QPointF(cEndCentre.x, cEndCentre.y), dEndRadius, dEndRadius);
    if (!(ulOptions & GRADIENT_DRAWS_BEFORE_START) && dStartRadius > 0.0)
    {
        QPainterPath cInner;
        cInner.addEllipse(QPointF(cStartCentre.x, cStartCentre.y), dStartRadius, dStartRadius);
        cRegion = cRegion.subtracted(cInner);
    }
    m_pcPainter->save();
    m_pcPainter->setPen(Qt::NoPen);
    m_pcPainter->setBrush(cGradient);
    vPaintInBands(m_pcPainter->worldTransform().mapRect(cRegion.controlPointRect()),
                  [&](qreal, qreal) { m_pcPainter->drawPath(cRegion); });
    m_pcPainter->restore();
}

void CQtGraphicsContext::vShowText(const CFontSpec& cFont, const std::string& strText, double x,
                                   double yBaseline)
{
    if (!m_pcPainter || strText.empty())
        return;
    if (bIsPlainLine(strText))
    {
        // The text's colour is the painter's pen, which nothing else of ours draws with: set for the
        // line and put back, where saving and restoring the painter's whole state cost more than
        // the drawing of a short label.
        const QPen cPen = m_pcPainter->pen();
        m_pcPainter->setPen(m_cState.cFill);
        const SShapedText& cShaped = cShapedText(cFont, strText);
        const QPointF cTopLeft(x, yBaseline - cShaped.dAscent);
        if (!bShowTextFromPicture(cShaped.rCovers, cShaped.vecKey, cTopLeft,
                                  [&] { cShaped.pcLayout->draw(m_pcPainter, cTopLeft); }))
            cShaped.pcLayout->draw(m_pcPainter, cTopLeft);
        m_pcPainter->setPen(cPen);
        return;
    }
    m_pcPainter->save();
    m_pcPainter->setPen(QPen(m_cState.cFill));
    m_pcPainter->setFont(CQtTextEngine::qFont(cFont));
    m_pcPainter->drawText(QPointF(x, yBaseline),
                          QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())));
    m_pcPainter->restore();
}

void CQtGraphicsContext::vDrawImage(const IGraphicsImage& cImage, const CGfxRect& r)
{
    if (!m_pcPainter)
        return;
    const QRectF cRect(r.x, r.y, r.width, r.height);
    if (const auto* pcOurs = dynamic_cast<const CQtImage*>(&cImage))
    {
        pcOurs->vDraw(*m_pcPainter, cRect);
        return;
    }
    const QImage cPicture = CQtImage::cToQImage(cImage);
    if (!cPicture.isNull() && !cRect.isEmpty())
        m_pcPainter->drawImage(cRect, cPicture);
}

void CQtGraphicsContext::vClearRect(const CGfxRect& r)
{
    if (!m_pcPainter)
        return;
    m_pcPainter->save();
    m_pcPainter->setCompositionMode(QPainter::CompositionMode_Clear);
    m_pcPainter->fillRect(QRectF(r.x, r.y, r.width, r.height), Qt::transparent);
    m_pcPainter->restore();
}
