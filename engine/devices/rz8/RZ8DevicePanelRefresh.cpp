// What the control panel's refresh helpers read of an RZ8 device, worked out here so that the
// panel only places it: the entries of a source drop-down for a source type, the meter a failover
// source shows, and a module's information tooltip. Counts and names are read afresh each time.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"

#include <string>

std::vector<CRZ8Device::SourceItem> CRZ8Device::vecGetSourceItems(uint32_t ulType)
{
    std::vector<SourceItem> vecItems;
    const auto strChannel = [](uint32_t i) { return "Channel " + std::to_string(i + 1); };
    switch (ulType)
    {
    case RZ8_SOURCE_NONE:
        vecItems.push_back({"Unavailable", 0});
        break;
    case RZ8_SOURCE_ANALOGUE:
        for (uint32_t i = 0; i < ulGetNumAnalogueInputs(); ++i)
            vecItems.push_back({strGetInputName(i, false).m_strString, i});
        break;
    case RZ8_SOURCE_AES:
        for (uint32_t i = 0; i < ulGetNumAESInputs(); ++i)
            vecItems.push_back({strGetInputName(ulGetNumAnalogueInputs() + i, false).m_strString, i});
        break;
    case RZ8_SOURCE_NETWORK:
        for (uint32_t i = 0; i < ulGetNumDanteInputs(); ++i)
        {
            const std::string strName = strGetNetworkInputName(i).m_strString;
            vecItems.push_back({strName.empty() ? strChannel(i) : strName, i});
        }
        break;
    case RZ8_SOURCE_FAILOVER:
        for (uint32_t i = 0; i < ulGetNumFailoverSources(); ++i)
            vecItems.push_back({strChannel(i), i});
        break;
    case RZ8_SOURCE_INPUT_CHANNEL:
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
            vecItems.push_back({strGetInputName(i, true).m_strString, i});
        break;
    default:
        break;
    }
    return vecItems;
}

ParamRef CRZ8Device::cGetFailoverSourceMeterRef(uint32_t ulInput, uint32_t ulSource)
{
    if (ulInput >= RZ8_NUM_INPUTS || ulSource >= RZ8_FAILOVER_SOURCES)
        return ParamRef{m_ulDeviceId, 0, 7, 2, 0, 0};
    const CFailoverSourceSelectObj& c = m_cCurrentChannels.m_acFailovers[ulInput].m_acSources[ulSource];
    const int32_t lNumber = c.m_lSource;
    switch (c.m_ucSourceType)
    {
    case RZ8_SOURCE_NONE:
        return ParamRef{m_ulDeviceId, 0, 7, 2, 0, 0}; // shows nothing
    case RZ8_SOURCE_ANALOGUE:
        return ParamRef{m_ulDeviceId, lNumber, 7, 0, 1, 0};
    case RZ8_SOURCE_AES:
        return ParamRef{m_ulDeviceId, lNumber + 8, 7, 0, 1, 0};
    default:
        return ParamRef{m_ulDeviceId, lNumber + 16, 7, 0, 1, 0};
    }
}

std::string CRZ8Device::strGetModuleToolTip(uint32_t ulSlot)
{
    CCore* pcCore = m_pCore;
    const std::string strInfo =
        pcCore ? pcCore->cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 105, int32_t(ulSlot), 0})
                     .strValue.m_strString
               : std::string();
    return strInfo + "\n[MI:" + std::to_string(ulSlot) + "]";
}
