#pragma once
// Stands in for N devices of one model on the network: each answers discovery on the discovery port
// and the device protocol on its own device port, keeps a settings image, acknowledges frames, sends
// status reports when asked to, and misbehaves on request (lost, delayed, cut or garbled datagrams,
// silence). Runs its sockets on its own thread; binds only to the addresses of its configuration and
// sends only to loopback, or inside a private network namespace (see CNetworkGuard).
//
// bStart and vStop belong to one controlling thread; every other operation may be called from any
// thread, though not while vStop runs. The log callback runs on the emulator's thread or on the thread
// of a call that logs (bStart, vStop, vSetSilent), one line at a time, and must not call the emulator.

#include "EmulatedDevice.h"
#include "EmulatorConfig.h"
#include "EmulatorFrame.h"
#include "EmulatorRecord.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFamilyHandler;

class CDeviceEmulator
{
public:
    static constexpr uint32_t ALL_DEVICES = 0xFFFFFFFFu;

    struct SEndpoint
    {
        std::string m_strAddress;
        uint16_t m_usPort = 0;
    };
    using LogCallback = std::function<void(const std::string&)>;
    using ReceivedPredicate = std::function<bool(const CReceivedFrame&)>;
    using SentPredicate = std::function<bool(const CSentDatagram&)>;

    explicit CDeviceEmulator(CEmulatorConfig cConfig);
    ~CDeviceEmulator();
    CDeviceEmulator(const CDeviceEmulator&) = delete;
    CDeviceEmulator& operator=(const CDeviceEmulator&) = delete;

    // Set before bStart.
    void vSetLogCallback(LogCallback fnLog);

    // Binds every socket (so that ports are known when it returns) and starts the thread. False with
    // the reason when the configuration is invalid, an address is refused or a bind fails.
    bool bStart(std::string& strError);
    // Stops the thread and closes the sockets; pending delayed datagrams are discarded. The devices
    // keep their state and records, and bStart may run again.
    void vStop();
    bool bIsRunning() const { return m_bRunning.load(); }
    // Non-loopback addresses inside a private network namespace.
    bool bIsNamespaceMode() const { return m_bNamespaceMode; }
    bool bIsListeningForBroadcast() const { return m_bListeningBroadcast; }
    const CEmulatorConfig& cGetConfig() const { return m_cConfig; }

    uint32_t ulGetDeviceCount() const;
    // Where device i receives the device protocol (the port is known once started).
    SEndpoint cGetDeviceEndpoint(uint32_t ulDevice) const;
    // The unicast discovery socket that serves device i (shared by the devices of one address).
    SEndpoint cGetDiscoveryEndpoint(uint32_t ulDevice) const;

    // Fault injection; ALL_DEVICES for every device. Invalid settings are refused (false).
    bool bSetFaults(uint32_t ulDevice, const CFaultSettings& cFaults);
    // A silent device records what it receives and answers nothing, status reports included.
    void vSetSilent(uint32_t ulDevice, bool bSilent);
    bool bIsSilent(uint32_t ulDevice) const;
    // The device falls silent at the first frame it receives that fnFirst accepts (that frame is
    // ignored too) and answers again tFor later, checked as each later datagram arrives (discovery
    // broadcasts keep coming): a lost link that starts at a chosen message, the same in every run.
    // Once per call; fnFirst runs under the emulator's lock and must not call the emulator.
    void vSetSilentFrom(uint32_t ulDevice, ReceivedPredicate fnFirst, std::chrono::milliseconds tFor);
    // Every frame fnMatch accepts is recorded and left unanswered, everything else is answered as
    // ever: a unit that never takes one request (an empty function ends it). fnMatch runs under the
    // emulator's lock and must not call the emulator.
    void vSetUnanswered(uint32_t ulDevice, ReceivedPredicate fnMatch);
    // Status (111) reports per second to the device's peer (the last sender on its device port); 0 stops.
    void vSetStatusRate(uint32_t ulDevice, double dHz);

    // Unasked traffic from device i to its peer: the frames in one datagram each or all in one.
    // False when not running, the device does not exist or has no peer yet.
    bool bSendFrames(uint32_t ulDevice, const std::vector<CEmulatorFrame>& vecFrames, bool bOneDatagram);
    // Raw bytes, for malformed datagrams; faults apply as to any datagram.
    bool bSendRaw(uint32_t ulDevice, const std::vector<uint8_t>& vecBytes);

    // Records.
    std::vector<CReceivedFrame> vecGetReceived() const;
    size_t ulCountReceived(const ReceivedPredicate& fnMatch = {}) const;
    // Waits until at least ulCount matching frames were recorded; false on time-out.
    bool bWaitForReceived(size_t ulCount, std::chrono::milliseconds timeout,
                          const ReceivedPredicate& fnMatch = {}) const;
    void vClearReceived();
    std::vector<CSentDatagram> vecGetSent() const;
    size_t ulCountSent(const SentPredicate& fnMatch = {}) const;
    bool bWaitForSent(size_t ulCount, std::chrono::milliseconds timeout,
                      const SentPredicate& fnMatch = {}) const;
    void vClearSent();

    // Device state under the emulator's lock. The function must not call the emulator.
    void vInspectDevice(uint32_t ulDevice, const std::function<void(const CEmulatedDevice&)>& fn) const;
    void vModifyDevice(uint32_t ulDevice, const std::function<void(CEmulatedDevice&)>& fn);

private:
    struct CNet;
    struct SDeviceRuntime;
    struct SSocket;

    bool bOpenSockets(std::string& strError);
    void vStartReceive(SSocket* pcSocket);
    void vOnReceive(SSocket* pcSocket, size_t ulBytes);
    void vHandleDatagram(SSocket* pcSocket, const uint8_t* p, size_t n,
                         std::chrono::steady_clock::time_point tArrived);
    // Called with m_cMutex held, on the emulator's thread.
    void vTransmit(SDeviceRuntime& rt, const std::string& strToAddress, uint16_t usToPort,
                   std::vector<uint8_t> vecBytes, const CEmulatorFrame* pFirst, uint32_t ulFrames);
    void vArmStatusTimer(uint32_t ulDevice);
    void vOnStatusTimer(uint32_t ulDevice, uint64_t ullGeneration);
    void vRecordReceived(CReceivedFrame rec);
    void vRecordSent(CSentDatagram rec);
    void vLog(const std::string& strLine); // with m_cMutex held
    void vFlushLog();                      // without it
    std::vector<uint32_t> vecDevicesOf(uint32_t ulDevice) const;

    CEmulatorConfig m_cConfig;
    std::string m_strConfigError;
    std::shared_ptr<CFamilyHandler> m_pcHandler;
    LogCallback m_fnLog;

    std::mutex m_cLogMutex; // taken before m_cMutex
    mutable std::mutex m_cMutex;
    mutable std::condition_variable m_cRecordChanged;
    std::vector<std::unique_ptr<SDeviceRuntime>> m_vecDevices;
    std::deque<CReceivedFrame> m_deqReceived;
    std::deque<CSentDatagram> m_deqSent;
    std::vector<std::string> m_vecPendingLog;

    std::unique_ptr<CNet> m_pcNet;
    std::atomic<bool> m_bRunning{false};
    bool m_bNamespaceMode = false;
    bool m_bListeningBroadcast = false;
};
