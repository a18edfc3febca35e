// RZ8 settings sent end to end inside a private network namespace: an offline RZ8 device of the
// system file, whose settings differ from a reset unit's in every kind of record (channels of the
// current settings and of two presets, routing, failover sources, output limits, modules, FIR
// coefficients, system group and link slots, the name records, input and output names, network
// input names, user profiles, the device's name), is matched with an emulated unit found online and
// sends them (the send direction of the family's settings sync). Afterwards the unit holds, record
// for record, the bytes the program's own settings make. Clean, and with a tenth and three tenths of
// the frames lost both ways (the send goes on where it was when a lost link comes back).

#include "support/FirstDifference.h"
#include "net/RZ8NetRig.h"

#include "model/LinkGroup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8SendBytes = std::vector<uint8_t>;

const SRZ8NetUnit kRZ8SendUnit{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x6A, 0x00, 0x01}, 87, true};

// Presets 3 (inputs, outputs and modules, failovers) and 9 (inputs, routing, network names), each
// with values of its own.
constexpr uint32_t kRZ8SendPreset3Flags = 0x1F;
constexpr uint32_t kRZ8SendPreset9Flags = 0x63;

// The payload of a message the program builds, from the given offset on; the message is freed.
RZ8SendBytes vecRZ8SendPayload(CCommsMessage* p, size_t nOffset)
{
    std::unique_ptr<CCommsMessage> pc(p);
    if (!pc || static_cast<size_t>(pc->m_ulLength) < nOffset)
        return {};
    const uint8_t* pay = pc->pchGetPayload();
    return RZ8SendBytes(pay + nOffset, pay + pc->m_ulLength);
}

// Values away from a reset unit's in image n of the device.
void vMakeRZ8SendImageDistinct(CRZ8Device& d, uint32_t n)
{
    const int32_t k = int32_t(n) + 1;
    CRZ8ChannelSet& cSet = *d.pcGetChannelSet(n);
    for (uint32_t c = 0; c < RZ8_NUM_INPUTS; ++c)
    {
        CRZ8InputChannel& in = cSet.m_acInputs[c];
        in.m_cGain.m_lGain = -100 * k - int32_t(c);
        in.m_cDelay.m_ulDelay = 1000 * uint32_t(k) + c;
        in.m_acBands[c].vSetGroupId(-2);
        in.m_acBands[c].vSetBandIndex(0);
        in.m_acBands[c].m_lGain = 50 * k;
        in.m_acSourceSelects[1].m_ulSource = c + 1;
        in.m_cInputInfo.vSetName("In " + std::to_string(n) + "." + std::to_string(c));
    }
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
    {
        CRZ8OutputChannel& out = cSet.m_acOutputs[o];
        out.m_cGain.m_lGain = -200 * k - int32_t(o);
        out.m_cDelay.m_ulDelay = 2500 + 10 * o + uint32_t(k);
        out.m_acBands[o].vSetGroupId(-2);
        out.m_acBands[o].vSetBandIndex(0);
        out.m_acBands[o].m_lGain = -25 * k;
        (*d.pcGetLimits(n))[o].m_acBandLimits[0].lGainMax = 600 + k;
    }
    cSet.m_acFailovers[1].m_acSources[0].m_ucFlag = 1;
    (*d.pcGetModules(n))[3].m_strName = "Fill " + std::to_string(n);
    CRZ8OutputRouting& cRouting = *d.pcGetRouting(n);
    for (uint32_t i = 0; i < 8; ++i)
    {
        cRouting.m_acEntries[i].m_ulSource = 7 - i;
        cRouting.m_acEntries[16 + 8 + i].m_ulSource = (i + n) % 8;
        cRouting.m_acEntries[16 + 8 + i].m_ucEnable = RZ8_SOURCE_INPUT_CHANNEL;
    }
}

