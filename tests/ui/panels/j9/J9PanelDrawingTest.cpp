// Drawing of the J9 panel: what each view draws (a recording context), the early end of a meter's
// or a graph's own redraw, the global-mute frame, the online text's colour, the information text's
// lines, and a gallery of every view of both output counts rendered to PNG files.

#include "J9PanelTestSupport.h"

#include "graphics/RecordingContext.h"
#include "support/PanelDrawingFixture.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <QColor>

#include <algorithm>
#include <string>
#include <vector>

using namespace j9panel;

namespace
{
class J9PanelDrawingTest : public CPanelDrawingFixture<J9PanelTest>
{
};

class J9TwoOutputDrawingTest : public J9PanelDrawingTest
{
protected:
    int32_t lModel() const override { return 208; }
};
} // namespace

TEST_F(J9PanelDrawingTest, EachViewDrawsItsLabels)
{
    const auto vecMixer = vecAllPanelTexts();
    for (const char* psz : {"View", "Presets", "System Info", "Current Settings", "Preset Library",
                            "Mute On Recall", "Recall Outputs", "A", "B", "4", "M62"})
        EXPECT_EQ(nOf(vecMixer, psz) >= 1, true) << psz;
    EXPECT_EQ(nOf(vecMixer, "Compressor"), 2u);
    EXPECT_EQ(nOf(vecMixer, "Clip Threshold"), 4u);
    EXPECT_EQ(nOf(vecMixer, "Delay"), 6u);
    EXPECT_EQ(nOf(vecMixer, "Inputs"), 0u);

    vCommand(1, 0, 0, 0); // EQ, input A: HPF and bands 1-6
    auto vecEQ = vecAllPanelTexts();
    EXPECT_EQ(nOf(vecEQ, "HPF"), 1u);
    EXPECT_EQ(nOf(vecEQ, "LPF"), 0u);
    EXPECT_EQ(nOf(vecEQ, "6"), 1u);
    EXPECT_EQ(nOf(vecEQ, "Gain"), 6u);
    EXPECT_EQ(nOf(vecEQ, "Q"), 6u);
    EXPECT_EQ(nOf(vecEQ, "Frequency"), 7u);
    EXPECT_EQ(nOf(vecEQ, "Inputs"), 1u);
    EXPECT_EQ(nOf(vecEQ, "Outputs"), 1u);
    EXPECT_EQ(nOf(vecEQ, "Compressor"), 0u);
    // An output: bands 1-8 and the low-pass; "BW" in place of "Q" with the preference.
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    vCommand(3, 4);
    vecEQ = vecAllPanelTexts();
    EXPECT_EQ(nOf(vecEQ, "LPF"), 1u);
    EXPECT_EQ(nOf(vecEQ, "8"), 1u);
    EXPECT_EQ(nOf(vecEQ, "BW"), 8u);
    EXPECT_EQ(nOf(vecEQ, "Q"), 0u);
    EXPECT_EQ(nOf(vecEQ, "Frequency"), 10u);

    vCommand(2, 0, 0, 0); // DEQ
    const auto vecDEQ = vecAllPanelTexts();
    for (const char* psz : {"Max Effect", "Threshold", "Attack", "Release", "Ratio", "Filter Type", "Mode"})
        EXPECT_EQ(nOf(vecDEQ, psz), 2u) << psz;
    EXPECT_EQ(nOf(vecDEQ, "BW"), 2u);
    EXPECT_EQ(nOf(vecDEQ, "1"), 1u);
}

TEST_F(J9PanelDrawingTest, AMetersOrAGraphsOwnRedrawPaintsNothingOfThePanel)
{
    CJ9ControlPanel& p = panel();
    EXPECT_EQ(nCalls(p.m_pcLevelMeter[3]->cGetLayerRect()), 0u);
    EXPECT_EQ(nCalls(p.m_pcLimiterGRMeter[1]->cGetLayerRect()), 0u);
    EXPECT_GT(nCalls(p.m_pcGainText[3]->m_cRect), 0u);
    vCommand(1);
    EXPECT_GT(nCalls(p.m_pcLevelMeter[3]->cGetLayerRect()), 0u);
    // A graph's whole rectangle (a band changed) is no layer of its own: its scale labels and
    // margins lie over the panel's background, which is painted under them (left out, the margins
    // showed the window's light grey after a gain was typed in).
    EXPECT_GT(nCalls(p.m_pcPEQGraph[0]->m_cRect), 0u);
    vCommand(2);
    EXPECT_GT(nCalls(p.m_pcDEQGraph->m_cRect), 0u);
    EXPECT_EQ(nCalls(p.m_pcDEQGraph->cGetLayerRect()), 0u);
}

TEST_F(J9PanelDrawingTest, GlobalMuteFramesEveryViewAndTheOnlineTextFollowsTheUnit)
{
    CJ9ControlPanel& p = panel();
    m_pcCore->m_bGlobalMute = true;
    for (int32_t nView : {0, 1, 2})
    {
        vCommand(nView);
        const QImage cImage = cRender();
        EXPECT_EQ(QColor(cImage.pixel(4, 350)), QColor(255, 0, 0)) << nView;
        EXPECT_EQ(QColor(cImage.pixel(420, 696)), QColor(255, 0, 0)) << nView;
    }
    m_pcCore->m_bGlobalMute = false;
    vCommand(0);
    m_pcDevice->m_bConnected = false;
    vecPanelTexts(p.m_pcOnlineText->m_cRect);
    EXPECT_EQ(p.m_pcOnlineText->m_cTextColour, CXPColour(255, 230, 0, 0));
    m_pcDevice->m_bConnected = true;
    vecPanelTexts(p.m_pcOnlineText->m_cRect);
    EXPECT_EQ(p.m_pcOnlineText->m_cTextColour, CXPColour(255, 0, 160, 0));
}

