// The channel menu of an RZ7: output-channel files, copies into the core's RZ7 copy buffer and
// pastes from it (an output also from the RZ6's), the whole-matrix commands of the matrix views, and
// replacing this device by another unit of its model.
//
// Pastes change the current settings under the device's comms mutex and then send what they changed
// as whole blocks; the questions open with no lock held. After every change peer copies of the program
// are told to read the device again.

#include "devices/rz7/RZ7Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceReplacement.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz6/RZ6CopyRecord.h"
#include "devices/rz7/RZ7CopyRecord.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "devices/tqn29/TQN29CopyRecord.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
using RZ7Parts = CInOutObjectSet<CRZ7ProcObjSet>;

// The tags vHandleDeviceMenuCommand switches on. 12 has no entry, so it falls to the default case
// and does nothing.
enum ERZ7MenuCommand : uint32_t
{
    RZ7_MENU_LOAD_OUTPUT = 1,
    RZ7_MENU_SAVE_OUTPUT = 2,
    RZ7_MENU_COPY_INPUT = 3,
    RZ7_MENU_COPY_OUTPUT = 4,
    RZ7_MENU_COPY_DEVICE = 5,
    RZ7_MENU_PASTE_INPUT = 6,
    RZ7_MENU_PASTE_OUTPUT = 7,
    RZ7_MENU_PASTE_DEVICE = 8,
    RZ7_MENU_PASTE_INPUT_EQ = 9,
    RZ7_MENU_PASTE_INPUT_DEQ = 10,
    RZ7_MENU_PASTE_OUTPUT_EQ = 11,
    RZ7_MENU_MUTE_MATRIX = 13,
    RZ7_MENU_UNMUTE_MATRIX = 14,
    RZ7_MENU_RESET_MATRIX = 15,
    RZ7_MENU_REPLACE = 16,
};

constexpr int32_t RZ7_MENU_RESYNC = 1009;
// One past the highest settings index (100, the last preset), so it cannot be mistaken for a set
// to paste.
constexpr uint32_t RZ7_PASTE_FINISH = 101;
constexpr int32_t RZ7_MENU_METHOD_LOCK_WORD = 131;
constexpr int32_t RZ7_MENU_METHOD_RESTRICTIONS = 133;
constexpr int32_t RZ7_MENU_METHOD_GPIO = 142;
// View numbers as the panel's nGetView reports them; the matrix commands use them to choose which
// of the two matrices to change.
constexpr int32_t RZ7_MENU_LOCAL_MATRIX_VIEW = 4;
constexpr int32_t RZ7_MENU_NETWORK_MATRIX_VIEW = 5;
constexpr int32_t RZ7_OBJ_LOCAL_MATRIX = 1;
constexpr int32_t RZ7_OBJ_NETWORK_MATRIX = 12;
constexpr int32_t RZ7_LOCAL_MATRIX_BLOCK = 3;
constexpr int32_t RZ7_NETWORK_MATRIX_BLOCK = 4;
constexpr CExecuteFlags RZ7_MENU_RESYNC_FLAGS{.bSend = true, .bLinks = true, .bPeers = true};
// No bSend here: the handler sets the cells one command at a time and then queues the whole matrix
// block once.
constexpr CExecuteFlags RZ7_MENU_MATRIX_FLAGS{.bLinks = true, .bPeers = true};

// What each panel refresh of a paste redraws.
enum ERZ7Refresh : uint32_t
{
    REFRESH_EQ = 1,
    REFRESH_DEQ = 2,
    REFRESH_COMPRESSORS = 4,
    REFRESH_ALL = REFRESH_EQ | REFRESH_DEQ | REFRESH_COMPRESSORS, // the panel's every curve
};

// A paste onto one side: the parts of each channel, whether its name goes too, the blocks sent
// afterwards and what the panel redraws.
struct SRZ7Paste
{
    bool bInput;
    uint32_t ulParts;
    bool bName;
    std::vector<int32_t> vecBlocks;
    uint32_t ulRefresh;
};

