// The RZ8 parameter address space: what every level (channels, modules, system groups, links, the
// device) answers for references into a settings image filled by hand, references outside the
// device's records, meters online and offline, and the enabled, hidden and locked answers.

#include "RZ8ParamsSupport.h"

#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <cstdint>
#include <string>

using namespace rz8paramtest;

namespace
{

class RZ8Params : public RZ8ParamsFixture
{
protected:
    void SetUp() override
    {
        RZ8ParamsFixture::SetUp();
        CRZ8ChannelSet& s = dev().m_cCurrentChannels;
        // Input 2: three own bands with band indexes 0-2 out of pool order, and one free band.
        vOwnBand(s.m_acInputs[2].m_acBands[7], 0, 100000);
        vOwnBand(s.m_acInputs[2].m_acBands[3], 1, 200000);
        vOwnBand(s.m_acInputs[2].m_acBands[12], 2, 300000);
        s.m_acInputs[2].m_cHighPass.m_ulFrequency = 4000;
        s.m_acInputs[2].m_cGain.m_lGain = -450;
        s.m_acInputs[2].m_acSourceGains[3].m_lGain = -1200;
        s.m_acInputs[2].m_cDelay.m_ulDelay = 2500;
        s.m_acInputs[2].m_acSourceSelects[1].m_ulSource = 11;
        s.m_acInputs[2].m_acSourceSelects[1].m_ucEnable = 2;
        s.m_acInputs[2].m_acSourceSelects[2].m_ulSource = 5;
        s.m_acInputs[2].m_acSourceSelects[2].m_ucEnable = 0;
        s.m_acInputs[2].m_cInputInfo.vSetName("Lectern");
        s.m_acInputs[2].m_cInputInfo.m_lX = -3;
        s.m_acInputs[2].m_cInputInfo.m_lY = 7;
        // Output 1 (channel 9): three own bands, a band of system group slot 2, its crossover.
        COutputBands(s.m_acOutputs[1])
            .own(0, 0, 110000)
            .own(1, 3, 120000)
            .own(2, 6, 130000)
            .group(2, 0, 33, 140000);
        s.m_acOutputs[1].m_cHighPass.m_ulFrequency = 6000;
        s.m_acOutputs[1].m_cLowPass.m_ulFrequency = 1800000;
        s.m_acOutputs[1].m_cGain.m_lGain = -300;
        s.m_acOutputs[1].m_cDelay.m_ulDelay = 1000;
        s.m_acOutputs[1].m_cFIR.m_strName = CXPString("Horn EQ");
        s.m_acOutputs[1].m_cFIR.m_lTaps = 512;
        dev().m_aulEditFIRFlags[1] = 0x4; // bit 2: method 5
        dev().m_abEQBypassToggle[9] = 1;
    }
};

// A row: the reference (channel, object, method, ulExData1, ulExData2) and what it answers.
struct RZ8ReadRow
{
    int32_t lChannel, lObj, lMethod, lExData1, lExData2;
    int32_t lKind;
    int64_t llValue; // first word, second for levels, the 64-bit value for kind 14
    const char* pszText;
};

TEST_F(RZ8Params, ChannelReferencesAcrossEveryKindAnswerFromTheImage)
{
    // Module slot 1 feeds output 1 with its gain; system group slot 4 holds module 1 with its gain.
    dev().m_cCurrentModules[1].m_ucWayOutputs[0] = 1;
    dev().m_cCurrentModules[1].m_cGain.m_lGain = -200;
    dev().m_cCurrentModules[1].m_cDelay.m_ulDelay = 300;
    vUseSystemSlot(4, 1);
    dev().m_cCurrentSystemGroups[4].cGain.m_lGain = -50;
    dev().m_cCurrentSystemGroups[4].cDelay.m_ulDelay = 40;
    panel().m_nView = 44; // the FIR view

    const RZ8ReadRow rows[] = {
        {2, 0, 0, 0, 0, PVT_LEVEL, -450, nullptr},
        {2, 0, 7, 0, 0, PVT_LEVEL, -450, nullptr},            // an input's total gain is its own
        {9, 0, 7, 0, 0, PVT_LEVEL, -300 - 200 - 50, nullptr}, // output + module + group
        {2, 1, 0, 0, 3, PVT_LEVEL, -1200, nullptr},
        {2, 2, 0, 0, 0, PVT_DELAY, 2500, nullptr},
        {2, 3, 2, 0, 0, PVT_FREQUENCY, 100000, nullptr}, // band number 0: band index 0
        {2, 3, 2, 2, 0, PVT_FREQUENCY, 300000, nullptr},
        {2, 3, 2, 3, 0, PVT_FREQUENCY, 4000, nullptr}, // own-band count: the input filter
        {9, 3, 2, 1, -2, PVT_FREQUENCY, 120000, nullptr},
        {9, 3, 2, 3, -2, PVT_FREQUENCY, 6000, nullptr}, // high-pass by count and by 50
        {9, 3, 2, 50, -2, PVT_FREQUENCY, 6000, nullptr},
        {9, 3, 2, 4, -1, PVT_FREQUENCY, 1800000, nullptr}, // low-pass by count + 1 and by 51
        {9, 3, 2, 51, -1, PVT_FREQUENCY, 1800000, nullptr},
        {9, 3, 2, 0, 2, PVT_FREQUENCY, 140000, nullptr}, // the band of group slot 2, its index 0
        {2, 17, 0, 1, 0, PVT_INTEGER, 11, nullptr},
        {2, 17, 0, 1, 6, PVT_TEXT, 0, "12"}, // the source as text, counted from 1
        {2, 17, 0, 2, 6, PVT_TEXT, 0, ""},   // a selector without a type shows nothing
        {9, 18, 7, 0, 0, PVT_TEXT, 0, "Horn EQ"},
        {9, 18, 8, 0, 0, PVT_INTEGER, 512, nullptr},
        {9, 18, 5, 0, 0, PVT_ONOFF, 1, nullptr},
        {9, 18, 4, 0, 0, PVT_ONOFF, 0, nullptr},
        {2, 401, 406, 0, 0, PVT_INT64, int64_t((uint64_t(7) << 32) | uint32_t(-3)), nullptr},
        {2, 18, 406, 0, 0, PVT_INT64, int64_t((uint64_t(7) << 32) | uint32_t(-3)), nullptr},
        {2, -1, 98, 0, 0, PVT_INTEGER, 3, nullptr},
        {9, -1, 98, 0, 0, PVT_INTEGER, 3, nullptr},
        {9, -1, 98, 1, 0, PVT_INTEGER, 4, nullptr},              // with the group's band
        {9, -1, 115, 0, 0, PVT_DELAY, 1000 + 300 + 40, nullptr}, // output + module + group
        {9, -1, 1006, 0, 0, PVT_ONOFF, 1, nullptr},
        {9, -1, 1005, 0, 0, PVT_ONOFF, 0, nullptr},
    };
    for (const RZ8ReadRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "{" << row.lChannel << ", " << row.lObj << ", " << row.lMethod
                                        << ", " << row.lExData1 << ", " << row.lExData2 << "}");
        const ParamRef r{id(), row.lChannel, row.lObj, row.lMethod, row.lExData1, row.lExData2};
        const CParamValue v = dev().cGetParameter(r);
        EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef, r));
        EXPECT_EQ(v.ulValueType, row.lKind);
        vExpectValue(v, row.lKind, row.llValue, row.pszText);
    }
    // The name travels as its 16 bytes, zero-padded.
    const CParamValue cName = dev().cGetParameter(ParamRef{id(), 2, 401, 405, 0, 0});
    EXPECT_EQ(cName.strValue.m_strString, std::string("Lectern\0\0\0\0\0\0\0\0\0", 16));
}

