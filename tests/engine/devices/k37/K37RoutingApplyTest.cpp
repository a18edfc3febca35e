// The routing wizard's effect on a K37 device: the matrix each mode sets, the crossover of the first
// outputs, link groups copied from their lowest member, the optional reset, what is stored and sent,
// and the channel names of each mode.

#include "K37TestSupport.h"

#include "support/UndoHistoryProbe.h"

#include <array>
#include <string>

using namespace k37test;

namespace
{

class K37RoutingApplyTest : public K37CoreFixture
{
protected:
    // A real device (values land in its settings), with the fake panel of the interface services.
    CK37Device& dev(int32_t lModel = 201)
    {
        auto* p = new CK37Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Wizard"));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel(); // as opening it does
        return *p;
    }
    static int64_t llGet(CK37Device& d, int32_t c, int32_t o, int32_t m, int32_t x1, int32_t x2)
    {
        const CParamValue v = d.cGetParameter(ParamRef{d.m_ulDeviceId, c, o, m, x1, x2});
        return v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue);
    }
    static bool bMuted(CK37Device& d, uint32_t c)
    {
        return d.m_cCurrentSettings.m_cChannelGain[c].m_ucFlags & 1;
    }
    static bool bCrossMuted(CK37Device& d, uint32_t i, uint32_t o)
    {
        return d.m_cCurrentSettings.m_cMatrixGain[i * 8 + o].m_ucFlags & 1;
    }
    static std::string strName(CK37Device& d, uint32_t c)
    {
        return std::string(reinterpret_cast<const char*>(d.m_sCurrentMemoryInfo.ucChannelNames[c]));
    }
    // Every cross-point at -5 dB, the mutes in a pattern no mode sets.
    static void vScrambleMatrix(CK37Device& d)
    {
        for (uint32_t m = 0; m < 32; ++m)
        {
            d.m_cCurrentSettings.m_cMatrixGain[m].m_lGain = -500;
            d.m_cCurrentSettings.m_cMatrixGain[m].m_ucFlags = (m % 3 == 0) ? 1 : 0;
        }
    }
    static std::array<uint8_t, 12> aLinks(std::initializer_list<uint8_t> l)
    {
        std::array<uint8_t, 12> a{};
        std::copy(l.begin(), l.end(), a.begin());
        return a;
    }
    const std::array<uint8_t, 12> kAlone = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02,
                                            0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
};

} // namespace

TEST_F(K37RoutingApplyTest, EachModeRoutesItsInputsToTheOutputsAndZeroesTheGains)
{
    // The input (A-D) that feeds outputs 1-8, written from the routing table.
    const struct
    {
        uint32_t ulMode;
        const char* pchFeeds;
    } cases[] = {
        {2, "AAAAAAAA"}, {3, "AAAABBBB"}, {4, "AABBCCDD"}, {5, "AAABBBCD"}, {6, "AAABBBBB"}, {7, "AABBCDCD"},
    };
    for (const auto& k : cases)
    {
        CK37Device& d = dev();
        vScrambleMatrix(d);
        d.vApplyRoutingWizard(k.ulMode, kAlone.data(), XoverInfo{}, false, false);
        for (uint32_t o = 0; o < 8; ++o)
            for (uint32_t i = 0; i < 4; ++i)
            {
                const bool bFeeds = k.pchFeeds[o] == char('A' + i);
                EXPECT_EQ(bCrossMuted(d, i, o), !bFeeds)
                    << "mode " << k.ulMode << " output " << o + 1 << " input " << char('A' + i);
                EXPECT_EQ(d.m_cCurrentSettings.m_cMatrixGain[i * 8 + o].m_lGain, 0) << "mode " << k.ulMode;
            }
        EXPECT_EQ(d.m_sCurrentMemoryInfo.ucRoutingMode, k.ulMode);
    }

    // Mix Matrix leaves the matrix; Free Routing zeroes the gains and leaves the mutes.
    for (uint32_t ulMode : {0u, 1u})
    {
        CK37Device& d = dev();
        vScrambleMatrix(d);
        d.vApplyRoutingWizard(ulMode, kAlone.data(), XoverInfo{}, false, false);
        for (uint32_t m = 0; m < 32; ++m)
        {
            EXPECT_EQ(d.m_cCurrentSettings.m_cMatrixGain[m].m_ucFlags & 1, (m % 3 == 0) ? 1 : 0) << ulMode;
            EXPECT_EQ(d.m_cCurrentSettings.m_cMatrixGain[m].m_lGain, ulMode == 0 ? -500 : 0) << ulMode;
        }
    }
}

