// What the RZ8 device steers on its panel besides views and curves: the selector buttons that rename
// channels, the source boxes that show their source's flag, the meters marked for a whole repaint,
// and the EVE EDF file button's refresh.

#include "RZ8PanelTestSupport.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

using namespace rz8panel;

TEST_F(RZ8PanelTest, SelectorButtonsRenameTheirChannel)
{
    CRZ8ControlPanel& p = panel();
    struct Row
    {
        CButtonControl* pcButton;
        int32_t lChannel;
        const char* pszName;
    };
    const Row rows[] = {
        {p.m_pcInputSelectButton[2], 2, "Kick In"},
        {p.m_pcOutputSelectButton[3], 11, "Fill L"},
    };
    for (const Row& r : rows)
    {
        // The device-level name of the channel: channel -1, the channel as the object, method 22.
        EXPECT_TRUE(bIsSameParamRef(r.pcButton->m_cParamRef2, ParamRef{id(), -1, r.lChannel, 22, 0, 0}))
            << r.pszName;
        EXPECT_EQ(r.pcButton->m_bCaptionEditable, 1);
        r.pcButton->vCommitCaption(CXPString(r.pszName));
        EXPECT_EQ(r.pcButton->m_strCaption.sGetString(), r.pszName);
        EXPECT_EQ(m_pcCore->cGetParameter(ParamRef{id(), -1, r.lChannel, 22, 0, 0}).strValue.sGetString(),
                  r.pszName);
    }
    EXPECT_EQ(m_pcDevice->m_cCurrentChannels.m_acInputs[2].m_cInputInfo.strGetName(), "Kick In");
}

// Names the device changes itself (a pasted channel, a loaded file or module, a recall) reach the
// selection buttons when it asks, and a panel opened later starts with them; a name left empty
// keeps the numbered caption.
TEST_F(RZ8PanelTest, SelectorButtonsFollowTheNamesTheDeviceHolds)
{
    CRZ8Device& d = *m_pcDevice;
    auto vExpectCaptions =
        [](CRZ8ControlPanel& p, const char* pszInput0, const char* pszInput4, const char* pszModule1)
    {
        EXPECT_EQ(p.m_pcInputSelectButton[0]->m_strCaption.sGetString(), pszInput0);
        EXPECT_EQ(p.m_pcInputSelectButton[4]->m_strCaption.sGetString(), pszInput4);
        EXPECT_EQ(p.m_pcModuleSelectButton[1]->m_strCaption.sGetString(), pszModule1);
        EXPECT_EQ(p.m_pcInputSelectButton[1]->m_strCaption.sGetString(), "Input B");
    };
    d.m_cCurrentChannels.m_acInputs[0].m_cInputInfo.vSetName("Kick");
    d.m_cCurrentModules[1].m_strLabel = "Subs";
    {
        SCOPED_TRACE("a panel opened on the named device");
        CRZ8ControlPanel cOpened(&d, m_pcCore.get());
        vExpectCaptions(cOpened, "Kick", "Input E", "Subs");
    }

    CRZ8ControlPanel& p = panel();
    d.m_cCurrentChannels.m_acInputs[0].m_cInputInfo.vSetName("Snare");
    d.m_cCurrentChannels.m_acInputs[4].m_cInputInfo.vSetName("Vox");
    p.vUpdateChannelNames();
    ASSERT_TRUE(bPumpUntil([&] { return p.m_pcInputSelectButton[0]->m_strCaption.sGetString() == "Snare"; }));
    // The fixture's panel was built before the module was labelled; only the channels were asked for.
    vExpectCaptions(p, "Snare", "Vox", "Module 2");

    d.m_cCurrentModules[1].m_strLabel = "Front Fill";
    d.m_cCurrentChannels.m_acInputs[4].m_cInputInfo.vSetName("");
    p.vUpdateModuleNames();
    ASSERT_TRUE(
        bPumpUntil([&] { return p.m_pcModuleSelectButton[1]->m_strCaption.sGetString() == "Front Fill"; }));
    p.vUpdateChannelNames();
    ASSERT_TRUE(
        bPumpUntil([&] { return p.m_pcInputSelectButton[4]->m_strCaption.sGetString() == "Input E"; }));
    vExpectCaptions(p, "Snare", "Input E", "Front Fill");
}

