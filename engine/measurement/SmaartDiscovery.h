#pragma once
// Discovery of the measurement program, run asynchronously on the client's I/O context (never on the
// interface thread): a listener for the reply, then from each adapter address in turn an 8-byte probe
// to each port of the probe table (signature, reply port) and a bounded wait for the program to
// connect back and send its API port. Every wait is bounded: the reply connection must arrive within
// the probe's window and its eight bytes within a further window, else the next probe is tried.
// The listener is closed once a reply has been read, and whenever discovery ends.
//
// All operations are called on the I/O context's thread.

#include "measurement/SmaartDiscoverySettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace boost::asio
{
class io_context;
}

class CSmaartDiscovery
{
public:
    struct CResult
    {
        bool bFound = false;
        std::string strHost;        // dotted text of the peer that answered
        std::string strPort;        // its API port as decimal text
        std::string strDescription; // "SMAART Suite", "SMAART RT" or "SMAART LE"
    };
    using DoneFunction = std::function<void(const CResult&)>;
    using AlertFunction = std::function<void(const std::string&)>;

    CSmaartDiscovery(boost::asio::io_context& cContext, AlertFunction fnAlert);
    ~CSmaartDiscovery();
    CSmaartDiscovery(const CSmaartDiscovery&) = delete;
    CSmaartDiscovery& operator=(const CSmaartDiscovery&) = delete;

    // Starts a pass; fnDone is called once when it ends (found, failed or cancelled).
    void vStart(const CSmaartDiscoverySettings& cSettings, DoneFunction fnDone);
    // Ends a running pass at once (fnDone with nothing found, no alert); closes the listener.
    void vCancel();
    bool bIsRunning() const;

    // The product name of a probe signature; empty for an unknown one.
    static std::string strProductName(uint32_t ulSignature);

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
