// The Qt platform services: alerts with the engine's titles and buttons, questions asked off the
// main thread, XDG paths, version text, cursor and text conversions.

#include "platform/QtPlatformServices.h"

#include "../QtTestSupport.h"
#include "platform/FileDialogFolder.h"
#include "platform/QtStrings.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <thread>

namespace
{
class QtPlatformServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pcTestApp();
        m_pcPrevious = pcSetPlatformServices(&m_cServices);
    }
    void TearDown() override { pcSetPlatformServices(m_pcPrevious); }

    // Answers the file panel about to open: in the folder, the name typed, then its button (Open or
    // Save) or Cancel; strFilter takes the filter it offered.
    static void vAnswerFilePanel(const QString& strFolder, const QString& strTyped, bool bAccept,
                                 QString& strFilter)
    {
        QTimer::singleShot(0,
                           [=, &strFilter]
                           {
                               auto* pcPanel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(pcPanel, nullptr);
                               strFilter = pcPanel->selectedNameFilter();
                               pcPanel->setDirectory(strFolder);
                               pcPanel->selectFile(strTyped);
                               if (bAccept)
                                   static_cast<QDialog*>(pcPanel)->accept(); // as its button does
                               else
                                   pcPanel->reject();
                           });
    }

    CQtPlatformServices m_cServices;
    IPlatformServices* m_pcPrevious = nullptr;
};
} // namespace

TEST_F(QtPlatformServicesTest, MessageBoxIsAWindowModalWarningWithTheEngineButtons)
{
    QMainWindow window;
    window.show();
    CShellHooks hooks;
    hooks.fnMainWindow = [&]() -> QWidget* { return &window; };
    m_cServices.vSetShellHooks(hooks);

    auto seen = pcAnswerNextBox("Cancel");
    EXPECT_FALSE(bShowMessageBox(CXPString("Remove the device?"), 1));
    ASSERT_TRUE(seen->bSeen);
    // The window is the application's: a message as the window title is cut by the title bar.
    EXPECT_EQ(seen->strWindowTitle, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(seen->strText, "Warning");
    EXPECT_EQ(seen->strInformativeText, "Remove the device?");
    EXPECT_EQ(seen->eIcon, QMessageBox::Warning);
    EXPECT_EQ(seen->vecButtons.size(), 2);
    EXPECT_TRUE(seen->vecButtons.contains("OK"));
    EXPECT_TRUE(seen->vecButtons.contains("Cancel"));
    // A sheet of the main window, not an application-wide modal box.
    EXPECT_EQ(seen->eModality, Qt::WindowModal);
    EXPECT_EQ(seen->pcParent, &window);

    seen = pcAnswerNextBox("OK");
    EXPECT_TRUE(bShowMessageBox(CXPString("Done"), 0));
    EXPECT_EQ(seen->vecButtons, QStringList{"OK"});

    seen = pcAnswerNextBox("OK"); // any other type: the platform's own single button
    EXPECT_TRUE(bShowMessageBox(CXPString("Other"), 3));
    EXPECT_EQ(seen->vecButtons.size(), 1);
}

TEST_F(QtPlatformServicesTest, SnapshotQuestionButtonsInOrder)
{
    const struct
    {
        const char* press;
        int32_t result;
    } cases[] = {{"Create New", 1}, {"Overwrite", 2}, {"Cancel", 0}};
    for (const auto& c : cases)
    {
        auto seen = pcAnswerNextBox(c.press);
        EXPECT_EQ(nAskSnapshotOverwrite("A snapshot of this name exists"), c.result) << c.press;
        EXPECT_EQ(seen->strText, "New Snapshot");
        EXPECT_EQ(seen->vecButtons.size(), 3);
    }
}

TEST_F(QtPlatformServicesTest, AlertTextIsShownAsValidUTF8)
{
    auto seen = pcAnswerNextBox("OK");
    bShowMessageBox(CXPString(std::string("Caf\xC3\xA9 \xC3")), 0);
    EXPECT_EQ(seen->strInformativeText, QString::fromUtf8("Caf\xC3\xA9 "));
}

TEST_F(QtPlatformServicesTest, QuestionsOffTheMainThreadAreNotShownAndCountAsCancelled)
{
    int32_t question = 99, notice = 99;
    std::thread worker(
        [&]
        {
            question = nShowAlert("Warning", "Overwrite?", {"OK", "Cancel"});
            notice = nShowAlert("Warning", "Device lost", {"OK"});
        });
    worker.join();
    EXPECT_EQ(question, -1);
    EXPECT_EQ(notice, -1);
    // The notice still reaches the user, on the main thread.
    auto seen = pcAnswerNextBox("OK");
    ASSERT_TRUE(bPumpUntil([&] { return seen->bSeen; }));
    EXPECT_EQ(seen->strInformativeText, "Device lost");
}

TEST_F(QtPlatformServicesTest, DialogsWithoutShellHooksAnswerCancel)
{
    EXPECT_EQ(cRunGoOnlineDialog().iResult, 0);
    EXPECT_EQ(nRunGlobalPresetDialog(), 0);
    EXPECT_EQ(nRunLockCodeDialog(nullptr, "Enter lock code to load remote file"), -1);
    vRequestFileOpen(); // nothing registered: nothing happens

    int opened = 0;
    CShellHooks hooks;
    hooks.fnFileOpen = [&] { ++opened; };
    hooks.fnLockCodeDialog = [](const std::string& title) { return title == "t" ? 1234 : -1; };
    m_cServices.vSetShellHooks(hooks);
    vRequestFileOpen();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(nRunLockCodeDialog(nullptr, "t"), 1234);

    std::thread worker([] { vRequestFileOpen(); });
    worker.join();
    EXPECT_EQ(opened, 1) << "a command asked from another thread runs on the main thread";
    ASSERT_TRUE(bPumpUntil([&] { return opened == 2; }));
}

// The save panel keeps its extension whatever name is typed; Cancel and other threads choose nothing.
TEST_F(QtPlatformServicesTest, SavePanelKeepsItsExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* pszTyped;
        bool bAccept;
        const char* pszChosen; // empty: nothing chosen
    } rows[] = {
        {"Stage", true, "Stage.J9lib"},
        {"Stage.J9lib", true, "Stage.J9lib"},
        {"Stage.txt", true, "Stage.txt.J9lib"},
        {"Stage", false, ""},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.pszTyped);
        QString strFilter;
        vAnswerFilePanel(dir.path(), QString::fromLatin1(r.pszTyped), r.bAccept, strFilter);
        const std::wstring strPath = strChooseFileToSave("J9lib");
        EXPECT_EQ(strFilter, "*.J9lib");
        const QString strExpected = *r.pszChosen ? QDir(dir.path()).filePath(r.pszChosen) : QString();
        EXPECT_EQ(QString::fromStdWString(strPath), strExpected);
    }
    std::wstring strOffThread = L"x";
    std::thread worker([&] { strOffThread = strChooseFileToSave("J9lib"); });
    worker.join();
    EXPECT_TRUE(strOffThread.empty());
}

