// The enable, hide and lock answers: devices answer for their parameters, the core for its requests
// (by its state), system groups through the group, link groups by existing; a running batch
// firmware update disables devices and system groups but not link groups.

#include "CommandFakes.h"

#include "core/CoreMethods.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/SystemSnapshot.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace command_fakes;

namespace
{

// Scripted state behind an opaque CLinkInfo pointer. A test registers the address of one CLinkFake
// with the core through pcAs, and CEnableObjects casts it back to read these fields. The core
// keeps the address, so a test can overwrite the struct in place and ask again without touching
// the link list.
struct CLinkFake
{
    int32_t lKind = 0;
    uint32_t ulFlags = 0;
    std::vector<ParamRef> vecMembers;
};

// Answers what the core asks about links, system groups, the remote file and its pages. The
// pointers handed in are fakes in disguise, so each override that needs state must cast with
// pcFake to the type the test registered; a mismatch would read the wrong object.
class CEnableObjects : public CObjectFactory
{
public:
    int32_t lGetLinkKind(CLinkInfo* p) override { return pcFake<CLinkFake>(p)->lKind; }
    uint32_t ulGetLinkFlags(CLinkInfo* p) override { return pcFake<CLinkFake>(p)->ulFlags; }
    bool bGetLinkFirstMember(CLinkInfo* p, ParamRef& r) override
    {
        // With no members this returns false and leaves r untouched, so a caller may use r only
        // after a true result. The channel link case with an empty member list depends on this
        // path.
        const auto& v = pcFake<CLinkFake>(p)->vecMembers;
        if (v.empty())
            return false;
        r = v.front();
        return true;
    }
    bool bIsSystemGroupParameterEnabled(CSystemGroup* p, const ParamRef& r) override
    {
        // Only group 3 ever says yes, and not for method 99. Group 4 is registered but refuses
        // everything, which separates "the group says no" from "there is no such group", tested
        // with id 5.
        return pcFake<CFakeGroup>(p)->lId == 3 && r.ulMthd != 99;
    }
    // Hidden depends on the method alone, whatever the group. A reference to missing group 5 with
    // method 98 must still come out as not hidden, which shows that the core looks the group up
    // before asking this.
    bool bIsSystemGroupParameterHidden(CSystemGroup*, const ParamRef& r) override { return r.ulMthd == 98; }
    bool bIsRemoteFileEmpty(CRemoteFile*) override { return m_bRemoteFileEmpty; }
    // A basic page reports type 1 and any other page type 2. The add and delete item requests are
    // expected to be enabled for the first and disabled for the second.
    int32_t nGetPageType(CRemoteFileBasePage* p) override { return pcFake<CFakePage>(p)->bBasic ? 1 : 2; }
    bool m_bRemoteFileEmpty = true;
};

class CEnablePanels : public CPanelFactory
{
public:
    // The side bar too (the base leaves it out).
    CSidePanelSet cCreateSidePanels(CCore& core) override
    {
        // The base fills the set first and only the side-bar pointer is replaced, so the other
        // panels stay as the base made them. The rack selection below is asked of this side bar.
        CSidePanelSet set = CPanelFactory::cCreateSidePanels(core);
        set.pSidebarView = pcAs<CSidebarView>(&side(SIDE_PANEL_SIDEBAR));
        return set;
    }
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return m_bBatch; }
    CRack* pcGetSelectedRack(CSidebarView*) override { return m_pSelectedRack; }
    bool m_bBatch = false;
    CRack* m_pSelectedRack = nullptr;
};

// A device whose answers are scripted by method: 1 enabled, 2 hidden, 3 locked.
class CAnsweringDevice : public CValueDevice
{
public:
    // The family defaults to 0 for devices whose family does not matter. Tests of channel links
    // pass a real one, because the exclusions on offer depend on it.
    CAnsweringDevice(int32_t lId, uint32_t ulFamily = 0) : CValueDevice(lId), m_ulFamily(ulFamily) {}
    bool bIsParameterEnabled(const ParamRef& r) override { return r.ulMthd == 1; }
    bool bIsParameterHidden(const ParamRef& r) override { return r.ulMthd == 2; }
    bool bIsParameterLocked(const ParamRef& r) override { return r.ulMthd == 3; }
    // Being able to hold a remote file and actually holding one are separate switches, so a test
    // can turn on the capability and still have no file to load.
    bool bSupportsRemoteFile() override { return m_bRemote; }
    bool bHasRemoteFile() override { return m_bHasFile; }
    uint32_t ulGetDeviceFamily() override { return m_ulFamily; }
    // Valid channel indexes are 0 to 11. Channel 12 in the link tests is therefore the first one
    // past the end.
    uint32_t ulGetNumChannels() override { return 12; }
    uint32_t m_ulFamily;
    bool m_bRemote = false;
    bool m_bHasFile = false;
};

