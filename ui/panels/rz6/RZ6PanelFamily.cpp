/*
 * Registers and unregisters the RZ6's panel services, both through one static registration object
 * that is built on first use and creates a CRZ6QtUIServices through its factory.
 */
#include "ui/panels/rz6/RZ6PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/rz6/RZ6QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cRZ6PanelRegistration()
{
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_RZ6,
                                                    [] { return std::make_unique<CRZ6QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterRZ6PanelFamily()
{
    cRZ6PanelRegistration().vRegister();
}

void vUnregisterRZ6PanelFamily()
{
    cRZ6PanelRegistration().vUnregister();
}
