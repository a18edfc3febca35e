#pragma once
// The link of one device: its UDP socket connected to the unit, the link's timers, the receive and
// frame buffers, the send queue of CCommsMessage records with one message in flight at a time, reply
// matching, resends, keep-alives and loss detection, and the user changes kept while the link is down.
//
// The device owns its link (CDevice::m_pcLink) and reaches it through its own operations; the link
// calls back into the device for what a frame means and what a connection starts. Completion
// handlers hold the link, not the device: a handler that runs after the device has gone finds
// m_pDevice null and does nothing, so the link record outlives the device while handlers are queued.
//
// Threads: the core's comms threads (two where there are processors for them) run every socket and timer
// handler of the link, through the link's strand, so two of them never run at once. The read handler
// first decodes the datagram's channel frames (and the device frames its decoder takes, a channel's
// read-back) with m_cMutex alone (vPrepareDatagram, through the device's CChannelFrameDecoder, which
// reads neither the device nor the model) and gives it back. A handler then
// holds CCore::m_cMutex and m_cMutex while it reads a datagram and applies it, then gives back the core's
// lock and sends the request it made with m_cMutex only, so the links of many units exchange frames and
// decode them side by side and only the applying is one at a time. Queueing runs on any thread, under
// m_cQueueMutex; a message queued on an idle link is sent, and its send handled, on the queueing thread when
// it gets the core's lock and m_cMutex at once. The read-only accessors take the lock they need, so the main
// thread may call them.
//
// Lock order (the whole program's): CCore::m_cMutex, then a link's m_cMutex, then a link's
// m_cQueueMutex. A thread holds two links' m_cMutex at once only while it holds the core's lock (a
// change copied to a linked unit), and a thread that holds a link's m_cMutex without the core's lock
// asks for no other lock but that link's queue lock: what needs more is posted to a handler. The read
// handler's decoding is such a hold: it gives m_cMutex back before it asks for the core's lock, and
// takes m_cMutex again after it, so between the two anything may have happened to the link (stopped,
// socket replaced, device detached); what was decoded is then dropped, or applied only to the frame it
// was decoded from.

#include "core/ChannelFrameDecoder.h"
#include "core/CommsMessage.h"
#include "core/ParamValue.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace boost
{
namespace asio
{
class io_context;
}
namespace system
{
class error_code;
}
} // namespace boost

class CDevice;
struct CFrameView;

// Size of the link's receive and frame buffers (one datagram).
inline constexpr uint32_t DEVICE_LINK_BUFFER_SIZE = 4096;
// Most distinct parameters whose unacknowledged changes a link keeps while it is down; beyond it the
// oldest are given up (and the user told).
inline constexpr size_t MAX_UNSENT_CHANGES = 2048;
// Most requests of one kind each (no repeat check) a link queues in a minute because frames the unit
// sent unasked asked for them, directly or through the answers to such requests: a late copy of a
// reply may ask for its entries again (a whole settings tree fits), a flood of forged replies from the
// unit's address must not queue a request per entry at every copy.
inline constexpr uint32_t MAX_UNASKED_REQUESTS = 2048;
// The sync mode that sends the program's settings to the unit (0 reads the unit's).
inline constexpr uint32_t LINK_SYNC_SEND = 1;
// Reply-wait periods (of the answered request) that the next request with the same header waits
// after the answer to a request the link sent more than once (see CDeviceLink::m_cResentHold).
inline constexpr uint32_t LINK_HOLD_AFTER_RESENT_WAITS = 2;

// What a link's start leaves to its device.
enum class ELinkStart
{
    eNotStarted,   // no address yet: nothing connects
    eSyncSettings, // connecting: the device brings the unit in step as the mode says
    eNoSync,       // connecting to go on with a settings transfer a lost link cut short, or with none
};

class CDeviceLink : public std::enable_shared_from_this<CDeviceLink>
{
public:
    using Clock = std::chrono::steady_clock;

    // pCoreMutex: the core's list lock, or null without a core.
    CDeviceLink(CDevice& cDevice, std::recursive_mutex* pCoreMutex);
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;
    // Frees the message in flight and every queued message still held.
    ~CDeviceLink();

