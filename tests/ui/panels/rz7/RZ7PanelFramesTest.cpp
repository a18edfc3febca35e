// The frames and captions of the RZ7 panel's EQ, DEQ, matrix, network, preset and system views, as a
// recording context sees them: the texts each view draws and the fills under them.

#include "RZ7PanelTestSupport.h"

#include "foundation/AppPreferences.h"
#include "graphics/RecordingContext.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace rz7panel;

namespace
{
class RZ7PanelFramesTest : public RZ7PanelTest
{
protected:
    void SetUp() override
    {
        RZ7PanelTest::SetUp();
        vResize(1400, 900);
    }
    void TearDown() override
    {
        m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = false;
        RZ7PanelTest::TearDown();
    }
    // What the panel draws under its controls for the whole panel in the view.
    CRecordingContext& cDraw(int32_t nView, uint32_t ulChannel = 0)
    {
        CRZ7ControlPanel& p = panel();
        // The channel before the view switch, which shows the selected channel's controls, and again
        // after it, as a click on a channel button in the view does.
        p.vSelectChannel(ulChannel);
        QCoreApplication::processEvents();
        p.vSetView(nView);
        QCoreApplication::processEvents();
        p.vSelectChannel(ulChannel);
        QCoreApplication::processEvents();
        m_cContext.vClearCalls();
        p.vDrawViewBackground(m_cContext, CXPRect{0, 0, p.m_cViewSize.x, p.m_cViewSize.y});
        return m_cContext;
    }
    std::vector<std::string> vecTexts(int32_t nView, uint32_t ulChannel = 0)
    {
        return cDraw(nView, ulChannel).vecGetTexts();
    }
    static size_t nOf(const std::vector<std::string>& vec, const std::string& str)
    {
        return static_cast<size_t>(std::count(vec.begin(), vec.end(), str));
    }
    static bool bHas(const std::vector<std::string>& vec, const std::string& str)
    {
        return nOf(vec, str) > 0;
    }

    CRecordingContext m_cContext;
};
using Texts = std::vector<std::string>;
} // namespace

TEST_F(RZ7PanelFramesTest, TheEQViewHeadsTheSelectedSidesColumns)
{
    // An input: the high-pass and eight bands, "Frequency" under each.
    Texts v = vecTexts(CRZ7ControlPanel::VIEW_EQ, 3);
    EXPECT_EQ(nOf(v, "HPF"), 1u);
    EXPECT_EQ(nOf(v, "LPF"), 0u);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(nOf(v, std::to_string(n)), 1u) << n;
    EXPECT_EQ(nOf(v, "9"), 0u);
    EXPECT_EQ(nOf(v, "Frequency"), 9u);
    EXPECT_EQ(nOf(v, "Freq"), 0u);
    EXPECT_EQ(nOf(v, "Type"), 9u);
    EXPECT_EQ(nOf(v, "Gain"), 8u);
    EXPECT_EQ(nOf(v, "Q"), 8u);
    EXPECT_EQ(nOf(v, "Bypass All EQ"), 1u);
    EXPECT_EQ(nOf(v, "Offset Gain"), 0u);
    // An output: high-pass, sixteen bands, low-pass, "Freq", and its offset gain.
    v = vecTexts(CRZ7ControlPanel::VIEW_EQ, 12);
    EXPECT_EQ(nOf(v, "HPF"), 1u);
    EXPECT_EQ(nOf(v, "LPF"), 1u);
    EXPECT_EQ(nOf(v, "16"), 1u);
    EXPECT_EQ(nOf(v, "Freq"), 18u);
    EXPECT_EQ(nOf(v, "Frequency"), 0u);
    EXPECT_EQ(nOf(v, "Type"), 18u);
    EXPECT_EQ(nOf(v, "Gain"), 16u);
    EXPECT_EQ(nOf(v, "Offset Gain"), 1u);
    // The bandwidth preference names Q "BW" here and in the DEQ view.
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    v = vecTexts(CRZ7ControlPanel::VIEW_EQ, 12);
    EXPECT_EQ(nOf(v, "BW"), 16u);
    EXPECT_EQ(nOf(v, "Q"), 0u);
    v = vecTexts(CRZ7ControlPanel::VIEW_DEQ, 0);
    EXPECT_EQ(nOf(v, "BW"), 2u);
    EXPECT_EQ(nOf(v, "Q"), 0u);
}

