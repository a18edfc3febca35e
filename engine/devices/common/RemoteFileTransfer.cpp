#include "devices/common/RemoteFileTransfer.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/Device.h"
#include "core/RemoteFileLoadSaveInfo.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "model/RemoteFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t REMOTE_FILE_REQUEST_WAIT_MS = 30;
constexpr int32_t REMOTE_FILE_BLOCK_WAIT_MS = 150;
// The core's request of the store's progress (its value the blocks stored).
constexpr int32_t REMOTE_FILE_STORE_PROGRESS = 101;
constexpr int32_t REMOTE_FILE_RESYNC = 1009;

CCommsMessage* pcRemoteFileMessage(int32_t lMethod, int32_t lObject, const uint8_t* pchData,
                                   uint32_t ulLength, int32_t lWaitMs)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, lObject, lMethod, ulLength, pchData, true);
    pMessage->m_ulTimeout = lWaitMs;
    return pMessage;
}

CCommsMessage* pcRemoteFileWord(int32_t lMethod, int32_t lObject, uint32_t ulWord)
{
    uint8_t aucWord[4];
    vPut32(aucWord, ulWord);
    return pcRemoteFileMessage(lMethod, lObject, aucWord, 4, REMOTE_FILE_REQUEST_WAIT_MS);
}

CCore* pcRemoteFileCore(CDevice& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}
} // namespace

CRemoteFileTransfer::CRemoteFileTransfer(CDevice& cDevice, CRemoteFile& cStored, CRemoteFile& cPending,
                                         Settings cSettings)
    : m_cDevice(cDevice), m_cStored(cStored), m_cPending(cPending), m_cSettings(cSettings)
{
}

CRemoteFileTransfer::~CRemoteFileTransfer() = default;

void CRemoteFileTransfer::vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const
{
    std::printf("%s message %d refused: %s (%u bytes)\n", m_cSettings.pszFamily, lMethod, pszWhy, ulLength);
}

void CRemoteFileTransfer::vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p, bool bAck)
{
    if (!p)
        ulLength = 0;
    // Each of these answers a request of ours, and the blocks' answers bear their block in the
    // header: one the link matched to no request of its own is a late copy (the link sent the request
    // twice and both answers came) and changes nothing. Taken, a block's copy would end a read-back
    // as a block out of order, the information's start it over, and a store's ask again for what
    // went already.
    if (m_cDevice.bIsApplyingUnaskedFrame())
    {
        vRefuse(lMethod, "answers no request of ours", ulLength);
        return;
    }
    switch (lMethod)
    {
    case STORE_START:
        // Whatever it says: the first block, when the file has one.
        if (bQueueStoreBlock(0))
            std::printf("Sending remote file block 0\n");
        return;
    case STORE_BLOCK:
        vHandleBlockStored(ulLength, p);
        return;
    case STORE_FINISH:
        vHandleStoreFinished(ulLength, p);
        return;
    case GET_INFO:
        vHandleInfo(ulLength, p, bAck);
        return;
    case GET_BLOCK:
        vHandleBlock(ulLength, p);
        return;
    case SET_INFO:
        vHandleInfoStored(ulLength, p);
        return;
    default:
        return;
    }
}

// ---- Store ----------------------------------------------------------------------------------------------

void CRemoteFileTransfer::vStorePending()
{
    m_cStored = m_cPending;
    m_cStored.vPrepareForStore(m_cDevice.m_ucMAC);
    m_cDevice.vAddCommsMessage(pcRemoteFileWord(STORE_START, 0, m_cStored.ulGetTransferDataSize()));
    m_cPending.vClear();
}

void CRemoteFileTransfer::vStore(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress)
{
    m_cPending = cFile;
    vStorePending();
    cProgress.bActive = true;
    cProgress.total = m_cStored.ulGetTransferBlockCount();
    cProgress.done = 0;
}

void CRemoteFileTransfer::vDeleteStored()
{
    std::printf("vDeleteRemoteFile()\n");
    m_cStored.vClear();
    CXPArchive ar;
    m_cStored.m_cInfo.bSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchInfo(ar.pchCopyStreamData(lLength));
    m_cDevice.vAddCommsMessage(pcRemoteFileMessage(
        SET_INFO, 0, pchInfo.get(), pchInfo ? static_cast<uint32_t>(lLength) : 0, REMOTE_FILE_BLOCK_WAIT_MS));
}

bool CRemoteFileTransfer::bHasStoredFile() const
{
    return !m_cStored.m_cInfo.bIsEmpty();
}

bool CRemoteFileTransfer::bQueueStoreBlock(int32_t lBlock)
{
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchBlock(m_cStored.pchGetTransferBlock(lBlock, lLength));
    if (!pchBlock || lLength <= 0)
        return false;
    m_cDevice.vAddCommsMessage(pcRemoteFileMessage(
        STORE_BLOCK, lBlock, pchBlock.get(), static_cast<uint32_t>(lLength), REMOTE_FILE_BLOCK_WAIT_MS));
    return true;
}

