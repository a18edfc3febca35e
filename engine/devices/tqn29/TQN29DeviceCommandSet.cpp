/*
 * Turns commands from the panel, and copies of them that arrive unsent, into changes to the
 * device's stored state, messages queued for the unit and redraws. ulExecute is the entry:
 * commands for which the device asks the user go to vExecuteAsking, which holds the core's lock
 * except while a window is open, and the rest run in its switch. The usual path is to check the
 * index, change the record, send from the changed record and redraw last, so the order of those
 * steps matters. Network edits gather in m_sEditDeviceInfo, filled by vOpenNetworkEditor, and
 * reach the stored settings and the unit only through vApplyNetworkSettings. Locking and unlocking
 * have their own methods, which also move a volume model to another view.
 */
#include "devices/tqn29/TQN29DeviceCommandSet.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceInfoReply.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/PINGate.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/tqn29/TQN29ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using CS = CTQN29DeviceCommandSet;

// These numbers are passed as the method of messages queued for the unit. They are separate from
// the CMD_ values that ulExecute switches on.
constexpr int32_t TQN29_METHOD_FACTORY_RESET = 194; // TQN29_FACTORY_RESET_FIRMWARE
constexpr int32_t TQN29_METHOD_FIRMWARE_IMAGES = 237;
constexpr int32_t TQN29_METHOD_SWITCH_BITS = 130;
constexpr int32_t TQN29_METHOD_LOCK_WORD = 131;
constexpr int32_t TQN29_METHOD_RESTRICTIONS = 133;
constexpr int32_t TQN29_METHOD_RECALL_OPTIONS = 134;
constexpr int32_t TQN29_METHOD_CONTACT_INPUTS = 142;
constexpr int32_t TQN29_METHOD_SET_NETWORK = 188;
// Fixed size in bytes of the name part of the rename message; vRenamePreset copies this many bytes
// whatever the name's length.
constexpr uint32_t TQN29_PRESET_NAME_FIELD = 64;
// The contact inputs' preset lists show presets 1-10.
constexpr uint32_t TQN29_CONTACT_PRESETS = 10;
// Low three bits of a contact input's byte hold its function, the five above its preset index.
// Function 3 with preset index 5 is 5 << 3 | 3 = 43.
constexpr uint8_t TQN29_CONTACT_FUNCTION = 0x07;

// The device's own core comes before the global one. The result is null when neither is set, so
// callers that use its members test it first.
CCore* pcTQN29CommandCore(CTQN29Device& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}

// Returns the user's answer; callers go on only when it is true.
bool bTQN29Confirm(const char* pszText)
{
    return CAskingWindows::bShowMessageBox(CXPString(pszText), 1);
}

void vTQN29Tell(const char* pszText)
{
    CAskingWindows::bShowMessageBox(CXPString(pszText), 0);
}

// Takes a signed value so that a negative index from a command is refused before it is cast to
// unsigned or used to index an array.
bool bTQN29Output(int32_t l)
{
    return l >= 0 && l < static_cast<int32_t>(TQN29_NUM_OUTPUTS);
}

bool bTQN29Preset(int32_t l)
{
    return l >= 0 && l < static_cast<int32_t>(TQN29_NUM_PRESETS);
}

} // namespace

// Keeps a reference to the device, which must therefore outlive this object.
CTQN29DeviceCommandSet::CTQN29DeviceCommandSet(CTQN29Device& cDevice) : m_cDevice(cDevice) {}

// Common path for requests made only of 32-bit words. A request with text or single bytes, such as
// a rename or the network settings, builds its own payload instead.
void CTQN29DeviceCommandSet::vQueueWords(int32_t lMethod, std::initializer_list<int32_t> words,
                                         int32_t lWaitMs)
{
    m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(lMethod, words, false, lWaitMs));
}

// Without platform services the post is dropped and the command's other effects stand.
void CTQN29DeviceCommandSet::vPost(uint32_t ulMessage) const
{
    if (pcGetPlatformServices())
        PostUIMessage(pcTQN29CommandCore(m_cDevice), ulMessage, 0, 0);
}

