/*
 * Builds the remote and answers what other code asks about its page slots: how they are stored,
 * whether their target devices are known and present, which firmware can take them and how the
 * tile looks. Operations over the pages walk m_apcPages, skip empty slots and leave the work to
 * each page's own methods. A load fills the slots from the front, and a page error it meets is
 * kept in m_strLoadError for the later validation. The tile and the presence checks take the model
 * locks themselves; the other page walks here take none.
 */
#include "devices/remotes/PXRDevice.h"

#include "core/Core.h"
#include "devices/common/BrandLogo.h"
#include "devices/common/DeviceTileHeader.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/PINGate.h"
#include "devices/common/SettingsSync.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "devices/remotes/WallRemoteGainCheck.h"
#include "devices/remotes/WallRemotePanel.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

#include <cstdio>
#include <cstring>

namespace
{

// The line of the core's newest-firmware table that holds the button remote's image.
constexpr size_t PXR_FIRMWARE_SLOT = 7;
// Unscaled; iScale turns it into the height that is drawn and returned.
constexpr int32_t PXR_TILE_HEIGHT = 40;
const CXPColour PXR_TILE_TEXT(255, 200, 200, 200);
const CXPColour PXR_TILE_MODEL(255, 0, 156, 190);

// Shared by the remotes of this class: each constructor acquires it once and each destructor
// releases it once, and the two must stay paired.
CFamilyIconCache g_cPXRIcons;

} // namespace

CDevice* pcCreatePXRDevice(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    if (lModel != CPXRDevice::MODEL)
        return nullptr;
    return new CPXRDevice(pCore, lModel, lDeviceId, strName);
}

CPXRDevice::CPXRDevice(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CParameterTableDevice(CPXRParameterTable::cGet(), pCore, lModel, lDeviceId, strName, ucMAC)
{
    m_pcFirmwareTransfer = pcMakeWallRemoteFirmwareTransfer(*this, "HB5");
    // The gate gets functions rather than values, so that it reads the lock word and panel flags
    // as they stand when it asks, not as they were at construction.
    m_pcPINGate = pcMakeWallRemotePINGate(
        *this, [this] { return m_cSettings.m_ulLockWord; },
        [this] { return static_cast<uint32_t>(m_cSettings.m_ulControlPanelFlags); },
        [this](uint32_t ulAnswer) { vLockDevice(ulAnswer); }, [this] { vUnlockDevice(); });
    // The array starts as zeros, and 0 is a real slot; -1 is what marks a page without one.
    m_alFetchSlot.fill(-1);

    CSettingsSync::Hooks cSync;
    cSync.fnQueueFetch = [this] { vQueueFetch(); };
    cSync.fnHoldsLockedSettings = [] { return false; };
    cSync.fnFirmwareTakesLocks = [] { return true; };
    // Display settings, name and each page are answered and counted: only the pages that are sent
    // (one above the message buffer is not), or the send would wait for answers that never come.
    cSync.fnCountSendReplies = [this]
    {
        // The 2 stands for the display settings and the name. With three pages, one of them above
        // the buffer, the count is 2 + 2 = 4.
        uint32_t n = 2;
        for (const auto& pcPage : m_apcPages)
            n += pcPage && pcPage->llGetEncodedSize() <= static_cast<int64_t>(PXR_MESSAGE_BUFFER_BYTES) ? 1
                                                                                                        : 0;
        return n;
    };
    cSync.fnQueueSend = [this] { vQueueSend(); };
    m_pcSettingsSync = std::make_unique<CSettingsSync>(*this, "HB5", std::move(cSync));
    m_pcLogoImage = std::make_unique<CXPImage>(MAKER_LOGO_NAME);
    g_cPXRIcons.vAcquire();
}

CPXRDevice::~CPXRDevice()
{
    // The panel goes first, while the device's other members and the shared icons still exist.
    m_pcControlPanel.reset();
    g_cPXRIcons.vRelease();
}

CCore* CPXRDevice::pcGetCore() const
{
    // A device built without a core of its own falls back to the global one, which callers still
    // test for null.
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
                // The type precedes the record because the loader must create the right item
                // before it can read it.
                ar.vWriteInt32(pcPage->nGetType());
                pcPage->bSerialize(ar);
            }
        return;
    }
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    // The settings record carries the MAC too, and the device's own copy is taken from it only
    // when the record was read whole.
    if (m_cSettings.bSerialize(ar))
        std::memcpy(m_ucMAC, m_cSettings.m_aucMAC, sizeof m_ucMAC);
    int32_t lPages = 0;
    if (!ar.bIsGood() || !ar.bReadInt32(lPages))
        return;
    // Checked before the loop, since i indexes the fixed slot array directly.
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
        // Pages read before a failure stay in their slots; only the rest is given up.
        if (!pcPage->bSerialize(ar))
            return;
        // Holes close here: pages stored from slots 0, 2 and 5 come back in slots 0, 1 and 2.
        m_apcPages[static_cast<size_t>(i)] = std::move(pcPage);
    }
}

