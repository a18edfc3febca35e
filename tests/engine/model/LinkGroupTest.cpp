// Link groups: membership and its kinds, the requests sent to member devices, changes copied to the
// other members through the core, the synchronisation of returning members, and the core's
// find-or-create by GUID.

#include "GroupTestDevice.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <climits>
#include <functional>
#include <future>
#include <iterator>
#include <thread>
#include <utility>

namespace
{

// The model's factory, with a call the test may hook into a reset: the reset makes its new racks
// between taking the devices out and freeing the groups.
class CRackHookFactory : public CModelObjectFactory
{
public:
    CRack* pcCreateRack(CCore& core, const CXPString& strName, bool bCollapsed) override
    {
        if (m_fnOnCreateRack)
            std::exchange(m_fnOnCreateRack, nullptr)();
        return CModelObjectFactory::pcCreateRack(core, strName, bCollapsed);
    }
    std::function<void()> m_fnOnCreateRack;
};

class LinkGroupTest : public ::testing::Test
{
protected:
    LinkGroupTest() : m_pcPrevious(pcSetCoreObjectFactory(&m_cFactory)) {}
    ~LinkGroupTest() override
    {
        m_pCore.reset();
        pcSetCoreObjectFactory(m_pcPrevious);
    }

    CGroupTestDevice* pcAdd(int32_t lId)
    {
        auto* p = new CGroupTestDevice(m_pCore.get(), lId, static_cast<uint8_t>(lId));
        m_pCore->m_vecDevices.push_back(p); // owned by the core
        return p;
    }
    CLinkGroup* pcNewLink()
    {
        return pcFindOrCreateLinkGroup(*m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}),
                                       false);
    }
    static CParamValue cInt(const ParamRef& r, uint32_t ulValue, int32_t lKind = PVT_INTEGER)
    {
        CParamValue v(r);
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    void vExecute(const CParamValue& v)
    {
        m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }

    CHeadlessPlatformServices m_cPlatform;
    CRackHookFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious;
    std::unique_ptr<CCore> m_pCore = std::make_unique<CCore>();
};

TEST_F(LinkGroupTest, KindFollowsTheFirstMemberAndEmptiesWithTheLast)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    CLinkGroup* pLink = pcNewLink();
    ASSERT_NE(pLink, nullptr);
    const int32_t id = pLink->ulGetLinkId();
    EXPECT_STREQ(pLink->m_szName, "Link Object");
    EXPECT_TRUE(pLink->bCanAddInput());
    EXPECT_TRUE(pLink->bCanAddModule(d5->m_acModules[0]));

    // Through the core as the system view asks it: add input 2 of device 5.
    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 113, 5, 2}, 1, PVT_ONOFF));
    EXPECT_EQ(pLink->ulGetLinkKind(), LINK_KIND_INPUTS);
    EXPECT_TRUE(pLink->bHasMember(5, d5->m_ucMAC, 2));
    EXPECT_FALSE(pLink->bCanAddModule(d5->m_acModules[0])) << "an input link takes no module";
    // The new member is told which slot it has: {device, -4, -4, 103, link id, 0}, value = slot 0.
    auto v103 = d5->vecExecuted(103);
    ASSERT_EQ(v103.size(), 1u);
    EXPECT_EQ(v103[0].m_cParamRef.ulChIdx, PARAMREF_LINK_GROUP);
    EXPECT_EQ(v103[0].m_cParamRef.ulExData1, id);
    EXPECT_EQ(v103[0].ulValue, 0u);

    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 113, 7, 3}, 1, PVT_ONOFF));
    EXPECT_EQ(d5->vecExecuted(103).size(), 2u) << "every member hears of the new slot";
    EXPECT_EQ(d7->vecExecuted(103).back().ulValue, 1u);
    EXPECT_EQ(pLink->m_ulMessageCounter, 2u);

    // Remove both: request 107 with the slot, the last removal empties the link.
    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 115, 7, 3}, 1, PVT_ONOFF));
    ASSERT_EQ(d7->vecExecuted(107).size(), 1u) << "the removed member is told too";
    EXPECT_EQ(d7->vecExecuted(107)[0].ulValue, 1u);
    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 115, 5, 2}, 1, PVT_ONOFF));
    EXPECT_EQ(pLink->ulGetLinkKind(), LINK_KIND_EMPTY);
    EXPECT_TRUE(pLink->pcGetModuleGuid().bIsNil());

    // Now a module link: only modules of the first module's type.
    d7->m_acModules[1] = d5->m_acModules[0];
    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 114, 5, 0}, 1, PVT_ONOFF));
    EXPECT_EQ(pLink->ulGetLinkKind(), LINK_KIND_MODULES);
    EXPECT_EQ(pLink->pcGetModuleGuid(), d5->m_acModules[0]);
    EXPECT_FALSE(pLink->bCanAddInput());
    EXPECT_FALSE(pLink->bCanAddModule(d7->m_acModules[0]));
    EXPECT_TRUE(pLink->bCanAddModule(d7->m_acModules[1]));
    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 114, 7, 0}, 1, PVT_ONOFF));
    EXPECT_FALSE(pLink->bHasMember(7, d7->m_ucMAC, 0)) << "a module of another type is refused";
    vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, id, -4, 114, 7, 1}, 1, PVT_ONOFF));
    EXPECT_TRUE(pLink->bHasMember(7, d7->m_ucMAC, 1));

    // A module GUID text set while the link has one is ignored.
    const CGUID cBefore = pLink->pcGetModuleGuid();
    CParamValue cGuidText(ParamRef{PARAMREF_LINK_GROUP, id, 100, 108, 0, 0});
    cGuidText.ulValueType = PVT_TEXT;
    cGuidText.strValue = CXPString(strGuidToString(CGUID()));
    vExecute(cGuidText);
    EXPECT_EQ(pLink->pcGetModuleGuid(), cBefore);
}

