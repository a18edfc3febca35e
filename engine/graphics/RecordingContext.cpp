/*
 * Turns drawing into data. The setters and path operations only update the current state and path;
 * fills, strokes, clips, gradients, text, images, clears, saves and matched restores each append a
 * call holding its own copy of that state. Fill, stroke and clip also hand the path to their call
 * and leave it empty for the next one. The recorded list can then be filtered, compared with
 * another recording, or put into a picture when the context has a size.
 */
#include "graphics/RecordingContext.h"

#include "graphics/RecordedImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

CRecordingContext::CRecordingContext() = default;

CRecordingContext::CRecordingContext(int32_t nWidth, int32_t nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
{
}

// Starts a call with the state copied by value, so later setters cannot alter what is already
// recorded. The caller fills in only the fields its operation uses; the rest keep their defaults,
// which lets calls be compared field by field.
CDrawCall CRecordingContext::cMakeCall(EDrawOp eOp) const
{
    CDrawCall cCall;
    cCall.eOp = eOp;
    cCall.cState = m_cState;
    return cCall;
}

void CRecordingContext::vSaveGState()
{
    m_vecSaved.push_back(m_cState);
    m_vecCalls.push_back(cMakeCall(EDrawOp::SaveGState));
}

void CRecordingContext::vRestoreGState()
{
    // A restore with nothing saved is only counted: neither the state nor the list of calls
    // changes.
    if (m_vecSaved.empty())
    {
        ++m_nUnbalancedRestores;
        return;
    }
    m_cState = m_vecSaved.back();
    m_vecSaved.pop_back();
    // Made after the state is put back, so this call carries the restored state, not the one just
    // dropped.
    m_vecCalls.push_back(cMakeCall(EDrawOp::RestoreGState));
}

void CRecordingContext::vTranslate(double dx, double dy)
{
    m_cState.cTransform = m_cState.cTransform.cTranslated(dx, dy);
}

void CRecordingContext::vRotate(double dRadians)
{
    m_cState.cTransform = m_cState.cTransform.cRotated(dRadians);
}

void CRecordingContext::vScale(double sx, double sy)
{
    m_cState.cTransform = m_cState.cTransform.cScaled(sx, sy);
}

void CRecordingContext::vSetFillColour(const CGfxColour& c)
{
    m_cState.cFill = c;
}

void CRecordingContext::vSetStrokeColour(const CGfxColour& c)
{
    m_cState.cStroke = c;
}

void CRecordingContext::vSetLineWidth(double dWidth)
{
    m_cState.dLineWidth = dWidth;
}

void CRecordingContext::vSetLineCap(ELineCap eCap)
{
    m_cState.eLineCap = eCap;
}

void CRecordingContext::vSetLineJoin(ELineJoin eJoin)
{
    m_cState.eLineJoin = eJoin;
}

void CRecordingContext::vSetLineDash(const std::vector<double>& vecLengths, double dPhase)
{
    m_cState.vecDash = vecLengths;
    m_cState.dDashPhase = dPhase;
}

void CRecordingContext::vSetAlpha(double dAlpha)
{
    m_cState.dAlpha = dAlpha;
}

void CRecordingContext::vSetCompositeMode(ECompositeMode eMode)
{
    m_cState.eComposite = eMode;
}

void CRecordingContext::vSetShouldAntialias(bool bAntialias)
{
    m_cState.bAntialias = bAntialias;
}

// The order of the arguments matters: cDeviceBounds reads them by index according to the element
// type, so a changed layout must be changed there too.
void CRecordingContext::vAddPathElement(EPathElement eType, std::vector<double> vecArgs)
{
    m_vecPath.push_back({eType, std::move(vecArgs)});
}

void CRecordingContext::vBeginPath()
{
    m_vecPath.clear();
}

void CRecordingContext::vMoveTo(double x, double y)
{
    vAddPathElement(EPathElement::MoveTo, {x, y});
}

void CRecordingContext::vAddLineTo(double x, double y)
{
    vAddPathElement(EPathElement::LineTo, {x, y});
}

void CRecordingContext::vAddCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    vAddPathElement(EPathElement::CurveTo, {c1x, c1y, c2x, c2y, x, y});
}

void CRecordingContext::vAddQuadCurveTo(double cx, double cy, double x, double y)
{
    vAddPathElement(EPathElement::QuadCurveTo, {cx, cy, x, y});
}

void CRecordingContext::vAddArc(double cx, double cy, double dRadius, double dStart, double dEnd,
                                bool bClockwise)
{
    vAddPathElement(EPathElement::Arc, {cx, cy, dRadius, dStart, dEnd, bClockwise ? 1.0 : 0.0});
}

void CRecordingContext::vAddArcToPoint(double x1, double y1, double x2, double y2, double dRadius)
{
    vAddPathElement(EPathElement::ArcToPoint, {x1, y1, x2, y2, dRadius});
}

void CRecordingContext::vAddRect(const CGfxRect& r)
{
    vAddPathElement(EPathElement::Rect, {r.x, r.y, r.width, r.height});
}

