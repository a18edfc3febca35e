#pragma once
// The 512-byte record of one TQN29 settings image (the current settings or a preset): its name,
// sixteen output names, sample rate, recall flags, memory version, layout byte and three link masks
// per output. The unit sends and takes it in exactly this layout (125, 119); files and the system
// file keep it in its archive form.

#include "devices/tqn29/TQN29Constants.h"
#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t TQN29_MEMORY_INFO_SIZE = 512;
inline constexpr uint32_t TQN29_MEMORY_NAME_SIZE = 64;
inline constexpr uint32_t TQN29_OUTPUT_NAME_SIZE = 12;
inline constexpr uint32_t TQN29_MEMORY_RESERVED_SIZE = 44;

// Recall flags of a preset (word 264).
inline constexpr uint32_t TQN29_RECALL_KEEP_UNMUTED = 0x01;
inline constexpr uint32_t TQN29_RECALL_SKIP_MATRIX = 0x04;
inline constexpr uint32_t TQN29_RECALL_SKIP_OUTPUTS = 0x08;
inline constexpr uint32_t TQN29_RECALL_NETWORK_SOURCES = 0x10;

struct TQN29DeviceMemoryInfo
{
    char acName[TQN29_MEMORY_NAME_SIZE] = {};                           // 0
    char acOutputNames[TQN29_NUM_OUTPUTS][TQN29_OUTPUT_NAME_SIZE] = {}; // 64
    uint32_t ulSampleRate = 0;                                          // 256, Hz
    uint32_t ulInfo260 = 0;                                             // 260, carried unchanged
    uint32_t ulRecallFlags = 0;                                         // 264, TQN29_RECALL_*
    uint32_t ulInfo268 = 0;                                             // 268, carried unchanged
    uint8_t ucMemVersion = 0;                                           // 272
    uint8_t ucLayout = 0;                                               // 273
    uint8_t ucInfo274 = 0;                                              // 274, carried unchanged
    uint8_t ucInfo275 = 0;                                              // 275, carried unchanged
    // 276: per output, bit k = linked with output k (its own bit for itself).
    uint32_t aulLinkMask[TQN29_NUM_OUTPUTS] = {};
    uint32_t aulLinkMask2[TQN29_NUM_OUTPUTS] = {};        // 340, same form, carried unchanged
    uint32_t aulLinkMask3[TQN29_NUM_OUTPUTS] = {};        // 404, same form, carried unchanged
    uint8_t aucReserved[TQN29_MEMORY_RESERVED_SIZE] = {}; // 468

    void vToBytes(uint8_t* pchOut) const;  // writes TQN29_MEMORY_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads TQN29_MEMORY_INFO_SIZE bytes

    // The family's defaults for a record named strName: outputs "Output 1".."Output 16", 96000 Hz,
    // every output linked with itself alone in all three masks, everything else 0.
    void vSetDefaults(const CXPString& strName);

    // Texts up to their zero (the whole field when none was sent); output 16 and above is empty.
    CXPString strGetName() const;
    CXPString strGetOutputName(uint32_t ulOutput) const;
    // Keep at most 63 and 11 characters, then a zero; the rest of the field is cleared.
    void vSetName(const CXPString& strName);
    void vSetOutputName(uint32_t ulOutput, const CXPString& strName);

    // A recall's copy from a preset's record: the name always; the output names and the three mask
    // arrays unless ulFlags has TQN29_RECALL_SKIP_OUTPUTS; bytes 256-275 and the reserved bytes always.
    void vCopyForRecall(const TQN29DeviceMemoryInfo& s, uint32_t ulFlags);

    // Archive: int32 1, the name and output-name bytes, the four words at 256-271, the four bytes at
    // 272-275, per output its three masks (link, second, third) as words, the reserved bytes. Another
    // version fails the archive and changes nothing, as does a record that ends early.
    void vSerialize(CXPArchive& ar);

    bool operator==(const TQN29DeviceMemoryInfo& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};
