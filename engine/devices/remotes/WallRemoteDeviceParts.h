#pragma once
// What the device classes of both wall remotes do alike, written once: the firmware exchange and the
// PIN gate as both set them up, the rows of their parameter tables, the network editor (its copy
// of the stored settings and the check before they are applied), deep copies of their items for the
// copy buffer, and what peers get of their parameters. Each remote keeps its own settings record
// and items; these parts take them as they are (both records name the network fields alike).

#include "core/Core.h"
#include "core/DeviceModelLock.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/ParameterTable.h"
#include "devices/common/StaticAddressEdit.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CBaseControlPanel;
class CDSPDevice;
class CDevice;
class CFirmwareBlockTransfer;
class CParameterRouter;
class CPINGate;
class IWallRemotePanel;

// ---- Construction

// The remotes' firmware exchange: the base's with methods 100-103, the reboot 108, blocks of 512 bytes
// and transfer kind 7; the family's dialogs show its progress.
std::unique_ptr<CFirmwareBlockTransfer> pcMakeWallRemoteFirmwareTransfer(CDSPDevice& cDevice,
                                                                         const char* pszFamily);
// The PIN gate of a remote whose lock word holds the PIN in its low half: locking stores the dialog's
// answer as the lock word; the lock dialog starts from the control-panel flags.
std::unique_ptr<CPINGate> pcMakeWallRemotePINGate(CDevice& cDevice, std::function<uint32_t()> fnLockWord,
                                                  std::function<uint32_t()> fnPanelFlags,
                                                  std::function<void(uint32_t)> fnLock,
                                                  std::function<void()> fnUnlock);
// Opening a remote's panel (a double click on its tile or side bar row): a locked remote's panel
// opens only for its PIN; the core then shows the panel in its window.
void vOpenWallRemotePanel(CDevice& cDevice, CPINGate& cGate, CBaseControlPanel* pcPanel);

// ---- Parameter rows

// A row of one device-level id (channel -1) of a remote of type TDevice: its read (null: no answer)
// and its change (null: read only; true when anything changed).
template <class TDevice>
void vAddWallRemoteRow(CParameterTable& t, const char* pszName, int32_t lId, int32_t lKind,
                       std::function<CParamValue(TDevice&, const ParamRef&)> fnGet,
                       std::function<bool(TDevice&, const CParamValue&)> fnApply, uint32_t ulFlags)
{
    CParameterTable::Row r;
    r.pszName = pszName;
    r.ulKinds = CParameterTable::ulKindBit(CParameterTable::KIND_DEVICE);
    r.cObject = CParameterTable::ANY;
    r.cMethod = CParameterTable::ONE(lId);
    r.lValueKind = lKind;
    r.ulFlags = ulFlags;
    if (fnGet)
        r.fnGet = [fnGet](CDevice& d, const ParamRef& ref) { return fnGet(static_cast<TDevice&>(d), ref); };
    else
        r.fnGet = [](CDevice&, const ParamRef&) { return CParamValue(); };
    if (fnApply)
        r.fnApply = [fnApply](CDevice& d, const CParamValue& v, CExecuteFlags)
        { return fnApply(static_cast<TDevice&>(d), v); };
    else
        r.fnApply = [](CDevice&, const CParamValue&, CExecuteFlags) { return false; };
    t.vAdd(r);
}

// The hooks of a remote's table: only channel -1 holds parameters.
inline CParameterTable::Hooks cWallRemoteTableHooks()
{
    CParameterTable::Hooks h;
    h.fnChannelKind = [](const CDevice&, int32_t c) -> int32_t
    { return c == -1 ? CParameterTable::KIND_DEVICE : CParameterTable::KIND_NONE; };
    return h;
}

// ---- Enabled controls and peers

// The ids of the network editor's and the GF-series editor's controls, which are not always enabled.
struct SWallRemoteEditorIds
{
    int32_t lDHCP;
    int32_t lApply;
    int32_t lAddress;
    int32_t lPrefix;
    int32_t lGFSourceType;
    int32_t lGFSourceChannel;
};
// Whether the control of the id is enabled: 1 or 0, or -1 when the id is none of the editors'. The
// address controls need the editor open on an online remote with a static address; the source
// lists a leaf of the panel's gain tree (and the channel list a source type).
int32_t nWallRemoteEditorEnabled(int32_t lId, const SWallRemoteEditorIds& cIds, bool bEditorOpen,
                                 bool bOnline, bool bStatic, const IWallRemotePanel* pcPanel,
                                 int32_t nGFSourceType);
