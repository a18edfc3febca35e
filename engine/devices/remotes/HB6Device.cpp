/*
 * Builds a touch wall remote, stores and loads its model, draws its rack tile, and answers for its
 * lock, its firmware and the devices its panes control. The constructor hands the helpers
 * (firmware transfer, settings sync, uploads, PIN gate) lambdas that call back into the device, so
 * they work on its live state. The page table ties the model together: a used row holds a pane's
 * type in its low byte and its slot in the top byte, and lookups go from row to slot to pane. The
 * system file walks the slots instead. Replies change this model on the comms thread, so painting
 * code takes cLockModel first.
 */
#include "devices/remotes/HB6Device.h"

#include "core/Core.h"
#include "devices/common/BrandLogo.h"
#include "devices/common/DeviceTileHeader.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/PINGate.h"
#include "devices/common/SettingsSync.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "devices/remotes/WallRemoteGainCheck.h"
#include "model/RemoteFileUser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// Shared by all remotes of this class: each constructor acquires the icons and each destructor
// releases them, so the two calls must stay paired.
CFamilyIconCache g_cHB6Icons;

// The newest firmware that cannot show the GF-series source-select pane.
constexpr uint32_t HB6_LAST_FIRMWARE_WITHOUT_GF = 100413;
// Compared with the low byte of a page-table row, so the check needs no pane object.
constexpr uint32_t HB6_GF_SOURCE_PANE = 8;
// The answered messages of a send besides the panes and timed presets: display settings, name,
// users, page table and the timed presets' header.
constexpr uint32_t HB6_SEND_COUNTED = 5;

} // namespace

CDevice* pcCreateHB6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    // The type code is tested before anything is built, so a caller can offer any code and gets
    // null for one outside 405-407.
    if (!CHB6Device::bIsHB6Model(lModel))
        return nullptr;
    return new CHB6Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction -----------------------------------------------------------------------------------

CHB6Device::CHB6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CParameterTableDevice(CHB6ParameterTable::cGet(), pCore, lModel, lDeviceId, strName, ucMAC)
{
    // The helpers made from here on keep a reference to this device or capture it, so the object
    // must stay at its address for as long as they live.
    m_pcFirmwareTransfer = pcMakeWallRemoteFirmwareTransfer(*this, "HB6");

    CSettingsSync::Hooks cSync;
    cSync.fnQueueFetch = [this] { vQueueFetch(); };
    cSync.fnHoldsLockedSettings = [] { return false; };
    cSync.fnFirmwareTakesLocks = [] { return true; };
    // Only what is sent is answered: a pane or timed preset above the message buffer (a file, a
    // paste or an amplifier pane's many targets may make one) is not sent, nor a row's pane that is
    // missing, and counting them would leave the send waiting for answers that never come.
    cSync.fnCountSendReplies = [this]
    {
        // Must agree with what the send really queues. With three used rows whose panes all fit
        // the buffer and ten timed presets that fit, the count is 5 + 3 + 10 = 18; one oversized
        // pane makes it 17.
        uint32_t n = HB6_SEND_COUNTED;
        const uint32_t ulRows = ulGetUsedRowCount();
        for (uint32_t r = 0; r < ulRows; ++r)
        {
            // A slot number from the device or a file can lie outside the table, so it is tested
            // before it indexes the panes; such a row counts as having no pane.
            const uint32_t ulSlot = ulHB6RowSlot(m_aulPageTable[r]);
            const CHB6ItemData* pcPane = ulSlot < HB6_MAX_PANES ? m_apcPanes[ulSlot].get() : nullptr;
            n += pcPane && pcPane->llGetEncodedSize() <= static_cast<int64_t>(HB6_MESSAGE_BUFFER_BYTES) ? 1
                                                                                                        : 0;
        }
        for (const CHB6TimedPresetRecallItemData& c : m_acTimedPresets)
            n += c.llGetEncodedSize() <= static_cast<int64_t>(HB6_MESSAGE_BUFFER_BYTES) ? 1 : 0;
        return n;
    };
    cSync.fnQueueSend = [this] { vQueueSend(); };
    m_pcSettingsSync = std::make_unique<CSettingsSync>(*this, "HB6", std::move(cSync));

    CHB6Uploads::Hooks cUploads;
    cUploads.fnQueue = [this](CCommsMessage* p) { vAddCommsMessage(p); };
    cUploads.fnShowMessage = [this](const std::string& strText)
    {
        // The text goes as a heap copy because a posted message is handled after this call has
        // returned; it is not deleted here. Without platform services nothing is allocated or
        // posted.
        if (pcGetPlatformServices())
            PostUIMessage(pcGetCore(), UIMSG_SHOW_OK_MESSAGE_BOX,
                          reinterpret_cast<uintptr_t>(new CXPString(strText)), 0);
    };
    cUploads.fnProgress = [this](CHB6Uploads::EKind eKind, int32_t nPercent)
    { vUploadProgress(eKind, nPercent); };
    m_pcUploads = std::make_unique<CHB6Uploads>(*this, std::move(cUploads));

    // The gate gets functions rather than values, so it sees the lock word and panel flags as they
    // are when a PIN is asked, not as they were at construction. Its answer comes back through
    // vLockDevice or vUnlockDevice.
    m_pcPINGate = pcMakeWallRemotePINGate(
        *this, [this] { return m_cSettings.m_ulLockWord; },
        [this] { return static_cast<uint32_t>(m_cSettings.m_ulControlPanelFlags); },
        [this](uint32_t ulAnswer) { vLockDevice(ulAnswer); }, [this] { vUnlockDevice(); });

    // Names count from 1 while the array counts from 0: entry 0 becomes "Timed Preset 1". A load
    // replaces these defaults.
    for (int r = 0; r < HB6_TIMED_PRESETS; ++r)
    {
        char chName[32];
        std::snprintf(chName, sizeof chName, "Timed Preset %d", r + 1);
        m_acTimedPresets[static_cast<size_t>(r)].m_strName = chName;
    }
    g_cHB6Icons.vAcquire();
    m_pcLogoImage = std::make_unique<CXPImage>(lModel == 406   ? "KVXLogoSVG"
                                               : lModel == 407 ? "OKTLogoNoBackgroundSVG"
                                                               : MAKER_LOGO_NAME);
}

