/*
 * Turns one device descriptor into remote targets, appended to the caller's vectors, which are
 * never cleared here, so several devices can share a list. Channels carry the family's numbers:
 * output o is ulMaxInputs + o even when the model has fewer inputs.
 */
#include "devices/common/InOutRemoteTargets.h"

#include <algorithm>
#include <cstring>

namespace
{

CRemoteParamTarget cInOutTarget(const SInOutTargetDevice& d, int32_t lObject, uint32_t ulChannel,
                                uint32_t ulInput)
{
    CRemoteParamTarget t;
    // The MAC is copied whole, so pucMAC must be set and hold at least as many bytes as m_ucMAC.
    std::memcpy(t.m_ucMAC, d.pucMAC, sizeof t.m_ucMAC);
    t.m_alWords[0] = d.lModel;
    t.m_alWords[1] = lObject;
    t.m_alWords[2] = static_cast<int32_t>(ulChannel);
    t.m_alWords[3] = static_cast<int32_t>(ulInput);
    t.m_alWords[4] = 0;
    t.m_alWords[5] = d.lDeviceId;
    return t;
}

} // namespace

void vAppendUsedPresetTargets(std::vector<CRemotePresetTarget>& vecList, const SInOutTargetDevice& d,
                              const uint8_t* pucUsed, uint32_t ulPresets)
{
    for (uint32_t p = 0; p < ulPresets; ++p)
    {
        if (pucUsed[p] != 1)
            continue;
        CRemotePresetTarget t;
        std::memcpy(t.m_ucMAC, d.pucMAC, sizeof t.m_ucMAC);
        t.m_lPresetIndex = static_cast<int32_t>(p);
        t.m_lDeviceId = d.lDeviceId;
        vecList.push_back(t);
    }
}

void vAppendInOutGainTargets(std::vector<CRemoteParamTarget>& vecList, const SInOutTargetDevice& d,
                             int32_t lSet)
{
    const uint32_t ulInputs = std::min(d.ulInputs, d.ulMaxInputs);
    // Keeps every output's channel below ulMaxChannels. The difference is unsigned, so
    // ulMaxChannels must not be less than ulMaxInputs.
    const uint32_t ulOutputs = std::min(d.ulOutputs, d.ulMaxChannels - d.ulMaxInputs);
    if (lSet < 0 || lSet > 3)
        return;
    for (uint32_t c = 0; c < d.ulMaxChannels; ++c)
    {
        const bool bInput = c < d.ulMaxInputs;
        // With 2 of 4 inputs, 3 outputs and 8 channels, channels 0, 1, 4, 5 and 6 are present; 2,
        // 3 and 7 are skipped.
        const bool bPresent = bInput ? c < ulInputs : c < d.ulMaxInputs + ulOutputs;
        if (!bPresent || lSet == 2 || (lSet == 1 && bInput) || (lSet == 3 && !bInput))
            continue;
        vecList.push_back(cInOutTarget(d, REMOTE_TARGET_CHANNEL, c, 0));
    }
    if (lSet != 0 && lSet != 2)
        return;
    for (uint32_t o = 0; o < ulOutputs; ++o)
        for (uint32_t i = 0; i < ulInputs; ++i)
            vecList.push_back(cInOutTarget(d, REMOTE_TARGET_CROSSPOINT, d.ulMaxInputs + o, i));
    const uint32_t ulNetworkOutputs = std::min(d.ulNetworkOutputs, d.ulMaxChannels - d.ulMaxInputs);
    // n counts network inputs from 0, as i does matrix inputs, so only the object number tells the
    // two kinds of cross-point apart.
    for (uint32_t o = 0; o < ulNetworkOutputs; ++o)
        for (uint32_t n = 0; n < d.ulNetworkInputs; ++n)
            vecList.push_back(cInOutTarget(d, REMOTE_TARGET_NETWORK_CROSSPOINT, d.ulMaxInputs + o, n));
}

std::string strRemotePresetLabel(const std::string& strDevice, bool bUsed, const std::string& strPreset)
{
    return strDevice + " - " + (bUsed ? strPreset : std::string("Invalid Preset"));
}
