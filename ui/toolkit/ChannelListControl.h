#pragma once
// A list of (device, channel) pairs, each row the device name, " - " and the device's name for the
// channel (the link manager's members of a channel link and the channels that may join it).

#include "ui/toolkit/ScrollableListControl.h"

class CDevice;

class CChannelListControl : public CScrollableListControl
{
public:
    CChannelListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                        uint32_t ulStyle);
    ~CChannelListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAll();
    void vAddChannel(CDevice* pDevice, int32_t nChannel);
    CDevice* pcGetSelectedDevice();
    // The channel of the selected row, or 0 when the selection is not a row (0 is also a channel:
    // test the selection or the device first).
    int32_t nGetSelectedChannel();

    // ---- Members, in order
    uint8_t m_bPressed = 0;
    std::vector<CDevice*> m_vecDevices; // owned by the core
    std::vector<int32_t> m_vecChannels;
};
