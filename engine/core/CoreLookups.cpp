// Device lookups of the core and the relay of live measurement data to the open panels.

#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "foundation/GUID.h"
#include "foundation/SharedHelpers.h"

#include <mutex>

bool bAllDevicesConnected(const std::vector<CDevice*>& vecDevices)
{
    for (const CDevice* p : vecDevices)
        if (!p || !p->m_bConnected)
            return false;
    return true;
}

// ---- Lookups --------------------------------------------------------------------------------------------

void CCore::vGetOfflineDevicesOfModel(std::vector<CDevice*>& out, int32_t lModel)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    for (CDevice* p : m_vecDevices)
        if (p->m_ulModelId == lModel && bIsZeroMAC(p->m_ucMAC))
            out.push_back(p);
}

CDevice* CCore::pcGetDeviceOfModelAtAddress(int32_t lModel, const std::string& strIPAddress)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    for (CDevice* p : m_vecDevices)
        if (p->m_ulModelId == lModel && p->m_strIPAddress.m_strString == strIPAddress)
            return p;
    for (const CPendingDevice& p : m_vecPendingDevices)
        if (p.pDevice->m_ulModelId == lModel && p.pDevice->m_strIPAddress.m_strString == strIPAddress)
            return p.pDevice;
    return nullptr;
}

void CCore::vGetRemoteFileCapableDevices(std::vector<CDevice*>& out)
{
    for (CDevice* p : m_vecDevices)
        if (p->bSupportsRemoteFile())
            out.push_back(p);
}

CRemoteFileBasePage* CCore::pcGetSelectedRemotePage()
{
    if (!m_pcObjectFactory || !m_pRemoteFile)
        return nullptr;
    return m_pcObjectFactory->pcGetRemoteFilePage(m_pRemoteFile, m_ulSelectedRemotePage);
}

void CCore::vRemoveDeviceFromLinks(int32_t lDeviceId)
{
    if (!m_pcObjectFactory)
        return;
    // Every member: a channel link may hold several channels of the device, and one left behind
    // names a device that has gone (the link manager then lists nothing for the link).
    for (CLinkInfo* pLink : m_vecLinks)
        while (m_pcObjectFactory->bRemoveLinkMember(pLink, lDeviceId))
        {
        }
}

CSystemGroup* CCore::pcGetSystemGroupFromGUID(const CGUID& cGUID)
{
    if (!m_pcObjectFactory)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    for (CSystemGroup* pGroup : m_vecSystemGroups)
    {
        const CGUID* p = m_pcObjectFactory->pcGetSystemGroupGUID(pGroup);
        if (p && *p == cGUID)
            return pGroup;
    }
    return nullptr;
}

CLinkGroup* CCore::pcGetLinkGroupFromGUID(const CGUID& cGUID)
{
    if (!m_pcObjectFactory)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    for (CLinkGroup* pGroup : m_vecLinkGroups)
    {
        const CGUID* p = m_pcObjectFactory->pcGetLinkGroupGUID(pGroup);
        if (p && *p == cGUID)
            return pGroup;
    }
    return nullptr;
}

// ---- Measurement data -----------------------------------------------------------------------------------

void CCore::vSendRTADataToPanels(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset)
{
    if (!m_pcSidePanelFactory)
        return;
    // A measurement stream's thread: the lists may only be walked under the lock.
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    for (CDevice* pDevice : m_vecDevices)
    {
        CBaseControlPanel* pPanel = pDevice->pcGetControlPanel();
        if (pPanel && m_pcSidePanelFactory->bIsPanelShown(pPanel))
            m_pcSidePanelFactory->vOnRTAData(pPanel, vecPoints, ulSlot, lGainOffset);
    }
    if (!m_pcObjectFactory)
        return;
    for (CSystemGroup* pGroup : vecCopySystemGroups())
    {
        CBaseControlPanel* pPanel = m_pcObjectFactory->pcGetSystemGroupPanel(pGroup);
        if (pPanel && m_pcSidePanelFactory->bIsPanelShown(pPanel))
            m_pcSidePanelFactory->vOnRTAData(pPanel, vecPoints, ulSlot, lGainOffset);
    }
}

void CCore::vResetSmaartDisplays()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    auto vReset = [this](int32_t lDevice, int32_t lChannel, int32_t lObject)
    {
        CParamValue cValue;
        cValue.m_cParamRef = ParamRef{lDevice, lChannel, lObject, 1008, 0, 0};
        cValue.ulValueType = PVT_ONOFF;
        cValue.ulValue = 1;
        std::vector<CXPRect> vecRects;
        ulExecuteCommand(cValue, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    };
    // Ids first: a command may change the lists.
    std::vector<int32_t> vecDeviceIds;
    for (const CDevice* pDevice : m_vecDevices)
        vecDeviceIds.push_back(pDevice->m_ulDeviceId);
    std::vector<int32_t> vecGroupIds;
    if (m_pcObjectFactory)
        for (CSystemGroup* pGroup : vecCopySystemGroups())
            vecGroupIds.push_back(m_pcObjectFactory->lGetSystemGroupId(pGroup));
    // The resets clear what the panels show of the measurements, nothing the system file keeps: the
    // system is as modified afterwards as it was before (else merely losing the measurement
    // program would ask the user to save an unchanged system).
    const bool bModifiedBefore = m_bModified;
    for (int32_t lId : vecDeviceIds)
        vReset(lId, -1, 0);
    for (int32_t lId : vecGroupIds)
        vReset(PARAMREF_SYSTEM_GROUP, lId, PARAMREF_SYSTEM_GROUP);
    m_bModified = bModifiedBefore;
}
