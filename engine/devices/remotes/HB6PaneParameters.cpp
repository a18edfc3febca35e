// The rows of the touch remote's pane editors: each command on the pane of the selected row (doing
// nothing when that row has no pane of the command's type), then the pane's message again; with what
// a change of a pane asks on its way (the selected pane, the used rows, the gain cap, the pane's
// message).

#include "devices/remotes/HB6ParameterTable.h"

#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/HB6ParamTexts.h"
#include "devices/remotes/WallRemoteGainCheck.h"
#include "devices/remotes/WallRemoteMessages.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace
{

using CT = CParameterTable;
using R = CHB6ParameterTable;
namespace PV = familyparams;

// The floor for the gain editor's minimum: a request of -4000 is stored as -3000 and not refused.
constexpr int32_t HB6_LOWEST_MIN_GAIN = -3000;
// The gain editor's list of targets, the only list whose rows move.
constexpr int32_t HB6_GAIN_TARGET_LIST = 16;

// The pane type of each pane class.
template <class T> int32_t nPaneType();
// The general template above has no body, so using a pane class that has no specialization here
// fails the build instead of selecting a pane by a wrong type. A new pane class edited through
// pcSelected needs its own entry.
template <> int32_t nPaneType<CHB6GainChangeItemData>()
{
    return HB6_PANE_GAIN_CHANGE;
}
template <> int32_t nPaneType<CHB6RoutingChangeItemData>()
{
    return HB6_PANE_ROUTING_CHANGE;
}
template <> int32_t nPaneType<CHB6SourceSelectItemData>()
{
    return HB6_PANE_SOURCE_SELECT;
}
template <> int32_t nPaneType<CHB6IPCommandItemData>()
{
    return HB6_PANE_IP_COMMAND;
}
template <> int32_t nPaneType<CHB6KVXGainChangeItemData>()
{
    return HB6_PANE_KVX_GAIN_CHANGE;
}
template <> int32_t nPaneType<CHB6KVXSourceSelectItemData>()
{
    return HB6_PANE_KVX_SOURCE_SELECT;
}
template <> int32_t nPaneType<CHB6GFSeriesSourceSelectItemData>()
{
    return HB6_PANE_GF_SERIES_SOURCE_SELECT;
}

// The cast relies on pcGetSelectedPane comparing the pane's own type with nPaneType<T>(), so that
// type must not be 0, which matches a pane of whatever class. Null means no used row is selected,
// its slot holds no pane, or the pane is of another type.
template <class T> T* pcSelected(CHB6Device& d)
{
    return static_cast<T*>(d.pcGetSelectedPane(nPaneType<T>()));
}

// A change of the selected pane of type T: applied when the pane is there, then the pane is sent
// again (and, with bRedraw, the panel redrawn).
template <class T>
R::FnApply fnOnPane(std::function<bool(CHB6Device&, T&, const CParamValue&)> fn, bool bRedraw = false)
{
    // The change runs before anything is sent, and a false from fn ends the command there, with no
    // message and no redraw. A function passed in should therefore return false only while the
    // pane is still as it was; otherwise the pane held here and the one on the remote would
    // differ.
    return [fn, bRedraw](CHB6Device& d, const CParamValue& v)
    {
        T* pcPane = pcSelected<T>(d);
        if (!pcPane || !fn(d, *pcPane, v))
            return false;
        d.vResendSelectedPane();
        if (bRedraw)
            d.vRedrawPanel();
        return true;
    };
}

// A read of the selected pane of type T (no answer without it).
template <class T> R::FnGet fnReadPane(std::function<CParamValue(CHB6Device&, T&, const ParamRef&)> fn)
{
    // The pane is looked up again on each read, not captured when the row is added, because the
    // selection changes during the table's life.
    return [fn](CHB6Device& d, const ParamRef& ref)
    {
        T* pcPane = pcSelected<T>(d);
        return pcPane ? fn(d, *pcPane, ref) : CParamValue();
    };
}

bool bSetPaneFlag(int32_t& lFlags, int32_t lBit, bool bSet)
{
    // Answers true even when the bit already had the wanted value, so fnOnPane sends the pane
    // again in that case too. With flags 3, clearing bit value 2 leaves 1, and setting it again
    // gives 3.
    lFlags = bSet ? (lFlags | lBit) : (lFlags & ~lBit);
    return true;
}

template <class V> V* pcAtIndex(std::vector<V>& vec, int32_t lIndex)
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge index. The pointer
    // leads into the vector's own storage, so it must not be kept across an insertion or removal.
    return lIndex >= 0 && static_cast<size_t>(lIndex) < vec.size() ? &vec[static_cast<size_t>(lIndex)]
                                                                   : nullptr;
}

