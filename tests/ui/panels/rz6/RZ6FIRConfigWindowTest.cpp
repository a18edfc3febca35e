// The RZ6 FIR configuration window: the mode boxes (a real mode erases loaded coefficients only after
// the question), the enable boxes with the mode's channel limit and the output's links, coefficient
// files loaded into an output and the outputs linked with it, OK refused while an enabled output has
// nothing loaded, and the configuration handed to the device only on OK.

#include "RZ6PanelTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/rz6/RZ6FIRConfigWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

using namespace rz6panel;

namespace
{
constexpr int32_t RZ6_FIXED_HALF = 1 << 23;    // 0.5 in fixed point
constexpr int32_t RZ6_FIXED_QUARTER = 1 << 22; // 0.25

class RZ6FIRConfigWindowTest : public RZ6PanelTest
{
protected:
    void SetUp() override
    {
        RZ6PanelTest::SetUp();
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cInfo.ulFirmwareVersion = 100200; // takes FIR settings
        m_fnPreviousFiles = CDialogRunner::fnSetFileDriver(
            [this](bool, const QStringList& vecTypes)
            {
                m_vecFileTypes = vecTypes;
                ++m_nFilePanels;
                return m_strNextFile;
            });
    }
    void TearDown() override
    {
        CDialogRunner::fnSetFileDriver(m_fnPreviousFiles);
        CDialogRunner::fnSetDialogDriver({});
        RZ6PanelTest::TearDown();
    }
    // A coefficient file of the text, chosen at the next open panel.
    void vChooseFile(const char* pszName, const std::string& strText)
    {
        const std::filesystem::path cFile = m_cPlatform.cGetRoot() / pszName;
        std::ofstream(cFile) << strText;
        m_strNextFile = QString::fromStdString(cFile.string());
    }
    void vLink(uint32_t ulOutputA, uint32_t ulOutputB)
    {
        const uint8_t ucMask = static_cast<uint8_t>((1u << ulOutputA) | (1u << ulOutputB));
        m_pcDevice->m_cCurrentMemoryInfo.ucLinks[4 + ulOutputA] = ucMask;
        m_pcDevice->m_cCurrentMemoryInfo.ucLinks[4 + ulOutputB] = ucMask;
    }
    // The device's current FIR settings in a mode with outputs filtered.
    void vDeviceFIR(uint8_t ucMode, uint8_t ucMask)
    {
        for (uint32_t o = 0; o < 8; ++o)
            m_pcDevice->m_cCurrentMemoryInfo.ucLinks[4 + o] = static_cast<uint8_t>(1u << o);
        m_pcDevice->m_cCurrentMemoryInfo.ucFIRMode = ucMode;
        m_pcDevice->m_cCurrentMemoryInfo.ucFIRChannelMask = ucMask;
        m_pcDevice->m_cCurrentMemoryInfo.ulFIRFlags = 0;
        m_pcDevice->m_cCurrentProcObjs.plGetFIRTaps(0)[0] = RZ6_FIXED_HALF;
        m_pcDevice->m_cCurrentProcObjs.m_strFIRName[0] = CXPString("horn.txt");
    }
    static void vClick(QAbstractButton* pc) { pc->click(); }

    CDialogRunner::FileDriver m_fnPreviousFiles;
    QString m_strNextFile;
    QStringList m_vecFileTypes;
    int m_nFilePanels = 0;
};
} // namespace

TEST_F(RZ6FIRConfigWindowTest, TheWindowShowsTheDevicesFIRSettingsWithItsOutletsAndTags)
{
    vDeviceFIR(2, 0x03);
    std::strcpy(m_pcDevice->m_cCurrentMemoryInfo.chChannelNames[5], "Sub");
    RZ6FIRConfigWindowController w(m_pcDevice);
    EXPECT_TRUE(w.firMode4CHCheck()->isChecked());
    EXPECT_FALSE(w.firModeNUCheck()->isChecked() || w.firMode8CHCheck()->isChecked() ||
                 w.firMode2CHCheck()->isChecked());
    ASSERT_EQ(w.firModeChecks().size(), 4u);
    EXPECT_EQ(w.firModeChecks()[1], w.firMode2CHCheck());
    for (uint32_t o = 0; o < 8; ++o)
    {
        SCOPED_TRACE(o);
        EXPECT_EQ(w.coeffEnableChecks()[o]->isChecked(), o < 2);
        EXPECT_EQ(w.coeffLoadedChecks()[o]->isChecked(), o < 2);
        EXPECT_FALSE(w.coeffLoadedChecks()[o]->isEnabled());
        EXPECT_EQ(w.coeffLoadButtons()[o]->isEnabled(), o < 2);
        EXPECT_EQ(w.coeffEnableChecks()[o]->property("tag").toInt(), int(10 + o));
        EXPECT_EQ(w.coeffLoadButtons()[o]->property("tag").toInt(), int(20 + o));
        // Each row's outlets are found by their names.
        const QString n = QString::number(o + 1);
        EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("coeffEnableCheck") + n), w.coeffEnableChecks()[o]);
        EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("coeffLoadedCheck") + n), w.coeffLoadedChecks()[o]);
        EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("coeffLoadButton") + n), w.coeffLoadButtons()[o]);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("channelNameText") + n), w.channelNameTexts()[o]);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("fileNameText") + n), w.fileNameTexts()[o]);
    }
    EXPECT_EQ(w.fileNameTexts()[0]->text(), QStringLiteral("horn.txt"));
    EXPECT_EQ(w.channelNameTexts()[1]->text(), QStringLiteral("Sub"));
    EXPECT_EQ(w.lFIRData[0], RZ6_FIXED_HALF);
    EXPECT_FALSE(w.delayCompCheck()->isChecked());
}

