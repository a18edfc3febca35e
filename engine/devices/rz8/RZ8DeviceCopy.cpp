// The context menu commands of an RZ8 device: copy an input channel or the whole device into the
// core's RZ8 copy buffer, paste it (whole, or only an input's EQ or dynamic EQ) into another input or
// device of the family, reset or bypass a channel's EQ, export a module and replace the device; and
// the mark that the settings differ from the active preset. Main thread.
//
// A paste changes the current settings under the device's comms mutex (the comms thread applies
// what the unit reports under it), but calls the core only outside it: the core's lock is taken
// before a device's comms mutex.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/DeviceReplacement.h"
#include "devices/common/AskingCommandLock.h"
#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/SidePanelFactory.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// Menu entries.
enum : uint32_t
{
    RZ8_MENU_COPY_INPUT = 3,
    RZ8_MENU_COPY_DEVICE = 5,
    RZ8_MENU_PASTE_INPUT = 6,
    RZ8_MENU_PASTE_DEVICE = 8,
    RZ8_MENU_PASTE_INPUT_EQ = 9,
    RZ8_MENU_PASTE_INPUT_DEQ = 10,
    RZ8_MENU_REPLACE_DEVICE = 12,
    RZ8_MENU_RESET_EQ = 13,
    RZ8_MENU_EQ_BYPASS = 14,
    RZ8_MENU_EXPORT_MODULE = 15,
};

// Device commands the menu applies through the core.
constexpr int32_t RZ8_CMD_PLACE_INPUT = 74;
constexpr int32_t RZ8_CMD_SETTINGS_CHANGED = 1009;
constexpr int32_t RZ8_CMD_RESET_EQ = 1005;
constexpr int32_t RZ8_CMD_EQ_BYPASS = 1006;
constexpr int32_t RZ8_CMD_EXPORT_MODULE = 41;
constexpr int32_t RZ8_CMD_ACTIVE_PRESET = 31;
constexpr int32_t RZ8_EXPORT_VIEW = 2;
constexpr uint8_t RZ8_PRESET_MODIFIED = 0x80;
constexpr int32_t RZ8_COPY_LINK_KIND_INPUT = 4; // input links of bIsObjectInLinkGroup

const char* const s_pszRZ8PasteToLinkObject =
    "This paste operation will not paste to channels and devices in link objects";

// An object's values into another of its kind; the destination keeps the limits it points at.
template <typename T> void vCopyKeepingRZ8Limits(T& cTo, const T& cFrom)
{
    const auto* pcLimits = cTo.pcGetLimits();
    cTo = cFrom;
    cTo.vSetLimits(pcLimits);
}

void vCopyRZ8Band(CFilterDynObj& cTo, const CFilterDynObj& cFrom)
{
    const auto* pcLimits = cTo.pcGetLimits();
    const FilterLimits* pcBandLimits = cTo.pcGetBandLimits();
    cTo = cFrom; // filter values, owner and band index
    cTo.vSetLimits(pcLimits);
    cTo.vSetBandLimits(pcBandLimits);
}

void vCopyRZ8DynEQ(CDEQObj& cTo, const CDEQObj& cFrom)
{
    const int32_t lOffset = cTo.lGetThresholdOffset();
    cTo = cFrom;
    cTo.m_lThresholdOffset = lOffset;
}

void vCopyRZ8InputBands(CRZ8InputChannel& cTo, const CRZ8InputChannel& cFrom)
{
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
        vCopyRZ8Band(cTo.m_acBands[b], cFrom.m_acBands[b]);
    vCopyKeepingRZ8Limits(cTo.m_cHighPass, cFrom.m_cHighPass);
}

void vCopyRZ8InputDynEQ(CRZ8InputChannel& cTo, const CRZ8InputChannel& cFrom)
{
    for (uint32_t d = 0; d < RZ8_DEQ_BANDS; ++d)
        vCopyRZ8DynEQ(cTo.m_acDynEQ[d], cFrom.m_acDynEQ[d]);
}

} // namespace

