// Command handler of a K37 device: every change addressed to the device arrives here through the
// core's command interface. Device commands (channel -1) switch panel views, rename, store, recall
// and delete presets, lock and unlock, and run the file and firmware dialogs; channel commands
// change one processing object of the current settings, build its device message and repeat the
// change on the channels linked with it (only the addressed channel's message is sent).
//
// Without the send flag the core applies a value that came from the device or a peer: the model
// follows, nothing goes to the device and the lock options refuse nothing.

#include "devices/k37/K37Device.h"
#include "foundation/ByteOrder.h"

#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/PINGate.h"
#include "devices/k37/K37Panel.h"
#include "devices/k37/K37UIServices.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

constexpr uint32_t LOCK_CODE_MASK = 0xFFFF;
constexpr uint32_t LOCK_MODE_RECALL = 0x10000; // bit 16: front-panel recall stays allowed
constexpr int32_t MODEL_K37 = 201;             // the only model with a front-panel recall

constexpr int32_t RECALL_TIMEOUT_MS = 200;
constexpr uint32_t RECALL_KEEP_OUTPUTS_UNMUTED = 1u << 0; // option 0, stored inverted

constexpr uint32_t PRESET_NAME_PAYLOAD = 8 + K37_MEMORY_NAME_SIZE;
constexpr int32_t K37_SET_LOCK_OPTIONS = 133;

// Channel functions of object -1.
constexpr int32_t CHANNEL_EQ_BYPASS = 33;
constexpr int32_t CHANNEL_EQ_RESET = 34;

const char* const TEXT_OVERWRITE_PRESET = "This will overwrite the currently stored preset. Continue?";
const char* const TEXT_DELETE_PRESET =
    "This will permanently delete the currently selected preset. Continue?";
const char* const TEXT_SAMPLE_RATE = "This will halt the device and it will need rebooting for the sample "
                                     "rate change to take effect. Continue?";
const char* const TEXT_RESET = "This will reset the current settings and mute the device. Continue?";
const char* const TEXT_RESET_PEQ =
    "This will reset all PEQ to default settings. Are you sure you want to continue?";

// A device-level message (channel -1, object 0) with a reply expected. Messages that name their
// preset in the first payload word replace only a queued one for the same preset.
void vQueueDeviceMessage(CK37Device& d, int32_t lMethod, const uint8_t* pPayload, uint32_t ulLength,
                         int32_t lTimeout = 30, bool bPresetKeyed = false)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pPayload, true);
    pMessage->m_ulTimeout = lTimeout;
    if (bPresetKeyed)
        pMessage->vSetRepeatKey(0, 4);
    d.vAddCommsMessage(pMessage);
}

void vQueueDeviceWord(CK37Device& d, int32_t lMethod, uint32_t ulWord, int32_t lTimeout = 30)
{
    uint8_t chPayload[4];
    vPut32(chPayload, ulWord);
    vQueueDeviceMessage(d, lMethod, chPayload, sizeof chPayload, lTimeout);
}

// A question of a command that asks: the core's lock is given up while it is open.
bool bConfirm(const char* pszText)
{
    return CAskingWindows::bShowMessageBox(CXPString(pszText), 1);
}

} // namespace

// ---- Small services -----------------------------------------------------------------------------

void CK37Device::vRedrawPanel()
{
    if (!m_pcControlPanel)
        return;
    // A peer's change runs on the comms thread, which must never wait for the interface.
    vPostOrSendPanelRedraw(pcGetCore(), pcGetControlPanel());
}

