#pragma once
// Shared by the RZ8 panel tests, on the family panel fixture (support/FamilyPanelFixture.h): the
// family's real interface services and the model object factory, so that undo steps replay.

#include "../../QtTestSupport.h"
#include "support/FamilyPanelFixture.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Device.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>

namespace rz8panel
{

class RZ8PanelTest : public CFamilyPanelFixture<CRZ8Device, CRZ8ControlPanel>
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousServices = pcSetRZ8UIServices(&m_cServices);
        CFamilyPanelFixture::SetUp();
    }
    void TearDown() override
    {
        CFamilyPanelFixture::TearDown();
        pcSetRZ8UIServices(m_pcPreviousServices);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    int32_t lModel() const override { return RZ8_MODEL_GF73; }

    // A device-level command through the core, as a control sends it.
    void vCommand(int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0, uint32_t ulValue = 1)
    {
        CParamValue v(ParamRef{id(), -1, 0, lMethod, lEx1, lEx2});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr,
                                   CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }

    // The view's size changes as the hosting view's does: the size stored, then the layout.
    void vResize(int32_t w, int32_t h)
    {
        panel().vSetViewSize(w, h);
        panel().vResize(CXPRect{0, 0, w, h});
    }

    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    CRZ8QtUIServices m_cServices;
    IRZ8UIServices* m_pcPreviousServices = nullptr;
};

} // namespace rz8panel
