#pragma once
// A network adapter chosen in the preferences ("Auto" lets the program choose).

#include <cstdint>
#include <string>

class CXPArchive;

class CNetworkAdapterInfo
{
public:
    CNetworkAdapterInfo();
    CNetworkAdapterInfo(const CNetworkAdapterInfo&) = default;
    CNetworkAdapterInfo& operator=(const CNetworkAdapterInfo&) = default; // all five fields

    // Same adapter: name, MAC text and adapter type equal.
    bool operator==(const CNetworkAdapterInfo& o) const;
    bool operator!=(const CNetworkAdapterInfo& o) const { return !(*this == o); }

    // Archive form: name, description, MAC text as wide strings, then uint32 adapter type. The IP
    // text is kept in memory only. Load throws std::range_error on invalid UTF-8.
    void vSerialize(CXPArchive& ar);

    std::wstring m_strName;
    std::wstring m_strDescription;
    std::wstring m_strMac;
    std::string m_strIp;
    uint32_t m_ulAdapterType = 0;
};
