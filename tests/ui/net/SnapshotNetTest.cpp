// System snapshots end to end inside a private network namespace, with the application's delegate
// and side panels and two emulated K37 units: "Store" on the "System Snapshots" page takes the
// units' settings, the units are then changed, and "Recall" (after its question) brings every unit
// back to the snapshot's settings.

#include "AppNetRig.h"
#include "NetworkGuard.h"

#include "core/CoreMethods.h"
#include "core/SystemSnapshot.h"
#include "platform/PanelHostView.h"
#include "ui/system/SystemSnapshotPanel.h"
#include "ui/toolkit/ButtonControl.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kSnapshotMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x80};

} // namespace

TEST(SnapshotNet, RecallBringsEveryUnitBackToTheStoredSnapshot)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(true);
            std::string strError;
            ASSERT_TRUE(rig.bStartEmulator(2, kSnapshotMacBase, 31, strError)) << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(rig.core().m_bOnline);
            ASSERT_TRUE(bPumpUntil([&] { return rig.vecReadDevices().size() == 2; }, 20s))
                << "units read: " << rig.vecReadDevices().size() << rig.strDeviceStates();
            const std::vector<CK37Device*> vecUnits = rig.vecReadDevices();
            bPumpUntil([&] { return CAppNetRig::bIsIdle(*vecUnits[0]) && CAppNetRig::bIsIdle(*vecUnits[1]); },
                       5s);

            // The snapshot page in the main view.
            std::vector<CXPRect> vecRects;
            CParamValue cShow(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SHOW_SNAPSHOT_PANEL, 0, 0});
            cShow.ulValueType = PVT_ONOFF;
            cShow.ulValue = 1;
            rig.core().ulExecuteCommand(cShow, &vecRects, nullptr, EXECUTE_USER_CHANGE);
            CSystemSnapshotPanel* pPanel = rig.core().m_pSnapshotPanel;
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = rig.m_pcDelegate->viewController()->mainView();
            ASSERT_TRUE(bPumpUntil([&] { return pView->pcGetPanel() == pPanel; }, 2s));
            bPumpUntil([] { return false; }, 100ms);

            // Store: the first snapshot needs no question.
            std::vector<std::vector<uint8_t>> avecStored[2];
            for (uint32_t i = 0; i < 2; ++i)
                avecStored[i] = CAppNetRig::vecUnitSections(rig.cUnitImage(i));
            vClickInView(pView, cCentre(pPanel->m_pcStoreButton->cGetControlRect()));
            ASSERT_EQ(rig.core().m_vecSnapshots.size(), 1u);

            // Every unit changed: gains, mutes and delays of several channels.
            for (CK37Device* p : vecUnits)
                for (int32_t c = 0; c < 4; ++c)
                {
                    CParamValue v(ParamRef{p->m_ulDeviceId, c, 0, 0, 0, 0});
                    v.ulValueType = PVT_LEVEL;
                    v.lValue = -900 - 100 * c;
                    rig.core().ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
                }
            ASSERT_TRUE(bPumpUntil(
                [&]
                {
                    return CAppNetRig::vecUnitSections(rig.cUnitImage(0)) != avecStored[0] &&
                           CAppNetRig::vecUnitSections(rig.cUnitImage(1)) != avecStored[1] &&
                           CAppNetRig::bIsIdle(*vecUnits[0]) && CAppNetRig::bIsIdle(*vecUnits[1]);
                },
                10s))
                << "the units did not take the changes";

            // Recall, after its question: both units hold the snapshot's settings again.
            auto seen = pcAnswerNextBox("OK");
            vClickInView(pView, cCentre(pPanel->m_pcRecallButton->cGetControlRect()));
            ASSERT_TRUE(seen->bSeen);
            EXPECT_EQ(seen->strInformativeText.toStdString(),
                      "This will overwrite current settings in all devices. Continue snapshot recall?");
            EXPECT_TRUE(bPumpUntil(
                [&]
                {
                    return CAppNetRig::vecUnitSections(rig.cUnitImage(0)) == avecStored[0] &&
                           CAppNetRig::vecUnitSections(rig.cUnitImage(1)) == avecStored[1];
                },
                15s))
                << "unit 0 input A gain " << rig.cUnitImage(0).m_acGain[0].lGain << ", unit 1 "
                << rig.cUnitImage(1).m_acGain[0].lGain;

            rig.m_pcDelegate->menuGoOnline()->trigger();
            EXPECT_FALSE(rig.core().m_bOnline);
        });
}
