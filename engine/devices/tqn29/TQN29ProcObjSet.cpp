/*
 * Stores, loads, range-checks and unlocks one whole set of settings. Storing and loading share one
 * walk, so the order of its calls is the archive layout. The range check covers each archived
 * object, while the lock test and the lock reset cover a smaller list that both must keep alike.
 */
#include "devices/tqn29/TQN29ProcObjSet.h"

#include "devices/common/ObjectGrid.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <memory>

CTQN29ProcObjSet::CTQN29ProcObjSet()
{
    // Layout 1 is the 16-byte packed form that the settings sections count on for their sizes.
    for (CGainObj& c : m_cOutputGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cOffsetGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cMatrixGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cInputGain)
        c.vSetLayout(GAIN_LAYOUT_1);
}

void CTQN29ProcObjSet::vXferObjects(CXPArchive& ar)
{
    const auto fnXfer = [&ar](auto& cObj) { familyarchive::bXferObject(ar, cObj); };
    // Gains and delays of all outputs come first; merging this loop with the next would change the
    // stored layout.
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        fnXfer(m_cOutputGain[o]);
        fnXfer(m_cDelay[o]);
    }
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
            fnXfer(m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b]);
        fnXfer(m_cHPF[o]);
        fnXfer(m_cLPF[o]);
        fnXfer(m_cOffsetGain[o]);
        fnXfer(m_cLimiter[o]);
        // The output counter also picks the input gain, which works because there are sixteen of
        // each.
        fnXfer(m_cInputGain[o]);
        // Steps down one matrix column: output 2 takes elements 2, 18, 34 and so on to 242.
        for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
            fnXfer(m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o]);
    }
}

void CTQN29ProcObjSet::vSerialize(CXPArchive& ar)
{
    // The callback walks the set it is handed, not this one, so a load can fail without touching
    // this set.
    familyarchive::vSerializeOneVersionSet(ar, *this, 1, [&ar](CTQN29ProcObjSet& s) { s.vXferObjects(ar); });
}

bool CTQN29ProcObjSet::bIsValid() const
{
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        if (!m_cOutputGain[o].bIsValid() || !m_cOffsetGain[o].bIsValid() || !m_cDelay[o].bIsValid() ||
            !m_cLimiter[o].bIsValid() || !m_cHPF[o].bIsValid() || !m_cLPF[o].bIsValid())
            return false;
        for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
            if (!m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b].bIsValid())
                return false;
    }
    for (const CGainObj& c : m_cInputGain)
        if (!c.bIsValid())
            return false;
    for (const CGainObj& c : m_cMatrixGain)
        if (!c.bIsValid())
            return false;
    return true;
}

bool CTQN29ProcObjSet::bHasLockedParameters() const
{
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        if (m_cOutputGain[o].m_ucLockByte || m_cOffsetGain[o].m_ucLockByte || m_cDelay[o].m_ucLockByte ||
            m_cHPF[o].m_ucLockByte || m_cLPF[o].m_ucLockByte || m_cLimiter[o].m_ucLockByte)
            return true;
        for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
            if (m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b].m_ucLockByte)
                return true;
    }
    return false;
}

void CTQN29ProcObjSet::vClearLocks()
{
    const auto fnClear = [](auto& a)
    {
        for (auto& c : a)
            c.m_ucLockByte = 0;
    };
    fnClear(m_cOutputGain);
    fnClear(m_cOffsetGain);
    fnClear(m_cDelay);
    fnClear(m_cHPF);
    fnClear(m_cLPF);
    fnClear(m_cLimiter);
    fnClear(m_cPEQ);
}

CFilterObj* CTQN29ProcObjSet::pcGetPEQ(uint32_t ulOutput, uint32_t ulBand)
{
    // The template argument is the row length: output 2, band 3 is element 2 * 16 + 3 = 35.
    return pcGridCell<TQN29_NUM_PEQ_BANDS>(m_cPEQ, ulOutput, ulBand);
}

CGainObj* CTQN29ProcObjSet::pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    return pcGridCell<TQN29_NUM_OUTPUTS>(m_cMatrixGain, ulInput, ulOutput);
}
