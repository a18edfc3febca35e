// What an RZ7 device offers the wall remotes: its target lists by selection and model (four inputs,
// no network channels), their labels, which units keep a remote file, and going offline.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7Panel.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The device gets no core, so tests that use it can check only what the device does by itself. Id
// 9 and the last MAC byte 0x07 are fixed here because the target checks expect them back in word 5
// and in m_ucMAC[5].
std::unique_ptr<CRZ7Device> pcRZ7(int32_t lModel)
{
    const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x57, 0x00, 0x07};
    return std::make_unique<CRZ7Device>(nullptr, lModel, 9, CXPString("Zone Matrix"), ucMAC);
}

struct STargetCounts
{
    size_t nChannels = 0, nLocal = 0, nNetwork = 0;
};

// Sorts the targets by word 1: 0 is a channel, 1 a local cross-point, and whatever is left counts
// as network. A wrong kind would therefore show up as a surplus in nNetwork.
STargetCounts cCount(const std::vector<CRemoteParamTarget>& v)
{
    STargetCounts c;
    for (const CRemoteParamTarget& t : v)
    {
        EXPECT_EQ(t.m_alWords[5], 9);
        (t.m_alWords[1] == 0 ? c.nChannels : t.m_alWords[1] == 1 ? c.nLocal : c.nNetwork)++;
    }
    return c;
}

} // namespace

TEST(RZ7RemoteTargets, ListsFollowTheSelectionAndTheModel)
{
    // Kind 0 is the sum of the parts: 501 gives 16 channels and 8 x 8 cross-points of each sort.
    // On the four-input 521 kind 3 drops to 4 channels and the local set to 4 x 8 = 32, while the
    // network set stays at 64. Model 508 has no network targets.
    struct
    {
        int32_t lModel;
        int32_t lKind;
        size_t nChannels, nLocal, nNetwork;
    } const aCases[] = {
        {501, 0, 16, 64, 64}, {501, 1, 8, 0, 0}, {501, 2, 0, 64, 64}, {501, 3, 8, 0, 0},  {501, 4, 0, 0, 0},
        {521, 0, 12, 32, 64}, {521, 3, 4, 0, 0}, {508, 0, 16, 64, 0}, {508, 2, 0, 64, 0},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.lModel << " kind " << c.lKind);
        std::vector<CRemoteParamTarget> v;
        pcRZ7(c.lModel)->vGetGainTargets(v, c.lKind);
        const STargetCounts n = cCount(v);
        EXPECT_EQ(n.nChannels, c.nChannels);
        EXPECT_EQ(n.nLocal, c.nLocal);
        EXPECT_EQ(n.nNetwork, c.nNetwork);
    }
    // A four-input model: channels 0-3 and 8-15, local inputs 0-3 only; mutes are the whole set.
    std::vector<CRemoteParamTarget> v;
    pcRZ7(521)->vGetMuteTargets(v);
    // The order is fixed as well as the count: channels at 0-11, local cross-points at 12-43,
    // network ones from 44. Within a set the input in word 3 runs fastest, so entries 12 to 15 are
    // inputs 0 to 3 of channel 8.
    ASSERT_EQ(v.size(), 12u + 32u + 64u);
    EXPECT_EQ(v[3].m_alWords[2], 3);
    EXPECT_EQ(v[4].m_alWords[2], 8);
    EXPECT_EQ(v[12].m_alWords[1], 1);
    EXPECT_EQ(v[12].m_alWords[2], 8);
    EXPECT_EQ(v[15].m_alWords[3], 3);
    EXPECT_EQ(v[44].m_alWords[1], 12);
    EXPECT_EQ(v.back().m_alWords[2], 15);
    EXPECT_EQ(v.back().m_alWords[3], 7);
    EXPECT_EQ(v.back().m_alWords[0], 521);
    EXPECT_EQ(v.back().m_ucMAC[5], 0x07);
}

TEST(RZ7RemoteTargets, LabelsNameChannelsSourcesAndPresets)
{
    std::unique_ptr<CRZ7Device> d = pcRZ7(501);
    d->m_cCurrentMemInfo.vSetChannelName(9, CXPString("Bar"));
    d->m_cCurrentMemInfo.vSetChannelName(2, CXPString("Lectern"));
    d->m_astrNetworkInputNames[4] = CXPString("Stage Box 5");
    d->m_abPresetUsed[3] = 1;
    d->m_acPresetMemInfo[3].vSetName(CXPString("Evening"));
    // Source indices count from 0, so source 4 is the fifth network input. Kind 5 is neither 0, 1
    // nor 12 and gets the invalid text, although channel 9 exists.
    struct
    {
        uint32_t ulChannel, ulSource;
        int32_t lKind;
        const char* pchGain;
    } const aCases[] = {
        {9, 0, 0, "Zone Matrix - Bar"},
        {9, 2, 1, "Zone Matrix - Bar - Matrix In from Lectern"},
        {9, 4, 12, "Zone Matrix - Bar - Network In Stage Box 5"},
        {9, 4, 5, "Zone Matrix - Invalid Gain"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(d->strGetGainItemText(c.ulChannel, c.ulSource, c.lKind).sGetString(), c.pchGain);
    EXPECT_EQ(d->strGetMuteItemText(9, 0, 7).sGetString(), "Zone Matrix - Invalid Mute");
    EXPECT_EQ(d->strGetPresetItemText(3).sGetString(), "Zone Matrix - Evening");
    // Slot 4 is within range but not marked used, and 100 is one past the last slot; both give the
    // same text.
    EXPECT_EQ(d->strGetPresetItemText(4).sGetString(), "Zone Matrix - Invalid Preset");
    EXPECT_EQ(d->strGetPresetItemText(100).sGetString(), "Zone Matrix - Invalid Preset");
    std::vector<CRemotePresetTarget> vecPresets;
    d->vGetPresetList(vecPresets);
    ASSERT_EQ(vecPresets.size(), 1u);
    EXPECT_EQ(vecPresets[0].m_lPresetIndex, 3);
    EXPECT_EQ(vecPresets[0].m_lDeviceId, 9);
}

TEST(RZ7RemoteTargets, RemoteFilesByModelAndFirmware)
{
    // Firmware 0 passes for 501 while 200153 does not, so a plain "at least 200154" test would
    // break the first row. Models 525 and 526 are refused whatever their firmware in these rows.
    struct
    {
        int32_t lModel;
        uint32_t ulFirmware;
        bool bSupported;
    } const aCases[] = {
        {501, 0, true},      {501, 200153, false}, {501, 200154, true},
        {524, 300000, true}, {525, 0, false},      {526, 300000, false},
    };
    for (const auto& c : aCases)
    {
        std::unique_ptr<CRZ7Device> d = pcRZ7(c.lModel);
        d->m_cDeviceInfo.ulFirmwareVersion = c.ulFirmware;
        EXPECT_EQ(d->bSupportsRemoteFile(), c.bSupported) << c.lModel << " " << c.ulFirmware;
    }
}

TEST(RZ7RemoteTargets, OfflineForgetsTheFireAlarm)
{
    std::unique_ptr<CRZ7Device> d = pcRZ7(501);
    d->m_ulFireAlarmMute = 1;
    d->vGoOffline();
    EXPECT_EQ(d->m_ulFireAlarmMute, 0u);
}
