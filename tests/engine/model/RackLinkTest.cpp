// Racks and channel links: archive forms against hand-written bytes, list operations, the side-bar
// geometry, and how a link repeats a change on its members.

#include "../foundation/ArchiveTestUtil.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/SidePanelFactory.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"
#include "model/Rack.h"
#include "graphics/RecordingContext.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LockWaitProbe.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace
{

// A device with a chosen tile height that records the changes it is asked to execute.
class CRowDevice : public CTestFamilyDevice
{
public:
    CRowDevice(int32_t lId, int32_t lHeight, CCore* pCore = nullptr)
        : CTestFamilyDevice(pCore, 201, lId, CXPString("D"), DEVICE_FAMILY_K37), m_lHeight(lHeight)
    {
    }
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rc) override
    {
        if (pContext)
        {
            m_vecDrawn.push_back(rc);
            m_strDrawnName = m_strName.sGetString();
        }
        return m_lHeight;
    }
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags) override
    {
        m_vecExecuted.push_back(cValue.m_cParamRef);
        return 0;
    }
    uint32_t ulGetNumInputs() override { return 4; }
    uint32_t ulGetParamType(const ParamRef& r) override
    {
        auto it = m_mapTypes.find(r.ulObj);
        return it == m_mapTypes.end() ? 0 : it->second;
    }

    int32_t m_lHeight;
    std::vector<CXPRect> m_vecDrawn;
    std::string m_strDrawnName;
    std::vector<ParamRef> m_vecExecuted;
    std::map<int32_t, uint32_t> m_mapTypes;
};

Bytes vecRackBytes(const std::string& strName, uint8_t ucCollapsed, uint8_t ucReserved,
                   std::initializer_list<int32_t> ids)
{
    CBytes b = cHeader();
    b.i32(1).i32(1).str(strName).u8(ucCollapsed).u8(ucReserved).i32(int32_t(ids.size()));
    for (int32_t id : ids)
        b.i32(id);
    return b.v();
}

} // namespace

// ---- Racks ----------------------------------------------------------------------------------------------

TEST(Rack, ArchiveFormAndLoadResolvesIdsSkippingUnknownOnes)
{
    CRowDevice d3(3, 30), d7(7, 45);
    CRack rack(nullptr);
    EXPECT_EQ(rack.m_strName, "Rack");
    rack.m_strName = CXPString("Stage Left");
    rack.m_ucCollapsed = 1;
    rack.m_ucReserved = 9;
    rack.vAddDevice(&d7);
    rack.vAddDevice(&d3);
    EXPECT_EQ(vecStore([&](CXPArchive& ar) { rack.vSerialize(ar); }),
              vecRackBytes("Stage Left", 1, 9, {7, 3}));

    const Bytes b = vecRackBytes("Loaded", 0, 4, {3, 99, 7});
    CXPArchive ar(b.data(), int(b.size()));
    CRack loaded(nullptr);
    loaded.vSerialize(ar, [&](int32_t id) -> CDevice* { return id == 3   ? &d3
                                                               : id == 7 ? &d7
                                                                         : nullptr; });
    EXPECT_TRUE(ar.bIsGood());
    EXPECT_EQ(loaded.m_strName, "Loaded");
    EXPECT_EQ(loaded.m_ucCollapsed, 0);
    EXPECT_EQ(loaded.m_ucReserved, 4);
    EXPECT_EQ(loaded.m_vecDevices, (std::vector<CDevice*>{&d3, &d7}));
}

TEST(Rack, OtherVersionsShortRecordsAndAbsurdCountsChangeNothing)
{
    CRowDevice d3(3, 30);
    auto fnLookup = [&](int32_t) -> CDevice* { return &d3; };
    Bytes v2 = vecRackBytes("X", 1, 0, {3});
    v2[4] = 2;
    Bytes cut = vecRackBytes("Cut", 1, 0, {3, 3});
    cut.resize(cut.size() - 2);
    const Bytes huge = CBytes(cHeader()).i32(1).i32(1).str("H").u8(0).u8(0).i32(0x40000000).v();
    for (const Bytes* p : std::initializer_list<const Bytes*>{&v2, &cut, &huge})
    {
        CRack rack(nullptr);
        rack.vAddDevice(&d3);
        CXPArchive ar(p->data(), int(p->size()));
        rack.vSerialize(ar, fnLookup);
        EXPECT_EQ(rack.m_strName, "Rack");
        EXPECT_EQ(rack.m_ucCollapsed, 0);
        EXPECT_EQ(rack.m_vecDevices.size(), 1u);
    }
}

