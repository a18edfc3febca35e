// Uploads to an emulated touch remote end to end inside a private network namespace: a logo whose
// second block is lost on the way is sent again and arrives whole, and so does one sent while three
// tenths of the frames are lost each way (lost answers make the program send a block again, which
// the remote must not take twice and the program must not count twice).

#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6Uploads.h"
#include "families/remotes/HB6FamilyHandler.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kHB6UploadNetMac = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x01};

// The remote, but the first time the block of index ulLoseBlock arrives it is lost on the way in.
class CHB6LosingHandler : public CHB6FamilyHandler
{
public:
    explicit CHB6LosingHandler(int64_t llLoseBlock) : m_llLoseBlock(llLoseBlock) {}
    void vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override
    {
        uint32_t ulIndex = 0;
        if (f.m_lChannel == -1 && f.m_lMethod == 175 && !m_bLost && m_llLoseBlock >= 0 &&
            bGetUInt32At(f.m_vecPayload.data(), f.m_vecPayload.size(), 0, ulIndex) &&
            ulIndex == static_cast<uint32_t>(m_llLoseBlock))
        {
            m_bLost = true;
            return;
        }
        CHB6FamilyHandler::vHandleFrame(d, f, replies);
    }
    std::atomic<bool> m_bLost{false};

private:
    int64_t m_llLoseBlock;
};

// A logo PNG of 180 x 60 whose data makes the file nBytes long.
std::vector<uint8_t> vecHB6Logo(size_t nBytes)
{
    std::vector<uint8_t> v = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0,   0, 0,
                              13,   'I',  'H',  'D',  'R',  0,    0,    0,    180, 0, 0,
                              0,    60,   8,    2,    0,    0,    0,    0,    0,   0, 0};
    while (v.size() + 12 < nBytes)
        v.push_back(static_cast<uint8_t>(v.size() * 31));
    for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82})
        v.push_back(b);
    return v;
}

struct SHB6UploadNetCase
{
    const char* pszName;
    double dLoss;
    int64_t llLoseBlock;
    size_t nBytes;
};

class HB6UploadEndToEnd : public ::testing::TestWithParam<SHB6UploadNetCase>
{
};

} // namespace

TEST_P(HB6UploadEndToEnd, TheLogoArrivesWhole)
{
    const SHB6UploadNetCase c = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [c]
        {
            auto pcHandler = std::make_shared<CHB6LosingHandler>(c.llLoseBlock);
            SFamilyNetUnits cUnits;
            cUnits.lModel = 405;
            cUnits.aucMacBase = kHB6UploadNetMac;
            cUnits.ulSeed = 61;
            cUnits.dLoss = c.dLoss;
            cUnits.pcHandler = pcHandler;
            CFamilyNetRig rig(DEVICE_FAMILY_HB6, &pcCreateHB6Device, cUnits);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            const auto cWait = c.dLoss > 0.2 ? 90s : 20s;

            const std::filesystem::path cPath = rig.m_cPlatform.cGetRoot() / "logo.png";
            const std::vector<uint8_t> vecLogo = vecHB6Logo(c.nBytes);
            {
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecLogo.data()), std::streamsize(vecLogo.size()));
            }

            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CHB6Device* p = rig.pcWaitForDevice<CHB6Device>(cWait);
            ASSERT_NE(p, nullptr) << "no touch remote came online";
            ASSERT_TRUE(p->bStartUpload(CHB6Uploads::eLogo, cPath.wstring()));

            auto fnUnit = [&]
            {
                CHB6UploadState u;
                rig.m_pEmulator->vInspectDevice(0,
                                                [&](const CEmulatedDevice& d)
                                                {
                                                    const CHB6UnitState* s = CHB6FamilyHandler::pcGetState(d);
                                                    if (s && s->mapUploads.count(175))
                                                        u = s->mapUploads.at(175);
                                                });
                return u;
            };
            const bool bDone = bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> cLock(p->m_cCommsMutex);
                    return !p->cUploads().bIsRunning(CHB6Uploads::eLogo);
                },
                cWait);
            ASSERT_TRUE(bDone) << "the upload did not end";
            {
                std::lock_guard<std::recursive_mutex> cLock(p->m_cCommsMutex);
                EXPECT_EQ(p->cUploads().nGetPercent(CHB6Uploads::eLogo), 100);
            }
            const CHB6UploadState u = fnUnit();
            EXPECT_EQ(u.ulCompleted, 1u);
            EXPECT_EQ(u.ulRefusedBlocks, 0u);
            EXPECT_EQ(u.vecLast, vecLogo);
            if (c.llLoseBlock >= 0)
                EXPECT_TRUE(pcHandler->m_bLost.load());
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, HB6UploadEndToEnd,
                         ::testing::Values(SHB6UploadNetCase{"OneBlockLost", 0.0, 1, 5000},
                                           SHB6UploadNetCase{"ThirtyPercentLost", 0.3, -1, 12000}),
                         [](const ::testing::TestParamInfo<SHB6UploadNetCase>& i)
                         { return std::string(i.param.pszName); });
