#include "core/Device.h"

#include "core/Core.h"
#include "core/FrameWalker.h"
#include "core/NetworkAdapters.h"
#include "core/UserChangeScope.h"
#include "foundation/LifeTokens.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "graphics/GraphicsContext.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace asio = boost::asio;
using asio::ip::udp;

// The link's socket and timers with the device's comms mutex. Completion handlers hold a reference
// to this record, not to the device: a handler that runs after the device has gone finds
// m_pDevice null and does nothing.
struct CDeviceLink
{
    std::recursive_mutex m_cMutex;
    // The core's list lock (null without a core). Handlers take it first, in the program's lock
    // order, because what they report reaches the core's device and panel lists.
    std::recursive_mutex* m_pCoreMutex = nullptr;
    CDevice* m_pDevice = nullptr;
    std::unique_ptr<udp::socket> m_pcSocket;
    std::unique_ptr<asio::steady_timer> m_pcCommsTimer;
    std::unique_ptr<asio::steady_timer> m_pcNetReceiveTimer;
    // Generations: a completion whose generation is no longer current belongs to a socket, a
    // wait or a send that has been replaced, and is ignored.
    uint64_t m_ullSocketGen = 0;
    uint64_t m_ullTimerGen = 0;
    uint64_t m_ullNetTimerGen = 0;
    uint64_t m_ullSendSeq = 0;
    bool m_bWaitPending = false; // a wait of the comms timer is outstanding
    // The device's endpoint as last connected, and the sender of the datagram being received.
    udp::endpoint m_cRemote;
    udp::endpoint m_cSender;
    // A connect has been started and has not completed yet.
    bool m_bConnectPending = false;

    // ---- Sending a message queued on an idle link at once
    // A send is posted and has not run yet: messages queued meanwhile leave with it.
    std::atomic<bool> m_bSendPosted{false};
    // Posts vSendIfIdle to the comms thread unless a post is already waiting.
    static void vPostSendIfIdle(CDevice& d);
    // On the comms thread: sends the queue's front when the link is up and nothing is in flight.
    static void vSendIfIdle(CDevice& d);

    // ---- User changes the unit has not acknowledged
    // The user's change behind each queued message or the one in flight that was queued while a
    // change was executed (CUserChangeScope), by message (guarded by the device's queue mutex).
    std::unordered_map<const CCommsMessage*, std::shared_ptr<const CParamValue>> m_mapUserChanges;
    // Changes kept while the link is down, the last value of each parameter only, oldest first
    // (guarded by m_cMutex); executed again once the unit is back and has been read again.
    std::vector<CParamValue> m_vecUnsentChanges;
    // The link was lost (not stopped): changes the user makes until it is back are kept too.
    bool m_bLinkLost = false;
    // Between going online after a lost link and the end of its re-read (guarded by m_cMutex).
    bool m_bReplayPending = false;
    // While that re-read runs (guarded by the queue mutex): the user changes queued meanwhile. A reply
    // of the re-read may put the unit's older value back into the model after such a change, so they
    // are executed again with the kept ones (where model and unit agree that sends nothing).
    bool m_bRereadAfterLoss = false;
    std::vector<std::shared_ptr<const CParamValue>> m_vecChangedDuringReread;

    // Moves the user changes of the message in flight and of the queue (in that order) into the kept
    // ones. Comms mutex held; takes the queue mutex.
    static void vKeepUnsentChanges(CDevice& d);
    // Forgets the user change of a message that is about to be freed. Queue mutex held.
    void vForgetMessage(const CCommsMessage* p) { m_mapUserChanges.erase(p); }
    // Executes the kept changes again through the core (sent, with links, not to peers). Comms thread.
    static void vReplayUnsentChanges(CDevice& d);
    // Tells the user which changes will not reach the unit.
    static void vReportUndeliveredChanges(CDevice& d, const std::vector<CParamValue>& vecChanges,
                                          const char* pchWhy);
};

// Most distinct parameters whose unacknowledged changes a device keeps while its link is down; beyond
// it the oldest are given up (and the user told).
inline constexpr size_t MAX_UNSENT_CHANGES = 2048;

