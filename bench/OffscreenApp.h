#pragma once
// The one Qt application a panel benchmark needs, on the offscreen platform, made on first use and
// kept for the process (Qt allows one per process, and the benchmarks' fixtures come and go).

#include <QApplication>
#include <QByteArray>

inline void vEnsureOffscreenApp()
{
    static int argc = 1;
    static char achName[] = "vantor-bench";
    static char* argv[] = {achName, nullptr};
    static QApplication* s_pcApp = []
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)s_pcApp;
}
