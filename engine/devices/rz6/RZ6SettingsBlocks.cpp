/*
 * Packs a settings set into its five transfer blocks and unpacks them again. One walk fixes which
 * objects a block holds, their order and their form, and packing and unpacking both go through it,
 * so the two directions cannot drift apart. The size function repeats that content as arithmetic,
 * so a change to the walk needs the same change there.
 */
#include "devices/rz6/RZ6SettingsBlocks.h"

#include "devices/common/PackedObjectWalk.h"

template <class Set, class Fn> void CRZ6SettingsBlocks::vWalk(Set& s, int32_t lBlock, Fn&& fn)
{
    switch (lBlock)
    {
    case 0:
        for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
        {
            fn(s.m_cChannelGain[i], false);
            fn(s.m_cCompressor[i], false);
            for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
                fn(s.m_cInputDEQ[i * RZ6_DEQ_BANDS + b], false);
        }
        break;
    case 1:
        for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
        {
            for (uint32_t b = 0; b < RZ6_INPUT_PEQ_BANDS; ++b)
                fn(s.m_cInputPEQ[i * RZ6_INPUT_PEQ_BANDS + b], false);
            fn(s.m_cInputHighPass[i], true);
            fn(s.m_cInputGEQ[i], false);
        }
        break;
    case 2:
        // The output is the outer loop here although the array is input-major, so the walk
        // strides: output 0 takes elements 0, 8, 16 and 24, output 1 takes 1, 9, 17 and 25.
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
            for (uint32_t k = 0; k < RZ6_NUM_INPUTS; ++k)
                fn(s.m_cMatrixGain[k * RZ6_NUM_OUTPUTS + o], false);
        for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
            fn(s.m_cDelay[c], false);
        break;
    case 3:
    case 4:
    {
        const uint32_t ulFirst = lBlock == 3 ? 0 : 4;
        for (uint32_t o = ulFirst; o < ulFirst + 4; ++o)
        {
            for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
                fn(s.m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b], false);
            fn(s.m_cOutputHighPass[o], true);
            fn(s.m_cOutputLowPass[o], true);
            // Channel gains are numbered inputs first, so output 5 uses element 4 + 5 = 9.
            fn(s.m_cChannelGain[RZ6_NUM_INPUTS + o], false);
            fn(s.m_cLimiter[o], false);
        }
        break;
    }
    default:
        break;
    }
}

uint32_t CRZ6SettingsBlocks::ulGetBlockSize(int32_t lBlock)
{
    switch (lBlock)
    {
    case 0:
        return RZ6_NUM_INPUTS * (16 + CCompressorObj::PACKED_SIZE + RZ6_DEQ_BANDS * CDEQObj::PACKED_SIZE);
    case 1:
        return RZ6_NUM_INPUTS * (RZ6_INPUT_PEQ_BANDS * CFilterObj::PACKED_SIZE +
                                 CFilterObj::XOVER_PACKED_SIZE + CGEQObj::PACKED_SIZE);
    case 2:
        // 32 gains of 16 bytes make 512; the twelve delays bring the block to 656.
        return RZ6_MATRIX_GAINS * 16 + RZ6_NUM_CHANNELS * CDelayObj::PACKED_SIZE;
    case 3:
    case 4:
        return 4 * (RZ6_OUTPUT_PEQ_BANDS * CFilterObj::PACKED_SIZE + 2 * CFilterObj::XOVER_PACKED_SIZE + 16 +
                    CLimiterObj::PACKED_SIZE);
    default:
        return 0;
    }
}

uint32_t CRZ6SettingsBlocks::ulPack(const CRZ6ProcObjSet& cSet, int32_t lBlock, uint8_t* pData, size_t nRoom)
{
    return CPackedObjectWalk::ulPack([&](auto&& fn) { vWalk(cSet, lBlock, fn); }, ulGetBlockSize(lBlock),
                                     pData, nRoom);
}

bool CRZ6SettingsBlocks::bUnpack(CRZ6ProcObjSet& cSet, int32_t lBlock, const uint8_t* pData, size_t nSize)
{
    // The range check runs on the objects read; one bad object refuses the whole block.
    return CPackedObjectWalk::bUnpackWhole([&](auto&& fn) { vWalk(cSet, lBlock, fn); },
                                           ulGetBlockSize(lBlock), pData, nSize,
                                           [](const CProcObj& cObj) { return cObj.bIsValid(); });
}
