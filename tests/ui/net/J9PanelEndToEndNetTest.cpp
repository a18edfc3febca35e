// The J9 control panel end to end inside a private network namespace: the application's delegate
// (real core, Qt platform services, message pump) with the J9 family registered as the application
// registers it takes an emulated four-output unit at 10.77.0.10 into the system, with two presets of
// its own stored; the device's panel opens in its floating window on the mixer view. The preset list
// names the unit's presets, and the unit's meter reports move the output meters inside their scale
// and leave the limiters' reduction meters dark.
// Everything runs on the test's main thread, which pumps the Qt event loop while it waits.

#include "AppNetRig.h"
#include "NetworkGuard.h"
#include "families/j9/J9DeviceState.h"
#include "families/j9/J9FamilyHandler.h"

#include "core/DeviceFamilyRegistry.h"
#include "devices/j9/J9Device.h"
#include "devices/j9/J9Family.h"
#include "ui/panels/j9/J9ControlPanel.h"
#include "ui/panels/j9/J9PanelFamily.h"
#include "ui/panels/j9/J9PresetControl.h"
#include "ui/shell/ControlPanel.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kJ9PanelMacBase = {0x00, 0x1D, 0xC1, 0x09, 0x00, 0x31};

// The J9 family as the application registers it: the panel's services first, then the engine's.
struct SJ9PanelFamilies
{
    SJ9PanelFamilies()
    {
        vRegisterJ9PanelFamily();
        vRegisterJ9Family();
    }
    ~SJ9PanelFamilies()
    {
        vUnregisterDeviceFamily(DEVICE_FAMILY_J9);
        vUnregisterJ9PanelFamily();
    }
};

} // namespace

TEST(J9PanelEndToEnd, ThePanelNamesTheUnitsPresetsAndItsMetersFollowTheReports)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            SJ9PanelFamilies cFamilies;

            CEmulatorConfig c =
                cNamespaceUnits(223, 1, kJ9PanelMacBase, 91, std::make_shared<CJ9FamilyHandler>());
            c.m_dStatusHz = 20;
            CDeviceEmulator emu(c);
            emu.vModifyDevice(0,
                              [](CEmulatedDevice& d)
                              {
                                  CJ9DeviceState& s = *CJ9FamilyHandler::pcGetState(d);
                                  s.m_cPresets.vSetUsed(0, true);
                                  CJ9DeviceState::vSetName(*s.pcRecord(1), "Matinee");
                                  s.m_cPresets.vSetUsed(2, true);
                                  CJ9DeviceState::vSetName(*s.pcRecord(3), "Late set");
                              });
            std::string strError;
            ASSERT_TRUE(emu.bStart(strError)) << strError;
            SEmulatorStop cStop{emu};
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);
            ASSERT_TRUE(rig.core().m_bOnline);

            CJ9Device* pDevice = rig.pcWaitForUnit<CJ9Device>(
                [&](CJ9Device& p) { return p.nGetQueueLength() == 0 && p.bIsPresetUsed(2); }, 20s);
            ASSERT_NE(pDevice, nullptr) << "no J9 unit came online and was read";

            pDevice->vOpenControlPanel();
            ASSERT_EQ(rig.m_pcDelegate->vecControlPanels().size(), 1);
            ControlPanel* pWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CJ9ControlPanel*>(pWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            ASSERT_EQ(pPanel->nGetView(), CJ9ControlPanel::VIEW_MIXER);

            // The unit's presets by their names; an empty slot reads "--".
            EXPECT_EQ(pPanel->m_pcPresetList->strGetRowText(0), "Matinee");
            EXPECT_EQ(pPanel->m_pcPresetList->strGetRowText(1), "--");
            EXPECT_EQ(pPanel->m_pcPresetList->strGetRowText(2), "Late set");

            // The unit reports its outputs 12 dB below full scale: each output meter lit inside its
            // scale, neither empty nor full.
            const uint32_t n = pDevice->ulGetNumInputs();
            CMeterControl* pMeter = pPanel->m_pcLevelMeter[n];
            ASSERT_NE(pMeter, nullptr);
            float fLevel = 0.0f;
            bPumpUntil(
                [&]
                {
                    fLevel = pMeter->fGetLevel();
                    return fLevel > 0.0f;
                },
                5s);
            EXPECT_GT(fLevel, 0.05f);
            EXPECT_LT(fLevel, 0.95f);
            // Far below the limiters' thresholds nothing is limited: the reduction meters stay dark.
            for (uint32_t o = 0; o < pDevice->ulGetNumOutputs(); ++o)
            {
                if (CGRMeterControl* pGR = pPanel->m_pcLimiterGRMeter[o])
                {
                    EXPECT_EQ(pGR->fGetLevel(), 0.0f) << "output " << o + 1 << "'s limiter";
                }
            }
        });
}
