// The K37 device commands that ask the user first (questions, PIN, file, wizard and firmware windows):
// the family's questions-outside-the-lock contract (engine/devices/families/
// QuestionsOutsideLockContract.h), where another thread (the comms thread in the program) takes the
// core's lock while the window is open. A copy of such a command made inside another command that
// holds the lock is asked later, from the main thread.

#include "K37ProbeSupport.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"
#include "support/HeldWindow.h"

#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using namespace k37test;
using namespace std::chrono_literals;
using family_contract::SQuestionRow;

namespace
{

CHeldWindow g_cWindow;

class CHeldAlerts : public CHeadlessPlatformServices
{
public:
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override
    {
        g_cWindow.vEnter();
        return CHeadlessPlatformServices::nShowAlert(title, text, buttons);
    }
};

class CHeldK37UIServices : public CScriptedK37UIServices
{
public:
    int32_t nShowPinDialog(CDevice& d, const std::string& strLabel, bool bShowRecallBox, bool bShowAccessBox,
                           bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions) override
    {
        g_cWindow.vEnter();
        return CScriptedK37UIServices::nShowPinDialog(d, strLabel, bShowRecallBox, bShowAccessBox,
                                                      bRecallDefault, bAccessDefault, ulLockOptions);
    }
    int32_t nRunRoutingWizard(CDevice& d) override
    {
        g_cWindow.vEnter();
        return CScriptedK37UIServices::nRunRoutingWizard(d);
    }
    bool bLoadPresetFileDlg(CK37Device& d) override
    {
        g_cWindow.vEnter();
        return CScriptedK37UIServices::bLoadPresetFileDlg(d);
    }
    bool bSavePresetFileDlg(CK37Device& d) override
    {
        g_cWindow.vEnter();
        return CScriptedK37UIServices::bSavePresetFileDlg(d);
    }
    bool bLoadLibraryFileDlg(CK37Device& d) override
    {
        g_cWindow.vEnter();
        return CScriptedK37UIServices::bLoadLibraryFileDlg(d);
    }
    bool bSaveLibraryFileDlg(CK37Device& d) override
    {
        g_cWindow.vEnter();
        return CScriptedK37UIServices::bSaveLibraryFileDlg(d);
    }
};

class CHeldProbeDevice : public CProbeK37Device
{
public:
    using CProbeK37Device::CProbeK37Device;
    int32_t nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch) override
    {
        g_cWindow.vEnter();
        return CProbeK37Device::nRunFirmwareLoadDialog(strPath, bBatch);
    }
};

class K37QuestionsOutsideLock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = pcAdd();
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
    }
    void TearDown() override
    {
        g_cWindow.vRelease();
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CHeldProbeDevice* pcAdd()
    {
        auto* p = new CHeldProbeDevice(m_pcCore.get(), 201, ++m_lNextId, CXPString("K37 under test"));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel();
        return p;
    }
    CParamValue cCommand(CDevice& d, int32_t lMethod, int32_t lExData1 = 0) const
    {
        CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, lExData1, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        return v;
    }
    void vExecute(const CParamValue& v)
    {
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }
    // Runs fn on a thread standing in for the main thread with the first window held open; true when
    // this thread could take the core's lock meanwhile.
    bool bLockFreeWhileAsking(const std::function<void()>& fn)
    {
        g_cWindow.vArm();
        std::thread cMain(fn);
        const bool bOpened = g_cWindow.bWaitOpen();
        const bool bFree = bOpened && bCanTakeLockWhileHeld(m_pcCore->m_cMutex);
        g_cWindow.vRelease();
        cMain.join();
        EXPECT_TRUE(bOpened) << "no window was opened";
        return bFree;
    }
    bool bLastFileDialog(const std::string& strName) const
    {
        return !m_cUI.m_vecFileDialogs.empty() && m_cUI.m_vecFileDialogs.back() == strName;
    }
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }

    CHeldAlerts m_cPlatform;
    CHeldK37UIServices m_cUI;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CHeldProbeDevice* m_pcDevice = nullptr;
    int32_t m_lNextId = 500;
};

