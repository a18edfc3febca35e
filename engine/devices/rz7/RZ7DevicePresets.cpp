/*
 * Keeps the stored presets, the current settings and the active-preset number in step with the
 * unit. A request queues its message and changes the local copies in the same step, without
 * waiting for an answer. A reply that names a preset is checked for length and slot number first
 * and then changes the same copies. Both paths share one helper for the local part of a recall and
 * one for that of a deletion. Settings change under the device's comms mutex, and redraws follow
 * the change. Slots count from 0, the active-preset number from 1, with 0 for none.
 */
#include "devices/rz7/RZ7DevicePresets.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/SettingsTransferScope.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// The device parameter that shows the active preset's name.
constexpr int32_t RZ7_METHOD_ACTIVE_PRESET_NAME = 31;
} // namespace

CRZ7DevicePresets::CRZ7DevicePresets(CRZ7Device& cDevice) : m_cDevice(cDevice) {}

// The length is tested before the index is read from the payload. The index is read as signed, so
// 0xFFFFFFFF becomes -1 and is refused; after a true result the handlers can read it again as
// unsigned and use it as an array index.
bool CRZ7DevicePresets::bIsPreset(int32_t lMethod, uint32_t ulLength, uint32_t ulNeeded,
                                  const uint8_t* p) const
{
    if (ulLength < ulNeeded)
    {
        std::printf("RZ7 message %d refused: too short (%u bytes)\n", lMethod, ulLength);
        return false;
    }
    const int32_t lPreset = lGet32(p);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ7_NUM_PRESETS))
    {
        std::printf("RZ7 message %d refused: no preset %d\n", lMethod, lPreset);
        return false;
    }
    return true;
}

void CRZ7DevicePresets::vRedrawPresetViews() const
{
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    vPostOrSendPanelMessage(m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore, UIMSG_UPDATE_REMOTE_PANELS, 0);
}

// Has the core update whatever shows the active preset's name, through a device-wide reference
// (channel -1). The rectangle list only serves the call and is dropped. Without a core or a panel
// nothing happens.
void CRZ7DevicePresets::vRefreshActivePresetName() const
{
    CCore* pcCore = m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
    if (!pcCore || !m_cDevice.pcFamilyPanel())
        return;
    std::vector<CXPRect> vecRects;
    pcCore->vUpdatePanelsForParameter(
        ParamRef{m_cDevice.m_ulDeviceId, -1, 0, RZ7_METHOD_ACTIVE_PRESET_NAME, 0, 0}, vecRects, nullptr);
}

// ---- Recall ---------------------------------------------------------------------------------------------

void CRZ7DevicePresets::vRecall(uint32_t ulPreset, bool bMuteHere)
{
    // vApplyRecall locks this mutex again, which works because it is recursive. Holding it from
    // here on keeps the slot from being deleted between the check, the request and the local copy.
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    if (ulPreset >= RZ7_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(
        RZ7_METHOD_RECALL_PRESET, {static_cast<int32_t>(ulPreset)}, false, RZ7_RECALL_WAIT_MS));
    // Applied here at once; a unit that fails the recall is not undone.
    vApplyRecall(ulPreset, bMuteHere);
}

