#pragma once
// Registers the K37 family's creator with the core's device factory (call once at start, before
// the core is built; tests call it for themselves).

void vRegisterK37Family();
