#pragma once
// Registers the K37 family with the core: its device creator and its traits (link exclusions, copy
// buffer). Call once at start, before the core is built (app/DeviceFamilies.cpp); tests call it for
// themselves.

void vRegisterK37Family();
