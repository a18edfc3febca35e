#pragma once
// A list of devices, one row per device showing its name (the link manager's members of a link
// and the devices that may join it). The owning panel fills it; selection is local to the list.

#include "ui/toolkit/ScrollableListControl.h"

class CDevice;

class CDeviceListControl : public CScrollableListControl
{
public:
    CDeviceListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                       uint32_t ulStyle);
    ~CDeviceListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAll();
    void vAddDevice(CDevice* pDevice);
    // The device of the selected row; null when the selection is not a row.
    CDevice* pcGetSelectedDevice();

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    std::vector<CDevice*> m_vecDevices; // owned by the core
};
