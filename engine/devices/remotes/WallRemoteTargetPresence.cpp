/*
 * Takes a snapshot of the MACs of the core's devices when built, then answers whether the targets
 * in a list belong to devices in the system. Questions by MAC search that snapshot, while
 * questions by device id go to the core itself, so an object kept while the device list changes
 * could mix old and new answers. The list questions differ in how they treat a target with a zero
 * MAC: look it up by id, let it pass, or leave its whole state untested. An empty list answers
 * true.
 */
#include "devices/remotes/WallRemoteTargetPresence.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/SharedHelpers.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"
#include "model/RemoteSourceState.h"

#include <algorithm>
#include <cstring>

CWallRemoteTargetPresence::CWallRemoteTargetPresence(const CCore* pcCore) : m_pcCore(pcCore)
{
    // Without a core the list stays empty, so no MAC is known; bTargetThere tests the pointer
    // again before it looks up an id.
    if (!pcCore)
        return;
    // A zero MAC means "not known by MAC" in the targets, so a device without one must stay out of
    // the list, or bKnownMAC would match such targets to it.
    for (const CDevice* pcDevice : pcCore->m_vecDevices)
        if (pcDevice && !bIsZeroMAC(pcDevice->m_ucMAC))
        {
            std::array<uint8_t, 6> a{};
            std::memcpy(a.data(), pcDevice->m_ucMAC, a.size());
            m_vecMACs.push_back(a);
        }
}

bool CWallRemoteTargetPresence::bKnownMAC(const uint8_t* ucMAC) const
{
    return std::any_of(m_vecMACs.begin(), m_vecMACs.end(),
                       [ucMAC](const std::array<uint8_t, 6>& a)
                       { return std::memcmp(a.data(), ucMAC, 6) == 0; });
}

bool CWallRemoteTargetPresence::bTargetThere(const uint8_t* ucMAC, int32_t lDeviceId) const
{
    // A non-zero MAC decides alone: when it is not found, the id is not tried, even if some device
    // has that id.
    if (!bIsZeroMAC(ucMAC))
        return bKnownMAC(ucMAC);
    return m_pcCore && m_pcCore->pcGetDevice(lDeviceId) != nullptr;
}

bool CWallRemoteTargetPresence::bPresetTargetsThere(const std::vector<CRemotePresetTarget>& vec) const
{
    return std::all_of(vec.begin(), vec.end(),
                       [this](const CRemotePresetTarget& t)
                       { return bTargetThere(t.m_ucMAC, t.m_lDeviceId); });
}

bool CWallRemoteTargetPresence::bParamTargetsThere(const std::vector<CRemoteParamTarget>& vec) const
{
    return std::all_of(vec.begin(), vec.end(),
                       [this](const CRemoteParamTarget& t)
                       { return bTargetThere(t.m_ucMAC, t.lGetDeviceId()); });
}

bool CWallRemoteTargetPresence::bOutputsThere(const std::vector<CRemoteParamTarget>& vec) const
{
    // Unlike bParamTargetsThere, the device id plays no part: a zero MAC with an unknown MAC
    // beside it fails, but a zero MAC beside known ones passes.
    return std::all_of(vec.begin(), vec.end(),
                       [this](const CRemoteParamTarget& t)
                       { return bIsZeroMAC(t.m_ucMAC) || bKnownMAC(t.m_ucMAC); });
}

bool CWallRemoteTargetPresence::bStatesThere(const std::vector<CRemoteSourceState>& vec) const
{
    for (const CRemoteSourceState& s : vec)
    {
        // One zero MAC exempts the whole state: sources {zero, unknown} are skipped, {known,
        // unknown} make the answer false. A state without sources passes both tests.
        const bool bAllKnownByMAC =
            std::none_of(s.m_vecTargets.begin(), s.m_vecTargets.end(),
                         [](const CRemoteParamTarget& t) { return bIsZeroMAC(t.m_ucMAC); });
        if (bAllKnownByMAC &&
            !std::all_of(s.m_vecTargets.begin(), s.m_vecTargets.end(),
                         [this](const CRemoteParamTarget& t) { return bKnownMAC(t.m_ucMAC); }))
            return false;
    }
    return true;
}
