// The TQN29 channel menu's commands (output channel files, copy and paste of an output or of the
// whole device through the core's copy buffers, the whole-matrix commands, the device's replacement)
// and the copies the system model's device and channel links make from another TQN29 device. Main
// thread; every bulk change of the current settings holds the comms mutex while it changes them and
// queues their sections.

#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceReplacement.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz7/RZ7CopyRecord.h"
#include "devices/tqn29/TQN29CopyRecord.h"
#include "devices/tqn29/TQN29DeviceReplies.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

// The tags vHandleDeviceMenuCommand receives. The three matrix tags must stay consecutive and in
// this order, because the question shown for each is picked by its distance from
// TQN29_MENU_MUTE_MATRIX.
enum : uint32_t
{
    TQN29_MENU_LOAD_OUTPUT = 1,
    TQN29_MENU_SAVE_OUTPUT = 2,
    TQN29_MENU_COPY_OUTPUT = 3,
    TQN29_MENU_COPY_DEVICE = 4,
    TQN29_MENU_PASTE_OUTPUT = 5,
    TQN29_MENU_PASTE_DEVICE = 6,
    TQN29_MENU_PASTE_OUTPUT_EQ = 7,
    TQN29_MENU_MUTE_MATRIX = 8,
    TQN29_MENU_UNMUTE_MATRIX = 9,
    TQN29_MENU_RESET_MATRIX_GAINS = 10,
    TQN29_MENU_REPLACE = 11,
};

// A position for vPasteFromCopyBuffer that stands for no image: 0 is the current settings and 1 to
// TQN29_NUM_PRESETS are the presets, so this value must stay above TQN29_NUM_PRESETS.
constexpr uint32_t TQN29_PASTE_FINISH = 101;
constexpr int32_t TQN29_METHOD_LOCK_OPTIONS = 133;
constexpr int32_t TQN29_METHOD_GPIO_CONFIG = 142;
// The record's bytes a paste or a copy from another device takes: name, output names, the words at
// 256-271, bytes 272-275 and the three mask arrays; the last 44 stay the target's.
constexpr uint32_t TQN29_COPIED_RECORD_BYTES = 468;

void vTakeRecordHead(TQN29DeviceMemoryInfo& sTo, const TQN29DeviceMemoryInfo& sFrom)
{
    // The pair is the offset and length of the range to keep. It starts right after the copied
    // bytes and runs to the record's end, so with 468 copied and 44 kept the two add up to a
    // 512-byte record.
    recordlayout::vTakeRecordKeepingBytes<TQN29_MEMORY_INFO_SIZE>(
        sTo, sFrom, {{TQN29_COPIED_RECORD_BYTES, TQN29_MEMORY_INFO_SIZE - TQN29_COPIED_RECORD_BYTES}});
}

// An output's filters: its sixteen PEQ bands, high-pass and low-pass.
void vCopyOutputFilters(CTQN29ProcObjSet& cTo, uint32_t o, const CTQN29ProcObjSet& cFrom, uint32_t s)
{
    // Bands lie in one flat array, output by output: with sixteen bands, band 3 of output 2 is
    // element 2 * 16 + 3 = 35. The target and source outputs may differ, so each side computes its
    // own index.
    for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
        cTo.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b] = cFrom.m_cPEQ[s * TQN29_NUM_PEQ_BANDS + b];
    cTo.m_cHPF[o] = cFrom.m_cHPF[s];
    cTo.m_cLPF[o] = cFrom.m_cLPF[s];
}

// A gain or delay takes the other's settings (value, flags, lock).
void vTakeGain(CGainObj& cTo, const CGainObj& cFrom)
{
    // Members are taken one by one instead of assigning the whole object, so the target keeps its
    // other members, such as its two extra levels.
    cTo.m_lGain = cFrom.m_lGain;
    cTo.m_ucFlags = cFrom.m_ucFlags;
    cTo.m_ucLockByte = cFrom.m_ucLockByte;
}

