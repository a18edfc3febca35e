#pragma once
// Shared by the RZ7 panel tests, on the fixture of a panel built by its family's Qt interface services
// (support/QtServicesPanelFixture.h): the model and helpers for the lock word and the view lists.

#include "../../QtTestSupport.h"
#include "support/QtServicesPanelFixture.h"
#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz7/RZ7Device.h"
#include "graphics/GraphicsContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/rz7/RZ7ControlPanel.h"
#include "ui/panels/rz7/RZ7QtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <mutex>
#include <vector>

namespace rz7panel
{

class RZ7PanelTest
    : public CQtServicesPanelFixture<CRZ7Device, CRZ7ControlPanel, CRZ7QtUIServices, RZ7_DEVICE_FAMILY>
{
protected:
    // The maker's 8-input unit.
    int32_t lModel() const override { return 501; }

    // Locked with the restricted panel (PIN 1234), with these restriction bits.
    void vRestrict(uint32_t ulFlags)
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cDeviceInfo.usLockCode = 1234;
        m_pcDevice->m_cDeviceInfo.usLockMode = 0x0002;
        m_pcDevice->m_cDeviceInfo.ulRestrictionFlags = ulFlags;
    }

    static bool bIn(const std::vector<CBaseControl*>* pvec, const CBaseControl* pc)
    {
        return pvec && std::find(pvec->begin(), pvec->end(), pc) != pvec->end();
    }
    bool bInView(int32_t nView, const CBaseControl* pc)
    {
        return bIn(panel().pvecGetViewControls(nView), pc);
    }
    bool bIsMeter(const CBaseControl* pc)
    {
        const auto& v = panel().m_vecMeterControls;
        return std::find(v.begin(), v.end(), pc) != v.end();
    }
};

// The same fixture on a lettered 4-input unit.
class RZ7LetteredPanelTest : public RZ7PanelTest
{
protected:
    int32_t lModel() const override { return 521; }
};

} // namespace rz7panel
