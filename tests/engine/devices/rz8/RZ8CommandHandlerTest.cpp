// The RZ8 command handler's frame and commands: what reaches the send queue (frames written out by
// hand), the active preset's modified mark, a linked change counted and wrapped for its link slot,
// the ways of a module, the delay head-room, the bypass-all action, the failover ripple and the
// PEQ band commands.

#include "RZ8ParamsSupport.h"

#include "../../model/ModelTestUtil.h"
#include "model/DBLimiterObj.h"
#include "model/LinkGroup.h"

#include <vector>

using namespace rz8paramtest;

namespace
{

struct RZ8HandlerFrame
{
    int32_t lChannel, lObject, lMethod;
    Bytes payload;
    bool bNoRepeatCheck;
};

class CRZ8HandlerDevice : public CRZ8Device
{
public:
    using CRZ8Device::CRZ8Device;
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        std::unique_ptr<CCommsMessage> p(pMessage);
        m_vecSent.push_back({p->m_lChannel, p->m_lObject, p->m_ulMethod,
                             Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength),
                             p->m_bNoRepeatCheck});
    }
    std::vector<RZ8HandlerFrame> m_vecSent;
};

class CRZ8HandlerPanel : public CFakeRZ8ParamPanel
{
public:
    int32_t nGetFailoverPage() const override { return m_nFailoverPage; }
    void vUpdateInputSourceMeters() override { ++m_nSourceMeterUpdates; }
    int32_t m_nFailoverPage = 0;
    int32_t m_nSourceMeterUpdates = 0;
};

class RZ8CommandHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcPrevious = pcSetCoreObjectFactory(&m_cFactory);
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice =
            new CRZ8HandlerDevice(m_pcCore.get(), RZ8_MODEL_GF73, 31, CXPString("GF"), pucRZ8TestMAC());
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        auto pcPanel = std::make_unique<CRZ8HandlerPanel>();
        m_pcPanel = pcPanel.get();
        m_pcDevice->m_pControlPanel = std::move(pcPanel);
        m_pcCore->m_bOnline = true;
    }
    void TearDown() override
    {
        m_pcCore->m_bOnline = false;
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPrevious);
    }
    CRZ8HandlerDevice& dev() { return *m_pcDevice; }
    int32_t id() const { return m_pcDevice->m_ulDeviceId; }
    std::vector<RZ8HandlerFrame>& sent() { return m_pcDevice->m_vecSent; }

    // Straight to the device's handler, as the core hands a change on.
    void vRun(const ParamRef& r, int32_t lKind, int32_t lValue, CExecuteFlags cFlags = EXECUTE_USER_CHANGE)
    {
        CParamValue v(r);
        v.ulValueType = lKind;
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = uint32_t(lValue);
        dev().ulExecuteCommand(v, cFlags);
    }
    // A link of input channels of the core holding input 2 of this device, and this device's slot of
    // it at lSlot (or none for -1).
    CLinkGroup* pcInputLink(int32_t lSlot)
    {
        auto* pcLink = new CLinkGroup(m_pcCore.get(), 61);
        pcLink->m_ulKind = LINK_KIND_INPUTS;
        pcLink->m_cMembers.vSet(0, id(), pucRZ8TestMAC(), 2);
        m_pcCore->m_vecLinkGroups.push_back(pcLink);
        if (lSlot >= 0)
        {
            dev().m_cCurrentLinkGroups[size_t(lSlot)].cGuid = pcLink->cGetGuid();
            dev().m_cCurrentLinkGroups[size_t(lSlot)].ulKind = 1;
        }
        return pcLink;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8HandlerDevice* m_pcDevice = nullptr;
    CRZ8HandlerPanel* m_pcPanel = nullptr;
};

TEST_F(RZ8CommandHandler, DeviceLevelIdsWithoutACommandChangeNothing)
{
    for (int32_t lId : {20, 23, 28, 85, 105, 124, 130, 139, 1002, 1007, 5000})
    {
        SCOPED_TRACE(lId);
        m_cPlatform.vClearMessages();
        vRun({id(), -1, 0, lId, 1, 1}, PVT_INTEGER, 1);
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(m_cPlatform.vecMessages().empty());
        EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    }
}

