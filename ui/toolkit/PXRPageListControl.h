#pragma once
// The page items of a button remote, read through the core from the remote device at every draw:
// each row "%d. " and the item's name, drawn in yellow when not all of the item's target devices
// are available. A press selects an item, a drag moves the selected item (the remote swaps it with
// each item the pointer enters), a double click on the selected row renames it in place.

#include "ui/toolkit/ScrollableListControl.h"

class CPXRPageListControl : public CScrollableListControl
{
public:
    // Device-level requests of the remote (channel -1).
    enum : int32_t
    {
        METHOD_RENAME_ITEM = 8,
        METHOD_SELECTED_ITEM = 9,
        METHOD_ITEM_COUNT = 10,
        METHOD_ITEM_NAME = 11,
        METHOD_SWAP_ITEM = 49,
    };

    CPXRPageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                        uint32_t ulStyle);
    ~CPXRPageListControl() override;

    // The remote's selected item becomes the selected row, then the base drawing.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    // The name of page item m_nRenameIndex.
    std::string strGetPageName();
    // Opens the rename field over the remote's selected item.
    void vBeginRename();
    void vCommitRename(const CXPString& strText);
    // The remote's selected page item.
    uint32_t ulGetSelectedItem();

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    int32_t m_nRenameIndex = 0;
    uint8_t m_bEditing = 0;

private:
    std::string strGetItemName(uint32_t ulItem);
};