// Turns a paste tag into what is copied, sent and redrawn. Only the two whole-channel pastes take
// the name, and so only they send the record block, which carries the names. The default stands
// for the output EQ paste, so a caller must pass none but the five channel paste tags.
SRZ7Paste cRZ7Paste(uint32_t ulTag)
{
    constexpr int32_t RECORD = CSectionTransfer::RECORD_BLOCK;
    switch (ulTag)
    {
    case RZ7_MENU_PASTE_INPUT:
        return {true, RZ7Parts::PARTS_CHANNEL | LINK_PART_DEQ, true, {RECORD, 0, 1, 2}, REFRESH_ALL};
    case RZ7_MENU_PASTE_INPUT_EQ:
        return {true, LINK_PART_EQ, false, {0, 1}, REFRESH_EQ};
    case RZ7_MENU_PASTE_INPUT_DEQ:
        return {true, LINK_PART_DEQ, false, {0, 1}, REFRESH_DEQ};
    case RZ7_MENU_PASTE_OUTPUT:
        return {false, RZ7Parts::PARTS_CHANNEL, true, {RECORD, 5, 6, 2}, REFRESH_EQ | REFRESH_DEQ};
    default: // RZ7_MENU_PASTE_OUTPUT_EQ
        return {false, LINK_PART_EQ, false, {5, 6}, REFRESH_EQ};
    }
}

// Output s of a TQN29's settings onto output o: the parts (gain with the second gain, delay,
// limiter, filters) it has.
void vPasteTQN29Output(CRZ7ProcObjSet& T, uint32_t o, const CTQN29ProcObjSet& S, uint32_t s, uint32_t ulParts)
{
    // The channel gains run through the inputs first, hence the offset for an output; the second
    // gain is indexed by output alone.
    if (ulParts & LINK_PART_GAIN)
    {
        T.m_cChannelGain[RZ7_NUM_INPUTS + o] = S.m_cOutputGain[s];
        T.m_cOutputEQGain[o] = S.m_cOffsetGain[s];
    }
    if (ulParts & LINK_PART_DELAY)
        T.m_cDelay[RZ7_NUM_INPUTS + o] = S.m_cDelay[s];
    if (ulParts & LINK_PART_DYNAMICS)
        T.m_cLimiter[o] = S.m_cLimiter[s];
    if (ulParts & LINK_PART_EQ)
    {
        // Bands lie flat, output after output, and each model has its own stride. The loop stops
        // at the smaller band count, so further RZ7 bands, if there are any, keep their values.
        for (uint32_t b = 0; b < RZ7_OUTPUT_PEQ_BANDS && b < TQN29_NUM_PEQ_BANDS; ++b)
            T.m_cOutputPEQ[o * RZ7_OUTPUT_PEQ_BANDS + b] = S.m_cPEQ[s * TQN29_NUM_PEQ_BANDS + b];
        T.m_cOutputHighPass[o] = S.m_cHPF[s];
        T.m_cOutputLowPass[o] = S.m_cLPF[s];
    }
}

// Gives the buffer's record when its state is the wanted one, otherwise null. The state is the
// only check before the cast, so whoever fills a buffer must set a state that fits the record's
// type. The pointer is borrowed: the buffer still owns the record.
template <class Record> const Record* pcHeld(const CCopyBuffer& cBuffer, int32_t lState)
{
    return cBuffer.ulState == lState ? static_cast<const Record*>(cBuffer.pcRecord.get()) : nullptr;
}
} // namespace

