// RZ7 device commands (channel -1): names (the device's cut as the unit cuts it, a preset's sent for
// the preset renamed), recall options, the recall of the selected preset, GPIO and network-output
// words with their values masked, the network editor and its Apply, lock and unlock behind the PIN
// gate, the one-message requests, and how a device link treats each command.

#include "engine/devices/common/ScriptedDeviceUIServices.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceCommands.h"
#include "RZ7StubPanel.h"
#include "support/ByteConcat.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

class CRZ7CommandsPanel : public CRZ7StubPanel
{
public:
    void vRebuildCurves() override { ++m_nCurveRebuilds; }
    void vUpdatePresetComboBoxes() override { ++m_nComboUpdates; }

    int m_nCurveRebuilds = 0;
    int m_nComboUpdates = 0;
};

class RZ7Commands : public ::testing::Test
{
protected:
    void SetUp() override { vMake(501); }
    void vMake(int32_t lModel)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), lModel, 5, CXPString("Zone Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcDevice->m_fnPanel = [this] { return &m_cPanel; };
    }
    void TearDown() override { m_pcCore.reset(); }
    CRZ7Device& d() { return *m_pcDevice; }

    void vRun(int32_t lMethod, uint32_t ulValue = 0, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0,
              const std::string& strText = std::string(), bool bSend = true)
    {
        vRunDeviceCommand(d(), lMethod, ulValue, lObj, lEx1, lEx2, strText, bSend);
    }
    std::vector<std::string> vecAlertTexts() const { return m_cPlatform.vecAlertTexts(); }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedDeviceUIServices m_cUI{DEVICE_FAMILY_RZ7};
    CRZ7CommandsPanel m_cPanel;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr; // owned by the core
};

TEST_F(RZ7Commands, DeviceNameIsKeptAsTheUnitKeepsIt)
{
    // Fifty characters: the unit's field holds 49 and a zero, and the program keeps the same 49.
    vRun(10, 0, 0, 0, 0, std::string(50, 'a'));
    EXPECT_EQ(d().m_strName.sGetString(), std::string(49, 'a'));
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].payload, (Bytes{50, 0, 0, 0} + Bytes(49, 'a') + Bytes{0}));
    vRun(10, 0, 0, 0, 0, "Hall");
    EXPECT_EQ(d().m_strName.sGetString(), "Hall");
}

TEST_F(RZ7Commands, ChannelNameKeepsElevenCharactersAndRefusesChannelsItHasNot)
{
    vRun(21, 0, 9, 0, 0, "Subwoofer L1");
    EXPECT_EQ(d().m_cCurrentMemInfo.strGetChannelName(9).sGetString(), "Subwoofer L");
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(d())), (std::vector<int32_t>{122, 127}));
    vRun(21, 0, 16, 0, 0, "x");
    vRun(21, 0, -1, 0, 0, "x");
    vRun(21, 0, 3, 0, 0, "Lectern", false); // not sent
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    EXPECT_EQ(d().m_cCurrentMemInfo.strGetChannelName(3).sGetString(), "Lectern");
}

TEST_F(RZ7Commands, RenamedPresetIsTheOneSentWhicheverIsSelected)
{
    d().m_ulSelectedPreset = 2;
    d().m_acPresetMemInfo[2].vSetName(CXPString("Morning"));
    vRun(17, 0, 0, 5, 0, "Evening");
    EXPECT_EQ(d().m_acPresetMemInfo[5].strGetName().sGetString(), "Evening");
    EXPECT_EQ(d().m_acPresetMemInfo[2].strGetName().sGetString(), "Morning");
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 117);
    Bytes name(64, 0);
    std::copy_n("Evening", 7, name.begin());
    EXPECT_EQ(q[0].payload, (Bytes{5, 0, 0, 0, 64, 0, 0, 0} + name));
    EXPECT_EQ(m_cPanel.m_nComboUpdates, 1); // presets 1-10 name the GPIO boxes' choices

    vRun(17, 0, 0, 100, 0, "Nowhere");
    vRun(17, 0, 0, -1, 0, "Nowhere");
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(RZ7Commands, RecallOptionsSetTheirBitsOnUsedPresetsAndSendTheWord)
{
    struct Case
    {
        int32_t lOption;
        uint32_t ulOn;
        uint32_t ulFlags; // after, from 0
    };
    const Case cases[] = {
        {0, 0, 0x01},                                           // outputs muted by a recall: off sets the bit
        {1, 1, 0x00}, {2, 0, 0x04}, {3, 0, 0x08}, {4, 1, 0x10}, // plain
        {4, 0, 0x00}, {5, 1, 0x00},                             // no such option
    };
    d().m_abPresetUsed[7] = 1;
    for (const Case& c : cases)
    {
        d().m_acPresetMemInfo[7].ulRecallFlags = 0;
        vRun(19, c.ulOn, 0, 7, c.lOption);
        EXPECT_EQ(d().m_acPresetMemInfo[7].ulRecallFlags, c.ulFlags) << "option " << c.lOption;
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u) << "option " << c.lOption;
        EXPECT_EQ(q[0].lMethod, 134);
        EXPECT_EQ(q[0].payload, (Bytes{7, 0, 0, 0, static_cast<uint8_t>(c.ulFlags), 0, 0, 0}));
    }
    vRun(19, 0, 0, 8, 1); // unused: its word stays, and is still sent
    EXPECT_EQ(d().m_acPresetMemInfo[8].ulRecallFlags, 0u);
    EXPECT_EQ(vecTakeQueued(d()).size(), 1u);
    vRun(19, 0, 0, 100, 1); // no such preset: nothing
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

