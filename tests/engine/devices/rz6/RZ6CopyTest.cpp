// Copies into an RZ6 from a linked RZ6 (whole device by the link's flags, one channel) and from one
// channel to another: what is copied, what is kept, and the blocks queued to the unit.

#include "RZ6TestSupport.h"

#include "devices/common/LinkCopyParts.h"
#include "devices/rz6/RZ6Device.h"

#include <cstring>
#include <string>

using rz6test::SQueued;
using rz6test::vecDrainQueue;
using rz6test::vecMethods;

namespace
{

// Plants one recognisable value in each kind of setting on a source device, runs a copy, then
// reads the same places in the target and the messages it queued. The tests that try several cases
// call SetUp again for each one, because a copy leaves its values in the target and would make the
// next case pass or fail for the wrong reason. The free test on link parts checks the flag
// decoding that the device copy depends on. Channels are numbered with the four inputs first, so
// channel 9 is output index 5 in the per-output arrays.
class RZ6Copy : public rz6test::CRZ6CoreFixture
{
protected:
    void SetUp() override
    {
        dev(301, "Target");
        m_pcSource = new CRZ6Device(m_pcCore.get(), 301, 42, CXPString("Source"));
        m_pcCore->vAddDevice(m_pcSource, 0, false);
        CRZ6ProcObjSet& s = m_pcSource->m_cCurrentProcObjs;
        s.m_cChannelGain[1].m_lGain = -600;
        s.m_cDelay[1].m_ulDelay = 480;
        // Matrix cells are stored input by input: input index 2 to output index 5 is 2 * 8 + 5 =
        // 21.
        s.m_cMatrixGain[2 * RZ6_NUM_OUTPUTS + 5].m_lGain = -1200;
        s.m_cOutputPEQ[5 * RZ6_OUTPUT_PEQ_BANDS + 3].m_lGain = 450;
        s.plGetFIRTaps(5)[7] = 4242;
        m_pcSource->m_cCurrentMemoryInfo.vSetChannelName(9, CXPString("Sub"));
        m_pcSource->m_cCurrentMemoryInfo.ulSampleRate = 48000;
        m_pcSource->m_abEQBypassAll[9] = 1;
        // The two sample rates differ on purpose. With equal rates, a copy that overwrote the
        // target's rate would go unnoticed.
        m_pcDevice->m_cCurrentMemoryInfo.ulSampleRate = 96000;
        // A non-zero preset lets the tests tell a device copy, which resets it to 0, from a
        // channel copy, which leaves it at 3.
        m_pcDevice->m_cInfo.ucActivePreset = 3;
        // Empties the target's queue so that the tests see only what the copy itself queues.
        vecDrainQueue(*m_pcDevice);
    }
    CRZ6Device* m_pcSource = nullptr;
};

// The block numbers of the queued block messages (method 126), in order.
std::vector<int32_t> vecBlocks(const std::vector<SQueued>& q)
{
    std::vector<int32_t> v;
    for (const SQueued& m : q)
        if (m.lMethod == 126 && m.payload.size() >= 8)
            v.push_back(m.payload[4] | (m.payload[5] << 8) | (m.payload[6] << 16) | (m.payload[7] << 24));
    return v;
}

} // namespace

TEST(LinkCopyParts, AFlagLeavesItsPartOutOnlyWhenTheLinkIsSelective)
{
    // The matrix belongs to the output parts alone and the GEQ to the input parts alone, so the
    // two full sets differ.
    const uint32_t ALL_IN =
        LINK_PART_GAIN | LINK_PART_DELAY | LINK_PART_DYNAMICS | LINK_PART_EQ | LINK_PART_DEQ | LINK_PART_GEQ;
    const uint32_t ALL_OUT = LINK_PART_GAIN | LINK_PART_DELAY | LINK_PART_DYNAMICS | LINK_PART_EQ |
                             LINK_PART_DEQ | LINK_PART_MATRIX;
    // Bit 0x0002 makes the link selective; without it the exclusion bits are ignored, as in 0x0001
    // | 0x0020. With it, 0x0020 drops the input delay and leaves the output parts whole, since the
    // two sides have separate bits.
    struct
    {
        uint32_t ulFlags, ulIn, ulOut;
    } const aCases[] = {
        {0x0000, ALL_IN, ALL_OUT},
        {0x0001 | 0x0020, ALL_IN, ALL_OUT},
        {0x0002 | 0x0020, ALL_IN & ~LINK_PART_DELAY, ALL_OUT},
        {0x0002 | 0x2000 | 0x0008, ALL_IN & ~(LINK_PART_GEQ | LINK_PART_DYNAMICS), ALL_OUT},
        {0x0002 | 0x0080 | 0x0400, ALL_IN, ALL_OUT & ~(LINK_PART_MATRIX | LINK_PART_EQ)},
        {0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0040 | 0x0100 | 0x0200 | 0x0400 | 0x1000,
         LINK_PART_DELAY | LINK_PART_GEQ, LINK_PART_DELAY | LINK_PART_MATRIX},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(ulLinkInputParts(c.ulFlags), c.ulIn) << std::hex << c.ulFlags;
        EXPECT_EQ(ulLinkOutputParts(c.ulFlags), c.ulOut) << std::hex << c.ulFlags;
    }
}

