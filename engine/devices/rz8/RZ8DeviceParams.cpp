// The parameter address space of an RZ8 device: every reference a control, the system view or a
// wall-remote editor asks about is answered here, afresh on every ask, from the current settings
// image, the group and link mirrors and the panel's state. Reading never changes the device.
//
// Every index a reference carries (channel, band, source, module slot, way, meter) is checked
// before it is used: a reference outside the device's records answers the empty value. Nothing
// here takes a lock: controls ask on the main thread while they draw, and the values the comms
// thread writes (meters, status words) are single words read whole.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Silence on a level meter, in 1/100 dB.
constexpr int32_t RZ8_METER_SILENCE = -20000;
// Dynamics thresholds and limiter levels travel from the unit with this offset added.
constexpr int32_t RZ8_LIMITER_HEADROOM = 2200;
// The view of the control panel that shows the FIR options.
constexpr int32_t RZ8_VIEW_FIR = 44;

// Shared maker for plain 32-bit answers such as counts, on/off states and delays. The caller picks
// the type, and the reference goes into the value so that the answer can be matched to the
// question.
CParamValue cRZ8Value(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
{
    CParamValue v(cRef);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    return v;
}

// Levels are signed and go into lValue, where cRZ8Value fills ulValue. Code that reads a level
// back, such as lGetMeterCeiling, has to use lValue too.
CParamValue cRZ8Level(const ParamRef& cRef, int32_t lLevel)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_LEVEL;
    v.lValue = lLevel;
    return v;
}

CParamValue cRZ8Text(const ParamRef& cRef, const std::string& str)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(str);
    return v;
}

// Used for positions packed by llRZ8Position. Unlike the other makers it sets no type itself and
// leaves the value to vSetInt64.
CParamValue cRZ8Int64(const ParamRef& cRef, int64_t llValue)
{
    CParamValue v(cRef);
    v.vSetInt64(llValue);
    return v;
}

// x in the low and y in the high 32 bits.
int64_t llRZ8Position(int32_t lX, int32_t lY)
{
    // Both halves pass through uint32_t because a negative x would otherwise be sign-extended and
    // overwrite y. With x = -1 and y = 2 the result is 0x00000002FFFFFFFF.
    return int64_t((uint64_t(uint32_t(lY)) << 32) | uint64_t(uint32_t(lX)));
}

// A fixed char field up to its first zero byte, never past its end.
template <size_t N> std::string strRZ8Field(const char (&ach)[N])
{
    // The bound N matters for a field filled to its last byte: it has no zero, and the text is
    // then all N characters.
    return std::string(ach, strnlen(ach, N));
}
// Same rule for names held in a std::array, which does not bind to the char array overload above.
template <size_t N> std::string strRZ8Field(const std::array<char, N>& ach)
{
    return std::string(ach.data(), strnlen(ach.data(), N));
}

// The source of a selector as the drop-downs show it: empty while it selects nothing, else its
// number counted from 1.
CParamValue cRZ8SourceText(const ParamRef& cRef, bool bEnabled, int64_t llSource)
{
    // Source 0 reads "1". The number is 64 bits wide, so adding 1 to the largest 32-bit source
    // does not wrap.
    return cRZ8Text(cRef, bEnabled ? std::to_string(llSource + 1) : std::string());
}
} // namespace

// ---- Bands ------------------------------------------------------------------------------------------

uint32_t CRZ8Device::ulCountOwnBands(const RZ8BandPool& acBands)
{
    // Counts the bands the channel itself owns and leaves out free ones and those held for a
    // group. The result is also a border in the band numbering: the number equal to it names the
    // high-pass, and on outputs the next one names the low-pass.
    return uint32_t(std::count_if(acBands.begin(), acBands.end(),
                                  [](const CFilterDynObj& c)
                                  { return c.lGetGroupId() == FILTER_GROUP_CHANNEL; }));
}

// Counts own and group bands together, so it is never below ulCountOwnBands as long as a band
// owned by the channel does not report itself free.
uint32_t CRZ8Device::ulCountUsedBands(const RZ8BandPool& acBands)
{
    return uint32_t(
        std::count_if(acBands.begin(), acBands.end(), [](const CFilterDynObj& c) { return !c.bIsFree(); }));
}

// A band's place in the pool is not its band index, so the whole pool is searched for the pair of
// owner and index. The first match wins. Null means that the owner has no such band, which callers
// must expect even for an index below a band count.
CFilterDynObj* CRZ8Device::pcFindBand(RZ8BandPool& acBands, int32_t lOwner, uint32_t ulBandIndex)
{
    if (ulBandIndex >= RZ8_PEQ_BANDS)
        return nullptr;
    for (CFilterDynObj& c : acBands)
        if (c.lGetGroupId() == lOwner && c.ucGetBandIndex() == ulBandIndex)
            return &c;
    return nullptr;
}

// Finds a filter by channel, owner and band number. Own bands come first, then the high-pass and,
// for outputs, the low-pass: with 5 own bands, 5 is the high-pass and 6 the low-pass. The pointer
// leads into the current settings, so writing through it changes them.
CFilterObj* CRZ8Device::pcFindChannelFilter(uint32_t ulChannel, int32_t lOwner, uint32_t ulBand)
{
    CRZ8ChannelSet& s = m_cCurrentChannels;
    if (ulChannel < RZ8_NUM_INPUTS)
    {
        // The count decides what a number means, so it is taken anew on each call: adding or
        // removing an own band moves the high-pass to another number.
        CRZ8InputChannel& in = s.m_acInputs[ulChannel];
        const uint32_t n = ulCountOwnBands(in.m_acBands);
        if (ulBand < n)
            return pcFindBand(in.m_acBands, lOwner, ulBand);
        return ulBand == n ? &in.m_cHighPass : nullptr;
    }
    if (ulChannel >= RZ8_NUM_CHANNELS)
        return nullptr;
    CRZ8OutputChannel& out = s.m_acOutputs[ulChannel - RZ8_NUM_INPUTS];
    // A group's band is tried before the numbering of the own bands. If the group owns a band with
    // index 5 and the channel has 5 own bands, number 5 gives the group's band; without such a
    // band it falls through to the high-pass.
    if (lOwner != FILTER_GROUP_CHANNEL && lOwner != FILTER_GROUP_FREE)
        if (CFilterDynObj* pcBand = pcFindBand(out.m_acBands, lOwner, ulBand))
            return pcBand;
    const uint32_t n = ulCountOwnBands(out.m_acBands);
    if (ulBand == n)
        return &out.m_cHighPass;
    if (ulBand == n + 1)
        return &out.m_cLowPass;
    if (ulBand > n + 1)
        return nullptr;
    // Reached for numbers below the own-band count. A group owner has already missed in the search
    // above and misses here again, which gives null.
    return pcFindBand(out.m_acBands, lOwner, ulBand);
}