// Sets the view before asking for the redraw, so the redraw shows the new one. Passing the view
// already shown applies it again, which the library and measurement switches use after changing
// what is shown.
void CTQN29DeviceCommandSet::vShowView(int32_t nView)
{
    if (ITQN29Panel* pcPanel = m_cDevice.pcFamilyPanel())
        pcPanel->vSetView(nView);
    m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

// A negative view keeps the present one. It asks for no redraw itself, so the lock and unlock
// methods send one afterwards.
void CTQN29DeviceCommandSet::vReshowPanel(int32_t nView) const
{
    if (ITQN29Panel* pcPanel = m_cDevice.pcFamilyPanel())
    {
        pcPanel->vRelayout();
        pcPanel->vSetView(nView < 0 ? pcPanel->nGetView() : nView);
    }
}

// ---- Entry --------------------------------------------------------------------------------------------

uint32_t CTQN29DeviceCommandSet::ulExecute(const CParamValue& cValue, CExecuteFlags cFlags)
{
    const ParamRef& r = cValue.m_cParamRef;
    // This test must come before the switch: the commands handled in vExecuteAsking have no case
    // here and would fall to the default and do nothing.
    if (m_cDevice.bAsksUser(r))
    {
        vExecuteAsking(cValue);
        return 0;
    }
    CTQN29Device& d = m_cDevice;
    ITQN29Panel* pcPanel = d.pcFamilyPanel();
    switch (r.ulMthd)
    {
    // These command numbers serve as view numbers too, so the method is passed straight on as the
    // view.
    case CMD_VIEW_OUTPUTS_1_8:
    case CMD_VIEW_OUTPUTS_9_16:
    case CMD_VIEW_MATRIX:
    case CMD_VIEW_PRESETS:
    case CMD_VIEW_SYSTEM:
    case CMD_VIEW_ALL_OUTPUTS:
        vShowView(r.ulMthd);
        return 0;
    case CMD_VIEW_EQ:
        // An EQ thumbnail names its output; the view button keeps the selection.
        if (pcPanel)
        {
            // An ulExData1 of 1 marks a thumbnail, with its output in ulExData2. An output out of
            // range leaves the selection alone, but the EQ view still opens.
            if (r.ulExData1 == 1 && bTQN29Output(r.ulExData2))
                pcPanel->vSelectChannel(static_cast<uint32_t>(r.ulExData2));
            pcPanel->vSelectChannel(pcPanel->ulGetSelectedChannel());
        }
        vShowView(CMD_VIEW_EQ);
        return 0;
    case CMD_SELECT_OUTPUT:
        if (pcPanel && bTQN29Output(r.ulObj))
        {
            // The view stays as it is; showing it again redraws it for the new selection.
            pcPanel->vSelectChannel(static_cast<uint32_t>(r.ulObj));
            vShowView(pcPanel->nGetView());
        }
        return 0;
    case CMD_DEVICE_NAME:
    {
        // The name is kept before it is sent because vSendDeviceName takes no text and works from
        // what the device holds.
        d.vKeepDeviceName(cValue.strValue);
        d.vSendDeviceName();
        vPost(UIMSG_REDRAW_RACK);
        vPost(UIMSG_REDRAW_MAIN_VIEW);
        vPost(UIMSG_UPDATE_REMOTE_PANELS);
        return 0;
    }
    case CMD_IDENTIFY:
        d.vFlashID();
        return 0;
    case CMD_RECALL_SELECTED:
    case CMD_RECALL_PRESET:
    {
        // A direct recall names its preset, the other form uses the list's selection. Both pass
        // the same range check below, as the selection may hold an index outside the presets.
        const int32_t lPreset = r.ulMthd == CMD_RECALL_PRESET ? r.ulExData1 : d.m_nSelectedPreset;
        if (bTQN29Preset(lPreset))
            d.cGetPresets().vRecallFromPanel(static_cast<uint32_t>(lPreset), cFlags.bSend);
        return 0;
    }
    case CMD_RENAME:
        // The range check has to stand before the array access. This only starts the edit; storing
        // a new name is the work of vRenamePreset.
        if (pcPanel && bTQN29Preset(d.m_nSelectedPreset) && d.m_abPresetUsed[d.m_nSelectedPreset] == 1)
            pcPanel->vStartPresetRename();
        return 0;
    case CMD_PRESET_NAME:
        vRenamePreset(cValue, cFlags.bSend);
        return 0;
    // The value is compared unsigned, so a negative index wraps to a large number and is refused
    // as well.
    case CMD_SELECT_PRESET:
        // A selection outside the thirty would index past the presets later.
        if (r.ulExData1 == PRESET_LIST && cValue.ulValue < TQN29_NUM_PRESETS)
            d.m_nSelectedPreset = static_cast<int32_t>(cValue.ulValue);
        return 0;
    case CMD_RECALL_OPTION:
        if (!bTQN29Preset(r.ulExData1))
            return 0;
        vSetRecallFlag(static_cast<uint32_t>(r.ulExData1), static_cast<uint32_t>(r.ulExData2),
                       cValue.ulValue == 1);
        // The unit gets the preset's whole flag word, not the one option. A change that is not
        // sent redraws the preset list instead, if that view is showing.
        if (cFlags.bSend)
            vQueueWords(TQN29_METHOD_RECALL_OPTIONS,
                        {r.ulExData1, static_cast<int32_t>(d.m_acPresetMemInfo[r.ulExData1].ulRecallFlags)});
        else if (pcPanel && pcPanel->bIsShown() && pcPanel->nGetView() == CMD_VIEW_PRESETS)
            d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
        return 0;
    case CMD_OUTPUT_NAME:
        vSetOutputName(cValue, cFlags.bSend);
        return 0;
    case CMD_SWITCH_BIT:
        // The bit number shifts into a single byte, so only 0 to 7 are accepted.
        if (r.ulExData1 < 0 || r.ulExData1 > 7)
            return 0;
        // Other bits are kept: switching bit 3 on turns 0x01 into 0x09, and switching it off again
        // gives 0x01. The whole byte is then sent.
        if (cValue.ulValue != 0)
            d.m_sDeviceInfo.ucAESSetup |= static_cast<uint8_t>(1u << r.ulExData1);
        else
            d.m_sDeviceInfo.ucAESSetup &= static_cast<uint8_t>(~(1u << r.ulExData1));
        vQueueWords(TQN29_METHOD_SWITCH_BITS, {d.m_sDeviceInfo.ucAESSetup});
        return 0;
    case CMD_GLOBAL_EQ:
        // The device's flag is the one that counts and the panel gets a copy; vRedrawGlobalEQ
        // reads the device's flag to decide on a redraw.
        d.m_bShowGlobalEQ = !d.m_bShowGlobalEQ;
        if (pcPanel)
            pcPanel->vSetShowGlobalEQ(d.m_bShowGlobalEQ);
        d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case CMD_GPIO_FUNCTION:
    case CMD_GPIO_PRESET:
        vSetContactInput(cValue, cFlags.bSend);
        return 0;
    case CMD_LIBRARY:
        if (pcPanel)
        {
            pcPanel->vSetLibraryShown(!pcPanel->bIsLibraryShown());
            vShowView(pcPanel->nGetView());
        }
        return 0;
    case CMD_NETWORK_EDITOR:
        vOpenNetworkEditor(cValue.ulValue != 0);
        return 0;
    case CMD_IP_ADDRESS:
        // The address comes packed with its first part in the highest byte: 0x01020304 is stored
        // as 1, 2, 3, 4. Only the editor's copy changes until the settings are applied.
        for (int k = 0; k < 4; ++k)
            d.m_sEditDeviceInfo.aucIPAddress[k] = static_cast<uint8_t>(cValue.ulValue >> (24 - 8 * k));
        d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case CMD_DHCP:
        // The command's value says DHCP on or off while the field says static, so the sense is
        // turned round: 0 stores 1.
        d.m_sEditDeviceInfo.ucStaticIP = cValue.ulValue == 0 ? 1 : 0;
        // The address fields show only for a static address.
        vShowView(pcPanel ? pcPanel->nGetView() : CMD_VIEW_SYSTEM);
        return 0;
    case CMD_PREFIX:
        // Keeps the low byte only, so 280 becomes 24. Whether the prefix suits the address is
        // checked when the settings are applied.
        d.m_sEditDeviceInfo.ucPrefixLength = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case CMD_FACTORY_RESET:
        std::printf("Sending TQN29_FACTORY_RESET_FIRMWARE\n");
        // Only queues the request; the settings held here are left as they are.
        vQueueWords(TQN29_METHOD_FACTORY_RESET, {0});
        return 0;
    case CMD_FIRMWARE_IMAGES:
        vQueueWords(TQN29_METHOD_FIRMWARE_IMAGES, {0});
        return 0;
    case CMD_MEASUREMENT:
        if (pcPanel)
        {
            pcPanel->vSetMeasurementShown(!pcPanel->bIsMeasurementShown());
            vShowView(pcPanel->nGetView());
        }
        return 0;
    case CMD_MEASUREMENT_UPDATE:
        if (pcPanel)
            pcPanel->vUpdateSmaartControl();
        return 0;
    default:
        // The file windows and the module data are the files' and modules' commands; the
        // display-only values do nothing; 1009 is passed on to the peers by the core.
        return 0;
    }
}

void CTQN29DeviceCommandSet::vExecuteAsking(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    CTQN29Device& d = m_cDevice;
    CCore* pcCore = pcTQN29CommandCore(d);
    // The core runs this command without its lock: the command holds it for what it reads and
    // changes, and gives it up while each of its windows is open.
    const CAskingCommandLock cAsking(pcCore, &d);
    const int32_t lSelected = d.m_nSelectedPreset;
    // A selection out of range counts as unused, so the array is not read and a delete ends
    // without a question.
    const bool bSelectedUsed = bTQN29Preset(lSelected) && d.m_abPresetUsed[lSelected] == 1;
    ITQN29Panel* pcPanel = d.pcFamilyPanel();
    switch (r.ulMthd)
    {
    case CMD_FIRMWARE:
    case CMD_FIRMWARE_2:
        CDeviceDialogs::vRunFirmwareCommand(d);
        return;
    case CMD_STORE:
        if (!bTQN29Preset(lSelected))
            return;
        // Only a used preset is asked about; an empty one is stored at once.
        if (bSelectedUsed && !bTQN29Confirm("This will overwrite the currently stored preset. Continue?"))
            return;
        d.vStoreSelectedPreset();
        // The contact inputs' lists need refilling only for presets they show: index 9 refreshes
        // them, index 10 does not. Deleting and renaming follow the same rule.
        if (static_cast<uint32_t>(lSelected) < TQN29_CONTACT_PRESETS && pcPanel)
            pcPanel->vUpdatePresetComboBoxes();
        vPost(UIMSG_UPDATE_REMOTE_PANELS);
        return;
    case CMD_DELETE:
        if (!bSelectedUsed ||
            !bTQN29Confirm("This will permanently delete the currently selected preset. Continue?"))
            return;
        d.vDeleteSelectedPreset();
        if (static_cast<uint32_t>(lSelected) < TQN29_CONTACT_PRESETS && pcPanel)
            pcPanel->vUpdatePresetComboBoxes();
        vPost(UIMSG_UPDATE_REMOTE_PANELS);
        return;
    case CMD_OPEN_PRESET_FILE:
        d.bLoadPresetFileDlg();
        return;
    case CMD_SAVE_PRESET_FILE:
    {
        if (!CDeviceDialogs::bIsShiftKeyDown(d))
        {
            d.bSavePresetFileDlg();
            return;
        }
        // With Shift held the preset is to be saved locked; locks already in force cannot be set again.
        bool bLocked = false;
        {
            // The mutex guards the read of the parameter objects. The inner block releases it
            // before a message box or the save opens, so communication is not held up while the
            // user decides.
            std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
            bLocked = d.m_cCurrentProcObjs.bHasLockedParameters();
        }
        if (bLocked)
            CAskingWindows::bShowMessageBox(CXPString("Cannot re-lock a preset with locked parameters"), 0);
        else
            d.vSaveLockedPreset();
        return;
    }
    case CMD_SAVE_LIBRARY_FILE:
        d.bSaveLibraryFileDlg();
        return;
    case CMD_OPEN_LIBRARY_FILE:
        d.bLoadLibraryFileDlg();
        return;
    case CMD_LINKING:
        // The flag is true exactly while the linking dialog runs, so it must be cleared on
        // whatever way out is added here.
        d.m_bDialogOpen = true;
        CDeviceDialogs::nRunLinkingDialog(d);
        d.m_bDialogOpen = false;
        return;
    case CMD_RESET:
        if (bTQN29Confirm("This will reset the current settings and mute the device. Continue?"))
            d.vResetCurrentSettings();
        return;
    case CMD_LOCK:
    case CMD_LOCK_2:
    {
        // The boxes must be complete before the gate gets them; the ticks start from the lock word
        // now stored for the device.
        CPINGate::LockBoxes cBoxes;
        cBoxes.bShowRecallBox = false;
        cBoxes.bShowAccessBox = true;
        cBoxes.vTickFromLockWord(d.m_sDeviceInfo.ulLockCode);
        d.cGetPINGate().vLockOrUnlock(cBoxes);
        return;
    }
    case CMD_FORCE_FLAT:
    {
        // The core is tested after the question, so without one a confirmed reset ends here with
        // nothing changed.
        if (!bTQN29Confirm(
                "This will reset all PEQ to default settings. Are you sure you want to continue?") ||
            !pcCore)
            return;
        // The reset goes through the core as an ordinary parameter change made by the user,
        // addressed to the output in ulExData1, instead of calling vResetOutputEQ directly.
        CParamValue cOutput(ParamRef{d.m_ulDeviceId, r.ulExData1, CTQN29ParameterTable::OBJ_CHANNEL,
                                     CTQN29ParameterTable::CH_FORCE_FLAT, 0, 0});
        cOutput.ulValueType = PVT_ONOFF;
        cOutput.ulValue = 1;
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cOutput, &vecRects, nullptr, EXECUTE_USER_CHANGE);
        return;
    }
    case CMD_APPLY_NETWORK:
        vApplyNetworkSettings();
        return;
    case CMD_MODULE_DATA:
        d.vLoadModuleData(cValue.strValue);
        return;
    default:
        return;
    }
}

