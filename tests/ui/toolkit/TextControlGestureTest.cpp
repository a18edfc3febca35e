// The value text box's gestures: the vertical drag that works as an invisible fader (linear and
// logarithmic by kind), the arrow-key and wheel steps on the level, frequency, Q and delay grids,
// and what blocks them.

#include "ControlTestSupport.h"

#include "ui/toolkit/TextControl.h"

namespace
{

// Drives value text boxes through a test panel and checks what reaches a table-backed device. A
// test places a box, stores a start value, then feeds mouse, wheel or key events to the panel, or
// calls the box's step method directly. The box turns these into parameter commands, which the
// checks read back as sent values, stored values and undo steps. Drags depend on order: the press
// captures the mouse and fixes the fader line, moves send values along it, and the release frees
// the capture. Counts of sent values build up until they are forgotten, so a test with several
// stages clears them between stages.
constexpr uint32_t FADER = CTextControl::STYLE_FADER;

class TextGestureTest : public ControlTest
{
protected:
    // The box spans y 190 to 210, so a press at (50, 200) lands on it. The one-decimal style is
    // added to whatever style is passed, and a null pRef binds the box to m_cRef. The panel takes
    // ownership and also puts the box in its tab order.
    CTextControl* pcBox(int32_t min, int32_t max, uint32_t style = FADER, const ParamRef* pRef = nullptr)
    {
        return pcAdd(new CTextControl(m_pcPanel.get(), {20, 190, 100, 210}, pRef ? *pRef : m_cRef, min, max,
                                      nullptr, style | CTextControl::STYLE_DB_ONE_DECIMAL),
                     true);
    }
    // Sends moves alone, at a fixed x, so the caller must press before and release after. Leaving
    // the box's rectangle is intended: the captured mouse keeps the moves coming to it.
    void vDrag(std::initializer_list<int32_t> ys)
    {
        for (int32_t y : ys)
            vecMouse(MOUSE_MOVE, 50, y);
    }

    const ParamRef m_cRef = cRef(7, 1, 3, 1); // an EQ band's value: not mute-aware
    // Shares channel and object with m_cRef. Storing 6 here makes m_cRef's Q value count in
    // degrees.
    const ParamRef m_cType = cRef(7, 1, 3, 4);
};

// ---------------------------------------------------------------- drags

TEST_F(TextGestureTest, ADragFromTheMiddleReachesTheMaximumAfterHalfTheFaderSize)
{
    CTextControl* b = pcBox(-3000, 1500);
    // -750 is the exact middle of the range: (-750 + 3000) / 4500 = 0.5. The press at y 200
    // therefore puts half of the 100 px line above the pointer and half below.
    vSetLevel(m_cRef, -750);
    std::vector<CXPRect> dirty = vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, b);
    EXPECT_TRUE(bContains(dirty, b->m_cRect));
    EXPECT_EQ(b->m_iFaderTop, 150);
    EXPECT_EQ(b->m_iFaderBottom, 250);

    // Position on the line is d = (250 - y) / 100, so y 190 gives 0.6 and -300. Four moves yield
    // three sent values, because the move to 100 is held at 1500 and an unchanged value is not
    // sent again.
    vDrag({190, 150, 100, 170});
    // -3000 + trunc(d x 4500): d = 0.6, 1, 1 (held at the top), 0.8
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{-300, 1500, 600}));
    // The whole drag is one undo step holding the value from before the press, however many values
    // were sent.
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].lValue, -750);
    vDrag({400});
    EXPECT_EQ(cValue(m_cRef).lValue, -3000);

    dirty = vecMouse(MOUSE_LEFT_UP, 50, 400);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_TRUE(bContains(dirty, b->m_cRect));
    // Three values from the first moves plus the -3000 at the bottom; the release itself sends
    // nothing.
    EXPECT_EQ(vecSent().size(), 4u);
    EXPECT_EQ(m_vecUndo.size(), 1u);
}

