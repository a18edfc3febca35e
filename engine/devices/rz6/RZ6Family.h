#pragma once
// Registers the RZ6 family with the core: its device creator and traits.

void vRegisterRZ6Family();