// ---- Presets ----------------------------------------------------------------------------------------

void CTQN29DeviceCommandSet::vSetRecallFlag(uint32_t ulPreset, uint32_t ulOption, bool bOn)
{
    // An unused preset keeps its flags. A negative option, cast to unsigned by the caller, is
    // above 4 and is refused here too, which also keeps the shift in range.
    if (ulPreset >= TQN29_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1 || ulOption > 4)
        return;
    uint32_t& ulFlags = m_cDevice.m_acPresetMemInfo[ulPreset].ulRecallFlags;
    // Options 0 to 3 are stored inverted, a set bit meaning off, while option 4 is stored as
    // given. With flags 0x1F, switching option 2 on clears its bit and gives 0x1B; switching
    // option 4 off gives 0x0F.
    const bool bSet = ulOption == 4 ? bOn : !bOn;
    if (bSet)
        ulFlags |= 1u << ulOption;
    else
        ulFlags &= ~(1u << ulOption);
}

void CTQN29DeviceCommandSet::vRenamePreset(const CParamValue& cValue, bool bSend)
{
    CTQN29Device& d = m_cDevice;
    const int32_t lPreset = cValue.m_cParamRef.ulExData1;
    if (!bTQN29Preset(lPreset))
        return;
    TQN29DeviceMemoryInfo& sRecord = d.m_acPresetMemInfo[static_cast<size_t>(lPreset)];
    // The record is changed first because both the message and the current preset's name shown
    // below are taken from it.
    sRecord.vSetName(cValue.strValue);
    if (bSend)
    {
        // The preset renamed is the one the unit hears of, whichever the list has selected.
        uint8_t achPayload[8 + TQN29_PRESET_NAME_FIELD] = {};
        // The payload is 72 bytes: the preset index at 0, the field size 64 at 4 and the name from
        // 8.
        vPut32(achPayload, static_cast<uint32_t>(lPreset));
        vPut32(achPayload + 4, TQN29_PRESET_NAME_FIELD);
        // Sends the name as the record holds it after vSetName, not the text of the command, so
        // unit and program keep the same one. The record's name must be at least 64 bytes long.
        std::memcpy(achPayload + 8, sRecord.acName, TQN29_PRESET_NAME_FIELD);
        // The pointer is handed to the device's queue and is neither used nor deleted here
        // afterwards.
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, TQN29_METHOD_RENAME_PRESET, sizeof achPayload, achPayload, true);
        // Renames of different presets share a header: the index keeps them apart in the queue.
        pMessage->vSetRepeatKey(0, 4);
        d.vAddCommsMessage(pMessage);
    }
    if (ITQN29Panel* pcPanel = d.pcFamilyPanel())
    {
        // The low seven bits count the active preset from 1, so index 4 matches both 0x05 and
        // 0x85, and 0 matches no preset. Only then does the current preset's name change on the
        // panels.
        if ((d.m_sDeviceInfo.ucActivePreset & 0x7F) == lPreset + 1)
            if (CCore* pcCore = pcTQN29CommandCore(d))
            {
                std::vector<CXPRect> vecRects;
                pcCore->vUpdatePanelsForParameter(
                    d.cGetParameter(ParamRef{d.m_ulDeviceId, -1, 0, TQN29_ITEM_CURRENT_PRESET_NAME, 0, 0}),
                    vecRects, nullptr);
            }
        // Only a rename that was not sent from here redraws the list.
        if (!bSend && pcPanel->nGetView() == CMD_VIEW_PRESETS)
            d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
        if (static_cast<uint32_t>(lPreset) < TQN29_CONTACT_PRESETS)
            pcPanel->vUpdatePresetComboBoxes();
    }
    vPost(UIMSG_UPDATE_REMOTE_PANELS);
}

