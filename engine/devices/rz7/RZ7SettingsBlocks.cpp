/*
 * Moves one block of an RZ7 settings set between its objects and packed bytes. A single template
 * walk defines which objects a block holds and in what order, and packing and unpacking both hand
 * it to CPackedObjectWalk, so the two directions share one layout. The byte count comes from a
 * separate switch that has to agree with the walk: an object added to one must be added to the
 * other. No state is kept between calls.
 */
#include "devices/rz7/RZ7SettingsBlocks.h"

#include "devices/common/PackedObjectWalk.h"

namespace
{
constexpr uint32_t RZ7_BLOCK_CHANNELS = 4;
constexpr uint32_t RZ7_PACKED_GAIN_SIZE = 16; // layout 1
} // namespace

// Set is a template parameter so that one body serves the const set when packing and the writable
// one when unpacking. A block number without a case calls fn for nothing, matching its size of 0.
template <class Set, class Fn> void CRZ7SettingsBlocks::vWalk(Set& s, int32_t lBlock, Fn&& fn)
{
    switch (lBlock)
    {
    case 0:
    case 1:
        // Block 1 covers i = 4 to 7. The bands lie in one flat array, channel after channel: with
        // 8 bands, band 2 of input 5 is element 5 * 8 + 2 = 42.
        for (uint32_t i = lBlock * RZ7_BLOCK_CHANNELS; i < (lBlock + 1) * RZ7_BLOCK_CHANNELS; ++i)
        {
            fn(s.m_cChannelGain[i], false);
            for (uint32_t b = 0; b < RZ7_INPUT_PEQ_BANDS; ++b)
                fn(s.m_cInputPEQ[i * RZ7_INPUT_PEQ_BANDS + b], false);
            fn(s.m_cInputHighPass[i], true);
            fn(s.m_cCompressor[i], false);
            for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
                fn(s.m_cInputDEQ[i * RZ7_DEQ_BANDS + b], false);
        }
        break;
    case 2:
        for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
            fn(s.m_cDelay[c], false);
        break;
    case 3:
    case 4:
        // Outputs run in the outer loop while the arrays are stored input by input, so the block
        // is transposed: output 1 from input 2 is element 2 * 8 + 1 = 17 but the 11th gain in the
        // block.
        for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
            for (uint32_t i = 0; i < RZ7_NUM_INPUTS; ++i)
                fn(lBlock == 3 ? s.m_cMatrixGain[i * RZ7_NUM_OUTPUTS + o]
                               : s.m_cNetworkMatrixGain[i * RZ7_NUM_OUTPUTS + o],
                   false);
        break;
    case 5:
    case 6:
    {
        const uint32_t ulFirst = (lBlock - 5) * RZ7_BLOCK_CHANNELS;
        for (uint32_t o = ulFirst; o < ulFirst + RZ7_BLOCK_CHANNELS; ++o)
        {
            for (uint32_t b = 0; b < RZ7_OUTPUT_PEQ_BANDS; ++b)
                fn(s.m_cOutputPEQ[o * RZ7_OUTPUT_PEQ_BANDS + b], false);
            fn(s.m_cOutputHighPass[o], true);
            fn(s.m_cOutputLowPass[o], true);
            fn(s.m_cOutputEQGain[o], false);
            // Output gains follow the input gains in the same array: output 4 is element 8 + 4 =
            // 12.
            fn(s.m_cChannelGain[RZ7_NUM_INPUTS + o], false);
            fn(s.m_cLimiter[o], false);
        }
        break;
    }
    default:
        break;
    }
}

uint32_t CRZ7SettingsBlocks::ulGetBlockSize(int32_t lBlock)
{
    switch (lBlock)
    {
    case 0:
    case 1:
        return RZ7_BLOCK_CHANNELS * (RZ7_PACKED_GAIN_SIZE + RZ7_INPUT_PEQ_BANDS * CFilterObj::PACKED_SIZE +
                                     CFilterObj::XOVER_PACKED_SIZE + CCompressorObj::PACKED_SIZE +
                                     RZ7_DEQ_BANDS * CDEQObj::PACKED_SIZE);
    case 2:
        return RZ7_NUM_CHANNELS * CDelayObj::PACKED_SIZE;
    case 3:
    case 4:
        return RZ7_MATRIX_GAINS * RZ7_PACKED_GAIN_SIZE;
    case 5:
    case 6:
        // The doubled crossover size counts the high-pass and low-pass, the doubled gain size the
        // EQ gain and the output gain.
        return RZ7_BLOCK_CHANNELS *
               (RZ7_OUTPUT_PEQ_BANDS * CFilterObj::PACKED_SIZE + 2 * CFilterObj::XOVER_PACKED_SIZE +
                2 * RZ7_PACKED_GAIN_SIZE + CLimiterObj::PACKED_SIZE);
    default:
        return 0;
    }
}

uint32_t CRZ7SettingsBlocks::ulPack(const CRZ7ProcObjSet& cSet, int32_t lBlock, uint8_t* pData, size_t nRoom)
{
    return CPackedObjectWalk::ulPack([&](auto&& fn) { vWalk(cSet, lBlock, fn); }, ulGetBlockSize(lBlock),
                                     pData, nRoom);
}

bool CRZ7SettingsBlocks::bUnpack(CRZ7ProcObjSet& cSet, int32_t lBlock, const uint8_t* pData, size_t nSize)
{
    return CPackedObjectWalk::bUnpackWhole([&](auto&& fn) { vWalk(cSet, lBlock, fn); },
                                           ulGetBlockSize(lBlock), pData, nSize,
                                           [](const CProcObj& cObj) { return cObj.bIsValid(); });
}
