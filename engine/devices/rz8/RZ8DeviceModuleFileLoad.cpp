// Bringing a module into an RZ8 device from the panel: "Load Custom Module" (a module file the user
// picks) and a module of the library handed over as its file bytes. Both read the module whole
// first, settle whether it may be exported (its password), and then leave the choice of outputs and
// the load itself to the module channel assignment window.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8ModuleFile.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
// The characters after the last '.', the whole path when there is none.
std::wstring strRZ8PathExtension(const std::wstring& strPath)
{
    const size_t n = strPath.rfind(L'.');
    return n == std::wstring::npos ? strPath : strPath.substr(n + 1);
}

void vRZ8RefuseModule(const std::string& strError)
{
    std::printf("RZ8 module refused: %s\n", strError.c_str());
    std::fflush(stdout);
    vTell(strError.c_str());
}
} // namespace

bool CRZ8Device::bExecuteModuleLoadCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    switch (r.ulMthd)
    {
    case 40:
    {
        const bool bShift = CDeviceDialogs::bIsShiftKeyDown(*this);
        const std::wstring strPath = strChooseModuleFile();
        // Only the family's own module files, the extension's case included.
        if (!strPath.empty() && strRZ8PathExtension(strPath) == L"QVLmod")
            vLoadModuleFile(strPath, bShift);
        if ((pcPanel = m_pControlPanel.get()) != nullptr)
            pcPanel->vReleaseMouseCapture();
        return true;
    }
    case 54:
        vLoadLibraryModule(cValue.strValue.m_strString);
        if ((pcPanel = m_pControlPanel.get()) != nullptr)
            pcPanel->vReleaseMouseCapture();
        return true;
    default:
        return false;
    }
}

void CRZ8Device::vLoadModuleFile(const std::wstring& strPath, bool bShift)
{
    CRZ8ModuleFileData cData;
    std::string strError;
    bool bRead = false;
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        bRead = bReadRZ8ModuleFile(strPath, cData, strError);
    }
    if (!bRead)
    {
        vRZ8RefuseModule(strError);
        return;
    }
    bool bUnlocked = cData.cModule.m_strPassword.empty();
    if (!bUnlocked && bShift)
    {
        // A wrong password stops here; its window has told the user.
        if (!bCheckModulePassword(cData.cModule.m_strPassword))
            return;
        bUnlocked = true;
    }
    ulRunModuleChannelAssignFileDialog(strPath, cData.cModule, bUnlocked);
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        pcPanel->vSetView(pcPanel->nGetView());
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ8Device::vLoadLibraryModule(const std::string& strData)
{
    CRZ8ModuleFileData cData;
    std::string strError;
    bool bRead = false;
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        bRead = bParseRZ8ModuleFileBytes(strData, cData, strError);
    }
    if (!bRead)
    {
        vRZ8RefuseModule(strError);
        return;
    }
    // The window loads module data: the blob behind a fresh archive header word.
    const std::string strBlob = strBuildRZ8ModuleBlob(cData);
    std::string strModuleData(4, '\0');
    vPut32(reinterpret_cast<uint8_t*>(strModuleData.data()), uint32_t(RZ8_MODULE_BLOB_HEADER));
    strModuleData += strBlob;
    ulRunModuleChannelAssignDialog(reinterpret_cast<const uint8_t*>(strModuleData.data()),
                                   uint32_t(strModuleData.size()), cData.cModule,
                                   cData.cModule.m_strPassword.empty());
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
    {
        pcPanel->vSetPopupOpen(false);
        pcPanel->vSetView(pcPanel->nGetView());
    }
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}
