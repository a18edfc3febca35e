// The system group's control panel: its layout at the design size and scaled, the band editor
// following the group's selected band, the undo steps of adding and removing bands, the measurement
// pop-up's press rule, the labels and global-mute frame, a graph-only redraw, and its picture.

#include "../toolkit/ToolkitTestSupport.h"

#include "core/CoreGroupLinks.h"
#include "engine/model/GroupTestDevice.h"
#include "graphics/RecordingContext.h"
#include "model/FilterObj.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "model/UndoRedoObject.h"
#include "support/LockWaitProbe.h"
#include "ui/system/SystemGroupControlPanel.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

::testing::AssertionResult bSameGroupRef(const ParamRef& a, const ParamRef& b)
{
    if (!(a < b) && !(b < a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << a.ulDeviceId << "," << a.ulChIdx << "," << a.ulObj << ","
                                         << a.ulMthd << "," << a.ulExData1 << "," << a.ulExData2 << "}";
}

class SystemGroupPanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ToolkitTest::SetUp();
        m_pcGroup = pcFindOrCreateSystemGroup(*m_pcCore,
                                              CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
        ASSERT_NE(m_pcGroup, nullptr);
        m_pcPanel = dynamic_cast<CSystemGroupControlPanel*>(m_pcGroup->pcGetControlPanel());
        ASSERT_NE(m_pcPanel, nullptr);
        m_pcPanel->vResize(CXPRect{0, 0, 840, 481});
    }
    void TearDown() override
    {
        ToolkitTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    int32_t G() const { return m_pcGroup->ulGetGroupId(); }
    ParamRef cGroup(int32_t lObj, int32_t lMethod, int32_t x1 = 0, int32_t x2 = 0) const
    {
        return ParamRef{-3, G(), lObj, lMethod, x1, x2};
    }
    void vExecute(const ParamRef& r, uint32_t ulValue, int32_t nKind = PVT_ONOFF)
    {
        CParamValue v(r);
        v.ulValueType = nKind;
        v.ulValue = ulValue;
        v.lValue = static_cast<int32_t>(ulValue);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    void vAddBand() { vExecute(cGroup(-3, 3, 0, -1), 1); }
    uint32_t ulBand(int32_t b, int32_t lMethod)
    {
        return m_pcCore->cGetParameter(cGroup(3, lMethod, b)).ulValue;
    }

    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    CSystemGroup* m_pcGroup = nullptr;
    CSystemGroupControlPanel* m_pcPanel = nullptr;
};

TEST_F(SystemGroupPanelTest, LayoutFollowsTheDesignCanvasAtEverySize)
{
    CSystemGroupControlPanel& p = *m_pcPanel;
    EXPECT_EQ(p.m_vecControls.size(), 22u);
    struct Case
    {
        const char* pchName;
        int32_t W, H;
        CBaseControl* pControl;
        CXPRect cExpected;
    };
    const Case aCases[] = {
        {"graph", 840, 481, p.m_pcEQGraph, {6, 70, 610, 435}},
        {"add band", 840, 481, p.m_pcAddBandButton, {620, 80, 682, 104}},
        {"previous band", 840, 481, p.m_pcPreviousBandButton, {630, 114, 650, 134}},
        {"band gain", 840, 481, p.m_pcBandGainText, {635, 192, 735, 212}},
        {"Bypass All EQ", 840, 481, p.m_pcBypassAllButton, {660, 387, 710, 407}},
        {"fader", 840, 481, p.m_pcFader, {785, 80, 809, 401}},
        {"mute", 840, 481, p.m_pcMuteButton, {771, 434, 823, 448}},
        {"graph doubled", 1680, 962, p.m_pcEQGraph, {12, 140, 1220, 876}},
        {"fader doubled", 1680, 962, p.m_pcFader, {1570, 150, 1618, 802}},
        {"band number doubled", 1680, 962, p.m_pcBandNumberText, {1310, 229, 1430, 269}},
        {"graph wide", 1680, 481, p.m_pcEQGraph, {6, 70, 1220, 435}},
        {"band gain wide", 1680, 481, p.m_pcBandGainText, {1320, 192, 1420, 212}},
        {"fader wide", 1680, 481, p.m_pcFader, {1582, 80, 1606, 401}},
    };
    for (const Case& c : aCases)
    {
        m_pcPanel->vResize(CXPRect{0, 0, c.W, c.H});
        EXPECT_EQ(c.pControl->cGetControlRect(), c.cExpected) << c.pchName;
    }
    m_pcPanel->vResize(CXPRect{0, 0, 840, 481});
    EXPECT_FLOAT_EQ(m_pcPanel->fGetScale(), 1.0f);
    EXPECT_EQ(m_pcPanel->m_cSmaartRect, (CXPRect{590, 37, 838, 382}));
    // The measurement list lies there, hidden until its button shows it, and is drawn last.
    EXPECT_EQ(p.m_pcSmaartInterface->cGetControlRect(), m_pcPanel->m_cSmaartRect);
    EXPECT_FALSE(p.m_pcSmaartInterface->bIsVisible());
    p.vShowSmaartInterface(true);
    EXPECT_TRUE(p.m_pcSmaartInterface->bIsVisible());
    EXPECT_EQ(p.pcGetControls()->back(), p.m_pcSmaartInterface);
    p.vShowSmaartInterface(false);
    // The logo's box follows its aspect ratio; the title starts 5 to its right.
    const CXPRect rLogo = p.m_pcLogo->cGetControlRect();
    EXPECT_EQ(rLogo.left, 6);
    EXPECT_EQ(rLogo.right, 106);
    EXPECT_EQ(p.m_pcTitleText->cGetControlRect().left, 111);
    EXPECT_EQ(p.m_pcTitleText->cGetControlRect().right, 677);
    // A view of nothing gives normalised, finite rectangles.
    m_pcPanel->vResize(CXPRect{0, 0, 0, 0});
    for (CBaseControl* c : p.m_vecControls)
    {
        const CXPRect& r = c->cGetControlRect();
        EXPECT_LE(r.left, r.right);
        EXPECT_LE(r.top, r.bottom);
    }
}

TEST_F(SystemGroupPanelTest, BandEditorFollowsTheGroupsBandsAndBandCommandsHaveTheirOwnUndo)
{
    EXPECT_EQ(m_pcPanel->m_lSelectedBand, -1);
    EXPECT_TRUE(SystemGroupPanelTest::m_pcPanel->bIsOwnUndoCommand(cGroup(-3, 3, 0, -1)));
    EXPECT_TRUE(CSystemGroupControlPanel::bIsEQBandCommand(cGroup(-3, 4)));
    EXPECT_FALSE(CSystemGroupControlPanel::bIsEQBandCommand(cGroup(-3, 5)));
    EXPECT_EQ(m_pcPanel->pcCreateUndoObject(cGroup(3, 4)), nullptr);

    // Adding with position -1 records a step that removes the appended band.
    for (int i = 0; i < 3; ++i)
        vAddBand();
    ASSERT_EQ(m_pcGroup->ulGetBandCount(), 3u);
    EXPECT_EQ(m_pcPanel->m_pcEQGraph->nGetCurveCount(), 3u);
    std::unique_ptr<CUndoRedoObject> pAdd(m_pcPanel->pcCreateUndoObject(cGroup(-3, 3, 0, -1)));
    ASSERT_NE(pAdd, nullptr);
    EXPECT_EQ(pAdd->m_ullType, 9u);
    EXPECT_EQ(pAdd->m_pPanel, m_pcPanel);
    ASSERT_EQ(pAdd->m_vecValues.size(), 2u);
    EXPECT_TRUE(bSameGroupRef(pAdd->m_vecValues[0]->m_cParamRef, cGroup(-3, 4, 0, 3)));
    EXPECT_TRUE(bSameGroupRef(pAdd->m_vecValues[1]->m_cParamRef, cGroup(-3, 1000)));
    EXPECT_EQ(pAdd->m_vecValues[1]->ulValue, 2u);

    // The group's selection points the band controls at band 2.
    const int32_t b = m_pcGroup->nGetSelectedBand();
    ASSERT_GE(b, 0);
    EXPECT_EQ(m_pcPanel->m_lSelectedBand, b);
    EXPECT_TRUE(bSameGroupRef(m_pcPanel->m_pcBandGainText->cGetParamRef(), cGroup(3, 1, b)));
    EXPECT_TRUE(bSameGroupRef(m_pcPanel->m_pcBandQText->cGetParamRef(), cGroup(3, 3, b)));
    EXPECT_TRUE(bSameGroupRef(m_pcPanel->m_pcRemoveBandButton->cGetParamRef(), cGroup(-3, 4, 0, b)));

    // Removing band 1 records a step that adds it back and gives it its values again.
    vExecute(cGroup(3, 2, 1), 250000, PVT_INTEGER);
    vExecute(cGroup(3, 5, 1), 1);
    const uint32_t ulFreq = ulBand(1, 2), ulQ = ulBand(1, 3), ulType = ulBand(1, 4), ulGain = ulBand(1, 1);
    std::unique_ptr<CUndoRedoObject> pRemove(m_pcPanel->pcCreateUndoObject(cGroup(-3, 4, 0, 1)));
    ASSERT_NE(pRemove, nullptr);
    ASSERT_EQ(pRemove->m_vecValues.size(), 6u);
    EXPECT_TRUE(bSameGroupRef(pRemove->m_vecValues[0]->m_cParamRef, cGroup(-3, 3, 1, 1)));
    const ParamRef aExpected[] = {cGroup(3, 4, 1), cGroup(3, 2, 1), cGroup(3, 1, 1), cGroup(3, 3, 1),
                                  cGroup(3, 5, 1)};
    const uint32_t aValues[] = {ulType, ulFreq, ulGain, ulQ, 1};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(bSameGroupRef(pRemove->m_vecValues[i + 1]->m_cParamRef, aExpected[i])) << i;
        EXPECT_EQ(pRemove->m_vecValues[i + 1]->ulValue, aValues[i]) << i;
    }
    // Replaying the step after the removal brings band 1 back as it was.
    vExecute(cGroup(-3, 4, 0, 1), 1);
    ASSERT_EQ(m_pcGroup->ulGetBandCount(), 2u);
    for (CParamValue* v : pRemove->m_vecValues)
        m_pcCore->ulExecuteCommand(*v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    ASSERT_EQ(m_pcGroup->ulGetBandCount(), 3u);
    EXPECT_EQ(ulBand(1, 2), ulFreq);
    EXPECT_EQ(ulBand(1, 5), 1u);
    EXPECT_EQ(m_pcPanel->m_pcEQGraph->nGetCurveCount(), 3u);
}

TEST_F(SystemGroupPanelTest, GainAndBandChangesMadeInThePanelReachEveryMember)
{
    std::vector<CGroupTestDevice*> vecMembers;
    for (int32_t lId : {21, 22})
    {
        auto* p = new CGroupTestDevice(m_pcCore.get(), lId, static_cast<uint8_t>(lId));
        p->vAnswer({-3, 100, 107, G(), 0}, 1, PVT_ONOFF); // the device holds the group
        m_pcCore->m_vecDevices.push_back(p);
        m_pcGroup->vAddMember(lId, p->m_ucMAC, 0);
        vecMembers.push_back(p);
    }
    vAddBand();
    ASSERT_EQ(m_pcPanel->m_lSelectedBand, 0);
    for (CGroupTestDevice* p : vecMembers)
        p->vClearExecuted();

    // What the user types into the group gain and the band gain boxes.
    m_pcPanel->m_pcGainText->vSetValueFromText(CXPString("-6"));
    m_pcPanel->m_pcBandGainText->vSetValueFromText(CXPString("4.5"));
    struct Case
    {
        const char* pchName;
        int32_t lObj, lMethod, lBand;
        int32_t lValue;
    };
    const Case aCases[] = {{"group gain", 0, 0, 0, -600}, {"band 1 gain", 3, 1, 0, 450}};
    for (const Case& c : aCases)
        for (CGroupTestDevice* p : vecMembers)
        {
            bool bSeen = false;
            for (const CParamValue& v : p->vecExecuted(c.lMethod, c.lObj))
            {
                const ParamRef& r = v.m_cParamRef;
                if (r.ulDeviceId == p->m_ulDeviceId && r.ulChIdx == -3 && r.ulExData1 == G() &&
                    r.ulExData2 == c.lBand && v.lValue == c.lValue)
                    bSeen = true;
            }
            EXPECT_TRUE(bSeen) << c.pchName << " on device " << p->m_ulDeviceId;
        }
    EXPECT_EQ(m_pcCore->cGetParameter(cGroup(3, 1, 0)).lValue, 450);
}

TEST_F(SystemGroupPanelTest, AddAModuleTextShowsOnlyWhileTheGroupHasNoModule)
{
    auto bShowsText = [&]
    {
        CRecordingContext rec;
        m_pcPanel->vPaint(rec, CXPRect{0, 0, 840, 481});
        const std::vector<std::string> v = rec.vecGetTexts();
        return std::find(v.begin(), v.end(), "Add a module to enable Group EQ") != v.end();
    };
    EXPECT_TRUE(bShowsText()) << "no module";
    auto* p = new CGroupTestDevice(m_pcCore.get(), 31, 31);
    p->vAnswer({-3, 100, 107, G(), 0}, 1, PVT_ONOFF);
    m_pcCore->m_vecDevices.push_back(p);
    m_pcGroup->vAddMember(31, p->m_ucMAC, 0);
    EXPECT_FALSE(bShowsText()) << "a module, no band";
    vAddBand();
    EXPECT_FALSE(bShowsText()) << "a module and a band";
}

TEST_F(SystemGroupPanelTest, PressOutsideTheMeasurementPopUpClosesIt)
{
    struct Case
    {
        const char* pchName;
        CXPPoint cPoint;
        bool bStaysOpen;
    };
    const Case aCases[] = {
        {"inside the pop-up", {700, 200}, true},
        {"elsewhere", {100, 300}, false},
    };
    for (const Case& c : aCases)
    {
        m_pcPanel->vShowSmaartInterface(true);
        m_cPlatform.vClearMessages();
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(MOUSE_LEFT_DOWN, c.cPoint, 0, v, 0);
        m_pcPanel->vOnMouse(MOUSE_LEFT_UP, c.cPoint, 0, v, 0);
        m_pcPanel->m_pcCaptureControl = nullptr;
        EXPECT_EQ(m_pcPanel->bIsSmaartInterfaceShown(), c.bStaysOpen) << c.pchName;
        EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL).empty(), c.bStaysOpen) << c.pchName;
    }
    // Its button toggles it through the group (action 10); the press itself closes nothing.
    const CXPRect rButton = m_pcPanel->m_pcSmaartButton->cGetControlRect();
    for (bool bShown : {true, false})
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{rButton.left + 2, rButton.top + 2}, 0, v, 0);
        m_pcPanel->vOnMouse(MOUSE_LEFT_UP, CXPPoint{rButton.left + 2, rButton.top + 2}, 0, v, 0);
        EXPECT_EQ(m_pcPanel->bIsSmaartInterfaceShown(), bShown);
    }
}

