#pragma once
// One of the client's five live-data slots: a WebSocket connection to one measurement's stream
// endpoint, with its own I/O context and thread. Every operation of the connection runs on that
// thread (opening and closing are posted there), so the stream is never used from two threads.
//
// The owner hears of each opened stream, each data message (parsed, the points kept) and the end of
// every opening it asked for, exactly once: a failed opening, a read failure or a completed close.
// The thread starts with the first opening and lives until the slot is destroyed, which stops it
// and joins it.

#include "core/MeasurementPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSmaartStreamSlot
{
public:
    struct CCallbacks
    {
        std::function<void()> fnOpened;
        std::function<void(const MeasurementTrace&)> fnData;
        std::function<void()> fnEnded;
    };

    // Each stream socket asks for this receive buffer.
    static constexpr int32_t RECEIVE_BUFFER_BYTES = 512 * 1024;
    // Resolving, connecting and each handshake (the closing one too) end within this time.
    static constexpr uint32_t HANDSHAKE_TIMEOUT_MS = 5000;

    CSmaartStreamSlot(uint32_t ulIndex, CCallbacks cCallbacks);
    ~CSmaartStreamSlot();
    CSmaartStreamSlot(const CSmaartStreamSlot&) = delete;
    CSmaartStreamSlot& operator=(const CSmaartStreamSlot&) = delete;

    // Any thread. Opens the stream (the slot must be free: the owner keeps the slot table).
    void vOpen(const std::string& strHost, const std::string& strPort, const std::string& strEndpoint);
    // Any thread. Starts closing an open stream, or abandons one being opened.
    void vClose();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
