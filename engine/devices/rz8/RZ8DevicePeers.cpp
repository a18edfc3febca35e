// What of an RZ8 device other copies of the program share: per parameter reference, whether a
// change goes to the peers, and what a change received from a peer does here (applied to the local
// model, sent on to the unit only for a linked channel or module, or the unit's settings read again).

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"

#include <cstdio>
#include <vector>

namespace
{

// Compared as a plain number, both ends included: a unit at 10100850 passes and one at 10100849
// does not. Only the notice with value 2 depends on it.
constexpr uint32_t RZ8_REMOTE_FILE_FIRMWARE = 10100850;

// Device methods by their peer rule.
bool bIsSharedAppliedDeviceMethod(int32_t m)
{
    switch (m)
    {
    case 11:
    case 18:
    case 22:
    case 34:
    case 35:
    case 66:
    case 67:
    case 73:
    case 74:
    case 85:
    case 86:
    case 100:
    case 102:
    case 103:
    case 114:
    case 115:
    case 118:
    case 1003:
    case 1004:
    case 1006:
        return true;
    default:
        // The ranges include both ends, so 61 and 94 are shared while 62 and 95 fall through to
        // the later tests in cGetPeerRule.
        return (m >= 56 && m <= 61) || (m >= 91 && m <= 94);
    }
}

// Changes that are shared but not applied from the received value: the receiving copy asks its
// unit for all settings instead.
bool bIsReReadDeviceMethod(int32_t m)
{
    switch (m)
    {
    case 15:
    case 25:
    case 27:
    case 36:
    case 37:
    case 40:
    case 41:
    case 52:
    case 108:
    case 117:
    case 127:
    case 128:
        return true;
    default:
        return false;
    }
}

// Also shared without applying the value; the receiver calls vSyncSettings(0) rather than
// vRequestAllSettings.
bool bIsFetchDeviceMethod(int32_t m)
{
    return m == 14 || m == 16 || m == 30 || m == 77 || m == 87;
}

bool bIsSharedChannelObject(int32_t o)
{
    switch (o)
    {
    case -1:
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 16:
    case 17:
    case 19:
    case 20:
    case 401:
        return true;
    default:
        return false;
    }
}

// Has no object in common with bIsSharedChannelObject. An object in neither list, such as 14 or
// 22, gets the fallback rule for channels.
bool bIsLocalChannelObject(int32_t o)
{
    return o == 4 || (o >= 7 && o <= 13) || o == 18 || o == 21 || (o >= 100 && o <= 104);
}

} // namespace

// Each rule reads: shared with peers, printed when sharing is decided, action on receipt. The
// first match wins, so narrow tests must stay above wide ones.
CRZ8Device::SPeerRule CRZ8Device::cGetPeerRule(const ParamRef& r)
{
    const int32_t c = r.ulChIdx, o = r.ulObj, m = r.ulMthd;
    switch (c)
    {
    case -1:
        if (bIsSharedAppliedDeviceMethod(m))
            return {true, false, EPeerAction::eApply};
        // Not offered to peers, yet still applied if one arrives.
        if ((m >= 78 && m <= 84) || m == 1005)
            return {false, false, EPeerAction::eApply};
        if (bIsReReadDeviceMethod(m))
            return {true, false, EPeerAction::eRequestAll};
        if (bIsFetchDeviceMethod(m))
            return {true, false, EPeerAction::eFetch};
        if (m == 32 || m == 96)
            return {true, false, EPeerAction::ePanelThenInfo};
        if (m == 119)
            return {true, false, EPeerAction::eInfo};
        if (m == 1009)
            return {true, false, EPeerAction::eNotice};
        // This range also covers most methods tested above, so moved up it would take their rules.
        // What is left, such as 12, stays local without a message and is printed only if a peer
        // sends it.
        if ((m >= 0 && m <= 145) || m == 1000 || m == 1001 || m == 1002 || m == 1008)
            return {false, false, EPeerAction::eReport};
        // An unlisted method such as 146 stays local and is printed on both sides: when sharing is
        // decided and on receipt.
        return {false, true, EPeerAction::eReport};
    case -2:
        if (o == 0 || o == 2)
            return {true, false, EPeerAction::eApply};
        if (o == 100)
        {
            if (m == 101 || m == 102 || m == 107 || m == 119)
                return {true, false, EPeerAction::eApply};
            if (m == 103 || m == 104 || m == 105 || m == 118)
                return {false, false, EPeerAction::eNothing};
            // Still goes to the peers, but each side only prints it; the receiver changes nothing.
            return {true, true, EPeerAction::eReport};
        }
        if (o == 101)
            return {false, false, EPeerAction::eNothing};
        return {true, true, EPeerAction::eReport};
    case -3:
        if (o == -3)
        {
            if (m == 12 || m == 13 || m == 14)
                return {true, false, EPeerAction::eApply};
            if (m == 111)
                return {false, false, EPeerAction::eNothing};
            return {false, false, EPeerAction::eApply};
        }
        if (o == 0 || o == 2 || o == 3 || o == 100)
            return {false, false, EPeerAction::eApply};
        return {false, true, EPeerAction::eReport};
    case -4:
        // Tested before the object is looked at, so methods 3 and 4 are shared for any object.
        if (m == 3 || m == 4)
            return {true, false, EPeerAction::eApply};
        if (m == 1 || m == 103 || m == 106 || m == 107 || m == 111 || m == 117)
            return {false, false, EPeerAction::eReport};
        // These methods are quiet for object 100 only: 101 on object 0 falls to the last rule and
        // is printed when sharing is decided.
        if (o == 100 && (m == 0 || m == 101 || m == 102))
            return {false, false, EPeerAction::eReport};
        return {false, true, EPeerAction::eReport};
    default:
        if (bIsSharedChannelObject(o))
            return {true, false, EPeerAction::eApply};
        if (bIsLocalChannelObject(o))
            return {false, false, EPeerAction::eNothing};
        // An unlisted channel object is shared and applied like a known one; the printed line is
        // the only difference.
        return {true, true, EPeerAction::eApply};
    }
}

