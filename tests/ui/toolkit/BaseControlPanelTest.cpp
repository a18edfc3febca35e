// The panel base: routing of mouse and keys to controls, focus and Tab order, parameter and meter
// fan-out with held-back redraws, painting order and the panel background.

#include "ToolkitTestSupport.h"

namespace
{

// The panel is made after the base fixture is set up and destroyed before it is torn down, because
// the panel's calls consult the core, for instance for a running multi-update. Tests build their
// scene from probe controls, which record the calls that reach them, and then drive the panel
// directly without a window.
class PanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_pcPanel = std::make_unique<CTestPanel>();
    }
    void TearDown() override
    {
        m_pcPanel.reset();
        ToolkitTest::TearDown();
    }

    // Adds a recording control to the panel, and to the Tab order too when bTab is set. The order
    // of these calls matters: it decides which of two overlapping controls gets the mouse, the
    // painting order and the Tab order.
    CProbeControl* pcProbe(const CXPRect& r, const ParamRef& ref = ParamRef{}, bool bTab = false)
    {
        return m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), r, ref), bTab);
    }

    // Returns the rectangles the panel wants redrawn for this one event. The vector is new on each
    // call, so comparisons are not blurred by earlier events.
    std::vector<CXPRect> vecMouse(int32_t t, int32_t x, int32_t y, int32_t w = 0)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(t, CXPPoint{x, y}, 0, v, w);
        return v;
    }

    std::unique_ptr<CTestPanel> m_pcPanel;
};