// References the device's records do not hold answer the empty value, whose reference is zero.
TEST_F(RZ8Params, ReferencesOutsideTheRecordsAnswerTheEmptyValue)
{
    const ParamRef rows[] = {
        {id(), 3, 11, 0, 0, 0}, // an object the device does not know
        {id(), 16, 0, 0, 0, 0}, // a channel past the outputs
        {id(), -5, 0, 0, 0, 0},
        {id(), 2, 3, 1, 4, 0},  // input 2 has three own bands: 4 is past the input filter
        {id(), 9, 3, 1, 5, -2}, // past the low-pass
        {id(), 9, 3, 1, 52, -2},
        {id(), 9, 3, 1, 1, 7}, // no band of group slot 7
        {id(), 2, 1, 0, 0, 4}, // source gain 4
        {id(), 2, 1, 0, 0, -1},
        {id(), 2, 17, 0, 4, 0}, // selector 4
        {id(), 2, 17, 0, -1, 6},
        {id(), 2, 6, 0, 3, 0},  // dynamic EQ band 3
        {id(), 9, 6, 0, 0, 0},  // outputs have no dynamic EQ
        {id(), 9, 5, 0, 0, 0},  // nor a compressor
        {id(), 2, 16, 0, 0, 0}, // inputs have no limiter
        {id(), 2, 8, 0, 0, 0},
        {id(), 9, 8, 0, 2, 0},     // limiter meter 2
        {id(), 9, 401, 405, 0, 0}, // outputs have no input information
        {id(), 2, -1, 999, 0, 0},
        {id(), -2, 0, 0, 8, 0}, // module slot 8
        {id(), -2, 100, 102, -1, 0},
        {id(), -2, 55, 0, 0, 0},
        {id(), -3, 0, 0, 77, 0}, // a system group the core does not have
        {id(), -3, -3, 999, 77, 0},
        {id(), -4, 100, 101, 77, 0}, // a link the core does not have
        {id(), -4, 5, 0, 0, 0},
        {id(), -1, 0, 9999, 0, 0}, // a device method not in the table
        {id(), -1, 0, 66, 3, 0},   // failover selector 3
        {id(), -1, 8, 66, 0, 0},   // failover record 8
        {id(), -1, 0, 56, 8, 0},   // analogue output 8
        {id(), -1, 0, 60, 16, 0},  // network output 16
        {id(), -1, 0, 60, -1, 0},
        {id(), -1, 0, 102, 4, 0}, // word 4 of the device values
        {id(), -1, 8, 74, 0, 0},  // input 8
        {id(), -1, 8, 105, 0, 0}, // module slot 8
        {id(), -1, 32, 22, 1, 0}, // I/O name 32
        {id(), -1, -1, 22, 1, 0},
    };
    for (const ParamRef& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "{" << r.ulChIdx << ", " << r.ulObj << ", " << r.ulMthd << ", "
                                        << r.ulExData1 << ", " << r.ulExData2 << "}");
        EXPECT_TRUE(bIsEmpty(dev().cGetParameter(r)));
    }
    // Objects 100-104 read the edited output: without one they hold nothing.
    panel().m_nEdited = 3;
    EXPECT_TRUE(bIsEmpty(dev().cGetParameter(ParamRef{id(), 9, 100, 0, 0, 0})));
}

