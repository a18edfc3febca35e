/*
 * Shows a device's control panel, or offers a DHCP reset instead when the device is online but out
 * of reach.
 */
#include "devices/common/PanelOpening.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"

void CPanelOpening::vShowUnlessOutOfReach(CDevice& d)
{
    CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore;
    if (!pcCore)
        return;
    const std::string& strIP = d.m_strIPAddress.m_strString;
    // The reach test runs only with a known address.
    if (pcCore->m_bOnline && d.bSupportsDHCPReset() && !strIP.empty() &&
        pcCore->bIsDeviceOutOfReach(strIP, d.ulGetPrefixLength()))
    {
        if (bShowMessageBox(
                CXPString("Unable to open the control panel, the Device is out of reach.\nWould you "
                          "like to Reset the Device to DHCP?"),
                1))
            pcCore->vResetDeviceToDHCP(&d);
        // The panel stays closed whether or not the reset was accepted.
        return;
    }
    if (CBaseControlPanel* pcPanel = d.pcGetControlPanel())
        pcCore->vShowControlPanel(pcPanel);
}