TEST_F(PanelTest, MouseEventsReachTheFirstVisibleControlUnderThePointOnly)
{
    CProbeControl* a = pcProbe({10, 10, 50, 50});
    CProbeControl* b = pcProbe({30, 30, 80, 80}); // overlaps a
    CProbeControl* hidden = pcProbe({100, 100, 150, 150});
    hidden->vSetVisible(false);

    // The square from 30 to 50 belongs to both a and b, and a wins there because it was added
    // first. The point (50, 50) is still in that square since the right and bottom edges count as
    // inside; (60, 60) is in b alone.
    struct
    {
        int32_t x, y;
        CProbeControl* pcExpected;
    } cases[] = {
        {40, 40, a},         // overlap: the earlier control wins
        {50, 50, a},         // edges count
        {60, 60, b},         //
        {80, 80, b},         // right and bottom edges too
        {120, 120, nullptr}, // hidden control
        {200, 5, nullptr},   // nothing there
    };
    for (const auto& c : cases)
    {
        a->m_vecMouse.clear();
        b->m_vecMouse.clear();
        hidden->m_vecMouse.clear();
        vecMouse(MOUSE_LEFT_DOWN, c.x, c.y);
        const size_t nA = a->m_vecMouse.size(), nB = b->m_vecMouse.size(), nH = hidden->m_vecMouse.size();
        EXPECT_EQ(nA, c.pcExpected == a ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(nB, c.pcExpected == b ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(nH, 0u);
    }
    // The wheel delta is passed on.
    vecMouse(MOUSE_WHEEL, 20, 20, -3);
    // One entry is enough to prove the delivery: the last point of the loop hit no control, and
    // the records were cleared just before it.
    ASSERT_EQ(a->m_vecMouse.size(), 1u);
    EXPECT_EQ(a->m_vecMouse[0].nType, MOUSE_WHEEL);
    EXPECT_EQ(a->m_vecMouse[0].nWheel, -3);
}

TEST_F(PanelTest, ACapturingControlGetsEveryEventWhereverThePointerIsAndHoverStaysPut)
{
    CProbeControl* drag = pcProbe({10, 10, 50, 50});
    CProbeControl* other = pcProbe({100, 10, 150, 50});
    other->m_strToolTip = CXPString("other");
    // Makes the probe take the capture when it is pressed; from then until the release the panel
    // stops looking for a control under the pointer.
    drag->m_bCaptureOnPress = true;

    vecMouse(MOUSE_MOVE, 20, 20);
    EXPECT_TRUE(drag->bIsHovered());
    vecMouse(MOUSE_LEFT_DOWN, 20, 20);
    ASSERT_EQ(m_pcPanel->m_pcCaptureControl, drag);
    // No control lies at (500, 500); while a capture is held the whole plane counts as being over
    // a control.
    EXPECT_TRUE(m_pcPanel->bIsOverControl(CXPPoint{500, 500}));

    const std::vector<CXPRect> moved = vecMouse(MOUSE_MOVE, 120, 20); // over the other control
    vecMouse(MOUSE_MOVE, -400, 900);                                  // far outside the panel
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(drag->bIsHovered());
    EXPECT_FALSE(other->bIsHovered());
    EXPECT_TRUE(other->m_vecMouse.empty());
    EXPECT_EQ(m_pcPanel->m_strToolTip, "");

    vecMouse(MOUSE_LEFT_UP, 900, 900);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    // The five events are the first move, the press, two moves and the release. The points arrive
    // unclipped, so index 3 still holds the negative x, and the release at (900, 900) is delivered
    // before the capture ends.
    ASSERT_EQ(drag->m_vecMouse.size(), 5u);
    EXPECT_EQ(drag->m_vecMouse[3].cPoint, (CXPPoint{-400, 900}));
    EXPECT_EQ(drag->m_vecMouse[4].nType, MOUSE_LEFT_UP);
}

TEST_F(PanelTest, MovingTheMouseMovesTheHoverAndRedrawsBothControls)
{
    CProbeControl* a = pcProbe({10, 10, 50, 50});
    CProbeControl* b = pcProbe({60, 10, 100, 50});

    EXPECT_EQ(vecMouse(MOUSE_MOVE, 20, 20), (std::vector<CXPRect>{a->m_cRect}));
    EXPECT_TRUE(vecMouse(MOUSE_MOVE, 25, 25).empty()); // still over a: nothing changes
    // The order is part of the contract: the control being left comes first, then the one being
    // entered.
    EXPECT_EQ(vecMouse(MOUSE_MOVE, 70, 20), (std::vector<CXPRect>{a->m_cRect, b->m_cRect}));
    EXPECT_FALSE(a->bIsHovered());
    EXPECT_TRUE(b->bIsHovered());
    // x = 55 lies in the gap between a's right edge at 50 and b's left edge at 60, so a control is
    // left and none is entered.
    EXPECT_EQ(vecMouse(MOUSE_MOVE, 55, 20), (std::vector<CXPRect>{b->m_cRect}));
    EXPECT_EQ(m_pcPanel->m_pcHoverControl, nullptr);

    vecMouse(MOUSE_MOVE, 20, 20);
    // Leaving the panel ends the hover and hands back the rectangle to redraw. The second call
    // finds no hovered control and returns an empty rectangle.
    EXPECT_EQ(m_pcPanel->cOnMouseExit(), a->m_cRect);
    EXPECT_FALSE(a->bIsHovered());
    EXPECT_EQ(m_pcPanel->cOnMouseExit(), CXPRect{});
}

TEST_F(PanelTest, APressMovesTheKeyboardFocusAndRedrawsTheOldFocus)
{
    CProbeControl* t1 = pcProbe({10, 10, 50, 30}, {}, true);
    CProbeControl* t2 = pcProbe({10, 40, 50, 60}, {}, true);
    CProbeControl* plain = pcProbe({100, 10, 150, 30});

    // Nothing had the focus before, so the panel has no old focus to redraw. The rectangle of the
    // control that gains it is not reported here either, as the next press shows: it yields t1
    // alone.
    EXPECT_TRUE(vecMouse(MOUSE_LEFT_DOWN, 20, 20).empty());
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t1);
    EXPECT_EQ(vecMouse(MOUSE_LEFT_DOWN, 20, 50), (std::vector<CXPRect>{t1->m_cRect}));
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t2);
    // A press elsewhere, on a control outside the Tab order or on nothing, takes the focus away.
    EXPECT_EQ(vecMouse(MOUSE_LEFT_DOWN, 120, 20), (std::vector<CXPRect>{t2->m_cRect}));
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, nullptr);
    EXPECT_EQ(plain->m_vecMouse.size(), 1u);
    EXPECT_TRUE(vecMouse(MOUSE_LEFT_DOWN, 300, 300).empty());
}

