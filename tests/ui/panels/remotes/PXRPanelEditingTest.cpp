// Item editing of the button remote panel: which editor each page kind shows, the lock caption and
// the network block, the source-select editor's states and outputs with the 1400-byte page rule,
// and the targets of a device that leaves the system.

#include "PXRPanelTestSupport.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "support/TestFamilyDevice.h"
#include "support/EditorTreeSupport.h"
#include "model/Rack.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "RemotePanelsFactory.h"
#include "ScriptedPinServices.h"
#include "support/LockWaitProbe.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

using namespace pxrpanel;

namespace
{
constexpr int32_t s_alPXRKinds[] = {PXR_ITEM_PRESET_RECALL, PXR_ITEM_GAIN_CHANGE, PXR_ITEM_ROUTING_CHANGE,
                                    PXR_ITEM_SOURCE_SELECT, PXR_ITEM_GF_SERIES_SOURCE_SELECT};

// A processor that offers its presets 0 to n - 1 to the remote editors.
class CPXRPresetOfferingDevice : public CTestFamilyDevice
{
public:
    CPXRPresetOfferingDevice(CCore* pCore, int32_t lId, uint8_t ucMACLast, int32_t nPresets)
        : CTestFamilyDevice(pCore, 215, lId, CXPString("Amp"), DEVICE_FAMILY_K37), m_nPresets(nPresets)
    {
        m_ucMAC[5] = ucMACLast;
    }
    void vGetPresetList(std::vector<CRemotePresetTarget>& vec) override
    {
        for (int32_t p = 0; p < m_nPresets; ++p)
        {
            CRemotePresetTarget t;
            std::memcpy(t.m_ucMAC, m_ucMAC, 6);
            t.m_lPresetIndex = p;
            t.m_lDeviceId = m_ulDeviceId;
            vec.push_back(t);
        }
    }
    int32_t m_nPresets;
};

// A processor not yet matched with a unit (no MAC): its output gains (object 1) and the crosspoints
// feeding them (object 2) on channels 0 and 1, named by its device id.
class CPXRCrosspointDevice : public CTestFamilyDevice
{
public:
    CPXRCrosspointDevice(CCore* pCore, int32_t lId)
        : CTestFamilyDevice(pCore, 215, lId, CXPString("Matrix"), DEVICE_FAMILY_K37)
    {
    }
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vec, int32_t lKind) override
    {
        if (lKind != 1 && lKind != 2)
            return;
        for (int32_t c = 0; c < 2; ++c)
        {
            CRemoteParamTarget t;
            t.m_alWords[1] = lKind;
            t.m_alWords[2] = c;
            t.m_alWords[5] = static_cast<int32_t>(m_ulDeviceId);
            vec.push_back(t);
        }
    }
};

class PXRPanelEditingTest : public PXRPanelTest
{
protected:
    // The editor controls shown now.
    std::set<CBaseControl*> setShownEditorControls()
    {
        std::set<CBaseControl*> set;
        for (const int32_t lKind : s_alPXRKinds)
            for (CBaseControl* pc : panel().vecEditorControls(lKind))
                if (pc->bIsVisible())
                    set.insert(pc);
        return set;
    }
    std::set<CBaseControl*> setEditor(int32_t lKind)
    {
        const std::vector<CBaseControl*> vec = panel().vecEditorControls(lKind);
        return {vec.begin(), vec.end()};
    }
    std::vector<std::string> vecWarnings() { return m_cPlatform.vecAlertTexts(); }
};
} // namespace

TEST_F(PXRPanelEditingTest, EachPageKindShowsExactlyItsEditor)
{
    for (const int32_t lKind : s_alPXRKinds)
        cAddPage<CPXRItemData>(lKind);
    vResize(840, 681);
    for (uint32_t n = 0; n < std::size(s_alPXRKinds); ++n)
    {
        vCommand(PXR_PARAM_SELECTED_PAGE, n);
        EXPECT_EQ(setShownEditorControls(), setEditor(s_alPXRKinds[n])) << "kind " << s_alPXRKinds[n];
        EXPECT_FALSE(setEditor(s_alPXRKinds[n]).empty());
    }
    // An empty slot hides every editor; a gain page afterwards shows exactly the gain group.
    vCommand(PXR_PARAM_SELECTED_PAGE, 7);
    EXPECT_TRUE(setShownEditorControls().empty());
    vCommand(PXR_PARAM_SELECTED_PAGE, 1);
    EXPECT_EQ(setShownEditorControls(), setEditor(PXR_ITEM_GAIN_CHANGE));
    EXPECT_EQ(setEditor(PXR_ITEM_GAIN_CHANGE).size(), 10u);
    EXPECT_EQ(setEditor(PXR_ITEM_SOURCE_SELECT).size(), 11u);
    EXPECT_EQ(setEditor(PXR_ITEM_GF_SERIES_SOURCE_SELECT).size(), 9u);
}