// ---- Names and contact inputs -----------------------------------------------------------------------------

void CTQN29DeviceCommandSet::vSetOutputName(const CParamValue& cValue, bool bSend)
{
    CTQN29Device& d = m_cDevice;
    const int32_t lOutput = cValue.m_cParamRef.ulObj;
    if (!bTQN29Output(lOutput))
        return;
    // The name is stored before sending, since vSendChannelNamesAndLinks takes no argument and
    // sends what the device holds.
    d.m_sCurrentMemoryInfo.vSetOutputName(static_cast<uint32_t>(lOutput), cValue.strValue);
    if (bSend)
        d.vSendChannelNamesAndLinks();
    // The matrix view draws the names over its columns: an undo or redo of a rename made while it
    // is shown is sent like the rename, and the columns must follow it too.
    const ITQN29Panel* pcPanel = d.pcFamilyPanel();
    if (pcPanel && pcPanel->bIsShown() && pcPanel->nGetView() == CMD_VIEW_MATRIX)
        d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}

void CTQN29DeviceCommandSet::vSetContactInput(const CParamValue& cValue, bool bSend)
{
    CTQN29Device& d = m_cDevice;
    const ParamRef& r = cValue.m_cParamRef;
    // The index comes from the command and picks a byte in the device's record, which the
    // reference below changes in place.
    if (r.ulExData1 < 0 || r.ulExData1 >= static_cast<int32_t>(TQN29_GPIO_COUNT))
        return;
    uint8_t& ucInput = d.m_sDeviceInfo.ucGPIOConfig[r.ulExData1];
    const bool bFunction = r.ulMthd == CMD_GPIO_FUNCTION;
    if (bFunction)
    {
        // A preset recall keeps the input's preset; any other function has none.
        const auto ucValue = static_cast<uint8_t>(cValue.ulValue);
        const uint8_t ucFunction = ucValue & TQN29_CONTACT_FUNCTION;
        // Only functions 3 and 4 keep the upper five bits. An input at 0x2B, preset index 5 with
        // function 3, becomes 0x2C for function 4, but plain 0x01 for function 1.
        ucInput = ucFunction == 3 || ucFunction == 4
                      ? static_cast<uint8_t>(ucValue | (ucInput & ~TQN29_CONTACT_FUNCTION))
                      : ucFunction;
    }
    else
    {
        // The limit also keeps the shifted index inside the byte: index 29 gives 232, and with the
        // three function bits at most 239.
        if (cValue.ulValue >= TQN29_NUM_PRESETS)
            return;
        ucInput = static_cast<uint8_t>((ucInput & TQN29_CONTACT_FUNCTION) | (cValue.ulValue << 3));
    }
    if (bSend)
    {
        const uint8_t* a = d.m_sDeviceInfo.ucGPIOConfig;
        // All four inputs travel in one word, the first in the lowest byte: 0x2B, 0x01, 0x00, 0x04
        // make 0x0400012B. The fourth is widened to unsigned before its shift, because a value of
        // 128 or more would reach the sign bit of an int.
        vQueueWords(TQN29_METHOD_CONTACT_INPUTS, {static_cast<int32_t>(a[0] | a[1] << 8 | a[2] << 16 |
                                                                       static_cast<uint32_t>(a[3]) << 24)});
    }
    const ITQN29Panel* pcPanel = d.pcFamilyPanel();
    // A changed preset redraws whatever the view, a changed function only while the system view is
    // showing. The page is reset before the redraw so that it is built from the new byte.
    if (!bFunction || (pcPanel && pcPanel->bIsShown() && pcPanel->nGetView() == CMD_VIEW_SYSTEM))
    {
        d.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
        d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    }
}

