#pragma once
// One set of settings of an emulated RZ6 unit (the current settings or one of its 100 presets), held
// as the bytes the unit exchanges with the program: the five settings blocks of the block messages
// (126 written, 120 read), the 256-byte memory record (125, 119), the FIR coefficients of the eight
// outputs (147 written, 149 read) and their file names (150, 151). The channel read-backs (method 104
// on a channel) and the parameter frames of the program are translated from and into these bytes.
//
// Written from the family's message and block tables on its own; the program's records are not used,
// so that a misreading on either side shows as a difference.
//
// Channels: 0-3 inputs A-D, 4-11 outputs 1-8. Filters by channel: inputs 0-7 parametric, 8 the
// high-pass; outputs 0-15 parametric, 16 the high-pass, 17 the low-pass. Thresholds are kept as the
// unit keeps them, relative to its reference level.

#include "EmuObjectForms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEmulatorFrame;

class CRZ6EmulatedImage
{
public:
    static constexpr int32_t INPUTS = 4;
    static constexpr int32_t OUTPUTS = 8;
    static constexpr int32_t CHANNELS = 12;
    static constexpr int32_t INPUT_BANDS = 8;
    static constexpr int32_t OUTPUT_BANDS = 16;
    static constexpr int32_t DEQ_BANDS = 3;
    static constexpr int32_t GEQ_BANDS = 28;
    static constexpr int32_t BLOCKS = 5;
    static constexpr size_t TAPS = 1024;     // per output
    static constexpr size_t FIR_NAME = 64;   // bytes of one output's coefficient file name
    static constexpr size_t TAP_BLOCK = 256; // taps of one coefficient block
    static constexpr size_t RECORD_SIZE = 256;
    static constexpr size_t READBACK_SIZE = 464;

    // Object forms in the blocks.
    static constexpr size_t GAIN_SIZE = 16;       // gain, extra level 1, extra level 2, flags, lock, 2 spare
    static constexpr size_t COMPRESSOR_SIZE = 24; // threshold, attack, release, ratio, knee, mode, 3 spare
    static constexpr size_t DEQ_SIZE = 44;        // threshold, attack, release, ratio, knee, third flag (20),
                                                  // frequency (24), gain, Q, type (36), enable, second flag,
                                                  // mode word (40)
    static constexpr size_t BAND_SIZE = 16;       // frequency, gain, Q, type, bypass, lock, spare
    static constexpr size_t XOVER_SIZE = 8;       // frequency, type, bypass, lock, spare
    static constexpr size_t GEQ_SIZE = 116;       // 28 gains, bypass, spare, 2 spare
    static constexpr size_t DELAY_SIZE = 12;      // delay, second delay, lock, 3 spare
    static constexpr size_t LIMITER_SIZE = 28;    // threshold, attack, release, clip threshold,
                                                  // clip release, automatic, lock, 3 spare
    // Block 0: per input its gain, compressor and 3 dynamic-EQ bands.
    static constexpr size_t B0_INPUT = GAIN_SIZE + COMPRESSOR_SIZE + 3 * DEQ_SIZE; // 172
    // Block 1: per input its 8 bands, high-pass and graphic EQ.
    static constexpr size_t B1_INPUT = 8 * BAND_SIZE + XOVER_SIZE + GEQ_SIZE; // 252
    // Block 2: the 32 cross-points output-major, then the 12 delays.
    static constexpr size_t B2_DELAYS = 32 * GAIN_SIZE;
    // Blocks 3 and 4: per output (0-3, 4-7) its 16 bands, high-pass, low-pass, gain and limiter.
    static constexpr size_t B3_OUTPUT = 16 * BAND_SIZE + 2 * XOVER_SIZE + GAIN_SIZE + LIMITER_SIZE; // 316

    // Memory record fields.
    static constexpr size_t REC_NAME_SIZE = 64;
    static constexpr size_t REC_CHANNEL_NAMES = 64; // 12 x 12 bytes
    static constexpr size_t REC_SAMPLE_RATE = 208;
    static constexpr size_t REC_RECALL_FLAGS = 216;
    static constexpr size_t REC_FIR_FLAGS = 220;
    static constexpr size_t REC_MEM_VERSION = 224;
    static constexpr size_t REC_ROUTING_MODE = 225;
    static constexpr size_t REC_FIR_MODE = 226;
    static constexpr size_t REC_FIR_MASK = 227;
    static constexpr size_t REC_LINKS = 228; // 12 bytes
    static constexpr size_t REC_LINKS_SIZE = 12;
    static constexpr size_t REC_FIR_DELAY = 240; // 8 x uint16

