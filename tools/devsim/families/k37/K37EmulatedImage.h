#pragma once
// One complete set of K37 settings as the emulated unit holds it: every processing object of four
// inputs and eight outputs, in the unit's own terms (thresholds relative to the unit's reference
// level, frequencies as they were sent). It reads and writes the four settings sections, builds the
// channel read-backs and single-object reports, and applies the parameter frames the program sends.
// Written from the unit's frame and block layouts alone, sharing nothing with the program's K37 code.
//
// Channels: 0-3 inputs A-D, 4-11 outputs 1-8. Filter bands by channel: inputs 0-5 parametric, 6 the
// high-pass; outputs 0-7 parametric, 8 high-pass, 9 low-pass. Matrix cross-points are addressed by
// input (0-3) and output channel (4-11).

#include "EmuObjectForms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEmulatorFrame;

// The unit holds the processing objects in the forms every family's unit shares.
using SK37EmuGain = SEmuGain;
using SK37EmuDelay = SEmuDelay;
using SK37EmuFilter = SEmuFilter;
using SK37EmuCompressor = SEmuCompressor;
using SK37EmuLimiter = SEmuLimiter;
using SK37EmuDynEQ = SEmuDynEQ;

class CK37EmulatedImage
{
public:
    static constexpr int32_t INPUTS = 4;
    static constexpr int32_t OUTPUTS = 8;
    static constexpr int32_t CHANNELS = 12;
    static constexpr int32_t INPUT_BANDS = 6;
    static constexpr int32_t OUTPUT_BANDS = 8;
    static constexpr int32_t SECTIONS = 4;
    static constexpr size_t INPUT_READBACK_SIZE = 248;
    static constexpr size_t OUTPUT_READBACK_SIZE = 354;

    // What a reset unit of this model holds; the model also fixes the reference levels.
    void vSetDefaults(int32_t lModel);

    // Data bytes of a section (0: inputs; 1, 2: outputs 1-4 and 5-8 with their matrix; 3: output
    // gains, limiters and delays); 0 for another number.
    static size_t ulGetSectionSize(int32_t lSection);
    // The same by the name the preset base asks (CPresetFamilyHandler).
    static size_t ulGetBlockSize(int32_t lSection) { return ulGetSectionSize(lSection); }
    std::vector<uint8_t> vecPackSection(int32_t lSection) const;
    // Only a block of exactly the section's size is taken; false (and nothing changed) otherwise.
    bool bUnpackSection(int32_t lSection, const uint8_t* p, size_t ulSize);

    // The read-back of a channel (248 bytes for an input, 354 for an output); empty for no channel.
    std::vector<uint8_t> vecBuildReadBack(int32_t lChannel) const;
    // A single-object report: gain (object 0), delay (2), filter band (3) or limiter (4) of a channel.
    bool bBuildReport(int32_t lChannel, int32_t lObject, int32_t lBand, std::vector<uint8_t>& out) const;

    // A parameter frame of the program (channel 0-11): its payload must be the object's message layout
    // exactly. False with the reason, and nothing changed, otherwise.
    bool bApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy);
    using EApply = EEmuApply;
    EApply eApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy)
    {
        return bApplyParameterFrame(f, strWhy) ? EApply::eApplied : EApply::eRefused;
    }

    // A value in the program's terms: object and method numbers of the program's processing objects
    // (0 gain, 1 matrix with the input in ulExData2, 2 delay, 3 filter band in ulExData1, 4 limiter,
    // 5 compressor, 6 dynamic-EQ band in ulExData1); thresholds are absolute (reference added).
    // False when the reference names nothing this unit holds.
    bool bGetValue(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1, int32_t lExData2,
                   int64_t& value) const;

    int32_t lGetChannels() const { return CHANNELS; }
    // The objects themselves; null when the channel or band does not have one.
    const SK37EmuGain* pcGetGain(int32_t lChannel) const;
    const SK37EmuGain* pcGetMatrix(int32_t lInput, int32_t lOutputChannel) const;
    const SK37EmuDelay* pcGetDelay(int32_t lChannel) const;
    const SK37EmuFilter* pcGetFilter(int32_t lChannel, int32_t lBand) const;
    const SK37EmuDynEQ* pcGetDynEQ(int32_t lChannel, int32_t lBand) const;
    const SK37EmuCompressor* pcGetCompressor(int32_t lChannel) const;
    const SK37EmuLimiter* pcGetLimiter(int32_t lChannel) const;
    SK37EmuGain* pcGetGain(int32_t lChannel);
    SK37EmuGain* pcGetMatrix(int32_t lInput, int32_t lOutputChannel);
    SK37EmuDelay* pcGetDelay(int32_t lChannel);
    SK37EmuFilter* pcGetFilter(int32_t lChannel, int32_t lBand);
    SK37EmuDynEQ* pcGetDynEQ(int32_t lChannel, int32_t lBand);
    SK37EmuCompressor* pcGetCompressor(int32_t lChannel);
    SK37EmuLimiter* pcGetLimiter(int32_t lChannel);

    // Shorthands in the program's terms (0 / false for a channel that does not exist).
    int32_t lGetGain(int32_t lChannel) const;
    bool bIsMuted(int32_t lChannel) const;
    bool bIsPolarityInverted(int32_t lChannel) const;
    uint32_t ulGetDelay(int32_t lChannel) const;
    int32_t lGetLimiterThreshold(int32_t lChannel) const;    // absolute
    int32_t lGetCompressorThreshold(int32_t lChannel) const; // absolute

    // The parts a preset recall copies.
    void vCopyInputsFrom(const CK37EmulatedImage& src);
    void vCopyMatrixFrom(const CK37EmulatedImage& src);
    void vCopyOutputsFrom(const CK37EmulatedImage& src);
    void vMuteOutputs();

    bool operator==(const CK37EmulatedImage&) const = default;

    std::array<SK37EmuGain, CHANNELS> m_acGain{};
    std::array<SK37EmuDelay, CHANNELS> m_acDelay{};
    std::array<std::array<SK37EmuFilter, INPUT_BANDS>, INPUTS> m_acInputPEQ{};
    std::array<SK37EmuFilter, INPUTS> m_acInputHighPass{};
    std::array<std::array<SK37EmuDynEQ, 2>, INPUTS> m_acInputDynEQ{};
    std::array<SK37EmuCompressor, INPUTS> m_acCompressor{};
    std::array<std::array<SK37EmuFilter, OUTPUT_BANDS>, OUTPUTS> m_acOutputPEQ{};
    std::array<SK37EmuFilter, OUTPUTS> m_acOutputHighPass{};
    std::array<SK37EmuFilter, OUTPUTS> m_acOutputLowPass{};
    std::array<std::array<SK37EmuDynEQ, 2>, OUTPUTS> m_acOutputDynEQ{};
    std::array<SK37EmuLimiter, OUTPUTS> m_acLimiter{};
    std::array<std::array<SK37EmuGain, OUTPUTS>, INPUTS> m_acMatrix{}; // [input][output]
    int32_t m_lDynamicsReference = 2200;
    int32_t m_lLimiterReference = 2200;
};
