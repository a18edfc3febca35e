#pragma once
// A state of a wall-remote source-select item: its name and the sources it enables.

#include "model/RemoteParamTarget.h"

#include <string>
#include <vector>

struct CRemoteSourceState
{
    std::string m_strName;
    std::vector<CRemoteParamTarget> m_vecTargets;

    bool operator==(const CRemoteSourceState& o) const
    {
        return m_strName == o.m_strName && m_vecTargets == o.m_vecTargets;
    }
};
