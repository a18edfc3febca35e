// The firmware-load window end to end inside a private network namespace, with the application's
// delegate and two emulated K37 units. One unit refuses a block of the image: the window ends with 0
// and says the device's error code; the load started again goes through, ends with the completion
// message and result 1, and the unit holds the whole image. The other unit falls silent half way
// through the image: nothing more is reported, and the window, which offers no Cancel while loading,
// ends with 0 and "Progress Failed Lost Connection" once its watchdog has heard nothing.

#include "AppNetRig.h"
#include "NetworkGuard.h"

#include "devices/k37/K37Device.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/K37LoadFirmwareWindowController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kFirmwareWindowMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0xC0};
constexpr uint32_t kWindowImageVersion = 10100000; // 1.1.0.0 after the units' 1.0.0.0
constexpr int kWindowImageBody = 12 * 512;         // twelve blocks after the header

uint8_t ucReversedBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

// A K37 image: the bit-reversed signature 0x00FF51DE and version at byte 20, then the body.
QByteArray cWindowImage()
{
    QByteArray a(30 + kWindowImageBody, '\0');
    const auto vWord = [&](int n, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            a[n + i] = static_cast<char>(ucReversedBits(static_cast<uint8_t>(v >> (8 * i))));
    };
    vWord(0, 0x00FF51DEu);
    vWord(20, kWindowImageVersion);
    for (int i = 30; i < a.size(); ++i)
        a[i] = static_cast<char>(i * 13);
    return a;
}

struct SFirmwareRun
{
    int32_t lResult = -1;
    QStringList vecMessages; // the informative texts of the alerts after the confirmation
    int nLastProgress = 0;
    bool bCancelShownWhileLoading = false;
};

// Answers every message box shown while it lives with OK and keeps its informative text. One
// answerer for the whole load: the window's boxes can follow each other inside one pass of the
// event loop (a unit that refuses at once ends the load while the confirmation is still closing).
class CBoxAnswerer
{
public:
    CBoxAnswerer()
    {
        m_pcTimer->setInterval(5);
        QObject::connect(m_pcTimer.get(), &QTimer::timeout, [this] { vAnswer(); });
        m_pcTimer->start();
    }
    QStringList m_vecTexts;

private:
    void vAnswer()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
        {
            auto* pcBox = qobject_cast<QMessageBox*>(w);
            if (!pcBox || !pcBox->isVisible())
                continue;
            for (QAbstractButton* b : pcBox->buttons())
                if (b->text().remove('&') == QStringLiteral("OK"))
                {
                    m_vecTexts << pcBox->informativeText();
                    b->click();
                    return;
                }
        }
    }
    std::unique_ptr<QTimer> m_pcTimer = std::make_unique<QTimer>();
};

// The family's firmware command after the user chose the image: the window as the device opens it,
// its confirmation and every later message answered with OK.
SFirmwareRun cLoadThroughWindow(CK37Device& d, const QString& strPath)
{
    SFirmwareRun r;
    CBoxAnswerer cAnswerer;
    const CDialogRunner::DialogDriver fnPrevious = CDialogRunner::fnSetDialogDriver(
        [&](QDialog& cShown)
        {
            auto* w = dynamic_cast<K37LoadFirmwareWindowController*>(&cShown);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(bPumpUntil(
                [&]
                {
                    r.nLastProgress = std::max(r.nLastProgress, w->progressBar()->value());
                    if (w->bIsLoading() && w->cancelButton()->isVisible())
                        r.bCancelShownWhileLoading = true;
                    return !w->isVisible();
                },
                30s))
                << "the window did not end";
        });
    r.lResult = d.nRunFirmwareLoadDialog(strPath.toStdWString(), false);
    CDialogRunner::fnSetDialogDriver(fnPrevious);
    EXPECT_FALSE(cAnswerer.m_vecTexts.isEmpty());
    if (!cAnswerer.m_vecTexts.isEmpty())
    {
        EXPECT_EQ(cAnswerer.m_vecTexts.front().toStdString(),
                  "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?");
        r.vecMessages = cAnswerer.m_vecTexts.mid(1);
    }
    return r;
}

} // namespace

