#pragma once
// Shared by the J9 panel tests, on the fixture of a panel built by its family's Qt interface services
// (support/QtServicesPanelFixture.h): a four-output model and the sample rate.

#include "../../QtTestSupport.h"
#include "support/QtServicesPanelFixture.h"
#include "support/ScopedDeviceUIServices.h"
#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/j9/J9Device.h"
#include "graphics/GraphicsContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/j9/J9ControlPanel.h"
#include "ui/panels/j9/J9QtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <string>
#include <vector>

namespace j9panel
{

class J9PanelTest
    : public CQtServicesPanelFixture<CJ9Device, CJ9ControlPanel, CJ9QtUIServices, DEVICE_FAMILY_J9>
{
protected:
    // A four-output model of the maker's own brand unless a test says otherwise.
    int32_t lModel() const override { return 223; }

    void vSetRate(uint32_t ulRate)
    {
        m_pcDevice->m_sDeviceInfo.vSetSampleRate(ulRate);
        panel().vSetSampleRate(ulRate);
        QCoreApplication::processEvents();
    }
    // How often the panel was asked to redraw whole (UIMSG_REDRAW_PANEL_ALL_2).
    size_t nPanelRedraws()
    {
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2))
            n += m.ullData1 == reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(&panel())) ? 1 : 0;
        return n;
    }
};

} // namespace j9panel
