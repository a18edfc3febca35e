// The TQN29 command handler: the type 507's one volume, a limiter following its output's high-pass,
// the EQ bypass switch and force flat, the panel's device commands (names, presets, recall options,
// switch bits, contact inputs, lock, the network settings' Apply), the wall remotes' relayed state
// and their gains table.

#include "engine/devices/common/ScriptedDeviceUIServices.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DeviceCommandSet.h"
#include "devices/tqn29/TQN29ParameterTable.h"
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

using TT = CTQN29ParameterTable;

class TQN29Commands : public ::testing::Test
{
protected:
    explicit TQN29Commands(int32_t lModel = 502)
    {
        m_pcCore = std::make_unique<CCore>();
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x07};
        m_pcDevice = new CTQN29Device(m_pcCore.get(), lModel, 45, CXPString("Matrix"), ucMAC);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    CTQN29Device& d() { return *m_pcDevice; }
    CTQN29ProcObjSet& s() { return d().m_cCurrentProcObjs; }

    // A device command as the panel makes it.
    void vRun(int32_t lMethod, uint32_t ulValue = 0, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0,
              const std::string& strText = std::string(), bool bSend = true)
    {
        CParamValue v(ParamRef{45, -1, lObj, lMethod, lEx1, lEx2});
        v.ulValueType = strText.empty() ? PVT_INTEGER : PVT_TEXT;
        v.ulValue = ulValue;
        v.strValue = CXPString(strText);
        d().ulExecuteCommand(v, CExecuteFlags{.bSend = bSend, .bLinks = true, .bPeers = true});
    }
    // A channel change through the core.
    void vExecute(ParamRef r, int32_t lKind, int32_t lValue, CExecuteFlags f = EXECUTE_USER_CHANGE)
    {
        CParamValue v(r);
        v.ulValueType = lKind;
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = static_cast<uint32_t>(lValue);
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, f);
    }
    void vUsePreset(uint32_t p)
    {
        d().m_abPresetUsed[p] = 1;
        d().m_acPresetProcObjs[p]; // built at the defaults
    }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedDeviceUIServices m_cUI{DEVICE_FAMILY_TQN29};
    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

class TQN29VolumeModel : public TQN29Commands
{
protected:
    TQN29VolumeModel() : TQN29Commands(507) {}
};

} // namespace

// ---- Channel rules ---------------------------------------------------------------------------------------

TEST_F(TQN29VolumeModel, EveryGainMovesTogetherAndTheUnitHearsTheFirstOutputsWhicheverOutputIsNamed)
{
    struct
    {
        int32_t lOutput;
        int32_t lGain;
        CExecuteFlags cFlags;
        size_t nQueued;
    } const aCases[] = {
        {0, -900, EXECUTE_USER_CHANGE, 1},
        // A link group's or peer's copy names another output: the unit still hears of it.
        {5, -1200, EXECUTE_USER_CHANGE, 1},
        // The unit's own report: nothing goes back.
        {3, -300, EXECUTE_DEVICE_REPORT, 0},
    };
    for (const auto& c : aCases)
    {
        vExecute(ParamRef{45, c.lOutput, TT::OBJ_GAIN, CGainObj::GAIN, 0, 0}, PVT_LEVEL, c.lGain, c.cFlags);
        for (uint32_t o = 0; o < 16; ++o)
            EXPECT_EQ(s().m_cOutputGain[o].m_lGain, c.lGain) << "output " << o << " case " << c.lOutput;
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), c.nQueued) << c.lOutput;
        if (c.nQueued)
        {
            EXPECT_EQ(q[0].lChannel, 0) << c.lOutput;
            EXPECT_EQ(q[0].lObject, TT::OBJ_GAIN);
            EXPECT_EQ(q[0].lMethod, CGainObj::GAIN);
        }
    }
    // A gain no output can hold (above +15 dB), from the panel, a link group or a peer, moves none of
    // them and tells the unit nothing, as for every other model.
    for (CExecuteFlags f : {EXECUTE_USER_CHANGE, EXECUTE_DEVICE_REPORT})
    {
        vExecute(ParamRef{45, 2, TT::OBJ_GAIN, CGainObj::GAIN, 0, 0}, PVT_LEVEL, 1600, f);
        for (uint32_t o = 0; o < 16; ++o)
            EXPECT_EQ(s().m_cOutputGain[o].m_lGain, -300) << "output " << o;
        EXPECT_TRUE(vecTakeQueued(d()).empty());
    }
    EXPECT_TRUE(s().bIsValid());
    // A mute stays on its own output.
    vExecute(ParamRef{45, 4, TT::OBJ_GAIN, CGainObj::FLAG_BIT0, 0, 0}, PVT_ONOFF, 1);
    EXPECT_EQ(s().m_cOutputGain[4].m_ucFlags & 1, 1);
    EXPECT_EQ(s().m_cOutputGain[5].m_ucFlags & 1, 0);
}

