// The K37 control panel end to end inside a private network namespace: the application's delegate
// (real core, Qt platform services, message pump) takes an emulated K37 unit at 10.77.0.10 into the
// system, the device's control panel opens in its floating window and shows the unit's values;
// values the unit reports later reach the open panel through the interface messages, and a fader
// drag and a typed delay on the panel arrive in the unit's settings. Everything runs on the test's
// main thread, which pumps the Qt event loop while it waits.

#include "AppNetRig.h"
#include "PanelFollowsUnit.h"
#include "NetworkGuard.h"

#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/shell/ControlPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x02};

// Channels the test looks at: input B's gain, output 1's delay, output 3's mute (output 4 stays
// unmuted beside it), output 2's delay typed in.
constexpr uint32_t IN_B = 1, OUT_1 = 4, OUT_2 = 5, OUT_3 = 6, OUT_4 = 7;

// The unit: one K37 of type 201 at the first device address, its settings made recognisable, with
// one stored preset so that the read ends with a counted bulk load.
bool bStartUnit(CAppNetRig& rig, std::string& strError)
{
    return rig.bStartEmulator(1, kMacBase, 41, strError,
                              [](CDeviceEmulator& e)
                              {
                                  e.vModifyDevice(0,
                                                  [](CEmulatedDevice& d)
                                                  {
                                                      CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
                                                      s->m_cCurrent.m_acGain[IN_B].lGain = -1250;
                                                      s->m_cCurrent.m_acDelay[OUT_1].ulDelay = 2500;
                                                      s->m_cCurrent.m_acGain[OUT_3].ucFlags |= 0x01;
                                                      s->m_cCurrent.m_acGain[OUT_4].ucFlags &= uint8_t(~0x01);
                                                      s->m_cPresets.m_vecUsed[2] = 1;
                                                      s->m_acPresetRecords[2].vSetName("Scene 3");
                                                  });
                              });
}

// Pumps until the unit is in the system (handed over by interface message) and read completely.
CK37Device* pcWaitForReadDevice(CAppNetRig& rig)
{
    return rig.pcWaitForUnit<CK37Device>(
        [](CK37Device& p) {
            return p.m_ulLoadExpected > 0 && p.m_ulLoadReceived == p.m_ulLoadExpected &&
                   CAppNetRig::bIsIdle(p);
        },
        15s);
}

// The control as the window shows it now.
QImage cShownControl(QWidget* pView, const CXPRect& r)
{
    return pView->grab(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)).toImage();
}

} // namespace

