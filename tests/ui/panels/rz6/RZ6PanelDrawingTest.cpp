// Drawing of the RZ6 panel: what each view draws (a recording context), the early end of a meter's
// or a graph's own redraw, the global-mute frame, captions hidden by the restriction word, and a
// gallery of every view rendered to PNG files under the build folder.

#include "RZ6PanelTestSupport.h"

#include "graphics/RecordingContext.h"
#include "support/PanelDrawingFixture.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TextControl.h"

#include <QColor>

#include <algorithm>
#include <string>
#include <vector>

using namespace rz6panel;

namespace
{
class RZ6PanelDrawingTest : public CPanelDrawingFixture<RZ6PanelTest>
{
protected:
    QImage cPaintRect(const CXPRect& rDirty)
    {
        QImage cImage(panel().m_cViewSize.x, panel().m_cViewSize.y, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(QColor(1, 2, 3));
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        panel().vPaint(cContext, rDirty);
        return cImage;
    }
};
} // namespace

TEST_F(RZ6PanelDrawingTest, EachViewDrawsItsCaptions)
{
    CRZ6ControlPanel& p = panel();
    std::vector<std::string> v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Compressor"), 4u);
    EXPECT_EQ(nOf(v, "Knee"), 4u);
    EXPECT_EQ(nOf(v, "Delay"), 12u);
    EXPECT_EQ(nOf(v, "EQ"), 12u);
    EXPECT_EQ(nOf(v, "A"), 1u + 8u); // input A and the matrix rows of the eight outputs
    EXPECT_EQ(nOf(v, "8"), 1u);
    EXPECT_EQ(nOf(v, "Limiter"), 0u);
    EXPECT_EQ(nOf(v, "View"), 1u);
    EXPECT_EQ(nOf(v, "K37S"), 1u);

    p.vSetRequestedView(CRZ6ControlPanel::SHOW_LIMITERS);
    p.vSetView(CRZ6ControlPanel::VIEW_MAIN);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Limiter"), 8u);
    EXPECT_EQ(nOf(v, "Clip"), 16u);
    EXPECT_EQ(nOf(v, "A"), 1u);

    p.vSelectViewChannel(0);
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "HPF"), 1u);
    EXPECT_EQ(nOf(v, "8"), 1u);
    EXPECT_EQ(nOf(v, "LPF"), 0u);
    EXPECT_EQ(nOf(v, "Q"), 8u);
    EXPECT_EQ(nOf(v, "Inputs"), 1u);
    EXPECT_EQ(nOf(v, "Outputs"), 1u);
    EXPECT_EQ(nOf(v, "Bypass All EQ"), 1u);
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    p.vSelectViewChannel(4);
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "16"), 1u);
    EXPECT_EQ(nOf(v, "LPF"), 1u);
    EXPECT_EQ(nOf(v, "BW"), 16u);
    EXPECT_EQ(nOf(v, "Q"), 0u);

    p.vSetView(CRZ6ControlPanel::VIEW_DEQ);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Max Effect"), 0u); // an output has no dynamic EQ: the frame alone
    p.vSelectViewChannel(1);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Max Effect"), 3u);
    EXPECT_EQ(nOf(v, "Type"), 3u);

    p.vSetView(CRZ6ControlPanel::VIEW_GEQ);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "1k25"), 1u);
    EXPECT_EQ(nOf(v, "3k15"), 1u);
    EXPECT_EQ(nOf(v, "-12"), 1u);

    p.vSetView(CRZ6ControlPanel::VIEW_PRESETS);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Current Settings"), 1u);
    EXPECT_EQ(nOf(v, "Preset Library"), 1u);

    p.vSetView(CRZ6ControlPanel::VIEW_SYSTEM);
    v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Information"), 1u);
    EXPECT_EQ(nOf(v, "IP : "), 1u);
    EXPECT_EQ(nOf(v, "Subnet Mask : "), 0u);
}