TEST_F(PXRPanelEditingTest, LockCaptionAndNetworkBlockFollowTheDevice)
{
    panel().vUpdateControls();
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
    m_pcDevice->m_cSettings.m_ulLockWord = 1234;
    panel().vUpdateControls();
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");

    // {editor open, static address} -> {DHCP box, Apply, subnet}; the address box always shows.
    struct
    {
        bool bOpen;
        uint8_t ucStatic;
        bool bDHCP, bApply, bSubnet;
    } const aRows[] = {{false, 0, false, false, false},
                       {false, 1, false, false, false},
                       {true, 0, true, true, false},
                       {true, 1, true, true, true}};
    for (const auto& row : aRows)
    {
        m_pcDevice->m_bNetworkEditorOpen = row.bOpen;
        m_pcDevice->m_cEditSettings.m_ucStaticIP = row.ucStatic;
        panel().vUpdateControls();
        const std::string strRow = std::to_string(row.bOpen) + "/" + std::to_string(row.ucStatic);
        EXPECT_TRUE(panel().m_pcIPAddressText->bIsVisible()) << strRow;
        EXPECT_EQ(panel().m_pcDHCPCheck->bIsVisible(), row.bDHCP) << strRow;
        EXPECT_EQ(panel().m_pcApplyIPButton->bIsVisible(), row.bApply) << strRow;
        EXPECT_EQ(panel().m_pcSubnetBitsText->bIsVisible(), row.bSubnet) << strRow;
    }
}

TEST_F(PXRPanelEditingTest, SourceStatesAreNumberedAndAFifthIsRefusedSilently)
{
    auto& cItem = cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT);
    for (int n = 0; n < 5; ++n)
        vCommand(PXR_PARAM_ADD_SOURCE_STATE);
    ASSERT_EQ(cItem.m_vecStates.size(), 4u);
    for (size_t n = 0; n < 4; ++n)
        EXPECT_EQ(cItem.m_vecStates[n].m_strName, "State " + std::to_string(n + 1));
    EXPECT_TRUE(vecWarnings().empty());
    EXPECT_EQ(panel().m_pcSourceStateList->ulGetRowCount(), 4u);
    // The selected state goes with its targets.
    cItem.m_vecStates[1].m_vecTargets.push_back(cTarget(9, 2, 0));
    vCommand(PXR_PARAM_SELECTED_SOURCE_STATE, 1);
    EXPECT_EQ(panel().m_pcStateSourceList->ulGetRowCount(), 1u);
    vCommand(PXR_PARAM_REMOVE_SOURCE_STATE);
    ASSERT_EQ(cItem.m_vecStates.size(), 3u);
    EXPECT_EQ(cItem.m_vecStates[1].m_strName, "State 3");
}

TEST_F(PXRPanelEditingTest, AdditionsStopOnceThePageIsAbove1400Bytes)
{
    // 84 + 22 x 54 outputs + 2 x 64 for two empty states = 1400 bytes: one more state still goes in
    // (1464); the next is refused with its message and changes nothing.
    auto& cItem = cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT);
    for (int32_t n = 0; n < 54; ++n)
        cItem.m_vecOutputs.push_back(cTarget(9, 1, n));
    cItem.m_vecStates.resize(2);
    ASSERT_EQ(cItem.llGetEncodedSize(), 1400);
    vCommand(PXR_PARAM_ADD_SOURCE_STATE);
    EXPECT_EQ(cItem.m_vecStates.size(), 3u);
    EXPECT_TRUE(vecWarnings().empty());
    vCommand(PXR_PARAM_ADD_SOURCE_STATE);
    EXPECT_EQ(cItem.m_vecStates.size(), 3u);
    EXPECT_EQ(vecWarnings(),
              std::vector<std::string>{"Page contains too many active sources, cannot add pages state"});

    // The GF-series page's state follows the same rule with its own sizes: 80 + 21 x 64 = 1424.
    auto& cGF = cAddPage<CPXRGFSeriesSourceSelectItemData>(PXR_ITEM_GF_SERIES_SOURCE_SELECT);
    cGF.m_vecStates.resize(20);
    ASSERT_EQ(cGF.llGetEncodedSize(), 1360);
    vCommand(PXR_PARAM_ADD_GF_STATE); // at most four states: nothing added, nothing said
    EXPECT_EQ(cGF.m_vecStates.size(), 20u);
    cGF.m_vecStates.resize(21);
    vCommand(PXR_PARAM_ADD_GF_STATE);
    EXPECT_EQ(vecWarnings().size(), 2u);
    EXPECT_EQ(vecWarnings().back(), "Page contains too many active sources, cannot add pages state");
}

