// The command interface: the value-differs test of the device route, link copies, the modified
// flag and redraws, the group and core routes, and forwarding to peer programs.

#include "CommandFakes.h"

#include "core/CoreMethods.h"
#include "core/DeviceLink.h"
#include "core/SystemSnapshot.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

using namespace command_fakes;

namespace
{

// Given to devices whose changes may be forwarded to peers. A CValueDevice built without an
// address is treated as an offline device of the file and is never forwarded, even when it is
// shared and connected.
const uint8_t kMAC[6] = {0x00, 0x1C, 0x22, 0x01, 0x02, 0x03};

// The frames waiting in a device's send queue, as bytes.
std::vector<std::vector<uint8_t>> vecQueuedFrames(CDevice& d)
{
    // The queue is guarded by the link's mutex, so it is held while the messages are read. The
    // bytes are copied and the messages stay queued, which means a second call returns the earlier
    // frames again.
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    std::vector<std::vector<uint8_t>> v;
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
        v.emplace_back(p->m_pchBuffer.get(), p->m_pchBuffer.get() + p->m_ulSize);
    return v;
}

// Sets up a core with device 7 and one open panel, and records what a command leaves behind:
// executions and queued frames on the device, messages on the platform, and values built for
// peers. The platform and factories are declared before the core so that they outlive it.
class CoreExecuteTest : public ::testing::Test
{
protected:
    CoreExecuteTest()
    {
        m_pDevice = new CValueDevice(7, kMAC);
        m_core.m_vecDevices.push_back(m_pDevice);
        m_cOpen.strName = "open";
        // One rectangle per panel makes each redraw of it exactly one message, so message counts
        // can be read as numbers of redraws.
        m_cOpen.vecRects = {CXPRect{10, 20, 30, 40}};
        m_core.m_vecOpenPanels.push_back(pcPanel(m_cOpen));
        // Drops whatever the setup posted, so each test counts from zero.
        m_cPlatform.vClearMessages();
    }
    ~CoreExecuteTest() override
    {
        // Groups, links and some panels are locals of the test body and are already gone when this
        // runs, and m_cOpen is destroyed before the core. The lists are emptied without looking at
        // their entries, so the core's destructor finds no dead pointers.
        m_core.m_vecSystemGroups.clear();
        m_core.m_vecLinkGroups.clear();
        m_core.m_vecLinks.clear();
        m_core.m_vecOpenPanels.clear();
    }

    // Two peers, the first connected.
    void vAddPeers()
    {
        m_pPeerUp = new CPeerDevice(50);
        m_pPeerDown = new CPeerDevice(51);
        // Only the first link is up. The second peer shows which changes need a connected peer and
        // which go to all of them.
        m_pPeerUp->m_bConnected = true;
        for (CPeerDevice* p : {m_pPeerUp, m_pPeerDown})
        {
            // A peer goes into both lists: it is a device of the core like any other and also a
            // target for forwarding.
            m_core.m_vecDevices.push_back(p);
            m_core.m_vecPeers.push_back(p);
        }
    }

    // The defaults describe a change made by the user: sent to the device, copied through links
    // and passed on to peers. Tests switch off one flag at a time to see what depends on it.
    uint32_t ulExecute(const CParamValue& v, bool bSend = true, bool bNoRepeat = false, bool bLinks = true,
                       bool bPeers = true, CBaseControlPanel* pPanel = nullptr)
    {
        return m_core.ulExecuteCommand(
            v, &m_vecRects, pPanel,
            CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeat, .bLinks = bLinks, .bPeers = bPeers});
    }

    CHeadlessPlatformServices m_cPlatform;
    CObjectFactory m_cObjects;
    CPanelFactory m_cPanels;
    CCore m_core;
    CValueDevice* m_pDevice = nullptr;
    CPeerDevice* m_pPeerUp = nullptr;
    CPeerDevice* m_pPeerDown = nullptr;
    CFakePanel m_cOpen;
    std::vector<CXPRect> m_vecRects;
};

} // namespace