// The second delay is not taken and stays the target's.
void vTakeDelay(CDelayObj& cTo, const CDelayObj& cFrom)
{
    cTo.m_ulDelay = cFrom.m_ulDelay;
    cTo.m_ucLockByte = cFrom.m_ucLockByte;
}

// The outputs of output c's link group (c itself always among them).
std::vector<uint32_t> vecLinkGroup(const CTQN29Device& d, uint32_t c)
{
    // A link mask need not contain the output's own bit, so it is added here. For c = 2 and a mask
    // of 0x0008 the result is 0x000C, which gives outputs 2 and 3. The group is therefore never
    // empty for a valid c.
    const uint32_t ulMask = (d.m_sCurrentMemoryInfo.aulLinkMask[c] | (1u << c)) & 0xFFFFu;
    std::vector<uint32_t> v;
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
        if ((ulMask >> o) & 1u)
            v.push_back(o);
    return v;
}

// Queues one message per listed block, in the list's order; a block for which no message is built
// is skipped. Callers hold m_cCommsMutex, so the settings they have just changed and the sections
// built from them belong together.
void vQueueSections(CTQN29Device& d, std::initializer_list<int32_t> sections)
{
    for (int32_t lBlock : sections)
        if (CCommsMessage* p = d.cGetSync().pcBuildSectionMessage(0, lBlock))
            d.vAddCommsMessage(p);
}

// Sends the given bytes under one method. The length is the caller's: vPasteFromCopyBuffer passes
// both four-byte words and the GPIO configuration's TQN29_GPIO_COUNT bytes.
void vQueueWord(CTQN29Device& d, int32_t lMethod, const uint8_t* pch, uint32_t ulLength)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pch, true);
    pMessage->m_ulTimeout = 30;
    d.vAddCommsMessage(pMessage);
}

// Gives the TQN29 copy only if it was made as the wanted kind, so a copied output cannot be pasted
// as a device or the reverse. The record stays owned by the core: the pointer is for immediate use
// and must not be kept past the next clearing or filling of the buffer.
const TQN29CopyRecord* pcTQN29Buffer(CCore* pcCore, int32_t lState)
{
    if (!pcCore || pcCore->m_cTQN29Copy.ulState != lState || !pcCore->m_cTQN29Copy.pcRecord)
        return nullptr;
    return static_cast<const TQN29CopyRecord*>(pcCore->m_cTQN29Copy.pcRecord.get());
}

// The same check for a copy made on an RZ7, of which only an output copy can be pasted here.
const RZ7CopyRecord* pcRZ7OutputBuffer(CCore* pcCore)
{
    if (!pcCore || pcCore->m_cRZ7Copy.ulState != RZ7_COPY_OUTPUT_CHANNEL || !pcCore->m_cRZ7Copy.pcRecord)
        return nullptr;
    return static_cast<const RZ7CopyRecord*>(pcCore->m_cRZ7Copy.pcRecord.get());
}

} // namespace

// The device's own core comes first, then the global one. Both can be null, so callers test the
// result before using it.
CCore* CTQN29Device::pcGetCore() const
{
    return m_pCore ? m_pCore : g_pCore;
}

void CTQN29Device::vRunRoutingDialog()
{
    // The flag is up for as long as the linking dialog runs and is cleared whatever the dialog
    // returns.
    m_bDialogOpen = true;
    CDeviceDialogs::nRunLinkingDialog(*this);
    vClearDialogOpenFlag();
}

void CTQN29Device::vNotifyPeers()
{
    if (CCore* pcCore = pcGetCore())
        vExecuteDeviceResync(*pcCore, m_ulDeviceId);
}

// ---- Channel menu --------------------------------------------------------------------------------------