TEST_F(PXRPanelEditingTest, RemovingAnOutputRemovesTheSourcesThatFedIt)
{
    auto& cItem = cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT);
    cItem.m_vecOutputs = {cTarget(9, 1, 0, 0x21), cTarget(9, 1, 1, 0x21)};
    // Crosspoints on channel 0 of the same unit feed the first output; one on channel 1 does not.
    cItem.m_vecStates = {CRemoteSourceState{"A", {cTarget(9, 2, 0, 0x21), cTarget(9, 2, 1, 0x21)}},
                         CRemoteSourceState{"B", {cTarget(9, 2, 0, 0x21), cTarget(9, 2, 0, 0x22)}}};
    panel().vUpdateControls();
    panel().m_pcSourceOutputList->m_nSelectedRow = 0;
    vCommand(PXR_PARAM_REMOVE_SOURCE_OUTPUT);
    ASSERT_EQ(cItem.m_vecOutputs.size(), 1u);
    EXPECT_EQ(cItem.m_vecOutputs[0].m_alWords[2], 1);
    ASSERT_EQ(cItem.m_vecStates[0].m_vecTargets.size(), 1u);
    EXPECT_EQ(cItem.m_vecStates[0].m_vecTargets[0].m_alWords[2], 1);
    // Another unit's crosspoint on the same channel stays.
    ASSERT_EQ(cItem.m_vecStates[1].m_vecTargets.size(), 1u);
    EXPECT_EQ(cItem.m_vecStates[1].m_vecTargets[0].m_ucMAC[5], 0x22);
}

TEST_F(PXRPanelEditingTest, UnitsWithoutAMACAreToldApartByTheirIdsAtTheOutputs)
{
    // Two processors of the system file not matched with units yet, both with a channel 0.
    for (const int32_t lId : {9, 10})
        m_pcCore->vAddDevice(new CPXRCrosspointDevice(m_pcCore.get(), lId), 0, false);
    auto& cItem = cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT);
    cItem.m_vecOutputs = {cTarget(9, 1, 0)};
    cItem.m_vecStates = {CRemoteSourceState{"A", {}}};
    panel().vUpdateControls();
    // Only the crosspoint of unit 9 that feeds its output is offered.
    ASSERT_EQ(panel().m_pcDeviceSourceList->m_vecTargets.size(), 1u);
    EXPECT_EQ(panel().m_pcDeviceSourceList->m_vecTargets[0].lGetDeviceId(), 9);
    EXPECT_EQ(panel().m_pcDeviceSourceList->m_vecTargets[0].m_alWords[2], 0);
    // Removing the output takes its sources and leaves unit 10's on the same channel.
    cItem.m_vecStates[0].m_vecTargets = {cTarget(9, 2, 0), cTarget(10, 2, 0)};
    panel().vUpdateControls();
    panel().m_pcSourceOutputList->m_nSelectedRow = 0;
    vCommand(PXR_PARAM_REMOVE_SOURCE_OUTPUT);
    EXPECT_TRUE(cItem.m_vecOutputs.empty());
    ASSERT_EQ(cItem.m_vecStates[0].m_vecTargets.size(), 1u);
    EXPECT_EQ(cItem.m_vecStates[0].m_vecTargets[0].lGetDeviceId(), 10);
}

TEST_F(PXRPanelEditingTest, AStateBeyondTheItemsStatesGoesBackToTheFirst)
{
    auto& cItem = cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT);
    cItem.m_vecStates = {CRemoteSourceState{"A", {cTarget(9, 2, 0)}}};
    m_pcDevice->m_nSelectedState = 3;
    panel().vUpdateControls();
    EXPECT_EQ(m_pcDevice->m_nSelectedState, 0);
    EXPECT_EQ(panel().m_pcStateSourceList->ulGetRowCount(), 1u);
    // Without states nothing is selected from them and no source is offered.
    cItem.m_vecStates.clear();
    m_pcDevice->m_nSelectedState = -1;
    panel().vUpdateControls();
    EXPECT_EQ(m_pcDevice->m_nSelectedState, 0);
    EXPECT_EQ(panel().m_pcStateSourceList->ulGetRowCount(), 0u);
    EXPECT_EQ(panel().m_pcDeviceSourceList->ulGetRowCount(), 0u);
}

