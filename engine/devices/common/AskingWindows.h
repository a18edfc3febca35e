#pragma once
// The platform's windows as a device command opens them: each inside a
// CAskingCommandLock::CWindowOpen, so that a command that asks the user gives up the core's lock
// while its window is open (and nothing changes where no asking command holds it). A family's device
// derives from this class, so that inside the device these names hide the free functions of the
// same names, which would keep the lock while the window is open.

#include "foundation/XPString.h"

#include <cstdint>
#include <string>
#include <vector>

class CCore;

class CAskingWindows
{
public:
    static bool bShowMessageBox(const CXPString& strText, int32_t lType);
    static int32_t nShowAlert(const std::string& strTitle, const std::string& strText,
                              const std::vector<std::string>& vecButtons);
    static std::wstring strChooseFolder(CCore* pcCore);
    static std::wstring strChooseFileToOpen(const std::vector<std::string>& vecExtensions);
    static std::wstring strChooseFileToSave(const std::string& strExtension);
};
