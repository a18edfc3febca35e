// The rotary knob: a vertical drag over a fixed 100-pixel line set at the press, one undo step per
// drag, the mute toggle of a double click, the muted look, the value angle and the labels.

#include "ControlTestSupport.h"

#include "graphics/ImageProvider.h"
#include "graphics/RecordedImage.h"
#include "graphics/RecordingImageProvider.h"
#include "platform/QtGraphicsContext.h"
#include "ui/toolkit/KnobControl.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace
{

constexpr double PI_APPROX = 3.1415926535;

class KnobTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // No arc picture painted by an earlier test's knobs.
        CKnobControl::vForgetSharedArcs();
    }
    CKnobControl* pcKnob(const ParamRef& ref, uint32_t style = 0, int32_t min = -4500, int32_t max = 0,
                         const CXPRect& r = {100, 100, 140, 140})
    {
        return pcAdd(new CKnobControl(m_pcPanel.get(), r, nullptr, ref, style, min, max));
    }
    // Radians of the context for knob degrees.
    static double dRad(double deg) { return deg * PI_APPROX / 180.0 - PI_APPROX / 2.0; }

    const ParamRef m_cMatrix = cRef(7, 0, 7, 2, 3); // a matrix gain: no mute of its own
    const ParamRef m_cGain = cRef(7, 4, 0, 0);      // a channel gain: object 0 has a mute
    const ParamRef m_cMute = cRef(7, 4, 0, 1);
};

// While it lives, the knobs' pictures of their unchanging parts are recording bitmaps, which keep
// the calls painted into them.
class CRecordingBitmaps
{
public:
    CRecordingBitmaps() : m_pPrevious(pcSetImageProvider(&m_cProvider)) {}
    ~CRecordingBitmaps() { pcSetImageProvider(m_pPrevious); }
    CRecordingBitmaps(const CRecordingBitmaps&) = delete;
    CRecordingBitmaps& operator=(const CRecordingBitmaps&) = delete;

private:
    CRecordingImageProvider m_cProvider;
    IImageProvider* m_pPrevious;
};

// The strokes of a draw in their order, those painted into the pictures it drew included.
std::vector<CDrawCall> vecStrokesOf(const std::vector<CDrawCall>& vecCalls)
{
    std::vector<CDrawCall> vec;
    for (const CDrawCall& c : vecCalls)
        if (c.eOp == EDrawOp::StrokePath)
            vec.push_back(c);
        else if (c.eOp == EDrawOp::Image && c.pcRecordedImage)
            for (const CDrawCall& i : vecStrokesOf(c.pcRecordedImage->m_vecCalls))
                vec.push_back(i);
    return vec;
}

TEST_F(KnobTest, ADragOfOneHundredPixelsSpansTheRangeWhateverTheKnobsSize)
{
    for (const CXPRect& r : {CXPRect{100, 100, 140, 140}, CXPRect{100, 100, 300, 300}})
    {
        m_pcPanel->vDeleteControls();
        vForget();
        CKnobControl* k = pcKnob(m_cMatrix, 0, -4500, 0, r);
        vSetLevel(m_cMatrix, -4500);
        EXPECT_TRUE(vecMouse(MOUSE_LEFT_DOWN, 120, 120).empty());
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, k);
        EXPECT_EQ(k->m_iFaderTop, 20);
        EXPECT_EQ(k->m_iFaderBottom, 120);
        for (int32_t y : {95, 70, 20, -50})
            vecMouse(MOUSE_MOVE, 500, y);
        // -4500 + trunc(d x 4500) with d = 0.25, 0.5, 1 and 1 again (held)
        EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{-3375, -2250, 0}));
        ASSERT_EQ(m_vecUndo.size(), 1u);
        EXPECT_EQ(m_vecUndo[0].vecValues[0].lValue, -4500);
        const std::vector<CXPRect> dirty = vecMouse(MOUSE_LEFT_UP, 500, -50);
        EXPECT_TRUE(bContains(dirty, (CXPRect{r.left, r.top, r.right + 2, r.bottom})));
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
        EXPECT_EQ(vecSent().size(), 3u);
    }
}

