#pragma once
// The narrow panel at the side of the main window listing the racks with their devices, and at its
// foot the "Connections" rack of peer copies of the program with a connection lamp. One device is
// selected (the toolbar and the system monitor act on it). A double click on a device opens its
// control panel; devices are dragged within and between racks; a click on a rack header's indicator
// collapses it, a double click on its name renames it in place. Each rack draws itself and answers
// the hit tests; this view arranges the racks, keeps the selection and the drag, and redraws.
//
// Main thread only.

#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include <memory>

class CDevice;
class CInPlaceTextField;
class CRack;

class CSidebarView : public CScrollableBaseControlPanel
{
public:
    explicit CSidebarView(CCore* pCore);
    ~CSidebarView() override;

    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPString strGetTitle() override { return CXPString("Sidebar View"); }
    CXPString strGetTooltip(const CXPPoint& cPoint) override;
    // The device drag ends where it is.
    void vCancelMouse(std::vector<CXPRect>& vecDirty) override;
    CXPPoint cSetRequestedSize(const CXPPoint& cSize) override;
    CXPPoint cGetContentSize() override;
    // Clamps the scroll positions, updates the bars; returns r.
    virtual CXPRect vUpdateScrolling(const CXPRect& r);

    // The selection clamped to the last device; -1 when there are none.
    int32_t nGetSelectedIndex();
    // The rack holding the selected device, or null.
    CRack* pcGetSelectedRack();
    // After a device was added: select the last one (posts 1037).
    void vSelectLastDevice();
    // After a device was deleted: clamp the selection (posts 1037).
    void vClampSelection();
    // From the rack rename editor.
    void vCommitRackName(const CXPString& strText);
    // The index in the core's rack list of the rack with the key (CRack::m_ullKey), -1 when gone.
    int32_t nGetRackIndex(uint64_t ullKey) const;

    // ---- Geometry (view coordinates), for drawing, hit tests and tests
    // Rack i's rectangle, scrolled; the "Connections" rack's is pinned to the bottom of the view.
    CXPRect cGetRackRect(size_t i);
    CXPRect cGetConnectionsRect();
    // The device's row, scrolled; empty when it is in no shown row.
    CXPRect cGetDeviceRowRect(CDevice* pDevice);
    // What lies under the view point: a device row or a rack header (with the header's rectangle).
    struct CHit
    {
        CDevice* pDevice = nullptr;
        CRack* pRack = nullptr;
        CXPRect rcRack{};
    };
    CHit cHitTest(const CXPPoint& cPoint);
    bool bShowsConnections();
    // Green when online and every peer is connected.
    bool bConnectionsLampGreen();

    int32_t m_ulSelectedDevice = 0;
    CDevice* m_pcDraggedDevice = nullptr;
    bool m_bDragMoveRecorded = false; // the drag's one undo step is on the stack
    int32_t m_nEditedRack = -1;
    // The rename editor: its delegate, and whether it is open.
    std::shared_ptr<class SidebarViewDelegate> m_pcEditDelegateHolder;
    bool m_bEditing = false;

    // The rack name editor: no delegate and not editing; a new delegate whose parent is this side bar;
    // the delegate let go (an open editor then commits nothing).
    void vInitEditor();
    void vCreateEditDelegate();
    void vReleaseEditDelegate();
    // Ends an open rename as the user's click elsewhere would: what was typed goes to its rack.
    void vEndRackRename();
    // Opens the editor over the header text of rack m_nEditedRack, as the rack shows now.
    void vBeginRackRename();

private:
    int32_t nTotalRackHeight();
    int32_t nVisibleWidth() const;
    int32_t nIndexOf(CDevice* pDevice);
    CRack* pcRackOf(CDevice* pDevice);
    void vDragTo(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
};
