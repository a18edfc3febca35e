/*
 * Carries out the commands addressed to an RZ7 device rather than to one of its parameters: views,
 * names, presets, lock, GPIO and network settings. ulExecute takes each command, hands the ones
 * that open a window to vExecuteAsking, and runs the rest by method number. A typical command
 * checks its index, changes the record that CRZ7Device holds, queues a message built from that
 * record, and then redraws the panel. That order matters, because several payloads are read back
 * from the record just changed. Network edits work on a separate copy of the device record, which
 * reaches the real one when the edit is applied.
 */
#include "devices/rz7/RZ7DeviceCommands.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/FamilySettingsFiles.h"
#include "devices/common/PINGate.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/common/StaticAddressEdit.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DevicePresets.h"
#include "devices/rz7/RZ7DeviceReplies.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using RC = CRZ7DeviceCommands;

// Method numbers go into the message header through vSetMessage; the payload that belongs to each
// is laid out where it is queued.
constexpr int32_t RZ7_METHOD_LOCK_WORD = 131;
constexpr int32_t RZ7_METHOD_RESTRICTIONS = 133;
constexpr int32_t RZ7_METHOD_RECALL_OPTIONS = 134;
constexpr int32_t RZ7_METHOD_GPIO = 142;
constexpr int32_t RZ7_METHOD_INPUT_FAILOVER = 144;
constexpr int32_t RZ7_METHOD_NETWORK_OUTPUTS = 152;
constexpr int32_t RZ7_METHOD_SET_NETWORK = 188;
// Compared with the device's model id in vSetNetworkOutput, which drops the command for this
// model.
constexpr int32_t RZ7_MODEL_WITHOUT_NETWORK = 508;
// View numbers as vSetView and nGetView use them. Both are also in bIsRZ7ViewButton, since a view
// button's method number is the number of the view it opens.
constexpr int32_t RZ7_VIEW_SYSTEM_TAB = 7;
constexpr int32_t RZ7_VIEW_PRESETS_TAB = 6;
// A restricted panel may not change the network outputs.
constexpr uint32_t RZ7_RESTRICT_NETWORK_OUTPUTS = 29;
constexpr uint32_t RZ7_PREFIX_LENGTH_MAX = 32;

// The window runs while vExecuteAsking has given up the core's lock, so device state read before
// this call may have changed by the time it returns.
bool bRZ7Confirm(const char* pszText)
{
    return CAskingWindows::bShowMessageBox(CXPString(pszText), 1);
}

// The device's own core comes first, the global one stands in for it. The result can still be
// null, so a caller that dereferences it has to test it.
CCore* pcRZ7CommandCore(const CRZ7Device& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}

// The index when it lies below ulCount, otherwise ulCount (which names nothing).
uint32_t ulRZ7Index(int32_t lIndex, uint32_t ulCount)
{
    // With a count of 10, index 9 gives 9, while 10 and -1 both give 10. One comparison with the
    // count therefore rejects values that are too large and negative ones alike, and callers must
    // make it before they index an array.
    return lIndex >= 0 && static_cast<uint32_t>(lIndex) < ulCount ? static_cast<uint32_t>(lIndex) : ulCount;
}

// Methods that ulExecute passes straight to vShowView as the view number. The views behind
// CMD_VIEW_EQ and CMD_VIEW_DEQ have their own cases there because they also choose a channel, so a
// number added here no longer reaches the switch.
bool bIsRZ7ViewButton(int32_t lMethod)
{
    switch (lMethod)
    {
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 37:
    case 39:
        return true;
    default:
        return false;
    }
}

} // namespace

CRZ7DeviceCommands::CRZ7DeviceCommands(CRZ7Device& cDevice) : m_cDevice(cDevice) {}

// ---- Messages and the interface --------------------------------------------------------------------------

void CRZ7DeviceCommands::vQueue(int32_t lMethod, const uint8_t* pchPayload, uint32_t ulLength,
                                int32_t lWaitMs)
{
    // The message is filled completely, timeout included, before it goes to the device's queue;
    // nothing here touches it afterwards.
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pchPayload, true);
    pMessage->m_ulTimeout = lWaitMs;
    m_cDevice.vAddCommsMessage(pMessage);
}

