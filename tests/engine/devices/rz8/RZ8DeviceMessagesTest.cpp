// The RZ8 send queue and settings messages: every message against bytes written out by hand from
// the record tables, with its header, reply wait and no-repeat flag; the queue's repeat and
// ordering rules; the read-back requests; the band lookups and the channel-set value copy.

#include "core/DeviceLink.h"
#include "devices/rz8/RZ8Device.h"

#include "RZ8TestBytes.h"

#include <cstring>
#include <memory>

namespace
{

// A copy of one queued message, payload included, so that a test can look at it without holding
// the queue lock.
struct CRZ8Sent
{
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    Bytes payload;
    bool bNoRepeat = false;
    int32_t lWait = 0;
};

// Reads the queue under its mutex and leaves the messages in it. The result keeps the queue order,
// so index 0 is the head.
std::vector<CRZ8Sent> vecRZ8Queue(CDevice& d)
{
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    std::vector<CRZ8Sent> v;
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
        v.push_back({p->m_lChannel, p->m_lObject, p->m_ulMethod,
                     Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength), p->m_bNoRepeatCheck,
                     p->m_ulTimeout});
    return v;
}

// Model 600 is the default. Tests pass 601 where the inputs and outputs matter: 600 sends failover
// records for eight inputs, 601 for none.
std::unique_ptr<CRZ8Device> pcNewMsgRZ8(int32_t lModel = 600)
{
    return std::make_unique<CRZ8Device>(nullptr, lModel, 4, CXPString("Unit"));
}

// Checks the message's header fields and hands back its payload.
Bytes vecCheckRZ8Message(std::unique_ptr<CCommsMessage> p, int32_t lMethod, int32_t lWait, bool bNoRepeat,
                         int32_t lChannel = -1, int32_t lObject = 0)
{
    // The unique_ptr frees the message on return. A null message is reported here and gives an
    // empty payload, so the caller's comparison fails instead of crashing.
    EXPECT_TRUE(p);
    if (!p)
        return {};
    EXPECT_EQ(p->m_lChannel, lChannel);
    EXPECT_EQ(p->m_lObject, lObject);
    EXPECT_EQ(p->m_ulMethod, lMethod);
    EXPECT_TRUE(p->m_bExpectingReply);
    EXPECT_EQ(p->m_ulTimeout, lWait) << lMethod;
    EXPECT_EQ(p->m_bNoRepeatCheck, bNoRepeat) << lMethod;
    // The frame starts with 16 bytes: channel, object, method and payload length, 32 bits each.
    // Comparing them shows that the fields checked above also reach the wire in that order.
    const Bytes frame = vecFrame(*p);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 16),
              Bytes(CLe().i32(lChannel).i32(lObject).i32(lMethod).u32(p->m_ulLength)));
    return vecPayload(*p);
}

// Gives a field of exactly n bytes: short names are padded with zeros, longer ones are cut at n
// without a terminator.
Bytes vecName(const std::string& s, size_t n)
{
    Bytes v(n, 0);
    std::memcpy(v.data(), s.data(), std::min(s.size(), n));
    return v;
}

// ---- Queue ----------------------------------------------------------------------------------------------

CCommsMessage* pcRZ8Change(int32_t lChannel, int32_t lObject, int32_t lMethod, const Bytes& payload,
                           bool bNoRepeat = false)
{
    auto* p = new CCommsMessage();
    p->vSetMessage(lChannel, lObject, lMethod, uint32_t(payload.size()), payload.data(), true);
    // Without this flag a new message may replace a queued one with the same channel, object and
    // method.
    p->m_bNoRepeatCheck = bNoRepeat;
    return p;
}

TEST(RZ8Queue, RepeatsAndCrossPointsReplaceEachOther)
{
    auto d = pcNewMsgRZ8();
    d->vAddCommsMessage(pcRZ8Change(3, 0, 0, CLe().i32(-100)));
    // Same channel, object and method as the message before it, so -200 takes the place of -100
    // and one entry remains.
    d->vAddCommsMessage(pcRZ8Change(3, 0, 0, CLe().i32(-200)));
    // Object 12 with equal bytes 4-7 replace each other even with the no-repeat flag on both.
    d->vAddCommsMessage(pcRZ8Change(9, 12, 4, CLe().i32(1).i32(7), true));
    d->vAddCommsMessage(pcRZ8Change(9, 12, 4, CLe().i32(2).i32(7), true));
    d->vAddCommsMessage(pcRZ8Change(9, 12, 4, CLe().i32(3).i32(8), true));
    const auto q = vecRZ8Queue(*d);
    // Five messages leave three: -200 for -100, then 2/7 for 1/7, while 3/8 differs in its second
    // value and keeps an entry of its own.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].payload, Bytes(CLe().i32(-200)));
    EXPECT_EQ(q[1].payload, Bytes(CLe().i32(2).i32(7)));
    EXPECT_EQ(q[2].payload, Bytes(CLe().i32(3).i32(8)));
}