TEST_F(RZ8Params, EditLimitsFollowThePanelsEditedOutputWhateverTheChannel)
{
    panel().m_nEdited = 9;
    CRZ8ChannelLimits& c = dev().m_cEditLimits[1];
    c.m_cGainLimit = ParamLimits{-900, 600, 0x10};
    c.m_cLowPassLimit = ParamLimits{3000, 900000, 0};
    // Band index 1 of output 1 sits at pool position 3 (own bands 0, 1, 2 at 0, 3, 6).
    c.m_acBandLimits[3].lGainMin = -777;
    c.m_acBandLimits[0].lGainMin = -100;
    struct Row
    {
        ParamRef r;
        int32_t lKind;
        int64_t llValue;
    } rows[] = {
        {{id(), 0, 100, 0, 0, 0}, PVT_LEVEL, -900},       {{id(), 5, 100, 3, 0, 0}, PVT_ONOFF, 1},
        {{id(), 5, 100, 2, 0, 0}, PVT_ONOFF, 1},          {{id(), 5, 100, 5, 0, 0}, PVT_ONOFF, 0},
        {{id(), 5, 104, 1, 1, 0}, PVT_FREQUENCY, 900000}, {{id(), 5, 102, 0, 1, 0}, PVT_LEVEL, -777},
        {{id(), 5, 102, 0, 9, 0}, PVT_LEVEL, -100}, // no band index 9: position 0
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "object " << row.r.ulObj << " method " << row.r.ulMthd);
        const CParamValue v = dev().cGetParameter(row.r);
        EXPECT_EQ(v.ulValueType, row.lKind);
        vExpectValue(v, row.lKind, row.llValue, nullptr);
    }
    EXPECT_TRUE(bIsEmpty(dev().cGetParameter(ParamRef{id(), 5, 104, 0, 2, 0})));
}

