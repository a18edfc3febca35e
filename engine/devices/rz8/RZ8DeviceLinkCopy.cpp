// Link value copy: an input or module of this device that joins a link, or is brought back into
// step with it, takes the value of every linked parameter from another member of the link. Each
// value is read from the source member's device through the core and applied here through the
// core, so that it takes the normal command path (settings image, the unit's message, panels).
//
// PEQ bands are reconciled first: own bands past the source's count are removed, missing ones
// added with the source band's type, then every band's values are copied by band number. Bands a
// system group placed on an output are left alone.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"
#include "model/FilterDynObj.h"
#include "model/LinkGroup.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{

// Used in the channel word of a reference to address a module as a whole; the module's slot then
// goes into the first extra word.
constexpr int32_t RZ8_COPY_MODULE_LEVEL = -2;
// The object numbers go into ulObj of both the read and the written reference, so source and
// target are addressed by the same scheme.
constexpr int32_t RZ8_COPY_OBJ_GAIN = 0;
constexpr int32_t RZ8_COPY_OBJ_DELAY = 2;
constexpr int32_t RZ8_COPY_OBJ_BAND = 3;
constexpr int32_t RZ8_COPY_OBJ_COMPRESSOR = 5;
constexpr int32_t RZ8_COPY_OBJ_DYNAMIC_EQ = 6;
constexpr int32_t RZ8_COPY_OBJ_LIMITER = 16;
// Adding and removing bands are device-level commands: they go to channel -1 with the real channel
// in the first extra word.
constexpr int32_t RZ8_COPY_ADD_BAND = 1003;
constexpr int32_t RZ8_COPY_REMOVE_BAND = 1004;

// (method, value type) rows of one object.
using RZ8CopyRows = std::initializer_list<std::pair<int32_t, int32_t>>;

// Rows are sent in the order written. At namespace scope the array behind such a list lives as
// long as the program, so the tables can be passed by value.
constexpr RZ8CopyRows s_cRZ8GainRows = {{0, PVT_LEVEL}, {1, PVT_ONOFF}, {2, PVT_ONOFF}};
constexpr RZ8CopyRows s_cRZ8DelayRows = {{0, PVT_DELAY}};
constexpr RZ8CopyRows s_cRZ8BandRows = {
    {4, PVT_INTEGER}, {2, PVT_FREQUENCY}, {1, PVT_LEVEL}, {3, PVT_Q}, {5, PVT_ONOFF}};
// Filters take three of the band methods; level (1) and Q (3) are not copied for them.
constexpr RZ8CopyRows s_cRZ8FilterRows = {{4, PVT_INTEGER}, {2, PVT_FREQUENCY}, {5, PVT_ONOFF}};
constexpr RZ8CopyRows s_cRZ8CompressorRows = {
    {0, PVT_LEVEL}, {2, PVT_TIME}, {3, PVT_TIME}, {4, PVT_LEVEL}, {1, PVT_PLAIN}};
constexpr RZ8CopyRows s_cRZ8DynamicEQRows = {{4, PVT_INTEGER}, {2, PVT_FREQUENCY}, {1, PVT_LEVEL},
                                             {3, PVT_Q},       {11, PVT_ONOFF},    {5, PVT_LEVEL},
                                             {7, PVT_TIME},    {8, PVT_TIME},      {9, PVT_LEVEL},
                                             {6, PVT_PLAIN},   {10, PVT_INTEGER},  {12, PVT_INTEGER}};
constexpr RZ8CopyRows s_cRZ8LimiterRows = {
    {11, PVT_ONOFF}, {12, PVT_ONOFF},   {1, PVT_LEVEL},    {2, PVT_TIME}, {3, PVT_INTEGER},
    {7, PVT_LEVEL},  {8, PVT_INTEGER},  {4, PVT_LEVEL},    {5, PVT_TIME}, {6, PVT_INTEGER},
    {9, PVT_LEVEL},  {10, PVT_INTEGER}, {0, PVT_FREQUENCY}};
