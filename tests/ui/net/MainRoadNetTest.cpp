// The user's main road inside a private network namespace, with the application's delegate, its
// side panels and two emulated K37 units: from an empty system the program goes online, both units
// appear as system-monitor tiles and side-bar rows, a double click on a tile opens that unit's
// control panel, and a gain dragged there reaches the unit. And from a system file prepared
// offline: going online with "send", each unit found is matched with its offline device through the
// match sheet and ends up holding the file's settings.

#include "AppNetRig.h"
#include "NetworkGuard.h"

#include "platform/PanelHostView.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/shell/ControlPanel.h"
#include "ui/system/SidebarView.h"
#include "ui/system/SysMonPanel.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/GoOnlineWindowController.h"
#include "ui/dialogs/MatchDeviceWindowController.h"
#include "ui/toolkit/FaderControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace std::chrono_literals;

namespace
{

constexpr uint32_t IN_A = 0;
const std::array<uint8_t, 6> kMainRoadMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x20};

// The file's two devices; unit i (at the i-th device address) is matched with device i.
const char* const kFileNames[2] = {"Left hang", "Right hang"};

// Settings of file device i that no unit holds at start: gains, mutes and delays on every channel.
void vSetFileSettings(CK37ProcObjSet& s, uint32_t i)
{
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
    {
        s.m_cChannelGain[c].m_lGain = -300 * static_cast<int32_t>(i + 1) - 50 * static_cast<int32_t>(c);
        if ((c + i) % 3 == 0)
            s.m_cChannelGain[c].m_ucFlags |= 0x01;
        s.m_cDelay[c].m_ulDelay = 1000 * (c + 1) + 500 * i;
    }
}

// The four settings sections as the device sends them.
std::vector<std::vector<uint8_t>> vecSections(const CK37ProcObjSet& s)
{
    std::vector<std::vector<uint8_t>> v;
    for (int32_t n = 0; n < 4; ++n)
    {
        std::vector<uint8_t> b(CK37ProcObjSet::ulGetSectionSize(n));
        s.ulPackSection(n, b.data(), b.size());
        v.push_back(std::move(b));
    }
    return v;
}
} // namespace

