/*
 * Moves an RZ6's settings between the device object, the unit and storage. The constructor gives
 * two shared helpers their callbacks: the section transfer packs, unpacks and stores images
 * through them, and the settings sync uses them to queue a fetch or a send and to count the
 * replies it expects. Image 0 is the current settings and image p + 1 is preset p, while the used
 * flags and the preset arrays are indexed by p itself. Loads, from a snapshot or from the system
 * file, fill scratch objects first and take the comms mutex only to put the result in place.
 */
#include "devices/rz6/RZ6DeviceSync.h"

#include "core/CommsMessage.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t RZ6_RECORD_VERSION = 2;

CSectionTransfer::Layout cRZ6TransferLayout()
{
    CSectionTransfer::Layout cLayout;
    cLayout.ulPresets = RZ6_NUM_PRESETS;
    cLayout.ulRecordSize = RZ6_MEMORY_INFO_SIZE;
    cLayout.vecBlockOrder.assign(RZ6_BLOCK_ORDER.begin(), RZ6_BLOCK_ORDER.end());
    // Sizes are pushed in ascending block number, so vecBlockSizes[b] belongs to block b whatever
    // position b has in vecBlockOrder.
    for (int32_t b = 0; b < RZ6_NUM_BLOCKS; ++b)
        cLayout.vecBlockSizes.push_back(CRZ6SettingsBlocks::ulGetBlockSize(b));
    cLayout.lSendWaitMs = RZ6_SECTION_WAIT_MS;
    cLayout.lReadWaitMs = RZ6_SECTION_READ_WAIT_MS;
    // The unit's block replies carry the preset index and the block, then the objects.
    cLayout.ulSectionReplyHead = 8;
    return cLayout;
}

} // namespace

