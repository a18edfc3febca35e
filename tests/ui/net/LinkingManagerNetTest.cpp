// The Linking Manager end to end inside a private network namespace, with the application's delegate
// and side panels and two emulated K37 units: the user builds a channel link of input A on both units
// with the panel's buttons and lists (the second unit's channel takes the first's settings after the
// question), and a gain change made on the first unit's input then reaches the second unit too.

#include "AppNetRig.h"
#include "NetworkGuard.h"

#include "core/CoreMethods.h"
#include "model/LinkInfo.h"
#include "platform/PanelHostView.h"
#include "ui/system/LinkListControl.h"
#include "ui/system/LinkingPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ChannelListControl.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kLinkingMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x60};

// The available-channels row of the device's channel, or -1.
int nChannelRow(CChannelListControl* pList, CDevice* pDevice, int32_t nChannel)
{
    for (size_t i = 0; i < pList->m_vecDevices.size(); ++i)
        if (pList->m_vecDevices[i] == pDevice && pList->m_vecChannels[i] == nChannel)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(LinkingManagerNet, AChannelLinkBuiltInThePanelCarriesAGainChangeToTheOtherUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(true);
            std::string strError;
            ASSERT_TRUE(rig.bStartEmulator(2, kLinkingMacBase, 23, strError)) << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(rig.core().m_bOnline);
            ASSERT_TRUE(bPumpUntil([&] { return rig.vecReadDevices().size() == 2; }, 20s))
                << "units read: " << rig.vecReadDevices().size() << rig.strDeviceStates();
            const std::vector<CK37Device*> vecUnits = rig.vecReadDevices();
            CK37Device* pFirst = vecUnits[0];
            CK37Device* pSecond = vecUnits[1];
            const int nFirstUnit = CAppNetRig::nUnitAt(pFirst->m_strIPAddress.sGetString(), 2);
            const int nSecondUnit = CAppNetRig::nUnitAt(pSecond->m_strIPAddress.sGetString(), 2);
            ASSERT_TRUE(nFirstUnit >= 0 && nSecondUnit >= 0 && nFirstUnit != nSecondUnit);

            // The toolbar's link-manager request puts the panel in the main view.
            std::vector<CXPRect> vecRects;
            CParamValue cShow(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SHOW_LINKING_PANEL, 0, 0});
            cShow.ulValueType = PVT_ONOFF;
            cShow.ulValue = 1;
            rig.core().ulExecuteCommand(cShow, &vecRects, nullptr, EXECUTE_USER_CHANGE);
            CLinkingPanel* pPanel = rig.core().m_pLinkingPanel;
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = rig.m_pcDelegate->viewController()->mainView();
            ASSERT_TRUE(bPumpUntil([&] { return pView->pcGetPanel() == pPanel; }, 2s));
            bPumpUntil([] { return false; }, 100ms);

            vClickInView(pView, cCentre(pPanel->m_pcAddChannelLinkButton->cGetControlRect()));
            ASSERT_EQ(rig.core().m_vecLinks.size(), 1u);
            ASSERT_TRUE(pPanel->m_pcAvailableChannels->bIsVisible());

            // Input A of the first unit founds the link without a question.
            CChannelListControl* pAvailable = pPanel->m_pcAvailableChannels;
            int nRow = nChannelRow(pAvailable, pFirst, 0);
            ASSERT_GE(nRow, 0);
            vClickInView(pView, cCentre(pAvailable->cCalcRowRect(static_cast<uint32_t>(nRow))));
            vClickInView(pView, cCentre(pPanel->m_pcAddChannelButton->cGetControlRect()));
            ASSERT_EQ(rig.core().m_vecLinks[0]->m_vecMembers.size(), 1u);

            // The second unit's input A joins after OK on the copy question.
            nRow = nChannelRow(pAvailable, pSecond, 0);
            ASSERT_GE(nRow, 0);
            vClickInView(pView, cCentre(pAvailable->cCalcRowRect(static_cast<uint32_t>(nRow))));
            auto seen = pcAnswerNextBox("OK");
            vClickInView(pView, cCentre(pPanel->m_pcAddChannelButton->cGetControlRect()));
            ASSERT_TRUE(seen->bSeen);
            EXPECT_EQ(seen->strInformativeText.toStdString(), "This will copy current settings from " +
                                                                  pFirst->m_strName.sGetString() + " to " +
                                                                  pSecond->m_strName.sGetString());
            ASSERT_EQ(rig.core().m_vecLinks[0]->m_vecMembers.size(), 2u);
            EXPECT_EQ(pPanel->m_pcChannelsInLink->ulGetRowCount(), 2u);

            // A gain change on the first unit's input A reaches both units.
            const int32_t lGain =
                rig.cUnitImage(static_cast<uint32_t>(nSecondUnit)).m_acGain[0].lGain == -1500 ? -1700 : -1500;
            const int32_t lOtherBefore = rig.cUnitImage(static_cast<uint32_t>(nSecondUnit)).m_acGain[1].lGain;
            CParamValue v(ParamRef{pFirst->m_ulDeviceId, 0, 0, 0, 0, 0});
            v.ulValueType = PVT_LEVEL;
            v.lValue = lGain;
            rig.core().ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            EXPECT_TRUE(bPumpUntil(
                [&]
                {
                    return rig.cUnitImage(static_cast<uint32_t>(nFirstUnit)).m_acGain[0].lGain == lGain &&
                           rig.cUnitImage(static_cast<uint32_t>(nSecondUnit)).m_acGain[0].lGain == lGain;
                },
                10s))
                << "first unit " << rig.cUnitImage(static_cast<uint32_t>(nFirstUnit)).m_acGain[0].lGain
                << ", second unit " << rig.cUnitImage(static_cast<uint32_t>(nSecondUnit)).m_acGain[0].lGain;
            // Input B of the second unit is in no link and keeps its own gain.
            EXPECT_EQ(rig.cUnitImage(static_cast<uint32_t>(nSecondUnit)).m_acGain[1].lGain, lOtherBefore);

            rig.m_pcDelegate->menuGoOnline()->trigger();
            EXPECT_FALSE(rig.core().m_bOnline);
        });
}
