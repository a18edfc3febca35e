// The link with another copy of the program: the change messages this program sends, the record and
// acknowledgements it answers with, the counters that decide whether a peer's change is applied,
// and the peer's record and archive.

#include "../../foundation/ArchiveTestUtil.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "core/CorePeerLink.h"
#include "core/DeviceLink.h"
#include "core/GroupRecords.h"
#include "devices/peer/Tarn.h"
#include "foundation/XPArchive.h"
#include "graphics/RecordingContext.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Little-endian words and byte runs, written out field by field.
Bytes le(std::initializer_list<int64_t> words)
{
    Bytes v;
    for (int64_t w : words)
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    return v;
}
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes v;
    for (const Bytes& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}
Bytes run(uint8_t first, size_t n)
{
    Bytes v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(static_cast<uint8_t>(first + i));
    return v;
}
Bytes zeros(size_t n)
{
    return Bytes(n, 0);
}

const Bytes OUR_GUID = run(0x10, 16);
const Bytes PEER_GUID = run(0xA0, 16);
const Bytes DEVICE_MAC = {0x00, 0x1D, 0xC1, 0xAA, 0xBB, 0xCC};

// A device known to both programs by its MAC.
class CPlainDevice : public CTarn
{
public:
    CPlainDevice(CCore* pCore, int32_t lId) : CTarn(pCore, 300, lId, CXPString("Unit"))
    {
        std::memcpy(m_ucMAC, DEVICE_MAC.data(), 6);
    }
    void vApplyPeerParameter(const CParamValue& v) override { m_vecApplied.push_back(v); }
    void vRequestAllSettings() override { ++m_nRequestAll; }
    std::vector<CParamValue> m_vecApplied;
    int m_nRequestAll = 0;
};