// The callbacks capture this, so the object has to stay at one address while either helper lives;
// the deleted copy operations see to that.
CRZ6DeviceSync::CRZ6DeviceSync(CRZ6Device& cDevice) : m_cDevice(cDevice)
{
    CSectionTransfer::Hooks cTransfer;
    cTransfer.fnPackBlock = [this](uint32_t ulImage, int32_t lBlock, uint8_t* pch,
                                   uint32_t ulRoom) -> uint32_t
    {
        // An image without a settings set packs to 0 bytes.
        const CRZ6ProcObjSet* pcSet = m_cDevice.pcGetSettings(ulImage);
        return pcSet ? CRZ6SettingsBlocks::ulPack(*pcSet, lBlock, pch, ulRoom) : 0;
    };
    cTransfer.fnCopyRecord = [this](uint32_t ulImage, uint8_t* pch)
    {
        if (const RZ6DeviceMemoryInfo* psRecord = m_cDevice.pcGetMemoryInfo(ulImage))
            psRecord->vToBytes(pch);
    };
    cTransfer.fnQueue = [this](CCommsMessage* p) { m_cDevice.vAddCommsMessage(p); };
    // Takes a preset number, not an image number, and it must be below RZ6_NUM_PRESETS. Only the
    // value 1 counts as used.
    cTransfer.fnIsUsed = [this](uint32_t ulPreset) { return m_cDevice.m_abPresetUsed[ulPreset] == 1; };
    cTransfer.fnSetUsed = [this](uint32_t ulPreset, bool bUsed)
    { m_cDevice.m_abPresetUsed[ulPreset] = bUsed ? 1 : 0; };
    cTransfer.fnStoreRecord = [this](uint32_t ulImage, const uint8_t* pch)
    {
        if (RZ6DeviceMemoryInfo* psRecord = m_cDevice.pcGetMemoryInfo(ulImage))
            psRecord->vFromBytes(pch);
    };
    cTransfer.fnUnpackBlock = [this](uint32_t ulPreset, int32_t lBlock, const uint8_t* pch, uint32_t ulLength)
    {
        // Unlike the pack and record callbacks, this one receives a preset number, so 1 is added
        // to reach its image: preset 4 unpacks into image 5. Without the addition preset 0 would
        // overwrite the current settings in image 0.
        CRZ6ProcObjSet* pcSet = m_cDevice.pcGetSettings(ulPreset + 1);
        return pcSet && CRZ6SettingsBlocks::bUnpack(*pcSet, lBlock, pch, ulLength);
    };
    m_pcTransfer = std::make_unique<CSectionTransfer>("RZ6", cRZ6TransferLayout(), std::move(cTransfer));

    CSettingsSync::Hooks cSync;
    cSync.fnQueueFetch = [this]
    {
        // The replies drive the rest: 118 asks for the used presets' records, each record for its
        // five blocks.
        vQueueRequest(RZ6_METHOD_DEVICE_INFO, 0);
        // The comparison is strict: firmware 100234 is not asked and 100235 is. A version still at
        // 0 is not asked either.
        if (m_cDevice.m_cInfo.ulFirmwareVersion > RZ6_NETWORK_SETTINGS_FIRMWARE)
            vQueueRequest(RZ6_METHOD_NETWORK_SETTINGS, 0);
        m_pcTransfer->vRequestRecord(0);
        const uint32_t ulInputs = m_cDevice.ulGetNumInputs();
        const uint32_t ulChannels = ulInputs + m_cDevice.ulGetNumOutputs();
        // One information request per channel, inputs first and then outputs, with object -1
        // instead of the default 0.
        for (uint32_t c = 0; c < ulChannels; ++c)
            vQueueRequest(RZ6_METHOD_DEVICE_INFO, 0, false, 30, static_cast<int32_t>(c), -1);
        vQueueRequest(CSectionTransfer::GET_PRESET_USED, 0);
    };
    cSync.fnHoldsLockedSettings = [this]
    {
        // The current settings are looked at first and the search ends at the first locked set.
        // The used flags are not consulted, so a lock in the built set of an unused preset counts
        // too.
        bool bLocked = m_cDevice.m_cCurrentProcObjs.bHasLockedParameters();
        // A preset set never built holds the defaults, which carry no lock.
        for (uint32_t p = 0; p < RZ6_NUM_PRESETS && !bLocked; ++p)
            if (const CRZ6ProcObjSet* pcSet = m_cDevice.m_acPresetProcObjs.pcFind(p))
                bLocked = pcSet->bHasLockedParameters();
        return bLocked;
    };
    cSync.fnFirmwareTakesLocks = [this] { return bFirmwareTakesLocks(); };
    cSync.fnCountSendReplies = [this] { return ulCountSendReplies(); };
    cSync.fnQueueSend = [this]
    {
        // Each image goes with its FIR configuration (or the empty one), whose blocks and names the
        // send counts too.
        vSendDeviceName();
        vQueueImage(0);
        m_cDevice.vSendFIRSettingsOf(0);
        vQueueRequest(RZ6_METHOD_DEVICE_INFO, 0);
        // Queued after the current image and ahead of the first preset image; the order of these
        // calls is the order of the transfer.
        vQueueRequest(RZ6_METHOD_START_PRESET_UPLOAD, 0);
        for (uint32_t p = 0; p < RZ6_NUM_PRESETS; ++p)
            if (m_cDevice.m_abPresetUsed[p] == 1)
            {
                vQueueImage(p + 1);
                m_cDevice.vSendFIRSettingsOf(p + 1);
            }
    };
    m_pcSettingsSync = std::make_unique<CSettingsSync>(m_cDevice, "RZ6", std::move(cSync));
}

CRZ6DeviceSync::~CRZ6DeviceSync() = default;

bool CRZ6DeviceSync::bFirmwareTakesLocks() const
{
    // 100120 gives false; 100121 and later give true.
    const uint32_t ulVersion = m_cDevice.m_cInfo.ulFirmwareVersion;
    return ulVersion == 0 || ulVersion >= RZ6_LOCKS_FIRMWARE;
}

CCommsMessage* CRZ6DeviceSync::pcBuildSectionMessage(uint32_t ulIndex, int32_t lBlock)
{
    // The mark has to be made before the message is built, because the transfer takes the record's
    // bytes from the device through fnCopyRecord. Block messages leave the record alone, and with
    // older firmware it keeps the version it has.
    if (lBlock == CSectionTransfer::RECORD_BLOCK && bFirmwareTakesLocks())
        if (RZ6DeviceMemoryInfo* psRecord = m_cDevice.pcGetMemoryInfo(ulIndex))
            psRecord->ucMemVersion = RZ6_MEMORY_VERSION; // the device's own record, not only the message
    return m_pcTransfer->pcBuildSectionMessage(ulIndex, lBlock);
}

