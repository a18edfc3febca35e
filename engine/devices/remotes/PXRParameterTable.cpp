/*
 * Builds the table through which the button remote's parameters are read and changed, and defines
 * the page helpers its rows call. cMakePXRTable adds the rows group by group, and cGet keeps the
 * one finished table. A row's read function answers with a value; its apply function changes the
 * CPXRDevice and returns whether the change was taken. Edits of the selected page end in
 * vResendSelectedPage, which has the page encoded by nEncode and queued for the remote. The page
 * and state rows work on the device's current selection, so that must be set before an edit.
 */
#include "devices/remotes/PXRParameterTable.h"

#include "core/Core.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "devices/remotes/WallRemoteGainCheck.h"
#include "devices/remotes/WallRemoteMessages.h"
#include "devices/remotes/WallRemotePanel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{

using CT = CParameterTable;
namespace PV = familyparams;

// In seconds, the upper limit of both the screensaver and the display-off timeout.
constexpr uint32_t PXR_MAX_TIMEOUT = 120;
// In hundredths of a dB, so -30 dB; the gain minimum row raises lower values to it.
constexpr int32_t PXR_LOWEST_MIN_GAIN = -3000;
// The gain editor's list of targets, the only list whose rows move.
constexpr int32_t PXR_GAIN_TARGET_LIST = 16;
using FnGet = std::function<CParamValue(CPXRDevice&, const ParamRef&)>;
// Applies a change; true when anything changed.
using FnApply = std::function<bool(CPXRDevice&, const CParamValue&)>;

// Whether a row is shared with peers follows from its id alone, through bIsSharedId. Whoever adds
// a row must therefore place its id in the ranges there, and in bPeerChangeRereads, instead of
// passing a flag.
void vAddPXRRow(CParameterTable& t, const char* pszName, int32_t lId, int32_t lKind, FnGet fnGet,
                FnApply fnApply, uint32_t ulFlags = 0)
{
    vAddWallRemoteRow<CPXRDevice>(t, pszName, lId, lKind, std::move(fnGet), std::move(fnApply),
                                  ulFlags |
                                      (CPXRParameterTable::bIsSharedId(lId) ? CT::SHARED_WITH_PEERS : 0u));
}

// The general template has no body, so using a page class without a specialization fails at link
// time instead of selecting a page of the wrong type.
template <class T> int32_t nPageType();
template <> int32_t nPageType<CPXRGainChangeItemData>()
{
    return PXR_ITEM_GAIN_CHANGE;
}
template <> int32_t nPageType<CPXRRoutingChangeItemData>()
{
    return PXR_ITEM_ROUTING_CHANGE;
}
template <> int32_t nPageType<CPXRSourceSelectItemData>()
{
    return PXR_ITEM_SOURCE_SELECT;
}
template <> int32_t nPageType<CPXRGFSeriesSourceSelectItemData>()
{
    return PXR_ITEM_GF_SERIES_SOURCE_SELECT;
}

// The static cast holds because pcGetSelectedPage returns a page only when its nGetType equals the
// type asked for. Each specialization of nPageType must therefore name the same constant as its
// class's nGetType.
template <class T> T* pcSelected(CPXRDevice& d)
{
    return static_cast<T*>(d.pcGetSelectedPage(nPageType<T>()));
}

// What follows a change of the selected page.
enum EPXRTail : uint32_t
{
    TAIL_RESEND = 1,
    TAIL_REDRAW = 2,
};

// The two bits are independent; with both set the panel is redrawn before the page is sent.
void vPXRTail(CPXRDevice& d, uint32_t ulTail)
{
    if (ulTail & TAIL_REDRAW)
        d.vRedrawPanel();
    if (ulTail & TAIL_RESEND)
        d.vResendSelectedPage();
}

// A change of the selected page of type T: applied when the page is there, then the tail.
template <class T>
FnApply fnOnPage(std::function<void(T&, const CParamValue&)> fn, uint32_t ulTail = TAIL_RESEND)
{
    // The function and the tail are captured by value, because the row outlives this call in the
    // static table. Once the page is found, the tail runs and true is returned whatever fn did
    // with the value, so a limit that fn ignores still sends the page again.
    return [fn, ulTail](CPXRDevice& d, const CParamValue& v)
    {
        T* pcPage = pcSelected<T>(d);
        if (!pcPage)
            return false;
        fn(*pcPage, v);
        vPXRTail(d, ulTail);
        return true;
    };
}

// A read of the selected page of type T (an empty answer without it).
template <class T> FnGet fnReadPage(std::function<CParamValue(T&, const ParamRef&)> fn)
{
    return [fn](CPXRDevice& d, const ParamRef& ref)
    {
        T* pcPage = pcSelected<T>(d);
        // The row reference goes on to fn, which builds its answer from it; a selected page of
        // another type counts as no page.
        return pcPage ? fn(*pcPage, ref) : CParamValue();
    };
}

