// Live meters: a K37 unit's meter reply reaches the screen through the one shared meter tick. The
// tile of the system monitor and the meters of the unit's open control panel are redrawn after the
// tick has applied the readings (never by the reply itself), each meter layer once however many
// replies arrived, and what the layers show follows the readings.

#include "ShellTestSupport.h"
#include "devices/k37/K37Constants.h"
#include "devices/k37/K37Device.h"
#include "model/Rack.h"
#include "platform/QtGraphics.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/shell/UIMessageDispatcher.h"
#include "ui/system/SysMonPanel.h"
#include "ui/system/SystemSidePanels.h"

#include <QImage>

#include <algorithm>
#include <thread>

namespace
{

constexpr uint32_t METER_REPLY_SIZE = 57 * 4;

// A meter reply (method 111): every input and output at one level word, status word 0.
std::vector<uint8_t> vecMeterReply(uint32_t ulLevelWord)
{
    std::vector<uint8_t> v(METER_REPLY_SIZE, 0);
    auto put = [&](uint32_t i, uint32_t x)
    {
        for (int b = 0; b < 4; ++b)
            v[4 * i + b] = static_cast<uint8_t>(x >> (8 * b));
    };
    for (uint32_t i = 0; i < 4; ++i)
        put(4 * i, ulLevelWord);
    for (uint32_t k = 0; k < 8; ++k)
        put(32 + k, ulLevelWord);
    return v;
}

class MeterTickTest : public ShellTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousUI = pcSetK37UIServices(&m_cK37UI);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ShellTest::SetUp();
        m_pcDelegate->viewController()->resize(1000, 700);
        vPump();
        m_pUnit = new CK37Device(m_pcCore, 201, 1, CXPString("Stage left"));
        m_pcCore->vAddDevice(m_pUnit, 0, false);
        m_pUnit->m_bConnected = true;
        vPump();
        m_pcDelegate->vRedrawView(m_pcDelegate->pcGetMainView());
        vSettle();
    }
    void TearDown() override
    {
        if (m_pUnit)
            m_pUnit->m_bConnected = false;
        ShellTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetK37UIServices(m_pcPreviousUI);
    }
    // The unit's reply as the comms thread hands it over.
    void vReply(uint32_t ulLevelWord)
    {
        const std::vector<uint8_t> v = vecMeterReply(ulLevelWord);
        std::thread([&] { m_pUnit->vHandleDeviceMessage(K37_STATUS_METERS, uint32_t(v.size()), v.data()); })
            .join();
    }
    // Lets every queued message, tick and paint run.
    static void vSettle()
    {
        bPumpUntil([] { return false; }, std::chrono::milliseconds(4 * CUIMessageDispatcher::METER_TICK_MS));
    }
    // What the view paints from now until the tick has drawn its meters, then for four more ticks
    // (a busy machine may hold the tick back well past its period; a second redraw would show then).
    static CPanelHostView::CPaintLog cPaintsOfTheTick(CPanelHostView* pView)
    {
        CPanelHostView::CPaintLog cAll;
        auto collect = [&]
        {
            CPanelHostView::CPaintLog c = pView->cTakePaintLog();
            cAll.vecFull.insert(cAll.vecFull.end(), c.vecFull.begin(), c.vecFull.end());
            cAll.vecMeters.insert(cAll.vecMeters.end(), c.vecMeters.begin(), c.vecMeters.end());
            return !cAll.vecMeters.empty();
        };
        bPumpUntil(collect);
        bPumpUntil(
            [&]
            {
                collect();
                return false;
            },
            std::chrono::milliseconds(4 * CUIMessageDispatcher::METER_TICK_MS));
        return cAll;
    }
    CPanelHostView* pcMainView() { return m_pcDelegate->pcGetMainView(); }
    QImage cPicture(CPanelHostView* pView, const CXPRect& r)
    {
        return pView->cComposedPicture().copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    CQtGraphics m_cGraphics;
    CK37QtUIServices m_cK37UI;
    CSystemSidePanels m_cPanels;
    IK37UIServices* m_pcPreviousUI = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    CK37Device* m_pUnit = nullptr;
};

} // namespace

