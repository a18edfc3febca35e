#pragma once
// One complete set of RZ7 settings (the current settings or one preset): the processing objects of
// eight inputs and eight outputs (channels 0-7 and 8-15, whatever the model's input count), the
// local matrix (analogue inputs to outputs) and the network matrix (network inputs to outputs). Its
// name, channel names and links travel beside it in an RZ7DeviceMemoryInfo.

#include "devices/rz7/RZ7Constants.h"
#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"

#include <cstdint>

class CXPArchive;

class CRZ7ProcObjSet
{
public:
    // Every object at its class defaults (gains in layout 1); the family's defaults come from
    // CRZ7Device::vInitSettingsRecord.
    CRZ7ProcObjSet();
    // Value copies of every object; the two sets share nothing.
    CRZ7ProcObjSet(const CRZ7ProcObjSet& other) = default;
    CRZ7ProcObjSet& operator=(const CRZ7ProcObjSet& other) = default;
    ~CRZ7ProcObjSet() = default;

    // Archive: int32 1; per channel gain and delay; per input its 8 PEQ bands, high-pass, both
    // dynamic-EQ bands and compressor; per output its 16 PEQ bands, high-pass, low-pass, EQ gain,
    // limiter, the local matrix gains from inputs 0-7 and the network matrix gains from network
    // inputs 0-7. Meters are not kept. Another version, a set that ends early or an object record of
    // another size fails the archive and leaves the set as it was.
    void vSerialize(CXPArchive& ar);

    // Every object but the meters is in range.
    bool bIsValid() const;
    // The locks of every input and output object and of the local matrix to 0; the network matrix
    // keeps its locks, and a compressor (which has none) keeps its mode.
    void vClearLocks();
    // An output's gain, EQ gain, delay, PEQ band, high-pass, low-pass or limiter carries a lock.
    bool bHasLockedParameters() const;

    // A recall's copies from s: input i's gain, delay, compressor, PEQ bands, high-pass and dynamic-EQ
    // bands; output o's gain, EQ gain, delay, limiter, PEQ bands, high-pass and low-pass; both
    // matrices. Each object keeps its own threshold offset.
    void vCopyInputValues(const CRZ7ProcObjSet& s, uint32_t ulInput);
    void vCopyOutputValues(const CRZ7ProcObjSet& s, uint32_t ulOutput);
    void vCopyMatrixValues(const CRZ7ProcObjSet& s);
    // Every limiter threshold no higher than its output's ceiling (the limiter's threshold offset).
    // Copies take thresholds as stored, and the first four outputs of a lettered model have a lower
    // ceiling than the other outputs and than every output of the other models.
    void vFitLimiterThresholds();

    // By channel index (0-7 inputs, 8-15 outputs) and band; null outside the set.
    CFilterObj* pcGetPEQ(uint32_t ulChannel, uint32_t ulBand);
    CDEQObj* pcGetDEQ(uint32_t ulInput, uint32_t ulBand);
    // Input (or network input) i to output o, element i * 8 + o; null outside the matrix.
    CGainObj* pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput);
    CGainObj* pcGetNetworkMatrixGain(uint32_t ulInput, uint32_t ulOutput);

    // ---- Members, in order (the family base's names where it walks them) ---------------------------
    CGainObj m_cChannelGain[RZ7_NUM_CHANNELS];                    // gain, mute, phase of channel c
    CGainObj m_cOutputEQGain[RZ7_NUM_OUTPUTS];                    // second gain of output o, kept with its EQ
    CMeterObj m_cChannelMeter[RZ7_NUM_CHANNELS];                  // level of channel c
    CMeterObj m_cCompressorMeter[RZ7_NUM_INPUTS];                 // compressor of input c
    CMeterObj m_cLimiterMeter[RZ7_NUM_OUTPUTS];                   // limiter of output o
    CFilterObj m_cInputPEQ[RZ7_NUM_INPUTS * RZ7_INPUT_PEQ_BANDS]; // input-major
    CFilterObj m_cInputHighPass[RZ7_NUM_INPUTS];
    CDEQObj m_cInputDEQ[RZ7_NUM_INPUTS * RZ7_DEQ_BANDS];             // input-major
    CMeterObj m_cDEQMeter[RZ7_NUM_INPUTS * RZ7_DEQ_BANDS];           // band b of input c at 2c + b
    CFilterObj m_cOutputPEQ[RZ7_NUM_OUTPUTS * RZ7_OUTPUT_PEQ_BANDS]; // output-major
    CFilterObj m_cOutputHighPass[RZ7_NUM_OUTPUTS];
    CFilterObj m_cOutputLowPass[RZ7_NUM_OUTPUTS];
    CDelayObj m_cDelay[RZ7_NUM_CHANNELS];
    CLimiterObj m_cLimiter[RZ7_NUM_OUTPUTS];
    CCompressorObj m_cCompressor[RZ7_NUM_INPUTS];
    CGainObj m_cMatrixGain[RZ7_MATRIX_GAINS];        // local: input i to output o at i * 8 + o
    CGainObj m_cNetworkMatrixGain[RZ7_MATRIX_GAINS]; // network input i to output o at i * 8 + o

private:
    // Steps 2-4 of the archive (every object in order), by the archive's mode.
    void vXferObjects(CXPArchive& ar);
};
