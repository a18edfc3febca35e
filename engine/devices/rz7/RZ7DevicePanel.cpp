// The RZ7 device's side of its control panel: built on first opening through the family's
// interface services.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz7/RZ7Panel.h"

#include <mutex>

CBaseControlPanel* CRZ7Device::pcGetControlPanel()
{
    return m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CRZ7Device::pcGetDevicePanel() const
{
    return pcFamilyPanel();
}

void CRZ7Device::vBuildControlPanel()
{
    if (m_pControlPanel)
        return;
    CCore* pCore = m_pCore ? m_pCore : g_pCore;
    if (pCore && pCore->bIsCommsThread())
        return;
    IDeviceUIServices* pcUI = pcGetDeviceUIServices(RZ7_DEVICE_FAMILY);
    if (!pcUI)
        return;
    std::unique_ptr<IDevicePanel> pcBuilt(pcUI->pcCreateControlPanel(*this, pCore));
    auto* pcRZ7 = dynamic_cast<IRZ7Panel*>(pcBuilt.get());
    if (!pcRZ7)
        return;
    std::unique_ptr<IRZ7Panel> pcPanel(pcRZ7);
    (void)pcBuilt.release();
    pcPanel->vSetShowGlobalEQ(m_bShowGlobalEQ);
    // The reply handlers write the information and read the panel pointer under the comms mutex: the
    // rate is read where the panel is put in, so that a rate the unit reports meanwhile reaches it
    // (from the reply, after this one). The panel's own work runs outside the mutex.
    uint32_t ulRate = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_pControlPanel = std::move(pcPanel);
        ulRate = m_cDeviceInfo.ulSampleRate;
    }
    m_pControlPanel->vSetSampleRate(ulRate);
}
