#pragma once
// For the start benchmark: when VANTOR_FIRST_PAINT_FD names an open descriptor, the program writes
// there the monotonic clock's time in nanoseconds once a window of it has been exposed and painted
// for the first time; nothing else changes. Without the variable nothing is installed.

#include <QObject>

class CFirstPaintReport : public QObject
{
public:
    // Installs the report on the application when the variable asks for it.
    static void vInstallIfAsked();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    explicit CFirstPaintReport(int iFd);
    void vReport();

    int m_iFd;
    bool m_bExposed = false;
};