// ---- Lock ---------------------------------------------------------------------------------------------

void CTQN29DeviceCommandSet::vLockDevice(uint32_t ulLockCode, uint32_t ulLockOptions)
{
    CTQN29Device& d = m_cDevice;
    // Empties undo and redo, so no step from before the lock can be replayed once it is in force.
    if (CCore* pcCore = pcTQN29CommandCore(d))
        pcCore->vClearUndoRedo();
    vQueueWords(TQN29_METHOD_LOCK_WORD, {static_cast<int32_t>(ulLockCode)});
    vQueueWords(TQN29_METHOD_RESTRICTIONS, {static_cast<int32_t>(ulLockOptions)});
    d.m_sDeviceInfo.ulLockCode = ulLockCode;
    d.m_sDeviceInfo.ulLockOptions = ulLockOptions;
    // The view is chosen before vReshowPanel, whose -1 keeps whatever view is set at that moment.
    // Other models stay where they are and are only laid out again.
    if (d.m_ulModelId == TQN29_VOLUME_MODEL)
        vShowView(TQN29_VIEW_RESTRICTED);
    vReshowPanel(-1);
    d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    vPost(UIMSG_REDRAW_TOOLBAR);
    vPost(UIMSG_REDRAW_MAIN_VIEW);
    vPost(UIMSG_REDRAW_RACK);
}

