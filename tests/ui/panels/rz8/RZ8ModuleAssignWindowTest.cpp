// The module channel assignment window over an RZ8 device, and the panel's commands that open it:
// a module of the library (54) and "Load Custom Module" (40). The window is driven as a user would:
// outputs chosen in its drop-downs, then OK or Cancel.

#include "RZ8PanelTestSupport.h"

#include "devices/rz8/RZ8ModuleFile.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/ModuleChannelAssignWindowController.h"

#include <QComboBox>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace rz8panel;

namespace
{
// Builds a module of lWays channels with one limits entry and one output entry per way. lWays must
// not be negative, because it becomes the size of both vectors. Only the first way gets a name.
CRZ8ModuleFileData cAssignTestModule(const std::string& strName, int32_t lWays,
                                     const std::string& strPassword = {})
{
    CRZ8ModuleFileData d;
    d.cModule.m_strName = strName;
    d.cModule.m_strPassword = strPassword;
    d.cModule.m_ulNumWays = lWays;
    d.cModule.m_ucWayOutputs.fill(255);
    d.cModule.m_strWayNames[0] = "LF";
    d.vecLimits.resize(size_t(lWays));
    d.vecOutputs.resize(size_t(lWays));
    for (CRZ8OutputChannel& o : d.vecOutputs)
        o.vSetDefaults();
    return d;
}

// Module data as the window gets it from the library: the blob behind a fresh header word.
std::string strAssignTestData(const CRZ8ModuleFileData& d)
{
    // The length 4 is given because the literal holds zero bytes; without it the string would end
    // after the first byte.
    return std::string("\x02\0\0\0", 4) + strBuildRZ8ModuleBlob(d);
}

// The dialog driver is shared beyond the fixture, so vDrive keeps the one it replaces and TearDown
// puts it back. Call vDrive once per test: a second call would save the test's own driver as the
// previous one, and that driver holds a pointer to this fixture.
class RZ8ModuleAssignTest : public RZ8PanelTest
{
protected:
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPreviousDriver);
        RZ8PanelTest::TearDown();
    }
    // Every window shown is handed to fn (as ModuleChannelAssignWindowController).
    void vDrive(std::function<void(ModuleChannelAssignWindowController&)> fn)
    {
        // fn is captured by value because the driver runs after vDrive has returned. Whatever fn
        // itself refers to must live until the last window is closed.
        m_fnPreviousDriver = CDialogRunner::fnSetDialogDriver(
            [this, fn](QDialog& d)
            {
                // Counted before the type is checked, so a count of 0 means no dialog of any kind
                // was shown.
                ++m_nShown;
                if (auto* pc = dynamic_cast<ModuleChannelAssignWindowController*>(&d))
                    fn(*pc);
            });
    }
    // The position in the list is the channel and the value its output, both from zero: {4, 5}
    // puts channel 0 on output 4 and channel 1 on output 5.
    static void vChoose(ModuleChannelAssignWindowController& w, std::initializer_list<int32_t> lst)
    {
        size_t k = 0;
        for (int32_t o : lst)
            w.vChoose(k++, o);
    }
    void vCommandText(int32_t lMethod, const std::string& strText)
    {
        CParamValue v(ParamRef{id(), -1, 0, lMethod, 0, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strText);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr,
                                   CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }
    // An output without a module gives an empty string; the negative index must be caught before
    // it is cast to size_t.
    std::string strModuleOn(int32_t lOutput)
    {
        const int32_t m = m_pcDevice->nGetModuleOfChannel(lOutput);
        return m < 0 ? std::string() : m_pcDevice->m_cCurrentModules[size_t(m)].m_strName;
    }

    CDialogRunner::DialogDriver m_fnPreviousDriver;
    int32_t m_nShown = 0;
};
} // namespace

TEST_F(RZ8ModuleAssignTest, OKIsOfferedOnceEveryChannelHasAnOutputAndLoadsAfterTheConfirmation)
{
    const std::string strData = strAssignTestData(cAssignTestModule("Top 2-way", 2));
    const CRZ8ModuleFileData d = cAssignTestModule("Top 2-way", 2);
    std::vector<bool> vecOK;
    vDrive(
        [&](ModuleChannelAssignWindowController& w)
        {
            EXPECT_TRUE(w.channelCombo(2)->isHidden());
            EXPECT_EQ(w.channelCombo(0)->count(), 9); // "Unassigned" and the eight outputs
            // First of three samples: nothing chosen, then the second row cleared again with -1,
            // then both rows set. They give false, false, true.
            vecOK.push_back(w.okButton()->isEnabled());
            w.vChoose(0, 4); // the first choice fills the second row with output 5
            EXPECT_EQ(w._channelSelections[1], 5);
            w.vChoose(1, -1);
            vecOK.push_back(w.okButton()->isEnabled());
            w.vChoose(1, 5);
            vecOK.push_back(w.okButton()->isEnabled());
            w.okButton()->click();
        });
    // The call returns only once the window is closed, so vecOK is complete and the raw pointer
    // into strData stays valid throughout.
    const uint32_t ulResult = m_cServices.ulRunModuleChannelAssignDialog(
        *m_pcDevice, reinterpret_cast<const uint8_t*>(strData.data()), uint32_t(strData.size()), {},
        d.cModule, true);
    EXPECT_EQ(ulResult, 1u);
    EXPECT_EQ(vecOK, (std::vector<bool>{false, false, true}));
    // The device asked first which modules go.
    const auto vecAlerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(vecAlerts.size(), 1u);
    // The message counts channels from one, so output 4 appears as channel 5.
    EXPECT_NE(vecAlerts[0].strText.find("Channel 5 is currently used by: "), std::string::npos);
    EXPECT_NE(vecAlerts[0].strText.find("Continue?"), std::string::npos);
    EXPECT_EQ(strModuleOn(4), "Top 2-way");
    EXPECT_EQ(strModuleOn(5), "Top 2-way");
}

