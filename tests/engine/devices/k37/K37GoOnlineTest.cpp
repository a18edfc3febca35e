// Going online against a scripted K37 on 127.0.0.1: the fetch walks device information, current
// record, every channel's read-back, the used presets, their records and sections, and ends with the
// bulk-load notice; the send walks name, current settings and used presets and counts the
// acknowledged sections. Only loopback is used; every wait has a deadline.

#include "K37TestSupport.h"

#include "engine/core/ScriptedUdpPeer.h"
#include "core/NetworkAdapters.h"

#include <atomic>

using namespace k37test;
using namespace std::chrono_literals;

namespace
{

Bytes vecFrameBytes(int32_t ch, int32_t ob, int32_t me, const Bytes& payload)
{
    Bytes v;
    vI32(v, ch);
    vI32(v, ob);
    vI32(v, me);
    vLE32(v, uint32_t(payload.size()));
    v.insert(v.end(), payload.begin(), payload.end());
    return v;
}

// A K37 as the tables describe it, built from a source device's settings: it answers the requests
// of a fetch and acknowledges everything else.
class CScriptedK37
{
public:
    CScriptedK37() : m_pcSource(std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("source")))
    {
        CK37Device& s = *m_pcSource;
        s.m_ucPresetUsed[2] = 1; // preset 3
        s.m_ucPresetUsed[5] = 1; // preset 6
        s.m_sPresetMemoryInfo[2].vSetName(CXPString("Matinee"));
        s.m_sPresetMemoryInfo[5].vSetName(CXPString("Evening"));
        s.m_cPresetSettings[2].m_cChannelGain[1].m_lGain = -250;
        s.m_cPresetSettings[5].m_cOutputPEQ[9].m_lGain = -450;  // output 2, band 1: section 1
        s.m_cPresetSettings[5].m_cLimiter[7].m_ulAttack = 3000; // section 3
        s.m_sCurrentMemoryInfo.vSetChannelName(0, CXPString("Kick"));
    }

    std::vector<Bytes> vecAnswer(const CPeerFrame& f)
    {
        const CK37Device& s = *m_pcSource;
        if (f.lMethod == KEEP_ALIVE_METHOD)
            return {vecFrameBytes(-1, 0, BARE_ACK_METHOD, {})};
        if (f.lChannel >= 0 && f.lObject == -1 && f.lMethod == 104)
            return {vecFrameBytes(f.lChannel, -1, 104, Bytes(f.lChannel < 4 ? 248 : 354, 0))};
        if (f.lChannel != -1)
            return {vecFrameBytes(f.lChannel, f.lObject, f.lMethod, vecAck())};
        switch (f.lMethod)
        {
        case 104:
        {
            Bytes v;
            vI32(v, 201); // the model type code
            vI32(v, 84);
            vText(v, "Scripted K37", 50);
            vZeros(v, 2);
            for (uint8_t b : {2, 0x56, 0x53, 0, 0, 0x31})
                vU8(v, b);
            vZeros(v, 2);
            vLE32(v, 600400);
            vLE32(v, 96000);
            vZeros(v, 16);
            return {vecFrameBytes(-1, 0, 104, v)};
        }
        case 118:
        {
            Bytes v;
            vI32(v, 30);
            v.insert(v.end(), s.m_ucPresetUsed, s.m_ucPresetUsed + 30);
            return {vecFrameBytes(-1, 0, 118, v)};
        }
        case 119:
        {
            const int32_t n = int32_t(ulAt(f.payload.data(), 0));
            const K37DeviceMemoryInfo& r = n == 0 ? s.m_sCurrentMemoryInfo : s.m_sPresetMemoryInfo[n - 1];
            Bytes v;
            vI32(v, n);
            vI32(v, 256);
            uint8_t b[256];
            r.vToBytes(b);
            v.insert(v.end(), b, b + 256);
            return {vecFrameBytes(-1, 0, 119, v)};
        }
        case 120:
        {
            const int32_t p = int32_t(ulAt(f.payload.data(), 0));
            const int32_t sec = int32_t(ulAt(f.payload.data(), 4));
            Bytes data(1500, 0);
            const uint32_t n = s.m_cPresetSettings[p].ulPackSection(sec, data.data(), data.size());
            data.resize(n);
            if (p == 5 && sec == 1 && m_bCutSection.exchange(false))
                data.resize(n / 2); // the first answer cut short on the way
            Bytes v;
            vI32(v, p);
            vI32(v, sec);
            vI32(v, int32_t(n));
            v.insert(v.end(), data.begin(), data.end());
            return {vecFrameBytes(-1, 0, 120, v)};
        }
        default:
            return {vecFrameBytes(-1, 0, f.lMethod, vecAck())};
        }
    }

    std::unique_ptr<CK37Device> m_pcSource;
    std::atomic<bool> m_bCutSection{false};
};

class K37GoOnlineTest : public K37CoreFixture
{
protected:
    void SetUp() override
    {
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
        K37CoreFixture::SetUp();
        m_pcPeer = std::make_unique<CScriptedUdpPeer>();
        m_pcPeer->vSetScript([this](const CPeerFrame& f) { return m_cScripted.vecAnswer(f); });
        m_pDevice = pcAddDevice(201);
        m_pDevice->vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
        m_pDevice->m_ulPort = m_pcPeer->usGetPort();
        m_pDevice->m_lLocalPort = 0;
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        m_pDevice->vGoOffline();
        m_pcPeer.reset();
        K37CoreFixture::TearDown();
        vSetLocalAddressLister(nullptr);
    }

