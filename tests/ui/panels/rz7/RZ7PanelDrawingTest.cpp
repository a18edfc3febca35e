// Drawing of the RZ7 panel: what the strip views draw (a recording context), the captions a
// restriction bit hides only while locked with the restricted panel, the status message and the
// model's name, a meter's or a graph's own redraw that paints nothing of the panel, the global-mute
// border, and a gallery of every view of every model rendered to PNG under the build folder (every
// visible control inside the panel).

#include "RZ7PanelTestSupport.h"

#include "graphics/RecordingContext.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

using namespace rz7panel;

namespace
{
using P = CRZ7ControlPanel;

class RZ7DrawingTest : public RZ7PanelTest
{
protected:
    // The texts the panel itself draws under its controls for the dirty rectangle.
    std::vector<std::string> vecPanelTexts(const CXPRect& rDirty)
    {
        CRecordingContext c;
        panel().vDrawViewBackground(c, rDirty);
        return c.vecGetTexts();
    }
    std::vector<std::string> vecAllPanelTexts()
    {
        return vecPanelTexts(CXPRect{0, 0, panel().m_cViewSize.x, panel().m_cViewSize.y});
    }
    static size_t nOf(const std::vector<std::string>& vec, const std::string& str)
    {
        return static_cast<size_t>(std::count(vec.begin(), vec.end(), str));
    }
};

class RZ7LetteredDrawingTest : public RZ7DrawingTest
{
protected:
    int32_t lModel() const override { return 521; }
};
} // namespace

TEST_F(RZ7DrawingTest, TheStripViewsDrawTheirTitlesAndCaptions)
{
    P& p = panel();
    // Wide enough for the sixteen strips of the Mixer view to hold their captions.
    vResize(1400, 900);
    const struct
    {
        int32_t nView;
        std::vector<std::pair<std::string, size_t>> vecTexts;
    } aCases[] = {
        {P::VIEW_INPUTS,
         {{"A", 1}, {"H", 1}, {"Compressor", 8}, {"Knee", 8}, {"EQ", 8}, {"Delay", 8}, {"View", 1}}},
        {P::VIEW_OUTPUTS,
         {{"1", 1}, {"8", 1}, {"Limiter", 8}, {"Clip", 16}, {"Threshold", 16}, {"Offset Gain", 8}}},
        {P::VIEW_MIXER, {{"A", 1}, {"1", 1}, {"Compressor", 8}, {"Limiter", 8}, {"Delay", 16}}},
        {P::VIEW_MONITOR, {{"Limiter", 8}, {"Threshold", 8}, {"EQ", 16}, {"Compressor", 0}}},
        {P::VIEW_PRESETS, {{"View", 1}, {"Limiter", 0}, {"Compressor", 0}}},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE("view " + std::to_string(k.nView));
        p.vSwitchView(k.nView);
        const std::vector<std::string> vec = vecAllPanelTexts();
        for (const auto& [str, n] : k.vecTexts)
            EXPECT_EQ(nOf(vec, str), n) << str;
        // The maker's model names itself under the logo.
        EXPECT_EQ(nOf(vec, "TQW57"), 1u);
    }
}

TEST_F(RZ7DrawingTest, CaptionsARestrictionBitHidesStayWhileUnlocked)
{
    P& p = panel();
    p.vSwitchView(P::VIEW_INPUTS);
    vRestrict(1u << 9);
    std::vector<std::string> vec = vecAllPanelTexts();
    EXPECT_EQ(nOf(vec, "Compressor"), 8u);
    EXPECT_EQ(nOf(vec, "Threshold"), 0u);
    EXPECT_EQ(nOf(vec, "Knee"), 0u);
    EXPECT_EQ(nOf(vec, "Delay"), 8u);
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cDeviceInfo.usLockCode = 0;
    }
    vec = vecAllPanelTexts();
    EXPECT_EQ(nOf(vec, "Threshold"), 8u);
}

TEST_F(RZ7DrawingTest, TheStatusMessageShowsWhileOnline)
{
    const struct
    {
        const char* pszCase;
        bool bConnected;
        uint32_t ulFireAlarm;
        size_t nFireAlarm;
        uint32_t ulOnlineColour;
    } aCases[] = {
        {"offline", false, 1, 0, 0xFFE60000},
        {"online", true, 0, 0, 0xFF00A000},
        {"fire alarm", true, 1, 1, 0xFF00A000},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszCase);
        m_pcDevice->m_bConnected = k.bConnected;
        m_pcDevice->m_ulFireAlarmMute = k.ulFireAlarm;
        const std::vector<std::string> vec = vecAllPanelTexts();
        EXPECT_EQ(nOf(vec, "Fire Alarm Mute"), k.nFireAlarm);
        EXPECT_EQ(panel().m_pcOnlineText->m_cTextColour.ulGetARGB(), k.ulOnlineColour);
    }
    m_pcDevice->m_bConnected = false;
}