TEST_F(MeterTickTest, TheTilesMetersFollowTheReadingsOnTheTickOnceForManyReplies)
{
    CSysMonPanel* pSysMon = m_pcCore->m_pSysMonPanel;
    ASSERT_NE(pSysMon, nullptr);
    ASSERT_EQ(pcMainView()->pcGetPanel(), pSysMon);
    const CXPRect rMeters = pSysMon->cGetMeterRect(m_pUnit, false);
    ASSERT_FALSE(rMeters.bIsEmpty()) << "the tile has no meter area";
    const auto& vecLayers = pcMainView()->vecGetMeterLayers();
    ASSERT_NE(std::find(vecLayers.begin(), vecLayers.end(), rMeters), vecLayers.end());

    struct CStep
    {
        const char* pchName;
        uint32_t ulWord; // 0x800000 is full scale: 0 dB
        int32_t lInputLevel;
    };
    const CStep aSteps[] = {{"full scale", 0x800000u, 76},
                            {"-20 dB", 0x800000u / 10, -1924},
                            {"silence", 0xFFFFFFFFu, INT32_MIN + 76}};
    QImage cLast = cPicture(pcMainView(), rMeters);
    for (const CStep& s : aSteps)
    {
        pcMainView()->cTakePaintLog();
        // Three replies before the tick: one redraw of the meters, none of the rest of the view.
        for (int i = 0; i < 3; ++i)
            vReply(s.ulWord);
        // Posted messages and the paints they ask for run here; the tick's timer does not.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(pcMainView()->cTakePaintLog().vecMeters.empty()) << s.pchName << ": redrawn by a reply";
        const CPanelHostView::CPaintLog cLog = cPaintsOfTheTick(pcMainView());
        EXPECT_EQ(m_pUnit->m_cCurrentSettings.m_cChannelMeter[0].m_lLevel, s.lInputLevel) << s.pchName;
        EXPECT_EQ(std::count(cLog.vecMeters.begin(), cLog.vecMeters.end(), rMeters), 1) << s.pchName;
        EXPECT_TRUE(cLog.vecFull.empty()) << s.pchName << ": the whole view was repainted";
        const QImage cNow = cPicture(pcMainView(), rMeters);
        EXPECT_NE(cNow, cLast) << s.pchName << ": the meters did not move";
        cLast = cNow;
    }
}

TEST_F(MeterTickTest, TheOpenPanelsMetersAreRedrawnOnTheTick)
{
    m_pUnit->vOpenControlPanel();
    vPump();
    ASSERT_EQ(m_pcDelegate->vecControlPanels().size(), 1);
    ControlPanel* pWindow = m_pcDelegate->vecControlPanels().front();
    CPanelHostView* pView = pWindow->panelSubView();
    vSettle();
    ASSERT_FALSE(pView->vecGetMeterLayers().empty());

    QImage cBefore = pView->cComposedPicture();
    for (uint32_t ulWord : {0x800000u, 0x800000u / 100})
    {
        pView->cTakePaintLog();
        vReply(ulWord);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(pView->cTakePaintLog().vecMeters.empty()) << "redrawn by the reply";
        const CPanelHostView::CPaintLog cLog = cPaintsOfTheTick(pView);
        EXPECT_FALSE(cLog.vecMeters.empty()) << "no meter layer was redrawn";
        for (const CXPRect& r : cLog.vecMeters)
            EXPECT_EQ(std::count(cLog.vecMeters.begin(), cLog.vecMeters.end(), r), 1) << "a layer twice";
        const QImage cAfter = pView->cComposedPicture();
        EXPECT_NE(cAfter, cBefore) << "the panel's meters did not move";
        cBefore = cAfter;
    }
    m_pcDelegate->removePanel(pWindow);
}
