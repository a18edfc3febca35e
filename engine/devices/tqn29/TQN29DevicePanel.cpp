// The TQN29 device's side of its control panel: built through the family's interface services on the
// main thread, kept for the device's life and reached by the reply handlers through m_fnPanel.

#include "devices/tqn29/TQN29Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/UnitInfoText.h"
#include "foundation/ByteOrder.h"
#include "devices/tqn29/TQN29Panel.h"

#include <mutex>
#include <string>

CBaseControlPanel* CTQN29Device::pcGetControlPanel()
{
    return m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CTQN29Device::pcGetDevicePanel() const
{
    return pcFamilyPanel();
}

void CTQN29Device::vBuildControlPanel()
{
    if (m_pControlPanel)
        return;
    CCore* pCore = m_pCore ? m_pCore : g_pCore;
    if (pCore && pCore->bIsCommsThread())
        return;
    IDeviceUIServices* pcUI = pcGetDeviceUIServices(TQN29_DEVICE_FAMILY);
    if (!pcUI)
        return;
    std::unique_ptr<IDevicePanel> pcBuilt(pcUI->pcCreateControlPanel(*this, pCore));
    auto* pcTQN29 = dynamic_cast<ITQN29Panel*>(pcBuilt.get());
    if (!pcTQN29)
        return;
    std::unique_ptr<ITQN29Panel> pcPanel(pcTQN29);
    (void)pcBuilt.release();
    pcPanel->vSetShowGlobalEQ(m_bShowGlobalEQ);
    // The reply handlers read the panel pointer under the comms mutex.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_pControlPanel = std::move(pcPanel);
}

CXPString CTQN29Device::strGetDeviceInfoText() const
{
    // The serial number is the production record's word at byte 72.
    std::string s = strSerialNumberLine(ulGet32(m_ucProductionInfo.data() + 72));
    if (s.empty())
        s = "\n";
    s += strUnitInfoLines(m_sDeviceInfo.aucMAC, m_sDeviceInfo.ulSampleRate, m_sDeviceInfo.ulFirmwareVersion);
    s += "Message Error Count : " + std::to_string(m_ulStatusWord) + "\n";
    return CXPString(s);
}
