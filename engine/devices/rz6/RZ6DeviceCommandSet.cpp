/*
 * Carries out the RZ6 commands that arrive as parameter values, chosen by the method number in the
 * reference. ulExecute handles the ones that need no question and hands those the device marks as
 * asking to vExecuteAsking, which takes the core's lock first and passes the plain window commands
 * on to vExecuteWindowCommand. The handlers work on state kept in the device (lock word, preset
 * records, network settings and their edit copy), queue messages for the unit and then post
 * redraws. Network edits stay in the edit copy until the apply command stores and sends them.
 * Locking goes through the PIN gate, which calls back into vLockDevice and vUnlockDevice.
 */
#include "devices/rz6/RZ6DeviceCommandSet.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilySettingsFiles.h"
#include "devices/common/PINGate.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/common/StaticAddressEdit.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DevicePresets.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// These numbers are compared with ulMthd of the incoming reference, so a changed value would send
// a panel control to another command. They are separate from the RZ6_METHOD numbers below, which
// go into the messages to the unit.
enum ERZ6Command : int32_t
{
    RZ6_CMD_DEVICE_NAME = 8,
    RZ6_CMD_FIRMWARE = 11,
    RZ6_CMD_IDENTIFY = 12,
    RZ6_CMD_STORE = 13,
    RZ6_CMD_RECALL = 14,
    RZ6_CMD_DELETE = 15,
    RZ6_CMD_RENAME_PRESET = 17,
    RZ6_CMD_SELECT_PRESET = 18,
    RZ6_CMD_RECALL_OPTION = 19,
    RZ6_CMD_CHANNEL_NAME = 21,
    RZ6_CMD_ROUTING_WIZARD = 22,
    RZ6_CMD_OPEN_PRESET = 24,
    RZ6_CMD_SAVE_PRESET = 25,
    RZ6_CMD_RESET = 26,
    RZ6_CMD_IO_MODE = 27,
    RZ6_CMD_SAVE_LIBRARY = 28,
    RZ6_CMD_OPEN_LIBRARY = 29,
    RZ6_CMD_LOCK = 32,
    RZ6_CMD_GLOBAL_EQ = 33,
    RZ6_CMD_GEQ_FLATTEN = 35,
    RZ6_CMD_PEQ_RESET = 36,
    RZ6_CMD_FIR_CONFIG = 37,
    RZ6_CMD_LIBRARY_MODULE = 40,
    RZ6_CMD_NETWORK_EDITOR = 42,
    RZ6_CMD_DHCP = 43,
    RZ6_CMD_IP_ADDRESS = 44,
    RZ6_CMD_PREFIX = 45,
    RZ6_CMD_APPLY_NETWORK = 46,
    RZ6_CMD_FIRMWARE_IMAGES = 47,
};

constexpr int32_t RZ6_METHOD_IO_MODE = 130;
constexpr int32_t RZ6_METHOD_LOCK_WORD = 131;
constexpr int32_t RZ6_METHOD_RESTRICTIONS = 133;
constexpr int32_t RZ6_METHOD_RECALL_OPTIONS = 134;
constexpr int32_t RZ6_METHOD_SET_NETWORK = 188;
constexpr int32_t RZ6_METHOD_GET_FIRMWARE_IMAGES = 237;
// Compared as a plain number with the unit's ulFirmwareVersion: 100233 is refused, 100234 is
// accepted.
constexpr uint32_t RZ6_STATIC_IP_FIRMWARE = 100234;
constexpr int32_t RZ6_PANEL_SYSTEM_VIEW = 5;

// True means go ahead; the callers drop the command on false. The question can stay open for long,
// so it belongs to the asking path, not to ulExecute's own switch.
bool bRZ6Confirm(const char* pszText)
{
    return CAskingWindows::bShowMessageBox(CXPString(pszText), 1);
}

void vRZ6Tell(const char* pszText)
{
    CAskingWindows::bShowMessageBox(CXPString(pszText), 0);
}

// The device's own core comes first, the global one is the fallback. The result can still be null,
// so code here that calls a method on it checks it first.
CCore* pcRZ6Core(CRZ6Device& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}

} // namespace

