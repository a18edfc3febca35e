// Device-level replies and reports of a K37 device, each with good and bad payloads: wrong sizes,
// acknowledgements where data is expected, indexes and counts beyond the records, other devices'
// reports. A refused reply must change nothing.

#include "K37TestSupport.h"

#include "foundation/PlatformServices.h"
#include "support/MatchedRequestProbe.h"

#include <climits>
#include <fstream>

using namespace k37test;

namespace
{

const uint8_t MAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x21};
const uint8_t OTHER_MAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x22};

void vMAC(Bytes& v, const uint8_t* mac)
{
    v.insert(v.end(), mac, mac + 6);
}

// A device-information reply: return code, a word, then the 84-byte record.
Bytes vecDeviceInfo(const std::string& strName, uint32_t ulFirmware, uint32_t ulRate, uint32_t ulMute = 0,
                    uint8_t ucPresetFlags = 0, const uint8_t* pucMAC = MAC)
{
    Bytes v;
    vI32(v, 201); // the model type code of the device under test
    vI32(v, 84);
    vText(v, strName, 50);
    vZeros(v, 2);
    vMAC(v, pucMAC);
    vZeros(v, 2);
    vLE32(v, ulFirmware);
    vLE32(v, ulRate);
    vLE32(v, ulMute);
    vLE32(v, 0);
    vLE32(v, 0);
    vU8(v, 0);
    vU8(v, 0);
    vU8(v, 64);
    vU8(v, ucPresetFlags);
    return v;
}

// A memory-record reply for settings index n.
Bytes vecMemoryReply(int32_t n, const K37DeviceMemoryInfo& s)
{
    Bytes v;
    vI32(v, n);
    vI32(v, 256);
    uint8_t b[256];
    s.vToBytes(b);
    v.insert(v.end(), b, b + 256);
    return v;
}

class K37MessagesTest : public K37CoreFixture
{
protected:
    void SetUp() override
    {
        K37CoreFixture::SetUp();
        m_pDevice = pcAddDevice(201, MAC);
        m_pPanel = static_cast<CFakeK37Panel*>(m_pDevice->pcGetPanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pDevice->vClearQueue();
        m_cPlatform.vClearMessages();
    }

    void vHandle(int32_t lMethod, const Bytes& payload)
    {
        m_pDevice->vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }
    std::string strHandleAndCapture(int32_t lMethod, const Bytes& payload)
    {
        testing::internal::CaptureStdout();
        vHandle(lMethod, payload);
        return testing::internal::GetCapturedStdout();
    }

    CRecordingK37Device* m_pDevice = nullptr;
    CFakeK37Panel* m_pPanel = nullptr;
};

} // namespace

// ---- Acknowledgements ------------------------------------------------------------------------------------

TEST_F(K37MessagesTest, AcknowledgementsArePrintedAndNeverReadAsData)
{
    for (int32_t lMethod :
         {112, 113, 114, 115, 116, 117, 121, 122, 123, 124, 125, 127, 130, 131, 133, 134, 148})
    {
        const std::string out = strHandleAndCapture(lMethod, vecAck());
        EXPECT_NE(out.find("K37 Message " + std::to_string(lMethod) + " ACKed\n"), std::string::npos)
            << lMethod;
    }
    // 130 and 131 acknowledged: the AES byte and lock code stay as they were.
    EXPECT_EQ(m_pDevice->m_sDeviceInfo.m_ucAESSetup, 0);
    EXPECT_EQ(m_pDevice->m_sDeviceInfo.m_ulLockCode, 0u);

    // Acknowledgements of requests that expect data: nothing read, nothing queued.
    const std::string strName = m_pDevice->m_strName.sGetString();
    for (int32_t lMethod : {104, 111, 118, 119, 128, 135, 136, 139})
        vHandle(lMethod, vecAck());
    EXPECT_EQ(m_pDevice->m_strName.sGetString(), strName);
    EXPECT_EQ(m_pDevice->m_sDeviceInfo.m_ulFirmwareVersion, 0u);
    EXPECT_TRUE(vecQueued(*m_pDevice).empty());
    EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());
    EXPECT_EQ(m_pDevice->m_sCalibrationInfo.ulSerialNumber, 0u);
}

TEST_F(K37MessagesTest, UnknownMethodsAreIgnored)
{
    for (int32_t lMethod : {105, 110, 137, 140, 147, 149, 500, -7})
        EXPECT_EQ(strHandleAndCapture(lMethod, vecAck()), "") << lMethod;
    EXPECT_TRUE(vecQueued(*m_pDevice).empty());
}

// ---- Device information -----------------------------------------------------------------------------

TEST_F(K37MessagesTest, DeviceInformationIsStoredAndAnnounced)
{
    m_pcCore->m_bGlobalMute = true;
    const std::string out = strHandleAndCapture(104, vecDeviceInfo("Delay Tower", 600372, 48000, 0, 3));
    EXPECT_NE(out.find("Got RZ5 device info, firmware version 0.6.0.372\n"), std::string::npos);
    EXPECT_EQ(m_pDevice->m_strName.sGetString(), "Delay Tower");
    EXPECT_EQ(m_pDevice->ulGetFirmwareVersion(), 600372u);
    EXPECT_EQ(m_pDevice->nGetActivePreset(), 2);
    // 96 kHz to 48 kHz: the panel hears of the new rate.
    EXPECT_EQ(m_pPanel->m_vecRates.back(), 48000u);
    // The device's global mute differs from the program's: the program's is sent.
    const auto q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 123);
    EXPECT_EQ(q[0].payload, vecWord(1));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 1u);
}

