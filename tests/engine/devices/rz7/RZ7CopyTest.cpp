// Copies into an RZ7 device: one channel onto another of the same side, another device's settings
// under a link's flags, one channel of another device with the block that carries it; and the
// device's information text.

#include "devices/rz7/RZ7Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

std::unique_ptr<CRZ7Device> pcRZ7(const char* pszName = "Zone Matrix")
{
    return std::make_unique<CRZ7Device>(nullptr, 501, 3, CXPString(pszName));
}

// Output 1 (channel 9) and input 2 of the set made unlike the defaults.
void vMarkSource(CRZ7Device& d)
{
    CRZ7ProcObjSet& s = d.m_cCurrentProcObjs;
    s.m_cOutputPEQ[16 + 3].m_lGain = 450; // output 1, band 4
    s.m_cLimiter[1].m_lThreshold = -700;
    s.m_cOutputEQGain[1].m_lGain = -250;
    s.m_cMatrixGain[2 * 8 + 1].m_lGain = -900;        // input 2 to output 1
    s.m_cNetworkMatrixGain[5 * 8 + 1].m_lGain = -800; // network input 5 to output 1
    s.m_cInputDEQ[2 * 2 + 1].m_ulFrequency = 50000;   // input 2, band 1
    s.m_cChannelGain[2].m_lGain = -350;
    d.m_cCurrentMemInfo.vSetChannelName(9, CXPString("Bar"));
}

} // namespace

TEST(RZ7Copy, ChannelOntoChannelOfTheSameSide)
{
    std::unique_ptr<CRZ7Device> d = pcRZ7();
    vMarkSource(*d);
    d->vCopyChannelSettings(9, 11);
    const CRZ7ProcObjSet& s = d->m_cCurrentProcObjs;
    EXPECT_EQ(s.m_cOutputPEQ[3 * 16 + 3].m_lGain, 450);
    EXPECT_EQ(s.m_cLimiter[3].m_lThreshold, -700);
    EXPECT_EQ(s.m_cOutputEQGain[3].m_lGain, -250);
    // Neither cross-points nor names go with the channel.
    EXPECT_NE(s.m_cMatrixGain[2 * 8 + 3].m_lGain, -900);
    EXPECT_NE(s.m_cNetworkMatrixGain[5 * 8 + 3].m_lGain, -800);
    EXPECT_NE(d->m_cCurrentMemInfo.strGetChannelName(11).sGetString(), "Bar");
    d->vCopyChannelSettings(2, 6);
    EXPECT_EQ(s.m_cInputDEQ[6 * 2 + 1].m_ulFrequency, 50000u);
    EXPECT_EQ(s.m_cChannelGain[6].m_lGain, -350);

    d->vCopyChannelSettings(2, 12); // across sides: nothing
    d->vCopyChannelSettings(16, 9);
    EXPECT_NE(s.m_cChannelGain[12].m_lGain, -350);
    EXPECT_TRUE(vecTakeQueued(*d).empty()); // the callers send
}