TEST_F(RZ8PanelTest, SourceBoxesTurnRedWhileTheirSourceFlagIsOn)
{
    CRZ8ControlPanel& p = panel();
    const uint32_t ulWhite = 0xFFFFFFFF, ulRed = 0xFFFF0000;
    auto ulText = [](const CTextControl* pc) { return pc->m_cTextColour.ulGetARGB(); };
    // Input 1, source 2: the flag of its source gain (object 1, method 1) changed through the core.
    CParamValue v(ParamRef{id(), 1, 1, 1, id(), 2});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
    CTextControl* pcBox = p.m_pcSystemChannelIndicator[4 * 1 + 2];
    EXPECT_EQ(ulText(pcBox), ulRed);
    EXPECT_EQ(ulText(p.m_pcSystemChannelIndicator[4 * 1 + 1]), ulWhite);
    v.ulValue = 0;
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
    EXPECT_EQ(ulText(pcBox), ulWhite);

    // Every box at once from the settings, outputs after the inputs (box 32 + 4o + k).
    m_pcDevice->m_cCurrentChannels.m_acInputs[6].m_acSourceGains[0].m_ucFlags = 1;
    m_pcDevice->m_cCurrentChannels.m_acOutputs[3].m_acSourceGains[3].m_ucFlags = 1;
    p.m_pcSystemChannelIndicator[4 * 1 + 2]->m_cTextColour = CXPColour(ulRed); // stale
    p.vUpdateSourceSelectStates();
    for (uint32_t n = 0; n < 64; ++n)
    {
        const bool bOn = n == 4 * 6 + 0 || n == 32 + 4 * 3 + 3;
        EXPECT_EQ(ulText(p.m_pcSystemChannelIndicator[n]), bOn ? ulRed : ulWhite) << "box " << n;
    }
    // Other indicator types keep their colours.
    const uint32_t ulBefore = ulText(p.m_pcAnalogueOutputSource[0]);
    p.vSetSourceSelectorState(IRZ8Panel::INDICATOR_ANALOGUE_OUTPUT, 0, 0, true);
    EXPECT_EQ(ulText(p.m_pcAnalogueOutputSource[0]), ulBefore);
}

TEST_F(RZ8PanelTest, MarkingAllDirtyRepaintsEveryChannelMeterWhole)
{
    CRZ8ControlPanel& p = panel();
    std::vector<std::pair<std::string, uint8_t*>> vecFlags;
    for (uint32_t i = 0; i < 8; ++i)
    {
        const std::string s = " input " + std::to_string(i);
        vecFlags.push_back({"level" + s, &p.m_pcInputMeter[i]->m_bFullRedraw});
        vecFlags.push_back({"system level" + s, &p.m_pcSystemInputMeter[i]->m_bFullRedraw});
        vecFlags.push_back({"compressor" + s, &p.m_pcCompGRMeter[i]->m_bFullRedraw});
        vecFlags.push_back({"system compressor" + s, &p.m_pcSystemCompGRMeter[i]->m_bFullRedraw});
        for (uint32_t b = 0; b < 3; ++b)
            vecFlags.push_back({"dynamic EQ" + s, &p.m_pcSystemDEQGRMeter[3 * i + b]->m_bFullRedraw});
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        const std::string s = " output " + std::to_string(o);
        vecFlags.push_back({"level" + s, &p.m_pcOutputMeter[o]->m_bFullRedraw});
        vecFlags.push_back({"system level" + s, &p.m_pcSystemOutputMeter[o]->m_bFullRedraw});
        vecFlags.push_back({"limiter low" + s, &p.m_pcLimiterGRMeter[0][o]->m_bFullRedraw});
        vecFlags.push_back({"limiter high" + s, &p.m_pcLimiterGRMeter[1][o]->m_bFullRedraw});
        vecFlags.push_back({"system limiter low" + s, &p.m_pcSystemLimiterGRMeter[o]->m_bFullRedraw});
        vecFlags.push_back({"system limiter high" + s, &p.m_pcSystemLimiterGRMeter[8 + o]->m_bFullRedraw});
    }
    for (auto& f : vecFlags)
        *f.second = 0;
    p.vMarkAllDirty();
    for (const auto& f : vecFlags)
        EXPECT_EQ(*f.second, 1) << f.first;
}

TEST_F(RZ8PanelTest, TheEDFFileButtonsUpdateRefreshesThePage)
{
    CRZ8ControlPanel& p = panel();
    vCommand(4);
    vCommand(111);
    m_pcDevice->m_bEVEFlashSupported = true;
    m_cPlatform.vClearMessages();
    p.vUpdateEdfFileButton();
    EXPECT_TRUE(p.m_pcSetEDFFileButton->bIsVisible());
    EXPECT_TRUE(p.m_pcSetDeviceTimeButton->bIsVisible());
    const auto vecResets = m_cPlatform.vecMessages(UIMSG_RESET_ACTIVE_PAGE);
    ASSERT_EQ(vecResets.size(), 1u);
    EXPECT_EQ(vecResets[0].ullData1,
              uint64_t(reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(&p))));
    // Without the file the unit keeps no clock of its own: offline, "Set Device Time" goes too.
    m_pcDevice->m_bEVEFlashSupported = false;
    p.vUpdateEdfFileButton();
    EXPECT_FALSE(p.m_pcSetEDFFileButton->bIsVisible());
    EXPECT_FALSE(p.m_pcSetDeviceTimeButton->bIsVisible());
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_RESET_ACTIVE_PAGE).size(), 2u);
}
