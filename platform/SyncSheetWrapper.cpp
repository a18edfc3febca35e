#include "platform/SyncSheetWrapper.h"

#include "foundation/PlatformServices.h"
#include "platform/SheetParentWatch.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>

#include <vector>

namespace
{
// The sheets whose modal loops run, innermost last (main thread only). A sheet deleted while it
// runs leaves a null entry behind until its run returns.
std::vector<QPointer<QDialog>>& vecRunningSheets()
{
    static std::vector<QPointer<QDialog>> s_vec;
    return s_vec;
}

bool bOnMainThread()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    return pApp && QThread::currentThread() == pApp->thread();
}

void vStopInnermost(bool bWithCode, long lCode)
{
    QDialog* pSheet = SyncSheetWrapper::pcRunningSheet();
    if (!pSheet)
        return;
    if (bWithCode)
        pSheet->setResult(static_cast<int>(lCode));
    // Hiding a dialog ends its exec() without a close event.
    pSheet->hide();
}

void vStop(bool bWithCode, long lCode)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return;
    if (bOnMainThread())
        vStopInnermost(bWithCode, lCode);
    else
        QMetaObject::invokeMethod(
            pApp, [bWithCode, lCode] { vStopInnermost(bWithCode, lCode); }, Qt::QueuedConnection);
}
} // namespace

void SyncSheetWrapper::stopModal()
{
    vStop(false, 0);
}

void SyncSheetWrapper::stopModalWithCode(long lCode)
{
    vStop(true, lCode);
}

QDialog* SyncSheetWrapper::pcRunningSheet()
{
    const std::vector<QPointer<QDialog>>& vec = vecRunningSheets();
    for (auto it = vec.rbegin(); it != vec.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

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
        QPointer<QDialog> pGuard(pSheet);
        vecRunningSheets().push_back(pGuard);
        {
            // The window it is shown over may go away meanwhile (a panel window the program closes);
            // the sheet is then taken off it and goes on over the whole application.
            CSheetParentWatch cWatch(*pSheet);
            pSheet->exec();
            while (pGuard && cWatch.bRunAgain())
            {
                cWatch.vRunningAgain();
                pSheet->setWindowModality(Qt::ApplicationModal);
                pSheet->exec();
            }
        }
        // Modal loops end innermost first, so this run's entry is the last one.
        vecRunningSheets().pop_back();
        // The sheet is ordered out, not closed: its controller's result stays as it set it.
        if (pGuard)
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
