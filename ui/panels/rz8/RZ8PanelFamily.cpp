/*
 * Ties the RZ8 device family to a factory for its UI services, through one registration object
 * that both public functions share.
 */
#include "ui/panels/rz8/RZ8PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cRZ8PanelRegistration()
{
    // Built on the first call, not during static initialisation; each call of the lambda makes a
    // new services object.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_RZ8,
                                                    [] { return std::make_unique<CRZ8QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterRZ8PanelFamily()
{
    cRZ8PanelRegistration().vRegister();
}

void vUnregisterRZ8PanelFamily()
{
    cRZ8PanelRegistration().vUnregister();
}
