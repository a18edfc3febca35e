// A firmware upgrade of a K37 device against the device emulator on 127.0.0.1: the engine sends the
// start, every block in order and the end, the emulated unit checks them by its own reading of the
// family's tables, and the engine reboots it. A unit that refuses a block ends the transfer.

#include "K37TestSupport.h"

#include "DeviceEmulator.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"
#include "core/NetworkAdapters.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>

using namespace k37test;
using namespace std::chrono_literals;

namespace
{

// The fake interface, also hearing of a refused image.
class CFirmwareUI : public CFakeK37UIServices
{
public:
    void vFirmwareLoadFailed(CDevice&, int32_t nCode) override
    {
        {
            std::lock_guard<std::mutex> lock(m_cMutex);
            m_vecFailures.push_back(nCode);
        }
        m_cChanged.notify_all();
    }
    bool bSetProgressDialogValue(CDevice& d, int32_t n) override
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return CFakeK37UIServices::bSetProgressDialogValue(d, n);
    }
    bool bWaitForFailure(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_cMutex);
        return m_cChanged.wait_for(lock, timeout, [this] { return !m_vecFailures.empty(); });
    }
    std::vector<int32_t> vecProgress()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return m_vecProgressValues;
    }
    std::vector<int32_t> vecFailures()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return m_vecFailures;
    }

private:
    std::mutex m_cMutex;
    std::condition_variable m_cChanged;
    std::vector<int32_t> m_vecFailures;
};

class K37FirmwareLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
        m_pcCore = std::make_unique<CCore>();
        CEmulatorConfig c;
        c.m_lModel = 201;
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
        m_pcEmulator = std::make_unique<CDeviceEmulator>(c);
        std::string strError;
        ASSERT_TRUE(m_pcEmulator->bStart(strError)) << strError;

        m_pcDevice = new CK37Device(m_pcCore.get(), 201, 7, CXPString("Firmware K37"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        const auto ep = m_pcEmulator->cGetDeviceEndpoint(0);
        m_pcDevice->vSetAddresses(CXPString(ep.m_strAddress), CXPString("127.0.0.1"));
        m_pcDevice->m_ulPort = ep.m_usPort;
        m_pcDevice->m_lLocalPort = 0;
        m_pcDevice->vGoOnline(m_pcCore->cGetIOContext(), 1);
        // The stored settings go out first; the transfer follows them in the queue.
    }
    void TearDown() override
    {
        if (m_pcDevice)
            m_pcDevice->vGoOffline();
        if (m_pcEmulator)
            m_pcEmulator->vStop();
        m_pcCore.reset();
        vSetLocalAddressLister(nullptr);
    }

    // An image of n bytes whose bytes tell their position.
    std::wstring strImage(size_t n, Bytes& vecOut)
    {
        vecOut.resize(n);
        for (size_t i = 0; i < n; ++i)
            vecOut[i] = uint8_t(i * 31 + (i >> 8));
        const auto path = m_cPlatform.cGetRoot() / "K37_0.6.1.0.bin";
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(vecOut.data()), std::streamsize(n));
        return wstrFromUTF8(path.string());
    }
    // Block indexes that reached the unit, each once (a block resent after a slow reply counts once).
    std::set<int32_t> setBlocksReceived() const
    {
        std::set<int32_t> set;
        for (const CReceivedFrame& f : m_pcEmulator->vecGetReceived())
            if (f.m_lChannel == -1 && f.m_lMethod == 101)
                set.insert(f.m_lObject);
        return set;
    }
    size_t nReceived(int32_t lMethod) const
    {
        size_t n = 0;
        for (const CReceivedFrame& f : m_pcEmulator->vecGetReceived())
            n += f.m_lChannel == -1 && f.m_lMethod == lMethod;
        return n;
    }

    CHeadlessPlatformServices m_cPlatform;
    CFirmwareUI m_cUI;
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CDeviceEmulator> m_pcEmulator;
    CK37Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(K37FirmwareLoad, EveryBlockArrivesInOrderAndTheUnitReboots)
{
    Bytes image;
    ASSERT_TRUE(m_pcDevice->bStartFirmwareUpgrade(strImage(1300, image)));
    ASSERT_TRUE(
        m_pcEmulator->bWaitForReceived(1, 20s, [](const CReceivedFrame& f) { return f.m_lMethod == 108; }))
        << "no reboot";

    m_pcEmulator->vInspectDevice(
        0,
        [&](const CEmulatedDevice& d)
        {
            EXPECT_EQ(d.m_vecFirmware, image);
            EXPECT_EQ(d.m_ulFirmwareLoadsCompleted, 1u);
            const CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->m_cFirmware.m_vecBlockOrder, (std::vector<int32_t>{0, 1, 2}));
            EXPECT_EQ(s->m_cFirmware.m_ulErrorsSent, 0u);
            EXPECT_EQ(s->m_ulReboots, 1u);
        });
    EXPECT_GE(nReceived(100), 1u);
    EXPECT_EQ(setBlocksReceived(), (std::set<int32_t>{0, 1, 2})); // 512 + 512 + 276 bytes
    EXPECT_GE(nReceived(102), 1u);
    EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);

    // The dialog's bar rises with each block to 9999 with the last one, and hears 10000 only at the
    // reboot step.
    const std::vector<int32_t> progress = m_cUI.vecProgress();
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress[0], 3938); // 512 of 1300 bytes
    EXPECT_EQ(progress[1], 7876);
    EXPECT_EQ(progress[2], 9999); // every byte sent, the end not yet answered
    EXPECT_EQ(progress[3], 10000);
    EXPECT_TRUE(m_cUI.vecFailures().empty());
}

TEST_F(K37FirmwareLoad, ARefusedBlockEndsTheTransfer)
{
    m_pcEmulator->vModifyDevice(0,
                                [](CEmulatedDevice& d)
                                {
                                    d.m_cFirmwareRefusal.m_lBlock = 1;
                                    d.m_cFirmwareRefusal.m_lCode = 5;
                                });
    Bytes image;
    ASSERT_TRUE(m_pcDevice->bStartFirmwareUpgrade(strImage(1600, image)));
    ASSERT_TRUE(m_cUI.bWaitForFailure(20s)) << "the refusal was never reported";
    EXPECT_EQ(m_cUI.vecFailures(), std::vector<int32_t>{5});
    EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading); // keep-alives watch the device again

    // Block 1 is the last that went out; no end and no reboot follow.
    m_pcDevice->vFlashID();
    ASSERT_TRUE(
        m_pcEmulator->bWaitForReceived(1, 10s, [](const CReceivedFrame& f) { return f.m_lMethod == 112; }));
    EXPECT_EQ(setBlocksReceived(), (std::set<int32_t>{0, 1}));
    EXPECT_EQ(nReceived(102), 0u);
    EXPECT_EQ(nReceived(108), 0u);
    for (int32_t n : m_cUI.vecProgress())
        EXPECT_LT(n, 10000);
}