// The address as a value with its first octet in the most significant byte.
uint32_t ulPaneAddressValue(const uint8_t* a)
{
    // The octets are widened before they are shifted: as a plain int, an octet of 128 or more
    // moved up by 24 bits would not fit. Octets 1, 2, 3, 4 give 0x01020304.
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

// Field 0 of an amplifier target: the address from the value (a non-zero one clears the MAC first);
// field 1: a valid MAC text replaces the MAC and clears the address, any other text changes nothing.
bool bSetAmplifierAddressField(uint8_t* ucMAC, uint8_t* ucIPAddress, int32_t lField, const CParamValue& v)
{
    if (lField == 0)
    {
        // A value of 0 clears the address but leaves the MAC alone, so emptying the address field
        // does not also drop a MAC the target holds.
        if (v.ulValue != 0)
            std::fill(ucMAC, ucMAC + 6, uint8_t{0});
        // The inverse of ulPaneAddressValue: the shifts run 24, 16, 8, 0, so 0x01020304 is stored
        // as octets 1, 2, 3, 4.
        for (int i = 0; i < 4; ++i)
            ucIPAddress[i] = static_cast<uint8_t>(v.ulValue >> (24 - 8 * i));
        return true;
    }
    // The helper's answer becomes the command's answer, so a text it refuses ends in fnOnPane
    // without a message.
    if (lField == 1)
        return bSetAmplifierMACText(v.strValue.sGetString(), ucMAC, ucIPAddress);
    return false;
}

// The text of an amplifier target's field 0 (address) or 1 (MAC); empty for another field.
CXPString strAmplifierField(const uint8_t* ucMAC, const uint8_t* ucIPAddress, int32_t lField)
{
    if (lField == 0)
        return CXPString(CHB6Device::strFormatAddressColons(ucIPAddress));
    if (lField == 1)
        return CXPString(strHB6MACText(ucMAC));
    return CXPString();
}

// The panel's list operations: the panel changes the pane, then it is drawn and sent again.
struct SPaneListRow
{
    int32_t lId;
    const char* pszName;
    // Null for a row that calls no panel method; such a command still redraws the panel and sends
    // the selected pane.
    void (IHB6Panel::*pfnHook)();
};

// Three add and remove commands are not listed here because they do more than call the panel:
// adding a gain target may lower the pane's maximum, and adding or removing an amplifier state
// resets the selected state. vAddGainRows and vAddSourceStateRows add those rows themselves.
// vAddPaneRows turns the entries below into table rows.
const SPaneListRow s_aPaneListRows[] = {
    {HB6_PARAM_ADD_PRESET_TARGET, "add preset target", &IHB6Panel::vAddPresetTarget},
    {HB6_PARAM_REMOVE_PRESET_TARGET, "remove preset target", &IHB6Panel::vRemovePresetTarget},
    {HB6_PARAM_REMOVE_GAIN_TARGET, "remove gain target", &IHB6Panel::vRemoveGainTarget},
    {HB6_PARAM_ADD_ROUTING_TARGET, "add routing target", &IHB6Panel::vAddRoutingTarget},
    {HB6_PARAM_REMOVE_ROUTING_TARGET, "remove routing target", &IHB6Panel::vRemoveRoutingTarget},
    {36, "output targets row", nullptr},
    {37, "available outputs row", nullptr},
    {HB6_PARAM_ADD_SOURCE_OUTPUT, "add source output", &IHB6Panel::vAddSourceOutput},
    {HB6_PARAM_REMOVE_SOURCE_OUTPUT, "remove source output", &IHB6Panel::vRemoveSourceOutput},
    {40, "state sources row", nullptr},
    {41, "available sources row", nullptr},
    {HB6_PARAM_ADD_STATE_SOURCE, "add state source", &IHB6Panel::vAddStateSource},
    {HB6_PARAM_REMOVE_STATE_SOURCE, "remove state source", &IHB6Panel::vRemoveStateSource},
    {HB6_PARAM_ADD_SOURCE_STATE, "add source state", &IHB6Panel::vAddSourceState},
    {HB6_PARAM_REMOVE_SOURCE_STATE, "remove source state", &IHB6Panel::vRemoveSourceState},
    {47, "source list row", nullptr},
    {HB6_PARAM_ADD_KVX_CHANNEL_TARGET, "add amplifier channel", &IHB6Panel::vAddKVXChannelTarget},
    {HB6_PARAM_REMOVE_KVX_CHANNEL_TARGET, "remove amplifier channel", &IHB6Panel::vRemoveKVXChannelTarget},
    {HB6_PARAM_ADD_KVX_GAIN_TARGET, "add amplifier gain target", &IHB6Panel::vAddKVXGainTarget},
    {HB6_PARAM_REMOVE_KVX_GAIN_TARGET, "remove amplifier gain target", &IHB6Panel::vRemoveKVXGainTarget},
    {HB6_PARAM_ADD_GF_STATE_SOURCE, "add GF state source", &IHB6Panel::vAddGFSeriesStateSource},
    {HB6_PARAM_REMOVE_GF_STATE_SOURCE, "remove GF state source", &IHB6Panel::vRemoveGFSeriesStateSource},
    {HB6_PARAM_ADD_GF_STATE, "add GF state", &IHB6Panel::vAddGFSeriesSourceState},
    {HB6_PARAM_REMOVE_GF_STATE, "remove GF state", &IHB6Panel::vRemoveGFSeriesSourceState},
};

// A selected state row of an editor: its number (read while the pane has states), set, and the
// editor shown again.
void vAddStateSelectionRow(CParameterTable& t, const char* pszName, int32_t lId, int32_t CHB6Device::*pnRow,
                           std::function<size_t(CHB6Device&)> fnStates, void (IHB6Panel::*pfnRefresh)())
{
    // pnRow names the device member that holds the selection, so one function serves three
    // editors. The selection belongs to the device and not to the pane, which is why fnOnPane is
    // not used and the command succeeds even when no pane of the editor's type is selected.
    R::vAddRow(
        t, pszName, lId, PVT_INTEGER,
        [pnRow, fnStates](CHB6Device& d, const ParamRef& ref) {
            // The stored number outlives a change of pane, so it is reported only while the
            // selected pane has states; otherwise the row gives no answer.
            return fnStates(d) > 0 ? PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.*pnRow))
                                   : CParamValue();
        },
        [pnRow, pfnRefresh](CHB6Device& d, const CParamValue& v)
        {
            // Stored before the refresh hook runs, so that the panel finds the new selection when
            // it shows the editor again. The number is taken as given; later lookups through
            // pcAtIndex answer null for a row the pane does not have.
            d.*pnRow = static_cast<int32_t>(v.ulValue);
            if (IHB6Panel* pcPanel = d.pcGetPanel())
                (pcPanel->*pfnRefresh)();
            d.vRedrawPanel();
            d.vResendSelectedPane();
            return true;
        });
}

