#pragma once
// The collapsible tree of the mutes a wall remote's routing item can still take: one row per device,
// under it "Input channel Mutes", "Output channel Mutes", "Matrix Mutes" (one "Output n" branch per
// output) and "Network matrix Mutes" (one "Output n" branch per network input) as the device's counts
// allow, and under those the mutes as leaves. The editors fill it from the devices' mute targets
// (empty, then add); a rebuilt tree shows only its device rows. A press selects a line and opens or
// closes it unless it is a mute. The tree never reads or changes a parameter: leaves show the texts
// the core gives for their mute.

#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TreeListItem.h"

#include <memory>
#include <vector>

class CDevice;

class CDeviceMuteTreeviewControl : public CScrollableListControl
{
public:
    // Kinds of the tree's items.
    enum : int32_t
    {
        MUTE_ITEM_DEVICE = 1,
        MUTE_ITEM_INPUT_GROUP = 2,   // "Input channel Mutes"
        MUTE_ITEM_OUTPUT_GROUP = 3,  // "Output channel Mutes"
        MUTE_ITEM_MATRIX_GROUP = 4,  // "Matrix Mutes"
        MUTE_ITEM_NETWORK_GROUP = 5, // "Network matrix Mutes"
        MUTE_ITEM_MATRIX_OUTPUT = 6,
        MUTE_ITEM_NETWORK_OUTPUT = 7,
        MUTE_ITEM_MUTE = 8,
    };
    // Mute kinds of a target (its object word).
    enum : int32_t
    {
        MUTE_KIND_CHANNEL = 0,
        MUTE_KIND_MATRIX = 1,
        MUTE_KIND_NETWORK_MATRIX = 12,
    };

    CDeviceMuteTreeviewControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               uint32_t ulStyle);
    ~CDeviceMuteTreeviewControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    // The shown items.
    uint32_t ulGetRowCount() override;
    // The text of the item shown in the row.
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAllItems();
    // Adds one mute; the first of a device also builds the device's rows. A mute whose device the
    // core does not know, or of another kind, or for which no branch fits, is not added.
    void vAddTarget(const CRemoteParamTarget& cTarget);
    // Some item belongs to the device: by id while the MAC is all zero, else by MAC.
    bool bContainsDevice(const uint8_t* ucMAC, int32_t lDeviceId) const;
    // The first item holding the mute (MAC, model, kind, channel, matrix input; and the device id
    // while the MAC is all zero); -1 when none.
    int32_t nFindItem(const CRemoteParamTarget& cTarget) const;
    // The mute of the item shown in the selected row; a cleared target for any other row or none.
    CRemoteParamTarget cGetSelectedTarget();
    // Item j's text: a mute's description, else its name; empty beyond the last item.
    std::string strGetItemText(uint32_t ulItem);
    // Item j drawn in row i.
    void vDrawItem(IGraphicsContext& cContext, uint32_t ulItem, uint32_t ulRow);
    // The index of the item shown in row i, or -1.
    int32_t nGetItemOfRow(uint32_t ulRow) const;
    int32_t nGetItemCount() const;
    // Item n; null outside the items.
    CTreeListItem* pcGetItem(int32_t n) const;
    bool bIsItemVisible(int32_t n) const;
    void vSetItemVisible(int32_t n, bool bVisible);
    // Items the same item of a rebuilt tree: kind, depth, MAC, device id and index and, for a mute,
    // the mute's target too (names and shown flags aside).
    static bool bIsSameTreeNode(const CTreeListItem& a, const CTreeListItem& b);

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    std::vector<std::unique_ptr<CTreeListItem>> m_vecItems;

private:
    CTreeListItem* pcAppend(int32_t nKind, int32_t nDepth, const std::string& strName, CTreeListItem* pParent,
                            const CRemoteParamTarget& cTarget, int32_t nChannel = -1);
    static CDevice* pcTargetDevice(const CRemoteParamTarget& cTarget);
};
