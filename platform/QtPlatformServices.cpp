/*
 * Answers the engine's requests for messages, alerts, dialogs, menus, commands and paths. Calls
 * that touch windows first check the thread: off the main thread, shell commands and simple
 * notices are queued, while calls that need an answer return their cancelled value at once. The
 * message pump is also the receiver of those queued calls, so it decides which thread they run on.
 * What the shell itself must do goes through the hooks, which are empty until vSetShellHooks has
 * been called. The path functions keep no state and work out their answer on each call.
 */
#include "platform/QtPlatformServices.h"

#include "platform/FileDialogFolder.h"

#include "platform/QtStrings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

#ifndef VANTOR_VERSION_TEXT
#define VANTOR_VERSION_TEXT "0.0.0"
#endif
#ifndef VANTOR_BUILD_TEXT
#define VANTOR_BUILD_TEXT "0"
#endif

namespace
{
// Runs the alert on the main thread and returns the index of the button pressed (-1: none).
int32_t nRunAlert(QWidget* parent, const std::string& title, const std::string& text,
                  const std::vector<std::string>& buttons)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    // The title is the message's first line, shown in the box; the window is the application's
    // (a message as the window title is cut off by the title bar).
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(qstrFromUTF8(title));
    box.setInformativeText(qstrFromUTF8(text));
    // Holds the buttons in the caller's order. The box arranges them by role and platform, so the
    // index to return is found by pointer in this list and not by place on screen. An empty
    // request gets one OK button, which returns 0.
    std::vector<QAbstractButton*> added;
    if (buttons.empty())
        added.push_back(box.addButton(QMessageBox::Ok));
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const bool bCancel = buttons[i] == "Cancel";
        // The first button accepts and is the default whatever its text; only the exact text
        // "Cancel" gets the Escape key. With "Save", "Cancel", "Discard", Enter returns 0 and
        // Escape returns 1.
        auto role = i == 0    ? QMessageBox::AcceptRole
                    : bCancel ? QMessageBox::RejectRole
                              : QMessageBox::ActionRole;
        QPushButton* b = box.addButton(qstrFromUTF8(buttons[i]), role);
        if (i == 0)
            box.setDefaultButton(b);
        if (bCancel)
            box.setEscapeButton(b);
        added.push_back(b);
    }
    // A sheet of its window: modal to that window only.
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    // Without a parent, exec makes the box application-modal; the window modality set above is
    // kept. It runs a nested event loop, so timers and queued calls are still handled while the
    // box is up, and the caller's state can change before it returns.
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < added.size(); ++i)
        if (added[i] == clicked)
            return int32_t(i);
    return -1;
}
} // namespace

CQtPlatformServices::CQtPlatformServices() : m_pcPump(std::make_unique<CUIMessagePump>()) {}

CQtPlatformServices::~CQtPlatformServices() = default;

// Replaces the whole set, so a hook left empty here also drops the one registered before. Commands
// read the hooks on the calling thread without a lock; they must be in place before other threads
// start to ask.
void CQtPlatformServices::vSetShellHooks(CShellHooks hooks)
{
    m_cHooks = std::move(hooks);
}

bool CQtPlatformServices::bOnMainThread() const
{
    return m_pcPump->bOnMainThread();
}

// An open modal dialog comes first, so that an alert raised from it appears over it and not over a
// window behind it. A main window that is not visible is passed over; the result is then null and
// the alert stands alone.
QWidget* CQtPlatformServices::pcAlertParent() const
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    if (m_cHooks.fnMainWindow)
        if (QWidget* w = m_cHooks.fnMainWindow(); w && w->isVisible())
            return w;
    return nullptr;
}

// ---- Interface messages

void CQtPlatformServices::vSendUIMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    m_pcPump->vSend(id, data1, data2);
}

void CQtPlatformServices::vPostUIMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    m_pcPump->vPost(id, data1, data2);
}

// ---- Alerts and dialogs

