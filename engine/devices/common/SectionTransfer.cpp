/*
 * Carries settings images to and from a device as one record plus a series of blocks. Reading is a
 * chain in which each reply queues the next requests: the table of used presets asks for the
 * records, a preset's record asks for its blocks, and each block goes to the family's unpack hook.
 * Sending packs the same pieces through the hooks and queues them, record first. The layout and
 * hooks are fixed at construction and the methods are const, so the settings themselves live
 * behind the hooks. Images count from 0 to ulPresets, and preset n, counted from 0, is image n +
 * 1.
 */
#include "devices/common/SectionTransfer.h"

#include "core/CommsMessage.h"
#include "devices/common/MatchedRequestKeep.h"
#include "foundation/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

// The length is tested first, so the word is read only from a reply of exactly four bytes.
bool bIsBareAck(uint32_t ulLength, const uint8_t* p)
{
    return ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE;
}

} // namespace

// The family name is kept as a pointer, so its text must outlive this object.
CSectionTransfer::CSectionTransfer(const char* pszFamily, Layout cLayout, Hooks cHooks)
    : m_pszFamily(pszFamily), m_cLayout(std::move(cLayout)), m_cHooks(std::move(cHooks))
{
}

bool CSectionTransfer::bIsBlock(int32_t lBlock) const
{
    // The block order doubles as the list of known blocks: one missing from it is neither sent nor
    // accepted in a reply.
    return std::find(m_cLayout.vecBlockOrder.begin(), m_cLayout.vecBlockOrder.end(), lBlock) !=
           m_cLayout.vecBlockOrder.end();
}

void CSectionTransfer::vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const
{
    // This only logs; each caller then returns its own failure value.
    std::printf("%s reply %d refused: %s (%u bytes)\n", m_pszFamily, lMethod, pszWhy, ulLength);
}

// ---- Sending ------------------------------------------------------------------------------------------

CCommsMessage* CSectionTransfer::pcBuildSectionMessage(uint32_t ulImage, int32_t lBlock) const
{
    // The bound is inclusive because the presets start at image 1: with 50 presets, image 50 is
    // preset 49.
    if (ulImage > m_cLayout.ulPresets)
        return nullptr;
    // Zero-filled, so bytes no object writes go out as zeros.
    std::array<uint8_t, SECTION_BUFFER_SIZE> achBuffer{};
    vPut32(achBuffer.data(), ulImage);
    uint32_t ulLength = 0;
    int32_t lMethod = 0;
    if (lBlock == RECORD_BLOCK)
    {
        // The 8 bytes are the image and size words in front of the record.
        if (!m_cHooks.fnCopyRecord || m_cLayout.ulRecordSize > SECTION_BUFFER_SIZE - 8)
            return nullptr;
        vPut32(achBuffer.data() + 4, m_cLayout.ulRecordSize);
        m_cHooks.fnCopyRecord(ulImage, achBuffer.data() + 8);
        ulLength = 8 + m_cLayout.ulRecordSize;
        lMethod = SET_MEMORY_RECORD;
    }
    else
    {
        if (!bIsBlock(lBlock) || !m_cHooks.fnPackBlock)
            return nullptr;
        vPut32(achBuffer.data() + 4, static_cast<uint32_t>(lBlock));
        const uint32_t ulRoom = SECTION_BUFFER_SIZE - SECTION_HEAD_SIZE;
        const uint32_t ulData =
            m_cHooks.fnPackBlock(ulImage, lBlock, achBuffer.data() + SECTION_HEAD_SIZE, ulRoom);
        // A pack hook that answers 0 has nothing to send for this block, and no message is made.
        if (ulData == 0 || ulData > ulRoom)
            return nullptr;
        // The data length is known only once the hook has packed, so this word of the head is
        // filled in last.
        vPut32(achBuffer.data() + 8, ulData);
        ulLength = SECTION_HEAD_SIZE + ulData;
        lMethod = SET_SECTION;
    }
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, achBuffer.data(), true);
    // The blocks of an image share channel, object and method and differ just in their payload, so
    // the repeat check is turned off for them.
    pMessage->m_bNoRepeatCheck = true;
    pMessage->m_ulTimeout = m_cLayout.lSendWaitMs;
    return pMessage;
}

// The answer counts the blocks alone, not the record. A piece that cannot be built is skipped and
// the rest still go out, so a count below the number of blocks in the layout means an incomplete
// image.
uint32_t CSectionTransfer::ulQueueImage(uint32_t ulImage) const
{
    if (!m_cHooks.fnQueue)
        return 0;
    if (CCommsMessage* pRecord = pcBuildSectionMessage(ulImage, RECORD_BLOCK))
        m_cHooks.fnQueue(pRecord);
    uint32_t ulQueued = 0;
    for (int32_t lBlock : m_cLayout.vecBlockOrder)
        if (CCommsMessage* pMessage = pcBuildSectionMessage(ulImage, lBlock))
        {
            m_cHooks.fnQueue(pMessage);
            ++ulQueued;
        }
    return ulQueued;
}

