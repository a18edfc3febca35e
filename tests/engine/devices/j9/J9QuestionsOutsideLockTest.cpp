// The J9 device commands that open a window (the library and preset file choosers): the family's
// questions-outside-the-lock contract (engine/devices/families/QuestionsOutsideLockContract.h),
// where another thread (the comms thread in the program) takes the core's lock while the window is
// open, and the file chosen is still loaded.

#include "J9TestSupport.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"
#include "support/HeldWindow.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace j9test;
using namespace std::chrono_literals;
using family_contract::SQuestionRow;

namespace
{

// Runs the J9 commands that ask for a file through a shared typed test suite, with a chooser that
// enters a global held window before it answers. Each row saves a file holding a marker value,
// puts the device's value back to zero and queues the file's path. The suite then executes the
// command, and the row's check finds the marker only if the file was really loaded. Chooser and
// fixture share the one global window, so the fixture has to release it at the end of each test.
CHeldWindow g_cJ9Window;

class CHeldFileChooser : public CHeadlessPlatformServices
{
public:
    std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions) override
    {
        // Entering the window comes before the queued path is taken, so the command is still
        // inside its question while the suite tries the core's lock.
        g_cJ9Window.vEnter();
        return CHeadlessPlatformServices::strChooseFileToOpen(extensions);
    }
};

class CJ9QuestionsContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CJ9Device(m_pcCore.get(), 223, 31, CXPString("J9 under test"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    void TearDown() override
    {
        // The window is global and outlives the fixture, so it is released here, and before the
        // core and its device go.
        g_cJ9Window.vRelease();
        m_pcCore.reset();
    }
    CHeldWindow& cHeldWindow() { return g_cJ9Window; }
    bool bServeWhileAsking(CHeldWindow&) { return bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CJ9Device& d = *m_pcDevice;
        const std::wstring strPreset = (m_cPlatform.cGetRoot() / "q.m62pre").wstring();
        const std::wstring strLibrary = (m_cPlatform.cGetRoot() / "q.J9lib").wstring();
        return family_contract::vecCommandQuestions(
            {
                {"open a preset file", 21, 0,
                 [this, &d, strPreset]
                 {
                     // The file is written with -640 in it, then the gain returns to 0. Without
                     // that reset the check for -640 would pass even if nothing was loaded.
                     d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = -640;
                     ASSERT_TRUE(d.bSavePresetFile(strPreset));
                     d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = 0;
                     m_cPlatform.vQueueFileToOpen(strPreset);
                 },
                 [&d] { return d.m_cCurrentSettings.m_cChannelGain[0].m_lGain == -640; }},
                {"open a library", 17, 0,
                 [this, &d, strLibrary]
                 {
                     d.m_ucPresetUsed[6] = 1;
                     ASSERT_TRUE(d.bSaveLibraryFile(strLibrary));
                     d.m_ucPresetUsed[6] = 0;
                     m_cPlatform.vQueueFileToOpen(strLibrary);
                 },
                 [&d] { return d.bIsPresetUsed(6); }},
            },
            [this, &d](int32_t lMethod, int32_t lExData1)
            {
                CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, lExData1, 0});
                v.ulValueType = PVT_ONOFF;
                v.ulValue = 1;
                std::vector<CXPRect> vecRects;
                m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
            });
    }
    void vAfterQuestions() { EXPECT_TRUE(m_cPlatform.vecAlerts().empty()); }

    // Declared before the core, so it is constructed first and destroyed after it.
    CHeldFileChooser m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CJ9Device* m_pcDevice = nullptr;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(J9, FamilyQuestionsOutsideLock, CJ9QuestionsContract);
