/*
 * Shows a list of items as a pop-up menu and turns the user's pick into a tag. vRun passes that
 * tag and the index to the device, while bChoose builds a new menu for each call and keeps nothing
 * between calls.
 */
#include "ui/panels/common/ChannelMenu.h"

#include "core/Device.h"
#include "ui/dialogs/DialogRunner.h"

#include <QAction>
#include <QMenu>

void CChannelMenu::vAddItem(std::vector<CItem>& vecItems, bool bShow, const char* pchTitle, uint32_t ulTag,
                            bool bSeparatorBefore, bool bSeparatorAfter)
{
    if (bShow)
        vecItems.push_back(CItem{pchTitle, ulTag, bSeparatorBefore, bSeparatorAfter});
}

void CChannelMenu::vRun(CDevice& cDevice, const std::vector<CItem>& vecItems, uint32_t ulIndex)
{
    uint32_t ulTag = 0;
    // ulTag is written only when bChoose returns true, so a dismissed menu never reaches the
    // device.
    if (bChoose(vecItems, ulTag))
        cDevice.vHandleDeviceMenuCommand(ulTag, ulIndex);
}

bool CChannelMenu::bChoose(const std::vector<CItem>& vecItems, uint32_t& ulTag)
{
    QMenu cMenu(QStringLiteral("Contextual Menu"));
    cMenu.setObjectName(QStringLiteral("Contextual Menu"));
    for (const CItem& c : vecItems)
    {
        if (c.bSeparatorBefore)
            cMenu.addSeparator();
        QAction* pcAction = cMenu.addAction(QString::fromUtf8(c.strTitle.c_str()));
        pcAction->setData(c.ulTag);
        if (c.bSeparatorAfter)
            cMenu.addSeparator();
    }
    QAction* pcChosen = CDialogRunner::pcRunPopUpMenu(cMenu);
    if (!pcChosen || pcChosen->isSeparator())
        return false;
    // Read the tag before returning: cMenu owns the action and destroys it when this function
    // ends.
    ulTag = pcChosen->data().toUInt();
    return true;
}
