/*
 * Installs and removes the family's interface services through one shared registration object,
 * which both calls reach by the same accessor.
 */
#include "ui/panels/tqn29/TQN29PanelFamily.h"

#include "core/DeviceTypeTable.h"
#include "ui/panels/common/PanelFamilyRegistration.h"
#include "ui/panels/tqn29/TQN29QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
CPanelFamilyRegistration& cTQN29PanelRegistration()
{
    // Built at the first call and kept until the program ends, so unregistering acts on the very
    // object that registered.
    static CPanelFamilyRegistration s_cRegistration(DEVICE_FAMILY_TQN29,
                                                    [] { return std::make_unique<CTQN29QtUIServices>(); });
    return s_cRegistration;
}
} // namespace

void vRegisterTQN29PanelFamily()
{
    cTQN29PanelRegistration().vRegister();
}

void vUnregisterTQN29PanelFamily()
{
    cTQN29PanelRegistration().vUnregister();
}
