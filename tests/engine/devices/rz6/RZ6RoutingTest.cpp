// The routing wizard's choices applied to an RZ6: mutes, crossover, matrix, links and their copies,
// the blocks sent, and the channel names of a mode.

#include "RZ6TestSupport.h"

#include "devices/common/SectionTransfer.h"
#include "support/HeadlessPlatformServices.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using rz6test::vecDrainQueue;
using rz6test::vecMethods;

// Applies routing modes to a fresh RZ6 and compares the processing objects, memory info, queued
// blocks and user messages that result. Most tests take a link table from aucOwnLinks and call
// vApplyRoutingWizard, whose last two flags turn on the crossover values and the reset. Results
// are read straight from the device's current objects. vecDrainQueue empties the send queue, so it
// has to run before a step whose own messages are to be examined. The naming test sets the mode
// itself and does not go through the wizard.
class RZ6Routing : public rz6test::CRZ6CoreFixture
{
protected:
    // TearDown frees the core before this member is destroyed, so the platform outlives the device
    // that sends it messages.
    CHeadlessPlatformServices m_cPlatform;
};

// Each output alone, each input alone (its own bit only).
std::array<uint8_t, 16> aucOwnLinks()
{
    // Sixteen entries, of which 0-3 are the inputs and 4-11 the outputs; 12-15 stay zero.
    std::array<uint8_t, 16> a{};
    for (uint32_t i = 0; i < 4; ++i)
        a[i] = uint8_t(1u << i);
    // Output bits count from 0 again, apart from the input bits: input index 2 and output index 2
    // both hold the value 4, in entries 2 and 6.
    for (uint32_t o = 0; o < 8; ++o)
        a[4 + o] = uint8_t(1u << o);
    return a;
}

} // namespace