TEST(Rack, ListOperations)
{
    CRowDevice a(1, 10), b(2, 10), c(3, 10), x(4, 10);
    CRack rack(nullptr);
    rack.vAddDevice(&a);
    rack.vAddDevice(&b);
    EXPECT_TRUE(rack.vInsertDevice(&c, 2)); // index equal to the count appends
    EXPECT_EQ(rack.m_vecDevices, (std::vector<CDevice*>{&a, &b, &c}));
    EXPECT_TRUE(rack.vInsertDevice(&x, 0));
    EXPECT_EQ(rack.m_vecDevices.front(), &x);
    EXPECT_TRUE(rack.bRemoveDevice(&x));
    EXPECT_FALSE(rack.bRemoveDevice(&x));
    EXPECT_FALSE(rack.bMoveDeviceUp(&a));
    EXPECT_FALSE(rack.bMoveDeviceDown(&c));
    EXPECT_FALSE(rack.bMoveDeviceUp(&x));
    EXPECT_TRUE(rack.bMoveDeviceDown(&a));
    EXPECT_EQ(rack.m_vecDevices, (std::vector<CDevice*>{&b, &a, &c}));
    EXPECT_TRUE(rack.bMoveDeviceUp(&c));
    EXPECT_EQ(rack.m_vecDevices, (std::vector<CDevice*>{&b, &c, &a}));
    EXPECT_TRUE(rack.bContainsDevice(&c));
    EXPECT_FALSE(rack.bContainsDevice(&x));
}

// The side bar's selected rack, and nothing else of an interface.
class CRackSelection : public ISidePanelFactory
{
public:
    CSidePanelSet cCreateSidePanels(CCore&) override { return {}; }
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vCloseHostWindow(CBaseControlPanel*) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}
    CRack* pcGetSelectedRack(CSidebarView*) override { return m_pRack; }
    CRack* m_pRack = nullptr;
};

namespace
{

// The core's racks replaced by racks of these names, and lDevices row devices (owned by the core), in
// no rack yet.
std::vector<CRowDevice*> vecRacksAndDevices(CCore& core, CModelObjectFactory& cFactory,
                                            CRackSelection& cPanels,
                                            std::initializer_list<const char*> lstRacks, int32_t lDevices)
{
    for (CRack* pRack : core.m_vecRacks)
        cFactory.vDeleteRack(pRack);
    core.m_vecRacks.clear();
    core.m_pSidebarView = reinterpret_cast<CSidebarView*>(&cPanels); // only asked of the factory
    std::vector<CRowDevice*> vecDevices;
    for (int32_t lId = 1; lId <= lDevices; ++lId)
    {
        vecDevices.push_back(new CRowDevice(lId, 10, &core));
        core.m_vecDevices.push_back(vecDevices.back());
    }
    for (const char* pchName : lstRacks)
        core.m_vecRacks.push_back(cFactory.pcCreateRack(core, CXPString(pchName), false));
    return vecDevices;
}

// The user deletes the rack the side bar has selected.
void vDeleteSelectedRack(CCore& core, CRackSelection& cPanels, CRack* pRack)
{
    cPanels.m_pRack = pRack;
    CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_DELETE_RACK, 0, 0});
    v.ulValueType = PVT_INTEGER;
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    cPanels.m_pRack = nullptr;
}

} // namespace