// Queues the record ahead of the blocks, which follow in RZ6_BLOCK_ORDER. A section whose message
// comes back null is skipped and the others are still queued.
void CRZ6DeviceSync::vQueueImage(uint32_t ulIndex)
{
    if (CCommsMessage* pRecord = pcBuildSectionMessage(ulIndex, CSectionTransfer::RECORD_BLOCK))
        m_cDevice.vAddCommsMessage(pRecord);
    for (int32_t lBlock : RZ6_BLOCK_ORDER)
        if (CCommsMessage* pBlock = pcBuildSectionMessage(ulIndex, lBlock))
            m_cDevice.vAddCommsMessage(pBlock);
}

void CRZ6DeviceSync::vSync(uint32_t ulMode)
{
    m_pcSettingsSync->vSync(ulMode);
}

// Has to mirror what fnQueueSend queues: the current image in every case, and a preset only when
// its used flag is exactly 1. A change to the messages sent for an image needs a matching change
// here, or the progress count no longer fits the send.
uint32_t CRZ6DeviceSync::ulCountSendReplies() const
{
    const uint32_t ulUsed = static_cast<uint32_t>(
        std::count(m_cDevice.m_abPresetUsed.begin(), m_cDevice.m_abPresetUsed.end(), uint8_t{1}));
    uint32_t ulReplies = m_pcTransfer->ulCountSendReplies(ulUsed);
    // An image with FIR adds its coefficient blocks and its names (146 is not counted); firmware
    // that takes no FIR is sent none.
    if (!m_cDevice.bIsFirmwareAbove100169())
        return ulReplies;
    const auto ulFIRReplies = [](const RZ6DeviceMemoryInfo& s) -> uint32_t
    {
        // Mode 0 adds nothing, whatever channels the mask still names.
        if (s.ucFIRMode == 0)
            return 0;
        const uint32_t ulChannels = static_cast<uint32_t>(std::popcount(s.ucFIRChannelMask));
        // The product is formed before the division, and the 1 added is the names message. Mask
        // 0x05 has two bits set, so if a mode's limit were four blocks of taps per channel the
        // result would be 4 * 2 + 1 = 9.
        return CRZ6Device::ulGetMaxFIRTaps(s.ucFIRMode) * ulChannels / RZ6_FIR_BLOCK_TAPS + 1;
    };
    ulReplies += ulFIRReplies(m_cDevice.m_cCurrentMemoryInfo);
    for (uint32_t p = 0; p < RZ6_NUM_PRESETS; ++p)
        if (m_cDevice.m_abPresetUsed[p] == 1)
            ulReplies += ulFIRReplies(m_cDevice.m_acPresetMemoryInfo[p]);
    return ulReplies;
}

void CRZ6DeviceSync::vSendDeviceName()
{
    m_cDevice.vSendDeviceNameMessage(m_cDevice.lReplyWait(RZ6_NAME_WAIT_MS, 100));
}

void CRZ6DeviceSync::vQueueRequest(int32_t lMethod, int32_t lWord, bool bNoRepeat, int32_t lWaitMs,
                                   int32_t lChannel, int32_t lObject)
{
    m_cDevice.vAddCommsMessage(
        CSectionTransfer::pcBuildRequest(lMethod, {lWord}, bNoRepeat, lWaitMs, lChannel, lObject));
}

// ---- Settings snapshot ------------------------------------------------------------------------------------

