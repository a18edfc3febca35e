// Drawing of the K37 panel: the meter early exit, frames by model, labels by sample rate and lock
// options, and a gallery of every view rendered to PNG files under the build folder.

#include "K37PanelTestSupport.h"

#include "model/FilterObj.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <QColor>

#include <algorithm>

using namespace k37panel;

namespace
{
class K37PanelDrawingTest : public K37PanelTest
{
protected:
    // Paints only rDirty into an image filled with a marker colour.
    QImage cPaintRect(const CXPRect& rDirty)
    {
        QImage cImage(panel().m_cViewSize.x, panel().m_cViewSize.y, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(QColor(1, 2, 3));
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        panel().vPaint(cContext, rDirty);
        return cImage;
    }
    static bool bNear(QColor c, int r, int g, int b, int tol = 8)
    {
        return std::abs(c.red() - r) <= tol && std::abs(c.green() - g) <= tol &&
               std::abs(c.blue() - b) <= tol;
    }
    // The brightest red, green and blue over a short horizontal run (a thin antialiased line).
    static QColor cBrightest(const QImage& img, int x0, int x1, int y)
    {
        QColor best(0, 0, 0);
        for (int x = x0; x <= x1; ++x)
        {
            const QColor c = img.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > best.red() + best.green() + best.blue())
                best = c;
        }
        return best;
    }
};

class K37Type224DrawingTest : public K37PanelDrawingTest
{
protected:
    int32_t lModel() const override { return 224; }
};
} // namespace

TEST_F(K37PanelDrawingTest, AMeterRectangleRedrawsNoBackgroundButOneUnitMoreDoes)
{
    const CXPRect r = panel().m_pcLevelMeter[2]->m_cRect;
    // Inside the rectangle the meter itself draws; a pixel just outside stays untouched.
    QImage img = cPaintRect(r);
    EXPECT_TRUE(bNear(img.pixelColor(r.left - 1, r.top + 5), 1, 2, 3, 0));
    const CXPRect rLarger{r.left - 1, r.top, r.right, r.bottom};
    img = cPaintRect(rLarger);
    // The background (0x606060 for type 201) under the strip's column frame.
    EXPECT_FALSE(bNear(img.pixelColor(r.left - 1, r.top + 5), 1, 2, 3, 0));
    // A dirty rectangle of zero width paints nothing at all.
    img = cPaintRect(CXPRect{100, 100, 100, 300});
    EXPECT_TRUE(bNear(img.pixelColor(100, 150), 1, 2, 3, 0));
    EXPECT_TRUE(bNear(img.pixelColor(99, 150), 1, 2, 3, 0));
}

TEST_F(K37PanelDrawingTest, WhiteInputFramesAndAnOfflineStatusInRed)
{
    const QImage img = cRender();
    // Input column 0 frame at x0 + 3 = 9, line width 1, white.
    const QColor cFrame = cBrightest(img, 8, 10, 400);
    EXPECT_GT(std::min({cFrame.red(), cFrame.green(), cFrame.blue()}), 150);
    // Background outside the columns.
    EXPECT_TRUE(bNear(img.pixelColor(3, 400), 0x60, 0x60, 0x60));
    // The status text was coloured red for an offline device.
    EXPECT_EQ(panel().m_pcOnlineStatusText->m_cTextColour.ulGetARGB(), 0xFFE60000u);
}

TEST_F(K37Type224DrawingTest, Type224GetsThickDarkRedInputFrames)
{
    const QImage img = cRender();
    EXPECT_TRUE(bNear(img.pixelColor(9, 400), 176, 0, 0, 20));
    EXPECT_TRUE(bNear(img.pixelColor(3, 400), 0x20, 0x20, 0x20));
}

