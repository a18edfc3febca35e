#pragma once
// The base of the interface's side-panel factory (the object the core reaches panels through). The
// core names panels only as CBaseControlPanel pointers; this base carries its calls on them to the
// panel base: closing a panel's window, the shown flag, measurement traces and the parameter and
// meter fan-out. Making and freeing the side panels and their own operations stay with the
// subclass that knows them.

#include "core/SidePanelFactory.h"

class CControlPanelFactory : public ISidePanelFactory
{
public:
    ~CControlPanelFactory() override;

    // CBaseControlPanel::vCloseHostWindow.
    void vCloseHostWindow(CBaseControlPanel* pPanel) override;
    // The panel is shown in a window of its own (m_bOwnWindow).
    bool bIsPanelShown(CBaseControlPanel* pPanel) override;
    void vOnLibraryChanged(CBaseControlPanel* pPanel) override;
    // A wall remote's panel (IRemoteEditorPanel): its editors shown again, and a removed device's
    // targets taken out of its items. Any other panel is left alone.
    void vUpdateRemoteControls(CBaseControlPanel* pPanel) override;
    bool bRemoveDeviceFromRemotePanel(CBaseControlPanel* pPanel, CDevice* pDevice) override;
    // CBaseControlPanel::vOnRTAData (on the measurement stream's thread).
    void vOnRTAData(CBaseControlPanel* pPanel, const MeasurementTrace& vecPoints, uint32_t ulSlot,
                    int32_t lGainOffset) override;
    // CBaseControlPanel::vOnParamChanged and vOnMeterChanged (on the comms thread too).
    void vOnParamChanged(CBaseControlPanel* pPanel, const CParamValue& cValue,
                         std::vector<CXPRect>& vecRects) override;
    void vOnMeterChanged(CBaseControlPanel* pPanel, const CParamValue& cValue,
                         std::vector<CXPRect>& vecRects) override;
};
