// The RZ6 family end to end: an emulated unit found by discovery, read in get mode until the program
// holds what the unit holds (the current settings through the channel read-backs, every preset in use
// through its record and blocks, FIR coefficients and names of both), changes of the user reaching the
// unit, presets stored, recalled and deleted, a whole settings set sent, and a firmware load with one
// block refused; with no frames lost and with a tenth and three tenths of them lost each way. A gain the
// unit reports while our change of it waits leaves the change to go again.

#include "support/FirstDifference.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "net/FamilyEndToEnd.h"
#include "net/RZ6NetRig.h"

#include "devices/rz6/RZ6SettingsBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
using Img = CRZ6EmulatedImage;
using RZ6E2EBytes = std::vector<uint8_t>;

// A unit with something of its own everywhere the read carries it: the current settings changed in
// values the channel read-backs carry and filtered by FIR on output 1; preset 3 with FIR in mode 2 on
// outputs 1 and 5, preset 10 with a gain and a name of its own.
void vRZ6E2EPrepare(CEmulatedDevice&, CRZ6DeviceState& s)
{
    Img& c = s.m_cCurrent;
    int32_t lBlock = 0;
    c.vSetWord(0, Img::ulGainAt(1, lBlock), -450);
    c.vSetWord(2, Img::ulDelayAt(6), 1200);
    c.vSetWord(1, Img::ulInputBandAt(2, 4) + 4, 350);      // input C band 5 gain
    c.vSetWord(3, Img::ulOutputBaseAt(1) + 16 * 16, 8000); // output 2 high-pass at 80 Hz
    c.vSetWord(2, Img::ulMatrixAt(2, 3), -600);
    c.m_vecRecord[Img::REC_FIR_MODE] = 1;
    c.m_vecRecord[Img::REC_FIR_MASK] = 0x01;
    for (size_t t = 0; t < 256; ++t)
        c.m_vecTaps[t] = int32_t(t * 3 - 100);
    std::memcpy(&c.m_vecFIRNames[0], "flat.txt", 8);

    Img& p3 = s.m_acPresets[2];
    p3.vSetName("Matinee");
    p3.m_vecRecord[Img::REC_FIR_MODE] = 2;
    p3.m_vecRecord[Img::REC_FIR_MASK] = 0x11;
    p3.m_vecRecord[Img::REC_RECALL_FLAGS] = 1;
    for (size_t t = 0; t < 512; ++t)
    {
        p3.m_vecTaps[1024 * 0 + t] = int32_t(t + 1);
        p3.m_vecTaps[1024 * 4 + t] = -int32_t(t + 1);
    }
    std::memcpy(&p3.m_vecFIRNames[4 * 64], "horn.txt", 8);
    p3.vSetWord(4, Img::ulOutputBaseAt(5) + 16 * 16 + 16 + 16 + 4, 90000); // output 6 limiter attack
    s.m_cPresets.vSetUsed(2, true);

    Img& p10 = s.m_acPresets[9];
    p10.vSetName("Late set");
    p10.vSetWord(3, Img::ulGainAt(4, lBlock), -1500);
    s.m_cPresets.vSetUsed(9, true);
}

RZ6E2EBytes vecRZ6E2ERecord(const RZ6DeviceMemoryInfo& r)
{
    RZ6E2EBytes v(RZ6_MEMORY_INFO_SIZE);
    r.vToBytes(v.data());
    return v;
}

RZ6E2EBytes vecRZ6E2EBlock(const CRZ6ProcObjSet& cSet, int32_t lBlock)
{
    RZ6E2EBytes v(CRZ6SettingsBlocks::ulGetBlockSize(lBlock));
    v.resize(CRZ6SettingsBlocks::ulPack(cSet, lBlock, v.data(), v.size()));
    return v;
}