// What the two gain panes show alike: the display offset (G), the gain step (a stored 0 reads 10)
// and option flags, each set by a non-zero value; bFlagsWithoutPane: a flag reads 0 without a pane.
template <class T>
void vAddDisplayRows(CParameterTable& t, int32_t lOffsetId, int32_t lStepId,
                     std::initializer_list<std::pair<int32_t, int32_t>> listFlags, bool bFlagsWithoutPane)
{
    R::vAddRow(t, "gain display offset", lOffsetId, PVT_LEVEL,
               fnReadPane<T>([](CHB6Device&, T& p, const ParamRef& ref)
                             { return PV::cLevel(ref, p.m_lDisplayOffset); }),
               fnOnPane<T>(
                   [](CHB6Device&, T& p, const CParamValue& v)
                   {
                       // Taken as given: unlike the maximum and minimum gain, the offset is
                       // neither clamped nor compared with another field.
                       p.m_lDisplayOffset = v.lValue;
                       return true;
                   }));
    R::vAddRow(t, "gain step", lStepId, PVT_INTEGER,
               fnReadPane<T>(
                   [](CHB6Device&, T& p, const ParamRef& ref) {
                       // The 10 exists only in this answer. The pane's stored 0 is not changed by
                       // reading it, so code that uses m_lIncrement directly still sees 0.
                       return PV::cValueOf(ref, PVT_INTEGER,
                                           p.m_lIncrement ? static_cast<uint32_t>(p.m_lIncrement) : 10);
                   }),
               fnOnPane<T>(
                   [](CHB6Device&, T& p, const CParamValue& v)
                   {
                       p.m_lIncrement = static_cast<int32_t>(v.ulValue);
                       return true;
                   }));
    for (const auto& [lId, lBit] : listFlags)
    {
        // The row's functions live on in the table after this loop, so they capture a plain copy
        // of the bit. A name from the structured binding could not be captured directly in C++17.
        const int32_t lFlag = lBit;
        R::vAddRow(
            t, "gain option", lId, PVT_ONOFF,
            [lFlag, bFlagsWithoutPane](CHB6Device& d, const ParamRef& ref)
            {
                const T* pcPane = pcSelected<T>(d);
                if (!pcPane && !bFlagsWithoutPane)
                    return CParamValue();
                // pcPane is tested again because bFlagsWithoutPane lets a missing pane through to
                // this line, where it reads as 0.
                return PV::cValueOf(ref, PVT_ONOFF, pcPane && (pcPane->m_lFlags & lFlag) ? 1 : 0);
            },
            fnOnPane<T>([lFlag](CHB6Device&, T& p, const CParamValue& v)
                        { return bSetPaneFlag(p.m_lFlags, lFlag, v.ulValue != 0); }));
    }
}

void vAddGainRows(CParameterTable& t)
{
    using G = CHB6GainChangeItemData;
    R::vAddRow(t, "add gain target", HB6_PARAM_ADD_GAIN_TARGET, PVT_ONOFF, nullptr,
               [](CHB6Device& d, const CParamValue&)
               {
                   // The pane is looked up after the panel's hook has run, so the cap test below
                   // sees the list with a newly added target in it. Lowering works one way: a
                   // maximum of 600 becomes 0 on a capped pane, while -500 is kept. The redraw and
                   // the message follow even when there is no panel or gain pane.
                   if (IHB6Panel* pcPanel = d.pcGetPanel())
                       pcPanel->vAddGainTarget();
                   // A target that caps the pane at 0 dB lowers a maximum above it.
                   if (G* pcPane = pcSelected<G>(d); pcPane && CHB6Device::bIsGainPaneZeroCapped(*pcPane))
                       pcPane->m_lMaxGain = std::min(pcPane->m_lMaxGain, 0);
                   d.vRedrawPanel();
                   d.vResendSelectedPane();
                   return true;
               });
    R::vAddRow(
        t, "gain max", HB6_PARAM_GAIN_MAX, PVT_LEVEL,
        fnReadPane<G>([](CHB6Device&, G& p, const ParamRef& ref) { return PV::cLevel(ref, p.m_lMaxGain); }),
        fnOnPane<G>(
            [](CHB6Device&, G& p, const CParamValue& v)
            {
                // The requested value is compared with the minimum before it is clamped, and an
                // equal value is refused too: with a minimum of -1000, a request of -1000 changes
                // nothing and sends nothing.
                if (v.lValue <= p.m_lMinGain)
                    return false;
                // The cap depends on the pane's present targets, so it is worked out for each
                // command and not stored. On a pane capped at zero, a request of 500 with a
                // minimum of -1000 stores 0; on another pane the limit is HB6_MAX_GAIN.
                const int32_t lCap = CHB6Device::bIsGainPaneZeroCapped(p) ? 0 : HB6_MAX_GAIN;
                p.m_lMaxGain = std::min(v.lValue, lCap);
                return true;
            }));
    R::vAddRow(
        t, "gain min", HB6_PARAM_GAIN_MIN, PVT_LEVEL,
        fnReadPane<G>([](CHB6Device&, G& p, const ParamRef& ref) { return PV::cLevel(ref, p.m_lMinGain); }),
        fnOnPane<G>(
            [](CHB6Device&, G& p, const CParamValue& v)
            {
                // The mirror of the test for the maximum: a minimum equal to or above the maximum
                // is refused, not adjusted.
                if (v.lValue >= p.m_lMaxGain)
                    return false;
                p.m_lMinGain = std::max(v.lValue, HB6_LOWEST_MIN_GAIN);
                return true;
            }));
    // The numbers 1 and 2 are bit values in m_lFlags, so both options can be on at once, as 3. The
    // final true makes these options read 0 while no gain pane is selected, whereas the amplifier
    // editor's options then give no answer.
    vAddDisplayRows<G>(t, HB6_PARAM_GAIN_DISPLAY_OFFSET, HB6_PARAM_GAIN_STEP,
                       {{HB6_PARAM_GAIN_AS_PERCENTAGE, 1}, {HB6_PARAM_GAIN_MIN_MUTES, 2}}, true);
    R::vAddRow(t, "move gain target", HB6_PARAM_MOVE_GAIN_TARGET, PVT_INTEGER, nullptr,
               [](CHB6Device& d, const CParamValue& v)
               {
                   // fnOnPane is not used here because the move also needs the panel, which knows
                   // the row being moved. The pane, the panel and the list number are all checked
                   // before anything changes.
                   G* pcPane = pcSelected<G>(d);
                   IHB6Panel* pcPanel = d.pcGetPanel();
                   if (v.m_cParamRef.ulExData1 != HB6_GAIN_TARGET_LIST || !pcPane || !pcPanel)
                       return false;
                   std::vector<CRemoteParamTarget>& vec = pcPane->m_vecTargets;
                   const int32_t lFrom = pcPanel->nGetSelectedGainTargetRow();
                   const int32_t lTo = static_cast<int32_t>(v.ulValue);
                   // pcAtIndex serves here as the range test for the row being moved; its pointer
                   // is not needed. The destination must be the index of an existing row, so a
                   // value equal to the list's size is refused. This also covers an empty list and
                   // a panel row of -1.
                   if (!pcAtIndex(vec, lFrom) || lTo < 0 || static_cast<size_t>(lTo) >= vec.size())
                       return false;
                   // A copy, not a reference, because the erase below removes the element and
                   // shifts the later ones down.
                   const CRemoteParamTarget cMoved = vec[static_cast<size_t>(lFrom)];
                   vec.erase(vec.begin() + lFrom);
                   // The destination counts positions in the finished list, since the insertion
                   // follows the removal. From A B C D, moving row 0 to 2 leaves B C D and then
                   // gives B C A D; moving row 3 to 1 gives A D B C. Moving to the last index
                   // inserts at the end of the shortened list, which is still a valid position.
                   vec.insert(vec.begin() + lTo, cMoved);
                   d.vResendSelectedPane();
                   d.vRefreshPanel();
                   return true;
               });
    using Rt = CHB6RoutingChangeItemData;
    R::vAddRow(t, "routing mute state", HB6_PARAM_ROUTING_MUTE_STATE, PVT_ONOFF,
               fnReadPane<Rt>(
                   [](CHB6Device&, Rt& p, const ParamRef& ref)
                   {
                       // ulExData1 is the target's row in the pane's list. A row outside the list
                       // gives no answer, so a caller can tell a missing target from one whose
                       // state is 0.
                       const CRemoteParamTarget* pcTarget = pcAtIndex(p.m_vecTargets, ref.ulExData1);
                       return pcTarget ? PV::cValueOf(ref, PVT_ONOFF,
                                                      static_cast<uint32_t>(pcTarget->m_alWords[4]))
                                       : CParamValue();
                   }),
               fnOnPane<Rt>(
                   [](CHB6Device&, Rt& p, const CParamValue& v)
                   {
                       CRemoteParamTarget* pcTarget = pcAtIndex(p.m_vecTargets, v.m_cParamRef.ulExData1);
                       if (!pcTarget)
                           return false;
                       // The new state travels in ulExData2 of the parameter reference, beside the
                       // target's row in ulExData1; the command's own value is not used.
                       pcTarget->m_alWords[4] = v.m_cParamRef.ulExData2;
                       return true;
                   }));
}

