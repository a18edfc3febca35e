#pragma once
// Shared by the RZ6 panel tests, on the family panel fixture (support/FamilyPanelFixture.h): the
// family's Qt interface services building the real control panel, and helpers for the lock word.

#include "../../QtTestSupport.h"
#include "support/FamilyPanelFixture.h"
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

// The family's services installed for the test's devices.
class CRZ6TestServices
{
public:
    CRZ6TestServices() { m_pcPrevious = pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, &m_cServices); }
    ~CRZ6TestServices() { pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, m_pcPrevious); }

private:
    CRZ6QtUIServices m_cServices;
    IDeviceUIServices* m_pcPrevious = nullptr;
};

class RZ6PanelTest : public CFamilyPanelFixture<CRZ6Device, CRZ6ControlPanel>
{
protected:
    void SetUp() override
    {
        // A context menu is dismissed at once and counted.
        m_fnPreviousMenuDriver = CDialogRunner::fnSetMenuDriver(
            [this](QMenu&) -> QAction*
            {
                ++m_nMenusShown;
                return nullptr;
            });
        CFamilyPanelFixture::SetUp();
    }
    void TearDown() override
    {
        CFamilyPanelFixture::TearDown();
        CDialogRunner::fnSetMenuDriver(m_fnPreviousMenuDriver);
    }
    int32_t lModel() const override { return 301; }

    void vResize(int32_t w, int32_t h) { panel().vResize(CXPRect{0, 0, w, h}); }
    // Locked with the restricted panel (PIN 1234), with these restriction bits.
    void vRestrict(uint32_t ulFlags)
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cInfo.ulLockCode = 1234 | 0x20000;
        m_pcDevice->m_cInfo.ulRestrictionFlags = ulFlags;
    }
    // The device's own command through the core, as a panel button gives it.
    void vCommand(int32_t lMthd, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0, uint32_t ulValue = 1)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{id(), -1, lObj, lMthd, lEx1, lEx2};
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        std::vector<CXPRect> vecDirty;
        CExecuteFlags cFlags;
        cFlags.bSend = true;
        cFlags.bLinks = true;
        cFlags.bPeers = true;
        m_pcCore->ulExecuteCommand(v, &vecDirty, &panel(), cFlags);
        QCoreApplication::processEvents();
    }

    CRZ6TestServices m_cServices;
    CDialogRunner::MenuDriver m_fnPreviousMenuDriver;
    int m_nMenusShown = 0;
};

} // namespace rz6panel
