// The contract every processing object keeps, checked over all classes.

#include "model/AVLProcObj.h"
#include "model/CompressorObj.h"
#include "model/DBLimiterObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"
#include "model/SignalGenerator.h"
#include "model/SourceSelectObj.h"

#include "ModelTestUtil.h"

namespace
{
// Runs one set of rules over a fresh object of each processing class. The class table supplies a
// factory and the few numbers that differ by class, and each test loops over it with the class
// name attached to its failures. A snapshot of the readable values, taken before and after a call,
// shows whether the call changed anything. The last two tests leave the table: they swap the
// global host pointer themselves and must put the earlier one back.
struct ClassCase
{
    const char* name;
    std::function<std::unique_ptr<CProcObj>()> make;
    // A method number the class is expected not to handle. The dual-band limiter and the dynamic
    // EQ need 20 here, the others use 9.
    int32_t unknownMethod;
    int32_t messageMethod; // -2: the request's method
    // The whole message is 16 bytes longer, so a payload of 5 must give a size of 21.
    int32_t payloadBytes;  // -1: no message
};

std::vector<ClassCase> vecClasses()
{
    // The gain object is listed twice because its payload length depends on the layout: 5 bytes
    // for layout 2, 14 for layout 1.
    return {
        {"gain layout 2", [] { return std::make_unique<CGainObj>(GAIN_LAYOUT_2); }, 9, -2, 5},
        {"gain layout 1", [] { return std::make_unique<CGainObj>(GAIN_LAYOUT_1); }, 9, -2, 14},
        {"delay", [] { return std::make_unique<CDelayObj>(); }, 9, -2, 9},
        {"filter", [] { return std::make_unique<CFilterObj>(); }, 9, 0, 22},
        {"group band", [] { return std::make_unique<CFilterDynObj>(); }, 9, 0, 26},
        {"limiter", [] { return std::make_unique<CLimiterObj>(); }, 9, 0, 25},
        {"dual-band limiter", [] { return std::make_unique<CDBLimiterObj>(); }, 20, 0, 46},
        {"compressor", [] { return std::make_unique<CCompressorObj>(); }, 9, 0, 21},
        {"graphic EQ", [] { return std::make_unique<CGEQObj>(); }, 9, -2, -1},
        {"dynamic EQ", [] { return std::make_unique<CDEQObj>(); }, 20, 0, 47},
        {"signal generator", [] { return std::make_unique<CSignalGenerator>(); }, 9, 0, 16},
        {"level control", [] { return std::make_unique<CAVLProcObj>(); }, 9, 0, 68},
        {"source select", [] { return std::make_unique<CSourceSelectObj>(); }, 9, 0, 9},
        {"meter", [] { return std::make_unique<CMeterObj>(); }, 9, 0, -1},
    };
}

// Every readable value of an object, to see that nothing moved.
std::vector<std::tuple<int32_t, uint32_t, int32_t, std::string>> vecState(const CProcObj& p)
{
    std::vector<std::tuple<int32_t, uint32_t, int32_t, std::string>> out;
    // Methods -1 to 20 with two extra-data values give 44 entries, which takes in the unknown
    // methods 9 and 20. A value that can't be read through these references, or that shows only in
    // llValue, would change unnoticed.
    for (int32_t m = -1; m <= 20; ++m)
        for (int32_t ex = 0; ex < 2; ++ex)
        {
            const CParamValue v = p.cGetParameter(cRef(1, 2, m, ex, 0));
            out.emplace_back(v.ulValueType, v.ulValue, v.lValue, v.strValue.m_strString);
        }
    return out;
}

class ContractTest : public ProcObjTest
{
};

TEST_F(ContractTest, GetAllRequestWhateverTheMessageFlag)
{
    for (const auto& c : vecClasses())
    {
        auto p = c.make();
        const auto before = vecState(*p);
        for (bool bMakeMsg : {false, true})
        {
            // Method -1 asks for everything. The 999s are there to show that a value sent along is
            // neither stored nor put in the frame.
            CParamValue v = cLevel(cRef(6, 12, -1, 3, 4), 999);
            v.ulValue = 999;
            auto m = p->pcSetParameter(v, bMakeMsg);
            ASSERT_TRUE(m) << c.name;
            // Five little-endian words: 6, 12, -1, 4 and 0. Channel, object and method come from
            // the reference; the 999 appears nowhere.
            const Bytes expect = {0x06, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
            EXPECT_EQ(vecFrame(*m), expect) << c.name;
            EXPECT_FALSE(m->m_bExpectingReply) << c.name;
            EXPECT_EQ(m->m_ulTimeout, 30) << c.name;
        }
        EXPECT_EQ(vecState(*p), before) << c.name;
    }
    // The request must not call the host either, for any class in the table.
    EXPECT_TRUE(m_cHost.m_vecCalls.empty());
}

TEST_F(ContractTest, UnknownMethodChangesNothingButStillSends)
{
    for (const auto& c : vecClasses())
    {
        auto p = c.make();
        const auto before = vecState(*p);
        // All three value fields are filled, so a class that stored any one of them by mistake
        // would show up in the snapshot.
        CParamValue v = cLevel(cRef(2, 5, c.unknownMethod), 1234);
        v.ulValue = 1234;
        v.strValue = CXPString("changed");
        EXPECT_FALSE(p->pcSetParameter(v, false)) << c.name;
        auto m = p->pcSetParameter(v, true);
        EXPECT_EQ(vecState(*p), before) << c.name;
        // The graphic EQ and the meter send nothing for an unknown method, even when a message is
        // asked for.
        if (c.payloadBytes < 0)
        {
            EXPECT_FALSE(m) << c.name;
            continue;
        }
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->m_lChannel, 2) << c.name;
        EXPECT_EQ(m->m_lObject, 5) << c.name;
        // Classes marked 0 send method 0 whatever number was requested; those marked -2 pass the
        // unknown number on.
        EXPECT_EQ(m->m_ulMethod, c.messageMethod == -2 ? c.unknownMethod : c.messageMethod) << c.name;
        EXPECT_EQ(m->m_ulLength, c.payloadBytes) << c.name;
        EXPECT_EQ(m->m_ulSize, uint32_t(16 + c.payloadBytes)) << c.name;
        EXPECT_TRUE(m->m_bExpectingReply) << c.name;
    }
}

TEST_F(ContractTest, UnknownMethodGetIsAllZero)
{
    for (const auto& c : vecClasses())
    {
        auto p = c.make();
        const CParamValue v = p->cGetParameter(cRef(3, 4, 50, 1, 2));
        EXPECT_EQ(v.ulValueType, PVT_EMPTY) << c.name;
        EXPECT_EQ(v.ulValue, 0u) << c.name;
        EXPECT_EQ(v.lValue, 0) << c.name;
        EXPECT_EQ(v.llValue, 0) << c.name;
        EXPECT_TRUE(v.strValue.bIsEmpty()) << c.name;
        // The reference is not echoed: channel 3 was asked for and 0 comes back.
        EXPECT_EQ(v.m_cParamRef.ulChIdx, 0) << c.name;
        EXPECT_EQ(v.m_cParamRef.ulMthd, 0) << c.name;
    }
}

TEST_F(ContractTest, DefaultsAreValidWhereTheClassCanBe)
{
    for (const auto& c : vecClasses())
    {
        auto p = c.make();
        const std::string name = c.name;
        // A source select object is invalid when new and stays so after its defaults are set.
        const bool expectValid = name != "source select";
        EXPECT_EQ(p->bIsValid(), expectValid) << c.name;
        p->vSetDefaults();
        EXPECT_EQ(p->bIsValid(), expectValid) << c.name;
    }
}

TEST_F(ContractTest, PackAndUnpackNeverTouchAShortBlock)
{
    for (const auto& c : vecClasses())
    {
        auto p = c.make();
        Bytes big(128, 0);
        // The length the object really packs. Each shorter buffer must be refused whole, with its
        // 0xEE filling intact.
        const uint32_t span = p->ulPack(big.data(), big.size());
        for (size_t n = 0; n < span; ++n)
        {
            Bytes small(n, 0xEE);
            EXPECT_EQ(p->ulPack(small.data(), small.size()), 0u) << c.name << " " << n;
            EXPECT_EQ(small, Bytes(n, 0xEE)) << c.name;
        }
        const auto before = vecState(*p);
        const Bytes noise(128, 0x5A);
        // The length grows until the object first accepts the block. Up to then nothing may
        // change; from then on a change is legitimate, so the loop stops.
        for (size_t n = 0; n + 1 < 128; ++n)
        {
            const uint32_t read = p->ulUnpack(noise.data(), n);
            if (read != 0)
            {
                EXPECT_LE(read, n) << c.name;
                break;
            }
            EXPECT_EQ(vecState(*p), before) << c.name << " " << n;
        }
        EXPECT_EQ(p->ulUnpack(nullptr, 128), 0u) << c.name;
        EXPECT_EQ(p->ulPack(nullptr, 128), 0u) << c.name;
    }
}

TEST(ContractWithoutHost, RefreshingChangesWorkWithNoCoreInstalled)
{
    IProcObjHost* previous = pcSetProcObjHost(nullptr);
    CGainObj g;
    g.pcSetParameter(cUnsigned(cRef(0, 0, 6), 0x80), false);
    EXPECT_EQ(g.m_ucLockByte, 0x80);
    CFilterObj f;
    f.vSetHighPassDefaults();
    f.pcSetParameter(cUnsigned(cRef(5, 3, 2, 1), 900000), false);
    EXPECT_EQ(f.m_ulFrequency, 900000u);
    f.pcSetParameter(cUnsigned(cRef(5, 3, 4, 1), 1), false);
    // A Q of 1 is not stored as sent but ends up as 70, while the frequency above is kept as
    // given.
    EXPECT_EQ(f.m_ulQ, 70u);
    CGEQObj q;
    EXPECT_TRUE(q.pcSetParameter(cUnsigned(cRef(0, 9, 2), 0), true));
    // The checks above are all EXPECTs, which carry on after a failure, so this line still runs.
    // An ASSERT would leave later tests without their host.
    pcSetProcObjHost(previous);
}

TEST(ProcObjHost, InstallReturnsPrevious)
{
    CRecordingHost a, b;
    IProcObjHost* original = pcSetProcObjHost(&a);
    EXPECT_EQ(pcGetProcObjHost(), &a);
    EXPECT_EQ(pcSetProcObjHost(&b), &a);
    // Putting the original back also matters for lifetime: a and b are locals, and the global
    // pointer must not outlive them.
    EXPECT_EQ(pcSetProcObjHost(original), &b);
}
} // namespace
