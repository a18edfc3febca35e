// The PIN in front of a locked device: the panel gate, lock (PIN twice, no 0000, no device in a
// link) and unlock, with the core's lockout after three wrong PINs.

#include "devices/common/PINGate.h"

#include "core/Core.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"
#include "ScriptedDeviceUIServices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The gate reaches the outside through hooks that read the fixture's lock word and options and
// record lock and unlock calls, while scripted dialogs supply the PINs and the headless platform
// records the alerts. Wrong PINs are counted in the core, so that state lasts across calls until a
// right PIN or the test clears it. The device and the dialog services must agree on this family.
constexpr uint32_t FAMILY = DEVICE_FAMILY_RZ7;

// Installs a factory for the lifetime of the object and puts the previous one back afterwards, so
// other tests are unaffected.
struct CScopedObjectFactory
{
    explicit CScopedObjectFactory(ICoreObjectFactory* p) : m_pcPrevious(pcSetCoreObjectFactory(p)) {}
    ~CScopedObjectFactory() { pcSetCoreObjectFactory(m_pcPrevious); }
    ICoreObjectFactory* m_pcPrevious;
};

class PINGate : public ::testing::Test
{
protected:
    // The device is built on the core and the gate on the device, so the order is fixed.
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = std::make_unique<CTestFamilyDevice>(m_pcCore.get(), 600, 3, CXPString("d"), FAMILY);
        // Counted wrong PINs need a MAC.
        const uint8_t ucMAC[6] = {0x02, 0, 0, 0, 0, 0x33};
        std::copy(ucMAC, ucMAC + 6, m_pcDevice->m_ucMAC);
        CPINGate::Hooks cHooks;
        cHooks.fnGetPIN = [this] { return m_ulLockWord; };
        cHooks.fnGetLockOptions = [this] { return m_ulOptions; };
        // Only records the call. The device's locked flag does not change, so a test sets
        // m_bLocked itself.
        cHooks.fnLock = [this](uint32_t ulAnswer, uint32_t ulOptions) {
            m_vecLocks.push_back({ulAnswer, ulOptions});
        };
        cHooks.fnUnlock = [this] { ++m_nUnlocks; };
        m_pcGate = std::make_unique<CPINGate>(*m_pcDevice, std::move(cHooks));
    }
    // Reverse order of SetUp: each object goes before the one it was built on, while the platform
    // and factory members still exist.
    void TearDown() override
    {
        m_pcGate.reset();
        m_pcDevice.reset();
        m_pcCore.reset();
    }
    // Alerts pile up over the whole test, so a caller wanting only the new ones has to skip the
    // earlier ones.
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> vec;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            vec.push_back(a.strText);
        return vec;
    }
    std::vector<std::string> vecPinLabels() const
    {
        std::vector<std::string> vec;
        for (const auto& d : m_cUI.m_vecPinDialogs)
            vec.push_back(d.strLabel);
        return vec;
    }

    CHeadlessPlatformServices m_cPlatform;
    // Channel links are the model's: the core made in SetUp takes this factory.
    CModelObjectFactory m_cObjects;
    // Declared after m_cObjects so that it is destroyed first and the factory is uninstalled while
    // it still exists.
    CScopedObjectFactory m_cObjectsInstalled{&m_cObjects};
    CScriptedDeviceUIServices m_cUI{FAMILY};
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CTestFamilyDevice> m_pcDevice;
    std::unique_ptr<CPINGate> m_pcGate;
    uint32_t m_ulLockWord = 0x20000 | 1234; // PIN 1234 with a mode bit above it
    uint32_t m_ulOptions = 0x55;
    // The dialog's answer, mode bits included, paired with the options handed to fnLock.
    std::vector<std::pair<uint32_t, uint32_t>> m_vecLocks;
    int m_nUnlocks = 0;
};