// The panel's list operations on the selected page of a type (0: any): the panel changes the page,
// then it is drawn and sent again. Rows without a hook only draw and send.
struct SPXRListRow
{
    int32_t lId;
    const char* pszName;
    int32_t lType;
    void (IWallRemotePanel::*pfnHook)();
};

const SPXRListRow s_aPXRListRows[] = {
    {PXR_PARAM_ADD_PRESET_TARGET, "add preset target", PXR_ITEM_PRESET_RECALL,
     &IWallRemotePanel::vAddPresetTarget},
    {PXR_PARAM_REMOVE_PRESET_TARGET, "remove preset target", PXR_ITEM_PRESET_RECALL,
     &IWallRemotePanel::vRemovePresetTarget},
    {PXR_PARAM_REMOVE_GAIN_TARGET, "remove gain target", PXR_ITEM_GAIN_CHANGE,
     &IWallRemotePanel::vRemoveGainTarget},
    {PXR_PARAM_ADD_ROUTING_TARGET, "add routing target", PXR_ITEM_ROUTING_CHANGE,
     &IWallRemotePanel::vAddRoutingTarget},
    {PXR_PARAM_REMOVE_ROUTING_TARGET, "remove routing target", PXR_ITEM_ROUTING_CHANGE,
     &IWallRemotePanel::vRemoveRoutingTarget},
    {36, "output targets row", 0, nullptr},
    {37, "available outputs row", 0, nullptr},
    {PXR_PARAM_ADD_SOURCE_OUTPUT, "add source output", PXR_ITEM_SOURCE_SELECT,
     &IWallRemotePanel::vAddSourceOutput},
    {PXR_PARAM_REMOVE_SOURCE_OUTPUT, "remove source output", PXR_ITEM_SOURCE_SELECT,
     &IWallRemotePanel::vRemoveSourceOutput},
    {40, "state sources row", 0, nullptr},
    {41, "available sources row", 0, nullptr},
    {PXR_PARAM_ADD_STATE_SOURCE, "add state source", PXR_ITEM_SOURCE_SELECT,
     &IWallRemotePanel::vAddStateSource},
    {PXR_PARAM_REMOVE_STATE_SOURCE, "remove state source", PXR_ITEM_SOURCE_SELECT,
     &IWallRemotePanel::vRemoveStateSource},
    {PXR_PARAM_ADD_SOURCE_STATE, "add source state", PXR_ITEM_SOURCE_SELECT,
     &IWallRemotePanel::vAddSourceState},
    {PXR_PARAM_REMOVE_SOURCE_STATE, "remove source state", PXR_ITEM_SOURCE_SELECT,
     &IWallRemotePanel::vRemoveSourceState},
    {47, "source list row", 0, nullptr},
    {PXR_PARAM_ADD_GF_STATE_SOURCE, "add GF state source", PXR_ITEM_GF_SERIES_SOURCE_SELECT,
     &IWallRemotePanel::vAddGFSeriesStateSource},
    {PXR_PARAM_REMOVE_GF_STATE_SOURCE, "remove GF state source", PXR_ITEM_GF_SERIES_SOURCE_SELECT,
     &IWallRemotePanel::vRemoveGFSeriesStateSource},
    {PXR_PARAM_ADD_GF_STATE, "add GF state", PXR_ITEM_GF_SERIES_SOURCE_SELECT,
     &IWallRemotePanel::vAddGFSeriesSourceState},
    {PXR_PARAM_REMOVE_GF_STATE, "remove GF state", PXR_ITEM_GF_SERIES_SOURCE_SELECT,
     &IWallRemotePanel::vRemoveGFSeriesSourceState},
};

void vAddListRows(CParameterTable& t)
{
    for (const SPXRListRow& s : s_aPXRListRows)
    {
        const int32_t lType = s.lType;
        const auto pfnHook = s.pfnHook;
        vAddPXRRow(t, s.pszName, s.lId, PVT_ONOFF, nullptr,
                   [lType, pfnHook](CPXRDevice& d, const CParamValue&)
                   {
                       if (pfnHook)
                       {
                           // The hook works on the selected page, so a page of another type
                           // refuses the change before the panel is called.
                           if (!d.pcGetSelectedPage(lType))
                               return false;
                           // Without a panel the hook is skipped, but the page is still sent and
                           // the change still counts as made.
                           if (IWallRemotePanel* pcPanel = d.pcGetPanel())
                               (pcPanel->*pfnHook)();
                       }
                       vPXRTail(d, TAIL_REDRAW | TAIL_RESEND);
                       return true;
                   });
    }
}

