/*
 * Compares and stores the item that changes several gains, and passes the device MAC work on to
 * the helpers shared by the target lists. The body is a version word followed by the gain fields;
 * the field part is a free function so that another owner of the same fields can write the same
 * layout under its own version word.
 */
#include "model/RemoteGainChangeItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

bool CRemoteGainChangeItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    // The pointer form of the cast gives null for an item of another kind, so comparing mixed
    // kinds yields false instead of throwing.
    const auto* pOther = dynamic_cast<const CRemoteGainChangeItemData*>(&o);
    if (!pOther)
        return false;
    const CRemoteGainChangeItemData& p = *pOther;
    // The target lists are compared in order: the same targets in another sequence make the items
    // unequal.
    return bIsEqualBase(p) && m_lMaxGain == p.m_lMaxGain && m_lMinGain == p.m_lMinGain &&
           m_lIncrement == p.m_lIncrement && m_lDisplayOffset == p.m_lDisplayOffset &&
           m_lFlags == p.m_lFlags && m_vecTargets == p.m_vecTargets;
}

void CRemoteGainChangeItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        // Another version returns before any field is read, so limits, flags and targets keep
        // their present values.
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    vSerializeRemoteGainFields(ar, m_lMaxGain, m_lMinGain, m_lIncrement, m_lDisplayOffset, m_lFlags,
                               m_vecTargets);
}

void vSerializeRemoteGainFields(CXPArchive& ar, int32_t& lMaxGain, int32_t& lMinGain, int32_t& lIncrement,
                                int32_t& lDisplayOffset, int32_t& lFlags,
                                std::vector<CRemoteParamTarget>& vecTargets)
{
    // The same calls serve both directions, so their order is the file layout; moving one would
    // misread files already stored.
    ar.bXfer(lMaxGain);
    ar.bXfer(lMinGain);
    ar.bXfer(lIncrement);
    ar.bXfer(lDisplayOffset);
    ar.bXfer(lFlags);
    vSerializeTargetList(vecTargets, ar);
}

bool CRemoteGainChangeItemData::bIsResolved() const
{
    return bAllTargetsHaveMAC(m_vecTargets);
}

void CRemoteGainChangeItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
}

bool CRemoteGainChangeItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
}
