#include "ui/toolkit/RemoteEditorPanel.h"

#include "ui/toolkit/BaseControlPanel.h"

IRemoteEditorPanel::ERemoteEditor IRemoteEditorPanel::eEditorOf(CBaseControlPanel* pPanel)
{
    const IRemoteEditorPanel* pEditor = dynamic_cast<const IRemoteEditorPanel*>(pPanel);
    return pEditor ? pEditor->eGetRemoteEditor() : REMOTE_EDITOR_NONE;
}

void IRemoteEditorPanel::vUpdateEditorControlsOf(CBaseControlPanel* pPanel)
{
    if (auto* pEditor = dynamic_cast<IRemoteEditorPanel*>(pPanel))
        pEditor->vUpdateEditorControls();
}

bool IRemoteEditorPanel::bRemoveDeviceTargetsOf(CBaseControlPanel* pPanel, CDevice* pDevice)
{
    auto* pEditor = dynamic_cast<IRemoteEditorPanel*>(pPanel);
    return pEditor && pEditor->bRemoveDeviceTargets(pDevice);
}
