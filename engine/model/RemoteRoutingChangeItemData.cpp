/*
 * Implements the routing-change item by passing its one target list to the shared target helpers.
 * The archived body is the version word 1 followed by that list, and the same method stores and
 * loads it.
 */
#include "model/RemoteRoutingChangeItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

bool CRemoteRoutingChangeItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    // An item of another type gives null here and so compares unequal; only after this check can
    // the two target lists be compared.
    const auto* pOther = dynamic_cast<const CRemoteRoutingChangeItemData*>(&o);
    if (!pOther)
        return false;
    const CRemoteRoutingChangeItemData& p = *pOther;
    return bIsEqualBase(p) && m_vecTargets == p.m_vecTargets;
}

void CRemoteRoutingChangeItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    vSerializeTargetList(m_vecTargets, ar);
}

bool CRemoteRoutingChangeItemData::bIsResolved() const
{
    return bAllTargetsHaveMAC(m_vecTargets);
}

void CRemoteRoutingChangeItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
}

bool CRemoteRoutingChangeItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
}
