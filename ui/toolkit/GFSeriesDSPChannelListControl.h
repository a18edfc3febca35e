#pragma once
// The collapsible tree of a GF-series source-select editor: per device that owns targets an
// "Input Processing" group with its input channels and an "Output Modules" group with its loaded
// modules, and under each channel or module the item's sources that belong to it. A click on a
// device, group, channel or module opens or closes it; a click on a source tells the owner (the
// remote device) which source is chosen. A new tree shows its device rows only.

#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TreeListItem.h"

#include <memory>

class CDevice;

class CGFSeriesDSPChannelListControl : public CScrollableListControl
{
public:
    CGFSeriesDSPChannelListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                   uint32_t ulStyle);
    ~CGFSeriesDSPChannelListControl() override;

    // The base drawing with one vDrawItem per shown item.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    // The number of shown items.
    uint32_t ulGetRowCount() override;
    // The text of item k (an item index, not a row).
    std::string strGetRowText(uint32_t ulItem) override;
    // Indented text with an open or closed triangle for items that are not sources.
    virtual void vDrawItem(IGraphicsContext& cContext, uint32_t ulItem, uint32_t ulRow);

    // Adds a source item for the target under its channel or module, creating the device's nodes
    // first; a target whose device the core does not know, or that has no such channel or module,
    // is not added.
    void vAddTarget(const CRemoteParamTarget& cTarget);
    // Deletes every item (selection and scroll stay).
    void vRemoveAllItems();
    int32_t nGetItemCount() const;
    CTreeListItem* pcGetItem(int32_t n) const;
    bool bIsItemVisible(int32_t n) const;
    void vSetItemVisible(int32_t n, bool bVisible);
    // Items the same item of a rebuilt tree: kind, depth, MAC, device id and channel (names, shown
    // flags and targets aside).
    static bool bIsSameTreeNode(const CTreeListItem& a, const CTreeListItem& b);
    // The item shown in the row; 0 when there is none.
    int32_t nGetItemOfRow(uint32_t ulRow) const;
    // The first source item with the same MAC, channel, object and method words (and device id
    // when the MAC is zero); -1 when none.
    int32_t nFindItem(const CRemoteParamTarget& cTarget) const;
    CTreeListItem* pcGetSelectedItem();
    CDevice* pcGetSelectedDevice();
    CRemoteParamTarget cGetSelectedTarget();
    // The selected source's channel; -1 when the selected item is no source.
    int32_t nGetSelectedSourceChannel();

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    std::vector<std::unique_ptr<CTreeListItem>> m_vecItems;

private:
    static CDevice* pcItemDevice(const CTreeListItem& cItem);
    // The shown items' indexes, row by row, for one draw.
    std::vector<uint32_t> m_vecRowItems;
};
