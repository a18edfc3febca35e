/*
 * Declares the call that makes the TQN29 family known to the emulator.
 */
#pragma once

void vRegisterTQN29EmulatorFamily();
