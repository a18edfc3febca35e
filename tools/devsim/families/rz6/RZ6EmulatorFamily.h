#pragma once
// Registers the RZ6 handler for its family number (listed in families/EmulatorFamilies.cpp).
void vRegisterRZ6EmulatorFamily();
