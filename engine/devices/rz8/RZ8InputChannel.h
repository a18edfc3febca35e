#pragma once
// One input channel of an RZ8 settings image, its objects in the device's order. The first column
// is the object number of the channel's parameter references.

#include "devices/rz8/InputInfo.h"
#include "devices/rz8/RZ8Constants.h"
#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/MeterObj.h"
#include "model/SourceSelectObj.h"

#include <array>

class CXPArchive;

class CRZ8InputChannel
{
public:
    CRZ8InputChannel() = default;

    // Archive form, version 3: int32 3, int32 count of used bands (group id not -1), then per used
    // band in pool order int32 pool index and the band's record; the high-pass, the 3 dynamic EQ
    // bands, the compressor, the gain, the delay, the 4 source gains, the 4 source selections and
    // the input information. Version 2 lacks the input information (it keeps its values); version 1
    // has all 50 band records in pool order in place of the count and the indexed bands. Bands a
    // version 2 or 3 record does not list keep their values. A record of another version, a band
    // count above 50, a pool index outside 0-49 or a record cut short changes nothing, fails the
    // archive and prints why.
    void vSerialize(CXPArchive& ar);
    // The load itself, for owners that read into a scratch copy of their own: false when the
    // archive failed (this record may then be partly read).
    bool bLoad(CXPArchive& ar);
    void vStore(CXPArchive& ar);

    CCompressorObj m_cCompressor;                                // 5
    std::array<CMeterObj, 2> m_acCompressorMeters;               // 10, ulExData1 0-1
    std::array<CFilterDynObj, RZ8_PEQ_BANDS> m_acBands;          // 3, band pool 0-49
    CFilterObj m_cHighPass;                                      // 3, band 50
    std::array<CDEQObj, RZ8_DEQ_BANDS> m_acDynEQ;                // 6, ulExData1 0-2
    std::array<CMeterObj, RZ8_DEQ_BANDS> m_acDynEQMeters;        // 9, ulExData1 0-2
    CGainObj m_cGain{GAIN_LAYOUT_2};                             // 0
    CDelayObj m_cDelay;                                          // 2
    CMeterObj m_cMeter;                                          // 7
    std::array<CGainObj, RZ8_SOURCES> m_acSourceGains;           // 1, ulExData2 0-3
    std::array<CSourceSelectObj, RZ8_SOURCES> m_acSourceSelects; // 17, ulExData1 0-3
    CInputInfo m_cInputInfo;                                     // 401
};
