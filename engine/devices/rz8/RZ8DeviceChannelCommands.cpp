// The channel branch of the RZ8 command handler (references on channels 0-15): what follows a
// change beyond the object itself. A source gain or selector of an output goes to every way of the
// output's module; an output delay is limited so that no total delay it is part of passes 1.3 s;
// the limiter's derived attack values follow the high-pass it is tied to; the bypass-all action
// holds the bands it bypassed so that the next toggle restores only those; the panel and the other
// views are told. The objects themselves take their values in bApplyChannelValue.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/DBLimiterObj.h"
#include "model/FilterDynObj.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Turns the panel's address into the plain number a UI message carries; a null panel gives 0.
uint64_t ullRZ8ChannelPanelWord(CBaseControlPanel* pcPanel)
{
    return reinterpret_cast<uintptr_t>(pcPanel);
}
} // namespace

// Lets the core find the views that show this reference. The rectangle list is required by the
// call and is dropped here, so a caller that needs a repaint posts a panel message of its own.
// Without a core nothing happens.
void CRZ8Device::vUpdateViewsOf(const CParamValue& cValue)
{
    if (CCore* pcCore = m_pCore)
    {
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}

// The message names the base panel, not the RZ8 panel object, and is dropped while no panel
// exists. Being posted, it is handled after the current command has returned.
void CRZ8Device::vPostPanelMessage(uint32_t ulMessage)
{
    if (!m_pControlPanel)
        return;
    PostUIMessage(m_pCore, ulMessage, ullRZ8ChannelPanelWord(m_pControlPanel->pcGetBasePanel()), 0);
}

// Same target as vPostPanelMessage, but the shared helper chooses between posting and sending, so
// a caller must be ready for the panel to redraw before this returns.
void CRZ8Device::vSendPanelMessage(uint32_t ulMessage)
{
    if (!m_pControlPanel)
        return;
    vPostOrSendPanelMessage(m_pCore, ulMessage, ullRZ8ChannelPanelWord(m_pControlPanel->pcGetBasePanel()));
}

bool CRZ8Device::bIsPanelShownInView(int32_t nView) const
{
    return m_pControlPanel && m_pControlPanel->bIsShown() && m_pControlPanel->nGetView() == nView;
}

// Gives output numbers counted from 0, not channel numbers: a caller adds RZ8_NUM_INPUTS to
// address the channel. A module number out of range, such as that of an output in no module, gives
// an empty list, so loops over the result need no check of their own.
std::vector<uint32_t> CRZ8Device::vecGetModuleWayOutputs(int32_t lModule) const
{
    std::vector<uint32_t> vecOutputs;
    if (lModule < 0 || lModule >= int32_t(RZ8_MODULE_SLOTS))
        return vecOutputs;
    const CModuleInfo& c = m_cCurrentModules[size_t(lModule)];
    // The stored way count is held to the array's size before it is used as a loop bound. Entries
    // that name no existing output are skipped, so the list can be shorter than this count.
    const int32_t lWays = std::clamp<int32_t>(c.m_ulNumWays, 0, MODULE_WAY_COUNT);
    for (int32_t w = 0; w < lWays; ++w)
        if (c.m_ucWayOutputs[size_t(w)] < RZ8_NUM_OUTPUTS)
            vecOutputs.push_back(c.m_ucWayOutputs[size_t(w)]);
    return vecOutputs;
}

// False ends the command with no message and no preset change; true lets the caller's common tail
// run, even where nothing was changed. A message for the unit is handed back in pcMessage. In most
// branches the object takes its value first and the followers run after it, because they read the
// new state from the image.
bool CRZ8Device::bExecuteChannelCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                        std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Meters of the physical inputs and failover channels sit on channels 16-55.
    if (r.ulObj == 7 && r.ulExData1 == 1)
    {
        // Handled ahead of the channel check below, which would turn these higher numbers away.
        vApplyInputMeter(cValue, pcMessage);
        return true;
    }
    if (r.ulChIdx < 0 || r.ulChIdx >= int32_t(RZ8_NUM_CHANNELS))
        return false;
    const uint32_t c = uint32_t(r.ulChIdx);
    const bool bInput = c < RZ8_NUM_INPUTS;
    const bool bSend = cFlags.bSend;
    switch (r.ulObj)
    {
    // Object -1 stands for the channel as a whole. The bypass-all toggle queues its messages
    // itself, one for a band, so pcMessage is left as it came.
    case -1:
        if (r.ulMthd == 1005)
            vResetChannelPEQ(c);
        if (r.ulMthd == 1006)
            vToggleChannelBypassAll(c);
        return true;
    case 0:
        if (!bApplyChannelValue(cValue, bSend, pcMessage))
            return false;
        vAfterGainChange(cValue, bSend);
        return true;
    case 1:
        if (bInput)
        {
            if (!bApplyChannelValue(cValue, bSend, pcMessage))
                return false;
            // The cast turns a negative source index into a huge number, so this one comparison
            // covers both ends of the array. The indicator is set from the stored flag, not from
            // the incoming value.
            if (m_pControlPanel && uint32_t(r.ulExData2) < RZ8_SOURCES)
                m_pControlPanel->vSetSourceSelectorState(
                    IRZ8Panel::INDICATOR_INPUT_SOURCE, c, uint32_t(r.ulExData2),
                    (m_cCurrentChannels.m_acInputs[c].m_acSourceGains[size_t(r.ulExData2)].m_ucFlags & 1) !=
                        0);
        }
        else if (r.ulMthd == 0 || r.ulMthd == 1)
            vApplyToModuleWays(cValue, bSend, pcMessage);
        if (bSend && r.ulMthd == 0)
            vSendDeviceSummaryToRemotes();
        // With sending off the value did not start as a change to be sent from here, so an open
        // view 4 is told to redraw.
        if (!bSend && r.ulMthd == 1 && bIsPanelShownInView(4))
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return true;
    case 2:
        if (bInput || r.ulMthd != 0)
            return bApplyChannelValue(cValue, bSend, pcMessage);
        // The limited copy is what gets stored and sent; the caller's cValue keeps the delay that
        // was asked for.
        return bApplyChannelValue(cLimitOutputDelay(cValue, cFlags.bLinks), bSend, pcMessage);
    case 3:
    {
        if (!bApplyChannelValue(cValue, bSend, pcMessage))
            return false;
        // The limiter's attack follows the high-pass it is tied to.
        ParamRef cPool = r;
        // A band number alone does not tell which filter is meant, since the high-pass is numbered
        // among the bands. The reference is resolved to its object and the addresses are compared.
        // Inputs are ruled out first, as the index into the outputs would be negative for them.
        const bool bHighPass = !bInput && pcResolveBandChange(r, cPool) ==
                                              &m_cCurrentChannels.m_acOutputs[c - RZ8_NUM_INPUTS].m_cHighPass;
        if (bHighPass && (r.ulMthd == 2 || r.ulMthd == 5))
            vFollowHighPassInLimiter(c, cValue, bSend);
        return true;
    }
    case 5:
    {
        if (!bInput)
            return false;
        const ParamRef cThreshold{m_ulDeviceId, r.ulChIdx, 5, 0, 0, 0};
        // Read before the value is applied, because the old threshold is gone afterwards. The new
        // one is read back from the object instead of being taken from cValue, so the comparison
        // is between two stored values.
        const int32_t lOld = cGetParameter(cThreshold).lValue;
        if (!bApplyChannelValue(cValue, bSend, pcMessage))
            return false;
        const int32_t lNew = cGetParameter(cThreshold).lValue;
        // At the top of the range the compressor is off: its other controls show or hide.
        if (r.ulMthd == 0 && ((lOld == RZ8_THRESHOLD_OFFSET) != (lNew == RZ8_THRESHOLD_OFFSET)) &&
            m_pControlPanel && m_pControlPanel->nGetView() == 1 &&
            m_pControlPanel->ulGetSelectedChannel() == c)
        {
            m_pControlPanel->vUpdateCompressorControls(c);
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        }
        return true;
    }
    case 16:
        if (bInput)
            return false;
        // Must stay ahead of the apply: vFollowLimiterChange takes the new value from cValue and
        // reads the other settings from the limiter as it was before the change.
        vFollowLimiterChange(c, cValue, bSend);
        if (!bApplyChannelValue(cValue, bSend, pcMessage))
            return false;
        if (r.ulMthd == 12)
        {
            // View 2 is set again although it is already the current one, so that the panel goes
            // through its view setup with the changed limiter; the redraw follows that.
            if (m_pControlPanel && m_pControlPanel->nGetView() == 2)
                m_pControlPanel->vSetView(2);
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        }
        return true;
    case 17:
        if (bInput)
        {
            if (!bApplyChannelValue(cValue, bSend, pcMessage))
                return false;
            const uint32_t k = uint32_t(r.ulExData1);
            if (r.ulMthd == 1 && m_pControlPanel && k < RZ8_SOURCES)
            {
                // Read after the apply, so the combo and the indicator colour show the type the
                // selector now holds.
                const uint32_t ulType = m_cCurrentChannels.m_acInputs[c].m_acSourceSelects[k].ucGetType();
                m_pControlPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_INPUT_SOURCE, c, k, ulType);
                m_pControlPanel->vSetSourceIndicatorColour(IRZ8Panel::INDICATOR_INPUT_SOURCE, c, k, ulType);
                vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
            }
        }
        else
            vApplyToModuleWays(cValue, bSend, pcMessage);
        if (!bSend && r.ulMthd == 0 && bIsPanelShownInView(4))
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    case 18:
        // Display options of the FIR view, on the edit copy of the flags word that saving the edited
        // module writes back and sends: no message, no preset change.
        if (!bInput && r.ulMthd >= 4 && r.ulMthd <= 6)
        {
            // Methods 4, 5 and 6 map to bits 1, 2 and 3: method 5 gives 1 << 2 = 4. A value of
            // exactly 1 sets the bit, anything else clears it; the other flags stay as they are.
            const uint32_t ulBit = 1u << (r.ulMthd - 3);
            uint32_t& ulFlags = m_aulEditFIRFlags[c - RZ8_NUM_INPUTS];
            ulFlags = cValue.ulValue == 1 ? (ulFlags | ulBit) : (ulFlags & ~ulBit);
        }
        return false;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return bApplyChannelValue(cValue, bSend, pcMessage);
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
        // The limit editor: no message, no preset change.
        vApplyLimitEditor(cValue);
        return false;
    case 401:
        return bExecuteInputInfoCommand(cValue, cFlags, pcMessage);
    default:
        // Nothing of the channel: no change, no message; the tail still runs.
        return true;
    }
}

