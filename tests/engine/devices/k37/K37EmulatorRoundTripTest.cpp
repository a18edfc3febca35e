// The engine against the device emulator on 127.0.0.1: settings sent by one device object (sections
// and memory records written by the engine) are stored by the emulated unit (its own reading of the
// tables) and come back unchanged to a second device object that fetches them (sections, records
// and channel read-backs written by the emulator). Two independent readings of the same layouts
// must agree.

#include "K37TestSupport.h"

#include "DeviceEmulator.h"
#include "core/NetworkAdapters.h"
#include "support/StoredBytes.h"
#include "foundation/XPArchive.h"

#include <thread>

using namespace k37test;
using namespace std::chrono_literals;

namespace
{

Bytes vecImageBytes(CK37ProcObjSet& s)
{
    return vecStoredBytes(s);
}

// Valid settings that differ from the defaults in every section.
void vMakeDistinct(CK37ProcObjSet& s, int32_t lSeed)
{
    for (uint32_t c = 0; c < 12; ++c)
    {
        s.m_cChannelGain[c].m_lGain = -30 * static_cast<int32_t>(c) - lSeed;
        s.m_cDelay[c].m_ulDelay = 500 * c + static_cast<uint32_t>(lSeed);
    }
    s.m_cChannelGain[5].m_ucFlags = 0x03;
    for (uint32_t b = 0; b < 24; ++b)
        s.m_cInputPEQ[b].m_lGain = 20 * static_cast<int32_t>(b % 7) - 60;
    for (uint32_t b = 0; b < 64; ++b)
        s.m_cOutputPEQ[b].m_lGain = -10 * static_cast<int32_t>(b % 11);
    s.m_cInputHighPass[2].m_ulFrequency = 8000;
    s.m_cOutputLowPass[6].m_ulFrequency = 1200000;
    s.m_cOutputLowPass[6].m_ucBypass = 0;
    s.m_cLimiter[1].m_lThreshold -= 700;
    s.m_cLimiter[3].m_ulAttack = 12000;
    s.m_cCompressor[0].m_lThreshold -= 1500;
    s.m_cCompressor[0].m_ulRatio = 4;
    s.m_cInputDynEQ[3].m_lThreshold -= 900;
    s.m_cOutputDynEQ[10].m_ulFrequency = 330000;
    for (uint32_t m = 0; m < 32; ++m)
        s.m_cMatrixGain[m].m_lGain = -5 * static_cast<int32_t>(m) - lSeed;
    s.m_cMatrixGain[17].m_ucFlags ^= 0x01;
}

class K37EmulatorTest : public K37CoreFixture
{
protected:
    void SetUp() override
    {
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
        K37CoreFixture::SetUp();
        CEmulatorConfig c;
        c.m_lModel = 201;
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
        m_pcEmulator = std::make_unique<CDeviceEmulator>(c);
        std::string strError;
        ASSERT_TRUE(m_pcEmulator->bStart(strError)) << strError;
    }
    void TearDown() override
    {
        for (CDevice* d : m_vecOnline)
            d->vGoOffline();
        if (m_pcEmulator)
            m_pcEmulator->vStop();
        K37CoreFixture::TearDown();
        vSetLocalAddressLister(nullptr);
    }

    void vConnect(CK37Device* d, uint32_t ulMode)
    {
        const auto ep = m_pcEmulator->cGetDeviceEndpoint(0);
        d->vSetAddresses(CXPString(ep.m_strAddress), CXPString("127.0.0.1"));
        d->m_ulPort = ep.m_usPort;
        d->m_lLocalPort = 0;
        m_vecOnline.push_back(d);
        d->vGoOnline(m_pcCore->cGetIOContext(), ulMode);
    }

    // A device with distinct settings sends them to the emulated unit (mode 1) and goes offline.
    CRecordingK37Device* pcStoreDistinctSettings()
    {
        CRecordingK37Device* pSender = pcAddDevice(201);
        vMakeDistinct(pSender->m_cCurrentSettings, 1);
        vConnect(pSender, 1);
        // One message in flight at a time: the identify queued last leaves after every section.
        pSender->vFlashID();
        EXPECT_TRUE(m_pcEmulator->bWaitForReceived(
            1, std::chrono::seconds(10), [](const CReceivedFrame& f) { return f.m_lMethod == 112; }));
        pSender->vGoOffline();
        return pSender;
    }