TEST_F(RZ7LetteredDrawingTest, AMetersOrAGraphsOwnRedrawPaintsNothingOfThePanel)
{
    P& p = panel();
    const auto nCalls = [&p](const CXPRect& r)
    {
        CRecordingContext c;
        p.vDrawViewBackground(c, r);
        return c.vecGetCalls().size();
    };
    ASSERT_EQ(p.nGetCurrentView(), P::VIEW_MIXER);
    const CXPRect r = p.m_apcMeter[3]->cGetLayerRect();
    EXPECT_EQ(nCalls(r), 0u);
    EXPECT_EQ(nCalls(p.m_apcCompGraph[1]->cGetLayerRect()), 0u);
    // A bigger rectangle is the panel's to draw.
    EXPECT_GT(nCalls(CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}), 0u);
    p.vSwitchView(P::VIEW_MONITOR);
    EXPECT_EQ(nCalls(p.m_apcMonitorMeter[9]->cGetLayerRect()), 0u);
    EXPECT_EQ(nCalls(p.m_apcMonitorGRMeter[2]->cGetLayerRect()), 0u);
    // A graph's whole rectangle (a live trace, a band changed) is no layer of its own: the panel's
    // background under its scale and margins is painted again after the hosting view cleared it.
    p.vSwitchView(P::VIEW_EQ);
    EXPECT_GT(nCalls(p.m_apcInPEQGraph[0]->m_cRect), 0u);
}

TEST_F(RZ7LetteredDrawingTest, TheMixerLettersItsOutputsOnALetteredModel)
{
    const std::vector<std::string> vec = vecAllPanelTexts();
    // Inputs A-D and outputs A-H: A to D twice, E to H once; no numbers.
    EXPECT_EQ(nOf(vec, "A"), 2u);
    EXPECT_EQ(nOf(vec, "H"), 1u);
    EXPECT_EQ(nOf(vec, "1"), 0u);
}

TEST_F(RZ7DrawingTest, GlobalMuteFramesThePanelInRed)
{
    for (const bool bMute : {false, true})
    {
        m_pcCore->m_bGlobalMute = bMute;
        for (int32_t nView : {P::VIEW_INPUTS, P::VIEW_SYSTEM})
        {
            panel().vSwitchView(nView);
            const QImage c = cRender();
            const QColor cEdge = c.pixelColor(3, 350);
            EXPECT_EQ(cEdge.red() > 200 && cEdge.green() < 40, bMute) << nView;
        }
    }
    m_pcCore->m_bGlobalMute = false;
}

// Every view of every kind of model at two sizes: each visible control lies inside the panel, and
// the renderings go to the gallery.
TEST_F(RZ7DrawingTest, GalleryOfEveryViewOfEveryModel)
{
    for (int32_t lModel : {501, 508, 521, 525})
    {
        SCOPED_TRACE(lModel);
        CRZ7Device* pcDevice = pcAdd(lModel);
        auto& p = *static_cast<P*>(pcDevice->pcGetControlPanel());
        for (const auto& [w, h] : {std::pair{840, 700}, std::pair{1280, 800}})
        {
            p.vResize(CXPRect{0, 0, w, h});
            for (int32_t nView : p.vecGetViewNumbers())
            {
                p.vSwitchView(nView);
                if (nView == P::VIEW_DEQ)
                    p.vSelectChannel(0);
                QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
                cImage.fill(Qt::black);
                {
                    QPainter cPainter(&cImage);
                    CQtGraphicsContext cContext(&cPainter);
                    p.vPaint(cContext, CXPRect{0, 0, w, h});
                }
                for (CBaseControl* pc : *p.pcGetControls())
                    if (pc->bIsVisible())
                        EXPECT_TRUE(pc->m_cRect.left >= 0 && pc->m_cRect.right <= w && pc->m_cRect.top >= 0 &&
                                    pc->m_cRect.bottom <= h)
                            << "view " << nView << " at " << w << " x " << h << ": " << pc->m_cRect.left
                            << ", " << pc->m_cRect.top << ", " << pc->m_cRect.right << ", "
                            << pc->m_cRect.bottom;
                const std::string strName = "rz7_" + std::to_string(lModel) + "_view" +
                                            std::to_string(nView) + "_" + std::to_string(w) + "x" +
                                            std::to_string(h);
                vSaveToGallery(strName.c_str(), cImage);
            }
        }
    }
}
