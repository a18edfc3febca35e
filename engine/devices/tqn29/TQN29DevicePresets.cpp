/*
 * Keeps the program's copy of the presets in step with the unit, both when the program recalls one
 * and when the unit reports a change. Recalls by either path end in bCopyPreset, which checks the
 * slot, copies under the comms mutex, then drops the undo steps and rebuilds the curves. Reply
 * handlers pass bNamesPreset, and bReadName where a name follows, before they touch the device, so
 * a refused reply changes nothing. Slots count from 0, while ucActivePreset holds the slot plus 1,
 * with 0 for none.
 */
#include "devices/tqn29/TQN29DevicePresets.h"

#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

CTQN29DevicePresets::CTQN29DevicePresets(CTQN29Device& cDevice) : m_cDevice(cDevice) {}

void CTQN29DevicePresets::vRecall(uint32_t ulPreset)
{
    // Held from the check to the end of the local copy, so a reply on the comms thread cannot free
    // the slot in between. bCopyPreset locks the same mutex again, which is why it has to be
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    if (ulPreset >= TQN29_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(
        TQN29_METHOD_RECALL_PRESET, {static_cast<int32_t>(ulPreset)}, false, TQN29_RECALL_WAIT_MS));
    vRecallLocally(ulPreset);
}

void CTQN29DevicePresets::vRecallLocally(uint32_t ulPreset)
{
    // Muting is done in the objects here (true), so no core command is needed. Without a panel the
    // copy still stands and only the redraw falls away.
    if (bCopyPreset(ulPreset, true) && m_cDevice.pcFamilyPanel())
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CTQN29DevicePresets::vRecallFromPanel(uint32_t ulPreset, bool bSend)
{
    {
        // Covers only the check and the request; the copy and the mutes through the core run after
        // it is released.
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        if (ulPreset >= TQN29_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
            return;
        if (bSend)
            m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(
                TQN29_METHOD_RECALL_PRESET, {static_cast<int32_t>(ulPreset)}, false, TQN29_RECALL_WAIT_MS));
    }
    // The slot may have been freed since the lock was released, so bCopyPreset tests it again and
    // its false ends the recall. Muting is left out (false) because the loop below does it through
    // the core.
    if (!bCopyPreset(ulPreset, false))
        return;
    m_cDevice.vClearEQBypass();
    if (!(m_cDevice.m_acPresetMemInfo[ulPreset].ulRecallFlags & TQN29_RECALL_KEEP_UNMUTED))
    {
        // The mutes below travel like a user's edits; without this flag they would mark the preset
        // just recalled as modified.
        m_cDevice.m_bSuppressPresetModified = true;
        for (uint32_t o = 0; o < m_cDevice.ulGetNumOutputs(); ++o)
        {
            CParamValue v(
                ParamRef{m_cDevice.m_ulDeviceId, static_cast<int32_t>(o), 0, CGainObj::FLAG_BIT0, 0, 0});
            v.ulValueType = PVT_ONOFF;
            v.ulValue = 1;
            familycore::vExecuteThroughCore(m_cDevice, v, CExecuteFlags{.bLinks = true, .bPeers = true});
        }
        m_cDevice.m_bSuppressPresetModified = false;
    }
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

// The only false return stands before the first write, so false means that nothing was changed.
// The objects are copied member by member because the recall flags may leave out the matrix or the
// outputs.
bool CTQN29DevicePresets::bCopyPreset(uint32_t ulPreset, bool bMuteHere)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        if (ulPreset >= TQN29_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
            return false;
        std::printf("RECALL_PRESET %u\n", ulPreset + 1);
        const TQN29DeviceMemoryInfo& sRecord = m_cDevice.m_acPresetMemInfo[ulPreset];
        const uint32_t ulFlags = sRecord.ulRecallFlags;
        CTQN29ProcObjSet& d = m_cDevice.m_cCurrentProcObjs;
        const CTQN29ProcObjSet& s = m_cDevice.m_acPresetProcObjs[ulPreset];
        if (!(ulFlags & TQN29_RECALL_SKIP_MATRIX))
        {
            for (uint32_t k = 0; k < TQN29_MATRIX_GAINS; ++k)
                d.m_cMatrixGain[k] = s.m_cMatrixGain[k];
            for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
                d.m_cInputGain[k] = s.m_cInputGain[k];
        }
        if (!(ulFlags & TQN29_RECALL_SKIP_OUTPUTS))
        {
            for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
            {
                d.m_cOutputGain[o] = s.m_cOutputGain[o];
                d.m_cOffsetGain[o] = s.m_cOffsetGain[o];
                d.m_cDelay[o] = s.m_cDelay[o];
                d.m_cLimiter[o] = s.m_cLimiter[o];
                d.m_cHPF[o] = s.m_cHPF[o];
                d.m_cLPF[o] = s.m_cLPF[o];
            }
            // The bands of all outputs lie in one flat array, output after output, so a single
            // loop takes them all.
            for (uint32_t b = 0; b < TQN29_NUM_OUTPUTS * TQN29_NUM_PEQ_BANDS; ++b)
                d.m_cPEQ[b] = s.m_cPEQ[b];
        }
        m_cDevice.m_sCurrentMemoryInfo.vCopyForRecall(sRecord, ulFlags);
        // Has to follow the copy of the output gains, which would overwrite the bit. It does not
        // depend on the outputs being copied: flags of 0x08 alone leave the current gains in place
        // but still mute them.
        if (bMuteHere && !(ulFlags & TQN29_RECALL_KEEP_UNMUTED))
            for (CGainObj& cGain : d.m_cOutputGain)
                cGain.m_ucFlags |= 0x01;
        // Writing the whole byte also clears bit 7, the changed mark: slot 4 gives 5, whatever
        // stood there before.
        m_cDevice.m_sDeviceInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    m_cDevice.vForgetUndoSteps();
    // Whoever recalled it (the panel, the unit, a remote's page): the graphs draw the preset's curves.
    m_cDevice.vRebuildPanelCurves();
    return true;
}

// ---- Replies --------------------------------------------------------------------------------------------

bool CTQN29DevicePresets::bNamesPreset(int32_t lMethod, uint32_t ulLength, uint32_t ulNeeded,
                                       const uint8_t* p) const
{
    // Tested before the first word is read; a null payload counts as too short.
    if (!p || ulLength < ulNeeded)
    {
        std::printf("TQN29 message %d refused: too short (%u bytes)\n", lMethod, ulLength);
        return false;
    }
    const int32_t lPreset = lGet32(p);
    // Read as signed, so a word of 0xFFFFFFFF is -1 and refused. After this check the callers may
    // read the word unsigned and use it as an index.
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(TQN29_NUM_PRESETS))
    {
        std::printf("TQN29 message %d refused: no preset slot %d\n", lMethod, lPreset);
        return false;
    }
    return true;
}

bool CTQN29DevicePresets::bReadName(int32_t lMethod, uint32_t ulLength, const uint8_t* p, uint32_t ulAt,
                                    CXPString& str) const
{
    const uint32_t ulNameLength = ulGet32(p + ulAt);
    // The caller must have checked that ulAt + 4 bytes are there, or the subtraction would wrap.
    // Comparing with what remains, not adding to the count, keeps a huge count from overflowing:
    // 20 bytes with ulAt 8 leave room for 8.
    if (ulNameLength > ulLength - ulAt - 4)
    {
        std::printf("TQN29 message %d refused: name of %u bytes\n", lMethod, ulNameLength);
        return false;
    }
    // Up to its zero, when it has one; the record's field keeps at most 63 bytes and a zero.
    const char* pch = reinterpret_cast<const char*>(p + ulAt + 4);
    str = CXPString(std::string(pch, std::find(pch, pch + ulNameLength, '\0')));
    return true;
}

void CTQN29DevicePresets::vRedrawPresetViews() const
{
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    vPostOrSendPanelMessage(m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore, UIMSG_UPDATE_REMOTE_PANELS, 0);
}

void CTQN29DevicePresets::vRefreshCurrentPresetName() const
{
    CCore* pcCore = m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
    if (!pcCore || !m_cDevice.pcFamilyPanel())
        return;
    std::vector<CXPRect> vecRects;
    pcCore->vUpdatePanelsForParameter(
        ParamRef{m_cDevice.m_ulDeviceId, -1, 0, TQN29_ITEM_CURRENT_PRESET_NAME, 0, 0}, vecRects, nullptr);
}

void CTQN29DevicePresets::vHandleStored(uint32_t ulLength, const uint8_t* p)
{
    CXPString strName;
    // Twelve bytes are the slot, the flags and the name's count; bReadName relies on this first
    // test having passed.
    if (!bNamesPreset(TQN29_METHOD_STORE_PRESET, ulLength, 12, p) ||
        !bReadName(TQN29_METHOD_STORE_PRESET, ulLength, p, 8, strName))
        return;
    const uint32_t ulPreset = ulGet32(p);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        m_cDevice.m_abPresetUsed[ulPreset] = 1;
        // The reply carries no settings, so the program's current ones are taken as what the unit
        // stored.
        m_cDevice.m_acPresetProcObjs[ulPreset] = m_cDevice.m_cCurrentProcObjs;
        TQN29DeviceMemoryInfo& s = m_cDevice.m_acPresetMemInfo[ulPreset];
        // The whole record comes first; the reply's flags and name then replace the ones copied
        // with it.
        s = m_cDevice.m_sCurrentMemoryInfo;
        s.ulRecallFlags = ulGet32(p + 4);
        s.vSetName(strName);
        m_cDevice.m_sDeviceInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    vRedrawPresetViews();
}

void CTQN29DevicePresets::vHandleRecalled(uint32_t ulLength, const uint8_t* p)
{
    if (!bNamesPreset(TQN29_METHOD_RECALL_PRESET, ulLength, 4, p))
        return;
    vRecallLocally(ulGet32(p));
    m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
}

void CTQN29DevicePresets::vHandleDeleted(uint32_t ulLength, const uint8_t* p)
{
    if (!bNamesPreset(TQN29_METHOD_DELETE_PRESET, ulLength, 4, p))
        return;
    const uint32_t ulPreset = ulGet32(p);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        // The slot's objects stay as they were; the cleared mark is what keeps a recall from using
        // them.
        m_cDevice.m_abPresetUsed[ulPreset] = 0;
        char chName[16];
        std::snprintf(chName, sizeof chName, "Preset %u", ulPreset + 1);
        m_cDevice.m_acPresetMemInfo[ulPreset].vSetName(CXPString(chName));
        m_cDevice.m_acPresetMemInfo[ulPreset].ulRecallFlags = 0;
        // The active number is bits 0-6; bit 7 says it changed since.
        if ((m_cDevice.m_sDeviceInfo.ucActivePreset & 0x7F) == ulPreset + 1)
            m_cDevice.m_sDeviceInfo.ucActivePreset = 0;
    }
    vRefreshCurrentPresetName();
    vRedrawPresetViews();
}