// Repeats one value per value type and expects no trace of it anywhere: no execution, frame,
// modified mark or redraw.
TEST_F(CoreExecuteTest, AValueTheDeviceAlreadyHasChangesNothing)
{
    const ParamRef r{7, 2, 0, 0, 0, 0};
    CParamValue text = cValue(r, PVT_TEXT, 3);
    text.strValue = CXPString("Kick");
    CParamValue big = cValue(r, PVT_INT64, 3);
    // Bit 40 lies outside the low 32 bits, so the comparison must use the 64-bit field to find the
    // two equal for the right reason.
    big.llValue = 1LL << 40;
    const CParamValue cases[] = {
        cValue(r, PVT_INTEGER, 3), cValue(r, PVT_LEVEL, 3, -1200), cValue(r, PVT_ONOFF, 1), text, big,
    };
    for (const CParamValue& v : cases)
    {
        SCOPED_TRACE(v.ulValueType);
        // All cases use the same reference with different types. Clearing the map first makes sure
        // the device holds only the value being tested.
        m_pDevice->m_mapValues.clear();
        m_pDevice->vSet(v);
        m_pDevice->m_vecExecuted.clear();
        ulExecute(v);
        EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());
        EXPECT_TRUE(vecQueuedFrames(*m_pDevice).empty()) << "nothing is sent";
        EXPECT_FALSE(m_core.bIsModified());
        EXPECT_TRUE(m_cOpen.vecCalls.empty()) << "nothing is redrawn";
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 0u);
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_SYSMON_METERS), 0u);
    }
}

// Each row gives the device a current value and then applies a new one. Rows with two equal values
// are executed only when their reference is one that always counts as changed.
TEST_F(CoreExecuteTest, WhatCountsAsAChange)
{
    struct
    {
        const char* name;
        CParamValue cCurrent;
        CParamValue cNew;
        bool bExecuted;
    } cases[] = {
        {"integer differs", cValue({7, 1, 0, 3, 0, 0}, PVT_INTEGER, 1),
         cValue({7, 1, 0, 3, 0, 0}, PVT_INTEGER, 2), true},
        {"level differs", cValue({7, 1, 0, 0, 0, 0}, PVT_LEVEL, 0, -600),
         cValue({7, 1, 0, 0, 0, 0}, PVT_LEVEL, 0, -500), true},
        // A level's second word is the same: only a different first word makes it a change.
        {"level same, first word same", cValue({7, 1, 0, 0, 0, 0}, PVT_LEVEL, 4, -600),
         cValue({7, 1, 0, 0, 0, 0}, PVT_LEVEL, 4, -600), false},
        {"level same, first word differs", cValue({7, 1, 0, 0, 0, 0}, PVT_LEVEL, 4, -600),
         cValue({7, 1, 0, 0, 0, 0}, PVT_LEVEL, 5, -600), true},
        // These references always count as changed.
        {"object 16 method 13", cValue({7, 1, 16, 13, 0, 0}, PVT_ONOFF, 1),
         cValue({7, 1, 16, 13, 0, 0}, PVT_ONOFF, 1), true},
        {"object 16 method 14", cValue({7, 1, 16, 14, 0, 0}, PVT_ONOFF, 1),
         cValue({7, 1, 16, 14, 0, 0}, PVT_ONOFF, 1), true},
        {"object 16 method 12", cValue({7, 1, 16, 12, 0, 0}, PVT_ONOFF, 1),
         cValue({7, 1, 16, 12, 0, 0}, PVT_ONOFF, 1), false},
        {"object 4 method 6", cValue({7, 1, 4, 6, 0, 0}, PVT_ONOFF, 1),
         cValue({7, 1, 4, 6, 0, 0}, PVT_ONOFF, 1), true},
        {"channel group object", cValue({7, 2, -3, 1, 0, 0}, PVT_INTEGER, 1),
         cValue({7, 2, -3, 1, 0, 0}, PVT_INTEGER, 1), true},
        {"channel link object", cValue({7, 2, -4, 1, 0, 0}, PVT_INTEGER, 1),
         cValue({7, 2, -4, 1, 0, 0}, PVT_INTEGER, 1), true},
        {"device method 1001", cValue({7, -1, 0, 1001, 0, 0}, PVT_INTEGER, 1),
         cValue({7, -1, 0, 1001, 0, 0}, PVT_INTEGER, 1), true},
        {"device group object", cValue({7, -1, -4, 1, 0, 0}, PVT_INTEGER, 1),
         cValue({7, -1, -4, 1, 0, 0}, PVT_INTEGER, 1), true},
        {"method 1000 of a channel", cValue({7, 3, 0, 1000, 0, 0}, PVT_INTEGER, 1),
         cValue({7, 3, 0, 1000, 0, 0}, PVT_INTEGER, 1), false},
    };
    // A text of other bytes or another length is a change; the same text with method 1000 of the
    // device is executed all the same.
    CParamValue textA = cValue({7, 1, 0, 20, 0, 0}, PVT_TEXT, 0);
    textA.strValue = CXPString("Kick");
    CParamValue textB = textA;
    // The same length as "Kick" with only the last byte different, so comparing lengths or a
    // prefix would miss it.
    textB.strValue = CXPString("Kicj");
    CParamValue textC = textA;
    // The first four bytes match and only the length differs, 5 against 4. A comparison over the
    // shorter length would call the two equal.
    textC.strValue = CXPString("Kick ");
    // Channel -1 addresses the device itself. The row "method 1000 of a channel" uses the same
    // method on channel 3 and is dropped when equal, so it is the pair of device and method that
    // counts.
    CParamValue textDev = cValue({7, -1, 0, 1000, 0, 0}, PVT_TEXT, 0);
    textDev.strValue = CXPString("Stage");
    CParamValue bigA = cValue({7, 1, 0, 21, 0, 0}, PVT_INT64, 0);
    bigA.llValue = 5;
    CParamValue bigB = bigA;
    // Adding 2 to the power 33 leaves the low 32 bits at 5. A comparison cut to 32 bits would see
    // no change.
    bigB.llValue = 5 + (1LL << 33);

    struct
    {
        const char* name;
        CParamValue cCurrent;
        CParamValue cNew;
        bool bExecuted;
    } more[] = {
        {"text bytes differ", textA, textB, true},
        {"text length differs", textA, textC, true},
        {"same text, device method 1000", textDev, textDev, true},
        {"64-bit value differs above 32 bits", bigA, bigB, true},
    };

    // The same through the command and as the device's own report (compared on the device first).
    auto vRun = [&](const char* name, const CParamValue& cur, const CParamValue& nv, bool bExecuted)
    {
        // Every row runs through both entry points, because a reported value is compared on the
        // reporting device first and could otherwise come to a different answer.
        for (const bool bReported : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (bReported ? ", reported" : ", command"));
            m_pDevice->m_mapValues.clear();
            m_pDevice->vSet(cur);
            m_pDevice->m_vecExecuted.clear();
            // The mark stays set once a change has been made, so it is cleared to let the check
            // below speak for this row alone.
            m_core.vClearModified();
            if (bReported)
                m_core.ulExecuteReportedValue(*m_pDevice, nv, &m_vecRects, EXECUTE_DEVICE_REPORT);
            else
                ulExecute(nv);
            EXPECT_EQ(m_pDevice->m_vecExecuted.size(), bExecuted ? 1u : 0u);
            EXPECT_EQ(m_core.bIsModified(), bExecuted);
        }
    };
    for (const auto& c : cases)
        vRun(c.name, c.cCurrent, c.cNew, c.bExecuted);
    for (const auto& c : more)
        vRun(c.name, c.cCurrent, c.cNew, c.bExecuted);
}

