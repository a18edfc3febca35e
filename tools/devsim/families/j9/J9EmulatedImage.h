#pragma once
// One complete set of J9 settings as the emulated unit holds it: room for four inputs and four
// outputs of every processing object, in the unit's own terms (thresholds relative to the model's
// limiter and compressor maxima). It reads and writes the two settings sections, builds the channel
// read-backs and applies the program's parameter frames. Written from the unit's section and record
// layouts, sharing nothing with the program's J9 code; the object forms are the emulator's
// (EmuObjectForms.h).
//
// Channels: inputs first (0 .. inputs-1), then the outputs. Gain and delay entries are by channel
// (eight); every other object is by input or output index 0-3. Filter bands: inputs 0-5 parametric,
// 6 the high-pass; outputs 0-7 parametric, 8 high-pass, 9 low-pass.

#include "EmuObjectForms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEmulatorFrame;

class CJ9EmulatedImage
{
public:
    static constexpr int32_t ROOM = 4; // inputs and outputs an image has room for
    static constexpr int32_t ENTRIES = 8;
    static constexpr int32_t INPUT_BANDS = 6;
    static constexpr int32_t OUTPUT_BANDS = 8;
    static constexpr size_t INPUT_READBACK_SIZE = 264;

    // What a reset unit holds for a model of this many inputs and outputs.
    void vSetDefaults(int32_t lInputs, int32_t lOutputs);

    int32_t lGetInputs() const { return m_lInputs; }
    int32_t lGetOutputs() const { return m_lOutputs; }
    int32_t lGetChannels() const { return m_lInputs + m_lOutputs; }

    // Section 0 holds the inputs the model has, section 1 always four outputs with the model's
    // matrix inputs; 0 for another section.
    size_t ulGetSectionSize(int32_t lSection) const;
    // The same by the name the preset base asks (CPresetFamilyHandler).
    size_t ulGetBlockSize(int32_t lSection) const { return ulGetSectionSize(lSection); }
    std::vector<uint8_t> vecPackSection(int32_t lSection) const;
    // Only a block of exactly the section's size is taken; false (and nothing changed) otherwise.
    bool bUnpackSection(int32_t lSection, const uint8_t* p, size_t ulSize);

    // The read-back of a channel the model has; empty otherwise.
    size_t ulGetOutputReadBackSize() const { return 176 + 16 * static_cast<size_t>(m_lInputs) + 152; }
    std::vector<uint8_t> vecBuildReadBack(int32_t lChannel) const;

    // A parameter frame of the program on a channel the model has (CEmuParameterFrame). False with
    // the reason, and nothing changed, otherwise.
    bool bApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy);
    // The same for the preset base: objects 7 and up of a channel (meters) are not the image's.
    using EApply = EEmuApply;
    EApply eApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy);

    bool bIsInput(int32_t lChannel) const { return lChannel >= 0 && lChannel < m_lInputs; }
    bool bIsOutput(int32_t lChannel) const { return lChannel >= m_lInputs && lChannel < lGetChannels(); }
    // Null when the channel, band or input is not one the model has.
    SEmuGain* pcGetGain(int32_t lChannel);
    SEmuGain* pcGetMatrix(int32_t lInput, int32_t lOutputChannel);
    SEmuDelay* pcGetDelay(int32_t lChannel);
    SEmuLimiter* pcGetLimiter(int32_t lChannel);
    SEmuCompressor* pcGetCompressor(int32_t lChannel);
    const SEmuFilter* pcGetFilter(int32_t lChannel, int32_t lBand) const;
    SEmuFilter* pcGetFilter(int32_t lChannel, int32_t lBand);
    const SEmuDynEQ* pcGetDynEQ(int32_t lChannel, int32_t lBand) const;
    SEmuDynEQ* pcGetDynEQ(int32_t lChannel, int32_t lBand);

    // The parts a preset recall copies: the inputs, the matrix, the outputs (their dynamic EQ stays).
    void vCopyInputsFrom(const CJ9EmulatedImage& src);
    void vCopyMatrixFrom(const CJ9EmulatedImage& src);
    void vCopyOutputsFrom(const CJ9EmulatedImage& src);
    void vMuteOutputs();

    bool operator==(const CJ9EmulatedImage&) const = default;

    int32_t m_lInputs = 2;
    int32_t m_lOutputs = 2;
    std::array<SEmuGain, ENTRIES> m_acGain{};
    std::array<SEmuDelay, ENTRIES> m_acDelay{};
    std::array<std::array<SEmuFilter, INPUT_BANDS>, ROOM> m_acInputPEQ{};
    std::array<SEmuFilter, ROOM> m_acInputHighPass{};
    std::array<std::array<SEmuDynEQ, 2>, ROOM> m_acInputDynEQ{};
    std::array<SEmuCompressor, ROOM> m_acCompressor{};
    std::array<std::array<SEmuFilter, OUTPUT_BANDS>, ROOM> m_acOutputPEQ{};
    std::array<SEmuFilter, ROOM> m_acOutputHighPass{};
    std::array<SEmuFilter, ROOM> m_acOutputLowPass{};
    std::array<std::array<SEmuDynEQ, 2>, ROOM> m_acOutputDynEQ{};
    std::array<SEmuLimiter, ROOM> m_acLimiter{};
    std::array<std::array<SEmuGain, ROOM>, ROOM> m_acMatrix{}; // [input][output index]
};