TEST_F(SystemGroupPanelTest, PanelDrawsItsBoxesLabelsAndMuteFrameAndItsBackgroundUnderAGraphUpdate)
{
    auto vecTexts = [&](const CXPRect& D)
    {
        CRecordingContext rec;
        m_pcPanel->vDrawPanel(rec, D);
        return rec.vecGetTexts();
    };
    const CXPRect rAll{0, 0, 840, 481};
    std::vector<std::string> v = vecTexts(rAll);
    for (const char* pch : {"Freq", "Gain", "Q", "Bypass All EQ", "Reset EQ Curve", "Delay"})
        EXPECT_NE(std::find(v.begin(), v.end(), pch), v.end()) << pch;
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    v = vecTexts(rAll);
    EXPECT_NE(std::find(v.begin(), v.end(), "BW"), v.end());
    EXPECT_EQ(std::find(v.begin(), v.end(), "Q"), v.end());

    // A redraw of exactly the graph (a measurement update) draws the panel's background there too:
    // the window clears the rectangle before the panel paints it.
    CRecordingContext rec;
    m_pcPanel->vDrawPanel(rec, m_pcPanel->m_pcEQGraph->cGetControlRect());
    EXPECT_FALSE(rec.vecGetCalls(EDrawOp::FillPath).empty());

    // Global mute: a red frame 6 wide, 2 in from the edges.
    m_pcCore->m_bGlobalMute = true;
    const QImage img = cRenderPanel(*m_pcPanel, 840, 481);
    m_pcCore->m_bGlobalMute = false;
    EXPECT_TRUE(bColourNear(img, 3, 240, QColor(255, 0, 0), 20));
    EXPECT_TRUE(bColourNear(img, 420, 478, QColor(255, 0, 0), 20));
    EXPECT_TRUE(bColourNear(img, 420, 60, QColor(96, 96, 96), 10));
}