CHB6Device::~CHB6Device()
{
    // The panel goes first, while the device's other members and the shared icons still exist.
    m_pcControlPanel.reset();
    g_cHB6Icons.vRelease();
}

CCore* CHB6Device::pcGetCore() const
{
    // The device's own core wins over the program's global one. Both can be null, so callers that
    // read through the result test it first.
    return m_pCore ? m_pCore : g_pCore;
}

std::string CHB6Device::strGetUserName(int32_t nIndex) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(HB6_MAX_USERS) ||
        !m_apcUsers[static_cast<size_t>(nIndex)])
        return {};
    return m_apcUsers[static_cast<size_t>(nIndex)]->m_strName;
}

uint32_t CHB6Device::ulCountUsers() const
{
    // Counts filled entries rather than stopping at the first hole, so the stored count matches
    // the user records written after it.
    uint32_t n = 0;
    for (const auto& pcUser : m_apcUsers)
        n += pcUser ? 1 : 0;
    return n;
}

// ---- System file ------------------------------------------------------------------------------------

void CHB6Device::vSerialize(CXPArchive& ar)
{
    // The base record comes first in both directions. From here the storing and loading branches
    // must keep the same order, because the records carry no tags to find them by.
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        m_cSettings.bSerialize(ar);
        // Users are packed at the front, but a hole never loses the ones after it.
        ar.vWriteInt32(static_cast<int32_t>(ulCountUsers()));
        for (const auto& pcUser : m_apcUsers)
            if (pcUser)
                pcUser->bSerialize(ar);
        for (uint32_t ulRow : m_aulPageTable)
            ar.vWriteUInt32(ulRow);
        // The count is of the panes written, so that the file reads back as written even were a
        // row and its pane ever out of step.
        int32_t lPanes = 0;
        for (const auto& pcPane : m_apcPanes)
            lPanes += pcPane ? 1 : 0;
        ar.vWriteInt32(lPanes);
        // Slot and type precede each pane: the type tells the load which class to create before it
        // can read the pane's own data, and the slot keeps the page table's references valid.
        for (size_t ulSlot = 0; ulSlot < HB6_MAX_PANES; ++ulSlot)
            if (m_apcPanes[ulSlot])
            {
                ar.vWriteInt32(static_cast<int32_t>(ulSlot));
                ar.vWriteInt32(m_apcPanes[ulSlot]->nGetType());
                m_apcPanes[ulSlot]->bSerialize(ar);
            }
        for (CHB6TimedPresetRecallItemData& c : m_acTimedPresets)
            c.bSerialize(ar);
        return;
    }
    int32_t lVersion = 0;
    // A version that is not accepted ends the load before any of the remote's own data is touched.
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    // The base class keeps its own copy of the MAC, which must match the settings record; it is
    // taken over when that record was read whole.
    if (m_cSettings.bSerialize(ar))
        std::memcpy(m_ucMAC, m_cSettings.m_aucMAC, sizeof m_ucMAC);
    int32_t lUsers = 0;
    if (!ar.bIsGood() || !ar.bReadInt32(lUsers))
        return;
    // Checked before the loop, because the count indexes an array of ten: a count of 11 would
    // write past its end. Marking the archive failed also stops whatever would be read next, which
    // would be out of step.
    if (lUsers < 0 || lUsers > static_cast<int32_t>(HB6_MAX_USERS))
    {
        m_strLoadError = CXPString("Error Loading HB6 Users. User count out of range.\n");
        ar.vSetFailed();
        return;
    }
    // Users are read into a local table and moved over once all are read, so a file that breaks
    // off keeps the previous users. The page table below is handled the same way.
    std::array<std::unique_ptr<CRemoteFileUser>, HB6_MAX_USERS> apcUsers;
    for (int32_t u = 0; u < lUsers; ++u)
    {
        apcUsers[static_cast<size_t>(u)] = std::make_unique<CRemoteFileUser>();
        if (!apcUsers[static_cast<size_t>(u)]->bSerialize(ar))
            return;
    }
    m_apcUsers = std::move(apcUsers);
    std::array<uint32_t, HB6_MAX_PANES> aulRows{};
    for (uint32_t& ulRow : aulRows)
        if (!ar.bReadUInt32(ulRow))
            return;
    m_aulPageTable = aulRows;
    int32_t lPanes = 0;
    if (!ar.bReadInt32(lPanes))
        return;
    if (lPanes < 0 || lPanes > static_cast<int32_t>(HB6_MAX_PANES))
    {
        m_strLoadError = CXPString("Error Loading HB6 Panes. Pane count out of range.\n");
        ar.vSetFailed();
        return;
    }
    // Unlike users and rows, panes go into the model one by one, so a load that fails midway keeps
    // the panes read before the failure.
    for (int32_t n = 0; n < lPanes; ++n)
    {
        int32_t lSlot = -1;
        int32_t lType = 0;
        if (!ar.bReadInt32(lSlot) || !ar.bReadInt32(lType))
            return;
        // Null for a type it does not know. The length of such a pane's data is unknown too, so
        // the load cannot skip it and stops below.
        std::unique_ptr<CHB6ItemData> pcPane = pcCreateHB6Item(lType);
        if (lSlot < 0 || lSlot >= static_cast<int32_t>(HB6_MAX_PANES) || !pcPane)
        {
            m_strLoadError = CXPString("Error Loading HB6 Panes. Pane slot or type out of range.\n");
            ar.vSetFailed();
            return;
        }
        if (!pcPane->bSerialize(ar))
            return;
        m_apcPanes[static_cast<size_t>(lSlot)] = std::move(pcPane);
    }
    for (CHB6TimedPresetRecallItemData& c : m_acTimedPresets)
        if (!c.bSerialize(ar))
            return;
}

