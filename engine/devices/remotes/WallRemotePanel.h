#pragma once
// What the device engine of either wall remote needs of its control panel beyond what every
// family's panel gives (IDevicePanel): the controls read again from the model, and the editor lists
// whose own selections decide what a target command adds or removes. A remote's panel implements it
// (or its family's interface derived from it) next to its CBaseControlPanel base.
//
// The device owns the panel and deletes it through this interface. The device calls it on the main
// thread only (from its commands); every default does nothing, so that a panel without an editor
// leaves the model as it is.

#include "core/DevicePanel.h"
#include "foundation/XPPoint.h"

#include <cstdint>

class IWallRemotePanel : public IDevicePanel
{
public:
    // Every control reads its value again.
    virtual void vUpdateControls() {}
    // In-place rename of the selected row of the page list.
    virtual void vBeginRenamePage() {}

    // The editors' list operations: each adds the row chosen in an "available" list to the selected
    // page (or state), or removes the row chosen in the page's own list.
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
    virtual void vAddGFSeriesStateSource() {}
    virtual void vRemoveGFSeriesStateSource() {}
    virtual void vAddGFSeriesSourceState() {}
    virtual void vRemoveGFSeriesSourceState() {}
    // The state editors show the selected state again.
    virtual void vRefreshSourceSelectEditor() {}
    virtual void vRefreshGFSeriesSourceSelectEditor() {}

    // The row selected in the gain-target list of the gain editor, or -1.
    virtual int32_t nGetSelectedGainTargetRow() const { return -1; }
    // The GF-series editor's channel tree and its two lists.
    virtual bool bIsGainTreeLeafSelected() const { return false; }
    virtual void vFillSourceTypeCombo() {}
    virtual void vFillSourceChannelCombo(int32_t /*nSourceType*/) {}
    // Where the add-page menu opens, in panel coordinates.
    virtual CXPPoint cGetAddPaneMenuPoint() const { return CXPPoint{}; }
};
