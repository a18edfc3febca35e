#pragma once
// A page of a wall-remote file: name, identifier and the users (bit n: user n) who may use it.

#include "foundation/GUID.h"

#include <cstdint>
#include <string>

class CXPArchive;

class CRemoteFileBasePage
{
public:
    CRemoteFileBasePage() = default;
    explicit CRemoteFileBasePage(const std::string& strName) : m_strName(strName) {}
    virtual ~CRemoteFileBasePage() = default;
    CRemoteFileBasePage(const CRemoteFileBasePage&) = delete;
    CRemoteFileBasePage& operator=(const CRemoteFileBasePage&) = delete;

    // Version 1, name, identifier record, user access. On load: whether the version was 1.
    virtual bool bSerialize(CXPArchive& ar);
    virtual int32_t nGetPageType() const = 0;
    virtual void vPrint() const;
    virtual std::string strGetItemName(uint32_t ulIndex) const = 0;
    virtual void vSetItemName(uint32_t ulIndex, const std::string& strName) = 0;
    virtual int32_t nGetItemCount() const = 0;
    // Same name, identifier and user access.
    virtual bool bIsEqual(const CRemoteFileBasePage& o) const;

    std::string m_strName;
    CGUID m_cGUID;
    int32_t m_lUserAccess = 0;
};
