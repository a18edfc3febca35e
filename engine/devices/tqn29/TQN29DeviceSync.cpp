#include "devices/tqn29/TQN29DeviceSync.h"

#include "core/CommsMessage.h"
#include "devices/common/PresetImageArchive.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29SettingsBlocks.h"

#include <cstdio>
#include <mutex>

CTQN29DeviceSync::CTQN29DeviceSync(CTQN29Device& cDevice)
    : CPresetImageSync(cDevice, "TQN29",
                       cSequentialLayout(TQN29_NUM_PRESETS, TQN29_MEMORY_INFO_SIZE, TQN29_NUM_SECTIONS,
                                         &CTQN29SettingsBlocks::ulGetBlockSize, TQN29_SECTION_WAIT_MS,
                                         TQN29_REQUEST_WAIT_MS),
                       presetimages::cTransferHooks<CTQN29SettingsBlocks>(cDevice),
                       [&cDevice] { return presetimages::ulCountUsed(cDevice.m_abPresetUsed); }),
      m_cDevice(cDevice)
{
}

CTQN29DeviceSync::~CTQN29DeviceSync() = default;

void CTQN29DeviceSync::vRequestCurrentSections() const
{
    for (int32_t s = 0; s < TQN29_NUM_SECTIONS; ++s)
        vQueueRequest(TQN29_METHOD_GET_CURRENT_SECTION, s, true);
}

void CTQN29DeviceSync::vQueueNetworkNames() const
{
    // Two pages of eight names.
    if (m_cDevice.m_sDeviceInfo.ulFirmwareVersion < TQN29_NETWORK_NAMES_FIRMWARE)
        return;
    vQueueRequest(TQN29_METHOD_GET_NETWORK_NAMES, 0, true);
    vQueueRequest(TQN29_METHOD_GET_NETWORK_NAMES, 1, true);
}

void CTQN29DeviceSync::vQueueFetch()
{
    // The replies drive the rest: 118 asks for the used presets' records, each record for its ten
    // sections.
    vQueueRequest(TQN29_METHOD_DEVICE_INFO, 0);
    cTransfer().vRequestRecord(0);
    if (m_cDevice.m_sDeviceInfo.ulFirmwareVersion >= TQN29_REMOTE_FILE_FIRMWARE)
    {
        m_cDevice.m_cPendingRemoteFile.vClear();
        vQueueRequest(TQN29_METHOD_GET_REMOTE_FILE_INFO, 0);
    }
    vRequestCurrentSections();
    vQueueRequest(TQN29_METHOD_GET_GPIO_CONFIG, 1);
    vQueueRequest(CSectionTransfer::GET_PRESET_USED, 0);
    vQueueNetworkNames();
}

void CTQN29DeviceSync::vQueueSend()
{
    m_cDevice.vSendDeviceName();
    vQueueImage(0);
    vQueueRequest(TQN29_METHOD_DEVICE_INFO, 0);
    vQueueRequest(TQN29_METHOD_START_PRESET_UPLOAD, 0);
    for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
        if (m_cDevice.m_abPresetUsed[p] != 0)
            vQueueImage(p + 1);
    vQueueNetworkNames();
    if (m_cDevice.m_sDeviceInfo.ulFirmwareVersion >= TQN29_REMOTE_FILE_FIRMWARE)
    {
        // The information reply then stores the file in the unit or fetches the unit's.
        if (m_cDevice.m_cRemoteFile.bIsEmpty())
            m_cDevice.m_cPendingRemoteFile.vClear();
        else
            m_cDevice.m_cPendingRemoteFile = m_cDevice.m_cRemoteFile;
        vQueueRequest(TQN29_METHOD_GET_REMOTE_FILE_INFO, 0);
    }
}

// ---- Settings snapshot ----------------------------------------------------------------------------------

CDeviceSettingsBlob* CTQN29DeviceSync::pcGetSettingsBlob()
{
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    return presetimages::pcStoreSnapshot(m_cDevice.m_ulDeviceId, m_cDevice.m_sCurrentMemoryInfo,
                                         m_cDevice.m_cCurrentProcObjs);
}

void CTQN29DeviceSync::vApplySettingsBlob(const CDeviceSettingsBlob* pBlob)
{
    // Read over a copy of the current settings: a limiter's threshold is kept with its headroom and
    // read against it, and the bare limiters of a new set have none, so every threshold would come
    // back 22 dB lower.
    TQN29DeviceMemoryInfo sRecord;
    std::unique_ptr<CTQN29ProcObjSet> pcSet;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        sRecord = m_cDevice.m_sCurrentMemoryInfo;
        pcSet = std::make_unique<CTQN29ProcObjSet>(m_cDevice.m_cCurrentProcObjs);
    }
    const bool bRead = presetimages::bReadSnapshot(pBlob, sRecord, *pcSet);
    if (!bRead)
        std::printf("TQN29 snapshot image of device %d refused\n", m_cDevice.m_ulDeviceId);
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    if (bRead)
    {
        m_cDevice.m_sCurrentMemoryInfo = sRecord;
        m_cDevice.m_cCurrentProcObjs = *pcSet;
    }
    // The unit is given the program's current settings whichever they are.
    m_cDevice.vClearEQBypass();
    vQueueImage(0);
    m_cDevice.m_sDeviceInfo.ucActivePreset = 0;
}