TEST_F(TQN29Commands, AnAutomaticLimiterTakesItsAttackFromItsOwnHighPass)
{
    // Outputs 2 and 3 linked; 4 and 5 alone, 5 not automatic. Attack from a frequency: below 125 Hz
    // 8000 us, below 31 Hz (or bypassed: 0) 45000 us.
    d().m_sCurrentMemoryInfo.aulLinkMask[2] = 0xC;
    d().m_sCurrentMemoryInfo.aulLinkMask[3] = 0xC;
    for (uint32_t o : {2u, 3u, 4u, 5u})
        s().m_cLimiter[o].m_ulAttack = 1000;
    s().m_cLimiter[5].m_ulAutomatic = 0;

    vExecute(ParamRef{45, 2, TT::OBJ_FILTER, CFilterObj::FREQUENCY, TQN29_BAND_HPF, 0}, PVT_FREQUENCY, 10000);
    EXPECT_EQ(s().m_cHPF[3].m_ulFrequency, 10000u); // the link copies the high-pass
    EXPECT_EQ(s().m_cLimiter[2].m_ulAttack, 8000u);
    EXPECT_EQ(s().m_cLimiter[3].m_ulAttack, 8000u);
    EXPECT_EQ(s().m_cLimiter[4].m_ulAttack, 1000u); // not linked
    vExecute(ParamRef{45, 5, TT::OBJ_FILTER, CFilterObj::FREQUENCY, TQN29_BAND_HPF, 0}, PVT_FREQUENCY, 10000);
    EXPECT_EQ(s().m_cLimiter[5].m_ulAttack, 1000u); // not automatic

    vExecute(ParamRef{45, 2, TT::OBJ_FILTER, CFilterObj::BYPASS, TQN29_BAND_HPF, 0}, PVT_ONOFF, 1);
    EXPECT_EQ(s().m_cLimiter[2].m_ulAttack, 45000u);

    // Switching the limiter to automatic: the linked outputs take the addressed output's high-pass.
    vExecute(ParamRef{45, 2, TT::OBJ_FILTER, CFilterObj::BYPASS, TQN29_BAND_HPF, 0}, PVT_ONOFF, 0);
    s().m_cLimiter[2].m_ulAutomatic = 0;
    s().m_cLimiter[2].m_ulAttack = 1000;
    s().m_cLimiter[3].m_ulAttack = 1000;
    vExecute(ParamRef{45, 2, TT::OBJ_LIMITER, CLimiterObj::AUTOMATIC, 0, 0}, PVT_ONOFF, 1);
    EXPECT_EQ(s().m_cLimiter[2].m_ulAttack, 8000u);
    EXPECT_EQ(s().m_cLimiter[3].m_ulAttack, 8000u);
}

