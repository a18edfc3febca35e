#include "core/DeviceLink.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/FrameWalker.h"
#include "core/NetworkAdapters.h"
#include "core/UserChangeScope.h"
#include "foundation/BriefLock.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/SharedHelpers.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>

namespace asio = boost::asio;
using asio::ip::udp;

struct CDeviceLink::CIO
{
    std::unique_ptr<udp::socket> m_pcSocket;
    std::unique_ptr<asio::steady_timer> m_pcCommsTimer;
    std::unique_ptr<asio::steady_timer> m_pcNetReceiveTimer;
    std::unique_ptr<asio::steady_timer> m_pcDeviceTimer;
    // The device's endpoint as last connected, and the sender of the datagram being received.
    udp::endpoint m_cRemote;
    udp::endpoint m_cSender;
    // The socket's own endpoint once connected: a datagram from it is one of the link's own frames
    // come back (a socket bound and connected to one endpoint hears itself), never the unit's.
    udp::endpoint m_cLocal;
    // Whether a datagram's sender is that endpoint (none before the connect completes: a datagram
    // handed in before then, or by a caller of its own, is judged by its sender alone).
    bool bFromOwnEndpoint(const udp::endpoint& cSender) const
    {
        return m_cLocal.port() != 0 && cSender == m_cLocal;
    }
    // Every handler of the link runs through it, so two of them never run at once on different comms
    // threads (one would only wait for the other's locks). Made once, on the first context the link
    // uses, and kept: vQueue reads it without the link's lock once the device is connected.
    std::unique_ptr<asio::strand<asio::io_context::executor_type>> m_pcStrand;
};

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

// The address the link binds: the adapter's, unless that is the unit's own address (the computer
// holds it, and the automatic adapter choice took it). A socket bound there at the device port and
// connected to the unit's endpoint is connected to itself: every request would come back as the
// unit's answer. Another of the computer's addresses is taken instead (a loopback one for a unit on
// loopback, so that its frames keep to loopback); empty when there is none, and the system then picks
// the socket's endpoint (a free port, never the unit's).
std::string strLinkBindAddress(CCore* pCore, const std::string& strAdapter, const std::string& strUnit)
{
    if (strAdapter != strUnit)
        return strAdapter;
    const auto bIsLoopback = [](const std::string& strAddress)
    {
        boost::system::error_code ec;
        const asio::ip::address_v4 a = asio::ip::make_address_v4(strAddress, ec);
        return !ec && a.is_loopback();
    };
    std::vector<std::string> vecLocal;
    vGetLocalIPAddresses(pCore, vecLocal);
    for (const std::string& strAddress : vecLocal)
        if (strAddress != strUnit && bIsLoopback(strAddress) == bIsLoopback(strUnit))
            return strAddress;
    return std::string();
}

long long llMillis(CDeviceLink::Clock::time_point t)
{
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// A line about the link's settings transfer (printed only: the link holds its device's lock, which
// comes after the core's, whose log takes the core's).
void vLinkTransferLine(const std::string& strLine)
{
    std::printf("%s\n", strLine.c_str());
}

bool bIsCancel(const boost::system::error_code& ec)
{
    return ec == asio::error::operation_aborted;
}

constexpr const char* TOO_MANY_WAITING = "too many changes were waiting for it";

// The link whose device applies, on this thread, a frame that answered none of the link's requests
// (a report of the unit's own, a late copy of a reply, a forgery from the unit's address).
thread_local const CDeviceLink* t_pcApplyingUnasked = nullptr;

} // namespace

template <class Fn> auto CDeviceLink::fnGuarded(const std::shared_ptr<CDeviceLink>& pcLink, Fn fn)
{
    return fnGuardedUnlessStale(
        pcLink, [] { return false; }, std::move(fn));
}

template <class Fn, class... Args>
void CDeviceLink::vRunGuarded(const std::shared_ptr<CDeviceLink>& pcLink, Fn& fn, Args&&... args)
{
    std::unique_lock<std::recursive_mutex> coreLock;
    if (pcLink->m_pCoreMutex)
    {
        vLockBriefly(*pcLink->m_pCoreMutex);
        coreLock = std::unique_lock<std::recursive_mutex>(*pcLink->m_pCoreMutex, std::adopt_lock);
    }
    vLockBriefly(pcLink->m_cMutex);
    std::lock_guard<std::recursive_mutex> lock(pcLink->m_cMutex, std::adopt_lock);
    if (!pcLink->m_pDevice)
    {
        pcLink->m_vecPrepared.clear();
        return;
    }
    // The request the handler sends on leaves after the core's lock is given back: the kernel's send
    // is the dearest step of an exchange, and other links' handlers wait for that lock meanwhile. (Only
    // the outermost run of a handler defers.)
    const bool bDefer = coreLock.owns_lock() && !pcLink->m_bDeferSends;
    struct CDeferScope
    {
        CDeviceLink& l;
        const bool bOn;
        ~CDeferScope()
        {
            if (!bOn)
                return;
            l.m_bDeferSends = false;
            l.m_bReceiveDeferred = false;
        }
    } cScope{*pcLink, bDefer};
    if (bDefer)
        pcLink->m_bDeferSends = true;
    fn(*pcLink, args...);
    if (!bDefer)
    {
        pcLink->m_vecPrepared.clear();
        return;
    }
    pcLink->m_bDeferSends = false;
    coreLock.unlock();
    pcLink->vFlushDeferredSend();
    pcLink->vFlushDeferredReceive();
    // Frames decoded ahead are freed here too, not under the core's lock.
    pcLink->m_vecPrepared.clear();
}

template <class Stale, class Fn>
auto CDeviceLink::fnGuardedUnlessStale(const std::shared_ptr<CDeviceLink>& pcLink, Stale bStale, Fn fn)
{
    return asio::bind_executor(*pcLink->m_pcIO->m_pcStrand,
                               [pcLink, bStale, fn](auto&&... args) mutable
                               {
                                   if (bStale())
                                       return;
                                   vRunGuarded(pcLink, fn, args...);
                               });
}

template <class Prepare, class Fn>
auto CDeviceLink::fnGuardedPrepared(const std::shared_ptr<CDeviceLink>& pcLink, Prepare fnPrepare, Fn fn)
{
    return asio::bind_executor(*pcLink->m_pcIO->m_pcStrand,
                               [pcLink, fnPrepare, fn](auto&&... args) mutable
                               {
                                   {
                                       // The link's lock alone (the core's comes first in the lock
                                       // order, so it is given back before that one is taken).
                                       std::lock_guard<std::recursive_mutex> lock(pcLink->m_cMutex);
                                       if (!pcLink->m_pDevice)
                                           return;
                                       fnPrepare(*pcLink, args...);
                                   }
                                   vRunGuarded(pcLink, fn, args...);
                               });
}

// ---- Construction ----------------------------------------------------------------------------------

CDeviceLink::CDeviceLink(CDevice& cDevice, std::recursive_mutex* pCoreMutex)
    : m_pCoreMutex(pCoreMutex), m_pDevice(&cDevice), m_pcIO(std::make_unique<CIO>()),
      m_tLastAck(Clock::now()), m_tLastPoll(m_tLastAck)
{
}

CDeviceLink::~CDeviceLink()
{
    vFreeInFlight();
    vClearQueue();
}

void CDeviceLink::vDetachDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    m_pDevice = nullptr;
    vReleaseCommsTimer();
    vReleaseSocket();
    vReleaseNetReceiveTimer();
    vCancelDeviceTimer();
    vFreeInFlight();
    vClearQueue();
}

// ---- State for any thread ------------------------------------------------------------------------

void CDeviceLink::vEndRepeatRun()
{
    if (m_ulRepeatsDeleted > 1)
        std::printf("vAddCommsMessage - repeat message deleted (%u more)\n", m_ulRepeatsDeleted - 1);
    m_ulRepeatsDeleted = 0;
}

void CDeviceLink::vClearQueue()
{
    std::lock_guard<std::mutex> lock(m_cQueueMutex);
    vEndRepeatRun();
    for (CCommsMessage* p : m_vecQueue)
    {
        vForgetMessage(p);
        delete p;
    }
    m_vecQueue.clear();
}

size_t CDeviceLink::nGetQueueLength()
{
    std::lock_guard<std::mutex> lock(m_cQueueMutex);
    return m_vecQueue.size();
}

bool CDeviceLink::bHasMessageInFlight()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_pcInFlight != nullptr;
}

bool CDeviceLink::bHasSocket()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_pcIO->m_pcSocket != nullptr;
}

bool CDeviceLink::bHasNetReceiveTimer()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_pcIO->m_pcNetReceiveTimer != nullptr;
}

uint16_t CDeviceLink::usGetLocalPort()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcIO->m_pcSocket || !m_pcIO->m_pcSocket->is_open())
        return 0;
    boost::system::error_code ec;
    const udp::endpoint ep = m_pcIO->m_pcSocket->local_endpoint(ec);
    return ec ? 0 : ep.port();
}

// ---- Queueing --------------------------------------------------------------------------------------

