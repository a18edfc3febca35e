// The RZ8 device commands that open a window or ask a question: while the window is open another
// thread (the comms thread in the program) takes the core's lock and applies what a unit reported to
// another device, so links, meters and discovery go on; the answer still does what it did. The
// ThreadSanitizer build (tsan phase) runs these too.

#include "RZ8ReplyTestSupport.h"

#include "devices/common/AskingCommandLock.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/ModelObjectFactory.h"
#include "support/ScopedDeviceFamily.h"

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

namespace
{

// Holds the first window opened after vArm until vRelease, as a user who has not answered yet.
class CHeldWindow
{
public:
    void vArm()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_bArmed = true;
        m_bReleased = false;
    }
    void vEnter()
    {
        std::unique_lock<std::mutex> lock(m_cMutex);
        if (!m_bArmed)
            return;
        m_bArmed = false;
        m_bOpen = true;
        m_cChanged.notify_all();
        m_cChanged.wait(lock, [this] { return m_bReleased; });
        m_bOpen = false;
    }
    bool bWaitOpen()
    {
        std::unique_lock<std::mutex> lock(m_cMutex);
        return m_cChanged.wait_for(lock, 5s, [this] { return m_bOpen; });
    }
    void vRelease()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_bReleased = true;
        m_bArmed = false;
        m_cChanged.notify_all();
    }

private:
    std::mutex m_cMutex;
    std::condition_variable m_cChanged;
    bool m_bArmed = false;
    bool m_bOpen = false;
    bool m_bReleased = false;
};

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
    std::wstring strChooseFileToSave(CRZ8Device&, const std::string& strType) override
    {
        g_cWindow.vEnter();
        m_vecSaveTypes.push_back(strType);
        return {};
    }
    std::deque<int32_t> m_dqPins;
    std::vector<std::string> m_vecSaveTypes;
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
    // What the comms thread does with a gain the other unit reported: the core's command request
    // with the send flag off, under the core's lock.
    void vApplyReportedGain(int32_t lGain)
    {
        CParamValue v(ParamRef{m_pcOther->m_ulDeviceId, 0, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lGain;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = false, .bLinks = true});
    }
    // Runs fn on a thread standing in for the main thread with its first window held open; true when
    // this thread applied a reported value meanwhile.
    bool bServedWhileAsking(const std::function<void()>& fn, int32_t lGain)
    {
        g_cWindow.vArm();
        std::thread cMain(fn);
        const bool bOpened = g_cWindow.bWaitOpen();
        bool bServed = false;
        if (bOpened)
        {
            auto cComms = std::async(std::launch::async, [&] { vApplyReportedGain(lGain); });
            bServed = cComms.wait_for(2s) == std::future_status::ready;
            g_cWindow.vRelease();
            cComms.wait();
        }
        g_cWindow.vRelease();
        cMain.join();
        EXPECT_TRUE(bOpened) << "no window was opened";
        EXPECT_EQ(m_pcOther->m_cCurrentSettings.m_acInputs[0].m_cGain.m_lGain, lGain);
        return bServed;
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

TEST_F(RZ8QuestionsOutsideLock, TheCommsThreadKeepsServingWhileAWindowIsOpenAndTheAnswerStillActs)
{
    CRZ8Device& d = *m_pcAsking;
    struct Row
    {
        const char* pchName;
        int32_t lMethod;
        int32_t lExData1;
        std::function<void()> fnSetUp;
        std::function<bool()> fnDone;
    } rows[] = {
        {"delete the preset", 16, 0,
         [&]
         {
             d.m_ulSelectedPreset = 2;
             d.m_abPresetUsed[2] = 1;
         },
         [&] { return d.m_abPresetUsed[2] == 0; }},
        {"reset the current settings", 27, 0,
         [&] { d.m_cCurrentSettings.m_acInputs[1].m_cGain.m_lGain = -1000; },
         [&] { return d.m_cCurrentSettings.m_acInputs[1].m_cGain.m_lGain != -1000; }},
        {"open a preset file", 25, 0, [] {}, [] { return true; }},
        {"save a preset file", 26, 0, [] {}, [&] { return m_cUI.m_vecSaveTypes.back() == "RZ8pre"; }},
        {"load a module file", 40, 0, [] {}, [] { return true; }},
        {"error log folder", 88, 0, [] {}, [&] { return m_cPlatform.nFolderChoosers() == 1; }},
        {"reset the output routing", 108, 0, [] {}, [] { return true; }},
        {"fully unlock", 119, 0, [] {}, [] { return true; }},
        {"reset the PEQ of a channel", 1005, 3, [] {}, [] { return true; }},
        {"security settings window", 94, 0, [] {},
         [&] { return d.m_cSecuritySettings.m_sUserProfile[1].ulPIN == 4321u; }},
        {"lock window", 96, 0, [] {},
         [&] { return d.m_cSecuritySettings.m_sUserProfile[0].ulPIN == 123456u; }},
    };
    int32_t lGain = -100;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        row.fnSetUp();
        lGain -= 10;
        EXPECT_TRUE(bServedWhileAsking([&] { vExecute(row.lMethod, row.lExData1); }, lGain))
            << "the core's lock was held while the window was open";
        EXPECT_TRUE(row.fnDone()) << "the answer did not act";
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
