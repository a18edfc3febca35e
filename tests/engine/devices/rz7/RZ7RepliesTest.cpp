// The RZ7 device-level messages: the dispatch of acknowledgements and replies, device information,
// GPIO configuration, network names, the status and calibration records, the crossover notice, the
// preset chain of a device going online and the progress of a send. Every reply shorter than its
// layout, or naming what the unit cannot hold, changes nothing.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceReplies.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "support/DeviceTestBytes.h"
#include "engine/core/CommandFakes.h"
#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "RZ7StubPanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

class RZ7Replies : public ::testing::Test
{
protected:
    CRZ7Device& d(int32_t lModel = 501)
    {
        if (!m_pcDevice)
        {
            m_pcCore = std::make_unique<CCore>();
            m_pcDevice = new CRZ7Device(m_pcCore.get(), lModel, 41, CXPString("Zone Matrix"));
            m_pcCore->vAddDevice(m_pcDevice, 0, false);
        }
        return *m_pcDevice;
    }
    void TearDown() override { m_pcCore.reset(); }

    void vReply(int32_t lMethod, const Bytes& payload)
    {
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }
    static Bytes vecAck()
    {
        Bytes v;
        vI32(v, 2222);
        return v;
    }
    // A device-information reply: model, a word, the record.
    Bytes vecInfoReply(int32_t lModel, const RZ7DeviceInfo& s)
    {
        Bytes v;
        vI32(v, lModel);
        vI32(v, 0);
        uint8_t record[RZ7_DEVICE_INFO_SIZE];
        s.vToBytes(record);
        v.insert(v.end(), record, record + RZ7_DEVICE_INFO_SIZE);
        return v;
    }

    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(RZ7Replies, DeviceInformationIsTakenWhole)
{
    d().m_bConnected = true;
    RZ7DeviceInfo s;
    s.vSetName(CXPString("Foyer"));
    s.ulFirmwareVersion = 20015400;
    s.ucActivePreset = 0x80 | 12;
    s.usLockCode = 4321;
    vReply(104, vecInfoReply(501, s));
    EXPECT_TRUE(d().m_cDeviceInfo == s);
    EXPECT_EQ(d().m_strName.sGetString(), "Foyer");
    EXPECT_EQ(d().nGetActivePreset(), 11);
    EXPECT_TRUE(d().bIsLocked());
    EXPECT_TRUE(d().m_bConnected);
}

// A unit that reports another sample rate has the panel's EQ graphs drawn for it, in the view the
// panel shows; the same rate reported again asks nothing of the panel.
TEST_F(RZ7Replies, ANewSampleRateReachesThePanelInTheViewItShows)
{
    CRZ7StubPanel cPanel;
    cPanel.m_nView = 2;
    d().m_fnPanel = [&cPanel] { return &cPanel; };
    const struct SForget
    {
        CRZ7Device& d;
        ~SForget() { d.m_fnPanel = nullptr; }
    } cForget{d()};
    // Model 501, a word, then the record: the name, the rate at bytes 64-67 (48000).
    Bytes info(8 + 132, 0);
    info[0] = 0xF5;
    info[1] = 0x01;
    std::memcpy(info.data() + 8, "Foyer", 5);
    info[8 + 64] = 0x80;
    info[8 + 65] = 0xBB;
    vReply(104, info);
    EXPECT_EQ(d().m_cDeviceInfo.ulSampleRate, 48000u);
    EXPECT_EQ(cPanel.m_vecSampleRates, (std::vector<uint32_t>{48000}));
    EXPECT_EQ(cPanel.m_nViewsSet, 1);
    EXPECT_EQ(cPanel.m_nView, 2);

    vReply(104, info);
    EXPECT_EQ(cPanel.m_vecSampleRates.size(), 1u);
    EXPECT_EQ(cPanel.m_nViewsSet, 1);
}

TEST_F(RZ7Replies, InformationThatCannotBeTheUnitsChangesNothing)
{
    d().m_bConnected = true;
    RZ7DeviceInfo s;
    s.ulFirmwareVersion = 20015400;
    const Bytes whole = vecInfoReply(501, s);
    // Too short, and an acknowledgement of the request: refused, the unit stays connected.
    vReply(104, Bytes(whole.begin(), whole.end() - 1));
    vReply(104, vecAck());
    EXPECT_EQ(d().m_cDeviceInfo.ulFirmwareVersion, 0u);
    EXPECT_TRUE(d().m_bConnected);
    // An active preset above 100 is none.
    s.ucActivePreset = 101;
    vReply(104, vecInfoReply(501, s));
    EXPECT_EQ(d().nGetActivePreset(), -1);
    // A unit of another model is disconnected and its information not taken.
    s.ulFirmwareVersion = 1;
    vReply(104, vecInfoReply(506, s));
    EXPECT_FALSE(d().m_bConnected);
    EXPECT_EQ(d().m_cDeviceInfo.ulFirmwareVersion, 20015400u);
}

TEST_F(RZ7Replies, InformationStartsTheNetworkEditorFromTheAddressText)
{
    struct Row
    {
        const char* pszIP;
        uint8_t bStatic;
        std::vector<uint8_t> address;
        uint8_t ucPrefix;
    };
    const Row rows[] = {
        {"192.168.1.20", 0, {192, 168, 1, 20}, 16},
        {"10.0.0.7", 1, {10, 0, 0, 7}, 24},
        // Texts that are no address leave the editor's fields as they were.
        {"192.168.1", 0, {9, 9, 9, 9}, 8},
        {"300.1.1.1", 0, {9, 9, 9, 9}, 8},
        {"1.2.3.4.5", 0, {9, 9, 9, 9}, 8},
        {"", 0, {9, 9, 9, 9}, 8},
    };
    for (const Row& r : rows)
    {
        d().m_strIPAddress = CXPString(r.pszIP);
        std::fill(std::begin(d().m_cNetworkEditInfo.aucIPAddress),
                  std::end(d().m_cNetworkEditInfo.aucIPAddress), 9);
        d().m_cNetworkEditInfo.ucPrefixLength = 8;
        RZ7DeviceInfo s;
        s.bStaticIP = r.bStatic;
        s.ucPrefixLength = 24;
        vReply(104, vecInfoReply(501, s));
        EXPECT_EQ(std::vector<uint8_t>(d().m_cNetworkEditInfo.aucIPAddress,
                                       d().m_cNetworkEditInfo.aucIPAddress + 4),
                  r.address)
            << r.pszIP;
        EXPECT_EQ(d().m_cNetworkEditInfo.ucPrefixLength, r.ucPrefix) << r.pszIP;
    }
}

TEST_F(RZ7Replies, GlobalMuteIsSentOnlyWhenTheUnitDiffers)
{
    d();
    m_pcCore->m_bGlobalMute = true;
    RZ7DeviceInfo s;
    s.ulGlobalMute = 1;
    vReply(104, vecInfoReply(501, s));
    for (const CQueued& q : vecTakeQueued(d()))
        EXPECT_NE(q.lMethod, 123);
    s.ulGlobalMute = 0;
    vReply(104, vecInfoReply(501, s));
    bool bSent = false;
    for (const CQueued& q : vecTakeQueued(d()))
        bSent = bSent || q.lMethod == 123;
    EXPECT_TRUE(bSent);
}

TEST_F(RZ7Replies, AcknowledgementsAndRepliesOutsideTheTableChangeNothing)
{
    d().m_cDeviceInfo.aucGPIOConfig[0] = 7;
    for (int32_t lMethod : {112, 141, 153, 154, 128, 236, 188})
        vReply(lMethod, vecAck());
    Bytes odd(600, 0x11);
    for (int32_t lMethod : {163, 170, 175, 188, 195, 99})
        vReply(lMethod, odd);
    EXPECT_EQ(d().m_cDeviceInfo.aucGPIOConfig[0], 7);
    EXPECT_EQ(d().m_astrNetworkInputNames[0].sGetString(), "Dante In 1");
    EXPECT_EQ(d().m_aucStatus128[0], 0);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(RZ7Replies, GPIOConfigurationIsStoredByteByByte)
{
    vReply(141, Bytes{3 + 8 * 5, 0, 1, 4});
    EXPECT_EQ(d().m_cDeviceInfo.aucGPIOConfig[0], 43);
    EXPECT_EQ(d().m_cDeviceInfo.aucGPIOConfig[3], 4);
    vReply(141, Bytes{9, 9, 9});
    EXPECT_EQ(d().m_cDeviceInfo.aucGPIOConfig[0], 43);
}

TEST_F(RZ7Replies, NetworkNamesFillTheirPageOnly)
{
    auto fnNames = [](int32_t lPage, const std::string& strStem)
    {
        Bytes v;
        vI32(v, 0);
        vI32(v, lPage);
        for (int k = 0; k < 8; ++k)
            vText(v, strStem + std::to_string(k), 64);
        return v;
    };
    vReply(153, fnNames(1, "Stage "));
    EXPECT_EQ(d().m_astrNetworkInputNames[0].sGetString(), "Dante In 1");
    EXPECT_EQ(d().m_astrNetworkInputNames[8].sGetString(), "Stage 0");
    EXPECT_EQ(d().m_astrNetworkInputNames[15].sGetString(), "Stage 7");
    vReply(154, fnNames(0, "Amp "));
    EXPECT_EQ(d().m_astrNetworkOutputNames[7].sGetString(), "Amp 7");
    EXPECT_EQ(d().m_astrNetworkOutputNames[8].sGetString(), "Dante Out 9");
    // A page the unit cannot have, and a page cut short, are refused whole.
    vReply(153, fnNames(2, "X"));
    vReply(153, fnNames(-1, "X"));
    Bytes cut = fnNames(0, "Y");
    cut.pop_back();
    vReply(153, cut);
    EXPECT_EQ(d().m_astrNetworkInputNames[0].sGetString(), "Dante In 1");
    // A name that fills its field is read inside it.
    Bytes full;
    vI32(full, 0);
    vI32(full, 0);
    full.insert(full.end(), 8 * 64, 'w');
    vReply(154, full);
    EXPECT_EQ(d().m_astrNetworkOutputNames[0].sGetString(), std::string(64, 'w'));
}

TEST_F(RZ7Replies, StatusRecordNeedsAllItsBytes)
{
    Bytes v(76, 0);
    v[75] = 0x42;
    vReply(128, Bytes(v.begin(), v.end() - 1));
    EXPECT_EQ(d().m_aucStatus128[75], 0);
    vReply(128, v);
    EXPECT_EQ(d().m_aucStatus128[75], 0x42);
}

TEST_F(RZ7Replies, NewCrossoverReadsTheRecordAndEveryChannelAgain)
{
    for (int32_t lModel : {501, 512})
    {
        m_pcDevice = nullptr;
        d(lModel);
        vReply(132, Bytes{0, 0, 0, 0});
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 17u) << lModel;
        EXPECT_EQ(q[0].lMethod, 119);
        for (size_t n = 1; n < q.size(); ++n)
        {
            EXPECT_EQ(q[n].lMethod, 104);
            EXPECT_EQ(q[n].lObject, -1);
            EXPECT_EQ(q[n].lChannel, static_cast<int32_t>(n - 1));
        }
    }
}

TEST_F(RZ7Replies, PresetChainAsksForUsedPresetsAndCountsTheirSections)
{
    Bytes used;
    vI32(used, 100);
    for (int p = 0; p < 100; ++p)
        vU8(used, (p == 2 || p == 40 || p == 99) ? 1 : 0);
    vReply(118, used);
    EXPECT_TRUE(d().m_bBulkLoad);
    EXPECT_EQ(d().m_ulLoadExpected, 21u);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 3u);
    EXPECT_EQ(ulAt(q[2].payload.data(), 0), 100u);

