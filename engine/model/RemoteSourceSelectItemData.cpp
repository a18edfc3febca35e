/*
 * Implements the source-select item over two lists, the outputs and the states, where a state
 * holds targets of its own. Work that touches device MACs therefore has to visit both lists,
 * through the helpers for plain targets and those for states.
 */
#include "model/RemoteSourceSelectItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

bool CRemoteSourceSelectItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    const auto* pOther = dynamic_cast<const CRemoteSourceSelectItemData*>(&o);
    if (!pOther)
        return false;
    const CRemoteSourceSelectItemData& p = *pOther;
    return bIsEqualBase(p) && m_vecOutputs == p.m_vecOutputs && m_vecStates == p.m_vecStates;
}

void CRemoteSourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    // The outputs go before the states in both directions. Swapping the two calls would make
    // bodies already stored unreadable.
    vSerializeTargetList(m_vecOutputs, ar);
    vSerializeSourceStateList(m_vecStates, ar);
}

bool CRemoteSourceSelectItemData::bIsResolved() const
{
    return bAllTargetsHaveMAC(m_vecOutputs);
}

void CRemoteSourceSelectItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecOutputs, lDeviceId, ucMAC);
    vResolveStatesMAC(m_vecStates, lDeviceId, ucMAC);
}

bool CRemoteSourceSelectItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    // Kept in a variable so that both replacements run: joining the calls directly with || would
    // skip the second list once the first had a match.
    const bool bOutputs = bReplaceTargetsMAC(m_vecOutputs, ucOld, ucNew);
    return bReplaceStatesMAC(m_vecStates, ucOld, ucNew) || bOutputs;
}