class PeerLinkTest : public ::testing::Test
{
protected:
    PeerLinkTest() : m_pcPrevious(pcSetCoreObjectFactory(&m_cFactory))
    {
        std::memcpy(m_pCore->m_cAppPrefs.m_cTarnGUID.m_UUID.data(), OUR_GUID.data(), 16);
        m_pPeer = new CTarn(m_pCore.get(), PEER_MODEL_ID, 1, CXPString("alice"));
        std::memcpy(m_pPeer->m_cGUID.m_UUID.data(), PEER_GUID.data(), 16);
        m_pCore->m_vecDevices.push_back(m_pPeer);
        m_pCore->m_vecPeers.push_back(m_pPeer);
        m_pDevice = new CPlainDevice(m_pCore.get(), 7);
        m_pCore->m_vecDevices.push_back(m_pDevice);
        m_pLinkGroup =
            pcFindOrCreateLinkGroup(*m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
        m_pSystemGroup =
            pcFindOrCreateSystemGroup(*m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
        std::memcpy(m_pLinkGroup->m_cGuid.m_UUID.data(), run(0x40, 16).data(), 16);
        std::memcpy(m_pSystemGroup->m_cGuid.m_UUID.data(), run(0x60, 16).data(), 16);
    }
    ~PeerLinkTest() override
    {
        m_pCore.reset();
        pcSetCoreObjectFactory(m_pcPrevious);
    }

    // The peer's queued messages on one channel.
    std::vector<Bytes> vecQueued(int32_t lChannel, int32_t lMethod)
    {
        std::vector<Bytes> out;
        std::lock_guard<std::mutex> lock(m_pPeer->m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : m_pPeer->m_pcLink->m_vecQueue)
            if (p->m_lChannel == lChannel && p->m_ulMethod == lMethod)
                out.emplace_back(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength);
        return out;
    }
    static Bytes vecPayload(CCommsMessage* p)
    {
        Bytes v(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength);
        delete p;
        return v;
    }
    // A change message from the peer as its program writes it.
    static Bytes vecGlobalMute(uint32_t ulCounter, uint32_t ulOn)
    {
        return cat({PEER_GUID, le({ulCounter}), zeros(12), le({PARAMREF_CORE, 0, 0, 6, 0, 0, 5, ulOn})});
    }
    static Bytes vecGroupChange(const Bytes& guid, uint32_t ulGroupCounter, int32_t lTarget, int32_t lMthd,
                                uint32_t ulValue)
    {
        return cat({PEER_GUID, le({1}), zeros(12), le({ulGroupCounter}), guid,
                    le({lTarget, 99, 1, lMthd, 0, 0, 5, ulValue})});
    }
    std::string strApply(int32_t lObject, const Bytes& b)
    {
        testing::internal::CaptureStdout();
        vHandlePeerMessage(*m_pCore, lObject, b.data(), static_cast<uint32_t>(b.size()));
        return testing::internal::GetCapturedStdout();
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious;
    std::unique_ptr<CCore> m_pCore = std::make_unique<CCore>();
    CTarn* m_pPeer = nullptr;
    CPlainDevice* m_pDevice = nullptr;
    CLinkGroup* m_pLinkGroup = nullptr;
    CSystemGroup* m_pSystemGroup = nullptr;
};

TEST_F(PeerLinkTest, ChangeMessagesCarryTheTargetReferenceKindAndValueWithTheNextCounter)
{
    m_pLinkGroup->m_ulMessageCounter = 9;
    auto value = [](ParamRef r, int32_t kind, uint32_t u, int32_t l, const char* text, int64_t ll)
    {
        CParamValue v(r);
        v.ulValueType = kind;
        v.ulValue = u;
        v.lValue = l;
        v.strValue = CXPString(text);
        v.llValue = ll;
        return v;
    };
    const int32_t lLink = m_pLinkGroup->ulGetLinkId();
    const int32_t lSystem = m_pSystemGroup->ulGetGroupId();
    struct Case
    {
        const char* name;
        CParamValue v;
        int32_t lObject;
        Bytes target;
        Bytes rest;
    } cases[] = {
        {"global mute off",
         value({PARAMREF_CORE, 0, 0, 6, 0, 0}, 5, 0, 0, "", 0),
         -2,
         {},
         le({-2, 0, 0, 6, 0, 0, 5, 0})},
        {"device level", value({7, 2, 0, 1, 0, 0}, 1, 55, -600, "", 0), 0, cat({DEVICE_MAC, zeros(2)}),
         le({7, 2, 0, 1, 0, 0, 1, -600})},
        {"device text", value({7, 2, 0, 5, 0, 0}, 6, 0, 0, "ab", 0), 0, cat({DEVICE_MAC, zeros(2)}),
         cat({le({7, 2, 0, 5, 0, 0, 6, 2}), {'a', 'b'}})},
        {"device 64-bit", value({7, -1, 0, 9, 0, 0}, 14, 0, 0, "", 0x0102030405060708LL), 0,
         cat({DEVICE_MAC, zeros(2)}), cat({le({7, -1, 0, 9, 0, 0, 14}), {8, 7, 6, 5, 4, 3, 2, 1}})},
        {"link group", value({PARAMREF_LINK_GROUP, lLink, 0, 1, 0, 0}, 4, 1, 0, "", 0), -4,
         cat({le({9}), run(0x40, 16)}), le({-4, lLink, 0, 1, 0, 0, 4, 1})},
        {"system group member with its MAC",
         value({PARAMREF_SYSTEM_GROUP, lSystem, 101, 104, 7, 0}, 0, 0, 0, "", 0), -3,
         cat({le({0}), run(0x60, 16)}), cat({le({-3, lSystem, 101, 104, 7, 0, 0}), DEVICE_MAC, zeros(2)})},
        {"unknown group: no target",
         value({PARAMREF_LINK_GROUP, 555, 0, 1, 0, 0}, 5, 3, 0, "", 0),
         -4,
         {},
         le({-4, 555, 0, 1, 0, 0, 5, 3})},
    };
    uint32_t ulCounter = 0;
    for (Case& c : cases)
    {
        CCommsMessage* p = m_pPeer->pcBuildPeerMessage(c.v);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->m_lChannel, -5) << c.name;
        EXPECT_EQ(p->m_lObject, c.lObject) << c.name;
        EXPECT_EQ(p->m_ulMethod, 0) << c.name;
        EXPECT_TRUE(p->m_bExpectingReply) << c.name;
        EXPECT_EQ(vecPayload(p), cat({OUR_GUID, le({++ulCounter}), zeros(12), c.target, c.rest})) << c.name;
    }
    EXPECT_EQ(m_pPeer->m_ulTxCounter, ulCounter);

    // A device the peer cannot know (no MAC) gets no message and uses no counter.
    std::memset(m_pDevice->m_ucMAC, 0, 6);
    EXPECT_EQ(m_pPeer->pcBuildPeerMessage(value({7, 2, 0, 1, 0, 0}, 1, 0, 0, "", 0)), nullptr);
    EXPECT_EQ(m_pPeer->m_ulTxCounter, ulCounter);
}

TEST_F(PeerLinkTest, AnOlderSenderCounterDropsTheChangeAndAsksForTheRecordUnlessReceivingIsShown)
{
    strApply(-2, vecGlobalMute(7, 1));
    EXPECT_TRUE(m_pCore->m_bGlobalMute);
    EXPECT_EQ(m_pPeer->m_ulRxCounter, 7u);
    EXPECT_TRUE(vecQueued(-5, 0).empty()); // never sent back to the peers

    strApply(-2, vecGlobalMute(5, 0));
    EXPECT_TRUE(m_pCore->m_bGlobalMute);
    ASSERT_EQ(vecQueued(-1, 104).size(), 1u);
    EXPECT_EQ(vecQueued(-1, 104)[0], OUR_GUID);
    EXPECT_EQ(m_pPeer->m_ulRxCounter, 7u);

    // Turning global mute off is a change like any other (its value is 0).
    m_pCore->m_bNetworkReceivingShown = 1;
    const std::string strOut = strApply(-2, vecGlobalMute(5, 0));
    EXPECT_FALSE(m_pCore->m_bGlobalMute);
    EXPECT_NE(strOut.find("CoreMethodGlobalMuteReceived"), std::string::npos);
    EXPECT_EQ(m_pPeer->m_ulRxCounter, 7u);
}

// A peer program shares only some of the core's requests; any other core request in a change
// message (here a rack added; going offline, reaching the measurement program, ...) is dropped.
// (Only a request without an effect beyond the model is tried: a test must never go online.)
TEST_F(PeerLinkTest, OnlyTheCoreRequestsPeersShareAreApplied)
{
    const size_t nRacks = m_pCore->m_vecRacks.size();
    strApply(-2, cat({PEER_GUID, le({3}), zeros(12),
                      le({PARAMREF_CORE, 0, 0, CORE_METHOD_ADD_RACK, 0, 0, 5, 1})}));
    EXPECT_EQ(m_pCore->m_vecRacks.size(), nRacks);
    strApply(-2, vecGlobalMute(4, 1));
    EXPECT_TRUE(m_pCore->m_bGlobalMute);
}

TEST_F(PeerLinkTest, GroupCountersThatGoBackAreRefusedExceptARestartedCount)
{
    const Bytes link = run(0x40, 16), system = run(0x60, 16);
    struct Step
    {
        const char* name;
        int32_t lObject;
        uint32_t ulCounter;
        uint32_t ulStoredBefore;
        uint32_t ulStoredAfter;
        const char* refused; // the line printed, or null
    } steps[] = {
        {"link: newer stored", -4, 9, 4, 9, nullptr},
        {"link: restart at 1 accepted, not stored", -4, 1, 9, 9, nullptr},
        {"link: 3 after 9 refused", -4, 3, 9, 9, "Incorrect Link Message Counter 3"},
        {"system: 8 stores 7", -3, 8, 0, 7, nullptr},
        {"system: a repeat of 8 passes", -3, 8, 7, 7, nullptr},
        {"system: 0 after 0 does not wrap", -3, 0, 0, 0, nullptr},
        {"system: 5 after 7 refused", -3, 5, 7, 7, "Incorrect Group Message Counter 5"},
    };
    for (const Step& s : steps)
    {
        uint32_t& stored =
            s.lObject == -4 ? m_pLinkGroup->m_ulMessageCounter : m_pSystemGroup->m_ulMessageCounter;
        stored = s.ulStoredBefore;
        const int32_t lTarget = s.lObject == -4 ? PARAMREF_LINK_GROUP : PARAMREF_SYSTEM_GROUP;
        const std::string strOut = strApply(
            s.lObject, vecGroupChange(s.lObject == -4 ? link : system, s.ulCounter, lTarget, 101, 1));
        EXPECT_EQ(stored, s.ulStoredAfter) << s.name;
        EXPECT_EQ(strOut.find("Incorrect") != std::string::npos, s.refused != nullptr) << s.name << strOut;
        if (s.refused)
        {
            EXPECT_NE(strOut.find(s.refused), std::string::npos) << s.name;
        }
    }
}

TEST_F(PeerLinkTest, DeviceChangesFindTheDeviceByMACAndUseItsLocalId)
{
    // Sent with the peer's id 42 for the device and a cross-point naming that id too.
    const Bytes b =
        cat({PEER_GUID, le({1}), zeros(12), DEVICE_MAC, zeros(2), le({42, 3, 1, 2, 42, 5, 5, 0})});
    strApply(0, b);
    ASSERT_EQ(m_pDevice->m_vecApplied.size(), 1u);
    const ParamRef& r = m_pDevice->m_vecApplied[0].m_cParamRef;
    EXPECT_EQ(r.ulDeviceId, 7);
    EXPECT_EQ(r.ulExData1, 7);
    EXPECT_EQ(r.ulExData2, 5);

    // Unknown MAC, all-zero MAC, and every length short of the value: nothing applied.
    Bytes unknown = b;
    unknown[37] ^= 0xFF;
    Bytes zeroMac = b;
    std::fill(zeroMac.begin() + 32, zeroMac.begin() + 38, 0);
    strApply(0, unknown);
    strApply(0, zeroMac);
    for (size_t n = 0; n < b.size(); ++n)
        strApply(0, Bytes(b.begin(), b.begin() + static_cast<long>(n)));
    EXPECT_EQ(m_pDevice->m_vecApplied.size(), 1u);
}

TEST_F(PeerLinkTest, AGroupMadeElsewhereOnOurDeviceMakesTheDeviceReportIt)
{
    // A system group this program does not hold, created (104) with one of our devices.
    const Bytes b = cat({PEER_GUID, le({1}), zeros(12), le({0}), run(0x90, 16),
                         le({PARAMREF_SYSTEM_GROUP, 3, 101, 104, 42, 0, 5, 1}), DEVICE_MAC, zeros(2)});
    strApply(-3, b);
    EXPECT_EQ(m_pDevice->m_nRequestAll, 1);
    // With a device we do not know, or without the device's MAC, nothing happens.
    Bytes other = b;
    other[b.size() - 3] ^= 0xFF;
    strApply(-3, other);
    strApply(-3, Bytes(b.begin(), b.end() - 8));
    EXPECT_EQ(m_pDevice->m_nRequestAll, 1);
}

TEST_F(PeerLinkTest, DatagramsAreAnsweredFrameByFrameAndHostileFramesEndTheWalk)
{
    m_pPeer->m_ulRxCounter = 3;
    m_pPeer->m_ulTxCounter = 4;
    m_pCore->m_bGlobalMute = true;
    const std::string strUser = CCore::strGetUserName().substr(0, 255);
    const Bytes record =
        cat({le({-1, 0, 104, 24 + static_cast<int64_t>(strUser.size()) + 16, 999}), OUR_GUID,
             le({static_cast<int64_t>(strUser.size())}), Bytes(strUser.begin(), strUser.end()),
             le({3, 4, 0, 0})}); // mute already off: frames run in order
    const Bytes mute = vecGlobalMute(3, 0);
    const Bytes datagram = cat({le({-5, -2, 0, static_cast<int64_t>(mute.size())}), mute,
                                le({-1, 0, 104, 16}), PEER_GUID, // information request
                                le({-1, 0, 123, 4, 1}),          // global mute to a device
                                le({7, 0, 1, 0}),                // not for peers: skipped
                                le({-5, 0, 1066, 0})});
    testing::internal::CaptureStdout();
    const auto answers =
        vecHandlePeerDatagram(*m_pCore, datagram.data(), datagram.size(), "vTarnReadHandler1");
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], le({-5, -2, 0, 4, 2222}));
    EXPECT_EQ(answers[1], record);
    EXPECT_EQ(answers[2], le({-1, 0, 123, 4, 2222}));
    EXPECT_EQ(answers[3], le({-5, 0, 1066, 4, 2222}));
    EXPECT_FALSE(m_pCore->m_bGlobalMute);
    EXPECT_NE(strOut.find("DEVICE_OBJECT with method SET_GLOBAL_MUTE"), std::string::npos);
    EXPECT_NE(strOut.find("Tarn Object Method 1066"), std::string::npos);