TEST_F(TQN29Commands, EQBypassSwitchRemembersWhatItBypassedAndSendsOnlyForAChangeMadeHere)
{
    // Output 1: band 3 bypassed by hand, band 5's bypass held by a locked preset.
    s().m_cPEQ[1 * 16 + 3].m_ucBypass = 1;
    s().m_cPEQ[1 * 16 + 5].m_ucLockByte = 0x10;
    const ParamRef cSwitch{45, 1, TT::OBJ_CHANNEL, TT::CH_EQ_BYPASS, 0, 0};

    vExecute(cSwitch, PVT_ONOFF, 1);
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(s().m_cPEQ[1 * 16 + b].m_ucBypass, b == 5 ? 0 : 1) << b;
    EXPECT_EQ(d().m_aulEQBypassBandMask[1], 0xFFFFu & ~0x28u);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 14u);
    EXPECT_TRUE(q[0].bNoRepeatCheck);

    vExecute(cSwitch, PVT_ONOFF, 0);
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(s().m_cPEQ[1 * 16 + b].m_ucBypass, b == 3 ? 1 : 0) << b;
    EXPECT_EQ(vecTakeQueued(d()).size(), 14u);

    // A peer's switch changes the model and sends nothing: the peer sends its own.
    vExecute(cSwitch, PVT_ONOFF, 1, CExecuteFlags{.bLinks = true});
    EXPECT_EQ(s().m_cPEQ[1 * 16 + 0].m_ucBypass, 1);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(TQN29Commands, ForceFlatResetsTheOutputAndItsLinkedOutputsAfterAsking)
{
    d().m_sCurrentMemoryInfo.aulLinkMask[6] = 0xC0;
    d().m_sCurrentMemoryInfo.aulLinkMask[7] = 0xC0;
    for (uint32_t o : {6u, 7u, 8u})
        s().m_cPEQ[o * 16 + 2].m_lGain = 600;
    m_cPlatform.vQueueAlertAnswers({1}); // Cancel
    vRun(CTQN29DeviceCommandSet::CMD_FORCE_FLAT, 0, 0, 6);
    EXPECT_EQ(s().m_cPEQ[6 * 16 + 2].m_lGain, 600);
    vRun(CTQN29DeviceCommandSet::CMD_FORCE_FLAT, 0, 0, 6);
    EXPECT_EQ(m_cPlatform.vecAlertTexts().back(),
              "This will reset all PEQ to default settings. Are you sure you want to continue?");
    EXPECT_EQ(s().m_cPEQ[6 * 16 + 2].m_lGain, 0);
    EXPECT_EQ(s().m_cPEQ[7 * 16 + 2].m_lGain, 0);
    EXPECT_EQ(s().m_cPEQ[8 * 16 + 2].m_lGain, 600);
    // Outputs 7 and 8 travel in section 7 (outputs 5-8) and nothing else is sent.
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 126);
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 7u);
}

// ---- Device commands -------------------------------------------------------------------------------------

