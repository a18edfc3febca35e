#pragma once
// The RZ8 family's registration with the core. Today it installs the reader of the ways of module
// files (the core's module library checks them with it); the device's creator and traits join it
// with the device class.

void vRegisterRZ8Family();
void vUnregisterRZ8Family();