TEST_F(PanelTest, TabCyclesThroughTheVisibleTextControlsAndShiftTabGoesBack)
{
    CProbeControl* t1 = pcProbe({10, 10, 50, 30}, {}, true);
    CProbeControl* t2 = pcProbe({10, 40, 50, 60}, {}, true);
    CProbeControl* t3 = pcProbe({10, 70, 50, 90}, {}, true);
    m_pcPanel->m_pcFocusControl = t1;

    std::vector<CXPRect> v;
    m_pcPanel->vOnKey(KEY_TAB, 0, v);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t2);
    // v is compared after the first Tab only; the later key presses go on appending to the same
    // vector.
    EXPECT_EQ(v, (std::vector<CXPRect>{t1->m_cRect, t2->m_cRect}));
    EXPECT_EQ(t1->m_nLostFocus, 1);

    // A control hidden by its view is passed over.
    t3->vSetVisible(false);
    // From t2 the next in order is t3, which is hidden, so the search wraps round the end of the
    // list to t1.
    m_pcPanel->vOnKey(KEY_TAB, 0, v);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t1);

    // Shift-Tab from the first goes to the last visible one.
    t3->vSetVisible(true);
    vHoldShift(true);
    // Checks that the simulated key really is held, since otherwise the two steps back would be
    // tested as steps forward. The key is let go at the end so that it does not leak into later
    // tests.
    ASSERT_TRUE(bIsShiftKeyDown());
    m_pcPanel->vOnKey(KEY_TAB, 0, v);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t3);
    m_pcPanel->vOnKey(KEY_TAB, 0, v);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t2);
    vHoldShift(false);
    EXPECT_FALSE(bIsShiftKeyDown());
}

TEST_F(PanelTest, TabWithASingleTextControlKeepsTheFocusOnIt)
{
    CProbeControl* t1 = pcProbe({10, 10, 50, 30}, {}, true);
    m_pcPanel->m_pcFocusControl = t1;
    std::vector<CXPRect> v;
    m_pcPanel->vOnKey(KEY_TAB, 0, v);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t1);
    // With one entry the search wraps round to its start and returns the control it was given. A
    // null start gives null instead of the first control.
    EXPECT_EQ(m_pcPanel->pcGetNextTabControl(t1), t1);
    EXPECT_EQ(m_pcPanel->pcGetPreviousTabControl(t1), t1);
    EXPECT_EQ(m_pcPanel->pcGetNextTabControl(nullptr), nullptr);
}

TEST_F(PanelTest, KeysGoToTheFocusedControlOnly)
{
    CProbeControl* t1 = pcProbe({10, 10, 50, 30}, {}, true);
    std::vector<CXPRect> v;
    // Without a focus nothing happens.
    for (int32_t k : {KEY_TAB, KEY_RETURN, KEY_ESCAPE, KEY_UP})
        m_pcPanel->vOnKey(k, 0, v);
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(t1->m_vecKeys.empty());

    m_pcPanel->m_pcFocusControl = t1;
    // The shift key and the plain key 65 are swallowed by the panel, so seven keys give five calls
    // and five rectangles.
    for (int32_t k : std::vector<int32_t>{KEY_ESCAPE, KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_SHIFT, 65})
        m_pcPanel->vOnKey(k, 0, v);
    EXPECT_EQ(t1->m_vecKeys, (std::vector<int32_t>{KEY_ESCAPE, KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN}));
    EXPECT_EQ(v.size(), 5u);

    v.clear();
    m_pcPanel->vOnKey(KEY_RETURN, 0, v);
    EXPECT_EQ(t1->m_nBeginEdit, 1);
    // The same rectangle comes back twice: the panel does not merge duplicates, and callers have
    // to accept them.
    EXPECT_EQ(v, (std::vector<CXPRect>{t1->m_cRect, t1->m_cRect}));
}

