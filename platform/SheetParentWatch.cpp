/*
 * Tracks one dialog's run through signals from it and its parents, and detaches it when one of
 * them is destroyed.
 */
#include "platform/SheetParentWatch.h"

#include <QDialog>

CSheetParentWatch::CSheetParentWatch(QDialog& cDialog) : m_cDialog(cDialog)
{
    m_vecConnections.push_back(
        QObject::connect(&cDialog, &QDialog::finished, &cDialog, [this] { m_bFinished = true; }));
    for (QWidget* pc = cDialog.parentWidget(); pc; pc = pc->parentWidget())
        m_vecConnections.push_back(
            QObject::connect(pc, &QObject::destroyed, &cDialog, [this] { vTakeOff(); }));
}

CSheetParentWatch::~CSheetParentWatch()
{
    for (const QMetaObject::Connection& c : m_vecConnections)
        QObject::disconnect(c);
}

void CSheetParentWatch::vTakeOff()
{
    // When an outer window goes, the windows inside it report too; the first report has already
    // detached the dialog.
    if (!m_cDialog.parentWidget())
        return;
    // Visibility is read first because setParent hides the dialog.
    m_bTakenOff = m_bTakenOff || m_cDialog.isVisible();
    m_cDialog.setParent(nullptr, m_cDialog.windowFlags() | Qt::Dialog);
}
