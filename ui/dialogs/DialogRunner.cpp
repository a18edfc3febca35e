/*
 * Runs dialogs, file panels and pop-up menus modally. For each of the three a driver can be
 * installed that takes the place of the real interaction, and the run methods check for one first.
 * The drivers live in function-local statics, and each setter returns the one it replaces so that
 * the caller can put it back.
 */
#include "ui/dialogs/DialogRunner.h"

#include "platform/FileDialogFolder.h"
#include "platform/SheetParentWatch.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace
{
CDialogRunner::DialogDriver& fnDialogDriver()
{
    static CDialogRunner::DialogDriver s_fn;
    return s_fn;
}
CDialogRunner::FileDriver& fnFileDriver()
{
    static CDialogRunner::FileDriver s_fn;
    return s_fn;
}
CDialogRunner::MenuDriver& fnMenuDriver()
{
    static CDialogRunner::MenuDriver s_fn;
    return s_fn;
}
} // namespace

QWidget* CDialogRunner::pcKeyWindow()
{
    // A modal dialog comes first, so that a sheet opened from it lies over it and not over a
    // window it blocks.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

void CDialogRunner::vRunSheet(QDialog& cDialog, QWidget* pParent)
{
    if (!pParent)
        pParent = pcKeyWindow();
    // The dialog may itself be the key window; it cannot be its own parent, so it then runs
    // application-modal.
    if (pParent == &cDialog)
        pParent = nullptr;
    // The parent is only lent for the run: afterwards the dialog hangs from what it hung from before
    // (mostly nothing), so that the window going away later cannot take the caller's dialog with it.
    QPointer<QWidget> pcOwnParent(cDialog.parentWidget());
    if (fnDialogDriver())
    {
        // Copied: a driver may run nested sheets and install another driver meanwhile.
        const DialogDriver fnDriver = fnDialogDriver();
        QPointer<QDialog> pcDialog(&cDialog);
        const CSheetParentWatch cWatch(cDialog);
        cDialog.show();
        fnDriver(cDialog);
        // A driver that returns with the dialog still open counts as a cancel. The pointer is
        // tested again below because reject() may lead to the dialog being deleted.
        if (pcDialog && cDialog.isVisible())
            cDialog.reject();
        if (pcDialog)
            cDialog.hide();
        return;
    }
    // The flags are passed along because reparenting without them would reset them; Qt::Dialog
    // keeps the dialog a window of its own, not a child drawn inside the parent.
    if (pParent && cDialog.parentWidget() != pParent)
        cDialog.setParent(pParent, cDialog.windowFlags() | Qt::Dialog);
    cDialog.setWindowModality(pParent ? Qt::WindowModal : Qt::ApplicationModal);
    {
        CSheetParentWatch cWatch(cDialog);
        cDialog.exec();
        while (cWatch.bRunAgain())
        {
            // Its window has gone: the dialog goes on over the whole application.
            cWatch.vRunningAgain();
            cDialog.setWindowModality(Qt::ApplicationModal);
            cDialog.exec();
        }
    }
    // Ordered out, not deleted: the caller reads the dialog's result afterwards.
    cDialog.hide();
    // If the former parent was destroyed during the run, the QPointer is null and the dialog ends
    // up without a parent.
    if (cDialog.parentWidget() != pcOwnParent.data())
        cDialog.setParent(pcOwnParent.data(), cDialog.windowFlags() | Qt::Dialog);
}

CDialogRunner::DialogDriver CDialogRunner::fnSetDialogDriver(DialogDriver fnDriver)
{
    DialogDriver fnPrevious = std::move(fnDialogDriver());
    fnDialogDriver() = std::move(fnDriver);
    return fnPrevious;
}

QString CDialogRunner::strRunFilePanel(bool bSave, const QStringList& vecExtensions)
{
    if (fnFileDriver())
        return fnFileDriver()(bSave, vecExtensions);
    QStringList vecPatterns;
    // All extensions share one filter entry: txt and csv give "*.txt *.csv".
    for (const QString& s : vecExtensions)
        vecPatterns << QStringLiteral("*.") + s;
    const QString strFilter = vecPatterns.join(QLatin1Char(' '));
    QFileDialog cPanel(pcKeyWindow());
    cPanel.setNameFilter(strFilter);
    cPanel.setWindowModality(Qt::ApplicationModal);
    if (bSave)
    {
        cPanel.setAcceptMode(QFileDialog::AcceptSave);
        cPanel.setFileMode(QFileDialog::AnyFile);
        if (!vecExtensions.isEmpty())
            cPanel.setDefaultSuffix(vecExtensions.front());
    }
    else
    {
        cPanel.setAcceptMode(QFileDialog::AcceptOpen);
        cPanel.setFileMode(QFileDialog::ExistingFile);
    }
    cPanel.setDirectory(strFileDialogFolder());
    // A cancel returns a null string and skips remembering the choice.
    if (cPanel.exec() != QDialog::Accepted || cPanel.selectedFiles().isEmpty())
        return QString();
    vRememberFileDialogChoice(cPanel.selectedFiles().front());
    return cPanel.selectedFiles().front();
}

CDialogRunner::FileDriver CDialogRunner::fnSetFileDriver(FileDriver fnDriver)
{
    FileDriver fnPrevious = std::move(fnFileDriver());
    fnFileDriver() = std::move(fnDriver);
    return fnPrevious;
}

QAction* CDialogRunner::pcRunPopUpMenu(QMenu& cMenu)
{
    if (fnMenuDriver())
        return fnMenuDriver()(cMenu);
    // Null when the menu is dismissed without a choice.
    return cMenu.exec(QCursor::pos());
}

CDialogRunner::MenuDriver CDialogRunner::fnSetMenuDriver(MenuDriver fnDriver)
{
    MenuDriver fnPrevious = std::move(fnMenuDriver());
    fnMenuDriver() = std::move(fnDriver);
    return fnPrevious;
}
