// The Device > Add menu (the fixed list of models, the maker's own first), adding an
// offline device from it, menu items enabled by the system's state, the quit question with each
// answer, and the file commands with the title following the file.

#include "ShellTestSupport.h"

#include "core/Device.h"
#include "core/DeviceTypeTable.h"
#include "devices/k37/K37Family.h"
#include "platform/FileDialogFolder.h"
#include "platform/QtStrings.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstring>
#include <functional>
#include <set>

namespace
{
// The menu as the user reads it: one line per item, "Title=type" for an entry, "Title>" for a
// submenu (its items follow, indented), "-" for a separator.
void vDescribe(QMenu* menu, const QString& strIndent, QStringList& out)
{
    for (QAction* a : menu->actions())
    {
        if (a->isSeparator())
            out << strIndent + "-";
        else if (a->menu())
        {
            out << strIndent + a->text() + ">";
            vDescribe(a->menu(), strIndent + "  ", out);
        }
        else
            out << strIndent + a->text() + "=" + QString::number(a->data().toInt());
    }
}
} // namespace

TEST_F(ShellTest, TheAddMenuListsTheFixedModelsAndTheCountryRuleDecidesModel302)
{
    QMenu* device = m_pcDelegate->viewController()->pcDeviceMenu();
    ASSERT_FALSE(device->actions().isEmpty());
    QMenu* add = device->actions().front()->menu();
    ASSERT_NE(add, nullptr) << "Add stands first in the Device menu";
    EXPECT_EQ(add->title(), "Add");

    // Nine of the maker's own models (UK37S as the fifth only in China), then the two partner
    // brands and OEM, each model once.
    const QStringList own = {"K37=201", "UK37=209", "K37S=301", "K37X=311"};
    const QStringList ownRest = {"TQW57=501", "TQN29=502", "GF73=600", "GF35=601", "UGF35=602"};
    const QStringList submenus = {
        "OKT>",          "  K37 202=202", "  K37 206=206", "  K37 207=207", "  K37 217=217", "  K37 225=225",
        "  K37 228=228", "  RZ6 305=305", "  RZ6 306=306", "  RZ6 313=313", "  RZ6 314=314", "  J9 203=203",
        "  HB6 407=407", "Tarpo>",        "  K37 213=213", "  K37 214=214", "  K37 215=215", "  K37 218=218",
        "  K37 232=232", "  K37 233=233", "OEM>",          "  -",           "  K37 216=216", "  K37 224=224",
        "  J9 229=229",  "  RZ8-611=611", "  RZ8-612=612"};
    const struct
    {
        const char* pchCountry;
        QStringList expected;
    } cases[] = {
        {"DE", own + ownRest + submenus},
        {"CN", own + QStringList{"UK37S=302"} + ownRest + submenus},
        {"US", own + ownRest + submenus},
    };
    for (const auto& c : cases)
    {
        m_pcDelegate->vSetCountryCode(QString::fromLatin1(c.pchCountry));
        QMenu menu;
        m_pcDelegate->buildDeviceMenu(&menu);
        QStringList seen;
        vDescribe(&menu, QString(), seen);
        EXPECT_EQ(seen.join('\n').toStdString(), c.expected.join('\n').toStdString()) << c.pchCountry;
    }

    // Every entry adds a device the factory can make.
    QMenu menu;
    m_pcDelegate->buildDeviceMenu(&menu);
    QStringList seen;
    vDescribe(&menu, QString(), seen);
    for (const QString& line : seen)
        if (line.contains('='))
        {
            EXPECT_NE(CDeviceTypeTable::pcFind(line.section('=', 1).toInt()), nullptr) << line.toStdString();
        }
}

TEST_F(ShellTest, ChoosingAnAddEntryAddsAnOfflineDeviceOfThatModel)
{
    vRegisterK37Family();
    QMenu menu;
    m_pcDelegate->buildDeviceMenu(&menu);
    QAction* k37 = nullptr;
    for (QAction* a : menu.actions())
        if (a->data().toInt() == 201)
            k37 = a;
    ASSERT_NE(k37, nullptr);
    EXPECT_TRUE(k37->isEnabled());
    k37->trigger();
    ASSERT_EQ(m_pcCore->m_vecDevices.size(), 1u);
    CDevice* pDevice = m_pcCore->m_vecDevices.front();
    EXPECT_EQ(pDevice->m_ulModelId, 201);
    const uint8_t zero[6] = {};
    EXPECT_EQ(std::memcmp(pDevice->m_ucMAC, zero, 6), 0) << "an offline device has no MAC";
    EXPECT_TRUE(m_pcCore->bIsModified());
    vPump(); // 1000: redraws, no harm
}

