// libs: vantor_model
// Loads processing objects from arbitrary bytes: first as an archive record, then as a device
// settings block. The first input byte picks the class. A loaded object must store and reload to
// the same bytes (the load clamps are stable), and packing and message building must stay in bounds.

#include "foundation/XPArchive.h"
#include "model/AVLProcObj.h"
#include "model/CompressorObj.h"
#include "model/DBLimiterObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/SourceSelectObj.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
template <typename T> std::vector<uint8_t> vecStore(T& obj)
{
    CXPArchive ar;
    obj.vSerialize(ar);
    int32_t len = 0;
    uint8_t* p = ar.pchCopyStreamData(len);
    std::vector<uint8_t> out(p, p + len);
    delete[] p;
    return out;
}

template <typename T> void vLoad(T& obj, const uint8_t* data, size_t size)
{
    CXPArchive ar(data, static_cast<int>(size));
    obj.vSerialize(ar);
}

template <typename T> void vExercise(T& obj, const uint8_t* data, size_t size)
{
    vLoad(obj, data, size);
    obj.bIsValid();

    // Stable: what a load left behind stores and reloads to the same bytes.
    const std::vector<uint8_t> first = vecStore(obj);
    T again = obj;
    vLoad(again, first.data(), first.size());
    if (vecStore(again) != first)
        __builtin_trap();

    uint8_t block[128];
    std::memset(block, 0, sizeof(block));
    const uint32_t span = obj.ulPack(block, sizeof(block));
    if (span > sizeof(block))
        __builtin_trap();

    // The same bytes as a device block, with every length up to the input's.
    for (size_t n = 0; n <= size && n <= 128; n += 7)
        obj.ulUnpack(data, n);

    ParamRef ref;
    ref.ulChIdx = 1;
    ref.ulObj = 2;
    for (int32_t m = -1; m <= 14; ++m)
    {
        ref.ulMthd = m;
        CParamValue v = obj.cGetParameter(ref);
        v.m_cParamRef = ref;
        auto msg = obj.pcSetParameter(v, true);
        if (msg && msg->m_ulSize != COMMS_HEADER_SIZE + static_cast<uint32_t>(msg->m_ulLength))
            __builtin_trap();
        obj.bIsParameterEnabled(ref);
        obj.bIsParameterHidden(ref);
        obj.bIsParameterLocked(ref);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    // Threshold offsets as the families use them.
    const int32_t lOffset = (selector & 0x80) ? 2200 : 1000;
    switch (selector % 12)
    {
    case 0:
    {
        CGainObj o(GAIN_LAYOUT_1);
        vExercise(o, data, size);
        break;
    }
    case 1:
    {
        CGainObj o(GAIN_LAYOUT_2);
        vExercise(o, data, size);
        break;
    }
    case 2:
    {
        CDelayObj o;
        vExercise(o, data, size);
        break;
    }
    case 3:
    {
        CFilterObj o;
        vExercise(o, data, size);
        break;
    }
    case 4:
    {
        CFilterDynObj o;
        vExercise(o, data, size);
        break;
    }
    case 5:
    {
        CLimiterObj o;
        o.vSetThresholdOffset(lOffset);
        vExercise(o, data, size);
        break;
    }
    case 6:
    {
        CDBLimiterObj o;
        LimiterLimits lim;
        lim.lBand1ThresholdMin = -5000;
        o.vSetLimits(&lim);
        o.vSetThresholdOffset(lOffset);
        vExercise(o, data, size);
        break;
    }
    case 7:
    {
        CCompressorObj o;
        o.vSetThresholdOffset(lOffset);
        vExercise(o, data, size);
        break;
    }
    case 8:
    {
        CGEQObj o;
        vExercise(o, data, size);
        break;
    }
    case 9:
    {
        CDEQObj o;
        o.vSetThresholdOffset(lOffset);
        vExercise(o, data, size);
        break;
    }
    case 10:
    {
        CSourceSelectObj o;
        vExercise(o, data, size);
        break;
    }
    default:
    {
        // The level control has no archive form; only its device block and setters.
        CAVLProcObj o;
        o.ulUnpack(data, size);
        ParamRef ref;
        ref.ulMthd = 5;
        ref.ulExData1 = size > 0 ? data[0] - 1 : 0;
        ref.ulExData2 = size > 1 ? data[1] - 1 : 0;
        CParamValue v(ref);
        v.ulValue = size > 2 ? data[2] : 0;
        o.pcSetParameter(v, true);
        ref.ulMthd = 0;
        CParamValue name(ref);
        name.strValue = CXPString(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
        o.pcSetParameter(name, true);
        uint8_t block[CAVLProcObj::PACKED_SIZE];
        o.ulPack(block, sizeof(block));
        break;
    }
    }
    return 0;
}