void CRZ7DeviceCommands::vQueueWord(int32_t lMethod, uint32_t ulWord)
{
    // Shared by the commands whose payload is a single word: lock word, restrictions, input
    // failover, factory reset and firmware images. The wait is left at vQueue's default.
    uint8_t ach[4];
    vPut32(ach, ulWord);
    vQueue(lMethod, ach, sizeof ach);
}

// Does nothing when there are no platform services, so a command can run without an interface. The
// renames notify this way; storing, deleting and locking go through vSend instead.
void CRZ7DeviceCommands::vPost(uint32_t ulMessage) const
{
    if (pcGetPlatformServices())
        PostUIMessage(pcRZ7CommandCore(m_cDevice), ulMessage, 0, 0);
}

void CRZ7DeviceCommands::vSend(uint32_t ulMessage) const
{
    if (pcGetPlatformServices())
        SendUIMessage(pcRZ7CommandCore(m_cDevice), ulMessage, 0, 0);
}

// A negative number sets the current view again, which commands use to refresh what is shown after
// changing panel state. Without a panel nothing is set and no redraw is asked for.
void CRZ7DeviceCommands::vShowView(int32_t nView)
{
    if (IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel())
    {
        pcPanel->vSetView(nView < 0 ? pcPanel->nGetView() : nView);
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    }
}

// Used when the lock state changes: the layout is redone first, then the current view is set again
// on top of it. The redraw message goes out even when there is no panel object to lay out.
void CRZ7DeviceCommands::vReshowPanel()
{
    if (IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel())
    {
        pcPanel->vRelayout();
        pcPanel->vSetView(pcPanel->nGetView());
    }
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}

// ---- Entry --------------------------------------------------------------------------------------------

