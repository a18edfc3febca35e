// Copy and paste of an input channel between two emulated RZ8 units inside a private network
// namespace: the program reads both units, copies input 2 of the first and pastes it into input 5
// of the second; the second unit's channel record then holds the first unit's values for gain,
// delay, the first band, the high-pass and the name, and the first unit is left alone.

#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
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
            SRZ8NetUnit cUnits;
            cUnits.aucMac = kRZ8PasteNetMacBase;
            cUnits.ulSeed = 91;
            cUnits.ulCount = 2;
            CRZ8NetRig rig(0, cUnits);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Input 2 of the first unit carries values of its own.
            rig.vModifyUnit(0,
                            [](CRZ8DeviceState& s)
                            {
                                RZ8PasteBytes& r = s.cEditImage(0).m_avecChannels[2];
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
                                vPutPasteNetWord(s.m_vecSecurity, 16, 4321);
                                std::memcpy(s.m_vecIONames.data() + 16, "Podium", 7);
                            });
            auto fnChannel = [&](uint32_t ulUnit, size_t nChannel)
            { return rig.cUnitState(ulUnit).cGetImage(0).m_avecChannels[nChannel]; };
            const RZ8PasteBytes vecSourceBefore = fnChannel(0, 2);

            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            const std::vector<CRZ8Device*> apcUnits = rig.vecWaitForDevices();
            ASSERT_EQ(apcUnits.size(), 2u) << "the two RZ8 units did not come online";
            ASSERT_TRUE(rig.bWaitSettled(*apcUnits[0]) && rig.bWaitSettled(*apcUnits[1]))
                << "the units' settings were not read";
            {
                std::lock_guard<std::recursive_mutex> lock(apcUnits[0]->m_cCommsMutex);
                ASSERT_EQ(apcUnits[0]->m_cCurrentChannels.m_acInputs[2].m_cGain.m_lGain, -750);
                EXPECT_EQ(apcUnits[0]->m_cSecuritySettings.m_sUserProfile[0].ulPIN, 4321u);
                EXPECT_STREQ(apcUnits[0]->m_szIONames[1].data(), "Podium");
                EXPECT_EQ(apcUnits[0]->strGetNetworkOutputLabel(15), "Dante Out 16");
            }

            apcUnits[0]->vHandleDeviceMenuCommand(3, 2);
            apcUnits[1]->vHandleDeviceMenuCommand(6, 5);
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const RZ8PasteBytes v = fnChannel(1, 5);
                    return lPasteNetWord(v, Img::REC_GAIN) == -750 && CRZ8NetRig::bIsIdle(*apcUnits[1]);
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
        });
}
