#pragma once
// A module chosen in a device panel's module library (a double-click on it): the library hands the
// device the module's text, an archived string holding the module data in Base64 (the library's
// header word, then the module's blob). The text is read whole under the device's own mutex; the
// module channel assignment window then opens over the data outside it (the window asks the device
// to confirm and to load; a module without a password may be exported from it); afterwards the
// panel's library list is closed and its view shown again. Text that holds no readable module is
// refused and told, and the window does not open. Main thread, outside the core's lock.

#include <cstdint>

class CDevice;
class CXPString;

// False when the text held no module (nothing opened). pszFamily names the family on the line
// printed for a refusal; lLimiterOffset is the family's limiter threshold offset for reading the
// module's ways.
bool bOpenLibraryModule(CDevice& cDevice, const CXPString& strText, const char* pszFamily,
                        int32_t lLimiterOffset);