bool CHB6Device::bValidateLoadedSettings(CXPString& strError)
{
    // The template argument and type code pick out the gain panes for checking; an error text left
    // by vSerialize is passed along so that it can reach the user.
    return bValidateWallRemoteLoad<CHB6GainChangeItemData>(m_apcPanes, HB6_PANE_GAIN_CHANGE, "HB6",
                                                           m_strLoadError, strError);
}

// ---- Tile -------------------------------------------------------------------------------------------

int32_t CHB6Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    constexpr int32_t HB6_TILE_HEIGHT = 40;
    if (!pContext)
        return HB6_TILE_HEIGHT;
    // The rack paints on the main thread without the core's lock, while the remote's replies set its
    // name, settings and panes on the comms thread under that lock and the link's: the tile reads them
    // under the same locks.
    const CModelLock cLock = cLockModel();
    IGraphicsContext& c = *pContext;
    const CXPRect rc = CXPRect::cFromCorners(rcTile.left, rcTile.top, rcTile.right, rcTile.bottom);
    const CXPColour cText(0xFFC8C8C8);
    // Paired with the restore at the end; an early return between them would leave the context's
    // state stack unbalanced.
    c.vSaveGState();
    int32_t lLogoRight = 0;
    const char* pszModel = "HB6";
    CXPColour cModel(0xFF009CBE);
    if (m_ulModelId == 407)
    {
        // The OKT model's magenta band, one pixel narrower.
        vDrawDeviceTileBackground(c, CXPRect{rc.left, rc.top, rc.right - 1, rc.bottom}, {0.39, 0.08, 0.24},
                                  {0.51, 0.11, 0.31});
        lLogoRight = lDrawDeviceTileLogo(c, m_pcLogoImage.get(), rc, 8, 1.9, 8, 10);
        cModel = cText;
    }
    else
    {
        vDrawDeviceTileBackground(c, rc, 0.08, 0.16);
        // Stays 0 without a logo, and the scale below then falls back to 1.0 instead of dividing
        // by zero. A 40 high tile with a 20 high logo gives 2.0.
        const int32_t lLogoHeight = m_pcLogoImage ? m_pcLogoImage->nGetHeight() : 0;
        if (m_ulModelId == 406)
        {
            // The amplifier model's logo at its own size.
            const double dNatural =
                lLogoHeight > 0 ? static_cast<double>(rc.bottom - rc.top) / lLogoHeight : 1.0;
            lLogoRight = lDrawDeviceTileLogo(c, m_pcLogoImage.get(), rc, 5, dNatural, 5, 8);
            pszModel = "Quorvel Series Touch";
            cModel = CXPColour(0xFF93ADB2);
        }
        else
        {
            lLogoRight = lDrawDeviceTileLogo(c, m_pcLogoImage.get(), rc, 5);
            // The constructor itself accepts any type code, so a device outside 405-407 shows no
            // model line.
            if (!bIsHB6Model(m_ulModelId))
                pszModel = "";
        }
    }
    vDrawDeviceTileNames(c, rc, lLogoRight, m_strName, cText, CXPString(pszModel), cModel);
    // Exactly 60 seconds either way still passes. The -9999 of an invalid date or time lies below
    // -60 and so counts as a wrong clock too.
    const bool bClockOff = m_nClockOffset < -60 || m_nClockOffset > 60;
    SDeviceTileMarks cMarks =
        sDeviceTileMarks(*this, g_cHB6Icons.pcGetWarningIcon(), g_cHB6Icons.pcGetLockIcon());
    // The light shows an update or a clock to set alike.
    cMarks.bUpdateAvailable = cMarks.bUpdateAvailable || bClockOff;
    // An offline remote shows no warning, as its panes and clock cannot be judged. The
    // availability check takes the model lock again while this method holds it, so that lock has
    // to be re-entrant.
    cMarks.bWarning = m_bConnected && (bClockOff || !bAllPaneDevicesAvailable());
    vDrawDeviceTileMarks(c, rc, cMarks);
    c.vRestoreGState();
    return HB6_TILE_HEIGHT;
}