// Finds a band through a module: the module's first way names an output, and that output's pool is
// searched. The module's other ways are not looked at.
CFilterDynObj* CRZ8Device::pcFindModuleBand(uint32_t ulSlot, int32_t lOwner, uint32_t ulBandIndex)
{
    if (ulSlot >= RZ8_MODULE_SLOTS)
        return nullptr;
    // Addresses the module object directly with method 112, the output of a way; the last 0 is the
    // way. cGetModuleParameter uses the same method to match ways to outputs.
    ParamRef r{m_ulDeviceId, -2, 100, 112, int32_t(ulSlot), 0};
    const uint32_t ulOutput = m_cCurrentModules[ulSlot].cGetParameter(r).ulValue;
    // The answer is used as an array index below, so a way that names no existing output has to
    // stop here.
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return nullptr;
    RZ8BandPool& acBands = m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands;
    // The limit is the count of used bands, not of own ones, because lOwner may be a group whose
    // bands are numbered after the channel's own.
    if (ulBandIndex >= ulCountUsedBands(acBands))
        return nullptr;
    return pcFindBand(acBands, lOwner, ulBandIndex);
}

CDEQObj* CRZ8Device::pcGetInputDEQBand(uint32_t ulInput, uint32_t ulBand)
{
    if (ulInput >= RZ8_NUM_INPUTS || ulBand >= RZ8_DEQ_BANDS)
        return nullptr;
    return &m_cCurrentChannels.m_acInputs[ulInput].m_acDynEQ[ulBand];
}

// Takes a channel number, not an output number: the first output is channel RZ8_NUM_INPUTS. Inputs
// give null, and the lower bound also keeps the subtraction below from wrapping.
CRZ8OutputFIRObj* CRZ8Device::pcGetOutputFIRObject(uint32_t ulChannel)
{
    if (ulChannel < RZ8_NUM_INPUTS || ulChannel >= RZ8_NUM_CHANNELS)
        return nullptr;
    return &m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_cFIR;
}

uint32_t CRZ8Device::ulGetSelectedPreset() const
{
    return m_ulActivePreset;
}

// The range test must stay first, since it guards the table access. An entry counts as used at
// exactly 1; other non-zero values do not.
bool CRZ8Device::bIsSelectedPresetUsed() const
{
    return m_ulActivePreset < RZ8_PRESET_SLOTS && m_ucPresetInUse[m_ulActivePreset] == 1;
}

// The PEQ band, input filter, high-pass or low-pass that a channel reference's band number names
// (object 3), or null: band numbers below the own-band count name own bands by band index; for an
// output ulExData2 may name a group owner, whose bands count after the own ones.
CFilterObj* CRZ8Device::pcResolveBandReference(const ParamRef& cRef)
{
    const uint32_t c = uint32_t(cRef.ulChIdx);
    // As an unsigned number a negative band becomes very large and fails the tests against the
    // band counts, so no separate check for negatives is needed.
    const uint32_t ulBand = uint32_t(cRef.ulExData1);
    CRZ8ChannelSet& s = m_cCurrentChannels;
    if (c < RZ8_NUM_INPUTS)
    {
        CRZ8InputChannel& in = s.m_acInputs[c];
        const uint32_t n = ulCountOwnBands(in.m_acBands);
        if (ulBand < n)
            return pcFindBand(in.m_acBands, FILTER_GROUP_CHANNEL, ulBand);
        return ulBand == n ? &in.m_cHighPass : nullptr;
    }
    if (c >= RZ8_NUM_CHANNELS)
        return nullptr;
    CRZ8OutputChannel& out = s.m_acOutputs[c - RZ8_NUM_INPUTS];
    const uint32_t n = ulCountOwnBands(out.m_acBands);
    const int32_t lOwner = cRef.ulExData2;
    // A reference that names no group means the channel's own bands, and the free owner is read
    // the same way: the search below uses the channel as owner in both cases.
    if (lOwner == FILTER_GROUP_CHANNEL || lOwner == FILTER_GROUP_FREE)
    {
        if (ulBand < n)
            return pcFindBand(out.m_acBands, FILTER_GROUP_CHANNEL, ulBand);
    }
    else if (ulBand < ulCountUsedBands(out.m_acBands))
        return pcFindBand(out.m_acBands, lOwner, ulBand);
    // With 5 own and 3 group bands, number 6 under the channel owner is the low-pass (n + 1).
    // Under a group owner 6 is below the used count of 8, so it was already answered above as a
    // group band or null. The two fixed numbers name the filters without knowing n.
    if (ulBand == n || ulBand == RZ8_HIGH_PASS_BAND)
        return &out.m_cHighPass;
    if (ulBand == n + 1 || ulBand == RZ8_LOW_PASS_BAND)
        return &out.m_cLowPass;
    return nullptr;
}

// ---- Dispatch ---------------------------------------------------------------------------------------

