// A device that has come back gets its system groups and then its link groups re-sent: a group that
// holds its MAC, or one the device says it holds; system groups only when their last change was
// delivered, link groups that hold the MAC always.

#include "FactoryFakes.h"

#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace factory_fakes;

namespace
{

const uint8_t kMac[6] = {0x00, 0x1D, 0xC1, 0x12, 0x34, 0x56};
constexpr int32_t kModel = 201; // a K37 model: its family is the test device here

// A group as the re-send sees it: its id, whether it holds the device's MAC and whether its last
// change was delivered.
struct CSyncGroup
{
    int32_t lId = 0;
    bool bHoldsMac = false;
    bool bDelivered = false;
};

// The object factory's group answers, with every re-send recorded in order ("S<id>" for a system
// group, "L<id>" for a link group) and the MAC it was asked about.
class CSyncFactory : public CRecordingObjectFactory
{
public:
    bool bSystemGroupContainsMac(CSystemGroup* p, const uint8_t* ucMAC) override
    {
        vNoteMac(ucMAC);
        return pcFake<CSyncGroup>(p)->bHoldsMac;
    }
    bool bIsSystemGroupDelivered(CSystemGroup* p) override { return pcFake<CSyncGroup>(p)->bDelivered; }
    void vSyncSystemGroupData(CSystemGroup* p) override
    {
        m_vecResent.push_back("S" + std::to_string(pcFake<CSyncGroup>(p)->lId));
    }
    int32_t lGetSystemGroupId(CSystemGroup* p) override { return pcFake<CSyncGroup>(p)->lId; }
    bool bLinkGroupContainsMac(CLinkGroup* p, const uint8_t* ucMAC) override
    {
        vNoteMac(ucMAC);
        return pcFake<CSyncGroup>(p)->bHoldsMac;
    }
    bool bIsLinkGroupDelivered(CLinkGroup* p) override { return pcFake<CSyncGroup>(p)->bDelivered; }
    void vSyncLinkGroupData(CLinkGroup* p) override
    {
        m_vecResent.push_back("L" + std::to_string(pcFake<CSyncGroup>(p)->lId));
    }
    int32_t lGetLinkGroupId(CLinkGroup* p) override { return pcFake<CSyncGroup>(p)->lId; }
    // The fixture owns the groups.
    void vDeleteSystemGroup(CSystemGroup*) override {}
    void vDeleteLinkGroup(CLinkGroup*) override {}

    void vNoteMac(const uint8_t* ucMAC)
    {
        if (ucMAC && std::equal(ucMAC, ucMAC + 6, kMac))
            ++m_nRightMac;
        else
            ++m_nWrongMac;
    }

    std::vector<std::string> m_vecResent;
    int m_nRightMac = 0;
    int m_nWrongMac = 0;
};

// Answers requests 107 (holds the system group) and 110 (holds the link) for the ids it is given,
// and records every group question it is asked.
class CGroupHoldingDevice : public CTestFamilyDevice
{
public:
    using CTestFamilyDevice::CTestFamilyDevice;
    CParamValue cGetParameter(const ParamRef& r) override
    {
        CParamValue v(r);
        v.ulValueType = PVT_ONOFF;
        if (r.ulChIdx == PARAMREF_SYSTEM_GROUP && r.ulObj == 100 && r.ulMthd == 107)
        {
            m_vecAsked.push_back("S" + std::to_string(r.ulExData1));
            v.ulValue = m_setSystemGroups.count(r.ulExData1) ? 1 : 0;
        }
        else if (r.ulChIdx == PARAMREF_LINK_GROUP && r.ulObj == 100 && r.ulMthd == 110)
        {
            m_vecAsked.push_back("L" + std::to_string(r.ulExData1));
            v.ulValue = m_setLinkGroups.count(r.ulExData1) ? 1 : 0;
        }
        return v;
    }
    std::set<int32_t> m_setSystemGroups;
    std::set<int32_t> m_setLinkGroups;
    std::vector<std::string> m_vecAsked;
};

class CoreGroupSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cFamily = std::make_unique<CScopedDeviceFamily>(
            DEVICE_FAMILY_K37,
            [](CCore* c, int32_t m, int32_t id, const CXPString& n) -> CDevice*
            { return new CGroupHoldingDevice(c, m, id, n, DEVICE_FAMILY_K37); });
        m_pCore = std::make_unique<CCore>();
        CDevice* p = m_pCore->pcCreateDeviceOfModel(kModel, 0, "", "");
        ASSERT_NE(p, nullptr);
        std::copy(kMac, kMac + 6, p->m_ucMAC);
        m_pCore->vAddDevice(p, 0, false);
        m_pDevice = dynamic_cast<CGroupHoldingDevice*>(p);
        ASSERT_NE(m_pDevice, nullptr);
    }
    void TearDown() override
    {
        m_pCore->m_vecSystemGroups.clear();
        m_pCore->m_vecLinkGroups.clear();
        m_pCore.reset();
    }

    void vSetGroups(std::vector<CSyncGroup>& vecSystem, std::vector<CSyncGroup>& vecLink)
    {
        for (CSyncGroup& g : vecSystem)
            m_pCore->m_vecSystemGroups.push_back(pcAs<CSystemGroup>(&g));
        for (CSyncGroup& g : vecLink)
            m_pCore->m_vecLinkGroups.push_back(pcAs<CLinkGroup>(&g));
    }
    // What the 1044 handler does: system groups first, then link groups.
    void vSyncDevice()
    {
        m_pCore->vSyncSystemGroupsForDevice(m_pDevice->m_ucMAC, m_pDevice->m_ulDeviceId);
        m_pCore->vSyncLinkGroupsForDevice(m_pDevice->m_ucMAC, m_pDevice->m_ulDeviceId);
    }

    CHeadlessPlatformServices m_cPlatform;
    CTestFamilies m_cFamilies;
    std::unique_ptr<CScopedDeviceFamily> m_cFamily;
    CSyncFactory m_cObjects;
    CRecordingPanelFactory m_cPanels;
    std::unique_ptr<CCore> m_pCore;
    CGroupHoldingDevice* m_pDevice = nullptr;
};

} // namespace