std::string CHB6Device::strGetDeviceInfoText() const
{
    const uint32_t v = m_cSettings.m_ulFirmwareVersion;
    const uint8_t* m = m_cSettings.m_aucMAC;
    char ach[160];
    // The version is one decimal number cut into groups of digits, the last two of them three and
    // the second two digits wide: 100413 prints as 0.1.0.413.
    std::snprintf(ach, sizeof ach,
                  "Firmware Version : %u.%u.%u.%u\nMAC : %u:%u:%u:%u:%u:%u / %02X:%02X:%02X:%02X:%02X:%02X\n",
                  v / 10000000, (v % 10000000) / 100000, (v % 100000) / 1000, v % 1000, m[0], m[1], m[2],
                  m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    return ach;
}

int32_t CHB6Device::nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&)
{
    // The remote has no audio channels to meter, so its tile has no channel strip and the
    // rectangle below is empty.
    return 0;
}

CXPRect CHB6Device::cGetTileChannelRect(IGraphicsContext*, const CXPRect&)
{
    return CXPRect();
}

// ---- Lock -------------------------------------------------------------------------------------------

void CHB6Device::vLockDevice(uint32_t ulLockWord)
{
    CCore* pcCore = pcGetCore();
    // Undo steps made before the lock could change what it now protects.
    if (pcCore)
        pcCore->vClearUndoRedo();
    vQueueHB6Request(HB6_LOCK, static_cast<int32_t>(ulLockWord));
    // From here bIsLocked is true if the low 16 bits are not 0. The whole word is kept, since its
    // high half is carried through a later unlock.
    m_cSettings.m_ulLockWord = ulLockWord;
    std::printf("CHB6Device::vLockDevice\n");
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    SendUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
}