void CRZ7DevicePresets::vApplyRecall(uint32_t ulPreset, bool bMuteHere)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        if (ulPreset >= RZ7_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
            return;
        std::printf("RECALL_PRESET %u\n", ulPreset + 1);
        const RZ7DeviceMemoryInfo& sPresetRecord = m_cDevice.m_acPresetMemInfo[ulPreset];
        const uint32_t ulFlags = sPresetRecord.ulRecallFlags;
        CRZ7ProcObjSet& d = m_cDevice.m_cCurrentProcObjs;
        const CRZ7ProcObjSet& s = m_cDevice.m_acPresetProcObjs[ulPreset];
        // Each part is copied unless its keep bit is set. With flags 6 (inputs 2 + matrix 4) just
        // the outputs come from the preset, and since the mutes bit is clear they are then muted
        // if bMuteHere is set.
        if (!(ulFlags & RZ7_RECALL_KEEP_INPUTS))
            for (uint32_t i = 0; i < RZ7_NUM_INPUTS; ++i)
                d.vCopyInputValues(s, i);
        if (!(ulFlags & RZ7_RECALL_KEEP_MATRIX))
            d.vCopyMatrixValues(s);
        if (!(ulFlags & RZ7_RECALL_KEEP_OUTPUTS))
            for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
                d.vCopyOutputValues(s, o);
        m_cDevice.m_cCurrentMemInfo.vCopyForRecall(sPresetRecord, ulFlags);
        // Runs after the outputs are copied, so that gain flags taken from the preset cannot undo
        // the mute.
        if (bMuteHere && !(ulFlags & RZ7_RECALL_KEEP_MUTES))
            for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
                d.m_cChannelGain[RZ7_NUM_INPUTS + o].m_ucFlags |= 0x01;
        m_cDevice.m_cDeviceInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    // Undo steps recorded earlier belong to settings that have just been replaced. This and the
    // panel work come after the inner lock has ended; when called from vRecall, the caller's lock
    // is still held.
    m_cDevice.vForgetUndoSteps();
    // Whoever recalled it (the panel, the unit, a remote's page): the graphs draw the preset's curves.
    m_cDevice.vRebuildPanelCurves();
    if (m_cDevice.pcFamilyPanel())
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

// ---- Store, delete, reset ------------------------------------------------------------------------------

void CRZ7DevicePresets::vStore(uint32_t ulPreset, bool bRestoreBypassAll)
{
    if (ulPreset >= RZ7_NUM_PRESETS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        RZ7DeviceMemoryInfo& sPreset = m_cDevice.m_acPresetMemInfo[ulPreset];
        RZ7DeviceMemoryInfo& sCurrent = m_cDevice.m_cCurrentMemInfo;
        uint8_t achPayload[RZ7_STORE_PAYLOAD_SIZE] = {};
        vPut32(achPayload, ulPreset);
        // The count leaves out the index and itself: 313 - 8 = 305.
        vPut32(achPayload + 4, RZ7_STORE_PAYLOAD_SIZE - 8);
        // The name sent is the slot's own, not that of the current record. The offsets are fixed:
        // each of the three masks has 16 bytes up to the next field, and the routing mode at 312
        // is the last of the 313 bytes. Resizing a field moves all later offsets and
        // RZ7_STORE_PAYLOAD_SIZE.
        std::memcpy(achPayload + 8, sPreset.acName, RZ7_MEMORY_NAME_SIZE);
        std::memcpy(achPayload + 72, sCurrent.acChannelNames, sizeof sCurrent.acChannelNames);
        std::memcpy(achPayload + 264, sCurrent.aucLinkMask, RZ7_NUM_CHANNELS);
        std::memcpy(achPayload + 280, sCurrent.aucLinkMask2, RZ7_NUM_CHANNELS);
        std::memcpy(achPayload + 296, sCurrent.aucLinkMask3, RZ7_NUM_CHANNELS);
        achPayload[312] = sCurrent.ucRoutingMode;

        // Has to run before the slot is marked used on the next line, or an empty slot would pass
        // on its old flags instead of 0. The flags reach the slot through the record assignment
        // below.
        sCurrent.ulRecallFlags = m_cDevice.m_abPresetUsed[ulPreset] ? sPreset.ulRecallFlags : 0;
        m_cDevice.m_abPresetUsed[ulPreset] = 1;
        CRZ7ProcObjSet& cSet = m_cDevice.m_acPresetProcObjs[ulPreset];
        cSet = m_cDevice.m_cCurrentProcObjs;
        char achName[RZ7_MEMORY_NAME_SIZE];
        // The slot's name is set aside because the assignment that follows replaces the whole
        // record, name included.
        std::memcpy(achName, sPreset.acName, sizeof achName);
        sPreset = sCurrent;
        std::memcpy(sPreset.acName, achName, sizeof achName);
        // Changes the stored copy only; the live set keeps its bypassed bands. A mask of 5, for
        // example, stores bands 0 and 2 as active.
        if (bRestoreBypassAll)
            for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
            {
                if (!m_cDevice.m_abEQBypassed[c])
                    continue;
                // Covers all 32 bits of the mask; the null test skips a bit for which the channel
                // has no band.
                for (uint32_t b = 0; b < 32; ++b)
                    if (m_cDevice.m_aulEQBypassMask[c] & (1u << b))
                        if (CFilterObj* pcBand = cSet.pcGetPEQ(c, b))
                            pcBand->m_ucBypass = 0;
            }
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, RZ7_METHOD_STORE_PRESET, RZ7_STORE_PAYLOAD_SIZE, achPayload, true);
        pMessage->m_ulTimeout = RZ7_STORE_WAIT_MS;
        m_cDevice.vAddCommsMessage(pMessage);
        m_cDevice.m_cDeviceInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ7DevicePresets::vDelete(uint32_t ulPreset)
{
    if (ulPreset >= RZ7_NUM_PRESETS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(
            RZ7_METHOD_DELETE_PRESET, {static_cast<int32_t>(ulPreset)}, false, RZ7_DELETE_WAIT_MS));
        vForget(ulPreset);
    }
    vRefreshActivePresetName();
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

// Neither locks nor checks the range: vDelete and vHandleDeleted hold the mutex and have validated
// the slot before they call it.
void CRZ7DevicePresets::vForget(uint32_t ulPreset)
{
    m_cDevice.m_abPresetUsed[ulPreset] = 0;
    // The longest name, "Preset 100" for slot 99, takes 11 bytes with its terminator.
    char chName[16];
    std::snprintf(chName, sizeof chName, "Preset %u", ulPreset + 1);
    m_cDevice.m_acPresetMemInfo[ulPreset].vSetName(CXPString(chName));
    m_cDevice.m_acPresetMemInfo[ulPreset].ulRecallFlags = 0;
    // Only the low seven bits are compared, so a set top bit does not prevent a match: slot 4
    // matches both 0x05 and 0x85.
    if ((m_cDevice.m_cDeviceInfo.ucActivePreset & 0x7F) == ulPreset + 1)
        m_cDevice.m_cDeviceInfo.ucActivePreset = 0;
}

void CRZ7DevicePresets::vResetCurrentSettings()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        // Declared after the lock, so the transfer scope ends before the mutex is released.
        const CSettingsTransferScope cTransfer(m_cDevice);
        m_cDevice.vInitSettingsRecord(m_cDevice.m_cCurrentProcObjs, m_cDevice.m_cCurrentMemInfo,
                                      CXPString("Current Settings"));
        m_cDevice.vClearEQBypassAll();
        // The mutes are set after the defaults, which would otherwise overwrite them, and before
        // the image is queued.
        for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
            m_cDevice.m_cCurrentProcObjs.m_cChannelGain[RZ7_NUM_INPUTS + o].m_ucFlags |= 0x01;
        // The send is started with its block count before the image is queued, so that the
        // progress count is ready when replies come in.
        m_cDevice.cGetSync().cSettingsSync().vBeginSend(RZ7_NUM_BLOCKS);
        m_cDevice.cGetSync().vQueueImage(0);
        m_cDevice.m_cDeviceInfo.ucActivePreset = 0;
    }
    m_cDevice.vForgetUndoSteps();
    // Every channel's settings changed at once: the graphs build their curves again.
    m_cDevice.vRebuildPanelCurves();
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

// ---- Replies --------------------------------------------------------------------------------------------

void CRZ7DevicePresets::vHandleStored(uint32_t ulLength, const uint8_t* p)
{
    if (!bIsPreset(RZ7_METHOD_STORE_PRESET, ulLength, 12, p))
        return;
    const uint32_t ulNameLength = ulGet32(p + 8);
    // The first test limits the name length, so the sum in the second cannot wrap round. A name of
    // 10 bytes needs a payload of at least 22: index, recall flags and name length take 12.
    if (ulNameLength > RZ7_MEMORY_NAME_SIZE || 12 + ulNameLength > ulLength)
    {
        std::printf("RZ7 message %d refused: name of %u bytes\n", RZ7_METHOD_STORE_PRESET, ulNameLength);
        return;
    }
    const uint32_t ulPreset = ulGet32(p);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        m_cDevice.m_abPresetUsed[ulPreset] = 1;
        // The handler takes just flags and name from the reply, so the slot is filled from the
        // current settings held here. The record is copied first, because the reply's flags and
        // name are then written over it.
        m_cDevice.m_acPresetProcObjs[ulPreset] = m_cDevice.m_cCurrentProcObjs;
        RZ7DeviceMemoryInfo& s = m_cDevice.m_acPresetMemInfo[ulPreset];
        s = m_cDevice.m_cCurrentMemInfo;
        s.ulRecallFlags = ulGet32(p + 4);
        std::memcpy(s.acName, p + 12, ulNameLength);
        m_cDevice.m_cDeviceInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    vRedrawPresetViews();
}

void CRZ7DevicePresets::vHandleRecalled(uint32_t ulLength, const uint8_t* p)
{
    if (!bIsPreset(RZ7_METHOD_RECALL_PRESET, ulLength, 4, p))
        return;
    // Uses the default bMuteHere, so the outputs are muted here unless the preset keeps the mutes.
    // For an unused slot nothing is applied, yet the page reset below is still sent.
    vApplyRecall(ulGet32(p));
    m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
}

void CRZ7DevicePresets::vHandleDeleted(uint32_t ulLength, const uint8_t* p)
{
    if (!bIsPreset(RZ7_METHOD_DELETE_PRESET, ulLength, 4, p))
        return;
    const uint32_t ulPreset = ulGet32(p);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        vForget(ulPreset);
    }
    vRefreshActivePresetName();
    vRedrawPresetViews();
}

