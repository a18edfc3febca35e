#pragma once
// The side panels of the main window (layout panel, system monitor, link manager, snapshot panel,
// wall-remote file editor, toolbar, side bar, system view, batch firmware panel) are interface
// classes; the engine never includes them. The core owns them through this interface, which the
// application installs before it creates the core. The interface makes and frees the panels and
// performs the few panel operations the engine itself needs; everything else the interface does
// with the typed pointers the core keeps (CCore::m_pSysMonPanel and the rest).
//
// Without an installed factory the core has no side panels (engine-only tools and tests).

#include "core/MeasurementPoint.h"
#include "core/ParamValue.h"
#include "foundation/XPRect.h"

#include <array>
#include <cstdint>
#include <vector>

class CBaseControlPanel;
class CDevice;
class CBatchFirmwarePanel;
class CCore;
class CLayoutPanel;
class CLinkingPanel;
class CRemoteFileConfigPanel;
class CSidebarView;
class CSysMonPanel;
class CSystemSnapshotPanel;
class CSystemView;
class CToolbarView;
class CRack;
class CUndoRedoObject;
class IGraphicsContext;

// Side panels in the order they are built and freed.
enum ESidePanel
{
    SIDE_PANEL_LAYOUT = 0,
    SIDE_PANEL_SYSMON,
    SIDE_PANEL_LINKING,
    SIDE_PANEL_SNAPSHOT,
    SIDE_PANEL_REMOTE_FILE,
    SIDE_PANEL_TOOLBAR,
    SIDE_PANEL_SIDEBAR,
    SIDE_PANEL_SYSTEM_VIEW,
    SIDE_PANEL_BATCH_FIRMWARE,
    SIDE_PANEL_COUNT
};

// The panels as built: typed pointers plus each one's panel base (the factory knows both types).
struct CSidePanelSet
{
    CLayoutPanel* pLayoutPanel = nullptr;
    CSysMonPanel* pSysMonPanel = nullptr;
    CLinkingPanel* pLinkingPanel = nullptr;
    CSystemSnapshotPanel* pSnapshotPanel = nullptr;
    CRemoteFileConfigPanel* pRemoteFileConfigPanel = nullptr;
    CToolbarView* pToolbarView = nullptr;
    CSidebarView* pSidebarView = nullptr;
    CSystemView* pSystemView = nullptr;
    CBatchFirmwarePanel* pBatchFirmwarePanel = nullptr;
    std::array<CBaseControlPanel*, SIDE_PANEL_COUNT> apcBase{}; // by ESidePanel
};

// Kinds of a device's own objects in the system view (as CDevice::cDrawSystemObjectPart takes them).
inline constexpr int32_t SYSTEM_OBJECT_MODULE = 1;
inline constexpr int32_t SYSTEM_OBJECT_INPUT = 4;

class ISidePanelFactory
{
public:
    virtual ~ISidePanelFactory() = default;

    // Builds every side panel, each given the core, in the order of ESidePanel. The panels must not
    // call back into the core from their constructors.
    virtual CSidePanelSet cCreateSidePanels(CCore& core) = 0;
    // Frees the panels of the set, in the order of ESidePanel.
    virtual void vDeleteSidePanels(const CSidePanelSet& set) = 0;

    // Closes the window hosting a device or processing-object panel (core reset).
    virtual void vCloseHostWindow(CBaseControlPanel* pPanel) = 0;
    // CSystemView::vRemoveAllObjects.
    virtual void vRemoveAllObjects(CSystemView* pView) = 0;
    // CLinkingPanel::vRefresh and CRemoteFileConfigPanel::vRefresh.
    virtual void vRefresh(CLinkingPanel* pPanel) = 0;
    virtual void vRefresh(CRemoteFileConfigPanel* pPanel) = 0;
    // CBatchFirmwarePanel::vRebuildDeviceList.
    virtual void vRebuildDeviceList(CBatchFirmwarePanel* pPanel) = 0;
    // CToolbarView::vUpdateButtonStates.
    virtual void vUpdateButtonStates(CToolbarView* pView) = 0;
    // The batch firmware panel's run flag. Called from the comms thread too: read it without
    // touching any window.
    virtual bool bIsUpdateRunning(CBatchFirmwarePanel* pPanel) = 0;
    // CBatchFirmwarePanel::vOnDeviceFailed. Called on the comms thread when a device's link is lost:
    // the implementation must hand it to the main thread, never touch a window here.
    virtual void vOnDeviceFailed(CBatchFirmwarePanel* pPanel, int32_t lDeviceId) = 0;
    // The same for a device that refused the image with lCode: its row says so, not that its link
    // was lost. Without an implementation of its own, as a lost link.
    virtual void vOnDeviceRefusedFirmware(CBatchFirmwarePanel* pPanel, int32_t lDeviceId, int32_t /*lCode*/)
    {
        vOnDeviceFailed(pPanel, lDeviceId);
    }