TEST_F(K37PanelDrawingTest, GalleryOfEveryView)
{
    vResize(1280, 800);
    // Some equalising to look at: input A boosted at two bands, output 3 (channel 6) cut at one
    // and high-passed at 120 Hz.
    auto vBand = [&](uint32_t ulChannel, uint32_t ulBand, int32_t lGain, uint32_t ulFrequency)
    {
        CFilterObj* f = m_pcDevice->pcGetChannelObject(ulChannel, ulBand);
        ASSERT_NE(f, nullptr);
        f->m_lGain = lGain;
        f->m_ulFrequency = ulFrequency;
    };
    vBand(0, 0, 450, 10000);
    vBand(0, 1, 430, 400000);
    vBand(6, 2, -600, 150000);
    vBand(6, 8, 0, 12000);
    panel().vInvalidateEQGraphs();
    const struct
    {
        const char* pchName;
        int32_t nView;
        uint32_t ulMode;
        uint32_t ulChannel;
    } aViews[] = {
        {"k37_overview_routing", 0, 8, 0}, {"k37_overview_limiters", 0, 9, 0}, {"k37_eq_input", 1, 8, 0},
        {"k37_eq_output", 1, 8, 6},        {"k37_deq_output", 2, 8, 9},        {"k37_presets", 3, 8, 0},
        {"k37_system", 4, 8, 0},           {"k37_monitor", 5, 8, 0},
    };
    for (const auto& v : aViews)
    {
        panel().vSetOverviewMode(v.ulMode);
        panel().vSetView(v.nView);
        panel().vSelectChannel(v.ulChannel);
        panel().vSetView(v.nView);
        const QImage img = cRender();
        vSaveToGallery(v.pchName, img);
        // The panel background at the left margin of every view.
        EXPECT_TRUE(bNear(img.pixelColor(2, 790), 0x60, 0x60, 0x60)) << v.pchName;
    }
    // The graphs drawn hold the bands: a peak above +4 dB on input A, a cut and a low-end slope
    // on output 3.
    auto dRange = [](CPEQControl* g, bool bMax)
    {
        const double* p = g->pdGetSumMagnitude();
        const int32_t n = g->nGetPlotWidth();
        return bMax ? *std::max_element(p, p + n) : *std::min_element(p, p + n);
    };
    EXPECT_GT(dRange(panel().m_pcPEQGraph[0], true), 4.0);
    EXPECT_LT(dRange(panel().m_pcPEQGraph[6], false), -12.0);
}

// ---- What the drawing labels, read from a recording context

#include "graphics/RecordingContext.h"

namespace
{
class K37PanelLabelTest : public K37PanelTest
{
protected:
    std::vector<std::string> vecTexts()
    {
        CRecordingContext cContext;
        panel().vDrawPanel(cContext, CXPRect{0, 0, panel().m_cViewSize.x, panel().m_cViewSize.y});
        return cContext.vecGetTexts();
    }
    static size_t nCount(const std::vector<std::string>& v, const std::string& s)
    {
        return static_cast<size_t>(std::count(v.begin(), v.end(), s));
    }
    static bool bAnyStartsWith(const std::vector<std::string>& v, const std::string& s)
    {
        return std::any_of(v.begin(), v.end(), [&](const std::string& t) { return t.rfind(s, 0) == 0; });
    }
};

class K37LetteredLabelTest : public K37PanelLabelTest
{
protected:
    int32_t lModel() const override { return 221; }
};
} // namespace

TEST_F(K37PanelLabelTest, LimiterLabelsShowTheClipRowsOnlyAtFortyEightKilohertz)
{
    panel().vSetOverviewMode(9);
    panel().vSetView(0);
    auto v = vecTexts();
    EXPECT_EQ(nCount(v, "Limiter"), 8u);
    EXPECT_EQ(nCount(v, "Clip"), 16u);
    EXPECT_EQ(nCount(v, "Threshold"), 4u + 16u); // compressors and both limiter rows
    EXPECT_EQ(nCount(v, "K37"), 1u);             // the model label under the logo
    m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 96000;
    panel().vSetSampleRate(96000);
    v = vecTexts();
    EXPECT_EQ(nCount(v, "Clip"), 0u);
    EXPECT_EQ(nCount(v, "Threshold"), 4u + 8u);
    EXPECT_EQ(nCount(v, "Release"), 4u + 8u);
}

TEST_F(K37PanelLabelTest, LockOptionNineTakesTheCompressorLabelsButNotTheHeadings)
{
    m_pcDevice->m_sDeviceInfo.m_ulLockCode = 1234u | (1u << 17);
    m_pcDevice->m_sDeviceInfo.m_ulLockOptions = 1u << 9;
    panel().vSetView(0);
    auto v = vecTexts();
    EXPECT_EQ(nCount(v, "Knee"), 0u);
    EXPECT_EQ(nCount(v, "Compressor"), 4u);
    EXPECT_EQ(nCount(v, "C"), 1u + 8u); // input letter and the matrix row of every output
    EXPECT_FALSE(panel().m_pcCompKneeText[0]->bIsVisible());
    // Not restricted: the options word hides nothing.
    m_pcDevice->m_sDeviceInfo.m_ulLockCode = 1234u;
    panel().vSetView(0);
    EXPECT_EQ(nCount(vecTexts(), "Knee"), 4u);
}

TEST_F(K37PanelLabelTest, QLabelsReadBWWhenThePreferenceSaysSo)
{
    panel().vSelectChannel(2);
    panel().vSetView(1);
    auto v = vecTexts();
    EXPECT_EQ(nCount(v, "Q"), 6u);
    EXPECT_EQ(nCount(v, "HPF"), 1u);
    EXPECT_EQ(nCount(v, "Bypass All EQ"), 1u);
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    v = vecTexts();
    EXPECT_EQ(nCount(v, "Q"), 0u);
    EXPECT_EQ(nCount(v, "BW"), 6u);
    panel().vSelectChannel(8);
    panel().vSetView(2);
    v = vecTexts();
    EXPECT_EQ(nCount(v, "BW"), 2u);
    EXPECT_EQ(nCount(v, "Max Effect"), 2u);
    EXPECT_EQ(nCount(v, "Mode"), 2u);
}