TEST(RZ8Queue, BulkTransferLetsChangesAheadButNotItsOwnRequests)
{
    auto d = pcNewMsgRZ8();
    // Has to be set before the messages are added, because it decides where vAddCommsMessage
    // inserts them.
    d->m_bBulkLoad = true;
    d->vAddCommsMessage(pcRZ8Change(-1, 0, 120, CLe().i32(1), true)); // into an empty queue
    d->vAddCommsMessage(pcRZ8Change(-1, 0, 120, CLe().i32(2), true)); // a transfer request: at the end
    d->vAddCommsMessage(pcRZ8Change(2, 0, 0, CLe().i32(-300)));       // a change: behind the head
    // The queue grows from [1] to [1, 2] to [1, change, 2]: the change passes the waiting request
    // but not the head.
    const auto q = vecRZ8Queue(*d);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].payload, Bytes(CLe().i32(1)));
    EXPECT_EQ(q[1].lChannel, 2);
    EXPECT_EQ(q[2].payload, Bytes(CLe().i32(2)));
}

// ---- Device-level messages ----------------------------------------------------------------------------

TEST(RZ8Messages, DeviceNameAndIONamesQueueThemselves)
{
    auto d = pcNewMsgRZ8(601);
    // Longer than the field. The record is 50 bytes with a closing zero, so 49 of the 60
    // characters survive.
    d->m_strName = CXPString(std::string(60, 'x'));
    // This call and the next put their messages into the queue themselves instead of returning
    // them, so the results are read from there in call order.
    d->vSendDeviceName();
    d->vSendMatrixBlock();
    const auto q = vecRZ8Queue(*d);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].lWait, 50);
    EXPECT_FALSE(q[0].bNoRepeat);
    EXPECT_EQ(q[0].payload, Bytes(CLe().i32(50).fill(49, 'x').u8(0)));

    CLe e;
    // 512 bytes are 32 names of 16 bytes: 4 + 4 inputs and 8 + 8 outputs make 24, and the last 8
    // places stay empty.
    e.i32(512);
    for (int i = 1; i <= 4; ++i)
        e.raw(vecName("Analogue In " + std::to_string(i), 16));
    for (int i = 1; i <= 4; ++i)
        e.raw(vecName("AES In " + std::to_string(i), 16));
    for (int i = 1; i <= 8; ++i)
        e.raw(vecName("Analogue Out " + std::to_string(i), 16));
    for (int i = 1; i <= 8; ++i)
        e.raw(vecName("AES Out " + std::to_string(i), 16));
    e.zeros(8 * 16);
    EXPECT_EQ(q[1].lMethod, 122);
    EXPECT_EQ(q[1].lWait, 50);
    EXPECT_FALSE(q[1].bNoRepeat);
    EXPECT_EQ(q[1].payload, Bytes(e));
}

TEST(RZ8Messages, SecuritySettingsAndNameRecord)
{
    auto d = pcNewMsgRZ8();
    d->m_cSecuritySettings.m_sUserProfile[0].ulPIN = 4321;
    CLe e;
    // 216 bytes are six profiles of 36 bytes: 16, then the 4-byte PIN, then 16. The five profiles
    // not touched above go out with a PIN of 0xFFFFFFFF.
    e.i32(216).zeros(16).u32(4321).zeros(16);
    for (int i = 1; i < 6; ++i)
        e.zeros(16).u32(0xFFFFFFFFu).zeros(16);
    EXPECT_EQ(vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildIOConfigMessage()), 218, 60, true),
              Bytes(e));

    // The array counts from 0 and the message from 1, so entry 2 is sent as preset 3.
    d->m_sPresetInfo[2].ulStoreFlags = 0x1FF;
    // The length 420 covers what follows it: 64 for the name, 4 + 4, the 8 numbered bytes, 336
    // zero bytes and 4 for the flags.
    const Bytes expected = CLe()
                               .i32(3)
                               .i32(420)
                               .raw(vecName("Preset 3", 64))
                               .u32(0)
                               .i32(1)
                               .u8(0)
                               .u8(1)
                               .u8(2)
                               .u8(3)
                               .u8(4)
                               .u8(5)
                               .u8(6)
                               .u8(7)
                               .zeros(32 + 12 + 20 + 16 + 256)
                               .u32(0x1FF);
    EXPECT_EQ(
        vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildPresetNameMessage(3)), 125, 100, true),
        expected);
    // A number beyond the range gives null, so a caller has to check the result before queueing
    // it.
    EXPECT_EQ(d->pcBuildPresetNameMessage(65), nullptr);
}

