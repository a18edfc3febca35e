#pragma once
// One output channel record of a multi-way processor and of each way of a module, its objects in
// the device's order (first column: the object number of the channel's parameter references). The device
// attaches the output's edit limits (COutputEditLimits) to the gain, delay, bands, high-pass, low-pass and
// limiter.

#include "devices/common/OutputRecordSizes.h"
#include "model/DBLimiterObj.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/MeterObj.h"
#include "devices/common/OutputFIRObj.h"
#include "model/SourceSelectObj.h"

#include <array>

class CXPArchive;

class COutputChannelRecord
{
public:
    COutputChannelRecord() = default;
    // Every value copied member by member, the pointers to edit limits included.
    COutputChannelRecord(const COutputChannelRecord& other);
    COutputChannelRecord& operator=(const COutputChannelRecord& other);

    // Limiter, bands (free, bypassed), crossover defaults on the high-pass (active) and low-pass
    // (bypassed), an empty FIR, gain, delay, source gains and selections to their defaults, the
    // meter to -6000. Limits stay attached; the gain keeps its layout.
    void vSetDefaults();

    // Archive form, version 2: int32 2, int32 count of used bands, per used band in pool order the
    // int32 pool index and the band's record; high-pass, low-pass, limiter, gain, delay, the 4 source
    // gains, the 4 source selections and the FIR. Version 1 has all 50 band records in place of the
    // count and the indexed bands. Bands a version 2 record does not list keep their values. A
    // record of another version, a band count above 50, a pool index outside 0-49 or a record cut
    // short changes nothing, fails the archive and prints why.
    void vSerialize(CXPArchive& ar);
    // The load itself, for owners that read into a scratch copy of their own.
    bool bLoad(CXPArchive& ar);
    void vStore(CXPArchive& ar);

    CDBLimiterObj m_cLimiter;                                              // 16
    std::array<CMeterObj, 2> m_acLimiterMeters;                            // 8, ulExData1 0-1
    std::array<CFilterDynObj, OUTPUT_RECORD_BANDS> m_acBands;              // 3, band pool 0-49
    CFilterObj m_cHighPass;                                                // 3, band 50
    CFilterObj m_cLowPass;                                                 // 3, band 51
    COutputFIRObj m_cFIR;                                                  // 18
    CGainObj m_cGain{GAIN_LAYOUT_2};                                       // 0
    CDelayObj m_cDelay;                                                    // 2
    CMeterObj m_cMeter;                                                    // 7
    std::array<CGainObj, OUTPUT_RECORD_SOURCES> m_acSourceGains;           // 1, ulExData2 0-3
    std::array<CSourceSelectObj, OUTPUT_RECORD_SOURCES> m_acSourceSelects; // 17, ulExData1 0-3
};
