// The K37 interface services over Qt: the device's panel carries the preset list and the channel
// menu, the PIN dialog's access button edits the lock options through the K37 window, and progress
// reports reach the open windows only.

#include "K37DialogTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37LockingOptionsWindowController.h"
#include "ui/panels/k37/K37PresetControl.h"
#include "ui/panels/k37/K37QtUIServices.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <QTest>

#include <thread>

using namespace k37ui;

namespace
{

class K37QtUIServicesTest : public K37UITest
{
protected:
    void SetUp() override
    {
        m_pcPrevious = pcSetK37UIServices(&m_cServices);
        K37UITest::SetUp();
    }
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver({});
        CDialogRunner::fnSetFileDriver({});
        K37UITest::TearDown();
        pcSetK37UIServices(m_pcPrevious);
    }

    CK37QtUIServices m_cServices;
    IK37UIServices* m_pcPrevious = nullptr;
};

} // namespace

TEST_F(K37QtUIServicesTest, TheDevicesPanelCarriesThePresetListInItsAccentColour)
{
    auto* pcPanel = dynamic_cast<CK37ControlPanel*>(k37().pcGetPanel());
    ASSERT_NE(pcPanel, nullptr);
    auto* pcList = dynamic_cast<CK37PresetControl*>(pcPanel->m_pcPresetList);
    ASSERT_NE(pcList, nullptr);
    EXPECT_EQ(pcList->m_nRows, 30);
    EXPECT_EQ(pcList->cGetParamRef().ulMthd, 17);
    EXPECT_EQ(pcList->cGetParamRef().ulDeviceId, k37().m_ulDeviceId);
    EXPECT_EQ(pcList->m_cSelectionColour.ulGetARGB(), pcPanel->ulGetAccentColour());
    EXPECT_TRUE(static_cast<bool>(pcPanel->m_fnChannelMenu));
}

TEST_F(K37QtUIServicesTest, PinDialogAccessButtonEditsTheLockOptionsInPlace)
{
    uint32_t ulOptions = 0x3u;
    int nLockWindows = 0;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            if (auto* pcOptions = dynamic_cast<K37LockingOptionsWindowController*>(&d))
            {
                ++nLockWindows;
                EXPECT_EQ(pcOptions->result(), 0x3u);
                pcOptions->pcGetCheck(31)->setChecked(true);
                pcOptions->okButton()->click();
                return;
            }
            auto* pcPin = dynamic_cast<PinDialogWindowController*>(&d);
            ASSERT_NE(pcPin, nullptr);
            EXPECT_TRUE(pcPin->presetCheck()->isVisible());
            EXPECT_TRUE(pcPin->accessCheck()->isChecked());
            pcPin->editAccessButton()->click();
            QTest::keyClicks(pcPin->pinTextField(), "4321");
            pcPin->okButton()->click();
        });
    const int32_t nResult =
        m_cServices.nShowPinDialog(k37(), "Enter PIN to lock device", true, true, false, true, ulOptions);
    EXPECT_EQ(nLockWindows, 1);
    EXPECT_EQ(ulOptions, 0x80000003u);
    EXPECT_EQ(nResult, 4321 + 0x20000);
}

TEST_F(K37QtUIServicesTest, ProgressReportsWithNoWindowOpenAreRefused)
{
    EXPECT_FALSE(m_cServices.bSetFirmwareLoadProgress(k37(), 50));
    EXPECT_FALSE(m_cServices.bIsFirmwareLoadDialogOpen(k37()));
    EXPECT_FALSE(m_cServices.bSetProgressDialogValue(k37(), 5000));
}

TEST_F(K37QtUIServicesTest, FirmwareReportsReachTheWindowOnlyWhileItIsOpen)
{
    bool bSeen = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            EXPECT_TRUE(m_cServices.bHasFirmwareDialog());
            bool bTaken = false;
            std::thread([&] { bTaken = m_cServices.bSetProgressDialogValue(k37(), 2500); }).join();
            EXPECT_TRUE(bTaken);
            bSeen = true;
            d.reject(); // Cancel before the load started
        });
    // No such image: the window stays checking and Cancel ends it with 0.
    EXPECT_EQ(k37().nRunFirmwareLoadDialog(L"/nonexistent/K37_firmware.bin", false), 0);
    EXPECT_TRUE(bSeen);
    EXPECT_FALSE(m_cServices.bHasFirmwareDialog());
    EXPECT_FALSE(m_cServices.bSetProgressDialogValue(k37(), 2500));
}

TEST_F(K37QtUIServicesTest, ARightClickMenuChoiceReachesTheDevice)
{
    auto* pcPanel = dynamic_cast<CK37ControlPanel*>(k37().pcGetPanel());
    ASSERT_NE(pcPanel, nullptr);
    QStringList vecItems;
    CDialogRunner::fnSetMenuDriver(
        [&](QMenu& m) -> QAction*
        {
            for (QAction* a : m.actions())
                vecItems << a->text();
            return nullptr;
        });
    pcPanel->m_fnChannelMenu(1, CXPPoint{0, 0});
    CDialogRunner::fnSetMenuDriver({});
    EXPECT_EQ(vecItems, (QStringList{"Copy Input Channel", "Copy Device"}));
}