TEST_F(PXRPanelEditingTest, ADeletedDevicesTargetsWithoutAMACLeaveItsKindOfPage)
{
    auto& cGain = cAddPage<CPXRGainChangeItemData>(PXR_ITEM_GAIN_CHANGE);
    cGain.m_vecTargets = {cTarget(7, 1, 0), cTarget(7, 1, 1, 0x33), cTarget(8, 1, 0)};
    auto& cRouting = cAddPage<CPXRRoutingChangeItemData>(PXR_ITEM_ROUTING_CHANGE);
    cRouting.m_vecTargets = {cTarget(7, 3, 0, 0x33)};
    auto& cPreset = cAddPage<CPXRPresetRecallItemData>(PXR_ITEM_PRESET_RECALL);
    cPreset.m_vecTargets = {CRemotePresetTarget{{}, 2, 7}, CRemotePresetTarget{{}, 2, 8}};
    auto& cSource = cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT);
    cSource.m_vecOutputs = {cTarget(8, 1, 0)};
    cSource.m_vecStates = {CRemoteSourceState{"A", {cTarget(7, 2, 0), cTarget(8, 2, 0)}}};
    auto& cGF = cAddPage<CPXRGFSeriesSourceSelectItemData>(PXR_ITEM_GF_SERIES_SOURCE_SELECT);
    cGF.m_vecStates = {CRemoteSourceState{"A", {cTarget(7, 5, 0)}}};

    CPXRDevice cRemoved(m_pcCore.get(), CPXRDevice::MODEL, 7, CXPString("Gone"));
    EXPECT_TRUE(panel().bRemoveDeviceGainTargets(&cRemoved));
    EXPECT_EQ(cGain.m_vecTargets.size(), 2u); // the one with its MAC stays
    EXPECT_FALSE(panel().bRemoveDeviceGainTargets(&cRemoved));
    EXPECT_FALSE(panel().bRemoveDeviceRoutingTargets(&cRemoved)); // it has its MAC
    EXPECT_TRUE(panel().bRemoveDevicePresetTargets(&cRemoved));
    EXPECT_EQ(cPreset.m_vecTargets.size(), 1u);
    EXPECT_TRUE(panel().bRemoveDeviceSourceTargets(&cRemoved));
    EXPECT_EQ(cSource.m_vecStates[0].m_vecTargets.size(), 1u);
    EXPECT_EQ(cSource.m_vecOutputs.size(), 1u);
    EXPECT_EQ(cGF.m_vecStates[0].m_vecTargets.size(), 1u); // GF-series pages are not touched
    EXPECT_FALSE(panel().bRemoveDeviceSourceTargets(nullptr));
}

TEST_F(PXRPanelEditingTest, TitleColoursAndTheAddPageMenuPoint)
{
    EXPECT_EQ(panel().strGetTitle().sGetString(), "QVL Audio HB5 - Lobby");
    EXPECT_EQ(panel().ulGetAccentColour(), 0xFF009CBEu);
    EXPECT_EQ(panel().ulGetBackgroundColour(), 0xFF606060u);
    vResize(840, 681);
    const CXPPoint p = panel().cGetAddPaneMenuPoint();
    EXPECT_EQ(p.x, 81);
    EXPECT_EQ(p.y, 105);
    // The scale is the smaller factor of the view, the height against 681.
    vResize(1680, 681);
    EXPECT_FLOAT_EQ(panel().fGetScale(), 1.0f);
    vResize(840, 1362);
    EXPECT_FLOAT_EQ(panel().fGetScale(), 1.0f);
    vResize(420, 681);
    EXPECT_FLOAT_EQ(panel().fGetScale(), 0.5f);
}

