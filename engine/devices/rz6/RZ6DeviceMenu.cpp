// The channel menu of an RZ6: copies into the core's RZ6 copy buffer and pastes from it, the
// whole-matrix commands, and replacing this device by an online unit of its model.
//
// Pastes change the current settings under the device's comms mutex and then send what they
// changed as whole blocks; the questions and warnings open with no lock held.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "devices/common/DeviceReplacement.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/k37/K37CopyRecord.h"
#include "devices/rz6/RZ6CopyRecord.h"
#include "devices/rz7/RZ7CopyRecord.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
enum ERZ6MenuCommand : uint32_t
{
    RZ6_MENU_LOAD_OUTPUT = 1,
    RZ6_MENU_SAVE_OUTPUT = 2,
    RZ6_MENU_COPY_INPUT = 3,
    RZ6_MENU_COPY_OUTPUT = 4,
    RZ6_MENU_COPY_DEVICE = 5,
    RZ6_MENU_PASTE_INPUT = 6,
    RZ6_MENU_PASTE_OUTPUT = 7,
    RZ6_MENU_PASTE_DEVICE = 8,
    RZ6_MENU_PASTE_INPUT_EQ = 9,
    RZ6_MENU_PASTE_INPUT_DEQ = 10,
    RZ6_MENU_PASTE_OUTPUT_EQ = 11,
    RZ6_MENU_PASTE_INPUT_GEQ = 12,
    RZ6_MENU_MUTE_MATRIX = 13,
    RZ6_MENU_UNMUTE_MATRIX = 14,
    RZ6_MENU_RESET_MATRIX = 15,
    RZ6_MENU_REPLACE = 16,
};

constexpr int32_t RZ6_MENU_RESYNC = 1009;
constexpr int32_t RZ6_MENU_ACTIVE_PRESET = 31;
constexpr int32_t RZ6_MENU_LOCK_WORD = 131;
constexpr int32_t RZ6_MENU_RESTRICTIONS = 133;
// Lies just past presets 1-100, so it cannot collide with a settings position; vPasteCopyBuffer
// tests for it before its range check.
constexpr uint32_t RZ6_PASTE_FINISH = 101;
constexpr char RZ6_PASTE_TO_LINK_OBJECT[] =
    "This paste operation will not paste to channels and devices in link objects";
constexpr char RZ6_PASTE_NO_FIR[] = "FIR coefficients not copied from source channel";
constexpr CExecuteFlags RZ6_MENU_FLAGS{.bSend = true, .bLinks = true, .bPeers = true};

// A paste's parts of a channel, the blocks that carry them afterwards and the panel's graphs whose
// curves they change (ERZ6PanelCurves).
struct RZ6PasteKind
{
    bool bInput;
    uint32_t ulParts;
    bool bName;
    std::vector<int32_t> lBlocks;
    uint32_t ulCurves;
};

// Only the two whole-channel pastes carry the name, and with it the record block. The default case
// answers for the output EQ tag, so a new paste tag needs its own case or it would run as an
// output EQ paste.
RZ6PasteKind cRZ6PasteKind(uint32_t ulTag)
{
    switch (ulTag)
    {
    case RZ6_MENU_PASTE_INPUT:
        return {true, ulLinkInputParts(0), true, {CSectionTransfer::RECORD_BLOCK, 0, 1, 2}, RZ6_CURVES_ALL};
    case RZ6_MENU_PASTE_INPUT_EQ:
        return {true, LINK_PART_EQ, false, {0, 1}, RZ6_CURVES_PEQ};
    case RZ6_MENU_PASTE_INPUT_DEQ:
        return {true, LINK_PART_DEQ, false, {0, 1}, RZ6_CURVES_DEQ};
    case RZ6_MENU_PASTE_INPUT_GEQ:
        return {true, LINK_PART_GEQ, false, {1}, RZ6_CURVES_GEQ};
    case RZ6_MENU_PASTE_OUTPUT:
        // The matrix part is masked out: a pasted output keeps the matrix settings it already had.
        return {false,
                ulLinkOutputParts(0) & ~LINK_PART_MATRIX,
                true,
                {CSectionTransfer::RECORD_BLOCK, 3, 4, 2},
                RZ6_CURVES_PEQ | RZ6_CURVES_DEQ};
    default: // RZ6_MENU_PASTE_OUTPUT_EQ
        return {false, LINK_PART_EQ, false, {3, 4}, RZ6_CURVES_PEQ};
    }
}
using CRZ6SetParts = CInOutObjectSet<CRZ6ProcObjSet>;

