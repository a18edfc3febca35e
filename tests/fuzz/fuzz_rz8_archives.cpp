// libs: vantor_rz8 vantor_model vantor_core
// Arbitrary bytes as the archive of one RZ8 settings record; the first byte picks the record (channel
// set, input, output or failover record, output routing, the 8 limit records, the FIR, a failover
// source). A load that fails leaves the record exactly as it was; one that succeeds stores and
// reloads to the same bytes. The device forms of the FIR and the failover source stay in bounds.

#include "FuzzRecordRoundTrip.h"

#include "devices/rz8/RZ8ChannelSet.h"
#include "devices/rz8/RZ8OutputRouting.h"
#include "foundation/XPArchive.h"
#include "model/FailoverSourceSelectObj.h"
#include "devices/rz8/RZ8OutputFIRObj.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using fuzzrecord::vExercise;
using fuzzrecord::vRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t which = data[0];
    ++data;
    --size;
    switch (which % 8)
    {
    case 0:
        vRecord<CRZ8ChannelSet>(data, size);
        break;
    case 1:
        vRecord<CRZ8InputChannel>(data, size);
        break;
    case 2:
        vRecord<CRZ8OutputChannel>(data, size);
        break;
    case 3:
        vRecord<CRZ8FailoverChannel>(data, size);
        break;
    case 4:
        vRecord<CRZ8OutputRouting>(data, size);
        break;
    case 5:
    {
        auto pcA = std::make_unique<CRZ8ChannelLimitsSet>();
        auto pcB = std::make_unique<CRZ8ChannelLimitsSet>();
        vExercise([&](CXPArchive& ar) { vSerializeChannelLimits(*pcA, ar); },
                  [&](CXPArchive& ar) { vSerializeChannelLimits(*pcB, ar); }, data, size);
        break;
    }
    case 6:
    {
        vRecord<CRZ8OutputFIRObj>(data, size);
        CRZ8OutputFIRObj f;
        if (f.ulUnpack(data, size) == CRZ8OutputFIRObj::PACKED_SIZE)
        {
            if (f.m_lTaps < 0 || f.m_lTaps > int32_t(CRZ8OutputFIRObj::TAPS))
                __builtin_trap();
            uint8_t block[CRZ8OutputFIRObj::PACKED_SIZE];
            f.ulPack(block, sizeof(block));
        }
        break;
    }
    default:
    {
        vRecord<CFailoverSourceSelectObj>(data, size);
        CFailoverSourceSelectObj f;
        if (f.ulUnpack(data, size) == CFailoverSourceSelectObj::PACKED_SIZE)
        {
            uint8_t block[CFailoverSourceSelectObj::PACKED_SIZE];
            f.ulPack(block, sizeof(block));
            f.bIsValid();
        }
        break;
    }
    }
    return 0;
}