TEST(FirmwareWindowEndToEnd, ARefusedBlockEndsTheLoadAndASilentUnitEndsItWithLostConnection)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            std::string strError;
            constexpr uint32_t REFUSING = 0;
            constexpr uint32_t FALLS_SILENT = 1;
            ASSERT_TRUE(rig.bStartEmulator(2, kFirmwareWindowMacBase, 43, strError,
                                           [](CDeviceEmulator& e)
                                           {
                                               e.vModifyDevice(REFUSING,
                                                               [](CEmulatedDevice& d)
                                                               {
                                                                   d.m_cFirmwareRefusal.m_lBlock = 2;
                                                                   d.m_cFirmwareRefusal.m_lCode = 5;
                                                                   d.m_cFirmwareRefusal.m_bOnce = true;
                                                               });
                                           }))
                << strError;
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.m_pcDelegate->menuGoOnline()->trigger();
            ASSERT_TRUE(bPumpUntil([&] { return rig.vecReadDevices().size() == 2; }, 20s))
                << "units read: " << rig.vecReadDevices().size() << rig.strDeviceStates();
            CK37Device* apUnit[2] = {nullptr, nullptr};
            for (CK37Device* p : rig.vecReadDevices())
            {
                const int n = CAppNetRig::nUnitAt(p->m_strIPAddress.sGetString(), 2);
                ASSERT_GE(n, 0);
                apUnit[n] = p;
            }

            const QString strPath = QDir(rig.m_cHome.path()).filePath("K37_1.1.0.0.bin");
            {
                QFile f(strPath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(cWindowImage());
            }
            const int nPreviousWatchdog = K37LoadFirmwareWindowController::nSetWatchdogMs(2000);

            // The refused block: the window ends with 0 and gives the unit's code.
            SFirmwareRun r = cLoadThroughWindow(*apUnit[REFUSING], strPath);
            EXPECT_EQ(r.lResult, 0);
            EXPECT_FALSE(r.bCancelShownWhileLoading);
            EXPECT_EQ(r.vecMessages.join(" | ").toStdString(),
                      "Firmware load failed - the device reported error code 5");
            uint32_t ulLoads = 99;
            rig.m_pcEmulator->vInspectDevice(REFUSING, [&](const CEmulatedDevice& d)
                                             { ulLoads = d.m_ulFirmwareLoadsCompleted; });
            EXPECT_EQ(ulLoads, 0u);

            // Started again, the load goes through: the completion message, then 1.
            r = cLoadThroughWindow(*apUnit[REFUSING], strPath);
            EXPECT_EQ(r.lResult, 1);
            EXPECT_EQ(r.vecMessages.join(" | ").toStdString(),
                      "Firmware load complete. Now reboot the device.");
            size_t nBytes = 0;
            rig.m_pcEmulator->vInspectDevice(REFUSING,
                                             [&](const CEmulatedDevice& d)
                                             {
                                                 ulLoads = d.m_ulFirmwareLoadsCompleted;
                                                 nBytes = d.m_vecFirmware.size();
                                             });
            EXPECT_EQ(ulLoads, 1u);
            EXPECT_EQ(nBytes, static_cast<size_t>(cWindowImage().size()));

            // The other unit falls silent at the image's fifth block.
            auto pnBlocks = std::make_shared<int>(0);
            rig.m_pcEmulator->vSetSilentFrom(
                FALLS_SILENT,
                [pnBlocks](const CReceivedFrame& f)
                { return f.m_ePort == EEmulatorPort::eDevice && f.m_lMethod == 101 && ++*pnBlocks == 5; },
                60000ms);
            r = cLoadThroughWindow(*apUnit[FALLS_SILENT], strPath);
            EXPECT_EQ(r.lResult, 0);
            EXPECT_EQ(r.vecMessages.join(" | ").toStdString(), "Progress Failed Lost Connection");
            EXPECT_GT(r.nLastProgress, 0);
            EXPECT_LT(r.nLastProgress, 10000);
            rig.m_pcEmulator->vInspectDevice(FALLS_SILENT, [&](const CEmulatedDevice& d)
                                             { ulLoads = d.m_ulFirmwareLoadsCompleted; });
            EXPECT_EQ(ulLoads, 0u);

            K37LoadFirmwareWindowController::nSetWatchdogMs(nPreviousWatchdog);
            rig.m_pcDelegate->menuGoOnline()->trigger();
        });
}
