#include "ui/panels/remotes/PXRQtUIServices.h"

#include "devices/remotes/PXRDevice.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/common/ChannelMenu.h"
#include "ui/panels/remotes/PXRControlPanel.h"

#include <QAction>
#include <QMenu>

#include <vector>

IWallRemotePanel* CPXRQtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    auto* pcPanel = new CPXRControlPanel(&static_cast<CPXRDevice&>(cBase), pCore);
    pcPanel->vRelayout();
    return pcPanel;
}

void CPXRQtUIServices::vShowAddPageMenu(CPXRDevice& cDevice, const CXPPoint&)
{
    // The tags the device's add-page command knows, in the menu's order.
    static constexpr struct
    {
        const char* pszTitle;
        int32_t lTag;
    } s_aPXRPageKinds[] = {{"Preset Recall", 3},
                           {"Gain Change", 4},
                           {"Routing Change", 5},
                           {"Source Select", 35},
                           {"GF Series Source Select", 58}};
    QMenu cMenu(QStringLiteral("Add Page"));
    for (const auto& s : s_aPXRPageKinds)
        cMenu.addAction(QString::fromUtf8(s.pszTitle))->setData(s.lTag);
    QAction* pcChosen = CDialogRunner::pcRunPopUpMenu(cMenu);
    if (pcChosen)
        cDevice.vAddPage(pcChosen->data().toInt());
}

void CPXRQtUIServices::vShowDeviceMenu(CPXRDevice& cDevice)
{
    std::vector<CChannelMenu::CItem> vecItems;
    CChannelMenu::vAddItem(vecItems, true, "Copy Device", 1);
    CChannelMenu::vAddItem(vecItems, true, "Paste Device", 2);
    CChannelMenu::vRun(cDevice, vecItems, 0);
}
