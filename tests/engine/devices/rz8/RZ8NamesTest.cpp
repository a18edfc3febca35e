// Gain and mute reports of an RZ8 unit (136, 139) written by hand, and the names of its channels
// and sources.

#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8Family.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

using namespace rz8reply;

namespace
{

// Feeds hand-built gain and mute reports to a device that records the commands it executes, then
// compares those records by position, so the order counts as much as the values. One helper writes
// the report header, another flattens the recorded commands into comparable rows. The second half
// puts a device into a core and asks it for channel, source and I/O names by index, including
// indexes just outside the known ranges.
const uint8_t kNamesTestMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x31};

// The report's header: model, MAC, two bytes of padding, entry count.
Bytes vecPanelReportHeader(int32_t lModel, int32_t lCount)
{
    // The header takes 4 + 6 + 2 + 4 = 16 bytes; the padding brings the count to offset 12. The
    // entries follow directly, so callers append them to the returned bytes.
    Bytes v;
    vI32(v, lModel);
    v.insert(v.end(), kNamesTestMac, kNamesTestMac + 6);
    vZeros(v, 2);
    vI32(v, lCount);
    return v;
}

// One recorded command without its device id. The defaulted comparison lets a test check a whole
// row at once; the tests fill it by position, so the field order matters.
struct SExecuted
{
    int32_t lChannel, lObject, lMethod, lEx1, lEx2;
    int32_t lValue;
    bool operator==(const SExecuted&) const = default;
};

std::vector<SExecuted> vecExecutedOf(const CRZ8ReplyDevice& d, bool bGains)
{
    std::vector<SExecuted> v;
    for (const CParamValue& c : d.m_vecExecuted)
    {
        const ParamRef& r = c.m_cParamRef;
        // Gains are negative and come from the signed member, mutes from the unsigned one; bGains
        // has to match the report that was sent.
        v.push_back(
            {r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, bGains ? c.lValue : int32_t(c.ulValue)});
    }
    return v;
}

} // namespace

