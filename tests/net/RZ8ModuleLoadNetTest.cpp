// A module loaded into an RZ8 device end to end inside a private network namespace: once from
// module data as the library hands it over (two ways on outputs 4 and 5, replacing two default
// modules), once from a module file (one way on output 7). Afterwards the emulated unit holds, record
// for record, what the program holds: the module records, the module order, the output channels and
// their limits, and the loaded values are the module's.

#include "net/RZ8NetRig.h"

#include "devices/rz8/RZ8ModuleFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
const std::array<uint8_t, 6> kRZ8ModuleNetMac = {0x00, 0x1D, 0xC1, 0x6B, 0x00, 0x01};

// The payload of a message the program builds, after its 12-byte head; the message is freed.
std::vector<uint8_t> vecRZ8ModuleNetBody(CCommsMessage* p)
{
    std::unique_ptr<CCommsMessage> pc(p);
    if (!pc || pc->m_ulLength < 12)
        return {};
    return std::vector<uint8_t>(pc->pchGetPayload() + 12, pc->pchGetPayload() + pc->m_ulLength);
}

CRZ8ModuleFileData cRZ8ModuleNetData(const std::string& strName, int32_t lWays, int32_t lGain)
{
    CRZ8ModuleFileData d;
    d.cModule.m_strName = strName;
    d.cModule.m_ulNumWays = lWays;
    d.cModule.m_ucWayOutputs.fill(255);
    d.cModule.m_strWayNames[0] = "LF";
    d.cModule.m_cDelay.m_ulDelay = 1200;
    d.vecLimits.resize(size_t(lWays));
    d.vecLimits[0].m_cGainLimit.lMaximum = 900;
    d.vecOutputs.resize(size_t(lWays));
    for (CRZ8OutputChannel& o : d.vecOutputs)
        o.vSetDefaults();
    d.vecOutputs[0].m_cGain.m_lGain = lGain;
    d.vecOutputs[0].m_acBands[0].vSetGroupId(-2);
    d.vecOutputs[0].m_acBands[0].vSetBandIndex(0);
    d.vecOutputs[0].m_acBands[0].m_lGain = -350;
    return d;
}
} // namespace

TEST(RZ8ModuleLoadEndToEnd, ALoadedModuleEndsWithTheUnitHoldingIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8ModuleNetMac;
            cUnit.ulSeed = 28;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice(6s);
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";

            // From module data: outputs 4 and 5 (channels 12 and 13).
            const std::string strData =
                std::string("\x02\0\0\0", 4) + strBuildRZ8ModuleBlob(cRZ8ModuleNetData("Top 2-way", 2, -450));
            auto* pchData = new uint8_t[strData.size()];
            std::memcpy(pchData, strData.data(), strData.size());
            const int32_t alPair[6] = {4, 5, -1, -1, -1, -1};
            ASSERT_TRUE(p->bLoadModule(pchData, uint32_t(strData.size()), alPair, true, false, true));

            // From a module file: output 7 (channel 15).
            const std::filesystem::path cFile = std::filesystem::temp_directory_path() /
                                                ("rz8-module-net-" + std::to_string(::getpid()) + ".QVLmod");
            ASSERT_TRUE(bWriteRZ8ModuleFile(cFile.wstring(),
                                            strBuildRZ8ModuleBlob(cRZ8ModuleNetData("Sub", 1, -900))));
            const int32_t alOne[6] = {7, -1, -1, -1, -1, -1};
            p->vLoadModuleByPath(cFile.wstring(), alOne, true);
            std::filesystem::remove(cFile);
            ASSERT_TRUE(rig.bWaitSettled(*p)) << "the module's records were not all answered";

            const int32_t lPair = p->nGetModuleOfChannel(4);
            const int32_t lOne = p->nGetModuleOfChannel(7);
            ASSERT_GE(lPair, 0);
            ASSERT_GE(lOne, 0);
            EXPECT_EQ(p->nGetModuleOfChannel(5), lPair);
            EXPECT_EQ(p->m_cCurrentModules[size_t(lPair)].m_strName, "Top 2-way");
            EXPECT_EQ(p->m_cCurrentModules[size_t(lOne)].m_strName, "Sub");

            const CRZ8DeviceState s = rig.cUnitState();
            const CRZ8EmulatedImage& img = s.cGetImage(0);
            for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
                EXPECT_EQ(img.m_avecModules[m], vecRZ8ModuleNetBody(p->pcBuildModuleInfoMessage(m, 0)))
                    << "module slot " << m;
            for (uint32_t c : {12u, 13u, 15u})
            {
                EXPECT_EQ(img.m_avecChannels[c], vecRZ8ModuleNetBody(p->pcBuildChannelSettingsMessage(c, 0)))
                    << "channel " << c;
                EXPECT_EQ(img.m_avecLimits[c - 8], vecRZ8ModuleNetBody(p->pcBuildChannelLimitsMessage(c, 0)))
                    << "limits of channel " << c;
            }
            // The unit's own words: the module's name and ways, the outputs' gains.
            const std::vector<uint8_t>& rec = img.m_avecModules[size_t(lPair)];
            ASSERT_EQ(rec.size(), CRZ8EmulatedImage::MODULE_FORM_SIZE);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()) + 80), "Top 2-way");
            EXPECT_EQ(rec[CRZ8EmulatedImage::MODULE_WAY_OUTPUTS], 4);
            EXPECT_EQ(rec[CRZ8EmulatedImage::MODULE_WAY_OUTPUTS + 1], 5);
            EXPECT_EQ(CRZ8EmulatedImage::lGet(img.m_avecChannels[12], CRZ8EmulatedImage::REC_GAIN), -450);
            EXPECT_EQ(CRZ8EmulatedImage::lGet(img.m_avecChannels[15], CRZ8EmulatedImage::REC_GAIN), -900);
            // The module order of the name record (bytes 72-79) lists each used slot once.
            std::vector<uint8_t> vecOrder(s.m_avecNameRecords[0].begin() + 72,
                                          s.m_avecNameRecords[0].begin() + 80);
            const auto& aucMine = p->m_sCurrentPresetInfo.ucModuleOrder;
            EXPECT_EQ(vecOrder, std::vector<uint8_t>(aucMine.begin(), aucMine.end()));
        });
}
