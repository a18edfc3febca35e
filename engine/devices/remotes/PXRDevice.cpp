#include "devices/remotes/PXRDevice.h"

#include "core/Core.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/SettingsSync.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/WallRemoteGainCheck.h"
#include "foundation/XPArchive.h"
#include "graphics/XPImage.h"

#include <cstring>

namespace
{

// The line of the core's newest-firmware table that holds the button remote's image.
constexpr size_t PXR_FIRMWARE_SLOT = 7;

} // namespace

CDevice* pcCreatePXRDevice(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    if (lModel != CPXRDevice::MODEL)
        return nullptr;
    return new CPXRDevice(pCore, lModel, lDeviceId, strName);
}

CPXRDevice::CPXRDevice(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CDSPDevice(pCore, lModel, lDeviceId, strName, ucMAC)
{
    CSettingsSync::Hooks cSync;
    cSync.fnQueueFetch = [this] { vQueueFetch(); };
    cSync.fnHoldsLockedSettings = [] { return false; };
    cSync.fnFirmwareTakesLocks = [] { return true; };
    // Display settings, name and each page are answered and counted.
    cSync.fnCountSendReplies = [this] { return 2 + ulGetPageCount(); };
    cSync.fnQueueSend = [this] { vQueueSend(); };
    m_pcSettingsSync = std::make_unique<CSettingsSync>(*this, "HB5", std::move(cSync));
}

CPXRDevice::~CPXRDevice() = default;

CCore* CPXRDevice::pcGetCore() const
{
    return m_pCore ? m_pCore : g_pCore;
}

uint32_t CPXRDevice::ulGetPageCount() const
{
    uint32_t n = 0;
    for (const auto& pcPage : m_apcPages)
        n += pcPage ? 1 : 0;
    return n;
}

// ---- System file ------------------------------------------------------------------------------------

void CPXRDevice::vSerialize(CXPArchive& ar)
{
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        m_cSettings.bSerialize(ar);
        // The count is of the pages written, in slot order, so that a hole never loses a page.
        ar.vWriteInt32(static_cast<int32_t>(ulGetPageCount()));
        for (const auto& pcPage : m_apcPages)
            if (pcPage)
            {
                ar.vWriteInt32(pcPage->nGetType());
                pcPage->bSerialize(ar);
            }
        return;
    }
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (m_cSettings.bSerialize(ar))
        std::memcpy(m_ucMAC, m_cSettings.m_aucMAC, sizeof m_ucMAC);
    int32_t lPages = 0;
    if (!ar.bIsGood() || !ar.bReadInt32(lPages))
        return;
    if (lPages < 0 || lPages > PXR_PAGE_SLOTS)
    {
        m_strLoadError = CXPString("Error Loading HB5 Pages. Page count out of range.\n");
        ar.vSetFailed();
        return;
    }
    for (int32_t i = 0; i < lPages; ++i)
    {
        int32_t lType = 0;
        if (!ar.bReadInt32(lType))
            return;
        std::unique_ptr<CPXRItemData> pcPage = pcCreatePXRItem(lType);
        if (!pcPage)
        {
            m_strLoadError = CXPString("Error Loading HB5 Pages. Page type out of range.\n");
            ar.vSetFailed();
            return;
        }
        if (!pcPage->bSerialize(ar))
            return;
        m_apcPages[static_cast<size_t>(i)] = std::move(pcPage);
    }
}

bool CPXRDevice::bIsGainItemCappedAtZero(const CPXRItemData& cPage)
{
    return cPage.nGetType() == PXR_ITEM_GAIN_CHANGE &&
           bWallRemoteGainCappedAtZero(static_cast<const CPXRGainChangeItemData&>(cPage).m_vecTargets);
}

bool CPXRDevice::bValidateLoadedSettings(CXPString& strError)
{
    return bValidateWallRemoteLoad<CPXRGainChangeItemData>(m_apcPages, PXR_ITEM_GAIN_CHANGE, "HB5",
                                                           m_strLoadError, strError);
}

int32_t CPXRDevice::nGetPageSize(const CPXRItemData* pcPage)
{
    return pcPage ? static_cast<int32_t>(pcPage->llGetEncodedSize()) : 0;
}

// ---- Tile -------------------------------------------------------------------------------------------

int32_t CPXRDevice::vDrawDeviceTile(IGraphicsContext*, const CXPRect&)
{
    return 0;
}

int32_t CPXRDevice::nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&)
{
    return 0;
}

CXPRect CPXRDevice::cGetTileChannelRect(IGraphicsContext*, const CXPRect&)
{
    return CXPRect();
}

// ---- Queue ------------------------------------------------------------------------------------------

void CPXRDevice::vAddCommsMessage(CCommsMessage* pMessage)
{
    // The base removes the queued repeats (kept messages excepted) and appends, under the link's
    // queue mutex.
    vQueueCommsMessage(pMessage, eQueueAtEnd, false);
}

// ---- Firmware ---------------------------------------------------------------------------------------

uint32_t CPXRDevice::ulGetLatestFirmwareVersion()
{
    const CCore* pcCore = pcGetCore();
    return pcCore ? pcCore->m_cLatestFirmware[PXR_FIRMWARE_SLOT].ulVersion : 0;
}

std::wstring CPXRDevice::strGetLatestFirmwarePath()
{
    const CCore* pcCore = pcGetCore();
    return pcCore ? pcCore->m_cLatestFirmware[PXR_FIRMWARE_SLOT].strPath : std::wstring();
}

bool CPXRDevice::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    return m_ulModelId == MODEL && ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CPXRDevice::vSetFirmwareUpdated()
{
    m_cSettings.m_ulFirmwareVersion = ulGetLatestFirmwareVersion();
}

bool CPXRDevice::bSettingsCompatibleWithFirmware(uint32_t ulFirmwareVersion) const
{
    if (ulFirmwareVersion > LAST_FIRMWARE_WITHOUT_GF)
        return true;
    for (const auto& pcPage : m_apcPages)
        if (pcPage && pcPage->nGetType() == PXR_ITEM_GF_SERIES_SOURCE_SELECT)
            return false;
    return true;
}