TEST_F(RZ6Routing, ModesSetTheMatrixAndMuteEveryOutput)
{
    // In mode 5, for example, output index 3 takes input 1, so only that one of its four
    // cross-points may be open.
    struct
    {
        uint32_t ulMode;
        // Per output, the input that feeds it (-1: mutes left alone).
        std::array<int32_t, 8> alFeeds;
    } const aCases[] = {
        {1, {-1, -1, -1, -1, -1, -1, -1, -1}}, {2, {0, 0, 0, 0, 0, 0, 0, 0}}, {3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {4, {0, 0, 1, 1, 2, 2, 3, 3}},         {5, {0, 0, 0, 1, 1, 1, 2, 3}}, {6, {0, 0, 0, 1, 1, 1, 1, 1}},
        {7, {0, 0, 1, 1, 2, 3, 2, 3}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulMode);
        CRZ6Device& d = dev();
        CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
        // Starting muted and at -9 dB makes both effects visible: a feeding cross-point has to be
        // opened, and mode 1 has to leave the mutes as they are while still setting the gains to
        // 0.
        for (CGainObj& g : S.m_cMatrixGain)
        {
            g.m_lGain = -900;
            g.m_ucFlags = 1; // muted
        }
        const std::array<uint8_t, 16> aucLinks = aucOwnLinks();
        d.vApplyRoutingWizard(c.ulMode, aucLinks.data(), XoverInfo{}, false, false);
        EXPECT_EQ(d.m_cCurrentMemoryInfo.ucRoutingMode, c.ulMode);
        for (uint32_t o = 0; o < 8; ++o)
        {
            EXPECT_EQ(S.m_cChannelGain[4 + o].m_ucFlags & 1, 1) << "output " << o << " muted";
            for (uint32_t i = 0; i < 4; ++i)
            {
                // The matrix is stored input by input, eight outputs each: input 1 to output index
                // 3 is entry 1 * 8 + 3 = 11.
                const CGainObj& g = S.m_cMatrixGain[i * 8 + o];
                EXPECT_EQ(g.m_lGain, 0) << o << "/" << i;
                // With -1 the starting mute must still be there, so every cross-point is expected
                // muted.
                const bool bMuted = c.alFeeds[o] < 0 || int32_t(i) != c.alFeeds[o];
                EXPECT_EQ((g.m_ucFlags & 1) != 0, bMuted) << o << "/" << i;
            }
        }
    }
}

TEST_F(RZ6Routing, TheCrossoverGoesToTheFirstOutputsAndTheLinkedOutputsTakeCopies)
{
    CRZ6Device& d = dev();
    std::array<uint8_t, 16> aucLinks = aucOwnLinks();
    // Both partners carry the same mask; output indexes 1 and 5 each get 0x22.
    for (uint32_t o = 0; o < 4; ++o) // output o linked with output o + 4
        aucLinks[4 + o] = aucLinks[8 + o] = uint8_t((1u << o) | (1u << (o + 4)));
    XoverInfo x;
    // The first two frequencies both belong to the first output: entry 0 is its high pass and
    // entry 1 its low pass.
    x.ulFreqs[0] = 3000;
    x.ulFreqs[1] = 25000;
    x.lGains[1] = -300;
    x.ulDelays[2] = 1500;
    x.lLimiters[3] = -600;
    // The low pass starts bypassed to show that the wizard switches it on along with setting its
    // frequency.
    d.m_cCurrentProcObjs.m_cOutputLowPass[0].m_ucBypass = 1;
    // Removes what is already queued, so the list read at the end holds the wizard's messages.
    vecDrainQueue(d);
    d.vApplyRoutingWizard(3, aucLinks.data(), x, true, false);
    const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
    for (uint32_t o : {0u, 4u})
    {
        SCOPED_TRACE(o);
        EXPECT_EQ(S.m_cOutputHighPass[o].m_ulFrequency, 3000u);
        EXPECT_EQ(S.m_cOutputLowPass[o].m_ulFrequency, 25000u);
        EXPECT_EQ(S.m_cOutputLowPass[o].m_ucBypass, 0);
        EXPECT_EQ(S.m_cOutputHighPass[o].m_ulType, 108u);
        EXPECT_EQ(S.m_cOutputLowPass[o].m_ulType, 208u);
    }
    // Gains and delays are indexed by channel, so outputs start at 4, while limiters and output
    // filters are indexed by output alone. The value given for output index 1 is read here from
    // its linked partner, 5.
    EXPECT_EQ(S.m_cChannelGain[4 + 5].m_lGain, -300);
    EXPECT_EQ(S.m_cDelay[4 + 6].m_ulDelay, 1500u);
    EXPECT_EQ(S.m_cLimiter[7].m_lThreshold, -600);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "values the outputs took are not named";
    EXPECT_EQ(std::vector<uint8_t>(d.m_cCurrentMemoryInfo.ucLinks, d.m_cCurrentMemoryInfo.ucLinks + 12),
              std::vector<uint8_t>(aucLinks.begin(), aucLinks.begin() + 12));
    // The whole blocks go last: 0, 1, 3, 4 and 2.
    const std::vector<int32_t> vecSent = vecMethods(vecDrainQueue(d));
    // Guards the step back of five from the end, which would be invalid on a shorter list.
    ASSERT_GE(vecSent.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(vecSent.end() - 5, vecSent.end()), std::vector<int32_t>(5, 126));
}

// A crossover value the output does not take (typed far beyond its range) is named to the user with what
// the output keeps; the others are set.
TEST_F(RZ6Routing, CrossoverValuesTheOutputsDoNotTakeAreNamed)
{
    CRZ6Device& d = dev();
    const std::array<uint8_t, 16> aucLinks = aucOwnLinks();
    XoverInfo x;
    // Gains and thresholds count in hundredths of a decibel, so -450 is -4.5 dB and -90000 is -900
    // dB.
    x.lGains[0] = 9900; // 99 dB
    x.lGains[1] = -450;
    x.lLimiters[2] = -90000;
    d.vApplyRoutingWizard(3, aucLinks.data(), x, true, false);
    const CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
    EXPECT_EQ(S.m_cChannelGain[4].m_lGain, 0);
    EXPECT_EQ(S.m_cChannelGain[5].m_lGain, -450);
    const std::vector<CRecordedUIMessage> vecBoxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    // The two refused values share one message box.
    ASSERT_EQ(vecBoxes.size(), 1u);
    ASSERT_NE(vecBoxes[0].pcText(), nullptr);
    const std::string strText = vecBoxes[0].pcText()->sGetString();
    // The text numbers outputs from 1. The match ends after the second "stays", leaving the
    // limiter's kept threshold open.
    EXPECT_NE(strText.find("were not set:\nOutput 1 gain 99.0 dB (stays 0.0 dB)\nOutput 3 limiter threshold "
                           "-900.0 dB (stays "),
              std::string::npos)
        << strText;
    EXPECT_EQ(strText.find("Output 2"), std::string::npos) << strText;
}

TEST_F(RZ6Routing, ResetTakesTheDefaultsButKeepsTheMatrixAndNames)
{
    CRZ6Device& d = dev();
    CRZ6ProcObjSet& S = d.m_cCurrentProcObjs;
    // An input band and an input delay are moved off their defaults, so the zeros below can only
    // come from the reset.
    S.m_cInputPEQ[3].m_lGain = 700;
    S.m_cDelay[2].m_ulDelay = 900;
    std::strcpy(d.m_cCurrentMemoryInfo.chChannelNames[5], "Kept");
    const std::array<uint8_t, 16> aucLinks = aucOwnLinks();
    d.vApplyRoutingWizard(0, aucLinks.data(), XoverInfo{}, false, true);
    EXPECT_EQ(S.m_cInputPEQ[3].m_lGain, 0);
    EXPECT_EQ(S.m_cDelay[2].m_ulDelay, 0u);
    EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[5]), "Kept");
}

TEST_F(RZ6Routing, ChannelsTakeTheNamesOfTheMode)
{
    // Names 1, 4 and 11 are the second input, the first output and the last output. Mode 2 feeds
    // the outputs from input 0 alone, which is why the second input is called Unused.
    struct
    {
        uint8_t ucMode;
        const char* pchInput1;
        const char* pchOutput1;
        const char* pchOutput8;
    } const aCases[] = {
        {0, "Input B", "Output 1", "Output 8"}, {2, "Unused", "Output 1", "Output 8"},
        {3, "In Right", "Left LF", "Right HF"}, {5, "In Right", "Left LF", "Aux Out 2"},
        {7, "In Right", "Left LF", "Unused"},
    };
    for (const auto& c : aCases)
    {
        // The cast makes the trace print a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.ucMode));
        CRZ6Device& d = dev();
        d.m_cCurrentMemoryInfo.ucRoutingMode = c.ucMode;
        // The check at the end expects exactly one message, the block with the names, so the queue
        // has to be empty before the renaming.
        vecDrainQueue(d);
        d.vRenameChannelsForRouting();
        EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[1]), c.pchInput1);
        EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[4]), c.pchOutput1);
        EXPECT_EQ(std::string(d.m_cCurrentMemoryInfo.chChannelNames[11]), c.pchOutput8);
        EXPECT_EQ(vecMethods(vecDrainQueue(d)), std::vector<int32_t>{CSectionTransfer::RECORD_BLOCK});
    }
}
