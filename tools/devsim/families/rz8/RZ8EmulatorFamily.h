#pragma once
// Registers the RZ8 handler for its family number (listed in families/EmulatorFamilies.cpp), and its
// start-up option --refuse-firmware-block.
void vRegisterRZ8EmulatorFamily();
