// The hosting view: a panel shown in it paints its controls, gets the view's mouse, wheel and key
// events as the panel's codes, and only the rectangles the panel reports are repainted.

#include "ToolkitTestSupport.h"

#include <QDialog>
#include <QMouseEvent>
#include <QWheelEvent>

namespace
{

// Holds a test panel and a 300 x 200 view. Tests send events straight to the view and read the
// outcome from two records: the panel's vectors of received codes and the view's paint log. Taking
// the log empties it, so what an earlier step painted must be taken before the step under test.
class HostViewTest : public ToolkitTest
{
protected:
    // The view does not get the panel yet: a test first adds its probes and meters, then calls
    // vShow or vSetPanel.
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_pcPanel = std::make_unique<CTestPanel>();
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(300, 200);
    }
    // Both go before the base teardown, the reverse of SetUp. Resetting an empty pointer does
    // nothing, so a test may already have destroyed either of them.
    void TearDown() override
    {
        m_pcView.reset();
        m_pcPanel.reset();
        ToolkitTest::TearDown();
    }

    // The colour is alpha, red, green, blue from the top byte down: 0xFFFF0000 is opaque red, the
    // default opaque blue. The returned pointer is for looking at the probe; the panel has been
    // handed the object.
    CProbeControl* pcProbe(const CXPRect& r, uint32_t colour = 0xFF0000FF)
    {
        return m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), r, ParamRef{}, colour));
    }

    // Shows the view with the panel and waits for its first picture.
    void vShow()
    {
        m_pcView->vSetPanel(m_pcPanel.get());
        m_pcView->show();
        // A failed ASSERT leaves only this helper, not the test that called it. The condition
        // takes the log on each try, so the first picture is consumed here.
        ASSERT_TRUE(bPumpUntil([&] { return !m_pcView->cTakePaintLog().vecFull.empty(); }));
        // Repaints still queued from showing are carried out and their log entries thrown away, so
        // the test starts with an empty log.
        QCoreApplication::processEvents();
        m_pcView->cTakePaintLog();
    }

    // Everything painted until the paint events stop coming (or the wait, when none come).
    CPanelHostView::CPaintLog cNextPaints(std::chrono::milliseconds wait = std::chrono::milliseconds(2000))
    {
        // Each take empties the view's log, so the pieces are added up here across the tries.
        CPanelHostView::CPaintLog all;
        bPumpUntil(
            [&]
            {
                CPanelHostView::CPaintLog l = m_pcView->cTakePaintLog();
                all.vecFull.insert(all.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
                all.vecMeters.insert(all.vecMeters.end(), l.vecMeters.begin(), l.vecMeters.end());
                // The first paint of either kind ends the wait. If nothing is painted the whole
                // wait runs out, so a test that expects silence passes a short one.
                return !all.vecFull.empty() || !all.vecMeters.empty();
            },
            wait);
        QCoreApplication::processEvents();
        CPanelHostView::CPaintLog l = m_pcView->cTakePaintLog();
        all.vecFull.insert(all.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
        return all;
    }

    // Delivery is synchronous: the panel's records are up to date on return. The timestamp stands
    // in for real time, so gaps between clicks are chosen by the test and cost no waiting.
    void vMouse(QEvent::Type t, Qt::MouseButton b, QPoint p, quint64 ts)
    {
        // The argument after the button is the set of buttons still held: none on a release,
        // otherwise b. A move sent with LeftButton is therefore a drag, one sent with NoButton a
        // move with nothing pressed.
        QMouseEvent e(t, QPointF(p), QPointF(m_pcView->mapToGlobal(p)), b,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
        e.setTimestamp(ts);
        QApplication::sendEvent(m_pcView.get(), &e);
    }

    // The angle is in eighths of a degree, 120 to a notch of an ordinary wheel. The pixel delta is
    // what a touchpad adds; a null point means there is none.
    void vWheel(QPoint p, QPoint pixel, QPoint angle)
    {
        QWheelEvent e(QPointF(p), QPointF(m_pcView->mapToGlobal(p)), pixel, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_pcView.get(), &e);
    }

    std::unique_ptr<CTestPanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
};

TEST_F(HostViewTest, TakingAPanelResizesItAndPaintsItsControlsOverItsBackground)
{
    m_pcPanel->m_bBackground = true;
    pcProbe({20, 20, 60, 60}, 0xFFFF0000);
    CProbeControl* hidden = pcProbe({100, 20, 140, 60}, 0xFF00FF00);
    hidden->vSetVisible(false);
    m_pcView->vSetPanel(m_pcPanel.get());
    EXPECT_EQ(m_pcPanel->m_cViewSize, (CXPPoint{300, 200}));
    EXPECT_EQ(m_pcPanel->pcGetHostView(), m_pcView.get());

    // The hidden probe is compared with a bare spot in the same row, x = 200, so the check needs
    // no fixed background colour for that height.
    const QImage img = m_pcView->grab().toImage();
    EXPECT_TRUE(bColourNear(img, 40, 40, QColor(255, 0, 0)));
    EXPECT_TRUE(
        bColourNear(img, 120, 40, m_pcView->grab().toImage().pixelColor(200, 40))); // hidden: background
    EXPECT_TRUE(bColourNear(img, 200, 0, QColor(51, 51, 51)));

    // Qt holds back the resize event of a hidden widget until it is shown; the view must be
    // visible for the new size to reach the panel at once.
    m_pcView->show();
    m_pcView->resize(400, 250);
    EXPECT_EQ(m_pcPanel->m_cViewSize, (CXPPoint{400, 250}));
}

TEST_F(HostViewTest, MouseButtonsAndMovesArriveAsThePanelsEventCodes)
{
    vShow();
    const QPoint p(30, 40);
    // Left triple click: press, release, double press; the releases that end the double and the
    // triple click and the third press are not passed on.
    vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, 1000);
    vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, 1010);
    vMouse(QEvent::MouseButtonDblClick, Qt::LeftButton, p, 1100);
    vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, 1110);
    vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, 1200);
    vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, 1210);
    // Right button: every press, but only a single click's release.
    vMouse(QEvent::MouseButtonPress, Qt::RightButton, p, 5000);
    vMouse(QEvent::MouseButtonRelease, Qt::RightButton, p, 5010);
    vMouse(QEvent::MouseButtonDblClick, Qt::RightButton, p, 5100);
    vMouse(QEvent::MouseButtonRelease, Qt::RightButton, p, 5110);
    vMouse(QEvent::MouseButtonPress, Qt::RightButton, p, 5200);
    vMouse(QEvent::MouseButtonRelease, Qt::RightButton, p, 5210);
    vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(31, 41), 5220);
    // A press long after the double click is a first click again, and its release counts.
    vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, 9000);
    vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, 9010);
    vMouse(QEvent::MouseButtonPress, Qt::RightButton, p, 12000);
    vMouse(QEvent::MouseButtonRelease, Qt::RightButton, p, 12010);
    // In order: left 1, 2, 7 with the rest of the triple click dropped; right 3, 4, then 3 and 3
    // without their releases; the move 5; and the two late single clicks, 1, 2 and 3, 4.
    EXPECT_EQ(m_pcPanel->m_vecMouseTypes, (std::vector<int32_t>{1, 2, 7, 3, 4, 3, 3, 5, 1, 2, 3, 4}));
}

