// The panel update fan-out: which views are asked, which redraw messages they cause, merged
// redraws of multi-parameter changes, meter values, the batch flag and opening a control panel.

#include "CommandFakes.h"

#include "support/HeadlessPlatformServices.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <future>

using namespace command_fakes;

namespace
{

// Redraw messages name their panel by its address in the first data word. This gives the same
// number for a fake panel, so a test can tell which panel a message is for.
uint64_t ullOf(const CFakePanel& p)
{
    return reinterpret_cast<uint64_t>(&p);
}

// The core sees these fake panels as its open panels. They are members of the fixture and are
// declared after the core, so they are destroyed before it.
class CorePanelUpdatesTest : public ::testing::Test
{
protected:
    CorePanelUpdatesTest()
    {
        // Rectangles are left, top, right, bottom. The middle one has left equal to right (5 and
        // 5), so it is empty and must not cause a redraw.
        m_cA.vecRects = {CXPRect{0, 0, 10, 10}, CXPRect{5, 5, 5, 9}, CXPRect{20, 30, 40, 50}};
        m_cB.vecRects = {CXPRect{3, 3, 8, 3}}; // only empty rectangles
        m_cC.vecRects = {CXPRect{-4, 2, 1, 6}};
        for (CFakePanel* p : {&m_cA, &m_cB, &m_cC})
            m_core.m_vecOpenPanels.push_back(pcPanel(*p));
        m_cPanels.side(SIDE_PANEL_SYSTEM_VIEW).vecRects = {CXPRect{1, 2, 3, 4}, CXPRect{0, 0, 0, 0}};
        m_cPanels.side(SIDE_PANEL_SYSMON).vecRects = {CXPRect{7, 7, 9, 9}}; // the main panel
        // Drops whatever the setup posted, so the message counts in the tests start at zero.
        m_cPlatform.vClearMessages();
    }
    // The panels are destroyed before the core, so the list is emptied first; otherwise the core
    // would be destroyed holding pointers to panels that no longer exist.
    ~CorePanelUpdatesTest() override { m_core.m_vecOpenPanels.clear(); }

    CHeadlessPlatformServices m_cPlatform;
    CObjectFactory m_cObjects;
    CPanelFactory m_cPanels;
    CCore m_core;
    CFakePanel m_cA, m_cB, m_cC;
};

// (data1, rectangle) of every message with the id, in order.
std::vector<std::pair<uint64_t, CXPRect>> vecRedraws(const CHeadlessPlatformServices& p, uint32_t id)
{
    std::vector<std::pair<uint64_t, CXPRect>> v;
    for (const CRecordedUIMessage& m : p.vecMessages(id))
    {
        // Checked in the helper, so every test that reads its redraws through it also checks that
        // they were posted.
        EXPECT_FALSE(m.bSent) << "redraws are posted, never run on the calling thread";
        // A message without a rectangle shows up as four times -1, which no test expects, so it
        // fails the comparison instead of crashing.
        v.emplace_back(m.ullData1, m.pcRect() ? *m.pcRect() : CXPRect{-1, -1, -1, -1});
    }
    return v;
}

} // namespace

TEST_F(CorePanelUpdatesTest, ASingleChangeRedrawsEveryViewThatReportsARectangle)
{
    std::vector<CXPRect> vecCaller{CXPRect{100, 100, 101, 101}};
    // The core has no device 7 here: the fan-out works from the parameter reference alone. Method
    // 4 is what the panels record as "param 4".
    m_core.vUpdatePanelsForParameter(CParamValue(ParamRef{7, 1, 0, 4, 0, 0}), vecCaller, nullptr);

    // The system view: one 1027 per non-empty rectangle.
    const auto main = vecRedraws(m_cPlatform, UIMSG_REDRAW_MAIN_VIEW_RECT);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].first, ullOf(m_cPanels.side(SIDE_PANEL_SYSTEM_VIEW)));
    EXPECT_EQ(main[0].second, (CXPRect{1, 2, 3, 4}));
    // The open panels in opening order, one 1013 per non-empty rectangle; B reports none.
    const auto panels = vecRedraws(m_cPlatform, UIMSG_REDRAW_PANEL_RECT);
    const std::vector<std::pair<uint64_t, CXPRect>> expected = {
        {ullOf(m_cA), CXPRect{0, 0, 10, 10}},
        {ullOf(m_cA), CXPRect{20, 30, 40, 50}},
        {ullOf(m_cC), CXPRect{-4, 2, 1, 6}},
    };
    EXPECT_EQ(panels, expected);
    // The main panel refreshed its controls but causes no message; the caller's list is untouched.
    EXPECT_EQ(m_cPanels.side(SIDE_PANEL_SYSMON).vecCalls, std::vector<std::string>{"param 4"});
    // One for the system view, two for A and one for C. A message for the main panel's rectangle
    // would make five.
    EXPECT_EQ(m_cPlatform.vecMessages().size(), 4u);
    EXPECT_EQ(vecCaller, std::vector<CXPRect>{(CXPRect{100, 100, 101, 101})});
    for (CFakePanel* p : {&m_cA, &m_cB, &m_cC})
        EXPECT_EQ(p->vecCalls, std::vector<std::string>{"param 4"});
}