TEST_F(K37MessagesTest, AnotherUnitsInformationIsNeverTakenOnAnyDeviceChannel)
{
    // A unit's device frames come on channel -1 or -5; the record of another unit (another MAC) is
    // this device's on neither: its name, its MAC and the record a saved system keeps stay its own.
    std::memcpy(m_pDevice->m_sDeviceInfo.m_ucDeviceMAC, MAC, 6);
    for (const int32_t lChannel : {-1, -5})
    {
        SCOPED_TRACE(lChannel);
        Bytes datagram;
        const Bytes info = vecDeviceInfo("Other unit", 600372, 48000, 0, 0, OTHER_MAC);
        vI32(datagram, lChannel);
        vI32(datagram, 0);
        vI32(datagram, 104);
        vI32(datagram, static_cast<int32_t>(info.size()));
        datagram.insert(datagram.end(), info.begin(), info.end());
        testing::internal::CaptureStdout();
        m_pDevice->vHandleReceivedDatagram(datagram.data(), datagram.size(), "0.0.0.0", 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(m_pDevice->m_strName.sGetString(), "K37 under test");
        EXPECT_EQ(Bytes(m_pDevice->m_ucMAC, m_pDevice->m_ucMAC + 6), Bytes(MAC, MAC + 6));
        EXPECT_EQ(Bytes(m_pDevice->m_sDeviceInfo.m_ucDeviceMAC, m_pDevice->m_sDeviceInfo.m_ucDeviceMAC + 6),
                  Bytes(MAC, MAC + 6));
    }
}

TEST_F(K37MessagesTest, DeviceInformationNameWithoutTerminatorIsCut)
{
    Bytes reply = vecDeviceInfo("", 1000, 96000);
    std::memset(reply.data() + 8, 'W', 50);
    vHandle(104, reply);
    EXPECT_EQ(m_pDevice->m_strName.sGetString(), std::string(49, 'W'));
}

TEST_F(K37MessagesTest, BadDeviceInformationKeepsTheLastGoodRecord)
{
    vHandle(104, vecDeviceInfo("Good", 600400, 96000));
    m_cPlatform.vClearMessages();

    Bytes shortReply = vecDeviceInfo("Short", 600500, 96000);
    shortReply.resize(91);
    const Bytes badRate = vecDeviceInfo("Rate", 600600, 44100);
    for (const Bytes& reply : {shortReply, badRate, Bytes{}})
    {
        const std::string out = strHandleAndCapture(104, reply);
        EXPECT_NE(out.find("refused"), std::string::npos);
        EXPECT_EQ(m_pDevice->m_strName.sGetString(), "Good");
        EXPECT_EQ(m_pDevice->ulGetFirmwareVersion(), 600400u);
    }
    // An active-preset number beyond the presets is not kept.
    vHandle(104, vecDeviceInfo("Good", 600400, 96000, 0, 0x80 | 77));
    EXPECT_EQ(m_pDevice->nGetActivePreset(), -1);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
}

TEST_F(K37MessagesTest, InformationOfAnotherModelIsNotTakenAndClosesTheLink)
{
    vHandle(104, vecDeviceInfo("Good", 600400, 96000));
    m_cPlatform.vClearMessages();
    // The unit at the device's address reports the low-headroom model 216 (other threshold ceilings):
    // it is not this device, and settings made for a 201 must not reach it.
    Bytes other = vecDeviceInfo("Spare", 600500, 48000);
    other[0] = 216;
    const std::string out = strHandleAndCapture(104, other);
    EXPECT_NE(out.find("Reached Mismatch K37 Device"), std::string::npos) << out;
    EXPECT_EQ(m_pDevice->m_strName.sGetString(), "Good");
    EXPECT_EQ(m_pDevice->ulGetFirmwareVersion(), 600400u);
    EXPECT_EQ(m_pDevice->m_sDeviceInfo.m_ulSampleRate, 96000u);
    EXPECT_FALSE(m_pDevice->m_bConnected);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 0u);
}

// ---- Status and meters ----------------------------------------------------------------------------------

namespace
{

Bytes vecStatus(size_t nBytes)
{
    Bytes v(nBytes, 0);
    return v;
}

const CParamValue* pcFindMeter(const std::vector<CParamValue*>& v, int32_t lChannel, int32_t lObject,
                               int32_t lBand = 0)
{
    for (const CParamValue* p : v)
        if (p->m_cParamRef.ulChIdx == lChannel && p->m_cParamRef.ulObj == lObject &&
            p->m_cParamRef.ulExData1 == lBand)
            return p;
    return nullptr;
}

} // namespace