TEST_F(K37PanelLabelTest, TheFirmwareNoticeNeedsAnOnlineDeviceAndTheSystemViewListsTheDevice)
{
    m_pcDevice->m_sDeviceInfo.m_ulFirmwareVersion = 600372;
    m_pcCore->m_cLatestFirmware[3].ulVersion = 700001;
    ASSERT_TRUE(m_pcDevice->bIsFirmwareUpdateAvailable());
    EXPECT_EQ(nCount(vecTexts(), "Firmware Update Available"), 0u);
    m_pcDevice->m_bConnected = true;
    EXPECT_EQ(nCount(vecTexts(), "Firmware Update Available"), 1u);
    panel().vSetView(4);
    EXPECT_TRUE(panel().m_pcUpgradeFirmwareButton->bIsVisible());
    const auto v = vecTexts();
    EXPECT_EQ(nCount(v, "v0.7.0.1 available"), 1u);
    EXPECT_EQ(nCount(v, "Sample Rate : 48000"), 1u);
    EXPECT_EQ(nCount(v, "Firmware Version : 0.6.0.372"), 1u);
    EXPECT_TRUE(bAnyStartsWith(v, "MAC : 0:0:0:0:0:0 / 00:00:00:00:00:00"));
    EXPECT_EQ(nCount(v, "Outputs 7&8"), 1u);
    EXPECT_EQ(nCount(v, "Inputs A&B"), 1u);
    m_pcDevice->m_bConnected = false;
}

TEST_F(K37LetteredLabelTest, ALetteredModelNamesItsSixOutputsAToF)
{
    const auto v = vecTexts();
    for (const char* p : {"A", "B", "C", "D", "E", "F"})
        EXPECT_GE(nCount(v, p), 1u) << p;
    EXPECT_EQ(nCount(v, "1"), 0u);
    EXPECT_EQ(panel().m_pcChannelSelectButton[9]->m_strCaption.sGetString(), "F");
}

TEST_F(K37PanelLabelTest, LimiterLabelsOfAnOutputColumnSitInTheirRows)
{
    // Output 1's column at the design size: x0 = 14 + 4 x 68; labels span x0 + 3 to x1 - 3.
    const int32_t x0 = 14 + 4 * 68, x1 = x0 + 68;
    auto bLabelIn = [&](const std::vector<CDrawCall>& v, const std::string& s, int32_t top, int32_t bottom)
    {
        // Centred both ways: the baseline falls a little below the middle of the row.
        return std::any_of(v.begin(), v.end(),
                           [&](const CDrawCall& c)
                           {
                               return c.strText == s && c.cPoint.x > x0 + 3 && c.cPoint.x < x1 - 3 &&
                                      c.cPoint.y >= top + 4 && c.cPoint.y <= bottom + 4;
                           });
    };
    auto vecCalls = [&]()
    {
        CRecordingContext cContext;
        panel().vDrawPanel(cContext, CXPRect{0, 0, panel().m_cViewSize.x, panel().m_cViewSize.y});
        return cContext.vecGetCalls(EDrawOp::Text);
    };
    const struct
    {
        int32_t nView;
        const char* pchText;
        int32_t top, bottom;
    } aRows[] = {
        {0, "Limiter", 88, 98}, {0, "Threshold", 148, 158}, {0, "Attack", 183, 193}, {0, "Release", 218, 228},
        {0, "Clip", 258, 268},  {0, "Threshold", 268, 278}, {0, "Clip", 298, 308},   {0, "Release", 308, 318},
        {5, "Limiter", 88, 98}, {5, "Threshold", 98, 108},
    };
    panel().vSetOverviewMode(9);
    for (int32_t nView : {0, 5})
    {
        panel().vSetView(nView);
        const auto v = vecCalls();
        for (const auto& r : aRows)
        {
            if (r.nView != nView)
                continue;
            EXPECT_TRUE(bLabelIn(v, r.pchText, r.top, r.bottom)) << nView << " " << r.pchText << " " << r.top;
        }
    }
    // Lock option 21 takes every limiter label of both views.
    m_pcDevice->m_sDeviceInfo.m_ulLockCode = 1234u | (1u << 17);
    m_pcDevice->m_sDeviceInfo.m_ulLockOptions = 1u << 21;
    for (int32_t nView : {0, 5})
    {
        panel().vSetView(nView);
        const auto v = vecCalls();
        EXPECT_FALSE(bLabelIn(v, "Limiter", 88, 98)) << nView;
        EXPECT_FALSE(bLabelIn(v, "Threshold", 98, 158)) << nView;
    }
}
