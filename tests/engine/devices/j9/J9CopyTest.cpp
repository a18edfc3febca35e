// Copy and paste of J9 channels and devices, the copies links make, the output-channel file and
// the small queries of the interface.

#include "J9TestSupport.h"

#include "devices/j9/J9CopyRecord.h"
#include "support/UndoHistoryProbe.h"

#include <filesystem>
#include <functional>
#include <fstream>

using namespace j9test;

namespace
{

class J9CopyTest : public J9DeviceInCoreFixture
{
protected:
    int32_t lModel() const override { return 226; } // 2 inputs, 4 outputs
    CJ9Device& cOther(int32_t lModel = 226)
    {
        auto* p = new CJ9Device(m_pcCore.get(), lModel, 40 + int32_t(m_nOthers++), CXPString("other"));
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    size_t m_nOthers = 0;
};

} // namespace

TEST_F(J9CopyTest, PastingAnInputGivesItsLinkGroupTheCopyAndItsName)
{
    CJ9Device& src = cOther();
    src.m_cCurrentSettings.m_cChannelGain[1].m_lGain = -820;
    src.m_cCurrentSettings.m_cInputPEQ[1][4].m_lGain = 350;
    src.m_sCurrentMemoryInfo.vSetChannelName(1, CXPString("Lectern"));
    src.vHandleDeviceMenuCommand(3, 1);
    EXPECT_EQ(m_pcCore->m_cJ9Copy.ulState, 2);

    CJ9Device& d = *m_pcDevice;
    d.m_sCurrentMemoryInfo.vSetLink(0, 0x03);
    d.m_sCurrentMemoryInfo.vSetLink(1, 0x03);
    d.vHandleDeviceMenuCommand(6, 0);
    for (uint32_t i : {0u, 1u})
    {
        EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[i].m_lGain, -820) << i;
        EXPECT_EQ(d.m_cCurrentSettings.m_cInputPEQ[i][4].m_lGain, 350) << i;
        EXPECT_EQ(d.strGetChannelName(i).sGetString(), "Lectern") << i;
    }
    // An output paste finds no output in the buffer: nothing.
    d.m_cCurrentSettings.m_cChannelGain[2].m_lGain = 0;
    d.vHandleDeviceMenuCommand(7, 2);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[2].m_lGain, 0);
}

TEST_F(J9CopyTest, EQOnlyPasteLeavesGainCompressorAndName)
{
    CJ9Device& src = cOther();
    src.m_cCurrentSettings.m_cChannelGain[0].m_lGain = -820;
    src.m_cCurrentSettings.m_cInputHighPass[0].m_ulFrequency = 7000;
    src.m_sCurrentMemoryInfo.vSetChannelName(0, CXPString("Mic"));
    src.vHandleDeviceMenuCommand(3, 0);
    CJ9Device& d = *m_pcDevice;
    d.vHandleDeviceMenuCommand(9, 1);
    EXPECT_EQ(d.m_cCurrentSettings.m_cInputHighPass[1].m_ulFrequency, 7000u);
    EXPECT_NE(d.m_cCurrentSettings.m_cChannelGain[1].m_lGain, -820);
    EXPECT_EQ(d.strGetChannelName(1).sGetString(), "Input B");
}

TEST_F(J9CopyTest, PastingAnOutputTakesItsOutputIndexesObjects)
{
    CJ9Device& src = cOther();
    src.m_cCurrentSettings.m_cChannelGain[3].m_lGain = -510; // channel 3 = output 1
    src.m_cCurrentSettings.m_cLimiter[1].m_lThreshold = 700; // output index 1
    src.m_cCurrentSettings.m_cOutputLowPass[1].m_ulFrequency = 900000;
    src.m_sCurrentMemoryInfo.vSetChannelName(5, CXPString("Sub"));
    src.vHandleDeviceMenuCommand(4, 3);
    CJ9Device& d = *m_pcDevice;
    d.vHandleDeviceMenuCommand(7, 2); // into output 0
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[2].m_lGain, -510);
    EXPECT_EQ(d.m_cCurrentSettings.m_cLimiter[0].m_lThreshold, 700);
    EXPECT_EQ(d.m_cCurrentSettings.m_cOutputLowPass[0].m_ulFrequency, 900000u);
    EXPECT_EQ(d.strGetChannelName(2).sGetString(), "Sub");
}

TEST_F(J9CopyTest, PastingADeviceKeepsTheRateAndLeavesNoPresetActive)
{
    CJ9Device& src = cOther();
    src.m_cCurrentSettings.m_cDelay[4].m_ulDelay = 4321;
    src.m_sCurrentMemoryInfo.vSetSampleRate(48000);
    src.m_sCurrentMemoryInfo.vSetName(CXPString("Copied"));
    src.vHandleDeviceMenuCommand(5, 0);
    CJ9Device& d = *m_pcDevice;
    d.m_sDeviceInfo.vSetActivePreset(3);
    d.vHandleDeviceMenuCommand(8, 0);
    EXPECT_EQ(d.m_cCurrentSettings.m_cDelay[4].m_ulDelay, 4321u);
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName().sGetString(), "Copied");
    EXPECT_EQ(d.m_sCurrentMemoryInfo.ulGetSampleRate(), 96000u);
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0xFF);
}