TEST_F(LinkGroupTest, SixteenMembersFillTheLinkAndAnOfflineMemberIsNamedByItsMac)
{
    pcAdd(5);
    CLinkGroup* pLink = pcNewLink();
    for (int i = 0; i < 17; ++i)
        pLink->vAddInputMember(5, m_pCore->pcGetDevice(5)->m_ucMAC, i);
    EXPECT_EQ(pLink->ulGetMemberCount(), 16u);
    EXPECT_FALSE(pLink->bCanAddInput());
    EXPECT_FALSE(pLink->bHasMember(5, m_pCore->pcGetDevice(5)->m_ucMAC, 16)) << "the 17th found no slot";

    // Offline form: device id 0, the MAC in the first six bytes of a text.
    CLinkGroup* pOther = pcNewLink();
    const uint8_t mac[6] = {0, 0x1c, 0x2d, 0, 0, 9};
    CParamValue v(ParamRef{PARAMREF_LINK_GROUP, pOther->ulGetLinkId(), -4, 113, 0, 4});
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(reinterpret_cast<const char*>(mac), 6);
    vExecute(v);
    EXPECT_TRUE(pOther->bHasMember(0, mac, 4));
    pcAdd(9);
    pOther->vResolveDeviceIds();
    EXPECT_TRUE(pOther->bHasMember(9, mac, 4)) << "the id is filled in once a device has the MAC";
}