    // ---- Devices coming and going (main thread). Without an interface the defaults do nothing.
    // CSidebarView::vSelectLastDevice and CSidebarView::vClampSelection.
    virtual void vSelectLastDevice(CSidebarView*) {}
    virtual void vClampSelection(CSidebarView*) {}
    // CSystemView::vRemoveDeviceObjects.
    virtual void vRemoveDeviceObjects(CSystemView*, CDevice*) {}
    // CSystemView: a device's own object at a world position (x low, y high): kind
    // SYSTEM_OBJECT_MODULE for a module slot, SYSTEM_OBJECT_INPUT for an input channel.
    virtual void vAddDeviceObject(CSystemView*, int32_t /*lDeviceId*/, const uint8_t* /*pucMAC*/,
                                  int32_t /*lKind*/, int32_t /*lIndex*/, int64_t /*llPosition*/)
    {
    }
    // The panel's shown flag (a window shows it).
    virtual bool bIsPanelShown(CBaseControlPanel*) { return false; }
    // CBaseControlPanel::vOnLibraryChanged: the module library was built again.
    virtual void vOnLibraryChanged(CBaseControlPanel*) {}
    // Wall-remote control panels (CPXRControlPanel, CHB6ControlPanel): vUpdateControls, and removing
    // every gain, routing, preset and source target of the device (true when any went).
    virtual void vUpdateRemoteControls(CBaseControlPanel*) {}
    virtual bool bRemoveDeviceFromRemotePanel(CBaseControlPanel*, CDevice*) { return false; }
    // Removes the device's targets from the wall-remote file editor.
    virtual void vRemoveDeviceTargets(CRemoteFileConfigPanel*, CDevice*) {}
    // The editor's own operation of a core request on the selected item of the selected page
    // (78/79 preset targets, 82/83 gain targets, 86/87 source outputs, 89/91 source states, 94/95
    // state sources, 98/99 meter targets, 131/132 mute targets), with the request's value.
    virtual void vRunEditorOperation(CRemoteFileConfigPanel*, int32_t /*lRequest*/, const CParamValue&,
                                     std::vector<CXPRect>&)
    {
    }
    // CBaseControlPanel::vOnRTAData. Runs on the measurement stream's thread, not the main thread:
    // the panel must hand on the data without touching a window.
    virtual void vOnRTAData(CBaseControlPanel*, const MeasurementTrace& /*points*/, uint32_t /*slot*/,
                            int32_t /*gainOffset*/)
    {
    }