TEST_F(CorePanelUpdatesTest, TheOriginPanelAddsToTheCallersListInsteadOfPosting)
{
    std::vector<CXPRect> vecCaller;
    m_core.vUpdatePanelsForParameter(ParamRef{7, 1, 0, 4, 0, 0}, vecCaller, pcPanel(m_cA));
    // Empty rectangles are dropped only on the way to a message. A caller that passes an origin
    // panel gets them in its list and has to expect them.
    EXPECT_EQ(vecCaller, m_cA.vecRects) << "every rectangle, empty ones too, as the panel reported them";
    for (const auto& m : vecRedraws(m_cPlatform, UIMSG_REDRAW_PANEL_RECT))
        EXPECT_NE(m.first, ullOf(m_cA));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 1u); // C only
}

TEST_F(CorePanelUpdatesTest, AMultiParameterChangeRedrawsEachPanelOnceWithTheBoundingRectangle)
{
    // The second rectangle is empty but lies at the origin. If it were merged, A's bounds would
    // grow to {0, 0, 20, 20}.
    m_cA.vecRects = {CXPRect{10, 10, 20, 20}, CXPRect{0, 0, 0, 5}};
    std::vector<CParamValue> vecValues{CParamValue(ParamRef{7, 1, 3, 1, 0, 0}),
                                       CParamValue(ParamRef{7, 1, 3, 2, 0, 0}),
                                       CParamValue(ParamRef{7, 1, 3, 3, 0, 0})};
    // C reports a different rectangle per value: its bounds are their union.
    std::vector<CXPRect> vecCaller;
    m_core.vUpdatePanelsForParameters(vecValues, vecCaller, nullptr);

    const auto panels = vecRedraws(m_cPlatform, UIMSG_REDRAW_PANEL_RECT);
    const std::vector<std::pair<uint64_t, CXPRect>> expected = {
        {ullOf(m_cA), CXPRect{10, 10, 20, 20}}, // the empty rectangles start nothing
        {ullOf(m_cC), CXPRect{-4, 2, 1, 6}},
    };
    // Three values reach each panel, yet A and C post one message each, and B, with nothing but
    // empty rectangles, posts none.
    EXPECT_EQ(panels, expected);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW_RECT), 0u);
    EXPECT_TRUE(m_cPanels.side(SIDE_PANEL_SYSTEM_VIEW).vecCalls.empty()) << "the system view is not asked";
    // Only the redraw is merged; the controls are still refreshed once for each value, in the
    // order of the values.
    EXPECT_EQ(m_cPanels.side(SIDE_PANEL_SYSMON).vecCalls,
              (std::vector<std::string>{"param 1", "param 2", "param 3"}));
    EXPECT_TRUE(vecCaller.empty());

    // Several rectangles from one panel merge to the smallest left and top and the largest right
    // and bottom.
    m_cPlatform.vClearMessages();
    // The union takes left from the first rectangle (10), top from the second (5), right from the
    // second (35) and bottom from the first (50).
    m_cA.vecRects = {CXPRect{10, 40, 20, 50}, CXPRect{30, 5, 35, 8}};
    m_core.vUpdatePanelsForParameters(vecValues, vecCaller, pcPanel(m_cC));
    const auto merged = vecRedraws(m_cPlatform, UIMSG_REDRAW_PANEL_RECT);
    ASSERT_EQ(merged.size(), 1u) << "the origin posts nothing";
    EXPECT_EQ(merged[0], std::make_pair(ullOf(m_cA), CXPRect{10, 5, 35, 50}));
    // Three values times C's one rectangle: for the origin nothing is merged.
    EXPECT_EQ(vecCaller.size(), 3u) << "the origin reported once per value into the caller's list";
}