    // An unknown asker gets zero counters; frames too long or cut short end the walk.
    const Bytes stranger = cat({le({-1, 0, 104, 16}), run(0xC0, 16)});
    const auto a = vecHandlePeerDatagram(*m_pCore, stranger.data(), stranger.size(), "r");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Bytes(a[0].end() - 16, a[0].end() - 8), le({0, 0}));
    const Bytes hostile[] = {
        le({-5, 0, 0, 4097}),
        cat({le({-5, 0, 0, 8}), zeros(4)}),
        cat({le({-5, 0, 0, 0xFFFFFFFF}), zeros(64)}),
        le({-5, 0, 0}),
        // A text length beyond the frame in a well-formed frame: no change, still acknowledged.
        cat({le({-5, -2, 0, 68}), PEER_GUID, le({9}), zeros(12), le({-2, 0, 0, 6, 0, 0, 6, 0x7FFFFFFF}),
             zeros(4)}),
    };
    size_t nAcks = 0;
    for (const Bytes& h : hostile)
        nAcks += vecHandlePeerDatagram(*m_pCore, h.data(), h.size(), "r").size();
    EXPECT_EQ(nAcks, 1u);
    EXPECT_FALSE(m_pCore->m_bGlobalMute);
}

// A forged datagram that names a program's own peer socket (or another program's) as its sender:
// each program answers what it is sent, so the answers must not be answered in turn, or the two
// would keep sending to each other for ever.
TEST_F(PeerLinkTest, AnswersAreNeverAnsweredBackSoNoDatagramStartsAnEndlessExchange)
{
    const Bytes mute = vecGlobalMute(3, 0);
    const Bytes starts[] = {
        cat({le({-5, -2, 0, static_cast<int64_t>(mute.size())}), mute}), // a change
        cat({le({-1, 0, 104, 16}), PEER_GUID}),                          // an information request
        le({-1, 0, 112, 4, 0}),                                          // any other request
        le({-5, 0, 1066, 0}),                                            // a keep-alive
        le({-5, 0, 2222, 0}),                                            // a bare acknowledgement
    };
    for (size_t i = 0; i < std::size(starts); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<Bytes> inFlight = {starts[i]};
        size_t nRounds = 0;
        while (!inFlight.empty() && nRounds < 10)
        {
            std::vector<Bytes> next;
            for (const Bytes& d : inFlight)
                for (Bytes& a : vecHandlePeerDatagram(*m_pCore, d.data(), d.size(), "vTarnReadHandler1"))
                    next.push_back(std::move(a));
            inFlight = std::move(next);
            ++nRounds;
        }
        // The request is answered once; the answer, come back, is not.
        EXPECT_EQ(nRounds, i == 4 ? 1u : 2u);
        EXPECT_TRUE(inFlight.empty());
    }

    // Acknowledgements and records, as other programs write them, are answers: none is answered.
    const Bytes answers[] = {
        le({-5, -2, 0, 4, 2222}),
        le({-5, 0, 0, 4, 2222}),
        le({-1, 0, 123, 4, 2222}),
        le({-1, 0, 104, 4, 2222}),
        cat({le({-5, 0, 104, 24 + 3, 999}), PEER_GUID, le({3}), Bytes{'b', 'o', 'b'}}),
        cat({le({-1, 0, 104, 24 + 16, 999}), PEER_GUID, le({0, 1, 2, 0, 5})}),
    };
    for (size_t i = 0; i < std::size(answers); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(vecHandlePeerDatagram(*m_pCore, answers[i].data(), answers[i].size(), "vTarnReadHandler1")
                        .empty());
    }
}