// A state of a source-select or GF-series page: its selection and its name.
template <class T>
void vAddStateRows(CParameterTable& t, int32_t lSelectId, int32_t lNameId,
                   void (IWallRemotePanel::*pfnRefresh)())
{
    // Both kinds of page that have states share the one field m_nSelectedState. That works because
    // only one page is selected at a time and selecting a page sets the field back to 0.
    vAddPXRRow(
        t, "selected state", lSelectId, PVT_INTEGER,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedState)); },
        [pfnRefresh](CPXRDevice& d, const CParamValue& v)
        {
            d.m_nSelectedState = static_cast<int32_t>(v.ulValue);
            if (IWallRemotePanel* pcPanel = d.pcGetPanel())
                (pcPanel->*pfnRefresh)();
            vPXRTail(d, TAIL_REDRAW | TAIL_RESEND);
            return true;
        });
    vAddPXRRow(t, "state name", lNameId, PVT_TEXT, nullptr,
               [pfnRefresh](CPXRDevice& d, const CParamValue& v)
               {
                   // The state of the row the list's rename field was opened over (ulExData1),
                   // whatever state is selected by the time its editing ends.
                   T* pcPage = pcSelected<T>(d);
                   const int32_t s = v.m_cParamRef.ulExData1;
                   // The negative test comes before the cast, which would turn -1 into a huge
                   // index. With three states, rows 0 to 2 are accepted and 3 is refused.
                   if (!pcPage || s < 0 || static_cast<size_t>(s) >= pcPage->m_vecStates.size())
                       return false;
                   pcPage->m_vecStates[static_cast<size_t>(s)].m_strName = v.strValue.sGetString();
                   if (IWallRemotePanel* pcPanel = d.pcGetPanel())
                       (pcPanel->*pfnRefresh)();
                   vPXRTail(d, TAIL_REDRAW | TAIL_RESEND);
                   return true;
               });
}

