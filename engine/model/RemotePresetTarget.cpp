/*
 * Compares, archives and walks the preset targets of a wall-remote item. A target with an all-zero
 * MAC is still unresolved and is tied to its device by the device id alone; the resolve walk fills
 * in the MAC, and the replace walk can later swap it for another. Storing and loading share one
 * path, as the record function works in whichever direction the archive runs.
 */
#include "model/RemotePresetTarget.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "model/RemoteRecordList.h"

#include <cstring>

bool CRemotePresetTarget::operator==(const CRemotePresetTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 && m_lPresetIndex == o.m_lPresetIndex;
}

void CRemotePresetTarget::vSerialize(CXPArchive& ar, bool bWithDeviceId)
{
    vSerializeMacAddress(m_ucMAC, ar);
    ar.bXfer(m_lPresetIndex);
    // The flag must match the layout the records were written with: reading an id that was not
    // stored would eat into the next record.
    if (bWithDeviceId)
        ar.bXfer(m_lDeviceId);
}

void vSerializePresetTargetList(std::vector<CRemotePresetTarget>& vec, CXPArchive& ar, bool bWithDeviceId)
{
    // A preset target takes at least its MAC record's version word and the preset index.
    vSerializeRemoteRecordList(vec, ar, 8,
                               [bWithDeviceId](CRemotePresetTarget& t, CXPArchive& a)
                               { t.vSerialize(a, bWithDeviceId); });
}

bool bAllPresetTargetsHaveMAC(const std::vector<CRemotePresetTarget>& vec)
{
    // An empty list passes.
    for (const CRemotePresetTarget& t : vec)
        if (bIsZeroMAC(t.m_ucMAC))
            return false;
    return true;
}

void vResolvePresetTargetsMAC(std::vector<CRemotePresetTarget>& vec, int32_t lDeviceId, const uint8_t* ucMAC)
{
    for (CRemotePresetTarget& t : vec)
        if (bIsZeroMAC(t.m_ucMAC) && t.m_lDeviceId == lDeviceId)
            std::memcpy(t.m_ucMAC, ucMAC, sizeof t.m_ucMAC);
}

bool bReplacePresetTargetsMAC(std::vector<CRemotePresetTarget>& vec, const uint8_t* ucOld,
                              const uint8_t* ucNew)
{
    bool bChanged = false;
    // The walk does not stop at the first match, because several targets may name presets of the
    // same device.
    for (CRemotePresetTarget& t : vec)
        if (std::memcmp(t.m_ucMAC, ucOld, sizeof t.m_ucMAC) == 0)
        {
            std::memcpy(t.m_ucMAC, ucNew, sizeof t.m_ucMAC);
            bChanged = true;
        }
    return bChanged;
}
