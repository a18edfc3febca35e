// Parameter access of a K37 device: which object a reference names, the values of device-level
// references, the lock options in the "enabled" answer, what peers share and how a peer's change
// is applied, and the read of all settings against hand-written frames.

#include "K37ProbeSupport.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

using namespace k37test;

namespace
{

// Most tests here write straight into the device's model and then ask through the parameter
// interface, so an answer can be traced to one field. The peer and read-all tests go the other
// way: they call the device and look at its model, its frame queue and the recorded messages.
// Channels 0 to 3 are inputs A to D and channels 4 to 11 are outputs 1 to 8 on the model used by
// default.
class K37Params : public K37ProbeFixture
{
protected:
    // A reference to the live settings, not a copy: a write through it shows in the next answer.
    CK37ProcObjSet& cur() { return dev().m_cCurrentSettings; }
    CParamValue cGet(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1 = 0,
                     int32_t lExData2 = 0)
    {
        return dev().cGetParameter(ParamRef{id(), lChannel, lObject, lMethod, lExData1, lExData2});
    }
    bool bEnabled(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1 = 0,
                  int32_t lExData2 = 0)
    {
        return dev().bIsParameterEnabled(ParamRef{id(), lChannel, lObject, lMethod, lExData1, lExData2});
    }
    // Slots count from 0, so slot 2 is preset 3. The used mark is needed too: for an unused slot
    // the name reads as "--".
    void vUsePreset(uint32_t p, const std::string& strName, uint32_t ulRecallFlags = 0)
    {
        dev().m_ucPresetUsed[p] = 1;
        dev().m_sPresetMemoryInfo[p].vSetName(CXPString(strName));
        dev().m_sPresetMemoryInfo[p].ulRecallFlags = ulRecallFlags;
    }
};

// The reference inside the answer has to be blank as well. An answer with a zero value that still
// names its device or object does not count as empty.
bool bIsEmpty(const CParamValue& v)
{
    return v.ulValueType == PVT_EMPTY && v.ulValue == 0 && v.lValue == 0 && v.strValue.m_strString.empty() &&
           v.llValue == 0 && v.m_cParamRef.ulDeviceId == 0 && v.m_cParamRef.ulChIdx == 0 &&
           v.m_cParamRef.ulObj == 0 && v.m_cParamRef.ulMthd == 0 && v.m_cParamRef.ulExData1 == 0 &&
           v.m_cParamRef.ulExData2 == 0;
}

} // namespace

// ---- Which object a channel reference names -----------------------------------------------------

TEST_F(K37Params, ChannelReferencesResolveToTheObjectsOfTheCurrentSettings)
{
    CK37ProcObjSet& s = cur();
    struct Row
    {
        int32_t lChannel, lObject, lExData1, lExData2;
        // Compared by address, so a neighbouring object holding equal values would still fail the
        // row.
        const CProcObj* pcExpected;
    };
    // Matrix gains are stored input by input with eight outputs each: input D (3) into output 6
    // (5) is 3 * 8 + 5 = 29. Inputs have six bands, so index 6 is their high-pass; outputs have
    // eight, so 8 is the high-pass and 9 the low-pass. Dynamic EQs come in pairs, which puts
    // channel 11's first one at 7 * 2 = 14.
    const Row rows[] = {
        {0, 0, 0, 0, &s.m_cChannelGain[0]},
        {11, 0, 0, 0, &s.m_cChannelGain[11]},
        {4, 1, 0, 0, &s.m_cMatrixGain[0 * 8 + 0]},
        {9, 1, 0, 3, &s.m_cMatrixGain[3 * 8 + 5]}, // input D into output 6
        {3, 2, 0, 0, &s.m_cDelay[3]},
        {2, 3, 5, 0, &s.m_cInputPEQ[2 * 6 + 5]},
        {2, 3, 6, 0, &s.m_cInputHighPass[2]},
        {6, 3, 7, 0, &s.m_cOutputPEQ[2 * 8 + 7]},
        {6, 3, 8, 0, &s.m_cOutputHighPass[2]},
        {5, 3, 9, 0, &s.m_cOutputLowPass[1]}, // output 2's low-pass
        {8, 4, 0, 0, &s.m_cLimiter[4]},
        {1, 5, 0, 0, &s.m_cCompressor[1]},
        {1, 6, 1, 0, &s.m_cInputDynEQ[1 * 2 + 1]},
        {10, 6, 0, 0, &s.m_cOutputDynEQ[6 * 2 + 0]},
        {7, 7, 0, 0, &s.m_cChannelMeter[7]},
        {5, 8, 0, 0, &s.m_cLimiterMeter[1]},
        {0, 9, 1, 0, &s.m_cInputDynEQMeter[1]},
        {11, 9, 0, 0, &s.m_cOutputDynEQMeter[14]},
        {3, 10, 0, 0, &s.m_cCompressorMeter[3]},
        {4, 10, 0, 0, &s.m_cLimiterMeter[0]}, // an output's dynamics meter is its limiter meter
        // Nothing:
        {2, 3, 7, 0, nullptr},  // band 7 of an input
        {4, 3, 10, 0, nullptr}, // band 10 of an output
        {4, 3, -1, 0, nullptr},
        {0, 4, 0, 0, nullptr}, // limiter on an input
        {0, 1, 0, 0, nullptr}, // matrix on an input
        {5, 1, 0, 4, nullptr}, // no input E
        {5, 5, 0, 0, nullptr}, // compressor on an output
        {0, 8, 0, 0, nullptr}, // limiter meter on an input
        {0, 6, 2, 0, nullptr},
        {4, 9, 2, 0, nullptr},
        {12, 0, 0, 0, nullptr},
        {-5, 0, 0, 0, nullptr},
        {0, 11, 0, 0, nullptr},
        {0, -2, 0, 0, nullptr},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dev().pcResolveObject(ParamRef{id(), r.lChannel, r.lObject, 0, r.lExData1, r.lExData2}),
                  r.pcExpected)
            << "channel " << r.lChannel << " object " << r.lObject << " extra " << r.lExData1 << "/"
            << r.lExData2;

    // These direct lookups use the same band numbers as the references above and also give null
    // past the end.
    EXPECT_EQ(dev().pcGetChannelObject(2, 6), &s.m_cInputHighPass[2]);
    EXPECT_EQ(dev().pcGetChannelObject(5, 9), &s.m_cOutputLowPass[1]);
    EXPECT_EQ(dev().pcGetChannelObject(2, 7), nullptr);
    EXPECT_EQ(dev().pcGetChannelDynEQ(4, 1), &s.m_cOutputDynEQ[1]);
    EXPECT_EQ(dev().pcGetChannelDynEQ(4, 2), nullptr);
}

