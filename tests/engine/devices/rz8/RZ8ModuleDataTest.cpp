// The ways of module files as the RZ8 family reads them for the core's module library: records
// read whole and checked against their ranges, and the facts the capability tests ask of each way.

#include "core/ModuleLibraryEntry.h"
#include "core/ModuleLibraryScan.h"
#include "devices/rz8/RZ8Family.h"
#include "foundation/XPString.h"
#include "model/ModuleInfo.h"

#include "RZ8TestBytes.h"

#include <string>
#include <vector>

namespace
{
using namespace rz8bytes;

struct CWay
{
    int32_t lGain = 0;         // the output's gain
    int32_t lTaps = 0;         // FIR taps
    int32_t lGroupedBands = 0; // bands lent to system group 3
    int32_t lLimitGainMax = 1500;
};

// An output record of version 2 with the way's values, written out by hand.
Bytes outputRecord(const CWay& w)
{
    CLe c;
    c.i32(2).i32(w.lGroupedBands);
    for (int32_t b = 0; b < w.lGroupedBands; ++b)
        c.i32(b).raw(band(0, 100000, 300, 0, 1, 3, uint8_t(b)));
    c.raw(filter(1000, 108)).raw(filter(2000000, 208, 1)).raw(limiter()).raw(gain(w.lGain)).raw(delay());
    for (int i = 0; i < 4; ++i)
        c.raw(gain());
    for (int i = 0; i < 4; ++i)
        c.raw(source());
    c.raw(fir("", 0, w.lTaps));
    return c;
}

// A module file: the module record (its own writer) and the ways' records by hand, Base64 inside
// the file's text record. nCut drops bytes from the end of the blob.
CModuleLibraryEntry cModule(const std::vector<CWay>& vecWays, uint32_t ulModuleDelay = 0, size_t nCut = 0)
{
    CModuleInfo m;
    m.m_strName = "Two way";
    m.m_ulNumWays = int32_t(vecWays.size());
    m.m_cDelay.m_ulDelay = ulModuleDelay;
    CXPArchive ar;
    ar.vWriteInt32(2); // blob header
    ar.vWriteInt32(1); // format
    m.vSerialize(ar);
    int32_t len = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    Bytes blob(p.get() + 4, p.get() + len);
    for (const CWay& w : vecWays)
    {
        const Bytes l = limitsRecord(w.lLimitGainMax);
        blob.insert(blob.end(), l.begin(), l.end());
    }
    for (const CWay& w : vecWays)
    {
        const Bytes o = outputRecord(w);
        blob.insert(blob.end(), o.begin(), o.end());
    }
    blob.resize(blob.size() - nCut);
    const std::string b64 = CXPString(std::string(blob.begin(), blob.end())).strBase64Encode().m_strString;
    const Bytes file = CLe().i32(2).i32(1).i32(int32_t(b64.size())).str(b64);
    CModuleLibraryEntry e;
    e.m_strData.assign(file.begin(), file.end());
    return e;
}

class RZ8ModuleDataTest : public ::testing::Test
{
protected:
    void SetUp() override { vRegisterRZ8Family(); }
    void TearDown() override { vUnregisterRZ8Family(); }
};

TEST_F(RZ8ModuleDataTest, WaysOutOfRangeOrCutShortMakeTheModuleInvalid)
{
    struct Row
    {
        const char* pszWhy;
        CModuleLibraryEntry e;
        bool bValid;
    };
    const Row rows[] = {
        {"two ways at their defaults", cModule({CWay{}, CWay{-600}}), true},
        {"no ways", cModule({}), true},
        {"an output gain above 15 dB", cModule({CWay{}, CWay{1600}}), false},
        {"a limit record above its bounds", cModule({CWay{0, 0, 0, 1600}}), false},
        {"a module delay above 1.3 s", cModule({CWay{}}, 1300001), false},
        {"the last output cut short", cModule({CWay{}, CWay{}}, 0, 1), false},
        {"a FIR of 1025 taps", cModule({CWay{0, 1025}}), false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(bIsModuleValid(r.e), r.bValid) << r.pszWhy;

    // Without the family's reader only the module's own record is looked at.
    vUnregisterRZ8Family();
    EXPECT_TRUE(bIsModuleValid(cModule({CWay{}, CWay{1600}})));
}

TEST_F(RZ8ModuleDataTest, FamiliesThatLimitWaysSeeTapsAndGroupedBands)
{
    struct Row
    {
        const char* pszWhy;
        std::vector<CWay> vecWays;
        bool bFamily2, bFamily5;
    };
    const Row rows[] = {
        {"plain ways", {CWay{}, CWay{}}, true, true},
        {"600 taps on each of two ways", {CWay{0, 600}, CWay{0, 600}}, true, false},
        {"1024 taps on three ways", {CWay{0, 1024}, CWay{0, 1024}, CWay{0, 1024}}, false, false},
        {"16 grouped bands", {CWay{0, 0, 16}}, true, true},
        {"17 grouped bands", {CWay{0, 0, 17}}, false, false},
        {"a way out of range", {CWay{1600}}, false, false},
    };
    for (const Row& r : rows)
    {
        const CModuleLibraryEntry e = cModule(r.vecWays);
        EXPECT_EQ(bModuleFitsFamily(e, 2, 0), r.bFamily2) << r.pszWhy;
        EXPECT_EQ(bModuleFitsFamily(e, 5, 0), r.bFamily5) << r.pszWhy;
        EXPECT_EQ(bModuleFitsFamily(e, 6, 0), r.bFamily5) << r.pszWhy;
        EXPECT_TRUE(bModuleFitsFamily(e, 8, 0)) << r.pszWhy;
    }
}
} // namespace
