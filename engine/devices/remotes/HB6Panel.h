#pragma once
// What the touch remote's device engine needs of its control panel beyond what either wall remote's
// panel gives (IWallRemotePanel): its views and the editors of its own pane types and timed
// presets. The panel (CHB6ControlPanel) implements it next to its CBaseControlPanel base; the
// family's interface services (IHB6UIServices) build it.

#include "devices/remotes/WallRemotePanel.h"

#include <cstdint>

class IHB6Panel : public IWallRemotePanel
{
public:
    // Views, numbered by the command ids that choose them.
    enum : int32_t
    {
        VIEW_PANES = 75,
        VIEW_TIMED_PRESETS = 76,
        VIEW_SETTINGS = 77,
    };

    virtual void vAddTimedPresetTarget() {}
    virtual void vRemoveTimedPresetTarget() {}
    virtual void vAddKVXSourceState() {}
    virtual void vRemoveKVXSourceState() {}
    virtual void vAddKVXChannelTarget() {}
    virtual void vRemoveKVXChannelTarget() {}
    virtual void vAddKVXGainTarget() {}
    virtual void vRemoveKVXGainTarget() {}
    virtual void vRefreshKVXSourceSelectEditor() {}
};