CCommsMessage* CSectionTransfer::pcBuildRequest(int32_t lMethod, std::initializer_list<int32_t> words,
                                                bool bNoRepeat, int32_t lWaitMs, int32_t lChannel,
                                                int32_t lObject)
{
    // One 32-bit word for each argument, in the order given: {2, 5} makes a payload of 8 bytes.
    std::vector<uint8_t> vecPayload(words.size() * 4);
    size_t n = 0;
    for (int32_t l : words)
        vPut32(vecPayload.data() + 4 * n++, static_cast<uint32_t>(l));
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(vecPayload.size()),
                          vecPayload.data(), true);
    pMessage->m_bNoRepeatCheck = bNoRepeat;
    pMessage->m_ulTimeout = lWaitMs;
    return pMessage;
}

CCommsMessage* CSectionTransfer::pcBuildPresetName(uint32_t ulPreset, const char* pchName,
                                                   uint32_t ulNameSize)
{
    std::vector<uint8_t> vecPayload(8 + ulNameSize);
    vPut32(vecPayload.data(), ulPreset);
    vPut32(vecPayload.data() + 4, ulNameSize);
    // Copies ulNameSize bytes without looking for a terminator, so pchName must have that many to
    // read.
    std::copy(pchName, pchName + ulNameSize, vecPayload.begin() + 8);
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, RENAME_PRESET, static_cast<uint32_t>(vecPayload.size()), vecPayload.data(),
                          true);
    pMessage->vSetRepeatKey(0, 4);
    return pMessage;
}

// ---- Reading ------------------------------------------------------------------------------------------

void CSectionTransfer::vRequestRecord(uint32_t ulImage) const
{
    // Image 0 is asked for with the repeat check on and a wait of 30. The preset images, which can
    // be queued many at a time, go without the check and with the layout's read wait.
    if (m_cHooks.fnQueue && ulImage <= m_cLayout.ulPresets)
        m_cHooks.fnQueue(pcBuildRequest(GET_MEMORY_RECORD, {static_cast<int32_t>(ulImage)}, ulImage != 0,
                                        ulImage != 0 ? m_cLayout.lReadWaitMs : 30));
}

int32_t CSectionTransfer::lHandlePresetUsed(uint32_t ulLength, const uint8_t* p) const
{
    if (!p || ulLength < 4)
    {
        vRefuse(GET_PRESET_USED, "too short", ulLength);
        return -1;
    }
    // Without this test the acknowledgement value would be read as a count.
    if (bIsBareAck(ulLength, p))
    {
        vRefuse(GET_PRESET_USED, "an acknowledgement names no count", ulLength);
        return -1;
    }
    const int32_t lCount = lGet32(p);
    // Tested before the cast to unsigned, where -1 would become 4294967295 and pass as a huge
    // count.
    if (lCount < 0)
    {
        vRefuse(GET_PRESET_USED, "negative count", ulLength);
        return -1;
    }
    // The count is bounded by the slots and by the bytes that came.
    const uint32_t ulCount = std::min({static_cast<uint32_t>(lCount), m_cLayout.ulPresets, ulLength - 4});
    // A count of 60 with 50 slots and 34 bytes received is cut to 30, the flags that follow the
    // count word.
    if (ulCount != static_cast<uint32_t>(lCount))
        std::printf("%s preset used table: count %d cut to %u\n", m_pszFamily, lCount, ulCount);
    // The table names every preset the unit holds: a slot it does not name is empty, whatever an
    // older read or a system file said of it.
    if (m_cHooks.fnSetUsed)
        for (uint32_t i = 0; i < m_cLayout.ulPresets; ++i)
            m_cHooks.fnSetUsed(i, i < ulCount && p[4 + i] == 1);

    // The used state is asked back through the hook, so this loop has to follow the one that
    // stores the table. Slot i is requested as image i + 1.
    int32_t lAsked = 0;
    for (uint32_t i = 0; i < m_cLayout.ulPresets; ++i)
        if (m_cHooks.fnIsUsed && m_cHooks.fnIsUsed(i))
        {
            vRequestRecord(i + 1);
            ++lAsked;
        }
    return lAsked;
}

