// The touch remote's device-level parameters: each change as a row of cases (the value the model
// keeps, clamped where the remote's limits say, and the display-settings message it sends), and the
// values the controls read.

#include "HB6TestSupport.h"

#include "devices/remotes/HB6ParameterTable.h"
#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/PINGateContract.h"
#include "model/RemoteFileUser.h"

using namespace hb6test;

namespace
{

class HB6Params : public HB6Fixture
{
protected:
    CParamValue cChange(int32_t lId, uint32_t ulValue, int32_t lKind = PVT_PLAIN)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lId, 0, 0};
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    uint32_t ulRead(int32_t lId)
    {
        return m_pcDevice->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lId, 0, 0}).ulValue;
    }
};

} // namespace

TEST_F(HB6Params, DisplaySettingsChangesAreClampedAndSent)
{
    struct Row
    {
        int32_t lId;
        uint32_t ulValue;
        uint32_t ulRead;     // what the control reads afterwards
        size_t nDisplayByte; // the display message's byte that shows it
        uint8_t ucDisplay;
    };
    const Row rows[] = {
        {HB6_PARAM_SCREENSAVER_TIMEOUT, 60, 60, 0, 60},
        {HB6_PARAM_SCREENSAVER_TIMEOUT, 0xFFFFFFFF, 120, 0, 120}, // -1: above 120 compared unsigned
        {HB6_PARAM_SCREENSAVER_TIMEOUT, 30, 30, 0, 30},
        {HB6_PARAM_SCREENSAVER_TIMEOUT, 500, 120, 0, 120},
        {HB6_PARAM_DISPLAY_OFF_TIMEOUT, 0, 1, 4, 1},
        {HB6_PARAM_DISPLAY_OFF_TIMEOUT, 121, 120, 4, 120},
        {HB6_PARAM_ORIENTATION_RIGHT, 1, 1, 8, 2},
        {HB6_PARAM_ORIENTATION_VERTICAL, 1, 1, 8, 0},
        {HB6_PARAM_DST_ENABLE, 2, 0, 17, 0}, // only 1 enables
        {HB6_PARAM_DST_ENABLE, 1, 1, 17, 1},
        {HB6_PARAM_DST_REGION, 0x105, 5, 18, 5},
        {HB6_PARAM_BEZEL_OFF_TIMEOUT, 0x1C8, 120, 19, 120}, // low byte 200
        {HB6_PARAM_BEZEL_FOLLOWS_PANE, 0, 1, 16, 1},        // toggles, whatever the value
    };
    m_pcDevice->m_cSettings.m_ucDaylightSaving = 1; // so that each row changes something
    m_pcDevice->m_cSettings.m_ulOrientation = 1;
    for (const Row& r : rows)
    {
        vecTake();
        m_pcDevice->ulExecuteCommand(cChange(r.lId, r.ulValue), CExecuteFlags{});
        EXPECT_EQ(ulRead(r.lId), r.ulRead) << r.lId << " " << r.ulValue;
        const std::vector<CQueued> q = vecTake();
        ASSERT_EQ(q.size(), 1u) << r.lId << " " << r.ulValue;
        EXPECT_EQ(q[0].lMethod, 138);
        ASSERT_EQ(q[0].payload.size(), 20u);
        EXPECT_EQ(q[0].payload[r.nDisplayByte], r.ucDisplay) << r.lId << " " << r.ulValue;
    }
    // A change to what is already held sends nothing.
    vecTake();
    m_pcDevice->ulExecuteCommand(cChange(HB6_PARAM_ORIENTATION_VERTICAL, 1), CExecuteFlags{});
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(HB6Params, NameRTCAndCounts)
{
    vecTake();
    CParamValue v = cChange(HB6_PARAM_DEVICE_NAME, 0, PVT_TEXT);
    v.strValue = CXPString(std::string(60, 'W'));
    m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), std::string(49, 'W'));
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 113);
    // The limit falling inside a character leaves it out whole: the model, the settings record and
    // the name message held half of it ("\xC3").
    v.strValue = CXPString(std::string(48, 'W') + "\xC3\xA9");
    m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), std::string(48, 'W'));
    EXPECT_EQ(std::string(m_pcDevice->m_cSettings.m_szName), std::string(48, 'W'));
    const std::vector<CQueued> qAccent = vecTake();
    ASSERT_EQ(qAccent.size(), 1u);
    EXPECT_EQ(qAccent[0].payload[4 + 48], 0);

    m_pcDevice->ulExecuteCommand(cChange(HB6_PARAM_RTC_FREQUENCY, 1000), CExecuteFlags{});
    EXPECT_EQ(ulRead(HB6_PARAM_RTC_FREQUENCY), 3275889u);
    m_pcDevice->ulExecuteCommand(cChange(HB6_PARAM_RTC_FREQUENCY, 4000000), CExecuteFlags{});
    EXPECT_EQ(ulRead(HB6_PARAM_RTC_FREQUENCY), 3277696u);
    EXPECT_TRUE(vecTake().empty()); // nothing is sent

    m_pcDevice->m_apcUsers[0] = std::make_unique<CRemoteFileUser>("A", 1, 0);
    m_pcDevice->m_apcUsers[1] = std::make_unique<CRemoteFileUser>("B", 2, 0);
    m_pcDevice->m_aulPageTable[0] = 0x00000101;
    EXPECT_EQ(ulRead(HB6_PARAM_USER_COUNT), 2u);
    EXPECT_EQ(ulRead(HB6_PARAM_PANE_COUNT), 1u);
    EXPECT_EQ(ulRead(HB6_PARAM_TIMED_PRESET_COUNT), 10u);
    // Read-only counts take no change; another channel is no parameter.
    m_pcDevice->ulExecuteCommand(cChange(HB6_PARAM_USER_COUNT, 7), CExecuteFlags{});
    EXPECT_EQ(ulRead(HB6_PARAM_USER_COUNT), 2u);
    EXPECT_EQ(m_pcDevice->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, 0, 0, HB6_PARAM_USER_COUNT, 0, 0})
                  .ulValueType,
              PVT_EMPTY);
}

