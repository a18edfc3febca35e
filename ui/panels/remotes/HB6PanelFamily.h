#pragma once
// The touch remote family's interface: its services installed for the family's devices.

void vRegisterHB6PanelFamily();
void vUnregisterHB6PanelFamily();
