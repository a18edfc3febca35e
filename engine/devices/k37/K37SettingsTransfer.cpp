// Settings transfer of the K37 family (see the header).

#include "devices/k37/K37SettingsTransfer.h"

#include "core/CommsMessage.h"
#include "devices/k37/K37Device.h"
#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int32_t K37_SECTION_TIMEOUT_MS = 50;
// The payload is the settings index and the record size, 4 bytes each, followed by the record
// itself.
constexpr uint32_t K37_MEMORY_PAYLOAD_SIZE = 8 + K37_MEMORY_INFO_SIZE;

} // namespace

// The hooks capture this, so they stay valid only while this object keeps its address; the deleted
// copy operations ensure that. m_cDevice is declared before m_cSync and is therefore bound first.
CK37SettingsTransfer::CK37SettingsTransfer(CK37Device& cDevice)
    : m_cDevice(cDevice), m_cSync(cDevice, "K37", cSyncHooks())
{
}

CCommsMessage* CK37SettingsTransfer::pcBuildSectionMessage(uint32_t ulIndex, int32_t lSection) const
{
    const CK37ProcObjSet* pcSettings = m_cDevice.pcGetSettings(ulIndex);
    const K37DeviceMemoryInfo* psRecord = m_cDevice.pcGetMemoryInfo(ulIndex);
    // Tested before the message is allocated, so this return has nothing to free.
    if (!pcSettings || !psRecord)
        return nullptr;

    // Zero-filled, so bytes that no object writes go out as zeros.
    uint8_t chBuffer[K37_SECTION_BUFFER_SIZE] = {};
    // A section's head is the index at 0, the section number at 4 and the data size at 8, with
    // data from byte 12. Section 0 carries 4 * 244 = 976 data bytes, so its message is 988 bytes
    // long.
    vPut32(chBuffer, ulIndex);
    vPut32(chBuffer + 4, static_cast<uint32_t>(lSection));

    auto* pMessage = new CCommsMessage();
    if (lSection == K37_SECTION_MEMORY_RECORD)
    {
        // The memory record has a shorter head without a section number: its size overwrites the
        // word at 4 and the record starts at 8.
        vPut32(chBuffer + 4, K37_MEMORY_INFO_SIZE);
        psRecord->vToBytes(chBuffer + 8);
        pMessage->vSetMessage(-1, 0, K37_SET_MEMORY_INFO, K37_MEMORY_PAYLOAD_SIZE, chBuffer, true);
    }
    else
    {
        const uint32_t ulData = pcSettings->ulPackSection(lSection, chBuffer + K37_SECTION_HEAD_SIZE,
                                                          sizeof chBuffer - K37_SECTION_HEAD_SIZE);
        if (ulData == 0)
        {
            // Nothing has been queued yet, so the message still belongs to this function and must
            // be freed here.
            delete pMessage;
            return nullptr;
        }
        vPut32(chBuffer + 8, ulData);
        pMessage->vSetMessage(-1, 0, K37_SET_SECTION, K37_SECTION_HEAD_SIZE + ulData, chBuffer, true);
    }
    // Section messages share channel, object and method and differ only in their payload; no
    // repeat key is set for them, so they opt out of the repeat check.
    pMessage->m_bNoRepeatCheck = true;
    pMessage->m_ulTimeout = K37_SECTION_TIMEOUT_MS;
    return pMessage;
}

void CK37SettingsTransfer::vQueueSettings(uint32_t ulIndex)
{
    // The memory record goes ahead of the sections it belongs to. An index without an image or a
    // record queues nothing, because the builder returns null for all five.
    const int32_t alSections[] = {K37_SECTION_MEMORY_RECORD, K37_SECTION_INPUTS, K37_SECTION_OUTPUTS_1_4,
                                  K37_SECTION_OUTPUTS_5_8, K37_SECTION_OUTPUT_DYNAMICS};
    for (int32_t lSection : alSections)
        if (CCommsMessage* pMessage = pcBuildSectionMessage(ulIndex, lSection))
            m_cDevice.vAddCommsMessage(pMessage);
}

void CK37SettingsTransfer::vSendDeviceName()
{
    m_cDevice.vSendDeviceNameMessage(K37_SECTION_TIMEOUT_MS);
}