// ---- Meters -----------------------------------------------------------------------------------------

TEST_F(RZ8Params, MetersReadSilenceOfflineAndTheFlatIndexFollowsTheModel)
{
    CRZ8ChannelSet& s = dev().m_cCurrentChannels;
    s.m_acInputs[3].m_cMeter.vSetLevel(-1500);
    s.m_acOutputs[2].m_cMeter.vSetLevel(-900);
    s.m_acOutputs[2].m_acLimiterMeters[0].vSetLevel(-300);
    s.m_acOutputs[2].m_acLimiterMeters[1].vSetLevel(-700);
    s.m_acAESInputMeters[1].vSetLevel(-2500);
    s.m_acInputs[0].m_acCompressorMeters[0].vSetLevel(-11);
    s.m_acInputs[0].m_acCompressorMeters[1].vSetLevel(-22);

    const auto level = [&](int32_t c, int32_t lObj, int32_t lMethod, int32_t lExData1)
    {
        const CParamValue v = dev().cGetParameter(ParamRef{id(), c, lObj, lMethod, lExData1, 0});
        EXPECT_EQ(v.ulValueType, PVT_LEVEL) << c << "/" << lObj;
        return v.lValue;
    };
    // Offline: level meters silent, gain-reduction meters 0, the compressor's first meter silent.
    EXPECT_EQ(level(3, 7, 0, 0), -20000);
    EXPECT_EQ(level(10, 8, 0, 0), 0);
    EXPECT_EQ(level(0, 9, 0, 1), 0);
    EXPECT_EQ(level(0, 10, 0, 1), 0);
    EXPECT_EQ(level(0, 10, 0, 0), -20000);
    EXPECT_EQ(level(9, 9, 0, 0), 0);

    dev().m_bConnected = true;
    EXPECT_EQ(level(3, 7, 0, 0), -1500);
    EXPECT_EQ(level(43, 7, 0, 0), -1500);
    EXPECT_EQ(level(50, 7, 0, 0), -900);
    EXPECT_EQ(level(10, 8, 0, 1), -700);
    EXPECT_EQ(level(0, 10, 0, 1), -22);
    EXPECT_EQ(level(0, 10, 0, 0), -11);
    EXPECT_EQ(level(10, 10, 0, 1), -20000); // outputs: silent while online
    // The flat index: output 2 at 50 adds its lower limiter meter; AES input 1 at 9.
    EXPECT_EQ(level(50, 7, 0, 1), -900 - 700);
    EXPECT_EQ(level(50, 7, 2, 1), 0);
    EXPECT_EQ(level(9, 7, 0, 1), -2500);
    // Values set far out of range sum to the edge of the value's range, not round past it.
    s.m_acOutputs[2].m_cMeter.vSetLevel(INT32_MAX - 5);
    s.m_acOutputs[2].m_acLimiterMeters[1].vSetLevel(1000);
    EXPECT_EQ(level(50, 7, 0, 1), -300 + INT32_MAX - 5);
    s.m_acOutputs[2].m_acLimiterMeters[0].vSetLevel(INT32_MAX);
    EXPECT_EQ(level(50, 7, 0, 1), INT32_MAX);
    s.m_acOutputs[2].m_cMeter.vSetLevel(-900);
    s.m_acOutputs[2].m_acLimiterMeters[0].vSetLevel(-300);
    s.m_acOutputs[2].m_acLimiterMeters[1].vSetLevel(-700);
    // A fire-alarm mute silences the level meters.
    dev().m_ulFireAlarmMute = 1;
    EXPECT_EQ(level(3, 7, 0, 0), -20000);
}

TEST(RZ8ParamsModels, FlatMeterIndexesPastTheModelsInputsReadSilence)
{
    RZ8ParamsFixture::CScopedDevice d(RZ8_MODEL_GF35); // 4 analogue, 4 AES, 8 network inputs
    d.dev().m_bConnected = true;
    d.dev().m_cCurrentChannels.m_acAESInputMeters[1].vSetLevel(-1234);
    d.dev().m_cCurrentChannels.m_acAESInputMeters[4].vSetLevel(-4321);
    const auto level = [&](int32_t c) {
        return d.dev().cGetParameter(ParamRef{d.id(), c, 7, 0, 1, 0}).lValue;
    };
    EXPECT_EQ(level(9), -1234);
    EXPECT_EQ(level(12), -20000);
    EXPECT_EQ(level(24), -20000); // network input 8 of 8
    EXPECT_EQ(level(32), -20000); // no failover records
    EXPECT_EQ(level(200), -20000);
}

