#pragma once
// The RZ8 family's registration with the core: the device creator (CRZ8Device for the type codes
// 319, 600-602, 611 and 612, from discovery and from system files) and the reader of the ways of
// module files that the core's module library checks modules with.

void vRegisterRZ8Family();
void vUnregisterRZ8Family();
