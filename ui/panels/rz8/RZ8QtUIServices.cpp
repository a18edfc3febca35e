#include "ui/panels/rz8/RZ8QtUIServices.h"

#include "devices/rz8/RZ8Device.h"
#include "ui/panels/rz8/RZ8ChannelMenu.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8PresetWindows.h"
#include "ui/toolkit/BaseControlPanel.h"

IDevicePanel* CRZ8QtUIServices::pcCreateControlPanel(CDevice& cDevice, CCore* pCore)
{
    // Installed as the RZ8 family's services: only RZ8 devices ask.
    auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice);
    return pcDevice ? new CRZ8ControlPanel(pcDevice, pCore) : nullptr;
}

bool CRZ8QtUIServices::bIsShiftKeyDown()
{
    return ::bIsShiftKeyDown();
}

void CRZ8QtUIServices::vShowContextMenu(CDevice& cDevice, uint32_t ulChannel)
{
    if (auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice))
        CRZ8ChannelMenu::vShowContextMenu(*pcDevice, int32_t(ulChannel));
}

uint32_t CRZ8QtUIServices::nRunPresetStoringDialog(CRZ8Device& cDevice, uint32_t ulOldFlags)
{
    return ulRunRZ8PresetStoringWindow(cDevice, ulOldFlags);
}

int32_t CRZ8QtUIServices::nRunPresetRecallOptionsDialog(CRZ8Device& cDevice, bool bShowLinks,
                                                        const std::string& strLinks, bool bShowGroups,
                                                        const std::string& strGroups)
{
    return nRunRZ8PresetRecallOptionsWindow(cDevice, bShowLinks, strLinks, bShowGroups, strGroups);
}