// The update is offered on the Mixer view while the unit is online; a unit that goes offline redraws the
// panel without setting its view, and the button and its version went on offering the load.
TEST_F(J9PanelDrawingTest, TheFirmwareUpdateIsOfferedOnlyWhileTheUnitIsOnline)
{
    CJ9ControlPanel& p = panel();
    m_pcDevice->m_sDeviceInfo.vSetFirmwareVersion(10000000);
    const int32_t lLine = CJ9Device::lGetFirmwareLine(m_pcDevice->m_ulModelId);
    ASSERT_GE(lLine, 0);
    m_pcCore->m_cLatestFirmware[static_cast<size_t>(lLine)].ulVersion = 10203004;
    m_pcDevice->m_bConnected = true;
    p.vSetView(CJ9ControlPanel::VIEW_MIXER); // as the unit's information reply sets it
    ASSERT_TRUE(p.m_pcUpgradeFirmwareButton->bIsVisible());
    auto vec = vecAllPanelTexts();
    EXPECT_EQ(nOf(vec, "v1.2.3.4 available"), 1u);
    EXPECT_EQ(nOf(vec, "Firmware Update Available"), 1u);

    m_pcDevice->m_bConnected = false;
    vec = vecAllPanelTexts();
    EXPECT_FALSE(p.m_pcUpgradeFirmwareButton->bIsVisible());
    EXPECT_EQ(nOf(vec, "v1.2.3.4 available"), 0u);
    EXPECT_EQ(nOf(vec, "Firmware Update Available"), 0u);

    m_pcDevice->m_bConnected = true;
    vecAllPanelTexts();
    EXPECT_TRUE(p.m_pcUpgradeFirmwareButton->bIsVisible());
    m_pcDevice->m_bConnected = false;
}

// A unit the batch update has just loaded takes the newest version, and its open panel is drawn
// again, so that the update is no longer offered; the panel kept offering it until something else
// drew it.
TEST_F(J9PanelDrawingTest, AnUpdatedUnitsPanelIsDrawnWithoutTheOffer)
{
    CJ9ControlPanel& p = panel();
    m_pcDevice->m_sDeviceInfo.vSetFirmwareVersion(10000000);
    const int32_t lLine = CJ9Device::lGetFirmwareLine(m_pcDevice->m_ulModelId);
    ASSERT_GE(lLine, 0);
    m_pcCore->m_cLatestFirmware[static_cast<size_t>(lLine)].ulVersion = 10203004;
    m_pcDevice->m_bConnected = true;
    p.vSetView(CJ9ControlPanel::VIEW_MIXER);
    ASSERT_EQ(nOf(vecAllPanelTexts(), "Firmware Update Available"), 1u);
    const auto nRedraws = [&]
    {
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL))
            n += m.ullData1 == reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(&p)) ? 1 : 0;
        return n;
    };
    const size_t nBefore = nRedraws();

    m_pcDevice->vSetFirmwareUpdated();
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10203004u);
    EXPECT_EQ(nRedraws(), nBefore + 1) << "the panel is drawn again";
    EXPECT_EQ(nOf(vecAllPanelTexts(), "Firmware Update Available"), 0u);
    EXPECT_FALSE(p.m_pcUpgradeFirmwareButton->bIsVisible());
    m_pcDevice->m_bConnected = false;
}

TEST_F(J9PanelDrawingTest, TheInformationShowsOnlyLinesEndedByALineFeed)
{
    const std::string strInfo = m_pcDevice->strGetDeviceInfoText().sGetString();
    ASSERT_FALSE(strInfo.empty());
    const auto vec = vecAllPanelTexts();
    size_t nLines = 0;
    for (size_t n = 0, e; (e = strInfo.find('\n', n)) != std::string::npos; n = e + 1, ++nLines)
        EXPECT_EQ(nOf(vec, strInfo.substr(n, e - n)), 1u) << strInfo.substr(n, e - n);
    EXPECT_GE(nLines, 1u);
    if (strInfo.back() != '\n')
        EXPECT_EQ(nOf(vec, strInfo.substr(strInfo.rfind('\n') + 1)), 0u);
}

TEST_F(J9TwoOutputDrawingTest, TheGalleryRendersEveryViewOfBothOutputCounts)
{
    for (int32_t lModel : {208, 223})
    {
        CJ9Device* pcDevice = lModel == 208 ? m_pcDevice : pcAdd(lModel);
        m_pcDevice = pcDevice;
        m_pcDevice->m_sDeviceInfo.vSetSampleRate(48000);
        panel().vSetSampleRate(48000);
        QCoreApplication::processEvents();
        const struct
        {
            int32_t nView;
            int32_t lChannel;
            const char* pszName;
        } aShots[] = {{0, 0, "mixer"},
                      {1, 0, "eq_input"},
                      {1, 3, "eq_output"},
                      {2, 0, "deq_input"},
                      {2, 2, "deq_output"}};
        for (const auto& s : aShots)
        {
            vCommand(3, s.lChannel);
            vCommand(s.nView, 0, 0, s.lChannel);
            const QImage cImage = cRender();
            // Something is drawn besides the background.
            EXPECT_GT(cImage.pixel(420, 400), 0u);
            vSaveToGallery((std::string("j9_") + std::to_string(lModel) + "_" + s.pszName).c_str(), cImage);
        }
    }
}