    std::unique_ptr<CDeviceEmulator> m_pcEmulator;
    std::vector<CDevice*> m_vecOnline;
};

} // namespace

TEST_F(K37EmulatorTest, SettingsSentByOneDeviceComeBackToAnother)
{
    CRecordingK37Device* pSender = pcAddDevice(201);
    vMakeDistinct(pSender->m_cCurrentSettings, 1);
    for (uint32_t p : {2u, 9u})
    {
        pSender->m_ucPresetUsed[p] = 1;
        vMakeDistinct(pSender->m_cPresetSettings[p], static_cast<int32_t>(p));
        pSender->m_sPresetMemoryInfo[p].vSetName(CXPString("Scene " + std::to_string(p + 1)));
        pSender->m_sPresetMemoryInfo[p].vSetChannelName(4, CXPString("Sub L"));
    }
    pSender->m_sCurrentMemoryInfo.vSetChannelName(1, CXPString("Lectern"));

    vConnect(pSender, 1);
    // One message in flight at a time: the identify queued last leaves after every section.
    pSender->vFlashID();
    ASSERT_TRUE(
        m_pcEmulator->bWaitForReceived(1, 10s, [](const CReceivedFrame& f) { return f.m_lMethod == 112; }));
    pSender->vGoOffline();

    CRecordingK37Device* pFetcher = pcAddDevice(201);
    m_cPlatform.vClearMessages();
    vConnect(pFetcher, 0);
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_UPDATE_REMOTE_PANELS, 10s)) << "the fetch never completed";

    std::lock_guard<std::recursive_mutex> lock(pFetcher->m_cCommsMutex);
    for (uint32_t p = 0; p < 30; ++p)
        EXPECT_EQ(pFetcher->m_ucPresetUsed[p], pSender->m_ucPresetUsed[p]) << p;
    for (uint32_t p : {2u, 9u})
    {
        EXPECT_EQ(vecImageBytes(pFetcher->m_cPresetSettings[p]), vecImageBytes(pSender->m_cPresetSettings[p]))
            << "preset " << p + 1;
        EXPECT_EQ(pFetcher->m_sPresetMemoryInfo[p].strGetName().sGetString(),
                  "Scene " + std::to_string(p + 1));
        EXPECT_EQ(pFetcher->m_sPresetMemoryInfo[p].strGetChannelName(4).sGetString(), "Sub L");
    }
    EXPECT_EQ(pFetcher->strGetChannelName(1).sGetString(), "Lectern");

    // The current settings came back as channel read-backs, applied through the core.
    const auto pcFind = [&](int32_t c, int32_t o, int32_t m, int32_t x1, int32_t x2) -> const CParamValue*
    {
        for (const CExecuted& e : pFetcher->m_vecExecuted)
        {
            const ParamRef& r = e.cValue.m_cParamRef;
            if (r.ulChIdx == c && r.ulObj == o && r.ulMthd == m && r.ulExData1 == x1 && r.ulExData2 == x2)
                return &e.cValue;
        }
        return nullptr;
    };
    const CK37ProcObjSet& sent = pSender->m_cCurrentSettings;
    struct Check
    {
        const char* pszWhat;
        int32_t c, o, m, x1, x2;
        int64_t llExpected;
    };
    const Check checks[] = {
        {"input B gain", 1, 0, 0, 0, 0, sent.m_cChannelGain[1].m_lGain},
        {"output 2 mute", 5, 0, 1, 0, 0, 1},
        {"output 2 polarity", 5, 0, 2, 0, 0, 1},
        {"input A delay", 0, 2, 0, 0, 0, sent.m_cDelay[0].m_ulDelay},
        {"input D band 3 gain", 3, 3, 1, 3, 0, sent.m_cInputPEQ[3 * 6 + 3].m_lGain},
        {"input C high-pass", 2, 3, 2, 6, 0, sent.m_cInputHighPass[2].m_ulFrequency},
        {"input A compressor threshold", 0, 5, 0, 0, 0, sent.m_cCompressor[0].m_lThreshold},
        {"input A compressor ratio", 0, 5, 1, 0, 0, sent.m_cCompressor[0].m_ulRatio},
        {"input B dynamic-EQ 2 threshold", 1, 6, 5, 1, 0, sent.m_cInputDynEQ[3].m_lThreshold},
        {"output 6 dynamic-EQ 1 frequency", 9, 6, 2, 0, 0, sent.m_cOutputDynEQ[10].m_ulFrequency},
        {"output 7 low-pass", 10, 3, 2, 9, 0, sent.m_cOutputLowPass[6].m_ulFrequency},
        {"output 2 limiter threshold", 5, 4, 0, 0, 0, sent.m_cLimiter[1].m_lThreshold},
        {"output 4 limiter attack", 7, 4, 1, 0, 0, sent.m_cLimiter[3].m_ulAttack},
        {"cross-point C -> output 2", 5, 1, 0, pFetcher->m_ulDeviceId, 2,
         sent.m_cMatrixGain[2 * 8 + 1].m_lGain},
        {"cross-point C -> output 2 mute", 5, 1, 1, pFetcher->m_ulDeviceId, 2,
         sent.m_cMatrixGain[2 * 8 + 1].m_ucFlags & 1},
        {"output 8 band 6 gain", 11, 3, 1, 6, 0, sent.m_cOutputPEQ[7 * 8 + 6].m_lGain},
    };
    for (const Check& k : checks)
    {
        const CParamValue* p = pcFind(k.c, k.o, k.m, k.x1, k.x2);
        ASSERT_NE(p, nullptr) << k.pszWhat;
        const int64_t llGot = p->ulValueType == PVT_LEVEL ? int64_t(p->lValue) : int64_t(p->ulValue);
        EXPECT_EQ(llGot, k.llExpected) << k.pszWhat;
    }
}

