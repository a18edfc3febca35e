#pragma once
// Registration of the RZ7 family with the core's device-family registry.

void vRegisterRZ7Family();