void CDeviceLink::vQueue(CCommsMessage* pMessage, bool bBehindHead, bool bCrossPointRule)
{
    if (!pMessage)
        return;
    std::unique_lock<std::mutex> queueLock(m_cQueueMutex);
    if (t_pcApplyingUnasked == this && pMessage->m_bExpectingReply && pMessage->m_bNoRepeatCheck)
    {
        // A frame the unit sent unasked asks for more: MAX_UNASKED_REQUESTS such requests a minute.
        // (The handler holds m_cMutex; the refusals are told when it ends.)
        const Clock::time_point tNow = Clock::now();
        if (tNow - m_tUnaskedMinute >= std::chrono::minutes(1))
        {
            m_tUnaskedMinute = tNow;
            m_ulUnaskedBudget = MAX_UNASKED_REQUESTS;
        }
        if (m_ulUnaskedBudget == 0)
        {
            ++m_ulUnaskedRefused;
            delete pMessage;
            return;
        }
        --m_ulUnaskedBudget;
        pMessage->m_bAskedUnasked = true;
    }
    const std::shared_ptr<const CParamValue> pcUserChange = CUserChangeScope::pcCurrent();
    vForgetMessage(pMessage); // a message queued again carries only what it is queued with
    if (pcUserChange && m_bRereadAfterLoss && m_vecChangedDuringReread.size() < MAX_UNSENT_CHANGES &&
        (m_vecChangedDuringReread.empty() || m_vecChangedDuringReread.back() != pcUserChange))
        m_vecChangedDuringReread.push_back(pcUserChange);
    // The user changes the new message carries: those of the queued messages it replaces first, in
    // their order, then its own. A replaced message's values travel in the new one, but the unit has
    // acknowledged none of them, and a lost link must keep them all, not the newest field alone.
    UserChanges vecCarried;
    for (size_t i = 0; i < m_vecQueue.size();)
    {
        CCommsMessage* pQueued = m_vecQueue[i];
        bool bDrop = false;
        if (bCrossPointRule && pQueued->m_lChannel == pMessage->m_lChannel &&
            pQueued->m_lObject == pMessage->m_lObject && pQueued->m_ulMethod == pMessage->m_ulMethod &&
            pQueued->m_ulLength == pMessage->m_ulLength &&
            (pQueued->m_lObject == 1 || pQueued->m_lObject == 12) && pQueued->m_ulLength >= 8 &&
            pQueued->m_ulSize >= COMMS_HEADER_SIZE + 8 && pMessage->m_ulSize >= COMMS_HEADER_SIZE + 8)
        {
            // Cross-points of one output and one matrix share a header: the input word alone says
            // whether the newer one replaces the queued one, whatever the no-repeat flag. The plain
            // repeat rule would drop the queued change of another input, which then never reaches
            // the unit. The two matrices (1 local, 12 network) are apart: a unit with both has a
            // cross-point of the same output and input in each.
            bDrop = std::memcmp(pQueued->pchGetPayload() + 4, pMessage->pchGetPayload() + 4, 4) == 0;
        }
        else
            bDrop = bIsRepeatMessage(*pQueued, *pMessage);
        if (bDrop)
        {
            for (const auto& pcChange : pQueued->m_vecUserChanges)
                vAddLastValue(vecCarried, pcChange);
            vForgetMessage(pQueued);
            delete pQueued;
            m_vecQueue.erase(m_vecQueue.begin() + static_cast<std::ptrdiff_t>(i));
            // The first deletion of a run is printed at once, the others are counted and told in one
            // line when a message next leaves the queue: a fader drag replaces its queued change at
            // every step, and a line per step cost more than the change itself.
            if (m_ulRepeatsDeleted++ == 0)
                std::printf("vAddCommsMessage - repeat message deleted\n");
            continue;
        }
        ++i;
    }
    if (pcUserChange)
        vAddLastValue(vecCarried, pcUserChange);
    if (!vecCarried.empty())
        pMessage->m_vecUserChanges = std::move(vecCarried);
    if (bBehindHead && !m_vecQueue.empty())
    {
        // Changes that jump a bulk load keep their own order: two frames that carry the same value
        // (a gain frame holds the mute too) must not arrive the older last.
        size_t nAt = 1;
        if (pMessage->m_bAheadOfBulk)
            while (nAt < m_vecQueue.size() && m_vecQueue[nAt]->m_bAheadOfBulk)
                ++nAt;
        m_vecQueue.insert(m_vecQueue.begin() + static_cast<std::ptrdiff_t>(nAt), pMessage);
    }
    else
        m_vecQueue.push_back(pMessage);
    queueLock.unlock();

    // A message queued on an idle link leaves at once instead of at the next poll; the link's timer
    // only serves resends and keep-alives. Away from the comms thread, when the core's lock and the
    // link's are free this moment, it leaves from the caller's thread: the frame is on the wire
    // before the call returns, without waking the comms thread first. The locks are only tried, in
    // the program's order, so a caller holding either cannot deadlock here. Otherwise, and on a
    // comms thread (whose handlers queue while they walk a datagram), the send is posted.
    if (!m_pDevice || !m_pDevice->m_bConnected || !m_pcIOContext ||
        m_pcIOContext->get_executor().running_in_this_thread() ||
        (m_pDevice->m_pCore && m_pDevice->m_pCore->bIsCommsThread()))
    {
        vPostSendIfIdle();
        return;
    }
    std::unique_lock<std::recursive_mutex> coreLock;
    if (m_pCoreMutex)
        coreLock = std::unique_lock<std::recursive_mutex>(*m_pCoreMutex, std::try_to_lock);
    std::unique_lock<std::recursive_mutex> lock;
    if (!m_pCoreMutex || coreLock.owns_lock())
        lock = std::unique_lock<std::recursive_mutex>(m_cMutex, std::try_to_lock);
    if (lock.owns_lock())
        vSendIfIdle();
    else
        vPostSendIfIdle();
}

void CDeviceLink::vPostSendIfIdle()
{
    // Posted, never run here: the send belongs to the comms thread under the link's locks. (The I/O
    // context is set before the link is first connected, under m_cMutex; the device's connected flag
    // is atomic and the device outlives every caller that queues on it.)
    if (!m_pDevice || !m_pDevice->m_bConnected || !m_pcIOContext || m_bSendPosted.exchange(true))
        return;
    asio::post(*m_pcIOContext, fnGuarded(shared_from_this(),
                                         [](CDeviceLink& l)
                                         {
                                             l.m_bSendPosted = false;
                                             l.vSendIfIdle();
                                         }));
}

void CDeviceLink::vSendIfIdle()
{
    if (!m_pDevice->m_bConnected || m_pcInFlight || !m_pcIO->m_pcSocket || !m_pcIO->m_pcSocket->is_open())
        return; // a message in flight: its reply or its wait sends the next one
    {
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        if (m_vecQueue.empty())
            return;
    }
    vSendNextMessage();
}

// ---- Going online and connecting -----------------------------------------------------------------

ELinkStart CDeviceLink::eStart(asio::io_context& cOffered, uint32_t ulMode)
{
    CDevice& d = *m_pDevice;
    // A link stays on the context of its first use: its strand, socket and timers were made there.
    asio::io_context& cIOContext =
        m_pcIO->m_pcStrand ? m_pcIO->m_pcStrand->get_inner_executor().context() : cOffered;
    // Two callers can start the same link before its connect completes (a discovery reply on the
    // comms thread and the matching sheet on the main thread). The second start would empty the queue
    // the first one filled and run vConnect on the open socket, whose failure replaces the link's
    // wait with the connect time-out and leaves it without a next send. The first start stands.
    if (m_bConnectPending && m_pcIO->m_pcSocket && m_pcIO->m_pcSocket->is_open())
    {
        std::printf("vGoOnline - already connecting\n");
        return ELinkStart::eNotStarted;
    }
    d.m_bFirmwareLoading = false;
    // After a lost link the unit is read again as the mode says; then the user's changes it never
    // acknowledged, those made while it was away and those made during the re-read go out again.
    // (A device that never had a link, or was taken offline, starts as its mode says.)
    const bool bLost = m_bLinkLost;
    // Changes queued while the core is online and the unit was away without a link ever lost (it
    // had no address yet) go out after the read as well: the read must not put the unit's older
    // values in their place unseen. When the core goes online nothing queued before is kept: the
    // user has just chosen which way the settings go.
    const bool bKeepQueued = bLost || (d.m_pCore && d.m_pCore->m_bOnline);
    std::vector<CParamValue> vecGivenUp;
    {
        // Changes of an earlier re-read that the link lost before it ended are kept too.
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        if (bLost)
            for (const auto& pcChange : m_vecChangedDuringReread)
                vKeepChange(pcChange, vecGivenUp);
        m_vecChangedDuringReread.clear();
        m_bRereadAfterLoss = bLost;
    }
    // A transfer the lost link cut short goes on, unless it has come back too often with nothing
    // of it answered; a device whose transfers keep being given up is not sent another.
    ELinkStart eResult = ELinkStart::eSyncSettings;
    if (bLost && !m_vecKeptTransfer.empty())
    {
        if (m_ulIdleResumes < LINK_MAX_IDLE_RESUMES)
        {
            eResult = ELinkStart::eNoSync;
        }
        else
        {
            ++m_ulTransfersGivenUp;
            vLinkTransferLine("Settings transfer of " + d.m_strName.sGetString() +
                              " given up: the link was lost " + std::to_string(m_ulIdleResumes) +
                              " times in a row with none of it answered");
            m_vecKeptTransfer.clear();
            m_ulIdleResumes = 0;
        }
    }
    if (eResult == ELinkStart::eSyncSettings && m_ulTransfersGivenUp > LINK_MAX_TRANSFER_RESTARTS)
    {
        eResult = ELinkStart::eNoSync;
        vLinkTransferLine("Settings of " + d.m_strName.sGetString() + " not transferred again: " +
                          std::to_string(m_ulTransfersGivenUp) + " transfers were given up");
    }
    // Settings the program replaced while the unit was away are sent to it, not read over.
    if (m_bSendOnReturn && eResult == ELinkStart::eSyncSettings && !d.m_strIPAddress.bIsEmpty())
    {
        m_bSendOnReturn = false;
        if (ulMode != LINK_SYNC_SEND)
            vLinkTransferLine("Settings of " + d.m_strName.sGetString() +
                              " were replaced while it was away: they are sent to it");
        ulMode = LINK_SYNC_SEND;
    }
    if (bKeepQueued)
    {
        vKeepUnsentChanges();
        // A bulk load the lost link cut short and that does not go on never completes; the re-read
        // starts its own.
        if (m_vecKeptTransfer.empty())
            d.m_bBulkLoad = false;
    }
    vReportUndeliveredChanges(vecGivenUp, TOO_MANY_WAITING);
    m_bLinkLost = false;
    m_bReplayPending = bLost || !m_vecUnsentChanges.empty();
    vClearQueue();
    d.m_ulSyncMode = m_vecKeptTransfer.empty() ? ulMode : m_ulKeptMode;
    if (d.m_strIPAddress.bIsEmpty())
    {
        m_vecKeptTransfer.clear();
        return ELinkStart::eNotStarted;
    }
    bool bResumed = false;
    if (!m_vecKeptTransfer.empty())
    {
        std::printf("vGoOnline - the settings transfer goes on with %zu messages\n",
                    m_vecKeptTransfer.size());
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        for (auto& pcMessage : m_vecKeptTransfer)
            m_vecQueue.push_back(pcMessage.release());
        m_vecKeptTransfer.clear();
        bResumed = true;
    }
    m_bTransferRunning = eResult == ELinkStart::eSyncSettings || bResumed;
    m_ullAnsweredAtResume = m_ullAnswered;
    vEnsureStrand(cIOContext);
    m_pcIOContext = &cIOContext;
    if (!m_pcIO->m_pcSocket)
    {
        m_pcIO->m_pcSocket = std::make_unique<udp::socket>(cIOContext);
        ++m_ullSocketGen;
    }
    vReleaseCommsTimer();
    m_pcIO->m_pcCommsTimer = std::make_unique<asio::steady_timer>(cIOContext);
    // Silence is measured from the start of this connection, not from an earlier one.
    m_tLastAck = Clock::now();
    m_ulResendCount = 0;
    m_ulWaitTicks = 0;
    vConnect();
    return eResult;
}

