/*
 * Passes the core's calls on a panel pointer to the panel itself. A null pointer makes the direct
 * calls do nothing and the shown flag read false; the two remote-panel calls hand the pointer
 * unchecked to static functions of IRemoteEditorPanel. Nothing is stored or locked here, so each
 * call runs on the caller's thread.
 */
#include "ui/toolkit/ControlPanelFactory.h"

#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/RemoteEditorPanel.h"

CControlPanelFactory::~CControlPanelFactory() = default;

void CControlPanelFactory::vCloseHostWindow(CBaseControlPanel* pPanel)
{
    if (pPanel)
        pPanel->vCloseHostWindow();
}

// The null test must come first, since the flag is read straight from the panel.
bool CControlPanelFactory::bIsPanelShown(CBaseControlPanel* pPanel)
{
    return pPanel && pPanel->m_bOwnWindow != 0;
}

void CControlPanelFactory::vOnLibraryChanged(CBaseControlPanel* pPanel)
{
    if (pPanel)
        pPanel->vOnLibraryChanged();
}

void CControlPanelFactory::vOnRTAData(CBaseControlPanel* pPanel, const MeasurementTrace& vecPoints,
                                      uint32_t ulSlot, int32_t lGainOffset)
{
    if (pPanel)
        pPanel->vOnRTAData(vecPoints, ulSlot, lGainOffset);
}

void CControlPanelFactory::vOnParamChanged(CBaseControlPanel* pPanel, const CParamValue& cValue,
                                           std::vector<CXPRect>& vecRects)
{
    if (pPanel)
        pPanel->vOnParamChanged(cValue, vecRects);
}

void CControlPanelFactory::vOnMeterChanged(CBaseControlPanel* pPanel, const CParamValue& cValue,
                                           std::vector<CXPRect>& vecRects)
{
    if (pPanel)
        pPanel->vOnMeterChanged(cValue, vecRects);
}

void CControlPanelFactory::vUpdateRemoteControls(CBaseControlPanel* pPanel)
{
    IRemoteEditorPanel::vUpdateEditorControlsOf(pPanel);
}

// The result is whatever the remote panel's function reports.
bool CControlPanelFactory::bRemoveDeviceFromRemotePanel(CBaseControlPanel* pPanel, CDevice* pDevice)
{
    return IRemoteEditorPanel::bRemoveDeviceTargetsOf(pPanel, pDevice);
}