void vAddGainRows(CParameterTable& t)
{
    using G = CPXRGainChangeItemData;
    vAddPXRRow(t, "add gain target", PXR_PARAM_ADD_GAIN_TARGET, PVT_ONOFF, nullptr,
               [](CPXRDevice& d, const CParamValue&)
               {
                   if (!pcSelected<G>(d))
                       return false;
                   // The page is fetched anew after this call instead of being held across it, and
                   // the cap is tested on the list as the panel left it. If a target now caps the
                   // page, a maximum of 1000 becomes 0 while one of -500 stays.
                   if (IWallRemotePanel* pcPanel = d.pcGetPanel())
                       pcPanel->vAddGainTarget();
                   // A target that caps the page at 0 dB lowers a maximum above it.
                   if (G* pcPage = pcSelected<G>(d); pcPage && CPXRDevice::bIsGainItemCappedAtZero(*pcPage))
                       pcPage->m_lMaxGain = std::min(pcPage->m_lMaxGain, 0);
                   vPXRTail(d, TAIL_REDRAW | TAIL_RESEND);
                   return true;
               });
    vAddPXRRow(t, "gain max", PXR_PARAM_GAIN_MAX, PVT_LEVEL,
               fnReadPage<G>([](G& p, const ParamRef& ref) { return PV::cLevel(ref, p.m_lMaxGain); }),
               fnOnPage<G>(
                   [](G& p, const CParamValue& v)
                   {
                       // The request is compared with the minimum before it is limited, and one at
                       // or below the minimum is ignored. With a minimum of -1000, a request of
                       // -1000 changes nothing, while 500 on a capped page is stored as 0.
                       if (v.lValue > p.m_lMinGain)
                           p.m_lMaxGain = std::min(
                               v.lValue, CPXRDevice::bIsGainItemCappedAtZero(p) ? 0 : WALL_REMOTE_MAX_GAIN);
                   }));
    vAddPXRRow(t, "gain min", PXR_PARAM_GAIN_MIN, PVT_LEVEL,
               fnReadPage<G>([](G& p, const ParamRef& ref) { return PV::cLevel(ref, p.m_lMinGain); }),
               fnOnPage<G>(
                   [](G& p, const CParamValue& v)
                   {
                       // The counterpart of the maximum's rule: compared first, limited
                       // afterwards. With a maximum of 0, a request of 0 is ignored and one of
                       // -4500 is stored as -3000.
                       if (v.lValue < p.m_lMaxGain)
                           p.m_lMinGain = std::max(v.lValue, PXR_LOWEST_MIN_GAIN);
                   }));
    vAddPXRRow(t, "gain display offset", PXR_PARAM_GAIN_DISPLAY_OFFSET, PVT_LEVEL,
               fnReadPage<G>([](G& p, const ParamRef& ref) { return PV::cLevel(ref, p.m_lDisplayOffset); }),
               fnOnPage<G>([](G& p, const CParamValue& v) { p.m_lDisplayOffset = v.lValue; }));
    vAddPXRRow(
        t, "gain step", PXR_PARAM_GAIN_STEP, PVT_INTEGER,
        fnReadPage<G>(
            [](G& p, const ParamRef& ref) {
                // A stored step of 0 is shown as 10, which is 0.1 dB; the page itself keeps the 0
                // until a step is set.
                return PV::cValueOf(ref, PVT_INTEGER,
                                    p.m_lIncrement ? static_cast<uint32_t>(p.m_lIncrement) : 10);
            }),
        fnOnPage<G>([](G& p, const CParamValue& v) { p.m_lIncrement = static_cast<int32_t>(v.ulValue); }));
    // The two options differ only in their id and their bit of m_lFlags, so one loop makes both
    // rows. Setting one leaves the other alone: with flags 1, switching on bit 2 gives 3, and
    // switching off bit 1 then gives 2.
    for (const auto& [lId, lBit] :
         {std::pair{PXR_PARAM_GAIN_AS_PERCENTAGE, 1}, std::pair{PXR_PARAM_GAIN_MIN_MUTES, 2}})
    {
        // A plain copy for the lambdas, since C++17 does not let them capture a structured
        // binding.
        const int32_t lFlag = lBit;
        vAddPXRRow(
            t, "gain option", lId, PVT_ONOFF,
            [lFlag](CPXRDevice& d, const ParamRef& ref)
            {
                // Without a gain page this reads as off, where the rows made with fnReadPage give
                // an empty answer.
                const G* pcPage = pcSelected<G>(d);
                return PV::cValueOf(ref, PVT_ONOFF, pcPage && (pcPage->m_lFlags & lFlag) ? 1 : 0);
            },
            fnOnPage<G>([lFlag](G& p, const CParamValue& v)
                        { p.m_lFlags = v.ulValue != 0 ? (p.m_lFlags | lFlag) : (p.m_lFlags & ~lFlag); }));
    }
    vAddPXRRow(t, "move gain target", PXR_PARAM_MOVE_GAIN_TARGET, PVT_INTEGER, nullptr,
               [](CPXRDevice& d, const CParamValue& v)
               {
                   G* pcPage = pcSelected<G>(d);
                   IWallRemotePanel* pcPanel = d.pcGetPanel();
                   // The panel is required here, because the row to move is its selection; the
                   // value carries only the destination. The list id in ulExData1 keeps moves in
                   // other lists from reaching the gain targets.
                   if (!pcPage || v.m_cParamRef.ulExData1 != PXR_GAIN_TARGET_LIST || !pcPanel)
                       return false;
                   std::vector<CRemoteParamTarget>& vec = pcPage->m_vecTargets;
                   const int32_t lFrom = pcPanel->nGetSelectedGainTargetRow();
                   if (lFrom < 0 || static_cast<size_t>(lFrom) >= vec.size())
                       return false;
                   // Copied before the erase, which destroys the element and shifts the ones after
                   // it.
                   const CRemoteParamTarget cMoved = vec[static_cast<size_t>(lFrom)];
                   vec.erase(vec.begin() + lFrom);
                   // The destination counts in the list after the removal. Moving row 0 of A, B, C
                   // to 1 gives B, A, C, and any value above 2 is cut to 2, which puts the row
                   // last.
                   const size_t nTo = std::min<size_t>(v.ulValue, vec.size());
                   vec.insert(vec.begin() + static_cast<std::ptrdiff_t>(nTo), cMoved);
                   d.vResendSelectedPage();
                   d.vRefreshPanel();
                   return true;
               });
}

