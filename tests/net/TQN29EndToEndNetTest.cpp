// The TQN29 family end to end: an emulated unit found by discovery and read in get mode until the
// program holds what the unit holds (the current settings by section, every preset in use through its
// record and sections), changes of the user reaching the unit, a preset recalled, a whole settings set
// sent to a matched unit; with no frames lost and with a tenth and three tenths of them lost each way.

#include "engine/devices/families/GoOnlineContract.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "net/TQN29NetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using TQN29E2EImg = CTQN29EmulatedImage;

// A unit with something of its own everywhere the read carries it: the current settings changed in
// every section and an output named; preset 4 with a name, recall flags and a gain of its own, preset
// 30 with a network cross-point opened.
void vTQN29E2EPrepare(CEmulatedDevice&, CTQN29DeviceState& s)
{
    TQN29E2EImg& c = s.m_cCurrent;
    c.m_aDelay[12].ulDelay = 1200;
    c.m_aInputGain[3].lGain = -350;
    c.m_aMatrix[2][3].lGain = -600;
    c.m_aMatrix[2][3].ucFlags = 0;
    c.m_aMatrix[7][9].ucFlags = 0;
    c.m_aMatrix[13][0].lGain = -150;
    c.m_aMatrix[15][15].ucFlags = 1;
    c.m_aBand[1][4].lGain = 350;
    c.m_aHighPass[6].ulFrequency = 8000;
    c.m_aOffsetGain[9].lGain = -300;
    c.m_aOutputGain[14].lGain = -450;
    c.m_aLimiter[5].ulAttack = 90000;
    std::memcpy(&c.m_vecRecord[TQN29E2EImg::REC_CHANNEL_NAMES + 12 * 9], "Fill L", 6);

    TQN29E2EImg& p4 = s.m_acPresets[3];
    p4.vSetName("Matinee");
    p4.vSetRecallFlags(1);
    p4.m_aOutputGain[10].lGain = -1500;
    s.m_cPresets.vSetUsed(3, true);

    TQN29E2EImg& p30 = s.m_acPresets[29];
    p30.vSetName("Late set");
    p30.m_aMatrix[7][2].ucFlags = 0;
    p30.m_aMatrix[7][2].lGain = -900;
    s.m_cPresets.vSetUsed(29, true);
}

struct CTQN29GoOnlineContract
{
    using CRig = CTQN29NetRig;
    using CDevice = CTQN29Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CTQN29NetRig>(0.0, STQN29NetUnit{}); }
    static void vPrepareUnit(CRig& rig) { rig.vModifyUnit(&vTQN29E2EPrepare); }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d)
    {
        CTQN29NetRig::vExpectAllSame(d, rig.cUnitState());
    }
};

class TQN29EndToEnd : public ::testing::TestWithParam<double>
{
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilyGoOnline, CTQN29GoOnlineContract);

