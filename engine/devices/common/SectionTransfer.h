#pragma once
// Settings images moved as a memory record plus numbered sections, in both directions.
//
// Image 0 is the current settings, images 1..N the preset slots (preset index + 1). Sending an image
// is the memory record (method 125: {int32 image, int32 record size, the record}) followed by its
// blocks in the family's order (method 126: {int32 image, int32 block, int32 n, n bytes of packed
// objects}, built in a 1500-byte buffer). Every one of them carries the no-repeat flag, so that the
// queue never drops one block for another.
//
// Reading the presets is a chain of replies: the used table (118: {int32 count, count bytes}) asks
// for each used preset's record (119 {int32 preset number}); a preset's record (119 reply: {int32
// number, int32, the record}) asks for its blocks (120 {int32 preset index, int32 block}); each block
// (120 reply: {int32 preset index, int32 block, [int32 n,] packed objects}) is unpacked into the preset.
// Every reply of the chain comes from the unit and is checked whole before anything is stored: its
// length against its layout, its counts clamped to the slots and to the bytes that came, its indexes
// and blocks against the slots and the family's blocks; an acknowledgement in their place (a bare
// 2222) names nothing and is refused. The family keeps the images, the records and the used table,
// and gives them to the transfer as hooks; it counts the load itself (CSettingsSync), since some
// families add replies of their own to a preset's count.
//
// Threads: builders on any thread, the reply handlers on the comms thread under the device's comms
// mutex; the transfer holds no state of its own besides its layout and hooks.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class CCommsMessage;
class CDevice;

class CSectionTransfer
{
public:
    static constexpr int32_t RENAME_PRESET = 117;
    static constexpr int32_t GET_PRESET_USED = 118;
    static constexpr int32_t GET_MEMORY_RECORD = 119;
    static constexpr int32_t GET_SECTION = 120;
    static constexpr int32_t SET_MEMORY_RECORD = 125;
    static constexpr int32_t SET_SECTION = 126;
    // The block number that asks pcBuildSectionMessage for the memory record.
    static constexpr int32_t RECORD_BLOCK = 125;
    static constexpr uint32_t SECTION_BUFFER_SIZE = 1500;
    static constexpr uint32_t SECTION_HEAD_SIZE = 12;

    struct Layout
    {
        // Preset slots: images 1..ulPresets.
        uint32_t ulPresets = 0;
        // Bytes of one memory record.
        uint32_t ulRecordSize = 0;
        // The blocks of an image, in the order they are sent and read.
        std::vector<int32_t> vecBlockOrder;
        // Data bytes of each block, indexed by block number (a block read back must hold as many).
        std::vector<uint32_t> vecBlockSizes;
        // Reply wait of 125 and 126.
        int32_t lSendWaitMs = 100;
        // Reply wait of the 119 and 120 requests of the chain.
        int32_t lReadWaitMs = 30;
        // Bytes ahead of the data in a 120 reply: 12 with a length word, 8 without one.
        uint32_t ulSectionReplyHead = SECTION_HEAD_SIZE;
    };

    struct Hooks
    {
        // Packs block lBlock of image ulImage into pch (ulRoom bytes); the bytes written, 0 for none.
        std::function<uint32_t(uint32_t ulImage, int32_t lBlock, uint8_t* pch, uint32_t ulRoom)> fnPackBlock;
        // Copies the memory record of image ulImage as it is to be sent (ulRecordSize bytes).
        std::function<void(uint32_t ulImage, uint8_t* pch)> fnCopyRecord;
        // Queues a message (the device's vAddCommsMessage, which takes it).
        std::function<void(CCommsMessage*)> fnQueue;

