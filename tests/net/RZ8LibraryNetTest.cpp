// A library file loaded into an online RZ8 unit inside a private network namespace: every stored
// preset of the file goes to the emulated unit, and the transfer's count of answers reaches its
// total (the progress ends at 100 per cent instead of being closed by the watchdog).

#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
const std::array<uint8_t, 6> kRZ8LibraryMac = {0x00, 0x1D, 0xC1, 0x6C, 0x00, 0x01};
} // namespace

// The preset is written into the program's own memory, saved to a file, marked unused again and
// then loaded from that file. Nothing before the load sends it through a core command, so the
// unit's copy is evidence of the load itself.
TEST(RZ8LibraryEndToEnd, EveryStoredPresetOfTheFileReachesTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8LibraryMac;
            cUnit.ulSeed = 17;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
            // Preset 6 must start unused on the unit, or the later wait for a 1 there would prove
            // nothing.
            ASSERT_EQ(rig.cUnitState().m_cPresets.m_vecUsed[6], 0);

            const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                               ("rz8_library_" + std::to_string(::getpid()) + ".RZ8lib");
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                p->m_ucPresetInUse[6] = 1;
                p->m_sPresetInfo[6].vSetName("Library Show");
                p->m_sPresetInfo[6].ulStoreFlags = 0x00F;
                // Images are numbered one above presets: preset 6 is image 7, and the unit's name
                // records below use the same index 7.
                p->pcGetImage(7)->m_cChannels.m_acInputs[1].m_cGain.m_lGain = -1500;
            }
            ASSERT_TRUE(p->bSaveLibraryFile(path.wstring()));
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                // With the flag back at 0, bIsPresetUsed(6) can only be true after the load if the
                // file set it.
                p->m_ucPresetInUse[6] = 0;
            }
            ASSERT_TRUE(p->bLoadLibraryFile(path.wstring()));
            EXPECT_TRUE(p->bIsPresetUsed(6));
            // A total of 0 would let the last wait pass at once as 0 == 0.
            EXPECT_GT(p->m_ulNetSectionsExpected, 0u);

            // The length 13 covers the 12 characters of "Library Show" and the ending zero, so a
            // longer name with the same start does not match.
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const CRZ8DeviceState s = rig.cUnitState();
                    return s.m_cPresets.m_vecUsed[6] == 1 &&
                           std::strncmp(reinterpret_cast<const char*>(s.m_avecNameRecords[7].data()),
                                        "Library Show", 13) == 0;
                },
                20s))
                << "the unit did not take the preset";
            // This is a wait of its own because the unit can hold the preset before the program
            // has counted the last answer.
            EXPECT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return p->m_ulNetSectionsReceived == p->m_ulNetSectionsExpected;
                },
                20s))
                << p->m_ulNetSectionsReceived << " of " << p->m_ulNetSectionsExpected << " answers";
            std::filesystem::remove(path);
        });
}
