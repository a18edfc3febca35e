#pragma once
// The collapsible tree of the gains a wall-remote page item can hold: one row per device, under it
// fixed group rows built from the device's counts and style flags (inputs, processing, channels,
// modules, source, matrix and network matrix gains, outputs), and under the groups one leaf per gain
// target. The wall-remote editors fill it from every device's targets and read the selected leaf.
// The tree never reads or changes a parameter value: it shows the texts the core and the devices
// give for each row. A press on a group line selects it and opens or closes it; on a leaf it only
// selects. Main thread only.
//
// Style flags (as the editors make it): 0x1 every gain group, 0x2 input channels, 0x4 source gains,
// 0x8 output channels and modules, 0x10 the inputs and 0x20 the outputs by kind of a device whose
// gains go by source (IDeviceSourceGainRows), bit 31 that device's "Processing" row (and no
// modules).

#include "ui/toolkit/GainTreeItem.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <memory>
#include <vector>

class CDevice;

class CDeviceGainTreeviewControl : public CScrollableListControl
{
public:
    CDeviceGainTreeviewControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               uint32_t ulStyle);
    ~CDeviceGainTreeviewControl() override;

    // Adds one gain target; the first of a device also builds that device's row and groups. A target
    // whose device the core does not know, or for which no group row fits, is not shown.
    void vBuildTree(const CRemoteParamTarget& cTarget);

    void vRemoveAllItems();
    int32_t nGetItemCount() const;
    // Row n of the flat list; null outside it.
    CGainTreeItem* pcGetItem(int32_t n) const;
    bool bIsItemVisible(int32_t n) const;
    void vSetItemVisible(int32_t n, bool bVisible);
    // The flat-list index of the r-th shown row; 0 when there is none.
    int32_t nGetItemOfRow(uint32_t ulRow) const;
    // The row shown in the selected line; null when none is.
    CGainTreeItem* pcGetSelectedItem();
    // A copy of that row's target; a cleared one without it.
    CRemoteParamTarget cGetSelectedTarget();
    // Some row belongs to the device (by id when the MAC is all zero, else by MAC).
    bool bContainsDevice(const uint8_t* ucMAC, uint32_t ulDeviceId) const;
    // The flat-list index of the leaf holding the target (equal MAC and words), -1 when none does.
    int32_t nFindTarget(const CRemoteParamTarget& cTarget) const;

    // Rows the same row of a rebuilt tree: kind, depth, device MAC and id, group value and, for a
    // leaf, the target (CTreeShownRows carries the opened groups over a rebuild by it).
    static bool bIsSameTreeNode(const CGainTreeItem& a, const CGainTreeItem& b);

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    // The shown rows.
    uint32_t ulGetRowCount() override;
    // The text of row n of the flat list (not of the n-th line).
    std::string strGetRowText(uint32_t ulItem) override;
    bool bNeedsScrollBar() override;
    // ---- Added
    // Row n of the flat list drawn in the line.
    virtual void vDrawTreeRow(IGraphicsContext& cContext, uint32_t ulItem, uint32_t ulLine);

    // ---- Members, in order
    std::vector<std::unique_ptr<CGainTreeItem>> m_vecItems;

private:
    CGainTreeItem* pcAppend(uint32_t ulKind, int32_t nDepth, const std::string& strName,
                            CGainTreeItem* pParent, const CRemoteParamTarget& cTarget);
    void vBuildDeviceRows(CDevice& cDevice, const CRemoteParamTarget& cTarget);
    // The kind of the group row the target's leaf goes under, with the value that row must carry
    // (-1: any); 0 when none fits.
    uint32_t ulFittingKind(CDevice& cDevice, const CRemoteParamTarget& cTarget, int32_t& nValue) const;
    static CDevice* pcRowDevice(const CGainTreeItem& cItem);
};
