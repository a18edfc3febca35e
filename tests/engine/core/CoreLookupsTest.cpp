// Small lookups of the core, the value comparisons of the peer link, and the relay of measurement
// data to the open panels.

#include "FactoryFakes.h"

#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <thread>

using namespace factory_fakes;

namespace
{

// Six bytes, because pcAdd copies exactly that many. Only one device is ever given this MAC, so
// the MAC lookup has a single right answer.
const uint8_t kLookupsMacA[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A};

// Remembers every command it is given; its current value is always the all-zero one.
class CCommandDevice : public CTestFamilyDevice
{
public:
    using CTestFamilyDevice::CTestFamilyDevice;
    // Stores the value and its flags at the same index of two lists and returns 0 without calling
    // the base class, so a command leaves nothing behind but its record.
    uint32_t ulExecuteCommand(const CParamValue& v, CExecuteFlags cFlags) override
    {
        m_vecCommands.push_back(v);
        // The order is send, no repeat check, links. Tests compare it with a plain array, so a
        // change of order here changes what they assert.
        m_vecFlags.push_back({cFlags.bSend, cFlags.bNoRepeatCheck, cFlags.bLinks});
        return 0;
    }
    std::vector<CParamValue> m_vecCommands;
    std::vector<std::array<bool, 3>> m_vecFlags;
};

// The members are declared in the order they are needed: the platform, families and factories
// exist before the core and outlive it, and TearDown destroys the core while they are all still
// there.
class CoreLookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be in place before a test creates a device of this family, because the reset test
        // casts its model 301 devices to CCommandDevice.
        m_cCommandFamily = std::make_unique<CScopedDeviceFamily>(
            DEVICE_FAMILY_RZ6,
            [](CCore* c, int32_t m, int32_t id, const CXPString& n) -> CDevice*
            { return new CCommandDevice(c, m, id, n, DEVICE_FAMILY_RZ6); });
        m_pCore = std::make_unique<CCore>();
    }
    void TearDown() override { m_pCore.reset(); }

    CCore& core() { return *m_pCore; }
    // Creates a device and hands it to the core's list; the returned pointer is for looking only.
    // The model must be one the core can create, as the device is used unchecked. The result is
    // null when the model's family does not build a test device.
    CTestFamilyDevice* pcAdd(int32_t lModel, const uint8_t* mac = nullptr, const std::string& addr = "")
    {
        CDevice* p = core().pcCreateDeviceOfModel(lModel, 0, addr, "");
        if (mac)
            std::copy(mac, mac + 6, p->m_ucMAC);
        // The MAC is written before this call, so the core never lists the device with a MAC that
        // changes afterwards.
        core().vAddDevice(p, 0, false);
        return dynamic_cast<CTestFamilyDevice*>(p);
    }

    CHeadlessPlatformServices m_cPlatform;
    CTestFamilies m_cFamilies;
    std::unique_ptr<CScopedDeviceFamily> m_cCommandFamily;
    CRecordingObjectFactory m_cObjects;
    CRecordingPanelFactory m_cPanels;
    std::unique_ptr<CCore> m_pCore;
};

} // namespace

TEST(CoreLookupsFree, AllDevicesConnected)
{
    CTestFamilyDevice a(nullptr, 201, 1, CXPString("a"), 1);
    CTestFamilyDevice b(nullptr, 201, 2, CXPString("b"), 1);
    // An empty list counts as connected, since no device in it is offline.
    EXPECT_TRUE(bAllDevicesConnected({}));
    a.m_bConnected = true;
    b.m_bConnected = true;
    EXPECT_TRUE(bAllDevicesConnected({&a, &b}));
    b.m_bConnected = false;
    EXPECT_FALSE(bAllDevicesConnected({&a, &b}));
    EXPECT_FALSE(bAllDevicesConnected({&b}));
}