TEST_F(LinkGroupTest, ForwardedChangesReachEachMemberDeviceOnce)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    CLinkGroup* pLink = pcNewLink();
    pLink->vAddInputMember(5, d5->m_ucMAC, 1);
    pLink->vAddInputMember(5, d5->m_ucMAC, 2);
    pLink->vAddInputMember(7, d7->m_ucMAC, 1);
    d5->vClearExecuted();
    d7->vClearExecuted();
    const uint32_t ulCounter = pLink->m_ulMessageCounter;

    struct Row
    {
        const char* pchName;
        std::string strName;
        std::string strExpected; // the stored name
        bool bSent;
    } rows[] = {
        {"a short name", "Mains", "Mains", true},
        {"70 characters keep 63", std::string(70, 'x'), std::string(63, 'x'), true},
        {"an empty name changes nothing", "", std::string(63, 'x'), false},
        {"a letter across the 63rd byte is left out whole", std::string(62, 'y') + "\xC3\xA9",
         std::string(62, 'y'), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        d5->vClearExecuted();
        CParamValue v(ParamRef{PARAMREF_LINK_GROUP, pLink->ulGetLinkId(), 100, 101, 42, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(row.strName);
        vExecute(v);
        EXPECT_EQ(pLink->strGetName(), row.strExpected);
        const auto sent = d5->vecExecuted(101, 100);
        ASSERT_EQ(sent.size(), row.bSent ? 1u : 0u) << "two member channels on one device: one copy";
        if (row.bSent)
        {
            const ParamRef& r = sent[0].m_cParamRef;
            EXPECT_EQ(r.ulDeviceId, 5);
            EXPECT_EQ(r.ulChIdx, PARAMREF_LINK_GROUP);
            EXPECT_EQ(r.ulExData1, pLink->ulGetLinkId());
            EXPECT_EQ(r.ulExData2, 42) << "the extra word is the forwarded value's first extra word";
            EXPECT_EQ(sent[0].strValue.sGetString(), row.strName);
        }
    }
    const size_t nSent = static_cast<size_t>(
        std::count_if(std::begin(rows), std::end(rows), [](const Row& r) { return r.bSent; }));
    EXPECT_EQ(d7->vecExecuted(101, 100).size(), nSent);
    EXPECT_EQ(pLink->m_ulMessageCounter, ulCounter + static_cast<uint32_t>(nSent));
    EXPECT_EQ(pLink->m_bDelivered, 1);

    // Without bSend the counter and the delivered flag stay.
    pLink->m_bDelivered = 0;
    pLink->vSendToMembers(cInt(ParamRef{0, 0, 100, 1, 0, 0}, 1), false, false, 0);
    EXPECT_EQ(pLink->m_ulMessageCounter, ulCounter + static_cast<uint32_t>(nSent));
    EXPECT_EQ(pLink->m_bDelivered, 0);
}

TEST_F(LinkGroupTest, AChannelChangeIsCopiedToTheOtherMembersOnly)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    CGroupTestDevice* d9 = pcAdd(9);
    CLinkGroup* pLink = pcNewLink();
    pLink->vAddInputMember(5, d5->m_ucMAC, 2);
    pLink->vAddInputMember(7, d7->m_ucMAC, 2);
    pLink->vAddInputMember(9, d9->m_ucMAC, 3);
    pLink->vAddInputMember(11, nullptr, 3); // a device the core does not have: skipped
    for (CGroupTestDevice* d : {d5, d7, d9})
        d->vClearExecuted();

    CParamValue v(ParamRef{5, 2, 0, 0, 0, 0});
    v.ulValueType = PVT_LEVEL;
    v.lValue = -600;
    EXPECT_EQ(m_pCore->iGetLinkGroupIndex(v), 0);
    EXPECT_EQ(m_pCore->iGetLinkGroupIndex(CParamValue(ParamRef{44, 2, 0, 0, 0, 0})), -1);
    m_pCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});

    ASSERT_EQ(d5->vecExecuted().size(), 1u) << "the source executes once, not again through the link";
    const auto a7 = d7->vecExecuted();
    const auto a9 = d9->vecExecuted();
    ASSERT_EQ(a7.size(), 1u);
    ASSERT_EQ(a9.size(), 1u);
    EXPECT_EQ(a7[0].m_cParamRef.ulChIdx, 2);
    EXPECT_EQ(a9[0].m_cParamRef.ulChIdx, 3);
    EXPECT_EQ(a9[0].lValue, -600);

    // A module-level change of a module link: once per member module, extra word 2 zero.
    CLinkGroup* pModules = pcNewLink();
    pModules->vAddModuleMember(5, d5->m_ucMAC, 0, d5->m_acModules[0]);
    pModules->vAddModuleMember(7, d7->m_ucMAC, 2, d5->m_acModules[0]);
    pModules->vAddModuleMember(7, d7->m_ucMAC, 3, d5->m_acModules[0]);
    d5->vAnswer({PARAMREF_CORE, 100, 111, 0, 0}, 2); // two ways
    for (CGroupTestDevice* d : {d5, d7})
        d->vClearExecuted();
    CParamValue m(ParamRef{5, PARAMREF_CORE, 2, 0, 0, 9});
    m.ulValueType = PVT_DELAY;
    m.ulValue = 1500;
    m_pCore->ulExecuteCommand(m, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
    const auto a7m = d7->vecExecuted();
    ASSERT_EQ(a7m.size(), 2u);
    EXPECT_EQ(a7m[0].m_cParamRef.ulExData1, 2);
    EXPECT_EQ(a7m[1].m_cParamRef.ulExData1, 3);
    EXPECT_EQ(a7m[0].m_cParamRef.ulExData2, 0);
    EXPECT_EQ(a7m[0].ulValue, 1500u);
}

