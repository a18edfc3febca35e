// Settings images as a memory record plus numbered sections: the messages a send queues, byte for
// byte, and the chain of replies that reads the presets back, with every reply that names too much
// or brings too little refused before anything is stored.

#include "devices/common/SectionTransfer.h"

#include "core/CommsMessage.h"
#include "support/ByteConcat.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{

// A family of three presets, a six-byte record and blocks 0-2 (of two, three and one bytes) sent in
// the order 0, 2, 1.
class SectionTransferTest : public ::testing::Test
{
protected:
    SectionTransferTest()
    {
        CSectionTransfer::Layout cLayout;
        cLayout.ulPresets = 3;
        cLayout.ulRecordSize = 6;
        cLayout.vecBlockOrder = {0, 2, 1};
        // Indexed by block number, not by place in the send order, and used as the least a reply
        // must bring: block 2 is accepted below with two and with three bytes, while block 1 with
        // two is refused. Sending is not held to these sizes, as block 1 goes out with two bytes.
        cLayout.vecBlockSizes = {2, 3, 1};
        // The two waits differ so that a message's timeout shows which one it was given: 60 for
        // settings sent, 15 for requests that read back.
        cLayout.lSendWaitMs = 60;
        cLayout.lReadWaitMs = 15;
        m_cLayout = cLayout;
        vMake();
    }
    ~SectionTransferTest() override
    {
        // The queue hook receives raw pointers and nothing else frees them, so the fixture owns
        // each queued message.
        for (CCommsMessage* p : m_vecQueued)
            delete p;
    }

    // Builds the transfer from the present m_cLayout. A test that changes the layout must call
    // this again, since the constructor has already built one with the old values. The hooks
    // capture this, so the transfer must not outlive the fixture.
    void vMake()
    {
        CSectionTransfer::Hooks cHooks;
        // Block b of image i packs b + 1 bytes, each 0x10 * i + b.
        cHooks.fnPackBlock = [](uint32_t ulImage, int32_t lBlock, uint8_t* pch, uint32_t)
        {
            // The value names both image and block, so a mix-up shows in the bytes: image 2, block
            // 1 gives two bytes of 0x10 * 2 + 1 = 0x21.
            for (int32_t k = 0; k <= lBlock; ++k)
                pch[k] = static_cast<uint8_t>(0x10 * ulImage + static_cast<uint32_t>(lBlock));
            return static_cast<uint32_t>(lBlock + 1);
        };
        cHooks.fnCopyRecord = [](uint32_t ulImage, uint8_t* pch)
        {
            // Six bytes here and in fnStoreRecord must match ulRecordSize. Image 0 gives 0xA0 to
            // 0xA5.
            for (int k = 0; k < 6; ++k)
                pch[k] = static_cast<uint8_t>(0xA0 + ulImage + static_cast<uint32_t>(k));
        };
        cHooks.fnQueue = [this](CCommsMessage* p) { m_vecQueued.push_back(p); };
        // The index goes into a three-element array unchecked, so these two hooks rely on the
        // transfer to keep it below ulPresets.
        cHooks.fnIsUsed = [this](uint32_t i) { return m_abUsed[i]; };
        cHooks.fnSetUsed = [this](uint32_t i, bool b) { m_abUsed[i] = b; };
        cHooks.fnStoreRecord = [this](uint32_t i, const uint8_t* p) { m_mapRecords[i].assign(p, p + 6); };
        cHooks.fnUnpackBlock = [this](uint32_t ulPreset, int32_t lBlock, const uint8_t* p, uint32_t n)
        {
            // Refuses before anything is noted, so m_vecUnpacked lists accepted blocks only.
            if (m_bRefuseValues)
                return false;
            m_vecUnpacked.push_back({static_cast<uint8_t>(ulPreset), static_cast<uint8_t>(lBlock)});
            m_vecUnpacked.back().insert(m_vecUnpacked.back().end(), p, p + n);
            return true;
        };
        m_pcTransfer = std::make_unique<CSectionTransfer>("Test", m_cLayout, std::move(cHooks));
    }

    void vClearQueued()
    {
        // The vector holds plain pointers, so clearing it alone would leak the messages. Frames
        // taken earlier with vecQueuedFrames stay valid because they are copies.
        for (CCommsMessage* p : m_vecQueued)
            delete p;
        m_vecQueued.clear();
    }
    static std::vector<uint8_t> vecFrame(const CCommsMessage* p)
    {
        return std::vector<uint8_t>(p->m_pchBuffer.get(), p->m_pchBuffer.get() + p->m_ulSize);
    }
    std::vector<std::vector<uint8_t>> vecQueuedFrames() const
    {
        std::vector<std::vector<uint8_t>> v;
        for (const CCommsMessage* p : m_vecQueued)
            v.push_back(vecFrame(p));
        return v;
    }