    // ---- For the device (called with the device alive)
    // Stops every socket and timer handler from reaching the device, which is being freed.
    void vDetachDevice();
    // Starts the link (see CDevice::vGoOnline). m_cMutex held. A settings transfer that a lost link
    // cut short goes on where it was on the unit's return, instead of starting over: at three tenths
    // of the frames lost, one message in about thirty loses the link, and a transfer of a hundred and
    // more that started over each time would never end. A transfer that comes back LINK_MAX_IDLE_RESUMES
    // times in a row with nothing of it answered is given up; after LINK_MAX_TRANSFER_RESTARTS fresh
    // starts that were given up too, the unit's return starts none until one transfer ends.
    ELinkStart eStart(boost::asio::io_context& cIOContext, uint32_t ulMode);
    // Takes the message and queues it: every queued repeat of it goes first (with bCrossPointRule
    // also a message with the same channel, object (1 or 12), method and length, and the same
    // payload word at bytes 4-7); it goes at position 1 with bBehindHead, else at the end. An idle
    // link sends it at once. Any thread.
    void vQueue(CCommsMessage* pMessage, bool bBehindHead, bool bCrossPointRule);
    // The device is about to queue a settings transfer on the connected link (a snapshot's settings):
    // a lost link keeps it as it keeps the transfer of going online, so that it goes on when the unit
    // is back instead of being dropped and the unit read afresh over what was recalled. Nothing while
    // the link is down or a transfer runs already. Any thread.
    void vTransferStarting();
    // Has fn run on the comms thread (posted to the I/O context, no lock held) once the settings
    // transfer running on the link has ended, that is when the link first runs out of messages after
    // it; a transfer cut short by a lost link ends when it has gone on at the unit's return. What the
    // peer copies of the program are told of a transfer waits so until the unit holds it all. False,
    // and fn dropped, when no transfer runs. Any thread.
    bool bWhenTransferEnds(std::function<void()> fn);
    // The device's whole settings were replaced in the program while the core is online and its unit
    // is away (a snapshot recalled): when the unit is back it is sent the program's settings
    // (LINK_SYNC_SEND) instead of being read over them, whatever mode it goes online in. Read first,
    // the unit's older values would take the recalled ones' place in the program and the recall would
    // never reach it. Changes still waiting for the unit from before are in the settings sent (the
    // recall replaced what they changed), so they are not sent again after them; a transfer a lost
    // link kept is replaced by that send. Nothing while the link is connected, nor for a device not
    // yet matched with a unit. Any thread.
    void vSettingsReplacedWhileAway();
    // Such a send waits for the unit's return.
    bool bSendsSettingsOnReturn();
    // Deletes every queued message. Any thread.
    void vClearQueue();
    // Link lost: closes the socket and the timer, keeps the unacknowledged user changes, drops the
    // message in flight and the queue, posts 1017 and tells the batch firmware update.
    void vDisconnect();
    // Stops the link and tells nobody; kept changes are forgotten, and so is a send waiting for the
    // unit's return (see bTakeSendOnReturn).
    void vStop();
    // For going offline: whether settings replaced while the unit was away were still waiting to be
    // sent to it; they will not reach it now. Clears the wait.
    bool bTakeSendOnReturn();
    // For going offline: the changes that will not reach the unit now, taken out of the link.
    std::vector<CParamValue> vecTakeUndeliveredChanges();
    // Tells the user which changes will not reach the unit.
    void vReportUndeliveredChanges(const std::vector<CParamValue>& vecChanges, const char* pchWhy);
    // One datagram the socket received, with its sender (see CDevice::vHandleReceivedDatagram).
    void vHandleReceivedDatagram(const uint8_t* pchData, std::size_t nBytes, const std::string& strFrom,
                                 uint16_t usFromPort);
    // (Re)arms the network-receiving wait (see CDevice::vArmNetReceiveTimer).
    void vArmNetReceiveTimer(uint32_t ulMilliseconds);
    // The address of the network adapter the core chose for the unit, or empty when it chose none
    // (see CDevice::vSetAddresses). m_cMutex held; the link binds it at its next connect.
    void vSetChosenAdapter(const std::string& strAddress) { m_strChosenAdapter = strAddress; }
    // The device's own one-shot wait (see CDevice::vArmDeviceTimer).
    void vArmDeviceTimer(uint32_t ulMilliseconds, std::function<void()> fnExpired);
    void vCancelDeviceTimer();
    // A one-shot wait beside the device's timer (see CDevice::vRunAfter): none replaces another.
    void vRunAfter(uint32_t ulMilliseconds, std::function<void()> fnExpired);

