// The family panel base: view sets and the view switch, the lock table, the channel-strip builder,
// the shared image cache, main-thread calls, the shared meter timer, the channel menu of a right
// press and the paint of the controls.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "core/ParamValue.h"
#include "graphics/XPImage.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/ImageProvider.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/common/ChannelStripBuilder.h"
#include "ui/panels/common/ChannelStripGroups.h"
#include "ui/panels/common/FamilyControlPanel.h"
#include "ui/panels/common/PanelBackgroundCache.h"
#include "ui/panels/common/PanelMeterTimer.h"
#include "ui/panels/common/SharedImageCache.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

class CStubControl : public CBaseControl
{
public:
    // Stubs all start on the same 10 by 10 square at the origin, so a paint that covers the origin
    // meets every one of them until vSetRect moves it. The panel may be null for a control that is
    // never added to one.
    CStubControl(CBaseControlPanel* p, const ParamRef& r = ParamRef{})
        : CBaseControl(p, CXPRect{0, 0, 10, 10}, r, 0)
    {
    }
    // Logs the call instead of painting, so the tests can check which controls were drawn and in
    // what order without reading pixels.
    void vDraw(IGraphicsContext&, const CXPRect&) override
    {
        if (m_pvecDrawn)
            m_pvecDrawn->push_back(this);
    }
    std::vector<const CBaseControl*>* m_pvecDrawn = nullptr; // where a draw is recorded, when set
    void vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) override {}
    CXPRect cOnParamChanged(const CParamValue&) override { return CXPRect{}; }
};

// A family panel with sparse view numbers, a lock word of its own and a record of the group calls.
class CFakeFamilyPanel : public CFamilyControlPanel
{
public:
    // The panel starts on view 143, so a test that needs to see a real switch has to go to 0 or 44
    // first.
    explicit CFakeFamilyPanel(CCore* pcCore = nullptr) : CFamilyControlPanel(pcCore, {0, 44, 143}, 143) {}
    // Frees the controls the tests made with new. The tests therefore never delete a control they
    // have put into the panel, and their pointers to controls end with it.
    ~CFakeFamilyPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Fake"); }
    // Option n is bit n of the lock word, so 0x8008 puts options 3 and 15 in force. The range
    // check comes first because shifting a 32-bit value by 32 or more is undefined; higher options
    // read as not in force.
    bool bIsLockOptionInForce(uint32_t n) const override { return n < 32 && (m_ulLockWord & (1u << n)); }

    using CFamilyControlPanel::vPaintControls;

    // Hands a new stub to the panel and returns a borrowed pointer to it. A mask of 0 puts it into
    // no view, which leaves a test free to append it to a view's list itself.
    CStubControl* pcNew(uint64_t ulViews, bool bMeter = false)
    {
        return pcAddControl(new CStubControl(this), ulViews, bMeter);
    }

    // The channel under a point: the point's x when it is not negative.
    int32_t lGetChannelMenuChannel(const CXPPoint& cPoint) const override
    {
        // Makes the press position choose the channel: x = 3 is channel 3, and any negative x,
        // such as -5, becomes the single value -1 for no channel.
        return cPoint.x >= 0 ? cPoint.x : -1;
    }

    // Changing the word hides or shows nothing by itself; the tests set it and then switch the
    // view, which applies the lock rules.
    uint32_t m_ulLockWord = 0;
    std::vector<std::pair<int32_t, bool>> m_vecGroupCalls;
    int m_nLayouts = 0;

protected:
    // Only counts the calls. Control rectangles stay as the test set them, so a view switch does
    // not disturb them.
    void vLayoutForView(int32_t) override { ++m_nLayouts; }
    // Logs the call, then passes it on to the base. Without that second step the log would be
    // right but no control would change its visibility.
    void vShowViewGroup(int32_t nView, bool bShow) override
    {
        m_vecGroupCalls.emplace_back(nView, bShow);
        CFamilyControlPanel::vShowViewGroup(nView, bShow);
    }
};

// Images load through the suite's graphics services.
class PanelBaseTest : public CQtGraphicsSuite
{
};

} // namespace