void CDeviceLink::vConnect()
{
    CDevice& d = *m_pDevice;
    if (!m_pcIO->m_pcSocket || d.m_strIPAddress.bIsEmpty() || d.m_strLocalIPAddress.bIsEmpty())
        return;
    std::printf("vConnect\n");
    udp::socket& socket = *m_pcIO->m_pcSocket;

    boost::system::error_code ec;
    const asio::ip::address_v4 remoteAddress = asio::ip::make_address_v4(d.m_strIPAddress.sGetString(), ec);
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

        const std::string strUnit = d.m_strIPAddress.sGetString();
        // The adapter the core chose, when it chose one; else the adapter that heard the unit, or
        // another address when that is the unit's own (strLinkBindAddress).
        const std::string strLocal =
            !m_strChosenAdapter.empty()
                ? m_strChosenAdapter
                : strLinkBindAddress(d.m_pCore, d.m_strLocalIPAddress.sGetString(), strUnit);
        // At the unit's own address the system picks the port: bound at the unit's, the socket would
        // be connected to itself.
        const bool bAtTheUnits = strLocal == strUnit;
        if (bAtTheUnits)
            std::printf("Device socket bound to %s, the chosen adapter and the unit's own address, at a port "
                        "the system picks\n",
                        strLocal.c_str());
        else if (strLocal != d.m_strLocalIPAddress.sGetString() && m_strChosenAdapter.empty())
            std::printf("Device socket not bound to %s, the unit's own address: %s\n", strUnit.c_str(),
                        strLocal.empty() ? "the computer has no other, the system picks the endpoint"
                                         : ("bound to " + strLocal + " instead").c_str());
        if (!strLocal.empty() && bIsRecentLocalIPAddress(d.m_pCore, strLocal))
        {
            const int32_t lLocalPort = bAtTheUnits ? 0
                                       : d.m_lLocalPort >= 0
                                           ? d.m_lLocalPort
                                           : (d.m_ulModelId == PEER_MODEL_ID ? d.m_ulPort + 1 : d.m_ulPort);
            boost::system::error_code ecBind;
            const asio::ip::address_v4 localAddress = asio::ip::make_address_v4(strLocal, ecBind);
            if (!ecBind)
                socket.bind(udp::endpoint(localAddress, static_cast<uint16_t>(lLocalPort)), ecBind);
            if (ecBind)
                std::printf("Error binding device socket - %s\n", ecBind.message().c_str());
        }
        else if (!strLocal.empty())
        {
            std::printf("Local Interface Endpoint Unavailable\n");
        }

        const uint64_t ullGen = m_ullSocketGen;
        m_pcIO->m_cRemote = udp::endpoint(remoteAddress, static_cast<uint16_t>(d.m_ulPort));
        m_pcIO->m_cLocal = udp::endpoint();
        m_bConnectPending = true;
        socket.async_connect(m_pcIO->m_cRemote,
                             fnGuarded(shared_from_this(),
                                       [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                                       {
                                           if (l.m_ullSocketGen == ullGen)
                                               l.vConnectHandler(e);
                                       }));
    }
    vArmConnectTimeout();
}

void CDeviceLink::vArmConnectTimeout()
{
    if (!m_pcIO->m_pcCommsTimer)
        return;
    try
    {
        vStopTimerRun();
        const uint64_t ullGen = ++m_ullTimerGen;
        m_pcIO->m_pcCommsTimer->expires_after(std::chrono::milliseconds(LINK_CONNECT_TIMEOUT_MS));
        m_bWaitPending = true;
        m_pcIO->m_pcCommsTimer->async_wait(
            fnGuarded(shared_from_this(),
                      [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                      {
                          if (l.m_ullTimerGen != ullGen)
                              return; // a wait replaced by a newer one
                          l.m_bWaitPending = false;
                          l.vOnConnectTimeout(e);
                      }));
    }
    catch (const std::exception& e)
    {
        std::printf("Error setting vOnConnectTimeout timer - %s\n", e.what());
    }
}

void CDeviceLink::vConnectHandler(const boost::system::error_code& ec)
{
    CDevice& d = *m_pDevice;
    m_bConnectPending = false;
    if (ec)
    {
        if (bIsCancel(ec))
            std::printf("vConnectHandler received ECANCELED\n");
        else if (m_pcIO->m_pcSocket)
            std::printf("vConnectHandler canceled, %s\n", ec.message().c_str());
        else
            std::printf("vConnectHandler - no valid socket, aborting...\n");
        // A socket whose connect failed is bound at the adapter's device port but connected to no
        // unit: left open until the next attempt, it takes every datagram meant for the core's own
        // device socket there, the discovery replies of all the units without a link among them, and
        // none of those units would come online. The connect time-out opens it again.
        if (!bIsCancel(ec) && m_pcIO->m_pcSocket)
        {
            boost::system::error_code ecIgnored;
            m_pcIO->m_pcSocket->close(ecIgnored);
        }
        return;
    }
    if (!m_pcIO->m_pcSocket)
    {
        std::printf("vConnectHandler - no valid socket, aborting...\n");
        return;
    }
    std::printf("vConnectHandler OK\n");
    boost::system::error_code ecIgnored;
    const udp::endpoint cLocal = m_pcIO->m_pcSocket->local_endpoint(ecIgnored);
    m_pcIO->m_cLocal = ecIgnored ? udp::endpoint() : cLocal;
    m_pcIO->m_pcSocket->cancel(ecIgnored);
    if (m_pcIO->m_pcCommsTimer)
        m_pcIO->m_pcCommsTimer->cancel();
    // The flag is set before the interface hears of it, so its handler sees the device connected.
    const bool bWasConnected = d.m_bConnected;
    d.m_bConnected = true;
    if (!bWasConnected)
        PostUIMessage(d.m_pCore, UIMSG_DEVICE_CONNECTED, ullPointer(&d), 0);
    vStartReceive();
    vSendNextMessage();
}

void CDeviceLink::vOnConnectTimeout(const boost::system::error_code& ec)
{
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
    if (m_pcIO->m_pcSocket)
    {
        boost::system::error_code ecIgnored;
        m_pcIO->m_pcSocket->cancel(ecIgnored);
        m_pcIO->m_pcSocket->close(ecIgnored);
    }
    vConnect();
}

// ---- Sending -----------------------------------------------------------------------------------------

void CDeviceLink::vArmCommsTimer(uint32_t ulMilliseconds)
{
    if (!m_pcIO->m_pcCommsTimer)
        return;
    ++m_ullTimerGen;
    m_tWaitEnd = Clock::now() + std::chrono::milliseconds(ulMilliseconds);
    m_bWaitPending = true;
    // A timer already running to a moment no later than the new end is left to run: when it fires
    // before the end, it runs on to it (vOnCommsTimer). Every exchange arms a wait and its reply ends
    // it, and moving the timer each time would cost a cancelled completion, another handler run and
    // often a wake-up of the other comms thread per frame.
    if (m_bTimerRunning && m_tTimerExpiry <= m_tWaitEnd)
        return;
    vStartTimerRun(m_tWaitEnd);
}

void CDeviceLink::vStartTimerRun(Clock::time_point tExpiry)
{
    const uint64_t ullRun = ++m_ullTimerRun;
    m_tTimerExpiry = tExpiry;
    m_bTimerRunning = true;
    // Replaces a running wait, whose completion is then stale and dropped before the locks.
    m_pcIO->m_pcCommsTimer->expires_at(tExpiry);
    // A run that ends before the wait it serves (the wait was moved on by the exchanges since) runs on
    // to the wait's end, and one whose wait a reply ended stops, with the link's lock alone: the core's
    // lock, which every other link's handler waits for, is taken only when a wait has run out. A stale
    // run is dropped before any lock.
    auto fnOnExpiry = [ullRun](CDeviceLink& l, const boost::system::error_code& e)
    {
        if (l.m_ullTimerRun != ullRun)
            return;
        l.m_bTimerRunning = false;
        l.vOnCommsTimer(e);
    };
    m_pcIO->m_pcCommsTimer->async_wait(asio::bind_executor(
        *m_pcIO->m_pcStrand,
        [pcLink = shared_from_this(), ullRun, fnOnExpiry](const boost::system::error_code& e) mutable
        {
            if (pcLink->m_ullTimerRun != ullRun)
                return;
            {
                std::lock_guard<std::recursive_mutex> lock(pcLink->m_cMutex);
                CDeviceLink& l = *pcLink;
                if (l.m_pDevice && l.m_ullTimerRun == ullRun && !l.m_bWaitPending)
                {
                    l.m_bTimerRunning = false; // the wait it ran for was ended by a reply
                    return;
                }
                if (l.m_pDevice && l.m_ullTimerRun == ullRun && !e && Clock::now() < l.m_tWaitEnd &&
                    l.m_pcIO->m_pcCommsTimer)
                {
                    l.vStartTimerRun(l.m_tWaitEnd);
                    return;
                }
            }
            vRunGuarded(pcLink, fnOnExpiry, e);
        }));
}

void CDeviceLink::vStopTimerRun()
{
    ++m_ullTimerRun;
    m_bTimerRunning = false;
    if (m_pcIO->m_pcCommsTimer)
        m_pcIO->m_pcCommsTimer->cancel();
}

void CDeviceLink::vOnCommsTimer(const boost::system::error_code& ec)
{
    if (!m_bWaitPending)
        return; // the wait it ran for was ended by a reply, and none has been armed since
    if (!ec && Clock::now() < m_tWaitEnd)
    {
        vStartTimerRun(m_tWaitEnd); // the wait was armed again after this run started
        return;
    }
    m_bWaitPending = false;
    vOnTimeout(ec);
}

void CDeviceLink::vStartSend(const CCommsMessage& cMessage)
{
    if (!m_pcIO->m_pcSocket || !cMessage.m_pchBuffer)
        return;
    const uint64_t ullSocketGen = m_ullSocketGen;
    const uint64_t ullSeq = ++m_ullSendSeq;
    // A datagram leaves from the calling thread at once: a connected UDP socket takes it without
    // waiting (the kernel queues it or drops it), so no thread is woken before the frame is on the
    // wire, and the send's result is handled here as its completion would be. A run of messages
    // that need no reply continues through vWriteHandler; past a few of them the next send goes
    // through the comms thread instead, so the chain never deepens the stack.
    if (m_nDirectSends < MAX_DIRECT_SEND_DEPTH)
    {
        if (m_bDeferSends && m_ullDeferredSeq == 0 && cMessage.m_bExpectingReply &&
            &cMessage == m_pcInFlight.get())
        {
            // A handler's request: the frame leaves when the handler ends (vFlushDeferredSend). The
            // link goes on as after a send that went well, so its wait for the reply is armed as usual.
            m_ullDeferredSeq = ullSeq;
            m_ullDeferredSocketGen = ullSocketGen;
            ++m_nDirectSends;
            vWriteHandler(boost::system::error_code());
            --m_nDirectSends;
            return;
        }
        boost::system::error_code ec;
        m_pcIO->m_pcSocket->send(asio::buffer(cMessage.m_pchBuffer.get(), cMessage.m_ulSize), 0, ec);
        ++m_nDirectSends;
        vWriteHandler(ec);
        --m_nDirectSends;
        return;
    }
    // The bytes travel with the handler, so a message freed meanwhile (a reply, going offline)
    // never leaves the send reading freed memory.
    auto pcFrame = std::make_shared<std::vector<uint8_t>>(cMessage.m_pchBuffer.get(),
                                                          cMessage.m_pchBuffer.get() + cMessage.m_ulSize);
    m_pcIO->m_pcSocket->async_send(
        asio::buffer(*pcFrame),
        fnGuarded(
            shared_from_this(),
            [pcFrame, ullSocketGen, ullSeq](CDeviceLink& l, const boost::system::error_code& e, std::size_t)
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
                l.vWriteHandler(e);
            }));
}

