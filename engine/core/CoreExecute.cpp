// The command interface: every change of a value goes through CCore::ulExecuteCommand, which routes
// it as the query does, applies it, copies it through link groups and channel links, redraws what
// shows it and forwards shared changes to peer copies of the program. The device a reference names
// is found here too (the index by id, which the query and every handler use as well), and the change
// being sent is marked here for the link to keep (CUserChangeScope).
//
// Runs on the main thread for user changes and undo, and on the comms thread when device and peer
// handlers apply reported values (bSend false). A change to a device runs under the core's lock, which
// the comms thread's handlers hold while they write what it reads (the device's information, its
// settings, the modified flag); the interface is reached through posted messages. A device command
// that asks the user first (CDevice::bAsksUser) runs on the main thread without the lock, so that
// links, meters and discovery go on while its window is open; met on the comms thread or inside
// another command holding the lock, it is queued to the main thread and asked from there.
//
// It records no undo step: a control reads the current value (cGetParameter) into its undo record
// (vAddUndoRedoObject) before it executes the new one, and undo and redo replay their values
// through here with their running flags set, so that the replay records nothing itself.

#include "core/Core.h"
#include "foundation/PointerWord.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/PeerMessageBuilder.h"
#include "core/ReportedValueCheck.h"
#include "core/SettingsTransferScope.h"
#include "core/SpareBlockAllocator.h"
#include "core/UserChangeScope.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <mutex>
#include <optional>
#include <vector>

namespace
{

// References whose change is executed even when the device reports the same value: ulObj 16
// methods 13 and 14, ulObj 4 method 6, group and link objects (-3, -4), and device-level (channel
// -1) methods 1000 and 1001.
bool bAlwaysChanges(const ParamRef& r)
{
    if (r.ulObj == 16 && (r.ulMthd == 13 || r.ulMthd == 14))
        return true;
    if (r.ulObj == 4 && r.ulMthd == 6)
        return true;
    const bool bGroupObject = r.ulObj == PARAMREF_SYSTEM_GROUP || r.ulObj == PARAMREF_LINK_GROUP;
    if (r.ulChIdx != -1)
        return bGroupObject;
    return r.ulMthd == 1000 || r.ulMthd == 1001 || bGroupObject;
}

// The core's lock held by a device command, counted per thread: a command that asks the user can
// give the lock up only when no command further out on the same thread holds it too.
thread_local int t_nCommandLocks = 0;

class CCommandLock
{
public:
    explicit CCommandLock(std::recursive_mutex& cMutex) : m_cLock(cMutex) { ++t_nCommandLocks; }
    ~CCommandLock()
    {
        if (m_cLock.owns_lock())
            --t_nCommandLocks;
    }
    CCommandLock(const CCommandLock&) = delete;
    CCommandLock& operator=(const CCommandLock&) = delete;

    void vUnlock()
    {
        m_cLock.unlock();
        --t_nCommandLocks;
    }
    void vLock()
    {
        m_cLock.lock();
        ++t_nCommandLocks;
    }
    // Another command further out on this thread holds the lock as well.
    static bool bNested() { return t_nCommandLocks > 1; }

private:
    std::unique_lock<std::recursive_mutex> m_cLock;
};

// The core's lock held by the group route on this thread, innermost first (a group's change may
// reach another group's through its members).
struct CGroupRouteLock
{
    explicit CGroupRouteLock(std::recursive_mutex& cMutex);
    ~CGroupRouteLock();
    CGroupRouteLock(const CGroupRouteLock&) = delete;
    CGroupRouteLock& operator=(const CGroupRouteLock&) = delete;