TEST_F(K37MessagesTest, MeterWordsBecomeHundredthsOfDecibels)
{
    m_pPanel->m_bShown = true;
    m_pPanel->m_nView = 0;
    Bytes s = vecStatus(224);
    vPutAt(s, 0, 0x00800000);      // input A at full scale
    vPutAt(s, 4 * 4, 0xC0800000);  // input B: the top two bits do not count
    vPutAt(s, 8 * 4, 0xFFFFFFFF);  // input C: no signal
    vPutAt(s, 1 * 4, 0x00400000);  // compressor of input A: half of full scale
    vPutAt(s, 24 * 4, 0x01000000); // limiter of output 1 at full scale (2^24)
    vPutAt(s, 32 * 4, 0x00800000); // output 1 level
    vPutAt(s, 33 * 4, 0);          // output 2: silence
    vHandle(111, s);

    const auto posted = m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER);
    ASSERT_EQ(posted.size(), 1u);
    const std::vector<CParamValue*>& meters = *posted[0].pcParamList();
    struct Row
    {
        int32_t lChannel, lObject, lBand, lLevel;
    };
    const Row rows[] = {
        {0, 7, 0, 76},             // 0 dB + 76
        {1, 7, 0, 76},             // masked to full scale
        {2, 7, 0, INT32_MIN + 76}, // silence still gets the input offset
        {3, 7, 0, INT32_MIN + 76}, // a zero word
        {0, 10, 0, -602},          // trunc(2000 * log10(0.5))
        {4, 8, 0, 0},              // limiter gain reduction, 2^24 full scale
        {4, 7, 0, -76},            // output levels lose 76
        {5, 7, 0, INT32_MIN},      // silence on an output adds nothing
    };
    for (const Row& r : rows)
    {
        const CParamValue* p = pcFindMeter(meters, r.lChannel, r.lObject, r.lBand);
        ASSERT_NE(p, nullptr) << r.lChannel << "/" << r.lObject;
        EXPECT_EQ(p->ulValueType, PVT_LEVEL);
        EXPECT_EQ(p->lValue, r.lLevel) << r.lChannel << "/" << r.lObject;
        EXPECT_EQ(p->m_cParamRef.ulDeviceId, m_pDevice->m_ulDeviceId);
        EXPECT_EQ(p->m_cParamRef.ulMthd, 0);
    }
    // View 0 shows no dynamic-EQ meters.
    EXPECT_EQ(pcFindMeter(meters, 0, 9, 0), nullptr);
    // 224 bytes: no status word.
    EXPECT_EQ(m_pDevice->m_ulStatusWord, 0u);
}

TEST_F(K37MessagesTest, MetersFollowWhatIsShown)
{
    // Channel view of output 3: only that channel's dynamic-EQ meters.
    m_pPanel->m_bShown = true;
    m_pPanel->m_nView = 2;
    m_pPanel->m_ulSelected = 6;
    Bytes s = vecStatus(228);
    vPutAt(s, (40 + 2 * 2) * 4, 0x01000000);
    vPutAt(s, 56 * 4, 0x55);
    vHandle(111, s);
    const auto posted = m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER);
    ASSERT_EQ(posted.size(), 1u);
    const auto& meters = *posted[0].pcParamList();
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_NE(pcFindMeter(meters, 6, 9, 0), nullptr);
    EXPECT_EQ(pcFindMeter(meters, 6, 9, 0)->lValue, 0);
    EXPECT_NE(pcFindMeter(meters, 6, 9, 1), nullptr);
    EXPECT_EQ(m_pDevice->m_ulStatusWord, 0x55u);

    // Nothing shown: nothing posted; a short report is refused.
    m_cPlatform.vClearMessages();
    m_pPanel->m_bShown = false;
    vHandle(111, vecStatus(228));
    vHandle(111, vecStatus(223));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_METER_UPDATE_PARAMETER), 0u);
}

// ---- Presets: used flags, records, sections -----------------------------------------------------------

TEST_F(K37MessagesTest, UsedFlagsQueueRecordRequestsAndStartABulkLoad)
{
    Bytes reply;
    vI32(reply, 30);
    Bytes flags(30, 0);
    flags[0] = 1;
    flags[4] = 1;
    reply.insert(reply.end(), flags.begin(), flags.end());
    vHandle(118, reply);

    const auto q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 119);
    EXPECT_EQ(q[0].payload, vecWord(1));
    EXPECT_EQ(q[1].payload, vecWord(5));
    EXPECT_TRUE(q[0].bNoRepeatCheck);
    EXPECT_TRUE(m_pDevice->m_bBulkLoad);
    EXPECT_EQ(m_pDevice->m_ulLoadExpected, 8u);
    EXPECT_EQ(m_pDevice->m_ulLoadReceived, 0u);
}

// A request for the current settings' record still queued (the unit changed its crossovers, or a
// peer asked for a re-read) is not replaced by the preset records' requests that a used-flags reply
// queues: each names another record, and the current one would never be read again.
TEST_F(K37MessagesTest, RecordRequestsOfOtherRecordsDoNotReplaceEachOther)
{
    vHandle(132, vecWord(0)); // the current record and every channel queued
    Bytes reply;
    vI32(reply, 30);
    Bytes flags(30, 0);
    flags[2] = 1;
    reply.insert(reply.end(), flags.begin(), flags.end());
    vHandle(118, reply);

    std::vector<Bytes> vecRecords;
    for (const CQueued& q : vecQueued(*m_pDevice))
        if (q.lMethod == 119)
            vecRecords.push_back(q.payload);
    EXPECT_EQ(vecRecords, (std::vector<Bytes>{vecWord(0), vecWord(3)}));
}

TEST_F(K37MessagesTest, UsedFlagCountIsBoundedAndOnlyPresetsCount)
{
    // A count of 2222 with 40 bytes present; slots 30 and above do not exist; any non-zero byte is used.
    Bytes reply;
    vI32(reply, 2222);
    Bytes flags(40, 0);
    flags[29] = 7;
    flags[35] = 1;
    reply.insert(reply.end(), flags.begin(), flags.end());
    vHandle(118, reply);
    EXPECT_EQ(m_pDevice->m_ucPresetUsed[29], 1);
    for (uint32_t k = 30; k < 100; ++k)
        EXPECT_EQ(m_pDevice->m_ucPresetUsed[k], 0) << k;
    const auto q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, vecWord(30));

    m_pDevice->vClearQueue();
    Bytes negative;
    vI32(negative, -5);
    vZeros(negative, 8);
    vHandle(118, negative);
    EXPECT_TRUE(vecQueued(*m_pDevice).empty());
}

TEST_F(K37MessagesTest, OldFirmwareLosesTheCurrentSettingsLocks)
{
    m_pDevice->m_sDeviceInfo.m_ulFirmwareVersion = 600000;
    m_pDevice->m_cCurrentSettings.m_cChannelGain[4].m_ucLockByte = 1;
    Bytes reply;
    vI32(reply, 0);
    vHandle(118, reply);
    EXPECT_EQ(m_pDevice->m_cCurrentSettings.m_cChannelGain[4].m_ucLockByte, 0);
    EXPECT_FALSE(m_pDevice->m_bBulkLoad);
}