void CRZ7DevicePresets::vHandleDeletionStep()
{
    // An acknowledgement is counted only while fewer sections have arrived than are expected;
    // otherwise it is ignored.
    if (m_cDevice.m_ulNetSectionsReceived >= m_cDevice.m_ulNetSectionsExpected)
        return;
    m_cDevice.cGetSync().cSettingsSync().vCountSendReply(
        [](uint32_t ulPercent) { std::printf("Delete preset data - %upercent\n", ulPercent); });
}

void CRZ7DevicePresets::vHandleRenamed(uint32_t ulLength, const uint8_t* p)
{
    if (!bIsPreset(RZ7_METHOD_RENAME_PRESET, ulLength, 8, p))
        return;
    const uint32_t ulNameLength = ulGet32(p + 4);
    // As for a stored preset, the limit on the name comes before the sum. Here the name starts at
    // byte 8, after index and length, so 10 bytes of name need a payload of at least 18.
    if (ulNameLength > RZ7_MEMORY_NAME_SIZE || 8 + ulNameLength > ulLength)
    {
        std::printf("RZ7 message %d refused: name of %u bytes\n", RZ7_METHOD_RENAME_PRESET, ulNameLength);
        return;
    }
    const uint32_t ulPreset = ulGet32(p);
    bool bActive = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        std::memcpy(m_cDevice.m_acPresetMemInfo[ulPreset].acName, p + 8, ulNameLength);
        bActive = (m_cDevice.m_cDeviceInfo.ucActivePreset & 0x7F) == m_cDevice.m_ulSelectedPreset + 1;
    }
    if (bActive)
        vRefreshActivePresetName();
    vRedrawPresetViews();
}
