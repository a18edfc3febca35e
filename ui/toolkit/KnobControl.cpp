#include "ui/toolkit/KnobControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "graphics/ImageProvider.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace
{
constexpr double PI_APPROX = 3.1415926535;
constexpr double HALF_PI_APPROX = 1.57079632675;

// Knob degrees (0 at the top, clockwise) to the context's radians (0 along +x, clockwise).
double dContextAngle(double dDegrees)
{
    return dDegrees * PI_APPROX / 180.0 - HALF_PI_APPROX;
}

// The word a knob reads: the signed one for levels, the unsigned one for every other kind.
float fValueOf(const CParamValue& v)
{
    return v.ulValueType == PVT_LEVEL ? static_cast<float>(v.lValue) : static_cast<float>(v.ulValue);
}

int64_t llValueOf(const CParamValue& v)
{
    return v.ulValueType == PVT_LEVEL ? v.lValue : static_cast<int64_t>(v.ulValue);
}
} // namespace

CKnobControl::CKnobControl(CBaseControlPanel* pPanel, const CXPRect& cRect, CXPImage* pPointerImage,
                           const ParamRef& cRef, uint32_t ulStyle, int32_t iMin, int32_t iMax)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_iMax(iMax), m_iMin(iMin), m_pPointerImage(pPointerImage)
{
}

CKnobControl::~CKnobControl() = default;

// ---------------------------------------------------------------- mute

bool CKnobControl::bIsMuteObject(int32_t lObj)
{
    return lObj == 0 || lObj == 1 || (lObj >= 12 && lObj <= 15) || lObj == 20;
}

bool CKnobControl::bIsMuteAware() const
{
    return !(m_ulStyle & STYLE_NOT_MUTE_AWARE) && bIsMuteObject(m_cParamRef.ulObj);
}

ParamRef CKnobControl::cGetMuteRef() const
{
    ParamRef r = m_cParamRef;
    r.ulMthd = 1;
    return r;
}

bool CKnobControl::bIsMuted() const
{
    return bIsMuteAware() && cReadValue(cGetMuteRef()).ulValue == 1;
}

bool CKnobControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& q = cValue.m_cParamRef;
    if (bIsMuteObject(m_cParamRef.ulObj) && (m_cParamRef.ulMthd == 0 || m_cParamRef.ulMthd == 1))
        return q.ulDeviceId == m_cParamRef.ulDeviceId && q.ulChIdx == m_cParamRef.ulChIdx &&
               q.ulObj == m_cParamRef.ulObj && q.ulExData2 == m_cParamRef.ulExData2;
    return bIsSameParamRef(q, m_cParamRef);
}

// ---------------------------------------------------------------- angles

float CKnobControl::fGetAngleOf(float fValue) const
{
    const float fSpan = static_cast<float>(static_cast<int64_t>(m_iMax) - m_iMin);
    if (fSpan == 0.0f)
        return static_cast<float>(m_iStartAngle);
    const float fMin = static_cast<float>(m_iMin);
    return (std::max(fValue, fMin) - fMin) / fSpan * static_cast<float>(m_iEndAngle - m_iStartAngle) +
           static_cast<float>(m_iStartAngle);
}

float CKnobControl::fGetValueAngle()
{
    if (bIsMuted())
        return static_cast<float>(m_iEndAngle);
    return fGetAngleOf(fValueOf(cReadValue(m_cParamRef)));
}

// ---------------------------------------------------------------- drawing

void CKnobControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();

    // The scale stays stroked in place: its ticks take the line ends the context holds.
    if (!(m_ulStyle & STYLE_NO_SCALE))
        vDrawScale(cContext);

    const int32_t nWidth = m_cRect.right - m_cRect.left;
    const int32_t nHeight = m_cRect.bottom - m_cRect.top;
    SArcKey sKey;
    sKey.nWidth = nWidth;
    sKey.nHeight = nHeight;
    sKey.dStartAngle = m_iStartAngle;
    sKey.dEndAngle = m_iEndAngle;
    sKey.dLineWidth = m_iArcWidth;
    sKey.ulColour = 0xFF000000;
    vDrawArc(cContext, m_sTrack, sKey);

    const bool bMuted = bIsMuted();
    const float fAngle =
        bMuted ? static_cast<float>(m_iEndAngle) : fGetAngleOf(fValueOf(cReadValue(m_cParamRef)));
    if (fAngle > static_cast<float>(m_iStartAngle))
    {
        sKey.dEndAngle = fAngle;
        sKey.dLineWidth = m_iArcWidth - 2;
        sKey.ulColour = bMuted ? 0xFFFF0000 : m_cValueColour.ulGetARGB();
        vDrawArc(cContext, m_sValueArc, sKey);
    }

    if (m_pPointerImage)
    {
        const int32_t w = m_pPointerImage->nGetWidth();
        const int32_t h = m_pPointerImage->nGetHeight();
        cContext.vTranslate(m_cRect.left + nWidth / 2, m_cRect.top + nHeight / 2);
        cContext.vRotate(fAngle * PI_APPROX / 180.0);
        m_pPointerImage->vDraw(cContext, CXPRect{-w / 2, -h / 2, w / 2, h / 2});
    }
    cContext.vRestoreGState();
}

// The arc pictures the knobs share, by key and margin: the knobs of a panel are of a few sizes and
// settings, so most of them draw the same track, and many the same value arc. Main thread only, as
// painting is.
struct CKnobControl::SSharedArc
{
    SArcKey sKey;
    int32_t nPad = 0;
    std::shared_ptr<IGraphicsImage> pcImage;
};

std::vector<CKnobControl::SSharedArc>& CKnobControl::rSharedArcs()
{
    static std::vector<SSharedArc> s_vec;
    return s_vec;
}

void CKnobControl::vForgetSharedArcs()
{
    rSharedArcs().clear();
}

void CKnobControl::vDrawArc(IGraphicsContext& cContext, SArcPicture& sPicture, const SArcKey& sKey)
{
    // The picture reaches as far from the knob's centre as the stroke with its round ends, a pixel
    // of antialiasing and a spare one.
    const double dReach =
        sKey.nWidth / 2.0 + std::abs(sKey.dLineWidth) / 2.0 + std::abs(sKey.nWidth - sKey.nHeight);
    const int32_t nPad =
        std::max(1, static_cast<int32_t>(std::ceil(dReach)) + 2 - std::min(sKey.nWidth, sKey.nHeight) / 2);
    const int32_t w = sKey.nWidth + 2 * nPad, h = sKey.nHeight + 2 * nPad;
    SArcPicture& t = sPicture;
    if (!t.bPainted || !(t.sKey == sKey) || t.nPad != nPad)
    {
        t.sKey = sKey;
        t.nPad = nPad;
        t.bPainted = true;
        t.pcImage.reset();
        // Only where a point is a pixel: the picture then lands pixel for pixel, at a whole-pixel
        // offset, and the arc looks exactly as when it is stroked in place over what lies under it.
        // The picture does not depend on the knob's place, so one painted for another knob serves.
        IImageProvider* pcProvider = pcGetImageProvider();
        if (pcProvider && pcProvider->fGetBackingScaleFactor() == 1.0f && sKey.nWidth > 0 && sKey.nHeight > 0)
        {
            // The pictures are the provider's own kind: another provider starts the list again.
            static IImageProvider* s_pcSharedBy = nullptr;
            std::vector<SSharedArc>& vecShared = rSharedArcs();
            if (s_pcSharedBy != pcProvider)
                vecShared.clear();
            s_pcSharedBy = pcProvider;
            const auto it =
                std::find_if(vecShared.begin(), vecShared.end(),
                             [&](const SSharedArc& a) { return a.nPad == nPad && a.sKey == sKey; });
            if (it != vecShared.end())
                t.pcImage = it->pcImage;
            else if (std::unique_ptr<IGraphicsContext> pcBitmap = pcProvider->pcCreateBitmapContext(w, h))
            {
                pcBitmap->vTranslate(nPad - m_cRect.left, nPad - m_cRect.top);
                vStrokeArc(*pcBitmap, sKey);
                t.pcImage = pcBitmap->pcFinishImage();
                if (t.pcImage)
                {
                    // Values keep changing: the list starts again rather than growing without end.
                    if (vecShared.size() >= MAX_SHARED_ARCS)
                        vecShared.clear();
                    vecShared.push_back(SSharedArc{sKey, nPad, t.pcImage});
                }
            }
        }
    }
    if (t.pcImage)
        cContext.vDrawImage(*t.pcImage, cGfxRect(CXPRect{m_cRect.left - nPad, m_cRect.top - nPad,
                                                         m_cRect.left - nPad + w, m_cRect.top - nPad + h}));
    else
        vStrokeArc(cContext, sKey);
}