TEST_F(CoreExecuteTest, AReportedValueGoesWhereItsReferenceRoutes)
{
    // A value with another device's id, the same value again, and one of a device that has left the
    // list: routed as a command, whatever the reporter holds.
    auto* pOther = new CValueDevice(8, kMAC);
    m_core.m_vecDevices.push_back(pOther);
    const CParamValue cSame = cValue({8, 1, 0, 3, 0, 0}, PVT_INTEGER, 2);
    // The reporter holds 2 at the same channel and method, while device 8 holds 1. Comparing the
    // report with the reporter's own value would find them equal and drop it; compared on device
    // 8, 2 against 1 is a change.
    m_pDevice->vSet(cValue({7, 1, 0, 3, 0, 0}, PVT_INTEGER, 2));
    pOther->vSet(cValue({8, 1, 0, 3, 0, 0}, PVT_INTEGER, 1));
    m_core.ulExecuteReportedValue(*m_pDevice, cSame, nullptr, EXECUTE_DEVICE_REPORT);
    EXPECT_EQ(pOther->m_vecExecuted.size(), 1u);
    EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());

    // Never added to the device list, so looking up id 9 finds nothing and the value is dropped,
    // even though the reporter itself is at hand.
    CValueDevice cGone(9, kMAC);
    m_core.ulExecuteReportedValue(cGone, cValue({9, 1, 0, 3, 0, 0}, PVT_INTEGER, 5), nullptr,
                                  EXECUTE_DEVICE_REPORT);
    EXPECT_TRUE(cGone.m_vecExecuted.empty());

    // A value to execute even when the device has it already.
    m_pDevice->m_vecExecuted.clear();
    CExecuteFlags cEven = EXECUTE_DEVICE_REPORT;
    cEven.bEvenIfSame = true;
    // Device 7 has held 2 since the start of the test, so without bEvenIfSame this report would be
    // dropped as a repeat.
    m_core.ulExecuteReportedValue(*m_pDevice, cValue({7, 1, 0, 3, 0, 0}, PVT_INTEGER, 2), nullptr, cEven);
    EXPECT_EQ(m_pDevice->m_vecExecuted.size(), 1u);
}