CDeviceSettingsBlob* CRZ6DeviceSync::pcGetSettingsBlob()
{
    // A memory archive: no temporary file that two programs could share.
    CXPArchive ar;
    {
        // Held only while serialising, so that the record and the set come from the same moment;
        // the copying below works on private data.
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        ar.vWriteInt32(1);
        // Record before set, the reverse of the order vSerialize uses for the current settings.
        // bApplySettingsBlob reads in this same order, so the two must change together.
        m_cDevice.m_cCurrentMemoryInfo.vSerialize(ar);
        m_cDevice.m_cCurrentProcObjs.vSerialize(ar);
    }
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchImage(ar.pchCopyStreamData(lLength));
    if (!pchImage || lLength <= 0)
        return nullptr;
    // No pointer to the blob is kept here, so the caller owns it.
    auto* pBlob = new CDeviceSettingsBlob();
    pBlob->m_ulDeviceId = m_cDevice.m_ulDeviceId;
    pBlob->m_ucFlag = 1;
    // One spare zero byte after the image, never read.
    pBlob->m_lLength = lLength + 1;
    // make_unique zeroes the array, which is what sets the spare byte: a 500-byte image gets a
    // length of 501, and the copy below fills bytes 0 to 499.
    pBlob->m_pchData = std::make_unique<uint8_t[]>(static_cast<size_t>(pBlob->m_lLength));
    std::memcpy(pBlob->m_pchData.get(), pchImage.get(), static_cast<size_t>(lLength));
    return pBlob;
}

bool CRZ6DeviceSync::bApplySettingsBlob(const CDeviceSettingsBlob* pBlob)
{
    if (!pBlob || !pBlob->m_pchData || pBlob->m_lLength <= 0)
        return false;
    RZ6DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    {
        CXPArchive ar(pBlob->m_pchData.get(), pBlob->m_lLength);
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return false;
        sRecord.vSerialize(ar);
        pcSet->vSerialize(ar);
        // Two separate checks: the archive state shows an image that ended early, bIsValid one
        // that read in full but holds values out of range. The device has not been touched yet, so
        // returning is enough.
        if (!ar.bIsGood() || !pcSet->bIsValid())
        {
            std::printf("RZ6 snapshot image of device %d refused: damaged or out of range\n",
                        m_cDevice.m_ulDeviceId);
            return false;
        }
    }
    // Nothing from here on can refuse the snapshot. Replacing the settings and queueing them share
    // one lock, so the comms thread cannot run between the two.
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    m_cDevice.m_cCurrentMemoryInfo = sRecord;
    m_cDevice.m_cCurrentProcObjs = *pcSet;
    m_cDevice.vClearEQBypassAll();
    // Must follow the assignments above, since the messages are packed from the device's current
    // settings.
    vQueueImage(0);
    m_cDevice.vSendFIRSettingsOf(0);
    m_cDevice.m_cInfo.ucActivePreset = 0;
    return true;
}

// ---- Device record in the system file ---------------------------------------------------------------------