TEST(MainRoadNet, FromAnEmptySystemOnlineTwoUnitsShowAndAPanelOpensByDoubleClick)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(true);
            std::string strError;
            ASSERT_TRUE(rig.bStartEmulator(2, kMainRoadMacBase, 7, strError)) << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            MainWindowController* pWindow = rig.m_pcDelegate->viewController();
            ASSERT_TRUE(rig.core().m_vecDevices.empty());

            // Go Online from the menu: an empty system asks nothing.
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(rig.core().m_bOnline);
            ASSERT_TRUE(bPumpUntil([&] { return rig.vecReadDevices().size() == 2; }, 20s))
                << "units read: " << rig.vecReadDevices().size() << rig.strDeviceStates();
            bPumpUntil([] { return false; }, 200ms);
            rig.m_pcDelegate->vValidateMenus();
            EXPECT_EQ(rig.m_pcDelegate->menuGoOnline()->text(), QStringLiteral("Go Offline"));

            // Both are tiles of the system monitor in the main view and rows of the side bar.
            CSysMonPanel* pSysMon = rig.core().m_pSysMonPanel;
            CSidebarView* pSidebar = rig.core().m_pSidebarView;
            ASSERT_NE(pSysMon, nullptr);
            ASSERT_NE(pSidebar, nullptr);
            EXPECT_EQ(pWindow->mainView()->pcGetPanel(), pSysMon);
            EXPECT_EQ(pWindow->sideBarView()->pcGetPanel(), pSidebar);
            const std::vector<CK37Device*> vecUnits = rig.vecReadDevices();
            for (CK37Device* p : vecUnits)
            {
                EXPECT_FALSE(pSysMon->cGetMeterRect(p, true).bIsEmpty()) << p->m_strName.sGetString();
                EXPECT_FALSE(pSidebar->cGetDeviceRowRect(p).bIsEmpty());
            }

            // A double click on the second tile's header area opens that unit's panel.
            CK37Device* pUnit = vecUnits.back();
            const CXPRect rTile = pSysMon->cGetMeterRect(pUnit, true);
            vDoubleClick(pWindow->mainView(), QPoint(rTile.left + 100, rTile.top + 125));
            ASSERT_TRUE(bPumpUntil([&] { return rig.m_pcDelegate->vecControlPanels().size() == 1; }, 5s));
            ControlPanel* pPanelWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CK37ControlPanel*>(pPanelWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            EXPECT_EQ(pPanel->m_pcCore, &rig.core());
            bPumpUntil([] { return false; }, 100ms);

            // Input A's fader dragged down 40 pixels: the new gain reaches that unit.
            CPanelHostView* pView = pPanelWindow->panelSubView();
            ASSERT_NE(pView, nullptr);
            CFaderControl* pFader = pPanel->m_pcGainFader[IN_A];
            const QPoint cGrab = cCentre(pFader->cGetThumbRect());
            vSendMouse(pView, QEvent::MouseMove, cGrab, Qt::NoButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonPress, cGrab, Qt::LeftButton, Qt::LeftButton);
            for (int dy = 10; dy <= 40; dy += 10)
                vSendMouse(pView, QEvent::MouseMove, cGrab + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cGrab + QPoint(0, 40), Qt::LeftButton,
                       Qt::NoButton);
            const ParamRef cGainRef{pUnit->m_ulDeviceId, int32_t(IN_A), 0, 0, 0, 0};
            const int32_t lDragged = pUnit->cGetParameter(cGainRef).lValue;
            // Which emulated unit is it? The one whose address the device has.
            uint32_t nIndex = 0;
            const std::vector<std::string> vecAddresses = CNetNamespace::vecDeviceAddresses(2);
            for (uint32_t i = 0; i < vecAddresses.size(); ++i)
                if (pUnit->m_strIPAddress.sGetString() == vecAddresses[i])
                    nIndex = i;
            EXPECT_TRUE(
                bPumpUntil([&] { return rig.cUnitImage(nIndex).m_acGain[IN_A].lGain == lDragged; }, 10s))
                << "unit gain " << rig.cUnitImage(nIndex).m_acGain[IN_A].lGain << ", panel " << lDragged;
            EXPECT_NE(rig.cUnitImage(1 - nIndex).m_acGain[IN_A].lGain, lDragged)
                << "the other unit is untouched";

            rig.m_pcDelegate->menuGoOnline()->trigger();
            EXPECT_FALSE(rig.core().m_bOnline);
        });
}

