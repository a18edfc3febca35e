// RZ8 settings sync end to end inside a private network namespace: the program at 10.77.0.1 finds an
// emulated RZ8 unit (GF73) and reads its settings (fetch): every preset in use section by section,
// the name records and the load counted to its end. The program's images then hold the unit's own
// bytes (two independent readings of the same tables). Clean, and with a tenth and three tenths of
// the frames lost both ways.

#include "support/FirstDifference.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8SyncBytes = std::vector<uint8_t>;

const SRZ8NetUnit kRZ8SyncUnit{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x69, 0x00, 0x01}, 81};

void vPutSyncNetWord(RZ8SyncBytes& v, size_t nOffset, int32_t lValue)
{
    for (int i = 0; i < 4; ++i)
        v[nOffset + size_t(i)] = uint8_t(uint32_t(lValue) >> (8 * i));
}

// What the program and the unit hold, side by side.
struct CRZ8SyncCompare
{
    static int32_t lUnitWord(const RZ8SyncBytes& v, size_t nOffset)
    {
        uint32_t x = 0;
        for (int i = 0; i < 4; ++i)
            x |= uint32_t(v[nOffset + size_t(i)]) << (8 * i);
        return int32_t(x);
    }
    static RZ8SyncBytes vecProgramNameRecord(CRZ8Device& d, uint32_t n)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        RZ8SyncBytes v(RZ8PresetInfo::PACKED_SIZE);
        (n == 0 ? d.m_sCurrentPresetInfo : d.m_sPresetInfo[n - 1]).vPack(v.data());
        return v;
    }

    // The channels of image n that the store flags F carry hold what the unit's bytes say: gain and
    // flags, delay, the first band, the high-pass, the input's name and first source.
    static void vExpectSameChannels(CRZ8Device& d, const CRZ8DeviceState& s, uint32_t n, uint32_t F)
    {
        using Img = CRZ8EmulatedImage;
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        const CRZ8ChannelSet& cSet = d.pcGetImage(n)->m_cChannels;
        for (uint32_t c = 0; c < 16; ++c)
        {
            if ((c < 8 && !(F & RZ8_PRESET_INPUTS)) || (c >= 8 && !(F & RZ8_PRESET_MODULES)))
                continue;
            const RZ8SyncBytes& unit = s.cGetImage(int32_t(n)).m_avecChannels[c];
            const CGainObj& cGain = c < 8 ? cSet.m_acInputs[c].m_cGain : cSet.m_acOutputs[c - 8].m_cGain;
            const CDelayObj& cDelay = c < 8 ? cSet.m_acInputs[c].m_cDelay : cSet.m_acOutputs[c - 8].m_cDelay;
            const CFilterDynObj& cBand =
                c < 8 ? cSet.m_acInputs[c].m_acBands[0] : cSet.m_acOutputs[c - 8].m_acBands[0];
            const CFilterObj& cHighPass =
                c < 8 ? cSet.m_acInputs[c].m_cHighPass : cSet.m_acOutputs[c - 8].m_cHighPass;
            EXPECT_EQ(cGain.m_lGain, lUnitWord(unit, Img::REC_GAIN)) << "image " << n << " channel " << c;
            EXPECT_EQ(cGain.m_ucFlags, unit[Img::REC_GAIN + 12]) << "image " << n << " channel " << c;
            EXPECT_EQ(int32_t(cDelay.m_ulDelay), lUnitWord(unit, Img::REC_DELAY))
                << "image " << n << " channel " << c;
            EXPECT_EQ(int32_t(cBand.m_ulFrequency), lUnitWord(unit, Img::REC_BANDS))
                << "image " << n << " channel " << c;
            EXPECT_EQ(cBand.m_lGain, lUnitWord(unit, Img::REC_BANDS + 4))
                << "image " << n << " channel " << c;
            EXPECT_EQ(int32_t(cHighPass.m_ulFrequency), lUnitWord(unit, Img::REC_HIGH_PASS))
                << "image " << n << " channel " << c;
            if (c < 8)
            {
                const std::string strName(
                    reinterpret_cast<const char*>(unit.data() + Img::IN_INFO + 12),
                    strnlen(reinterpret_cast<const char*>(unit.data() + Img::IN_INFO + 12), 16));
                EXPECT_EQ(cSet.m_acInputs[c].m_cInputInfo.strGetName(), strName)
                    << "image " << n << " channel " << c;
                EXPECT_EQ(int32_t(cSet.m_acInputs[c].m_acSourceSelects[0].m_ulSource),
                          lUnitWord(unit, Img::IN_SOURCES + 16))
                    << "image " << n << " channel " << c;
            }
        }
    }
};

class RZ8SyncEndToEnd : public ::testing::TestWithParam<double>
{
};

// Presets 3 (inputs and outputs) and 9 (inputs and routing), each with values of its own.
constexpr uint32_t kRZ8SyncFlags3 = 0x0F;
constexpr uint32_t kRZ8SyncFlags9 = 0x43;

} // namespace