void CRemoteFileTransfer::vHandleBlockStored(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuse(STORE_BLOCK, "too short", ulLength);
        return;
    }
    if (lGet32(p) != 0)
    {
        std::printf("Received SEND_FIRMWARE_BLOCK error code %d\n", lGet32(p));
        // The store has ended: its progress no longer stands part way for good.
        vReportStoreProgress(0);
        return;
    }
    if (ulLength < 8)
    {
        vRefuse(STORE_BLOCK, "too short", ulLength);
        return;
    }
    const int32_t lStored = lGet32(p + 4);
    if (lStored < 0 || static_cast<uint32_t>(lStored) >= m_cStored.ulGetTransferBlockCount())
    {
        vRefuse(STORE_BLOCK, "no such block", ulLength);
        return;
    }
    const int32_t lNext = lStored + 1;
    if (bQueueStoreBlock(lNext))
    {
        std::printf("Sending remote file block %d\n", lNext);
    }
    else
    {
        m_cDevice.vAddCommsMessage(pcRemoteFileWord(STORE_FINISH, 0, 0));
        std::printf("Finishing remote file load...\n");
    }
    vReportStoreProgress(static_cast<uint32_t>(lNext));
}

void CRemoteFileTransfer::vReportStoreProgress(uint32_t ulBlocks)
{
    // The core's request of the store's progress; 0 blocks ends it.
    if (CCore* pcCore = pcRemoteFileCore(m_cDevice))
    {
        CParamValue cValue(ParamRef{PARAMREF_CORE, 0, 0, REMOTE_FILE_STORE_PROGRESS, 0, 0});
        cValue.ulValueType = PVT_INTEGER;
        cValue.ulValue = ulBlocks;
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cValue, &vecRects, nullptr, CExecuteFlags{.bLinks = true, .bPeers = true});
    }
}

void CRemoteFileTransfer::vHandleStoreFinished(uint32_t ulLength, const uint8_t* p)
{
    std::printf("Received FINISH_REMOTE_FILE_STORE retVal = %d\n", ulLength >= 4 ? lGet32(p) : 0);
    m_cStored.vPrepareForStore(m_cDevice.m_ucMAC);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchInfo(m_cStored.pchGetInfoData(lLength));
    if (!pchInfo || lLength <= 0)
        return;
    m_cDevice.vAddCommsMessage(pcRemoteFileMessage(SET_INFO, 0, pchInfo.get(), static_cast<uint32_t>(lLength),
                                                   REMOTE_FILE_BLOCK_WAIT_MS));
    std::printf("Sending SET_REMOTE_FILE_INFO size = %d\n", lLength);
}

void CRemoteFileTransfer::vHandleInfoStored(uint32_t ulLength, const uint8_t* p)
{
    std::printf("Received SET_REMOTE_FILE_INFO retVal = %d\n", ulLength >= 4 ? lGet32(p) : 0);
    CCore* pcCore = pcRemoteFileCore(m_cDevice);
    if (pcCore && !pcCore->m_vecPeers.empty())
    {
        // Peer copies of the program read the unit's file again.
        CParamValue cValue(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, REMOTE_FILE_RESYNC, 0, 0});
        cValue.ulValueType = PVT_INTEGER;
        cValue.ulValue = 2;
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cValue, &vecRects, nullptr,
                                 CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }
    if (pcGetPlatformServices())
        PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// ---- Information --------------------------------------------------------------------------------------

void CRemoteFileTransfer::vHandleInfo(uint32_t ulLength, const uint8_t* p, bool bAck)
{
    // An acknowledgement carries no record.
    if (bAck || ulLength < 4)
    {
        vRefuse(GET_INFO, bAck ? "no record" : "too short", ulLength);
        return;
    }
    const int32_t lInfoLength = lGet32(p);
    if (lInfoLength < 0 || static_cast<uint32_t>(lInfoLength) > ulLength - 4)
    {
        vRefuse(GET_INFO, "record longer than the payload", ulLength);
        return;
    }
    if (lInfoLength == 0)
    {
        m_cStored.vClear();
        std::printf("Remote File for %s Device : %s is empty\n", m_cSettings.pszFileName,
                    m_cDevice.m_strName.m_strString.c_str());
    }
    else if (!CRemoteFile::bReadInfoFromBuffer(p + 4, lInfoLength, m_cStored.m_cInfo))
    {
        // Nothing is decided on a record that does not read: the lock of the unit's file is not
        // known, and a waiting file stored now could overwrite a locked one. The file waits on.
        vRefuse(GET_INFO, "record does not read", ulLength);
        return;
    }

    if (m_cPending.bIsEmpty())
    {
        if (!m_cStored.m_cInfo.bIsEmpty())
            vStartFetch();
        return;
    }
    const int32_t lUnitLock = m_cStored.m_cInfo.m_lLockCode;
    if (m_cStored.m_cInfo.bIsEmpty() || lUnitLock == 0 || lUnitLock == m_cPending.m_cInfo.m_lLockCode)
    {
        vStorePending();
        return;
    }
    // A locked file in the unit is never overwritten: the unit's file is read instead.
    m_cPending.vClear();
    if (pcGetPlatformServices())
        PostUIMessage(
            pcRemoteFileCore(m_cDevice), UIMSG_SHOW_OK_MESSAGE_BOX,
            reinterpret_cast<uintptr_t>(new CXPString("Unable to Store HB-Remote File as there is a "
                                                      "locked HB-Remote file present in the device.")),
            0);
    vStartFetch();
}

