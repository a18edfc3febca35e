/*
 * Gives the touch remote's tests a core with one device in it and no real link. A test hands the
 * device a reply with vReply, then looks at its fields or at the messages that vecTake removes
 * from its queue. The core takes the device, so tests must not delete it.
 */
#pragma once
// Shared pieces of the touch remote's tests: a core that holds the device, and hand-written bytes.

#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace hb6test
{

using namespace devtest;

class HB6Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CHB6Device(m_pcCore.get(), 405, 31, CXPString("Wall"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    void TearDown() override { m_pcCore.reset(); }
    std::vector<CQueued> vecTake()
    {
        std::vector<CQueued> v = vecQueued(*m_pcDevice);
        // Emptied on each call, so a test sees only what was queued since the last one.
        m_pcDevice->vClearQueue();
        return v;
    }
    void vReply(int32_t lMethod, const Bytes& v)
    {
        m_pcDevice->vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data());
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CHB6Device* m_pcDevice = nullptr;
};

} // namespace hb6test
