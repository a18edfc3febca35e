// What an RZ6 offers the wall remotes (preset, gain and mute targets and their labels), its
// information text and the models with input and output mode selection.

#include "RZ6TestSupport.h"
#include "core/Core.h"
#include "devices/common/InOutRemoteTargets.h"
#include "devices/rz6/RZ6Device.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Checks the target lists, labels and texts an RZ6 hands out, on a device named Stage with id 41
// and a fixed address. Each test calls dev for a model, writes values straight into the device's
// fields and compares what the device returns with written-out expectations. Target lists are cut
// down by vecWords and compared with the list vecExpected builds, so their order counts as much as
// their content. dev makes the core and device again on each call, so references have to be taken
// anew after it.
class RZ6RemoteTargets : public rz6test::CRZ6CoreFixture
{
protected:
    // This dev hides the fixture's own, so the base version has to be called by its qualified
    // name. The address mixes small and large bytes, which shows up the zero padding in the
    // information text.
    CRZ6Device& dev(int32_t lModel = 301)
    {
        CRZ6Device& d = CRZ6CoreFixture::dev(lModel, "Stage");
        const uint8_t aMAC[6] = {0, 0x1C, 0xAB, 1, 2, 254};
        std::copy(aMAC, aMAC + 6, d.m_ucMAC);
        return d;
    }
};

// Words 2-4 (object, channel, input) of each target.
std::vector<std::array<int32_t, 3>> vecWords(const std::vector<CRemoteParamTarget>& v)
{
    std::vector<std::array<int32_t, 3>> r;
    // Words 0, 4 and 5 are left out here; the gain test checks them target by target.
    for (const CRemoteParamTarget& t : v)
        r.push_back({t.m_alWords[1], t.m_alWords[2], t.m_alWords[3]});
    return r;
}

// Builds the order the device has to keep: inputs as channels 0-3, outputs from channel 4, then
// the cross-points output by output. Eight outputs with the three flags set give 4 + 8 + 32 = 44
// entries; with the flags clear the list is empty.
std::vector<std::array<int32_t, 3>> vecExpected(bool bInputs, bool bOutputs, bool bCross,
                                                uint32_t ulOutputs = 8)
{
    std::vector<std::array<int32_t, 3>> r;
    for (int32_t c = 0; c < 4; ++c)
        if (bInputs)
            r.push_back({0, c, 0});
    for (int32_t o = 0; o < static_cast<int32_t>(ulOutputs); ++o)
        if (bOutputs)
            r.push_back({0, 4 + o, 0});
    // The inputs run inside the outputs, so output index 1 gives {1, 5, 0} to {1, 5, 3} before
    // output index 2 begins.
    for (int32_t o = 0; o < static_cast<int32_t>(ulOutputs); ++o)
        for (int32_t k = 0; k < 4; ++k)
            if (bCross)
                r.push_back({1, 4 + o, k});
    return r;
}

} // namespace

TEST_F(RZ6RemoteTargets, GainAndMuteTargetsByFilter)
{
    CRZ6Device& d = dev(311);
    // Filter 0 asks for the three parts together, 1 for outputs, 2 for cross-points and 3 for
    // inputs. 4 and -1 lie outside that range and must give an empty list, not fall back to
    // everything.
    struct
    {
        int32_t lSet;
        bool bInputs, bOutputs, bCross;
    } const aCases[] = {{0, true, true, true},   {1, false, true, false},  {2, false, false, true},
                        {3, true, false, false}, {4, false, false, false}, {-1, false, false, false}};
    for (const auto& c : aCases)
    {
        std::vector<CRemoteParamTarget> v;
        d.vGetGainTargets(v, c.lSet);
        EXPECT_EQ(vecWords(v), vecExpected(c.bInputs, c.bOutputs, c.bCross)) << c.lSet;
        for (const CRemoteParamTarget& t : v)
        {
            EXPECT_EQ(t.m_alWords[0], 311);
            EXPECT_EQ(t.m_alWords[4], 0);
            EXPECT_EQ(t.m_alWords[5], 41);
            EXPECT_EQ(t.m_ucMAC[5], 254);
        }
    }
    // Mutes take no filter and must match the unfiltered gain list word for word.
    std::vector<CRemoteParamTarget> vMutes;
    d.vGetMuteTargets(vMutes);
    EXPECT_EQ(vecWords(vMutes), vecExpected(true, true, true));
    // A model of two outputs: channels 0-5 and the cross-points of outputs 4 and 5.
    const uint8_t aMAC[6] = {};
    std::vector<CRemoteParamTarget> vTwo;
    // The shared helper is called directly to get an output count other than eight: 4 + 2 + 2 * 4
    // = 14 targets.
    vAppendInOutGainTargets(vTwo, SInOutTargetDevice{aMAC, 311, 41, 4, 2, 4, 12}, 0);
    EXPECT_EQ(vecWords(vTwo), vecExpected(true, true, true, 2));
}

