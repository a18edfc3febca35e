#include "ui/panels/rz6/RZ6QtUIServices.h"

#include "devices/rz6/RZ6Device.h"
#include "ui/panels/rz6/RZ6ControlPanel.h"

IDevicePanel* CRZ6QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the RZ6 family's services: only RZ6 devices ask.
    CRZ6Device& cDevice = static_cast<CRZ6Device&>(cBase);
    auto* pcPanel = new CRZ6ControlPanel(&cDevice, pCore);
    CRZ6Device* pcDevice = &cDevice;
    pcPanel->m_fnChannelMenu = [pcDevice](uint32_t ulChannel, const CXPPoint&)
    { CDeviceDialogs::vShowContextMenu(*pcDevice, ulChannel); };
    return pcPanel;
}
