// The J9 device's side of its control panel: built on first opening through the family's interface
// services, its view and channel commands and what its view and channel buttons show, and the
// panel's refreshes after settings were replaced.

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/j9/J9Panel.h"
#include "foundation/PlatformServices.h"

#include <mutex>

namespace
{
enum EJ9PanelCommand : int32_t
{
    J9_PANEL_MIXER = 0,
    J9_PANEL_EQ = 1,
    J9_PANEL_DEQ = 2,
    J9_PANEL_SELECT_CHANNEL = 3,
    J9_PANEL_RENAME_PRESET = 11,
};
} // namespace

CBaseControlPanel* CJ9Device::pcGetControlPanel()
{
    return m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CJ9Device::pcGetDevicePanel() const
{
    return m_pControlPanel.get();
}

void CJ9Device::vBuildControlPanel()
{
    if (m_pControlPanel)
        return;
    CCore* pCore = pcGetCore();
    if (pCore && pCore->bIsCommsThread())
        return;
    IDeviceUIServices* pcUI = pcGetDeviceUIServices(DEVICE_FAMILY_J9);
    if (!pcUI)
        return;
    std::unique_ptr<IDevicePanel> pcBuilt(pcUI->pcCreateControlPanel(*this, pCore));
    auto* pcJ9 = dynamic_cast<IJ9Panel*>(pcBuilt.get());
    if (!pcJ9)
        return;
    std::unique_ptr<IJ9Panel> pcPanel(pcJ9);
    (void)pcBuilt.release();
    pcPanel->vSetSampleRate(m_sDeviceInfo.ulGetSampleRate());
    // The reply handlers read the panel pointer under the comms mutex.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_pControlPanel = std::move(pcPanel);
}

void CJ9Device::vOpenControlPanel()
{
    vBuildControlPanel();
    CCore* pcCore = pcGetCore();
    if (pcCore && m_pControlPanel)
        pcCore->vShowControlPanel(m_pControlPanel->pcGetBasePanel());
}

bool CJ9Device::bExecutePanelCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    IJ9Panel* pcPanel = m_pControlPanel.get();
    const auto bChannel = [this](int32_t lChannel)
    { return lChannel >= 0 && static_cast<uint32_t>(lChannel) < ulGetNumChannels(); };
    switch (r.ulMthd)
    {
    case J9_PANEL_MIXER:
        if (pcPanel)
            pcPanel->vSetView(J9_PANEL_MIXER);
        break;
    case J9_PANEL_EQ:
    case J9_PANEL_DEQ:
        // The view buttons start at channel 0 (their ExData2); an EQ thumbnail names its channel.
        if (pcPanel)
        {
            pcPanel->vSelectChannel(bChannel(r.ulExData2) ? static_cast<uint32_t>(r.ulExData2) : 0);
            pcPanel->vSetView(r.ulMthd);
        }
        break;
    case J9_PANEL_SELECT_CHANNEL:
        if (pcPanel && bChannel(r.ulObj))
        {
            pcPanel->vSelectChannel(static_cast<uint32_t>(r.ulObj));
            pcPanel->vSetView(pcPanel->nGetView());
        }
        break;
    case J9_PANEL_RENAME_PRESET:
        // An empty slot too: its field opens with "--" (a double click opens one over used slots only).
        if (pcPanel)
            pcPanel->vBeginPresetRename();
        return true;
    default:
        return false;
    }
    if (pcPanel)
        vPostOrSendPanelMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL,
                                reinterpret_cast<uint64_t>(pcPanel->pcGetBasePanel()));
    return true;
}

CParamValue CJ9Device::cGetPanelValue(const ParamRef& r) const
{
    const IJ9Panel* pcPanel = m_pControlPanel.get();
    uint32_t ulOn = 0;
    if (pcPanel)
    {
        if (r.ulMthd == J9_PANEL_SELECT_CHANNEL)
            ulOn = r.ulObj >= 0 && static_cast<uint32_t>(r.ulObj) == pcPanel->ulGetSelectedChannel();
        else
            ulOn = pcPanel->nGetView() == r.ulMthd;
    }
    return familyparams::cValueOf(r, PVT_ONOFF, ulOn);
}

void CJ9Device::vUpdatePanelSampleRate()
{
    if (IJ9Panel* pcPanel = m_pControlPanel.get())
    {
        pcPanel->vSetSampleRate(m_sDeviceInfo.ulGetSampleRate());
        pcPanel->vSetView(pcPanel->nGetView());
    }
}
