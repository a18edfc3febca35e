// A device frame's values are applied whole, in decode order, or not at all.

#include "devices/common/ReportedValueBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace
{

ParamRef ref(int32_t lObject, int32_t lMethod)
{
    return ParamRef{7, 2, lObject, lMethod, 0, 0};
}

} // namespace

TEST(ReportedValueBatch, LevelsAreSignedAndEveryOtherKindUnsigned)
{
    struct Row
    {
        int32_t lKind;
        int32_t lValue;
        int32_t lExpectedSigned;
        uint32_t ulExpectedUnsigned;
    };
    const Row rows[] = {
        {PVT_LEVEL, -1200, -1200, 0},       {PVT_LEVEL, INT32_MIN, INT32_MIN, 0},
        {PVT_FREQUENCY, 100000, 0, 100000}, {PVT_ONOFF, 1, 0, 1},
        {PVT_INTEGER, -1, 0, 0xFFFFFFFFu}, // a word the device sent as it came
        {PVT_TIME, 2500, 0, 2500},
    };
    CReportedValueBatch cBatch;
    for (const Row& r : rows)
        cBatch.vAdd(ref(1, r.lKind), r.lKind, r.lValue);
    ASSERT_EQ(cBatch.nSize(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const CParamValue& v = cBatch.vecGetValues()[i];
        EXPECT_EQ(v.ulValueType, rows[i].lKind) << "row " << i;
        EXPECT_EQ(v.lValue, rows[i].lExpectedSigned) << "row " << i;
        EXPECT_EQ(v.ulValue, rows[i].ulExpectedUnsigned) << "row " << i;
        EXPECT_FALSE(bIsSameParamRef(v.m_cParamRef, ParamRef{})) << "row " << i;
    }
}

TEST(ReportedValueBatch, AppliesInDecodeOrderOnlyWhenTheWholeBatchIsValid)
{
    CReportedValueBatch cBatch;
    cBatch.vAdd(ref(1, 0), PVT_LEVEL, -600);
    cBatch.vAdd(ref(1, 1), PVT_ONOFF, 1);
    cBatch.vAdd(ref(3, 4), PVT_INTEGER, 99); // the impossible value of the frame
    cBatch.vAdd(ref(1, 2), PVT_ONOFF, 0);

    std::vector<int32_t> vecApplied;
    const auto fnApply = [&](const CParamValue& v) { vecApplied.push_back(v.m_cParamRef.ulMthd); };
    const auto fnRefuseType99 = [](const std::vector<CParamValue>& vec)
    {
        for (const CParamValue& v : vec)
            if (v.m_cParamRef.ulObj == 3 && v.ulValue == 99)
                return false;
        return true;
    };

    // One bad value: nothing at all is applied, also not the good values decoded before it.
    EXPECT_FALSE(cBatch.bApplyIfValid(fnRefuseType99, fnApply));
    EXPECT_TRUE(vecApplied.empty());

    // The validator sees every value, and then each is applied once, in the order decoded.
    size_t nSeen = 0;
    EXPECT_TRUE(cBatch.bApplyIfValid(
        [&](const std::vector<CParamValue>& vec)
        {
            nSeen = vec.size();
            return true;
        },
        fnApply));
    EXPECT_EQ(nSeen, 4u);
    EXPECT_EQ(vecApplied, (std::vector<int32_t>{0, 1, 4, 2}));

    // No validator accepts the batch; an empty batch applies nothing and asks no validator.
    vecApplied.clear();
    EXPECT_TRUE(cBatch.bApplyIfValid(nullptr, fnApply));
    EXPECT_EQ(vecApplied.size(), 4u);
    CReportedValueBatch cEmpty;
    bool bAsked = false;
    EXPECT_TRUE(cEmpty.bApplyIfValid(
        [&](const std::vector<CParamValue>&)
        {
            bAsked = true;
            return false;
        },
        fnApply));
    EXPECT_FALSE(bAsked);
}

TEST(ReportedValueBatch, BatchesOfNestedFramesStayApart)
{
    // A frame decoded while another one's values are applied (a reply handled from inside a command)
    // has its own batch: the outer one neither gains nor loses values.
    CReportedValueBatch cOuter;
    cOuter.vAdd(ref(1, 0), PVT_LEVEL, 100);
    cOuter.vAdd(ref(1, 1), PVT_ONOFF, 1);
    std::vector<int32_t> vecApplied;
    cOuter.bApplyIfValid(nullptr,
                         [&](const CParamValue& v)
                         {
                             vecApplied.push_back(v.m_cParamRef.ulMthd);
                             CReportedValueBatch cInner;
                             cInner.vAdd(ref(2, 9), PVT_INTEGER, 1);
                             cInner.bApplyIfValid(nullptr, [&](const CParamValue& w)
                                                  { vecApplied.push_back(w.m_cParamRef.ulMthd); });
                         });
    EXPECT_EQ(vecApplied, (std::vector<int32_t>{0, 9, 1, 9}));
    EXPECT_EQ(cOuter.nSize(), 2u);
}

TEST(ReportedValueBatch, EachValueKeepsItsExecuteFlags)
{
    // A frame can carry values that follow channel links beside values that do not; each value is
    // handed on with its own flags, a unit's report by default linked, shared and never sent back.
    CReportedValueBatch cBatch;
    cBatch.vAdd(ref(1, 0), PVT_LEVEL, -300);
    cBatch.vAdd(ref(1, 1), PVT_ONOFF, 1, CExecuteFlags{.bLinks = false, .bPeers = true});
    CParamValue v(ref(17, 0));
    v.ulValueType = PVT_INTEGER;
    cBatch.vAdd(v, CExecuteFlags{.bLinks = true, .bPeers = false});
    std::vector<std::pair<int32_t, CExecuteFlags>> vecApplied;
    EXPECT_TRUE(cBatch.bApplyIfValidWithFlags(nullptr, [&](const CParamValue& w, CExecuteFlags f)
                                              { vecApplied.emplace_back(w.m_cParamRef.ulObj, f); }));
    ASSERT_EQ(vecApplied.size(), 3u);
    EXPECT_FALSE(vecApplied[0].second.bSend);
    EXPECT_TRUE(vecApplied[0].second.bLinks && vecApplied[0].second.bPeers);
    EXPECT_FALSE(vecApplied[1].second.bLinks);
    EXPECT_TRUE(vecApplied[1].second.bPeers);
    EXPECT_EQ(vecApplied[2].first, 17);
    EXPECT_TRUE(vecApplied[2].second.bLinks);
    EXPECT_FALSE(vecApplied[2].second.bPeers);
    // A refused batch hands on nothing; clearing drops values and flags together.
    vecApplied.clear();
    EXPECT_FALSE(cBatch.bApplyIfValidWithFlags([](const std::vector<CParamValue>&) { return false; },
                                               [&](const CParamValue& w, CExecuteFlags f)
                                               { vecApplied.emplace_back(w.m_cParamRef.ulObj, f); }));
    EXPECT_TRUE(vecApplied.empty());
    cBatch.vClear();
    cBatch.vAdd(ref(2, 0), PVT_LEVEL, 0);
    EXPECT_TRUE(cBatch.cGetFlags(0).bLinks);
}

TEST(ReportedValueBatch, DropsTheHeldRunUpToTheObjectOfTheFirstValueNotHeld)
{
    // Six values of three objects: object 1 (methods 0, 1), object 3 band 0 (methods 4, 2, 1) and
    // object 3 band 1 (method 4). Each row says which values the device holds and which are left.
    const struct
    {
        const char* pszWhat;
        std::vector<bool> vecHeld;
        std::vector<int32_t> vecLeft; // the values left, by their value word
    } rows[] = {
        {"every value held", {true, true, true, true, true, true}, {}},
        {"none held", {false, true, true, true, true, true}, {10, 11, 12, 13, 14, 15}},
        {"the run ends at an object's first value", {true, true, false, true, true, true}, {12, 13, 14, 15}},
        {"within an object: its held values stay with it",
         {true, true, true, true, false, true},
         {12, 13, 14, 15}},
        {"held values after the run stay", {true, true, true, false, true, true}, {12, 13, 14, 15}},
        {"the last object alone", {true, true, true, true, true, false}, {15}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.pszWhat);
        CReportedValueBatch cBatch;
        const ParamRef refs[] = {{7, 2, 1, 0, 0, 0}, {7, 2, 1, 1, 0, 0}, {7, 2, 3, 4, 0, 0},
                                 {7, 2, 3, 2, 0, 0}, {7, 2, 3, 1, 0, 0}, {7, 2, 3, 4, 1, 0}};
        for (int32_t i = 0; i < 6; ++i)
            cBatch.vAdd(refs[i], PVT_INTEGER, 10 + i, CExecuteFlags{.bLinks = i % 2 == 0});
        size_t nAsked = 0;
        const size_t nDropped = cBatch.nDropHeldRun(
            [&](const CParamValue& v, const CExecuteFlags& f)
            {
                EXPECT_EQ(f.bLinks, v.ulValue % 2 == 0) << "each value is asked with its own flags";
                ++nAsked;
                return r.vecHeld[v.ulValue - 10];
            });
        EXPECT_EQ(nDropped, 6 - r.vecLeft.size());
        std::vector<int32_t> vecLeft;
        for (size_t i = 0; i < cBatch.nSize(); ++i)
        {
            vecLeft.push_back(static_cast<int32_t>(cBatch.vecGetValues()[i].ulValue));
            EXPECT_EQ(cBatch.cGetFlags(i).bLinks, vecLeft.back() % 2 == 0) << "the flags stay in step";
        }
        EXPECT_EQ(vecLeft, r.vecLeft);
        // Nothing after the first value not held is asked about.
        const auto itFirst = std::find(r.vecHeld.begin(), r.vecHeld.end(), false);
        EXPECT_EQ(nAsked, std::min<size_t>(6, size_t(itFirst - r.vecHeld.begin()) + 1));
    }
}
