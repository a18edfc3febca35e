// The gain fader: the thumb's place for any value, drags that send every position through the
// core with one undo step per drag, clicks beside the thumb that step one decibel, and the look
// (scale labels, hidden and locked parameters, the shadow inside the redrawn area).

#include "ControlTestSupport.h"

#include "ui/toolkit/FaderControl.h"

namespace
{

// 24 x 200 without an image: the thumb is 48 high, the scale runs from 44 to 196 (152 pixels).
constexpr CXPRect FADER_RECT{50, 20, 74, 220};

class FaderTest : public ControlTest
{
protected:
    CFaderControl* pcFader(uint32_t style = 0, int32_t max = 1500, int32_t min = -3000)
    {
        return pcAdd(new CFaderControl(m_pcPanel.get(), FADER_RECT, nullptr, m_cGain, style, max, min));
    }

    const ParamRef m_cGain = cRef(7, 2, 0, 0);
};

TEST_F(FaderTest, TheThumbSitsOnTheEdgesAtTheEndsAndNeverLeavesTheControl)
{
    CFaderControl* f = pcFader();
    EXPECT_EQ(f->nGetScaleTop(), 44);
    EXPECT_EQ(f->nGetScaleBottom(), 196);
    const struct
    {
        int32_t value;
        int32_t top;
    } cases[] = {
        {-3000, 172},  // the minimum: on the bottom edge
        {-10000, 172}, // below it (the gain objects allow it): still at the bottom
        {1500, 20},    // the maximum: on the top edge
        {5000, 20},    // above it: held at the top, not drawn outside the control
        {0, 71},       // 2/3 of 152 is 101.3: 220 - 101 - 48
    };
    for (const auto& c : cases)
    {
        vSetLevel(m_cGain, c.value);
        EXPECT_EQ(f->cGetThumbRect(), (CXPRect{50, c.top, 74, c.top + 48})) << c.value;
    }
    // A value of another kind places the thumb by its unsigned word.
    vSetValue(m_cGain, PVT_INTEGER, 1500u);
    EXPECT_EQ(f->cGetThumbRect().top, 20);
}

TEST_F(FaderTest, ADragSendsEveryMoveAndRecordsOneUndoStepWithTheValueBeforeIt)
{
    CFaderControl* f = pcFader();
    vSetLevel(m_cGain, 0);
    std::vector<CXPRect> dirty = vecMouse(MOUSE_LEFT_DOWN, 62, 95); // thumb 71..119, grabbed 24 below its top
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, f);
    EXPECT_TRUE(bContains(dirty, f->cGetRect()));
    EXPECT_TRUE(vecSent().empty());

    vecMouse(MOUSE_MOVE, 62, 85);
    vecMouse(MOUSE_MOVE, 300, 75); // a captured drag follows the pointer anywhere
    vecMouse(MOUSE_MOVE, 62, 75);  // same place: the same value again
    // -3000 + trunc((196 - y) x 4500 / 152)
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{286, 582}));
    for (const CParamValue& v : vecSent())
    {
        EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef, m_cGain));
        EXPECT_EQ(v.ulValueType, PVT_LEVEL);
        EXPECT_EQ(v.ulValue, 0u);
        EXPECT_TRUE(v.strValue.bIsEmpty());
        EXPECT_EQ(v.llValue, 0);
    }
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].pcOwner, m_pcPanel.get());
    ASSERT_EQ(m_vecUndo[0].vecValues.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].lValue, 0);

    dirty = vecMouse(MOUSE_LEFT_UP, 62, 75);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(f->m_bDragging, 0);
    EXPECT_TRUE(bContains(dirty, f->cGetRect()));
    EXPECT_EQ(vecSent().size(), 2u); // nothing at the release

    // The next drag is a gesture of its own.
    vecMouse(MOUSE_LEFT_DOWN, 62, f->cGetThumbRect().top + 10);
    vecMouse(MOUSE_MOVE, 62, 20);
    vecMouse(MOUSE_LEFT_UP, 62, 20);
    EXPECT_EQ(m_vecUndo.size(), 2u);
    EXPECT_EQ(m_vecUndo[1].vecValues[0].lValue, 582);
}

TEST_F(FaderTest, DraggingPastTheEndsPinsTheValueExactly)
{
    pcFader();
    vSetLevel(m_cGain, 0);
    vecMouse(MOUSE_LEFT_DOWN, 62, 95);
    vecMouse(MOUSE_MOVE, 62, -500);
    EXPECT_EQ(cValue(m_cGain).lValue, 1500);
    vecMouse(MOUSE_MOVE, 62, 900);
    EXPECT_EQ(cValue(m_cGain).lValue, -3000);
    vecMouse(MOUSE_LEFT_UP, 62, 900);

    // Another range and marks: -1200 .. 1200.
    m_pcPanel->vDeleteControls();
    CFaderControl* f = pcFader(0, 1200, -1200);
    f->m_nScaleMarks = 9;
    f->m_nSubdivisions = 4;
    vecMouse(MOUSE_LEFT_DOWN, 62, f->cGetThumbRect().top + 1);
    vecMouse(MOUSE_MOVE, 62, -1);
    EXPECT_EQ(cValue(m_cGain).lValue, 1200);
}