// ---- The PIN gate's contract: unlocking a locked remote through the lock command

namespace
{

class CHB6PINGateContract : public HB6Fixture
{
protected:
    CHB6PINGateContract() : m_cUI(DEVICE_FAMILY_HB6) {}
    void SetUp() override
    {
        HB6Fixture::SetUp();
        // The lockout counts by MAC: an online unit's.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x05};
        std::copy(ucMAC, ucMAC + 6, m_pcDevice->m_ucMAC);
    }
    void vLockBehindPIN(uint32_t ulPIN) { m_pcDevice->m_cSettings.m_ulLockWord = 0x00030000u | ulPIN; }
    void vQueuePINs(const std::vector<int32_t>& vecPINs)
    {
        m_cUI.m_dqPins.assign(vecPINs.begin(), vecPINs.end());
    }
    bool bPassGate()
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, HB6_PARAM_LOCK, 0, 0};
        v.ulValueType = PVT_ONOFF;
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
        return !m_pcDevice->bIsLocked();
    }
    size_t nPINDialogs() { return m_cUI.m_vecPinDialogs.size(); }
    std::vector<std::string> vecAlertTexts() const { return m_cPlatform.vecAlertTexts(); }

    CScriptedDeviceUIServices m_cUI;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(HB6, FamilyPINGate, CHB6PINGateContract);

TEST_F(HB6Params, LockAsksANewPINAndItsConfirmation)
{
    CScriptedDeviceUIServices cUI(DEVICE_FAMILY_HB6);
    const ParamRef cLock{m_pcDevice->m_ulDeviceId, -1, 0, HB6_PARAM_LOCK, 0, 0};
    EXPECT_TRUE(m_pcDevice->bAsksUser(cLock));
    CParamValue v;
    v.m_cParamRef = cLock;
    v.ulValueType = PVT_ONOFF;
    vecTake();
    cUI.m_dqPins = {0, 4321, 4322, 4321, 4321};
    m_pcDevice->ulExecuteCommand(v, CExecuteFlags{}); // 0000 refused
    m_pcDevice->ulExecuteCommand(v, CExecuteFlags{}); // the confirmation differs
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    EXPECT_TRUE(m_pcDevice->bIsLocked());
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulLockWord, 4321u);
    const std::vector<std::string> vecAlerts = m_cPlatform.vecAlertTexts();
    ASSERT_GE(vecAlerts.size(), 2u);
    EXPECT_EQ(vecAlerts[0], "Cannot lock device with a PIN of 0000");
    EXPECT_EQ(vecAlerts[1], "Confirmation PIN does not match");
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 131);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 4321u);
}
