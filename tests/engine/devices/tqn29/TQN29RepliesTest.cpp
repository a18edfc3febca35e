// The TQN29 device-level messages: device information, status and meters, the unit's preset replies,
// the preset chain of a device going online, the current settings section by section, the progress
// of a send, switch bits, lock code, crossover notice, contact inputs and network names. Every reply
// shorter than its layout, or naming what the unit cannot hold, changes nothing.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29DeviceReplies.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29SettingsBlocks.h"
#include "support/DeviceTestBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

class TQN29Replies : public ::testing::Test
{
protected:
    CTQN29Device& d()
    {
        if (!m_pcDevice)
        {
            m_pcCore = std::make_unique<CCore>();
            m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 44, CXPString("Matrix"));
            m_pcCore->vAddDevice(m_pcDevice, 0, false);
        }
        return *m_pcDevice;
    }
    void TearDown() override { m_pcCore.reset(); }

    void vReply(int32_t lMethod, const Bytes& payload)
    {
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }
    static Bytes vecWords(std::initializer_list<int32_t> words)
    {
        Bytes v;
        for (int32_t w : words)
            vI32(v, w);
        return v;
    }
    static Bytes vecInfoReply(int32_t lModel, const TQN29DeviceInfo& s)
    {
        Bytes v = vecWords({lModel, 0});
        uint8_t record[TQN29_DEVICE_INFO_SIZE];
        s.vToBytes(record);
        v.insert(v.end(), record, record + TQN29_DEVICE_INFO_SIZE);
        return v;
    }
    // A preset reply: the words, then the name's length and bytes.
    static Bytes vecNamed(std::initializer_list<int32_t> words, const std::string& strName)
    {
        Bytes v = vecWords(words);
        vU32(v, static_cast<uint32_t>(strName.size()));
        v.insert(v.end(), strName.begin(), strName.end());
        return v;
    }

    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

} // namespace

// ---- Device information

TEST_F(TQN29Replies, DeviceInformationIsTakenWholeAndStartsTheNetworkEditor)
{
    d().m_bConnected = true;
    d().m_strIPAddress = CXPString("192.168.10.77");
    TQN29DeviceInfo s;
    s.vSetName(CXPString("Foyer"));
    s.ulFirmwareVersion = 20008000;
    s.ucActivePreset = 0x80 | 12;
    s.ulLockCode = 4321;
    s.ucStaticIP = 1;
    s.ucPrefixLength = 24;
    vReply(104, vecInfoReply(502, s));
    EXPECT_TRUE(d().m_sDeviceInfo == s);
    EXPECT_EQ(d().m_strName.sGetString(), "Foyer");
    EXPECT_EQ(Bytes(d().m_sEditDeviceInfo.aucIPAddress, d().m_sEditDeviceInfo.aucIPAddress + 4),
              Bytes({192, 168, 10, 77}));
    EXPECT_EQ(d().m_sEditDeviceInfo.ucPrefixLength, 24);
    EXPECT_TRUE(d().m_bConnected);
}

TEST_F(TQN29Replies, InformationThatCannotBeTheUnitsChangesNothing)
{
    d().m_bConnected = true;
    d().m_strIPAddress = CXPString("10.0.0.300"); // no address: the editor keeps what it held
    TQN29DeviceInfo s;
    s.vSetName(CXPString("Other"));
    Bytes shortReply = vecInfoReply(502, s);
    shortReply.pop_back();
    vReply(104, shortReply);
    vReply(104, vecWords({2222}));
    EXPECT_EQ(d().m_strName.sGetString(), "Matrix");
    EXPECT_TRUE(d().m_bConnected);

    vReply(104, vecInfoReply(502, s));
    EXPECT_EQ(d().m_sEditDeviceInfo.aucIPAddress[0], 0);
    // An active preset beyond the thirty is none.
    s.ucActivePreset = 31;
    vReply(104, vecInfoReply(502, s));
    EXPECT_EQ(d().nGetActivePreset(), -1);

    // A unit of another type is not this device: it is let go.
    vReply(104, vecInfoReply(505, s));
    EXPECT_FALSE(d().m_bConnected);
}

// ---- Status and meters

TEST_F(TQN29Replies, MeterWordsBecomeLevelsAndSilenceIsTheLowest)
{
    struct Row
    {
        uint32_t ulWord;
        int32_t lReduction;
        int32_t lLevel;
    };
    const Row rows[] = {
        {0x00800000u, -602, -76}, // 2^23: full scale for a level, half for a reduction
        {0x01000000u, 0, 526},
        {0, INT32_MIN, INT32_MIN},
        {0xFFFFFFFFu, 4816, INT32_MIN}, // a level of all ones reads as silence
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(lTQN29GainReduction(r.ulWord), r.lReduction) << r.ulWord;
        EXPECT_EQ(lTQN29OutputLevel(r.ulWord), r.lLevel) << r.ulWord;
    }
}

