#pragma once
// The fixture of an emulated unit tested on 127.0.0.1 by a plain UDP client: one emulator on ports
// the system chooses, a client on one of its own, frames sent to a unit's device port and the
// replies read back, and the unit's family state looked at or changed under the emulator's lock.
// Each family's emulator test derives from it (K37EmulatorTest.cpp, RZ8EmulatorTest.cpp).

#include "DeviceEmulator.h"
#include "EmulatedDevice.h"
#include "TestUdpClient.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEmulatorLoopbackTest : public ::testing::Test
{
protected:
    using Bytes = std::vector<uint8_t>;

    // Units of the model on 127.0.0.1, their MACs from aucMac, named "<prefix> n", firmware 1.2.3.4.
    static CEmulatorConfig cLoopbackConfig(int32_t lModel, const std::array<uint8_t, 6>& aucMac,
                                           const std::string& strNamePrefix)
    {
        CEmulatorConfig c;
        c.m_lModel = lModel;
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
        c.m_aucMacBase = aucMac;
        c.m_strNamePrefix = strNamePrefix;
        c.m_ulFirmwareVersion = 10203004;
        return c;
    }

    void vStart(const CEmulatorConfig& c)
    {
        m_pcEmu = std::make_unique<CDeviceEmulator>(c);
        std::string err;
        ASSERT_TRUE(m_pcEmu->bStart(err)) << err;
        m_pcClient = std::make_unique<CTestUdpClient>();
        ASSERT_TRUE(m_pcClient->bOpen("127.0.0.1", 0, false, err)) << err;
    }

    void vSendTo(const CDeviceEmulator::SEndpoint& ep, const Bytes& b)
    {
        std::string err;
        ASSERT_TRUE(m_pcClient->bSend(ep.m_strAddress, ep.m_usPort, b, err)) << err;
    }

    // The next datagram the client receives (and the port it came from); empty when none comes in
    // time.
    Bytes Receive(int ms = 3000, uint16_t* pusFromPort = nullptr)
    {
        Bytes b;
        std::string from;
        uint16_t port = 0;
        if (!m_pcClient->bReceive(b, from, port, ms))
            return {};
        if (pusFromPort)
            *pusFromPort = port;
        return b;
    }

    // Sent to the first unit and not answered: the emulator saw it, nothing came back.
    void vExpectUnanswered(const Bytes& frame)
    {
        const size_t seen = m_pcEmu->ulCountReceived();
        vSendTo(m_pcEmu->cGetDeviceEndpoint(0), frame);
        ASSERT_TRUE(m_pcEmu->bWaitForReceived(seen + 1, std::chrono::seconds(3)));
        EXPECT_EQ(Receive(200), Bytes{});
    }

    // The emulator has recorded n frames in all; what it sends in answer is recorded under the same lock.
    void vWaitReceived(size_t n)
    {
        ASSERT_TRUE(m_pcEmu->bWaitForReceived(n, std::chrono::seconds(3)))
            << "the emulator saw " << m_pcEmu->ulCountReceived();
    }

    // A frame to the first unit's device port, and its reply.
    Bytes Ask(const Bytes& frame)
    {
        vSendTo(m_pcEmu->cGetDeviceEndpoint(0), frame);
        return Receive();
    }

    // The first unit and its family state (pfnState: the family handler's pcGetState), under the
    // emulator's lock.
    template <class TState>
    void vModifyUnit(TState* (*pfnState)(CEmulatedDevice&),
                     const std::function<void(CEmulatedDevice&, TState&)>& fn)
    {
        m_pcEmu->vModifyDevice(0,
                               [&](CEmulatedDevice& d)
                               {
                                   TState* s = pfnState(d);
                                   ASSERT_NE(s, nullptr);
                                   fn(d, *s);
                               });
    }
    template <class TState>
    void vInspectUnit(const TState* (*pfnState)(const CEmulatedDevice&),
                      const std::function<void(const CEmulatedDevice&, const TState&)>& fn)
    {
        m_pcEmu->vInspectDevice(0,
                                [&](const CEmulatedDevice& d)
                                {
                                    const TState* s = pfnState(d);
                                    ASSERT_NE(s, nullptr);
                                    fn(d, *s);
                                });
    }

    std::unique_ptr<CDeviceEmulator> m_pcEmu;
    std::unique_ptr<CTestUdpClient> m_pcClient;
};
