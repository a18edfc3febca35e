// The RZ8 settings checks: error codes of failing channels, the lines of a loaded system file's
// device, and the warnings before a save.

#include "devices/rz8/RZ8Device.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Builds a fresh device for each test, so a value broken in one test cannot reach another.
std::unique_ptr<CRZ8Device> pcNewValidateRZ8()
{
    return std::make_unique<CRZ8Device>(nullptr, 600, 3, CXPString("Unit"));
}

// A low-pass frequency no crossover filter takes.
void vBreakLowPass(CRZ8OutputChannel& c)
{
    c.m_cLowPass.m_ulFrequency = 50000000;
}

// The baseline for the other tests: since an untouched device passes all three checks, a failure
// further down comes from the value that test breaks. A pass also leaves the caller's text empty.
TEST(RZ8Validate, NewDevicePassesEveryCheck)
{
    auto d = pcNewValidateRZ8();
    CXPString str;
    EXPECT_TRUE(d->bValidateLoadedSettings(str));
    EXPECT_TRUE(str.bIsEmpty());
    EXPECT_TRUE(d->bValidateCurrentSettings(false, true));
    EXPECT_TRUE(d->bValidatePresets(false, true));
}

// A code is E and eight hex digits, with the channel number from bit 26 up and outputs numbered
// from 8. Input 2 with its delay at bit 24 gives 2 << 26 | 1 << 24 = 0x09000000. Output 3 is
// channel 11, and its low-pass at bit 20 gives 0x2C100000.
TEST(RZ8Validate, ErrorCodesNameChannelAndObject)
{
    auto d = pcNewValidateRZ8();
    CRZ8ChannelSet& s = d->m_cCurrentChannels;
    s.m_acInputs[2].m_cDelay.m_ulDelay = 1300001;
    vBreakLowPass(s.m_acOutputs[3]);
    // Starts with old text to show that the call replaces what the string holds.
    std::string str = "old text";
    EXPECT_FALSE(CRZ8Device::ulAppendErrorCodes(s, &str));
    EXPECT_EQ(str, "E09000000 E2C100000 ");
    // The string is optional: without one the call still returns the verdict.
    EXPECT_FALSE(CRZ8Device::ulAppendErrorCodes(s));
}

TEST(RZ8Validate, FailingBandCodeUnlessTheBandIsFree)
{
    auto d = pcNewValidateRZ8();
    CFilterDynObj& b = d->m_cCurrentChannels.m_acOutputs[0].m_acBands[7];
    b.m_lGain = 100000;
    b.vSetGroupId(3); // owned by a system group
    std::string str;
    EXPECT_FALSE(CRZ8Device::ulAppendErrorCodes(d->m_cCurrentChannels, &str));
    // Output 0 is channel 8, so the code starts from 8 << 26 = 0x20000000. Bit 18 marks a band,
    // and the low digits hold its place, 7.
    EXPECT_EQ(str, "E20040007 ");
    // Group -1 frees the band. The bad gain is still in it, but a free band is skipped, so the set
    // passes and the string comes back empty.
    b.vSetGroupId(-1);
    EXPECT_TRUE(CRZ8Device::ulAppendErrorCodes(d->m_cCurrentChannels, &str));
    EXPECT_EQ(str, "");
}

// Several faults in one channel share a single code, so the reader gets one entry for the channel
// and not one for each fault.
TEST(RZ8Validate, SummaryCodeCollectsDetailBits)
{
    auto d = pcNewValidateRZ8();
    CRZ8InputChannel& in = d->m_cCurrentChannels.m_acInputs[1];
    in.m_cGain.m_lGain = 100000;
    in.m_acDynEQ[2].m_lGain = 100000;
    in.m_acSourceGains[1].m_lGain = 100000;
    std::string str;
    EXPECT_FALSE(CRZ8Device::ulAppendErrorCodes(d->m_cCurrentChannels, &str));
    // Channel 1, gain (25), dynamic EQ (19) band 2 (6), source gain (17) 1 (1).
    EXPECT_EQ(str, "E060A0042 ");
}

