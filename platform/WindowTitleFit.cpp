#include "platform/WindowTitleFit.h"

#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

namespace
{
// The window's icon, its close, minimise and maximise buttons and the margins between them, as the
// common window managers draw them at the default size.
constexpr int TITLE_BAR_ROOM = 140;
} // namespace

CWindowTitleFit::CWindowTitleFit(QObject* pParent) : QObject(pParent) {}

QString CWindowTitleFit::strFormattedTitle(const QWidget& cWindow)
{
    // As Qt formats a window title for the window manager.
    const QString strTitle = cWindow.windowTitle();
    const QString strApp = QGuiApplication::applicationDisplayName();
    if (strApp.isEmpty() || strTitle.endsWith(strApp))
        return strTitle;
    return strTitle.isEmpty() ? strApp : strTitle + QStringLiteral(" \u2014 ") + strApp;
}

int CWindowTitleFit::nGetTitleWidth(const QWidget& cWindow)
{
    const QFontMetrics cMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return cMetrics.horizontalAdvance(strFormattedTitle(cWindow)) + TITLE_BAR_ROOM;
}

void CWindowTitleFit::vFit(QWidget& cWindow)
{
    const int nWidth = nGetTitleWidth(cWindow);
    if (cWindow.minimumWidth() < nWidth && cWindow.maximumWidth() >= nWidth)
        cWindow.setMinimumWidth(nWidth);
    if (cWindow.width() < cWindow.minimumWidth())
        cWindow.resize(cWindow.minimumWidth(), cWindow.height());
}

bool CWindowTitleFit::eventFilter(QObject* pcWatched, QEvent* e)
{
    if (e->type() == QEvent::Show)
        if (auto* pcDialog = qobject_cast<QDialog*>(pcWatched); pcDialog && pcDialog->isWindow())
            vFit(*pcDialog);
    return QObject::eventFilter(pcWatched, e);
}
