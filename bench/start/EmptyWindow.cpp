// The floor of the start benchmark: an empty Qt window of the main window's size, started and
// reporting its first paint as the program does.
#include "FirstPaintReport.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    CFirstPaintReport::vInstallIfAsked();
    QWidget cWindow;
    cWindow.resize(1280, 800);
    cWindow.show();
    return app.exec();
}
