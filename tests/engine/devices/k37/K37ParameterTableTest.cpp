// The K37 family's parameter table: every row can answer (none hides behind an earlier one), and a
// level step hands the wall remotes a gains table in which only what changed was written again,
// still showing every gain the settings hold.

#include "K37ProbeSupport.h"

#include "support/TestFamilyDevice.h"

#include <cstdint>
#include <vector>

using namespace k37test;

namespace
{

// Counts the parameter reads the device is asked for.
class CCountingK37Device : public CProbeK37Device
{
public:
    using CProbeK37Device::CProbeK37Device;
    CParamValue cGetParameter(const ParamRef& cRef) override
    {
        ++m_nReads;
        return CProbeK37Device::cGetParameter(cRef);
    }
    int m_nReads = 0;
};

class K37ParameterTable : public K37ProbeFixture
{
protected:
    void SetUp() override
    {
        K37ProbeFixture::SetUp();
        m_pcCounting = new CCountingK37Device(m_pcCore.get(), 201, 900, CXPString("counted"));
        m_pcCore->vAddDevice(m_pcCounting, 0, false);
        m_pcRemote =
            new CTestFamilyDevice(m_pcCore.get(), 401, 901, CXPString("wall remote"), DEVICE_FAMILY_PXR);
        m_pcCore->vAddDevice(m_pcRemote, 0, false);
    }
    void vStep(int32_t lChannel, int32_t lObject, int32_t lLevel, int32_t lInput = 0)
    {
        CParamValue v(ParamRef{900, lChannel, lObject, 0, 0, lInput});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        m_pcCounting->ulExecuteCommand(v, EXECUTE_USER_CHANGE);
    }
    // Word n of the last table the wall remote got: 12 channel gains from word 4, then the matrix
    // gains output by output.
    int32_t lWord(size_t n) const
    {
        const std::vector<uint8_t>& t = m_pcRemote->m_vecGainTables.back();
        return static_cast<int32_t>(t[4 * n] | t[4 * n + 1] << 8 | t[4 * n + 2] << 16 |
                                    static_cast<uint32_t>(t[4 * n + 3]) << 24);
    }

    CCountingK37Device* m_pcCounting = nullptr;
    CTestFamilyDevice* m_pcRemote = nullptr;
};

} // namespace

TEST_F(K37ParameterTable, NoRowHidesBehindAnEarlierOne)
{
    EXPECT_EQ(CK37Device::cParameterTable().vecShadowedRows(), std::vector<std::string>{});
}

TEST_F(K37ParameterTable, ALevelStepWritesOnlyWhatChangedOfTheWallRemoteGains)
{
    vStep(5, 0, -300); // output 2; the first table is built whole
    ASSERT_EQ(m_pcRemote->m_vecGainTables.size(), 1u);
    EXPECT_EQ(lWord(0), 201);
    EXPECT_EQ(lWord(3), 44);
    EXPECT_EQ(lWord(4 + 5), -300);

    // A step reads no gain through the parameter interface: it changed one.
    m_pcCounting->m_nReads = 0;
    vStep(5, 0, -350);
    vStep(9, 1, -1200, 2); // the matrix gain from input C to output 6
    EXPECT_EQ(m_pcCounting->m_nReads, 0);
    ASSERT_EQ(m_pcRemote->m_vecGainTables.size(), 3u);
    EXPECT_EQ(lWord(4 + 5), -350);
    EXPECT_EQ(lWord(16 + 5 * 4 + 2), -1200);

    // Gains changed behind the steps (a recall, a file, a section read) show with the next one.
    m_pcCounting->m_cCurrentSettings.m_cChannelGain[0].m_lGain = -900;
    m_pcCounting->m_cCurrentSettings.m_cMatrixGain[3 * 8 + 7].m_lGain = -450;
    vStep(11, 0, 200);
    EXPECT_EQ(lWord(4 + 0), -900);
    EXPECT_EQ(lWord(4 + 11), 200);
    EXPECT_EQ(lWord(16 + 7 * 4 + 3), -450);
    Bytes whole(CK37Device::REMOTE_GAINS_SIZE);
    m_pcCounting->vBuildRemoteGainsTable(whole.data());
    EXPECT_EQ(m_pcRemote->m_vecGainTables.back(), whole);
}

TEST_F(K37ParameterTable, StepsMadeWithoutAWallRemoteShowInTheNextOnesTable)
{
    vStep(5, 0, -300);
    ASSERT_EQ(m_pcRemote->m_vecGainTables.size(), 1u);

    // No wall remote: no table is handed to anyone, and the steps are still in the next one.
    m_pcCore->vDeleteDevice(901, false);
    delete m_pcRemote; // without an undo step the caller keeps a deleted device
    m_pcRemote = nullptr;
    vStep(3, 0, -700);
    vStep(8, 1, -250, 1);
    m_pcRemote = new CTestFamilyDevice(m_pcCore.get(), 405, 902, CXPString("wall remote"), DEVICE_FAMILY_PXR);
    m_pcCore->vAddDevice(m_pcRemote, 0, false);
    vStep(5, 0, -310);
    ASSERT_EQ(m_pcRemote->m_vecGainTables.size(), 1u);
    EXPECT_EQ(lWord(4 + 3), -700);
    EXPECT_EQ(lWord(4 + 5), -310);
    EXPECT_EQ(lWord(16 + 4 * 4 + 1), -250);
    Bytes whole(CK37Device::REMOTE_GAINS_SIZE);
    m_pcCounting->vBuildRemoteGainsTable(whole.data());
    EXPECT_EQ(m_pcRemote->m_vecGainTables.back(), whole);
}