TEST_F(J9CopyTest, LinkFlagsLeaveGroupsOut)
{
    CJ9Device& src = cOther();
    src.m_cCurrentSettings.m_cChannelGain[0].m_lGain = -100;
    src.m_cCurrentSettings.m_cChannelGain[2].m_lGain = -200;
    src.m_cCurrentSettings.m_cDelay[2].m_ulDelay = 900;
    CJ9Device& d = *m_pcDevice;
    d.vCopySettingsFromDevice(&src, 0x2 | 0x4 | 0x100);
    EXPECT_NE(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, -100);
    EXPECT_NE(d.m_cCurrentSettings.m_cChannelGain[2].m_lGain, -200);
    EXPECT_EQ(d.m_cCurrentSettings.m_cDelay[2].m_ulDelay, 900u);
    d.vCopySettingsFromDevice(&src, 0x4);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, -100);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[2].m_lGain, -200);

    src.m_cCurrentSettings.m_cLimiter[3].m_lThreshold = 444;
    d.vCopyChannelFromDevice(&src, 5, 4, 0);
    EXPECT_EQ(d.m_cCurrentSettings.m_cLimiter[2].m_lThreshold, 444);
    d.vCopyChannelFromDevice(&src, 5, 1, 0); // another side: nothing
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[1].m_lGain,
              CJ9Device(nullptr, 226, 1, CXPString()).m_cCurrentSettings.m_cChannelGain[1].m_lGain);
}

namespace
{
// A 2x4 model whose compressors and limiters end at 12 dB, below the 2x2 models' 22 and 14 dB.
class J9LowCeilingCopyTest : public J9CopyTest
{
protected:
    int32_t lModel() const override { return 223; }
};
} // namespace

TEST_F(J9LowCeilingCopyTest, CopiesFromAHigherModelStayUnderThisModelsCeilings)
{
    // Each way settings of another J9 model arrive; the source is at its defaults, whose
    // thresholds are its own ceilings (22 dB compressors, 14 dB limiters).
    struct Row
    {
        const char* pszName;
        std::function<void(CJ9Device& src, CJ9Device& d)> fnCopy;
        bool bInputs, bOutputs;
    };
    const Row aRows[] = {
        {"device link", [](CJ9Device& src, CJ9Device& d) { d.vCopySettingsFromDevice(&src, 0); }, true, true},
        {"input channel link", [](CJ9Device& src, CJ9Device& d) { d.vCopyChannelFromDevice(&src, 0, 0, 0); },
         true, false},
        {"output channel link", [](CJ9Device& src, CJ9Device& d) { d.vCopyChannelFromDevice(&src, 2, 2, 0); },
         false, true},
        {"paste device",
         [](CJ9Device& src, CJ9Device& d)
         {
             src.vHandleDeviceMenuCommand(5, 0);
             d.vHandleDeviceMenuCommand(8, 0);
         },
         true, true},
        {"paste input",
         [](CJ9Device& src, CJ9Device& d)
         {
             src.vHandleDeviceMenuCommand(3, 0);
             d.vHandleDeviceMenuCommand(6, 0);
         },
         true, false},
        {"paste output",
         [](CJ9Device& src, CJ9Device& d)
         {
             src.vHandleDeviceMenuCommand(4, 2);
             d.vHandleDeviceMenuCommand(7, 2);
         },
         false, true},
    };
    for (const Row& r : aRows)
    {
        CJ9Device& d = *m_pcDevice;
        d.vInitSettingsImage(d.m_cCurrentSettings);
        CJ9Device& src = cOther(203);
        ASSERT_EQ(src.m_cCurrentSettings.m_cCompressor[0].m_lThreshold, 2200) << r.pszName;
        ASSERT_EQ(src.m_cCurrentSettings.m_cLimiter[0].m_lThreshold, 1400) << r.pszName;
        r.fnCopy(src, d);
        const CJ9ProcObjSet& t = d.m_cCurrentSettings;
        if (r.bInputs)
        {
            EXPECT_EQ(t.m_cCompressor[0].m_lThreshold, 1200) << r.pszName;
            // Later changes still reach the unit as offsets from this model's own ceiling.
            EXPECT_EQ(t.m_cCompressor[0].lGetThresholdOffset(), 1200) << r.pszName;
            EXPECT_TRUE(t.m_cCompressor[0].bIsValid()) << r.pszName;
        }
        if (r.bOutputs)
        {
            EXPECT_EQ(t.m_cLimiter[0].m_lThreshold, 1200) << r.pszName;
            // The unit gets the threshold as an offset from its ceiling: never above it.
            uint8_t aucPacked[CLimiterObj::PACKED_SIZE] = {};
            ASSERT_EQ(t.m_cLimiter[0].ulPack(aucPacked, sizeof aucPacked), CLimiterObj::PACKED_SIZE);
            EXPECT_EQ(aucPacked[0] | aucPacked[1] | aucPacked[2] | aucPacked[3], 0) << r.pszName;
        }
    }
}