TEST_F(RZ6FIRConfigWindowTest, ChangingTheModeAsksBeforeErasingLoadedCoefficients)
{
    const struct
    {
        const char* pszCase;
        uint8_t ucFrom;
        QCheckBox* (RZ6FIRConfigWindowController::*pmBox)() const;
        int32_t nAnswer; // -2: no question expected
        uint8_t ucMode;
        bool bCleared;
    } cases[] = {
        {"not used to 2 channels: no question", 0, &RZ6FIRConfigWindowController::firMode2CHCheck, -2, 3,
         false},
        {"8 to 4 channels, Cancel", 1, &RZ6FIRConfigWindowController::firMode4CHCheck, 1, 1, false},
        {"8 to 4 channels, Continue", 1, &RZ6FIRConfigWindowController::firMode4CHCheck, 0, 2, true},
        {"the mode in force", 1, &RZ6FIRConfigWindowController::firMode8CHCheck, -2, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        vDeviceFIR(c.ucFrom, 0x01);
        RZ6FIRConfigWindowController w(m_pcDevice);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        if (c.nAnswer >= 0)
            m_cPlatform.vQueueAlertAnswers({c.nAnswer});
        vClick((w.*c.pmBox)());
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + (c.nAnswer >= 0 ? 1 : 0));
        if (c.nAnswer >= 0)
            EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "This will erase any loaded FIR coefficients");
        EXPECT_EQ(w.ucFIRMode, c.ucMode);
        // The boxes follow the mode held, whatever was clicked.
        EXPECT_EQ(w.firMode8CHCheck()->isChecked(), c.ucMode == 1);
        EXPECT_EQ(w.firMode4CHCheck()->isChecked(), c.ucMode == 2);
        EXPECT_EQ(w.firMode2CHCheck()->isChecked(), c.ucMode == 3);
        const bool bModeTaken = c.ucMode != c.ucFrom;
        EXPECT_EQ(w.ucFIRUsedChannels, bModeTaken ? 0 : 0x01);
        EXPECT_EQ(w.ucFIRLoadedChannels, bModeTaken ? 0 : 0x01);
        EXPECT_EQ(w.delayCompCheck()->isChecked(), bModeTaken);
        EXPECT_EQ(w.lFIRData[0], c.bCleared ? 0 : RZ6_FIXED_HALF);
        EXPECT_EQ(w.strFilename[0].sGetString(), c.bCleared ? "" : "horn.txt");
    }
    // The device is untouched until OK.
    EXPECT_EQ(m_pcDevice->m_cCurrentMemoryInfo.ucFIRMode, 1);
}

TEST_F(RZ6FIRConfigWindowTest, EnablingCountsTheModesChannelsAndTheOutputsLinks)
{
    // Two channels in mode 3; output 1 enabled and loaded; outputs 3 and 4 linked.
    vDeviceFIR(3, 0x01);
    vLink(2, 3);
    {
        RZ6FIRConfigWindowController w(m_pcDevice);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        vClick(w.coeffEnableChecks()[2]); // 2 + 2 - 1 = 3 outputs: too many
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "Too many channels enabled. Change FIR config mode or disable another channel first");
        EXPECT_FALSE(w.coeffEnableChecks()[2]->isChecked());
        EXPECT_EQ(m_nFilePanels, 0);

        // An output on its own fits (2 + 1 - 1 = 2) and asks for its file at once; cancelled, it
        // stays enabled and not loaded, and OK is refused.
        m_strNextFile.clear();
        vClick(w.coeffEnableChecks()[5]);
        EXPECT_EQ(m_nFilePanels, 1);
        EXPECT_EQ(m_vecFileTypes, (QStringList{QStringLiteral("csv"), QStringLiteral("txt")}));
        EXPECT_TRUE(w.coeffEnableChecks()[5]->isChecked());
        EXPECT_FALSE(w.coeffLoadedChecks()[5]->isChecked());
        vClick(w.okButton());
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "Not all enabled channels have coefficients loaded");
        EXPECT_EQ(w.result(), 0u);

        // Disabling a loaded output clears its loaded mark; its coefficients stay in the window.
        vClick(w.coeffEnableChecks()[0]);
        EXPECT_FALSE(w.coeffLoadedChecks()[0]->isChecked());
        EXPECT_EQ(w.lFIRData[0], RZ6_FIXED_HALF);
        EXPECT_TRUE(w.fileNameTexts()[0]->text().isEmpty());
    }
    // A link byte that leaves the output's own bit out (as a unit's record or a file may) still
    // takes the output itself along: output 3 with output 4 is two outputs, too many beside output 1.
    vDeviceFIR(3, 0x01);
    m_pcDevice->m_cCurrentMemoryInfo.ucLinks[4 + 2] = 0x08;
    {
        RZ6FIRConfigWindowController w(m_pcDevice);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_EQ(w.getNumLinkedChannels(2), 2u);
        vClick(w.coeffEnableChecks()[2]);
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "Too many channels enabled. Change FIR config mode or disable another channel first");
        EXPECT_EQ(w.ucFIRUsedChannels, 0x01);
        EXPECT_EQ(m_nFilePanels, 1);
    }
    // Not used: ticking a box leaves it unticked and asks for nothing.
    vDeviceFIR(0, 0);
    RZ6FIRConfigWindowController w(m_pcDevice);
    vClick(w.coeffEnableChecks()[4]);
    EXPECT_FALSE(w.coeffEnableChecks()[4]->isChecked());
    EXPECT_EQ(m_nFilePanels, 1);
}