TEST_F(TQN29Commands, NamesAreCutToTheirFields)
{
    // The unit keeps 49 bytes of the device's name; the program keeps what it does.
    vRun(CTQN29DeviceCommandSet::CMD_DEVICE_NAME, 0, 0, 0, 0, std::string(50, 'a'));
    EXPECT_EQ(d().m_strName.m_strString, std::string(49, 'a'));
    vRun(CTQN29DeviceCommandSet::CMD_DEVICE_NAME, 0, 0, 0, 0, std::string(51, 'b'));
    EXPECT_EQ(d().m_strName.m_strString, std::string(49, 'b'));
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(d())), (std::vector<int32_t>{113}));

    vRun(CTQN29DeviceCommandSet::CMD_OUTPUT_NAME, 0, 4, 0, 0, "Balcony Left Fill");
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetOutputName(4).m_strString, "Balcony Lef");
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{122, 127}));
    // 122: 193, sixteen 12-byte names, the layout byte; 127: the sixteen link masks.
    ASSERT_EQ(q[0].payload.size(), 197u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 193u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[0].payload.data()) + 4 + 4 * 12), "Balcony Lef");
    EXPECT_EQ(q[0].lTimeout, 50);
    ASSERT_EQ(q[1].payload.size(), 64u);
    EXPECT_EQ(ulAt(q[1].payload.data(), 4 * 9), 1u << 9);
    vRun(CTQN29DeviceCommandSet::CMD_OUTPUT_NAME, 0, 16, 0, 0, "x");
    EXPECT_TRUE(vecTakeQueued(d()).empty());

    // A preset name keeps 63 characters; the unit hears of the preset renamed, not of the one
    // the list has selected.
    d().m_nSelectedPreset = 2;
    vRun(CTQN29DeviceCommandSet::CMD_PRESET_NAME, 0, 0, 5, 0, std::string(80, 'p'));
    EXPECT_EQ(d().m_acPresetMemInfo[5].strGetName().m_strString, std::string(63, 'p'));
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 117);
    ASSERT_EQ(q[0].payload.size(), 72u);
    EXPECT_EQ(Bytes(q[0].payload.begin(), q[0].payload.begin() + 8), (Bytes{5, 0, 0, 0, 64, 0, 0, 0}));
    vRun(CTQN29DeviceCommandSet::CMD_PRESET_NAME, 0, 0, 30, 0, "x");
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(TQN29Commands, PresetSelectionRecallOptionsAndSwitchBits)
{
    using CS = CTQN29DeviceCommandSet;
    vRun(CS::CMD_SELECT_PRESET, 7, 0, CS::PRESET_LIST);
    EXPECT_EQ(d().m_nSelectedPreset, 7);
    vRun(CS::CMD_SELECT_PRESET, 9, 0, 12);               // another list
    vRun(CS::CMD_SELECT_PRESET, 30, 0, CS::PRESET_LIST); // beyond the thirty
    EXPECT_EQ(d().m_nSelectedPreset, 7);

    vUsePreset(7);
    vRun(CS::CMD_RECALL_OPTION, 0, 0, 7, 1); // option 1 off: bit 1 set
    vRun(CS::CMD_RECALL_OPTION, 1, 0, 7, 4); // option 4 on: bit 4 set
    EXPECT_EQ(d().m_acPresetMemInfo[7].ulRecallFlags, 0x12u);
    vRun(CS::CMD_RECALL_OPTION, 1, 0, 7, 1); // option 1 on: bit 1 clear
    EXPECT_EQ(d().m_acPresetMemInfo[7].ulRecallFlags, 0x10u);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().lMethod, 134);
    EXPECT_EQ(q.back().payload, (Bytes{7, 0, 0, 0, 0x10, 0, 0, 0}));

    vRun(CS::CMD_SWITCH_BIT, 1, 0, 3);
    vRun(CS::CMD_SWITCH_BIT, 1, 0, 0);
    vRun(CS::CMD_SWITCH_BIT, 1, 0, 8); // no such bit
    EXPECT_EQ(d().m_sDeviceInfo.ucAESSetup, 0x09);
    q = vecTakeQueued(d());
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().lMethod, 130);
    EXPECT_EQ(q.back().payload, (Bytes{9, 0, 0, 0}));

    vRun(CS::CMD_FACTORY_RESET);
    vRun(CS::CMD_FIRMWARE_IMAGES);
    q = vecTakeQueued(d());
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{194, 237}));
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0}));
}

TEST_F(TQN29Commands, RecallFromThePanelFollowsThePresetsFlagsAndMutesWithoutMarkingIt)
{
    vUsePreset(3);
    d().m_acPresetMemInfo[3].ulRecallFlags = 0x0C; // keep matrix and outputs; mute
    d().m_acPresetProcObjs[3].m_cMatrixGain[17].m_lGain = -2000;
    d().m_acPresetProcObjs[3].m_cOutputGain[2].m_lGain = -700;
    d().m_abEQBypassed[4] = 1;
    d().m_nSelectedPreset = 3;
    vRun(CTQN29DeviceCommandSet::CMD_RECALL_SELECTED);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 115);
    EXPECT_EQ(q[0].payload, (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(q[0].lTimeout, 200);
    EXPECT_NE(s().m_cMatrixGain[17].m_lGain, -2000);
    EXPECT_NE(s().m_cOutputGain[2].m_lGain, -700);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 4); // not marked modified by the mutes
    EXPECT_EQ(d().m_abEQBypassed[4], 0);
    for (uint32_t o = 0; o < 16; ++o)
        EXPECT_EQ(s().m_cOutputGain[o].m_ucFlags & 1, 1) << o;

    // By number (37); an empty slot does nothing.
    vRun(CTQN29DeviceCommandSet::CMD_RECALL_PRESET, 0, 0, 9);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 4);
}

