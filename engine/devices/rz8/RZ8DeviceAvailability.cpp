// Whether a control of an RZ8 device may be used, must hide its value or shows a lock: decided
// afresh on every ask from the device's state (settings transfer, security login, network
// editing, connection), the panel's state, presets, modules, links and groups, and for processing
// objects from the object's own lock information. References outside the device's records are
// disabled, not hidden and not locked; nothing is read past an array.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/LinkGroup.h"

#include <algorithm>

namespace
{
// The question a tested object answers.
enum class ERZ8Availability
{
    // The three values travel as int through bChannelAvailability and bModuleAvailability, which
    // cast them back to this type.
    Enabled,
    Hidden,
    Locked,
};

// Puts one of the three questions to a processing object. A null object answers false to each of
// them, so callers may pass on the result of a failed lookup unchecked.
bool bAsk(const CProcObj* pcObject, ERZ8Availability eWhat, const ParamRef& cRef)
{
    switch (eWhat)
    {
    case ERZ8Availability::Enabled:
        return pcObject ? pcObject->bIsParameterEnabled(cRef) : false;
    case ERZ8Availability::Hidden:
        return pcObject ? pcObject->bIsParameterHidden(cRef) : false;
    case ERZ8Availability::Locked:
    default:
        return pcObject ? pcObject->bIsParameterLocked(cRef) : false;
    }
}

// The answer for a reference that names nothing to test: disabled, not hidden, not locked.
bool bNothingToTest(ERZ8Availability)
{
    return false;
}

constexpr uint32_t RZ8_STATUS_SECURITY = 0x80;    // bit 7 of the status flags
constexpr uint32_t RZ8_FIR_FLAG_NO_OPTIONS = 0x8; // bit 3 of an output's FIR flags
constexpr int32_t RZ8_LINK_KIND_MODULE = 1;
// Counts used bands per channel; 49 still leaves room for one more, 50 does not.
constexpr uint32_t RZ8_MAX_USED_BANDS = 50;
} // namespace

// ---- Device level -----------------------------------------------------------------------------------

bool CRZ8Device::bIsSecurityOn() const
{
    return (m_cDeviceInfo.m_ulFlags & RZ8_STATUS_SECURITY) != 0;
}

// Reads parameter 118 of the module and treats a nonzero value as set. A slot outside the array
// gives false, so callers can hand in the -1 of an output without a module.
bool CRZ8Device::bIsModuleFlagSet(int32_t lSlot)
{
    if (lSlot < 0 || lSlot >= int32_t(RZ8_MODULE_SLOTS))
        return false;
    return (m_cCurrentModules[size_t(lSlot)]
                .cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 118, lSlot, 0})
                .ulValue) != 0;
}

