// The TQN29 firmware upgrade's start and its transfer on the family base, and the PIN before the
// panel: asked only while the unit is locked without the restricted panel and is not a type 507, with
// the core's lockout after three wrong PINs (both the family contract suites).

#include "engine/core/CommandFakes.h"
#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "engine/devices/families/FirmwareUpgradeContract.h"
#include "engine/devices/families/PINGateContract.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceTypeTable.h"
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
    void vAnswer(int32_t lMethod, int32_t lWord)
    {
        Bytes v;
        vI32(v, lWord);
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data());
    }
    static const char* pszImagePrefix() { return "TQN29_"; }
    static const char* pszForeignImage() { return "TQW57_2.1.bin"; }
    static const char* pszImage() { return "TQN29_2.0.80.bin"; }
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
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilyFirmwareUpgrade, TQN29Firmware);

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

// The start request tells the peer copies to hold the unit with value 1 (they wait 12 s); every block
// and the end of the load re-arm the wait with 0, so that a peer copy waits 4 s after each, as this
// copy's own wait does.
TEST_F(TQN29Firmware, BlocksAndTheEndReArmThePeersWaitWithZero)
{
    command_fakes::CPeerDevice cPeer(90);
    m_pcCore->m_vecPeers.push_back(&cPeer);
    ASSERT_TRUE(d().bStartFirmwareUpgrade(strImage(pszImage(), 1100)));
    vAnswer(100, 0);
    vAnswer(101, 0);
    vAnswer(101, 0);
    vAnswer(101, 0); // no block left: the end of the load goes
    std::vector<int32_t> vecValues;
    for (const CParamValue& v : cPeer.m_vecBuilt)
        if (v.m_cParamRef.ulDeviceId == PARAMREF_CORE && v.m_cParamRef.ulMthd == 121)
        {
            EXPECT_EQ(v.m_cParamRef.ulExData1, d().m_ulDeviceId);
            vecValues.push_back(v.m_cParamRef.ulExData2);
        }
    // The start, blocks 0, 1 and 2, and the end.
    EXPECT_EQ(vecValues, (std::vector<int32_t>{1, 0, 0, 0, 0}));
    m_pcCore->m_vecPeers.clear();
}