TEST_F(PanelTest, ParameterChangesReachTheControlsShowingTheParameter)
{
    const ParamRef r = cRef(7, 0, 2, 1);
    CProbeControl* shows = pcProbe({10, 10, 50, 30}, r);
    CProbeControl* alsoShows = pcProbe({60, 10, 90, 30}, r);
    CProbeControl* otherExtra = pcProbe({10, 40, 50, 60}, cRef(7, 0, 2, 1, 0, 1)); // differs in ulExData2
    alsoShows->vSetVisible(false);

    CParamValue v(r);
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    std::vector<CXPRect> dirty;
    m_pcPanel->vOnParamChanged(v, dirty);
    // The hidden control is told of the change as well, so that it is up to date when shown again,
    // but it answers with an empty rectangle. The panel passes that on, so users of the list must
    // cope with empty entries. The control with another ulExData2 adds no entry.
    EXPECT_EQ(dirty, (std::vector<CXPRect>{shows->m_cRect, CXPRect{}}));
    EXPECT_EQ(shows->m_vecChanged.size(), 1u);
    EXPECT_EQ(alsoShows->m_vecChanged.size(), 1u);
    EXPECT_TRUE(otherExtra->m_vecChanged.empty());
    // Meter changes only reach the meter controls.
    dirty.clear();
    m_pcPanel->vOnMeterChanged(v, dirty);
    EXPECT_TRUE(dirty.empty());
    // Being in the panel is not enough for meter changes: the control has to stand in this second
    // list too, and the same call that did nothing above now reaches it.
    m_pcPanel->m_vecMeterControls.push_back(shows);
    m_pcPanel->vOnMeterChanged(v, dirty);
    EXPECT_EQ(dirty, (std::vector<CXPRect>{shows->m_cRect}));
}

TEST_F(PanelTest, DuringAMultiUpdateRedrawsAreHeldBack)
{
    const ParamRef r = cRef(7, 0, 2, 1);
    CProbeControl* c = pcProbe({10, 10, 50, 30}, r);
    m_pcPanel->m_vecMeterControls.push_back(c);
    CParamValue v(r);
    std::vector<CXPRect> dirty;

    // The counts below follow from this flag. The first parameter change is held back (1 pending),
    // the one with deferring off goes out (1 dirty), and the meter change is held back whatever
    // the deferring says (2 pending).
    m_pcCore->m_bPendingAction = 1;
    // Parameter redraws wait while the panel defers (the constructor's value) ...
    m_pcPanel->vOnParamChanged(v, dirty);
    EXPECT_TRUE(dirty.empty());
    EXPECT_EQ(m_pcPanel->m_vecPendingRects.size(), 1u);
    // ... and go straight out while it does not.
    m_pcPanel->m_bDeferRedraw = 0;
    m_pcPanel->vOnParamChanged(v, dirty);
    EXPECT_EQ(dirty.size(), 1u);
    // Meter redraws wait during any multi-update.
    m_pcPanel->vOnMeterChanged(v, dirty);
    EXPECT_EQ(dirty.size(), 1u);
    EXPECT_EQ(m_pcPanel->m_vecPendingRects.size(), 2u);
    m_pcCore->m_bPendingAction = 0;

    // The end of the multi-update releases nothing by itself: this change goes straight out while
    // the two held rectangles stay put until vTakePendingRects hands them over and empties the
    // list.
    m_pcPanel->vOnParamChanged(v, dirty);
    EXPECT_EQ(dirty.size(), 2u);
    std::vector<CXPRect> taken;
    m_pcPanel->vTakePendingRects(taken);
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(m_pcPanel->m_vecPendingRects.empty());
}

