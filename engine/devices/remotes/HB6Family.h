#pragma once
// Registers the touch-screen wall remote with the core's device factory.

void vRegisterHB6Family();
