/*
 * Registers and unregisters the K37 interface services through one shared registration object,
 * which is created the first time either function runs.
 */
#include "ui/panels/k37/K37PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/k37/K37QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cK37PanelRegistration()
{
    // The factory makes a new services object each time it is called.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_K37,
                                                    [] { return std::make_unique<CK37QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterK37PanelFamily()
{
    cK37PanelRegistration().vRegister();
}

void vUnregisterK37PanelFamily()
{
    cK37PanelRegistration().vUnregister();
}
