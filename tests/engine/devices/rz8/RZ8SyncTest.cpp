// Settings sync of an RZ8 unit going online: what a fetch and the full read queue, the load total
// that follows the requests that count (so that a load always ends), what a send queues and counts,
// and locked settings kept from a firmware that cannot hold them.

#include "RZ8ReplyTestSupport.h"

#include <algorithm>
#include <map>

using namespace rz8reply;

namespace
{

// Answers every counted request of the queue head first, as a unit would, until the queue is empty
// or the load has ended; returns how many replies were handed over.
size_t nAnswerQueue(CRZ8ReplyDevice& d)
{
    size_t nReplies = 0;
    for (int guard = 0; guard < 2000; ++guard)
    {
        std::unique_ptr<CCommsMessage> pcHead;
        {
            std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
            if (d.m_pcLink->m_vecQueue.empty())
                break;
            pcHead.reset(d.m_pcLink->m_vecQueue.front());
            d.m_pcLink->m_vecQueue.erase(d.m_pcLink->m_vecQueue.begin());
        }
        if (pcHead->m_lChannel != -1)
            continue;
        // An acknowledgement for everything: handlers that take data refuse it, and it still counts.
        const Bytes ack = vecRZ8Words({2222});
        d.vReply(pcHead->m_ulMethod, ack);
        ++nReplies;
    }
    return nReplies;
}

} // namespace

TEST_F(RZ8ReplyFixture, FetchQueuesTheDeviceRequestsTheFullReadThenThePresetsInUse)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    CRZ8ReplyPanel* pPanel = d->pcAttachPanel();
    d->m_cDeviceInfo.m_ulFirmwareVersion = 10200950;
    d->vSyncSettings(0);
    EXPECT_TRUE(d->m_bBulkLoad.load());
    EXPECT_EQ(pPanel->m_vecTransfers.front(), 0);
    const auto q = vecRZ8Queued(*d);
    std::vector<int32_t> methods = vecRZ8Methods(q);
    // The bulk order puts later requests right behind the head: compare as a set of counts.
    std::map<int32_t, int> counts;
    for (int32_t m : methods)
        ++counts[m];
    // Asked twice, once by the full read: the queue keeps one of each.
    EXPECT_EQ(counts[104], 1);
    EXPECT_EQ(counts[217], 1);
    EXPECT_EQ(counts[161], 1);
    EXPECT_EQ(counts[119], 1); // the current preset information once
    EXPECT_EQ(counts[177], 8);
    EXPECT_EQ(counts[185], 1);
    EXPECT_EQ(counts[181], 8);
    EXPECT_EQ(counts[179], 16);
    EXPECT_EQ(counts[0], 8); // FIR information of each output (channel 8 + o, object 18)
    EXPECT_EQ(counts[226], 1);
    EXPECT_EQ(counts[183], 0);
    EXPECT_EQ(counts[118], 1);
    EXPECT_EQ(counts[221], 0);
    for (int32_t m : {216, 196, 200, 168, 213, 166, 214, 153, 154})
        EXPECT_EQ(counts[m], 1) << m;
    // Counted: 119, 8 x 177, 185, 8 x 181, 16 x 179, 226 and 118.
    EXPECT_EQ(d->m_ulLoadExpected, 1u + 8u + 1u + 8u + 16u + 1u + 1u);
    EXPECT_EQ(d->m_ulLoadReceived, 0u);
}

TEST_F(RZ8ReplyFixture, FullReadOfAnOldGF73AndOfAGF35)
{
    struct Row
    {
        int32_t lModel;
        uint32_t ulFirmware;
        uint32_t ulTotal;
        int n183;
        int n226;
    };
    for (const Row& r : {Row{600, 10200950, 33, 0, 1}, Row{600, 10200949, 40, 8, 0}, Row{600, 0, 40, 8, 0},
                         Row{601, 0, 29, 0, 1}})
    {
        CRZ8ReplyDevice* d = pcAddDevice(r.lModel);
        d->m_cDeviceInfo.m_ulFirmwareVersion = r.ulFirmware;
        d->vRequestAllSettings();
        EXPECT_TRUE(d->m_bBulkLoad.load());
        // inputs + 2 x outputs + modules + failover, and the preset information and the routing, which
        // count too.
        EXPECT_EQ(d->m_ulLoadExpected, r.ulTotal + 2) << r.lModel << " " << r.ulFirmware;
        const auto methods = vecRZ8Methods(vecRZ8Queued(*d));
        EXPECT_EQ(std::count(methods.begin(), methods.end(), 183), r.n183);
        EXPECT_EQ(std::count(methods.begin(), methods.end(), 226), r.n226);
    }
}

TEST_F(RZ8ReplyFixture, AFetchEndsWhenEveryCountedReplyHasArrivedWhateverTheRepliesHold)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    d->vSyncSettings(0);
    nAnswerQueue(*d);
    EXPECT_FALSE(d->m_bBulkLoad.load());
    EXPECT_EQ(d->m_ulLoadReceived, d->m_ulLoadExpected);
}