int32_t CQtPlatformServices::nShowAlert(const std::string& title, const std::string& text,
                                        const std::vector<std::string>& buttons)
{
    if (bOnMainThread())
        return nRunAlert(pcAlertParent(), title, text, buttons);

    // Window code runs on the main thread only, and the comms thread must never wait for the user.
    // A notice is shown there later; a question cannot be answered from here and counts as
    // cancelled.
    if (buttons.size() <= 1)
    {
        // The texts are captured by value because the caller has returned by the time the box is
        // shown, and the parent is looked up only then. With the pump as context, a notice still
        // waiting when the pump is destroyed is dropped, so the captured this is not used after
        // its end. The caller gets -1 even though the notice will appear.
        QMetaObject::invokeMethod(
            m_pcPump.get(),
            [this, title, text, buttons] { nRunAlert(pcAlertParent(), title, text, buttons); },
            Qt::QueuedConnection);
    }
    else
    {
        std::fprintf(stderr, "Question asked off the main thread was not shown: %s\n", text.c_str());
    }
    return -1;
}

CGoOnlineChoice CQtPlatformServices::cRunGoOnlineDialog()
{
    if (bOnMainThread() && m_cHooks.fnGoOnlineDialog)
        return m_cHooks.fnGoOnlineDialog();
    return CGoOnlineChoice{};
}

int32_t CQtPlatformServices::nRunGlobalPresetDialog()
{
    // Cancelled is 0 here, unlike the -1 of the alerts, the lock code dialog and the pop-up menu.
    if (bOnMainThread() && m_cHooks.fnGlobalPresetDialog)
        return m_cHooks.fnGlobalPresetDialog();
    return 0;
}

int32_t CQtPlatformServices::nRunLockCodeDialog(const std::string& title)
{
    if (bOnMainThread() && m_cHooks.fnLockCodeDialog)
        return m_cHooks.fnLockCodeDialog(title);
    return -1;
}

int32_t CQtPlatformServices::nRunPopUpMenu(const std::string& title, const std::vector<CPopUpMenuItem>& items)
{
    if (!bOnMainThread())
        return -1;
    QMenu cMenu(QString::fromStdString(title));
    cMenu.setObjectName(QString::fromStdString(title));
    // Each entry carries its tag as the action's data, so the answer does not depend on the
    // entry's position or text. A dismissed menu gives no action and -1, so -1 cannot serve as a
    // distinguishable tag.
    for (const CPopUpMenuItem& c : items)
        cMenu.addAction(QString::fromStdString(c.strText))->setData(c.lTag);
    QAction* pcChosen = cMenu.exec(QCursor::pos());
    return pcChosen ? pcChosen->data().toInt() : -1;
}