void vAddPageRows(CParameterTable& t)
{
    using Rt = CPXRRoutingChangeItemData;
    vAddPXRRow(t, "delete page", PXR_PARAM_DELETE_PAGE, PVT_ONOFF, nullptr,
               [](CPXRDevice& d, const CParamValue&)
               {
                   d.vDeleteSelectedPage();
                   return true;
               });
    vAddPXRRow(t, "begin rename page", PXR_PARAM_BEGIN_RENAME_PAGE, PVT_ONOFF, nullptr,
               [](CPXRDevice& d, const CParamValue&)
               {
                   if (IWallRemotePanel* pcPanel = d.pcGetPanel())
                       pcPanel->vBeginRenamePage();
                   return true;
               });
    vAddPXRRow(t, "rename page", PXR_PARAM_RENAME_PAGE, PVT_TEXT, nullptr,
               [](CPXRDevice& d, const CParamValue& v)
               {
                   // The page the rename field was opened over (ulExData1), not the selected one:
                   // the selection may have moved on by the time the field's editing ends.
                   const int32_t lPage = v.m_cParamRef.ulExData1;
                   // An index in range is not enough, since a slot may be empty, for instance
                   // after its page was deleted while the name was being edited.
                   if (lPage < 0 || lPage >= PXR_PAGE_SLOTS || !d.m_apcPages[static_cast<size_t>(lPage)])
                       return false;
                   d.m_apcPages[static_cast<size_t>(lPage)]->m_strName = v.strValue.sGetString();
                   d.vRedrawPanel();
                   // Sent by its own index, because vResendSelectedPage would send whichever page
                   // is selected now.
                   d.vSendPageUpdateMessage(static_cast<uint32_t>(lPage));
                   return true;
               });
    vAddPXRRow(
        t, "selected page", PXR_PARAM_SELECTED_PAGE, PVT_INTEGER,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedPage)); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            d.m_nSelectedPage = static_cast<int32_t>(v.ulValue);
            // The old state index belonged to the page just left, so the new page starts at its
            // first state. No page message follows, as a selection changes no page.
            d.m_nSelectedState = 0;
            d.vRefreshPanel();
            return true;
        });
    vAddPXRRow(
        t, "page count", PXR_PARAM_PAGE_COUNT, PVT_INTEGER,
        [](CPXRDevice& d, const ParamRef& ref) { return PV::cValueOf(ref, PVT_INTEGER, d.ulGetPageCount()); },
        nullptr);
    vAddPXRRow(
        t, "page name", PXR_PARAM_PAGE_NAME, PVT_TEXT,
        [](CPXRDevice& d, const ParamRef& ref)
        {
            // The cast lets one comparison refuse negative indexes too: -1 becomes 4294967295, far
            // above the last slot, 39.
            const uint32_t ulPage = static_cast<uint32_t>(ref.ulExData1);
            if (ulPage >= PXR_PAGE_SLOTS || !d.m_apcPages[ulPage])
                return CParamValue();
            return PV::cText(ref, CXPString(d.m_apcPages[ulPage]->m_strName));
        },
        nullptr);
    vAddPXRRow(
        t, "routing mute state", PXR_PARAM_ROUTING_MUTE_STATE, PVT_ONOFF,
        [](CPXRDevice& d, const ParamRef& ref)
        {
            Rt* pcPage = pcSelected<Rt>(d);
            const uint32_t ulTarget = static_cast<uint32_t>(ref.ulExData1);
            if (!pcPage || ulTarget >= pcPage->m_vecTargets.size())
                return CParamValue();
            // The mute state is the target's fifth word, index 4. The read and the change below
            // must use the same index, with ulExData1 choosing the target in both.
            return PV::cValueOf(ref, PVT_ONOFF,
                                static_cast<uint32_t>(pcPage->m_vecTargets[ulTarget].m_alWords[4]));
        },
        [](CPXRDevice& d, const CParamValue& v)
        {
            Rt* pcPage = pcSelected<Rt>(d);
            const uint32_t ulTarget = static_cast<uint32_t>(v.m_cParamRef.ulExData1);
            if (!pcPage || ulTarget >= pcPage->m_vecTargets.size())
                return false;
            // The row's state travels in the second extra word, not in the value.
            pcPage->m_vecTargets[ulTarget].m_alWords[4] = v.m_cParamRef.ulExData2;
            // Only the send follows; this row asks the panel for no redraw.
            d.vResendSelectedPage();
            return true;
        });
    vAddPXRRow(t, "move page", PXR_PARAM_MOVE_PAGE, PVT_INTEGER, nullptr,
               [](CPXRDevice& d, const CParamValue& v)
               {
                   d.vMovePage(static_cast<int32_t>(v.ulValue));
                   return true;
               });
    // The add-page menu stays open as long as the user likes: it is opened without the core's lock,
    // so that every unit's link goes on meanwhile, and the page chosen is added under it
    // (CPXRDevice::vAddPage).
    vAddPXRRow(
        t, "add page", PXR_PARAM_ADD_PAGE, PVT_ONOFF, nullptr,
        [](CPXRDevice& d, const CParamValue&)
        {
            d.vShowAddPageMenu();
            return true;
        },
        CT::ASKS_USER);
    vAddListRows(t);
    vAddStateRows<CPXRSourceSelectItemData>(t, PXR_PARAM_SELECTED_SOURCE_STATE, PXR_PARAM_SOURCE_STATE_NAME,
                                            &IWallRemotePanel::vRefreshSourceSelectEditor);
    vAddStateRows<CPXRGFSeriesSourceSelectItemData>(t, PXR_PARAM_SELECTED_GF_STATE, PXR_PARAM_GF_STATE_NAME,
                                                    &IWallRemotePanel::vRefreshGFSeriesSourceSelectEditor);
    vAddPXRRow(t, "GF source types", PXR_PARAM_GF_SOURCE_TYPES, PVT_ONOFF, nullptr,
               [](CPXRDevice& d, const CParamValue&)
               {
                   IWallRemotePanel* pcPanel = d.pcGetPanel();
                   if (pcPanel)
                       pcPanel->vFillSourceTypeCombo();
                   // The chosen type and channel are kept only while a leaf of the panel's gain
                   // tree is selected. Without a panel, or without such a leaf, both go back to 0
                   // before the redraw.
                   if (!pcPanel || !pcPanel->bIsGainTreeLeafSelected())
                   {
                       d.m_nGFSourceType = 0;
                       d.m_nGFSourceChannel = 0;
                   }
                   d.vRedrawPanel();
                   return true;
               });
    vAddPXRRow(
        t, "GF source type", PXR_PARAM_GF_SOURCE_TYPE, PVT_INTEGER,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nGFSourceType)); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            d.m_nGFSourceType = static_cast<int32_t>(v.ulValue);
            // The channel list depends on the type, so an earlier channel has no meaning under the
            // new one. The combo is refilled for the new type before the panel is redrawn.
            d.m_nGFSourceChannel = 0;
            if (IWallRemotePanel* pcPanel = d.pcGetPanel())
                pcPanel->vFillSourceChannelCombo(d.m_nGFSourceType);
            d.vRedrawPanel();
            return true;
        });
    vAddPXRRow(
        t, "GF source channel", PXR_PARAM_GF_SOURCE_CHANNEL, PVT_INTEGER,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nGFSourceChannel)); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            // Held on the device and not in the page, so there is nothing to send.
            d.m_nGFSourceChannel = static_cast<int32_t>(v.ulValue);
            d.vRedrawPanel();
            return true;
        });
}

