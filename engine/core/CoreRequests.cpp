// Core requests reached through the command interface ({-2, ..., request id in ulMthd, ...}): the
// commands of the toolbar, the side panels, the menus and the dialogs. Each returns whether the
// peer step of the command interface follows it.
//
// Built here: going online and offline, global mute, switching the main panel, the link and
// snapshot selections, the batch firmware panel, device identification and the measurement-program
// setting. Ids whose command is not built yet change nothing.

#include "core/Core.h"

#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/DSPDevice.h"
#include "foundation/PlatformServices.h"

namespace
{

// Toolbar and main view after switching the main panel (ids 9, 10, 29, 36, 102).
constexpr ESidePanel eMainPanelOf(int32_t lMethod)
{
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

} // namespace

bool CCore::bExecuteCoreRequest(const CParamValue& cValue, std::vector<CXPRect>&, CBaseControlPanel*, bool,
                                bool)
{
    const ParamRef& r = cValue.m_cParamRef;
    switch (r.ulMthd)
    {
    case CORE_METHOD_ONLINE:
        vSetOnline(cValue.ulValue != 0);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_DEVICE_MENU:
        vShowDeviceMenu();
        break;

    case CORE_METHOD_GLOBAL_MUTE:
        m_bGlobalMute = cValue.ulValue != 0;
        for (CDevice* pDevice : m_vecDevices)
            if (auto* pDSP = dynamic_cast<CDSPDevice*>(pDevice))
                pDSP->vSendGlobalMute(m_bGlobalMute);
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_SHOW_SYSMON_PANEL:
    case CORE_METHOD_SHOW_LINKING_PANEL:
    case CORE_METHOD_SHOW_SNAPSHOT_PANEL:
    case CORE_METHOD_SHOW_REMOTE_FILE_PANEL:
    case CORE_METHOD_SHOW_SYSTEM_VIEW:
        if (CBaseControlPanel* pPanel = m_cSidePanels.apcBase[eMainPanelOf(r.ulMthd)])
        {
            m_pMainPanel = pPanel;
            vSetMainWindowPanel();
            vUpdateToolbar();
        }
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_SELECT_LINK:
        if (cValue.ulValue < m_vecLinks.size())
            m_ulSelectedLink = cValue.ulValue;
        if (m_pcSidePanelFactory && m_pLinkingPanel)
            m_pcSidePanelFactory->vRefresh(m_pLinkingPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_SELECT_SNAPSHOT:
        if (cValue.ulValue < m_vecSnapshots.size())
            m_ulSelectedSnapshot = cValue.ulValue;
        break;

    case CORE_METHOD_BATCH_FIRMWARE:
        vShowBatchFirmwarePanel();
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;

    case CORE_METHOD_DEVICE_REQUEST_112:
        if (CDevice* pDevice = pcGetDevice(r.ulChIdx))
            pDevice->vFlashID();
        break;

    case CORE_METHOD_SMAART_SETTING:
        if (m_pcObjectFactory && m_pSmaartClient)
            m_pcObjectFactory->vSetSmaartSetting(m_pSmaartClient, static_cast<int32_t>(cValue.ulValue));
        break;

    default:
        // 18, 27, 31, 32, 107, 108, 117 and 128-130 have no effect; the other commands live with the
        // files, undo, links, racks, snapshots, groups and wall-remote editing.
        break;
    }
    return true;
}