    CCommandLock m_cLock;
    CGroupRouteLock* m_pcOuter;
};

thread_local CGroupRouteLock* t_pcGroupRouteLock = nullptr;

CGroupRouteLock::CGroupRouteLock(std::recursive_mutex& cMutex)
    : m_cLock(cMutex), m_pcOuter(t_pcGroupRouteLock)
{
    t_pcGroupRouteLock = this;
}

CGroupRouteLock::~CGroupRouteLock()
{
    t_pcGroupRouteLock = m_pcOuter;
}

// Whether cCommand counts as changed before any current value is read: a reference that always
// counts as changed, unless its own word decides first.
bool bChangesWithoutReading(const CParamValue& cCommand)
{
    const bool bOwnWord = cCommand.ulValueType == PVT_TEXT || cCommand.ulValueType == PVT_LEVEL ||
                          cCommand.ulValueType == PVT_INT64;
    return !bOwnWord && bAlwaysChanges(cCommand.m_cParamRef);
}

// Whether cCommand differs from cCurrent, the device's value of the same reference: texts, levels and
// 64-bit values by their own word, the rest by the first word (or a reference that always counts as
// changed).
bool bDiffersFromCurrent(const CParamValue& cCurrent, const CParamValue& cCommand)
{
    const bool bOwnWord = cCommand.ulValueType == PVT_TEXT || cCommand.ulValueType == PVT_LEVEL ||
                          cCommand.ulValueType == PVT_INT64;
    if (cCommand.ulValueType == PVT_TEXT && cCurrent.strValue != cCommand.strValue)
        return true;
    if (cCommand.ulValueType == PVT_LEVEL && cCurrent.lValue != cCommand.lValue)
        return true;
    if (cCommand.ulValueType == PVT_INT64 && cCurrent.llValue != cCommand.llValue)
        return true;
    return (bOwnWord && bAlwaysChanges(cCommand.m_cParamRef)) || cCurrent.ulValue != cCommand.ulValue;
}

// Whether executing cCommand on the device it names changes anything. The device's answer is read
// once, straight into place (nearly every value a unit reports is compared here).
bool bChangesCurrent(CDevice& cDevice, const CParamValue& cCommand)
{
    return bChangesWithoutReading(cCommand) ||
           bDiffersFromCurrent(cDevice.cGetParameter(cCommand.m_cParamRef), cCommand);
}

// A reported value that names its reporter and is compared with the reporter's current value before
// anything else (CCore::ulExecuteReportedValue).
bool bNamesReporter(const CDevice& cReporter, const CParamValue& cValue, CExecuteFlags cFlags)
{
    const int32_t lId = cValue.m_cParamRef.ulDeviceId;
    return lId > 0 && lId == cReporter.m_ulDeviceId && !cFlags.bEvenIfSame;
}

// Objects of a system group that a change may address (object 7 can be read, not set).
bool bIsSystemGroupCommandObject(int32_t lObj)
{
    return lObj == PARAMREF_SYSTEM_GROUP || lObj == 0 || lObj == 2 || lObj == 3 || lObj == 100;
}

// The innermost change being sent on this thread (CUserChangeScope).
thread_local CUserChangeScope* t_pInnermostChange = nullptr;

} // namespace

// ---- Routing a reference to its device -------------------------------------------------------------

CDevice* CCore::pcGetDevice(int32_t lId) const
{
    const auto it = m_mapDeviceIndex.find(lId);
    if (it != m_mapDeviceIndex.end() && it->second < m_vecDevices.size() &&
        m_vecDevices[it->second]->m_ulDeviceId == lId)
        return m_vecDevices[it->second];
    for (CDevice* pDevice : m_vecDevices)
        if (pDevice->m_ulDeviceId == lId)
            return pDevice;
    return nullptr;
}

void CCore::vIndexDevices()
{
    m_mapDeviceIndex.clear();
    uint32_t ulWallRemotes = 0;
    for (uint32_t i = 0; i < m_vecDevices.size(); ++i)
    {
        m_mapDeviceIndex.emplace(m_vecDevices[i]->m_ulDeviceId, i); // the first of an id stays
        if (bIsWallRemoteModel(m_vecDevices[i]->m_ulModelId))
            ++ulWallRemotes;
    }
    m_ulWallRemotes.store(ulWallRemotes, std::memory_order_relaxed);
}

// ---- The change a lost link keeps -----------------------------------------------------------------

CUserChangeScope::CUserChangeScope(const CParamValue& cValue)
    : m_cValue(cValue), m_pPrevious(t_pInnermostChange)
{
    t_pInnermostChange = this;
}

CUserChangeScope::~CUserChangeScope()
{
    t_pInnermostChange = m_pPrevious;
}

std::shared_ptr<const CParamValue> CUserChangeScope::pcCurrent()
{
    CUserChangeScope* p = t_pInnermostChange;
    if (!p)
        return nullptr;
    if (!p->m_pcShared)
        p->m_pcShared =
            std::allocate_shared<const CParamValue>(CSpareBlockAllocator<CParamValue>(), p->m_cValue);
    return p->m_pcShared;
}

CSettingsTransferScope::CSettingsTransferScope(CDevice& cDevice) : m_pcHidden(t_pInnermostChange)
{
    // Nothing while the link is down (the command interface then tells the peers as it tells them of
    // any change of a device that is not connected), or added to the transfer that runs already.
    if (cDevice.m_pcLink)
        cDevice.m_pcLink->vTransferStarting();
    if (m_pcHidden)
        m_pcHidden->m_bSentAsTransfer = true;
    t_pInnermostChange = nullptr;
}

