// The event log of an emulated RZ8 unit read end to end inside a private network namespace: the
// program at 10.77.0.1 asks the unit for its log (211), reads its full flash block by block (212)
// and writes every record into the event log file, newest first, as the lines written out here.

#include "core/CommsMessage.h"
#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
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
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8EventLogMacBase;
            cUnit.ulSeed = 11;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            const uint32_t ulRecords = rig.cUnitState().m_cUnitData.ulGetEventRecordCount();
            ASSERT_EQ(ulRecords, (4u + 63u * 4u) * 20u);

            const std::filesystem::path pathLog = std::filesystem::temp_directory_path() /
                                                  ("rz8_event_log_" + std::to_string(::getpid()) + ".txt");
            std::filesystem::remove(pathLog);
            rig.m_pCore->m_cEventLogFile.m_strPath = pathLog.wstring();
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";

            // What the command that saves the unit's error log asks: 211 with a word 0.
            {
                const uint8_t aucZero[4] = {};
                auto* pRequest = new CCommsMessage();
                pRequest->vSetMessage(-1, 0, 211, 4, aucZero, true);
                p->vAddCommsMessage(pRequest);
            }
            const bool bAll = bWaitUntil([&] { return vecRZ8LogLines(pathLog).size() >= ulRecords; }, 120s);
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

            std::filesystem::remove(pathLog);
        });
}