TEST_F(CoreExecuteTest, AChangeReachesTheDeviceQueueMarksTheSystemAndRedrawsItsPanels)
{
    // The device starts at 0 and the command sets 1, so the change passes the value-differs test
    // and every later step can be observed.
    m_pDevice->vSet(cValue({7, 2, 0, 3, 0, 0}, PVT_ONOFF, 0));
    CFakePanel origin;
    origin.vecRects = {CXPRect{1, 1, 5, 5}};
    m_core.m_vecOpenPanels.push_back(pcPanel(origin));

    ulExecute(cValue({7, 2, 0, 3, 0, 0}, PVT_ONOFF, 1), true, true, false, true, pcPanel(origin));

    ASSERT_EQ(m_pDevice->m_vecExecuted.size(), 1u);
    const auto& e = m_pDevice->m_vecExecuted[0];
    EXPECT_TRUE(e.bSend);
    EXPECT_TRUE(e.bNoRepeatCheck);
    EXPECT_FALSE(e.bLinks);
    // The device's frame is queued: channel 2, object 0, method 3, 4 bytes, value 1.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
    // Each field is a 32-bit word with its low byte first: 2, 0, 3, 4 and 1 make 20 bytes. The
    // third word is the method and the fourth the number of payload bytes that follow.
    const auto frames = vecQueuedFrames(*m_pDevice);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], expected);
    EXPECT_TRUE(m_core.bIsModified());

    // Every open panel redraws through messages, the passed panel included: the command interface
    // gives the fan-out no origin, so the caller's list stays as it was.
    const auto msgs = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
    // Two open panels with one rectangle each give two messages, in the order of the open-panel
    // list.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].ullData1, reinterpret_cast<uint64_t>(&m_cOpen));
    EXPECT_EQ(*msgs[0].pcRect(), (CXPRect{10, 20, 30, 40}));
    EXPECT_EQ(msgs[1].ullData1, reinterpret_cast<uint64_t>(&origin));
    EXPECT_TRUE(m_vecRects.empty());
    // The device was offline, but this was no output mute: no system-monitor update.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_SYSMON_METERS), 0u);
    // The origin panel is a local of this test, so the list lets go of it before it goes out of
    // scope.
    m_core.m_vecOpenPanels.clear();
}

TEST_F(CoreExecuteTest, ANullRectangleListIsAllowed)
{
    // The device has no value for this reference yet, so 9 counts as a change. With no list to
    // collect rectangles, the open panel must still be redrawn through a message.
    m_core.ulExecuteCommand(cValue({7, 2, 0, 3, 0, 0}, PVT_INTEGER, 9), nullptr, nullptr,
                            EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_pDevice->m_vecExecuted.size(), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 1u);
}

TEST_F(CoreExecuteTest, ChangesAreCopiedThroughLinkGroupsAndChannelLinks)
{
    // One link contains device 7 and the other only device 9, so the second must stay untouched by
    // every change below.
    CFakeLink linkWith, linkWithout;
    linkWith.vecDevices = {9, 7};
    linkWithout.vecDevices = {9};
    m_core.m_vecLinks = {pcLink(linkWith), pcLink(linkWithout)};
    CFakeGroup group;
    group.lId = 1;
    m_core.m_vecLinkGroups.push_back(pcLinkGroup(group));
    // Makes the fake factory place device 7 in the link group. The group is used only if the
    // device also calls the parameter linkable, which the next line arranges.
    m_cObjects.m_lLinkGroupDevice = 7;
    m_pDevice->m_bLinkable = true;
    CFakePanel origin;

    // Sends, skips the repeat check, copies through links and leaves peers out. The checks below
    // follow these four flags into the group and the link: the group gets bSend as false, while
    // the link keeps it as true.
    ulExecute(cValue({7, 2, 0, 0, 0, 0}, PVT_LEVEL, 0, -300), true, true, true, false, pcPanel(origin));
    ASSERT_EQ(m_cObjects.m_vecLinkGroupApplies.size(), 1u);
    const CLinkGroupApply& g = m_cObjects.m_vecLinkGroupApplies[0];
    EXPECT_EQ(g.iIndex, 0);
    EXPECT_EQ(g.cValue.lValue, -300);
    EXPECT_EQ(g.pvecRects, &m_vecRects);
    EXPECT_EQ(g.pPanel, pcPanel(origin));
    EXPECT_FALSE(g.bSend) << "the group's members are told through the group, not by this change";
    EXPECT_TRUE(g.bNoRepeatCheck);
    EXPECT_FALSE(g.bPeers);
    ASSERT_EQ(linkWith.vecApplied.size(), 1u);
    EXPECT_TRUE(linkWith.vecApplied[0].bSend);
    EXPECT_TRUE(linkWith.vecApplied[0].bNoRepeatCheck);
    EXPECT_EQ(linkWith.vecApplied[0].pvecRects, &m_vecRects);
    EXPECT_EQ(linkWith.vecApplied[0].pPanel, pcPanel(origin));
    EXPECT_TRUE(linkWithout.vecApplied.empty());

    // Gain method 2 goes through link groups but never through channel links.
    ulExecute(cValue({7, 2, 0, 2, 0, 0}, PVT_ONOFF, 1));
    // The counts add up over the whole test. Two against one means that this change reached the
    // group but not the channel link.
    EXPECT_EQ(m_cObjects.m_vecLinkGroupApplies.size(), 2u);
    EXPECT_EQ(linkWith.vecApplied.size(), 1u);
    // Another object's method 2 goes through both.
    ulExecute(cValue({7, 2, 1, 2, 0, 0}, PVT_ONOFF, 1));
    EXPECT_EQ(m_cObjects.m_vecLinkGroupApplies.size(), 3u);
    EXPECT_EQ(linkWith.vecApplied.size(), 2u);

    // Without bLinks nothing is copied; a parameter the device does not link skips the groups only.
    ulExecute(cValue({7, 2, 0, 0, 0, 0}, PVT_LEVEL, 0, -200), true, false, false);
    EXPECT_EQ(m_cObjects.m_vecLinkGroupApplies.size(), 3u);
    EXPECT_EQ(linkWith.vecApplied.size(), 2u);
    // Only the group route asks whether the parameter is linkable. The last change therefore
    // leaves the group count at 3 and raises the link count from 2 to 3.
    m_pDevice->m_bLinkable = false;
    ulExecute(cValue({7, 2, 0, 0, 0, 0}, PVT_LEVEL, 0, -100));
    EXPECT_EQ(m_cObjects.m_vecLinkGroupApplies.size(), 3u);
    EXPECT_EQ(linkWith.vecApplied.size(), 3u);
}

