#pragma once
// The J9 family's registration with the emulator (families/EmulatorFamilies.cpp calls it).

void vRegisterJ9EmulatorFamily();
