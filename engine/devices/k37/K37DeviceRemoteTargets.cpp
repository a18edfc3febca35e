// What a K37 device offers the wall remotes: its used presets, its channel and matrix gains and
// mutes as targets, and the labels the wall-remote editors show for stored targets (the family
// base's in-out targets).

#include "devices/k37/K37Device.h"

#include "devices/common/InOutRemoteTargets.h"

namespace
{

SInOutTargetDevice cK37TargetDevice(CK37Device& d)
{
    return SInOutTargetDevice{d.m_ucMAC,           static_cast<int32_t>(d.m_ulModelId),
                              d.m_ulDeviceId,      d.ulGetNumInputs(),
                              d.ulGetNumOutputs(), K37_NUM_INPUTS,
                              K37_NUM_CHANNELS};
}

} // namespace

void CK37Device::vGetPresetList(std::vector<CRemotePresetTarget>& vecList)
{
    // Only presets 1-30 exist; a used byte beyond them is never offered.
    vAppendUsedPresetTargets(vecList, cK37TargetDevice(*this), m_ucPresetUsed, K37_NUM_PRESETS);
}

void CK37Device::vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lSet)
{
    vAppendInOutGainTargets(vecList, cK37TargetDevice(*this), lSet);
}

void CK37Device::vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList)
{
    // The same channels and cross-points as the gains, all of them.
    vGetGainTargets(vecList, 0);
}

CXPString CK37Device::strGetPresetItemText(uint32_t ulPreset)
{
    const bool bUsed = ulPreset < K37_NUM_PRESETS && m_ucPresetUsed[ulPreset] == 1;
    return CXPString(strRemotePresetLabel(
        m_strName.sGetString(), bUsed, bUsed ? m_sPresetMemoryInfo[ulPreset].strGetName().sGetString() : ""));
}

CXPString CK37Device::strGetGainItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject)
{
    return CXPString(strInOutTargetLabel(
        m_strName.sGetString(), cK37TargetDevice(*this),
        [this](uint32_t c) { return m_sCurrentMemoryInfo.strGetChannelName(c).sGetString(); }, ulChannel,
        ulInput, lObject, " - Matrix Gain from ", "Invalid Gain"));
}

CXPString CK37Device::strGetMuteItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject)
{
    return CXPString(strInOutTargetLabel(
        m_strName.sGetString(), cK37TargetDevice(*this),
        [this](uint32_t c) { return m_sCurrentMemoryInfo.strGetChannelName(c).sGetString(); }, ulChannel,
        ulInput, lObject, " - Matrix Mute from ", "Invalid Mute"));
}
