// The RZ6 panel's Routing Wizard button (device command 22) runs the shared routing wizard over the
// device: the window sees the device's stored mode and twelve link bytes, the dialog-open flag is up
// while it runs, OK leaves the chosen mode and links in the device's record and Cancel leaves it.

#include "RZ6PanelTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/RoutingWizardWindowController.h"

#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstring>

using namespace rz6panel;

namespace
{
class RZ6RoutingWizardTest : public RZ6PanelTest
{
protected:
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPrevious);
        RZ6PanelTest::TearDown();
    }
    std::array<uint8_t, 12> links()
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        std::array<uint8_t, 12> a{};
        std::memcpy(a.data(), m_pcDevice->m_cCurrentMemoryInfo.ucLinks, 12);
        return a;
    }
    CDialogRunner::DialogDriver m_fnPrevious;
};
} // namespace

TEST_F(RZ6RoutingWizardTest, TheButtonRunsTheWizardOverTheDeviceAndOKAppliesIt)
{
    int nShown = 0;
    bool bFlagWhileOpen = false;
    bool bOK = false;
    m_fnPrevious = CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* pc = dynamic_cast<RoutingWizardWindowController*>(&d);
            ASSERT_NE(pc, nullptr);
            ++nShown;
            bFlagWhileOpen = m_pcDevice->m_bDialogOpen;
            EXPECT_EQ(pc->ulGetLinkInputs(), 4u);
            EXPECT_TRUE(pc->pcGetModeButton(0)->isChecked());
            pc->pcGetModeButton(3)->click();
            (bOK ? pc->okButton() : pc->cancelButton())->click();
        });
    const std::array<uint8_t, 12> aucBefore = links();
    vCommand(22);
    EXPECT_EQ(nShown, 1);
    EXPECT_TRUE(bFlagWhileOpen);
    EXPECT_FALSE(m_pcDevice->m_bDialogOpen);
    EXPECT_EQ(m_pcDevice->m_cCurrentMemoryInfo.ucRoutingMode, 0);
    EXPECT_EQ(links(), aucBefore);

    bOK = true;
    vCommand(22);
    EXPECT_EQ(nShown, 2);
    EXPECT_EQ(m_pcDevice->m_cCurrentMemoryInfo.ucRoutingMode, 3);
    EXPECT_EQ(links(), (std::array<uint8_t, 12>{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22,
                                                0x44, 0x88}));
}