TEST_F(CorePanelUpdatesTest, MeterValuesAreAppliedToTheirDeviceAndShownByTheMeterControls)
{
    auto* pDevice = new CValueDevice(7);
    m_core.m_vecDevices.push_back(pDevice);
    // Meter rectangles are kept apart from the parameter ones, so the test can tell which of the
    // two a panel was asked for. The second one is empty and must not be posted.
    m_cA.vecMeterRects = {CXPRect{1, 1, 2, 2}, CXPRect{4, 4, 4, 4}};
    m_cC.vecMeterRects = {CXPRect{6, 6, 8, 8}};

    // Device id 0 and an unknown device: nothing is applied, asked or posted.
    std::vector<CXPRect> vecCaller;
    // The only device in the list has id 7. Both ids must be turned away before any panel is
    // asked, since A has a meter rectangle ready and would record the call.
    for (int32_t lId : {0, 8})
        m_core.vSetDeviceParameter(cValue({lId, 1, 0, 111, 0, 0}, PVT_LEVEL, 0, -2000), vecCaller, nullptr,
                                   false);
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());
    EXPECT_TRUE(m_cA.vecCalls.empty());

    // C is the origin, so its rectangle goes into the caller's list and only A is left to post.
    // The last argument asks for the value to be sent, which the device sees as bSend.
    m_core.vSetDeviceParameter(cValue({7, 1, 0, 111, 0, 0}, PVT_LEVEL, 0, -2000), vecCaller, pcPanel(m_cC),
                               true);
    ASSERT_EQ(pDevice->m_vecExecuted.size(), 1u);
    EXPECT_TRUE(pDevice->m_vecExecuted[0].bSend);
    EXPECT_FALSE(pDevice->m_vecExecuted[0].bNoRepeatCheck);
    EXPECT_TRUE(pDevice->m_vecExecuted[0].bLinks);
    const auto panels = vecRedraws(m_cPlatform, UIMSG_REDRAW_PANEL_RECT);
    const std::vector<std::pair<uint64_t, CXPRect>> expected = {{ullOf(m_cA), CXPRect{1, 1, 2, 2}}};
    EXPECT_EQ(panels, expected);
    EXPECT_EQ(vecCaller, m_cC.vecMeterRects);
    // Method 111 takes the meter path: the panel records a meter refresh and no parameter refresh.
    EXPECT_EQ(m_cA.vecCalls, std::vector<std::string>{"meter 111"});
    EXPECT_EQ(m_cPanels.side(SIDE_PANEL_SYSMON).vecCalls, std::vector<std::string>{"meter 111"});
    EXPECT_TRUE(m_cPanels.side(SIDE_PANEL_SYSTEM_VIEW).vecCalls.empty());
    EXPECT_FALSE(m_core.bIsModified()) << "a meter value changes no settings";
}

TEST_F(CorePanelUpdatesTest, TheBatchFlag)
{
    EXPECT_EQ(int(m_core.m_bPendingAction), 0);
    // The flag and the kind are atomics; the casts read them and let a failure print them as
    // numbers.
    EXPECT_EQ(int(m_core.m_ucPendingActionKind), 0);
    EXPECT_TRUE(m_core.bCanApplyMeterBatch());

    // While a parameter batch is applied a meter batch is dropped.
    m_core.vSetPendingAction(0);
    EXPECT_EQ(int(m_core.m_bPendingAction), 1);
    // Kind 0 is also the idle value, so here the flag alone has to block the meter batch.
    EXPECT_FALSE(m_core.bCanApplyMeterBatch());
    m_core.vClearPendingAction();
    EXPECT_TRUE(m_core.bCanApplyMeterBatch());

    m_core.vSetPendingAction(1);
    EXPECT_EQ(int(m_core.m_ucPendingActionKind), 1);
    EXPECT_FALSE(m_core.bCanApplyMeterBatch());
    m_core.vClearPendingAction();
    // Clearing resets both fields. Had only the flag been cleared, the kind 1 left over would go
    // on blocking meter batches.
    EXPECT_EQ(int(m_core.m_bPendingAction), 0);
    EXPECT_EQ(int(m_core.m_ucPendingActionKind), 0);

    // A kind left behind without the flag still blocks meter batches.
    m_core.m_ucPendingActionKind = 1;
    // The flag is 0 and the kind is 1 at this point, so the answer depends on both fields and not
    // on the flag alone.
    EXPECT_FALSE(m_core.bCanApplyMeterBatch());
    m_core.m_ucPendingActionKind = 0;
}