namespace
{

// A datagram that reached a device link but is not from its device goes to the core's device-port
// handling, as if the device socket of the adapter with the link's local address (the listener when
// none has it) had read it. Posted, not run here: the caller holds its device's comms mutex, which
// comes after the core's mutex. Dropped once the core's sockets are closed.
void vPassToCore(CCore& core, const uint8_t* pchData, size_t nBytes, const std::string& strFrom,
                 uint16_t usFromPort, const std::string& strLocalAddress)
{
    auto pcBytes = std::make_shared<std::vector<uint8_t>>(pchData, pchData + nBytes);
    CCore* pCore = &core;
    asio::post(
        core.cGetIOContext(),
        [pCore, pcBytes, strFrom, usFromPort, strLocalAddress]
        {
            int32_t lSlot = -1;
            {
                std::lock_guard<std::recursive_mutex> lock(pCore->m_cMutex);
                if (!pCore->m_bCommsRunning)
                    return; // the reply comes again with a later broadcast
                for (int32_t i = 0; i < 2; ++i)
                    if (!strLocalAddress.empty() && pCore->m_astrInterfaceIP[size_t(i)] == strLocalAddress)
                        lSlot = i;
            }
            pCore->vHandleDevicePortDatagram(pcBytes->data(), pcBytes->size(), strFrom, usFromPort, lSlot);
        });
}

// Wraps a completion handler: takes the core's lock and the comms mutex, and calls fn only while the
// device exists.
template <class Fn> auto fnGuarded(const std::shared_ptr<CDeviceLink>& pcLink, Fn fn)
{
    return [pcLink, fn](auto&&... args)
    {
        std::unique_lock<std::recursive_mutex> coreLock;
        if (pcLink->m_pCoreMutex)
            coreLock = std::unique_lock<std::recursive_mutex>(*pcLink->m_pCoreMutex);
        std::lock_guard<std::recursive_mutex> lock(pcLink->m_cMutex);
        if (!pcLink->m_pDevice)
            return;
        fn(*pcLink, args...);
    };
}

long long llMillis(CDevice::CommsClock::time_point t)
{
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

uint64_t ullPointer(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

bool bIsCancel(const boost::system::error_code& ec)
{
    return ec == asio::error::operation_aborted;
}

// Frees the message in flight, and forgets the user change it carried.
void vFreeInFlight(CDevice& d)
{
    if (!d.m_pcInFlight)
        return;
    {
        std::lock_guard<std::mutex> queueLock(d.m_cQueueMutex);
        d.m_pcLink->vForgetMessage(d.m_pcInFlight.get());
    }
    d.m_pcInFlight.reset();
}

// Adds a kept change: only the last value of a parameter counts, and it goes last. Beyond
// MAX_UNSENT_CHANGES parameters the oldest is given up (into vecGivenUp).
void vKeepChange(std::vector<CParamValue>& vecKept, const CParamValue& cChange,
                 std::vector<CParamValue>& vecGivenUp)
{
    std::erase_if(vecKept,
                  [&](const CParamValue& v) { return bIsSameParamRef(v.m_cParamRef, cChange.m_cParamRef); });
    vecKept.push_back(cChange);
    if (vecKept.size() > MAX_UNSENT_CHANGES)
    {
        vecGivenUp.push_back(vecKept.front());
        vecKept.erase(vecKept.begin());
    }
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------------

CDevice::CDevice(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
                 const uint8_t* ucMAC)
    : m_pCore(pCore), m_strName(strName), m_ulModelId(ulModelId), m_ulDeviceId(ulDeviceId),
      m_pcLink(std::make_shared<CDeviceLink>()), m_cCommsMutex(m_pcLink->m_cMutex),
      m_tLastAck(CommsClock::now()), m_tLastPoll(m_tLastAck)
{
    if (ucMAC)
        for (int i = 0; i < 6; ++i)
            m_ucMAC[i] = ucMAC[i];
    m_pcLink->m_pDevice = this;
    if (pCore)
        m_pcLink->m_pCoreMutex = &pCore->m_cMutex;
}

CDevice::~CDevice()
{
    // Messages still queued for this device are stale from now on, whatever takes its address.
    CLifeTokens::vNoteGone(this);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_pcLink->m_pDevice = nullptr;
        vReleaseCommsTimer();
        vReleaseSocket();
        if (m_pcLink->m_pcNetReceiveTimer)
        {
            ++m_pcLink->m_ullNetTimerGen;
            m_pcLink->m_pcNetReceiveTimer->cancel();
            m_pcLink->m_pcNetReceiveTimer.reset();
        }
    }
    vFreeInFlight(*this);
    vClearQueue();
}

// ---- Base record -----------------------------------------------------------------------------------

void CDevice::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, m_strName.m_strString);
        ar.vWriteInt32(m_ulModelId);
        return;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return;
    // Read into temporaries so that a record cut short changes nothing.
    std::string strName = m_strName.m_strString;
    vArchiveReadString(ar, strName);
    int32_t lModel = m_ulModelId;
    ar.bReadInt32(lModel);
    if (!ar.bIsGood())
        return;
    m_strName.m_strString = strName;
    m_ulModelId = lModel;
}

// ---- Base bodies of the virtual operations ------------------------------------------------------

CDeviceSettingsBlob* CDevice::pcGetSettingsBlob()
{
    return nullptr;
}
void CDevice::vApplySettingsBlob(CDeviceSettingsBlob*) {}
void CDevice::vHandleDeviceMessage(int32_t, uint32_t, const uint8_t*) {}
void CDevice::vHandleControlPanelRequest(int32_t, uint32_t, const uint8_t*) {}
uint32_t CDevice::ulGetNumNetworkInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumNetworkOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumChannels()
{
    return 0;
}
uint32_t CDevice::ulGetMaxChannels()
{
    return 0;
}
uint32_t CDevice::ulGetNumInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumInputSlots()
{
    return ulGetNumInputs();
}
uint32_t CDevice::ulGetNumOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count17()
{
    return 0;
}
uint32_t CDevice::ulGetNumModuleChannels()
{
    return 0;
}
uint32_t CDevice::ulGetNumAnalogueInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumAnalogueOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumAESInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumAESOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumDanteInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumDanteOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumFailoverSources()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count26()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count27()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count28()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count29()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count30()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count31()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count32()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count33()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count34()
{
    return 0;
}
bool CDevice::bRZ8Capability35()
{
    return false;
}
bool CDevice::bRZ8Capability36()
{
    return false;
}
CBaseControlPanel* CDevice::pcGetControlPanel()
{
    return nullptr;
}
void CDevice::vOpenControlPanel() {}
CXPRect CDevice::cDrawSystemObjectPart(IGraphicsContext*, const CXPRect&, int32_t, int32_t)
{
    return CXPRect{};
}
bool CDevice::bIsChannelClipping(uint32_t)
{
    return false;
}
uint32_t CDevice::ulExecuteCommand(const CParamValue&, bool, bool, bool)
{
    return 0;
}
CParamValue CDevice::cGetParameter(const ParamRef&)
{
    return CParamValue();
}
bool CDevice::bIsParameterEnabled(const ParamRef&)
{
    return false;
}
bool CDevice::bIsParameterHidden(const ParamRef&)
{
    return false;
}
bool CDevice::bIsParameterLocked(const ParamRef&)
{
    return false;
}
bool CDevice::bIsParameterSharedWithPeers(const CParamValue&)
{
    return false;
}
void CDevice::vApplyPeerParameter(const CParamValue&) {}
void CDevice::vRequestAllSettings() {}

void CDevice::vFlashID()
{
    auto* pMessage = new CCommsMessage();
    const uint8_t zero[4] = {};
    pMessage->vSetMessage(-1, 0, IDENTIFY_METHOD, sizeof zero, zero, true);
    vAddCommsMessage(pMessage);
}

bool CDevice::bSupportsRemoteFile()
{
    return false;
}
bool CDevice::bConfirmModuleLoad(const int32_t*)
{
    return false;
}
void CDevice::vShowEraseFirmwareDialog(uint32_t, uint32_t, uint32_t) {}
bool CDevice::bLoadModule(uint8_t*, uint32_t, const int32_t*, bool, bool, bool)
{
    return false;
}
void CDevice::vRemoveModule(int32_t) {}
int32_t CDevice::nGetModuleOfChannel(int32_t)
{
    return -1;
}
bool CDevice::bIsLinkableParam(const ParamRef&)
{
    return false;
}
bool CDevice::bCanAssignModuleChannels(const int32_t*)
{
    return false;
}
uint32_t CDevice::ulGetNumFreeBands(uint32_t)
{
    return 0;
}
bool CDevice::bIsLocked()
{
    return false;
}
bool CDevice::bFirmwareHeaderBitReversed()
{
    return false;
}
bool CDevice::bFirmwareHeaderPlain()
{
    return false;
}
bool CDevice::bStartFirmwareUpgrade(const std::wstring&)
{
    return false;
}
uint32_t CDevice::ulGetFirmwareVersion()
{
    return 0;
}
bool CDevice::bIsFirmwareUpdateAvailable()
{
    return false;
}
void CDevice::vSetFirmwareUpdated() {}

CXPString CDevice::strGetFirmwareStatus()
{
    return bIsFirmwareUpdateAvailable() ? CXPString("Firmware update available") : CXPString();
}

void CDevice::vReserved75() {}
void CDevice::vClearDialogOpenFlag() {}
uint32_t CDevice::ulGetDeviceFamily()
{
    return 0;
}
CXPString CDevice::strGetChannelName(uint32_t)
{
    return CXPString();
}
CXPString CDevice::strGetChannelNameForRef(const ParamRef& cRef)
{
    return strGetChannelName(static_cast<uint32_t>(cRef.ulChIdx));
}
CXPString CDevice::strGetModuleName(int32_t)
{
    return CXPString();
}
uint32_t CDevice::ulGetPrefixLength()
{
    return 0;
}
uint32_t CDevice::ulGetParamType(const ParamRef&)
{
    return 1;
}
void CDevice::vRecallPreset(uint32_t) {}
int32_t CDevice::nGetActivePreset()
{
    return -1;
}
CXPRect CDevice::cGetSysMonItemRect(const CXPRect&)
{
    return CXPRect{};
}
void CDevice::vCopySettingsFromDevice(CDevice*, uint32_t) {}
void CDevice::vCopyChannelFromDevice(CDevice*, uint32_t, uint32_t, uint32_t) {}
CXPString CDevice::strGetPresetItemText(uint32_t)
{
    return CXPString();
}
void CDevice::vGetPresetList(std::vector<CRemotePresetTarget>&) {}
CXPString CDevice::strGetGainItemText(uint32_t, uint32_t, int32_t)
{
    return CXPString();
}
void CDevice::vGetGainTargets(std::vector<CRemoteParamTarget>&, int32_t) {}
void CDevice::vGetSourceTargets(std::vector<CRemoteParamTarget>&) {}
CXPString CDevice::strGetMuteItemText(uint32_t, uint32_t, int32_t)
{
    return CXPString();
}
CXPString CDevice::strGetSourceItemText(uint32_t, uint32_t)
{
    return CXPString();
}
void CDevice::vGetMuteTargets(std::vector<CRemoteParamTarget>&) {}
bool CDevice::bGetChannelFlag(uint32_t)
{
    return false;
}
bool CDevice::bAllRemoteTargetsResolved()
{
    return true;
}
void CDevice::vResolveDeviceMAC(int32_t, const uint8_t*, int32_t) {}
void CDevice::vStoreRemoteFile() {}
void CDevice::vDeleteRemoteFile() {}
bool CDevice::bHasRemoteFile()
{
    return false;
}
CRemoteFile* CDevice::pcGetRemoteFile()
{
    return nullptr;
}
void CDevice::vStorePreset(uint32_t) {}
void CDevice::vStoreSelectedPreset() {}
void CDevice::vDeleteSelectedPreset() {}
void CDevice::vToggleSampleRate() {}
void CDevice::vResetCurrentSettings() {}
void CDevice::vRunRoutingDialog() {}

void CDevice::vAddCommsMessage(CCommsMessage* pMessage)
{
    vQueueCommsMessage(pMessage, eQueueBehindHead, false);
}

void CDevice::vHandleDeviceMenuCommand(uint32_t, uint32_t) {}
int32_t CDevice::nRunFirmwareLoadDialog(const std::wstring&, bool)
{
    return 0;
}
bool CDevice::bIsSystemGroupInSync(int32_t)
{
    return false;
}
bool CDevice::bIsLinkGroupInSync(int32_t)
{
    return false;
}
bool CDevice::bSupportsDHCPReset()
{
    return false;
}
void CDevice::vReplaceByDevice(int32_t) {}
bool CDevice::bReplaceDeviceMAC(const uint8_t*, const uint8_t*)
{
    return false;
}
bool CDevice::bHandleChannelMessage(CCommsMessage*, uint32_t)
{
    return false;
}
bool CDevice::vHandleModuleMessage(CCommsMessage*, uint32_t)
{
    return false;
}
void CDevice::vSyncSettings(uint32_t) {}
void CDevice::vSetPresetModified(bool) {}

// ---- Small non-virtual operations -----------------------------------------------------------------

void CDevice::vSetAddresses(const CXPString& strIPAddress, const CXPString& strLocalIPAddress)
{
    // Discovery reads and changes the addresses on the comms thread under the core's lock.
    std::unique_lock<std::recursive_mutex> lock;
    if (m_pCore)
        lock = std::unique_lock<std::recursive_mutex>(m_pCore->m_cMutex);
    m_strIPAddress = strIPAddress;
    m_strLocalIPAddress = strLocalIPAddress;
}

float CDevice::fGetFirmwareProgress() const
{
    return m_cHostDataFile.bIsOpen() ? m_cHostDataFile.fGetPercentComplete() : 0.0f;
}

void CDevice::vSetFirmwareLoading(bool bLoading)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_bFirmwareLoading = bLoading;
    vClearQueue();
}