TEST_F(LinkGroupTest, SyncTakesTheNewestMemberAsReferenceAndRepairsTheOthers)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    CGroupTestDevice* d9 = pcAdd(9);
    CGroupTestDevice* dStale = pcAdd(12);
    CGroupTestDevice* dStaleOffline = pcAdd(13);
    CLinkGroup* pLink = pcNewLink();
    const int32_t id = pLink->ulGetLinkId();
    pLink->vAddInputMember(5, d5->m_ucMAC, 1);
    pLink->vAddInputMember(7, d7->m_ucMAC, 1);
    pLink->vAddInputMember(9, d9->m_ucMAC, 1);
    // Devices 7 and 9 both report the highest counter: the lower slot (7) is the reference.
    for (auto [d, counter] : {std::pair{d5, 3u}, {d7, 6u}, {d9, 6u}})
    {
        d->vAnswer({PARAMREF_LINK_GROUP, 100, 110, id, 0}, 1, PVT_ONOFF);
        d->vAnswer({PARAMREF_LINK_GROUP, 100, 0, id, 0}, counter);
        d->vAnswerText({PARAMREF_LINK_GROUP, 100, 101, id, 0}, "Link Object");
    }
    d9->vAnswer({1, 0, 0, 0, 0}, static_cast<uint32_t>(-300), PVT_LEVEL); // differs: gain
    d5->vAnswerText({PARAMREF_LINK_GROUP, 100, 101, id, 0}, "Old name");  // differs: name
    for (CGroupTestDevice* d : {dStale, dStaleOffline})
        d->vAnswer({PARAMREF_LINK_GROUP, 100, 110, id, 0}, 1, PVT_ONOFF);
    dStaleOffline->m_bConnected = false;
    for (CGroupTestDevice* d : {d5, d7, d9, dStale, dStaleOffline})
        d->vClearExecuted();

    pLink->vSyncLinkData();

    auto vecSync = [](CGroupTestDevice* d) { return d->vecExecuted(1, PARAMREF_LINK_GROUP); };
    ASSERT_EQ(vecSync(d5).size(), 1u);
    EXPECT_EQ(vecSync(d5)[0].ulValue, 1u) << "copy slot 1, the reference";
    EXPECT_EQ(vecSync(d5)[0].m_cParamRef.ulExData2, 1) << "the member's own channel";
    ASSERT_EQ(vecSync(d9).size(), 1u);
    EXPECT_TRUE(vecSync(d7).empty()) << "the reference is not repaired";
    // A device holding the link without being a member drops it when connected.
    const auto drop = dStale->vecExecuted(1, 100);
    ASSERT_EQ(drop.size(), 1u);
    EXPECT_EQ(drop[0].m_cParamRef.ulExData1, id);
    EXPECT_EQ(drop[0].ulValue, 1u);
    EXPECT_TRUE(dStaleOffline->vecExecuted().empty());
    EXPECT_EQ(d5->m_nLinkResends, 1) << "each member device sends its record again";
}

TEST_F(LinkGroupTest, SyncRemovesAModuleThatCannotTakeTheReferenceBands)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    CLinkGroup* pLink = pcNewLink();
    const int32_t id = pLink->ulGetLinkId();
    pLink->vAddModuleMember(5, d5->m_ucMAC, 0, d5->m_acModules[0]);
    pLink->vAddModuleMember(7, d7->m_ucMAC, 0, d5->m_acModules[0]);
    d5->vAnswer({PARAMREF_LINK_GROUP, 100, 110, id, 0}, 1, PVT_ONOFF);
    d5->vAnswer({PARAMREF_LINK_GROUP, 100, 0, id, 0}, 4);
    for (CGroupTestDevice* d : {d5, d7})
    {
        d->vAnswerText({PARAMREF_LINK_GROUP, 100, 101, id, 0}, "Link Object");
        d->vAnswer({PARAMREF_CORE, 100, 111, 0, 0}, 1);
        d->vAnswer({PARAMREF_CORE, 100, 112, 0, 0}, 3); // way 0 on output 3: channel 11
    }
    d7->vAnswerText({PARAMREF_CORE, 100, 101, 0, 0}, "Sub");
    d7->m_bInSync = false;
    d5->vAnswer({11, -1, 98, 0, 0}, 6);
    d7->vAnswer({11, -1, 98, 0, 0}, 2);

    struct Row
    {
        uint32_t ulUsedOnDevice;
        bool bRemoved;
    } rows[] = {{46, false}, {47, true}}; // needs 4 more bands: 50 - 46 = 4 fits, 50 - 47 = 3 does not
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.ulUsedOnDevice);
        if (!pLink->bHasMember(7, d7->m_ucMAC, 0))
            pLink->vAddModuleMember(7, d7->m_ucMAC, 0, d5->m_acModules[0]);
        d7->vAnswer({11, -1, 98, 1, 0}, row.ulUsedOnDevice);
        d7->vClearExecuted();
        pLink->vSyncLinkData();
        EXPECT_EQ(pLink->bHasMember(7, d7->m_ucMAC, 0), !row.bRemoved);
        EXPECT_EQ(d7->vecExecuted(1, PARAMREF_LINK_GROUP).size(), row.bRemoved ? 0u : 1u);
    }
    const auto alerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].strText,
              "Too many PEQs or too much delay when trying to sync link: Link Object removing "
              "module. Device: Dev7Module Name:Sub");
}

