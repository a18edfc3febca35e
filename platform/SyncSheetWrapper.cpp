#include "platform/SyncSheetWrapper.h"

#include "foundation/PlatformServices.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

void SyncSheetWrapper::runModalSheet(QDialog* pSheet, QWidget* pParent)
{
    if (!pSheet)
        return;
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return;
    auto fnRun = [pSheet, pParent]
    {
        if (pParent && pSheet->parentWidget() != pParent)
            pSheet->setParent(pParent, pSheet->windowFlags() | Qt::Dialog);
        pSheet->setWindowModality(pParent ? Qt::WindowModal : Qt::ApplicationModal);
        pSheet->exec();
        // The sheet is ordered out, not closed: its controller's result stays as it set it.
        pSheet->hide();
    };
    if (QThread::currentThread() == pApp->thread())
        fnRun();
    else
        QMetaObject::invokeMethod(pApp, fnRun, Qt::BlockingQueuedConnection);
}

long nRunModalAlertSheet(const std::string& strMessage, const std::string& strInformative,
                         const std::vector<std::string>& vecButtons)
{
    const int32_t nIndex = nShowAlert(strMessage, strInformative, vecButtons);
    return nIndex < 0 ? -1 : 1000L + nIndex;
}