// The open panel offers the files of the extensions asked for, under no name of a kind they are not
// (a library or a preset is no image).
TEST_F(QtPlatformServicesTest, OpenPanelOffersTheExtensionsAskedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile cFile(QDir(dir.path()).filePath("Stage.rz6lib"));
    ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
    cFile.close();
    for (const bool bAccept : {true, false})
    {
        SCOPED_TRACE(bAccept ? "Open" : "Cancel");
        QString strFilter;
        vAnswerFilePanel(dir.path(), QStringLiteral("Stage.rz6lib"), bAccept, strFilter);
        const std::wstring strPath = strChooseFileToOpen({"rz6lib", "k37lib"});
        EXPECT_EQ(strFilter.toStdString(), "*.rz6lib *.k37lib");
        EXPECT_EQ(QString::fromStdWString(strPath), bAccept ? cFile.fileName() : QString());
    }
}

// The file panels open in the folder of the last choice made in any of them, kept across runs, else in
// the documents folder: not in the folder the program was started from.
TEST_F(QtPlatformServicesTest, FilePanelsOpenWhereTheLastChoiceWasMadeElseInTheDocumentsFolder)
{
    QTemporaryDir cHome, cConfig, cShow;
    ASSERT_TRUE(cHome.isValid() && cConfig.isValid() && cShow.isValid());
    ASSERT_TRUE(QDir(cHome.path()).mkdir("Documents"));
    const QString strDocuments = QDir(cHome.path()).filePath("Documents");
    const QByteArray strHomeBefore = qgetenv("HOME"), strConfigBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", cHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", cConfig.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, cConfig.path());
    QSettings().remove("FileDialogFolder");

    // Answers the next panel in strFolder (Cancel when strTyped is empty) and notes where it opened.
    QString strOpenedIn;
    auto vAnswer = [&](const QString& strFolder, const QString& strTyped)
    {
        QTimer::singleShot(0,
                           [&, strFolder, strTyped]
                           {
                               auto* pcPanel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(pcPanel, nullptr);
                               strOpenedIn = pcPanel->directory().absolutePath();
                               pcPanel->setDirectory(strFolder);
                               pcPanel->selectFile(strTyped);
                               if (strTyped.isEmpty())
                                   pcPanel->reject();
                               else
                                   static_cast<QDialog*>(pcPanel)->accept();
                           });
    };
    vAnswer(cShow.path(), QString());
    EXPECT_TRUE(strChooseFileToSave("qvl").empty());
    EXPECT_EQ(strOpenedIn, strDocuments) << "nothing chosen yet";
    vAnswer(cShow.path(), QString()); // a cancelled panel is no choice
    strChooseFileToOpen({"qvl"});
    EXPECT_EQ(strOpenedIn, strDocuments);

    vAnswer(cShow.path(), QStringLiteral("Show"));
    EXPECT_EQ(QString::fromStdWString(strChooseFileToSave("qvl")), QDir(cShow.path()).filePath("Show.qvl"));
    vAnswer(cHome.path(), QString());
    strChooseFileToOpen({"k37lib"});
    EXPECT_EQ(strOpenedIn, QDir(cShow.path()).absolutePath()) << "where the last file was chosen";
    EXPECT_EQ(strFileDialogFolder(), QDir(cShow.path()).absolutePath()) << "kept in the settings";

    // A folder chosen is where the next panel opens; a kept folder that is gone is not.
    vRememberFileDialogChoice(cHome.path(), true);
    EXPECT_EQ(strFileDialogFolder(), QDir(cHome.path()).absolutePath());
    vRememberFileDialogChoice(QDir(cShow.path()).filePath("Show.qvl"));
    ASSERT_TRUE(cShow.remove());
    EXPECT_EQ(strFileDialogFolder(), strDocuments);

    // Never in the kernel's own file systems, whose files the dialog reads and may wait on for good:
    // neither noted there nor opened there when such a folder was kept by an earlier version.
    if (QFileInfo(QStringLiteral("/proc")).isDir())
    {
        vRememberFileDialogChoice(QStringLiteral("/proc/Show.qvl"));
        EXPECT_EQ(strFileDialogFolder(), strDocuments);
        QSettings().setValue("FileDialogFolder", QStringLiteral("/proc"));
        EXPECT_EQ(strFileDialogFolder(), strDocuments);
    }

    QSettings().remove("FileDialogFolder");
    qputenv("HOME", strHomeBefore);
    qputenv("XDG_CONFIG_HOME", strConfigBefore);
}

