// Floating panel windows and the messages that reach panels: a panel opens in one window (opening
// it again brings that window forward), closes through its close button or the core, is redrawn
// by the core's messages from any thread on the main thread, and a message for a panel or device
// that has gone is dropped without touching it.

#include "ShellTestSupport.h"

#include "foundation/XPRect.h"
#include "core/Device.h"
#include "core/ParamValue.h"
#include "devices/common/DeviceUIServices.h"
#include "foundation/PointerWord.h"
#include "platform/InPlaceTextField.h"
#include "support/TestFamilyDevice.h"
#include "ui/shell/UIMessageDispatcher.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <new>

// The size given to the panel's constructor comes back as the size of its window: {320, 240} in,
// QSize(320, 240) out.
TEST_F(ShellTest, ShowingAPanelOpensOneFloatingWindowSizedAndNamedFromThePanel)
{
    CRecordingPanel panel(m_pcCore, {320, 240});
    m_pcCore->vShowControlPanel(&panel); // sends 1005
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    ControlPanel* w = m_pcDelegate->vecControlPanels().front();
    EXPECT_EQ(w->getPanel(), &panel);
    EXPECT_EQ(w->panelName(), "\"Recorder\"");
    EXPECT_TRUE(panel.m_bOwnWindow);
    EXPECT_EQ(w->size(), QSize(320, 240));
    EXPECT_EQ(w->minimumSize(), QSize(120, 80));
    EXPECT_EQ(w->parentWidget(), m_pcDelegate->viewController()) << "floats above the main window";
    // The panel's host view is the view inside its own window. This is checked again after the
    // repeated shows, because a repeat must not move the panel to another view.
    EXPECT_EQ(panel.pcGetHostView(), w->panelSubView());

    // Shown again (1011 from the core, or 1005 once more): the same window, none added.
    m_pcCore->vShowControlPanel(&panel);
    // Sent from the main thread, a message is handled before the call returns, so the result is
    // read here without pumping.
    SendUIMessage(m_pcCore, UIMSG_SHOW_DEVICE_PANEL, ullWord(&panel), 0);
    EXPECT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    EXPECT_EQ(panel.pcGetHostView(), w->panelSubView());

    // The panel lives on the stack while the core's open list holds plain pointers, so it is taken
    // out of the core and its window is removed before the test returns.
    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(w);
}

TEST_F(ShellTest, ClosingTheWindowTellsTheCoreAndTheCoreCanCloseIt)
{
    CRecordingPanel a(m_pcCore), b(m_pcCore);
    m_pcCore->vShowControlPanel(&a);
    m_pcCore->vShowControlPanel(&b);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 2);
    ASSERT_EQ(m_pcCore->m_vecOpenPanels.size(), 2u);

    // The close button: 1010 is posted, then the window leaves the list and the core forgets it.
    m_pcDelegate->vecControlPanels().front()->close();
    EXPECT_EQ(m_pcDelegate->vecControlPanels().size(), 2) << "nothing removed inside the close itself";
    vPump();
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    // Windows are listed in opening order: front() was a's window, and b's is the one left.
    EXPECT_EQ(m_pcDelegate->vecControlPanels().front()->getPanel(), &b);
    EXPECT_EQ(m_pcCore->m_vecOpenPanels, std::vector<CBaseControlPanel*>{&b});
    EXPECT_FALSE(a.m_bOwnWindow);

    // The core closes b (1008): the panel's window closes and goes.
    PostUIMessage(m_pcCore, UIMSG_CLOSE_PROCOBJ_PANEL, ullWord(&b), 0);
    vPump();
    // Both panels have left the window list and the core's list by way of the messages, so this
    // test needs no cleanup of its own.
    EXPECT_TRUE(m_pcDelegate->vecControlPanels().isEmpty());
    EXPECT_TRUE(m_pcCore->m_vecOpenPanels.empty());
    EXPECT_FALSE(b.m_bOwnWindow);
    // A panel that outlives its window must not keep a pointer to the view it was shown in.
    EXPECT_EQ(b.pcGetHostView(), nullptr);
}