TEST_F(TextGestureTest, APressAndReleaseWithoutMotionChangesNothing)
{
    pcBox(-3000, 1500);
    // A pixel is worth 45 units here, so -751 does not fall on a pixel position. Recomputing the
    // value from an unmoved pointer could shift it slightly, which is why a move to the pressed y
    // must send nothing.
    vSetLevel(m_cRef, -751);
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({200});
    vecMouse(MOUSE_LEFT_UP, 50, 200);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(TextGestureTest, TheDragNeedsTheStyleAndThePreferenceAndUsesTheFaderSize)
{
    CTextControl* plain = pcBox(-3000, 1500, 0);
    vSetLevel(m_cRef, -750);
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, plain); // a press still captures
    vDrag({150});
    vecMouse(MOUSE_LEFT_UP, 50, 150);
    EXPECT_TRUE(vecSent().empty());

    // The next box takes the same rectangle, so the first one has to go before it is added.
    m_pcPanel->vDeleteControls();
    pcBox(-3000, 1500);
    m_pcCore->m_cAppPrefs.m_bTextBoxesWorkAsFaders = false;
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({150});
    vecMouse(MOUSE_LEFT_UP, 50, 150);
    EXPECT_TRUE(vecSent().empty());

    m_pcCore->m_cAppPrefs.m_bTextBoxesWorkAsFaders = true;
    // With 200 px the line around the press runs from 100 to 300. At y 150 that is (300 - 150) /
    // 200 = 0.75, and -3000 + 0.75 x 4500 = 375.
    m_pcCore->m_cAppPrefs.m_ulTextBoxFaderSize = 200;
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({150});
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{375})); // d = 150 / 200
}

TEST_F(TextGestureTest, EachKindMapsTheDragItsWay)
{
    // Whole decibels.
    CTextControl* b = pcBox(-3000, 1500, FADER | CTextControl::STYLE_WHOLE_DB);
    vSetLevel(m_cRef, -750);
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({199}); // -3000 + trunc(0.51 x 4500) = -705: whole decibels -700
    vecMouse(MOUSE_LEFT_UP, 50, 199);
    EXPECT_EQ(vecSentLevels().back(), -700);

    // Frequencies on a logarithmic line: the press at the geometric middle, half way up is 20 kHz.
    b->m_iMin = 2000;
    b->m_iMax = 2000000;
    // 63246 is the square root of 2000 x 2000000, the middle of a logarithmic range, so the line
    // again lies about evenly around the press.
    vSetValue(m_cRef, PVT_FREQUENCY, 63246);
    // Drops what the previous kind's drag recorded; otherwise the counts of sent values and undo
    // steps below would include it.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    EXPECT_NEAR(b->m_iFaderTop, 150, 1);
    EXPECT_NEAR(b->m_iFaderBottom, 250, 1);
    vDrag({175});
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_FREQUENCY);
    // From y 200 to 175 is a quarter of the line, so d rises from 0.5 to 0.75 across three
    // decades. The tolerance absorbs the rounding of the line's ends to whole pixels.
    EXPECT_NEAR(vecSent()[0].ulValue, 355656.0, 20000.0); // about 10^(0.75 x 3 + 3.30103)
    // Frequencies travel in the unsigned field, and the signed level field stays 0.
    EXPECT_EQ(vecSent()[0].lValue, 0);
    vDrag({250});
    EXPECT_NEAR(cValue(m_cRef).ulValue, 2000.0, 1.0);
    vecMouse(MOUSE_LEFT_UP, 50, 250);
    EXPECT_EQ(m_vecUndo.size(), 1u);

    // Enumerations round an exact half down.
    b->m_iMin = 0;
    b->m_iMax = 7;
    vSetValue(m_cRef, PVT_INTEGER, 0);
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 50, 200); // the line runs from 100 to 200
    // At 150, 0.5 x 7 = 3.5 gives 3; one pixel higher, 0.51 x 7 = 3.57 gives 4.
    vDrag({150, 149});
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{3, 4}));
    vecMouse(MOUSE_LEFT_UP, 50, 149);

    // The degrees filter type spans 0 to 179 whatever the box's range.
    b->m_iMin = 25;
    b->m_iMax = 12800;
    vSetValue(m_cType, PVT_INTEGER, 6);
    // 25 is the box's minimum, so the press sits at the bottom of the line. Half way up, 0.5 x 179
    // = 89.5 is sent as 89, where the box's own range would give a value in the thousands.
    vSetValue(m_cRef, PVT_Q, 25);
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({150});
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{89}));
    vecMouse(MOUSE_LEFT_UP, 50, 150);

    // Delays linearly; on/off and texts not at all.
    b->m_iMin = 0;
    b->m_iMax = 10000;
    vSetValue(m_cRef, PVT_DELAY, 0);
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    // The start value 0 puts the line at 100 to 200, so y 175 is a quarter of 10000.
    vDrag({175});
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{2500}));
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_DELAY);
    vecMouse(MOUSE_LEFT_UP, 50, 175);
    for (int32_t kind : {PVT_ONOFF, PVT_TEXT, PVT_IPV4})
    {
        vSetValue(m_cRef, kind, 0);
        vForget();
        vecMouse(MOUSE_LEFT_DOWN, 50, 200);
        vDrag({150});
        vecMouse(MOUSE_LEFT_UP, 50, 150);
        EXPECT_TRUE(vecSent().empty()) << kind;
    }
}

