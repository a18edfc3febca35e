#include "ui/panels/rz8/RZ8ModuleFileWindows.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include "platform/PanelHostView.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/ExportModuleDialog.h"
#include "ui/toolkit/BaseControlPanel.h"

namespace
{
// The window of the view showing the device's panel, or null (the key window then).
QWidget* pcModuleWindowParent(CRZ8Device& cDevice)
{
    IRZ8Panel* pcPanel = cDevice.m_pControlPanel.get();
    CBaseControlPanel* pcBase = pcPanel ? pcPanel->pcGetBasePanel() : nullptr;
    CPanelHostView* pcView = pcBase ? pcBase->pcGetHostView() : nullptr;
    return pcView ? pcView->window() : nullptr;
}
} // namespace

bool bRunRZ8ExportModuleWindow(CRZ8Device& cDevice, bool bWithPassword,
                               IRZ8UIServices::ModuleExportAnswer& cAnswer)
{
    ExportModuleDialog cDialog(bWithPassword);
    CDialogRunner::vRunSheet(cDialog, pcModuleWindowParent(cDevice));
    // Closing the window counts as Cancel.
    if (cDialog.result() != 1)
        return false;
    cAnswer.strName = cDialog.strModuleName().toStdString();
    // Only the field the window showed is read.
    if (bWithPassword)
        cAnswer.strPassword = cDialog.strPassword().toStdString();
    else
        cAnswer.strNotes = cDialog.strNotes().toStdString();
    return true;
}