// Lets the fixture give each group its id in a member initialiser. The lists hold addresses of
// those members, not of the temporary made here.
CFakeGroup cGroup(int32_t lId)
{
    CFakeGroup g;
    g.lId = lId;
    return g;
}

// Builds a core with one device (id 7), system groups 3 and 4, link group 9 and an empty remote
// file. Tests script the fakes and then ask the core. The platform and both factories are declared
// before the core, so they are constructed first and outlive it.
class CoreEnableTest : public ::testing::Test
{
protected:
    CoreEnableTest()
    {
        m_pDevice = new CAnsweringDevice(7, DEVICE_FAMILY_K37);
        m_core.m_vecDevices.push_back(m_pDevice);
        m_core.m_vecSystemGroups = {pcSystemGroup(m_cGroup3), pcSystemGroup(m_cGroup4)};
        m_core.m_vecLinkGroups = {pcLinkGroup(m_cLinkGroup)};
        // The remote file is a member of the object factory and not a heap object, so the
        // destructor has to detach it before the core goes away.
        m_core.m_pRemoteFile = pcAs<CRemoteFile>(&m_cObjects.m_cRemoteFile);
    }
    ~CoreEnableTest() override
    {
        // The groups are declared after the core and are destroyed before it, and links and racks
        // are locals of a test body that has already ended. Emptying the lists here keeps the
        // core's destructor from meeting pointers to dead objects. The devices come from new and
        // stay in their list.
        m_core.m_vecSystemGroups.clear();
        m_core.m_vecLinkGroups.clear();
        m_core.m_vecLinks.clear();
        m_core.m_vecRacks.clear();
        m_core.m_pRemoteFile = nullptr;
    }
    void vRemoveDevice()
    {
        // The list is emptied before the delete so that it never holds a dangling pointer. It
        // drops every entry but deletes only m_pDevice, so this may be called only while that is
        // the sole device. The null pointer stays until a new device is made.
        m_core.m_vecDevices.clear();
        delete m_pDevice;
        m_pDevice = nullptr;
    }
    bool bCore(int32_t lId, int32_t lExData1 = 0)
    {
        // The request id travels in the method word, the fourth of the reference. The fifth
        // carries the request's extra argument, which for link flags is the single bit being asked
        // about.
        return m_core.bIsParameterEnabled(ParamRef{PARAMREF_CORE, 0, 0, lId, lExData1, 0});
    }

    CHeadlessPlatformServices m_cPlatform;
    CEnableObjects m_cObjects;
    CEnablePanels m_cPanels;
    CCore m_core;
    CAnsweringDevice* m_pDevice = nullptr;
    CFakeGroup m_cGroup3 = cGroup(3);
    CFakeGroup m_cGroup4 = cGroup(4);
    CFakeGroup m_cLinkGroup = cGroup(9);
};

} // namespace

