#pragma once
// What the core needs of a peer-program device: the identifier of the program copy it stands for.
// The peer class (a CDSPDevice of family 0, above the core) implements this interface as well, so that
// the discovery handlers can tell a peer answering again from a new one without naming its class.

#include "foundation/GUID.h"

#include <cstdint>

class IPeerIdentity
{
public:
    virtual ~IPeerIdentity() = default;
    // The GUID learnt from the peer's record; nil until the peer has sent it.
    virtual const CGUID& cGetPeerGUID() const = 0;
};

// What the peer link of the core needs of a peer-program device besides its identifier: the message
// counters kept for that peer and the request for its record.
class IPeerCounters
{
public:
    virtual ~IPeerCounters() = default;
    // Highest message counter received from the peer, and the counter of messages sent to it.
    virtual uint32_t ulGetRxCounter() const = 0;
    virtual void vSetRxCounter(uint32_t ulCounter) = 0;
    virtual uint32_t ulGetTxCounter() const = 0;
    // Queues the device-information request (channel -1, object 0, method 104, this program's GUID).
    virtual void vRequestPeerInfo() = 0;
};
