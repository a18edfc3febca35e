/*
 * Compares and stores parameter targets and runs the walks over target lists that the control
 * items share. A target starts with a device id and perhaps a zero MAC; resolving fills the MAC in
 * by that id, and from then on the replace and model type walks find the target by its MAC.
 */
#include "model/RemoteParamTarget.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "model/RemoteRecordList.h"

#include <cstring>

bool CRemoteParamTarget::operator==(const CRemoteParamTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 &&
           std::memcmp(m_alWords, o.m_alWords, sizeof m_alWords) == 0;
}

void CRemoteParamTarget::vSerialize(CXPArchive& ar, const WordOrder& aOrder, size_t nWords)
{
    vSerializeMacAddress(m_ucMAC, ar);
    // The remainder keeps each index inside the six words. With an order starting 5, 0 and nWords
    // 2, the first stored word goes to m_alWords[5] and the second to m_alWords[0].
    for (size_t n = 0; n < nWords && n < aOrder.size(); ++n)
        ar.bXfer(m_alWords[aOrder[n] % 6]);
}

void vSerializeTargetList(std::vector<CRemoteParamTarget>& vec, CXPArchive& ar,
                          const CRemoteParamTarget::WordOrder& aOrder, size_t nWords)
{
    // A target takes at least its MAC record's version word and its words.
    const uint32_t ulLeast = 4 + 4 * static_cast<uint32_t>(nWords < 6 ? nWords : 6);
    // Six words give 4 + 4 * 6 = 28 bytes, four give 20. More than six count as six, as vSerialize
    // stops at the end of the order.
    vSerializeRemoteRecordList(vec, ar, ulLeast,
                               [&aOrder, nWords](CRemoteParamTarget& t, CXPArchive& a)
                               { t.vSerialize(a, aOrder, nWords); });
}

void vSetTargetsDeviceType(std::vector<CRemoteParamTarget>& vec, const uint8_t* ucMAC, int32_t lModelType)
{
    // A zero MAC means an unknown device, and matching on it would give this model type to every
    // unresolved target.
    if (!ucMAC || bIsZeroMAC(ucMAC))
        return;
    for (CRemoteParamTarget& t : vec)
        if (std::memcmp(t.m_ucMAC, ucMAC, sizeof t.m_ucMAC) == 0)
            t.m_alWords[0] = lModelType;
}

bool bAllTargetsHaveMAC(const std::vector<CRemoteParamTarget>& vec)
{
    for (const CRemoteParamTarget& t : vec)
        if (bIsZeroMAC(t.m_ucMAC))
            return false;
    // An empty list also ends here and counts as resolved.
    return true;
}

void vResolveTargetsMAC(std::vector<CRemoteParamTarget>& vec, int32_t lDeviceId, const uint8_t* ucMAC)
{
    // Both tests are needed: the id picks the device, and the zero MAC keeps targets resolved
    // earlier from being overwritten.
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
