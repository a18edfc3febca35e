// The RZ8 control panel end to end inside a private network namespace: the application's delegate
// (real core, Qt platform services, message pump) with the RZ8 family registered as the application
// registers it takes an emulated GF73 at 10.77.0.10 into the system; the device's panel opens in its
// floating window as a double click on the side bar opens it, and shows the unit's values (a gain, a
// delay, a stored preset's name on the Presets page). The unit's values then change on the unit
// itself; the program reads it back, and the open panel shows the new values where it repaints.
// Everything runs on the test's main thread, which pumps the Qt event loop while it waits.

#include "AppNetRig.h"
#include "PanelFollowsUnit.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8EmulatedImage.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "platform/PanelHostView.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8PanelFamily.h"
#include "ui/panels/rz8/RZ8PresetControl.h"
#include "ui/shell/ControlPanel.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8PanelMacBase = {0x00, 0x1D, 0xC1, 0x6F, 0x00, 0x01};

// The RZ8 family as the application registers it: the panel's services first, then the engine's.
struct SRZ8PanelFamilies
{
    SRZ8PanelFamilies()
    {
        vRegisterRZ8PanelFamily();
        vRegisterRZ8Family();
    }
    ~SRZ8PanelFamilies()
    {
        vUnregisterRZ8Family();
        vUnregisterRZ8PanelFamily();
    }
};

// Input 0's gain and delay and output 1's gain in the unit's current settings (hundredths of a dB,
// the delay's unit), and preset 3's name and use.
void vSetRZ8PanelUnit(CRZ8DeviceState& s, int32_t lInputGain, int32_t lInputDelay, int32_t lOutputGain)
{
    CRZ8EmulatedImage& img = s.cEditImage(0);
    CRZ8EmulatedImage::vSet(img.m_avecChannels[0], CRZ8EmulatedImage::REC_GAIN, lInputGain);
    CRZ8EmulatedImage::vSet(img.m_avecChannels[0], CRZ8EmulatedImage::REC_DELAY, lInputDelay);
    CRZ8EmulatedImage::vSet(img.m_avecChannels[9], CRZ8EmulatedImage::REC_GAIN, lOutputGain);
}

std::string strShown(CTextControl* pc)
{
    return pc ? pc->strFormatValue().sGetString() : std::string("(none)");
}

} // namespace

TEST(RZ8PanelEndToEnd, ThePanelOpensOnTheUnitsValuesAndFollowsTheUnitWhenItIsReadBack)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            SRZ8PanelFamilies cFamilies;

            CEmulatorConfig c = cNamespaceUnits(RZ8_MODEL_GF73, 1, kRZ8PanelMacBase, 57,
                                                std::make_shared<CRZ8FamilyHandler>());
            CDeviceEmulator emu(c);
            emu.vModifyDevice(0,
                              [](CEmulatedDevice& d)
                              {
                                  CRZ8DeviceState& s = *CRZ8FamilyHandler::pcGetState(d);
                                  vSetRZ8PanelUnit(s, -1250, 2500, -300);
                                  s.m_cPresets.m_vecUsed[2] = 1;
                                  std::vector<uint8_t>& rec = s.m_avecNameRecords[3];
                                  std::fill(rec.begin(), rec.begin() + 16, 0);
                                  std::memcpy(rec.data(), "Scene 3", 7);
                              });
            std::string strError;
            ASSERT_TRUE(emu.bStart(strError)) << strError;
            SEmulatorStop cStop{emu};
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);
            ASSERT_TRUE(rig.core().m_bOnline);

            // The unit in the system, its settings read.
            const auto bHolds = [](CRZ8Device& p, int32_t lGain) {
                return p.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain == lGain &&
                       p.m_ucPresetInUse[2] == 1;
            };
            CRZ8Device* pDevice =
                rig.pcWaitForUnit<CRZ8Device>([&](CRZ8Device& p) { return bHolds(p, -1250); }, 20s);
            ASSERT_NE(pDevice, nullptr) << "no RZ8 unit came online and was read";
            const auto read = [&](int32_t lGain)
            {
                std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                return pDevice->bIsConnected() && !pDevice->m_bBulkLoad && bHolds(*pDevice, lGain);
            };

            // Opened as the side bar's double click opens it: the panel in its floating window.
            pDevice->vOpenControlPanel();
            ASSERT_EQ(rig.m_pcDelegate->vecControlPanels().size(), 1);
            ControlPanel* pWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CRZ8ControlPanel*>(pWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = pWindow->panelSubView();
            ASSERT_NE(pView, nullptr);
            bPumpUntil([] { return false; }, 100ms);

            // What the unit holds is what the panel shows.
            EXPECT_NE(strShown(pPanel->m_pcInputGainText[0]).find("-12.5"), std::string::npos)
                << strShown(pPanel->m_pcInputGainText[0]);
            EXPECT_NE(strShown(pPanel->m_pcInputDelayText[0]).find("2.5"), std::string::npos)
                << strShown(pPanel->m_pcInputDelayText[0]);
            EXPECT_NE(strShown(pPanel->m_pcOutputGainText[1]).find("-3.0"), std::string::npos)
                << strShown(pPanel->m_pcOutputGainText[1]);
            EXPECT_EQ(pPanel->m_pcPresetList->strGetRowText(2), "Scene 3");

            // The input page shows input 0; the unit changes, and the program reads it back.
            CParamValue cInputPage(ParamRef{pDevice->m_ulDeviceId, -1, 0, 1, 0, 0});
            cInputPage.ulValueType = PVT_ONOFF;
            cInputPage.ulValue = 1;
            rig.core().ulExecuteCommand(cInputPage, nullptr, nullptr, EXECUTE_USER_CHANGE);
            CParamValue cInput0(ParamRef{pDevice->m_ulDeviceId, -1, 0, 9, 0, 0});
            cInput0.ulValueType = PVT_ONOFF;
            cInput0.ulValue = 1;
            rig.core().ulExecuteCommand(cInput0, nullptr, nullptr, EXECUTE_USER_CHANGE);
            bPumpUntil([] { return false; }, 100ms);
            ASSERT_EQ(pPanel->nGetView(), CRZ8ControlPanel::VIEW_INPUT_PROC);
            ASSERT_TRUE(pPanel->m_pcInputGainText[0]->bIsVisible());
            emu.vModifyDevice(0, [](CEmulatedDevice& d)
                              { vSetRZ8PanelUnit(*CRZ8FamilyHandler::pcGetState(d), -600, 4000, -900); });
            const bool bFollowed = bReadAgainAndRepainted(
                *pDevice, *pView, {pPanel->m_pcInputGainText[0]->m_cRect}, [&] { return read(-600); }, 20s);
            EXPECT_TRUE(bFollowed) << "the panel was not repainted where the unit's value changed";
            EXPECT_NE(strShown(pPanel->m_pcInputGainText[0]).find("-6.0"), std::string::npos)
                << strShown(pPanel->m_pcInputGainText[0]);
            EXPECT_NE(strShown(pPanel->m_pcInputDelayText[0]).find("4.0"), std::string::npos)
                << strShown(pPanel->m_pcInputDelayText[0]);
            EXPECT_NE(strShown(pPanel->m_pcOutputGainText[1]).find("-9.0"), std::string::npos)
                << strShown(pPanel->m_pcOutputGainText[1]);
        });
}