void CRZ6DeviceSync::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        ar.vWriteInt32(RZ6_RECORD_VERSION);
        m_cDevice.m_cInfo.vSerialize(ar);
        m_cDevice.m_cCurrentProcObjs.vSerialize(ar);
        m_cDevice.m_cCurrentMemoryInfo.vSerialize(ar);
        // The count and the loop below apply the same test under the same lock, so the count
        // matches the entries that follow.
        ar.vWriteInt32(static_cast<int32_t>(
            std::count(m_cDevice.m_abPresetUsed.begin(), m_cDevice.m_abPresetUsed.end(), uint8_t{1})));
        for (uint32_t p = 0; p < RZ6_NUM_PRESETS; ++p)
        {
            if (m_cDevice.m_abPresetUsed[p] != 1)
                continue;
            // Each entry starts with its preset index, so gaps survive: with presets 2 and 7 used,
            // the file holds the count 2, then entry 2 and entry 7.
            ar.vWriteInt32(static_cast<int32_t>(p));
            m_cDevice.m_acPresetMemoryInfo[p].vSerialize(ar);
            m_cDevice.m_acPresetProcObjs[p].vSerialize(ar);
        }
        // Stored last, so that a version 1 record, which lacks this part, can be read by the same
        // steps up to here.
        m_cDevice.m_cNetworkSettings.vSerialize(ar);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    if (lVersion != 1 && lVersion != RZ6_RECORD_VERSION)
    {
        // Nothing after a record of another version can be found: the whole load fails.
        std::printf("RZ6 device archive: record version %d refused\n", lVersion);
        ar.vSetFailed();
        return;
    }

    // The whole record into scratch first: a damaged or cut record leaves the device as it was.
    RZ6DeviceInfo sInfo = m_cDevice.m_cInfo;
    // Starts as a copy of the device's set, so whatever the load does not fill in keeps its
    // present value.
    auto pcCurrent = std::make_unique<CRZ6ProcObjSet>(m_cDevice.m_cCurrentProcObjs);
    RZ6DeviceMemoryInfo sCurrentRecord = m_cDevice.m_cCurrentMemoryInfo;
    struct SPreset
    {
        uint32_t ulIndex = 0;
        RZ6DeviceMemoryInfo sRecord;
        std::unique_ptr<CRZ6ProcObjSet> pcSet;
    };
    std::vector<SPreset> vecPresets;
    RZ6NetworkSettings sNetwork = m_cDevice.m_cNetworkSettings;

    sInfo.vSerialize(ar);
    pcCurrent->vSerialize(ar);
    sCurrentRecord.vSerialize(ar);
    int32_t lCount = 0;
    // A count equal to RZ6_NUM_PRESETS is still valid. A refused count marks the archive failed,
    // which also keeps the loop below from running.
    if (ar.bReadInt32(lCount) && (lCount < 0 || lCount > static_cast<int32_t>(RZ6_NUM_PRESETS)))
    {
        std::printf("RZ6 device archive: preset count %d refused\n", lCount);
        ar.vSetFailed();
    }
    for (int32_t n = 0; n < lCount && ar.bIsGood(); ++n)
    {
        int32_t lIndex = 0;
        if (!ar.bReadInt32(lIndex))
            break;
        // An index seen before is refused as well as one out of range, so every entry in
        // vecPresets has its own preset.
        if (lIndex < 0 || lIndex >= static_cast<int32_t>(RZ6_NUM_PRESETS) ||
            std::any_of(vecPresets.begin(), vecPresets.end(),
                        [&](const SPreset& s) { return s.ulIndex == static_cast<uint32_t>(lIndex); }))
        {
            std::printf("RZ6 device archive: preset index %d refused\n", lIndex);
            ar.vSetFailed();
            break;
        }
        SPreset s;
        s.ulIndex = static_cast<uint32_t>(lIndex);
        s.pcSet = std::make_unique<CRZ6ProcObjSet>();
        m_cDevice.vInitSettingsSet(*s.pcSet);
        // Record before set, as stored for presets; the current settings above are read the other
        // way round.
        s.sRecord.vSerialize(ar);
        s.pcSet->vSerialize(ar);
        vecPresets.push_back(std::move(s));
    }
    if (lVersion == RZ6_RECORD_VERSION)
        sNetwork.vSerialize(ar);
    // One check covers all the reads above, including those inside the nested vSerialize calls.
    if (!ar.bIsGood())
    {
        std::printf("RZ6 device archive: record of device %d cut short or damaged, not loaded\n",
                    m_cDevice.m_ulDeviceId);
        ar.vSetFailed();
        return;
    }

    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    m_cDevice.m_cInfo = sInfo;
    // The device keeps its own copy of the MAC beside the information record, and both have to
    // agree after a load.
    std::memcpy(m_cDevice.m_ucMAC, sInfo.ucMAC, sizeof m_cDevice.m_ucMAC);
    m_cDevice.m_cCurrentProcObjs = *pcCurrent;
    m_cDevice.m_cCurrentMemoryInfo = sCurrentRecord;
    for (SPreset& s : vecPresets)
    {
        m_cDevice.m_acPresetMemoryInfo[s.ulIndex] = s.sRecord;
        m_cDevice.m_acPresetProcObjs[s.ulIndex] = *s.pcSet;
        m_cDevice.m_abPresetUsed[s.ulIndex] = 1;
    }
    // A version 1 record brought no network settings, so the device keeps those it has.
    if (lVersion == RZ6_RECORD_VERSION)
    {
        m_cDevice.m_cNetworkSettings = sNetwork;
        // The edit copy is set to the same values, so it does not differ from the loaded settings.
        m_cDevice.m_cNetworkSettingsEdit = sNetwork;
    }
}
