#pragma once
// The rows' pieces a family with inputs, outputs and a routing matrix (a CInOutObjectSet) builds its
// parameter table from: the accessors of the objects every such set holds, by a reference's channel
// (inputs first), band (ulExData1) and matrix input (ulExData2), and the makers of object and device
// rows. The device's current set is Device::*pmCurrent. Channel rows hold only the channels of their
// own side (the table's kind hook), so the indexes these accessors take from a reference are in range.
// With bOutputsFollowModelInputs the outputs of a model follow its own inputs (the device's
// ulGetNumInputs) rather than every input the set has room for.

#include "core/Device.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/ParameterTable.h"

#include <cstdint>
#include <functional>

template <class Device, class Set, Set Device::*pmCurrent, bool bOutputsFollowModelInputs = false>
class CInOutObjectRows
{
public:
    using CT = CParameterTable;
    static constexpr uint32_t NUM_INPUTS = CInOutObjectSet<Set>::NUM_INPUTS;

    static Device& cDeviceOf(CDevice& d) { return static_cast<Device&>(d); }
    static Set& cSetOf(CDevice& d) { return cDeviceOf(d).*pmCurrent; }
    static uint32_t ulChannel(const ParamRef& r) { return static_cast<uint32_t>(r.ulChIdx); }
    static uint32_t ulFirstOutput(CDevice& d)
    {
        if constexpr (bOutputsFollowModelInputs)
            return d.ulGetNumInputs();
        else
            return NUM_INPUTS;
    }
    static uint32_t ulOutput(CDevice& d, const ParamRef& r) { return ulChannel(r) - ulFirstOutput(d); }
    static uint32_t ulOutput(const ParamRef& r) requires(!bOutputsFollowModelInputs)
    {
        return ulChannel(r) - NUM_INPUTS;
    }
    static uint32_t ulBand(const ParamRef& r) { return static_cast<uint32_t>(r.ulExData1); }

    // ---- Objects ------------------------------------------------------------------------------------
    static CProcObj* pcGain(CDevice& d, const ParamRef& r) { return &cSetOf(d).m_cChannelGain[ulChannel(r)]; }
    // The gain from input ulExData2 to the reference's output; null for an input outside the set.
    static CProcObj* pcMatrix(CDevice& d, const ParamRef& r)
    {
        return cSetOf(d).pcGetMatrixGain(static_cast<uint32_t>(r.ulExData2), ulOutput(d, r));
    }
    static CProcObj* pcDelay(CDevice& d, const ParamRef& r) { return &cSetOf(d).m_cDelay[ulChannel(r)]; }
    static CProcObj* pcLimiter(CDevice& d, const ParamRef& r)
    {
        return &cSetOf(d).m_cLimiter[ulOutput(d, r)];
    }
    static CProcObj* pcCompressor(CDevice& d, const ParamRef& r)
    {
        return &cSetOf(d).m_cCompressor[ulChannel(r)];
    }
    static CProcObj* pcLevelMeter(CDevice& d, const ParamRef& r)
    {
        return &cSetOf(d).m_cChannelMeter[ulChannel(r)];
    }
    static CProcObj* pcLimiterMeter(CDevice& d, const ParamRef& r)
    {
        return &cSetOf(d).m_cLimiterMeter[ulOutput(d, r)];
    }
    static CProcObj* pcCompressorMeter(CDevice& d, const ParamRef& r)
    {
        return &cSetOf(d).m_cCompressorMeter[ulChannel(r)];
    }

    // ---- Rows ---------------------------------------------------------------------------------------
    // A channel row of processing objects on one side (or both), refused under ulLockOptions.
    static CT::Row cObjectRow(const char* pszName, uint32_t ulKinds, int32_t lObject, CT::Range cMethods,
                              uint32_t ulLockOptions, CProcObj* (*pfnObject)(CDevice&, const ParamRef&),
                              uint32_t ulFlags)
    {
        return CT::cObjectRow(pszName, ulKinds, lObject, cMethods, ulLockOptions, pfnObject, ulFlags);
    }

    // A device row: methods of channel -1, read by fnGet (or holding nothing). An object, so that a
    // family may give it a name of its own and keep the default.
    struct CDeviceRowMaker
    {
        CT::Row operator()(const char* pszName, CT::Range cMethods, uint32_t ulFlags,
                           std::function<CParamValue(Device&, const ParamRef&)> fnGet = nullptr) const
        {
            return CT::cDeviceRow<Device>(pszName, cMethods, ulFlags, std::move(fnGet));
        }
    };
    static constexpr CDeviceRowMaker cDeviceRow{};
};