TEST(RZ8Messages, ChannelMapOfTheCurrentSettings)
{
    auto d = pcNewMsgRZ8();
    CLe e;
    // 256 bytes are 32 entries of 8 bytes. The loops below fill 24 of them, with the index
    // starting again at 0 after each eight, and the last 8 entries are zero.
    e.i32(0).i32(256);
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 8; ++i)
            e.i32(i).u8(6).zeros(3);
    e.zeros(8 * 8);
    EXPECT_EQ(
        vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildChannelMapMessage(0)), 186, 100, true),
        Bytes(e));
}

TEST(RZ8Messages, InputChannelRecord)
{
    auto d = pcNewMsgRZ8();
    // Uses stored set 5 instead of the current settings. The same number must appear as the second
    // value of the payload.
    CRZ8InputChannel& c = d->pcGetChannelSet(5)->m_acInputs[2];
    c.m_cGain.m_lGain = -600;
    c.m_cGain.m_ucFlags = 1;
    c.m_cGain.m_ucLockByte = 0x80;
    c.m_cDelay.m_ulDelay = 1500;
    c.m_cDelay.m_ucLockByte = 1;
    for (uint32_t b = 0; b < 50; ++b)
    {
        CFilterDynObj& f = c.m_acBands[b];
        // Frequency and gain differ from band to band, so bands sent in the wrong order would not
        // match.
        f.m_ulFrequency = 1000 + b;
        f.m_lGain = -int32_t(b);
        f.m_ulQ = 141;
        f.m_ulType = 3;
        f.m_ucBypass = 1;
        f.vSetBandIndex(uint8_t(b));
        // The owner goes out as a single byte, so -2 appears as 0xFE at the end of each band
        // record.
        f.vSetGroupId(-2);
    }
    c.m_cHighPass.m_ulFrequency = 2000;
    c.m_cHighPass.m_ulType = 12;
    c.m_cHighPass.m_ucLockByte = 2;
    c.m_cCompressor.m_lThreshold = 1200; // absolute: the unit takes -1000
    c.m_cCompressor.m_ulAttack = 5000;
    c.m_cCompressor.m_ulRelease = 100000;
    c.m_cCompressor.m_ulRatio = 4;
    c.m_cCompressor.m_lKnee = 200;
    c.m_cCompressor.m_lMode = 1;
    for (uint32_t k = 0; k < 4; ++k)
    {
        c.m_acSourceGains[k].m_lGain = -100 * int32_t(k);
        c.m_acSourceSelects[k].m_ulSource = 16 + k;
        c.m_acSourceSelects[k].m_ucEnable = 3;
    }
    c.m_cInputInfo.m_lX = 300;
    c.m_cInputInfo.m_lY = -40;
    c.m_cInputInfo.m_lFlags = 1;
    c.m_cInputInfo.vSetName("Vocal");

    CLe e;
    // 1116 is the length after these 12 bytes: gain 16, delay 12, bands 800, high-pass 8,
    // compressor 24, dynamic EQ 3 x 44, sources 4 x 24 and input info 28.
    e.i32(2).i32(5).i32(1116);
    e.i32(-600).i32(0).i32(0).u8(1).u8(0x80).zeros(2);
    e.u32(1500).u32(0).u8(1).zeros(3);
    for (uint32_t b = 0; b < 50; ++b)
        e.u32(1000 + b).i32(-int32_t(b)).u32(141).u8(3).u8(1).u8(uint8_t(b)).u8(0xFE);
    e.u32(2000).u8(12).u8(0).u8(2).zeros(1);
    // The threshold is sent relative to an offset of 2200: 1200 - 2200 = -1000. The other
    // compressor values go out unchanged.
    e.i32(-1000).u32(5000).u32(100000).u32(4).i32(200).u8(1).zeros(3);
    for (int k = 0; k < 3; ++k) // dynamic EQ bands at their defaults, threshold 0 on the unit
        e.i32(0)
            .u32(45000)
            .u32(720000)
            .u32(8)
            .i32(0)
            .u8(0)
            .zeros(3)
            .u32(100000)
            .i32(1200)
            .u32(300)
            .u8(0)
            .u8(1)
            .u8(0)
            .zeros(1)
            .u32(0x80000002u);
    // Source gains and selects are interleaved: the 16-byte gain of a source is followed directly
    // by its 8-byte select, although the channel keeps them in two arrays.
    for (uint32_t k = 0; k < 4; ++k)
        e.i32(-100 * int32_t(k)).i32(0).i32(0).u8(0).u8(0).zeros(2).u32(16 + k).u8(3).zeros(3);
    e.i32(300).i32(-40).i32(1).raw(vecName("Vocal", 16));
    const Bytes payload = vecCheckRZ8Message(
        std::unique_ptr<CCommsMessage>(d->pcBuildChannelSettingsMessage(2, 5)), 180, 60, true);
    ASSERT_EQ(payload.size(), 1128u);
    EXPECT_EQ(payload, Bytes(e));
    // Channels 0 to 7 are the inputs and 8 to 15 the outputs, so 16 is the first number refused.
    EXPECT_EQ(d->pcBuildChannelSettingsMessage(16, 0), nullptr);
}

