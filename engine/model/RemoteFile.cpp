/*
 * Owns the users, pages and logo of one remote file and moves them to and from a byte archive.
 * Storing, loading, assignment and device transfer share the single layout in bSerialize, so its
 * two branches must change together. For a device, vPrepareForStore fills a transfer archive and a
 * separate info archive, which callers then read as blocks and as one record. Both are snapshots:
 * a later edit shows in them only after another build. Users and pages are raw pointers that the
 * file deletes, and their positions in the vectors serve as their identity elsewhere.
 */
#include "model/RemoteFile.h"

#include "foundation/XPArchive.h"
#include "model/RemoteFileBasicPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// A user takes at least its version, name length, PIN and permissions; a page its type word.
constexpr uint64_t MIN_USER_BYTES = 16;
constexpr uint64_t MIN_PAGE_BYTES = 4;
} // namespace

CRemoteFile::CRemoteFile() = default;

CRemoteFile::~CRemoteFile()
{
    vClear();
}

CRemoteFile& CRemoteFile::operator=(const CRemoteFile& o)
{
    // Assigning a file to itself must stop here, since the clear below would destroy the data
    // before it is copied.
    if (this == &o)
        return *this;
    vClear();
    CXPArchive ar;
    // bSerialize is not const because it also loads; the cast is for its storing branch, which a
    // default-built archive selects.
    const_cast<CRemoteFile&>(o).bSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchData(ar.pchCopyStreamData(lLength));
    if (pchData)
        bLoadFromBuffer(pchData.get(), lLength);
    return *this;
}

void CRemoteFile::vClear()
{
    for (CRemoteFileUser* p : m_vecUsers)
        delete p;
    m_vecUsers.clear();
    for (CRemoteFileBasePage* p : m_vecPages)
        delete p;
    m_vecPages.clear();
    m_pcTransferData.reset();
    m_pcInfoData.reset();
    m_cLogo.vClear();
    m_cInfo.vClear();
}

// Loading must read in exactly the order that storing writes, because apart from the type words
// nothing in the stream marks where a part begins.
bool CRemoteFile::bSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        m_cInfo.bSerialize(ar);
        ar.vWriteInt32(static_cast<int32_t>(m_vecUsers.size()));
        for (CRemoteFileUser* p : m_vecUsers)
            p->bSerialize(ar);
        ar.vWriteInt32(static_cast<int32_t>(m_vecPages.size()));
        for (CRemoteFileBasePage* p : m_vecPages)
        {
            ar.vWriteInt32(p->nGetPageType());
            p->bSerialize(ar);
        }
        m_cLogo.vSerialize(ar);
        return ar.bIsGood();
    }

    vClear();
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    m_cInfo.bSerialize(ar);
    int32_t lCount = 0;
    ar.bReadInt32(lCount);
    // The count is checked against the bytes left before anything is allocated: 100 users need at
    // least 1600 bytes. The 64-bit product matters, as 268435456 * 16 would wrap to 0 in 32 bits.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * MIN_USER_BYTES > ar.ullGetRemaining())
        ar.vSetFailed();
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        auto* pUser = new CRemoteFileUser();
        // The user joins the vector before it is read, so the vClear on failure also frees a user
        // that was cut short.
        m_vecUsers.push_back(pUser);
        pUser->bSerialize(ar);
    }
    lCount = 0;
    ar.bReadInt32(lCount);
    if (lCount < 0 || static_cast<uint64_t>(lCount) * MIN_PAGE_BYTES > ar.ullGetRemaining())
        ar.vSetFailed();
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        int32_t lType = 0;
        if (!ar.bReadInt32(lType) || lType != REMOTE_PAGE_BASIC)
            continue; // nothing more is read for another page type
        auto* pPage = new CRemoteFileBasicPage();
        m_vecPages.push_back(pPage);
        pPage->bSerialize(ar);
    }
    if (ar.bIsGood())
        m_cLogo.vSerialize(ar);
    // A failed archive empties the whole file, so no half-loaded users or pages remain.
    if (!ar.bIsGood())
    {
        vClear();
        return false;
    }
    return true;
}