// A link decodes the unit's read-backs before it takes the core's lock, while the main thread may be
// changing the same device's model under that lock: the decoding must read nothing of the model.
// The main thread changes and reads output 8's gain through the core for as long as the fetch runs
// (ThreadSanitizer, in the tsan phase, reports any unguarded access); the other channels' values
// arrive as the unit holds them.
TEST_F(K37EmulatorTest, ReadBacksArriveWhileTheMainThreadChangesTheSameDevice)
{
    CRecordingK37Device* pSender = pcStoreDistinctSettings();
    ASSERT_FALSE(HasFailure());
    // A device that applies what it is told (the recording one only records).
    auto* pFetcher = new CK37Device(m_pcCore.get(), 201, ++m_lNextId, CXPString("K37 fetching"));
    m_pcCore->vAddDevice(pFetcher, 0, false);
    vConnect(pFetcher, 0);
    // Read whole: connected, out of its bulk load, nothing queued or in flight (one look under the link's
    // lock, which its handlers hold while they take a reply and queue the next request).
    const auto bFetched = [&]
    {
        std::lock_guard<std::recursive_mutex> lock(pFetcher->m_cCommsMutex);
        return pFetcher->bIsConnected() && !pFetcher->m_bBulkLoad && pFetcher->nGetQueueLength() == 0 &&
               !pFetcher->bHasMessageInFlight();
    };
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int nChanges = 0;
    while (!bFetched())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), tGiveUp) << "the fetch never completed";
        CParamValue v(ParamRef{pFetcher->m_ulDeviceId, 11, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = -100 - (nChanges % 50);
        {
            std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
            m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bLinks = true});
            ASSERT_EQ(pFetcher->cGetParameter(v.m_cParamRef).lValue, v.lValue);
        }
        ++nChanges;
        std::this_thread::yield();
    }
    EXPECT_GT(nChanges, 0);

    std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
    const CK37ProcObjSet& sent = pSender->m_cCurrentSettings;
    const CK37ProcObjSet& got = pFetcher->m_cCurrentSettings;
    for (uint32_t c = 0; c < 11; ++c)
    {
        EXPECT_EQ(got.m_cChannelGain[c].m_lGain, sent.m_cChannelGain[c].m_lGain) << "channel " << c;
        EXPECT_EQ(got.m_cDelay[c].m_ulDelay, sent.m_cDelay[c].m_ulDelay) << "channel " << c;
    }
    EXPECT_EQ(got.m_cLimiter[1].m_lThreshold, sent.m_cLimiter[1].m_lThreshold);
    EXPECT_EQ(got.m_cOutputLowPass[6].m_ulFrequency, sent.m_cOutputLowPass[6].m_ulFrequency);
}