TEST_F(PXRPanelEditingTest, APresetOfADeviceHidesItsOtherPresetsUntilRemoved)
{
    m_pcCore->vAddDevice(new CPXRPresetOfferingDevice(m_pcCore.get(), 20, 0x20, 3), 0, false);
    m_pcCore->vAddDevice(new CPXRPresetOfferingDevice(m_pcCore.get(), 21, 0x21, 2), 0, false);
    auto& cItem = cAddPage<CPXRPresetRecallItemData>(PXR_ITEM_PRESET_RECALL);
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcDevicePresetList->ulGetRowCount(), 5u);
    panel().m_pcDevicePresetList->m_nSelectedRow = 1; // the first device's preset 1
    vCommand(PXR_PARAM_ADD_PRESET_TARGET);
    ASSERT_EQ(cItem.m_vecTargets.size(), 1u);
    EXPECT_EQ(cItem.m_vecTargets[0].m_lPresetIndex, 1);
    EXPECT_EQ(cItem.m_vecTargets[0].m_lDeviceId, 20);
    // Only the second device's two presets are offered now.
    ASSERT_EQ(panel().m_pcDevicePresetList->ulGetRowCount(), 2u);
    for (const CRemotePresetTarget& t : panel().m_pcDevicePresetList->m_vecTargets)
        EXPECT_EQ(t.m_lDeviceId, 21);
    panel().m_pcPresetTargetList->m_nSelectedRow = 0;
    vCommand(PXR_PARAM_REMOVE_PRESET_TARGET);
    EXPECT_TRUE(cItem.m_vecTargets.empty());
    EXPECT_EQ(panel().m_pcDevicePresetList->ulGetRowCount(), 5u);
    EXPECT_TRUE(vecWarnings().empty());

    // 80 + 10 x 132 = 1400 bytes still takes one; at 1410 the next is refused.
    cItem.m_vecTargets.assign(132, CRemotePresetTarget{{0, 0, 0, 0, 0, 0x50}, 0, 50});
    ASSERT_EQ(cItem.llGetEncodedSize(), 1400);
    panel().vUpdateControls();
    vCommand(PXR_PARAM_ADD_PRESET_TARGET);
    EXPECT_EQ(cItem.m_vecTargets.size(), 133u);
    vCommand(PXR_PARAM_ADD_PRESET_TARGET);
    EXPECT_EQ(cItem.m_vecTargets.size(), 133u);
    EXPECT_EQ(vecWarnings(), std::vector<std::string>{"Page contains too many presets, cannot add preset"});
}

namespace
{
// The core takes the factory installed when it is made (the member is made before SetUp's core).
class PXRPanelRemovalTest : public PXRPanelEditingTest
{
protected:
    CRemotePanelsFactory m_cFactory;
};
} // namespace

TEST_F(PXRPanelRemovalTest, TheCoresRemovalOfADeviceReachesTheRemotesItems)
{
    auto* pcOffline = new CPXRPresetOfferingDevice(m_pcCore.get(), 30, 0, 0); // no MAC
    auto* pcOnline = new CPXRPresetOfferingDevice(m_pcCore.get(), 31, 0x31, 0);
    m_pcCore->vAddDevice(pcOffline, 0, false);
    m_pcCore->vAddDevice(pcOnline, 0, false);
    auto& cGain = cAddPage<CPXRGainChangeItemData>(PXR_ITEM_GAIN_CHANGE);
    cGain.m_vecTargets = {cTarget(30, 1, 0), cTarget(31, 1, 0, 0x31), cTarget(30, 1, 1)};
    cAddPage<CPXRSourceSelectItemData>(PXR_ITEM_SOURCE_SELECT).m_vecOutputs = {cTarget(30, 1, 0)};

    m_pcCore->vDeleteDevice(31, false); // its targets carry its MAC: nothing goes, nothing is said
    delete pcOnline;
    EXPECT_EQ(cGain.m_vecTargets.size(), 3u);
    EXPECT_TRUE(vecWarnings().empty());
    m_pcCore->vDeleteDevice(30, false);
    delete pcOffline;
    ASSERT_EQ(cGain.m_vecTargets.size(), 1u);
    EXPECT_EQ(cGain.m_vecTargets[0].lGetDeviceId(), 31);
    EXPECT_TRUE(static_cast<CPXRSourceSelectItemData&>(*m_pcDevice->m_apcPages[1]).m_vecOutputs.empty());
    // Once for the remote's panel, however many of its items lost targets.
    EXPECT_EQ(vecWarnings(), std::vector<std::string>{
                                 "The controls for this device will be removed from all remote panels"});
}

// The core's refresh of the remote panels (after a unit's presets were stored, renamed or deleted)
// fills the preset editor's lists again.
TEST_F(PXRPanelRemovalTest, TheCoresRefreshOffersThePresetsAsTheyAreNow)
{
    auto* pcOffering = new CPXRPresetOfferingDevice(m_pcCore.get(), 20, 0x20, 2);
    m_pcCore->vAddDevice(pcOffering, 0, false);
    cAddPage<CPXRPresetRecallItemData>(PXR_ITEM_PRESET_RECALL);
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcDevicePresetList->ulGetRowCount(), 2u);
    pcOffering->m_nPresets = 3;
    m_pcCore->vUpdateRemoteControlPanels();
    EXPECT_EQ(panel().m_pcDevicePresetList->ulGetRowCount(), 3u);
}