TEST_F(CorePanelUpdatesTest, OpeningAControlPanelThatIsAlreadyOpenAddsItOnce)
{
    CFakePanel device;
    // A null panel is ignored: no message is made, and nothing may be added to the open list that
    // the fan-out walks later.
    m_core.vShowControlPanel(nullptr);
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());

    m_core.vShowControlPanel(pcPanel(device));
    auto msgs = m_cPlatform.vecMessages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].ulId, UIMSG_SHOW_DEVICE_PANEL);
    EXPECT_TRUE(msgs[0].bSent) << "the window is open when the call returns";
    EXPECT_EQ(msgs[0].ullData1, ullOf(device));
    // New panels go to the end of the list, which keeps it in opening order, the order in which
    // redraws are posted.
    EXPECT_EQ(m_core.m_vecOpenPanels.back(), pcPanel(device));

    m_core.vShowControlPanel(pcPanel(device));
    msgs = m_cPlatform.vecMessages();
    // The recorded messages add up, so the second call caused exactly one: the panel is brought to
    // the front and not shown again.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[1].ulId, UIMSG_BRING_PANEL_TO_FRONT);
    EXPECT_EQ(std::count(m_core.m_vecOpenPanels.begin(), m_core.m_vecOpenPanels.end(), pcPanel(device)), 1);
}

TEST_F(CorePanelUpdatesTest, AChangeOnTheCommsThreadUpdatesThePanelsOnTheMainThread)
{
    // Panels and the open-panel list belong to the main thread: from the comms thread the whole
    // update is handed over as one posted call, and no panel is touched there.
    std::promise<void> done;
    boost::asio::post(
        m_core.cGetIOContext(),
        [&]
        {
            // This list is gone once the handler returns, before the main thread runs the posted
            // calls, so those calls must not refer to it.
            std::vector<CXPRect> vecRects;
            m_core.vUpdatePanelsForParameter(ParamRef{7, 1, 0, 4, 0, 0}, vecRects, nullptr);
            m_core.vUpdatePanelsForParameters({CParamValue(ParamRef{7, 1, 0, 5, 0, 0})}, vecRects, nullptr);
            done.set_value();
        });
    // The limit turns a handler that never runs into a failed test instead of a hang.
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(m_cA.vecThreads.empty()) << "a panel was called on the comms thread";
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 0u);
    const auto calls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
    // One call for each update. The three views' redraws are not posted singly from this thread.
    ASSERT_EQ(calls.size(), 2u);

    // The main thread runs them: the same redraws as a change made there.
    for (const auto& m : calls)
    {
        EXPECT_FALSE(m.bSent) << "the comms thread never waits for the main thread";
        EXPECT_EQ(m.ullData1, 0u);
        (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
    }
    // The single change posts three, two for A and one for C. The change with a value list merges
    // them to one per panel, so two more follow.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 3u + 2u);
    ASSERT_FALSE(m_cA.vecThreads.empty());
    // Each fake panel notes the thread it is called on, so this shows that the refresh ran here,
    // where the posted calls were carried out.
    EXPECT_EQ(m_cA.vecThreads.back(), std::this_thread::get_id());
}

TEST(CorePanelUpdatesWithoutInterface, NoRectangleIsAllocatedWhenNothingCanFreeIt)
{
    // Without platform services the messages would be dropped, and their rectangles lost: under
    // the leak checker this test fails if any is made.
    CHeadlessPlatformServices platform;
    CPanelFactory panels;
    CCore core;
    CFakePanel open;
    open.vecRects = {CXPRect{0, 0, 5, 5}};
    core.m_vecOpenPanels.push_back(pcPanel(open));
    panels.side(SIDE_PANEL_SYSTEM_VIEW).vecRects = {CXPRect{0, 0, 5, 5}};
    // Takes the services away only for the two updates. The previous ones are put back before the
    // checks and before the objects above are destroyed.
    IPlatformServices* pPrevious = pcSetPlatformServices(nullptr);
    std::vector<CXPRect> vecRects;
    core.vUpdatePanelsForParameter(ParamRef{7, 1, 0, 4, 0, 0}, vecRects, nullptr);
    core.vUpdatePanelsForParameters({CParamValue(ParamRef{7, 1, 0, 4, 0, 0})}, vecRects, nullptr);
    pcSetPlatformServices(pPrevious);
    // One call from the single update and one from the list with its one value: lacking services
    // stops the messages, not the refresh.
    EXPECT_EQ(open.vecCalls.size(), 2u) << "the panel still refreshed its controls";
    EXPECT_TRUE(platform.vecMessages(UIMSG_REDRAW_PANEL_RECT).empty());
    // The panel is declared after the core and so is destroyed first; the list must not keep
    // pointing to it.
    core.m_vecOpenPanels.clear();
}