// Record for record, the unit's image n holds what the program's image n makes. Which records a
// preset carries follows its store flags F (everything for the current settings).
void vExpectRZ8SendImage(CRZ8Device& d, const CRZ8DeviceState& s, uint32_t n, uint32_t F)
{
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    const CRZ8EmulatedImage& img = s.cGetImage(int32_t(n));
    SCOPED_TRACE("image " + std::to_string(n));
    const RZ8SendBytes cName = vecRZ8SendPayload(d.pcBuildPresetNameMessage(n), 8);
    EXPECT_EQ(cName, s.m_avecNameRecords[n])
        << "name record: " << strFirstDifference(cName, s.m_avecNameRecords[n]);
    const bool bInputs = n == 0 || (F & RZ8_PRESET_INPUTS);
    const bool bModules = n == 0 || (F & RZ8_PRESET_MODULES);
    for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
    {
        if (c < RZ8_NUM_INPUTS ? bInputs : bModules)
        {
            EXPECT_EQ(vecRZ8SendPayload(d.pcBuildChannelSettingsMessage(c, n), 12), img.m_avecChannels[c])
                << "channel " << c;
        }
    }
    if (bModules)
    {
        for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
            EXPECT_EQ(vecRZ8SendPayload(d.pcBuildChannelLimitsMessage(8 + o, n), 12), img.m_avecLimits[o])
                << "limits of output " << o;
        for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
            EXPECT_EQ(vecRZ8SendPayload(d.pcBuildModuleInfoMessage(m, n), 12), img.m_avecModules[m])
                << "module " << m;
    }
    if (n == 0 || (F & RZ8_PRESET_FAILOVERS))
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        {
            const RZ8SendBytes unit(img.m_vecFailover.begin() + std::ptrdiff_t(48 * i),
                                    img.m_vecFailover.begin() + std::ptrdiff_t(48 * (i + 1)));
            EXPECT_EQ(vecRZ8SendPayload(d.pcBuildFailoverMessage(i, n), 12), unit) << "failover " << i;
        }
    if (n == 0 || (F & RZ8_PRESET_OUTPUT_ROUTING))
    {
        EXPECT_EQ(vecRZ8SendPayload(d.pcBuildChannelMapMessage(n), 8), s.m_avecRouting[n]) << "routing";
    }
    if (n == 0 || (F & RZ8_PRESET_DANTE_INPUT_SOURCES))
    {
        EXPECT_EQ(vecRZ8SendPayload(d.pcBuildInputNameTableMessage(n), 4), img.m_vecNetworkInputNames)
            << "network input names";
    }
}

class RZ8SendEndToEnd : public ::testing::TestWithParam<double>
{
};

} // namespace

