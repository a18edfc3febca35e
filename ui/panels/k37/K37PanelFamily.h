#pragma once
// Registers the interface side of the K37 family: installs its interface services (control panel,
// dialogs, file panels) for the device engine. Call on the main thread at start, after the Qt
// application exists and before any K37 device is made (app/DeviceFamilies.cpp); the unregister call
// removes them again before the application ends.

void vRegisterK37PanelFamily();
void vUnregisterK37PanelFamily();
