// A firmware upgrade of an emulated RZ8 unit end to end inside a private network namespace. The unit
// refuses one block of the first transfer: the program must end the load there, tell the firmware
// dialog, and stop holding the device; started again, the whole image arrives byte for byte, is
// ended and the unit is rebooted.

#include "devices/common/DeviceUIServices.h"
#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8FirmwareNetMac = {0x00, 0x1D, 0xC1, 0x6F, 0x00, 0x01};
constexpr int32_t kRZ8FirmwareNetRefusedBlock = 3;

// The firmware dialog as the device reports to it, from the comms thread.
class CRZ8FirmwareNetDialog : public IDeviceUIServices
{
public:
    CRZ8FirmwareNetDialog() { m_pcPrevious = pcSetDeviceUIServices(DEVICE_FAMILY_RZ8, this); }
    ~CRZ8FirmwareNetDialog() override { pcSetDeviceUIServices(DEVICE_FAMILY_RZ8, m_pcPrevious); }

    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t n) override
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecProgress.push_back(n);
        return true;
    }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    void vFirmwareLoadFailed(CDevice&, int32_t nCode) override
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecFailures.push_back(nCode);
    }
    std::vector<int32_t> vecFailures() const
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return m_vecFailures;
    }
    std::vector<int32_t> vecProgress() const
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return m_vecProgress;
    }
    void vClearProgress()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecProgress.clear();
    }

private:
    mutable std::mutex m_cMutex;
    std::vector<int32_t> m_vecFailures;
    std::vector<int32_t> m_vecProgress;
    IDeviceUIServices* m_pcPrevious = nullptr;
};

struct CRZ8FirmwareNetUnit
{
    bool bLoading = false;
    uint32_t ulLoadsCompleted = 0;
    uint32_t ulRefused = 0;
    std::vector<uint8_t> vecImage;
};

} // namespace

TEST(RZ8FirmwareEndToEnd, ARefusedBlockIsReportedAndTheUpgradeStartedAgainCompletes)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            // Installed before the rig so that it outlives the program's comms threads.
            CRZ8FirmwareNetDialog cDialog;
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8FirmwareNetMac;
            cUnit.ulSeed = 87;
            cUnit.lRefuseFirmwareBlock = kRZ8FirmwareNetRefusedBlock;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;

            // An image of 3000 bytes: five blocks of 512 and a short sixth.
            const std::filesystem::path cPath = rig.m_cPlatform.cGetRoot() / "RZ8_GF73_1_3_0_12.bin";
            std::vector<uint8_t> vecImage(3000);
            for (size_t i = 0; i < vecImage.size(); ++i)
                vecImage[i] = uint8_t((i * 7 + 3) & 0xFF);
            {
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecImage.data()), std::streamsize(vecImage.size()));
            }

            auto fnUnit = [&]
            {
                CRZ8FirmwareNetUnit u;
                rig.m_pEmulator->vInspectDevice(0,
                                                [&](const CEmulatedDevice& d)
                                                {
                                                    u.bLoading = d.m_bFirmwareLoading;
                                                    u.ulLoadsCompleted = d.m_ulFirmwareLoadsCompleted;
                                                    u.ulRefused = d.m_cFirmwareRefusal.m_ulRefused;
                                                    u.vecImage = d.m_vecFirmware;
                                                });
                return u;
            };

            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            // The settings read that going online starts is over before the upgrade.
            ASSERT_TRUE(rig.bWaitSettled(*p, 15s)) << "the settings read did not end";

            // First attempt: block 3 is refused. The load ends there and the dialog hears of it.
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            ASSERT_TRUE(bWaitUntil([&] { return !cDialog.vecFailures().empty(); }, 10s))
                << "the refused block was not reported";
            EXPECT_EQ(cDialog.vecFailures(), std::vector<int32_t>{5});
            EXPECT_FALSE(p->m_bFirmwareLoading.load());
            CRZ8FirmwareNetUnit u = fnUnit();
            EXPECT_EQ(u.ulRefused, 1u);
            EXPECT_EQ(u.ulLoadsCompleted, 0u);
            // Nothing past the refused block was sent.
            EXPECT_EQ(u.vecImage, std::vector<uint8_t>(vecImage.begin(), vecImage.begin() + 512 * 3));

            // Started again, the whole image goes, the load ends and the unit is rebooted.
            cDialog.vClearProgress();
            ASSERT_TRUE(rig.bWaitSettled(*p, 10s));
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const std::vector<int32_t> v = cDialog.vecProgress();
                    return !v.empty() && v.back() == 10000;
                },
                15s))
                << "the second upgrade did not finish";
            // The dialog's 10000 comes with the unit's answer to the end of the load.
            ASSERT_TRUE(bWaitUntil(
                [&] { return fnUnit().ulLoadsCompleted == 1 && !p->m_bFirmwareLoading.load(); }, 10s))
                << "the second upgrade's load did not end";
            u = fnUnit();
            EXPECT_EQ(u.ulLoadsCompleted, 1u);
            EXPECT_FALSE(u.bLoading);
            EXPECT_EQ(u.vecImage, vecImage);
            EXPECT_EQ(cDialog.vecFailures().size(), 1u);
            EXPECT_FALSE(p->m_bFirmwareLoading.load());
        });
}