// The measurement list opened over the band editor and the fader is drawn over them.
TEST_F(SystemGroupPanelTest, TheMeasurementListIsDrawnOverTheControlsUnderIt)
{
    CSystemGroupControlPanel& p = *m_pcPanel;
    p.vShowSmaartInterface(true);
    const CXPRect rList = p.m_cSmaartRect;
    const QImage cOver = cRenderPanel(p, 840, 481);
    // The same with every other control under the list hidden: the list alone.
    std::vector<CBaseControl*> vecHidden;
    for (CBaseControl* pc : *p.pcGetControls())
        if (pc != p.m_pcSmaartInterface && pc->bIsVisible() &&
            CBaseControl::bRectsMeet(pc->cGetRect(), rList))
        {
            pc->vSetVisible(false);
            vecHidden.push_back(pc);
        }
    ASSERT_FALSE(vecHidden.empty());
    const QImage cAlone = cRenderPanel(p, 840, 481);
    for (CBaseControl* pc : vecHidden)
        pc->vSetVisible(true);
    p.vShowSmaartInterface(false);
    int nDiffering = 0;
    for (int y = rList.top + 2; y < rList.bottom - 2; ++y)
        for (int x = rList.left + 2; x < rList.right - 2; ++x)
            nDiffering += cOver.pixelColor(x, y) != cAlone.pixelColor(x, y) ? 1 : 0;
    EXPECT_EQ(nDiffering, 0) << "controls under the list show through it";
}

