// The system monitor: the flow of tiles in rows of 160 (racks share rows), the content height,
// scrolling, meter rectangles and layers, which tiles a paint draws whole or meters only, the double
// click that opens a device's panel, and the meter layers of real units of every family, which show
// no level until a unit reports one.

#include "SystemPanelsTestSupport.h"

#include "devices/j9/J9Device.h"
#include "devices/k37/K37Device.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/tqn29/TQN29Device.h"
#include "graphics/RecordingContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/LockWaitProbe.h"

#include <QImage>
#include <QPainter>

#include <mutex>
#include <thread>

namespace
{

class SysMonPanelTest : public SystemPanelsTest
{
protected:
    void vSize(int32_t w, int32_t h) { sysmon().vResize({0, 0, w, h}); }
    std::vector<CXPRect> vecTiles()
    {
        std::vector<CXPRect> v;
        for (CDevice* p : m_pcCore->m_vecDevices)
            v.push_back(sysmon().cGetMeterRect(p, true));
        return v;
    }
};

} // namespace

TEST_F(SysMonPanelTest, TilesFlowInRowsAndRacksShareRows)
{
    EXPECT_EQ(sysmon().strGetTitle().sGetString(), "System Monitor");
    struct
    {
        const char* pchName;
        int32_t nWidth;
        std::vector<std::vector<int32_t>> vecRacks; // tile widths per rack
        std::vector<CXPRect> vecTiles;
        int32_t nContentHeight;
    } const aCases[] = {
        {"two of 300 fit in 800, the third starts row two",
         800,
         {{300, 300, 300}},
         {{0, 0, 300, 140}, {300, 0, 600, 140}, {0, 160, 300, 300}},
         320},
        {"two racks of one device share the first row",
         800,
         {{300}, {300}},
         {{0, 0, 300, 140}, {300, 0, 600, 140}},
         160},
        {"a tile wider than the view has a row of its own (the first row stays empty)",
         200,
         {{250, 100}},
         {{0, 160, 250, 300}, {0, 320, 100, 460}},
         480},
        {"no devices", 800, {}, {}, 140},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        vFreshCore();
        for (size_t r = 0; r < c.vecRacks.size(); ++r)
        {
            CRack* pRack = r == 0 ? m_pcCore->m_vecRacks.front() : pcAddRack("More");
            for (int32_t w : c.vecRacks[r])
                pcAdd(pRack, "T", w);
        }
        vSize(c.nWidth, 1000);
        EXPECT_EQ(vecTiles(), c.vecTiles);
        EXPECT_EQ(sysmon().cGetContentSize().y, c.nContentHeight);
    }
}

TEST_F(SysMonPanelTest, ScrollingMovesTilesAndMeterLayersFollowTheTiles)
{
    for (int i = 0; i < 6; ++i)
        pcAdd(m_pcCore->m_vecRacks.front(), "T", 300);
    vSize(800, 200); // three rows: content 480, the vertical bar shows
    std::vector<CXPRect> vecLayers;
    sysmon().vGetSysMonMeterLayerRects(vecLayers);
    ASSERT_EQ(vecLayers.size(), 6u);
    EXPECT_EQ(vecLayers[2], (CXPRect{20, 170, 60, 270})) << "the device's own meter area in its tile";

    std::vector<CXPRect> vecDirty;
    sysmon().vOnMouse(6, {400, 100}, 0, vecDirty, -1); // a wheel notch down: three steps of 24
    ASSERT_EQ(sysmon().m_iScrollV, 72);
    EXPECT_EQ(sysmon().cGetTileRect(2), (CXPRect{0, 160 - 72, 300, 300 - 72}));
    EXPECT_EQ(sysmon().cGetMeterRect(m_pcCore->m_vecDevices[2], false),
              (CXPRect{20, 170 - 72, 60, 270 - 72}));
    EXPECT_EQ(sysmon().cGetTileRect(6), (CXPRect{})) << "no such device";

    // A device in no rack has no tile.
    auto* pLoose = new CBoxDevice(m_pcCore.get(), 201, "Loose", 300);
    m_pcCore->m_vecDevices.push_back(pLoose);
    EXPECT_EQ(sysmon().cGetMeterRect(pLoose, true), (CXPRect{}));
}

TEST_F(SysMonPanelTest, ScrolledToTheEndTheLastRowsRackStripIsDrawnInTheView)
{
    for (int i = 0; i < 6; ++i)
        pcAdd(m_pcCore->m_vecRacks.front(), "T", 300);
    vSize(800, 200);
    std::vector<CXPRect> vecDirty;
    for (int i = 0; i < 20; ++i)
        sysmon().vOnMouse(6, {400, 100}, 0, vecDirty, -1);
    const int32_t nBottom = sysmon().m_iScrollV + 200;
    EXPECT_EQ(nBottom, sysmon().cGetContentSize().y) << "scrolled to the end";
    // The last row's tiles end at 460; its rack strip runs from there to 480.
    EXPECT_GE(nBottom, 480);
}

TEST_F(SysMonPanelTest, APaintDrawsMetersOnlyForItsOwnMeterRectangle)
{
    CBoxDevice* pA = pcAdd(m_pcCore->m_vecRacks.front(), "A", 300);
    CBoxDevice* pB = pcAdd(m_pcCore->m_vecRacks.front(), "B", 300);
    vSize(800, 400);
    CRecordingContext cContext;
    sysmon().vPaint(cContext, {0, 0, 800, 400});
    EXPECT_EQ(pA->m_nTileDraws, 1);
    EXPECT_EQ(pB->m_nTileDraws, 1);

    sysmon().vPaint(cContext, sysmon().cGetMeterRect(pB, false));
    EXPECT_EQ(pB->m_nMeterDraws, 1);
    EXPECT_EQ(pA->m_nTileDraws + pA->m_nMeterDraws, 1) << "A is not under the rectangle";
}

