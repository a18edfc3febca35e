#pragma once
// A stand-in for the measurement program, for tests and for trying the application without it. It
// answers discovery probes, serves the WebSocket API (the list of spectrum measurements and the
// details of each) and streams made-up spectra on each measurement's endpoint. On request it drops
// every connection without a closing handshake, sends a given text (malformed, oversized or wrongly
// typed JSON) to the API connections or the streams, or stalls (stops reading and writing).
//
// It listens and answers on loopback addresses only. It runs its own thread; every method may be
// called from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSmaartStandIn
{
public:
    struct CMeasurement
    {
        std::string strName;
        std::string strEndpoint;        // WebSocket path of its stream
        uint32_t ulColour = 0xFFFF0000; // 0xAARRGGBB
        bool bActive = true;
        float fLevel = -20.0f; // dB of the flat spectrum it streams
    };
    struct CSettings
    {
        std::string strAddress = "127.0.0.1";
        // Bound to every address of the network namespace and answering every sender, so that a
        // program's broadcast probe finds it as it would on site: refused unless the stand-in runs
        // in a network namespace other than the machine's own (nothing it says leaves the machine).
        bool bInPrivateNamespace = false;
        uint16_t usApiPort = 0; // 0: any free port
        // UDP ports answered, each with its signature ("HELO", "SRT!", "SLE!"); port 0: any free port.
        std::vector<std::pair<uint16_t, std::string>> vecProbePorts;
        std::vector<CMeasurement> vecMeasurements;
        uint32_t ulStreamRateHz = 10;
        uint32_t ulPointsPerMessage = 256;
    };

    explicit CSmaartStandIn(const CSettings& cSettings);
    ~CSmaartStandIn();
    CSmaartStandIn(const CSmaartStandIn&) = delete;
    CSmaartStandIn& operator=(const CSmaartStandIn&) = delete;

    // False with the reason when a socket could not be opened.
    bool bStart(std::string& strError);
    uint16_t usGetApiPort() const;
    // The UDP ports actually bound, in the order given.
    std::vector<uint16_t> vecGetProbePorts() const;

    // Faults.
    void vDropConnections();                                // every socket closed at once
    void vCloseApiConnections();                            // with the WebSocket closing handshake
    void vSendToApiConnections(const std::string& strText); // sent as one text message
    void vSendToStreams(const std::string& strText);
    void vSetStalled(bool bStalled);
    void vSetMeasurements(const std::vector<CMeasurement>& vecMeasurements);

    // What was seen: API requests read, stream messages sent, connections accepted.
    uint32_t ulGetRequestCount() const;
    uint32_t ulGetStreamMessageCount() const;
    uint32_t ulGetOpenStreamCount() const;
    uint32_t ulGetApiConnectionCount() const;

    struct CImpl;

private:
    friend struct CStandInSession;
    std::shared_ptr<CImpl> m_pImpl;
};