TEST_F(RZ7PanelFramesTest, TheDEQViewDrawsItsBandsForAnInputOnly)
{
    Texts v = vecTexts(CRZ7ControlPanel::VIEW_DEQ, 2);
    for (const char* psz : {"1", "2", "Max Effect", "Frequency", "Q", "Threshold", "Attack", "Release",
                            "Ratio", "Filter", "Type", "Mode"})
        EXPECT_EQ(nOf(v, psz), psz[1] == 0 && psz[0] != 'Q' ? 1u : 2u) << psz;
    // An output: only the band area, without the two band boxes and their captions.
    const size_t nInputFills = cDraw(CRZ7ControlPanel::VIEW_DEQ, 2).vecGetCalls(EDrawOp::FillPath).size();
    v = vecTexts(CRZ7ControlPanel::VIEW_DEQ, 9);
    for (const char* psz : {"Max Effect", "Threshold", "Attack", "Release", "Ratio", "Filter", "Mode"})
        EXPECT_EQ(nOf(v, psz), 0u) << psz;
    EXPECT_EQ(cDraw(CRZ7ControlPanel::VIEW_DEQ, 9).vecGetCalls(EDrawOp::FillPath).size(), nInputFills - 2);
}

TEST_F(RZ7PanelFramesTest, TheMatrixViewsNameTheirRowsAndColumns)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_astrNetworkInputNames[3] = CXPString("Stage Box 4");
        m_pcDevice->m_astrNetworkInputNames[5] = CXPString("");
    }
    Texts v = vecTexts(CRZ7ControlPanel::VIEW_MATRIX);
    EXPECT_TRUE(bHas(v, "Output Channels"));
    EXPECT_TRUE(bHas(v, "Input Channels"));
    EXPECT_FALSE(bHas(v, "Network Input Channels"));
    for (uint32_t ch = 0; ch < 16; ++ch)
        EXPECT_TRUE(bHas(v, m_pcDevice->strGetChannelName(ch).sGetString())) << ch;
    v = vecTexts(CRZ7ControlPanel::VIEW_NETWORK_IN);
    EXPECT_TRUE(bHas(v, "Network Input Channels"));
    EXPECT_TRUE(bHas(v, "Stage Box 4"));
    EXPECT_FALSE(bHas(v, "Input Channels"));
    // Eight column outlines more than a view without them.
    const size_t nPresetStrokes =
        cDraw(CRZ7ControlPanel::VIEW_PRESETS).vecGetCalls(EDrawOp::StrokePath).size();
    EXPECT_EQ(cDraw(CRZ7ControlPanel::VIEW_MATRIX).vecGetCalls(EDrawOp::StrokePath).size(),
              nPresetStrokes + 8);
    EXPECT_EQ(cDraw(CRZ7ControlPanel::VIEW_NETWORK_IN).vecGetCalls(EDrawOp::StrokePath).size(),
              nPresetStrokes + 8);
}

TEST_F(RZ7PanelFramesTest, TheNetworkOutViewHeadsItsColumns)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_astrNetworkOutputNames[6] = CXPString("Broadcast");
    }
    const Texts v = vecTexts(CRZ7ControlPanel::VIEW_NETWORK_OUT);
    for (const char* psz : {"Input", "Matrix", "Channel", "Source", "Network Output Channels", "Broadcast"})
        EXPECT_EQ(nOf(v, psz), 1u) << psz;
    EXPECT_EQ(nOf(v, "Output"), 2u);
    EXPECT_EQ(nOf(v, "Post"), 2u);
    EXPECT_EQ(nOf(v, "Processing"), 2u);
}

// The network names are the unit's: its reply handler renames them on the comms thread, holding the
// device's comms mutex. A paint of the views that show them reads them under the same mutex, so it
// draws the names the handler leaves, never a name being replaced under it.
TEST_F(RZ7PanelFramesTest, NetworkNamesAreReadInStepWithTheUnitsRenaming)
{
    CRZ7ControlPanel& p = panel();
    const struct
    {
        int32_t nView;
        bool bInputs;
    } aCases[] = {{CRZ7ControlPanel::VIEW_NETWORK_IN, true}, {CRZ7ControlPanel::VIEW_NETWORK_OUT, false}};
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.nView);
        {
            std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
            (k.bInputs ? m_pcDevice->m_astrNetworkInputNames : m_pcDevice->m_astrNetworkOutputNames)[2] =
                CXPString("Before");
        }
        p.vSetView(k.nView);
        QCoreApplication::processEvents();
        std::promise<void> cHeld;
        std::thread cHandler(
            [&]
            {
                std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
                cHeld.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                (k.bInputs ? m_pcDevice->m_astrNetworkInputNames : m_pcDevice->m_astrNetworkOutputNames)[2] =
                    CXPString("Desk");
            });
        cHeld.get_future().wait();
        m_cContext.vClearCalls();
        p.vDrawViewBackground(m_cContext, CXPRect{0, 0, p.m_cViewSize.x, p.m_cViewSize.y});
        cHandler.join();
        const Texts v = m_cContext.vecGetTexts();
        EXPECT_TRUE(bHas(v, "Desk"));
        EXPECT_FALSE(bHas(v, "Before"));
    }
}