TEST_F(RZ8CommandHandler, ThePresetMarkFollowsChannelChangesOnly)
{
    struct Row
    {
        ParamRef r;
        int32_t lKind, lValue;
        bool bMarks;
    } rows[] = {
        {{id(), 3, 0, 0, 0, 0}, PVT_LEVEL, -500, true},    // input gain
        {{id(), 12, 2, 0, 0, 0}, PVT_DELAY, 100, true},    // output delay
        {{id(), 3, 0, 1, 0, 0}, PVT_ONOFF, 1, false},      // a mute
        {{id(), 3, 7, 0, 0, 0}, PVT_LEVEL, -2000, false},  // a meter
        {{id(), -2, 0, 0, 1, 0}, PVT_LEVEL, -300, false},  // a module
        {{id(), -1, 0, 145, 0, 3}, PVT_INTEGER, 0, false}, // navigation
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.r.ulChIdx << "/" << row.r.ulObj << "/" << row.r.ulMthd);
        dev().m_cDeviceInfo.m_ucActivePresetFlags = 5;
        vRun(row.r, row.lKind, row.lValue);
        EXPECT_EQ(dev().m_cDeviceInfo.m_ucActivePresetFlags, row.bMarks ? 0x85 : 0x05);
    }
    // No preset active, or the unit's own read-back being applied: no mark.
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 0;
    vRun({id(), 3, 0, 0, 0, 0}, PVT_LEVEL, -600);
    EXPECT_EQ(dev().m_cDeviceInfo.m_ucActivePresetFlags, 0);
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 5;
    dev().m_bApplyingDeviceValues = true;
    vRun({id(), 3, 0, 0, 0, 0}, PVT_LEVEL, -700);
    dev().m_bApplyingDeviceValues = false;
    EXPECT_EQ(dev().m_cDeviceInfo.m_ucActivePresetFlags, 5);
}

TEST_F(RZ8CommandHandler, WithoutSendOrOfflineNothingIsQueued)
{
    vRun({id(), 2, 0, 0, 0, 0}, PVT_LEVEL, -100, EXECUTE_DEVICE_REPORT);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[2].m_cGain.m_lGain, -100);
    m_pcCore->m_bOnline = false;
    vRun({id(), 2, 0, 0, 0, 0}, PVT_LEVEL, -200);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[2].m_cGain.m_lGain, -200);
}

TEST_F(RZ8CommandHandler, ALinkedChangeIsCountedOfflineAndWrappedForItsSlotOnline)
{
    // Offline: the link counts the change and forgets it was delivered; nothing is queued.
    CLinkGroup* pcLink = pcInputLink(3);
    pcLink->m_ulMessageCounter = 7;
    pcLink->m_bDelivered = 1;
    m_pcCore->m_bOnline = false;
    vRun({id(), 2, 0, 0, 0, 0}, PVT_LEVEL, -650);
    EXPECT_EQ(pcLink->m_ulMessageCounter, 8u);
    EXPECT_EQ(pcLink->m_bDelivered, 0);
    EXPECT_TRUE(sent().empty());

    // Online: method 210 for slot 3 {slot, way, counter, bytes following, object, method, length,
    // the gain's own payload}.
    m_pcCore->m_bOnline = true;
    vRun({id(), 2, 0, 0, 0, 0}, PVT_LEVEL, -640);
    ASSERT_EQ(sent().size(), 1u);
    const Bytes gain = CLe().i32(-640).u8(0);
    EXPECT_EQ(sent()[0].lChannel, -1);
    EXPECT_EQ(sent()[0].lObject, 0);
    EXPECT_EQ(sent()[0].lMethod, 210);
    EXPECT_EQ(sent()[0].payload,
              Bytes(CLe().i32(3).i32(0).u32(9).u32(12 + 5).i32(0).i32(0).u32(5).raw(gain)));
    EXPECT_EQ(pcLink->m_ulMessageCounter, 9u);
    EXPECT_EQ(dev().m_cCurrentLinkGroups[3].ulMessageCounter, 9u);

    // A link without a slot here: the plain change, the counter left alone.
    dev().m_cCurrentLinkGroups[3].cGuid = CGUID();
    sent().clear();
    vRun({id(), 2, 0, 0, 0, 0}, PVT_LEVEL, -630);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].lChannel, 2);
    EXPECT_EQ(sent()[0].payload, Bytes(CLe().i32(-630).u8(0)));
    EXPECT_EQ(pcLink->m_ulMessageCounter, 9u);

    // Without the link flag (the core copying to a member) nothing is wrapped either.
    dev().m_cCurrentLinkGroups[3].cGuid = pcLink->cGetGuid();
    sent().clear();
    vRun({id(), 2, 0, 0, 0, 0}, PVT_LEVEL, -620, CExecuteFlags{.bSend = true});
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].lMethod, 0);
}

