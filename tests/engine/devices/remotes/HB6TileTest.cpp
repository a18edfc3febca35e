// The touch remote's tile and information text: the model's line, the status light, the warning, a
// locked unit (its PIN never shown), and the firmware and MAC spelled out.

#include "HB6TestSupport.h"

#include "devices/remotes/HB6ParamTargetsItemData.h"
#include "graphics/RecordingContext.h"
#include "support/LockWaitProbe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace hb6test;

namespace
{
class HB6Tile : public HB6Fixture
{
protected:
    CRecordingContext cDraw()
    {
        CRecordingContext c;
        EXPECT_EQ(m_pcDevice->vDrawDeviceTile(&c, {0, 0, 300, 40}), 40);
        EXPECT_EQ(c.nGetSaveDepth(), 0u);
        return c;
    }
    static bool bHasText(const CRecordingContext& c, const std::string& str)
    {
        const std::vector<std::string> v = c.vecGetTexts();
        return std::find(v.begin(), v.end(), str) != v.end();
    }
    // The status light's colour: red 0, green 1, yellow 2 (its radial gradient's centre).
    static int nLight(const CRecordingContext& c)
    {
        int n = -1;
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::RadialGradient))
        {
            if (d.vecStops.empty())
                continue;
            const CGfxColour& f = d.vecStops[0].cColour;
            if (f.dRed == 1.0 && f.dGreen == 0.0 && f.dBlue == 0.0)
                n = 0;
            else if (f.dRed == 0.0 && f.dGreen == 1.0 && f.dBlue == 0.0)
                n = 1;
            else if (f.dRed == 1.0 && f.dGreen == 1.0 && f.dBlue == 0.0)
                n = 2;
        }
        return n;
    }
};
} // namespace

TEST_F(HB6Tile, ModelLineByTypeCode)
{
    struct SRow
    {
        int32_t lModel;
        const char* pszLine;
    };
    for (const SRow& r : {SRow{405, "HB6"}, SRow{406, "Quorvel Series Touch"}, SRow{407, "HB6"}})
    {
        auto* pc = new CHB6Device(m_pcCore.get(), r.lModel, 40 + r.lModel, CXPString("Lobby"));
        m_pcCore->vAddDevice(pc, 0, false);
        CRecordingContext c;
        EXPECT_EQ(pc->vDrawDeviceTile(&c, {0, 0, 300, 40}), 40);
        const std::vector<std::string> v = c.vecGetTexts();
        EXPECT_NE(std::find(v.begin(), v.end(), "Lobby"), v.end()) << r.lModel;
        EXPECT_NE(std::find(v.begin(), v.end(), r.pszLine), v.end()) << r.lModel;
        EXPECT_EQ(c.vecGetCalls(EDrawOp::LinearGradient).size(), 1u);
    }
    EXPECT_EQ(m_pcDevice->vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
}

// The warning icon beside it is checked where images load (the panel tests).
TEST_F(HB6Tile, LightFollowsLinkAndClock)
{
    // Offline: red whatever the clock.
    m_pcDevice->m_nClockOffset = HB6_CLOCK_UNREAD;
    CRecordingContext cOffline = cDraw();
    EXPECT_EQ(nLight(cOffline), 0);
    // Online with an unread clock: yellow; once the time is set, green.
    m_pcDevice->m_bConnected = true;
    CRecordingContext cUnread = cDraw();
    EXPECT_EQ(nLight(cUnread), 2);
    m_pcDevice->m_nClockOffset = 60;
    CRecordingContext cSet = cDraw();
    EXPECT_EQ(nLight(cSet), 1);
    // A pane whose target device is not there: the light stays green.
    m_pcDevice->m_apcPanes[0] = pcCreateHB6Item(HB6_PANE_GAIN_CHANGE);
    m_pcDevice->m_aulPageTable[0] = HB6_PANE_GAIN_CHANGE;
    CRemoteParamTarget t;
    t.m_ucMAC[0] = 0x42;
    static_cast<CHB6ParamTargetsItemData&>(*m_pcDevice->m_apcPanes[0]).m_vecTargets.push_back(t);
    CRecordingContext cMissing = cDraw();
    EXPECT_EQ(nLight(cMissing), 1);
}

TEST_F(HB6Tile, ALockedUnitNeverShowsItsPIN)
{
    // The PIN opens the remote's panel: anyone at the side bar would read it there.
    m_pcDevice->m_cSettings.m_ulLockWord = 0x0002002A;
    EXPECT_FALSE(bHasText(cDraw(), "0042"));
    m_pcDevice->m_cSettings.m_ulLockWord = 0x00020000;
    EXPECT_FALSE(bHasText(cDraw(), "0000"));
}

TEST_F(HB6Tile, InformationTextSpellsOutFirmwareAndMAC)
{
    struct SRow
    {
        uint32_t ulFirmware;
        uint8_t aucMAC[6];
        const char* pszText;
    };
    const SRow asRows[] = {
        {100413,
         {0x02, 0x1C, 0xAB, 0x01, 0x02, 0xFF},
         "Firmware Version : 0.1.0.413\nMAC : 2:28:171:1:2:255 / 02:1C:AB:01:02:FF\n"},
        {0, {0, 0, 0, 0, 0, 0}, "Firmware Version : 0.0.0.0\nMAC : 0:0:0:0:0:0 / 00:00:00:00:00:00\n"},
    };
    for (const SRow& r : asRows)
    {
        m_pcDevice->m_cSettings.m_ulFirmwareVersion = r.ulFirmware;
        std::copy(r.aucMAC, r.aucMAC + 6, m_pcDevice->m_cSettings.m_aucMAC);
        EXPECT_EQ(m_pcDevice->strGetDeviceInfoText(), r.pszText);
    }
    EXPECT_FALSE(m_pcDevice->bIsStaticIPEnabled());
    m_pcDevice->vSetIPEditorOpen(true);
    EXPECT_TRUE(m_pcDevice->bIsStaticIPEnabled());
}

// The rack paints the tile on the main thread without the core's lock, while the remote's replies set
// its name, settings and panes on the comms thread under that lock and the link's. The tile reads
// them under the same locks: a paint that meets a reply in progress waits for it to end.
TEST_F(HB6Tile, WaitsForAReplyInProgress)
{
    const CLockWaitResult r = cRunWhileLockHeld(m_pcCore->m_cMutex,
                                                [&]
                                                {
                                                    CRecordingContext c;
                                                    m_pcDevice->vDrawDeviceTile(&c, {0, 0, 300, 40});
                                                });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
}