// The program's settings i (0 current, 1-100 presets) against the unit's: record, the five blocks, the
// taps and names of the FIR outputs.
void vExpectRZ6E2ESame(CRZ6Device& d, const Img& unit, uint32_t i)
{
    SCOPED_TRACE("settings " + std::to_string(i));
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    const RZ6DeviceMemoryInfo* pRecord = d.pcGetMemoryInfo(i);
    const CRZ6ProcObjSet* pSet = d.pcGetSettings(i);
    ASSERT_TRUE(pRecord && pSet);
    const RZ6E2EBytes rec = vecRZ6E2ERecord(*pRecord);
    EXPECT_EQ(rec, unit.m_vecRecord) << "record: " << strFirstDifference(rec, unit.m_vecRecord);
    for (int32_t b = 0; b < Img::BLOCKS; ++b)
    {
        const RZ6E2EBytes v = vecRZ6E2EBlock(*pSet, b);
        EXPECT_EQ(v, unit.vecGetBlock(b))
            << "block " << b << ": " << strFirstDifference(v, unit.vecGetBlock(b));
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        if (!(unit.m_vecRecord[Img::REC_FIR_MASK] & (1u << o)))
            continue;
        const int32_t* pTaps = pSet->plGetFIRTaps(o);
        for (uint32_t t = 0; t < unit.ulGetFIRTaps(); ++t)
            if (pTaps[t] != unit.m_vecTaps[1024 * o + t])
            {
                ADD_FAILURE() << "output " << o << " tap " << t << ": " << pTaps[t] << " and "
                              << unit.m_vecTaps[1024 * o + t];
                break;
            }
        const std::string strName(reinterpret_cast<const char*>(&unit.m_vecFIRNames[64 * o]));
        EXPECT_EQ(pSet->m_strFIRName[o].sGetString(), strName) << "FIR name of output " << o;
    }
}

void vExpectRZ6E2EAllSame(CRZ6Device& d, const CRZ6DeviceState& s)
{
    vExpectRZ6E2ESame(d, s.m_cCurrent, 0);
    for (int32_t p = 0; p < CRZ6DeviceState::PRESETS; ++p)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        EXPECT_EQ(d.m_abPresetUsed[size_t(p)] != 0, s.m_cPresets.bIsUsed(p)) << "preset " << p;
    }
    for (int32_t p = 0; p < CRZ6DeviceState::PRESETS; ++p)
        if (s.m_cPresets.bIsUsed(p))
            vExpectRZ6E2ESame(d, s.m_acPresets[size_t(p)], uint32_t(p + 1));
}

struct CRZ6GoOnlineContract
{
    using CRig = CRZ6NetRig;
    using CDevice = CRZ6Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CRZ6NetRig>(0.0, SRZ6NetUnit{}); }
    static void vPrepareUnit(CRig& rig) { rig.vModifyUnit(0, &vRZ6E2EPrepare); }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d) { vExpectRZ6E2EAllSame(d, rig.cUnitState()); }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyGoOnline, CRZ6GoOnlineContract);

