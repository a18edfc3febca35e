// RZ6 FIR: the coefficient text reader (fixed point, separators, count and gain limits, refused
// files), the messages of a FIR configuration against bytes written out from their tables, what a
// configuration of the current settings leaves in them, and the delay compensation.

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/ByteOrder.h"
#include "RZ6TestSupport.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

using SFIRSent = rz6test::SQueued;

// Feeds coefficient files and FIR configurations to a device that has no core, then reads back the
// tap buffer, the alerts, the queued messages and the current settings. Taps are 24-bit fractions,
// so 1.0 is 16777216, and they lie output after output, RZ6_FIR_TAPS to each whatever the mode
// uses. Sending a configuration for preset 0 also takes it into the current settings, while
// another preset number only queues messages. The firmware version has to be set before anything
// is sent, because below 100170 the send calls do nothing.
const char* const TOO_MANY = "Error Reading FIR coefficients file - too many coefficients";
const char* const GAIN_HIGH = "Error Reading FIR coefficients file - filter gain too high";

// The platform services are declared before the device, so they are built first and destroyed
// last. The constructor sets the lowest firmware version that accepts FIR messages; a new device
// has version 0, and nothing would be queued.
class RZ6FIR : public ::testing::Test
{
protected:
    RZ6FIR() : m_pcDevice(std::make_unique<CRZ6Device>(nullptr, 301, 5, CXPString("Amp Rack")))
    {
        d().m_cInfo.ulFirmwareVersion = 100170;
    }
    CRZ6Device& d() { return *m_pcDevice; }
    std::vector<SFIRSent> vecDrain() { return rz6test::vecDrainQueue(d()); }
    std::wstring strWrite(const std::string& strName, const std::string& strContent)
    {
        const std::filesystem::path p = m_cPlatform.cGetRoot() / strName;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is handed on. Binary mode keeps the \r\n of the test texts as written.
        std::ofstream(p, std::ios::binary) << strContent;
        return p.wstring();
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CRZ6Device> m_pcDevice;
};

// Ends each number with a newline, the last one included, so the reader must not count a trailing
// separator as another coefficient.
std::string strNumbers(uint32_t ulCount, const char* pszEach)
{
    std::string s;
    for (uint32_t k = 0; k < ulCount; ++k)
        s += std::string(pszEach) + "\n";
    return s;
}

TEST_F(RZ6FIR, CoefficientFilesReadAsFixedPointOrAreRefusedWithTheirMessage)
{
    // The gain limit is a sum of 4.0, still accepted: 2.0 + 1.5 + 0.5 passes and 2.0 + 2.0 + 0.001
    // does not. The count cases use small values or zeros to stay under it, as 257 x 0.01 is only
    // 2.57. A single value of 200 fails because 200 x 2^24 is 3355443200, above the 32-bit maximum
    // of 2147483647. Text that is not a number, and a space with no comma, give the message for
    // too many coefficients.
    struct
    {
        const char* pszName;
        std::string strText;
        uint32_t ulMax;
        const char* pszMessage; // null: accepted
        // The values expected at the start of the buffer. A closing 0 shows that the taps after
        // the last coefficient are cleared.
        std::vector<int32_t> vecFirst;
    } const aCases[] = {
        {"one.csv", "1.0,-0.5,0.25", 256, nullptr, {16777216, -8388608, 4194304, 0}},
        {"crlf.txt", "1.0\r\n-0.5\r\n", 256, nullptr, {16777216, -8388608, 0}},
        {"mixed.csv", "0.5, 0.5\n0.5,\t0.5\n", 256, nullptr, {8388608, 8388608, 8388608, 8388608, 0}},
        // Truncated toward zero: 0.1 x 2^24 = 1677721.6, -0.1 likewise.
        {"trunc.txt", "0.1\n-0.1\n", 256, nullptr, {1677721, -1677721, 0}},
        {"exact.csv", strNumbers(256, "0.015625"), 256, nullptr, {262144}},
        {"sum4.csv", "2.0,1.5,0.5", 256, nullptr, {33554432, 25165824, 8388608, 0}},
        {"empty.txt", "", 256, nullptr, {0, 0}},
        {"noextension", "0.5", 256, nullptr, {8388608, 0}},
        {"257.csv", strNumbers(257, "0.01"), 256, TOO_MANY, {}},
        {"mode3.csv", strNumbers(1025, "0"), 1024, TOO_MANY, {}},
        {"words.txt", "0.5,abc", 256, TOO_MANY, {}},
        {"spaces.txt", "0.5 0.25", 256, TOO_MANY, {}},
        {"gain.csv", "2.0,2.0,0.001", 256, GAIN_HIGH, {}},
        // Each value must fit the 32-bit fixed point, whatever the sum.
        {"huge.csv", "200,-199", 256, GAIN_HIGH, {}},
        {"inf.csv", "inf", 256, GAIN_HIGH, {}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::array<int32_t, RZ6_FIR_TAPS> alValues;
        // A filler that no case expects as a result, so both an untouched buffer and one cleared
        // to zero can be recognised.
        alValues.fill(7);
        // Alerts add up over the cases, so each case compares with the count it started from.
        const size_t nAlerts = m_cPlatform.vecAlertTexts().size();
        const bool bRead =
            d().nReadFIRCoefficientsFile(strWrite(c.pszName, c.strText), alValues.data(), c.ulMax);
        const std::vector<std::string> vecAlerts = m_cPlatform.vecAlertTexts();
        if (!c.pszMessage)
        {
            EXPECT_TRUE(bRead);
            EXPECT_EQ(vecAlerts.size(), nAlerts);
            for (size_t k = 0; k < c.vecFirst.size(); ++k)
                EXPECT_EQ(alValues[k], c.vecFirst[k]) << k;
            // The buffer is cleared to its full length, beyond the 256 that these cases allow.
            EXPECT_EQ(alValues[RZ6_FIR_TAPS - 1], 0);
            continue;
        }
        EXPECT_FALSE(bRead);
        // A refused file raises exactly one alert. ASSERT also protects the back() below.
        ASSERT_EQ(vecAlerts.size(), nAlerts + 1);
        EXPECT_NE(vecAlerts.back().find(c.pszMessage), std::string::npos) << vecAlerts.back();
        EXPECT_EQ(alValues[0], 7); // a refused file changes nothing
    }
}

TEST_F(RZ6FIR, AFileThatCannotBeOpenedIsRefusedNotReadAsSilence)
{
    std::array<int32_t, RZ6_FIR_TAPS> alValues;
    alValues.fill(7);
    const std::wstring strMissing = (m_cPlatform.cGetRoot() / "missing.csv").wstring();
    // An empty file is accepted and gives all zeros, so a file that fails to open must be told
    // apart from it: it returns false, raises an alert and leaves the buffer as it was.
    EXPECT_FALSE(d().nReadFIRCoefficientsFile(strMissing, alValues.data(), 256));
    ASSERT_EQ(m_cPlatform.vecAlertTexts().size(), 1u);
    EXPECT_EQ(alValues[0], 7);
}

TEST_F(RZ6FIR, ModesGiveTapsAndOutputs)
{
    // Modes 1 to 3 share out the same 2048 taps: 8 x 256, 4 x 512 or 2 x 1024. Mode 0 and numbers
    // above 3 give no taps and no outputs.
    const uint32_t aulTaps[] = {0, 256, 512, 1024, 0, 0};
    const uint32_t aulOutputs[] = {0, 8, 4, 2, 0, 0};
    for (uint32_t m = 0; m < 6; ++m)
    {
        EXPECT_EQ(CRZ6Device::ulGetMaxFIRTaps(m), aulTaps[m]) << m;
        EXPECT_EQ(CRZ6Device::ulGetFIRChannelCount(m), aulOutputs[m]) << m;
    }
}

TEST_F(RZ6FIR, AConfigurationSendsBlocksNamesThenModeAndTakesItIntoTheCurrentSettings)
{
    // Mode 2, outputs 0 and 5: blocks 0-1 for output 0 and 2-3 for output 5, then 150, then 146.
    std::vector<int32_t> vecTaps(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 0);
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        for (uint32_t k = 0; k < RZ6_FIR_TAPS; ++k)
            vecTaps[o * RZ6_FIR_TAPS + k] = static_cast<int32_t>(o * 100000 + k);
    // 0x0102 has two different bytes, which exposes a wrong byte order in the message.
    const uint16_t ausComp[RZ6_NUM_OUTPUTS] = {1, 0x0102, 3, 4, 5, 6, 7, 8};
    CXPString astrNames[RZ6_NUM_OUTPUTS];
    astrNames[0] = CXPString("horn.csv");
    astrNames[1] = CXPString("left out.csv");
    astrNames[5] = CXPString(std::string(70, 'x'));
    // Old content on output 1, which the mask leaves out, shows below that taking a configuration
    // clears such outputs.
    d().m_cCurrentProcObjs.m_strFIRName[1] = CXPString("old");
    d().m_cCurrentProcObjs.plGetFIRTaps(1)[0] = 99;

    // Mask 0x21 has bits 0 and 5 set. Mode 2 uses 512 taps to an output, which is two blocks of
    // 256, so two outputs make four blocks; names and configuration bring the queue to six.
    d().vSendFIRConfig(2, 0x21, vecTaps.data(), 1, ausComp, astrNames, 0);
    const std::vector<SFIRSent> q = vecDrain();
    ASSERT_EQ(q.size(), 6u);
    const uint32_t aulOutputOf[] = {0, 0, 5, 5};
    for (uint32_t b = 0; b < 4; ++b)
    {
        SCOPED_TRACE(b);
        EXPECT_EQ(q[b].lMethod, 147);
        EXPECT_EQ(q[b].lWait, 30);
        EXPECT_TRUE(q[b].bNoRepeat);
        // 4 bytes of preset number, 4 of block number and 256 taps of 4 bytes make 1032.
        ASSERT_EQ(q[b].payload.size(), 1032u);
        EXPECT_EQ(lGet32(q[b].payload.data()), 0);
        // Blocks are numbered straight through the filtered outputs. Output 5 takes blocks 2 and 3
        // and the message does not name it, so the unit needs the mask to place them.
        EXPECT_EQ(lGet32(q[b].payload.data() + 4), static_cast<int32_t>(b));
        const uint32_t ulFirst = (b % 2) * 256;
        EXPECT_EQ(lGet32(q[b].payload.data() + 8), static_cast<int32_t>(aulOutputOf[b] * 100000 + ulFirst));
        EXPECT_EQ(lGet32(q[b].payload.data() + 8 + 4 * 255),
                  static_cast<int32_t>(aulOutputOf[b] * 100000 + ulFirst + 255));
    }
    EXPECT_EQ(q[4].lMethod, 150);
    EXPECT_EQ(q[4].lWait, 70);
    // 4 bytes of preset number and eight names of 64 bytes each. The name of the unfiltered output
    // 1 is sent as well, although the current settings drop it.
    ASSERT_EQ(q[4].payload.size(), 516u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[4].payload.data() + 4)), "horn.csv");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[4].payload.data() + 4 + 64)), "left out.csv");
    // A name of 70 characters goes as its first 63 and a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[4].payload.data() + 4 + 5 * 64)),
              std::string(63, 'x'));
    EXPECT_EQ(q[5].lMethod, 146);
    EXPECT_EQ(q[5].lWait, 250);
    // Preset number in four bytes, mode, mask, flags in four bytes, then eight 16-bit delays with
    // the low byte first, so 0x0102 goes as 2, 1. That makes 26 bytes.
    const Bytes expected = {0, 0, 0, 0, 2, 0x21, 1, 0, 0, 0, 1, 0, 2, 1, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0};
    EXPECT_EQ(q[5].payload, expected);

    const RZ6DeviceMemoryInfo& s = d().m_cCurrentMemoryInfo;
    EXPECT_EQ(s.ucFIRMode, 2);
    EXPECT_EQ(s.ucFIRChannelMask, 0x21);
    EXPECT_EQ(s.ulFIRFlags, 1u);
    EXPECT_EQ(s.usFIRDelayComp[1], 0x0102);
    EXPECT_EQ(d().m_cCurrentProcObjs.plGetFIRTaps(5)[1023], 501023); // all 1024 taps taken
    EXPECT_EQ(d().m_cCurrentProcObjs.plGetFIRTaps(1)[0], 0);         // unfiltered: cleared
    EXPECT_TRUE(d().m_cCurrentProcObjs.m_strFIRName[1].bIsEmpty());
    EXPECT_EQ(d().m_cCurrentProcObjs.m_strFIRName[0].sGetString(), "horn.csv");
    EXPECT_TRUE(d().bIsFIRChannelEnabled(5));
    EXPECT_FALSE(d().bIsFIRChannelEnabled(1));
}

