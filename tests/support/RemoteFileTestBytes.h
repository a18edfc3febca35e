#pragma once
// Wall-remote files and the unit's remote-file replies for the tests of the units that keep one:
// a file of a chosen size, its bytes as a store sends them, and the information (161) and block
// (162) replies written from their layouts.

#include "support/DeviceTestBytes.h"

#include "foundation/XPArchive.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"

#include <memory>
#include <string>

namespace devtest
{

// A file with users of the given name lengths and one page.
inline void vFillRemoteFile(CRemoteFile& f, size_t nUsers, size_t nNameLength, int32_t lLockCode = 0)
{
    f.vClear();
    f.m_cInfo.m_strName = "Lobby";
    f.m_cInfo.m_lLockCode = lLockCode;
    for (size_t i = 0; i < nUsers; ++i)
        f.m_vecUsers.push_back(
            new CRemoteFileUser(std::string(nNameLength, char('a' + i % 26)), int32_t(i), 3));
    f.m_vecPages.push_back(new CRemoteFileBasicPage("Main"));
}

// The serialised form of a file, as a store for the unit of that MAC sends it.
inline Bytes vecTransferBytes(const CRemoteFile& f, const uint8_t* pucMAC)
{
    CRemoteFile copy;
    copy = f;
    copy.vPrepareForStore(pucMAC);
    Bytes v;
    for (uint32_t b = 0; b < copy.ulGetTransferBlockCount(); ++b)
    {
        int32_t lLength = 0;
        std::unique_ptr<uint8_t[]> p(copy.pchGetTransferBlock(int32_t(b), lLength));
        v.insert(v.end(), p.get(), p.get() + lLength);
    }
    return v;
}

// A 161 reply: {L, the information record of L bytes}; L = 0 when there is no file.
inline Bytes vecInfoReply(const std::string& strName, int32_t lLockCode, int32_t lSize, const uint8_t* pucMAC)
{
    Bytes v;
    if (strName.empty())
    {
        vI32(v, 0);
        return v;
    }
    CRemoteFileInfo cInfo;
    cInfo.vSet(strName, pucMAC, lLockCode, lSize);
    CXPArchive ar;
    cInfo.bSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(lLength));
    vI32(v, lLength);
    v.insert(v.end(), p.get(), p.get() + lLength);
    return v;
}

// A 162 reply: {block, n, n bytes of the data from nFrom}.
inline Bytes vecBlockReply(int32_t lBlock, const Bytes& data, size_t nFrom, size_t nCount)
{
    Bytes v;
    vI32(v, lBlock);
    vI32(v, int32_t(nCount));
    v.insert(v.end(), data.begin() + std::ptrdiff_t(nFrom), data.begin() + std::ptrdiff_t(nFrom + nCount));
    return v;
}

} // namespace devtest
