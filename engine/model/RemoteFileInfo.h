#pragma once
// The header record of a wall-remote file: name, identifier, the MAC of the device it was last
// prepared for, lock code (0 none) and the size of the serialised file at that preparation.

#include "foundation/GUID.h"

#include <cstdint>
#include <string>

class CXPArchive;

class CRemoteFileInfo
{
public:
    CRemoteFileInfo() = default;
    virtual ~CRemoteFileInfo() = default;

    // Empty name, zero MAC, lock code 0, size 0; the identifier stays.
    void vClear();
    void vSet(const std::string& strName, const uint8_t* ucMAC, int32_t lLockCode, int32_t lSize);
    bool bIsEmpty() const;
    // Version 1, name, identifier record, MAC record, lock code, size (46 bytes plus the name). On
    // load: whether the version was 1; a record cut short leaves the fields as they were.
    bool bSerialize(CXPArchive& ar);

    std::string m_strName;
    CGUID m_cGUID;
    uint8_t m_ucStorageMAC[6] = {};
    int32_t m_lLockCode = 0;
    int32_t m_lSize = 0;
};
