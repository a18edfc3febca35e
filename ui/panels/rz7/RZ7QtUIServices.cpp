#include "ui/panels/rz7/RZ7QtUIServices.h"

#include "devices/rz7/RZ7Device.h"
#include "ui/panels/rz7/RZ7ControlPanel.h"

IDevicePanel* CRZ7QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the RZ7 family's services: only RZ7 devices ask.
    return new CRZ7ControlPanel(&static_cast<CRZ7Device&>(cBase), pCore);
}