TEST_F(PINGate, PanelOpensOnTheRightPINOnlyAndWrongOnesCountTowardsTheLockout)
{
    // One queued answer is used per dialog. The lock word is 0x20000 | 1234, so the match shows
    // that the mode bit is left out of the comparison.
    m_cUI.m_dqPins = {1234};
    EXPECT_TRUE(m_pcGate->bAskToOpenPanel());
    EXPECT_EQ(vecPinLabels(), std::vector<std::string>{"Enter PIN to open control panel"});

    m_cUI.m_dqPins = {-1};
    EXPECT_FALSE(m_pcGate->bAskToOpenPanel()); // cancelled: not counted
    // Two wrong PINs stay below the limit of three; the next one, 3333, reaches it.
    m_cUI.m_dqPins = {1111, 2222};
    EXPECT_FALSE(m_pcGate->bAskToOpenPanel());
    EXPECT_FALSE(m_pcGate->bAskToOpenPanel());
    EXPECT_FALSE(m_pcGate->bIsPinEntryLockedOut());
    m_cUI.m_dqPins = {3333};
    EXPECT_FALSE(m_pcGate->bAskToOpenPanel());
    EXPECT_TRUE(m_pcGate->bIsPinEntryLockedOut());
    // Exactly three alerts: neither the right PIN nor the cancelled dialog raised one.
    EXPECT_EQ(vecAlertTexts(), std::vector<std::string>(3, "Wrong PIN number"));

    // Locked out: no dialog at all, even for the right PIN.
    m_cUI.m_vecPinDialogs.clear();
    // With no dialog shown, this answer stays queued and serves the attempt after the lockout.
    m_cUI.m_dqPins = {1234};
    EXPECT_FALSE(m_pcGate->bAskToOpenPanel());
    EXPECT_TRUE(m_cUI.m_vecPinDialogs.empty());
    EXPECT_EQ(vecAlertTexts().back(),
              "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");

    // After the lockout a right PIN clears the count.
    m_pcCore->m_cPINLockout.vSetClock([] { return std::time(nullptr) + 301; });
    EXPECT_TRUE(m_pcGate->bAskToOpenPanel());
    EXPECT_TRUE(m_pcCore->m_cPINLockout.m_vecEntries.empty());
}