void CDeviceLink::vEnsureStrand(asio::io_context& cIOContext)
{
    if (!m_pcIO->m_pcStrand)
        m_pcIO->m_pcStrand =
            std::make_unique<asio::strand<asio::io_context::executor_type>>(asio::make_strand(cIOContext));
}

void CDeviceLink::vFlushDeferredSend()
{
    const uint64_t ullSeq = std::exchange(m_ullDeferredSeq, 0);
    // A request replaced meanwhile (answered, resent, the link stopped or lost) is not sent: what
    // replaced it has sent or will send its own frame.
    if (ullSeq == 0 || ullSeq != m_ullSendSeq || m_ullDeferredSocketGen != m_ullSocketGen || !m_pcInFlight ||
        !m_pcInFlight->m_pchBuffer || !m_pcIO->m_pcSocket || !m_pcIO->m_pcSocket->is_open())
        return;
    boost::system::error_code ec;
    m_pcIO->m_pcSocket->send(asio::buffer(m_pcInFlight->m_pchBuffer.get(), m_pcInFlight->m_ulSize), 0, ec);
    if (!ec)
        return;
    // The link already waits for the reply; a frame lost on the way is resent when that wait runs
    // out. Only an unreachable unit ends the link, as a send's error does anywhere else, with the
    // core's lock, which the handler gave back before this send.
    if (ec == asio::error::connection_reset)
    {
        std::printf("vWriteHandler received ECONNRESET\n");
        return;
    }
    std::printf("vWriteHandler error: %s\n", ec.message().c_str());
    if (ec != asio::error::host_unreachable || !m_pcIOContext)
        return;
    const uint64_t ullSocketGen = m_ullSocketGen;
    asio::post(*m_pcIOContext, fnGuarded(shared_from_this(),
                                         [ullSocketGen](CDeviceLink& l)
                                         {
                                             if (l.m_ullSocketGen == ullSocketGen)
                                                 l.vDisconnect();
                                         }));
}

void CDeviceLink::vSendNow(const uint8_t* pchFrame, uint32_t ulSize)
{
    if (!m_pcIO->m_pcSocket)
        throw std::runtime_error("no socket");
    m_pcIO->m_pcSocket->send(asio::buffer(pchFrame, ulSize));
}