void CTQN29DevicePresets::vHandleDeletionStep()
{
    // Also returns when no run is counted, as with both counters at 0.
    if (m_cDevice.m_ulNetSectionsReceived >= m_cDevice.m_ulNetSectionsExpected)
        return;
    m_cDevice.cGetSync().cSettingsSync().vCountSendReply(
        [](uint32_t ulPercent) { std::printf("Delete preset data - %upercent\n", ulPercent); });
}

void CTQN29DevicePresets::vHandleRenamed(uint32_t ulLength, const uint8_t* p)
{
    CXPString strName;
    if (!bNamesPreset(TQN29_METHOD_RENAME_PRESET, ulLength, 8, p) ||
        !bReadName(TQN29_METHOD_RENAME_PRESET, ulLength, p, 4, strName))
        return;
    const uint32_t ulPreset = ulGet32(p);
    bool bActive = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        // Only the name changes: an unused slot stays unused.
        m_cDevice.m_acPresetMemInfo[ulPreset].vSetName(strName);
        bActive = static_cast<int32_t>(m_cDevice.m_sDeviceInfo.ucActivePreset & 0x7F) ==
                  m_cDevice.m_nSelectedPreset + 1;
    }
    if (bActive)
        vRefreshCurrentPresetName();
    vRedrawPresetViews();
}
