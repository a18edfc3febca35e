// The wall-remote file an RZ8 unit keeps for the remotes on its network: stored into the unit block
// by block (158, 159 per block, 160, then its information record with 176), deleted (176 with an
// empty record), its information read at every synchronisation (161), and the whole file read back
// (162 per block) when the unit holds one the program does not. The transfers are the family base's
// (CRemoteFileTransfer), as for every family that keeps such a file; this file says which RZ8 units
// keep one. Store and delete run on the main thread (core commands); the replies on the comms thread
// under the device's comms mutex.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/RemoteFileTransfer.h"

namespace
{

constexpr uint32_t RZ8_FIRMWARE_FIRST_REMOTE_FILE = 10100850;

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
    return m_pcRemoteFileTransfer->bHasStoredFile();
}

void CRZ8Device::vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress)
{
    m_pcRemoteFileTransfer->vStore(cFile, cProgress);
}

void CRZ8Device::vDeleteRemoteFile()
{
    m_pcRemoteFileTransfer->vDeleteStored();
}

// ---- Replies --------------------------------------------------------------------------------------------

bool CRZ8Device::bHandleRemoteFileReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!CRemoteFileTransfer::bIsTransferMethod(ulMethod))
        return false;
    if (!p)
        ulLength = 0;
    m_pcRemoteFileTransfer->vHandleReply(ulMethod, ulLength, p, bIsAckPayload(ulLength, p));
    return true;
}
