// Drawing of the button remote panel (a recording context): nothing for an empty dirty rectangle,
// the notices only while online, the status colours, the global-mute frame, the two information
// lines, the labels of the shown editor only, and a gallery rendering of each editor.

#include "PXRPanelTestSupport.h"

#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRParameterTable.h"
#include "graphics/RecordingContext.h"
#include "support/FamilyPanelFixture.h"
#include "support/GalleryDir.h"
#include "support/LockWaitProbe.h"
#include "platform/QtGraphicsContext.h"
#include "ui/toolkit/TextControl.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace pxrpanel;

namespace
{
class PXRPanelDrawingTest : public PXRPanelTest
{
protected:
    void SetUp() override
    {
        PXRPanelTest::SetUp();
        vResize(840, 681);
    }
    std::vector<std::string> vecTexts(const CXPRect& rDirty)
    {
        CRecordingContext c;
        panel().vDrawPanel(c, rDirty);
        return c.vecGetTexts();
    }
    std::vector<std::string> vecAllTexts() { return vecTexts(CXPRect{0, 0, 840, 681}); }
    static bool bHas(const std::vector<std::string>& vec, const std::string& str)
    {
        return std::find(vec.begin(), vec.end(), str) != vec.end();
    }
};

const char* const s_pszPXRUnavailable = "1 or more devices under control of this HB5 are unavailable";
} // namespace

TEST_F(PXRPanelDrawingTest, AnEmptyDirtyRectangleDrawsNothing)
{
    for (const CXPRect& r : {CXPRect{10, 10, 10, 200}, CXPRect{10, 10, 200, 10}})
    {
        CRecordingContext c;
        panel().vPaint(c, r);
        EXPECT_TRUE(c.vecGetCalls().empty());
    }
}

TEST_F(PXRPanelDrawingTest, NoticesOnlyWhileOnlineAndStatusColours)
{
    // A page whose gain belongs to a device the system does not have.
    cAddPage<CPXRGainChangeItemData>(PXR_ITEM_GAIN_CHANGE).m_vecTargets.push_back(cTarget(99, 1, 0));
    std::vector<std::string> vec = vecAllTexts();
    EXPECT_FALSE(bHas(vec, s_pszPXRUnavailable));
    EXPECT_FALSE(bHas(vec, "Firmware Update Available"));
    EXPECT_EQ(panel().m_pcStatusText->m_cTextColour.ulGetARGB(), 0xFFE60000u);

    m_pcDevice->m_bConnected = true;
    vec = vecAllTexts();
    EXPECT_TRUE(bHas(vec, s_pszPXRUnavailable));
    EXPECT_FALSE(bHas(vec, "Firmware Update Available"));
    EXPECT_EQ(panel().m_pcStatusText->m_cTextColour.ulGetARGB(), 0xFF00A000u);
    // The notice is drawn in yellow with the warning sign before it.
    CRecordingContext c;
    panel().vDrawPanel(c, CXPRect{0, 0, 840, 681});
    EXPECT_EQ(c.vecGetCalls(EDrawOp::Image).size(), 1u);

    // Every target there: no notice (and no newer firmware is known here).
    m_pcDevice->m_apcPages[0].reset();
    EXPECT_FALSE(bHas(vecAllTexts(), s_pszPXRUnavailable));
}

TEST_F(PXRPanelDrawingTest, GlobalMuteFrameLiesUnderTheControls)
{
    const auto nWideStrokes = [this]
    {
        CRecordingContext c;
        panel().vDrawPanel(c, CXPRect{0, 0, 840, 681});
        const std::vector<CDrawCall> vec = c.vecGetCalls(EDrawOp::StrokePath);
        return std::count_if(vec.begin(), vec.end(),
                             [](const CDrawCall& d) { return d.cState.dLineWidth == 6.0; });
    };
    EXPECT_EQ(nWideStrokes(), 0);
    m_pcCore->m_bGlobalMute = true;
    EXPECT_EQ(nWideStrokes(), 1);
}