    // (channel, method, first payload word or -1) of every frame the device sent, keep-alives aside.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> vecSent() const
    {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> v;
        for (const CPeerFrame& f : m_pcPeer->vecFrames())
        {
            if (f.lMethod == KEEP_ALIVE_METHOD)
                continue;
            const int32_t lWord = f.payload.size() >= 4 ? int32_t(ulAt(f.payload.data(), 0)) : -1;
            v.emplace_back(f.lChannel, f.lMethod, lWord);
        }
        return v;
    }

    CScriptedK37 m_cScripted;
    std::unique_ptr<CScriptedUdpPeer> m_pcPeer;
    CRecordingK37Device* m_pDevice = nullptr;
};

} // namespace

TEST_F(K37GoOnlineTest, FetchReadsEverythingAndEndsTheBulkLoad)
{
    m_pDevice->vGoOnline(m_pcCore->cGetIOContext(), 0);
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_UPDATE_REMOTE_PANELS, 10000ms))
        << "the load never completed";
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_CONNECTED), 1u);

    std::vector<std::tuple<int32_t, int32_t, int32_t>> expected = {{-1, 104, 0}, {-1, 119, 0}};
    for (int32_t c = 0; c < 12; ++c)
        expected.emplace_back(c, 104, 0);
    expected.insert(expected.end(), {{-1, 118, 0}, {-1, 119, 3}, {-1, 119, 6}});
    for (int32_t p : {2, 5})
        for (int32_t s = 0; s < 4; ++s)
            expected.emplace_back(-1, 120, p);
    EXPECT_EQ(vecSent(), expected);

    std::lock_guard<std::recursive_mutex> lock(m_pDevice->m_cCommsMutex);
    EXPECT_EQ(m_pDevice->m_strName.sGetString(), "Scripted K37");
    EXPECT_EQ(m_pDevice->ulGetFirmwareVersion(), 600400u);
    EXPECT_EQ(m_pDevice->strGetChannelName(0).sGetString(), "Kick");
    EXPECT_EQ(m_pDevice->m_ucPresetUsed[2], 1);
    EXPECT_EQ(m_pDevice->m_ucPresetUsed[5], 1);
    EXPECT_EQ(m_pDevice->m_sPresetMemoryInfo[5].strGetName().sGetString(), "Evening");
    EXPECT_EQ(m_pDevice->m_cPresetSettings[2].m_cChannelGain[1].m_lGain, -250);
    EXPECT_EQ(m_pDevice->m_cPresetSettings[5].m_cOutputPEQ[9].m_lGain, -450);
    EXPECT_EQ(m_pDevice->m_cPresetSettings[5].m_cLimiter[7].m_ulAttack, 3000u);
    EXPECT_FALSE(m_pDevice->m_bBulkLoad);
    // Every channel read-back reached the device through the core, as read-backs.
    ASSERT_FALSE(m_pDevice->m_vecExecuted.empty());
    for (const CExecuted& e : m_pDevice->m_vecExecuted)
    {
        EXPECT_TRUE(e.bApplyingReadBack);
        EXPECT_FALSE(e.bSend);
    }
}

// A section cut short on the way is refused and asked again: the load ends with it whole.
TEST_F(K37GoOnlineTest, ASectionCutShortIsAskedAgainAndTakenWhole)
{
    m_cScripted.m_bCutSection = true;
    m_pDevice->vGoOnline(m_pcCore->cGetIOContext(), 0);
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_UPDATE_REMOTE_PANELS, 10000ms));
    EXPECT_FALSE(m_cScripted.m_bCutSection); // it was cut once
    std::lock_guard<std::recursive_mutex> lock(m_pDevice->m_cCommsMutex);
    EXPECT_EQ(m_pDevice->m_cPresetSettings[5].m_cOutputPEQ[9].m_lGain, -450);
    EXPECT_EQ(m_pDevice->m_cPresetSettings[5].m_cLimiter[7].m_ulAttack, 3000u);
}

TEST_F(K37GoOnlineTest, SendWalksNameSettingsAndUsedPresets)
{
    m_pDevice->m_ucPresetUsed[0] = 1;
    m_pDevice->m_ucPresetUsed[29] = 1;
    m_pDevice->vGoOnline(m_pcCore->cGetIOContext(), 1);
    // One message in flight at a time: the identify request queued last leaves only after the last
    // section's acknowledgement was handled.
    m_pDevice->vFlashID();
    ASSERT_TRUE(m_pcPeer->bWaitFor(112, 1, 10000ms));

    std::vector<std::tuple<int32_t, int32_t, int32_t>> expected = {{-1, 113, 50}, {-1, 125, 0}};
    for (int s = 0; s < 4; ++s)
        expected.emplace_back(-1, 126, 0);
    expected.insert(expected.end(), {{-1, 104, 0}, {-1, 124, 0}});
    for (int32_t p : {1, 30})
    {
        expected.emplace_back(-1, 125, p);
        for (int s = 0; s < 4; ++s)
            expected.emplace_back(-1, 126, p);
    }
    expected.emplace_back(-1, 112, 0);
    EXPECT_EQ(vecSent(), expected);
    std::lock_guard<std::recursive_mutex> lock(m_pDevice->m_cCommsMutex);
    EXPECT_EQ(m_pDevice->m_ulNetSectionsExpected, 12u);
    EXPECT_EQ(m_pDevice->m_ulNetSectionsReceived, 12u);
}