TEST_F(FaderTest, ADragThatNeverChangesTheValueLeavesNoUndoStep)
{
    pcFader();
    vSetLevel(m_cGain, -3000);
    vecMouse(MOUSE_LEFT_DOWN, 62, 196); // thumb 172..220
    vecMouse(MOUSE_MOVE, 62, 196);
    vecMouse(MOUSE_MOVE, 62, 260); // below the bottom: the minimum again
    vecMouse(MOUSE_LEFT_UP, 62, 260);
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_TRUE(vecSent().empty());

    // A press and release without motion changes nothing either.
    vSetLevel(m_cGain, 0);
    vecMouse(MOUSE_LEFT_DOWN, 62, 95);
    vecMouse(MOUSE_LEFT_UP, 62, 95);
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_TRUE(vecSent().empty());
}

TEST_F(FaderTest, AClickBesideTheThumbStepsOneDecibelTowardsItWithoutUndo)
{
    CFaderControl* f = pcFader();
    vSetLevel(m_cGain, 0);
    vecMouse(MOUSE_LEFT_DOWN, 62, 30); // above the thumb
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    vecMouse(MOUSE_LEFT_UP, 62, 30);
    const int32_t top = f->cGetThumbRect().top;
    vecMouse(MOUSE_LEFT_DOWN, 62, top + 60); // below it
    vecMouse(MOUSE_LEFT_UP, 62, top + 60);
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{100, 0}));
    EXPECT_TRUE(m_vecUndo.empty());

    // The fader does not limit the step: the processing object does.
    vSetLevel(m_cGain, 1500);
    vecMouse(MOUSE_LEFT_DOWN, 62, 200);
    vecMouse(MOUSE_LEFT_UP, 62, 200);
    vSetLevel(m_cGain, 1500);
    vecMouse(MOUSE_LEFT_DOWN, 62, 200);
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{100, 0, 1400, 1400}));
    vecMouse(MOUSE_LEFT_UP, 62, 200);
    vSetLevel(m_cGain, -3000);
    vecMouse(MOUSE_LEFT_DOWN, 62, 30);
    EXPECT_EQ(vecSentLevels().back(), -2900);
}