uint32_t CRZ7DeviceCommands::ulExecute(const CParamValue& cValue, CExecuteFlags cFlags)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Tested before anything else is read, because vExecuteAsking takes the core's lock itself and
    // must do its own reading under it.
    if (m_cDevice.bAsksUser(r))
    {
        vExecuteAsking(cValue);
        return 0;
    }
    if (bIsRZ7ViewButton(r.ulMthd))
    {
        vShowView(r.ulMthd);
        return 0;
    }
    IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel();
    switch (r.ulMthd)
    {
    // When ulExData1 is 1, ulExData2 names the channel to show; otherwise the selected channel is
    // selected again. An index out of range leaves the selection alone, but the view still opens.
    case CMD_VIEW_EQ:
        if (pcPanel)
        {
            const uint32_t ulChannel = r.ulExData1 == 1 ? ulRZ7Index(r.ulExData2, RZ7_NUM_CHANNELS)
                                                        : pcPanel->ulGetSelectedChannel();
            if (ulChannel < RZ7_NUM_CHANNELS)
                pcPanel->vSelectChannel(ulChannel);
        }
        vShowView(CMD_VIEW_EQ);
        return 0;
    // The view is set before the selected channel is chosen again, so the panel takes the
    // selection with this view already current. vShowView then adds the redraw.
    case CMD_VIEW_DEQ:
        if (pcPanel)
        {
            pcPanel->vSetView(CMD_VIEW_DEQ);
            pcPanel->vSelectChannel(pcPanel->ulGetSelectedChannel());
        }
        vShowView(CMD_VIEW_DEQ);
        return 0;
    // The channel comes from ulObj here. A bad one keeps the selection, and the current view is
    // refreshed either way.
    case CMD_VIEW_CHANNEL:
        if (pcPanel && ulRZ7Index(r.ulObj, RZ7_NUM_CHANNELS) < RZ7_NUM_CHANNELS)
            pcPanel->vSelectChannel(static_cast<uint32_t>(r.ulObj));
        vShowView(-1);
        return 0;
    case CMD_DEVICE_NAME:
        vRenameDevice(cValue);
        return 0;
    case CMD_IDENTIFY:
        m_cDevice.vFlashID();
        return 0;
    case CMD_RECALL_PRESET:
        vRecallSelectedPreset();
        return 0;
    case CMD_START_PRESET_RENAME:
    {
        // The range test has to come before m_abPresetUsed is indexed. An empty slot has no name
        // to edit, so the command does nothing for it.
        const uint32_t ulSelected = m_cDevice.m_ulSelectedPreset;
        if (pcPanel && ulSelected < RZ7_NUM_PRESETS && m_cDevice.m_abPresetUsed[ulSelected] == 1)
            pcPanel->vStartPresetRename();
        return 0;
    }
    case CMD_RENAME_PRESET:
        vRenamePreset(cValue, cFlags.bSend);
        return 0;
    // A value out of range leaves the selection as it was. The commands that use
    // m_ulSelectedPreset still check it again before indexing with it.
    case CMD_SELECT_PRESET:
        if (r.ulExData1 == 100 && cValue.ulValue < RZ7_NUM_PRESETS)
            m_cDevice.m_ulSelectedPreset = cValue.ulValue;
        return 0;
    case CMD_RECALL_OPTION:
        vRecallOption(cValue, cFlags.bSend);
        return 0;
    case CMD_CHANNEL_NAME:
        vRenameChannel(cValue, cFlags.bSend);
        return 0;
    // A toggle: the value the command carries is not read.
    case CMD_GLOBAL_EQ:
        m_cDevice.m_bShowGlobalEQ = !m_cDevice.m_bShowGlobalEQ;
        if (pcPanel)
            pcPanel->vSetShowGlobalEQ(m_cDevice.m_bShowGlobalEQ);
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case CMD_GPIO_MODE:
    case CMD_GPIO_PRESET:
        vSetGPIO(cValue, cFlags.bSend);
        return 0;
    case CMD_INPUT_FAILOVER:
        // Any value other than zero is stored as 1, and the stored field is what gets queued, so
        // record and message agree.
        m_cDevice.m_cDeviceInfo.bDanteInputFailover = cValue.ulValue != 0 ? 1 : 0;
        vQueueWord(RZ7_METHOD_INPUT_FAILOVER, m_cDevice.m_cDeviceInfo.bDanteInputFailover);
        return 0;
    case CMD_NETWORK_OUT_CHANNEL:
    case CMD_NETWORK_OUT_SOURCE:
        vSetNetworkOutput(cValue);
        return 0;
    case CMD_LIBRARY:
        if (pcPanel)
            pcPanel->vSetLibraryShown(!pcPanel->bIsLibraryShown());
        vShowView(-1);
        return 0;
    case CMD_STATIC_ADDRESS:
        vStartNetworkEdit(cValue.ulValue != 0);
        return 0;
    case CMD_DHCP:
        // The sense is inverted: value 0 turns DHCP off and so sets bStaticIP to 1. This and the
        // next two cases change the edit copy alone; CMD_APPLY_NETWORK carries it over to the
        // device record and the unit.
        m_cDevice.m_cNetworkEditInfo.bStaticIP = cValue.ulValue == 0 ? 1 : 0;
        vShowView(-1);
        return 0;
    case CMD_IP_ADDRESS:
        // The most significant byte comes first: 0x01020304 is shifted by 24, 16, 8 and 0 and
        // fills the four bytes with 1, 2, 3 and 4.
        for (uint32_t k = 0; k < 4; ++k)
            m_cDevice.m_cNetworkEditInfo.aucIPAddress[k] =
                static_cast<uint8_t>(cValue.ulValue >> (24 - 8 * k));
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case CMD_PREFIX_LENGTH:
        // A prefix longer than an IPv4 address names no subnet: the edit keeps what it had.
        if ((cValue.ulValue & 0xFF) <= RZ7_PREFIX_LENGTH_MAX)
            m_cDevice.m_cNetworkEditInfo.ucPrefixLength = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    // Queues the request and leaves the records held here as they are.
    case CMD_FACTORY_RESET:
        std::printf("Sending RZ7_FACTORY_RESET_FIRMWARE\n");
        vQueueWord(RZ7_METHOD_FACTORY_RESET, 0);
        return 0;
    case CMD_FIRMWARE_IMAGES:
        vQueueWord(RZ7_METHOD_FIRMWARE_IMAGES, 0);
        return 0;
    case CMD_MEASUREMENT:
        if (pcPanel)
            pcPanel->vSetMeasurementShown(!pcPanel->bIsMeasurementShown());
        vShowView(-1);
        return 0;
    case CMD_MEASUREMENT_UPDATE:
        if (pcPanel)
            pcPanel->vUpdateSmaartControl();
        return 0;
    default:
        // The display-only values do nothing; 1009 is passed on to the peers by the core.
        return 0;
    }
}