TEST_F(PanelTest, PaintingDrawsVisibleControlsMeetingTheDirtyRectCaptureLast)
{
    std::vector<CBaseControl*> order;
    CProbeControl* a = pcProbe({10, 10, 50, 50});
    CProbeControl* b = pcProbe({50, 10, 90, 50}); // touches a's right edge
    CProbeControl* c = pcProbe({200, 10, 240, 50});
    CProbeControl* hidden = pcProbe({10, 10, 50, 50});
    hidden->vSetVisible(false);
    for (CProbeControl* p : {a, b, c, hidden})
        p->m_pvecDrawOrder = &order;

    QImage img(300, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&img);
    CQtGraphicsContext ctx(&painter);
    // The dirty rectangle ends at x = 50, where b begins; touching edges count as meeting, so b is
    // drawn along with a, while c at 200 is not.
    m_pcPanel->vPaint(ctx, CXPRect{0, 0, 50, 60});
    EXPECT_EQ(order, (std::vector<CBaseControl*>{a, b}));

    order.clear();
    // a was added first and would be painted first; as the capturing control it is moved to the
    // end, so that it is drawn over the others. It is handed the dirty rectangle and not its own.
    m_pcPanel->m_pcCaptureControl = a;
    m_pcPanel->vPaint(ctx, CXPRect{0, 0, 300, 100});
    EXPECT_EQ(order, (std::vector<CBaseControl*>{b, c, a}));
    EXPECT_EQ(a->m_vecDrawn.back(), (CXPRect{0, 0, 300, 100}));

    // A meter refresh draws the meters meeting the rectangle only.
    order.clear();
    m_pcPanel->m_pcCaptureControl = nullptr;
    // The meter list replaces the control list for this kind of drawing, and visibility still
    // counts: the hidden probe meets the rectangle but is not drawn.
    m_pcPanel->m_vecMeterControls = {c, hidden};
    m_pcPanel->vDrawControlsInRect(ctx, CXPRect{0, 0, 300, 100});
    EXPECT_EQ(order, (std::vector<CBaseControl*>{c}));
}

TEST_F(PanelTest, TheBackgroundIsAGreyPetrolGreyGradientOverTheWholeViewHeight)
{
    m_pcPanel->m_bBackground = true;
    m_pcPanel->vResize(CXPRect{0, 0, 40, 198}); // gradient runs over 200 pixels
    QImage img = cRenderPanel(*m_pcPanel, 40, 198);
    EXPECT_TRUE(bColourNear(img, 20, 0, QColor(51, 51, 51)));
    EXPECT_TRUE(bColourNear(img, 20, 100, QColor(0, 46, 57)));
    // Row 197 is just short of the gradient's end at 200, so the colour is close to the end grey
    // but not equal to it, hence the wider tolerance.
    EXPECT_TRUE(bColourNear(img, 20, 197, QColor(51, 51, 51), 8));
    // Repainting a part gives the same pixels as the whole.
    QImage part(40, 198, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read back. Only rows from 90 to
        // 110 are asked for, so the white fill has to survive outside them exactly, with no
        // tolerance.
        QPainter painter(&part);
        CQtGraphicsContext ctx(&painter);
        m_pcPanel->vPaint(ctx, CXPRect{0, 90, 40, 110});
    }
    EXPECT_TRUE(bColourNear(part, 20, 100, img.pixelColor(20, 100), 2));
    EXPECT_TRUE(bColourNear(part, 20, 20, QColor(255, 255, 255), 0)); // outside: untouched
}

TEST_F(PanelTest, ResizeStoresTheViewSizeAndResetsPositiveScrollOffsets)
{
    // A positive offset is set back to 0 by the resize, while a negative one, here -7, is kept.
    m_pcPanel->vSetScrollX(12);
    m_pcPanel->vSetScrollY(-7);
    m_pcPanel->vResize(CXPRect{0, 0, 640, 480});
    EXPECT_EQ(m_pcPanel->m_cViewSize, (CXPPoint{640, 480}));
    EXPECT_EQ(m_pcPanel->m_cRequestedSize, (CXPPoint{640, 480}));
    EXPECT_EQ(m_pcPanel->nGetScrollX(), 0);
    EXPECT_EQ(m_pcPanel->nGetScrollY(), -7);
}

