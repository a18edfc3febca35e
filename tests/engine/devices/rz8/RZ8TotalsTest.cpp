// The total gain and total delay of an RZ8 channel or module: a channel's own value, its module's and
// those of the system groups that hold the module. A group slot not marked in use counts for the
// delay but not for the gain; an input takes its own gain alone.

#include "RZ8ReplyProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Module 1 with ways on outputs 2 and 3; group slot 4 (in use) and slot 7 (not in use) hold it.
void vBuildModuleInTwoGroups(CRZ8ReplyProbe& d)
{
    CModuleInfo& m = d.m_cCurrentModules[1];
    m.m_ulNumWays = 2;
    m.m_ucWayOutputs[0] = 2;
    m.m_ucWayOutputs[1] = 3;
    m.m_cDelay.m_ulDelay = 100;
    m.m_cGain.m_lGain = -300;
    d.m_cCurrentChannels.m_acOutputs[2].m_cDelay.m_ulDelay = 50;
    d.m_cCurrentChannels.m_acOutputs[2].m_cGain.m_lGain = -100;
    d.m_cCurrentChannels.m_acOutputs[3].m_cDelay.m_ulDelay = 70;
    d.m_cCurrentChannels.m_acOutputs[4].m_cDelay.m_ulDelay = 30;
    d.m_cCurrentChannels.m_acInputs[3].m_cGain.m_lGain = -700;
    for (uint32_t s : {4u, 7u})
    {
        CRZ8SystemGroupSlot& g = d.m_cCurrentSystemGroups[s];
        g.sMember[0].ulDeviceId = d.m_ulDeviceId;
        g.sMember[0].ulMember = 1;
    }
    d.m_cCurrentSystemGroups[4].cDelay.m_ulDelay = 1000;
    d.m_cCurrentSystemGroups[4].cGain.m_lGain = -200;
    d.m_cCurrentSystemGroups[7].cDelay.m_ulDelay = 20;
    d.m_cCurrentSystemGroups[7].cGain.m_lGain = -50;
    d.m_sCurrentPresetInfo.ucSystemGroupInUse[4] = 1;
}

} // namespace

TEST(RZ8Totals, GainCountsGroupsInUseAndDelayCountsEveryGroupOfTheModule)
{
    CRZ8ReplyProbe d;
    vBuildModuleInTwoGroups(d);
    // Output 2: own -100, module -300, group in use -200; the unused slot's -50 does not count.
    EXPECT_EQ(d.ulGetModuleParamThroughCore(10), -600);
    // An input: its own gain, whatever groups hold modules.
    EXPECT_EQ(d.ulGetModuleParamThroughCore(3), -700);

    const struct
    {
        const char* pchName;
        uint32_t ulIndex;
        bool bModule;
        uint32_t ulTotal;
        const char* pchLine;
    } rows[] = {
        // module 100 + the longest way (70) + both groups (1000 + 20)
        {"module 1", 1, true, 1190, "TOTAL MODULE DELAY \n"},
        // own 50 + module 100 + both groups
        {"output 2 of module 1", 10, false, 1170, "TOTAL CHANNEL DELAY \n"},
        {"output 4, no module: its own delay", 12, false, 30, "TOTAL CHANNEL DELAY \n"},
        {"a module slot past the last", 8, true, 0, "TOTAL MODULE DELAY \n"},
        {"an input has no total delay", 3, false, 0, "TOTAL CHANNEL DELAY \n"},
    };
    for (const auto& r : rows)
    {
        testing::internal::CaptureStdout();
        const uint32_t ulTotal = d.ulGetTotalDelay(r.ulIndex, r.bModule);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ulTotal, r.ulTotal) << r.pchName;
        EXPECT_EQ(strOut, r.pchLine) << r.pchName;
    }
}
