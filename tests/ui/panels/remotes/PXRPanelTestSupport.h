#pragma once
// Shared by the button remote panel tests: a core with one button remote, its panel built by the
// family's Qt services as opening it does and laid out at the design size, pages made directly in
// the device's slots, and the device's commands through the core as the panel's controls give them.

#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "core/ParamValue.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRItemData.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"
#include "model/RemoteSourceState.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceUIServices.h"
#include "ui/QtGraphicsSuite.h"
#include "ui/panels/remotes/PXRControlPanel.h"
#include "ui/panels/remotes/PXRQtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace pxrpanel
{

class PXRPanelTest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
        m_pcDevice = pcAddRemote();
        m_cPlatform.vClearMessages();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcCore.reset();
    }

    CPXRDevice* pcAddRemote()
    {
        auto* p = new CPXRDevice(m_pcCore.get(), CPXRDevice::MODEL, ++m_lNextId, CXPString("Lobby"));
        m_pcCore->vAddDevice(p, 0, false);
        p->pcGetPanel(); // built as opening it does
        return p;
    }

    CPXRControlPanel& panel() { return *static_cast<CPXRControlPanel*>(m_pcDevice->pcGetControlPanel()); }
    int32_t id() const { return m_pcDevice->m_ulDeviceId; }

    void vResize(int32_t w, int32_t h) { panel().vResize(CXPRect{0, 0, w, h}); }

    // A page of the kind in the next free slot, selected; its item.
    template <class TItem> TItem& cAddPage(int32_t lType, const char* pszName = "Page")
    {
        const uint32_t n = m_pcDevice->ulGetPageCount();
        m_pcDevice->m_apcPages[n] = pcCreatePXRItem(lType, pszName);
        m_pcDevice->m_nSelectedPage = static_cast<int32_t>(n);
        return static_cast<TItem&>(*m_pcDevice->m_apcPages[n]);
    }

    // The device's own command through the core, as a panel control gives it.
    void vCommand(int32_t lMthd, uint32_t ulValue = 1, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{id(), -1, 0, lMthd, lEx1, lEx2};
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        std::vector<CXPRect> vecDirty;
        CExecuteFlags cFlags;
        cFlags.bSend = true;
        m_pcCore->ulExecuteCommand(v, &vecDirty, &panel(), cFlags);
        QCoreApplication::processEvents();
    }

    // A target of a device by id (no MAC), on an object and channel.
    static CRemoteParamTarget cTarget(int32_t lDevice, int32_t lObject, int32_t lChannel,
                                      uint8_t ucMACLast = 0)
    {
        CRemoteParamTarget t;
        t.m_ucMAC[5] = ucMACLast;
        t.m_alWords[1] = lObject;
        t.m_alWords[2] = lChannel;
        t.m_alWords[5] = lDevice;
        return t;
    }

    CHeadlessPlatformServices m_cPlatform;
    CScopedDeviceUIServices<CPXRQtUIServices> m_cServices{DEVICE_FAMILY_PXR};
    std::unique_ptr<CCore> m_pcCore;
    CPXRDevice* m_pcDevice = nullptr; // owned by the core
    int32_t m_lNextId = 0;
};

} // namespace pxrpanel