CParamValue CRZ8Device::cGetParameter(const ParamRef& cRef)
{
    // Negative channel indexes select an address space instead of a channel, and in most of them
    // ulExData1 then carries the group or module.
    switch (cRef.ulChIdx)
    {
    case -4:
        return cGetLinkGroupParameter(cRef);
    case -3:
        return cGetSystemGroupParameter(cRef);
    case -2:
        return cGetModuleParameter(cRef);
    case -1:
        return cGetDeviceParameter(cRef);
    default:
        // Other negative indexes land here as well. They are refused by the channel range check,
        // except for meters and edit limits, which are routed before it.
        return cGetChannelParameter(cRef);
    }
}

// ---- Link groups and system groups ----------------------------------------------------------------

int32_t CRZ8Device::nFindLinkSlotForGroup(int32_t lLinkGroupId)
{
    // The core numbers its groups by id while the device keeps them in slots, so the GUID links
    // the two. Without a core, for an unknown group, or when no slot holds the GUID, the result is
    // -1, which callers must test before indexing.
    CCore* pcCore = m_pCore;
    const CLinkGroup* pcGroup = pcCore ? pcCore->pcGetLinkGroup(lLinkGroupId) : nullptr;
    if (!pcGroup)
        return -1;
    const auto& acSlots = m_cCurrentLinkGroups;
    for (size_t i = 0; i < acSlots.size(); ++i)
        if (acSlots[i].cGuid == pcGroup->cGetGuid())
            return int32_t(i);
    return -1;
}

// Same translation from core id to device slot by GUID, for system groups.
int32_t CRZ8Device::nFindSystemSlotForGroup(int32_t lSystemGroupId)
{
    CCore* pcCore = m_pCore;
    const CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroup(lSystemGroupId) : nullptr;
    if (!pcGroup)
        return -1;
    const auto& acSlots = m_cCurrentSystemGroups;
    for (size_t i = 0; i < acSlots.size(); ++i)
        if (acSlots[i].cGuid == pcGroup->cGetGuid())
            return int32_t(i);
    return -1;
}

// The in-use mark lives in the preset information, not in the slot. A slot can therefore still
// match a group's GUID while it is not in use, and finding a slot does not replace this test.
bool CRZ8Device::bIsSystemSlotInUse(uint32_t ulSlot) const
{
    return ulSlot < RZ8_SYSTEM_GROUP_SLOTS && m_sCurrentPresetInfo.bIsSystemGroupInUse(ulSlot);
}

bool CRZ8Device::bIsLinkSlotInUse(uint32_t ulSlot) const
{
    return ulSlot < RZ8_LINK_GROUP_SLOTS && m_sCurrentPresetInfo.bIsLinkGroupInUse(ulSlot);
}

CParamValue CRZ8Device::cGetLinkGroupParameter(const ParamRef& cRef)
{
    if (cRef.ulObj != 100)
        return CParamValue();
    // Here ulExData1 is the core's id of the link group. When the device has no slot for it, most
    // methods below answer the empty value through the null pcSlot.
    const int32_t nSlot = nFindLinkSlotForGroup(cRef.ulExData1);
    const auto* pcSlot = nSlot >= 0 ? &m_cCurrentLinkGroups[size_t(nSlot)] : nullptr;
    switch (cRef.ulMthd)
    {
    case 0:
        return pcSlot ? cRZ8Value(cRef, PVT_INTEGER, pcSlot->ulMessageCounter) : CParamValue();
    case 2:
        return pcSlot ? cRZ8Value(cRef, PVT_INTEGER, uint32_t(nSlot)) : CParamValue();
    case 101:
        return pcSlot ? cRZ8Text(cRef, strRZ8Field(pcSlot->chName)) : CParamValue();
    case 102:
        return pcSlot ? cRZ8Int64(cRef, llRZ8Position(pcSlot->lPosX, pcSlot->lPosY)) : CParamValue();
    case 110:
        // A group without a slot answers off here and not the empty value, so the asking control
        // still gets a definite state.
        return cRZ8Value(cRef, PVT_ONOFF, nSlot >= 0 && bIsLinkSlotInUse(uint32_t(nSlot)) ? 1 : 0);
    default:
        // The object is 100 at this point, so cGetChannelParameter passes the reference on to the
        // edit limits of the panel's edited output.
        return cGetChannelParameter(cRef);
    }
}

CParamValue CRZ8Device::cGetSystemGroupParameter(const ParamRef& cRef)
{
    const int32_t nSlot = nFindSystemSlotForGroup(cRef.ulExData1);
    auto* pcSlot = nSlot >= 0 ? &m_cCurrentSystemGroups[size_t(nSlot)] : nullptr;
    // Gain and delay are answered by the group's own objects. Objects 100 and -3 share the methods
    // of the next switch and part ways after it.
    switch (cRef.ulObj)
    {
    case 0:
        return pcSlot ? pcSlot->cGain.cGetParameter(cRef) : CParamValue();
    case 2:
        return pcSlot ? pcSlot->cDelay.cGetParameter(cRef) : CParamValue();
    case 100:
    case -3:
        break;
    default:
        return CParamValue();
    }
    switch (cRef.ulMthd)
    {
    case 101:
        return pcSlot ? cRZ8Text(cRef, strRZ8Field(pcSlot->chName)) : CParamValue();
    case 107:
        // Needs both a slot with the group's GUID and the preset's in-use mark; if either is
        // absent the answer is 0, not the empty value.
        return cRZ8Value(cRef, PVT_ONOFF, nSlot >= 0 && bIsSystemSlotInUse(uint32_t(nSlot)) ? 1 : 0);
    case 109:
        return pcSlot ? cRZ8Int64(cRef, llRZ8Position(pcSlot->lPosX, pcSlot->lPosY)) : CParamValue();
    default:
        break;
    }
    if (cRef.ulObj == -3)
    {
        // These three methods are constantly off under object -3, whether or not the device holds
        // the group.
        if (cRef.ulMthd >= 104 && cRef.ulMthd <= 106)
            return cRZ8Value(cRef, PVT_ONOFF, 0);
        return CParamValue();
    }
    // Only object 100 gets this far, so the reference ends at the gain edit limit of the edited
    // output.
    return cGetChannelParameter(cRef);
}

// ---- Modules ----------------------------------------------------------------------------------------

