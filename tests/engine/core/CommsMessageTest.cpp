// Frame bytes of CCommsMessage against bytes written out by hand, and the repeat rule as a table.

#include "core/CommsMessage.h"
#include "core/SpareBlockAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// Copies exactly m_ulSize bytes starting at m_pchBuffer, so one comparison covers the header, the
// payload and the recorded size: a size that is off by one gives a vector of another length.
std::vector<uint8_t> vecBytes(const CCommsMessage& m)
{
    return std::vector<uint8_t>(m.m_pchBuffer.get(), m.m_pchBuffer.get() + m.m_ulSize);
}

} // namespace

TEST(CommsMessageTest, ANewRecordHasNoFrameAndTheDefaultWait)
{
    CCommsMessage m;
    EXPECT_EQ(m.m_ulSize, 0u);
    EXPECT_EQ(m.m_pchBuffer, nullptr);
    EXPECT_EQ(m.m_ulTimeout, 30);
    EXPECT_FALSE(m.m_bExpectingReply);
    EXPECT_FALSE(m.m_bNoRepeatCheck);
    EXPECT_EQ(m.pchGetPayload(), nullptr);
}

TEST(CommsMessageTest, FrameIsFourLittleEndianWordsAndThePayload)
{
    CCommsMessage m;
    const uint8_t payload[] = {0x10, 0x20, 0x30, 0x40, 0x50};
    // The arguments are channel, object, method, payload length, payload and whether a reply is
    // expected. The first four become the header words in that order.
    m.vSetMessage(-1, 0x01020304, 104, sizeof payload, payload, true);
    const std::vector<uint8_t> expected = {
        0xFF, 0xFF, 0xFF, 0xFF, // channel -1
        0x04, 0x03, 0x02, 0x01, // object
        0x68, 0x00, 0x00, 0x00, // method 104
        0x05, 0x00, 0x00, 0x00, // length 5
        0x10, 0x20, 0x30, 0x40, 0x50,
    };
    EXPECT_EQ(vecBytes(m), expected);
    // Four header words of 4 bytes and 5 payload bytes: 16 + 5 = 21.
    EXPECT_EQ(m.m_ulSize, 21u);
    EXPECT_EQ(m.m_lChannel, -1);
    EXPECT_EQ(m.m_lObject, 0x01020304);
    EXPECT_EQ(m.m_ulMethod, 104);
    EXPECT_EQ(m.m_ulLength, 5);
    EXPECT_TRUE(m.m_bExpectingReply);
}

