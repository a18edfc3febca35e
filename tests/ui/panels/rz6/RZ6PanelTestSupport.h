#pragma once
// Shared by the RZ6 panel tests, on the fixture of a panel built by its family's Qt interface services
// (support/QtServicesPanelFixture.h): the model and a helper for the lock word.

#include "../../QtTestSupport.h"
#include "support/QtServicesPanelFixture.h"
#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz6/RZ6Device.h"
#include "graphics/GraphicsContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/rz6/RZ6ControlPanel.h"
#include "ui/panels/rz6/RZ6QtUIServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <mutex>

namespace rz6panel
{

class RZ6PanelTest
    : public CQtServicesPanelFixture<CRZ6Device, CRZ6ControlPanel, CRZ6QtUIServices, RZ6_DEVICE_FAMILY>
{
protected:
    int32_t lModel() const override { return 301; }

    // Locked with the restricted panel (PIN 1234), with these restriction bits.
    void vRestrict(uint32_t ulFlags)
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cInfo.ulLockCode = 1234 | 0x20000;
        m_pcDevice->m_cInfo.ulRestrictionFlags = ulFlags;
    }
};

} // namespace rz6panel
