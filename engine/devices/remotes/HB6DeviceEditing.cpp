// The touch remote's editing as its control panel drives it: panes added, deleted, moved and
// coloured, users added and deleted, the clock and the network settings sent, and what peer copies
// of the program share of it. Runs on the main thread.

#include "devices/remotes/HB6Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/PINGate.h"
#include "devices/common/PanelOpening.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6UIServices.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "model/RemoteFileUser.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace
{

// The colour vAddPane gives a new pane, kept until vSetSelectedPaneColour puts another in its
// place.
constexpr uint32_t HB6_NEW_PANE_COLOUR = 0xFF009CBE;
// The id a peer's panel-closing notice arrives with: never shared, never told.
constexpr int32_t HB6_PEER_CLOSE_PANEL = 1008;

// One choice of the add-pane menu. vAddPane searches the table below by tag, so each tag may stand
// there once; with a duplicate the later entry would win.
struct SHB6NewPane
{
    int32_t lTag;
    // Selects the item class that is created and also goes into the low byte of the pane's page
    // table row, so it has to fit in eight bits.
    int32_t lType;
    // The name the pane starts with. Two types may share one, as both Gain Change entries do, so a
    // name does not tell the type.
    const char* pszName;
};

// The add-pane menu's items.
constexpr SHB6NewPane s_aHB6NewPanes[] = {
    {3, HB6_PANE_PRESET_RECALL, "Preset Recall"},
    {4, HB6_PANE_GAIN_CHANGE, "Gain Change"},
    {5, HB6_PANE_ROUTING_CHANGE, "Routing Change"},
    {35, HB6_PANE_SOURCE_SELECT, "Source Select"},
    {63, HB6_PANE_IP_COMMAND, "IP Command"},
    {103, HB6_PANE_KVX_GAIN_CHANGE, "Gain Change"},
    {104, HB6_PANE_KVX_SOURCE_SELECT, "Source Select"},
    {129, HB6_PANE_GF_SERIES_SOURCE_SELECT, "GF Series Source Select"},
};

// The access bits (8..23) of a row once user u is gone: the bits above u move down by one.
uint32_t ulHB6AccessWithoutUser(uint32_t ulRow, uint32_t u)
{
    // Example: with access 1011 (users 0, 1 and 3) and u = 1, ulBelow is 0001. The part below
    // keeps 0001, the shifted part gives 0101 and is masked to 0100, and the sum is 0101: users 0
    // and 2, the old user 3 having become user 2.
    const uint32_t ulAccess = (ulRow >> 8) & 0xFFFFu;
    const uint32_t ulBelow = (1u << u) - 1u;
    const uint32_t ulNew = (ulAccess & ulBelow) + ((ulAccess >> 1) & ~ulBelow & 0x7FFFu);
    // The slot in the top byte and the pane type in the low byte stay as they were; only the
    // sixteen access bits are replaced.
    return (ulRow & 0xFF0000FFu) | (ulNew << 8);
}

} // namespace

// ---- Panel ------------------------------------------------------------------------------------------

IHB6Panel* CHB6Device::pcGetPanel()
{
    // The panel is created on first use and kept. One that exists is returned to the comms thread
    // too; only its creation is refused there.
    if (m_pcControlPanel)
        return m_pcControlPanel.get();
    CCore* pcCore = pcGetCore();
    if (pcCore && pcCore->bIsCommsThread())
        return nullptr;
    IHB6UIServices* pcUI = pcGetHB6UIServices();
    if (!pcUI)
        return nullptr;
    // The panel is built before the link's lock is taken, so the comms thread is not held up by
    // the construction; the lock covers only the change of the pointer.
    std::unique_ptr<IHB6Panel> pcPanel(pcUI->pcCreateControlPanel(*this, pcCore));
    // The comms thread reads the panel pointer (its redraws) under the link's lock.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_pcControlPanel = std::move(pcPanel);
    return m_pcControlPanel.get();
}

