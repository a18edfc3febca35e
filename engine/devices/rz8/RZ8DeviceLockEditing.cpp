// Module lock editing and PEQ band stepping, device-level commands of the RZ8 command handler. A
// module can be exported with parameters of its outputs locked or hidden: command 41 (with Shift)
// fills the working copies (edit module, edit limits, edit FIR flags) and shows view 44, where the
// user picks the outputs (45) and locks, hides or unlocks everything of one (49, 50, 51), then
// continues to the export (52) or cancels (53). Nothing here changes the current settings or sends
// a device message: only the export does.
//
// Commands 46, 47, 62 and 63 step through the channel's own PEQ bands, wrapping at either end.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8SettingsChecks.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// View numbers used below: the lock page is handed straight to the panel, while the two modules
// views go out as command numbers through vExecuteViewCommand.
constexpr int32_t RZ8_LOCK_EDIT_VIEW = 44;
constexpr int32_t RZ8_MODULES_VIEW = 5;
constexpr int32_t RZ8_MODULES_VIEW_UGF35 = 143;
constexpr int32_t RZ8_MODULE_VIEW_COMMAND = 2;
// Owner value of a band that belongs to the channel itself, as opposed to one a group placed or a
// free one.
constexpr int32_t RZ8_LOCK_OWN_BAND = -2;
constexpr char s_szRZ8InvalidModuleLimits[] =
    "Warning this module has invalid limits. And will not be able to be loaded back in.";

// Own bands count in each mode. With bWithGroups other owners count too: bAnyGroup takes whatever
// is not free, otherwise the owner has to be above 0. For owners -2, -2, 3 and one free band the
// count is 2 without groups and 3 with both flags set.
uint32_t ulRZ8CountBands(const std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands, bool bWithGroups,
                         bool bAnyGroup)
{
    return uint32_t(std::count_if(acBands.begin(), acBands.end(),
                                  [&](const CFilterDynObj& b)
                                  {
                                      const int32_t lOwner = b.lGetGroupId();
                                      if (lOwner == RZ8_LOCK_OWN_BAND)
                                          return true;
                                      if (!bWithGroups)
                                          return false;
                                      return bAnyGroup ? lOwner != FILTER_GROUP_FREE : lOwner > 0;
                                  }));
}
} // namespace

uint32_t CRZ8Device::ulCountOwnFilterBands(uint32_t ulInput, uint32_t ulImage, bool bWithGroups)
{
    const CRZ8ChannelSet* pcSet = ulInput < RZ8_NUM_INPUTS ? pcGetChannelSet(ulImage) : nullptr;
    return pcSet ? ulRZ8CountBands(pcSet->m_acInputs[ulInput].m_acBands, bWithGroups, false) : 0;
}

// Takes an output as a channel number or as a bare output index: a number below RZ8_NUM_INPUTS is
// read as an index, so 0 means output 0 and not input 0. A caller holding an input channel needs
// ulCountOwnFilterBands instead, as vStepPEQBand does.
uint32_t CRZ8Device::ulCountChannelFilters(uint32_t ulChannel, uint32_t ulImage, bool bWithGroups)
{
    const uint32_t o = ulChannel >= RZ8_NUM_INPUTS ? ulChannel - RZ8_NUM_INPUTS : ulChannel;
    const CRZ8ChannelSet* pcSet = o < RZ8_NUM_OUTPUTS ? pcGetChannelSet(ulImage) : nullptr;
    return pcSet ? ulRZ8CountBands(pcSet->m_acOutputs[o].m_acBands, bWithGroups, true) : 0;
}

// AES and network inputs have a recorded status; other source types, and input numbers past the
// end of either array, report 1.
uint32_t CRZ8Device::ulGetSourceStatus(uint32_t ulType, uint32_t ulInput)
{
    if (ulType == RZ8_SOURCE_AES && ulInput < m_ucAESInputStatus.size())
        return m_ucAESInputStatus[ulInput];
    if (ulType == RZ8_SOURCE_NETWORK && ulInput < m_ucNetworkInputStatus.size())
        return m_ucNetworkInputStatus[ulInput];
    return 1;
}

// Changes the view through the core's command path, as a command of this device on channel -1,
// object 0. bSend is false so that the view change is not sent to the unit.
void CRZ8Device::vExecuteViewCommand(int32_t lMethod, int32_t lExData1)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    CParamValue cView(ParamRef{m_ulDeviceId, -1, 0, lMethod, lExData1, 0});
    cView.ulValueType = PVT_ONOFF;
    cView.ulValue = 1;
    pcCore->ulExecuteCommand(cView, nullptr, nullptr,
                             CExecuteFlags{.bSend = false, .bLinks = true, .bPeers = true});
}