TEST_F(RZ6PanelDrawingTest, TheRestrictionWordHidesCaptionsOnlyInRestrictedMode)
{
    CRZ6ControlPanel& p = panel();
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cInfo.ulLockCode = 1234; // locked, but not with the restricted panel
        m_pcDevice->m_cInfo.ulRestrictionFlags = (1u << 9) | (1u << 11);
    }
    EXPECT_EQ(nOf(vecAllPanelTexts(), "Threshold"), 4u);
    vRestrict((1u << 9) | (1u << 11));
    p.vSetView(CRZ6ControlPanel::VIEW_MAIN);
    const std::vector<std::string> v = vecAllPanelTexts();
    EXPECT_EQ(nOf(v, "Compressor"), 4u);
    EXPECT_EQ(nOf(v, "Threshold"), 0u);
    EXPECT_EQ(nOf(v, "A"), 1u); // no matrix row letters
    EXPECT_EQ(nOf(v, "8"), 1u);
    EXPECT_EQ(nOf(v, "EQ"), 12u);
}

TEST_F(RZ6PanelDrawingTest, AMetersOrAGraphsOwnRedrawPaintsNothingOfThePanel)
{
    CRZ6ControlPanel& p = panel();
    const CXPRect r = p.m_pcOutputGRMeter[0]->cGetLayerRect();
    EXPECT_EQ(nCalls(r), 0u);
    EXPECT_EQ(nCalls(p.m_pcChannelMeter[5]->cGetLayerRect()), 0u);
    EXPECT_EQ(nCalls(p.m_pcInputCompGraph[2]->cGetLayerRect()), 0u);
    EXPECT_GT(nCalls(CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}), 0u);
    // A graph's whole rectangle (a live trace, a band changed) is no layer of its own: the hosting
    // view clears it first, and the panel's background under its scale and margins is painted again
    // (left out, the margins showed the window's light grey while a measurement streamed).
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    EXPECT_GT(nCalls(p.m_pcPEQGraph[0]->m_cRect), 0u);
    // A dirty rectangle without width draws nothing, not even the background.
    const QImage cEmpty = cPaintRect(CXPRect{10, 10, 10, 400});
    EXPECT_EQ(cEmpty.pixelColor(10, 100), QColor(1, 2, 3));
}

TEST_F(RZ6PanelDrawingTest, GlobalMuteFramesThePanelInRed)
{
    for (const bool bMute : {false, true})
    {
        m_pcCore->m_bGlobalMute = bMute;
        for (int32_t nView : {CRZ6ControlPanel::VIEW_MAIN, CRZ6ControlPanel::VIEW_SYSTEM})
        {
            panel().vSetView(nView);
            const QImage c = cRender();
            const QColor cEdge = c.pixelColor(3, 350);
            EXPECT_EQ(cEdge.red() > 200 && cEdge.green() < 40, bMute) << nView;
        }
    }
}

TEST_F(RZ6PanelDrawingTest, GalleryOfEveryViewAtTwoSizes)
{
    CRZ6ControlPanel& p = panel();
    for (const auto& [w, h] : {std::pair{840, 700}, std::pair{1280, 800}})
    {
        vResize(w, h);
        for (int32_t nView = 0; nView < static_cast<int32_t>(CRZ6ControlPanel::NUM_VIEWS); ++nView)
        {
            if (nView == CRZ6ControlPanel::VIEW_EQ)
                p.vSelectViewChannel(4);
            if (nView == CRZ6ControlPanel::VIEW_DEQ)
                p.vSelectViewChannel(0);
            p.vSetView(nView);
            if (nView == CRZ6ControlPanel::VIEW_DEQ || nView == CRZ6ControlPanel::VIEW_GEQ)
                p.vSelectViewChannel(0);
            const QImage cImage = cRender();
            ASSERT_EQ(cImage.width(), w);
            // Every visible control of the view lies inside the panel.
            for (CBaseControl* pc : *p.pcGetControls())
                if (pc->bIsVisible())
                    EXPECT_TRUE(pc->m_cRect.left >= 0 && pc->m_cRect.right <= w && pc->m_cRect.top >= 0 &&
                                pc->m_cRect.bottom <= h)
                        << "view " << nView << " at " << w << ": {" << pc->m_cRect.left << ", "
                        << pc->m_cRect.top << ", " << pc->m_cRect.right << ", " << pc->m_cRect.bottom << "}";
            vSaveToGallery(("rz6_view_" + std::to_string(nView) + "_" + std::to_string(w)).c_str(), cImage);
        }
    }
}
