#include "ui/shell/MainWindowController.h"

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
    m_pcToolBarView = new QWidget(content);
    m_pcToolBarView->setObjectName(QStringLiteral("toolBarView"));
    m_pcToolBarView->setMinimumHeight(48);
    m_pcSideBarView = new QWidget(content);
    m_pcSideBarView->setObjectName(QStringLiteral("sideBarView"));
    m_pcSideBarView->setMinimumWidth(220);
    m_pcMainView = new QWidget(content);
    m_pcMainView->setObjectName(QStringLiteral("mainView"));
    grid->addWidget(m_pcToolBarView, 0, 0, 1, 2);
    grid->addWidget(m_pcSideBarView, 1, 0);
    grid->addWidget(m_pcMainView, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setCentralWidget(content);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    m_pcMenuQuit = file->addAction(QStringLiteral("Quit %1").arg(AppDelegate::strDisplayName()));
    m_pcMenuQuit->setShortcut(QKeySequence::Quit);
    m_pcMenuQuit->setMenuRole(QAction::QuitRole);
    connect(m_pcMenuQuit, &QAction::triggered, this,
            [this]
            {
                if (m_pcDelegate)
                    m_pcDelegate->vRequestQuit();
            });
    menuBar()->addMenu(QStringLiteral("Device"));

    resize(1280, 800);
    vRestoreFrame();
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::vRestoreFrame()
{
    QSettings settings;
    const QByteArray frame = settings.value(QStringLiteral("MainWindowAutosave")).toByteArray();
    if (!frame.isEmpty())
        restoreGeometry(frame);
}

void MainWindowController::vSaveFrame() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("MainWindowAutosave"), saveGeometry());
}

void MainWindowController::closeEvent(QCloseEvent* e)
{
    // The window stays; the delegate decides whether the application quits.
    e->ignore();
    if (m_pcDelegate)
        m_pcDelegate->vRequestQuit();
}