TEST_P(RZ8SyncEndToEnd, AUnitsPresetsAreReadWholeAndHoldTheUnitsValues)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            CRZ8NetRig rig(dLoss, kRZ8SyncUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.m_pEmulator->vModifyDevice(
                0,
                [](CEmulatedDevice& d)
                {
                    CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
                    using Img = CRZ8EmulatedImage;
                    for (int32_t n : {3, 9})
                    {
                        s->m_cPresets.m_vecUsed[size_t(n - 1)] = 1;
                        RZ8SyncBytes& rec = s->m_avecNameRecords[size_t(n)];
                        vPutSyncNetWord(rec, CRZ8DeviceState::NAME_RECORD_STORE_FLAGS,
                                        int32_t(n == 3 ? kRZ8SyncFlags3 : kRZ8SyncFlags9));
                        std::memcpy(rec.data(), n == 3 ? "Evening" : "Service", 8);
                        Img& img = s->cEditImage(n);
                        for (size_t c = 0; c < 16; ++c)
                        {
                            vPutSyncNetWord(img.m_avecChannels[c], Img::REC_GAIN, -100 * int32_t(c) - n);
                            img.m_avecChannels[c][Img::REC_GAIN + 12] = uint8_t(c & 1);
                            vPutSyncNetWord(img.m_avecChannels[c], Img::REC_DELAY, 300 * int32_t(c) + n);
                            vPutSyncNetWord(img.m_avecChannels[c], Img::REC_BANDS, 25000 + 1000 * int32_t(c));
                            vPutSyncNetWord(img.m_avecChannels[c], Img::REC_BANDS + 4, -50 * n);
                        }
                        std::memcpy(img.m_avecChannels[5].data() + Img::IN_INFO + 12, "Choir", 6);
                    }
                });
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            const bool bRead = bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return p->m_ulLoadExpected > 0 && CRZ8NetRig::bIsIdle(*p) && p->m_ucPresetInUse[8] == 1;
                },
                dLoss > 0.2 ? 120s
                : dLoss > 0 ? 60s
                            : 8s);
            ASSERT_TRUE(bRead) << "the settings were not read completely; received " << p->m_ulLoadReceived
                               << " of " << p->m_ulLoadExpected;
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                EXPECT_EQ(p->m_ulLoadReceived, p->m_ulLoadExpected);
            }
            const CRZ8DeviceState s = rig.cUnitState();
            EXPECT_EQ(p->m_ucPresetInUse[2], 1);
            EXPECT_EQ(p->m_ucPresetInUse[0], 0);
            for (uint32_t n : {0u, 3u, 9u})
            {
                const RZ8SyncBytes program = CRZ8SyncCompare::vecProgramNameRecord(*p, n);
                EXPECT_EQ(program, s.m_avecNameRecords[n])
                    << "name record " << n << ": " << strFirstDifference(program, s.m_avecNameRecords[n]);
            }
            CRZ8SyncCompare::vExpectSameChannels(*p, s, 3, kRZ8SyncFlags3);
            CRZ8SyncCompare::vExpectSameChannels(*p, s, 9, kRZ8SyncFlags9);
            EXPECT_EQ(p->pcGetImage(9)->m_cChannels.m_acInputs[5].m_cInputInfo.strGetName(), "Choir");
        });
}

// With three tenths lost the link is lost every thirty messages or so: the read goes on where it
// was each time the unit is back.
INSTANTIATE_TEST_SUITE_P(Loss, RZ8SyncEndToEnd, ::testing::Values(0.0, 0.1, 0.3),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return std::string(i.param == 0.0  ? "Clean"
                                                : i.param < 0.2 ? "TenPercentLost"
                                                                : "ThirtyPercentLost");
                         });

namespace
{

// The RZ8's go-online contract: a GF73 read in get mode; its current name record and the current
// channels the program then holds are the unit's.
struct CRZ8GoOnlineContract
{
    using CRig = CRZ8NetRig;
    using CDevice = CRZ8Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CRZ8NetRig>(0.0, kRZ8SyncUnit); }
    static void vPrepareUnit(CRig&) {}
    static void vExpectSameAsUnit(CRig& rig, CDevice& d)
    {
        const CRZ8DeviceState s = rig.cUnitState();
        const RZ8SyncBytes program = CRZ8SyncCompare::vecProgramNameRecord(d, 0);
        EXPECT_EQ(program, s.m_avecNameRecords[0])
            << "name record 0: " << strFirstDifference(program, s.m_avecNameRecords[0]);
        CRZ8SyncCompare::vExpectSameChannels(d, s, 0, RZ8_PRESET_INPUTS | RZ8_PRESET_MODULES);
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ8, FamilyGoOnline, CRZ8GoOnlineContract);

// A full read of an online unit whose first channel image comes cut short: the request is sent again
// until the whole image comes, and the program ends the read holding the value the unit changed.
TEST(RZ8SyncCutShort, AChannelImageCutShortIsAskedAgainUntilItComesWhole)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0.0, kRZ8SyncUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            const auto bRead = [&]
            {
                return bWaitUntil(
                    [&]
                    {
                        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                        return p->m_ulLoadExpected > 0 && !p->m_bBulkLoad && CRZ8NetRig::bIsIdle(*p);
                    },
                    8s);
            };
            ASSERT_TRUE(bRead()) << "the first read did not end";

            // The unit's input 1 takes a gain of its own; its image (179) comes cut short once.
            rig.vModifyUnit(
                0, [](CRZ8DeviceState& s)
                { vPutSyncNetWord(s.cEditImage(0).m_avecChannels[0], CRZ8EmulatedImage::REC_GAIN, -1234); });
            rig.m_pEmulator->vModifyDevice(0,
                                           [](CEmulatedDevice& d)
                                           {
                                               d.m_cReplyFaults.m_eKind = CReplyFaults::EKind::eShortPayload;
                                               d.m_cReplyFaults.m_lMethod = 179;
                                               d.m_cReplyFaults.m_lChannel = -1;
                                               d.m_cReplyFaults.m_ulCount = 1;
                                           });
            p->vRequestAllSettings();
            ASSERT_TRUE(bRead()) << "the full read did not end";
            uint32_t ulApplied = 0;
            rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                            { ulApplied = d.m_cReplyFaults.m_ulApplied; });
            EXPECT_EQ(ulApplied, 1u) << "the cut-short image never reached the program";
            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
            EXPECT_EQ(p->m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -1234);
        });
}