std::wstring CQtPlatformServices::strChooseFileToOpen(const std::vector<std::string>& extensions)
{
    if (!bOnMainThread())
        return std::wstring();
    // Extensions come without the dot: "svg" and "png" become the single filter "*.svg *.png". An
    // empty list leaves the filter empty, which shows all files.
    QStringList patterns;
    for (const std::string& e : extensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(e);
    // The filter is the extensions alone, as the save panel's: the files asked for are presets,
    // libraries, coefficient tables and images alike, and no one name fits them all.
    const QString path =
        QFileDialog::getOpenFileName(pcAlertParent(), QString(), strFileDialogFolder(), patterns.join(' '));
    vRememberFileDialogChoice(path);
    return wstrFromQString(path);
}

std::wstring CQtPlatformServices::strChooseFileToSave(const std::string& extension)
{
    if (!bOnMainThread() || extension.empty())
        return std::wstring();
    const QString strExtension = QString::fromStdString(extension);
    QFileDialog cPanel(pcAlertParent());
    cPanel.setOption(QFileDialog::DontUseNativeDialog);
    cPanel.setAcceptMode(QFileDialog::AcceptSave);
    cPanel.setFileMode(QFileDialog::AnyFile);
    cPanel.setNameFilter(QStringLiteral("*.") + strExtension);
    // Qt adds this suffix only to a name typed without one, so "bank" becomes "bank.txt" for the
    // extension "txt". A name with another suffix is handled after the panel closes: "bank.old"
    // becomes "bank.old.txt".
    cPanel.setDefaultSuffix(strExtension);
    cPanel.setDirectory(strFileDialogFolder());
    cPanel.setWindowModality(cPanel.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    if (cPanel.exec() != QDialog::Accepted || cPanel.selectedFiles().isEmpty())
        return std::wstring();
    QString strPath = cPanel.selectedFiles().front();
    vRememberFileDialogChoice(strPath);
    if (QFileInfo(strPath).suffix() != strExtension)
        strPath += QLatin1Char('.') + strExtension;
    return wstrFromQString(strPath);
}

std::wstring CQtPlatformServices::strChooseFolder()
{
    if (!bOnMainThread())
        return std::wstring();
    // Qt's folder dialog offers "Create New Folder".
    const QString dir = QFileDialog::getExistingDirectory(pcAlertParent(), QString(), strFileDialogFolder(),
                                                          QFileDialog::ShowDirsOnly);
    vRememberFileDialogChoice(dir, true);
    return wstrFromQString(dir);
}

void CQtPlatformServices::vSetCursor(uint32_t index)
{
    if (index > 2 || !bOnMainThread())
        return;
    // Qt keeps override cursors on a stack, and each set pushes one more. Emptying it first means
    // at most one remains, so index 0 really gives the widgets their own cursors back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (index == 1)
        QApplication::setOverrideCursor(QCursor(Qt::OpenHandCursor));
    else if (index == 2)
        QApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
}

// ---- Application commands: main thread only; from elsewhere they are queued to it.

namespace
{
void vRunOnMain(QObject* context, const std::function<void()>& fn)
{
    // On the context's thread the command has finished when this returns; from another thread it
    // is only queued. The queued call holds its own copy of fn, so it runs the hook that was set
    // at the time of the request, even if the hooks are replaced meanwhile.
    if (!fn)
        return;
    if (QThread::currentThread() == context->thread())
        fn();
    else
        QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection);
}
} // namespace

void CQtPlatformServices::vRequestFileOpen()
{
    vRunOnMain(m_pcPump.get(), m_cHooks.fnFileOpen);
}
void CQtPlatformServices::vRequestFileSave()
{
    vRunOnMain(m_pcPump.get(), m_cHooks.fnFileSave);
}
void CQtPlatformServices::vShowDeviceMenu()
{
    vRunOnMain(m_pcPump.get(), m_cHooks.fnDeviceMenu);
}
void CQtPlatformServices::vShowPreferencesDialog()
{
    vRunOnMain(m_pcPump.get(), m_cHooks.fnPreferences);
}
void CQtPlatformServices::vShowColourDialog()
{
    vRunOnMain(m_pcPump.get(), m_cHooks.fnColourDialog);
}
void CQtPlatformServices::vSetMainWindowPanel()
{
    vRunOnMain(m_pcPump.get(), m_cHooks.fnSetMainWindowPanel);
}

// ---- Paths

QString CQtPlatformServices::strDataFolder()
{
    // The generic location leaves out the organisation and application names, so the folder does
    // not depend on how those are set. An empty base must return early: joining it would give
    // "Vantor" relative to the working directory. The folder is not created here.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    return QDir(base).filePath(QStringLiteral("Vantor"));
}

QString CQtPlatformServices::strFindResourceFolder()
{
    // The first candidate that is an existing folder wins, so an environment variable naming a
    // missing folder is passed over without a message. For a program in /usr/bin the installed
    // candidate comes out as /usr/share/vantor/resources, since absolutePath removes the "..".
    QStringList candidates;
    const QString env = qEnvironmentVariable("VANTOR_RESOURCES_DIR");
    if (!env.isEmpty())
        candidates << env;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty())
    {
        candidates << QDir(exeDir).filePath(QStringLiteral("resources"));
        candidates << QDir(exeDir).filePath(QStringLiteral("../share/vantor/resources"));
    }
#ifdef VANTOR_SOURCE_RESOURCES
    candidates << QStringLiteral(VANTOR_SOURCE_RESOURCES);
#endif
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir())
            return QDir(c).absolutePath();
    return QString();
}

std::wstring CQtPlatformServices::strGetAppDataFolder()
{
    return wstrFromQString(strDataFolder());
}

std::wstring CQtPlatformServices::strGetTempFolder()
{
    return wstrFromQString(QDir::tempPath());
}

std::wstring CQtPlatformServices::strGetResourceFolder()
{
    return wstrFromQString(strFindResourceFolder());
}

std::string CQtPlatformServices::strGetProgramVersion()
{
    return std::string(VANTOR_VERSION_TEXT) + "." + VANTOR_BUILD_TEXT;
}