// The id counters come from the system file: one at or below 0 or at the end of the range (a damaged
// file) still gives groups and links positive ids that no other of their list has, and never wraps.
TEST_F(LinkGroupTest, NewGroupsAndLinksTakeFreePositiveIdsWhateverTheFileCounter)
{
    struct
    {
        int32_t lCounter;
        int32_t lFirst, lSecond, lCounterAfter;
    } const aCases[] = {
        {5, 5, 6, 7},
        {0, 1, 2, 3},
        {-7, 1, 2, 3},
        {INT32_MAX, INT32_MAX, 1, 2},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lCounter);
        m_pCore->vResetSystem(false);
        m_pCore->m_cFileProperties.m_ulNextSystemGroupId = c.lCounter;
        m_pCore->m_cFileProperties.m_ulNextLinkGroupId = c.lCounter;
        CSystemGroup* g1 =
            pcFindOrCreateSystemGroup(*m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
        CSystemGroup* g2 =
            pcFindOrCreateSystemGroup(*m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
        CLinkGroup* l1 = pcNewLink();
        CLinkGroup* l2 = pcNewLink();
        ASSERT_TRUE(g1 && g2 && l1 && l2);
        EXPECT_EQ(g1->ulGetGroupId(), c.lFirst);
        EXPECT_EQ(g2->ulGetGroupId(), c.lSecond);
        EXPECT_EQ(l1->ulGetLinkId(), c.lFirst);
        EXPECT_EQ(l2->ulGetLinkId(), c.lSecond);
        EXPECT_EQ(m_pCore->m_cFileProperties.m_ulNextSystemGroupId, c.lCounterAfter);
        EXPECT_EQ(m_pCore->m_cFileProperties.m_ulNextLinkGroupId, c.lCounterAfter);
        EXPECT_EQ(m_pCore->pcGetSystemGroup(c.lSecond), g2);
        EXPECT_EQ(m_pCore->pcGetLinkGroup(c.lSecond), l2);
    }
}

// A group made by a unit's report or a peer's request, and a group a peer deletes, reach the comms
// thread; the undo steps, the system view and the group's panel window are the main thread's. The
// comms thread leaves the stacks and the deletion to it, and nothing is lost on the way.
TEST_F(LinkGroupTest, GroupStepsMetOnTheCommsThreadAreTakenOnTheMainThread)
{
    struct
    {
        const char* pchName;
        int32_t lUpdate, lDelete;
        std::function<bool(const CGUID&)> bExists;
    } const aCases[] = {
        {"system group", CORE_METHOD_UPDATE_SYSTEM_GROUP, CORE_METHOD_DELETE_SYSTEM_GROUP,
         [this](const CGUID& g) { return m_pCore->pcGetSystemGroupFromGUID(g) != nullptr; }},
        {"link group", CORE_METHOD_UPDATE_LINK_GROUP, CORE_METHOD_DELETE_LINK_GROUP,
         [this](const CGUID& g) { return m_pCore->pcGetLinkGroupFromGUID(g) != nullptr; }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        m_pCore->vClearUndoRedo();
        m_cPlatform.vClearMessages();
        const CGUID cGUID;
        const auto vOnComms = [this](int32_t lMethod, const CGUID& g)
        {
            CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, lMethod, 10, 20});
            v.ulValueType = PVT_TEXT;
            v.strValue = CXPString(strGuidToString(g));
            std::promise<void> done;
            boost::asio::post(m_pCore->cGetIOContext(),
                              [&]
                              {
                                  m_pCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
                                  done.set_value();
                              });
            done.get_future().wait();
        };
        const auto vRunMainThreadCalls = [this]
        {
            const auto calls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
            for (const auto& m : calls)
                (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
            m_cPlatform.vClearMessages();
        };

        vOnComms(c.lUpdate, cGUID);
        EXPECT_TRUE(c.bExists(cGUID));
        EXPECT_TRUE(m_pCore->m_vecUndo.empty()); // not touched on the comms thread
        vRunMainThreadCalls();
        ASSERT_EQ(m_pCore->m_vecUndo.size(), 1u);
        EXPECT_TRUE(m_pCore->bCanUndo());

        vOnComms(c.lDelete, cGUID);
        EXPECT_TRUE(c.bExists(cGUID)); // still there until the main thread deletes it
        vRunMainThreadCalls();
        EXPECT_FALSE(c.bExists(cGUID));
        ASSERT_EQ(m_pCore->m_vecUndo.size(), 2u);

        // Undoing the deletion brings the same group back.
        m_pCore->vUndo(1);
        EXPECT_TRUE(c.bExists(cGUID));
    }
}

// A deleted group that came back meanwhile (a unit reported it on the comms thread, whose undo step
// has not reached the main thread yet) is not brought back a second time by undoing its deletion:
// one object per group, and the step's own object is freed with it.
TEST_F(LinkGroupTest, UndoingTheDeletionOfAGroupThatCameBackLeavesOneObject)
{
    for (const bool bSystem : {true, false})
    {
        SCOPED_TRACE(bSystem ? "system group" : "link group");
        m_pCore->vResetSystem(false);
        m_cPlatform.vClearMessages();
        const CGUID cGUID;
        const auto cRequest = [&](int32_t lId, bool bCreate)
        {
            const int32_t lMethod =
                bCreate ? (bSystem ? CORE_METHOD_UPDATE_SYSTEM_GROUP : CORE_METHOD_UPDATE_LINK_GROUP)
                        : (bSystem ? CORE_METHOD_DELETE_SYSTEM_GROUP : CORE_METHOD_DELETE_LINK_GROUP);
            CParamValue v(ParamRef{PARAMREF_CORE, lId, 0, lMethod, 0, 0});
            v.ulValueType = bCreate ? PVT_TEXT : PVT_INTEGER;
            if (bCreate)
                v.strValue = CXPString(strGuidToString(cGUID));
            return v;
        };
        const auto nObjects = [&]
        { return bSystem ? m_pCore->m_vecSystemGroups.size() : m_pCore->m_vecLinkGroups.size(); };

        vExecute(cRequest(0, true));
        ASSERT_EQ(nObjects(), 1u);
        const int32_t lId = bSystem ? m_pCore->m_vecSystemGroups[0]->ulGetGroupId()
                                    : m_pCore->m_vecLinkGroups[0]->ulGetLinkId();
        vExecute(cRequest(lId, false));
        ASSERT_EQ(nObjects(), 0u);

        std::promise<void> done;
        boost::asio::post(m_pCore->cGetIOContext(),
                          [&]
                          {
                              m_pCore->ulExecuteCommand(cRequest(0, true), nullptr, nullptr, CExecuteFlags{});
                              done.set_value();
                          });
        done.get_future().wait();
        ASSERT_EQ(nObjects(), 1u);

        m_pCore->vUndo(1);
        EXPECT_EQ(nObjects(), 1u);
        EXPECT_TRUE(m_pCore->m_vecRedo.empty());
        for (const auto& m : m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL))
            (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
        m_cPlatform.vClearMessages();
        EXPECT_EQ(nObjects(), 1u);
        EXPECT_EQ(m_pCore->m_vecUndo.size(), 2u); // made, and made again
    }
}

// Units' reports make groups and links on the comms thread while the main thread draws the system
// view and the side panels, which look them up by id and GUID. A list grown on one thread while the
// other walks it reads freed memory when the list moves; the thread sanitizer build reports it.
TEST_F(LinkGroupTest, GroupsMadeOnTheCommsThreadCanBeLookedUpMeanwhile)
{
    constexpr int N = 300;
    std::vector<CGUID> vecGuids(N);
    std::promise<void> done;
    boost::asio::post(
        m_pCore->cGetIOContext(),
        [&]
        {
            for (const CGUID& g : vecGuids)
            {
                CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_UPDATE_SYSTEM_GROUP, 1, 2});
                v.ulValueType = PVT_TEXT;
                v.strValue = CXPString(strGuidToString(g));
                pcFindOrCreateSystemGroup(*m_pCore, v, false);
                v.m_cParamRef.ulMthd = CORE_METHOD_UPDATE_LINK_GROUP;
                pcFindOrCreateLinkGroup(*m_pCore, v, false);
            }
            done.set_value();
        });
    std::future<void> f = done.get_future();
    for (int i = 0; f.wait_for(std::chrono::seconds(0)) != std::future_status::ready; ++i)
    {
        m_pCore->pcGetSystemGroup(i % N + 1);
        m_pCore->pcGetLinkGroupFromGUID(vecGuids[static_cast<size_t>(i % N)]);
    }
    EXPECT_EQ(m_pCore->m_vecSystemGroups.size(), static_cast<size_t>(N));
    EXPECT_EQ(m_pCore->m_vecLinkGroups.size(), static_cast<size_t>(N));
    for (const CGUID& g : vecGuids)
        EXPECT_NE(m_pCore->pcGetLinkGroupFromGUID(g), nullptr);
}

