#pragma once
// The client of the outside measurement program (Smaart): it finds the program on the local network,
// keeps a WebSocket connection to its API ("/api/v4/"), asks every 5 seconds which spectrum
// measurements it has and keeps their list, and streams up to five of them live onto the EQ graphs
// of the open panels through the core (CCore::vSendRTADataToPanels).
//
// Threads. The interface thread asks (connect, disconnect, poll, banding, show or hide a
// measurement, gain offsets) and reads copies of the list and the state; it never waits on the
// network: discovery and connecting run on the client's I/O thread, every bounded in time, and
// report failures in an OK box (interface message 1045). The I/O thread owns the main connection,
// its write queue and the poll; each stream slot owns its connection on its own thread. What several
// threads read (address, description, the measurement list, the slot table) is kept under m_cMutex,
// which is never held while calling the core or the platform. The list's refresh of the panels
// (CCore::vResetSmaartDisplays) is queued to the main thread.

#include "core/MeasurementPoint.h"
#include "core/MeasurementStreams.h"
#include "measurement/SmaartDiscoverySettings.h"
#include "measurement/SmaartMeasurement.h"
#include "measurement/SmaartMessage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CCore;
class CSmaartStreamSlot;

class CSmaartClient : public IMeasurementStreams
{
public:
    static constexpr uint32_t POLL_INTERVAL_MS = 5000;
    // Requests waiting to be written; past this many a new one is dropped (the poll repeats anyway).
    // A list answer asks for the details of each of its measurements at once: room for two lists'
    // worth and their polls, so that no measurement of a list taken whole goes unasked.
    static constexpr size_t MAX_QUEUED_WRITES = 2 * (CSmaartMessage::MAX_MEASUREMENTS + 1);
    static constexpr uint32_t CONNECT_TIMEOUT_MS = 5000;
    static constexpr int32_t MAX_BANDING = 6;

    enum EState
    {
        STATE_IDLE,
        STATE_DISCOVERING,
        STATE_CONNECTING,
        STATE_CONNECTED,
        STATE_CLOSING,
    };

    explicit CSmaartClient(CCore* pCore);
    ~CSmaartClient() override;
    CSmaartClient(const CSmaartClient&) = delete;
    CSmaartClient& operator=(const CSmaartClient&) = delete;

    // ---- The connection (any thread; none of these waits for the network)
    // Discovers the program when its address is not known, then connects; once connected, asks for
    // the measurement list. Does nothing while an attempt or a close is under way, or when connected.
    void vConnectOrDiscover();
    void vDisconnect();
    bool bIsConnected() const;
    bool bHasServerAddress() const;
    EState eGetState() const { return m_eState.load(); }
    // Where discovery looks (tests: loopback only). Taken by the next discovery.
    void vSetDiscoverySettings(const CSmaartDiscoverySettings& cSettings);

    // ---- Requests, queued and written one at a time; dropped while not connected
    void vRequestActiveMeasurements();
    void vRequestMeasurement(const std::string& strName);
    void vSendJSON(const std::string& strText);

    // ---- The measurement list (copies; an index past the end reads as empty, or is ignored)
    std::vector<CSmaartMeasurement> vecGetMeasurements() const;
    uint32_t ulGetMeasurementCount() const;
    std::string strGetMeasurementName(uint32_t ulIndex) const;
    CXPColour ulGetMeasurementColour(uint32_t ulIndex) const;
    int32_t nGetGainOffset(uint32_t ulIndex) const;
    void vSetGainOffset(uint32_t ulIndex, int32_t nOffset);
    // "<product>: <host>", or empty before discovery.
    std::string strGetServerDescription() const;

    // ---- Banding of the graphs' traces (core request 123), 0-6
    int32_t nGetBandingIndex() const { return m_nBandingIndex.load(); }
    void vSetBandingIndex(int32_t nIndex);

    // ---- Live streams (the interface thread shows and hides; any thread reads)
    // Shows the measurement at the index in a free slot, or hides it when it is shown.
    void vToggleMeasurement(uint32_t ulIndex);
    // The lowest slot that shows (or is opening, or closing) a measurement of that name; -1.
    int32_t nFindStreamSlot(const std::string& strName) const;
    void vSubscribeToRTAStream(const CSmaartMeasurement& cMeasurement);
    void vUnsubscribeFromRTAStream(uint32_t ulSlot);
    // A copy of the measurement shown in the slot; false when the slot shows none.
    bool bGetStreamMeasurement(uint32_t ulSlot, CSmaartMeasurement& cMeasurement) const;
    // Hands the core an empty point list for the slot: every panel erases that trace.
    void vNotifyStreamCleared(uint32_t ulSlot);

    // ---- IMeasurementStreams
    uint32_t ulGetBanding() override;
    bool bGetStreamMeasurementColour(uint32_t ulSlot, CXPColour& cColour) override;
    int32_t nGetFirstActiveStream() override { return m_nFirstActiveStream.load(); }

private:
    struct CImpl;
    friend struct CImpl;

    enum ESlotState
    {
        SLOT_FREE,
        SLOT_OPENING,
        SLOT_OPEN,
        SLOT_CLOSING,
    };
    struct CSlot
    {
        ESlotState m_eState = SLOT_FREE;
        // A copy of the measurement shown (its name and endpoint), set while the slot is not free: the
        // client's list may change under it on the I/O thread.
        std::unique_ptr<const CSmaartMeasurement> m_pMeasurement;
    };

    void vRecomputeFirstActiveLocked();
    void vOnStreamOpened(uint32_t ulSlot);
    void vOnStreamData(uint32_t ulSlot, const MeasurementTrace& vecPoints);
    void vOnStreamEnded(uint32_t ulSlot);
    // Closes every slot that is open or opening.
    void vUnsubscribeAll();
    // Queues CCore::vResetSmaartDisplays to the main thread (one at a time).
    void vPostResetDisplays();
    void vAlert(const std::string& strText);
    void vHandleMessage(const CSmaartMessage& cMessage);

    CCore* m_pCore;
    std::atomic<EState> m_eState{STATE_IDLE};
    std::atomic<int32_t> m_nBandingIndex{0};
    std::atomic<int32_t> m_nFirstActiveStream{-1};
    std::shared_ptr<std::atomic<bool>> m_pResetPending = std::make_shared<std::atomic<bool>>(false);

    mutable std::mutex m_cMutex;
    // Under m_cMutex.
    std::string m_strHost;
    std::string m_strPort;
    std::string m_strServerDescription;
    std::vector<CSmaartMeasurement> m_vecMeasurements;
    std::array<CSlot, STREAM_SLOTS> m_aSlots{};
    CSmaartDiscoverySettings m_cDiscoverySettings;

    std::unique_ptr<CImpl> m_pImpl;
    std::array<std::unique_ptr<CSmaartStreamSlot>, STREAM_SLOTS> m_pStreamSlots;
};