// Creates the panel if need be, as pcGetPanel does, and gives null where that cannot.
CBaseControlPanel* CHB6Device::pcGetControlPanel()
{
    IHB6Panel* pcPanel = pcGetPanel();
    return pcPanel ? pcPanel->pcGetBasePanel() : nullptr;
}

// Unlike pcGetControlPanel this creates nothing: it gives null until something else has made the
// panel.
IDevicePanel* CHB6Device::pcGetDevicePanel() const
{
    return m_pcControlPanel.get();
}

void CHB6Device::vOpenControlPanel()
{
    // The header's buttons follow the unit from the first sight of the panel, not from the unit's
    // next change.
    if (IHB6Panel* pcPanel = pcGetPanel())
        pcPanel->vUpdateControls();
    // A refusal ends the opening here, after the controls were refreshed but before the Shift key
    // is looked at.
    if (!m_pcPINGate->bMayOpenPanel())
        return;
    // Shift held as the panel opens shows its service controls (as the remote's own report does).
    if (CDeviceDialogs::bIsShiftKeyDown(*this))
    {
        m_bServiceControls = true;
        if (IHB6Panel* pcPanel = pcGetPanel())
            pcPanel->vUpdateControls();
    }
    // A touch remote left on a static address outside every adapter's network cannot take what its
    // panel would send: the user is offered the reset to DHCP instead.
    CPanelOpening::vShowUnlessOutOfReach(*this);
}

