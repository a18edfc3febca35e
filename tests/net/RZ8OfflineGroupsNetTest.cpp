// Groups and links prepared offline reach the units, inside a private network namespace: two RZ8
// devices added from the Device menu (no MAC) get a system group of a module of each and a link of
// an input of each, made as the system view makes them; the program goes online in send mode, each
// found unit is matched with one of the devices as the matching sheet's Send Settings does, and the
// devices' settings go out. Each unit then holds the group's and the link's records with both members
// named by the MACs the devices took, and the program's group and link keep their members.

#include "net/RZ8NetRig.h"

#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8OfflineBytes = std::vector<uint8_t>;

const SRZ8NetUnit kRZ8OfflineUnits{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x6B, 0x00, 0x01}, 91, true, 2};

void vRZ8OfflineUser(CCore& core, const ParamRef& r, int32_t lKind, uint32_t ulValue,
                     const char* pszText = "")
{
    CParamValue v(r);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    if (lKind == PVT_TEXT)
        v.strValue = CXPString(pszText);
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

// The member MACs of a record as the unit holds it (from the name on: members at 108 in a group
// record, 96 in a link record, 8 bytes each), those not all zero.
std::vector<RZ8OfflineBytes> vecRZ8OfflineMemberMACs(const RZ8OfflineBytes& v, size_t ulAt, size_t ulCount)
{
    std::vector<RZ8OfflineBytes> vec;
    for (size_t i = 0; i < ulCount && ulAt + 8 * i + 6 <= v.size(); ++i)
    {
        RZ8OfflineBytes mac(v.begin() + std::ptrdiff_t(ulAt + 8 * i),
                            v.begin() + std::ptrdiff_t(ulAt + 8 * i + 6));
        if (mac != RZ8OfflineBytes(6, 0))
            vec.push_back(mac);
    }
    return vec;
}

} // namespace