// The channel test comes first, so a reference with a channel index gives 1 whatever its method.
// The method decides for device-level references alone: 20 to 29 and the listed numbers give 10,
// 34 and 35 give 1, and the rest give 2.
uint32_t CRZ7DeviceCommands::ulGetParamType(const ParamRef& r)
{
    if (r.ulChIdx != -1)
        return 1;
    switch (r.ulMthd)
    {
    case 13:
    case 14:
    case 15:
    case 31:
    case 32:
    case 36:
    case 38:
    case 40:
    case 41:
    case 42:
        return 10;
    case 34:
    case 35:
        return 1;
    default:
        return r.ulMthd >= 20 && r.ulMthd <= 29 ? 10 : 2;
    }
}

void CRZ7DeviceCommands::vExecuteAsking(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // The core runs this command without its lock: the command holds it for what it reads and
    // changes, and gives it up while each of its windows is open.
    const CAskingCommandLock cAsking(pcRZ7CommandCore(m_cDevice), &m_cDevice);
    // Read under the lock before any window opens. The range test stands before the array access,
    // so a selection that names no preset counts as unused.
    const uint32_t ulSelected = m_cDevice.m_ulSelectedPreset;
    const bool bSelectedUsed = ulSelected < RZ7_NUM_PRESETS && m_cDevice.m_abPresetUsed[ulSelected] == 1;
    IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel();
    switch (r.ulMthd)
    {
    case CMD_FIRMWARE:
    case CMD_FIRMWARE_2:
        // The device's own runner gives up the lock while the window is open: the unit's replies
        // move its bar on the comms thread meanwhile.
        CDeviceDialogs::vRunFirmwareCommand(m_cDevice);
        return;
    // The flag stays up until the wizard returns. bApplyReportedValues raises it too for matrix
    // values, but restores the state it found, so a report that arrives while the wizard is open
    // does not take it down.
    case CMD_ROUTING_WIZARD:
        // The wizard's own matrix changes keep the mode it sets while the flag is up.
        m_cDevice.m_bDialogOpen = true;
        m_cDevice.ulRunRoutingWizard();
        m_cDevice.m_bDialogOpen = false;
        return;
    // An empty slot is stored without a question; the confirmation is for a used one. Answering no
    // leaves everything as it was.
    case CMD_STORE_PRESET:
        if (ulSelected >= RZ7_NUM_PRESETS)
            return;
        if (bSelectedUsed && !bRZ7Confirm("This will overwrite the currently stored preset. Continue?"))
            return;
        m_cDevice.vStoreSelectedPreset();
        // The panel is fetched again because the lock was given up while the window was open, and
        // the earlier pointer may no longer hold. The combo boxes are refreshed for presets 0 to
        // 9, the same limit vRenamePreset uses.
        if (ulSelected <= 9 && (pcPanel = m_cDevice.pcFamilyPanel()) != nullptr)
            pcPanel->vUpdatePresetComboBoxes();
        vSend(UIMSG_UPDATE_REMOTE_PANELS);
        return;
    // An unused slot ends the command before the question is put, as the window is opened by the
    // second half of the test.
    case CMD_DELETE_PRESET:
        if (!bSelectedUsed ||
            !bRZ7Confirm("This will permanently delete the currently selected preset. Continue?"))
            return;
        m_cDevice.vDeleteSelectedPreset();
        if (ulSelected <= 9 && (pcPanel = m_cDevice.pcFamilyPanel()) != nullptr)
            pcPanel->vUpdatePresetComboBoxes();
        vSend(UIMSG_UPDATE_REMOTE_PANELS);
        return;
    case CMD_LOAD_PRESET_FILE:
        m_cDevice.bLoadPresetFileDlg();
        return;
    case CMD_SAVE_PRESET_FILE:
        familyfile::vRunPresetSaveCommand(m_cDevice);
        return;
    case CMD_SAVE_LIBRARY_FILE:
        m_cDevice.bSaveLibraryFileDlg();
        return;
    case CMD_LOAD_LIBRARY_FILE:
        m_cDevice.bLoadLibraryFileDlg();
        return;
    case CMD_LIBRARY_MODULE:
        m_cDevice.vLoadModuleData(cValue.strValue);
        return;
    case CMD_RESET_CURRENT:
        if (bRZ7Confirm("This will reset the current settings and mute the device. Continue?"))
            m_cDevice.vResetCurrentSettings();
        return;
    case CMD_LOCK:
    {
        // The boxes are ticked from the lock word in the device record before the gate gets them,
        // so they start from the present lock state.
        CPINGate::LockBoxes cBoxes;
        cBoxes.bShowAccessBox = true;
        cBoxes.vTickFromLockWord(m_cDevice.m_cDeviceInfo.ulLockWord());
        m_cDevice.cGetPINGate().vLockOrUnlock(cBoxes);
        return;
    }
    case CMD_PEQ_RESET:
        vResetPEQ(cValue);
        return;
    case CMD_APPLY_NETWORK:
        vApplyNetworkSettings();
        return;
    default:
        return;
    }
}

