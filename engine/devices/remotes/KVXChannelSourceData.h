#pragma once
// One state of an amplifier source-select pane: its name and the channels it sets.

#include "devices/remotes/KVXChannelTarget.h"

#include <string>
#include <vector>

class CXPArchive;

struct CKVXChannelSourceData
{
    std::string m_strName;
    std::vector<CKVXChannelTarget> m_vecTargets;

    bool operator==(const CKVXChannelSourceData& o) const
    {
        return m_strName == o.m_strName && m_vecTargets == o.m_vecTargets;
    }
    // int32 version 1, name, int32 count, the channel target records (appended on load; a count
    // the data cannot hold fails the archive). Another version reads nothing more.
    void vSerialize(CXPArchive& ar);
};