TEST(Rack, DeletingARackThroughTheCoreMovesItsDevicesToTheRackBeforeIt)
{
    // The application's own object factory: the core asks it for the deleted rack's devices.
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cFactory;
    CRackSelection cPanels;
    struct CInstalled
    {
        CInstalled(ICoreObjectFactory* pObjects, ISidePanelFactory* pPanels)
            : pPreviousObjects(pcSetCoreObjectFactory(pObjects)),
              pPreviousPanels(pcSetSidePanelFactory(pPanels))
        {
        }
        ~CInstalled()
        {
            pcSetSidePanelFactory(pPreviousPanels);
            pcSetCoreObjectFactory(pPreviousObjects);
        }
        ICoreObjectFactory* pPreviousObjects;
        ISidePanelFactory* pPreviousPanels;
    } cInstalled(&cFactory, &cPanels);
    {
        CCore core;
        // Two racks of our own in place of the ones a new system starts with.
        const std::vector<CRowDevice*> vecDevices =
            vecRacksAndDevices(core, cFactory, cPanels, {"Rack 1", "Rack 2"}, 4);
        core.m_vecRacks[0]->vAddDevice(vecDevices[0]);
        for (size_t i = 1; i < 4; ++i)
            core.m_vecRacks[1]->vAddDevice(vecDevices[i]);

        vDeleteSelectedRack(core, cPanels, core.m_vecRacks[1]);

        ASSERT_EQ(core.m_vecRacks.size(), 1u);
        EXPECT_EQ(core.m_vecRacks[0]->m_vecDevices,
                  (std::vector<CDevice*>{vecDevices[0], vecDevices[1], vecDevices[2], vecDevices[3]}));
    }
}

// Undo steps name a device's rack by its place in the list: a rack deleted (which cannot be undone)
// must leave the steps naming the racks they named, or undo moves a device into another rack.
TEST(Rack, UndoAfterARackIsDeletedPutsTheDeviceBackInTheRackItCameFrom)
{
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cFactory;
    CRackSelection cPanels;
    ICoreObjectFactory* pPreviousObjects = pcSetCoreObjectFactory(&cFactory);
    ISidePanelFactory* pPreviousPanels = pcSetSidePanelFactory(&cPanels);
    {
        CCore core;
        const std::vector<CRowDevice*> vecDevices =
            vecRacksAndDevices(core, cFactory, cPanels, {"Front", "Delays", "Stage"}, 3);
        CRack* pFront = core.m_vecRacks[0];
        CRack* pDelays = core.m_vecRacks[1];
        CRack* pStage = core.m_vecRacks[2];
        pFront->vAddDevice(vecDevices[0]);
        pDelays->vAddDevice(vecDevices[1]);
        pStage->vAddDevice(vecDevices[2]);

        // The stage unit is moved to the front, then the delay rack is deleted and a rack added.
        ASSERT_TRUE(core.bSetDeviceRackPlace(vecDevices[2], 0, 0, true));
        vDeleteSelectedRack(core, cPanels, pDelays);
        ASSERT_EQ(core.m_vecRacks, (std::vector<CRack*>{pFront, pStage}));
        CRack* pFill = cFactory.pcCreateRack(core, CXPString("Fill"), false);
        core.m_vecRacks.push_back(pFill);

        core.vUndo(1);
        EXPECT_EQ(pStage->m_vecDevices, std::vector<CDevice*>{vecDevices[2]}) << "back where it came from";
        EXPECT_TRUE(pFill->m_vecDevices.empty());
        EXPECT_EQ(pFront->m_vecDevices, (std::vector<CDevice*>{vecDevices[0], vecDevices[1]}));

        // A step that named the deleted rack names the rack its devices went to.
        ASSERT_TRUE(core.bSetDeviceRackPlace(vecDevices[0], 1, 0, true));
        vDeleteSelectedRack(core, cPanels, pStage);
        ASSERT_EQ(core.m_vecRacks, (std::vector<CRack*>{pFront, pFill}));
        core.vUndo(1);
        EXPECT_TRUE(pFill->m_vecDevices.empty());
        EXPECT_EQ(pFront->m_vecDevices.size(), 3u);
    }
    pcSetSidePanelFactory(pPreviousPanels);
    pcSetCoreObjectFactory(pPreviousObjects);
}

