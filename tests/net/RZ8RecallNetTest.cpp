// RZ8 preset recall end to end inside a private network namespace: the program stores nine presets
// on an emulated GF73, one for each recall flag, each with settings of its own; it then recalls each
// in turn. The unit applies the preset to its current settings by the flags on its own, the program
// applies its mirror of the preset, and afterwards the unit's current image and the program's are the
// same byte for byte (two independent appliers of the same tables).

#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8RecallBytes = std::vector<uint8_t>;

RZ8RecallBytes vecRecallPayloadFrom(CCommsMessage* p, size_t nOffset)
{
    std::unique_ptr<CCommsMessage> pc(p);
    if (!pc || size_t(pc->m_ulLength) < nOffset)
        return {};
    const uint8_t* pay = pc->pchGetPayload();
    return RZ8RecallBytes(pay + nOffset, pay + pc->m_ulLength);
}

// Module slot 0: one way on output 0, in the current settings and in every preset, so that module
// parts take part.
void vRecallNetModule(CModuleInfo& m, int32_t lVariant)
{
    m.m_cGUID.m_UUID.fill(0x5A);
    m.m_strLabel = "Main " + std::to_string(lVariant);
    m.m_ulNumWays = 1;
    m.m_ucWayOutputs = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}

// Preset k (0-8) holds values that differ from the current settings and from every other preset in
// every part, and recalls part 1 << k; input 2, network input 3, failover 4 and routing entry 5
// are left out of the recall, and input 3 keeps its delay.
void vFillRecallNetPreset(CRZ8Device& d, uint32_t k)
{
    const int32_t v = int32_t(k) + 1;
    CRZ8SettingsImage& p = *d.pcGetImage(k + 1);
    for (uint32_t c = 0; c < 8; ++c)
    {
        CRZ8InputChannel& in = p.m_cChannels.m_acInputs[c];
        in.m_cGain.m_lGain = -100 * v - int32_t(c);
        in.m_cDelay.m_ulDelay = 1000u * uint32_t(v) + c;
        in.m_acSourceGains[1].m_lGain = -200 * v;
        in.m_cInputInfo.vSetName("In " + std::to_string(v));
        CRZ8OutputChannel& out = p.m_cChannels.m_acOutputs[c];
        out.m_cGain.m_lGain = -150 * v - int32_t(c);
        out.m_cDelay.m_ulDelay = 700u * uint32_t(v);
        out.m_acSourceGains[2].m_lGain = -300 * v;
        out.m_acBands[0].vSetGroupId(FILTER_GROUP_CHANNEL);
        out.m_acBands[0].vSetBandIndex(0);
        out.m_acBands[0].m_lGain = 50 * v;
    }
    for (uint32_t r = 0; r < 8; ++r)
        p.m_cOutputRouting.m_acEntries[r].m_ulSource = (r + k + 1) % 8;
    p.m_cChannels.m_acFailovers[4].m_acSources[0].m_ucFlag = 1;
    for (uint32_t n = 0; n < RZ8_NETWORK_INPUTS; ++n)
    {
        const std::string s = "Net " + std::to_string(v) + "-" + std::to_string(n);
        p.m_aszDanteInputNames[n].fill(0);
        std::memcpy(p.m_aszDanteInputNames[n].data(), s.data(), s.size());
    }
    vRecallNetModule(p.m_acModules[0], v);
    // The other slots as the unit has them now (empty), so that every module has the same shape.
    for (uint32_t m = 1; m < RZ8_MODULE_SLOTS; ++m)
        p.m_acModules[m] = d.m_cCurrentModules[m];
    RZ8PresetInfo& r = d.m_sPresetInfo[k];
    r.vSetName("Scene " + std::to_string(v));
    r.ulStoreFlags = 0x7F;
    r.ulRecallFlags = 1u << k;
    r.ucInputMask[2] = 0x20;
    r.ucInputMask[3] = 0x10;
    r.ucInputSourceMask[2] = 0x0F;
    r.ulDanteNameMask = 1u << 3;
    r.ulFailoverMask = 1u << 4;
    r.ulRoutingMask = 1u << 5;
    d.m_ucPresetInUse[k] = 1;
}

// Everything of preset k + 1 to the unit.
void vSendRecallNetPreset(CRZ8Device& d, uint32_t k)
{
    const uint32_t n = k + 1;
    d.vAddCommsMessage(d.pcBuildPresetNameMessage(n));
    for (uint32_t c = 0; c < 16; ++c)
        d.vAddCommsMessage(d.pcBuildChannelSettingsMessage(c, n));
    for (uint32_t c = 8; c < 16; ++c)
        d.vAddCommsMessage(d.pcBuildChannelLimitsMessage(c, n));
    d.vAddCommsMessage(d.pcBuildChannelMapMessage(n));
    d.vAddCommsMessage(d.pcBuildAllFailoverMessage(n));
    for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
        d.vAddCommsMessage(d.pcBuildModuleInfoMessage(m, n));
    d.vAddCommsMessage(d.pcBuildInputNameTableMessage(n));
}

