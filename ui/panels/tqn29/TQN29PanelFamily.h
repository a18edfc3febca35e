#pragma once
// Registers the interface side of the TQN29 family: installs its interface services (control panel
// and locking options window) for the device engine. Call on the main thread at start, after the Qt
// application exists and before any TQN29 device is made (app/DeviceFamilies.cpp); the unregister
// call removes them again before the application ends.

void vRegisterTQN29PanelFamily();
void vUnregisterTQN29PanelFamily();
