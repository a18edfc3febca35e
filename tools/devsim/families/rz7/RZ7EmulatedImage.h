#pragma once
// One set of settings of an emulated RZ7 unit (the current settings or one of its 100 presets): the
// processing objects of the eight inputs, eight outputs and both matrices in the unit's own terms
// (thresholds relative to the object's reference), and the 512-byte memory record. It packs and
// unpacks the seven settings blocks (126 written; 140 and 120 read), builds the channel reports
// (104 on a channel) and applies the program's parameter frames. Written from the unit's block and
// record tables on its own; the object forms are the emulator's (EmuObjectForms.h).
//
// Channels: 0-7 inputs, 8-15 outputs, whatever the model's input count. Filter bands: inputs 0-7
// parametric, 8 the high-pass; outputs 0-15 parametric, 16 the high-pass, 17 the low-pass. Matrix
// gains by [input][output index].

#include "EmuObjectForms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEmulatorFrame;

class CRZ7EmulatedImage
{
public:
    static constexpr int32_t INPUTS = 8;
    static constexpr int32_t OUTPUTS = 8;
    static constexpr int32_t CHANNELS = 16;
    static constexpr int32_t INPUT_BANDS = 8;
    static constexpr int32_t OUTPUT_BANDS = 16;
    static constexpr int32_t BLOCKS = 7;
    static constexpr size_t RECORD_SIZE = 512;
    static constexpr size_t INPUT_REPORT_SIZE = 304;
    static constexpr size_t OUTPUT_REPORT_SIZE = 520;

    // Memory record fields.
    static constexpr size_t REC_NAME_SIZE = 64;
    static constexpr size_t REC_CHANNEL_NAMES = 64; // 16 x 12 bytes
    static constexpr size_t REC_SAMPLE_RATE = 256;
    static constexpr size_t REC_RECALL_FLAGS = 264;
    static constexpr size_t REC_MEM_VERSION = 272;
    static constexpr size_t REC_ROUTING_MODE = 273;
    static constexpr size_t REC_LINKS = 276; // three arrays of 16 bytes
    static constexpr size_t REC_LINKS_SIZE = 48;
    static constexpr size_t REC_WORDS = 256; // the four words and four bytes a recall always copies
    static constexpr size_t REC_TAIL = 324;  // the 188 bytes a recall always copies

    // A reset unit's settings with the record named strName; a lettered model names its channels
    // with letters.
    void vSetDefaults(const std::string& strName, bool bLettered);

    static size_t ulGetBlockSize(int32_t lBlock); // 0 for another number
    std::vector<uint8_t> vecPackBlock(int32_t lBlock) const;
    // Only a block of exactly its size is taken; false (nothing changed) otherwise.
    bool bUnpackBlock(int32_t lBlock, const uint8_t* p, size_t ulSize);

    // The report of channel 0-15 (inputs 304 bytes, outputs 520); empty for another channel.
    std::vector<uint8_t> vecBuildReport(int32_t lChannel) const;

    // A parameter frame of the program on channel 0-15. eNotOurs for what the unit keeps no value of
    // (meters, channel functions).
    using EApply = EEmuApply;
    EApply eApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy);

    // The parts a preset recall copies, and the mute a recall may leave on the outputs.
    void vCopyInputsFrom(const CRZ7EmulatedImage& src);
    void vCopyMatricesFrom(const CRZ7EmulatedImage& src);
    void vCopyOutputsFrom(const CRZ7EmulatedImage& src);
    void vMuteOutputs();

    // Accessors CEmuParameterFrame uses: null where the unit has no such object.
    int32_t lGetChannels() const { return CHANNELS; }
    SEmuGain* pcGetGain(int32_t lChannel);
    SEmuGain* pcGetMatrix(int32_t lInput, int32_t lOutputChannel);
    SEmuGain* pcGetNetworkMatrix(int32_t lInput, int32_t lOutputChannel);
    SEmuDelay* pcGetDelay(int32_t lChannel);
    SEmuLimiter* pcGetLimiter(int32_t lChannel);
    SEmuCompressor* pcGetCompressor(int32_t lChannel);
    SEmuFilter* pcGetFilter(int32_t lChannel, int32_t lBand);
    SEmuDynEQ* pcGetDynEQ(int32_t lChannel, int32_t lBand);

    // Record fields.
    uint32_t ulGetRecordWord(size_t ulOffset) const;
    void vSetRecordWord(size_t ulOffset, uint32_t ulValue);
    uint32_t ulGetRecallFlags() const { return ulGetRecordWord(REC_RECALL_FLAGS); }
    std::string strGetName() const;
    void vSetName(const std::string& strName); // 63 characters at most

    bool operator==(const CRZ7EmulatedImage&) const = default;

    std::array<SEmuGain, CHANNELS> m_acGain{};
    std::array<SEmuGain, OUTPUTS> m_acOutputEQGain{};
    std::array<SEmuDelay, CHANNELS> m_acDelay{};
    std::array<std::array<SEmuFilter, INPUT_BANDS>, INPUTS> m_acInputPEQ{};
    std::array<SEmuFilter, INPUTS> m_acInputHighPass{};
    std::array<std::array<SEmuDynEQ, 2>, INPUTS> m_acInputDynEQ{};
    std::array<SEmuCompressor, INPUTS> m_acCompressor{};
    std::array<std::array<SEmuFilter, OUTPUT_BANDS>, OUTPUTS> m_acOutputPEQ{};
    std::array<SEmuFilter, OUTPUTS> m_acOutputHighPass{};
    std::array<SEmuFilter, OUTPUTS> m_acOutputLowPass{};
    std::array<SEmuLimiter, OUTPUTS> m_acLimiter{};
    std::array<std::array<SEmuGain, OUTPUTS>, INPUTS> m_acLocalMatrix{};   // [input][output]
    std::array<std::array<SEmuGain, OUTPUTS>, INPUTS> m_acNetworkMatrix{}; // [network input][output]
    std::vector<uint8_t> m_vecRecord = std::vector<uint8_t>(RECORD_SIZE, 0);
};
