// RZ8 presets through the panel's commands end to end inside a private network namespace: for each
// store flag the program stores its current settings into a preset of an emulated GF73 (the store
// window answering that flag), changes its settings, and recalls the preset. The unit stores and
// recalls on its own from the same frames; after each store the unit's preset and the program's are
// the same byte for byte, and after each recall their current settings are. A deleted preset is free
// on both sides.

#include "net/RZ8NetRig.h"

#include "devices/rz8/RZ8UIServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8StoreBytes = std::vector<uint8_t>;

const SRZ8NetUnit kRZ8StoreUnit{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x6B, 0x00, 0x01}, 114};

// The store window answers with the flags it is given.
class CRZ8StoreNetUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    uint32_t nRunPresetStoringDialog(CRZ8Device&, uint32_t) override { return m_ulAnswer; }
    uint32_t m_ulAnswer = 0;
};

RZ8StoreBytes vecStorePayload(CCommsMessage* p, size_t nOffset)
{
    std::unique_ptr<CCommsMessage> pc(p);
    if (!pc || size_t(pc->m_ulLength) < nOffset)
        return {};
    const uint8_t* pay = pc->pchGetPayload();
    return RZ8StoreBytes(pay + nOffset, pay + pc->m_ulLength);
}

// Image n of the program against image n of the unit, one line per difference.
std::vector<std::string> vecStoreDifferences(CRZ8Device& d, const CRZ8DeviceState& s, uint32_t n)
{
    std::vector<std::string> v;
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    const CRZ8EmulatedImage& u = s.cGetImage(int32_t(n));
    for (uint32_t c = 0; c < 16; ++c)
        if (vecStorePayload(d.pcBuildChannelSettingsMessage(c, n), 12) != u.m_avecChannels[c])
            v.push_back("channel " + std::to_string(c));
    for (uint32_t o = 0; o < 8; ++o)
        if (vecStorePayload(d.pcBuildChannelLimitsMessage(8 + o, n), 12) != u.m_avecLimits[o])
            v.push_back("limits of output " + std::to_string(o));
    if (vecStorePayload(d.pcBuildAllFailoverMessage(n), 8) != u.m_vecFailover)
        v.push_back("failovers");
    for (uint32_t m = 0; m < 8; ++m)
        if (vecStorePayload(d.pcBuildModuleInfoMessage(m, n), 12) != u.m_avecModules[m])
            v.push_back("module " + std::to_string(m));
    if (vecStorePayload(d.pcBuildChannelMapMessage(n), 8) != s.m_avecRouting[n])
        v.push_back("routing");
    if (vecStorePayload(d.pcBuildInputNameTableMessage(n), 4) != u.m_vecNetworkInputNames)
        v.push_back("network input names");
    if (vecStorePayload(d.pcBuildPresetNameMessage(n), 8) != s.m_avecNameRecords[n])
        v.push_back("name record");
    if (n > 0 && d.m_ucPresetInUse[n - 1] != s.m_cPresets.m_vecUsed[n - 1])
        v.push_back("in use");
    return v;
}

// The current settings take values of their own for round r, in every part a flag names, and the
// unit is sent them.
void vChangeCurrentSettings(CRZ8Device& d, int32_t r)
{
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    CRZ8ChannelSet& c = d.m_cCurrentChannels;
    for (uint32_t i = 0; i < 8; ++i)
    {
        c.m_acInputs[i].m_cGain.m_lGain = -10 * r - int32_t(i);
        c.m_acInputs[i].m_cDelay.m_ulDelay = 100u * uint32_t(r) + i;
        c.m_acInputs[i].m_acSourceGains[1].m_lGain = -20 * r;
        c.m_acOutputs[i].m_cGain.m_lGain = -15 * r - int32_t(i);
        c.m_acOutputs[i].m_acSourceGains[2].m_lGain = -30 * r;
        c.m_acOutputs[i].m_cDelay.m_ulDelay = 70u * uint32_t(r);
    }
    c.m_acFailovers[3].m_acSources[0].m_ucFlag = uint8_t(r & 1);
    for (uint32_t e = 0; e < 8; ++e)
        d.m_cCurrentOutputRouting.m_acEntries[e].m_ulSource = uint32_t(r + int32_t(e)) % 8;
    for (uint32_t n = 0; n < RZ8_NETWORK_INPUTS; ++n)
    {
        const std::string str = "Net " + std::to_string(r) + "-" + std::to_string(n);
        d.m_szCurrentDanteInputNames[n].fill(0);
        std::memcpy(d.m_szCurrentDanteInputNames[n].data(), str.data(), str.size());
    }
    d.m_cCurrentModules[0].m_strLabel = "Main " + std::to_string(r);
    for (uint32_t ch = 0; ch < 16; ++ch)
        d.vAddCommsMessage(d.pcBuildChannelSettingsMessage(ch, 0));
    d.vAddCommsMessage(d.pcBuildChannelMapMessage(0));
    d.vAddCommsMessage(d.pcBuildAllFailoverMessage(0));
    d.vAddCommsMessage(d.pcBuildModuleInfoMessage(0, 0));
    d.vAddCommsMessage(d.pcBuildInputNameTableMessage(0));
}