void CKnobControl::vStrokeArc(IGraphicsContext& cContext, const SArcKey& sKey) const
{
    const double cx = m_cRect.left + sKey.nWidth * 0.5;
    const double cy = m_cRect.top + sKey.nHeight * 0.5;
    const double dRadius = sKey.nWidth / 2 - 2;
    cContext.vSetLineCap(ELineCap::Round);
    cContext.vSetStrokeColour(CXPColour(sKey.ulColour).cGetDeviceRGB());
    cContext.vSetLineWidth(sKey.dLineWidth);
    cContext.vBeginPath();
    cContext.vAddArc(cx, cy, dRadius, dContextAngle(sKey.dStartAngle), dContextAngle(sKey.dEndAngle), true);
    cContext.vStrokePath();
}

void CKnobControl::vDrawScale(IGraphicsContext& cContext)
{
    const int32_t o = (m_cRect.right - m_cRect.left) / 2;
    const double cx = m_cRect.left + o;
    const double cy = m_cRect.top + o;
    const int32_t nMarks = m_nScaleMarks;
    const float fMax = static_cast<float>(m_iMax);
    const float fStep = nMarks > 1 ? static_cast<float>(static_cast<int64_t>(m_iMax) - m_iMin) /
                                         static_cast<float>(nMarks - 1)
                                   : 0.0f;
    const float fSub = fStep / static_cast<float>(std::max(0, m_nSubdivisions) + 1);

    auto cPoint = [&](double dRadius, float fValue)
    {
        const double a = fGetAngleOf(fValue) * PI_APPROX / 180.0;
        return CGfxPoint{cx + dRadius * std::sin(a), cy - dRadius * std::cos(a)};
    };
    // Every tick goes into one path, stroked once: a stroke call costs far more than its few pixels.
    cContext.vBeginPath();
    auto vTick = [&](float fValue, int32_t nOuter)
    {
        const CGfxPoint p0 = cPoint(o + iScale(2), fValue);
        const CGfxPoint p1 = cPoint(o + iScale(nOuter), fValue);
        cContext.vMoveTo(p0.x, p0.y);
        cContext.vAddLineTo(p1.x, p1.y);
    };

    std::vector<std::pair<float, int32_t>> vecLabels;
    float fValue = static_cast<float>(m_iMin);
    for (int32_t i = 0; i < nMarks; ++i, fValue += fStep)
    {
        vTick(fValue, 7);
        // Minor ticks from this mark (one under the mark itself) up to the next mark, which draws
        // its own, and not past the maximum.
        const float fNext = fValue + fStep;
        const float fTolerance = std::abs(fStep) * 1e-4f;
        if (fSub > 0.0f)
        {
            for (float fMinor = fValue; fMinor < fNext - fTolerance && fMinor <= fMax + fTolerance;
                 fMinor += fSub)
                vTick(fMinor, 4);
        }
        else
            vTick(fValue, 4);

        const int32_t nLabel = static_cast<int32_t>(fValue / 100.0f);
        if ((m_ulStyle & STYLE_LABELS) && (i == 0 || i == nMarks - 1 || nLabel == 0))
            vecLabels.emplace_back(fValue, nLabel);
    }
    if (nMarks > 0)
    {
        cContext.vSetLineWidth(1.0);
        cContext.vSetStrokeColour(m_cScaleColour.cGetOpaqueDeviceRGB());
        cContext.vStrokePath();
    }

    // The labels lie outside the ticks' ring.
    for (const auto& [fLabelValue, nLabel] : vecLabels)
    {
        char achText[16];
        std::snprintf(achText, sizeof achText, "%+d", nLabel);
        const CGfxPoint p = cPoint(o + iScale(20), fLabelValue);
        const CXPRect rBox{static_cast<int32_t>(p.x - iScale(15)), static_cast<int32_t>(p.y - iScale(6)),
                           static_cast<int32_t>(p.x + iScale(15)), static_cast<int32_t>(p.y + iScale(6))};
        vDrawText(cContext, rBox, CXPString("Oxygen"), 11, CXPString(achText), 0x22, CXPColour(0xFFFFFFFF));
    }
}

