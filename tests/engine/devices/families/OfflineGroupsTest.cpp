// Groups and links prepared offline: a system group and links of inputs and of modules made in the
// system view with devices added from the Device menu (no unit, no MAC) are kept in their member
// devices' records, so that they come back whole when the system file is opened again. A group or
// link without a member has no record to live in: the user is told before a save that drops one.

#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"
#include "support/StandInSystemViewFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// What a group or link is, as the user set it up: compared before the save and after the open.
struct COfflineMember
{
    int32_t lDeviceId;
    int32_t lIndex;
    bool operator==(const COfflineMember&) const = default;
};

std::vector<COfflineMember> vecMembers(const CGroupMember* pcMembers, int nSlots)
{
    std::vector<COfflineMember> vec;
    for (int i = 0; i < nSlots; ++i)
        if (pcMembers[i].bIsUsed())
            vec.push_back({pcMembers[i].m_ulDeviceId, pcMembers[i].m_ulIndex});
    std::sort(vec.begin(), vec.end(),
              [](const COfflineMember& a, const COfflineMember& b)
              { return a.lDeviceId != b.lDeviceId ? a.lDeviceId < b.lDeviceId : a.lIndex < b.lIndex; });
    return vec;
}

struct COfflineGroupState
{
    std::string strName;
    int64_t llPosition = 0;
    int32_t lGain = 0;
    uint32_t ulMute = 0;
    uint32_t ulDelay = 0;
    std::vector<std::pair<uint32_t, int32_t>> vecBands; // frequency, gain by band index
    std::vector<COfflineMember> vecMembers;
    bool operator==(const COfflineGroupState&) const = default;
};

struct COfflineLinkState
{
    std::string strName;
    int64_t llPosition = 0;
    uint32_t ulKind = 0;
    CGUID cModule{1};
    std::vector<COfflineMember> vecMembers;
    bool operator==(const COfflineLinkState&) const = default;
};

COfflineGroupState cStateOf(CSystemGroup& g)
{
    COfflineGroupState c;
    c.strName = g.strGetName();
    c.llPosition = g.m_llPosition;
    c.lGain = g.m_cGain.m_lGain;
    c.ulMute = g.m_cGain.cGetParameter(ParamRef{0, 0, 0, 1, 0, 0}).ulValue;
    c.ulDelay = g.m_cDelay.m_ulDelay;
    for (uint32_t b = 0; b < g.ulGetBandCount(); ++b)
        if (const CFilterDynObj* p = g.pcGetBand(static_cast<int32_t>(b)))
            c.vecBands.emplace_back(p->m_ulFrequency, p->m_lGain);
    c.vecMembers = vecMembers(g.m_cMembers.cCopy().data(), SYSTEM_GROUP_SLOTS);
    return c;
}

COfflineLinkState cStateOf(CLinkGroup& l)
{
    return {l.strGetName(), l.m_llPosition, l.m_ulKind, l.pcGetModuleGuid(),
            vecMembers(l.m_cMembers.cCopy().data(), LINK_GROUP_SLOTS)};
}

CGUID cOfflineModuleGuid(uint8_t uc)
{
    CGUID c(1);
    c.m_UUID.fill(uc);
    return c;
}