    CSectionTransfer::Layout m_cLayout;
    std::unique_ptr<CSectionTransfer> m_pcTransfer;
    std::vector<CCommsMessage*> m_vecQueued;
    // Counted from 0: slot i belongs to preset i + 1.
    bool m_abUsed[3] = {};
    // Keyed by image number, where 0 is the current settings and 1 to 3 are the presets.
    std::map<uint32_t, std::vector<uint8_t>> m_mapRecords;
    // One entry per accepted block: preset counted from 0, block number, then the data bytes.
    std::vector<std::vector<uint8_t>> m_vecUnpacked;
    bool m_bRefuseValues = false;
};

// The words -1 and 0, low byte first, that open each expected frame. The command word follows at
// byte 8, its payload size at 12 and the payload at 16.
const std::vector<uint8_t> HEAD_MINUS1_0 = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};

TEST_F(SectionTransferTest, BlockAndRecordMessagesByteForByte)
{
    // The caller owns the message returned, hence the unique_ptr. The payload size of 14 is three
    // words (image, block, data length) plus the two packed bytes.
    std::unique_ptr<CCommsMessage> pcBlock(m_pcTransfer->pcBuildSectionMessage(2, 1));
    ASSERT_TRUE(pcBlock);
    EXPECT_EQ(vecFrame(pcBlock.get()),
              (HEAD_MINUS1_0 + std::vector<uint8_t>{126, 0, 0, 0, 14,   0,   0, 0, // header
                                                    2,   0, 0, 0, 1,    0,   0, 0, // image, block
                                                    2,   0, 0, 0, 0x21, 0x21}));
    EXPECT_TRUE(pcBlock->m_bNoRepeatCheck);
    EXPECT_TRUE(pcBlock->m_bExpectingReply);
    EXPECT_EQ(pcBlock->m_ulTimeout, 60);

    // A record has its own command, 125, and no block word: image, length 6 and six bytes again
    // make 14.
    std::unique_ptr<CCommsMessage> pcRecord(
        m_pcTransfer->pcBuildSectionMessage(0, CSectionTransfer::RECORD_BLOCK));
    ASSERT_TRUE(pcRecord);
    EXPECT_EQ(vecFrame(pcRecord.get()),
              (HEAD_MINUS1_0 + std::vector<uint8_t>{125, 0, 0, 0, 14, 0,    0,    0,    0,    0,    0,
                                                    0,   6, 0, 0, 0,  0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_TRUE(pcRecord->m_bNoRepeatCheck);
    EXPECT_EQ(pcRecord->m_ulTimeout, 60);
}

TEST_F(SectionTransferTest, NoMessageForAnImageOrBlockTheFamilyHasNot)
{
    struct Row
    {
        uint32_t ulImage;
        int32_t lBlock;
    };
    // Images run from 0 to 3 and blocks from 0 to 2, so 4 and 3 are the first values past each
    // end. The -1 row also shows that RECORD_BLOCK is a different value from -1, as image 0 does
    // have a record message.
    for (const Row& r :
         {Row{4, 0}, Row{4, CSectionTransfer::RECORD_BLOCK}, Row{0, 3}, Row{0, -1}, Row{1, 124}})
    {
        std::unique_ptr<CCommsMessage> pc(m_pcTransfer->pcBuildSectionMessage(r.ulImage, r.lBlock));
        EXPECT_FALSE(pc) << "image " << r.ulImage << " block " << r.lBlock;
    }
}

TEST_F(SectionTransferTest, AnImageIsItsRecordThenItsBlocksInTheFamilysOrder)
{
    // The returned 3 is not the number of messages: four are queued, the record and three blocks.
    EXPECT_EQ(m_pcTransfer->ulQueueImage(3), 3u);
    ASSERT_EQ(m_vecQueued.size(), 4u);
    const std::vector<std::vector<uint8_t>> frames = vecQueuedFrames();
    EXPECT_EQ(frames[0][8], 125);
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ(frames[k][8], 126);
    // Byte 20 is the low byte of the block number, after the head (8), command, size and image
    // words.
    EXPECT_EQ(frames[1][20], 0);
    EXPECT_EQ(frames[2][20], 2);
    EXPECT_EQ(frames[3][20], 1);
    EXPECT_EQ(m_pcTransfer->ulCountSendReplies(2), 9u);
}

TEST_F(SectionTransferTest, UsedTableAsksForTheRecordsOfUsedPresetsOnly)
{
    const std::vector<uint8_t> reply = {3, 0, 0, 0, 1, 0, 1};
    // The reply is a count word and then one flag byte per slot; the result is the number of slots
    // in use, here 2 of 3.
    EXPECT_EQ(m_pcTransfer->lHandlePresetUsed(static_cast<uint32_t>(reply.size()), reply.data()), 2);
    EXPECT_TRUE(m_abUsed[0]);
    EXPECT_FALSE(m_abUsed[1]);
    EXPECT_TRUE(m_abUsed[2]);
    const std::vector<std::vector<uint8_t>> frames = vecQueuedFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Requests name the preset counted from 1, so slots 0 and 2 are asked for as 1 and 3; image 0
    // would mean the current settings.
    EXPECT_EQ(frames[0], (HEAD_MINUS1_0 + std::vector<uint8_t>{119, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(frames[1], (HEAD_MINUS1_0 + std::vector<uint8_t>{119, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_TRUE(m_vecQueued[0]->m_bNoRepeatCheck);
    EXPECT_EQ(m_vecQueued[0]->m_ulTimeout, 15);
}

TEST_F(SectionTransferTest, UsedTableCountIsCutToTheSlotsAndTheBytesThatCame)
{
    // A count of 2222 (an acknowledgement of a longer form) and of 200 with two bytes: only the bytes
    // that arrived, and no more than the slots, are read.
    const std::vector<uint8_t> longCount = {200, 0, 0, 0, 1, 1};
    // The count claims 200, but six bytes less the count word leave two flags, so slot 2 is not
    // set.
    EXPECT_EQ(m_pcTransfer->lHandlePresetUsed(6, longCount.data()), 2);
    EXPECT_FALSE(m_abUsed[2]);

    const std::vector<uint8_t> manyBytes = {9, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    vClearQueued();
    // Nine flags came for three slots. Reading stops after 0, 0, 1, which gives one used preset;
    // going on would index past m_abUsed.
    EXPECT_EQ(m_pcTransfer->lHandlePresetUsed(static_cast<uint32_t>(manyBytes.size()), manyBytes.data()), 1);
}

TEST_F(SectionTransferTest, UsedTableEmptiesTheSlotsItDoesNotName)
{
    // Slot 3 marked used by an earlier read (or a system file): a table of one names it no more.
    m_abUsed[1] = true;
    m_abUsed[2] = true;
    const std::vector<uint8_t> reply = {1, 0, 0, 0, 1};
    EXPECT_EQ(m_pcTransfer->lHandlePresetUsed(static_cast<uint32_t>(reply.size()), reply.data()), 1);
    EXPECT_TRUE(m_abUsed[0]);
    EXPECT_FALSE(m_abUsed[1]);
    EXPECT_FALSE(m_abUsed[2]);
    const std::vector<uint8_t> none = {0, 0, 0, 0};
    vClearQueued();
    // A count of zero is a valid answer, unlike a nonzero count with no flags behind it: it
    // returns 0, not -1, and empties the slots.
    EXPECT_EQ(m_pcTransfer->lHandlePresetUsed(4, none.data()), 0);
    EXPECT_FALSE(m_abUsed[0]);
}

TEST_F(SectionTransferTest, UsedTableRefusedWhole)
{
    // Set beforehand so that a refused table which had already cleared slots would be noticed.
    m_abUsed[1] = true;
    const std::vector<std::vector<uint8_t>> refused = {
        {},                              // nothing
        {1, 0, 0},                       // shorter than the count
        {0xAE, 0x08, 0, 0},              // an acknowledgement (2222) names no count
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 1}}; // a negative count
    for (const auto& reply : refused)
    {
        EXPECT_EQ(m_pcTransfer->lHandlePresetUsed(static_cast<uint32_t>(reply.size()), reply.data()), -1)
            << reply.size() << " bytes";
        EXPECT_TRUE(m_abUsed[1]);
        EXPECT_TRUE(m_vecQueued.empty());
    }
}

TEST_F(SectionTransferTest, PresetRecordIsStoredAndAsksForItsBlocksInOrder)
{
    const std::vector<uint8_t> reply = {2, 0, 0, 0, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    // The result is the image number from the reply, with -1 for a refusal, so 0 for the current
    // settings is a success.
    EXPECT_EQ(m_pcTransfer->lHandleMemoryRecord(static_cast<uint32_t>(reply.size()), reply.data()), 2);
    EXPECT_EQ(m_mapRecords[2], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    const std::vector<std::vector<uint8_t>> frames = vecQueuedFrames();
    ASSERT_EQ(frames.size(), 3u);
    // Numbering changes here: the record came as preset 2 counted from 1, while block requests
    // count from 0 and name it 1.
    const std::vector<uint8_t> head =
        HEAD_MINUS1_0 + std::vector<uint8_t>{120, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(frames[0], (head + std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(frames[1], (head + std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(frames[2], (head + std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(m_vecQueued[2]->m_bNoRepeatCheck);
    EXPECT_EQ(m_vecQueued[2]->m_ulTimeout, 15);

    // The current settings' record asks for nothing more.
    vClearQueued();
    const std::vector<uint8_t> current = {0, 0, 0, 0, 6, 0, 0, 0, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(m_pcTransfer->lHandleMemoryRecord(14, current.data()), 0);
    EXPECT_EQ(m_mapRecords[0], (std::vector<uint8_t>(6, 9)));
    EXPECT_TRUE(m_vecQueued.empty());
}

TEST_F(SectionTransferTest, RecordRefusedWhole)
{
    const std::vector<std::vector<uint8_t>> refused = {
        {0xAE, 0x08, 0, 0},                         // an acknowledgement: would be record 2222
        {1, 0, 0, 0, 6, 0, 0, 0, 1, 2, 3, 4, 5},    // one byte short
        {4, 0, 0, 0, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6}, // no preset 4
        {0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6}};
    for (const auto& reply : refused)
    {
        EXPECT_EQ(m_pcTransfer->lHandleMemoryRecord(static_cast<uint32_t>(reply.size()), reply.data()), -1);
        EXPECT_TRUE(m_mapRecords.empty());
        EXPECT_TRUE(m_vecQueued.empty());
    }
}

TEST_F(SectionTransferTest, BlockReadBackGoesToItsPreset)
{
    const std::vector<uint8_t> reply = {2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9};
    // Section replies also count presets from 0, so 2 is the last of three. All three data bytes
    // are passed on, though block 2 needs just one.
    const CSectionTransfer::SSection s =
        m_pcTransfer->cHandleSection(static_cast<uint32_t>(reply.size()), reply.data());
    EXPECT_EQ(s.lPreset, 2);
    EXPECT_EQ(s.lBlock, 2);
    ASSERT_EQ(m_vecUnpacked.size(), 1u);
    EXPECT_EQ(m_vecUnpacked[0], (std::vector<uint8_t>{2, 2, 7, 8, 9}));
}

TEST_F(SectionTransferTest, BlockReadBackRefusedWhole)
{
    struct Row
    {
        const char* pszWhy;
        std::vector<uint8_t> reply;
    };
    // Each row breaks one thing. Preset 3 fails here although record 3 exists, because sections
    // count from 0. In the last row three bytes came, but the length word admits two and block 1
    // needs three.
    const std::vector<Row> rows = {
        {"acknowledgement", {0xAE, 0x08, 0, 0}},
        {"head cut", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
        {"no such block", {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 5}},
        {"no such preset", {3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 5, 5}},
        {"negative preset", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0, 5, 5}},
        {"data cut short", {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 7, 8}},
        {"length word short", {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 7, 8, 9}},
    };
    for (const Row& r : rows)
    {
        const CSectionTransfer::SSection s =
            m_pcTransfer->cHandleSection(static_cast<uint32_t>(r.reply.size()), r.reply.data());
        EXPECT_EQ(s.lPreset, -1) << r.pszWhy;
    }
    EXPECT_TRUE(m_vecUnpacked.empty());

    // This reply is well formed, so the refusal comes from the unpack hook alone, and its false
    // must also turn into lPreset -1.
    m_bRefuseValues = true;
    const std::vector<uint8_t> good = {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9};
    EXPECT_EQ(m_pcTransfer->cHandleSection(15, good.data()).lPreset, -1);
}

TEST_F(SectionTransferTest, ReplyWithoutLengthWordHasItsDataAtByteEight)
{
    // With a head of eight bytes there is no length word, so the data length follows from the
    // reply size: 10 - 8 = 2. That is enough for block 2 and too little for block 1.
    m_cLayout.ulSectionReplyHead = 8;
    vMake();
    const std::vector<uint8_t> reply = {0, 0, 0, 0, 2, 0, 0, 0, 4, 5};
    EXPECT_EQ(m_pcTransfer->cHandleSection(10, reply.data()).lPreset, 0);
    ASSERT_EQ(m_vecUnpacked.size(), 1u);
    EXPECT_EQ(m_vecUnpacked[0], (std::vector<uint8_t>{0, 2, 4, 5}));
    const std::vector<uint8_t> cut = {0, 0, 0, 0, 1, 0, 0, 0, 4, 5}; // block 1 holds three bytes
    EXPECT_EQ(m_pcTransfer->cHandleSection(10, cut.data()).lPreset, -1);
}

} // namespace