TEST_F(RZ6FIR, APresetsConfigurationLeavesTheCurrentSettingsAlone)
{
    std::vector<int32_t> vecTaps(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 5);
    const uint16_t ausComp[RZ6_NUM_OUTPUTS] = {};
    CXPString astrNames[RZ6_NUM_OUTPUTS];
    d().vSendFIRConfig(3, 0x80, vecTaps.data(), 0, ausComp, astrNames, 42);
    const std::vector<SFIRSent> q = vecDrain();
    // Mode 3 uses 1024 taps, four blocks of 256 for the single output in mask 0x80.
    ASSERT_EQ(q.size(), 6u); // four blocks of output 7, names, configuration
    for (const SFIRSent& m : q)
        EXPECT_EQ(lGet32(m.payload.data()), 42);
    EXPECT_EQ(d().m_cCurrentMemoryInfo.ucFIRMode, 0);
    // The tap sent was 5, so a 0 here proves that the current settings did not take it.
    EXPECT_EQ(d().m_cCurrentProcObjs.plGetFIRTaps(7)[0], 0);
}

TEST_F(RZ6FIR, TheEQViewOfAnOutputIsSetAgainForItsFIRImage)
{
    // The view shows an output's FIR image only as it is set: a configuration from a file, a paste or
    // the unit left the image of the settings before until another view was chosen.
    struct Row
    {
        int32_t nView;
        uint32_t ulChannel, ulPreset;
        uint8_t ucMask;
        bool bSetAgain;
    };
    // The view is set again only when three things hold: it is the EQ view (1), the selected
    // channel is an output (4 or above) and the configuration is for preset 0. Channel 6 is output
    // index 2, which is bit 0x04 of the mask. The mask does not decide it, as channel 11 is
    // refreshed although its bit is clear.
    const Row rows[] = {
        {1, 6, 0, 0x04, true},  // output 3 now filtered
        {1, 6, 0, 0x00, true},  // output 3 no longer filtered (the empty configuration)
        {1, 6, 3, 0x00, false}, // a stored preset's empty configuration
        {1, 11, 0, 0x04, true}, // another output: its image may have changed as well
        {1, 2, 0, 0x04, false}, // an input has no FIR image
        {0, 6, 0, 0x04, false}, // not the EQ view
        {1, 6, 3, 0x04, false}, // a stored preset's configuration
    };
    std::vector<int32_t> vecTaps(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 5);
    const uint16_t ausComp[RZ6_NUM_OUTPUTS] = {};
    CXPString astrNames[RZ6_NUM_OUTPUTS];
    for (const Row& r : rows)
    {
        // A new device and panel for each row, so no configuration or recorded call carries over.
        CRZ6Device e(nullptr, 301, 6, CXPString("x"));
        e.m_cInfo.ulFirmwareVersion = 100170;
        rz6test::CRecordingRZ6Panel* pcPanel = rz6test::CRecordingRZ6Panel::pcInstall(e);
        pcPanel->m_nView = r.nView;
        pcPanel->m_ulSelected = r.ulChannel;
        if (r.ucMask != 0)
            e.vSendFIRConfig(1, r.ucMask, vecTaps.data(), 0, ausComp, astrNames, r.ulPreset);
        else
            e.vSendEmptyFIRConfig(r.ulPreset);
        const std::vector<std::string> vecCalls = pcPanel->vecTakeCalls();
        // Needs exactly one recorded call. A second refresh, or another call beside it, would fail
        // the rows that expect one.
        EXPECT_EQ(vecCalls == std::vector<std::string>{"view 1"}, r.bSetAgain)
            << "view " << r.nView << ", channel " << r.ulChannel << ", preset " << r.ulPreset << ", mask "
            << int(r.ucMask);
        rz6test::vecDrainQueue(e);
    }
}