TEST_F(K37Params, UnresolvedReferencesGiveTheEmptyAnswerAndAreNotEnabled)
{
    // In order: a band past an input's filters, a limiter on an input, a compressor on an output,
    // a channel past the last one, a matrix gain on an input, and an unknown object.
    const ParamRef refs[] = {{id(), 2, 3, 1, 7, 0},  {id(), 0, 4, 0, 0, 0}, {id(), 5, 5, 0, 0, 0},
                             {id(), 12, 0, 0, 0, 0}, {id(), 3, 1, 0, 0, 0}, {id(), 0, 42, 0, 0, 0}};
    for (const ParamRef& r : refs)
    {
        EXPECT_TRUE(bIsEmpty(dev().cGetParameter(r))) << r.ulChIdx << "/" << r.ulObj;
        EXPECT_FALSE(dev().bIsParameterEnabled(r)) << r.ulChIdx << "/" << r.ulObj;
        // Not enabled does not imply hidden or locked: a reference that names nothing is refused
        // in the first question and gets false in the other two.
        EXPECT_FALSE(dev().bIsParameterHidden(r));
        EXPECT_FALSE(dev().bIsParameterLocked(r));
    }
}

TEST_F(K37Params, ChannelValuesComeFromTheObjects)
{
    cur().m_cChannelGain[6].m_lGain = -1234;
    // Sets the mute and the polarity bit together; methods 1 and 2 each read back their own one.
    cur().m_cChannelGain[6].m_ucFlags = 0x03;
    // Index 19 is input C into output 4. It is read below as channel 7 with 2 as the second extra
    // value.
    cur().m_cMatrixGain[2 * 8 + 3].m_lGain = -600;
    cur().m_cDelay[1].m_ulDelay = 2500;
    cur().m_cOutputHighPass[0].m_ulFrequency = 8000;

    const CParamValue gain = cGet(6, 0, 0);
    EXPECT_EQ(gain.ulValueType, PVT_LEVEL);
    EXPECT_EQ(gain.lValue, -1234);
    EXPECT_EQ(gain.m_cParamRef.ulChIdx, 6);
    EXPECT_EQ(cGet(6, 0, 1).ulValue, 1u); // mute
    EXPECT_EQ(cGet(6, 0, 2).ulValue, 1u); // polarity
    EXPECT_EQ(cGet(7, 1, 0, 0, 2).lValue, -600);
    EXPECT_EQ(cGet(1, 2, 0).ulValue, 2500u);
    EXPECT_EQ(cGet(1, 2, 0).ulValueType, PVT_DELAY);
    EXPECT_EQ(cGet(4, 3, 2, 8).ulValue, 8000u);
    EXPECT_EQ(cGet(4, 3, 2, 8).ulValueType, PVT_FREQUENCY);
    // A new image's routing: inputs A and C feed the odd outputs.
    EXPECT_EQ(cGet(4, 1, 1, 0, 0).ulValue, 0u);
    // Method 1 is the mute, so 0 means that the input is routed. Output 1 takes A and not B, while
    // output 2 takes B.
    EXPECT_EQ(cGet(4, 1, 1, 0, 1).ulValue, 1u);
    EXPECT_EQ(cGet(5, 1, 1, 0, 1).ulValue, 0u);
}