bool CRemoteFile::bLoadFromBuffer(const uint8_t* pchData, int32_t lLength)
{
    // Four bytes are the least that can hold the version word.
    if (!pchData || lLength < 4)
        return false;
    CXPArchive ar(pchData, lLength);
    return bSerialize(ar);
}

CRemoteFileUser* CRemoteFile::pcGetUser(uint32_t ulIndex) const
{
    return ulIndex < m_vecUsers.size() ? m_vecUsers[ulIndex] : nullptr;
}

CRemoteFileBasePage* CRemoteFile::pcGetPage(uint32_t ulIndex) const
{
    return ulIndex < m_vecPages.size() ? m_vecPages[ulIndex] : nullptr;
}

// Later users move down one place, while page access masks still hold bit n for user n. The caller
// must close the gap in the masks too, as the delete-user command does.
bool CRemoteFile::bDeleteUser(uint32_t ulIndex)
{
    if (ulIndex >= m_vecUsers.size())
        return false;
    delete m_vecUsers[ulIndex];
    m_vecUsers.erase(m_vecUsers.begin() + ulIndex);
    return true;
}

bool CRemoteFile::bDeletePage(uint32_t ulIndex)
{
    if (ulIndex >= m_vecPages.size())
        return false;
    delete m_vecPages[ulIndex];
    m_vecPages.erase(m_vecPages.begin() + ulIndex);
    return true;
}

// ulTo is the place in the list after removal: moving page 0 of A B C D to 2 gives B C A D. A
// larger ulTo puts the page last.
void CRemoteFile::vMovePage(uint32_t ulFrom, uint32_t ulTo)
{
    if (ulFrom >= m_vecPages.size())
        return;
    CRemoteFileBasePage* pPage = m_vecPages[ulFrom];
    m_vecPages.erase(m_vecPages.begin() + ulFrom);
    const size_t nTo = std::min<size_t>(ulTo, m_vecPages.size());
    m_vecPages.insert(m_vecPages.begin() + static_cast<std::ptrdiff_t>(nTo), pPage);
}

bool CRemoteFile::bSetLogoImageFile(const std::wstring& strPath)
{
    // The image is read into a local first, so a refusal leaves the present logo untouched.
    CFileData cFile;
    cFile.vLoadFile(strPath, EFileKind::LogoImage);
    if (cFile.m_strName.bIsEmpty() && !cFile.m_pchData)
        return false;
    if (cFile.m_ulSize > REMOTE_FILE_MAX_LOGO_BYTES)
        return false;
    // The name is the text after the last separator of the path.
    const size_t nSlash = strPath.find_last_of(L"/\\");
    const std::wstring strName = nSlash == std::wstring::npos ? strPath : strPath.substr(nSlash + 1);
    cFile.m_strName = CXPString(sWideToUTF8(strName));
    m_cLogo = cFile;
    return true;
}

void CRemoteFile::vClearLogoImage()
{
    m_cLogo.vClear();
}

bool CRemoteFile::bBuildTransferData()
{
    m_pcTransferData = std::make_unique<CXPArchive>();
    return bSerialize(*m_pcTransferData);
}

uint32_t CRemoteFile::ulGetTransferDataSize() const
{
    return m_pcTransferData ? m_pcTransferData->ulGetPosition() : 0;
}

uint32_t CRemoteFile::ulGetTransferBlockCount() const
{
    // Rounds up: 1024 bytes make one block, 1025 make two, and no data makes none.
    return (ulGetTransferDataSize() + REMOTE_FILE_BLOCK_BYTES - 1) / REMOTE_FILE_BLOCK_BYTES;
}