// Resetting the current settings changes every channel at once: the panel's graphs and strip
// thumbnails build their curves again.
TEST_F(RZ7Commands, ResetOfTheCurrentSettingsRebuildsThePanelsCurves)
{
    d().m_cCurrentProcObjs.m_cChannelGain[1].m_lGain = -900;
    vRun(26); // confirmed (the first button)
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[1].m_lGain, 0);
    EXPECT_EQ(m_cPanel.m_nCurveRebuilds, 1);
}

TEST_F(RZ7Commands, RecallOfTheSelectedPresetFollowsItsOptionsAndMutesThroughTheCore)
{
    d().m_abPresetUsed[3] = 1;
    d().m_ulSelectedPreset = 3;
    d().m_acPresetProcObjs[3].m_cChannelGain[2].m_lGain = -300; // input 2
    d().m_acPresetMemInfo[3].vSetName(CXPString("Evening"));
    // Inputs, matrices and outputs kept: only the record's own fields come, and every output mutes.
    d().m_acPresetMemInfo[3].ulRecallFlags = 0x0E;
    vRun(14);
    EXPECT_NE(d().m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, -300);
    EXPECT_EQ(d().m_cCurrentMemInfo.strGetName().sGetString(), "Evening");
    EXPECT_EQ(d().m_cDeviceInfo.ucActivePreset, 4);
    for (uint32_t o = 0; o < 8; ++o)
        EXPECT_TRUE(d().m_cCurrentProcObjs.m_cChannelGain[8 + o].m_ucFlags & 0x01) << "output " << o;
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u); // the unit mutes its own outputs: only the recall goes
    EXPECT_EQ(q[0].lMethod, 115);
    EXPECT_EQ(q[0].payload, (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(m_cPanel.m_nCurveRebuilds, 1);

    // Bit 0 keeps the mutes.
    for (uint32_t o = 0; o < 8; ++o)
        d().m_cCurrentProcObjs.m_cChannelGain[8 + o].m_ucFlags = 0;
    d().m_acPresetMemInfo[3].ulRecallFlags = 0x01;
    vRun(14);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, -300);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[8].m_ucFlags & 0x01, 0);

    d().m_ulSelectedPreset = 4; // unused
    vecTakeQueued(d());
    vRun(14);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(RZ7Commands, GPIOWordsKeepTheirFieldsApart)
{
    struct Case
    {
        int32_t lCommand;
        int32_t lGPIO;
        uint32_t ulValue;
        uint8_t ucBefore;
        uint8_t ucAfter;
    };
    const Case cases[] = {
        {36, 1, 2, 0x2B, 0x02},    // a mode without a preset drops it
        {36, 1, 3, 0x2A, 0x2B},    // the preset modes keep the preset bits
        {36, 1, 4, 0x2A, 0x2C},    //
        {36, 1, 0x0B, 0x28, 0x2B}, // a mode is three bits: the rest never reaches the preset
        {42, 2, 5, 0x03, 0x2B},    // preset 5 above mode 3
        {42, 2, 0x25, 0x03, 0x2B}, // five bits of preset
    };
    for (const Case& c : cases)
    {
        d().m_cDeviceInfo.aucGPIOConfig[c.lGPIO] = c.ucBefore;
        vRun(c.lCommand, c.ulValue, 0, c.lGPIO);
        EXPECT_EQ(d().m_cDeviceInfo.aucGPIOConfig[c.lGPIO], c.ucAfter)
            << "command " << c.lCommand << " value " << c.ulValue;
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 142);
        EXPECT_EQ(q[0].payload.size(), 4u);
        EXPECT_EQ(q[0].payload[c.lGPIO], c.ucAfter);
    }
    vRun(36, 1, 0, 4); // no such GPIO
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(RZ7Commands, NetworkOutputWordsAndWhereTheyAreRefused)
{
    uint32_t* w = d().m_cDeviceInfo.aulNetworkOutConfig;
    w[2] = 0x00010002;
    vRun(40, 0x1FF, 0, 2); // a channel is one byte: the source stays
    EXPECT_EQ(w[2], 0x000100FFu);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 152);
    ASSERT_EQ(q[0].payload.size(), 32u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 8), 0x000100FFu);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 0x00010000u); // output 0 at its default

    vRun(41, 1, 0, 3, 2); // source 3 for output 2
    EXPECT_EQ(w[2], 0x000300FFu);
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(d())), (std::vector<int32_t>{152}));
    vRun(41, 0, 0, 4, 2); // unticked: nothing changes, the words still go
    EXPECT_EQ(w[2], 0x000300FFu);
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(d())), (std::vector<int32_t>{152}));

    // Locked with the restricted panel and the network outputs' bit set.
    d().m_cDeviceInfo.usLockCode = 1234;
    d().m_cDeviceInfo.usLockMode = 2;
    d().m_cDeviceInfo.ulRestrictionFlags = 1u << 29;
    vRun(40, 5, 0, 2);
    EXPECT_EQ(w[2], 0x000300FFu);
    EXPECT_TRUE(vecTakeQueued(d()).empty());

    vMake(508); // no network outputs
    vRun(40, 5, 0, 2);
    vRun(41, 1, 0, 3, 2);
    EXPECT_EQ(d().m_cDeviceInfo.aulNetworkOutConfig[2], 0x00010002u);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(RZ7Commands, NetworkEditorStartsFromTheDeviceAndItsAddressText)
{
    struct Case
    {
        const char* pszText;
        Bytes address;
        uint8_t ucPrefix;
    };
    const Case cases[] = {
        {"192.168.1.20", {192, 168, 1, 20}, 16},
        {"192.168.1", {0, 0, 0, 0}, 0}, // not an address: the edit keeps the record's
        {"300.1.1.1", {0, 0, 0, 0}, 0},
        {"", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        d().m_strIPAddress = CXPString(c.pszText);
        vRun(45, 1);
        const RZ7DeviceInfo& e = d().m_cNetworkEditInfo;
        EXPECT_EQ(Bytes(e.aucIPAddress, e.aucIPAddress + 4), c.address) << c.pszText;
        EXPECT_EQ(e.ucPrefixLength, c.ucPrefix) << c.pszText;
        EXPECT_TRUE(d().bIsStaticIPSelected());
        EXPECT_EQ(m_cPanel.m_nView, 7);
    }
    vRun(48, 24);
    vRun(48, 33); // longer than an address: refused
    EXPECT_EQ(d().m_cNetworkEditInfo.ucPrefixLength, 24);
    vRun(47, 0x0A000005);
    EXPECT_EQ(Bytes(d().m_cNetworkEditInfo.aucIPAddress, d().m_cNetworkEditInfo.aucIPAddress + 4),
              (Bytes{10, 0, 0, 5}));
    EXPECT_TRUE(vecTakeQueued(d()).empty()); // nothing leaves before Apply
}

TEST_F(RZ7Commands, ApplyOfTheNetworkSettings)
{
    // DHCP: the address and prefix go as zeros.
    d().m_cDeviceInfo.aucIPAddress[0] = 10;
    d().m_cNetworkEditInfo.bStaticIP = 0;
    vRun(49);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 188);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0, 0, 0}));

    // A reserved address is refused with its text, and the record keeps what it had.
    d().m_cNetworkEditInfo.bStaticIP = 1;
    const uint8_t aucLoopback[4] = {127, 0, 0, 5};
    std::copy_n(aucLoopback, 4, d().m_cNetworkEditInfo.aucIPAddress);
    d().m_cNetworkEditInfo.ucPrefixLength = 8;
    vRun(49);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    ASSERT_FALSE(vecAlertTexts().empty());
    EXPECT_EQ(vecAlertTexts().back(),
              "This IP and Subnet Mask configuration is invalid or reserved. \nPlease "
              "Enter a Valid IP and Subnet Mask");
    EXPECT_EQ(d().m_cDeviceInfo.bStaticIP, 0);

    const uint8_t aucAddress[4] = {192, 168, 5, 40};
    std::copy_n(aucAddress, 4, d().m_cNetworkEditInfo.aucIPAddress);
    d().m_cNetworkEditInfo.ucPrefixLength = 24;
    vRun(49);
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{1, 192, 168, 5, 40, 24}));
    EXPECT_EQ(d().m_cDeviceInfo.bStaticIP, 1);
}

