// The PIN before an RZ7 unit's panel: asked only while the unit is locked without the restricted
// panel, with the core's lockout after three wrong PINs (the family contract suite).

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/PINGateContract.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz7/RZ7Device.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Puts one RZ7 device behind its PIN gate with scripted answers in place of a user: a test sets
// the lock fields, queues PINs, calls the gate and then counts the dialogs and alerts. It also
// serves as the type parameter of the family PIN gate suite.
class CRZ7PINGateContract : public ::testing::Test
{
protected:
    CRZ7PINGateContract()
    {
        m_pcCore = std::make_unique<CCore>();
        // The lockout counts by MAC.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x57, 0x00, 0x07};
        m_pcDevice = std::make_unique<CRZ7Device>(m_pcCore.get(), 501, 5, CXPString("Zone Matrix"), ucMAC);
    }
    ~CRZ7PINGateContract() override
    {
        // The device was built on a raw pointer to the core and is owned here, not added to the
        // core, so it has to go first.
        m_pcDevice.reset();
        m_pcCore.reset();
    }
    CRZ7Device& d() { return *m_pcDevice; }

    void vLockBehindPIN(uint32_t ulPIN)
    {
        // The lock code is 16 bits wide, so a larger PIN would be cut: 70000 would be stored as
        // 4464.
        d().m_cDeviceInfo.usLockCode = static_cast<uint16_t>(ulPIN);
        // Mode 0 with a non-zero code is one of the combinations that make the gate ask.
        d().m_cDeviceInfo.usLockMode = 0;
    }
    void vQueuePINs(const std::vector<int32_t>& vecPINs)
    {
        // Replaces whatever is still queued, so answers left from an earlier step cannot leak into
        // the next one.
        m_cUI.m_dqPins.assign(vecPINs.begin(), vecPINs.end());
    }
    bool bPassGate() { return d().bPassPanelPIN(); }
    size_t nPINDialogs() { return m_cUI.m_vecPinDialogs.size(); }
    std::vector<std::string> vecAlertTexts() const { return m_cPlatform.vecAlertTexts(); }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedDeviceUIServices m_cUI{DEVICE_FAMILY_RZ7};
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CRZ7Device> m_pcDevice;
};

using RZ7Gate = CRZ7PINGateContract;

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyPINGate, CRZ7PINGateContract);

TEST_F(RZ7Gate, PINIsAskedOnlyOfAUnitLockedWithoutTheRestrictedPanel)
{
    struct Row
    {
        uint16_t usCode, usMode;
        bool bAsked;
    };
    // A zero code never asks, whatever the mode. With code 1234, modes 2 and 3 open the panel
    // unasked, while modes 0 and 1 ask.
    const Row rows[] = {{0, 0, false},    {0, 2, false},   {1234, 2, false},
                        {1234, 3, false}, {1234, 1, true}, {1234, 0, true}};
    for (const Row& r : rows)
    {
        d().m_cDeviceInfo.usLockCode = r.usCode;
        d().m_cDeviceInfo.usLockMode = r.usMode;
        m_cUI.m_vecPinDialogs.clear();
        // The right PIN is queued for every row, so the gate passes in all of them and only the
        // dialog count tells the rows apart.
        m_cUI.m_dqPins.assign({1234});
        EXPECT_TRUE(bPassGate()) << r.usCode << "/" << r.usMode;
        // Stops the test on a mismatch, because the checks below read the first dialog.
        ASSERT_EQ(m_cUI.m_vecPinDialogs.size(), r.bAsked ? 1u : 0u) << r.usCode << "/" << r.usMode;
        if (r.bAsked)
        {
            EXPECT_EQ(m_cUI.m_vecPinDialogs[0].strLabel, "Enter PIN to open control panel");
            EXPECT_FALSE(m_cUI.m_vecPinDialogs[0].bShowRecallBox);
            EXPECT_FALSE(m_cUI.m_vecPinDialogs[0].bShowAccessBox);
        }
    }
}

TEST_F(RZ7Gate, ACancelledPINCountsNoFailure)
{
    vLockBehindPIN(4321);
    // Four cancels are one more than the three wrong PINs that bring the lockout, so if cancels
    // counted, an alert would show or the correct PIN below would be refused.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(bPassGate()); // every dialog cancelled (no answers queued)
    EXPECT_EQ(nPINDialogs(), 4u);
    EXPECT_TRUE(vecAlertTexts().empty());
    vQueuePINs({4321});
    EXPECT_TRUE(bPassGate());
}