TEST(RZ8Messages, OutputChannelRecord)
{
    auto d = pcNewMsgRZ8();
    // Output 1 is addressed as channel 9, since the outputs follow the eight inputs.
    CRZ8OutputChannel& c = d->m_cCurrentChannels.m_acOutputs[1];
    c.m_cGain.m_lGain = 250;
    c.m_cLowPass.m_ulFrequency = 1800000;
    c.m_cLowPass.m_ulType = 7;
    c.m_cLowPass.m_ucBypass = 1;
    c.m_cLimiter.m_lBand1Threshold = 1200; // absolute, offset 2200
    c.m_cFIR.m_strName = CXPString("Horn");
    c.m_cFIR.m_lTaps = 512;
    c.m_cFIR.m_ulFlags = 1;
    const Bytes p = vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildChannelSettingsMessage(9, 0)),
                                       180, 60, true);
    // 12 bytes of header and 1064 of record: gain 16, delay 12, bands 800, two crossover filters
    // of 8, limiter 48, FIR 76 and sources 4 x 24.
    ASSERT_EQ(p.size(), 1076u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 28),
              Bytes(CLe().i32(9).i32(0).i32(1064).i32(250).i32(0).i32(0).u8(0).u8(0).zeros(2)));
    // After gain, delay and 50 bands: high-pass, low-pass, limiter, FIR, sources.
    const size_t nHP = 12 + 16 + 12 + 800;
    // The filters start at byte 840. The first 8 bytes are the high-pass, so the low-pass is at
    // 848.
    EXPECT_EQ(Bytes(p.begin() + nHP + 8, p.begin() + nHP + 16),
              Bytes(CLe().u32(1800000).u8(7).u8(1).u8(0).zeros(1)));
    const size_t nLim = nHP + 16;
    // The limiter threshold is shifted like the compressor's: 1200 - 2200 = -1000.
    EXPECT_EQ(Bytes(p.begin() + nLim, p.begin() + nLim + 4), Bytes(CLe().i32(-1000)));
    // Crossover, automatic and mode bytes, two spare.
    EXPECT_EQ(Bytes(p.begin() + nLim + 40, p.begin() + nLim + 48),
              Bytes(CLe().u32(200000).u8(1).u8(0).zeros(2)));
    const size_t nFIR = nLim + 48;
    EXPECT_EQ(Bytes(p.begin() + nFIR, p.begin() + nFIR + 76),
              Bytes(CLe().raw(vecName("Horn", 64)).u32(96000).i32(512).u32(1)));
    // Source 0 is input channel 1 at the end.
    EXPECT_EQ(Bytes(p.begin() + nFIR + 76, p.begin() + nFIR + 100),
              Bytes(CLe().zeros(16).u32(1).u8(5).zeros(3)));
}

