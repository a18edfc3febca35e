/*
 * Builds the main window's three panel views and its menu bar, and leaves every decision to the
 * delegate. The constructor lays out the views, adds the menus and then puts the saved frame over
 * a default size. A chosen item calls the delegate directly, and opening a top menu first has the
 * delegate validate the items. The delegate must therefore stay valid as long as the menus can be
 * used. A request to close the window becomes a request to quit.
 */
#include "ui/shell/MainWindowController.h"

#include "platform/PanelHostView.h"
#include "ui/shell/AppDelegate.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenuBar>
#include <QSettings>

MainWindowController::MainWindowController(AppDelegate* pDelegate) : m_pcDelegate(pDelegate)
{
    setWindowTitle(QStringLiteral("Untitled"));
    setObjectName(QStringLiteral("MainWindow"));

    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_pcToolBarView = new CPanelHostView(content);
    m_pcToolBarView->setObjectName(QStringLiteral("toolBarView"));
    m_pcToolBarView->setMinimumHeight(48);
    m_pcSideBarView = new CPanelHostView(content);
    m_pcSideBarView->setObjectName(QStringLiteral("sideBarView"));
    m_pcSideBarView->setMinimumWidth(220);
    m_pcMainView = new CPanelHostView(content);
    m_pcMainView->setObjectName(QStringLiteral("mainView"));
    grid->addWidget(m_pcToolBarView, 0, 0, 1, 2);
    grid->addWidget(m_pcSideBarView, 1, 0);
    grid->addWidget(m_pcMainView, 1, 1);
    // Only column 1 and row 1 stretch, so extra width and height go to the cell of the main view.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setCentralWidget(content);

    vBuildMenus();

    // The size used when no frame has been saved; vRestoreFrame must come after it, or the saved
    // size would be overwritten.
    resize(1280, 800);
    vRestoreFrame();
}

MainWindowController::~MainWindowController() = default;

// Searches children at every depth for the object name given in vBuildMenus. An unknown name gives
// null.
QAction* MainWindowController::pcAction(const char* pchName) const
{
    return findChild<QAction*>(QString::fromLatin1(pchName));
}

void MainWindowController::vBuildMenus()
{
    // The menu lambdas copy this pointer, so a later change of m_pcDelegate would reach closeEvent
    // but not the menu items.
    AppDelegate* d = m_pcDelegate;
    auto add = [this](QMenu* menu, const QString& title, const char* name, QKeySequence key,
                      std::function<void()> fn)
    {
        QAction* a = menu->addAction(title);
        a->setObjectName(QString::fromLatin1(name));
        // QMenu::clear deletes actions the menu owns; with the window as parent, these survive a
        // clearing of their menu.
        a->setParent(this);
        if (!key.isEmpty())
            a->setShortcut(key);
        // The window is the connection's context, so the connection ends with it. The wrapper also
        // drops the checked flag that triggered carries.
        connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
        return a;
    };

    // The application menu: About, Hide and Quit, titled with the display name at launch. The
    // character palette and dictation items another desktop adds to Edit have no meaning here.
    QMenu* app = menuBar()->addMenu(QStringLiteral("Vantor"));
    app->setObjectName(QStringLiteral("applicationMenu"));
    m_pcMenuAbout = add(app, QStringLiteral("About"), "about", {}, [d] { d->about(); });
    // On macOS, Qt places an item in the system's application menu by its role, not by its
    // position here.
    m_pcMenuAbout->setMenuRole(QAction::AboutRole);
    app->addSeparator();
    add(app, QStringLiteral("Preferences..."), "preferences", QKeySequence::Preferences,
        [d] { d->onPreferences(); })
        ->setMenuRole(QAction::PreferencesRole);
    app->addSeparator();
    m_pcMenuHide =
        add(app, QStringLiteral("Hide"), "hide", QKeySequence(Qt::CTRL | Qt::Key_H), [d] { d->hide(); });
    app->addSeparator();
    m_pcMenuQuit = add(app, QStringLiteral("Quit"), "quit", QKeySequence::Quit, [d] { d->vRequestQuit(); });
    m_pcMenuQuit->setMenuRole(QAction::QuitRole);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("New"), "fileNew", QKeySequence::New, [d] { d->fileNew(); });
    add(file, QStringLiteral("Open..."), "fileOpen", QKeySequence::Open, [d] { d->fileOpen(); });
    m_pcRecentMenu = file->addMenu(QStringLiteral("Open Recent"));
    // Filled at each opening rather than once here, so files noted since the last opening can
    // appear.
    connect(m_pcRecentMenu, &QMenu::aboutToShow, this, [d] { d->vFillRecentMenu(); });
    file->addSeparator();
    add(file, QStringLiteral("Save"), "fileSave", QKeySequence::Save, [d] { d->fileSave(); });
    add(file, QStringLiteral("Save As..."), "fileSaveAs", QKeySequence::SaveAs, [d] { d->fileSaveAs(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
    add(edit, QStringLiteral("Undo"), "undo", QKeySequence::Undo, [d] { d->undo(); });
    add(edit, QStringLiteral("Redo"), "redo", QKeySequence::Redo, [d] { d->redo(); });

    m_pcDeviceMenu = menuBar()->addMenu(QStringLiteral("Device"));
    m_pcMenuGoOnline =
        add(m_pcDeviceMenu, QStringLiteral("Go Online"), "goOnline", {}, [d] { d->goOnline(); });
    m_pcMenuBatchFirmware = add(m_pcDeviceMenu, QStringLiteral("Batch Firmware Update"), "batchFirmware", {},
                                [d] { d->batchFirmware(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    m_pcMenuHelp = add(help, QStringLiteral("Help"), "help", QKeySequence::HelpContents, [d] { d->help(); });

    // Items are enabled by the system's state each time their menu opens.
    for (QMenu* m : {app, file, edit, m_pcDeviceMenu, help})
        connect(m, &QMenu::aboutToShow, this, [d] { d->vValidateMenus(); });
}

void MainWindowController::vRestoreFrame()
{
    // A default QSettings finds its store by the application's organisation and program names, so
    // these must be set before the window is built.
    QSettings settings;
    const QByteArray frame = settings.value(QStringLiteral("MainWindowAutosave")).toByteArray();
    if (!frame.isEmpty())
        restoreGeometry(frame);
}

// Writes under the key vRestoreFrame reads; the two must change together. closeEvent does not save
// the frame, so this has to be called separately while the window still exists.
void MainWindowController::vSaveFrame() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("MainWindowAutosave"), saveGeometry());
}

void MainWindowController::closeEvent(QCloseEvent* e)
{
    // The window stays; the delegate decides whether the application quits.
    e->ignore();
    // The event has already been refused, so a quit the user cancels leaves the window open with
    // nothing to undo.
    if (m_pcDelegate)
        m_pcDelegate->vRequestQuit();
}
