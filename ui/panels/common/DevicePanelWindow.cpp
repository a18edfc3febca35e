#include "ui/panels/common/DevicePanelWindow.h"

#include "core/Device.h"
#include "platform/PanelHostView.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

QWidget* pcDevicePanelWindow(CDevice& cDevice)
{
    if (CBaseControlPanel* pcPanel = cDevice.pcGetControlPanel())
        if (CPanelHostView* pcView = pcPanel->pcGetHostView())
            return pcView->window();
    return CDialogRunner::pcKeyWindow();
}

QWidget* pcApplicationMainWindow()
{
    for (QWidget* pcWindow : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(pcWindow) && pcWindow->isVisible())
            return pcWindow;
    return CDialogRunner::pcKeyWindow();
}