TEST_F(RZ7PanelFramesTest, ThePresetsViewTitlesItsSections)
{
    const Texts v = vecTexts(CRZ7ControlPanel::VIEW_PRESETS);
    for (const char* psz : {"Presets", "Current Settings", "Preset Library", "Mute On Recall",
                            "Recall Inputs", "Recall Matrix", "Recall Outputs"})
        EXPECT_EQ(nOf(v, psz), 1u) << psz;
}

TEST_F(RZ7PanelFramesTest, TheSystemViewShowsItsInformationFirmwareAndNetworkCaptions)
{
    Texts v = vecTexts(CRZ7ControlPanel::VIEW_SYSTEM);
    EXPECT_TRUE(bHas(v, "Information"));
    EXPECT_TRUE(bHas(v, "GPIO Configuration"));
    for (const char* psz : {"1.", "2.", "3.", "4.", "IP : "})
        EXPECT_EQ(nOf(v, psz), 1u) << psz;
    // The DHCP box and the prefix field, and so their captions, show with a static address only.
    EXPECT_FALSE(bHas(v, "DHCP"));
    EXPECT_FALSE(bHas(v, "Subnet Mask : "));
    m_pcDevice->m_bStaticIPSelected = true;
    v = vecTexts(CRZ7ControlPanel::VIEW_SYSTEM);
    EXPECT_TRUE(bHas(v, "DHCP"));
    EXPECT_EQ(bHas(v, "Subnet Mask : "), panel().m_pcPrefixText->bIsVisible());
    // Each line of the information text that ends in a newline, 15 apart.
    const std::string strInfo = m_pcDevice->strGetDeviceInfoText().sGetString();
    ASSERT_FALSE(strInfo.empty());
    EXPECT_EQ(strInfo.back(), '\n');
    const std::string strFirst = strInfo.substr(0, strInfo.find('\n'));
    if (!strFirst.empty())
        EXPECT_TRUE(bHas(v, strFirst));
}

TEST_F(RZ7PanelFramesTest, TheStaticAddressFieldGetsItsBoxOnlyWhenSelected)
{
    // The address field has its box only while a static address is chosen (the prefix field, shown
    // then too, has its own).
    m_pcDevice->m_bStaticIPSelected = false;
    const size_t nDHCP = cDraw(CRZ7ControlPanel::VIEW_SYSTEM).vecGetCalls(EDrawOp::FillPath).size();
    m_pcDevice->m_bStaticIPSelected = true;
    const size_t nStatic = cDraw(CRZ7ControlPanel::VIEW_SYSTEM).vecGetCalls(EDrawOp::FillPath).size();
    EXPECT_EQ(nStatic, nDHCP + 1 + (panel().m_pcPrefixText->bIsVisible() ? 1u : 0u));
    EXPECT_TRUE(bHas(vecTexts(CRZ7ControlPanel::VIEW_SYSTEM), "IP : "));
}

TEST_F(RZ7PanelFramesTest, GalleryOfTheSectionViews)
{
    for (const auto& [nView, ulChannel, pszName] :
         {std::tuple{CRZ7ControlPanel::VIEW_EQ, 2u, "rz7-eq-input"},
          std::tuple{CRZ7ControlPanel::VIEW_EQ, 10u, "rz7-eq-output"},
          std::tuple{CRZ7ControlPanel::VIEW_DEQ, 0u, "rz7-deq"},
          std::tuple{CRZ7ControlPanel::VIEW_MATRIX, 0u, "rz7-matrix"},
          std::tuple{CRZ7ControlPanel::VIEW_NETWORK_IN, 0u, "rz7-network-in"},
          std::tuple{CRZ7ControlPanel::VIEW_NETWORK_OUT, 0u, "rz7-network-out"},
          std::tuple{CRZ7ControlPanel::VIEW_PRESETS, 0u, "rz7-presets"},
          std::tuple{CRZ7ControlPanel::VIEW_SYSTEM, 0u, "rz7-system"}})
    {
        cDraw(nView, ulChannel);
        const QImage cImage = cRender();
        EXPECT_FALSE(cImage.isNull()) << pszName;
        vSaveToGallery(pszName, cImage);
    }
}