TEST_F(PanelTest, TooltipsComeFromTheVisibleControlUnderTheScrolledPoint)
{
    CProbeControl* a = pcProbe({10, 10, 50, 50});
    a->m_strToolTip = CXPString("Gain");
    EXPECT_EQ(m_pcPanel->strGetTooltip(CXPPoint{20, 20}), "Gain");
    // The panel adds the scroll offset to the point before it looks for a control: with an offset
    // of 100, y = 20 becomes 120 and misses, while y = -80 becomes 20 and hits.
    m_pcPanel->vSetScrollY(100);
    EXPECT_EQ(m_pcPanel->strGetTooltip(CXPPoint{20, 20}), "");
    EXPECT_EQ(m_pcPanel->strGetTooltip(CXPPoint{20, -80}), "Gain");
    m_pcPanel->vSetScrollY(0);
    a->vSetVisible(false);
    EXPECT_EQ(m_pcPanel->strGetTooltip(CXPPoint{20, 20}), "");

    // Without a hosting view the panel sets no tooltip.
    a->vSetVisible(true);
    std::vector<CXPRect> v;
    m_pcPanel->vOnMouse(MOUSE_MOVE, CXPPoint{20, 20}, 0, v, 0);
    EXPECT_EQ(m_pcPanel->m_strToolTip, "");
    // Both calls have to return quietly when no view hosts the panel, as is the case throughout
    // this fixture.
    m_pcPanel->vUpdateMeterLayers();
    m_pcPanel->vCloseHostWindow();
    EXPECT_EQ(m_pcPanel->pcGetHostView(), nullptr);
}

TEST_F(PanelTest, DeletingAControlClearsThePanelsPointersToIt)
{
    CProbeControl* a = pcProbe({10, 10, 50, 50}, {}, true);
    m_pcPanel->m_pcCaptureControl = a;
    m_pcPanel->m_pcFocusControl = a;
    m_pcPanel->m_pcHoverControl = a;
    // The test deletes the control itself, so it first takes it out of both lists; otherwise they
    // could still hold the deleted control when the panel is torn down. What is left to check is
    // that the control's destructor resets the three single pointers.
    m_pcPanel->m_vecControls.clear();
    m_pcPanel->m_vecTabOrder.clear();
    delete a;
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, nullptr);
    EXPECT_EQ(m_pcPanel->m_pcHoverControl, nullptr);
}

TEST_F(PanelTest, FocusMovesFromAnEditorToTheNextVisibleTextControlWithPostedRedraws)
{
    CProbeControl* t1 = pcProbe({10, 10, 50, 30}, {}, true);
    CProbeControl* t2 = pcProbe({10, 40, 50, 60}, {}, true);
    CProbeControl* t3 = pcProbe({10, 70, 50, 90}, {}, true);
    t2->vSetVisible(false); // locked away from view: no editor may open over it
    m_pcPanel->m_pcFocusControl = t1;
    // Drops messages from the set-up, so that the two counted below come from the focus change
    // alone.
    m_cPlatform.vClearMessages();

    m_pcPanel->vFocusNextTextControl();
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t3);
    EXPECT_EQ(t2->m_nBeginEdit, 0);
    EXPECT_EQ(t3->m_nBeginEdit, 1);
    // The call has no vector in which to return rectangles, so it posts them as messages: first
    // the control that lost the focus, then the one that gained it, with the panel's address in
    // ullData1.
    const auto msgs = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].ullData1, reinterpret_cast<uintptr_t>(m_pcPanel.get()));
    EXPECT_EQ(*msgs[0].pcRect(), t1->m_cRect);
    EXPECT_EQ(*msgs[1].pcRect(), t3->m_cRect);

    // Without a focus control nothing happens.
    m_pcPanel->m_pcFocusControl = nullptr;
    m_pcPanel->vFocusNextTextControl();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 2u);
}

} // namespace