// ---------------------------------------------------------------- events

void CKnobControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t, std::vector<CXPRect>& vecDirty,
                            int32_t)
{
    // A release always ends the drag, even when the knob was muted or locked meanwhile: otherwise
    // it would keep the panel's mouse for good.
    if (nType == MOUSE_LEFT_UP)
    {
        m_bDragging = 0;
        vecDirty.push_back(CXPRect{m_cRect.left, m_cRect.top, m_cRect.right + iScale(2), m_cRect.bottom});
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        return;
    }

    if (nType == MOUSE_DOUBLE_CLICK)
    {
        if (!bIsMuteObject(m_cParamRef.ulObj) || (m_ulStyle & STYLE_NOT_MUTE_AWARE) ||
            !bIsEnabled(m_cParamRef))
            return;
        const ParamRef cMute = cGetMuteRef();
        const uint32_t ulWas = cReadValue(cMute).ulValue;
        vRecordUndoStep({cMute});
        vExecute(cMakeValue(cMute, PVT_ONOFF, ulWas != 1 ? 1 : 0), vecDirty);
        return;
    }

    if (bIsMuted() || !bIsEnabled(m_cParamRef))
        return;

    const int64_t llSpan = static_cast<int64_t>(m_iMax) - m_iMin;
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
    {
        m_bDragging = 1;
        m_bUndoRecorded = 0;
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        const float fValue = fValueOf(cReadValue(m_cParamRef));
        float r = llSpan != 0 ? (fValue - static_cast<float>(m_iMin)) / static_cast<float>(llSpan) : 0.0f;
        r = std::clamp(r, 0.0f, 1.0f);
        m_iFaderTop = cPoint.y - static_cast<int32_t>((1.0f - r) * DRAG_LENGTH);
        m_iFaderBottom = cPoint.y + static_cast<int32_t>(r * DRAG_LENGTH);
        break;
    }
    case MOUSE_MOVE:
    {
        if (!m_bDragging || m_iFaderBottom == m_iFaderTop)
            break;
        float d =
            static_cast<float>(m_iFaderBottom - cPoint.y) / static_cast<float>(m_iFaderBottom - m_iFaderTop);
        d = std::clamp(d, 0.0f, 1.0f);
        const int64_t llNew = m_iMin + static_cast<int64_t>(d * static_cast<float>(llSpan));
        CParamValue cValue = cReadValue(m_cParamRef);
        if (!m_bUndoRecorded && llNew != llValueOf(cValue))
        {
            m_bUndoRecorded = 1;
            vRecordUndoStep();
        }
        if (cValue.ulValueType == PVT_LEVEL)
            vExecute(cMakeValue(m_cParamRef, PVT_LEVEL, llNew), vecDirty);
        else
        {
            // Other kinds keep the record as read, with the new value in its unsigned word.
            cValue.m_cParamRef = m_cParamRef;
            cValue.ulValue = static_cast<uint32_t>(llNew);
            vExecute(cValue, vecDirty);
        }
        break;
    }
    default:
        break;
    }
}

CXPRect CKnobControl::cOnParamChanged(const CParamValue&)
{
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPString CKnobControl::strGetClassName()
{
    return CXPString("CKnobControl");
}

CXPRect CKnobControl::cOnMouseLeave()
{
    return CXPRect{};
}

CXPRect CKnobControl::cOnMouseEnter()
{
    return CXPRect{};
}
