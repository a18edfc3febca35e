#pragma once
// A numbered list of wall-remote targets, each row "%d. " and the description the target's device
// gives of the gain item (the targets of a page item, the outputs a source-select item may switch).
// With STYLE_REORDER, dragging the selected row over another asks the remote device to move that
// target there.

#include "model/RemoteParamTarget.h"
#include "ui/toolkit/ScrollableListControl.h"

class CDevice;

class CDeviceGainListControl : public CScrollableListControl
{
public:
    enum : uint32_t
    {
        STYLE_REORDER = 0x01,       // dragging the selected row over another reorders the targets
        STYLE_CHANNEL_SUFFIX = 0x02 // channel targets of capable devices name their channel too
    };
    // The command that moves the selected target: method of the reference's device.
    static constexpr int32_t METHOD_MOVE_TARGET = 50;

    CDeviceGainListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           uint32_t ulStyle);
    ~CDeviceGainListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vAddTarget(const CRemoteParamTarget& cTarget);
    void vRemoveAllTargets();
    // A copy of the selected row's target; a cleared one when the selection is not a row.
    CRemoteParamTarget cGetSelectedTarget();

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    std::vector<CRemoteParamTarget> m_vecTargets;

protected:
    // The target's device, found as the core finds it (id while the MAC is zero, else the MAC).
    static CDevice* pcTargetDevice(const CRemoteParamTarget& cTarget);
    // "%d. " with row + 1.
    static std::string strRowNumber(uint32_t ulRow);
};
