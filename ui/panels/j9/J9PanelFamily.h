#pragma once
// Registers the interface side of the J9 family: installs its interface services (control panel and
// dialogs) for the device engine. Call on the main thread at start, after the Qt application exists
// and before any J9 device is made (app/DeviceFamilies.cpp); the unregister call removes them again
// before the application ends.

void vRegisterJ9PanelFamily();
void vUnregisterJ9PanelFamily();