TEST(RZ8Messages, LimitsRecordWithAndWithoutOwnBands)
{
    auto d = pcNewMsgRZ8();
    // These 56 bytes are the same with and without own bands. The gain limits are 16-bit values,
    // low byte first: 0x48 0xF4 is 0xF448, which is -3000.
    const Bytes head = CLe()
                           .u8(0x48)
                           .u8(0xF4)
                           .u8(0xDC)
                           .u8(0x05) // -3000, 1500 as int16
                           .u32(0)
                           .i32(0)
                           .i32(1300000)
                           .u32(0)
                           .u32(1000)
                           .u32(2000000)
                           .u32(0)
                           .u32(1000)
                           .u32(2000000)
                           .u32(0)
                           .u8(0x48)
                           .u8(0xF4)
                           .u8(0x98)
                           .u8(0x08)
                           .u8(0x48)
                           .u8(0xF4)
                           .u8(0x98)
                           .u8(0x08) // -3000, 2200
                           .u32(0);
    // The length 60 is the 56 bytes of the head plus the 4-byte band count, which is 0 here.
    EXPECT_EQ(vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildChannelLimitsMessage(12, 0)), 182,
                                 150, true),
              Bytes(CLe().i32(12).i32(0).i32(60).raw(head).i32(0)));

    // Own bands 1 and 0 at pool positions 5 and 9, and a group's band at 2: sent in band order.
    CRZ8OutputChannel& c = d->pcGetChannelSet(2)->m_acOutputs[4];
    // An owner of -2 marks a band as the channel's own. The band owned by group 3 must be left
    // out, although it also has index 0.
    c.m_acBands[5].vSetGroupId(-2);
    c.m_acBands[5].vSetBandIndex(1);
    c.m_acBands[9].vSetGroupId(-2);
    c.m_acBands[9].vSetBandIndex(0);
    c.m_acBands[2].vSetGroupId(3);
    c.m_acBands[2].vSetBandIndex(0);
    // Entry 4 belongs to output 4, which is channel 12 in the message.
    CRZ8ChannelLimits& l = (*d->pcGetLimits(2))[4];
    // Limits are stored by pool position, not by band index. Position 9 holds band 0, so these
    // values must be sent before those of position 5.
    l.m_acBandLimits[9] = FilterLimits{-1200, 600, 50, 1000, 3000, 40000, 0x8};
    l.m_acBandLimits[5] = FilterLimits{-100, 100, 70, 700, 7000, 70000, 0x10};
    // Two own bands add 2 x 24 bytes: two 16-bit gain limits and five 32-bit values each. The
    // first gain limit, 0x50 0xFB, is 0xFB50 or -1200.
    const Bytes expected = CLe()
                               .i32(12)
                               .i32(2)
                               .i32(60 + 48)
                               .raw(head)
                               .i32(2)
                               .u8(0x50)
                               .u8(0xFB)
                               .u8(0x58)
                               .u8(0x02)
                               .u32(50)
                               .u32(1000)
                               .u32(3000)
                               .u32(40000)
                               .u32(8)
                               .u8(0x9C)
                               .u8(0xFF)
                               .u8(0x64)
                               .u8(0x00)
                               .u32(70)
                               .u32(700)
                               .u32(7000)
                               .u32(70000)
                               .u32(0x10);
    EXPECT_EQ(vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildChannelLimitsMessage(12, 2)), 182,
                                 150, true),
              expected);
    // Channel 7 is an input, and limits records exist for outputs, so no message is built.
    EXPECT_EQ(d->pcBuildChannelLimitsMessage(7, 0), nullptr);
}

TEST(RZ8Messages, ModuleFailoverAndNameTableRecords)
{
    auto d = pcNewMsgRZ8(601);
    const Bytes module =
        vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildModuleInfoMessage(6, 0)), 178, 200, true);
    ASSERT_EQ(module.size(), 12u + 551u);
    EXPECT_EQ(Bytes(module.begin(), module.begin() + 12), Bytes(CLe().i32(6).i32(0).i32(551)));

    // Default failover sources of input 1: network, AES, analogue input 1 (types 3, 2, 1).
    d->m_cCurrentChannels.m_acFailovers[1].vSetDefaultSources(1);
    // Set on the third source, so the 1 must turn up in the third record and the flags of the
    // first two stay 0.
    d->m_cCurrentChannels.m_acFailovers[1].m_acSources[2].m_ucFlag = 1;
    CLe f;
    // 48 bytes are three sources of 16 bytes: index, type, flag and ten spare bytes.
    f.i32(1).i32(0).i32(48);
    f.i32(1).u8(3).u8(0).zeros(10).i32(1).u8(2).u8(0).zeros(10).i32(1).u8(1).u8(1).zeros(10);
    EXPECT_EQ(
        vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildFailoverMessage(1, 0)), 184, 60, true),
        Bytes(f));
    // The GF35 has no failover inputs; the GF73 sends all eight.
    EXPECT_EQ(
        vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildAllFailoverMessage(4)), 225, 150, true),
        Bytes(CLe().i32(4).i32(0)));
    auto d600 = pcNewMsgRZ8(600);
    const Bytes all = vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d600->pcBuildAllFailoverMessage(0)),
                                         225, 150, true);
    // Eight inputs of 48 bytes follow the 8-byte header. Model 601 above still gets a message, but
    // with length 0 and no records.
    ASSERT_EQ(all.size(), 8u + 48u * 8u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 8 + 16), Bytes(CLe().i32(0).i32(384).i32(0).u8(3).zeros(11)));

    // Network input names of the model's 8 network inputs.
    std::memcpy(d->pcGetImage(1)->m_aszDanteInputNames[7].data() + 32, "Mic", 3);
    CLe n;
    n.i32(1).zeros(7 * 64 + 32).str("Mic").zeros(29);
    EXPECT_EQ(vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildInputNameTableMessage(1)), 222, 800,
                                 true),
              Bytes(n));
}

