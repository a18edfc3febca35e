#pragma once
// The ten sections that carry one TQN29 settings image to and from the unit (method 126 out, 120 and
// 140 back), each a run of packed processing objects (high- and low-pass filters in their crossover
// form):
//   0        the delays of outputs 1-16                                                     192 bytes
//   1        the input gains of network inputs 1-16                                         256 bytes
//   2-5      for outputs 4(s-2)+1 .. 4(s-2)+4 in turn, the gains from network inputs 1-16  1024 bytes
//   6-9      for outputs 4(s-6)+1 .. 4(s-6)+4 in turn: 16 PEQ bands, high-pass, low-pass,
//            offset gain, output gain, limiter                                             1328 bytes

#include "devices/tqn29/TQN29ProcObjSet.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t TQN29_NUM_SECTIONS = 10;

class CTQN29SettingsBlocks
{
public:
    // Packed bytes of section lSection; 0 for a section the family has not.
    static uint32_t ulGetBlockSize(int32_t lSection);
    // Writes section lSection of the image; the bytes written, 0 for no such section or too little room.
    static uint32_t ulPack(const CTQN29ProcObjSet& cSet, int32_t lSection, uint8_t* pData, size_t nRoom);
    // Reads section lSection into the image, whole: false (the image unchanged) when the bytes are too
    // few or any object read is out of range.
    static bool bUnpack(CTQN29ProcObjSet& cSet, int32_t lSection, const uint8_t* pData, size_t nSize);

    // Calls fn(object, crossover form) for each object of the section in order; the reply handlers
    // walk a section read back the same way.
    template <class Set, class Fn> static void vWalk(Set& cSet, int32_t lSection, Fn&& fn);
};

template <class Set, class Fn> void CTQN29SettingsBlocks::vWalk(Set& s, int32_t lSection, Fn&& fn)
{
    constexpr uint32_t ulPerSection = 4;
    if (lSection == 0)
    {
        for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
            fn(s.m_cDelay[o], false);
    }
    else if (lSection == 1)
    {
        for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
            fn(s.m_cInputGain[k], false);
    }
    else if (lSection >= 2 && lSection <= 5)
    {
        const uint32_t ulFirst = static_cast<uint32_t>(lSection - 2) * ulPerSection;
        for (uint32_t o = ulFirst; o < ulFirst + ulPerSection; ++o)
            for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
                fn(s.m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o], false);
    }
    else if (lSection >= 6 && lSection <= 9)
    {
        const uint32_t ulFirst = static_cast<uint32_t>(lSection - 6) * ulPerSection;
        for (uint32_t o = ulFirst; o < ulFirst + ulPerSection; ++o)
        {
            for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
                fn(s.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b], false);
            fn(s.m_cHPF[o], true);
            fn(s.m_cLPF[o], true);
            fn(s.m_cOffsetGain[o], false);
            fn(s.m_cOutputGain[o], false);
            fn(s.m_cLimiter[o], false);
        }
    }
}