class OfflineGroups : public ::testing::Test
{
protected:
    OfflineGroups()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cK37(DEVICE_FAMILY_K37, &pcCreateK37Device), m_cRZ8(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        vRegisterRZ8Family(); // a file's records are adopted through the family's traits
        m_pcCore = std::make_unique<CCore>();
        m_pcK37 = pcAdd(201);
        m_pcA = pcAdd(600);
        m_pcB = pcAdd(600);
        // Modules of one type in slots 0 and 1 of each RZ8, one way each on outputs 0 and 1.
        for (CDevice* p : {m_pcA, m_pcB})
            for (uint32_t m : {0u, 1u})
            {
                CModuleInfo& c = static_cast<CRZ8Device*>(p)->m_cCurrentModules[m];
                c.m_ulNumWays = 1;
                c.m_ucWayOutputs[0] = static_cast<uint8_t>(m);
                c.m_cGUID = cOfflineModuleGuid(0x5A);
                c.m_bProperty107 = true;
            }
    }
    ~OfflineGroups() override
    {
        m_pcCore.reset();
        vUnregisterRZ8Family();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CDevice* pcAdd(int32_t lModel)
    {
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(lModel, 0, std::string(), std::string());
        EXPECT_NE(p, nullptr);
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }
    // What the system view sends.
    void vUser(const ParamRef& r, int32_t lKind, int64_t llValue, const std::string& strText = std::string())
    {
        CParamValue v(r);
        v.ulValueType = lKind;
        if (lKind == PVT_TEXT)
            v.strValue = CXPString(strText);
        else if (lKind == PVT_LEVEL)
            v.lValue = static_cast<int32_t>(llValue);
        else
            v.ulValue = static_cast<uint32_t>(llValue);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    int32_t lCreate(bool bGroup, int32_t x, int32_t y)
    {
        vUser(ParamRef{PARAMREF_CORE, 0, 0, bGroup ? 104 : 112, x, y}, PVT_ONOFF, 1);
        return bGroup ? m_pcCore->m_vecSystemGroups.back()->ulGetGroupId()
                      : m_pcCore->m_vecLinkGroups.back()->ulGetLinkId();
    }
    std::filesystem::path cSaveAndReopen()
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("offline-groups-" + std::to_string(::getpid()) + ".qvs");
        EXPECT_TRUE(m_pcCore->bSaveSystemFile(path.wstring()));
        m_pcCore = std::make_unique<CCore>();
        EXPECT_TRUE(m_pcCore->bOpenSystemFile(path.wstring()));
        std::filesystem::remove(path);
        return path;
    }
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> vec;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            vec.push_back(a.strText);
        return vec;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cK37;
    CScopedDeviceFamily m_cRZ8;
    CStandInSystemViewFactory m_cView; // the adoption of an opened file's records needs a view
    std::unique_ptr<CCore> m_pcCore;
    CDevice* m_pcK37 = nullptr;
    CDevice* m_pcA = nullptr;
    CDevice* m_pcB = nullptr;
};

TEST_F(OfflineGroups, GroupsAndLinksOfEveryKindSurviveSaveAndReopen)
{
    const int32_t a = m_pcA->m_ulDeviceId;
    const int32_t b = m_pcB->m_ulDeviceId;

    // A system group of modules of both units, with its name, gain, mute, delay and two bands.
    const int32_t g = lCreate(true, 300, 40);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, -3, 104, a, 0}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, -3, 104, b, 1}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 100, 101, 0, 0}, PVT_TEXT, 0, "Mains");
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 0, 0, g, 0}, PVT_LEVEL, -650);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 0, 1, g, 0}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 2, 0, g, 0}, PVT_DELAY, 1250);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, -3, 3, 0, 0}, PVT_INTEGER, 0);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, -3, 3, 1, 0}, PVT_INTEGER, 0);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 3, CFilterObj::FREQUENCY, 1, 0}, PVT_FREQUENCY, 250000);
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 3, CFilterObj::GAIN, 1, 0}, PVT_LEVEL, -450);
    // A link of inputs across both units and a link of modules of one type.
    const int32_t li = lCreate(false, 500, 40);
    vUser(ParamRef{PARAMREF_LINK_GROUP, li, -4, 113, a, 2}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_LINK_GROUP, li, -4, 113, b, 3}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_LINK_GROUP, li, 100, 101, 0, 0}, PVT_TEXT, 0, "Vocals");
    const int32_t lm = lCreate(false, 600, 80);
    vUser(ParamRef{PARAMREF_LINK_GROUP, lm, -4, 114, a, 1}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_LINK_GROUP, lm, -4, 114, b, 0}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_LINK_GROUP, lm, 100, 101, 0, 0}, PVT_TEXT, 0, "Subs");

    // Each unit carries the group's two bands on its own member module's output only (one device's
    // member is not taken for another's while neither has a MAC).
    const auto nGroupBands = [](CDevice* p, uint32_t ulOutput)
    {
        int n = 0;
        for (const CFilterDynObj& c :
             static_cast<CRZ8Device*>(p)->m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands)
            n += c.lGetGroupId() >= 0;
        return n;
    };
    EXPECT_EQ(nGroupBands(m_pcA, 0), 2);
    EXPECT_EQ(nGroupBands(m_pcA, 1), 0);
    EXPECT_EQ(nGroupBands(m_pcB, 0), 0);
    EXPECT_EQ(nGroupBands(m_pcB, 1), 2);
    // Nothing was dropped on the way: no member is forgotten, no warning shown.
    EXPECT_EQ(vecAlertTexts(), std::vector<std::string>{});
    ASSERT_EQ(m_pcCore->m_vecSystemGroups.size(), 1u);
    ASSERT_EQ(m_pcCore->m_vecLinkGroups.size(), 2u);
    const CGUID cGroup = m_pcCore->pcGetSystemGroup(g)->cGetGuid();
    const CGUID cInputs = m_pcCore->pcGetLinkGroup(li)->cGetGuid();
    const CGUID cModules = m_pcCore->pcGetLinkGroup(lm)->cGetGuid();
    const COfflineGroupState cGroupBefore = cStateOf(*m_pcCore->pcGetSystemGroup(g));
    const COfflineLinkState cInputsBefore = cStateOf(*m_pcCore->pcGetLinkGroup(li));
    const COfflineLinkState cModulesBefore = cStateOf(*m_pcCore->pcGetLinkGroup(lm));
    EXPECT_EQ(cGroupBefore.vecMembers, (std::vector<COfflineMember>{{a, 0}, {b, 1}}));
    EXPECT_EQ(cGroupBefore.strName, "Mains");
    EXPECT_EQ(cGroupBefore.lGain, -650);
    EXPECT_EQ(cGroupBefore.ulMute, 1u);
    EXPECT_EQ(cGroupBefore.ulDelay, 1250u);
    ASSERT_EQ(cGroupBefore.vecBands.size(), 2u);
    EXPECT_EQ(cGroupBefore.vecBands[1], (std::pair<uint32_t, int32_t>{250000, -450}));
    EXPECT_EQ(cInputsBefore.vecMembers, (std::vector<COfflineMember>{{a, 2}, {b, 3}}));
    EXPECT_EQ(cInputsBefore.ulKind, uint32_t{LINK_KIND_INPUTS});
    EXPECT_EQ(cModulesBefore.ulKind, uint32_t{LINK_KIND_MODULES});
    EXPECT_EQ(cModulesBefore.cModule, cOfflineModuleGuid(0x5A));
    EXPECT_EQ(cModulesBefore.strName, "Subs");

    cSaveAndReopen();

    EXPECT_EQ(vecAlertTexts(), std::vector<std::string>{});
    // The groups and links made again from the devices' records are the file's: closing the system
    // just opened asks nothing.
    EXPECT_FALSE(m_pcCore->bIsModified());
    ASSERT_EQ(m_pcCore->m_vecDevices.size(), 3u);
    ASSERT_EQ(m_pcCore->m_vecSystemGroups.size(), 1u);
    ASSERT_EQ(m_pcCore->m_vecLinkGroups.size(), 2u);
    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cGroup);
    CLinkGroup* pcInputs = m_pcCore->pcGetLinkGroupFromGUID(cInputs);
    CLinkGroup* pcModules = m_pcCore->pcGetLinkGroupFromGUID(cModules);
    ASSERT_NE(pcGroup, nullptr);
    ASSERT_NE(pcInputs, nullptr);
    ASSERT_NE(pcModules, nullptr);
    EXPECT_EQ(cStateOf(*pcGroup), cGroupBefore);
    EXPECT_EQ(cStateOf(*pcInputs), cInputsBefore);
    EXPECT_EQ(cStateOf(*pcModules), cModulesBefore);

    // The reopened group still reaches its members: a change is not refused as unknown.
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, pcGroup->ulGetGroupId(), 0, 0, pcGroup->ulGetGroupId(), 0},
          PVT_LEVEL, -300);
    EXPECT_EQ(vecAlertTexts(), std::vector<std::string>{});
    EXPECT_EQ(vecMembers(pcGroup->m_cMembers.cCopy().data(), SYSTEM_GROUP_SLOTS), cGroupBefore.vecMembers);
}

