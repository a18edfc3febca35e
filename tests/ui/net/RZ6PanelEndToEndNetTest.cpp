// The RZ6 control panel end to end inside a private network namespace: the application's delegate
// (real core, Qt platform services, message pump) with the RZ6 family registered as the application
// registers it takes an emulated unit at 10.77.0.10 into the system; the device's panel opens in its
// floating window as a double click on the side bar opens it and shows the unit's gain on its fader
// and value box; a drag of that fader through the hosting view reaches the unit's current settings.
// Everything runs on the test's main thread, which pumps the Qt event loop while it waits.

#include "AppNetRig.h"
#include "NetworkGuard.h"
#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6EmulatedImage.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include "core/DeviceFamilyRegistry.h"
#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6Family.h"
#include "platform/PanelHostView.h"
#include "ui/panels/rz6/RZ6ControlPanel.h"
#include "ui/panels/rz6/RZ6PanelFamily.h"
#include "ui/shell/ControlPanel.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ6PanelMacBase = {0x00, 0x1D, 0xC1, 0x62, 0x00, 0x21};
constexpr int32_t RZ6_PANEL_IN_B = 1;

// The RZ6 family as the application registers it: the panel's services first, then the engine's.
struct SRZ6PanelFamilies
{
    SRZ6PanelFamilies()
    {
        vRegisterRZ6PanelFamily();
        vRegisterRZ6Family();
    }
    ~SRZ6PanelFamilies()
    {
        vUnregisterDeviceFamily(RZ6_DEVICE_FAMILY);
        vUnregisterRZ6PanelFamily();
    }
};

int32_t lUnitGain(CDeviceEmulator& emu, int32_t lChannel)
{
    int32_t lGain = 0;
    emu.vInspectDevice(0, [&](const CEmulatedDevice& d)
                       { lGain = CRZ6FamilyHandler::pcGetState(d)->m_cCurrent.lGetGain(lChannel); });
    return lGain;
}

} // namespace

TEST(RZ6PanelEndToEnd, ThePanelOpensOnTheUnitsGainAndAFaderDragReachesTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            SRZ6PanelFamilies cFamilies;

            CEmulatorConfig c =
                cNamespaceUnits(301, 1, kRZ6PanelMacBase, 63, std::make_shared<CRZ6FamilyHandler>());
            CDeviceEmulator emu(c);
            emu.vModifyDevice(0,
                              [](CEmulatedDevice& d)
                              {
                                  int32_t lBlock = 0;
                                  const size_t ulAt = CRZ6EmulatedImage::ulGainAt(RZ6_PANEL_IN_B, lBlock);
                                  CRZ6FamilyHandler::pcGetState(d)->m_cCurrent.vSetWord(lBlock, ulAt, -1250);
                              });
            std::string strError;
            ASSERT_TRUE(emu.bStart(strError)) << strError;
            SEmulatorStop cStop{emu};
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);
            ASSERT_TRUE(rig.core().m_bOnline);

            // The unit in the system, its settings read.
            const auto gainOf = [](CRZ6Device& p) {
                return p.cGetParameter(ParamRef{p.m_ulDeviceId, RZ6_PANEL_IN_B, 0, 0, 0, 0}).lValue;
            };
            CRZ6Device* pDevice = rig.pcWaitForUnit<CRZ6Device>(
                [&](CRZ6Device& p) { return p.nGetQueueLength() == 0 && gainOf(p) == -1250; }, 20s);
            const auto gain = [&]
            {
                std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                return gainOf(*pDevice);
            };
            ASSERT_NE(pDevice, nullptr) << "no RZ6 unit came online and was read";

            // Opened as the side bar's double click opens it: the panel in its floating window.
            pDevice->vOpenControlPanel();
            ASSERT_EQ(rig.m_pcDelegate->vecControlPanels().size(), 1);
            ControlPanel* pWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CRZ6ControlPanel*>(pWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = pWindow->panelSubView();
            ASSERT_NE(pView, nullptr);
            ASSERT_EQ(pPanel->nGetView(), CRZ6ControlPanel::VIEW_MAIN);
            bPumpUntil([] { return false; }, 100ms);

            CFaderControl* pFader = pPanel->m_pcChannelFader[RZ6_PANEL_IN_B];
            CTextControl* pText = pPanel->m_pcChannelGainText[RZ6_PANEL_IN_B];
            ASSERT_TRUE(pFader && pText);
            ASSERT_TRUE(pFader->bIsVisible());
            EXPECT_NE(pText->strFormatValue().sGetString().find("-12.5"), std::string::npos)
                << pText->strFormatValue().sGetString();

            // A drag of input B's fader thumb 40 pixels up, through the hosting view.
            const CXPRect rThumb = pFader->cGetThumbRect();
            const QPoint cGrab = cCentre(rThumb);
            vSendMouse(pView, QEvent::MouseMove, cGrab, Qt::NoButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonPress, cGrab, Qt::LeftButton, Qt::LeftButton);
            for (int dy = 10; dy <= 40; dy += 10)
                vSendMouse(pView, QEvent::MouseMove, cGrab - QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cGrab - QPoint(0, 40), Qt::LeftButton,
                       Qt::NoButton);
            const int32_t lDragged = gain();
            EXPECT_GT(lDragged, -1250) << "the drag did not raise the gain";
            EXPECT_LT(pFader->cGetThumbRect().top, rThumb.top) << "the thumb did not follow the drag";

            // The unit's current settings hold what the panel shows.
            const bool bArrived = bPumpUntil([&] { return lUnitGain(emu, RZ6_PANEL_IN_B) == lDragged; }, 10s);
            EXPECT_TRUE(bArrived) << "unit gain " << lUnitGain(emu, RZ6_PANEL_IN_B) << ", panel " << lDragged;
        });
}
