#pragma once
// The drawing interface over a QPainter. User space is the painter's own (y down); text and
// pictures are drawn upright. The path is kept in the painter's base coordinates as it is built,
// so a transform changed between building and painting a path applies as it should.

#include "graphics/GraphicsContext.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <QVector>

#include <functional>
#include <vector>

class QPainter;

class CQtGraphicsContext : public IGraphicsContext
{
public:
    // The painter is not owned and must outlive the context.
    explicit CQtGraphicsContext(QPainter* pcPainter);
    ~CQtGraphicsContext() override;

    void vSaveGState() override;
    void vRestoreGState() override;
    void vTranslate(double dx, double dy) override;
    void vRotate(double dRadians) override;
    void vScale(double sx, double sy) override;
    void vSetFillColour(const CGfxColour& c) override;
    void vSetStrokeColour(const CGfxColour& c) override;
    void vSetLineWidth(double dWidth) override;
    void vSetLineCap(ELineCap eCap) override;
    void vSetLineJoin(ELineJoin eJoin) override;
    void vSetLineDash(const std::vector<double>& vecLengths, double dPhase) override;
    void vSetAlpha(double dAlpha) override;
    void vSetCompositeMode(ECompositeMode eMode) override;
    void vSetShouldAntialias(bool bAntialias) override;

    void vBeginPath() override;
    void vMoveTo(double x, double y) override;
    void vAddLineTo(double x, double y) override;
    void vAddCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void vAddQuadCurveTo(double cx, double cy, double x, double y) override;
    void vAddArc(double cx, double cy, double dRadius, double dStart, double dEnd, bool bClockwise) override;
    void vAddArcToPoint(double x1, double y1, double x2, double y2, double dRadius) override;
    void vAddRect(const CGfxRect& r) override;
    void vAddEllipseInRect(const CGfxRect& r) override;
    void vClosePath() override;

    void vFillPath(EFillRule eRule) override;
    void vStrokePath() override;
    void vClip(EFillRule eRule) override;
    void vFillRects(const std::vector<CGfxRect>& vecRects) override;
    void vFillRoundedRectPath(const CGfxRect& r, double dRadius) override;

    void vDrawLinearGradient(const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStart,
                             const CGfxPoint& cEnd, uint32_t ulOptions) override;
    void vDrawRadialGradient(const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStartCentre,
                             double dStartRadius, const CGfxPoint& cEndCentre, double dEndRadius,
                             uint32_t ulOptions) override;
    void vShowText(const CFontSpec& cFont, const std::string& strText, double x, double yBaseline) override;
    void vDrawImage(const IGraphicsImage& cImage, const CGfxRect& r) override;
    void vClearRect(const CGfxRect& r) override;

    static QColor qColour(const CGfxColour& c);

protected:
    // For contexts that make their painter after the base is built.
    void vAttach(QPainter* pcPainter);
    QPainter* m_pcPainter;

private:
    // What the painter does not keep for us: the two colours and the line style.
    struct CState
    {
        QColor cFill{Qt::black};
        QColor cStroke{Qt::black};
        double dLineWidth = 1.0;
        Qt::PenCapStyle eCap = Qt::FlatCap;
        Qt::PenJoinStyle eJoin = Qt::MiterJoin;
        std::vector<double> vecDash;
        double dDashPhase = 0.0;
        // The clip is a path (a mask of the device), not rectangles.
        bool bPathClip = false;
    };

