/*
 * Copies and compares named lists of parameter references, leaving each pair's comparison to
 * CRemoteParamRef.
 */
#include "foundation/RemoteParamList.h"

void CRemoteParamList::assign(const CRemoteParamList& o)
{
    if (this == &o)
        return;
    m_strName = o.m_strName;
    m_vecRefs = o.m_vecRefs;
}

bool CRemoteParamList::operator==(const CRemoteParamList& o) const
{
    // Equal sizes are settled first, so one index is valid in both vectors below.
    if (m_strName != o.m_strName || m_vecRefs.size() != o.m_vecRefs.size())
        return false;
    for (size_t i = 0; i < m_vecRefs.size(); ++i)
        if (!(m_vecRefs[i] == o.m_vecRefs[i]))
            return false;
    return true;
}