TEST_F(RZ7Commands, LockAsksTwiceAndUnlockKeepsTheModeBits)
{
    m_cUI.m_dqPins = {0x20000}; // PIN 0000 with the restricted panel ticked
    vRun(32);
    EXPECT_EQ(vecAlertTexts().back(), "Cannot lock device with a PIN of 0000");
    ASSERT_EQ(m_cUI.m_vecPinDialogs.size(), 1u); // refused before the confirmation
    m_cUI.m_dqPins = {1234};                     // the confirmation cancelled
    vRun(32);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    EXPECT_EQ(d().m_cDeviceInfo.usLockCode, 0);

    d().m_cDeviceInfo.ulRestrictionFlags = 0x10;
    m_cUI.m_ulEditedOptions = 0x30000000;
    m_cUI.m_dqPins = {0x20000 | 1234, 1234};
    const size_t nBefore = m_cUI.m_vecPinDialogs.size();
    vRun(32);
    const CScriptedDeviceUIServices::PinDialog& cLock = m_cUI.m_vecPinDialogs[nBefore];
    EXPECT_EQ(cLock.strLabel, "Enter PIN to lock device");
    EXPECT_FALSE(cLock.bShowRecallBox);
    EXPECT_TRUE(cLock.bShowAccessBox);
    EXPECT_EQ(d().m_cDeviceInfo.ulLockWord(), 0x20000u | 1234);
    EXPECT_EQ(d().m_cDeviceInfo.ulRestrictionFlags, 0x30000000u);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 131);
    EXPECT_EQ(q[0].payload, (Bytes{0xD2, 0x04, 0x02, 0x00}));
    EXPECT_EQ(q[1].lMethod, 133);
    EXPECT_EQ(q[1].payload, (Bytes{0, 0, 0, 0x30}));

    m_cUI.m_dqPins = {4321};
    vRun(32);
    EXPECT_EQ(vecAlertTexts().back(), "Wrong PIN number");
    EXPECT_TRUE(d().bIsLocked());
    m_cUI.m_dqPins = {1234};
    vRun(32);
    EXPECT_FALSE(d().bIsLocked());
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 131);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0x02, 0x00}));
}

