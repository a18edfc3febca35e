#pragma once
// A preset recalled by a wall-remote preset-recall item: device MAC, preset index, device id.

#include <cstdint>
#include <vector>

class CXPArchive;

struct CRemotePresetTarget
{
    uint8_t m_ucMAC[6] = {};
    int32_t m_lPresetIndex = 0;
    int32_t m_lDeviceId = 0;

    void vClear() { *this = CRemotePresetTarget{}; }
    // MAC and preset index; the device id is not compared.
    bool operator==(const CRemotePresetTarget& o) const;
    // MAC record, preset index, device id (the records of the first version have no device id).
    void vSerialize(CXPArchive& ar, bool bWithDeviceId = true);
};

// int32 count, then the targets (appended on load; a count the data cannot hold fails the archive).
void vSerializePresetTargetList(std::vector<CRemotePresetTarget>& vec, CXPArchive& ar,
                                bool bWithDeviceId = true);
// The item walks shared by every preset target list.
bool bAllPresetTargetsHaveMAC(const std::vector<CRemotePresetTarget>& vec);
void vResolvePresetTargetsMAC(std::vector<CRemotePresetTarget>& vec, int32_t lDeviceId, const uint8_t* ucMAC);
bool bReplacePresetTargetsMAC(std::vector<CRemotePresetTarget>& vec, const uint8_t* ucOld,
                              const uint8_t* ucNew);