    // ---- Read-only state; each takes the lock it needs (any thread)
    size_t nGetQueueLength();
    bool bHasMessageInFlight();
    bool bHasSocket();
    bool bHasNetReceiveTimer();
    // The local port the socket is bound to (0 when unbound or closed).
    uint16_t usGetLocalPort();
    // Resends and keep-alives since the last accepted reply.
    uint32_t ulGetResendCount() const { return m_ulResendCount; }
    // Messages of a settings transfer kept for the unit's return, and transfers given up since one
    // last ended.
    size_t nGetKeptTransferLength();
    uint32_t ulGetTransfersGivenUp();
    // The link was lost (not stopped) and the unit never answered anything on it.
    bool bLostUnanswered();
    // On the calling thread, the link's device is applying a frame that answered none of the link's
    // requests (see vQueue).
    bool bIsApplyingUnasked() const;

    // ---- For the device's reply handlers (m_cMutex held, within the frame being handled)
    // The request whose channel, object and method the frame being handled bears: it has left the
    // in-flight slot and ends once the frame is handled. Null when the frame matched none.
    const CCommsMessage* pcGetMatchedRequest() const { return m_pcMatched.get(); }
    // How many times that request went out (0 when the frame matched none). Above 1, the unit may
    // still answer one of the other sends, and that answer bears the same header.
    uint32_t ulGetSendsOfMatchedRequest() const { return m_pcMatched ? m_ulSendsOfInFlight : 0; }
    // The frame is not the answer to that request after all: it is cut short or spoiled for what was
    // asked, or a late copy of the answer to an earlier request with the same header. The request
    // goes back in flight, its wait runs on, and it is sent again when the wait runs out (within the
    // usual resends); the frame counts as no reply. A meant "no" of the unit (a refusal code) is an
    // answer and must not be kept: sending it again would only hear the same "no". Nothing without
    // a matched request. Not on the last send the link makes before it gives the unit up: a bad
    // reply to it is taken as the answer (the handler refuses it as it would have), so that a unit
    // whose replies are always spoiled for a request stays online and the requests after it go.
    // True when kept: the handler leaves the frame alone.
    bool bKeepMatchedRequest();
    // The same for a report the unit sends by itself (a value or a preset changed on its side) that
    // bears the request's header: the report's values, applied by the handler, are what the unit holds
    // while the request waits. Once the unit acknowledges the request, the user's changes it carries
    // are put back into the model over them (the unit now holds ours; vRestoreChangesPastReports).
    // On the last send the report ends the request unacknowledged and the model keeps its values.
    // Queued requests with the report's header, which reach the unit after it, are put back alike
    // once acknowledged. True when the matched request is kept.
    bool bKeepMatchedRequestPastReport();

    // ---- State
    // Taken by every socket and timer handler, by going online and offline (CDevice::m_cCommsMutex).
    std::recursive_mutex m_cMutex;
    // Handlers take it first, in the program's lock order, because what they report reaches the
    // core's device and panel lists.
    std::recursive_mutex* const m_pCoreMutex;
    CDevice* m_pDevice;

    // The chosen adapter's address (vSetChosenAdapter; m_cMutex).
    std::string m_strChosenAdapter;

    // The message in flight (m_cMutex) and the queue behind it (m_cQueueMutex), owned, front first.
    std::unique_ptr<CCommsMessage> m_pcInFlight;
    uint32_t m_ulSendsOfInFlight = 0; // its sends in all (no frame starts it again; m_cMutex)
    std::mutex m_cQueueMutex;
    std::vector<CCommsMessage*> m_vecQueue;

private:
    struct CIO; // socket, timers and endpoints (DeviceLink.cpp keeps Boost.Asio to itself)