TEST(CoreLookupsFree, ParameterReferencesAndValuesDifferInAnyField)
{
    // The six words are all different and none is zero, so a mixed-up pair of fields or a field
    // reset to 0 shows as a difference.
    const ParamRef r{5, 2, 3, 4, 6, 7};
    EXPECT_FALSE(r != r);
    // Each round starts from a fresh copy and raises one word, for example the device id from 5 to
    // 6 when i is 0. A comparison that skips a field fails with that field's index.
    for (int i = 0; i < 6; ++i)
    {
        ParamRef o = r;
        int32_t* words[] = {&o.ulDeviceId, &o.ulChIdx, &o.ulObj, &o.ulMthd, &o.ulExData1, &o.ulExData2};
        ++*words[i];
        EXPECT_TRUE(r != o) << "word " << i;
    }

    CParamValue v(r);
    v.ulValueType = PVT_TEXT;
    v.ulValue = 10;
    v.lValue = -10;
    v.strValue = CXPString("abc");
    // The low 32 bits of this value are all zero, so a comparison cut down to 32 bits would take
    // it as equal to the 0 set below and fail the test.
    v.llValue = 1ll << 40;
    EXPECT_FALSE(v != v);
    std::vector<std::function<void(CParamValue&)>> changes = {
        [](CParamValue& x) { x.ulValueType = PVT_LEVEL; },
        [](CParamValue& x) { x.ulValue = 11; },
        [](CParamValue& x) { x.lValue = 0; },
        [](CParamValue& x) { x.strValue = CXPString("abd"); },
        [](CParamValue& x) { x.strValue = CXPString("abc\0", 4); }, // same bytes, one longer
        [](CParamValue& x) { x.llValue = 0; },
        [](CParamValue& x) { x.m_cParamRef.ulExData2 = 0; },
    };
    // Every change is made to a new copy of v, so exactly one field differs each time and the
    // index in the message names it.
    for (size_t i = 0; i < changes.size(); ++i)
    {
        CParamValue o = v;
        changes[i](o);
        EXPECT_TRUE(v != o) << "change " << i;
    }
}

TEST_F(CoreLookups, OfflineDevicesAndAddresses)
{
    CTestFamilyDevice* pOffline1 = pcAdd(201);
    pcAdd(201, kLookupsMacA, "10.0.0.5");
    CTestFamilyDevice* pOffline2 = pcAdd(201);
    pcAdd(202);
    std::vector<CDevice*> v;
    // Of the three 201 devices, the one with a MAC and an address is not reported, and the 202
    // device is left out by its model. The other two come back in list order.
    core().vGetOfflineDevicesOfModel(v, 201);
    EXPECT_EQ(v, (std::vector<CDevice*>{pOffline1, pOffline2}));
    v.clear();
    core().vGetOfflineDevicesOfModel(v, 301);
    EXPECT_TRUE(v.empty());

    EXPECT_EQ(core().pcGetDeviceOfModelAtAddress(201, "10.0.0.5"), core().m_vecDevices[1]);
    EXPECT_EQ(core().pcGetDeviceOfModelAtAddress(202, "10.0.0.5"), nullptr);
    // This address begins with the registered one, so a lookup that compared only a prefix would
    // wrongly find the device.
    EXPECT_EQ(core().pcGetDeviceOfModelAtAddress(201, "10.0.0.50"), nullptr);
    EXPECT_EQ(core().pcGetDeviceFromMAC(kLookupsMacA), core().m_vecDevices[1]);
    EXPECT_EQ(core().pcGetDevice(core().m_vecDevices[2]->m_ulDeviceId), core().m_vecDevices[2]);
}

// The id lookup answers from its index; after every way the list changes it still names exactly the
// devices the list holds, also when a caller changed the list without building the index again.
TEST_F(CoreLookups, DevicesAreFoundByIdWhateverChangedTheList)
{
    // The ids are kept apart from the list, so a device can still be asked for after it has left.
    std::vector<int32_t> vecIds;
    for (int i = 0; i < 4; ++i)
        vecIds.push_back(pcAdd(201)->m_ulDeviceId);
    auto vExpectListed = [&](const char* pchAfter)
    {
        for (int32_t lId : vecIds)
        {
            CDevice* pListed = nullptr;
            // The expected answer comes from a plain walk over the list and takes the first match,
            // so it does not depend on the index being tested.
            for (CDevice* p : core().m_vecDevices)
                if (p->m_ulDeviceId == lId && !pListed)
                    pListed = p;
            EXPECT_EQ(core().pcGetDevice(lId), pListed) << "id " << lId << " after " << pchAfter;
        }
        EXPECT_EQ(core().pcGetDevice(0), nullptr) << pchAfter;
    };
    vExpectListed("adding");

    // Deleted without an undo record: the caller owns it. The devices behind it move up.
    std::unique_ptr<CDevice> pcDeleted(core().pcGetDevice(vecIds[1]));
    // The device was fetched before this call, because its id finds nothing afterwards. The third
    // device added now sits at position 1 instead of 2, so a position remembered for it would be
    // wrong.
    core().vDeleteDevice(vecIds[1], false);
    vExpectListed("deleting");

    // A test or a tool that edits the list directly: the stale entries are not trusted.
    std::unique_ptr<CDevice> pcTaken(core().m_vecDevices.front());
    // The list shrinks from three devices to two and both move up by one, while pcTaken keeps the
    // removed device alive until it is put back.
    core().m_vecDevices.erase(core().m_vecDevices.begin());
    vExpectListed("a direct erase");
    core().m_vecDevices.push_back(pcTaken.release());
    vExpectListed("a direct append");

    core().vResetSystem(false);
    vExpectListed("a reset");
    // The check above only compares the lookup with the list and would also pass if the reset had
    // kept the devices; this one shows that they are gone.
    EXPECT_EQ(core().pcGetDevice(vecIds[2]), nullptr);
}