// The core's refresh of the remote panels runs from the main thread's message queue, where nothing
// holds the core's lock, while the remote's replies replace its pages on the comms thread under
// that lock and the link's: the editors are refreshed under the core's lock, so the refresh never
// walks a page a reply has just deleted.
TEST_F(PXRPanelRemovalTest, TheCoresRefreshReadsThePagesUnderTheLockTheRepliesHold)
{
    const auto pcPage = []
    {
        auto pc = pcCreatePXRItem(PXR_ITEM_ROUTING_CHANGE, "Mutes");
        for (int32_t c = 0; c < 50; ++c)
            static_cast<CPXRRoutingChangeItemData&>(*pc).m_vecTargets.push_back(cTarget(3, 1, c, 1));
        return pc;
    };
    cAddPage<CPXRRoutingChangeItemData>(PXR_ITEM_ROUTING_CHANGE);
    m_pcDevice->m_apcPages[0] = pcPage();

    std::atomic<bool> bDone{false};
    std::thread cComms(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                auto pc = pcPage();
                std::lock_guard<std::recursive_mutex> cCore(m_pcCore->m_cMutex);
                std::lock_guard<std::recursive_mutex> cLink(m_pcDevice->m_cCommsMutex);
                m_pcDevice->m_apcPages[0] = std::move(pc);
            }
            bDone = true;
        });
    while (!bDone)
        m_pcCore->vUpdateRemoteControlPanels();
    cComms.join();
    m_pcCore->vUpdateRemoteControlPanels();
    m_cPlatform.vClearMessages();
    EXPECT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 50u);
}

// The remote's replies replace its pages on the comms thread under the core's lock and the link's.
// A resize lays the panel out on the main thread without a lock and fills the editors from the
// selected page's targets: it waits for a reply in progress, and goes on once the reply ends.
TEST_F(PXRPanelEditingTest, AResizeReadsThePagesUnderTheLocksTheRepliesHold)
{
    auto& cRouting = cAddPage<CPXRRoutingChangeItemData>(PXR_ITEM_ROUTING_CHANGE);
    cRouting.m_vecTargets = {cTarget(3, 1, 0, 1), cTarget(3, 1, 1, 1)};
    vResize(840, 681);
    ASSERT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 2u);
    struct
    {
        const char* pszLock;
        std::recursive_mutex& cLock;
    } const aLocks[] = {{"core", m_pcCore->m_cMutex}, {"link", m_pcDevice->m_cCommsMutex}};
    for (const auto& l : aLocks)
    {
        const CLockWaitResult r = cRunWhileLockHeld(l.cLock,
                                                    [this] {
                                                        panel().vResize(CXPRect{0, 0, 840, 681});
                                                    });
        EXPECT_FALSE(r.bDoneWhileHeld) << "while a reply held the " << l.pszLock << "'s lock";
        EXPECT_TRUE(r.bDoneAfter) << l.pszLock;
    }
    EXPECT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 2u);
}

using CPXRScriptedPinServices = CScriptedPinServices<CPXRQtUIServices>;

// Locking and unlocking lay the panel out again: a remote that came online with older firmware
// than the newest known, while its panel was laid out offline, offers "Upgrade Firmware" after either.
TEST_F(PXRPanelEditingTest, LockingAndUnlockingLayThePanelOutAgain)
{
    CScopedDeviceUIServices<CPXRScriptedPinServices> cScripted(DEVICE_FAMILY_PXR);
    auto* pcServices = static_cast<CPXRScriptedPinServices*>(pcGetPXRUIServices());
    m_pcCore->m_cLatestFirmware[7].ulVersion = 100200;
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 100100;
    for (const bool bLock : {true, false})
    {
        vResize(840, 681);
        ASSERT_FALSE(panel().m_pcUpgradeFirmwareButton->bIsVisible());
        m_pcDevice->m_bConnected = true;
        pcServices->m_vecPins = bLock ? std::vector<int32_t>{1234, 1234} : std::vector<int32_t>{1234};
        vCommand(PXR_PARAM_LOCK);
        ASSERT_EQ(m_pcDevice->bIsLocked(), bLock);
        EXPECT_TRUE(panel().m_pcUpgradeFirmwareButton->bIsVisible()) << bLock;
        m_pcDevice->m_bConnected = false;
    }
}

