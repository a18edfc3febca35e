#include "ui/panels/common/DevicePanelWindow.h"

#include "core/Device.h"
#include "platform/PanelHostView.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <map>
#include <string>

namespace
{
// Per kind of window: where the user left it, from its parent window's top-left corner.
std::map<std::string, QPoint>& mapSheetOffsets()
{
    static std::map<std::string, QPoint> s_map;
    return s_map;
}
} // namespace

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

void vRunSheetWhereLeft(QDialog& cDialog, CDevice& cDevice)
{
    // Held weakly: the panel's window may go away while the sheet is up (the runner then keeps the
    // dialog up on its own).
    QPointer<QWidget> pcParent(pcDevicePanelWindow(cDevice));
    if (pcParent == &cDialog)
        pcParent = nullptr;
    // The window is lent for the run, as the runner lends it.
    QPointer<QWidget> pcOwnParent(cDialog.parentWidget());
    const std::string strKind = cDialog.metaObject()->className();
    if (pcParent)
    {
        if (cDialog.parentWidget() != pcParent)
            cDialog.setParent(pcParent, cDialog.windowFlags() | Qt::Dialog);
        cDialog.adjustSize();
        const QPoint cOrigin = pcParent->frameGeometry().topLeft();
        const auto it = mapSheetOffsets().find(strKind);
        cDialog.move(it != mapSheetOffsets().end() ? cOrigin + it->second
                                                   : pcParent->frameGeometry().center() -
                                                         QPoint(cDialog.width() / 2, cDialog.height() / 2));
    }
    CDialogRunner::vRunSheet(cDialog, pcParent);
    if (pcParent)
        mapSheetOffsets()[strKind] = cDialog.pos() - pcParent->frameGeometry().topLeft();
    if (cDialog.parentWidget() != pcOwnParent.data())
        cDialog.setParent(pcOwnParent.data(), cDialog.windowFlags() | Qt::Dialog);
}