TEST(RZ7Copy, DeviceLinkCopiesWhatItsFlagsLeaveIn)
{
    struct
    {
        uint32_t ulFlags;
        bool bMatrix, bOutputGain;
    } const aCases[] = {
        {0x2 | 0x80, false, true}, // all but the matrix
        {0x80, true, true},        // not selective: everything
        {0x2 | 0x100, true, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulFlags);
        std::unique_ptr<CRZ7Device> src = pcRZ7("Source"), dst = pcRZ7("Target");
        vMarkSource(*src);
        src->m_cCurrentMemInfo.ulSampleRate = 48000;
        src->m_cCurrentMemInfo.ucRoutingMode = 3;
        src->m_abEQBypassed[4] = 1;
        dst->m_cDeviceInfo.ucActivePreset = 0x85;
        dst->vCopySettingsFromDevice(src.get(), c.ulFlags);
        const CRZ7ProcObjSet& s = dst->m_cCurrentProcObjs;
        EXPECT_EQ(s.m_cMatrixGain[2 * 8 + 1].m_lGain == -900, c.bMatrix);
        EXPECT_EQ(s.m_cNetworkMatrixGain[5 * 8 + 1].m_lGain == -800, c.bMatrix);
        EXPECT_EQ(s.m_cOutputEQGain[1].m_lGain == -250, c.bOutputGain);
        EXPECT_EQ(s.m_cLimiter[1].m_lThreshold, -700);
        EXPECT_EQ(dst->m_cCurrentMemInfo.strGetChannelName(9).sGetString(), "Bar");
        EXPECT_EQ(dst->m_cCurrentMemInfo.ulSampleRate, 96000u); // the unit's own
        EXPECT_EQ(dst->m_cCurrentMemInfo.ucRoutingMode, 0);
        EXPECT_EQ(dst->m_abEQBypassed[4], 1);
        EXPECT_EQ(dst->m_cDeviceInfo.ucActivePreset, 0);
        const std::vector<CQueued> q = vecTakeQueued(*dst);
        ASSERT_EQ(q.size(), 8u); // the record, then blocks 0-6
        EXPECT_EQ(q[0].lMethod, 125);
        for (size_t k = 1; k < q.size(); ++k)
        {
            EXPECT_EQ(q[k].lMethod, 126);
            EXPECT_EQ(ulAt(q[k].payload.data(), 4), k - 1);
        }
    }
}

TEST(RZ7Copy, ChannelLinkSendsTheBlockOfTheChannel)
{
    struct
    {
        uint32_t ulFrom, ulTo, ulBlock;
    } const aCases[] = {{0, 5, 1}, {2, 3, 0}, {9, 10, 5}, {9, 15, 6}};
    for (const auto& c : aCases)
    {
        std::unique_ptr<CRZ7Device> src = pcRZ7("Source"), dst = pcRZ7("Target");
        vMarkSource(*src);
        dst->vCopyChannelFromDevice(src.get(), c.ulFrom, c.ulTo, 0);
        const std::vector<CQueued> q = vecTakeQueued(*dst);
        ASSERT_EQ(q.size(), 1u) << c.ulTo;
        EXPECT_EQ(q[0].lMethod, 126);
        EXPECT_EQ(ulAt(q[0].payload.data(), 4), c.ulBlock) << c.ulTo;
    }
    std::unique_ptr<CRZ7Device> src = pcRZ7("Source"), dst = pcRZ7("Target");
    vMarkSource(*src);
    dst->vCopyChannelFromDevice(src.get(), 9, 12, 0x2 | 0x200); // the limiter kept out
    EXPECT_NE(dst->m_cCurrentProcObjs.m_cLimiter[4].m_lThreshold, -700);
    EXPECT_EQ(dst->m_cCurrentProcObjs.m_cOutputPEQ[4 * 16 + 3].m_lGain, 450);
    dst->vCopyChannelFromDevice(src.get(), 2, 12, 0); // across sides: nothing
    EXPECT_NE(dst->m_cCurrentProcObjs.m_cChannelGain[12].m_lGain, -350);
}

