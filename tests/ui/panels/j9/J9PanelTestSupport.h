#pragma once
// Shared by the J9 panel tests, on the family panel fixture (support/FamilyPanelFixture.h): the
// family's Qt interface services building the real control panel, a context menu that is counted
// and dismissed, and the device's commands as the panel's buttons give them.

#include "../../QtTestSupport.h"
#include "support/FamilyPanelFixture.h"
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

// The family's services installed for the test's devices.
class CJ9TestServices
{
public:
    CJ9TestServices() { m_pcPrevious = pcSetDeviceUIServices(DEVICE_FAMILY_J9, &m_cServices); }
    ~CJ9TestServices() { pcSetDeviceUIServices(DEVICE_FAMILY_J9, m_pcPrevious); }

private:
    CJ9QtUIServices m_cServices;
    IDeviceUIServices* m_pcPrevious = nullptr;
};

class J9PanelTest : public CFamilyPanelFixture<CJ9Device, CJ9ControlPanel>
{
protected:
    void SetUp() override
    {
        // A context menu is dismissed at once; its titles are kept.
        m_fnPreviousMenuDriver = CDialogRunner::fnSetMenuDriver(
            [this](QMenu& cMenu) -> QAction*
            {
                ++m_nMenusShown;
                m_vecMenuTitles.clear();
                for (QAction* pc : cMenu.actions())
                    if (!pc->isSeparator())
                        m_vecMenuTitles.push_back(pc->text().toStdString());
                return nullptr;
            });
        CFamilyPanelFixture::SetUp();
    }
    void TearDown() override
    {
        CFamilyPanelFixture::TearDown();
        CDialogRunner::fnSetMenuDriver(m_fnPreviousMenuDriver);
    }
    // A four-output model of the maker's own brand unless a test says otherwise.
    int32_t lModel() const override { return 223; }

    void vResize(int32_t w, int32_t h) { panel().vResize(CXPRect{0, 0, w, h}); }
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
    void vSetRate(uint32_t ulRate)
    {
        m_pcDevice->m_sDeviceInfo.vSetSampleRate(ulRate);
        panel().vSetSampleRate(ulRate);
        QCoreApplication::processEvents();
    }

    CJ9TestServices m_cServices;
    CDialogRunner::MenuDriver m_fnPreviousMenuDriver;
    int m_nMenusShown = 0;
    std::vector<std::string> m_vecMenuTitles;
};

} // namespace j9panel