// ---- Meters -------------------------------------------------------------------------------------

TEST_F(K37Params, MetersOfAnOfflineDeviceShowNoSignal)
{
    // Real levels are stored first, so the offline answers must come from the connection state and
    // not from empty meters.
    cur().m_cChannelMeter[2].vSetLevel(-1500);
    cur().m_cLimiterMeter[0].vSetLevel(-300);
    cur().m_cCompressorMeter[1].vSetLevel(-200);
    cur().m_cOutputDynEQMeter[1].vSetLevel(-100);
    struct Row
    {
        int32_t lChannel, lObject, lExData1, lOffline, lOnline;
    };
    // The offline value depends on the object asked for, not on the meter behind it. Output 1's
    // limiter meter holds -300 and answers 0 offline as object 8 but -20000 as object 10.
    const Row rows[] = {
        {2, 7, 0, -20000, -1500}, {4, 8, 0, 0, -300}, {1, 10, 0, -20000, -200},
        {4, 10, 0, -20000, -300}, {4, 9, 1, 0, -100},
    };
    for (const Row& r : rows)
    {
        dev().m_bConnected = false;
        const CParamValue off = cGet(r.lChannel, r.lObject, 0, r.lExData1, 0);
        EXPECT_EQ(off.ulValueType, PVT_LEVEL);
        EXPECT_EQ(off.lValue, r.lOffline) << "object " << r.lObject;
        // Even the offline answer carries the full reference, so whoever asked can match it to the
        // request.
        EXPECT_EQ(off.m_cParamRef.ulDeviceId, id());
        EXPECT_EQ(off.m_cParamRef.ulObj, r.lObject);
        EXPECT_EQ(off.m_cParamRef.ulExData1, r.lExData1);
        dev().m_bConnected = true;
        EXPECT_EQ(cGet(r.lChannel, r.lObject, 0, r.lExData1, 0).lValue, r.lOnline) << "object " << r.lObject;
    }
    dev().m_bConnected = false;
}

TEST_F(K37Params, MeterThresholdLineIsTheLimiterThresholdBelowTheModelsHeadroom)
{
    // Model 201: limiter offset 2200, and a new limiter sits at the offset.
    EXPECT_EQ(cGet(0, 7, 1).ulValueType, PVT_LEVEL);
    EXPECT_EQ(cGet(0, 7, 1).lValue, 0); // inputs have none
    cur().m_cLimiter[1].m_lThreshold = 1700;
    // The line is the threshold minus the model's offset: 1700 - 2200 = -500.
    EXPECT_EQ(cGet(5, 7, 1).lValue, 1700 - 2200);

    CProbeK37Device* p216 = pcAdd(216);
    p216->m_cCurrentSettings.m_cLimiter[0].m_lThreshold = 500;
    // The offset goes with the model. On 216, a threshold of 500 gives -500, so 1000 is taken off;
    // on 210 below, 1000 - 1400 gives -400.
    EXPECT_EQ(p216->cGetParameter(ParamRef{p216->m_ulDeviceId, 4, 7, 1, 0, 0}).lValue, -500);

    CProbeK37Device* p210 = pcAdd(210); // lettered outputs: headroom 1400
    p210->m_cCurrentSettings.m_cLimiter[2].m_lThreshold = 1000;
    EXPECT_EQ(p210->cGetParameter(ParamRef{p210->m_ulDeviceId, 6, 7, 1, 0, 0}).lValue, -400);
}

// ---- Device references --------------------------------------------------------------------------

TEST_F(K37Params, ViewsAndOverviewModesComeFromThePanel)
{
    panel().m_nView = 3;
    for (int32_t m = 0; m <= 5; ++m)
    {
        const CParamValue v = cGet(-1, 0, m);
        EXPECT_EQ(v.ulValueType, PVT_ONOFF);
        // Exactly one of the six view methods answers 1, the one equal to the panel's current
        // view.
        EXPECT_EQ(v.ulValue, m == 3 ? 1u : 0u) << m;
        EXPECT_EQ(v.m_cParamRef.ulMthd, m);
        EXPECT_EQ(v.m_cParamRef.ulChIdx, -1);
    }
    panel().m_nView = 0;
    panel().m_ulOverviewMode = 9;
    EXPECT_EQ(cGet(-1, 0, 8).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 9).ulValue, 1u);
    // The overview mode is still 9, but it reads as active only while view 0 is showing.
    panel().m_nView = 1;
    EXPECT_EQ(cGet(-1, 0, 9).ulValue, 0u);

    // Channel 5 and the selected channel 4 are linked; channel 6 is not.
    panel().m_ulSelected = 4;
    // Output masks count from output 1, so 0x03 on channel 5 holds outputs 1 and 2, and the
    // selected channel 4 is output 1.
    vLinkMask(5, 0x03);
    EXPECT_EQ(cGet(-1, 5, 6).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 6, 6).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 6).ulValue, 0u); // an input is never linked with an output
}

