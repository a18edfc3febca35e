#pragma once
// Shared by the RZ7 tests of the windows and menus that need no panel: a core with one RZ7 device
// that records the menu commands it is given, and helpers for its lock and copy buffers.

#include "../../QtGraphicsSuite.h"
#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rz7dialogs
{

// An RZ7 device that keeps the menu commands instead of running them.
class CMenuRecordingRZ7Device : public CRZ7Device
{
public:
    using CRZ7Device::CRZ7Device;
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override
    {
        m_vecCommands.emplace_back(ulTag, ulChannel);
    }
    std::vector<std::pair<uint32_t, uint32_t>> m_vecCommands;
};

class RZ7DialogsTest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_bOnline = true; // no sockets here
        m_pcDevice = pcAdd(501);
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcCore.reset();
    }
    CMenuRecordingRZ7Device* pcAdd(int32_t lModel)
    {
        auto* p = new CMenuRecordingRZ7Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString("Stage Left"));
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }
    // Locked (PIN 1234), with the restricted panel when bRestricted, and these restriction bits.
    static void vLock(CRZ7Device& cDevice, uint32_t ulFlags, bool bRestricted = true)
    {
        std::lock_guard<std::recursive_mutex> lock(cDevice.m_cCommsMutex);
        cDevice.m_cDeviceInfo.usLockCode = 1234;
        cDevice.m_cDeviceInfo.usLockMode = bRestricted ? 0x2 : 0x0;
        cDevice.m_cDeviceInfo.ulRestrictionFlags = ulFlags;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CMenuRecordingRZ7Device* m_pcDevice = nullptr; // owned by the core
    int32_t m_lNextId = 0;
};

} // namespace rz7dialogs