TEST_F(ShellTest, MenuItemsFollowTheSystemsState)
{
    MainWindowController* w = m_pcDelegate->viewController();
    m_pcDelegate->vValidateMenus();
    EXPECT_TRUE(w->pcAction("fileNew")->isEnabled());
    EXPECT_TRUE(w->pcAction("fileOpen")->isEnabled());
    EXPECT_FALSE(w->pcAction("fileSave")->isEnabled()) << "nothing to save";
    EXPECT_FALSE(w->pcAction("undo")->isEnabled());
    EXPECT_FALSE(w->pcAction("redo")->isEnabled());
    EXPECT_FALSE(w->pcAction("batchFirmware")->isEnabled());
    EXPECT_EQ(w->menuGoOnline()->text(), "Go Online");

    m_pcCore->vSetModified();
    m_pcCore->m_bOnline = true; // the flag alone: nothing goes on the network
    m_pcDelegate->vValidateMenus();
    EXPECT_FALSE(w->pcAction("fileNew")->isEnabled());
    EXPECT_FALSE(w->pcAction("fileOpen")->isEnabled());
    EXPECT_TRUE(w->pcAction("fileSave")->isEnabled());
    EXPECT_EQ(w->menuGoOnline()->text(), "Go Offline");

    // While online New, Open and Open Recent do nothing and ask nothing.
    auto seen = pcAnswerNextBox("Cancel");
    EXPECT_TRUE(m_pcDelegate->OnFileNew());
    EXPECT_TRUE(m_pcDelegate->OnFileOpenRecent("/nonexistent.qvl"));
    vPump();
    EXPECT_FALSE(seen->bSeen);
    EXPECT_TRUE(m_pcCore->bIsModified());
    m_pcCore->m_bOnline = false;
}

TEST_F(ShellTest, ContextualMenuChoiceIsStored)
{
    m_pcDelegate->K37MenuHandler(42);
    EXPECT_EQ(m_pcDelegate->getSelectedK37MenuItem(), 42);
}

TEST_F(ShellTest, QuitAsksToSaveAChangedSystemWithEachAnswer)
{
    int nChooser = 0;
    m_pcDelegate->vSetFileChooser(
        [&](bool bSave)
        {
            EXPECT_TRUE(bSave);
            ++nChooser;
            return QString(); // the save panel is cancelled
        });

    // Unchanged: no question.
    EXPECT_TRUE(m_pcDelegate->applicationShouldTerminate());

    m_pcCore->vSetModified();
    const struct
    {
        const char* answer;
        bool bQuit;
        int nChooserCalls;
    } cases[] = {
        {"Cancel", false, 0},
        {"Yes", false, 1}, // untitled: Save As, whose panel is cancelled, cancels the quit
        {"No", true, 0},
    };
    for (const auto& c : cases)
    {
        nChooser = 0;
        auto seen = pcAnswerNextBox(c.answer);
        EXPECT_EQ(m_pcDelegate->applicationShouldTerminate(), c.bQuit) << c.answer;
        ASSERT_TRUE(seen->bSeen) << c.answer;
        EXPECT_EQ(seen->strText, "Close File");
        EXPECT_EQ(seen->strInformativeText, "This file has been modified, do you want to save it?");
        QStringList buttons = seen->vecButtons; // the style orders them by role
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "No", "Yes"}));
        EXPECT_EQ(nChooser, c.nChooserCalls) << c.answer;
    }

    // The quit itself: Cancel keeps the application and its core.
    auto seen = pcAnswerNextBox("Cancel");
    m_pcDelegate->vRequestQuit();
    EXPECT_EQ(m_nQuits, 0);
    EXPECT_NE(m_pcDelegate->pcGetCore(), nullptr);
    auto seenNo = pcAnswerNextBox("No");
    m_pcDelegate->vRequestQuit();
    EXPECT_EQ(m_nQuits, 1);
    EXPECT_EQ(m_pcDelegate->pcGetCore(), nullptr);
    m_pcCore = nullptr;
}

