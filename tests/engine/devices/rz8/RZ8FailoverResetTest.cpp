// The failover page's reset and the failover source commands: the default sources of every input,
// the inputs an OEM model cannot switch, and the records that go to the unit by model and firmware
// (one per input on the first models' older firmware, else all in one message), every record kept
// in the send queue even when the next one has the same header.

#include "RZ8ParamsSupport.h"

#include "core/CommsMessage.h"
#include "../../model/ModelTestUtil.h"

#include <vector>

using namespace rz8paramtest;

namespace
{
struct RZ8ResetSentFrame
{
    int32_t lMethod;
    Bytes payload;
    bool bKept;
};

class CFailoverResetRZ8Device : public CRZ8Device
{
public:
    using CRZ8Device::CRZ8Device;
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        std::unique_ptr<CCommsMessage> p(pMessage);
        m_vecSent.push_back({p->m_ulMethod, Bytes(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength),
                             p->m_bNoRepeatCheck});
    }
    std::vector<RZ8ResetSentFrame> m_vecSent;
};

class RZ8FailoverReset : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_pcCore)
            m_pcCore->m_bOnline = false;
        m_pcCore.reset();
    }
    CFailoverResetRZ8Device& dev(int32_t lModel, uint32_t ulFirmware = 0)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice =
            new CFailoverResetRZ8Device(m_pcCore.get(), lModel, 31, CXPString("GF"), pucRZ8TestMAC());
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
        m_pcDevice->m_cDeviceInfo.m_ulFirmwareVersion = ulFirmware;
        return *m_pcDevice;
    }
    // Every source of every record set to something that is not a default.
    static void vScramble(CRZ8Device& d)
    {
        for (CRZ8FailoverChannel& r : d.m_cCurrentChannels.m_acFailovers)
            for (CFailoverSourceSelectObj& c : r.m_acSources)
            {
                c.m_ucSourceType = 2;
                c.m_lSource = 7;
            }
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CFailoverResetRZ8Device* m_pcDevice = nullptr;
};
} // namespace

TEST_F(RZ8FailoverReset, RecordsGoOutByModelAndFirmware)
{
    struct Row
    {
        int32_t lModel;
        uint32_t ulFirmware;
        size_t nRecords; // method 184, one per input
        size_t nAll;     // method 225
    };
    const Row aRows[] = {
        {RZ8_MODEL_GF73, 10200949, 8, 0}, // 1.2.0.949: one input at a time
        {RZ8_MODEL_GF73, 10200950, 0, 1}, // 1.2.0.950: all in one
        {RZ8_MODEL_GF73_OLD, 10200000, 8, 0},
        {RZ8_MODEL_OEM_A, 10200000, 0, 1}, // other models: all in one whatever the version
    };
    for (const Row& r : aRows)
    {
        CFailoverResetRZ8Device& d = dev(r.lModel, r.ulFirmware);
        vScramble(d);
        d.vResetFailover();
        size_t nRecords = 0, nAll = 0;
        for (const RZ8ResetSentFrame& f : d.m_vecSent)
        {
            EXPECT_TRUE(f.bKept) << "method " << f.lMethod << " must not replace its neighbour in the queue";
            nRecords += f.lMethod == 184;
            nAll += f.lMethod == 225;
        }
        EXPECT_EQ(nRecords, r.nRecords) << r.lModel << " " << r.ulFirmware;
        EXPECT_EQ(nAll, r.nAll) << r.lModel << " " << r.ulFirmware;
        EXPECT_EQ(d.m_vecSent.size(), r.nRecords + r.nAll);
        TearDown();
    }
}

TEST_F(RZ8FailoverReset, EveryInputGetsItsDefaultSourcesAndTheRecordsSayWhich)
{
    CFailoverResetRZ8Device& d = dev(RZ8_MODEL_GF73, 10200949);
    vScramble(d);
    d.vResetFailover();
    // Network, AES, analogue input of the same number, written out by hand: input 5's record.
    ASSERT_EQ(d.m_vecSent.size(), 8u);
    CLe cExpected;
    cExpected.i32(5).i32(0).i32(48);
    for (uint8_t ucType : {3, 2, 1})
        cExpected.i32(5).u8(ucType).u8(0).zeros(2).zeros(8);
    EXPECT_EQ(d.m_vecSent[5].payload, cExpected.v());
    const auto& acSources = d.m_cCurrentChannels.m_acFailovers[7].m_acSources;
    EXPECT_EQ(acSources[0].m_ucSourceType, 3);
    EXPECT_EQ(acSources[2].m_ucSourceType, 1);
    EXPECT_EQ(acSources[1].m_lSource, 7);
}

TEST_F(RZ8FailoverReset, AnOEMModelSwitchesOnlyItsAnalogueInputs)
{
    CFailoverResetRZ8Device& d = dev(RZ8_MODEL_OEM_A);
    ASSERT_EQ(d.ulGetNumAnalogueInputs(), 4u);
    vScramble(d);
    d.vResetFailover();
    // Inputs 0-3: network, AES, analogue input of their own number; inputs 4-7: nothing.
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t k = 0; k < 3; ++k)
        {
            const CFailoverSourceSelectObj& c = d.m_cCurrentChannels.m_acFailovers[i].m_acSources[k];
            EXPECT_EQ(c.m_ucSourceType, i < 4 ? 3 - k : 0) << "input " << i << " source " << k;
            EXPECT_EQ(c.m_lSource, i < 4 ? int32_t(i) : 0) << "input " << i << " source " << k;
        }
    CXPString strError;
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.sGetString();
}

// Two inputs' failover sources changed one after the other: both records stay in the queue.
TEST_F(RZ8FailoverReset, SourceCommandsKeepEachInputsRecord)
{
    CFailoverResetRZ8Device& d = dev(RZ8_MODEL_GF73);
    for (int32_t lInput : {1, 2})
    {
        CParamValue v(ParamRef{d.m_ulDeviceId, -1, lInput, 66, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = 2;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    ASSERT_EQ(d.m_vecSent.size(), 2u);
    for (const RZ8ResetSentFrame& f : d.m_vecSent)
    {
        EXPECT_EQ(f.lMethod, 184);
        EXPECT_TRUE(f.bKept);
    }
}