// Runs once the gain object holds its value. Method 0 also moves the module level shown under
// method 7, which is a reference of its own: views bound to it would keep the old figure if they
// were not told here.
void CRZ8Device::vAfterGainChange(const CParamValue& cValue, bool bSend)
{
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t c = uint32_t(r.ulChIdx);
    if (c < RZ8_NUM_INPUTS && r.ulMthd == 1 && (m_cCurrentChannels.m_acInputs[c].m_cInputInfo.m_lFlags & 1) &&
        m_pCore)
        PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    if (bSend && r.ulMthd == 0)
        vSendDeviceSummaryToRemotes();
    if (!bSend && r.ulMthd == 1 && m_pControlPanel && m_pControlPanel->nGetView() == 4)
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
    if (r.ulMthd == 0)
    {
        CParamValue cTotal(ParamRef{m_ulDeviceId, r.ulChIdx, 0, 7, 0, 0});
        cTotal.ulValueType = PVT_LEVEL;
        cTotal.lValue = ulGetModuleParamThroughCore(c);
        vUpdateViewsOf(cTotal);
    }
}

// Repeats one change on each output of the module. The caller can take back a single message, so
// the messages of earlier ways are queued here and the last one is left in pcMessage. With outputs
// 2, 3 and 5, those of 2 and 3 are queued and that of 5 is returned.
void CRZ8Device::vApplyToModuleWays(const CParamValue& cValue, bool bSend,
                                    std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    const bool bSelector = r.ulObj == 17;
    const uint32_t k = bSelector ? uint32_t(r.ulExData1) : uint32_t(r.ulExData2);
    // A negative index is caught too, as it becomes a large unsigned number; k indexes the source
    // arrays below.
    if (k >= RZ8_SOURCES)
        return;
    // An output outside every module changes nothing.
    for (const uint32_t w : vecGetModuleWayOutputs(nGetModuleOfChannel(r.ulChIdx)))
    {
        CParamValue cWay = cValue;
        cWay.m_cParamRef.ulChIdx = int32_t(w + RZ8_NUM_INPUTS);
        if (bSelector)
        {
            cWay.m_cParamRef.ulExData2 = 0;
            cWay.lValue = 0;
        }
        else if (r.ulMthd == 0)
            cWay.ulValueType = PVT_LEVEL;
        CRZ8OutputChannel& out = m_cCurrentChannels.m_acOutputs[w];
        std::unique_ptr<CCommsMessage> pcWay;
        // A way that refuses the value does not stop the others, and the message of the way before
        // it stays in pcMessage.
        if (!bApplyChannelValue(cWay, bSend, pcWay))
            continue;
        // Ownership passes to the queue with release(). This has to come before the move below,
        // which would otherwise destroy the earlier way's message.
        if (pcMessage && bSend)
            vAddCommsMessage(pcMessage.release());
        pcMessage = std::move(pcWay);
        // The messages of the ways are near copies of one another; the mark keeps the queue from
        // treating one as a repeat of another.
        if (pcMessage)
            pcMessage->m_bNoRepeatCheck = true;
        if (m_pControlPanel)
        {
            if (!bSelector && r.ulMthd == 1)
                m_pControlPanel->vSetSourceSelectorState(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, w, k,
                                                         (out.m_acSourceGains[k].m_ucFlags & 1) != 0);
            if (bSelector && r.ulMthd == 1)
            {
                const uint32_t ulType = out.m_acSourceSelects[k].ucGetType();
                m_pControlPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, w, k, ulType);
                m_pControlPanel->vSetSourceIndicatorColour(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, w, k, ulType);
                vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
            }
        }
        // The incoming reference names one output, so the views of each way are told under that
        // way's own channel.
        if (!bSelector)
            vUpdateViewsOf(cWay);
    }
}

