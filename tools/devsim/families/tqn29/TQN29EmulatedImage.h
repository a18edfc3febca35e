#pragma once
// One settings set of an emulated TQN29 unit (the current settings or a preset): sixteen outputs,
// sixteen network inputs and the 16 x 16 network matrix, with its 512-byte memory record. It travels
// in ten sections, each a run of the objects' packed forms:
//   0     the delays of outputs 1-16                                          192 bytes
//   1     the gains of network inputs 1-16                                    256 bytes
//   2-5   per output of 4(s-2)+1 .. 4(s-2)+4, its gains from inputs 1-16   1024 bytes
//   6-9   per output of 4(s-6)+1 .. 4(s-6)+4: 16 bands, high-pass and
//         low-pass (crossover form), offset gain, output gain, limiter      1328 bytes
// The record: name 0-63, output names 64-255 (12 bytes each), sample rate 256, recall flags 264,
// layout byte 273, the three mask arrays 276, 340 and 404 (a word per output). It also builds the
// report of an output (104 on a channel) and applies the program's parameter frames.

#include "EmuObjectForms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEmulatorFrame;

class CTQN29EmulatedImage
{
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr int32_t OUTPUTS = 16;
    static constexpr int32_t CHANNELS = OUTPUTS;
    static constexpr int32_t BLOCKS = 10; // the sections
    static constexpr int32_t INPUTS = 16;
    static constexpr int32_t BANDS = 16;
    static constexpr int32_t SECTIONS = 10;
    static constexpr int32_t BAND_HIGH_PASS = 16; // a filter frame's band number for the crossovers
    static constexpr int32_t BAND_LOW_PASS = 17;
    static constexpr size_t RECORD_SIZE = 512;
    static constexpr size_t OUTPUT_NAME = 12;
    static constexpr size_t OUTPUT_REPORT_SIZE = 392;
    // Memory record fields.
    static constexpr size_t REC_NAME_SIZE = 64;
    static constexpr size_t REC_CHANNEL_NAMES = 64; // 16 x 12 bytes
    static constexpr size_t REC_SAMPLE_RATE = 256;
    static constexpr size_t REC_RECALL_FLAGS = 264;
    static constexpr size_t REC_MEM_VERSION = 272;
    static constexpr size_t REC_ROUTING_MODE = 273; // the layout byte
    static constexpr size_t REC_LINKS = 276;        // three arrays of 16 words
    static constexpr size_t REC_LINKS_SIZE = 192;
    // Recall flags: outputs kept unmuted, matrix and input gains kept, outputs kept.
    static constexpr uint32_t RECALL_NO_MUTE = 0x01;
    static constexpr uint32_t RECALL_KEEP_MATRIX = 0x04;
    static constexpr uint32_t RECALL_KEEP_OUTPUTS = 0x08;

    // A reset unit's set named strName: bands at their table frequencies, the crossovers and
    // limiters at their defaults, the matrix a diagonal (every other cross-point muted), outputs
    // named "Output 1".."Output 16", each output linked with itself alone, 96000 Hz.
    void vReset(const std::string& strName);

    // Bytes of a section; 0 for one the family has not.
    static size_t ulGetBlockSize(int32_t lSection);
    Bytes vecPackSection(int32_t lSection) const;
    // The section's bytes read whole: false, nothing changed, for a wrong size or section.
    bool bUnpackBlock(int32_t lSection, const uint8_t* p, size_t ulSize);

    // The report of output 0-15 (392 bytes); empty for another channel.
    Bytes vecBuildReport(int32_t lOutput) const;

    // A parameter frame of the program on output (or, for object 14, network input) 0-15.
    using EApply = EEmuApply;
    EApply eApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy);

    std::string strGetName() const;
    void vSetName(const std::string& strName);
    uint32_t ulGetRecallFlags() const;
    void vSetRecallFlags(uint32_t ulFlags) { vSetRecordWord(REC_RECALL_FLAGS, ulFlags); }
    void vSetRecordWord(size_t ulOffset, uint32_t ulValue);

    // A preset recalled into this (the current) set by its recall flags; the record's name, sample
    // rate, flags and trailing bytes always, output names and masks with the outputs.
    void vRecallFrom(const CTQN29EmulatedImage& cPreset);

    // What a parameter frame reaches (CEmuParameterFrame): channels are the outputs; the matrix is
    // the network matrix; bands 0-15, 16 the high-pass and 17 the low-pass.
    int32_t lGetChannels() const { return OUTPUTS; }
    SEmuGain* pcGetGain(int32_t lOutput);
    SEmuGain* pcGetMatrix(int32_t lInput, int32_t lOutput);
    SEmuDelay* pcGetDelay(int32_t lOutput);
    SEmuFilter* pcGetFilter(int32_t lOutput, int32_t lBand);
    SEmuLimiter* pcGetLimiter(int32_t lOutput);
    SEmuCompressor* pcGetCompressor(int32_t) { return nullptr; }
    SEmuDynEQ* pcGetDynEQ(int32_t, int32_t) { return nullptr; }
    SEmuGain* pcGetOffsetGain(int32_t lOutput);
    SEmuGain* pcGetInputGain(int32_t lInput);

    bool operator==(const CTQN29EmulatedImage&) const = default;

    std::vector<uint8_t> m_vecRecord = std::vector<uint8_t>(RECORD_SIZE, 0);
    std::array<SEmuDelay, OUTPUTS> m_aDelay{};
    std::array<SEmuGain, INPUTS> m_aInputGain{};
    std::array<std::array<SEmuGain, INPUTS>, OUTPUTS> m_aMatrix{}; // [output][input]
    std::array<std::array<SEmuFilter, BANDS>, OUTPUTS> m_aBand{};
    std::array<SEmuFilter, OUTPUTS> m_aHighPass{};
    std::array<SEmuFilter, OUTPUTS> m_aLowPass{};
    std::array<SEmuGain, OUTPUTS> m_aOffsetGain{};
    std::array<SEmuGain, OUTPUTS> m_aOutputGain{};
    std::array<SEmuLimiter, OUTPUTS> m_aLimiter{};
};