TEST(RZ8Messages, GroupAndLinkRecords)
{
    auto d = pcNewMsgRZ8();
    CRZ8SystemGroupSlot& g = d->m_cCurrentSystemGroups[2];
    g.vSetName("Mains");
    // Sixteen different bytes, so a GUID sent in another byte order would not match.
    g.cGuid.m_UUID = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    g.lPosX = 100;
    g.lPosY = -5;
    g.cGain.m_lGain = -300;
    g.cGain.m_ucFlags = 2;
    g.cDelay.m_ulDelay = 700;
    g.cDelay.m_ulSecondDelay = 9;
    g.cDelay.m_ucLockByte = 1;
    // The id 4 is not part of the record; the MAC identifies the device. Of 0x10005 just the low
    // part goes out, as the bytes 5 and 0.
    g.sMember[0] = {4, {0, 0x1D, 0xC1, 1, 2, 3}, 0x10005};
    CLe e;
    // 508 bytes: name 64, GUID 16, position 8, gain 8, delay 12 and 50 members of 8 bytes. The
    // counter 77 stands before the length and is not counted in it.
    e.i32(2).i32(0).u32(77).i32(508).raw(vecName("Mains", 64));
    for (uint8_t i = 1; i <= 16; ++i)
        e.u8(i);
    e.i32(100).i32(-5).i32(-300).u8(2).zeros(3).u32(700).u32(9).u8(1).zeros(3);
    e.u8(0).u8(0x1D).u8(0xC1).u8(1).u8(2).u8(3).u8(5).u8(0).zeros(49 * 8);
    EXPECT_EQ(vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(d->pcBuildSystemGroupMessage(2, 0, 77)), 198,
                                 60, false),
              Bytes(e));
    // Building the message also changes the slot: the counter passed in is stored there.
    EXPECT_EQ(g.ulMessageCounter, 77u);

    CRZ8LinkGroupSlot& l = d->m_cCurrentLinkGroups[15];
    l.vSetName("Fills");
    l.ulKind = 2;
    l.ulReserved = 6;
    // Higher than the 9 passed to the builder below, which triggers the counter message on
    // standard output.
    l.ulMessageCounter = 10;
    l.sMember[15] = {0, {1, 1, 1, 1, 1, 1}, 7};
    CLe k;
    // 224 bytes: name 64, 16 zero bytes, four 32-bit values ending with kind and reserved, and 16
    // members of 8 bytes.
    k.i32(15).i32(0).u32(9).i32(224).raw(vecName("Fills", 64)).zeros(16).i32(0).i32(0).i32(2).i32(6);
    k.zeros(15 * 8).fill(6, 1).u8(7).u8(0);
    // The capture has to start before the build and is ended by GetCapturedStdout, so it covers
    // just this one call.
    testing::internal::CaptureStdout();
    const Bytes link = vecCheckRZ8Message(
        std::unique_ptr<CCommsMessage>(d->pcBuildLinkGroupMessage(15, 0, 9)), 202, 60, true);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Link Info MessageCounter error"),
              std::string::npos);
    EXPECT_EQ(link, Bytes(k));
    EXPECT_EQ(l.ulMessageCounter, 9u); // the smaller counter is still stored and sent
    // The 16 link slots count from 0, so slot 15 above is the last and 16 gives null.
    EXPECT_EQ(d->pcBuildLinkGroupMessage(16, 0, 9), nullptr);
}

