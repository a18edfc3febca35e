#include "model/RemoteParamTarget.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

bool CRemoteParamTarget::operator==(const CRemoteParamTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 &&
           std::memcmp(m_alWords, o.m_alWords, sizeof m_alWords) == 0;
}

void CRemoteParamTarget::vSerialize(CXPArchive& ar)
{
    vSerializeMacAddress(m_ucMAC, ar);
    for (int32_t& l : m_alWords)
        ar.bXfer(l);
}

void vSerializeTargetList(std::vector<CRemoteParamTarget>& vec, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(static_cast<int32_t>(vec.size()));
        for (CRemoteParamTarget& t : vec)
            t.vSerialize(ar);
        return;
    }
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return;
    // Each target takes at least its MAC record's version word.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * 4 > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return;
    }
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        CRemoteParamTarget t;
        t.vSerialize(ar);
        if (ar.bIsGood())
            vec.push_back(t);
    }
}

bool bAllTargetsHaveMAC(const std::vector<CRemoteParamTarget>& vec)
{
    for (const CRemoteParamTarget& t : vec)
        if (bIsZeroMAC(t.m_ucMAC))
            return false;
    return true;
}

void vResolveTargetsMAC(std::vector<CRemoteParamTarget>& vec, int32_t lDeviceId, const uint8_t* ucMAC)
{
    for (CRemoteParamTarget& t : vec)
        if (bIsZeroMAC(t.m_ucMAC) && t.lGetDeviceId() == lDeviceId)
            std::memcpy(t.m_ucMAC, ucMAC, sizeof t.m_ucMAC);
}

bool bReplaceTargetsMAC(std::vector<CRemoteParamTarget>& vec, const uint8_t* ucOld, const uint8_t* ucNew)
{
    bool bChanged = false;
    for (CRemoteParamTarget& t : vec)
        if (std::memcmp(t.m_ucMAC, ucOld, sizeof t.m_ucMAC) == 0)
        {
            std::memcpy(t.m_ucMAC, ucNew, sizeof t.m_ucMAC);
            bChanged = true;
        }
    return bChanged;
}
