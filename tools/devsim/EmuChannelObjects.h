#pragma once
// Where a unit with inputs and outputs keeps a channel's filter and dynamic-EQ bands: channels 0 ..
// inputs-1 are the inputs, with their parametric bands and then the high-pass; the next ones the
// outputs, with their parametric bands, the high-pass and the low-pass; two dynamic-EQ bands each.
// TImage holds m_acInputPEQ, m_acInputHighPass, m_acInputDynEQ, m_acOutputPEQ, m_acOutputHighPass,
// m_acOutputLowPass and m_acOutputDynEQ by input or output index (a const image gives const objects);
// the gains and delays by channel (m_acGain, m_acDelay), the compressors by input (m_acCompressor)
// and the limiters by output (m_acLimiter).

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

    // What a preset recall copies of outputs 0 .. lOutputs-1 that every family's unit holds: gain and
    // delay (channel lInputs + output), limiter, parametric bands, high-pass and low-pass.
    template <class TImage>
    static void vCopyOutputs(TImage& dst, const TImage& src, int32_t lInputs, int32_t lOutputs)
    {
        for (int32_t o = 0; o < lOutputs; ++o)
        {
            const size_t c = size_t(lInputs + o);
            dst.m_acGain[c] = src.m_acGain[c];
            dst.m_acDelay[c] = src.m_acDelay[c];
            dst.m_acLimiter[size_t(o)] = src.m_acLimiter[size_t(o)];
            dst.m_acOutputPEQ[size_t(o)] = src.m_acOutputPEQ[size_t(o)];
            dst.m_acOutputHighPass[size_t(o)] = src.m_acOutputHighPass[size_t(o)];
            dst.m_acOutputLowPass[size_t(o)] = src.m_acOutputLowPass[size_t(o)];
        }
    }

    // The outputs muted, as a recall that asks for it leaves them.
    template <class TImage> static void vMuteOutputs(TImage& img, int32_t lInputs, int32_t lOutputs)
    {
        for (int32_t o = 0; o < lOutputs; ++o)
            img.m_acGain[size_t(lInputs + o)].ucFlags |= 1;
    }
};
