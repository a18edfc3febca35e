#pragma once
// The one place that lists the device families the application is built with. Each family has two
// registration calls: its engine (device creator and traits, engine/devices/<family>) and its
// interface (control panel and dialogs, ui/panels/<family>). A new family adds its two calls here
// and its libraries in app/CMakeLists.txt; no core file changes.

// At start, on the main thread, after the Qt application exists and before the core is built.
void vRegisterDeviceFamilies();
// Before the application ends, after the core is gone.
void vUnregisterDeviceFamilies();