    QPointF cToBase(double x, double y) const;
    QPointF cFromBase(const QPointF& p) const;
    // The path in the current user space; false when the transform cannot be inverted.
    bool bUserPath(QPainterPath& cPath, EFillRule eRule) const;
    void vEnsureCurrentPoint(const QPointF& cBase);
    QPen cStrokePen() const;
    // Fills rBase (base coordinates) in c at once when its edges fall on whole device pixels, where
    // antialiasing changes no pixel: the raster engine then fills the pixels straight, where an
    // antialiased fill makes spans of every row and hands tall ones to its thread pool, waiting
    // for it. False when the rectangle is not so (nothing drawn).
    bool bFillAlignedRect(const QRectF& rBase, const QBrush& c);
    // Fills rDevice (whole device pixels) with the translucent colour c where every pixel it covers
    // within the clip holds one opaque colour: the blend gives one colour there, which is written
    // at once (a blend costs several times a write per pixel). The colour is the one the raster
    // engine's own blend gives on that ground. False when not so (nothing drawn).
    bool bFillOverOneColour(const QRect& rDevice, const QColor& c);
    // Fills the current path, the rounded rectangle r (user space) with corners of dRadius, as
    // vFillPath would: its rows between the corners at once as a rectangle, the rows of its top and
    // bottom corners antialiased as two small paths. False when r does not lie on whole device
    // pixels or the path is not that rectangle (nothing drawn).
    bool bFillRoundedRectInParts(const CGfxRect& r, double dRadius);
    // Strokes the current path with cPen as strokePath would when it is one long straight line along
    // an axis whose breadth covers whole device pixels (a graph's grid line, a track): the rows
    // between its ends are a rectangle every pixel of which the stroke covers whole, filled at once;
    // only its two ends are stroked, each as a short line from the same end under a clip that keeps
    // its own rows. Qt's stroke of a long line works pixel by pixel all along it. False when the
    // path is not such a line (nothing drawn).
    bool bStrokeLongAxisLine(const QPen& cPen);
    // For the two above: whether cPen is a plain solid pen of some width and the painter's transforms
    // keep lines along the axes and no path clip is set; the world transform, the device transform and
    // base coordinates to device pixels when so.
    bool bAxisStrokeTransforms(const QPen& cPen, QTransform& cWorld, QTransform& cFull,
                               QTransform& cToDevice) const;
    // Strokes the current path with cPen as strokePath would when it is one axis-aligned rectangle
    // (a graph's or a panel's frame) whose stroke, mitred at the corners, lies on whole device pixels
    // on both sides of every edge: that stroke covers every pixel of the ring between the outer and
    // the inner rectangle whole and no other, so the ring is filled as four rectangles that do not
    // overlap. False when the path is not such a rectangle or the pen not such a pen (nothing drawn).
    bool bStrokeAlignedRect(const QPen& cPen);
    // Runs fnPaint (which draws within rBase, base coordinates, give or take what it spreads by) once
    // per band of device rows when it is tall, clipped to the band: Qt's raster engine hands every
    // batch of 96 rows or more of an antialiased fill to its thread pool and waits for it, where a
    // band's rows are filled at once. The same pixels either way, as whole rows are clipped.
    // fnPaint gets the band's rows in base coordinates (from, to; the whole line when not cut).
    void vPaintInBands(const QRectF& rBase, const std::function<void(qreal, qreal)>& fnPaint);
    // Whether the raster engine paints the solid colour c on this thread however many rows it
    // covers: it hands only blends to its thread pool, and an opaque colour painted source-over at
    // full opacity onto a 32-bit image is written, not blended. Such a paint needs no bands, which
    // would rasterise a tall path once per band.
    bool bPaintsOnThisThread(const QColor& c) const;
    // The visible area (clip or device) in user space, as a polygon.
    QPolygonF cVisibleArea() const;
    // Paints the current path (a stroke with pcPen, else a fill by eRule) by copying the pixels it
    // left before on the same ground (CPathPictureCache), or, painted before, by painting it straight
    // with fnPaint (which paints the context's own path, as the caller would) and keeping what it
    // left. False when the caller is to paint it straight: the first time, too large, off the
    // device, or under what a copy cannot stand for (a clip path, a rotation, opacity, another
    // composition mode, a device other than a premultiplied image at one pixel per unit).
    bool bPaintFromPicture(const QPen* pcPen, EFillRule eRule,
                           const std::function<void(CQtGraphicsContext&)>& fnPaint);
    // The same for a line of text: rCovers is what it may cover from its top left cTopLeft (user
    // space), vecText its font and characters, fnPaint paints it straight. Kept only when the
    // straight paint left the picture's edge untouched.
    bool bShowTextFromPicture(const QRectF& rCovers, const std::vector<double>& vecText,
                              const QPointF& cTopLeft, const std::function<void()>& fnPaint);
    // The device a kept picture may stand in for a paint on, or null.
    const QImage* pcKeptPictureDevice() const;
    // The clip's part in a kept picture's key.
    void vAddClipToKey(std::vector<double>& vec, const QRect& rPicture) const;
    // The kept result of the paint keyed vec at rPicture copied when its ground is there; else, when
    // the key was seen before, fnPaint run and its result kept. False when the caller is to paint.
    bool bPaintKept(const QImage& cDevice, const QRect& rPicture, const std::vector<double>& vec,
                    const std::function<void()>& fnPaint, bool bKeepOnlyInside);

    // Saves the painter's state for the innermost saved level, when it has not yet done so: called
    // before every change of the painter's own state (transform, clip, opacity, composition,
    // smoothing) that a restore must undo.
    void vSavePainterState();

    CState m_cState;
    // A saved level: our state as it was, and whether the level around it saved the painter's.
    struct SSaved
    {
        CState cState;
        bool bPainterSaved = false;
    };
    std::vector<SSaved> m_vecSaved;
    // The innermost saved level has saved the painter's state (to be restored with it).
    bool m_bPainterSaved = false;
    QPainterPath m_cPath; // in base coordinates
    // The path is being painted straight for the cache.
    bool m_bPaintsPicture = false;
};
