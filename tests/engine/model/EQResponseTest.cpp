// Filter band responses for the EQ pictures. Expected values were worked out separately from the
// section formulas (complex evaluation at s = j f/f0, 20 log10 |H|, atan2) for a plot of 600
// columns from 10 Hz to 20 kHz; magnitudes and phases must agree to 1e-9 (dB / radians).

#include "model/EQCurveData.h"
#include "model/EQResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double TOL = 1e-9;

class EQResponseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cSettings.lWidth = 600;
        m_cCurve.vAllocatePoints(601);
    }

    void vCalc(uint32_t type, uint32_t freq, uint32_t q, int32_t gain, bool bypass = false)
    {
        CEQResponse::vCalculateFilterCurve(m_cCurve, m_cSettings, type, freq, q, gain, bypass, false);
    }
    void vExpectFlat()
    {
        for (uint32_t i = 0; i < m_cCurve.m_ulNumPoints; ++i)
        {
            ASSERT_EQ(m_cCurve.m_pdMagnitude[i], 0.0) << i;
            ASSERT_EQ(m_cCurve.m_pdPhase[i], 0.0) << i;
        }
    }
    void vExpectAllFinite()
    {
        for (int32_t i = 0; i < m_cSettings.lWidth; ++i)
        {
            ASSERT_TRUE(std::isfinite(m_cCurve.m_pdMagnitude[i])) << i;
            ASSERT_TRUE(std::isfinite(m_cCurve.m_pdPhase[i])) << i;
        }
    }
    // Fills the arrays with rubbish so that a calculation that leaves them alone shows.
    void vScribble()
    {
        for (uint32_t i = 0; i < m_cCurve.m_ulNumPoints; ++i)
            m_cCurve.m_pdMagnitude[i] = m_cCurve.m_pdPhase[i] = 123.0;
    }

    CEQResponse::CSettings m_cSettings;
    CEQCurveData m_cCurve;
};

TEST_F(EQResponseTest, PointsAreOnePerColumnOnALogAxisEndingOneStepBelowTheTop)
{
    EXPECT_NEAR(CEQResponse::dPointFrequency(m_cSettings, 0), 10.0, 1e-12);
    EXPECT_NEAR(CEQResponse::dPointFrequency(m_cSettings, 364), 1006.0622744573739, 1e-9);
    EXPECT_NEAR(CEQResponse::dPointFrequency(m_cSettings, 600), 20000.0, 1e-8);
    EXPECT_LT(CEQResponse::dPointFrequency(m_cSettings, 599), 20000.0);
}

TEST_F(EQResponseTest, BandsThatChangeNothingGiveAFlatCurve)
{
    const struct
    {
        uint32_t type, freq, q;
        int32_t gain;
        bool bypass;
    } cases[] = {
        {0, 100000, 100, 0, false},                                    // parametric at 0 dB
        {1, 10000, 70, 0, false},                                      // shelves at 0 dB
        {2, 10000, 70, 0, false},       {3, 10000, 70, 0, true},       // any bypassed band
        {0, 100000, 100, 600, true},    {108, 1000, 0, 0, false},      // crossover at 10.00 Hz: "Out"
        {208, 500, 0, 0, false},        {13, 100000, 100, 600, false}, // no such type
        {99, 100000, 100, 600, false},  {112, 100000, 100, 600, false},
        {212, 100000, 100, 600, false}, {6, 100000, 0, 0, false}, // phase of 0 degrees
    };
    for (const auto& c : cases)
    {
        vScribble();
        vCalc(c.type, c.freq, c.q, c.gain, c.bypass);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " freq " << c.freq);
        vExpectFlat();
    }
}