void CHB6Device::vLockCommand()
{
    // The remote's PIN sheets show no option boxes.
    m_pcPINGate->vLockOrUnlock(CPINGate::LockBoxes{});
}

void CHB6Device::vUnlockDevice()
{
    // The high half survives for the next lock; the PIN goes.
    m_cSettings.m_ulLockWord &= 0xFFFF0000u;
    // For example 0x000304D2 is sent as 0x00030000: the low half is 0, so bIsLocked turns false at
    // once, without waiting for the remote's answer.
    vQueueHB6Request(HB6_LOCK, static_cast<int32_t>(m_cSettings.m_ulLockWord));
    SendUIMessage(pcGetCore(), UIMSG_REDRAW_RACK, 0, 0);
    std::printf("CHB6Device::vUnlockDevice\n");
}

// ---- Firmware ---------------------------------------------------------------------------------------

bool CHB6Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    // Kept even when the start below fails, so the member tells the last image tried, not one that
    // was sent.
    m_strFirmwarePath = strPath;
    // An image that cannot be read sends nothing and leaves no transfer running.
    if (!m_pcFirmwareTransfer->bStart(strPath))
        return false;
    std::printf("Sending firmware upgrade request\n");
    return true;
}

uint32_t CHB6Device::ulGetLatestFirmwareVersion()
{
    const CCore* pcCore = pcGetCore();
    // Without a core the version is 0, which no firmware is below, so no update is offered.
    return pcCore ? pcCore->m_cLatestFirmware[HB6_FIRMWARE_SLOT].ulVersion : 0;
}

std::wstring CHB6Device::strGetLatestFirmwarePath()
{
    const CCore* pcCore = pcGetCore();
    return pcCore ? pcCore->m_cLatestFirmware[HB6_FIRMWARE_SLOT].strPath : std::wstring();
}

bool CHB6Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // A version of 0 is what the model holds before the remote has told its own; it is excluded
    // because it would otherwise look older than every image.
    return bIsHB6Model(m_ulModelId) && ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CHB6Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    // Changes the model alone; the update check and the device text read the new number from here.
    m_cSettings.m_ulFirmwareVersion = ulVersion;
}

void CHB6Device::vShowFirmwareUpdated()
{
    vRedrawPanel();
}

bool CHB6Device::bSettingsCompatibleWithFirmware(uint32_t ulFirmwareVersion) const
{
    // The limit itself still counts as old: 100413 goes on to the row check, 100414 passes with
    // any panes.
    if (ulFirmwareVersion > HB6_LAST_FIRMWARE_WITHOUT_GF)
        return true;
    const uint32_t n = ulGetUsedRowCount();
    // The low byte of the row is the pane's type. One such pane in a used row is enough to refuse;
    // rows past the used ones are not looked at.
    for (uint32_t r = 0; r < n; ++r)
        if ((m_aulPageTable[r] & 0xFFu) == HB6_GF_SOURCE_PANE)
            return false;
    return true;
}

bool CHB6Device::bSettingsSendableToFirmware(uint32_t ulFirmwareVersion, std::string& strWarning) const
{
    // strWarning is written on refusal and left alone otherwise, so its content means something
    // only after false.
    if (bSettingsCompatibleWithFirmware(ulFirmwareVersion))
        return true;
    strWarning =
        "Your current settings contain data that is incompatible with older firmware versions. Please "
        "update HB6 firmware to latest version to be able to send settings to device!";
    return false;
}

// ---- Targets by MAC ---------------------------------------------------------------------------------

std::vector<CHB6ItemData*> CHB6Device::vecPanesInRowOrder() const
{
    // The pointers are borrowed from m_apcPanes. They go stale once a pane is replaced or deleted,
    // so use the list at once and do not keep it.
    std::vector<CHB6ItemData*> vec;
    const uint32_t ulRows = ulGetUsedRowCount();
    for (uint32_t r = 0; r < ulRows; ++r)
    {
        // The top byte is the slot: row 0x05000008 names slot 5 and type 8. A byte can reach 255,
        // hence the range test before the lookup.
        const uint32_t ulSlot = m_aulPageTable[r] >> 24;
        if (ulSlot < HB6_MAX_PANES && m_apcPanes[ulSlot])
            vec.push_back(m_apcPanes[ulSlot].get());
    }
    return vec;
}

