// The touch remote's commands that open a window (PIN sheets, the firmware window, the image
// picker, the network editor's refusals): the family's questions-outside-the-lock contract
// (engine/devices/families/QuestionsOutsideLockContract.h), where another thread (the comms thread
// in the program) takes the core's lock while the window is open.

#include "HB6TestSupport.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"
#include "support/HeldWindow.h"

#include <string>
#include <vector>

using family_contract::SQuestionRow;

namespace
{

// The fixture gives the family contract a table of commands that ask the user something, to show
// that the core's lock is free while they wait. vExecute sends a command through the core; the
// platform and UI doubles enter one held window before they answer, and bServeWhileAsking tries
// the core's lock in that time. Each row prepares the device or the scripted answers, names the
// command and checks what the answer did. The window is global because both doubles and the
// fixture must meet at the same one.
CHeldWindow g_cHB6Window;

class CHeldHB6Platform : public CHeadlessPlatformServices
{
public:
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override
    {
        g_cHB6Window.vEnter();
        return CHeadlessPlatformServices::nShowAlert(title, text, buttons);
    }
    std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions) override
    {
        // Counted before the wait, so the tally shows that the command reached the picker; the
        // screensaver row passes on exactly 1.
        ++m_nFilesAsked;
        g_cHB6Window.vEnter();
        return CHeadlessPlatformServices::strChooseFileToOpen(extensions);
    }
    int m_nFilesAsked = 0;
};

class CHeldHB6UI : public CScriptedDeviceUIServices
{
public:
    CHeldHB6UI() : CScriptedDeviceUIServices(DEVICE_FAMILY_HB6) {}
    int32_t nShowPinDialog(CDevice& d, const std::string& strLabel, bool bShowRecallBox, bool bShowAccessBox,
                           bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions) override
    {
        g_cHB6Window.vEnter();
        return CScriptedDeviceUIServices::nShowPinDialog(d, strLabel, bShowRecallBox, bShowAccessBox,
                                                         bRecallDefault, bAccessDefault, ulLockOptions);
    }
    int32_t nRunFirmwareLoadDialog(CDevice&, const std::wstring&, bool) override
    {
        // The base is not called, so the answer is a fixed 1; the firmware row then expects the
        // device to report the 100600 it put in the slot.
        g_cHB6Window.vEnter();
        return 1;
    }
};

class CHB6QuestionsContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CHB6Device(m_pcCore.get(), 405, 31, CXPString("Wall"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x05};
        std::copy(ucMAC, ucMAC + 6, m_pcDevice->m_ucMAC);
    }
    void TearDown() override
    {
        // Let go first: a command still held in the window works on the core and its device, which
        // the next line destroys.
        g_cHB6Window.vRelease();
        m_pcCore.reset();
    }
    void vExecute(int32_t lMethod)
    {
        CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lMethod, 0, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }

    CHeldWindow& cHeldWindow() { return g_cHB6Window; }
    // False if the asking command kept m_cMutex, which is the failure the suite is there to catch.
    bool bServeWhileAsking(CHeldWindow&) { return bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CHB6Device& d = *m_pcDevice;
        return family_contract::vecCommandQuestions(
            {
                {"lock with a PIN", HB6_PARAM_LOCK, 0,
                 [this] {
                     // Two entries of one PIN are queued for locking and one for unlocking; both
                     // rows use 1234.
                     m_cUI.m_dqPins = {1234, 1234};
                 },
                 [&d] { return d.bIsLocked(); }},
                {"unlock with the PIN", HB6_PARAM_LOCK, 0, [this] { m_cUI.m_dqPins = {1234}; },
                 [&d] { return !d.bIsLocked(); }},
                {"firmware window", HB6_PARAM_UPGRADE_FIRMWARE, 0,
                 [this] { m_pcCore->m_cLatestFirmware[HB6_FIRMWARE_SLOT].ulVersion = 100600; },
                 [&d] { return d.ulGetFirmwareVersion() == 100600; }},
                {"screensaver image", HB6_PARAM_SET_SCREENSAVER, 0, [&d] { d.m_bConnected = true; },
                 [this] { return m_cPlatform.m_nFilesAsked == 1; }},
                {"a refused static address", HB6_PARAM_APPLY_IP_SETTINGS, 0,
                 [&d]
                 {
                     d.m_cEditSettings.m_ucStaticIP = 1;
                     d.m_cEditSettings.m_aucIPAddress[0] = 127;
                     d.m_cEditSettings.m_aucIPAddress[3] = 1;
                     d.m_cEditSettings.m_ucPrefixLength = 8;
                 },
                 [&d] { return d.m_cSettings.m_ucStaticIP == 0; }},
            },
            [this](int32_t lMethod, int32_t) { vExecute(lMethod); });
    }
    // The refusal kept its text.
    void vAfterQuestions()
    {
        // Comparing the whole list also proves that no other row raised an alert.
        EXPECT_EQ(
            m_cPlatform.vecAlertTexts(),
            std::vector<std::string>{"This IP and Subnet Mask configuration is invalid or reserved. \nPlease "
                                     "Enter a Valid IP and Subnet Mask"});
    }

    CHeldHB6Platform m_cPlatform;
    CHeldHB6UI m_cUI;
    std::unique_ptr<CCore> m_pcCore;
    CHB6Device* m_pcDevice = nullptr;
};

} // namespace

// Runs the contract's tests on this fixture, which must offer the members they call; a missing one
// fails to compile.
INSTANTIATE_TYPED_TEST_SUITE_P(HB6, FamilyQuestionsOutsideLock, CHB6QuestionsContract);