namespace
{
class RZ6EndToEnd : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P(RZ6EndToEnd, ReadInGetModeChangedFromTheProgramAndPresetsStoredRecalledDeleted)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            CRZ6NetRig rig(dLoss, SRZ6NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x63, 0x00, 0x01}, .ulSeed = 61});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.vModifyUnit(0, &vRZ6E2EPrepare);
            CRZ6Device* p = CFamilyEndToEnd::pcOnline<CRZ6Device>(rig, dLoss);
            ASSERT_NE(p, nullptr);
            vExpectRZ6E2EAllSame(*p, rig.cUnitState());

            // Every kind of control, as the panel changes it; a fader dragged through many values.
            CCore& core = *rig.m_pCore;
            for (int32_t g = -3000; g <= -1000; g += 50)
                CFamilyEndToEnd::vExecute(core, *p, {0, 5, 0, 0, 0, 0}, PVT_LEVEL, g);
            CFamilyEndToEnd::vExecute(core, *p, {0, 7, 0, 1, 0, 0}, PVT_ONOFF, 1);          // output 4 mute
            CFamilyEndToEnd::vExecute(core, *p, {0, 9, 1, 0, 0, 2}, PVT_LEVEL, -900);       // C into output 6
            CFamilyEndToEnd::vExecute(core, *p, {0, 2, 2, 0, 0, 0}, PVT_DELAY, 2500);       // input C delay
            CFamilyEndToEnd::vExecute(core, *p, {0, 0, 3, 2, 6, 0}, PVT_FREQUENCY, 320000); // input A band 7
            CFamilyEndToEnd::vExecute(core, *p, {0, 11, 3, 1, 17, 0}, PVT_LEVEL, 0);    // output 8 low-pass
            CFamilyEndToEnd::vExecute(core, *p, {0, 8, 4, 0, 0, 0}, PVT_LEVEL, 1000);   // output 5 limiter
            CFamilyEndToEnd::vExecute(core, *p, {0, 3, 5, 1, 0, 0}, PVT_PLAIN, 6);      // input D ratio
            CFamilyEndToEnd::vExecute(core, *p, {0, 1, 6, 1, 2, 0}, PVT_LEVEL, 800);    // input B DEQ 3
            CFamilyEndToEnd::vExecute(core, *p, {0, 0, 11, 0, 13, 0}, PVT_LEVEL, -450); // input A GEQ 14
            ASSERT_TRUE(rig.bWaitSettled(*p, CFamilyEndToEnd::cWait(dLoss)));
            {
                const CRZ6DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_cCurrent.lGetGain(5), -1000) << "the fader's last value";
                EXPECT_EQ(s.m_cCurrent.ucGetGainFlags(7) & 1, 1);
                EXPECT_EQ(s.m_cCurrent.lGetMatrixGain(2, 5), -900);
                EXPECT_EQ(s.m_cCurrent.ulGetDelay(2), 2500u);
                // Everything else the program holds as the unit does, byte for byte.
                vExpectRZ6E2ESame(*p, s.m_cCurrent, 0);
            }

            // Store the current settings as preset 7, change them, recall it (flags 0: outputs
            // muted), delete preset 10.
            p->vStorePreset(6);
            ASSERT_TRUE(rig.bWaitSettled(*p, CFamilyEndToEnd::cWait(dLoss)));
            CFamilyEndToEnd::vExecute(core, *p, {0, 5, 0, 0, 0, 0}, PVT_LEVEL, -2000);
            ASSERT_TRUE(rig.bWaitSettled(*p, CFamilyEndToEnd::cWait(dLoss)));
            p->vRecallPreset(6);
            ASSERT_TRUE(rig.bWaitSettled(*p, CFamilyEndToEnd::cWait(dLoss)));
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                p->m_ulSelectedPreset = 9;
            }
            p->vDeleteSelectedPreset();
            ASSERT_TRUE(rig.bWaitSettled(*p, CFamilyEndToEnd::cWait(dLoss)));
            const CRZ6DeviceState s = rig.cUnitState();
            EXPECT_TRUE(s.m_cPresets.bIsUsed(6));
            EXPECT_FALSE(s.m_cPresets.bIsUsed(9));
            EXPECT_EQ(s.m_cCurrent.lGetGain(5), -1000) << "the recall brought the stored gain back";
            for (int c = 4; c < 12; ++c)
                EXPECT_EQ(s.m_cCurrent.ucGetGainFlags(c) & 1, 1) << "output channel " << c << " muted";
            vExpectRZ6E2EAllSame(*p, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

TEST_P(RZ6EndToEnd, ASystemFilesDeviceSentToAMatchedUnitArrivesWhole)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            CRZ6NetRig rig(dLoss, SRZ6NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x64, 0x00, 0x01}, .ulSeed = 62});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            if (dLoss > 0.2)
                rig.m_pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 1000;
            auto* d = dynamic_cast<CRZ6Device*>(rig.m_pCore->pcCreateDevice(301, std::string()));
            ASSERT_NE(d, nullptr);
            {
                // Firmware the file knows takes FIR settings and locks.
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                d->m_cInfo.ulFirmwareVersion = 10000000;
                d->m_strName = CXPString("Balcony Right");
                CRZ6ProcObjSet& c = d->m_cCurrentProcObjs;
                c.m_cChannelGain[2].m_lGain = -700;
                c.m_cInputPEQ[1 * 8 + 5].m_ulFrequency = 150000;
                c.m_cDelay[9].m_ulDelay = 4100;
                c.m_cMatrixGain[3 * 8 + 6].m_lGain = -300;
                d->m_cCurrentMemoryInfo.vSetChannelName(4, CXPString("Left Main"));
                d->m_cCurrentMemoryInfo.ucFIRMode = 3;
                d->m_cCurrentMemoryInfo.ucFIRChannelMask = 0x81;
                for (uint32_t t = 0; t < 1024; ++t)
                {
                    c.m_alFIRTaps[t] = int32_t(t) - 512;
                    c.m_alFIRTaps[7 * 1024 + t] = int32_t(t * 5);
                }
                c.m_strFIRName[7] = CXPString("sub-cardioid.txt");
                d->m_abPresetUsed[4] = 1;
                d->m_acPresetMemoryInfo[4].vSetName(CXPString("Walk-in"));
                d->m_acPresetMemoryInfo[4].ulRecallFlags = 1;
                d->m_acPresetProcObjs[4].m_cLimiter[2].m_ulAttack = 8000;
                d->m_abPresetUsed[40] = 1;
                d->m_acPresetMemoryInfo[40].vSetName(CXPString("Interval"));
                d->m_acPresetMemoryInfo[40].ucFIRMode = 1;
                d->m_acPresetMemoryInfo[40].ucFIRChannelMask = 0x06;
                d->m_acPresetProcObjs[40].m_alFIRTaps[2 * 1024 + 100] = 4242;
                d->m_acPresetProcObjs[40].m_strFIRName[1] = CXPString("fill.txt");
            }
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 1;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            ASSERT_TRUE(rig.bPairWaitingUnit(*d, 1, rig.cWait())) << "no one unit waited on the match list";
            const bool bSent = rig.bWaitSent(*d, CFamilyEndToEnd::cWait(dLoss));
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                ASSERT_TRUE(bSent) << "the send did not end: " << d->m_ulNetSectionsReceived << " of "
                                   << d->m_ulNetSectionsExpected;
                // The current settings' 5 blocks and 8 FIR blocks and names, preset 5's 5 blocks,
                // preset 41's 5 blocks, 2 FIR blocks and names.
                EXPECT_EQ(d->m_ulNetSectionsExpected, 14u + 5u + 8u);
            }
            ASSERT_TRUE(rig.bWaitSettled(*d, CFamilyEndToEnd::cWait(dLoss)));
            const CRZ6DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.lGetGain(2), -700);
            vExpectRZ6E2EAllSame(*d, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ6EndToEnd, ::testing::Values(0.0, 0.1, 0.3), CFamilyEndToEnd::strLossName);