CRZ8CopyBuffer* CRZ8Device::pcGetCopyBuffer(CCore* pcCore, int32_t lState)
{
    if (!pcCore || pcCore->m_cRZ8Copy.ulState != lState || lState == RZ8_COPY_EMPTY)
        return nullptr;
    return static_cast<CRZ8CopyBuffer*>(pcCore->m_cRZ8Copy.pcRecord.get());
}

void CRZ8Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulPosition)
{
    switch (ulTag)
    {
    case RZ8_MENU_COPY_INPUT:
        if (ulPosition < RZ8_NUM_INPUTS)
            vCopyIntoBuffer(false, ulPosition);
        return;
    case RZ8_MENU_COPY_DEVICE:
        vCopyIntoBuffer(true, 0);
        return;
    case RZ8_MENU_PASTE_INPUT:
        if (ulPosition < RZ8_NUM_INPUTS)
            vPasteInputChannel(ulPosition);
        return;
    case RZ8_MENU_PASTE_DEVICE:
        vPasteDevice();
        return;
    case RZ8_MENU_PASTE_INPUT_EQ:
    case RZ8_MENU_PASTE_INPUT_DEQ:
        if (ulPosition < RZ8_NUM_INPUTS)
            vPasteInputBands(ulPosition, ulTag == RZ8_MENU_PASTE_INPUT_DEQ);
        return;
    case RZ8_MENU_REPLACE_DEVICE:
        vRunReplaceDevice();
        return;
    case RZ8_MENU_RESET_EQ:
        if (ulPosition < RZ8_NUM_CHANNELS)
            vApplyMenuCommand(
                ParamRef{m_ulDeviceId, -1, 0, RZ8_CMD_RESET_EQ, static_cast<int32_t>(ulPosition), 0},
                PVT_ONOFF, 0, true, true);
        return;
    case RZ8_MENU_EQ_BYPASS:
        if (ulPosition < RZ8_NUM_CHANNELS)
            vApplyMenuCommand(
                ParamRef{m_ulDeviceId, static_cast<int32_t>(ulPosition), -1, RZ8_CMD_EQ_BYPASS, 0, 0},
                PVT_ONOFF, 0, true, true);
        return;
    case RZ8_MENU_EXPORT_MODULE:
        vExportModule(ulPosition);
        return;
    default:
        return; // 4, 7 and anything outside 3-15
    }
}

void CRZ8Device::vApplyMenuCommand(const ParamRef& cRef, int32_t lKind, int32_t lValue, bool bToggle,
                                   bool bWithPanel)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    CParamValue cValue(cRef);
    cValue.ulValueType = lKind;
    cValue.ulValue = static_cast<uint32_t>(lValue);
    if (bToggle)
        cValue.ulValue = pcCore->cGetParameter(cRef).ulValue != 1 ? 1 : 0;
    std::vector<CXPRect> vecRects;
    pcCore->ulExecuteCommand(cValue, &vecRects, bWithPanel ? pcGetControlPanel() : nullptr,
                             EXECUTE_USER_CHANGE);
}

// ---- Copy -----------------------------------------------------------------------------------------

void CRZ8Device::vCopyIntoBuffer(bool bDevice, uint32_t ulInput)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    pcCore->vClearCopyBuffers();
    auto pcBuffer = std::make_shared<CRZ8CopyBuffer>();
    {
        std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        // Values only: the buffer must not point at this device's limit records, which may go.
        vCopyPresetSlots(pcBuffer->cSettings, m_cCurrentChannels);
        pcBuffer->cNameRecord = m_sCurrentPresetInfo;
        if (bDevice)
        {
            pcBuffer->cRouting.m_acEntries = m_cCurrentOutputRouting.m_acEntries;
            for (uint32_t m = 0; m < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS); ++m)
                pcBuffer->acModules[m] = m_cCurrentModules[m];
            pcBuffer->acLimits = m_cCurrentLimits;
        }
    }
    pcBuffer->ulChannel = static_cast<int32_t>(ulInput);
    pcCore->m_cRZ8Copy.pcRecord = std::move(pcBuffer);
    pcCore->m_cRZ8Copy.ulState = bDevice ? RZ8_COPY_DEVICE : RZ8_COPY_INPUT_CHANNEL;
}