void CHB6Device::vRedrawPanel()
{
    // On the comms thread, with no panel made yet, this yields null and no message is sent.
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

void CHB6Device::vRefreshPanel()
{
    if (IHB6Panel* pcPanel = pcGetPanel())
        pcPanel->vUpdateControls();
    vRedrawPanel();
}

// ---- Panes ------------------------------------------------------------------------------------------

CHB6Device::CModelLock CHB6Device::cLockModel()
{
    // Both locks last as long as the returned object, so a caller must keep it in a named
    // variable; a discarded result would give them up at once.
    return cLockDeviceModel(pcGetCore(), m_cCommsMutex);
}

// Puts the new pane in the first free slot and its row after the last used one. The two numbers
// can differ: with slots 0, 1 and 2 in use and the pane of slot 1 deleted, two rows are left, and
// the next pane takes slot 1 but row 2.
void CHB6Device::vAddPane(int32_t lTag)
{
    const SHB6NewPane* psNew = nullptr;
    for (const SHB6NewPane& s : s_aHB6NewPanes)
        if (s.lTag == lTag)
            psNew = &s;
    if (!psNew)
        return;
    // The outcome is carried out of the locked block in these flags, so that the message box and
    // the panel refresh run with the locks given up.
    bool bFull = false;
    bool bAdded = false;
    {
        // The menu was open without the core's lock; its choice is made under it.
        const CModelLock cLock = cLockModel();
        const uint32_t ulRow = ulGetUsedRowCount();
        uint32_t ulSlot = 0;
        while (ulSlot < HB6_MAX_PANES && m_apcPanes[ulSlot])
            ++ulSlot;
        bFull = ulRow >= HB6_MAX_PANES;
        // Both indexes are checked before use: a row and a slot must be free.
        if (!bFull && ulSlot < HB6_MAX_PANES)
        {
            std::unique_ptr<CHB6ItemData> pcPane = pcCreateHB6Item(psNew->lType);
            pcPane->m_strName = psNew->pszName;
            pcPane->vSetColour(HB6_NEW_PANE_COLOUR);
            m_apcPanes[ulSlot] = std::move(pcPane);
            // Every user there is may use a new pane.
            const uint32_t ulAccess = (1u << ulCountUsers()) - 1u;
            // Slot in bits 24 to 31, access in 8 to 23, type in 0 to 7. With slot 1 and three
            // users the access is (1 << 3) - 1 = 7, and the row is 0x01000700 plus the type. The
            // mask counts from bit 0, so it relies on users filling their places without gaps.
            m_aulPageTable[ulRow] = ulSlot << 24 | ulAccess << 8 | static_cast<uint32_t>(psNew->lType);
            m_nSelectedRow = static_cast<int32_t>(ulRow);
            // The pane's contents go ahead of the page table that refers to its slot.
            vSendPaneUpdateMessage(static_cast<int32_t>(ulSlot));
            vSendPageInfoUpdateMessage();
            bAdded = true;
        }
    }
    if (bFull)
    {
        char chText[64];
        std::snprintf(chText, sizeof chText, "Maximum number of HB6 pages is %d",
                      static_cast<int>(HB6_MAX_PANES));
        bShowMessageBox(CXPString(chText), 0);
        return;
    }
    if (bAdded)
        vRefreshPanel();
}

bool CHB6Device::bMayAddTo(int32_t lEncodedSize, EHB6Addition eAddition)
{
    // Indexed by EHB6Addition: the texts must keep the order of its values, and ADD_PRESET to
    // ADD_SOURCE must stay within 0 to 5.
    static const char* const s_apszRefusals[] = {
        "Page contains too many presets, cannot add preset",
        "Page contains too many gains, cannot add gain",
        "Page contains too many routing points, cannot add mute",
        "Page contains too many active sources, cannot add output",
        "Page contains too many active sources, cannot add pages state",
        "Page contains too many active sources, cannot add source",
    };
    // The limit itself is still allowed.
    if (lEncodedSize <= HB6_PANE_SIZE_LIMIT)
        return true;
    // A value outside the table is refused as well, but without a message.
    if (eAddition >= ADD_PRESET && eAddition <= ADD_SOURCE)
        bShowMessageBox(CXPString(s_apszRefusals[eAddition]), 0);
    return false;
}

void CHB6Device::vShowAddPaneMenu()
{
    IHB6UIServices* pcUI = pcGetHB6UIServices();
    IHB6Panel* pcPanel = pcGetPanel();
    if (pcUI && pcPanel)
        pcUI->vShowAddPaneMenu(*this, pcPanel->cGetAddPaneMenuPoint());
}

void CHB6Device::vPickPaneColour()
{
    uint32_t ulColour = 0;
    {
        const CModelLock cLock = cLockModel();
        // The pane pointer is good only under the lock, since a reply may replace the pane; the
        // colour is therefore copied out and the colour panel opened after the lock is gone.
        const CHB6ItemData* pcPane = pcGetSelectedPane();
        if (!pcPane)
            return;
        ulColour = pcPane->ulGetColour();
    }
    if (IHB6UIServices* pcUI = pcGetHB6UIServices())
        pcUI->vShowColourPanel(*this, IHB6UIServices::COLOUR_PANE, ulColour);
}

void CHB6Device::vPickBezelColour()
{
    uint32_t ulColour = 0;
    {
        const CModelLock cLock = cLockModel();
        ulColour = m_cSettings.m_ulBezelColour;
    }
    if (IHB6UIServices* pcUI = pcGetHB6UIServices())
        pcUI->vShowColourPanel(*this, IHB6UIServices::COLOUR_BEZEL, ulColour);
}

void CHB6Device::vSetSelectedPaneColour(uint32_t ulColour)
{
    {
        // The colour panel was open without the core's lock; its colour is taken under it.
        const CModelLock cLock = cLockModel();
        // The selection is looked up afresh, because it may have changed while the colour panel
        // was open. The colour goes to the pane selected now, or nowhere if there is none.
        CHB6ItemData* pcPane = pcGetSelectedPane();
        if (!pcPane)
            return;
        pcPane->vSetColour(ulColour);
        vResendSelectedPane();
    }
    if (IHB6Panel* pcPanel = pcGetPanel())
        pcPanel->vUpdateControls();
    vRedrawPanel();
}

void CHB6Device::vSetBezelColour(uint32_t ulColour)
{
    {
        const CModelLock cLock = cLockModel();
        m_cSettings.m_ulBezelColour = ulColour;
        // The bezel colour has no message of its own; it travels with the display settings.
        vSendDisplaySettingsMessage();
    }
    if (IHB6Panel* pcPanel = pcGetPanel())
        pcPanel->vUpdateControls();
    vRedrawPanel();
}

void CHB6Device::vDeleteSelectedPane()
{
    const uint32_t ulRows = ulGetUsedRowCount();
    if (ulRows == 0)
        return;
    // The selection may be negative or past the last used row; it is checked before it serves as
    // an index.
    if (m_nSelectedRow < 0 || static_cast<uint32_t>(m_nSelectedRow) >= ulRows)
        return;
    const uint32_t r = static_cast<uint32_t>(m_nSelectedRow);
    const uint32_t ulSlot = ulHB6RowSlot(m_aulPageTable[r]);
    // The slot comes from a byte of the row, which can hold more than there are slots.
    if (ulSlot < HB6_MAX_PANES)
        m_apcPanes[ulSlot].reset();
    std::printf("Deleting page %d\n", static_cast<int>(r));
    // Closes the gap and keeps the order: deleting row 1 of A, B, C, D leaves A, C, D. Only rows
    // move; the other panes stay in their slots.
    for (uint32_t j = r; j + 1 < ulRows; ++j)
        m_aulPageTable[j] = m_aulPageTable[j + 1];
    // Without this the last row would stand in the table twice.
    m_aulPageTable[ulRows - 1] = 0;
    // The remote learns from the page table which slots are in use: no pane message goes.
    vSendPageInfoUpdateMessage();
    const uint32_t ulLeft = ulRows - 1;
    // The selection keeps its index and so falls on the following pane. If the last row went, it
    // steps back: of four rows with row 3 deleted, three are left and row 2 is selected. An empty
    // table gives 0.
    if (static_cast<uint32_t>(m_nSelectedRow) >= ulLeft)
        m_nSelectedRow = ulLeft > 0 ? static_cast<int32_t>(ulLeft - 1) : 0;
    vRefreshPanel();
}

void CHB6Device::vMovePane(int32_t lTo)
{
    // The signs are tested before the casts, which would turn -1 into 4294967295.
    if (lTo < 0 || m_nSelectedRow < 0 ||
        !bSwapHB6Rows(m_aulPageTable.data(), static_cast<uint32_t>(lTo),
                      static_cast<uint32_t>(m_nSelectedRow)))
        return;
    m_nSelectedRow = lTo;
    // Only the page table was touched and the panes kept their slots, so no pane message is
    // needed.
    vSendPageInfoUpdateMessage();
    vRefreshPanel();
}

// ---- Users ------------------------------------------------------------------------------------------

void CHB6Device::vAddUser()
{
    uint32_t u = 0;
    while (u < HB6_MAX_USERS && m_apcUsers[u])
        ++u;
    // With every place taken the request is dropped without a message.
    if (u >= HB6_MAX_USERS)
        return;
    m_apcUsers[u] = std::make_unique<CRemoteFileUser>("User", 0, 0);
    m_nSelectedUser = static_cast<int32_t>(u);
    // A new user may use every pane there is.
    const uint32_t ulRows = ulGetUsedRowCount();
    // A user's index is also the number of its access bit: user 2 gets bit 10, 0x400.
    for (uint32_t r = 0; r < ulRows; ++r)
        m_aulPageTable[r] |= 1u << (8 + u);
    vSendUserInfoUpdateMessage();
    vSendPageInfoUpdateMessage();
    vRefreshPanel();
}

void CHB6Device::vDeleteSelectedUser()
{
    if (m_nSelectedUser < 0 || static_cast<uint32_t>(m_nSelectedUser) >= HB6_MAX_USERS)
        return;
    const uint32_t u = static_cast<uint32_t>(m_nSelectedUser);
    // The users above move down one place, so their access bits must move with them; otherwise
    // each would inherit the rights of the user before.
    for (uint32_t k = u; k + 1 < HB6_MAX_USERS; ++k)
        m_apcUsers[k] = std::move(m_apcUsers[k + 1]);
    // Needed when the last user is the one deleted: the loop above then does not run.
    m_apcUsers[HB6_MAX_USERS - 1].reset();
    const uint32_t ulRows = ulGetUsedRowCount();
    for (uint32_t r = 0; r < ulRows; ++r)
        m_aulPageTable[r] = ulHB6AccessWithoutUser(m_aulPageTable[r], u);
    // Selects the user before the deleted one. For user 0 the index stays and now means the user
    // who moved down.
    if (u != 0)
        m_nSelectedUser = static_cast<int32_t>(u - 1);
    vSendUserInfoUpdateMessage();
    vSendPageInfoUpdateMessage();
    vRefreshPanel();
}

// Reads four bytes and writes them in decimal with colons between. The longest result,
// 255:255:255:255, has 15 characters and fits the buffer.
std::string CHB6Device::strFormatAddressColons(const uint8_t* a)
{
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d:%d:%d:%d", a[0], a[1], a[2], a[3]);
    return ach;
}

// ---- Clock and network ------------------------------------------------------------------------------

void CHB6Device::vSendDeviceTime()
{
    const std::time_t tNow = std::time(nullptr);
    std::tm sLocal{};
    // Fills the caller's own structure, where localtime would use a buffer shared by the whole
    // process.
    localtime_r(&tNow, &sLocal);
    // Bytes 0 to 12 are filled below; the last four stay zero and are sent as well.
    uint8_t aucPayload[17] = {};
    vPut32(aucPayload, 13);
    // The C library counts years from 1900 and months from 0, so 2024 arrives as 124 and January
    // as 0; both are corrected here.
    vPut32(aucPayload + 4, static_cast<uint32_t>(sLocal.tm_year + 1900));
    aucPayload[8] = static_cast<uint8_t>(sLocal.tm_mon + 1);
    aucPayload[9] = static_cast<uint8_t>(sLocal.tm_mday);
    aucPayload[10] = static_cast<uint8_t>(sLocal.tm_hour);
    aucPayload[11] = static_cast<uint8_t>(sLocal.tm_min);
    aucPayload[12] = static_cast<uint8_t>(sLocal.tm_sec);
    vQueueHB6Message(HB6_SET_DATE_TIME, aucPayload, sizeof aucPayload, true);
    // Cleared at once, without waiting for an answer, so that the redraws below already use zero.
    m_nClockOffset = 0;
    vRefreshPanel();
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_RACK, 0, 0);
}