// Returns a copy whose delay is cut to what the tightest total still allows. The totals already
// contain the current delay, so it is the increase that is compared with the room left. With
// bLinks off, or outside a link group, this output's own total alone decides.
CParamValue CRZ8Device::cLimitOutputDelay(const CParamValue& cValue, bool bLinks)
{
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t c = uint32_t(r.ulChIdx);
    const int32_t lModule = nGetModuleOfChannel(r.ulChIdx);
    int64_t llLinked = 0;
    CCore* pcCore = m_pCore;
    if (bLinks && pcCore && lModule >= 0 && bIsObjectInLinkGroup(uint32_t(lModule), 1, -1))
    {
        // The way of the module that drives this output; the same way of every linked module
        // takes the same delay.
        const std::vector<uint32_t> vecWays = vecGetModuleWayOutputs(lModule);
        // Ways are matched by position, so the output's place in its module is needed to ask a
        // linked module for its counterpart. An output not found counts as way 0.
        const auto it = std::find(vecWays.begin(), vecWays.end(), c - RZ8_NUM_INPUTS);
        const int32_t lWay = it == vecWays.end() ? 0 : int32_t(it - vecWays.begin());
        const int32_t lSlot = nFindObjectInLinkGroups(uint32_t(lModule), 1);
        if (lSlot >= 0)
            for (const CRZ8GroupMember& m : m_cCurrentLinkGroups[size_t(lSlot)].sMember)
            {
                // Skips empty member slots and this module itself, whose total is taken from
                // ulGetTotalDelay below. Another module of the same device still counts.
                if (m.ulDeviceId == 0 || (m.ulDeviceId == m_ulDeviceId && m.ulMember == lModule))
                    continue;
                // A member whose device is not in the system sets no limit.
                CDevice* pcMember = pcCore->pcGetDevice(m.ulDeviceId);
                if (!pcMember)
                    continue;
                // The query answers with an output number counted from 0; the member device's own
                // input count turns it into a channel, since that device may have a different
                // number of inputs.
                const int32_t lOutput =
                    pcCore->cGetParameter(ParamRef{m.ulDeviceId, -2, 100, 112, m.ulMember, lWay}).ulValue;
                const int32_t lChannel = lOutput + int32_t(pcMember->ulGetNumInputSlots());
                const uint32_t ulTotal =
                    pcCore->cGetParameter(ParamRef{m.ulDeviceId, lChannel, -1, 115, 0, 0}).ulValue;
                llLinked = std::max<int64_t>(llLinked, ulTotal);
            }
    }
    const int64_t llOwn = ulGetTotalDelay(c, false);
    const int64_t llWorst = std::max(llOwn, llLinked);
    const int64_t llCurrent = m_cCurrentChannels.m_acOutputs[c - RZ8_NUM_INPUTS].m_cDelay.m_ulDelay;
    const int64_t llNew = cValue.ulValue;
    // Signed arithmetic: a decrease is never limited, and a total already past the limit allows no
    // increase at all.
    const int64_t llRoom = std::max<int64_t>(0, int64_t(RZ8_MAX_DELAY) - llWorst);
    CParamValue cLimited = cValue;
    // In milliseconds, for example: limit 1300, worst total 1200, current delay 50. The room is
    // 100, so a request for 200, an increase of 150, becomes 50 + 100 = 150, while a request for
    // 120 passes unchanged.
    if (llNew - llCurrent > llRoom)
        cLimited.ulValue = uint32_t(llCurrent + llRoom);
    return cLimited;
}

