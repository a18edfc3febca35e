#pragma once
// A graphics context that draws nothing and records every painting call with the graphics state
// it was made in, so that drawing code can be checked without pixels. Made with a size, it acts
// as a bitmap context: pcCreateImage then returns a CRecordedImage carrying the calls so far.

#include "graphics/ArcGeometry.h"
#include "graphics/GraphicsContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IGraphicsImage;
class CRecordedImage;

enum class EPathElement
{
    MoveTo,      // x, y
    LineTo,      // x, y
    CurveTo,     // c1x, c1y, c2x, c2y, x, y
    QuadCurveTo, // cx, cy, x, y
    Arc,         // cx, cy, radius, start, end, clockwise (0 or 1)
    ArcToPoint,  // x1, y1, x2, y2, radius
    Rect,        // x, y, width, height
    Ellipse,     // x, y, width, height of the bounding rectangle
    Close,
};

// One path element with its arguments in user space, as passed.
struct CPathElement
{
    EPathElement eType = EPathElement::MoveTo;
    std::vector<double> vecArgs;
    bool operator==(const CPathElement&) const = default;
};

struct CRecordedState
{
    CGfxColour cFill{0.0, 0.0, 0.0, 1.0};
    CGfxColour cStroke{0.0, 0.0, 0.0, 1.0};
    double dLineWidth = 1.0;
    ELineCap eLineCap = ELineCap::Butt;
    ELineJoin eLineJoin = ELineJoin::Miter;
    std::vector<double> vecDash;
    double dDashPhase = 0.0;
    double dAlpha = 1.0;
    ECompositeMode eComposite = ECompositeMode::SourceOver;
    bool bAntialias = true;
    CGfxTransform cTransform;
    // Bounding boxes, in device space, of the clips in force (each clip call adds one).
    std::vector<CGfxRect> vecClipBounds;
};

enum class EDrawOp
{
    SaveGState,
    RestoreGState,
    FillPath,
    StrokePath,
    Clip,
    LinearGradient,
    RadialGradient,
    Text,
    Image,
    ClearRect,
};

struct CDrawCall
{
    EDrawOp eOp = EDrawOp::FillPath;
    CRecordedState cState;

    // FillPath, StrokePath, Clip.
    std::vector<CPathElement> vecPath;
    EFillRule eRule = EFillRule::NonZero;

    // Gradients.
    std::vector<CGradientStop> vecStops;
    CGfxPoint cStart;
    CGfxPoint cEnd;
    double dStartRadius = 0.0;
    double dEndRadius = 0.0;
    uint32_t ulOptions = 0;

    // Text: font, text and baseline origin.
    CFontSpec cFont;
    std::string strText;
    CGfxPoint cPoint;

    // Image and ClearRect: the rectangle. Image: the picture drawn (for its identity only: it may
    // be gone by the time the call is read) and, when it is a CRecordedImage, a copy of it.
    CGfxRect cRect;
    const IGraphicsImage* pcImage = nullptr;
    std::shared_ptr<const CRecordedImage> pcRecordedImage;
    std::string strImageName;
};

class CRecordingContext : public IGraphicsContext
{
public:
    CRecordingContext();
    // A bitmap context of the given pixel size.
    CRecordingContext(int32_t nWidth, int32_t nHeight);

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

    void vDrawLinearGradient(const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStart,
                             const CGfxPoint& cEnd, uint32_t ulOptions) override;
    void vDrawRadialGradient(const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStartCentre,
                             double dStartRadius, const CGfxPoint& cEndCentre, double dEndRadius,
                             uint32_t ulOptions) override;
    void vShowText(const CFontSpec& cFont, const std::string& strText, double x, double yBaseline) override;
    void vDrawImage(const IGraphicsImage& cImage, const CGfxRect& r) override;
    void vClearRect(const CGfxRect& r) override;
    std::unique_ptr<IGraphicsImage> pcCreateImage() override;

    // What was recorded.
    const std::vector<CDrawCall>& vecGetCalls() const { return m_vecCalls; }
    // The calls handed over (the context is left with none), for a caller that keeps them.
    std::vector<CDrawCall> vecTakeCalls() { return std::exchange(m_vecCalls, {}); }
    // The calls of one kind, in order.
    std::vector<CDrawCall> vecGetCalls(EDrawOp eOp) const;
    // Text of all Text calls, in order.
    std::vector<std::string> vecGetTexts() const;
    void vClearCalls() { m_vecCalls.clear(); }
    const CRecordedState& cGetState() const { return m_cState; }
    const std::vector<CPathElement>& vecGetCurrentPath() const { return m_vecPath; }
    // Saves not yet restored; a restore without a save counts as unbalanced and is ignored.
    size_t nGetSaveDepth() const { return m_vecSaved.size(); }
    int32_t nGetUnbalancedRestores() const { return m_nUnbalancedRestores; }
    bool bIsBitmap() const { return m_nWidth > 0 && m_nHeight > 0; }

private:
    CDrawCall cMakeCall(EDrawOp eOp) const;
    void vAddPathElement(EPathElement eType, std::vector<double> vecArgs);
    CGfxRect cDeviceBounds(const std::vector<CPathElement>& vecPath) const;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    CRecordedState m_cState;
    std::vector<CRecordedState> m_vecSaved;
    std::vector<CPathElement> m_vecPath;
    std::vector<CDrawCall> m_vecCalls;
    int32_t m_nUnbalancedRestores = 0;
};

// Whether two recordings draw the same: every call and the state it was made in alike. An image is
// known by its address (the pictures drawn from shared images, icons and logos, never change).
bool bSameDrawCalls(const std::vector<CDrawCall>& a, const std::vector<CDrawCall>& b);