// An input needs only room in its own pool. An output also depends on its module: a set module
// flag refuses outright, and a module in a link needs room on each linked member as well.
bool CRZ8Device::bMayAddBand(int32_t lChannel)
{
    CRZ8ChannelSet& s = m_cCurrentChannels;
    if (lChannel >= 0 && lChannel < int32_t(RZ8_NUM_INPUTS))
        return ulCountUsedBands(s.m_acInputs[size_t(lChannel)].m_acBands) < RZ8_MAX_USED_BANDS;
    if (lChannel < int32_t(RZ8_NUM_INPUTS) || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return false;
    // Outputs follow the inputs in channel numbering, so with 8 inputs channel 11 is output 3.
    const uint32_t o = uint32_t(lChannel) - RZ8_NUM_INPUTS;
    const bool bRoom = ulCountUsedBands(s.m_acOutputs[o].m_acBands) < RZ8_MAX_USED_BANDS;
    const int32_t m = nGetModuleOfChannel(int32_t(o));
    if (m < 0 || m >= int32_t(RZ8_MODULE_SLOTS))
        return bRoom;
    if (bIsModuleFlagSet(m))
        return false;
    if (!bIsObjectInLinkGroup(uint32_t(m), RZ8_LINK_KIND_MODULE, -1))
        return bRoom;
    // Past this point the device's own output has room, which is why the early exits below can
    // answer true.
    if (!bRoom)
        return false;

    // A linked module takes a band on every member: each member's output of the same way needs room.
    CModuleInfo& cModule = m_cCurrentModules[size_t(m)];
    ParamRef r{m_ulDeviceId, -2, 100, 111, m, 0};
    const int32_t lWays = std::min<int32_t>(int32_t(cModule.cGetParameter(r).ulValue), MODULE_WAY_COUNT);
    // Finds which way of the module feeds this output, by reading method 112 for each way. It
    // stays 0 if no way matches.
    int32_t w = 0;
    for (int32_t k = 0; k < lWays; ++k)
    {
        r.ulMthd = 112;
        r.ulExData2 = k;
        if (cModule.cGetParameter(r).ulValue == o)
            w = k;
    }
    const int32_t nSlot = nFindObjectInLinkGroups(uint32_t(m), RZ8_LINK_KIND_MODULE);
    CCore* pcCore = m_pCore;
    if (nSlot < 0 || nSlot >= int32_t(RZ8_LINK_GROUP_SLOTS) || !pcCore)
        return true;
    // A link the core does not know has no members to ask.
    const CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(m_cCurrentLinkGroups[size_t(nSlot)].cGuid);
    if (!pcLink)
        return true;
    for (int i = 0; i < LINK_GROUP_SLOTS; ++i)
    {
        const CGroupMember cMember = pcLink->cGetMember(i);
        const CGroupMember* pcMember = &cMember;
        // Entries with device id 0 are passed over, and so is this module itself, whose room was
        // checked above.
        if (pcMember->m_ulDeviceId == 0)
            continue;
        if (pcMember->m_ulDeviceId == m_ulDeviceId && pcMember->m_ulIndex == m)
            continue;
        // Asked through the core because the member may sit on another device, whose records are
        // not reachable from here.
        const CParamValue cOutput =
            pcCore->cGetParameter(ParamRef{pcMember->m_ulDeviceId, -2, 100, 112, pcMember->m_ulIndex, w});
        // The member's output as a channel index: outputs follow the 8 input slots on every model.
        const int32_t lMemberChannel = int32_t(RZ8_NUM_INPUTS) + int32_t(cOutput.ulValue);
        const CParamValue cUsed =
            pcCore->cGetParameter(ParamRef{pcMember->m_ulDeviceId, lMemberChannel, -1, 98, 1, 0});
        // One full member is enough to refuse the band for the whole link.
        if (cUsed.ulValue >= RZ8_MAX_USED_BANDS)
            return false;
    }
    return true;
}

// For an input any index but -1 will do. An output must have a band of its own, its module's flag
// must be clear, and the band must still have its default limits.
bool CRZ8Device::bMayRemoveBand(int32_t lChannel, int32_t lBandIndex)
{
    if (lChannel >= 0 && lChannel < int32_t(RZ8_NUM_INPUTS))
        return lBandIndex != -1;
    if (lChannel < int32_t(RZ8_NUM_INPUTS) || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return true;
    const uint32_t o = uint32_t(lChannel) - RZ8_NUM_INPUTS;
    RZ8BandPool& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
    if (bIsModuleFlagSet(nGetModuleOfChannel(int32_t(o))) || ulCountOwnBands(acBands) == 0 ||
        lBandIndex == -1)
        return false;
    const CFilterDynObj* pcBand =
        lBandIndex >= 0 ? pcFindBand(acBands, FILTER_GROUP_CHANNEL, uint32_t(lBandIndex)) : nullptr;
    return (pcBand ? *pcBand : acBands[0]).bHasDefaultLimits();
}

// Answers in layers: a running bulk load refuses its list of methods first, then an active
// security user other than 0 refuses a second list, and only then does the rule of the single
// method count. A method without a rule is enabled.
bool CRZ8Device::bIsDeviceParameterEnabled(const ParamRef& cRef)
{
    const int32_t lMethod = cRef.ulMthd;
    const bool bBulk = m_bBulkLoad;
    if (bBulk)
        switch (lMethod)
        {
        case 12:
        case 14:
        case 15:
        case 16:
        case 18:
        case 25:
        case 26:
        case 27:
        case 29:
        case 30:
        case 35:
        case 54:
        case 108:
        case 117:
            return false;
        default:
            break;
        }
    const bool bSecurity = bIsSecurityOn();
    // With security on, user 0 passes this list, while -1 and any other nonzero user are refused.
    if (bSecurity && m_nActiveSecurityUser != 0)
        switch (lMethod)
        {
        case 0:
        case 1:
        case 2:
        case 3:
        case 5:
        case 22:
        case 65:
        case 68:
        case 101:
        case 109:
        case 110:
        case 111:
        case 143:
            return false;
        default:
            break;
        }

    const RZ8PanelState p = cGetPanelState();
    // Looks at the channel's own bands only; a number outside both ranges, such as -1, counts as
    // having none.
    const auto bHasOwnBands = [this](int32_t c)
    {
        CRZ8ChannelSet& s = m_cCurrentChannels;
        if (c >= 0 && c < int32_t(RZ8_NUM_INPUTS))
            return ulCountOwnBands(s.m_acInputs[size_t(c)].m_acBands) > 0;
        if (c >= int32_t(RZ8_NUM_INPUTS) && c < int32_t(RZ8_NUM_CHANNELS))
            return ulCountOwnBands(s.m_acOutputs[size_t(c) - RZ8_NUM_INPUTS].m_acBands) > 0;
        return false;
    };
    // Asks a selector about itself at device level, with method and indices at 0, instead of
    // passing on the caller's reference.
    const ParamRef cPlain{m_ulDeviceId, -1, 0, 0, 0, 0};
    const bool bConnected = m_bConnected;
    const uint32_t ulSelected = m_ulActivePreset;
    // The range test has to come first, since the selected preset number indexes the in-use array.
    const bool bSelectedUsed = ulSelected < RZ8_PRESET_SLOTS && m_ucPresetInUse[ulSelected] == 1;

    switch (lMethod)
    {
    case 8:
    case 10:
        return p.nView != 44;
    case 36:
    case 37:
        if (cRef.ulExData1 < 0 || cRef.ulExData1 >= int32_t(RZ8_NUM_OUTPUTS))
            return false;
        // The reference carries an output index here, not a channel number, so inputs are not
        // counted in.
        return (m_cCurrentChannels.m_acOutputs[size_t(cRef.ulExData1)].m_cFIR.m_ulFlags &
                RZ8_FIR_FLAG_NO_OPTIONS) == 0;
    case 46:
    case 47:
        // Uses the channel being edited in the panel, whereas methods 62 and 63 take the channel
        // from the reference's object field.
        return bHasOwnBands(p.nEditedChannel);
    case 57:
    case 59:
    case 61:
    {
        const CSourceSelectObj* pcSel = pcGetRoutingSelector(lMethod, cRef.ulExData1);
        return pcSel && pcSel->bIsParameterEnabled(cPlain);
    }
    case 62:
    case 63:
        return bHasOwnBands(cRef.ulObj);
    case 66:
    {
        if (!pcGetFailoverSelector(cRef.ulObj, cRef.ulExData1))
            return false;
        // An entry is enabled only if no earlier entry in the list has source type 0 or 1. With
        // types 2, 1, 3 the entries 0 and 1 are enabled and entry 2 is not.
        for (int32_t k = cRef.ulExData1 - 1; k >= 0; --k)
            if (pcGetFailoverSelector(cRef.ulObj, k)->m_ucSourceType <= 1)
                return false;
        return true;
    }
    case 67:
    {
        const CFailoverSourceSelectObj* pcSel = pcGetFailoverSelector(cRef.ulObj, cRef.ulExData1);
        return pcSel && pcSel->bIsParameterEnabled(cPlain);
    }
    case 69:
    case 72:
        return m_bShowAdvanced && bConnected;
    case 70:
    case 71:
        // Needs address mode 1 on top of the conditions for methods 69 and 72, and reads it from
        // the copy of the device info.
        return m_bShowAdvanced && bConnected && m_cDeviceInfoCopy.m_ucAddressMode == 1;
    case 75:
    case 88:
        return bConnected;
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
        // Each of the seven methods tests its own recall bit of the selected preset: 78 tests bit
        // 0, 80 tests bit 2 and 84 tests bit 6.
        return bSelectedUsed &&
               ((m_sPresetInfo[ulSelected].ulRecallFlags >> uint32_t(lMethod - 78)) & 1u) != 0;
    case 87:
        return bSelectedUsed;
    case 92:
        return m_cDeviceInfo.m_aucDeviceValues84[0] != 0;
    case 94:
    case 119:
        // These security rules split by user. With security on, user 0 enables 94, 119 and 97,
        // user -1 enables 95, and any other user enables 97 alone. With security off only 96 is
        // enabled. A bulk load disables all five.
        return bSecurity && m_nActiveSecurityUser == 0 && !bBulk;
    case 95:
        return bSecurity && m_nActiveSecurityUser == -1 && !bBulk;
    case 96:
        return !bSecurity && !bBulk;
    case 97:
        return bSecurity && m_nActiveSecurityUser != -1 && !bBulk;
    case 103:
        // Enabled as soon as any preset slot has bit 0 set, whichever preset is selected.
        return std::any_of(std::begin(m_ucPresetInUse), std::end(m_ucPresetInUse),
                           [](uint8_t b) { return (b & 1) != 0; });
    case 114:
        return (m_cDeviceInfo.m_ulFlags & 0x4u) != 0;
    case 128:
        return p.nView65SubPage != 7;
    case 140:
    case 141:
        // Applies to outputs only: the edited channel must lie past the input slots and belong to
        // the system group named by the reference.
        return p.nEditedChannel >= int32_t(ulGetNumInputSlots()) &&
               bIsChannelInSystemGroup(p.nEditedChannel, cRef.ulExData1);
    case 1003:
        return bMayAddBand(cRef.ulExData1);
    case 1004:
        return bMayRemoveBand(cRef.ulExData1, cRef.ulExData2);
    case 1005:
        // With no valid module selected the flag reads as clear, so the control stays enabled.
        return !bIsModuleFlagSet(p.nSelectedModule);
    default:
        return true;
    }
}

// ---- Channel level ----------------------------------------------------------------------------------

// The object of a channel's PEQ band number in the availability tests: own bands only, then the
// input filter, or the high-pass and low-pass of an output; null past them.
CFilterObj* CRZ8Device::pcAvailabilityBand(int32_t lChannel, int32_t lBand)
{
    // Maps a flat band number to an object. An output with 3 own bands gives them as 0 to 2, the
    // high-pass as 3, the low-pass as 4 and null from 5 on; an input stops after its one filter.
    if (lBand < 0)
        return nullptr;
    const uint32_t b = uint32_t(lBand);
    CRZ8ChannelSet& s = m_cCurrentChannels;
    if (lChannel >= 0 && lChannel < int32_t(RZ8_NUM_INPUTS))
    {
        CRZ8InputChannel& in = s.m_acInputs[size_t(lChannel)];
        const uint32_t n = ulCountOwnBands(in.m_acBands);
        if (b < n)
            return pcFindBand(in.m_acBands, FILTER_GROUP_CHANNEL, b);
        return b == n ? &in.m_cHighPass : nullptr;
    }
    if (lChannel < int32_t(RZ8_NUM_INPUTS) || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return nullptr;
    CRZ8OutputChannel& out = s.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS];
    const uint32_t n = ulCountOwnBands(out.m_acBands);
    if (b < n)
        return pcFindBand(out.m_acBands, FILTER_GROUP_CHANNEL, b);
    if (b == n)
        return &out.m_cHighPass;
    return b == n + 1 ? &out.m_cLowPass : nullptr;
}

// Answers all three questions for a channel reference. The first switch settles objects that need
// no channel record; after the channel range test the second one picks the processing object and
// passes the question on to it.
bool CRZ8Device::bChannelAvailability(const ParamRef& cRef, int eQuestion)
{
    const auto eWhat = ERZ8Availability(eQuestion);
    const bool bEnabled = eWhat == ERZ8Availability::Enabled;
    const bool bHidden = eWhat == ERZ8Availability::Hidden;
    const int32_t c = cRef.ulChIdx;
    const int32_t lObj = cRef.ulObj;

    // Objects that address no channel record, or carry no lock of their own.
    switch (lObj)
    {
    // Returning bEnabled means yes to the enabled question and no to hidden and locked.
    case 5:
    case 7:
    case 8:
    case 10:
    case 18:
    case 100:
    case 101:
    case 103:
    case 104:
    case 400:
        return bEnabled;
    case 102:
        // An index of -1 makes the control disabled and hidden; any other index makes it enabled
        // and visible. It is not locked in either case.
        return bEnabled ? cRef.ulExData1 != -1 : (bHidden && cRef.ulExData1 == -1);
    case -1:
        if (bEnabled)
            return cRef.ulMthd == 116 || cRef.ulMthd == 117 || cRef.ulMthd == 1005 || cRef.ulMthd == 1006;
        return false;
    default:
        break;
    }
    // Comes after the first switch on purpose of order: the objects above answer even without a
    // valid channel, while everything below indexes the channel arrays.
    if (c < 0 || c >= int32_t(RZ8_NUM_CHANNELS))
        return bNothingToTest(eWhat);

    const bool bInput = c < int32_t(RZ8_NUM_INPUTS);
    CRZ8ChannelSet& s = m_cCurrentChannels;
    // Exactly one of pcIn and pcOut is set, so each use below has to be chosen by bInput.
    CRZ8InputChannel* pcIn = bInput ? &s.m_acInputs[size_t(c)] : nullptr;
    CRZ8OutputChannel* pcOut = bInput ? nullptr : &s.m_acOutputs[size_t(c) - RZ8_NUM_INPUTS];
    // Gives null for an index outside the sources, which bAsk turns into false. The casts are
    // needed because the two branches have different pointer types.
    const auto pcSourceGain = [&](int32_t k) -> CProcObj*
    {
        if (k < 0 || k >= int32_t(RZ8_SOURCES))
            return nullptr;
        return bInput ? static_cast<CProcObj*>(&pcIn->m_acSourceGains[size_t(k)])
                      : static_cast<CProcObj*>(&pcOut->m_acSourceGains[size_t(k)]);
    };
    const auto pcSelector = [&](int32_t k) -> CProcObj*
    {
        if (k < 0 || k >= int32_t(RZ8_SOURCES))
            return nullptr;
        return bInput ? static_cast<CProcObj*>(&pcIn->m_acSourceSelects[size_t(k)])
                      : static_cast<CProcObj*>(&pcOut->m_acSourceSelects[size_t(k)]);
    };
    const auto pcDEQBand = [&](int32_t k) -> CProcObj*
    { return bInput && k >= 0 && k < int32_t(RZ8_DEQ_BANDS) ? &pcIn->m_acDynEQ[size_t(k)] : nullptr; };

    switch (lObj)
    {
    case 0:
        // An input's gain is not reported as hidden or locked; only the enabled question reaches
        // the object.
        if (bInput && !bEnabled)
            return false;
        return bAsk(bInput ? static_cast<CProcObj*>(&pcIn->m_cGain) : &pcOut->m_cGain, eWhat, cRef);
    case 1:
        // Source gains are indexed by the second extra field, source selectors (object 17) by the
        // first.
        return bAsk(pcSourceGain(cRef.ulExData2), eWhat, cRef);
    case 2:
        // The delay object holds the rule of its lock bits: method 0 by its limits or lock byte,
        // the other methods enabled, hidden and locked. An input's delay is never hidden or locked.
        if (bInput && !bEnabled)
            return false;
        return bAsk(bInput ? &pcIn->m_cDelay : &pcOut->m_cDelay, eWhat, cRef);
    case 3:
    {
        if (bInput && eWhat == ERZ8Availability::Locked)
            return false;
        CFilterObj* pcBand = pcAvailabilityBand(c, cRef.ulExData1);
        // A band number that maps to no filter hides its control, so controls past the last band
        // disappear instead of showing as disabled.
        if (!pcBand)
            return bHidden; // disabled, hidden, not locked
        return bAsk(pcBand, eWhat, cRef);
    }
    case 6:
        if (!bInput)
            return bAsk(pcSourceGain(cRef.ulExData2), eWhat, cRef);
        // For an input this object is first a dynamic EQ band chosen by the first extra field. If
        // that index is out of range, the control is disabled, method 4 is hidden, and the
        // remaining questions go to the source gain.
        if (CProcObj* pcBand = pcDEQBand(cRef.ulExData1))
            return bAsk(pcBand, eWhat, cRef);
        if (bEnabled)
            return false;
        if (bHidden && cRef.ulMthd == 4)
            return true;
        return bAsk(pcSourceGain(cRef.ulExData2), eWhat, cRef);
    case 9:
        if (bInput)
        {
            if (cRef.ulExData1 < 0 || cRef.ulExData1 >= int32_t(RZ8_DEQ_BANDS))
                return bNothingToTest(eWhat);
            return bAsk(&pcIn->m_acDynEQMeters[size_t(cRef.ulExData1)], eWhat, cRef);
        }
        // For an output, hiding depends on the index alone: -1 is hidden and any other number is
        // visible, even if it maps to no filter.
        if (bHidden)
            return cRef.ulExData1 == -1;
        {
            CFilterObj* pcBand = pcAvailabilityBand(c, cRef.ulExData1);
            return pcBand ? bAsk(pcBand, eWhat, cRef) : false;
        }
    case 16:
        return bInput ? bNothingToTest(eWhat) : bAsk(&pcOut->m_cLimiter, eWhat, cRef);
    case 17:
        return bAsk(pcSelector(cRef.ulExData1), eWhat, cRef);
    default:
        return bNothingToTest(eWhat);
    }
}

// ---- The three questions ----------------------------------------------------------------------------

bool CRZ8Device::bIsParameterEnabled(const ParamRef& cRef)
{
    // Channel -1 addresses the device and -2 its modules. Any other value, further negative ones
    // included, goes to the channel rules, which do their own range test.
    switch (cRef.ulChIdx)
    {
    case -1:
        return bIsDeviceParameterEnabled(cRef);
    case -2:
        return bModuleAvailability(cRef, int(ERZ8Availability::Enabled));
    default:
        return bChannelAvailability(cRef, int(ERZ8Availability::Enabled));
    }
}

// Device-level controls are not hidden by this class, only disabled; modules and channels ask
// their objects.
bool CRZ8Device::bIsParameterHidden(const ParamRef& cRef)
{
    switch (cRef.ulChIdx)
    {
    case -1:
        return false;
    case -2:
        return bModuleAvailability(cRef, int(ERZ8Availability::Hidden));
    default:
        return bChannelAvailability(cRef, int(ERZ8Availability::Hidden));
    }
}

bool CRZ8Device::bIsParameterLocked(const ParamRef& cRef)
{
    switch (cRef.ulChIdx)
    {
    case -1:
        return false;
    case -2:
        return bModuleAvailability(cRef, int(ERZ8Availability::Locked));
    default:
        return bChannelAvailability(cRef, int(ERZ8Availability::Locked));
    }
}

bool CRZ8Device::bModuleAvailability(const ParamRef& cRef, int eQuestion)
{
    const auto eWhat = ERZ8Availability(eQuestion);
    const int32_t m = cRef.ulExData1;
    // The module slot is in the first extra field. Only object 0, the gain, and object 2, the
    // delay, are asked; other objects count as enabled, visible and unlocked.
    if (m < 0 || m >= int32_t(RZ8_MODULE_SLOTS) || (cRef.ulObj != 0 && cRef.ulObj != 2))
        return eWhat == ERZ8Availability::Enabled;
    CModuleInfo& cModule = m_cCurrentModules[size_t(m)];
    return cRef.ulObj == 0 ? bAsk(&cModule.m_cGain, eWhat, cRef) : bAsk(&cModule.m_cDelay, eWhat, cRef);
}