    // Wraps a completion handler: takes the core's lock and m_cMutex, and calls fn only while the
    // device exists.
    template <class Fn> static auto fnGuarded(const std::shared_ptr<CDeviceLink>& pcLink, Fn fn);
    // The same, for a completion that may have been replaced meanwhile: bStale runs first, without
    // either lock, and a stale completion takes neither (it would only make others wait for them).
    template <class Stale, class Fn>
    static auto fnGuardedUnlessStale(const std::shared_ptr<CDeviceLink>& pcLink, Stale bStale, Fn fn);
    // The same with a step before the locks: fnPrepare runs with m_cMutex only (while the device
    // exists), gives it back, and then fn runs as fnGuarded runs it.
    template <class Prepare, class Fn>
    static auto fnGuardedPrepared(const std::shared_ptr<CDeviceLink>& pcLink, Prepare fnPrepare, Fn fn);
    // The body of the wrappers above: both locks, fn while the device exists, then the deferred
    // send and receive once the core's lock is given back.
    template <class Fn, class... Args>
    static void vRunGuarded(const std::shared_ptr<CDeviceLink>& pcLink, Fn& fn, Args&&... args);

    void vPostSendIfIdle();
    void vSendIfIdle();
    void vConnect();
    void vArmConnectTimeout();
    void vConnectHandler(const boost::system::error_code& ec);
    void vOnConnectTimeout(const boost::system::error_code& ec);
    // Arms the wait of the comms timer: vOnTimeout once it has run ulMilliseconds without a reply
    // ending it (vHandleDatagram) or a newer wait replacing it.
    void vArmCommsTimer(uint32_t ulMilliseconds);
    // Runs the timer to tExpiry, replacing a run in progress; and stops it.
    void vStartTimerRun(Clock::time_point tExpiry);
    void vStopTimerRun();
    // A run of the timer has ended: the wait ends if its end has come, or the timer runs on to it.
    void vOnCommsTimer(const boost::system::error_code& ec);
    // Sends the frame: at once from the calling thread, its result handled as the send's completion
    // (vWriteHandler), or through the comms thread deep in a chain of sends. m_cMutex held.
    void vStartSend(const CCommsMessage& cMessage);
    // Blocking send of one frame (keep-alives); throws on failure.
    void vSendNow(const uint8_t* pchFrame, uint32_t ulSize);
    void vSendNextMessage();
    // The time the next message must still wait for the answers owed to a request sent more than
    // once (see m_cResentHold); zero when it may go. m_cMutex held.
    Clock::duration dResentHoldLeft(const CCommsMessage& cNext);
    void vWriteHandler(const boost::system::error_code& ec);
    void vStartReceive();
    void vReadHandler(const boost::system::error_code& ec, std::size_t nBytes);
    // Whether a device information frame names a MAC other than the device's, when the device's is known.
    bool bNamesAnotherUnit(const CFrameView& cFrame) const;
    // Queues a request for the unit's device information, unless one is queued or in flight.
    // m_cMutex held.
    void vAskForDeviceInfo();
    // Walks the datagram's frames (copied into m_ucFrameBuffer first) and handles each; a frame that
    // vPrepareDatagram decoded is applied as decoded (pvecPrepared: by the frame's place).
    void vHandleDatagram(const uint8_t* pchData, std::size_t nBytes,
                         std::vector<std::unique_ptr<CPreparedChannelFrame>>* pvecPrepared = nullptr);
    // Before the core's lock is taken: decodes the channel frames of the datagram just received, and
    // the device frames the decoder takes, into m_vecPrepared with the device's decoder, and writes the
    // first one's lines. m_cMutex held only.
    void vPrepareDatagram(std::size_t nBytes);
    void vOnTimeout(const boost::system::error_code& ec);
    void vOnNetReceiveTimeout(const boost::system::error_code& ec);
    // The link's strand, made on the context on first use (m_cMutex held).
    void vEnsureStrand(boost::asio::io_context& cIOContext);
    // The context the device's own waits run on (the link's, else the core's while its comms run),
    // its strand made; none without a device or a context. m_cMutex held.
    boost::asio::io_context* pcDeviceWaitContext();
    // Sends the request a handler deferred, if it is still the one in flight (m_cMutex held, the
    // core's lock not).
    void vFlushDeferredSend();
    // Starts the receive a handler deferred, if its socket is still the link's (m_cMutex held, the
    // core's lock not).
    void vFlushDeferredReceive();
    void vReleaseSocket();
    void vReleaseCommsTimer();
    void vReleaseNetReceiveTimer();
    // Frees the message in flight, and forgets the user change it carried; a matched request a handler
    // is deciding on is no longer kept.
    void vFreeInFlight();
    // Prints how many repeats were deleted after the first one of the run, and starts a new run.
    // m_cQueueMutex held.
    void vEndRepeatRun();
    // Forgets the user changes a message carries. m_cQueueMutex held.
    static void vForgetMessage(CCommsMessage* p) { p->m_vecUserChanges.clear(); }
    // Moves the user changes of the message in flight and of the queue (in that order) into the kept
    // ones. m_cMutex held; takes m_cQueueMutex.
    void vKeepUnsentChanges();
    // The message in flight was never answered and the link is lost: its changes that the unit has left
    // unanswered in flight at more losses in a row than a transfer survives are taken off it and named
    // to the user (not kept again); the others are counted for the next loss. m_cMutex held; takes
    // m_cQueueMutex.
    void vGiveUpChangesUnansweredAgain();
    // An answered message's changes are no longer remembered as unanswered. Both mutexes held.
    void vForgetAnswered(const CCommsMessage& cAnswered);
    // Executes the kept changes again through the core (sent, with links, not to peers), in order, each
    // where it still addresses the object it changed (the family re-resolves it against the unit as
    // re-read) and the others given up with a word to the user; a value is sent even where the model
    // holds it already (see vHoldUserValues).
    void vReplayUnsentChanges();
    // While the unit is read again after a lost link: the user's values waiting to go out again are
    // put back into the model over the values the re-read just brought (without a message), so that
    // neither the interface nor a save ever holds the unit's older value in their place. A command
    // (a band added) waits for the replay, and so does a value that no longer addresses its object.
    // Both locks held.
    void vHoldUserValues();
    // A kept change that vHoldUserValues puts back into the model (and the replay therefore sends
    // even where the model holds its value): a value of a channel or a module that neither asks the
    // user nor moves references, and still addresses its object.
    bool bIsHeldValue(const CParamValue& cChange);
    // Puts the user's changes of requests acknowledged after a report of the unit's own had been
    // applied over them back into the model (as the unit's values: not sent, copied through links),
    // each where it is a held value; where a later change of the same parameter waits to go, that
    // one's value, which the model showed before the report. Both locks held.
    void vRestoreChangesPastReports(const CCommsMessage::CarriedChanges& vecChanges);
    // Adds a change to a list of the last values of the user's changes, in order: the change given
    // first replaces an earlier one of the same parameter, unless a change that moves references lies
    // between them or it moves references itself; the same change (one record) is never listed twice.
    void vAddLastValue(CCommsMessage::CarriedChanges& vecList,
                       const std::shared_ptr<const CParamValue>& pcChange);
    // Adds to the changes kept for the unit's return; beyond MAX_UNSENT_CHANGES the oldest are given up
    // (into vecGivenUp). m_cMutex held.
    void vKeepChange(const std::shared_ptr<const CParamValue>& pcChange,
                     std::vector<CParamValue>& vecGivenUp);
    // Link lost during a settings transfer: its messages still to go leave the queue for the unit's
    // return (user changes are kept as changes). m_cMutex held.
    void vKeepTransfer();