TEST_F(K37MessagesTest, PresetRecordQueuesItsFourSections)
{
    K37DeviceMemoryInfo s;
    s.vSetName(CXPString("Dinner"));
    s.ulRecallFlags = 0x0F;
    m_pPanel->m_nView = 3;
    const std::string out = strHandleAndCapture(119, vecMemoryReply(5, s));
    EXPECT_NE(out.find("Preset 5, recall flags = f, MemVersion=0\n"), std::string::npos);
    EXPECT_EQ(m_pDevice->m_sPresetMemoryInfo[4].strGetName().sGetString(), "Dinner");
    const auto q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 4u);
    for (int32_t lSection = 0; lSection < 4; ++lSection)
    {
        EXPECT_EQ(q[lSection].lMethod, 120);
        Bytes expected;
        vI32(expected, 4);
        vI32(expected, lSection);
        EXPECT_EQ(q[lSection].payload, expected);
        EXPECT_TRUE(q[lSection].bNoRepeatCheck);
    }
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 1u);
}

TEST_F(K37MessagesTest, CurrentRecordAndRecordsBeyondThePresets)
{
    K37DeviceMemoryInfo s = m_pDevice->m_sCurrentMemoryInfo;
    s.ucRoutingMode = 4;
    vHandle(119, vecMemoryReply(0, s));
    EXPECT_EQ(m_pDevice->m_sCurrentMemoryInfo.ucRoutingMode, 4);
    EXPECT_TRUE(vecQueued(*m_pDevice).empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 1u); // the routing mode changed

    const K37DeviceMemoryInfo before = m_pDevice->m_sPresetMemoryInfo[29];
    K37DeviceMemoryInfo other;
    other.vSetName(CXPString("Intruder"));
    Bytes shortReply = vecMemoryReply(3, other);
    shortReply.resize(200);
    for (const Bytes& reply :
         {vecMemoryReply(31, other), vecMemoryReply(2222, other), vecMemoryReply(-1, other), shortReply})
        vHandle(119, reply);
    EXPECT_TRUE(m_pDevice->m_sPresetMemoryInfo[29] == before);
    EXPECT_NE(m_pDevice->m_sPresetMemoryInfo[2].strGetName().sGetString(), "Intruder");
    EXPECT_TRUE(vecQueued(*m_pDevice).empty());
}

namespace
{

Bytes vecSectionReply(const CK37ProcObjSet& s, int32_t lPreset, int32_t lSection)
{
    Bytes data(1500, 0);
    const uint32_t n = s.ulPackSection(lSection, data.data(), data.size());
    data.resize(n);
    Bytes v;
    vI32(v, lPreset);
    vI32(v, lSection);
    vI32(v, int32_t(n));
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

} // namespace

TEST_F(K37MessagesTest, SectionRepliesFillThePresetAndCountTowardsTheLoad)
{
    auto source = std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("src"));
    source->m_cCurrentSettings.m_cChannelGain[1].m_lGain = -321;
    source->m_cCurrentSettings.m_cLimiter[6].m_ulAttack = 2000;
    source->m_cCurrentSettings.m_cMatrixGain[13].m_lGain = -450;

    m_pDevice->m_bBulkLoad = true;
    m_pDevice->m_ulLoadExpected = 4;
    m_pDevice->m_ulLoadReceived = 0;
    for (int32_t lSection = 0; lSection < 4; ++lSection)
        vHandle(120, vecSectionReply(source->m_cCurrentSettings, 2, lSection));
    const CK37ProcObjSet& p3 = m_pDevice->m_cPresetSettings[2];
    EXPECT_EQ(p3.m_cChannelGain[1].m_lGain, -321);
    EXPECT_EQ(p3.m_cLimiter[6].m_ulAttack, 2000u);
    EXPECT_EQ(p3.m_cMatrixGain[13].m_lGain, -450);
    EXPECT_FALSE(m_pDevice->m_bBulkLoad);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);
}

TEST_F(K37MessagesTest, BadSectionRepliesAreRefusedButStillEndTheLoad)
{
    auto source = std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("src"));
    source->m_cCurrentSettings.m_cChannelGain[1].m_lGain = -321;
    const CK37ProcObjSet before = m_pDevice->m_cPresetSettings[0];

    Bytes cut = vecSectionReply(source->m_cCurrentSettings, 0, 0);
    cut.resize(cut.size() - 10);
    Bytes lyingLength = vecSectionReply(source->m_cCurrentSettings, 0, 0);
    vPutAt(lyingLength, 8, 100);
    Bytes outOfRange = vecSectionReply(source->m_cCurrentSettings, 0, 0);
    vPutAt(outOfRange, 12 + 16 + 4, uint32_t(-99999)); // gain of input A, band 1

    m_pDevice->m_bBulkLoad = true;
    m_pDevice->m_ulLoadExpected = 6;
    m_pDevice->m_ulLoadReceived = 0;
    for (const Bytes& reply :
         {cut, lyingLength, outOfRange, vecSectionReply(source->m_cCurrentSettings, 30, 0),
          vecSectionReply(source->m_cCurrentSettings, 2222, 1), vecAck()})
    {
        const std::string out = strHandleAndCapture(120, reply);
        if (reply.size() > 4)
        {
            EXPECT_NE(out.find("refused"), std::string::npos);
        }
    }
    EXPECT_EQ(m_pDevice->m_cPresetSettings[0].m_cChannelGain[1].m_lGain, before.m_cChannelGain[1].m_lGain);
    EXPECT_EQ(m_pDevice->m_ulLoadReceived, 6u);
    EXPECT_FALSE(m_pDevice->m_bBulkLoad);
}