TEST_F(RZ8Params, MeterCeilingIsTheLimiterThresholdBelowTheHeadroom)
{
    CDBLimiterObj& l = dev().m_cCurrentChannels.m_acOutputs[2].m_cLimiter;
    ParamRef r{id(), 10, 16, CDBLimiterObj::BAND2_THRESHOLD, 0, 0};
    CParamValue v(r);
    v.ulValueType = PVT_LEVEL;
    v.lValue = 3000;
    l.pcSetParameter(v, false);
    const int32_t lBand2 = l.cGetParameter(r).lValue;
    r.ulMthd = CDBLimiterObj::BAND1_THRESHOLD;
    const int32_t lBand1 = l.cGetParameter(r).lValue;
    const auto ceiling = [&](int32_t c, int32_t lExData1) {
        return dev().cGetParameter(ParamRef{id(), c, 7, 1, lExData1, 0}).lValue;
    };
    EXPECT_EQ(ceiling(10, 0), lBand2 - 2200);
    EXPECT_EQ(ceiling(50, 0), lBand2 - 2200);
    EXPECT_EQ(ceiling(10, 1), 0);
    EXPECT_EQ(ceiling(3, 0), 0);
    r.ulMthd = CDBLimiterObj::MODE;
    v.m_cParamRef = r;
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 1;
    l.pcSetParameter(v, false);
    ASSERT_NE(l.cGetParameter(r).ulValue, 0u);
    EXPECT_EQ(ceiling(10, 0), std::min(lBand1, lBand2) - 2200);
}

// ---- Modules, system groups and links ---------------------------------------------------------------

TEST_F(RZ8Params, ModuleCopyWayNameIsTheLastWayFeedingTheEditedOutput)
{
    CModuleInfo& c = dev().m_acModuleCopies[3];
    c.m_ulNumWays = 3;
    c.m_ucWayOutputs = {0, 2, 2, 255, 255, 255};
    c.m_strWayNames = {"Low", "Mid", "High", "", "", ""};
    panel().m_nEdited = 10;
    const CParamValue v = dev().cGetParameter(ParamRef{id(), -2, 101, 103, 3, 0});
    EXPECT_EQ(v.ulValueType, PVT_TEXT);
    EXPECT_EQ(v.strValue.m_strString, "High");
    panel().m_nEdited = 12; // no way feeds output 4: way 0
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -2, 101, 103, 3, 0}).strValue.m_strString, "Low");
}

TEST_F(RZ8Params, ModuleMuteAndPolarityFollowTheSystemGroupsHoldingIt)
{
    const auto ask = [&](int32_t lMethod) {
        return dev().cGetParameter(ParamRef{id(), -2, 100, lMethod, 1, 0});
    };
    EXPECT_EQ(ask(117).ulValueType, PVT_ONOFF);
    EXPECT_EQ(ask(117).ulValue, 0u);
    vUseSystemSlot(0, 1);
    vUseSystemSlot(5, 1);
    dev().m_cCurrentSystemGroups[0].cGain.m_ucFlags = 0x2; // polarity
    EXPECT_EQ(ask(117).ulValue, 0u);
    EXPECT_EQ(ask(122).ulValue, 1u);
    dev().m_cCurrentSystemGroups[5].cGain.m_ucFlags = 0x3; // mute and polarity: two inversions cancel
    EXPECT_EQ(ask(117).ulValue, 1u);
    EXPECT_EQ(ask(122).ulValue, 0u);
    // A slot not in use does not count, nor a member with another MAC.
    dev().m_sCurrentPresetInfo.ucSystemGroupInUse[5] = 0;
    EXPECT_EQ(ask(117).ulValue, 0u);
    dev().m_cCurrentSystemGroups[0].sMember[0].ucMAC[5] ^= 1;
    EXPECT_EQ(ask(122).ulValue, 0u);
}

