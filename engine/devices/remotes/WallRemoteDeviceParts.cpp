/*
 * Builds the pieces both wall remotes share and answers what their device classes ask: the
 * firmware transfer, the PIN gate, whether an editor control is enabled and how changes reach or
 * come from peers. The two makers fill hook structures and hand the result to the caller as an
 * owned object, which calls back into the device later. The peer functions sort a change by its
 * channel first, since only channel -1 belongs to a remote, and report references they do not
 * know.
 */
#include "devices/remotes/WallRemoteDeviceParts.h"

#include "core/DSPDevice.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/PINGate.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/common/ParameterRouter.h"
#include "devices/remotes/WallRemotePanel.h"

#include <iterator>

std::unique_ptr<CFirmwareBlockTransfer> pcMakeWallRemoteFirmwareTransfer(CDSPDevice& cDevice,
                                                                         const char* pszFamily)
{
    CFirmwareBlockTransfer::Settings cFirmware;
    cFirmware.pszFamily = pszFamily;
    CFirmwareBlockTransfer::DialogHooks cDialog;
    // The hooks run after this function has returned, so they capture a pointer by value; the
    // device must outlive the transfer.
    CDSPDevice* pcDevice = &cDevice;
    cDialog.fnSetProgress = [pcDevice](int32_t nValue)
    { CDeviceDialogs::vSetFirmwareProgress(*pcDevice, nValue); };
    cDialog.fnFailed = [pcDevice](int32_t lCode) { CDeviceDialogs::vFirmwareLoadFailed(*pcDevice, lCode); };
    return std::make_unique<CFirmwareBlockTransfer>(cDevice, cFirmware, std::move(cDialog));
}

void vOpenWallRemotePanel(CDevice& cDevice, CPINGate& cGate, CBaseControlPanel* pcPanel)
{
    // The gate is consulted before the panel is looked at, so it decides first even when there is
    // no panel to show.
    if (!cGate.bMayOpenPanel())
        return;
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    if (pcPanel && pcCore)
        pcCore->vShowControlPanel(pcPanel);
}

std::unique_ptr<CPINGate> pcMakeWallRemotePINGate(CDevice& cDevice, std::function<uint32_t()> fnLockWord,
                                                  std::function<uint32_t()> fnPanelFlags,
                                                  std::function<void(uint32_t)> fnLock,
                                                  std::function<void()> fnUnlock)
{
    CPINGate::Hooks cGate;
    // Only the low 16 bits count as the PIN: a lock word of 0x00051234 gives 0x1234.
    cGate.fnGetPIN = [fnLockWord] { return fnLockWord() & 0xFFFFu; };
    cGate.fnGetLockOptions = std::move(fnPanelFlags);
    // The answer is passed on whole, not cut to 16 bits, and the hook's second argument is
    // dropped.
    cGate.fnLock = [fnLock](uint32_t ulAnswer, uint32_t) { fnLock(ulAnswer); };
    cGate.fnUnlock = std::move(fnUnlock);
    return std::make_unique<CPINGate>(cDevice, std::move(cGate));
}

int32_t nWallRemoteEditorEnabled(int32_t lId, const SWallRemoteEditorIds& cIds, bool bEditorOpen,
                                 bool bOnline, bool bStatic, const IWallRemotePanel* pcPanel,
                                 int32_t nGFSourceType)
{
    // Without a panel this is false, so both source lists answer 0 (disabled) rather than -1,
    // which is kept for ids that are not the editors'.
    const bool bLeaf = pcPanel && pcPanel->bIsGainTreeLeafSelected();
    if (lId == cIds.lDHCP || lId == cIds.lApply)
        return bEditorOpen && bOnline;
    if (lId == cIds.lAddress || lId == cIds.lPrefix)
        return bEditorOpen && bOnline && bStatic;
    if (lId == cIds.lGFSourceType)
        return bLeaf;
    if (lId == cIds.lGFSourceChannel)
        return bLeaf && nGFSourceType != 0;
    return -1;
}

bool bWallRemoteSharedWithPeers(const CParameterRouter& cRouter, const ParamRef& r, int32_t lPeerClosePanelId)
{
    // Tested before the table lookup, so that the closing notice is turned down without a line
    // being printed.
    if (r.ulChIdx == -1 && r.ulMthd == lPeerClosePanelId)
        return false;
    if (r.ulChIdx != -1 || !cRouter.pcFind(r))
    {
        familyparams::vPrintUnhandled(r);
        return false;
    }
    return cRouter.bIsSharedWithPeers(r);
}

bool bWallRemotePeerChangeElsewhere(const ParamRef& r)
{
    if (r.ulChIdx == -1)
        return false;
    // Objects the processors' panels send on their channels: not meant for a remote, not worth a line.
    static const int32_t s_alQuiet[] = {-1, 0,  1,  2,   3,   5,   6,   7,   8,  9,
                                        10, 16, 17, 100, 101, 102, 103, 104, 401};
    // Only the object is compared, not channel or method: object 5 passes silently and object 4 is
    // printed, yet both count as handled.
    if (std::find(std::begin(s_alQuiet), std::end(s_alQuiet), r.ulObj) == std::end(s_alQuiet))
        familyparams::vPrintUnhandled(r);
    return true;
}

void vRunWallRemotePeerCommand(CDevice& cDevice, const CParamValue& cValue)
{
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    if (!pcCore)
        return;
    // Held until the function returns, so the whole command runs under it.
    const CDeviceModelLock cLock = cLockDeviceModel(pcCore, cDevice.m_cCommsMutex);
    pcCore->ulExecuteCommand(cValue, nullptr, nullptr, CExecuteFlags{.bSend = true});
}
