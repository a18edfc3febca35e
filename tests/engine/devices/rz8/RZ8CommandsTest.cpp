// Changes to an RZ8 device through the core's command interface: each lands in the current
// settings and, sent, queues the frame written out here by hand; a value the unit reported is
// applied without a frame; references outside the records and values out of range change nothing.

#include "RZ8ParamsSupport.h"

#include "../../model/ModelTestUtil.h"

#include <functional>
#include <vector>

using namespace rz8paramtest;

namespace
{

struct RZ8SentFrame
{
    int32_t lChannel, lObject, lMethod;
    Bytes payload;
};

class CRecordingRZ8Device : public CRZ8Device
{
public:
    using CRZ8Device::CRZ8Device;
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        std::unique_ptr<CCommsMessage> p(pMessage);
        m_vecSent.push_back({p->m_lChannel, p->m_lObject, p->m_ulMethod,
                             Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength)});
    }
    std::vector<RZ8SentFrame> m_vecSent;
};

class RZ8Commands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice =
            new CRecordingRZ8Device(m_pcCore.get(), RZ8_MODEL_GF73, 31, CXPString("GF"), pucRZ8TestMAC());
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    void TearDown() override
    {
        m_pcCore->m_bOnline = false;
        m_pcCore.reset();
    }
    CRecordingRZ8Device& dev() { return *m_pcDevice; }
    // Executed through the core as a control does it (sent) or as a reply handler does (not sent).
    void vChange(const ParamRef& r, int32_t lKind, int32_t lValue, bool bSend = true)
    {
        CParamValue v(r);
        v.ulValueType = lKind;
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = uint32_t(lValue);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, bSend ? EXECUTE_USER_CHANGE : EXECUTE_DEVICE_REPORT);
    }
    int32_t id() const { return m_pcDevice->m_ulDeviceId; }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CRecordingRZ8Device* m_pcDevice = nullptr;
};

TEST_F(RZ8Commands, ChangesThroughTheCoreQueueTheirFrames)
{
    CRZ8OutputChannel& out = dev().m_cCurrentChannels.m_acOutputs[1];
    out.m_acBands[4].m_ulFrequency = 250000;
    out.m_acBands[4].m_ulQ = 141;
    out.m_acBands[4].vSetGroupId(FILTER_GROUP_CHANNEL);
    out.m_acBands[4].vSetBandIndex(0);
    dev().m_cCurrentModules[3].m_cGain.m_ucFlags = 1;

    struct Row
    {
        ParamRef r;
        int32_t lKind, lValue;
        RZ8SentFrame expected;
    } rows[] = {
        // Output 1's gain: {int32 gain, uint8 flags}.
        {{id(), 9, 0, 0, 0, 0}, PVT_LEVEL, -650, {9, 0, 0, CLe().i32(-650).u8(0)}},
        // Input 2's delay: {uint32 delay, uint32 second delay, uint8 lock}.
        {{id(), 2, 2, 0, 0, 0}, PVT_DELAY, 12000, {2, 2, 0, CLe().u32(12000).u32(0).u8(0)}},
        // Output 1's own band 0, at place 4 of its pool, its gain: {gain, frequency, Q, type, pool
        // place, bypass, band index, group}.
        {{id(), 9, 3, 1, 0, 0},
         PVT_LEVEL,
         -300,
         {9, 3, 0,
          CLe()
              .i32(-300)
              .u32(250000)
              .u32(141)
              .u32(out.m_acBands[4].m_ulType)
              .i32(4)
              .u8(out.m_acBands[4].m_ucBypass)
              .u8(0)
              .i32(-2)}},
        // Output 1's source selector 2 to source 6: {int32 selector, uint32 source, uint8 type}.
        {{id(), 9, 17, 0, 2, 0}, PVT_INTEGER, 6, {9, 17, 0, CLe().i32(2).u32(6).u8(0)}},
        // Module slot 3's gain: {int32 slot, int32 gain, uint8 flags} on channel -2.
        {{id(), -2, 0, 0, 3, 0}, PVT_LEVEL, -420, {-2, 0, 0, CLe().i32(3).i32(-420).u8(1)}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.r.ulChIdx << "/" << row.r.ulObj << "/" << row.r.ulMthd);
        dev().m_vecSent.clear();
        vChange(row.r, row.lKind, row.lValue);
        ASSERT_EQ(dev().m_vecSent.size(), 1u);
        const RZ8SentFrame& f = dev().m_vecSent[0];
        EXPECT_EQ(f.lChannel, row.expected.lChannel);
        EXPECT_EQ(f.lObject, row.expected.lObject);
        EXPECT_EQ(f.lMethod, row.expected.lMethod);
        EXPECT_EQ(f.payload, row.expected.payload);
    }
    EXPECT_EQ(out.m_cGain.m_lGain, -650);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[2].m_cDelay.m_ulDelay, 12000u);
    EXPECT_EQ(out.m_acBands[4].m_lGain, -300);
    EXPECT_EQ(out.m_acSourceSelects[2].m_ulSource, 6u);
    EXPECT_EQ(dev().m_cCurrentModules[3].m_cGain.m_lGain, -420);
    // What was changed reads back through the parameter address space.
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), 9, 0, 0, 0, 0}).lValue, -650);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -2, 0, 0, 3, 0}).lValue, -420);
}

