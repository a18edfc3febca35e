#pragma once
// What the settings set of a family with inputs, outputs and a routing matrix holds in common, written
// once. Set has per channel (inputs first) m_cChannelGain and m_cDelay; per input m_cInputPEQ (bands
// input-major), m_cInputHighPass and m_cCompressor; per output m_cOutputPEQ (bands output-major),
// m_cOutputHighPass, m_cOutputLowPass and m_cLimiter; and m_cMatrixGain (input k to output o at
// k * outputs + o). The counts are taken from the arrays themselves.

#include <cstdint>
#include <type_traits>

template <class Set> class CInOutObjectSet
{
public:
    static constexpr uint32_t NUM_INPUTS = std::extent_v<decltype(Set::m_cCompressor)>;
    static constexpr uint32_t NUM_OUTPUTS = std::extent_v<decltype(Set::m_cLimiter)>;
    static constexpr uint32_t INPUT_PEQ_BANDS = std::extent_v<decltype(Set::m_cInputPEQ)> / NUM_INPUTS;
    static constexpr uint32_t OUTPUT_PEQ_BANDS = std::extent_v<decltype(Set::m_cOutputPEQ)> / NUM_OUTPUTS;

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
                fn(s.m_cInputPEQ[i * INPUT_PEQ_BANDS + b]);
            fn(s.m_cInputHighPass[i]);
            fnAfterInputHighPass(i);
            fn(s.m_cCompressor[i]);
            fnAfterCompressor(i);
        }
        for (uint32_t o = 0; o < NUM_OUTPUTS; ++o)
        {
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                fn(s.m_cOutputPEQ[o * OUTPUT_PEQ_BANDS + b]);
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
    // gains are not checked here).
    static bool bAreChannelObjectsValid(const Set& s)
    {
        for (uint32_t i = 0; i < NUM_INPUTS; ++i)
        {
            if (!s.m_cChannelGain[i].bIsValid() || !s.m_cDelay[i].bIsValid() ||
                !s.m_cCompressor[i].bIsValid() || !s.m_cInputHighPass[i].bIsValid())
                return false;
            for (uint32_t b = 0; b < INPUT_PEQ_BANDS; ++b)
                if (!s.m_cInputPEQ[i * INPUT_PEQ_BANDS + b].bIsValid())
                    return false;
        }
        for (uint32_t o = 0; o < NUM_OUTPUTS; ++o)
        {
            const uint32_t c = NUM_INPUTS + o;
            if (!s.m_cChannelGain[c].bIsValid() || !s.m_cDelay[c].bIsValid() || !s.m_cLimiter[o].bIsValid() ||
                !s.m_cOutputHighPass[o].bIsValid() || !s.m_cOutputLowPass[o].bIsValid())
                return false;
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                if (!s.m_cOutputPEQ[o * OUTPUT_PEQ_BANDS + b].bIsValid())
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
                c.m_ucLockByte = 0;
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
    static bool bHasLockedOutputs(const Set& s)
    {
        for (uint32_t o = 0; o < NUM_OUTPUTS; ++o)
        {
            const uint32_t c = NUM_INPUTS + o;
            if (s.m_cChannelGain[c].m_ucLockByte || s.m_cDelay[c].m_ucLockByte ||
                s.m_cOutputHighPass[o].m_ucLockByte || s.m_cOutputLowPass[o].m_ucLockByte ||
                s.m_cLimiter[o].m_ucLockByte)
                return true;
            for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
                if (s.m_cOutputPEQ[o * OUTPUT_PEQ_BANDS + b].m_ucLockByte)
                    return true;
        }
        return false;
    }

    // A recall's copies from s into d: the shared objects of input i (gain, delay, compressor, PEQ
    // bands, high-pass), of output o (gain, delay, limiter, PEQ bands, high-pass, low-pass), or every
    // matrix gain. The family copies its own objects beside them.
    static void vCopyInput(Set& d, const Set& s, uint32_t i)
    {
        d.m_cChannelGain[i] = s.m_cChannelGain[i];
        d.m_cDelay[i] = s.m_cDelay[i];
        d.m_cCompressor[i] = s.m_cCompressor[i];
        for (uint32_t b = 0; b < INPUT_PEQ_BANDS; ++b)
            d.m_cInputPEQ[i * INPUT_PEQ_BANDS + b] = s.m_cInputPEQ[i * INPUT_PEQ_BANDS + b];
        d.m_cInputHighPass[i] = s.m_cInputHighPass[i];
    }
    static void vCopyOutput(Set& d, const Set& s, uint32_t o)
    {
        const uint32_t c = NUM_INPUTS + o;
        d.m_cChannelGain[c] = s.m_cChannelGain[c];
        d.m_cDelay[c] = s.m_cDelay[c];
        d.m_cLimiter[o] = s.m_cLimiter[o];
        for (uint32_t b = 0; b < OUTPUT_PEQ_BANDS; ++b)
            d.m_cOutputPEQ[o * OUTPUT_PEQ_BANDS + b] = s.m_cOutputPEQ[o * OUTPUT_PEQ_BANDS + b];
        d.m_cOutputHighPass[o] = s.m_cOutputHighPass[o];
        d.m_cOutputLowPass[o] = s.m_cOutputLowPass[o];
    }
    static void vCopyMatrix(Set& d, const Set& s)
    {
        for (uint32_t k = 0; k < std::extent_v<decltype(Set::m_cMatrixGain)>; ++k)
            d.m_cMatrixGain[k] = s.m_cMatrixGain[k];
    }
};
