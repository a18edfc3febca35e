#pragma once
// A named list of remote parameter references (one state of a source-select item).

#include "foundation/RemoteParamRef.h"

#include <string>
#include <vector>

class CRemoteParamList
{
public:
    CRemoteParamList() = default;
    CRemoteParamList(const CRemoteParamList& o) = default;
    CRemoteParamList& operator=(const CRemoteParamList& o) = default;
    void assign(const CRemoteParamList& o);
    // Same name bytes, same number of references, and each pair equal in order.
    bool operator==(const CRemoteParamList& o) const;
    bool operator!=(const CRemoteParamList& o) const { return !(*this == o); }

    std::string m_strName;
    std::vector<CRemoteParamRef> m_vecRefs;
};
