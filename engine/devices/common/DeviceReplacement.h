#pragma once
// Replacing an offline device by an online unit of the same model, as the channel menu's "Replace
// Device" offers it: the question, the units that may take its place and the window that picks one;
// and the name the unit takes.

#include "foundation/XPString.h"

#include <cstdint>

class CCore;
class CDevice;

// Asks whether to replace the device; collects the other devices of its model that have a MAC
// address, says so when there are none or when every one of them is locked, and otherwise runs
// the replace-device window with the unlocked ones. The chosen device's id, or -1. Main thread,
// outside the core's lock (the windows open as an asking command's windows do).
int32_t nChooseReplacementDevice(CDevice& cDevice);

// The name a replacing unit takes: the device's name followed by "-2", or the name alone when the
// suffix would take it beyond 49 characters.
CXPString strReplacementName(const CXPString& strName);

// The replacing device's MAC address takes the replaced one's place everywhere in the system (the
// addresses are copied first: the core's replacement may change either device).
void vHandOverDeviceMAC(CCore& cCore, const CDevice& cReplaced, const CDevice& cReplacing);
