/*
 * Fills the tables of device families at start and empties them at exit, as two mirrored lists of
 * calls. main runs the first before it builds the application delegate and the second once the
 * delegate's scope has closed, even when the start failed.
 */
#include "DeviceFamilies.h"

#include "core/DeviceFamilyRegistry.h"
#include "devices/j9/J9Family.h"
#include "devices/k37/K37Family.h"
#include "devices/peer/PeerFamily.h"
#include "devices/remotes/HB6Family.h"
#include "devices/remotes/PXRFamily.h"
#include "devices/rz6/RZ6Family.h"
#include "devices/rz7/RZ7Family.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/tqn29/TQN29Family.h"
#include "ui/panels/j9/J9PanelFamily.h"
#include "ui/panels/k37/K37PanelFamily.h"
#include "ui/panels/remotes/PXRPanelFamily.h"
#include "ui/panels/remotes/HB6PanelFamily.h"
#include "ui/panels/rz6/RZ6PanelFamily.h"
#include "ui/panels/rz7/RZ7PanelFamily.h"
#include "ui/panels/rz8/RZ8PanelFamily.h"
#include "ui/panels/tqn29/TQN29PanelFamily.h"

void vRegisterDeviceFamilies()
{
    // Interface first: a device made by the engine builds its panel through it.
    vRegisterK37PanelFamily();
    vRegisterRZ6PanelFamily();
    vRegisterRZ7PanelFamily();
    vRegisterRZ8PanelFamily();
    vRegisterJ9PanelFamily();
    vRegisterPXRPanelFamily();
    vRegisterHB6PanelFamily();
    vRegisterTQN29PanelFamily();
    // From here on the engine halves: each family above has its counterpart below, so a new family
    // needs one call in both groups.
    vRegisterK37Family();
    vRegisterRZ6Family();
    vRegisterRZ7Family();
    vRegisterTQN29Family();
    vRegisterRZ8Family();
    vRegisterJ9Family();
    vRegisterHB6Family();
    vRegisterPXRFamily();
    // The one family registered without a panel call.
    vRegisterPeerFamily();
}

// Every registration above needs its counterpart here, engine halves before panels, so that no
// creator stays registered after its panel is gone.
void vUnregisterDeviceFamilies()
{
    vUnregisterDeviceFamily(DEVICE_FAMILY_PEER);
    vUnregisterDeviceFamily(DEVICE_FAMILY_K37);
    vUnregisterDeviceFamily(DEVICE_FAMILY_J9);
    vUnregisterDeviceFamily(DEVICE_FAMILY_HB6);
    vUnregisterDeviceFamily(DEVICE_FAMILY_PXR);
    vUnregisterDeviceFamily(DEVICE_FAMILY_RZ6);
    vUnregisterDeviceFamily(DEVICE_FAMILY_RZ7);
    vUnregisterDeviceFamily(DEVICE_FAMILY_TQN29);
    // Goes through the family's own function, where the other engine families are removed by their
    // key.
    vUnregisterRZ8Family();
    vUnregisterRZ8PanelFamily();
    vUnregisterPXRPanelFamily();
    vUnregisterTQN29PanelFamily();
    vUnregisterJ9PanelFamily();
    vUnregisterRZ7PanelFamily();
    vUnregisterHB6PanelFamily();
    vUnregisterRZ6PanelFamily();
    vUnregisterK37PanelFamily();
}