void CTQN29Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulOutput)
{
    CCore* pcCore = pcGetCore();
    // The check stands before the switch, so whole-device commands also need a valid output
    // number.
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return;
    // Output and device copies both take the complete settings and record; only the state tells
    // them apart, and lChannel tells an output paste which output to read. Settings and record are
    // read under one lock so that they match each other.
    const auto fnCopy = [&](int32_t lState)
    {
        if (!pcCore)
            return;
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<TQN29CopyRecord>();
        {
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            pcRecord->cSettings = m_cCurrentProcObjs;
            pcRecord->sMemoryInfo = m_sCurrentMemoryInfo;
        }
        pcRecord->lChannel = static_cast<int32_t>(ulOutput);
        pcCore->m_cTQN29Copy.pcRecord = std::move(pcRecord);
        pcCore->m_cTQN29Copy.ulState = lState;
    };
    // Curves are rebuilt before the panel is told to redraw, so that it draws the new settings.
    const auto fnRedraw = [&](uint32_t ulMessage)
    {
        vRebuildPanelCurves();
        vMessagePanel(ulMessage);
    };
    switch (ulTag)
    {
    case TQN29_MENU_LOAD_OUTPUT:
        vLoadOutputChannelFileDlg(ulOutput);
        vNotifyPeers();
        return;
    case TQN29_MENU_SAVE_OUTPUT:
        vSaveOutputChannelFileDlg(ulOutput);
        return;
    case TQN29_MENU_COPY_OUTPUT:
        fnCopy(TQN29_COPY_OUTPUT_CHANNEL);
        return;
    case TQN29_MENU_COPY_DEVICE:
        fnCopy(TQN29_COPY_DEVICE);
        return;
    case TQN29_MENU_PASTE_OUTPUT:
    case TQN29_MENU_PASTE_OUTPUT_EQ:
    {
        // Both pastes share this path. The EQ-only one stops after the filters for each output and
        // leaves gains, delay, limiter and name alone.
        const bool bEQOnly = ulTag == TQN29_MENU_PASTE_OUTPUT_EQ;
        bool bPasted = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            // The paste goes to every output linked with the chosen one, by this device's own link
            // masks. Pasting onto output 2 when it is linked with 3 changes both.
            const std::vector<uint32_t> vecGroup = vecLinkGroup(*this, ulOutput);
            CTQN29ProcObjSet& cTo = m_cCurrentProcObjs;
            // A TQN29 copy is tried first and the RZ7 buffer only if there is none. The channel
            // range is checked because it indexes the record's arrays below.
            if (const TQN29CopyRecord* pc = pcTQN29Buffer(pcCore, TQN29_COPY_OUTPUT_CHANNEL);
                pc && pc->lChannel >= 0 && pc->lChannel < int32_t(TQN29_NUM_OUTPUTS))
            {
                const auto s = static_cast<uint32_t>(pc->lChannel);
                bPasted = true;
                for (uint32_t o : vecGroup)
                {
                    vCopyOutputFilters(cTo, o, pc->cSettings, s);
                    if (bEQOnly)
                        continue;
                    vTakeGain(cTo.m_cOutputGain[o], pc->cSettings.m_cOutputGain[s]);
                    vTakeDelay(cTo.m_cDelay[o], pc->cSettings.m_cDelay[s]);
                    cTo.m_cLimiter[o] = pc->cSettings.m_cLimiter[s];
                    vTakeGain(cTo.m_cOffsetGain[o], pc->cSettings.m_cOffsetGain[s]);
                    m_sCurrentMemoryInfo.vSetOutputName(o, pc->sMemoryInfo.strGetOutputName(s));
                }
            }
            else if (const RZ7CopyRecord* pcRZ7 = pcRZ7OutputBuffer(pcCore);
                     pcRZ7 && pcRZ7->lOutputChannel >= int32_t(RZ7_NUM_INPUTS) &&
                     pcRZ7->lOutputChannel < int32_t(RZ7_NUM_CHANNELS))
            {
                // An RZ7 output: channel s holds its gain and delay, output s - 8 its filters,
                // limiter and second gain.
                const auto s = static_cast<uint32_t>(pcRZ7->lOutputChannel);
                // Channel 10, for example, gives r = 2: gain, delay and name are read at 10,
                // filters, limiter and second gain at 2.
                const uint32_t r = s - RZ7_NUM_INPUTS;
                const CRZ7ProcObjSet& cFrom = pcRZ7->cSettings;
                bPasted = true;
                for (uint32_t o : vecGroup)
                {
                    // The count is this family's and the source stride is the RZ7's.
                    // RZ7_OUTPUT_PEQ_BANDS must not be smaller than TQN29_NUM_PEQ_BANDS, or the
                    // last bands would be read from the next RZ7 output.
                    for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
                        cTo.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b] =
                            cFrom.m_cOutputPEQ[r * RZ7_OUTPUT_PEQ_BANDS + b];
                    cTo.m_cHPF[o] = cFrom.m_cOutputHighPass[r];
                    cTo.m_cLPF[o] = cFrom.m_cOutputLowPass[r];
                    if (bEQOnly)
                        continue;
                    vTakeGain(cTo.m_cOutputGain[o], cFrom.m_cChannelGain[s]);
                    vTakeDelay(cTo.m_cDelay[o], cFrom.m_cDelay[s]);
                    cTo.m_cLimiter[o] = cFrom.m_cLimiter[r];
                    vTakeGain(cTo.m_cOffsetGain[o], cFrom.m_cOutputEQGain[r]);
                    m_sCurrentMemoryInfo.vSetOutputName(o, pcRZ7->sMemoryInfo.strGetChannelName(s));
                }
            }
            // An EQ paste changes no name, so the record is not queued for it.
            if (bEQOnly)
                vQueueSections(*this, {6, 7, 8, 9});
            else
                vQueueSections(*this, {CSectionTransfer::RECORD_BLOCK, 6, 7, 8, 9, 0});
        }
        if (bPasted)
            vSettingsPasted();
        fnRedraw(UIMSG_REDRAW_PANEL_ALL);
        vNotifyPeers();
        return;
    }
    case TQN29_MENU_PASTE_DEVICE:
    {
        // Only a TQN29 device copy fits here; there is no RZ7 branch as there is for an output.
        if (const TQN29CopyRecord* pc = pcTQN29Buffer(pcCore, TQN29_COPY_DEVICE))
        {
            {
                std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
                m_cCurrentProcObjs = pc->cSettings;
                vTakeRecordHead(m_sCurrentMemoryInfo, pc->sMemoryInfo);
                vQueueSections(*this, {CSectionTransfer::RECORD_BLOCK, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
            }
            vSettingsPasted();
        }
        // Presets are numbered from 1, so 0 names none of them.
        m_sDeviceInfo.ucActivePreset = 0;
        if (ITQN29Panel* pcPanel = pcFamilyPanel())
            pcPanel->vSetView(pcPanel->nGetView());
        fnRedraw(UIMSG_REDRAW_PANEL_ALL);
        vNotifyPeers();
        return;
    }
    case TQN29_MENU_MUTE_MATRIX:
    case TQN29_MENU_UNMUTE_MATRIX:
    case TQN29_MENU_RESET_MATRIX_GAINS:
    {
        // Indexed by tag: mute 8 gives entry 0, unmute 9 entry 1 and gain reset 10 entry 2. A new
        // matrix command needs its question at the matching place.
        static const char* const apszQuestion[] = {
            "Do you wish to continue muting the whole matrix?",
            "Do you wish to continue unmuting the whole matrix?",
            "Do you wish to continue resetting all the matrix gains?",
        };
        if (!pcCore ||
            !CAskingWindows::bShowMessageBox(CXPString(apszQuestion[ulTag - TQN29_MENU_MUTE_MATRIX]), 1))
            return;
        const bool bGains = ulTag == TQN29_MENU_RESET_MATRIX_GAINS;
        // The counts the device reports are held to the sizes the settings are built for, so the
        // loops below stay within the matrix.
        const uint32_t ulInputs = std::min(ulGetNumNetworkInputs(), TQN29_NUM_NETWORK_INPUTS);
        const uint32_t ulOutputs = std::min(ulGetNumOutputs(), TQN29_NUM_OUTPUTS);
        std::vector<CXPRect> vecRects;
        for (uint32_t o = 0; o < ulOutputs; ++o)
            for (uint32_t k = 0; k < ulInputs; ++k)
            {
                // Each point changes here (and through links and peers); the sections carry them to the unit.
                CParamValue v(ParamRef{m_ulDeviceId, static_cast<int32_t>(o), 12, bGains ? 0 : 1,
                                       m_ulDeviceId, static_cast<int32_t>(k)});
                // The value type must agree with the method in the reference: method 0 takes a
                // level, here 0, and method 1 an on/off value, 1 to mute and 0 to unmute.
                v.ulValueType = bGains ? PVT_LEVEL : PVT_ONOFF;
                if (bGains)
                    v.lValue = 0;
                else
                    v.ulValue = ulTag == TQN29_MENU_MUTE_MATRIX ? 1 : 0;
                pcCore->ulExecuteCommand(v, &vecRects, nullptr,
                                         CExecuteFlags{.bSend = false, .bLinks = true, .bPeers = true});
            }
        {
            // Queued once after the loop, so the four matrix sections carry the final values of
            // all points instead of one message for each.
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            vQueueSections(*this, {2, 3, 4, 5});
        }
        // No curves are rebuilt, since the matrix commands change no filter.
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
        vNotifyPeers();
        return;
    }
    case TQN29_MENU_REPLACE:
        vRunDeviceReplacement(*this, [this](int32_t lId) { vReplaceByDevice(lId); });
        return;
    default:
        return;
    }
}

