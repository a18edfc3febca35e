// The TQN29 device commands that ask a question, a PIN or open a window (force flat, lock, the
// firmware and linking windows, a library module's assignment window, store, delete and reset): the family's
// questions-outside-the-lock contract (engine/devices/families/QuestionsOutsideLockContract.h), where another
// thread (the comms thread in the program) takes the core's lock while the window is open, and the answer
// still acts.

#include "../common/ModuleTestBytes.h"
#include "engine/devices/families/HeldQuestionWindows.h"
#include "engine/devices/families/QuestionsOutsideLockContract.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using family_contract::SQuestionRow;

namespace
{

// Has static storage, so it outlives each fixture that is handed it. The tests here share this one
// object, and whatever state it keeps carries over from one test to the next.
CHeldWindow g_cTQN29Window;

// Supplies the family's half of the contract: the device, one row for each command that asks
// something, and the alerts expected once the rows have run.
class CTQN29QuestionsContract : public CHeldQuestionsFixture<CTQN29Device>
{
protected:
    CTQN29QuestionsContract() : CHeldQuestionsFixture(g_cTQN29Window, DEVICE_FAMILY_TQN29) {}
    void SetUp() override { vMakeDevice(502, 43, CXPString("TQN29 under test")); }
    // A row holds a name, the method, its first extra value, a preparation and a check that the
    // answer acted. Force flat passes 3, so output 3's bands start at index 3 * 16 = 48.
    std::vector<SQuestionRow> vecQuestionRows()
    {
        CTQN29Device& d = *m_pcDevice;
        // The rows run after this function has returned. Captures of d and s stay valid because
        // both refer to the device, which must therefore outlive the rows.
        CTQN29ProcObjSet& s = d.m_cCurrentProcObjs;
        // A local of this function, so the row that uses it captures a copy, not a reference.
        const CXPString strModule = modulebytes::strLibraryText(
            modulebytes::vecModData(modulebytes::vecModRecord(1, {"W"}), {modulebytes::vecModLimits()},
                                    {modulebytes::vecModOutput(-450, {})}));
        // The last lambda issues the rows that bring no action of their own. The module row brings
        // one because its command carries text.
        return family_contract::vecCommandQuestions(
            {
                {"force flat", 33, 3, [&s] { s.m_cPEQ[3 * 16].m_lGain = 600; },
                 [&s] { return s.m_cPEQ[3 * 16].m_lGain == 0; }},
                {"lock", 30, 0,
                 [this] {
                     // The same PIN is queued twice, so a repeated question gets a matching
                     // answer. The check masks off the flags above the low 16 bits: 0x20000 | 4321
                     // still gives 4321.
                     m_cUI.m_dqPins = {4321, 4321};
                 },
                 [&d] { return (d.m_sDeviceInfo.ulLockCode & 0xFFFF) == 4321; }},
                {"firmware window", 9, 0,
                 [this]
                 {
                     // Any image of the family's slot: the window is scripted.
                     for (CLatestFirmware& c : m_pcCore->m_cLatestFirmware)
                         c.strPath = L"/nonexistent/TQN29.bin";
                 },
                 [this] { return m_cUI.m_nFirmwareWindows == 1; }},
                {"linking window", 20, 0, [] {}, [this] { return m_cUI.m_nLinkingWindows == 1; }},
                {"a library module's assignment window", 40, 0, [] {},
                 [this] { return m_cUI.m_nModuleWindows == 1; },
                 [this, strModule] { vExecuteText(40, strModule); }},
                {"store over a used preset", 11, 0,
                 [&d]
                 {
                     // Slots count from 0 but the active preset from 1, so storing into slot 4
                     // must leave 5. Marking the slot used makes the store an overwrite, which is
                     // what raises the question.
                     d.m_nSelectedPreset = 4;
                     d.m_abPresetUsed[4] = 1;
                 },
                 [&d] { return d.m_sDeviceInfo.ucActivePreset == 5; }},
                {"delete a preset", 13, 0,
                 [&d]
                 {
                     // The slot starts as used, so reading 0 afterwards shows that the delete went
                     // through.
                     d.m_nSelectedPreset = 6;
                     d.m_abPresetUsed[6] = 1;
                 },
                 [&d] { return d.m_abPresetUsed[6] == 0; }},
                {"reset the current settings", 24, 0, [&s] { s.m_cOutputGain[2].m_lGain = -500; },
                 [&s] { return s.m_cOutputGain[2].m_lGain == 0 && (s.m_cOutputGain[2].m_ucFlags & 1) != 0; }},
            },
            [this](int32_t lMethod, int32_t lExData1) { vExecute(lMethod, lExData1); });
    }
    void vAfterQuestions()
    {
        // The comparison is exact and in row order: force flat, store, delete, reset. The PIN and
        // window rows add no alert text. Reordering the rows, or adding one that alerts, means
        // changing this list too.
        EXPECT_EQ(m_cPlatform.vecAlertTexts(),
                  (std::vector<std::string>{
                      "This will reset all PEQ to default settings. Are you sure you want to continue?",
                      "This will overwrite the currently stored preset. Continue?",
                      "This will permanently delete the currently selected preset. Continue?",
                      "This will reset the current settings and mute the device. Continue?"}));
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilyQuestionsOutsideLock, CTQN29QuestionsContract);
