// Which outputs a module may go to on an RZ6 and the question asked before the load.

#include "RZ6TestSupport.h"

#include "support/HeadlessPlatformServices.h"

#include <string>

namespace
{

class RZ6Modules : public rz6test::CRZ6CoreFixture
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};

} // namespace

TEST_F(RZ6Modules, LinkedSelectionsAreRefusedAndTheQuestionListsLinkedOutputs)
{
    struct
    {
        const char* pchName;
        std::array<int32_t, 6> alSelection;
        bool bCanAssign;
        const char* pchText;
    } const aCases[] = {
        {"nothing selected",
         {-1, -1, -1, -1, -1, -1},
         true,
         "Loading this module will overwrite any changes made to the following output channels:\n"},
        {"outputs 1 and 2 linked",
         {0, 1, -1, -1, -1, -1},
         false,
         "Cannot load module as 2 or more of the selected channels are linked together.\n"},
        {"output 4 brings its linked output 6",
         {3, -1, -1, -1, -1, -1},
         true,
         "Loading this module will overwrite any changes made to the following output channels:\nChannel "
         "4\nChannel 6\n"},
        {"each once, in order",
         {7, 3, -1, -1, -1, -1},
         true,
         "Loading this module will overwrite any changes made to the following output channels:\nChannel "
         "4\nChannel 6\nChannel 8\n"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CRZ6Device& d = dev();
        RZ6DeviceMemoryInfo& r = d.m_cCurrentMemoryInfo;
        // Outputs 0 and 1 linked; 3 and 5 linked (each byte holds its own bit too); the rest alone.
        for (uint32_t o = 0; o < 8; ++o)
            r.ucLinks[4 + o] = static_cast<uint8_t>(1u << o);
        r.ucLinks[4 + 0] = r.ucLinks[4 + 1] = 0x03;
        r.ucLinks[4 + 3] = r.ucLinks[4 + 5] = 0x28;
        EXPECT_EQ(d.bCanAssignModuleChannels(c.alSelection.data()), c.bCanAssign);
        m_cPlatform.vQueueAlertAnswers({0});
        const size_t nBefore = m_cPlatform.vecAlerts().size();
        EXPECT_EQ(d.bConfirmModuleLoad(c.alSelection.data()), c.bCanAssign);
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nBefore + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, c.pchText);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().vecButtons.size(), c.bCanAssign ? 2u : 1u);
    }
}