// A reply the link matched to the request in flight by its header. A preset record or section of
// another preset or section than the one asked for (a late second answer to an earlier request sent
// again), or one cut short, leaves the request in flight and counts nothing for the load; the unit's
// return code and the whole answer end it.
TEST_F(K37MessagesTest, RecordsAndSectionsThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    auto source = std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("src"));
    const CK37ProcObjSet& s = source->m_cCurrentSettings;
    const K37DeviceMemoryInfo info{};
    const auto words = [](std::initializer_list<int32_t> l)
    {
        Bytes v;
        for (int32_t w : l)
            vI32(v, w);
        return v;
    };
    const auto cut = [](Bytes v, size_t n)
    {
        v.resize(v.size() - n);
        return v;
    };
    matchedprobe::vExpectKeeps(
        *m_pDevice,
        {
            {"record of preset 2 while 3 is asked for", 119, words({3}), vecMemoryReply(2, info), true},
            {"record of preset 3 cut short", 119, words({3}), cut(vecMemoryReply(3, info), 1), true},
            {"record of preset 3", 119, words({3}), vecMemoryReply(3, info), false},
            {"the return code to a record", 119, words({3}), words({-1}), false},
            {"section 1 while section 2 is asked for", 120, words({4, 2}), vecSectionReply(s, 4, 1), true},
            {"preset 3 while preset 4 is asked for", 120, words({4, 1}), vecSectionReply(s, 3, 1), true},
            {"section cut short", 120, words({4, 1}), cut(vecSectionReply(s, 4, 1), 1), true},
            {"section head cut short", 120, words({4, 1}), words({4, 1}), true},
            {"section whole", 120, words({4, 1}), vecSectionReply(s, 4, 1), false},
            {"the return code to a section", 120, words({4, 1}), words({-1}), false},
        });
}

// The unit answers our recall with an acknowledgement alone; a preset recalled on its side is reported
// with the recall's method (its index, 0-based) and leaves our recall in flight.
TEST_F(K37MessagesTest, ARecallOnTheUnitLeavesOurRecallInFlight)
{
    matchedprobe::vExpectKeeps(
        *m_pDevice, {
                        {"a recall on the unit", 115, {5, 0, 0, 0}, {2, 0, 0, 0}, true},
                        {"our recall's acknowledgement", 115, {5, 0, 0, 0}, {0xAE, 0x08, 0x00, 0x00}, false},
                    });
}

TEST_F(K37MessagesTest, OldFirmwarePresetsLoseTheirLocksAfterTheLastSection)
{
    auto source = std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("src"));
    source->m_cCurrentSettings.m_cLimiter[0].m_ucLockByte = 0x81;
    m_pDevice->m_sDeviceInfo.m_ulFirmwareVersion = 500000;
    vHandle(120, vecSectionReply(source->m_cCurrentSettings, 9, 3));
    EXPECT_EQ(m_pDevice->m_cPresetSettings[9].m_cLimiter[0].m_ucLockByte, 0);

    m_pDevice->m_sDeviceInfo.m_ulFirmwareVersion = 600372;
    vHandle(120, vecSectionReply(source->m_cCurrentSettings, 9, 3));
    EXPECT_EQ(m_pDevice->m_cPresetSettings[9].m_cLimiter[0].m_ucLockByte, 0x81);
}

TEST_F(K37MessagesTest, SectionAcknowledgementsDriveTheTransferProgress)
{
    m_pDevice->m_ulNetSectionsExpected = 4;
    m_pDevice->m_ulNetSectionsReceived = 0;
    m_cUI.m_bTransferDialogOpen = true;
    for (int i = 0; i < 4; ++i)
        vHandle(126, vecAck());
    EXPECT_EQ(m_pDevice->m_ulNetSectionsReceived, 4u);
    EXPECT_EQ(m_cUI.m_vecTransferPercents, (std::vector<int32_t>{25, 50, 75, 100}));
}

// An acknowledgement the link matched to no section (a late second answer to a section it sent
// twice) is no step of the send: counted, the send would reach its total, and its sheet 100 %, one
// answer early, before the last section was answered.
TEST_F(K37MessagesTest, AnAcknowledgementTheLinkMatchedToNoSectionMovesNoSend)
{
    m_pDevice->m_ulNetSectionsExpected = 2;
    m_pDevice->m_ulNetSectionsReceived = 0;
    m_cUI.m_bTransferDialogOpen = true;
    for (const int32_t lBlock : {1, 2})
    {
        Bytes section;
        matchedprobe::vPutWord(section, 0);
        matchedprobe::vPutWord(section, lBlock);
        matchedprobe::pcPutInFlight(*m_pDevice, -1, 0, 126, section);
        matchedprobe::vHandFrame(*m_pDevice, -1, 0, 126, vecAck());
        matchedprobe::vHandFrame(*m_pDevice, -1, 0, 126, vecAck()); // the late second answer
        EXPECT_EQ(m_pDevice->m_ulNetSectionsReceived, static_cast<uint32_t>(lBlock));
    }
    EXPECT_EQ(m_cUI.m_vecTransferPercents, (std::vector<int32_t>{50, 100}));
}

// ---- Calibration, AES, lock code, new crossover ---------------------------------------------------------