// ---- Names --------------------------------------------------------------------------------------------

void CRZ7DeviceCommands::vRenameDevice(const CParamValue& cValue)
{
    // The name is kept first because vSendDeviceName is given no text of its own.
    m_cDevice.vKeepDeviceName(cValue.strValue);
    m_cDevice.cGetSync().vSendDeviceName();
    vPost(UIMSG_REDRAW_RACK);
    vPost(UIMSG_REDRAW_MAIN_VIEW);
    vPost(UIMSG_UPDATE_REMOTE_PANELS);
}

void CRZ7DeviceCommands::vRenameChannel(const CParamValue& cValue, bool bSend)
{
    const uint32_t ulChannel = ulRZ7Index(cValue.m_cParamRef.ulObj, RZ7_NUM_CHANNELS);
    if (ulChannel >= RZ7_NUM_CHANNELS)
        return;
    // The record is changed before sending, as the call that sends names and links is not told
    // which channel was renamed. An index out of range has already ended the command.
    m_cDevice.m_cCurrentMemInfo.vSetChannelName(ulChannel, cValue.strValue);
    if (bSend)
        m_cDevice.vSendChannelNamesAndLinks();
    // The matrix and network input views draw the names beside their rows and over their columns:
    // an undo or redo of a rename made while one is shown is sent like the rename, and the view must
    // follow it too.
    const IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel();
    if (pcPanel && pcPanel->bIsShown() && (pcPanel->nGetView() == 4 || pcPanel->nGetView() == 5))
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}

void CRZ7DeviceCommands::vRenamePreset(const CParamValue& cValue, bool bSend)
{
    const uint32_t ulPreset = ulRZ7Index(cValue.m_cParamRef.ulExData1, RZ7_NUM_PRESETS);
    if (ulPreset >= RZ7_NUM_PRESETS)
        return;
    RZ7DeviceMemoryInfo& sRecord = m_cDevice.m_acPresetMemInfo[ulPreset];
    // Set before the message is built, because the message takes its text from the record's buffer
    // and not from the command.
    sRecord.vSetName(cValue.strValue);
    // The unit learns the name of the preset that was renamed, whichever the list has selected.
    if (bSend)
        m_cDevice.vAddCommsMessage(
            CSectionTransfer::pcBuildPresetName(ulPreset, sRecord.acName, RZ7_MEMORY_NAME_SIZE));
    CCore* pcCore = pcRZ7CommandCore(m_cDevice);
    // The low seven bits of ucActivePreset hold the preset's number counted from 1, with the top
    // bit masked off. 0x83 gives 3 and so matches index 2, while 0 matches no preset. On a match,
    // parameter 31 is refreshed wherever panels show it.
    if (pcCore && (m_cDevice.m_cDeviceInfo.ucActivePreset & 0x7F) == ulPreset + 1)
    {
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(
            m_cDevice.cGetParameter(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, 31, 0, 0}), vecRects, nullptr);
    }
    IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel();
    if (!bSend && pcPanel && pcPanel->nGetView() == RZ7_VIEW_PRESETS_TAB)
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    if (pcPanel && ulPreset <= 9)
        pcPanel->vUpdatePresetComboBoxes();
    vPost(UIMSG_UPDATE_REMOTE_PANELS);
}

// ---- Presets ----------------------------------------------------------------------------------------