void CDevice::vEndFirmwareLoading()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_bFirmwareLoading = false;
    vSyncSettings(0);
}

void CDevice::vClearQueue()
{
    std::lock_guard<std::mutex> lock(m_cQueueMutex);
    for (CCommsMessage* p : m_vecQueue)
    {
        m_pcLink->vForgetMessage(p);
        delete p;
    }
    m_vecQueue.clear();
}

size_t CDevice::nGetQueueLength()
{
    std::lock_guard<std::mutex> lock(m_cQueueMutex);
    return m_vecQueue.size();
}

bool CDevice::bHasMessageInFlight()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return m_pcInFlight != nullptr;
}

bool CDevice::bHasSocket()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return m_pcLink->m_pcSocket != nullptr;
}

uint16_t CDevice::usGetLocalPort()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (!m_pcLink->m_pcSocket || !m_pcLink->m_pcSocket->is_open())
        return 0;
    boost::system::error_code ec;
    const udp::endpoint ep = m_pcLink->m_pcSocket->local_endpoint(ec);
    return ec ? 0 : ep.port();
}

// ---- Queueing --------------------------------------------------------------------------------------

void CDevice::vQueueCommsMessage(CCommsMessage* pMessage, EQueuePosition ePosition, bool bCrossPointRule)
{
    if (!pMessage)
        return;
    const std::shared_ptr<const CParamValue> pcUserChange = CUserChangeScope::pcCurrent();
    std::lock_guard<std::mutex> lock(m_cQueueMutex);
    CDeviceLink& link = *m_pcLink;
    if (pcUserChange)
    {
        link.m_mapUserChanges[pMessage] = pcUserChange;
        if (link.m_bRereadAfterLoss && link.m_vecChangedDuringReread.size() < MAX_UNSENT_CHANGES &&
            (link.m_vecChangedDuringReread.empty() || link.m_vecChangedDuringReread.back() != pcUserChange))
            link.m_vecChangedDuringReread.push_back(pcUserChange);
    }
    else
    {
        link.vForgetMessage(pMessage); // no stale entry of a freed message at the same address
    }
    for (size_t i = 0; i < m_vecQueue.size();)
    {
        CCommsMessage* pQueued = m_vecQueue[i];
        bool bDrop = bIsRepeatMessage(*pQueued, *pMessage);
        if (!bDrop && bCrossPointRule && pQueued->m_lChannel == pMessage->m_lChannel &&
            pQueued->m_ulMethod == pMessage->m_ulMethod && pQueued->m_ulLength == pMessage->m_ulLength &&
            (pQueued->m_lObject == 1 || pQueued->m_lObject == 12) &&
            (pMessage->m_lObject == 1 || pMessage->m_lObject == 12) && pQueued->m_ulLength >= 8 &&
            pQueued->m_ulSize >= COMMS_HEADER_SIZE + 8 && pMessage->m_ulSize >= COMMS_HEADER_SIZE + 8)
        {
            bDrop = std::memcmp(pQueued->pchGetPayload() + 4, pMessage->pchGetPayload() + 4, 4) == 0;
        }
        if (bDrop)
        {
            link.vForgetMessage(pQueued);
            delete pQueued;
            m_vecQueue.erase(m_vecQueue.begin() + static_cast<std::ptrdiff_t>(i));
            std::printf("vAddCommsMessage - repeat message deleted\n");
            continue;
        }
        ++i;
    }

    bool bBehindHead = false;
    switch (ePosition)
    {
    case eQueueBehindHead:
        bBehindHead = true;
        break;
    case eQueueAtEnd:
        break;
    case eQueueAtEndUnlessBulk:
        bBehindHead = m_bBulkLoad && !(pMessage->m_lChannel == -1 && pMessage->m_ulMethod == 120);
        break;
    }
    if (bBehindHead && !m_vecQueue.empty())
        m_vecQueue.insert(m_vecQueue.begin() + 1, pMessage);
    else
        m_vecQueue.push_back(pMessage);
    CDeviceLink::vPostSendIfIdle(*this);
}

