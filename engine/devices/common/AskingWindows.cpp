/*
 * Wraps each global window function so that the locks are given up before the call and taken back
 * once its result is made, before the caller goes on.
 */
#include "devices/common/AskingWindows.h"

#include "devices/common/AskingCommandLock.h"
#include "foundation/PlatformServices.h"

bool CAskingWindows::bShowMessageBox(const CXPString& strText, int32_t lType)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    // The leading :: is needed, since the bare name would find this member and call itself without
    // end.
    return ::bShowMessageBox(strText, lType);
}

int32_t CAskingWindows::nShowAlert(const std::string& strTitle, const std::string& strText,
                                   const std::vector<std::string>& vecButtons)
{
    // The texts are read while the lock is given up, so they must not refer to state another
    // thread may change.
    const CAskingCommandLock::CWindowOpen cOpen;
    return ::nShowAlert(strTitle, strText, vecButtons);
}

std::wstring CAskingWindows::strChooseFolder(CCore* pcCore)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    return ::strChooseFolder(pcCore);
}

std::wstring CAskingWindows::strChooseFileToOpen(const std::vector<std::string>& vecExtensions)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    return ::strChooseFileToOpen(vecExtensions);
}

std::wstring CAskingWindows::strChooseFileToSave(const std::string& strExtension)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    return ::strChooseFileToSave(strExtension);
}