// ---- Fetch ----------------------------------------------------------------------------------------------

void CRemoteFileTransfer::vQueueBlockRequest(uint32_t ulBlock)
{
    const uint32_t ulDone = ulBlock * REMOTE_FILE_BLOCK_BYTES;
    const uint32_t ulSize = std::min(m_ulBufferSize - ulDone, REMOTE_FILE_BLOCK_BYTES);
    m_cDevice.vAddCommsMessage(pcRemoteFileWord(GET_BLOCK, static_cast<int32_t>(ulBlock), ulSize));
    std::printf("Sending GET_REMOTE_FILE_BLOCK ulBlockSize = %u\n", ulSize);
}

void CRemoteFileTransfer::vStartFetch()
{
    const int32_t lSize = m_cStored.m_cInfo.m_lSize;
    if (lSize <= 0 || static_cast<uint32_t>(lSize) > m_cSettings.ulMaxFileSize)
    {
        std::printf("%s remote file of %d bytes not read\n", m_cSettings.pszFamily, lSize);
        vEndFetch();
        return;
    }
    m_ulBufferSize = static_cast<uint32_t>(lSize);
    m_pucBuffer = std::make_unique<uint8_t[]>(m_ulBufferSize);
    m_ulNextBlock = 0;
    vQueueBlockRequest(0);
}

void CRemoteFileTransfer::vEndFetch()
{
    m_pucBuffer.reset();
    m_ulBufferSize = 0;
    m_ulNextBlock = 0;
}

void CRemoteFileTransfer::vHandleBlock(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 8)
    {
        vRefuse(GET_BLOCK, "too short", ulLength);
        return;
    }
    if (!m_pucBuffer)
    {
        vRefuse(GET_BLOCK, "no fetch running", ulLength);
        return;
    }
    const int32_t lBlock = lGet32(p);
    const int32_t lCount = lGet32(p + 4);
    const uint64_t ullStart = static_cast<uint64_t>(std::max(lBlock, 0)) * REMOTE_FILE_BLOCK_BYTES;
    // Only the block asked for, whole in its payload and inside the file; anything else ends the
    // fetch, which the next information reply starts again.
    if (lBlock < 0 || static_cast<uint32_t>(lBlock) != m_ulNextBlock || lCount <= 0 ||
        lCount > static_cast<int32_t>(REMOTE_FILE_BLOCK_BYTES) ||
        static_cast<uint32_t>(lCount) > ulLength - 8 ||
        ullStart + static_cast<uint64_t>(lCount) > m_ulBufferSize)
    {
        vRefuse(GET_BLOCK, "block out of order or beyond the file", ulLength);
        vEndFetch();
        return;
    }
    std::memcpy(m_pucBuffer.get() + ullStart, p + 8, static_cast<size_t>(lCount));
    const auto ulReceived = static_cast<uint32_t>(ullStart + static_cast<uint64_t>(lCount));
    if (ulReceived == m_ulBufferSize)
    {
        // A file that does not load (a damaged one, or one of a newer program) is still the unit's:
        // its information record (name, lock code, size) stays, so that the unit's lock still
        // guards it against a store or a delete.
        const CRemoteFileInfo cUnitInfo = m_cStored.m_cInfo;
        if (!m_cStored.bLoadFromBuffer(m_pucBuffer.get(), static_cast<int32_t>(ulReceived)))
        {
            std::printf("%s remote file of %s does not load\n", m_cSettings.pszFamily,
                        m_cDevice.m_strName.m_strString.c_str());
            m_cStored.m_cInfo = cUnitInfo;
        }
        std::printf("Got Remote File for %s Device : %s, size = %u\n", m_cSettings.pszFileName,
                    m_cDevice.m_strName.m_strString.c_str(), ulReceived);
        m_cStored.vPrint();
        vEndFetch();
        return;
    }
    // A short block before the end would leave a hole in the file.
    if (static_cast<uint32_t>(lCount) < REMOTE_FILE_BLOCK_BYTES)
    {
        vRefuse(GET_BLOCK, "short block before the end", ulLength);
        vEndFetch();
        return;
    }
    m_ulNextBlock = static_cast<uint32_t>(lBlock) + 1;
    vQueueBlockRequest(m_ulNextBlock);
}