// A program asks for the record with one frame a datagram. A datagram packed with requests under a
// forged sender gets one record, so this program never sends that sender many times what it got.
TEST_F(PeerLinkTest, ADatagramOfManyInformationRequestsGetsOneRecord)
{
    Bytes datagram;
    for (int i = 0; i < 100; ++i)
        datagram = cat({datagram, le({-1, 0, 104, 16}), PEER_GUID});
    datagram = cat({datagram, le({-1, 0, 1066, 4, 0})});
    const auto answers =
        vecHandlePeerDatagram(*m_pCore, datagram.data(), datagram.size(), "vTarnReadHandler1");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(Bytes(answers[0].begin(), answers[0].begin() + 20),
              le({-1, 0, 104, int64_t(answers[0].size()) - 16, 999}));
    EXPECT_EQ(answers[1], le({-1, 0, 1066, 4, 2222}));
}

TEST_F(PeerLinkTest, ThePeerRecordSetsTheGUIDAndCountersAheadRaiseOurs)
{
    auto record = [](const Bytes& guid, const std::string& name, std::initializer_list<int64_t> tail)
    {
        return cat({le({999}), guid, le({static_cast<int64_t>(name.size())}), Bytes(name.begin(), name.end()),
                    le(tail)});
    };
    // A discovery answer carries no counters: the GUID only.
    CTarn cFresh(m_pCore.get(), PEER_MODEL_ID, 2, CXPString("Tarn 2"));
    const Bytes discovery = record(run(0x30, 16), "bob", {});
    cFresh.vHandleDeviceMessage(104, static_cast<uint32_t>(discovery.size()), discovery.data());
    EXPECT_EQ(Bytes(cFresh.m_cGUID.m_UUID.begin(), cFresh.m_cGUID.m_UUID.end()), run(0x30, 16));

    struct Case
    {
        const char* name;
        uint32_t rx, tx;           // ours before
        int64_t theirRx, theirTx;  // the record's
        uint32_t rxAfter, txAfter; // ours after
    } cases[] = {
        {"both zero: a copy started afresh takes up the peer's count", 0, 0, 5, 6, 6, 5},
        {"peer sent more than we heard", 2, 3, 3, 8, 8, 3},
        {"peer heard more than we sent", 2, 3, 9, 1, 2, 9},
        {"in step", 4, 4, 4, 4, 4, 4},
    };
    for (const Case& c : cases)
    {
        m_pPeer->m_ulRxCounter = c.rx;
        m_pPeer->m_ulTxCounter = c.tx;
        const Bytes b = record(PEER_GUID, "alice", {c.theirRx, c.theirTx, 0, 0});
        m_pPeer->vHandleDeviceMessage(104, static_cast<uint32_t>(b.size()), b.data());
        EXPECT_EQ(m_pPeer->m_ulRxCounter, c.rxAfter) << c.name;
        EXPECT_EQ(m_pPeer->m_ulTxCounter, c.txAfter) << c.name;
    }

    // A name length past the record is refused before anything is read from it.
    const Bytes lying = cat({le({999}), PEER_GUID, le({0x7FFFFFF0}), le({1, 2, 3, 4})});
    m_pPeer->vHandleDeviceMessage(104, static_cast<uint32_t>(lying.size()), lying.data());
    EXPECT_EQ(m_pPeer->m_ulRxCounter, 4u);

    // The global mute of a copy that has been online longer (we are offline) is taken over.
    const Bytes muted = record(PEER_GUID, "alice", {4, 4, 1, 100});
    m_pPeer->vHandleDeviceMessage(104, static_cast<uint32_t>(muted.size()), muted.data());
    EXPECT_TRUE(m_pCore->m_bGlobalMute);
}