int32_t CSectionTransfer::lHandleMemoryRecord(uint32_t ulLength, const uint8_t* p) const
{
    // The record starts at byte 8, after the image word and a second word that is not read.
    if (!p || ulLength < 8 + m_cLayout.ulRecordSize)
    {
        vRefuse(GET_MEMORY_RECORD,
                bIsBareAck(ulLength, p) ? "an acknowledgement holds no record" : "too short", ulLength);
        return -1;
    }
    const int32_t lImage = lGet32(p);
    if (lImage < 0 || static_cast<uint32_t>(lImage) > m_cLayout.ulPresets)
    {
        vRefuse(GET_MEMORY_RECORD, "no such settings image", ulLength);
        return -1;
    }
    if (m_cHooks.fnStoreRecord)
        m_cHooks.fnStoreRecord(static_cast<uint32_t>(lImage), p + 8);
    // The record is stored before its blocks are asked for. Section requests count presets from 0,
    // so image 3 asks for the blocks of preset 2; image 0 asks for none.
    if (lImage > 0 && m_cHooks.fnQueue)
        for (int32_t lBlock : m_cLayout.vecBlockOrder)
            m_cHooks.fnQueue(pcBuildRequest(GET_SECTION, {lImage - 1, lBlock}, true, m_cLayout.lReadWaitMs));
    return lImage;
}

CSectionTransfer::SSection CSectionTransfer::cHandleSection(uint32_t ulLength, const uint8_t* p) const
{
    const uint32_t ulHead = m_cLayout.ulSectionReplyHead;
    // Both tests are needed: the preset and block words take 8 bytes whatever head the layout
    // states.
    if (!p || ulLength < ulHead || ulLength < 8)
    {
        vRefuse(GET_SECTION, bIsBareAck(ulLength, p) ? "an acknowledgement holds no block" : "too short",
                ulLength);
        return {};
    }
    const int32_t lPreset = lGet32(p);
    const int32_t lBlock = lGet32(p + 4);
    if (!bIsBlock(lBlock))
    {
        vRefuse(GET_SECTION, "no such block", ulLength);
        return {};
    }
    // This word is a preset counted from 0, not an image, so a value equal to ulPresets is refused
    // here though a record reply may carry it.
    if (lPreset < 0 || static_cast<uint32_t>(lPreset) >= m_cLayout.ulPresets)
    {
        vRefuse(GET_SECTION, "no such preset", ulLength);
        return {};
    }
    // A block without an entry in the size table gets size 0, which leaves the judgement of its
    // length to the unpack hook.
    const uint32_t ulSize = static_cast<size_t>(lBlock) < m_cLayout.vecBlockSizes.size()
                                ? m_cLayout.vecBlockSizes[static_cast<size_t>(lBlock)]
                                : 0;
    // A shorter head has no length word; its data would begin where that word is otherwise read.
    const bool bLengthWord = ulHead >= SECTION_HEAD_SIZE;
    // The subtraction cannot wrap, as ulLength was found to be at least ulHead above.
    if (ulLength - ulHead < ulSize || (bLengthWord && lGet32(p + 8) < static_cast<int32_t>(ulSize)))
    {
        vRefuse(GET_SECTION, "block cut short", ulLength);
        return {};
    }
    // The hook gets all the bytes after the head, which may be more than the block's size, and
    // answers false to refuse the values.
    if (!m_cHooks.fnUnpackBlock ||
        !m_cHooks.fnUnpackBlock(static_cast<uint32_t>(lPreset), lBlock, p + ulHead, ulLength - ulHead))
    {
        vRefuse(GET_SECTION, "values out of range", ulLength);
        return {};
    }
    return {lPreset, lBlock};
}

bool CSectionTransfer::bKeepUnlessAnswered(CDevice& cDevice, int32_t lMethod, uint32_t ulLength,
                                           const uint8_t* p) const
{
    // A four-byte reply names no item to match, so it is not handled here.
    if (!p || ulLength == 4)
        return false;
    // A record request holds one word, the image; a section request holds two, the preset and the
    // block.
    if (lMethod == GET_MEMORY_RECORD)
        return bKeepRequestUnlessItemAnswered(cDevice, ulLength, p, 1, 8 + m_cLayout.ulRecordSize);
    if (lMethod != GET_SECTION)
        return false;
    // The whole block the reply names (its head alone for a block of no layout).
    const uint32_t ulHead = std::max<uint32_t>(m_cLayout.ulSectionReplyHead, 8);
    // With a head of 12 and a block of 200 bytes, the whole reply is 212 bytes.
    uint32_t ulWhole = ulHead;
    if (ulLength >= 8 && bIsBlock(lGet32(p + 4)) &&
        static_cast<size_t>(lGet32(p + 4)) < m_cLayout.vecBlockSizes.size())
        ulWhole += m_cLayout.vecBlockSizes[static_cast<size_t>(lGet32(p + 4))];
    return bKeepRequestUnlessItemAnswered(cDevice, ulLength, p, 2, ulWhole);
}