TEST_F(TQN29Commands, ContactInputsKeepTheirPresetOnlyForARecallFunction)
{
    using CS = CTQN29DeviceCommandSet;
    d().m_sDeviceInfo.ucGPIOConfig[2] = static_cast<uint8_t>(5 << 3 | 1);
    vRun(CS::CMD_GPIO_FUNCTION, 3, 0, 2);
    EXPECT_EQ(d().m_sDeviceInfo.ucGPIOConfig[2], 5 << 3 | 3);
    vRun(CS::CMD_GPIO_FUNCTION, 2, 0, 2);
    EXPECT_EQ(d().m_sDeviceInfo.ucGPIOConfig[2], 2);
    vRun(CS::CMD_GPIO_PRESET, 9, 0, 2);
    EXPECT_EQ(d().m_sDeviceInfo.ucGPIOConfig[2], 9 << 3 | 2);
    vRun(CS::CMD_GPIO_PRESET, 30, 0, 2); // no such preset
    vRun(CS::CMD_GPIO_PRESET, 1, 0, 4);  // no such input
    EXPECT_EQ(d().m_sDeviceInfo.ucGPIOConfig[2], 9 << 3 | 2);
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().lMethod, 142);
    EXPECT_EQ(q.back().payload, (Bytes{0, 0, 9 << 3 | 2, 0}));
}

TEST_F(TQN29Commands, LockWithTheRestrictedPanelAndUnlockKeepingTheOptionBits)
{
    m_cUI.m_ulEditedOptions = 0x14;
    m_cUI.m_dqPins = {0x20000 | 1234, 1234};
    vRun(CTQN29DeviceCommandSet::CMD_LOCK);
    EXPECT_EQ(d().m_sDeviceInfo.ulLockCode, 0x20000u | 1234);
    EXPECT_EQ(d().m_sDeviceInfo.ulLockOptions, 0x14u);
    ASSERT_GE(m_cUI.m_vecPinDialogs.size(), 2u);
    EXPECT_FALSE(m_cUI.m_vecPinDialogs[0].bShowRecallBox);
    EXPECT_TRUE(m_cUI.m_vecPinDialogs[0].bShowAccessBox);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{131, 133}));
    EXPECT_EQ(q[0].payload, (Bytes{0xD2, 0x04, 2, 0}));
    EXPECT_EQ(q[1].payload, (Bytes{0x14, 0, 0, 0}));

    m_cUI.m_dqPins = {1234};
    vRun(CTQN29DeviceCommandSet::CMD_LOCK_2);
    EXPECT_EQ(d().m_sDeviceInfo.ulLockCode, 0x20000u);
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 2, 0}));
}

TEST_F(TQN29Commands, NetworkApplySendsTheStaticAddressOrClearsItForDHCP)
{
    using CS = CTQN29DeviceCommandSet;
    d().m_strIPAddress = CXPString("192.168.1.20");
    vRun(CS::CMD_NETWORK_EDITOR, 1);
    EXPECT_TRUE(d().m_bStaticIPSelected);
    // The editor starts from the present address when the unit has no static one.
    EXPECT_EQ(Bytes(d().m_sEditDeviceInfo.aucIPAddress, d().m_sEditDeviceInfo.aucIPAddress + 4),
              (Bytes{192, 168, 1, 20}));
    EXPECT_EQ(d().m_sEditDeviceInfo.ucPrefixLength, 16);
    vRun(CS::CMD_DHCP, 0); // static
    vRun(CS::CMD_PREFIX, 24);
    vRun(CS::CMD_APPLY_NETWORK); // its own address is free for it
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 188);
    EXPECT_EQ(q[0].payload, (Bytes{1, 192, 168, 1, 20, 24}));
    EXPECT_EQ(d().m_sDeviceInfo.ucStaticIP, 1);

    vRun(CS::CMD_IP_ADDRESS, 0x7F000001); // 127.0.0.1: reserved
    vRun(CS::CMD_APPLY_NETWORK);
    EXPECT_EQ(
        m_cPlatform.vecAlertTexts().back(),
        "This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter a Valid IP and Subnet "
        "Mask");
    EXPECT_TRUE(vecTakeQueued(d()).empty());

    vRun(CS::CMD_DHCP, 1);
    vRun(CS::CMD_APPLY_NETWORK);
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d().m_sDeviceInfo.ucStaticIP, 0);
    EXPECT_EQ(d().m_sDeviceInfo.aucIPAddress[0], 0);
    EXPECT_TRUE(d().m_bStaticIPSelected); // Apply leaves the editor open
}