bool CPXRDevice::bValidateLoadedSettings(CXPString& strError)
{
    // The error text kept by vSerialize is passed along, so a page count or type failure can be
    // reported here.
    return bValidateWallRemoteLoad<CPXRGainChangeItemData>(m_apcPages, PXR_ITEM_GAIN_CHANGE, "HB5",
                                                           m_strLoadError, strError);
}

int32_t CPXRDevice::nGetPageSize(const CPXRItemData* pcPage)
{
    return pcPage ? static_cast<int32_t>(pcPage->llGetEncodedSize()) : 0;
}

// ---- Tile -------------------------------------------------------------------------------------------

int32_t CPXRDevice::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(PXR_TILE_HEIGHT);
    // The height is worked out before this test, so a caller can ask for it without drawing.
    if (!pContext)
        return lHeight;
    // The rack paints on the main thread without the core's lock, while the remote's replies set its
    // name, settings and pages on the comms thread under that lock and the link's: the tile reads them
    // under the same locks.
    const CDeviceModelLock cLock = cLockModel();
    IGraphicsContext& c = *pContext;
    const CXPRect rc = CXPRect::cFromCorners(rcTile.left, rcTile.top, rcTile.right, rcTile.bottom);
    c.vSaveGState();
    vDrawDeviceTileBackground(c, rc, 0.08, 0.16);
    const int32_t lLogoRight = lDrawDeviceTileLogo(c, m_pcLogoImage.get(), rc, 5);
    vDrawDeviceTileNames(c, rc, lLogoRight, m_strName, PXR_TILE_TEXT,
                         CXPString(m_ulModelId == MODEL ? "HB5" : ""), PXR_TILE_MODEL);
    SDeviceTileMarks cMarks =
        sDeviceTileMarks(*this, g_cPXRIcons.pcGetWarningIcon(), g_cPXRIcons.pcGetLockIcon());
    // Only an online remote is asked about its pages' devices.
    cMarks.bWarning = m_bConnected && !bAllPageDevicesAvailable();
    vDrawDeviceTileMarks(c, rc, cMarks);
    c.vRestoreGState();
    return lHeight;
}

int32_t CPXRDevice::nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&)
{
    return 0;
}

CXPRect CPXRDevice::cGetTileChannelRect(IGraphicsContext*, const CXPRect&)
{
    return CXPRect();
}

std::string CPXRDevice::strGetDeviceInfoText() const
{
    // The version packs four decimal fields into one number: 100108 gives 0, 1, 0 and 108, shown
    // as 0.1.0.108.
    const uint32_t v = m_cSettings.m_ulFirmwareVersion;
    const uint8_t* m = m_cSettings.m_aucMAC;
    char ach[160];
    std::snprintf(ach, sizeof ach,
                  "Firmware Version : %u.%u.%u.%u\nMAC : %u:%u:%u:%u:%u:%u / %02X:%02X:%02X:%02X:%02X:%02X\n",
                  v / 10000000, (v % 10000000) / 100000, (v % 100000) / 1000, v % 1000, m[0], m[1], m[2],
                  m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    return ach;
}

// ---- Targets by MAC ---------------------------------------------------------------------------------

void CPXRDevice::vResolveTargetsOfDevice(int32_t lDeviceId, const uint8_t* ucMAC)
{
    if (!ucMAC)
        return;
    for (const auto& pcPage : m_apcPages)
        if (pcPage)
            pcPage->vResolveDeviceMAC(lDeviceId, ucMAC);
}

void CPXRDevice::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModelId)
{
    if (!ucMAC)
        return;
    // Here the MAC is the key and the model type is what the targets learn;
    // vResolveTargetsOfDevice works the other way, from device id to MAC.
    for (const auto& pcPage : m_apcPages)
        if (pcPage)
            pcPage->vSetTargetDeviceType(lDeviceId, ucMAC, lModelId);
}