CRZ6DeviceCommandSet::CRZ6DeviceCommandSet(CRZ6Device& cDevice) : m_cDevice(cDevice)
{
    // The hooks read m_cInfo at the time of each call, so the gate sees the lock state as it is
    // then, not as it was at construction. They capture this, and the gate is owned by this
    // object.
    CPINGate::Hooks cGate;
    // The PIN is the low half of the lock word: 0x00011234 gives 0x1234. The upper half carries
    // other bits, which must not take part in the comparison.
    cGate.fnGetPIN = [this] { return m_cDevice.m_cInfo.ulLockCode & 0xFFFF; };
    cGate.fnGetLockOptions = [this] { return m_cDevice.m_cInfo.ulRestrictionFlags; };
    cGate.fnLock = [this](uint32_t ulAnswer, uint32_t ulOptions) { vLockDevice(ulAnswer, ulOptions); };
    cGate.fnUnlock = [this] { vUnlockDevice(); };
    // The lock mode bit of the restricted panel: a unit locked so opens its panel without the PIN.
    cGate.fnOpensRestricted = [this]
    { return (m_cDevice.m_cInfo.ulLockCode & CRestrictionWord::RESTRICTED_PANEL) != 0; };
    m_pcPINGate = std::make_unique<CPINGate>(m_cDevice, std::move(cGate));
}

// Defined here, where PINGate.h makes CPINGate a complete type, as the unique_ptr needs to delete
// it.
CRZ6DeviceCommandSet::~CRZ6DeviceCommandSet() = default;

bool CRZ6DeviceCommandSet::bMayOpenPanel()
{
    return m_pcPINGate->bMayOpenPanel();
}

// Builds one request from the method number and its words and puts it in the device's queue. The
// words are taken when this is called, so callers change the stored value first when they send it
// from there.
void CRZ6DeviceCommandSet::vQueueWords(int32_t lMethod, std::initializer_list<int32_t> words)
{
    m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(lMethod, words, false, 30));
}

// A negative view means the current one, laid out again before it is set. A view of zero or more
// is set directly, without the relayout. With no panel open nothing happens.
void CRZ6DeviceCommandSet::vReshowPanel(int32_t nView) const
{
    // What the lock hides changes the layout of the view buttons too.
    if (IRZ6Panel* pcPanel = m_cDevice.pcGetPanel())
    {
        if (nView < 0)
        {
            // The layout comes first, and the view is read only after it, so the view set below is
            // the one the panel has after the relayout.
            pcPanel->vRelayout();
            nView = pcPanel->nGetView();
        }
        pcPanel->vSetView(nView);
    }
}

// The panel's address travels as the message parameter, so the message concerns this device's
// panel alone. Without an open panel there is nothing to post.
void CRZ6DeviceCommandSet::vPostPanel(uint32_t ulMessage) const
{
    if (CBaseControlPanel* pcPanel = m_cDevice.pcGetControlPanel())
        vPostOrSendPanelMessage(pcRZ6Core(m_cDevice), ulMessage, reinterpret_cast<uint64_t>(pcPanel));
}

void CRZ6DeviceCommandSet::vPost(uint32_t ulMessage) const
{
    if (pcGetPlatformServices())
        PostUIMessage(pcRZ6Core(m_cDevice), ulMessage, 0, 0);
}

// ---- Entry --------------------------------------------------------------------------------------------