TEST_F(TQN29Commands, CommandsThatOpenAWindowAreKnownToTheCore)
{
    for (int32_t lMethod : {9, 11, 13, 20, 24, 28, 30, 33, 36, 45})
        EXPECT_TRUE(d().bAsksUser(ParamRef{45, -1, 0, lMethod, 0, 0})) << lMethod;
    for (int32_t lMethod : {0, 8, 12, 15, 16, 17, 25, 34, 37, 41, 46, 1009})
        EXPECT_FALSE(d().bAsksUser(ParamRef{45, -1, 0, lMethod, 0, 0})) << lMethod;
}

// ---- Wall remotes ----------------------------------------------------------------------------------------

TEST_F(TQN29Commands, TheWallRemotesRelayedStateLandsInTheModelWithoutMessages)
{
    // {model, three words}, then 16 output gains and 256 matrix gains (output by output).
    Bytes v;
    vI32(v, 502);
    vZeros(v, 12);
    for (int32_t o = 0; o < 16; ++o)
        vI32(v, -100 * o);
    for (int32_t o = 0; o < 16; ++o)
        for (int32_t k = 0; k < 16; ++k)
            vI32(v, o == 2 && k == 5 ? -1500 : 0);
    d().vHandleControlPanelRequest(136, static_cast<uint32_t>(v.size()), v.data());
    EXPECT_EQ(s().m_cOutputGain[7].m_lGain, -700);
    EXPECT_EQ(s().m_cMatrixGain[5 * 16 + 2].m_lGain, -1500);
    EXPECT_TRUE(vecTakeQueued(d()).empty());

    // Another model's record, and one cut short, change nothing.
    Bytes w = v;
    w[0] = 0xF7; // 503
    w[1] = 0x01;
    vPutAt(w, 16, static_cast<uint32_t>(-2500));
    d().vHandleControlPanelRequest(136, static_cast<uint32_t>(w.size()), w.data());
    vPutAt(v, 16, static_cast<uint32_t>(-2500));
    d().vHandleControlPanelRequest(136, static_cast<uint32_t>(v.size() - 1), v.data());
    EXPECT_EQ(s().m_cOutputGain[0].m_lGain, 0);
    // A gain no object holds (+20971.52 dB at one cross-point) refuses the whole record.
    vPutAt(v, 16 + 64 + 4 * 9, 0x200000);
    d().vHandleControlPanelRequest(136, static_cast<uint32_t>(v.size()), v.data());
    EXPECT_EQ(s().m_cOutputGain[0].m_lGain, 0);
    CXPString strError;
    EXPECT_TRUE(d().bValidateLoadedSettings(strError)) << strError.m_strString;

    // Mutes: a byte an output, then a byte a cross-point.
    Bytes m;
    vI32(m, 502);
    vZeros(m, 12);
    for (int32_t i = 0; i < 16 + 256; ++i)
        vU8(m, i == 3 || i == 16 + 16 * 4 + 9 ? 1 : 0);
    d().vHandleControlPanelRequest(139, static_cast<uint32_t>(m.size()), m.data());
    EXPECT_EQ(s().m_cOutputGain[3].m_ucFlags & 1, 1);
    EXPECT_EQ(s().m_cOutputGain[2].m_ucFlags & 1, 0);
    EXPECT_EQ(s().m_cMatrixGain[9 * 16 + 4].m_ucFlags & 1, 1);
    EXPECT_EQ(s().m_cMatrixGain[9 * 16 + 5].m_ucFlags & 1, 0);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(TQN29Commands, TheWallRemotesGainsTableIsLaidOutOutputByOutput)
{
    s().m_cOutputGain[3].m_lGain = -450;
    s().m_cMatrixGain[5 * 16 + 2].m_lGain = -1800; // input 5 into output 2
    const Bytes v = d().vecWallRemoteGains();
    ASSERT_EQ(v.size(), 1104u);
    EXPECT_EQ(Bytes(v.begin(), v.begin() + 16),
              (Bytes{0xF6, 0x01, 0, 0, 0x00, 0x1D, 0xC1, 0x29, 0x00, 0x07, 0, 0, 0x10, 0x01, 0, 0}));
    EXPECT_EQ(static_cast<int32_t>(ulAt(v.data(), 16 + 4 * 3)), -450);
    EXPECT_EQ(static_cast<int32_t>(ulAt(v.data(), 16 + 64 + 4 * (2 * 16 + 5))), -1800);
}