TEST(Rack, HeightsRowsAndHitTestsMoveTheSharedRectangle)
{
    CRowDevice d30(1, 30), d45(2, 45), other(3, 10);
    CRack rack(nullptr);
    rack.vAddDevice(&d30);
    rack.vAddDevice(&d45);
    EXPECT_EQ(rack.lGetHeight(), 95);
    EXPECT_EQ(rack.lDraw(nullptr, CXPRect{0, 100, 200, 0}, false), 95);
    EXPECT_EQ(rack.lDraw(nullptr, CXPRect{0, 100, 200, 0}, true), 20);

    CXPRect rc{0, 100, 200, 400};
    EXPECT_EQ(rack.cGetDeviceRect(&d45, rc), (CXPRect{0, 150, 200, 195}));
    EXPECT_EQ(rc.top, 150);
    rc = CXPRect{0, 100, 200, 400};
    EXPECT_TRUE(rack.cGetDeviceRect(&other, rc).bIsEmpty());

    rc = CXPRect{0, 100, 200, 400};
    EXPECT_EQ(rack.pcDeviceAtPoint(CXPPoint{5, 150}, rc), &d30); // the shared edge belongs to the first row
    rc = CXPRect{0, 100, 200, 400};
    EXPECT_EQ(rack.pcDeviceAtPoint(CXPPoint{5, 151}, rc), &d45);
    rc = CXPRect{0, 100, 200, 400};
    EXPECT_EQ(rack.pcDeviceAtPoint(CXPPoint{5, 300}, rc), nullptr);
    EXPECT_EQ(rc.top, 195);
    EXPECT_EQ(rack.pcHeaderAtPoint(CXPPoint{200, 120}, CXPRect{0, 100, 200, 400}), &rack);
    EXPECT_EQ(rack.pcHeaderAtPoint(CXPPoint{200, 121}, CXPRect{0, 100, 200, 400}), nullptr);

    // Collapsed: the header only, no rows, but the rectangle still moves past the header.
    rack.vOnMouseDown(1, CXPPoint{100, 110}, CXPRect{0, 100, 200, 120}); // outside the indicator
    EXPECT_EQ(rack.m_ucCollapsed, 0);
    rack.vOnMouseDown(2, CXPPoint{180, 110}, CXPRect{0, 100, 200, 120}); // not a mouse down
    EXPECT_EQ(rack.m_ucCollapsed, 0);
    rack.vOnMouseDown(1, CXPPoint{176, 105}, CXPRect{0, 100, 200, 120}); // indicator corner
    EXPECT_EQ(rack.m_ucCollapsed, 1);
    EXPECT_EQ(rack.lGetHeight(), 20);
    rc = CXPRect{0, 100, 200, 400};
    EXPECT_EQ(rack.pcDeviceAtPoint(CXPPoint{5, 130}, rc), nullptr);
    EXPECT_EQ(rc.top, 120);
    rc = CXPRect{0, 100, 200, 400};
    EXPECT_TRUE(rack.cGetDeviceRect(&d30, rc).bIsEmpty());
    EXPECT_EQ(rc.top, 120);

    EXPECT_EQ(CRack::cGetHeaderTextRect(CXPRect{0, 100, 200, 120}), (CXPRect{6, 102, 152, 118}));
}

// ---- Channel links
// -----------------------------------------------------------------------------------------