CSettingsTransferScope::~CSettingsTransferScope()
{
    t_pInnermostChange = m_pcHidden;
}

// ---- Executing a change ---------------------------------------------------------------------------

uint32_t CCore::ulExecuteCommand(const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                                 CBaseControlPanel* pPanel, CExecuteFlags cFlags)
{
    // The caller's value may live in a record that this change replaces (a group's or a device's
    // own copy): work on a copy.
    const CParamValue cCommand = cValue;
    const bool bSend = cFlags.bSend;
    const bool bNoRepeatCheck = cFlags.bNoRepeatCheck;
    const bool bLinks = cFlags.bLinks;
    const bool bPeers = cFlags.bPeers;
    const ParamRef& r = cCommand.m_cParamRef;
    std::vector<CXPRect> vecLocalRects;
    std::vector<CXPRect>& vecRects = pvecRects ? *pvecRects : vecLocalRects;

    switch (r.ulDeviceId)
    {
    case PARAMREF_SYSTEM_GROUP:
    case PARAMREF_LINK_GROUP:
        if (bExecuteGroupCommand(cCommand, vecRects, bSend, bPeers))
            return 0;
        break; // no such group: the device route below finds no device with a negative id either
    case PARAMREF_CORE:
        if (bExecuteCoreRequest(cCommand, vecRects, pPanel, bSend, bPeers) && bPeers &&
            bIsParameterSharedWithPeers(cCommand))
            vSendToPeers(cCommand, false);
        return 0;
    case 0:
        return 0;
    default:
        break;
    }

    // ---- Device route
    CCommandLock lock(m_cMutex);
    CDevice* pDevice = pcGetDevice(r.ulDeviceId);
    if (!pDevice)
        return 0;

    // Only a value that differs from the device's current one is executed.
    if (!bChangesCurrent(*pDevice, cCommand) && !cFlags.bEvenIfSame)
        return 0;

    const bool bAsksUser = pDevice->bAsksUser(r);
    if (bAsksUser && (bIsCommsThread() || CCommandLock::bNested()))
    {
        // No question while the lock is held or on the comms thread: the command runs again from
        // the main thread's event loop (dropped if the device has gone by then).
        vPostToMainThread([this, cCommand, cFlags] { ulExecuteCommand(cCommand, nullptr, nullptr, cFlags); },
                          pDevice);
        return 0;
    }

    // The change gave the unit settings as a whole, as a settings transfer (CSettingsTransferScope).
    bool bSentAsTransfer = false;
    {
        // Messages of a change sent to the unit carry it, so that a lost link can keep it.
        std::optional<CParamValue> cKept;
        std::optional<CUserChangeScope> cScope;
        if (bSend)
            cScope.emplace(cKept.emplace(pDevice->cGetKeptChange(cCommand)));
        if (bAsksUser)
        {
            // The device takes the lock itself around what it reads and what the answer changes. It
            // stays in the system until the command has ended, however long its windows are open.
            const CAskingDevice cAsking(this, pDevice);
            lock.vUnlock();
            pDevice->ulExecuteCommand(cCommand, cFlags);
            lock.vLock();
        }
        else
        {
            pDevice->ulExecuteCommand(cCommand, cFlags);
        }
        bSentAsTransfer = cScope && cScope->bSentAsTransfer();
    }

    if (bLinks)
    {
        if (pDevice->bIsLinkableParam(r))
        {
            const int32_t iGroup = iGetLinkGroupIndex(cCommand);
            if (iGroup != -1)
                vApplyToLinkGroupMembers(iGroup, cCommand, &vecRects, pPanel, false, bNoRepeatCheck, bPeers);
        }
        // Gain method 2 is never copied through channel links.
        if (!(r.ulObj == 0 && r.ulMthd == 2) && m_pcObjectFactory)
        {
            // By index: applying to the members goes through this operation again.
            for (size_t i = 0; i < m_vecLinks.size(); ++i)
            {
                CLinkInfo* pLink = m_vecLinks[i];
                if (m_pcObjectFactory->bLinkContainsParameter(pLink, r))
                    m_pcObjectFactory->vApplyLinkToMembers(pLink, cCommand, &vecRects, pPanel, bSend,
                                                           bNoRepeatCheck);
            }
        }
    }

    m_bModified = true;
    vUpdatePanelsForParameter(cCommand, vecRects, nullptr);

    // An output mute of a device that is not connected shows at once on the system monitor.
    if (!pDevice->m_bConnected && r.ulObj == 0 && r.ulMthd == 1 &&
        static_cast<uint32_t>(r.ulChIdx) < pDevice->ulGetMaxChannels())
        PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, ullPointer(pDevice), 0);

    // Shared changes of a device the peers also know (it has a MAC) go to the connected peers; a
    // device in a bulk load is being read, not changed.
    if (bSend && bPeers && !m_vecPeers.empty() && !bIsZeroMAC(pDevice->m_ucMAC) && !pDevice->m_bBulkLoad &&
        bIsParameterSharedWithPeers(cCommand))
    {
        if (pDevice->m_bConnected)
        {
            // What went as a settings transfer is told once the unit holds it all: told at once, a
            // peer reading the unit again would take some channels from before the change and some
            // from after it. A transfer that has ended already is held by the unit now.
            if (!bSentAsTransfer || !bSendToPeersWhenTransferEnds(*pDevice, cCommand))
                vSendToPeers(cCommand, true);
        }
        else if (bLinks && pDevice->bIsLinkableParam(r) && iGetLinkGroupIndex(cCommand) != -1)
            vSendToPeers(cCommand, true);
    }
    return 0;
}