// The device's command as the core runs it: under the core's lock, except a command that asks the
// user, which takes that lock itself around all but its windows.
void vStoreNetCommand(CRZ8Device& d, int32_t lMethod, int32_t lEx1 = 0, uint32_t ulValue = 0)
{
    CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, lEx1, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = ulValue;
    std::unique_lock<std::recursive_mutex> lock(d.m_pCore->m_cMutex, std::defer_lock);
    if (!d.bAsksUser(v.m_cParamRef))
        lock.lock();
    d.ulExecuteCommand(v, CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
}

} // namespace

TEST(RZ8PresetStoreNet, EachStoreFlagIsStoredAndRecalledAlikeByTheUnitAndTheProgram)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0, kRZ8StoreUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8StoreNetUI cUI;
            IRZ8UIServices* pcPrevious = pcSetRZ8UIServices(&cUI);
            struct SRestore
            {
                IRZ8UIServices* p;
                ~SRestore() { pcSetRZ8UIServices(p); }
            } cRestore{pcPrevious};
            CRZ8Device* d = rig.pcWaitForDevice(15s);
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(rig.bWaitSettled(*d, 20s)) << "the settings were not read";

            for (uint32_t k = 0; k < 9; ++k)
            {
                const uint32_t F = 1u << k;
                SCOPED_TRACE("store flag " + std::to_string(F));
                vChangeCurrentSettings(*d, int32_t(k) + 1);
                ASSERT_TRUE(rig.bWaitSettled(*d));
                // Preset k, selected, stored with flag F.
                cUI.m_ulAnswer = F;
                vStoreNetCommand(*d, 19, 64, k);
                vStoreNetCommand(*d, 14);
                ASSERT_TRUE(rig.bWaitSettled(*d)) << "the store did not finish";
                {
                    const CRZ8DeviceState s = rig.cUnitState();
                    EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                    EXPECT_EQ(vecStoreDifferences(*d, s, k + 1), std::vector<std::string>{});
                    std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                    EXPECT_EQ(d->m_sPresetInfo[k].ulStoreFlags, F);
                    EXPECT_EQ(d->m_sPresetInfo[k].strGetName(), "Preset " + std::to_string(k + 1));
                }

                // Other settings, then the preset back by its flag.
                vChangeCurrentSettings(*d, int32_t(k) + 20);
                ASSERT_TRUE(rig.bWaitSettled(*d));
                vStoreNetCommand(*d, 15);
                ASSERT_TRUE(rig.bWaitSettled(*d)) << "the recall did not finish";
                const CRZ8DeviceState s = rig.cUnitState();
                EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                EXPECT_EQ(vecStoreDifferences(*d, s, 0), std::vector<std::string>{});
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                EXPECT_EQ(d->m_cDeviceInfo.m_ucActivePresetFlags, k + 1);
                // What the flag names came back; the input gains only with input processing.
                const int32_t lInputGain = d->m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain;
                EXPECT_EQ(lInputGain, F == RZ8_PRESET_INPUT_PROCESSING ? -10 * int32_t(k + 1) - 1
                                                                       : -10 * int32_t(k + 20) - 1);
            }

            // The last preset deleted (the question answered OK): free on both sides, its name back.
            vStoreNetCommand(*d, 16);
            ASSERT_TRUE(rig.bWaitSettled(*d));
            const CRZ8DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            EXPECT_EQ(d->m_ucPresetInUse[8], 0);
            EXPECT_EQ(s.m_cPresets.m_vecUsed[8], 0);
            EXPECT_EQ(RZ8StoreBytes(s.m_avecNameRecords[9].begin(), s.m_avecNameRecords[9].begin() + 9),
                      (RZ8StoreBytes{'P', 'r', 'e', 's', 'e', 't', ' ', '9', 0}));
            EXPECT_EQ(d->m_sPresetInfo[8].strGetName(), "Preset 9");
        });
}