TEST_F(EQResponseTest, ResponsesMatchTheSectionFormulas)
{
    const struct
    {
        uint32_t type, freq, q;
        int32_t gain;
        CEQResponse::EVariant variant;
        uint32_t sampleRate;
        int32_t index;
        double mag, phase;
    } cases[] = {
        // +6 dB peak, 1 kHz, Q 1 (boost form), beside and away from the centre column
        {0, 100000, 100, 600, CEQResponse::VARIANT_GRAPH, 96000, 363, 5.999429255153963,
         0.0066078398804904495},
        {0, 100000, 100, 600, CEQResponse::VARIANT_GRAPH, 96000, 365, 5.99544871395962, -0.01865354085556347},
        {0, 100000, 100, 600, CEQResponse::VARIANT_GRAPH, 96000, 418, 2.841310980915304, -0.3382446223751829},
        // -9 dB cut, 1 kHz, Q 2: B-adjusted on the graph and the graphic EQ, symmetric on the thumbnail
        {0, 100000, 200, -900, CEQResponse::VARIANT_GRAPH, 96000, 335, -5.027541896425861,
         -0.49293125095286855},
        {0, 100000, 200, -900, CEQResponse::VARIANT_GRAPHIC_EQ, 96000, 335, -5.027541896425861,
         -0.49293125095286855},
        {0, 100000, 200, -900, CEQResponse::VARIANT_THUMBNAIL, 96000, 335, -2.9475730107957068,
         -0.4659182985378362},
        {0, 100000, 200, -900, CEQResponse::VARIANT_THUMBNAIL, 96000, 361, -8.82947847995305,
         -0.13543275931813809},
        // shelves +4.5 dB at 200 Hz, Q 0.7, read at 100 Hz
        {1, 20000, 70, 450, CEQResponse::VARIANT_GRAPH, 96000, 182, 4.203424151021174, -0.21697975855969118},
        {2, 20000, 70, 450, CEQResponse::VARIANT_GRAPH, 96000, 182, 0.296575848978825, 0.21697975855969104},
        // second-order types at 150 Hz, Q 1.5, read at 100 Hz; 9/10 repeat 4/3
        {3, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -4.018764972985113, 2.4630027591608625},
        {10, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -4.018764972985113, 2.4630027591608625},
        {4, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, 2.9723881085191706, -0.6785898944289309},
        {9, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, 2.9723881085191706, -0.6785898944289309},
        {8, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -4.045013613346597, 0.8922064323659656},
        {11, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -0.17888578835356822,
         -0.9150480564954325},
        {12, 15000, 150, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -13.253809140773598, 2.2265445970943607},
        // phase 90 degrees at 1 kHz, just above the centre
        {6, 100000, 90, 0, CEQResponse::VARIANT_GRAPH, 96000, 364, 0.0, -1.5768402627537839},
        // crossovers at 1 kHz read at 500 Hz: LR-24 high pass, BW-18 low pass
        {108, 100000, 0, 0, CEQResponse::VARIANT_GRAPH, 96000, 309, -24.529156277930134, 4.767178149908426},
        {205, 100000, 0, 0, CEQResponse::VARIANT_GRAPH, 96000, 309, -0.06831979117309794,
         -1.0545098329297387},
        // shifted sections: BE-12 low pass and BE-18 high pass at 100 Hz
        {201, 10000, 0, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -3.0210017457402967, -1.299270952229631},
        {104, 10000, 0, 0, CEQResponse::VARIANT_GRAPH, 96000, 182, -2.968768611109148, 1.7259156019166124},
        // 48 dB Bessel at 20 kHz read at 5 kHz: the high-pass sections are used as they are; the
        // low-pass ones are held at 22 kHz on a 48 kHz device and at 44 kHz otherwise
        {109, 2000000, 0, 0, CEQResponse::VARIANT_GRAPH, 48000, 491, -51.2512202872573, 9.604575760809606},
        {209, 2000000, 0, 0, CEQResponse::VARIANT_GRAPH, 48000, 491, -0.40250320396624756,
         -1.3727079055246865},
        {209, 2000000, 0, 0, CEQResponse::VARIANT_GRAPH, 96000, 491, -0.18415419858441617,
         -0.7968636086677658},
    };
    for (const auto& c : cases)
    {
        m_cSettings.eVariant = c.variant;
        m_cSettings.ulSampleRate = c.sampleRate;
        vCalc(c.type, c.freq, c.q, c.gain);
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " variant " << int(c.variant) << " index " << c.index);
        EXPECT_NEAR(m_cCurve.m_pdMagnitude[c.index], c.mag, TOL);
        EXPECT_NEAR(m_cCurve.m_pdPhase[c.index], c.phase, TOL);
        vExpectAllFinite();
    }
}

TEST_F(EQResponseTest, ThePeakColumnHoldsTheSetGainAndTheNotchReachesTheFloor)
{
    // 1000 Hz lies between columns 363 (993.4 Hz) and 364 (1006.1 Hz).
    vCalc(0, 100000, 100, 600);
    EXPECT_EQ(m_cCurve.m_pdMagnitude[364], 6.0);
    EXPECT_NEAR(m_cCurve.m_pdMagnitude[363], 5.999429255153963, TOL);

    m_cSettings.eVariant = CEQResponse::VARIANT_THUMBNAIL;
    vCalc(0, 100000, 100, 600);
    EXPECT_EQ(m_cCurve.m_pdMagnitude[364], 6.0);
    m_cSettings.eVariant = CEQResponse::VARIANT_GRAPHIC_EQ;
    vCalc(0, 100000, 100, 600);
    EXPECT_NE(m_cCurve.m_pdMagnitude[364], 6.0);

    m_cSettings.eVariant = CEQResponse::VARIANT_GRAPH;
    m_cSettings.lLowerGainLimit = -1800;
    vCalc(5, 100000, 100, 0);
    EXPECT_EQ(m_cCurve.m_pdMagnitude[364], -18.0);
    // Its neighbours keep their computed depth (about -37.6 dB just below the centre).
    EXPECT_NEAR(m_cCurve.m_pdMagnitude[363], -37.5574, 1e-3);
    m_cSettings.eVariant = CEQResponse::VARIANT_GRAPHIC_EQ;
    vCalc(5, 100000, 100, 0);
    EXPECT_NE(m_cCurve.m_pdMagnitude[364], -18.0);
}