bool CRZ8Device::bSlotHoldsModuleOfThisDevice(uint32_t ulSlot, int32_t lModule, bool bByMAC) const
{
    // Looks for a member entry with this device's id and the module number. With bByMAC the entry
    // must carry the device's MAC address as well. The in-use mark is not looked at, so callers
    // that care about it test it themselves.
    if (ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return false;
    for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[ulSlot].sMember)
        if (m.ulDeviceId == m_ulDeviceId && m.ulMember == lModule &&
            (!bByMAC || std::memcmp(m.ucMAC.data(), m_ucMAC, 6) == 0))
            return true;
    return false;
}

CParamValue CRZ8Device::cGetModuleParameter(const ParamRef& cRef)
{
    // The module slot comes from ulExData1 and is checked once here, which covers the table
    // accesses below for both the current modules and the copies.
    const int32_t m = cRef.ulExData1;
    if (m < 0 || m >= int32_t(RZ8_MODULE_SLOTS))
        return CParamValue();
    CModuleInfo& cModule = m_cCurrentModules[size_t(m)];
    if (cRef.ulObj == 0 || cRef.ulObj == 2)
        return cModule.cGetParameter(cRef);
    if (cRef.ulObj == 100)
    {
        switch (cRef.ulMthd)
        {
        case 103:
        {
            CParamValue v = cModule.cGetParameter(cRef);
            // Any answer of another type is replaced by an empty text, so whoever asks for the
            // name always receives a text.
            return v.ulValueType == PVT_TEXT ? v : cRZ8Text(cRef, std::string());
        }
        case 115:
            return cRZ8Value(cRef, PVT_DELAY, ulGetTotalDelay(uint32_t(m), true));
        case 117:
        case 122:
        {
            uint32_t ulCount = 0;
            // One loop serves both methods. 117 asks whether at least one group has bit 0 of its
            // gain flags set and leaves at the first hit; 122 has to visit all groups because it
            // needs their number.
            for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
            {
                if (!bIsSystemSlotInUse(s) || !bSlotHoldsModuleOfThisDevice(s, m, true))
                    continue;
                const CGainObj& cGain = m_cCurrentSystemGroups[s].cGain;
                if (cRef.ulMthd == 117 && (cGain.m_ucFlags & 0x1) != 0)
                    return cRZ8Value(cRef, PVT_ONOFF, 1);
                if (cRef.ulMthd == 122)
                {
                    // The gain object expects its own object and method numbers, so it gets a
                    // rewritten copy while cRef stays intact for the answer.
                    ParamRef r = cRef;
                    r.ulObj = 0;
                    r.ulMthd = CGainObj::FLAG_BIT1;
                    ulCount += cGain.cGetParameter(r).ulValue == 1 ? 1 : 0;
                }
            }
            // For 122 the flags of two groups cancel each other: 2 % 2 gives 0, three groups give
            // 1. For 117 the count is still 0 here, so this is its off answer.
            return cRZ8Value(cRef, PVT_ONOFF, ulCount % 2);
        }
        default:
            return cModule.cGetParameter(cRef);
        }
    }
    if (cRef.ulObj == 101)
    {
        // Object 101 reads the module copies, not the current modules, so its answers can differ
        // from those of object 100.
        CModuleInfo& cCopy = m_acModuleCopies[size_t(m)];
        if (cRef.ulMthd != 103)
            return cCopy.cGetParameter(cRef);
        // The name of the way that feeds the edited output: the last way that does, else way 0.
        const int32_t lOutput = cGetPanelState().nEditedChannel - int32_t(RZ8_NUM_INPUTS);
        ParamRef r = cRef;
        r.ulMthd = 111;
        // The reported way count is capped by the table size. A count too large for int32_t turns
        // negative on the usual platforms and the loop then does not run.
        const int32_t lWays = std::min<int32_t>(int32_t(cCopy.cGetParameter(r).ulValue), MODULE_WAY_COUNT);
        int32_t lWay = 0;
        // If the ways feed outputs 2, 3 and 3 and channel 11 is edited with 8 inputs, lOutput is 3
        // and lWay ends at 2. An edited input makes lOutput negative.
        for (int32_t w = 0; w < lWays; ++w)
        {
            r.ulMthd = 112;
            r.ulExData2 = w;
            if (int32_t(cCopy.cGetParameter(r).ulValue) == lOutput)
                lWay = w;
        }
        r.ulMthd = 103;
        r.ulExData2 = lWay;
        CParamValue v = cCopy.cGetParameter(r);
        // The copy was asked with the rewritten reference r. The original is put back so that the
        // answer belongs to the question the control sent.
        v.m_cParamRef = cRef;
        v.ulValueType = PVT_TEXT;
        return v;
    }
    return CParamValue();
}

// ---- Channels ---------------------------------------------------------------------------------------

