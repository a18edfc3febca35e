// The RZ6 device commands that ask a question or a PIN (store over a used preset, delete, reset,
// lock, unlock, the force-flat confirmations, a refused network Apply): the family's
// questions-outside-the-lock contract (engine/devices/families/QuestionsOutsideLockContract.h), where
// another thread (the comms thread in the program) takes the core's lock while the window is open,
// and the answer still acts.

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"
#include "support/HeadlessPlatformServices.h"
#include "support/HeldWindow.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz6/RZ6Device.h"

#include <memory>
#include <string>
#include <vector>

using family_contract::SQuestionRow;

namespace
{

CHeldWindow g_cRZ6Window;

class CHeldAlerts : public CHeadlessPlatformServices
{
public:
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override
    {
        g_cRZ6Window.vEnter();
        return CHeadlessPlatformServices::nShowAlert(title, text, buttons);
    }
};

class CHeldPINDialogs : public CScriptedDeviceUIServices
{
public:
    CHeldPINDialogs() : CScriptedDeviceUIServices(DEVICE_FAMILY_RZ6) {}
    int32_t nShowPinDialog(CDevice& d, const std::string& strLabel, bool b1, bool b2, bool b3, bool b4,
                           uint32_t& ulOptions) override
    {
        g_cRZ6Window.vEnter();
        return CScriptedDeviceUIServices::nShowPinDialog(d, strLabel, b1, b2, b3, b4, ulOptions);
    }
};

class CRZ6QuestionsContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ6Device(m_pcCore.get(), 301, 41, CXPString("RZ6 under test"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    void TearDown() override
    {
        g_cRZ6Window.vRelease();
        m_pcCore.reset();
    }
    CHeldWindow& cHeldWindow() { return g_cRZ6Window; }
    bool bServeWhileAsking(CHeldWindow&) { return bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CRZ6Device& d = *m_pcDevice;
        return family_contract::vecCommandQuestions(
            {
                {"store over a used preset", 13, 0,
                 [&d]
                 {
                     d.m_abPresetUsed[2] = 1;
                     d.m_ulSelectedPreset = 2;
                     d.m_cCurrentProcObjs.m_cDelay[0].m_ulDelay = 900;
                 },
                 [&d] { return d.m_acPresetProcObjs[2].m_cDelay[0].m_ulDelay == 900; }},
                {"delete the selected preset", 15, 0, [] {}, [&d] { return d.m_abPresetUsed[2] == 0; }},
                {"reset the current settings", 26, 0, [] {},
                 [&d] { return d.m_cCurrentProcObjs.m_cDelay[0].m_ulDelay == 0; }},
                {"lock", 32, 0,
                 [this] {
                     m_cUI.m_dqPins = {4321, 4321};
                 },
                 [&d] { return (d.m_cInfo.ulLockCode & 0xFFFF) == 4321; }},
                {"unlock", 32, 0, [this] { m_cUI.m_dqPins = {4321}; },
                 [&d] { return (d.m_cInfo.ulLockCode & 0xFFFF) == 0; }},
                {"network settings refused", 46, 0, [&d] { d.m_cInfo.ulFirmwareVersion = 100000; },
                 [this] { return !m_cPlatform.vecAlertTexts().empty(); }},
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
    void vAfterQuestions()
    {
        const std::vector<std::string> v = m_cPlatform.vecAlertTexts();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0], "This will overwrite the currently stored preset. Continue?");
        EXPECT_EQ(v[1], "This will permanently delete the currently selected preset. Continue?");
        EXPECT_EQ(v[2], "This will reset the current settings and mute the device. Continue?");
        EXPECT_EQ(v[3], "Device Firmware Needs Updating To Be Able To Use Static IP.\n");
    }

    CHeldAlerts m_cPlatform;
    CHeldPINDialogs m_cUI;
    std::unique_ptr<CCore> m_pcCore;
    CRZ6Device* m_pcDevice = nullptr;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyQuestionsOutsideLock, CRZ6QuestionsContract);
