#pragma once
// The wall-remote file a unit keeps, moved in 1024-byte blocks: the information reply (161) decides
// whether the file waiting here is stored in the unit (158 -> 159 per block -> 160 -> 176) or the
// unit's own file is fetched (162 per block). A locked file in the unit is never overwritten by a file
// with another lock code: the user is told and the unit's file is fetched instead.
//
// Every reply comes from the unit: the information record must lie inside its payload, a fetched
// file is refused above the family's largest size (no buffer of a size the unit made up), a block
// must be the one asked for and lie inside the file, and a block stored must be one the file has. A
// reply the link matched to no request of its own (a late copy) changes nothing.
//
// The files are the device's own members; the object only drives them. Comms thread, under the
// device's comms mutex (the link's read handler), except vStorePending, which the sync calls there too.

#include <cstdint>
#include <memory>

class CDevice;
class CRemoteFile;
struct CRemoteFileLoadSaveInfo;

class CRemoteFileTransfer
{
public:
    static constexpr int32_t STORE_START = 158;
    static constexpr int32_t STORE_BLOCK = 159;
    static constexpr int32_t STORE_FINISH = 160;
    static constexpr int32_t GET_INFO = 161;
    static constexpr int32_t GET_BLOCK = 162;
    static constexpr int32_t SET_INFO = 176;

    struct Settings
    {
        const char* pszFamily = "";   // opens the refusal lines
        const char* pszFileName = ""; // the family the file lines name ("Remote File for <it> Device : ...")
        uint32_t ulMaxFileSize = 1u << 20;
    };

    // cStored: the unit's file as this program knows it; cPending: a file waiting to be stored in the
    // unit (empty: none).
    CRemoteFileTransfer(CDevice& cDevice, CRemoteFile& cStored, CRemoteFile& cPending, Settings cSettings);
    ~CRemoteFileTransfer();

    static bool bIsTransferMethod(int32_t lMethod)
    {
        return (lMethod >= STORE_START && lMethod <= GET_BLOCK) || lMethod == SET_INFO;
    }
    // bAck: the payload is the bare acknowledgement word.
    void vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p, bool bAck);
    // The pending file becomes the stored one and its store starts (158 with its size).
    void vStorePending();
    // The core's store of a file: it becomes the stored one, its store starts, and the progress
    // record counts its blocks from 0.
    void vStore(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress);
    // The stored file forgotten and the unit given an empty information record (176).
    void vDeleteStored();
    // The unit holds a file as far as this program knows (its information record is not empty).
    bool bHasStoredFile() const;
    // A fetch is running (its buffer is held).
    bool bIsFetching() const { return m_pucBuffer != nullptr; }

private:
    void vHandleInfo(uint32_t ulLength, const uint8_t* p, bool bAck);
    void vHandleBlockStored(uint32_t ulLength, const uint8_t* p);
    void vReportStoreProgress(uint32_t ulBlocks);
    void vHandleStoreFinished(uint32_t ulLength, const uint8_t* p);
    void vHandleInfoStored(uint32_t ulLength, const uint8_t* p);
    void vStartFetch();
    void vHandleBlock(uint32_t ulLength, const uint8_t* p);
    bool bQueueStoreBlock(int32_t lBlock);
    void vQueueBlockRequest(uint32_t ulBlock);
    void vEndFetch();
    void vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const;

    CDevice& m_cDevice;
    CRemoteFile& m_cStored;
    CRemoteFile& m_cPending;
    Settings m_cSettings;
    std::unique_ptr<uint8_t[]> m_pucBuffer; // the fetch's buffer, of the file's size
    uint32_t m_ulBufferSize = 0;
    uint32_t m_ulNextBlock = 0;
};
