// Firmware-update helpers of the core (the newest image per family, devices behind it, the notice
// after a program upgrade) and the core's side of network receiving.

#include "TestDevice.h"

#include "core/Core.h"
#include "core/HostDataFile.h"
#include "foundation/SharedHelpers.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace
{

// A header of the kind with the version (the rest of the image is irrelevant to the scan).
std::vector<uint8_t> vecImage(uint32_t ulVersion, bool bReversed)
{
    std::vector<uint8_t> v(64, 0x5A);
    const uint32_t ulSignature = bReversed ? FIRMWARE_SIGNATURE_REVERSED : FIRMWARE_SIGNATURE_PLAIN;
    for (int i = 0; i < 4; ++i)
    {
        v[size_t(i)] = uint8_t(ulSignature >> (8 * i));
        v[size_t(20 + i)] = uint8_t(ulVersion >> (8 * i));
    }
    if (bReversed)
        for (int i = 0; i < 30; ++i)
            v[size_t(i)] = ucReverseBits(v[size_t(i)]);
    return v;
}

class CUpdateDevice : public CTestDevice
{
public:
    CUpdateDevice(int32_t lId, bool bBehind) : CTestDevice(201, lId), m_bBehind(bBehind) {}
    bool bIsFirmwareUpdateAvailable() override { return m_bBehind; }
    bool m_bBehind;
};

class CoreFirmwareTest : public ::testing::Test
{
protected:
    void vWriteImage(const std::string& strName, uint32_t ulVersion, bool bReversed)
    {
        const auto v = vecImage(ulVersion, bReversed);
        std::ofstream f(m_cPlatform.cGetResourcePath() / "Firmware" / strName, std::ios::binary);
        f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
    }
    std::wstring strImage(const std::string& strName)
    {
        return wstrFromUTF8((m_cPlatform.cGetResourcePath() / "Firmware" / strName).string());
    }

    CHeadlessPlatformServices m_cPlatform;
};

TEST_F(CoreFirmwareTest, TheNewestImageOfEachFamilyIsFoundByPrefixAndHeaderKind)
{
    vWriteImage("K37_0.6.0.100.bin", 600100, true);
    vWriteImage("K37_0.6.0.372.bin", 600372, true);
    vWriteImage("K37_same_a.bin", 500000, true);
    vWriteImage("RZ8x_1.bin", 1200000, false);      // RZ8x is RZ8
    vWriteImage("RZ8_reversed.bin", 1300000, true); // the prefix says plain: read as plain
    vWriteImage("TQN29_2.bin", 2000000, true);
    vWriteImage("TQW57_1.bin", 1000000, true);
    vWriteImage("UK15_4.bin", 4000000, true);
    vWriteImage("J9_3.bin", 3000000, true);
    vWriteImage("readme.txt", 9000000, true); // no prefix: ignored
    vWriteImage("PXR_1.bin", 1000000, true);  // "PXR1" is the prefix
    vWriteImage("PXR1_7.bin", 7000000, true);

    CCore core;
    struct Row
    {
        size_t nSlot;
        uint32_t ulVersion;
        const char* pszFile;
    };
    const Row rows[] = {
        {3, 600372, "K37_0.6.0.372.bin"},
        {4, 3000000, "J9_3.bin"},
        {9, 4000000, "UK15_4.bin"},
        {10, 1000000, "TQW57_1.bin"},
        {11, 2000000, "TQN29_2.bin"},
        {7, 7000000, "PXR1_7.bin"},
        {0, 0, nullptr},
        {8, 0, nullptr},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(core.m_cLatestFirmware[r.nSlot].ulVersion, r.ulVersion) << "slot " << r.nSlot;
        EXPECT_EQ(core.m_cLatestFirmware[r.nSlot].strPath, r.pszFile ? strImage(r.pszFile) : std::wstring())
            << "slot " << r.nSlot;
    }
    // A bit-reversed image read as plain passes the signature (the two signatures are bit-reversals of
    // each other) but its version is whatever the reversed bytes make; the bigger of the two wins.
    const uint32_t ulMisread = ulReadPlainFirmwareVersion(strImage("RZ8_reversed.bin"));
    EXPECT_NE(ulMisread, 1300000u);
    EXPECT_EQ(core.m_cLatestFirmware[1].ulVersion, std::max(ulMisread, 1200000u));

    // Equal versions: the first by name stays.
    vWriteImage("K37_same_b.bin", 700000, true);
    vWriteImage("K37_same_c.bin", 700000, true);
    core.vScanFirmwareFolder();
    EXPECT_EQ(core.m_cLatestFirmware[3].strPath, strImage("K37_same_b.bin"));
}

TEST_F(CoreFirmwareTest, DevicesBehindTheNewestFirmware)
{
    CCore core;
    EXPECT_FALSE(core.bAnyDeviceNeedsUpdate());
    auto* a = new CUpdateDevice(1, false);
    auto* b = new CUpdateDevice(2, true);
    auto* c = new CUpdateDevice(3, true);
    for (CDevice* p : {static_cast<CDevice*>(a), static_cast<CDevice*>(b), static_cast<CDevice*>(c)})
        core.m_vecDevices.push_back(p);
    std::vector<CDevice*> vec{a};
    core.vGetDevicesNeedingUpdate(vec); // appends
    EXPECT_EQ(vec, (std::vector<CDevice*>{a, b, c}));
    EXPECT_TRUE(core.bAnyDeviceNeedsUpdate());
    b->m_bBehind = c->m_bBehind = false;
    EXPECT_FALSE(core.bAnyDeviceNeedsUpdate());
}

TEST_F(CoreFirmwareTest, UpgradeNoticeOnceWhenCrossingVersionThree)
{
    struct Row
    {
        const char* pszLast;
        const char* pszCurrent;
        bool bNotice;
    };
    const Row rows[] = {
        {"0.0.0", "3.0.0.1000", true},    // first run of a version-3 program
        {"2.9.9", "3.0.0.0", false},      // 299 and 3000: both below 3000000
        {"299999", "3.0.0.1000", true},   // 299999 and 3001000
        {"3001000", "3.0.0.1001", false}, // already run
        {"0.0.0", "2.5.1", false},
    };
    for (const Row& r : rows)
    {
        m_cPlatform.vSetProgramVersion(r.pszCurrent);
        CCore core;
        core.m_cAppPrefs.m_strLastRunVersion = r.pszLast;
        const size_t nBefore = m_cPlatform.vecAlerts().size();
        core.vCheckVersionUpgrade();
        EXPECT_EQ(m_cPlatform.vecAlerts().size() - nBefore, r.bNotice ? 1u : 0u) << r.pszLast;
        std::string strStored = r.pszCurrent;
        strStored.erase(std::remove(strStored.begin(), strStored.end(), '.'), strStored.end());
        EXPECT_EQ(core.m_cAppPrefs.m_strLastRunVersion, strStored);
        // Saved: the next start reads it back.
        CCore next;
        EXPECT_EQ(next.m_cAppPrefs.m_strLastRunVersion, strStored);
    }
    EXPECT_EQ(m_cPlatform.vecAlerts().front().strText.rfind("The Version has been updated.", 0), 0u);
}

TEST_F(CoreFirmwareTest, AllNetworkReceivingDone)
{
    CTestDevice a(201, 1), b(201, 2);
    EXPECT_TRUE(bAllNetworkReceivingDone({}));
    EXPECT_TRUE(bAllNetworkReceivingDone({{&a, 1}, {&b, 1}}));
    EXPECT_FALSE(bAllNetworkReceivingDone({{&a, 1}, {&b, 0}}));
}

// A peer program reports changed settings while this copy sends a device its firmware (or holds it
// while another copy sends it settings): the transfer goes on, and only the other devices read again.
TEST_F(CoreFirmwareTest, APeersChangedSettingsLeaveAFirmwareTransferRunning)
{
    CCore core;
    auto* pUpdating = new CTestDevice(201, 1);
    auto* pIdle = new CTestDevice(201, 2);
    std::atomic<int> nUpdatingSyncs{0}, nIdleSyncs{0};
    pUpdating->m_fnOnSync = [&](CTestDevice&) { ++nUpdatingSyncs; };
    pIdle->m_fnOnSync = [&](CTestDevice&) { ++nIdleSyncs; };
    {
        std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
        core.m_vecDevices = {pUpdating, pIdle};
    }
    pUpdating->m_bConnected = pIdle->m_bConnected = true;
    pUpdating->m_bFirmwareLoading = true;

    core.vResyncConnectedDevices();
    EXPECT_TRUE(pUpdating->m_bFirmwareLoading);
    EXPECT_EQ(nUpdatingSyncs.load(), 0);
    EXPECT_EQ(nIdleSyncs.load(), 1);
    pUpdating->m_bConnected = pIdle->m_bConnected = false;
}

TEST_F(CoreFirmwareTest, TheReceivingWindowClosesAfterTheLastRequestAndReleasesTheDevices)
{
    CCore core;
    auto* pHeld = new CTestDevice(201, 1);
    auto* pPeer = new CTestDevice(999, 2);
    auto* pOther = new CTestDevice(201, 3);
    std::atomic<int> nHeldSyncs{0}, nPeerSyncs{0}, nOtherSyncs{0};
    pHeld->m_fnOnSync = [&](CTestDevice&) { ++nHeldSyncs; };
    pPeer->m_fnOnSync = [&](CTestDevice&) { ++nPeerSyncs; };
    pOther->m_fnOnSync = [&](CTestDevice&) { ++nOtherSyncs; };
    pPeer->m_bConnected = true;
    {
        std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
        core.m_vecDevices = {pHeld, pPeer, pOther};
        core.m_vecPeers = {pPeer};
        core.m_vecNetworkReceivingDevices = {pHeld};
    }
    pHeld->m_bFirmwareLoading = true;

    const auto tStart = std::chrono::steady_clock::now();
    core.vShowNetworkReceivingDialog(300);
    std::this_thread::sleep_for(150ms); // the second request comes while the first wait runs
    core.vShowNetworkReceivingDialog(300);
    ASSERT_EQ(m_cPlatform.nCount(UIMSG_NETWORK_RECEIVING_DIALOG), 1u); // shown once
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_NETWORK_RECEIVING_DIALOG)[0].ullData1, NETWORK_RECEIVING_SHOW);

    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_NETWORK_RECEIVING_DIALOG, 3s, 2));
    const auto tClosed = std::chrono::steady_clock::now();
    // 300 ms after the second request, not after the first (a loose bound against a busy machine).
    EXPECT_GE(tClosed - tStart, 440ms);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_NETWORK_RECEIVING_DIALOG)[1].ullData1, NETWORK_RECEIVING_CLOSE);
    EXPECT_EQ(nHeldSyncs.load(), 1);
    EXPECT_EQ(nPeerSyncs.load(), 1);
    EXPECT_EQ(nOtherSyncs.load(), 0);
    EXPECT_FALSE(pHeld->m_bFirmwareLoading);
    {
        std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
        EXPECT_TRUE(core.m_vecNetworkReceivingDevices.empty());
        EXPECT_EQ(core.m_bNetworkReceivingShown, 0);
    }
    EXPECT_FALSE(core.bHasSendSettingsTimer());

    // A close asked for by a peer when no window was shown does nothing.
    core.vCloseNetworkReceivingDialog();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_NETWORK_RECEIVING_DIALOG), 2u);
    EXPECT_EQ(nPeerSyncs.load(), 1);

    // A peer's changed settings: connected devices not in a bulk load fetch again.
    pOther->m_bConnected = true;
    pHeld->m_bConnected = true;
    pHeld->m_bBulkLoad = true;
    core.vResyncConnectedDevices();
    EXPECT_EQ(nOtherSyncs.load(), 1);
    EXPECT_EQ(nPeerSyncs.load(), 2);
    EXPECT_EQ(nHeldSyncs.load(), 1);
    pPeer->m_bConnected = pOther->m_bConnected = pHeld->m_bConnected = false;
}

} // namespace
