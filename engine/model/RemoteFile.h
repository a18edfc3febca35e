#pragma once
// A wall-remote file: users with PINs, pages of control items and a logo, with the transfer buffers
// a device family cuts into 1024-byte blocks when it stores the file into a device.

#include "foundation/PlatformServices.h"
#include "model/RemoteFileBasePage.h"
#include "model/RemoteFileInfo.h"
#include "model/RemoteFileUser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXPArchive;

inline constexpr uint32_t REMOTE_FILE_BLOCK_BYTES = 1024;
inline constexpr uint32_t REMOTE_FILE_MAX_LOGO_BYTES = 51200;

class CRemoteFile
{
public:
    CRemoteFile();
    virtual ~CRemoteFile();
    CRemoteFile(const CRemoteFile&) = delete;
    // A copy through a memory archive: the other file's identifiers, no transfer buffers.
    CRemoteFile& operator=(const CRemoteFile& o);

    // Users, pages, transfer buffers and logo go; the info record is cleared (identifier kept).
    void vClear();
    // Version 1, info, users, pages (type word and record each), logo. Load clears first; false for
    // a version other than 1 (the file stays empty) or a file cut short.
    bool bSerialize(CXPArchive& ar);
    bool bLoadFromBuffer(const uint8_t* pchData, int32_t lLength);
    bool bIsEmpty() const { return m_vecUsers.empty() && m_vecPages.empty(); }

    CRemoteFileUser* pcGetUser(uint32_t ulIndex) const;
    CRemoteFileBasePage* pcGetPage(uint32_t ulIndex) const;
    bool bDeleteUser(uint32_t ulIndex);
    bool bDeletePage(uint32_t ulIndex);
    void vMovePage(uint32_t ulFrom, uint32_t ulTo);
    // False when the file cannot be read or is larger than 51,200 bytes (the logo then stays).
    bool bSetLogoImageFile(const std::wstring& strPath);
    void vClearLogoImage();

    // Transfer data: the whole file serialised into a memory archive.
    bool bBuildTransferData();
    uint32_t ulGetTransferDataSize() const;
    uint32_t ulGetTransferBlockCount() const;
    // A new[] copy of block lBlock (length in lLength), or null past the end (see the block rules).
    uint8_t* pchGetTransferBlock(int32_t lBlock, int32_t& lLength) const;
    // The info record for the storing device's MAC, with the size of the file carrying it.
    void vPrepareForStore(const uint8_t* ucMAC);
    uint8_t* pchGetInfoData(int32_t& lLength) const;
    static void vReadInfoFromBuffer(const uint8_t* pchData, int32_t lLength, CRemoteFileInfo& cInfo);
    // As vReadInfoFromBuffer; false (cInfo unchanged) when the bytes do not hold a record of a version
    // this program reads.
    static bool bReadInfoFromBuffer(const uint8_t* pchData, int32_t lLength, CRemoteFileInfo& cInfo);

    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC);
    bool bReplaceDeviceMAC(const uint8_t* ucOld, const uint8_t* ucNew);
    bool bAllTargetsResolved() const;
    void vPrint() const;

    CRemoteFileInfo m_cInfo;
    std::vector<CRemoteFileUser*> m_vecUsers;     // owned
    std::vector<CRemoteFileBasePage*> m_vecPages; // owned
    CFileData m_cLogo;
    std::unique_ptr<CXPArchive> m_pcTransferData;
    std::unique_ptr<CXPArchive> m_pcInfoData;
};
