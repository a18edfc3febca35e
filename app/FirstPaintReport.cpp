#include "FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

#include <unistd.h>

void CFirstPaintReport::vInstallIfAsked()
{
    bool bOk = false;
    const int iFd = qEnvironmentVariableIntValue("VANTOR_FIRST_PAINT_FD", &bOk);
    if (bOk && iFd > STDERR_FILENO && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(new CFirstPaintReport(iFd));
}

CFirstPaintReport::CFirstPaintReport(int iFd) : QObject(QCoreApplication::instance()), m_iFd(iFd) {}

bool CFirstPaintReport::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A window paints its first picture while its expose event is handled: the time is taken by a
    // call queued now, which runs once that handling has returned.
    if (!m_bExposed && pEvent->type() == QEvent::Expose && pWatched->isWindowType() &&
        static_cast<QWindow*>(pWatched)->isExposed())
    {
        m_bExposed = true;
        QTimer::singleShot(0, this, [this] { vReport(); });
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CFirstPaintReport::vReport()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    char ach[32];
    const int n =
        std::snprintf(ach, sizeof ach, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    if (n > 0 && ::write(m_iFd, ach, size_t(n)) == n)
        ::close(m_iFd);
    QCoreApplication::instance()->removeEventFilter(this);
}