// A handler on the comms thread (a peer's group message, a unit's record of a group) looks the group
// up by its GUID and works on it with the core's lock held, while the main thread deletes groups: the
// user's deletion, whose undo step then owns the group and frees it when the history is cleared, and
// a new system, which frees every group. Neither may free the group under the handler; the address
// sanitizer build reports a read of a freed group.
TEST_F(LinkGroupTest, AGroupAHandlerIsWorkingOnIsNotFreedUnderIt)
{
    const auto nRequest = [](bool bSystem)
    { return bSystem ? CORE_METHOD_DELETE_SYSTEM_GROUP : CORE_METHOD_DELETE_LINK_GROUP; };
    // Posts the handler and returns once it holds the group; the future gives the counter it reads last.
    const auto fHandler = [this](bool bSystem, const CGUID& cGUID)
    {
        auto pcFound = std::make_shared<std::promise<void>>();
        auto pcRead = std::make_shared<std::promise<uint32_t>>();
        boost::asio::post(m_pCore->cGetIOContext(),
                          [this, bSystem, cGUID, pcFound, pcRead]
                          {
                              std::lock_guard<std::recursive_mutex> lock(m_pCore->m_cMutex);
                              CSystemGroup* pGroup =
                                  bSystem ? m_pCore->pcGetSystemGroupFromGUID(cGUID) : nullptr;
                              CLinkGroup* pLink = bSystem ? nullptr : m_pCore->pcGetLinkGroupFromGUID(cGUID);
                              pcFound->set_value();
                              std::this_thread::sleep_for(std::chrono::milliseconds(200));
                              pcRead->set_value(pGroup  ? pGroup->m_ulMessageCounter
                                                : pLink ? pLink->m_ulMessageCounter
                                                        : 0);
                          });
        pcFound->get_future().wait();
        return pcRead->get_future();
    };
    struct
    {
        const char* pchName;
        bool bReset; // a new system; otherwise the user's deletion, then the history cleared
    } const aCases[] = {{"deleted, then the history cleared", false}, {"a new system", true}};
    for (const auto& c : aCases)
        for (const bool bSystem : {true, false})
        {
            SCOPED_TRACE(std::string(c.pchName) + (bSystem ? ", system group" : ", link group"));
            m_pCore->vResetSystem(false);
            const CGUID cGUID;
            CParamValue cMade(ParamRef{PARAMREF_CORE, 0, 0, 0, 0, 0});
            cMade.ulValueType = PVT_TEXT;
            cMade.strValue = CXPString(strGuidToString(cGUID));
            int32_t lId = 0;
            if (bSystem)
            {
                CSystemGroup* p = pcFindOrCreateSystemGroup(*m_pCore, cMade, false);
                ASSERT_NE(p, nullptr);
                p->m_ulMessageCounter = 7;
                lId = p->ulGetGroupId();
            }
            else
            {
                CLinkGroup* p = pcFindOrCreateLinkGroup(*m_pCore, cMade, false);
                ASSERT_NE(p, nullptr);
                p->m_ulMessageCounter = 7;
                lId = p->ulGetLinkId();
            }

            std::future<uint32_t> fRead;
            if (c.bReset)
            {
                // Once the devices are out: the groups go last.
                m_cFactory.m_fnOnCreateRack = [&] { fRead = fHandler(bSystem, cGUID); };
                m_pCore->vResetSystem(false);
            }
            else
            {
                fRead = fHandler(bSystem, cGUID);
                vExecute(cInt(ParamRef{PARAMREF_CORE, lId, 0, nRequest(bSystem), 0, 0}, 0));
                EXPECT_EQ(m_pCore->m_vecUndo.size(), 1u);
                m_pCore->vClearUndoRedo();
            }
            ASSERT_TRUE(fRead.valid());
            EXPECT_EQ(fRead.get(), 7u);
            EXPECT_TRUE(m_pCore->m_vecSystemGroups.empty());
            EXPECT_TRUE(m_pCore->m_vecLinkGroups.empty());
        }
}

