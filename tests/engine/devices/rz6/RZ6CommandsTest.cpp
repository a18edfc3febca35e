// RZ6 device commands (channel -1) through the device's command entry: names, recall options, input
// and output modes, lock and unlock behind the PIN gate, and the network settings' Apply. The PIN
// gate's contract suite is instantiated at the end.

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/PINGateContract.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DeviceCommandSet.h"
#include "support/ByteConcat.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

struct SCommandSent
{
    int32_t lMethod;
    Bytes payload;
};

class RZ6Commands : public ::testing::Test
{
protected:
    RZ6Commands() : m_pcDevice(std::make_unique<CRZ6Device>(nullptr, 301, 5, CXPString("Amp Rack"))) {}
    CRZ6Device& d() { return *m_pcDevice; }

    void vRun(int32_t lMethod, uint32_t ulValue = 0, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0,
              const std::string& strText = std::string(), bool bSend = true)
    {
        devtest::vRunDeviceCommand(d(), lMethod, ulValue, lObj, lEx1, lEx2, strText, bSend);
    }
    std::vector<SCommandSent> vecDrain()
    {
        std::vector<SCommandSent> v;
        std::lock_guard<std::mutex> lock(d().m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : d().m_pcLink->m_vecQueue)
        {
            v.push_back({p->m_ulMethod, Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength)});
            delete p;
        }
        d().m_pcLink->m_vecQueue.clear();
        return v;
    }
    std::vector<std::string> vecAlertTexts() const { return m_cPlatform.vecAlertTexts(); }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedDeviceUIServices m_cUI{DEVICE_FAMILY_RZ6};
    std::unique_ptr<CRZ6Device> m_pcDevice;
};

TEST_F(RZ6Commands, DeviceNameIsKeptAsTheUnitKeepsIt)
{
    // The unit keeps 49 bytes: a name of fifty kept whole here would never match the one it reports.
    vRun(8, 0, 0, 0, 0, std::string(50, 'a'));
    EXPECT_EQ(d().m_strName.sGetString(), std::string(49, 'a'));
    const std::vector<SCommandSent> q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(Bytes(q[0].payload.begin() + 4, q[0].payload.end()), Bytes(49, 'a') + Bytes(1, 0));
    vRun(8, 0, 0, 0, 0, std::string(51, 'b'));
    EXPECT_EQ(d().m_strName.sGetString(), std::string(49, 'b'));
}

TEST_F(RZ6Commands, ChannelNameKeepsElevenCharactersAndRefusesChannelsItHasNot)
{
    vRun(21, 0, 3, 0, 0, "Subwoofer Left");
    EXPECT_EQ(d().m_cCurrentMemoryInfo.strGetChannelName(3).sGetString(), "Subwoofer L");
    const std::vector<SCommandSent> q = vecDrain();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 122);
    EXPECT_EQ(q[1].lMethod, 127);
    vRun(21, 0, 12, 0, 0, "x");
    vRun(21, 0, -1, 0, 0, "x");
    EXPECT_TRUE(vecDrain().empty());
}

TEST_F(RZ6Commands, RenamedPresetIsTheOneSentWhicheverIsSelected)
{
    // A click on another row ends the list's rename editor after that row was selected: the unit
    // must hear the new name for the row that was renamed, not the selected row's old name.
    d().m_ulSelectedPreset = 2;
    d().m_abPresetUsed[2] = d().m_abPresetUsed[5] = 1;
    d().m_acPresetMemoryInfo[2].vSetName(CXPString("Morning"));
    vRun(17, 0, 0, 5, 0, "Evening");
    EXPECT_EQ(d().m_acPresetMemoryInfo[5].strGetName().sGetString(), "Evening");
    EXPECT_EQ(d().m_acPresetMemoryInfo[2].strGetName().sGetString(), "Morning");
    const std::vector<SCommandSent> q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 117);
    Bytes name(64, 0);
    std::copy_n("Evening", 7, name.begin());
    EXPECT_EQ(q[0].payload, (Bytes{5, 0, 0, 0, 64, 0, 0, 0} + name));

    vRun(17, 0, 0, 100, 0, "Nowhere");
    vRun(17, 0, 0, -1, 0, "Nowhere");
    EXPECT_TRUE(vecDrain().empty());
}

TEST_F(RZ6Commands, RecallOptionsSetTheirFlagsOnUsedPresetsOnly)
{
    d().m_abPresetUsed[7] = 1;
    vRun(19, 0, 0, 7, 1); // recall inputs: off -> keep them (bit 1)
    vRun(19, 1, 0, 7, 4); // option 4 on (bit 4)
    EXPECT_EQ(d().m_acPresetMemoryInfo[7].ulRecallFlags, 0x12u);
    const std::vector<SCommandSent> q = vecDrain();
    ASSERT_EQ(q.size(), 1u); // the second replaces the first (same preset)
    EXPECT_EQ(q[0].lMethod, 134);
    EXPECT_EQ(q[0].payload, (Bytes{7, 0, 0, 0, 0x12, 0, 0, 0}));
    vRun(19, 0, 0, 8, 1); // unused: the flags stay, the message still goes
    EXPECT_EQ(d().m_acPresetMemoryInfo[8].ulRecallFlags, 0u);
    vRun(19, 0, 0, 100, 1); // beyond the presets: nothing
    EXPECT_EQ(vecDrain().size(), 1u);
}

TEST_F(RZ6Commands, InputOutputModeSetsItsBitAndSendsTheWord)
{
    vRun(27, 1, 0, 3);
    vRun(27, 1, 0, 0);
    vRun(27, 1, 0, 6); // no such pair
    EXPECT_EQ(d().m_cInfo.ucAESSetup, 0x09);
    const std::vector<SCommandSent> q = vecDrain();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().lMethod, 130);
    EXPECT_EQ(q.back().payload, (Bytes{9, 0, 0, 0}));
}

