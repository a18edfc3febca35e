#pragma once
// What a device engine needs of its family's control panel, whatever the family. The panel is an
// interface class that the engine cannot include: it implements this interface (or the family's
// own, which derives from it) next to its CBaseControlPanel base, and the family's interface
// services (IDeviceUIServices) build it for a device. It lives beside CDevice, which reaches its
// panel through it (CDevice::pcGetDevicePanel).
//
// The device owns the panel and deletes it through this interface. Every operation here only
// changes panel state and may be called from the comms thread; redraws are asked for with
// interface messages.

#include <cstdint>

class CBaseControlPanel;

class IDevicePanel
{
public:
    virtual ~IDevicePanel() = default;

    // The panel's base, the pointer that interface messages and the core's panel lists carry.
    virtual CBaseControlPanel* pcGetBasePanel() = 0;
    // The panel is shown in its own window.
    virtual bool bIsShown() const = 0;

    // The view shown (the family numbers its views).
    virtual void vSetView(int32_t nView) = 0;
    virtual int32_t nGetView() const = 0;
    // The channel that the channel views show.
    virtual void vSelectChannel(uint32_t ulChannel) = 0;
    virtual uint32_t ulGetSelectedChannel() const = 0;

    // Lays the panel out again at its current size (after the lock options changed what it shows).
    virtual void vRelayout() {}

    // The unit's sample rate: the EQ graphs draw their curves for it (a crossover's sections are held
    // below half of it) and the panel is laid out and drawn again. A panel without EQ graphs keeps
    // this default, which does nothing.
    virtual void vSetSampleRate(uint32_t /*ulRate*/) {}

    // The device's settings changed wholesale behind the panel's controls (the device asks with
    // CDevice::vRebuildPanelCurves): every graph and thumbnail that draws a curve from the settings
    // builds it again, as a redraw alone keeps the curves built before. A panel without curves keeps
    // this default, which does nothing.
    virtual void vRebuildCurves() {}

    // The pop-up lists a panel may open over its views: the module library and the measurement
    // program's list. A panel without them shows neither.
    virtual void vSetLibraryShown(bool /*bShown*/) {}
    virtual bool bIsLibraryShown() const { return false; }
    virtual void vSetMeasurementShown(bool /*bShown*/) {}
    virtual bool bIsMeasurementShown() const { return false; }
};