TEST_F(CorePanelUpdatesTest, AParameterBatchIsAppliedUnderTheFlagAndAMeterBatchMeanwhileIsDropped)
{
    auto* pDevice = new CValueDevice(7);
    m_core.m_vecDevices.push_back(pDevice);
    m_cA.vecMeterRects = {CXPRect{1, 1, 2, 2}};
    // The flag and the kind as the device sees them while a value is being applied, one pair for
    // each executed command.
    std::vector<std::pair<int, int>> vecFlagsSeen;
    std::vector<bool> vecMeterBatchResults;
    pDevice->m_fnOnExecute = [&](const CParamValue& v)
    {
        vecFlagsSeen.emplace_back(m_core.m_bPendingAction.load(), m_core.m_ucPendingActionKind.load());
        // The meter batch at the end of the test reaches this hook too. Its value is only noted,
        // so no further batch is started from inside it.
        if (v.m_cParamRef.ulMthd == 111)
            return; // a meter value being applied
        // A meter batch handled while this batch runs is dropped whole (and freed).
        auto* pMeters =
            new std::vector<CParamValue*>{new CParamValue(cValue({7, 1, 0, 111, 0, 0}, PVT_LEVEL, 0, -10))};
        vecMeterBatchResults.push_back(m_core.bApplyMeterBatch(pMeters, nullptr, nullptr));
    };

    // The list and its records are handed over to the batch call, so the test neither deletes nor
    // reads them afterwards. Both values go to device 7, on channels 1 and 2.
    auto* pBatch = new std::vector<CParamValue*>{new CParamValue(cValue({7, 1, 0, 3, 0, 0}, PVT_INTEGER, 1)),
                                                 new CParamValue(cValue({7, 2, 0, 3, 0, 0}, PVT_INTEGER, 1))};
    pBatch->front()->strValue = CXPString("records own their texts");
    int nEnds = 0;
    m_core.vApplyParameterBatch(pBatch,
                                [&]
                                {
                                    ++nEnds;
                                    EXPECT_EQ(int(m_core.m_bPendingAction), 1)
                                        << "the flag outlives the multi-update";
                                });
    EXPECT_EQ(nEnds, 1);
    ASSERT_EQ(pDevice->m_vecExecuted.size(), 2u);
    for (const auto& e : pDevice->m_vecExecuted)
    {
        EXPECT_FALSE(e.bSend) << "a batch applies values, it sends nothing back";
        EXPECT_TRUE(e.bLinks);
    }
    // Both parameter values ran with the flag set and kind 0. A nested meter value that got
    // through would have added a pair here.
    EXPECT_EQ(vecFlagsSeen, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
    EXPECT_EQ(vecMeterBatchResults, (std::vector<bool>{false, false}));
    EXPECT_EQ(int(m_core.m_bPendingAction), 0);
    // A was refreshed once for each of the two values. A meter batch let through would have added
    // "meter 111" calls.
    EXPECT_TRUE(m_cA.vecCalls.size() == 2 && m_cA.vecCalls[0] == "param 3") << "no meter refresh ran";

    // On its own a meter batch runs: multi-update first, then the flag (kind 1), values not sent.
    vecFlagsSeen.clear();
    std::vector<std::string> vecOrder;
    // The second value names device 0 and is skipped without failing the batch, which is why only
    // one flag pair is expected below.
    auto* pMeters =
        new std::vector<CParamValue*>{new CParamValue(cValue({7, 1, 0, 111, 0, 0}, PVT_LEVEL, 0, -10)),
                                      new CParamValue(cValue({0, 1, 0, 111, 0, 0}, PVT_LEVEL, 0, -10))};
    EXPECT_TRUE(m_core.bApplyMeterBatch(
        pMeters, [&] { vecOrder.push_back("start " + std::to_string(int(m_core.m_bPendingAction))); },
        [&] { vecOrder.push_back("end " + std::to_string(int(m_core.m_ucPendingActionKind))); }));
    // The start callback runs before the flag is set and the end callback while the kind is still
    // 1, so the flag is raised and cleared inside the multi-update's start and after its end.
    EXPECT_EQ(vecOrder, (std::vector<std::string>{"start 0", "end 1"}));
    EXPECT_EQ(vecFlagsSeen, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_FALSE(pDevice->m_vecExecuted.back().bSend);
    EXPECT_EQ(m_cA.vecCalls.back(), "meter 111");
    EXPECT_EQ(int(m_core.m_bPendingAction), 0);
    EXPECT_EQ(int(m_core.m_ucPendingActionKind), 0);

    // Empty lists are allowed.
    m_core.vApplyParameterBatch(nullptr, nullptr);
    // An empty batch counts as applied, so the result is true; false is kept for a batch that was
    // dropped.
    EXPECT_TRUE(m_core.bApplyMeterBatch(new std::vector<CParamValue*>, nullptr, nullptr));
}