TEST_F(TextGestureTest, AMutedOrLockedBoxIgnoresTheDragButAReleaseAlwaysEndsIt)
{
    // A channel's gain and its mute, which differ in the method alone. Unlike m_cRef, this
    // parameter makes the box obey the mute.
    const ParamRef gain = cRef(7, 2, 0, 0);
    const ParamRef mute = cRef(7, 2, 0, 1);
    CTextControl* b = pcBox(-3000, 1500, FADER, &gain);
    vSetLevel(gain, -750);
    vSetValue(mute, PVT_ONOFF, 1);
    // A muted box refuses the press outright: no repaint and no capture, so later moves have
    // nothing to act on.
    EXPECT_TRUE(vecMouse(MOUSE_LEFT_DOWN, 50, 200).empty());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    // Muted in the middle of a drag: no more values, and the release frees the panel's mouse.
    vSetValue(mute, PVT_ONOFF, 0);
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({190});
    vSetValue(mute, PVT_ONOFF, 1);
    vDrag({150});
    EXPECT_EQ(vecSent().size(), 1u);
    // The release must be handled although the box is muted; otherwise the panel would go on
    // routing the mouse to it and the drag flag would stay set.
    vecMouse(MOUSE_LEFT_UP, 50, 150);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(b->m_bDragging, 0);

    vSetValue(mute, PVT_ONOFF, 0);
    // The mute is lifted first, so the disabled state alone has to stop this press. The count
    // below stays at the one value sent from y 190.
    m_pcDevice->m_setDisabled.insert(gain);
    vecMouse(MOUSE_LEFT_DOWN, 50, 200);
    vDrag({150});
    EXPECT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

// ---------------------------------------------------------------- steps

TEST_F(TextGestureTest, TheGridsHaveTheirEndsAndMiddle)
{
    // Entries are 100000 x 2^((i - 169) / 30), thirty to a doubling, with 100000 at index 169. For
    // example, index 170 gives 102337 and index 0 gives 2015.
    const auto& f = CTextControl::aulFrequencyGrid();
    EXPECT_EQ(f[0], 2015u);
    EXPECT_EQ(f[168], 97716u);
    EXPECT_EQ(f[169], 100000u);
    EXPECT_EQ(f[170], 102337u);
    EXPECT_EQ(f[298], 1969831u);
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    // The checked points lie twelve entries to a doubling: 24 entries from 25 to 100, and 84 for
    // the seven doublings up to 12800.
    const auto& q = CTextControl::aulQGrid();
    EXPECT_EQ(q[0], 25u);
    EXPECT_EQ(q[24], 100u);
    EXPECT_EQ(q[108], 12800u);
    EXPECT_TRUE(std::is_sorted(q.begin(), q.end()));
}

TEST_F(TextGestureTest, StepsFollowTheGridOfEachKind)
{
    CTextControl* b = pcBox(-3000, 1500);
    // Delay steps follow the decade: a coarse step is a tenth of it and a fine one a hundredth.
    // From 999, in the decade of 100, coarse gives 1009 and fine 1000. Going down from an exact
    // power of ten uses the decade below, so 1000 drops to 990 rather than 900.
    const struct
    {
        int32_t kind;
        int64_t value;
        bool up;
        bool fine;
        // Empty means no step exists: the value stays and nothing may be sent. A value equal to
        // the start, as at a delay's maximum, leaves open whether a command goes out.
        std::optional<int64_t> next;
        int32_t min, max;
    } cases[] = {
        {PVT_LEVEL, 0, true, false, 10, -3000, 1500},
        {PVT_LEVEL, 0, false, true, -10, -3000, 1500},
        {PVT_LEVEL, 1495, true, false, 1500, -3000, 1500},    // held at the maximum
        {PVT_LEVEL, -2995, false, false, -3000, -3000, 1500}, // and at the minimum
        {PVT_FREQUENCY, 100000, true, false, 102337, 2000, 2000000},
        {PVT_FREQUENCY, 100000, false, false, 97716, 2000, 2000000},
        {PVT_FREQUENCY, 101000, true, false, 104729, 2000, 2000000}, // between points: the one above the next
        {PVT_FREQUENCY, 101000, false, false, 100000, 2000, 2000000},
        {PVT_FREQUENCY, 2000, false, false, {}, 2000, 2000000},
        {PVT_FREQUENCY, 2015, true, false, 2062, 2000, 2000000},
        {PVT_FREQUENCY, 1969831, true, false, {}, 2000, 2000000},
        {PVT_FREQUENCY, 2500000, false, false, 1969831, 2000, 2000000},
        {PVT_Q, 26, false, false, 25, 25, 12800},
        {PVT_Q, 25, false, false, {}, 25, 12800},
        {PVT_Q, 100, true, false, 106, 25, 12800},
        {PVT_Q, 12800, true, false, {}, 25, 12800},
        {PVT_Q, 135, true, false, 150, 25, 12800}, // between 130 and 140
        {PVT_DELAY, 999, true, false, 1009, 0, 1000000},
        {PVT_DELAY, 999, true, true, 1000, 0, 1000000},
        {PVT_DELAY, 1000, false, false, 990, 0, 1000000},
        {PVT_DELAY, 990, true, false, 1000, 0, 1000000},
        {PVT_DELAY, 50, true, false, 51, 0, 1000000},
        {PVT_DELAY, 100, false, false, 99, 0, 1000000},
        {PVT_DELAY, 100, true, false, 110, 0, 1000000},
        {PVT_DELAY, 10000, false, true, 9990, 0, 1000000},
        {PVT_DELAY, 1000000, true, false, 1000000, 0, 1000000}, // held at the maximum
        {PVT_DELAY, 2000000, true, true, 2010000, 0, 5000000},
        {PVT_DELAY, 0, false, false, 0, 0, 1000000},
        {PVT_PLAIN, 5, true, false, {}, 0, 100},
        {PVT_TEXT, 0, true, false, {}, 0, 100},
    };
    for (const auto& c : cases)
    {
        b->m_iMin = c.min;
        b->m_iMax = c.max;
        if (c.kind == PVT_LEVEL)
            vSetLevel(m_cRef, static_cast<int32_t>(c.value));
        else
            vSetValue(m_cRef, c.kind, static_cast<uint32_t>(c.value));
        vForget();
        b->vStepValue(c.up, c.fine);
        const CParamValue now = cValue(m_cRef);
        // 64 bits hold both the signed levels and the unsigned values of the other kinds.
        const int64_t llNow = c.kind == PVT_LEVEL ? now.lValue : static_cast<int64_t>(now.ulValue);
        EXPECT_EQ(llNow, c.next.value_or(c.value)) << c.kind << " " << c.value << (c.up ? " up" : " down");
        if (!c.next)
        {
            EXPECT_TRUE(vecSent().empty()) << c.kind << " " << c.value;
        }
        else if (!vecSent().empty())
        {
            EXPECT_EQ(vecSent()[0].ulValueType, c.kind);
        }
        // Unlike a drag, a step records no undo.
        EXPECT_TRUE(m_vecUndo.empty());
    }

    // The degrees filter type steps by one degree, not below 0.
    vSetValue(m_cType, PVT_INTEGER, 6);
    vSetValue(m_cRef, PVT_Q, 10);
    b->vStepValue(true, false);
    EXPECT_EQ(cValue(m_cRef).ulValue, 11u);
    vSetValue(m_cRef, PVT_Q, 0);
    // Clears the command of the step from 10 to 11, so the check below sees just the refused step
    // at 0.
    vForget();
    b->vStepValue(false, false);
    EXPECT_TRUE(vecSent().empty());
}

TEST_F(TextGestureTest, ArrowKeysAndTheWheelStepOnlyTheFocusedBox)
{
    CTextControl* b = pcBox(-3000, 1500);
    CTextControl* other = pcAdd(
        new CTextControl(m_pcPanel.get(), {20, 250, 100, 270}, cRef(7, 1, 3, 9), -3000, 1500, nullptr, FADER),
        true);
    vSetLevel(m_cRef, 0);
    vSetLevel(cRef(7, 1, 3, 9), 0);

    // The wheel over a box without the focus does nothing.
    vecMouse(MOUSE_WHEEL, 50, 200, 1);
    EXPECT_TRUE(vecSent().empty());

    m_pcPanel->m_pcFocusControl = b;
    // Empties the message record, so the redraw looked for below must come from this key press.
    m_cPlatform.vClearMessages();
    // The key handler hands back one empty rectangle even though the level changed.
    EXPECT_EQ(vecKey(KEY_UP), (std::vector<CXPRect>{CXPRect{}}));
    EXPECT_EQ(cValue(m_cRef).lValue, 10);
    // The key's own dirty list has no room for the box: its redraw is posted.
    const auto posted = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(),
                            [&](const CRecordedUIMessage& m)
                            {
                                // The message must name both the box's rectangle and its panel,
                                // whose address travels as an integer.
                                return *m.pcRect() == b->m_cRect &&
                                       m.ullData1 == static_cast<uint64_t>(
                                                         reinterpret_cast<uintptr_t>(m_pcPanel.get()));
                            }));
    vecKey(KEY_DOWN);
    vecKey(KEY_DOWN);
    EXPECT_EQ(cValue(m_cRef).lValue, -10);
    // Left and Escape are not step keys here, so the count stays at the three vertical arrow
    // presses.
    vecKey(KEY_LEFT);
    vecKey(KEY_ESCAPE);
    EXPECT_EQ(vecSent().size(), 3u);
    // The wheel's sign matters and its size does not: 3 moves the level one step from -10 to 0,
    // and -2 one step from -10 to -20.
    vecMouse(MOUSE_WHEEL, 50, 200, 3);
    vecMouse(MOUSE_WHEEL, 50, 200, -1);
    vecMouse(MOUSE_WHEEL, 50, 200, -2);
    EXPECT_EQ(vecSentLevels(), (std::vector<int32_t>{10, 0, -10, 0, -10, -20}));
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_EQ(cValue(cRef(7, 1, 3, 9)).lValue, 0);
    (void)other;

    // Shift makes delay steps fine.
    b->m_iMin = 0;
    b->m_iMax = 1000000;
    vSetValue(m_cRef, PVT_DELAY, 999);
    vHoldShift(true);
    vecKey(KEY_UP);
    // Shift is application-wide state here, so it has to be released before the coarse step: 1000
    // then goes to 1100, not 1010.
    vHoldShift(false);
    EXPECT_EQ(cValue(m_cRef).ulValue, 1000u);
    vecKey(KEY_UP);
    EXPECT_EQ(cValue(m_cRef).ulValue, 1100u);
}

TEST_F(TextGestureTest, LockedMutedOrRefusedParametersDoNotStep)
{
    const ParamRef gain = cRef(7, 2, 0, 0);
    CTextControl* b = pcBox(-3000, 1500, FADER, &gain);
    vSetLevel(gain, 0);
    m_pcDevice->m_setLocked.insert(gain);
    b->vStepValue(true, false);
    // Each block is lifted before the next is set, so lock, mute and disabled state must stop the
    // step on their own.
    m_pcDevice->m_setLocked.clear();
    vSetValue(cRef(7, 2, 0, 1), PVT_ONOFF, 1);
    b->vStepValue(true, false);
    vSetValue(cRef(7, 2, 0, 1), PVT_ONOFF, 0);
    m_pcDevice->m_setDisabled.insert(gain);
    b->vStepValue(true, false);
    EXPECT_TRUE(vecSent().empty());
    m_pcDevice->m_setDisabled.clear();
    // With nothing in the way the same call does step, which shows that the silence above came
    // from the blocks.
    b->vStepValue(true, false);
    EXPECT_EQ(cValue(gain).lValue, 10);
}

} // namespace
