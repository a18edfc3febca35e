// A wall-remote file through an emulated RZ8 unit end to end inside a private network namespace:
// the program at 10.77.0.1 stores a file into the unit block by block, the unit keeps it byte for
// byte as the program serialised it, and the program reads it back whole after forgetting it. And
// a display flash file sent to the unit block by block arrives whole.

#include "core/RemoteFileLoadSaveInfo.h"
#include "net/RZ8NetRig.h"
#include "net/RemoteFileRoundTrip.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8RemoteNetMacBase = {0x00, 0x1D, 0xC1, 0x6C, 0x00, 0x01};

} // namespace

TEST(RZ8RemoteFileEndToEnd, AFileRoundTripsByteForByteAndAFlashFileArrivesWhole)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.lModel = RZ8_MODEL_OEM_A;
            cUnit.aucMac = kRZ8RemoteNetMacBase;
            cUnit.ulSeed = 12;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            const auto unitData = [&rig] { return rig.cUnitState().m_cUnitData; };
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";

            remotefiletrip::vStoreAndReadBack(
                rig, *p,
                [](CRZ8Device& d, const CRemoteFile& f, CRemoteFileLoadSaveInfo& c)
                { d.vStoreRemoteFile(f, c); },
                [&] { return unitData().m_cRemoteFile; },
                [](CRZ8Device& d)
                {
                    d.m_cRemoteFile.vClear();
                    d.m_cDeviceRemoteFile.vClear();
                    d.vAddCommsMessage(d.pcBuildRequest(161));
                });

            // A display flash file of three blocks, the last one short.
            const std::filesystem::path pathFlash = std::filesystem::temp_directory_path() /
                                                    ("rz8_net_flash_" + std::to_string(::getpid()) + ".edf");
            std::vector<uint8_t> flash(2 * 1024 + 300);
            for (size_t i = 0; i < flash.size(); ++i)
                flash[i] = uint8_t(i * 13 + 5);
            {
                std::ofstream f(pathFlash, std::ios::binary);
                f.write(reinterpret_cast<const char*>(flash.data()), std::streamsize(flash.size()));
            }
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                ASSERT_TRUE(p->bBeginEVEFlashTransfer(pathFlash.wstring()));
            }
            const bool bFlashed = bWaitUntil([&] { return unitData().m_vecDisplayFlash == flash; }, 10s);
            EXPECT_TRUE(bFlashed) << unitData().m_vecDisplayFlash.size() << " of " << flash.size()
                                  << " bytes";
            EXPECT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return p->m_ulEVEFlashBlock == 3 && p->m_pEVEFlashFile == nullptr;
                },
                5s));
            std::filesystem::remove(pathFlash);
        });
}
