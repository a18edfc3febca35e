// The processing objects' host in the running program: refreshes reach the core's panel fan-out,
// input counts come from the device, values from the core's query.

#include "engine/core/CommandFakes.h"
#include "model/CoreProcObjHost.h"
#include "model/DelayObj.h"
#include "model/GainObj.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

using namespace command_fakes;

namespace
{

// Sets up a core with one fake device numbered 7, one open panel and a system view, and makes the
// host under test the global one for the length of each test. The processing objects in the tests
// are never handed a host: they find it through that global.
class CoreProcObjHostTest : public ::testing::Test
{
protected:
    CoreProcObjHostTest()
    {
        // The host that was installed before is kept so the destructor can put it back. Otherwise
        // the global would go on pointing at a member of a destroyed fixture.
        m_pcPrevious = pcSetProcObjHost(&m_cHost);
        m_pDevice = new CValueDevice(7);
        m_core.m_vecDevices.push_back(m_pDevice);
        m_cOpen.vecRects = {CXPRect{0, 0, 4, 4}};
        m_core.m_vecOpenPanels.push_back(pcPanel(m_cOpen));
        m_cPanels.side(SIDE_PANEL_SYSTEM_VIEW).vecRects = {CXPRect{1, 1, 2, 2}};
        // Messages posted while the fixture was being built are dropped, so the counts in a test
        // start at zero.
        m_cPlatform.vClearMessages();
    }
    ~CoreProcObjHostTest() override
    {
        // Members are destroyed in reverse order, so the fake panel goes before the core. Emptying
        // the list first keeps the core from listing a dead panel while it is torn down.
        m_core.m_vecOpenPanels.clear();
        pcSetProcObjHost(m_pcPrevious);
    }

    CHeadlessPlatformServices m_cPlatform;
    CObjectFactory m_cObjects;
    CPanelFactory m_cPanels;
    CCore m_core;
    CCoreProcObjHost m_cHost; // the running core
    IProcObjHost* m_pcPrevious = nullptr;
    CValueDevice* m_pDevice = nullptr;
    CFakePanel m_cOpen;
};

} // namespace

TEST_F(CoreProcObjHostTest, OneMovedValueIsASingleRefreshSeveralAreOneMergedRedraw)
{
    // A delay's lock moves one value: every view is asked, the system view included.
    CDelayObj delay;
    CParamValue lock(ParamRef{7, 2, 2, CDelayObj::LOCK, 0, 0});
    lock.ulValueType = PVT_INTEGER;
    lock.ulValue = 1;
    delay.pcSetParameter(lock, false);
    EXPECT_EQ(m_cOpen.vecCalls, std::vector<std::string>{"param 0"});
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW_RECT), 1u);

    // A gain's lock moves three: the panel is asked three times and redraws once.
    m_cPlatform.vClearMessages();
    m_cOpen.vecCalls.clear();
    CGainObj gain;
    CParamValue gainLock(ParamRef{7, 2, 0, CGainObj::LOCK, 0, 0});
    gainLock.ulValueType = PVT_INTEGER;
    gainLock.ulValue = 1;
    gain.pcSetParameter(gainLock, false);
    // The vector comparison also fixes the order of the three requests. The single panel message
    // shows the merging, and the zero below shows that this grouped refresh leaves the main view
    // alone, unlike the single one above.
    EXPECT_EQ(m_cOpen.vecCalls, (std::vector<std::string>{"param 0", "param 1", "param 2"}));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW_RECT), 0u);
}

TEST_F(CoreProcObjHostTest, InputCountsAndValuesComeFromTheCore)
{
    uint32_t ulInputs = 0;
    m_pDevice->m_ulInputs = 6;
    EXPECT_TRUE(m_cHost.bGetDeviceNumInputs(7, ulInputs));
    EXPECT_EQ(ulInputs, 6u);
    // 99 is a marker: asking for device 8, which is not in the core, must return false and leave
    // the caller's variable as it was.
    ulInputs = 99;
    EXPECT_FALSE(m_cHost.bGetDeviceNumInputs(8, ulInputs));
    EXPECT_EQ(ulInputs, 99u);

    m_pDevice->vSet(cValue({7, 1, 3, 2, 5, 0}, PVT_FREQUENCY, 100000));
    EXPECT_EQ(m_cHost.cGetParameter(ParamRef{7, 1, 3, 2, 5, 0}).ulValue, 100000u);
    // A reference to PARAMREF_CORE is answered by the core itself and not by a device, and here
    // the online flag reads back as 1.
    m_core.m_bOnline = true;
    EXPECT_EQ(m_cHost.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, 1, 0, 0}).ulValue, 1u);
    m_core.m_bOnline = false;
}

// Uses plain TEST because the fixture would create a core. The assertion stops the test if an
// earlier one in the same process left a core behind.
TEST(CoreProcObjHostWithoutCore, NothingAnswersWhenNoCoreRuns)
{
    ASSERT_EQ(g_pCore, nullptr);
    CCoreProcObjHost host;
    uint32_t ulInputs = 5;
    EXPECT_FALSE(host.bGetDeviceNumInputs(7, ulInputs));
    EXPECT_EQ(host.cGetParameter(ParamRef{7, 1, 0, 0, 0, 0}).ulValueType, PVT_EMPTY);
    // Nothing is compared after these two calls. They pass by returning normally although there is
    // no core to forward to.
    host.vUpdatePanelsForParameter(CParamValue());
    host.vUpdatePanelsForParameters({CParamValue(), CParamValue()});
}