TEST_F(TQN29Replies, StatusAndFireAlarmWordsAreReadOnlyWhenTheyCame)
{
    Bytes status(4 * 32, 0);
    vReply(111, Bytes(status.begin(), status.end() - 1)); // short: nothing read
    vReply(111, status);
    EXPECT_EQ(d().m_ulStatusWord, 0u);
    EXPECT_EQ(d().m_ulFireAlarmMute, 0u);
    vU32(status, 7);
    vReply(111, status);
    EXPECT_EQ(d().m_ulStatusWord, 7u);
    EXPECT_EQ(d().m_ulFireAlarmMute, 0u);
    // The status word is the unit's count of messages it could not take: the system page shows it.
    const std::string strInfo = d().strGetDeviceInfoText().sGetString();
    EXPECT_NE(strInfo.find("Message Error Count : 7\n"), std::string::npos) << strInfo;
    vU32(status, 1);
    vReply(111, status);
    EXPECT_EQ(d().m_ulFireAlarmMute, 1u);
}

// ---- Presets at the unit

TEST_F(TQN29Replies, StoredPresetTakesTheCurrentSettingsAndItsNameEndsInAZero)
{
    d().m_cCurrentProcObjs.m_cDelay[5].m_ulDelay = 1234;
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Current Settings"));
    d().m_sCurrentMemoryInfo.vSetOutputName(2, CXPString("Lobby"));
    vReply(114, vecNamed({6, 0x0C}, "Eve"));
    EXPECT_EQ(d().m_abPresetUsed[6], 1);
    EXPECT_EQ(d().m_acPresetProcObjs[6].m_cDelay[5].m_ulDelay, 1234u);
    const TQN29DeviceMemoryInfo& s = d().m_acPresetMemInfo[6];
    EXPECT_EQ(s.strGetName().sGetString(), "Eve"); // not "Everent Settings"
    EXPECT_EQ(s.strGetOutputName(2).sGetString(), "Lobby");
    EXPECT_EQ(s.ulRecallFlags, 0x0Cu);
    EXPECT_EQ(d().nGetActivePreset(), 6);

    // A name longer than the field keeps 63 bytes and a zero.
    vReply(114, vecNamed({7, 0}, std::string(80, 'x')));
    EXPECT_EQ(d().m_acPresetMemInfo[7].strGetName().sGetString(), std::string(63, 'x'));
}

TEST_F(TQN29Replies, PresetRepliesTheUnitCannotHaveMeantChangeNothing)
{
    const std::vector<std::pair<int32_t, Bytes>> refused = {
        {114, vecNamed({30, 0}, "Thirty")},      // slot beyond the thirty
        {114, vecNamed({-1, 0}, "Minus")},       // negative slot
        {114, vecWords({3, 0, 10, 0x41414141})}, // name runs past the payload
        {114, vecWords({3, 0})},                 // too short for its name length
        {115, vecWords({30})},                   //
        {116, vecWords({99})},                   //
        {117, vecWords({2})},                    // no name length
        {117, vecWords({2, 9, 0x41414141})},     // name runs past the payload
        {118, vecWords({2222})},                 // an acknowledgement carries no count
        {119, vecWords({2222})},                 // nor a preset number
    };
    d().m_acPresetMemInfo[2].vSetName(CXPString("Kept"));
    for (const auto& [lMethod, payload] : refused)
        vReply(lMethod, payload);
    for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
        EXPECT_EQ(d().m_abPresetUsed[p], 0) << p;
    EXPECT_EQ(d().m_acPresetMemInfo[2].strGetName().sGetString(), "Kept");
    EXPECT_EQ(d().nGetActivePreset(), -1);
    EXPECT_TRUE(vecQueued(d()).empty());
}

