#pragma once
// The core's global-preset command (request 35, CCore::vRunGlobalPresetDialog).

class CCore;

// The global preset window (the platform's) as a sheet of the main window; once confirmed with
// preset n (1-30), the warning "This will erase any presets at index %d" (Continue, Cancel);
// Continue makes every device of the system store its current settings as preset n - 1, in device
// order.
void vRunGlobalPresetWindow(CCore& core);
