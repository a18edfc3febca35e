// Vantor: starts the Qt application, installs the platform services the engine calls, builds the
// application delegate (which creates the engine core before the main window shows) and runs.
//
//   --quit-after-start   start, then quit at once through the normal quit path (also
//                        VANTOR_QUIT_AFTER_START=1); used by the tests, with QT_QPA_PLATFORM=offscreen.

#include "devices/k37/K37Family.h"
#include "model/CoreProcObjHost.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtPlatformServices.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/VantorApplication.h"
#include "ui/system/MainSidePanelFactory.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

#include <cstring>

int main(int argc, char* argv[])
{
    bool bQuitAfterStart = qEnvironmentVariableIntValue("VANTOR_QUIT_AFTER_START") != 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            bQuitAfterStart = true;

    VantorApplication app(argc, argv);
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

    // The K37 family's control panel and dialogs, before any K37 device is made.
    CK37QtUIServices k37Services;
    IK37UIServices* pPreviousK37Services = pcSetK37UIServices(&k37Services);

    // The device families the core's factory can make.
    vRegisterK37Family();

    // The main window's side panels (side bar, system monitor, toolbar), made with the core.
    CMainSidePanelFactory sidePanels;
    ISidePanelFactory* pPreviousSidePanels = pcSetSidePanelFactory(&sidePanels);

    int rc = 1;
    {
        AppDelegate delegate(&services);
        if (delegate.bStart())
        {
            if (bQuitAfterStart)
                QTimer::singleShot(0, &delegate, [&delegate] { delegate.vRequestQuit(); });
            rc = app.exec();
        }
        // Leaving the scope deletes the core if the event loop ended some other way.
    }

    pcSetSidePanelFactory(pPreviousSidePanels);
    pcSetCoreObjectFactory(pPreviousFactory);
    pcSetK37UIServices(pPreviousK37Services);
    pcSetProcObjHost(pPreviousHost);
    pcSetPlatformServices(pPrevious);
    return rc;
}
