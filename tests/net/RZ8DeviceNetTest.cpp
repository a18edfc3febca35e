// The RZ8 device object end to end inside a private network namespace: an emulated GF73 answers the
// program's discovery, the family's creator makes an RZ8 device of it whose link connects, and the
// settings messages the device builds (name, name records, output routing) arrive in the unit's
// image byte for byte, with and without lost frames.

#include "net/RZ8NetRig.h"

#include "devices/rz8/RZ8Family.h"
#include "foundation/SharedHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace std::chrono_literals;

namespace
{

using RZ8NetBytes = std::vector<uint8_t>;

// The payload of a message from the given offset on.
RZ8NetBytes vecRZ8PayloadFrom(CCommsMessage* p, size_t nOffset)
{
    // The function takes ownership of the message and frees it on return, so pass it only a
    // freshly built message that is not in the device's queue.
    std::unique_ptr<CCommsMessage> pc(p);
    // A null message or one shorter than the offset gives an empty vector instead of a read past
    // the end. A payload of exactly the offset's length also comes back empty.
    if (!pc || static_cast<size_t>(pc->m_ulLength) < nOffset)
        return {};
    const uint8_t* pay = pc->pchGetPayload();
    return RZ8NetBytes(pay + nOffset, pay + pc->m_ulLength);
}

// Returns void because the ASSERT macros leave the function with a plain return. dLoss is a
// fraction: 0.1 loses a tenth of the frames.
void vRunRZ8DeviceNet(double dLoss)
{
    CRZ8NetRig rig(dLoss, SRZ8NetUnit{600, {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x21}, 8});
    ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
    ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
    {
        CRZ8Device* d = rig.pcWaitForDevice(15s);
        ASSERT_NE(d, nullptr) << "no RZ8 device came online";
        EXPECT_EQ(d->m_ulModelId, 600);
        EXPECT_EQ(d->ulGetNumOutputs(), 8u);

        auto unit = [&] { return rig.cUnitState(); };

        // A new device object and a reset unit hold the same channel settings and limits (two
        // writers of the same tables).
        {
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            const CRZ8DeviceState s = unit();
            // Channels 0-7 are the inputs and 8-15 the outputs. Offset 12 skips the three words
            // before the record: channel, image and length.
            for (uint32_t ch = 0; ch < 16; ++ch)
                EXPECT_EQ(vecRZ8PayloadFrom(d->pcBuildChannelSettingsMessage(ch, 0), 12),
                          s.cGetImage(0).m_avecChannels[ch])
                    << "channel " << ch;
            // Limits exist for outputs only, so channel 8 is entry 0 of the image's limits.
            EXPECT_EQ(vecRZ8PayloadFrom(d->pcBuildChannelLimitsMessage(8, 0), 12),
                      s.cGetImage(0).m_avecLimits[0]);
        }

        // Settings that differ from a reset unit's, sent with every settings message.
        struct SExpect
        {
            // Declared outside the locked block because the expected bytes are compared after the
            // lock has been released and the queue has drained.
            RZ8NetBytes record, routing, input, output, limits, failover, module, group, link, ioNames,
                security, names;
        } e;
        {
            // One lock covers the edits, the expected bytes and the queueing, so both builds of
            // each message see the same settings.
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            d->m_strName = CXPString("Main Left");
            RZ8PresetInfo& r = d->m_sPresetInfo[6];
            r.vSetName("Matinee");
            r.ulStoreFlags = 0x40;
            // Entries 0-7 take the sources in reverse, and entries 24-31 are network outputs 9-16,
            // which carry nothing in a reset unit and so need a source type as well. For i = 0,
            // entry 0 takes source 7 and entry 24 takes source 0.
            for (uint32_t i = 0; i < 8; ++i)
            {
                d->m_cCurrentOutputRouting.m_acEntries[i].m_ulSource = 7 - i;
                d->m_cCurrentOutputRouting.m_acEntries[16 + 8 + i].m_ulSource = i;
                d->m_cCurrentOutputRouting.m_acEntries[16 + 8 + i].m_ucEnable = RZ8_SOURCE_INPUT_CHANNEL;
            }
            // Image 3 is a preset, so these edits must arrive there and not in the current
            // settings, which are image 0.
            CRZ8ChannelSet& cSet = *d->pcGetChannelSet(3);
            cSet.m_acInputs[2].m_cGain.m_lGain = -450;
            // Group id -2 marks a band as the channel's own. The band index is separate from the
            // place in the pool: here place 4 holds band index 0.
            cSet.m_acInputs[2].m_acBands[4].vSetGroupId(-2);
            cSet.m_acInputs[2].m_acBands[4].vSetBandIndex(0);
            cSet.m_acInputs[2].m_acBands[4].m_lGain = 300;
            cSet.m_acInputs[2].m_cInputInfo.vSetName("Lectern");
            cSet.m_acOutputs[1].m_cDelay.m_ulDelay = 2500;
            cSet.m_acOutputs[1].m_acBands[0].vSetGroupId(-2);
            cSet.m_acOutputs[1].m_acBands[0].vSetBandIndex(0);
            (*d->pcGetLimits(3))[1].m_acBandLimits[0].lGainMax = 600;
            cSet.m_acFailovers[1].m_acSources[0].m_ucFlag = 1;
            (*d->pcGetModules(3))[3].m_strName = "Delay Fill";
            CRZ8SystemGroupSlot& g = d->m_cCurrentSystemGroups[2];
            g.vSetName("Mains");
            g.cGuid.m_UUID[0] = 0x51;
            g.sMember[0] = {d->m_ulDeviceId, {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x21}, 3};
            CRZ8LinkGroupSlot& l = d->m_cCurrentLinkGroups[1];
            l.vSetName("Inputs");
            l.cGuid.m_UUID[1] = 0x52;
            l.ulKind = 1;
            std::memcpy(d->m_szIONames[0].data(), "Lectern Mic", 11);
            d->m_cSecuritySettings.m_sUserProfile[1].ulPIN = 2468;
            std::memcpy(d->m_szCurrentDanteInputNames[3].data(), "Dante 4", 7);
            d->m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_ulFlags = 1;
            d->m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_lTaps = 1024;
            // The coefficients travel in 1024-byte blocks of 256 floats, so number 700 lies in
            // block 2, at position 188. The check therefore depends on more than the first block
            // arriving.
            d->m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_afCoefficients[700] = 0.25f;

            // The offset skips each message's header words: two for a name record or routing
            // (image, length), three for the image 3 records, and four for group and link slots
            // (slot, image, counter, length).
            e.record = vecRZ8PayloadFrom(d->pcBuildPresetNameMessage(7), 8);
            e.routing = vecRZ8PayloadFrom(d->pcBuildChannelMapMessage(0), 8);
            e.input = vecRZ8PayloadFrom(d->pcBuildChannelSettingsMessage(2, 3), 12);
            e.output = vecRZ8PayloadFrom(d->pcBuildChannelSettingsMessage(9, 3), 12);
            e.limits = vecRZ8PayloadFrom(d->pcBuildChannelLimitsMessage(9, 3), 12);
            e.failover = vecRZ8PayloadFrom(d->pcBuildFailoverMessage(1, 3), 12);
            e.module = vecRZ8PayloadFrom(d->pcBuildModuleInfoMessage(3, 3), 12);
            e.group = vecRZ8PayloadFrom(d->pcBuildSystemGroupMessage(2, 0, 5), 16);
            e.link = vecRZ8PayloadFrom(d->pcBuildLinkGroupMessage(1, 0, 6), 16);
            // The expected table is put together by hand, 32 names of 16 bytes, because
            // vSendMatrixBlock queues its message without handing it back.
            e.ioNames = RZ8NetBytes(512);
            for (size_t n = 0; n < 32; ++n)
                std::memcpy(e.ioNames.data() + 16 * n, d->m_szIONames[n].data(), 16);
            e.security = vecRZ8PayloadFrom(d->pcBuildIOConfigMessage(), 4);
            e.names = vecRZ8PayloadFrom(d->pcBuildInputNameTableMessage(0), 4);

            d->vSendDeviceName();
            // The messages are built a second time because vecRZ8PayloadFrom has already freed the
            // first ones.
            d->vAddCommsMessage(d->pcBuildPresetNameMessage(7));
            d->vAddCommsMessage(d->pcBuildChannelMapMessage(0));
            d->vAddCommsMessage(d->pcBuildChannelSettingsMessage(2, 3));
            d->vAddCommsMessage(d->pcBuildChannelSettingsMessage(9, 3));
            d->vAddCommsMessage(d->pcBuildChannelLimitsMessage(9, 3));
            d->vAddCommsMessage(d->pcBuildFailoverMessage(1, 3));
            d->vAddCommsMessage(d->pcBuildModuleInfoMessage(3, 3));
            CCommsMessage* pcGroup = d->pcBuildSystemGroupMessage(2, 0, 5);
            pcGroup->m_bNoRepeatCheck = true;
            d->vAddCommsMessage(pcGroup);
            d->vAddCommsMessage(d->pcBuildLinkGroupMessage(1, 0, 6));
            d->vSendMatrixBlock();
            d->vAddCommsMessage(d->pcBuildIOConfigMessage());
            d->vAddCommsMessage(d->pcBuildInputNameTableMessage(0));
            d->vQueueFIRCoefficients(5, 0);
        }
        // The fixed sizes rule out an empty result from vecRZ8PayloadFrom. Routing is 32 entries
        // of 8 bytes, 256 in all.
        ASSERT_EQ(e.record.size(), 420u);
        ASSERT_EQ(e.routing.size(), 256u);

        // The wait runs with the lock released. An empty queue is not enough, since the last
        // message may still be in flight.
        EXPECT_TRUE(bWaitUntil([&] { return d->nGetQueueLength() == 0 && !d->bHasMessageInFlight(); }, 30s));
        const CRZ8DeviceState s = unit();
        EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
        EXPECT_EQ(s.m_avecNameRecords[7], e.record);
        EXPECT_EQ(s.m_avecRouting[0], e.routing);
        EXPECT_EQ(s.cGetImage(3).m_avecChannels[2], e.input);
        EXPECT_EQ(s.cGetImage(3).m_avecChannels[9], e.output);
        EXPECT_EQ(s.cGetImage(3).m_avecLimits[1], e.limits);
        // The failover block holds 48 bytes per input, so input 1 occupies bytes 48 to 95.
        EXPECT_EQ(
            RZ8NetBytes(s.cGetImage(3).m_vecFailover.begin() + 48, s.cGetImage(3).m_vecFailover.begin() + 96),
            e.failover);
        EXPECT_EQ(s.cGetImage(3).m_avecModules[3], e.module);
        EXPECT_EQ(s.cGetImage(0).m_avecSystemGroups[2], e.group);
        // The counter travels in the message header, outside the compared record, so it is checked
        // separately against the 5 passed when building.
        EXPECT_EQ(s.cGetImage(0).m_aulSystemGroupCounters[2], 5u);
        EXPECT_EQ(s.cGetImage(0).m_avecLinkGroups[1], e.link);
        EXPECT_EQ(s.m_vecIONames, e.ioNames);
        EXPECT_EQ(s.m_vecSecurity, e.security);
        EXPECT_EQ(s.cGetImage(0).m_vecNetworkInputNames, e.names);
        const RZ8NetBytes& fir = s.cGetImage(0).m_avecFIR[5];
        ASSERT_EQ(fir.size(), 4096u);
        // Coefficient 700 starts at byte 700 * 4 = 2800. The float 0.25 is 0x3E800000, stored low
        // byte first.
        EXPECT_EQ(RZ8NetBytes(fir.begin() + 2800, fir.begin() + 2804), (RZ8NetBytes{0x00, 0x00, 0x80, 0x3E}));
    }
}

} // namespace

TEST(RZ8DeviceNet, DiscoveredUnitBecomesAnRZ8DeviceAndTakesItsSettingsMessages)
{
    VANTOR_RUN_IN_NET_NAMESPACE([] { vRunRZ8DeviceNet(0.0); });
}

TEST(RZ8DeviceNet, SettingsMessagesArriveWithATenthOfTheFramesLost)
{
    // The same checks apply under loss, so a dropped frame has to be made up for before the
    // 30-second wait ends.
    VANTOR_RUN_IN_NET_NAMESPACE([] { vRunRZ8DeviceNet(0.1); });
}