TEST(RZ8OfflineGroupsEndToEnd, GroupsAndLinksPreparedOfflineReachTheMatchedUnits)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0.0, kRZ8OfflineUnits);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CCore& core = *rig.m_pCore;
            std::vector<CRZ8Device*> vecDevices;
            for (int i = 0; i < 2; ++i)
            {
                auto* d = dynamic_cast<CRZ8Device*>(core.pcCreateDeviceOfModel(RZ8_MODEL_GF73, 0, {}, {}));
                ASSERT_NE(d, nullptr);
                core.vAddDevice(d, 0, false);
                CModuleInfo& m = d->m_cCurrentModules[size_t(i)];
                m.m_ulNumWays = 1;
                m.m_ucWayOutputs[0] = uint8_t(i);
                m.m_cGUID.m_UUID.fill(0x3C);
                vecDevices.push_back(d);
            }
            const int32_t a = vecDevices[0]->m_ulDeviceId;
            const int32_t b = vecDevices[1]->m_ulDeviceId;

            vRZ8OfflineUser(core, ParamRef{PARAMREF_CORE, 0, 0, 104, 100, 40}, PVT_ONOFF, 1);
            const int32_t g = core.m_vecSystemGroups.back()->ulGetGroupId();
            vRZ8OfflineUser(core, ParamRef{PARAMREF_SYSTEM_GROUP, g, -3, 104, a, 0}, PVT_ONOFF, 1);
            vRZ8OfflineUser(core, ParamRef{PARAMREF_SYSTEM_GROUP, g, -3, 104, b, 1}, PVT_ONOFF, 1);
            vRZ8OfflineUser(core, ParamRef{PARAMREF_SYSTEM_GROUP, g, 100, 101, 0, 0}, PVT_TEXT, 0, "Mains");
            vRZ8OfflineUser(core, ParamRef{PARAMREF_CORE, 0, 0, 112, 300, 40}, PVT_ONOFF, 1);
            const int32_t l = core.m_vecLinkGroups.back()->ulGetLinkId();
            vRZ8OfflineUser(core, ParamRef{PARAMREF_LINK_GROUP, l, -4, 113, a, 2}, PVT_ONOFF, 1);
            vRZ8OfflineUser(core, ParamRef{PARAMREF_LINK_GROUP, l, -4, 113, b, 3}, PVT_ONOFF, 1);
            CSystemGroup* pcGroup = core.pcGetSystemGroup(g);
            CLinkGroup* pcLink = core.pcGetLinkGroup(l);
            ASSERT_NE(pcGroup, nullptr);
            ASSERT_NE(pcLink, nullptr);
            ASSERT_EQ(pcGroup->ulGetMemberCount(), 2u);
            ASSERT_EQ(pcLink->ulGetMemberCount(), 2u);

            // Send mode: each found unit is matched with one of the devices.
            core.m_cAppPrefs.m_ulGoOnlineDefault = 1;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            ASSERT_TRUE(bWaitUntil([&] { return core.nGetMatchListSize() >= 2; }, rig.cWait()));
            std::vector<CDevice*> vecFound = core.vecTakeMatchList();
            ASSERT_EQ(vecFound.size(), 2u);
            std::sort(vecFound.begin(), vecFound.end(),
                      [](const CDevice* x, const CDevice* y) { return x->m_ucMAC[5] < y->m_ucMAC[5]; });
            // One sheet at a time: the first unit has its settings, and has read its records back,
            // before the second is matched (its member is then still a device without a MAC).
            for (size_t i = 0; i < 2; ++i)
            {
                CRZ8Device* d = vecDevices[i];
                {
                    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
                    std::memcpy(d->m_ucMAC, vecFound[i]->m_ucMAC, 6);
                    d->vSetAddresses(vecFound[i]->m_strIPAddress, vecFound[i]->m_strLocalIPAddress);
                    d->m_ulPort = vecFound[i]->m_ulPort;
                    d->m_lLocalPort = vecFound[i]->m_lLocalPort;
                }
                vecFound[i]->vStopLink();
                delete vecFound[i];
                core.vConnectDevice(d, 1);
                ASSERT_TRUE(bWaitUntil(
                    [&]
                    {
                        core.vAddPendingDevices();
                        std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                        return d->m_ulNetSectionsExpected > 0 &&
                               d->m_ulNetSectionsReceived == d->m_ulNetSectionsExpected &&
                               CRZ8NetRig::bIsIdle(*d);
                    },
                    20s));
                ASSERT_TRUE(rig.bWaitSettled(*d));
            }
            for (CRZ8Device* d : vecDevices)
                ASSERT_TRUE(rig.bWaitSettled(*d));

            std::vector<RZ8OfflineBytes> vecMACs;
            for (CRZ8Device* d : vecDevices)
                vecMACs.emplace_back(d->m_ucMAC, d->m_ucMAC + 6);
            for (uint32_t u = 0; u < 2; ++u)
            {
                SCOPED_TRACE("unit " + std::to_string(u));
                const CRZ8DeviceState s = rig.cUnitState(u);
                EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                const CRZ8EmulatedImage& img = s.cGetImage(0);
                int nGroups = 0;
                for (const RZ8OfflineBytes& r : img.m_avecSystemGroups)
                    if (r.size() >= 108 + 8 * 50 &&
                        std::string(reinterpret_cast<const char*>(r.data())) == "Mains")
                    {
                        ++nGroups;
                        EXPECT_EQ(vecRZ8OfflineMemberMACs(r, 108, 50), vecMACs);
                    }
                EXPECT_EQ(nGroups, 1);
                int nLinks = 0;
                for (const RZ8OfflineBytes& r : img.m_avecLinkGroups)
                    if (r.size() >= 96 + 8 * 16 && !vecRZ8OfflineMemberMACs(r, 96, 16).empty())
                    {
                        ++nLinks;
                        EXPECT_EQ(vecRZ8OfflineMemberMACs(r, 96, 16), vecMACs);
                    }
                EXPECT_EQ(nLinks, 1);
            }
            // The program's group and link are whole, and nothing was refused on the way.
            EXPECT_EQ(core.m_vecSystemGroups.size(), 1u);
            EXPECT_EQ(core.m_vecLinkGroups.size(), 1u);
            EXPECT_EQ(pcGroup->ulGetMemberCount(), 2u);
            EXPECT_EQ(pcLink->ulGetMemberCount(), 2u);
            for (const CRecordedAlert& c : rig.m_cPlatform.vecAlerts())
                ADD_FAILURE() << "alert: " << c.strText;
        });
}