TEST_P(TQN29EndToEnd, ReadInGetModeChangedFromTheProgramAndAPresetRecalled)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            using E2E = CFamilyEndToEnd;
            CTQN29NetRig rig(dLoss,
                             STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x11, 0x01}, .ulSeed = 291});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.vModifyUnit(&vTQN29E2EPrepare);
            CTQN29Device* p = E2E::pcOnline<CTQN29Device>(rig, dLoss);
            ASSERT_NE(p, nullptr);
            CTQN29NetRig::vExpectAllSame(*p, rig.cUnitState());

            // Every kind of control, as the panel changes it; a fader dragged through many values.
            CCore& core = *rig.m_pCore;
            for (int32_t g = -3000; g <= -1000; g += 50)
                E2E::vExecute(core, *p, {0, 9, 0, 0, 0, 0}, PVT_LEVEL, g);
            E2E::vExecute(core, *p, {0, 11, 0, 1, 0, 0}, PVT_ONOFF, 1);         // output 12 mute
            E2E::vExecute(core, *p, {0, 5, 12, 0, 0, 2}, PVT_LEVEL, -900);      // network 3 into output 6
            E2E::vExecute(core, *p, {0, 5, 12, 1, 0, 2}, PVT_ONOFF, 0);         // ... and open
            E2E::vExecute(core, *p, {0, 6, 14, 0, 0, 0}, PVT_LEVEL, -1200);     // network input 7 gain
            E2E::vExecute(core, *p, {0, 2, 2, 0, 0, 0}, PVT_DELAY, 2500);       // output 3 delay
            E2E::vExecute(core, *p, {0, 0, 3, 2, 6, 0}, PVT_FREQUENCY, 320000); // output 1 band 7
            E2E::vExecute(core, *p, {0, 15, 3, 1, 5, 0}, PVT_LEVEL, -600);      // output 16 band 6
            E2E::vExecute(core, *p, {0, 4, 3, 2, 16, 0}, PVT_FREQUENCY, 12000); // output 5 high-pass
            E2E::vExecute(core, *p, {0, 12, 4, 1, 0, 0}, PVT_TIME, 20000);      // output 13 limiter attack
            E2E::vExecute(core, *p, {0, 14, 13, 0, 0, 0}, PVT_LEVEL, -250);     // output 15 offset gain
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            {
                const CTQN29DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_cCurrent.m_aOutputGain[9].lGain, -1000) << "the fader's last value";
                EXPECT_EQ(s.m_cCurrent.m_aOutputGain[11].ucFlags & 1, 1);
                EXPECT_EQ(s.m_cCurrent.m_aMatrix[5][2].lGain, -900);
                EXPECT_EQ(s.m_cCurrent.m_aMatrix[5][2].ucFlags & 1, 0);
                EXPECT_EQ(s.m_cCurrent.m_aInputGain[6].lGain, -1200);
                EXPECT_EQ(s.m_cCurrent.m_aDelay[2].ulDelay, 2500u);
                EXPECT_EQ(s.m_cCurrent.m_aHighPass[4].ulFrequency, 12000u);
                EXPECT_EQ(s.m_cCurrent.m_aOffsetGain[14].lGain, -250);
                // Everything else the program holds as the unit does, byte for byte.
                CTQN29NetRig::vExpectSame(*p, s.m_cCurrent, 0);
            }

            // Preset 4 recalled (flags 1: the outputs are not muted): the unit and the program
            // take its output gain.
            p->vRecallPreset(3);
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            const CTQN29DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[10].lGain, -1500);
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[10].ucFlags & 1, 0);
            CTQN29NetRig::vExpectAllSame(*p, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

TEST_P(TQN29EndToEnd, ASystemFilesDeviceSentToAMatchedUnitArrivesWhole)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            using E2E = CFamilyEndToEnd;
            CTQN29NetRig rig(dLoss,
                             STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x12, 0x01}, .ulSeed = 292});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            if (dLoss > 0.2)
                rig.m_pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 1000;
            auto* d = dynamic_cast<CTQN29Device*>(rig.m_pCore->pcCreateDevice(502, std::string()));
            ASSERT_NE(d, nullptr);
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                d->m_strName = CXPString("Balcony Matrix");
                CTQN29ProcObjSet& c = d->m_cCurrentProcObjs;
                c.m_cOutputGain[2].m_lGain = -700;
                c.m_cPEQ[1 * 16 + 5].m_ulFrequency = 150000;
                c.m_cDelay[9].m_ulDelay = 4100;
                c.m_cMatrixGain[6 * 16 + 1].m_lGain = -1100;
                c.m_cInputGain[4].m_lGain = -200;
                d->m_abPresetUsed[4] = 1;
                d->m_acPresetMemInfo[4].vSetName(CXPString("Walk-in"));
                d->m_acPresetMemInfo[4].ulRecallFlags = 1;
                d->m_acPresetProcObjs[4].m_cLimiter[2].m_ulAttack = 8000;
                d->m_abPresetUsed[29] = 1;
                d->m_acPresetMemInfo[29].vSetName(CXPString("Interval"));
                d->m_acPresetProcObjs[29].m_cOutputGain[12].m_lGain = -2500;
            }
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 1;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            ASSERT_TRUE(rig.bPairWaitingUnit(*d, 1, rig.cWait())) << "no one unit waited on the match list";
            const bool bSent = rig.bWaitSent(*d, E2E::cWait(dLoss));
            ASSERT_TRUE(bSent) << "the send did not end: " << CFamilyNetRig::strLinkState(*d);
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                // The current settings' 10 sections and those of presets 5 and 30.
                EXPECT_EQ(d->m_ulNetSectionsExpected, 10u * 3);
            }
            ASSERT_TRUE(rig.bWaitSettled(*d, E2E::cWait(dLoss)));
            const CTQN29DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[2].lGain, -700);
            EXPECT_EQ(s.m_cCurrent.m_aMatrix[1][6].lGain, -1100);
            CTQN29NetRig::vExpectAllSame(*d, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

INSTANTIATE_TEST_SUITE_P(Loss, TQN29EndToEnd, ::testing::Values(0.0, 0.1, 0.3), CFamilyEndToEnd::strLossName);

// A unit whose first two answers with a page of network names come cut short: the request is sent
// again until the whole page comes, and the program ends the read holding every name the unit holds.
TEST(TQN29EndToEndCutShort, NetworkNamePagesCutShortAreAskedAgainUntilTheyComeWhole)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CTQN29NetRig rig(0.0, STQN29NetUnit{});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.vModifyUnit(
                [](CEmulatedDevice& d, CTQN29DeviceState& s)
                {
                    for (size_t k = 0; k < s.m_astrNetworkIn.size(); ++k)
                        s.m_astrNetworkIn[k] = "Stage " + std::to_string(k + 1);
                    d.m_cReplyFaults.m_eKind = CReplyFaults::EKind::eShortPayload;
                    d.m_cReplyFaults.m_lMethod = TQN29_METHOD_GET_NETWORK_NAMES;
                    d.m_cReplyFaults.m_lChannel = -1;
                    d.m_cReplyFaults.m_ulCount = 2;
                });
            CTQN29Device* p = CFamilyEndToEnd::pcOnline<CTQN29Device>(rig, 0.0);
            ASSERT_NE(p, nullptr);
            uint32_t ulApplied = 0;
            rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                            { ulApplied = d.m_cReplyFaults.m_ulApplied; });
            EXPECT_EQ(ulApplied, 2u) << "the cut-short pages never reached the program";
            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
            for (size_t k = 0; k < p->m_strNetworkInputNames.size(); ++k)
                EXPECT_EQ(p->m_strNetworkInputNames[k].sGetString(), "Stage " + std::to_string(k + 1)) << k;
        });
}

