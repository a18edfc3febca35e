// The RZ8 panel's context menu: which items the device, channel and module menus offer, in order,
// by view, copy buffer, EQ bypass and the device's state; and the family's services running the
// preset recall options window.

#include "RZ8PanelTestSupport.h"

#include "devices/rz8/RZ8CopyBuffer.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/rz8/RZ8ChannelMenu.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"

#include <QDialog>

#include <string>
#include <vector>

using namespace rz8panel;

namespace
{
std::vector<std::string> vecRZ8MenuTitles(CRZ8Device& d, int32_t lIndex, int32_t nView)
{
    std::vector<std::string> vec;
    for (const CRZ8ChannelMenu::CItem& c : CRZ8ChannelMenu::vecBuildItems(d, lIndex, nView))
        vec.push_back((c.bSeparatorBefore ? "-" : "") + c.strTitle + (c.bSeparatorAfter ? "-" : ""));
    return vec;
}
} // namespace

TEST_F(RZ8PanelTest, ContextMenusOfferWhatTheChannelAndDeviceAllow)
{
    using V = std::vector<std::string>;
    CRZ8Device& d = *m_pcDevice;
    EXPECT_EQ(vecRZ8MenuTitles(d, 3, 1),
              (V{"Copy Input Channel", "-Reset EQ", "Bypass Channel EQ-", "Copy Device"}));
    EXPECT_EQ(vecRZ8MenuTitles(d, 3, 4), (V{"Copy Device"})) << "a channel off the channel views";
    EXPECT_EQ(vecRZ8MenuTitles(d, -1, 0), (V{"Copy Device"}));
    EXPECT_EQ(vecRZ8MenuTitles(d, 10, 2),
              (V{"Reset EQ", "Bypass Channel EQ-", "Export Module-", "Copy Device"}));

    m_pcCore->m_cRZ8Copy.ulState = RZ8_COPY_INPUT_CHANNEL;
    d.m_abEQBypassToggle[3] = 1;
    EXPECT_EQ(vecRZ8MenuTitles(d, 3, 2),
              (V{"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only",
                 "Paste Input Channel DEQ Only", "-Reset EQ", "Unbypass Channel EQ-", "Copy Device"}));

    m_pcCore->m_cRZ8Copy.ulState = RZ8_COPY_DEVICE;
    EXPECT_EQ(vecRZ8MenuTitles(d, -1, 4), (V{"Copy Device", "Paste Device"}));

    // A known unit that is away while the program is online can be replaced.
    const uint8_t aMAC[6] = {0x00, 0x1D, 0xC1, 0x08, 0x00, 0x01};
    std::copy(std::begin(aMAC), std::end(aMAC), d.m_ucMAC);
    EXPECT_EQ(vecRZ8MenuTitles(d, -1, 4), (V{"Copy Device", "Paste Device", "-Replace Device"}));

    // A module on the Modules view is exported only while its module may be.
    EXPECT_EQ(vecRZ8MenuTitles(d, 2, 5).size(), 4u);
    d.m_ucModuleExportable[2] = 0;
    EXPECT_EQ(vecRZ8MenuTitles(d, 2, 5), (V{"Copy Device", "Paste Device", "-Replace Device"}));
}

TEST_F(RZ8PanelTest, RightPressesOpenTheMenuOfTheirPlace)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4);
    EXPECT_EQ(p.lGetContextMenuIndex(CXPPoint{400, 400}), -1) << "the device";
    vCommand(9, 2);
    vCommand(1);
    EXPECT_EQ(p.lGetContextMenuIndex(CXPPoint{300, 300}), 2) << "under the graph's top";
    EXPECT_EQ(p.lGetContextMenuIndex(CXPPoint{300, 60}), -2) << "the header";
    EXPECT_EQ(p.lGetContextMenuIndex(CXPPoint{300, 678}), -2) << "the bottom margin";
    p.vSetView(5);
    ASSERT_EQ(p.nHitTestModule(CXPPoint{300, 300}), 2);
    EXPECT_EQ(p.lGetContextMenuIndex(CXPPoint{300, 300}), m_pcDevice->ulGetChannelModuleSlot(2))
        << "the module";
    EXPECT_EQ(p.lGetContextMenuIndex(CXPPoint{300, 60}), -2) << "the header";
}

TEST_F(RZ8PanelTest, TheFamilysServicesRunThePresetWindows)
{
    // Closed without an answer: the recall does not go ahead, nothing is stored.
    QString strShown;
    const auto fnPrevious = CDialogRunner::fnSetDialogDriver([&](QDialog& d) { strShown = d.objectName(); });
    EXPECT_EQ(m_cServices.nRunPresetRecallOptionsDialog(*m_pcDevice, true, "links", true, "groups"), -1);
    EXPECT_EQ(strShown, QStringLiteral("RZ8PresetRecallRunTimeOptionsWindowController"));
    strShown.clear();
    EXPECT_EQ(m_cServices.nRunPresetStoringDialog(*m_pcDevice, 0x1F), 0u);
    EXPECT_EQ(strShown, QStringLiteral("RZ8PresetStoringWindowController"));
    CDialogRunner::fnSetDialogDriver(fnPrevious);
}

// A pasted input takes the copied one's name: its selection button and every output source list
// that names the inputs show the new name.
TEST_F(RZ8PanelTest, APastedInputsNameReachesTheButtonsAndTheOutputSourceLists)
{
    CRZ8ControlPanel& p = panel();
    CRZ8Device& d = *m_pcDevice;
    d.m_cCurrentChannels.m_acInputs[0].m_cInputInfo.vSetName("Kick");
    d.m_cCurrentChannels.m_acOutputs[1].m_acSourceSelects[0].m_ucEnable = RZ8_SOURCE_INPUT_CHANNEL;
    p.vFillSourceCombo(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, 1, 0, RZ8_SOURCE_INPUT_CHANNEL);
    ASSERT_TRUE(bPumpUntil([&] { return p.m_pcOutputSourceCombo[1][0]->m_vecItems.size() == 8; }));
    ASSERT_EQ(p.m_pcOutputSourceCombo[1][0]->m_vecItems[2].sGetString(), "Input C");

    d.vHandleDeviceMenuCommand(3, 0); // Copy Input Channel
    d.vHandleDeviceMenuCommand(6, 2); // Paste Input Channel
    ASSERT_EQ(d.m_cCurrentChannels.m_acInputs[2].m_cInputInfo.strGetName(), "Kick");
    ASSERT_TRUE(
        bPumpUntil([&] { return p.m_pcOutputSourceCombo[1][0]->m_vecItems[2].sGetString() == "Kick"; }));
    EXPECT_EQ(p.m_pcInputSelectButton[2]->m_strCaption.sGetString(), "Kick");
    EXPECT_EQ(p.m_pcOutputSourceCombo[1][0]->m_vecItems[0].sGetString(), "Kick");
}