TEST_F(RZ8Params, GroupAndLinkLevelsFindTheirSlotThroughTheCoresGroup)
{
    auto* pcGroup = new CSystemGroup(&core(), 31);
    core().m_vecSystemGroups.push_back(pcGroup);
    auto* pcLink = new CLinkGroup(&core(), 41);
    core().m_vecLinkGroups.push_back(pcLink);

    // Before any slot carries their identities: the no-slot answers.
    EXPECT_TRUE(bIsEmpty(dev().cGetParameter(ParamRef{id(), -3, 100, 101, 31, 0})));
    CParamValue v = dev().cGetParameter(ParamRef{id(), -3, 100, 107, 31, 0});
    EXPECT_EQ(v.ulValueType, PVT_ONOFF);
    EXPECT_EQ(v.ulValue, 0u);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -4, 100, 110, 41, 0}).ulValue, 0u);

    CRZ8SystemGroupSlot& g = dev().m_cCurrentSystemGroups[6];
    g.cGuid = pcGroup->cGetGuid();
    g.vSetName("Front fills");
    g.lPosX = 12;
    g.lPosY = -4;
    g.cGain.m_lGain = -600;
    CRZ8LinkGroupSlot& l = dev().m_cCurrentLinkGroups[9];
    l.cGuid = pcLink->cGetGuid();
    l.vSetName("Delays");
    l.ulMessageCounter = 17;
    l.lPosX = 1;
    l.lPosY = 2;

    const RZ8ReadRow rows[] = {
        {-3, 100, 101, 31, 0, PVT_TEXT, 0, "Front fills"},
        {-3, -3, 101, 31, 0, PVT_TEXT, 0, "Front fills"},
        {-3, 100, 107, 31, 0, PVT_ONOFF, 0, nullptr}, // the slot is not in use yet
        {-3, 100, 109, 31, 0, PVT_INT64, int64_t((uint64_t(uint32_t(-4)) << 32) | 12), nullptr},
        {-3, 0, 0, 31, 0, PVT_LEVEL, -600, nullptr},
        {-3, -3, 105, 31, 0, PVT_ONOFF, 0, nullptr},
        {-4, 100, 0, 41, 0, PVT_INTEGER, 17, nullptr},
        {-4, 100, 2, 41, 0, PVT_INTEGER, 9, nullptr},
        {-4, 100, 101, 41, 0, PVT_TEXT, 0, "Delays"},
        {-4, 100, 102, 41, 0, PVT_INT64, int64_t((uint64_t(2) << 32) | 1), nullptr},
    };
    for (const RZ8ReadRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.lChannel << "/" << row.lObj << "/" << row.lMethod);
        const CParamValue c = dev().cGetParameter(
            ParamRef{id(), row.lChannel, row.lObj, row.lMethod, row.lExData1, row.lExData2});
        EXPECT_EQ(c.ulValueType, row.lKind);
        vExpectValue(c, row.lKind, row.llValue, row.pszText);
    }
    dev().m_sCurrentPresetInfo.ucSystemGroupInUse[6] = 1;
    dev().m_sCurrentPresetInfo.ucLinkGroupInUse[9] = 1;
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -3, 100, 107, 31, 0}).ulValue, 1u);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -4, 100, 110, 41, 0}).ulValue, 1u);
}

// ---- Device level -----------------------------------------------------------------------------------

