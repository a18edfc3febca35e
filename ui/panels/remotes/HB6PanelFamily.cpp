/*
 * Registers one services factory for the DEVICE_FAMILY_HB6 family and withdraws it again, both
 * through the same shared registration object.
 */
#include "ui/panels/remotes/HB6PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/remotes/HB6QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cHB6PanelRegistration()
{
    // Constructed on the first call from either function; the lambda makes a new services object
    // each time it is invoked.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_HB6,
                                                    [] { return std::make_unique<CHB6QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterHB6PanelFamily()
{
    cHB6PanelRegistration().vRegister();
}

void vUnregisterHB6PanelFamily()
{
    cHB6PanelRegistration().vUnregister();
}
