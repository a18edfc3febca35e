#pragma once
// What the RZ8 device engine asks of its control panel beyond every family's panel
// (IDevicePanel). The panel lives in the interface; the family's interface services build it for
// a device (IDeviceUIServices::pcCreateControlPanel returns one of these for an RZ8 device). Every
// operation only changes panel state; redraws are asked for with interface messages.

#include "core/DevicePanel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IRZ8Panel : public IDevicePanel
{
public:
    // Kinds of the source indicators: routing groups 1-3 (analogue, AES, network outputs), 4 the
    // failover selectors, 5 the input sources, 6 the output sources.
    enum ESourceIndicator : int32_t
    {
        INDICATOR_ANALOGUE_OUTPUT = 1,
        INDICATOR_AES_OUTPUT = 2,
        INDICATOR_NETWORK_OUTPUT = 3,
        INDICATOR_FAILOVER = 4,
        INDICATOR_INPUT_SOURCE = 5,
        INDICATOR_OUTPUT_SOURCE = 6,
    };

    // Colours indicator (kind, index, selector) by the selector's source kind or failover mode.
    virtual void vSetSourceIndicatorColour(int32_t /*nIndicator*/, uint32_t /*ulIndex*/,
                                           uint32_t /*ulSelector*/, uint32_t /*ulKind*/)
    {
    }
    // Points the routing group's source indicator of physical output ulOutput at (kind, source).
    virtual void vSetRoutingSource(int32_t /*nGroup*/, uint32_t /*ulOutput*/, uint32_t /*ulKind*/,
                                   uint32_t /*ulSource*/)
    {
    }

    // ---- Parameter address space: the selections the device's parameters read -----------------------
    // The channel the channel views edit (0-15, -1 none), the selected module slot (-1 none), the
    // selected PEQ band (-1 none).
    virtual int32_t nGetEditedChannel() const { return -1; }
    virtual int32_t nGetSelectedModule() const { return -1; }
    virtual int32_t nGetSelectedBand() const { return -1; }
    // The sub-page of the channel view (view 1), of the output view (view 0) and of view 65, the
    // settings page and the preset page.
    virtual int32_t nGetChannelSubPage() const { return -1; }
    virtual int32_t nGetOutputSubPage() const { return -1; }
    virtual int32_t nGetView65SubPage() const { return -1; }
    virtual int32_t nGetSettingsPage() const { return -1; }
    virtual int32_t nGetPresetPage() const { return -1; }
    // The measurement trace is shown in the PEQ graphs.
    virtual bool bGetShowSmaart() const { return false; }
    // The band highlighted in the PEQ graph of the channel (-1 none).
    virtual int32_t nGetEQGraphHighlight(int32_t /*nChannel*/) const { return -1; }
    // The owner of the active PEQ band (-2 the channel's own bands, 0-19 a system group slot).
    virtual int32_t nGetActiveBandOwner() const { return -2; }

    // ---- PEQ and FIR curves of the channel views, as channel images and FIR data arrive
    // Channels are the device's own numbers (0-7 inputs, 8 + o output o).
    virtual void vClearEQCurves(uint32_t /*ulChannel*/) {}
    // The curves of the bands that system groups own on output 0-7.
    virtual void vClearOwnerFilterCurves(uint32_t /*ulOutput*/) {}
    // Selects band (band index, owner) of the channel; (-1, -2) selects none.
    virtual void vSelectPEQBand(uint32_t /*ulChannel*/, int32_t /*lBandIndex*/, int32_t /*lOwner*/) {}
    virtual void vRebuildEQCurves(uint32_t /*ulChannel*/) {}
    virtual void vAddOwnerFilterCurve(uint32_t /*ulOutput*/, int32_t /*lBandIndex*/, int32_t /*lOwner*/) {}
    // The curve of one band, or of every band, that system group lOwner places on output 0-7 goes.
    virtual void vRemoveOwnerFilterCurve(uint32_t /*ulOutput*/, int32_t /*lBandIndex*/, int32_t /*lOwner*/) {}
    virtual void vRemoveOwnerFilterCurves(uint32_t /*ulOutput*/, int32_t /*lOwner*/) {}
    // The group-owned curves of the channel's graph are recalculated at the next paint.
    virtual void vInvalidateOwnerFilterCurves(uint32_t /*ulChannel*/) {}
    // The FIR response of the output channel, after its coefficients changed.
    virtual void vRecalcFIRCurve(uint32_t /*ulChannel*/) {}

    // ---- Device-level replies, settings sync, presets and groups ----------------------------------
    // The progress control is labelled and pointed at a send (1) or a load (0).
    virtual void vShowTransferProgress(int32_t /*nSend*/) {}
    // The four preset drop-downs refilled from the device's presets.
    virtual void vFillPresetCombos() {}

    // ---- Names, labels, firmware and copy and paste ------------------------------------------------
    // Refills source drop-down (list 5 inputs, 6 outputs; row the channel, column the selector 0-3)
    // with the sources of the kind (1 analogue, 2 AES, 3 network by their stored names).
    virtual void vFillSourceCombo(int32_t /*nList*/, uint32_t /*ulRow*/, uint32_t /*ulColumn*/,
                                  uint32_t /*ulKind*/)
    {
    }
    // The "Set EVE EDF File" button follows the device's engineering flag.
    virtual void vUpdateEdfFileButton() {}
    // The tool tips of the modules' information buttons follow the modules' information texts.
    virtual void vUpdateModuleToolTips() {}
    // Graphs and lists recalculated after a paste replaced settings; the three graphs' at once are
    // the family base's vRebuildCurves.
    virtual void vInvalidateEQGraphs() {}
    virtual void vInvalidateDEQGraph() {}
    virtual void vInvalidateCompressorGraphs() {}
    virtual void vUpdateChannelNames() {}
    virtual void vUpdateModuleNames() {}
    virtual void vUpdateInputSourceMeters() {}
    virtual void vUpdateSourceSelectStates() {}
    // Selects module slot ulSlot for the module views.
    virtual void vSelectModule(uint32_t /*ulSlot*/) {}

    // ---- Commands: what the device's command handler steers on the panel ---------------------------
    // Source selector (list 5 inputs, 6 outputs; row, column) shows its source gain's flag.
    virtual void vSetSourceSelectorState(int32_t /*nList*/, uint32_t /*ulRow*/, uint32_t /*ulColumn*/,
                                         bool /*bState*/)
    {
    }
    virtual void vUpdateCompressorControls(uint32_t /*ulChannel*/) {}
    virtual void vSetEQGraphSelectedBand(uint32_t /*ulChannel*/, int32_t /*lBand*/) {}
    virtual void vSelectDEQBand(int32_t /*lBand*/) {}
    virtual void vResetDEQ() {}
    // The page index of the view about to be shown (the failover page's input).
    virtual void vSetSubPageIndex(int32_t /*nIndex*/) {}
    // The input the failover page shows.
    virtual int32_t nGetFailoverPage() const { return 0; }
    virtual void vUpdateBandCurve(uint32_t /*ulChannel*/, uint32_t /*ulBandIndex*/) {}
    virtual void vRemoveBandCurve(uint32_t /*ulChannel*/, int32_t /*lBandIndex*/) {}
    virtual void vToggleEQGraphHighlight(int32_t /*nChannel*/, int32_t /*nSlot*/) {}
    virtual void vSetShowSmaart(bool /*bShow*/) {}
    // The panel's width in pixels (its top strip is redrawn across it).
    virtual int32_t nGetWidth() const { return 0; }
    // A measurement-program update (the command's value).
    virtual void vUpdateSmaartInterface(int32_t /*lValue*/, int32_t /*lExData1*/, int32_t /*lExData2*/) {}

    // ---- Event log and diagnostics ----------------------------------------------------------------------
    // The failover views' indicators of inputs from nFirst on follow the device's failover status.
    virtual void vUpdateFailoverIndicators(int32_t /*nFirst*/) {}
    // The impedance graph of channel ulChannel takes the points (frequency, impedance); the panel
    // redraws it when it shows the graph.
    virtual void vSetImpedanceData(uint32_t /*ulChannel*/,
                                   const std::vector<std::pair<int32_t, float>>& /*vecPoints*/)
    {
    }

    // ---- Navigation: the sub-pages and pop-up the navigation commands steer -----------------------
    // The channel view's page: 6 PEQ, 7 dynamic EQ.
    virtual void vSetChannelSubPage(int32_t /*nPage*/) {}
    // The outputs view's page: 106 analogue and AES outputs, 107 network outputs.
    virtual void vSetOutputSubPage(int32_t /*nPage*/) {}
    // The System view's page: 101 GPIO, 109 Screen, 110 Security, 111 Advanced.
    virtual void vSetSystemSubPage(int32_t /*nPage*/) {}
    // The presets view's recall-option page 0-6.
    virtual void vSetPresetRecallTab(int32_t /*nTab*/) {}
    // The PEQ graphs draw each band's own curve besides the overall response.
    virtual void vShowEQBandCurves(bool /*bShow*/) {}
    // The module library pop-up of the modules view.
    virtual bool bIsPopupOpen() const { return false; }
    virtual void vSetPopupOpen(bool /*bOpen*/) {}
    // The control holding the mouse lets it go (after a command that ran a window).
    virtual void vReleaseMouseCapture() {}

    // ---- Presets page ------------------------------------------------------------------------------
    // The selected preset's name becomes editable in the preset list.
    virtual void vBeginPresetRename() {}

    // ---- System group slot buttons ------------------------------------------------------------------
    // The group slot buttons of the output view laid out again / their captions from the slots.
    virtual void vLayoutGroupSlotButtons() {}
    virtual void vUpdateGroupSlotLabels() {}

    // ---- Modules: loading, lock editing and export --------------------------------------------------
    // The way-name drop-down of the module pages takes the names (at most six).
    virtual void vFillNameCombo(const std::vector<std::string>& /*vecNames*/) {}
    // The paired controls of the lock page follow the edit limits of the panel's output.
    virtual void vUpdatePairedControlLimits() {}
    // The individual band curves of the channel are dropped.
    virtual void vRemoveBandCurves(uint32_t /*ulChannel*/) {}
};