CParamValue CRZ8Device::cGetChannelParameter(const ParamRef& cRef)
{
    const int32_t c = cRef.ulChIdx;
    // Meters and the edit limits reach beyond the 16 channel records.
    switch (cRef.ulObj)
    {
    // These objects are routed before the range check below because their channel index has other
    // ranges: meters go up to 55, and the edit limits ignore the index.
    case 7:
        return cGetLevelMeter(cRef);
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
        return cGetEditLimit(cRef);
    default:
        break;
    }
    if (c < 0 || c >= int32_t(RZ8_NUM_CHANNELS))
        return CParamValue();
    const bool bInput = c < int32_t(RZ8_NUM_INPUTS);
    CRZ8ChannelSet& s = m_cCurrentChannels;
    // Exactly one of the two pointers is set. Each case has to test bInput before it uses either
    // of them.
    CRZ8InputChannel* pcIn = bInput ? &s.m_acInputs[size_t(c)] : nullptr;
    CRZ8OutputChannel* pcOut = bInput ? nullptr : &s.m_acOutputs[size_t(c) - RZ8_NUM_INPUTS];
    const uint32_t ulExData1 = uint32_t(cRef.ulExData1);
    const uint32_t ulExData2 = uint32_t(cRef.ulExData2);
    // Read once, so that the branches of one answer cannot see two different connection states.
    const bool bOnline = m_bConnected;

    switch (cRef.ulObj)
    {
    case 0:
        // Method 7 is the gain with everything upstream added: for an output its module and the
        // system groups in use. The other methods read the channel's own gain object.
        if (cRef.ulMthd == 7)
            return cRZ8Level(cRef, ulGetModuleParamThroughCore(uint32_t(c)));
        return bInput ? pcIn->m_cGain.cGetParameter(cRef) : pcOut->m_cGain.cGetParameter(cRef);
    case 1:
        // The source index is in ulExData2 here, while the source selectors of object 17 take it
        // from ulExData1.
        if (ulExData2 >= RZ8_SOURCES)
            return CParamValue();
        return bInput ? pcIn->m_acSourceGains[ulExData2].cGetParameter(cRef)
                      : pcOut->m_acSourceGains[ulExData2].cGetParameter(cRef);
    case 2:
        return bInput ? pcIn->m_cDelay.cGetParameter(cRef) : pcOut->m_cDelay.cGetParameter(cRef);
    case 3:
    {
        CFilterObj* pcFilter = pcResolveBandReference(cRef);
        return pcFilter ? pcFilter->cGetParameter(cRef) : CParamValue();
    }
    case 5:
        return bInput ? pcIn->m_cCompressor.cGetParameter(cRef) : CParamValue();
    case 6:
        if (!bInput || ulExData1 >= RZ8_DEQ_BANDS)
            return CParamValue();
        return pcIn->m_acDynEQ[ulExData1].cGetParameter(cRef);
    case 8:
        if (bInput || ulExData1 >= 2)
            return CParamValue();
        return cRZ8Level(cRef, bOnline ? pcOut->m_acLimiterMeters[ulExData1].lGetReading(0) : 0);
    case 9:
        if (bInput)
        {
            if (ulExData1 >= RZ8_DEQ_BANDS)
                return CParamValue();
            return cRZ8Level(cRef, bOnline ? pcIn->m_acDynEQMeters[ulExData1].lGetReading(0) : 0);
        }
        if (!bOnline)
            return cRZ8Level(cRef, 0);
        {
            // The band is found by the same numbering as object 3, but the filter is then asked
            // with the original cRef, so it still sees object 9.
            ParamRef r = cRef;
            r.ulObj = 3;
            CFilterObj* pcFilter = pcResolveBandReference(r);
            return pcFilter ? pcFilter->cGetParameter(cRef) : CParamValue();
        }
    case 10:
        if (!bOnline || !bInput)
        {
            if (bOnline)
                return cRZ8Level(cRef, RZ8_METER_SILENCE);
            return cRZ8Level(cRef, cRef.ulExData1 == 1 ? 0 : RZ8_METER_SILENCE);
        }
        // The two meters rest at different values: meter 1 at 0 and the other at -20000, which is
        // -200 dB. The argument matches what the offline branch above answers for an input.
        return cRZ8Level(cRef, pcIn->m_acCompressorMeters[cRef.ulExData1 == 1 ? 1 : 0].lGetReading(
                                   cRef.ulExData1 == 1 ? 0 : RZ8_METER_SILENCE));
    case 16:
        return bInput ? CParamValue() : pcOut->m_cLimiter.cGetParameter(cRef);
    case 17:
    {
        if (ulExData1 >= RZ8_SOURCES)
            return CParamValue();
        CSourceSelectObj& cSel =
            bInput ? pcIn->m_acSourceSelects[ulExData1] : pcOut->m_acSourceSelects[ulExData1];
        // The text form is asked for through ulExData2. It has to be caught before the selector
        // sees the reference.
        if (cRef.ulExData2 == RZ8_SOURCE_AS_TEXT)
            return cRZ8SourceText(cRef, cSel.m_ucEnable != 0, cSel.m_ulSource);
        return cSel.cGetParameter(cRef);
    }
    case 18:
        // Methods 4 to 8 reach an output's FIR data only while the panel shows the FIR view; in
        // other views outputs answer the empty value here.
        if (!bInput && cRef.ulMthd >= 4 && cRef.ulMthd <= 8 && cGetPanelState().nView == RZ8_VIEW_FIR)
        {
            const uint32_t o = uint32_t(c) - RZ8_NUM_INPUTS;
            if (cRef.ulMthd >= 7)
                return pcOut->m_cFIR.cGetParameter(cRef);
            // Methods 4, 5 and 6 read bits 1, 2 and 3 of the edited flags, so method 5 shifts by
            // 2. These flags belong to the edit state and not to the FIR object that methods 7 and
            // 8 ask.
            return cRZ8Value(cRef, PVT_ONOFF, (m_aulEditFIRFlags[o] >> (cRef.ulMthd - 3)) & 1u);
        }
        return bInput ? cGetInputInfo(*pcIn, cRef) : CParamValue();
    case 401:
        return bInput ? cGetInputInfo(*pcIn, cRef) : CParamValue();
    case -1:
        switch (cRef.ulMthd)
        {
        case 98:
            if (bInput)
                return cRZ8Value(cRef, PVT_INTEGER, ulCountOwnBands(pcIn->m_acBands));
            // For outputs a non-zero ulExData1 includes the bands held for groups. With 5 own and
            // 3 group bands the answer is 5 or 8.
            return cRZ8Value(cRef, PVT_INTEGER,
                             cRef.ulExData1 != 0 ? ulCountUsedBands(pcOut->m_acBands)
                                                 : ulCountOwnBands(pcOut->m_acBands));
        case 115:
            return bInput ? CParamValue() : cRZ8Value(cRef, PVT_DELAY, ulGetTotalDelay(uint32_t(c), false));
        case 1005:
            return cRZ8Value(cRef, PVT_ONOFF, 0);
        case 1006:
            return cRZ8Value(cRef, PVT_ONOFF, m_abEQBypassToggle[size_t(c)] ? 1 : 0);
        default:
            return CParamValue();
        }
    default:
        return CParamValue();
    }
}

