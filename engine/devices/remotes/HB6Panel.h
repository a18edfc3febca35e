#pragma once
// What the touch remote's device engine needs of its control panel beyond what every family's panel
// gives (IDevicePanel): the controls read again from the model, and the editor lists whose own
// selections decide what a target command adds or removes. The panel (CHB6ControlPanel) implements
// it next to its CBaseControlPanel base; the family's interface services (IHB6UIServices) build it.
//
// The device owns the panel and deletes it through this interface. The device calls it on the main
// thread only (from its commands); every default does nothing, so that a panel without an editor
// leaves the model as it is.

#include "devices/common/DevicePanel.h"
#include "foundation/XPPoint.h"

#include <cstdint>

class IHB6Panel : public IDevicePanel
{
public:
    // Views, numbered by the command ids that choose them.
    enum : int32_t
    {
        VIEW_PANES = 75,
        VIEW_TIMED_PRESETS = 76,
        VIEW_SETTINGS = 77,
    };

    // Every control reads its value again.
    virtual void vUpdateControls() {}
    // In-place rename of the selected row of the page list.
    virtual void vBeginRenamePage() {}

    // The editors' list operations: each adds the row chosen in an "available" list to the selected
    // pane (or state, or timed preset), or removes the row chosen in the pane's own list.
    virtual void vAddPresetTarget() {}
    virtual void vRemovePresetTarget() {}
    virtual void vAddGainTarget() {}
    virtual void vRemoveGainTarget() {}
    virtual void vAddRoutingTarget() {}
    virtual void vRemoveRoutingTarget() {}
    virtual void vAddSourceOutput() {}
    virtual void vRemoveSourceOutput() {}
    virtual void vAddStateSource() {}
    virtual void vRemoveStateSource() {}
    virtual void vAddSourceState() {}
    virtual void vRemoveSourceState() {}
    virtual void vAddTimedPresetTarget() {}
    virtual void vRemoveTimedPresetTarget() {}
    virtual void vAddKVXSourceState() {}
    virtual void vRemoveKVXSourceState() {}
    virtual void vAddKVXChannelTarget() {}
    virtual void vRemoveKVXChannelTarget() {}
    virtual void vAddKVXGainTarget() {}
    virtual void vRemoveKVXGainTarget() {}
    virtual void vAddGFSeriesStateSource() {}
    virtual void vRemoveGFSeriesStateSource() {}
    virtual void vAddGFSeriesSourceState() {}
    virtual void vRemoveGFSeriesSourceState() {}
    // The state editors show the selected state again.
    virtual void vRefreshSourceSelectEditor() {}
    virtual void vRefreshKVXSourceSelectEditor() {}
    virtual void vRefreshGFSeriesSourceSelectEditor() {}

    // The row selected in the gain-target list of the gain editor, or -1.
    virtual int32_t nGetSelectedGainTargetRow() const { return -1; }
    // The GF-series editor's channel tree and its two lists.
    virtual bool bIsGainTreeLeafSelected() const { return false; }
    virtual void vFillSourceTypeCombo() {}
    virtual void vFillSourceChannelCombo(int32_t /*nSourceType*/) {}
    // Where the add-pane menu opens, in panel coordinates.
    virtual CXPPoint cGetAddPaneMenuPoint() const { return CXPPoint{}; }
};