TEST_F(HostViewTest, APressWhoseReleaseAWindowTookIsCancelledOnce)
{
    vShow();
    const QPoint p(30, 40);
    // A modal window shown over the view (and closed again), from outside or inside the panel.
    auto vModal = []
    {
        QDialog d;
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        QCoreApplication::processEvents();
        d.hide();
    };
    struct Case
    {
        const char* pchName;
        std::function<void(quint64)> fnEvents;
        std::vector<int32_t> vecExpected; // 0: the panel's cancel
    };
    const Case aCases[] = {
        {"a window opens during the drag",
         [&](quint64 t)
         {
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, t);
             vMouse(QEvent::MouseMove, Qt::LeftButton, QPoint(40, 50), t + 10);
             vModal();
             // The drag has already lost its button to the window, and this move arrives with none
             // held. Both are signs of a lost release, yet a single 0 may stand between the two
             // 5s.
             vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(60, 70), t + 20);
         },
         {1, 5, 0, 5}},
        {"the press itself opens a window",
         [&](quint64 t)
         {
             m_pcPanel->m_fnOnPress = vModal;
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, t);
             // The hook is taken out again because the cases share one panel; the presses of the
             // later cases would open a window too.
             m_pcPanel->m_fnOnPress = nullptr;
             vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(60, 70), t + 20);
         },
         {1, 0, 5}},
        {"the release went elsewhere: the next move",
         [&](quint64 t)
         {
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, t);
             vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(60, 70), t + 20);
             // The move before has already cancelled the press, so this one is a plain 5: the 0
             // must not be repeated.
             vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(61, 71), t + 30);
         },
         {1, 0, 5, 5}},
        {"the release went elsewhere: the next press",
         [&](quint64 t)
         {
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, t);
             // A second press of a button that was never released proves the first release lost:
             // the cancel comes first, then the new press as an ordinary 1 with its own release.
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(200, 150), t + 2000);
             vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, 150), t + 2010);
         },
         {1, 0, 1, 2}},
        {"an ordinary drag and a double click",
         [&](quint64 t)
         {
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, t);
             vMouse(QEvent::MouseMove, Qt::LeftButton, QPoint(40, 50), t + 10);
             vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(40, 50), t + 20);
             vMouse(QEvent::MouseButtonPress, Qt::LeftButton, p, t + 5000);
             vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, t + 5010);
             vMouse(QEvent::MouseButtonDblClick, Qt::LeftButton, p, t + 5100);
             vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, t + 5110);
             // The release ending the double click is not passed to the panel, but the view must
             // still count it. Otherwise this move without a button would look like a lost release
             // and add a 0.
             vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(60, 70), t + 5200);
             // With no button down, a modal window has nothing to cancel, so no 0 follows the last
             // 5.
             vModal();
         },
         {1, 5, 2, 1, 2, 7, 5}},
    };
    quint64 t = 100000;
    for (const Case& c : aCases)
    {
        m_pcPanel->m_vecMouseTypes.clear();
        c.fnEvents(t);
        // The wide gap keeps the first press of a case from counting as a further click of the
        // case before.
        t += 100000;
        EXPECT_EQ(m_pcPanel->m_vecMouseTypes, c.vecExpected) << c.pchName;
    }
}

