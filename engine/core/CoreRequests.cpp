// Core requests reached through the command interface ({-2, ..., request id in ulMthd, ...}): the
// commands of the toolbar, the side panels, the menus and the dialogs. Each returns whether the
// peer step of the command interface follows it.
//
// Main thread. Commands that reach the interface do so through the platform services (the
// application delegate's file, device-menu and preferences commands, alerts, the global-preset
// window) and through the side-panel factory (side bar, toolbar, system view, link manager, batch
// firmware panel).

#include "core/Core.h"
#include "core/CoreGlobalPreset.h"

#include "core/SystemSnapshot.h"

#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/DSPDevice.h"
#include "core/RackUndoPlaces.h"
#include "core/SidePanelFactory.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Toolbar and main view after switching the main panel (ids 9, 10, 29, 36, 102).
constexpr ESidePanel eMainPanelOf(int32_t lMethod)
{
    // The default covers CORE_METHOD_SHOW_SYSTEM_VIEW, so that id needs no case of its own. The
    // caller passes only the five panel ids.
    switch (lMethod)
    {
    case CORE_METHOD_SHOW_SYSMON_PANEL:
        return SIDE_PANEL_SYSMON;
    case CORE_METHOD_SHOW_LINKING_PANEL:
        return SIDE_PANEL_LINKING;
    case CORE_METHOD_SHOW_SNAPSHOT_PANEL:
        return SIDE_PANEL_SNAPSHOT;
    case CORE_METHOD_SHOW_REMOTE_FILE_PANEL:
        return SIDE_PANEL_REMOTE_FILE;
    default:
        return SIDE_PANEL_SYSTEM_VIEW;
    }
}

// Link flag mode bits (CLinkInfo::m_ulFlags).
constexpr uint32_t LINK_FLAG_ALL = 1;
constexpr uint32_t LINK_FLAG_ALL_EXCEPT = 2;
// The two modes exclude each other: the link flags request clears both bits before it sets one of
// them.
constexpr uint32_t LINK_MODE_BITS = LINK_FLAG_ALL | LINK_FLAG_ALL_EXCEPT;
// Link kinds (CLinkInfo::m_ulKind) that the link manager shows.
constexpr int32_t LINK_KIND_DEVICE = 0;
// A kind is also the distance of its add request from CORE_METHOD_ADD_DEVICE_LINK, so these values
// must follow the order of those ids.
constexpr int32_t LINK_KIND_CHANNEL = 1;

// Global presets are stored in slots 1-30 of every device (0-based 0-29).
constexpr int32_t GLOBAL_PRESET_COUNT = 30;

} // namespace

// Two modal steps come before anything is stored: the number, then a warning that names it.
// Leaving either one returns with the devices untouched.
void vRunGlobalPresetWindow(CCore& core)
{
    const int32_t nPreset = nRunGlobalPresetDialog();
    // 0 is a cancelled window; a number outside the devices' preset slots stores nothing.
    if (nPreset < 1 || nPreset > GLOBAL_PRESET_COUNT)
        return;
    char achText[80];
    std::snprintf(achText, sizeof(achText), "This will erase any presets at index %d", nPreset);
    // The result is the index of the button: 0 is Continue, and any other result stores nothing.
    // Reordering the buttons would need this test changed too.
    if (nShowAlert("Warning", achText, {"Continue", "Cancel"}) != 0)
        return;
    // The window counts from 1 and the devices from 0: preset 30 is stored in slot 29. The range
    // test above keeps the subtraction from wrapping at 0.
    for (CDevice* pDevice : core.m_vecDevices)
        pDevice->vStorePreset(static_cast<uint32_t>(nPreset - 1));
}

void CCore::vRunGlobalPresetDialog()
{
    vRunGlobalPresetWindow(*this);
}