void CDeviceLink::vPostSendIfIdle(CDevice& d)
{
    // A message queued on an idle link leaves at once instead of at the next poll; the link's timer
    // only serves resends and keep-alives. Posted, never run here: the caller may hold the queue
    // mutex or be on any thread, and the send belongs to the comms thread under the link's locks.
    // (The I/O context is set before the link is first connected, under its mutex.)
    CDeviceLink& link = *d.m_pcLink;
    if (!d.m_bConnected || !d.m_pcIOContext || link.m_bSendPosted.exchange(true))
        return;
    asio::post(*d.m_pcIOContext, fnGuarded(d.m_pcLink,
                                           [](CDeviceLink& l)
                                           {
                                               l.m_bSendPosted = false;
                                               vSendIfIdle(*l.m_pDevice);
                                           }));
}

void CDeviceLink::vSendIfIdle(CDevice& d)
{
    CDeviceLink& link = *d.m_pcLink;
    if (!d.m_bConnected || d.m_pcInFlight || !link.m_pcSocket || !link.m_pcSocket->is_open())
        return; // a message in flight: its reply or its wait sends the next one
    {
        std::lock_guard<std::mutex> queueLock(d.m_cQueueMutex);
        if (d.m_vecQueue.empty())
            return;
    }
    d.vSendNextMessage();
}

// ---- Going online and connecting -----------------------------------------------------------------

void CDevice::vGoOnline(asio::io_context& cIOContext, uint32_t ulMode)
{
    if (m_bConnected)
        return;
    std::printf("vGoOnline\n");
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    // Two callers can start the same link before its connect completes (a discovery reply on the
    // comms thread and the matching sheet on the main thread). The second start would empty the queue
    // the first one filled and run vConnect on the open socket, whose failure replaces the link's
    // wait with the connect time-out and leaves it without a next send. The first start stands.
    if (m_pcLink->m_bConnectPending && m_pcLink->m_pcSocket && m_pcLink->m_pcSocket->is_open())
    {
        std::printf("vGoOnline - already connecting\n");
        return;
    }
    m_bFirmwareLoading = false;
    // After a lost link the unit is read again as the mode says; then the user's changes it never
    // acknowledged, those made while it was away and those made during the re-read go out again.
    // (A device that never had a link, or was taken offline, starts as its mode says.)
    CDeviceLink& link = *m_pcLink;
    const bool bLost = link.m_bLinkLost;
    std::vector<CParamValue> vecGivenUp;
    {
        // Changes of an earlier re-read that the link lost before it ended are kept too.
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        if (bLost)
            for (const auto& pcChange : link.m_vecChangedDuringReread)
                vKeepChange(link.m_vecUnsentChanges, *pcChange, vecGivenUp);
        link.m_vecChangedDuringReread.clear();
        link.m_bRereadAfterLoss = bLost;
    }
    if (bLost)
    {
        CDeviceLink::vKeepUnsentChanges(*this);
        // A bulk load the lost link cut short never completes; the re-read starts its own.
        m_bBulkLoad = false;
    }
    CDeviceLink::vReportUndeliveredChanges(*this, vecGivenUp, "too many changes were waiting for it");
    link.m_bLinkLost = false;
    link.m_bReplayPending = bLost || !link.m_vecUnsentChanges.empty();
    vClearQueue();
    m_ulSyncMode = ulMode;
    if (m_strIPAddress.bIsEmpty())
        return;
    m_pcIOContext = &cIOContext;
    if (!m_pcLink->m_pcSocket)
    {
        m_pcLink->m_pcSocket = std::make_unique<udp::socket>(cIOContext);
        ++m_pcLink->m_ullSocketGen;
    }
    vReleaseCommsTimer();
    m_pcLink->m_pcCommsTimer = std::make_unique<asio::steady_timer>(cIOContext);
    // Silence is measured from the start of this connection, not from an earlier one.
    m_tLastAck = CommsClock::now();
    m_ulResendCount = 0;
    m_ulWaitTicks = 0;
    m_bWaitCancelled = false;
    vConnect();
    vSyncSettings(ulMode);
}

void CDevice::vConnect()
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcSocket || m_strIPAddress.bIsEmpty() || m_strLocalIPAddress.bIsEmpty())
        return;
    std::printf("vConnect\n");
    udp::socket& socket = *link.m_pcSocket;

    boost::system::error_code ec;
    const asio::ip::address_v4 remoteAddress = asio::ip::make_address_v4(m_strIPAddress.sGetString(), ec);
    if (!ec)
        socket.open(udp::v4(), ec);
    if (ec)
    {
        std::printf("Error connecting device socket - %s\n", ec.message().c_str());
    }
    else
    {
        boost::system::error_code ecIgnored;
        socket.set_option(asio::socket_base::reuse_address(true), ecIgnored);

        std::vector<std::string> vecLocal;
        vGetLocalIPAddresses(m_pCore, vecLocal);
        const std::string strLocal = m_strLocalIPAddress.sGetString();
        if (std::find(vecLocal.begin(), vecLocal.end(), strLocal) != vecLocal.end())
        {
            const int32_t lLocalPort =
                m_lLocalPort >= 0 ? m_lLocalPort : (m_ulModelId == PEER_MODEL_ID ? m_ulPort + 1 : m_ulPort);
            boost::system::error_code ecBind;
            const asio::ip::address_v4 localAddress = asio::ip::make_address_v4(strLocal, ecBind);
            if (!ecBind)
                socket.bind(udp::endpoint(localAddress, static_cast<uint16_t>(lLocalPort)), ecBind);
            if (ecBind)
                std::printf("Error binding device socket - %s\n", ecBind.message().c_str());
        }
        else
        {
            std::printf("Local Interface Endpoint Unavailable\n");
        }

        const uint64_t ullGen = link.m_ullSocketGen;
        link.m_cRemote = udp::endpoint(remoteAddress, static_cast<uint16_t>(m_ulPort));
        link.m_bConnectPending = true;
        socket.async_connect(link.m_cRemote,
                             fnGuarded(m_pcLink,
                                       [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                                       {
                                           if (l.m_ullSocketGen == ullGen)
                                               l.m_pDevice->vConnectHandler(e);
                                       }));
    }
    vArmConnectTimeout();
}