TEST_F(RZ6Commands, LockRefusesPINZeroAndAMismatchAndUnlockKeepsTheModeBits)
{
    m_cUI.m_dqPins = {0};
    vRun(32);
    EXPECT_EQ(vecAlertTexts().back(), "Cannot lock device with a PIN of 0000");
    m_cUI.m_dqPins = {0x30000 | 1234, 4321};
    vRun(32);
    EXPECT_EQ(vecAlertTexts().back(), "Confirmation PIN does not match");
    EXPECT_TRUE(vecDrain().empty());
    EXPECT_EQ(d().m_cInfo.ulLockCode, 0u);

    m_cUI.m_ulEditedOptions = 0x5;
    m_cUI.m_dqPins = {0x30000 | 1234, 1234};
    vRun(32);
    EXPECT_EQ(d().m_cInfo.ulLockCode, 0x30000u | 1234);
    EXPECT_EQ(d().m_cInfo.ulRestrictionFlags, 0x5u);
    ASSERT_FALSE(m_cUI.m_vecPinDialogs.empty());
    EXPECT_TRUE(m_cUI.m_vecPinDialogs[m_cUI.m_vecPinDialogs.size() - 2].bShowRecallBox); // model 301
    std::vector<SCommandSent> q = vecDrain();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 131);
    EXPECT_EQ(q[1].lMethod, 133);

    m_cUI.m_dqPins = {1234};
    vRun(32);
    EXPECT_EQ(d().m_cInfo.ulLockCode, 0x30000u);
    q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 3, 0}));
}

TEST_F(RZ6Commands, ApplyNeedsStaticAddressFirmwareAndAValidAddress)
{
    d().m_cNetworkSettingsEdit.ucStatic = 1;
    d().m_cNetworkSettingsEdit.ucIPAddress[0] = 192;
    d().m_cNetworkSettingsEdit.ucIPAddress[1] = 168;
    d().m_cNetworkSettingsEdit.ucIPAddress[2] = 1;
    d().m_cNetworkSettingsEdit.ucIPAddress[3] = 20;
    d().m_cNetworkSettingsEdit.ucPrefixLength = 24;
    d().m_cInfo.ulFirmwareVersion = 100233;
    vRun(46);
    EXPECT_EQ(vecAlertTexts().back(), "Device Firmware Needs Updating To Be Able To Use Static IP.\n");
    EXPECT_TRUE(vecDrain().empty());

    d().m_cInfo.ulFirmwareVersion = 100234;
    vRun(46);
    std::vector<SCommandSent> q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 188);
    EXPECT_EQ(q[0].payload, (Bytes{1, 192, 168, 1, 20, 24}));
    EXPECT_EQ(d().m_cNetworkSettings.ucPrefixLength, 24);

    // DHCP: the address and prefix are not sent.
    vRun(43, 1);
    vRun(46);
    q = vecDrain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST_F(RZ6Commands, CommandsThatOpenAWindowAreKnownToTheCore)
{
    for (int32_t lMethod : {13, 15, 26, 32, 35, 36, 46})
        EXPECT_TRUE(d().bAsksUser(ParamRef{d().m_ulDeviceId, -1, 0, lMethod, 0, 0})) << lMethod;
    for (int32_t lMethod : {8, 14, 17, 19, 21, 27, 47, 1009})
        EXPECT_FALSE(d().bAsksUser(ParamRef{d().m_ulDeviceId, -1, 0, lMethod, 0, 0})) << lMethod;
    EXPECT_FALSE(d().bAsksUser(ParamRef{d().m_ulDeviceId, 3, 0, 32, 0, 0}));
}

TEST_F(RZ6Commands, FirmwareStartsOnlyFromAnRZ6ImageThatCanBeRead)
{
    EXPECT_FALSE(d().bStartFirmwareUpgrade(L"/tmp/K37_v1.bin"));
    EXPECT_EQ(vecAlertTexts().back(), "Error : Incompatible firmware file, aborting");
    // The family word anywhere in the path; an image that cannot be read starts nothing.
    EXPECT_FALSE(d().bStartFirmwareUpgrade(L"/nonexistent/RZ6/image.bin"));
    EXPECT_FALSE(d().m_bFirmwareLoading);
    EXPECT_TRUE(vecDrain().empty());
    EXPECT_EQ(vecAlertTexts().back(), "Error : Unable to read the firmware file, aborting");
}

// ---- The PIN gate's contract: unlocking a locked unit

class CRZ6PINGateContract : public RZ6Commands
{
protected:
    // The lockout is the core's: the device of this suite belongs to one.
    CRZ6PINGateContract()
    {
        m_pcCore = std::make_unique<CCore>();
        // The lockout counts by MAC: an online unit's.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x26, 0x00, 0x05};
        m_pcDevice = std::make_unique<CRZ6Device>(m_pcCore.get(), 301, 5, CXPString("Amp Rack"), ucMAC);
    }
    ~CRZ6PINGateContract() override
    {
        m_pcDevice.reset();
        m_pcCore.reset();
    }
    void vLockBehindPIN(uint32_t ulPIN) { d().m_cInfo.ulLockCode = ulPIN; }
    void vQueuePINs(const std::vector<int32_t>& vecPINs)
    {
        m_cUI.m_dqPins.assign(vecPINs.begin(), vecPINs.end());
    }
    bool bPassGate()
    {
        vRun(32);
        return (d().m_cInfo.ulLockCode & 0xFFFF) == 0;
    }
    size_t nPINDialogs() { return m_cUI.m_vecPinDialogs.size(); }

    std::unique_ptr<CCore> m_pcCore;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyPINGate, CRZ6PINGateContract);
