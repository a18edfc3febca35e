/*
 * Converts a settings image's record to its 512 bytes and back, fills in its defaults, copies it
 * for a recall and archives it. The field list in vMapBytes serves both directions, while the
 * recall copy and the archive address the same image through the offset constants. Loading gathers
 * everything in a local image first and touches the fields last, so a failed read leaves the
 * record as it was.
 */
#include "devices/tqn29/TQN29DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstdio>
#include <cstring>

namespace
{
// Each offset is the end of the part before it: 256 + four words = 272, + four bytes = 276, then
// three arrays of sixteen words at 276, 340 and 404, and 468 + 44 reserved bytes = 512.
constexpr uint32_t TQN29_MEMORY_WORDS_AT = 256;
constexpr uint32_t TQN29_MEMORY_BYTES_AT = 272;
constexpr uint32_t TQN29_MEMORY_MASKS_AT = 276;
constexpr uint32_t TQN29_MEMORY_MASKS2_AT = 340;
constexpr uint32_t TQN29_MEMORY_MASKS3_AT = 404;
constexpr uint32_t TQN29_MEMORY_RESERVED_AT = 468;
} // namespace

template <class Self, class Io> void TQN29DeviceMemoryInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.acName);
    io.vBytes(64, s.acOutputNames);
    io.vWord(256, s.ulSampleRate);
    io.vWord(260, s.ulInfo260);
    io.vWord(264, s.ulRecallFlags);
    io.vWord(268, s.ulInfo268);
    io.vByte(272, s.ucMemVersion);
    io.vByte(273, s.ucLayout);
    io.vByte(274, s.ucInfo274);
    io.vByte(275, s.ucInfo275);
    io.vWords(TQN29_MEMORY_MASKS_AT, s.aulLinkMask);
    io.vWords(TQN29_MEMORY_MASKS2_AT, s.aulLinkMask2);
    io.vWords(TQN29_MEMORY_MASKS3_AT, s.aulLinkMask3);
    io.vBytes(TQN29_MEMORY_RESERVED_AT, s.aucReserved);
}

void TQN29DeviceMemoryInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void TQN29DeviceMemoryInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

void TQN29DeviceMemoryInfo::vSetDefaults(const CXPString& strName)
{
    uint8_t bytes[TQN29_MEMORY_INFO_SIZE] = {};
    // Clears the whole record, so the name, masks and sample rate have to be set after it.
    vFromBytes(bytes);
    vSetName(strName);
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        // The longest text, "Output 16", takes ten bytes with its zero and so fits the 12-byte
        // field.
        char chText[TQN29_OUTPUT_NAME_SIZE + 4];
        std::snprintf(chText, sizeof chText, "Output %u", static_cast<unsigned>(o + 1));
        vSetOutputName(o, CXPString(chText));
        // The bit counts from 0: the output named "Output 5" has index 4 and mask 0x10.
        aulLinkMask[o] = 1u << o;
        aulLinkMask2[o] = 1u << o;
        aulLinkMask3[o] = 1u << o;
    }
    ulSampleRate = TQN29_SAMPLE_RATE;
}

CXPString TQN29DeviceMemoryInfo::strGetName() const
{
    return CFixedTextField::strRead(acName, sizeof acName);
}

CXPString TQN29DeviceMemoryInfo::strGetOutputName(uint32_t ulOutput) const
{
    return CFixedTextField::strReadItem(acOutputNames, ulOutput);
}

void TQN29DeviceMemoryInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(acName, sizeof acName, strName);
}

void TQN29DeviceMemoryInfo::vSetOutputName(uint32_t ulOutput, const CXPString& strName)
{
    CFixedTextField::vWriteItem(acOutputNames, ulOutput, strName);
}

void TQN29DeviceMemoryInfo::vCopyForRecall(const TQN29DeviceMemoryInfo& s, uint32_t ulFlags)
{
    const bool bKeepOutputs = (ulFlags & TQN29_RECALL_SKIP_OUTPUTS) != 0;
    // Each pair is the offset of a per-output array and the size of one item. Output index 2 thus
    // owns the name at 64 + 2 * 12 = 88 and the first mask at 276 + 2 * 4 = 284. The callback
    // ignores the output index, so the flag holds back these items for all sixteen outputs or for
    // none.
    recordlayout::vTakeRecordKeepingChannels<TQN29_MEMORY_INFO_SIZE>(
        *this, s,
        {{64, TQN29_OUTPUT_NAME_SIZE},
         {TQN29_MEMORY_MASKS_AT, 4},
         {TQN29_MEMORY_MASKS2_AT, 4},
         {TQN29_MEMORY_MASKS3_AT, 4}},
        TQN29_NUM_OUTPUTS, [bKeepOutputs](uint32_t) { return bKeepOutputs; });
}

bool TQN29DeviceMemoryInfo::operator==(const TQN29DeviceMemoryInfo& other) const
{
    return recordlayout::bSameBytes<TQN29_MEMORY_INFO_SIZE>(*this, other);
}

void TQN29DeviceMemoryInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[TQN29_MEMORY_INFO_SIZE];
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        familyarchive::vWriteRecordWithWords(ar, bytes, TQN29_MEMORY_WORDS_AT, TQN29_MEMORY_BYTES_AT,
                                             TQN29_MEMORY_MASKS_AT);
        // The archive groups the three masks by output, whereas the record holds three separate
        // arrays; the loading loop must read in this same order.
        for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
        {
            ar.vWriteUInt32(aulLinkMask[o]);
            ar.vWriteUInt32(aulLinkMask2[o]);
            ar.vWriteUInt32(aulLinkMask3[o]);
        }
        ar.vWriteBytes(aucReserved, sizeof aucReserved);
        return;
    }

    // Past a record of another version nothing can be found: the load fails.
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (!familyarchive::bReadRecordWithWords(ar, bytes, TQN29_MEMORY_WORDS_AT, TQN29_MEMORY_BYTES_AT,
                                             TQN29_MEMORY_MASKS_AT))
        return;
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        // An early end returns from inside the loop with only the local image altered.
        uint32_t aulMasks[3] = {};
        for (uint32_t& ulMask : aulMasks)
            if (!ar.bReadUInt32(ulMask))
                return;
        // Puts the interleaved masks back into their arrays: for output index 2 they go to 284,
        // 348 and 412.
        vPut32(bytes + TQN29_MEMORY_MASKS_AT + 4 * o, aulMasks[0]);
        vPut32(bytes + TQN29_MEMORY_MASKS2_AT + 4 * o, aulMasks[1]);
        vPut32(bytes + TQN29_MEMORY_MASKS3_AT + 4 * o, aulMasks[2]);
    }
    if (!ar.bReadBytes(bytes + TQN29_MEMORY_RESERVED_AT, TQN29_MEMORY_RESERVED_SIZE))
        return;
    // The only step of a load that changes the record, reached once the reserved bytes, the last
    // part, have been read.
    vFromBytes(bytes);
}