// A change names a band as the reads do; the unit hears of it by the band's place in the pool.
TEST_F(RZ8Commands, BandNumbersBecomePoolPlacesOnTheWire)
{
    CRZ8InputChannel& in = dev().m_cCurrentChannels.m_acInputs[5];
    for (auto [ucIndex, nPlace] : {std::pair<uint8_t, size_t>{0, 11}, {1, 7}})
    {
        in.m_acBands[nPlace].vSetGroupId(FILTER_GROUP_CHANNEL);
        in.m_acBands[nPlace].vSetBandIndex(ucIndex);
    }
    ASSERT_EQ(in.m_acBands[7].m_ucBypass, 1);
    vChange(ParamRef{id(), 5, 3, CFilterObj::BYPASS, 1, 0}, PVT_ONOFF, 0);
    EXPECT_EQ(in.m_acBands[7].m_ucBypass, 0);
    vChange(ParamRef{id(), 5, 3, CFilterObj::FREQUENCY, 2, 0}, PVT_FREQUENCY, 8000); // the input filter
    EXPECT_EQ(in.m_cHighPass.m_ulFrequency, 8000u);
    vChange(ParamRef{id(), 5, 3, CFilterObj::FREQUENCY, 3, 0}, PVT_FREQUENCY, 9000); // past it: nothing
    ASSERT_EQ(dev().m_vecSent.size(), 2u);
    // The band word of a band's frame is its pool place; the input filter's is 50.
    const auto ulWord = [](const Bytes& b, size_t n) {
        return uint32_t(b[n]) | uint32_t(b[n + 1]) << 8 | uint32_t(b[n + 2]) << 16 | uint32_t(b[n + 3]) << 24;
    };
    EXPECT_EQ(dev().m_vecSent[0].lChannel, 5);
    EXPECT_EQ(dev().m_vecSent[0].lObject, 3);
    ASSERT_EQ(dev().m_vecSent[0].payload.size(), 26u);
    EXPECT_EQ(ulWord(dev().m_vecSent[0].payload, 16), 7u);
    ASSERT_GE(dev().m_vecSent[1].payload.size(), 20u);
    EXPECT_EQ(ulWord(dev().m_vecSent[1].payload, 16), 50u);
}

TEST_F(RZ8Commands, ReportedValuesAreAppliedWithoutAFrameAndBadOnesChangeNothing)
{
    vChange(ParamRef{id(), 10, 0, 0, 0, 0}, PVT_LEVEL, -900, false);
    EXPECT_TRUE(dev().m_vecSent.empty());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cGain.m_lGain, -900);
    // The unit names the high-pass 50 and the low-pass 51.
    vChange(ParamRef{id(), 10, 3, 2, 51, 0}, PVT_FREQUENCY, 1500000, false);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cLowPass.m_ulFrequency, 1500000u);
    vChange(ParamRef{id(), 10, 3, 2, 50, 0}, PVT_FREQUENCY, 9000, false);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cHighPass.m_ulFrequency, 9000u);
    // Meters take the unit's levels.
    vChange(ParamRef{id(), 3, 7, 0, 0, 0}, PVT_LEVEL, -2100, false);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[3].m_cMeter.m_lLevel, -2100);

    // A band past the pool, an input's low-pass, a missing selector, channel or module slot, an
    // input's limiter: nothing changes and nothing is sent.
    const CRZ8ChannelSet cBefore = dev().m_cCurrentChannels;
    vChange(ParamRef{id(), 10, 3, 1, 52, 0}, PVT_LEVEL, -100);
    vChange(ParamRef{id(), 2, 3, 2, 51, 0}, PVT_FREQUENCY, 5000);
    vChange(ParamRef{id(), 2, 17, 0, 4, 0}, PVT_INTEGER, 3);
    vChange(ParamRef{id(), 16, 0, 0, 0, 0}, PVT_LEVEL, -100);
    vChange(ParamRef{id(), -2, 0, 0, 8, 0}, PVT_LEVEL, -100);
    vChange(ParamRef{id(), 2, 16, 1, 0, 0}, PVT_LEVEL, -100);
    EXPECT_TRUE(dev().m_vecSent.empty());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cGain.m_lGain, -900);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[2].m_cHighPass.m_ulFrequency,
              cBefore.m_acInputs[2].m_cHighPass.m_ulFrequency);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[2].m_acSourceSelects[3].m_ulSource,
              cBefore.m_acInputs[2].m_acSourceSelects[3].m_ulSource);
}

