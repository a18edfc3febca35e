#include "ui/toolkit/RemoteEditorPanel.h"

#include "ui/toolkit/BaseControlPanel.h"

IRemoteEditorPanel::ERemoteEditor IRemoteEditorPanel::eEditorOf(CBaseControlPanel* pPanel)
{
    const IRemoteEditorPanel* pEditor = dynamic_cast<const IRemoteEditorPanel*>(pPanel);
    return pEditor ? pEditor->eGetRemoteEditor() : REMOTE_EDITOR_NONE;
}