void CRZ7DeviceCommands::vSetPresetRecallFlag(uint32_t ulPreset, uint32_t ulOption, bool bOn)
{
    // Flags of an unused slot are left alone; the range test guards both array accesses that
    // follow.
    if (ulPreset >= RZ7_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    CDeviceRowValues::vSetRecallOption(m_cDevice.m_acPresetMemInfo[ulPreset].ulRecallFlags, ulOption, bOn);
}

void CRZ7DeviceCommands::vRecallOption(const CParamValue& cValue, bool bSend)
{
    const uint32_t ulPreset = ulRZ7Index(cValue.m_cParamRef.ulExData1, RZ7_NUM_PRESETS);
    if (ulPreset >= RZ7_NUM_PRESETS)
        return; // no word to change or to send
    // Exactly 1 turns the option on; any other value turns it off.
    vSetPresetRecallFlag(ulPreset, static_cast<uint32_t>(cValue.m_cParamRef.ulExData2), cValue.ulValue == 1);
    if (bSend)
    {
        // Eight bytes: the preset's index, then its whole flag word. Changing one option therefore
        // sends all of that preset's options, and the flag must already be set in the record.
        uint8_t ach[8];
        vPut32(ach, ulPreset);
        vPut32(ach + 4, m_cDevice.m_acPresetMemInfo[ulPreset].ulRecallFlags);
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, RZ7_METHOD_RECALL_OPTIONS, sizeof ach, ach, true);
        // Options of different presets share a header: the index keeps them apart in the queue.
        pMessage->vSetRepeatKey(0, 4);
        m_cDevice.vAddCommsMessage(pMessage);
        return;
    }
    // Reached when the change is not sent, since the sending path has returned by now. The presets
    // tab is then redrawn, provided it is the one on show.
    const IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel();
    if (pcPanel && pcPanel->bIsShown() && pcPanel->nGetView() == RZ7_VIEW_PRESETS_TAB)
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}

void CRZ7DeviceCommands::vRecallSelectedPreset()
{
    const uint32_t ulSelected = m_cDevice.m_ulSelectedPreset;
    if (ulSelected >= RZ7_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulSelected] != 1)
        return;
    // With RZ7_RECALL_KEEP_MUTES clear in the preset's flags, the outputs are muted after the
    // recall; with it set, the loop below is skipped.
    const bool bMuteOutputs =
        !(m_cDevice.m_acPresetMemInfo[ulSelected].ulRecallFlags & RZ7_RECALL_KEEP_MUTES);
    // The unit mutes its own outputs; here the mutes go through the core so that links and peers follow.
    m_cDevice.cGetPresets().vRecall(ulSelected, false);
    m_cDevice.vClearEQBypassAll();
    if (bMuteOutputs)
    {
        // Raised for the whole loop so that the mutes count as values from the device, and put
        // down again afterwards. The execute flags ask for links and peers but not for sending,
        // because the unit has muted itself.
        m_cDevice.m_bApplyingDeviceValues = true;
        // Outputs are numbered after the inputs, so output 0 is channel RZ7_NUM_INPUTS. The loop
        // runs over the outputs this device reports, not over a fixed number.
        for (uint32_t k = 0; k < m_cDevice.ulGetNumOutputs(); ++k)
        {
            CParamValue v(
                ParamRef{m_cDevice.m_ulDeviceId, static_cast<int32_t>(RZ7_NUM_INPUTS + k), 0, 1, 0, 0});
            v.ulValueType = PVT_ONOFF;
            v.ulValue = 1;
            familycore::vExecuteThroughCore(m_cDevice, v, CExecuteFlags{.bLinks = true, .bPeers = true});
        }
        m_cDevice.m_bApplyingDeviceValues = false;
    }
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

// ---- Lock ---------------------------------------------------------------------------------------------

void CRZ7DeviceCommands::vLockDevice(uint32_t ulLockWord, uint32_t ulRestrictionFlags)
{
    // Emptying the undo history keeps changes made before the lock from being undone once the
    // device is locked.
    if (CCore* pcCore = pcRZ7CommandCore(m_cDevice))
        pcCore->vClearUndoRedo();
    vQueueWord(RZ7_METHOD_LOCK_WORD, ulLockWord);
    vQueueWord(RZ7_METHOD_RESTRICTIONS, ulRestrictionFlags);
    // The low half of the word is the code and the high half the mode: 0x00030010 gives code 16
    // and mode 3. The record is complete before the panel is laid out again below.
    m_cDevice.m_cDeviceInfo.usLockCode = static_cast<uint16_t>(ulLockWord & 0xFFFF);
    m_cDevice.m_cDeviceInfo.usLockMode = static_cast<uint16_t>(ulLockWord >> 16);
    m_cDevice.m_cDeviceInfo.ulRestrictionFlags = ulRestrictionFlags;
    vReshowPanel();
    vSend(UIMSG_REDRAW_TOOLBAR);
    vSend(UIMSG_REDRAW_MAIN_VIEW);
    vSend(UIMSG_REDRAW_RACK);
}

