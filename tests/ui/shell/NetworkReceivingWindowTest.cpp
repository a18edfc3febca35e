// The network-receiving window, driven by the core's own timer: requests show one sheet on the main
// window, every request pushes the closing time back, and the sheet closes by itself when the wait
// runs out; the user may dismiss it sooner without keeping the devices held; a close when nothing is
// shown does nothing.

#include "ShellTestSupport.h"

#include "platform/SyncSheetWrapper.h"
#include "ui/dialogs/NetworkReceivingSettingsWindowController.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace
{

// Counts the showings and hidings of the network-receiving window, and what held while it showed.
class CWindowWatch : public QObject
{
public:
    explicit CWindowWatch(CCore* pCore) : m_pcCore(pCore)
    {
        qApp->installEventFilter(this);
        m_cClock.start();
    }
    ~CWindowWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        auto* w = dynamic_cast<NetworkReceivingSettingsWindowController*>(pWatched);
        if (!w)
            return false;
        if (pEvent->type() == QEvent::Show)
        {
            ++m_nShows;
            m_pcParent = w->parentWidget();
            m_eModality = w->windowModality();
            m_bFlagWhileShown = m_pcCore->m_bNetworkReceivingShown;
            m_strText = w->messageLabel()->text();
        }
        else if (pEvent->type() == QEvent::Hide)
        {
            ++m_nHides;
            m_llHiddenAtMs = m_cClock.elapsed();
        }
        return false;
    }

    CCore* m_pcCore;
    QElapsedTimer m_cClock;
    int m_nShows = 0;
    int m_nHides = 0;
    qint64 m_llHiddenAtMs = -1;
    QWidget* m_pcParent = nullptr;
    Qt::WindowModality m_eModality = Qt::NonModal;
    uint8_t m_bFlagWhileShown = 0;
    QString m_strText;
};

} // namespace