TEST_F(RZ8ReplyFixture, PanelGainReportSetsEveryEntryInOrderAndTheUsedModules)
{
    CRZ8ReplyDevice* d = pcAddDevice(600, kNamesTestMac);
    d->m_cCurrentModules[4].m_cGUID = CGUID(1); // slot 4 empty
    const int32_t id = d->m_ulDeviceId;
    Bytes v = vecPanelReportHeader(600, 88);
    // Each value names the entry it was read from: -480 can only be entry 48. The 88 entries are
    // 16 channel gains, 16 x 4 source gains and 8 module gains, so output 0 source 0 sits at 16 +
    // 8 x 4 = 48.
    for (int32_t k = 0; k < 88; ++k)
        vI32(v, -10 * k);
    d->vHandleControlPanelRequest(136, uint32_t(v.size()), v.data());

    const std::vector<SExecuted> got = vecExecutedOf(*d, true);
    // An assertion that stops the test, because the iterator begin() + 80 below needs at least 80
    // records.
    ASSERT_GE(got.size(), 80u);
    EXPECT_EQ(got[0], (SExecuted{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(got[7], (SExecuted{7, 0, 0, 0, 0, -70}));
    EXPECT_EQ(got[8], (SExecuted{8, 0, 0, 0, 0, -80}));    // output 0 after the 8 input slots
    EXPECT_EQ(got[16], (SExecuted{0, 1, 0, id, 0, -160})); // input 0 source 0
    EXPECT_EQ(got[19], (SExecuted{0, 1, 0, id, 3, -190}));
    EXPECT_EQ(got[48], (SExecuted{8, 1, 0, id, 0, -480})); // output 0 source 0
    EXPECT_EQ(got[79], (SExecuted{15, 1, 0, id, 3, -790}));
    // Module entries 80-87 by slot number, the empty slot stepped over.
    std::vector<SExecuted> vecModules(got.begin() + 80, got.end());
    std::vector<SExecuted> vecWant;
    // A skipped slot still uses up its entry: slot 5 expects -850 from entry 85, not -840 from
    // entry 84.
    for (int32_t m = 0; m < 8; ++m)
        if (d->bIsModuleSlotUsed(m))
            vecWant.push_back({-2, 0, 0, m, 0, -10 * (80 + m)});
    EXPECT_EQ(vecModules, vecWant);
    EXPECT_FALSE(d->bIsModuleSlotUsed(4));
    for (const CParamValue& c : d->m_vecExecuted)
        EXPECT_EQ(c.ulValueType, PVT_LEVEL);
    // Values taken from a report must not be sent again or passed on to links and peers.
    for (const CExecuteFlags& f : d->m_vecFlags)
        EXPECT_FALSE(f.bSend || f.bLinks || f.bPeers);
}

TEST_F(RZ8ReplyFixture, PanelMuteReportSkipsOutputsWithoutAModuleAndRefusesWhatItCannotRead)
{
    CRZ8ReplyDevice* d = pcAddDevice(600, kNamesTestMac);
    d->m_cCurrentModules[2].m_ulNumWays = 0; // output 2 belongs to no module now
    Bytes v = vecPanelReportHeader(600, 80);
    // Bit 1 is set in all entries, so a reader that tested the byte for non-zero would mute even
    // the even ones.
    for (int32_t k = 0; k < 80; ++k)
        vU8(v, uint8_t(k & 1 ? 0x03 : 0x02)); // bit 0 alone is the mute
    d->vHandleControlPanelRequest(139, uint32_t(v.size()), v.data());
    const std::vector<SExecuted> got = vecExecutedOf(*d, false);
    // Output 2 is channel 8 + 2 = 10; its entry is the one of 80 that gives no command.
    ASSERT_EQ(got.size(), 79u);
    EXPECT_EQ(got[9], (SExecuted{9, 0, 1, 0, 0, 1}));   // output 1: entry 9
    // Had the reader closed the gap, channel 11 would take entry 10, which is 0x02, and come out
    // unmuted.
    EXPECT_EQ(got[10], (SExecuted{11, 0, 1, 0, 0, 1})); // output 3 reads its own entry 11
    EXPECT_EQ(d->m_vecExecuted[0].ulValueType, PVT_ONOFF);

    struct Row
    {
        const char* pszWhy;
        int32_t lMethod;
        Bytes payload;
    };
    // The count promises 88 x 4 = 352 bytes of gains, and 348 follow.
    Bytes vecShort = vecPanelReportHeader(600, 88);
    vZeros(vecShort, 87 * 4); // one gain short of the count
    Bytes vecOther = vecPanelReportHeader(601, 80);
    vZeros(vecOther, 80);
    Bytes vecNoCount = vecPanelReportHeader(600, 80);
    vecNoCount.resize(15);
    for (const Row& row :
         {Row{"short of its count", 136, vecShort}, Row{"another model", 139, vecOther},
          Row{"cut inside its header", 139, vecNoCount}, Row{"another method", 137, vecOther}})
    {
        SCOPED_TRACE(row.pszWhy);
        // Drops the commands of the accepted report and of the row before, so what is left comes
        // from this row alone.
        d->m_vecExecuted.clear();
        d->vHandleControlPanelRequest(row.lMethod, uint32_t(row.payload.size()), row.payload.data());
        EXPECT_TRUE(d->m_vecExecuted.empty());
    }
}

namespace
{

class RZ8Names : public ::testing::Test
{
protected:
    RZ8Names() : m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice =
            dynamic_cast<CRZ8Device*>(m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string()));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }

    // Members are destroyed in reverse order: the core goes first, while the family registration
    // and the platform services still exist.
    CHeadlessPlatformServices m_cPlatform;
    CScopedDeviceFamily m_cFamily;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(RZ8Names, ChannelsAndSourcesAreNamed)
{
    CRZ8Device& d = *m_pcDevice;
    d.m_cCurrentChannels.m_acInputs[1].m_cInputInfo.vSetName("Vocal left");
    d.m_cCurrentModules[3].m_strWayNames[0] = "Sub";
    const int32_t id = d.m_ulDeviceId;
    struct Row
    {
        ParamRef cRef;
        const char* pszName;
    };
    // The fifth value picks the numbering: 0 for the device's channels, 1 for its inputs and
    // outputs. In the second, 35 is the fourth failover source, so the first is 32; outputs start
    // at 65 and end at 96.
    for (const Row& row : {
             Row{{id, 1, 0, 0, 0, 0}, "Vocal left"},
             Row{{id, 11, 0, 0, 0, 0}, "Sub"}, // output 3, way 0 of module 3
             Row{{id, 0, 0, 0, 1, 0}, "Analogue In 1"},
             Row{{id, 8, 0, 0, 1, 0}, "AES In 1"},
             Row{{id, 16, 0, 0, 1, 0}, "Dante In 1"},
             Row{{id, 35, 0, 0, 1, 0}, "Failover 4"},
             Row{{id, 50, 0, 0, 1, 0}, ""},
             Row{{id, 65, 0, 0, 1, 0}, "Analogue Out 1"},
             Row{{id, 80, 0, 0, 1, 0}, "AES Out 8"},
             Row{{id, 96, 0, 0, 1, 0}, "Dante Out 16"},
             Row{{id, 97, 0, 0, 1, 0}, ""},
             Row{{id, -7, 0, 0, 1, 0}, ""},
         })
    {
        SCOPED_TRACE(row.cRef.ulChIdx);
        EXPECT_EQ(d.strGetChannelNameForRef(row.cRef).sGetString(), row.pszName);
    }
    EXPECT_EQ(d.strGetChannelName(16).sGetString(), "");
    // Type first, then an index from 0: type 2 with index 1 is the second AES input. Type 6 gives
    // the name of an output, here output 3.
    EXPECT_EQ(d.strGetSourceTypeName(4, 0).sGetString(), "Failover 1");
    EXPECT_EQ(d.strGetSourceTypeName(2, 1).sGetString(), "AES In 2");
    EXPECT_EQ(d.strGetSourceTypeName(6, 3).sGetString(), "Sub");
    EXPECT_EQ(d.strGetSourceTypeName(7, 0).sGetString(), "");
    EXPECT_EQ(d.strGetChannelOrIOName(11, 0).sGetString(), "Sub");
    EXPECT_EQ(d.strGetChannelOrIOName(16, 0).sGetString(), "");
    // This call counts I/O entries differently from the references above: 16 is the first analogue
    // output here, but Dante In 1 there.
    EXPECT_EQ(d.strGetChannelOrIOName(16, 1).sGetString(), "Analogue Out 1");
    EXPECT_EQ(d.strGetChannelOrIOName(40, 1).sGetString(), "");
}
