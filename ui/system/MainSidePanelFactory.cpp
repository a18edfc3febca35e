/*
 * Makes the monitor, toolbar and side bar panels for a core, deletes them again, and passes the
 * core's calls on to the right panel, tolerating a null one.
 */
#include "ui/system/MainSidePanelFactory.h"

#include "ui/system/SidebarView.h"
#include "ui/system/SysMonPanel.h"
#include "ui/system/ToolbarView.h"

CMainSidePanelFactory::~CMainSidePanelFactory() = default;

// Each panel is stored twice, under its own type and as a base pointer in the slot for its
// position; the caller owns the set and returns it to vDeleteSidePanels.
CSidePanelSet CMainSidePanelFactory::cCreateSidePanels(CCore& core)
{
    CSidePanelSet set;
    set.pSysMonPanel = new CSysMonPanel(&core);
    set.apcBase[SIDE_PANEL_SYSMON] = set.pSysMonPanel;
    set.pToolbarView = new CToolbarView(&core);
    set.apcBase[SIDE_PANEL_TOOLBAR] = set.pToolbarView;
    set.pSidebarView = new CSidebarView(&core);
    set.apcBase[SIDE_PANEL_SIDEBAR] = set.pSidebarView;
    return set;
}

// Deletes through the typed pointers only, because apcBase holds the same objects and deleting
// those too would free them twice. Null entries are harmless.
void CMainSidePanelFactory::vDeleteSidePanels(const CSidePanelSet& set)
{
    delete set.pSysMonPanel;
    delete set.pToolbarView;
    delete set.pSidebarView;
}

void CMainSidePanelFactory::vSelectLastDevice(CSidebarView* pView)
{
    if (pView)
        pView->vSelectLastDevice();
}

void CMainSidePanelFactory::vClampSelection(CSidebarView* pView)
{
    if (pView)
        pView->vClampSelection();
}

int32_t CMainSidePanelFactory::nGetSelectedIndex(CSidebarView* pView)
{
    // -1 means no side bar, since 0 could be a real row.
    return pView ? pView->nGetSelectedIndex() : -1;
}

CRack* CMainSidePanelFactory::pcGetSelectedRack(CSidebarView* pView)
{
    return pView ? pView->pcGetSelectedRack() : nullptr;
}

void CMainSidePanelFactory::vGetSysMonMeterLayerRects(CSysMonPanel* pPanel, std::vector<CXPRect>& vecRects)
{
    // Without a panel, vecRects keeps whatever the caller had in it.
    if (pPanel)
        pPanel->vGetSysMonMeterLayerRects(vecRects);
}

void CMainSidePanelFactory::vDrawMeterLayer(CSysMonPanel* pPanel, IGraphicsContext& cContext, const CXPRect& rLayer)
{
    if (pPanel)
        pPanel->vDrawMeterLayer(cContext, rLayer);
}

void CMainSidePanelFactory::vUpdateButtonStates(CToolbarView* pView)
{
    if (pView)
        pView->vUpdateButtonStates();
}

void CMainSidePanelFactory::vRefreshHover(CToolbarView* pView)
{
    // After a modal window the pointer may have left the button it pressed.
    if (pView)
        pView->cOnMouseExit();
}