void CRecordingContext::vAddEllipseInRect(const CGfxRect& r)
{
    vAddPathElement(EPathElement::Ellipse, {r.x, r.y, r.width, r.height});
}

void CRecordingContext::vClosePath()
{
    vAddPathElement(EPathElement::Close, {});
}

void CRecordingContext::vFillPath(EFillRule eRule)
{
    CDrawCall cCall = cMakeCall(EDrawOp::FillPath);
    cCall.vecPath = std::move(m_vecPath);
    cCall.eRule = eRule;
    // A moved-from vector has no guaranteed contents, so it is cleared explicitly to start the
    // next path empty.
    m_vecPath.clear();
    m_vecCalls.push_back(std::move(cCall));
}

void CRecordingContext::vStrokePath()
{
    CDrawCall cCall = cMakeCall(EDrawOp::StrokePath);
    cCall.vecPath = std::move(m_vecPath);
    m_vecPath.clear();
    m_vecCalls.push_back(std::move(cCall));
}

// Finds the axis-aligned box around a path by putting its points through the current transform and
// widening the limits with each. Curves contribute their control points as well as their ends, so
// the box encloses them but may be larger than the curve itself.
CGfxRect CRecordingContext::cDeviceBounds(const std::vector<CPathElement>& vecPath) const
{
    // The limits start inverted, minimum at plus infinity and maximum at minus infinity, so the
    // first point sets all four.
    double dMinX = std::numeric_limits<double>::infinity(), dMinY = dMinX;
    double dMaxX = -dMinX, dMaxY = -dMinX;
    auto vAdd = [&](double x, double y)
    {
        const CGfxPoint p = m_cState.cTransform.cApply({x, y});
        dMinX = std::min(dMinX, p.x);
        dMinY = std::min(dMinY, p.y);
        dMaxX = std::max(dMaxX, p.x);
        dMaxY = std::max(dMaxY, p.y);
    };
    for (const CPathElement& e : vecPath)
    {
        const std::vector<double>& a = e.vecArgs;
        switch (e.eType)
        {
        case EPathElement::Rect:
        case EPathElement::Ellipse:
            // All four corners are needed because a rotation can make any of them the extreme: a
            // square of side 10 turned by 45 degrees gets a box about 14.1 wide, with a different
            // corner touching each side.
            vAdd(a[0], a[1]);
            vAdd(a[0] + a[2], a[1]);
            vAdd(a[0], a[1] + a[3]);
            vAdd(a[0] + a[2], a[1] + a[3]);
            break;
        case EPathElement::Arc:
            // The whole circle: a bound, not the tightest one.
            vAdd(a[0] - a[2], a[1] - a[2]);
            vAdd(a[0] + a[2], a[1] + a[2]);
            break;
        case EPathElement::Close:
            break;
        default:
            // Takes the arguments as x, y pairs. An ArcToPoint has five, so the loop stops after
            // indexes 0 and 2 and the trailing radius is never mistaken for a coordinate.
            for (size_t i = 0; i + 1 < a.size(); i += 2)
                vAdd(a[i], a[i + 1]);
            break;
        }
    }
    // Still inverted means no point was added, as for an empty path; the result is then a zero
    // rectangle instead of infinities.
    if (dMinX > dMaxX)
        return {};
    return {dMinX, dMinY, dMaxX - dMinX, dMaxY - dMinY};
}

void CRecordingContext::vClip(EFillRule eRule)
{
    // The call is made before the new bounds are added, so its state lists only the clips in force
    // before it; later calls include this one. As the bounds belong to the state, a restore drops
    // those added since the matching save.
    CDrawCall cCall = cMakeCall(EDrawOp::Clip);
    // Copied, not moved, because the bounds below are still to be worked out from the path.
    cCall.vecPath = m_vecPath;
    cCall.eRule = eRule;
    m_cState.vecClipBounds.push_back(cDeviceBounds(m_vecPath));
    m_vecPath.clear();
    m_vecCalls.push_back(std::move(cCall));
}

void CRecordingContext::vDrawLinearGradient(const std::vector<CGradientStop>& vecStops,
                                            const CGfxPoint& cStart, const CGfxPoint& cEnd,
                                            uint32_t ulOptions)
{
    CDrawCall cCall = cMakeCall(EDrawOp::LinearGradient);
    cCall.vecStops = vecStops;
    cCall.cStart = cStart;
    cCall.cEnd = cEnd;
    cCall.ulOptions = ulOptions;
    m_vecCalls.push_back(std::move(cCall));
}

void CRecordingContext::vDrawRadialGradient(const std::vector<CGradientStop>& vecStops,
                                            const CGfxPoint& cStartCentre, double dStartRadius,
                                            const CGfxPoint& cEndCentre, double dEndRadius,
                                            uint32_t ulOptions)
{
    CDrawCall cCall = cMakeCall(EDrawOp::RadialGradient);
    cCall.vecStops = vecStops;
    // The two centres use the same fields as the ends of a linear gradient; the operation tells
    // which is meant.
    cCall.cStart = cStartCentre;
    cCall.cEnd = cEndCentre;
    cCall.dStartRadius = dStartRadius;
    cCall.dEndRadius = dEndRadius;
    cCall.ulOptions = ulOptions;
    m_vecCalls.push_back(std::move(cCall));
}