TEST_F(CoreExecuteTest, AnOutputMuteOfADisconnectedDeviceUpdatesTheSystemMonitor)
{
    // With 4 channels, index 3 is the last output and 4 is the first one past the end. Channel -1
    // becomes 4294967295 when read as unsigned, so the same range test rejects it.
    m_pDevice->m_ulMaxChannels = 4;
    struct
    {
        ParamRef r;
        bool bConnected;
        size_t n1021;
    } const cases[] = {
        {{7, 3, 0, 1, 0, 0}, false, 1},  {{7, 4, 0, 1, 0, 0}, false, 0}, // past the channels
        {{7, -1, 0, 1, 0, 0}, false, 0},                                 // -1 as unsigned is past them too
        {{7, 3, 0, 2, 0, 0}, false, 0},  {{7, 3, 1, 1, 0, 0}, false, 0}, {{7, 3, 0, 1, 0, 0}, true, 0},
    };
    for (const auto& c : cases)
    {
        // Several rows set the same reference to 1. Without clearing the stored value, the later
        // ones would be dropped as repeats and post nothing for the wrong reason.
        m_pDevice->m_mapValues.clear();
        m_pDevice->m_bConnected = c.bConnected;
        m_cPlatform.vClearMessages();
        ulExecute(cValue(c.r, PVT_ONOFF, 1), false);
        const auto msgs = m_cPlatform.vecMessages(UIMSG_UPDATE_SYSMON_METERS);
        // ASSERT stops the test on a wrong count, because the next check reads the first message.
        ASSERT_EQ(msgs.size(), c.n1021) << c.r.ulChIdx << " " << c.r.ulObj << " " << c.r.ulMthd;
        if (c.n1021)
        {
            EXPECT_EQ(msgs[0].ullData1, reinterpret_cast<uint64_t>(m_pDevice));
        }
    }
    m_pDevice->m_bConnected = false;
}