void vAddSourceStateRows(CParameterTable& t)
{
    using S = CHB6SourceSelectItemData;
    using GF = CHB6GFSeriesSourceSelectItemData;
    using KS = CHB6KVXSourceSelectItemData;
    // This editor and the GF editor below keep their selection in the same member,
    // m_nSelectedStateRow, while the amplifier editor has its own. The pane type inside the size
    // lookup decides which of the two rows answers a read.
    vAddStateSelectionRow(
        t, "selected source state", HB6_PARAM_SELECTED_SOURCE_STATE, &CHB6Device::m_nSelectedStateRow,
        [](CHB6Device& d) { return pcSelected<S>(d) ? pcSelected<S>(d)->m_vecStates.size() : 0; },
        &IHB6Panel::vRefreshSourceSelectEditor);
    vAddStateSelectionRow(
        t, "selected GF state", HB6_PARAM_SELECTED_GF_STATE, &CHB6Device::m_nSelectedStateRow,
        [](CHB6Device& d) { return pcSelected<GF>(d) ? pcSelected<GF>(d)->m_vecStates.size() : 0; },
        &IHB6Panel::vRefreshGFSeriesSourceSelectEditor);
    vAddStateSelectionRow(
        t, "selected amplifier state", HB6_PARAM_SELECTED_KVX_STATE, &CHB6Device::m_nSelectedKVXStateRow,
        [](CHB6Device& d) { return pcSelected<KS>(d) ? pcSelected<KS>(d)->m_vecStates.size() : 0; },
        &IHB6Panel::vRefreshKVXSourceSelectEditor);

    // The name of the selected state, then its editor shown again.
    // A state's name goes to the state of the row the list's rename field was opened over
    // (ulExData1), whatever state is selected by the time its editing ends.
    const auto fnStateName = [](auto pfnStates, void (IHB6Panel::*pfnRefresh)())
    {
        // Builds the setter of a name row from two parts: pfnStates finds the state in the
        // editor's own pane class, and pfnRefresh shows that editor again. The pointer's type is
        // deduced, so the same body works for three kinds of state list.
        return [pfnStates, pfnRefresh](CHB6Device& d, const CParamValue& v)
        {
            auto* pcState = pfnStates(d, v.m_cParamRef.ulExData1);
            // Null when the selected pane is of another type or no longer has that row. A rename
            // that ends after its state is gone is dropped, with no redraw and no message.
            if (!pcState)
                return false;
            pcState->m_strName = v.strValue.sGetString();
            if (IHB6Panel* pcPanel = d.pcGetPanel())
                (pcPanel->*pfnRefresh)();
            d.vRedrawPanel();
            d.vResendSelectedPane();
            return true;
        };
    };
    R::vAddRow(
        t, "source state name", HB6_PARAM_SOURCE_STATE_NAME, PVT_TEXT, nullptr,
        fnStateName([](CHB6Device& d, int32_t n)
                    { return pcSelected<S>(d) ? pcAtIndex(pcSelected<S>(d)->m_vecStates, n) : nullptr; },
                    &IHB6Panel::vRefreshSourceSelectEditor));
    R::vAddRow(
        t, "GF state name", HB6_PARAM_GF_STATE_NAME, PVT_TEXT, nullptr,
        fnStateName([](CHB6Device& d, int32_t n)
                    { return pcSelected<GF>(d) ? pcAtIndex(pcSelected<GF>(d)->m_vecStates, n) : nullptr; },
                    &IHB6Panel::vRefreshGFSeriesSourceSelectEditor));
    R::vAddRow(
        t, "amplifier state name", HB6_PARAM_KVX_STATE_NAME, PVT_TEXT, nullptr,
        fnStateName([](CHB6Device& d, int32_t n)
                    { return pcSelected<KS>(d) ? pcAtIndex(pcSelected<KS>(d)->m_vecStates, n) : nullptr; },
                    &IHB6Panel::vRefreshKVXSourceSelectEditor));

    // Adding or removing an amplifier state starts its editor at the first state.
    for (const auto& [lId, pfnHook] :
         {std::pair{HB6_PARAM_ADD_KVX_STATE, &IHB6Panel::vAddKVXSourceState},
          std::pair{HB6_PARAM_REMOVE_KVX_STATE, &IHB6Panel::vRemoveKVXSourceState}})
    {
        // Copied out of the structured binding so that the row's function can capture it and keep
        // it after the loop ends.
        auto pfn = pfnHook;
        R::vAddRow(t, "amplifier state list", lId, PVT_ONOFF, nullptr,
                   [pfn](CHB6Device& d, const CParamValue&)
                   {
                       IHB6Panel* pcPanel = d.pcGetPanel();
                       if (pcPanel)
                           (pcPanel->*pfn)();
                       // Placed between the two panel calls on purpose: the hook above still finds
                       // the old selection, and the refresh below already finds row 0. The reset
                       // happens without a panel too, so the selection does not point past a list
                       // that has become shorter.
                       d.m_nSelectedKVXStateRow = 0;
                       // The state list's highlight and the targets shown follow the first state.
                       if (pcPanel)
                           pcPanel->vRefreshKVXSourceSelectEditor();
                       d.vRedrawPanel();
                       d.vResendSelectedPane();
                       return true;
                   });
    }

    // The GF-series editor's channel tree and its source lists.
    R::vAddRow(t, "GF channel tree", HB6_PARAM_GF_CHANNEL_TREE, PVT_ONOFF, nullptr,
               [](CHB6Device& d, const CParamValue&)
               {
                   IHB6Panel* pcPanel = d.pcGetPanel();
                   if (pcPanel)
                       pcPanel->vFillSourceTypeCombo();
                   // The type and channel are kept only when a panel is there and has a leaf of
                   // the tree selected; otherwise both return to 0. This row and the two after it
                   // change the device's editing state and not the pane, so they redraw the panel
                   // without sending a message.
                   if (!pcPanel || !pcPanel->bIsGainTreeLeafSelected())
                   {
                       d.m_nGFSourceType = 0;
                       d.m_nGFSourceChannel = 0;
                   }
                   d.vRedrawPanel();
                   return true;
               });
    R::vAddRow(
        t, "GF source type", HB6_PARAM_GF_SOURCE_TYPE, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nGFSourceType)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            d.m_nGFSourceType = static_cast<int32_t>(v.ulValue);
            // A channel number has meaning only within the type it was chosen for, so a new type
            // starts again at channel 0. Both members are set before the panel fills its channel
            // list for the new type.
            d.m_nGFSourceChannel = 0;
            if (IHB6Panel* pcPanel = d.pcGetPanel())
                pcPanel->vFillSourceChannelCombo(d.m_nGFSourceType);
            d.vRedrawPanel();
            return true;
        });
    R::vAddRow(
        t, "GF source channel", HB6_PARAM_GF_SOURCE_CHANNEL, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nGFSourceChannel)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // Stored without a range test and without touching the pane; the panel is redrawn to
            // show it.
            d.m_nGFSourceChannel = static_cast<int32_t>(v.ulValue);
            d.vRedrawPanel();
            return true;
        });
}