void CTQN29DeviceCommandSet::vUnlockDevice()
{
    CTQN29Device& d = m_cDevice;
    // Clears the low half of the lock word and keeps the high half: 0x00051234 becomes 0x00050000.
    // The lock options are neither changed nor sent.
    d.m_sDeviceInfo.ulLockCode &= 0xFFFF0000u;
    vQueueWords(TQN29_METHOD_LOCK_WORD, {static_cast<int32_t>(d.m_sDeviceInfo.ulLockCode)});
    // Leads a volume model back from the restricted view to which vLockDevice took it; as there,
    // this precedes the new layout.
    if (d.m_ulModelId == TQN29_VOLUME_MODEL)
        vShowView(CMD_VIEW_SYSTEM);
    vReshowPanel(-1);
    d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    vPost(UIMSG_REDRAW_MAIN_VIEW);
    vPost(UIMSG_REDRAW_RACK);
}

// ---- Network settings -----------------------------------------------------------------------------------

void CTQN29DeviceCommandSet::vOpenNetworkEditor(bool bOpen)
{
    CTQN29Device& d = m_cDevice;
    d.m_bStaticIPSelected = bOpen;
    TQN29DeviceInfo& e = d.m_sEditDeviceInfo;
    // The editor's copy is filled afresh on closing as well as on opening, so edits that were not
    // applied are dropped.
    e = d.m_sDeviceInfo;
    const uint8_t* a = e.aucIPAddress;
    uint8_t aucCurrent[4] = {};
    // The unit's present address starts the editor when it has no static one; a text that is not a
    // dotted address leaves it empty.
    if (bOpen && a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0 &&
        CDeviceInfoReply::bParseIPv4(d.m_strIPAddress, aucCurrent))
    {
        std::memcpy(e.aucIPAddress, aucCurrent, 4);
        // The address taken over comes without a prefix, so 16 is filled in until CMD_PREFIX
        // changes it.
        e.ucPrefixLength = 16;
    }
    vShowView(CMD_VIEW_SYSTEM);
}