// A module link's change names the way of the module output it addresses by the way's own number
// (the members apply it to their module's output of that way), or -2 for the module itself.
TEST_F(RZ8CommandHandler, ALinkedModuleChangeNamesTheWayOfItsOutput)
{
    // Module 1: way 0 without an output, way 1 on output 4 (channel 12), way 2 on output 6.
    CModuleInfo& m = dev().m_cCurrentModules[1];
    m.m_ulNumWays = 3;
    m.m_ucWayOutputs[0] = 0xFF;
    m.m_ucWayOutputs[1] = 4;
    m.m_ucWayOutputs[2] = 6;
    for (size_t k : {4, 6, 7})
        dev().m_cCurrentModules[k].m_ulNumWays = 0;
    auto* pcLink = new CLinkGroup(m_pcCore.get(), 62);
    pcLink->m_ulKind = LINK_KIND_MODULES;
    pcLink->m_cMembers.vSet(0, id(), pucRZ8TestMAC(), 1);
    m_pcCore->m_vecLinkGroups.push_back(pcLink);
    dev().m_cCurrentLinkGroups[5].cGuid = pcLink->cGetGuid();
    dev().m_cCurrentLinkGroups[5].ulKind = 2;
    pcLink->m_ulMessageCounter = 20;

    struct Row
    {
        ParamRef r;
        int32_t lWay;
    } rows[] = {
        {{id(), 12, 0, 0, 0, 0}, 1},
        {{id(), 14, 0, 0, 0, 0}, 2},
    };
    uint32_t ulCounter = 20;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.r.ulChIdx);
        sent().clear();
        vRun(row.r, PVT_LEVEL, -300);
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].lMethod, 210);
        ++ulCounter;
        EXPECT_EQ(
            sent()[0].payload,
            Bytes(
                CLe().i32(5).i32(row.lWay).u32(ulCounter).u32(12 + 5).i32(0).i32(0).u32(5).i32(-300).u8(0)));
    }
}