TEST_F(KnobTest, APressWithoutMotionChangesNothingAndThePressCentresTheLineOnTheValue)
{
    CKnobControl* k = pcKnob(m_cMatrix);
    vSetLevel(m_cMatrix, -1125); // three quarters
    vecMouse(MOUSE_LEFT_DOWN, 120, 120);
    EXPECT_EQ(k->m_iFaderTop, 95);
    EXPECT_EQ(k->m_iFaderBottom, 195);
    vecMouse(MOUSE_LEFT_UP, 120, 120);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(m_vecUndo.empty());
    // Below the minimum the line starts at the press; above the maximum it ends there.
    vSetLevel(m_cMatrix, -9000);
    vecMouse(MOUSE_LEFT_DOWN, 120, 120);
    EXPECT_EQ(k->m_iFaderBottom, 120);
    vecMouse(MOUSE_LEFT_UP, 120, 120);
    vSetLevel(m_cMatrix, 600);
    vecMouse(MOUSE_LEFT_DOWN, 120, 120);
    EXPECT_EQ(k->m_iFaderTop, 120);
    vecMouse(MOUSE_LEFT_UP, 120, 120);
}

TEST_F(KnobTest, OtherKindsKeepTheRecordAndChangeItsUnsignedWord)
{
    pcKnob(m_cMatrix, 0, 0, 10);
    m_pcDevice->vSet(m_cMatrix, PVT_INTEGER, 0, "kept");
    vecMouse(MOUSE_LEFT_DOWN, 120, 120); // the line runs from 20 to 120
    vecMouse(MOUSE_MOVE, 120, 70);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_INTEGER);
    EXPECT_EQ(vecSent()[0].ulValue, 5u);
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "kept");
    EXPECT_TRUE(bIsSameParamRef(vecSent()[0].m_cParamRef, m_cMatrix));
}

TEST_F(KnobTest, AMutedKnobRefusesDragsAndADoubleClickTogglesTheMuteWithAnUndoStep)
{
    CKnobControl* k = pcKnob(m_cGain, 0, -3000, 1500);
    vSetLevel(m_cGain, 0);
    vSetValue(m_cMute, PVT_ONOFF, 1);
    EXPECT_TRUE(k->bIsMuted());
    EXPECT_FLOAT_EQ(k->fGetValueAngle(), 150.0f);
    vecMouse(MOUSE_LEFT_DOWN, 120, 120);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    vecMouse(MOUSE_MOVE, 120, 50);
    vecMouse(MOUSE_LEFT_UP, 120, 50);
    EXPECT_TRUE(vecSent().empty());

    for (int32_t t : {MOUSE_LEFT_DOWN, MOUSE_LEFT_UP, MOUSE_DOUBLE_CLICK, MOUSE_LEFT_UP})
        vecMouse(t, 120, 120);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_TRUE(bIsSameParamRef(vecSent()[0].m_cParamRef, m_cMute));
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_ONOFF);
    EXPECT_EQ(vecSent()[0].ulValue, 0u);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_TRUE(bIsSameParamRef(m_vecUndo[0].vecValues[0].m_cParamRef, m_cMute));
    EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 1u);
    EXPECT_FALSE(k->bIsMuted());
    EXPECT_FLOAT_EQ(k->fGetValueAngle(), 50.0f); // 3000 / 4500 of 300 degrees from -150

    // And back: an unmuted knob's double click mutes it (the press before it starts no change).
    for (int32_t t : {MOUSE_LEFT_DOWN, MOUSE_LEFT_UP, MOUSE_DOUBLE_CLICK, MOUSE_LEFT_UP})
        vecMouse(t, 120, 120);
    EXPECT_EQ(vecSent().back().ulValue, 1u);
    EXPECT_EQ(m_vecUndo.size(), 2u);
}