// Going through the core lets linked modules and peers get the derived value as well, according to
// cFlags; without a core the device executes it alone. The command comes back as a limiter change,
// but with an attack method that vFollowLimiterChange does not react to, so the chain ends there.
void CRZ8Device::vExecuteLimiterAttack(uint32_t ulChannel, int32_t lMethod, int32_t lKind, uint32_t ulValue,
                                       CExecuteFlags cFlags)
{
    CCore* pcCore = m_pCore;
    CParamValue cSet(ParamRef{m_ulDeviceId, int32_t(ulChannel), 16, lMethod, 0, 0});
    cSet.ulValueType = lKind;
    cSet.ulValue = ulValue;
    if (pcCore)
        pcCore->ulExecuteCommand(cSet, nullptr, nullptr, cFlags);
    else
        ulExecuteCommand(cSet, cFlags);
}

// Called after the high-pass has taken its value, so m_ulFrequency is already the new one. Nothing
// follows unless the limiter is on automatic.
void CRZ8Device::vFollowHighPassInLimiter(uint32_t ulChannel, const CParamValue& cValue, bool bSend)
{
    const CDBLimiterObj& cLimiter = m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_cLimiter;
    if (cLimiter.m_ucAutomatic != 1)
        return;
    const CFilterObj& cHighPass = m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_cHighPass;
    // Switching the bypass on is passed on as frequency 0; switching it off brings back the stored
    // frequency.
    const bool bBypassed = cValue.m_cParamRef.ulMthd == 5 && cValue.ulValue == 1;
    const uint32_t ulFrequency = bBypassed ? 0 : cHighPass.m_ulFrequency;
    // In mode 1 the high-pass bounds band 1 and band 2 starts at the crossover, so band 1 follows.
    // In other modes it is band 2 that follows the high-pass.
    vExecuteLimiterAttack(ulChannel,
                          cLimiter.m_ucMode == 1 ? CDBLimiterObj::BAND1_ATTACK_FROM_FREQUENCY
                                                 : CDBLimiterObj::BAND2_ATTACK_FROM_FREQUENCY,
                          PVT_FREQUENCY, ulFrequency, CExecuteFlags{.bSend = bSend, .bPeers = true});
}