// Runs one channel menu command. The device-wide commands pass the same channel check as the
// others, so they too need an index below 16. Commands that change something follow one pattern:
// edit and queue the blocks under the mutex, release it, then refresh the panel and resync.
void CRZ7Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (!pcCore || ulChannel >= RZ7_NUM_CHANNELS)
        return;
    const bool bInput = ulChannel < RZ7_NUM_INPUTS;
    const auto vResync = [&]
    {
        CParamValue v(ParamRef{m_ulDeviceId, -1, 0, RZ7_MENU_RESYNC, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = 0;
        pcCore->ulExecuteCommand(v, nullptr, nullptr, RZ7_MENU_RESYNC_FLAGS);
    };
    // Index 0 means the current settings. Messages are queued in the order of the list, and a
    // block for which no message is built is skipped.
    const auto vQueueBlocks = [&](const std::vector<int32_t>& vecBlocks)
    {
        for (int32_t lBlock : vecBlocks)
            if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    };
    const auto vRefresh = [&](uint32_t ulWhat)
    {
        // Only the full set of bits (1 + 2 + 4 = 7) rebuilds all curves; an output paste's 1 + 2 =
        // 3 marks the two kinds of curve separately, and only when there is a panel. The redraw
        // message follows in both cases.
        if (ulWhat == REFRESH_ALL)
            vRebuildPanelCurves();
        else if (IRZ7Panel* pcPanel = pcFamilyPanel())
        {
            if (ulWhat & REFRESH_EQ)
                pcPanel->vSetEQCurvesDirty();
            if (ulWhat & REFRESH_DEQ)
                pcPanel->vSetDEQCurvesDirty();
            if (ulWhat & REFRESH_COMPRESSORS)
                pcPanel->vUpdateCompressorGraphs();
        }
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    };

    switch (ulTag)
    {
    case RZ7_MENU_LOAD_OUTPUT:
        if (bInput)
            return;
        // The dialog's result is not looked at, so the resync goes out whatever it was.
        bLoadOutputChannelFileDlg(ulChannel);
        vResync();
        return;
    case RZ7_MENU_SAVE_OUTPUT:
        if (!bInput)
            bSaveOutputChannelFileDlg(ulChannel);
        return;
    case RZ7_MENU_COPY_INPUT:
    case RZ7_MENU_COPY_OUTPUT:
    case RZ7_MENU_COPY_DEVICE:
    {
        pcCore->vClearCopyBuffers();
        // The record holds the complete settings and memory information for all three copy
        // commands; only the channel field and the state tell a channel copy from a device copy.
        // The channel is stored as the device-wide index, outputs after inputs.
        auto pcRecord = std::make_shared<RZ7CopyRecord>();
        if (ulTag == RZ7_MENU_COPY_INPUT)
            pcRecord->lInputChannel = static_cast<int32_t>(ulChannel);
        if (ulTag == RZ7_MENU_COPY_OUTPUT)
            pcRecord->lOutputChannel = static_cast<int32_t>(ulChannel);
        {
            // One lock spans both copies, so the settings and the names belong to the same moment.
            // It is released before the core's buffer is filled.
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            pcRecord->cSettings = m_cCurrentProcObjs;
            pcRecord->sMemoryInfo = m_cCurrentMemInfo;
        }
        pcCore->m_cRZ7Copy.pcRecord = std::move(pcRecord);
        // This state is what pcHeld compares on a paste: after a device copy, for example, a
        // channel paste finds no RZ7 record.
        pcCore->m_cRZ7Copy.ulState = ulTag == RZ7_MENU_COPY_INPUT    ? RZ7_COPY_INPUT_CHANNEL
                                     : ulTag == RZ7_MENU_COPY_OUTPUT ? RZ7_COPY_OUTPUT_CHANNEL
                                                                     : RZ7_COPY_DEVICE;
        return;
    }
    case RZ7_MENU_PASTE_INPUT:
    case RZ7_MENU_PASTE_OUTPUT:
    case RZ7_MENU_PASTE_INPUT_EQ:
    case RZ7_MENU_PASTE_INPUT_DEQ:
    case RZ7_MENU_PASTE_OUTPUT_EQ:
    {
        const SRZ7Paste k = cRZ7Paste(ulTag);
        // A paste for the other side, such as an input paste on an output channel, ends here
        // before anything is changed or sent.
        if (k.bInput != bInput)
            return;
        const int32_t lState = bInput ? RZ7_COPY_INPUT_CHANNEL : RZ7_COPY_OUTPUT_CHANNEL;
        const RZ7CopyRecord* pcFrom = pcHeld<RZ7CopyRecord>(pcCore->m_cRZ7Copy, lState);
        // An RZ6's output pastes onto an output when the RZ7 buffer holds none, then a TQN29's.
        const RZ6CopyRecord* pcFromRZ6 =
            pcFrom || bInput ? nullptr : pcHeld<RZ6CopyRecord>(pcCore->m_cRZ6Copy, RZ6_COPY_OUTPUT_CHANNEL);
        const TQN29CopyRecord* pcFromTQN29 =
            pcFrom || pcFromRZ6 || bInput
                ? nullptr
                : pcHeld<TQN29CopyRecord>(pcCore->m_cTQN29Copy, TQN29_COPY_OUTPUT_CHANNEL);
        {
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            // The clicked channel and the channels of its side its link byte names.
            const uint32_t ulFirst = bInput ? 0 : RZ7_NUM_INPUTS;
            // The clicked channel's own bit is added in case its link byte lacks it. With eight
            // inputs, channel 10 is bit 2 of its side: a link byte of 0x08 becomes 0x08 | 0x04 =
            // 0x0C, so outputs 2 and 3 (from 0) are both pasted.
            const uint32_t ulLinks = m_cCurrentMemInfo.aucLinkMask[ulChannel] | (1u << (ulChannel - ulFirst));
            // Starting values of this unit, used only by the RZ6 branch, which hands them to
            // vCopyOutputPartsFrom together with both models' input counts.
            auto pcDefaults = std::make_unique<CRZ7ProcObjSet>();
            vInitSettingsSet(*pcDefaults);
            // The input count bounds the outputs as well, which relies on both sides having the
            // same number of channels. j counts within the side, c across the device.
            for (uint32_t j = 0; j < RZ7_NUM_INPUTS; ++j)
            {
                if (!((ulLinks >> j) & 1u))
                    continue;
                CRZ7ProcObjSet& T = m_cCurrentProcObjs;
                const uint32_t c = ulFirst + j;
                if (pcFrom)
                {
                    const int32_t lFrom = bInput ? pcFrom->lInputChannel : pcFrom->lOutputChannel;
                    // Device-wide index to index within the side: a copied channel 11 gives s = 11
                    // - 8 = 3. A negative channel would wrap to a huge number here; the next test
                    // rejects it, as well as one from the wrong side.
                    const uint32_t s = static_cast<uint32_t>(lFrom) - ulFirst;
                    if (lFrom < static_cast<int32_t>(ulFirst) || s >= RZ7_NUM_INPUTS)
                        break;
                    // S is the buffer's own copy, so writing several linked channels cannot alter
                    // the source on the way.
                    const CRZ7ProcObjSet& S = pcFrom->cSettings;
                    if (bInput)
                    {
                        // The dynamic EQ bands are copied separately by the loop below, and only
                        // when the paste asks for that part.
                        RZ7Parts::vCopyInputParts(T, j, S, s, k.ulParts);
                        if (k.ulParts & LINK_PART_DEQ)
                            for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
                                T.m_cInputDEQ[j * RZ7_DEQ_BANDS + b] = S.m_cInputDEQ[s * RZ7_DEQ_BANDS + b];
                    }
                    else
                    {
                        RZ7Parts::vCopyOutputParts(T, j, S, s, k.ulParts);
                        if (k.ulParts & LINK_PART_GAIN)
                            T.m_cOutputEQGain[j] = S.m_cOutputEQGain[s];
                    }
                    // The whole field is copied to each linked channel, so after a full paste they
                    // all carry the source's name.
                    if (k.bName)
                        std::memcpy(m_cCurrentMemInfo.acChannelNames[c],
                                    pcFrom->sMemoryInfo.acChannelNames[ulFirst + s], RZ7_CHANNEL_NAME_SIZE);
                }
                else if (pcFromRZ6)
                {
                    // The RZ6 numbers its outputs after its four inputs; it has no second gain.
                    const int32_t lFrom = pcFromRZ6->lOutputChannel;
                    // With four inputs, an RZ6 channel 6 gives s = 6 - 4 = 2. The test below again
                    // catches negative and too large values.
                    const uint32_t s = static_cast<uint32_t>(lFrom) - RZ6_NUM_INPUTS;
                    if (lFrom < static_cast<int32_t>(RZ6_NUM_INPUTS) || s >= RZ6_NUM_OUTPUTS)
                        break;
                    RZ7Parts::vCopyOutputPartsFrom(T, j, pcFromRZ6->cSettings, s, k.ulParts, *pcDefaults,
                                                   RZ7_NUM_INPUTS, RZ6_NUM_INPUTS);
                    if (k.bName)
                    {
                        std::memcpy(m_cCurrentMemInfo.acChannelNames[c],
                                    pcFromRZ6->sMemoryInfo.chChannelNames[RZ6_NUM_INPUTS + s],
                                    RZ7_CHANNEL_NAME_SIZE);
                        // The bytes come from another model's name field, so the last one is
                        // forced to zero: at most 11 characters remain and the text always ends.
                        m_cCurrentMemInfo.acChannelNames[c][RZ7_CHANNEL_NAME_SIZE - 1] = 0;
                    }
                }
                else if (pcFromTQN29)
                {
                    // The TQN29's sixteen outputs hold the RZ7's output objects, its offset gain the
                    // second gain; no matrix goes with them.
                    const uint32_t s = static_cast<uint32_t>(pcFromTQN29->lChannel);
                    // This channel number counts outputs directly, so no input count is taken off.
                    if (pcFromTQN29->lChannel < 0 || s >= TQN29_NUM_OUTPUTS)
                        break;
                    vPasteTQN29Output(T, j, pcFromTQN29->cSettings, s, k.ulParts);
                    if (k.bName)
                    {
                        std::memcpy(m_cCurrentMemInfo.acChannelNames[c],
                                    pcFromTQN29->sMemoryInfo.acOutputNames[s], RZ7_CHANNEL_NAME_SIZE);
                        m_cCurrentMemInfo.acChannelNames[c][RZ7_CHANNEL_NAME_SIZE - 1] = 0;
                    }
                }
            }
            // Done once after all copies, as a pasted limiter may come from another output or
            // another model. It has to precede the queueing, since the blocks are built from these
            // settings.
            m_cCurrentProcObjs.vFitLimiterThresholds();
            // Sent whatever the buffer held: the unit and the program agree again either way.
            vQueueBlocks(k.vecBlocks);
        }
        // Only this step depends on a source having been held; the refresh and the resync below
        // run even after an empty paste.
        if (pcFrom || pcFromRZ6 || pcFromTQN29)
            vSettingsPasted();
        vRefresh(k.ulRefresh);
        vResync();
        return;
    }
    case RZ7_MENU_PASTE_DEVICE:
    {
        if (const RZ7CopyRecord* pcFrom = pcHeld<RZ7CopyRecord>(pcCore->m_cRZ7Copy, RZ7_COPY_DEVICE))
        {
            {
                const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
                // The whole set is replaced, so link bytes play no part here, unlike in the
                // channel pastes.
                m_cCurrentProcObjs = pcFrom->cSettings;
                m_cCurrentProcObjs.vFitLimiterThresholds();
                m_cCurrentMemInfo.vCopyDeviceFields(pcFrom->sMemoryInfo);
                // Queued while the mutex is still held, so the image cannot pick up a change made
                // in between.
                m_pcSync->vQueueImage(0);
            }
            vSettingsPasted();
        }
        // Zero clears both the preset number and the changed bit, leaving no preset shown as
        // active.
        m_cDeviceInfo.ucActivePreset = 0;
        if (IRZ7Panel* pcPanel = pcFamilyPanel())
            pcPanel->vSetView(pcPanel->nGetView());
        vRefresh(REFRESH_ALL);
        vResync();
        return;
    }
    case RZ7_MENU_MUTE_MATRIX:
    case RZ7_MENU_UNMUTE_MATRIX:
    case RZ7_MENU_RESET_MATRIX:
    {
        const char* pszQuestion =
            ulTag == RZ7_MENU_MUTE_MATRIX     ? "Do you wish to continue muting the whole matrix?"
            : ulTag == RZ7_MENU_UNMUTE_MATRIX ? "Do you wish to continue unmuting the whole matrix?"
                                              : "Do you wish to continue resetting all the matrix gains?";
        // A refusal returns before anything happens, the resync included.
        if (!CAskingWindows::bShowMessageBox(CXPString(pszQuestion), 1))
            return;
        // Looked up after the question, so the view used is the one showing once it has been
        // answered. Without a panel the view is -1, which matches neither matrix, and only the
        // resync is left to do.
        const IRZ7Panel* pcPanel = pcFamilyPanel();
        const int32_t nView = pcPanel ? pcPanel->nGetView() : -1;
        if (nView == RZ7_MENU_LOCAL_MATRIX_VIEW || nView == RZ7_MENU_NETWORK_MATRIX_VIEW)
        {
            const bool bLocal = nView == RZ7_MENU_LOCAL_MATRIX_VIEW;
            // Rows are always the outputs; the number of columns depends on which matrix is
            // showing.
            const uint32_t ulInputs = bLocal ? ulGetNumInputs() : ulGetNumNetworkInputs();
            const bool bGain = ulTag == RZ7_MENU_RESET_MATRIX;
            for (uint32_t o = 0; o < ulGetNumOutputs(); ++o)
                for (uint32_t i = 0; i < ulInputs; ++i)
                {
                    // One command per cell. Resetting the local cell of output 2 and input 5 (from
                    // 0) addresses channel 8 + 2 = 10, object 1, method 0 with level 0; muting the
                    // same cell uses method 1 with value 1, unmuting method 1 with 0.
                    CParamValue v(ParamRef{m_ulDeviceId, static_cast<int32_t>(RZ7_NUM_INPUTS + o),
                                           bLocal ? RZ7_OBJ_LOCAL_MATRIX : RZ7_OBJ_NETWORK_MATRIX,
                                           bGain ? 0 : 1, m_ulDeviceId, static_cast<int32_t>(i)});
                    v.ulValueType = bGain ? PVT_LEVEL : PVT_ONOFF;
                    v.lValue = 0;
                    v.ulValue = ulTag == RZ7_MENU_MUTE_MATRIX ? 1 : 0;
                    pcCore->ulExecuteCommand(v, nullptr, nullptr, RZ7_MENU_MATRIX_FLAGS);
                }
            {
                // The mutex is taken only now, for building the block from the finished matrix,
                // and not while the commands run.
                const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
                vQueueBlocks({bLocal ? RZ7_LOCAL_MATRIX_BLOCK : RZ7_NETWORK_MATRIX_BLOCK});
            }
            vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
        }
        vResync();
        return;
    }
    case RZ7_MENU_REPLACE:
        // The chosen device's id arrives through the callback, which then copies this device onto
        // that one.
        vRunDeviceReplacement(*this, [this](int32_t lChosen) { vReplaceByDevice(lChosen); });
        return;
    default:
        return;
    }
}

// Fills one settings set of this device from a copied device record, or finishes a replacement.
// vReplaceByDevice calls it on the new unit with 0 first, then with each used preset's number, and
// last with RZ7_PASTE_FINISH. Index 0 has to come first because it clears all preset-used flags,
// which the later calls set one by one. Filling a set sends nothing from here; the finishing call
// does the sending.
void CRZ7Device::vPasteDeviceSettings(uint32_t ulIndex)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    if (ulIndex == RZ7_PASTE_FINISH)
    {
        uint8_t aucGPIO[RZ7_GPIO_COUNT];
        std::memcpy(aucGPIO, m_cDeviceInfo.aucGPIOConfig, sizeof aucGPIO);
        // The finishing call needs no copy buffer: it sends the GPIO modes, lock word and
        // restrictions from the information record, which vReplaceByDevice has filled beforehand,
        // and then starts the settings sync.
        auto* pcGPIO = new CCommsMessage();
        pcGPIO->vSetMessage(-1, 0, RZ7_MENU_METHOD_GPIO, sizeof aucGPIO, aucGPIO, true);
        pcGPIO->m_ulTimeout = RZ7_REQUEST_WAIT_MS;
        vAddCommsMessage(pcGPIO);
        // PIN and mode travel as one number: PIN 1234 with mode 1 gives 1234 + 65536 = 66770.
        vAddCommsMessage(CSectionTransfer::pcBuildRequest(RZ7_MENU_METHOD_LOCK_WORD,
                                                          {static_cast<int32_t>(m_cDeviceInfo.ulLockWord())},
                                                          false, RZ7_REQUEST_WAIT_MS));
        vAddCommsMessage(CSectionTransfer::pcBuildRequest(
            RZ7_MENU_METHOD_RESTRICTIONS, {static_cast<int32_t>(m_cDeviceInfo.ulRestrictionFlags)}, false,
            RZ7_REQUEST_WAIT_MS));
        vSyncSettings(1);
        return;
    }
    const RZ7CopyRecord* pcFrom =
        pcCore ? pcHeld<RZ7CopyRecord>(pcCore->m_cRZ7Copy, RZ7_COPY_DEVICE) : nullptr;
    // The upper bound also keeps ulIndex - 1 inside the preset flags below.
    if (!pcFrom || ulIndex > RZ7_NUM_PRESETS)
        return;
    // Index 0 is the current settings; 1-100 name presets 0-99.
    if (ulIndex == 0)
        m_abPresetUsed.fill(0);
    else
        m_abPresetUsed[ulIndex - 1] = 1;
    CRZ7ProcObjSet* pcSet = pcGetSettings(ulIndex);
    RZ7DeviceMemoryInfo* pcRecord = pcGetMemoryInfo(ulIndex);
    if (!pcSet || !pcRecord)
        return;
    *pcSet = pcFrom->cSettings;
    // The target's own sample rate, routing mode and reserved bytes survive, although its settings
    // are replaced completely.
    pcRecord->vCopyDeviceFields(pcFrom->sMemoryInfo);
}

