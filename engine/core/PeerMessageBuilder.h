#pragma once
// What the core's command interface needs of a peer-program device: the change message that carries
// a shared value to that peer. The peer class (above the core) implements this next to its device
// base; the core finds it on the devices of m_vecPeers with a cross-cast.

class CCommsMessage;
class CParamValue;

class IPeerMessageBuilder
{
public:
    virtual ~IPeerMessageBuilder() = default;
    // A new message for the peer's send queue (the caller hands it to vAddCommsMessage), or null.
    virtual CCommsMessage* pcBuildPeerMessage(const CParamValue& cValue) = 0;
};