TEST_F(TQN29Replies, RecalledDeletedAndRenamedPresets)
{
    d().m_abPresetUsed[3] = 1;
    d().m_acPresetProcObjs[3].m_cMatrixGain[40].m_lGain = -1500;
    d().m_acPresetMemInfo[3].ulRecallFlags = 0x01;
    vReply(115, vecWords({3}));
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cMatrixGain[40].m_lGain, -1500);
    EXPECT_EQ(d().nGetActivePreset(), 3);
    EXPECT_TRUE(vecQueued(d()).empty()); // the unit recalled it: nothing asked of it

    vReply(117, vecNamed({3}, "Late"));
    EXPECT_EQ(d().m_acPresetMemInfo[3].strGetName().sGetString(), "Late");

    // Deleting the active preset, even marked changed since (bit 7), leaves none active.
    d().m_sDeviceInfo.ucActivePreset = 0x80 | 4;
    vReply(116, vecWords({3}));
    EXPECT_EQ(d().m_abPresetUsed[3], 0);
    EXPECT_EQ(d().m_acPresetMemInfo[3].strGetName().sGetString(), "Preset 4");
    EXPECT_EQ(d().m_acPresetMemInfo[3].ulRecallFlags, 0u);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0);
}

TEST_F(TQN29Replies, DeletionStepsCountUpToTheirTotalOnly)
{
    d().cGetSync().cSettingsSync().vBeginSend(2);
    for (int n = 0; n < 4; ++n)
        vReply(116, vecWords({2222}));
    EXPECT_EQ(d().m_ulNetSectionsReceived, 2u);
}

// ---- The preset chain

TEST_F(TQN29Replies, PresetChainAsksForUsedPresetsAndCountsTheirSections)
{
    // Flags left from a file are cleared: the unit's table is the whole truth.
    d().m_abPresetUsed[20] = 1;
    Bytes used = vecWords({3});
    for (uint8_t b : {1, 0, 1})
        vU8(used, b);
    vReply(118, used);
    EXPECT_TRUE(d().m_bBulkLoad);
    EXPECT_EQ(d().m_ulLoadExpected, 20u);
    EXPECT_EQ(d().m_abPresetUsed[20], 0);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 119);
    EXPECT_EQ(q[0].payload, vecWords({1}));
    EXPECT_EQ(q[1].payload, vecWords({3}));
    EXPECT_TRUE(q[1].bNoRepeatCheck);

    // Preset 3's record asks for its ten sections.
    Bytes record = vecWords({3, 512});
    TQN29DeviceMemoryInfo s;
    s.vSetName(CXPString("Dinner"));
    uint8_t bytes[512];
    s.vToBytes(bytes);
    record.insert(record.end(), bytes, bytes + 512);
    vReply(119, record);
    EXPECT_EQ(d().m_acPresetMemInfo[2].strGetName().sGetString(), "Dinner");
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 10u);
    for (int32_t n = 0; n < 10; ++n)
    {
        EXPECT_EQ(q[n].lMethod, 120);
        EXPECT_EQ(q[n].payload, vecWords({2, n}));
    }

    // A section of the preset: unpacked and counted; one numbered 12 is neither.
    CTQN29ProcObjSet cSource = d().m_acPresetProcObjs[2];
    cSource.m_cInputGain[9].m_lGain = -2500;
    Bytes section = vecWords({2, 1, 256});
    section.resize(12 + 256);
    ASSERT_EQ(CTQN29SettingsBlocks::ulPack(cSource, 1, section.data() + 12, 256), 256u);
    vReply(120, section);
    EXPECT_EQ(d().m_acPresetProcObjs[2].m_cInputGain[9].m_lGain, -2500);
    EXPECT_EQ(d().m_ulLoadReceived, 1u);
    vPutAt(section, 4, 12);
    vReply(120, section);
    EXPECT_EQ(d().m_ulLoadReceived, 1u);

    // The current settings' record replaces the current one.
    vPutAt(record, 0, 0);
    vReply(119, record);
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetName().sGetString(), "Dinner");
    EXPECT_TRUE(vecQueued(d()).empty());
}

TEST_F(TQN29Replies, SendProgressCountsEveryStoredSection)
{
    d().cGetSync().cSettingsSync().vBeginSend(3);
    vReply(126, vecWords({0, 0}));
    vReply(126, vecWords({2222}));
    vReply(126, vecWords({0, 9}));
    EXPECT_EQ(d().m_ulNetSectionsReceived, 3u);
}

// ---- Current settings