void CDevice::vArmConnectTimeout()
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcCommsTimer)
        return;
    try
    {
        link.m_pcCommsTimer->cancel();
        const uint64_t ullGen = ++link.m_ullTimerGen;
        link.m_pcCommsTimer->expires_after(std::chrono::milliseconds(LINK_CONNECT_TIMEOUT_MS));
        link.m_bWaitPending = true;
        link.m_pcCommsTimer->async_wait(fnGuarded(m_pcLink,
                                                  [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                                                  {
                                                      if (l.m_ullTimerGen != ullGen)
                                                          return; // a wait replaced by a newer one
                                                      l.m_bWaitPending = false;
                                                      l.m_pDevice->vOnConnectTimeout(e);
                                                  }));
    }
    catch (const std::exception& e)
    {
        std::printf("Error setting vOnConnectTimeout timer - %s\n", e.what());
    }
}

void CDevice::vConnectHandler(const boost::system::error_code& ec)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    CDeviceLink& link = *m_pcLink;
    link.m_bConnectPending = false;
    if (ec)
    {
        if (bIsCancel(ec))
            std::printf("vConnectHandler received ECANCELED\n");
        else if (link.m_pcSocket)
            std::printf("vConnectHandler canceled, %s\n", ec.message().c_str());
        else
            std::printf("vConnectHandler - no valid socket, aborting...\n");
        return;
    }
    if (!link.m_pcSocket)
    {
        std::printf("vConnectHandler - no valid socket, aborting...\n");
        return;
    }
    std::printf("vConnectHandler OK\n");
    boost::system::error_code ecIgnored;
    link.m_pcSocket->cancel(ecIgnored);
    if (link.m_pcCommsTimer)
        link.m_pcCommsTimer->cancel();
    // The flag is set before the interface hears of it, so its handler sees the device connected.
    const bool bWasConnected = m_bConnected;
    m_bConnected = true;
    if (!bWasConnected)
        PostUIMessage(m_pCore, UIMSG_DEVICE_CONNECTED, ullPointer(this), 0);
    vStartReceive();
    vSendNextMessage();
}

void CDevice::vOnConnectTimeout(const boost::system::error_code& ec)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (bIsCancel(ec))
    {
        std::printf("vOnConnectTimeout received ECANCELED\n");
        return;
    }
    if (ec)
    {
        std::printf("Aborted\n");
        return;
    }
    std::printf("vOnConnectTimeout received timeout - try again...\n");
    if (m_pcLink->m_pcSocket)
    {
        boost::system::error_code ecIgnored;
        m_pcLink->m_pcSocket->cancel(ecIgnored);
        m_pcLink->m_pcSocket->close(ecIgnored);
    }
    vConnect();
}

// ---- Sending -----------------------------------------------------------------------------------------

void CDevice::vArmCommsTimer(uint32_t ulMilliseconds)
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcCommsTimer)
        return;
    const uint64_t ullGen = ++link.m_ullTimerGen;
    link.m_pcCommsTimer->expires_after(std::chrono::milliseconds(ulMilliseconds));
    link.m_bWaitPending = true;
    link.m_pcCommsTimer->async_wait(fnGuarded(m_pcLink,
                                              [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                                              {
                                                  if (l.m_ullTimerGen != ullGen)
                                                      return;
                                                  l.m_bWaitPending = false;
                                                  l.m_pDevice->vOnTimeout(e);
                                              }));
}

void CDevice::vStartSend(const CCommsMessage& cMessage)
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcSocket || !cMessage.m_pchBuffer)
        return;
    // The bytes travel with the handler, so a message freed meanwhile (a reply, going offline)
    // never leaves the send reading freed memory.
    auto pcFrame = std::make_shared<std::vector<uint8_t>>(cMessage.m_pchBuffer.get(),
                                                          cMessage.m_pchBuffer.get() + cMessage.m_ulSize);
    const uint64_t ullSocketGen = link.m_ullSocketGen;
    const uint64_t ullSeq = ++link.m_ullSendSeq;
    link.m_pcSocket->async_send(
        asio::buffer(*pcFrame),
        fnGuarded(
            m_pcLink,
            [pcFrame, ullSocketGen, ullSeq](CDeviceLink& l, const boost::system::error_code& e, std::size_t n)
            {
                if (l.m_ullSocketGen != ullSocketGen)
                    return;
                if (l.m_ullSendSeq != ullSeq)
                {
                    // An older send: the link has moved on; only its errors are worth a line.
                    if (e && !bIsCancel(e))
                        std::printf("vWriteHandler error: %s\n", e.message().c_str());
                    return;
                }
                l.m_pDevice->vWriteHandler(e, n);
            }));
}

void CDevice::vSendNow(const uint8_t* pchFrame, uint32_t ulSize)
{
    if (!m_pcLink->m_pcSocket)
        throw std::runtime_error("no socket");
    m_pcLink->m_pcSocket->send(asio::buffer(pchFrame, ulSize));
}

void CDevice::vSendNextMessage()
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcSocket || !link.m_pcSocket->is_open())
        return;
    try
    {
        if (!m_pcInFlight)
        {
            std::unique_lock<std::mutex> queueLock(m_cQueueMutex);
            if (!m_vecQueue.empty())
            {
                m_pcInFlight.reset(m_vecQueue.front());
                m_vecQueue.erase(m_vecQueue.begin());
                vStartSend(*m_pcInFlight);
                m_ulResendCount = 0;
                m_ulWaitTicks = 0;
                return;
            }
            queueLock.unlock();

            // Idle after the re-read that followed a lost link: the user's changes go out again, on
            // top of the unit's values just read.
            if (link.m_bReplayPending && !m_bBulkLoad && m_bConnected && m_pCore && m_pcIOContext)
            {
                link.m_bReplayPending = false;
                std::vector<CParamValue> vecGivenUp;
                {
                    std::lock_guard<std::mutex> rereadLock(m_cQueueMutex);
                    link.m_bRereadAfterLoss = false;
                    for (const auto& pcChange : link.m_vecChangedDuringReread)
                        vKeepChange(link.m_vecUnsentChanges, *pcChange, vecGivenUp);
                    link.m_vecChangedDuringReread.clear();
                }
                CDeviceLink::vReportUndeliveredChanges(*this, vecGivenUp,
                                                       "too many changes were waiting for it");
                asio::post(*m_pcIOContext, fnGuarded(m_pcLink, [](CDeviceLink& l)
                                                     { CDeviceLink::vReplayUnsentChanges(*l.m_pDevice); }));
            }

            // Idle: poll, and keep the device talking.
            m_tLastPoll = CommsClock::now();
            if (!m_bFirmwareLoading)
            {
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_tLastPoll - m_tLastAck).count();
                if (elapsed > static_cast<long long>(LINK_KEEPALIVE_STEP_MS) * (m_ulResendCount + 1))
                {
                    if (m_ulResendCount >= LINK_MAX_RESENDS && m_bConnected)
                    {
                        vDisconnect();
                        return;
                    }
                    ++m_ulResendCount;
                    CCommsMessage cKeepAlive;
                    const uint8_t zero[4] = {};
                    cKeepAlive.vSetMessage(-1, 0, KEEP_ALIVE_METHOD, sizeof zero, zero, false);
                    vSendNow(cKeepAlive.m_pchBuffer.get(), cKeepAlive.m_ulSize);
                }
            }
            vArmCommsTimer(LINK_IDLE_POLL_MS);
            return;
        }

        if (!m_pcInFlight->m_bExpectingReply)
            return; // the write completion frees it

        const uint32_t ulPeriod = static_cast<uint32_t>(std::max<int32_t>(1, m_pcInFlight->m_ulTimeout));
        if (m_ulWaitTicks == 0)
        {
            m_ulWaitTicks = 1;
            vArmCommsTimer(ulPeriod);
            return;
        }
        std::printf("vSendNextMessage() but m_bExpectingReply ch=%d, ob=%d, me=%d, size=%d, timeout=%dms\n",
                    m_pcInFlight->m_lChannel, m_pcInFlight->m_lObject, m_pcInFlight->m_ulMethod,
                    static_cast<int>(m_pcInFlight->m_ulSize), m_pcInFlight->m_ulTimeout);
        ++m_ulWaitTicks;
        if (m_ulWaitTicks <= LINK_WAIT_TICKS_PER_ATTEMPT)
        {
            vArmCommsTimer(ulPeriod);
            return;
        }
        if (m_ulResendCount >= LINK_MAX_RESENDS)
        {
            vDisconnect();
            return;
        }
        std::printf("Resending message...\n");
        m_ulWaitTicks = 0;
        ++m_ulResendCount;
        vStartSend(*m_pcInFlight);
    }
    catch (const std::exception& e)
    {
        std::printf("Exception caught : %s\n", e.what());
        vDisconnect();
    }
}