// A case that ends in break returns true, even when a missing panel, a bad index or a refused
// question made it do nothing. Only network receiving and the group requests return a result of
// their own, and only they use bSend or bPeers.
bool CCore::bExecuteCoreRequest(const CParamValue& cValue, std::vector<CXPRect>& vecRects, CBaseControlPanel*,
                                bool bSend, bool bPeers)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Either factory can be null, so the cases test these pointers, and the view a call needs,
    // before using them.
    ISidePanelFactory* pcPanels = m_pcSidePanelFactory;
    ICoreObjectFactory* pcObjects = m_pcObjectFactory;
    // After a modal window the toolbar re-evaluates its hover state and tooltip.
    auto vRefreshToolbar = [&]()
    {
        if (pcPanels && m_pToolbarView)
            pcPanels->vRefreshHover(m_pToolbarView);
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    };
    // This rebuilds the panel's contents but posts no redraw; the cases that use it post the main
    // view redraw themselves.
    auto vRefreshLinkingPanel = [&]()
    {
        if (pcPanels && m_pLinkingPanel)
            pcPanels->vRefresh(m_pLinkingPanel);
    };

    switch (r.ulMthd)
    {
    case CORE_METHOD_ONLINE:
        vSetOnline(cValue.ulValue != 0);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_FILE_SAVE:
        vRequestFileSave();
        vRefreshToolbar();
        break;

    case CORE_METHOD_FILE_OPEN:
        vRequestFileOpen();
        vRefreshToolbar();
        break;

    case CORE_METHOD_DEVICE_MENU:
        vShowDeviceMenu();
        break;

    case CORE_METHOD_DELETE_DEVICE:
    {
        // Devices are deleted only while offline. The test for an empty list also keeps size() - 1
        // below from wrapping.
        if (m_bOnline || m_vecDevices.empty())
            break;
        // Without a side bar the index is -1, which is handled like an empty selection.
        const int32_t nSelected =
            (pcPanels && m_pSidebarView) ? pcPanels->nGetSelectedIndex(m_pSidebarView) : -1;
        if (nSelected < 0)
            break; // nothing selected
        // A selection past the end falls back to the last device: index 7 with five devices
        // deletes index 4.
        const size_t nIndex = std::min(static_cast<size_t>(nSelected), m_vecDevices.size() - 1);
        vDeleteDevice(m_vecDevices[nIndex]->m_ulDeviceId, true);
        if (bIsMainPanel(SIDE_PANEL_LINKING))
            vRefreshLinkingPanel();
        PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    }

    case CORE_METHOD_GLOBAL_MUTE:
    {
        // A peer's record, read on the comms thread under this lock, compares its mute with ours.
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        // The flag changes and goes out to the devices under one lock, so a peer's record is
        // compared either before the whole change or after it. Devices that are not a CDSPDevice
        // are skipped.
        m_bGlobalMute = cValue.ulValue != 0;
        for (CDevice* pDevice : m_vecDevices)
            if (auto* pDSP = dynamic_cast<CDSPDevice*>(pDevice))
                pDSP->vSendGlobalMute(m_bGlobalMute);
    }
        // The lock's block has ended here, so the redraws are posted without holding it.
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_UNDO:
        if (bCanUndo())
            vUndo(1);
        break;

    case CORE_METHOD_REDO:
        if (bCanRedo())
            vRedo(1);
        break;

    case CORE_METHOD_SHOW_SYSMON_PANEL:
    case CORE_METHOD_SHOW_LINKING_PANEL:
    case CORE_METHOD_SHOW_SNAPSHOT_PANEL:
    case CORE_METHOD_SHOW_REMOTE_FILE_PANEL:
    case CORE_METHOD_SHOW_SYSTEM_VIEW:
        // If the panel was not created, the current one stays in place and the request only
        // redraws the view.
        if (CBaseControlPanel* pPanel = m_cSidePanels.apcBase[eMainPanelOf(r.ulMthd)])
        {
            // The new panel is stored first because the two calls after it are given no panel.
            m_pMainPanel = pPanel;
            vSetMainWindowPanel();
            vUpdateToolbar();
        }
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_ADD_DEVICE_LINK:
    case CORE_METHOD_ADD_CHANNEL_LINK:
    case CORE_METHOD_ADD_OBJECT_LINK:
    case CORE_METHOD_ADD_PARAMETER_LINK:
    {
        // Indexed by link kind, so the order must match the four add ids. Each text has exactly
        // one %d, which the snprintf below fills.
        static const char* const apszNames[] = {"Device Link %d", "Channel Link %d", "Object Link %d",
                                                "Parameter Link %d"};
        // The four add ids must be consecutive, starting with the device link: the difference
        // gives 0 to 3, which is the link's kind and also the index of its name.
        const int32_t lKind = r.ulMthd - CORE_METHOD_ADD_DEVICE_LINK;
        CLinkInfo* pLink = pcObjects ? pcObjects->pcCreateLink(lKind) : nullptr;
        if (!pLink)
            break;
        {
            // push_back can move the whole array, so the list grows under m_cMutex. The link is
            // created before the lock is taken.
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            m_vecLinks.push_back(pLink);
        }
        char achName[32];
        // The number is the count of links of every kind, this one included: a channel link added
        // after two device links becomes "Channel Link 3".
        std::snprintf(achName, sizeof(achName), apszNames[lKind], static_cast<int>(m_vecLinks.size()));
        pcObjects->vSetLinkName(pLink, CXPString(achName));
        // Device and channel links start by copying every linkable parameter.
        if (lKind == LINK_KIND_DEVICE || lKind == LINK_KIND_CHANNEL)
            pcObjects->vSetLinkFlags(pLink, LINK_FLAG_ALL);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        // Only the step from no links to one redraws the toolbar; deleting the last link does the
        // same in the other direction. Object and parameter links skip the panel refresh because
        // the link manager does not show them.
        if (m_vecLinks.size() == 1)
        {
            if (lKind == LINK_KIND_DEVICE || lKind == LINK_KIND_CHANNEL)
                vRefreshLinkingPanel();
            PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
        }
        break;
    }

    case CORE_METHOD_NETWORK_RECEIVING_START:
        return bStartNetworkReceiving(cValue, bPeers);

    case CORE_METHOD_NETWORK_RECEIVING_DONE:
        return bNetworkReceivingDone(cValue, bPeers);

    case CORE_METHOD_SELECT_LINK:
        // An index outside the list leaves the selection as it was: with three links only 0 to 2
        // are taken.
        if (cValue.ulValue < m_vecLinks.size())
            m_ulSelectedLink = cValue.ulValue;
        if (m_pcSidePanelFactory && m_pLinkingPanel)
            m_pcSidePanelFactory->vRefresh(m_pLinkingPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_DELETE_LINK:
    {
        CLinkInfo* pLink = pcGetLink(m_ulSelectedLink);
        if (!pLink)
            break;
        // The link leaves the list before it is deleted, so the list does not hold a dead pointer
        // when the panel is refreshed. The selected index is not changed, so the link that
        // followed, if there was one, becomes the selected one.
        m_vecLinks.erase(m_vecLinks.begin() + m_ulSelectedLink);
        if (pcObjects)
            pcObjects->vDeleteLink(pLink);
        vRefreshLinkingPanel();
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        if (m_vecLinks.empty())
            PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
        break;
    }

    case CORE_METHOD_LINK_FLAGS:
    {
        CLinkInfo* pLink = pcGetLink(m_ulSelectedLink);
        if (pLink && pcObjects)
        {
            const uint32_t ulBits = static_cast<uint32_t>(r.ulExData1);
            uint32_t ulFlags = pcObjects->ulGetLinkFlags(pLink);
            // A mode bit replaces the other mode whatever ulValue is: flags 5 with bit 2 give (5 &
            // ~3) | 2 = 6. Other bits are set when ulValue is 1 and cleared otherwise: flags 5
            // with bit 4 and value 0 give 1.
            if (ulBits == LINK_FLAG_ALL_EXCEPT || ulBits == LINK_FLAG_ALL)
                ulFlags = (ulFlags & ~LINK_MODE_BITS) | ulBits;
            else if (cValue.ulValue == 1)
                ulFlags |= ulBits;
            else
                ulFlags &= ~ulBits;
            pcObjects->vSetLinkFlags(pLink, ulFlags);
        }
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    }

    case CORE_METHOD_LINK_ADD_MEMBER:
        if (pcPanels && m_pLinkingPanel)
            pcPanels->vAddDeviceToLink(m_pLinkingPanel, cValue);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_LINK_REMOVE_MEMBER:
        if (pcPanels && m_pLinkingPanel)
            pcPanels->vRemoveSelectedDeviceMember(m_pLinkingPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_LINK_ADD_MEMBER2:
        if (pcPanels && m_pLinkingPanel)
            pcPanels->vAddChannelToLink(m_pLinkingPanel, cValue, vecRects);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_LINK_REMOVE_MEMBER2:
        if (pcPanels && m_pLinkingPanel)
            pcPanels->vRemoveSelectedChannelMember(m_pLinkingPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_ADD_RACK:
    {
        char achName[32];
        // The name is made before the rack joins the list, hence the + 1: with two racks the new
        // one is "Rack 3".
        std::snprintf(achName, sizeof(achName), "Rack %d", static_cast<int>(m_vecRacks.size() + 1));
        if (CRack* pRack = pcObjects ? pcObjects->pcCreateRack(*this, CXPString(achName), false) : nullptr)
        {
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            m_vecRacks.push_back(pRack);
            // The rack is the system file's: Save is offered and closing asks.
            vSetModified();
        }
        PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
        break;
    }

    case CORE_METHOD_DELETE_RACK:
    {
        CRack* pRack = (pcPanels && m_pSidebarView) ? pcPanels->pcGetSelectedRack(m_pSidebarView) : nullptr;
        // The first rack cannot be deleted, since its devices would have no rack before it to move
        // to. A null selection or a rack that is not in the list ends here too.
        auto it = std::find(m_vecRacks.begin(), m_vecRacks.end(), pRack);
        if (!pRack || !pcObjects || m_vecRacks.size() < 2 || it == m_vecRacks.end() ||
            it == m_vecRacks.begin())
            break;
        // Its devices move, in order, to the end of the rack before it.
        CRack* pPrevious = *(it - 1);
        // The loop works on its own list of the devices, because removing them changes the rack it
        // was filled from.
        std::vector<CDevice*> vecDevices;
        pcObjects->vGetRackDevices(pRack, vecDevices);
        for (CDevice* pDevice : vecDevices)
        {
            pcObjects->vRemoveDeviceFromRack(pRack, pDevice);
            pcObjects->vAddDeviceToRack(pPrevious, pDevice);
        }
        // Taken before the erase, which invalidates the iterator; the undo steps need the index
        // the rack had.
        const auto iRack = static_cast<size_t>(it - m_vecRacks.begin());
        {
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            m_vecRacks.erase(it);
        }
        // Undo steps keep racks by index, so they must follow the erase. After rack 2 is deleted,
        // a place in rack 3 becomes rack 2, and a place in rack 2 becomes the end of rack 1: its
        // position is set to INT32_MAX, which bSetDeviceRackPlace cuts to the rack's length.
        vRackRemovedFromUndoSteps(*this, iRack);
        // Deleted last, once its devices have moved and neither the list nor the undo steps refer
        // to it.
        pcObjects->vDeleteRack(pRack);
        vSetModified();
        PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
        PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
        break;
    }

    case CORE_METHOD_STORE_SNAPSHOT:
        // With no snapshot there is nothing to overwrite, so a new one is stored without asking.
        if (m_vecSnapshots.empty())
        {
            vStoreNewSnapshot();
            break;
        }
        {
            // The selected index can lie past the end of the list, so it is tested before the name
            // is read for the question.
            const CSystemSnapshot* pSelected =
                m_ulSelectedSnapshot < m_vecSnapshots.size() ? m_vecSnapshots[m_ulSelectedSnapshot] : nullptr;
            const std::string strName = pSelected ? pSelected->m_strName.sGetString() : std::string();
            // 1 stores a new snapshot and 2 overwrites the selected one; any other answer changes
            // nothing.
            switch (
                nAskSnapshotOverwrite("Do you want to overwrite '" + strName + "' or create a new snapshot?"))
            {
            case 1:
                vStoreNewSnapshot();
                break;
            case 2:
                vOverwriteSnapshot();
                break;
            default:
                break;
            }
        }
        break;

    case CORE_METHOD_DELETE_SNAPSHOT:
        // The index is tested first, so the question appears only when there is a snapshot to
        // delete.
        if (m_ulSelectedSnapshot < m_vecSnapshots.size() &&
            bShowMessageBox(
                CXPString("This will delete the currently selected snapshot permanently. Continue?"), 1))
            vDeleteSnapshot();
        break;

    case CORE_METHOD_RENAME_SNAPSHOT:
        if (m_ulSelectedSnapshot < m_vecSnapshots.size())
        {
            // Compared before the assignment below replaces the old name: entering the same name
            // again does not mark the system as modified.
            if (m_vecSnapshots[m_ulSelectedSnapshot]->m_strName.sGetString() != cValue.strValue.sGetString())
                vSetModified();
            m_vecSnapshots[m_ulSelectedSnapshot]->m_strName = cValue.strValue;
            PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        }
        break;

    case CORE_METHOD_RECALL_SNAPSHOT:
        // A recall must pass both this question and bConfirmSnapshotRecall. The view is redrawn
        // once this one is accepted, even if the second stops the recall.
        if (m_ulSelectedSnapshot < m_vecSnapshots.size() &&
            bShowMessageBox(
                CXPString("This will overwrite current settings in all devices. Continue snapshot recall?"),
                1))
        {
            if (bConfirmSnapshotRecall())
                vApplySnapshot();
            PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        }
        break;

    case CORE_METHOD_SELECT_SNAPSHOT:
        if (cValue.ulValue < m_vecSnapshots.size())
            m_ulSelectedSnapshot = cValue.ulValue;
        break;

    case CORE_METHOD_PREFERENCES:
        vShowPreferencesDialog();
        vRefreshToolbar();
        break;

    case CORE_METHOD_STORE_GLOBAL_PRESET:
        vRunGlobalPresetDialog();
        break;

    case CORE_METHOD_SYSVIEW_FLAG1:
        if (pcPanels && m_pSystemView)
            pcPanels->vToggleGridDisplay(m_pSystemView);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_SYSVIEW_FLAG2:
        if (pcPanels && m_pSystemView)
            pcPanels->vToggleAlignToGrid(m_pSystemView);
        break;

    case CORE_METHOD_SYSVIEW_COMMAND:
        if (pcPanels && m_pSystemView)
            pcPanels->vZoomToFit(m_pSystemView, cValue.ulValue, vecRects);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_BATCH_FIRMWARE_START:
        if (pcPanels && m_pBatchFirmwarePanel)
            pcPanels->vStartUpdate(m_pBatchFirmwarePanel);
        break;

    case CORE_METHOD_BATCH_FIRMWARE_DEVICE:
        if (pcPanels && m_pBatchFirmwarePanel)
            pcPanels->vSetDeviceSelected(m_pBatchFirmwarePanel, cValue);
        break;

    case CORE_METHOD_SMAART_CONNECT:
        if (!pcObjects || !m_pSmaartClient)
            break;
        // One request works as a switch: it disconnects an open client and otherwise connects it.
        // Measurements are requested only after a successful connection.
        if (pcObjects->bIsSmaartConnected(m_pSmaartClient))
            pcObjects->vDisconnectSmaartClient(m_pSmaartClient);
        else if (pcObjects->bConnectSmaartClient(m_pSmaartClient))
            pcObjects->vRequestSmaartMeasurements(m_pSmaartClient);
        break;

    case CORE_METHOD_SMAART_POLL:
        if (pcObjects && m_pSmaartClient)
            pcObjects->vRequestSmaartMeasurements(m_pSmaartClient);
        break;

    case CORE_METHOD_BATCH_FIRMWARE:
        vShowBatchFirmwarePanel();
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_DEVICE_REQUEST_112:
        // The device id travels in ulChIdx; an id that matches no device is ignored.
        if (CDevice* pDevice = pcGetDevice(r.ulChIdx))
            pDevice->vFlashID();
        break;

    case CORE_METHOD_SMAART_SETTING:
        if (m_pcObjectFactory && m_pSmaartClient)
            m_pcObjectFactory->vSetSmaartSetting(m_pSmaartClient, static_cast<int32_t>(cValue.ulValue));
        break;

    case CORE_METHOD_UPDATE_SYSTEM_GROUP:
    case CORE_METHOD_UPDATE_LINK_GROUP:
        return bUpdateGroupRequest(*this, cValue, bSend, bPeers);

    case CORE_METHOD_DELETE_SYSTEM_GROUP:
    case CORE_METHOD_DELETE_LINK_GROUP:
        return bDeleteGroupRequest(*this, cValue, bSend, bPeers);

    case CORE_METHOD_OPEN_SYSTEM_GROUP_PANEL:
        // The group is found by ulChIdx, and its panel comes from the object factory. If any of
        // them is missing, no panel is shown.
        if (CSystemGroup* pGroup = pcGetSystemGroup(r.ulChIdx))
            if (m_pcObjectFactory)
                if (CBaseControlPanel* pPanel = m_pcObjectFactory->pcGetSystemGroupPanel(pGroup))
                    vShowProcObjPanel(pPanel);
        break;

    default:
        // 18, 27, 31, 32, 107, 108, 117 and 128-130 have no effect; the other commands live with the
        // files, undo, links, racks, snapshots, groups and wall-remote editing.
        bExecuteRemoteFileRequest(cValue, vecRects);
        // The result of bExecuteRemoteFileRequest is dropped, so an id that it does not handle
        // still returns true.
        break;
    }
    return true;
}
