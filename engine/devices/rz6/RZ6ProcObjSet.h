#pragma once
// One complete set of RZ6 settings (the current settings or one preset): the processing objects of
// four inputs, eight outputs and the routing matrix, the FIR coefficients of the outputs and the
// names of the files they came from. Its name, channel names and FIR configuration travel beside it
// in an RZ6DeviceMemoryInfo.

#include "devices/rz6/RZ6Constants.h"
#include "foundation/XPString.h"
#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"

#include <array>
#include <cstdint>

class CXPArchive;

class CRZ6ProcObjSet
{
public:
    // Every object at its class defaults (gains in layout 1), taps 0, names empty; the family's
    // defaults come from CRZ6Device::vInitSettingsRecord.
    CRZ6ProcObjSet();
    // Value copies: every object, tap and name; the two sets share nothing.
    CRZ6ProcObjSet(const CRZ6ProcObjSet& other) = default;
    CRZ6ProcObjSet& operator=(const CRZ6ProcObjSet& other) = default;
    ~CRZ6ProcObjSet() = default;

    // Archive: int32 4; per channel gain and delay; per input 8 PEQ bands, high-pass, 3 dynamic-EQ
    // bands, compressor, graphic EQ; per output 16 PEQ bands, high-pass, low-pass, limiter and the
    // matrix gains from inputs A-D; the 8 x 1024 taps; the 8 FIR file names. Versions 1 and 2 come
    // without taps and names (1 also loses its lock flags), 3 without names. Another version, a set
    // that ends early or holds an object record of an unknown version fails the archive and leaves
    // the set as it was.
    void vSerialize(CXPArchive& ar);

    // Every object the device holds is in range (meters, taps and names are not checked).
    bool bIsValid() const;
    // Lock bytes of every object that carries one to 0.
    void vClearLocks();
    // An output's gain, delay, PEQ band, high-pass, low-pass or limiter carries a lock.
    bool bHasLockedParameters() const;

    // By channel index (0-3 inputs, 4-11 outputs) and band; null outside the set.
    CFilterObj* pcGetPEQ(uint32_t ulChannel, uint32_t ulBand);
    CDEQObj* pcGetDEQ(uint32_t ulInput, uint32_t ulBand);
    CGainObj* pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput); // element input * 8 + output
    // The taps of output o (RZ6_FIR_TAPS of them); null for o above 7.
    int32_t* plGetFIRTaps(uint32_t ulOutput);
    const int32_t* plGetFIRTaps(uint32_t ulOutput) const;

    // ---- Members, in order -------------------------------------------------------------------------
    CGainObj m_cChannelGain[RZ6_NUM_CHANNELS];
    CMeterObj m_cChannelMeter[RZ6_NUM_CHANNELS];
    CMeterObj m_cCompressorMeter[RZ6_NUM_INPUTS];
    CMeterObj m_cLimiterMeter[RZ6_NUM_OUTPUTS];
    CFilterObj m_cInputPEQ[RZ6_NUM_INPUTS * RZ6_INPUT_PEQ_BANDS]; // input-major
    CFilterObj m_cInputHighPass[RZ6_NUM_INPUTS];
    CDEQObj m_cInputDEQ[RZ6_NUM_INPUTS * RZ6_DEQ_BANDS];
    CMeterObj m_cDEQMeter[RZ6_NUM_INPUTS * RZ6_DEQ_BANDS];
    CFilterObj m_cOutputPEQ[RZ6_NUM_OUTPUTS * RZ6_OUTPUT_PEQ_BANDS]; // output-major
    CFilterObj m_cOutputHighPass[RZ6_NUM_OUTPUTS];
    CFilterObj m_cOutputLowPass[RZ6_NUM_OUTPUTS];
    CDelayObj m_cDelay[RZ6_NUM_CHANNELS];
    CLimiterObj m_cLimiter[RZ6_NUM_OUTPUTS];
    CCompressorObj m_cCompressor[RZ6_NUM_INPUTS];
    CGainObj m_cMatrixGain[RZ6_MATRIX_GAINS]; // input k to output o: k * 8 + o
    CGEQObj m_cInputGEQ[RZ6_NUM_INPUTS];
    std::array<int32_t, RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS> m_alFIRTaps{}; // output-major
    CXPString m_strFIRName[RZ6_NUM_OUTPUTS];

private:
    // Steps 2-4 of the archive (every object in order), by the archive's mode.
    void vXferObjects(CXPArchive& ar);
};