// Answers the name (405) and the position (406) of an input for both objects 18 and 401; other
// methods give the empty value.
CParamValue CRZ8Device::cGetInputInfo(const CRZ8InputChannel& cInput, const ParamRef& cRef)
{
    const CInputInfo& c = cInput.m_cInputInfo;
    if (cRef.ulMthd == 405)
    {
        CParamValue v(cRef);
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(c.m_achName.data(), CInputInfo::NAME_SIZE);
        return v;
    }
    if (cRef.ulMthd == 406)
        return cRZ8Int64(cRef, llRZ8Position(c.m_lX, c.m_lY));
    return CParamValue();
}

// ---- Meters -----------------------------------------------------------------------------------------

int32_t CRZ8Device::lGetMeterCeiling(uint32_t ulOutput)
{
    // ulOutput is used as an index unchecked, so callers pass 0 to 7. The band 2 threshold counts
    // alone while the mode is 0; otherwise the lower of both thresholds does. Thresholds of 2300
    // and 2400 with a non-zero mode give 2300 - 2200 = 100, which is 1 dB.
    const CDBLimiterObj& cLimiter = m_cCurrentChannels.m_acOutputs[ulOutput].m_cLimiter;
    ParamRef r{m_ulDeviceId, int32_t(RZ8_NUM_INPUTS + ulOutput), 16, CDBLimiterObj::BAND2_THRESHOLD, 0, 0};
    int32_t lLevel = cLimiter.cGetParameter(r).lValue;
    r.ulMthd = CDBLimiterObj::MODE;
    if (cLimiter.cGetParameter(r).ulValue != 0)
    {
        r.ulMthd = CDBLimiterObj::BAND1_THRESHOLD;
        lLevel = std::min(lLevel, cLimiter.cGetParameter(r).lValue);
    }
    // The subtraction is done in 64 bits, so a threshold near the lower end of int32_t does not
    // overflow before it is brought back into range.
    return familyparams::lLevelInRange(int64_t(lLevel) - RZ8_LIMITER_HEADROOM);
}

// The channel index has two meanings: with ulExData1 = 1 it is the flat I/O index, otherwise a
// channel number. cGetFailoverSourceMeterRef builds references of the flat kind.
CParamValue CRZ8Device::cGetLevelMeter(const ParamRef& cRef)
{
    const int32_t c = cRef.ulChIdx;
    CRZ8ChannelSet& s = m_cCurrentChannels;
    // Ceilings are answered before the connection test because they come from settings, not from
    // readings, and so stay visible offline.
    if (cRef.ulMthd == 1)
    {
        // The meter's ceiling: an output shows its limiter's threshold below the headroom.
        if (cRef.ulExData1 == 1)
            return cRZ8Level(cRef, 0);
        // Outputs appear twice, as channels 8 to 15 and as flat indexes 48 to 55; both lead to the
        // same limiter.
        if (c >= 8 && c < 16)
            return cRZ8Level(cRef, lGetMeterCeiling(uint32_t(c - 8)));
        if (c >= 48 && c < 48 + int32_t(RZ8_NUM_OUTPUTS))
            return cRZ8Level(cRef, lGetMeterCeiling(uint32_t(c - 48)));
        if (c >= 0 && c < 48)
            return cRZ8Level(cRef, 0);
        return CParamValue();
    }
    // While the fire alarm mute is active the meters show silence, just as they do without a
    // connection, whatever the last readings were.
    if (!m_bConnected || m_ulFireAlarmMute != 0)
        return cRZ8Level(cRef, RZ8_METER_SILENCE);

    // Channel numbers 40 to 55 repeat 0 to 15, so 43 is input 3 and 50 is output 2.
    if (cRef.ulExData1 != 1)
    {
        if (c >= 0 && c < 8)
            return cRZ8Level(cRef, s.m_acInputs[size_t(c)].m_cMeter.lGetReading(RZ8_METER_SILENCE));
        if (c >= 8 && c < 16)
            return cRZ8Level(cRef, s.m_acOutputs[size_t(c - 8)].m_cMeter.lGetReading(RZ8_METER_SILENCE));
        if (c >= 40 && c < 48)
            return cRZ8Level(cRef, s.m_acInputs[size_t(c - 40)].m_cMeter.lGetReading(RZ8_METER_SILENCE));
        if (c >= 48 && c < 56)
            return cRZ8Level(cRef, s.m_acOutputs[size_t(c - 48)].m_cMeter.lGetReading(RZ8_METER_SILENCE));
        return CParamValue();
    }

    // The flat I/O index: physical inputs, failover channels, then processing channels.
    const auto bIn = [c](int32_t lFirst, uint32_t ulCount, uint32_t ulCapacity)
    { return c >= lFirst && c < lFirst + int32_t(std::min(ulCount, ulCapacity)); };
    // Each range ends at the number of inputs the unit has, capped by the size of the meter table.
    // With 4 analogue inputs index 5 matches no range and gets the silence at the end, not the
    // empty value.
    if (bIn(0, ulGetNumAnalogueInputs(), RZ8_ANALOGUE_INPUTS))
        return cRZ8Level(cRef, s.m_acAnalogueInputMeters[size_t(c)].lGetReading(RZ8_METER_SILENCE));
    // The range starts 8 and 16 are the same offsets that cGetFailoverSourceMeterRef adds to AES
    // and network source numbers, so both places must change together.
    if (bIn(8, ulGetNumAESInputs(), RZ8_AES_INPUTS))
        return cRZ8Level(cRef, s.m_acAESInputMeters[size_t(c - 8)].lGetReading(RZ8_METER_SILENCE));
    if (bIn(16, ulGetNumDanteInputs(), RZ8_NETWORK_INPUTS))
        return cRZ8Level(cRef, s.m_acNetworkInputMeters[size_t(c - 16)].lGetReading(RZ8_METER_SILENCE));
    if (bIn(32, ulGetNumFailoverSources(), RZ8_NUM_INPUTS))
        return cRZ8Level(cRef, s.m_acFailovers[size_t(c - 32)].m_cMeter.lGetReading(RZ8_METER_SILENCE));
    if (c >= 40 && c < 48)
        return cRZ8Level(cRef, s.m_acInputs[size_t(c - 40)].m_cMeter.lGetReading(RZ8_METER_SILENCE));
    if (bIn(48, ulGetNumOutputs(), RZ8_NUM_OUTPUTS))
    {
        if (cRef.ulMthd != 0)
            return cRZ8Level(cRef, 0);
        const CRZ8OutputChannel& out = s.m_acOutputs[size_t(c - 48)];
        // The lower of the two limiter readings is added to the output level: -500 with limiter
        // readings of -300 and -100 gives -800, or -8 dB. The sum is 64 bits wide so that it
        // cannot wrap.
        return cRZ8Level(cRef,
                         familyparams::lLevelInRange(int64_t(out.m_cMeter.lGetReading(RZ8_METER_SILENCE)) +
                                                     std::min(out.m_acLimiterMeters[0].lGetReading(0),
                                                              out.m_acLimiterMeters[1].lGetReading(0))));
    }
    return cRZ8Level(cRef, RZ8_METER_SILENCE);
}

