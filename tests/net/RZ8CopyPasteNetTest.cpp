// Copy and paste of an input channel between two emulated RZ8 units inside a private network
// namespace: the program reads both units, copies input 2 of the first and pastes it into input 5
// of the second; the second unit's channel record then holds the first unit's values for gain,
// delay, the first band, the high-pass and the name, and the first unit is left alone.

#include "DeviceEmulator.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "net/NamespaceCore.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using RZ8PasteBytes = std::vector<uint8_t>;

const std::array<uint8_t, 6> kRZ8PasteNetMacBase = {0x00, 0x1D, 0xC1, 0x71, 0x00, 0x01};

void vPutPasteNetWord(RZ8PasteBytes& v, size_t nOffset, int32_t lValue)
{
    for (int i = 0; i < 4; ++i)
        v[nOffset + size_t(i)] = uint8_t(uint32_t(lValue) >> (8 * i));
}

int32_t lPasteNetWord(const RZ8PasteBytes& v, size_t nOffset)
{
    uint32_t x = 0;
    for (int i = 0; i < 4; ++i)
        x |= uint32_t(v[nOffset + size_t(i)]) << (8 * i);
    return int32_t(x);
}

} // namespace

TEST(RZ8CopyPasteEndToEnd, AnInputCopiedFromOneUnitArrivesInAnotherUnitsInput)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            using Img = CRZ8EmulatedImage;
            std::string why;
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why) &&
                        CNetworkGuard::bIsInPrivateNetworkNamespace(why))
                << why;
            CHeadlessPlatformServices cPlatform;
            CScopedDeviceFamily cFamily{DEVICE_FAMILY_RZ8, &pcCreateRZ8Device};

            CEmulatorConfig c;
            c.m_lModel = RZ8_MODEL_GF73;
            c.m_ulCount = 2;
            c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(2);
            c.m_aucMacBase = kRZ8PasteNetMacBase;
            c.m_bAllowNamespace = true;
            c.m_ulSeed = 91;
            c.m_pcFamilyHandler = std::make_shared<CRZ8FamilyHandler>();
            CDeviceEmulator cEmulator(c);
            // Input 2 of the first unit carries values of its own.
            cEmulator.vModifyDevice(0,
                                    [](CEmulatedDevice& d)
                                    {
                                        RZ8PasteBytes& r =
                                            CRZ8FamilyHandler::pcGetState(d)->cEditImage(0).m_avecChannels[2];
                                        vPutPasteNetWord(r, Img::REC_GAIN, -750);
                                        vPutPasteNetWord(r, Img::REC_DELAY, 4200);
                                        vPutPasteNetWord(r, Img::REC_BANDS, 31500);
                                        vPutPasteNetWord(r, Img::REC_BANDS + 4, -450);
                                        r[Img::REC_BANDS + 13] = 0;    // not bypassed
                                        r[Img::REC_BANDS + 14] = 0;    // band index 0
                                        r[Img::REC_BANDS + 15] = 0xFE; // the channel's own band
                                        vPutPasteNetWord(r, Img::REC_HIGH_PASS, 8000);
                                        std::memcpy(r.data() + Img::IN_INFO + 12, "Lectern", 8);
                                        // Its security and I/O names, which the program reads too.
                                        CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
                                        vPutPasteNetWord(s->m_vecSecurity, 16, 4321);
                                        std::memcpy(s->m_vecIONames.data() + 16, "Podium", 7);
                                    });
            auto fnChannel = [&](uint32_t ulUnit, size_t nChannel)
            {
                RZ8PasteBytes v;
                cEmulator.vInspectDevice(
                    ulUnit, [&](const CEmulatedDevice& d)
                    { v = CRZ8FamilyHandler::pcGetState(d)->cGetImage(0).m_avecChannels[nChannel]; });
                return v;
            };
            const RZ8PasteBytes vecSourceBefore = fnChannel(0, 2);

            auto pcCore = std::make_unique<CCore>();
            vUseQuickDiscovery(*pcCore);
            std::string strError;
            ASSERT_TRUE(cEmulator.bStart(strError)) << strError;
            pcCore->vSetOnline(true);
            std::array<CRZ8Device*, 2> apcUnits{};
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    pcCore->vAddPendingDevices();
                    for (CDevice* d : pcCore->m_vecDevices)
                        if (auto* p = dynamic_cast<CRZ8Device*>(d); p && d->bIsConnected())
                            for (uint32_t u = 0; u < 2; ++u)
                                if (p->m_ucMAC[5] == kRZ8PasteNetMacBase[5] + u)
                                    apcUnits[u] = p;
                    return apcUnits[0] && apcUnits[1];
                },
                6s))
                << "the two RZ8 units did not come online";
            auto fnIdle = [&](CRZ8Device& d)
            {
                std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
                return !d.m_bBulkLoad && d.m_ulLoadExpected > 0 && d.nGetQueueLength() == 0 &&
                       !d.bHasMessageInFlight();
            };
            ASSERT_TRUE(bWaitUntil([&] { return fnIdle(*apcUnits[0]) && fnIdle(*apcUnits[1]); }, 20s))
                << "the units' settings were not read";
            {
                std::lock_guard<std::recursive_mutex> lock(apcUnits[0]->m_cCommsMutex);
                ASSERT_EQ(apcUnits[0]->m_cCurrentSettings.m_acInputs[2].m_cGain.m_lGain, -750);
                EXPECT_EQ(apcUnits[0]->m_cSecuritySettings.m_sUserProfile[0].ulPIN, 4321u);
                EXPECT_STREQ(apcUnits[0]->m_aszIONames[1].data(), "Podium");
                EXPECT_EQ(apcUnits[0]->strGetNetworkOutputLabel(15), "Dante Out 16");
            }

            apcUnits[0]->vHandleDeviceMenuCommand(3, 2);
            apcUnits[1]->vHandleDeviceMenuCommand(6, 5);
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const RZ8PasteBytes v = fnChannel(1, 5);
                    return lPasteNetWord(v, Img::REC_GAIN) == -750 && fnIdle(*apcUnits[1]);
                },
                10s))
                << "the pasted channel did not reach the second unit";
            const RZ8PasteBytes vecTarget = fnChannel(1, 5);
            const RZ8PasteBytes vecSource = fnChannel(0, 2);
            for (size_t nOffset :
                 {Img::REC_GAIN, Img::REC_DELAY, Img::REC_BANDS, Img::REC_BANDS + 4, Img::REC_HIGH_PASS})
                EXPECT_EQ(lPasteNetWord(vecTarget, nOffset), lPasteNetWord(vecSource, nOffset))
                    << "offset " << nOffset;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecTarget.data() + Img::IN_INFO + 12)),
                      "Lectern");
            // The copied unit is left as it was.
            EXPECT_EQ(vecSource, vecSourceBefore);

            pcCore->vSetOnline(false);
            pcCore.reset();
            cEmulator.vStop();
        });
}
