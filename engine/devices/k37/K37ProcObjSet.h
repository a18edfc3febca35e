#pragma once
// One complete set of K37 settings (the current settings or one preset): the processing objects of
// four inputs, eight outputs and the routing matrix, in the device's order. The device sends and
// receives it in four packed sections; files and the system file keep it in its archive form.

#include "devices/k37/K37Constants.h"
#include "foundation/ModelBlocks.h"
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

// Data bytes of each section (behind the 12-byte section head).
inline constexpr uint32_t K37_SECTION0_SIZE = 4 * 244;
inline constexpr uint32_t K37_SECTION1_SIZE = 4 * 296;
inline constexpr uint32_t K37_SECTION2_SIZE = 4 * 296;
inline constexpr uint32_t K37_SECTION3_SIZE = 8 * 56;

class CK37ProcObjSet
{
public:
    // Every object at its constructor defaults; gains in layout 1, no limits records.
    CK37ProcObjSet();
    // Copies every value and lock byte (dynamic-EQ and limiter bands keep this image's threshold
    // offsets, which every image of one device shares).
    CK37ProcObjSet(const CK37ProcObjSet& other) = default;
    CK37ProcObjSet& operator=(const CK37ProcObjSet& other) = default;
    ~CK37ProcObjSet() = default;

    // A unit's stored presets get their images as their first sections arrive, on a comms thread,
    // and a system of many units makes megabytes of them: from huge-page pieces, not faulted in page
    // by page (a fresh page cost that thread more than unpacking the section into it).
    static void* operator new(size_t n) { return CModelBlocks::pvNew(n); }
    static void operator delete(void* p, size_t n) noexcept { CModelBlocks::vDelete(p, n); }

    // Archive form: int32 2, then per channel gain and delay; per input 6 PEQ bands, high-pass,
    // 2 dynamic-EQ bands, compressor; per output 8 PEQ bands, high-pass, low-pass, 2 dynamic-EQ
    // bands, limiter and the matrix gains from inputs A-D. Version 1 is read the same way and then
    // loses its lock flags; other versions read nothing. An image that ends early changes nothing.
    void vSerialize(CXPArchive& ar);

    // Every object that the device holds is in range (matrix gains and meters are not checked).
    bool bIsValid() const;
    // Lock bytes of every gain, delay, filter, limiter and matrix gain to 0.
    void vClearLockFlags();
    // Any output gain, delay, PEQ band, high-pass, low-pass or limiter carries a lock.
    bool bHasLockedOutputs() const;

    // Wire sections 0-3: data bytes of the section, 0 for another number.
    static uint32_t ulGetSectionSize(int32_t lSection);
    // Packs the section into pData (zero-filled first); returns its size, or 0 when the section
    // number is unknown or nSize is too small.
    uint32_t ulPackSection(int32_t lSection, uint8_t* pData, size_t nSize) const;
    // Unpacks a section. The image changes only when nSize holds the whole section and every
    // object read is valid; otherwise false and nothing changes.
    bool bUnpackSection(int32_t lSection, const uint8_t* pData, size_t nSize);

    // Accessors by channel index (0-3 inputs, 4-11 outputs); null outside the image.
    CFilterObj* pcGetFilter(uint32_t ulChannel, uint32_t ulBand); // PEQ bands, then HP (and LP)
    CDEQObj* pcGetDynEQ(uint32_t ulChannel, uint32_t ulBand);
    CGainObj* pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput); // element input * 8 + output

    // ---- Members, in order ---------------------------------------------------------------------
    CGainObj m_cChannelGain[K37_NUM_CHANNELS];
    CMeterObj m_cChannelMeter[K37_NUM_CHANNELS];
    CMeterObj m_cCompressorMeter[K37_NUM_INPUTS];
    CMeterObj m_cLimiterMeter[K37_NUM_OUTPUTS];
    CFilterObj m_cInputPEQ[K37_NUM_INPUTS * K37_INPUT_PEQ_BANDS]; // input-major
    CFilterObj m_cInputHighPass[K37_NUM_INPUTS];
    CDEQObj m_cInputDynEQ[K37_NUM_INPUTS * K37_DEQ_BANDS];
    CMeterObj m_cInputDynEQMeter[K37_NUM_INPUTS * K37_DEQ_BANDS];
    CFilterObj m_cOutputPEQ[K37_NUM_OUTPUTS * K37_OUTPUT_PEQ_BANDS]; // output-major
    CFilterObj m_cOutputHighPass[K37_NUM_OUTPUTS];
    CFilterObj m_cOutputLowPass[K37_NUM_OUTPUTS];
    CDEQObj m_cOutputDynEQ[K37_NUM_OUTPUTS * K37_DEQ_BANDS];
    CMeterObj m_cOutputDynEQMeter[K37_NUM_OUTPUTS * K37_DEQ_BANDS];
    CDelayObj m_cDelay[K37_NUM_CHANNELS];
    CLimiterObj m_cLimiter[K37_NUM_OUTPUTS];
    CCompressorObj m_cCompressor[K37_NUM_INPUTS];
    CGainObj m_cMatrixGain[K37_MATRIX_GAINS]; // input k to output o: k * 8 + o

private:
    // Every archived object in order, read or written by the archive's mode.
    void vXferObjects(CXPArchive& ar);
    // Load mode: false when the archive ran short.
    bool bReadObjects(CXPArchive& ar);
    // Calls fn (object, crossover form) for every object of the section in wire order.
    template <class Set, class Fn> static void vWalkSection(Set& cSet, int32_t lSection, Fn fn);
};