TEST_F(RZ8ReplyFixture, AFetchWithPresetsInUseGrowsItsTotalAsTheRepliesRevealTheWork)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    d->vSyncSettings(0);
    const uint32_t ulStart = d->m_ulLoadExpected;
    Bytes inUse = vecRZ8Words({64});
    Bytes flags(64, 0);
    flags[2] = 1;
    inUse.insert(inUse.end(), flags.begin(), flags.end());
    d->vReply(118, inUse);
    EXPECT_EQ(d->m_ulLoadExpected, ulStart + 1); // its preset information
    EXPECT_EQ(d->m_ulLoadReceived, 1u);          // the 118 reply itself
    // Its preset information: routing, 8 inputs, 8 outputs, 8 modules.
    Bytes record = vecRZ8Words({3, 0});
    Bytes body(420, 0);
    vPutAt(body, 416, 0x4F);
    record.insert(record.end(), body.begin(), body.end());
    d->vReply(119, record);
    EXPECT_EQ(d->m_ulLoadExpected, ulStart + 1 + 1 + 16 + 8);
    EXPECT_EQ(d->m_ulLoadReceived, 2u);
}

TEST_F(RZ8ReplyFixture, LockedSettingsAreNotSentToAUnitWhoseFirmwareIsKnown)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    d->m_cDeviceInfo.m_ulFirmwareVersion = 10200950;
    d->pcGetImage(12)->m_cChannels.m_acOutputs[2].m_cGain.m_ucLockByte = 1;
    d->vSyncSettings(1);
    // A fetch instead, and the notice goes to the interface thread rather than blocking here.
    EXPECT_TRUE(d->m_bBulkLoad.load());
    const auto methods = vecRZ8Methods(vecRZ8Queued(*d));
    EXPECT_EQ(std::count(methods.begin(), methods.end(), 118), 1);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), 113), 0);
    const auto notices = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].pcText()->sGetString(), "Cannot load locked settings into this firmware "
                                                 "version. Getting settings from device instead");
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(RZ8ReplyFixture, SendQueuesTheNameSecurityCurrentSettingsThenThePresetsAndCountsTheirSteps)
{
    struct Row
    {
        const char* pszName;
        int32_t lModel;
        uint32_t ulFirmware;
        int n225;
        int n184;
        int n222;
    };
    // Preset 3 holds everything, preset 9 nothing but its preset information.
    for (const Row& r :
         {Row{"GF73 at 1.2.0.950", 600, 10200950, 1, 8, 2}, Row{"GF73 at 1.2.0.951", 600, 10200951, 2, 0, 2},
          Row{"GF35 at any firmware", 601, 0, 2, 0, 1}, Row{"GF73 at 0.1.0.610", 600, 100610, 0, 16, 1}})
    {
        CRZ8ReplyDevice* d = pcAddDevice(r.lModel);
        d->m_cDeviceInfo.m_ulFirmwareVersion = r.ulFirmware;
        d->m_ucPresetInUse[2] = 1;
        d->m_sPresetInfo[2].ulStoreFlags = 0x1FF;
        d->m_ucPresetInUse[8] = 1;
        d->m_sPresetInfo[8].ulStoreFlags = 0;
        d->vSyncSettings(1);
        const auto q = vecRZ8Queued(*d);
        const auto methods = vecRZ8Methods(q);
        ASSERT_FALSE(methods.empty());
        EXPECT_EQ(methods.front(), 113) << r.pszName;
        EXPECT_EQ(std::count(methods.begin(), methods.end(), 225), r.n225) << r.pszName;
        EXPECT_EQ(std::count(methods.begin(), methods.end(), 184), r.n184) << r.pszName;
        EXPECT_EQ(std::count(methods.begin(), methods.end(), 222), r.n222) << r.pszName;
        EXPECT_EQ(std::count(methods.begin(), methods.end(), 125), 3)
            << r.pszName; // current, presets 3 and 9
        // The total is the settings messages queued whose replies carry the step code.
        uint32_t ulSteps = 0;
        for (const CRZ8Queued& m : q)
            if (m.lChannel == -1 &&
                (m.lMethod == 125 || m.lMethod == 180 || m.lMethod == 182 || m.lMethod == 178 ||
                 m.lMethod == 184 || m.lMethod == 186 || m.lMethod == 198 || m.lMethod == 202 ||
                 m.lMethod == 222 || m.lMethod == 225))
                ++ulSteps;
        EXPECT_EQ(d->m_ulNetSectionsExpected, ulSteps) << r.pszName;
        EXPECT_EQ(d->m_ulNetSectionsReceived, 0u);
    }
}

TEST_F(RZ8ReplyFixture, LockedSettingsGoToAUnitWhoseFirmwareIsNotKnown)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    d->m_cCurrentChannels.m_acOutputs[2].m_cGain.m_ucLockByte = 1;
    d->vSyncSettings(1);
    const auto methods = vecRZ8Methods(vecRZ8Queued(*d));
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ(methods.front(), 113);
    EXPECT_FALSE(d->m_bBulkLoad.load());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
}

TEST_F(RZ8ReplyFixture, SendStepsCountUpToTheTotalOfTheMessagesSent)
{
    CRZ8ReplyDevice* d = pcAddDevice(601);
    d->vSyncSettings(1);
    const uint32_t ulTotal = d->m_ulNetSectionsExpected;
    ASSERT_GT(ulTotal, 0u);
    for (uint32_t i = 0; i < ulTotal + 3; ++i)
        d->vReply(180, vecRZ8Words({223}));
    EXPECT_EQ(d->m_ulNetSectionsReceived, ulTotal);
}
