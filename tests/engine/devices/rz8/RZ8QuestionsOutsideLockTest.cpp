// The RZ8 device commands that open a window or ask a question: the family's questions-outside-the-lock
// contract (engine/devices/families/QuestionsOutsideLockContract.h), where another thread (the comms
// thread in the program) takes the core's lock while the window is open and applies what a unit
// reported to another device. The
// out-of-sync checks of a link and of a system group are among them; met on the comms thread they
// wait for the main thread instead of being answered there. The ThreadSanitizer build (tsan phase)
// runs these too.

#include "RZ8ReplyTestSupport.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"
#include "support/HeldWindow.h"

#include "core/CoreGroupLinks.h"
#include "core/SidePanelFactory.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/ScopedDeviceFamily.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

using namespace rz8reply;
using namespace std::chrono_literals;
using family_contract::SQuestionRow;

namespace
{

CHeldWindow g_cWindow;

class CHeldPlatform : public CHeadlessPlatformServices
{
public:
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override
    {
        g_cWindow.vEnter();
        return CHeadlessPlatformServices::nShowAlert(title, text, buttons);
    }
    std::wstring strChooseFolder() override
    {
        g_cWindow.vEnter();
        return CHeadlessPlatformServices::strChooseFolder();
    }
    std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions) override
    {
        g_cWindow.vEnter();
        return CHeadlessPlatformServices::strChooseFileToOpen(extensions);
    }
    std::wstring strChooseFileToSave(const std::string& extension) override
    {
        g_cWindow.vEnter();
        return CHeadlessPlatformServices::strChooseFileToSave(extension);
    }
};

class CHeldRZ8UI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    int32_t nShowPinDialog(CDevice&, const std::string&, bool, bool, bool, bool, uint32_t&) override
    {
        g_cWindow.vEnter();
        if (m_dqPins.empty())
            return -1;
        const int32_t n = m_dqPins.front();
        m_dqPins.pop_front();
        return n;
    }
    bool bRunSecuritySettings(CRZ8Device&, const CSecuritySettings& cCopy, SecurityAnswer& cAnswer) override
    {
        g_cWindow.vEnter();
        cAnswer.cSettings = cCopy;
        cAnswer.cSettings.m_sUserProfile[1].ulPIN = 4321;
        return true;
    }
    int32_t nRunLockDialog(CRZ8Device&) override
    {
        g_cWindow.vEnter();
        return 123456;
    }
    // OK to every synchronisation window; notes the thread that asked.
    int32_t nRunSyncDialog(CRZ8Device&, const std::string&, const std::string&, uint32_t,
                           const CGUID&) override
    {
        g_cWindow.vEnter();
        m_vecSyncThreads.push_back(std::this_thread::get_id());
        return 1;
    }
    std::deque<int32_t> m_dqPins;
    std::vector<std::thread::id> m_vecSyncThreads;
};

