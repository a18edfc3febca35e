// The RZ6 device commands that ask a question or a PIN (store over a used preset, delete, reset,
// lock, unlock, the force-flat confirmations, a library module's assignment window, a refused
// network Apply): the family's
// questions-outside-the-lock contract (engine/devices/families/QuestionsOutsideLockContract.h), where
// another thread (the comms thread in the program) takes the core's lock while the window is open,
// and the answer still acts.

#include "../common/ModuleTestBytes.h"
#include "engine/devices/families/HeldQuestionWindows.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz6/RZ6Device.h"

#include <memory>
#include <string>
#include <vector>

using family_contract::SQuestionRow;

namespace
{

// At namespace scope because the fixture hands it to its base class's constructor, before any
// member of the fixture exists.
CHeldWindow g_cRZ6Window;

class CRZ6QuestionsContract : public CHeldQuestionsFixture<CRZ6Device>
{
protected:
    CRZ6QuestionsContract() : CHeldQuestionsFixture(g_cRZ6Window, DEVICE_FAMILY_RZ6) {}
    // vecQuestionRows dereferences m_pcDevice, so the device has to be made here first.
    void SetUp() override { vMakeDevice(301, 41, CXPString("RZ6 under test")); }
    // A row holds its name, the method and value to execute, a preparation, a check that the
    // answer acted, and for the module an execution of its own. The order matters: the first row
    // leaves slot 2 used and selected for the delete and a delay of 900 for the reset to clear,
    // and the lock sets the code that the unlock removes.
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CRZ6Device& d = *m_pcDevice;
        // Captured by copy in the module's row, because this local is gone by the time the row
        // runs.
        const CXPString strModule = modulebytes::strLibraryText(
            modulebytes::vecModData(modulebytes::vecModRecord(1, {"W"}), {modulebytes::vecModLimits()},
                                    {modulebytes::vecModOutput(-450, {})}));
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
                     // Locking takes the PIN twice and unlocking once, hence two queued answers
                     // here and one in the next row. The PIN is compared in the low 16 bits of the
                     // lock code.
                     m_cUI.m_dqPins = {4321, 4321};
                 },
                 [&d] { return (d.m_cInfo.ulLockCode & 0xFFFF) == 4321; }},
                {"unlock", 32, 0, [this] { m_cUI.m_dqPins = {4321}; },
                 [&d] { return (d.m_cInfo.ulLockCode & 0xFFFF) == 0; }},
                {"a library module's assignment window", 40, 0, [] {},
                 [this] { return m_cUI.m_nModuleWindows == 1; },
                 [this, strModule] { vExecuteText(40, strModule); }},
                {"network settings refused", 46, 0, [&d] { d.m_cInfo.ulFirmwareVersion = 100000; },
                 [this] { return !m_cPlatform.vecAlertTexts().empty(); }},
            },
            [this](int32_t lMethod, int32_t lExData1) { vExecute(lMethod, lExData1); });
    }
    void vAfterQuestions()
    {
        const std::vector<std::string> v = m_cPlatform.vecAlertTexts();
        // Seven rows give four texts: the three confirmations and the network refusal, in row
        // order. The PINs and the module's window go through m_cUI instead. The assertion also
        // keeps the indexes below inside the list.
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0], "This will overwrite the currently stored preset. Continue?");
        EXPECT_EQ(v[1], "This will permanently delete the currently selected preset. Continue?");
        EXPECT_EQ(v[2], "This will reset the current settings and mute the device. Continue?");
        EXPECT_EQ(v[3], "Device Firmware Needs Updating To Be Able To Use Static IP.\n");
    }
};

} // namespace

// Runs the shared contract's tests on this fixture.
INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyQuestionsOutsideLock, CRZ6QuestionsContract);