TEST_F(CoreLookups, RemoteFileCapableDevicesInListOrder)
{
    CTestFamilyDevice* a = pcAdd(501);
    pcAdd(201);
    CTestFamilyDevice* c = pcAdd(600);
    // The flag is set after the devices were added, so the lookup has to read it when it is
    // called.
    a->m_bSupportsRemoteFile = true;
    c->m_bSupportsRemoteFile = true;
    std::vector<CDevice*> v;
    core().vGetRemoteFileCapableDevices(v);
    EXPECT_EQ(v, (std::vector<CDevice*>{a, c}));
}

TEST_F(CoreLookups, TheSelectedRemotePageNeedsAPage)
{
    // With no pages even index 0 is out of range. The last value is -1 when read as signed, and
    // would pass a signed "less than the count" test.
    for (uint32_t ulIndex : {0u, 1u, 5u, 0xFFFFFFFFu})
    {
        core().m_ulSelectedRemotePage = ulIndex;
        EXPECT_EQ(core().pcGetSelectedRemotePage(), nullptr) << ulIndex;
    }
    pcFake<CFakeRemotePages>(core().m_pRemoteFile)->ulPages = 2;
    core().m_ulSelectedRemotePage = 1;
    // With two pages, index 1 is the last valid one and 2 the first beyond. The expected page is a
    // made-up address that is compared here, not read.
    EXPECT_EQ(core().pcGetSelectedRemotePage(), reinterpret_cast<CRemoteFileBasePage*>(uintptr_t(0x1001)));
    core().m_ulSelectedRemotePage = 2;
    EXPECT_EQ(core().pcGetSelectedRemotePage(), nullptr);
}

TEST_F(CoreLookups, GroupsAreFoundByGUID)
{
    auto* g1 = new CFakeSystemGroup{1, CGUID(), nullptr, 0};
    auto* g2 = new CFakeSystemGroup{2, CGUID(), nullptr, 0};
    auto* l1 = new CFakeLinkGroup{CGUID(), 0};
    core().m_vecSystemGroups = {pcAs<CSystemGroup>(g1), pcAs<CSystemGroup>(g2)};
    core().m_vecLinkGroups = {pcAs<CLinkGroup>(l1)};
    // The first group stands ahead of this one in the list, so finding the second relies on each
    // default-constructed CGUID being different.
    EXPECT_EQ(core().pcGetSystemGroupFromGUID(g2->cGUID), pcAs<CSystemGroup>(g2));
    EXPECT_EQ(core().pcGetSystemGroupFromGUID(l1->cGUID), nullptr);
    EXPECT_EQ(core().pcGetLinkGroupFromGUID(l1->cGUID), pcAs<CLinkGroup>(l1));
    EXPECT_EQ(core().pcGetLinkGroupFromGUID(g1->cGUID), nullptr);
    EXPECT_EQ(core().pcGetLinkGroupFromGUID(CGUID(1)), nullptr);
}