TEST_F(CoreExecuteTest, SharedDeviceChangesGoToTheConnectedPeers)
{
    vAddPeers();
    m_pDevice->m_bShared = true;
    m_pDevice->m_bConnected = true;
    // Every call sends a new value. Repeating one would fail the value-differs test, and a count
    // of 0 would then say nothing about forwarding.
    int32_t lNext = 1;
    auto nReached = [&](bool bSend, bool bPeers)
    {
        // Returns how many values this one call built for the connected peer, so the calls need no
        // running total.
        const size_t nBefore = m_pPeerUp->m_vecBuilt.size();
        ulExecute(cValue({7, 0, 0, 3, 0, 0}, PVT_INTEGER, uint32_t(lNext++)), bSend, false, true, bPeers);
        return m_pPeerUp->m_vecBuilt.size() - nBefore;
    };

    EXPECT_EQ(nReached(true, true), 1u);
    // The change is not just built for the peer but also placed in its send queue.
    ASSERT_EQ(vecQueuedFrames(*m_pPeerUp).size(), 1u);
    EXPECT_TRUE(m_pPeerDown->m_vecBuilt.empty()) << "a peer whose link is down gets nothing";
    EXPECT_EQ(nReached(false, true), 0u) << "a reported value is not sent back";
    EXPECT_EQ(nReached(true, false), 0u);
    m_pDevice->m_bShared = false;
    EXPECT_EQ(nReached(true, true), 0u);
    m_pDevice->m_bShared = true;
    m_pDevice->m_bBulkLoad = true;
    EXPECT_EQ(nReached(true, true), 0u) << "a device being read is not being changed";
    m_pDevice->m_bBulkLoad = false;

    // A disconnected device's change goes only when a link group carries it.
    m_pDevice->m_bConnected = false;
    EXPECT_EQ(nReached(true, true), 0u);
    // Offline, the device's own route to the peers is closed. With a link group holding device 7
    // and a linkable parameter the change gets through; making the parameter unlinkable closes the
    // route again.
    CFakeGroup group;
    m_core.m_vecLinkGroups.push_back(pcLinkGroup(group));
    m_cObjects.m_lLinkGroupDevice = 7;
    m_pDevice->m_bLinkable = true;
    EXPECT_EQ(nReached(true, true), 1u);
    m_pDevice->m_bLinkable = false;
    EXPECT_EQ(nReached(true, true), 0u);
    m_pPeerUp->m_bConnected = false;
}

TEST_F(CoreExecuteTest, AnOfflineDeviceOfTheFileIsNeverForwarded)
{
    vAddPeers();
    // Built without an address, then marked shared and connected, so the missing address is the
    // only thing left that can stop forwarding. The change is still executed on the device itself.
    auto* pNoMAC = new CValueDevice(8);
    pNoMAC->m_bShared = true;
    pNoMAC->m_bConnected = true;
    m_core.m_vecDevices.push_back(pNoMAC);
    ulExecute(cValue({8, 0, 0, 3, 0, 0}, PVT_INTEGER, 5));
    EXPECT_EQ(pNoMAC->m_vecExecuted.size(), 1u);
    EXPECT_TRUE(m_pPeerUp->m_vecBuilt.empty());
    pNoMAC->m_bConnected = false;
    m_pPeerUp->m_bConnected = false;
}

TEST_F(CoreExecuteTest, SystemGroupChanges)
{
    vAddPeers();
    CFakeGroup group;
    group.lId = 4;
    group.bShared = true;
    m_core.m_vecSystemGroups.push_back(pcSystemGroup(group));

    // Objects -3, 0, 2, 3 and 100 are applied; 7 can be read but not set; other groups do not exist.
    for (int32_t lObj : {-3, 0, 2, 3, 100, 7, 5})
        ulExecute(cValue({PARAMREF_SYSTEM_GROUP, 4, lObj, 1, 0, 0}, PVT_INTEGER, 1), false);
    ulExecute(cValue({PARAMREF_SYSTEM_GROUP, 5, 0, 1, 0, 0}, PVT_INTEGER, 1));
    // Seven objects were tried on group 4; 7 and 5 are refused, which leaves five. The change for
    // group 5 finds no group and adds nothing.
    ASSERT_EQ(group.vecSets.size(), 5u);
    EXPECT_EQ(group.vecSets[4].cValue.m_cParamRef.ulObj, 100);
    EXPECT_FALSE(group.vecSets[0].bSend);
    EXPECT_FALSE(group.vecSets[0].bUnused);
    EXPECT_TRUE(group.vecSets[0].bForward);
    EXPECT_TRUE(m_core.bIsModified());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 5u); // one per applied change
    EXPECT_TRUE(m_pPeerUp->m_vecBuilt.empty());

    // Shared changes go to every peer, but only when sent while online.
    ulExecute(cValue({PARAMREF_SYSTEM_GROUP, 4, 0, 1, 0, 0}, PVT_INTEGER, 2));
    // Sent, shared and allowed to reach peers, yet nothing goes out while the core is offline.
    EXPECT_TRUE(m_pPeerUp->m_vecBuilt.empty());
    m_core.m_bOnline = true;
    ulExecute(cValue({PARAMREF_SYSTEM_GROUP, 4, 0, 1, 0, 0}, PVT_INTEGER, 3));
    EXPECT_EQ(m_pPeerUp->m_vecBuilt.size(), 1u);
    // The peer whose link is down gets the change as well. Device changes differ: they are built
    // only for connected peers.
    EXPECT_EQ(m_pPeerDown->m_vecBuilt.size(), 1u);
    // The last argument turns peers off, so the count stays at 1 although the group is shared and
    // the core is online.
    ulExecute(cValue({PARAMREF_SYSTEM_GROUP, 4, 0, 1, 0, 0}, PVT_INTEGER, 4), true, false, true, false);
    EXPECT_EQ(m_pPeerUp->m_vecBuilt.size(), 1u);
    group.bShared = false;
    ulExecute(cValue({PARAMREF_SYSTEM_GROUP, 4, 0, 1, 0, 0}, PVT_INTEGER, 5));
    EXPECT_EQ(m_pPeerUp->m_vecBuilt.size(), 1u);
    m_core.m_bOnline = false;
    m_pPeerUp->m_bConnected = false;
}