TEST(LinkInfo, ThreeMembersAndFlagsRoundTripInTheTableForm)
{
    CLinkInfo link(LINK_KIND_CHANNEL);
    link.m_strName = CXPString("Channel Link 1");
    link.m_ulFlags = 0x0106;
    link.vAddMember(ParamRef{5, 2, 0, 0, 0, 0});
    link.vAddMember(ParamRef{6, 3, 7, 8, 9, 10});
    link.vAddMember(ParamRef{9, -1, 0, 0, 0, 0});

    CBytes want = cHeader();
    want.i32(1).i32(1).i32(3);
    want.i32(1).i32(5).i32(2).i32(0).i32(0).i32(0).i32(0);
    want.i32(1).i32(6).i32(3).i32(7).i32(8).i32(9).i32(10);
    want.i32(1).i32(9).i32(-1).i32(0).i32(0).i32(0).i32(0);
    want.i32(1).str("Channel Link 1").i32(0x0106);
    EXPECT_EQ(vecStore([&](CXPArchive& ar) { link.vSerialize(ar); }), want.v());

    CXPArchive ar(want.v().data(), int(want.size()));
    CLinkInfo loaded(LINK_KIND_DEVICE);
    loaded.vSerialize(ar);
    EXPECT_TRUE(ar.bIsGood());
    EXPECT_EQ(loaded.m_ulKind, LINK_KIND_CHANNEL);
    EXPECT_EQ(loaded.m_strName, "Channel Link 1");
    EXPECT_EQ(loaded.m_ulFlags, 0x0106u);
    ASSERT_EQ(loaded.m_vecMembers.size(), 3u);
    EXPECT_TRUE(bIsSameParamRef(loaded.cGetMember(1), ParamRef{6, 3, 7, 8, 9, 10}));
    EXPECT_TRUE(bIsSameParamRef(loaded.cGetMember(3), ParamRef{}));
}

TEST(LinkInfo, MemberOfAnotherVersionIsZeroAndRecordsOfAnotherVersionOrCutShortChangeNothing)
{
    // The second member's version is 2: nothing more is read for it and it is added as all zero.
    const Bytes b = CBytes(cHeader())
                        .i32(1)
                        .i32(0)
                        .i32(2)
                        .i32(1)
                        .i32(4)
                        .i32(0)
                        .i32(0)
                        .i32(0)
                        .i32(0)
                        .i32(0)
                        .i32(2)
                        .i32(1)
                        .str("L")
                        .i32(1)
                        .v();
    CXPArchive ar(b.data(), int(b.size()));
    CLinkInfo link(LINK_KIND_CHANNEL);
    link.vSerialize(ar);
    ASSERT_TRUE(ar.bIsGood());
    ASSERT_EQ(link.m_vecMembers.size(), 2u);
    EXPECT_TRUE(bIsSameParamRef(link.cGetMember(1), ParamRef{}));
    EXPECT_EQ(link.cGetMember(0).ulDeviceId, 4);
    EXPECT_EQ(link.m_ulKind, LINK_KIND_DEVICE);
    EXPECT_EQ(link.m_strName, "L");
    EXPECT_EQ(link.m_ulFlags, 1u);

    Bytes v2 = b;
    v2[4] = 2;
    Bytes cut = b;
    cut.resize(cut.size() - 3);
    const Bytes huge = CBytes(cHeader()).i32(1).i32(0).i32(0x7FFFFFFF).v();
    for (const Bytes* p : std::initializer_list<const Bytes*>{&v2, &cut, &huge})
    {
        CXPArchive ar2(p->data(), int(p->size()));
        CLinkInfo other(LINK_KIND_OBJECT);
        other.vSerialize(ar2);
        EXPECT_EQ(other.m_ulKind, LINK_KIND_OBJECT);
        EXPECT_TRUE(other.m_vecMembers.empty());
        EXPECT_TRUE(other.m_strName.bIsEmpty());
    }
}

TEST(LinkInfo, MembersAndContainment)
{
    CLinkInfo dev(LINK_KIND_DEVICE), chan(LINK_KIND_CHANNEL), obj(LINK_KIND_OBJECT);
    for (CLinkInfo* p : {&dev, &chan, &obj})
    {
        p->vAddMember(ParamRef{5, 2, 0, 0, 0, 0});
        p->vAddMember(ParamRef{6, 3, 0, 0, 0, 0});
    }
    EXPECT_TRUE(dev.bContainsParameter(ParamRef{6, 9, 4, 1, 0, 0}));
    EXPECT_FALSE(chan.bContainsParameter(ParamRef{6, 9, 4, 1, 0, 0}));
    EXPECT_TRUE(chan.bContainsParameter(ParamRef{6, 3, 4, 1, 0, 0}));
    EXPECT_FALSE(obj.bContainsParameter(ParamRef{5, 2, 0, 0, 0, 0}));
    dev.vRemoveMember(2); // out of range: nothing
    EXPECT_EQ(dev.m_vecMembers.size(), 2u);
    dev.vRemoveMember(0);
    EXPECT_EQ(dev.cGetMember(0).ulDeviceId, 6);
}

