// The K37 routing wizard: the modes each model offers, the link bytes a mode sets, and OK writing
// the mode and links into the device's current settings while Cancel leaves them.

#include "K37DialogTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/k37/RoutingWizardWindowController.h"

#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstring>

using namespace k37ui;

namespace
{

class K37RoutingWizardTest : public K37UITest
{
protected:
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver({});
        K37UITest::TearDown();
    }
    std::array<uint8_t, 12> links() const
    {
        std::array<uint8_t, 12> a{};
        std::memcpy(a.data(), m_pcK37->m_sCurrentMemoryInfo.ucLinks, 12);
        return a;
    }
};

} // namespace

TEST_F(K37RoutingWizardTest, ModesOfferedByModel)
{
    RoutingWizardWindowController w(&k37());
    w.show();
    for (uint32_t m = 0; m < 8; ++m)
        EXPECT_EQ(w.pcGetModeButton(m)->isVisible(), m <= 5) << m;
    EXPECT_EQ(w.pcGetModeButton(3)->text(), QStringLiteral("2x4 Crossover"));
    EXPECT_EQ(w.pcGetModeButton(7)->objectName(), QStringLiteral("routingMode2x2_2"));

    CK37Device cLettered(m_pcCore.get(), 206, 70, CXPString("Six outputs"));
    RoutingWizardWindowController v(&cLettered);
    v.show();
    for (uint32_t m = 0; m < 8; ++m)
        EXPECT_EQ(v.pcGetModeButton(m)->isVisible(), m <= 1 || m >= 6) << m;
}

TEST_F(K37RoutingWizardTest, OKWritesTheModeAndItsLinksCancelLeavesThem)
{
    const auto before = links();
    RoutingWizardWindowController c(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            c.pcGetModeButton(4)->click();
            c.cancelButton()->click();
        });
    CDialogRunner::vRunSheet(c);
    EXPECT_EQ(c.result(), 0u);
    EXPECT_EQ(links(), before);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 0);

    RoutingWizardWindowController w(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            vSaveWidget("k37_routing_wizard", d);
            w.pcGetModeButton(3)->click();
            w.okButton()->click();
        });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(w.result(), 1u);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 3);
    EXPECT_EQ(links(), (std::array<uint8_t, 12>{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22,
                                                0x44, 0x88}));

    // Mode 7 on a six-output model keeps the bytes of outputs 7 and 8.
    CK37Device cLettered(m_pcCore.get(), 206, 71, CXPString("Six outputs"));
    cLettered.m_sCurrentMemoryInfo.ucLinks[10] = 0x77;
    cLettered.m_sCurrentMemoryInfo.ucLinks[11] = 0x66;
    RoutingWizardWindowController v(&cLettered);
    v.routingChanged(2); // not offered here: nothing
    EXPECT_EQ(v.ulGetRoutingMode(), 0u);
    v.routingChanged(7);
    EXPECT_EQ(v.ucGetLinking(), (std::array<uint8_t, 12>{0x03, 0x03, 0x04, 0x08, 0x05, 0x0A, 0x05, 0x0A, 0x10,
                                                         0x20, 0x77, 0x66}));
}