// Follows one switch from the starting view 143 to 44, then a switch to a number the panel lacks,
// then late insertions into a view's list.
TEST_F(PanelBaseTest, TheViewSwitchHidesTheOtherGroupsThenShowsItsOwnAndMakesItsListActive)
{
    CFakeFamilyPanel p;
    const uint64_t V0 = p.ulViewMask({0}), V44 = p.ulViewMask({44}), V143 = p.ulViewMask({143});
    // Masks go by a view's place in the panel's set, not by its number: view 143 could not have a
    // bit of its own number in a 64-bit mask. The three views together fill the lowest three bits.
    EXPECT_EQ(V0 | V44 | V143, 0x7u);
    EXPECT_EQ(p.ulViewMask({5, 44}), V44) << "a number the panel lacks adds nothing";
    CStubControl* pcHeader = p.pcNew(V0 | V44 | V143);
    CStubControl* pcOnly44 = p.pcNew(V44);
    CStubControl* pcOnly0 = p.pcNew(V0, true);
    EXPECT_EQ(p.m_vecControls.size(), 3u);
    EXPECT_EQ(p.m_vecMeterControls, (std::vector<CBaseControl*>{pcOnly0}));
    EXPECT_EQ(p.nGetView(), 143);

    p.vSwitchView(44);
    // The order matters for controls in several views. The header is hidden with groups 0 and 143
    // and shown again with group 44; if 44 were shown first, the header would end up hidden.
    EXPECT_EQ(p.m_vecGroupCalls,
              (std::vector<std::pair<int32_t, bool>>{{0, false}, {143, false}, {44, true}}));
    EXPECT_EQ(p.m_nLayouts, 1);
    EXPECT_EQ(p.nGetCurrentView(), 44);
    EXPECT_EQ(p.m_pvecActiveControls, p.pvecGetViewControls(44));
    EXPECT_TRUE(pcHeader->bIsVisible()) << "shared controls end as the shown group leaves them";
    EXPECT_TRUE(pcOnly44->bIsVisible());
    EXPECT_FALSE(pcOnly0->bIsVisible());

    // A number outside the set is stored and changes nothing else.
    p.m_vecGroupCalls.clear();
    // After this the stored view and the active list disagree: nGetView gives 7, while the
    // controls on screen are still those of view 44. Code that looks up the list of the stored
    // view must allow for null.
    p.vSwitchView(7);
    EXPECT_EQ(p.nGetView(), 7);
    EXPECT_TRUE(p.m_vecGroupCalls.empty());
    EXPECT_EQ(p.m_nLayouts, 1);
    EXPECT_EQ(p.m_pvecActiveControls, p.pvecGetViewControls(44));
    EXPECT_EQ(p.pvecGetViewControls(7), nullptr);
    EXPECT_TRUE(pcOnly44->bIsVisible());

    // A control put into a view after another keeps that view's order; after a stranger, at the end.
    auto* pcLate = new CStubControl(&p);
    // vInsertIntoView is used here for the view's list alone, so the control is added to the
    // panel's own list by hand.
    p.m_vecControls.push_back(pcLate);
    p.vInsertIntoView(44, pcLate, pcHeader);
    EXPECT_EQ(*p.pvecGetViewControls(44),
              (std::vector<CBaseControl*>{pcHeader, static_cast<CBaseControl*>(pcLate), pcOnly44}));
    // pcOnly44 belongs to view 44 only, so view 0 has no such entry to insert after and the late
    // control goes to the end.
    p.vInsertIntoView(0, pcLate, pcOnly44);
    EXPECT_EQ(p.pvecGetViewControls(0)->back(), pcLate);
}