    // Repeats deleted from the queue since a message last left it (m_cQueueMutex).
    uint32_t m_ulRepeatsDeleted = 0;
    // What is left of this minute's MAX_UNASKED_REQUESTS and when the minute began; the requests
    // refused since the last line that told of them, and when that line was printed (m_cMutex).
    uint32_t m_ulUnaskedBudget = 0;
    std::chrono::steady_clock::time_point m_tUnaskedMinute;
    uint32_t m_ulUnaskedRefused = 0;
    std::chrono::steady_clock::time_point m_tUnaskedLine;
    // Device information sent unasked by another unit at this device's address, refused since the
    // last line about it (one line a second at most).
    uint32_t m_ulOtherUnitRefused = 0;
    uint8_t m_ucOtherUnitMAC[6] = {};
    std::chrono::steady_clock::time_point m_tOtherUnitLine;

    std::unique_ptr<CIO> m_pcIO;
    boost::asio::io_context* m_pcIOContext = nullptr;
    // Generations: a completion whose generation is no longer current belongs to a socket, a wait or
    // a send that has been replaced, and is ignored.
    uint64_t m_ullSocketGen = 0;
    uint64_t m_ullTimerGen = 0;
    // The comms timer's runs (a run may serve several waits, see vArmCommsTimer): the current one's
    // number, also read without the lock to drop a stale completion early (it only grows), whether
    // one is running and to when, and when the current wait ends.
    std::atomic<uint64_t> m_ullTimerRun{0};
    bool m_bTimerRunning = false;
    Clock::time_point m_tTimerExpiry;
    Clock::time_point m_tWaitEnd;
    uint64_t m_ullNetTimerGen = 0;
    uint64_t m_ullDeviceTimerGen = 0;
    uint64_t m_ullSendSeq = 0;
    // Sends made and handled within vStartSend that have not returned yet (m_cMutex).
    int m_nDirectSends = 0;
    // A handler is running with the core's lock (m_cMutex): the request it sends is deferred until
    // that lock is given back, and then sent if still in flight (send number and socket generation).
    bool m_bDeferSends = false;
    uint64_t m_ullDeferredSeq = 0;
    uint64_t m_ullDeferredSocketGen = 0;
    // The next receive of such a handler is started after the lock is given back too: starting it
    // tries a read at once, which mostly finds nothing (socket generation it was asked for).
    bool m_bReceiveDeferred = false;
    uint64_t m_ullDeferredReceiveGen = 0;
    static constexpr int MAX_DIRECT_SEND_DEPTH = 4;
    bool m_bWaitPending = false;    // a wait of the comms timer is outstanding
    bool m_bConnectPending = false; // a connect has been started and has not completed yet
    // A send of a message queued on an idle link is posted and has not run yet: messages queued
    // meanwhile leave with it.
    std::atomic<bool> m_bSendPosted{false};
    // The network-receiving wait was re-armed before its earlier wait completed.
    bool m_bNetReceiveRearmed = false;