    // Preset 41's record asks for its seven sections.
    Bytes record;
    vI32(record, 41);
    vI32(record, 512);
    RZ7DeviceMemoryInfo s;
    s.vSetName(CXPString("Dinner"));
    uint8_t bytes[512];
    s.vToBytes(bytes);
    record.insert(record.end(), bytes, bytes + 512);
    vReply(119, record);
    EXPECT_EQ(d().m_acPresetMemInfo[40].strGetName().sGetString(), "Dinner");
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 7u);
    for (int32_t n = 0; n < 7; ++n)
    {
        EXPECT_EQ(q[n].lMethod, 120);
        EXPECT_EQ(ulAt(q[n].payload.data(), 0), 40u);
        EXPECT_EQ(ulAt(q[n].payload.data(), 4), static_cast<uint32_t>(n));
    }

    // A section of the preset: unpacked and counted; one numbered 7 is neither.
    CRZ7ProcObjSet cSource = d().m_acPresetProcObjs[40];
    cSource.m_cDelay[3].m_ulDelay = 2500;
    Bytes section;
    vI32(section, 40);
    vI32(section, 2);
    vU32(section, 192);
    section.resize(12 + 192);
    ASSERT_EQ(CRZ7SettingsBlocks::ulPack(cSource, 2, section.data() + 12, 192), 192u);
    vReply(120, section);
    EXPECT_EQ(d().m_acPresetProcObjs[40].m_cDelay[3].m_ulDelay, 2500u);
    EXPECT_EQ(d().m_ulLoadReceived, 1u);
    vPutAt(section, 4, 7);
    vReply(120, section);
    vReply(120, vecAck());
    EXPECT_EQ(d().m_ulLoadReceived, 1u);
}

