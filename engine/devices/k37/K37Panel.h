#pragma once
// What the K37 device engine needs of its family control panel. The panel is an interface class
// (CK37ControlPanel) that the engine cannot include: it implements this interface next to its
// CBaseControlPanel base, and the interface's services (IK37UIServices) create it for a device.
//
// The device owns the panel and deletes it through this interface. Every operation here only
// changes panel state and may be called from the comms thread; redraws are asked for with
// interface messages.

#include <cstdint>

class CBaseControlPanel;

class IK37Panel
{
public:
    virtual ~IK37Panel() = default;

    // The panel's base, the pointer that interface messages and the core's panel lists carry.
    virtual CBaseControlPanel* pcGetBasePanel() = 0;
    // The panel is shown in its own window.
    virtual bool bIsShown() const = 0;

    // Views: 0 overview, 1 and 2 channel views, 3 presets, 4 and 5 further views.
    virtual void vSetView(int32_t nView) = 0;
    virtual int32_t nGetView() const = 0;
    // Variant of view 0 shown next (8, 9 or 29) and the one recorded last.
    virtual void vSetOverviewMode(uint32_t ulMode) = 0;
    virtual uint32_t ulGetOverviewMode() const = 0;
    // The channel (0-11) that the channel views show.
    virtual void vSelectChannel(uint32_t ulChannel) = 0;
    virtual uint32_t ulGetSelectedChannel() const = 0;

    // Gives every EQ graph the rate, lays the panel out again and asks for a redraw.
    virtual void vSetSampleRate(uint32_t ulSampleRate) = 0;
    virtual void vInvalidateEQGraphs() = 0;
    virtual void vInvalidateMatrixEQGraph() = 0;
    virtual void vInvalidateCompressorGraphs() = 0;
    virtual void vShowEQBandCurves(bool bShow) = 0;
    virtual void vBeginPresetRename() = 0;
    // Lays the panel out again at its current size (after the lock options changed what it shows).
    virtual void vRelayout() {}
};