TEST_F(J9CopyTest, OutputChannelFileOfOutputZero)
{
    CJ9Device& d = *m_pcDevice;
    d.m_cCurrentSettings.m_cChannelGain[2].m_lGain = -321;
    const std::wstring strPath = (m_cPlatform.cGetRoot() / "o.w62opc").wstring();
    ASSERT_TRUE(d.bSaveOutputChannelFile(2, strPath));
    std::ifstream f(m_cPlatform.cGetRoot() / "o.w62opc", std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Archive header 2, version 1, then the gain object's archive (its version 1, the gain).
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(ulAt(file.data(), 0), 2u);
    EXPECT_EQ(ulAt(file.data(), 4), 1u);
    EXPECT_EQ(ulAt(file.data(), 8), 1u);
    EXPECT_EQ(int32_t(ulAt(file.data(), 12)), -321);
    EXPECT_FALSE(d.bSaveOutputChannelFile(1, strPath)); // an input

    // Outputs 1 and 2 linked take the file together.
    d.m_cCurrentSettings.m_cChannelGain[2].m_lGain = 0;
    d.m_sCurrentMemoryInfo.vSetLink(5, 0x06);
    d.m_sCurrentMemoryInfo.vSetLink(6, 0x06);
    ASSERT_TRUE(d.bLoadOutputChannelFile(3, strPath));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[3].m_lGain, -321);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[4].m_lGain, -321);
    EXPECT_NE(d.m_cCurrentSettings.m_cChannelGain[2].m_lGain, -321);
}

TEST(J9Queries, InformationTextMetersAndTheMeterRectangle)
{
    CJ9Device d(nullptr, 226, 1, CXPString("d"));
    d.m_strIPAddress = CXPString("10.0.0.7");
    Bytes info(84, 0);
    const uint8_t aucMAC[6] = {0, 28, 145, 2, 171, 255};
    std::copy(aucMAC, aucMAC + 6, info.begin() + 52);
    vPutAt(info, 60, 10203004);
    vPutAt(info, 64, 48000);
    d.m_sDeviceInfo.vSetBytes(info.data());
    EXPECT_EQ(d.strGetDeviceInfoText().sGetString(),
              "IP : 10.0.0.7\nMAC : 0:28:145:2:171:255 /00:1C:91:02:AB:FF\nSample Rate : 48000\n"
              "Firmware Version : 1.2.3.4\n");
    EXPECT_EQ(d.fGetMeterLevel(0), -200.0f);
    EXPECT_FALSE(d.bIsChannelClipping(0));
    // Connected, a channel the model lacks reads 0 dB, yet never clips.
    d.m_bConnected = true;
    const uint32_t ulPast = d.ulGetNumChannels();
    EXPECT_EQ(d.fGetMeterLevel(ulPast), 0.0f);
    EXPECT_FALSE(d.bIsChannelClipping(ulPast));
    EXPECT_FALSE(d.bIsChannelClipping(63));
    d.m_bConnected = false;

    const CXPRect rc = d.cGetSysMonItemRect(CXPRect{100, 50, 400, 150});
    EXPECT_EQ(rc, (CXPRect{120, 60, 196, 120}));
    const CXPRect rcFlat = d.cGetSysMonItemRect(CXPRect{100, 50, 400, 90});
    EXPECT_EQ(rcFlat.top, rcFlat.bottom);
}

TEST_F(J9CopyTest, EveryPasteLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    // The system file no longer holds the settings; and a paste is no undo step, so an edit undone
    // after it would put one old value under the pasted settings.
    CJ9Device& src = cOther();
    CJ9Device& d = *m_pcDevice;
    // copy tag and channel on the unit copied from, paste tag and channel on the one pasted to
    vExpectEveryPasteEndsTheHistory(*m_pcCore, src, d,
                                    {
                                        {3, 1, 6, 0},  // Paste Input Channel
                                        {3, 1, 9, 0},  // Paste Input Channel EQ Only
                                        {4, 3, 7, 4},  // Paste Output Channel
                                        {4, 3, 10, 5}, // Paste Output Channel EQ + Xover Only
                                        {5, 0, 8, 0},  // Paste Device
                                    },
                                    {3, 0, 7, 2});
}
