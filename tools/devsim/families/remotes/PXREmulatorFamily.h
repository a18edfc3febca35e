#pragma once
// Registers the emulated button wall remote (family 4).

void vRegisterPXREmulatorFamily();
