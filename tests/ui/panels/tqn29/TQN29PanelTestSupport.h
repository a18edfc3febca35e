#pragma once
// Shared by the TQN29 panel tests, on the fixture of a panel built by its family's Qt interface services
// (support/QtServicesPanelFixture.h): the maker's sixteen-output model unless a test names another, and
// the device's lock word with the restricted panel.

#include "../../QtTestSupport.h"
#include "support/QtServicesPanelFixture.h"
#include "support/ScopedDeviceUIServices.h"
#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"
#include "graphics/GraphicsContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/tqn29/TQN29ControlPanel.h"
#include "ui/panels/tqn29/TQN29QtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <mutex>

namespace tqn29panel
{

class TQN29PanelTest : public CQtServicesPanelFixture<CTQN29Device, CTQN29ControlPanel, CTQN29QtUIServices,
                                                      DEVICE_FAMILY_TQN29>
{
protected:
    int32_t lModel() const override { return 502; }

    // Locked with PIN 1234; bRestricted adds the restricted panel; ulOptions is the restriction word.
    void vLock(bool bRestricted, uint32_t ulOptions)
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_sDeviceInfo.ulLockCode = 1234u | (bRestricted ? 1u << 17 : 0u);
        m_pcDevice->m_sDeviceInfo.ulLockOptions = ulOptions;
    }
    void vShow(int32_t nView)
    {
        panel().vSetView(nView);
        QCoreApplication::processEvents();
    }
};

} // namespace tqn29panel
