// An RZ8 system group of two units brought back by a preset recall, end to end inside a private
// network namespace: module 0 of two emulated GF73 units form one group; the first unit stores a
// preset that holds it; the group is deleted, and each unit's record of it cleared. The first unit
// recalls the preset and the user chooses to implement the groups that span other devices: the
// group comes back in the program with both members, and both units hold its record again, the
// second one told by the program on the first one's behalf.

#include "net/RZ8NetRig.h"

#include "core/CoreGroupLinks.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/SystemGroup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const SRZ8NetUnit kRZ8GroupRecallUnits{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x6D, 0x00, 0x01}, 151, true, 2};

// The store window stores groups with the modules; the recall window implements the groups.
class CRZ8GroupRecallNetUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    uint32_t nRunPresetStoringDialog(CRZ8Device&, uint32_t) override
    {
        return RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS;
    }
    int32_t nRunPresetRecallOptionsDialog(CRZ8Device&, bool, const std::string&, bool bGroups,
                                          const std::string& strGroups) override
    {
        m_bGroupsOffered = bGroups;
        m_strGroups = strGroups;
        return RZ8_RECALL_IMPLEMENT_GROUPS;
    }
    bool m_bGroupsOffered = false;
    std::string m_strGroups;
};

// A device-level command as the panel's buttons send it, through the core (a press is the value 1).
void vGroupRecallCommand(CCore& core, CRZ8Device& d, int32_t lMethod, int32_t lEx1 = 0, uint32_t ulValue = 1)
{
    CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, lEx1, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = ulValue;
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

// The unit's group slots of its current settings that name the group.
std::vector<size_t> vecUnitSlotsOf(const CRZ8DeviceState& s, const CGUID& cGuid)
{
    std::vector<size_t> v;
    const CRZ8EmulatedImage& img = s.cGetImage(0);
    for (size_t n = 0; n < img.m_avecSystemGroups.size(); ++n)
    {
        const std::vector<uint8_t>& rec = img.m_avecSystemGroups[n];
        if (rec.size() >= 80 && std::equal(cGuid.m_UUID.begin(), cGuid.m_UUID.end(), rec.begin() + 64))
            v.push_back(n);
    }
    return v;
}

} // namespace

TEST(RZ8GroupRecallNet, ARecalledGroupOfTwoUnitsIsImplementedOnTheOtherUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0, kRZ8GroupRecallUnits);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CRZ8GroupRecallNetUI cUI;
            IRZ8UIServices* pcPrevious = pcSetRZ8UIServices(&cUI);
            struct SRestore
            {
                IRZ8UIServices* p;
                ~SRestore() { pcSetRZ8UIServices(p); }
            } cRestore{pcPrevious};
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            const std::vector<CRZ8Device*> vecUnits = rig.vecWaitForDevices();
            ASSERT_EQ(vecUnits.size(), 2u);
            CRZ8Device& A = *vecUnits[0];
            CRZ8Device& B = *vecUnits[1];
            CCore& core = *rig.m_pCore;
            const auto settled = [&] { return rig.bWaitSettled(A) && rig.bWaitSettled(B); };
            ASSERT_TRUE(settled()) << "the settings were not read";

            // Module 0 of each unit in one group; each unit holds its record.
            CSystemGroup* G =
                pcFindOrCreateSystemGroup(core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
            ASSERT_NE(G, nullptr);
            const CGUID cGuid = G->cGetGuid();
            G->vAddMember(A.m_ulDeviceId, A.m_ucMAC, 0);
            G->vAddMember(B.m_ulDeviceId, B.m_ucMAC, 0);
            ASSERT_TRUE(settled());
            ASSERT_EQ(vecUnitSlotsOf(rig.cUnitState(1), cGuid).size(), 1u) << "the group did not reach B";

            // A's preset 2 holds it.
            vGroupRecallCommand(core, A, 19, 64, 1);
            vGroupRecallCommand(core, A, 14);
            ASSERT_TRUE(settled()) << "the store did not finish";

            // The group goes: no unit holds it any more.
            CParamValue cDelete(ParamRef{PARAMREF_CORE, G->ulGetGroupId(), 0, 105, 0, 0});
            cDelete.ulValueType = PVT_ONOFF;
            cDelete.ulValue = 1;
            core.ulExecuteCommand(cDelete, nullptr, nullptr, EXECUTE_USER_CHANGE);
            ASSERT_TRUE(settled());
            ASSERT_EQ(core.pcGetSystemGroupFromGUID(cGuid), nullptr);
            ASSERT_TRUE(vecUnitSlotsOf(rig.cUnitState(0), cGuid).empty());
            ASSERT_TRUE(vecUnitSlotsOf(rig.cUnitState(1), cGuid).empty());

            // A recalls the preset; the user implements the groups spanning other devices.
            vGroupRecallCommand(core, A, 15);
            ASSERT_TRUE(settled()) << "the recall did not finish";
            EXPECT_TRUE(cUI.m_bGroupsOffered) << "the window did not offer the group";

            CSystemGroup* pcBack = core.pcGetSystemGroupFromGUID(cGuid);
            ASSERT_NE(pcBack, nullptr) << "the group did not come back in the program";
            EXPECT_TRUE(pcBack->bHasMember(A.m_ulDeviceId, A.m_ucMAC, 0));
            EXPECT_TRUE(pcBack->bHasMember(B.m_ulDeviceId, B.m_ucMAC, 0));
            for (uint32_t u = 0; u < 2; ++u)
            {
                SCOPED_TRACE("unit " + std::to_string(u));
                const CRZ8DeviceState s = rig.cUnitState(u);
                EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                EXPECT_EQ(vecUnitSlotsOf(s, cGuid).size(), 1u) << "the unit does not hold the group";
                CRZ8Device& d = *vecUnits[u];
                std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
                EXPECT_GE(d.nFindSystemGroupById(cGuid), 0);
            }
        });
}