constexpr CExecuteFlags s_cRZ8CopyFlags{.bSend = true};

} // namespace

// ---- The source ----------------------------------------------------------------------------------------

int32_t CRZ8Device::nChooseLinkSource(const CLinkGroup& cLink, uint32_t ulKey, uint32_t ulPreferred,
                                      uint32_t ulKind) const
{
    // The result is a slot number in the link's member list, or -1 when the link is of another
    // kind or has no other member to copy from.
    if (cLink.ulGetLinkKind() != ulKind)
        return -1;
    // The search runs on one copy of the member list, so the test of a slot and the choice made
    // from it see the same members.
    const auto aMembers = cLink.m_cMembers.cCopy();
    const auto qualifies = [&](uint32_t i)
    {
        const CGroupMember& m = aMembers[i];
        // A member is ruled out only if both device and index match the object being filled.
        // Another input of this same device is a valid source.
        return m.bIsUsed() && !(m.m_ulDeviceId == m_ulDeviceId && m.m_ulIndex == int32_t(ulKey));
    };
    // The range test comes first because qualifies indexes the list without checking.
    if (ulPreferred < uint32_t(LINK_GROUP_SLOTS) && qualifies(ulPreferred))
        return int32_t(ulPreferred);
    // Otherwise the lowest usable slot is taken: with this object in slot 0, slot 1 unused and
    // another input in slot 2, the answer is 2.
    for (uint32_t i = 0; i < uint32_t(LINK_GROUP_SLOTS); ++i)
        if (qualifies(i))
            return int32_t(i);
    return -1;
}

// ---- Copies through the core ----------------------------------------------------------------------

void CRZ8Device::vCopyLinkedValues(const ParamRef& cFrom, const ParamRef& cTo, int32_t lObject,
                                   std::initializer_list<std::pair<int32_t, int32_t>> cRows)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    for (const auto& [lMethod, lKind] : cRows)
    {
        // Only object and method are replaced for each row. Device, channel and the extra words
        // stay as the caller set them, and that is how one table serves channels, modules and
        // numbered bands alike.
        ParamRef rFrom = cFrom;
        rFrom.ulObj = lObject;
        rFrom.ulMthd = lMethod;
        CParamValue v = pcCore->cGetParameter(rFrom);
        // The value just read is readdressed to the target, so what was an answer becomes the
        // command.
        v.m_cParamRef = cTo;
        v.m_cParamRef.ulObj = lObject;
        v.m_cParamRef.ulMthd = lMethod;
        // The type comes from the table, not from the answer, so the command carries the type
        // listed for that method.
        v.ulValueType = lKind;
        // The dynamic EQ's mode words travel in part: the low byte, and the top four bits.
        if (lObject == RZ8_COPY_OBJ_DYNAMIC_EQ && lMethod == 10)
            v.ulValue &= 0xFFu;
        else if (lObject == RZ8_COPY_OBJ_DYNAMIC_EQ && lMethod == 12)
            v.ulValue &= 0xF0000000u;
        // The result is not looked at: a refused value does not keep the remaining rows from being
        // sent.
        pcCore->ulExecuteCommand(v, nullptr, nullptr, s_cRZ8CopyFlags);
    }
}