TEST_F(PINGate, LockAndUnlock)
{
    struct Row
    {
        const char* pszName;
        bool bLocked;
        bool bInLink;
        // The low 16 bits of an answer are the PIN, bits 16 and 17 the recall and access modes,
        // and -1 means cancelled.
        std::deque<int32_t> dqPins;
        std::vector<std::string> vecLabels;
        std::vector<std::string> vecAlerts;
        std::vector<std::pair<uint32_t, uint32_t>> vecLocks;
        int nUnlocks;
    };
    const std::string OPEN = "Enter PIN to lock device";
    const std::string CONFIRM = "Confirm PIN to lock device";
    const std::string UNLOCK = "Enter PIN to unlock device";
    // In the first row 0x30000 | 4321 is confirmed by plain 4321: only the PIN parts are compared,
    // and fnLock gets the first answer with its mode bits. 0x10000 has a mode bit but PIN 0, so it
    // is refused before the confirmation. A device in a link is refused before any dialog.
    const Row rows[] = {
        {"lock", false, false, {0x30000 | 4321, 4321}, {OPEN, CONFIRM}, {}, {{0x30000 | 4321, 0x99}}, 0},
        {"lock cancelled", false, false, {-1}, {OPEN}, {}, {}, 0},
        {"confirmation cancelled", false, false, {4321, -1}, {OPEN, CONFIRM}, {}, {}, 0},
        {"confirmation differs",
         false,
         false,
         {4321, 4322},
         {OPEN, CONFIRM},
         {"Confirmation PIN does not match"},
         {},
         0},
        {"PIN 0000", false, false, {0x10000}, {OPEN}, {"Cannot lock device with a PIN of 0000"}, {}, 0},
        {"device in a link", false, true, {4321, 4321}, {}, {"Cannot lock devices in link groups"}, {}, 0},
        {"unlock", true, false, {1234}, {UNLOCK}, {}, {}, 1},
        {"unlock, wrong PIN", true, false, {4321}, {UNLOCK}, {"Wrong PIN number"}, {}, 0},
        {"unlock cancelled", true, false, {-1}, {UNLOCK}, {}, {}, 0},
    };
    for (const Row& r : rows)
    {
        m_pcDevice->m_bLocked = r.bLocked;
        // The list holds pointers to the link objects of the previous pass, which no longer exist.
        m_pcCore->m_vecLinks.clear();
        // A device link naming this device, and one naming only another device (which never refuses).
        CLinkInfo cOther(0);
        cOther.vAddMember(ParamRef{99, 0, 0, 0, 0, 0});
        m_pcCore->m_vecLinks.push_back(&cOther);
        CLinkInfo cLink(0);
        cLink.vAddMember(ParamRef{m_pcDevice->m_ulDeviceId, 0, 0, 0, 0, 0});
        if (r.bInLink)
            m_pcCore->m_vecLinks.push_back(&cLink);
        // The row with a wrong unlock PIN adds to the count; clearing it keeps the rows
        // independent.
        m_pcCore->m_cPINLockout.m_vecEntries.clear();
        m_cUI.m_vecPinDialogs.clear();
        m_cUI.m_dqPins = r.dqPins;
        // Differs from the 0x55 of fnGetLockOptions, so a recorded 0x99 proves that the options
        // edited in the dialog are the ones used.
        m_cUI.m_ulEditedOptions = 0x99;
        m_vecLocks.clear();
        m_nUnlocks = 0;
        const size_t nAlerts = m_cPlatform.vecAlerts().size();

        CPINGate::LockBoxes cBoxes;
        cBoxes.bShowRecallBox = true;
        cBoxes.bShowAccessBox = true;
        cBoxes.bAccessDefault = true;
        m_pcGate->vLockOrUnlock(cBoxes);

        EXPECT_EQ(vecPinLabels(), r.vecLabels) << r.pszName;
        std::vector<std::string> vecAlerts = vecAlertTexts();
        // Drops the alerts of earlier rows.
        vecAlerts.erase(vecAlerts.begin(), vecAlerts.begin() + std::ptrdiff_t(nAlerts));
        EXPECT_EQ(vecAlerts, r.vecAlerts) << r.pszName;
        EXPECT_EQ(m_vecLocks, r.vecLocks) << r.pszName;
        EXPECT_EQ(m_nUnlocks, r.nUnlocks) << r.pszName;
        // Only the first lock dialog shows the boxes; the confirmation and unlock dialogs none.
        for (size_t i = 0; i < m_cUI.m_vecPinDialogs.size(); ++i)
        {
            const auto& d = m_cUI.m_vecPinDialogs[i];
            const bool bBoxes = !r.bLocked && i == 0;
            EXPECT_EQ(d.bShowRecallBox, bBoxes) << r.pszName << " dialog " << i;
            EXPECT_EQ(d.bShowAccessBox, bBoxes) << r.pszName << " dialog " << i;
            EXPECT_EQ(d.bAccessDefault, bBoxes) << r.pszName << " dialog " << i;
        }
    }
    // The last row's links are gone by now, and the core lives on until TearDown.
    m_pcCore->m_vecLinks.clear();
}

} // namespace

// Bit 16 ticks recall and bit 17 access; the PIN below them, such as 0x04D2 for 1234, has no
// influence.
TEST(PINGateLockBoxes, TheLockDialogsTicksFollowTheLockWordsModeBits)
{
    const struct
    {
        uint32_t ulLockWord;
        bool bRecall;
        bool bAccess;
    } rows[] = {
        {0x00000000u, false, false}, {0x000104D2u, true, false}, // PIN 1234 with recall
        {0x000204D2u, false, true},  {0x00030000u, true, true},
        {0xFFFCFFFFu, false, false}, // every other bit
    };
    for (const auto& row : rows)
    {
        // New boxes for each row, so no tick carries over from the row before.
        CPINGate::LockBoxes cBoxes;
        cBoxes.vTickFromLockWord(row.ulLockWord);
        EXPECT_EQ(cBoxes.bRecallDefault, row.bRecall) << std::hex << row.ulLockWord;
        EXPECT_EQ(cBoxes.bAccessDefault, row.bAccess) << std::hex << row.ulLockWord;
    }
}
