// The RZ7 family end to end: an emulated unit found by discovery and read in get mode until the
// program holds what the unit holds (the current settings by section, every preset in use through its
// record and sections), changes of the user reaching the unit, presets stored, recalled and deleted, a
// whole settings set sent to a matched unit; with no frames lost and with a tenth and three tenths of
// them lost each way.

#include "devices/rz7/RZ7ParameterTable.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "net/RZ7NetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using RZ7E2EImg = CRZ7EmulatedImage;

// A unit with something of its own everywhere the read carries it: the current settings changed in
// every block and named channels; preset 4 with a name, recall flags and a gain of its own, preset 61
// with a network matrix crossing opened.
void vRZ7E2EPrepare(CEmulatedDevice&, CRZ7DeviceState& s)
{
    RZ7E2EImg& c = s.m_cCurrent;
    c.m_acGain[1].lGain = -450;
    c.m_acInputPEQ[2][4].lGain = 350;
    c.m_acCompressor[6].ulRatio = 4;
    c.m_acInputDynEQ[3][1].ulFrequency = 250000;
    c.m_acDelay[12].ulDelay = 1200;
    c.m_acLocalMatrix[2][3].lGain = -600;
    c.m_acLocalMatrix[2][3].ucFlags = 0;
    c.m_acNetworkMatrix[5][0].ucFlags = 0;
    c.m_acOutputHighPass[1].ulFrequency = 8000;
    c.m_acOutputEQGain[6].lGain = -300;
    c.m_acLimiter[5].ulAttack = 90000;
    std::memcpy(&c.m_vecRecord[RZ7E2EImg::REC_CHANNEL_NAMES + 12 * 9], "Fill L", 6);

    RZ7E2EImg& p4 = s.m_acPresets[3];
    p4.vSetName("Matinee");
    p4.vSetRecordWord(RZ7E2EImg::REC_RECALL_FLAGS, 1);
    p4.m_acGain[10].lGain = -1500;
    s.m_cPresets.vSetUsed(3, true);

    RZ7E2EImg& p61 = s.m_acPresets[60];
    p61.vSetName("Late set");
    p61.m_acNetworkMatrix[7][2].ucFlags = 0;
    p61.m_acNetworkMatrix[7][2].lGain = -900;
    s.m_cPresets.vSetUsed(60, true);
}

struct CRZ7GoOnlineContract
{
    using CRig = CRZ7NetRig;
    using CDevice = CRZ7Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CRZ7NetRig>(0.0, SRZ7NetUnit{}); }
    static void vPrepareUnit(CRig& rig) { rig.vModifyUnit(&vRZ7E2EPrepare); }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d) { CRZ7NetRig::vExpectAllSame(d, rig.cUnitState()); }
};

class RZ7EndToEnd : public ::testing::TestWithParam<double>
{
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyGoOnline, CRZ7GoOnlineContract);