TEST_F(TQN29Replies, CurrentSectionValuesFollowTheUnitsOrder)
{
    CTQN29ProcObjSet& s = d().m_cCurrentProcObjs;
    s.m_cDelay[1].m_ulDelay = 700;
    s.m_cMatrixGain[3 * 16 + 9].m_lGain = -1100; // input 3 into output 9
    struct Row
    {
        int32_t lSection;
        size_t nValues;
        size_t nAt;
        ParamRef cRef;
    };
    const Row rows[] = {
        {0, 32, 3, ParamRef{44, 1, 2, 0, 0, 0}},
        {1, 16, 15, ParamRef{44, 15, 14, 0, 0, 0}},
        {4, 128, (1 * 16 + 3) * 2, ParamRef{44, 9, 12, 0, 44, 3}},
        {4, 128, (1 * 16 + 3) * 2 + 1, ParamRef{44, 9, 12, 1, 44, 3}},
        // Output 25's first band: lock, type, frequency, gain, Q, bypass; then its high-pass.
        {6, 4 * 117, 0, ParamRef{44, 0, 3, 6, 0, 0}},
        {6, 4 * 117, 5, ParamRef{44, 0, 3, 5, 0, 0}},
        {6, 4 * 117, 96, ParamRef{44, 0, 3, 6, 16, 0}},
        {6, 4 * 117, 104, ParamRef{44, 0, 13, 6, 0, 0}},
        {6, 4 * 117, 106, ParamRef{44, 0, 0, 6, 0, 0}},
        {6, 4 * 117, 110, ParamRef{44, 0, 4, 7, 0, 0}},
        {9, 4 * 117, 117 * 3 + 116, ParamRef{44, 15, 4, 4, 0, 0}},
    };
    for (const Row& r : rows)
    {
        const std::vector<CParamValue> v = CTQN29DeviceReplies::vecSectionValues(44, s, r.lSection);
        ASSERT_EQ(v.size(), r.nValues) << r.lSection;
        const ParamRef& c = v[r.nAt].m_cParamRef;
        EXPECT_EQ(
            (std::vector<int32_t>{c.ulDeviceId, c.ulChIdx, c.ulObj, c.ulMthd, c.ulExData1, c.ulExData2}),
            (std::vector<int32_t>{r.cRef.ulDeviceId, r.cRef.ulChIdx, r.cRef.ulObj, r.cRef.ulMthd,
                                  r.cRef.ulExData1, r.cRef.ulExData2}))
            << r.lSection << " at " << r.nAt;
    }
    const std::vector<CParamValue> v0 = CTQN29DeviceReplies::vecSectionValues(44, s, 0);
    EXPECT_EQ(v0[3].ulValueType, PVT_DELAY);
    EXPECT_EQ(v0[3].ulValue, 700u);
    EXPECT_EQ(CTQN29DeviceReplies::vecSectionValues(44, s, 4)[(1 * 16 + 3) * 2].lValue, -1100);
    EXPECT_TRUE(CTQN29DeviceReplies::vecSectionValues(44, s, 10).empty());
}

// Each object a current-settings section carries prints its line; the section's values were applied
// with the header line alone.
TEST_F(TQN29Replies, CurrentSectionsPrintEachObject)
{
    CTQN29ProcObjSet& s = d().m_cCurrentProcObjs;
    s.m_cDelay[1].m_ulDelay = 1500;
    s.m_cDelay[1].m_ucLockByte = 0x81;
    s.m_cMatrixGain[3 * 16 + 9].m_lGain = -1100; // input 3 into output 9
    s.m_cMatrixGain[3 * 16 + 9].m_ucFlags = 1;
    CFilterObj& f = s.m_cPEQ[4 * 16 + 2];
    f.m_ulType = 1;
    f.m_ulFrequency = 25000;
    f.m_lGain = -350;
    f.m_ulQ = 141;
    f.m_ucBypass = 1;
    f.m_ucLockByte = 0x1A;
    s.m_cOffsetGain[4].m_lGain = 250;
    s.m_cOutputGain[4].m_ucFlags = 1;
    s.m_cOutputGain[4].m_ucLockByte = 0x80;
    CLimiterObj& l = s.m_cLimiter[4];
    l.m_lThreshold = 1800;
    l.m_ulAttack = 45000;
    l.m_ulRelease = 16;
    l.m_lClipThreshold = 400;
    l.m_ulClipRelease = 8;
    l.m_ulAutomatic = 0;
    l.m_ucLockByte = 3;
    const auto bHas = [](const std::string& str, const std::string& strLine)
    { return str.find(strLine) != std::string::npos; };

    const std::string str0 = CTQN29DeviceReplies::strSectionLines(s, 0);
    EXPECT_TRUE(bHas(str0, "Delay Channel 1 = 1.50ms, lock=81\n")) << str0;
    EXPECT_TRUE(bHas(str0, "Delay Channel 15 = ")) << str0;
    EXPECT_EQ(CTQN29DeviceReplies::strSectionLines(s, 1), "TQN29_PRESET_SECTION_NETWORK_MATRIX_GAINS\n");
    const std::string str4 = CTQN29DeviceReplies::strSectionLines(s, 4);
    EXPECT_TRUE(bHas(str4, "Network Matrix OpCh9 NetCh3= -11.00, mute = 1\n")) << str4;
    EXPECT_TRUE(bHas(str4, "Network Matrix OpCh8 NetCh0= ")) << str4;
    EXPECT_FALSE(bHas(str4, "OpCh12 ")) << "outputs 8-11 only";
    const std::string str7 = CTQN29DeviceReplies::strSectionLines(s, 7);
    for (const char* psz : {"CTQN29Device::bHandleChannelMessage channel = 4\n",
                            "Filter 2 : Type=1, Freq=250.00, Gain=-3.50, Q=1.41, bypass=1, lock=1a\n",
                            "HPF : Type=", "LPF : Type=", "Band Gain = 2.50, Mute = 0, Lock=0\n",
                            "Gain = 0.00, Mute = 1, Lock=80\n",
                            "Limiter : Threshold=18.00dB, Attack=45.00ms, Release=16x, ClipThreshold=4.00dB, "
                            "ClipRelease=8x, Auto=0, Lock=3\n",
                            "CTQN29Device::bHandleChannelMessage channel = 7\n"})
        EXPECT_TRUE(bHas(str7, psz)) << psz;
    EXPECT_TRUE(CTQN29DeviceReplies::strSectionLines(s, 10).empty());

    // The unit's section 0 prints them behind its header line.
    Bytes reply = vecWords({0, 192});
    reply.resize(8 + 192);
    ASSERT_EQ(CTQN29SettingsBlocks::ulPack(s, 0, reply.data() + 8, 192), 192u);
    testing::internal::CaptureStdout();
    vReply(140, reply);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bHas(strOut, "Got GET_CURRENT_SETTINGS_SECTION, section ID = 0, data size = 192\n"))
        << strOut;
    EXPECT_TRUE(bHas(strOut, "Delay Channel 1 = 1.50ms, lock=81\n")) << strOut;
}