// With three own bands, next runs 0, 1, 2, 0 and previous runs 0, 2, 1, 0. With nothing selected
// (-1), next starts at band 0 and previous at band 2. The numbers count own bands, not places in
// the pool.
void CRZ8Device::vStepPEQBand(uint32_t ulChannel, bool bNext)
{
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel || ulChannel >= RZ8_NUM_CHANNELS)
        return;
    const int32_t n = int32_t(ulChannel < RZ8_NUM_INPUTS ? ulCountOwnFilterBands(ulChannel, 0, false)
                                                         : ulCountChannelFilters(ulChannel, 0, false));
    const int32_t b = pcPanel->nGetSelectedBand();
    bool bSelect = true;
    int32_t k = b;
    if (bNext && b < n - 1)
        k = b + 1;
    else if (bNext && (b == n - 1 || b == -1))
        k = 0;
    else if (!bNext && b > 0)
        k = b - 1;
    else if (!bNext && (b == 0 || b == -1))
        k = n - 1;
    else
        bSelect = false;
    // A selection outside these cases, such as a step forward from a number past the last own
    // band, is left as it is; the redraw is still sent.
    if (bSelect)
    {
        pcPanel->vSelectPEQBand(ulChannel, k, RZ8_LOCK_OWN_BAND);
        pcPanel->vSetEQGraphSelectedBand(ulChannel, k);
    }
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// True means the command number is known here, not that something was done: a failed range check
// or a missing panel also returns true. False comes from the default case alone and leaves the
// command to the caller.
bool CRZ8Device::bExecuteLockEditCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    CCore* pcCore = pcGetCore();
    const int32_t lModule = cGetPanelState().nSelectedModule;
    // Without a panel the channel is -1, which makes bOutput false, and cases 46, 47 and 49 to 51
    // then do nothing.
    const int32_t c = pcPanel ? int32_t(pcPanel->ulGetSelectedChannel()) : -1;
    const bool bOutput = c >= int32_t(RZ8_NUM_INPUTS) && c < int32_t(RZ8_NUM_CHANNELS);
    const auto vResetBand = [&](uint32_t ulChannel)
    {
        if (pcPanel)
            pcPanel->vSelectPEQBand(ulChannel, ulCountChannelFilters(ulChannel, 0, false) > 0 ? 0 : -1,
                                    RZ8_LOCK_OWN_BAND);
    };
    const auto vClearUndo = [&]
    {
        if (!pcCore)
            return;
        pcCore->vClearUndoRedo();
        SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    };
    const int32_t lModulesView = bIsUGF35() ? RZ8_MODULES_VIEW_UGF35 : RZ8_MODULES_VIEW;

    switch (r.ulMthd)
    {
    // The working copies are refreshed before the Shift test, so the direct export and the lock
    // page both start from the current settings, without edits left from an earlier visit.
    case 41:
    {
        if (lModule < 0 || lModule >= int32_t(RZ8_MODULE_SLOTS))
            return true;
        m_cEditModules[size_t(lModule)] = m_cCurrentModules[size_t(lModule)];
        m_cEditLimits = m_cCurrentLimits;
        for (uint32_t i = 0; i < std::min<uint32_t>(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++i)
            m_aulEditFIRFlags[i] = m_cCurrentChannels.m_acOutputs[i].m_cFIR.m_ulFlags;
        if (!CDeviceDialogs::bIsShiftKeyDown(*this))
        {
            vExportModule(false);
            vExecuteViewCommand(lModulesView, 0);
            return true;
        }
        if (!pcPanel)
            return true;
        const CModuleInfo& cModule = m_cCurrentModules[size_t(lModule)];
        std::vector<std::string> vecNames;
        // The stored way count is clamped because it indexes the fixed array of way names.
        const int32_t lWays = std::clamp<int32_t>(cModule.m_ulNumWays, 0, MODULE_WAY_COUNT);
        for (int32_t w = 0; w < lWays; ++w)
            vecNames.push_back(cModule.m_strWayNames[size_t(w)]);
        pcPanel->vFillNameCombo(vecNames);
        if (bOutput)
            vResetBand(uint32_t(c));
        pcPanel->vSetView(RZ8_LOCK_EDIT_VIEW);
        pcPanel->vUpdatePairedControlLimits();
        vClearUndo();
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    }
    case 45:
    {
        const uint32_t v = cValue.ulValue;
        if (v >= RZ8_NUM_OUTPUTS)
            return true;
        vResetBand(v + RZ8_NUM_INPUTS);
        if (pcPanel)
        {
            pcPanel->vSelectChannel(v + RZ8_NUM_INPUTS);
            pcPanel->vSetView(RZ8_LOCK_EDIT_VIEW);
            pcPanel->vUpdatePairedControlLimits();
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    }
    case 46:
    case 47:
        // The lock page offers them for module outputs only.
        if (bOutput)
            vStepPEQBand(uint32_t(c), r.ulMthd == 46);
        return true;
    // 62 steps forward and 63 back. The channel comes from the object field instead of the panel's
    // selection, so inputs work here too.
    case 62:
    case 63:
        if (r.ulObj >= 0 && r.ulObj < int32_t(RZ8_NUM_CHANNELS))
            vStepPEQBand(uint32_t(r.ulObj), r.ulMthd == 62);
        return true;
    // Lock and hide bits sit in neighbouring ranges of each mask; for the gain, bits 1 to 3 lock
    // and 4 to 6 hide. From 0x01, command 49 gives 0x0F, 50 then gives 0x7F, and 51 returns to
    // 0x01. The changes go to the working limits alone, so 53 can drop them.
    case 49:
    case 50:
    case 51:
    {
        if (!bOutput)
            return true;
        const uint32_t o = uint32_t(c) - RZ8_NUM_INPUTS;
        CRZ8ChannelLimits& L = m_cEditLimits[o];
        const auto& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
        if (r.ulMthd == 49)
        {
            L.m_cGainLimit.ulLockMask |= 0x0Eu;
            L.m_cDelayLimit.ulLockMask |= 0x02u;
            L.m_cLimiterLimit.ulLockMask |= 0x7FFCu;
            L.m_cHighPassLimit.ulLockMask |= 0x0Eu;
            L.m_cLowPassLimit.ulLockMask |= 0x0Eu;
            // The output's own bands, wherever they sit in the pool: a band a system group placed
            // is not the module's to lock.
            for (size_t b = 0; b < RZ8_PEQ_BANDS; ++b)
                if (acBands[b].lGetGroupId() == RZ8_LOCK_OWN_BAND)
                    L.m_acBandLimits[b].ulLockMask |= 0xF8u;
        }
        else if (r.ulMthd == 50)
        {
            // Hiding adds its bits and leaves the lock bits alone. It takes in each band in use,
            // whatever its owner, and passes over free pool positions.
            L.m_cGainLimit.ulLockMask |= 0x70u;
            L.m_cDelayLimit.ulLockMask |= 0x04u;
            L.m_cLimiterLimit.ulLockMask |= 0x0FFF8000u;
            L.m_cHighPassLimit.ulLockMask |= 0x70u;
            L.m_cLowPassLimit.ulLockMask |= 0x70u;
            for (size_t b = 0; b < RZ8_PEQ_BANDS; ++b)
                if (!acBands[b].bIsFree())
                    L.m_acBandLimits[b].ulLockMask |= 0x3F00u;
        }
        else
        {
            // These masks keep bits that neither 49 nor 50 sets, such as bits 0 and 7 of the gain.
            // Bands are cleared without a look at the owner, so marks on a band that has since
            // been freed go as well.
            L.m_cGainLimit.ulLockMask &= 0x81u;
            L.m_cDelayLimit.ulLockMask &= 0xF9u;
            L.m_cLimiterLimit.ulLockMask &= 0xF0000003u;
            L.m_cHighPassLimit.ulLockMask &= 0x81u;
            L.m_cLowPassLimit.ulLockMask &= 0x81u;
            for (FilterLimits& b : L.m_acBandLimits)
                b.ulLockMask &= 0xFFFFC007u;
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    }
    case 52:
        // The export writes the edited limits into the current settings: limits the system file's
        // check refuses would stop every later save of the system, so they are not exported.
        if (!bIsChannelRangeValid(m_cEditLimits))
        {
            vTell(s_szRZ8InvalidModuleLimits);
            return true;
        }
        vExportModule(true);
        vExecuteViewCommand(lModulesView, 0);
        return true;
    case 53:
        if (lModule < 0 || lModule >= int32_t(RZ8_MODULE_SLOTS))
            return true;
        // Cancelling overwrites the edited module and limits with the current ones, then returns
        // to the module view of the same slot.
        m_cEditModules[size_t(lModule)] = m_cCurrentModules[size_t(lModule)];
        m_cEditLimits = m_cCurrentLimits;
        vClearUndo();
        vExecuteViewCommand(RZ8_MODULE_VIEW_COMMAND, lModule);
        return true;
    default:
        return false;
    }
}