// ---- Paste of an input channel -------------------------------------------------------------------

bool CRZ8Device::bRefusesChannelPaste(uint32_t ulInput)
{
    CCore* pcCore = pcGetCore();
    if (pcCore && bIsDeviceChannelInLink(*pcCore, this, static_cast<int32_t>(ulInput)))
    {
        bShowMessageBox(CXPString(s_pszRZ8PasteToLinkObject), 0);
        return true;
    }
    if (bIsObjectInLinkGroup(ulInput, RZ8_COPY_LINK_KIND_INPUT, -1))
    {
        bShowMessageBox(CXPString("This paste operation will not paste to channels in a link."), 0);
        return true;
    }
    return false;
}

void CRZ8Device::vRefillSourceCombosOfAllChannels()
{
    (void)ulRefillSourceCombos([](uint32_t) { return true; });
}

void CRZ8Device::vPasteInputChannel(uint32_t ulInput)
{
    CCore* pcCore = pcGetCore();
    const CRZ8CopyBuffer* pcBuffer = pcGetCopyBuffer(pcCore, RZ8_COPY_INPUT_CHANNEL);
    if (!pcBuffer || pcBuffer->ulChannel < 0 || pcBuffer->ulChannel >= static_cast<int32_t>(RZ8_NUM_INPUTS))
        return;
    if (bRefusesChannelPaste(ulInput))
        return;
    const CRZ8InputChannel& cFrom = pcBuffer->cSettings.m_acInputs[static_cast<size_t>(pcBuffer->ulChannel)];
    CRZ8InputChannel& cTo = m_cCurrentChannels.m_acInputs[ulInput];
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    ISidePanelFactory* pcFactory = pcGetSidePanelFactory();

    if (pcPanel)
        pcPanel->vClearEQCurves(ulInput);
    bool bShownBefore = false;
    {
        std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        bShownBefore = (cTo.m_cInputInfo.m_lFlags & CInputInfo::FLAG_SHOWN) != 0;
    }
    const bool bPlaced = (cFrom.m_cInputInfo.m_lFlags & CInputInfo::FLAG_SHOWN) != 0;
    // The object moves to the copied input's place, which the place command below gives it. Where
    // the copied input was not placed the channel keeps its flags and so its object: removed, it
    // would be missing from the view while the channel still counts as placed there.
    if (bShownBefore && bPlaced && pcFactory && pcCore->m_pSystemView)
        pcFactory->vUpdateInputChannelObject(pcCore->m_pSystemView, m_ulDeviceId, m_ucMAC,
                                             static_cast<int32_t>(ulInput), false, 0);
    {
        std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        // The processing; the meters stay the channel's own.
        cTo.m_cCompressor = cFrom.m_cCompressor;
        vCopyKeepingRZ8Limits(cTo.m_cGain, cFrom.m_cGain);
        vCopyKeepingRZ8Limits(cTo.m_cDelay, cFrom.m_cDelay);
        vCopyRZ8InputBands(cTo, cFrom);
        vCopyRZ8InputDynEQ(cTo, cFrom);
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            vCopyKeepingRZ8Limits(cTo.m_acSourceGains[k], cFrom.m_acSourceGains[k]);
            cTo.m_acSourceSelects[k] = cFrom.m_acSourceSelects[k];
        }
        cTo.m_cInputInfo.m_achName = cFrom.m_cInputInfo.m_achName;
        // Placed in the system view where the copied input was; the place command shows it again.
        if (bPlaced)
        {
            cTo.m_cInputInfo.m_lX = cFrom.m_cInputInfo.m_lX;
            cTo.m_cInputInfo.m_lY = cFrom.m_cInputInfo.m_lY;
            cTo.m_cInputInfo.m_lFlags &= ~CInputInfo::FLAG_SHOWN;
        }
    }
    if (pcPanel)
    {
        pcPanel->vRebuildEQCurves(ulInput);
        pcPanel->vSelectPEQBand(ulInput, -1, FILTER_GROUP_CHANNEL);
    }
    if (bPlaced)
        vApplyMenuCommand(
            ParamRef{m_ulDeviceId, -1, static_cast<int32_t>(ulInput), RZ8_CMD_PLACE_INPUT, 0, 0}, PVT_ONOFF,
            1, false, true);
    // The channel's record goes to the unit as it stands after the place command.
    {
        std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        if (CCommsMessage* pcMessage = pcBuildChannelSettingsMessage(ulInput, 0))
            vAddCommsMessage(pcMessage);
    }
    if (pcPanel)
    {
        vRebuildPanelCurves();
        pcPanel->vSelectPEQBand(pcPanel->ulGetSelectedChannel(), -1, FILTER_GROUP_CHANNEL);
        pcPanel->vUpdateChannelNames();
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
            for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
                pcPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_INPUT_SOURCE, i, k,
                                          m_cCurrentChannels.m_acInputs[i].m_acSourceSelects[k].m_ucEnable);
        // The channel took the copied one's name: the output sources that list the inputs follow.
        (void)ulRefillSourceCombos([](uint32_t ulKind) { return ulKind == RZ8_SOURCE_INPUT_CHANNEL; });
        vRedrawPanel();
    }
    vSettingsPasted();
    vApplyMenuCommand(ParamRef{m_ulDeviceId, -1, 0, RZ8_CMD_SETTINGS_CHANGED, 0, 0}, PVT_INTEGER, 0, false,
                      false);
}