TEST_F(RZ8ModuleAssignTest, CancelInTheConfirmationKeepsTheWindowAndTheDevice)
{
    const std::string strData = strAssignTestData(cAssignTestModule("Top 2-way", 2));
    const CRZ8ModuleFileData d = cAssignTestModule("Top 2-way", 2);
    // Read from the device instead of written as a literal, so the test does not depend on which
    // module sits there at the start.
    const std::string strBefore = strModuleOn(4);
    bool bStillOpen = false;
    vDrive(
        [&](ModuleChannelAssignWindowController& w)
        {
            vChoose(w, {4, 5});
            // Queued before okPressed, because the confirmation is asked and answered inside that
            // call.
            m_cPlatform.vQueueAlertAnswers({1});
            w.okPressed();
            // Must be read before the Cancel click below, which closes the window. A result of 0
            // alone would not do, since a cancelled dialog has it too.
            bStillOpen = w.isVisible() && w.result() == 0;
            w.cancelButton()->click();
        });
    EXPECT_EQ(m_cServices.ulRunModuleChannelAssignDialog(*m_pcDevice,
                                                         reinterpret_cast<const uint8_t*>(strData.data()),
                                                         uint32_t(strData.size()), {}, d.cModule, true),
              0u);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(strModuleOn(4), strBefore);
}

TEST_F(RZ8ModuleAssignTest, LibraryModuleOpensTheWindowAndClosesThePopUp)
{
    vDrive(
        [&](ModuleChannelAssignWindowController& w)
        {
            EXPECT_FALSE(w._canExportModule) << "a module with a password is not exported from the library";
            vChoose(w, {6});
            w.okButton()->click();
        });
    // Opened by hand, so that finding it closed at the end shows the command did it.
    panel().vSetPopupOpen(true);
    // Command 54 takes the bytes of the module file as its text, not a path.
    vCommandText(
        54, strBuildRZ8ModuleFileBytes(strBuildRZ8ModuleBlob(cAssignTestModule("Lib Sub", 1, "secret"))));
    EXPECT_EQ(m_nShown, 1);
    EXPECT_EQ(strModuleOn(6), "Lib Sub");
    // The password stays with the module after loading, so the device does not export it either.
    EXPECT_FALSE(m_pcDevice->bIsModuleExportable(m_pcDevice->nGetModuleOfChannel(6)));
    EXPECT_FALSE(panel().bIsPopupOpen());

    // Bytes that are no module file: refused with their message, no window, nothing changed.
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    // Three groups of four bytes and the seven letters make 19; the explicit length keeps the zero
    // bytes.
    vCommandText(54, std::string("\x02\0\0\0\x01\0\0\0\x40\0\0\0garbage", 19));
    EXPECT_EQ(m_nShown, 1);
    const auto vecAlerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(vecAlerts.size(), nAlerts + 1);
    EXPECT_EQ(vecAlerts.back().strText, RZ8_MODULE_LOAD_CORRUPT);
    EXPECT_EQ(strModuleOn(6), "Lib Sub");
}

TEST_F(RZ8ModuleAssignTest, CustomModuleIsLoadedByItsPathOnlyForTheFamilysExtension)
{
    const std::filesystem::path cDir = std::filesystem::temp_directory_path();
    // The process id keeps test runs at the same time from sharing files.
    const std::string strStem = "rz8-assign-window-" + std::to_string(::getpid());
    const std::filesystem::path cWrong = cDir / (strStem + ".qvlmod"), cRight = cDir / (strStem + ".QVLmod");
    // Both files get the same blob, so only the letter case of the extension can explain a
    // different outcome.
    const std::string strBlob = strBuildRZ8ModuleBlob(cAssignTestModule("Custom 1-way", 1));
    ASSERT_TRUE(bWriteRZ8ModuleFile(cWrong.wstring(), strBlob));
    ASSERT_TRUE(bWriteRZ8ModuleFile(cRight.wstring(), strBlob));
    vDrive(
        [&](ModuleChannelAssignWindowController& w)
        {
            EXPECT_TRUE(w._fileData.empty());
            EXPECT_TRUE(w._canExportModule) << "no password";
            vChoose(w, {7});
            w.okButton()->click();
        });
    m_cPlatform.vQueueFileToOpen(cWrong.wstring());
    vCommand(40);
    // Checked between the two commands, since the total at the end would not tell which file
    // opened the window.
    EXPECT_EQ(m_nShown, 0);
    m_cPlatform.vQueueFileToOpen(cRight.wstring());
    vCommand(40);
    // The files go before the last checks, which need only the device. The EXPECT above does not
    // end the test, so a failure there still reaches this cleanup.
    std::filesystem::remove(cWrong);
    std::filesystem::remove(cRight);
    EXPECT_EQ(m_nShown, 1);
    EXPECT_EQ(strModuleOn(7), "Custom 1-way");
}