// ---- Edit limits ------------------------------------------------------------------------------------

CParamValue CRZ8Device::cGetEditLimit(const ParamRef& cRef)
{
    // The panel's edited output decides, whatever the reference's channel.
    const int32_t e = cGetPanelState().nEditedChannel - int32_t(RZ8_NUM_INPUTS);
    // With 8 inputs, edited channel 10 gives e = 2. An edited input makes e negative and is
    // refused here, before e serves as an index.
    if (e < 0 || e >= int32_t(RZ8_NUM_OUTPUTS))
        return CParamValue();
    const CRZ8ChannelLimits& cLimits = m_cEditLimits[size_t(e)];
    switch (cRef.ulObj)
    {
    case 100:
        return CRZ8ChannelLimits::cGetGainLimit(cLimits.m_cGainLimit, cRef);
    case 101:
        return CRZ8ChannelLimits::cGetDelayLimit(cLimits.m_cDelayLimit, cRef);
    case 102:
    {
        // The output's first own band with that band index; band position 0 when there is none.
        const RZ8BandPool& acBands = m_cCurrentChannels.m_acOutputs[size_t(e)].m_acBands;
        size_t nPosition = 0;
        // The band limits are stored by pool position while the reference carries a band index, so
        // the index is translated first. If own band 2 sits at pool position 6, entry 6 of the
        // limits applies.
        for (size_t k = 0; k < acBands.size(); ++k)
            if (acBands[k].lGetGroupId() == FILTER_GROUP_CHANNEL && cRef.ulExData1 >= 0 &&
                acBands[k].ucGetBandIndex() == uint32_t(cRef.ulExData1))
            {
                nPosition = k;
                break;
            }
        return CRZ8ChannelLimits::cGetBandLimit(cLimits.m_acBandLimits[nPosition], cRef);
    }
    case 103:
        return CRZ8ChannelLimits::cGetLimiterLimit(cLimits.m_cLimiterLimit, cRef);
    // ulExData1 picks the crossover side: 0 is the high-pass and 1 the low-pass.
    case 104:
        if (cRef.ulExData1 == 0)
            return CRZ8ChannelLimits::cGetCrossoverLimit(cLimits.m_cHighPassLimit, cRef);
        if (cRef.ulExData1 == 1)
            return CRZ8ChannelLimits::cGetCrossoverLimit(cLimits.m_cLowPassLimit, cRef);
        return CParamValue();
    default:
        return CParamValue();
    }
}

// ---- Lookups the reads share with the command side -------------------------------------------------

CRZ8Device::RZ8PanelState CRZ8Device::cGetPanelState() const
{
    RZ8PanelState s;
    // Never builds the panel: a device without one answers as if nothing were selected.
    const IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return s;
    s.nView = pcPanel->nGetView();
    s.nEditedChannel = pcPanel->nGetEditedChannel();
    s.nSelectedModule = pcPanel->nGetSelectedModule();
    s.nSelectedBand = pcPanel->nGetSelectedBand();
    s.nChannelSubPage = pcPanel->nGetChannelSubPage();
    s.nOutputSubPage = pcPanel->nGetOutputSubPage();
    s.nView65SubPage = pcPanel->nGetView65SubPage();
    s.nSettingsPage = pcPanel->nGetSettingsPage();
    s.nPresetPage = pcPanel->nGetPresetPage();
    s.bShowSmaart = pcPanel->bGetShowSmaart();
    // The highlight is kept per channel, so it is asked for only when a channel is being edited;
    // otherwise -1 stands for none.
    s.nEQGraphHighlight = s.nEditedChannel >= 0 ? pcPanel->nGetEQGraphHighlight(s.nEditedChannel) : -1;
    s.nActiveBandOwner = pcPanel->nGetActiveBandOwner();
    return s;
}

// Returns the first module that has a way feeding the channel's output, or -1 if there is none or
// the channel is out of range.
int32_t CRZ8Device::nGetModuleOfChannel(int32_t nChannel)
{
    if (nChannel < 0 || nChannel >= int32_t(RZ8_NUM_CHANNELS))
        return -1;
    // Inputs are folded onto outputs: with 8 of each, channels 3 and 11 both become output 3.
    // Callers that mean outputs alone must reject inputs themselves, as bIsChannelInSystemGroup
    // does.
    const uint32_t o = uint32_t(nChannel) % RZ8_NUM_OUTPUTS;
    for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
    {
        const CModuleInfo& c = m_cCurrentModules[m];
        // The way count limits an index into the way table, so a stored count outside 0 to
        // MODULE_WAY_COUNT is clamped before the loop.
        const int32_t lWays = std::clamp<int32_t>(c.m_ulNumWays, 0, MODULE_WAY_COUNT);
        for (int32_t w = 0; w < lWays; ++w)
            if (c.m_ucWayOutputs[size_t(w)] == o)
                return int32_t(m);
    }
    return -1;
}

