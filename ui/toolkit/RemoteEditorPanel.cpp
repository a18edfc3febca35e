#include "ui/toolkit/RemoteEditorPanel.h"

#include "core/Core.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <mutex>

IRemoteEditorPanel::ERemoteEditor IRemoteEditorPanel::eEditorOf(CBaseControlPanel* pPanel)
{
    const IRemoteEditorPanel* pEditor = dynamic_cast<const IRemoteEditorPanel*>(pPanel);
    return pEditor ? pEditor->eGetRemoteEditor() : REMOTE_EDITOR_NONE;
}

namespace
{
// The core's refresh and its removal of a device reach a remote's editors from the main thread's
// message queue, where nothing holds the core's lock; the remote's replies replace its pages on
// the comms thread under that lock, so the editors read and change them under it too.
std::unique_lock<std::recursive_mutex> cLockCoreOf(const CBaseControlPanel* pPanel)
{
    if (!pPanel || !pPanel->m_pcCore)
        return {};
    return std::unique_lock<std::recursive_mutex>(pPanel->m_pcCore->m_cMutex);
}
} // namespace

void IRemoteEditorPanel::vUpdateEditorControlsOf(CBaseControlPanel* pPanel)
{
    if (auto* pEditor = dynamic_cast<IRemoteEditorPanel*>(pPanel))
    {
        const auto cLock = cLockCoreOf(pPanel);
        pEditor->vUpdateEditorControls();
    }
}

bool IRemoteEditorPanel::bRemoveDeviceTargetsOf(CBaseControlPanel* pPanel, CDevice* pDevice)
{
    auto* pEditor = dynamic_cast<IRemoteEditorPanel*>(pPanel);
    if (!pEditor)
        return false;
    const auto cLock = cLockCoreOf(pPanel);
    return pEditor->bRemoveDeviceTargets(pDevice);
}