uint32_t CCore::ulExecuteReportedValue(CDevice& cReporter, const CParamValue& cValue,
                                       std::vector<CXPRect>* pvecRects, CExecuteFlags cFlags)
{
    // The command would find no device (the reporter has left the list: nothing happens) or the
    // reporter itself, whose unchanged value it would drop. Ids of groups, the core and none (zero and
    // below) are routed elsewhere and go the command's way, as does a value to execute even if same.
    if (bNamesReporter(cReporter, cValue, cFlags))
    {
        CCommandLock lock(m_cMutex);
        if (!bChangesCurrent(cReporter, cValue))
            return 0;
    }
    return ulExecuteCommand(cValue, pvecRects, nullptr, cFlags);
}

bool bIsReportedValueCurrent(CDevice& cReporter, const CParamValue& cValue, CExecuteFlags cFlags)
{
    return bNamesReporter(cReporter, cValue, cFlags) && !bChangesCurrent(cReporter, cValue);
}

bool bIsReportedValueCurrent(const CDevice& cReporter, const CParamValue& cValue, CExecuteFlags cFlags,
                             const CParamValue& cCurrent)
{
    return bNamesReporter(cReporter, cValue, cFlags) && !bChangesWithoutReading(cValue) &&
           !bDiffersFromCurrent(cCurrent, cValue);
}

bool CCore::bExecuteGroupCommand(const CParamValue& cValue, std::vector<CXPRect>& vecRects, bool bSend,
                                 bool bPeers)
{
    // A group's values (gain, delay, bands, name, position) change here on the main thread (the
    // user's edits, undo) and on the comms thread (a peer's change, a unit's recall), and the panels
    // read them through the query's group route: both routes hold the core's lock, taken here once
    // for every caller. The comms thread's handlers hold it already; no caller holds a link's lock
    // alone. A member's command that asks the user is posted to the main thread from inside it, and
    // the windows the group opens itself give the lock up (vWithoutGroupRouteLock).
    const CGroupRouteLock lock(m_cMutex);
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulDeviceId == PARAMREF_SYSTEM_GROUP)
    {
        CSystemGroup* pGroup = pcGetSystemGroup(r.ulChIdx);
        if (!pGroup)
            return false;
        if (!bIsSystemGroupCommandObject(r.ulObj))
            return true;
        m_pcObjectFactory->vSetSystemGroupParameter(pGroup, cValue, bSend, false, true);
    }
    else
    {
        CLinkGroup* pGroup = pcGetLinkGroup(r.ulChIdx);
        if (!pGroup)
            return false;
        if (r.ulObj != 100 && r.ulObj != PARAMREF_LINK_GROUP)
            return true;
        m_pcObjectFactory->vSetLinkGroupParameter(pGroup, cValue, bSend, false, true);
    }
    m_bModified = true;
    vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    if (bSend && m_bOnline && bPeers && bIsParameterSharedWithPeers(cValue))
        vSendToPeers(cValue, false);
    return true;
}