TEST_F(PeerLinkTest, TheArchiveKeepsGUIDNameAndCountersButNotTheAddress)
{
    m_pPeer->m_ulRxCounter = 5;
    m_pPeer->m_ulTxCounter = 6;
    m_pPeer->m_strIPAddress = CXPString("10.0.0.9");
    CXPArchive cStore;
    m_pPeer->vSerialize(cStore);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pData(cStore.pchCopyStreamData(lLength));
    const Bytes expected = cat({le({2}), // archive header
                                le({1, 5}),
                                {'a', 'l', 'i', 'c', 'e'},
                                le({999}), // base record
                                le({1, 1}),
                                PEER_GUID, // version, GUID record
                                le({5}),
                                {'a', 'l', 'i', 'c', 'e'}, // name
                                le({8}),
                                {'1', '0', '.', '0', '.', '0', '.', '9'},
                                le({5, 6})});
    ASSERT_EQ(Bytes(pData.get(), pData.get() + lLength), expected);

    CTarn cLoaded(m_pCore.get(), PEER_MODEL_ID, 3, CXPString("Tarn 3"));
    CXPArchive cLoad(expected.data(), static_cast<int>(expected.size()));
    cLoaded.vSerialize(cLoad);
    EXPECT_EQ(cLoaded.m_strName.m_strString, "alice");
    EXPECT_EQ(cLoaded.m_cGUID, m_pPeer->m_cGUID);
    EXPECT_EQ(cLoaded.m_ulRxCounter, 5u);
    EXPECT_EQ(cLoaded.m_ulTxCounter, 6u);
    EXPECT_EQ(cLoaded.m_strIPAddress.m_strString, "");

    // Cut anywhere, the record changes nothing.
    for (size_t n = 4; n < expected.size(); ++n)
    {
        CTarn cCut(m_pCore.get(), PEER_MODEL_ID, 4, CXPString("Tarn 4"));
        CXPArchive cPart(expected.data(), static_cast<int>(n));
        cCut.vSerialize(cPart);
        EXPECT_EQ(cCut.m_ulRxCounter, 0u) << n;
        EXPECT_TRUE(cCut.m_cGUID.bIsNil()) << n;
    }
}

TEST_F(PeerLinkTest, TheTileShowsTheNameAndALightThatTurnsGreenWhenConnected)
{
    const CXPRect rc{0, 0, 200, 100};
    EXPECT_GT(m_pPeer->vDrawDeviceTile(nullptr, rc), 0);
    auto draw = [&]
    {
        CRecordingContext c;
        const int32_t lHeight = m_pPeer->vDrawDeviceTile(&c, rc);
        EXPECT_EQ(lHeight, m_pPeer->vDrawDeviceTile(nullptr, rc));
        return c.vecGetCalls();
    };
    auto lightColour = [](const std::vector<CDrawCall>& calls)
    {
        CGfxColour c{};
        for (const CDrawCall& d : calls)
            if (d.eOp == EDrawOp::FillPath || d.eOp == EDrawOp::RadialGradient)
                c = d.eOp == EDrawOp::FillPath ? d.cState.cFill : d.vecStops.front().cColour;
        return c;
    };
    const std::vector<CDrawCall> offline = draw();
    bool bName = false, bGradient = false;
    for (const CDrawCall& d : offline)
    {
        bName = bName || (d.eOp == EDrawOp::Text && d.strText == "alice" && d.cFont.strFamily == "Oxygen");
        bGradient = bGradient || d.eOp == EDrawOp::LinearGradient;
    }
    EXPECT_TRUE(bName);
    EXPECT_TRUE(bGradient);
    m_pPeer->m_bConnected = true;
    const CGfxColour cOn = lightColour(draw());
    const CGfxColour cOff = lightColour(offline);
    EXPECT_GT(cOn.dGreen, cOn.dRed);
    EXPECT_GT(cOff.dRed, cOff.dGreen);
    m_pPeer->m_bConnected = false;
}

} // namespace

