/*
 * Compares and stores the item that shows several meters, and hands the device MAC work to the
 * shared target list helpers. The body is a version word, the two meter limits, the flags and the
 * targets, written and read by the same calls.
 */
#include "model/RemoteMetersItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

bool CRemoteMetersItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    const auto* pOther = dynamic_cast<const CRemoteMetersItemData*>(&o);
    if (!pOther)
        return false;
    const CRemoteMetersItemData& p = *pOther;
    // The limits count even when the flag for custom limits is clear, so two items that differ
    // just there are unequal.
    return bIsEqualBase(p) && m_lMeterMax == p.m_lMeterMax && m_lMeterMin == p.m_lMeterMin &&
           m_lFlags == p.m_lFlags && m_vecTargets == p.m_vecTargets;
}

void CRemoteMetersItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        // An unknown version leaves the limits, flags and targets as they were.
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    ar.bXfer(m_lMeterMax);
    ar.bXfer(m_lMeterMin);
    ar.bXfer(m_lFlags);
    vSerializeTargetList(m_vecTargets, ar);
}

bool CRemoteMetersItemData::bIsResolved() const
{
    return bAllTargetsHaveMAC(m_vecTargets);
}

void CRemoteMetersItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
}

bool CRemoteMetersItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
}
