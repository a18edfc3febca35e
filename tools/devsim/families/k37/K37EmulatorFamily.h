#pragma once
// Registers the K37 handler (CK37FamilyHandler) for family 1 with the emulator's registry.

void vRegisterK37EmulatorFamily();