// lOwnerWord goes into the second extra word of the band references; inputs pass 0 and outputs
// FILTER_GROUP_CHANNEL. The band counts must be settled before values are copied, because the copy
// addresses bands by number.
void CRZ8Device::vCopyLinkedBands(CRZ8Device* pcSource, int32_t lSourceChannel, int32_t lChannel,
                                  int32_t lOwnerWord)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || !pcSource || lSourceChannel < 0 || lSourceChannel >= int32_t(RZ8_NUM_CHANNELS) ||
        lChannel < 0 || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return;
    // Returns the live pool by reference. The counts are taken again after each command, which is
    // how the loops below notice whether it had an effect.
    const auto pool = [](CRZ8Device& d, int32_t c) -> RZ8BandPool&
    {
        return c < int32_t(RZ8_NUM_INPUTS)
                   ? d.m_cCurrentChannels.m_acInputs[size_t(c)].m_acBands
                   : d.m_cCurrentChannels.m_acOutputs[size_t(c) - RZ8_NUM_INPUTS].m_acBands;
    };
    // K is the number of own bands to reach and is read once, before the first command.
    const uint32_t K = ulCountOwnBands(pool(*pcSource, lSourceChannel));
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // The band number travels in the second extra word; -1 is passed when a band is added, since
    // it has no number yet.
    const auto command = [&](int32_t lMethod, int32_t lEx2, int32_t lKind, uint32_t ulValue)
    {
        CParamValue v(ParamRef{m_ulDeviceId, -1, 0, lMethod, lChannel, lEx2});
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        pcCore->ulExecuteCommand(v, nullptr, nullptr, s_cRZ8CopyFlags);
    };
    // Own bands past the source's count go, highest first, so that no band is renumbered under us.
    for (uint32_t L = ulCountOwnBands(pool(*this, lChannel)); L > K; --L)
    {
        // The panel may be absent, so it is tested before each use.
        if (pcPanel)
            pcPanel->vSelectPEQBand(uint32_t(lChannel), int32_t(L - 1), FILTER_GROUP_CHANNEL);
        command(RZ8_COPY_REMOVE_BAND, int32_t(L - 1), PVT_ONOFF, 1);
        // The count did not fall, so going on would remove lower bands while the refused one
        // stays.
        if (ulCountOwnBands(pool(*this, lChannel)) >= L)
            break; // refused: nothing more is tried
    }
    // Missing bands are added with the type of the source's band of that number.
    for (uint32_t n = ulCountOwnBands(pool(*this, lChannel)); n < K; ++n)
    {
        // A source band that is not found gives type 0 for the new one.
        const CFilterDynObj* pcBand = pcFindBand(pool(*pcSource, lSourceChannel), FILTER_GROUP_CHANNEL, n);
        command(RZ8_COPY_ADD_BAND, -1, PVT_INTEGER, pcBand ? pcBand->m_ulType : 0);
        if (ulCountOwnBands(pool(*this, lChannel)) <= n)
            break; // no room: the bands there are get their values
    }
    // The old curves are dropped before the values arrive and rebuilt once at the end, after bands
    // and filters are both copied.
    if (pcPanel)
        pcPanel->vClearEQCurves(uint32_t(lChannel));
    // The smaller count is used, so a pool that had no room for all bands still gets values for
    // those it has, and no band number beyond either pool is addressed.
    const uint32_t ulCopy = std::min(K, ulCountOwnBands(pool(*this, lChannel)));
    for (uint32_t n = 0; n < ulCopy; ++n)
    {
        if (pcPanel)
            pcPanel->vSelectPEQBand(uint32_t(lChannel), int32_t(n), FILTER_GROUP_CHANNEL);
        vCopyLinkedValues(ParamRef{pcSource->m_ulDeviceId, lSourceChannel, 0, 0, int32_t(n), lOwnerWord},
                          ParamRef{m_ulDeviceId, lChannel, 0, 0, int32_t(n), lOwnerWord}, RZ8_COPY_OBJ_BAND,
                          s_cRZ8BandRows);
    }
    // The filters after the bands: an input's high-pass; an output's high-pass and low-pass.
    const int32_t lFilters = lChannel < int32_t(RZ8_NUM_INPUTS) ? 1 : 2;
    // Filters are numbered after the bands, and the two sides can differ. If the source has 6
    // bands and only 5 fitted here, the source's number 6 is written to number 5.
    for (int32_t f = 0; f < lFilters; ++f)
        vCopyLinkedValues(ParamRef{pcSource->m_ulDeviceId, lSourceChannel, 0, 0, int32_t(K) + f, lOwnerWord},
                          ParamRef{m_ulDeviceId, lChannel, 0, 0, int32_t(ulCopy) + f, lOwnerWord},
                          RZ8_COPY_OBJ_BAND, s_cRZ8FilterRows);
    if (pcPanel)
    {
        pcPanel->vRebuildEQCurves(uint32_t(lChannel));
        pcPanel->vSelectPEQBand(uint32_t(lChannel), -1, FILTER_GROUP_CHANNEL);
    }
}

