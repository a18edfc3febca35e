// The wall-remote file an RZ8 unit keeps for the remotes on its network: stored into the unit block
// by block (158, 159 per block, 160, then its information record with 176), deleted (176 with an
// empty record), its information read at every synchronisation (161), and the whole file read back
// (162 per block) when the unit holds one the program does not. Store and delete run on the main
// thread (core commands); the replies on the comms thread under the device's comms mutex.
//
// A read-back is held to the size the unit announced (and to a size a remote file can have): each
// block must be the next one and fit, and the read ends when the size is reached or a block does
// not follow.

#include "devices/rz8/RZ8Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/RemoteFileLoadSaveInfo.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr uint32_t RZ8_FIRMWARE_FIRST_REMOTE_FILE = 10100850;

CCommsMessage* pcRZ8RemoteFileMessage(int32_t lMethod, int32_t lObject, const uint8_t* pchData,
                                      uint32_t ulLength, int32_t lWaitMs)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, lObject, lMethod, ulLength, pchData, true);
    pMessage->m_ulTimeout = lWaitMs;
    return pMessage;
}

CCommsMessage* pcRZ8RemoteFileWord(int32_t lMethod, int32_t lObject, int32_t lWord, int32_t lWaitMs)
{
    uint8_t aucWord[4];
    vPut32(aucWord, static_cast<uint32_t>(lWord));
    return pcRZ8RemoteFileMessage(lMethod, lObject, aucWord, 4, lWaitMs);
}

} // namespace

// ---- Operations of the core ---------------------------------------------------------------------------

bool CRZ8Device::bSupportsRemoteFile()
{
    if (m_ulModelId == RZ8_MODEL_OEM_A)
        return true;
    if (m_ulModelId == RZ8_MODEL_GF73)
    {
        const uint32_t ulVersion = m_cDeviceInfo.m_ulFirmwareVersion;
        return ulVersion == 0 || ulVersion >= RZ8_FIRMWARE_FIRST_REMOTE_FILE;
    }
    return false;
}

bool CRZ8Device::bHasRemoteFile()
{
    return !m_cRemoteFile.m_cInfo.bIsEmpty();
}

void CRZ8Device::vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress)
{
    m_cRemoteFile = cFile;
    m_cRemoteFile.vPrepareForStore(m_ucMAC);
    cProgress.bActive = true;
    cProgress.total = m_cRemoteFile.ulGetTransferBlockCount();
    cProgress.done = 0;
    vQueueRemoteFileStoreStart();
}

void CRZ8Device::vDeleteRemoteFile()
{
    std::printf("vDeleteRemoteFile()\n");
    m_cRemoteFile.vClear();
    CXPArchive ar;
    m_cRemoteFile.m_cInfo.bSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchInfo(ar.pchCopyStreamData(lLength));
    vAddCommsMessage(
        pcRZ8RemoteFileMessage(176, 0, pchInfo.get(), pchInfo ? static_cast<uint32_t>(lLength) : 0, 150));
}

void CRZ8Device::vQueueRemoteFileStoreStart()
{
    vAddCommsMessage(
        pcRZ8RemoteFileWord(158, 0, static_cast<int32_t>(m_cRemoteFile.ulGetTransferDataSize()), 30));
}

bool CRZ8Device::bQueueRemoteFileBlock(int32_t lBlock)
{
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchBlock(m_cRemoteFile.pchGetTransferBlock(lBlock, lLength));
    if (!pchBlock || lLength <= 0)
        return false;
    vAddCommsMessage(
        pcRZ8RemoteFileMessage(159, lBlock, pchBlock.get(), static_cast<uint32_t>(lLength), 150));
    return true;
}

// ---- Replies --------------------------------------------------------------------------------------------