// ---- Replacement -------------------------------------------------------------------------------------

void CTQN29Device::vPasteFromCopyBuffer(uint32_t ulPosition)
{
    CCore* pcCore = pcGetCore();
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    // Runs on the replacing device as the last of its paste steps. It is handled before the buffer
    // is looked at because it needs no copy: it sends what vReplaceByDevice has already put into
    // m_sDeviceInfo.
    if (ulPosition == TQN29_PASTE_FINISH)
    {
        vQueueWord(*this, TQN29_METHOD_GPIO_CONFIG, m_sDeviceInfo.ucGPIOConfig, TQN29_GPIO_COUNT);
        for (const auto& [lMethod, ulWord] :
             {std::pair{TQN29_METHOD_LOCK_CODE, m_sDeviceInfo.ulLockCode},
              std::pair{TQN29_METHOD_LOCK_OPTIONS, m_sDeviceInfo.ulLockOptions}})
        {
            uint8_t ach[4];
            vPut32(ach, ulWord);
            vQueueWord(*this, lMethod, ach, sizeof ach);
        }
        vSyncSettings(1);
        return;
    }
    const TQN29CopyRecord* pc = pcTQN29Buffer(pcCore, TQN29_COPY_DEVICE);
    if (!pc || ulPosition > TQN29_NUM_PRESETS)
        return;
    if (ulPosition == 0)
    {
        // Filling the current settings also forgets which presets are used, so position 0 has to
        // come before any preset; called later it would drop the marks those had set.
        m_abPresetUsed.fill(0);
        m_cCurrentProcObjs = pc->cSettings;
        vTakeRecordHead(m_sCurrentMemoryInfo, pc->sMemoryInfo);
        return;
    }
    // Positions count presets from 1 and the flags from 0: position 3 marks m_abPresetUsed[2] and
    // fills image 3.
    m_abPresetUsed[ulPosition - 1] = 1;
    *pcGetSettings(ulPosition) = pc->cSettings;
    vTakeRecordHead(*pcGetMemoryInfo(ulPosition), pc->sMemoryInfo);
}