void CK37Device::vUpdatePanels(const CParamValue& cValue)
{
    if (CCore* pcCore = pcGetCore())
    {
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}

// ---- Dialogs ------------------------------------------------------------------------------------

int32_t CK37Device::bShowPinDialog(const CXPString& strLabel, bool bShowRecallBox, bool bShowAccessBox,
                                   bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    return CDeviceDialogs::nShowPinDialog(*this, strLabel.m_strString, bShowRecallBox, bShowAccessBox,
                                          bRecallDefault, bAccessDefault, ulLockOptions);
}

int32_t CK37Device::bShowRoutingWizard()
{
    // The window applies the choices itself before it closes.
    return CDeviceDialogs::nRunRoutingWizard(*this);
}

bool CK37Device::bLoadPresetFileDlg()
{
    IK37UIServices* pcUI = pcGetK37UIServices();
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bLoadPresetFileDlg(*this);
}

bool CK37Device::bSavePresetFileDlg()
{
    IK37UIServices* pcUI = pcGetK37UIServices();
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bSavePresetFileDlg(*this);
}

bool CK37Device::bSaveLockedPresetFileDlg()
{
    IK37UIServices* pcUI = pcGetK37UIServices();
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bSaveLockedPresetFileDlg(*this);
}

bool CK37Device::bSaveLibraryFileDlg()
{
    IK37UIServices* pcUI = pcGetK37UIServices();
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bSaveLibraryFileDlg(*this);
}

bool CK37Device::bLoadLibraryFileDlg()
{
    IK37UIServices* pcUI = pcGetK37UIServices();
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI && pcUI->bLoadLibraryFileDlg(*this);
}

void CK37Device::vLoadOutputChannelFileDlg(uint32_t ulChannel)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    if (IK37UIServices* pcUI = pcGetK37UIServices())
        pcUI->vLoadOutputChannelFileDlg(*this, ulChannel);
}

void CK37Device::vSaveOutputChannelFileDlg(uint32_t ulChannel)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    if (IK37UIServices* pcUI = pcGetK37UIServices())
        pcUI->vSaveOutputChannelFileDlg(*this, ulChannel);
}

void CK37Device::vShowChannelContextMenu(uint32_t ulChannel)
{
    CDeviceDialogs::vShowContextMenu(*this, ulChannel);
}

// ---- Device commands ----------------------------------------------------------------------------

