#pragma once
// Shared by the K37 panel tests, on the family panel fixture (support/FamilyPanelFixture.h): interface
// services that build the real control panel, the undo steps the controls record, the panel at 48 kHz.

#include "../../QtTestSupport.h"
#include "support/FamilyPanelFixture.h"
#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37UIServices.h"
#include "graphics/GraphicsContext.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace k37panel
{

// Builds the real panel for every device; the progress dialogs are not shown.
class CPanelUIServices : public IK37UIServices
{
public:
    CPanelUIServices() { m_pcPrevious = pcSetK37UIServices(this); }
    ~CPanelUIServices() override { pcSetK37UIServices(m_pcPrevious); }
    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override
    {
        return new CK37ControlPanel(&static_cast<CK37Device&>(cDevice), pCore);
    }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }

private:
    IK37UIServices* m_pcPrevious = nullptr;
};

struct CRecordedUndo
{
    CBaseControlPanel* pcOwner;
    std::vector<CParamValue> vecValues;
};

class K37PanelTest : public CFamilyPanelFixture<CK37Device, CK37ControlPanel>
{
protected:
    void SetUp() override
    {
        m_fnPreviousRecorder = CBaseControl::fnSetUndoRecorder(
            [this](CBaseControlPanel* p, std::vector<CParamValue>&& v) {
                m_vecUndo.push_back({p, std::move(v)});
            });
        CFamilyPanelFixture::SetUp();
        // The panel tests run at 48 kHz (all views and labels) unless a test says otherwise, as
        // after the device reported its rate.
        m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 48000;
        panel().vSetSampleRate(48000);
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        CBaseControl::fnSetUndoRecorder(m_fnPreviousRecorder);
        CFamilyPanelFixture::TearDown();
    }

    int32_t lModel() const override { return 201; }

    void vResize(int32_t w, int32_t h) { panel().vResize(CXPRect{0, 0, w, h}); }

    CPanelUIServices m_cServices;
    std::vector<CRecordedUndo> m_vecUndo;
    CBaseControl::UndoRecorder m_fnPreviousRecorder;
};

inline bool bSameRect(const CXPRect& a, const CXPRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace k37panel