TEST_F(RZ8CommandHandler, AnOutputSourceChangeGoesToEveryWayOfItsModule)
{
    // Module 1 with three ways on outputs 1, 4 and 6.
    CModuleInfo& m = dev().m_cCurrentModules[1];
    m.m_ulNumWays = 3;
    m.m_ucWayOutputs[0] = 1;
    m.m_ucWayOutputs[1] = 4;
    m.m_ucWayOutputs[2] = 6;
    dev().m_cCurrentModules[4].m_ulNumWays = 0;
    dev().m_cCurrentModules[6].m_ulNumWays = 0;
    dev().m_cCurrentModules[7].m_ulNumWays = 0;

    struct Row
    {
        ParamRef r;
        int32_t lKind, lValue;
        int32_t lObject;
        Bytes payload; // the same on every way
    } rows[] = {
        // Source gain 2 of output 4 (channel 12): {int32 0, int32 source, int32 gain, uint8 flags}.
        {{id(), 12, 1, 0, 0, 2}, PVT_LEVEL, -900, 1, CLe().i32(0).i32(2).i32(-900).u8(0)},
        // Selector 1 to source 5: {int32 selector, uint32 source, uint8 type}.
        {{id(), 12, 17, 0, 1, 0}, PVT_INTEGER, 5, 17, CLe().i32(1).u32(5).u8(0)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lObject);
        sent().clear();
        vRun(row.r, row.lKind, row.lValue);
        ASSERT_EQ(sent().size(), 3u);
        const int32_t alChannels[] = {9, 12, 14};
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(sent()[k].lChannel, alChannels[k]);
            EXPECT_EQ(sent()[k].lObject, row.lObject);
            EXPECT_EQ(sent()[k].payload, row.payload);
            EXPECT_TRUE(sent()[k].bNoRepeatCheck);
        }
    }
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[6].m_acSourceGains[2].m_lGain, -900);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_acSourceSelects[1].m_ulSource, 5u);

    // An output no module drives changes nothing.
    sent().clear();
    vRun({id(), 15, 1, 0, 0, 2}, PVT_LEVEL, -300);
    EXPECT_TRUE(sent().empty());
    EXPECT_NE(dev().m_cCurrentChannels.m_acOutputs[7].m_acSourceGains[2].m_lGain, -300);
}

TEST_F(RZ8CommandHandler, AnOutputDelayKeepsEveryTotalWithinTheLimit)
{
    // Output 2 (channel 10) is driven by module 2 with 400 ms of its own.
    dev().m_cCurrentModules[2].m_cDelay.m_ulDelay = 400000;
    struct Row
    {
        uint32_t ulCurrent, ulRequested, ulExpected;
    } rows[] = {
        {100000, 1000000, 900000}, // total 500 ms: 800 ms more at most
        {100000, 600000, 600000},  // within the room
        {900000, 200000, 200000},  // a decrease is never limited
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.ulRequested);
        dev().m_cCurrentChannels.m_acOutputs[2].m_cDelay.m_ulDelay = row.ulCurrent;
        vRun({id(), 10, 2, 0, 0, 0}, PVT_DELAY, int32_t(row.ulRequested));
        EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cDelay.m_ulDelay, row.ulExpected);
    }
    // Already past the limit through the module: no increase at all, still no wrap-around.
    dev().m_cCurrentModules[2].m_cDelay.m_ulDelay = 1300000;
    dev().m_cCurrentChannels.m_acOutputs[2].m_cDelay.m_ulDelay = 10000;
    vRun({id(), 10, 2, 0, 0, 0}, PVT_DELAY, 20000);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cDelay.m_ulDelay, 10000u);
}

TEST_F(RZ8CommandHandler, TheAutomaticLimiterAttackFollowsTheHighPass)
{
    // The attack a limiter takes for a frequency, from a limiter of its own.
    const auto ulAttackFor = [](int32_t lMethod, uint32_t ulFrequency)
    {
        CDBLimiterObj cExpected;
        CParamValue v(ParamRef{0, 8, 16, lMethod, 0, 0});
        v.ulValueType = PVT_FREQUENCY;
        v.ulValue = ulFrequency;
        cExpected.pcSetParameter(v, false);
        return lMethod == CDBLimiterObj::BAND1_ATTACK_FROM_FREQUENCY ? cExpected.m_ulBand1Attack
                                                                     : cExpected.m_ulBand2Attack;
    };
    CDBLimiterObj& cLimiter = dev().m_cCurrentChannels.m_acOutputs[0].m_cLimiter;
    cLimiter.m_ucAutomatic = 1;
    cLimiter.m_ucMode = 0; // single band: the second band's attack
    vRun({id(), 8, 3, 2, int32_t(RZ8_HIGH_PASS_BAND), FILTER_GROUP_CHANNEL}, PVT_FREQUENCY, 8000);
    EXPECT_EQ(cLimiter.m_ulBand2Attack, ulAttackFor(CDBLimiterObj::BAND2_ATTACK_FROM_FREQUENCY, 8000));
    cLimiter.m_ucMode = 1; // two bands: the first band's
    vRun({id(), 8, 3, 2, int32_t(RZ8_HIGH_PASS_BAND), FILTER_GROUP_CHANNEL}, PVT_FREQUENCY, 12000);
    EXPECT_EQ(cLimiter.m_ulBand1Attack, ulAttackFor(CDBLimiterObj::BAND1_ATTACK_FROM_FREQUENCY, 12000));
    // Without the automatic attack nothing follows.
    cLimiter.m_ucAutomatic = 0;
    const uint32_t ulBefore = cLimiter.m_ulBand1Attack;
    vRun({id(), 8, 3, 2, int32_t(RZ8_HIGH_PASS_BAND), FILTER_GROUP_CHANNEL}, PVT_FREQUENCY, 30000);
    EXPECT_EQ(cLimiter.m_ulBand1Attack, ulBefore);
}

