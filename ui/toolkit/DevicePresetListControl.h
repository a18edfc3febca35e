#pragma once
// A numbered list of preset-recall targets of the wall-remote editors (the presets of an item, a
// pane or a timed preset, or the presets still available): each row "%d. " and the preset as its
// device describes it ("Device Unavailable" without the device). The list holds its own copies; the
// editors refill it (empty, then add) whenever the item or the selection changes. A press selects a
// row locally (never in the scroll bar's column).

#include "model/RemotePresetTarget.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <vector>

class CDevicePresetListControl : public CScrollableListControl
{
public:
    CDevicePresetListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                             uint32_t ulStyle);
    ~CDevicePresetListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAllTargets();
    void vAddTarget(const CRemotePresetTarget& cTarget);
    // Some row is a preset of the target's device (the same MAC, or while the target's MAC is all
    // zero the same device id); the preset number is not compared.
    bool bContainsDevice(const CRemotePresetTarget& cTarget, int32_t lDeviceId) const;
    // The selected row's target; a cleared one when the selection is not a row.
    CRemotePresetTarget cGetSelectedTarget() const;

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    std::vector<CRemotePresetTarget> m_vecTargets;
};