TEST_F(K37Params, PanelQuestionsWithoutAPanelGiveTheEmptyAnswer)
{
    CK37Device* pBare;
    {
        // No interface services: the device has no panel.
        IK37UIServices* pcPrevious = pcSetK37UIServices(nullptr);
        pBare = pcAdd(201);
        // Put back straight after the device is built; otherwise devices made later would have no
        // panel either.
        pcSetK37UIServices(pcPrevious);
    }
    ASSERT_EQ(pBare->pcGetControlPanel(), nullptr) << "no panel was built";
    for (int32_t m : {0, 1, 2, 3, 4, 5, 6, 8, 9})
        EXPECT_TRUE(bIsEmpty(pBare->cGetParameter(ParamRef{pBare->m_ulDeviceId, -1, 0, m, 0, 0}))) << m;
    // The device name does not depend on the panel, so it is still answered.
    EXPECT_EQ(pBare->cGetParameter(ParamRef{pBare->m_ulDeviceId, -1, 0, 7, 0, 0}).ulValueType, PVT_TEXT);
}

TEST_F(K37Params, PresetReferences)
{
    vUsePreset(2, "Evening", 0x10);
    // Differs from every index used below, so the answer 7 can only be the selection.
    dev().m_ulSelectedPreset = 7;

    CParamValue v = cGet(-1, 0, 17, 2, 0);
    EXPECT_EQ(v.ulValueType, PVT_TEXT);
    EXPECT_EQ(v.strValue.m_strString, "Evening");
    EXPECT_EQ(cGet(-1, 0, 17, 3, 0).strValue.m_strString, "--"); // empty slot
    v = cGet(-1, 0, 17, 30, 0);                                  // the selection, not a name
    EXPECT_EQ(v.ulValueType, PVT_INTEGER);
    EXPECT_EQ(v.ulValue, 7u);
    EXPECT_EQ(v.m_cParamRef.ulExData1, 30);
    EXPECT_EQ(cGet(-1, 0, 17, 2, 1).ulValueType, PVT_ONOFF); // slot used
    EXPECT_EQ(cGet(-1, 0, 17, 2, 1).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 17, 3, 1).ulValue, 0u);
    // Any other combination reads a recall flag: preset 31 has none.
    EXPECT_EQ(cGet(-1, 0, 17, 31, 0).ulValueType, PVT_ONOFF);
    EXPECT_EQ(cGet(-1, 0, 17, 31, 0).ulValue, 0u);

    // A name that fills its 64 bytes with no zero still ends inside the record.
    dev().m_ucPresetUsed[4] = 1;
    // Fills the whole field and leaves no terminating zero. A read that relied on one would run on
    // into the fields behind the name.
    std::memset(dev().m_sPresetMemoryInfo[4].ucName, 'x', K37_MEMORY_NAME_SIZE);
    EXPECT_EQ(cGet(-1, 0, 17, 4, 0).strValue.m_strString, std::string(64, 'x'));
}

TEST_F(K37Params, RecallFlagsAreStoredInvertedExceptTheFifth)
{
    vUsePreset(5, "P6", 0x10 | 0x04); // flag 4 on; flag 2 off; flags 0, 1, 3 on
    // The flags are 0x14, bits 2 and 4. Bits 0, 1 and 3 are clear and read as on, bit 2 is set and
    // reads as off, bit 4 is not inverted and reads as on, and there is no sixth flag.
    const bool expected[] = {true, true, false, true, true, false};
    for (uint32_t f = 0; f < 6; ++f)
    {
        EXPECT_EQ(dev().bGetPresetRecallFlag(5, f), expected[f]) << f;
        EXPECT_EQ(cGet(-1, 0, 18, 5, static_cast<int32_t>(f)).ulValue, expected[f] ? 1u : 0u) << f;
    }
    vUsePreset(6, "P7", 0x01);
    EXPECT_FALSE(dev().bGetPresetRecallFlag(6, 0));
    // With 0x01 the fifth flag is clear and, not being inverted, reads as off.
    EXPECT_FALSE(dev().bGetPresetRecallFlag(6, 4));
    EXPECT_FALSE(dev().bGetPresetRecallFlag(8, 1)); // empty slot
    EXPECT_FALSE(dev().bGetPresetRecallFlag(30, 1));
    // The largest index must be refused too; adding 1 to it would wrap round to 0.
    EXPECT_FALSE(dev().bGetPresetRecallFlag(0xFFFFFFFF, 1));
}