TEST(CommsMessageTest, EmptyPayloadGivesASixteenByteFrame)
{
    CCommsMessage m;
    // A null payload goes with length 0 here. Negative channel and object numbers go out in two's
    // complement, so -5 is 0xFFFFFFFB and is sent as FB FF FF FF; method 2222 is 0x08AE and is
    // sent as AE 08 00 00.
    m.vSetMessage(-5, -2, 2222, 0, nullptr, false);
    const std::vector<uint8_t> expected = {0xFB, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,
                                           0xAE, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(vecBytes(m), expected);
}

TEST(CommsMessageTest, SettingTwiceKeepsOnlyTheSecondFrameAndClearsTheNoRepeatFlagButNotTheWait)
{
    CCommsMessage m;
    const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first frame (16 + 8 = 24 bytes) is longer than the second (17), so a size or tail left
    // over from it would show in the comparison.
    m.vSetMessage(2, 3, 4, sizeof first, first, true);
    m.m_bNoRepeatCheck = true;
    m.m_ulTimeout = 1000;
    // The key span describes the first payload. The next vSetMessage has to drop it, or bytes 0..3
    // would be looked up in a payload of one byte.
    m.vSetRepeatKey(0, 4);
    const uint8_t second[1] = {9};
    m.vSetMessage(5, 6, 7, sizeof second, second, false);
    const std::vector<uint8_t> expected = {5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 9};
    EXPECT_EQ(vecBytes(m), expected);
    EXPECT_FALSE(m.m_bNoRepeatCheck);
    EXPECT_FALSE(m.m_bExpectingReply);
    EXPECT_EQ(m.m_ulTimeout, 1000);
    EXPECT_EQ(m.m_ulKeyLength, 0u);
}

// ---- Repeat rule

namespace
{

// One message of the table below. The rows fill it by position, so the order of the fields
// matters: {4, 3, 0, {...}, false, 4, 4} is channel, object, method, payload, no-repeat flag, key
// offset and key length.
struct MessageSpec
{
    int32_t ch;
    int32_t ob;
    int32_t me;
    std::vector<uint8_t> payload;
    bool bNoRepeat = false;
    // The offset counts from the start of the payload, not of the frame: with payload {9, 0, 0, 0,
    // 5, 0, 0, 0}, offset 4 and length 4 pick the word 5.
    uint32_t keyOffset = 0;
    uint32_t keyLength = 0;
};

// vSetMessage clears the no-repeat flag and the key span, so both have to be set after it; the
// other way round each row would run without them.
void vBuild(CCommsMessage& m, const MessageSpec& s)
{
    m.vSetMessage(s.ch, s.ob, s.me, static_cast<uint32_t>(s.payload.size()), s.payload.data(), true);
    m.m_bNoRepeatCheck = s.bNoRepeat;
    m.vSetRepeatKey(s.keyOffset, s.keyLength);
}

// A peer payload: bytes 32.. hold the MAC, two reserved bytes and the parameter reference.
std::vector<uint8_t> vecPeerPayload(uint8_t macByte, uint8_t refByte, uint8_t valueByte, size_t size = 64)
{
    // The size must be at least 38, because the MAC loop writes bytes 32..37 without a bounds
    // check. The reference loop stops at the size.
    std::vector<uint8_t> p(size, 0);
    p[0] = valueByte; // the value lies before the compared span
    for (int i = 0; i < 6; ++i)
        p[32 + i] = macByte;
    // The reference is 24 bytes, 40..63. With size 65 the last byte stays zero, so such a payload
    // differs from a 64-byte one in length alone.
    for (size_t i = 40; i < 64 && i < size; ++i)
        p[i] = refByte;
    return p;
}

// A group peer payload: bytes 36..75 hold the group GUID and the parameter reference.
std::vector<uint8_t> vecGroupPayload(uint8_t guidByte, uint8_t valueByte)
{
    std::vector<uint8_t> p(80, 0);
    p[0] = valueByte;
    // 16 bytes of GUID and 24 of reference make the 40 bytes 36..75. Both get the same value, so
    // another guidByte changes the two together.
    for (size_t i = 36; i < 76; ++i)
        p[i] = guidByte;
    return p;
}

// The two messages are not interchangeable: the no-repeat flag counts on the queued one and is
// ignored on the newer one, as the second and third rows show.
struct RepeatCase
{
    const char* name;
    MessageSpec queued;
    MessageSpec newer;
    bool bRepeat;
};

// Without a key span, a device message repeats when channel, object, method and length agree,
// whatever its value: {1, 0, 0, 0} and {2, 0, 0, 0} are a repeat. With a span, the spanned bytes
// must agree too. On channel -5 the object picks the compared bytes. For object -2 they start at
// byte 32, so the helper's MAC bytes belong to the reference there, and 0 against 9 is no repeat
// although the later reference bytes match.
const RepeatCase kRepeatCases[] = {
    {"same gain parameter, other value", {3, 0, 1, {1, 0, 0, 0}}, {3, 0, 1, {2, 0, 0, 0}}, true},
    {"queued marked no-repeat", {3, 0, 1, {1, 0, 0, 0}, true}, {3, 0, 1, {2, 0, 0, 0}}, false},
    {"newer marked no-repeat plays no part", {3, 0, 1, {1, 0, 0, 0}}, {3, 0, 1, {2, 0, 0, 0}, true}, true},
    {"other channel", {3, 0, 1, {1, 0, 0, 0}}, {4, 0, 1, {1, 0, 0, 0}}, false},
    {"other object", {3, 0, 1, {1, 0, 0, 0}}, {3, 1, 1, {1, 0, 0, 0}}, false},
    {"other method", {3, 0, 1, {1, 0, 0, 0}}, {3, 0, 2, {1, 0, 0, 0}}, false},
    {"other length, device channel", {3, 0, 1, {1, 0, 0, 0}}, {3, 0, 1, {1, 0, 0, 0, 0}}, false},
    {"other length, peer channel",
     {-5, 0, 0, vecPeerPayload(1, 2, 3)},
     {-5, 0, 0, vecPeerPayload(1, 2, 3, 65)},
     false},
    {"device-level message", {-1, 0, 123, {0, 0, 0, 0}}, {-1, 0, 123, {1, 0, 0, 0}}, true},
    // Messages whose payload names the target: other band or cross-point is not a repeat.
    {"same filter band",
     {4, 3, 0, {9, 0, 0, 0, 5, 0, 0, 0}, false, 4, 4},
     {4, 3, 0, {8, 0, 0, 0, 5, 0, 0, 0}, false, 4, 4},
     true},
    {"other filter band",
     {4, 3, 0, {9, 0, 0, 0, 5, 0, 0, 0}, false, 4, 4},
     {4, 3, 0, {9, 0, 0, 0, 6, 0, 0, 0}, false, 4, 4},
     false},
    {"key span beyond the payload: whole payloads decide",
     {4, 3, 0, {1, 2}, false, 8, 4},
     {4, 3, 0, {1, 3}, false, 8, 4},
     false},
    {"key span beyond the payload, equal payloads",
     {4, 3, 0, {1, 2}, false, 8, 4},
     {4, 3, 0, {1, 2}, false, 8, 4},
     true},
    {"only one side has a key span", {4, 3, 0, {1, 0, 0, 0}, false, 0, 4}, {4, 3, 0, {1, 0, 0, 0}}, false},
    // Peer messages.
    {"peer, same device and parameter",
     {-5, 0, 0, vecPeerPayload(1, 2, 3)},
     {-5, 0, 0, vecPeerPayload(1, 2, 4)},
     true},
    {"peer, other device, same parameter",
     {-5, 0, 0, vecPeerPayload(1, 2, 3)},
     {-5, 0, 0, vecPeerPayload(7, 2, 3)},
     false},
    {"peer, same device, other parameter",
     {-5, 0, 0, vecPeerPayload(1, 2, 3)},
     {-5, 0, 0, vecPeerPayload(1, 5, 3)},
     false},
    {"peer core request, same reference",
     {-5, -2, 0, vecPeerPayload(0, 2, 3)},
     {-5, -2, 0, vecPeerPayload(9, 2, 4)},
     false},
    {"peer system group, same group",
     {-5, -3, 0, vecGroupPayload(6, 1)},
     {-5, -3, 0, vecGroupPayload(6, 2)},
     true},
    {"peer link group, other group",
     {-5, -4, 0, vecGroupPayload(6, 1)},
     {-5, -4, 0, vecGroupPayload(7, 1)},
     false},
    {"peer message too short for its span", {-5, 0, 0, {1, 2, 3}}, {-5, 0, 0, {1, 2, 4}}, false},
};

} // namespace

TEST(CommsMessageTest, RepeatRule)
{
    for (const RepeatCase& c : kRepeatCases)
    {
        CCommsMessage queued;
        CCommsMessage newer;
        vBuild(queued, c.queued);
        vBuild(newer, c.newer);
        EXPECT_EQ(bIsRepeatMessage(queued, newer), c.bRepeat) << c.name;
    }
}

TEST(CommsMessageTest, PeerCoreRequestComparesTheReferenceAtBytes32To55)
{
    // Object -2 compares bytes 32..55 only: a difference at byte 56 does not matter.
    std::vector<uint8_t> a(64, 0);
    std::vector<uint8_t> b(64, 0);
    // Byte 56 is the first one past the span and byte 55 the last one in it, so the two checks pin
    // the end of the span from both sides.
    b[56] = 1;
    CCommsMessage qa;
    CCommsMessage nb;
    vBuild(qa, {-5, -2, 0, a});
    vBuild(nb, {-5, -2, 0, b});
    EXPECT_TRUE(bIsRepeatMessage(qa, nb));
    b[55] = 1;
    // The frame holds its own copy of the payload, so nb has to be built again for the changed
    // byte 55 to reach it.
    vBuild(nb, {-5, -2, 0, b});
    EXPECT_FALSE(bIsRepeatMessage(qa, nb));
}

// A change's frame is held in its record (no heap block of its own on the way to the wire); a frame
// too long for it goes to the heap; either way the bytes are the frame's and the rest is zero.
TEST(CommsMessageTest, ShortFramesAreHeldInTheRecordLongOnesOnTheHeap)
{
    struct Case
    {
        uint32_t ulPayload;
        bool bInRecord;
    };
    // The third and fourth rows sit on the limit: header and payload together fill INLINE_BYTES
    // exactly, then exceed it by one byte.
    const Case cases[] = {{0, true},
                          {5, true},
                          {CFrameBytes::INLINE_BYTES - COMMS_HEADER_SIZE, true},
                          {CFrameBytes::INLINE_BYTES - COMMS_HEADER_SIZE + 1, false},
                          {COMMS_MAX_FRAME_PAYLOAD, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ulPayload);
        auto pcMessage = std::make_unique<CCommsMessage>();
        // A longer frame first: what the new one leaves unwritten must not show through.
        const std::vector<uint8_t> vecLong(COMMS_MAX_FRAME_PAYLOAD, 0xEE);
        pcMessage->vSetMessage(1, 2, 3, static_cast<uint32_t>(vecLong.size()), vecLong.data(), true);
        std::vector<uint8_t> vecPayload(c.ulPayload);
        // Counting from 1 keeps the first bytes different from both the zeros of an unwritten
        // buffer and the 0xEE of the earlier frame. The cast wraps after 255.
        for (size_t i = 0; i < vecPayload.size(); ++i)
            vecPayload[i] = static_cast<uint8_t>(i + 1);
        pcMessage->vSetMessage(7, 0, 0, c.ulPayload, vecPayload.data(), true);
        const auto* pchRecord = reinterpret_cast<const uint8_t*>(pcMessage.get());
        const uint8_t* pchFrame = pcMessage->m_pchBuffer.get();
        // A frame held in the record has its address within the object's own sizeof bytes; a heap
        // frame lies outside them.
        EXPECT_EQ(pchFrame >= pchRecord && pchFrame < pchRecord + sizeof(CCommsMessage), c.bInRecord);
        std::vector<uint8_t> vecExpected = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // The length word, low byte first: a payload of 5 appends 5, 0, 0, 0 after the twelve
        // bytes for channel 7, object 0 and method 0.
        for (int i = 0; i < 4; ++i)
            vecExpected.push_back(static_cast<uint8_t>(c.ulPayload >> (8 * i)));
        vecExpected.insert(vecExpected.end(), vecPayload.begin(), vecPayload.end());
        EXPECT_EQ(vecBytes(*pcMessage), vecExpected);
    }
    // Without a payload pointer the payload is zeros.
    CCommsMessage m;
    m.vSetMessage(0, 0, 0, 8, nullptr, false);
    const std::vector<uint8_t> vecExpected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(vecBytes(m), vecExpected);
}

// A record the comms thread frees is the next one the caller's thread makes: the caller's thread never
// goes to the allocator's slow way for the records of its changes. (Under AddressSanitizer every record
// comes from the heap.)
TEST(CommsMessageTest, ARecordFreedOnAnotherThreadIsTheNextOneMade)
{
    if (!VANTOR_KEEP_SPARE_BLOCKS)
        GTEST_SKIP() << "records come from the heap under AddressSanitizer";
    // A raw pointer, because the delete has to run on the other thread.
    auto* pMessage = new CCommsMessage;
    // allocate_shared puts the value and its reference counts into one block from the given
    // allocator, so comparing the value's address later tells whether that block came back.
    auto pcChange = std::allocate_shared<const CParamValue>(CSpareBlockAllocator<CParamValue>(),
                                                            CParamValue(ParamRef{1, 2, 3, 4, 0, 0}));
    const void* pChangeBlock = pcChange.get();
    // Moving the pointer in leaves the record as the sole owner, so deleting the record on the
    // other thread frees the change's block there as well.
    pMessage->m_vecUserChanges.push_back(std::move(pcChange));
    const void* pBlock = pMessage;
    // The join makes both frees complete before the next allocations. After it pMessage dangles,
    // and pBlock serves for comparing addresses.
    std::thread([pMessage] { delete pMessage; }).join();
    auto pcNext = std::make_unique<CCommsMessage>();
    EXPECT_EQ(static_cast<const void*>(pcNext.get()), pBlock);
    // The block is reused but the record is constructed anew, so nothing of the old change list
    // may remain.
    EXPECT_TRUE(pcNext->m_vecUserChanges.empty());
    auto pcNextChange =
        std::allocate_shared<const CParamValue>(CSpareBlockAllocator<CParamValue>(), CParamValue());
    EXPECT_EQ(static_cast<const void*>(pcNextChange.get()), pChangeBlock);
}