TEST_F(HostViewTest, WheelNotchesArriveAsTheWheelDeltaAndTouchpadStrokesAddUpToNotches)
{
    vShow();
    vWheel(QPoint(10, 10), QPoint(), QPoint(0, 120));      // one notch away from the user
    vWheel(QPoint(10, 10), QPoint(), QPoint(0, -240));     // two notches towards the user
    vWheel(QPoint(10, 10), QPoint(), QPoint(0, 60));       // half a notch: nothing yet
    vWheel(QPoint(10, 10), QPoint(), QPoint(0, 60));       // the other half
    vWheel(QPoint(10, 10), QPoint(0, -7), QPoint(0, -84)); // a touchpad stroke: less than a notch
    vWheel(QPoint(10, 10), QPoint(0, -3), QPoint(0, -36)); // with the one before, a notch down
    vWheel(QPoint(10, 10), QPoint(0, 40), QPoint(0, 480)); // a long stroke: four notches, not 40
    EXPECT_EQ(m_pcPanel->m_vecMouseTypes, (std::vector<int32_t>{6, 6, 6, 6, 6}));
    // Seven wheel events give five entries, since a stroke that does not complete a notch sends
    // nothing. The remainder is kept: -84 - 36 = -120 makes -1. The long stroke counts by its
    // angle, 480 / 120 = 4, not by its 40 pixels.
    EXPECT_EQ(m_pcPanel->m_vecWheel, (std::vector<int32_t>{1, -2, 1, -1, 4}));
}

