// The RZ6 family end to end: an emulated unit found by discovery, read in get mode until the program
// holds what the unit holds (the current settings through the channel read-backs, every preset in use
// through its record and blocks, FIR coefficients and names of both), changes of the user reaching the
// unit, presets stored, recalled and deleted, a whole settings set sent, and a firmware load with one
// block refused; with no frames lost and with a tenth and three tenths of them lost each way.

#include "support/FirstDifference.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "net/RZ6NetRig.h"

#include "devices/rz6/RZ6SettingsBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
using Img = CRZ6EmulatedImage;
using RZ6E2EBytes = std::vector<uint8_t>;

// A unit with something of its own everywhere the read carries it: the current settings changed in
// values the channel read-backs carry and filtered by FIR on output 1; preset 3 with FIR in mode 2 on
// outputs 1 and 5, preset 10 with a gain and a name of its own.
void vRZ6E2EPrepare(CEmulatedDevice&, CRZ6DeviceState& s)
{
    Img& c = s.m_cCurrent;
    int32_t lBlock = 0;
    c.vSetWord(0, Img::ulGainAt(1, lBlock), -450);
    c.vSetWord(2, Img::ulDelayAt(6), 1200);
    c.vSetWord(1, Img::ulInputBandAt(2, 4) + 4, 350);      // input C band 5 gain
    c.vSetWord(3, Img::ulOutputBaseAt(1) + 16 * 16, 8000); // output 2 high-pass at 80 Hz
    c.vSetWord(2, Img::ulMatrixAt(2, 3), -600);
    c.m_vecRecord[Img::REC_FIR_MODE] = 1;
    c.m_vecRecord[Img::REC_FIR_MASK] = 0x01;
    for (size_t t = 0; t < 256; ++t)
        c.m_vecTaps[t] = int32_t(t * 3 - 100);
    std::memcpy(&c.m_vecFIRNames[0], "flat.txt", 8);

    Img& p3 = s.m_acPresets[2];
    p3.vSetName("Matinee");
    p3.m_vecRecord[Img::REC_FIR_MODE] = 2;
    p3.m_vecRecord[Img::REC_FIR_MASK] = 0x11;
    p3.m_vecRecord[Img::REC_RECALL_FLAGS] = 1;
    for (size_t t = 0; t < 512; ++t)
    {
        p3.m_vecTaps[1024 * 0 + t] = int32_t(t + 1);
        p3.m_vecTaps[1024 * 4 + t] = -int32_t(t + 1);
    }
    std::memcpy(&p3.m_vecFIRNames[4 * 64], "horn.txt", 8);
    p3.vSetWord(4, Img::ulOutputBaseAt(5) + 16 * 16 + 16 + 16 + 4, 90000); // output 6 limiter attack
    s.m_cPresets.vSetUsed(2, true);

    Img& p10 = s.m_acPresets[9];
    p10.vSetName("Late set");
    p10.vSetWord(3, Img::ulGainAt(4, lBlock), -1500);
    s.m_cPresets.vSetUsed(9, true);
}

RZ6E2EBytes vecRZ6E2ERecord(const RZ6DeviceMemoryInfo& r)
{
    RZ6E2EBytes v(RZ6_MEMORY_INFO_SIZE);
    r.vToBytes(v.data());
    return v;
}

RZ6E2EBytes vecRZ6E2EBlock(const CRZ6ProcObjSet& cSet, int32_t lBlock)
{
    RZ6E2EBytes v(CRZ6SettingsBlocks::ulGetBlockSize(lBlock));
    v.resize(CRZ6SettingsBlocks::ulPack(cSet, lBlock, v.data(), v.size()));
    return v;
}

// The program's settings i (0 current, 1-100 presets) against the unit's: record, the five blocks, the
// taps and names of the FIR outputs.
void vExpectRZ6E2ESame(CRZ6Device& d, const Img& unit, uint32_t i)
{
    SCOPED_TRACE("settings " + std::to_string(i));
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    const RZ6DeviceMemoryInfo* pRecord = d.pcGetMemoryInfo(i);
    const CRZ6ProcObjSet* pSet = d.pcGetSettings(i);
    ASSERT_TRUE(pRecord && pSet);
    const RZ6E2EBytes rec = vecRZ6E2ERecord(*pRecord);
    EXPECT_EQ(rec, unit.m_vecRecord) << "record: " << strFirstDifference(rec, unit.m_vecRecord);
    for (int32_t b = 0; b < Img::BLOCKS; ++b)
    {
        const RZ6E2EBytes v = vecRZ6E2EBlock(*pSet, b);
        EXPECT_EQ(v, unit.vecGetBlock(b))
            << "block " << b << ": " << strFirstDifference(v, unit.vecGetBlock(b));
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        if (!(unit.m_vecRecord[Img::REC_FIR_MASK] & (1u << o)))
            continue;
        const int32_t* pTaps = pSet->plGetFIRTaps(o);
        for (uint32_t t = 0; t < unit.ulGetFIRTaps(); ++t)
            if (pTaps[t] != unit.m_vecTaps[1024 * o + t])
            {
                ADD_FAILURE() << "output " << o << " tap " << t << ": " << pTaps[t] << " and "
                              << unit.m_vecTaps[1024 * o + t];
                break;
            }
        const std::string strName(reinterpret_cast<const char*>(&unit.m_vecFIRNames[64 * o]));
        EXPECT_EQ(pSet->m_strFIRName[o].sGetString(), strName) << "FIR name of output " << o;
    }
}

void vExpectRZ6E2EAllSame(CRZ6Device& d, const CRZ6DeviceState& s)
{
    vExpectRZ6E2ESame(d, s.m_cCurrent, 0);
    for (int32_t p = 0; p < CRZ6DeviceState::PRESETS; ++p)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        EXPECT_EQ(d.m_abPresetUsed[size_t(p)] != 0, s.m_cPresets.bIsUsed(p)) << "preset " << p;
    }
    for (int32_t p = 0; p < CRZ6DeviceState::PRESETS; ++p)
        if (s.m_cPresets.bIsUsed(p))
            vExpectRZ6E2ESame(d, s.m_acPresets[size_t(p)], uint32_t(p + 1));
}

struct CRZ6GoOnlineContract
{
    using CRig = CRZ6NetRig;
    using CDevice = CRZ6Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CRZ6NetRig>(0.0, SRZ6NetUnit{}); }
    static void vPrepareUnit(CRig& rig) { rig.vModifyUnit(0, &vRZ6E2EPrepare); }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d) { vExpectRZ6E2EAllSame(d, rig.cUnitState()); }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyGoOnline, CRZ6GoOnlineContract);