// A row hides its control when the view matches and every bit of its mask is set in the lock word.
// With only bit 15 set, the row for options 3 and 15 is not met and its control stays visible.
TEST_F(PanelBaseTest, TheLockTableHidesARowsControlOnlyOnItsViewAndOnlyWhileAllItsOptionsAreInForce)
{
    CFakeFamilyPanel p;
    const uint64_t ALL = p.ulViewMask({0, 44, 143});
    CStubControl* pcOne = p.pcNew(ALL);  // option 3 on view 0
    CStubControl* pcBoth = p.pcNew(ALL); // options 3 and 15 together, on every view
    CStubControl* pcFree = p.pcNew(ALL); // no row
    p.vAddLockRule(pcOne, 0, 1u << 3);
    p.vAddLockRule(pcBoth, CFamilyControlPanel::ANY_VIEW, (1u << 3) | (1u << 15));
    p.vAddLockRule(nullptr, 0, 1u << 3);
    // An empty mask asks for no option at all, so as a row it would be met by any lock word and
    // would hide the control for good.
    p.vAddLockRule(pcFree, 0, 0);
    EXPECT_EQ(p.vecGetLockRules().size(), 2u) << "null controls and empty masks add no row";

    const struct
    {
        uint32_t ulLock;
        int32_t nView;
        bool bOne, bBoth;
    } aCases[] = {
        {0, 0, true, true},
        {1u << 3, 0, false, true},
        {1u << 3, 44, true, true},
        {1u << 15, 143, true, true},
        {(1u << 3) | (1u << 15), 0, false, false},
        {(1u << 3) | (1u << 15), 44, true, false},
        {~0u, 143, true, false},
    };
    // The cases share one panel, so each starts from the visibility the last one left. The third,
    // for example, has to bring back the control that the second hid.
    for (const auto& c : aCases)
    {
        // The word has to be set before the switch, since the switch is what evaluates the rules.
        p.m_ulLockWord = c.ulLock;
        p.vSwitchView(c.nView);
        EXPECT_EQ(pcOne->bIsVisible(), c.bOne)
            << "lock " << std::hex << c.ulLock << std::dec << " view " << c.nView;
        EXPECT_EQ(pcBoth->bIsVisible(), c.bBoth)
            << "lock " << std::hex << c.ulLock << std::dec << " view " << c.nView;
        EXPECT_EQ(p.bIsLockedOut(pcOne, c.nView), !c.bOne);
        EXPECT_TRUE(pcFree->bIsVisible());
    }
    // Lifting the lock shows the controls again on the next switch.
    p.m_ulLockWord = 0;
    p.vSwitchView(0);
    EXPECT_TRUE(pcOne->bIsVisible());
    EXPECT_TRUE(pcBoth->bIsVisible());
}

// The builder walks the strips on the outside and the table rows on the inside, so a strip's
// controls stand next to each other in creation order, with inputs before outputs.
TEST_F(PanelBaseTest, TheStripBuilderMakesEachStripFromTheTableInOrderWithTheDevicesChannels)
{
    CFakeFamilyPanel p;
    const uint64_t V0 = p.ulViewMask({0}), V44 = p.ulViewMask({44});
    using B = CChannelStripBuilder;
    std::vector<std::string> vecMade;
    // Returns a maker that logs which strip it was called for. The row name is captured by value
    // because the parameter is gone once fnMake returns; the log and the panel are captured by
    // reference and outlive the build.
    auto fnMake = [&](const char* pchRow)
    {
        return [&, pchRow](const B::SStrip& s) -> CBaseControl*
        {
            // The strip number runs on across inputs and outputs, while the index starts again at
            // the outputs: "limiter3/out1" is the fourth strip and the second output.
            vecMade.push_back(std::string(pchRow) + std::to_string(s.ulStrip) + "/" +
                              (s.bInput ? "in" : "out") + std::to_string(s.ulIndex));
            return new CStubControl(&p, s.cRef(7, 2, 1));
        };
    };
    // An input's device channel is its index; an output's is 8 plus its index. Strip 4 is output 2
    // and so refers to channel 10.
    const B cBuilder(p, 9, 2, 3, 8); // two inputs, three outputs from device channel 8
    ASSERT_EQ(cBuilder.ulGetStripCount(), 5u);
    cBuilder.vBuild({
        {B::BOTH, V0, false, fnMake("gain")},
        {B::INPUTS, V0 | V44, false, fnMake("comp")},
        {B::OUTPUTS, V44, true, fnMake("limiter")},
        {B::BOTH, V0, false, [](const B::SStrip&) -> CBaseControl* { return nullptr; }},
        {B::BOTH, V0, false, nullptr},
    });
    EXPECT_EQ(vecMade, (std::vector<std::string>{"gain0/in0", "comp0/in0", "gain1/in1", "comp1/in1",
                                                 "gain2/out0", "limiter2/out0", "gain3/out1", "limiter3/out1",
                                                 "gain4/out2", "limiter4/out2"}));
    // Two working rows on each of two inputs and three outputs give 10. The row whose maker
    // returns null and the row without a maker add nothing, not even a null entry.
    ASSERT_EQ(p.m_vecControls.size(), 10u);
    // The references carry the device and the device's channel: 0, 1, then 8, 9, 10.
    const int32_t alChannels[] = {0, 0, 1, 1, 8, 8, 9, 9, 10, 10};
    for (size_t n = 0; n < p.m_vecControls.size(); ++n)
    {
        const ParamRef r = p.m_vecControls[n]->cGetParamRef();
        EXPECT_EQ(r.ulChIdx, alChannels[n]) << n;
        EXPECT_EQ(r.ulDeviceId, 9);
        EXPECT_EQ(r.ulObj, 7);
        EXPECT_EQ(r.ulMthd, 2);
        EXPECT_EQ(r.ulExData1, 1);
    }
    EXPECT_EQ(p.pvecGetViewControls(0)->size(), 7u);  // five gains, two compressors
    EXPECT_EQ(p.pvecGetViewControls(44)->size(), 5u); // two compressors, three limiters
    // Only the limiter row sets the meter flag, once for each of the three outputs.
    EXPECT_EQ(p.m_vecMeterControls.size(), 3u);
}

