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
    vSerializeTargetList(m_vecOutputs, ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(static_cast<int32_t>(m_vecStates.size()));
        for (CRemoteSourceState& s : m_vecStates)
        {
            vArchiveWriteString(ar, s.m_strName);
            vSerializeTargetList(s.m_vecTargets, ar);
        }
        return;
    }
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return;
    // A state takes at least its name length and target count.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * 8 > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return;
    }
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        CRemoteSourceState s;
        vArchiveReadString(ar, s.m_strName);
        vSerializeTargetList(s.m_vecTargets, ar);
        if (ar.bIsGood())
            m_vecStates.push_back(std::move(s));
    }
}

bool CRemoteSourceSelectItemData::bIsResolved() const
{
    return bAllTargetsHaveMAC(m_vecOutputs);
}

void CRemoteSourceSelectItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecOutputs, lDeviceId, ucMAC);
    for (CRemoteSourceState& s : m_vecStates)
        vResolveTargetsMAC(s.m_vecTargets, lDeviceId, ucMAC);
}

bool CRemoteSourceSelectItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    bool bChanged = bReplaceTargetsMAC(m_vecOutputs, ucOld, ucNew);
    for (CRemoteSourceState& s : m_vecStates)
        bChanged = bReplaceTargetsMAC(s.m_vecTargets, ucOld, ucNew) || bChanged;
    return bChanged;
}