// A unit's report or recall, or a peer's request, changes a group's members on the comms thread while
// the main thread draws the system view and the side panels from them (member counts, the members'
// online state, which object is a member). Both go through the group's slots under the group-list
// lock; the thread sanitizer build reports any read or change of a slot outside it. What the main
// thread reads is always a whole state: the member is there or it is not.
TEST_F(LinkGroupTest, MembersChangedOnTheCommsThreadAreReadWholeMeanwhile)
{
    CGroupTestDevice* d5 = pcAdd(5);
    CGroupTestDevice* d7 = pcAdd(7);
    CLinkGroup* pLink = pcNewLink();
    CParamValue cNewGroup(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_UPDATE_SYSTEM_GROUP, 0, 0});
    cNewGroup.ulValueType = PVT_TEXT;
    cNewGroup.strValue = CXPString(strGuidToString(CGUID()));
    CSystemGroup* pGroup = pcFindOrCreateSystemGroup(*m_pCore, cNewGroup, false);
    ASSERT_NE(pLink, nullptr);
    ASSERT_NE(pGroup, nullptr);
    const int32_t lLink = pLink->ulGetLinkId();
    const int32_t lGroup = pGroup->ulGetGroupId();
    d5->vAnswer({PARAMREF_SYSTEM_GROUP, 100, 107, lGroup, 0}, 1, PVT_ONOFF); // the unit holds the group
    pLink->vAddInputMember(7, d7->m_ucMAC, 1);                               // stays throughout

    constexpr int kRounds = 400;
    std::promise<void> done;
    boost::asio::post(m_pCore->cGetIOContext(),
                      [&]
                      {
                          for (int i = 0; i < kRounds; ++i)
                          {
                              const int32_t lAdd = i % 2 == 0 ? 0 : 1;
                              vExecute(cInt(ParamRef{PARAMREF_LINK_GROUP, lLink, PARAMREF_LINK_GROUP,
                                                     lAdd ? 115 : 113, 5, 2},
                                            1, PVT_ONOFF));
                              vExecute(cInt(ParamRef{PARAMREF_SYSTEM_GROUP, lGroup, PARAMREF_SYSTEM_GROUP,
                                                     lAdd ? 105 : 104, 5, 3},
                                            1, PVT_ONOFF));
                              pLink->vResolveDeviceIds();
                              pGroup->vResolveDeviceIds();
                          }
                          done.set_value();
                      });
    std::future<void> f = done.get_future();
    const ParamRef cInput{5, 2, 0, 0, 0, 0};
    const ParamRef cModule{5, PARAMREF_CORE, 0, 0, 3, 0};
    while (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    {
        const uint32_t ulLinkCount =
            m_pCore->cGetParameter(ParamRef{PARAMREF_LINK_GROUP, lLink, 100, 109, 0, 0}).ulValue;
        EXPECT_TRUE(ulLinkCount == 1 || ulLinkCount == 2) << ulLinkCount;
        EXPECT_LE(pGroup->ulGetMemberCount(), 1u);
        EXPECT_TRUE(pLink->bAllMembersOnline());
        EXPECT_TRUE(pGroup->bAllMembersOnline());
        lAddChannelToLinkGroup(*m_pCore, 4, lLink, cInput);
        lAddChannelToSystemGroup(*m_pCore, lGroup, cModule);
        iFindLinkGroup(*m_pCore, LINK_KIND_INPUTS, 5, 2, d5->m_ucMAC);
        EXPECT_EQ(pLink->ulGetLinkKind(), LINK_KIND_INPUTS);
        const CGroupMember m = pLink->cGetMember(1);
        EXPECT_TRUE(m == CGroupMember{} || m.bIs(5, d5->m_ucMAC, 2));
    }
    // The rounds end as they began.
    EXPECT_EQ(pLink->ulGetMemberCount(), 1u);
    EXPECT_TRUE(pLink->bHasMember(7, d7->m_ucMAC, 1));
    EXPECT_EQ(pGroup->ulGetMemberCount(), 0u);
}