// With 2500 bytes, blocks 0 and 1 hold 1024 each, block 2 starts at 2048 and holds 452, and block
// 3 is null with length 0. When the size is an exact multiple, the block just past the end has
// length 0 and is null as well.
uint8_t* CRemoteFile::pchGetTransferBlock(int32_t lBlock, int32_t& lLength) const
{
    if (!m_pcTransferData)
        return nullptr;
    const uint64_t ullSize = ulGetTransferDataSize();
    const uint64_t ullStart = static_cast<uint64_t>(std::max(lBlock, 0)) * REMOTE_FILE_BLOCK_BYTES;
    // A block before the first is no block at all.
    if (lBlock < 0 || ullStart > ullSize)
    {
        lLength = 0;
        return nullptr;
    }
    const uint64_t ullLength = std::min<uint64_t>(REMOTE_FILE_BLOCK_BYTES, ullSize - ullStart);
    lLength = static_cast<int32_t>(ullLength);
    if (ullLength == 0)
        return nullptr;
    return m_pcTransferData->pchGetBuffer(static_cast<unsigned>(ullLength), static_cast<unsigned>(ullStart));
}

// The first build only measures the file. vSet then puts that size and the MAC into the info
// record, and the second build writes the file with the updated record inside.
void CRemoteFile::vPrepareForStore(const uint8_t* ucMAC)
{
    m_pcInfoData.reset();
    bBuildTransferData();
    m_cInfo.vSet(m_cInfo.m_strName, ucMAC, m_cInfo.m_lLockCode,
                 static_cast<int32_t>(ulGetTransferDataSize()));
    bBuildTransferData();
    m_pcInfoData = std::make_unique<CXPArchive>();
    m_cInfo.bSerialize(*m_pcInfoData);
}

uint8_t* CRemoteFile::pchGetInfoData(int32_t& lLength) const
{
    const uint32_t ulSize = m_pcInfoData ? m_pcInfoData->ulGetPosition() : 0;
    lLength = static_cast<int32_t>(ulSize);
    if (ulSize == 0)
        return nullptr;
    return m_pcInfoData->pchGetBuffer(ulSize, 0);
}

void CRemoteFile::vReadInfoFromBuffer(const uint8_t* pchData, int32_t lLength, CRemoteFileInfo& cInfo)
{
    bReadInfoFromBuffer(pchData, lLength, cInfo);
}

bool CRemoteFile::bReadInfoFromBuffer(const uint8_t* pchData, int32_t lLength, CRemoteFileInfo& cInfo)
{
    if (!pchData || lLength < 4)
        return false;
    CXPArchive ar(pchData, lLength);
    const bool bRead = cInfo.bSerialize(ar);
    std::printf("Got remote file data : name = %s, size = %d\n", cInfo.m_strName.c_str(), cInfo.m_lSize);
    return bRead;
}

void CRemoteFile::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    for (CRemoteFileBasePage* pPage : m_vecPages)
        if (auto* pBasic = dynamic_cast<CRemoteFileBasicPage*>(pPage))
            for (CRemoteControlItemData* pItem : pBasic->m_vecItems)
                if (!pItem->bIsResolved())
                    pItem->vResolveDeviceMAC(lDeviceId, ucMAC);
}

bool CRemoteFile::bReplaceDeviceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    bool bChanged = false;
    for (CRemoteFileBasePage* pPage : m_vecPages)
        if (auto* pBasic = dynamic_cast<CRemoteFileBasicPage*>(pPage))
            for (CRemoteControlItemData* pItem : pBasic->m_vecItems)
                bChanged = pItem->bReplaceMAC(ucOld, ucNew) || bChanged;
    return bChanged;
}

// A file without items counts as resolved. The store command refuses a file for which this is
// false.
bool CRemoteFile::bAllTargetsResolved() const
{
    for (CRemoteFileBasePage* pPage : m_vecPages)
        if (auto* pBasic = dynamic_cast<CRemoteFileBasicPage*>(pPage))
            for (CRemoteControlItemData* pItem : pBasic->m_vecItems)
                if (!pItem->bIsResolved())
                    return false;
    return true;
}

void CRemoteFile::vPrint() const
{
    std::printf("Num Users = %d\n", static_cast<int>(m_vecUsers.size()));
    for (const CRemoteFileUser* p : m_vecUsers)
        p->vPrint();
    std::printf("Num Pages = %d\n", static_cast<int>(m_vecPages.size()));
    for (const CRemoteFileBasePage* p : m_vecPages)
        p->vPrint();
}