    CRZ6EmulatedImage();

    // A reset unit's settings with the record named strName (every RZ6 model numbers its outputs).
    void vSetDefaults(const std::string& strName);

    static size_t ulGetBlockSize(int32_t lBlock); // 0 for another number
    const std::vector<uint8_t>& vecGetBlock(int32_t lBlock) const { return m_avecBlocks.at(size_t(lBlock)); }
    // Only a block of exactly its size is taken; false (nothing changed) otherwise.
    bool bSetBlock(int32_t lBlock, const uint8_t* p, size_t ulSize);

    // FIR: taps per output and coefficient blocks of the record's mode (0 for none or another mode).
    uint32_t ulGetFIRTaps() const;
    uint32_t ulGetFIRBlocks() const;
    // Output and first tap of coefficient block b of the record's mode and mask; false when none.
    bool bLocateFIRBlock(uint32_t ulBlock, uint32_t& ulOutput, uint32_t& ulFirstTap) const;
    // The 149 answer's taps (1024 bytes) of block b; empty when the block does not exist.
    std::vector<uint8_t> vecGetFIRBlock(uint32_t ulBlock) const;
    // The 151 answer's names: 8 x 64 bytes.
    std::vector<uint8_t> vecGetFIRNames() const;

    // The read-back of a channel (464 bytes); empty for no channel.
    std::vector<uint8_t> vecBuildReadBack(int32_t lChannel) const;

    // A parameter frame of the program on channel 0-11: its payload must be the object's message
    // layout exactly. eNotOurs for an object the unit keeps no value of (meters, requests of all values).
    using EApply = EEmuApply;
    EApply eApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy);

    // The parts a preset recall copies (recall flags bits 1, 2 and 3 keep them).
    void vCopyInputsFrom(const CRZ6EmulatedImage& src);
    void vCopyMatrixFrom(const CRZ6EmulatedImage& src);
    void vCopyOutputsFrom(const CRZ6EmulatedImage& src);
    void vMuteOutputs();

    // Object offsets (block, byte) and values in the unit's terms, for tests and the recall.
    static size_t ulGainAt(int32_t lChannel, int32_t& lBlock);
    static size_t ulDelayAt(int32_t lChannel) { return B2_DELAYS + DELAY_SIZE * size_t(lChannel); }
    static size_t ulMatrixAt(int32_t lInput, int32_t lOutput)
    {
        return GAIN_SIZE * size_t(lOutput * 4 + lInput);
    }
    static size_t ulInputBandAt(int32_t lInput, int32_t lBand)
    {
        return B1_INPUT * size_t(lInput) + BAND_SIZE * size_t(lBand);
    }
    static size_t ulOutputBaseAt(int32_t lOutput) { return B3_OUTPUT * size_t(lOutput % 4); }
    int32_t lGetGain(int32_t lChannel) const;
    uint8_t ucGetGainFlags(int32_t lChannel) const;
    // The whole gain form of a channel (0-11) as its block holds it; another channel reads as the
    // default form and takes nothing.
    SEmuGain sGetGainForm(int32_t lChannel) const;
    void vSetGainForm(int32_t lChannel, const SEmuGain& s);
    int32_t lGetMatrixGain(int32_t lInput, int32_t lOutput) const;
    uint8_t ucGetMatrixFlags(int32_t lInput, int32_t lOutput) const;
    uint32_t ulGetDelay(int32_t lChannel) const;
    int32_t lGetWord(int32_t lBlock, size_t ulOffset) const;
    void vSetWord(int32_t lBlock, size_t ulOffset, int32_t lValue);
    uint32_t ulGetRecordWord(size_t ulOffset) const;
    void vSetRecordWord(size_t ulOffset, uint32_t ulValue);
    uint32_t ulGetRecallFlags() const { return ulGetRecordWord(REC_RECALL_FLAGS); }
    std::string strGetName() const; // the record's name
    void vSetName(const std::string& strName);

    bool operator==(const CRZ6EmulatedImage&) const = default;

    std::array<std::vector<uint8_t>, BLOCKS> m_avecBlocks;
    std::vector<uint8_t> m_vecRecord;   // 256 bytes
    std::vector<int32_t> m_vecTaps;     // 8 x 1024, output-major
    std::vector<uint8_t> m_vecFIRNames; // 8 x 64 bytes
};