TEST_F(PeerLinkTest, UndoAndRedoOfAWholeGroupReachThePeerByTheGroupsGUID)
{
    m_pCore->m_bOnline = true;
    const Bytes vecGuidText = []
    {
        const std::string s = "60616263-6465-6667-6869-6a6b6c6d6e6f";
        return Bytes(s.begin(), s.end());
    }();
    auto drain = [this]
    {
        std::vector<Bytes> v = vecQueued(-5, 0);
        std::lock_guard<std::mutex> lock(m_pPeer->m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : m_pPeer->m_pcLink->m_vecQueue)
            delete p;
        m_pPeer->m_pcLink->m_vecQueue.clear();
        return v;
    };
    // The core request of a peer message: after the sender's GUID, counter and 12 zero bytes.
    auto core = [](const Bytes& b) { return Bytes(b.begin() + 32, b.end()); };
    auto text = [&](int32_t lMethod, int32_t x, int32_t y)
    {
        return cat({le({PARAMREF_CORE, 0, 0, lMethod, x, y, 6, static_cast<int64_t>(vecGuidText.size())}),
                    vecGuidText});
    };
    const int32_t lSystem = m_pSystemGroup->ulGetGroupId();
    m_pCore->vDeleteSystemGroup(lSystem, true);
    drain();

    // Undo brings the group back here: the peer is asked to make it again, then told its name (and
    // then its values: AGroupBroughtBackByUndoReachesThePeerWithItsMembersGainDelayAndEQ).
    m_pCore->vUndo(1);
    std::vector<Bytes> v = drain();
    ASSERT_GE(v.size(), 2u);
    const CParamValue cPosition =
        m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, lSystem, 100, 109, 0, 0});
    const auto x = static_cast<int32_t>(static_cast<uint32_t>(cPosition.llValue));
    const auto y =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(cPosition.llValue) >> 32));
    EXPECT_EQ(core(v[0]), text(CORE_METHOD_UPDATE_SYSTEM_GROUP, x, y));
    const std::string strName =
        m_pCore->cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, lSystem, 100, 101, 0, 0})
            .strValue.sGetString();
    ASSERT_FALSE(strName.empty());
    EXPECT_EQ(Bytes(v[1].begin() + 36, v[1].begin() + 52), run(0x60, 16)) << "the group's GUID";
    EXPECT_EQ(
        Bytes(v[1].begin() + 52, v[1].end()),
        cat({le({PARAMREF_SYSTEM_GROUP, lSystem, 100, 101, 0, 0, 6, static_cast<int64_t>(strName.size())}),
             Bytes(strName.begin(), strName.end())}));

    // Redo takes it away again, on the peer as well.
    m_pCore->vRedo(1);
    v = drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(core(v[0]), text(CORE_METHOD_DELETE_SYSTEM_GROUP, 0, 0));

    // A link group the same way, and nothing while offline.
    const int32_t lLink = m_pLinkGroup->ulGetLinkId();
    m_pCore->vDeleteLinkGroup(lLink, true);
    drain();
    m_pCore->m_bOnline = false;
    m_pCore->vUndo(1);
    EXPECT_TRUE(drain().empty()) << "offline";
    m_pCore->m_bOnline = true;
    m_pCore->vRedo(1);
    v = drain();
    ASSERT_EQ(v.size(), 1u);
    const std::string s = "40414243-4445-4647-4849-4a4b4c4d4e4f";
    EXPECT_EQ(core(v[0]), cat({le({PARAMREF_CORE, 0, 0, CORE_METHOD_DELETE_LINK_GROUP, 0, 0, 6, 36}),
                               Bytes(s.begin(), s.end())}));
}

namespace
{

// A unit that keeps the records of the groups it is told of, as a unit of the family that holds
// system groups does: a group's changes reach it only while it holds the group.
class CGroupHoldingDevice : public CPlainDevice, public IGroupRecords
{
public:
    using CPlainDevice::CPlainDevice;
    CParamValue cGetParameter(const ParamRef& r) override
    {
        if (r.ulChIdx == PARAMREF_SYSTEM_GROUP && r.ulObj == 100 && r.ulMthd == 107)
        {
            CParamValue v(r);
            v.ulValueType = PVT_ONOFF;
            v.ulValue = 1;
            return v;
        }
        return CPlainDevice::cGetParameter(r);
    }
    // The count of changes a group gives its member when it tells it of itself (request 106).
    uint32_t ulExecuteCommand(const CParamValue& v, CExecuteFlags cFlags) override
    {
        const ParamRef& r = v.m_cParamRef;
        if (r.ulChIdx == PARAMREF_SYSTEM_GROUP && r.ulMthd == 106 && m_pCore)
            if (CSystemGroup* p = m_pCore->pcGetSystemGroup(r.ulExData1))
                m_ulToldCount = p->m_ulMessageCounter;
        return CPlainDevice::ulExecuteCommand(v, cFlags);
    }
    IGroupRecords* pcGetGroupRecords() override { return this; }
    void vResendLinkGroup(const CGUID&, int32_t, int32_t) override {}
    void vUpdateSystemGroup(const CGUID&, int32_t, int32_t) override {}
    int32_t nFindSystemGroupById(const CGUID&) override { return 0; }
    const CFilterDynObj* pcGetModuleLinkInfo(int32_t, int32_t, int32_t) override { return nullptr; }
    uint32_t ulCountModuleChannelsInGroup(int32_t, int32_t) override { return 0; }
    bool bIsSystemGroupEmpty(const CSystemGroup&) override { return true; }
    bool bHasRoomInLink(const CLinkGroup&) override { return true; }
    bool ulGetModuleMemberCount(int32_t, int32_t, int32_t) override { return true; }
    bool bModuleOutputsHaveFreeBands(int32_t) override { return true; }
    const CGUID* pcGetModuleGuid(int32_t) override { return &m_cModule; }
    CGUID m_cModule{1};
    uint32_t m_ulToldCount = 0;
};

} // namespace