TEST_F(HostViewTest, OnlyTheRectanglesThePanelReportsAreRepainted)
{
    CProbeControl* a = pcProbe({20, 20, 60, 60});
    CProbeControl* b = pcProbe({100, 20, 140, 60});
    a->m_bDirtyOnMouse = true;
    vShow();
    // The first picture drew both probes; without clearing, those entries would hide whether the
    // press redrew b.
    a->m_vecDrawn.clear();
    b->m_vecDrawn.clear();

    vMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(30, 30), 100);
    const CPanelHostView::CPaintLog log = cNextPaints();
    EXPECT_EQ(log.vecFull, (std::vector<CXPRect>{a->m_cRect}));
    EXPECT_TRUE(log.vecMeters.empty());
    EXPECT_EQ(a->m_vecDrawn, (std::vector<CXPRect>{a->m_cRect}));
    EXPECT_TRUE(b->m_vecDrawn.empty());

    // Repeated and empty rectangles are dropped before redrawing.
    std::vector<CXPRect> rects{b->m_cRect, CXPRect{}, b->m_cRect, CXPRect{5, 5, 5, 9}};
    // Of the four entries one survives: b's rectangle is listed twice, and {5, 5, 5, 9} is empty
    // although it is 4 high, because its width is 0.
    m_pcView->vUpdateRects(rects);
    EXPECT_EQ(cNextPaints().vecFull, (std::vector<CXPRect>{b->m_cRect}));
}

TEST_F(HostViewTest, AMeterRefreshRepaintsOnlyTheMetersInTheirLayer)
{
    CProbeControl* meter = pcProbe({200, 20, 220, 120}, 0xFF00FF00);
    CProbeControl* other = pcProbe({20, 20, 60, 60});
    // The meter must be in this list before vShow, as the layers checked below are made when the
    // view takes the panel.
    m_pcPanel->m_vecMeterControls.push_back(meter);
    vShow();
    ASSERT_EQ(m_pcView->vecGetMeterLayers(), (std::vector<CXPRect>{meter->m_cRect}));
    other->m_vecDrawn.clear();

    m_pcView->vUpdateRect(meter->cGetLayerRect());
    CPanelHostView::CPaintLog log = cNextPaints();
    EXPECT_TRUE(log.vecFull.empty());
    EXPECT_EQ(log.vecMeters, (std::vector<CXPRect>{meter->m_cRect}));

    // A hidden meter has no layer; its rectangle is repainted in full.
    meter->vSetVisible(false);
    // The rebuild brings the layers into line with the new visibility. From then on the same
    // rectangle belongs to the panel's picture and is logged in vecFull.
    m_pcPanel->vUpdateMeterLayers();
    EXPECT_TRUE(m_pcView->vecGetMeterLayers().empty());
    m_pcView->vUpdateRect(meter->m_cRect);
    log = cNextPaints();
    EXPECT_EQ(log.vecFull, (std::vector<CXPRect>{meter->m_cRect}));
    EXPECT_TRUE(log.vecMeters.empty());
}

TEST_F(HostViewTest, LiveMetersThatNobodyWatchesThePaintsOfDoNotGrowTheViewsMemory)
{
    // The program never takes the paint log: a panel left open with its meters moving must not
    // collect a rectangle for every refresh it ever painted.
    CProbeControl* meter = pcProbe({200, 20, 220, 120}, 0xFF00FF00);
    m_pcPanel->m_vecMeterControls.push_back(meter);
    vShow();
    const size_t nRefreshes = 2 * CPanelHostView::PAINT_LOG_LIMIT + 7;
    for (size_t i = 0; i < nRefreshes; ++i)
    {
        m_pcView->vUpdateRect(meter->cGetLayerRect());
        // repaint paints at once, whereas queued updates would be merged into one paint. Each
        // round therefore adds an entry, enough to pass the limit twice over.
        m_pcView->repaint();
    }
    const CPanelHostView::CPaintLog log = m_pcView->cTakePaintLog();
    EXPECT_LE(log.vecMeters.size(), CPanelHostView::PAINT_LOG_LIMIT);
    // The lower bound leaves the view free to drop old entries in blocks, as long as half the
    // limit remains.
    EXPECT_GE(log.vecMeters.size(), CPanelHostView::PAINT_LOG_LIMIT / 2) << "the latest paints are kept";
    EXPECT_TRUE(log.vecFull.empty());
    m_pcView->vUpdateRect(meter->cGetLayerRect());
    m_pcView->repaint();
    EXPECT_EQ(m_pcView->cTakePaintLog().vecMeters, (std::vector<CXPRect>{meter->m_cRect}));
}

