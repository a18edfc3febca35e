#pragma once
// Registers the emulated touch-screen wall remote (family 7).

void vRegisterHB6EmulatorFamily();