TEST_F(K37MessagesTest, CalibrationAesAndLockCode)
{
    Bytes cal(60, 0xAB);
    vPutAt(cal, 56, 123456);
    vHandle(128, cal);
    EXPECT_EQ(m_pDevice->m_sCalibrationInfo.ulSerialNumber, 123456u);
    EXPECT_EQ(m_pDevice->m_sCalibrationInfo.ucData[0], 0xAB);
    Bytes shortCal(59, 0);
    vHandle(128, shortCal);
    EXPECT_EQ(m_pDevice->m_sCalibrationInfo.ulSerialNumber, 123456u);

    m_pPanel->m_nView = 4;
    EXPECT_NE(strHandleAndCapture(130, vecWord(0x1F3)).find("New AES setup = F3\n"), std::string::npos);
    EXPECT_EQ(m_pDevice->m_sDeviceInfo.m_ucAESSetup, 0xF3);
    EXPECT_NE(strHandleAndCapture(131, vecWord(0x00021234)).find("New lock code = 4660, mode = 2\n"),
              std::string::npos);
    EXPECT_EQ(m_pDevice->m_sDeviceInfo.m_ulLockCode, 0x00021234u);
    EXPECT_TRUE(m_pDevice->bIsLocked());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 2u);
    EXPECT_NE(strHandleAndCapture(129, vecWord(-3)).find("SET_CAL_INFO retval = -3"), std::string::npos);
}

TEST_F(K37MessagesTest, NewCrossoverReadsTheChannelsBack)
{
    vHandle(132, vecWord(0));
    const auto q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 13u);
    EXPECT_EQ(q[0].lMethod, 119);
    EXPECT_EQ(q[0].payload, vecWord(0));
    for (int32_t c = 0; c < 12; ++c)
    {
        EXPECT_EQ(q[1 + c].lChannel, c);
        EXPECT_EQ(q[1 + c].lObject, -1);
        EXPECT_EQ(q[1 + c].lMethod, 104);
    }
}

// ---- Preset recall reported by the device ----------------------------------------------------------------

TEST_F(K37MessagesTest, RecallReportMirrorsThePresetByItsOptions)
{
    m_pDevice->m_ucPresetUsed[6] = 1;
    CK37ProcObjSet& preset = m_pDevice->m_cPresetSettings[6];
    preset.m_cChannelGain[0].m_lGain = -111; // input A
    preset.m_cMatrixGain[9].m_lGain = -222;  // matrix
    preset.m_cChannelGain[5].m_lGain = -333; // output 2
    m_pDevice->m_sPresetMemoryInfo[6].vSetChannelName(0, CXPString("Piano"));
    m_pDevice->m_sPresetMemoryInfo[6].ulRecallFlags = 0x04; // skip the matrix, mute the outputs
    const int32_t lMatrixBefore = m_pDevice->m_cCurrentSettings.m_cMatrixGain[9].m_lGain;

    EXPECT_NE(strHandleAndCapture(115, vecWord(6)).find("RECALL_PRESET 7\n"), std::string::npos);
    const CK37ProcObjSet& cur = m_pDevice->m_cCurrentSettings;
    EXPECT_EQ(cur.m_cChannelGain[0].m_lGain, -111);
    EXPECT_EQ(cur.m_cChannelGain[5].m_lGain, -333);
    EXPECT_EQ(cur.m_cMatrixGain[9].m_lGain, lMatrixBefore);
    for (uint32_t o = 0; o < 8; ++o)
        EXPECT_EQ(cur.m_cChannelGain[4 + o].m_ucFlags & 1, 1) << o;
    EXPECT_EQ(m_pDevice->strGetChannelName(0).sGetString(), "Piano");
    EXPECT_EQ(m_pDevice->nGetActivePreset(), 6);
    EXPECT_EQ(m_pPanel->m_nCurveRebuilds, 1);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);

    // Unused or unknown slots: nothing.
    m_pDevice->m_sDeviceInfo.m_ucPresetFlags = 0;
    for (int32_t lSlot : {3, 30, 99, 2222, -1})
        vHandle(115, vecWord(lSlot));
    EXPECT_EQ(m_pDevice->nGetActivePreset(), -1);
}

// ---- Wall-remote reports
// -----------------------------------------------------------------------------------

namespace
{

Bytes vecPageHead(int32_t lType, size_t nCountAt)
{
    Bytes v;
    vI32(v, 0);
    vI32(v, lType);
    vText(v, "Page", nCountAt - 8);
    return v;
}

void vEntry26(Bytes& v, const uint8_t* mac, int32_t lKind, int32_t lChannel, int32_t lInput, int32_t lLast)
{
    vMAC(v, mac);
    vZeros(v, 4);
    vI32(v, lKind);
    vI32(v, lChannel);
    vI32(v, lInput);
    vI32(v, lLast);
}

void vEntry22(Bytes& v, const uint8_t* mac, int32_t lOutput, int32_t lInput)
{
    vMAC(v, mac);
    vI32(v, 0);
    vI32(v, 0);
    vI32(v, lOutput);
    vI32(v, lInput);
}

} // namespace

TEST_F(K37MessagesTest, GainPageAppliesEveryEntryOfThisDevice)
{
    Bytes page = vecPageHead(2, 80);
    vI32(page, 3);
    vEntry26(page, MAC, 0, 2, 0, 0);       // channel gain of input C
    vEntry26(page, OTHER_MAC, 0, 3, 0, 0); // another device
    vEntry26(page, MAC, 1, 7, 1, 0);       // cross-point B -> output 4
    vI32(page, -600);                      // the new gain, eight bytes before the end
    vI32(page, 0);
    vHandle(135, page);

    const auto& ex = m_pDevice->m_vecExecuted;
    ASSERT_EQ(ex.size(), 2u);
    const ParamRef& a = ex[0].cValue.m_cParamRef;
    EXPECT_EQ(a.ulChIdx, 2);
    EXPECT_EQ(a.ulObj, 0);
    EXPECT_EQ(a.ulMthd, 0);
    EXPECT_EQ(ex[0].cValue.ulValueType, PVT_LEVEL);
    EXPECT_EQ(ex[0].cValue.lValue, -600);
    EXPECT_FALSE(ex[0].bSend);
    const ParamRef& b = ex[1].cValue.m_cParamRef;
    EXPECT_EQ(b.ulChIdx, 7);
    EXPECT_EQ(b.ulObj, 1);
    EXPECT_EQ(b.ulExData1, m_pDevice->m_ulDeviceId);
    EXPECT_EQ(b.ulExData2, 1);
    EXPECT_EQ(ex[1].cValue.lValue, -600);
}