bool CRZ8Device::bHandleRemoteFileReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    switch (ulMethod)
    {
    case 158:
        // Whatever the code: the first block, when the file has one.
        if (bQueueRemoteFileBlock(0))
            std::printf("Sending remote file block 0\n");
        return true;
    case 159:
        vHandleRemoteFileBlockStored(ulLength, p);
        return true;
    case 160:
    {
        std::printf("Received FINISH_REMOTE_FILE_STORE retVal = %d\n", ulLength >= 4 ? lGet32(p) : 0);
        m_cRemoteFile.vPrepareForStore(m_ucMAC);
        int32_t lLength = 0;
        std::unique_ptr<uint8_t[]> pchInfo(m_cRemoteFile.pchGetInfoData(lLength));
        if (pchInfo && lLength > 0)
        {
            vAddCommsMessage(
                pcRZ8RemoteFileMessage(176, 0, pchInfo.get(), static_cast<uint32_t>(lLength), 150));
            std::printf("Sending SET_REMOTE_FILE_INFO size = %d\n", lLength);
        }
        return true;
    }
    case 161:
        vHandleRemoteFileInfo(ulLength, p);
        return true;
    case 162:
        vHandleRemoteFileBlock(ulLength, p);
        return true;
    case 176:
    {
        std::printf("Received SET_REMOTE_FILE_INFO retVal = %d\n", ulLength >= 4 ? lGet32(p) : 0);
        CCore* pcCore = pcGetCore();
        if (pcCore && !pcCore->m_vecPeers.empty())
        {
            // Peer copies of the program read the unit's file again.
            CParamValue cValue(ParamRef{m_ulDeviceId, -1, 0, 1009, 0, 0});
            cValue.ulValueType = PVT_INTEGER;
            cValue.ulValue = 2;
            std::vector<CXPRect> vecRects;
            pcCore->ulExecuteCommand(cValue, &vecRects, nullptr,
                                     CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
        }
        PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        return true;
    }
    default:
        return false;
    }
}

void CRZ8Device::vHandleRemoteFileBlockStored(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 8)
    {
        vRefuseReply(159, "too short", ulLength);
        return;
    }
    if (lGet32(p) != 0)
        return; // the store stops here
    const int32_t lStored = lGet32(p + 4);
    if (lStored < 0 || static_cast<uint32_t>(lStored) >= m_cRemoteFile.ulGetTransferBlockCount())
    {
        vRefuseReply(159, "no such block", ulLength);
        return;
    }
    const int32_t lNext = lStored + 1;
    if (bQueueRemoteFileBlock(lNext))
    {
        std::printf("Sending remote file block %d\n", lNext);
    }
    else
    {
        vAddCommsMessage(pcRZ8RemoteFileWord(160, 0, 0, 30));
        std::printf("Finishing remote file load...\n");
    }
    if (CCore* pcCore = pcGetCore())
    {
        CParamValue cValue(ParamRef{PARAMREF_CORE, 0, 0, 101, 0, 0});
        cValue.ulValueType = PVT_INTEGER;
        cValue.ulValue = static_cast<uint32_t>(lNext);
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cValue, &vecRects, nullptr, CExecuteFlags{.bLinks = true, .bPeers = true});
    }
}

void CRZ8Device::vHandleRemoteFileInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(161, "too short", ulLength);
        return;
    }
    const int32_t lInfoLength = lGet32(p);
    if (lInfoLength < 0 || static_cast<uint32_t>(lInfoLength) > ulLength - 4)
    {
        vRefuseReply(161, "record longer than the payload", ulLength);
        return;
    }
    if (lInfoLength == 0)
    {
        m_cRemoteFile.vClear();
        std::printf("Remote File for RZ8 Device : %s is empty\n", m_cDeviceInfo.strGetName().c_str());
    }
    else
    {
        CRemoteFile::vReadInfoFromBuffer(p + 4, lInfoLength, m_cRemoteFile.m_cInfo);
    }

    const bool bDeviceEmpty = m_cRemoteFile.m_cInfo.bIsEmpty();
    const bool bNoneWaiting = m_cDeviceRemoteFile.bIsEmpty();
    const auto vStoreWaiting = [this]
    {
        m_cRemoteFile = m_cDeviceRemoteFile;
        m_cRemoteFile.vPrepareForStore(m_ucMAC);
        vQueueRemoteFileStoreStart();
        m_cDeviceRemoteFile.vClear();
    };
    if (bDeviceEmpty)
    {
        if (!bNoneWaiting)
            vStoreWaiting();
        return;
    }
    if (!bNoneWaiting)
    {
        const int32_t lDeviceLock = m_cRemoteFile.m_cInfo.m_lLockCode;
        if (lDeviceLock == 0 || lDeviceLock == m_cDeviceRemoteFile.m_cInfo.m_lLockCode)
        {
            vStoreWaiting();
            return;
        }
        // A locked file in the unit is never overwritten: the unit's file is read instead.
        m_cDeviceRemoteFile.vClear();
        PostUIMessage(
            pcGetCore(), UIMSG_SHOW_OK_MESSAGE_BOX,
            reinterpret_cast<uintptr_t>(new CXPString("Unable to Store HB-Remote File as there is a locked "
                                                      "HB-Remote file present in the device.")),
            0);
    }
    vStartRemoteFileReadBack(ulLength);
}

