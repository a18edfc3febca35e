#pragma once
// The target of a wall-remote item: the device's MAC (all zero while unknown) and six words: the
// device's model type, four words of the parameter address the device family defines, and the
// device id in the system.

#include <cstdint>
#include <vector>

class CXPArchive;

struct CRemoteParamTarget
{
    uint8_t m_ucMAC[6] = {};
    int32_t m_alWords[6] = {};

    int32_t lGetDeviceId() const { return m_alWords[5]; }
    void vClear() { *this = CRemoteParamTarget{}; }
    bool operator==(const CRemoteParamTarget& o) const;

    // MAC record (int32 1, 6 bytes), then the six words; 34 bytes.
    void vSerialize(CXPArchive& ar);
};

// A list of targets: int32 count, then the targets. On load the read targets are appended; a count
// the data cannot hold fails the archive.
void vSerializeTargetList(std::vector<CRemoteParamTarget>& vec, CXPArchive& ar);
// The item walks shared by every target list.
bool bAllTargetsHaveMAC(const std::vector<CRemoteParamTarget>& vec);
void vResolveTargetsMAC(std::vector<CRemoteParamTarget>& vec, int32_t lDeviceId, const uint8_t* ucMAC);
bool bReplaceTargetsMAC(std::vector<CRemoteParamTarget>& vec, const uint8_t* ucOld, const uint8_t* ucNew);