// The other copy of the program deleted its group when this one did; when undo brings the group back
// here, the other copy must hold it as this one does, not a fresh group of the same name at 0 dB
// without members or bands.
TEST_F(PeerLinkTest, AGroupBroughtBackByUndoReachesThePeerWithItsMembersGainDelayAndEQ)
{
    m_pCore->m_bOnline = true;
    CCore cOther;
    auto* pOtherDevice = new CGroupHoldingDevice(&cOther, 3);
    cOther.m_vecDevices.push_back(pOtherDevice);
    // Everything queued for the peer is handed to the other copy as its peer socket would.
    std::vector<uint32_t> vecCounts; // the group's count in each change of it sent to the peer
    auto pump = [&]
    {
        std::vector<CCommsMessage*> vec;
        {
            std::lock_guard<std::mutex> lock(m_pPeer->m_pcLink->m_cQueueMutex);
            vec.swap(m_pPeer->m_pcLink->m_vecQueue);
        }
        vecCounts.clear();
        testing::internal::CaptureStdout();
        for (CCommsMessage* p : vec)
        {
            if (p->m_lChannel == -5 && p->m_lObject == PARAMREF_SYSTEM_GROUP && p->m_ulLength >= 36)
                vecCounts.push_back(static_cast<uint32_t>(p->pchGetPayload()[32]) |
                                    (static_cast<uint32_t>(p->pchGetPayload()[33]) << 8));
            if (p->m_lChannel == -5)
                vHandlePeerMessage(cOther, p->m_lObject, p->pchGetPayload(), p->m_ulLength);
            delete p;
        }
        testing::internal::GetCapturedStdout();
    };

    // Our member unit keeps its record of the group too.
    std::erase(m_pCore->m_vecDevices, m_pDevice);
    delete m_pDevice;
    auto* pDevice = new CGroupHoldingDevice(m_pCore.get(), 7);
    m_pCore->m_vecDevices.push_back(pDevice);
    CSystemGroup& g = *m_pSystemGroup;
    const int32_t G = g.ulGetGroupId();
    auto set = [&](int32_t lObj, int32_t lMthd, int32_t x1, int32_t x2, int32_t lKind, int64_t llValue)
    {
        CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, G, lObj, lMthd, x1, x2});
        v.ulValueType = lKind;
        v.ulValue = static_cast<uint32_t>(llValue);
        v.lValue = static_cast<int32_t>(llValue);
        g.pcSetParameter(v, false, false, false);
    };
    g.vAddMember(pDevice->m_ulDeviceId, DEVICE_MAC.data(), 2);
    const Bytes OFFLINE_MAC = {0x00, 0x1D, 0xC1, 0x01, 0x02, 0x03};
    g.vAddMember(0, OFFLINE_MAC.data(), 5);
    set(0, CGainObj::GAIN, 0, 0, PVT_LEVEL, -650);
    set(0, CGainObj::FLAG_BIT0, 0, 0, PVT_ONOFF, 1);
    set(2, CDelayObj::DELAY, 0, 0, PVT_DELAY, 2500);
    set(-3, 3, 0, -1, PVT_INTEGER, 0);
    set(-3, 3, 0, -1, PVT_INTEGER, 1);
    set(3, CFilterObj::FREQUENCY, 0, 0, PVT_FREQUENCY, 250000);
    set(3, CFilterObj::GAIN, 0, 0, PVT_LEVEL, -300);
    set(3, CFilterObj::Q, 0, 0, PVT_Q, 450);
    set(3, CFilterObj::FREQUENCY, 1, 0, PVT_FREQUENCY, 800000);
    set(3, CFilterObj::BYPASS, 1, 0, PVT_ONOFF, 1);
    set(-3, 1, 0, 0, PVT_ONOFF, 1); // the group's EQ bypass: band 0 is bypassed by it, band 1 by itself
    ASSERT_EQ(g.ulGetMemberCount(), 2u);
    ASSERT_EQ(g.ulGetBandCount(), 2u);
    ASSERT_TRUE(g.bGetEQBypass());

    m_pCore->vDeleteSystemGroup(G, true);
    pump();
    m_pCore->vUndo(1);
    pump();
    ASSERT_EQ(cOther.m_vecSystemGroups.size(), 1u);
    CSystemGroup& o = *cOther.m_vecSystemGroups[0];
    const int32_t O = o.ulGetGroupId();
    EXPECT_EQ(o.m_cGuid, g.m_cGuid);
    EXPECT_EQ(o.strGetName(), g.strGetName());

    EXPECT_EQ(o.ulGetMemberCount(), 2u);
    EXPECT_TRUE(o.bHasMember(pOtherDevice->m_ulDeviceId, DEVICE_MAC.data(), 2)) << "by its MAC, with our id";
    EXPECT_TRUE(o.bHasMember(0, OFFLINE_MAC.data(), 5)) << "a member not online, by its MAC";

    auto same = [&](int32_t lObj, int32_t lMthd, int32_t x1, const char* name)
    {
        const CParamValue a = g.cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, G, lObj, lMthd, x1, 0});
        const CParamValue b = o.cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, O, lObj, lMthd, x1, 0});
        EXPECT_EQ(b.ulValueType, a.ulValueType) << name;
        EXPECT_EQ(b.ulValue, a.ulValue) << name;
        EXPECT_EQ(b.lValue, a.lValue) << name;
    };
    auto all = [&](const char* when)
    {
        SCOPED_TRACE(when);
        same(0, CGainObj::GAIN, 0, "gain");
        same(0, CGainObj::FLAG_BIT0, 0, "mute");
        same(0, CGainObj::FLAG_BIT1, 0, "polarity");
        same(2, CDelayObj::DELAY, 0, "delay");
        same(-3, 1007, 0, "band count");
        same(-3, 1, 0, "EQ bypass");
        for (int32_t b = 0; b < 2; ++b)
            for (int32_t m : {int32_t{CFilterObj::TYPE}, int32_t{CFilterObj::FREQUENCY},
                              int32_t{CFilterObj::GAIN}, int32_t{CFilterObj::Q}, int32_t{CFilterObj::BYPASS}})
                same(3, m, b, ("band " + std::to_string(b) + " method " + std::to_string(m)).c_str());
    };
    all("after the undo");
    // Each change went with a count of its own, the last with the count the member unit was given:
    // this copy, its units and the peer go on from one count.
    ASSERT_FALSE(vecCounts.empty());
    EXPECT_TRUE(std::is_sorted(vecCounts.begin(), vecCounts.end()) &&
                std::adjacent_find(vecCounts.begin(), vecCounts.end()) == vecCounts.end());
    EXPECT_EQ(vecCounts.back(), g.m_ulMessageCounter);
    EXPECT_EQ(pDevice->m_ulToldCount, g.m_ulMessageCounter);
    EXPECT_EQ(o.cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, O, 0, CGainObj::GAIN, 0, 0}).lValue, -650);

    // The group's bypass taken off on both copies gives back the same bands: the one bypassed by
    // itself stays so.
    set(-3, 1, 0, 0, PVT_ONOFF, 1);
    CParamValue cToggle(ParamRef{PARAMREF_SYSTEM_GROUP, O, -3, 1, 0, 0});
    cToggle.ulValueType = PVT_ONOFF;
    cToggle.ulValue = 1;
    o.pcSetParameter(cToggle, false, false, false);
    all("after the EQ bypass is taken off");
    EXPECT_EQ(o.cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, O, 3, CFilterObj::BYPASS, 1, 0}).ulValue, 1u);
    EXPECT_EQ(o.cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, O, 3, CFilterObj::BYPASS, 0, 0}).ulValue, 0u);
}