TEST_F(K37Params, NamesRoutingModeAndLinkedNames)
{
    dev().m_strName = CXPString("Stage left");
    EXPECT_EQ(cGet(-1, 0, 7).strValue.m_strString, "Stage left");
    EXPECT_EQ(cGet(-1, 2, 20).strValue.m_strString, "Input C");
    EXPECT_EQ(cGet(-1, 11, 20).strValue.m_strString, "Output 8");
    // A channel past the last one gives an empty name rather than a neighbouring record's bytes.
    EXPECT_EQ(cGet(-1, 12, 20).strValue.m_strString, "");

    const char* modes[] = {"Routing Mode : Mix Matrix",    "Routing Mode : Free Routing",
                           "Routing Mode : 1x8 Crossover", "Routing Mode : 2x4 Crossover",
                           "Routing Mode : 4x2 Crossover", "Routing Mode : 2x3 Crossover + 2 Aux",
                           "Routing Mode : 2x3 Crossover", "Routing Mode : 2x2 Crossover + 2 Aux"};
    for (uint8_t m = 0; m < 8; ++m)
    {
        dev().m_sCurrentMemoryInfo.ucRoutingMode = m;
        EXPECT_EQ(cGet(-1, 0, 22).strValue.m_strString, modes[m]);
        EXPECT_EQ(cGet(-1, 0, 22).ulValueType, PVT_TEXT);
    }
    // One past the last mode: the answer is still of the text type, with nothing in it.
    dev().m_sCurrentMemoryInfo.ucRoutingMode = 8;
    EXPECT_EQ(cGet(-1, 0, 22).ulValueType, PVT_TEXT);
    EXPECT_EQ(cGet(-1, 0, 22).strValue.m_strString, "");

    vLinkMask(1, 0x05); // input B's mask names inputs A and C, not itself
    EXPECT_EQ(cGet(-1, 1, 29).strValue.m_strString, "Input A \\ Input C");
    // Bits 2 and 3 of an output's mask are outputs 3 and 4, whereas the same bits in an input's
    // mask would be inputs C and D.
    vLinkMask(6, 0x0C); // output 3 with output 4
    EXPECT_EQ(cGet(-1, 6, 29).strValue.m_strString, "Output 3 \\ Output 4");
    EXPECT_EQ(cGet(-1, 0, 29).strValue.m_strString, "Input A"); // alone
    EXPECT_EQ(cGet(-1, 99, 29).strValue.m_strString, "");
}

TEST_F(K37Params, ActivePresetNameMarksAModifiedPreset)
{
    vUsePreset(2, "Night");
    // The modified mark 0x80 plus preset number 3, which is slot 2.
    dev().m_sDeviceInfo.m_ucPresetFlags = 0x83;
    EXPECT_EQ(cGet(-1, 0, 30).strValue.m_strString, "*Night");
    dev().m_sDeviceInfo.m_ucPresetFlags = 0x03;
    EXPECT_EQ(cGet(-1, 0, 30).strValue.m_strString, "Night");
    // No preset, the modified mark with no preset, one past the last of 30 presets, and number 127
    // with the mark: each must give empty text without reading outside the records.
    for (uint8_t ucFlags : {uint8_t(0), uint8_t(0x80), uint8_t(31), uint8_t(0xFF)})
    {
        dev().m_sDeviceInfo.m_ucPresetFlags = ucFlags;
        const CParamValue v = cGet(-1, 0, 30);
        EXPECT_EQ(v.ulValueType, PVT_TEXT) << int(ucFlags);
        EXPECT_EQ(v.strValue.m_strString, "") << int(ucFlags);
    }
}

TEST_F(K37Params, FlagsAndFixedAnswersOfTheDevice)
{
    // Bits 0 and 2 are set, so indexes 0 and 2 answer 1. Index 40 lies beyond the byte and must
    // answer 0.
    dev().m_sDeviceInfo.m_ucAESSetup = 0x05;
    EXPECT_EQ(cGet(-1, 0, 26, 0).ulValueType, PVT_INTEGER);
    EXPECT_EQ(cGet(-1, 0, 26, 0).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 26, 1).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 26, 2).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 26, 40).ulValue, 0u);

    dev().m_bShowBandCurves = true;
    EXPECT_EQ(cGet(-1, 0, 32).ulValue, 1u);
    for (int32_t m : {10, 33, 34})
    {
        EXPECT_EQ(cGet(-1, 0, m).ulValueType, PVT_ONOFF) << m;
        EXPECT_EQ(cGet(-1, 0, m).ulValue, 0u) << m;
    }
    EXPECT_EQ(cGet(-1, 0, 35).strValue.m_strString, "Offline");
    dev().m_bConnected = true;
    EXPECT_EQ(cGet(-1, 0, 35).strValue.m_strString, "Online");
    dev().m_bConnected = false;
    EXPECT_EQ(cGet(-1, 0, 1009).ulValueType, PVT_INTEGER);
    // A fixed answer with all bits set, as distinct from the empty answer of the methods below.
    EXPECT_EQ(cGet(-1, 0, 1009).ulValue, 0xFFFFFFFFu);
    for (int32_t m : {11, 12, 19, 21, 36, 1000, -7})
        EXPECT_TRUE(bIsEmpty(cGet(-1, 0, m))) << m;

    // Channel functions.
    dev().m_bEQBypassed[5] = 1;
    // Object -1 stands for a function of the channel itself. Only the channel whose bypass was set
    // answers 1.
    EXPECT_EQ(cGet(5, -1, 33).ulValue, 1u);
    EXPECT_EQ(cGet(5, -1, 33).ulValueType, PVT_ONOFF);
    EXPECT_EQ(cGet(4, -1, 33).ulValue, 0u);
    EXPECT_EQ(cGet(5, -1, 34).ulValueType, PVT_ONOFF);
    EXPECT_TRUE(bIsEmpty(cGet(5, -1, 35)));
}

