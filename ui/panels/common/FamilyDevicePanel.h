#pragma once
// A family's control panel that is also what its device engine holds of it (IDevicePanel, or the
// family's own interface, which derives from it): the panel base on one side, the interface on the
// other. What the interface asks that the base already knows is answered here once for every
// family: the base panel itself, whether a hosting view shows it, the current view, and whether the
// module library or the measurement list is open over the views.
//
//   class CXYZControlPanel : public CFamilyDevicePanel<IXYZPanel> { ... };

#include "ui/panels/common/FamilyControlPanel.h"

#include <atomic>
#include <cstdint>

template <class IFamilyPanel> class CFamilyDevicePanel : public CFamilyControlPanel, public IFamilyPanel
{
public:
    using CFamilyControlPanel::CFamilyControlPanel;

    // ---- The device's side. Safe from any thread.
    CBaseControlPanel* pcGetBasePanel() override { return this; }
    bool bIsShown() const override { return bIsHostShown(); }
    int32_t nGetView() override { return nGetCurrentView(); }
    int32_t nGetView() const override { return nGetCurrentView(); }
    // Only the flags; a panel that opens the list does the rest on its main thread.
    void vSetLibraryShown(bool bShown) override { m_bLibraryShown = bShown; }
    bool bIsLibraryShown() const override { return m_bLibraryShown.load(); }
    void vSetMeasurementShown(bool bShown) override { m_bSmaartShown = bShown; }
    bool bIsMeasurementShown() const override { return m_bSmaartShown.load(); }

protected:
    std::atomic<bool> m_bLibraryShown{false};
    std::atomic<bool> m_bSmaartShown{false};
};