uint32_t CRZ6DeviceCommandSet::ulExecute(const CParamValue& cValue, CExecuteFlags cFlags)
{
    // Commands that open a window must not run in the switch below, which does not manage the
    // core's lock; they take the asking path and return from there.
    const ParamRef& r = cValue.m_cParamRef;
    if (m_cDevice.bAsksUser(r))
    {
        vExecuteAsking(cValue, cFlags);
        return 0;
    }
    switch (r.ulMthd)
    {
    case RZ6_CMD_DEVICE_NAME:
    {
        // The name is kept before it is sent, since vSendDeviceName is given no name of its own.
        m_cDevice.vKeepDeviceName(cValue.strValue);
        m_cDevice.cGetSync().vSendDeviceName();
        vPost(UIMSG_REDRAW_RACK);
        vPost(UIMSG_REDRAW_MAIN_VIEW);
        vPost(UIMSG_UPDATE_REMOTE_PANELS);
        return 0;
    }
    case RZ6_CMD_IDENTIFY:
        m_cDevice.vFlashID();
        return 0;
    case RZ6_CMD_RECALL:
        // The range check has to come first, as it guards the index into m_abPresetUsed. An empty
        // slot or no valid selection makes the recall do nothing.
        if (m_cDevice.m_ulSelectedPreset < RZ6_NUM_PRESETS &&
            m_cDevice.m_abPresetUsed[m_cDevice.m_ulSelectedPreset] == 1)
            m_cDevice.cGetPresets().vRecall(m_cDevice.m_ulSelectedPreset,
                                            CRZ6DevicePresets::EMutes::eThroughCore);
        return 0;
    case RZ6_CMD_RENAME_PRESET:
        vRenamePreset(cValue, cFlags.bSend);
        return 0;
    case RZ6_CMD_SELECT_PRESET:
        // Only remembers the selection for the later store, recall and delete; nothing is sent to
        // the unit. Values past the last preset leave the old selection in place.
        if (r.ulExData1 == 100 && cValue.ulValue < RZ6_NUM_PRESETS)
            m_cDevice.m_ulSelectedPreset = cValue.ulValue;
        return 0;
    case RZ6_CMD_RECALL_OPTION:
        // ulExData1 is the preset and ulExData2 the option. The preset is checked here because it
        // also indexes the record read for the message below.
        if (r.ulExData1 < 0 || r.ulExData1 >= static_cast<int32_t>(RZ6_NUM_PRESETS))
            return 0;
        vSetRecallOption(static_cast<uint32_t>(r.ulExData1), static_cast<uint32_t>(r.ulExData2),
                         cValue.ulValue == 1);
        // The unit gets the preset's whole flag word after the change, not the single option. A
        // change that is not to be sent only redraws the panel.
        if (cFlags.bSend)
            vQueueWords(RZ6_METHOD_RECALL_OPTIONS,
                        {r.ulExData1,
                         static_cast<int32_t>(m_cDevice.m_acPresetMemoryInfo[r.ulExData1].ulRecallFlags)});
        else
            vPostPanel(UIMSG_REDRAW_PANEL_ALL_2);
        return 0;
    case RZ6_CMD_CHANNEL_NAME:
        if (r.ulObj < 0 || r.ulObj >= static_cast<int32_t>(RZ6_NUM_CHANNELS))
            return 0;
        m_cDevice.m_cCurrentMemoryInfo.vSetChannelName(static_cast<uint32_t>(r.ulObj), cValue.strValue);
        m_cDevice.vSendChannelNamesAndLinks();
        return 0;
    case RZ6_CMD_IO_MODE:
        // ulExData1 is a bit position from 0 to 5. With ucAESSetup at 0x01, switching position 2
        // on gives 0x05, and switching it off again gives 0x01; the whole byte is then sent, so
        // the other positions keep their state.
        if (r.ulExData1 < 0 || r.ulExData1 > 5)
            return 0;
        if (cValue.ulValue != 0)
            m_cDevice.m_cInfo.ucAESSetup |= static_cast<uint8_t>(1u << r.ulExData1);
        else
            m_cDevice.m_cInfo.ucAESSetup &= static_cast<uint8_t>(~(1u << r.ulExData1));
        vQueueWords(RZ6_METHOD_IO_MODE, {m_cDevice.m_cInfo.ucAESSetup});
        return 0;
    case RZ6_CMD_GLOBAL_EQ:
        // A toggle: the value that comes with the command is not looked at, so running it twice
        // restores the first state.
        m_cDevice.m_bShowGlobalEQ = !m_cDevice.m_bShowGlobalEQ;
        if (IRZ6Panel* pcPanel = m_cDevice.pcGetPanel())
            pcPanel->vSetShowGlobalEQ(m_cDevice.m_bShowGlobalEQ);
        vPostPanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case RZ6_CMD_NETWORK_EDITOR:
        vOpenNetworkEditor(cValue.ulValue != 0);
        return 0;
    case RZ6_CMD_DHCP:
        // The sense is turned round: DHCP on (any value but 0) stores 0 in ucStatic, DHCP off
        // stores 1. Only the edit copy changes here.
        m_cDevice.m_cNetworkSettingsEdit.ucStatic = cValue.ulValue == 0 ? 1 : 0;
        // The subnet field shows only for a static address: the view is shown again.
        if (IRZ6Panel* pcPanel = m_cDevice.pcGetPanel())
            pcPanel->vSetView(pcPanel->nGetView());
        vPostPanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case RZ6_CMD_IP_ADDRESS:
        // The highest byte of the value becomes the first byte of the address: 0x01020304 is
        // stored as 1, 2, 3, 4, with shifts of 24, 16, 8 and 0.
        for (int k = 0; k < 4; ++k)
            m_cDevice.m_cNetworkSettingsEdit.ucIPAddress[k] =
                static_cast<uint8_t>(cValue.ulValue >> (24 - 8 * k));
        vPostPanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case RZ6_CMD_PREFIX:
        m_cDevice.m_cNetworkSettingsEdit.ucPrefixLength = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        vPostPanel(UIMSG_REDRAW_PANEL_ALL);
        return 0;
    case RZ6_CMD_FIRMWARE_IMAGES:
        vQueueWords(RZ6_METHOD_GET_FIRMWARE_IMAGES, {0});
        return 0;
    default:
        // Views and the panel's own buttons are the panel's; the display-only values do nothing;
        // 1009 is passed on to the peers by the core.
        m_cDevice.bExecutePanelCommand(cValue);
        return 0;
    }
}