// ---- Inputs and modules ------------------------------------------------------------------------------

void CRZ8Device::vCopyLinkedInputSettings(CLinkGroup& cLink, uint32_t ulKey, uint32_t ulPreferred)
{
    CCore* pcCore = pcGetCore();
    const int32_t lSource = nChooseLinkSource(cLink, ulKey, ulPreferred, LINK_KIND_INPUTS);
    // The member is copied out of the link, and pcMember points to that local copy. It stays null
    // without a source, so what cGetMember returns for -1 is not used.
    const CGroupMember cMember = cLink.cGetMember(lSource);
    const CGroupMember* pcMember = lSource >= 0 ? &cMember : nullptr;
    // The cast gives null for a member on a device of another type, and then nothing is copied. A
    // non-null pcSource also proves that pcMember and pcCore are set, which the code below relies
    // on.
    auto* pcSource =
        pcMember && pcCore ? dynamic_cast<CRZ8Device*>(pcCore->pcGetDevice(pcMember->m_ulDeviceId)) : nullptr;
    if (pcSource && ulKey < RZ8_NUM_INPUTS && pcMember->m_ulIndex >= 0 &&
        pcMember->m_ulIndex < int32_t(RZ8_NUM_INPUTS))
    {
        const int32_t c = pcMember->m_ulIndex;
        const ParamRef cFrom{pcSource->m_ulDeviceId, c, 0, 0, 0, 0};
        const ParamRef cTo{m_ulDeviceId, int32_t(ulKey), 0, 0, 0, 0};
        vCopyLinkedValues(cFrom, cTo, RZ8_COPY_OBJ_GAIN, s_cRZ8GainRows);
        vCopyLinkedValues(cFrom, cTo, RZ8_COPY_OBJ_DELAY, s_cRZ8DelayRows);
        vCopyLinkedBands(pcSource, c, int32_t(ulKey), 0);
        vCopyLinkedValues(cFrom, cTo, RZ8_COPY_OBJ_COMPRESSOR, s_cRZ8CompressorRows);
        // Dynamic EQ bands have fixed numbers, so no adding or removing is needed; the band goes
        // into the first extra word of both references.
        for (int32_t b = 0; b < int32_t(RZ8_DEQ_BANDS); ++b)
            vCopyLinkedValues(ParamRef{pcSource->m_ulDeviceId, c, 0, 0, b, 0},
                              ParamRef{m_ulDeviceId, int32_t(ulKey), 0, 0, b, 0}, RZ8_COPY_OBJ_DYNAMIC_EQ,
                              s_cRZ8DynamicEQRows);
    }
    // Posted even if no source was found, unlike in vCopyLinkedModuleSettings, which returns
    // before its redraw.
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ8Device::vCopyLinkedModuleSettings(CLinkGroup& cLink, uint32_t ulKey, uint32_t ulPreferred)
{
    CCore* pcCore = pcGetCore();
    const int32_t lSource = nChooseLinkSource(cLink, ulKey, ulPreferred, LINK_KIND_MODULES);
    const CGroupMember cMember = cLink.cGetMember(lSource);
    const CGroupMember* pcMember = lSource >= 0 ? &cMember : nullptr;
    auto* pcSource =
        pcMember && pcCore ? dynamic_cast<CRZ8Device*>(pcCore->pcGetDevice(pcMember->m_ulDeviceId)) : nullptr;
    // The source index comes from the link's data and is checked like ulKey, since both end up as
    // module slots in references.
    if (!pcSource || ulKey >= RZ8_MODULE_SLOTS || pcMember->m_ulIndex < 0 ||
        pcMember->m_ulIndex >= int32_t(RZ8_MODULE_SLOTS))
        return;
    const int32_t M = pcMember->m_ulIndex;
    const int32_t d = pcSource->m_ulDeviceId;
    const int32_t k = int32_t(ulKey);
    // Gain and delay of the module as a whole come first; those of its ways follow in the loop.
    // The list written in the call lives until the call returns, which is long enough because it
    // is not kept.
    vCopyLinkedValues(ParamRef{d, RZ8_COPY_MODULE_LEVEL, 0, 0, M, 0},
                      ParamRef{m_ulDeviceId, RZ8_COPY_MODULE_LEVEL, 0, 0, k, 0}, RZ8_COPY_OBJ_GAIN,
                      {{0, PVT_LEVEL}, {2, PVT_ONOFF}, {1, PVT_ONOFF}});
    vCopyLinkedValues(ParamRef{d, RZ8_COPY_MODULE_LEVEL, 0, 0, M, 0},
                      ParamRef{m_ulDeviceId, RZ8_COPY_MODULE_LEVEL, 0, 0, k, 0}, RZ8_COPY_OBJ_DELAY,
                      s_cRZ8DelayRows);
    // Method 111 gives the number of ways of the source module, and this count sets how many ways
    // are copied.
    const uint32_t W = pcCore->cGetParameter(ParamRef{d, RZ8_COPY_MODULE_LEVEL, 100, 111, M, 0}).ulValue;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // The second limit holds the loop to MODULE_WAY_COUNT whatever number the source device
    // answers.
    for (uint32_t w = 0; w < W && w < uint32_t(MODULE_WAY_COUNT); ++w)
    {
        // Ways are paired by number, not by output: if way 1 is on output 1 at the source and on
        // output 5 here, output 1 is copied to output 5.
        const uint32_t O =
            pcCore->cGetParameter(ParamRef{d, RZ8_COPY_MODULE_LEVEL, 100, 112, M, int32_t(w)}).ulValue;
        const uint32_t U =
            pcCore->cGetParameter(ParamRef{m_ulDeviceId, RZ8_COPY_MODULE_LEVEL, 100, 112, k, int32_t(w)})
                .ulValue;
        // A way without a valid output on either side is skipped and the others still go on. A
        // negative answer is huge as unsigned and is caught here too.
        if (O >= RZ8_NUM_OUTPUTS || U >= RZ8_NUM_OUTPUTS)
            continue;
        // Outputs follow the inputs in channel numbering, so the number of inputs is added before
        // they serve as channel words.
        const int32_t lFrom = int32_t(O + RZ8_NUM_INPUTS);
        const int32_t lTo = int32_t(U + RZ8_NUM_INPUTS);
        const ParamRef cFrom{d, lFrom, 0, 0, 0, 0};
        const ParamRef cTo{m_ulDeviceId, lTo, 0, 0, 0, 0};
        vCopyLinkedValues(cFrom, cTo, RZ8_COPY_OBJ_GAIN, s_cRZ8GainRows);
        vCopyLinkedValues(cFrom, cTo, RZ8_COPY_OBJ_DELAY, s_cRZ8DelayRows);
        vCopyLinkedBands(pcSource, lFrom, lTo, FILTER_GROUP_CHANNEL);
        // The limiter is copied for outputs, where vCopyLinkedInputSettings copies the compressor
        // and dynamic EQ.
        vCopyLinkedValues(cFrom, cTo, RZ8_COPY_OBJ_LIMITER, s_cRZ8LimiterRows);
        if (pcPanel)
        {
            pcPanel->vClearEQCurves(uint32_t(lTo));
            pcPanel->vRebuildEQCurves(uint32_t(lTo));
            pcPanel->vSelectPEQBand(uint32_t(lTo), -1, FILTER_GROUP_CHANNEL);
        }
    }
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}
