/*
 * Keeps one atomic pointer per device family and forwards the dialogs shared by all families to
 * whatever is installed there. Apart from vRunFirmwareCommand, which starts from the device's own
 * method, a dialog call gets its pointer through pcServicesOf, reads it once and tests that copy,
 * so a removal between test and use cannot turn it into null. Windows that wait on the unit's
 * replies hold a CWindowOpen for the length of the call. Without services a call does nothing or
 * returns the answer of a cancelled dialog.
 */
#include "devices/common/DeviceUIServices.h"

#include "core/Device.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/AskingCommandLock.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace
{

// Installed on the main thread, read on both threads.
std::array<std::atomic<IDeviceUIServices*>, DEVICE_FAMILY_COUNT>& aServices()
{
    // Built on the first call, so a service can be installed even during static initialisation;
    // the empty braces start every family at null.
    static std::array<std::atomic<IDeviceUIServices*>, DEVICE_FAMILY_COUNT> s_a{};
    return s_a;
}

} // namespace

IDeviceUIServices* pcSetDeviceUIServices(uint32_t ulFamily, IDeviceUIServices* pcServices)
{
    // The number indexes the array directly, so it has to be checked first; DEVICE_FAMILY_COUNT
    // itself is already out of range.
    if (ulFamily >= DEVICE_FAMILY_COUNT)
        return nullptr;
    // One atomic step stores the new pointer and yields the old one, which the caller can install
    // again later.
    return aServices()[ulFamily].exchange(pcServices);
}

// The pointer is a snapshot and the table owns nothing: an implementation that is being removed
// must outlive the calls already using it.
IDeviceUIServices* pcGetDeviceUIServices(uint32_t ulFamily)
{
    return ulFamily < DEVICE_FAMILY_COUNT ? aServices()[ulFamily].load() : nullptr;
}

IDeviceUIServices* CDeviceDialogs::pcServicesOf(CDevice& cDevice)
{
    return pcGetDeviceUIServices(cDevice.ulGetDeviceFamily());
}

int32_t CDeviceDialogs::nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                                       bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                                       uint32_t& ulLockOptions)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    // The fallback is -1 and not 0, because 0 could be taken for an entered PIN.
    return pcUI ? pcUI->nShowPinDialog(cDevice, strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault,
                                       bAccessDefault, ulLockOptions)
                : -1;
}

int32_t CDeviceDialogs::nRunFirmwareLoadDialog(CDevice& cDevice, const std::wstring& strPath, bool bBatch)
{
    // The unit's replies move the window's bar on the comms thread while it is open.
    const CAskingCommandLock::CWindowOpen cOpen;
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    return pcUI ? pcUI->nRunFirmwareLoadDialog(cDevice, strPath, bBatch) : 0;
}

void CDeviceDialogs::vRunFirmwareCommand(CDevice& cDevice)
{
    const std::wstring strPath = cDevice.strGetLatestFirmwarePath();
    if (strPath.empty())
        return;
    // Goes through the device rather than this class, so the device's own window is used; any
    // result but 1 leaves the device unmarked.
    if (cDevice.nRunFirmwareLoadDialog(strPath, false) == 1)
        cDevice.vSetFirmwareUpdated();
}

void CDeviceDialogs::vRunTransferProgressDialog(CDevice& cDevice)
{
    // The lock is given up only once services are found; with none there is no window to wait for.
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
    {
        // The transfer's replies are handled on the comms thread while the window is open.
        const CAskingCommandLock::CWindowOpen cOpen;
        pcUI->vRunTransferProgressDialog(cDevice);
    }
}

void CDeviceDialogs::vRunTransferProgressDialog(CDevice& cDevice, const std::function<bool()>& fnFinished)
{
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
    {
        // Lives until the sheet has closed, so the comms thread can handle the replies that move
        // or end it.
        const CAskingCommandLock::CWindowOpen cOpen;
        pcUI->vRunTransferProgressDialogUntil(cDevice, fnFinished);
    }
}

