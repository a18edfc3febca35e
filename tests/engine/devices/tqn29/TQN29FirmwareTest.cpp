// The TQN29 firmware upgrade's start and its transfer on the family base, and the PIN before the
// panel: asked only while the unit is locked without the restricted panel and is not a type 507, with
// the core's lockout after three wrong PINs (the family contract suite).

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/PINGateContract.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/tqn29/TQN29Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

class TQN29Firmware : public ::testing::Test
{
protected:
    TQN29Firmware()
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 47, CXPString("Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    ~TQN29Firmware() override { m_pcCore.reset(); }

    CTQN29Device& d() { return *m_pcDevice; }
    void vReply(int32_t lMethod, int32_t lWord)
    {
        Bytes v;
        vI32(v, lWord);
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data());
    }
    std::wstring strImage(const std::string& strName, size_t nBytes)
    {
        const std::filesystem::path path = m_cPlatform.cGetRoot() / strName;
        std::ofstream f(path, std::ios::binary);
        for (size_t i = 0; i < nBytes; ++i)
            f.put(static_cast<char>(i & 0xFF));
        return path.wstring();
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

class CTQN29PINGateContract : public ::testing::Test
{
protected:
    CTQN29PINGateContract()
    {
        m_pcCore = std::make_unique<CCore>();
        // The lockout counts by MAC.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x07};
        m_pcDevice = std::make_unique<CTQN29Device>(m_pcCore.get(), 502, 5, CXPString("Matrix"), ucMAC);
    }
    ~CTQN29PINGateContract() override
    {
        m_pcDevice.reset();
        m_pcCore.reset();
    }
    CTQN29Device& d() { return *m_pcDevice; }

    void vLockBehindPIN(uint32_t ulPIN) { d().m_sDeviceInfo.ulLockCode = ulPIN & 0xFFFF; }
    void vQueuePINs(const std::vector<int32_t>& vecPINs)
    {
        m_cUI.m_dqPins.assign(vecPINs.begin(), vecPINs.end());
    }
    bool bPassGate() { return d().bPassPanelPIN(); }
    size_t nPINDialogs() { return m_cUI.m_vecPinDialogs.size(); }
    std::vector<std::string> vecAlertTexts() const { return m_cPlatform.vecAlertTexts(); }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedDeviceUIServices m_cUI{DEVICE_FAMILY_TQN29};
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CTQN29Device> m_pcDevice;
};

using TQN29Gate = CTQN29PINGateContract;

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilyPINGate, CTQN29PINGateContract);

TEST_F(TQN29Gate, TheRestrictedPanelAndAType507OpenWithoutAPIN)
{
    vLockBehindPIN(1234);
    d().m_sDeviceInfo.ulLockCode |= 0x20000;
    EXPECT_TRUE(bPassGate());
    auto pc507 = std::make_unique<CTQN29Device>(m_pcCore.get(), 507, 6, CXPString("Volume"));
    pc507->m_sDeviceInfo.ulLockCode = 1234;
    EXPECT_TRUE(pc507->bPassPanelPIN());
    EXPECT_EQ(nPINDialogs(), 0u);
}

TEST_F(TQN29Firmware, OnlyAReadableImageOfTheFamilyStarts)
{
    EXPECT_FALSE(d().bStartFirmwareUpgrade(strImage("TQW57_2.1.bin", 1024)));
    EXPECT_FALSE(d().bStartFirmwareUpgrade(m_cPlatform.cGetRoot().wstring() + L"/TQN29_missing.bin"));
    EXPECT_FALSE(d().bStartFirmwareUpgrade(strImage("TQN29_empty.bin", 0)));
    EXPECT_FALSE(d().m_bFirmwareLoading);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    const std::vector<std::string> texts = m_cPlatform.vecAlertTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Error : Incompatible firmware file, aborting");
    EXPECT_EQ(texts[1], "Error : Unable to read the firmware file, aborting");
}

TEST_F(TQN29Firmware, ImageGoesBlockByBlockThenEndsAndReboots)
{
    ASSERT_TRUE(d().bStartFirmwareUpgrade(strImage("TQN29_2.0.80.bin", 1025)));
    EXPECT_TRUE(d().m_bFirmwareLoading);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 100);
    Bytes start;
    vU32(start, 1025);
    vU32(start, 7);
    EXPECT_EQ(q[0].payload, start);
    EXPECT_EQ(q[0].lTimeout, 1000);

    vReply(100, 0);
    for (int32_t lBlock = 0; lBlock < 3; ++lBlock)
    {
        q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u) << lBlock;
        EXPECT_EQ(q[0].lMethod, 101);
        EXPECT_EQ(q[0].lObject, lBlock);
        EXPECT_EQ(q[0].payload.size(), lBlock < 2 ? 512u : 1u);
        vReply(101, 0);
    }
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 102);
    vReply(102, 0);
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 108);
    EXPECT_FALSE(d().m_bFirmwareLoading);
}

TEST_F(TQN29Firmware, ARefusedBlockEndsTheTransfer)
{
    ASSERT_TRUE(d().bStartFirmwareUpgrade(strImage("TQN29_2.0.80.bin", 2048)));
    vReply(100, 0);
    vecTakeQueued(d());
    vReply(101, 5);
    EXPECT_FALSE(d().m_bFirmwareLoading);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}