// Whoever sends it, a change leaves its object in range: a gain beyond the top is pulled in, a
// low-shelf band is never taken above its highest frequency.
TEST_F(RZ8Commands, ChangesLeaveTheirObjectsInRange)
{
    vChange(ParamRef{id(), 10, 0, 0, 0, 0}, PVT_LEVEL, 90000);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cGain.m_lGain, 1500);
    ASSERT_EQ(dev().m_vecSent.size(), 1u);
    EXPECT_EQ(dev().m_vecSent[0].payload, Bytes(CLe().i32(1500).u8(0)));

    CFilterDynObj& b = dev().m_cCurrentChannels.m_acOutputs[2].m_acBands[5];
    b.m_ulType = FILTER_TYPE_LOW_SHELF;
    b.m_ulFrequency = 1000000;
    b.m_ulQ = 70;
    ASSERT_TRUE(b.bIsValid());
    vChange(ParamRef{id(), 10, 3, CFilterObj::FREQUENCY, 5, 0}, PVT_FREQUENCY, 1900000, false);
    EXPECT_TRUE(b.bIsValid());
    EXPECT_LE(b.m_ulFrequency, 1200000u);
    // The whole image still passes the checks a system file's settings pass.
    CXPString strError;
    EXPECT_TRUE(dev().bValidateLoadedSettings(strError)) << strError.m_strString;
}

TEST_F(RZ8Commands, ChangesNotMadeAreToldToTheUserInOneMessage)
{
    // Output 3's gain locked whole by its limits: a fader dragged on it refuses every step.
    dev().m_cCurrentLimits[3].m_cGainLimit.ulLockMask = 0x80000000u;
    for (int32_t lGain : {-600, -700, -800})
        vChange(ParamRef{id(), 11, 0, 0, 0, 0}, PVT_LEVEL, lGain);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[3].m_cGain.m_lGain, 0);
    EXPECT_TRUE(dev().m_vecSent.empty());
    // What the unit reports is applied and says nothing.
    vChange(ParamRef{id(), 11, 0, 0, 0, 0}, PVT_LEVEL, -900, false);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[3].m_cGain.m_lGain, -900);

    const auto vecCalls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
    ASSERT_EQ(vecCalls.size(), 1u);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty()) << "told on the main thread, not in the command";
    (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(vecCalls[0].ullData2)))();
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    const std::string strText = m_cPlatform.vecAlerts()[0].strText;
    EXPECT_EQ(strText.rfind("A change to \"GF\" was not made:\n", 0), 0u) << strText;
    EXPECT_NE(strText.find(": object 0, parameter 0: the parameter is locked"), std::string::npos) << strText;

    // Told once: the next refusal starts a new message.
    vChange(ParamRef{id(), 11, 0, 0, 0, 0}, PVT_LEVEL, -600);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL).size(), 2u);
}