TEST_F(RZ8Params, DeviceLevelTextsPresetsAndProgress)
{
    vUsePreset(2, "Evening");
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 0x83;
    dev().m_ulActivePreset = 2;
    dev().m_sPresetInfo[2].szStoreText[0] = 'N';
    dev().m_ulLoadReceived = 1;
    dev().m_ulLoadExpected = 3;
    dev().m_alTemperatures = {2500, 4600};
    dev().m_szIONames[5] = {'A', 'E', 'S', ' ', 'I', 'n', ' ', '2'};

    const RZ8ReadRow rows[] = {
        {-1, 0, 19, 2, 0, PVT_TEXT, 0, "Evening"},
        {-1, 0, 19, 3, 0, PVT_TEXT, 0, "--"},
        {-1, 0, 19, 64, 0, PVT_INTEGER, 2, nullptr},
        {-1, 0, 19, 2, 1, PVT_ONOFF, 1, nullptr},
        {-1, 0, 19, 3, 1, PVT_ONOFF, 0, nullptr},
        {-1, 0, 31, 0, 0, PVT_TEXT, 0, "*Evening"},
        {-1, 0, 38, 0, 0, PVT_INTEGER, 33, nullptr},
        {-1, 0, 89, 0, 0, PVT_TEXT, 0,
         "Temperature: 46.0\xC2\xB0"
         "C : 114.8\xC2\xB0"
         "F"},
        {-1, 0, 90, 0, 0, PVT_TEXT, 0, "Offline"},
        {-1, 0, 116, 0, 0, PVT_TEXT, 0, "Input A"},
        {-1, 7, 116, 0, 0, PVT_TEXT, 0, "Input H"},
        {-1, 8, 116, 0, 0, PVT_TEXT, 0, "Output 1"},
        {-1, 15, 116, 0, 0, PVT_TEXT, 0, "Output 8"},
        {-1, 2, 22, 0, 0, PVT_TEXT, 0, "Lectern"},
        {-1, 3, 22, 0, 0, PVT_TEXT, 0, "Input D"},
        {-1, 10, 22, 0, 0, PVT_TEXT, 0, "Output 3"}, // the default module of slot 2 feeds it
        {-1, 0, 121, 2, 0, PVT_ONOFF, 0, nullptr},
        {-1, 0, 121, 70, 0, PVT_ONOFF, 0, nullptr},
        {-1, 0, 1003, 0, 0, PVT_INTEGER, 0xFFFFFFFF, nullptr},
        {-1, 0, 1007, 2, 0, PVT_INTEGER, 3, nullptr},
        {-1, 0, 1007, 16, 0, PVT_INTEGER, 0, nullptr},
        {-1, 0, 48, 0, 0, PVT_TEXT, 0, "- - -"},
        {-1, 0, 12, 0, 0, PVT_ONOFF, 0, nullptr},
    };
    for (const RZ8ReadRow& row : rows)
    {
        SCOPED_TRACE(testing::Message()
                     << "method " << row.lMethod << " " << row.lObj << "/" << row.lExData1);
        const ParamRef r{id(), row.lChannel, row.lObj, row.lMethod, row.lExData1, row.lExData2};
        const CParamValue v = dev().cGetParameter(r);
        EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef, r));
        EXPECT_EQ(v.ulValueType, row.lKind);
        vExpectValue(v, row.lKind, row.llValue, row.pszText);
    }
    // The notes and an I/O name travel as their whole fields.
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 87, 0, 0}).strValue.m_strString,
              std::string("N") + std::string(255, '\0'));
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 5, 22, 1, 0}).strValue.m_strString,
              std::string("AES In 2") + std::string(8, '\0'));
    // A method that answers as another (19 past the presets as the notes, 136 and 138 of an input as
    // 137 and 139) still carries the reference asked for.
    for (const ParamRef& r : {ParamRef{id(), -1, 0, 19, 65, 0}, ParamRef{id(), -1, 0, 19, 70, 1},
                              ParamRef{id(), -1, 0, 136, 2, 0}, ParamRef{id(), -1, 0, 138, 2, 0}})
    {
        SCOPED_TRACE(testing::Message() << "method " << r.ulMthd << " " << r.ulExData1);
        EXPECT_TRUE(bIsSameParamRef(dev().cGetParameter(r).m_cParamRef, r));
    }
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 19, 65, 0}).strValue.m_strString,
              std::string("N") + std::string(255, '\0'));
    // No temperatures read 0; the active-preset byte 0 names nothing.
    dev().m_alTemperatures.clear();
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 89, 0, 0}).strValue.m_strString,
              "Temperature: 0.0\xC2\xB0"
              "C : 32.0\xC2\xB0"
              "F");
    dev().m_alTemperatures = {4500};
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 89, 0, 0}).strValue.m_strString,
              "Temperature: 45.0\xC2\xB0"
              "C : 113.0\xC2\xB0"
              "F");
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 0;
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 31, 0, 0}).strValue.m_strString, "");
}

