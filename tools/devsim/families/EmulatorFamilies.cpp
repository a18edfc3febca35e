// The one list of the emulator's families: a new family adds its registration call here.

#include "FamilyHandlerRegistry.h"
#include "families/j9/J9EmulatorFamily.h"
#include "families/k37/K37EmulatorFamily.h"
#include "families/remotes/HB6EmulatorFamily.h"
#include "families/remotes/PXREmulatorFamily.h"
#include "families/rz6/RZ6EmulatorFamily.h"
#include "families/rz7/RZ7EmulatorFamily.h"
#include "families/rz8/RZ8EmulatorFamily.h"
#include "families/tqn29/TQN29EmulatorFamily.h"

#include <mutex>

void vRegisterEmulatorFamilies()
{
    // The flag is shared by all callers, so the list runs once however often this is called, and a
    // second thread waits until the first has finished. Should a registration throw, the flag
    // stays unset and the next call starts again from the first family.
    static std::once_flag s_cOnce;
    std::call_once(s_cOnce,
                   []
                   {
                       vRegisterK37EmulatorFamily();
                       vRegisterRZ6EmulatorFamily();
                       vRegisterJ9EmulatorFamily();
                       vRegisterRZ8EmulatorFamily();
                       vRegisterHB6EmulatorFamily();
                       vRegisterRZ7EmulatorFamily();
                       vRegisterPXREmulatorFamily();
                       vRegisterTQN29EmulatorFamily();
                   });
}