// A link brought back by undo reaches the peer with its members.
TEST_F(PeerLinkTest, ALinkBroughtBackByUndoReachesThePeerWithItsMembers)
{
    m_pCore->m_bOnline = true;
    CCore cOther;
    auto* pOtherDevice = new CGroupHoldingDevice(&cOther, 3);
    cOther.m_vecDevices.push_back(pOtherDevice);
    const int32_t L = m_pLinkGroup->ulGetLinkId();
    CParamValue cAdd(ParamRef{PARAMREF_LINK_GROUP, L, PARAMREF_LINK_GROUP, 113, 0, 4});
    cAdd.ulValueType = PVT_TEXT;
    cAdd.strValue = CXPString(std::string(reinterpret_cast<const char*>(DEVICE_MAC.data()), 6));
    m_pLinkGroup->pcSetParameter(cAdd, false, false, false);
    ASSERT_EQ(m_pLinkGroup->ulGetMemberCount(), 1u);
    m_pLinkGroup->vResolveDeviceIds();

    m_pCore->vDeleteLinkGroup(L, true);
    m_pCore->vUndo(1);
    std::vector<CCommsMessage*> vec;
    {
        std::lock_guard<std::mutex> lock(m_pPeer->m_pcLink->m_cQueueMutex);
        vec.swap(m_pPeer->m_pcLink->m_vecQueue);
    }
    testing::internal::CaptureStdout();
    for (CCommsMessage* p : vec)
    {
        if (p->m_lChannel == -5)
            vHandlePeerMessage(cOther, p->m_lObject, p->pchGetPayload(), p->m_ulLength);
        delete p;
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(cOther.m_vecLinkGroups.size(), 1u);
    const CLinkGroup& o = *cOther.m_vecLinkGroups[0];
    EXPECT_EQ(o.cGetGuid(), m_pLinkGroup->cGetGuid());
    EXPECT_EQ(o.ulGetMemberCount(), 1u);
    EXPECT_EQ(o.ulGetLinkKind(), static_cast<uint32_t>(LINK_KIND_INPUTS));
    EXPECT_TRUE(o.bHasMember(pOtherDevice->m_ulDeviceId, DEVICE_MAC.data(), 4));
}

// The other copy of the program saved the system with its record of this copy; opening that file
// here must not make this copy a peer of itself (a connection that never comes online, and the
// changes shared with peers queued for it forever).
TEST_F(PeerLinkTest, AFileSavedByTheOtherCopyOpensWithoutThisCopyAsItsOwnPeer)
{
    CScopedDeviceFamily cPeers(
        DEVICE_FAMILY_PEER,
        [](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName) -> CDevice*
        { return new CTarn(pCore, lModel, lId, strName); });
    std::erase(m_pCore->m_vecDevices, static_cast<CDevice*>(m_pDevice));
    delete m_pDevice;
    m_pDevice = nullptr;
    auto* pSelf = new CTarn(m_pCore.get(), PEER_MODEL_ID, 5, CXPString("bob"));
    std::memcpy(pSelf->m_cGUID.m_UUID.data(), OUR_GUID.data(), 16);
    m_pCore->m_vecDevices.push_back(pSelf);
    m_pCore->m_vecPeers.push_back(pSelf);

    CTempDir cDir;
    const std::wstring strFile = (cDir / "show.qvl").wstring();
    testing::internal::CaptureStdout();
    const bool bSaved = m_pCore->bSaveSystemFile(strFile, false);
    const bool bOpened = bSaved && m_pCore->bOpenSystemFile(strFile);
    const std::string strOut = testing::internal::GetCapturedStdout();
    std::string strAlerts;
    for (const std::string& s : m_cPlatform.vecAlertTexts())
        strAlerts += s + "\n";
    ASSERT_TRUE(bSaved && bOpened) << strOut << strAlerts;

    ASSERT_EQ(m_pCore->m_vecPeers.size(), 1u);
    auto* pPeer = dynamic_cast<CTarn*>(m_pCore->m_vecPeers[0]);
    ASSERT_NE(pPeer, nullptr);
    EXPECT_EQ(pPeer->m_strName.sGetString(), "alice");
    EXPECT_EQ(Bytes(pPeer->m_cGUID.m_UUID.begin(), pPeer->m_cGUID.m_UUID.end()), PEER_GUID);
    EXPECT_EQ(m_pCore->m_vecDevices.size(), 1u) << "no device stands for this copy";
    std::vector<CDevice*> vecListed;
    m_pCore->pcGetObjectFactory()->vGetRackDevices(m_pCore->m_pConnectionsRack, vecListed);
    EXPECT_EQ(vecListed, std::vector<CDevice*>{pPeer}) << "the connections list the other copy alone";
}
