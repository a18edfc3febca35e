// The meters of one status report, handed to the interface as one update or freed.

#include "devices/common/MeterStatusBatch.h"

#include "core/Core.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace
{

// Meter words become levels through lMeterLevel; levels are collected by vAddLevel and leave the
// batch through bPost, which empties it whether or not an interface takes them. The recorded
// platform messages show what arrived.
TEST(MeterStatusBatch, MeterWordsToHundredthsOfADecibel)
{
    struct Row
    {
        uint32_t ulWord;
        double dFullScale;
        int32_t lLevel;
    };
    // Half of full scale is 20 * log10(0.5) = -6.02 dB, hence -602. 838861 lies just above a
    // tenth, about -1999.9998, and is cut towards zero to -1999. Zero has no logarithm and gives
    // INT32_MIN; above full scale the level goes positive, unclamped.
    const Row rows[] = {
        {0, 8388608.0, INT32_MIN},  {8388608, 8388608.0, 0},    {4194304, 8388608.0, -602},
        {838861, 8388608.0, -1999}, {16777216, 8388608.0, 602}, {1, 16777216.0, -14449},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CMeterStatusBatch::lMeterLevel(r.ulWord, r.dFullScale), r.lLevel) << r.ulWord;
}

TEST(MeterStatusBatch, OneUpdateWithTheValuesInOrderOrNothing)
{
    CHeadlessPlatformServices cPlatform;
    CCore cCore;
    {
        CMeterStatusBatch cEmpty(5);
        // An empty batch must leave no message behind; the count of one below covers this as well.
        EXPECT_FALSE(cEmpty.bPost(&cCore));
    }
    CMeterStatusBatch cBatch(5);
    // The arguments are channel, object, first extra data word and level, as the references
    // checked below show.
    cBatch.vAddLevel(0, 7, 0, -1200);
    cBatch.vAddLevel(4, 9, 1, INT32_MIN);
    EXPECT_TRUE(cBatch.bPost(&cCore));
    EXPECT_TRUE(cBatch.bIsEmpty());

    const std::vector<CRecordedUIMessage> vec = cPlatform.vecMessages();
    ASSERT_EQ(vec.size(), 1u);
    EXPECT_EQ(vec[0].ulId, static_cast<uint32_t>(UIMSG_METER_UPDATE_PARAMETER));
    EXPECT_FALSE(vec[0].bSent);
    const std::vector<CParamValue*>* pvec = vec[0].pcParamList();
    ASSERT_NE(pvec, nullptr);
    ASSERT_EQ(pvec->size(), 2u);
    const ParamRef r0 = (*pvec)[0]->m_cParamRef;
    const ParamRef r1 = (*pvec)[1]->m_cParamRef;
    EXPECT_EQ(
        (std::vector<int32_t>{r0.ulDeviceId, r0.ulChIdx, r0.ulObj, r0.ulMthd, r0.ulExData1, r0.ulExData2}),
        (std::vector<int32_t>{5, 0, 7, 0, 0, 0}));
    EXPECT_EQ(
        (std::vector<int32_t>{r1.ulDeviceId, r1.ulChIdx, r1.ulObj, r1.ulMthd, r1.ulExData1, r1.ulExData2}),
        (std::vector<int32_t>{5, 4, 9, 0, 1, 0}));
    EXPECT_EQ((*pvec)[0]->ulValueType, static_cast<int32_t>(PVT_LEVEL));
    EXPECT_EQ((*pvec)[0]->lValue, -1200);
    // The level for a zero word passes through unchanged.
    EXPECT_EQ((*pvec)[1]->lValue, INT32_MIN);
}

TEST(MeterStatusBatch, WithoutAnInterfaceNothingIsPosted)
{
    // No platform services are created in this test, which is what makes the post fail.
    CCore cCore;
    CMeterStatusBatch cBatch(5);
    cBatch.vAddLevel(0, 7, 0, 0);
    EXPECT_FALSE(cBatch.bPost(&cCore)); // freed here, or the values would leak
    EXPECT_TRUE(cBatch.bIsEmpty());
}

} // namespace