TEST_F(RZ6FIR, NothingGoesToFirmwareBefore100170)
{
    std::vector<int32_t> vecTaps(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 5);
    const uint16_t ausComp[RZ6_NUM_OUTPUTS] = {};
    CXPString astrNames[RZ6_NUM_OUTPUTS];
    // 0 is what a device holds before its version is known, and 100169 is the last version
    // refused.
    for (uint32_t ulFirmware : {0u, 100169u})
    {
        d().m_cInfo.ulFirmwareVersion = ulFirmware;
        EXPECT_FALSE(d().bIsFirmwareAbove100169());
        d().vSendFIRConfig(1, 1, vecTaps.data(), 0, ausComp, astrNames, 0);
        d().vSendEmptyFIRConfig(3);
        EXPECT_TRUE(vecDrain().empty());
        // A refused configuration is not taken into the current settings either, so they do not
        // show a filter that the unit never received.
        EXPECT_EQ(d().m_cCurrentMemoryInfo.ucFIRMode, 0);
    }
    d().m_cInfo.ulFirmwareVersion = 100170;
    d().vSendEmptyFIRConfig(3);
    const std::vector<SFIRSent> q = vecDrain();
    // An empty configuration is the one message 146, with no blocks and no names. Apart from the
    // preset number, its 26 bytes are zero.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 146);
    Bytes expected(26, 0);
    expected[0] = 3;
    EXPECT_EQ(q[0].payload, expected);
}

