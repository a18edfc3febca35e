#pragma once
// What the core needs of a peer-program device: the identifier of the program copy it stands for.
// The peer class (a CDSPDevice of family 0, above the core) implements this interface as well, so that
// the discovery handlers can tell a peer answering again from a new one without naming its class.

#include "foundation/GUID.h"

class IPeerIdentity
{
public:
    virtual ~IPeerIdentity() = default;
    // The GUID learnt from the peer's record; nil until the peer has sent it.
    virtual const CGUID& cGetPeerGUID() const = 0;
};