void vAddIPButtonRows(CParameterTable& t)
{
    using P = CHB6IPCommandItemData;
    // Button ulExData1 of the selected IP-command pane, or null.
    const auto pcButton = [](P& p, int32_t lButton) -> CRemoteIPCommand*
    { return lButton >= 0 && lButton < HB6_IP_COMMAND_BUTTONS ? &p.m_acButtons[lButton] : nullptr; };
    // Turns a change of one button into a change of the pane: it finds the button from ulExData1,
    // applies fn and passes its answer on to fnOnPane. An index outside the button array gives
    // null and so false, which means no change, no message and no redraw. The true at the end asks
    // for the redraw after the message.
    const auto fnButton = [pcButton](std::function<bool(CRemoteIPCommand&, const CParamValue&)> fn)
    {
        return fnOnPane<P>(
            [pcButton, fn](CHB6Device&, P& p, const CParamValue& v)
            {
                CRemoteIPCommand* pc = pcButton(p, v.m_cParamRef.ulExData1);
                return pc && fn(*pc, v);
            },
            true);
    };
    // The reading partner of fnButton: a missing pane or a button index out of range gives no
    // answer, and fn is not called.
    const auto fnReadButton =
        [pcButton](std::function<CParamValue(const CRemoteIPCommand&, const ParamRef&)> fn)
    {
        return fnReadPane<P>(
            [pcButton, fn](CHB6Device&, P& p, const ParamRef& ref)
            {
                const CRemoteIPCommand* pc = pcButton(p, ref.ulExData1);
                return pc ? fn(*pc, ref) : CParamValue();
            });
    };
    R::vAddRow(
        t, "IP button enabled", HB6_PARAM_IP_BUTTON_ENABLED, PVT_ONOFF,
        [pcButton](CHB6Device& d, const ParamRef& ref)
        {
            // Does the lookup itself and not through fnReadButton, because this row answers 0
            // where that helper would give no answer: for a missing pane or a button index out of
            // range.
            P* pcPane = pcSelected<P>(d);
            const CRemoteIPCommand* pc = pcPane ? pcButton(*pcPane, ref.ulExData1) : nullptr;
            return PV::cValueOf(ref, PVT_ONOFF, pc && pc->m_ucEnabled ? 1 : 0);
        },
        fnButton(
            [](CRemoteIPCommand& c, const CParamValue&)
            {
                // The command's value is ignored and each command flips the flag, so sending the
                // same command twice does not leave the button in one state. A stored value other
                // than 0 or 1 counts as enabled and becomes 0 on the first flip.
                c.m_ucEnabled = c.m_ucEnabled ? 0 : 1;
                return true;
            }));
    // Three rows that differ only in their id, name, value kind and the 32-bit field they reach,
    // given here as a pointer to member. Another plain 32-bit field of a button can be added as
    // one more entry.
    const struct
    {
        int32_t lId;
        const char* pszName;
        int32_t lKind;
        int32_t CRemoteIPCommand::*plField;
    } aWords[] = {
        {HB6_PARAM_IP_BUTTON_FORMAT, "IP button format", PVT_INTEGER, &CRemoteIPCommand::m_lFormat},
        {HB6_PARAM_IP_BUTTON_PORT, "IP button port", PVT_PLAIN, &CRemoteIPCommand::m_lPort},
        {HB6_PARAM_IP_BUTTON_PROTOCOL, "IP button protocol", PVT_INTEGER, &CRemoteIPCommand::m_lProtocol},
    };
    for (const auto& w : aWords)
    {
        // aWords is local to this function, while the row's functions stay in the table after it
        // returns. They must capture copies of the field and the kind, not refer to the entry.
        const auto plField = w.plField;
        const int32_t lKind = w.lKind;
        R::vAddRow(t, w.pszName, w.lId, lKind,
                   fnReadButton([plField, lKind](const CRemoteIPCommand& c, const ParamRef& ref)
                                { return PV::cValueOf(ref, lKind, static_cast<uint32_t>(c.*plField)); }),
                   fnButton(
                       [plField](CRemoteIPCommand& c, const CParamValue& v)
                       {
                           c.*plField = static_cast<int32_t>(v.ulValue);
                           return true;
                       }));
    }
    // A button keeps its address as one 32-bit value that is passed through unchanged, unlike the
    // amplifier targets, which keep four separate octets and need ulPaneAddressValue.
    R::vAddRow(t, "IP button address", HB6_PARAM_IP_BUTTON_ADDRESS, PVT_IPV4,
               fnReadButton([](const CRemoteIPCommand& c, const ParamRef& ref)
                            { return PV::cValueOf(ref, PVT_IPV4, c.m_ulAddress); }),
               fnButton(
                   [](CRemoteIPCommand& c, const CParamValue& v)
                   {
                       c.m_ulAddress = v.ulValue;
                       return true;
                   }));
    R::vAddRow(t, "IP button data", HB6_PARAM_IP_BUTTON_DATA, PVT_TEXT,
               fnReadButton(
                   [](const CRemoteIPCommand& c, const ParamRef& ref)
                   {
                       std::string str;
                       // str is used only when the conversion reports success. When it does not,
                       // the row gives no answer, which a caller can tell apart from an empty
                       // text.
                       return bHB6IPDataText(c, str) ? PV::cText(ref, CXPString(str)) : CParamValue();
                   }),
               fnButton(
                   [](CRemoteIPCommand& c, const CParamValue& v)
                   {
                       vSetHB6IPDataFromText(c, v.strValue.sGetString());
                       return true;
                   }));
    R::vAddRow(t, "IP button label", HB6_PARAM_IP_BUTTON_LABEL, PVT_TEXT,
               fnReadButton(
                   [](const CRemoteIPCommand& c, const ParamRef& ref) {
                       // The length is bounded by the array's size because a label that fills all
                       // of m_chLabel has no closing zero, and a plain C string read would run
                       // past it.
                       return PV::cText(ref, CXPString(std::string(
                                                 c.m_chLabel, strnlen(c.m_chLabel, sizeof c.m_chLabel))));
                   }),
               fnButton(
                   [](CRemoteIPCommand& c, const CParamValue& v)
                   {
                       vSetHB6IPLabel(c, v.strValue.sGetString());
                       return true;
                   }));
}