// ---- Enabled, hidden, locked --------------------------------------------------------------------

TEST_F(K37Params, LockOptionsDisableEditingOnlyWhileTheRestrictedLockIsInForce)
{
    struct Row
    {
        uint32_t ulBit;
        int32_t lChannel, lObject, lMethod, lExData1, lExData2;
    };
    // Inputs and outputs have separate options for the same object. Gain, for example, answers to
    // bit 0 on an input and to bit 12 on an output, and the output's mute has bit 24 to itself.
    const Row rows[] = {
        {0, 1, 0, 0, 0, 0},    {0, 1, 0, 1, 0, 0},  {22, 1, 0, 2, 0, 0},  {12, 5, 0, 0, 0, 0},
        {23, 5, 0, 2, 0, 0},   {24, 5, 0, 1, 0, 0}, {10, 7, 1, 0, 0, 2},  {6, 2, 2, 0, 0, 0},
        {18, 9, 2, 0, 0, 0},   {2, 0, 3, 1, 3, 0},  {14, 11, 3, 2, 9, 0}, {20, 4, 4, 0, 0, 0},
        {8, 3, 5, 1, 0, 0},    {4, 0, 6, 1, 1, 0},  {16, 8, 6, 5, 0, 0},  {2, 3, -1, 33, 0, 0},
        {14, 4, -1, 34, 0, 0},
    };
    for (const Row& r : rows)
    {
        // Each option is tried alone and then with all others set. For bit 12 that is 0x1000,
        // which must block, and 0xFFFFEFFF, which must not, so no other bit can be what disables
        // the parameter.
        const uint32_t ulOptions = 1u << r.ulBit;
        vLock(0x20000 | 1234, ulOptions);
        EXPECT_FALSE(bEnabled(r.lChannel, r.lObject, r.lMethod, r.lExData1, r.lExData2)) << "bit " << r.ulBit;
        vLock(0x20000 | 1234, ~ulOptions);
        EXPECT_TRUE(bEnabled(r.lChannel, r.lObject, r.lMethod, r.lExData1, r.lExData2)) << "bit " << r.ulBit;
        // A code without the restricted mode, or the mode without a code: the options do nothing.
        vLock(0x10000 | 1234, 0xFFFFFFFF);
        EXPECT_TRUE(bEnabled(r.lChannel, r.lObject, r.lMethod, r.lExData1, r.lExData2)) << "bit " << r.ulBit;
        // Here the restricted bit 0x20000 is set but the PIN part is zero, so the lock is not in
        // force.
        vLock(0x30000, 0xFFFFFFFF);
        EXPECT_TRUE(bEnabled(r.lChannel, r.lObject, r.lMethod, r.lExData1, r.lExData2)) << "bit " << r.ulBit;
    }
}

TEST_F(K37Params, InputGainOptionLeavesPolarityAndOutputsAlone)
{
    vLock(0x20000 | 4321, 0x1);
    // Option bit 0 covers an input's gain and mute together. Polarity has an option of its own and
    // stays editable.
    EXPECT_FALSE(bEnabled(0, 0, 0));
    EXPECT_FALSE(bEnabled(0, 0, 1));
    EXPECT_TRUE(bEnabled(0, 0, 2));
    EXPECT_TRUE(bEnabled(4, 0, 0));
    EXPECT_TRUE(bEnabled(4, 0, 1));
    // Meters have no lock rule.
    vLock(0x20000 | 4321, 0xFFFFFFFF);
    EXPECT_TRUE(bEnabled(0, 7, 0));
    EXPECT_TRUE(bEnabled(4, 8, 0));
}

TEST_F(K37Params, ChannelFunctionsAndTheirDeviceForms)
{
    EXPECT_TRUE(bEnabled(2, -1, 33));
    EXPECT_TRUE(bEnabled(2, -1, 34));
    EXPECT_FALSE(bEnabled(2, -1, 35));
    // In the device form the channel travels in the first extra value; 6 is output 3.
    EXPECT_TRUE(bEnabled(-1, 0, 33, 6));
    EXPECT_TRUE(bEnabled(-1, 0, 34, 6));
    EXPECT_FALSE(bEnabled(-1, 0, 34, 12)); // no such channel
    EXPECT_TRUE(bEnabled(-1, 0, 31));
    vLock(0x20000 | 1, 1u << 14); // output EQ
    // The option for output EQ blocks channel 6 in both forms and leaves input channel 2 alone, so
    // the device form must look up the channel it names.
    EXPECT_TRUE(bEnabled(-1, 0, 33, 2));
    EXPECT_FALSE(bEnabled(-1, 0, 33, 6));
    EXPECT_FALSE(bEnabled(6, -1, 34));
    EXPECT_TRUE(bEnabled(-1, 0, 20)); // other device methods stay enabled
}