TEST_F(PXRPanelEditingTest, TheLockButtonsCaptionFollowsTheLockCommand)
{
    CScopedDeviceUIServices<CPXRScriptedPinServices> cScripted(DEVICE_FAMILY_PXR);
    auto* pcServices = static_cast<CPXRScriptedPinServices*>(pcGetPXRUIServices());
    pcServices->m_vecPins = {1234, 1234}; // the new PIN and its confirmation
    vCommand(PXR_PARAM_LOCK);
    ASSERT_TRUE(m_pcDevice->bIsLocked());
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");
    pcServices->m_vecPins = {1234};
    vCommand(PXR_PARAM_LOCK);
    ASSERT_FALSE(m_pcDevice->bIsLocked());
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
}

TEST_F(PXRPanelEditingTest, ARemovedTargetShowsAgainInAnOpenedGroupOnly)
{
    auto* pcOffering = new CTreeOfferingDevice(m_pcCore.get(), 30);
    m_pcCore->vAddDevice(pcOffering, 0, false);
    // The gain editor asks the racks' devices: a rack of the test's own holds it.
    CRack cRack(m_pcCore.get());
    cRack.m_vecDevices.push_back(pcOffering);
    m_pcCore->m_vecRacks.push_back(&cRack);

    // Both trees put targets 0-1 under the inputs' group and 2-3 under the outputs'. The page holds 0
    // and 2; the user opens the device and the inputs' group, the outputs' stays closed. Removed, 0
    // shows beside the shown 1 of its object; 2 stays hidden in the closed group.
    struct SCase
    {
        const char* pszName;
        int32_t lKind;
        std::vector<CRemoteParamTarget>* (*pfnHeld)(CPXRItemData&);
        CScrollableListControl* (*pfnHeldList)(CPXRControlPanel&);
        void (CPXRControlPanel::*pfnRemove)();
    };
    const SCase aCases[] = {
        {"gain", PXR_ITEM_GAIN_CHANGE,
         [](CPXRItemData& c) { return &static_cast<CPXRGainChangeItemData&>(c).m_vecTargets; },
         [](CPXRControlPanel& p) -> CScrollableListControl* { return p.m_pcGainTargetList; },
         &CPXRControlPanel::vRemoveGainTarget},
        {"routing", PXR_ITEM_ROUTING_CHANGE,
         [](CPXRItemData& c) { return &static_cast<CPXRRoutingChangeItemData&>(c).m_vecTargets; },
         [](CPXRControlPanel& p) -> CScrollableListControl* { return p.m_pcRoutingTargetList; },
         &CPXRControlPanel::vRemoveRoutingTarget},
    };
    for (const SCase& c : aCases)
    {
        const std::string str = c.pszName;
        CPXRItemData& cItem = cAddPage<CPXRItemData>(c.lKind);
        std::vector<CRemoteParamTarget>& vecHeld = *c.pfnHeld(cItem);
        vecHeld = {pcOffering->cOffered(0, 0), pcOffering->cOffered(0, 2)};
        panel().vUpdateControls();
        const STreeView t =
            str == "gain" ? cTreeView(*panel().m_pcDeviceGainTree, &CDeviceGainTreeviewControl::nFindTarget)
                          : cTreeView(*panel().m_pcDeviceMuteTree, &CDeviceMuteTreeviewControl::nFindItem);
        const auto nFind = [&](int32_t lMethod) { return t.fnFind(pcOffering->cOffered(0, lMethod)); };
        const int32_t nOne = nFind(1);
        ASSERT_GT(nOne, 1) << str;
        for (int32_t n = 0; n < t.fnCount(); ++n)
            t.fnShow(n, t.fnDepth(n) < t.fnDepth(nOne) || n == nOne);
        ASSERT_FALSE(t.fnShown(nFind(3))) << str;
        const uint32_t ulRowsBefore = t.pcList->ulGetRowCount();

        c.pfnHeldList(panel())->m_nSelectedRow = 0;
        (panel().*c.pfnRemove)();
        ASSERT_EQ(vecHeld.size(), 1u) << str;
        ASSERT_GE(nFind(0), 0) << str;
        EXPECT_TRUE(t.fnShown(nFind(0))) << str;
        EXPECT_TRUE(t.fnShown(nFind(1))) << str;

        c.pfnHeldList(panel())->m_nSelectedRow = 0;
        (panel().*c.pfnRemove)();
        ASSERT_TRUE(vecHeld.empty()) << str;
        ASSERT_GE(nFind(2), 0) << str;
        EXPECT_FALSE(t.fnShown(nFind(2))) << str;
        EXPECT_FALSE(t.fnShown(nFind(3))) << str;
        EXPECT_EQ(t.pcList->ulGetRowCount(), ulRowsBefore + 1) << str; // 0 came back, nothing else
    }
    std::erase(m_pcCore->m_vecRacks, &cRack);
}

