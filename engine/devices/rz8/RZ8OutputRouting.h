#pragma once
// The routing of an RZ8 unit's physical outputs: for each of 8 analogue, 8 AES and 16 network
// outputs the signal it carries (source number and source type).

#include "devices/rz8/RZ8Constants.h"
#include "model/SourceSelectObj.h"

#include <array>

class CXPArchive;

class CRZ8OutputRouting
{
public:
    // Every entry without a source (source 0, type 0).
    CRZ8OutputRouting() = default;

    // Analogue and AES output n and network outputs 1-8 carry output channel n (source n - 1,
    // type 6); network outputs 9-16 carry nothing. Set without building messages.
    void vSetDefaults();

    // Archive form, version 1: int32 1, the 32 entries' records (analogue 1-8, AES 1-8, network
    // 1-16). Another version or a record cut short changes nothing, fails the archive and prints why.
    void vSerialize(CXPArchive& ar);
    bool bLoad(CXPArchive& ar);
    void vStore(CXPArchive& ar);

    // Entry i of the 32 in archive order; null outside.
    CSourceSelectObj* pcGetEntry(uint32_t i) { return i < RZ8_ROUTING_ENTRIES ? &m_acEntries[i] : nullptr; }

    // Analogue outputs at 0-7, AES outputs at 8-15, network outputs at 16-31.
    std::array<CSourceSelectObj, RZ8_ROUTING_ENTRIES> m_acEntries;
};
