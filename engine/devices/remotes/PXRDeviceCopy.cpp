// Copy and paste of a whole button remote: its pages through the core's copy buffer of the first
// remotes, so that one copy can be pasted into several. The settings record travels in the buffer
// but is not pasted: the target keeps its name, lock, timeouts and network settings.

#include "devices/remotes/PXRDevice.h"

#include "core/Core.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/PXRUIServices.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "foundation/PlatformServices.h"

#include <memory>

namespace
{

constexpr int32_t PXR_PASTE_DELETE_WAIT_MS = 200;

// What the buffer holds: the settings record and a deep copy of each page slot.
struct SPXRCopyRecord
{
    CPXRDeviceSettings cSettings;
    std::array<std::unique_ptr<CPXRItemData>, PXR_PAGE_SLOTS> apcPages;
};

std::unique_ptr<CPXRItemData> pcCopyPXRPage(CPXRItemData& cPage)
{
    return pcCopyWallRemoteItem(cPage, [](int32_t lType) { return pcCreatePXRItem(lType); });
}

} // namespace

void CPXRDevice::vCopyDevice()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    auto pcRecord = std::make_shared<SPXRCopyRecord>();
    {
        // The remote's replies (and peers' changes) replace these under the core's and the link's
        // locks: none is copied half replaced.
        const CDeviceModelLock cLock = cLockModel();
        pcRecord->cSettings = m_cSettings;
        for (size_t s = 0; s < PXR_PAGE_SLOTS; ++s)
            if (m_apcPages[s])
                pcRecord->apcPages[s] = pcCopyPXRPage(*m_apcPages[s]);
    }
    // The copy buffers change only once the copy is taken: nothing of them while the model is
    // waited for.
    pcCore->vClearCopyBuffers();
    pcCore->m_cPXRItemCopy.pcRecord = pcRecord;
    pcCore->m_cPXRItemCopy.ulState = 1;
}

bool CPXRDevice::bPasteDevice()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || pcCore->m_cPXRItemCopy.ulState != 1 || !pcCore->m_cPXRItemCopy.pcRecord)
        return false;
    const auto* psCopy = static_cast<const SPXRCopyRecord*>(pcCore->m_cPXRItemCopy.pcRecord.get());
    const uint32_t ulCopied = psCopy->cSettings.m_ulFirmwareVersion;
    const uint32_t ulOwn = ulGetFirmwareVersion();
    if ((ulCopied == 0 || ulCopied > LAST_FIRMWARE_WITHOUT_GF) && ulOwn >= 1 &&
        ulOwn <= LAST_FIRMWARE_WITHOUT_GF)
    {
        bShowMessageBox(CXPString("Device firmware version is incompatible with the device you are trying to "
                                  "paste. Upgrade this device to the latest firmware and try again."),
                        0);
        return false;
    }
    {
        // No reply may change the pages while they are rebuilt and queued: the replies change them
        // under the core's lock and then the link's, and the paste takes both in that order.
        const CDeviceModelLock cLock = cLockModel();
        const uint32_t ulBefore = ulGetPageCount();
        // The copy's slots are packed as the copied remote kept them; they are packed here again, so
        // that a page count always names the pages.
        uint32_t ulCount = 0;
        std::array<std::unique_ptr<CPXRItemData>, PXR_PAGE_SLOTS> apcNew;
        for (const auto& pcPage : psCopy->apcPages)
            if (pcPage)
                if (std::unique_ptr<CPXRItemData> pcCopy = pcCopyPXRPage(*pcPage))
                    apcNew[ulCount++] = std::move(pcCopy);
        m_apcPages = std::move(apcNew);
        for (uint32_t s = 0; s < PXR_PAGE_SLOTS; ++s)
        {
            if (m_apcPages[s])
                vSendPageUpdateMessage(s);
            else if (s < ulBefore)
                vQueuePXRRequest(116, static_cast<int32_t>(s), PXR_PASTE_DELETE_WAIT_MS, true);
        }
        m_nSelectedPage = static_cast<int32_t>(ulCount) - 1;
        if (m_nSelectedPage >= 0)
            vSendPageUpdateMessage(static_cast<uint32_t>(m_nSelectedPage));
    }
    vRefreshPanel();
    vSettingsPasted();
    // Peers read the whole remote again when they learn of the paste.
    CParamValue cPasted(ParamRef{m_ulDeviceId, -1, 0, PXR_PARAM_SETTINGS_PASTED, 0, 0});
    cPasted.ulValueType = PVT_INTEGER;
    cPasted.ulValue = 0;
    pcCore->ulExecuteCommand(cPasted, nullptr, nullptr, EXECUTE_USER_CHANGE);
    return true;
}

void CPXRDevice::vOnPanelRightClick()
{
    if (IPXRUIServices* pcUI = pcGetPXRUIServices())
        pcUI->vShowDeviceMenu(*this);
}

void CPXRDevice::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t /*ulChannel*/)
{
    if (ulTag == 1)
        vCopyDevice();
    else if (ulTag == 2)
        bPasteDevice();
}
