#pragma once
// The gain-change meter of a dynamic EQ band: a bar from the middle of the control, growing
// downward for cutting modes and upward for the boosting modes (1 and 4), orange at its far end and
// green by the middle. A bypassed band shows no bar. It reads the band's bypass (method 11) and
// mode (method 10) of object 6 on the same channel and band.

#include "ui/toolkit/GRMeterControl.h"

class CDEQGRMeterControl : public CGRMeterControl
{
public:
    CDEQGRMeterControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                       uint32_t ulStyle, int32_t iRange);
    ~CDEQGRMeterControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // 0 for a bypassed band; before the mode's inversion.
    float fGetLevel() override;
    uint64_t ullShownState() override;

    // The band's mode grows the bar upward (modes 1 and 4).
    bool bGrowsUpward();
};
