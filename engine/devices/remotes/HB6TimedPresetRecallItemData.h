#pragma once
// A timed preset of the touch remote: presets of DSP devices recalled at a set time on the chosen
// days of the week.

#include "model/RemotePresetTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CXPArchive;

inline constexpr int HB6_TIMED_PRESETS = 10;

class CHB6TimedPresetRecallItemData
{
public:
    CHB6TimedPresetRecallItemData() = default;
    explicit CHB6TimedPresetRecallItemData(const std::string& strName) : m_strName(strName) {}
    virtual ~CHB6TimedPresetRecallItemData() = default;

    virtual bool bIsResolved() const { return bAllPresetTargetsHaveMAC(m_vecTargets); }
    virtual void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
    {
        vResolvePresetTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
    }
    virtual bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
    {
        return bReplacePresetTargetsMAC(m_vecTargets, ucOld, ucNew);
    }
    virtual void vSetTargetDeviceType(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/, int32_t /*lModelType*/)
    {
    }
    // Version 2 (written): name, the 4 schedule bytes, preset targets with their device id; version
    // 1 has no device id in its targets; another version reads nothing more. On load false only
    // when the archive failed.
    virtual bool bSerialize(CXPArchive& ar);

    // The timed preset message for the row: int32 row, the schedule bytes, a 60-byte name, int32
    // count, 10 bytes a target. Bytes written, or 0 (nothing written) when it does not fit.
    int64_t llGetEncodedSize() const { return 72 + 10 * static_cast<int64_t>(m_vecTargets.size()); }
    size_t nEncode(int32_t lRow, uint8_t* pchBuffer, size_t nCapacity) const;

    bool bIsEnabled() const { return (m_ucSchedule[0] & 1) != 0; }

    std::string m_strName;
    // Flags (bit 0 enabled, bits 1 to 7 Monday to Sunday), hour, minute, 0.
    uint8_t m_ucSchedule[4] = {0, 18, 0, 0};
    std::vector<CRemotePresetTarget> m_vecTargets;
};