// Runs a command that may need an answer from the user. A refused question returns before anything
// is changed or queued, and the lock object is released on each way out.
void CRZ6DeviceCommandSet::vExecuteAsking(const CParamValue& cValue, CExecuteFlags)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcRZ6Core(m_cDevice);
    // The core runs this command without its lock: the command holds it for what it reads and
    // changes, and gives it up while each of its windows is open.
    const CAskingCommandLock cAsking(pcCore, &m_cDevice);
    // Read after the lock is taken. The range test comes before the array access, so bSelectedUsed
    // is simply false when no valid preset is selected.
    const uint32_t ulSelected = m_cDevice.m_ulSelectedPreset;
    const bool bSelectedUsed = ulSelected < RZ6_NUM_PRESETS && m_cDevice.m_abPresetUsed[ulSelected] == 1;
    switch (r.ulMthd)
    {
    case RZ6_CMD_STORE:
        if (ulSelected >= RZ6_NUM_PRESETS)
            return;
        // The question is asked only when the slot is in use; an empty slot is stored to at once.
        if (bSelectedUsed && !bRZ6Confirm("This will overwrite the currently stored preset. Continue?"))
            return;
        m_cDevice.vStoreSelectedPreset();
        vPost(UIMSG_UPDATE_REMOTE_PANELS);
        return;
    case RZ6_CMD_DELETE:
        // An unused slot ends the command before the question, so the user is never asked about
        // deleting nothing.
        if (!bSelectedUsed ||
            !bRZ6Confirm("This will permanently delete the currently selected preset. Continue?"))
            return;
        m_cDevice.vDeleteSelectedPreset();
        vPost(UIMSG_UPDATE_REMOTE_PANELS);
        return;
    case RZ6_CMD_RESET:
        if (bRZ6Confirm("This will reset the current settings and mute the device. Continue?"))
            m_cDevice.vResetCurrentSettings();
        return;
    case RZ6_CMD_LOCK:
    {
        CPINGate::LockBoxes cBoxes;
        // Only model 301 shows the recall box; the access box is shown for all models. The ticks
        // start from the present lock word, and the gate then decides between locking and
        // unlocking.
        cBoxes.bShowRecallBox = m_cDevice.m_ulModelId == 301;
        cBoxes.bShowAccessBox = true;
        cBoxes.vTickFromLockWord(m_cDevice.m_cInfo.ulLockCode);
        m_pcPINGate->vLockOrUnlock(cBoxes);
        return;
    }
    case RZ6_CMD_GEQ_FLATTEN:
    case RZ6_CMD_PEQ_RESET:
    {
        const bool bGEQ = r.ulMthd == RZ6_CMD_GEQ_FLATTEN;
        if (!bRZ6Confirm(
                bGEQ ? "This will force all faders to 0dB. Are you sure you want to continue?"
                     : "This will reset all PEQ to default settings. Are you sure you want to continue?"))
            return;
        if (!pcCore)
            return;
        // The confirmed command goes to the core as a new on/off value of 1 under the same method
        // number, with ulExData1 moved to the second field of the reference. It is marked as a
        // user change, so the core handles it as one and not as a report from the unit.
        CParamValue cChannel(ParamRef{m_cDevice.m_ulDeviceId, r.ulExData1, -1, r.ulMthd, 0, 0});
        cChannel.ulValueType = PVT_ONOFF;
        cChannel.ulValue = 1;
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cChannel, &vecRects, nullptr, EXECUTE_USER_CHANGE);
        return;
    }
    case RZ6_CMD_APPLY_NETWORK:
        vApplyNetworkSettings();
        return;
    case RZ6_CMD_ROUTING_WIZARD:
        // The wizard's own matrix changes keep the mode it sets while the flag is up.
        m_cDevice.m_bDialogOpen = true;
        m_cDevice.ulRunRoutingWizard();
        m_cDevice.m_bDialogOpen = false;
        return;
    case RZ6_CMD_LIBRARY_MODULE:
        m_cDevice.vLoadModuleData(cValue.strValue);
        return;
    default:
        vExecuteWindowCommand(r.ulMthd);
        return;
    }
}