// Every member naming the device goes, also the second channel of it in a channel link.
TEST_F(CoreLookups, AnUnlinkedDeviceLeavesEveryMemberOfEachLink)
{
    auto* link1 = new CFakeMemberLink{{3, 7, 9}};
    // Device 7 stands at both ends. Stopping at the first match, or skipping an element after an
    // erase, could leave the last one behind.
    auto* link2 = new CFakeMemberLink{{7, 4, 7}};
    auto* link3 = new CFakeMemberLink{{1, 2}};
    core().m_vecLinks = {pcAs<CLinkInfo>(link1), pcAs<CLinkInfo>(link2), pcAs<CLinkInfo>(link3)};
    core().vRemoveDeviceFromLinks(7);
    EXPECT_EQ(link1->vecMembers, (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(link2->vecMembers, (std::vector<int32_t>{4}));
    EXPECT_EQ(link3->vecMembers, (std::vector<int32_t>{1, 2}));
}

TEST_F(CoreLookups, MeasurementDataReachesOnlyShownPanelsDevicesFirst)
{
    CTestFamilyDevice* pShown = pcAdd(201);
    CTestFamilyDevice* pHidden = pcAdd(201);
    pcAdd(201); // no panel at all
    pShown->m_pcPanel = m_cPanels.pcMakePanel("shown device", true);
    pHidden->m_pcPanel = m_cPanels.pcMakePanel("hidden device", false);
    auto* g1 = new CFakeSystemGroup{1, CGUID(), m_cPanels.pcMakePanel("shown group", true), 0};
    auto* g2 = new CFakeSystemGroup{2, CGUID(), m_cPanels.pcMakePanel("hidden group", false), 0};
    auto* g3 = new CFakeSystemGroup{3, CGUID(), nullptr, 0};
    core().m_vecSystemGroups = {pcAs<CSystemGroup>(g1), pcAs<CSystemGroup>(g2), pcAs<CSystemGroup>(g3)};

    const MeasurementTrace trace = {{100.0f, -3.0f}, {1000.0f, -6.0f}};
    // The measurement link calls from its own stream thread.
    std::thread t([&] { core().vSendRTADataToPanels(trace, 3, -150); });
    // Joining first makes the records readable without a race. They must be there as soon as the
    // thread ends, so the relay calls the panels itself and does not leave it to a later
    // main-thread call.
    t.join();
    ASSERT_EQ(m_cPanels.m_vecRTA.size(), 2u);
    EXPECT_EQ(m_cPanels.m_vecRTA[0].strPanel, "shown device");
    EXPECT_EQ(m_cPanels.m_vecRTA[1].strPanel, "shown group");
    for (const auto& call : m_cPanels.m_vecRTA)
    {
        EXPECT_EQ(call.nPoints, 2u);
        EXPECT_EQ(call.ulSlot, 3u);
        EXPECT_EQ(call.lOffset, -150);
    }
    // A cleared trace is passed on too.
    core().vSendRTADataToPanels({}, 1, 0);
    // The records add up: two from the first relay and two from this one, so index 2 is the first
    // call with the empty trace.
    ASSERT_EQ(m_cPanels.m_vecRTA.size(), 4u);
    EXPECT_EQ(m_cPanels.m_vecRTA[2].nPoints, 0u);
}

TEST_F(CoreLookups, LosingTheMeasurementProgramResetsEveryDevicesDisplay)
{
    std::vector<CCommandDevice*> v;
    for (int i = 0; i < 3; ++i)
        v.push_back(dynamic_cast<CCommandDevice*>(static_cast<CDevice*>(pcAdd(301))));
    ASSERT_TRUE(v[0] && v[1] && v[2]);
    // Cleared after the devices were added, so a set flag can only come from the reset.
    core().m_bModified = false;
    std::thread t([&] { core().vResetSmaartDisplays(); });
    t.join();
    // Only what the panels show was reset: the system is no more modified than before.
    EXPECT_FALSE(core().m_bModified);
    for (CCommandDevice* p : v)
    {
        ASSERT_EQ(p->m_vecCommands.size(), 1u);
        const CParamValue& c = p->m_vecCommands[0];
        // The command is addressed to the device's own id, with channel index -1 and method 1008.
        const ParamRef expected{p->m_ulDeviceId, -1, 0, 1008, 0, 0};
        EXPECT_TRUE(bIsSameParamRef(c.m_cParamRef, expected));
        EXPECT_EQ(c.ulValueType, PVT_ONOFF);
        EXPECT_EQ(c.ulValue, 1u);
        // Sent and passed to links, with the repeat check left on. Index 0 belongs to the same
        // call as the command above.
        EXPECT_EQ(p->m_vecFlags[0], (std::array<bool, 3>{true, false, true}));
    }
}

TEST_F(CoreLookups, TheMeasurementClientIsTheCoresOwn)
{
    // Compares the pointers, so a getter that made a client of its own would fail.
    EXPECT_EQ(core().pcGetSmaartClient(), core().m_pSmaartClient);
}
