/*
 * Clears, compares and archives one device parameter reference, leaving the MAC to the shared
 * helpers.
 */
#include "foundation/RemoteParamRef.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

void CRemoteParamRef::vClear()
{
    std::memset(m_ucMAC, 0, sizeof m_ucMAC);
    m_lDeviceType = 0;
    m_lObject = 0;
    m_lChannel = 0;
    m_lData1 = 0;
    m_lData2 = 0;
}

// Two references just cleared still differ when their device ids do, because vClear leaves the id
// alone.
bool CRemoteParamRef::operator==(const CRemoteParamRef& o) const
{
    return bIsSameMAC(m_ucMAC, o.m_ucMAC) && m_lDeviceType == o.m_lDeviceType && m_lObject == o.m_lObject &&
           m_lChannel == o.m_lChannel && m_lData1 == o.m_lData1 && m_lData2 == o.m_lData2 &&
           m_lDeviceId == o.m_lDeviceId;
}

void CRemoteParamRef::vSerialize(CXPArchive& ar)
{
    vSerializeMacAddress(m_ucMAC, ar);
    // The same calls load or store by the archive's mode, so their order is the stored format. A
    // word that cannot be read keeps its value.
    ar.bXfer(m_lDeviceType);
    ar.bXfer(m_lObject);
    ar.bXfer(m_lChannel);
    ar.bXfer(m_lData1);
    ar.bXfer(m_lData2);
    ar.bXfer(m_lDeviceId);
}