TEST_F(CoreExecuteTest, LinkGroupChanges)
{
    // Both groups have id 4 on purpose. Only the first word of the reference tells them apart, so
    // a change routed to the wrong list would show up in systemGroup.
    CFakeGroup linkGroup;
    linkGroup.lId = 4;
    CFakeGroup systemGroup;
    systemGroup.lId = 4;
    m_core.m_vecLinkGroups.push_back(pcLinkGroup(linkGroup));
    m_core.m_vecSystemGroups.push_back(pcSystemGroup(systemGroup));
    for (int32_t lObj : {100, -4, 0, -3})
        ulExecute(cValue({PARAMREF_LINK_GROUP, 4, lObj, 1, 0, 0}, PVT_INTEGER, 1), true);
    // Objects 100 and -4 are applied in that order, while 0 and -3 are ignored. A system group
    // accepts a different set, which includes 0 and -3.
    ASSERT_EQ(linkGroup.vecSets.size(), 2u);
    EXPECT_EQ(linkGroup.vecSets[1].cValue.m_cParamRef.ulObj, -4);
    EXPECT_TRUE(linkGroup.vecSets[0].bSend);
    EXPECT_TRUE(systemGroup.vecSets.empty());
}

TEST_F(CoreExecuteTest, CoreRequestsRunTheirCommandAndSharedOnesReachThePeersWhateverBSend)
{
    vAddPeers();
    auto* pOther = new CValueDevice(8);
    m_core.m_vecDevices.push_back(pOther);

    // Global mute: every device queues method 123 with the state; the peers hear of it even though
    // the change was not "sent" (a peer's own change is applied with bPeers false and goes nowhere).
    ulExecute(cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_GLOBAL_MUTE, 0, 0}, PVT_INTEGER, 1), false);
    EXPECT_TRUE(m_core.m_bGlobalMute);
    // The same word layout as a device parameter: channel -1 as four 0xFF bytes, object 0, method
    // 123, a length of 4 and the value 1. Channel -1 addresses the whole device.
    const std::vector<uint8_t> mute = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 123, 0,
                                       0,    0,    4,    0,    0, 0, 1, 0, 0,   0};
    for (CValueDevice* p : {m_pDevice, pOther})
    {
        const auto frames = vecQueuedFrames(*p);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], mute);
    }
    ASSERT_EQ(m_pPeerUp->m_vecBuilt.size(), 1u);
    EXPECT_EQ(m_pPeerDown->m_vecBuilt.size(), 1u) << "core requests go to every peer";
    EXPECT_EQ(m_pPeerUp->m_vecBuilt[0].m_cParamRef.ulMthd, CORE_METHOD_GLOBAL_MUTE);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);

    ulExecute(cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_GLOBAL_MUTE, 0, 0}, PVT_INTEGER, 0), true, false, true,
              false);
    EXPECT_FALSE(m_core.m_bGlobalMute);
    // Unmuting was applied locally with bPeers false, so the count is still the one from the first
    // request.
    EXPECT_EQ(m_pPeerUp->m_vecBuilt.size(), 1u);

    // A request that is not shared stays here; the core's requests never mark the system modified.
    ulExecute(cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_SHOW_SYSTEM_VIEW, 0, 0}, PVT_INTEGER, 1));
    EXPECT_EQ(m_pPeerUp->m_vecBuilt.size(), 1u);
    EXPECT_FALSE(m_core.bIsModified());
    m_pPeerUp->m_bConnected = false;
}

