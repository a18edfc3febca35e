// The module-level commands of the RZ8 command handler (references on channel -2, the slot in
// ulExData1): the module's gain and delay, the properties of the current module (object 100) and
// of its edit copy (object 101). A property change builds no message of its own: the whole module
// record (178) goes to the unit instead, queued directly. A free slot takes no gain or delay.
//
// A module's delay is held to the 1.3 s budget its outputs share with it, on linked modules of
// other devices as well: an increase past it is reduced to what fits, a decrease is never limited.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int32_t RZ8_MODULE_OBJ_GAIN = 0;
constexpr int32_t RZ8_MODULE_OBJ_DELAY = 2;
constexpr int32_t RZ8_MODULE_OBJ_CURRENT = 100;
constexpr int32_t RZ8_MODULE_OBJ_EDIT = 101;
constexpr int32_t RZ8_MODULE_LINK_KIND = 1; // module links of bIsObjectInLinkGroup

uint64_t ullRZ8ModulePanelWord(CBaseControlPanel* pcPanel)
{
    return reinterpret_cast<uintptr_t>(pcPanel);
}
} // namespace

bool CRZ8Device::bExecuteModuleCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                       std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_MODULE_SLOTS))
        return false;
    const uint32_t s = uint32_t(r.ulExData1);
    CModuleInfo& cModule = m_cCurrentModules[s];
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    const bool bSend = cFlags.bSend;

    switch (r.ulObj)
    {
    case RZ8_MODULE_OBJ_GAIN:
    {
        if (cModule.m_cGUID.bIsNil())
            return false;
        if (!bChangeKeepsInRange(cModule.m_cGain, cValue))
        {
            vRefuseChange(cValue, bSend);
            return false;
        }
        pcMessage.reset(cModule.pcSetParameter(cValue, bSend));
        const bool bLoading = m_bBulkLoad.load();
        if (!bSend && pcPanel)
        {
            const int32_t nView = pcPanel->nGetView();
            const bool bShowsModule =
                nView == 4 ||
                (nView == 2 && nGetModuleOfChannel(int32_t(pcPanel->ulGetSelectedChannel())) == int32_t(s));
            if ((r.ulMthd == 1 && bShowsModule) ||
                ((r.ulMthd == 1 || r.ulMthd == 2) && nView == 5 && !bLoading))
                vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        }
        CCore* pcCore = pcGetCore();
        if (cModule.m_bProperty107 && r.ulMthd == 1 && pcCore && pcCore->m_pSystemView)
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        if (bSend && r.ulMthd == 0)
            vSendDeviceSummaryToRemotes();
        else if (!bSend && r.ulMthd == 0 && pcPanel && pcPanel->nGetView() == 2 && !bLoading && pcCore)
        {
            const uint32_t c = pcPanel->ulGetSelectedChannel();
            CParamValue cTotal(ParamRef{m_ulDeviceId, int32_t(c), 0, 7, 0, 0});
            cTotal.ulValueType = PVT_LEVEL;
            cTotal.lValue = ulGetModuleParamThroughCore(c);
            std::vector<CXPRect> vecRects;
            pcCore->vUpdatePanelsForParameter(cTotal, vecRects, nullptr);
        }
        return true;
    }
    case RZ8_MODULE_OBJ_DELAY:
    {
        if (cModule.m_cGUID.bIsNil())
            return false;
        const CParamValue cLimited = r.ulMthd == 0 ? cLimitModuleDelay(cValue, cFlags.bLinks) : cValue;
        if (!bChangeKeepsInRange(cModule.m_cDelay, cLimited))
        {
            vRefuseChange(cLimited, bSend);
            return false;
        }
        pcMessage.reset(cModule.pcSetParameter(cLimited, bSend));
        if (pcMessage && bIsObjectInLinkGroup(s, RZ8_MODULE_LINK_KIND, -1))
            pcMessage->m_bNoRepeatCheck = true;
        return true;
    }
    case RZ8_MODULE_OBJ_CURRENT:
        vExecuteModuleProperty(cValue, cFlags, pcMessage);
        return pcMessage != nullptr;
    case RZ8_MODULE_OBJ_EDIT:
    {
        CModuleInfo& cEdit = m_cEditModules[s];
        if (r.ulMthd != 103)
        {
            delete cEdit.pcSetParameter(cValue, false);
            return false;
        }
        // The way named is the one that drives the output the panel shows (way 0 when none does).
        const int32_t c = pcPanel ? int32_t(pcPanel->ulGetSelectedChannel()) : -1;
        const int32_t lWays = std::clamp<int32_t>(cEdit.m_ulNumWays, 0, MODULE_WAY_COUNT);
        int32_t w = 0;
        for (int32_t j = 0; j < lWays; ++j)
            if (int32_t(cEdit.m_ucWayOutputs[size_t(j)]) == c - int32_t(RZ8_NUM_INPUTS))
                w = j;
        CParamValue cWay = cValue;
        cWay.m_cParamRef.ulExData2 = w;
        delete cEdit.pcSetParameter(cWay, false);
        if (pcPanel)
        {
            std::vector<std::string> vecNames;
            for (int32_t j = 0; j < lWays; ++j)
                vecNames.push_back(cEdit.m_strWayNames[size_t(j)]);
            pcPanel->vFillNameCombo(vecNames);
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return false;
    }
    default:
        return false;
    }
}