void CDeviceLink::vSendNextMessage()
{
    CDevice& d = *m_pDevice;
    if (!m_pcIO->m_pcSocket || !m_pcIO->m_pcSocket->is_open())
        return;
    try
    {
        if (!m_pcInFlight)
        {
            std::unique_lock<std::mutex> queueLock(m_cQueueMutex);
            if (!m_vecQueue.empty())
            {
                const Clock::duration dHold = dResentHoldLeft(*m_vecQueue.front());
                if (dHold > Clock::duration::zero())
                {
                    queueLock.unlock();
                    // Rounded up, so that the wait's end finds the hold over.
                    vArmCommsTimer(static_cast<uint32_t>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(dHold).count() + 1));
                    return;
                }
                m_pcInFlight.reset(m_vecQueue.front());
                m_vecQueue.erase(m_vecQueue.begin());
                vEndRepeatRun();
                queueLock.unlock();
                // Reset before the send: its result is handled within it.
                m_ulResendCount = 0;
                m_ulSendsOfInFlight = 1;
                m_ulWaitTicks = 0;
                vStartSend(*m_pcInFlight);
                return;
            }
            queueLock.unlock();

            // Out of messages: a settings transfer has ended.
            if (m_bTransferRunning)
            {
                m_bTransferRunning = false;
                m_ulIdleResumes = 0;
                m_ulTransfersGivenUp = 0;
                // Posted: they run on without this link's locks, and take the core's first.
                if (m_pcIOContext)
                    for (std::function<void()>& fn : m_vecAtTransferEnd)
                        asio::post(*m_pcIOContext, std::move(fn));
                m_vecAtTransferEnd.clear();
            }

            // Idle after the re-read that followed a lost link: the user's changes go out again, on
            // top of the unit's values just read.
            if (m_bReplayPending && !d.m_bBulkLoad && d.m_bConnected && d.m_pCore && m_pcIOContext)
            {
                m_bReplayPending = false;
                std::vector<CParamValue> vecGivenUp;
                {
                    std::lock_guard<std::mutex> rereadLock(m_cQueueMutex);
                    m_bRereadAfterLoss = false;
                    for (const auto& pcChange : m_vecChangedDuringReread)
                        vKeepChange(pcChange, vecGivenUp);
                    m_vecChangedDuringReread.clear();
                }
                vReportUndeliveredChanges(vecGivenUp, TOO_MANY_WAITING);
                asio::post(*m_pcIOContext,
                           fnGuarded(shared_from_this(), [](CDeviceLink& l) { l.vReplayUnsentChanges(); }));
            }

            // Idle: poll, and keep the device talking.
            m_tLastPoll = Clock::now();
            if (!d.m_bFirmwareLoading)
            {
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_tLastPoll - m_tLastAck).count();
                if (elapsed > static_cast<long long>(LINK_KEEPALIVE_STEP_MS) * (m_ulResendCount + 1))
                {
                    if (m_ulResendCount >= LINK_MAX_RESENDS && d.m_bConnected)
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
        // Any frame the unit sends starts the resend count again; a unit that never answers this
        // message but keeps sending others (reports, discovery answers) would have it sent for ever,
        // with everything queued behind it waiting for good. So one message goes a bounded number of
        // times in all.
        if (m_ulResendCount >= LINK_MAX_RESENDS || m_ulSendsOfInFlight >= LINK_MAX_SENDS_OF_ONE_MESSAGE)
        {
            vDisconnect();
            return;
        }
        std::printf("Resending message...\n");
        m_ulWaitTicks = 0;
        ++m_ulResendCount;
        ++m_ulSendsOfInFlight;
        vStartSend(*m_pcInFlight);
    }
    catch (const std::exception& e)
    {
        std::printf("Exception caught : %s\n", e.what());
        vDisconnect();
    }
}

CDeviceLink::Clock::duration CDeviceLink::dResentHoldLeft(const CCommsMessage& cNext)
{
    if (m_cResentHold.ulOwed == 0)
        return Clock::duration::zero();
    const Clock::time_point tNow = Clock::now();
    if (tNow >= m_cResentHold.tEnd)
    {
        m_cResentHold.ulOwed = 0; // an answer later still is beyond what the hold covers
        return Clock::duration::zero();
    }
    if (!cNext.m_bExpectingReply ||
        !m_cResentHold.bBears(cNext.m_lChannel, cNext.m_lObject, cNext.m_ulMethod))
        return Clock::duration::zero();
    return m_cResentHold.tEnd - tNow;
}

void CDeviceLink::vWriteHandler(const boost::system::error_code& ec)
{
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
    {
        vFreeInFlight();
        ++m_ullAnswered;
    }
    vSendNextMessage();
}

// ---- Receiving ---------------------------------------------------------------------------------------

void CDeviceLink::vStartReceive()
{
    if (!m_pcIO->m_pcSocket || !m_pcIO->m_pcSocket->is_open())
        return;
    const uint64_t ullGen = m_ullSocketGen;
    if (m_bDeferSends)
    {
        // Within a handler that holds the core's lock: the receive starts once it is given back
        // (vFlushDeferredReceive), in the same handler run, so the link's order is kept.
        m_bReceiveDeferred = true;
        m_ullDeferredReceiveGen = ullGen;
        return;
    }
    // The sender is asked for: datagrams that reached the socket before it was connected may come
    // from anyone (see vHandleReceivedDatagram).
    m_pcIO->m_pcSocket->async_receive_from(
        asio::buffer(m_ucRxBuffer, sizeof m_ucRxBuffer), m_pcIO->m_cSender,
        fnGuardedPrepared(
            shared_from_this(),
            [ullGen](CDeviceLink& l, const boost::system::error_code& e, std::size_t n)
            {
                if (l.m_ullSocketGen == ullGen && !e)
                    l.vPrepareDatagram(n);
            },
            [ullGen](CDeviceLink& l, const boost::system::error_code& e, std::size_t n)
            {
                if (l.m_ullSocketGen == ullGen)
                    l.vReadHandler(e, n);
            }));
}

void CDeviceLink::vPrepareDatagram(std::size_t nBytes)
{
    m_vecPrepared.clear();
    if (!m_pcDecoder || nBytes == 0 || m_pcIO->m_cSender != m_pcIO->m_cRemote ||
        m_pcIO->bFromOwnEndpoint(m_pcIO->m_cSender))
        return; // no decoder yet, nothing read, or not from the device (handled whole)
    CFrameWalker cWalker(m_ucRxBuffer, std::min<size_t>(nBytes, sizeof m_ucRxBuffer),
                         m_pcDecoder->ulGetMaxChannels());
    CFrameView cFrame;
    bool bAny = false;
    while (cWalker.bNext(cFrame))
    {
        std::unique_ptr<CPreparedChannelFrame> pcPrepared;
        if (cFrame.lChannel >= 0)
            pcPrepared = m_pcDecoder->pcPrepare(cFrame);
        else if (cFrame.lChannel == -1)
            pcPrepared = m_pcDecoder->pcPrepareDeviceFrame(cFrame);
        if (pcPrepared)
        {
            pcPrepared->vSetFrame(cFrame);
            bAny = true;
        }
        m_vecPrepared.push_back(std::move(pcPrepared));
    }
    if (!bAny)
    {
        m_vecPrepared.clear();
        return;
    }
    // The first frame's lines go out now; a later frame's when it is applied, after what the frames
    // before it print as they are applied, so that the lines keep their order.
    if (m_vecPrepared.front())
        m_vecPrepared.front()->vWriteLines();
}

void CDeviceLink::vFlushDeferredReceive()
{
    if (!std::exchange(m_bReceiveDeferred, false) || m_ullDeferredReceiveGen != m_ullSocketGen)
        return; // none, or the socket it was for has been closed or replaced meanwhile
    vStartReceive();
}

void CDeviceLink::vReadHandler(const boost::system::error_code& ec, std::size_t nBytes)
{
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
    else if (m_pcIO->bFromOwnEndpoint(m_pcIO->m_cSender))
    {
        // Checked first: a socket connected to its own endpoint has the sender as its remote too.
        boost::system::error_code ecIgnoredText;
        std::printf("vReadHandler - datagram from the link's own endpoint %s:%u dropped\n",
                    m_pcIO->m_cSender.address().to_string(ecIgnoredText).c_str(),
                    static_cast<unsigned>(m_pcIO->m_cSender.port()));
    }
    else if (m_pDevice && m_pcIO->m_cSender == m_pcIO->m_cRemote)
    {
        // From the device, as nearly every datagram is: no text of the sender's address to make
        // and read back. Its channel frames were decoded before the core's lock was taken, once the
        // device has given its decoder.
        if (!m_bDecoderAsked)
        {
            m_bDecoderAsked = true;
            m_pcDecoder = m_pDevice->pcMakeChannelFrameDecoder();
        }
        vHandleDatagram(m_ucRxBuffer, nBytes, &m_vecPrepared);
    }
    else
    {
        boost::system::error_code ecAddress;
        const std::string strFrom = m_pcIO->m_cSender.address().to_string(ecAddress);
        vHandleReceivedDatagram(m_ucRxBuffer, nBytes, ecAddress ? std::string() : strFrom,
                                m_pcIO->m_cSender.port());
    }
    vStartReceive();
}

void CDeviceLink::vHandleReceivedDatagram(const uint8_t* pchData, std::size_t nBytes,
                                          const std::string& strFrom, uint16_t usFromPort)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!pchData || nBytes == 0 || !m_pDevice)
        return;
    CDevice& d = *m_pDevice;
    // The link binds the adapter address at the device port, as the core's own device socket does,
    // and connects afterwards. A datagram that arrives in between (typically another device's
    // discovery reply) lands in this socket and stays queued after the connect. It is not this
    // device's: taking it would hand another device's information to this one and lose the reply
    // for the core. It goes to the core's device-port handling instead, as if its socket had read it.
    const udp::endpoint& cRemote = m_pcIO->m_cRemote;
    boost::system::error_code ec;
    const asio::ip::address_v4 cFrom = asio::ip::make_address_v4(strFrom, ec);
    // One of the link's own frames come back is neither the unit's nor anybody's for the core.
    if (!ec && m_pcIO->bFromOwnEndpoint(udp::endpoint(cFrom, usFromPort)))
    {
        std::printf("vReadHandler - datagram from the link's own endpoint %s:%u dropped\n", strFrom.c_str(),
                    static_cast<unsigned>(usFromPort));
        return;
    }
    if (ec || cFrom != cRemote.address() || usFromPort != cRemote.port())
    {
        std::printf("vReadHandler - datagram from %s:%u is not from the device, passed to the core\n",
                    strFrom.c_str(), static_cast<unsigned>(usFromPort));
        if (d.m_pCore && !ec)
            vPassToCore(*d.m_pCore, pchData, nBytes, strFrom, usFromPort, d.m_strLocalIPAddress.sGetString());
        return;
    }
    // Read from where it is: the receive buffer belongs to the socket's pending receive, which may
    // be filling it meanwhile.
    vHandleDatagram(pchData, nBytes);
}

bool CDeviceLink::bNamesAnotherUnit(const CFrameView& cFrame) const
{
    const CDevice& d = *m_pDevice;
    if (cFrame.lMethod != DEVICE_INFO_METHOD || d.m_ulModelId == PEER_MODEL_ID ||
        cFrame.ulLength < DEVICE_INFO_MAC_OFFSET + static_cast<uint32_t>(MAC_ADDRESS_LENGTH) ||
        bIsZeroMAC(d.m_ucMAC))
        return false;
    // A record without a MAC is no unit's either: taken, it would leave the device without its identity
    // (the record is what a saved system keeps of it).
    return !bIsSameMAC(cFrame.pchPayload + DEVICE_INFO_MAC_OFFSET, d.m_ucMAC);
}

void CDeviceLink::vAskForDeviceInfo()
{
    {
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        const auto bAsks = [](const CCommsMessage* p)
        { return p && p->m_lChannel == -1 && p->m_lObject == 0 && p->m_ulMethod == DEVICE_INFO_METHOD; };
        if (bAsks(m_pcInFlight.get()) || std::any_of(m_vecQueue.begin(), m_vecQueue.end(), bAsks))
            return;
    }
    // Every model asks for its information alike: channel -1, object 0, a zero word.
    const uint8_t chZero[4] = {};
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, DEVICE_INFO_METHOD, sizeof chZero, chZero, true);
    pMessage->m_bNoRepeatCheck = true;
    pMessage->m_ulTimeout = 30;
    m_pDevice->vAddCommsMessage(pMessage);
}