TEST_P(RZ7EndToEnd, ReadInGetModeChangedFromTheProgramAndPresetsStoredRecalledDeleted)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            using E2E = CFamilyEndToEnd;
            CRZ7NetRig rig(dLoss, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x71, 0x00, 0x01}, .ulSeed = 71});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.vModifyUnit(&vRZ7E2EPrepare);
            CRZ7Device* p = E2E::pcOnline<CRZ7Device>(rig, dLoss);
            ASSERT_NE(p, nullptr);
            CRZ7NetRig::vExpectAllSame(*p, rig.cUnitState());

            // Every kind of control, as the panel changes it; a fader dragged through many values.
            CCore& core = *rig.m_pCore;
            for (int32_t g = -3000; g <= -1000; g += 50)
                E2E::vExecute(core, *p, {0, 9, 0, 0, 0, 0}, PVT_LEVEL, g);
            E2E::vExecute(core, *p, {0, 11, 0, 1, 0, 0}, PVT_ONOFF, 1);         // output 4 mute
            E2E::vExecute(core, *p, {0, 13, 1, 0, 0, 2}, PVT_LEVEL, -900);      // input 3 into output 6
            E2E::vExecute(core, *p, {0, 10, 12, 0, 0, 4}, PVT_LEVEL, -1200);    // network 5 into output 3
            E2E::vExecute(core, *p, {0, 2, 2, 0, 0, 0}, PVT_DELAY, 2500);       // input 3 delay
            E2E::vExecute(core, *p, {0, 0, 3, 2, 6, 0}, PVT_FREQUENCY, 320000); // input 1 band 7
            E2E::vExecute(core, *p, {0, 15, 3, 1, 5, 0}, PVT_LEVEL, -600);      // output 8 band 6
            E2E::vExecute(core, *p, {0, 12, 4, 1, 0, 0}, PVT_TIME, 20000);      // output 5 limiter attack
            E2E::vExecute(core, *p, {0, 3, 5, 1, 0, 0}, PVT_PLAIN, 6);          // input 4 ratio
            E2E::vExecute(core, *p, {0, 1, 6, 1, 1, 0}, PVT_LEVEL, 800);        // input 2 DEQ 2
            E2E::vExecute(core, *p, {0, 14, 13, 0, 0, 0}, PVT_LEVEL, -250);     // output 7 EQ gain
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            {
                const CRZ7DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_cCurrent.m_acGain[9].lGain, -1000) << "the fader's last value";
                EXPECT_EQ(s.m_cCurrent.m_acGain[11].ucFlags & 1, 1);
                EXPECT_EQ(s.m_cCurrent.m_acLocalMatrix[2][5].lGain, -900);
                EXPECT_EQ(s.m_cCurrent.m_acNetworkMatrix[4][2].lGain, -1200);
                EXPECT_EQ(s.m_cCurrent.m_acDelay[2].ulDelay, 2500u);
                EXPECT_EQ(s.m_cCurrent.m_acOutputEQGain[6].lGain, -250);
                // Everything else the program holds as the unit does, byte for byte.
                CRZ7NetRig::vExpectSame(*p, s.m_cCurrent, 0);
            }

            // A channel renamed sends the names and the link bytes; what the user changes after it
            // still reaches the unit (the link is not held up behind either).
            {
                CParamValue v(ParamRef{p->m_ulDeviceId, -1, 5, CRZ7ParameterTable::DEV_CHANNEL_NAME, 0, 0});
                v.ulValueType = PVT_TEXT;
                v.strValue = CXPString("Kick");
                core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            }
            E2E::vExecute(core, *p, {0, 4, 0, 1, 0, 0}, PVT_ONOFF, 1); // input 5 mute
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            {
                const CRZ7DeviceState s = rig.cUnitState();
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(
                              &s.m_cCurrent.m_vecRecord[RZ7E2EImg::REC_CHANNEL_NAMES + 12 * 5])),
                          "Kick");
                EXPECT_EQ(s.m_cCurrent.m_acGain[4].ucFlags & 1, 1) << "the change after the rename";
                if (dLoss == 0.0)
                {
                    EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                }
                CRZ7NetRig::vExpectSame(*p, s.m_cCurrent, 0);
            }

            // Store the current settings as preset 7, change them, recall it (flags 0: outputs
            // muted), delete preset 4.
            p->vStorePreset(6);
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            E2E::vExecute(core, *p, {0, 9, 0, 0, 0, 0}, PVT_LEVEL, -2000);
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            p->vRecallPreset(6);
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                p->m_ulSelectedPreset = 3;
            }
            p->vDeleteSelectedPreset();
            ASSERT_TRUE(rig.bWaitSettled(*p, E2E::cWait(dLoss)));
            const CRZ7DeviceState s = rig.cUnitState();
            EXPECT_TRUE(s.m_cPresets.bIsUsed(6));
            EXPECT_FALSE(s.m_cPresets.bIsUsed(3));
            EXPECT_EQ(s.m_cCurrent.m_acGain[9].lGain, -1000) << "the recall brought the stored gain back";
            for (int c = 8; c < 16; ++c)
                EXPECT_EQ(s.m_cCurrent.m_acGain[size_t(c)].ucFlags & 1, 1)
                    << "output channel " << c << " muted";
            CRZ7NetRig::vExpectAllSame(*p, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

TEST_P(RZ7EndToEnd, ASystemFilesDeviceSentToAMatchedUnitArrivesWhole)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            using E2E = CFamilyEndToEnd;
            CRZ7NetRig rig(dLoss, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x72, 0x00, 0x01}, .ulSeed = 72});
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            if (dLoss > 0.2)
                rig.m_pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 1000;
            auto* d = dynamic_cast<CRZ7Device*>(rig.m_pCore->pcCreateDevice(501, std::string()));
            ASSERT_NE(d, nullptr);
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                d->m_strName = CXPString("Balcony Right");
                CRZ7ProcObjSet& c = d->m_cCurrentProcObjs;
                c.m_cChannelGain[2].m_lGain = -700;
                c.m_cInputPEQ[1 * 8 + 5].m_ulFrequency = 150000;
                c.m_cDelay[9].m_ulDelay = 4100;
                c.m_cMatrixGain[3 * 8 + 6].m_lGain = -300;
                c.m_cNetworkMatrixGain[6 * 8 + 1].m_lGain = -1100;
                d->m_abPresetUsed[4] = 1;
                d->m_acPresetMemInfo[4].vSetName(CXPString("Walk-in"));
                d->m_acPresetMemInfo[4].ulRecallFlags = 1;
                d->m_acPresetProcObjs[4].m_cLimiter[2].m_ulAttack = 8000;
                d->m_abPresetUsed[40] = 1;
                d->m_acPresetMemInfo[40].vSetName(CXPString("Interval"));
                d->m_acPresetProcObjs[40].m_cChannelGain[12].m_lGain = -2500;
            }
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 1;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            ASSERT_TRUE(rig.bPairWaitingUnit(*d, 1, rig.cWait())) << "no one unit waited on the match list";
            const bool bSent = rig.bWaitSent(*d, E2E::cWait(dLoss));
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                ASSERT_TRUE(bSent) << "the send did not end: " << d->m_ulNetSectionsReceived << " of "
                                   << d->m_ulNetSectionsExpected;
                // The current settings' 7 blocks and those of presets 5 and 41.
                EXPECT_EQ(d->m_ulNetSectionsExpected, 7u * 3);
            }
            ASSERT_TRUE(rig.bWaitSettled(*d, E2E::cWait(dLoss)));
            const CRZ7DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_cCurrent.m_acGain[2].lGain, -700);
            EXPECT_EQ(s.m_cCurrent.m_acNetworkMatrix[6][1].lGain, -1100);
            CRZ7NetRig::vExpectAllSame(*d, s);
        },
        CFamilyEndToEnd::cOptions(dLoss));
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ7EndToEnd, ::testing::Values(0.0, 0.1, 0.3), CFamilyEndToEnd::strLossName);
