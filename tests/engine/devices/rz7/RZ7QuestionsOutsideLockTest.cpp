// The RZ7 device commands that ask a question, a PIN or open a window (store over a used preset,
// delete, reset, lock, unlock, the PEQ reset, the firmware window, the routing wizard, a library
// module's assignment window, a refused network Apply): the family's questions-outside-the-lock
// contract (engine/devices/families/QuestionsOutsideLockContract.h), where another thread (the comms
// thread in the program) takes the core's lock while the window is open, and the answer still acts.

#include "../common/ModuleTestBytes.h"
#include "engine/devices/families/HeldQuestionWindows.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz7/RZ7Device.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using family_contract::SQuestionRow;

namespace
{

CHeldWindow g_cRZ7Window;

class CRZ7QuestionsContract : public CHeldQuestionsFixture<CRZ7Device>
{
protected:
    CRZ7QuestionsContract() : CHeldQuestionsFixture(g_cRZ7Window, DEVICE_FAMILY_RZ7) {}
    void SetUp() override { vMakeDevice(501, 41, CXPString("RZ7 under test")); }
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CRZ7Device& d = *m_pcDevice;
        CRZ7ProcObjSet& s = d.m_cCurrentProcObjs;
        const CXPString strModule = modulebytes::strLibraryText(
            modulebytes::vecModData(modulebytes::vecModRecord(1, {"W"}), {modulebytes::vecModLimits()},
                                    {modulebytes::vecModOutput(-450, {})}));
        return family_contract::vecCommandQuestions(
            {
                {"store over a used preset", 13, 0,
                 [&d, &s]
                 {
                     d.m_abPresetUsed[2] = 1;
                     d.m_ulSelectedPreset = 2;
                     s.m_cDelay[0].m_ulDelay = 900;
                 },
                 [&d] { return d.m_acPresetProcObjs[2].m_cDelay[0].m_ulDelay == 900; }},
                {"delete the selected preset", 15, 0, [] {}, [&d] { return d.m_abPresetUsed[2] == 0; }},
                {"reset the current settings", 26, 0, [] {}, [&s] { return s.m_cDelay[0].m_ulDelay == 0; }},
                // Output 1 (channel 9): its first band is the outputs' 17th.
                {"PEQ reset", 35, 9, [&s] { s.m_cOutputPEQ[16].m_lGain = 600; },
                 [&s] { return s.m_cOutputPEQ[16].m_lGain == 0; }},
                {"lock", 32, 0,
                 [this] {
                     m_cUI.m_dqPins = {4321, 4321};
                 },
                 [&d] { return d.m_cDeviceInfo.usLockCode == 4321; }},
                {"unlock", 32, 0, [this] { m_cUI.m_dqPins = {4321}; },
                 [&d] { return d.m_cDeviceInfo.usLockCode == 0; }},
                {"firmware window", 11, 0,
                 [this]
                 {
                     // Any image of the family's slot: the window is scripted.
                     for (CLatestFirmware& c : m_pcCore->m_cLatestFirmware)
                         c.strPath = L"/nonexistent/TQW57.bin";
                     m_cUI.m_nFirmwareResult = 1;
                 },
                 [this] { return m_cUI.m_nFirmwareWindows == 1; }},
                {"routing wizard", 22, 0, [] {}, [this] { return m_cUI.m_nWizardWindows == 1; }},
                {"a library module's assignment window", 44, 0, [] {},
                 [this] { return m_cUI.m_nModuleWindows == 1; },
                 [this, strModule] { vExecuteText(44, strModule); }},
                {"network settings refused", 49, 0,
                 [&d]
                 {
                     const uint8_t aucLoopback[4] = {127, 0, 0, 5}; // no device's address
                     d.m_cNetworkEditInfo.bStaticIP = 1;
                     std::copy_n(aucLoopback, 4, d.m_cNetworkEditInfo.aucIPAddress);
                     d.m_cNetworkEditInfo.ucPrefixLength = 8;
                 },
                 [this] { return m_cPlatform.vecAlertTexts().size() == 5; }},
            },
            [this](int32_t lMethod, int32_t lExData1) { vExecute(lMethod, lExData1); });
    }
    void vAfterQuestions()
    {
        const std::vector<std::string> v = m_cPlatform.vecAlertTexts();
        ASSERT_EQ(v.size(), 5u);
        EXPECT_EQ(v[0], "This will overwrite the currently stored preset. Continue?");
        EXPECT_EQ(v[1], "This will permanently delete the currently selected preset. Continue?");
        EXPECT_EQ(v[2], "This will reset the current settings and mute the device. Continue?");
        EXPECT_EQ(v[3], "This will reset all PEQ to default settings. Are you sure you want to continue?");
        EXPECT_EQ(v[4],
                  "This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter a Valid IP "
                  "and Subnet Mask");
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyQuestionsOutsideLock, CRZ7QuestionsContract);
