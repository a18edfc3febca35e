#pragma once
// Whether the devices a wall remote's item controls are in the system: a target known by MAC is
// there when a device of the core has that MAC (online or not, the remote itself included); one not
// yet known by MAC when the core has a device with its id. The source selects look at less: their
// outputs known by MAC only, and whole states whose sources are all known by MAC.
//
// Built once per question from the core's device list (main thread, or under the core's lock).

#include <array>
#include <cstdint>
#include <vector>

class CCore;
struct CRemotePresetTarget;
struct CRemoteParamTarget;
struct CRemoteSourceState;

class CWallRemoteTargetPresence
{
public:
    explicit CWallRemoteTargetPresence(const CCore* pcCore);

    bool bKnownMAC(const uint8_t* ucMAC) const;
    bool bPresetTargetsThere(const std::vector<CRemotePresetTarget>& vec) const;
    bool bParamTargetsThere(const std::vector<CRemoteParamTarget>& vec) const;
    // Outputs not yet known by MAC pass.
    bool bOutputsThere(const std::vector<CRemoteParamTarget>& vec) const;
    // A state with a source not yet known by MAC is not tested; the others need every source.
    bool bStatesThere(const std::vector<CRemoteSourceState>& vec) const;

private:
    bool bTargetThere(const uint8_t* ucMAC, int32_t lDeviceId) const;

    const CCore* m_pcCore;
    std::vector<std::array<uint8_t, 6>> m_vecMACs;
};
