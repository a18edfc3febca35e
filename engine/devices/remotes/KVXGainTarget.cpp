#include "devices/remotes/KVXGainTarget.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

bool CKVXGainTarget::operator==(const CKVXGainTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 &&
           std::memcmp(m_ucIPAddress, o.m_ucIPAddress, sizeof m_ucIPAddress) == 0 &&
           m_ulChannelMask == o.m_ulChannelMask;
}

void CKVXGainTarget::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    vSerializeMacAddress(m_ucMAC, ar);
    vSerializeIPv4Record(m_ucIPAddress, ar);
    ar.bXfer(m_ulChannelMask);
}

void vSerializeIPv4Record(uint8_t* ucAddress, CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    ar.bXferBytes(ucAddress, 4);
}
