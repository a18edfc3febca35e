#pragma once
// The button remote family's interface: its Qt services installed (at start, before any device of
// the family is made) and removed again.

void vRegisterPXRPanelFamily();
void vUnregisterPXRPanelFamily();
