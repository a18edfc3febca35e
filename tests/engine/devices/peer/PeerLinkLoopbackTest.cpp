// Two copies of the program in one process, on loopback only: each core opens its sockets on
// 127.0.0.1 with ports chosen by the system, and the first reaches the second through a peer device
// aimed at the second's peer socket. Nothing here reaches any other address.

#include "engine/core/ScriptedUdpPeer.h"
#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/NetworkAdapters.h"
#include "devices/peer/Tarn.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{

class PeerLinkLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vSetNetworkAdapterLister([](std::vector<CNetworkAdapterInfo>& v) { v = {cLoopbackAdapter()}; });
        vSetLocalAddressLister([](std::vector<std::string>& v) { v = {"127.0.0.1"}; });
        for (auto* p : {&m_pA, &m_pB})
        {
            *p = std::make_unique<CCore>();
            CCommsSettings& s = (*p)->m_cCommsSettings;
            // Discovery goes to a socket that never answers.
            s.m_strBroadcastAddress = "127.0.0.1";
            s.m_usBroadcastPort = m_cSink.usGetPort();
            s.m_usRemoteDevicePort = m_cSink.usGetPort();
            s.m_strAnyAddress = "127.0.0.1";
            s.m_usDiscoveryPort = 0;
            s.m_usDevicePort = 0;
            s.m_usPeerPort = 0;
            s.m_lDiscoveredDeviceLocalPort = 0;
            (*p)->m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
        }
        for (int i = 0; i < 16; ++i)
        {
            m_pA->m_cAppPrefs.m_cTarnGUID.m_UUID[i] = static_cast<uint8_t>(0x10 + i);
            m_pB->m_cAppPrefs.m_cTarnGUID.m_UUID[i] = static_cast<uint8_t>(0x20 + i);
        }
    }
    void TearDown() override
    {
        m_pA.reset();
        m_pB.reset();
        vSetNetworkAdapterLister(nullptr);
        vSetLocalAddressLister(nullptr);
        pcSetCoreObjectFactory(m_pcPrevious);
    }
    static CTarn* pcAddPeer(CCore& core, const CGUID& cGUID, const char* pchName)
    {
        auto* p = new CTarn(&core, PEER_MODEL_ID, static_cast<int32_t>(core.m_vecDevices.size() + 1),
                            CXPString(pchName));
        p->m_cGUID = cGUID;
        std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
        core.m_vecDevices.push_back(p);
        core.m_vecPeers.push_back(p);
        return p;
    }
    static void vSetMute(CCore& core, uint32_t ulOn)
    {
        CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_GLOBAL_MUTE, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulOn;
        core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious = pcSetCoreObjectFactory(&m_cFactory);
    CScriptedUdpPeer m_cSink;
    std::unique_ptr<CCore> m_pA, m_pB;
};

TEST_F(PeerLinkLoopback, APeerLearnsTheOthersRecordAndItsGlobalMuteChangesArriveCounted)
{
    m_pA->vSetOnline(true);
    m_pB->vSetOnline(true);
    const uint16_t usPeerPortB = m_pB->usGetCommsSocketPort(CORE_SOCKET_PEER, 0);
    ASSERT_NE(usPeerPortB, 0);

    // B knows A as a peer (offline: only its counters matter); A reaches B through its peer device.
    CTarn* pAatB = pcAddPeer(*m_pB, m_pA->m_cAppPrefs.m_cTarnGUID, "A");
    CTarn* pBatA = pcAddPeer(*m_pA, CGUID(1), "B");
    pBatA->m_ulPort = usPeerPortB;
    pBatA->m_lLocalPort = 0;
    pBatA->vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
    pBatA->vGoOnline(m_pA->cGetIOContext(), 0);

    // Going online asks B for its record: A learns B's GUID.
    // The comms thread writes what a peer reports under its core's lock.
    ASSERT_TRUE(bWaitUntil(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(m_pA->m_cMutex);
            return pBatA->m_cGUID == m_pB->m_cAppPrefs.m_cTarnGUID;
        }));
    EXPECT_EQ(pBatA->m_ulOnlineCount, 1u);
    EXPECT_TRUE(pBatA->m_bConnected);

    // On, then off: both reach B, each with the next counter; the value 0 is applied too.
    vSetMute(*m_pA, 1);
    ASSERT_TRUE(bWaitUntil(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(m_pB->m_cMutex);
            return m_pB->m_bGlobalMute.load();
        }));
    EXPECT_EQ(pAatB->m_ulRxCounter, 1u);
    vSetMute(*m_pA, 0);
    ASSERT_TRUE(bWaitUntil(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(m_pB->m_cMutex);
            return !m_pB->m_bGlobalMute && pAatB->m_ulRxCounter == 2u;
        }));
    EXPECT_EQ(pBatA->m_ulTxCounter, 2u);

    // Every message was acknowledged: the link stays up with nothing waiting.
    EXPECT_TRUE(bWaitUntil([&] { return pBatA->nGetQueueLength() == 0 && !pBatA->bHasMessageInFlight(); }));
    EXPECT_TRUE(pBatA->m_bConnected);

    m_pA->vSetOnline(false);
    m_pB->vSetOnline(false);
}

} // namespace