TEST_F(RZ7Replies, TheGPIOPresetBoxesTakeThePresetsOnceTheirLoadIsWhole)
{
    CRZ7StubPanel cPanel;
    d().m_fnPanel = [&cPanel] { return &cPanel; };
    // The device forgets the panel before the panel goes, whatever ends the test.
    const struct SForget
    {
        CRZ7Device& d;
        ~SForget() { d.m_fnPanel = nullptr; }
    } cForget{d()};
    Bytes used;
    vI32(used, 100);
    for (int p = 0; p < 100; ++p)
        vU8(used, p == 4 ? 1 : 0);
    vReply(118, used);
    ASSERT_EQ(d().m_ulLoadExpected, 7u);

    Bytes record;
    vI32(record, 5);
    vI32(record, 512);
    RZ7DeviceMemoryInfo s;
    s.vSetName(CXPString("Lunch"));
    uint8_t bytes[512];
    s.vToBytes(bytes);
    record.insert(record.end(), bytes, bytes + 512);
    vReply(119, record);
    vecTakeQueued(d());

    const CRZ7ProcObjSet cSource = d().m_acPresetProcObjs[4];
    for (int32_t lBlock = 0; lBlock < RZ7_NUM_BLOCKS; ++lBlock)
    {
        EXPECT_EQ(cPanel.m_nPresetBoxRefills, 0) << "before block " << lBlock;
        const uint32_t ulSize = CRZ7SettingsBlocks::ulGetBlockSize(lBlock);
        Bytes section;
        vI32(section, 4);
        vI32(section, lBlock);
        vU32(section, ulSize);
        section.resize(12 + ulSize);
        ASSERT_EQ(CRZ7SettingsBlocks::ulPack(cSource, lBlock, section.data() + 12, ulSize), ulSize);
        vReply(120, section);
    }
    EXPECT_EQ(d().m_ulLoadReceived, 7u);
    EXPECT_FALSE(d().m_bBulkLoad);
    EXPECT_EQ(cPanel.m_nPresetBoxRefills, 1);
}