TEST_F(CoreExecuteTest, MainPanelAndSelectionRequests)
{
    auto vRequest = [&](int32_t lId, uint32_t ulValue, int32_t lCh = 0) {
        ulExecute(cValue({PARAMREF_CORE, lCh, 0, lId, 0, 0}, PVT_INTEGER, ulValue));
    };
    // Reads the state back through the same request id: the panel being shown answers 1. Showing
    // one main panel must make the others answer something else.
    auto bShown = [&](int32_t lQuery) {
        return m_core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, lQuery, 0, 0}).ulValue == 1;
    };

    vRequest(CORE_METHOD_SHOW_SYSTEM_VIEW, 1);
    EXPECT_TRUE(bShown(CORE_METHOD_SHOW_SYSTEM_VIEW));
    EXPECT_FALSE(bShown(CORE_METHOD_SHOW_SYSMON_PANEL));
    EXPECT_EQ(m_cPlatform.nCommandCount("vSetMainWindowPanel"), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    vRequest(CORE_METHOD_SHOW_REMOTE_FILE_PANEL, 1);
    EXPECT_TRUE(bShown(CORE_METHOD_SHOW_REMOTE_FILE_PANEL));
    vRequest(CORE_METHOD_SHOW_SYSMON_PANEL, 1);
    EXPECT_TRUE(bShown(CORE_METHOD_SHOW_SYSMON_PANEL));

    // Selections beyond the lists keep the old one.
    CFakeLink a, b;
    // Indexes 0 and 1 are valid. The request for 2 equals the list size and is refused, so the
    // selection stays at 1.
    m_core.m_vecLinks = {pcLink(a), pcLink(b)};
    vRequest(CORE_METHOD_SELECT_LINK, 1);
    EXPECT_EQ(m_core.m_ulSelectedLink, 1u);
    vRequest(CORE_METHOD_SELECT_LINK, 2);
    EXPECT_EQ(m_core.m_ulSelectedLink, 1u);
    // Both selection requests refresh the linking panel, including the one that kept the old
    // selection.
    EXPECT_EQ(m_cPanels.m_nLinkingRefreshes, 2);
    m_core.m_vecSnapshots.push_back(new CSystemSnapshot());
    vRequest(CORE_METHOD_SELECT_SNAPSHOT, 0);
    EXPECT_EQ(m_core.m_ulSelectedSnapshot, 0u);
    vRequest(CORE_METHOD_SELECT_SNAPSHOT, 1);
    EXPECT_EQ(m_core.m_ulSelectedSnapshot, 0u);

    // 118 asks the device named by the channel word to identify itself, and changes nothing else.
    vRequest(CORE_METHOD_DEVICE_REQUEST_112, 0, 7);
    // The identify method is the only entry in the queue, so none of the panel and selection
    // requests before it sent anything to the device.
    EXPECT_EQ(m_pDevice->vecQueuedMethods(), std::vector<int32_t>{IDENTIFY_METHOD});
    // There is no device 99, so the lookup fails and the request has to end without doing
    // anything.
    vRequest(CORE_METHOD_DEVICE_REQUEST_112, 0, 99);

    vRequest(CORE_METHOD_SMAART_SETTING, 3);
    EXPECT_EQ(m_cObjects.m_cClient.lSetting, 3);
    // The setting reaches the client, and asking the core for it by the same request id gives the
    // same 3.
    EXPECT_EQ(m_core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SMAART_SETTING, 0, 0}).ulValue,
              3u);
}

TEST_F(CoreExecuteTest, WhichChangesAreSharedWithPeers)
{
    CFakeGroup sys, link;
    // System group 2 and link group 3 are both shared. Asking for system group 3 or link group 2
    // must fail, which shows that each kind is looked up in its own list.
    sys.lId = 2;
    sys.bShared = true;
    link.lId = 3;
    link.bShared = true;
    m_core.m_vecSystemGroups.push_back(pcSystemGroup(sys));
    m_core.m_vecLinkGroups.push_back(pcLinkGroup(link));
    m_pDevice->m_bShared = true;
    struct
    {
        ParamRef r;
        bool bShared;
    } const cases[] = {
        {{PARAMREF_CORE, 0, 0, 6, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 104, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 105, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 112, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 113, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 121, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 122, 0, 0}, true},
        {{PARAMREF_CORE, 0, 0, 1, 0, 0}, false},
        {{PARAMREF_CORE, 0, 0, 123, 0, 0}, false},
        {{PARAMREF_SYSTEM_GROUP, 2, 0, 1, 0, 0}, true},
        {{PARAMREF_SYSTEM_GROUP, 3, 0, 1, 0, 0}, false},
        {{PARAMREF_LINK_GROUP, 3, 100, 1, 0, 0}, true},
        {{PARAMREF_LINK_GROUP, 2, 100, 1, 0, 0}, false},
        {{0, 0, 0, 6, 0, 0}, false},
        {{7, 0, 0, 1, 0, 0}, true},
        {{8, 0, 0, 1, 0, 0}, false},
    };
    // The value is built from the reference alone, so the answer can depend only on where the
    // change goes. Device 8 is not in the list, so it has no shared flag to ask for and counts as
    // not shared.
    for (const auto& c : cases)
        EXPECT_EQ(m_core.bIsParameterSharedWithPeers(CParamValue(c.r)), c.bShared)
            << c.r.ulDeviceId << " " << c.r.ulChIdx << " " << c.r.ulMthd;
}