void vAddAmplifierRows(CParameterTable& t)
{
    using K = CHB6KVXGainChangeItemData;
    // The options are the bit values 1, 2 and 4 of m_lFlags, so any combination fits, from 0 to 7.
    // With false at the end they give no answer while no amplifier gain pane is selected.
    vAddDisplayRows<K>(t, HB6_PARAM_KVX_GAIN_DISPLAY_OFFSET, HB6_PARAM_KVX_GAIN_STEP,
                       {{HB6_PARAM_KVX_GAIN_AS_PERCENTAGE, 1},
                        {HB6_PARAM_KVX_GAIN_MIN_MUTES, 2},
                        {HB6_PARAM_KVX_GAIN_SUBZONE, 4}},
                       false);
    R::vAddRow(t, "amplifier target text", HB6_PARAM_KVX_GAIN_TARGET_TEXT, PVT_TEXT,
               fnReadPane<K>(
                   [](CHB6Device&, K& p, const ParamRef& ref)
                   {
                       const CKVXGainTarget* pc = pcAtIndex(p.m_vecTargets, ref.ulExData1);
                       // ulExData1 is the target's row and ulExData2 the column, 0 for the address
                       // and 1 for the MAC. Other columns are stopped here because
                       // strAmplifierField would answer them with an empty text, which looks like
                       // a real answer.
                       if (!pc || (ref.ulExData2 != 0 && ref.ulExData2 != 1))
                           return CParamValue();
                       return PV::cText(ref,
                                        strAmplifierField(pc->m_ucMAC, pc->m_ucIPAddress, ref.ulExData2));
                   }),
               nullptr);
    R::vAddRow(t, "amplifier target channel", HB6_PARAM_KVX_GAIN_TARGET_CHANNEL, PVT_ONOFF,
               fnReadPane<K>(
                   [](CHB6Device&, K& p, const ParamRef& ref)
                   {
                       const CKVXGainTarget* pc = pcAtIndex(p.m_vecTargets, ref.ulExData1);
                       // The channel must be tested before the shift below, since shifting a
                       // 32-bit value by a negative count or by 32 or more is undefined. With a
                       // mask of 5, channels 0 and 2 read 1 and channel 1 reads 0.
                       if (!pc || ref.ulExData2 < 0 || ref.ulExData2 > 31)
                           return CParamValue();
                       return PV::cValueOf(ref, PVT_ONOFF, (pc->m_ulChannelMask >> ref.ulExData2) & 1u);
                   }),
               fnOnPane<K>(
                   [](CHB6Device&, K& p, const CParamValue& v)
                   {
                       CKVXGainTarget* pc = pcAtIndex(p.m_vecTargets, v.m_cParamRef.ulExData1);
                       const int32_t lBit = v.m_cParamRef.ulExData2;
                       if (!pc || lBit < 0 || lBit > 31)
                           return false;
                       // The shift binds tighter than the or, so the first branch adds exactly one
                       // bit. From a mask of 5, setting channel 1 gives 7, and clearing channel 2
                       // gives 1. The constant is unsigned so that channel 31 can use the top bit.
                       pc->m_ulChannelMask = v.ulValue != 0 ? (pc->m_ulChannelMask | 1u << lBit)
                                                            : (pc->m_ulChannelMask & ~(1u << lBit));
                       return true;
                   },
                   true));
    R::vAddRow(t, "amplifier target address", HB6_PARAM_KVX_GAIN_TARGET_ADDRESS, PVT_INTEGER,
               fnReadPane<K>(
                   [](CHB6Device&, K& p, const ParamRef& ref)
                   {
                       const CKVXGainTarget* pc = pcAtIndex(p.m_vecTargets, ref.ulExData1);
                       // Only the address has a numeric form to read; the MAC is read through the
                       // text row above. The setter below accepts both fields.
                       if (!pc || ref.ulExData2 != 0)
                           return CParamValue();
                       return PV::cValueOf(ref, PVT_INTEGER, ulPaneAddressValue(pc->m_ucIPAddress));
                   }),
               fnOnPane<K>(
                   [](CHB6Device&, K& p, const CParamValue& v)
                   {
                       CKVXGainTarget* pc = pcAtIndex(p.m_vecTargets, v.m_cParamRef.ulExData1);
                       // The null test comes first, so a target row out of range never reaches the
                       // helper. ulExData2 picks the field, and for a field other than 0 or 1 the
                       // helper answers false, so nothing is sent.
                       return pc && bSetAmplifierAddressField(pc->m_ucMAC, pc->m_ucIPAddress,
                                                              v.m_cParamRef.ulExData2, v);
                   },
                   true));

    using KS = CHB6KVXSourceSelectItemData;
    // Target ulExData1 of the selected state of the selected amplifier source-select pane.
    const auto pcTargetOf = [](CHB6Device& d, KS& p, int32_t lTarget) -> CKVXChannelTarget*
    {
        // Two lookups in a row, first the selected state and then the target within it, and either
        // may be out of range. The state's row is kept on the device and can be left over from a
        // pane with more states, so it is checked here on every use.
        CKVXChannelSourceData* pcState = pcAtIndex(p.m_vecStates, d.m_nSelectedKVXStateRow);
        return pcState ? pcAtIndex(pcState->m_vecTargets, lTarget) : nullptr;
    };
    R::vAddRow(t, "amplifier source target text", HB6_PARAM_KVX_SOURCE_TARGET_TEXT, PVT_TEXT,
               fnReadPane<KS>(
                   [pcTargetOf](CHB6Device& d, KS& p, const ParamRef& ref)
                   {
                       const CKVXChannelTarget* pc = pcTargetOf(d, p, ref.ulExData1);
                       if (!pc)
                           return CParamValue();
                       // The column selects the text: 0 and 1 are the address and the MAC, 2 is
                       // the channel in decimal, and 3 is the name that belongs to the stored
                       // source index. Another column gives no answer.
                       switch (ref.ulExData2)
                       {
                       case 0:
                       case 1:
                           return PV::cText(ref,
                                            strAmplifierField(pc->m_ucMAC, pc->m_ucIPAddress, ref.ulExData2));
                       case 2:
                           return PV::cText(ref, CXPString(std::to_string(pc->m_lChannel)));
                       case 3:
                           return PV::cText(ref, CXPString(pszHB6AmplifierSourceName(pc->m_lSource)));
                       default:
                           return CParamValue();
                       }
                   }),
               nullptr);
    R::vAddRow(t, "amplifier source target field", HB6_PARAM_KVX_SOURCE_TARGET_FIELD, PVT_INTEGER,
               fnReadPane<KS>(
                   [pcTargetOf](CHB6Device& d, KS& p, const ParamRef& ref)
                   {
                       const CKVXChannelTarget* pc = pcTargetOf(d, p, ref.ulExData1);
                       // Numeric reads cover column 0 alone, although the setter below takes
                       // columns 0 to 3; the other columns are read as text through the row above.
                       if (!pc || ref.ulExData2 != 0)
                           return CParamValue();
                       return PV::cValueOf(ref, PVT_INTEGER, ulPaneAddressValue(pc->m_ucIPAddress));
                   }),
               fnOnPane<KS>(
                   [pcTargetOf](CHB6Device& d, KS& p, const CParamValue& v)
                   {
                       CKVXChannelTarget* pc = pcTargetOf(d, p, v.m_cParamRef.ulExData1);
                       if (!pc)
                           return false;
                       // Columns 2 and 3 are handled here, and the default leaves 0 and 1 to the
                       // amplifier helper, which also refuses every column that is none of these.
                       switch (v.m_cParamRef.ulExData2)
                       {
                       case 2:
                           pc->m_lChannel = static_cast<int32_t>(v.ulValue);
                           return true;
                       case 3:
                           // The source arrives as a name in strValue, not as a number, and is
                           // stored as its index. The text row turns that index back into a name
                           // when column 3 is read.
                           pc->m_lSource = nHB6AmplifierSourceIndex(v.strValue.sGetString());
                           return true;
                       default:
                           return bSetAmplifierAddressField(pc->m_ucMAC, pc->m_ucIPAddress,
                                                            v.m_cParamRef.ulExData2, v);
                       }
                   },
                   true));
}

} // namespace