TEST_F(KnobTest, KnobsThatAreNotMuteAwareIgnoreTheMuteAndDoubleClicks)
{
    CKnobControl* k =
        pcKnob(m_cGain, CKnobControl::STYLE_NOT_MUTE_AWARE | CKnobControl::STYLE_LABELS, -3000, 1500);
    CKnobControl* matrix = pcKnob(m_cMatrix, 0, -4500, 0, {200, 100, 240, 140});
    vSetLevel(m_cGain, -3000);
    vSetValue(m_cMute, PVT_ONOFF, 1);
    EXPECT_FALSE(k->bIsMuted());
    EXPECT_FLOAT_EQ(k->fGetValueAngle(), -150.0f);
    vecMouse(MOUSE_DOUBLE_CLICK, 120, 120);
    vecMouse(MOUSE_DOUBLE_CLICK, 220, 120);
    EXPECT_TRUE(vecSent().empty());
    vecMouse(MOUSE_LEFT_DOWN, 120, 120);
    vecMouse(MOUSE_MOVE, 120, 70);
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{-750})); // it drags
    vecMouse(MOUSE_LEFT_UP, 120, 70);

    // A locked parameter: no drag, no toggle.
    m_pcDevice->m_setDisabled.insert(m_cMatrix);
    vecMouse(MOUSE_LEFT_DOWN, 220, 120);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(matrix->m_bDragging, 0);
}

TEST_F(KnobTest, AReleaseEndsTheDragEvenWhenTheKnobWasMutedMeanwhile)
{
    CKnobControl* k = pcKnob(m_cGain, 0, -3000, 1500);
    vSetLevel(m_cGain, -3000);
    vecMouse(MOUSE_LEFT_DOWN, 120, 120);
    vecMouse(MOUSE_MOVE, 120, 110);
    vSetValue(m_cMute, PVT_ONOFF, 1);
    vecMouse(MOUSE_MOVE, 120, 70);
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{-2550}));
    vecMouse(MOUSE_LEFT_UP, 120, 70);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(k->m_bDragging, 0);
}

TEST_F(KnobTest, MuteAwareKnobsFollowEveryMethodOfTheirObject)
{
    CKnobControl* k = pcKnob(m_cGain);
    CKnobControl* matrix = pcKnob(m_cMatrix);
    EXPECT_TRUE(k->bIsParamRef(CParamValue(m_cMute)));
    EXPECT_TRUE(k->bIsParamRef(CParamValue(cRef(7, 4, 0, 5, 9))));
    EXPECT_FALSE(k->bIsParamRef(CParamValue(cRef(7, 4, 0, 1, 0, 1))));
    EXPECT_FALSE(k->bIsParamRef(CParamValue(cRef(7, 5, 0, 1))));
    EXPECT_FALSE(matrix->bIsParamRef(CParamValue(cRef(7, 0, 7, 1, 3))));
    EXPECT_TRUE(matrix->bIsParamRef(CParamValue(m_cMatrix)));
    EXPECT_TRUE(k->cOnMouseEnter().bIsEmpty());
    EXPECT_FALSE(k->bIsHovered());
    EXPECT_TRUE(k->cOnMouseLeave().bIsEmpty());
    EXPECT_EQ(k->cOnParamChanged(CParamValue(m_cGain)), k->m_cRect);
    EXPECT_EQ(k->strGetClassName().sGetString(), "CKnobControl");
}

// ---------------------------------------------------------------- looks

