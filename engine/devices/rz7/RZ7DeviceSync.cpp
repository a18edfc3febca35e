#include "devices/rz7/RZ7DeviceSync.h"

#include "core/CommsMessage.h"
#include "devices/common/PresetImageArchive.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace
{

constexpr int32_t RZ7_RECORD_VERSION = 2;

} // namespace

CRZ7DeviceSync::CRZ7DeviceSync(CRZ7Device& cDevice)
    : CPresetImageSync(cDevice, "RZ7",
                       cSequentialLayout(RZ7_NUM_PRESETS, RZ7_MEMORY_INFO_SIZE, RZ7_NUM_BLOCKS,
                                         &CRZ7SettingsBlocks::ulGetBlockSize, RZ7_SECTION_WAIT_MS,
                                         RZ7_REQUEST_WAIT_MS),
                       presetimages::cTransferHooks<CRZ7SettingsBlocks>(cDevice),
                       [&cDevice] { return presetimages::ulCountUsed(cDevice.m_abPresetUsed); }),
      m_cDevice(cDevice)
{
}

CRZ7DeviceSync::~CRZ7DeviceSync() = default;

void CRZ7DeviceSync::vQueueFetch()
{
    // The replies drive the rest: 118 asks for the used presets' records, each record for its
    // seven blocks.
    const uint32_t ulFirmware = m_cDevice.m_cDeviceInfo.ulFirmwareVersion;
    vQueueRequest(RZ7_METHOD_DEVICE_INFO, 0);
    if (ulFirmware >= RZ7_REMOTE_FILE_FIRMWARE)
    {
        m_cDevice.m_cReceivedRemoteFile.vClear();
        vQueueRequest(RZ7_METHOD_GET_REMOTE_FILE_INFO, 0);
    }
    cTransfer().vRequestRecord(0);
    for (int32_t lSection = 0; lSection < RZ7_NUM_BLOCKS; ++lSection)
        vQueueRequest(RZ7_METHOD_GET_CURRENT_SECTION, lSection, true);
    if (ulFirmware >= RZ7_GPIO_FIRMWARE)
        vQueueRequest(RZ7_METHOD_GET_GPIO_CONFIG, 0);
    vQueueRequest(CSectionTransfer::GET_PRESET_USED, 0);
    if (ulFirmware >= RZ7_NETWORK_NAMES_FIRMWARE)
    {
        vQueueRequest(RZ7_METHOD_GET_NETWORK_INPUT_NAMES, 0);
        vQueueRequest(RZ7_METHOD_GET_NETWORK_OUTPUT_NAMES, 0);
    }
}

void CRZ7DeviceSync::vQueueSend()
{
    vSendDeviceName();
    vQueueImage(0);
    vQueueRequest(RZ7_METHOD_DEVICE_INFO, 0);
    vQueueRequest(RZ7_METHOD_START_PRESET_UPLOAD, 0);
    for (uint32_t p = 0; p < RZ7_NUM_PRESETS; ++p)
        if (m_cDevice.m_abPresetUsed[p] != 0)
            vQueueImage(p + 1);
    const uint32_t ulFirmware = m_cDevice.m_cDeviceInfo.ulFirmwareVersion;
    if (ulFirmware >= RZ7_NETWORK_NAMES_FIRMWARE)
    {
        vQueueRequest(RZ7_METHOD_GET_NETWORK_INPUT_NAMES, 0);
        vQueueRequest(RZ7_METHOD_GET_NETWORK_OUTPUT_NAMES, 0);
    }
    if (ulFirmware >= RZ7_REMOTE_FILE_FIRMWARE)
    {
        if (m_cDevice.m_cRemoteFile.bIsEmpty())
            m_cDevice.m_cReceivedRemoteFile.vClear();
        else
            m_cDevice.m_cReceivedRemoteFile = m_cDevice.m_cRemoteFile;
        vQueueRequest(RZ7_METHOD_GET_REMOTE_FILE_INFO, 0);
    }
}

void CRZ7DeviceSync::vRequestAllSettings()
{
    const uint32_t ulFirmware = m_cDevice.m_cDeviceInfo.ulFirmwareVersion;
    vQueueRequest(RZ7_METHOD_DEVICE_INFO, 0);
    cTransfer().vRequestRecord(0);
    for (int32_t lSection = 0; lSection < RZ7_NUM_BLOCKS; ++lSection)
        vQueueRequest(RZ7_METHOD_GET_CURRENT_SECTION, lSection, true);
    if (ulFirmware >= RZ7_GPIO_FIRMWARE)
        vQueueRequest(RZ7_METHOD_GET_GPIO_CONFIG, 0);
    if (ulFirmware >= RZ7_NETWORK_NAMES_FIRMWARE)
    {
        vQueueRequest(RZ7_METHOD_GET_NETWORK_INPUT_NAMES, 0);
        vQueueRequest(RZ7_METHOD_GET_NETWORK_OUTPUT_NAMES, 0);
    }
}