// A K37 input's parts onto RZ6 input i (the K37's PEQ bands 1-6 and dynamic EQ bands 1-2; the RZ6's
// further bands take their defaults from d). The K37 has no graphic EQ; names are kept.
void vPasteK37Input(CRZ6ProcObjSet& s, uint32_t i, const CK37ProcObjSet& k, uint32_t ki, uint32_t ulParts,
                    const CRZ6ProcObjSet& d)
{
    CRZ6SetParts::vCopyInputPartsFrom(s, i, k, ki, ulParts, d);
    // The two models keep the dynamic EQ in differently named arrays with different band counts.
    // Input 3, band 1 sits at 3 * 2 + 1 = 7 in the K37's array, while the RZ6 index steps by
    // RZ6_DEQ_BANDS; from band index 2 on the value comes from d.
    if (ulParts & LINK_PART_DEQ)
        for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
            s.m_cInputDEQ[i * RZ6_DEQ_BANDS + b] = b < K37_DEQ_BANDS ? k.m_cInputDynEQ[ki * K37_DEQ_BANDS + b]
                                                                     : d.m_cInputDEQ[i * RZ6_DEQ_BANDS + b];
}
} // namespace

// Runs one menu command for the clicked channel; the lambdas below are shared by the cases. A
// channel of 12 or more ends the call even for device-wide commands, so those need a valid channel
// too. A channel command meant for the other side, such as an output paste on an input, returns
// without a message.
void CRZ6Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (!pcCore || ulChannel >= RZ6_NUM_CHANNELS)
        return;
    const auto vResync = [&]
    {
        CParamValue v(ParamRef{m_ulDeviceId, -1, 0, RZ6_MENU_RESYNC, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = 0;
        pcCore->ulExecuteCommand(v, nullptr, nullptr, RZ6_MENU_FLAGS);
    };
    // Queues blocks of the current settings (set 0) in list order and skips a block the builder
    // returns null for. Both callers hold m_cCommsMutex while it runs.
    const auto vQueueBlocks = [&](const std::vector<int32_t>& lBlocks)
    {
        for (int32_t lBlock : lBlocks)
            if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    };
    // Takes a snapshot, so later edits to this device do not change what gets pasted. Even a
    // channel copy holds the complete settings and record: lState tells which paste may use it,
    // and the stored channel index which part to read. The mutex covers only the copying.
    const auto vCopyToBuffer = [&](int32_t lState)
    {
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<RZ6CopyRecord>();
        pcRecord->lModel = m_ulModelId;
        if (lState == RZ6_COPY_INPUT_CHANNEL)
            pcRecord->lInputChannel = int32_t(ulChannel);
        if (lState == RZ6_COPY_OUTPUT_CHANNEL)
            pcRecord->lOutputChannel = int32_t(ulChannel);
        {
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            pcRecord->cSettings = m_cCurrentProcObjs;
            pcRecord->sMemoryInfo = m_cCurrentMemoryInfo;
        }
        pcCore->m_cRZ6Copy.pcRecord = std::move(pcRecord);
        pcCore->m_cRZ6Copy.ulState = lState;
    };
    // Gives null unless the buffer holds exactly this kind of copy, so an input copy cannot land
    // on an output. The core's buffer keeps ownership: the pointer must not be used once that
    // buffer is cleared or refilled.
    const auto pcBuffer = [&](int32_t lState) -> const RZ6CopyRecord*
    {
        if (pcCore->m_cRZ6Copy.ulState != lState)
            return nullptr;
        return static_cast<const RZ6CopyRecord*>(pcCore->m_cRZ6Copy.pcRecord.get());
    };
    // The K37's buffer when it holds the state (its states number as the RZ6's).
    const auto pcK37Buffer = [&](int32_t lState) -> const K37CopyRecord*
    {
        if (pcCore->m_cK37Copy.ulState != lState)
            return nullptr;
        return static_cast<const K37CopyRecord*>(pcCore->m_cK37Copy.pcRecord.get());
    };
    const auto pcRZ7Output = [&]() -> const RZ7CopyRecord*
    {
        if (pcCore->m_cRZ7Copy.ulState != RZ7_COPY_OUTPUT_CHANNEL)
            return nullptr;
        return static_cast<const RZ7CopyRecord*>(pcCore->m_cRZ7Copy.pcRecord.get());
    };
    const bool bInput = ulChannel < RZ6_NUM_INPUTS;

    switch (ulTag)
    {
    case RZ6_MENU_LOAD_OUTPUT:
        // Peers read the device again even when nothing was chosen.
        if (bInput)
            return;
        bLoadOutputChannelFileDlg(ulChannel);
        vResync();
        return;
    case RZ6_MENU_SAVE_OUTPUT:
        if (!bInput)
            bSaveOutputChannelFileDlg(ulChannel);
        return;
    case RZ6_MENU_COPY_INPUT:
    case RZ6_MENU_COPY_OUTPUT:
        // Command and side must agree: copy output on an input channel gives false != true and
        // returns.
        if ((ulTag == RZ6_MENU_COPY_INPUT) != bInput)
            return;
        vCopyToBuffer(bInput ? RZ6_COPY_INPUT_CHANNEL : RZ6_COPY_OUTPUT_CHANNEL);
        return;
    case RZ6_MENU_COPY_DEVICE:
        vCopyToBuffer(RZ6_COPY_DEVICE);
        return;
    case RZ6_MENU_PASTE_INPUT:
    case RZ6_MENU_PASTE_OUTPUT:
    case RZ6_MENU_PASTE_INPUT_EQ:
    case RZ6_MENU_PASTE_INPUT_DEQ:
    case RZ6_MENU_PASTE_OUTPUT_EQ:
    case RZ6_MENU_PASTE_INPUT_GEQ:
    {
        const RZ6PasteKind k = cRZ6PasteKind(ulTag);
        if (k.bInput != bInput)
            return;
        // The clicked channel and the channels of its side linked with it.
        const uint32_t ulFirst = bInput ? 0 : RZ6_NUM_INPUTS;
        const uint32_t ulCount = bInput ? RZ6_NUM_INPUTS : RZ6_NUM_OUTPUTS;
        std::vector<uint32_t> vecTargets;
        // Link bits count within the side, so ulFirst is added back: clicking channel 5 with link
        // byte 6 (bits 1 and 2) gives targets 5 and 6. The clicked channel is taken even when its
        // own bit is clear.
        for (uint32_t j = 0; j < ulCount; ++j)
            if (ulFirst + j == ulChannel || (m_cCurrentMemoryInfo.ucLinks[ulChannel] & (1u << j)))
                vecTargets.push_back(ulFirst + j);
        const auto it =
            std::find_if(vecTargets.begin(), vecTargets.end(),
                         [&](uint32_t c) { return bIsDeviceChannelInLink(*pcCore, this, int32_t(c)); });
        if (it != vecTargets.end())
            bShowMessageBox(CXPString(RZ6_PASTE_TO_LINK_OBJECT), 0);

        const int32_t lState = bInput ? RZ6_COPY_INPUT_CHANNEL : RZ6_COPY_OUTPUT_CHANNEL;
        // At most one of the three sources is set: the RZ6 buffer wins, then the K37's, then, for
        // outputs only, the RZ7's.
        const RZ6CopyRecord* pcFrom = pcBuffer(lState);
        const K37CopyRecord* pcFromK37 = pcFrom ? nullptr : pcK37Buffer(lState);
        // An RZ7's output pastes onto outputs when neither buffer above holds one.
        const RZ7CopyRecord* pcFromRZ7 = pcFrom || pcFromK37 || bInput ? nullptr : pcRZ7Output();
        bool bFIRLeft = false;
        {
            // Pasting and queueing share one lock, so no other holder of the mutex can alter the
            // settings between the change and the blocks that carry it. The K37 and RZ7 helpers
            // rely on this lock and take none themselves.
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            if (pcFromK37)
                vPasteFromK37Channel(*pcFromK37, bInput, vecTargets, k.ulParts);
            if (pcFromRZ7)
                vPasteFromRZ7Output(*pcFromRZ7, vecTargets, k.ulParts, k.bName);
            if (pcFrom)
            {
                // Channel indexes run over inputs and outputs together, so source channel 6 is
                // output 6 - 4 = 2. A negative index becomes a huge unsigned number here and fails
                // the range tests below, and nothing is copied.
                const uint32_t s = uint32_t(bInput ? pcFrom->lInputChannel : pcFrom->lOutputChannel);
                for (uint32_t c : vecTargets)
                {
                    if (bInput && s < RZ6_NUM_INPUTS)
                        vCopyInputParts(m_cCurrentProcObjs, c, pcFrom->cSettings, s, k.ulParts);
                    else if (!bInput && s >= RZ6_NUM_INPUTS && s < RZ6_NUM_CHANNELS)
                        vCopyOutputParts(m_cCurrentProcObjs, c - RZ6_NUM_INPUTS, pcFrom->cSettings,
                                         s - RZ6_NUM_INPUTS, k.ulParts, false);
                    else
                        continue;
                    if (k.bName)
                        std::memcpy(m_cCurrentMemoryInfo.chChannelNames[c],
                                    pcFrom->sMemoryInfo.chChannelNames[s], RZ6_CHANNEL_NAME_SIZE);
                }
                if (!bInput && s >= RZ6_NUM_INPUTS && s < RZ6_NUM_CHANNELS)
                {
                    const int32_t* plTaps = pcFrom->cSettings.plGetFIRTaps(s - RZ6_NUM_INPUTS);
                    // One nonzero coefficient in the source output is enough for the notice, which
                    // waits until the lock is released.
                    bFIRLeft = std::any_of(plTaps, plTaps + RZ6_FIR_TAPS, [](int32_t l) { return l != 0; });
                }
            }
            vQueueBlocks(k.lBlocks);
        }
        if (pcFrom || pcFromK37 || pcFromRZ7)
            vSettingsPasted();
        if (bFIRLeft)
            bShowMessageBox(CXPString(RZ6_PASTE_NO_FIR), 0);
        vRefreshPanelCurves(k.ulCurves);
        vPostOrSendPanelRedraw(pcCore, pcGetControlPanel());
        vResync();
        return;
    }
    case RZ6_MENU_PASTE_DEVICE:
    {
        // A whole-device copy from an RZ6 wins over one from a K37. With neither present no
        // settings change, and only the panel refresh and the resync run.
        const K37CopyRecord* pcFromK37 = pcBuffer(RZ6_COPY_DEVICE) ? nullptr : pcK37Buffer(K37_COPY_DEVICE);
        if (pcFromK37)
        {
            if (bIsDeviceInLink(*pcCore, this))
            {
                bShowMessageBox(CXPString(RZ6_PASTE_TO_LINK_OBJECT), 0);
                return;
            }
            {
                const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
                vPasteFromK37Device(*pcFromK37);
            }
            vSettingsPasted();
        }
        if (const RZ6CopyRecord* pcFrom = pcBuffer(RZ6_COPY_DEVICE))
        {
            if (bIsDeviceInLink(*pcCore, this))
            {
                bShowMessageBox(CXPString(RZ6_PASTE_TO_LINK_OBJECT), 0);
                return;
            }
            {
                const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
                m_cCurrentProcObjs = pcFrom->cSettings;
                vTakeMemoryRecord(m_cCurrentMemoryInfo, pcFrom->sMemoryInfo);
                // The image and the FIR settings are queued under the lock that covered the
                // assignment, so both describe the pasted state.
                m_pcSync->vQueueImage(0);
                vSendFIRSettingsOf(0);
            }
            vSettingsPasted();
        }
        // Names, links and locks came too: the view is built again.
        vRebuildPanelCurves();
        if (IRZ6Panel* pcPanel = pcGetPanel())
            pcPanel->vSetView(pcPanel->nGetView());
        vPostOrSendPanelRedraw(pcCore, pcGetControlPanel());
        vResync();
        return;
    }
    case RZ6_MENU_MUTE_MATRIX:
    case RZ6_MENU_UNMUTE_MATRIX:
    case RZ6_MENU_RESET_MATRIX:
    {
        const char* pszQuestion =
            ulTag == RZ6_MENU_MUTE_MATRIX     ? "Do you wish to continue muting the whole matrix?"
            : ulTag == RZ6_MENU_UNMUTE_MATRIX ? "Do you wish to continue unmuting the whole matrix?"
                                              : "Do you wish to continue resetting the whole matrix gains?";
        if (!bShowMessageBox(CXPString(pszQuestion), 1))
            return;
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
            for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
            {
                // Reset writes level 0 to parameter 0; mute and unmute write 1 or 0 to parameter
                // 1. Output 2 fed by input 3 is addressed as channel 4 + 2 = 6 with source channel
                // 3, and the loops issue 8 * 4 = 32 such commands.
                const bool bGain = ulTag == RZ6_MENU_RESET_MATRIX;
                CParamValue v(ParamRef{m_ulDeviceId, int32_t(RZ6_NUM_INPUTS + o),
                                       CRZ6ParameterTable::OBJ_MATRIX, bGain ? 0 : 1, m_ulDeviceId,
                                       int32_t(i)});
                v.ulValueType = bGain ? PVT_LEVEL : PVT_ONOFF;
                v.lValue = 0;
                v.ulValue = ulTag == RZ6_MENU_MUTE_MATRIX ? 1 : 0;
                pcCore->ulExecuteCommand(v, nullptr, nullptr, RZ6_MENU_FLAGS);
            }
        {
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            vQueueBlocks({2});
        }
        if (CBaseControlPanel* pcPanel = pcGetControlPanel())
            vPostOrSendPanelMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(pcPanel));
        vResync();
        return;
    }
    case RZ6_MENU_REPLACE:
        // This device is the source; lChosen is the id of the device that takes over its settings.
        vRunDeviceReplacement(*this, [this](int32_t lChosen) { vReplaceByDevice(lChosen); });
        return;
    default:
        return;
    }
}

