#pragma once
// Registers the RZ8 handler for its family number (listed in families/EmulatorFamilies.cpp).
void vRegisterRZ8EmulatorFamily();