void CHB6Device::vSendRTCFrequency()
{
    uint8_t aucPayload[4];
    vPut32(aucPayload, m_ulRTCFrequency);
    vQueueHB6Message(HB6_SET_RTC_FREQUENCY, aucPayload, sizeof aucPayload, true);
}

void CHB6Device::vSendIPSettingsMessage()
{
    // The static flag, the four address bytes and the prefix length, taken from m_cSettings and
    // not from the editor's copy: an edit must be applied before this is called.
    uint8_t aucPayload[6] = {m_cSettings.m_ucStaticIP,      m_cSettings.m_aucIPAddress[0],
                             m_cSettings.m_aucIPAddress[1], m_cSettings.m_aucIPAddress[2],
                             m_cSettings.m_aucIPAddress[3], m_cSettings.m_ucPrefixLength};
    vQueueHB6Message(HB6_IP_SETTINGS, aucPayload, sizeof aucPayload);
}

void CHB6Device::vSetIPEditorOpen(bool bOpen)
{
    m_bIPEditorOpen = bOpen;
    // The editor works on m_cEditSettings, so a half-finished entry does not touch the settings in
    // force until bApplyIPSettings.
    vCopyForWallRemoteNetworkEditor(m_cEditSettings, m_cSettings, bOpen, m_strIPAddress);
    vRefreshPanel();
}