// A partner variant (another maker's type code on the same unit) goes online, is read whole and takes a
// change from the program, as the family's own models do.
TEST(RZ6PartnerEndToEnd, APartnerUnitIsReadWholeAndTakesAChange)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ6NetRig rig(
                0.1,
                SRZ6NetUnit{.lModel = 240, .aucMac = {0x00, 0x1D, 0xC1, 0x66, 0x00, 0x01}, .ulSeed = 66});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.vModifyUnit(0, &vRZ6E2EPrepare);
            CRZ6Device* p = CFamilyEndToEnd::pcOnline<CRZ6Device>(rig, 0.1);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_ulModelId, 240);
            vExpectRZ6E2EAllSame(*p, rig.cUnitState());
            CFamilyEndToEnd::vExecute(*rig.m_pCore, *p, {0, 5, 0, 0, 0, 0}, PVT_LEVEL, -1200);
            ASSERT_TRUE(rig.bWaitSettled(*p, CFamilyEndToEnd::cWait(0.1)));
            const CRZ6DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.lGetGain(5), -1200);
            vExpectRZ6E2ESame(*p, s.m_cCurrent, 0);
        },
        CFamilyEndToEnd::cOptions(0.1));
}

TEST(RZ6FirmwareEndToEnd, ARefusedBlockEndsTheLoadAndTheLoadStartedAgainCompletes)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ6NetRig rig(0, SRZ6NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x65, 0x00, 0x01},
                                          .ulSeed = 63,
                                          .lRefuseFirmwareBlock = 2});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Five blocks of 512 and a short sixth.
            const std::filesystem::path cPath = rig.m_cPlatform.cGetRoot() / "RZ6_1_2_0_7.bin";
            std::vector<uint8_t> vecImage(2800);
            for (size_t i = 0; i < vecImage.size(); ++i)
                vecImage[i] = uint8_t((i * 11 + 5) & 0xFF);
            {
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecImage.data()), std::streamsize(vecImage.size()));
            }
            CRZ6Device* p = CFamilyEndToEnd::pcOnline<CRZ6Device>(rig, 0);
            ASSERT_NE(p, nullptr);
            auto fnUnit = [&](uint32_t& ulRefused, uint32_t& ulCompleted, size_t& ulBytes)
            {
                rig.m_pEmulator->vInspectDevice(0,
                                                [&](const CEmulatedDevice& e)
                                                {
                                                    ulRefused = e.m_cFirmwareRefusal.m_ulRefused;
                                                    ulCompleted = e.m_ulFirmwareLoadsCompleted;
                                                    ulBytes = e.m_vecFirmware.size();
                                                });
            };
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            uint32_t ulRefused = 0, ulCompleted = 0;
            size_t ulBytes = 0;
            // Block 2 refused: nothing past it goes, and the program stops loading.
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    fnUnit(ulRefused, ulCompleted, ulBytes);
                    return ulRefused == 1 && !p->m_bFirmwareLoading.load();
                },
                20s))
                << "the refused block did not end the load";
            EXPECT_EQ(ulCompleted, 0u);
            EXPECT_EQ(ulBytes, 2u * 512);
            // Started again, the whole image arrives and the load is ended.
            ASSERT_TRUE(rig.bWaitSettled(*p, 20s));
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    fnUnit(ulRefused, ulCompleted, ulBytes);
                    return ulCompleted == 1;
                },
                20s))
                << "the second load did not complete";
            EXPECT_EQ(ulBytes, vecImage.size());
            EXPECT_EQ(ulRefused, 1u);
        });
}

