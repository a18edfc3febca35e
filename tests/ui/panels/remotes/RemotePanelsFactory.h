#pragma once
// The interface's side-panel factory as far as the core reaches the wall remotes' panels through it
// (what the toolkit's panel factory does for them): its refresh of the remote panels and its
// removal of a device's targets. Construct it before the core, which takes the factory installed
// when it is made.

#include "support/QuietSidePanelFactory.h"
#include "ui/toolkit/RemoteEditorPanel.h"

class CRemotePanelsFactory : public CQuietSidePanelFactory
{
public:
    void vUpdateRemoteControls(CBaseControlPanel* pPanel) override
    {
        IRemoteEditorPanel::vUpdateEditorControlsOf(pPanel);
    }
    bool bRemoveDeviceFromRemotePanel(CBaseControlPanel* pPanel, CDevice* pDevice) override
    {
        return IRemoteEditorPanel::bRemoveDeviceTargetsOf(pPanel, pDevice);
    }
};