// ---- What a change of a pane asks on its way ---------------------------------------------------------

uint32_t CHB6Device::ulGetUsedRowCount() const
{
    uint32_t n = 0;
    // The bound is tested before the row is read, so a full table ends the loop without reading
    // past it. Only the pane type in the low byte counts: a row of 0x05000000 names slot 5 but no
    // type, so it ends the count here, while nGetHB6UsedRows, which tests the whole row, would go
    // on.
    while (n < HB6_MAX_PANES && (m_aulPageTable[n] & 0xFFu) != 0)
        ++n;
    return n;
}

CHB6ItemData* CHB6Device::pcGetSelectedPane(int32_t lType) const
{
    // The sign is tested before the cast, because a selection of -1 would otherwise turn into a
    // very large row number.
    if (m_nSelectedRow < 0 || static_cast<uint32_t>(m_nSelectedRow) >= ulGetUsedRowCount())
        return nullptr;
    const uint32_t ulSlot = ulHB6RowSlot(m_aulPageTable[static_cast<size_t>(m_nSelectedRow)]);
    // The slot comes from eight bits and could be as high as 255, so it is bounded before it is
    // used as an index. A used row may also name a slot that holds no pane.
    if (ulSlot >= HB6_MAX_PANES || !m_apcPanes[ulSlot])
        return nullptr;
    CHB6ItemData* pcPane = m_apcPanes[ulSlot].get();
    // Type 0 accepts whatever pane is there; vResendSelectedPane relies on that. The pointer is
    // borrowed from m_apcPanes, which keeps ownership, so it should not be held after that slot's
    // pane is replaced.
    return lType == 0 || pcPane->nGetType() == lType ? pcPane : nullptr;
}