TEST_F(RZ8CommandHandler, BypassAllTouchesOnlyTheBandsItBypassed)
{
    // Input 4: own bands 0 and 2 bypassed by the user, band 1 active.
    auto& bands = dev().m_cCurrentChannels.m_acInputs[4].m_acBands;
    for (uint8_t k = 0; k < 3; ++k)
    {
        vOwnBand(bands[k], k, 100000u * (k + 1));
        bands[k].m_ucBypass = k == 1 ? 0 : 1;
    }
    const auto bandBypass = [&](uint8_t ucBypass)
    {
        return Bytes(CLe()
                         .i32(bands[1].m_lGain)
                         .u32(200000)
                         .u32(bands[1].m_ulQ)
                         .u32(bands[1].m_ulType)
                         .i32(1)
                         .u8(ucBypass)
                         .u8(1)
                         .i32(-2));
    };
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 0;
    for (uint8_t ucOn : {1, 0})
    {
        SCOPED_TRACE(int(ucOn));
        sent().clear();
        vRun({id(), 4, -1, 1006, 0, 0}, PVT_ONOFF, 1);
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].lObject, 3);
        EXPECT_EQ(sent()[0].payload, bandBypass(ucOn));
        EXPECT_EQ(bands[0].m_ucBypass, 1);
        EXPECT_EQ(bands[1].m_ucBypass, ucOn);
        EXPECT_EQ(bands[2].m_ucBypass, 1);
    }
    EXPECT_EQ(dev().m_aullBypassedBands[4], 0u);
}

TEST_F(RZ8CommandHandler, FIRDisplayOptionsSetTheirBitAndMarkNothing)
{
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 2;
    vRun({id(), 11, 18, 5, 0, 0}, PVT_ONOFF, 1);
    EXPECT_EQ(dev().m_aulEditFIRFlags[3], 0x4u);
    vRun({id(), 11, 18, 5, 0, 0}, PVT_ONOFF, 0);
    EXPECT_EQ(dev().m_aulEditFIRFlags[3], 0u);
    EXPECT_EQ(dev().m_cDeviceInfo.m_ucActivePresetFlags, 2);
    EXPECT_TRUE(sent().empty());
}