// Adds up the delay along the signal path. A module counts its own delay, the longest delay among
// its outputs and its groups: 100 + max(20, 50) + 30 = 180. An output counts itself, its module
// and the module's groups: 20 + 100 + 30 = 150. An index out of range gives 0.
uint32_t CRZ8Device::ulGetTotalDelay(uint32_t ulIndex, bool bModule)
{
    uint64_t ullDelay = 0;
    int32_t lModule = -1;
    std::printf(bModule ? "TOTAL MODULE DELAY \n" : "TOTAL CHANNEL DELAY \n");
    std::fflush(stdout);
    if (bModule)
    {
        if (ulIndex >= RZ8_MODULE_SLOTS)
            return 0;
        lModule = int32_t(ulIndex);
        const CModuleInfo& c = m_cCurrentModules[ulIndex];
        ullDelay = c.m_cDelay.m_ulDelay;
        uint32_t ulLongest = 0;
        const int32_t lWays = std::clamp<int32_t>(c.m_ulNumWays, 0, MODULE_WAY_COUNT);
        for (int32_t w = 0; w < lWays; ++w)
        {
            const uint32_t o = c.m_ucWayOutputs[size_t(w)];
            // A way may name no existing output; it then adds nothing, and the check keeps the
            // number from indexing past the output table.
            if (o < RZ8_NUM_OUTPUTS)
                ulLongest = std::max(ulLongest, m_cCurrentChannels.m_acOutputs[o].m_cDelay.m_ulDelay);
        }
        ullDelay += ulLongest;
    }
    else
    {
        if (ulIndex < RZ8_NUM_INPUTS || ulIndex >= RZ8_NUM_CHANNELS)
            return 0;
        ullDelay = m_cCurrentChannels.m_acOutputs[ulIndex - RZ8_NUM_INPUTS].m_cDelay.m_ulDelay;
        // An output that no module feeds keeps lModule at -1, so neither a module's nor a group's
        // delay is added.
        lModule = nGetModuleOfChannel(int32_t(ulIndex));
        if (lModule >= 0)
            ullDelay += m_cCurrentModules[size_t(lModule)].m_cDelay.m_ulDelay;
    }
    // A group's delay counts even while its slot is not marked in use; its gain does not.
    if (lModule >= 0)
        for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
            if (bSlotHoldsModuleOfThisDevice(s, lModule, false))
                ullDelay += m_cCurrentSystemGroups[s].cDelay.m_ulDelay;
    // The sum is kept in 64 bits and saturates here; a wrapped total would show a very long delay
    // as a short one.
    return uint32_t(std::min<uint64_t>(ullDelay, UINT32_MAX));
}

// Computes the effective gain straight from the device's records. An input has just its own gain.
// An output adds its module's gain and that of the in-use groups holding the module: -300 - 600 +
// 200 = -700.
int32_t CRZ8Device::ulGetModuleParamThroughCore(uint32_t ulChannel)
{
    if (ulChannel < RZ8_NUM_INPUTS)
        return m_cCurrentChannels.m_acInputs[ulChannel].m_cGain.m_lGain;
    if (ulChannel >= RZ8_NUM_CHANNELS)
        return 0;
    int64_t llGain = m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_cGain.m_lGain;
    const int32_t lModule = nGetModuleOfChannel(int32_t(ulChannel));
    if (lModule >= 0)
    {
        llGain += m_cCurrentModules[size_t(lModule)].m_cGain.m_lGain;
        for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
            if (bIsSystemSlotInUse(s) && bSlotHoldsModuleOfThisDevice(s, lModule, false))
                llGain += m_cCurrentSystemGroups[s].cGain.m_lGain;
    }
    // The sum is clamped because several large gains together can leave the 32-bit range.
    return int32_t(std::clamp<int64_t>(llGain, INT32_MIN, INT32_MAX));
}

// Returns the first link slot in use that holds the given module or input of this device, or -1.
// Kinds other than 1 and 4 are never found.
int32_t CRZ8Device::nFindObjectInLinkGroups(uint32_t ulKey, int32_t nKind)
{
    if (nKind != 1 && nKind != 4)
        return -1;
    // Module slots (kind 1) are keys of module links, inputs (kind 4) of input links.
    const int32_t lRecordKind = nKind == 1 ? 2 : 1;
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
    {
        if (!bIsLinkSlotInUse(s) || m_cCurrentLinkGroups[s].ulKind != lRecordKind)
            continue;
        // Empty entries are skipped first so that whatever they contain cannot match key 0. A
        // member belongs to this device if either the id or the MAC address agrees, whereas
        // bSlotHoldsModuleOfThisDevice always requires the id.
        for (const CRZ8GroupMember& m : m_cCurrentLinkGroups[s].sMember)
            if (!m.bIsEmpty() && uint32_t(m.ulMember) == ulKey &&
                (m.ulDeviceId == m_ulDeviceId || std::memcmp(m.ucMAC.data(), m_ucMAC, 6) == 0))
                return int32_t(s);
    }
    return -1;
}

bool CRZ8Device::bIsChannelInSystemGroup(int32_t lChannel, int32_t lSlot)
{
    // The in-use test also refuses slots past the table, so the member list below is reached with
    // a valid index.
    if (lSlot < 0 || !bIsSystemSlotInUse(uint32_t(lSlot)))
        return false;
    // Outputs belong to a group through the module that feeds them; inputs are never members.
    if (lChannel < int32_t(RZ8_NUM_INPUTS))
        return false;
    // Inputs had to be rejected before this call, since nGetModuleOfChannel would fold them onto
    // an output and report that output's module.
    const int32_t lModule = nGetModuleOfChannel(lChannel);
    if (lModule < 0)
        return false;
    for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(lSlot)].sMember)
        if (!m.bIsEmpty() && m.ulMember == lModule &&
            (m.ulDeviceId == m_ulDeviceId || std::memcmp(m.ucMAC.data(), m_ucMAC, 6) == 0))
            return true;
    return false;
}