bool CHB6Device::bApplyIPSettings()
{
    // On a refusal nothing is sent to the remote.
    if (!bApplyWallRemoteNetwork(m_cSettings, m_cEditSettings, pcGetCore(), m_strIPAddress))
        return false;
    vSendIPSettingsMessage();
    return true;
}

// ---- Enabled controls and peers ---------------------------------------------------------------------

bool CHB6Device::bIsParameterEnabled(const ParamRef& cRef)
{
    // Only parameters of the device as a whole are answered for; one that names a channel counts
    // as disabled.
    if (cRef.ulChIdx != -1)
        return false;
    switch (cRef.ulMthd)
    {
    case HB6_PARAM_IP_BUTTON_FORMAT:
    case HB6_PARAM_IP_BUTTON_ADDRESS:
    case HB6_PARAM_IP_BUTTON_PORT:
    case HB6_PARAM_IP_BUTTON_DATA:
    case HB6_PARAM_IP_BUTTON_LABEL:
    case HB6_PARAM_IP_BUTTON_PROTOCOL:
    {
        // The cast relies on the selection being asked for by type: it is null unless an IP
        // Command pane is selected.
        const auto* pcPane =
            static_cast<const CHB6IPCommandItemData*>(pcGetSelectedPane(HB6_PANE_IP_COMMAND));
        if (!pcPane)
            return true;
        // As an unsigned number a negative index becomes huge, so the single comparison below
        // turns away both ends.
        const uint32_t ulButton = static_cast<uint32_t>(cRef.ulExData1);
        return ulButton < HB6_IP_COMMAND_BUTTONS && pcPane->m_acButtons[ulButton].m_ucEnabled != 0;
    }
    case HB6_PARAM_DST_REGION:
        // The region can be chosen only while daylight saving is on.
        return m_cSettings.m_ucDaylightSaving != 0;
    default:
        break;
    }
    // Hands this remote's parameter ids to the rule shared by the wall remotes, which decides for
    // whatever the switch left open.
    static constexpr SWallRemoteEditorIds s_cIds{HB6_PARAM_DHCP,           HB6_PARAM_APPLY_IP_SETTINGS,
                                                 HB6_PARAM_IP_ADDRESS,     HB6_PARAM_SUBNET_PREFIX,
                                                 HB6_PARAM_GF_SOURCE_TYPE, HB6_PARAM_GF_SOURCE_CHANNEL};
    const int32_t nEnabled =
        nWallRemoteEditorEnabled(cRef.ulMthd, s_cIds, m_bIPEditorOpen, bIsConnected(),
                                 m_cEditSettings.m_ucStaticIP != 0, pcGetPanel(), m_nGFSourceType);
    return nEnabled != 0;
}