// The address as a value with its first octet in the most significant byte.
uint32_t ulPXRAddressValue(const uint8_t* a)
{
    // Octets 1, 2, 3, 4 give 0x01020304. The casts come before the shifts because an octet of 128
    // or more, promoted to a signed int, would not fit after a shift by 24.
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

// The DHCP, address and prefix rows change m_cEditSettings, a set of values apart from
// m_cSettings, and send nothing. Edits can thus be made one at a time, and the apply row is the
// one that calls bApplyNetworkSettings.
void vAddNetworkRows(CParameterTable& t)
{
    vAddPXRRow(
        t, "network editor", PXR_PARAM_NETWORK_EDITOR, PVT_ONOFF,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_bNetworkEditorOpen ? 1 : 0); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            d.vSetNetworkEditorOpen(v.ulValue != 0);
            return true;
        });
    vAddPXRRow(
        t, "DHCP", PXR_PARAM_DHCP, PVT_ONOFF,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_cEditSettings.m_ucStaticIP == 0 ? 1 : 0); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            // The record stores the opposite of what the row shows: switching DHCP on stores 0 in
            // the static flag, and switching it off stores 1.
            d.m_cEditSettings.m_ucStaticIP = v.ulValue == 0 ? 1 : 0;
            d.vRefreshPanel();
            return true;
        });
    vAddPXRRow(
        t, "IP address", PXR_PARAM_IP_ADDRESS, PVT_IPV4,
        [](CPXRDevice& d, const ParamRef& ref)
        {
            // The answer has three sources. An open editor shows the octets being edited, a closed
            // one shows the text in m_strIPAddress, and without that text the value is 0. Readers
            // of this row must therefore expect either text or a number.
            if (d.m_bNetworkEditorOpen)
                return PV::cValueOf(ref, PVT_IPV4, ulPXRAddressValue(d.m_cEditSettings.m_aucIPAddress));
            if (!d.m_strIPAddress.bIsEmpty())
                return PV::cText(ref, d.m_strIPAddress);
            return PV::cValueOf(ref, PVT_IPV4, 0);
        },
        [](CPXRDevice& d, const CParamValue& v)
        {
            // Undoes ulPXRAddressValue: the shifts run 24, 16, 8, 0, so 0x01020304 is stored as 1,
            // 2, 3, 4.
            for (int i = 0; i < 4; ++i)
                d.m_cEditSettings.m_aucIPAddress[i] = static_cast<uint8_t>(v.ulValue >> (24 - 8 * i));
            d.vRedrawPanel();
            return true;
        });
    vAddPXRRow(
        t, "prefix length", PXR_PARAM_PREFIX_LENGTH, PVT_PLAIN,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, d.m_cEditSettings.m_ucPrefixLength); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            // The record gives the prefix length one byte, so only the value's low byte is kept.
            d.m_cEditSettings.m_ucPrefixLength = static_cast<uint8_t>(v.ulValue & 0xFF);
            d.vRedrawPanel();
            return true;
        });
    // The device decides whether the settings are applied, and its answer becomes the row's
    // result.
    vAddPXRRow(t, "apply network settings", PXR_PARAM_APPLY_NETWORK, PVT_ONOFF, nullptr,
               [](CPXRDevice& d, const CParamValue&) { return d.bApplyNetworkSettings(); });
    vAddPXRRow(
        t, "online state", PXR_PARAM_ONLINE_STATE, PVT_TEXT,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cText(ref, CXPString(d.bIsConnected() ? "Online" : "Offline")); },
        nullptr);
}

