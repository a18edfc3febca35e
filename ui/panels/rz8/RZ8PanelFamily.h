#pragma once
// The RZ8 family's interface: installs its services (the control panel builder), so that an RZ8
// device builds its panel when the panel is first opened. Main thread, at start and at exit.

void vRegisterRZ8PanelFamily();
void vUnregisterRZ8PanelFamily();