void CRZ8Device::vPrintUnhandledPeerParameter(const ParamRef& r)
{
    std::printf(
        "Unhandled Parameter Received. ParamRef: ulChIdx=%d ulObj=%d ulMthd=%d ulExData1=%d ulExData2=%d \n",
        r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2);
}

// Not a pure query: it prints for rules that ask for a report, so asking twice about such a
// parameter prints twice.
bool CRZ8Device::bIsParameterSharedWithPeers(const CParamValue& cValue)
{
    const SPeerRule c = cGetPeerRule(cValue.m_cParamRef);
    if (c.bReportOnShare)
        vPrintUnhandledPeerParameter(cValue.m_cParamRef);
    return c.bShared;
}

void CRZ8Device::vQueueInfoAndSecurityRequests()
{
    vQueueDeviceRequest(RZ8_REPLY_DEVICE_INFO, 0, false);
    vQueueDeviceRequest(217, 0, false);
}

void CRZ8Device::vApplyPeerParameter(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    switch (cGetPeerRule(r).eAction)
    {
    case EPeerAction::eNothing:
        return;
    case EPeerAction::eReport:
        vPrintUnhandledPeerParameter(r);
        return;
    case EPeerAction::eApply:
    {
        // The send flag below needs a linkable parameter, a link group (index other than -1) and a
        // method other than 1004. Method 1004 is therefore applied here but never sent from here.
        if (!pcCore)
            return;
        // Sent on to the unit only where the change must reach the other members of its link.
        const bool bMessage =
            bIsLinkableParam(r) && pcCore->iGetLinkGroupIndex(cValue) != -1 && r.ulMthd != 1004;
        std::vector<CXPRect> vecRects;
        // bPeers is off because the change came from a peer; sharing it again would pass it round
        // between the copies.
        pcCore->ulExecuteCommand(
            cValue, &vecRects, nullptr,
            CExecuteFlags{.bSend = bMessage, .bNoRepeatCheck = false, .bLinks = true, .bPeers = false});
        return;
    }
    case EPeerAction::eRequestAll:
        vRequestAllSettings();
        return;
    case EPeerAction::eFetch:
        vSyncSettings(0);
        return;
    case EPeerAction::ePanelThenInfo:
        if (pcCore && m_pControlPanel && bIsPanelInOwnWindow())
        {
            // Set before the close message is posted. Unlike a received change, this one
            // originates here, hence bSend and bPeers are on.
            CParamValue cPage(ParamRef{m_ulDeviceId, -1, 0, 110, 0, 0});
            cPage.ulValueType = PVT_ONOFF;
            cPage.ulValue = 1;
            pcCore->ulExecuteCommand(
                cPage, nullptr, nullptr,
                CExecuteFlags{.bSend = true, .bNoRepeatCheck = false, .bLinks = true, .bPeers = true});
            PostUIMessage(pcCore, UIMSG_CLOSE_PROCOBJ_PANEL,
                          reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
        }
        // Outside the condition: the requests are queued even with no core or no panel in its own
        // window.
        vQueueInfoAndSecurityRequests();
        return;
    case EPeerAction::eInfo:
        vQueueInfoAndSecurityRequests();
        return;
    case EPeerAction::eNotice:
        // Value 0 reads all settings again, 2 concerns the remote file, and any other value, such
        // as 1 or 3, ends in vSyncSettings(0). With 2 on older firmware nothing happens.
        if (cValue.ulValue == 0)
            vRequestAllSettings();
        else if (cValue.ulValue == 2)
        {
            if (ulGetFirmwareVersion() >= RZ8_REMOTE_FILE_FIRMWARE)
            {
                // Cleared before request 161 is queued, so nothing held from earlier remains when
                // an answer comes.
                m_cDeviceRemoteFile.vClear();
                vQueueDeviceRequest(161, 0, false);
            }
        }
        else
            vSyncSettings(0);
        return;
    }
}