// Rows name the groups their controls belong to, and the builder files each control under its
// strip and those groups when it is given a group table.
TEST_F(PanelBaseTest, TheStripRowsGroupsAreShownAndHiddenStripByStripWithoutTouchingOtherGroupsOrStrips)
{
    CFakeFamilyPanel p;
    const uint64_t V0 = p.ulViewMask({0});
    using B = CChannelStripBuilder;
    // Each group is a bit of its own, so that one row can belong to several groups and one call
    // can address several.
    enum : uint32_t
    {
        EDITED = 1,
        COMPRESSOR = 2,
        MIXER = 4,
    };
    auto fnStub = [&p](const B::SStrip& s) -> CBaseControl* { return new CStubControl(&p, s.cRef(0, 0)); };
    CChannelStripGroups cGroups;
    const B cBuilder(p, 1, 2, 1, 8);
    cBuilder.vBuild(
        {
            {B::BOTH, V0, false, fnStub, EDITED | MIXER},
            {B::INPUTS, V0, true, fnStub, COMPRESSOR},
            {B::BOTH, V0, false, fnStub}, // in no group
            {B::OUTPUTS, V0, false, [](const B::SStrip&) -> CBaseControl* { return nullptr; }, EDITED},
        },
        &cGroups);
    // Each of the two inputs gets three controls and the output gets two: 2 x 3 + 2 = 8. The last
    // row makes none.
    ASSERT_EQ(p.m_vecControls.size(), 8u);
    ASSERT_EQ(cGroups.ulGetStripCount(), 3u);
    // Strip 0: controls 0 (edited, mixer), 1 (compressor), 2; strip 2 (the output): 6, 7.
    const auto& c = p.m_vecControls;
    EXPECT_EQ(cGroups.vecControls(0, EDITED), (std::vector<CBaseControl*>{c[0]}));
    // A control is listed when it belongs to any of the groups asked for, not to all of them.
    EXPECT_EQ(cGroups.vecControls(0, EDITED | COMPRESSOR), (std::vector<CBaseControl*>{c[0], c[1]}));
    EXPECT_EQ(cGroups.vecControls(2, MIXER), (std::vector<CBaseControl*>{c[6]}));
    EXPECT_TRUE(cGroups.vecControls(2, COMPRESSOR).empty());
    EXPECT_TRUE(cGroups.vecControls(7, EDITED).empty());
    for (CBaseControl* pc : c)
        pc->vSetVisible(true);
    // Control 0 is caught through the mixer group and control 1 through the compressor group.
    // Control 2 is in no group and stays, as do the same rows on strips 1 and 2.
    cGroups.vShow(0, COMPRESSOR | MIXER, false);
    const bool abAfter[] = {false, false, true, true, true, true, true, true};
    for (size_t n = 0; n < c.size(); ++n)
        EXPECT_EQ(c[n]->bIsVisible(), abAfter[n]) << n;
    cGroups.vShow(9, EDITED, false); // a strip never built: nothing
    // Control 0 was hidden through the mixer group and comes back through the edited group.
    // Visibility belongs to the control, not to each group, so the last call wins.
    cGroups.vShow(0, EDITED, true);
    EXPECT_TRUE(c[0]->bIsVisible());
    EXPECT_FALSE(c[1]->bIsVisible());
}