        // Reading. Whether preset ulPreset (0-based) is used, and marks it.
        std::function<bool(uint32_t ulPreset)> fnIsUsed;
        std::function<void(uint32_t ulPreset, bool bUsed)> fnSetUsed;
        // Stores a record read back for image ulImage (0 current, 1..N preset number).
        std::function<void(uint32_t ulImage, const uint8_t* pchRecord)> fnStoreRecord;
        // Unpacks a block read back into preset ulPreset (0-based); ulLength is at least the block's
        // size. False when its values are refused: the preset is then left as it was.
        std::function<bool(uint32_t ulPreset, int32_t lBlock, const uint8_t* pch, uint32_t ulLength)>
            fnUnpackBlock;
    };

    // pszFamily opens the lines printed on standard output.
    CSectionTransfer(const char* pszFamily, Layout cLayout, Hooks cHooks);

    const Layout& cGetLayout() const { return m_cLayout; }
    uint32_t ulGetBlockCount() const { return static_cast<uint32_t>(m_cLayout.vecBlockOrder.size()); }

    // ---- Sending

    // The record (lBlock RECORD_BLOCK) or block message of image ulImage (0..presets); null for
    // another image or block, or a block that packs to nothing or more than the buffer holds. Owned
    // by the caller until queued.
    CCommsMessage* pcBuildSectionMessage(uint32_t ulImage, int32_t lBlock) const;
    // Queues image ulImage whole: its record, then its blocks in order. The number of blocks queued
    // (each brings one counted reply).
    uint32_t ulQueueImage(uint32_t ulImage) const;
    // The replies a send of the current settings and ulUsedPresets presets brings.
    uint32_t ulCountSendReplies(uint32_t ulUsedPresets) const
    {
        return ulGetBlockCount() * (1 + ulUsedPresets);
    }

    // A request of one or more int32 words, expecting a reply (on channel -1, object 0 unless said).
    static CCommsMessage* pcBuildRequest(int32_t lMethod, std::initializer_list<int32_t> words,
                                         bool bNoRepeat, int32_t lWaitMs, int32_t lChannel = -1,
                                         int32_t lObject = 0);
    // A preset's new name for the unit (117: {int32 preset index, int32 name size, the name field}),
    // expecting a reply. Renames of different presets stay apart in the queue by their index.
    static CCommsMessage* pcBuildPresetName(uint32_t ulPreset, const char* pchName, uint32_t ulNameSize);

    // ---- Reading (the chain)

    // Queues the 119 request of image ulImage (the current settings' record, or a preset's).
    void vRequestRecord(uint32_t ulImage) const;

    // The used table (118). Marks the presets it names used or not (those beyond its count unused),
    // asks for the records of every used preset
    // and answers how many it asked for; -1 when the reply is refused (nothing changed).
    int32_t lHandlePresetUsed(uint32_t ulLength, const uint8_t* p) const;

    // A memory record (119). Stores it; for a preset it asks for the preset's blocks. Answers the
    // image stored (0 current, 1..N), -1 when refused.
    int32_t lHandleMemoryRecord(uint32_t ulLength, const uint8_t* p) const;

    // A block of a preset (120). Answers the preset index (0-based) it went into, -1 when refused
    // (wrong layout, no such preset or block, too short, values refused by the family).
    struct SSection
    {
        int32_t lPreset = -1;
        int32_t lBlock = -1;
    };
    SSection cHandleSection(uint32_t ulLength, const uint8_t* p) const;

    // A record (119) or block (120) reply the link matched to the request in flight that does not
    // answer it: one naming another image, preset or block than the request (a late second answer to
    // a request sent again), or one cut short for what it names. The request is kept in flight to go
    // again (bKeepRequestUnlessItemAnswered); true when kept, and the caller then leaves the reply
    // and counts nothing. A bare word (the unit's return code) answers any request.
    bool bKeepUnlessAnswered(CDevice& cDevice, int32_t lMethod, uint32_t ulLength, const uint8_t* p) const;

private:
    bool bIsBlock(int32_t lBlock) const;
    void vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const;

    const char* m_pszFamily;
    Layout m_cLayout;
    Hooks m_cHooks;
};