void CDeviceLink::vHandleDatagram(const uint8_t* pchData, std::size_t nBytes,
                                  std::vector<std::unique_ptr<CPreparedChannelFrame>>* pvecPrepared)
{
    CDevice& d = *m_pDevice;
    const size_t n = std::min<size_t>(nBytes, sizeof m_ucFrameBuffer);
    std::memcpy(m_ucFrameBuffer, pchData, n);
    CFrameWalker cWalker(m_ucFrameBuffer, n, d.ulGetMaxChannels());
    CFrameView cFrame;
    // The wait a reply ended, by its generation (0: none).
    uint64_t ullEndedWait = 0;
    // The user's changes of requests this datagram acknowledged after a report of the unit's own had
    // been applied over them.
    CCommsMessage::CarriedChanges vecPastReports;
    // The header of the request a frame of this datagram answered: the frames after it with that
    // header belong to the answer. The answer to a request that an unasked frame asked for is no
    // answer to the program's own asking: what it asks for counts against the same minute.
    bool bAnswerSeen = false;
    bool bAnswerUnasked = false;
    // Another unit answered the device information the link asked for: the link ends after the loop.
    const uint8_t* pchOtherUnitMAC = nullptr;
    int32_t lAnsweredChannel = 0;
    int32_t lAnsweredObject = 0;
    int32_t lAnsweredMethod = 0;
    // The last answer owed to a request sent more than once came: the request it held may go.
    bool bHoldReleased = false;
    for (size_t nFrame = 0; !pchOtherUnitMAC && cWalker.bNext(cFrame); ++nFrame)
    {
        // Decoded before the core's lock was taken (the same bytes walked the same way).
        CPreparedChannelFrame* pcPrepared =
            pvecPrepared && nFrame < pvecPrepared->size() ? (*pvecPrepared)[nFrame].get() : nullptr;
        if (pcPrepared && (cFrame.lChannel < -1 || !pcPrepared->bIsFrame(cFrame)))
            pcPrepared = nullptr;
        std::unique_ptr<CCommsMessage> pcMessage;
        if (!pcPrepared)
        {
            pcMessage = std::make_unique<CCommsMessage>();
            pcMessage->vSetMessage(cFrame.lChannel, cFrame.lObject, cFrame.lMethod, cFrame.ulLength,
                                   cFrame.pchPayload, true);
        }

        // The request the frame's header answers leaves the slot before the handler runs, as an
        // answered one does (the handler's own requests go behind it); the handler may still keep it
        // (bKeepMatchedRequest).
        const uint64_t ullSocketGen = m_ullSocketGen;
        m_cHandledHeader = {true, cFrame.lChannel, cFrame.lObject, cFrame.lMethod};
        if (m_pcInFlight && m_pcInFlight->m_bExpectingReply && m_pcInFlight->m_lChannel == cFrame.lChannel &&
            m_pcInFlight->m_lObject == cFrame.lObject && m_pcInFlight->m_ulMethod == cFrame.lMethod)
        {
            bAnswerUnasked = m_pcInFlight->m_bAskedUnasked;
            m_pcMatched = std::move(m_pcInFlight);
            m_bKeepMatched = false;
            ++m_ullAnswered;
            bAnswerSeen = true;
            lAnsweredChannel = cFrame.lChannel;
            lAnsweredObject = cFrame.lObject;
            lAnsweredMethod = cFrame.lMethod;
        }
        const bool bAnswer = bAnswerSeen && !bAnswerUnasked && cFrame.lChannel == lAnsweredChannel &&
                             cFrame.lObject == lAnsweredObject && cFrame.lMethod == lAnsweredMethod;
        if (!bAnswerSeen || cFrame.lChannel != lAnsweredChannel || cFrame.lObject != lAnsweredObject ||
            cFrame.lMethod != lAnsweredMethod)
        {
            // Matched to no request: one of the answers a request sent more than once still owed?
            if (m_cResentHold.bBears(cFrame.lChannel, cFrame.lObject, cFrame.lMethod) &&
                Clock::now() < m_cResentHold.tEnd && --m_cResentHold.ulOwed == 0)
                bHoldReleased = true;
        }
        // Peer programs send their own changes unasked all the time; a unit's unasked frames are
        // bounded in what they may ask for (vQueue).
        struct CUnaskedScope
        {
            const CDeviceLink* pcPrevious = t_pcApplyingUnasked;
            explicit CUnaskedScope(const CDeviceLink* pcLink) { t_pcApplyingUnasked = pcLink; }
            ~CUnaskedScope() { t_pcApplyingUnasked = pcPrevious; }
        } cUnasked(bAnswer || d.m_ulModelId == PEER_MODEL_ID ? nullptr : this);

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
            else if (bNamesAnotherUnit(cFrame))
            {
                // Another unit answers at this device's address (two units given one address, or a unit
                // put in the place of another while the link was up): its record is not this device's
                // and is never applied, on either channel that reaches the device's handler. Its answer
                // to the link's own asking ends the link, whose device then waits for its own unit. A
                // copy sent unasked (a forgery, or the other unit's discovery answer) ends nothing, but
                // makes the link ask the unit for its information, within the budget of unasked frames:
                // the other unit answers keep-alives as any unit does, so only what answers that asking
                // tells which unit is there. Such an answer is the link's own, whatever made the link
                // ask.
                // A record that names no MAC at all is no unit's: it is only refused.
                const uint8_t* pchMAC = cFrame.pchPayload + DEVICE_INFO_MAC_OFFSET;
                if (!bIsZeroMAC(pchMAC) && bAnswerSeen && cFrame.lChannel == lAnsweredChannel &&
                    cFrame.lObject == lAnsweredObject && cFrame.lMethod == lAnsweredMethod)
                {
                    pchOtherUnitMAC = pchMAC;
                }
                else
                {
                    std::memcpy(m_ucOtherUnitMAC, pchMAC, MAC_ADDRESS_LENGTH);
                    ++m_ulOtherUnitRefused;
                    if (!bIsZeroMAC(pchMAC))
                        vAskForDeviceInfo();
                }
            }
            else
            {
                if (pcPrepared)
                    d.vApplyPreparedDeviceFrame(cFrame.lMethod, *pcPrepared);
                else
                    d.vHandleDeviceMessage(cFrame.lMethod, cFrame.ulLength, pcMessage->pchGetPayload());
                bAccepted = cFrame.lMethod != STATUS_METERS_METHOD;
            }
            break;
        case -2:
            bAccepted = bBareAck ? true : d.vHandleModuleMessage(pcMessage.get(), cFrame.ulLength);
            break;
        default:
            bAccepted = pcPrepared ? d.bApplyPreparedChannelFrame(*pcPrepared)
                                   : d.bHandleChannelMessage(pcMessage.get(), cFrame.ulLength);
            break;
        }
        pcMessage.reset();
        m_cHandledHeader = {};

        bool bCompleted = false;
        if (std::unique_ptr<CCommsMessage> pcMatched = std::move(m_pcMatched))
        {
            // Kept only on the socket it left by, and only while nothing took its place (a link
            // stopped or lost meanwhile has let go of it, see vFreeInFlight).
            if (std::exchange(m_bKeepMatched, false) && m_pDevice && !m_pcInFlight &&
                ullSocketGen == m_ullSocketGen)
            {
                std::printf("Reply ch=%d, ob=%d, me=%d (%u bytes) is no answer to the request in flight: "
                            "kept\n",
                            cFrame.lChannel, cFrame.lObject, cFrame.lMethod, cFrame.ulLength);
                m_pcInFlight = std::move(pcMatched);
                --m_ullAnswered;
                bAccepted = false;
            }
            else
            {
                if (m_ulSendsOfInFlight > 1)
                {
                    // The unit may still answer the request's other sends (see m_cResentHold).
                    const uint32_t ulWait =
                        static_cast<uint32_t>(std::max<int32_t>(1, pcMatched->m_ulTimeout));
                    m_cResentHold = {pcMatched->m_lChannel, pcMatched->m_lObject, pcMatched->m_ulMethod,
                                     m_ulSendsOfInFlight - 1,
                                     Clock::now() +
                                         std::chrono::milliseconds(LINK_HOLD_AFTER_RESENT_WAITS * ulWait)};
                }
                {
                    std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
                    if (pcMatched->m_bPassedByReport)
                        for (const auto& pcChange : pcMatched->m_vecUserChanges)
                            vAddLastValue(vecPastReports, pcChange);
                    vForgetAnswered(*pcMatched);
                    vForgetMessage(pcMatched.get());
                }
                pcMatched.reset();
                bCompleted = true;
            }
        }

        if (bAccepted)
        {
            if (bCompleted && m_pcIO->m_pcCommsTimer && m_bWaitPending)
                ullEndedWait = m_ullTimerGen;
            m_tLastAck = Clock::now();
            m_ulResendCount = 0;
            m_bEverAnswered = true;
        }
    }
    if (pchOtherUnitMAC ||
        (m_ulOtherUnitRefused > 0 && Clock::now() - m_tOtherUnitLine >= std::chrono::seconds(1)))
    {
        m_tOtherUnitLine = Clock::now();
        const std::string strLine =
            "Device information from " + d.m_strIPAddress.sGetString() + " names the MAC " +
            strMacToText(pchOtherUnitMAC ? pchOtherUnitMAC : m_ucOtherUnitMAC).sGetString() +
            ", not the MAC " + strMacToText(d.m_ucMAC).sGetString() + " of " + d.m_strName.sGetString() +
            (pchOtherUnitMAC ? std::string(": another unit answers at its address; the link is ended")
                             : ": " + std::to_string(std::exchange(m_ulOtherUnitRefused, 0)) + " not taken");
        if (pchOtherUnitMAC && d.m_pCore)
            d.m_pCore->vLogString(strLine);
        else
            std::printf("%s\n", strLine.c_str());
        if (pchOtherUnitMAC)
        {
            vDisconnect();
            return;
        }
    }
    // One line a second at most: a line per datagram of a flood would cost more than the datagram.
    if (m_ulUnaskedRefused > 0 && Clock::now() - m_tUnaskedLine >= std::chrono::seconds(1))
    {
        m_tUnaskedLine = Clock::now();
        std::printf(
            "%u requests asked for by frames the unit sent unasked not queued (%u a minute at most)\n",
            std::exchange(m_ulUnaskedRefused, 0), MAX_UNASKED_REQUESTS);
    }
    if (m_pDevice)
    {
        vHoldUserValues();
        vRestoreChangesPastReports(vecPastReports);
    }
    // The answers owed to a request sent more than once have all come: the request the hold kept
    // back leaves now instead of at the hold's end.
    if (bHoldReleased && ullEndedWait == 0 && m_pDevice)
    {
        vSendIfIdle();
        return;
    }
    // The reply ends the wait, and the next message leaves from here, in the same handler run (the
    // timer runs on; see vArmCommsTimer). A wait armed or released while the frames were handled
    // stands as it is.
    if (ullEndedWait == 0 || ullEndedWait != m_ullTimerGen || !m_bWaitPending || !m_pDevice ||
        !m_pcIO->m_pcCommsTimer)
        return;
    ++m_ullTimerGen;
    m_bWaitPending = false;
    vSendNextMessage();
}

// ---- Timer ---------------------------------------------------------------------------------------------

void CDeviceLink::vOnTimeout(const boost::system::error_code& ec)
{
    const bool bSocketOpen = m_pcIO->m_pcSocket && m_pcIO->m_pcSocket->is_open();
    if (!ec)
    {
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
    if (ec == asio::error::connection_reset)
        std::printf("vOnTimeout received ECONNRESET trying to reconnect\n");
    else
        std::printf("vOnTimeout error, %s trying to reconnect\n", ec.message().c_str());
    vConnect();
}

// ---- Losing and stopping the link ---------------------------------------------------------------

void CDeviceLink::vReleaseSocket()
{
    if (!m_pcIO->m_pcSocket)
        return;
    boost::system::error_code ecIgnored;
    m_pcIO->m_pcSocket->shutdown(asio::socket_base::shutdown_both, ecIgnored);
    m_pcIO->m_pcSocket->cancel(ecIgnored);
    m_pcIO->m_pcSocket->close(ecIgnored);
    m_pcIO->m_pcSocket.reset();
    m_bConnectPending = false;
    ++m_ullSocketGen;
}

void CDeviceLink::vReleaseCommsTimer()
{
    if (!m_pcIO->m_pcCommsTimer)
        return;
    ++m_ullTimerGen;
    vStopTimerRun();
    m_pcIO->m_pcCommsTimer.reset();
    m_bWaitPending = false;
}

void CDeviceLink::vReleaseNetReceiveTimer()
{
    if (!m_pcIO->m_pcNetReceiveTimer)
        return;
    ++m_ullNetTimerGen;
    m_pcIO->m_pcNetReceiveTimer->cancel();
    m_pcIO->m_pcNetReceiveTimer.reset();
}

void CDeviceLink::vFreeInFlight()
{
    // A request a handler is deciding on goes with it: it is no longer the link's to keep.
    m_bKeepMatched = false;
    if (!m_pcInFlight)
        return;
    {
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        vForgetMessage(m_pcInFlight.get());
    }
    m_pcInFlight.reset();
}

void CDeviceLink::vDisconnect()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pDevice)
        return;
    CDevice& d = *m_pDevice;
    std::printf("Disconnecting socket...Last ACK %lld, current time %lld\n", llMillis(m_tLastAck),
                llMillis(m_tLastPoll));
    if (m_pcInFlight && m_pcInFlight->m_bExpectingReply && m_ulSendsOfInFlight > LINK_MAX_RESENDS)
        vGiveUpChangesUnansweredAgain();
    m_ulResendCount = 0;
    vReleaseSocket();
    d.m_bConnected = false;
    vReleaseCommsTimer();
    // The unit may come back: what the user changed and it never acknowledged is kept for then.
    vKeepUnsentChanges();
    m_bLinkLost = true;
    // A firmware load is no settings transfer to go on with: its blocks mean nothing to a unit that
    // has left the load (the load reports its own failure), and the return reads the unit afresh.
    if (m_bTransferRunning && !d.m_bFirmwareLoading)
        vKeepTransfer();
    m_bTransferRunning = false;
    vFreeInFlight();
    vClearQueue();
    PostUIMessage(d.m_pCore, UIMSG_DEVICE_OFFLINE, ullPointer(&d), 0);
    if (d.m_pCore && d.m_pCore->bIsBatchFirmwareUpdating())
        d.m_pCore->vBatchFirmwareDeviceLost(d.m_ulDeviceId);
}