void CRZ8Device::vExecuteModuleProperty(const CParamValue& cValue, CExecuteFlags cFlags,
                                        std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t s = uint32_t(r.ulExData1);
    CModuleInfo& cModule = m_cCurrentModules[s];
    const bool bSend = cFlags.bSend;
    CCore* pcCore = pcGetCore();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    switch (r.ulMthd)
    {
    case 101:
    case 104:
    case 105:
    case 118:
        delete cModule.pcSetParameter(cValue, false);
        return;
    case 102:
        delete cModule.pcSetParameter(cValue, false);
        if (bSend)
            vSendModuleRecord(s);
        if (pcPanel)
        {
            // The system view shows the label too (the interface has no handler for 1024).
            pcPanel->vUpdateModuleNames();
            vPostOrSendPanelMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW,
                                    ullRZ8ModulePanelWord(pcPanel->pcGetBasePanel()));
        }
        return;
    case 103:
        delete cModule.pcSetParameter(cValue, false);
        if (bSend)
            vSendModuleRecord(s);
        return;
    case 119:
        delete cModule.pcSetParameter(cValue, false);
        if (bSend)
        {
            vSendModuleRecord(s);
            vUpdateSystemViewObject(true, int32_t(s), cModule.m_bProperty107,
                                    static_cast<uint64_t>(cModule.m_llProperty119));
        }
        else if (pcCore && pcCore->m_pSystemView)
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        return;
    case 107:
    {
        delete cModule.pcSetParameter(cValue, false);
        const bool bShow = cValue.ulValue == 1;
        if (!bShow && r.ulExData2 != 1 &&
            (bIsChannelInAnySystemGroup(s, 0) || bIsObjectInLinkGroup(s, 1, -1)))
        {
            // A module of a group or a link keeps its object, unless the removal is forced.
            cModule.m_bProperty107 = true;
            return;
        }
        vUpdateSystemViewObject(true, int32_t(s), bShow, static_cast<uint64_t>(cModule.m_llProperty119));
        if (bSend)
            vSendModuleRecord(s);
        return;
    }
    default:
        pcMessage.reset(cModule.pcSetParameter(cValue, bSend));
        if (bSend && !pcMessage)
            vSendModuleRecord(s);
        return;
    }
}

CParamValue CRZ8Device::cLimitModuleDelay(const CParamValue& cValue, bool bLinks)
{
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t s = uint32_t(r.ulExData1);
    int64_t llWorst = 0;
    CCore* pcCore = pcGetCore();
    if (bLinks && pcCore && bIsObjectInLinkGroup(s, RZ8_MODULE_LINK_KIND, -1))
    {
        const int32_t lSlot = nFindObjectInLinkGroups(s, RZ8_MODULE_LINK_KIND);
        if (lSlot >= 0 && lSlot < int32_t(RZ8_LINK_GROUP_SLOTS))
            for (const CRZ8GroupMember& m : m_cCurrentLinkGroups[size_t(lSlot)].sMember)
            {
                if (m.ulDeviceId == 0 || (m.ulDeviceId == m_ulDeviceId && m.ulMember == int32_t(s)))
                    continue;
                if (!pcCore->pcGetDevice(m.ulDeviceId))
                    continue;
                const CParamValue cTotal = pcCore->cGetParameter(
                    ParamRef{m.ulDeviceId, -2, RZ8_MODULE_OBJ_CURRENT, 115, m.ulMember, 0});
                llWorst = std::max<int64_t>(llWorst, cTotal.ulValue);
            }
    }
    llWorst = std::max<int64_t>(llWorst, ulGetTotalDelay(s, true));
    // Signed arithmetic: a decrease is never limited, and a total already past the budget allows
    // no increase at all.
    const int64_t llCurrent = m_cCurrentModules[s].m_cDelay.m_ulDelay;
    const int64_t llRoom = std::max<int64_t>(0, int64_t(RZ8_MAX_DELAY) - llWorst);
    CParamValue cLimited = cValue;
    if (int64_t(cValue.ulValue) - llCurrent > llRoom)
        cLimited.ulValue = uint32_t(llCurrent + llRoom);
    return cLimited;
}