TEST_F(K37Params, HiddenAndLockedAreTheObjectsOwnLockByte)
{
    cur().m_cChannelGain[5].m_ucLockByte = 0x01; // gain only
    EXPECT_TRUE(dev().bIsParameterHidden(ParamRef{id(), 5, 0, 0, 0, 0}));
    // One bit of the object's own byte answers both questions and also turns off the enabled
    // answer. Bit 0 belongs to method 0, so the mute, method 1, stays free.
    EXPECT_TRUE(dev().bIsParameterLocked(ParamRef{id(), 5, 0, 0, 0, 0}));
    EXPECT_FALSE(bEnabled(5, 0, 0));
    EXPECT_FALSE(dev().bIsParameterLocked(ParamRef{id(), 5, 0, 1, 0, 0}));
    EXPECT_TRUE(bEnabled(5, 0, 1));

    // The lock options take no part in these two answers.
    vLock(0x20000 | 77, 0xFFFFFFFF);
    EXPECT_FALSE(dev().bIsParameterHidden(ParamRef{id(), 4, 0, 0, 0, 0}));
    EXPECT_FALSE(dev().bIsParameterLocked(ParamRef{id(), 4, 0, 0, 0, 0}));
    EXPECT_FALSE(dev().bIsParameterHidden(ParamRef{id(), -1, 0, 7, 0, 0}));
    EXPECT_FALSE(dev().bIsParameterLocked(ParamRef{id(), -1, 0, 7, 0, 0}));
}

// ---- Peers --------------------------------------------------------------------------------------

TEST_F(K37Params, WhatIsSharedWithPeers)
{
    for (int32_t o = -1; o <= 11; ++o)
    {
        // Objects 7 to 10 are the meters, which each peer reads for itself. The channel functions
        // at -1 and the remaining objects are shared.
        const bool bMeter = o >= 7 && o <= 10;
        EXPECT_EQ(dev().bIsParameterSharedWithPeers(cMake(3, o, 0)), !bMeter) << "object " << o;
    }
    EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cMake(3, 12, 0))); // unhandled: counted as shared

    // Both lists name methods one by one because there is no range to rely on: 1006 is shared
    // while 1007 and 1008 are not.
    const int32_t shared[] = {7,  12, 13, 14, 16,   18,   20,   23,   25,
                              26, 28, 31, 33, 1003, 1004, 1005, 1006, 1009};
    const int32_t kept[] = {0,  1,  2,  3,  4,  5,  6,  8,  9,    10,   11,   15,   17, 19,  21,
                            22, 24, 27, 29, 30, 32, 34, 35, 1000, 1001, 1002, 1008, 36, 1007};
    for (int32_t m : shared)
        EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cMake(-1, 0, m))) << m;
    for (int32_t m : kept)
        EXPECT_FALSE(dev().bIsParameterSharedWithPeers(cMake(-1, 0, m))) << m;
}

TEST_F(K37Params, PeerChangesChangeTheModelButSendNothing)
{
    // A meter is ignored.
    CParamValue meter = cLevel(2, 7, 0, -900);
    dev().vApplyPeerParameter(meter);
    // EXPECT_NE is enough here: the test does not depend on the level a new meter starts with.
    EXPECT_NE(cur().m_cChannelMeter[2].m_lLevel, -900);

    // A gain follows on the channel and on the input linked with it, and nothing is sent.
    vLinkMask(0, 0x03);
    // Mask 0x03 on input A holds inputs A and B, so one peer change must arrive on both channels.
    dev().vApplyPeerParameter(cLevel(0, 0, 0, -700));
    EXPECT_EQ(cur().m_cChannelGain[0].m_lGain, -700);
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -700);
    EXPECT_TRUE(vecQueue().empty());

    // The device name and a channel name follow without going to the device.
    dev().vApplyPeerParameter(cText(7, "Renamed by peer"));
    EXPECT_EQ(dev().m_strName.m_strString, "Renamed by peer");
    dev().vApplyPeerParameter(cText(20, "Sub", 9));
    EXPECT_EQ(dev().m_sCurrentMemoryInfo.strGetChannelName(9).m_strString, "Sub");
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(K37Params, PeerPresetAndLockChangesMakeTheDeviceReadAgain)
{
    // Each of the three methods starts its own read in mode 0; repeated requests are not merged.
    for (int32_t m : {12, 14, 28})
        dev().vApplyPeerParameter(cWord(-1, 0, m, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_vecSyncModes, (std::vector<uint32_t>{0, 0, 0}));

    // With value 1 this method starts a fourth such read. With value 0, further down, it queues
    // the channel reads instead.
    dev().vApplyPeerParameter(cWord(-1, 0, 1009, PVT_INTEGER, 1));
    EXPECT_EQ(dev().m_vecSyncModes.size(), 4u);
    EXPECT_TRUE(vecQueue().empty());

    // Method 13 (and 1009 with value 0) read every channel again.
    dev().vApplyPeerParameter(cWord(-1, 0, 13, PVT_ONOFF, 1));
    // Two frames for the device information and the current record, then one for each of the
    // twelve channels.
    EXPECT_EQ(vecQueue().size(), 2u + 12u);
    vClearQueue();
    dev().vApplyPeerParameter(cWord(-1, 0, 1009, PVT_INTEGER, 0));
    EXPECT_EQ(vecQueue().size(), 2u + 12u);
    vClearQueue();

    // A lock change closes a shown panel and reads the lock again.
    panel().m_bShown = true;
    // The panel has to count as shown, or there would be nothing to close. The close message
    // carries the panel's address as an integer.
    dev().vApplyPeerParameter(cWord(-1, 0, 31, PVT_ONOFF, 1));
    ASSERT_EQ(m_cPlatform.nCount(UIMSG_CLOSE_PROCOBJ_PANEL), 1u);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_CLOSE_PROCOBJ_PANEL)[0].ullData1,
              reinterpret_cast<uintptr_t>(dev().pcGetControlPanel()));
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 1u);
    // Only the device information, which holds the lock word, is read again; no channel is.
    vExpectFrame(q[0], -1, 0, 104, vecWord(0));

    // Panel-only and unknown methods do nothing.
    vClearQueue();
    dev().vApplyPeerParameter(cWord(-1, 0, 15, PVT_ONOFF, 1));
    dev().vApplyPeerParameter(cWord(-1, 0, 4242, PVT_ONOFF, 1));
    EXPECT_TRUE(vecQueue().empty());
    // Still four: none of the steps after the first four changes started a read of this kind.
    EXPECT_EQ(dev().m_vecSyncModes.size(), 4u);
}

