#pragma once
// What the settings set of a family with inputs, outputs and a routing matrix holds in common, written
// once. Set has per channel (inputs first) m_cChannelGain and m_cDelay; per input m_cInputPEQ,
// m_cInputHighPass and m_cCompressor; per output m_cOutputPEQ, m_cOutputHighPass, m_cOutputLowPass
// and m_cLimiter; and m_cMatrixGain (input k to output o at k * outputs + o). The PEQ bands of a side
// are one channel-major array or an array of bands per channel. The counts are taken from the arrays
// themselves.
//
// A set with room for its family's largest model, whose outputs follow the model's own inputs (a
// two-input model's outputs are channels 2-5), passes that first output channel where a call takes
// ulFirstOutput; by default the outputs follow every input the set has room for.

#include "devices/common/LinkCopyParts.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

template <class Set> class CInOutObjectSet
{
    template <class A, uint32_t nChannels>
    static constexpr uint32_t ulBandsOf =
        std::rank_v<A> == 2 ? std::extent_v<A, 1> : std::extent_v<A> / nChannels;

    template <uint32_t nBands, class A> static auto& cBandOf(A& a, uint32_t c, uint32_t b)
    {
        if constexpr (std::rank_v<A> == 2)
            return a[c][b];
        else
            return a[c * nBands + b];
    }

public:
    static constexpr uint32_t NUM_INPUTS = std::extent_v<decltype(Set::m_cCompressor)>;
    static constexpr uint32_t NUM_OUTPUTS = std::extent_v<decltype(Set::m_cLimiter)>;
    static constexpr uint32_t INPUT_PEQ_BANDS = ulBandsOf<decltype(Set::m_cInputPEQ), NUM_INPUTS>;
    static constexpr uint32_t OUTPUT_PEQ_BANDS = ulBandsOf<decltype(Set::m_cOutputPEQ), NUM_OUTPUTS>;

    // PEQ band b of input i or output o (no range check: callers pass indexes inside the set).
    template <class S> static auto& cInputPEQ(S& s, uint32_t i, uint32_t b)
    {
        return cBandOf<INPUT_PEQ_BANDS>(s.m_cInputPEQ, i, b);
    }
    template <class S> static auto& cOutputPEQ(S& s, uint32_t o, uint32_t b)
    {
        return cBandOf<OUTPUT_PEQ_BANDS>(s.m_cOutputPEQ, o, b);
    }
    // Filter b of channel c (inputs first): an input's PEQ bands then its high-pass; an output's PEQ
    // bands, high-pass, low-pass. Null outside the set.
    template <class S> static auto* pcChannelFilter(S& s, uint32_t c, uint32_t b)
    {
        using Filter = std::remove_reference_t<decltype(s.m_cInputHighPass[0])>;
        Filter* pcFilter = nullptr;
        if (c < NUM_INPUTS)
            pcFilter = b < INPUT_PEQ_BANDS    ? &cInputPEQ(s, c, b)
                       : b == INPUT_PEQ_BANDS ? &s.m_cInputHighPass[c]
                                              : nullptr;
        else if (const uint32_t o = c - NUM_INPUTS; o < NUM_OUTPUTS)
            pcFilter = b < OUTPUT_PEQ_BANDS        ? &cOutputPEQ(s, o, b)
                       : b == OUTPUT_PEQ_BANDS     ? &s.m_cOutputHighPass[o]
                       : b == OUTPUT_PEQ_BANDS + 1 ? &s.m_cOutputLowPass[o]
                                                   : nullptr;
        return pcFilter;
    }

    // PEQ band b of channel c (inputs first); null outside the set or past its side's bands.
    template <class S> static auto* pcChannelPEQ(S& s, uint32_t c, uint32_t b)
    {
        return b < (c < NUM_INPUTS ? INPUT_PEQ_BANDS : OUTPUT_PEQ_BANDS) ? pcChannelFilter(s, c, b) : nullptr;
    }

    // Calls fn for the objects of the archive form in order: per channel gain and delay; per input the
    // PEQ bands, high-pass, fnAfterInputHighPass(input), compressor, fnAfterCompressor(input); per
    // output the PEQ bands, high-pass, low-pass, fnAfterOutputLowPass(output), limiter, the matrix
    // gains from every input and fnAfterOutputMatrix(output). The hooks place the family's own objects.
    template <class S, class Fn, class InputHook, class CompressorHook, class OutputHook>
    static void vWalkArchiveOrder(S& s, Fn fn, InputHook fnAfterInputHighPass,
                                  CompressorHook fnAfterCompressor, OutputHook fnAfterOutputLowPass)
    {
        vWalkArchiveOrder(s, fn, fnAfterInputHighPass, fnAfterCompressor, fnAfterOutputLowPass,
                          [](uint32_t) {});
    }
    template <class S, class Fn, class InputHook, class CompressorHook, class OutputHook, class MatrixHook>
    static void vWalkArchiveOrder(S& s, Fn fn, InputHook fnAfterInputHighPass,
                                  CompressorHook fnAfterCompressor, OutputHook fnAfterOutputLowPass,
                                  MatrixHook fnAfterOutputMatrix)
    {
        for (uint32_t c = 0; c < NUM_INPUTS + NUM_OUTPUTS; ++c)
        {
            fn(s.m_cChannelGain[c]);
            fn(s.m_cDelay[c]);
        }
        for (uint32_t i = 0; i < NUM_INPUTS; ++i)
        {
            for (uint32_t b = 0; b < INPUT_PEQ_BANDS; ++b)
                fn(cInputPEQ(s, i, b));
            fn(s.m_cInputHighPass[i]);
            fnAfterInputHighPass(i);
            fn(s.m_cCompressor[i]);
            fnAfterCompressor(i);
        }
        for (uint32_t o = 0; o < NUM_OUTPUTS; ++o)
        {
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                fn(cOutputPEQ(s, o, b));
            fn(s.m_cOutputHighPass[o]);
            fn(s.m_cOutputLowPass[o]);
            fnAfterOutputLowPass(o);
            fn(s.m_cLimiter[o]);
            for (uint32_t k = 0; k < NUM_INPUTS; ++k)
                fn(s.m_cMatrixGain[k * NUM_OUTPUTS + o]);
            fnAfterOutputMatrix(o);
        }
    }

    // Every gain, delay, PEQ band, high-pass, low-pass, compressor and limiter is in range (matrix
    // gains are not checked here). Every gain and delay entry is checked, used by the model or not.
    static bool bAreChannelObjectsValid(const Set& s)
    {
        for (uint32_t i = 0; i < NUM_INPUTS; ++i)
        {
            if (!s.m_cChannelGain[i].bIsValid() || !s.m_cDelay[i].bIsValid() ||
                !s.m_cCompressor[i].bIsValid() || !s.m_cInputHighPass[i].bIsValid())
                return false;
            for (uint32_t b = 0; b < INPUT_PEQ_BANDS; ++b)
                if (!cInputPEQ(s, i, b).bIsValid())
                    return false;
        }
        for (uint32_t o = 0; o < NUM_OUTPUTS; ++o)
        {
            const uint32_t c = NUM_INPUTS + o;
            if (!s.m_cChannelGain[c].bIsValid() || !s.m_cDelay[c].bIsValid() || !s.m_cLimiter[o].bIsValid() ||
                !s.m_cOutputHighPass[o].bIsValid() || !s.m_cOutputLowPass[o].bIsValid())
                return false;
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                if (!cOutputPEQ(s, o, b).bIsValid())
                    return false;
        }
        return true;
    }

    // The lock byte of every gain, delay, filter, limiter and matrix gain to 0 (the other objects
    // carry none).
    static void vClearLockBytes(Set& s)
    {
        const auto fnClear = [](auto& a)
        {
            for (auto& c : a)
            {
                if constexpr (std::is_array_v<std::remove_reference_t<decltype(c)>>)
                    for (auto& cBand : c)
                        cBand.m_ucLockByte = 0;
                else
                    c.m_ucLockByte = 0;
            }
        };
        fnClear(s.m_cChannelGain);
        fnClear(s.m_cDelay);
        fnClear(s.m_cInputPEQ);
        fnClear(s.m_cInputHighPass);
        fnClear(s.m_cOutputPEQ);
        fnClear(s.m_cOutputHighPass);
        fnClear(s.m_cOutputLowPass);
        fnClear(s.m_cLimiter);
        fnClear(s.m_cMatrixGain);
    }

    // An output's gain, delay, PEQ band, high-pass, low-pass or limiter carries a lock.
    static bool bHasLockedOutputs(const Set& s, uint32_t ulFirstOutput = NUM_INPUTS)
    {
        constexpr uint32_t nEntries = std::extent_v<decltype(Set::m_cChannelGain)>;
        for (uint32_t o = 0; o < NUM_OUTPUTS; ++o)
        {
            const uint32_t c = ulFirstOutput + o;
            if (c < nEntries && (s.m_cChannelGain[c].m_ucLockByte || s.m_cDelay[c].m_ucLockByte))
                return true;
            if (s.m_cOutputHighPass[o].m_ucLockByte || s.m_cOutputLowPass[o].m_ucLockByte ||
                s.m_cLimiter[o].m_ucLockByte)
                return true;
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                if (cOutputPEQ(s, o, b).m_ucLockByte)
                    return true;
        }
        return false;
    }

    // The parts of a channel these sets hold (LinkCopyParts.h) but the matrix: gain, delay,
    // compressor or limiter, and the filters (PEQ bands, high-pass and an output's low-pass).
    static constexpr uint32_t PARTS_CHANNEL =
        LINK_PART_GAIN | LINK_PART_DELAY | LINK_PART_DYNAMICS | LINK_PART_EQ;

    // The parts (LINK_PART_*) of input ulFrom of s into input ulTo of d, or of output ulFrom into
    // output ulTo (output indexes; their channels follow ulFirstOutput in both sets). The family
    // copies its own objects (dynamic EQ, graphic EQ) beside them.
    static void vCopyInputParts(Set& d, uint32_t ulTo, const Set& s, uint32_t ulFrom, uint32_t ulParts)
    {
        vCopyInputPartsFrom(d, ulTo, s, ulFrom, ulParts, d);
    }
    static void vCopyOutputParts(Set& d, uint32_t ulTo, const Set& s, uint32_t ulFrom, uint32_t ulParts,
                                 uint32_t ulFirstOutput = NUM_INPUTS)
    {
        vCopyOutputPartsFrom(d, ulTo, s, ulFrom, ulParts, d, ulFirstOutput, ulFirstOutput);
    }

    // The same from a set of another family of this kind (From), whose sides may hold fewer PEQ
    // bands or inputs: the target's bands the source lacks take their values from cDefaults (a set
    // of the target's kind at its family's defaults), and a matrix takes the inputs both sets have.
    template <class From>
    static void vCopyInputPartsFrom(Set& d, uint32_t ulTo, const From& s, uint32_t ulFrom, uint32_t ulParts,
                                    const Set& cDefaults)
    {
        using F = CInOutObjectSet<From>;
        if (ulParts & LINK_PART_GAIN)
            d.m_cChannelGain[ulTo] = s.m_cChannelGain[ulFrom];
        if (ulParts & LINK_PART_DELAY)
            d.m_cDelay[ulTo] = s.m_cDelay[ulFrom];
        if (ulParts & LINK_PART_DYNAMICS)
            d.m_cCompressor[ulTo] = s.m_cCompressor[ulFrom];
        if (ulParts & LINK_PART_EQ)
        {
            for (uint32_t b = 0; b < INPUT_PEQ_BANDS; ++b)
                cInputPEQ(d, ulTo, b) =
                    b < F::INPUT_PEQ_BANDS ? F::cInputPEQ(s, ulFrom, b) : cInputPEQ(cDefaults, ulTo, b);
            d.m_cInputHighPass[ulTo] = s.m_cInputHighPass[ulFrom];
        }
    }
    template <class From>
    static void vCopyOutputPartsFrom(Set& d, uint32_t ulTo, const From& s, uint32_t ulFrom, uint32_t ulParts,
                                     const Set& cDefaults, uint32_t ulFirstOutput = NUM_INPUTS,
                                     uint32_t ulFromFirstOutput = CInOutObjectSet<From>::NUM_INPUTS)
    {
        using F = CInOutObjectSet<From>;
        if (ulParts & LINK_PART_MATRIX)
            for (uint32_t k = 0; k < NUM_INPUTS && k < F::NUM_INPUTS; ++k)
                d.m_cMatrixGain[k * NUM_OUTPUTS + ulTo] = s.m_cMatrixGain[k * F::NUM_OUTPUTS + ulFrom];
        if (ulParts & LINK_PART_GAIN)
            d.m_cChannelGain[ulFirstOutput + ulTo] = s.m_cChannelGain[ulFromFirstOutput + ulFrom];
        if (ulParts & LINK_PART_DELAY)
            d.m_cDelay[ulFirstOutput + ulTo] = s.m_cDelay[ulFromFirstOutput + ulFrom];
        if (ulParts & LINK_PART_DYNAMICS)
            d.m_cLimiter[ulTo] = s.m_cLimiter[ulFrom];
        if (ulParts & LINK_PART_EQ)
        {
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                cOutputPEQ(d, ulTo, b) =
                    b < F::OUTPUT_PEQ_BANDS ? F::cOutputPEQ(s, ulFrom, b) : cOutputPEQ(cDefaults, ulTo, b);
            d.m_cOutputHighPass[ulTo] = s.m_cOutputHighPass[ulFrom];
            d.m_cOutputLowPass[ulTo] = s.m_cOutputLowPass[ulFrom];
        }
    }

    // A threshold no higher than its object's ceiling (the threshold offset, which is the model's
    // maximum: the unit takes the threshold as an offset below it). Copies take thresholds as stored,
    // so one from a model with higher ceilings would otherwise hand this model's unit a threshold
    // above its range. Compressors, limiters and dynamic-EQ bands.
    template <class Dynamics> static void vCapThreshold(Dynamics& c)
    {
        c.m_lThreshold = std::min(c.m_lThreshold, c.lGetThresholdOffset());
    }
    // After a copy from a set of another model: every compressor back at this model's ceiling (a
    // compressor's assignment takes the source's threshold offset with its values, while a limiter's
    // keeps its own) and every compressor and limiter threshold no higher than its ceiling.
    static void vFitDynamicsToCeilings(Set& s, int32_t lCompressorCeiling)
    {
        for (auto& cCompressor : s.m_cCompressor)
        {
            cCompressor.m_lThresholdOffset = lCompressorCeiling;
            vCapThreshold(cCompressor);
        }
        for (auto& cLimiter : s.m_cLimiter)
            vCapThreshold(cLimiter);
    }

    // A recall's copies from s into d: the shared objects of input i (gain, delay, compressor, PEQ
    // bands, high-pass), of output o (gain, delay, limiter, PEQ bands, high-pass, low-pass), or every
    // matrix gain. The family copies its own objects beside them.
    static void vCopyInput(Set& d, const Set& s, uint32_t i) { vCopyInputParts(d, i, s, i, PARTS_CHANNEL); }
    static void vCopyOutput(Set& d, const Set& s, uint32_t o, uint32_t ulFirstOutput = NUM_INPUTS)
    {
        vCopyOutputParts(d, o, s, o, PARTS_CHANNEL, ulFirstOutput);
    }
    static void vCopyMatrix(Set& d, const Set& s)
    {
        for (uint32_t k = 0; k < std::extent_v<decltype(Set::m_cMatrixGain)>; ++k)
            d.m_cMatrixGain[k] = s.m_cMatrixGain[k];
    }

    // The routing wizard's reset: the channels' processing back to cDefaults (a set at the family's
    // defaults): every gain, delay, channel and compressor meter, PEQ band, high- and low-pass,
    // compressor and limiter. The matrix stays; the family resets its own objects beside them.
    static void vResetChannels(Set& d, const Set& cDefaults)
    {
        const auto vTake = [](auto& aTarget, const auto& aSource)
        { std::copy(std::begin(aSource), std::end(aSource), std::begin(aTarget)); };
        vTake(d.m_cChannelGain, cDefaults.m_cChannelGain);
        vTake(d.m_cDelay, cDefaults.m_cDelay);
        vTake(d.m_cChannelMeter, cDefaults.m_cChannelMeter);
        vTake(d.m_cCompressorMeter, cDefaults.m_cCompressorMeter);
        vTake(d.m_cInputPEQ, cDefaults.m_cInputPEQ);
        vTake(d.m_cInputHighPass, cDefaults.m_cInputHighPass);
        vTake(d.m_cCompressor, cDefaults.m_cCompressor);
        vTake(d.m_cOutputPEQ, cDefaults.m_cOutputPEQ);
        vTake(d.m_cOutputHighPass, cDefaults.m_cOutputHighPass);
        vTake(d.m_cOutputLowPass, cDefaults.m_cOutputLowPass);
        vTake(d.m_cLimiter, cDefaults.m_cLimiter);
    }
};