void CDeviceLink::vGiveUpChangesUnansweredAgain()
{
    // The message in flight was sent five times or more and never answered. Its changes are kept for the
    // unit's return and sent again after it is read. A change the unit has left unanswered like this
    // at every loss since it was made, LINK_MAX_IDLE_RESUMES returns in a row (as a transfer may), is
    // one it does not take: sending it again would lose the link and read the unit again for ever,
    // with the user's other changes waiting behind it. It is given up and named instead; the changes
    // kept with it go on as ever.
    std::vector<CParamValue> vecGivenUp;
    std::vector<SUnansweredChange> vecUnanswered;
    {
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        auto& vecCarried = m_pcInFlight->m_vecUserChanges;
        for (auto it = vecCarried.begin(); it != vecCarried.end();)
        {
            const CParamValue& c = **it;
            const auto itBefore = std::find_if(m_vecUnansweredAtLoss.begin(), m_vecUnansweredAtLoss.end(),
                                               [&](const SUnansweredChange& u) { return !(u.cChange != c); });
            const uint32_t ulLosses = itBefore == m_vecUnansweredAtLoss.end() ? 1 : itBefore->ulLosses + 1;
            if (ulLosses <= LINK_MAX_IDLE_RESUMES)
            {
                vecUnanswered.push_back({c, ulLosses});
                ++it;
                continue;
            }
            vecGivenUp.push_back(c);
            // Kept nowhere else either (a change made while the unit was read again is listed there).
            for (UserChanges* pList : {&m_vecChangedDuringReread, &m_vecUnsentChanges})
                pList->erase(std::remove(pList->begin(), pList->end(), *it), pList->end());
            it = vecCarried.erase(it);
        }
    }
    m_vecUnansweredAtLoss = std::move(vecUnanswered);
    vReportUndeliveredChanges(vecGivenUp, "the unit did not answer them before its link was lost, nor when "
                                          "they were sent again after its returns");
}

void CDeviceLink::vForgetAnswered(const CCommsMessage& cAnswered)
{
    if (m_vecUnansweredAtLoss.empty())
        return;
    for (const auto& pcChange : cAnswered.m_vecUserChanges)
        std::erase_if(m_vecUnansweredAtLoss,
                      [&](const SUnansweredChange& u) { return !(u.cChange != *pcChange); });
}

void CDeviceLink::vStop()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (m_pDevice)
    {
        m_pDevice->m_bConnected = false;
        m_pDevice->m_bBulkLoad = false;
    }
    vReleaseCommsTimer();
    vReleaseSocket();
    vFreeInFlight();
    vClearQueue();
    m_vecUnsentChanges.clear();
    m_vecUnansweredAtLoss.clear();
    m_bLinkLost = false;
    m_bReplayPending = false;
    m_bTransferRunning = false;
    m_vecAtTransferEnd.clear();
    m_vecKeptTransfer.clear();
    m_ulIdleResumes = 0;
    m_ulTransfersGivenUp = 0;
    m_bSendOnReturn = false;
    std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
    m_bRereadAfterLoss = false;
    m_vecChangedDuringReread.clear();
}

std::vector<CParamValue> CDeviceLink::vecTakeUndeliveredChanges()
{
    // Changes still waiting for a unit that was connected, or whose link was lost, will not reach it
    // now. (A unit that never answered had none sent to it.)
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if ((m_pDevice && m_pDevice->m_bConnected) || m_bLinkLost)
        vKeepUnsentChanges();
    std::vector<CParamValue> vecUndelivered;
    for (const auto& pcChange : m_vecUnsentChanges)
        vecUndelivered.push_back(*pcChange);
    m_vecUnsentChanges.clear();
    return vecUndelivered;
}

// ---- Changes the unit has not acknowledged -----------------------------------------------------------

void CDeviceLink::vAddLastValue(CCommsMessage::CarriedChanges& vecList,
                                const std::shared_ptr<const CParamValue>& pcChange)
{
    if (std::find(vecList.begin(), vecList.end(), pcChange) != vecList.end())
        return; // one change queues several messages
    // Only the family knows which changes move what other references address (reads the reference
    // alone, so any thread and any lock may ask).
    const auto bMoves = [this](const ParamRef& r) { return m_pDevice && m_pDevice->bMovesReferences(r); };
    const ParamRef& r = pcChange->m_cParamRef;
    if (!bMoves(r))
        for (size_t i = vecList.size(); i-- > 0;)
        {
            const ParamRef& q = vecList[i]->m_cParamRef;
            if (bMoves(q))
                break; // the earlier value may address another object than this one does
            if (bIsSameParamRef(q, r))
            {
                vecList.erase(vecList.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    vecList.push_back(pcChange);
}

void CDeviceLink::vKeepChange(const std::shared_ptr<const CParamValue>& pcChange,
                              std::vector<CParamValue>& vecGivenUp)
{
    vAddLastValue(m_vecUnsentChanges, pcChange);
    if (m_vecUnsentChanges.size() > MAX_UNSENT_CHANGES)
    {
        vecGivenUp.push_back(*m_vecUnsentChanges.front());
        m_vecUnsentChanges.erase(m_vecUnsentChanges.begin());
    }
}

void CDeviceLink::vKeepUnsentChanges()
{
    UserChanges vecChanges;
    {
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        auto vTake = [&](const CCommsMessage* p)
        {
            for (const auto& pcChange : p->m_vecUserChanges)
                if (std::find(vecChanges.begin(), vecChanges.end(), pcChange) == vecChanges.end())
                    vecChanges.push_back(pcChange);
        };
        if (m_pcInFlight)
            vTake(m_pcInFlight.get());
        for (const CCommsMessage* p : m_vecQueue)
            vTake(p);
    }
    std::vector<CParamValue> vecGivenUp;
    for (const auto& pcChange : vecChanges)
        vKeepChange(pcChange, vecGivenUp);
    vReportUndeliveredChanges(vecGivenUp, TOO_MANY_WAITING);
}

void CDeviceLink::vTransferStarting()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pDevice || !m_pDevice->m_bConnected || m_bTransferRunning)
        return;
    m_bTransferRunning = true;
    m_ullAnsweredAtResume = m_ullAnswered;
}

bool CDeviceLink::bWhenTransferEnds(std::function<void()> fn)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!fn || !m_bTransferRunning)
        return false;
    m_vecAtTransferEnd.push_back(std::move(fn));
    return true;
}

void CDeviceLink::vSettingsReplacedWhileAway()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    // A device not yet matched with a unit has none to come back (matching it sends its settings).
    if (!m_pDevice || m_pDevice->m_bConnected || bIsZeroMAC(m_pDevice->m_ucMAC))
        return;
    m_bSendOnReturn = true;
    // What was waiting for the unit is superseded: the settings sent on its return hold what the
    // recall left of it.
    m_vecKeptTransfer.clear();
    m_vecUnsentChanges.clear();
    m_vecUnansweredAtLoss.clear();
    std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
    if (m_pcInFlight)
        vForgetMessage(m_pcInFlight.get());
    for (CCommsMessage* p : m_vecQueue)
        vForgetMessage(p);
    m_vecChangedDuringReread.clear();
}

bool CDeviceLink::bSendsSettingsOnReturn()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_bSendOnReturn;
}

bool CDeviceLink::bTakeSendOnReturn()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return std::exchange(m_bSendOnReturn, false);
}

void CDeviceLink::vKeepTransfer()
{
    if (m_ullAnswered == m_ullAnsweredAtResume)
        ++m_ulIdleResumes;
    else
        m_ulIdleResumes = 0;
    m_ulKeptMode = m_pDevice->m_ulSyncMode;
    m_bTransferRunning = false;
    std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
    if (m_pcInFlight && m_pcInFlight->m_vecUserChanges.empty())
        m_vecKeptTransfer.push_back(std::move(m_pcInFlight));
    std::vector<CCommsMessage*> vecRest;
    for (CCommsMessage* p : m_vecQueue)
    {
        if (!p->m_vecUserChanges.empty())
            vecRest.push_back(p);
        else
            m_vecKeptTransfer.emplace_back(p);
    }
    m_vecQueue.swap(vecRest);
}

size_t CDeviceLink::nGetKeptTransferLength()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_vecKeptTransfer.size();
}

bool CDeviceLink::bIsApplyingUnasked() const
{
    return t_pcApplyingUnasked == this;
}

bool CDeviceLink::bKeepMatchedRequest()
{
    if (!m_pcMatched || m_ulResendCount >= LINK_MAX_RESENDS ||
        m_ulSendsOfInFlight >= LINK_MAX_SENDS_OF_ONE_MESSAGE)
        return false;
    m_bKeepMatched = true;
    return true;
}