TEST_F(SystemGroupPanelTest, Gallery)
{
    for (int i = 0; i < 3; ++i)
        vAddBand();
    vExecute(cGroup(3, 1, 0), static_cast<uint32_t>(-600), PVT_LEVEL);
    vExecute(cGroup(3, 2, 1), 400000, PVT_INTEGER);
    vExecute(cGroup(3, 1, 1), 450, PVT_LEVEL);
    m_pcPanel->vResize(CXPRect{0, 0, 840, 481});
    const QImage img = cRenderPanel(*m_pcPanel, 840, 481);
    vSaveToGallery("system_group_panel", img);
    EXPECT_TRUE(bColourNear(img, 420, 60, QColor(96, 96, 96), 10));
}

} // namespace

// A recall renames the group on the comms thread under the core's lock: the window's title waits.
TEST_F(SystemGroupPanelTest, TheTitleReadsTheGroupsNameUnderTheCoresLock)
{
    std::snprintf(m_pcGroup->m_szName, sizeof m_pcGroup->m_szName, "%s", "Front Fills");
    CXPString strTitle;
    const CLockWaitResult r =
        cRunWhileLockHeld(m_pcCore->m_cMutex, [&] { strTitle = m_pcPanel->strGetTitle(); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_EQ(strTitle.sGetString(), "Front Fills");
}

// A recall rewrites the group's bands on the comms thread under the core's lock. The graph draws
// and hit-tests copies of them, taken under that lock before each paint and each gesture: a paint
// or a press during a recall waits for it, and every paint shows the bands of one moment.
TEST_F(SystemGroupPanelTest, TheGraphDrawsAndTakesGesturesFromBandsCopiedUnderTheCoresLock)
{
    auto* pcModule = new CGroupTestDevice(m_pcCore.get(), 31, 31);
    pcModule->vAnswer({-3, 100, 107, G(), 0}, 1, PVT_ONOFF);
    m_pcCore->m_vecDevices.push_back(pcModule);
    m_pcGroup->vAddMember(31, pcModule->m_ucMAC, 0);
    constexpr int32_t BANDS = 8;
    for (int32_t b = 0; b < BANDS; ++b)
        vAddBand();
    const CXPRect rGraph = m_pcPanel->m_pcEQGraph->cGetControlRect();
    // The x of every band handle a paint of the graph draws.
    const auto vecHandleXs = [&]
    {
        CRecordingContext cContext;
        m_pcPanel->vPaint(cContext, rGraph);
        std::vector<double> vec;
        for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::StrokePath))
            for (const CPathElement& e : c.vecPath)
                if (e.eType == EPathElement::Ellipse)
                    vec.push_back(e.vecArgs[0]);
        return vec;
    };
    ASSERT_EQ(vecHandleXs().size(), static_cast<size_t>(BANDS));

    struct
    {
        const char* pszWork;
        std::function<void()> fnWork;
    } const aWork[] = {
        {"paint",
         [&]
         {
             CRecordingContext cContext;
             m_pcPanel->vPaint(cContext, rGraph);
         }},
        {"gesture",
         [&]
         {
             std::vector<CXPRect> vecDirty;
             m_pcPanel->vOnMouse(MOUSE_MOVE, CXPPoint{rGraph.left + 50, rGraph.top + 50}, 0, vecDirty, 0);
         }},
    };
    for (const auto& w : aWork)
    {
        const CLockWaitResult r = cRunWhileLockHeld(m_pcCore->m_cMutex, w.fnWork);
        EXPECT_FALSE(r.bDoneWhileHeld) << w.pszWork << " while a recall held the core's lock";
        EXPECT_TRUE(r.bDoneAfter) << w.pszWork;
    }

    // Recalls that move every band to 500 Hz or to 5 kHz, the panel told nothing, while the graph is
    // painted: no paint shows some bands at one and some at the other.
    std::atomic<bool> bStop{false};
    std::thread cRecalls(
        [&]
        {
            for (int i = 1; !bStop; ++i)
            {
                {
                    std::lock_guard<std::recursive_mutex> cLock(m_pcCore->m_cMutex);
                    for (int32_t b = 0; b < BANDS; ++b)
                        m_pcGroup->pcGetBand(b)->m_ulFrequency = i % 2 ? 500000u : 50000u;
                }
                std::this_thread::yield();
            }
            // The last, at 5 kHz.
            std::lock_guard<std::recursive_mutex> cLock(m_pcCore->m_cMutex);
            for (int32_t b = 0; b < BANDS; ++b)
                m_pcGroup->pcGetBand(b)->m_ulFrequency = 500000u;
        });
    int nTorn = 0;
    for (int nPaint = 0; nPaint < 20; ++nPaint)
    {
        const std::vector<double> vec = vecHandleXs();
        nTorn += std::any_of(vec.begin(), vec.end(), [&](double x) { return x != vec.front(); }) ? 1 : 0;
    }
    bStop = true;
    cRecalls.join();
    EXPECT_EQ(nTorn, 0) << "of 20 paints";
    // The last recall's 5 kHz, without a word to the panel: the handle's box, 20 wide, about it.
    const std::vector<double> vecLast = vecHandleXs();
    ASSERT_EQ(vecLast.size(), static_cast<size_t>(BANDS));
    EXPECT_NEAR(vecLast.front(), m_pcPanel->m_pcEQGraph->dFrequencyX(5000.0) - 10.0, 2.0);
}

