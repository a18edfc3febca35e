#pragma once
// Registers the interface side of the RZ7 family: installs its interface services (control panel and
// dialogs) for the device engine. Call on the main thread at start, after the Qt application exists
// and before any RZ7 device is made (app/DeviceFamilies.cpp); the unregister call removes them again
// before the application ends.

void vRegisterRZ7PanelFamily();
void vUnregisterRZ7PanelFamily();