void CK37Device::vExecuteDeviceCommand(const CParamValue& cValue, bool bSend)
{
    const ParamRef& r = cValue.m_cParamRef;
    IK37Panel* pcPanel = m_pcControlPanel.get();
    CCore* pcCore = pcGetCore();
    const uint32_t ulExData1 = static_cast<uint32_t>(r.ulExData1);
    const uint32_t ulExData2 = static_cast<uint32_t>(r.ulExData2);
    const uint32_t ulSelected = m_ulSelectedPreset;
    const bool bSelectedUsed = ulSelected < K37_NUM_PRESETS && m_ucPresetUsed[ulSelected];

    switch (r.ulMthd)
    {
    case 0:
    case 3:
    case 4:
    case 5:
        if (pcPanel)
        {
            pcPanel->vSetView(r.ulMthd);
            vRedrawPanel();
        }
        return;
    case 1:
        if (pcPanel)
        {
            const uint32_t ulChannel = ulExData1 == 1 ? ulExData2 : pcPanel->ulGetSelectedChannel();
            if (ulChannel < K37_NUM_CHANNELS)
                pcPanel->vSelectChannel(ulChannel);
            pcPanel->vSetView(1);
            vRedrawPanel();
        }
        return;
    case 2:
        if (pcPanel)
        {
            pcPanel->vSetView(2);
            pcPanel->vSelectChannel(pcPanel->ulGetSelectedChannel());
            vRedrawPanel();
        }
        return;
    case 6:
        if (pcPanel)
        {
            if (static_cast<uint32_t>(r.ulObj) < K37_NUM_CHANNELS)
                pcPanel->vSelectChannel(static_cast<uint32_t>(r.ulObj));
            pcPanel->vSetView(pcPanel->nGetView());
            vRedrawPanel();
        }
        return;
    case 7:
        vKeepDeviceName(cValue.strValue);
        if (bSend)
            vSendDeviceName();
        PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        return;
    case 8:
    case 9:
    case 29:
        if (pcPanel)
        {
            pcPanel->vSetOverviewMode(static_cast<uint32_t>(r.ulMthd));
            pcPanel->vSetView(0);
            vRedrawPanel();
        }
        return;
    case 11:
        if (bSend)
            vFlashID();
        return;
    case 13:
        if (bSelectedUsed)
            vRecallSelectedPreset(bSend);
        return;
    case 15:
        if (bSelectedUsed && pcPanel)
            pcPanel->vBeginPresetRename();
        return;
    case 16:
        vRenamePreset(cValue, bSend);
        return;
    case 17:
        // Only presets 1-30 exist: any other selection is refused.
        if (ulExData1 == K37_NUM_PRESETS && cValue.ulValue < K37_NUM_PRESETS)
            m_ulSelectedPreset = cValue.ulValue;
        return;
    case 18:
    {
        if (ulExData1 >= K37_NUM_PRESETS)
            return;
        vSetPresetRecallFlag(ulExData1, ulExData2, cValue.ulValue == 1);
        if (bSend)
        {
            uint8_t chPayload[8];
            vPut32(chPayload, ulExData1);
            vPut32(chPayload + 4, m_sPresetMemoryInfo[ulExData1].ulRecallFlags);
            vQueueDeviceMessage(*this, K37_SET_RECALL_FLAGS, chPayload, sizeof chPayload, 30, true);
        }
        return;
    }
    case 20:
    {
        const uint32_t ulChannel = static_cast<uint32_t>(r.ulObj);
        if (ulChannel >= K37_NUM_CHANNELS)
            return;
        m_sCurrentMemoryInfo.vSetChannelName(ulChannel, cValue.strValue); // keeps 11 and a zero
        if (bSend)
            vSendChannelNamesAndLinks();
        return;
    }
    case 22:
        // Only the mode's number is set (an undo step of a matrix change brings it back).
        if (r.ulExData1 == K37_ROUTING_MODE_NUMBER)
            vSetRoutingMode(cValue.ulValue, bSend);
        return;
    case 26:
    {
        if (ulExData1 >= 8)
            return;
        const uint8_t ucBit = static_cast<uint8_t>(1u << ulExData1);
        if (cValue.ulValue != 0)
            m_sDeviceInfo.m_ucAESSetup |= ucBit;
        else
            m_sDeviceInfo.m_ucAESSetup &= static_cast<uint8_t>(~ucBit);
        if (bSend)
            vQueueDeviceWord(*this, K37_SET_AES_SETUP, m_sDeviceInfo.m_ucAESSetup);
        return;
    }
    case 32:
        m_bShowBandCurves = !m_bShowBandCurves;
        if (pcPanel)
        {
            pcPanel->vShowEQBandCurves(m_bShowBandCurves);
            vRedrawPanel();
        }
        return;
    default: // 22, 30, those that ask (vExecuteAskingCommand) and methods no caller uses
        return;
    }
}

void CK37Device::vExecuteAskingCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    // The core runs this command without its lock: the command holds it for what it reads and
    // changes, and gives it up while each of its windows is open (the dialogs below, bConfirm, the
    // PIN gate's).
    const CAskingCommandLock cAsking(pcCore, this);
    const bool bSelectedValid = m_ulSelectedPreset < K37_NUM_PRESETS;
    const bool bSelectedUsed = bSelectedValid && m_ucPresetUsed[m_ulSelectedPreset];

    switch (r.ulMthd)
    {
    case 10:
    {
        int32_t nLoaded = 0;
        {
            const CAskingCommandLock::CWindowOpen cOpen;
            nLoaded = nRunFirmwareLoadDialog(strGetLatestFirmwarePath(), false);
        }
        if (nLoaded == 1)
            vSetFirmwareUpdated();
        return;
    }
    case 12:
        if (!bSelectedValid || (bSelectedUsed && !bConfirm(TEXT_OVERWRITE_PRESET)))
            return;
        vStoreSelectedPreset();
        PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        return;
    case 14:
        if (!bSelectedUsed || !bConfirm(TEXT_DELETE_PRESET))
            return;
        vDeleteSelectedPreset();
        PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        return;
    case 19:
        if (bConfirm(TEXT_SAMPLE_RATE))
            vToggleSampleRate();
        return;
    case 21:
        // The wizard's own matrix changes keep the routing mode it sets.
        m_bKeepRoutingMode = true;
        bShowRoutingWizard();
        m_bKeepRoutingMode = false;
        return;
    case 23:
        bLoadPresetFileDlg();
        return;
    case 24:
        if (CDeviceDialogs::bIsShiftKeyDown(*this))
        {
            if (m_cCurrentSettings.bHasLockedOutputs())
                bShowMessageBox(CXPString("Cannot re-lock a preset with locked parameters"), 0);
            else
                bSaveLockedPresetFileDlg();
        }
        else
        {
            bSavePresetFileDlg();
        }
        return;
    case 25:
        if (bConfirm(TEXT_RESET))
            vResetCurrentSettings();
        return;
    case 27:
        bSaveLibraryFileDlg();
        return;
    case 28:
        bLoadLibraryFileDlg();
        return;
    case 31:
        vLockOrUnlock();
        return;
    case 34:
        if (bConfirm(TEXT_RESET_PEQ) && pcCore)
        {
            CParamValue cReset(ParamRef{m_ulDeviceId, r.ulExData1, K37_OBJ_CHANNEL, CHANNEL_EQ_RESET, 0, 0});
            cReset.ulValueType = PVT_ONOFF;
            cReset.ulValue = 1;
            std::vector<CXPRect> vecRects;
            pcCore->ulExecuteCommand(cReset, &vecRects, nullptr, EXECUTE_USER_CHANGE);
        }
        return;
    default:
        return;
    }
}

