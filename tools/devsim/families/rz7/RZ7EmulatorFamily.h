#pragma once
// Registers the RZ7 handler for its family number (listed in families/EmulatorFamilies.cpp).
void vRegisterRZ7EmulatorFamily();