TEST_F(RZ8CommandHandler, TheFailoverRippleCopiesSourcesToTheFollowingInputs)
{
    // Input 1 (page 0): analogue 2, AES 0, none.
    auto& from = dev().m_cCurrentChannels.m_acFailovers[0].m_acSources;
    from[0].m_ucSourceType = 1;
    from[0].m_lSource = 2;
    from[1].m_ucSourceType = 2;
    from[1].m_lSource = 0;
    from[2].m_ucSourceType = 0;
    from[2].m_lSource = 0;
    m_cPlatform.vQueueAlertAnswers({0});
    vRun({id(), -1, 0, 128, 1, 0}, PVT_INTEGER, 1);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "Ripple failover configuration from channel 1 to channels 2 through 4?");
    for (uint32_t t = 1; t <= 3; ++t)
    {
        SCOPED_TRACE(t);
        const auto& to = dev().m_cCurrentChannels.m_acFailovers[t].m_acSources;
        EXPECT_EQ(to[0].m_ucSourceType, 1);
        EXPECT_EQ(to[0].m_lSource, int32_t(2 + t));
        EXPECT_EQ(to[1].m_ucSourceType, 2);
        EXPECT_EQ(to[1].m_lSource, int32_t(t));
        EXPECT_EQ(to[2].m_ucSourceType, 0);
        EXPECT_EQ(to[2].m_lSource, 0);
    }
    EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[4].m_acSources[0].m_lSource, 4); // untouched default

    // Analogue 5 rippled over 4 inputs would need analogue 8 of 8: refused with the notice.
    from[0].m_lSource = 5;
    m_pcPanel->m_nFailoverPage = 2;
    dev().m_cCurrentChannels.m_acFailovers[2].m_acSources = from;
    vRun({id(), -1, 0, 128, 1, 0}, PVT_INTEGER, 1);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[1].strText,
              "Failover configuration cannot be rippled with the current channel's source selections.");
    EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[0].m_lSource, 5);

    // From the last input there is nothing to ripple to: no box.
    m_pcPanel->m_nFailoverPage = 7;
    dev().m_cCurrentChannels.m_acFailovers[7].vClear();
    vRun({id(), -1, 0, 128, 0, 0}, PVT_INTEGER, 1);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 2u);
}

// The failover page's meters show the sources an input's failover record names: a source type or
// number changed by hand aims them again, and a request naming no source changes nothing.
TEST_F(RZ8CommandHandler, FailoverSourceChangesAimThePagesMetersAgain)
{
    const struct
    {
        ParamRef r;
        int32_t nUpdates;
    } aRows[] = {
        {{id(), -1, 3, 66, 1, 0}, 1},
        {{id(), -1, 3, 67, 1, 0}, 1},
        {{id(), -1, 8, 66, 1, 0}, 0},
        {{id(), -1, 3, 67, 3, 0}, 0},
    };
    for (const auto& row : aRows)
    {
        SCOPED_TRACE(::testing::Message() << "method " << row.r.ulMthd << " input " << row.r.ulObj
                                          << " source " << row.r.ulExData1);
        m_pcPanel->m_nSourceMeterUpdates = 0;
        vRun(row.r, PVT_INTEGER, 2);
        EXPECT_EQ(m_pcPanel->m_nSourceMeterUpdates, row.nUpdates);
    }
    EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[1].m_ucSourceType, 2);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[1].m_lSource, 2);
}