TEST_F(CoreGroupSync, EachGroupIsResentByMembershipWhatTheDeviceHoldsAndDelivery)
{
    // One group per case; the id names the case in the list of re-sends.
    struct Case
    {
        int32_t lId;
        bool bHoldsMac;
        bool bDeviceHolds;
        bool bDelivered;
        bool bResent;
    };
    const std::vector<Case> vecSystem = {
        {1, true, false, true, true},   // member, delivered
        {2, true, false, false, false}, // member, last change never delivered: the group stays
        {3, false, true, true, true},   // the device holds it, delivered
        {4, false, true, false, false}, // the device holds it, not delivered
        {5, false, false, true, false}, // neither member nor held
    };
    const std::vector<Case> vecLink = {
        {11, true, false, false, true}, // a member gets its link again even when not delivered
        {12, true, false, true, true},   {13, false, true, true, true},
        {14, false, true, false, false}, {15, false, false, true, false},
    };
    std::vector<CSyncGroup> vecSystemGroups, vecLinkGroups;
    for (const Case& c : vecSystem)
    {
        vecSystemGroups.push_back({c.lId, c.bHoldsMac, c.bDelivered});
        if (c.bDeviceHolds)
            m_pDevice->m_setSystemGroups.insert(c.lId);
    }
    for (const Case& c : vecLink)
    {
        vecLinkGroups.push_back({c.lId, c.bHoldsMac, c.bDelivered});
        if (c.bDeviceHolds)
            m_pDevice->m_setLinkGroups.insert(c.lId);
    }
    vSetGroups(vecSystemGroups, vecLinkGroups);

    vSyncDevice();

    std::vector<std::string> vecExpected;
    for (const Case& c : vecSystem)
        if (c.bResent)
            vecExpected.push_back("S" + std::to_string(c.lId));
    for (const Case& c : vecLink)
        if (c.bResent)
            vecExpected.push_back("L" + std::to_string(c.lId));
    EXPECT_EQ(m_cObjects.m_vecResent, vecExpected);
    EXPECT_EQ(m_cObjects.m_nWrongMac, 0);
    EXPECT_GT(m_cObjects.m_nRightMac, 0);
    // A link that holds the MAC is not asked about: membership alone decides.
    for (const std::string& s : m_pDevice->m_vecAsked)
        EXPECT_TRUE(s != "L11" && s != "L12") << s;
}

TEST_F(CoreGroupSync, TheDeviceIsAskedByItsOwnIdAndAnotherDevicesGroupsAreLeftAlone)
{
    // A second device holds the group; the first one is the one that came back.
    CDevice* pOther = m_pCore->pcCreateDeviceOfModel(kModel, 0, "", "");
    m_pCore->vAddDevice(pOther, 0, false);
    auto* other = dynamic_cast<CGroupHoldingDevice*>(pOther);
    ASSERT_NE(other, nullptr);
    other->m_setSystemGroups = {7};
    other->m_setLinkGroups = {8};
    std::vector<CSyncGroup> vecSystemGroups{{7, false, true}};
    std::vector<CSyncGroup> vecLinkGroups{{8, false, true}};
    vSetGroups(vecSystemGroups, vecLinkGroups);

    vSyncDevice();
    EXPECT_TRUE(m_cObjects.m_vecResent.empty());
    EXPECT_EQ(m_pDevice->m_vecAsked, (std::vector<std::string>{"S7", "L8"}));
    EXPECT_TRUE(other->m_vecAsked.empty());

    // A device that has gone answers nothing: no re-send, and no crash.
    m_pCore->vSyncSystemGroupsForDevice(kMac, 987654);
    m_pCore->vSyncLinkGroupsForDevice(nullptr, 987654);
    EXPECT_TRUE(m_cObjects.m_vecResent.empty());
}