// A change the reference names is shared with peers: the router's rows say which; the panel-closing
// notice never is, and another reference is told.
bool bWallRemoteSharedWithPeers(const CParameterRouter& cRouter, const ParamRef& r,
                                int32_t lPeerClosePanelId);
// A peer's change on another channel than the remote's: true (handled) after telling the ones that
// are not known to come from the other families' panels.
bool bWallRemotePeerChangeElsewhere(const ParamRef& r);
// A peer's change that runs here as well (the device name, the display timeouts): the command goes
// through the core, its message reaches the remote and nothing goes back to the peers. It runs on the
// comms thread, where a remote's model is written under the core's lock and the link's (as the
// replies write it), in that order: the panel's controls read the name through the query under the
// link's lock alone, the editors and the tile under both.
void vRunWallRemotePeerCommand(CDevice& cDevice, const CParamValue& cValue);

// ---- Network editor

// The editor opened (or closed): a copy of the stored settings; an editor opened on a remote without
// a stored address starts at the address it has now, prefix 16.
template <class TSettings>
void vCopyForWallRemoteNetworkEditor(TSettings& cEdit, const TSettings& cSettings, bool bOpen,
                                     const CXPString& strIPAddress)
{
    cEdit = cSettings;
    uint8_t* a = cEdit.m_aucIPAddress;
    uint8_t aucNow[4] = {};
    if (bOpen && (a[0] | a[1] | a[2] | a[3]) == 0 && !strIPAddress.bIsEmpty() &&
        CCore::bParseIPv4String(strIPAddress.sGetString(), aucNow))
    {
        std::copy(aucNow, aucNow + 4, a);
        cEdit.m_ucPrefixLength = 16;
    }
}

// A device-information reply: while the editor is closed its address follows the one the remote has
// now (prefix: the stored one of a static address, else 16). An open editor keeps what the user typed:
// the reply comes with every discovery round, and taking it back had Apply send the old address.
template <class TSettings>
void vFollowWallRemoteAddress(TSettings& cEdit, const TSettings& cSettings, bool bEditorOpen,
                              const CXPString& strIPAddress)
{
    uint8_t aucNow[4] = {};
    if (bEditorOpen || strIPAddress.bIsEmpty() || !CCore::bParseIPv4String(strIPAddress.sGetString(), aucNow))
        return;
    std::copy(aucNow, aucNow + 4, cEdit.m_aucIPAddress);
    cEdit.m_ucPrefixLength = cSettings.m_ucStaticIP ? cSettings.m_ucPrefixLength : 16;
}

// The editor's settings into the stored ones when they pass: a static address with its prefix, or
// the editor's flag with address and prefix 0. False (nothing changed) when refused.
template <class TSettings>
bool bApplyWallRemoteNetwork(TSettings& cSettings, const TSettings& cEdit, CCore* pcCore,
                             const CXPString& strIPAddress)
{
    if (cEdit.m_ucStaticIP == 1)
    {
        // Free (or the remote's own) and valid with its prefix; the user is told otherwise.
        if (!CStaticAddressEdit::bAccept(pcCore, strIPAddress.sGetString(), cEdit.m_aucIPAddress,
                                         cEdit.m_ucPrefixLength))
            return false;
        cSettings.m_ucStaticIP = 1;
        std::copy(cEdit.m_aucIPAddress, cEdit.m_aucIPAddress + 4, cSettings.m_aucIPAddress);
        cSettings.m_ucPrefixLength = cEdit.m_ucPrefixLength;
        return true;
    }
    cSettings.m_ucStaticIP = cEdit.m_ucStaticIP;
    std::fill(cSettings.m_aucIPAddress, cSettings.m_aucIPAddress + 4, uint8_t{0});
    cSettings.m_ucPrefixLength = 0;
    return true;
}

// ---- Copies

// An item's deep copy through its own archive form (every setting and every target, device ids
// included), or null when it does not read back. fnCreate makes an empty item of a type word.
template <class TItem, class FnCreate>
std::unique_ptr<TItem> pcCopyWallRemoteItem(TItem& cItem, FnCreate fnCreate)
{
    CXPArchive arStore;
    cItem.bSerialize(arStore);
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pch(arStore.pchCopyStreamData(lLength));
    std::unique_ptr<TItem> pcCopy = fnCreate(cItem.nGetType());
    if (!pcCopy || !pch)
        return nullptr;
    CXPArchive arLoad(pch.get(), lLength);
    if (!pcCopy->bSerialize(arLoad))
        return nullptr;
    return pcCopy;
}