// Makes another TQN29 device take this one's place: lock and GPIO settings, remote file, current
// settings, used presets and name are moved over, then the MAC. Nothing happens if the id is this
// device or not a TQN29.
void CTQN29Device::vReplaceByDevice(int32_t lDeviceId)
{
    CCore* pcCore = pcGetCore();
    auto* pcNew = pcCore ? dynamic_cast<CTQN29Device*>(pcCore->pcGetDevice(lDeviceId)) : nullptr;
    if (!pcNew || pcNew == this)
        return;
    CTQN29Device& N = *pcNew;
    {
        std::lock_guard<std::recursive_mutex> lock(N.m_cCommsMutex);
        // These are only stored here; the TQN29_PASTE_FINISH step sends them.
        std::memcpy(N.m_sDeviceInfo.ucGPIOConfig, m_sDeviceInfo.ucGPIOConfig, TQN29_GPIO_COUNT);
        N.m_sDeviceInfo.ulLockCode = m_sDeviceInfo.ulLockCode;
        N.m_sDeviceInfo.ulLockOptions = m_sDeviceInfo.ulLockOptions;
    }
    if (bHasRemoteFile())
    {
        // The file is copied whole and then has this device's MAC replaced by the new one's. If
        // this device has no remote file, the new one's is deleted, so both cases end with the
        // same state as here.
        N.m_cRemoteFile = m_cRemoteFile;
        N.m_cRemoteFile.bReplaceDeviceMAC(m_ucMAC, N.m_ucMAC);
    }
    else
        N.vDeleteRemoteFile();

    // The current settings, then each used preset, one image at a time through the buffer.
    const auto fnFill = [&](uint32_t ulImage)
    {
        // The core's buffer is the carrier, so a TQN29 copy the user made earlier is lost. The
        // buffer holds one image at a time, and each fill must be pasted before the next.
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<TQN29CopyRecord>();
        {
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            pcRecord->cSettings = *pcGetSettings(ulImage);
            pcRecord->sMemoryInfo = *pcGetMemoryInfo(ulImage);
        }
        pcCore->m_cTQN29Copy.pcRecord = std::move(pcRecord);
        pcCore->m_cTQN29Copy.ulState = TQN29_COPY_DEVICE;
    };
    // The current settings go first because pasting position 0 clears the new device's preset
    // marks.
    fnFill(0);
    N.vPasteFromCopyBuffer(0);
    for (uint32_t k = 0; k < TQN29_NUM_PRESETS; ++k)
    {
        // Presets skipped here stay marked unused on the new device. For a used one, flag k
        // belongs to image k + 1.
        if (m_abPresetUsed[k] != 1)
            continue;
        fnFill(k + 1);
        N.vPasteFromCopyBuffer(k + 1);
    }
    N.m_strName = strReplacementName(m_strName);
    N.vSendDeviceName();
    // Sent after every image is in place, because this step ends with the settings' sync.
    N.vPasteFromCopyBuffer(TQN29_PASTE_FINISH);
    vHandOverDeviceMAC(*pcCore, *this, N);
    if (IDevicePanel* pcPanel = N.pcFamilyPanel())
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(pcPanel->pcGetBasePanel()),
                      0);
    // Undo steps recorded earlier refer to the state before the replacement.
    pcCore->vClearUndoRedo();
}