// Linked outputs changed from the program: the program repeats a change on the outputs an output's
// mask names and sends that output's frame alone; the unit, holding the same masks, repeats it itself.
// Both end holding the same values on every output of a group, mute each output's own.
TEST(TQN29EndToEndLinks, AChangeOfALinkedOutputLeavesTheUnitAndTheProgramAlike)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            using E2E = CFamilyEndToEnd;
            CTQN29NetRig rig(0.0,
                             STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x13, 0x01}, .ulSeed = 293});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Outputs 1-3 one group; outputs 10 and 11 a group whose masks name the other only (as a
            // unit's record may hold them).
            rig.vModifyUnit(
                [](CEmulatedDevice&, CTQN29DeviceState& s)
                {
                    std::vector<uint8_t>& r = s.m_cCurrent.m_vecRecord;
                    for (size_t o : {0u, 1u, 2u})
                        vPutUInt32At(r, TQN29E2EImg::REC_LINKS + 4 * o, 0x7);
                    vPutUInt32At(r, TQN29E2EImg::REC_LINKS + 4 * 9, 1u << 10);
                    vPutUInt32At(r, TQN29E2EImg::REC_LINKS + 4 * 10, 1u << 9);
                });
            CTQN29Device* p = E2E::pcOnline<CTQN29Device>(rig, 0.0);
            ASSERT_NE(p, nullptr);

            CCore& core = *rig.m_pCore;
            E2E::vExecute(core, *p, {0, 1, 0, 0, 0, 0}, PVT_LEVEL, -900);  // output 2 gain
            E2E::vExecute(core, *p, {0, 1, 0, 1, 0, 0}, PVT_ONOFF, 1);     // output 2 mute: its own
            E2E::vExecute(core, *p, {0, 2, 2, 0, 0, 0}, PVT_DELAY, 3100);  // output 3 delay
            E2E::vExecute(core, *p, {0, 0, 3, 1, 4, 0}, PVT_LEVEL, 450);   // output 1 band 5 gain
            E2E::vExecute(core, *p, {0, 9, 0, 0, 0, 0}, PVT_LEVEL, -1500); // output 10 gain
            E2E::vExecute(core, *p, {0, 10, 2, 0, 0, 0}, PVT_DELAY, 1700); // output 11 delay
            // What follows the links by rules of their own: output 1's high-pass (the automatic
            // limiters' attack), output 2's limiter switched to automatic, output 3's EQ bypass switch,
            // and a network cross-point of output 2, which no link repeats.
            E2E::vExecute(core, *p, {0, 0, 3, 2, 16, 0}, PVT_FREQUENCY, 12000);
            E2E::vExecute(core, *p, {0, 1, 4, 5, 0, 0}, PVT_ONOFF, 1);
            E2E::vExecute(core, *p, {0, 2, -1, 32, 0, 0}, PVT_ONOFF, 1);
            E2E::vExecute(core, *p, {0, 1, 12, 0, 0, 4}, PVT_LEVEL, -600);
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(0.0)));

            const CTQN29DeviceState s = rig.cUnitState();
            const TQN29E2EImg& c = s.m_cCurrent;
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                const CTQN29ProcObjSet& m = p->m_cCurrentProcObjs;
                for (size_t o : {0u, 1u, 2u})
                {
                    SCOPED_TRACE("output " + std::to_string(o + 1));
                    EXPECT_EQ(c.m_aOutputGain[o].lGain, -900);
                    EXPECT_EQ(m.m_cOutputGain[o].m_lGain, -900);
                    EXPECT_EQ(c.m_aOutputGain[o].ucFlags & 1, o == 1 ? 1 : 0);
                    EXPECT_EQ(m.m_cOutputGain[o].m_ucFlags & 1, o == 1 ? 1 : 0);
                    EXPECT_EQ(c.m_aDelay[o].ulDelay, 3100u);
                    EXPECT_EQ(m.m_cDelay[o].m_ulDelay, 3100u);
                    EXPECT_EQ(c.m_aBand[o][4].lGain, 450);
                    EXPECT_EQ(m.m_cPEQ[o * 16 + 4].m_lGain, 450);
                    EXPECT_EQ(c.m_aHighPass[o].ulFrequency, 12000u);
                    EXPECT_EQ(c.m_aBand[o][0].ucBypass, 1) << "the EQ bypass";
                    EXPECT_EQ(c.m_aMatrix[o][4].lGain, o == 1 ? -600 : 0);
                }
                for (size_t o : {9u, 10u})
                {
                    SCOPED_TRACE("output " + std::to_string(o + 1));
                    EXPECT_EQ(c.m_aOutputGain[o].lGain, -1500);
                    EXPECT_EQ(m.m_cOutputGain[o].m_lGain, -1500);
                    EXPECT_EQ(c.m_aDelay[o].ulDelay, 1700u);
                    EXPECT_EQ(m.m_cDelay[o].m_ulDelay, 1700u);
                }
                EXPECT_EQ(c.m_aOutputGain[3].lGain, 0) << "output 4 is linked with nothing";
                EXPECT_EQ(c.m_aOutputGain[11].lGain, 0) << "output 12 is linked with nothing";
            }
            CTQN29NetRig::vExpectSame(*p, c, 0);
        });
}