void CK37Device::vRecallSelectedPreset(bool bSend)
{
    const uint32_t n = m_ulSelectedPreset;
    if (n >= K37_NUM_PRESETS || !m_ucPresetUsed[n])
        return;
    if (bSend)
    {
        // A recall still queued is replaced only by a recall of the same preset: the recalls of two
        // presets that take different parts (or only one mutes the outputs) must both reach the unit,
        // as the model took both.
        uint8_t chPayload[4];
        vPut32(chPayload, n);
        vQueueDeviceMessage(*this, K37_RECALL_PRESET, chPayload, sizeof chPayload, RECALL_TIMEOUT_MS, true);
    }

    // Mirror the recall, but leave the output mutes to the core so that links, peers and panels
    // see them: the copy runs as if the outputs were to stay unmuted.
    K37DeviceMemoryInfo& sPreset = m_sPresetMemoryInfo[n];
    const uint32_t ulFlags = sPreset.ulRecallFlags;
    sPreset.ulRecallFlags = ulFlags | RECALL_KEEP_OUTPUTS_UNMUTED;
    vApplyPresetRecall(n);
    sPreset.ulRecallFlags = ulFlags;
    m_sCurrentMemoryInfo.ulRecallFlags = ulFlags;
    // The recall ended the EQ bypass of the channels it replaced; a side the preset leaves keeps its
    // bypass, whose bands would otherwise stay off for good with the bypass shown as ended.

    CCore* pcCore = pcGetCore();
    if (!(ulFlags & RECALL_KEEP_OUTPUTS_UNMUTED) && pcCore)
    {
        m_bApplyingReadBack = true;
        const uint32_t ulInputs = ulGetNumInputs();
        const uint32_t ulOutputs = ulGetNumOutputs();
        for (uint32_t o = 0; o < ulOutputs; ++o)
        {
            CParamValue cMute(ParamRef{m_ulDeviceId, static_cast<int32_t>(ulInputs + o), K37_OBJ_GAIN,
                                       CGainObj::FLAG_BIT0, 0, 0});
            cMute.ulValueType = PVT_ONOFF;
            cMute.ulValue = 1;
            std::vector<CXPRect> vecRects;
            pcCore->ulExecuteCommand(cMute, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
        }
        m_bApplyingReadBack = false;
    }

    m_sDeviceInfo.m_ucPresetFlags = static_cast<uint8_t>(n + 1);
    vRebuildPanelCurves();
    vRedrawPanel();
}

void CK37Device::vRenamePreset(const CParamValue& cValue, bool bSend)
{
    const uint32_t p = static_cast<uint32_t>(cValue.m_cParamRef.ulExData1);
    if (p >= K37_NUM_PRESETS)
        return;
    K37DeviceMemoryInfo& sRecord = m_sPresetMemoryInfo[p];
    sRecord.vSetName(cValue.strValue); // at most 63 characters and a zero

    if (bSend)
    {
        uint8_t chPayload[PRESET_NAME_PAYLOAD] = {};
        vPut32(chPayload, p);
        vPut32(chPayload + 4, K37_MEMORY_NAME_SIZE);
        std::memcpy(chPayload + 8, sRecord.ucName, K37_MEMORY_NAME_SIZE);
        vQueueDeviceMessage(*this, K37_SET_PRESET_NAME, chPayload, sizeof chPayload, 30, true);
    }

    if ((m_sDeviceInfo.m_ucPresetFlags & 0x7Fu) == p + 1)
        vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, 30, 0, 0}));
    // A rename that did not come from this panel shows in its preset list.
    if (!bSend && m_pcControlPanel && m_pcControlPanel->nGetView() == 3)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
    PostUIMessage(pcGetCore(), UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
}