void CRecordingContext::vShowText(const CFontSpec& cFont, const std::string& strText, double x,
                                  double yBaseline)
{
    CDrawCall cCall = cMakeCall(EDrawOp::Text);
    cCall.cFont = cFont;
    cCall.strText = strText;
    cCall.cPoint = {x, yBaseline};
    m_vecCalls.push_back(std::move(cCall));
}

void CRecordingContext::vDrawImage(const IGraphicsImage& cImage, const CGfxRect& r)
{
    CDrawCall cCall = cMakeCall(EDrawOp::Image);
    cCall.cRect = r;
    cCall.pcImage = &cImage;
    // Other kinds of picture leave the copy null and the name empty. The copy is shared, so
    // duplicating the call, as the filters and pcCreateImage do, does not duplicate the picture.
    if (const auto* pcRecorded = dynamic_cast<const CRecordedImage*>(&cImage))
    {
        cCall.pcRecordedImage = std::make_shared<const CRecordedImage>(*pcRecorded);
        cCall.strImageName = pcRecorded->m_strName;
    }
    m_vecCalls.push_back(std::move(cCall));
}

void CRecordingContext::vClearRect(const CGfxRect& r)
{
    CDrawCall cCall = cMakeCall(EDrawOp::ClearRect);
    cCall.cRect = r;
    m_vecCalls.push_back(std::move(cCall));
}

std::unique_ptr<IGraphicsImage> CRecordingContext::pcCreateImage()
{
    if (!bIsBitmap())
        return nullptr;
    // Nothing is rasterised, so each pixel reads as 0, fully transparent; what was drawn is found
    // in the calls. They are copied, and the context can go on recording without changing this
    // picture.
    auto pcImage = std::make_unique<CRecordedImage>("bitmap", m_nWidth, m_nHeight, 0);
    pcImage->m_vecCalls = m_vecCalls;
    return pcImage;
}

// Returns copies, which stay valid after the recording is cleared or grows.
std::vector<CDrawCall> CRecordingContext::vecGetCalls(EDrawOp eOp) const
{
    std::vector<CDrawCall> vecResult;
    for (const CDrawCall& cCall : m_vecCalls)
        if (cCall.eOp == eOp)
            vecResult.push_back(cCall);
    return vecResult;
}

std::vector<std::string> CRecordingContext::vecGetTexts() const
{
    std::vector<std::string> vecResult;
    for (const CDrawCall& cCall : m_vecCalls)
        if (cCall.eOp == EDrawOp::Text)
            vecResult.push_back(cCall.strText);
    return vecResult;
}

namespace
{
// Numbers are compared exactly, with no tolerance: a line width computed as 0.1 + 0.2 does not
// match one of 0.3. A field added to the state must be added here as well, or differences in it go
// unnoticed.
bool bSameState(const CRecordedState& a, const CRecordedState& b)
{
    return a.cFill == b.cFill && a.cStroke == b.cStroke && a.dLineWidth == b.dLineWidth &&
           a.eLineCap == b.eLineCap && a.eLineJoin == b.eLineJoin && a.vecDash == b.vecDash &&
           a.dDashPhase == b.dDashPhase && a.dAlpha == b.dAlpha && a.eComposite == b.eComposite &&
           a.bAntialias == b.bAntialias && a.cTransform == b.cTransform && a.vecClipBounds == b.vecClipBounds;
}

// The recorded picture copy is left out on purpose: each call makes its own, so those pointers
// would differ even for the same picture. The address and the name stand for it.
bool bSameCall(const CDrawCall& a, const CDrawCall& b)
{
    return a.eOp == b.eOp && bSameState(a.cState, b.cState) && a.vecPath == b.vecPath && a.eRule == b.eRule &&
           a.vecStops == b.vecStops && a.cStart == b.cStart && a.cEnd == b.cEnd &&
           a.dStartRadius == b.dStartRadius && a.dEndRadius == b.dEndRadius && a.ulOptions == b.ulOptions &&
           a.cFont == b.cFont && a.strText == b.strText && a.cPoint == b.cPoint && a.cRect == b.cRect &&
           a.pcImage == b.pcImage && a.strImageName == b.strImageName;
}
} // namespace

bool bSameDrawCalls(const std::vector<CDrawCall>& a, const std::vector<CDrawCall>& b)
{
    // Equal lengths are required before b is indexed by a's count. Calls are matched by position,
    // so the same calls in another order count as different, and two empty recordings are alike.
    if (a.size() != b.size())
        return false;
    for (size_t n = 0; n < a.size(); ++n)
        if (!bSameCall(a[n], b[n]))
            return false;
    return true;
}