void CDevice::vWriteHandler(const boost::system::error_code& ec, std::size_t)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (ec)
    {
        if (bIsCancel(ec))
        {
            std::printf("vWriteHandler received ECANCELED\n");
            return; // the socket was closed or cancelled on purpose
        }
        if (ec == asio::error::connection_reset)
        {
            std::printf("vWriteHandler received ECONNRESET\n");
        }
        else
        {
            std::printf("vWriteHandler error: %s\n", ec.message().c_str());
            if (ec == asio::error::host_unreachable)
            {
                vDisconnect();
                return;
            }
        }
        // Any other failure is treated as a send that got lost on the way: the message that needs
        // no reply is dropped, the one that does waits for its reply and is resent as usual.
        // Stopping here would leave the link stuck with a message in flight and no wait armed.
    }
    if (m_pcInFlight && !m_pcInFlight->m_bExpectingReply)
        vFreeInFlight(*this);
    vSendNextMessage();
}

// ---- Receiving ---------------------------------------------------------------------------------------

void CDevice::vStartReceive()
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcSocket || !link.m_pcSocket->is_open())
        return;
    const uint64_t ullGen = link.m_ullSocketGen;
    // The sender is asked for: datagrams that reached the socket before it was connected may come
    // from anyone (see vHandleReceivedDatagram).
    link.m_pcSocket->async_receive_from(
        asio::buffer(m_ucRxBuffer, sizeof m_ucRxBuffer), link.m_cSender,
        fnGuarded(m_pcLink,
                  [ullGen](CDeviceLink& l, const boost::system::error_code& e, std::size_t n)
                  {
                      if (l.m_ullSocketGen == ullGen)
                          l.m_pDevice->vReadHandler(e, n);
                  }));
}

void CDevice::vReadHandler(const boost::system::error_code& ec, std::size_t nBytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (ec)
    {
        if (bIsCancel(ec))
            std::printf("vReadHandler received ECANCELED\n");
        else if (ec == asio::error::connection_reset)
            std::printf("vReadHandler received ECONNRESET\n");
        else
            std::printf("vReadHandler error, %s\n", ec.message().c_str());
        // A connected UDP socket reports an ICMP port-unreachable as a refused connection on the
        // next read. The device may come back on the same port, so keep listening.
        if (ec == asio::error::connection_refused)
            vStartReceive();
        return;
    }
    if (nBytes == 0)
    {
        std::printf("vReadHandler Error - no read data\n");
    }
    else
    {
        boost::system::error_code ecAddress;
        const std::string strFrom = m_pcLink->m_cSender.address().to_string(ecAddress);
        vHandleReceivedDatagram(m_ucRxBuffer, nBytes, ecAddress ? std::string() : strFrom,
                                m_pcLink->m_cSender.port());
    }
    vStartReceive();
}

void CDevice::vHandleReceivedDatagram(const uint8_t* pchData, std::size_t nBytes, const std::string& strFrom,
                                      uint16_t usFromPort)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (!pchData || nBytes == 0)
        return;
    // The link binds the adapter address at the device port, as the core's own device socket does,
    // and connects afterwards. A datagram that arrives in between (typically another device's
    // discovery reply) lands in this socket and stays queued after the connect. It is not this
    // device's: taking it would hand another device's information to this one and lose the reply
    // for the core. It goes to the core's device-port handling instead, as if its socket had read it.
    const udp::endpoint& cRemote = m_pcLink->m_cRemote;
    boost::system::error_code ec;
    const asio::ip::address_v4 cFrom = asio::ip::make_address_v4(strFrom, ec);
    if (ec || cFrom != cRemote.address() || usFromPort != cRemote.port())
    {
        std::printf("vReadHandler - datagram from %s:%u is not from the device, passed to the core\n",
                    strFrom.c_str(), static_cast<unsigned>(usFromPort));
        if (m_pCore && !ec)
            vPassToCore(*m_pCore, pchData, nBytes, strFrom, usFromPort, m_strLocalIPAddress.sGetString());
        return;
    }
    if (pchData != m_ucRxBuffer)
        std::memcpy(m_ucRxBuffer, pchData, std::min(nBytes, sizeof m_ucRxBuffer));
    vHandleDatagram(nBytes);
}

