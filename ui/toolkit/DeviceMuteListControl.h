#pragma once
// A numbered list of the mute targets of a wall remote's selected routing item: each row "%d. " and
// the mute as its device describes it ("Device Unavailable" without the device) and, with state
// boxes, a box at the right end filled red while the item mutes that mute. A press selects a row
// locally; a press in a state box also sets the remote's state of that target (the remote's request
// 26: ulExData1 the row, ulExData2 the new state) and reads it back. The list holds its own copies;
// the editors refill it (empty, then add) whenever the item or the selection changes.

#include "model/RemoteParamTarget.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <vector>

class CDeviceMuteListControl : public CScrollableListControl
{
public:
    // The remote's request that sets the mute state of one target of its selected routing item.
    static constexpr int32_t METHOD_ROUTING_MUTE_STATE = 26;

    CDeviceMuteListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           uint8_t bStateBoxes, uint32_t ulStyle);
    ~CDeviceMuteListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    // The base row, then the state box.
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAllTargets();
    void vAddTarget(const CRemoteParamTarget& cTarget);
    // Some row holds the same mute: kind, channel and matrix input, on the same device (the MAC, or
    // while the target's MAC is all zero the device id). Model type and state are not compared.
    bool bContainsTarget(const CRemoteParamTarget& cTarget) const;
    // The selected row's target; a cleared one when the selection is not a row.
    CRemoteParamTarget cGetSelectedTarget() const;
    // Row n's state box: 14 x scale wide, 2 units inside the row's right end.
    CXPRect cGetStateBoxRect(uint32_t ulRow);

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    uint8_t m_bStateBoxes;
    std::vector<CRemoteParamTarget> m_vecTargets;

private:
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
};