// Takes one step of a device replacement on the target unit. Position 0 fills the current settings
// and 1-100 a preset, both from the core's RZ6 buffer and in this object only. Position 0 must
// come first because it clears the preset marks, and RZ6_PASTE_FINISH last because it starts the
// sending.
void CRZ6Device::vPasteCopyBuffer(uint32_t ulPosition)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    if (ulPosition == RZ6_PASTE_FINISH)
    {
        // The lock word and restrictions come from this device's own m_cInfo, not from the copy
        // buffer, so the caller has to store them there before this step.
        vAddCommsMessage(
            CSectionTransfer::pcBuildRequest(RZ6_MENU_LOCK_WORD, {int32_t(m_cInfo.ulLockCode)}, false, 30));
        vAddCommsMessage(CSectionTransfer::pcBuildRequest(RZ6_MENU_RESTRICTIONS,
                                                          {int32_t(m_cInfo.ulRestrictionFlags)}, false, 30));
        vSyncSettings(1);
        return;
    }
    if (!pcCore || pcCore->m_cRZ6Copy.ulState != RZ6_COPY_DEVICE || ulPosition > RZ6_NUM_PRESETS)
        return;
    const auto* pcFrom = static_cast<const RZ6CopyRecord*>(pcCore->m_cRZ6Copy.pcRecord.get());
    if (!pcFrom)
        return;
    // Preset n has entry n - 1: position 7 marks entry 6. Clearing all marks at position 0 leaves
    // a preset that the source does not use unmarked here too, whatever this unit held before.
    if (ulPosition == 0)
        m_abPresetUsed.fill(0);
    else
        m_abPresetUsed[ulPosition - 1] = 1;
    CRZ6ProcObjSet* pcSet = pcGetSettings(ulPosition);
    RZ6DeviceMemoryInfo* pcRecord = pcGetMemoryInfo(ulPosition);
    if (!pcSet || !pcRecord)
        return;
    *pcSet = pcFrom->cSettings;
    vTakeMemoryRecord(*pcRecord, pcFrom->sMemoryInfo);
}