void CRZ7DeviceCommands::vUnlockDevice()
{
    // The code is cleared before ulLockWord() is called, so the word queued comes from the cleared
    // record. The mode and the restriction flags keep their values.
    m_cDevice.m_cDeviceInfo.usLockCode = 0;
    vQueueWord(RZ7_METHOD_LOCK_WORD, m_cDevice.m_cDeviceInfo.ulLockWord());
    vReshowPanel();
    vSend(UIMSG_REDRAW_MAIN_VIEW);
    vSend(UIMSG_REDRAW_RACK);
}

// ---- GPIO and network outputs ----------------------------------------------------------------------------

void CRZ7DeviceCommands::vSetGPIO(const CParamValue& cValue, bool bSend)
{
    const uint32_t ulGPIO = ulRZ7Index(cValue.m_cParamRef.ulExData1, RZ7_GPIO_COUNT);
    if (ulGPIO >= RZ7_GPIO_COUNT)
        return;
    // One byte per GPIO: the mode in the low three bits, the preset in the upper five. 0x2B is
    // preset 5 in mode 3; switching it to mode 4 gives 0x2C, while mode 1 gives 0x01 and drops the
    // preset.
    uint8_t& ucConfig = m_cDevice.m_cDeviceInfo.aucGPIOConfig[ulGPIO];
    const bool bMode = cValue.m_cParamRef.ulMthd == CMD_GPIO_MODE;
    if (bMode)
    {
        // A mode is three bits; the preset modes (3, 4) keep the preset they had.
        const uint8_t ucMode = static_cast<uint8_t>(cValue.ulValue & 0x07);
        ucConfig = ucMode == 3 || ucMode == 4 ? static_cast<uint8_t>((ucConfig & 0xF8) | ucMode) : ucMode;
    }
    else
    {
        // The preset is cut to five bits and the mode is kept: value 6 on 0x2B gives 0x33. A value
        // of 32 would wrap to 0.
        ucConfig = static_cast<uint8_t>(((cValue.ulValue & 0x1F) << 3) | (ucConfig & 0x07));
    }
    // The whole table goes out, not just the byte that changed.
    if (bSend)
        vQueue(RZ7_METHOD_GPIO, m_cDevice.m_cDeviceInfo.aucGPIOConfig, RZ7_GPIO_COUNT);
    const IRZ7Panel* pcPanel = m_cDevice.pcFamilyPanel();
    // A preset change refreshes the panel whatever view is current; a mode change does so on the
    // system tab alone.
    if (!bMode || (pcPanel && pcPanel->nGetView() == RZ7_VIEW_SYSTEM_TAB))
    {
        m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    }
}

void CRZ7DeviceCommands::vSetNetworkOutput(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Refused before the record is touched, so a model without these outputs or a restricted panel
    // neither changes nor sends anything.
    if (m_cDevice.m_ulModelId == RZ7_MODEL_WITHOUT_NETWORK ||
        m_cDevice.cRestrictions().bIsRestricted(RZ7_RESTRICT_NETWORK_OUTPUTS))
        return;
    const bool bChannel = r.ulMthd == CMD_NETWORK_OUT_CHANNEL;
    // The two commands carry the output in different places: ulExData1 for a channel change,
    // ulExData2 for a source change, where ulExData1 holds the source.
    const uint32_t ulOutput = ulRZ7Index(bChannel ? r.ulExData1 : r.ulExData2, RZ7_NUM_NETWORK_CHANNELS);
    if (ulOutput >= RZ7_NUM_NETWORK_CHANNELS)
        return;
    // The source sits in the upper sixteen bits and the channel in the lowest byte. From
    // 0x00020005, channel 7 gives 0x00020007, and source 3 gives 0x00030005. Both branches clear
    // bits 8 to 15.
    uint32_t& ulWord = m_cDevice.m_cDeviceInfo.aulNetworkOutConfig[ulOutput];
    if (bChannel)
    {
        // The channel is one byte: a larger value would reach the source's bits.
        ulWord = (ulWord & 0xFFFF0000u) | (cValue.ulValue & 0xFFu);
    }
    else if (cValue.ulValue == 1)
    {
        ulWord = (static_cast<uint32_t>(r.ulExData1) << 16) | (ulWord & 0xFFu);
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    }
    // All outputs are sent together, four bytes each in index order.
    uint8_t ach[4 * RZ7_NUM_NETWORK_CHANNELS];
    for (uint32_t k = 0; k < RZ7_NUM_NETWORK_CHANNELS; ++k)
        vPut32(ach + 4 * k, m_cDevice.m_cDeviceInfo.aulNetworkOutConfig[k]);
    vQueue(RZ7_METHOD_NETWORK_OUTPUTS, ach, sizeof ach);
}

