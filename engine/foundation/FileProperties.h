#pragma once
// Header record of the system file. Besides five header values carried unchanged it holds the
// counters from which new device, system-group and link-group ids are handed out (post-incremented),
// so that ids are never reused within one file.

#include <cstdint>

class CXPArchive;

class CFileProperties
{
public:
    static constexpr int32_t CURRENT_VERSION = 2;

    CFileProperties() = default;
    virtual ~CFileProperties() = default;

    // Store writes version 2 (34 bytes) and returns true when it was written. Load: version 2 reads
    // every field, version 1 all but the two group counters (they keep their values); any other
    // version, or a record that ends early, returns false and leaves every field as it was.
    bool vSerialize(CXPArchive& ar);

    uint8_t m_ucHeaderByte1 = 0;
    uint8_t m_ucHeaderByte2 = 1;
    int32_t m_lHeaderWord1 = 0;
    int32_t m_lHeaderWord2 = -1;
    int32_t m_lHeaderWord3 = 0;
    int32_t m_ulNextDeviceId = 1;
    int32_t m_ulNextSystemGroupId = 1;
    int32_t m_ulNextLinkGroupId = 1;
};
