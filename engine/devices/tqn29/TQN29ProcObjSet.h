#pragma once
// One complete set of TQN29 settings (the current settings or one preset): the processing objects of
// sixteen outputs, the sixteen network input gains and the 16 x 16 network matrix. Its name, output
// names and links travel beside it in a TQN29DeviceMemoryInfo.

#include "devices/tqn29/TQN29Constants.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"

#include <cstdint>

class CXPArchive;

class CTQN29ProcObjSet
{
public:
    // Every object at its class defaults (gains in layout 1); the family's defaults are the device's.
    CTQN29ProcObjSet();
    // Value copies of every object, meters included; the two sets share nothing.
    CTQN29ProcObjSet(const CTQN29ProcObjSet& other) = default;
    CTQN29ProcObjSet& operator=(const CTQN29ProcObjSet& other) = default;
    ~CTQN29ProcObjSet() = default;

    // Archive: int32 1; per output its gain and delay; then per output its 16 PEQ bands, high-pass,
    // low-pass, offset gain, limiter, the input gain of the same number and the matrix gains into it
    // from network inputs 0-15. Meters are not kept. Another version, a set that ends early or an
    // object record of another size fails the archive and leaves the set as it was.
    void vSerialize(CXPArchive& ar);

    // Every object but the meters is in range: per output its gain, offset gain, delay, limiter,
    // high-pass, low-pass and PEQ bands, then every input gain and every matrix gain.
    bool bIsValid() const;
    // An output's gain, offset gain, delay, PEQ band, high-pass, low-pass or limiter carries a lock;
    // input and matrix gains are not looked at.
    bool bHasLockedParameters() const;
    // Clears the locks of exactly the objects bHasLockedParameters looks at.
    void vClearLocks();

    // Band 0-15 of output o; null outside the set.
    CFilterObj* pcGetPEQ(uint32_t ulOutput, uint32_t ulBand);
    // Network input k to output o, element k * 16 + o; null outside the matrix.
    CGainObj* pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput);

    // ---- Members, in order ---------------------------------------------------------------------------
    CGainObj m_cOutputGain[TQN29_NUM_OUTPUTS];                  // gain, mute, polarity
    CGainObj m_cOffsetGain[TQN29_NUM_OUTPUTS];                  // shown with the EQ
    CMeterObj m_cOutputMeter[TQN29_NUM_OUTPUTS];                // output level
    CMeterObj m_cGainReductionMeter[TQN29_NUM_OUTPUTS];         // limiter gain reduction
    CFilterObj m_cPEQ[TQN29_NUM_OUTPUTS * TQN29_NUM_PEQ_BANDS]; // output-major
    CFilterObj m_cHPF[TQN29_NUM_OUTPUTS];
    CFilterObj m_cLPF[TQN29_NUM_OUTPUTS];
    CDelayObj m_cDelay[TQN29_NUM_OUTPUTS];
    CLimiterObj m_cLimiter[TQN29_NUM_OUTPUTS];
    CGainObj m_cMatrixGain[TQN29_MATRIX_GAINS];      // input k to output o at k * 16 + o
    CGainObj m_cInputGain[TQN29_NUM_NETWORK_INPUTS]; // network input gain

private:
    // Every archived object in order, by the archive's mode.
    void vXferObjects(CXPArchive& ar);
};