TEST(MainRoadNet, ASystemFileIsSentToTheUnitsMatchedWithItsOfflineDevices)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(true);
            std::string strError;
            ASSERT_TRUE(rig.bStartEmulator(2, {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x40}, 11, strError))
                << strError;

            // The system file: two offline K37 devices with settings of their own, saved by one run
            // of the program and opened by the next.
            const std::wstring strPath = QDir(rig.m_cHome.path()).filePath("Two hangs.qvl").toStdWString();
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            for (uint32_t i = 0; i < 2; ++i)
            {
                auto* p = dynamic_cast<CK37Device*>(rig.core().pcCreateDeviceOfModel(201, 0, "", ""));
                ASSERT_NE(p, nullptr);
                p->m_strName = CXPString(kFileNames[i]);
                vSetFileSettings(p->m_cCurrentSettings, i);
                rig.core().vAddDevice(p, 0, false);
            }
            ASSERT_TRUE(rig.core().bSaveSystemFile(strPath));
            rig.core().vClearModified();
            rig.m_pcDelegate.reset();
            ASSERT_TRUE(rig.bStartApplication());
            ASSERT_TRUE(rig.core().bOpenSystemFile(strPath));
            ASSERT_EQ(rig.core().m_vecDevices.size(), 2u);
            std::vector<std::vector<uint8_t>> avecFile[2];
            CDevice* apFileDevice[2] = {};
            for (CDevice* d : rig.core().m_vecDevices)
                for (uint32_t i = 0; i < 2; ++i)
                    if (d->m_strName.sGetString() == kFileNames[i])
                    {
                        auto* p = dynamic_cast<CK37Device*>(d);
                        ASSERT_NE(p, nullptr);
                        EXPECT_FALSE(p->bIsConnected());
                        apFileDevice[i] = p;
                        avecFile[i] = vecSections(p->m_cCurrentSettings);
                    }
            ASSERT_TRUE(apFileDevice[0] && apFileDevice[1]) << "the file's devices by name";
            for (uint32_t i = 0; i < 2; ++i)
                ASSERT_NE(CAppNetRig::vecUnitSections(rig.cUnitImage(i)), avecFile[i])
                    << "unit " << i << " holds the file already";

            // Go Online asks (the preference says so) and is answered "send"; each unit found is
            // matched through the sheet with the file's device of its address.
            rig.core().m_cAppPrefs.m_ulGoOnlineDefault = 2;
            int nGoOnlineWindows = 0;
            std::vector<std::string> vecMatches;
            const CDialogRunner::DialogDriver fnPrevious = CDialogRunner::fnSetDialogDriver(
                [&](QDialog& d)
                {
                    if (auto* g = dynamic_cast<GoOnlineWindowController*>(&d))
                    {
                        ++nGoOnlineWindows;
                        QTest::mouseClick(g->sendRadio(), Qt::LeftButton);
                        QTest::mouseClick(g->goOnlineButton(), Qt::LeftButton);
                        return;
                    }
                    auto* m = dynamic_cast<MatchDeviceWindowController*>(&d);
                    ASSERT_NE(m, nullptr) << "an unexpected window: " << d.objectName().toStdString();
                    CDevice* pFound = m->pcFirstEntry();
                    ASSERT_NE(pFound, nullptr);
                    const int nUnit = CAppNetRig::nUnitAt(pFound->m_strIPAddress.sGetString(), 2);
                    ASSERT_GE(nUnit, 0) << pFound->m_strIPAddress.sGetString();
                    const QString strWanted = QString::fromUtf8(kFileNames[nUnit]);
                    for (int r = 0; r < m->deviceList()->count(); ++r)
                        if (m->deviceList()->item(r)->text() == strWanted)
                            m->deviceList()->setCurrentRow(r);
                    ASSERT_NE(m->deviceList()->currentItem(), nullptr);
                    ASSERT_EQ(m->deviceList()->currentItem()->text(), strWanted);
                    vecMatches.push_back(pFound->m_strIPAddress.sGetString() + " as " + kFileNames[nUnit]);
                    m->sendSettingsButton()->click();
                });
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(rig.core().m_bOnline);
            EXPECT_EQ(nGoOnlineWindows, 1);

            // Both units end up holding the file's settings, section for section.
            const bool bSent = bPumpUntil(
                [&]
                {
                    return vecMatches.size() == 2 &&
                           CAppNetRig::vecUnitSections(rig.cUnitImage(0)) == avecFile[0] &&
                           CAppNetRig::vecUnitSections(rig.cUnitImage(1)) == avecFile[1];
                },
                30s);
            CDialogRunner::fnSetDialogDriver(fnPrevious);
            std::string strMatches;
            for (const std::string& m : vecMatches)
                strMatches += " [" + m + "]";
            EXPECT_TRUE(bSent) << "matches:" << strMatches << rig.strDeviceStates();
            for (uint32_t i = 0; i < 2; ++i)
            {
                const CK37EmulatedImage s = rig.cUnitImage(i);
                for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
                {
                    const CK37ProcObjSet& f = dynamic_cast<CK37Device*>(apFileDevice[i])->m_cCurrentSettings;
                    EXPECT_EQ(s.m_acGain[c].lGain, f.m_cChannelGain[c].m_lGain)
                        << "unit " << i << " channel " << c;
                    EXPECT_EQ(s.m_acGain[c].ucFlags & 1, f.m_cChannelGain[c].m_ucFlags & 1) << "unit " << i;
                    EXPECT_EQ(s.m_acDelay[c].ulDelay, f.m_cDelay[c].m_ulDelay) << "unit " << i;
                }
            }

            // The file's devices became the units: none added, each connected at its unit's address.
            EXPECT_EQ(rig.core().m_vecDevices.size(), 2u);
            const std::vector<std::string> vecAddresses = CNetNamespace::vecDeviceAddresses(2);
            for (uint32_t i = 0; i < 2; ++i)
            {
                EXPECT_TRUE(apFileDevice[i]->bIsConnected()) << kFileNames[i];
                EXPECT_EQ(apFileDevice[i]->m_strIPAddress.sGetString(), vecAddresses[i]) << kFileNames[i];
            }

            rig.m_pcDelegate->menuGoOnline()->trigger();
            EXPECT_FALSE(rig.core().m_bOnline);
        });
}