// The unit answers a change with its acknowledgement alone, and reports a gain changed on its side
// with the gain's header. A report arriving while our change of that gain waits unanswered leaves the
// change in flight: it goes again after its wait, the unit's acknowledgement of it ends it, and the
// unit holds our value, as the program shows it.
TEST(RZ6UnitReportEndToEnd, AGainReportedWhileOurChangeWaitsLeavesTheChangeToGoAgain)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ6NetRig rig(0.0, SRZ6NetUnit{});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CRZ6Device* p = CFamilyEndToEnd::pcOnline<CRZ6Device>(rig, 0.0);
            ASSERT_NE(p, nullptr);
            const auto bOutputGain = [](const CReceivedFrame& f) {
                return f.m_ePort == EEmulatorPort::eDevice && f.m_lChannel == 5 && f.m_lObject == 0 &&
                       f.m_lMethod == 0;
            };
            rig.m_pEmulator->vSetUnanswered(0, bOutputGain);
            CFamilyEndToEnd::vExecute(*rig.m_pCore, *p, {0, 5, 0, 0, 0, 0}, PVT_LEVEL, -1200);
            ASSERT_TRUE(rig.m_pEmulator->bWaitForReceived(1, 5s, bOutputGain));
            const size_t nSent = rig.m_pEmulator->ulCountReceived(bOutputGain);
            // Output 2 at -4.20 dB (gain, two words, flags).
            const RZ6E2EBytes report = {0x5C, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
            ASSERT_TRUE(rig.m_pEmulator->bSendFrames(0, {CEmulatorFrame(5, 0, 0, report)}, false));
            rig.m_pEmulator->vSetUnanswered(0, nullptr);
            EXPECT_TRUE(rig.m_pEmulator->bWaitForReceived(nSent + 1, 5s, bOutputGain))
                << "the report ended the change: it never went again";
            ASSERT_TRUE(rig.bWaitSettled(*p, 20s)) << CFamilyNetRig::strLinkState(*p);
            EXPECT_EQ(rig.cUnitState().m_cCurrent.lGetGain(5), -1200);
            // The program shows what the unit holds.
            const ParamRef cGain{static_cast<int32_t>(p->m_ulDeviceId), 5, 0, 0, 0, 0};
            std::lock_guard<std::recursive_mutex> lock(rig.m_pCore->m_cMutex);
            EXPECT_EQ(p->cGetParameter(cGain).lValue, -1200);
        });
}