// The add-page menu names each page kind as a pane, the GF-series one only for a firmware that has
// it (0, unknown, counts as new); the device menu offers Paste only once a button remote is copied.
TEST_F(PXRPanelEditingTest, TheMenusOfferWhatTheRemoteCanTake)
{
    auto vecTitles = [](const std::vector<CChannelMenu::CItem>& vecItems)
    {
        std::vector<std::string> vec;
        for (const CChannelMenu::CItem& c : vecItems)
            vec.push_back(c.strTitle);
        return vec;
    };
    const std::vector<std::string> vecOlder = {"Add Preset Recall Pane", "Add Gain Change Pane",
                                               "Add Routing Change Pane", "Add Source Select Pane"};
    std::vector<std::string> vecWithGF = vecOlder;
    vecWithGF.push_back("Add GF Series Source Select Pane");
    for (const auto& [ulFirmware, vecExpected] : std::vector<std::pair<uint32_t, std::vector<std::string>>>{
             {100108, vecOlder}, {0, vecWithGF}, {100109, vecWithGF}})
    {
        m_pcDevice->m_cSettings.m_ulFirmwareVersion = ulFirmware;
        EXPECT_EQ(vecTitles(CPXRQtUIServices::vecAddPageItems(*m_pcDevice)), vecExpected) << ulFirmware;
    }

    EXPECT_EQ(vecTitles(CPXRQtUIServices::vecDeviceMenuItems(*m_pcDevice)),
              (std::vector<std::string>{"Copy Device"}));
    m_pcDevice->vHandleDeviceMenuCommand(1, 0);
    EXPECT_EQ(vecTitles(CPXRQtUIServices::vecDeviceMenuItems(*m_pcDevice)),
              (std::vector<std::string>{"Copy Device", "Paste Device"}));
}

// The remote's replies change its pages on the comms thread and ask the main thread to show the
// result (UIMSG_RESET_ACTIVE_PAGE, handled as the message dispatcher does: the panel's view set
// again). The editor then follows the page: a page 0 reported as a routing change replaces the
// selected gain page's editor, and a fetch that finds no page hides every editor.
TEST_F(PXRPanelEditingTest, TheEditorFollowsThePagesTheRemoteReports)
{
    cAddPage<CPXRGainChangeItemData>(PXR_ITEM_GAIN_CHANGE);
    vResize(840, 681);
    ASSERT_EQ(setShownEditorControls(), setEditor(PXR_ITEM_GAIN_CHANGE));
    auto vDeliverResets = [this]
    {
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_RESET_ACTIVE_PAGE))
            if (m.ullData1 == reinterpret_cast<uintptr_t>(&panel()))
                panel().vSetView(panel().nGetView());
        m_cPlatform.vClearMessages();
    };

    // Reply 120: page 0, then its record {L 76, index 0, type 3, "Stage" in 60 bytes, 0 targets},
    // then the 4 bytes after the record.
    std::vector<uint8_t> vecPage(84, 0);
    vecPage[4] = 76;
    vecPage[12] = 3;
    std::memcpy(vecPage.data() + 16, "Stage", 5);
    m_cPlatform.vClearMessages();
    m_pcDevice->vHandleDeviceMessage(120, static_cast<uint32_t>(vecPage.size()), vecPage.data());
    ASSERT_EQ(m_pcDevice->m_apcPages[0]->nGetType(), PXR_ITEM_ROUTING_CHANGE);
    vDeliverResets();
    EXPECT_EQ(setShownEditorControls(), setEditor(PXR_ITEM_ROUTING_CHANGE));

    // Reply 118 of a fetch: no page on the remote.
    m_pcDevice->m_ulSyncMode = 0;
    const uint8_t aucNoPages[4] = {0, 0, 0, 0};
    m_pcDevice->vHandleDeviceMessage(118, sizeof aucNoPages, aucNoPages);
    ASSERT_EQ(m_pcDevice->ulGetPageCount(), 0u);
    vDeliverResets();
    EXPECT_TRUE(setShownEditorControls().empty());
}