TEST_F(K37MessagesTest, PageCountsBeyondTheDatagramAndBadChannelsAreBounded)
{
    Bytes page = vecPageHead(3, 68);
    vI32(page, 100000);               // far more entries announced than sent
    vEntry26(page, MAC, 0, 4, 0, 1);  // mute output 1
    vEntry26(page, MAC, 1, 2, 0, 1);  // cross-point on an input: no such thing
    vEntry26(page, MAC, 0, 12, 0, 1); // channel 12 does not exist
    vEntry26(page, MAC, 1, 11, 9, 1); // input 9 does not exist
    vEntry26(page, MAC, 1, 11, 3, 0); // open D -> output 8
    vHandle(135, page);
    const auto& ex = m_pDevice->m_vecExecuted;
    ASSERT_EQ(ex.size(), 2u);
    EXPECT_EQ(ex[0].cValue.m_cParamRef.ulChIdx, 4);
    EXPECT_EQ(ex[0].cValue.m_cParamRef.ulMthd, 1);
    EXPECT_EQ(ex[0].cValue.ulValueType, PVT_ONOFF);
    EXPECT_EQ(ex[0].cValue.ulValue, 1u);
    EXPECT_EQ(ex[1].cValue.m_cParamRef.ulChIdx, 11);
    EXPECT_EQ(ex[1].cValue.m_cParamRef.ulExData2, 3);
    EXPECT_EQ(ex[1].cValue.ulValue, 0u);

    // Heads cut short: nothing at all.
    m_pDevice->m_vecExecuted.clear();
    for (size_t n : {size_t(6), size_t(40), size_t(70), size_t(83)})
    {
        Bytes cut = vecPageHead(2, 80);
        vI32(cut, 1);
        vEntry26(cut, MAC, 0, 1, 0, 0);
        cut.resize(n);
        vHandle(135, cut);
    }
    EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());
}

TEST_F(K37MessagesTest, PresetPageRecallsOnlyExistingPresetsOfThisDevice)
{
    m_pDevice->m_ucPresetUsed[1] = 1;
    Bytes page = vecPageHead(1, 68);
    vI32(page, 3);
    vMAC(page, OTHER_MAC);
    vI32(page, 1);
    vMAC(page, MAC);
    vI32(page, 5000); // beyond the slots
    vMAC(page, MAC);
    vI32(page, 1);
    vHandle(135, page);
    EXPECT_EQ(m_pDevice->nGetActivePreset(), 1);
}

TEST_F(K37MessagesTest, SourceSelectPageOpensTheOnStatesAndMutesTheRest)
{
    Bytes page = vecPageHead(4, 68);
    vI32(page, 1);
    vEntry22(page, MAC, 5, 0); // output 2
    vI32(page, 2);
    vEntry22(page, MAC, 5, 2);       // C -> output 2 on
    vEntry22(page, OTHER_MAC, 5, 1); // another device's state
    vHandle(135, page);
    const auto& ex = m_pDevice->m_vecExecuted;
    ASSERT_EQ(ex.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k)
    {
        const ParamRef& r = ex[k].cValue.m_cParamRef;
        EXPECT_EQ(r.ulChIdx, 5);
        EXPECT_EQ(r.ulObj, 1);
        EXPECT_EQ(r.ulMthd, 1);
        EXPECT_EQ(r.ulExData2, int32_t(k));
        EXPECT_EQ(ex[k].cValue.ulValue, k == 2 ? 0u : 1u);
    }

    // The on-state count lies beyond the datagram: nothing.
    m_pDevice->m_vecExecuted.clear();
    Bytes cut = vecPageHead(4, 68);
    vI32(cut, 2);
    vEntry22(cut, MAC, 5, 0);
    vHandle(135, cut);
    EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());
}

TEST_F(K37MessagesTest, RemoteGainAndMuteTablesOnlyForThisDevice)
{
    const auto vecTable = [](int32_t lModel, const uint8_t* mac, bool bMutes)
    {
        Bytes v;
        vI32(v, lModel);
        vMAC(v, mac);
        vZeros(v, 6);
        for (int32_t i = 0; i < 44; ++i)
        {
            if (bMutes)
                vU8(v, uint8_t(i % 2));
            else
                vI32(v, -10 * i);
        }
        return v;
    };
    vHandle(136, vecTable(201, OTHER_MAC, false));
    vHandle(136, vecTable(202, MAC, false));
    Bytes cut = vecTable(201, MAC, false);
    cut.pop_back();
    vHandle(136, cut);
    EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());

    vHandle(136, vecTable(201, MAC, false));
    const auto& ex = m_pDevice->m_vecExecuted;
    ASSERT_EQ(ex.size(), 44u);
    EXPECT_EQ(ex[3].cValue.m_cParamRef.ulChIdx, 3);
    EXPECT_EQ(ex[3].cValue.lValue, -30);
    // Matrix values are output-major: value 12 + 4 * o + i is input i into output o.
    const CExecuted& m = ex[12 + 4 * 2 + 1];
    EXPECT_EQ(m.cValue.m_cParamRef.ulChIdx, 4 + 2);
    EXPECT_EQ(m.cValue.m_cParamRef.ulObj, 1);
    EXPECT_EQ(m.cValue.m_cParamRef.ulExData2, 1);
    EXPECT_EQ(m.cValue.lValue, -10 * (12 + 4 * 2 + 1));

    m_pDevice->m_vecExecuted.clear();
    vHandle(139, vecTable(201, MAC, true));
    ASSERT_EQ(ex.size(), 44u);
    EXPECT_EQ(ex[1].cValue.ulValueType, PVT_ONOFF);
    EXPECT_EQ(ex[1].cValue.ulValue, 1u);
    EXPECT_EQ(ex[1].cValue.m_cParamRef.ulMthd, 1);
    EXPECT_EQ(ex[43].cValue.m_cParamRef.ulChIdx, 11);
    EXPECT_EQ(ex[43].cValue.m_cParamRef.ulExData2, 3);
}