// Copies this device's settings, used presets, name, lock word and restrictions onto another RZ6,
// the target R. A device of another type fails the cast and the call does nothing; the same holds
// when this device itself is chosen.
void CRZ6Device::vReplaceByDevice(int32_t lDeviceId)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    auto* pcTarget = pcCore ? dynamic_cast<CRZ6Device*>(pcCore->pcGetDevice(lDeviceId)) : nullptr;
    if (!pcTarget || pcTarget == this)
        return;
    CRZ6Device& R = *pcTarget;
    {
        const std::lock_guard<std::recursive_mutex> cLock(R.m_cCommsMutex);
        R.m_cInfo.ulLockCode = m_cInfo.ulLockCode;
        R.m_cInfo.ulRestrictionFlags = m_cInfo.ulRestrictionFlags;
    }
    // The current settings, then each preset in use, one set at a time through the buffer.
    const auto vFill = [&](uint32_t ulIndex)
    {
        // Each call overwrites the RZ6 buffer, so a copy the user had made there is gone
        // afterwards. The source's lock ends inside this lambda, before R.vPasteCopyBuffer takes
        // the target's, so the exchange does not hold both mutexes at once and cannot deadlock
        // with one running the opposite way.
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<RZ6CopyRecord>();
        pcRecord->lModel = m_ulModelId;
        {
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            pcRecord->cSettings = *pcGetSettings(ulIndex);
            pcRecord->sMemoryInfo = *pcGetMemoryInfo(ulIndex);
        }
        pcCore->m_cRZ6Copy.pcRecord = std::move(pcRecord);
        pcCore->m_cRZ6Copy.ulState = RZ6_COPY_DEVICE;
    };
    vFill(0);
    R.vPasteCopyBuffer(0);
    for (uint32_t p = 0; p < RZ6_NUM_PRESETS; ++p)
    {
        // Index p is preset p + 1, hence the shift in both calls below. Skipped presets stay
        // unmarked in R, since position 0 cleared them.
        if (m_abPresetUsed[p] != 1)
            continue;
        vFill(p + 1);
        R.vPasteCopyBuffer(p + 1);
    }
    R.m_strName = strReplacementName(m_strName);
    R.m_pcSync->vSendDeviceName();
    // The settings and presets have only been stored in R so far; this step sends them, so it must
    // follow the last preset.
    R.vPasteCopyBuffer(RZ6_PASTE_FINISH);
    vHandOverDeviceMAC(*pcCore, *this, R);
    if (CBaseControlPanel* pcPanel = R.pcGetControlPanel())
        vPostOrSendPanelMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(pcPanel));
    pcCore->vClearUndoRedo();
}