    // ---- The panel update fan-out: CBaseControlPanel::vOnParamChanged and vOnMeterChanged. Every
    // control bound to the value's reference refreshes and appends its dirty rectangle. Called on the
    // comms thread too: the panel may only update control state and compute rectangles there.
    virtual void vOnParamChanged(CBaseControlPanel*, const CParamValue&, std::vector<CXPRect>&) {}
    virtual void vOnMeterChanged(CBaseControlPanel*, const CParamValue&, std::vector<CXPRect>&) {}
    // ---- What the core commands and undo ask of the panels (main thread). The defaults do nothing.
    // CBaseControlPanel::pcCreateUndoObject: the panel's own record of a step it shows (the system
    // view's objects, a system group's EQ bands, an RZ8 panel's view), or null.
    virtual CUndoRedoObject* pcCreatePanelUndoObject(CBaseControlPanel*, const ParamRef&) { return nullptr; }
    // CSidebarView::nGetSelectedIndex (clamped to the last device; -1 none) and pcGetSelectedRack.
    virtual int32_t nGetSelectedIndex(CSidebarView*) { return -1; }
    virtual CRack* pcGetSelectedRack(CSidebarView*) { return nullptr; }
    // The toolbar re-evaluates its hover state and tooltip after a modal window (mouse event 5).
    virtual void vRefreshHover(CToolbarView*) {}
    // CSystemView: toggles its grid display, vToggleAlignToGrid, and zoom-to-fit (value, rectangles).
    virtual void vToggleGridDisplay(CSystemView*) {}
    virtual void vToggleAlignToGrid(CSystemView*) {}
    virtual void vZoomToFit(CSystemView*, uint32_t /*value*/, std::vector<CXPRect>&) {}
    // CSystemView::vAddGroupObject / vAddLinkObject (id, world position: two int32 packed in 64 bits)
    // and vRemoveGroupObject / vRemoveLinkObject (id).
    virtual void vAddGroupObject(CSystemView*, int32_t /*lId*/, int64_t /*llPosition*/) {}
    virtual void vAddLinkObject(CSystemView*, int32_t /*lId*/, int64_t /*llPosition*/) {}
    virtual void vRemoveGroupObject(CSystemView*, int32_t /*lId*/) {}
    virtual void vRemoveLinkObject(CSystemView*, int32_t /*lId*/) {}
    // CSystemView::vUpdateInputChannelObject / vUpdateModuleObject: a device reported whether its
    // input's (module's) object is shown and where (device id, 6-byte MAC, input or module slot,
    // world position: two int32 packed in 64 bits).
    virtual void vUpdateInputChannelObject(CSystemView*, int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/,
                                           int32_t /*lInput*/, bool /*bShown*/, uint64_t /*ullPosition*/)
    {
    }
    virtual void vUpdateModuleObject(CSystemView*, int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/,
                                     int32_t /*lModule*/, bool /*bShown*/, uint64_t /*ullPosition*/)
    {
    }
    // CBatchFirmwarePanel::vStartUpdate and vSetDeviceSelected (the request's value).
    virtual void vStartUpdate(CBatchFirmwarePanel*) {}
    virtual void vSetDeviceSelected(CBatchFirmwarePanel*, const CParamValue&) {}
    // CLinkingPanel: vAddDeviceToLink (value), vRemoveSelectedDeviceMember, vAddChannelToLink (value,
    // rectangles), vRemoveSelectedChannelMember.
    virtual void vAddDeviceToLink(CLinkingPanel*, const CParamValue&) {}
    virtual void vRemoveSelectedDeviceMember(CLinkingPanel*) {}
    virtual void vAddChannelToLink(CLinkingPanel*, const CParamValue&, std::vector<CXPRect>&) {}
    virtual void vRemoveSelectedChannelMember(CLinkingPanel*) {}

    // ---- Read by the parameter query; the defaults answer as an empty panel would.
    // CBatchFirmwarePanel: the device is ticked for update.
    virtual bool bIsDeviceSelected(CBatchFirmwarePanel*, int32_t /*lDeviceId*/) { return false; }
    // CBatchFirmwarePanel::pcGetDeviceRowRect (the device's row, empty for an unknown device) and
    // CBatchFirmwarePanel::vOnDeviceFinished, for the batch progress message (main thread).
    virtual CXPRect cGetDeviceRowRect(CBatchFirmwarePanel*, int32_t /*lDeviceId*/) { return CXPRect{}; }
    virtual void vOnDeviceFinished(CBatchFirmwarePanel*, int32_t /*lDeviceId*/) {}
    // CSystemView: its grid display flag and its align-to-grid flag.
    virtual bool bGetGridDisplay(CSystemView*) { return false; }
    virtual bool bGetAlignToGrid(CSystemView*) { return false; }

    // ---- The meter layers of the view that shows the system monitor or the system view (main
    // thread): CSysMonPanel::vGetMeterLayerRects and vDrawMeterLayer, CSystemView::vGetMeterLayerRects
    // and vDrawDeviceOverlays. The context is already translated: the panel draws in view
    // coordinates. Without an interface these panels have no meter layers.
    virtual void vGetSysMonMeterLayerRects(CSysMonPanel*, std::vector<CXPRect>&) {}
    virtual void vDrawMeterLayer(CSysMonPanel*, IGraphicsContext&, const CXPRect&) {}
    virtual void vGetSystemViewMeterLayerRects(CSystemView*, std::vector<CXPRect>&) {}
    virtual void vDrawDeviceOverlays(CSystemView*, IGraphicsContext&, const CXPRect&) {}
};

// Installs the factory the next core will use (not owned); null removes it. Returns the previous one.
ISidePanelFactory* pcSetSidePanelFactory(ISidePanelFactory* pFactory);
ISidePanelFactory* pcGetSidePanelFactory();