// Derives the attack values from a limiter change that is not stored yet: the changed setting must
// be read from cValue, the rest from out.m_cLimiter.
void CRZ8Device::vFollowLimiterChange(uint32_t ulChannel, const CParamValue& cValue, bool bSend)
{
    CRZ8OutputChannel& out = m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS];
    const ParamRef& r = cValue.m_cParamRef;
    const CExecuteFlags cDerived{.bLinks = true, .bPeers = true};
    const uint32_t ulHighPass = out.m_cHighPass.m_ucBypass == 1 ? 0 : out.m_cHighPass.m_ulFrequency;
    // Switching automatic on derives both bands at once from the present settings. It is tested
    // before the check of m_ucAutomatic, which still holds the old state at this point.
    if (r.ulMthd == CDBLimiterObj::AUTOMATIC && cValue.ulValue == 1)
    {
        vExecuteLimiterAttack(ulChannel, CDBLimiterObj::BAND1_ATTACK_FROM_FREQUENCY, PVT_FREQUENCY,
                              ulHighPass, cDerived);
        vExecuteLimiterAttack(ulChannel, CDBLimiterObj::BAND2_ATTACK_FROM_FREQUENCY, PVT_FREQUENCY,
                              out.m_cLimiter.m_ucMode == 1 ? out.m_cLimiter.m_ulCrossover : ulHighPass,
                              cDerived);
        return;
    }
    if (out.m_cLimiter.m_ucAutomatic != 1)
        return;
    if (r.ulMthd == CDBLimiterObj::CROSSOVER)
        vExecuteLimiterAttack(ulChannel, CDBLimiterObj::BAND2_ATTACK_FROM_FREQUENCY, PVT_FREQUENCY,
                              out.m_cLimiter.m_ucMode == 1 ? cValue.ulValue : 0,
                              CExecuteFlags{.bSend = bSend, .bLinks = true, .bPeers = true});
    else if (r.ulMthd == CDBLimiterObj::MODE)
    {
        vExecuteLimiterAttack(ulChannel, CDBLimiterObj::BAND1_ATTACK_FROM_FREQUENCY, PVT_FREQUENCY,
                              out.m_cHighPass.m_ulFrequency, cDerived);
        // The mode is taken from cValue, as m_ucMode is still the old one. With a crossover of
        // 1000 and a high-pass of 80, band 2 gets 1000 when mode 1 is chosen and 80 for another
        // mode.
        vExecuteLimiterAttack(
            ulChannel, CDBLimiterObj::BAND2_ATTACK_FROM_FREQUENCY, PVT_FREQUENCY,
            cValue.ulValue == 1 ? out.m_cLimiter.m_ulCrossover : out.m_cHighPass.m_ulFrequency, cDerived);
    }
}

