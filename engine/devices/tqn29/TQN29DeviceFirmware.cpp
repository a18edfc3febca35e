// The TQN29 device's firmware upgrade start (the transfer itself is the family base's) and the PIN
// in front of its control panel.

#include "devices/tqn29/TQN29Device.h"

#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/tqn29/TQN29DeviceReplies.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/PINGate.h"
#include "devices/common/PanelOpening.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/common/RestrictionWord.h"
#include "devices/tqn29/TQN29DeviceCommandSet.h"
#include "foundation/PlatformServices.h"

namespace
{
// The view a locked type 507 opens on: the restricted one.
} // namespace

void CTQN29Device::vMakeFirmwareAndGate()
{
    CFirmwareBlockTransfer::Settings cFirmware;
    cFirmware.pszFamily = "TQN29";
    // Each block and the end of the load re-arm the wait with 0: the peer copies, already holding
    // the unit since the start request, wait 4 s after each, as this copy does.
    cFirmware.lReplyReceivingValue = 0;
    // The window's progress stays below its end until the unit confirms the end of the load.
    CFirmwareBlockTransfer::DialogHooks cDialog;
    cDialog.fnSetProgress = [this](int32_t nValue) { CDeviceDialogs::vSetFirmwareProgress(*this, nValue); };
    cDialog.fnFailed = [this](int32_t lCode) { CDeviceDialogs::vFirmwareLoadFailed(*this, lCode); };
    m_pcFirmwareTransfer = std::make_unique<CFirmwareBlockTransfer>(*this, cFirmware, std::move(cDialog));
    CPINGate::Hooks cGate;
    cGate.fnGetPIN = [this] { return m_sDeviceInfo.ulLockCode & CRestrictionWord::PIN_MASK; };
    cGate.fnOpensRestricted = [this]
    { return (m_sDeviceInfo.ulLockCode & CRestrictionWord::RESTRICTED_PANEL) != 0; };
    cGate.fnGetLockOptions = [this] { return m_sDeviceInfo.ulLockOptions; };
    cGate.fnLock = [this](uint32_t ulAnswer, uint32_t ulOptions)
    { m_pcCommands->vLockDevice(ulAnswer, ulOptions); };
    cGate.fnUnlock = [this] { m_pcCommands->vUnlockDevice(); };
    m_pcPINGate = std::make_unique<CPINGate>(*this, std::move(cGate));
    m_pcCommands = std::make_unique<CTQN29DeviceCommandSet>(*this);
    // The unit's file lines name the RZ7, whose transfer this family's unit shares. No wall-remote
    // file comes near a megabyte: a larger size is the unit's error.
    m_pcRemoteFiles = std::make_unique<CRemoteFileTransfer>(
        *this, m_cRemoteFile, m_cPendingRemoteFile, CRemoteFileTransfer::Settings{"TQN29", "RZ7", 1u << 20});
}

bool CTQN29Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    return m_pcFirmwareTransfer->bStartImageOf(strPath, L"TQN29", m_strFirmwarePath);
}

void CTQN29Device::vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                            uint32_t ulUpgrade2Version)
{
    CDeviceDialogs::vShowEraseFirmwareDialog(*this, ulFactoryVersion, ulUpgrade1Version, ulUpgrade2Version);
}

void CTQN29Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    m_sDeviceInfo.ulFirmwareVersion = ulVersion;
}

void CTQN29Device::vShowFirmwareUpdated()
{
    // The version shows on the system view alone: that view is set again and drawn afresh.
    ITQN29Panel* pcPanel = pcFamilyPanel();
    if (!pcPanel || pcPanel->nGetView() != TQN29_VIEW_SYSTEM)
        return;
    pcPanel->vSetView(TQN29_VIEW_SYSTEM);
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

bool CTQN29Device::bPassPanelPIN()
{
    if (m_pcPINGate->bOpensWithoutPIN())
        return true;
    if (m_ulModelId == TQN29_VOLUME_MODEL)
    {
        // Its panel is the volume knob alone: no PIN, the restricted view.
        if (m_pcPINGate->bIsPinEntryLockedOut())
        {
            bShowMessageBox(
                CXPString("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes."), 0);
            return false;
        }
        if (IDevicePanel* pcPanel = pcFamilyPanel())
        {
            pcPanel->vSetView(TQN29_VIEW_RESTRICTED);
            vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        }
        return true;
    }
    return m_pcPINGate->bAskToOpenPanel();
}

void CTQN29Device::vOpenControlPanel()
{
    // Built first: a locked one-volume unit's PIN step shows its restricted view on it.
    vBuildControlPanel();
    if (!bPassPanelPIN())
        return;
    m_bShiftAtPanelOpen = CDeviceDialogs::bIsShiftKeyDown(*this);
    CPanelOpening::vShowUnlessOutOfReach(*this);
}