void CCore::vWithoutGroupRouteLock(const std::function<void()>& fn)
{
    std::vector<CGroupRouteLock*> vecReleased;
    for (CGroupRouteLock* p = t_pcGroupRouteLock; p; p = p->m_pcOuter)
    {
        p->m_cLock.vUnlock();
        vecReleased.push_back(p);
    }
    // While the window is open this thread holds none of them: a group's change that its event loop
    // runs meanwhile (a member's question posted from the comms thread) gives up only the lock it
    // takes itself when it opens a window of its own.
    CGroupRouteLock* const pcReleased = t_pcGroupRouteLock;
    t_pcGroupRouteLock = nullptr;
    fn();
    t_pcGroupRouteLock = pcReleased;
    for (auto it = vecReleased.rbegin(); it != vecReleased.rend(); ++it)
        (*it)->m_cLock.vLock();
}

bool CCore::bAskSystemGroup(const ParamRef& r, bool bHidden)
{
    // The band count, the selected band and the bands that the answer reads are changed by a recall
    // on the comms thread and by the group route, both under the core's lock. The askers are the
    // controls and the system view's objects on the main thread, which hold no link's lock alone
    // there (a paint that holds the core's lock already takes it again).
    const CGroupRouteLock lock(m_cMutex);
    CSystemGroup* pGroup = pcGetSystemGroup(r.ulChIdx);
    if (!pGroup || !m_pcObjectFactory)
        return false;
    return bHidden ? m_pcObjectFactory->bIsSystemGroupParameterHidden(pGroup, r)
                   : m_pcObjectFactory->bIsSystemGroupParameterEnabled(pGroup, r);
}

bool CCore::bIsParameterSharedWithPeers(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    switch (r.ulDeviceId)
    {
    case PARAMREF_SYSTEM_GROUP:
    {
        CSystemGroup* pGroup = pcGetSystemGroup(r.ulChIdx);
        return pGroup && m_pcObjectFactory->bIsSystemGroupParameterShared(pGroup, r);
    }
    case PARAMREF_CORE:
        switch (r.ulMthd)
        {
        case 6:   // global mute
        case 104: // system group created or updated
        case 105: // system group deleted
        case 112: // link group created or updated
        case 113: // link group deleted
        case 121: // network receiving started
        case 122: // network receiving done
            return true;
        default:
            return false;
        }
    case PARAMREF_LINK_GROUP:
    {
        CLinkGroup* pGroup = pcGetLinkGroup(r.ulChIdx);
        return pGroup && m_pcObjectFactory->bIsLinkGroupParameterShared(pGroup, r);
    }
    case 0:
        return false;
    default:
    {
        CDevice* pDevice = pcGetDevice(r.ulDeviceId);
        return pDevice && pDevice->bIsParameterSharedWithPeers(cValue);
    }
    }
}

void CCore::vSendToPeers(const CParamValue& cValue, bool bConnectedOnly)
{
    for (CDevice* pPeer : m_vecPeers)
    {
        if (bConnectedOnly && !pPeer->m_bConnected)
            continue;
        auto* pcBuilder = dynamic_cast<IPeerMessageBuilder*>(pPeer);
        if (!pcBuilder)
            continue;
        if (CCommsMessage* pMessage = pcBuilder->pcBuildPeerMessage(cValue))
            pPeer->vAddCommsMessage(pMessage);
    }
}

bool CCore::bSendToPeersWhenTransferEnds(CDevice& cDevice, const CParamValue& cValue)
{
    if (!cDevice.m_pcLink)
        return false;
    const int32_t lDeviceId = cDevice.m_ulDeviceId;
    // Runs on the comms thread with no lock held: the device may have gone or left the link by then,
    // and the peers may have gone too.
    return cDevice.m_pcLink->bWhenTransferEnds(
        [this, lDeviceId, cValue]
        {
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            const CDevice* pcDevice = pcGetDevice(lDeviceId);
            if (pcDevice && pcDevice->m_bConnected)
                vSendToPeers(cValue, true);
        });
}

int32_t CCore::iGetLinkGroupIndex(const CParamValue& cValue)
{
    return m_pcObjectFactory ? m_pcObjectFactory->iGetLinkGroupIndex(*this, cValue) : -1;
}

void CCore::vApplyToLinkGroupMembers(int32_t iIndex, const CParamValue& cValue,
                                     std::vector<CXPRect>* pvecRects, CBaseControlPanel* pPanel, bool bSend,
                                     bool bNoRepeatCheck, bool bPeers)
{
    if (m_pcObjectFactory && iIndex >= 0)
        m_pcObjectFactory->vApplyToLinkGroupMembers(*this, iIndex, cValue, pvecRects, pPanel, bSend,
                                                    bNoRepeatCheck, bPeers);
}