void CRZ8Device::vStartRemoteFileReadBack(uint32_t ulInfoReplyLength)
{
    const int32_t lSize = m_cRemoteFile.m_cInfo.m_lSize;
    if (lSize <= 0 || static_cast<uint32_t>(lSize) > RZ8_REMOTE_FILE_MAX_SIZE)
    {
        std::printf("RZ8 remote file of %d bytes not read\n", lSize);
        m_pchRemoteFileBuffer.reset();
        m_ulRemoteFileBufferSize = 0;
        return;
    }
    m_ulRemoteFileBufferSize = static_cast<uint32_t>(lSize);
    m_pchRemoteFileBuffer = std::make_unique<uint8_t[]>(m_ulRemoteFileBufferSize);
    m_ulRemoteFileNextBlock = 0;
    vAddCommsMessage(pcRZ8RemoteFileWord(
        162, 0, static_cast<int32_t>(std::min(m_ulRemoteFileBufferSize, REMOTE_FILE_BLOCK_BYTES)), 30));
    std::printf("Sending GET_REMOTE_FILE_BLOCK ulBlockSize = %u\n", ulInfoReplyLength);
}

void CRZ8Device::vHandleRemoteFileBlock(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 8)
    {
        vRefuseReply(162, "too short", ulLength);
        return;
    }
    if (!m_pchRemoteFileBuffer)
    {
        vRefuseReply(162, "no read-back running", ulLength);
        return;
    }
    const int32_t lBlock = lGet32(p);
    const int32_t lCount = lGet32(p + 4);
    const uint64_t ullStart = static_cast<uint64_t>(std::max(lBlock, 0)) * REMOTE_FILE_BLOCK_BYTES;
    // Only the block asked for, whole in its payload and inside the announced size; anything else
    // ends the read-back, which the next synchronisation starts again.
    if (lBlock < 0 || static_cast<uint32_t>(lBlock) != m_ulRemoteFileNextBlock || lCount <= 0 ||
        lCount > static_cast<int32_t>(REMOTE_FILE_BLOCK_BYTES) ||
        static_cast<uint32_t>(lCount) > ulLength - 8 ||
        ullStart + static_cast<uint64_t>(lCount) > m_ulRemoteFileBufferSize)
    {
        vRefuseReply(162, "block out of order or beyond the file", ulLength);
        m_pchRemoteFileBuffer.reset();
        m_ulRemoteFileBufferSize = 0;
        return;
    }
    std::memcpy(m_pchRemoteFileBuffer.get() + ullStart, p + 8, static_cast<size_t>(lCount));
    const uint32_t ulReceived = static_cast<uint32_t>(ullStart) + static_cast<uint32_t>(lCount);
    if (ulReceived == m_ulRemoteFileBufferSize)
    {
        if (!m_cRemoteFile.bLoadFromBuffer(m_pchRemoteFileBuffer.get(), static_cast<int32_t>(ulReceived)))
            std::printf("RZ8 remote file read back from %s does not load\n",
                        m_cDeviceInfo.strGetName().c_str());
        std::printf("Got Remote File for RZ8 Device : %s, size = %u\n", m_cDeviceInfo.strGetName().c_str(),
                    ulReceived);
        m_cRemoteFile.vPrint();
        m_pchRemoteFileBuffer.reset();
        m_ulRemoteFileBufferSize = 0;
        return;
    }
    // A short block before the end leaves the rest of its 1024 bytes: the next block starts after it.
    if (static_cast<uint32_t>(lCount) < REMOTE_FILE_BLOCK_BYTES)
    {
        vRefuseReply(162, "short block before the end", ulLength);
        m_pchRemoteFileBuffer.reset();
        m_ulRemoteFileBufferSize = 0;
        return;
    }
    m_ulRemoteFileNextBlock = static_cast<uint32_t>(lBlock) + 1;
    vAddCommsMessage(pcRZ8RemoteFileWord(
        162, static_cast<int32_t>(m_ulRemoteFileNextBlock),
        static_cast<int32_t>(std::min(m_ulRemoteFileBufferSize - ulReceived, REMOTE_FILE_BLOCK_BYTES)), 30));
    std::printf("Sending GET_REMOTE_FILE_BLOCK ulBlockSize = %u\n", ulLength);
}