TEST_F(ShellTest, RedrawMessagesFromAnotherThreadRunOnTheMainThread)
{
    CRecordingPanel panel(m_pcCore);
    m_pcCore->vShowControlPanel(&panel);
    vPump();
    // Zeroed only after the pump, so that redraws caused by opening the panel do not count towards
    // the exact number expected below.
    panel.m_nMarkAllDirty = 0;

    std::thread worker(
        [this, &panel]
        {
            PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, ullWord(&panel), 0);
            // The main thread is about to wait in join() and pumps nothing there. A send that
            // waited for its handler would therefore deadlock, so from another thread it has to
            // queue as a post does.
            SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2, ullWord(&panel), 0);
            // The rectangle is allocated for this message and the test never frees it: ownership
            // travels with the message.
            PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, ullWord(&panel),
                          ullWord(new CXPRect{1, 2, 30, 40}));
        });
    worker.join();
    EXPECT_EQ(panel.m_nMarkAllDirty, 0) << "nothing runs on the sending thread";
    vPump();
    // Two of the three messages ask for the whole panel. The rectangle message does not mark
    // everything dirty, so it adds nothing to this count.
    EXPECT_EQ(panel.m_nMarkAllDirty, 2);
    EXPECT_EQ(panel.m_cLastThread, std::this_thread::get_id());

    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
}

TEST_F(ShellTest, MessagesForAPanelOrDeviceThatHasGoneAreDropped)
{
    // Held on the heap so that the panel can be destroyed in the middle of the test while its
    // window and its messages stay behind.
    auto pPanel = std::make_unique<CRecordingPanel>(m_pcCore);
    // The address is kept as a plain number, which the messages can go on naming after the object
    // has ended.
    const uint64_t ullPanel = ullWord(pPanel.get());
    m_pcCore->vShowControlPanel(pPanel.get());
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    ControlPanel* w = m_pcDelegate->vecControlPanels().front();

    // The panel goes while messages naming it wait in the queue (ASan reports any use).
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, ullPanel, 0);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, ullPanel, ullWord(new CXPRect{0, 0, 5, 5}));
    PostUIMessage(m_pcCore, UIMSG_RESET_ACTIVE_PAGE, ullPanel, 0);
    PostUIMessage(m_pcCore, UIMSG_BRING_PANEL_TO_FRONT, ullPanel, 0);
    PostUIMessage(m_pcCore, UIMSG_SHOW_PROCOBJ_PANEL, ullPanel, 0);
    m_pcCore->vRemoveOpenPanel(pPanel.get());
    pPanel.reset();
    // The window outlives its panel and stays in the list, but it has let go of the pointer before
    // the queue is pumped. Painting or handling a message there cannot reach the destroyed panel
    // through it.
    EXPECT_EQ(w->getPanel(), nullptr);
    vPump();
    EXPECT_EQ(m_pcDelegate->vecControlPanels().size(), 1) << "no second window for a gone panel";

    // Its window still leaves the list when the core reports the deletion.
    SendUIMessage(m_pcCore, UIMSG_DELETE_DEVICE, ullPanel, 0);
    // The window's getPanel() is already null, so finding the window to remove cannot depend on
    // that pointer; the message has only the old address to go by.
    EXPECT_TRUE(m_pcDelegate->vecControlPanels().isEmpty());

    // Devices: a pointer the core does not hold is never used.
    static char s_gone[64];
    // The buffer is real memory that was never added to the core as a device, so each of these
    // messages carries a well-formed address that matches no device.
    PostUIMessage(m_pcCore, UIMSG_DEVICE_OFFLINE, ullWord(s_gone), 0);
    PostUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METERS, ullWord(s_gone), 1);
    PostUIMessage(m_pcCore, UIMSG_ERASE_FIRMWARE_DIALOG, ullWord(s_gone), ullWord(new CXPString("1,2,3")));
    PostUIMessage(m_pcCore, UIMSG_SYNC_GROUPS_AND_LINKS, ullWord(s_gone), 0);
    vPump();
    // The dropped device messages leave no result to read. What counts is that the pump gets
    // through all four and that no quit was counted.
    EXPECT_EQ(m_nQuits, 0);
}

