/*
 * Installs and removes a factory for the family's Qt services through one shared registration
 * object, so that removal acts on the instance that was registered.
 */
#include "ui/panels/remotes/PXRPanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/remotes/PXRQtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cPXRPanelRegistration()
{
    // Built on first use, so it does not depend on static initialisation order.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_PXR,
                                                    [] { return std::make_unique<CPXRQtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterPXRPanelFamily()
{
    cPXRPanelRegistration().vRegister();
}

void vUnregisterPXRPanelFamily()
{
    cPXRPanelRegistration().vUnregister();
}
