// The event log of an emulated RZ8 unit read end to end inside a private network namespace: the
// program at 10.77.0.1 asks the unit for its log (211), reads its full flash block by block (212)
// and writes every record into the event log file, newest first, as the lines written out here.

#include "DeviceEmulator.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/CommsMessage.h"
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
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8EventLogMacBase = {0x00, 0x1D, 0xC1, 0x6A, 0x00, 0x01};

std::vector<std::string> vecRZ8LogLines(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string s = ss.str();
    std::vector<std::string> v;
    for (size_t i = 0; i < s.size();)
    {
        const size_t e = s.find("\r\n", i);
        if (e == std::string::npos)
        {
            v.push_back(s.substr(i) + "<no line end>");
            break;
        }
        v.push_back(s.substr(i, e - i));
        i = e + 2;
    }
    return v;
}

} // namespace

TEST(RZ8EventLogEndToEnd, AFullLogLandsInTheEventLogFileNewestFirst)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            std::string why;
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why) &&
                        CNetworkGuard::bIsInPrivateNetworkNamespace(why))
                << why;
            CHeadlessPlatformServices platform;
            CScopedDeviceFamily family{DEVICE_FAMILY_RZ8, &pcCreateRZ8Device};
            CEmulatorConfig c;
            c.m_lModel = RZ8_MODEL_GF73;
            c.m_ulCount = 1;
            c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(1);
            c.m_aucMacBase = kRZ8EventLogMacBase;
            c.m_bAllowNamespace = true;
            c.m_ulSeed = 11;
            c.m_pcFamilyHandler = std::make_shared<CRZ8FamilyHandler>();
            CDeviceEmulator emulator(c);
            std::string strError;
            ASSERT_TRUE(emulator.bStart(strError)) << strError;
            uint32_t ulRecords = 0;
            emulator.vInspectDevice(0,
                                    [&](const CEmulatedDevice& d)
                                    {
                                        if (const CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d))
                                            ulRecords = s->m_cUnitData.ulGetEventRecordCount();
                                    });
            ASSERT_EQ(ulRecords, (4u + 63u * 4u) * 20u);

            auto core = std::make_unique<CCore>();
            vUseQuickDiscovery(*core);
            const std::filesystem::path pathLog = std::filesystem::temp_directory_path() /
                                                  ("rz8_event_log_" + std::to_string(::getpid()) + ".txt");
            std::filesystem::remove(pathLog);
            core->m_cEventLogFile.m_strPath = pathLog.wstring();
            core->vSetOnline(true);

            CRZ8Device* p = nullptr;
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    core->vAddPendingDevices();
                    for (CDevice* d : core->m_vecDevices)
                        if (d->bIsConnected() && (p = dynamic_cast<CRZ8Device*>(d)) != nullptr)
                            return true;
                    return false;
                },
                4s))
                << "no RZ8 device came online";
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return !p->m_bBulkLoad && p->nGetQueueLength() == 0 && !p->bHasMessageInFlight();
                },
                60s))
                << "the settings read did not end";

            // What the command that saves the unit's error log asks: 211 with a word 0.
            {
                const uint8_t aucZero[4] = {};
                auto* pRequest = new CCommsMessage();
                pRequest->vSetMessage(-1, 0, 211, 4, aucZero, true);
                p->vAddCommsMessage(pRequest);
            }
            const bool bAll = bWaitUntil([&] { return vecRZ8LogLines(pathLog).size() >= ulRecords; }, 30s);
            const std::vector<std::string> lines = vecRZ8LogLines(pathLog);
            EXPECT_TRUE(bAll) << lines.size() << " of " << ulRecords << " lines";
            ASSERT_EQ(lines.size(), ulRecords);
            // The last record of the sector being written comes first; block (0, 2) follows block
            // (0, 3); the oldest record of the oldest sector is last.
            EXPECT_EQ(lines[0], "0:3:19 20/4/2020 FRAM Startup INFO 319");
            EXPECT_EQ(lines[20], "0:2:19 20/3/2020 IGMP Startup INFO 219");
            EXPECT_EQ(lines[61], "0:0:18 19/1/2020 Voltage Drop WARNING 18");
            EXPECT_EQ(lines[80], "1:3:19 20/4/2021 IGMP Startup INFO 10319");
            EXPECT_EQ(lines.back(), "63:0:0 1/1/2083 EVE Flash Startup NO ERROR 630000");

            core->vSetOnline(false);
            core.reset();
            emulator.vStop();
            std::filesystem::remove(pathLog);
        });
}
