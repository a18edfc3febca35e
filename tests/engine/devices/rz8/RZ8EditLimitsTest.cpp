// The edit-limit setters of an RZ8 output and the limit editor commands (objects 100-104), which
// edit the working copy of the output the panel shows whatever channel the reference names.

#include "RZ8ParamsSupport.h"

#include <cstdint>

using namespace rz8paramtest;

namespace
{

CParamValue cRZ8LimitChange(int32_t lObject, int32_t lMethod, int32_t lValue, int32_t lKind = PVT_INTEGER,
                            int32_t lExData1 = 0)
{
    CParamValue v(ParamRef{21, 0, lObject, lMethod, lExData1, 0});
    v.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        v.lValue = lValue;
    else
        v.ulValue = uint32_t(lValue);
    return v;
}

TEST(RZ8EditLimits, RangeEndsNeverPassEachOther)
{
    ParamLimits cGain{-3000, 1500, 0};
    CRZ8Device::vSetGainLimits(cGain, cRZ8LimitChange(100, 0, 2000, PVT_LEVEL));
    EXPECT_EQ(cGain.lMinimum, 1500);
    CRZ8Device::vSetGainLimits(cGain, cRZ8LimitChange(100, 1, -4000, PVT_LEVEL));
    EXPECT_EQ(cGain.lMaximum, 1500);
    // Delays compare unsigned: a "negative" minimum is a huge one, held at the maximum.
    ParamLimits cDelay{0, 1300000, 0};
    CRZ8Device::vSetDelayLimits(cDelay, cRZ8LimitChange(101, 0, -1));
    EXPECT_EQ(cDelay.lMinimum, 1300000);
    FilterLimits cBand;
    CRZ8Device::vSetBandLimits(cBand, cRZ8LimitChange(102, 4, 3000000));
    EXPECT_EQ(cBand.ulFrequencyMin, cBand.ulFrequencyMax);
    LimiterLimits cLimiter{-3000, 2200, -3000, 2200, 0};
    CRZ8Device::vSetLimiterLimits(cLimiter, cRZ8LimitChange(103, 19, -3500, PVT_LEVEL));
    EXPECT_EQ(cLimiter.lBand1ThresholdMax, -3000);
}

TEST(RZ8EditLimits, LockBitsFollowTheirRules)
{
    struct Row
    {
        const char* pszCase;
        int32_t lObject, lMethod, lValue;
        uint32_t ulMaskBefore, ulMaskAfter;
    } rows[] = {
        {"gain edit lock set", 100, 2, 1, 0x00, 0x02},
        {"gain edit lock kept while hidden", 100, 2, 0, 0x12, 0x12},
        {"gain view lock cleared with bit 31", 100, 3, 0, 0x80000012, 0x02},
        {"gain clear keeps only the low byte", 100, 5, 0, 0x00010120, 0x00},
        {"delay edit lock", 101, 2, 1, 0x00, 0x02},
        {"delay edit lock refused under bit 31", 101, 2, 1, 0x80000000, 0x80000000},
        {"crossover polarity lock", 104, 6, 1, 0x00, 0x08},
        {"band hidden", 102, 17, 1, 0x00, 0x2000},
        {"band edit lock refused while hidden", 102, 2, 1, 0x2000, 0x2000},
        {"band edit lock cleared shows the band", 102, 2, 0, 0x2008, 0x0000},
        {"band clear keeps the other bits", 102, 12, 0, 0x80000208, 0x08},
        {"limiter edit lock", 103, 0, 1, 0x00, 0x04},
        {"limiter view lock", 103, 1, 1, 0x04, 0x8004},
        {"limiter edit lock kept while hidden", 103, 0, 0, 0x8004, 0x8004},
        {"limiter last pair", 103, 29, 1, 0x00, 0x4000u << 13},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszCase);
        const CParamValue v = cRZ8LimitChange(row.lObject, row.lMethod, row.lValue);
        uint32_t ulMask = row.ulMaskBefore;
        switch (row.lObject)
        {
        case 100:
        case 101:
        case 104:
        {
            ParamLimits c{0, 100, ulMask};
            if (row.lObject == 100)
                CRZ8Device::vSetGainLimits(c, v);
            else if (row.lObject == 101)
                CRZ8Device::vSetDelayLimits(c, v);
            else
                CRZ8Device::vSetCrossoverLimits(c, v);
            ulMask = c.ulLockMask;
            break;
        }
        case 102:
        {
            FilterLimits c;
            c.ulLockMask = ulMask;
            CRZ8Device::vSetBandLimits(c, v);
            ulMask = c.ulLockMask;
            break;
        }
        default:
        {
            LimiterLimits c{};
            c.ulLockMask = ulMask;
            CRZ8Device::vSetLimiterLimits(c, v);
            ulMask = c.ulLockMask;
            break;
        }
        }
        EXPECT_EQ(ulMask, row.ulMaskAfter);
    }
}