TEST_F(FaderTest, ParametersOfAnotherKindOrUnknownToTheCoreAreShownButNeverSent)
{
    CFaderControl* f = pcFader();
    for (int kind : {PVT_INTEGER, PVT_EMPTY})
    {
        vSetValue(m_cGain, kind, 0);
        const int32_t top = f->cGetThumbRect().top;
        vecMouse(MOUSE_LEFT_DOWN, 62, top + 5);
        vecMouse(MOUSE_MOVE, 62, top - 40);
        vecMouse(MOUSE_LEFT_UP, 62, top - 40);
        vecMouse(MOUSE_LEFT_DOWN, 62, 21);
        vecMouse(MOUSE_LEFT_UP, 62, 21);
    }
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(FaderTest, ALockedParameterIgnoresTheMouseButAReleaseAlwaysEndsTheDrag)
{
    CFaderControl* f = pcFader();
    vSetLevel(m_cGain, 0);
    m_pcDevice->m_setDisabled.insert(m_cGain);
    EXPECT_TRUE(vecMouse(MOUSE_LEFT_DOWN, 62, 95).empty());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    vecMouse(MOUSE_LEFT_DOWN, 62, 30);
    EXPECT_TRUE(vecSent().empty());

    // Locked in the middle of a drag (the device went offline): moves send nothing, and the
    // release still gives the panel's mouse back.
    m_pcDevice->m_setDisabled.clear();
    vecMouse(MOUSE_LEFT_DOWN, 62, 95);
    vecMouse(MOUSE_MOVE, 62, 85);
    m_pcDevice->m_setDisabled.insert(m_cGain);
    vecMouse(MOUSE_MOVE, 62, 40);
    EXPECT_EQ(vecSent().size(), 1u);
    vecMouse(MOUSE_LEFT_UP, 62, 40);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(f->m_bDragging, 0);
    vecMouse(MOUSE_MOVE, 62, 20);
    EXPECT_EQ(vecSent().size(), 1u);
}

TEST_F(FaderTest, RectanglesCoverTheShadowAndFollowVisibilityAndHover)
{
    CFaderControl* f = pcFader();
    EXPECT_EQ(f->cGetRect(), (CXPRect{50, 20, 77, 223}));
    EXPECT_EQ(f->cOnParamChanged(CParamValue(m_cGain)), f->cGetRect());
    EXPECT_EQ(f->strGetClassName().sGetString(), "CFaderControl");
    vecMouse(MOUSE_MOVE, 60, 60);
    EXPECT_TRUE(f->bIsHovered());
    EXPECT_EQ(f->cOnMouseLeave(), f->cGetRect());
    EXPECT_FALSE(f->bIsHovered());
    f->vSetVisible(false);
    EXPECT_TRUE(f->cOnParamChanged(CParamValue(m_cGain)).bIsEmpty());
}

// ---------------------------------------------------------------- looks

TEST_F(FaderTest, TheScaleLabelsReadTheRangeInWholeDecibels)
{
    CFaderControl* f = pcFader();
    CRecordingContext c;
    f->vDraw(c, f->cGetRect());
    EXPECT_EQ(c.vecGetTexts(),
              (std::vector<std::string>{"15", "10", "5", "0", "-5", "-10", "-15", "-20", "-25", "-30"}));
    // One stroke of the 10 marks and 9 x 4 minor ticks, one pixel wide, then the track.
    const auto strokes = c.vecGetCalls(EDrawOp::StrokePath);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(nSubpaths(strokes.front()), 10u + 36u);
    EXPECT_EQ(strokes.front().cState.dLineWidth, 1.0);
    const CDrawCall& first = strokes.front();
    ASSERT_GE(first.vecPath.size(), 2u);
    EXPECT_EQ(first.vecPath[0].vecArgs, (std::vector<double>{50.5, 44.5}));
    EXPECT_EQ(first.vecPath[1].vecArgs, (std::vector<double>{74.5, 44.5}));
    EXPECT_EQ(strokes.back().cState.dLineWidth, 3.0);
    EXPECT_EQ(strokes.back().vecPath[0].vecArgs, (std::vector<double>{62.5, 44.5}));

    // No labels with style 0x1; no scale at all when switched off.
    m_pcPanel->vDeleteControls();
    CFaderControl* g = pcFader(CFaderControl::STYLE_NO_LABELS);
    CRecordingContext c2;
    g->vDraw(c2, g->cGetRect());
    EXPECT_TRUE(c2.vecGetTexts().empty());
    g->m_bShowScale = 0;
    g->m_bShowTrack = 0;
    CRecordingContext c3;
    g->vDraw(c3, g->cGetRect());
    EXPECT_TRUE(c3.vecGetCalls(EDrawOp::StrokePath).empty());
    EXPECT_EQ(c3.nGetSaveDepth(), 0u);
}

TEST_F(FaderTest, AHiddenParameterDrawsNothingALockedOneDrawsNormally)
{
    CFaderControl* f = pcFader();
    vSetLevel(m_cGain, 0);
    m_pcDevice->m_setHidden.insert(m_cGain);
    CRecordingContext hidden;
    f->vDraw(hidden, f->cGetRect());
    EXPECT_TRUE(hidden.vecGetCalls().empty());

    m_pcDevice->m_setHidden.clear();
    CRecordingContext shown;
    f->vDraw(shown, f->cGetRect());
    m_pcDevice->m_setDisabled.insert(m_cGain);
    CRecordingContext locked;
    f->vDraw(locked, f->cGetRect());
    EXPECT_EQ(locked.vecGetCalls().size(), shown.vecGetCalls().size());
}

TEST_F(FaderTest, TheShadowStaysInsideTheRedrawnRectangleAndTheThumbShowsItsColours)
{
    pcFader(CFaderControl::STYLE_NO_LABELS);
    vSetLevel(m_cGain, 0); // thumb 50..74 x 71..119
    QImage img = cRender();
    EXPECT_TRUE(bColourNear(img, 62, 73, QColor(198, 70, 70), 12));   // light at the top: 128 + 70
    EXPECT_TRUE(bColourNear(img, 56, 95, QColor(128, 0, 0), 12));     // base colour in the middle
    EXPECT_LT(img.pixelColor(75, 95).red(), 230);                     // shadow one pixel right
    EXPECT_TRUE(bColourNear(img, 77, 95, QColor(255, 255, 255), 0));  // nothing beyond cGetRect
    EXPECT_TRUE(bColourNear(img, 70, 123, QColor(255, 255, 255), 0)); // below the shadow

    // Hovered: lighter, with a grey border.
    m_pcPanel->m_vecControls[0]->cOnMouseEnter();
    img = cRender();
    EXPECT_TRUE(bColourNear(img, 56, 95, QColor(198, 70, 70), 12));
    vSaveToGallery("toolkit_fader_hover", img.copy(0, 0, 140, 240));
}

} // namespace