TEST_F(RZ7Replies, PresetChainRefusesWhatTheUnitCannotHold)
{
    // An acknowledgement in place of the used flags names none; a count above 100 is held to the
    // hundred slots and the bytes that came.
    vReply(118, vecAck());
    for (uint8_t b : d().m_abPresetUsed)
        EXPECT_EQ(b, 0);
    EXPECT_FALSE(d().m_bBulkLoad);
    Bytes used;
    vI32(used, 2222);
    used.resize(4 + 100, 0);
    used[4 + 5] = 1;
    vReply(118, used);
    for (uint32_t p = 0; p < 100; ++p)
        EXPECT_EQ(d().m_abPresetUsed[p], p == 5 ? 1 : 0) << p;
    EXPECT_EQ(d().m_ulLoadExpected, 7u);
    vecTakeQueued(d());
    // A record for preset 101, a record cut short.
    Bytes record;
    vI32(record, 101);
    vI32(record, 512);
    record.resize(8 + 512, 'r');
    vReply(119, record);
    vPutAt(record, 0, 5);
    vReply(119, Bytes(record.begin(), record.end() - 1));
    EXPECT_EQ(d().m_acPresetMemInfo[4].strGetName().sGetString(), "Preset 5");
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(RZ7Replies, SendProgressCountsEveryBlockAcknowledgedOrAnswered)
{
    d().cGetSync().cSettingsSync().vBeginSend(2);
    Bytes block;
    vI32(block, 0);
    vI32(block, 5);
    vReply(126, vecAck());
    EXPECT_EQ(d().m_ulNetSectionsReceived, 1u);
    vReply(126, block);
    EXPECT_EQ(d().m_ulNetSectionsReceived, 2u);
}

// The current settings' last block tells the peer copies of the program to read the unit again, but
// not while the device's transfer sheet is open, not for a preset's blocks, and not for blocks
// beyond a send's total or outside a counted send (a paste's sections).
TEST_F(RZ7Replies, TheLastCurrentBlockAsksPeersToReadAgainUnlessTheSheetIsOpen)
{
    CScriptedDeviceUIServices cUI{DEVICE_FAMILY_RZ7};
    d().m_ucMAC[5] = 7;
    d().m_bConnected = true;
    auto* pPeer = new command_fakes::CPeerDevice(90);
    pPeer->m_bConnected = true;
    m_pcCore->m_vecDevices.push_back(pPeer);
    m_pcCore->m_vecPeers.push_back(pPeer);
    const struct
    {
        bool bSheetOpen;
        int32_t lPreset;
        uint32_t ulTotal;
        size_t nResyncs;
    } cases[] = {{false, 0, 2, 1}, {true, 0, 2, 0}, {false, 3, 2, 0}, {false, 0, 0, 0}, {false, 0, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "sheet " << c.bSheetOpen << " preset " << c.lPreset << " total " << c.ulTotal);
        cUI.m_bSheetOpen = c.bSheetOpen;
        pPeer->m_vecBuilt.clear();
        d().cGetSync().cSettingsSync().vBeginSend(c.ulTotal);
        Bytes block;
        vI32(block, c.lPreset);
        vI32(block, 0);
        for (int n = 0; n < 3; ++n) // one more than a total of 2
            vReply(126, block);
        size_t nResyncs = 0;
        for (const CParamValue& v : pPeer->m_vecBuilt)
            nResyncs += v.m_cParamRef.ulMthd == 1009 ? 1 : 0;
        EXPECT_EQ(nResyncs, c.nResyncs);
    }
}