    // The device's channel-frame decoder (asked for once, m_bDecoderAsked, on the first datagram read
    // under both locks; kept, as it reads nothing of the device), and the frames of the datagram in
    // hand that it decoded before the core's lock was taken, by their place in it (null: not decoded),
    // freed once that lock is given back (m_cMutex).
    std::shared_ptr<const CChannelFrameDecoder> m_pcDecoder;
    bool m_bDecoderAsked = false;
    std::vector<std::unique_ptr<CPreparedChannelFrame>> m_vecPrepared;

    // The request the frame being handled matched, taken out of flight while its handler runs (the
    // slot stays empty meanwhile, as after an answer), and whether the handler kept it (m_cMutex).
    std::unique_ptr<CCommsMessage> m_pcMatched;
    // The header of the frame being handled, while its handler runs (m_cMutex).
    struct SFrameHeader
    {
        bool bHandling = false;
        int32_t lChannel = 0;
        int32_t lObject = 0;
        int32_t lMethod = 0;
    } m_cHandledHeader;
    bool m_bKeepMatched = false;

    // After the answer to a request the link sent more than once: the unit may still answer its
    // other sends, and such an answer bears the request's header. Where the unit's answer names
    // nothing (a return word, as to a settings section), it would be taken for the answer to the
    // next request with that header, which would then count as answered and never go again if it
    // was lost. That request therefore waits, at the front of the queue, until the answers still
    // owed have come (matched to no request: unasked) or LINK_HOLD_AFTER_RESENT_WAITS reply waits of
    // the answered request have passed; the rest of the queue waits behind it, in order (m_cMutex).
    struct SResentHold
    {
        int32_t lChannel = 0;
        int32_t lObject = 0;
        int32_t lMethod = 0;
        uint32_t ulOwed = 0; // answers the unit may still send; 0: no hold
        Clock::time_point tEnd;
        bool bBears(int32_t lCh, int32_t lOb, int32_t lMe) const
        {
            return ulOwed > 0 && lCh == lChannel && lOb == lObject && lMe == lMethod;
        }
    } m_cResentHold;