// The remote as a whole: name, firmware, identify, the bitmap, the display timeouts, the lock.
void vAddDeviceRows(CParameterTable& t)
{
    vAddPXRRow(
        t, "device name", PXR_PARAM_DEVICE_NAME, PVT_TEXT,
        [](CPXRDevice& d, const ParamRef& ref) { return PV::cText(ref, d.m_strName); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            d.vKeepDeviceName(v.strValue);
            d.vSendDeviceNameMessage();
            // A device without a core of its own uses the global one, so the rack and the main
            // view are still told to show the new name.
            CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore;
            PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            return true;
        });
    // The row waits for a dialog, so it carries ASKS_USER like the add-page menu, the bitmap row
    // and the lock row.
    vAddPXRRow(
        t, "upgrade firmware", PXR_PARAM_UPGRADE_FIRMWARE, PVT_ONOFF,
        [](CPXRDevice&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_ONOFF, 0); },
        [](CPXRDevice& d, const CParamValue&)
        {
            // Only a dialog result of 1 marks the firmware as updated; after any other result the
            // panel is just redrawn.
            if (d.nRunFirmwareLoadDialog(d.strGetLatestFirmwarePath(), false) == 1)
                d.vSetFirmwareUpdated();
            d.vRedrawPanel();
            return true;
        },
        CT::ASKS_USER);
    vAddPXRRow(t, "flash ID", PXR_PARAM_FLASH_ID, PVT_ONOFF, nullptr,
               [](CPXRDevice& d, const CParamValue&)
               {
                   d.vFlashID();
                   return true;
               });
    vAddPXRRow(
        t, "set bitmap", PXR_PARAM_SET_BITMAP, PVT_ONOFF, nullptr,
        [](CPXRDevice& d, const CParamValue&) { return d.bLoadBitmapFile(); }, CT::ASKS_USER);
    vAddPXRRow(
        t, "screensaver timeout", PXR_PARAM_SCREENSAVER_TIMEOUT, PVT_PLAIN,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, static_cast<uint32_t>(d.m_cSettings.m_ulScreensaverTimeout)); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            // Limited at the top only: 500 is stored as 120, and 0 is accepted.
            d.m_cSettings.m_ulScreensaverTimeout = static_cast<int32_t>(std::min(v.ulValue, PXR_MAX_TIMEOUT));
            d.vSendDisplaySettingsMessage();
            return true;
        });
    vAddPXRRow(
        t, "display off timeout", PXR_PARAM_DISPLAY_OFF_TIMEOUT, PVT_PLAIN,
        [](CPXRDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, static_cast<uint32_t>(d.m_cSettings.m_ulDisplayOffTimeout)); },
        [](CPXRDevice& d, const CParamValue& v)
        {
            // Limited at both ends, unlike the screensaver: 0 becomes 1 and 500 becomes 120. Both
            // timeouts lie side by side in the record's display settings, so either row sends the
            // same message.
            d.m_cSettings.m_ulDisplayOffTimeout =
                static_cast<int32_t>(std::clamp(v.ulValue, 1u, PXR_MAX_TIMEOUT));
            d.vSendDisplaySettingsMessage();
            return true;
        });
    vAddPXRRow(
        // The button reads nothing: each press locks or unlocks.
        t, "lock", PXR_PARAM_LOCK, PVT_ONOFF, nullptr,
        [](CPXRDevice& d, const CParamValue&)
        {
            d.vLockCommand();
            // The lock button's caption follows the lock state.
            d.vRefreshPanel();
            return true;
        },
        CT::ASKS_USER);
    // A paste told to peers: the read never equals a change, so the change always runs here.
    vAddPXRRow(
        t, "settings pasted", PXR_PARAM_SETTINGS_PASTED, PVT_INTEGER,
        [](CPXRDevice&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_INTEGER, 0xFFFFFFFFu); },
        [](CPXRDevice&, const CParamValue&) { return true; });
}

// The groups must be added before the closing loop, which looks up each id with pcFind and gives
// an inert row to any that has none. A group added after it would find its ids already taken.
CParameterTable cMakePXRTable()
{
    CParameterTable t(cWallRemoteTableHooks());
    vAddDeviceRows(t);
    vAddPageRows(t);
    vAddGainRows(t);
    vAddNetworkRows(t);
    // Unused ids and the list rows that keep their own selection: a change does nothing.
    for (int32_t lId = 0; lId <= PXR_PARAM_LAST_COMMAND; ++lId)
        if (!t.pcFind(CT::KIND_DEVICE, ParamRef{0, -1, 0, lId, 0, 0}))
            vAddPXRRow(t, "no action", lId, PVT_EMPTY, nullptr, nullptr);
    return t;
}

} // namespace

