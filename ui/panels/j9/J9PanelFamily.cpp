/*
 * Registers and unregisters the J9 panels' UI services under DEVICE_FAMILY_J9, both through one
 * shared registration object.
 */
#include "ui/panels/j9/J9PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/j9/J9QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cJ9PanelRegistration()
{
    // Created on the first call and then kept, so vUnregister acts on the object that vRegister
    // used.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_J9,
                                                    [] { return std::make_unique<CJ9QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterJ9PanelFamily()
{
    cJ9PanelRegistration().vRegister();
}

void vUnregisterJ9PanelFamily()
{
    cJ9PanelRegistration().vUnregister();
}