void CK37Device::vLockOrUnlock()
{
    const uint32_t ulLockCode = m_sDeviceInfo.m_ulLockCode;
    CPINGate::LockBoxes cBoxes;
    cBoxes.bShowRecallBox = m_ulModelId == MODEL_K37;
    cBoxes.bShowAccessBox = true;
    cBoxes.bRecallDefault = (ulLockCode & LOCK_MODE_RECALL) != 0;
    cBoxes.bAccessDefault = (ulLockCode & K37_LOCK_MODE_RESTRICTED) != 0;
    m_pcPINGate->vLockOrUnlock(cBoxes);
}

// ---- Channel commands ---------------------------------------------------------------------------

bool CK37Device::bLeavesCrossoverRouting() const
{
    return m_sCurrentMemoryInfo.ucRoutingMode >= 2 && !m_bKeepRoutingMode;
}

void CK37Device::vLeaveCrossoverRouting(bool bSend)
{
    if (!bLeavesCrossoverRouting())
        return;
    vSetRoutingMode(1, bSend);
}

void CK37Device::vSetRoutingMode(uint32_t ulMode, bool bSend)
{
    if (ulMode >= K37_NUM_ROUTING_MODES || ulMode == m_sCurrentMemoryInfo.ucRoutingMode)
        return;
    m_sCurrentMemoryInfo.ucRoutingMode = static_cast<uint8_t>(ulMode);
    if (bSend)
        vSendChannelNamesAndLinks();
    if (m_pcControlPanel)
    {
        m_pcControlPanel->vSetView(m_pcControlPanel->nGetView());
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
    }
}

void CK37Device::vCoupleLimiterAttack(uint32_t ulChannel, bool bSend)
{
    if (bIsK37Input(ulChannel) || ulChannel >= K37_NUM_CHANNELS)
        return;
    // The channel's own high-pass: its frequency, or 0 while it is bypassed.
    const CFilterObj& cHighPass = m_cCurrentSettings.m_cOutputHighPass[ulChannel - K37_NUM_INPUTS];
    const ParamRef cFrequencyRef{m_ulDeviceId,
                                 static_cast<int32_t>(ulChannel),
                                 K37_OBJ_FILTER,
                                 CFilterObj::FREQUENCY,
                                 static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS),
                                 0};
    ParamRef cBypassRef = cFrequencyRef;
    cBypassRef.ulMthd = CFilterObj::BYPASS;
    const bool bBypassed = cHighPass.cGetParameter(cBypassRef).ulValue != 0;
    const uint32_t ulFrequency = bBypassed ? 0 : cHighPass.cGetParameter(cFrequencyRef).ulValue;

    for (uint32_t t = K37_NUM_INPUTS; t < K37_NUM_CHANNELS; ++t)
    {
        if (t != ulChannel && !bIsChannelLinked(ulChannel, t))
            continue;
        CParamValue cAttack(ParamRef{m_ulDeviceId, static_cast<int32_t>(t), K37_OBJ_LIMITER,
                                     CLimiterObj::ATTACK_FROM_FREQUENCY, 0, 0});
        cAttack.ulValueType = PVT_ONOFF;
        cAttack.ulValue = ulFrequency;
        familycore::vExecuteThroughCore(*this, cAttack, CExecuteFlags{.bSend = bSend});
    }
}

