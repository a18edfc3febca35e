// The three questions every control asks before it draws or takes input: may its parameter be
// edited now, must its value be hidden, must it show a lock. Devices answer for their own
// parameters; the core answers for its requests, the system groups and the link groups.
//
// Main thread, from drawing and mouse handling: no changes, no allocation, and no lock but the core's
// around a system group's answer (CCore::bAskSystemGroup).

#include "core/Core.h"

#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/SidePanelFactory.h"

namespace
{

// Link flags (CLinkInfo::m_ulFlags): the two mode bits and the exclusion bits.
constexpr uint32_t LINK_MODE_ALL = 1;
constexpr uint32_t LINK_MODE_ALL_EXCEPT = 2;

// Page type of a basic page of control items; item option bits the editor sets.
constexpr int32_t PAGE_TYPE_BASIC = 1;
constexpr int32_t GAIN_ITEM_INCREMENT_FLAG = 4; // set by request 103
constexpr int32_t METERS_ITEM_FLAG = 1;         // set by request 124

// Requests enabled whenever no batch firmware update runs.
bool bIsEnabledWithoutBatch(int32_t lId)
{
    switch (lId)
    {
    case 1:
    case 2:
    case 4:
    case 6:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 21:
    case 25:
    case 28:
    case 29:
    case 30:
    case 36:
    case 102:
        return true;
    default:
        return false;
    }
}

// Requests of the wall-remote editor enabled whenever a remote-file-capable device exists.
bool bIsEnabledWhenCapable(int32_t lId)
{
    if (lId >= 73 && lId <= 89)
        return true;
    if (lId >= 91 && lId <= 99)
        return true;
    switch (lId)
    {
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56:
    case 57:
    case 58:
    case 70:
    case 71:
    case 103:
    case 124:
    case 127:
    case 129:
    case 130:
    case 131:
    case 132:
        return true;
    default:
        return false;
    }
}

// Requests that are always enabled.
bool bIsAlwaysEnabled(int32_t lId)
{
    switch (lId)
    {
    case 69:
    case 100:
    case 101:
    case 109:
    case 110:
    case 111:
    case 114:
    case 116:
    case 118:
    case 119:
    case 123:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CCore::bIsParameterEnabled(const ParamRef& r)
{
    switch (r.ulDeviceId)
    {
    case PARAMREF_SYSTEM_GROUP:
        return !bIsBatchFirmwareUpdating() && bAskSystemGroup(r, false);
    case PARAMREF_LINK_GROUP:
        return pcGetLinkGroup(r.ulChIdx) != nullptr;
    case 0:
        return false;
    case PARAMREF_CORE:
        break;
    default:
    {
        CDevice* pDevice = pcGetDevice(r.ulDeviceId);
        if (!pDevice || bIsBatchFirmwareUpdating())
            return false;
        return pDevice->bIsParameterEnabled(r);
    }
    }

    // ---- The core's own requests
    const int32_t lId = r.ulMthd;
    if (bIsEnabledWithoutBatch(lId))
        return !bIsBatchFirmwareUpdating();
    if (bIsAlwaysEnabled(lId))
        return true;

    ICoreObjectFactory* pcObjects = m_pcObjectFactory;
    // At least one device can hold a wall-remote file (no list is built: the first one answers).
    auto bCapable = [this]()
    {
        for (CDevice* pDevice : m_vecDevices)
            if (pDevice->bSupportsRemoteFile())
                return true;
        return false;
    };
    auto pcSelectedLink = [&]() -> CLinkInfo* { return pcGetLink(m_ulSelectedLink); };
    auto lSelectedLinkKind = [&]() -> int32_t
    {
        CLinkInfo* pLink = pcSelectedLink();
        return (pLink && pcObjects) ? pcObjects->lGetLinkKind(pLink) : -1;
    };
    auto pcSelectedPage = [&]() -> CRemoteFileBasePage*
    {
        return (pcObjects && m_pRemoteFile)
                   ? pcObjects->pcGetRemoteFilePage(m_pRemoteFile, m_ulSelectedRemotePage)
                   : nullptr;
    };
    auto pcTargetWithFile = [&]() -> CDevice*
    {
        if (m_ulRemoteTargetDeviceId == 0 || !bCapable())
            return nullptr;
        CDevice* pDevice = pcGetDevice(static_cast<int32_t>(m_ulRemoteTargetDeviceId));
        return (pDevice && pDevice->bHasRemoteFile()) ? pDevice : nullptr;
    };

    switch (lId)
    {
    case CORE_METHOD_BATCH_FIRMWARE_START:
        return m_bOnline && !bIsBatchFirmwareUpdating();
    case CORE_METHOD_FILE_OPEN:
    case 31:
        return !m_bOnline;
    case CORE_METHOD_DELETE_DEVICE:
        return !m_bOnline && !m_vecDevices.empty();
    case CORE_METHOD_STORE_SNAPSHOT:
    case CORE_METHOD_STORE_GLOBAL_PRESET:
        return !m_vecDevices.empty();
    case CORE_METHOD_UNDO:
        return bCanUndo() && bNextStepRunsNow(false);
    case CORE_METHOD_REDO:
        return bCanRedo() && bNextStepRunsNow(true);
    case CORE_METHOD_DELETE_LINK:
        return m_ulSelectedLink < m_vecLinks.size();
    case CORE_METHOD_LINK_FLAGS:
        return bIsLinkFlagEnabled(static_cast<uint32_t>(r.ulExData1));
    case CORE_METHOD_LINK_ADD_MEMBER:
    case CORE_METHOD_LINK_REMOVE_MEMBER:
        return lSelectedLinkKind() == 0;
    case CORE_METHOD_LINK_ADD_MEMBER2:
    case CORE_METHOD_LINK_REMOVE_MEMBER2:
        return lSelectedLinkKind() == 1;
    case CORE_METHOD_DELETE_RACK:
    {
        CRack* pRack = (m_pcSidePanelFactory && m_pSidebarView)
                           ? m_pcSidePanelFactory->pcGetSelectedRack(m_pSidebarView)
                           : nullptr;
        return pRack && !m_vecRacks.empty() && pRack != m_vecRacks.front();
    }
    case CORE_METHOD_DELETE_SNAPSHOT:
    case CORE_METHOD_RECALL_SNAPSHOT:
        return !m_vecSnapshots.empty() && m_ulSelectedSnapshot < m_vecSnapshots.size();
    case CORE_METHOD_STORE_REMOTE_FILE:
        return m_bOnline && bCapable() && m_ulRemoteTargetDeviceId != 0;
    case CORE_METHOD_LOAD_REMOTE_FILE:
        return pcTargetWithFile() != nullptr;
    case CORE_METHOD_DELETE_REMOTE_FILE:
        return m_bOnline && pcTargetWithFile() != nullptr;
    case CORE_METHOD_REMOTE_FILE_NAME:
    case CORE_METHOD_REMOTE_FILE_LOCK_CODE:
        return pcObjects && m_pRemoteFile && !pcObjects->bIsRemoteFileEmpty(m_pRemoteFile);
    case CORE_METHOD_ADD_ITEM:
    case CORE_METHOD_DELETE_ITEM:
    {
        CRemoteFileBasePage* pPage = pcSelectedPage();
        return pPage && pcObjects->nGetPageType(pPage) == PAGE_TYPE_BASIC;
    }
    case CORE_METHOD_GAIN_ITEM_INCREMENT:
    {
        CRemoteFileBasePage* pPage = pcSelectedPage();
        CRemoteGainItemFields cItem;
        return bCapable() && pPage && pcObjects->nGetPageType(pPage) != 0 &&
               pcObjects->bGetGainChangeItem(pPage, m_ulSelectedPageItem, cItem) &&
               (cItem.lFlags & GAIN_ITEM_INCREMENT_FLAG) != 0;
    }
    case CORE_METHOD_METERS_ITEM_VALUE2:
    case CORE_METHOD_METERS_ITEM_VALUE1:
    {
        CRemoteFileBasePage* pPage = pcSelectedPage();
        CRemoteMetersItemFields cItem;
        return bCapable() && pPage && pcObjects->nGetPageType(pPage) != 0 &&
               pcObjects->bGetMetersItem(pPage, m_ulSelectedPageItem, cItem) &&
               (cItem.lFlags & METERS_ITEM_FLAG) != 0;
    }
    default:
        break;
    }
    if (bIsEnabledWhenCapable(lId))
        return bCapable();
    return false; // every other id, 0 and ids above 132 among them
}

bool CCore::bIsLinkFlagEnabled(uint32_t ulBit)
{
    CLinkInfo* pLink = pcGetLink(m_ulSelectedLink);
    if (!pLink || !m_pcObjectFactory)
        return false;
    // The two mode controls are always available.
    if (ulBit == LINK_MODE_ALL || ulBit == LINK_MODE_ALL_EXCEPT)
        return true;
    const uint32_t ulFlags = m_pcObjectFactory->ulGetLinkFlags(pLink);
    switch (m_pcObjectFactory->lGetLinkKind(pLink))
    {
    case 0: // device link
        return (ulFlags & LINK_MODE_ALL_EXCEPT) != 0;
    case 1: // channel link: the exclusions the first member's channel has
    {
        if (ulFlags & LINK_MODE_ALL)
            return false;
        ParamRef cMember;
        if (!m_pcObjectFactory->bGetLinkFirstMember(pLink, cMember))
            return false;
        CDevice* pDevice = pcGetDevice(cMember.ulDeviceId);
        if (!pDevice || cMember.ulChIdx < 0)
            return false;
        const uint32_t ulChannel = static_cast<uint32_t>(cMember.ulChIdx);
        const uint32_t ulInputs = pDevice->ulGetNumInputs();
        const bool bInput = ulChannel < ulInputs;
        // Outputs follow the inputs, or start at the family's fixed first output channel.
        const uint32_t ulChannels = pDevice->ulGetNumChannels();
        const uint32_t ulFirstOutput = ulFirstOutputChannel(*pDevice);
        const uint32_t ulOutputs = ulChannels > ulInputs ? ulChannels - ulInputs : 0;
        const bool bOutput = !bInput && ulChannel >= ulFirstOutput && ulChannel < ulFirstOutput + ulOutputs;
        // The exclusions a family's channels offer are its traits.
        const DeviceFamilyTraits cTraits = CDeviceFamilyRegistry::cGetTraits(pDevice->ulGetDeviceFamily());
        const uint32_t ulAllowed =
            bInput ? cTraits.ulInputLinkExclusions : (bOutput ? cTraits.ulOutputLinkExclusions : 0);
        return (ulBit & ulAllowed) != 0;
    }
    default: // object and parameter links
        return false;
    }
}

bool CCore::bIsParameterHidden(const ParamRef& r)
{
    switch (r.ulDeviceId)
    {
    case PARAMREF_CORE:
    case 0:
        return false;
    case PARAMREF_SYSTEM_GROUP:
        return bAskSystemGroup(r, true);
    default:
    {
        // Link groups (-4) find no device and are never hidden.
        CDevice* pDevice = pcGetDevice(r.ulDeviceId);
        return pDevice && pDevice->bIsParameterHidden(r);
    }
    }
}

bool CCore::bIsParameterLocked(const ParamRef& r)
{
    if (r.ulDeviceId == PARAMREF_CORE || r.ulDeviceId == 0)
        return false;
    // System and link groups are never locked: no device has their negative ids.
    CDevice* pDevice = pcGetDevice(r.ulDeviceId);
    return pDevice && pDevice->bIsParameterLocked(r);
}
