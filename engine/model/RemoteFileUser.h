#pragma once
// A user of a wall-remote file: name, PIN (shown as six digits) and a permissions word.

#include <cstdint>
#include <string>

class CXPArchive;

class CRemoteFileUser
{
public:
    CRemoteFileUser() = default;
    CRemoteFileUser(const std::string& strName, int32_t lPIN, int32_t lPermissions)
        : m_strName(strName), m_lPIN(lPIN), m_lPermissions(lPermissions)
    {
    }

    // Version 1, name, PIN, permissions. On load false for another version or a record cut short.
    bool bSerialize(CXPArchive& ar);
    void vPrint() const;

    std::string m_strName = "User";
    int32_t m_lPIN = 0;
    int32_t m_lPermissions = 0;
};
