// The core's wall-remote services: processors' gains tables handed to every wall remote, the texts
// that describe a stored target, the add-control menu of the remote-file editor, and the route of
// the editor's requests (ids 37-132) to the code that edits the file (installed with the object
// factory, since the file's classes live above the core).

#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceTypeTable.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <iterator>
#include <memory>
#include <vector>

namespace
{

// Tags of the add-control menu, with the items they add.
constexpr int32_t REMOTE_MENU_TAGS[] = {63, 64, 66, 68, 128};
constexpr const char* REMOTE_MENU_TEXTS[] = {"Add Preset Recall Button", "Add Gain Change Control",
                                             "Add Source Select Control", "Add Meters Control",
                                             "Add Mute Control"};

} // namespace

bool CCore::bIsWallRemoteModel(int32_t lModel)
{
    return lModel == 401 || lModel == 405 || lModel == 406 || lModel == 407;
}

void CCore::vNotifyWallRemotes(uint32_t ulLength, const uint8_t* pchTable)
{
    if (!pchTable || ulLength == 0)
        return;
    // The device list belongs to the main thread; the families call this from their reply handlers,
    // so the table travels to the main thread, which hands it on.
    if (bIsCommsThread())
    {
        auto pcTable = std::make_shared<std::vector<uint8_t>>(pchTable, pchTable + ulLength);
        vPostToMainThread([this, pcTable]()
                          { vNotifyWallRemotes(static_cast<uint32_t>(pcTable->size()), pcTable->data()); });
        return;
    }
    for (CDevice* pDevice : m_vecDevices)
        if (bIsWallRemoteModel(pDevice->m_ulModelId))
            pDevice->vSendControlPanelGains(ulLength, pchTable);
}

CDevice* CCore::pcGetRemoteTargetDevice(const uint8_t* ucMAC, int32_t lDeviceId) const
{
    if (!ucMAC || bIsZeroMAC(ucMAC))
        return pcGetDevice(lDeviceId);
    return pcGetDeviceFromMAC(ucMAC);
}

CXPString CCore::strGetPresetDescription(const uint8_t* ucMAC, uint32_t ulPreset, int32_t lDeviceId)
{
    CDevice* pDevice = pcGetRemoteTargetDevice(ucMAC, lDeviceId);
    return pDevice ? pDevice->strGetPresetItemText(ulPreset) : CXPString("Device Unavailable");
}

CXPString CCore::strGetGainDescription(const uint8_t* ucMAC, int32_t lObj, int32_t lMthd, int32_t lExData1,
                                       int32_t lDeviceId)
{
    CDevice* pDevice = pcGetRemoteTargetDevice(ucMAC, lDeviceId);
    return pDevice ? pDevice->strGetGainItemText(static_cast<uint32_t>(lMthd),
                                                 static_cast<uint32_t>(lExData1), lObj)
                   : CXPString("Device Unavailable");
}

CXPString CCore::strGetMuteDescription(const uint8_t* ucMAC, int32_t lObj, int32_t lMthd, int32_t lExData1,
                                       int32_t lDeviceId)
{
    CDevice* pDevice = pcGetRemoteTargetDevice(ucMAC, lDeviceId);
    return pDevice ? pDevice->strGetMuteItemText(static_cast<uint32_t>(lMthd),
                                                 static_cast<uint32_t>(lExData1), lObj)
                   : CXPString("Device Unavailable");
}

void CCore::vShowAddControlMenu()
{
    std::vector<CPopUpMenuItem> vecItems;
    for (size_t i = 0; i < std::size(REMOTE_MENU_TAGS); ++i)
        vecItems.push_back({REMOTE_MENU_TEXTS[i], REMOTE_MENU_TAGS[i]});
    const int32_t lTag = nRunPopUpMenu("Contextual Menu", vecItems);
    if (lTag >= 0)
        vAddControlToSelectedPage(static_cast<uint32_t>(lTag));
}

void CCore::vAddControlToSelectedPage(uint32_t ulTag)
{
    if (m_pcObjectFactory)
        m_pcObjectFactory->vAddControlToSelectedPage(*this, ulTag);
}

void CCore::vImportRemoteLogo()
{
    if (m_pcObjectFactory)
        m_pcObjectFactory->vImportRemoteLogo(*this);
}

void CCore::vRefreshRemoteFileEditor()
{
    // A unit's store progress (request 101) arrives on the comms thread; the editor rebuilds its
    // lists while the main thread may be painting them, so the rebuild is handed to the main thread.
    vCallOnMainThread(
        [this]
        {
            if (m_pcSidePanelFactory && m_pRemoteFileConfigPanel)
                m_pcSidePanelFactory->vRefresh(m_pRemoteFileConfigPanel);
        });
}

void CCore::vRunRemoteFileEditorOperation(int32_t lRequest, const CParamValue& cValue,
                                          std::vector<CXPRect>& vecRects)
{
    if (m_pcSidePanelFactory && m_pRemoteFileConfigPanel)
        m_pcSidePanelFactory->vRunEditorOperation(m_pRemoteFileConfigPanel, lRequest, cValue, vecRects);
}

bool CCore::bExecuteRemoteFileRequest(const CParamValue& cValue, std::vector<CXPRect>& vecRects)
{
    return m_pcObjectFactory && m_pcObjectFactory->bExecuteRemoteFileRequest(*this, cValue, vecRects);
}
