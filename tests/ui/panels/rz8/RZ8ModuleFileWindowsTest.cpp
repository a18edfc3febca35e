// The RZ8 device's module file windows through the family's interface services: the export window
// asks for notes on a plain export and for a password on an export from the module lock page, and
// what the user typed reaches the file; the password window lets a module in only with its password.

#include "RZ8PanelTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/ExportModuleDialog.h"
#include "ui/dialogs/PasswordDialogWindowController.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

using namespace rz8panel;

namespace
{
class RZ8ModuleFileWindows : public RZ8PanelTest
{
protected:
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        m_fnPreviousDialogs = CDialogRunner::fnSetDialogDriver({});
        m_cFolder = m_cPlatform.cGetRoot() / "Modules";
        std::filesystem::create_directories(m_cFolder);
        m_pcCore->m_cAppPrefs.m_strUserModuleDirectory = m_cFolder.wstring();
    }
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPreviousDialogs);
        RZ8PanelTest::TearDown();
    }

    // The export window answered: OK with the name and the text of the field it shows, or Cancel
    // (null name). Records which field was shown.
    void vAnswerExport(const char* pchName, const char* pchText)
    {
        CDialogRunner::fnSetDialogDriver(
            [this, pchName, pchText](QDialog& d)
            {
                auto* pcExport = dynamic_cast<ExportModuleDialog*>(&d);
                ASSERT_NE(pcExport, nullptr);
                ++m_nWindows;
                m_bPasswordShown = !pcExport->Password->isHidden();
                m_bNotesShown = !pcExport->ModuleNotes->isHidden();
                if (!pchName)
                    return pcExport->cancelPressed();
                pcExport->ModuleName->setText(QString::fromUtf8(pchName));
                if (m_bPasswordShown)
                    pcExport->Password->setText(QString::fromUtf8(pchText));
                else
                    pcExport->ModuleNotes->setPlainText(QString::fromUtf8(pchText));
                pcExport->okPressed();
            });
    }

    // The password window answered: the text typed and OK, or Cancel (null).
    void vAnswerPassword(const char* pchTyped)
    {
        CDialogRunner::fnSetDialogDriver(
            [this, pchTyped](QDialog& d)
            {
                auto* pcDialog = dynamic_cast<PasswordDialogWindowController*>(&d);
                ASSERT_NE(pcDialog, nullptr);
                ++m_nWindows;
                if (!pchTyped)
                    return pcDialog->cancelButton()->click();
                pcDialog->passwordTextField()->insert(QString::fromUtf8(pchTyped));
                pcDialog->okButton()->click();
            });
    }

    CDialogRunner::DialogDriver m_fnPreviousDialogs;
    std::filesystem::path m_cFolder;
    int m_nWindows = 0;
    bool m_bPasswordShown = false;
    bool m_bNotesShown = false;
};
} // namespace

TEST_F(RZ8ModuleFileWindows, PlainExportAsksForNotesAndWritesTheNamedFile)
{
    panel().vSelectModule(0);
    vAnswerExport("Stage Sub", "flown left");
    m_pcDevice->vExportModule(false);
    EXPECT_EQ(m_nWindows, 1);
    EXPECT_TRUE(m_bNotesShown);
    EXPECT_FALSE(m_bPasswordShown);
    EXPECT_TRUE(std::filesystem::exists(m_cFolder / "Stage Sub.QVLmod"));
    EXPECT_EQ(m_pcDevice->m_cCurrentModules[0].m_strName, "Stage Sub");
    EXPECT_EQ(m_pcDevice->m_cCurrentModules[0].m_strNotes, "flown left");
    EXPECT_TRUE(m_pcDevice->m_cCurrentModules[0].m_strPassword.empty());
    EXPECT_EQ(m_pcDevice->m_bModuleUnlocked[0], 1);

    // Cancel writes nothing and changes nothing.
    vAnswerExport(nullptr, nullptr);
    m_pcDevice->vExportModule(false);
    EXPECT_EQ(m_nWindows, 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_cFolder), {}), 1);
    EXPECT_EQ(m_pcDevice->m_cCurrentModules[0].m_strName, "Stage Sub");
}

TEST_F(RZ8ModuleFileWindows, ExportWithAPasswordLocksTheModuleInThisDevice)
{
    panel().vSelectModule(0);
    vAnswerExport("Locked Sub", "s3cret");
    m_pcDevice->vExportModule(true);
    EXPECT_TRUE(m_bPasswordShown);
    EXPECT_FALSE(m_bNotesShown);
    EXPECT_TRUE(std::filesystem::exists(m_cFolder / "Locked Sub.QVLmod"));
    EXPECT_EQ(m_pcDevice->m_cCurrentModules[0].m_strPassword, "s3cret");
    EXPECT_EQ(m_pcDevice->m_bModuleUnlocked[0], 0);
}

TEST_F(RZ8ModuleFileWindows, PasswordWindowLetsTheModuleInOnlyWithItsPassword)
{
    const struct
    {
        const char* pchName;
        const char* pchTyped; // null: Cancel
        bool bAccepted;
        size_t nAlerts;
    } cases[] = {
        {"right", "s3cret", true, 0},
        {"wrong", "s3cre", false, 1},
        {"cancelled", nullptr, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        const size_t nBefore = m_cPlatform.vecAlerts().size();
        vAnswerPassword(c.pchTyped);
        EXPECT_EQ(m_pcDevice->bCheckModulePassword("s3cret"), c.bAccepted);
        const auto vecAlerts = m_cPlatform.vecAlerts();
        ASSERT_EQ(vecAlerts.size() - nBefore, c.nAlerts);
        if (c.nAlerts)
        {
            EXPECT_EQ(vecAlerts.back().strText, "Load Failed - Password incorrect");
        }
    }
    EXPECT_EQ(m_nWindows, 3);
}