TEST_F(ShellTest, NewRemovesPanelWindowsAndTitlesUntitled)
{
    CRecordingPanel panel(m_pcCore);
    m_pcCore->vShowControlPanel(&panel);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    m_pcDelegate->viewController()->setWindowTitle("Show");
    EXPECT_TRUE(m_pcDelegate->OnFileNew()); // unchanged: no question
    EXPECT_TRUE(m_pcDelegate->vecControlPanels().isEmpty());
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Untitled");
}

TEST_F(ShellTest, AutosaveWritesOnlyANamedChangedSystem)
{
    // Untitled and changed: only the log line, no file, no question.
    m_pcCore->vSetModified();
    auto seen = pcAnswerNextBox("OK");
    m_pcDelegate->vAutosave();
    vPump();
    EXPECT_FALSE(seen->bSeen);
    EXPECT_TRUE(m_pcCore->m_strFileName.empty());
}

TEST_F(ShellTest, AnAutosaveTickWhileAFailedAutosavesBoxIsOpenShowsNoSecondBox)
{
    // A named, changed system whose folder has gone: every save fails with a box. The timer goes on
    // inside that box's loop; the next tick must not stack a second box inside the first.
    m_pcCore->m_strFileName = wstrFromQString(QDir(m_cHome.path()).filePath("gone/Show.qvl"));
    m_pcCore->vSetModified();
    QList<QWidget*> vecBoxes;
    bool bTicked = false;
    bool bTickReturned = false;
    QTimer cAnswer;
    cAnswer.setInterval(5);
    QObject::connect(&cAnswer, &QTimer::timeout,
                     [&]
                     {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (!box || !box->isVisible())
                             return;
                         if (!vecBoxes.contains(box))
                             vecBoxes << box;
                         if (vecBoxes.size() == 1 && !bTicked)
                         {
                             // The next tick, inside the first box's loop.
                             bTicked = true;
                             QTimer::singleShot(0,
                                                [&]
                                                {
                                                    m_pcDelegate->vAutosave();
                                                    bTickReturned = true;
                                                });
                             return;
                         }
                         // The first box is answered once the tick inside it has returned.
                         if (box != vecBoxes.front() || bTickReturned)
                             box->buttons().front()->click();
                     });
    cAnswer.start();
    m_pcDelegate->vAutosave();
    cAnswer.stop();
    EXPECT_EQ(vecBoxes.size(), 1);
    EXPECT_TRUE(m_pcCore->bIsModified()) << "nothing was saved";

    // Once the box has been answered, the next tick tries again.
    auto seen = pcAnswerNextBox("OK");
    m_pcDelegate->vAutosave();
    EXPECT_TRUE(seen->bSeen);
}

TEST_F(ShellTest, OpenCancelledLeavesTheChangedSystemLoaded)
{
    m_pcCore->vSetModified();
    m_pcDelegate->vSetFileChooser([](bool) { return QString(); });
    auto seen = pcAnswerNextBox("No");
    EXPECT_FALSE(m_pcDelegate->OnFileOpen());
    EXPECT_TRUE(seen->bSeen);
    EXPECT_TRUE(m_pcCore->bIsModified()) << "nothing was replaced";
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Untitled");
}

