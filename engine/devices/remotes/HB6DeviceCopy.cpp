// Copy and paste of a whole touch remote: its settings, panes, page table, users and timed presets
// through the core's copy buffer of the wall remotes, so that one copy can be pasted into several.

#include "devices/remotes/HB6Device.h"

#include "core/Core.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6UIServices.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "model/RemoteFileUser.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace
{

// The newest firmware that cannot show the GF-series source-select pane.
constexpr uint32_t HB6_COPY_LAST_OLD_FIRMWARE = 100413;

// What the buffer holds: a deep copy of the model.
struct SHB6CopyRecord
{
    CHB6DeviceSettings cSettings;
    std::array<uint32_t, HB6_MAX_PANES> aulPageTable{};
    std::array<std::unique_ptr<CHB6ItemData>, HB6_MAX_PANES> apcPanes;
    std::array<std::unique_ptr<CRemoteFileUser>, HB6_MAX_USERS> apcUsers;
    std::array<CHB6TimedPresetRecallItemData, HB6_TIMED_PRESETS> acTimedPresets;
};

std::unique_ptr<CHB6ItemData> pcCopyHB6Pane(CHB6ItemData& cPane)
{
    return pcCopyWallRemoteItem(cPane, [](int32_t lType) { return pcCreateHB6Item(lType); });
}

} // namespace

void CHB6Device::vCopyDevice()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    auto pcRecord = std::make_shared<SHB6CopyRecord>();
    {
        // The remote's replies (and peers' changes) rebuild these under the core's and the link's
        // locks: none is copied half replaced.
        const CModelLock cLock = cLockModel();
        pcRecord->cSettings = m_cSettings;
        pcRecord->aulPageTable = m_aulPageTable;
        for (size_t s = 0; s < HB6_MAX_PANES; ++s)
            if (m_apcPanes[s])
                pcRecord->apcPanes[s] = pcCopyHB6Pane(*m_apcPanes[s]);
        for (size_t u = 0; u < HB6_MAX_USERS; ++u)
            if (m_apcUsers[u])
                pcRecord->apcUsers[u] = std::make_unique<CRemoteFileUser>(*m_apcUsers[u]);
        pcRecord->acTimedPresets = m_acTimedPresets;
    }
    // The copy buffers change only once the copy is taken: nothing of them while the model is
    // waited for.
    pcCore->vClearCopyBuffers();
    pcCore->m_cHB6ItemCopy.pcRecord = pcRecord;
    pcCore->m_cHB6ItemCopy.ulState = 1;
}

bool CHB6Device::bPasteDevice()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || pcCore->m_cHB6ItemCopy.ulState != 1 || !pcCore->m_cHB6ItemCopy.pcRecord)
        return false;
    const auto* psCopy = static_cast<const SHB6CopyRecord*>(pcCore->m_cHB6ItemCopy.pcRecord.get());
    const uint32_t ulCopied = psCopy->cSettings.m_ulFirmwareVersion;
    const uint32_t ulOwn = ulGetFirmwareVersion();
    if ((ulCopied == 0 || ulCopied > HB6_COPY_LAST_OLD_FIRMWARE) && ulOwn >= 1 &&
        ulOwn <= HB6_COPY_LAST_OLD_FIRMWARE)
    {
        bShowMessageBox(CXPString("Device firmware version is incompatible with the device you are trying to "
                                  "paste. Upgrade this device to the latest firmware and try again."),
                        0);
        return false;
    }
    {
        // The model is rebuilt and its messages queued under the core's and the link's locks, which
        // the remote's replies hold while they change the same panes, rows, users and timed
        // presets: no reply sees half a paste, nor replaces a pane being copied. The queueing path
        // takes the link's lock again (it is recursive); the panel is refreshed after both are given
        // up.
        const CModelLock cLock = cLockModel();
        const CHB6DeviceSettings cOwn = m_cSettings;
        m_cSettings = psCopy->cSettings;
        std::memcpy(m_cSettings.m_aucMAC, cOwn.m_aucMAC, sizeof m_cSettings.m_aucMAC);
        std::memcpy(m_cSettings.m_aucMACTail, cOwn.m_aucMACTail, sizeof m_cSettings.m_aucMACTail);
        m_cSettings.m_ulFirmwareVersion = cOwn.m_ulFirmwareVersion;
        m_aulPageTable = psCopy->aulPageTable;
        for (size_t s = 0; s < HB6_MAX_PANES; ++s)
            m_apcPanes[s] = psCopy->apcPanes[s] ? pcCopyHB6Pane(*psCopy->apcPanes[s]) : nullptr;
        for (size_t u = 0; u < HB6_MAX_USERS; ++u)
            m_apcUsers[u] =
                psCopy->apcUsers[u] ? std::make_unique<CRemoteFileUser>(*psCopy->apcUsers[u]) : nullptr;
        m_acTimedPresets = psCopy->acTimedPresets;
        m_nSelectedRow = 0;
        m_nSelectedUser = 0;
        m_nSelectedTimedPreset = 0;

        vSendDisplaySettingsMessage();
        for (int32_t s = 0; s < static_cast<int32_t>(HB6_MAX_PANES); ++s)
            if (m_apcPanes[static_cast<size_t>(s)])
                vSendPaneUpdateMessage(s);
        vSendPageInfoUpdateMessage();
        vSendUserInfoUpdateMessage();
        for (int32_t r = 0; r < HB6_TIMED_PRESETS; ++r)
            vSendTimedPresetUpdateMessage(r);
        vSendTimedPresetHeaderUpdateMessage();
        vSendPageInfoUpdateMessage();
    }
    if (IHB6Panel* pcPanel = pcGetPanel())
        pcPanel->vUpdateControls();
    vRedrawPanel();
    vSettingsPasted();
    // Peers read the whole remote again when they learn of the paste.
    CParamValue cPasted(ParamRef{m_ulDeviceId, -1, 0, HB6_PARAM_SETTINGS_PASTED, 0, 0});
    cPasted.ulValueType = PVT_INTEGER;
    cPasted.ulValue = 0;
    pcCore->ulExecuteCommand(cPasted, nullptr, nullptr, EXECUTE_USER_CHANGE);
    return true;
}

void CHB6Device::vOnPanelRightClick()
{
    if (IHB6UIServices* pcUI = pcGetHB6UIServices())
        pcUI->vShowDeviceMenu(*this);
}

void CHB6Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t /*ulChannel*/)
{
    if (ulTag == 1)
        vCopyDevice();
    else if (ulTag == 2)
        bPasteDevice();
}
