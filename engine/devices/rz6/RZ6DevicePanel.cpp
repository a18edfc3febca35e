// The RZ6 device's side of its control panel: built on first opening through the family's
// interface services, opened behind the PIN, its view and selection commands and what its view
// buttons show.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/ParamValues.h"
#include "devices/rz6/RZ6DeviceCommandSet.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/PlatformServices.h"

#include <mutex>

namespace
{
using RT = CRZ6ParameterTable;

// These are the method numbers that reach bExecutePanelCommand and cGetPanelValue in ulMthd.
// Values 0 to 6 are also the view numbers given to vSetView and compared with nGetView, so
// renumbering one changes both the command and the view it shows.
enum ERZ6PanelCommand : int32_t
{
    RZ6_PANEL_MAIN = 0,
    RZ6_PANEL_EQ = 1,
    RZ6_PANEL_DEQ = 2,
    RZ6_PANEL_GEQ = 3,
    RZ6_PANEL_PRESETS = 4,
    RZ6_PANEL_SYSTEM = 5,
    RZ6_PANEL_MONITOR = 6,
    RZ6_PANEL_SELECT_CHANNEL = 7,
    RZ6_PANEL_ROUTING = 9,
    RZ6_PANEL_LIMITERS = 10,
    RZ6_PANEL_RENAME_PRESET = 16,
    RZ6_PANEL_NEITHER = 30,
    RZ6_PANEL_LIBRARY = 39,
    RZ6_PANEL_MEASUREMENT = 48,
    RZ6_PANEL_MEASUREMENT_UPDATE = 1008,
};
} // namespace