TEST_F(OfflineGroups, ASaveThatWouldDropAGroupOrLinkWithoutMembersAsksFirst)
{
    const int32_t a = m_pcA->m_ulDeviceId;
    const int32_t g = lCreate(true, 100, 40); // never given a member
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, g, 100, 101, 0, 0}, PVT_TEXT, 0, "Spare");
    const int32_t l = lCreate(false, 300, 40); // its only member taken out again
    vUser(ParamRef{PARAMREF_LINK_GROUP, l, 100, 101, 0, 0}, PVT_TEXT, 0, "Was Vocals");
    vUser(ParamRef{PARAMREF_LINK_GROUP, l, -4, 113, a, 2}, PVT_ONOFF, 1);
    vUser(ParamRef{PARAMREF_LINK_GROUP, l, -4, 115, a, 2}, PVT_ONOFF, 1);
    const int32_t k = lCreate(true, 500, 40); // kept: a member's device holds it
    vUser(ParamRef{PARAMREF_SYSTEM_GROUP, k, -3, 104, a, 0}, PVT_ONOFF, 1);
    EXPECT_FALSE(m_pcCore->bIsGroupKeptByDevices(PARAMREF_SYSTEM_GROUP, g));
    EXPECT_FALSE(m_pcCore->bIsGroupKeptByDevices(PARAMREF_LINK_GROUP, l));
    EXPECT_TRUE(m_pcCore->bIsGroupKeptByDevices(PARAMREF_SYSTEM_GROUP, k));
    const std::vector<std::string> vecExpected = {"Group \"Spare\"", "Link \"Was Vocals\""};
    EXPECT_EQ(m_pcCore->vecGroupsNotKept(), vecExpected);

    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("offline-groups-ask-" + std::to_string(::getpid()) + ".qvs");
    std::filesystem::remove(path);
    // Cancel: nothing is written.
    m_cPlatform.vQueueAlertAnswers({1});
    EXPECT_FALSE(m_pcCore->bSaveSystemFile(path.wstring()));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    const std::string strAsked = m_cPlatform.vecAlerts()[0].strText;
    EXPECT_NE(strAsked.find("have no member"), std::string::npos) << strAsked;
    EXPECT_NE(strAsked.find("\nGroup \"Spare\"\nLink \"Was Vocals\"\n"), std::string::npos) << strAsked;
    // A question the user can decline: OK saves, Cancel keeps the file as it was.
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].vecButtons, (std::vector<std::string>{"OK", "Cancel"}));
    // The autosave's form writes without asking.
    EXPECT_TRUE(m_pcCore->bSaveSystemFile(path.wstring(), false));
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    // OK: saved without them, as the reopened file shows.
    EXPECT_TRUE(m_pcCore->bSaveSystemFile(path.wstring()));
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    m_pcCore = std::make_unique<CCore>();
    ASSERT_TRUE(m_pcCore->bOpenSystemFile(path.wstring()));
    std::filesystem::remove(path);
    ASSERT_EQ(m_pcCore->m_vecSystemGroups.size(), 1u);
    EXPECT_TRUE(m_pcCore->m_vecLinkGroups.empty());
    EXPECT_TRUE(m_pcCore->vecGroupsNotKept().empty());
    EXPECT_EQ(vecMembers(m_pcCore->m_vecSystemGroups[0]->m_cMembers.cCopy().data(), SYSTEM_GROUP_SLOTS),
              (std::vector<COfflineMember>{{a, 0}}));
}

} // namespace