TEST_F(HostViewTest, KeysReachThePanelOnlyInsideAPanelWindowWithTheirCodes)
{
    vShow();
    QTest::keyClick(m_pcView.get(), Qt::Key_Return);
    EXPECT_TRUE(m_pcPanel->m_vecKeys.empty());

    m_pcView->vSetInPanelWindow(true);
    QTest::keyClick(m_pcView.get(), Qt::Key_Return);
    QTest::keyClick(m_pcView.get(), Qt::Key_Enter);
    QTest::keyClick(m_pcView.get(), Qt::Key_Tab);
    QTest::keyClick(m_pcView.get(), Qt::Key_Backtab, Qt::ShiftModifier); // Shift (16), then Tab
    QTest::keyClick(m_pcView.get(), Qt::Key_Escape);
    QTest::keyClick(m_pcView.get(), Qt::Key_Up);
    QTest::keyClick(m_pcView.get(), Qt::Key_Down);
    QTest::keyClick(m_pcView.get(), Qt::Key_Left); // passed on as the toolkit's own code
    vHoldShift(false);
    // Eight clicks give nine codes, because the Backtab click sends Shift as a key of its own.
    // Return and Enter share 13, and Backtab arrives as a plain 9.
    EXPECT_EQ(m_pcPanel->m_vecKeys,
              (std::vector<int32_t>{13, 13, 9, 16, 9, 27, 38, 40, static_cast<int32_t>(Qt::Key_Left)}));
}

TEST_F(HostViewTest, TabInsideAPanelWindowMovesThePanelsFocusNotQts)
{
    auto* t1 = m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), {10, 10, 50, 30}), true);
    auto* t2 = m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), {10, 40, 50, 60}), true);
    m_pcView->vSetInPanelWindow(true);
    vShow();
    vMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, 20), 100);
    vMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, 20), 110);
    // The click has to put the focus on t1 first; otherwise finding it on t2 after Tab would not
    // show that it moved.
    ASSERT_EQ(m_pcPanel->m_pcFocusControl, t1);
    QTest::keyClick(m_pcView.get(), Qt::Key_Tab);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, t2);
    // The old and the new focus are repainted.
    const CPanelHostView::CPaintLog log = cNextPaints();
    EXPECT_NE(std::find(log.vecFull.begin(), log.vecFull.end(), t1->m_cRect), log.vecFull.end());
}

TEST_F(HostViewTest, AMultiUpdateInAPanelWindowRedrawsEachHeldBackRectangleOnceAtTheEnd)
{
    const ParamRef r = cRef(7, 0, 2, 1);
    auto* a = m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), {10, 10, 50, 30}, r));
    auto* b = m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), {10, 40, 50, 60}, r));
    m_pcView->vSetInPanelWindow(true);
    vShow();

    m_pcPanel->m_bDeferRedraw = 0;
    m_pcView->vStartMultiUpdate();
    EXPECT_EQ(m_pcPanel->m_bDeferRedraw, 1);
    // The changes below arrive while the core has an action pending and the panel defers redraws.
    // Their rectangles are then held back in the panel instead of being returned in dirty.
    m_pcCore->m_bPendingAction = 1;
    std::vector<CXPRect> dirty;
    for (int i = 0; i < 3; ++i)
        m_pcPanel->vOnParamChanged(CParamValue(r), dirty);
    m_pcCore->m_bPendingAction = 0;
    EXPECT_TRUE(dirty.empty());
    // Nothing may be painted yet, so the wait runs to its end; 300 ms keeps that short.
    EXPECT_TRUE(cNextPaints(std::chrono::milliseconds(300)).vecFull.empty());

    m_pcView->vEndMultiUpdate();
    EXPECT_EQ(m_pcPanel->m_bDeferRedraw, 0);
    EXPECT_TRUE(m_pcPanel->m_vecPendingRects.empty());
    const CPanelHostView::CPaintLog log = cNextPaints();
    std::vector<CXPRect> painted = log.vecFull;
    // The order of painting is not part of the rule. Three changes to a parameter shared by two
    // probes must come down to two rectangles, sorted here by top: 10, then 40.
    std::sort(painted.begin(), painted.end(),
              [](const CXPRect& x, const CXPRect& y) { return x.top < y.top; });
    EXPECT_EQ(painted, (std::vector<CXPRect>{a->m_cRect, b->m_cRect}));
}