// The differences between the program's current image and the unit's, one line each.
std::vector<std::string> vecRecallDifferences(CRZ8Device& d, const CRZ8DeviceState& s)
{
    std::vector<std::string> v;
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    const CRZ8EmulatedImage& u = s.cGetImage(0);
    for (uint32_t c = 0; c < 16; ++c)
        if (vecRecallPayloadFrom(d.pcBuildChannelSettingsMessage(c, 0), 12) != u.m_avecChannels[c])
            v.push_back("channel " + std::to_string(c));
    for (uint32_t o = 0; o < 8; ++o)
        if (vecRecallPayloadFrom(d.pcBuildChannelLimitsMessage(8 + o, 0), 12) != u.m_avecLimits[o])
            v.push_back("limits of output " + std::to_string(o));
    for (uint32_t r = 0; r < 8; ++r)
        if (vecRecallPayloadFrom(d.pcBuildFailoverMessage(r, 0), 12) !=
            RZ8RecallBytes(u.m_vecFailover.begin() + 48 * r, u.m_vecFailover.begin() + 48 * (r + 1)))
            v.push_back("failover " + std::to_string(r));
    for (uint32_t m = 0; m < 8; ++m)
        if (vecRecallPayloadFrom(d.pcBuildModuleInfoMessage(m, 0), 12) != u.m_avecModules[m])
            v.push_back("module " + std::to_string(m));
    if (vecRecallPayloadFrom(d.pcBuildChannelMapMessage(0), 8) != s.m_avecRouting[0])
        v.push_back("routing");
    if (vecRecallPayloadFrom(d.pcBuildInputNameTableMessage(0), 4) != u.m_vecNetworkInputNames)
        v.push_back("network input names");
    if (vecRecallPayloadFrom(d.pcBuildPresetNameMessage(0), 8) != s.m_avecNameRecords[0])
        v.push_back("name record");
    return v;
}

} // namespace

TEST(RZ8RecallNet, EachRecallFlagLeavesTheUnitAndTheProgramWithTheSameCurrentSettings)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = {0x00, 0x1D, 0xC1, 0x6A, 0x00, 0x01};
            cUnit.ulSeed = 115;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* d = rig.pcWaitForDevice(15s);
            ASSERT_NE(d, nullptr);
            // Only tried: the watch never keeps the comms thread from the link.
            const auto idle = [&]
            {
                std::unique_lock<std::recursive_mutex> lock(d->m_cCommsMutex, std::try_to_lock);
                return lock.owns_lock() && !d->m_bBulkLoad && d->nGetQueueLength() == 0 &&
                       !d->bHasMessageInFlight();
            };
            ASSERT_TRUE(bWaitUntil(idle, 20s)) << "the settings were not read";

            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                vRecallNetModule(d->m_cCurrentModules[0], 0);
                d->vAddCommsMessage(d->pcBuildModuleInfoMessage(0, 0));
                for (uint32_t k = 0; k < 9; ++k)
                {
                    vFillRecallNetPreset(*d, k);
                    vSendRecallNetPreset(*d, k);
                }
            }
            ASSERT_TRUE(bWaitUntil(idle, 30s)) << "the presets were not stored";
            {
                const CRZ8DeviceState s = rig.cUnitState();
                ASSERT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                ASSERT_EQ(vecRecallDifferences(*d, s), std::vector<std::string>{});
            }

            for (uint32_t k = 0; k < 9; ++k)
            {
                SCOPED_TRACE("recall flag " + std::to_string(1u << k));
                {
                    std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                    d->vRecallPreset(k);
                    EXPECT_EQ(d->m_cDeviceInfo.m_ucActivePresetFlags & 0x7F, k + 1);
                }
                ASSERT_TRUE(bWaitUntil(idle, 8s)) << "the recall did not finish";
                const CRZ8DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                EXPECT_EQ(vecRecallDifferences(*d, s), std::vector<std::string>{});
            }
            // The last recalls changed what their flags name: the routing of preset 7, the
            // input processing of preset 2 but not the excluded input 2.
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            EXPECT_EQ(d->m_cCurrentOutputRouting.m_acEntries[0].m_ulSource, 7u);
            EXPECT_EQ(d->m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain, -201);
            EXPECT_NE(d->m_cCurrentChannels.m_acInputs[2].m_cGain.m_lGain, -202);
            EXPECT_EQ(d->m_cCurrentChannels.m_acInputs[3].m_cGain.m_lGain, -203);
            EXPECT_NE(d->m_cCurrentChannels.m_acInputs[3].m_cDelay.m_ulDelay, 2003u);
        });
}
