// Whether an RZ8 control is enabled, hidden or locked: the device-level rules of settings transfer,
// security, presets and panel state; the processing objects' own lock information behind channel
// references; band numbers past the channel's bands; references outside the records.

#include "RZ8ParamsSupport.h"

#include "model/LinkGroup.h"

using namespace rz8paramtest;

namespace
{

class RZ8Availability : public RZ8ParamsFixture
{
protected:
    bool bEnabled(int32_t c, int32_t lObj, int32_t lMethod, int32_t a = 0, int32_t b = 0)
    {
        return dev().bIsParameterEnabled(ParamRef{id(), c, lObj, lMethod, a, b});
    }
    bool bHidden(int32_t c, int32_t lObj, int32_t lMethod, int32_t a = 0, int32_t b = 0)
    {
        return dev().bIsParameterHidden(ParamRef{id(), c, lObj, lMethod, a, b});
    }
    bool bLocked(int32_t c, int32_t lObj, int32_t lMethod, int32_t a = 0, int32_t b = 0)
    {
        return dev().bIsParameterLocked(ParamRef{id(), c, lObj, lMethod, a, b});
    }
    void vSecurity(bool bOn, int32_t nUser)
    {
        dev().m_cDeviceInfo.m_ulFlags =
            bOn ? (dev().m_cDeviceInfo.m_ulFlags | 0x80u) : (dev().m_cDeviceInfo.m_ulFlags & ~0x80u);
        dev().m_nActiveSecurityUser = nUser;
    }
};

TEST_F(RZ8Availability, SettingsTransferAndSecurityDisableTheirDeviceMethods)
{
    EXPECT_TRUE(bEnabled(-1, 0, 12));
    dev().m_bBulkLoad = true;
    EXPECT_FALSE(bEnabled(-1, 0, 12));
    EXPECT_FALSE(bEnabled(-1, 0, 117));
    EXPECT_TRUE(bEnabled(-1, 0, 11));
    dev().m_bBulkLoad = false;

    // Security on, nobody logged in.
    vSecurity(true, -1);
    EXPECT_FALSE(bEnabled(-1, 0, 0));
    EXPECT_FALSE(bEnabled(-1, 0, 143));
    EXPECT_TRUE(bEnabled(-1, 0, 95));
    EXPECT_FALSE(bEnabled(-1, 0, 94));
    EXPECT_FALSE(bEnabled(-1, 0, 97));
    EXPECT_FALSE(bEnabled(-1, 0, 96));
    // User 0 logged in.
    vSecurity(true, 0);
    EXPECT_TRUE(bEnabled(-1, 0, 0));
    EXPECT_TRUE(bEnabled(-1, 0, 94));
    EXPECT_TRUE(bEnabled(-1, 0, 97));
    EXPECT_FALSE(bEnabled(-1, 0, 95));
    // Another user: the view methods stay closed, logging out is open.
    vSecurity(true, 2);
    EXPECT_FALSE(bEnabled(-1, 0, 101));
    EXPECT_TRUE(bEnabled(-1, 0, 97));
    EXPECT_FALSE(bEnabled(-1, 0, 119));
    // Security off: only setting it up is offered, and not during a transfer.
    vSecurity(false, -1);
    EXPECT_TRUE(bEnabled(-1, 0, 96));
    dev().m_bBulkLoad = true;
    EXPECT_FALSE(bEnabled(-1, 0, 96));
    // The device level is never hidden or locked.
    EXPECT_FALSE(bHidden(-1, 0, 12));
    EXPECT_FALSE(bLocked(-1, 0, 12));
}

TEST_F(RZ8Availability, DeviceMethodsFollowPresetsPanelAndConnection)
{
    // Failover record 3: selector 2 is offered only while selectors 0 and 1 both have modes above 1.
    auto& f = dev().m_cCurrentChannels.m_acFailovers[3].m_acSources;
    f[0].m_ucSourceType = 2;
    f[1].m_ucSourceType = 1;
    EXPECT_TRUE(bEnabled(-1, 3, 66, 0));
    EXPECT_TRUE(bEnabled(-1, 3, 66, 1));
    EXPECT_FALSE(bEnabled(-1, 3, 66, 2));
    f[1].m_ucSourceType = 3;
    EXPECT_TRUE(bEnabled(-1, 3, 66, 2));
    EXPECT_FALSE(bEnabled(-1, 3, 66, 3)); // no selector 3
    EXPECT_FALSE(bEnabled(-1, 8, 66, 0)); // no record 8

    // Recall-flag pages need a preset in use with the flag set.
    EXPECT_FALSE(bEnabled(-1, 0, 80));
    EXPECT_FALSE(bEnabled(-1, 0, 103));
    vUsePreset(0, "A");
    dev().m_sPresetInfo[0].ulRecallFlags = 0x4;
    EXPECT_TRUE(bEnabled(-1, 0, 80));
    EXPECT_FALSE(bEnabled(-1, 0, 79));
    EXPECT_TRUE(bEnabled(-1, 0, 87));
    EXPECT_TRUE(bEnabled(-1, 0, 103));
    dev().m_ulActivePreset = 64;
    EXPECT_FALSE(bEnabled(-1, 0, 80));

    // Network settings: editing and connected; fixed addresses also the mode byte.
    EXPECT_FALSE(bEnabled(-1, 0, 69));
    dev().m_bShowAdvanced = true;
    EXPECT_FALSE(bEnabled(-1, 0, 69));
    dev().m_bConnected = true;
    EXPECT_TRUE(bEnabled(-1, 0, 69));
    EXPECT_FALSE(bEnabled(-1, 0, 70));
    dev().m_cDeviceInfoCopy.m_ucAddressMode = 1;
    EXPECT_TRUE(bEnabled(-1, 0, 70));

    // Panel state: the FIR view closes 8 and 10; PEQ methods need own bands on the edited channel.
    panel().m_nView = 44;
    EXPECT_FALSE(bEnabled(-1, 0, 8));
    panel().m_nView = 0;
    EXPECT_TRUE(bEnabled(-1, 0, 8));
    EXPECT_FALSE(bEnabled(-1, 0, 46)); // no edited channel
    panel().m_nEdited = 9;
    EXPECT_FALSE(bEnabled(-1, 0, 46));
    vOwnBand(dev().m_cCurrentChannels.m_acOutputs[1].m_acBands[4], 0, 100000);
    EXPECT_TRUE(bEnabled(-1, 0, 46));
    EXPECT_TRUE(bEnabled(-1, 9, 62));
    EXPECT_FALSE(bEnabled(-1, 16, 62));
    // FIR options of an output close with bit 3 of its FIR flags.
    dev().m_cCurrentChannels.m_acOutputs[2].m_cFIR.m_ulFlags = 0x8;
    EXPECT_FALSE(bEnabled(-1, 0, 36, 2));
    EXPECT_TRUE(bEnabled(-1, 0, 36, 1));
    EXPECT_FALSE(bEnabled(-1, 0, 36, 8));
    // The selected module's property-118 flag closes 1005.
    panel().m_nModule = 2;
    EXPECT_TRUE(bEnabled(-1, 0, 1005));
    dev().m_cCurrentModules[2].m_ulFlags = 0x2;
    EXPECT_FALSE(bEnabled(-1, 0, 1005));
}

TEST_F(RZ8Availability, BandAddAndRemove)
{
    // 1004 on an input is disabled only for band -1.
    EXPECT_TRUE(bEnabled(-1, 0, 1004, 3, 0));
    EXPECT_FALSE(bEnabled(-1, 0, 1004, 3, -1));
    // An output without own bands cannot lose one; with one at default limits it can.
    EXPECT_FALSE(bEnabled(-1, 0, 1004, 10, 0));
    CRZ8OutputChannel& out = dev().m_cCurrentChannels.m_acOutputs[2];
    vOwnBand(out.m_acBands[0], 0, 100000);
    EXPECT_TRUE(bEnabled(-1, 0, 1004, 10, 0));
    dev().m_cCurrentLimits[2].m_acBandLimits[0].lGainMin = -100; // limits no longer the defaults
    EXPECT_FALSE(bEnabled(-1, 0, 1004, 10, 0));
    EXPECT_TRUE(bEnabled(-1, 0, 1004, 16, 0));

    // 1003: fewer than 50 bands in use.
    EXPECT_TRUE(bEnabled(-1, 0, 1003, 10));
    for (size_t k = 1; k < RZ8_PEQ_BANDS; ++k)
        COutputBands(out).group(3, uint8_t(k), k, 100000);
    EXPECT_FALSE(bEnabled(-1, 0, 1003, 10));
    EXPECT_TRUE(bEnabled(-1, 0, 1003, 2));
    EXPECT_FALSE(bEnabled(-1, 0, 1003, 16));
    // A module whose property-118 flag is set takes no band at all.
    out.m_acBands[49].vSetDefaults();
    EXPECT_TRUE(bEnabled(-1, 0, 1003, 10));
    dev().m_cCurrentModules[2].m_ulFlags = 0x2;
    EXPECT_FALSE(bEnabled(-1, 0, 1003, 10));
}

// The output delay's limits decide its availability: mask 2 locks and disables, 4 and bit 31 also
// hide, 0 none of them; the input's delay is never hidden or locked.
TEST_F(RZ8Availability, DelayLimitsMaskTable)
{
    struct Row
    {
        uint32_t ulMask;
        bool bEnabled, bHidden, bLocked;
    } rows[] = {
        {0x00000002, false, false, true},
        {0x00000004, false, true, true},
        {0x80000000, false, true, true},
        {0x00000000, true, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << std::hex << r.ulMask);
        dev().m_cCurrentLimits[1].m_cDelayLimit.ulLockMask = r.ulMask;
        EXPECT_EQ(bEnabled(9, 2, 0), r.bEnabled);
        EXPECT_EQ(bHidden(9, 2, 0), r.bHidden);
        EXPECT_EQ(bLocked(9, 2, 0), r.bLocked);
    }
    dev().m_cCurrentChannels.m_acInputs[1].m_cDelay.m_ucLockByte = 0x81;
    EXPECT_FALSE(bEnabled(1, 2, 0));
    EXPECT_FALSE(bHidden(1, 2, 0));
    EXPECT_FALSE(bLocked(1, 2, 0));
    // Other delay methods of an output: enabled, hidden and locked.
    EXPECT_TRUE(bEnabled(9, 2, 1));
    EXPECT_TRUE(bHidden(9, 2, 1));
    EXPECT_TRUE(bLocked(9, 2, 1));
}

TEST_F(RZ8Availability, BandNumbersCountOwnBandsThenTheFilters)
{
    CRZ8OutputChannel& out = dev().m_cCurrentChannels.m_acOutputs[3];
    COutputBands(out).own(0, 8, 100000).own(1, 2, 200000);
    // Lock the second own band (band index 1, pool position 2) and the low-pass through their limits.
    dev().m_cCurrentLimits[3].m_acBandLimits[2].ulLockMask = 0x80000000;
    dev().m_cCurrentLimits[3].m_cLowPassLimit.ulLockMask = 0x80000000;
    const int32_t c = 11;
    EXPECT_TRUE(bEnabled(c, 3, 1, 0));
    EXPECT_FALSE(bLocked(c, 3, 1, 0));
    EXPECT_EQ(bLocked(c, 3, 1, 1), out.m_acBands[2].bIsParameterLocked(ParamRef{id(), c, 3, 1, 1, 0}));
    EXPECT_TRUE(bLocked(c, 3, 1, 1));
    EXPECT_EQ(bEnabled(c, 3, 1, 2), out.m_cHighPass.bIsParameterEnabled(ParamRef{id(), c, 3, 1, 2, 0}));
    EXPECT_TRUE(bLocked(c, 3, CFilterObj::FREQUENCY, 3)); // the low-pass
    // Band number 4 names nothing: disabled, hidden, not locked; 50 and 51 are no aliases here.
    for (int32_t b : {4, 50, 51})
    {
        EXPECT_FALSE(bEnabled(c, 3, 1, b)) << b;
        EXPECT_TRUE(bHidden(c, 3, 1, b)) << b;
        EXPECT_FALSE(bLocked(c, 3, 1, b)) << b;
    }
    // An input's band is never locked by this test, whatever its lock information.
    CFilterDynObj& in = dev().m_cCurrentChannels.m_acInputs[0].m_acBands[0];
    vOwnBand(in, 0, 100000);
    in.m_ucLockByte = 0x80;
    EXPECT_FALSE(bLocked(0, 3, 1, 0));
}

TEST_F(RZ8Availability, ChannelObjectsAndReferencesOutsideTheRecords)
{
    struct Row
    {
        int32_t c, lObj, lMethod, a, b;
        bool bEnabled, bHidden, bLocked;
    } rows[] = {
        {3, 5, 0, 0, 0, true, false, false},    // compressor: enabled
        {3, 7, 0, 0, 0, true, false, false},    // meters
        {9, 100, 0, 0, 0, true, false, false},  // edit limits
        {3, 102, 0, -1, 0, false, true, false}, // no band selected
        {3, 102, 0, 2, 0, true, false, false},
        {3, -1, 1006, 0, 0, true, false, false},
        {3, -1, 98, 0, 0, false, false, false},
        {3, 55, 0, 0, 0, false, false, false}, // an object the channel does not have
        {16, 0, 0, 0, 0, false, false, false}, // past the channels
        {-7, 0, 0, 0, 0, false, false, false},
        {3, 1, 0, 0, 4, false, false, false},     // source gain 4
        {3, 17, 0, -1, 0, false, false, false},   // selector -1
        {3, 6, 4, 3, 0, false, true, false},      // no dynamic EQ band 3: method 4 hidden
        {9, 9, 0, -1, 0, false, true, false},     // an output's dynamic EQ meter -1
        {3, 16, 0, 0, 0, false, false, false},    // inputs have no limiter
        {-3, 100, 101, 5, 0, true, false, false}, // group levels take the channel tables
        {-4, 0, 0, 5, 0, false, false, false},
        {-2, 0, 0, 9, 0, true, false, false}, // module slot 9: nothing to test
        {-2, 100, 102, 1, 0, true, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "{" << r.c << ", " << r.lObj << ", " << r.lMethod << ", " << r.a
                                        << ", " << r.b << "}");
        EXPECT_EQ(bEnabled(r.c, r.lObj, r.lMethod, r.a, r.b), r.bEnabled);
        EXPECT_EQ(bHidden(r.c, r.lObj, r.lMethod, r.a, r.b), r.bHidden);
        EXPECT_EQ(bLocked(r.c, r.lObj, r.lMethod, r.a, r.b), r.bLocked);
    }
    // The output's main gain follows its limits; the input's is never hidden or locked.
    dev().m_cCurrentLimits[0].m_cGainLimit.ulLockMask = 0x80000000;
    EXPECT_TRUE(bLocked(8, 0, 0));
    EXPECT_TRUE(bHidden(8, 0, 0));
    dev().m_cCurrentChannels.m_acInputs[0].m_cGain.m_ucLockByte = 0x80;
    EXPECT_FALSE(bEnabled(0, 0, 0));
    EXPECT_FALSE(bLocked(0, 0, 0));
    EXPECT_FALSE(bHidden(0, 0, 0));
    // The module level asks the module's gain and delay.
    dev().m_cCurrentModules[4].m_cDelay.m_ucLockByte = 0x81;
    EXPECT_FALSE(bEnabled(-2, 2, 0, 4));
    EXPECT_TRUE(bLocked(-2, 2, 0, 4));
}

} // namespace