TEST_F(ShellTest, SaveAsNewOpenAndAFileThatDoesNotOpenWithTheTitleFollowing)
{
    const QString strBase = QDir(m_cHome.path()).filePath("Show A");
    const QString strSaved = strBase + ".qvl";
    m_pcCore->vSetModified();
    m_pcDelegate->vSetFileChooser([&](bool bSave) { return bSave ? strBase : strSaved; });
    EXPECT_TRUE(m_pcDelegate->OnFileSaveAs());
    EXPECT_TRUE(QFileInfo::exists(strSaved)) << "the type's extension is added";
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Show A");
    EXPECT_FALSE(m_pcCore->bIsModified()) << "a saved system is unchanged";

    EXPECT_TRUE(m_pcDelegate->OnFileNew());
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Untitled");
    EXPECT_TRUE(m_pcCore->m_strFileName.empty());

    EXPECT_TRUE(m_pcDelegate->OnFileOpen());
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Show A");
    EXPECT_EQ(m_pcCore->m_strFileName, strSaved.toStdWString());
    EXPECT_FALSE(m_pcCore->bIsModified());

    // Not a system file: the user is told, and the open system and its title stay.
    const QString strJunk = QDir(m_cHome.path()).filePath("junk.qvl");
    {
        QFile f(strJunk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a system", 12);
    }
    m_pcDelegate->vSetFileChooser([&](bool) { return strJunk; });
    auto seen = pcAnswerNextBox("OK");
    EXPECT_TRUE(m_pcDelegate->OnFileOpen());
    vPump();
    EXPECT_TRUE(seen->bSeen);
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Show A");
    EXPECT_EQ(m_pcCore->m_strFileName, strSaved.toStdWString());
}

// The next file dialog opens where a system was last saved; a folder a save failed in is not kept.
TEST_F(ShellTest, TheFileDialogsFolderFollowsASaveThatWorkedOnly)
{
    const QDir home(m_cHome.path());
    ASSERT_TRUE(home.mkpath("Shows") && home.mkpath("Elsewhere/Taken.qvl"));
    m_pcDelegate->vSetFileChooser([&](bool) { return home.filePath("Shows/Main.qvl"); });
    ASSERT_TRUE(m_pcDelegate->OnFileSaveAs());
    EXPECT_EQ(strFileDialogFolder(), home.filePath("Shows"));

    // The name chosen is a folder's: nothing can be written there.
    m_pcDelegate->vSetFileChooser([&](bool) { return home.filePath("Elsewhere/Taken.qvl"); });
    auto seen = pcAnswerNextBox("OK");
    EXPECT_FALSE(m_pcDelegate->OnFileSaveAs());
    vPump();
    EXPECT_TRUE(seen->bSeen) << "the user is told the save failed";
    EXPECT_EQ(strFileDialogFolder(), home.filePath("Shows"));
    QSettings().remove("FileDialogFolder");
}

// A file named on the command line opens as File > Open opens a chosen one: a changed system is
// asked about first, the file joins the recent documents, and a file that does not open is reported
// and leaves the system as it was.
TEST_F(ShellTest, AFileNamedAtStartOpensAsFileOpenDoes)
{
    const QString strSaved = QDir(m_cHome.path()).filePath("Named.qvl");
    m_pcDelegate->vSetFileChooser([&](bool) { return strSaved; });
    ASSERT_TRUE(m_pcDelegate->OnFileSaveAs());
    ASSERT_TRUE(m_pcDelegate->OnFileNew());
    m_pcCore->vSetModified();

    auto asked = pcAnswerNextBox("No");
    EXPECT_TRUE(m_pcDelegate->OnFileOpenNamed(strSaved));
    vPump();
    EXPECT_TRUE(asked->bSeen) << "the changed system is asked about first";
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Named");
    EXPECT_EQ(m_pcCore->m_strFileName, strSaved.toStdWString());
    EXPECT_FALSE(m_pcCore->bIsModified());
    ASSERT_FALSE(m_pcDelegate->vecRecentDocuments().isEmpty());
    EXPECT_EQ(m_pcDelegate->vecRecentDocuments().front(), strSaved);

    const QString strJunk = QDir(m_cHome.path()).filePath("junk.qvl");
    {
        QFile f(strJunk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a system", 12);
    }
    auto seen = pcAnswerNextBox("OK");
    EXPECT_TRUE(m_pcDelegate->OnFileOpenNamed(strJunk));
    vPump();
    EXPECT_TRUE(seen->bSeen) << "the user is told the file did not open";
    EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Named");
    EXPECT_EQ(m_pcCore->m_strFileName, strSaved.toStdWString());
}

// A file that does not open, however it was chosen, leaves everything as it was: the system, its
// changes, its title and the windows of its open panels; the user is told the system is unchanged.
// A file that opens replaces the system and closes those windows.
TEST_F(ShellTest, AFileThatDoesNotOpenLeavesTheSystemAndItsPanelWindowsAsTheyWere)
{
    const QDir home(m_cHome.path());
    const QString strGood = home.filePath("Good.qvl");
    const QString strDamaged = home.filePath("Damaged.qvl");
    m_pcDelegate->vSetFileChooser([&](bool) { return strGood; });
    ASSERT_TRUE(m_pcDelegate->OnFileSaveAs());
    {
        QFile in(strGood);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        QFile out(strDamaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(whole.size() - 3));
    }
    CRecordingPanel panel(m_pcCore);
    m_pcCore->vShowControlPanel(&panel);
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    ControlPanel* pWindow = m_pcDelegate->vecControlPanels().front();

    const struct
    {
        const char* pchHow;
        std::function<bool()> fnOpen;
    } opens[] = {
        {"Open",
         [&]
         {
             m_pcDelegate->vSetFileChooser([&](bool) { return strDamaged; });
             return m_pcDelegate->OnFileOpen();
         }},
        {"Open Recent", [&] { return m_pcDelegate->OnFileOpenRecent(strDamaged); }},
        {"named", [&] { return m_pcDelegate->OnFileOpenNamed(strDamaged); }},
        {"gone", [&] { return m_pcDelegate->OnFileOpenRecent(home.filePath("Gone.qvl")); }},
    };
    for (const auto& o : opens)
    {
        m_pcCore->vSetModified();
        auto changed = pcAnswerNextBox("No"); // drop the changes: the open goes ahead
        auto told = pcAnswerNextBox("OK");    // the question has no OK: this answers the error
        EXPECT_TRUE(o.fnOpen()) << o.pchHow;
        vPump();
        EXPECT_TRUE(changed->bSeen) << o.pchHow;
        ASSERT_TRUE(told->bSeen) << o.pchHow << ": the user is told";
        EXPECT_TRUE(told->strInformativeText.contains("has not been changed"))
            << o.pchHow << ": " << told->strInformativeText.toStdString();
        ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1) << o.pchHow;
        EXPECT_EQ(m_pcDelegate->vecControlPanels().front(), pWindow) << o.pchHow;
        EXPECT_TRUE(pWindow->isVisible()) << o.pchHow;
        EXPECT_EQ(pWindow->getPanel(), &panel) << o.pchHow;
        EXPECT_EQ(m_pcCore->m_vecOpenPanels, std::vector<CBaseControlPanel*>{&panel}) << o.pchHow;
        EXPECT_EQ(m_pcCore->m_strFileName, strGood.toStdWString()) << o.pchHow;
        EXPECT_EQ(m_pcDelegate->viewController()->windowTitle(), "Good") << o.pchHow;
    }

    m_pcCore->vClearModified();
    m_pcDelegate->vSetFileChooser([&](bool) { return strGood; });
    EXPECT_TRUE(m_pcDelegate->OnFileOpen());
    vPump();
    EXPECT_TRUE(m_pcDelegate->vecControlPanels().isEmpty());
    EXPECT_TRUE(m_pcCore->m_vecOpenPanels.empty());
    EXPECT_FALSE(panel.m_bOwnWindow);
}

// The recent documents offer only files that open: a refused file does not join them, and a recent
// file that has gone is dropped when the user picks it, while one still on disk stays.
TEST_F(ShellTest, RecentDocumentsHoldOnlyFilesThatOpenAndDropOnesThatHaveGone)
{
    QSettings().remove("RecentDocuments"); // the settings outlive each test's home
    const QDir home(m_cHome.path());
    const QString strKept = home.filePath("Kept.qvl");
    m_pcDelegate->vSetFileChooser([&](bool) { return strKept; });
    ASSERT_TRUE(m_pcDelegate->OnFileSaveAs());
    ASSERT_TRUE(m_pcDelegate->OnFileOpen());
    ASSERT_EQ(m_pcDelegate->vecRecentDocuments(), QStringList{strKept});

    // A truncated copy of our own file and a file that is not ours.
    const QString strTruncated = home.filePath("Truncated.qvl");
    const QString strForeign = home.filePath("Foreign.qvl");
    {
        QFile in(strKept);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        ASSERT_GT(whole.size(), 8);
        QFile out(strTruncated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(whole.size() / 2));
        QFile foreign(strForeign);
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.write("<html></html>");
    }
    for (const QString& strBad : {strTruncated, strForeign})
    {
        m_pcDelegate->vSetFileChooser([&](bool) { return strBad; });
        auto seen = pcAnswerNextBox("OK");
        EXPECT_TRUE(m_pcDelegate->OnFileOpen());
        vPump();
        EXPECT_TRUE(seen->bSeen) << strBad.toStdString() << ": the user is told";
        EXPECT_EQ(m_pcCore->m_strFileName, strKept.toStdWString()) << strBad.toStdString();
        EXPECT_EQ(m_pcDelegate->vecRecentDocuments(), QStringList{strKept}) << strBad.toStdString();
    }

    // Picked from the menu after it has been moved away: reported, and gone from the list.
    const QString strMoved = home.filePath("Moved.qvl");
    ASSERT_TRUE(QFile::rename(strKept, strMoved));
    {
        auto seen = pcAnswerNextBox("OK");
        EXPECT_TRUE(m_pcDelegate->OnFileOpenRecent(strKept));
        vPump();
        EXPECT_TRUE(seen->bSeen);
    }
    EXPECT_TRUE(m_pcDelegate->vecRecentDocuments().isEmpty());

    // A listed file that is there but does not open stays listed.
    m_pcDelegate->noteNewRecentDocument(strTruncated);
    {
        auto seen = pcAnswerNextBox("OK");
        EXPECT_TRUE(m_pcDelegate->OnFileOpenRecent(strTruncated));
        vPump();
        EXPECT_TRUE(seen->bSeen);
    }
    EXPECT_EQ(m_pcDelegate->vecRecentDocuments(), QStringList{strTruncated});
}

// A name typed without the extension gets it; a system file of the completed name is not replaced
// without asking (the file dialog asked only about the name as typed). A saved file joins the recent
// documents, first, so that "Load last file on startup" opens it.
TEST_F(ShellTest, SaveAsAsksBeforeReplacingTheCompletedNameAndRemembersTheFile)
{
    QSettings().remove("RecentDocuments"); // the settings outlive each test's home
    const QDir home(m_cHome.path());
    const QString strShow = home.filePath("Show.qvl");
    {
        QFile f(strShow);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("last week's show");
    }
    m_pcDelegate->vSetFileChooser([&](bool) { return home.filePath("Show"); });
    {
        auto asked = pcAnswerNextBox("Cancel");
        EXPECT_FALSE(m_pcDelegate->OnFileSaveAs());
        vPump();
        EXPECT_TRUE(asked->bSeen);
        EXPECT_TRUE(asked->strInformativeText.contains("\"Show.qvl\" already exists"))
            << asked->strInformativeText.toStdString();
    }
    {
        QFile f(strShow);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "last week's show") << "Cancel keeps the file";
    }
    EXPECT_TRUE(m_pcCore->m_strFileName.empty());
    EXPECT_TRUE(m_pcDelegate->vecRecentDocuments().isEmpty());

    {
        auto asked = pcAnswerNextBox("Replace");
        EXPECT_TRUE(m_pcDelegate->OnFileSaveAs());
        vPump();
        EXPECT_TRUE(asked->bSeen);
    }
    EXPECT_EQ(m_pcCore->m_strFileName, strShow.toStdWString());
    EXPECT_EQ(m_pcDelegate->vecRecentDocuments(), QStringList{strShow});

    // A new name is not asked about, and comes first in the recent documents.
    const QString strNew = home.filePath(QString::fromUtf8("Bühne #2.qvl"));
    m_pcDelegate->vSetFileChooser([&](bool) { return home.filePath(QString::fromUtf8("Bühne #2")); });
    EXPECT_TRUE(m_pcDelegate->OnFileSaveAs());
    EXPECT_TRUE(QFileInfo::exists(strNew));
    EXPECT_EQ(m_pcDelegate->vecRecentDocuments(), (QStringList{strNew, strShow}));
}