// Routing: a source type or number of a physical output's entry is stored and the whole routing
// goes out (186): image 0, 256 bytes, 32 entries {int32 source, uint8 type, 3 padding}.
TEST_F(RZ8Commands, RoutingChangesSendTheWholeRouting)
{
    vChange(ParamRef{id(), -1, 0, 56, 3, 0}, PVT_INTEGER, 1);  // analogue output 4 takes an analogue input
    vChange(ParamRef{id(), -1, 0, 57, 3, 0}, PVT_INTEGER, 7);  // number 8
    vChange(ParamRef{id(), -1, 0, 61, 2, 0}, PVT_INTEGER, 12); // network output 3's source number
    vChange(ParamRef{id(), -1, 0, 56, 8, 0}, PVT_INTEGER, 1);  // no entry 8 in a group: nothing
    ASSERT_EQ(dev().m_vecSent.size(), 3u);
    const CSourceSelectObj* pcEntry = dev().m_cCurrentOutputRouting.pcGetEntry(3);
    EXPECT_EQ(pcEntry->m_ulSource, 7u);
    EXPECT_EQ(pcEntry->ucGetType(), 1);

    // The last frame, entry by entry: every other entry keeps its default (output channel o, type 6
    // for the analogue, AES and first eight network outputs; nothing for network outputs 9-16).
    CLe cExpected;
    cExpected.i32(0).i32(256);
    for (uint32_t e = 0; e < 32; ++e)
    {
        uint32_t ulSource = e < 24 ? e % 8 : 0;
        uint8_t ucType = e < 24 ? 6 : 0;
        if (e == 3)
        {
            ulSource = 7;
            ucType = 1;
        }
        if (e == 18)
            ulSource = 12;
        cExpected.u32(ulSource).u8(ucType).zeros(3);
    }
    const RZ8SentFrame& f = dev().m_vecSent.back();
    EXPECT_EQ(f.lChannel, -1);
    EXPECT_EQ(f.lObject, 0);
    EXPECT_EQ(f.lMethod, 186);
    EXPECT_EQ(f.payload, cExpected.v());
    // Read back through the device level.
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), -1, 0, 57, 3, 6}).strValue.m_strString, "8");
    // A reported routing value changes the model and sends nothing.
    dev().m_vecSent.clear();
    vChange(ParamRef{id(), -1, 0, 59, 0, 0}, PVT_INTEGER, 5, false);
    EXPECT_TRUE(dev().m_vecSent.empty());
    EXPECT_EQ(dev().m_cCurrentOutputRouting.pcGetEntry(8)->m_ulSource, 5u);
}

// A failover source's type or number is stored and the input's failover record goes out (184):
// input, image 0, 48, three sources {int32 source, uint8 type, uint8 flag, 2 padding, 8 bytes state}.
TEST_F(RZ8Commands, FailoverChangesSendTheInputsRecord)
{
    vChange(ParamRef{id(), -1, 1, 66, 2, 0}, PVT_INTEGER, 2);
    vChange(ParamRef{id(), -1, 1, 67, 2, 0}, PVT_INTEGER, 6);
    vChange(ParamRef{id(), -1, 8, 66, 0, 0}, PVT_INTEGER, 2); // no input 8
    vChange(ParamRef{id(), -1, 1, 66, 3, 0}, PVT_INTEGER, 2); // no source 3
    ASSERT_EQ(dev().m_vecSent.size(), 2u);
    const auto& acSources = dev().m_cCurrentChannels.m_acFailovers[1].m_acSources;
    EXPECT_EQ(acSources[2].m_ucSourceType, 2);
    EXPECT_EQ(acSources[2].m_lSource, 6);
    CLe cExpected;
    cExpected.i32(1).i32(0).i32(48);
    for (const CFailoverSourceSelectObj& c : acSources)
        cExpected.i32(c.m_lSource).u8(c.m_ucSourceType).u8(c.m_ucFlag).zeros(2).zeros(8);
    const RZ8SentFrame& f = dev().m_vecSent.back();
    EXPECT_EQ(f.lChannel, -1);
    EXPECT_EQ(f.lMethod, 184);
    EXPECT_EQ(f.payload, cExpected.v());
}

// A selector switched off selects nothing, whichever order the type and source arrive in: the
// settings still pass the checks a save makes.
TEST_F(RZ8Commands, AFailoverSelectorSwitchedOffKeepsNoSource)
{
    const auto& cSource = dev().m_cCurrentChannels.m_acFailovers[2].m_acSources[1];
    vChange(ParamRef{id(), -1, 2, 66, 1, 0}, PVT_INTEGER, 0);
    vChange(ParamRef{id(), -1, 2, 67, 1, 0}, PVT_INTEGER, 5);
    EXPECT_EQ(cSource.m_lSource, 0);
    vChange(ParamRef{id(), -1, 2, 66, 1, 0}, PVT_INTEGER, 3);
    vChange(ParamRef{id(), -1, 2, 67, 1, 0}, PVT_INTEGER, 5);
    EXPECT_EQ(cSource.m_lSource, 5);
    vChange(ParamRef{id(), -1, 2, 66, 1, 0}, PVT_INTEGER, 0, false);
    EXPECT_EQ(cSource.m_lSource, 0);
    CXPString strError;
    EXPECT_TRUE(dev().bValidateLoadedSettings(strError)) << strError.sGetString();
}

TEST_F(RZ8Commands, NothingIsSentWhileTheCoreIsOffline)
{
    m_pcCore->m_bOnline = false;
    vChange(ParamRef{id(), 9, 0, 0, 0, 0}, PVT_LEVEL, -100);
    EXPECT_TRUE(dev().m_vecSent.empty());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, -100);
}

} // namespace