TEST(K37PanelEndToEnd, ThePanelShowsTheUnitFollowsItsReportsAndSendsItsGestures)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            std::string strError;
            ASSERT_TRUE(bStartUnit(rig, strError)) << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);
            ASSERT_TRUE(rig.core().m_bOnline);
            CK37Device* pDevice = pcWaitForReadDevice(rig);
            ASSERT_NE(pDevice, nullptr) << "no K37 unit came online and was read";

            // The device's panel in its floating window.
            pDevice->vOpenControlPanel();
            ASSERT_EQ(rig.m_pcDelegate->vecControlPanels().size(), 1);
            ControlPanel* pWindow = rig.m_pcDelegate->vecControlPanels().front();
            auto* pPanel = dynamic_cast<CK37ControlPanel*>(pWindow->getPanel());
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = pWindow->panelSubView();
            ASSERT_NE(pView, nullptr);
            ASSERT_EQ(pPanel->nGetView(), CK37ControlPanel::VIEW_OVERVIEW);
            bPumpUntil([] { return false; }, 100ms);

            // What the unit holds is what the panel shows: -12.5 dB on input B, 2.5 ms on output 1,
            // output 3 muted and drawn differently from output 4 beside it.
            EXPECT_NE(pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString().find("-12.5"),
                      std::string::npos)
                << pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString();
            EXPECT_NE(pPanel->m_pcDelayText[OUT_1]->strFormatValue().sGetString().find("2.5"),
                      std::string::npos)
                << pPanel->m_pcDelayText[OUT_1]->strFormatValue().sGetString();
            const CXPRect rMute3 = pPanel->m_pcMuteButton[OUT_3]->m_cRect;
            const CXPRect rMute4 = pPanel->m_pcMuteButton[OUT_4]->m_cRect;
            ASSERT_EQ(rMute3.right - rMute3.left, rMute4.right - rMute4.left);
            EXPECT_NE(cShownControl(pView, rMute3), cShownControl(pView, rMute4))
                << "output 3 is not shown muted";
            CFaderControl* pFader = pPanel->m_pcGainFader[IN_B];
            const CXPRect rThumbAtStart = pFader->cGetThumbRect();

            // The unit changes: input B at -6 dB, output 3 unmuted. The program reads the unit again;
            // the values reach the open panel as interface messages and the window repaints them.
            rig.vModifyUnit(0,
                            [](CK37EmulatedImage& s)
                            {
                                s.m_acGain[IN_B].lGain = -600;
                                s.m_acGain[OUT_3].ucFlags &= uint8_t(~0x01);
                            });
            const bool bFollowed = bReadAgainAndRepainted(
                *pDevice, *pView, {pPanel->m_pcGainText[IN_B]->m_cRect, rMute3},
                [pDevice]
                {
                    std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                    return !pDevice->m_bBulkLoad && CAppNetRig::bIsIdle(*pDevice);
                },
                10s);
            EXPECT_TRUE(bFollowed) << "the panel was not repainted where the unit's values changed";
            EXPECT_NE(pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString().find("-6.0"),
                      std::string::npos)
                << pPanel->m_pcGainText[IN_B]->strFormatValue().sGetString();
            EXPECT_LT(pFader->cGetThumbRect().top, rThumbAtStart.top) << "the fader did not rise to -6 dB";
            EXPECT_EQ(cShownControl(pView, rMute3), cShownControl(pView, rMute4))
                << "output 3 still shown muted";

            // A drag of input B's fader thumb 40 pixels down, through the hosting view.
            const CXPRect rThumb = pFader->cGetThumbRect();
            const QPoint cGrab = cCentre(rThumb);
            vSendMouse(pView, QEvent::MouseMove, cGrab, Qt::NoButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonPress, cGrab, Qt::LeftButton, Qt::LeftButton);
            for (int dy = 10; dy <= 40; dy += 10)
                vSendMouse(pView, QEvent::MouseMove, cGrab + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cGrab + QPoint(0, 40), Qt::LeftButton,
                       Qt::NoButton);
            const ParamRef cGainRef{pDevice->m_ulDeviceId, int32_t(IN_B), 0, 0, 0, 0};
            const int32_t lDragged = pDevice->cGetParameter(cGainRef).lValue;
            EXPECT_LT(lDragged, -600) << "the drag did not lower the gain";

            // A delay typed into output 2's value box: a double click opens the in-place editor.
            const QPoint cDelay = cCentre(pPanel->m_pcDelayText[OUT_2]->m_cRect);
            vSendMouse(pView, QEvent::MouseButtonPress, cDelay, Qt::LeftButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cDelay, Qt::LeftButton, Qt::NoButton);
            vSendMouse(pView, QEvent::MouseButtonDblClick, cDelay, Qt::LeftButton, Qt::LeftButton);
            vSendMouse(pView, QEvent::MouseButtonRelease, cDelay, Qt::LeftButton, Qt::NoButton);
            auto* pField = pView->findChild<CInPlaceTextField*>();
            ASSERT_NE(pField, nullptr) << "no editor opened over the delay box";
            pField->selectAll();
            QTest::keyClicks(pField, "12.5");
            QTest::keyClick(pField, Qt::Key_Return);
            bPumpUntil([] { return false; }, 50ms);

            // Both arrive in the unit's current settings.
            const bool bArrived = bPumpUntil(
                [&]
                {
                    const CK37EmulatedImage s = rig.cUnitImage(0);
                    return s.m_acGain[IN_B].lGain == lDragged && s.m_acDelay[OUT_2].ulDelay == 12500;
                },
                10s);
            const CK37EmulatedImage s = rig.cUnitImage(0);
            EXPECT_TRUE(bArrived) << "unit gain " << s.m_acGain[IN_B].lGain << " (panel " << lDragged
                                  << "), unit delay " << s.m_acDelay[OUT_2].ulDelay;
            const ParamRef cDelayRef{pDevice->m_ulDeviceId, int32_t(OUT_2), 2, 0, 0, 0};
            EXPECT_EQ(pDevice->cGetParameter(cDelayRef).ulValue, 12500u);
            EXPECT_NE(pPanel->m_pcDelayText[OUT_2]->strFormatValue().sGetString().find("12.5"),
                      std::string::npos);
        });
}