// This check appends to the caller's text and goes on after a fault, so one run lists them all.
// The numbers in its lines are one above the array index: module [1] prints as 2, link [15] as 16.
TEST(RZ8Validate, LoadedSettingsLines)
{
    auto d = pcNewValidateRZ8();
    d->m_cCurrentChannels.m_acInputs[2].m_cDelay.m_ulDelay = 1300001;
    d->m_cCurrentModules[1].m_cDelay.m_ulDelay = 2000000;
    // Breaks all the sources of one failover. Each adds its own line, but the line names just the
    // failover, so the same text comes three times.
    for (CFailoverSourceSelectObj& c : d->m_cCurrentChannels.m_acFailovers[3].m_acSources)
    {
        c.m_ucSourceType = 0;
        c.m_lSource = 4;
    }
    d->m_cCurrentLimits[0].m_cGainLimit.lMaximum = 1501;
    d->m_sCurrentPresetInfo.ucSystemGroupInUse[4] = 1; // nil identity
    d->m_sCurrentPresetInfo.ucLinkGroupInUse[2] = 1;   // nil identity
    d->m_sCurrentPresetInfo.ucLinkGroupInUse[3] = 0;   // not in use: not looked at
    d->m_cCurrentLinkGroups[3].cGuid = CGUID(1);

    // Preset 3 holds inputs (with a failing band), preset 9 is in use with nothing stored.
    d->m_ucPresetInUse[2] = 1;
    d->m_sPresetInfo[2].ulStoreFlags = RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_LINKS;
    d->m_sPresetInfo[2].ucLinkGroupInUse[15] = 1;
    CFilterDynObj& b = d->pcGetChannelSet(3)->m_acInputs[0].m_acBands[0];
    // Group -2 makes the band the channel's own. A free band would be skipped and its gain would
    // not fail the preset.
    b.vSetGroupId(-2);
    b.m_lGain = 100000;
    d->m_ucPresetInUse[8] = 1;

    CXPString str("before\n");
    EXPECT_FALSE(d->bValidateLoadedSettings(str));
    const std::string strFailover = "Error Validating GF73 Current Failover Settings. Failover: 4\n";
    EXPECT_EQ(str.sGetString(), "before\n"
                                "Error Validating GF73 Device Current Settings. \nE09000000 "
                                "Error Validating GF73 Current Module Settings. Module: 2\n" +
                                    strFailover + strFailover + strFailover +
                                    "Error Validating GF73 Current Limits. \n"
                                    "Error Validating GF73 Current Group Settings. Group: 5\n"
                                    "Error Validating GF73 Current Link Settings. Link: 3\n"
                                    "Error Validating GF73 Preset Settings. Preset: 3\n"
                                    "Error Validating GF73 Preset Link Settings. Preset: 3 Link: 16\n");
    // A preset with nothing stored is not checked, and its image is not built for it.
    EXPECT_EQ(d->m_cImages.pcFindPreset(8), nullptr);
}

TEST(RZ8Validate, WarningsBeforeASave)
{
    CHeadlessPlatformServices cPlatform;
    auto d = pcNewValidateRZ8();
    d->m_cCurrentChannels.m_acInputs[2].m_cDelay.m_ulDelay = 1300001;
    d->m_ucPresetInUse[0] = 1;
    d->m_sPresetInfo[0].ulStoreFlags = RZ8_PRESET_MODULE_PROCESSING;
    vBreakLowPass(d->pcGetChannelSet(1)->m_acOutputs[3]);

    std::string strText;
    EXPECT_FALSE(d->bValidateCurrentSettings(true, true, &strText));
    EXPECT_EQ(strText, "Invalid Settings: the file will not be able to be loaded back in.\n"
                       "Error Validating GF73 Device Current Settings. \nError Code(s): E09000000 \n");
    ASSERT_EQ(cPlatform.vecAlerts().size(), 1u);
    EXPECT_NE(cPlatform.vecAlerts()[0].strText.find("Error Code(s): E09000000"), std::string::npos);

    // With both flags false the text has no leading sentence and no second alert is raised. The
    // string still holds the first call's text here, so the exact match also shows that it is
    // replaced.
    EXPECT_FALSE(d->bValidatePresets(false, false, &strText));
    EXPECT_EQ(strText, "Error Validating GF73 Preset Settings. Preset: 1\nError Code(s): E2C100000 \n");
    EXPECT_EQ(cPlatform.vecAlerts().size(), 1u);
}

} // namespace