TEST_F(KnobTest, TheValueArcRunsFromTheStartAngleAndAMutedKnobShowsAFullRedArc)
{
    const CRecordingBitmaps cBitmaps;
    CKnobControl* k = pcKnob(m_cGain, CKnobControl::STYLE_NO_SCALE, -3000, 1500);
    vSetLevel(m_cGain, 0);
    CRecordingContext c;
    k->vDraw(c, k->m_cRect);
    auto strokes = vecStrokesOf(c.vecGetCalls());
    ASSERT_EQ(strokes.size(), 2u);
    ASSERT_EQ(strokes[0].vecPath.size(), 1u);
    EXPECT_EQ(strokes[0].vecPath[0].eType, EPathElement::Arc);
    const std::vector<double>& track = strokes[0].vecPath[0].vecArgs;
    EXPECT_EQ(track[0], 120.0);
    EXPECT_EQ(track[1], 120.0);
    EXPECT_EQ(track[2], 18.0); // 40 / 2 - 2
    EXPECT_NEAR(track[3], dRad(-150), 1e-6);
    EXPECT_NEAR(track[4], dRad(150), 1e-6);
    EXPECT_EQ(strokes[0].cState.dLineWidth, 8.0);
    EXPECT_EQ(strokes[0].cState.cStroke, (CGfxColour{0, 0, 0, 1}));
    EXPECT_NEAR(strokes[1].vecPath[0].vecArgs[4], dRad(50), 1e-5);
    EXPECT_EQ(strokes[1].cState.dLineWidth, 6.0);
    EXPECT_EQ(strokes[1].cState.cStroke, CXPColour(0xFFAACCFF).cGetDeviceRGB());

    vSetValue(m_cMute, PVT_ONOFF, 1);
    CRecordingContext m;
    k->vDraw(m, k->m_cRect);
    strokes = vecStrokesOf(m.vecGetCalls());
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_NEAR(strokes[1].vecPath[0].vecArgs[4], dRad(150), 1e-6);
    EXPECT_EQ(strokes[1].cState.cStroke, (CGfxColour{1, 0, 0, 1}));

    // Below the minimum: the track alone.
    vSetValue(m_cMute, PVT_ONOFF, 0);
    vSetLevel(m_cGain, -5000);
    CRecordingContext e;
    k->vDraw(e, k->m_cRect);
    EXPECT_EQ(vecStrokesOf(e.vecGetCalls()).size(), 1u);
    EXPECT_EQ(e.nGetSaveDepth(), 0u);
}

TEST_F(KnobTest, LabelsMarkTheEndsAndZero)
{
    const CRecordingBitmaps cBitmaps;
    const struct
    {
        int32_t min, max;
        std::vector<std::string> labels;
    } cases[] = {
        {-3000, 1500, {"-30", "+0", "+15"}},
        {-4500, 0, {"-45", "+0"}},
    };
    for (const auto& c : cases)
    {
        m_pcPanel->vDeleteControls();
        CKnobControl* k = pcKnob(m_cMatrix, 6, c.min, c.max);
        CRecordingContext r;
        k->vDraw(r, k->m_cRect);
        EXPECT_EQ(r.vecGetTexts(), c.labels);
        // One stroke of the ticks (10 major, 6 minor per interval and one under the last mark), the
        // two arcs.
        const auto strokes = vecStrokesOf(r.vecGetCalls());
        ASSERT_EQ(strokes.size(), 3u);
        EXPECT_EQ(nSubpaths(strokes[0]), 10u + 9u * 6u + 1u);
        EXPECT_EQ(strokes[0].cState.dLineWidth, 1.0);
        EXPECT_EQ(strokes[1].vecPath[0].eType, EPathElement::Arc);
    }
    // Style 1: no ticks, no labels.
    m_pcPanel->vDeleteControls();
    CKnobControl* k = pcKnob(m_cMatrix, CKnobControl::STYLE_NO_SCALE | CKnobControl::STYLE_LABELS);
    vSetLevel(m_cMatrix, -4500);
    CRecordingContext r;
    k->vDraw(r, k->m_cRect);
    EXPECT_TRUE(r.vecGetTexts().empty());
    EXPECT_EQ(vecStrokesOf(r.vecGetCalls()).size(), 1u);
}