TEST_F(RZ6RemoteTargets, PresetsAndLabels)
{
    CRZ6Device& d = dev();
    d.m_abPresetUsed[0] = 1;
    d.m_abPresetUsed[99] = 1;
    d.m_abPresetUsed[5] = 2; // only 1 marks a used preset
    d.m_acPresetMemoryInfo[99].vSetName(CXPString("Evening"));
    d.m_cCurrentMemoryInfo.vSetChannelName(1, CXPString("Vocal"));
    d.m_cCurrentMemoryInfo.vSetChannelName(5, CXPString("Fill L"));
    std::vector<CRemotePresetTarget> v;
    d.vGetPresetList(v);
    // Stops the test here on a wrong count, since v[1] is read next.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].m_lPresetIndex, 99);
    EXPECT_EQ(v[1].m_lDeviceId, 41);
    EXPECT_EQ(v[1].m_ucMAC[1], 0x1C);
    // The arguments are channel, object and input. For (5, 1, 1) the label joins the name of
    // channel 5 with that of input 1; input 7 is past the four inputs and channel 12 past the last
    // channel, 11, so both give the invalid text.
    struct
    {
        std::string strGot, strWanted;
    } const aLabels[] = {
        {d.strGetPresetItemText(99).sGetString(), "Stage - Evening"},
        {d.strGetPresetItemText(5).sGetString(), "Stage - Invalid Preset"},
        {d.strGetPresetItemText(100).sGetString(), "Stage - Invalid Preset"},
        {d.strGetGainItemText(5, 0, 0).sGetString(), "Stage - Fill L"},
        {d.strGetGainItemText(5, 1, 1).sGetString(), "Stage - Fill L - Matrix Gain from Vocal"},
        {d.strGetGainItemText(5, 1, 7).sGetString(), "Stage - Invalid Gain"},
        {d.strGetGainItemText(12, 0, 0).sGetString(), "Stage - Invalid Gain"},
        {d.strGetMuteItemText(5, 1, 1).sGetString(), "Stage - Fill L - Matrix Mute from Vocal"},
        {d.strGetMuteItemText(1, 1, 1).sGetString(), "Stage - Invalid Mute"}, // an input has no cross-point
    };
    for (const auto& l : aLabels)
        EXPECT_EQ(l.strGot, l.strWanted);
}

TEST_F(RZ6RemoteTargets, InformationText)
{
    struct
    {
        uint32_t ulSerial, ulFirmware;
        const char* pchWanted;
    } const aCases[] = {
        {0, 0,
         "MAC : 0:28:171:1:2:254 / 00:1C:AB:01:02:FE\nSample Rate : 96000\nFirmware Version : 0.0.0.0\n"
         "Message Error Count : 7\n"},
        {0xFFFFFFFFu, 10102003,
         "MAC : 0:28:171:1:2:254 / 00:1C:AB:01:02:FE\nSample Rate : 96000\nFirmware Version : 1.1.2.3\n"
         "Message Error Count : 7\n"},
        {0x87654321u, 10102003,
         "MAC : 0:28:171:1:2:254 / 00:1C:AB:01:02:FE\nSample Rate : 96000\nFirmware Version : 1.1.2.3\n"
         "Serial Number : 2271560481\nMessage Error Count : 7\n"},
    };
    for (const auto& c : aCases)
    {
        CRZ6Device& d = dev();
        std::copy(d.m_ucMAC, d.m_ucMAC + 6, d.m_cInfo.ucMAC);
        d.m_cInfo.ulSampleRate = 96000;
        d.m_cInfo.ulFirmwareVersion = c.ulFirmware;
        // This word is what the text prints as the message error count.
        d.m_ulStatusWord = 7;
        // The serial number is the calibration record's last word, least significant byte first.
        const uint8_t aSerial[4] = {uint8_t(c.ulSerial), uint8_t(c.ulSerial >> 8), uint8_t(c.ulSerial >> 16),
                                    uint8_t(c.ulSerial >> 24)};
        std::copy(aSerial, aSerial + 4, d.m_acCalInfo.end() - 4);
        EXPECT_EQ(d.strGetDeviceInfoText().sGetString(), c.pchWanted);
    }
}

TEST_F(RZ6RemoteTargets, ModeSelectionByModel)
{
    // Model 306 offers input modes but no output modes, so one shared model test cannot answer
    // both questions.
    struct
    {
        int32_t lModel;
        bool bInput, bOutput;
    } const aCases[] = {{235, true, true}, {301, true, true}, {302, false, false}, {303, false, false},
                        {304, true, true}, {305, true, true}, {306, true, false},  {311, true, true},
                        {318, true, true}, {320, true, true}, {324, true, true},   {240, false, false}};
    for (const auto& c : aCases)
    {
        CRZ6Device& d = dev(c.lModel);
        EXPECT_EQ(d.bHasInputModeSelect(), c.bInput) << c.lModel;
        EXPECT_EQ(d.bHasOutputModeSelect(), c.bOutput) << c.lModel;
    }
}
