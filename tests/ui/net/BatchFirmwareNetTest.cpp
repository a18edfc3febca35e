// The batch firmware page end to end inside a private network namespace, with the application's
// delegate and side panels and three emulated K37 units, one of which refuses the image part way:
// every unit is listed with the version on offer, "Start Updating" (after its question) loads the
// image into all three at once, the two that take it finish and the refusal is shown on the third's
// row, and the run ends with the completion message.

#include "AppNetRig.h"
#include "NetworkGuard.h"

#include "core/CoreMethods.h"
#include "platform/PanelHostView.h"
#include "ui/system/BatchFirmwarePanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kFirmwareMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0xA0};
constexpr uint32_t kNewVersion = 10100000; // 1.1.0.0 after the units' 1.0.0.0

uint8_t ucMirrored(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

// An image with the K37 header: the signature and, at byte 20, the version, both as little-endian
// words whose bytes are stored bit-reversed; then a body of 2,000 bytes.
QByteArray cFirmwareImage()
{
    QByteArray a(30 + 2000, '\0');
    auto vWord = [&](int n, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            a[n + i] = static_cast<char>(ucMirrored(static_cast<uint8_t>(v >> (8 * i))));
    };
    vWord(0, CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED);
    vWord(20, kNewVersion);
    for (int i = 30; i < a.size(); ++i)
        a[i] = static_cast<char>(i * 7);
    return a;
}

} // namespace

TEST(BatchFirmwareNet, ThreeUnitsUpdateAtOnceAndTheRefusalIsShownOnItsRow)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(true);
            std::string strError;
            constexpr uint32_t REFUSING = 1;
            ASSERT_TRUE(rig.bStartEmulator(3, kFirmwareMacBase, 41, strError,
                                           [](CDeviceEmulator& e)
                                           {
                                               e.vModifyDevice(REFUSING,
                                                               [](CEmulatedDevice& d)
                                                               {
                                                                   d.m_cFirmwareRefusal.m_lBlock = 2;
                                                                   d.m_cFirmwareRefusal.m_lCode = 5;
                                                               });
                                           }))
                << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(rig.core().m_bOnline);
            ASSERT_TRUE(bPumpUntil([&] { return rig.vecReadDevices().size() == 3; }, 20s))
                << "units read: " << rig.vecReadDevices().size() << rig.strDeviceStates();

            // The newest K37 image the program knows.
            const QString strPath = QDir(rig.m_cHome.path()).filePath("K37_1.1.0.0.bin");
            {
                QFile f(strPath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(cFirmwareImage());
            }
            for (CLatestFirmware& c : rig.core().m_cLatestFirmware)
                c = CLatestFirmware{strPath.toStdWString(), kNewVersion};

            // The batch page, with one ticked row per unit and the version on offer.
            std::vector<CXPRect> vecRects;
            CParamValue cShow(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_BATCH_FIRMWARE, 0, 0});
            cShow.ulValueType = PVT_ONOFF;
            cShow.ulValue = 1;
            rig.core().ulExecuteCommand(cShow, &vecRects, nullptr, EXECUTE_USER_CHANGE);
            CBatchFirmwarePanel* pPanel = rig.core().m_pBatchFirmwarePanel;
            ASSERT_NE(pPanel, nullptr);
            CPanelHostView* pView = rig.m_pcDelegate->viewController()->mainView();
            ASSERT_TRUE(bPumpUntil([&] { return pView->pcGetPanel() == pPanel; }, 2s));
            bPumpUntil([] { return false; }, 100ms);
            ASSERT_EQ(pPanel->m_vecDevices.size(), 3u);
            for (size_t i = 0; i < 3; ++i)
            {
                EXPECT_TRUE(pPanel->m_vecTicked[i]);
                EXPECT_EQ(pPanel->m_vecTickBoxes[i]->m_strCaption.sGetString(), "v1.1.0.0 available");
            }

            // Start, OK to the question; the completion notice is answered when it comes.
            auto seen = pcAnswerNextBox("OK");
            vClickInView(pView, cCentre(pPanel->m_pcStartButton->cGetControlRect()));
            ASSERT_TRUE(seen->bSeen);
            EXPECT_EQ(seen->strInformativeText.toStdString(),
                      "Don't touch ANYTHING while firmware is loading. \nAre you sure you want to continue?");
            auto done = pcAnswerNextBox("OK");
            EXPECT_TRUE(bPumpUntil([&] { return !pPanel->bIsUpdateRunning(); }, 30s))
                << "the run did not end" << rig.strDeviceStates();
            EXPECT_TRUE(bPumpUntil([&] { return done->bSeen; }, 5s));
            EXPECT_TRUE((done->strText + done->strInformativeText).contains("Batch Firmware Update Complete"))
                << (done->strText + done->strInformativeText).toStdString();

            // The refusing unit's row says so; the other two finished and hold the image.
            const QByteArray aImage = cFirmwareImage();
            for (size_t i = 0; i < 3; ++i)
            {
                const int nUnit =
                    CAppNetRig::nUnitAt(pPanel->m_vecDevices[i]->m_strIPAddress.sGetString(), 3);
                ASSERT_GE(nUnit, 0);
                uint32_t ulLoads = 0;
                size_t nBytes = 0;
                rig.m_pcEmulator->vInspectDevice(static_cast<uint32_t>(nUnit),
                                                 [&](const CEmulatedDevice& d)
                                                 {
                                                     ulLoads = d.m_ulFirmwareLoadsCompleted;
                                                     nBytes = d.m_vecFirmware.size();
                                                 });
                if (static_cast<uint32_t>(nUnit) == REFUSING)
                {
                    EXPECT_FALSE(pPanel->m_vecDone[i]);
                    EXPECT_FALSE(pPanel->m_vecTicked[i]);
                    ASSERT_EQ(pPanel->m_mapRowMessages.count(static_cast<int32_t>(i)), 1u);
                    // The unit answered the block with its error code: its row names that code.
                    EXPECT_EQ(pPanel->m_mapRowMessages[static_cast<int32_t>(i)],
                              "Failed: Device Reported Error Code 5");
                    EXPECT_EQ(ulLoads, 0u);
                }
                else
                {
                    EXPECT_TRUE(pPanel->m_vecDone[i]) << "unit " << nUnit;
                    EXPECT_EQ(ulLoads, 1u) << "unit " << nUnit;
                    EXPECT_EQ(nBytes, static_cast<size_t>(aImage.size())) << "unit " << nUnit;
                }
            }

            rig.m_pcDelegate->menuGoOnline()->trigger();
        });
}
