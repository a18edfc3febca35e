/*
 * Answers whether a parameter is hidden through the processing object that the router finds for
 * it, and turns a change made by a peer copy into local work. A peer's value enters at
 * vApplyPeerParameterByRules, which either applies it locally or passes it to the settings or lock
 * handling. In those last cases the value itself is not applied: it only decides what is read from
 * the unit again.
 */
#include "devices/common/ParameterTableDevice.h"

#include "core/Core.h"
#include "core/DevicePanel.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/ObjectTrialCopies.h"
#include "devices/common/PanelMessages.h"
#include "foundation/PlatformServices.h"
#include "model/ProcObj.h"

#include <algorithm>

CParameterTableDevice::CParameterTableDevice(const CParameterTable& cTable, CCore* pCore, int32_t lModelId,
                                             int32_t lDeviceId, const CXPString& strName,
                                             const uint8_t* ucMAC)
    : CDSPDevice(pCore, lModelId, lDeviceId, strName, ucMAC), m_cParams(cTable, *this)
{
}

bool CParameterTableDevice::bIsParameterHidden(const ParamRef& cRef)
{
    if (cRef.ulChIdx == -1)
        return false;
    // A reference for which the router finds no object counts as visible.
    CProcObj* pcObject = m_cParams.pcGetObject(cRef);
    return pcObject && pcObject->bIsParameterHidden(cRef);
}

bool CParameterTableDevice::bAllTakenByCopies(const std::vector<CParamValue>& vecValues)
{
    return CObjectTrialCopies::bAllTaken(vecValues,
                                         [this](const ParamRef& r) { return m_cParams.pcGetObject(r); });
}

int32_t CParameterTableDevice::nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch)
{
    return CDeviceDialogs::nRunFirmwareLoadDialog(*this, strPath, bBatch);
}

void CParameterTableDevice::vApplyPeerSettingsNotice(uint32_t ulValue)
{
    // Only 2 reaches the call after the ||. Where bAskRemoteFileAgain returns false, as the base's
    // does, 2 ends in vSyncSettings(0) just as 1 does.
    if (ulValue == 0)
        vRequestAllSettings();
    else if (ulValue != 2 || !bAskRemoteFileAgain())
        vSyncSettings(0);
}

void CParameterTableDevice::vApplyPeerParameterByRules(const CParamValue& cValue,
                                                       const CPeerParameterRules& cRules)
{
    const ParamRef& r = cValue.m_cParamRef;
    // The model and the panels follow; nothing goes to the unit, to links or back to peers.
    const auto vApplyLocally = [this, &cValue]
    { familycore::vExecuteThroughCore(*this, cValue, CExecuteFlags{}); };
    // An empty list matches nothing, so a family may leave unset any list it does not need.
    const auto bIn = [&r](std::span<const int32_t> a)
    { return std::find(a.begin(), a.end(), r.ulMthd) != a.end(); };
    // The first match wins: a method in both aTaken and aAllChanged is only applied locally, and
    // 1009 is taken before any list is searched.
    if (r.ulChIdx != -1)
    {
        // Both object tests are called without a null check, so a family must set them.
        if (cRules.fnIsUnitsOwn(r.ulObj))
            return;
        if (!cRules.fnIsListedObject(r.ulObj))
            CParameterTable::vPrintUnhandled(r);
        vApplyLocally();
    }
    else if (r.ulMthd == PEER_SETTINGS_NOTICE)
        vApplyPeerSettingsNotice(cValue.ulValue);
    else if (bIn(cRules.aTaken))
        vApplyLocally();
    else if (bIn(cRules.aPresetsChanged))
        vSyncSettings(0);
    else if (bIn(cRules.aAllChanged))
        vRequestAllSettings();
    else if (bIn(cRules.aLockChanged))
    {
        if (cRules.bLockClosesPanel)
            vApplyPeerLockChange();
        else
            vAskLockAgain();
    }
    else if (!bIn(cRules.aIgnored))
        CParameterTable::vPrintUnhandled(r);
}

void CParameterTableDevice::vApplyPeerLockChange()
{
    // A hidden or absent panel gets no message, but the lock is still asked for below.
    if (IDevicePanel* pcPanel = pcGetDevicePanel(); pcPanel && pcPanel->bIsShown())
        vPostOrSendPanelMessage(m_pCore ? m_pCore : g_pCore, UIMSG_CLOSE_PROCOBJ_PANEL,
                                reinterpret_cast<uint64_t>(pcPanel->pcGetBasePanel()));
    vAskLockAgain();
}