// Pastes one K37 channel onto RZ6 channels of the same side. It changes only the current settings:
// the caller holds m_cCommsMutex and queues the blocks afterwards, and the names stay as they are.
void CRZ6Device::vPasteFromK37Channel(const K37CopyRecord& cFrom, bool bInput,
                                      const std::vector<uint32_t>& vecTargets, uint32_t ulParts)
{
    const uint32_t s = uint32_t(bInput ? cFrom.lInputChannel : cFrom.lOutputChannel);
    if (bInput ? s >= K37_NUM_INPUTS : (s < K37_NUM_INPUTS || s >= K37_NUM_CHANNELS))
        return;
    // Where the K37 has fewer bands, the RZ6's further bands take their defaults.
    auto pcDefaults = std::make_unique<CRZ6ProcObjSet>();
    vInitSettingsSet(*pcDefaults);
    // Output numbers are found by taking off each model's own input count. The matrix part is
    // masked here as well, so the targets keep their matrix settings whatever ulParts holds.
    for (uint32_t c : vecTargets)
    {
        if (bInput)
            vPasteK37Input(m_cCurrentProcObjs, c, cFrom.cSettings, s, ulParts, *pcDefaults);
        else
            CRZ6SetParts::vCopyOutputPartsFrom(m_cCurrentProcObjs, c - RZ6_NUM_INPUTS, cFrom.cSettings,
                                               s - K37_NUM_INPUTS, ulParts & ~LINK_PART_MATRIX, *pcDefaults);
    }
}