TEST_F(ShellTest, TwoReceivingRequestsShowOneSheetThatClosesWhenTheLastWaitRunsOut)
{
    CWindowWatch watch(m_pcCore);
    constexpr int kWaitMs = 600;
    // The start requests come from the comms side; the second pushes the close back.
    std::thread([&] { m_pcCore->vShowNetworkReceivingDialog(kWaitMs); }).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const qint64 llSecondAtMs = watch.m_cClock.elapsed();
    std::thread([&] { m_pcCore->vShowNetworkReceivingDialog(kWaitMs); }).join();

    // The posted show runs the sheet inside this pump; the timer's close ends it.
    ASSERT_TRUE(bPumpUntil([&] { return watch.m_nHides > 0; }, std::chrono::seconds(10)));
    vPump();
    EXPECT_EQ(watch.m_nShows, 1) << "one sheet for both requests";
    EXPECT_EQ(watch.m_nHides, 1);
    EXPECT_GE(watch.m_llHiddenAtMs - llSecondAtMs, kWaitMs - 50)
        << "closed by the second wait, not the first";
    EXPECT_EQ(watch.m_pcParent, m_pcDelegate->viewController());
    EXPECT_EQ(watch.m_eModality, Qt::WindowModal);
    EXPECT_EQ(watch.m_bFlagWhileShown, 1);
    EXPECT_TRUE(watch.m_strText.contains("network")) << watch.m_strText.toStdString();

    NetworkReceivingSettingsWindowController* pController = pcNetworkReceivingController();
    ASSERT_NE(pController, nullptr);
    EXPECT_EQ(pController->result(), 1u);
    EXPECT_FALSE(pController->isVisible());
    EXPECT_EQ(m_pcCore->m_bNetworkReceivingShown, 0);
    EXPECT_FALSE(m_pcCore->bHasSendSettingsTimer());

    // A later request shows the same window again.
    m_pcCore->vShowNetworkReceivingDialog(200);
    ASSERT_TRUE(bPumpUntil([&] { return watch.m_nHides > 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(watch.m_nShows, 2);
    EXPECT_EQ(pcNetworkReceivingController(), pController);
    EXPECT_EQ(m_nQuits, 0);
}

TEST_F(ShellTest, TheUserMayDismissTheReceivingWindowAndTheWaitStillReleasesTheDevices)
{
    struct Case
    {
        const char* pchHow;
        std::function<void(NetworkReceivingSettingsWindowController*)> fnDismiss;
        uint32_t ulResult;
    };
    auto fnButton = [](QDialogButtonBox::StandardButton eWhich)
    {
        return [eWhich](NetworkReceivingSettingsWindowController* w)
        { w->findChild<QDialogButtonBox*>()->button(eWhich)->click(); };
    };
    const Case acCases[] = {
        {"OK", fnButton(QDialogButtonBox::Ok), 1},
        {"Cancel", fnButton(QDialogButtonBox::Cancel), 0},
        {"Escape", [](NetworkReceivingSettingsWindowController* w) { w->reject(); }, 0},
        {"title bar", [](NetworkReceivingSettingsWindowController* w) { w->close(); }, 0},
    };
    int nShows = 0;
    for (const Case& c : acCases)
    {
        SCOPED_TRACE(c.pchHow);
        CWindowWatch watch(m_pcCore);
        constexpr int kWaitMs = 500;
        // The sheet runs inside the pump: the user's gesture comes from a timer once it shows.
        NetworkReceivingSettingsWindowController* w = nullptr;
        QTimer cUser;
        cUser.setInterval(20);
        QObject::connect(&cUser, &QTimer::timeout,
                         [&]
                         {
                             NetworkReceivingSettingsWindowController* p = pcNetworkReceivingController();
                             if (!w && p && p->isVisible())
                             {
                                 w = p;
                                 c.fnDismiss(w);
                             }
                         });
        cUser.start();
        // Should the gesture go wrong, the sheet still ends and the case fails instead of hanging.
        QTimer cSafety;
        cSafety.setSingleShot(true);
        QObject::connect(&cSafety, &QTimer::timeout, [] { SyncSheetWrapper::stopModal(); });
        cSafety.start(5000);
        std::thread([&] { m_pcCore->vShowNetworkReceivingDialog(kWaitMs); }).join();
        ASSERT_TRUE(bPumpUntil([&] { return watch.m_nHides > 0; }, std::chrono::seconds(10)));
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), c.ulResult);
        {
            // The wait still runs: the flag stays set, so a request meanwhile opens no second window.
            std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
            EXPECT_EQ(m_pcCore->m_bNetworkReceivingShown, 1);
            EXPECT_TRUE(m_pcCore->bHasSendSettingsTimer());
        }
        // When the wait runs out the core releases the devices and clears the flag itself.
        ASSERT_TRUE(bPumpUntil(
            [&]
            {
                std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
                return m_pcCore->m_bNetworkReceivingShown == 0 && !m_pcCore->bHasSendSettingsTimer();
            },
            std::chrono::seconds(10)));
        vPump();
        EXPECT_EQ(watch.m_nShows, 1);
        nShows += watch.m_nShows;
    }
    EXPECT_EQ(nShows, 4);
}

TEST_F(ShellTest, ACloseWhenNoReceivingWindowShowsDoesNothing)
{
    CWindowWatch watch(m_pcCore);
    // Never shown in this application: no window is made.
    SendUIMessage(m_pcCore, UIMSG_NETWORK_RECEIVING_DIALOG, NETWORK_RECEIVING_CLOSE, 0);
    EXPECT_EQ(pcNetworkReceivingController(), nullptr);
    // The core's own close with nothing asked for posts nothing either.
    m_pcCore->vCloseNetworkReceivingDialog();
    vPump();
    EXPECT_EQ(pcNetworkReceivingController(), nullptr);
    EXPECT_EQ(watch.m_nShows, 0);
    EXPECT_EQ(m_pcCore->m_bNetworkReceivingShown, 0);
}
