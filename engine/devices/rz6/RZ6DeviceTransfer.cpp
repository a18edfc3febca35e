// The RZ6 device's transfer operations: its send queue, its go-online sync, the device-level
// replies, the snapshot pair, the device record and the firmware start, each forwarded to the part
// that does it.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/WallRemoteGains.h"
#include "devices/rz6/RZ6DeviceCommandSet.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "devices/rz6/RZ6DevicePresets.h"
#include "devices/rz6/RZ6DeviceReplies.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "foundation/PlatformServices.h"

// Builds the parts that the forwarding methods below dereference without a check, so it has to run
// before any of them is called.
void CRZ6Device::vMakeTransferParts()
{
    m_pcSync = std::make_unique<CRZ6DeviceSync>(*this);
    CFirmwareBlockTransfer::Settings cFirmware;
    cFirmware.pszFamily = "RZ6";
    m_pcFirmwareTransfer =
        std::make_unique<CFirmwareBlockTransfer>(*this, cFirmware, CFirmwareBlockTransfer::DialogHooks{});
    // Built after the sync and the firmware transfer because it is handed both; the firmware
    // transfer goes in as a plain pointer and stays owned by the device.
    m_pcReplies = std::make_unique<CRZ6DeviceReplies>(*this, *m_pcSync, m_pcFirmwareTransfer.get());
    m_pcPresets = std::make_unique<CRZ6DevicePresets>(*this);
    m_pcCommands = std::make_unique<CRZ6DeviceCommandSet>(*this);
    // m_pcPresets is looked up when the hook runs, not when it is set, so the part is reached
    // through the device each time.
    m_pcReplies->m_fnApplyPresetRecall = [this](uint32_t ulPreset) { m_pcPresets->vApplyRecall(ulPreset); };
    // Asks for the panel at each call: the reply handlers get null while there is none and find
    // one that is created later.
    m_pcReplies->m_fnPanel = [this]() -> IRZ6Panel* { return m_pControlPanel.get(); };
}

void CRZ6Device::vAddCommsMessage(CCommsMessage* pMessage)
{
    // The sync's requests, images and blocks all enter the queue here, so they share one queueing
    // mode.
    vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, true);
}

void CRZ6Device::vSyncSettings(uint32_t ulMode)
{
    m_pcSync->vSync(ulMode);
}

void CRZ6Device::vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload)
{
    m_pcReplies->vHandleDeviceMessage(ulMethod, ulLength, pchPayload);
}

void CRZ6Device::vSerialize(CXPArchive& ar)
{
    // The base's part comes first in both directions; swapping the calls would make existing
    // system files unreadable.
    CDevice::vSerialize(ar);
    m_pcSync->vSerialize(ar);
}

CDeviceSettingsBlob* CRZ6Device::pcGetSettingsBlob()
{
    return m_pcSync->pcGetSettingsBlob();
}

void CRZ6Device::vApplySettingsBlob(CDeviceSettingsBlob* pBlob)
{
    // A refused snapshot changed nothing, so the panel is left as it is.
    if (!m_pcSync->bApplySettingsBlob(pBlob))
        return;
    // The panel's graphs draw the new settings: a redraw alone keeps their curves.
    vRebuildPanelCurves();
    // The redraw is posted as a message, not called directly. The device's own core is used when
    // it has one, the global core otherwise.
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        PostUIMessage(m_pCore ? m_pCore : g_pCore, UIMSG_REDRAW_PANEL_ALL,
                      reinterpret_cast<uintptr_t>(pcPanel), 0);
}

bool CRZ6Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    return m_pcFirmwareTransfer->bStartImageOf(strPath, L"RZ6", m_strFirmwarePath);
}

// ---- Presets --------------------------------------------------------------------------------------------

void CRZ6Device::vStorePreset(uint32_t ulPreset)
{
    m_pcPresets->vStore(ulPreset, true);
}

void CRZ6Device::vStoreSelectedPreset()
{
    m_pcPresets->vStore(m_ulSelectedPreset, false);
}

void CRZ6Device::vDeleteSelectedPreset()
{
    m_pcPresets->vDelete(m_ulSelectedPreset);
}

void CRZ6Device::vResetCurrentSettings()
{
    m_pcPresets->vResetCurrentSettings();
}

void CRZ6Device::vRecallPreset(uint32_t ulPreset)
{
    // A recall requested through the device goes to vRecall; one passed on by the reply handler
    // reaches vApplyRecall through the hook set in vMakeTransferParts.
    m_pcPresets->vRecall(ulPreset);
}

void CRZ6Device::vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload)
{
    // A wall remote's view of the unit's gains (136) or mutes (139): applied here, sent nowhere.
    wallremote::vApplyState(*this, CRZ6ParameterTable::sWallRemoteGains(), ulMethod, ulLength, pchPayload,
                            "RZ6");
}
