#pragma once
// What the wall-remote editor lists ask of the panel that owns them: which editor it is (the button
// remote's panel, the touch remote's panel or the remote-file editor), which chooses the command a
// rename sends, and whether every device a page item targets is available. The editor panels
// implement it next to CBaseControlPanel; a list on any other panel finds no editor.

#include <cstdint>

class CBaseControlPanel;
class CDevice;

class IRemoteEditorPanel
{
public:
    enum ERemoteEditor : int32_t
    {
        REMOTE_EDITOR_NONE = 0,
        REMOTE_EDITOR_PXR = 1,         // CPXRControlPanel, the button remote
        REMOTE_EDITOR_HB6 = 2,         // CHB6ControlPanel, the touch remote
        REMOTE_EDITOR_REMOTE_FILE = 3, // CRemoteFileConfigPanel
    };

    virtual ~IRemoteEditorPanel() = default;
    virtual ERemoteEditor eGetRemoteEditor() const = 0;
    // Every target device of page n is known and online (the remotes' page lists draw the other
    // pages in yellow).
    virtual bool bPageItemDevicesAvailable(uint32_t ulItem) = 0;

    // A wall remote's panel shows its editors again from the remote and the devices of the system (the
    // core's refresh of the remote panels, after a device joined or left).
    virtual void vUpdateEditorControls() {}
    // A device left the system: its targets without a MAC leave the remote's items; true when any
    // did. The editors without such targets keep the base's answer.
    virtual bool bRemoveDeviceTargets(CDevice* /*pDevice*/) { return false; }

    // The editor a panel is, or REMOTE_EDITOR_NONE.
    static ERemoteEditor eEditorOf(CBaseControlPanel* pPanel);
    // The two operations above on a panel that is a remote editor; nothing (false) for another.
    static void vUpdateEditorControlsOf(CBaseControlPanel* pPanel);
    static bool bRemoveDeviceTargetsOf(CBaseControlPanel* pPanel, CDevice* pDevice);
};