TEST(RZ8Messages, FIRCoefficientsThenDescription)
{
    auto d = pcNewMsgRZ8();
    CRZ8OutputFIRObj& c = d->m_cCurrentChannels.m_acOutputs[2].m_cFIR;
    // A block carries 256 coefficients, so index 256 is the first of block 1, and 1023 = 3 x 256 +
    // 255 is the last of block 3.
    c.m_afCoefficients[256] = 1.0f;   // block 1, first tap
    c.m_afCoefficients[1023] = -0.5f; // block 3, last tap
    d->vQueueFIRCoefficients(2, 0);   // no coefficients flagged: only the description
    c.m_ulFlags = 1;
    c.m_lTaps = 1024;
    d->vQueueFIRCoefficients(2, 0);
    const auto q = vecRZ8Queue(*d);
    // One description from the first call, then four blocks and a description from the second. The
    // earlier description is not replaced by the later one.
    ASSERT_EQ(q.size(), 6u);
    const Bytes description = CLe().i32(0).zeros(64).u32(96000).i32(0).u32(0);
    EXPECT_EQ(q[0].payload, description);
    for (int b = 0; b < 4; ++b)
    {
        const CRZ8Sent& m = q[size_t(1 + b)];
        // Output 2 is channel 8 + 2.
        EXPECT_EQ(m.lChannel, 10);
        EXPECT_EQ(m.lObject, 18);
        EXPECT_EQ(m.lMethod, 3);
        EXPECT_EQ(m.lWait, 150);
        EXPECT_TRUE(m.bNoRepeat);
        // 8 bytes for the set and block numbers, then 256 floats of 4 bytes.
        ASSERT_EQ(m.payload.size(), 1032u);
        EXPECT_EQ(Bytes(m.payload.begin(), m.payload.begin() + 8), Bytes(CLe().i32(0).i32(b)));
    }
    // q[1] is block 0, so q[2] is block 1. The coefficients travel as IEEE 754 bit patterns: 1.0
    // is 0x3F800000 and, in block 3, -0.5 is 0xBF000000.
    EXPECT_EQ(Bytes(q[2].payload.begin() + 8, q[2].payload.begin() + 12), Bytes(CLe().u32(0x3F800000u)));
    EXPECT_EQ(Bytes(q[4].payload.end() - 4, q[4].payload.end()), Bytes(CLe().u32(0xBF000000u)));
    // The description with the tap count and flag follows the blocks, so the order within the
    // queue matters.
    EXPECT_EQ(q[5].lMethod, 1);
    EXPECT_EQ(q[5].lWait, 100);
    EXPECT_EQ(q[5].payload, Bytes(CLe().i32(0).zeros(64).u32(96000).i32(1024).u32(1)));
}

TEST(RZ8Messages, ShortRequestsAndReadBacks)
{
    auto d = pcNewMsgRZ8();
    struct Row
    {
        // Owned by nobody until the loop below wraps it in a unique_ptr, which frees it after the
        // check.
        CCommsMessage* p;
        int32_t lMethod;
        Bytes payload;
        int32_t lWait;
        bool bNoRepeat;
    };
    // The requests differ in payload and flag: 199 and 203 send the slot and a zero, the others
    // from pcBuildRequest a single value, and 124 and 221 leave the no-repeat flag off.
    const Row aRows[] = {
        {d->pcBuildModuleInfoRequest(3, 7), 177, CLe().i32(3).i32(7), 50, true},
        {d->pcBuildChannelLimitsRequest(9, 0), 181, CLe().i32(9).i32(0), 50, true},
        {d->pcBuildFailoverRequest(5, 64), 183, CLe().i32(5).i32(64), 50, true},
        {d->pcBuildChannelMapRequest(2), 185, CLe().i32(2), 50, true},
        {d->pcBuildAllFailoverRequest(0), 226, CLe().i32(0), 50, true},
        {d->pcBuildRequest(124), 124, CLe().i32(0), 30, false},
        {d->pcBuildRequest(199, 19), 199, CLe().i32(19).i32(0), 30, true},
        {d->pcBuildRequest(203, 4), 203, CLe().i32(4).i32(0), 30, true},
        {d->pcBuildRequest(221), 221, CLe().i32(0), 30, false},
        {d->pcBuildRequest(119), 119, CLe().i32(0), 30, true},
    };
    for (const Row& r : aRows)
        EXPECT_EQ(vecCheckRZ8Message(std::unique_ptr<CCommsMessage>(r.p), r.lMethod, r.lWait, r.bNoRepeat),
                  r.payload);
    // 125 is the method of the preset name record, which has its own builder, so it is not
    // accepted as a request.
    EXPECT_EQ(d->pcBuildRequest(125), nullptr);

    // Two requests for the same slot and image both stay queued.
    d->vAddCommsMessage(d->pcBuildModuleInfoRequest(2, 0));
    d->vAddCommsMessage(d->pcBuildModuleInfoRequest(2, 0));
    // The two requests are identical byte for byte. They survive because of their no-repeat flag,
    // unlike the repeated gain change in the queue test.
    EXPECT_EQ(vecRZ8Queue(*d).size(), 2u);
}

// ---- Lookups and the channel-set copy
// ----------------------------------------------------------------------

