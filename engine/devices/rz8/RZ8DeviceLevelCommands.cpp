// The device-level commands of the RZ8 command handler (references on channel -1, chosen by the
// method): the failover values the unit reports, the panel's channel and module navigation, the
// failover page and its ripple, the measurement-program toggle, the system-group buttons, the
// active PEQ and dynamic-EQ band, and adding and removing PEQ bands. A method without a command
// changes nothing, queues nothing and redraws nothing.
//
// Indexes come from controls, from the system file or from the unit's own reports: each is checked
// against the records before use.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/FilterDynObj.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr char s_szRZ8RippleRefused[] =
    "Failover configuration cannot be rippled with the current channel's source selections.";
constexpr char s_szRZ8ResetPEQQuestion[] =
    "This action will reset all PEQ to default settings and cannot be undone. Do you wish to continue?";
// The flags for commands that the handlers below issue themselves; a flag not named here keeps its
// default.
constexpr CExecuteFlags s_cRZ8PanelCommand{.bSend = true, .bLinks = true, .bPeers = true};
} // namespace

// Picks the handler by method number alone. The result is true only where adding or removing a PEQ
// band, or a name or system page command, asks for it, and pcMessage may then hold a message for
// the caller. Everything else is finished here and returns false.
bool CRZ8Device::bExecuteDeviceCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                       std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    switch (r.ulMthd)
    {
    case 98:
    case 99:
    case 100:
        vApplyReportedFailover(cValue, cFlags.bSend);
        return false;
    case 112:
        if (pcPanel)
        {
            // View 65 is the failover page: it is the view vApplyReportedFailover looks for before
            // it redraws for a change of flags.
            pcPanel->vSetSubPageIndex(r.ulExData1);
            pcPanel->vSetView(65);
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return false;
    case 128:
        vRippleFailover(r.ulExData1, cFlags.bSend);
        return false;
    case 129:
        if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_NUM_OUTPUTS))
            return false;
        // The command counts outputs from 0, while channel numbers run through the inputs first.
        // Output 0 is therefore channel RZ8_NUM_INPUTS, and that sum is what is remembered and
        // selected.
        m_ulLastOutputChannel = uint32_t(r.ulExData1) + RZ8_NUM_INPUTS;
        if (pcPanel)
        {
            pcPanel->vSelectModule(uint32_t(nGetModuleOfChannel(r.ulExData1)));
            pcPanel->vSelectChannel(m_ulLastOutputChannel);
            pcPanel->vSetView(2);
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return false;
    case 131:
        if (pcPanel)
        {
            pcPanel->vSetShowSmaart(!pcPanel->bGetShowSmaart());
            pcPanel->vSetView(pcPanel->nGetView());
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return false;
    case 140:
        vOpenSystemGroupPanel(r.ulExData1);
        return false;
    case 141:
        if (pcPanel)
        {
            pcPanel->vToggleEQGraphHighlight(int32_t(pcPanel->ulGetSelectedChannel()), r.ulExData1);
            pcPanel->vInvalidateEQGraphs();
        }
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return false;
    case 142:
        vShowModule(r.ulExData1);
        return false;
    case 145:
        // The channel is taken from ulExData2 here, not from ulExData1 as in the other navigation
        // commands of this switch.
        vShowChannel(r.ulExData2);
        return false;
    case 1000:
    case 1001:
    {
        const uint32_t ulChannel = uint32_t(r.ulExData1);
        // A level value carries the band in the signed field, any other type in the unsigned one.
        // An unsigned 4294967295 becomes -1, the number the navigation methods below pass for no
        // selected band; the log line prints it as 4294967295 again.
        const int32_t lBand = cValue.ulValueType == PVT_LEVEL ? cValue.lValue : int32_t(cValue.ulValue);
        std::printf(r.ulMthd == 1000 ? "RZ8 Device:: Active Channel: %u, Active PEQ Band: %u.\n"
                                     : "RZ8 Device:: Active Channel: %u, Active DEQ Band: %u.\n",
                    ulChannel, uint32_t(lBand));
        std::fflush(stdout);
        // Only method 1000 hands the channel to the panel, so only it needs the range check. With
        // a channel out of range neither branch runs, and just the redraw is left.
        if (pcPanel && r.ulMthd == 1000 && ulChannel < RZ8_NUM_CHANNELS)
        {
            pcPanel->vSetEQGraphSelectedBand(ulChannel, lBand);
            pcPanel->vSelectPEQBand(ulChannel, lBand, FILTER_GROUP_CHANNEL);
        }
        else if (pcPanel && r.ulMthd == 1001)
        {
            pcPanel->vSelectDEQBand(lBand);
            pcPanel->vSetView(1);
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return false;
    }
    case 1003:
        return bAddPEQBand(cValue, cFlags.bSend, pcMessage);
    case 1004:
        return bRemovePEQBand(cValue, cFlags, pcMessage);
    case 1005:
        vAskResetChannelPEQ(r.ulExData1);
        return false;
    case 1008:
        if (pcPanel)
            pcPanel->vUpdateSmaartInterface(int32_t(cValue.ulValue), r.ulExData1, r.ulExData2);
        return false;
    default:
        // The panel's navigation, the presets view's commands, module lock editing and band
        // stepping, names and resends, the file and security commands, then the routing and
        // failover source entries; any other method has no command here.
        if (bExecuteNavigationCommand(r) || bExecutePresetCommand(cValue, cFlags) ||
            bExecuteLockEditCommand(cValue))
            return false;
        {
            // These two handlers give two answers: their result says whether they took the method,
            // and bToTail says what this method then returns. A method they did not take goes on
            // to the handlers below.
            bool bToTail = false;
            if (bExecuteNameCommand(cValue, cFlags, pcMessage, bToTail) ||
                bExecuteSystemPageCommand(cValue, cFlags, pcMessage, bToTail))
                return bToTail;
        }
        // The first handler that takes the method ends the chain, so the routing command is tried
        // only after the other three have declined.
        if (!bExecuteFileCommand(cValue) && !bExecuteModuleLoadCommand(cValue) &&
            !bExecuteSecurityCommand(cValue))
            bExecuteRoutingCommand(cValue, cFlags.bSend);
        return false;
    }
}

// ---- Failover values the unit reported, and the ripple -------------------------------------------

void CRZ8Device::vApplyReportedFailover(const CParamValue& cValue, bool bSend)
{
    // Methods 98, 99 and 100 share this handler: ulObj is the input, ulExData1 the source within
    // its failover record. Method 100 rewrites the flags of the whole record, while 98 and 99 set
    // one value of one source. Only method 100 looks at bSend.
    const ParamRef& r = cValue.m_cParamRef;
    // The input and source come from the unit's report.
    if (r.ulObj < 0 || r.ulObj >= int32_t(RZ8_NUM_INPUTS) || r.ulExData1 < 0 ||
        r.ulExData1 >= int32_t(RZ8_FAILOVER_SOURCES))
    {
        std::printf("RZ8 failover report refused: input %d source %d\n", r.ulObj, r.ulExData1);
        std::fflush(stdout);
        return;
    }
    CRZ8FailoverChannel& cRecord = m_cCurrentChannels.m_acFailovers[size_t(r.ulObj)];
    if (r.ulMthd == 100)
    {
        // At most one source of an input keeps a flag. A report of 1 for source 1 sets that one
        // and clears the rest, and a report of 0 clears them all. Only the low byte is stored, so
        // 257 would be kept as 1.
        for (uint32_t k = 0; k < RZ8_FAILOVER_SOURCES; ++k)
            cRecord.m_acSources[k].m_ucFlag = int32_t(k) == r.ulExData1 ? uint8_t(cValue.ulValue & 0xFF) : 0;
        // The message is built once the flags are in the record, and a null result queues nothing.
        if (bSend)
            if (CCommsMessage* pcRecord = pcBuildFailoverMessage(uint32_t(r.ulObj), 0))
            {
                pcRecord->m_bNoRepeatCheck = true;
                vAddCommsMessage(pcRecord);
            }
        if (m_pControlPanel && m_pControlPanel->nGetView() == 65)
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return;
    }
    // Both remaining methods use this same reference, so the value type is what tells them apart:
    // method 98 sends a level in the signed field, method 99 a delay in the unsigned one.
    CParamValue cSet(ParamRef{m_ulDeviceId, -1, 0, CFailoverSourceSelectObj::SOURCE, 0, 0});
    if (r.ulMthd == 98)
    {
        cSet.ulValueType = PVT_LEVEL;
        cSet.lValue = cValue.lValue;
    }
    else
    {
        cSet.ulValueType = PVT_DELAY;
        cSet.ulValue = cValue.ulValue;
    }
    // The second argument asks for no message: a value that came from the unit is stored and
    // shown, not sent back.
    cRecord.m_acSources[size_t(r.ulExData1)].pcSetParameter(cSet, false);
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// Gives the number of channels of a source kind, so valid source numbers are those below it. A
// type outside the three kinds has no limit and gets the largest 32-bit number.
uint32_t CRZ8Device::ulGetSourceTypeLimit(uint32_t ulType)
{
    switch (ulType)
    {
    case RZ8_SOURCE_ANALOGUE:
        return ulGetNumAnalogueInputs();
    case RZ8_SOURCE_AES:
        return ulGetNumAESInputs();
    case RZ8_SOURCE_NETWORK:
        return ulGetNumDanteInputs();
    default:
        return UINT32_MAX;
    }
}

// Copies the sources of the input on the failover page to the inputs after it, moving each source
// on by one channel per input. The choice 0, 1 or 2 means a span of 2, 4 or 8 inputs, counting the
// shown one. With choice 1, input 0 and source 5, inputs 1, 2 and 3 get sources 6, 7 and 8. All
// checks and the question come before the first change.
void CRZ8Device::vRippleFailover(int32_t lSpanChoice, bool bSend)
{
    static constexpr uint32_t s_aulSpans[] = {2, 4, 8};
    if (lSpanChoice < 0 || lSpanChoice > 2)
        return;
    const uint32_t ulSpan = s_aulSpans[lSpanChoice];
    // Without a panel the ripple starts from the first input.
    const int32_t lShown = m_pControlPanel ? m_pControlPanel->nGetFailoverPage() : 0;
    const uint32_t ulInputs = std::min(ulGetNumFailoverSources(), RZ8_NUM_INPUTS);
    if (lShown < 0 || uint32_t(lShown) >= ulInputs)
        return;
    const uint32_t s = uint32_t(lShown);
    const CRZ8FailoverChannel& cFrom = m_cCurrentChannels.m_acFailovers[s];
    std::array<uint32_t, RZ8_FAILOVER_SOURCES> aulType{};
    std::array<uint32_t, RZ8_FAILOVER_SOURCES> aulSource{};
    for (uint32_t j = 0; j < RZ8_FAILOVER_SOURCES; ++j)
    {
        aulType[j] = cFrom.m_acSources[j].m_ucSourceType;
        // A negative source turns into a very large number here. The sum below is made in 64 bits
        // so that it stays large and is refused: -1 with a span of 2 gives 4294967296, where 32
        // bits would wrap to 0 and pass. With 8 channels and a span of 4, source 4 passes (7) and
        // source 5 does not (8).
        aulSource[j] = uint32_t(cFrom.m_acSources[j].m_lSource);
        // Each further input takes the next channel of the same kind: the last one must exist.
        if (aulType[j] >= RZ8_SOURCE_ANALOGUE && aulType[j] <= RZ8_SOURCE_NETWORK &&
            uint64_t(aulSource[j]) + ulSpan - 1 >= ulGetSourceTypeLimit(aulType[j]))
        {
            bShowMessageBox(CXPString(s_szRZ8RippleRefused), 0);
            return;
        }
    }
    // The span stops at the last input. With 12 inputs, input 10 shown and a span of 4, the
    // smaller of 13 and 11 leaves only input 11 to write. If the last input is shown, nothing is
    // left and no question is asked.
    const uint32_t ulLast = std::min(s + ulSpan - 1, ulInputs - 1);
    if (ulLast <= s)
        return;
    // Inputs are counted from 0 in the code and from 1 in the text: s = 0 and ulLast = 3 read as
    // "from channel 1 to channels 2 through 4?".
    std::string strQuestion = "Ripple failover configuration from channel " + std::to_string(s + 1);
    if (ulLast == s + 1)
        strQuestion += " to channel " + std::to_string(s + 2) + "?";
    else
        strQuestion +=
            " to channels " + std::to_string(s + 2) + " through " + std::to_string(ulLast + 1) + "?";
    if (!bShowMessageBox(CXPString(strQuestion.c_str()), 1))
        return;
    CCore* pcCore = m_pCore;
    // t is the input being written and k its distance from the first one written, so the source
    // moves on by k + 1.
    for (uint32_t t = s + 1, k = 0; t <= ulLast; ++t, ++k)
    {
        for (uint32_t j = 0; j < RZ8_FAILOVER_SOURCES; ++j)
        {
            CParamValue cType(ParamRef{m_ulDeviceId, -1, int32_t(t), 66, int32_t(j), 0});
            cType.ulValueType = PVT_INTEGER;
            cType.ulValue = aulType[j];
            CParamValue cSource(ParamRef{m_ulDeviceId, -1, int32_t(t), 67, int32_t(j), 0});
            cSource.ulValueType = PVT_INTEGER;
            // Type 0 keeps source 0 on every input instead of counting up.
            cSource.ulValue = aulType[j] != 0 ? aulSource[j] + k + 1 : 0;
            for (const CParamValue* pc : {&cType, &cSource})
                if (pcCore)
                    pcCore->ulExecuteCommand(*pc, nullptr, nullptr, s_cRZ8PanelCommand);
                else
                    ulExecuteCommand(*pc, s_cRZ8PanelCommand);
        }
        // The record is sent once per input, after the type and source commands of all its sources
        // have run.
        if (bSend)
            if (CCommsMessage* pcRecord = pcBuildFailoverMessage(t, 0))
            {
                pcRecord->m_bNoRepeatCheck = true;
                vAddCommsMessage(pcRecord);
            }
    }
    if (m_pControlPanel)
        m_pControlPanel->vUpdateInputSourceMeters();
    // This comes after the commands so that undo steps they may have left go too. Steps from
    // before the ripple are lost with them.
    if (pcCore)
        pcCore->vClearUndoRedo();
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// ---- Navigation -----------------------------------------------------------------------------------

void CRZ8Device::vShowModule(int32_t lModule)
{
    if (lModule < 0 || lModule >= int32_t(RZ8_MODULE_SLOTS))
        return;
    const CModuleInfo& cModule = m_cCurrentModules[size_t(lModule)];
    // The module's first way decides which output is shown. If it holds no valid output number,
    // the remembered output and the panel's selected channel stay as they were.
    const uint32_t o = cModule.m_ucWayOutputs[0];
    if (o < RZ8_NUM_OUTPUTS)
        m_ulLastOutputChannel = o + RZ8_NUM_INPUTS;
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
    {
        pcPanel->vSelectModule(uint32_t(lModule));
        if (o < RZ8_NUM_OUTPUTS)
            pcPanel->vSelectChannel(o + RZ8_NUM_INPUTS);
        // Read back from the panel because the channel may not have changed above. The band
        // selection is cleared on whichever channel is now selected.
        const uint32_t c = pcPanel->ulGetSelectedChannel();
        pcPanel->vSelectPEQBand(c, -1, FILTER_GROUP_CHANNEL);
        pcPanel->vSetEQGraphSelectedBand(c, -1);
        pcPanel->vSetView(2);
        pcPanel->vSetView(2);
    }
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// Shows one channel, input or output. The last input and the last output are remembered apart, and
// also without a panel, so a visit to one kind does not lose the place in the other. Inputs open
// in view 1, outputs in view 2, both with no band selected.
void CRZ8Device::vShowChannel(int32_t lChannel)
{
    if (lChannel < 0 || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return;
    const uint32_t c = uint32_t(lChannel);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (c < RZ8_NUM_INPUTS)
    {
        m_ulLastInputChannel = c;
        if (pcPanel)
        {
            pcPanel->vSelectChannel(c);
            pcPanel->vResetDEQ();
        }
    }
    else
    {
        m_ulLastOutputChannel = c;
        if (pcPanel)
        {
            pcPanel->vSelectModule(uint32_t(nGetModuleOfChannel(lChannel)));
            pcPanel->vSelectChannel(c);
        }
    }
    if (pcPanel)
    {
        pcPanel->vSelectPEQBand(c, -1, FILTER_GROUP_CHANNEL);
        pcPanel->vSetEQGraphSelectedBand(c, -1);
        pcPanel->vSetView(c < RZ8_NUM_INPUTS ? 1 : 2);
    }
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// A slot holds only the group's GUID, so the core has to find the group and its id before the
// panel can be opened. A slot whose GUID the core does not find does nothing.
void CRZ8Device::vOpenSystemGroupPanel(int32_t lSlot)
{
    CCore* pcCore = m_pCore;
    if (!pcCore || lSlot < 0 || lSlot >= int32_t(RZ8_SYSTEM_GROUP_SLOTS))
        return;
    CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(m_cCurrentSystemGroups[size_t(lSlot)].cGuid);
    if (!pcGroup)
        return;
    CParamValue cOpen(
        ParamRef{PARAMREF_CORE, pcGroup->ulGetGroupId(), 0, CORE_METHOD_OPEN_SYSTEM_GROUP_PANEL, 0, 0});
    cOpen.ulValueType = PVT_ONOFF;
    cOpen.ulValue = 1;
    pcCore->ulExecuteCommand(cOpen, nullptr, nullptr, s_cRZ8PanelCommand);
}

// ---- PEQ bands ---------------------------------------------------------------------------------------

bool CRZ8Device::bAddPEQBand(const CParamValue& cValue, bool bSend, std::unique_ptr<CCommsMessage>& pcMessage)
{
    // Two numbers describe a band here and must not be mixed up. The slot n is its fixed place in
    // the channel's pool and is used in parameter references and the bypass mask; the band index
    // is its position among the channel's own bands and is what the panel uses. Adding takes the
    // first free slot, whatever index the band gets.
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_NUM_CHANNELS))
        return false;
    const uint32_t c = uint32_t(r.ulExData1);
    RZ8BandPool& acBands = c < RZ8_NUM_INPUTS ? m_cCurrentChannels.m_acInputs[c].m_acBands
                                              : m_cCurrentChannels.m_acOutputs[c - RZ8_NUM_INPUTS].m_acBands;
    const auto it =
        std::find_if(acBands.begin(), acBands.end(), [](const CFilterDynObj& b) { return b.bIsFree(); });
    if (it == acBands.end())
        return false;
    const uint32_t n = uint32_t(it - acBands.begin());
    // Counted before the new band joins, so it is also the next index: with own bands 0, 1 and 2
    // the count is 3, and an appended band becomes 3.
    const uint32_t ulOwn = ulCountOwnBands(acBands);
    CParamValue cType(ParamRef{m_ulDeviceId, int32_t(c), 3, 4, int32_t(n), 0});
    cType.ulValueType = cValue.ulValueType;
    cType.ulValue = cValue.ulValue;
    // A filter type the band cannot take adds nothing: the settings would no longer open.
    CFilterDynObj cTrial(*it);
    // The trial is a copy, so a refused type leaves the pool untouched. Group and index are set
    // first so that it is checked as a channel band and not as a free slot.
    cTrial.vSetGroupId(FILTER_GROUP_CHANNEL);
    cTrial.vSetBandIndex(0);
    cTrial.pcSetParameter(cType, false);
    if (!cTrial.bIsValid())
    {
        vRefuseChange(cValue, bSend);
        return false;
    }
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    uint32_t ulIndex = 0;
    // A negative position, or one past the own bands, means append. With three own bands, -1, 3
    // and 9 all append at index 3, while 1 inserts.
    if (r.ulExData2 < 0 || uint32_t(r.ulExData2) >= ulOwn)
    {
        // Appended after the channel's own bands.
        ulIndex = ulOwn;
        it->vSetBandIndex(uint8_t(ulIndex));
        it->vSetGroupId(FILTER_GROUP_CHANNEL);
        if (pcPanel)
            pcPanel->vUpdateBandCurve(c, ulIndex);
        // The mask has one bit per slot, not per band index, so its bits stay right when bands are
        // renumbered. The 1 is widened to 64 bits before the shift, which slots from 32 up would
        // need.
        if (m_abEQBypassToggle[c])
            m_aullBypassedBands[c] |= uint64_t(1) << n;
        else
        {
            it->m_ucBypass = 0;
            m_aullBypassedBands[c] &= ~(uint64_t(1) << n);
        }
        pcMessage = it->pcSetParameter(cType, true);
    }
    else
    {
        // Inserted: the own bands from the position on move up by one.
        ulIndex = uint32_t(r.ulExData2);
        // The curves are cleared before the indexes change and rebuilt only after the new band is
        // in place, because they would otherwise belong to the old numbering.
        if (pcPanel)
            pcPanel->vClearEQCurves(c);
        for (CFilterDynObj& b : acBands)
            if (b.lGetGroupId() == FILTER_GROUP_CHANNEL && b.ucGetBandIndex() >= ulIndex &&
                b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE)
                b.vSetBandIndex(uint8_t(b.ucGetBandIndex() + 1));
        // The new band gets its index only after the loop, or the loop would move it as well.
        // Inserting at 1 among 0, 1 and 2 turns 1 into 2 and 2 into 3, which leaves 1 free for it.
        it->vSetBandIndex(uint8_t(ulIndex));
        it->vSetGroupId(FILTER_GROUP_CHANNEL);
        it->pcSetParameter(cType, false);
        // Several bands may have new numbers, so the settings of the whole channel go out in place
        // of the single parameter.
        pcMessage.reset(pcBuildChannelSettingsMessage(c, 0));
        if (pcPanel)
            pcPanel->vRebuildEQCurves(c);
    }
    if (pcPanel)
    {
        pcPanel->vSelectPEQBand(c, int32_t(ulIndex), FILTER_GROUP_CHANNEL);
        pcPanel->vSetEQGraphSelectedBand(c, int32_t(ulIndex));
    }
    // Replaying an undo step on a linked channel: the link takes the band through its own copy, so
    // the plain message goes at once.
    CCore* pcCore = m_pCore;
    // Inputs are linked by channel, outputs through the module they belong to. An output without a
    // module counts as not linked.
    const bool bLinked = c < RZ8_NUM_INPUTS
                             ? bIsObjectInLinkGroup(c, 4, -1)
                             : nGetModuleOfChannel(int32_t(c)) >= 0 &&
                                   bIsObjectInLinkGroup(uint32_t(nGetModuleOfChannel(int32_t(c))), 1, -1);
    if (pcCore && pcCore->m_bUndoRunning && bLinked)
    {
        // The message is handed over here and false is returned, so the caller is left with an
        // empty pointer and cannot queue it a second time.
        if (pcMessage)
            vAddCommsMessage(pcMessage.release());
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return false;
    }
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
    return true;
}

// Removes the band with index ulExData2 and closes the gap in one pass over the pool. Bands keep
// their slots and only their indexes change: removing 1 from 0, 1, 2 and 3 turns 2 into 1 and 3
// into 2. The removed band's message is left in pcMessage for the caller, while those of the moved
// bands are queued here.
bool CRZ8Device::bRemovePEQBand(const CParamValue& cValue, CExecuteFlags cFlags,
                                std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulExData2 < 0 || r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_NUM_CHANNELS))
        return false;
    const uint32_t c = uint32_t(r.ulExData1);
    const int32_t b = r.ulExData2;
    const bool bInput = c < RZ8_NUM_INPUTS;
    RZ8BandPool& acBands = bInput ? m_cCurrentChannels.m_acInputs[c].m_acBands
                                  : m_cCurrentChannels.m_acOutputs[c - RZ8_NUM_INPUTS].m_acBands;
    const int32_t lModule = bInput ? -1 : nGetModuleOfChannel(int32_t(c));
    // Only outputs can have this set, since an input has module -1. It decides below whether the
    // removed band's message is built before or after its index is wiped.
    const bool bModuleLinked =
        cFlags.bLinks && lModule >= 0 && bIsObjectInLinkGroup(uint32_t(lModule), 1, -1);
    bool bRemoved = false;
    std::vector<std::unique_ptr<CCommsMessage>> vecMoved;
    for (uint32_t n = 0; n < RZ8_PEQ_BANDS; ++n)
    {
        CFilterDynObj& cBand = acBands[n];
        // Free slots and bands of other groups share the pool and must keep their numbers.
        if (cBand.lGetGroupId() != FILTER_GROUP_CHANNEL || cBand.ucGetBandIndex() == FILTER_BAND_INDEX_NONE)
            continue;
        if (int32_t(cBand.ucGetBandIndex()) > b)
        {
            // The unit keeps each band's number in the band's record: a band that moves down goes
            // again with its new number, or the unit would keep a gap where the removed band was,
            // and the band would no longer be shown once the settings are read back.
            CParamValue cIndex(
                ParamRef{m_ulDeviceId, int32_t(c), 3, CFilterDynObj::BAND_INDEX, int32_t(n), 0});
            cIndex.ulValueType = PVT_INTEGER;
            cIndex.lValue = int32_t(cBand.ucGetBandIndex()) - 1;
            cIndex.ulValue = uint32_t(cIndex.lValue);
            if (std::unique_ptr<CCommsMessage> pcMoved = cBand.pcSetParameter(cIndex, cFlags.bSend))
                vecMoved.push_back(std::move(pcMoved));
            // Without this, a band just moved from b + 1 to b would match the test below and be
            // removed as well.
            continue;
        }
        if (int32_t(cBand.ucGetBandIndex()) != b)
            continue;
        bRemoved = true;
        // The band's record goes with its own (default) gain: the command's value is no band value,
        // and taking it would leave a band the settings checks refuse.
        CParamValue cSet(ParamRef{m_ulDeviceId, int32_t(c), 3, 0, int32_t(n), 0});
        cSet.ulValueType = PVT_LEVEL;
        if (bInput)
        {
            // The defaults come first so that the gain read on the next line is the default one
            // and not that of the removed band.
            cBand.vSetDefaults();
            cSet.lValue = cBand.m_lGain;
            pcMessage = cBand.pcSetParameter(cSet, true);
        }
        else
        {
            // An output band also has limits stored under the same slot. They are cleared with it,
            // or the next band to take the slot would inherit them.
            m_cCurrentLimits[c - RZ8_NUM_INPUTS].m_acBandLimits[n] = FilterLimits{};
            cBand.vSetDefaults();
            cSet.lValue = cBand.m_lGain;
            // Group and index are put back after the defaults because the linked case below still
            // needs them in the message.
            cBand.vSetGroupId(FILTER_GROUP_CHANNEL);
            cBand.vSetBandIndex(uint8_t(b));
            // A linked module's members learn which band went while it still carries its number.
            if (bModuleLinked)
            {
                // The message is built before the second reset, while the band has index b. In the
                // other branch the reset comes first, so the record goes out as a free slot.
                pcMessage = cBand.pcSetParameter(cSet, true);
                cBand.vSetDefaults();
            }
            else
            {
                cBand.vSetDefaults();
                pcMessage = cBand.pcSetParameter(cSet, true);
            }
        }
        if (pcMessage && cFlags.bNoRepeatCheck)
            pcMessage->m_bNoRepeatCheck = true;
    }
    // The moved bands are queued only when online; otherwise their messages are freed with the
    // vector. Their new indexes are already in the records either way.
    if (m_pCore && m_pCore->m_bOnline)
        for (std::unique_ptr<CCommsMessage>& pcMoved : vecMoved)
            vAddCommsMessage(pcMoved.release());
    // The limits changed above go out in a message of their own, needed only if an output band was
    // really found and removed.
    if (!bInput && bRemoved)
        vAddCommsMessage(pcBuildChannelLimitsMessage(c, 0));
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
    {
        pcPanel->vRemoveBandCurve(c, b);
        pcPanel->vSelectPEQBand(c, -1, FILTER_GROUP_CHANNEL);
    }
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    return true;
}

// Asks first, then has the core run the reset as a command. The question arrives with the channel
// in ulExData1, while the reset names it in the reference itself, which keeps the two apart
// although both use method 1005.
void CRZ8Device::vAskResetChannelPEQ(int32_t lChannel)
{
    if (lChannel < 0 || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return;
    if (!bShowMessageBox(CXPString(s_szRZ8ResetPEQQuestion), 1))
        return;
    CCore* pcCore = m_pCore;
    CParamValue cReset(ParamRef{m_ulDeviceId, lChannel, -1, 1005, 0, 0});
    cReset.ulValueType = PVT_ONOFF;
    cReset.ulValue = 1;
    if (!pcCore)
        return;
    pcCore->ulExecuteCommand(cReset, nullptr, nullptr, s_cRZ8PanelCommand);
    // Emptied after the reset so that a step it may have recorded goes too, in keeping with the
    // question's warning. The toolbar is redrawn last, when the history is already empty.
    pcCore->vClearUndoRedo();
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}