bool CDeviceLink::bKeepMatchedRequestPastReport()
{
    {
        // Our changes with the report's header still to go reach the unit after it: the unit ends up
        // holding them too.
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        for (CCommsMessage* p : m_vecQueue)
            if (m_cHandledHeader.bHandling && p->m_bExpectingReply &&
                p->m_lChannel == m_cHandledHeader.lChannel && p->m_lObject == m_cHandledHeader.lObject &&
                p->m_ulMethod == m_cHandledHeader.lMethod)
                p->m_bPassedByReport = true;
    }
    if (!m_pcMatched)
        return false;
    // A report that ends the request (its last send) leaves the unit's values standing: nothing is
    // put back over them, whatever an earlier report had marked.
    const bool bKept = bKeepMatchedRequest();
    m_pcMatched->m_bPassedByReport = bKept;
    return bKept;
}

bool CDeviceLink::bLostUnanswered()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_bLinkLost && !m_bEverAnswered;
}

uint32_t CDeviceLink::ulGetTransfersGivenUp()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_ulTransfersGivenUp;
}

void CDeviceLink::vReplayUnsentChanges()
{
    CDevice& d = *m_pDevice;
    if (!d.m_pCore || !d.m_bConnected)
        return;
    UserChanges vecChanges;
    vecChanges.swap(m_vecUnsentChanges);
    if (vecChanges.empty())
        return;
    std::printf("Sending %zu changes the unit had not acknowledged\n", vecChanges.size());
    // In order, each against the settings as the changes before it left them: a band added again
    // before the values that address it. The model already holds each value (vHoldUserValues), so it
    // is sent as it is; the copy of a linked channel whose model had it is not (its own change was kept
    // by its own link). Peers had theirs when the user made it.
    std::vector<CParamValue> vecLost;
    // A command that asks the user first (a confirmation, a file to choose) is not run again: its
    // window would open by itself, long after the user asked, and what it does may already be on the
    // unit (a toggle would undo it). The user is told and can give it again.
    std::vector<CParamValue> vecAsking;
    for (const auto& pcChange : vecChanges)
    {
        if (!d.bStillAddresses(*pcChange))
        {
            vecLost.push_back(*pcChange);
            continue;
        }
        if (d.bAsksUser(pcChange->m_cParamRef))
        {
            vecAsking.push_back(*pcChange);
            continue;
        }
        // A command (a recall, a band added) goes again where the device says it changes anything, as
        // ever.
        d.m_pCore->ulExecuteCommand(
            *pcChange, nullptr, nullptr,
            CExecuteFlags{.bSend = true, .bLinks = true, .bEvenIfSame = bIsHeldValue(*pcChange)});
    }
    vReportUndeliveredChanges(vecLost, "what they changed is no longer on it");
    vReportUndeliveredChanges(vecAsking, "the link was lost before it answered and they ask the user "
                                         "first (give them again if they are still wanted)");
}

void CDeviceLink::vHoldUserValues()
{
    CDevice& d = *m_pDevice;
    if (!m_bReplayPending || !d.m_pCore)
        return;
    UserChanges vecChanges = m_vecUnsentChanges;
    {
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        for (const auto& pcChange : m_vecChangedDuringReread)
            vAddLastValue(vecChanges, pcChange);
    }
    for (const auto& pcChange : vecChanges)
        if (bIsHeldValue(*pcChange))
            d.m_pCore->ulExecuteCommand(*pcChange, nullptr, nullptr, CExecuteFlags{});
}

bool CDeviceLink::bIsHeldValue(const CParamValue& cChange)
{
    // A channel's or a module's value; device-level references are commands (a recall, a name, a
    // band added), which run once, in the replay.
    const ParamRef& r = cChange.m_cParamRef;
    CDevice& d = *m_pDevice;
    return (r.ulChIdx >= 0 || r.ulChIdx == -2) && !d.bAsksUser(r) && !d.bMovesReferences(r) &&
           d.bStillAddresses(cChange);
}

void CDeviceLink::vRestoreChangesPastReports(const CCommsMessage::CarriedChanges& vecChanges)
{
    if (vecChanges.empty() || !m_pDevice || !m_pDevice->m_pCore)
        return;
    CDevice& d = *m_pDevice;
    CCommsMessage::CarriedChanges vecRestore;
    {
        // A later change of the same parameter still waiting to go is the value the model shows (as
        // it did before the report), not the one acknowledged.
        std::lock_guard<std::mutex> queueLock(m_cQueueMutex);
        for (const auto& pcChange : vecChanges)
        {
            std::shared_ptr<const CParamValue> pcShown = pcChange;
            const auto vTakeLater = [&](const CCommsMessage* p)
            {
                if (p)
                    for (const auto& pcLater : p->m_vecUserChanges)
                        if (bIsSameParamRef(pcLater->m_cParamRef, pcChange->m_cParamRef))
                            pcShown = pcLater;
            };
            vTakeLater(m_pcInFlight.get());
            for (const CCommsMessage* p : m_vecQueue)
                vTakeLater(p);
            vecRestore.push_back(std::move(pcShown));
        }
    }
    for (const auto& pcChange : vecRestore)
        if (bIsHeldValue(*pcChange))
            d.m_pCore->ulExecuteCommand(*pcChange, nullptr, nullptr, EXECUTE_DEVICE_REPORT);
}

void CDeviceLink::vReportUndeliveredChanges(const std::vector<CParamValue>& vecChanges, const char* pchWhy)
{
    if (vecChanges.empty() || !m_pDevice)
        return;
    CDevice& d = *m_pDevice;
    constexpr size_t MAX_LISTED = 12;
    std::string strText = std::to_string(vecChanges.size()) +
                          (vecChanges.size() == 1 ? " change" : " changes") + " did not reach \"" +
                          d.m_strName.sGetString() + "\" because " + pchWhy + ":";
    for (size_t i = 0; i < vecChanges.size() && i < MAX_LISTED; ++i)
    {
        const ParamRef& r = vecChanges[i].m_cParamRef;
        // The channel the reference addresses (the family's name for a reference of its own kind
        // reads some references as an input or output of the unit instead).
        std::string strWhere =
            r.ulChIdx < 0 ? std::string() : d.strGetChannelName(uint32_t(r.ulChIdx)).sGetString();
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

// ---- Network-receiving wait --------------------------------------------------------------------------

void CDeviceLink::vArmNetReceiveTimer(uint32_t ulMilliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pDevice)
        return;
    asio::io_context* pContext = m_pcIOContext;
    if (!pContext && m_pDevice->m_pCore)
        pContext = &m_pDevice->m_pCore->cGetIOContext();
    if (!pContext)
        return;
    vEnsureStrand(*pContext);
    if (m_pcIO->m_pcNetReceiveTimer)
    {
        m_bNetReceiveRearmed = true;
        m_pcIO->m_pcNetReceiveTimer->cancel();
    }
    else
    {
        m_pcIO->m_pcNetReceiveTimer = std::make_unique<asio::steady_timer>(*pContext);
    }
    const uint64_t ullGen = ++m_ullNetTimerGen;
    m_pcIO->m_pcNetReceiveTimer->expires_after(std::chrono::milliseconds(ulMilliseconds));
    m_pcIO->m_pcNetReceiveTimer->async_wait(
        fnGuarded(shared_from_this(),
                  [ullGen](CDeviceLink& l, const boost::system::error_code& e)
                  {
                      if (l.m_ullNetTimerGen != ullGen)
                      {
                          // The wait was re-armed; its newer wait decides.
                          l.m_bNetReceiveRearmed = false;
                          return;
                      }
                      l.vOnNetReceiveTimeout(e);
                  }));
}

asio::io_context* CDeviceLink::pcDeviceWaitContext()
{
    if (!m_pDevice)
        return nullptr;
    asio::io_context* pContext = m_pcIOContext;
    if (!pContext && m_pDevice->m_pCore && m_pDevice->m_pCore->m_pcComms)
        pContext = &m_pDevice->m_pCore->cGetIOContext();
    if (pContext)
        vEnsureStrand(*pContext);
    return pContext;
}

void CDeviceLink::vArmDeviceTimer(uint32_t ulMilliseconds, std::function<void()> fnExpired)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    asio::io_context* pContext = pcDeviceWaitContext();
    if (!pContext)
        return;
    if (m_pcIO->m_pcDeviceTimer)
        m_pcIO->m_pcDeviceTimer->cancel();
    else
        m_pcIO->m_pcDeviceTimer = std::make_unique<asio::steady_timer>(*pContext);
    const uint64_t ullGen = ++m_ullDeviceTimerGen;
    m_pcIO->m_pcDeviceTimer->expires_after(std::chrono::milliseconds(ulMilliseconds));
    m_pcIO->m_pcDeviceTimer->async_wait(
        fnGuarded(shared_from_this(),
                  [ullGen, fn = std::move(fnExpired)](CDeviceLink& l, const boost::system::error_code& e)
                  {
                      // A cancelled or re-armed wait: the newer one decides.
                      if (e || l.m_ullDeviceTimerGen != ullGen)
                          return;
                      fn();
                  }));
}

void CDeviceLink::vRunAfter(uint32_t ulMilliseconds, std::function<void()> fnExpired)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    asio::io_context* pContext = pcDeviceWaitContext();
    if (!pContext)
        return;
    // The timer lives with its handler; a link whose device has gone runs nothing (fnGuarded).
    auto pcTimer = std::make_shared<asio::steady_timer>(*pContext);
    pcTimer->expires_after(std::chrono::milliseconds(ulMilliseconds));
    pcTimer->async_wait(
        fnGuarded(shared_from_this(),
                  [pcTimer, fn = std::move(fnExpired)](CDeviceLink&, const boost::system::error_code& e)
                  {
                      if (!e)
                          fn();
                  }));
}

void CDeviceLink::vCancelDeviceTimer()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcIO->m_pcDeviceTimer)
        return;
    ++m_ullDeviceTimerGen;
    m_pcIO->m_pcDeviceTimer->cancel();
    m_pcIO->m_pcDeviceTimer.reset();
}

void CDeviceLink::vOnNetReceiveTimeout(const boost::system::error_code& ec)
{
    if (ec || m_bNetReceiveRearmed)
    {
        m_bNetReceiveRearmed = false;
        return;
    }
    ++m_ullNetTimerGen;
    m_pcIO->m_pcNetReceiveTimer.reset();
    m_pDevice->vExecuteNetworkReceivingRequest(122, 0, PVT_ONOFF, 1, false);
}