// The last stop for asking commands: the device or a shared helper runs the window, and its result
// is not used here. An unknown number is ignored.
void CRZ6DeviceCommandSet::vExecuteWindowCommand(int32_t lCommand)
{
    switch (lCommand)
    {
    case RZ6_CMD_FIRMWARE:
        CDeviceDialogs::vRunFirmwareCommand(m_cDevice);
        return;
    case RZ6_CMD_OPEN_PRESET:
        m_cDevice.bLoadPresetFileDlg();
        return;
    case RZ6_CMD_SAVE_PRESET:
        familyfile::vRunPresetSaveCommand(m_cDevice);
        return;
    case RZ6_CMD_SAVE_LIBRARY:
        m_cDevice.bSaveLibraryFileDlg();
        return;
    case RZ6_CMD_OPEN_LIBRARY:
        m_cDevice.bLoadLibraryFileDlg();
        return;
    case RZ6_CMD_FIR_CONFIG:
        // Whatever the window's end, the panel shows the outputs' FIR state again.
        m_cDevice.ulRunFIRConfigDialog();
        vReshowPanel(-1);
        vPostPanel(UIMSG_REDRAW_PANEL_ALL);
        return;
    default:
        return;
    }
}

// ---- Presets ----------------------------------------------------------------------------------------

void CRZ6DeviceCommandSet::vSetRecallOption(uint32_t ulPreset, uint32_t ulOption, bool bOn)
{
    // Options belong to a stored preset, so a request for an empty slot leaves its flags
    // unchanged.
    if (ulPreset >= RZ6_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    CDeviceRowValues::vSetRecallOption(m_cDevice.m_acPresetMemoryInfo[ulPreset].ulRecallFlags, ulOption, bOn);
}

// Puts the new name in the preset's record, sends it when asked to, then refreshes what shows it.
// An index outside the preset range is dropped before the record is touched.
void CRZ6DeviceCommandSet::vRenamePreset(const CParamValue& cValue, bool bSend)
{
    const int32_t lPreset = cValue.m_cParamRef.ulExData1;
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ6_NUM_PRESETS))
        return;
    const uint32_t ulPreset = static_cast<uint32_t>(lPreset);
    RZ6DeviceMemoryInfo& sRecord = m_cDevice.m_acPresetMemoryInfo[ulPreset];
    // The record takes the name first, and the message below is built from the record's own
    // buffer, so the unit is sent the name in the form the record holds.
    sRecord.vSetName(cValue.strValue);
    // The unit learns the name of the preset that was renamed, whichever the list has selected by
    // the time the edit ends (a click on another row ends it).
    if (bSend)
        m_cDevice.vAddCommsMessage(
            CSectionTransfer::pcBuildPresetName(ulPreset, sRecord.chName, RZ6_MEMORY_NAME_SIZE));
    if (m_cDevice.pcGetControlPanel())
    {
        // The low seven bits of ucActivePreset count presets from 1, while ulPreset counts from 0:
        // index 4 matches 5, and also 0x85, since the top bit is masked off. A masked value of 0
        // matches no preset. Only a rename of the active preset needs the active name refreshed.
        if ((m_cDevice.m_cInfo.ucActivePreset & 0x7F) == ulPreset + 1)
            if (CCore* pcCore = pcRZ6Core(m_cDevice))
            {
                std::vector<CXPRect> vecRects;
                pcCore->vUpdatePanelsForParameter(
                    m_cDevice.cGetParameter(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, 31, 0, 0}), vecRects,
                    nullptr);
            }
        if (!bSend)
            vPostPanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    vPost(UIMSG_UPDATE_REMOTE_PANELS);
}

// ---- Lock ---------------------------------------------------------------------------------------------

