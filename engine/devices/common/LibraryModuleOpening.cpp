/*
 * Decodes the library text to bytes, parses them into module records, then hands both to the
 * channel assignment dialog and refreshes the panel. A failed read or parse ends in a refusal
 * before any window or panel is touched.
 */
#include "devices/common/LibraryModuleOpening.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DevicePanel.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/ModuleWayApply.h"
#include "devices/common/ModuleWayRecords.h"
#include "devices/common/PanelMessages.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <memory>
#include <mutex>
#include <string>

bool bOpenLibraryModule(CDevice& cDevice, const CXPString& strText, const char* pszFamily,
                        int32_t lLimiterOffset)
{
    std::string strData;
    auto pcModule = std::make_unique<CModuleWayRecords>();
    std::string strError;
    bool bRead = false;
    {
        // Held to the end of this block only, so the dialog doesn't keep other threads waiting for
        // the device while it is open.
        const std::lock_guard<std::recursive_mutex> cLock(cDevice.m_cCommsMutex);
        CXPArchive ar(strText.m_strString.data(), static_cast<int>(strText.m_strString.size()));
        CXPString strBase64;
        strBase64.vSerialize(ar);
        if (ar.bIsGood())
            strData = strBase64.strBase64Decode().m_strString;
        // The archive is tested again so that a failed read, which leaves strData empty, doesn't
        // reach the parser.
        bRead = ar.bIsGood() && bParseModuleData(reinterpret_cast<const uint8_t*>(strData.data()),
                                                 strData.size(), *pcModule, strError, lLimiterOffset);
    }
    if (!bRead)
    {
        CModuleWayApply::vRefuse(pszFamily, strError.empty() ? "no module in the text" : strError,
                                 strError.empty() ? MODULE_LOAD_UNREADABLE : strError.c_str());
        return false;
    }
    const CModuleInfo& cModule = pcModule->cModule;
    // The dialog gets a pointer into strData and a reference into pcModule, so both must live
    // until it returns. Its outcome isn't examined: the list closes and true is returned either
    // way.
    CDeviceDialogs::ulRunModuleChannelAssignDialog(cDevice, reinterpret_cast<const uint8_t*>(strData.data()),
                                                   static_cast<uint32_t>(strData.size()), {}, cModule,
                                                   cModule.m_strPassword.empty());
    IDevicePanel* pcPanel = cDevice.pcGetDevicePanel();
    if (pcPanel)
    {
        pcPanel->vSetLibraryShown(false);
        pcPanel->vSetView(pcPanel->nGetView());
    }
    // A device without a panel still sends the message, with 0 for the panel.
    vPostOrSendPanelMessage(cDevice.m_pCore ? cDevice.m_pCore : g_pCore, UIMSG_REDRAW_PANEL_ALL,
                            reinterpret_cast<uint64_t>(pcPanel ? pcPanel->pcGetBasePanel() : nullptr));
    return true;
}