TEST_F(QtPlatformServicesTest, PathsFollowXDGAndTheResourceOverride)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("share").toUtf8());
    const std::wstring data = strGetAppDataFolder();
    EXPECT_EQ(QString::fromStdWString(data), QDir(home.path()).filePath("share/Vantor"));
    EXPECT_TRUE(QDir(QString::fromStdWString(data)).exists()) << "the data folder is created";
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    QDir(home.path()).mkpath("res/Firmware");
    qputenv("VANTOR_RESOURCES_DIR", QDir(home.path()).filePath("res").toUtf8());
    EXPECT_EQ(QString::fromStdWString(strGetFirmwareFolderPath()),
              QDir(home.path()).filePath("res/Firmware"));
    EXPECT_EQ(QString::fromStdWString(strGetModuleLibrariesFolderPath()),
              QDir(home.path()).filePath("res/ModuleLibraries"));
    qunsetenv("VANTOR_RESOURCES_DIR");

    EXPECT_EQ(QString::fromStdWString(strGetTempFilePath()), QDir(QDir::tempPath()).filePath("TempFile"));
    // Short version, ".", build number: four dot-separated numbers.
    const QStringList parts = QString::fromStdString(strGetProgramVersion(nullptr)).split('.');
    ASSERT_EQ(parts.size(), 4) << strGetProgramVersion(nullptr);
    for (const QString& p : parts)
    {
        bool ok = false;
        p.toUInt(&ok);
        EXPECT_TRUE(ok) << strGetProgramVersion(nullptr);
    }
}

TEST_F(QtPlatformServicesTest, CursorChoices)
{
    vSetCursor(nullptr, 1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
    vSetCursor(nullptr, 2);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    vSetCursor(nullptr, 7); // does nothing
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    vSetCursor(nullptr, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtStrings, WideTextRoundTripsThroughQString)
{
    const std::wstring wide = L"Gr\u00FC\u00DFe \u20AC \U0001F600";
    const QString q = qstrFromWString(wide);
    EXPECT_EQ(q, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                   "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_EQ(wstrFromQString(q), wide);
    EXPECT_EQ(qstrFromUTF8("ab\xFF"
                           "cd"),
              "ab");
}