namespace
{
// A PEQ band of a module in a module link is added on every member's output of the same way: each
// must have room. A link the core does not know has no members to ask.
TEST_F(RZ8Availability, BandAddOnALinkedModuleAsksEveryMember)
{
    static const uint8_t s_aucOther[6] = {0x00, 0x1C, 0x7A, 0x10, 0x20, 0x99};
    auto* pcOther = new CRZ8Device(&core(), RZ8_MODEL_GF73, 22, CXPString("Other"), s_aucOther);
    core().vAddDevice(pcOther, 0, false);
    // Our module 2 (its default way feeds output 2, channel 10) and the other's module 3 (output 3,
    // channel 11) share link slot 4 of ours, and the core's link with the slot's identity.
    dev().m_sCurrentPresetInfo.ucLinkGroupInUse[4] = 1;
    CRZ8LinkGroupSlot& s = dev().m_cCurrentLinkGroups[4];
    s.ulKind = 2; // a link of modules
    s.sMember[0].ulDeviceId = id();
    std::copy(pucRZ8TestMAC(), pucRZ8TestMAC() + 6, s.sMember[0].ucMAC.begin());
    s.sMember[0].ulMember = 2;
    auto* pcLink = new CLinkGroup(&core(), 51);
    core().m_vecLinkGroups.push_back(pcLink);
    s.cGuid = pcLink->cGetGuid();
    pcLink->m_cMembers.vSet(0, id(), pucRZ8TestMAC(), 2);
    pcLink->m_cMembers.vSet(1, 22, s_aucOther, 3);

    EXPECT_TRUE(bEnabled(-1, 0, 1003, 10));
    // The other unit's output 3 is full: no band may be added here either.
    for (size_t k = 0; k < RZ8_PEQ_BANDS; ++k)
        COutputBands(pcOther->m_cCurrentChannels.m_acOutputs[3]).group(1, uint8_t(k), k, 100000);
    EXPECT_FALSE(bEnabled(-1, 0, 1003, 10));
    // Its output 2 is not the one: a full output 2 there would not matter.
    pcOther->m_cCurrentModules[3].m_ucWayOutputs[0] = 2;
    EXPECT_TRUE(bEnabled(-1, 0, 1003, 10));
    pcOther->m_cCurrentModules[3].m_ucWayOutputs[0] = 3;
    // A link the core no longer has: nothing to ask, only our own room counts.
    s.cGuid = CGUID();
    EXPECT_TRUE(bEnabled(-1, 0, 1003, 10));
}
} // namespace