// A lettered model's first four outputs have a limiter ceiling of 14 dB, the others and every output
// of the other models 22 dB: a threshold copied above a ceiling arrives at it, so that the unit is
// never sent a threshold above its range and the settings stay valid.
TEST(RZ7Copy, ALimiterThresholdCopiedAboveAnOutputsCeilingArrivesAtTheCeiling)
{
    const auto pcLettered = []
    { return std::make_unique<CRZ7Device>(nullptr, 511, 4, CXPString("Lettered")); };
    struct
    {
        const char* pszCase;
        void (*fnCopy)(CRZ7Device& dst, CRZ7Device& src);
        uint32_t ulOutput;
    } const aCases[] = {
        {"output 5 onto output 1 of the same unit",
         [](CRZ7Device& d, CRZ7Device&) { d.vCopyChannelSettings(12, 8); }, 0},
        {"device link from an unlettered unit",
         [](CRZ7Device& d, CRZ7Device& s) { d.vCopySettingsFromDevice(&s, 0); }, 0},
        {"channel link from an unlettered unit's output 1 onto output 2",
         [](CRZ7Device& d, CRZ7Device& s) { d.vCopyChannelFromDevice(&s, 8, 9, 0); }, 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        std::unique_ptr<CRZ7Device> dst = pcLettered(), src = pcRZ7("Source");
        dst->m_cCurrentProcObjs.m_cLimiter[4].m_lThreshold = 2000; // 20 dB on output 5
        src->m_cCurrentProcObjs.m_cLimiter[0].m_lThreshold = 2000; // 20 dB on output 1
        ASSERT_TRUE(dst->m_cCurrentProcObjs.bIsValid());
        c.fnCopy(*dst, *src);
        const CLimiterObj& cLimiter = dst->m_cCurrentProcObjs.m_cLimiter[c.ulOutput];
        EXPECT_EQ(cLimiter.lGetThresholdOffset(), 1400);
        EXPECT_EQ(cLimiter.m_lThreshold, 1400);
        EXPECT_TRUE(dst->m_cCurrentProcObjs.bIsValid());
    }
    // A threshold within the ceiling goes as it is.
    std::unique_ptr<CRZ7Device> dst = pcLettered();
    dst->m_cCurrentProcObjs.m_cLimiter[4].m_lThreshold = 1100;
    dst->vCopyChannelSettings(12, 8);
    EXPECT_EQ(dst->m_cCurrentProcObjs.m_cLimiter[0].m_lThreshold, 1100);
}

TEST(RZ7Copy, InformationText)
{
    std::unique_ptr<CRZ7Device> d = pcRZ7();
    const uint8_t ucMAC[6] = {0, 29, 193, 87, 0, 255};
    std::copy_n(ucMAC, 6, d->m_cDeviceInfo.aucMAC);
    d->m_cDeviceInfo.ulSampleRate = 96000;
    d->m_cDeviceInfo.ulFirmwareVersion = 10203004;
    d->m_ulMessageErrorCount = 7;
    EXPECT_EQ(d->strGetDeviceInfoText().sGetString(), "\n"
                                                      "MAC : 0:29:193:87:0:255 / 00:1D:C1:57:00:FF\n"
                                                      "Sample Rate : 96000\n"
                                                      "Firmware Version : 1.2.3.4\n"
                                                      "Message Error Count : 7\n");
    const size_t n = d->m_aucStatus128.size();
    d->m_aucStatus128[n - 4] = 0x39; // 12345, least significant byte first
    d->m_aucStatus128[n - 3] = 0x30;
    EXPECT_EQ(d->strGetDeviceInfoText().sGetString().substr(0, 22), "Serial Number : 12345\n");
}

TEST(RZ7Copy, ModuleAssignmentRefusesLinkedOutputsAndListsWhatItOverwrites)
{
    CHeadlessPlatformServices cPlatform;
    std::unique_ptr<CRZ7Device> d = pcRZ7();
    d->m_cCurrentMemInfo.aucLinkMask[8 + 1] = 0x12; // output 2 with output 5
    d->m_cCurrentMemInfo.aucLinkMask[8 + 4] = 0x12;
    d->m_cCurrentMemInfo.aucLinkMask[8 + 0] = 0x05; // output 1 with output 3
    const int32_t alLinked[6] = {1, 4, -1, -1, -1, -1};
    EXPECT_FALSE(d->bCanAssignModuleChannels(alLinked));
    EXPECT_FALSE(d->bConfirmModuleLoad(alLinked));
    ASSERT_EQ(cPlatform.vecAlertTexts().size(), 1u);
    EXPECT_EQ(cPlatform.vecAlertTexts()[0],
              "Cannot load module as 2 or more of the selected channels are linked together.\n");

    cPlatform.vQueueAlertAnswers({0}); // OK
    const int32_t alOne[6] = {0, -1, -1, -1, -1, -1};
    EXPECT_TRUE(d->bCanAssignModuleChannels(alOne));
    EXPECT_TRUE(d->bConfirmModuleLoad(alOne));
    ASSERT_EQ(cPlatform.vecAlertTexts().size(), 2u);
    EXPECT_EQ(
        cPlatform.vecAlertTexts()[1],
        "Loading this module will overwrite any changes made to the following output channels:\nChannel "
        "1\nChannel 3\n");
}