void CDevice::vHandleDatagram(std::size_t nBytes)
{
    const size_t n = std::min<size_t>(nBytes, sizeof m_ucFrameBuffer);
    std::memcpy(m_ucFrameBuffer, m_ucRxBuffer, n);
    CFrameWalker cWalker(m_ucFrameBuffer, n, ulGetMaxChannels());
    CFrameView cFrame;
    while (cWalker.bNext(cFrame))
    {
        auto pcMessage = std::make_unique<CCommsMessage>();
        pcMessage->vSetMessage(cFrame.lChannel, cFrame.lObject, cFrame.lMethod, cFrame.ulLength,
                               cFrame.pchPayload, true);

        bool bCompleted = false;
        if (m_pcInFlight && m_pcInFlight->m_bExpectingReply && m_pcInFlight->m_lChannel == cFrame.lChannel &&
            m_pcInFlight->m_lObject == cFrame.lObject && m_pcInFlight->m_ulMethod == cFrame.lMethod)
        {
            vFreeInFlight(*this);
            bCompleted = true;
        }

        const bool bBareAck =
            cFrame.lMethod == BARE_ACK_METHOD && cFrame.lObject == 0 && cFrame.ulLength == 0;
        bool bAccepted = false;
        switch (cFrame.lChannel)
        {
        case -1:
        case -5:
            if (bBareAck)
            {
                bAccepted = true;
            }
            else
            {
                vHandleDeviceMessage(cFrame.lMethod, cFrame.ulLength, pcMessage->pchGetPayload());
                bAccepted = cFrame.lMethod != STATUS_METERS_METHOD;
            }
            break;
        case -2:
            bAccepted = bBareAck ? true : vHandleModuleMessage(pcMessage.get(), cFrame.ulLength);
            break;
        default:
            bAccepted = bHandleChannelMessage(pcMessage.get(), cFrame.ulLength);
            break;
        }
        pcMessage.reset();

        if (bAccepted)
        {
            if (bCompleted && m_pcLink->m_pcCommsTimer && m_pcLink->m_bWaitPending)
            {
                // The reply ends the wait: the timer handler sends the next message at once.
                m_bWaitCancelled = true;
                m_pcLink->m_pcCommsTimer->cancel();
            }
            m_tLastAck = CommsClock::now();
            m_ulResendCount = 0;
        }
    }
}

// ---- Timer ---------------------------------------------------------------------------------------------

void CDevice::vOnTimeout(const boost::system::error_code& ec)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    CDeviceLink& link = *m_pcLink;
    const bool bSocketOpen = link.m_pcSocket && link.m_pcSocket->is_open();
    if (!ec)
    {
        m_bWaitCancelled = false;
        if (bSocketOpen)
        {
            vSendNextMessage();
        }
        else
        {
            std::printf("vOnTimeout - no socket open, trying to reconnect\n");
            vConnect();
        }
        return;
    }
    if (bIsCancel(ec) && m_bWaitCancelled)
    {
        m_bWaitCancelled = false;
        if (bSocketOpen)
            vSendNextMessage();
        return;
    }
    if (ec == asio::error::connection_reset)
        std::printf("vOnTimeout received ECONNRESET trying to reconnect\n");
    else
        std::printf("vOnTimeout error, %s trying to reconnect\n", ec.message().c_str());
    vConnect();
}

// ---- Losing and stopping the link ---------------------------------------------------------------

void CDevice::vReleaseSocket()
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcSocket)
        return;
    boost::system::error_code ecIgnored;
    link.m_pcSocket->shutdown(asio::socket_base::shutdown_both, ecIgnored);
    link.m_pcSocket->cancel(ecIgnored);
    link.m_pcSocket->close(ecIgnored);
    link.m_pcSocket.reset();
    link.m_bConnectPending = false;
    ++link.m_ullSocketGen;
}

void CDevice::vReleaseCommsTimer()
{
    CDeviceLink& link = *m_pcLink;
    if (!link.m_pcCommsTimer)
        return;
    ++link.m_ullTimerGen;
    link.m_pcCommsTimer->cancel();
    link.m_pcCommsTimer.reset();
    link.m_bWaitPending = false;
}

void CDevice::vDisconnect()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    std::printf("Disconnecting socket...Last ACK %lld, current time %lld\n", llMillis(m_tLastAck),
                llMillis(m_tLastPoll));
    m_ulResendCount = 0;
    vReleaseSocket();
    m_bConnected = false;
    vReleaseCommsTimer();
    m_bWaitCancelled = false;
    // The unit may come back: what the user changed and it never acknowledged is kept for then.
    CDeviceLink::vKeepUnsentChanges(*this);
    m_pcLink->m_bLinkLost = true;
    vFreeInFlight(*this);
    vClearQueue();
    PostUIMessage(m_pCore, UIMSG_DEVICE_OFFLINE, ullPointer(this), 0);
    if (m_pCore && m_pCore->bIsBatchFirmwareUpdating())
        m_pCore->vBatchFirmwareDeviceLost(m_ulDeviceId);
}

void CDevice::vStopLink()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_bConnected = false;
    m_bBulkLoad = false;
    vReleaseCommsTimer();
    vReleaseSocket();
    m_bWaitCancelled = false;
    vFreeInFlight(*this);
    vClearQueue();
    CDeviceLink& link = *m_pcLink;
    link.m_vecUnsentChanges.clear();
    link.m_bLinkLost = false;
    link.m_bReplayPending = false;
    std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
    link.m_bRereadAfterLoss = false;
    link.m_vecChangedDuringReread.clear();
}

void CDevice::vGoOffline()
{
    // Changes still waiting for a unit that was connected, or whose link was lost, will not reach it
    // now: the user is told which. (A unit that never answered had none sent to it.)
    std::vector<CParamValue> vecUndelivered;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        if (m_bConnected || m_pcLink->m_bLinkLost)
            CDeviceLink::vKeepUnsentChanges(*this);
        vecUndelivered.swap(m_pcLink->m_vecUnsentChanges);
    }
    vStopLink();
    std::printf("vGoOffline\n");
    PostUIMessage(m_pCore, UIMSG_DEVICE_OFFLINE, ullPointer(this), 0);
    CDeviceLink::vReportUndeliveredChanges(*this, vecUndelivered, "the link to it was stopped");
}

// ---- Changes the unit has not acknowledged -----------------------------------------------------------

void CDeviceLink::vKeepUnsentChanges(CDevice& d)
{
    CDeviceLink& link = *d.m_pcLink;
    std::vector<std::shared_ptr<const CParamValue>> vecChanges;
    {
        std::lock_guard<std::mutex> queueLock(d.m_cQueueMutex);
        auto vTake = [&](const CCommsMessage* p)
        {
            auto it = link.m_mapUserChanges.find(p);
            if (it != link.m_mapUserChanges.end() && (vecChanges.empty() || vecChanges.back() != it->second))
                vecChanges.push_back(it->second);
        };
        if (d.m_pcInFlight)
            vTake(d.m_pcInFlight.get());
        for (const CCommsMessage* p : d.m_vecQueue)
            vTake(p);
    }
    std::vector<CParamValue> vecGivenUp;
    for (const auto& pcChange : vecChanges)
        vKeepChange(link.m_vecUnsentChanges, *pcChange, vecGivenUp);
    vReportUndeliveredChanges(d, vecGivenUp, "too many changes were waiting for it");
}

void CDeviceLink::vReplayUnsentChanges(CDevice& d)
{
    if (!d.m_pCore || !d.m_bConnected)
        return;
    std::vector<CParamValue> vecChanges;
    vecChanges.swap(d.m_pcLink->m_vecUnsentChanges);
    if (vecChanges.empty())
        return;
    std::printf("Sending %zu changes the unit had not acknowledged\n", vecChanges.size());
    // A change the re-read shows on the unit already is no change and sends nothing; so is the copy
    // of a linked channel whose unit had it. Peers had theirs when the user made it.
    for (const CParamValue& v : vecChanges)
        d.m_pCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
}