TEST_F(K37Params, APeerChangeOnTheCommsThreadPostsItsRedraw)
{
    // Peer changes arrive on the comms thread, which must not wait for the interface.
    std::promise<void> done;
    // Runs the change on the core's own thread. The promise holds the test back until the change
    // is applied, so the checks below see its result.
    boost::asio::post(m_pcCore->cGetIOContext(),
                      [&]
                      {
                          dev().vApplyPeerParameter(cWord(-1, 0, 32, PVT_ONOFF, 1));
                          done.set_value();
                      });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(dev().m_bShowBandCurves);
    const std::vector<CRecordedUIMessage> msgs = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL);
    ASSERT_EQ(msgs.size(), 1u);
    // Posted, not sent: a sent message would make the comms thread wait for the interface. The
    // thread check proves that the redraw did come from there.
    EXPECT_FALSE(msgs[0].bSent);
    EXPECT_NE(msgs[0].cThread, std::this_thread::get_id());
}

// ---- Reading everything -------------------------------------------------------------------------

TEST_F(K37Params, RequestAllSettingsAsksForInformationRecordAndEveryChannel)
{
    dev().vRequestAllSettings();
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 14u);
    vExpectFrame(q[0], -1, 0, 104, Bytes{0, 0, 0, 0});
    vExpectFrame(q[1], -1, 0, 119, Bytes{0, 0, 0, 0});
    // Object -1 asks for a channel's whole block with one frame, and the frames must follow in
    // channel order.
    for (int32_t c = 0; c < 12; ++c)
        vExpectFrame(q[2 + c], c, -1, 104, Bytes{0, 0, 0, 0});

    // Six outputs on a lettered model.
    CProbeK37Device* p210 = pcAdd(210);
    p210->vRequestAllSettings();
    const std::vector<CQueued> q6 = vecQueued(*p210);
    // Two general frames plus four inputs and six outputs make 12, and the last channel is 9.
    ASSERT_EQ(q6.size(), 12u);
    EXPECT_EQ(q6.back().lChannel, 9);
}

TEST_F(K37Params, ParamTypesForTheChannelLinks)
{
    EXPECT_EQ(dev().ulGetParamType(ParamRef{id(), 3, 0, 0, 0, 0}), 1u);
    EXPECT_EQ(dev().ulGetParamType(ParamRef{id(), 3, -1, 33, 0, 0}), 1u);
    // Device methods mostly differ from channel references, which give 1. The exceptions are 33
    // and 34, the device forms of the channel functions, and unknown methods such as -1 fall back
    // to 2.
    const std::pair<int32_t, uint32_t> rows[] = {
        {0, 2},  {11, 2},  {12, 10}, {13, 10}, {14, 10},  {15, 2}, {16, 2},  {17, 2},
        {18, 2}, {19, 10}, {20, 10}, {24, 10}, {28, 10},  {29, 2}, {30, 10}, {31, 10},
        {32, 2}, {33, 1},  {34, 1},  {35, 2},  {1009, 2}, {-1, 2},
    };
    for (const auto& r : rows)
        EXPECT_EQ(dev().ulGetParamType(ParamRef{id(), -1, 0, r.first, 0, 0}), r.second) << r.first;
}