// A one-volume unit (507): a gain change moves all sixteen outputs on the unit as in the program,
// whichever output it names; a mute stays the named output's own.
TEST(TQN29EndToEndLinks, AOneVolumeUnitsOutputsMoveTogetherOnTheUnitAsInTheProgram)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            using E2E = CFamilyEndToEnd;
            CTQN29NetRig rig(
                0.0,
                STQN29NetUnit{.lModel = 507, .aucMac = {0x00, 0x1D, 0xC1, 0x29, 0x14, 0x01}, .ulSeed = 294});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CTQN29Device* p = E2E::pcOnline<CTQN29Device>(rig, 0.0);
            ASSERT_NE(p, nullptr);

            CCore& core = *rig.m_pCore;
            for (int32_t lOutput : {0, 5})
            {
                SCOPED_TRACE("addressed output " + std::to_string(lOutput + 1));
                const int32_t lGain = lOutput == 0 ? -700 : -1100;
                E2E::vExecute(core, *p, {0, lOutput, 0, 0, 0, 0}, PVT_LEVEL, lGain);
                ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(0.0)));
                const CTQN29DeviceState s = rig.cUnitState();
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                for (size_t o = 0; o < 16; ++o)
                {
                    EXPECT_EQ(s.m_cCurrent.m_aOutputGain[o].lGain, lGain) << "unit output " << o + 1;
                    EXPECT_EQ(p->m_cCurrentProcObjs.m_cOutputGain[o].m_lGain, lGain)
                        << "program output " << o + 1;
                }
            }
            E2E::vExecute(core, *p, {0, 3, 0, 1, 0, 0}, PVT_ONOFF, 1);
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(0.0)));
            const CTQN29DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[3].ucFlags & 1, 1);
            EXPECT_EQ(s.m_cCurrent.m_aOutputGain[4].ucFlags & 1, 0);
            CTQN29NetRig::vExpectSame(*p, s.m_cCurrent, 0);
        });
}