TEST_F(LinkGroupTest, FindOrCreateByGuidMakesOneLinkForTwoReportsAtOnce)
{
    const std::string strGuid = strGuidToString(CGUID());
    CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_UPDATE_LINK_GROUP, 30, 40});
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(strGuid);
    const int32_t lNextId = m_pCore->m_cFileProperties.m_ulNextLinkGroupId;

    // One report on the comms thread, one on this thread, at the same time.
    std::promise<CLinkGroup*> onComms;
    boost::asio::post(m_pCore->cGetIOContext(),
                      [&] { onComms.set_value(pcFindOrCreateLinkGroup(*m_pCore, v, false)); });
    CLinkGroup* pHere = pcFindOrCreateLinkGroup(*m_pCore, v, false);
    CLinkGroup* pThere = onComms.get_future().get();
    EXPECT_EQ(pHere, pThere);
    EXPECT_EQ(m_pCore->m_vecLinkGroups.size(), 1u);
    EXPECT_EQ(strGuidToString(pHere->cGetGuid()), strGuid);
    EXPECT_EQ(pHere->ulGetLinkId(), lNextId);

    // Deleting by GUID text removes it and tells its members.
    CGroupTestDevice* d5 = pcAdd(5);
    pHere->vAddInputMember(5, d5->m_ucMAC, 0);
    CParamValue del(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_DELETE_LINK_GROUP, 0, 0});
    del.ulValueType = PVT_TEXT;
    del.strValue = CXPString(strGuid);
    vExecute(del);
    EXPECT_TRUE(m_pCore->m_vecLinkGroups.empty());
    EXPECT_EQ(d5->vecExecuted(106).size(), 1u);
}

} // namespace