// Makes another RZ7 take over from this one: information fields, remote file, current settings,
// used presets, name and finally the MAC handover. The sets travel through the core's copy buffer,
// so whatever was copied before is lost.
void CRZ7Device::vReplaceByDevice(int32_t lDeviceId)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    auto* pcTarget = pcCore ? dynamic_cast<CRZ7Device*>(pcCore->pcGetDevice(lDeviceId)) : nullptr;
    // An unknown id or another model gives null from the cast. The device itself is refused too:
    // pasting index 0 would clear its own preset flags before the loop below reads them.
    if (!pcTarget || pcTarget == this)
        return;
    CRZ7Device& N = *pcTarget;
    {
        const std::lock_guard<std::recursive_mutex> cLock(N.m_cCommsMutex);
        std::memcpy(N.m_cDeviceInfo.aucGPIOConfig, m_cDeviceInfo.aucGPIOConfig,
                    sizeof N.m_cDeviceInfo.aucGPIOConfig);
        N.m_cDeviceInfo.usLockCode = m_cDeviceInfo.usLockCode;
        N.m_cDeviceInfo.usLockMode = m_cDeviceInfo.usLockMode;
        N.m_cDeviceInfo.ulRestrictionFlags = m_cDeviceInfo.ulRestrictionFlags;
    }
    if (bHasRemoteFile())
    {
        // The copied file still names this unit, so it is given the old and the new MAC. Without a
        // file here, the target's own one is deleted rather than kept.
        N.m_cRemoteFile = m_cRemoteFile;
        N.m_cRemoteFile.bReplaceDeviceMAC(m_ucMAC, N.m_ucMAC);
    }
    else
        N.vDeleteRemoteFile();
    // The current settings, then each preset in use, one set at a time through the buffer.
    const auto vFill = [&](uint32_t ulIndex)
    {
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<RZ7CopyRecord>();
        {
            // Held only while reading this device; the target's paste takes its own mutex
            // afterwards, so the two are not nested here.
            const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            pcRecord->cSettings = *pcGetSettings(ulIndex);
            pcRecord->sMemoryInfo = *pcGetMemoryInfo(ulIndex);
        }
        pcCore->m_cRZ7Copy.pcRecord = std::move(pcRecord);
        pcCore->m_cRZ7Copy.ulState = RZ7_COPY_DEVICE;
    };
    vFill(0);
    N.vPasteDeviceSettings(0);
    for (uint32_t p = 0; p < RZ7_NUM_PRESETS; ++p)
        if (m_abPresetUsed[p] == 1)
        {
            // Preset p is settings index p + 1, since 0 is the current set: the fifth preset, p =
            // 4, travels as 5. Presets not in use here stay marked unused on the target.
            vFill(p + 1);
            N.vPasteDeviceSettings(p + 1);
        }
    N.m_strName = strReplacementName(m_strName);
    N.m_pcSync->vSendDeviceName();
    // Comes after every set is in place, because this is the call that starts the sync to the new
    // unit.
    N.vPasteDeviceSettings(RZ7_PASTE_FINISH);
    vHandOverDeviceMAC(*pcCore, *this, N);
    N.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    // The sets above were overwritten directly and not by commands, so older undo steps would no
    // longer fit them.
    pcCore->vClearUndoRedo();
}