void CRZ8Device::vPasteInputBands(uint32_t ulInput, bool bDynamicEQ)
{
    const CRZ8CopyBuffer* pcBuffer = pcGetCopyBuffer(pcGetCore(), RZ8_COPY_INPUT_CHANNEL);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    const bool bPasted =
        pcBuffer && pcBuffer->ulChannel >= 0 && pcBuffer->ulChannel < static_cast<int32_t>(RZ8_NUM_INPUTS);
    if (bPasted)
    {
        if (bRefusesChannelPaste(ulInput))
            return;
        const CRZ8InputChannel& cFrom =
            pcBuffer->cSettings.m_acInputs[static_cast<size_t>(pcBuffer->ulChannel)];
        CRZ8InputChannel& cTo = m_cCurrentChannels.m_acInputs[ulInput];
        if (!bDynamicEQ && pcPanel)
            pcPanel->vClearEQCurves(ulInput);
        {
            std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            if (bDynamicEQ)
                vCopyRZ8InputDynEQ(cTo, cFrom);
            else
                vCopyRZ8InputBands(cTo, cFrom);
        }
        if (!bDynamicEQ && pcPanel)
        {
            pcPanel->vRebuildEQCurves(ulInput);
            pcPanel->vSelectPEQBand(ulInput, -1, FILTER_GROUP_CHANNEL);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        if (CCommsMessage* pcMessage = pcBuildChannelSettingsMessage(ulInput, 0))
            vAddCommsMessage(pcMessage);
    }
    if (pcPanel)
    {
        if (bDynamicEQ)
            pcPanel->vInvalidateDEQGraph();
        else
            pcPanel->vInvalidateEQGraphs();
        vRedrawPanel();
    }
    if (bPasted)
        vSettingsPasted();
    vApplyMenuCommand(ParamRef{m_ulDeviceId, -1, 0, RZ8_CMD_SETTINGS_CHANGED, 0, 0}, PVT_INTEGER, 0, false,
                      false);
}

// ---- Paste of a device ----------------------------------------------------------------------------

void CRZ8Device::vPasteDevice()
{
    CCore* pcCore = pcGetCore();
    const CRZ8CopyBuffer* pcBuffer = pcGetCopyBuffer(pcCore, RZ8_COPY_DEVICE);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    ISidePanelFactory* pcFactory = pcGetSidePanelFactory();
    CSystemView* pcView = pcCore ? pcCore->m_pSystemView : nullptr;
    if (pcBuffer)
    {
        const auto& aucLinks = m_sCurrentPresetInfo.ucLinkGroupInUse;
        const auto& aucGroups = m_sCurrentPresetInfo.ucSystemGroupInUse;
        const auto fnInUse = [](uint8_t uc) { return (uc & 1u) != 0; };
        if (pcCore && bIsDeviceInLink(*pcCore, this))
        {
            bShowMessageBox(CXPString(s_pszRZ8PasteToLinkObject), 0);
            return;
        }
        if (std::any_of(aucLinks.begin(), aucLinks.end(), fnInUse))
        {
            bShowMessageBox(CXPString("This paste operation will not paste to a device with a link."), 0);
            return;
        }
        if (std::any_of(aucGroups.begin(), aucGroups.end(), fnInUse))
        {
            bShowMessageBox(CXPString("This paste operation will not paste to a device with a group."), 0);
            return;
        }
        if (pcFactory && pcView)
            pcFactory->vRemoveDeviceObjects(pcView, this);
        {
            std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            m_sCurrentPresetInfo = pcBuffer->cNameRecord;
            vCopyPresetSlots(m_cCurrentChannels, pcBuffer->cSettings);
            if (pcPanel)
            {
                for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
                    pcPanel->vClearEQCurves(c);
                for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
                    pcPanel->vRebuildEQCurves(i);
            }
            m_cCurrentLimits = pcBuffer->acLimits;
            // A band that belonged to a group of the copied device belongs to nothing here.
            for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
            {
                for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
                    if (pcBuffer->cSettings.m_acOutputs[o].m_acBands[b].lGetGroupId() != FILTER_GROUP_CHANNEL)
                        m_cCurrentChannels.m_acOutputs[o].m_acBands[b].vSetDefaults();
                if (pcPanel)
                {
                    pcPanel->vRebuildEQCurves(RZ8_NUM_INPUTS + o);
                    pcPanel->vSelectPEQBand(RZ8_NUM_INPUTS + o, -1, FILTER_GROUP_CHANNEL);
                }
            }
            for (uint32_t m = 0; m < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS); ++m)
            {
                m_cCurrentModules[m] = pcBuffer->acModules[m];
                m_acModuleCopies[m] = pcBuffer->acModules[m];
            }
            m_cCurrentOutputRouting.m_acEntries = pcBuffer->cRouting.m_acEntries;
            // The pasted device belongs to no group and no link.
            m_sCurrentPresetInfo.ucSystemGroupInUse.fill(0);
            m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
            vSendCurrentSettings();
        }
        vApplyChannelLimits();
        if (pcFactory && pcView)
        {
            for (uint32_t i = 0; i < std::min(ulGetNumInputs(), RZ8_NUM_INPUTS); ++i)
            {
                const CInputInfo& c = m_cCurrentChannels.m_acInputs[i].m_cInputInfo;
                if (c.m_lFlags & CInputInfo::FLAG_SHOWN)
                    pcFactory->vAddDeviceObject(
                        pcView, m_ulDeviceId, m_ucMAC, SYSTEM_OBJECT_INPUT, static_cast<int32_t>(i),
                        static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(c.m_lY)) << 32) |
                                             static_cast<uint32_t>(c.m_lX)));
            }
            for (uint32_t m = 0; m < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS); ++m)
            {
                CModuleInfo& c = m_cCurrentModules[m];
                const int32_t lSlot = static_cast<int32_t>(m);
                if (c.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 111, lSlot, 0}).ulValue == 0 ||
                    c.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 107, lSlot, 0}).ulValue != 1)
                    continue;
                pcFactory->vAddDeviceObject(
                    pcView, m_ulDeviceId, m_ucMAC, SYSTEM_OBJECT_MODULE, lSlot,
                    c.cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 119, lSlot, 0}).llValue);
            }
        }
    }

    // Whatever was pasted, the device runs no preset now and the panel shows what it holds.
    m_cDeviceInfo.m_ucActivePresetFlags = 0;
    if (pcPanel)
    {
        vRefreshControlPanel();
        vRebuildPanelCurves();
        pcPanel->vSelectPEQBand(pcPanel->ulGetSelectedChannel(), -1, FILTER_GROUP_CHANNEL);
        pcPanel->vUpdateChannelNames();
        pcPanel->vUpdateModuleNames();
        pcPanel->vUpdateInputSourceMeters();
        pcPanel->vUpdateSourceSelectStates();
        vRefillSourceCombosOfAllChannels();
        pcPanel->vSetView(pcPanel->nGetView());
        vRedrawPanel();
        SendUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
    }
    if (pcCore)
        pcCore->vClearUndoRedo();
    vApplyMenuCommand(ParamRef{m_ulDeviceId, -1, 0, RZ8_CMD_SETTINGS_CHANGED, 0, 0}, PVT_INTEGER, 0, false,
                      false);
}