TEST_F(ShellTest, ResetActivePageSetsTheViewAgainAndRedrawsItsWindow)
{
    CRecordingPanel panel(m_pcCore);
    m_pcCore->vShowControlPanel(&panel);
    // Cleared right before the send, which is handled before it returns, so the counts below hold
    // just what the reset did: one view set and one full redraw.
    panel.m_nMarkAllDirty = 0;
    SendUIMessage(m_pcCore, UIMSG_RESET_ACTIVE_PAGE, ullWord(&panel), 0);
    EXPECT_EQ(panel.m_vecSetViews, std::vector<int32_t>{4});
    EXPECT_EQ(panel.m_nMarkAllDirty, 1);
    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
}

TEST_F(ShellTest, MeterBatchRedrawsOnlyTheMeterLayersOfAFloatingPanel)
{
    CRecordingPanel panel(m_pcCore);
    panel.m_vecLayers = {CXPRect{10, 10, 40, 100}};
    m_pcCore->vShowControlPanel(&panel);
    ControlPanel* w = m_pcDelegate->vecControlPanels().front();
    CPanelHostView* v = w->panelSubView();
    v->vUpdateMeterLayers();
    // The first picture, which meter refreshes draw over.
    ASSERT_TRUE(bPumpUntil([&] { return !v->cTakePaintLog().vecFull.empty(); }));
    // Paints left over from opening are run and their log thrown away, otherwise they would be
    // taken for the result of the updates below.
    vPump();
    v->cTakePaintLog();
    // Everything painted until the paint events stop coming.
    auto paints = [&]
    {
        CPanelHostView::CPaintLog all;
        // Taking the log also empties it, so each round is added to the total. Waiting ends at the
        // first paint of either kind, or after a second when nothing is painted.
        bPumpUntil(
            [&]
            {
                CPanelHostView::CPaintLog l = v->cTakePaintLog();
                all.vecFull.insert(all.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
                all.vecMeters.insert(all.vecMeters.end(), l.vecMeters.begin(), l.vecMeters.end());
                return !all.vecFull.empty() || !all.vecMeters.empty();
            },
            std::chrono::milliseconds(1000));
        // A whole-view paint may still follow the paint that ended the wait. It is collected too,
        // so that an empty vecFull really means the view was not repainted.
        vPump();
        CPanelHostView::CPaintLog l = v->cTakePaintLog();
        all.vecFull.insert(all.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
        return all;
    };

    // While an action is pending, updateRects treats its rectangles as a meter batch: only those
    // equal to a meter layer are redrawn.
    m_pcCore->vSetPendingAction(1);
    // The layer is named twice and a third rectangle starts at 11 instead of 10. One meter paint
    // is expected: the duplicates merge, and the third equals no layer.
    std::vector<CXPRect> rects{CXPRect{10, 10, 40, 100}, CXPRect{10, 10, 40, 100}, CXPRect{11, 10, 40, 100}};
    w->updateRects(rects);
    // Cleared before paints() pumps, so the choice between a meter redraw and an ordinary one has
    // to be made inside updateRects, not when the paint arrives.
    m_pcCore->vClearPendingAction();
    const auto log = paints();
    // The inner parentheses are needed: the preprocessor does not group by braces, so bare commas
    // in the rectangle would split the macro's arguments.
    EXPECT_EQ(log.vecMeters, std::vector<CXPRect>{(CXPRect{10, 10, 40, 100})});
    EXPECT_TRUE(log.vecFull.empty()) << "a rectangle one pixel off a layer redraws nothing";

    // Outside a meter batch the same off-by-one rectangle is an ordinary redraw.
    std::vector<CXPRect> other{CXPRect{11, 10, 40, 100}};
    w->updateRects(other);
    EXPECT_FALSE(paints().vecFull.empty());

    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(w);
}

TEST(ControlPanelPlace, OpensBesideTheSideBarCascadedAndInsideTheScreen)
{
    // The first place is the side bar's top right corner: x = 0 + 220 = 220, y = 87. Each place
    // already taken moves the window 28 right and 28 down, giving (248, 115) and then (276, 143).
    const QRect rSide(0, 87, 220, 700);
    // The screen limits each axis on its own. A panel 900 high fits at y 87 (987) but not at 115
    // (1015 > 1000), so the second window moves only sideways, to (248, 87). With the side bar
    // ending at 1620, a panel 840 wide is pulled back to x = 1600 - 840 = 760.
    const QRect rScreen(0, 0, 1600, 1000);
    const QSize cPanel(840, 700);
    const struct
    {
        const char* name;
        QSize size;
        QRect side, available;
        // Corners of the windows now open. Only a window standing on a cascade place blocks it:
        // one at (500, 300) leaves (220, 87) free, and so does one at (248, 115), since the first
        // free place is used.
        QList<QPoint> taken;
        // When the limits conflict, the top left corner wins: a 2000 by 1200 panel goes to (0, 0),
        // so its overhang is at the right and the bottom. An available area starting at y 30
        // likewise pushes a window up from 10 to 30.
        QPoint expected;
    } cases[] = {
        {"first window", cPanel, rSide, rScreen, {}, {220, 87}},
        {"second window", cPanel, rSide, rScreen, {{220, 87}}, {248, 115}},
        {"third window", cPanel, rSide, rScreen, {{220, 87}, {248, 115}}, {276, 143}},
        {"first place freed", cPanel, rSide, rScreen, {{248, 115}}, {220, 87}},
        {"moved window frees its place", cPanel, rSide, rScreen, {{500, 300}}, {220, 87}},
        {"no room below: next to it", {840, 900}, rSide, rScreen, {{220, 87}}, {248, 87}},
        {"no main window", cPanel, QRect(), rScreen, {}, {0, 0}},
        {"right edge", cPanel, QRect(1400, 87, 220, 700), rScreen, {}, {760, 87}},
        {"above the available area", cPanel, QRect(0, 10, 220, 700), QRect(0, 30, 1600, 970), {}, {220, 30}},
        {"bigger than the screen", {2000, 1200}, rSide, rScreen, {}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlPanel::ptFirstPosition(c.size, c.side, c.available, c.taken), c.expected) << c.name;
}

TEST_F(ShellTest, PanelWindowsOpenBesideTheSideBarAndCascade)
{
    // Small panels leave room for the plain cascade step; a window pulled back by the edge of the
    // screen would miss the exact offsets checked below.
    CRecordingPanel a(m_pcCore, {200, 100}), b(m_pcCore, {200, 100});
    const CPanelHostView* pSide = m_pcDelegate->viewController()->sideBarView();
    // The side bar is a child widget, so its own position is relative to its parent. It is mapped
    // to global coordinates to compare with the position of a top-level window.
    const QPoint ptSide = pSide->mapToGlobal(QPoint(0, 0));
    m_pcCore->vShowControlPanel(&a);
    m_pcCore->vShowControlPanel(&b);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 2);
    const QPoint ptA = m_pcDelegate->vecControlPanels()[0]->pos();
    EXPECT_EQ(ptA.x(), ptSide.x() + pSide->width()) << "the side bar stays uncovered";
    EXPECT_EQ(m_pcDelegate->vecControlPanels()[1]->pos() - ptA,
              QPoint(ControlPanel::CASCADE_STEP, ControlPanel::CASCADE_STEP));

    // A copy, because removePanel takes windows out of the delegate's list while this loop runs.
    const QList<ControlPanel*> vecWindows = m_pcDelegate->vecControlPanels();
    for (ControlPanel* w : vecWindows)
    {
        m_pcCore->vRemoveOpenPanel(const_cast<CBaseControlPanel*>(w->pcPanelKey()));
        m_pcDelegate->removePanel(w);
    }
}

TEST(ControlPanelColour, ComponentsAreClampedScaledAndTruncated)
{
    // The word is laid out as alpha, red, green, blue. In the second row 1.2 is clamped to 1 (FF),
    // -0.1 to 0, and 0.5 gives 127.5, cut to 127 (7F) where rounding would give 80. In the third,
    // zero alpha leaves the blue at FF: the colour is not multiplied by alpha.
    const struct
    {
        double r, g, b, a;
        uint32_t expected;
    } cases[] = {
        {1.0, 0.0, 0.0, 1.0, 0xFFFF0000u},
        {1.2, 0.5, -0.1, 0.5, 0x7FFF7F00u},
        {0.0, 0.0, 1.0, 0.0, 0x000000FFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlPanel::ulColourWord(c.r, c.g, c.b, c.a), c.expected) << c.r << "," << c.b;
}

TEST_F(ShellTest, AMessageQueuedForAGonePanelIsDroppedWhenANewPanelTakesItsAddress)
{
    // Panel A opens, messages for it are queued, it closes and ends; panel B is then made at the
    // same address and opened. None of A's messages may reach B or B's window.
    alignas(CRecordingPanel) unsigned char storage[sizeof(CRecordingPanel)];
    // Both panels are built in one buffer, since the heap gives no promise that B would land where
    // A was.
    auto* pA = new (storage) CRecordingPanel(m_pcCore);
    const uint64_t ullAddress = ullWord(pA);
    m_pcCore->vShowControlPanel(pA);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    std::thread worker(
        [&]
        {
            PostUIMessage(m_pcCore, UIMSG_RESET_ACTIVE_PAGE, ullAddress, 0);
            PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, ullAddress, 0);
            PostUIMessage(m_pcCore, UIMSG_CLOSE_PROCOBJ_PANEL, ullAddress, 0);
        });
    worker.join();
    // A closes without a pump in between, so its three messages are still queued when B opens.
    m_pcCore->vRemoveOpenPanel(pA);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
    // An object made by placement new has to be destroyed by hand, and A must end before B is
    // built in the same storage.
    pA->~CRecordingPanel();

    auto* pB = new (storage) CRecordingPanel(m_pcCore);
    ASSERT_EQ(ullWord(pB), ullAddress);
    m_pcCore->vShowControlPanel(pB);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    pB->m_nMarkAllDirty = 0;
    // A's messages are handled only now, when their address names a live, open panel again.
    // Looking the address up among the open panels would find B, so the address alone cannot
    // decide whether to deliver.
    vPump();
    EXPECT_TRUE(pB->m_vecSetViews.empty()) << "A's page reset reached B";
    EXPECT_EQ(pB->m_nMarkAllDirty, 0) << "A's redraw reached B";
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1) << "A's close closed B's window";
    EXPECT_EQ(m_pcCore->m_vecOpenPanels, std::vector<CBaseControlPanel*>{pB});

    // A message queued for B itself is delivered.
    PostUIMessage(m_pcCore, UIMSG_RESET_ACTIVE_PAGE, ullAddress, 0);
    vPump();
    // Delivery to the same address shows that the earlier messages were dropped for belonging to
    // A, not because the address had been blocked.
    EXPECT_EQ(pB->m_vecSetViews, std::vector<int32_t>{4});

    m_pcCore->vRemoveOpenPanel(pB);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
    pB->~CRecordingPanel();
}

TEST_F(ShellTest, MeterReadingsOfManyReportsAreAppliedTogetherByTheSharedTimer)
{
    struct CBatchCountingPanel : CRecordingPanel
    {
        using CRecordingPanel::CRecordingPanel;
        void vSetDeferRedraw(bool bDefer) override
        {
            // A batch switches deferring on and later off; counting only the switch to true makes
            // each batch count once.
            m_nBatches += bDefer ? 1 : 0;
            CRecordingPanel::vSetDeferRedraw(bDefer);
        }
        int m_nBatches = 0;
    } panel(m_pcCore);
    m_pcCore->vShowControlPanel(&panel);
    CUIMessageDispatcher& dispatcher = m_pcDelegate->cGetDispatcher();

    // Three units report in quick succession from the comms thread.
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 3; ++i)
                PostUIMessage(m_pcCore, UIMSG_METER_UPDATE_PARAMETER,
                              ullWord(new std::vector<CParamValue*>{new CParamValue(), new CParamValue()}),
                              0);
        });
    worker.join();
    // This delivers the posted messages without running timers. A normal pump could let the tick
    // fire, and the check for "not applied yet" would depend on timing.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(panel.m_nBatches, 0) << "applied before the tick";
    EXPECT_TRUE(dispatcher.pcMeterTimer()->isActive());
    EXPECT_EQ(dispatcher.pcMeterTimer()->interval(), 33);

    ASSERT_TRUE(bPumpUntil([&] { return panel.m_nBatches > 0; }));
    // The condition never holds, so this simply pumps for 120 ms. That is more than three periods
    // of 33 ms, enough for a second batch to show up.
    bPumpUntil([] { return false; }, std::chrono::milliseconds(120));
    EXPECT_EQ(panel.m_nBatches, 1) << "one repaint for the three reports";
    EXPECT_FALSE(dispatcher.pcMeterTimer()->isActive()) << "the timer idles when nothing waits";

    // While a batch of the core's own is pending the readings are dropped (and freed), as before.
    m_pcCore->vSetPendingAction(1);
    PostUIMessage(m_pcCore, UIMSG_METER_UPDATE_PARAMETER,
                  ullWord(new std::vector<CParamValue*>{new CParamValue()}), 0);
    // The tick must come while the action is still pending. Were it cleared first, the waiting
    // readings would be applied and the count would reach 2.
    bPumpUntil([] { return false; }, std::chrono::milliseconds(120));
    m_pcCore->vClearPendingAction();
    EXPECT_EQ(panel.m_nBatches, 1);

    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(m_pcDelegate->vecControlPanels().front());
}