// The family's contract: the commands of the device's menu and panel that ask, as rows.
class CK37QuestionsContract : public K37QuestionsOutsideLock
{
protected:
    CHeldWindow& cHeldWindow() { return g_cWindow; }
    // The comms thread's part: the core's lock taken while the window is open.
    bool bServeWhileAsking(CHeldWindow&) { return bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CHeldProbeDevice& d = *m_pcDevice;
        return family_contract::vecCommandQuestions(
            {
                {"overwrite the stored preset", 12, 0,
                 [&d]
                 {
                     d.m_ulSelectedPreset = 4;
                     d.m_ucPresetUsed[4] = 1;
                 },
                 [&d] { return d.m_nStores == 1; }},
                {"delete the preset", 14, 0, [] {}, [&d] { return d.m_nDeletes == 1; }},
                {"sample rate", 19, 0, [] {}, [&d] { return d.m_nSampleRateToggles == 1; }},
                {"reset the current settings", 25, 0, [] {}, [&d] { return d.m_nResets == 1; }},
                {"reset the PEQ", 34, 4, [&d] { d.m_cCurrentSettings.m_cOutputPEQ[0].m_lGain = 500; },
                 [&d] { return d.m_cCurrentSettings.m_cOutputPEQ[0].m_lGain == 0; }},
                {"lock with a PIN", 31, 0,
                 [this]
                 {
                     m_cUI.vQueuePin(0x20000 | 1234, 0x5);
                     m_cUI.vQueuePin(1234);
                 },
                 [&d] { return d.bIsLocked() && d.m_sDeviceInfo.m_ulLockOptions == 0x5u; }},
                {"unlock with the PIN", 31, 0, [this] { m_cUI.vQueuePin(1234); },
                 [&d] { return !d.bIsLocked(); }},
                {"preset file", 23, 0, [] {}, [this] { return bLastFileDialog("load preset"); }},
                {"save preset file", 24, 0, [] {}, [this] { return bLastFileDialog("save preset"); }},
                {"save library", 27, 0, [] {}, [this] { return bLastFileDialog("save library"); }},
                {"load library", 28, 0, [] {}, [this] { return bLastFileDialog("load library"); }},
                {"routing wizard", 21, 0, [] {},
                 [this, &d]
                 { return m_cUI.m_vecWizardKeepFlag == std::vector<bool>{true} && !d.m_bKeepRoutingMode; }},
                {"firmware window", 10, 0, [&d] { d.m_nFirmwareDialogResult = 1; },
                 [&d] { return d.m_nFirmwareUpdated == 1; }},
            },
            [this, &d](int32_t lMethod, int32_t lExData1) { vExecute(cCommand(d, lMethod, lExData1)); });
    }
    // The questions kept their texts, in order.
    void vAfterQuestions()
    {
        EXPECT_EQ(
            vecAlertTexts(),
            (std::vector<std::string>{
                "This will overwrite the currently stored preset. Continue?",
                "This will permanently delete the currently selected preset. Continue?",
                "This will halt the device and it will need rebooting for the sample rate change to take "
                "effect. Continue?",
                "This will reset the current settings and mute the device. Continue?",
                "This will reset all PEQ to default settings. Are you sure you want to continue?"}));
    }
};

TEST_F(K37QuestionsOutsideLock, ACopyThroughADeviceLinkIsAskedLaterFromTheMainThread)
{
    CHeldProbeDevice& a = *m_pcDevice;
    CHeldProbeDevice& b = *pcAdd();
    auto* pLink = new CLinkInfo(LINK_KIND_DEVICE);
    pLink->m_ulFlags = 1; // every linkable parameter
    pLink->vAddMember(ParamRef{a.m_ulDeviceId, -1, 0, 0, 0, 0});
    pLink->vAddMember(ParamRef{b.m_ulDeviceId, -1, 0, 0, 0, 0});
    m_pcCore->m_vecLinks.push_back(pLink); // owned by the core
    a.m_cCurrentSettings.m_cOutputPEQ[0].m_lGain = 500;
    m_cPlatform.vClearMessages();

    // The PEQ reset of the first device is asked at once; the copy for the second device meets the
    // question while the first command holds the lock, so it waits for the main thread.
    vExecute(cCommand(a, 34, 4));
    EXPECT_EQ(a.m_cCurrentSettings.m_cOutputPEQ[0].m_lGain, 0);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    const auto calls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ullData1, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&b)));

    // From the main thread's loop the second device asks without the lock.
    auto* pfn = reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(calls[0].ullData2));
    EXPECT_TRUE(bLockFreeWhileAsking([pfn] { (*pfn)(); }));
    EXPECT_EQ(vecAlertTexts(),
              (std::vector<std::string>(
                  2, "This will reset all PEQ to default settings. Are you sure you want to continue?")));
    m_pcCore->m_vecLinks.pop_back();
    delete pLink;
}

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyQuestionsOutsideLock, CK37QuestionsContract);