// ---- Replace, export, preset mark -----------------------------------------------------------------

void CRZ8Device::vRunReplaceDevice()
{
    vRunDeviceReplacement(*this, [this](int32_t lChosen) { vReplaceByDevice(lChosen); });
}

void CRZ8Device::vExportModule(uint32_t ulSlot)
{
    // On the output view the menu was opened on a channel, and the module is the one the view
    // edits already; elsewhere the position is the module slot.
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    const bool bOutputView = pcPanel && pcPanel->nGetView() == RZ8_EXPORT_VIEW;
    if (!bOutputView && ulSlot >= RZ8_MODULE_SLOTS)
        return;
    if (pcPanel && !bOutputView)
    {
        pcPanel->vSelectModule(ulSlot);
        // The module's first way names the output the module views edit.
        const int32_t lSlot = static_cast<int32_t>(ulSlot);
        const CParamValue cOutput =
            m_cCurrentModules[ulSlot].cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 112, lSlot, 0});
        pcPanel->vSelectChannel(cOutput.ulValue + ulGetNumInputSlots());
    }
    vApplyMenuCommand(ParamRef{m_ulDeviceId, -1, 0, RZ8_CMD_EXPORT_MODULE, 0, 0}, PVT_ONOFF, 0, true, true);
}

void CRZ8Device::vSetPresetModified(bool bModified)
{
    uint8_t& ucActive = m_cDeviceInfo.m_ucActivePresetFlags;
    if (!bModified)
    {
        ucActive &= static_cast<uint8_t>(~RZ8_PRESET_MODIFIED);
        return;
    }
    if (m_bApplyingDeviceValues || (ucActive & 0x7F) == 0 || (ucActive & RZ8_PRESET_MODIFIED))
        return;
    ucActive |= RZ8_PRESET_MODIFIED;
    CCore* pcCore = pcGetCore();
    if (!m_pControlPanel || !pcCore)
        return;
    // Every view of the active preset shows the mark.
    std::vector<CXPRect> vecRects;
    pcCore->vUpdatePanelsForParameter(
        cGetParameter(ParamRef{m_ulDeviceId, -1, 0, RZ8_CMD_ACTIVE_PRESET, 0, 0}), vecRects, nullptr);
}