void CHB6Device::vResolveTargetsOfDevice(int32_t lDeviceId, const uint8_t* ucMAC)
{
    if (!ucMAC)
        return;
    // Every target is offered the id and MAC, and each item decides for itself whether it has a
    // target to fill in; the timed presets follow because they hold targets too.
    for (CHB6ItemData* pcPane : vecPanesInRowOrder())
        pcPane->vResolveDeviceMAC(lDeviceId, ucMAC);
    for (CHB6TimedPresetRecallItemData& c : m_acTimedPresets)
        c.vResolveDeviceMAC(lDeviceId, ucMAC);
}

void CHB6Device::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModelId)
{
    if (!ucMAC)
        return;
    // Despite the similar name, this passes on the model type of a device whose MAC is known, and
    // leaves the timed presets out; vResolveTargetsOfDevice is the one that fills in MACs.
    for (CHB6ItemData* pcPane : vecPanesInRowOrder())
        pcPane->vSetTargetDeviceType(lDeviceId, ucMAC, lModelId);
}

bool CHB6Device::bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC)
{
    // The all-zero MAC is that of every target whose device never went online, whichever it is.
    if (!ucOldMAC || !ucNewMAC || bIsZeroMAC(ucOldMAC))
        return false;
    bool bChanged = false;
    // The call stands left of the || on purpose: the other way round, the first pane that changed
    // would short-circuit the rest and leave their old MAC in place.
    for (CHB6ItemData* pcPane : vecPanesInRowOrder())
        bChanged = pcPane->bReplaceMAC(ucOldMAC, ucNewMAC) || bChanged;
    for (CHB6TimedPresetRecallItemData& c : m_acTimedPresets)
        bChanged = c.bReplaceMAC(ucOldMAC, ucNewMAC) || bChanged;
    return bChanged;
}

bool CHB6Device::bAllRemoteTargetsResolved()
{
    // Stops at the first target without a MAC. A remote with no panes and no unresolved timed
    // preset counts as resolved.
    for (CHB6ItemData* pcPane : vecPanesInRowOrder())
        if (!pcPane->bIsResolved())
            return false;
    for (const CHB6TimedPresetRecallItemData& c : m_acTimedPresets)
        if (!c.bIsResolved())
            return false;
    return true;
}

// ---- Availability of the devices the panes control ----------------------------------------------------

// The tile, the panel's warning and its page rows ask these while they paint, on the main thread
// and without the core's lock, as the comms thread replaces panes and the page table from the
// remote's replies: both are read under the locks those replies hold.
bool CHB6Device::bPaneDevicesAvailable(uint32_t ulRow)
{
    const CModelLock cLock = cLockModel();
    // The row comes from the caller and is checked before it indexes the page table. Row and slot
    // are separate limits, so both are tested.
    if (ulRow >= HB6_MAX_PANES)
        return false;
    const uint32_t ulSlot = m_aulPageTable[ulRow] >> 24;
    if (ulSlot >= HB6_MAX_PANES || !m_apcPanes[ulSlot])
        return false;
    // The pane knows its targets and the presence object knows the core's devices, so each pane
    // type can apply its own rule for what must be there.
    return m_apcPanes[ulSlot]->bTargetsPresent(CWallRemoteTargetPresence(pcGetCore()));
}

bool CHB6Device::bAllPaneDevicesAvailable()
{
    const CModelLock cLock = cLockModel();
    const uint32_t ulRows = ulGetUsedRowCount();
    for (uint32_t r = 0; r < ulRows; ++r)
    {
        const uint32_t ulSlot = m_aulPageTable[r] >> 24;
        // A row without a pane is skipped here, since bPaneDevicesAvailable answers false for it
        // and would raise the warning. With no used rows the result is true. The lock is held over
        // the whole loop, so rows and panes cannot change between two steps.
        if (ulSlot < HB6_MAX_PANES && m_apcPanes[ulSlot] && !bPaneDevicesAvailable(r))
            return false;
    }
    return true;
}
