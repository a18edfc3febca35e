#pragma once
// Where a unit with inputs and outputs keeps a channel's filter and dynamic-EQ bands: channels 0 ..
// inputs-1 are the inputs, with their parametric bands and then the high-pass; the next ones the
// outputs, with their parametric bands, the high-pass and the low-pass; two dynamic-EQ bands each.
// TImage holds m_acInputPEQ, m_acInputHighPass, m_acInputDynEQ, m_acOutputPEQ, m_acOutputHighPass,
// m_acOutputLowPass and m_acOutputDynEQ by input or output index (a const image gives const objects);
// the gains and delays by channel (m_acGain, m_acDelay) and the compressors by input (m_acCompressor).

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

class CEmuChannelObjects
{
public:
    // Null for a channel or band the unit does not have.
    template <class TImage>
    static auto pcFilter(TImage& img, int32_t lInputs, int32_t lChannels, int32_t lChannel, int32_t lBand)
        -> decltype(&img.m_acInputHighPass[0])
    {
        constexpr int32_t lInputBands =
            int32_t(std::tuple_size_v<std::remove_cvref_t<decltype(img.m_acInputPEQ[0])>>);
        constexpr int32_t lOutputBands =
            int32_t(std::tuple_size_v<std::remove_cvref_t<decltype(img.m_acOutputPEQ[0])>>);
        if (lChannel >= 0 && lChannel < lInputs)
        {
            if (lBand >= 0 && lBand < lInputBands)
                return &img.m_acInputPEQ[lChannel][lBand];
            return lBand == lInputBands ? &img.m_acInputHighPass[lChannel] : nullptr;
        }
        if (lChannel < lInputs || lChannel >= lChannels)
            return nullptr;
        const int32_t o = lChannel - lInputs;
        if (lBand >= 0 && lBand < lOutputBands)
            return &img.m_acOutputPEQ[o][lBand];
        if (lBand == lOutputBands)
            return &img.m_acOutputHighPass[o];
        return lBand == lOutputBands + 1 ? &img.m_acOutputLowPass[o] : nullptr;
    }

    template <class TImage>
    static auto pcDynEQ(TImage& img, int32_t lInputs, int32_t lChannels, int32_t lChannel, int32_t lBand)
        -> decltype(&img.m_acInputDynEQ[0][0])
    {
        if (lBand < 0 || lBand > 1 || lChannel < 0 || lChannel >= lChannels)
            return nullptr;
        if (lChannel < lInputs)
            return &img.m_acInputDynEQ[lChannel][lBand];
        return &img.m_acOutputDynEQ[lChannel - lInputs][lBand];
    }

    // What a preset recall copies of inputs 0 .. lInputs-1: gain, delay, compressor, parametric
    // bands, high-pass and dynamic EQ.
    template <class TImage> static void vCopyInputs(TImage& dst, const TImage& src, int32_t lInputs)
    {
        for (int32_t i = 0; i < lInputs; ++i)
        {
            dst.m_acGain[i] = src.m_acGain[i];
            dst.m_acDelay[i] = src.m_acDelay[i];
            dst.m_acCompressor[i] = src.m_acCompressor[i];
            dst.m_acInputPEQ[i] = src.m_acInputPEQ[i];
            dst.m_acInputHighPass[i] = src.m_acInputHighPass[i];
            dst.m_acInputDynEQ[i] = src.m_acInputDynEQ[i];
        }
    }

    // The outputs muted, as a recall that asks for it leaves them.
    template <class TImage> static void vMuteOutputs(TImage& img, int32_t lInputs, int32_t lOutputs)
    {
        for (int32_t o = 0; o < lOutputs; ++o)
            img.m_acGain[size_t(lInputs + o)].ucFlags |= 1;
    }
};