// The track and the value arc are painted once into pictures and drawn from them: the knob must look
// pixel for pixel as when they are stroked in place (a platform that makes no picture).
TEST_F(KnobTest, AKnobDrawnFromItsPicturesLooksExactlyAsOneStrokedInPlace)
{
    struct Case
    {
        const char* name;
        CXPRect r;
        uint32_t style;
        int32_t min, max, arc, level;
        bool muted;
    };
    const Case cases[] = {
        {"small matrix knob, no scale",
         {33, 21, 49, 37},
         CKnobControl::STYLE_NO_SCALE,
         -4500,
         0,
         6,
         -4500,
         false},
        {"small matrix knob, a value",
         {33, 21, 49, 37},
         CKnobControl::STYLE_NO_SCALE,
         -4500,
         0,
         6,
         -1200,
         false},
        {"scale and track", {100, 100, 134, 134}, 0, -4500, 0, 6, -2000, false},
        {"scale, labels, default arc", {150, 60, 190, 100}, 6, -3000, 1500, 8, 700, false},
        {"muted", {20, 200, 50, 230}, 0, -3000, 1500, 6, -900, true},
        {"large volume knob", {150, 150, 350, 350}, 6, -3000, 1500, 6, -1500, false},
        {"wider than high", {60, 300, 100, 330}, 0, -4500, 0, 6, -3000, false},
    };
    const auto cPaint = [](CKnobControl& k, const QColor& cUnder)
    {
        QImage cImage(400, 400, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(cUnder);
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        // Line ends left by what the panel drew before: the ticks take them.
        cContext.vSetLineCap(ELineCap::Square);
        k.vDraw(cContext, k.m_cRect);
        cPainter.end();
        return cImage;
    };
    for (const Case& c : cases)
        for (const QColor& cUnder : {QColor(32, 32, 32), QColor(200, 120, 40)})
        {
            m_pcPanel->vDeleteControls();
            CKnobControl* k = pcKnob(m_cGain, c.style, c.min, c.max, c.r);
            vSetLevel(m_cGain, c.level);
            vSetValue(m_cMute, PVT_ONOFF, c.muted ? 1 : 0);
            // Painted first at the default arc width: a changed setting paints its pictures anew.
            (void)cPaint(*k, cUnder);
            k->m_iArcWidth = c.arc;
            k->m_cValueColour = CXPColour(0xFF009CBE);
            const QImage cFromPictures = cPaint(*k, cUnder);
            CRecordingImageProvider cNoBitmaps;
            cNoBitmaps.m_bFailBitmaps = true;
            IImageProvider* pPrevious = pcSetImageProvider(&cNoBitmaps);
            CKnobControl* d = pcKnob(m_cGain, c.style, c.min, c.max, c.r);
            d->m_iArcWidth = c.arc;
            d->m_cValueColour = CXPColour(0xFF009CBE);
            const QImage cInPlace = cPaint(*d, cUnder);
            // Moved by whole pixels, the pictures serve as they are.
            for (CKnobControl* pc : {k, d})
                pc->m_cRect = CXPRect{c.r.left + 7, c.r.top + 3, c.r.right + 7, c.r.bottom + 3};
            const QImage cMovedInPlace = cPaint(*d, cUnder);
            // A new value paints the value arc's picture anew.
            vSetLevel(m_cGain, c.level + 600);
            const QImage cTurnedInPlace = cPaint(*d, cUnder);
            pcSetImageProvider(pPrevious);
            vSetLevel(m_cGain, c.level);
            EXPECT_TRUE(cFromPictures == cInPlace) << c.name;
            EXPECT_TRUE(cPaint(*k, cUnder) == cMovedInPlace) << c.name << ", moved";
            // A knob of the same kind elsewhere draws from the pictures the first one painted.
            CKnobControl* e = pcKnob(m_cGain, c.style, c.min, c.max, d->m_cRect);
            e->m_iArcWidth = c.arc;
            e->m_cValueColour = CXPColour(0xFF009CBE);
            EXPECT_TRUE(cPaint(*e, cUnder) == cMovedInPlace) << c.name << ", another knob";
            vSetLevel(m_cGain, c.level + 600);
            EXPECT_TRUE(cPaint(*k, cUnder) == cTurnedInPlace) << c.name << ", turned";
        }
}

} // namespace