class RZ8QuestionsOutsideLock : public ::testing::Test
{
protected:
    RZ8QuestionsOutsideLock()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcPreviousUI = pcSetRZ8UIServices(&m_cUI);
        m_pcCore = std::make_unique<CCore>();
        m_pcAsking = pcAdd(1);
        m_pcOther = pcAdd(2);
    }
    ~RZ8QuestionsOutsideLock() override
    {
        g_cWindow.vRelease();
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousUI);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CRZ8Device* pcAdd(uint8_t ucLast)
    {
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x60, 0x03, ucLast};
        std::memcpy(p->m_ucMAC, ucMAC, 6);
        m_pcCore->vAddDevice(p, 0, false);
        return dynamic_cast<CRZ8Device*>(p);
    }
    void vExecute(int32_t lMethod, int32_t lExData1 = 0)
    {
        CParamValue v(ParamRef{m_pcAsking->m_ulDeviceId, -1, 0, lMethod, lExData1, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }
    // The out-of-sync check of a link or group, through the core (as a peer's change comes).
    void vCheckSync(int32_t lLevel, int32_t lObj, int32_t lMethod, int32_t lGroupId, uint32_t ulValue)
    {
        CParamValue v(ParamRef{m_pcAsking->m_ulDeviceId, lLevel, lObj, lMethod, lGroupId, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulValue;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
    }
    // Input 0 of the device joins the link, through the core as the system view asks it.
    void vJoinLink(const CLinkGroup& cLink, const CRZ8Device& d)
    {
        CParamValue v(ParamRef{PARAMREF_LINK_GROUP, cLink.ulGetLinkId(), -4, 113, d.m_ulDeviceId, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    template <class Slots> static CGUID* pcSlotOf(Slots& acSlots, const CGUID& cGuid)
    {
        for (auto& s : acSlots)
            if (s.cGuid == cGuid)
                return &s.cGuid;
        return nullptr;
    }
    // What the comms thread does with a gain the other unit reported: the core's command request
    // with the send flag off, under the core's lock.
    void vApplyReportedGain(int32_t lGain)
    {
        CParamValue v(ParamRef{m_pcOther->m_ulDeviceId, 0, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lGain;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = false, .bLinks = true});
    }
    CHeldPlatform m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CHeldRZ8UI m_cUI;
    IRZ8UIServices* m_pcPreviousUI = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcAsking = nullptr;
    CRZ8Device* m_pcOther = nullptr;
};

} // namespace

// The family's contract: the commands of the device's menu and panel that ask, and the out-of-sync
// checks of a link and of a system group, as rows.
class CRZ8QuestionsContract : public RZ8QuestionsOutsideLock
{
protected:
    CHeldWindow& cHeldWindow() { return g_cWindow; }
    // The comms thread's part: a gain the other unit reported, applied through the core meanwhile.
    bool bServeWhileAsking(CHeldWindow& cWindow)
    {
        m_lGain -= 10;
        auto cComms = std::async(std::launch::async, [this] { vApplyReportedGain(m_lGain); });
        const bool bServed = cComms.wait_for(2s) == std::future_status::ready;
        cWindow.vRelease();
        cComms.wait();
        EXPECT_EQ(m_pcOther->m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, m_lGain);
        return bServed;
    }
    void vAfterQuestions() {}
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CRZ8Device& d = *m_pcAsking;
        return family_contract::vecCommandQuestions(
            {
                {"delete the preset", 16, 0,
                 [&d]
                 {
                     d.m_ulActivePreset = 2;
                     d.m_ucPresetInUse[2] = 1;
                 },
                 [&d] { return d.m_ucPresetInUse[2] == 0; }},
                {"reset the current settings", 27, 0,
                 [&d] { d.m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain = -1000; },
                 [&d] { return d.m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain != -1000; }},
                {"open a preset file", 25, 0, [] {}, [] { return true; }},
                {"save a preset file", 26, 0, [] {},
                 [this]
                 {
                     const std::vector<std::string> v = m_cPlatform.vecSaveExtensions();
                     return !v.empty() && v.back() == "RZ8pre";
                 }},
                {"load a module file", 40, 0, [] {}, [] { return true; }},
                {"error log folder", 88, 0, [] {}, [this] { return m_cPlatform.nFolderChoosers() == 1; }},
                {"reset the output routing", 108, 0, [] {}, [] { return true; }},
                {"fully unlock", 119, 0, [] {}, [] { return true; }},
                {"reset the PEQ of a channel", 1005, 3, [] {}, [] { return true; }},
                {"security settings window", 94, 0, [] {},
                 [&d] { return d.m_cSecuritySettings.m_sUserProfile[1].ulPIN == 4321u; }},
                {"lock window", 96, 0, [] {},
                 [&d] { return d.m_cSecuritySettings.m_sUserProfile[0].ulPIN == 123456u; }},
                // The device lost its record of the link: OK writes it again.
                {"link out of sync: synchronisation window", 0, 0,
                 [this, &d]
                 {
                     m_pcLink = pcFindOrCreateLinkGroup(
                         *m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
                     vJoinLink(*m_pcLink, d);
                     vJoinLink(*m_pcLink, *m_pcOther);
                     m_cLinkGuid = m_pcLink->cGetGuid();
                     pcSlotOf(d.m_cCurrentLinkGroups, m_cLinkGuid)->m_UUID.fill(0);
                 },
                 [this, &d] { return pcSlotOf(d.m_cCurrentLinkGroups, m_cLinkGuid) != nullptr; },
                 [this] { vCheckSync(-4, -4, 1, m_pcLink->ulGetLinkId(), 1); }},
                // The link no longer holds the device: the box, then the record goes.
                {"link out of sync: removed from the link", 0, 0,
                 [this, &d]
                 {
                     for (int i = 0; i < LINK_GROUP_SLOTS; ++i)
                         if (const CGroupMember m = m_pcLink->cGetMember(i);
                             m.bIsUsed() && m.bHasMac(d.m_ucMAC))
                             m_pcLink->m_cMembers.vClear(i);
                 },
                 [this, &d] { return pcSlotOf(d.m_cCurrentLinkGroups, m_cLinkGuid) == nullptr; },
                 [this] { vCheckSync(-4, 100, 1, m_pcLink->ulGetLinkId(), 1); }},
                {"group out of sync: synchronisation window", 0, 0,
                 [this, &d]
                 {
                     m_pcGroup = pcFindOrCreateSystemGroup(
                         *m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
                     m_pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
                     m_cGroupGuid = m_pcGroup->cGetGuid();
                     pcSlotOf(d.m_cCurrentSystemGroups, m_cGroupGuid)->m_UUID.fill(0);
                 },
                 [this, &d] { return pcSlotOf(d.m_cCurrentSystemGroups, m_cGroupGuid) != nullptr; },
                 [this] { vCheckSync(-3, -3, 9, m_pcGroup->ulGetGroupId(), 1); }},
                {"group out of sync: removed from the group", 0, 0,
                 [this, &d] { m_pcGroup->bRemoveMember(d.m_ulDeviceId, d.m_ucMAC, 0, false, false); },
                 [this, &d] { return pcSlotOf(d.m_cCurrentSystemGroups, m_cGroupGuid) == nullptr; },
                 [this] { vCheckSync(-3, -3, 9, m_pcGroup->ulGetGroupId(), 1); }},
            },
            [this](int32_t lMethod, int32_t lExData1) { vExecute(lMethod, lExData1); });
    }

    // A link of input 0 on both devices and a group of the asking device's module 0, made once the
    // rows before (which reset the settings) have run.
    CLinkGroup* m_pcLink = nullptr;
    CSystemGroup* m_pcGroup = nullptr;
    CGUID m_cLinkGuid, m_cGroupGuid;
    int32_t m_lGain = -100;
};

TEST_F(RZ8QuestionsOutsideLock, OnTheCommsThreadAnOutOfSyncCheckWaitsForTheMainThread)
{
    // Asked there, the window could not be shown and its cancel answer would remove the device's
    // group data: the check goes to the main thread and asks there.
    CRZ8Device& d = *m_pcAsking;
    CSystemGroup* pcGroup =
        pcFindOrCreateSystemGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    ASSERT_NE(pcGroup, nullptr);
    pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
    const CGUID cGuid = pcGroup->cGetGuid();
    CParamValue v(ParamRef{d.m_ulDeviceId, -3, -3, 9, pcGroup->ulGetGroupId(), 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 1;
    const struct
    {
        const char* pchName;
        std::function<void()> fnRun;
    } rows[] = {
        {"through the core (a peer's change)",
         [&] { m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bLinks = true}); }},
        {"on the device (a group's fan-out)", [&] { d.ulExecuteCommand(v, CExecuteFlags{.bSend = true}); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        pcSlotOf(d.m_cCurrentSystemGroups, cGuid)->m_UUID.fill(0);
        m_cUI.m_vecSyncThreads.clear();
        m_cPlatform.vClearMessages();
        std::promise<void> cDone;
        boost::asio::post(m_pcCore->cGetIOContext(),
                          [&]
                          {
                              row.fnRun();
                              cDone.set_value();
                          });
        ASSERT_EQ(cDone.get_future().wait_for(5s), std::future_status::ready);
        EXPECT_TRUE(m_cUI.m_vecSyncThreads.empty()) << "asked on the comms thread";
        EXPECT_EQ(pcSlotOf(d.m_cCurrentSystemGroups, cGuid), nullptr);

        const auto vecCalls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
        ASSERT_EQ(vecCalls.size(), 1u);
        (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(vecCalls[0].ullData2)))();
        EXPECT_EQ(m_cUI.m_vecSyncThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
        EXPECT_NE(pcSlotOf(d.m_cCurrentSystemGroups, cGuid), nullptr) << "OK did not write the record again";
    }
}

namespace
{
// The interface's side panels as far as a system group panel's curves: where each rebuild ran.
class CGroupCurveHooks : public ISidePanelFactory, public ISystemViewGroupHooks
{
public:
    CSidePanelSet cCreateSidePanels(CCore&) override { return {}; }
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vCloseHostWindow(CBaseControlPanel*) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}
    void vRebuildEQCurves(CBaseControlPanel* pcPanel) override
    {
        m_vecRebuilds.emplace_back(pcPanel, std::this_thread::get_id());
    }
    std::vector<std::pair<CBaseControlPanel*, std::thread::id>> m_vecRebuilds;
};
} // namespace

TEST_F(RZ8QuestionsOutsideLock, TheEndOfALoadRebuildsItsGroupsPanelsOnTheMainThread)
{
    // A load ends with the unit's last reply, on the comms thread. The panel of a system group the
    // device is part of belongs to the main thread: its curves are rebuilt there, not under its
    // drawing from the comms thread.
    CRZ8Device& d = *m_pcAsking;
    CSystemGroup* pcGroup =
        pcFindOrCreateSystemGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    ASSERT_NE(pcGroup, nullptr);
    CRZ8ReplyPanel cGroupPanel; // stands for the group's panel: only its address is used
    pcGroup->m_pcControlPanel = cGroupPanel.pcGetBasePanel();
    d.m_sCurrentPresetInfo.ucSystemGroupInUse[3] = 1;
    d.m_cCurrentSystemGroups[3].cGuid = pcGroup->cGetGuid();
    d.m_pControlPanel = std::make_unique<CRZ8ReplyPanel>();
    CGroupCurveHooks cHooks;
    // The hooks and the stand-in panel go before the core does, whatever the test's end.
    struct CRestore
    {
        ISidePanelFactory* pcPanels;
        CSystemGroup* pcGroup;
        ~CRestore()
        {
            pcSetSidePanelFactory(pcPanels);
            pcGroup->m_pcControlPanel = nullptr;
        }
    } cRestore{pcSetSidePanelFactory(&cHooks), pcGroup};
    d.m_ulLoadExpected = 1;
    d.m_ulLoadReceived = 0;
    d.m_bBulkLoad = true;
    m_cPlatform.vClearMessages();

    std::promise<void> cDone;
    boost::asio::post(m_pcCore->cGetIOContext(),
                      [&]
                      {
                          d.vIncrementLoadProgress();
                          cDone.set_value();
                      });
    ASSERT_EQ(cDone.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(d.m_bBulkLoad);
    EXPECT_TRUE(cHooks.m_vecRebuilds.empty()) << "rebuilt on the comms thread";
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL))
        (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
    ASSERT_EQ(cHooks.m_vecRebuilds.size(), 1u);
    EXPECT_EQ(cHooks.m_vecRebuilds[0].first, cGroupPanel.pcGetBasePanel());
    EXPECT_EQ(cHooks.m_vecRebuilds[0].second, std::this_thread::get_id());
}

TEST_F(RZ8QuestionsOutsideLock, ALinkGroupOrDeviceDeletedWhileItsCheckAsksIsNotUsedAfter)
{
    // The device holds a record of a link and of a group it is no longer a member of: the
    // synchronisation's check tells it so in a box, and the user deletes the link, the group or the
    // device meanwhile (the link or group is kept by the undo step, which the check's end clears; the
    // device's deletion waits for the check, which the group's fan-out calls on the device itself).
    // Neither the check nor the synchronisation may go on with a freed object (ASan reports any use).
    CRZ8Device& d = *m_pcAsking;
    d.m_bConnected = true;
    const auto fnStaleLink = [&]
    {
        CLinkGroup* pcLink =
            pcFindOrCreateLinkGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
        vJoinLink(*pcLink, d);
        vJoinLink(*pcLink, *m_pcOther);
        for (int i = 0; i < LINK_GROUP_SLOTS; ++i)
            if (const CGroupMember m = pcLink->cGetMember(i); m.bIsUsed() && m.bHasMac(d.m_ucMAC))
                pcLink->m_cMembers.vClear(i);
        return int32_t(pcLink->ulGetLinkId());
    };
    const int32_t lDevice = d.m_ulDeviceId;
    const struct
    {
        const char* pchName;
        std::function<int32_t()> fnMake; // the object's id, the device holding its record only
        std::function<void(int32_t)> fnSync;
        std::function<void(int32_t)> fnDelete;
    } rows[] = {
        {"link", fnStaleLink, [&](int32_t lId) { m_pcCore->pcGetLinkGroup(lId)->vSyncLinkData(); },
         [&](int32_t lId) { m_pcCore->vDeleteLinkGroup(lId, true); }},
        {"group",
         [&]
         {
             CSystemGroup* pcGroup = pcFindOrCreateSystemGroup(
                 *m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
             pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
             pcGroup->bRemoveMember(d.m_ulDeviceId, d.m_ucMAC, 0, false, false);
             d.m_bBulkLoad = false; // the settings read again after the link went are in
             return int32_t(pcGroup->ulGetGroupId());
         },
         [&](int32_t lId) { m_pcCore->pcGetSystemGroup(lId)->vSyncGroupData(); },
         [&](int32_t lId) { m_pcCore->vDeleteSystemGroup(lId, true); }},
        // Last: the device itself goes.
        {"the device, during its link check", fnStaleLink,
         [&](int32_t lId) { m_pcCore->pcGetLinkGroup(lId)->vSyncLinkData(); },
         [&](int32_t) { m_pcCore->vDeleteDevice(lDevice, true); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        const int32_t lId = row.fnMake();
        g_cWindow.vArm();
        std::thread cMain([&] { row.fnSync(lId); });
        const bool bOpened = g_cWindow.bWaitOpen();
        EXPECT_TRUE(bOpened) << "no window was opened";
        if (bOpened)
        {
            std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
            row.fnDelete(lId);
        }
        g_cWindow.vRelease();
        cMain.join();
        EXPECT_GE(m_cPlatform.vecAlerts().size(), 1u);
    }
}

TEST_F(RZ8QuestionsOutsideLock, ASyncReadsItsMembersWhileTheCommsThreadAppliesTheirReportedValues)
{
    // Both devices are members; the comms thread keeps applying what the other unit reports (its
    // input gain, its record of the group's gain) while the synchronisation compares the members and
    // brings the other back in step. The ThreadSanitizer build reports any read of a member's device
    // made without the core's lock.
    CRZ8Device& d = *m_pcAsking;
    CRZ8Device& o = *m_pcOther;
    d.m_bConnected = true;
    CLinkGroup* pcLink =
        pcFindOrCreateLinkGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
    vJoinLink(*pcLink, d);
    vJoinLink(*pcLink, o);
    const CGUID cLinkGuid = pcLink->cGetGuid();
    // The asking device saw the newest change: it is the reference.
    for (auto& s : d.m_cCurrentLinkGroups)
        if (s.cGuid == cLinkGuid)
            s.ulMessageCounter = 50;
    CSystemGroup* pcGroup =
        pcFindOrCreateSystemGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
    pcGroup->vAddMember(o.m_ulDeviceId, o.m_ucMAC, 0);
    const int32_t lLink = pcLink->ulGetLinkId();
    const int32_t lGroup = pcGroup->ulGetGroupId();
    const struct
    {
        const char* pchName;
        std::function<void()> fnSync;
        ParamRef cReported; // on the other device
        std::function<int32_t()> fnReference;
    } rows[] = {
        {"link", [&] { m_pcCore->pcGetLinkGroup(lLink)->vSyncLinkData(); },
         ParamRef{o.m_ulDeviceId, 0, 0, 0, 0, 0},
         [&] { return d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain; }},
        {"group", [&] { m_pcCore->pcGetSystemGroup(lGroup)->vSyncGroupData(); },
         ParamRef{o.m_ulDeviceId, -3, 0, 0, lGroup, 0},
         [&] {
             return m_pcCore->pcGetSystemGroup(lGroup)
                 ->cGetParameter(ParamRef{-3, lGroup, 0, 0, 0, 0})
                 .lValue;
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        std::promise<void> cApplied;
        boost::asio::post(m_pcCore->cGetIOContext(),
                          [&]
                          {
                              for (int32_t i = 0; i < 200; ++i)
                              {
                                  CParamValue v(row.cReported);
                                  v.ulValueType = PVT_LEVEL;
                                  v.lValue = -100 - 10 * (i % 20);
                                  m_pcCore->ulExecuteCommand(v, nullptr, nullptr,
                                                             CExecuteFlags{.bSend = false, .bLinks = true});
                              }
                              cApplied.set_value();
                          });
        std::future<void> cDone = cApplied.get_future();
        do
            row.fnSync();
        while (cDone.wait_for(0s) != std::future_status::ready);
        // Once the unit is quiet, one more brings it back in step with the reference.
        row.fnSync();
        EXPECT_EQ(m_pcCore->cGetParameter(row.cReported).lValue, row.fnReference());
    }
}

TEST_F(RZ8QuestionsOutsideLock, TheAskingCommandsAreTheDeviceLevelOnesThatOpenWindows)
{
    // Every command that opens a window, and a sample of those that do not (panel navigation, the
    // channel's own references, a module's).
    for (int32_t m : {12, 14, 15, 16, 25, 26, 27, 29,  30,  36,  40,  41,  52,  54,
                      72, 73, 88, 94, 95, 96, 97, 108, 117, 119, 127, 128, 1005})
        EXPECT_TRUE(m_pcAsking->bAsksUser(ParamRef{1, -1, 0, m, 0, 0})) << m;
    for (int32_t m : {0, 3, 11, 18, 19, 66, 67, 98, 1000, 1003})
        EXPECT_FALSE(m_pcAsking->bAsksUser(ParamRef{1, -1, 0, m, 0, 0})) << m;
    EXPECT_FALSE(m_pcAsking->bAsksUser(ParamRef{1, 3, 0, 16, 0, 0}));
    EXPECT_FALSE(m_pcAsking->bAsksUser(ParamRef{1, -2, 0, 27, 0, 0}));
    // The out-of-sync checks of a link (both objects the link's synchronisation sends) and of a
    // system group; the group's own objects with the same method, and the other link commands, do not.
    EXPECT_TRUE(m_pcAsking->bAsksUser(ParamRef{1, -4, -4, 1, 0, 0}));
    EXPECT_TRUE(m_pcAsking->bAsksUser(ParamRef{1, -4, 100, 1, 0, 0}));
    EXPECT_TRUE(m_pcAsking->bAsksUser(ParamRef{1, -3, -3, 9, 0, 0}));
    for (int32_t m : {0, 3, 4, 103, 107, 117})
        EXPECT_FALSE(m_pcAsking->bAsksUser(ParamRef{1, -4, -4, m, 0, 0})) << m;
    for (int32_t o : {0, 2, 3, 100})
        EXPECT_FALSE(m_pcAsking->bAsksUser(ParamRef{1, -3, o, 9, 0, 0})) << o;
    EXPECT_FALSE(m_pcAsking->bAsksUser(ParamRef{1, -3, -3, 12, 0, 0}));
}

TEST(RZ8AskingCommandLock, AWindowGivesUpEveryLevelAndAWindowInsideAWindowNone)
{
    CHeadlessPlatformServices cPlatform;
    CCore cCore;
    const auto bFree = [&]
    {
        bool b = false;
        std::thread(
            [&]
            {
                b = cCore.m_cMutex.try_lock();
                if (b)
                    cCore.m_cMutex.unlock();
            })
            .join();
        return b;
    };
    {
        CAskingCommandLock cOuter(&cCore);
        CAskingCommandLock cInner(&cCore);
        EXPECT_TRUE(CAskingCommandLock::bHeld());
        EXPECT_FALSE(bFree());
        {
            const CAskingCommandLock::CWindowOpen cWindow;
            EXPECT_TRUE(bFree());
            {
                const CAskingCommandLock::CWindowOpen cNested;
                EXPECT_TRUE(bFree());
            }
            // The inner window took nothing back.
            EXPECT_TRUE(bFree());
        }
        EXPECT_FALSE(bFree());
    }
    EXPECT_FALSE(CAskingCommandLock::bHeld());
    EXPECT_TRUE(bFree());
    // Without an asking command a window changes nothing.
    const CAskingCommandLock::CWindowOpen cWindow;
    EXPECT_TRUE(bFree());
}

INSTANTIATE_TYPED_TEST_SUITE_P(RZ8, FamilyQuestionsOutsideLock, CRZ8QuestionsContract);