// A recall changes the group's bands on the comms thread under the core's lock. The user's band
// commands change them on the main thread, and the band editor's boxes and type indicator read them
// through the core's group route: each waits for a recall in progress, and goes on once it ends.
TEST_F(SystemGroupPanelTest, BandCommandsAndTheBandEditorsReadsWaitForTheCoresLock)
{
    vAddBand();
    ASSERT_EQ(m_pcPanel->m_lSelectedBand, 0);
    const auto vDraw = [](CBaseControl* pc)
    {
        CRecordingContext cContext;
        pc->vDraw(cContext, pc->cGetControlRect());
    };
    CParamValue cRead;
    struct
    {
        const char* pszWork;
        std::function<void()> fnWork;
    } const aWork[] = {
        {"band frequency command",
         [&] { vExecute(cGroup(3, CFilterObj::FREQUENCY, 0), 250000, PVT_INTEGER); }},
        {"group gain command", [&] { vExecute(cGroup(0, 0), static_cast<uint32_t>(-300), PVT_LEVEL); }},
        {"band gain query", [&] { cRead = m_pcCore->cGetParameter(cGroup(3, CFilterObj::GAIN, 0)); }},
        {"band gain box", [&] { vDraw(m_pcPanel->m_pcBandGainText); }},
        {"band frequency box", [&] { vDraw(m_pcPanel->m_pcBandFrequencyText); }},
        {"band type indicator", [&] { vDraw(m_pcPanel->m_pcBandType); }},
    };
    for (const auto& w : aWork)
    {
        const CLockWaitResult r = cRunWhileLockHeld(m_pcCore->m_cMutex, w.fnWork);
        EXPECT_FALSE(r.bDoneWhileHeld) << w.pszWork << " while a recall held the core's lock";
        EXPECT_TRUE(r.bDoneAfter) << w.pszWork;
    }
    EXPECT_EQ(ulBand(0, CFilterObj::FREQUENCY), 250000u);
}