TEST_F(K37RoutingApplyTest, EveryOutputIsMutedAndTheRecordSentWithNamesAndLinks)
{
    m_pcCore->m_bOnline = true; // queues without sockets
    CK37Device& d = dev();
    for (uint32_t c = 0; c < 12; ++c)
        d.m_cCurrentSettings.m_cChannelGain[c].m_ucFlags = 0;
    const auto links = aLinks({0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88});
    auto* pPanel = m_cUI.m_pcLastPanel;
    ASSERT_NE(pPanel, nullptr);
    pPanel->m_nView = 1;
    d.vApplyRoutingWizard(3, links.data(), XoverInfo{}, false, false);

    for (uint32_t c = 0; c < 12; ++c)
        EXPECT_EQ(bMuted(d, c), c >= 4) << "channel " << c;
    EXPECT_EQ(d.m_sCurrentMemoryInfo.ucRoutingMode, 3);
    EXPECT_EQ(0, std::memcmp(d.m_sCurrentMemoryInfo.ucLinks, links.data(), 12));

    // Sent: the eight mutes, names with the mode, the links, then the four sections.
    std::vector<int32_t> vecMethods;
    std::vector<int32_t> vecSections;
    for (const CQueued& q : vecQueued(d))
    {
        if (q.lChannel == -1)
            vecMethods.push_back(q.lMethod);
        if (q.lChannel == -1 && q.lMethod == 126 && q.payload.size() >= 8)
            vecSections.push_back(int32_t(ulAt(q.payload.data(), 4)));
        if (q.lChannel == -1 && q.lMethod == 122)
        {
            ASSERT_EQ(q.payload.size(), 4u + 144u + 1u);
            EXPECT_EQ(ulAt(q.payload.data(), 0), 145u);
            EXPECT_EQ(q.payload.back(), 3);
        }
        if (q.lChannel == -1 && q.lMethod == 127)
        {
            EXPECT_EQ(q.payload, Bytes(links.begin(), links.end()));
        }
    }
    const auto at = [&](int32_t m)
    { return std::find(vecMethods.begin(), vecMethods.end(), m) - vecMethods.begin(); };
    EXPECT_LT(at(122), at(127));
    EXPECT_LT(at(127), at(126));
    EXPECT_EQ(vecSections, (std::vector<int32_t>{0, 1, 2, 3}));

    // The panel shows its view again with fresh graphs, and is redrawn.
    EXPECT_EQ(pPanel->m_vecViewsSet.back(), 1);
    EXPECT_EQ(pPanel->m_nCurveRebuilds, 1);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 1u);
}