// Null until vBuildControlPanel has stored a panel, so callers have to allow for a device whose
// panel was never opened.
CBaseControlPanel* CRZ6Device::pcGetControlPanel()
{
    return m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CRZ6Device::pcGetDevicePanel() const
{
    return m_pControlPanel.get();
}

void CRZ6Device::vRefreshPanelCurves(uint32_t ulCurves)
{
    // Compared as a whole value before the single bits are tested: a call that names only some of
    // the curves must not end in the full rebuild.
    if (ulCurves == RZ6_CURVES_ALL)
    {
        vRebuildPanelCurves();
        return;
    }
    IRZ6Panel* pcPanel = pcGetPanel();
    if (!pcPanel)
        return;
    if (ulCurves & RZ6_CURVES_PEQ)
        pcPanel->vSetChannelControlsDirty();
    if (ulCurves & RZ6_CURVES_DEQ)
        pcPanel->vSetDEQCurvesDirty();
    if (ulCurves & RZ6_CURVES_GEQ)
        pcPanel->vSetGEQCurvesDirty();
    if (ulCurves & RZ6_CURVES_COMPRESSOR)
        pcPanel->vUpdateCompressorGraphs();
}

// Builds the panel once and keeps it; later calls return at once. Each early return leaves
// m_pControlPanel null, so a build that could not be done now can be tried again by the next call.
void CRZ6Device::vBuildControlPanel()
{
    if (m_pControlPanel)
        return;
    CCore* pCore = m_pCore ? m_pCore : g_pCore;
    // The comms thread must not create the panel; the call is dropped there rather than queued,
    // and a later call from another thread builds it.
    if (pCore && pCore->bIsCommsThread())
        return;
    IDeviceUIServices* pcUI = pcGetDeviceUIServices(RZ6_DEVICE_FAMILY);
    if (!pcUI)
        return;
    std::unique_ptr<IDevicePanel> pcBuilt(pcUI->pcCreateControlPanel(*this, pCore));
    // The services hand out the general interface, while the device needs the RZ6 one. If the cast
    // fails, pcBuilt still owns the panel and destroys it on return.
    auto* pcRZ6 = dynamic_cast<IRZ6Panel*>(pcBuilt.get());
    if (!pcRZ6)
        return;
    // Ownership passes to the RZ6 pointer before pcBuilt lets go. Both hold the same object for a
    // moment, so the release has to follow directly, or the panel would be deleted twice.
    std::unique_ptr<IRZ6Panel> pcPanel(pcRZ6);
    (void)pcBuilt.release();
    // Set before the panel is stored in the member, so whoever finds the pointer finds the option
    // already in place.
    pcPanel->vSetShowGlobalEQ(m_bShowGlobalEQ);
    // The reply handlers read the panel pointer under the comms mutex.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_pControlPanel = std::move(pcPanel);
}

void CRZ6Device::vOpenControlPanel()
{
    // The gate comes first: when it refuses, there is no reachability question and no panel is
    // built.
    if (!m_pcCommands->bMayOpenPanel())
        return;
    m_bShiftHeldAtOpen = CDeviceDialogs::bIsShiftKeyDown(*this);
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (pcCore && pcCore->m_bOnline && bSupportsDHCPReset() && !m_strIPAddress.m_strString.empty() &&
        pcCore->bIsDeviceOutOfReach(m_strIPAddress.m_strString, ulGetPrefixLength()))
    {
        // Whatever the answer, the panel stays closed; a yes only starts the DHCP reset.
        if (bShowMessageBox(CXPString("Unable to Open the Control Panel, the Device is Out of Reach.\n"
                                      "Would you like to Reset the Device to DHCP?"),
                            1))
            pcCore->vResetDeviceToDHCP(this);
        return;
    }
    vBuildControlPanel();
    // The build may have left no panel, so the pointer is tested again before it is shown.
    if (pcCore && m_pControlPanel)
        pcCore->vShowControlPanel(m_pControlPanel->pcGetBasePanel());
}

// Returns false only for a method it does not know. A known command returns true even without a
// panel, where it has no effect. Cases that break go on to the common redraw at the end; those
// that return true directly skip it.
bool CRZ6Device::bExecutePanelCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    IRZ6Panel* pcPanel = m_pControlPanel.get();
    // The sign is tested before the cast, since -1 would otherwise become a huge unsigned channel
    // number.
    const auto bChannel = [this](int32_t lChannel)
    { return lChannel >= 0 && static_cast<uint32_t>(lChannel) < ulGetNumChannels(); };
    switch (r.ulMthd)
    {
    case RZ6_PANEL_MAIN:
    case RZ6_PANEL_PRESETS:
    case RZ6_PANEL_SYSTEM:
    case RZ6_PANEL_MONITOR:
        if (pcPanel)
            pcPanel->vSetView(r.ulMthd);
        break;
    case RZ6_PANEL_EQ:
        if (pcPanel)
        {
            // The channel EQ thumbnails name their channel; the view button keeps the selection.
            uint32_t ulChannel = pcPanel->ulGetSelectedChannel();
            // With ulExData1 = 1 and ulExData2 = 3, channel 3 is selected if the model has it;
            // with anything else the current selection is selected again.
            if (r.ulExData1 == 1 && bChannel(r.ulExData2))
                ulChannel = static_cast<uint32_t>(r.ulExData2);
            pcPanel->vSelectChannel(ulChannel);
            pcPanel->vSetView(RZ6_PANEL_EQ);
        }
        break;
    case RZ6_PANEL_DEQ:
    case RZ6_PANEL_GEQ:
        if (pcPanel)
        {
            pcPanel->vSetView(r.ulMthd);
            pcPanel->vSelectChannel(pcPanel->ulGetSelectedChannel());
        }
        break;
    case RZ6_PANEL_SELECT_CHANNEL:
        if (pcPanel && bChannel(r.ulObj))
        {
            pcPanel->vSelectChannel(static_cast<uint32_t>(r.ulObj));
            // Setting the view it already has makes the panel show that view for the new channel.
            pcPanel->vSetView(pcPanel->nGetView());
        }
        break;
    case RZ6_PANEL_ROUTING:
    case RZ6_PANEL_LIMITERS:
    case RZ6_PANEL_NEITHER:
        if (pcPanel)
        {
            // The requested page is stored before the main view is set, so the main view can pick
            // it up. After RZ6_PANEL_NEITHER the stored value is 30, which matches neither the
            // routing nor the limiter button, and both read as off.
            pcPanel->vSetRequestedView(static_cast<uint32_t>(r.ulMthd));
            pcPanel->vSetView(RZ6_PANEL_MAIN);
        }
        break;
    case RZ6_PANEL_RENAME_PRESET:
        // The range test must stay ahead of the array access, as the selected preset may be no
        // valid index.
        if (pcPanel && m_ulSelectedPreset < RZ6_NUM_PRESETS && m_abPresetUsed[m_ulSelectedPreset] == 1)
            pcPanel->vStartPresetRename();
        return true;
    case RZ6_PANEL_LIBRARY:
        if (pcPanel)
        {
            pcPanel->vSetLibraryShown(!pcPanel->bIsLibraryShown());
            pcPanel->vSetView(RZ6_PANEL_MAIN);
        }
        break;
    case RZ6_PANEL_MEASUREMENT:
        if (pcPanel)
        {
            pcPanel->vSetMeasurementShown(!pcPanel->bIsMeasurementShown());
            pcPanel->vSetView(pcPanel->nGetView());
        }
        break;
    case RZ6_PANEL_MEASUREMENT_UPDATE:
        // The core's reset of what the panels show of the measurement program; the list asks for
        // its own redraw.
        if (pcPanel)
            pcPanel->vUpdateSmaartControl();
        return true;
    default:
        return false;
    }
    if (pcPanel)
        vPostOrSendPanelMessage(m_pCore ? m_pCore : g_pCore, UIMSG_REDRAW_PANEL_ALL,
                                reinterpret_cast<uint64_t>(pcPanel->pcGetBasePanel()));
    return true;
}