// The core's repeat of a change on the other members.
class LinkApplyTest : public ::testing::Test
{
protected:
    LinkApplyTest() : m_pcPrevious(pcSetCoreObjectFactory(&m_cFactory)) {}
    ~LinkApplyTest() override { pcSetCoreObjectFactory(m_pcPrevious); }

    CRowDevice* pcAdd(int32_t lId)
    {
        auto* p = new CRowDevice(lId, 10, m_pCore.get());
        m_pCore->m_vecDevices.push_back(p); // the core owns it from here
        return p;
    }
    static CParamValue cValue(int32_t lDevice, int32_t lChannel, int32_t lObj, int32_t lMethod)
    {
        CParamValue v(ParamRef{lDevice, lChannel, lObj, lMethod, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = 77;
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious;
    std::unique_ptr<CCore> m_pCore = std::make_unique<CCore>();
};

TEST_F(LinkApplyTest, ModeTwoExclusionsByObjectAndSide)
{
    CRowDevice* a = pcAdd(1);
    CRowDevice* b = pcAdd(2);
    CLinkInfo link(LINK_KIND_CHANNEL);
    link.m_ulFlags = LINK_FLAG_ALL_EXCEPT | LINK_FLAG_EXCL_IN_DELAY | LINK_FLAG_EXCL_MATRIX;
    link.vAddMember(ParamRef{1, 5, 0, 0, 0, 0});
    link.vAddMember(ParamRef{2, 6, 0, 0, 0, 0});

    link.vApplyToMembers(cValue(1, 5, 2, 1), nullptr, nullptr, false, false); // output delay: copied
    ASSERT_EQ(b->m_vecExecuted.size(), 1u);
    EXPECT_EQ(b->m_vecExecuted[0].ulChIdx, 6);
    EXPECT_TRUE(a->m_vecExecuted.empty());

    CLinkInfo inputs(LINK_KIND_CHANNEL);
    inputs.m_ulFlags = link.m_ulFlags;
    inputs.vAddMember(ParamRef{1, 1, 0, 0, 0, 0});
    inputs.vAddMember(ParamRef{2, 2, 0, 0, 0, 0});
    inputs.vApplyToMembers(cValue(1, 1, 2, 1), nullptr, nullptr, false, false); // input delay: excluded
    inputs.vApplyToMembers(cValue(1, 1, 1, 1), nullptr, nullptr, false, false); // matrix, input side
    link.vApplyToMembers(cValue(1, 5, 1, 1), nullptr, nullptr, false, false);   // matrix, output side
    EXPECT_EQ(b->m_vecExecuted.size(), 1u);

    // A device-level reference is copied only when the device marks it linkable.
    link.vApplyToMembers(cValue(1, -1, 9, 1), nullptr, nullptr, false, false);
    EXPECT_EQ(b->m_vecExecuted.size(), 1u);
    a->m_mapTypes[9] = 1;
    link.vApplyToMembers(cValue(1, -1, 9, 1), nullptr, nullptr, false, false);
    EXPECT_EQ(b->m_vecExecuted.size(), 2u);
}

TEST_F(LinkApplyTest, DeviceLinkKeepsTheChannelAndKindsTwoAndThreeNeverRepeat)
{
    CRowDevice* a = pcAdd(1);
    CRowDevice* b = pcAdd(2);
    CRowDevice* c = pcAdd(3);
    a->m_mapTypes[3] = 1;
    CLinkInfo dev(LINK_KIND_DEVICE);
    dev.m_ulFlags = LINK_FLAG_ALL;
    for (int32_t id : {1, 2, 3})
        dev.vAddMember(ParamRef{id, -1, 0, 0, 0, 0});
    dev.vApplyToMembers(cValue(2, 3, 3, 0), nullptr, nullptr, false, false);
    ASSERT_EQ(a->m_vecExecuted.size(), 1u);
    ASSERT_EQ(c->m_vecExecuted.size(), 1u);
    EXPECT_TRUE(b->m_vecExecuted.empty());
    EXPECT_EQ(c->m_vecExecuted[0].ulChIdx, 3);

    // Gain method 2 is never repeated.
    a->m_mapTypes[0] = 1;
    dev.vApplyToMembers(cValue(2, 3, 0, 2), nullptr, nullptr, false, false);
    EXPECT_EQ(c->m_vecExecuted.size(), 1u);

    for (int32_t lKind : {LINK_KIND_OBJECT, LINK_KIND_PARAMETER})
    {
        CLinkInfo other(lKind);
        other.m_ulFlags = LINK_FLAG_ALL;
        for (int32_t id : {1, 2, 3})
            other.vAddMember(ParamRef{id, -1, 0, 0, 0, 0});
        other.vApplyToMembers(cValue(2, 3, 3, 0), nullptr, nullptr, false, false);
    }
    EXPECT_EQ(c->m_vecExecuted.size(), 1u);

    // A parameter marked "not on linked devices" gives the notice once, after the change (which
    // holds the core's lock) is done: queued to the main thread, not shown inside it.
    a->m_mapTypes[3] = 8;
    dev.vApplyToMembers(cValue(2, 3, 3, 0), nullptr, nullptr, false, false);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    const auto calls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
    ASSERT_EQ(calls.size(), 1u);
    (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(calls[0].ullData2)))();
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_NE(m_cPlatform.vecAlerts()[0].strText.find("This function will not be executed on linked devices"),
              std::string::npos);
}

// ---- Rows drawn while replies arrive
// -----------------------------------------------------------------------------------------

using RackRowTest = LinkApplyTest;

// The side bar paints its rows on the main thread without a lock of its own, while a comms thread
// sets a device's name (the device-information reply of every discovery round), state and settings
// from its replies under the core's lock and the link's. A row is drawn under both: a paint that
// meets a reply in progress waits for it to end. The rows' heights (layout and hit tests) wait for
// nothing.
TEST_F(RackRowTest, ARowIsDrawnUnderTheLocksTheDevicesRepliesHold)
{
    CRowDevice* p = pcAdd(1);
    CRack rack(m_pCore.get());
    rack.vAddDevice(p);
    struct
    {
        const char* pchLock;
        std::recursive_mutex* pcLock;
    } const aLocks[] = {{"the core's", &m_pCore->m_cMutex}, {"the link's", &p->m_cCommsMutex}};
    for (const auto& c : aLocks)
    {
        SCOPED_TRACE(c.pchLock);
        CRecordingContext cContext;
        const CLockWaitResult cDraw =
            cRunWhileLockHeld(*c.pcLock,
                              [&] {
                                  rack.lDraw(&cContext, CXPRect{0, 0, 200, 400}, false);
                              });
        EXPECT_FALSE(cDraw.bDoneWhileHeld) << "the row was drawn while a reply held the lock";
        EXPECT_TRUE(cDraw.bDoneAfter);
        const CLockWaitResult cHeight = cRunWhileLockHeld(*c.pcLock, [&] { rack.lGetHeight(); });
        EXPECT_TRUE(cHeight.bDoneWhileHeld) << "the row's height waited for a reply";
    }
    EXPECT_EQ(p->m_vecDrawn.size(), 2u);

    // Names set as a reply sets them, while the rows are drawn: each drawing reads a whole name.
    const std::string strShort = "Unit", strLong(200, 'L');
    std::thread cComms(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                std::lock_guard<std::recursive_mutex> cCore(m_pCore->m_cMutex);
                std::lock_guard<std::recursive_mutex> cLink(p->m_cCommsMutex);
                p->m_strName = CXPString(i % 2 ? strLong : strShort);
            }
        });
    int nTorn = 0;
    for (int i = 0; i < 2000; ++i)
    {
        CRecordingContext cContext;
        rack.lDraw(&cContext, CXPRect{0, 0, 200, 400}, false);
        const std::string& s = p->m_strDrawnName;
        nTorn += s != strShort && s != strLong && s != "D";
    }
    cComms.join();
    EXPECT_EQ(nTorn, 0);
}