void CK37Device::vToggleEQBypass(uint32_t ulChannel, bool bSend)
{
    const uint8_t ucState = m_bEQBypassed[ulChannel] ? 0 : 1;
    const bool bInput = bIsK37Input(ulChannel);
    const uint32_t ulBands = bInput ? K37_INPUT_PEQ_BANDS : K37_OUTPUT_PEQ_BANDS;
    const uint32_t ulFirst = bInput ? 0 : K37_NUM_INPUTS;
    const uint32_t ulEnd = bInput ? K37_NUM_INPUTS : K37_NUM_CHANNELS;

    for (uint32_t t = ulFirst; t < ulEnd; ++t)
    {
        if (t != ulChannel && !bIsChannelLinked(ulChannel, t))
            continue;
        const ParamRef cGateRef{
            m_ulDeviceId, static_cast<int32_t>(t), K37_OBJ_CHANNEL, CHANNEL_EQ_BYPASS, 0, 0};
        if (m_cParams.bIsRefusedByLock(cGateRef, bSend))
            continue;
        m_bEQBypassed[t] = ucState;
        for (uint32_t b = 0; b < ulBands; ++b)
        {
            CFilterObj* pcBand = m_cCurrentSettings.pcGetFilter(t, b);
            // Bands locked whole or locked against bypassing keep their state.
            if (!pcBand || (pcBand->m_ucLockByte & 0x90) != 0)
                continue;
            const ParamRef cRef{m_ulDeviceId,       static_cast<int32_t>(t), K37_OBJ_FILTER,
                                CFilterObj::BYPASS, static_cast<int32_t>(b), 0};
            uint32_t ulNew = 0;
            if (ucState)
            {
                if (cGetParameter(cRef).ulValue != 0)
                    continue; // bypassed already: left as it is when the bypass ends
                m_ulBypassedBands[t] |= 1u << b;
                ulNew = 1;
            }
            else
            {
                if (!(m_ulBypassedBands[t] & (1u << b)))
                    continue;
                m_ulBypassedBands[t] &= ~(1u << b);
                ulNew = 0;
            }
            CParamValue cBypass(cRef);
            cBypass.ulValueType = PVT_ONOFF;
            cBypass.ulValue = ulNew;
            std::unique_ptr<CCommsMessage> pcMessage =
                pcBand->pcSetParameter(cBypass, t == ulChannel && bSend);
            if (t == ulChannel)
                vQueueChannelMessage(std::move(pcMessage), bSend, true);
            vUpdatePanels(cBypass);
        }
    }
}

// ---- Locking ------------------------------------------------------------------------------------

void CK37Device::vLockDevice(uint32_t ulLockWord, uint32_t ulLockOptions)
{
    CCore* pcCore = pcGetCore();
    // Undo steps made before the lock could change what it now protects.
    if (pcCore)
        pcCore->vClearUndoRedo();
    vQueueDeviceWord(*this, K37_SET_LOCK_CODE, ulLockWord);
    vQueueDeviceWord(*this, K37_SET_LOCK_OPTIONS, ulLockOptions);
    m_sDeviceInfo.m_ulLockCode = ulLockWord;
    m_sDeviceInfo.m_ulLockOptions = ulLockOptions;
    std::printf("CK37Device::vLockDevice lock flags = %x\n", ulLockOptions);
    if (m_pcControlPanel)
    {
        m_pcControlPanel->vRelayout();
        m_pcControlPanel->vSetView(m_pcControlPanel->nGetView());
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
    }
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CK37Device::vUnlockDevice()
{
    CCore* pcCore = pcGetCore();
    // The mode survives for the next lock; the code goes.
    m_sDeviceInfo.m_ulLockCode &= ~LOCK_CODE_MASK;
    vQueueDeviceWord(*this, K37_SET_LOCK_CODE, m_sDeviceInfo.m_ulLockCode);
    if (m_pcControlPanel)
    {
        m_pcControlPanel->vRelayout();
        m_pcControlPanel->vSetView(m_pcControlPanel->nGetView());
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
    }
    SendUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    SendUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
}
