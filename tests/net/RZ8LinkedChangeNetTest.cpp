// RZ8 linked change end to end inside a private network namespace: inputs 0 and 1 of one emulated
// GF73 unit joined in one link through the program's commands, then input 0's gain changed through the
// command interface. The program sends the unit the change wrapped for the link's slot (method 210), and
// the unit applies it to both of its inputs in the slot; going offline and online again reading the
// unit ("Get"), the program shows the new gain on both inputs.

#include "net/RZ8NetRig.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "model/LinkGroup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8LinkedBytes = std::vector<uint8_t>;

void vRZ8LinkedExecute(CCore& core, const ParamRef& r, int32_t lKind, int32_t lValue)
{
    CParamValue v(r);
    v.ulValueType = lKind;
    v.lValue = lValue;
    v.ulValue = uint32_t(lValue);
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

int32_t lRZ8LinkedWord(const RZ8LinkedBytes& v, size_t nOffset)
{
    if (v.size() < nOffset + 4)
        return 0x7FFFFFFF;
    uint32_t x = 0;
    for (size_t i = 0; i < 4; ++i)
        x |= uint32_t(v[nOffset + i]) << (8 * i);
    return int32_t(x);
}

int32_t lRZ8LinkedGain(CRZ8Device& d, size_t ulInput)
{
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    return d.m_cCurrentChannels.m_acInputs[ulInput].m_cGain.m_lGain;
}

} // namespace

TEST(RZ8LinkedChangeNet, AGainChangeOnALinkedInputReachesEveryInputOfTheSlotOnTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = {0x00, 0x1D, 0xC1, 0x6D, 0x00, 0x01};
            cUnit.ulSeed = 210;
            cUnit.bModelObjects = true;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CCore& core = *rig.m_pCore;
            core.m_cAppPrefs.m_ulGoOnlineDefault = 0; // going online reads the units
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* pcA = rig.pcWaitForDevice(15s);
            ASSERT_NE(pcA, nullptr);
            CRZ8Device& A = *pcA;
            ASSERT_TRUE(rig.bWaitSettled(A, 30s)) << CRZ8NetRig::strLinkState(A);

            // Inputs 0 and 1 into one link.
            CLinkGroup* L =
                pcFindOrCreateLinkGroup(core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
            ASSERT_NE(L, nullptr);
            const int32_t a = A.m_ulDeviceId;
            for (int32_t lInput : {0, 1})
                vRZ8LinkedExecute(core, ParamRef{PARAMREF_LINK_GROUP, L->ulGetLinkId(), -4, 113, a, lInput},
                                  PVT_ONOFF, 1);
            ASSERT_EQ(L->ulGetMemberCount(), 2u);
            ASSERT_TRUE(rig.bWaitSettled(A, 20s)) << CRZ8NetRig::strLinkState(A);

            // The unit's slot 0: kind 1 (inputs), members {MAC, key 0} and {MAC, key 1}.
            const RZ8LinkedBytes mac(cUnit.aucMac.begin(), cUnit.aucMac.end());
            auto member = [&](uint8_t key)
            {
                RZ8LinkedBytes v = mac;
                v.push_back(key);
                v.push_back(0);
                return v;
            };
            {
                const CRZ8DeviceState s = rig.cUnitState(0);
                const RZ8LinkedBytes& rec = s.cGetImage(0).m_avecLinkGroups[0];
                ASSERT_EQ(rec.size(), 224u);
                EXPECT_EQ(RZ8LinkedBytes(rec.begin() + 64, rec.begin() + 80),
                          RZ8LinkedBytes(L->cGetGuid().m_UUID.begin(), L->cGetGuid().m_UUID.end()));
                EXPECT_EQ(lRZ8LinkedWord(rec, 88), 1);
                const RZ8LinkedBytes members(rec.begin() + 96, rec.begin() + 112);
                RZ8LinkedBytes expected = member(0);
                const RZ8LinkedBytes second = member(1);
                expected.insert(expected.end(), second.begin(), second.end());
                EXPECT_EQ(members, expected);
            }

            // Input 0's gain through the command interface: both inputs of the unit take it.
            vRZ8LinkedExecute(core, ParamRef{a, 0, 0, 0, 0, 0}, PVT_LEVEL, -900);
            ASSERT_TRUE(rig.bWaitSettled(A, 20s)) << CRZ8NetRig::strLinkState(A);
            uint32_t ulCounter = 0;
            {
                const CRZ8DeviceState s = rig.cUnitState(0);
                EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
                for (size_t c : {0, 1})
                    EXPECT_EQ(lRZ8LinkedWord(s.cGetImage(0).m_avecChannels[c], CRZ8EmulatedImage::REC_GAIN),
                              -900)
                        << "unit input " << c;
                EXPECT_EQ(lRZ8LinkedWord(s.cGetImage(0).m_avecChannels[2], CRZ8EmulatedImage::REC_GAIN), 0);
                ulCounter = s.cGetImage(0).m_aulLinkGroupCounters[0];
            }
            EXPECT_EQ(ulCounter, L->m_ulMessageCounter);

            // Offline, then online reading the unit: the program holds what the unit holds.
            core.vSetOnline(false);
            {
                std::lock_guard<std::recursive_mutex> lock(A.m_cCommsMutex);
                A.m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain = 0; // only the read can bring it back
            }
            ASSERT_TRUE(rig.bGoOnline());
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    core.vAddPendingDevices();
                    std::lock_guard<std::recursive_mutex> lock(A.m_cCommsMutex);
                    return A.m_ulLoadExpected > 0 && A.m_ulLoadReceived >= A.m_ulLoadExpected &&
                           CRZ8NetRig::bIsIdle(A);
                },
                30s))
                << CRZ8NetRig::strLinkState(A);
            ASSERT_TRUE(rig.bWaitSettled(A, 20s)) << CRZ8NetRig::strLinkState(A);
            EXPECT_EQ(lRZ8LinkedGain(A, 0), -900);
            EXPECT_EQ(lRZ8LinkedGain(A, 1), -900);
            {
                std::lock_guard<std::recursive_mutex> lock(A.m_cCommsMutex);
                EXPECT_EQ(A.m_cCurrentLinkGroups[0].cGuid, L->cGetGuid());
                EXPECT_EQ(A.m_cCurrentLinkGroups[0].ulMessageCounter, ulCounter);
            }
            EXPECT_EQ(rig.cUnitState(0).m_ulRefused, 0u);
        });
}