TEST_F(RZ6Copy, ADeviceCopyTakesWhatTheFlagsAllowAndKeepsTheSampleRate)
{
    struct
    {
        uint32_t ulFlags;
        bool bDelay, bMatrix;
    } const aCases[] = {
        {0x0002 | 0x0020, false, true}, {0x0001 | 0x0020, true, true}, {0x0002 | 0x0080, true, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulFlags);
        // Without a fresh target, the matrix gain copied by the second case would still be there
        // in the third, which expects it left out.
        SetUp();
        CRZ6Device& d = *m_pcDevice;
        d.vCopySettingsFromDevice(m_pcSource, c.ulFlags);
        const CRZ6ProcObjSet& t = d.m_cCurrentProcObjs;
        EXPECT_EQ(t.m_cChannelGain[1].m_lGain, -600);
        // A part left out keeps the target's own value, here the delay of 0 it started with.
        EXPECT_EQ(t.m_cDelay[1].m_ulDelay, c.bDelay ? 480u : 0u);
        EXPECT_EQ(t.m_cMatrixGain[2 * RZ6_NUM_OUTPUTS + 5].m_lGain == -1200, c.bMatrix);
        EXPECT_EQ(t.m_cOutputPEQ[5 * RZ6_OUTPUT_PEQ_BANDS + 3].m_lGain, 450);
        EXPECT_EQ(t.plGetFIRTaps(5)[7], 4242);
        EXPECT_EQ(d.m_cCurrentMemoryInfo.strGetChannelName(9).sGetString(), "Sub");
        EXPECT_EQ(d.m_cCurrentMemoryInfo.ulSampleRate, 96000u);
        EXPECT_EQ(d.m_abEQBypassAll[9], 1);
        EXPECT_EQ(d.m_cInfo.ucActivePreset, 0);
        const std::vector<SQueued> q = vecDrainQueue(d);
        // Guards the six-element range taken below. Other messages may follow those six.
        ASSERT_GE(q.size(), 6u);
        const std::vector<int32_t> vecAll = vecMethods(q);
        EXPECT_EQ(std::vector<int32_t>(vecAll.begin(), vecAll.begin() + 6),
                  (std::vector<int32_t>{125, 126, 126, 126, 126, 126}));
        // The same five blocks go out whatever the flags leave out. Input blocks 0 and 1 come
        // first, then output blocks 3 and 4, and block 2 last.
        EXPECT_EQ(vecBlocks(q), (std::vector<int32_t>{0, 1, 3, 4, 2}));
    }
}

TEST_F(RZ6Copy, AChannelCopyQueuesItsSidesBlocks)
{
    // Block 2 closes the list for both sides. Channel 12 is past the last channel and 1 to 9
    // crosses from input to output, so neither queues a block.
    struct
    {
        uint32_t ulFrom, ulTo;
        std::vector<int32_t> vecBlocks;
    } const aCases[] = {{1, 3, {0, 1, 2}}, {9, 10, {3, 4, 2}}, {12, 3, {}}, {1, 9, {}}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulFrom);
        SetUp();
        CRZ6Device& d = *m_pcDevice;
        d.vCopyChannelFromDevice(m_pcSource, c.ulFrom, c.ulTo, 0x0001);
        EXPECT_EQ(vecBlocks(vecDrainQueue(d)), c.vecBlocks);
        EXPECT_EQ(d.m_cInfo.ucActivePreset, 3);
        if (c.ulTo == 3 && c.ulFrom == 1)
            EXPECT_EQ(d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay, 480u);
        if (c.ulFrom == 9)
        {
            EXPECT_EQ(d.m_abEQBypassAll[10], 1);
            // No FIR data and no cross-points with a channel copy.
            EXPECT_EQ(d.m_cCurrentProcObjs.plGetFIRTaps(6)[7], 0);
        }
    }
}

TEST_F(RZ6Copy, ChannelSettingsWithinTheCurrentSettings)
{
    CRZ6Device& d = *m_pcSource;
    d.vCopyChannelSettings(9, 11);
    // A reference to the live settings, so the checks after the later copies see their results
    // too.
    const CRZ6ProcObjSet& s = d.m_cCurrentProcObjs;
    // Channel 11 is output index 7, so the band copied from output index 5 lands there.
    EXPECT_EQ(s.m_cOutputPEQ[7 * RZ6_OUTPUT_PEQ_BANDS + 3].m_lGain, 450);
    // Name, FIR and matrix stay.
    EXPECT_EQ(d.m_cCurrentMemoryInfo.strGetChannelName(11).sGetString(), "Output 8");
    EXPECT_EQ(s.plGetFIRTaps(7)[7], 0);
    EXPECT_NE(s.m_cMatrixGain[2 * RZ6_NUM_OUTPUTS + 7].m_lGain, -1200);
    d.vCopyChannelSettings(1, 2);
    EXPECT_EQ(s.m_cDelay[2].m_ulDelay, 480u);
    EXPECT_EQ(s.m_cChannelGain[2].m_lGain, -600);
    d.vCopyChannelSettings(1, 9); // across the sides: nothing
    EXPECT_NE(s.m_cDelay[9].m_ulDelay, 480u);
}