// Replaces the current settings with a K37 device copy, pairing channels at equal indexes, and
// queues the result; the caller holds m_cCommsMutex. The loops and fixed-size copies need the K37
// to have at least as many inputs, outputs and name bytes as the RZ6.
void CRZ6Device::vPasteFromK37Device(const K37CopyRecord& cFrom)
{
    auto pcDefaults = std::make_unique<CRZ6ProcObjSet>();
    vInitSettingsSet(*pcDefaults);
    CRZ6ProcObjSet& s = m_cCurrentProcObjs;
    const CK37ProcObjSet& k = cFrom.cSettings;
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
        vPasteK37Input(s, i, k, i, CRZ6SetParts::PARTS_CHANNEL | LINK_PART_DEQ, *pcDefaults);
    // Unlike a channel paste, this one brings the matrix along, since the inputs it draws on are
    // replaced as well.
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        CRZ6SetParts::vCopyOutputPartsFrom(s, o, k, o, CRZ6SetParts::PARTS_CHANNEL | LINK_PART_MATRIX,
                                           *pcDefaults);
    RZ6DeviceMemoryInfo& r = m_cCurrentMemoryInfo;
    // The copy takes the size of the RZ6 field. Forcing the last byte to zero caps the device name
    // at 63 characters and, below, each channel name at 11, the limits the setters keep.
    std::memcpy(r.chName, cFrom.sMemoryInfo.ucName, sizeof r.chName);
    r.chName[sizeof r.chName - 1] = 0;
    std::memcpy(r.chChannelNames, cFrom.sMemoryInfo.ucChannelNames, sizeof r.chChannelNames);
    for (auto& chChannel : r.chChannelNames)
        chChannel[sizeof chChannel - 1] = 0;
    std::memcpy(r.ucLinks, cFrom.sMemoryInfo.ucLinks, sizeof r.ucLinks);
    // The K37 has no FIR: the unit is sent the empty configuration, and the record says so too.
    r.vClearFIR();
    m_pcSync->vQueueImage(0);
    vSendEmptyFIRConfig(0);
}