TEST_F(RZ6FIR, DelayCompensationLinesUpThePeaksWithTheModesAdjustment)
{
    std::vector<int32_t> vecTaps(RZ6_NUM_OUTPUTS * RZ6_FIR_TAPS, 0);
    vecTaps[0 * RZ6_FIR_TAPS + 10] = -900; // magnitude counts
    vecTaps[0 * RZ6_FIR_TAPS + 20] = 900;  // a later equal peak does not replace the first
    vecTaps[1 * RZ6_FIR_TAPS + 4] = 500;
    vecTaps[2 * RZ6_FIR_TAPS + 100] = 10000; // disabled output: not counted
    uint16_t ausOut[RZ6_NUM_OUTPUTS] = {};
    // Output 0 peaks at tap 10 and output 1 at tap 4, so the latest peak is 10. Filtered outputs
    // get the distance to it plus 1: 10 - 10 + 1 = 1 and 10 - 4 + 1 = 7. Unfiltered outputs have
    // no peak of their own and get 10 + 2 = 12. Had the equal peak at tap 20 counted, output 1
    // would get 17.
    CRZ6Device::vComputeFIRDelayCompensation(vecTaps.data(), 1, 0x03, 256, ausOut, true);
    const uint16_t ausOn[RZ6_NUM_OUTPUTS] = {1, 7, 12, 12, 12, 12, 12, 12};
    EXPECT_EQ(std::vector<uint16_t>(ausOut, ausOut + 8), std::vector<uint16_t>(ausOn, ausOn + 8));

    // Off: only the adjustment; mode 3 delays one filtered output by one tap.
    CRZ6Device::vComputeFIRDelayCompensation(vecTaps.data(), 3, 0x03, 1024, ausOut, false);
    const uint16_t ausOff[RZ6_NUM_OUTPUTS] = {1, 0, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(std::vector<uint16_t>(ausOut, ausOut + 8), std::vector<uint16_t>(ausOff, ausOff + 8));

    // Mode 0 has no filters, so nothing needs lining up. The array still holds the previous
    // result, which shows that the zeros are really written.
    CRZ6Device::vComputeFIRDelayCompensation(vecTaps.data(), 0, 0x03, 0, ausOut, true);
    EXPECT_EQ(std::vector<uint16_t>(ausOut, ausOut + 8), std::vector<uint16_t>(8, 0));
}

} // namespace
