/*
 * Compares and stores the item that switches several mutes, and leaves the device MAC work to the
 * shared target list helpers. The body is a version word, the option and the target list, and the
 * same transfer calls write and read it.
 */
#include "model/RemoteGainMuteItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

bool CRemoteGainMuteItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    const auto* pOther = dynamic_cast<const CRemoteGainMuteItemData*>(&o);
    if (!pOther)
        return false;
    const CRemoteGainMuteItemData& p = *pOther;
    // The name is compared here directly instead of through bIsEqualBase, which the gain change
    // item uses; targets must match in order too.
    return p.m_strName == m_strName && m_lOption == p.m_lOption && m_vecTargets == p.m_vecTargets;
}

void CRemoteGainMuteItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    ar.bXfer(m_lOption);
    // A load appends to the targets already present, so the item should start with an empty list.
    vSerializeTargetList(m_vecTargets, ar);
}

bool CRemoteGainMuteItemData::bIsResolved() const
{
    return bAllTargetsHaveMAC(m_vecTargets);
}

void CRemoteGainMuteItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
}

bool CRemoteGainMuteItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
}
