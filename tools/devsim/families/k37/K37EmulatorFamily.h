#pragma once
// Registers the K37 handler (CK37FamilyHandler) for family 1 with the emulator's registry, and what the
// family adds to the devsim program: --reply-fault, the recall and fault commands, its status line.

void vRegisterK37EmulatorFamily();
