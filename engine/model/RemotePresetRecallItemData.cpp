/*
 * Compares and stores the item that recalls presets on several devices. Its targets are of their
 * own type, so storing and the device MAC work go to the preset versions of the list helpers, and
 * the item itself adds the type check, the base comparison and the version word.
 */
#include "model/RemotePresetRecallItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

bool CRemotePresetRecallItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    const auto* pOther = dynamic_cast<const CRemotePresetRecallItemData*>(&o);
    if (!pOther)
        return false;
    const CRemotePresetRecallItemData& p = *pOther;
    // Target order matters: the same presets listed in another sequence compare unequal.
    return bIsEqualBase(p) && m_vecTargets == p.m_vecTargets;
}

void CRemotePresetRecallItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        // Another version returns before the list is touched, so the present targets stay.
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    vSerializePresetTargetList(m_vecTargets, ar);
}

bool CRemotePresetRecallItemData::bIsResolved() const
{
    return bAllPresetTargetsHaveMAC(m_vecTargets);
}

void CRemotePresetRecallItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolvePresetTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
}

bool CRemotePresetRecallItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    return bReplacePresetTargetsMAC(m_vecTargets, ucOld, ucNew);
}