TEST_F(PanelBaseTest, AFamilysImagesAreLoadedOnceWhileAnyPanelHoldsAShareAndAgainAfterwards)
{
    static const char* const s_apszA[] = {"WarningIconSVG", "SaveIconSVG", "WarningIconSVG"};
    static const char* const s_apszB[] = {"OpenFileIconSVG"};
    CSharedImageCache cA(s_apszA, 3), cB(s_apszB, 1);
    EXPECT_FALSE(cA.bIsLoaded());
    EXPECT_EQ(cA.pcImage(0), nullptr);
    CXPImage* pcFirst = nullptr;
    {
        // The share lasts as long as this object. Construction loads the images if it is the
        // first, and the end of the scope gives the share back, so the braces here set the user
        // count: 1, 2, 1, then 0.
        CSharedImageCache::CUser cFirst(cA);
        ASSERT_TRUE(cA.bIsLoaded());
        pcFirst = cA.pcImage(0);
        EXPECT_EQ(pcFirst->nGetWidth(), 64);
        EXPECT_NE(cA.pcImage(2), pcFirst) << "a name that stands twice is two images";
        EXPECT_EQ(cA.pcImage(3), nullptr);
        {
            CSharedImageCache::CUser cSecond(cA);
            EXPECT_EQ(cA.nGetUserCount(), 2);
            EXPECT_EQ(cA.pcImage(0), pcFirst) << "the second panel shares the first one's images";
        }
        EXPECT_EQ(cA.nGetUserCount(), 1);
        EXPECT_TRUE(cA.bIsLoaded());
        EXPECT_FALSE(cB.bIsLoaded()) << "each family has its own cache";
    }
    EXPECT_EQ(cA.nGetUserCount(), 0);
    EXPECT_FALSE(cA.bIsLoaded());
    // A share taken after the last one went loads the images anew. pcFirst is not compared again,
    // since a new image may happen to get the old address.
    CSharedImageCache::CUser cThird(cA);
    EXPECT_TRUE(cA.bIsLoaded());
    EXPECT_NE(cA.pcImage(1), nullptr);
}

// A call made on the main thread runs before vCallOnMainThread returns; one made on another thread
// is posted and waits for the event loop.
TEST_F(PanelBaseTest, CallsFromAnotherThreadRunOnTheMainThreadOnlyWhileThePanelLives)
{
    auto pcPanel = std::make_unique<CFakeFamilyPanel>();
    std::vector<std::string> vecRuns;
    // On the main thread the call runs at once.
    pcPanel->vCallOnMainThread([&] { vecRuns.push_back("now"); });
    EXPECT_EQ(vecRuns, (std::vector<std::string>{"now"}));

    bool bOnMain = false;
    // The thread is joined at once, so the call is already posted when the checks go on, and the
    // main thread and the worker never touch vecRuns at the same time. Joining does not run the
    // event loop, which is why the count is still 1 afterwards.
    std::thread(
        [&]
        {
            pcPanel->vCallOnMainThread(
                [&]
                {
                    bOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                    vecRuns.push_back("queued");
                });
        })
        .join();
    EXPECT_EQ(vecRuns.size(), 1u) << "nothing runs before the main thread takes it";
    ASSERT_TRUE(bPumpUntil([&] { return vecRuns.size() == 2; }));
    EXPECT_TRUE(bOnMain);

    // Queued for a panel that goes before the main thread gets to it: dropped, even when a new
    // panel takes the address.
    std::thread([&] { pcPanel->vCallOnMainThread([&] { vecRuns.push_back("stale"); }); }).join();
    // The old panel is freed before the new one is made so that the new one can get its address.
    // Assigning a new panel directly would build it while the old one still held that address.
    pcPanel.reset();
    pcPanel = std::make_unique<CFakeFamilyPanel>();
    // The condition is never true, so this pumps for the full 50 ms and gives the stale call every
    // chance to run before the count is checked.
    bPumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(vecRuns.size(), 2u);
}

TEST_F(PanelBaseTest, TheMeterTimerHandsOnEveryReadingOfATickTogetherInArrivalOrder)
{
    std::vector<std::vector<int32_t>> vecTicks;
    // The callback receives ownership of both the list and the readings in it, so it deletes each
    // reading and then the list.
    CPanelMeterTimer cTimer(
        [&](std::vector<CParamValue*>* pList)
        {
            std::vector<int32_t> vecChannels;
            // The channel is read before the reading is deleted: the comma operator finishes its
            // left side first.
            for (CParamValue* v : *pList)
                vecChannels.push_back(v->m_cParamRef.ulChIdx), delete v;
            delete pList;
            vecTicks.push_back(vecChannels);
        });
    EXPECT_EQ(cTimer.pcGetTimer()->interval(), 33);
    EXPECT_FALSE(cTimer.pcGetTimer()->isActive());
    std::vector<CParamValue*> vecEmpty;
    cTimer.vAdd(vecEmpty);
    EXPECT_FALSE(cTimer.pcGetTimer()->isActive()) << "nothing waits, nothing ticks";

    // Two devices report within one tick: one hand-over.
    std::vector<CParamValue*> vecA{new CParamValue(ParamRef{1, 0, 7, 0, 0, 0}),
                                   new CParamValue(ParamRef{1, 1, 7, 0, 0, 0})};
    std::vector<CParamValue*> vecB{new CParamValue(ParamRef{2, 5, 7, 0, 0, 0})};
    // Both calls come before the event loop runs again, so the timer cannot fire between them and
    // the three readings go out in one hand-over. vAdd takes the readings over and leaves the
    // caller's vector empty.
    cTimer.vAdd(vecA);
    cTimer.vAdd(vecB);
    EXPECT_TRUE(vecA.empty());
    EXPECT_EQ(cTimer.nGetWaitingCount(), 3u);
    EXPECT_TRUE(cTimer.pcGetTimer()->isActive());
    ASSERT_TRUE(bPumpUntil([&] { return !vecTicks.empty(); }));
    EXPECT_EQ(vecTicks, (std::vector<std::vector<int32_t>>{{0, 1, 5}}));
    // With nothing left waiting the timer stops, so an idle panel causes no ticks.
    EXPECT_FALSE(cTimer.pcGetTimer()->isActive());

    // Readings still waiting when the timer goes are freed with it (the sanitizer build checks).
    std::vector<CParamValue*> vecC{new CParamValue(ParamRef{3, 2, 7, 0, 0, 0})};
    cTimer.vAdd(vecC);
}