TEST(RZ8Lookups, BandsByIndexAndOwner)
{
    auto d = pcNewMsgRZ8();
    CRZ8InputChannel& in = d->m_cCurrentChannels.m_acInputs[3];
    // The position in the pool and the band index are independent: position 6 holds the channel's
    // own band 4, and the lookup has to translate one into the other.
    in.m_acBands[6].vSetGroupId(-2);
    in.m_acBands[6].vSetBandIndex(4);
    CRZ8OutputChannel& out = d->pcGetChannelSet(9)->m_acOutputs[1];
    out.m_acBands[11].vSetGroupId(5);
    out.m_acBands[11].vSetBandIndex(2);
    out.m_acBands[12].vSetGroupId(-2);
    out.m_acBands[12].vSetBandIndex(2);
    // Unsigned arguments: the read-back's own forms of these lookups take signed ones.
    EXPECT_EQ(d->nGetFilterIndexByKind(3u, 4u, 0u), 6);
    EXPECT_EQ(d->nGetFilterIndexByKind(3u, 5u, 0u), -1);  // no band carries it
    EXPECT_EQ(d->nGetFilterIndexByKind(16u, 4u, 0u), -1); // no such channel
    // Channel 9 is output 1. Positions 11 and 12 both carry index 2, but this form looks for the
    // channel's own bands and so returns 12.
    EXPECT_EQ(d->nGetFilterIndexByKind(9u, 2u, 9u), 12);
    // This form takes the output number and the owner, so the same index 2 leads to group 5's band
    // at position 11.
    EXPECT_EQ(d->nGetOutputFilterIndexByKind(1u, 5, 2u, 9u), 11);
    EXPECT_EQ(d->nGetOutputFilterIndexByKind(1u, 5, 3u, 9u), -1);
    // The same 2200 by which the thresholds are shifted in the channel records.
    EXPECT_EQ(CRZ8Device::nGetMaxGain(), 2200);
}

TEST(RZ8Lookups, ChannelSetCopyMovesValuesOnly)
{
    auto d = pcNewMsgRZ8();
    CRZ8ChannelSet& cFrom = d->m_cCurrentChannels;
    cFrom.m_acInputs[1].m_acDynEQ[0].m_lGain = 300;
    cFrom.m_acInputs[1].m_cInputInfo.vSetName("Kick");
    cFrom.m_acOutputs[6].m_acBands[3].m_lGain = -450;
    cFrom.m_acOutputs[6].m_cGain.m_lGain = -120;
    cFrom.m_acOutputs[6].m_cFIR.m_lTaps = 64;
    cFrom.m_acFailovers[2].m_acSources[1].m_lSource = 7;
    cFrom.m_acNetworkInputMeters[15].m_lLevel = -1234;

    CRZ8ChannelSet& cTo = *d->pcGetChannelSet(4);
    // Set in the target alone. The offset is not one of the copied values, so it must still be
    // 1000 after the gain beside it has changed.
    cTo.m_acInputs[1].m_acDynEQ[0].m_lThresholdOffset = 1000;
    // Remembers the target's own limits, since the copy must leave the gain pointing at them. The
    // null check keeps the later comparison from passing on two null pointers.
    const ParamLimits* pcGainLimits = cTo.m_acOutputs[6].m_cGain.pcGetLimits();
    ASSERT_NE(pcGainLimits, nullptr);
    // The target is the first argument, and a reference to it is returned.
    EXPECT_EQ(&CRZ8Device::vCopyPresetSlots(cTo, cFrom), &cTo);

    EXPECT_EQ(cTo.m_acInputs[1].m_acDynEQ[0].m_lGain, 300);
    EXPECT_EQ(cTo.m_acInputs[1].m_acDynEQ[0].lGetThresholdOffset(), 1000);
    EXPECT_EQ(cTo.m_acInputs[1].m_cInputInfo.strGetName(), "Kick");
    EXPECT_EQ(cTo.m_acOutputs[6].m_acBands[3].m_lGain, -450);
    EXPECT_EQ(cTo.m_acOutputs[6].m_cGain.m_lGain, -120);
    EXPECT_EQ(cTo.m_acOutputs[6].m_cGain.pcGetLimits(), pcGainLimits);
    EXPECT_EQ(cTo.m_acOutputs[6].m_cGain.lGetLayout(), GAIN_LAYOUT_2);
    EXPECT_EQ(cTo.m_acOutputs[6].m_cFIR.m_lTaps, 64);
    EXPECT_EQ(cTo.m_acFailovers[2].m_acSources[1].m_lSource, 7);
    EXPECT_EQ(cTo.m_acNetworkInputMeters[15].m_lLevel, -1234);
    // Bands, crossover filters and limiters have no limits afterwards, whatever the source had.
    EXPECT_NE(cFrom.m_acOutputs[6].m_acBands[3].pcGetBandLimits(), nullptr);
    for (const CRZ8OutputChannel& o : cTo.m_acOutputs)
    {
        EXPECT_EQ(o.m_acBands[0].pcGetBandLimits(), nullptr);
        EXPECT_EQ(o.m_cHighPass.pcGetLimits(), nullptr);
        EXPECT_EQ(o.m_cLowPass.pcGetLimits(), nullptr);
        EXPECT_EQ(o.m_cLimiter.pcGetLimits(), nullptr);
    }
}

} // namespace