TEST_P(RZ8SendEndToEnd, AFilesSettingsSentToAMatchedUnitArriveWhole)
{
    const double dLoss = GetParam();
    // About two hundred exchanges; at three tenths lost each costs a lost attempt (300 ms) about as
    // often as not.
    CNetNamespace::SOptions cOptions;
    cOptions.m_timeout = std::chrono::seconds(dLoss > 0.2 ? 300 : 120);
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            CRZ8NetRig rig(dLoss, kRZ8SendUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Every discovery reply is a sign of life that restarts the link's count of resends: the
            // tests' quick discovery keeps even a lossy link up on its own. At three tenths lost the
            // program's own period (one broadcast a second) lets links be lost now and then, and the
            // send has to go on where it was.
            if (dLoss > 0.2)
                rig.m_pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 1000;

            // The system file's device, not matched yet.
            auto* d = dynamic_cast<CRZ8Device*>(rig.m_pCore->pcCreateDevice(RZ8_MODEL_GF73, std::string()));
            ASSERT_NE(d, nullptr);
            uint32_t ulLinkCounter = 0;
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                d->m_strName = CXPString("Balcony Left");
                vMakeRZ8SendImageDistinct(*d, 0);
                CRZ8OutputFIRObj& cFIR = d->m_cCurrentChannels.m_acOutputs[5].m_cFIR;
                cFIR.m_ulFlags = 1;
                cFIR.m_lTaps = 1024;
                cFIR.m_afCoefficients[700] = 0.25f;
                for (auto [p, F, pszName] : {std::tuple{2u, kRZ8SendPreset3Flags, "Matinee"},
                                             std::tuple{8u, kRZ8SendPreset9Flags, "Service"}})
                {
                    d->m_ucPresetInUse[p] = 1;
                    d->m_sPresetInfo[p].vSetName(pszName);
                    d->m_sPresetInfo[p].ulStoreFlags = F;
                    vMakeRZ8SendImageDistinct(*d, p + 1);
                }
                std::memcpy(d->m_szIONames[0].data(), "Lectern Mic", 11);
                std::memcpy(d->m_szIONames[31].data(), "Foyer", 5);
                std::memcpy(d->m_szCurrentDanteInputNames[3].data(), "Dante 4", 7);
                d->m_cSecuritySettings.m_sUserProfile[1].ulPIN = 2468;

                // System group slot 2 and link slot 1 in use; the link is one the core knows.
                d->m_sCurrentPresetInfo.ucSystemGroupInUse[2] = 1;
                CRZ8SystemGroupSlot& g = d->m_cCurrentSystemGroups[2];
                g.vSetName("Mains");
                g.cGuid.m_UUID[0] = 0x51;
                g.ulMessageCounter = 5;
                g.sMember[0] = {d->m_ulDeviceId, {}, 3};
                d->m_sCurrentPresetInfo.ucLinkGroupInUse[1] = 1;
                auto* pcLink = new CLinkGroup(rig.m_pCore.get(), 41);
                rig.m_pCore->m_vecLinkGroups.push_back(pcLink);
                ulLinkCounter = pcLink->m_ulMessageCounter;
                CRZ8LinkGroupSlot& l = d->m_cCurrentLinkGroups[1];
                l.vSetName("Inputs");
                l.cGuid = pcLink->cGetGuid();
                l.ulKind = 1;
                l.sMember[0] = {d->m_ulDeviceId, {}, 2};
            }

            // Found units wait to be matched with the file's devices; the user pairs the unit with
            // this one, as the matching sheet does, and its settings go out (mode 1).
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 1;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            ASSERT_TRUE(rig.bPairWaitingUnit(*d, 1, rig.cWait())) << "no one unit waited on the match list";

            const bool bSent = rig.bWaitSent(*d, dLoss > 0.2 ? 270s : dLoss > 0 ? 60s : 10s);
            ASSERT_TRUE(bSent) << "steps acknowledged: " << d->m_ulNetSectionsReceived << " of "
                               << d->m_ulNetSectionsExpected;

            std::printf("RZ8 send with %.0f%% lost: %zu lost links\n", dLoss * 100,
                        rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE));
            const CRZ8DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
            std::string strUnitName;
            rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& e) { strUnitName = e.m_strName; });
            EXPECT_EQ(strUnitName, "Balcony Left");

            vExpectRZ8SendImage(*d, s, 0, 0);
            vExpectRZ8SendImage(*d, s, 3, kRZ8SendPreset3Flags);
            vExpectRZ8SendImage(*d, s, 9, kRZ8SendPreset9Flags);
            for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
                EXPECT_EQ(s.m_cPresets.m_vecUsed[p], d->m_ucPresetInUse[p])
                    << "preset " << p + 1 << " in use";

            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            const CRZ8EmulatedImage& img = s.cGetImage(0);
            // The members were added offline, by device id alone: the unit's records name them by
            // the MAC the device took when it was matched.
            const RZ8SendBytes cMAC(kRZ8SendUnit.aucMac.begin(), kRZ8SendUnit.aucMac.end());
            ASSERT_GE(img.m_avecSystemGroups[2].size(), 108u + 8u);
            EXPECT_EQ(RZ8SendBytes(img.m_avecSystemGroups[2].begin() + 108,
                                   img.m_avecSystemGroups[2].begin() + 114),
                      cMAC);
            EXPECT_EQ(vecRZ8SendPayload(d->pcBuildSystemGroupMessage(2, 0, 5), 16),
                      img.m_avecSystemGroups[2]);
            EXPECT_EQ(img.m_aulSystemGroupCounters[2], 5u);
            ASSERT_GE(img.m_avecLinkGroups[1].size(), 96u + 8u);
            EXPECT_EQ(
                RZ8SendBytes(img.m_avecLinkGroups[1].begin() + 96, img.m_avecLinkGroups[1].begin() + 102),
                cMAC);
            EXPECT_EQ(vecRZ8SendPayload(d->pcBuildLinkGroupMessage(1, 0, ulLinkCounter), 16),
                      img.m_avecLinkGroups[1]);
            EXPECT_EQ(img.m_aulLinkGroupCounters[1], ulLinkCounter);
            RZ8SendBytes ioNames(RZ8_IO_NAMES * RZ8_IO_NAME_SIZE);
            for (size_t i = 0; i < RZ8_IO_NAMES; ++i)
                std::memcpy(ioNames.data() + RZ8_IO_NAME_SIZE * i, d->m_szIONames[i].data(),
                            RZ8_IO_NAME_SIZE);
            EXPECT_EQ(s.m_vecIONames, ioNames);
            EXPECT_EQ(s.m_vecSecurity, vecRZ8SendPayload(d->pcBuildIOConfigMessage(), 4));
            const RZ8SendBytes& fir = img.m_avecFIR[5];
            ASSERT_EQ(fir.size(), 4096u);
            EXPECT_EQ(RZ8SendBytes(fir.begin() + 2800, fir.begin() + 2804),
                      (RZ8SendBytes{0x00, 0x00, 0x80, 0x3E}));
        },
        cOptions);
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ8SendEndToEnd, ::testing::Values(0.0, 0.1, 0.3),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return std::string(i.param == 0.0  ? "Clean"
                                                : i.param < 0.2 ? "TenPercentLost"
                                                                : "ThirtyPercentLost");
                         });
