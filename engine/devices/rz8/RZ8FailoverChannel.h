#pragma once
// The failover record of one RZ8 input (failover channel n + 1 of input n): its three failover
// sources and the level of the failover channel.

#include "devices/rz8/RZ8Constants.h"
#include "model/FailoverSourceSelectObj.h"
#include "model/MeterObj.h"

#include <array>

class CXPArchive;

class CRZ8FailoverChannel
{
public:
    CRZ8FailoverChannel() = default;

    // Every source to flag 0, source 0, type 0 (no message); the state values stay.
    void vClear();
    // Source k (0-2) to flag 0, source ulInput, type 3 - k: network, AES and analogue input n.
    void vSetDefaultSources(uint32_t ulInput);

    // Archive form, version 1: int32 1, the three sources' records. Another version or a record cut
    // short changes nothing, fails the archive and prints why.
    void vSerialize(CXPArchive& ar);
    bool bLoad(CXPArchive& ar);
    void vStore(CXPArchive& ar);

    std::array<CFailoverSourceSelectObj, RZ8_FAILOVER_SOURCES> m_acSources;
    CMeterObj m_cMeter;
};