void CRZ7DeviceSync::vSendDeviceName()
{
    m_cDevice.vSendDeviceNameMessage(RZ7_NAME_WAIT_MS);
}

// ---- Settings snapshot ----------------------------------------------------------------------------------

CDeviceSettingsBlob* CRZ7DeviceSync::pcGetSettingsBlob()
{
    // A memory archive: no temporary file that two programs could share.
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    return presetimages::pcStoreSnapshot(m_cDevice.m_ulDeviceId, m_cDevice.m_cCurrentMemInfo,
                                         m_cDevice.m_cCurrentProcObjs);
}

bool CRZ7DeviceSync::bApplySettingsBlob(const CDeviceSettingsBlob* pBlob)
{
    // A snapshot of another version, or a damaged one, holds nothing this program can read: nothing
    // changes and nothing is sent. It is read over a copy of the current settings: a threshold is
    // kept with its object's headroom and read against it, and the bare objects of a new set have
    // none, so every limiter, compressor and dynamic-EQ band would come back up to 22 dB lower.
    RZ7DeviceMemoryInfo sRecord;
    std::unique_ptr<CRZ7ProcObjSet> pcSet;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        sRecord = m_cDevice.m_cCurrentMemInfo;
        pcSet = std::make_unique<CRZ7ProcObjSet>(m_cDevice.m_cCurrentProcObjs);
    }
    if (!presetimages::bReadSnapshot(pBlob, sRecord, *pcSet))
    {
        std::printf("RZ7 snapshot image of device %d refused\n", m_cDevice.m_ulDeviceId);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    m_cDevice.m_cCurrentMemInfo = sRecord;
    m_cDevice.m_cCurrentProcObjs = *pcSet;
    m_cDevice.vClearEQBypassAll();
    vQueueImage(0);
    m_cDevice.m_cDeviceInfo.ucActivePreset = 0;
    return true;
}

// ---- Device record in the system file -------------------------------------------------------------------

void CRZ7DeviceSync::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        ar.vWriteInt32(RZ7_RECORD_VERSION);
        m_cDevice.m_cDeviceInfo.vSerialize(ar);
        presetimages::vStoreImages(ar, m_cDevice);
        m_cDevice.m_cRemoteFile.bSerialize(ar);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    if (lVersion != 1 && lVersion != RZ7_RECORD_VERSION)
    {
        // Nothing after a record of another version can be found: the whole load fails.
        std::printf("RZ7 device archive: record version %d refused\n", lVersion);
        ar.vSetFailed();
        return;
    }

    // The whole record into scratch first: a damaged or cut record leaves the device as it was.
    RZ7DeviceInfo sInfo = m_cDevice.m_cDeviceInfo;
    presetimages::SLoaded<RZ7DeviceMemoryInfo, CRZ7ProcObjSet> cImages;
    auto pcRemoteFile = std::make_unique<CRemoteFile>();
    sInfo.vSerialize(ar);
    presetimages::bLoadImages<RZ7DeviceMemoryInfo, CRZ7ProcObjSet>(
        ar, m_cDevice, "RZ7", [this](CRZ7ProcObjSet& cSet) { m_cDevice.vInitSettingsSet(cSet); }, cImages);
    // Version 1 records were written before units held a wall-remote file.
    const bool bRemoteFile = lVersion == RZ7_RECORD_VERSION;
    if (bRemoteFile && ar.bIsGood() && !pcRemoteFile->bSerialize(ar))
        ar.vSetFailed();
    if (!ar.bIsGood())
    {
        std::printf("RZ7 device archive: record of device %d cut short or damaged, not loaded\n",
                    m_cDevice.m_ulDeviceId);
        ar.vSetFailed();
        return;
    }

    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    m_cDevice.m_cDeviceInfo = sInfo;
    std::memcpy(m_cDevice.m_ucMAC, sInfo.aucMAC, sizeof m_cDevice.m_ucMAC);
    presetimages::vApplyImages(m_cDevice, cImages);
    if (bRemoteFile)
        m_cDevice.m_cRemoteFile = *pcRemoteFile;
}
