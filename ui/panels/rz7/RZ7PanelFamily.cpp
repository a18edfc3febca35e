/*
 * Holds the one registration object that ties the RZ7 device family to a factory for its interface
 * services, and passes the register and unregister calls on to it.
 */
#include "ui/panels/rz7/RZ7PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/rz7/RZ7QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cRZ7PanelRegistration()
{
    // Built at the first call, so it does not depend on the start-up order of other statics, and
    // both calls reach the same object.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_RZ7,
                                                    [] { return std::make_unique<CRZ7QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterRZ7PanelFamily()
{
    cRZ7PanelRegistration().vRegister();
}

void vUnregisterRZ7PanelFamily()
{
    cRZ7PanelRegistration().vUnregister();
}