// ---- Firmware transfer ----------------------------------------------------------------------------------

TEST_F(K37MessagesTest, FirmwareTransferSendsBlocksThenFinishesAndReboots)
{
    const std::filesystem::path image = m_cPlatform.cGetRoot() / "K37_fw.bin";
    {
        std::ofstream f(image, std::ios::binary);
        for (int i = 0; i < 1300; ++i)
            f.put(char(i & 0xFF));
    }
    ASSERT_TRUE(m_pDevice->m_cHostDataFile.bOpen(image.wstring(), 512));
    m_pDevice->m_bFirmwareLoading = true;

    vHandle(100, vecWord(0));
    vHandle(101, vecWord(0));
    vHandle(101, vecWord(0));
    vHandle(101, vecWord(0)); // the image is used up: finish
    auto q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 4u);
    for (int32_t b = 0; b < 3; ++b)
    {
        EXPECT_EQ(q[b].lMethod, 101);
        EXPECT_EQ(q[b].lObject, b);
        EXPECT_EQ(q[b].payload.size(), b < 2 ? 512u : 276u);
        EXPECT_EQ(q[b].payload[0], uint8_t((512 * b) & 0xFF));
    }
    EXPECT_EQ(q[3].lMethod, 102);
    EXPECT_EQ(q[3].payload, vecWord(0));
    // Hundredths of a percent after each block: the last one stops at 9999, the end's answer
    // brings the dialog its 10000.
    EXPECT_EQ(m_cUI.m_vecProgressValues, (std::vector<int32_t>{3938, 7876, 9999}));

    m_pDevice->vClearQueue();
    EXPECT_NE(strHandleAndCapture(102, vecAck()).find("Rebooting device..."), std::string::npos);
    q = vecQueued(*m_pDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 108);
    EXPECT_FALSE(q[0].bExpectingReply);
    EXPECT_EQ(m_cUI.m_vecProgressValues.back(), 10000);
    EXPECT_FALSE(m_pDevice->m_bFirmwareLoading);
}

TEST_F(K37MessagesTest, FirmwareErrorsStopAndStrayFramesRebootNothing)
{
    // Each refusal ends the transfer: nothing more is sent and the link watches the device again.
    const std::pair<std::pair<int32_t, Bytes>, const char*> errors[] = {
        {{100, vecWord(5)}, "Received START_FIRMWARE_LOAD error code 5\n"},
        {{100, vecAck()}, "Received START_FIRMWARE_LOAD error code 2222\n"},
        {{101, vecWord(9)}, "Received SEND_FIRMWARE_BLOCK error code 9\n"},
        {{103, vecWord(4)}, "Firmware load error code 4\n"},
    };
    for (const auto& e : errors)
    {
        m_pDevice->m_bFirmwareLoading = true;
        EXPECT_NE(strHandleAndCapture(e.first.first, e.first.second).find(e.second), std::string::npos);
        EXPECT_FALSE(m_pDevice->m_bFirmwareLoading) << e.second;
        EXPECT_TRUE(vecQueued(*m_pDevice).empty());
    }

    // No transfer running: a 102 from the network must not reboot the device.
    m_pDevice->m_bFirmwareLoading = false;
    vHandle(102, vecWord(0));
    vHandle(101, vecWord(0));
    EXPECT_TRUE(vecQueued(*m_pDevice).empty());
}

TEST_F(K37MessagesTest, ReportedGainsOutOfRangeNeverEnterTheModel)
{
    // Gain words as a forged or corrupt report carries them; the model holds -100.00 to +15.00 dB.
    const struct
    {
        int32_t lGain;
        bool bTaken;
    } cases[] = {{INT32_MAX, false}, {INT32_MIN, false}, {1501, false}, {-10001, false},
                 {1500, true},       {-10000, true},     {0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lGain);
        m_pDevice->m_vecExecuted.clear();
        // Wall-remote gain page: a channel gain and a cross-point of this device.
        Bytes page = vecPageHead(2, 80);
        vI32(page, 2);
        vEntry26(page, MAC, 0, 2, 0, 0);
        vEntry26(page, MAC, 1, 7, 1, 0);
        vI32(page, c.lGain);
        vI32(page, 0);
        const std::string out = strHandleAndCapture(135, page);
        EXPECT_EQ(m_pDevice->m_vecExecuted.size(), c.bTaken ? 2u : 0u);
        EXPECT_EQ(out.find("out of range") != std::string::npos, !c.bTaken);

        // The control-panel gain table: every channel and cross-point at that gain.
        m_pDevice->m_vecExecuted.clear();
        Bytes table;
        vI32(table, 201);
        vMAC(table, MAC);
        vZeros(table, 6);
        for (int i = 0; i < 44; ++i)
            vI32(table, c.lGain);
        vHandle(136, table);
        EXPECT_EQ(m_pDevice->m_vecExecuted.size(), c.bTaken ? 44u : 0u);
    }
}