// ---- What a change of a page asks on its way ---------------------------------------------------------

CPXRItemData* CPXRDevice::pcGetSelectedPage(int32_t lType) const
{
    // An index outside the slots, such as -1 or 40, counts as no selection.
    if (m_nSelectedPage < 0 || m_nSelectedPage >= PXR_PAGE_SLOTS)
        return nullptr;
    CPXRItemData* pcPage = m_apcPages[static_cast<size_t>(m_nSelectedPage)].get();
    // Type 0 accepts a page of any kind; an empty slot gives null whatever type was asked for.
    return pcPage && (lType == 0 || pcPage->nGetType() == lType) ? pcPage : nullptr;
}

void CPXRDevice::vResendSelectedPage()
{
    // The lookup refuses an empty slot and a negative index, so callers need no test of their own
    // and the cast below meets only 0 to 39.
    if (pcGetSelectedPage())
        vSendPageUpdateMessage(static_cast<uint32_t>(m_nSelectedPage));
}

bool CPXRDevice::bIsGainItemCappedAtZero(const CPXRItemData& cPage)
{
    // Takes a page of any kind, so the type is tested before the cast to the gain item; other
    // kinds are never capped.
    return cPage.nGetType() == PXR_ITEM_GAIN_CHANGE &&
           bWallRemoteGainCappedAtZero(static_cast<const CPXRGainChangeItemData&>(cPage).m_vecTargets);
}

void CPXRDevice::vSendPageUpdateMessage(uint32_t ulPage)
{
    std::printf("vSendPageUpdateMessage() %u\n", ulPage);
    // The index need not be the selected page's, as renaming shows. An empty slot sends nothing.
    if (ulPage >= PXR_PAGE_SLOTS || !m_apcPages[ulPage])
        return;
    uint8_t aucPayload[PXR_MESSAGE_BUFFER_BYTES];
    const size_t n = m_apcPages[ulPage]->nEncode(static_cast<int32_t>(ulPage), aucPayload, sizeof aucPayload);
    // A page that was loaded or pasted can exceed the 1500-byte buffer, and nEncode then answers
    // 0. Nothing is queued, and the page itself stays as it is.
    if (n == 0)
    {
        std::printf("HB5 page %u not sent: above the message buffer\n", ulPage);
        return;
    }
    // Page messages of equal lengths stay queued side by side.
    vQueueWallRemoteMessage(*this, PXR_PAGE, aucPayload, static_cast<uint32_t>(n), PXR_PAGE_WAIT_MS, true);
}

bool CPXRParameterTable::bIsSharedId(int32_t lId)
{
    // Identify, firmware, selections, read-only values, the bitmap and the network editor stay here.
    static const CT::Range s_aNotShared[] = {{1, 5},   {7, 7},   {9, 13},  {17, 17},
                                             {22, 23}, {27, 27}, {47, 47}, {52, 57}};
    // Answered first, so that neither the range test nor the list below can turn it away.
    if (lId == PXR_PARAM_SETTINGS_PASTED)
        return true;
    if (lId < 0 || lId > PXR_PARAM_LAST_COMMAND)
        return false;
    // The list holds the exceptions: 7 stays here while 6 and 8 are shared. A new id up to the
    // last command is therefore shared until it is listed.
    return std::none_of(std::begin(s_aNotShared), std::end(s_aNotShared),
                        [lId](const CT::Range& r) { return r.bHolds(lId); });
}

// This list works the other way round from the one in bIsSharedId: an id left out calls for no
// reread. The two sets differ, too. Ids 28 to 30 are shared but not reread, while 3 to 5 are
// listed here though they are not shared.
bool CPXRParameterTable::bPeerChangeRereads(int32_t lId)
{
    static const CT::Range s_aRereads[] = {{3, 6},   {8, 8},   {14, 16}, {18, 21},
                                           {24, 26}, {31, 46}, {48, 51}, {58, 74}};
    if (lId == PXR_PARAM_SETTINGS_PASTED)
        return true;
    return std::any_of(std::begin(s_aRereads), std::end(s_aRereads),
                       [lId](const CT::Range& r) { return r.bHolds(lId); });
}

const CParameterTable& CPXRParameterTable::cGet()
{
    // Built on the first call and kept until the program ends; the language has a local static
    // initialised once even if several threads arrive together. The family's prepare hook calls
    // cGet for this effect alone.
    static const CParameterTable s_cTable = cMakePXRTable();
    return s_cTable;
}