TEST_F(HostViewTest, TheViewShowsThePanelsTooltipOncePerChange)
{
    CProbeControl* a = pcProbe({20, 20, 60, 60});
    // C3 A9 is the UTF-8 form of an accented e, while FF can never occur in UTF-8; the text shown
    // ends before it.
    a->m_strToolTip = CXPString("Mute \xC3\xA9\xFF"); // invalid tail is cut
    vShow();
    vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(30, 30), 100);
    EXPECT_EQ(m_pcView->toolTip(), QString::fromUtf8("Mute \xC3\xA9"));
    vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(100, 100), 110);
    EXPECT_TRUE(m_pcView->toolTip().isEmpty());
}

TEST_F(HostViewTest, PanelAndViewMayGoInEitherOrder)
{
    pcProbe({20, 20, 60, 60});
    vShow();
    m_pcPanel.reset(); // the view forgets it
    EXPECT_EQ(m_pcView->pcGetPanel(), nullptr);
    // Painting and a mouse press without a panel must simply pass without touching the destroyed
    // one.
    m_pcView->grab();
    vMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(30, 30), 100);

    m_pcPanel = std::make_unique<CTestPanel>();
    m_pcView->vSetPanel(m_pcPanel.get());
    m_pcView.reset();
    EXPECT_EQ(m_pcPanel->pcGetHostView(), nullptr);
    // With no view to show it, the text is not kept either: m_strToolTip stays empty.
    m_pcPanel->vSetToolTip(CXPString("nothing to show it"));
    EXPECT_EQ(m_pcPanel->m_strToolTip, "");
}

// A panel window closed with the mouse over a button gets no leave event; the button must not
// come back lit when the panel is shown again.
TEST_F(HostViewTest, HidingTheViewTakesTheHoverOffThePanel)
{
    CProbeControl* probe = pcProbe({20, 20, 60, 60});
    vShow();
    vMouse(QEvent::MouseMove, Qt::NoButton, QPoint(40, 40), 1000);
    // Without this the null check after hiding would also pass if the hover had never been set.
    ASSERT_EQ(m_pcPanel->m_pcHoverControl, probe);
    m_pcView->hide();
    EXPECT_EQ(m_pcPanel->m_pcHoverControl, nullptr);
}

TEST_F(HostViewTest, ClosingThePanelsOwnWindowLeavesItWithoutAView)
{
    auto* window = new QWidget;
    // The window deletes itself on closing and takes the view, its child, with it. That is why
    // neither is held by a smart pointer, and the QPointer tells when the window is gone.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(window);
    auto* view = new CPanelHostView(window);
    view->vSetInPanelWindow(true);
    view->vSetPanel(m_pcPanel.get());
    m_pcPanel->vSetOwnWindow(true);
    window->show();

    m_pcPanel->vCloseHostWindow();
    // Checked before events are pumped: the panel must let go of its view during the close itself,
    // as the window may be destroyed only later, from the event loop.
    EXPECT_EQ(m_pcPanel->m_bOwnWindow, 0);
    EXPECT_EQ(m_pcPanel->pcGetHostView(), nullptr);
    EXPECT_TRUE(bPumpUntil([&] { return guard.isNull(); }));
}

} // namespace