bool CDeviceDialogs::bIsTransferProgressShown(CDevice& cDevice)
{
    // Despite its name, bIsFirmwareLoadDialogOpen asks about the sheet of a settings transfer, not
    // the firmware window.
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    return pcUI && pcUI->bIsFirmwareLoadDialogOpen(cDevice);
}

bool CDeviceDialogs::bSetTransferProgress(CDevice& cDevice, int32_t nPercent)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    // The share is held to the range before it is passed on: -5 becomes 0, and 130 becomes 100,
    // which closes the sheet.
    return pcUI && pcUI->bIsFirmwareLoadDialogOpen(cDevice) &&
           pcUI->bSetFirmwareLoadProgress(cDevice, std::clamp(nPercent, 0, 100));
}

void CDeviceDialogs::vTransferDeviceLost(CDevice& cDevice)
{
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
        pcUI->vTransferDeviceLost(cDevice);
}

bool CDeviceDialogs::bRunPasswordDialog(CDevice& cDevice, std::string& strPassword)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    // The return value is computed before this object is destroyed, so the lock stays given up
    // until the window has answered.
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bRunPasswordDialog(cDevice, strPassword);
}

bool CDeviceDialogs::bRunLockedPresetWindow(CDevice& cDevice, ILockedPresetTarget& cTarget,
                                            std::string& strPassword)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bRunLockedPresetWindow(cDevice, cTarget, strPassword);
}

int32_t CDeviceDialogs::nRunLinkingDialog(CDevice& cDevice)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI ? pcUI->nRunLinkingDialog(cDevice) : 0;
}

int32_t CDeviceDialogs::nRunRoutingWizard(CDevice& cDevice)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI ? pcUI->nRunRoutingWizard(cDevice) : 0;
}

void CDeviceDialogs::vShowContextMenu(CDevice& cDevice, uint32_t ulChannel)
{
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
        pcUI->vShowContextMenu(cDevice, ulChannel);
}

bool CDeviceDialogs::bIsShiftKeyDown(CDevice& cDevice)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    return pcUI && pcUI->bIsShiftKeyDown();
}

void CDeviceDialogs::vSetFirmwareProgress(CDevice& cDevice, int32_t nValue)
{
    // Passed on unclamped on the 0-10000 scale, unlike the percentage of a transfer; whether a
    // dialog took the value is not reported.
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
        pcUI->bSetProgressDialogValue(cDevice, nValue);
}

void CDeviceDialogs::vFirmwareLoadFailed(CDevice& cDevice, int32_t nCode)
{
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
        pcUI->vFirmwareLoadFailed(cDevice, nCode);
}

int32_t CDeviceDialogs::nRunReplaceDeviceDialog(CDevice& cDevice, const std::vector<CDevice*>& vecCandidates)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    // The answer is a device id, so the missing window needs -1 to stay apart from id 0.
    return pcUI ? pcUI->nRunReplaceDeviceDialog(cDevice, vecCandidates) : -1;
}

void CDeviceDialogs::vShowEraseFirmwareDialog(CDevice& cDevice, uint32_t ulFactory, uint32_t ulImage1,
                                              uint32_t ulImage2)
{
    if (IDeviceUIServices* pcUI = pcServicesOf(cDevice))
    {
        const CAskingCommandLock::CWindowOpen cOpen;
        pcUI->vShowEraseFirmwareDialog(cDevice, ulFactory, ulImage1, ulImage2);
    }
}

uint32_t CDeviceDialogs::ulRunModuleChannelAssignDialog(CDevice& cDevice, const uint8_t* pchData,
                                                        uint32_t ulSize, const std::wstring& strPath,
                                                        const CModuleInfo& cModule, bool bCanExport)
{
    IDeviceUIServices* pcUI = pcServicesOf(cDevice);
    // The window's OK loads the module before the call returns, so the lock is given up during
    // that load too.
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI ? pcUI->ulRunModuleChannelAssignDialog(cDevice, pchData, ulSize, strPath, cModule, bCanExport)
                : 0;
}