// ---- Network settings -----------------------------------------------------------------------------------

void CRZ7DeviceCommands::vStartNetworkEdit(bool bStatic)
{
    m_cDevice.m_bStaticIPSelected = bStatic;
    RZ7DeviceInfo& e = m_cDevice.m_cNetworkEditInfo;
    // The edit starts from a full copy of the device record, so a new start discards an edit that
    // was not applied.
    e = m_cDevice.m_cDeviceInfo;
    // Points into the copy just made, so the test sees the record's address. When a static edit
    // starts with four zero bytes, the address text is tried instead, and the prefix becomes 16 if
    // that text parses.
    const uint8_t* a = e.aucIPAddress;
    // A text that is no address leaves the edit as the record had it.
    if (bStatic && a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0 &&
        CStaticAddressEdit::bParse(m_cDevice.m_strIPAddress.m_strString, e.aucIPAddress))
        e.ucPrefixLength = 16;
    vShowView(RZ7_VIEW_SYSTEM_TAB);
}

void CRZ7DeviceCommands::vApplyNetworkSettings()
{
    // Held by value, so the settings that bAccept checks are the ones written below. If it refuses
    // them, the record stays as it was and nothing is queued.
    const RZ7DeviceInfo e = m_cDevice.m_cNetworkEditInfo;
    RZ7DeviceInfo& s = m_cDevice.m_cDeviceInfo;
    if (e.bStaticIP == 1)
    {
        if (!CStaticAddressEdit::bAccept(pcRZ7CommandCore(m_cDevice), m_cDevice.m_strIPAddress.m_strString,
                                         e.aucIPAddress, e.ucPrefixLength))
            return;
        s.bStaticIP = 1;
        std::copy(std::begin(e.aucIPAddress), std::end(e.aucIPAddress), s.aucIPAddress);
        s.ucPrefixLength = e.ucPrefixLength;
    }
    else
    {
        // Without a static address the record's address and prefix are zeroed, so no old address
        // goes out in the message.
        s.bStaticIP = e.bStaticIP;
        std::fill(std::begin(s.aucIPAddress), std::end(s.aucIPAddress), 0);
        s.ucPrefixLength = 0;
    }
    // Six bytes: the static flag, the four address bytes and the prefix length, taken from the
    // record after either branch has updated it.
    const uint8_t ach[6] = {s.bStaticIP,       s.aucIPAddress[0], s.aucIPAddress[1],
                            s.aucIPAddress[2], s.aucIPAddress[3], s.ucPrefixLength};
    vQueue(RZ7_METHOD_SET_NETWORK, ach, sizeof ach);
}

// ---- PEQ reset ------------------------------------------------------------------------------------------

void CRZ7DeviceCommands::vResetPEQ(const CParamValue& cValue)
{
    if (!bRZ7Confirm("This will reset all PEQ to default settings. Are you sure you want to continue?"))
        return;
    // Fetched after the question has been answered; with no core there is nothing to run the reset
    // on.
    CCore* pcCore = pcRZ7CommandCore(m_cDevice);
    if (!pcCore)
        return;
    // The channel's own reset (object -1) runs on the channel and the channels linked with it.
    CParamValue cChannel(
        ParamRef{m_cDevice.m_ulDeviceId, cValue.m_cParamRef.ulExData1, -1, CMD_PEQ_RESET, 0, 0});
    cChannel.ulValueType = PVT_ONOFF;
    cChannel.ulValue = 1;
    std::vector<CXPRect> vecRects;
    // Goes back through the core as a channel command, with the channel taken from ulExData1.
    // Sending is asked for here, unlike the mutes after a recall, because the unit does not yet
    // know of this reset.
    pcCore->ulExecuteCommand(cChannel, &vecRects, nullptr,
                             CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
}