// Each step paints the background twice, once through the cache and once directly, and compares
// the images pixel by pixel, while the render counter shows whether the cache made a new bitmap.
TEST_F(PanelBaseTest, TheBackgroundIsPaintedAgainOnlyWhenWhatItDrawsChanges)
{
    // A background of a fill, a frame and a label whose colour, frame and text a test can change.
    struct
    {
        uint32_t ulBack = 0xFF606060;
        int32_t nFrame = 20;
        std::string strLabel = "Threshold";
    } state;
    // Reads the current state each time it runs. Only the fill follows the rectangle it is given;
    // the frame and the label are drawn whole and rely on the clip to stay inside the dirty area.
    const auto fnPaint = [&](IGraphicsContext& c, const CXPRect& r)
    {
        c.vSetFillColour(CXPColour(state.ulBack).cGetDeviceRGB());
        c.vFillRect(cGfxRect(r));
        vStrokeRoundedRectColour(c, CXPRect{10, 10, 10 + state.nFrame, 150}, 5, 1, CXPColour(0xFFFFFFFF));
        vDrawText(c, CXPRect{40, 20, 190, 40}, CXPString("Oxygen"), 9, CXPString(state.strLabel), 34,
                  CXPColour(0xFFFFFFFF));
    };
    const CXPRect rPanel{0, 0, 200, 160};
    // Painted through the cache into an image, against the same drawn straight, both within rDirty.
    CPanelBackgroundCache cCache;
    // Both ways start from the same odd colour, so a pixel that one way paints and the other
    // leaves alone shows up as a difference.
    auto fnRender = [&](bool bCached, const CXPRect& rDirty)
    {
        QImage cImage(200, 160, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(QColor(1, 2, 3));
        QPainter cPainter(&cImage);
        CQtGraphicsContext c(&cPainter);
        // Without this clip the direct paint would draw the frame and label beyond the dirty
        // rectangle and could not be compared with a partial paint.
        c.vClipToRect(cGfxRect(rDirty));
        if (bCached)
            cCache.vPaint(c, rPanel, rDirty, fnPaint);
        else
            fnPaint(c, rDirty);
        // Ends the painter before the image it paints on is returned.
        cPainter.end();
        return cImage;
    };

    struct
    {
        const char* pchName;
        std::function<void()> fnChange;
        CXPRect rDirty;
        size_t nRenders; // after this row
    } const aRows[] = {
        // The first whole paint of a background is straight; the image is made by the second.
        {"first paint", [] {}, rPanel, 0},
        {"same again", [] {}, rPanel, 1},
        {"and again", [] {}, rPanel, 1},
        {"part of it", [] {}, CXPRect{15, 15, 120, 90}, 1},
        {"new colour", [&] { state.ulBack = 0xFF203040; }, rPanel, 1},
        {"new colour again", [] {}, rPanel, 2},
        // A part of the panel with the background changed is painted straight, without a new image.
        {"wider frame, part of it", [&] { state.nFrame = 60; }, CXPRect{0, 0, 100, 100}, 2},
        {"wider frame, another part", [] {}, CXPRect{90, 20, 200, 160}, 2},
        {"wider frame, whole", [] {}, rPanel, 2},
        {"wider frame, whole again", [] {}, rPanel, 3},
        {"new label", [&] { state.strLabel = "Release"; }, rPanel, 3},
        {"new label again", [] {}, rPanel, 4},
        {"unchanged after all that", [] {}, rPanel, 4},
    };
    // The rows build on one another, so their order counts. After the colour changes, the first
    // whole paint leaves the counter at 1 and the second raises it to 2. Partial paints do not
    // count as that first one: after two of them, the whole paint with the wider frame still
    // leaves the counter at 2.
    for (const auto& row : aRows)
    {
        row.fnChange();
        const QImage cCached = fnRender(true, row.rDirty);
        EXPECT_EQ(cCache.nGetRenders(), row.nRenders) << row.pchName;
        EXPECT_EQ(cCached, fnRender(false, row.rDirty)) << row.pchName;
    }

    // Without bitmaps (no image provider) it paints straight and keeps nothing.
    IImageProvider* pcProvider = pcSetImageProvider(nullptr);
    CPanelBackgroundCache cPlain;
    QImage cImage(200, 160, QImage::Format_ARGB32_Premultiplied);
    cImage.fill(QColor(1, 2, 3));
    {
        QPainter cPainter(&cImage);
        CQtGraphicsContext c(&cPainter);
        cPlain.vPaint(c, rPanel, rPanel, fnPaint);
    }
    // The provider is set for the whole program, so it is put back before anything else draws.
    pcSetImageProvider(pcProvider);
    EXPECT_EQ(cPlain.nGetRenders(), 0u);
    EXPECT_EQ(cImage, fnRender(false, rPanel));
}

TEST_F(PanelBaseTest, ARightPressOpensTheMenuOfTheChannelUnderItAndNothingElseDoes)
{
    struct SCase
    {
        const char* pchName;
        int32_t nType;
        int32_t x;
        bool bMenu;
        int32_t lExpected; // the channel the menu opens on, or -1 for none
    };
    const SCase acCases[] = {
        {"right press on channel 3", MOUSE_RIGHT_DOWN, 3, true, 3},
        {"right press on channel 0", MOUSE_RIGHT_DOWN, 0, true, 0},
        {"right press on no channel", MOUSE_RIGHT_DOWN, -5, true, -1},
        {"left press on channel 3", MOUSE_LEFT_DOWN, 3, true, -1},
        {"right press without a menu", MOUSE_RIGHT_DOWN, 3, false, -1},
    };
    for (const SCase& c : acCases)
    {
        // A new panel for each case keeps a press from one case from affecting the next.
        CFakeFamilyPanel p;
        int32_t lOpened = -1;
        CXPPoint cAt{};
        if (c.bMenu)
            p.m_fnChannelMenu = [&](uint32_t ulChannel, const CXPPoint& cPoint)
            {
                lOpened = static_cast<int32_t>(ulChannel);
                cAt = cPoint;
            };
        std::vector<CXPRect> vecDirty;
        p.vOnMouse(c.nType, CXPPoint{c.x, 17}, 0, vecDirty, 0);
        EXPECT_EQ(lOpened, c.lExpected) << c.pchName;
        if (c.lExpected >= 0)
            EXPECT_EQ(cAt.y, 17) << c.pchName << ": the menu opens at the press";
    }
}

// Four controls stand side by side with gaps between them, the third hidden and the first
// capturing the mouse, so each paint call shows one rule by which controls it draws and in what
// order.
TEST_F(PanelBaseTest,
       APaintDrawsThePictureUnderThenTheVisibleControlsThatMeetItWithTheCapturingOneLastWhenAsked)
{
    CHeadlessPlatformServices cPlatform;
    CCore cCore;
    CFakeFamilyPanel p(&cCore);
    std::vector<const CBaseControl*> vecDrawn;
    CStubControl* apc[4] = {};
    for (int n = 0; n < 4; ++n)
    {
        apc[n] = p.pcNew(p.ulViewMask({143}));
        apc[n]->m_pvecDrawn = &vecDrawn;
        // Gives the controls the x ranges 0 to 10, 20 to 30, 40 to 50 and 60 to 70.
        apc[n]->vSetRect(CXPRect{n * 20, 0, n * 20 + 10, 10});
    }
    apc[2]->vSetVisible(false);
    QImage cImage(100, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter cPainter(&cImage);
    CQtGraphicsContext cContext(&cPainter);
    int nUnder = 0;
    const auto fnUnder = [&](IGraphicsContext&, const CXPRect&)
    {
        // The draw log has to be cleared before each paint that uses this callback, or entries
        // from an earlier paint would fail the check below.
        ++nUnder;
        EXPECT_TRUE(vecDrawn.empty()) << "the picture goes under the controls";
    };

    p.m_pcCaptureControl = apc[0];
    p.vPaintControls(cContext, CXPRect{0, 0, 100, 20}, fnUnder, true);
    EXPECT_EQ(nUnder, 1);
    EXPECT_EQ(vecDrawn, (std::vector<const CBaseControl*>{apc[1], apc[3], apc[0]}))
        << "hidden skipped, capture last";

    vecDrawn.clear();
    p.vPaintControls(cContext, CXPRect{0, 0, 100, 20}, nullptr, false);
    EXPECT_EQ(vecDrawn, (std::vector<const CBaseControl*>{apc[0], apc[1], apc[3]})) << "list order";

    vecDrawn.clear();
    // The range 15 to 35 falls between the first control, which ends at 10, and the third, which
    // starts at 40, so only the second is met.
    p.vPaintControls(cContext, CXPRect{15, 0, 35, 20}, fnUnder, false);
    EXPECT_EQ(nUnder, 2);
    EXPECT_EQ(vecDrawn, (std::vector<const CBaseControl*>{apc[1]})) << "only what meets the rectangle";

    vecDrawn.clear();
    // Left and right are both 30, so the width is zero even though the line touches the second
    // control's edge. The picture underneath is skipped as well as the controls.
    p.vPaintControls(cContext, CXPRect{30, 5, 30, 15}, fnUnder, true);
    EXPECT_EQ(nUnder, 2) << "an empty rectangle paints nothing";
    EXPECT_TRUE(vecDrawn.empty());
    // Cleared so that the panel does not go into its destructor still pointing at a control
    // deleted there.
    p.m_pcCaptureControl = nullptr;
}

TEST_F(PanelBaseTest, APaintFollowsTheCurrentViewsListSoThatWhatItAppendsLastIsDrawnOnTop)
{
    CHeadlessPlatformServices cPlatform;
    CCore cCore;
    CFakeFamilyPanel p(&cCore);
    std::vector<const CBaseControl*> vecDrawn;
    // A pop-up list made first but put at the end of view 44's list, over a strip control made after
    // it; a control of view 0 only.
    CStubControl* pcPopUp = p.pcNew(0);
    CStubControl* pcStrip = p.pcNew(p.ulViewMask({44}));
    CStubControl* pcOther = p.pcNew(p.ulViewMask({0}));
    // Makes the two orders differ: the pop-up comes before the strip in creation order but after
    // it in view 44's list, so the result shows which of them the paint follows.
    p.pvecGetViewControls(44)->push_back(pcPopUp);
    for (CStubControl* pc : {pcPopUp, pcStrip, pcOther})
        pc->m_pvecDrawn = &vecDrawn;
    p.vSwitchView(44);
    // Shown by hand as a family shows its lists over others; view 0's control stays out of view 44.
    pcPopUp->vSetVisible(true);
    // Set after the switch, which would otherwise hide it again. Being visible is not enough: the
    // control is not in the current view's list and must not be drawn.
    pcOther->vSetVisible(true);
    QImage cImage(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter cPainter(&cImage);
    CQtGraphicsContext cContext(&cPainter);
    // The stubs still share one square, so the rectangle meets all three and leaves none out.
    p.vPaintControls(cContext, CXPRect{0, 0, 20, 20}, nullptr, false);
    EXPECT_EQ(vecDrawn, (std::vector<const CBaseControl*>{pcStrip, pcPopUp}));
}

TEST_F(PanelBaseTest, AControlMadeOutOfTurnTakesItsPlaceAfterAnotherInTheCreationOrderAndTheView)
{
    CFakeFamilyPanel p;
    CStubControl* pcA = p.pcNew(p.ulViewMask({44}));
    CStubControl* pcB = p.pcNew(p.ulViewMask({44}));
    auto* pcLate = new CStubControl(&p);
    // One call places the control in both lists, right after pcA, whereas vInsertIntoView is given
    // only a view's list to change.
    p.vInsertControlAfter(pcLate, pcA, 44);
    EXPECT_EQ(p.m_vecControls, (std::vector<CBaseControl*>{pcA, pcLate, pcB}));
    EXPECT_EQ(*p.pvecGetViewControls(44), (std::vector<CBaseControl*>{pcA, pcLate, pcB}));
    // After a control the panel does not have: at the end of both.
    CStubControl cStranger(nullptr);
    auto* pcLast = new CStubControl(&p);
    // The stranger serves only as something to look for and is never added, so it can live on the
    // stack. The new control still joins the panel, which then frees it.
    p.vInsertControlAfter(pcLast, &cStranger, 44);
    EXPECT_EQ(p.m_vecControls.back(), pcLast);
    EXPECT_EQ(p.pvecGetViewControls(44)->back(), pcLast);
}