TEST_F(K37RoutingApplyTest, TheCrossoverGoesToTheFirstOutputsAndTheLinkedOnesCopyThem)
{
    CK37Device& d = dev();
    XoverInfo x; // 10 Hz, 50 Hz, 200 Hz, 4 kHz, 20 kHz, all 24 dB Linkwitz-Riley
    x.ulXoverTypes[2] = 105;
    x.ulDelays[1] = 2500;
    x.lGains[2] = -350;
    x.lLimiters[3] = -600;
    const auto links = aLinks({0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88});
    d.vApplyRoutingWizard(3, links.data(), x, true, false);

    const uint32_t aulHP[4] = {1000, 5000, 20000, 400000}, aulLP[4] = {5000, 20000, 400000, 2000000};
    const uint32_t aulHPType[4] = {108, 108, 105, 108}, aulLPType[4] = {208, 205, 208, 208};
    for (uint32_t b = 0; b < 4; ++b)
        for (uint32_t c : {4 + b, 8 + b}) // output b + 1 and the output 4 above it, linked with it
        {
            SCOPED_TRACE("channel " + std::to_string(c));
            EXPECT_EQ(llGet(d, int32_t(c), 3, 2, 8, 0), aulHP[b]);
            EXPECT_EQ(llGet(d, int32_t(c), 3, 2, 9, 0), aulLP[b]);
            EXPECT_EQ(llGet(d, int32_t(c), 3, 4, 8, 0), aulHPType[b]);
            EXPECT_EQ(llGet(d, int32_t(c), 3, 4, 9, 0), aulLPType[b]);
            EXPECT_EQ(llGet(d, int32_t(c), 3, 5, 9, 0), 0) << "low-pass still bypassed";
            EXPECT_EQ(llGet(d, int32_t(c), 2, 0, 0, 0), b == 1 ? 2500 : 0);
            EXPECT_EQ(llGet(d, int32_t(c), 0, 0, 0, 0), b == 2 ? -350 : 0);
            EXPECT_TRUE(bMuted(d, c));
        }
    EXPECT_EQ(llGet(d, 7, 4, 0, 0, 0), -600);
    EXPECT_EQ(llGet(d, 11, 4, 0, 0, 0), -600);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "values the outputs took are not named";

    // Without a crossover mode the record is not used, even when asked.
    CK37Device& e = dev();
    const int64_t llHP = llGet(e, 4, 3, 2, 8, 0), llLP = llGet(e, 4, 3, 2, 9, 0);
    e.vApplyRoutingWizard(2, kAlone.data(), x, true, false);
    EXPECT_EQ(llGet(e, 4, 3, 2, 8, 0), llHP);
    EXPECT_EQ(llGet(e, 4, 3, 2, 9, 0), llLP);
    EXPECT_EQ(llGet(e, 5, 2, 0, 0, 0), 0);
}

TEST_F(K37RoutingApplyTest, LinkGroupsCopyFromTheirLowestMemberOnly)
{
    CK37Device& d = dev();
    CK37ProcObjSet& s = d.m_cCurrentSettings;
    for (uint32_t c = 0; c < 12; ++c)
        s.m_cDelay[c].m_ulDelay = 100 * (c + 1);
    s.m_cOutputPEQ[0 * 8 + 3].m_lGain = 450;  // output 1
    s.m_cOutputPEQ[1 * 8 + 3].m_lGain = -250; // output 2
    s.m_cCompressor[1].m_ulRatio = 7;         // input B
    s.m_cMatrixGain[0 * 8 + 2].m_lGain = -900;
    // Outputs 1, 3, 5, 7 and 2, 4, 6, 8; inputs B + D; input C's byte names A below it (not a source).
    const auto links = aLinks({0x01, 0x0A, 0x05, 0x0A, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA});
    d.vApplyRoutingWizard(0, links.data(), XoverInfo{}, false, false);

    for (uint32_t o = 0; o < 8; ++o)
    {
        EXPECT_EQ(s.m_cOutputPEQ[o * 8 + 3].m_lGain, o % 2 == 0 ? 450 : -250) << "output " << o + 1;
        EXPECT_EQ(s.m_cDelay[4 + o].m_ulDelay, o % 2 == 0 ? 500u : 600u) << "output " << o + 1;
    }
    EXPECT_EQ(s.m_cCompressor[3].m_ulRatio, 7u);         // D from B
    EXPECT_EQ(s.m_cDelay[3].m_ulDelay, 200u);            // D from B
    EXPECT_EQ(s.m_cDelay[0].m_ulDelay, 100u);            // A alone
    EXPECT_EQ(s.m_cDelay[2].m_ulDelay, 300u);            // C is no source and A's byte does not hold C
    EXPECT_EQ(s.m_cMatrixGain[0 * 8 + 2].m_lGain, -900); // mode 0: the matrix stays
}