// The mask remembers which bands this action bypassed. With bands 0 to 2 and band 1 already
// bypassed, the first toggle bypasses 0 and 2 and leaves mask 101 in binary; the second frees
// those two and clears the mask, and band 1 stays bypassed.
void CRZ8Device::vToggleChannelBypassAll(uint32_t ulChannel)
{
    if (ulChannel >= RZ8_NUM_CHANNELS)
        return;
    const bool bInput = ulChannel < RZ8_NUM_INPUTS;
    // Outputs beyond those the unit has are left alone, and the toggle state does not change for
    // them.
    if (!bInput && ulChannel >= RZ8_NUM_INPUTS + std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS))
        return;
    m_abEQBypassToggle[ulChannel] ^= 1;
    const bool bOn = m_abEQBypassToggle[ulChannel] == 1;
    uint64_t& ullMask = m_aullBypassedBands[ulChannel];
    auto& acBands = bInput ? m_cCurrentChannels.m_acInputs[ulChannel].m_acBands
                           : m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_acBands;
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
    {
        CFilterDynObj& cBand = acBands[b];
        bool bEditable = false;
        // Either of these lock bits excludes an input band. For an output the lock bits come from
        // its limits, and the band must also belong to the channel itself: one owned by another
        // group is not touched.
        if (bInput)
            bEditable = (cBand.m_ucLockByte & 0x90) == 0;
        else
            bEditable = (m_cCurrentLimits[ulChannel - RZ8_NUM_INPUTS].m_acBandLimits[b].ulLockMask &
                         0x80001080u) == 0 &&
                        cBand.lGetGroupId() == FILTER_GROUP_CHANNEL;
        const uint64_t ullBit = uint64_t(1) << b;
        uint32_t ulBypass = 0;
        if (bOn && bEditable && cBand.m_ucBypass == 0)
        {
            ullMask |= ullBit;
            ulBypass = 1;
        }
        else if ((ullMask & ullBit) && bEditable)
            ullMask &= ~ullBit;
        else
            continue;
        CParamValue cSet(ParamRef{m_ulDeviceId, int32_t(ulChannel), 3, 5, int32_t(b), 0});
        cSet.ulValueType = PVT_ONOFF;
        cSet.ulValue = ulBypass;
        // The value goes straight to the band object, past the command handler, so queuing the
        // message and telling the views have to be done here.
        std::unique_ptr<CCommsMessage> pcBand = cBand.pcSetParameter(cSet, true);
        if (pcBand)
        {
            pcBand->m_bNoRepeatCheck = true;
            vAddCommsMessage(pcBand.release());
        }
        // Views know a band by its band index, while the object was addressed above by its slot b
        // in the array; the two can differ.
        CParamValue cShown(
            ParamRef{m_ulDeviceId, int32_t(ulChannel), 3, 5, int32_t(cBand.ucGetBandIndex()), 0});
        cShown.ulValueType = PVT_ONOFF;
        cShown.ulValue = ulBypass;
        vUpdateViewsOf(cShown);
    }
    if (m_pControlPanel && m_pControlPanel->bIsShown())
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
}

