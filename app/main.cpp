// Vantor: starts the Qt application, installs the platform services the engine calls, builds the
// application delegate (which creates the engine core before the main window shows) and runs.
//
//   vantor [FILE]        FILE: a system file to open at start, as File > Open would (the desktop
//                        entry passes the file a file manager opens with the program).
//   --quit-after-start   start, then quit at once through the normal quit path (also
//                        VANTOR_QUIT_AFTER_START=1); used by the tests, with QT_QPA_PLATFORM=offscreen.
//   VANTOR_FIRST_PAINT_FD=n  write the time of the first window's first paint to descriptor n
//                        (the start benchmark).

#include "DeviceFamilies.h"
#include "FirstPaintReport.h"
#include "model/CoreProcObjHost.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtPlatformServices.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/VantorApplication.h"
#include "ui/system/SystemSidePanels.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QTimer>

#include <cstring>

int main(int argc, char* argv[])
{
    bool bQuitAfterStart = qEnvironmentVariableIntValue("VANTOR_QUIT_AFTER_START") != 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            bQuitAfterStart = true;

    VantorApplication app(argc, argv);
    CFirstPaintReport::vInstallIfAsked();
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantor"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantor"));
    // The panels ask for "Oxygen"; Debian's fonts-oxygen names the family "Oxygen-Sans".
    QFont::insertSubstitution(QStringLiteral("Oxygen"), QStringLiteral("Oxygen-Sans"));

    // Images, bitmap surfaces and text measuring for the drawing code.
    CQtGraphics graphics;

    CQtPlatformServices services;
    IPlatformServices* pPrevious = pcSetPlatformServices(&services);

    // Processing objects reach the running core (panel refreshes, neighbouring values) through it.
    CCoreProcObjHost procObjHost;
    IProcObjHost* pPreviousHost = pcSetProcObjHost(&procObjHost);

    // Racks, channel links and the wall-remote file the core holds.
    CModelObjectFactory objectFactory;
    ICoreObjectFactory* pPreviousFactory = pcSetCoreObjectFactory(&objectFactory);

    // The core's side panels (system monitor, toolbar, side bar, system view), before the core is made.
    CSystemSidePanels sidePanels;
    ISidePanelFactory* pPreviousPanels = pcSetSidePanelFactory(&sidePanels);

    // The device families the core's factory can make, with their panels and dialogs.
    vRegisterDeviceFamilies();

    int rc = 1;
    {
        AppDelegate delegate(&services);
        if (delegate.bStart())
        {
            // Qt has taken its own options out of the arguments by now.
            const QStringList args = QCoreApplication::arguments();
            for (qsizetype i = 1; i < args.size(); ++i)
                if (!args[i].startsWith(QLatin1String("--")))
                {
                    delegate.OnFileOpenNamed(args[i]);
                    break;
                }
            if (bQuitAfterStart)
                QTimer::singleShot(0, &delegate, [&delegate] { delegate.vRequestQuit(); });
            rc = app.exec();
        }
        // Leaving the scope deletes the core if the event loop ended some other way.
    }

    pcSetCoreObjectFactory(pPreviousFactory);
    pcSetSidePanelFactory(pPreviousPanels);
    vUnregisterDeviceFamilies();
    pcSetProcObjHost(pPreviousHost);
    pcSetPlatformServices(pPrevious);
    return rc;
}