TEST_F(EQResponseTest, ZerosAndZeroQStayFinite)
{
    // A notch exactly on column 0 (10 Hz) would be log10(0).
    vCalc(5, 1000, 100, 0);
    vExpectAllFinite();
    EXPECT_LE(m_cCurve.m_pdMagnitude[0], -200.0);
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 103u, 203u})
    {
        vCalc(type, 100000, 0, -1200);
        SCOPED_TRACE(type);
        vExpectAllFinite();
    }
}

TEST_F(EQResponseTest, TheAllPassPhaseJumpsCleanlyFromMinusToPlusPi)
{
    vCalc(7, 100000, 100, 0);
    int nJumps = 0;
    for (int32_t i = 1; i < 600; ++i)
    {
        ASSERT_NEAR(m_cCurve.m_pdMagnitude[i], 0.0, 1e-9) << i;
        if (m_cCurve.m_pdPhase[i - 1] < 0.0 && m_cCurve.m_pdPhase[i] > 0.0)
        {
            ++nJumps;
            EXPECT_EQ(m_cCurve.m_pdPhase[i - 1], -CEQResponse::PI);
            EXPECT_EQ(m_cCurve.m_pdPhase[i], CEQResponse::PI);
        }
    }
    EXPECT_EQ(nJumps, 1);

    // Without the wrap the phase crosses from -pi to +pi somewhere between two computed values.
    m_cSettings.eVariant = CEQResponse::VARIANT_GRAPHIC_EQ;
    vCalc(7, 100000, 100, 0);
    for (int32_t i = 1; i < 600; ++i)
    {
        if (m_cCurve.m_pdPhase[i - 1] < 0.0 && m_cCurve.m_pdPhase[i] > 0.0)
        {
            EXPECT_NE(m_cCurve.m_pdPhase[i], CEQResponse::PI);
        }
    }
}

TEST_F(EQResponseTest, AccumulationAddsSectionsAndWidthLimitsThePoints)
{
    vCalc(3, 15000, 150, 0);
    CEQResponse::vCalculateFilterCurve(m_cCurve, m_cSettings, 3, 15000, 150, 0, false, true);
    EXPECT_NEAR(m_cCurve.m_pdMagnitude[182], 2 * -4.018764972985113, TOL);

    // The last entry (W) is never computed; W 0 computes nothing.
    m_cCurve.m_pdMagnitude[600] = 77.0;
    vCalc(3, 15000, 150, 0);
    EXPECT_EQ(m_cCurve.m_pdMagnitude[600], 0.0);
    vScribble();
    m_cSettings.lWidth = 0;
    CEQResponse::vCalculateFilterCurve(m_cCurve, m_cSettings, 3, 15000, 150, 0, false, true);
    EXPECT_EQ(m_cCurve.m_pdMagnitude[10], 123.0);

    // A plot wider than the arrays stops at their end.
    CEQCurveData cSmall;
    cSmall.vAllocatePoints(10);
    m_cSettings.lWidth = 600;
    CEQResponse::vCalculateFilterCurve(cSmall, m_cSettings, 0, 1500, 100, 600, false, false);
    EXPECT_GT(cSmall.m_pdMagnitude[9], 0.0);
}

TEST(EQResponseHelpers, SectionLimitAndPhaseWrap)
{
    EXPECT_EQ(CEQResponse::dLimitSectionFrequency(30000.0, 48000), 22000.0);
    EXPECT_EQ(CEQResponse::dLimitSectionFrequency(30000.0, 44100), 30000.0);
    EXPECT_EQ(CEQResponse::dLimitSectionFrequency(50000.0, 96000), 44000.0);
    EXPECT_EQ(CEQResponse::dLimitSectionFrequency(5.0, 48000), 10.0);
    EXPECT_NEAR(CEQResponse::dWrapPhase(4.0), 4.0 - 6.283185307, 1e-12);
    EXPECT_NEAR(CEQResponse::dWrapPhase(-7.0), -7.0 + 6.283185307, 1e-12);
    EXPECT_EQ(CEQResponse::dWrapPhase(1.0), 1.0);
    EXPECT_EQ(CEQResponse::dWrapPhase(NAN), 0.0);
    EXPECT_LE(std::fabs(CEQResponse::dWrapPhase(1e9)), CEQResponse::PI);
}

TEST(EQCurveData, ReallocationReplacesTheArrays)
{
    CEQCurveData c;
    EXPECT_EQ(c.m_bDirty, 1);
    c.vAllocatePoints(5);
    EXPECT_EQ(c.m_ulNumPoints, 5u);
    c.vAllocatePoints(9);
    EXPECT_EQ(c.m_ulNumPoints, 9u);
    c.m_pdMagnitude[8] = c.m_pdPhase[8] = 1.0;
    c.vAllocatePoints(0);
    EXPECT_EQ(c.m_pdMagnitude, nullptr);
}
} // namespace