void CTQN29DeviceCommandSet::vApplyNetworkSettings()
{
    CTQN29Device& d = m_cDevice;
    // Works on a copy, so the checks, the stored settings and the payload use the same values.
    const TQN29DeviceInfo e = d.m_sEditDeviceInfo;
    // Byte 0 is 1 for a static address, bytes 1 to 4 are the address and byte 5 the prefix. Left
    // all zero, the payload is the request for DHCP.
    uint8_t achPayload[6] = {};
    if (e.ucStaticIP == 1)
    {
        const std::string strAddress =
            std::to_string(e.aucIPAddress[0]) + "." + std::to_string(e.aucIPAddress[1]) + "." +
            std::to_string(e.aucIPAddress[2]) + "." + std::to_string(e.aucIPAddress[3]);
        CCore* pcCore = pcTQN29CommandCore(d);
        // The unit's own present address is allowed although it is in use; otherwise changing only
        // the prefix would be refused. Without a core this check is skipped, but the next one
        // still runs.
        if (pcCore && !pcCore->bIsIPAddressFree(strAddress) && strAddress != d.m_strIPAddress.m_strString)
        {
            vTQN29Tell("This IP is already taken by a connected device. \nPlease Enter a Unique IP");
            return;
        }
        if (!CCore::bIsValidDeviceIPAddress(strAddress, e.ucPrefixLength))
        {
            vTQN29Tell(
                "This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter a Valid IP "
                "and Subnet Mask");
            return;
        }
        // Stored only after both checks, so a refused address changes neither the device's
        // settings nor the unit, and the edits stay for correction.
        d.m_sDeviceInfo.ucStaticIP = 1;
        std::memcpy(d.m_sDeviceInfo.aucIPAddress, e.aucIPAddress, 4);
        d.m_sDeviceInfo.ucPrefixLength = e.ucPrefixLength;
        achPayload[0] = 1;
        std::memcpy(achPayload + 1, e.aucIPAddress, 4);
        achPayload[5] = e.ucPrefixLength;
    }
    else
    {
        // The old static address is cleared too, so the next opening of the editor starts from the
        // unit's present address.
        d.m_sDeviceInfo.ucStaticIP = 0;
        std::memset(d.m_sDeviceInfo.aucIPAddress, 0, 4);
        d.m_sDeviceInfo.ucPrefixLength = 0;
    }
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, TQN29_METHOD_SET_NETWORK, sizeof achPayload, achPayload, true);
    d.vAddCommsMessage(pMessage);
}