// ---- Copies of the system model's links ------------------------------------------------------------------

void CTQN29Device::vCopySettingsFromDevice(CDevice* pSource, uint32_t ulParts)
{
    // A null source or a device of another family gives null here, and nothing is changed.
    auto* pcFrom = dynamic_cast<CTQN29Device*>(pSource);
    if (!pcFrom || pcFrom == this)
        return;
    const uint32_t ulCopied = ulLinkOutputParts(ulParts);
    {
        // The source's settings are read as they are now: a copy taken under its own mutex.
        auto pcSource = std::make_unique<CTQN29ProcObjSet>();
        TQN29DeviceMemoryInfo sSourceRecord;
        std::array<uint8_t, TQN29_NUM_OUTPUTS> abBypassed{};
        std::array<uint32_t, TQN29_NUM_OUTPUTS> aulBypassMask{};
        {
            // This lock is released before the device's own is taken. The two are never held
            // together here, so two devices copying from each other cannot block one another.
            std::lock_guard<std::recursive_mutex> lock(pcFrom->m_cCommsMutex);
            *pcSource = pcFrom->m_cCurrentProcObjs;
            sSourceRecord = pcFrom->m_sCurrentMemoryInfo;
            abBypassed = pcFrom->m_abEQBypassed;
            aulBypassMask = pcFrom->m_aulEQBypassBandMask;
        }
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CTQN29ProcObjSet& cTo = m_cCurrentProcObjs;
        for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
        {
            // Matrix points are stored input by input, with one entry per output: with 16 outputs,
            // input 3 to output 5 is element 3 * 16 + 5 = 53. The outer loop walks the outputs, so
            // each pass copies one column.
            if (ulCopied & LINK_PART_MATRIX)
            {
                for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
                    cTo.m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o] =
                        pcSource->m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o];
                cTo.m_cInputGain[o] = pcSource->m_cInputGain[o];
            }
            if (ulCopied & LINK_PART_GAIN)
            {
                // Whole objects are assigned, lock bytes and extra levels included, unlike the
                // member-wise copies a menu paste makes.
                cTo.m_cOutputGain[o] = pcSource->m_cOutputGain[o];
                cTo.m_cOffsetGain[o] = pcSource->m_cOffsetGain[o];
            }
            if (ulCopied & LINK_PART_DELAY)
                cTo.m_cDelay[o] = pcSource->m_cDelay[o];
            if (ulCopied & LINK_PART_DYNAMICS)
                cTo.m_cLimiter[o] = pcSource->m_cLimiter[o];
            if (ulCopied & LINK_PART_EQ)
                vCopyOutputFilters(cTo, o, *pcSource, o);
        }
        // The bypass states, their band masks and the record's head are taken whatever ulParts
        // selects.
        m_abEQBypassed = abBypassed;
        m_aulEQBypassBandMask = aulBypassMask;
        vTakeRecordHead(m_sCurrentMemoryInfo, sSourceRecord);
        vQueueSections(*this, {CSectionTransfer::RECORD_BLOCK, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    m_sDeviceInfo.ucActivePreset = 0;
    // Undoing an earlier step would put a value from before the copy into the copied settings.
    vForgetUndoSteps();
    vRebuildPanelCurves();
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CTQN29Device::vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel,
                                          uint32_t ulTargetChannel, uint32_t ulParts)
{
    auto* pcFrom = dynamic_cast<CTQN29Device*>(pSource);
    // The source may be this same device, unlike in vCopySettingsFromDevice, so one output can be
    // copied onto another. Both numbers are checked because they index the arrays directly.
    if (!pcFrom || ulSourceChannel >= TQN29_NUM_OUTPUTS || ulTargetChannel >= TQN29_NUM_OUTPUTS)
        return;
    const uint32_t a = ulSourceChannel;
    const uint32_t b = ulTargetChannel;
    const uint32_t ulCopied = ulLinkOutputParts(ulParts);
    {
        auto pcSource = std::make_unique<CTQN29ProcObjSet>();
        uint8_t ucBypassed = 0;
        uint32_t ulBypassMask = 0;
        {
            // The source is copied and its lock released before the own one is taken, for the same
            // reason as in vCopySettingsFromDevice.
            std::lock_guard<std::recursive_mutex> lock(pcFrom->m_cCommsMutex);
            *pcSource = pcFrom->m_cCurrentProcObjs;
            ucBypassed = pcFrom->m_abEQBypassed[a];
            ulBypassMask = pcFrom->m_aulEQBypassBandMask[a];
        }
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CTQN29ProcObjSet& cTo = m_cCurrentProcObjs;
        if (ulCopied & LINK_PART_GAIN)
        {
            cTo.m_cOutputGain[b] = pcSource->m_cOutputGain[a];
            cTo.m_cOffsetGain[b] = pcSource->m_cOffsetGain[a];
        }
        if (ulCopied & LINK_PART_DELAY)
            cTo.m_cDelay[b] = pcSource->m_cDelay[a];
        if (ulCopied & LINK_PART_DYNAMICS)
            cTo.m_cLimiter[b] = pcSource->m_cLimiter[a];
        if (ulCopied & LINK_PART_EQ)
            vCopyOutputFilters(cTo, b, *pcSource, a);
        m_abEQBypassed[b] = ucBypassed;
        m_aulEQBypassBandMask[b] = ulBypassMask;
        // Each of sections 6 to 9 holds four outputs, so only the target's is sent: output 5 gives
        // 6 + 5 / 4 = 7. Names and links are not touched, so the record is not queued.
        vQueueSections(*this, {static_cast<int32_t>(6 + b / 4)});
    }
    vRebuildPanelCurves();
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}