bool CPXRDevice::bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC)
{
    // An all-zero MAC names no unit: every target of every device not yet matched carries it, and
    // all of them would take the new MAC (a device that never went online being replaced).
    if (!ucOldMAC || !ucNewMAC || bIsZeroMAC(ucOldMAC))
        return false;
    bool bChanged = false;
    for (const auto& pcPage : m_apcPages)
        if (pcPage)
            bChanged = pcPage->bReplaceMAC(ucOldMAC, ucNewMAC) || bChanged;
    return bChanged;
}

bool CPXRDevice::bAllRemoteTargetsResolved()
{
    for (const auto& pcPage : m_apcPages)
        if (pcPage && !pcPage->bIsResolved())
            return false;
    return true;
}

void CPXRDevice::vResendSettings()
{
    m_ulSyncMode = 1;
    vSyncSettings(1);
}

// The tile, the panel's notice and its page rows ask these while they paint, on the main thread
// and without the core's lock, as the comms thread replaces pages from the remote's replies: the
// pages are read under the locks those replies hold.
bool CPXRDevice::bPageItemDevicesAvailable(uint32_t ulPage)
{
    const CDeviceModelLock cLock = cLockModel();
    // The range test must come first, as it guards the array access. An empty slot counts as not
    // available here, while bAllPageDevicesAvailable passes over it.
    if (ulPage >= PXR_PAGE_SLOTS || !m_apcPages[ulPage])
        return false;
    return m_apcPages[ulPage]->bTargetsPresent(CWallRemoteTargetPresence(pcGetCore()));
}

bool CPXRDevice::bAllPageDevicesAvailable()
{
    const CDeviceModelLock cLock = cLockModel();
    // One presence object serves the whole walk, so each page is checked against the same one.
    const CWallRemoteTargetPresence cPresence(pcGetCore());
    for (const auto& pcPage : m_apcPages)
        if (pcPage && !pcPage->bTargetsPresent(cPresence))
            return false;
    return true;
}

// ---- Firmware ---------------------------------------------------------------------------------------

uint32_t CPXRDevice::ulGetLatestFirmwareVersion()
{
    const CCore* pcCore = pcGetCore();
    // Without a core the version is 0, which no firmware is below, so no update is offered.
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
    // Version 0 is kept out explicitly, since it would otherwise compare as older than any release
    // and offer an update before a version has been stored.
    return m_ulModelId == MODEL && ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CPXRDevice::vStoreFirmwareVersion(uint32_t ulVersion)
{
    m_cSettings.m_ulFirmwareVersion = ulVersion;
}

void CPXRDevice::vShowFirmwareUpdated()
{
    vRedrawPanel();
}

bool CPXRDevice::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    if (!m_pcFirmwareTransfer->bStartImageOf(strPath, L"PXR1", m_strFirmwarePath))
        return false;
    std::printf("Sending firmware upgrade request\n");
    return true;
}

bool CPXRDevice::bSettingsCompatibleWithFirmware(uint32_t ulFirmwareVersion) const
{
    // The limit itself is still an old firmware: 100108 goes on to the page check, 100109 passes
    // whatever the pages are.
    if (ulFirmwareVersion > LAST_FIRMWARE_WITHOUT_GF)
        return true;
    for (const auto& pcPage : m_apcPages)
        if (pcPage && pcPage->nGetType() == PXR_ITEM_GF_SERIES_SOURCE_SELECT)
            return false;
    return true;
}

bool CPXRDevice::bSettingsSendableToFirmware(uint32_t ulFirmwareVersion, std::string& strWarning) const
{
    // strWarning is written only on refusal; on success it keeps what the caller had in it.
    if (bSettingsCompatibleWithFirmware(ulFirmwareVersion))
        return true;
    strWarning =
        "Your current settings contain data that is incompatible with older firmware versions. Please "
        "update HB5 firmware to latest version to be able to send settings to device!";
    return false;
}