bool CHB6Device::bIsParameterSharedWithPeers(const CParamValue& cValue)
{
    return bWallRemoteSharedWithPeers(m_cParams, cValue.m_cParamRef, HB6_PEER_CLOSE_PANEL);
}

void CHB6Device::vApplyPeerParameter(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Changes the helper assigns elsewhere are left alone here.
    if (bWallRemotePeerChangeElsewhere(r))
        return;
    const int32_t lId = r.ulMthd;
    switch (lId)
    {
    case HB6_PARAM_DEVICE_NAME:
    case HB6_PARAM_SCREENSAVER_TIMEOUT:
    case HB6_PARAM_DISPLAY_OFF_TIMEOUT:
    case HB6_PARAM_PANE_USER_ACCESS:
    case HB6_PARAM_DST_ENABLE:
    case HB6_PARAM_DST_REGION:
    case HB6_PARAM_BEZEL_OFF_TIMEOUT:
        // These are carried out on this copy as commands, which spares reading the whole remote
        // again.
        vRunWallRemotePeerCommand(*this, cValue);
        return;
    case HB6_PARAM_LOCK:
        // Tests the member and not pcGetPanel, which would create a panel only to close it.
        if (m_pcControlPanel && m_pcControlPanel->bIsShown())
            PostUIMessage(pcGetCore(), UIMSG_CLOSE_PROCOBJ_PANEL,
                          reinterpret_cast<uintptr_t>(m_pcControlPanel->pcGetBasePanel()), 0);
        // Asked for whether or not a panel was open, so the lock state comes from the remote
        // itself.
        vQueueHB6Request(HB6_DEVICE_INFO, 0);
        return;
    default:
        break;
    }
    // Every other shared change is an edit of a peer (or its paste): the remote holds the result, so
    // the whole of it is read again.
    if (CHB6ParameterTable::bIsSharedId(lId))
        vSyncSettings(0);
    else
        familyparams::vPrintUnhandled(r);
}
