// What a K37 device offers the wall remotes: its used presets, its channel and matrix gains and
// mutes as targets, and the labels the wall-remote editors show for stored targets. A target keeps
// the model type, the object (0 channel, 1 matrix), the channel, the input and the device id in its
// six words; the label operations get channel, input and object back.

#include "devices/k37/K37Device.h"

#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

enum : int32_t
{
    K37_TARGET_CHANNEL = 0,
    K37_TARGET_MATRIX = 1,
};

CRemoteParamTarget cTarget(const uint8_t* ucMAC, int32_t lModel, int32_t lObject, uint32_t ulChannel,
                           uint32_t ulInput, int32_t lDeviceId)
{
    CRemoteParamTarget t;
    std::memcpy(t.m_ucMAC, ucMAC, sizeof t.m_ucMAC);
    t.m_alWords[0] = lModel;
    t.m_alWords[1] = lObject;
    t.m_alWords[2] = static_cast<int32_t>(ulChannel);
    t.m_alWords[3] = static_cast<int32_t>(ulInput);
    t.m_alWords[4] = 0;
    t.m_alWords[5] = lDeviceId;
    return t;
}

} // namespace

void CK37Device::vGetPresetList(std::vector<CRemotePresetTarget>& vecList)
{
    // Only presets 1-30 exist; a used byte beyond them is never offered.
    for (uint32_t p = 0; p < K37_NUM_PRESETS; ++p)
    {
        if (m_ucPresetUsed[p] != 1)
            continue;
        CRemotePresetTarget t;
        std::memcpy(t.m_ucMAC, m_ucMAC, sizeof t.m_ucMAC);
        t.m_lPresetIndex = static_cast<int32_t>(p);
        t.m_lDeviceId = m_ulDeviceId;
        vecList.push_back(t);
    }
}

void CK37Device::vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lSet)
{
    const uint32_t ulInputs = std::min(ulGetNumInputs(), K37_NUM_INPUTS);
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), K37_NUM_OUTPUTS);
    if (lSet < 0 || lSet > 3)
        return;
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
    {
        const bool bInput = c < K37_NUM_INPUTS;
        const bool bPresent = bInput ? c < ulInputs : c < K37_NUM_INPUTS + ulOutputs;
        if (!bPresent || lSet == 2 || (lSet == 1 && bInput) || (lSet == 3 && !bInput))
            continue;
        vecList.push_back(cTarget(m_ucMAC, m_ulModelId, K37_TARGET_CHANNEL, c, 0, m_ulDeviceId));
    }
    if (lSet == 0 || lSet == 2)
        for (uint32_t o = 0; o < ulOutputs; ++o)
            for (uint32_t i = 0; i < ulInputs; ++i)
                vecList.push_back(
                    cTarget(m_ucMAC, m_ulModelId, K37_TARGET_MATRIX, K37_NUM_INPUTS + o, i, m_ulDeviceId));
}

void CK37Device::vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList)
{
    // The same channels and cross-points as the gains, all of them.
    vGetGainTargets(vecList, 0);
}

CXPString CK37Device::strGetPresetItemText(uint32_t ulPreset)
{
    std::string str = m_strName.sGetString() + " - ";
    if (ulPreset < K37_NUM_PRESETS && m_ucPresetUsed[ulPreset] == 1)
        str += m_sPresetMemoryInfo[ulPreset].strGetName().sGetString();
    else
        str += "Invalid Preset";
    return CXPString(str);
}

namespace
{

// Channel or cross-point label of a K37 device: object 0 a channel (0-11), object 1 the
// cross-point from input (0-3) to output channel (4-11); anything else is invalid.
std::string strK37TargetLabel(const std::string& strDevice, const K37DeviceMemoryInfo& sRecord,
                              uint32_t ulChannel, uint32_t ulInput, int32_t lObject, const char* pchMatrix,
                              const char* pchInvalid)
{
    std::string str = strDevice + " - ";
    if (lObject == K37_TARGET_CHANNEL && ulChannel < K37_NUM_CHANNELS)
        return str + sRecord.strGetChannelName(ulChannel).sGetString();
    if (lObject == K37_TARGET_MATRIX && ulChannel >= K37_NUM_INPUTS && ulChannel < K37_NUM_CHANNELS &&
        ulInput < K37_NUM_INPUTS)
        return str + sRecord.strGetChannelName(ulChannel).sGetString() + pchMatrix +
               sRecord.strGetChannelName(ulInput).sGetString();
    return str + pchInvalid;
}

} // namespace

CXPString CK37Device::strGetGainItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject)
{
    return CXPString(strK37TargetLabel(m_strName.sGetString(), m_sCurrentMemoryInfo, ulChannel, ulInput,
                                       lObject, " - Matrix Gain from ", "Invalid Gain"));
}

CXPString CK37Device::strGetMuteItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject)
{
    return CXPString(strK37TargetLabel(m_strName.sGetString(), m_sCurrentMemoryInfo, ulChannel, ulInput,
                                       lObject, " - Matrix Mute from ", "Invalid Mute"));
}