TEST_F(SysMonPanelTest, DoubleClickOpensTheTilesDevice)
{
    CBoxDevice* pA = pcAdd(m_pcCore->m_vecRacks.front(), "A", 300);
    CBoxDevice* pB = pcAdd(m_pcCore->m_vecRacks.front(), "B", 300);
    vSize(800, 400);
    std::vector<CXPRect> vecDirty;
    sysmon().vOnMouse(7, {450, 70}, 0, vecDirty, 0);
    EXPECT_EQ(pB->m_nOpened, 1);
    sysmon().vOnMouse(7, {650, 70}, 0, vecDirty, 0);
    sysmon().vOnMouse(7, {100, 150}, 0, vecDirty, 0);
    EXPECT_EQ(pA->m_nOpened + pB->m_nOpened, 1) << "beside and below the tiles nothing opens";
}

TEST_F(SysMonPanelTest, UnitsOfEveryFamilyShowNoLevelUntilTheyReportOne)
{
    // Connected units that have sent no meter report: the K37, RZ6, RZ7 (TQW57), TQN29, J9 and RZ8
    // (GF73) the monitor was seen with.
    CQtGraphics cGraphics;
    CCore& cCore = *m_pcCore;
    auto* pK37 = new CK37Device(&cCore, 201, 1, CXPString("K37"));
    for (CDevice* p : std::initializer_list<CDevice*>{pK37, new CRZ6Device(&cCore, 235, 2, CXPString("RZ6")),
                                                      new CRZ7Device(&cCore, 501, 3, CXPString("RZ7")),
                                                      new CTQN29Device(&cCore, 502, 4, CXPString("TQN29")),
                                                      new CJ9Device(&cCore, 223, 5, CXPString("J9")),
                                                      new CRZ8Device(&cCore, 600, 6, CXPString("RZ8"))})
    {
        cCore.vAddDevice(p, 0, false);
        p->m_bConnected = true;
    }
    vSize(1400, 900);

    // Each device's meter layer as the view draws it; the pixels of a lit level, clip or signal light
    // (red, yellow or green) in it.
    const auto nLitPixels = [&](CDevice* p)
    {
        const CXPRect r = sysmon().cGetMeterRect(p, false);
        EXPECT_FALSE(r.bIsEmpty()) << p->m_strName.sGetString();
        QImage img(1400, 900, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        {
            QPainter painter(&img);
            CQtGraphicsContext c(&painter);
            sysmon().vDrawMeterLayer(c, r);
        }
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
            {
                const QColor q = img.pixelColor(x, y);
                n += std::max(q.red(), q.green()) > 150 && q.blue() < 100;
            }
        return n;
    };
    const auto vExpectAllDark = [&](const char* pchWhen)
    {
        for (CDevice* p : cCore.m_vecDevices)
            EXPECT_EQ(nLitPixels(p), 0) << p->m_strName.sGetString() << " " << pchWhen;
    };
    vExpectAllDark("before any report");

    // The K37 reports -10 dB on every channel: its bars light.
    std::vector<CXPRect> vecRects;
    for (int32_t ch = 0; ch < 12; ++ch)
    {
        CParamValue v(ParamRef{pK37->m_ulDeviceId, ch, 7, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = -1000;
        cCore.vSetDeviceParameter(v, vecRects, nullptr, false);
    }
    EXPECT_GT(nLitPixels(pK37), 0) << "a reported level shows";

    // A snapshot recalled replaces every unit's settings with ones no unit reported meters into.
    cCore.vStoreNewSnapshot();
    ASSERT_EQ(cCore.m_vecSnapshots.size(), 1u);
    cCore.m_ulSelectedSnapshot = 0;
    cCore.vApplySnapshot();
    vExpectAllDark("after a snapshot recall");
}

// A whole tile reads the device's name and state, which its replies set on a comms thread under the
// core's lock and the link's: it is drawn under both, and a paint that meets a reply in progress
// waits for it to end. The meters alone, redrawn many times a second, wait for no reply.
TEST_F(SysMonPanelTest, AWholeTileWaitsForAReplyInProgressAndItsMetersDoNot)
{
    vSize(800, 600);
    CBoxDevice* p = pcAdd(m_pcCore->m_vecRacks.front(), "A");
    const CXPRect rcMeters = sysmon().cGetMeterRect(p, false);
    ASSERT_FALSE(rcMeters.bIsEmpty());
    struct
    {
        const char* pchLock;
        std::recursive_mutex* pcLock;
    } const aLocks[] = {{"the core's", &m_pcCore->m_cMutex}, {"the link's", &p->m_cCommsMutex}};
    for (const auto& c : aLocks)
    {
        SCOPED_TRACE(c.pchLock);
        CRecordingContext cContext;
        const CLockWaitResult cTile =
            cRunWhileLockHeld(*c.pcLock,
                              [&] {
                                  sysmon().vPaint(cContext, CXPRect{0, 0, 800, 600});
                              });
        EXPECT_FALSE(cTile.bDoneWhileHeld) << "the tile was drawn while a reply held the lock";
        EXPECT_TRUE(cTile.bDoneAfter);
        const CLockWaitResult cMeters = cRunWhileLockHeld(*c.pcLock,
                                                          [&]
                                                          {
                                                              sysmon().vPaint(cContext, rcMeters);
                                                              sysmon().vDrawMeterLayer(cContext, rcMeters);
                                                          });
        EXPECT_TRUE(cMeters.bDoneWhileHeld) << "the meters waited for a reply";
    }
    EXPECT_EQ(p->m_nTileDraws, 2);
    EXPECT_EQ(p->m_nMeterDraws, 2);
}
