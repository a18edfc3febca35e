#include "ui/system/RemoteDeviceComboBoxControl.h"

CRemoteDeviceComboBoxControl::CRemoteDeviceComboBoxControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                           const ParamRef& cRef, uint32_t ulColour,
                                                           uint32_t ulStyle)
    : CComboBoxControl(pPanel, cRect, cRef, ulColour, ulStyle)
{
}

CRemoteDeviceComboBoxControl::~CRemoteDeviceComboBoxControl() = default;

CXPString CRemoteDeviceComboBoxControl::strGetClassName()
{
    return CXPString("CRemoteDeviceComboBoxControl");
}