void CDeviceLink::vReportUndeliveredChanges(CDevice& d, const std::vector<CParamValue>& vecChanges,
                                            const char* pchWhy)
{
    if (vecChanges.empty())
        return;
    constexpr size_t MAX_LISTED = 12;
    std::string strText = std::to_string(vecChanges.size()) +
                          (vecChanges.size() == 1 ? " change" : " changes") + " did not reach \"" +
                          d.m_strName.sGetString() + "\" because " + pchWhy + ":";
    for (size_t i = 0; i < vecChanges.size() && i < MAX_LISTED; ++i)
    {
        const ParamRef& r = vecChanges[i].m_cParamRef;
        std::string strWhere = d.strGetChannelNameForRef(r).sGetString();
        if (strWhere.empty())
            strWhere = r.ulChIdx < 0 ? "Device" : "Channel " + std::to_string(r.ulChIdx + 1);
        strText += "\n" + strWhere + ": object " + std::to_string(r.ulObj) + ", parameter " +
                   std::to_string(r.ulMthd);
        if (r.ulExData1 || r.ulExData2)
            strText += " (" + std::to_string(r.ulExData1) + ", " + std::to_string(r.ulExData2) + ")";
    }
    if (vecChanges.size() > MAX_LISTED)
        strText += "\nand " + std::to_string(vecChanges.size() - MAX_LISTED) + " more";
    // Printed, not logged: this may run under the link's mutex, which comes after the core's.
    std::printf("%s\n", strText.c_str());
    // The interface frees the text; without one there is nobody to show it to.
    if (pcGetPlatformServices())
        PostUIMessage(d.m_pCore, UIMSG_SHOW_OK_MESSAGE_BOX,
                      reinterpret_cast<uintptr_t>(new CXPString(strText)), 0);
}

void CDevice::vIncrementLoadProgress()
{
    ++m_ulLoadReceived;
    const int nPercent =
        m_ulLoadExpected ? static_cast<int>(static_cast<double>(m_ulLoadReceived) * 100.0 / m_ulLoadExpected)
                         : 0;
    std::printf("Load progress == %d%%\n", nPercent);
    if (m_ulLoadReceived == m_ulLoadExpected)
    {
        m_bBulkLoad = false;
        std::printf("Load Complete\n");
        PostUIMessage(m_pCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
    }
}

// ---- Network-receiving notices --------------------------------------------------------------------

void CDevice::vExecuteNetworkReceivingRequest(int32_t ulMthd, int32_t lExData2, int32_t ulValueType,
                                              uint32_t ulValue, bool bWithMAC)
{
    if (!m_pCore)
        return;
    CParamValue cValue;
    cValue.m_cParamRef.ulDeviceId = PARAMREF_CORE;
    cValue.m_cParamRef.ulChIdx = 0;
    cValue.m_cParamRef.ulObj = 0;
    cValue.m_cParamRef.ulMthd = ulMthd;
    cValue.m_cParamRef.ulExData1 = m_ulDeviceId;
    cValue.m_cParamRef.ulExData2 = lExData2;
    cValue.ulValueType = ulValueType;
    cValue.ulValue = ulValue;
    if (bWithMAC)
        cValue.strValue = CXPString(reinterpret_cast<const char*>(m_ucMAC), 6);
    m_pCore->ulExecuteCommand(cValue, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

bool CDevice::bHasNetReceiveTimer()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return m_pcLink->m_pcNetReceiveTimer != nullptr;
}

void CDevice::vArmNetReceiveTimer(uint32_t ulMilliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    CDeviceLink& link = *m_pcLink;
    asio::io_context* pContext = m_pcIOContext;
    if (!pContext && m_pCore)
        pContext = &m_pCore->cGetIOContext();
    if (!pContext)
        return;
    if (link.m_pcNetReceiveTimer)
    {
        m_bNetReceiveRearmed = true;
        link.m_pcNetReceiveTimer->cancel();
    }
    else
    {
        link.m_pcNetReceiveTimer = std::make_unique<asio::steady_timer>(*pContext);
    }
    const uint64_t ullGen = ++link.m_ullNetTimerGen;
    link.m_pcNetReceiveTimer->expires_after(std::chrono::milliseconds(ulMilliseconds));
    link.m_pcNetReceiveTimer->async_wait(
        fnGuarded(m_pcLink,
                  [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                  {
                      if (l.m_ullNetTimerGen != ullGen)
                      {
                          // The wait was re-armed; its newer wait decides.
                          l.m_pDevice->m_bNetReceiveRearmed = false;
                          return;
                      }
                      l.m_pDevice->vOnNetReceiveTimeout(e);
                  }));
}

void CDevice::vOnNetReceiveTimeout(const boost::system::error_code& ec)
{
    if (ec)
    {
        m_bNetReceiveRearmed = false;
        return;
    }
    if (m_bNetReceiveRearmed)
    {
        m_bNetReceiveRearmed = false;
        return;
    }
    CDeviceLink& link = *m_pcLink;
    ++link.m_ullNetTimerGen;
    link.m_pcNetReceiveTimer.reset();
    vExecuteNetworkReceivingRequest(122, 0, PVT_ONOFF, 1, false);
}

// ---- Free helpers ----------------------------------------------------------------------------------------

void vDrawStatusLED(IGraphicsContext* pContext, const CXPRect& rc, uint32_t ulColourIndex)
{
    if (!pContext)
        return;
    CGfxColour cColour; // black
    switch (ulColourIndex)
    {
    case 0:
        cColour = {1.0, 0.0, 0.0, 1.0};
        break;
    case 1:
        cColour = {0.0, 1.0, 0.0, 1.0};
        break;
    case 2:
        cColour = {1.0, 1.0, 0.0, 1.0};
        break;
    default:
        break;
    }
    const int32_t lHalfWidth = (rc.right - rc.left) / 2;
    const int32_t lHalfHeight = (rc.bottom - rc.top) / 2;
    const CGfxPoint cCentre{static_cast<double>(rc.left + lHalfWidth),
                            static_cast<double>(rc.top + lHalfHeight)};
    CGfxColour cRim = cColour;
    cRim.dAlpha = 0.1;
    pContext->vDrawRadialGradient({{0.0, cColour}, {1.0, cRim}}, cCentre, 0.0, cCentre,
                                  static_cast<double>(lHalfWidth), 0);
}

namespace
{

// The decoded bytes must exist before the archive that reads them is built.
struct CDecodedBytes
{
    std::string m_strBytes;
};

class CDecodedArchive : private CDecodedBytes, public CXPArchive
{
public:
    explicit CDecodedArchive(std::string strBytes)
        : CDecodedBytes{std::move(strBytes)},
          CXPArchive(m_strBytes.data(), static_cast<int>(m_strBytes.size()))
    {
    }
};

} // namespace

std::unique_ptr<CXPArchive> pcArchiveFromBase64(CXPArchive& ar)
{
    CXPString strText;
    strText.vSerialize(ar);
    const CXPString strDecoded = strText.strBase64Decode();
    return std::make_unique<CDecodedArchive>(strDecoded.m_strString);
}
