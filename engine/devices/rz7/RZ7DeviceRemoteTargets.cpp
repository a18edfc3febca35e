// What an RZ7 device offers the wall remotes: its used presets, its channel gains and mutes and the
// cross-points of both matrices as targets (through the family base's in-out targets), the labels
// the wall-remote editors show for them, and the remote file the unit keeps (which models and
// firmware keep one; its store and deletion on the family base's store).

#include "devices/rz7/RZ7Device.h"

#include "devices/common/InOutRemoteTargets.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/rz7/RZ7Panel.h"

#include <algorithm>
#include <string>

namespace
{

// The first firmware that keeps a remote file comes after this one.
constexpr uint32_t RZ7_LAST_FIRMWARE_WITHOUT_REMOTE_FILE = 200153;

SInOutTargetDevice cRZ7TargetDevice(CRZ7Device& d)
{
    SInOutTargetDevice t{d.m_ucMAC,           static_cast<int32_t>(d.m_ulModelId),
                         d.m_ulDeviceId,      d.ulGetNumInputs(),
                         d.ulGetNumOutputs(), RZ7_NUM_INPUTS,
                         RZ7_NUM_CHANNELS};
    t.ulNetworkInputs = d.ulGetNumNetworkInputs();
    t.ulNetworkOutputs = d.ulGetNumNetworkOutputs();
    return t;
}

CXPString strRZ7TargetLabel(CRZ7Device& d, uint32_t ulChannel, uint32_t ulSource, int32_t lKind,
                            const char* pchInvalid)
{
    const auto fnName = [&d](uint32_t c) { return d.m_cCurrentMemInfo.strGetChannelName(c).sGetString(); };
    const SInOutTargetDevice t = cRZ7TargetDevice(d);
    if (lKind == REMOTE_TARGET_NETWORK_CROSSPOINT && ulChannel >= RZ7_NUM_INPUTS &&
        ulChannel < RZ7_NUM_CHANNELS && ulSource < d.m_astrNetworkInputNames.size())
        return CXPString(d.m_strName.sGetString() + " - " + fnName(ulChannel) + " - Network In " +
                         d.m_astrNetworkInputNames[ulSource].sGetString());
    return CXPString(strInOutTargetLabel(d.m_strName.sGetString(), t, fnName, ulChannel, ulSource,
                                         lKind == REMOTE_TARGET_NETWORK_CROSSPOINT ? -1 : lKind,
                                         " - Matrix In from ", pchInvalid));
}

} // namespace

void CRZ7Device::vGetPresetList(std::vector<CRemotePresetTarget>& vecList)
{
    vAppendUsedPresetTargets(vecList, cRZ7TargetDevice(*this), m_abPresetUsed.data(), RZ7_NUM_PRESETS);
}

CXPString CRZ7Device::strGetPresetItemText(uint32_t ulPreset)
{
    const bool bUsed = ulPreset < RZ7_NUM_PRESETS && m_abPresetUsed[ulPreset] == 1;
    return CXPString(strRemotePresetLabel(
        m_strName.sGetString(), bUsed, bUsed ? m_acPresetMemInfo[ulPreset].strGetName().sGetString() : ""));
}

void CRZ7Device::vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lKind)
{
    vAppendInOutGainTargets(vecList, cRZ7TargetDevice(*this), lKind);
}

CXPString CRZ7Device::strGetGainItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind)
{
    return strRZ7TargetLabel(*this, ulChannel, ulSource, lKind, "Invalid Gain");
}

void CRZ7Device::vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList)
{
    // Every channel, then both matrices' cross-points: the gains' whole set.
    vAppendInOutGainTargets(vecList, cRZ7TargetDevice(*this), 0);
}

CXPString CRZ7Device::strGetMuteItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind)
{
    return strRZ7TargetLabel(*this, ulChannel, ulSource, lKind, "Invalid Mute");
}

bool CRZ7Device::bSupportsRemoteFile()
{
    static constexpr int32_t aModels[] = {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524};
    if (std::find(std::begin(aModels), std::end(aModels), m_ulModelId) == std::end(aModels))
        return false;
    const uint32_t ulVersion = m_cDeviceInfo.ulFirmwareVersion;
    return ulVersion == 0 || ulVersion > RZ7_LAST_FIRMWARE_WITHOUT_REMOTE_FILE;
}

void CRZ7Device::vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress)
{
    m_pcRemoteFileTransfer->vStore(cFile, cProgress);
}

void CRZ7Device::vDeleteRemoteFile()
{
    m_pcRemoteFileTransfer->vDeleteStored();
}

bool CRZ7Device::bHasRemoteFile()
{
    return m_pcRemoteFileTransfer->bHasStoredFile();
}

void CRZ7Device::vGoOffline()
{
    CDSPDevice::vGoOffline();
    m_ulFireAlarmMute = 0;
    if (const IRZ7Panel* pcPanel = pcFamilyPanel(); pcPanel && pcPanel->bIsShown())
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}