// Asks all three questions for every reference, so a case also pins down the answers that should
// stay false. In group references the second word is the group id, where a device reference has
// its channel.
TEST_F(CoreEnableTest, DevicesGroupsAndNothing)
{
    struct Case
    {
        ParamRef r;
        bool bBatch;
        bool bEnabled, bHidden, bLocked;
    };
    const Case cases[] = {
        // The device answers for its own parameters.
        {{7, 0, 0, 1, 0, 0}, false, true, false, false},
        {{7, 0, 0, 2, 0, 0}, false, false, true, false},
        {{7, 0, 0, 3, 0, 0}, false, false, false, true},
        // A running batch update disables it; hiding and locking still come from the device.
        {{7, 0, 0, 1, 0, 0}, true, false, false, false},
        {{7, 0, 0, 2, 0, 0}, true, false, true, false},
        // Unknown device.
        {{8, 0, 0, 1, 0, 0}, false, false, false, false},
        // System groups: the group answers; a missing group is disabled; batch disables.
        {{PARAMREF_SYSTEM_GROUP, 3, 0, 1, 0, 0}, false, true, false, false},
        {{PARAMREF_SYSTEM_GROUP, 3, 0, 99, 0, 0}, false, false, false, false},
        {{PARAMREF_SYSTEM_GROUP, 4, 0, 1, 0, 0}, false, false, false, false},
        {{PARAMREF_SYSTEM_GROUP, 3, 0, 98, 0, 0}, false, true, true, false},
        {{PARAMREF_SYSTEM_GROUP, 5, 0, 98, 0, 0}, false, false, false, false},
        {{PARAMREF_SYSTEM_GROUP, 3, 0, 1, 0, 0}, true, false, false, false},
        // Link groups: enabled when they exist, batch or not; never hidden or locked.
        {{PARAMREF_LINK_GROUP, 9, 0, 2, 0, 0}, false, true, false, false},
        {{PARAMREF_LINK_GROUP, 9, 0, 3, 0, 0}, true, true, false, false},
        {{PARAMREF_LINK_GROUP, 8, 0, 1, 0, 0}, false, false, false, false},
        // Nothing, and the core never hides or locks.
        {{0, 0, 0, 1, 0, 0}, false, false, false, false},
        {{PARAMREF_CORE, 0, 0, 2, 0, 0}, false, true, false, false},
        {{PARAMREF_CORE, 0, 0, 133, 0, 0}, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // Set on every pass, so a batch case leaves nothing behind for the next one.
        m_cPanels.m_bBatch = c.bBatch;
        const std::string strCase = "ref " + std::to_string(c.r.ulDeviceId) + "/" +
                                    std::to_string(c.r.ulChIdx) + "/" + std::to_string(c.r.ulMthd) +
                                    (c.bBatch ? " batch" : "");
        EXPECT_EQ(m_core.bIsParameterEnabled(c.r), c.bEnabled) << strCase;
        EXPECT_EQ(m_core.bIsParameterHidden(c.r), c.bHidden) << strCase;
        EXPECT_EQ(m_core.bIsParameterLocked(c.r), c.bLocked) << strCase;
    }
}

// Runs one request per row against a state built for that row. Each row starts from the fixture's
// state, changes only what its setup says, and is undone afterwards, so rows can be added or
// reordered freely.
TEST_F(CoreEnableTest, CoreRequestsByTheCoresState)
{
    CFakeLink rack1, rack2; // racks are opaque tokens here
    CSystemSnapshot* pSnapshot = nullptr;
    struct Case
    {
        const char* pchSetup;
        int32_t lId;
        bool bExpected;
        // Runs just before the check, not when the table is built. The lambdas capture by
        // reference, so they see the current m_pDevice even after an earlier row replaced the
        // device.
        std::function<void()> fnSetup;
    };
    auto online = [&](bool b) { m_core.m_bOnline = b; };
    const Case cases[] = {
        {"offline", CORE_METHOD_GLOBAL_MUTE, true, [&] {}},
        {"batch", CORE_METHOD_GLOBAL_MUTE, false, [&] { m_cPanels.m_bBatch = true; }},
        {"batch", CORE_METHOD_SHOW_SYSTEM_VIEW, false, [&] { m_cPanels.m_bBatch = true; }},
        {"batch", CORE_METHOD_SYSVIEW_FLAG1, true, [&] { m_cPanels.m_bBatch = true; }},
        {"offline", CORE_METHOD_BATCH_FIRMWARE_START, false, [&] {}},
        {"online", CORE_METHOD_BATCH_FIRMWARE_START, true, [&] { online(true); }},
        {"online batch", CORE_METHOD_BATCH_FIRMWARE_START, false,
         [&]
         {
             online(true);
             m_cPanels.m_bBatch = true;
         }},
        {"offline", CORE_METHOD_FILE_OPEN, true, [&] {}},
        {"online", CORE_METHOD_FILE_OPEN, false, [&] { online(true); }},
        {"offline", CORE_METHOD_DELETE_DEVICE, true, [&] {}},
        {"online", CORE_METHOD_DELETE_DEVICE, false, [&] { online(true); }},
        {"no devices", CORE_METHOD_DELETE_DEVICE, false, [&] { vRemoveDevice(); }},
        {"no devices", CORE_METHOD_STORE_GLOBAL_PRESET, false, [&] { vRemoveDevice(); }},
        {"a device", CORE_METHOD_STORE_GLOBAL_PRESET, true, [&] {}},
        {"a device", CORE_METHOD_STORE_SNAPSHOT, true, [&] {}},
        {"empty stacks", CORE_METHOD_UNDO, false, [&] {}},
        {"empty stacks", CORE_METHOD_REDO, false, [&] {}},
        {"no snapshot", CORE_METHOD_DELETE_SNAPSHOT, false, [&] {}},
        {"snapshot", CORE_METHOD_RECALL_SNAPSHOT, true,
         [&] { m_core.m_vecSnapshots.push_back(pSnapshot = new CSystemSnapshot()); }},
        {"selection past snapshots", CORE_METHOD_DELETE_SNAPSHOT, false,
         [&]
         {
             // One snapshot makes index 0 the only valid selection. Selecting 1 equals the list
             // size, so there is nothing to delete although the list is not empty.
             m_core.m_vecSnapshots.push_back(pSnapshot = new CSystemSnapshot());
             m_core.m_ulSelectedSnapshot = 1;
         }},
        {"first rack selected", CORE_METHOD_DELETE_RACK, false,
         [&]
         {
             // Both racks are in the list, so the refusal comes from the first one being selected
             // and not from a shortage of racks. The next row differs only in the selection and is
             // allowed.
             m_core.m_vecRacks = {pcAs<CRack>(&rack1), pcAs<CRack>(&rack2)};
             m_cPanels.m_pSelectedRack = pcAs<CRack>(&rack1);
         }},
        {"second rack selected", CORE_METHOD_DELETE_RACK, true,
         [&]
         {
             m_core.m_vecRacks = {pcAs<CRack>(&rack1), pcAs<CRack>(&rack2)};
             m_cPanels.m_pSelectedRack = pcAs<CRack>(&rack2);
         }},
        {"no rack selected", CORE_METHOD_DELETE_RACK, false, [&] {}},
        {"not capable", 42, false, [&] {}},
        {"capable", 42, true, [&] { m_pDevice->m_bRemote = true; }},
        {"capable", 90, false, [&] { m_pDevice->m_bRemote = true; }},
        {"capable, no target", CORE_METHOD_LOAD_REMOTE_FILE, false, [&] { m_pDevice->m_bRemote = true; }},
        {"target with file", CORE_METHOD_LOAD_REMOTE_FILE, true,
         [&]
         {
             m_pDevice->m_bRemote = m_pDevice->m_bHasFile = true;
             m_core.m_ulRemoteTargetDeviceId = 7;
         }},
        {"target with file, offline", CORE_METHOD_DELETE_REMOTE_FILE, false,
         [&]
         {
             // The same setup as the load row above, which is enabled offline. Deleting the file
             // is refused here because the core is not online.
             m_pDevice->m_bRemote = m_pDevice->m_bHasFile = true;
             m_core.m_ulRemoteTargetDeviceId = 7;
         }},
        {"online target", CORE_METHOD_STORE_REMOTE_FILE, true,
         [&]
         {
             // The device holds no file in this row, so storing needs a capable target and an
             // online core but not an existing file.
             m_pDevice->m_bRemote = true;
             m_core.m_ulRemoteTargetDeviceId = 7;
             online(true);
         }},
        {"empty remote file", CORE_METHOD_REMOTE_FILE_NAME, false, [&] {}},
        {"remote file", CORE_METHOD_REMOTE_FILE_LOCK_CODE, true,
         [&] { m_cObjects.m_bRemoteFileEmpty = false; }},
        {"no page", CORE_METHOD_ADD_ITEM, false, [&] {}},
        {"basic page", CORE_METHOD_ADD_ITEM, true, [&] { m_cObjects.m_cRemoteFile.vecPages.resize(1); }},
        {"other page", CORE_METHOD_DELETE_ITEM, false,
         [&]
         {
             m_cObjects.m_cRemoteFile.vecPages.resize(1);
             m_cObjects.m_cRemoteFile.vecPages[0].bBasic = false;
         }},
        {"gain item with flag 4", CORE_METHOD_GAIN_ITEM_INCREMENT, true,
         [&]
         {
             m_pDevice->m_bRemote = true;
             CFakeItem item;
             item.eKind = CFakeItem::GAIN;
             item.cGain.lFlags = 4;
             m_cObjects.m_cRemoteFile.vecPages.resize(1);
             m_cObjects.m_cRemoteFile.vecPages[0].vecItems = {item};
         }},
        {"gain item without flag 4", CORE_METHOD_GAIN_ITEM_INCREMENT, false,
         [&]
         {
             m_pDevice->m_bRemote = true;
             CFakeItem item;
             item.eKind = CFakeItem::GAIN;
             // 3 is binary 011, so both lower bits are set and only bit 4 is missing. A check for
             // any non-zero flags would wrongly enable the request.
             item.cGain.lFlags = 3;
             m_cObjects.m_cRemoteFile.vecPages.resize(1);
             m_cObjects.m_cRemoteFile.vecPages[0].vecItems = {item};
         }},
        {"meters item with flag 1", CORE_METHOD_METERS_ITEM_VALUE1, true,
         [&]
         {
             m_pDevice->m_bRemote = true;
             CFakeItem item;
             item.eKind = CFakeItem::METERS;
             item.cMeters.lFlags = 1;
             m_cObjects.m_cRemoteFile.vecPages.resize(1);
             m_cObjects.m_cRemoteFile.vecPages[0].vecItems = {item};
         }},
        {"always", CORE_METHOD_DEVICE_REQUEST_112, true, [&] {}},
        {"never", 0, false, [&] {}},
        {"never", 18, false, [&] {}},
        {"never", 121, false, [&] {}},
        {"never", 133, false, [&] {}},
    };
    for (const Case& c : cases)
    {
        c.fnSetup();
        EXPECT_EQ(bCore(c.lId), c.bExpected) << "request " << c.lId << " (" << c.pchSetup << ")";
        // Back to the fixture's state.
        m_core.m_bOnline = false;
        m_cPanels.m_bBatch = false;
        m_cPanels.m_pSelectedRack = nullptr;
        m_core.m_vecRacks.clear();
        // The "no devices" rows leave the list empty and m_pDevice null. A new device must exist
        // before the next line writes through the pointer.
        if (m_core.m_vecDevices.empty())
            m_core.m_vecDevices.push_back(m_pDevice = new CAnsweringDevice(7, DEVICE_FAMILY_K37));
        m_pDevice->m_bRemote = m_pDevice->m_bHasFile = false;
        m_core.m_ulRemoteTargetDeviceId = 0;
        m_core.m_ulSelectedSnapshot = 0;
        // Snapshots made by a setup are freed here, before the list forgets their addresses.
        for (CSystemSnapshot* p : m_core.m_vecSnapshots)
            delete p;
        m_core.m_vecSnapshots.clear();
        m_cObjects.m_bRemoteFileEmpty = true;
        m_cObjects.m_cRemoteFile.vecPages.clear();
    }
}

// Adds devices 8 and 10 beside the fixture's 7 and registers a single link, which stays selected
// at index 0. Each row rewrites that link and asks whether one flag bit may be changed.
TEST_F(CoreEnableTest, LinkManagerRequests)
{
    auto* pRZ6 = new CAnsweringDevice(8, DEVICE_FAMILY_RZ6);
    auto* pOther = new CAnsweringDevice(10, DEVICE_FAMILY_RZ8);
    m_core.m_vecDevices.push_back(pRZ6);
    m_core.m_vecDevices.push_back(pOther);
    CLinkFake link;
    m_core.m_vecLinks = {pcAs<CLinkInfo>(&link)};
    // Channels 1 and 5 of device 7 lie on its input and output side, as do channels 0 and 9 of
    // device 8. Device 11 is never added, so a link whose first member names it has no family to
    // look up.
    const ParamRef kK37Input{7, 1, 0, 0, 0, 0}, kK37Output{7, 5, 0, 0, 0, 0}, kK37Beyond{7, 12, 0, 0, 0, 0},
        kRZ6Input{8, 0, 0, 0, 0, 0}, kRZ6Output{8, 9, 0, 0, 0, 0}, kOther{10, 0, 0, 0, 0, 0},
        kMissing{11, 0, 0, 0, 0, 0};

    struct Case
    {
        int32_t lKind;
        uint32_t ulFlags;
        std::vector<ParamRef> vecMembers;
        uint32_t ulBit;
        bool bExpected;
    };
    // Flags 2 is the "all except" mode and 1 is "link all". For example, {1, 2, {kK37Input},
    // 0x100} is a channel link in "all except" mode whose first member is an input; 0x100 is on
    // offer for outputs only, so the answer is false.
    const Case cases[] = {
        // The two mode controls are always available on a selected link.
        {2, 0, {}, 1, true},
        {3, 0, {}, 2, true},
        // Device links: exclusions only in "all except" mode.
        {0, 2, {}, 4, true},
        {0, 1, {}, 4, false},
        // Channel links: by the first member's family and side.
        {1, 2, {kK37Input}, 0x004, true},
        {1, 2, {kK37Input}, 0x100, false},
        {1, 2, {kK37Output}, 0x100, true},
        {1, 2, {kK37Output}, 0x080, false}, // the matrix exclusion never is
        {1, 1, {kK37Input}, 0x004, false},  // "link all": no exclusion
        {1, 2, {kK37Beyond}, 0x100, false},
        {1, 2, {kRZ6Input}, 0x2000, true},
        {1, 2, {kRZ6Output}, 0x1000, false},
        {1, 2, {kOther}, 0x004, false},
        {1, 2, {kMissing}, 0x004, false},
        {1, 2, {}, 0x004, false},
        // Object and parameter links.
        {2, 2, {kK37Input}, 0x004, false},
    };
    for (const Case& c : cases)
    {
        // Overwrites the struct the core already points to, so the list needs no update between
        // rows.
        link = CLinkFake{c.lKind, c.ulFlags, c.vecMembers};
        EXPECT_EQ(bCore(CORE_METHOD_LINK_FLAGS, static_cast<int32_t>(c.ulBit)), c.bExpected)
            << "kind " << c.lKind << " flags " << c.ulFlags << " bit " << c.ulBit;
    }

    // Member requests by kind; a selection past the list disables every link request.
    link = CLinkFake{0, 0, {}};
    // Device links (kind 0) take the first add request and channel links (kind 1) the second
    // remove request; each refuses the counterpart meant for the other kind.
    EXPECT_TRUE(bCore(CORE_METHOD_LINK_ADD_MEMBER));
    EXPECT_FALSE(bCore(CORE_METHOD_LINK_ADD_MEMBER2));
    link.lKind = 1;
    EXPECT_TRUE(bCore(CORE_METHOD_LINK_REMOVE_MEMBER2));
    EXPECT_FALSE(bCore(CORE_METHOD_LINK_REMOVE_MEMBER));
    EXPECT_TRUE(bCore(CORE_METHOD_DELETE_LINK));
    // The list has one link, so index 1 is just past its end.
    m_core.m_ulSelectedLink = 1;
    for (int32_t lId : {16, 17, 19, 20, 33, 34})
        EXPECT_FALSE(bCore(lId, 1)) << lId;
}

TEST_F(CoreEnableTest, ChannelLinkExclusionsAreTheFamilysRegisteredTraits)
{
    // A family that registers its own exclusions is asked for them, with no change to the core.
    const DeviceFamilyTraits cSaved = CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8);
    // Starting from the saved traits keeps everything else about the family as it was; only the
    // two exclusion masks change.
    DeviceFamilyTraits cTraits = cSaved;
    // The masks share no bit, so a core that mixed up the input and output side would fail all
    // four rows. Bit 0x0004 was refused for this family in the previous test, where nothing had
    // been registered for it.
    cTraits.ulInputLinkExclusions = 0x0004;
    cTraits.ulOutputLinkExclusions = 0x0400;
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ8, cTraits);
    m_core.m_vecDevices.push_back(new CAnsweringDevice(10, DEVICE_FAMILY_RZ8));
    CLinkFake link;
    m_core.m_vecLinks = {pcAs<CLinkInfo>(&link)};
    const ParamRef kInput{10, 1, 0, 0, 0, 0}, kOutput{10, 9, 0, 0, 0, 0};
    const struct
    {
        ParamRef cMember;
        uint32_t ulBit;
        bool bExpected;
    } cases[] = {
        {kInput, 0x0004, true},
        {kInput, 0x0400, false},
        {kOutput, 0x0400, true},
        {kOutput, 0x0004, false},
    };
    for (const auto& c : cases)
    {
        // Kind 1 with flags 2 is a channel link in "all except" mode, the only combination in
        // which channel exclusions are offered.
        link = CLinkFake{1, 2, {c.cMember}};
        EXPECT_EQ(bCore(CORE_METHOD_LINK_FLAGS, static_cast<int32_t>(c.ulBit)), c.bExpected)
            << "channel " << c.cMember.ulChIdx << " bit " << c.ulBit;
    }
    // The registry is shared by the whole process, so the old traits must go back or later tests
    // would see these masks. The checks above use EXPECT, which carries on after a failure, so
    // this line is still reached.
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ8, cSaved);
}
