// RZ8 link value copy end to end inside a private network namespace: two emulated GF73 units, input 0
// of the first given a gain, delay, three PEQ bands and a compressor threshold of its own through
// the program; both inputs are put into one link. The second unit's input takes the first's values
// through the program (its bands made to match first), and its unit then holds them byte for byte
// as the first unit does, while each unit holds the link's record in its first link slot.

#include "net/RZ8NetRig.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "model/LinkGroup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8LinkCopyBytes = std::vector<uint8_t>;

RZ8LinkCopyBytes vecLinkCopyRange(const RZ8LinkCopyBytes& v, size_t nBegin, size_t nEnd)
{
    return v.size() >= nEnd
               ? RZ8LinkCopyBytes(v.begin() + std::ptrdiff_t(nBegin), v.begin() + std::ptrdiff_t(nEnd))
               : RZ8LinkCopyBytes();
}

bool bLinkCopyIdle(CRZ8Device& d)
{
    std::unique_lock<std::recursive_mutex> lock(d.m_cCommsMutex, std::try_to_lock);
    return lock.owns_lock() && d.bIsConnected() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 &&
           !d.bHasMessageInFlight();
}

void vLinkCopyExecute(CCore& core, const ParamRef& r, int32_t lKind, int32_t lValue)
{
    CParamValue v(r);
    v.ulValueType = lKind;
    v.lValue = lValue;
    v.ulValue = uint32_t(lValue);
    core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

} // namespace

TEST(RZ8LinkCopyNet, AnInputJoiningALinkTakesTheOtherUnitsValuesOnItsOwnUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = {0x00, 0x1D, 0xC1, 0x6C, 0x00, 0x01};
            cUnit.ulSeed = 142;
            cUnit.bModelObjects = true;
            cUnit.ulCount = 2;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            {
                CCore& core = *rig.m_pCore;
                // In the units' order: the emulator numbers its units from the base MAC.
                const std::vector<CRZ8Device*> vecUnits =
                    rig.CFamilyNetRig::vecWaitForDevices<CRZ8Device>(15s);
                ASSERT_EQ(vecUnits.size(), 2u);
                CRZ8Device& A = *vecUnits[0];
                CRZ8Device& B = *vecUnits[1];
                const auto settled = [&]
                {
                    core.vAddPendingDevices();
                    if (!bLinkCopyIdle(A) || !bLinkCopyIdle(B))
                        return false;
                    std::this_thread::sleep_for(300ms);
                    return bLinkCopyIdle(A) && bLinkCopyIdle(B);
                };
                ASSERT_TRUE(bWaitUntil(settled, 30s)) << "the settings were not read";

                // A's input 0: its own values, three bands, through the program to unit A.
                const int32_t a = A.m_ulDeviceId;
                vLinkCopyExecute(core, ParamRef{a, 0, 0, 0, 0, 0}, PVT_LEVEL, -600);
                vLinkCopyExecute(core, ParamRef{a, 0, 2, 0, 0, 0}, PVT_DELAY, 2500);
                for (int32_t n = 0; n < 3; ++n)
                    vLinkCopyExecute(core, ParamRef{a, -1, 0, 1003, 0, -1}, PVT_INTEGER, 0);
                vLinkCopyExecute(core, ParamRef{a, 0, 3, 1, 1, 0}, PVT_LEVEL, 450);
                vLinkCopyExecute(core, ParamRef{a, 0, 3, 2, 2, 0}, PVT_FREQUENCY, 250000);
                vLinkCopyExecute(core, ParamRef{a, 0, 5, 0, 0, 0}, PVT_LEVEL, -1000);
                ASSERT_TRUE(bWaitUntil(settled, 20s));

                // Both inputs 0 into one link: B joins second and takes A's values.
                CLinkGroup* L = pcFindOrCreateLinkGroup(
                    core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
                ASSERT_NE(L, nullptr);
                for (CRZ8Device* d : {&A, &B})
                    vLinkCopyExecute(
                        core, ParamRef{PARAMREF_LINK_GROUP, L->ulGetLinkId(), -4, 113, d->m_ulDeviceId, 0},
                        PVT_ONOFF, 1);
                ASSERT_TRUE(bWaitUntil(settled, 20s)) << "the copy did not reach the unit";

                {
                    std::lock_guard<std::recursive_mutex> lock(B.m_cCommsMutex);
                    EXPECT_EQ(B.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -600);
                    EXPECT_EQ(B.m_cCurrentChannels.m_acInputs[0].m_cDelay.m_ulDelay, 2500u);
                    EXPECT_EQ(B.m_cCurrentLinkGroups[0].cGuid, L->cGetGuid());
                }
                const CRZ8DeviceState sA = rig.cUnitState(0);
                const CRZ8DeviceState sB = rig.cUnitState(1);
                EXPECT_EQ(sA.m_ulRefused, 0u) << sA.m_strLastRefusal;
                EXPECT_EQ(sB.m_ulRefused, 0u) << sB.m_strLastRefusal;
                using Img = CRZ8EmulatedImage;
                const RZ8LinkCopyBytes& ua = sA.cGetImage(0).m_avecChannels[0];
                const RZ8LinkCopyBytes& ub = sB.cGetImage(0).m_avecChannels[0];
                const struct
                {
                    const char* pszPart;
                    size_t nBegin;
                    size_t nEnd;
                } parts[] = {
                    {"gain", Img::REC_GAIN, Img::REC_GAIN + 4},
                    {"delay", Img::REC_DELAY, Img::REC_DELAY + 4},
                    {"bands", Img::REC_BANDS, Img::REC_HIGH_PASS},
                    {"high-pass", Img::REC_HIGH_PASS, Img::IN_COMPRESSOR},
                    {"compressor", Img::IN_COMPRESSOR, Img::IN_DEQ},
                    {"dynamic EQ", Img::IN_DEQ, Img::IN_SOURCES},
                };
                for (const auto& p : parts)
                {
                    EXPECT_FALSE(vecLinkCopyRange(ua, p.nBegin, p.nEnd).empty()) << p.pszPart;
                    EXPECT_EQ(vecLinkCopyRange(ub, p.nBegin, p.nEnd), vecLinkCopyRange(ua, p.nBegin, p.nEnd))
                        << p.pszPart;
                }
                // Each unit holds the link's record (202) in slot 0, naming both members.
                for (const CRZ8DeviceState* s : {&sA, &sB})
                {
                    const RZ8LinkCopyBytes& rec = s->cGetImage(0).m_avecLinkGroups[0];
                    ASSERT_GE(rec.size(), 80u + 2 * 14);
                    EXPECT_EQ(vecLinkCopyRange(rec, 64, 80),
                              RZ8LinkCopyBytes(L->cGetGuid().m_UUID.begin(), L->cGetGuid().m_UUID.end()));
                }
            }
        });
}
