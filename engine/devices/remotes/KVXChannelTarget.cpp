/*
 * Compares channel targets field by field and stores or loads them in one fixed field order,
 * borrowing the IPv4 record routine from the gain target.
 */
#include "devices/remotes/KVXChannelTarget.h"

#include "devices/remotes/KVXGainTarget.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

bool CKVXChannelTarget::operator==(const CKVXChannelTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 &&
           std::memcmp(m_ucIPAddress, o.m_ucIPAddress, sizeof m_ucIPAddress) == 0 &&
           m_lChannel == o.m_lChannel && m_lSource == o.m_lSource;
}

void CKVXChannelTarget::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    // The order of these four transfers is the stored layout, so changing it would misread
    // existing data.
    vSerializeMacAddress(m_ucMAC, ar);
    vSerializeIPv4Record(m_ucIPAddress, ar);
    ar.bXfer(m_lChannel);
    ar.bXfer(m_lSource);
}