TEST_F(RZ7Commands, OneMessageRequests)
{
    struct Case
    {
        int32_t lCommand;
        uint32_t ulValue;
        int32_t lMethod;
        Bytes payload;
    };
    const Case cases[] = {
        {38, 7, 144, {1, 0, 0, 0}}, // input failover on
        {38, 0, 144, {0, 0, 0, 0}},
        {50, 0, 194, {0, 0, 0, 0}}, // factory reset
        {52, 0, 237, {0, 0, 0, 0}}, // firmware images
    };
    for (const Case& c : cases)
    {
        vRun(c.lCommand, c.ulValue);
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u) << "command " << c.lCommand;
        EXPECT_EQ(q[0].lMethod, c.lMethod);
        EXPECT_EQ(q[0].lChannel, -1);
        EXPECT_EQ(q[0].payload, c.payload) << "command " << c.lCommand;
    }
}

TEST_F(RZ7Commands, ViewsChannelsAndPresetSelection)
{
    vRun(37);
    EXPECT_EQ(m_cPanel.m_nView, 37);
    vRun(9, 0, 12);
    EXPECT_EQ(m_cPanel.m_ulSelected, 12u);
    EXPECT_EQ(m_cPanel.m_nView, 37);
    vRun(2, 0, 0, 1, 3); // the EQ view of channel 3
    EXPECT_EQ(m_cPanel.m_nView, 2);
    EXPECT_EQ(m_cPanel.m_ulSelected, 3u);
    vRun(2, 0, 0, 1, 16); // no such channel: the selection stays
    EXPECT_EQ(m_cPanel.m_ulSelected, 3u);
    vRun(18, 42, 0, 100);
    vRun(18, 100, 0, 100);
    vRun(18, 7, 0, 3); // only the list's own selection counts
    EXPECT_EQ(d().m_ulSelectedPreset, 42u);
    vRun(33);
    EXPECT_TRUE(d().m_bShowGlobalEQ);
}

TEST_F(RZ7Commands, DeviceLinksCopyOrRefuseByCommand)
{
    struct Case
    {
        int32_t lChannel;
        int32_t lMethod;
        uint32_t ulType;
    };
    const Case cases[] = {
        {3, 0, 1},   {-1, 0, 2},   {-1, 12, 2},  {-1, 13, 10}, {-1, 15, 10},  {-1, 16, 2},
        {-1, 19, 2}, {-1, 20, 10}, {-1, 29, 10}, {-1, 30, 2},  {-1, 31, 10},  {-1, 32, 10},
        {-1, 33, 2}, {-1, 34, 1},  {-1, 35, 1},  {-1, 36, 10}, {-1, 37, 2},   {-1, 38, 10},
        {-1, 39, 2}, {-1, 40, 10}, {-1, 42, 10}, {-1, 43, 2},  {-1, 1009, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d().ulGetParamType(ParamRef{5, c.lChannel, 0, c.lMethod, 0, 0}), c.ulType)
            << "channel " << c.lChannel << " method " << c.lMethod;
}

} // namespace