TEST_F(ShellTest, ASaveThatFailsStopsTheQuitOrCloseAndKeepsTheChanges)
{
    // A folder that cannot be made: its parent is a plain file.
    const QString strFile = QDir(m_cHome.path()).filePath("plain");
    {
        QFile f(strFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString strBad = strFile + "/Show.qvl";

    // Save As: the chosen file was not written, so it is not a success and the name stays.
    m_pcCore->vSetModified();
    m_pcDelegate->vSetFileChooser([&](bool) { return strBad; });
    {
        auto error = pcAnswerNextBox("OK");
        EXPECT_FALSE(m_pcDelegate->OnFileSaveAs());
        vPump();
        EXPECT_TRUE(error->bSeen);
        EXPECT_TRUE(m_pcCore->m_strFileName.empty());
        EXPECT_TRUE(m_pcCore->bIsModified());
    }

    // "Yes" to the question, for an untitled and for a named system: the failed save is reported
    // and the quit, New and Open stop with the changed system still loaded.
    const std::vector<std::wstring> vecNames{std::wstring(), strBad.toStdWString()};
    const std::vector<std::pair<const char*, std::function<void()>>> vecCommands{
        {"quit", [&] { EXPECT_FALSE(m_pcDelegate->applicationShouldTerminate()); }},
        {"New", [&] { m_pcDelegate->OnFileNew(); }},
        {"Open", [&] { m_pcDelegate->OnFileOpen(); }},
    };
    for (const std::wstring& strName : vecNames)
        for (const auto& [pchCommand, fnRun] : vecCommands)
        {
            SCOPED_TRACE(std::string(pchCommand) + (strName.empty() ? " untitled" : " named"));
            m_pcCore->m_strFileName = strName;
            m_pcCore->vSetModified();
            int nOpenPanels = 0;
            m_pcDelegate->vSetFileChooser(
                [&](bool bSave)
                {
                    nOpenPanels += bSave ? 0 : 1;
                    return strBad;
                });
            auto question = pcAnswerNextBox("Yes");
            auto error = pcAnswerNextBox("OK");
            fnRun();
            vPump();
            EXPECT_TRUE(question->bSeen);
            EXPECT_TRUE(error->bSeen);
            const QString strSaid = error->strText + "\n" + error->strInformativeText;
            EXPECT_TRUE(strSaid.contains("could not be written")) << strSaid.toStdString();
            EXPECT_TRUE(m_pcCore->bIsModified());
            EXPECT_EQ(nOpenPanels, 0) << "Open stops before its panel";
        }
}

TEST_F(ShellTest, WhileADevicesCommandAsksTheSystemIsNeitherClosedNorReplaced)
{
    // The command goes on with its device after the window: New, Open, Open Recent and Quit would
    // free it under the command. They wait, asking nothing, and work once the command has ended.
    vRegisterK37Family();
    CDevice* pDevice = m_pcCore->pcCreateDevice(201, std::string());
    ASSERT_NE(pDevice, nullptr);
    m_pcDelegate->vSetFileChooser(
        [](bool)
        {
            ADD_FAILURE() << "a file panel was shown";
            return QString();
        });
    const std::vector<std::pair<const char*, std::function<void()>>> vecCommands{
        {"New", [&] { m_pcDelegate->OnFileNew(); }},
        {"Open", [&] { m_pcDelegate->OnFileOpen(); }},
        {"Open Recent", [&] { m_pcDelegate->OnFileOpenRecent("/nonexistent.qvl"); }},
        {"Quit", [&] { m_pcDelegate->vRequestQuit(); }},
    };
    ASSERT_TRUE(m_pcCore->bIsModified()); // what would be asked is not, either
    for (const auto& [pchCommand, fnRun] : vecCommands)
    {
        SCOPED_TRACE(pchCommand);
        auto seen = pcAnswerNextBox("No");
        {
            const CCore::CAskingDevice cAsking(m_pcCore, pDevice);
            fnRun();
        }
        vPump();
        EXPECT_FALSE(seen->bSeen) << "asked to save";
        EXPECT_EQ(m_nQuits, 0);
        ASSERT_EQ(m_pcDelegate->pcGetCore(), m_pcCore);
        EXPECT_EQ(m_pcCore->m_vecDevices, std::vector<CDevice*>{pDevice});
    }
    auto seen = pcAnswerNextBox("No");
    EXPECT_TRUE(m_pcDelegate->OnFileNew());
    EXPECT_TRUE(m_pcCore->m_vecDevices.empty());
}