TEST_F(K37RoutingApplyTest, ResetReturnsTheProcessingButKeepsMatrixRecordAndBypass)
{
    CK37Device& d = dev();
    CK37Device& fresh = dev();
    CK37ProcObjSet& s = d.m_cCurrentSettings;
    s.m_cChannelGain[0].m_lGain = -900;
    s.m_cInputPEQ[2].m_lGain = 600;
    s.m_cOutputLowPass[3].m_ulFrequency = 300000;
    s.m_cLimiter[2].m_lThreshold -= 400;
    s.m_cMatrixGain[5].m_lGain = -300;
    d.m_bEQBypassed[2] = 1;
    d.m_sCurrentMemoryInfo.vSetChannelName(0, CXPString("Vocal"));
    d.vApplyRoutingWizard(0, kAlone.data(), XoverInfo{}, false, true);

    EXPECT_EQ(s.m_cChannelGain[0].m_lGain, fresh.m_cCurrentSettings.m_cChannelGain[0].m_lGain);
    EXPECT_EQ(s.m_cInputPEQ[2].m_lGain, fresh.m_cCurrentSettings.m_cInputPEQ[2].m_lGain);
    EXPECT_EQ(s.m_cOutputLowPass[3].m_ulFrequency,
              fresh.m_cCurrentSettings.m_cOutputLowPass[3].m_ulFrequency);
    EXPECT_EQ(s.m_cLimiter[2].m_lThreshold, fresh.m_cCurrentSettings.m_cLimiter[2].m_lThreshold);
    EXPECT_EQ(s.m_cMatrixGain[5].m_lGain, -300);
    EXPECT_EQ(d.m_bEQBypassed[2], 1);
    EXPECT_EQ(strName(d, 0), "Vocal");
    EXPECT_TRUE(bMuted(d, 4)); // the mutes come after the reset
}

// The wizard resets settings and copies link groups by hand, as a paste does: the system is left
// changed, and the undo history ends (an earlier edit undone afterwards would put one old value under
// the reset or copied settings), whatever the wizard was asked to do.
TEST_F(K37RoutingApplyTest, TheWizardLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    CK37Device& d = dev();
    const struct
    {
        uint32_t ulMode;
        bool bReset;
    } cases[] = {{0, false}, {3, true}, {4, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.ulMode << " reset " << c.bReset);
        m_pcCore->vClearModified();
        const CUndoHistoryProbe cHistory(*m_pcCore);
        d.vApplyRoutingWizard(c.ulMode, kAlone.data(), XoverInfo{}, false, c.bReset);
        EXPECT_TRUE(m_pcCore->bIsModified());
        EXPECT_FALSE(cHistory.bHistoryLeft());
    }
}

TEST_F(K37RoutingApplyTest, ChannelsAreNamedAfterTheStoredMode)
{
    const struct
    {
        int32_t lModel;
        uint8_t ucMode;
        std::array<const char*, 12> names;
    } cases[] = {
        {201,
         0,
         {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4",
          "Output 5", "Output 6", "Output 7", "Output 8"}},
        {206,
         1,
         {"Input A", "Input B", "Input C", "Input D", "Output A", "Output B", "Output C", "Output D",
          "Output E", "Output F", "Output G", "Output H"}},
        {201,
         2,
         {"Input A", "Unused", "Unused", "Unused", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
          "Output 6", "Output 7", "Output 8"}},
        {201,
         3,
         {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF",
          "Right LMF", "Right HMF", "Right HF"}},
        {201,
         4,
         {"Input A", "Input B", "Input C", "Input D", "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF",
          "D HF"}},
        {201,
         5,
         {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF",
          "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"}},
        {206,
         6,
         {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
          "Right HF", "Unused", "Unused"}},
        {206,
         7,
         {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF",
          "Aux Out 1", "Aux Out 2", "Unused", "Unused"}},
    };
    m_pcCore->m_bOnline = true;
    for (const auto& k : cases)
    {
        CK37Device& d = dev(k.lModel);
        for (uint32_t c = 0; c < 12; ++c)
            d.m_sCurrentMemoryInfo.vSetChannelName(c, CXPString("Old"));
        d.m_sCurrentMemoryInfo.ucRoutingMode = k.ucMode;
        d.vRenameChannelsForRouting();
        for (uint32_t c = 0; c < 12; ++c)
            EXPECT_EQ(strName(d, c), k.names[c]) << "mode " << int(k.ucMode) << " channel " << c;
        // The record goes to the device.
        bool bRecord = false;
        for (const CQueued& q : vecQueued(d))
            bRecord = bRecord || (q.lChannel == -1 && q.lMethod == 125);
        EXPECT_TRUE(bRecord) << "mode " << int(k.ucMode);
    }

    // A mode the wizard does not know leaves the names.
    CK37Device& d = dev();
    d.m_sCurrentMemoryInfo.vSetChannelName(11, CXPString("Keep"));
    d.m_sCurrentMemoryInfo.ucRoutingMode = 9;
    d.vRenameChannelsForRouting();
    EXPECT_EQ(strName(d, 11), "Keep");
}