class RZ8LimitEditor : public RZ8ParamsFixture
{
};

TEST_F(RZ8LimitEditor, TheEditorChangesThePanelsOutputOnly)
{
    // The panel shows output 2 (channel 10); its own band 1 sits at pool place 7.
    panel().m_nEdited = 10;
    vOwnBand(dev().m_cCurrentChannels.m_acOutputs[2].m_acBands[7], 1, 100000);
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 3;
    const CRZ8ChannelLimitsSet before = dev().m_cEditLimits;

    // The reference names channel 0: the panel's output is edited all the same.
    dev().ulExecuteCommand(cRZ8LimitChange(102, 0, -1200, PVT_LEVEL, 1), EXECUTE_USER_CHANGE);
    EXPECT_EQ(dev().m_cEditLimits[2].m_acBandLimits[7].lGainMin, -1200);
    dev().ulExecuteCommand(cRZ8LimitChange(104, 1, 1000000, PVT_FREQUENCY, 1), EXECUTE_USER_CHANGE);
    EXPECT_EQ(dev().m_cEditLimits[2].m_cLowPassLimit.lMaximum, 1000000);
    // A band number no own band carries edits nothing; neither does an input on the panel.
    dev().ulExecuteCommand(cRZ8LimitChange(102, 0, -900, PVT_LEVEL, 4), EXECUTE_USER_CHANGE);
    panel().m_nEdited = 3;
    dev().ulExecuteCommand(cRZ8LimitChange(100, 0, -900, PVT_LEVEL), EXECUTE_USER_CHANGE);
    for (size_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
    {
        if (o != 2)
        {
            EXPECT_EQ(dev().m_cEditLimits[o], before[o]) << o;
        }
    }
    // The working copy only: the current limits and the preset mark stay.
    EXPECT_EQ(dev().m_cCurrentLimits[2].m_acBandLimits[7], FilterLimits{});
    EXPECT_EQ(dev().m_cDeviceInfo.m_ucActivePresetFlags, 3);
}

TEST_F(RZ8LimitEditor, ClearingTheMuteOrPolarityLockGivesUpItsViewBitFirst)
{
    panel().m_nEdited = 9;
    dev().m_cEditLimits[1].m_cGainLimit.ulLockMask = 0x80000148;
    // Method 6 with 0 drops 0x40 and everything above the low byte first, so the lock can clear.
    dev().ulExecuteCommand(cRZ8LimitChange(100, 6, 0), EXECUTE_USER_CHANGE);
    EXPECT_EQ(dev().m_cEditLimits[1].m_cGainLimit.ulLockMask, 0x00u);
}

} // namespace

namespace
{
class RZ8LockedChanges : public RZ8ParamsFixture
{
};

TEST_F(RZ8LockedChanges, AChangeOfALockedParameterIsRefusedAReportedValueIsNot)
{
    // Output 1's gain is edit-locked by its limits.
    dev().m_cCurrentLimits[1].m_cGainLimit.ulLockMask = 0x02;
    struct Row
    {
        int32_t lChannel;
        int32_t lBefore;
        const char* pszWhat;
    } rows[] = {{9, dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, "output 1"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszWhat);
        CParamValue v(ParamRef{id(), row.lChannel, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = -1000;
        dev().ulExecuteCommand(v, EXECUTE_USER_CHANGE);
        EXPECT_EQ(dev().cGetParameter(v.m_cParamRef).lValue, row.lBefore);
        dev().ulExecuteCommand(v, EXECUTE_DEVICE_REPORT);
        EXPECT_EQ(dev().cGetParameter(v.m_cParamRef).lValue, -1000);
    }
}
} // namespace
