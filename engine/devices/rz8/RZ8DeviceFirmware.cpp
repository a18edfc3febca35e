// Opening an RZ8 unit's control panel and upgrading its firmware. The panel opens only for a unit
// the program can reach; otherwise the user is offered a reset of its address to DHCP. The firmware
// image goes over the family base's block transfer: the start request here, then one block per
// reply of the unit, the end-of-load message and the reboot (CFirmwareBlockTransfer).

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <string>

namespace
{

constexpr uint32_t RZ8_FIRMWARE_BLOCK_SIZE = 512;

// The last part of a path, after its last separator.
std::wstring strRZ8FirmwareFileName(const std::wstring& strPath)
{
    const size_t nSlash = strPath.find_last_of(L"/\\");
    return nSlash == std::wstring::npos ? strPath : strPath.substr(nSlash + 1);
}

} // namespace

std::unique_ptr<CFirmwareBlockTransfer> CRZ8Device::pcMakeFirmwareTransfer()
{
    CFirmwareBlockTransfer::Settings cSettings;
    cSettings.pszFamily = "RZ8";
    cSettings.ulBlockSize = RZ8_FIRMWARE_BLOCK_SIZE;
    CFirmwareBlockTransfer::DialogHooks cHooks;
    cHooks.fnSetProgress = [this](int32_t nValue) { CDeviceDialogs::vSetFirmwareProgress(*this, nValue); };
    cHooks.fnFailed = [this](int32_t lCode) { CDeviceDialogs::vFirmwareLoadFailed(*this, lCode); };
    return std::make_unique<CFirmwareBlockTransfer>(*this, cSettings, std::move(cHooks));
}

void CRZ8Device::vOpenControlPanel()
{
    vBuildControlPanel();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    m_bEngineeringMode = CDeviceDialogs::bIsShiftKeyDown(*this);
    if (pcPanel)
        pcPanel->vUpdateEdfFileButton();

    CCore* pcCore = pcGetCore();
    if (pcCore && pcCore->m_bOnline && bSupportsDHCPReset() && !m_strIPAddress.m_strString.empty() &&
        pcCore->bIsDeviceOutOfReach(m_strIPAddress.m_strString, ulGetPrefixLength()))
    {
        if (bShowMessageBox(CXPString("Unable to open the control panel, the Device is out of reach.\n"
                                      "Would you like to Reset the Device to DHCP?"),
                            1))
            pcCore->vResetDeviceToDHCP(this);
        return;
    }
    if (!pcPanel)
        return;
    if (bIsUGF35())
        pcPanel->vSetView(pcPanel->nGetView());
    if (pcCore)
        pcCore->vShowControlPanel(pcPanel->pcGetBasePanel());
    pcPanel->vUpdateModuleToolTips();
}

bool CRZ8Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    // The family code in the file's own name (a folder's name says nothing of the image in it).
    const std::wstring strName = strRZ8FirmwareFileName(strPath);
    if (strName.find(L"RZ8") == std::wstring::npos && strName.find(L"RZ9") == std::wstring::npos)
    {
        bShowMessageBox(CXPString("Error : Incompatible firmware file, aborting"), 0);
        return false;
    }
    m_strFirmwarePath = strPath;
    // False with nothing sent and the transfer flag cleared when the image cannot be read: a device
    // left marked as in transfer would no longer be watched by its link.
    return m_pcFirmwareTransfer->bStart(strPath);
}

bool CRZ8Device::bHandleFirmwareReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!m_pcFirmwareTransfer->bIsTransferMethod(lMethod))
        return false;
    if (!p)
        ulLength = 0;
    const bool bAck = ulLength == 4 && lGet32(p) == RZ8_REPLY_ACK_CODE;
    m_pcFirmwareTransfer->vHandleReply(lMethod, ulLength, p, bAck);
    return true;
}