// ---- Switch bits, lock code, crossover, contact inputs, names

TEST_F(TQN29Replies, SwitchBitsLockCodeAndContactInputsAreTaken)
{
    vReply(130, vecWords({0x1A5}));
    EXPECT_EQ(d().m_sDeviceInfo.ucAESSetup, 0xA5);
    vReply(131, vecWords({0x20000 | 1234}));
    EXPECT_EQ(d().m_sDeviceInfo.ulLockCode, 0x20000u | 1234);
    vReply(130, vecWords({2222})); // an acknowledgement is no word of switches
    EXPECT_EQ(d().m_sDeviceInfo.ucAESSetup, 0xA5);
    vReply(141, Bytes({1, 2, 0x1B, 0}));
    EXPECT_EQ(Bytes(d().m_sDeviceInfo.ucGPIOConfig, d().m_sDeviceInfo.ucGPIOConfig + 4),
              Bytes({1, 2, 0x1B, 0}));
    vReply(141, Bytes({7, 7, 7})); // short
    EXPECT_EQ(d().m_sDeviceInfo.ucGPIOConfig[0], 1);
}

TEST_F(TQN29Replies, NewCrossoverReadsTheRecordAndEveryOutputAgain)
{
    vReply(132, vecWords({0}));
    const std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 17u);
    EXPECT_EQ(q[0].lMethod, 119);
    for (int32_t o = 0; o < 16; ++o)
    {
        EXPECT_EQ(q[o + 1].lMethod, 104);
        EXPECT_EQ(q[o + 1].lChannel, o);
        EXPECT_EQ(q[o + 1].lObject, -1);
    }
}

TEST_F(TQN29Replies, NetworkNamesFillTheirPageOnly)
{
    const auto fnPage = [](int32_t lPage, const char* pszPrefix)
    {
        Bytes v = vecWords({0, lPage});
        for (int k = 0; k < 8; ++k)
            vText(v, pszPrefix + std::to_string(k), 64);
        return v;
    };
    vReply(153, fnPage(1, "B"));
    EXPECT_EQ(d().m_strNetworkInputNames[0].sGetString(), "Dante In 1");
    EXPECT_EQ(d().m_strNetworkInputNames[8].sGetString(), "B0");
    EXPECT_EQ(d().m_strNetworkInputNames[15].sGetString(), "B7");
    vReply(153, fnPage(2, "C"));
    Bytes shortPage = fnPage(0, "D");
    shortPage.pop_back();
    vReply(153, shortPage);
    EXPECT_EQ(d().m_strNetworkInputNames[0].sGetString(), "Dante In 1");
}