void CRZ6DeviceCommandSet::vLockDevice(uint32_t ulLockCode, uint32_t ulRestrictionFlags)
{
    // The undo history goes first, so steps recorded before the lock cannot be undone or redone
    // once it is in force.
    if (CCore* pcCore = pcRZ6Core(m_cDevice))
        pcCore->vClearUndoRedo();
    vQueueWords(RZ6_METHOD_LOCK_WORD, {static_cast<int32_t>(ulLockCode)});
    vQueueWords(RZ6_METHOD_RESTRICTIONS, {static_cast<int32_t>(ulRestrictionFlags)});
    // Both words must be stored before the panel is shown again, because the layout depends on
    // what the lock hides. They are taken over at once, without waiting for an answer from the
    // unit.
    m_cDevice.m_cInfo.ulLockCode = ulLockCode;
    m_cDevice.m_cInfo.ulRestrictionFlags = ulRestrictionFlags;
    vReshowPanel(-1);
    vPostPanel(UIMSG_REDRAW_PANEL_ALL_2);
    vPost(UIMSG_REDRAW_TOOLBAR);
    vPost(UIMSG_REDRAW_MAIN_VIEW);
    vPost(UIMSG_REDRAW_RACK);
}

void CRZ6DeviceCommandSet::vUnlockDevice()
{
    // Clears the PIN half and keeps the upper bits: 0x00011234 becomes 0x00010000. The same word
    // is then sent, and the restriction flags are neither changed nor sent.
    m_cDevice.m_cInfo.ulLockCode &= 0xFFFF0000u;
    vQueueWords(RZ6_METHOD_LOCK_WORD, {static_cast<int32_t>(m_cDevice.m_cInfo.ulLockCode)});
    vReshowPanel(-1);
    vPostPanel(UIMSG_REDRAW_PANEL_ALL_2);
    vPost(UIMSG_REDRAW_MAIN_VIEW);
    vPost(UIMSG_REDRAW_RACK);
}

// ---- Network settings -----------------------------------------------------------------------------------

void CRZ6DeviceCommandSet::vOpenNetworkEditor(bool bOpen)
{
    // Opening and closing both start the edit copy afresh from the stored settings, so edits that
    // were not applied are dropped.
    m_cDevice.m_bNetworkEditorShown = bOpen;
    RZ6NetworkSettings& e = m_cDevice.m_cNetworkSettingsEdit;
    e = m_cDevice.m_cNetworkSettings;
    const uint8_t* a = e.ucIPAddress;
    // With no stored address, the editor starts from the address the device is reached at. The
    // pointer looks into the edit copy, so the test sees the values just copied. The prefix
    // becomes 16 only if that address could be parsed; when closing, neither is filled in.
    if (bOpen && a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0 &&
        CStaticAddressEdit::bParse(m_cDevice.m_strIPAddress.m_strString, e.ucIPAddress))
        e.ucPrefixLength = 16;
    vReshowPanel(RZ6_PANEL_SYSTEM_VIEW);
    vPostPanel(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ6DeviceCommandSet::vApplyNetworkSettings()
{
    // Older firmware is turned away before any setting changes, whether the user chose a static
    // address or DHCP.
    if (m_cDevice.m_cInfo.ulFirmwareVersion < RZ6_STATIC_IP_FIRMWARE)
    {
        vRZ6Tell("Device Firmware Needs Updating To Be Able To Use Static IP.\n");
        return;
    }
    // Taken by value, so the settings that are checked are the same ones that are stored and sent.
    const RZ6NetworkSettings e = m_cDevice.m_cNetworkSettingsEdit;
    RZ6NetworkSettings s;
    // Without a static address only the mode is carried over; address and prefix keep the defaults
    // of a new RZ6NetworkSettings, so whatever was typed in those fields is not sent.
    if (e.ucStatic != 1)
        s.ucStatic = e.ucStatic;
    else
    {
        // A static address has to be accepted against the device's present address and the prefix.
        // If it is not, the function ends with the stored settings untouched and nothing queued.
        if (!CStaticAddressEdit::bAccept(pcRZ6Core(m_cDevice), m_cDevice.m_strIPAddress.m_strString,
                                         e.ucIPAddress, e.ucPrefixLength))
            return;
        s = e;
        s.ucStatic = 1;
    }
    // The stored settings change before the message is queued, so an editor opened again starts
    // from the applied values.
    m_cDevice.m_cNetworkSettings = s;
    uint8_t achPayload[RZ6_NETWORK_SETTINGS_SIZE] = {};
    s.vToBytes(achPayload);
    // The message is handed to the device's queue and is not deleted here.
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, RZ6_METHOD_SET_NETWORK, sizeof achPayload, achPayload, true);
    m_cDevice.vAddCommsMessage(pMessage);
}
