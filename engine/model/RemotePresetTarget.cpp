#include "model/RemotePresetTarget.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

bool CRemotePresetTarget::operator==(const CRemotePresetTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 && m_lPresetIndex == o.m_lPresetIndex;
}

void CRemotePresetTarget::vSerialize(CXPArchive& ar)
{
    vSerializeMacAddress(m_ucMAC, ar);
    ar.bXfer(m_lPresetIndex);
    ar.bXfer(m_lDeviceId);
}

void vSerializePresetTargetList(std::vector<CRemotePresetTarget>& vec, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(static_cast<int32_t>(vec.size()));
        for (CRemotePresetTarget& t : vec)
            t.vSerialize(ar);
        return;
    }
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return;
    if (lCount < 0 || static_cast<uint64_t>(lCount) * 4 > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return;
    }
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        CRemotePresetTarget t;
        t.vSerialize(ar);
        if (ar.bIsGood())
            vec.push_back(t);
    }
}