// Gives the on/off state of the panel's buttons. Methods without a branch here, RZ6_PANEL_LIBRARY
// among them, read as off.
CParamValue CRZ6Device::cGetPanelValue(const ParamRef& r) const
{
    const IRZ6Panel* pcPanel = m_pControlPanel.get();
    // Without a panel there is nothing to show.
    if (!pcPanel)
        return CParamValues::cValue(r, PVT_EMPTY, 0);
    uint32_t ulOn = 0;
    {
        const int32_t nView = pcPanel->nGetView();
        // For example, with view 2 showing, method 2 reads as on and methods 0, 1 and 3 to 6 as
        // off.
        if (r.ulMthd >= RZ6_PANEL_MAIN && r.ulMthd <= RZ6_PANEL_MONITOR)
            ulOn = nView == r.ulMthd;
        else if (r.ulMthd == RZ6_PANEL_SELECT_CHANNEL)
            ulOn = r.ulObj >= 0 &&
                   bAreChannelsLinked(static_cast<uint32_t>(r.ulObj), pcPanel->ulGetSelectedChannel());
        else if (r.ulMthd == RZ6_PANEL_ROUTING || r.ulMthd == RZ6_PANEL_LIMITERS)
            ulOn =
                nView == RZ6_PANEL_MAIN && pcPanel->ulGetRequestedView() == static_cast<uint32_t>(r.ulMthd);
        else if (r.ulMthd == RZ6_PANEL_MEASUREMENT)
            ulOn = pcPanel->bIsMeasurementShown();
    }
    return CParamValues::cValue(r, PVT_ONOFF, ulOn);
}

void CRZ6Device::vGoOffline()
{
    CDSPDevice::vGoOffline();
    // The redraw is queued after the base class has gone offline, so that it shows the new state;
    // a hidden panel gets none.
    if (IRZ6Panel* pcPanel = pcGetPanel(); pcPanel && pcPanel->bIsShown())
        PostUIMessage(m_pCore ? m_pCore : g_pCore, UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel()), 0);
}