void CHB6Device::vResendSelectedPane()
{
    // A found pane also proves that m_nSelectedRow is within the used rows, which the table access
    // below needs. The message names the pane's slot and not its row: with row 2 holding slot 7,
    // slot 7 is sent.
    if (pcGetSelectedPane())
        vSendPaneUpdateMessage(
            static_cast<int32_t>(ulHB6RowSlot(m_aulPageTable[static_cast<size_t>(m_nSelectedRow)])));
}

bool CHB6Device::bIsGainPaneZeroCapped(const CHB6ItemData& cPane)
{
    // The type test must stay on the left: it stops the evaluation before a pane of another class
    // is cast to the gain pane. Panes of other types are therefore reported as not capped.
    return cPane.nGetType() == HB6_PANE_GAIN_CHANGE &&
           bWallRemoteGainCappedAtZero(static_cast<const CHB6GainChangeItemData&>(cPane).m_vecTargets);
}

void CHB6Device::vSendPaneUpdateMessage(int32_t lSlot)
{
    std::printf("vSendPaneUpdateMessage() %d\n", lSlot);
    // An empty slot or one out of range ends the call without a message, so a caller may pass a
    // slot without checking it first.
    if (lSlot < 0 || lSlot >= HB6_PANE_SLOTS || !m_apcPanes[static_cast<size_t>(lSlot)])
        return;
    uint8_t aucPayload[HB6_MESSAGE_BUFFER_BYTES];
    // The encoder is given the buffer's size and answers 0 when the pane does not fit, so n is
    // tested before anything is queued. The slot is passed in as well, next to the pane's own
    // contents.
    const size_t n = m_apcPanes[static_cast<size_t>(lSlot)]->nEncode(lSlot, aucPayload, sizeof aucPayload);
    if (n == 0)
    {
        // Loaded, pasted or read back above the message buffer: never written past it.
        std::printf("HB6 pane %d not sent: above %zu bytes\n", lSlot, sizeof aucPayload);
        return;
    }
    vQueueWallRemoteMessage(*this, HB6_PANE, aucPayload, static_cast<uint32_t>(n), 200, true);
}

void CHB6ParameterTable::vAddPaneRows(CParameterTable& t)
{
    for (const SPaneListRow& s : s_aPaneListRows)
    {
        // The hook is copied out so that the row's function carries its own value and does not
        // depend on the loop variable.
        const auto pfnHook = s.pfnHook;
        vAddRow(t, s.pszName, s.lId, PVT_ONOFF, nullptr,
                [pfnHook](CHB6Device& d, const CParamValue&)
                {
                    IHB6Panel* pcPanel = d.pcGetPanel();
                    // Both tests matter: the device may have no panel, and some entries of the
                    // table have a null hook, which must not be called.
                    if (pcPanel && pfnHook)
                        (pcPanel->*pfnHook)();
                    d.vRedrawPanel();
                    // Follows the hook so that the message carries the list as the panel left it.
                    // The pane's type is not compared with the command's here, and with no pane
                    // selected the call sends nothing, yet the command still reports success.
                    d.vResendSelectedPane();
                    return true;
                });
    }
    // The remaining rows need more than one panel call, so each editor adds its own: the gain and
    // routing rows, the source states, the IP buttons and then the amplifier targets.
    vAddGainRows(t);
    vAddSourceStateRows(t);
    vAddIPButtonRows(t);
    vAddAmplifierRows(t);
}