TEST_F(ShellTest, WorkHandedOverByTheCommsThreadRunsOnTheMainThreadUnlessItsDeviceHasGone)
{
    static char s_gone[64]; // never a device of the core
    // The calls capture this vector by reference, so the queue has to be pumped before the test
    // returns. The worker only posts; the entries are added on the main thread, so no lock is
    // needed.
    std::vector<std::thread::id> ran;
    std::thread worker(
        [&]
        {
            // The device word is 0, so the call is tied to no device and runs in any case.
            PostUIMessage(
                m_pcCore, UIMSG_MAIN_THREAD_CALL, 0,
                ullWord(new std::function<void()>([&] { ran.push_back(std::this_thread::get_id()); })));
            // Should this call run after all, it would add an empty thread id, and the comparison
            // with a single entry below would fail.
            PostUIMessage(m_pcCore, UIMSG_MAIN_THREAD_CALL, ullWord(s_gone),
                          ullWord(new std::function<void()>([&] { ran.push_back({}); })));
        });
    worker.join();
    EXPECT_TRUE(ran.empty());
    vPump();
    EXPECT_EQ(ran, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(ShellTest, AUnitGoingOfflineEndsTheTransferSheetShownForIt)
{
    // The link gives up on the comms thread; on the main thread the unit's family services hear of
    // it, so that a progress sheet waiting for the unit's replies ends.
    struct CLossServices : IDeviceUIServices
    {
        IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
        bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
        bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
        bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
        // The only service with an effect: it records each device reported lost, so the test can
        // check both which one it was and that it was told once.
        void vTransferDeviceLost(CDevice& cDevice) override { m_vecLost.push_back(&cDevice); }
        std::vector<CDevice*> m_vecLost;
    } cServices;
    CDevice* pDevice = new CTestFamilyDevice(m_pcCore, 201, 7, CXPString("Stage Left"), DEVICE_FAMILY_K37);
    m_pcCore->vAddDevice(pDevice, 0, false);
    // Services are registered per device family, not per device. The previous ones are kept and
    // put back at the end, because cServices lives on this stack.
    IDeviceUIServices* pcPrevious = pcSetDeviceUIServices(pDevice->ulGetDeviceFamily(), &cServices);
    std::thread([&] { PostUIMessage(m_pcCore, UIMSG_DEVICE_OFFLINE, ullPointer(pDevice), 0); }).join();
    ASSERT_TRUE(bPumpUntil([&] { return !cServices.m_vecLost.empty(); }));
    EXPECT_EQ(cServices.m_vecLost, std::vector<CDevice*>{pDevice});
    pcSetDeviceUIServices(pDevice->ulGetDeviceFamily(), pcPrevious);
}

TEST_F(ShellTest, APressInAViewEndsInPlaceEditingInItsWindowAndClosesTheColourPanel)
{
    MainWindowController* pcMain = m_pcDelegate->viewController();
    CPanelHostView* pcSideBar = pcMain->sideBarView();
    CPanelHostView* pcMainView = pcMain->mainView();
    // Qt gives keyboard focus only within the active window, so the window is activated before the
    // field's hasFocus() is checked.
    pcMain->activateWindow();
    QApplication::setActiveWindow(pcMain);
    // Sends a press and its release straight to the view. sendEvent returns after the handlers
    // have run, so the effects can be checked at once. The release reports no buttons held, as Qt
    // does once the last one is up.
    auto fnPress = [](CPanelHostView* pcView, Qt::MouseButton eButton)
    {
        const QPoint p(5, 5);
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(pcView->mapToGlobal(p)), eButton, eButton,
                      Qt::NoModifier);
        QApplication::sendEvent(pcView, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(p), QPointF(pcView->mapToGlobal(p)), eButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pcView, &r);
    };

    // A name edited in place over the side bar; the user clicks elsewhere in the window (the main
    // view, which takes no focus of its own): the editing ends there.
    QPointer<CInPlaceTextField> pcField =
        CInPlaceTextField::pcOpen(pcSideBar, QRect(10, 10, 120, 20), "Device 1", 0, 0, {});
    ASSERT_TRUE(pcField);
    ASSERT_TRUE(pcField->hasFocus()) << "the field takes the keyboard";
    // The right press comes first because the left one ends the editing, after which there would
    // be nothing left to show that a right press spares it.
    fnPress(pcMainView, Qt::RightButton);
    EXPECT_FALSE(pcField->bHasEnded()) << "a right press does not end it";
    fnPress(pcMainView, Qt::LeftButton);
    // The QPointer turns null when the field is deleted. The field must therefore end during the
    // press yet still exist afterwards, or bHasEnded() could not be asked.
    ASSERT_TRUE(pcField);
    EXPECT_TRUE(pcField->bHasEnded());

    // The colour panel, open for a picked item, closes at a press of either button.
    for (Qt::MouseButton eButton : {Qt::LeftButton, Qt::RightButton})
    {
        // Opened anew for each button, since the press of the round before has closed it.
        m_pcDelegate->showColourSelectDialog();
        ASSERT_TRUE(m_pcDelegate->pcColourPanel()->isVisible());
        fnPress(pcSideBar, eButton);
        EXPECT_FALSE(m_pcDelegate->pcColourPanel()->isVisible()) << eButton;
    }

    // A floating panel window's view keeps the keyboard through its own presses.
    CRecordingPanel panel(m_pcCore);
    m_pcCore->vShowControlPanel(&panel);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    ControlPanel* w = m_pcDelegate->vecControlPanels().front();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Focus is placed in the view first, so the check after the press shows that the handling
    // which ends in-place editing does not also take focus from the pressed view.
    w->panelSubView()->setFocus();
    fnPress(w->panelSubView(), Qt::LeftButton);
    EXPECT_TRUE(w->panelSubView()->hasFocus());
    m_pcCore->vRemoveOpenPanel(&panel);
    m_pcDelegate->removePanel(w);
}
