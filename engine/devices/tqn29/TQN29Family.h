#pragma once
// The TQN29 family's entry in the core's family registry.

void vRegisterTQN29Family();