bool CK37SettingsTransfer::bFirmwareSupportsLockedPresets() const
{
    const uint32_t ulVersion = m_cDevice.m_sDeviceInfo.m_ulFirmwareVersion;
    return ulVersion == 0 || ulVersion >= K37_LOCKED_PRESET_FIRMWARE;
}

void CK37SettingsTransfer::vQueueRequest(int32_t lChannel, int32_t lObject, int32_t ulMethod, int32_t lValue,
                                         bool bNoRepeatCheck, int32_t lTimeout)
{
    uint8_t chPayload[4] = {};
    vPut32(chPayload, static_cast<uint32_t>(lValue));
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(lChannel, lObject, ulMethod, sizeof chPayload, chPayload, true);
    // The word names what is asked for (a memory record by its settings index): a queued request
    // is replaced only by one for the same thing.
    pMessage->vSetRepeatKey(0, sizeof chPayload);
    pMessage->m_bNoRepeatCheck = bNoRepeatCheck;
    pMessage->m_ulTimeout = lTimeout;
    m_cDevice.vAddCommsMessage(pMessage);
}

// Outputs are numbered on from the inputs: with 4 inputs and 8 outputs the requests go to channels
// 0-3 and then 4-11.
void CK37SettingsTransfer::vQueueChannelReadBacks()
{
    const uint32_t ulInputs = m_cDevice.ulGetNumInputs();
    for (uint32_t i = 0; i < ulInputs; ++i)
        vQueueRequest(static_cast<int32_t>(i), K37_OBJ_CHANNEL, K37_DEVICE_INFO, 0);
    for (uint32_t o = 0; o < m_cDevice.ulGetNumOutputs(); ++o)
        vQueueRequest(static_cast<int32_t>(ulInputs + o), K37_OBJ_CHANNEL, K37_DEVICE_INFO, 0);
}

CSettingsSync::Hooks CK37SettingsTransfer::cSyncHooks()
{
    CSettingsSync::Hooks cHooks;
    cHooks.fnQueueFetch = [this]
    {
        // The replies drive the rest: 118 asks for the used presets' records, each record for
        // its four sections.
        vQueueRequest(-1, 0, K37_DEVICE_INFO, 0);
        // The value 0 is the settings index, so this asks for the record of the current settings.
        vQueueRequest(-1, 0, K37_GET_MEMORY_INFO, 0);
        vQueueChannelReadBacks();
        vQueueRequest(-1, 0, K37_GET_PRESET_USED, 0);
    };
    cHooks.fnHoldsLockedSettings = [this]
    {
        bool bLocked = m_cDevice.m_cCurrentSettings.bHasLockedOutputs();
        // A preset image never used holds the defaults, which carry no lock.
        for (uint32_t p = 0; p < K37_NUM_PRESETS && !bLocked; ++p)
            if (const CK37ProcObjSet* pcImage = m_cDevice.m_cPresetSettings.pcFind(p))
                bLocked = pcImage->bHasLockedOutputs();
        return bLocked;
    };
    cHooks.fnFirmwareTakesLocks = [this] { return bFirmwareSupportsLockedPresets(); };
    cHooks.fnCountSendReplies = [this]
    {
        // Counts section messages only: four for the current settings and four for each used
        // preset, so three used presets give 16. The preset test must stay the same as in
        // fnQueueSend, or the count no longer matches what is queued.
        uint32_t ulExpected = K37_NUM_SECTIONS;
        for (uint32_t p = 0; p < K37_NUM_PRESETS; ++p)
            if (m_cDevice.m_ucPresetUsed[p])
                ulExpected += K37_NUM_SECTIONS;
        return ulExpected;
    };
    cHooks.fnQueueSend = [this]
    {
        vSendDeviceName();
        vQueueSettings(0);
        vQueueRequest(-1, 0, K37_DEVICE_INFO, 0);
        vQueueRequest(-1, 0, K37_GET_CURRENT_SETTINGS, 0);
        // Settings index 0 is the current settings, so preset p travels as index p + 1.
        for (uint32_t p = 0; p < K37_NUM_PRESETS; ++p)
            if (m_cDevice.m_ucPresetUsed[p])
                vQueueSettings(p + 1);
    };
    return cHooks;
}
