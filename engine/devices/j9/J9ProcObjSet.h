#pragma once
// One J9 settings image (the current settings or one preset): room for four inputs and four
// outputs whatever the model. Gains, delays and level meters are indexed by channel index (inputs
// first, then outputs, so a two-input model's outputs are entries 2-5); every other per-channel
// object by input or output index 0-3. The unit takes and sends it as two packed sections; files
// and the system file keep its archive form.

#include "core/ParamValue.h"
#include "devices/j9/J9Constants.h"
#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"

#include <cstddef>
#include <cstdint>

class CXPArchive;

// Section numbers of method 126/120: the inputs, and the four outputs with their matrix gains.
inline constexpr int32_t J9_SECTION_INPUTS = 0;
inline constexpr int32_t J9_SECTION_OUTPUTS = 1;
// Most packed bytes a section may hold (the unit's message buffer, less the 12-byte head).
inline constexpr uint32_t J9_SECTION_MAX = 1500 - 12;

class CJ9ProcObjSet
{
public:
    // Every object by its own constructor; gains in layout 1 without limits; meters at 0.
    CJ9ProcObjSet();
    CJ9ProcObjSet(const CJ9ProcObjSet&) = default;
    CJ9ProcObjSet& operator=(const CJ9ProcObjSet&) = default;

    // Archive: int32 1; entries 0-7 gain then delay; per input six PEQ bands, high-pass, dynamic-EQ
    // bands 0 and 1, compressor; per output eight PEQ bands, high-pass, low-pass, dynamic-EQ bands 0
    // and 1, limiter, the matrix gains from inputs 0-3. Meters are not kept. A load of another
    // version, one that ends early or one holding an object record of an unknown version changes
    // nothing and fails the archive.
    void vSerialize(CXPArchive& ar);

    // Every gain, delay, filter, dynamic-EQ band, compressor and limiter is in range (all entries
    // whatever the model; matrix gains are not checked).
    bool bIsValid() const;
    // An output (entries nInputs..nInputs+3) carries a lock on its gain, delay, PEQ bands, high-pass,
    // low-pass or limiter.
    bool bHasLockedParameters(uint32_t nInputs) const;
    // Every lock byte of the image to 0.
    void vClearLocks();

    // Packed bytes of a section for a model with nInputs inputs; 0 for another section number.
    static uint32_t ulGetSectionSize(int32_t lSection, uint32_t nInputs);
    // Section 0: for each input gain, six PEQ bands, high-pass (crossover form), compressor,
    // dynamic-EQ bands 0 and 1, delay. Section 1: for each of the four outputs its gain, the matrix
    // gains from the model's inputs, eight PEQ bands, high-pass and low-pass (crossover form),
    // dynamic-EQ bands 0 and 1, limiter, delay. Returns the bytes written; 0 for another section or
    // a buffer too small.
    uint32_t ulPackSection(int32_t lSection, uint32_t nInputs, uint8_t* pData, size_t nSize) const;
    // The image changes only when the data holds the whole section and every object read is valid
    // (matrix gains included); otherwise false and nothing changes.
    bool bUnpackSection(int32_t lSection, uint32_t nInputs, const uint8_t* pData, size_t nSize);

    // Objects by channel index c and the model's input count: the filter of band b (inputs 0-5 PEQ,
    // 6 high-pass; outputs 0-7 PEQ, 8 high-pass, 9 low-pass), dynamic-EQ band 0-1, matrix gain into
    // an output from input k (by input and output index); null outside the image.
    CFilterObj* pcGetFilter(uint32_t c, uint32_t nInputs, uint32_t b);
    CDEQObj* pcGetDynamicEQ(uint32_t c, uint32_t nInputs, uint32_t b);
    CGainObj* pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput);
    // The object a channel reference names (objects 0-6: gain, matrix gain into an output from input
    // ulExData2, delay, filter band ulExData1, limiter, compressor, dynamic-EQ band ulExData1), or
    // null for anything else or a channel beyond nInputs + 4.
    CProcObj* pcGetObject(const ParamRef& cRef, uint32_t nInputs);

    // ---- Members, in order ---------------------------------------------------------------------
    CGainObj m_cChannelGain[J9_ENTRIES];
    CMeterObj m_cChannelMeter[J9_ENTRIES];
    CMeterObj m_cCompressorMeter[J9_MAX_INPUTS];
    CMeterObj m_cLimiterMeter[J9_MAX_OUTPUTS];
    CFilterObj m_cInputPEQ[J9_MAX_INPUTS][J9_INPUT_PEQ_BANDS];
    CFilterObj m_cInputHighPass[J9_MAX_INPUTS];
    CDEQObj m_cInputDEQ[J9_MAX_INPUTS][J9_DEQ_BANDS];
    CMeterObj m_cInputDEQMeter[J9_MAX_INPUTS][J9_DEQ_BANDS];
    CFilterObj m_cOutputPEQ[J9_MAX_OUTPUTS][J9_OUTPUT_PEQ_BANDS];
    CFilterObj m_cOutputHighPass[J9_MAX_OUTPUTS];
    CFilterObj m_cOutputLowPass[J9_MAX_OUTPUTS];
    CDEQObj m_cOutputDEQ[J9_MAX_OUTPUTS][J9_DEQ_BANDS];
    CMeterObj m_cOutputDEQMeter[J9_MAX_OUTPUTS][J9_DEQ_BANDS];
    CDelayObj m_cDelay[J9_ENTRIES];
    CLimiterObj m_cLimiter[J9_MAX_OUTPUTS];
    CCompressorObj m_cCompressor[J9_MAX_INPUTS];
    CGainObj m_cMatrixGain[J9_MATRIX_GAINS]; // input k into output o: k * 4 + o

private:
    // How a walk hands each object on: plain, a crossover filter (packed in its crossover form) or
    // a matrix gain.
    enum class ERole
    {
        Plain,
        Crossover,
        Matrix
    };
    template <class Set, class Fn> static void vWalkArchive(Set& s, Fn&& fn);
    template <class Set, class Fn>
    static void vWalkSection(Set& s, int32_t lSection, uint32_t nInputs, Fn&& fn);
};