// Pastes one RZ7 output onto RZ6 outputs under the caller's lock, and the caller queues the
// blocks. The caller sets bName only for a whole-output paste, so an EQ paste leaves the names
// alone.
void CRZ6Device::vPasteFromRZ7Output(const RZ7CopyRecord& cFrom, const std::vector<uint32_t>& vecTargets,
                                     uint32_t ulParts, bool bName)
{
    if (cFrom.lOutputChannel < int32_t(RZ7_NUM_INPUTS) || cFrom.lOutputChannel >= int32_t(RZ7_NUM_CHANNELS))
        return;
    const uint32_t s = uint32_t(cFrom.lOutputChannel);
    for (uint32_t c : vecTargets)
    {
        // Protects the subtraction below: for an input channel c - RZ6_NUM_INPUTS would wrap round
        // to a huge index.
        if (c < RZ6_NUM_INPUTS || c >= RZ6_NUM_CHANNELS)
            continue;
        // The RZ7 has the RZ6's bands on an output: no defaults are needed.
        CRZ6SetParts::vCopyOutputPartsFrom(m_cCurrentProcObjs, c - RZ6_NUM_INPUTS, cFrom.cSettings,
                                           s - RZ7_NUM_INPUTS, ulParts & ~LINK_PART_MATRIX,
                                           m_cCurrentProcObjs);
        if (bName)
        {
            // Names are indexed by channel, so s is used whole here, while the settings above take
            // the output number s - RZ7_NUM_INPUTS. A name that fills all 12 bytes loses its last
            // character to the closing zero.
            std::memcpy(m_cCurrentMemoryInfo.chChannelNames[c], cFrom.sMemoryInfo.acChannelNames[s],
                        RZ6_CHANNEL_NAME_SIZE);
            m_cCurrentMemoryInfo.chChannelNames[c][RZ6_CHANNEL_NAME_SIZE - 1] = 0;
        }
    }
}
