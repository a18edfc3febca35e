/*
 * Carries a device replacement from the question to the chosen id, and supplies the name and MAC
 * steps for the family's own copy code. The asking lock is taken first and spans both the choice
 * and fnReplace; it is given up while the picking window runs.
 */
#include "devices/common/DeviceReplacement.h"

#include "core/Core.h"
#include "core/Device.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceUIServices.h"

#include <cstring>
#include <vector>

namespace
{
// The longest name that still takes the suffix within the 49 characters a name may have.
constexpr size_t REPLACEMENT_NAME_MAX = 47;
} // namespace

int32_t nChooseReplacementDevice(CDevice& cDevice)
{
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    if (!pcCore || !CAskingWindows::bShowMessageBox(CXPString("Do you want to replace this device?"), 1))
        return -1;
    std::vector<CDevice*> vecCandidates;
    pcCore->vGetDevicesOfModel(vecCandidates, cDevice.m_ulModelId, true, cDevice.m_ulDeviceId);
    if (vecCandidates.empty())
    {
        CAskingWindows::bShowMessageBox(CXPString("No Viable Device Was Found To Replace With"), 0);
        return -1;
    }
    // Filtered after the first emptiness check, so the user learns whether there was no candidate
    // or just locked ones.
    std::erase_if(vecCandidates, [](CDevice* p) { return !p || p->bIsLocked(); });
    if (vecCandidates.empty())
    {
        CAskingWindows::bShowMessageBox(CXPString("All Possible Device(s) To Replace With Were Locked."), 0);
        return -1;
    }
    // Must stay a named object: it lasts until the dialog has returned its choice, where a
    // temporary would end at the semicolon.
    const CAskingCommandLock::CWindowOpen cOpen;
    return CDeviceDialogs::nRunReplaceDeviceDialog(cDevice, vecCandidates);
}

void vRunDeviceReplacement(CDevice& cDevice, const std::function<void(int32_t)>& fnReplace)
{
    // Lives to the end of the function, so fnReplace runs under it as well.
    const CAskingCommandLock cAsking(cDevice.m_pCore ? cDevice.m_pCore : g_pCore, &cDevice);
    if (const int32_t lChosen = nChooseReplacementDevice(cDevice); lChosen != -1)
        fnReplace(lChosen);
}

CXPString strReplacementName(const CXPString& strName)
{
    const std::string str = strName.sGetString();
    // A name of 47 gains the suffix and reaches 49; one of 48 comes back unchanged. The size
    // counts bytes.
    return CXPString(str.size() <= REPLACEMENT_NAME_MAX ? str + "-2" : str);
}

void vHandOverDeviceMAC(CCore& cCore, const CDevice& cReplaced, const CDevice& cReplacing)
{
    uint8_t aucOld[6];
    uint8_t aucNew[6];
    std::memcpy(aucOld, cReplaced.m_ucMAC, 6);
    std::memcpy(aucNew, cReplacing.m_ucMAC, 6);
    cCore.vReplaceDeviceMAC(aucOld, aucNew);
}