TEST_F(RZ8CommandHandler, BandsAreAddedAndRemovedAmongTheChannelsOwnBands)
{
    // Output 2 (channel 10): own bands 0-4 at pool places 0-4.
    auto& bands = dev().m_cCurrentChannels.m_acOutputs[2].m_acBands;
    for (uint8_t k = 0; k < 5; ++k)
        vOwnBand(bands[k], k, 100000);
    // Append: pool place 5 becomes own band 5, its type message {... pool 5, bypass, index 5, -2}.
    vRun({id(), -1, 0, 1003, 10, -1}, PVT_INTEGER, 3);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].lChannel, 10);
    EXPECT_EQ(sent()[0].lObject, 3);
    EXPECT_EQ(bands[5].ucGetBandIndex(), 5);
    EXPECT_EQ(bands[5].lGetGroupId(), FILTER_GROUP_CHANNEL);
    EXPECT_EQ(bands[5].m_ulType, 3u);
    EXPECT_EQ(bands[5].m_ucBypass, 0);

    // Insert at 0: every own band moves up, the whole channel record goes (method 180).
    sent().clear();
    vRun({id(), -1, 0, 1003, 10, 0}, PVT_INTEGER, 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].lMethod, 180);
    EXPECT_EQ(bands[6].ucGetBandIndex(), 0);
    for (uint8_t k = 0; k < 6; ++k)
        EXPECT_EQ(bands[k].ucGetBandIndex(), k + 1);

    // Remove band 2 (pool place 1): its limits back to the defaults, later bands down by one, each
    // of them sent with its new number (its band record: pool place in bytes 16-19, number in byte
    // 21, owner -2 in bytes 22-25), so that the unit holds no gap where the removed band was; then
    // the limits record (182) and the removed band's own message.
    dev().m_cCurrentLimits[2].m_acBandLimits[1].lGainMin = -100;
    dev().m_cCurrentLimits[2].m_acBandLimits[1].ulLockMask = 0x8;
    sent().clear();
    vRun({id(), -1, 0, 1004, 10, 2}, PVT_INTEGER, 0);
    const struct
    {
        int32_t lPool;
        uint8_t ucNumber;
    } aMoved[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}};
    ASSERT_EQ(sent().size(), std::size(aMoved) + 2);
    for (size_t k = 0; k < std::size(aMoved); ++k)
    {
        const RZ8HandlerFrame& f = sent()[k];
        EXPECT_EQ(f.lChannel, 10) << k;
        EXPECT_EQ(f.lObject, 3) << k;
        EXPECT_EQ(f.lMethod, 0) << k;
        ASSERT_EQ(f.payload.size(), 26u) << k;
        EXPECT_EQ(Bytes(f.payload.begin() + 16, f.payload.begin() + 20), CLe().i32(aMoved[k].lPool).v()) << k;
        EXPECT_EQ(f.payload[21], aMoved[k].ucNumber) << k;
        EXPECT_EQ(Bytes(f.payload.begin() + 22, f.payload.end()), CLe().i32(-2).v()) << k;
    }
    EXPECT_EQ(sent()[4].lMethod, 182);
    EXPECT_EQ(sent()[5].lObject, 3);
    EXPECT_EQ(Bytes(sent()[5].payload.begin() + 16, sent()[5].payload.begin() + 20), CLe().i32(1).v());
    EXPECT_EQ(dev().m_cCurrentLimits[2].m_acBandLimits[1], FilterLimits{});
    EXPECT_TRUE(bands[1].bIsFree());
    EXPECT_EQ(bands[0].ucGetBandIndex(), 1);
    EXPECT_EQ(bands[2].ucGetBandIndex(), 2);
    EXPECT_EQ(bands[6].ucGetBandIndex(), 0);

    // A filter type no band takes, and a band index below 0, change nothing: the settings would
    // not open again, or every band would lose its number.
    const auto before = bands;
    sent().clear();
    vRun({id(), -1, 0, 1003, 10, -1}, PVT_INTEGER, 14);
    vRun({id(), -1, 0, 1004, 10, -5}, PVT_INTEGER, 0);
    EXPECT_TRUE(sent().empty());
    for (size_t k = 0; k < RZ8_PEQ_BANDS; ++k)
    {
        EXPECT_EQ(bands[k].lGetGroupId(), before[k].lGetGroupId()) << k;
        EXPECT_EQ(bands[k].ucGetBandIndex(), before[k].ucGetBandIndex()) << k;
    }
}

TEST_F(RZ8CommandHandler, FailoverReportsWithIndexesOutsideTheRecordsAreRefused)
{
    const auto before = dev().m_cCurrentChannels.m_acFailovers;
    for (const ParamRef& r : {ParamRef{id(), -1, 8, 100, 0, 0}, ParamRef{id(), -1, -1, 98, 0, 0},
                              ParamRef{id(), -1, 2, 99, 3, 0}})
        vRun(r, PVT_INTEGER, 1, EXECUTE_DEVICE_REPORT);
    for (size_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        for (size_t k = 0; k < RZ8_FAILOVER_SOURCES; ++k)
            EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[i].m_acSources[k].m_ucFlag,
                      before[i].m_acSources[k].m_ucFlag);
    // Within them: the flag of the source the unit prefers, the others cleared, the record sent.
    vRun({id(), -1, 3, 100, 1, 0}, PVT_INTEGER, 0x101, EXECUTE_USER_CHANGE);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[1].m_ucFlag, 1);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[0].m_ucFlag, 0);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].lMethod, 184);
    EXPECT_TRUE(sent()[0].bNoRepeatCheck);
}

} // namespace
