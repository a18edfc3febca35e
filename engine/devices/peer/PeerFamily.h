#pragma once

// Registers the peer-program device (family 0, model 999) with the core's factory.
void vRegisterPeerFamily();