TEST_F(RZ8Params, NetworkSettingsAndPanelViews)
{
    // Not editing, no address: kind 11 with 0.
    CParamValue v = dev().cGetParameter(ParamRef{id(), -1, 0, 70, 0, 0});
    EXPECT_EQ(v.ulValueType, PVT_IPV4);
    EXPECT_EQ(v.ulValue, 0u);
    dev().m_strIPAddress = CXPString("10.1.2.3");
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 70, 0, 0}).strValue.m_strString, "10.1.2.3");
    dev().m_bShowAdvanced = true;
    dev().m_cDeviceInfoCopy.m_aucIPAddress = {192, 168, 7, 9};
    dev().m_cDeviceInfoCopy.m_ucPrefixLength = 24;
    v = dev().cGetParameter(ParamRef{id(), -1, 0, 70, 0, 0});
    EXPECT_EQ(v.ulValueType, PVT_IPV4);
    EXPECT_EQ(v.ulValue, 0xC0A80709u);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 71, 0, 0}).ulValue, 24u);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 69, 0, 0}).ulValue, 1u); // DHCP

    panel().m_nView = 1;
    panel().m_nChannelSubPage = 7;
    panel().m_nEdited = 11;
    panel().m_nPresetPage = 4;
    const auto on = [&](int32_t lMethod, int32_t lExData1 = 0) {
        return dev().cGetParameter(ParamRef{id(), -1, 0, lMethod, lExData1, 0}).ulValue;
    };
    EXPECT_EQ(on(1), 1u);
    EXPECT_EQ(on(0), 0u);
    EXPECT_EQ(on(7), 1u);
    EXPECT_EQ(on(6), 0u);
    EXPECT_EQ(on(9, 11), 1u);
    EXPECT_EQ(on(10, 3), 1u);
    EXPECT_EQ(on(45), 3u);
    EXPECT_EQ(on(82), 1u);
    EXPECT_EQ(on(85), 4u);
}

TEST_F(RZ8Params, PresetFlagTests)
{
    vUsePreset(4, "Show");
    RZ8PresetInfo& r = dev().m_sPresetInfo[4];
    r.ulRecallFlags = 0x80000000u | RZ8_PRESET_MODULE_PROCESSING | 0x20;
    r.ulStoreFlags = 0x1C1; // bits 0, 6, 7, 8
    r.ucInputMask[3] = 0x20 | 0x2;
    r.ulRoutingMask = 1u << 9;
    const auto ask = [&](int32_t lMethod, int32_t a, int32_t b) {
        return dev().cGetParameter(ParamRef{id(), -1, 0, lMethod, a, b}).ulValue;
    };

    EXPECT_EQ(ask(86, 4, 5), 1u);
    EXPECT_EQ(ask(86, 4, 4), 0u);
    EXPECT_EQ(ask(86, 4, 9), 0u);
    EXPECT_EQ(ask(86, 5, 5), 0u); // not in use
    EXPECT_EQ(ask(121, 4, 0), 1u);
    EXPECT_EQ(ask(120, 4, 0), 1u);
    EXPECT_EQ(ask(120, 4, 1), 0u);
    EXPECT_EQ(ask(120, 4, 7), 1u); // bit 7 of the store flags and module processing recalled
    EXPECT_EQ(ask(120, 4, 8), 0u); // links stored, but nothing of the image is linked
    EXPECT_EQ(ask(120, 5, 1), 1u); // a preset not in use answers true
    EXPECT_EQ(ask(120, 64, 1), 1u);
    EXPECT_EQ(ask(120, 4, 9), 1u);

    dev().m_ulActivePreset = 4;
    panel().m_nPresetPage = 1;
    EXPECT_EQ(ask(77, 3, 0), 0u); // part 0 tests 0x20
    EXPECT_EQ(ask(77, 3, 2), 0u); // part 2 tests bit 1
    EXPECT_EQ(ask(77, 3, 1), 1u);
    EXPECT_EQ(ask(77, 3, 6), 0u); // past the page's parts
    EXPECT_EQ(ask(77, 8, 1), 0u); // past the inputs
    panel().m_nPresetPage = 6;
    EXPECT_EQ(ask(77, 9, 0), 0u);
    EXPECT_EQ(ask(77, 8, 0), 1u);
    dev().m_ulActivePreset = 5;
    EXPECT_EQ(ask(77, 8, 0), 0u);
}

} // namespace
