#pragma once
// Replacing an offline device by an online unit of the same model, as the channel menu's "Replace
// Device" offers it: the question, the units that may take its place and the window that picks one;
// and the name the unit takes.

#include "foundation/XPString.h"

#include <cstdint>
#include <functional>

class CCore;
class CDevice;

// Asks whether to replace the device; collects the other devices of its model that have a MAC
// address, says so when there are none or when every one of them is locked, and otherwise runs
// the replace-device window with the unlocked ones. The chosen device's id, or -1. Main thread;
// the windows give up an asking command's lock while they are open.
int32_t nChooseReplacementDevice(CDevice& cDevice);

// The channel menu's "Replace Device" of every family: the choice above, then fnReplace with the
// chosen device's id, both as an asking command (the core's lock held except while a window is
// open). The copy onto the chosen unit, its new name and the send of it all happen under that
// lock, so that nothing the units report meanwhile is applied half way through: an information
// reply the unit sent before it took its new name used to put the old name back between the two
// sends of the name, and the unit kept the old one. Main thread.
void vRunDeviceReplacement(CDevice& cDevice, const std::function<void(int32_t)>& fnReplace);

// The name a replacing unit takes: the device's name followed by "-2", or the name alone when the
// suffix would take it beyond 49 characters.
CXPString strReplacementName(const CXPString& strName);

// The replacing device's MAC address takes the replaced one's place everywhere in the system (the
// addresses are copied first: the core's replacement may change either device).
void vHandOverDeviceMAC(CCore& cCore, const CDevice& cReplaced, const CDevice& cReplacing);