    // Left uninitialised: only the bytes a datagram filled are read, and a new link's pages are not
    // touched before its unit answers (hundreds of links are made at once when units are found).
    uint8_t m_ucRxBuffer[DEVICE_LINK_BUFFER_SIZE];    // what the socket receives
    uint8_t m_ucFrameBuffer[DEVICE_LINK_BUFFER_SIZE]; // the datagram being walked frame by frame

    Clock::time_point m_tLastAck; // last accepted reply (steady: wall-clock jumps do not count)
    Clock::time_point m_tLastPoll;
    std::atomic<uint32_t> m_ulResendCount{0}; // the device's panel shows it
    uint32_t m_ulWaitTicks = 0;

    // ---- User changes the unit has not acknowledged
    // The user's changes behind each queued message or the one in flight are held by the message
    // (CCommsMessage::m_vecUserChanges, m_cQueueMutex): the change being executed when it was queued
    // (CUserChangeScope), and those of every queued message it replaced (one message carries several
    // values: a band's gain, Q and frequency).
    using UserChanges = CCommsMessage::CarriedChanges;
    // Changes kept while the link is down, the last value of each parameter (see vAddLastValue), oldest
    // first (m_cMutex); executed again once the unit is back and has been read again.
    UserChanges m_vecUnsentChanges;
    // The changes of the message in flight when the link was last lost unanswered, as values (sent
    // again after the unit's return, they are the same values in another message), each with the
    // losses in a row it was unanswered at (vGiveUpChangesUnansweredAgain; m_cMutex).
    struct SUnansweredChange
    {
        CParamValue cChange;
        uint32_t ulLosses = 0;
    };
    std::vector<SUnansweredChange> m_vecUnansweredAtLoss;
    // The link was lost (not stopped): changes the user makes until it is back are kept too.
    bool m_bLinkLost = false;
    // The unit has answered on this link at least once (a reply accepted).
    bool m_bEverAnswered = false;
    // Between going online after a lost link and the end of its re-read (m_cMutex).
    bool m_bReplayPending = false;
    // While that re-read runs (m_cQueueMutex): the user changes queued meanwhile. A reply of the
    // re-read may put the unit's older value back into the model after such a change, so they are
    // executed again with the kept ones (where model and unit agree that sends nothing).
    bool m_bRereadAfterLoss = false;
    UserChanges m_vecChangedDuringReread;

    // ---- A settings transfer and the lost links it survives (m_cMutex)
    // Started with the sync of going online; ends when the link first runs out of messages.
    bool m_bTransferRunning = false;
    // What runs when it ends (bWhenTransferEnds).
    std::vector<std::function<void()>> m_vecAtTransferEnd;
    // What a lost link left of it, the message in flight first, and the mode it ran in.
    std::vector<std::unique_ptr<CCommsMessage>> m_vecKeptTransfer;
    uint32_t m_ulKeptMode = 0;
    // Messages answered on this link, and their count when the transfer last went out.
    uint64_t m_ullAnswered = 0;
    uint64_t m_ullAnsweredAtResume = 0;
    // Links lost in a row with nothing of the transfer answered in between.
    uint32_t m_ulIdleResumes = 0;
    // Transfers given up since one last ended.
    uint32_t m_ulTransfersGivenUp = 0;
    // The program replaced the device's settings while its unit was away: its next start sends them
    // (vSettingsReplacedWhileAway).
    bool m_bSendOnReturn = false;
};
