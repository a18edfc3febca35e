#pragma once
// Registers the J9 family with the core's device factory.

void vRegisterJ9Family();