TEST_F(RZ6FIRConfigWindowTest, AFileLoadedForALinkedOutputFillsBothAndOKSendsTheConfiguration)
{
    vDeviceFIR(0, 0);
    vLink(1, 2);
    RZ6FIRConfigWindowController w(m_pcDevice);
    vClick(w.firMode4CHCheck());
    ASSERT_EQ(w.ucFIRMode, 2);
    vChooseFile("pair.csv", "0.5,0.25\n0.25\n");
    vClick(w.coeffEnableChecks()[1]);
    for (uint32_t o : {1u, 2u})
    {
        SCOPED_TRACE(o);
        EXPECT_TRUE(w.coeffEnableChecks()[o]->isChecked());
        EXPECT_TRUE(w.coeffLoadedChecks()[o]->isChecked());
        EXPECT_EQ(w.fileNameTexts()[o]->text(), QStringLiteral("pair.csv"));
        EXPECT_EQ(w.lFIRData[o * 1024 + 0], RZ6_FIXED_HALF);
        EXPECT_EQ(w.lFIRData[o * 1024 + 1], RZ6_FIXED_QUARTER);
        EXPECT_EQ(w.lFIRData[o * 1024 + 2], RZ6_FIXED_QUARTER);
        EXPECT_EQ(w.lFIRData[o * 1024 + 3], 0);
    }
    EXPECT_EQ(w.ucFIRUsedChannels, 0x06);
    // A file the reader refuses changes nothing.
    vChooseFile("loud.txt", "4.0\n1.0\n");
    vClick(w.coeffLoadButtons()[1]);
    EXPECT_EQ(w.lFIRData[1024], RZ6_FIXED_HALF);
    EXPECT_EQ(w.fileNameTexts()[1]->text(), QStringLiteral("pair.csv"));

    vClick(w.okButton());
    EXPECT_EQ(w.result(), 1u);
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    const RZ6DeviceMemoryInfo& r = m_pcDevice->m_cCurrentMemoryInfo;
    EXPECT_EQ(r.ucFIRMode, 2);
    EXPECT_EQ(r.ucFIRChannelMask, 0x06);
    EXPECT_EQ(r.ulFIRFlags, 1u);
    EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.plGetFIRTaps(2)[1], RZ6_FIXED_QUARTER);
    EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_strFIRName[1].sGetString(), "pair.csv");
}

TEST_F(RZ6FIRConfigWindowTest, OKCancelAndClosingEndTheWindowWithTheirResults)
{
    // Not used: OK is taken at once and the device gets mode 0.
    vDeviceFIR(1, 0x01);
    {
        RZ6FIRConfigWindowController w(m_pcDevice);
        vClick(w.firModeNUCheck());
        vClick(w.okButton());
        EXPECT_EQ(w.result(), 1u);
        EXPECT_EQ(m_pcDevice->m_cCurrentMemoryInfo.ucFIRMode, 0);
    }
    vDeviceFIR(1, 0x01);
    const struct
    {
        const char* pszCase;
        std::function<void(RZ6FIRConfigWindowController&)> fnEnd;
        uint32_t ulResult;
    } cases[] = {
        {"Cancel", [](RZ6FIRConfigWindowController& w) { w.cancelButton()->click(); }, 0},
        {"closed", [](RZ6FIRConfigWindowController& w) { w.close(); }, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto& w = static_cast<RZ6FIRConfigWindowController&>(d);
                m_cPlatform.vQueueAlertAnswers({0});
                w.firMode2CHCheck()->click();
                c.fnEnd(w);
            });
        // Through the device's command, as the panel's FIR Config button gives it.
        vCommand(37);
        EXPECT_EQ(m_pcDevice->m_cCurrentMemoryInfo.ucFIRMode, 1);
        EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.plGetFIRTaps(0)[0], RZ6_FIXED_HALF);
        RZ6FIRConfigWindowController w(m_pcDevice);
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { c.fnEnd(w); });
        CDialogRunner::vRunSheet(w);
        EXPECT_EQ(w.result(), c.ulResult);
    }
}