TEST_F(PXRPanelDrawingTest, HeaderShowsTheNameAndTheStateAtTheirPointSizes)
{
    // The header's two texts are read from the device and drawn at 14 and 18 points (times the
    // panel's zoom); a size taken for hundredths of a point drew them at no size at all, an empty
    // header.
    m_pcDevice->m_strName = CXPString("Lobby Remote");
    for (const bool bOnline : {false, true})
    {
        m_pcDevice->m_bConnected = bOnline;
        CRecordingContext c;
        panel().vPaint(c, CXPRect{0, 0, 840, 681});
        double dNameSize = 0.0, dStateSize = 0.0;
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
        {
            if (d.strText == "Lobby Remote")
                dNameSize = d.cFont.dSize;
            if (d.strText == (bOnline ? "Online" : "Offline"))
                dStateSize = d.cFont.dSize;
        }
        // Both follow the panel's zoom, and text is set one point above its size (the drawing
        // primitives' rule for every text).
        const float fScale = panel().fGetScale();
        EXPECT_EQ(dNameSize, static_cast<int32_t>(14.0f * fScale) + 1) << "online " << bOnline;
        EXPECT_EQ(dStateSize, static_cast<int32_t>(18.0f * fScale) + 1) << "online " << bOnline;
    }
}

TEST_F(PXRPanelDrawingTest, DeviceInformationIsTwoLinesFifteenApart)
{
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 10100108;
    CRecordingContext c;
    panel().vDrawPanel(c, CXPRect{0, 500, 840, 540});
    std::vector<CDrawCall> vecLines;
    for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
        if (d.strText.rfind("Firmware Version", 0) == 0 || d.strText.rfind("MAC", 0) == 0)
            vecLines.push_back(d);
    ASSERT_EQ(vecLines.size(), 2u);
    EXPECT_EQ(vecLines[0].strText, "Firmware Version : 1.1.0.108");
    EXPECT_DOUBLE_EQ(vecLines[1].cPoint.y - vecLines[0].cPoint.y, 15.0);
}

// The remote's settings reply writes the firmware version and MAC of the information lines on a comms
// thread under the core's lock and the link's. The paint copies them under the same locks: it waits for
// a reply in progress, then draws what the reply left.
TEST_F(PXRPanelDrawingTest, ThePaintCopiesTheFirmwareUnderTheLocksTheRepliesHold)
{
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 10100108;
    std::vector<std::string> vec;
    const CLockWaitResult r = cRunWhileLockHeld(m_pcDevice->m_cCommsMutex, [&] { vec = vecAllTexts(); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_TRUE(bHas(vec, "Firmware Version : 1.1.0.108"));
}

TEST_F(PXRPanelDrawingTest, OnlyTheShownEditorsLabelsAreDrawn)
{
    cAddPage<CPXRGainChangeItemData>(PXR_ITEM_GAIN_CHANGE);
    panel().vUpdateControls();
    // The gain editor's area alone.
    const std::vector<std::string> vec = vecTexts(CXPRect{316, 110, 834, 675});
    for (const char* psz : {"Gain Change", "Gains Changed", "Gains Available", "Min Gain", "Max Gain",
                            "Increment", "Display Offset"})
        EXPECT_TRUE(bHas(vec, psz)) << psz;
    for (const char* psz : {"Source Select", "Outputs", "GF Series Source Select", "DSP Channels Available",
                            "Sources Enable", "Recall Presets"})
        EXPECT_FALSE(bHas(vec, psz)) << psz;
    // The page column's labels lie outside that area.
    EXPECT_FALSE(bHas(vec, "Pages"));
    EXPECT_TRUE(bHas(vecAllTexts(), "Pages"));
    EXPECT_TRUE(bHas(vecAllTexts(), "Screensaver Timeout (seconds)"));
}

TEST_F(PXRPanelDrawingTest, GalleryOfEachEditor)
{
    const QDir cDir = cGalleryDir();
    for (const auto& [lKind, pszName] :
         {std::pair{PXR_ITEM_GAIN_CHANGE, "pxr_gain"}, std::pair{PXR_ITEM_SOURCE_SELECT, "pxr_source_select"},
          std::pair{PXR_ITEM_GF_SERIES_SOURCE_SELECT, "pxr_gf_source_select"}})
    {
        cAddPage<CPXRItemData>(lKind, pszName);
        panel().vUpdateControls();
        QImage cImage(840, 681, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(Qt::black);
        {
            QPainter cPainter(&cImage);
            CQtGraphicsContext cContext(&cPainter);
            panel().vPaint(cContext, CXPRect{0, 0, 840, 681});
        }
        EXPECT_TRUE(cImage.save(cDir.filePath(QString::fromUtf8(pszName) + QStringLiteral(".png"))));
    }
}