// Meter references use a numbering of their own, where 0 to 7 are the analogue inputs and not the
// processing channels. Channel 35 is failover 3 (35 - 32) and channel 50 is output 2 (50 - 48).
// Numbers outside 0 to 55 find no meter and are ignored.
void CRZ8Device::vApplyInputMeter(const CParamValue& cValue, std::unique_ptr<CCommsMessage>& pcMessage)
{
    const int32_t c = cValue.m_cParamRef.ulChIdx;
    CRZ8ChannelSet& s = m_cCurrentChannels;
    CMeterObj* pcMeter = nullptr;
    if (c >= 0 && c < 8)
        pcMeter = &s.m_acAnalogueInputMeters[size_t(c)];
    else if (c >= 8 && c < 16)
        pcMeter = &s.m_acAESInputMeters[size_t(c - 8)];
    else if (c >= 16 && c < 32)
        pcMeter = &s.m_acNetworkInputMeters[size_t(c - 16)];
    else if (c >= 32 && c < 40)
        pcMeter = &s.m_acFailovers[size_t(c - 32)].m_cMeter;
    else if (c >= 40 && c < 48)
        pcMeter = &s.m_acInputs[size_t(c - 40)].m_cMeter;
    else if (c >= 48 && c < 56)
        pcMeter = &s.m_acOutputs[size_t(c - 48)].m_cMeter;
    if (!pcMeter)
        return;
    // Method -1 asks for a reading, so a request is handed back in pcMessage; method 0 brings a
    // reading, which is stored without creating a message to send.
    if (cValue.m_cParamRef.ulMthd == -1)
        pcMessage = pcMeter->pcCreateGetRequest(cValue.m_cParamRef);
    else if (cValue.m_cParamRef.ulMthd == 0)
        pcMeter->pcSetParameter(cValue, false);
}
