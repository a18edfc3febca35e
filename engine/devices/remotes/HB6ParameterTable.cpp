/*
 * Builds the table through which the remote's parameters are read and changed by id. A row joins
 * an id to a value kind, a function that reads a CHB6Device and one that applies a change to it;
 * the latter returns whether it took effect. cGet builds the table once through cMakeHB6Table,
 * which adds the general rows, then the device, pane and editor rows, and last fills the ids still
 * free. vAddRow puts the sharing flag on a row according to bIsSharedId. Most settings live in the
 * device's m_cSettings, and changing them sends the display-settings message.
 */
#include "devices/remotes/HB6ParameterTable.h"

#include "core/Core.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "foundation/PlatformServices.h"

#include <algorithm>

namespace
{

using CT = CParameterTable;
namespace PV = familyparams;

// The upper limit of the screensaver, display-off and bezel-off timeouts alike.
constexpr uint32_t HB6_MAX_TIMEOUT = 120;
// Both limits are themselves allowed; a requested 0 is stored as 3275889.
constexpr uint32_t HB6_RTC_LOWEST = 3275889;
constexpr uint32_t HB6_RTC_HIGHEST = 3277696;

// A display setting changed: the display-settings message goes when anything changed.
bool bHB6Display(CHB6Device& d, bool bChanged)
{
    // The flag is handed back as it came, so a row can wrap the store in this call: bHB6Set writes
    // the field first, the message then carries the new value, and the row returns whether
    // anything changed. Setting a value the field already holds sends nothing.
    if (bChanged)
        d.vSendDisplaySettingsMessage();
    return bChanged;
}

// T is deduced from both arguments, so the value must have exactly the field's type; that is why
// the callers cast to int32_t or uint8_t first.
template <class T> bool bHB6Set(T& tField, T tValue)
{
    if (tField == tValue)
        return false;
    tField = tValue;
    return true;
}

// An image upload: refused while the remote is offline, else the file is asked for and sent.
bool bHB6LoadImage(CHB6Device& d, bool bLogo)
{
    if (!d.bIsConnected())
    {
        CAskingWindows::bShowMessageBox(CXPString("Cannot set bitmap file when offline"), 0);
        return false;
    }
    return bLogo ? d.vLoadLogoImage() : d.vLoadScreensaverImage();
}

// The commands and reads of the remote as a whole: firmware, identify, the page list, the uploads,
// the menus and colour panels, the clock, the views.
void vAddDeviceRows(CParameterTable& t)
{
    using R = CHB6ParameterTable;
    // Reads as 0 at all times, since the row stands for an action and not a state.
    R::vAddRow(
        t, "upgrade firmware", HB6_PARAM_UPGRADE_FIRMWARE, PVT_ONOFF,
        [](CHB6Device&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_ONOFF, 0); },
        [](CHB6Device& d, const CParamValue&)
        {
            // Only a dialog result of 1 marks the firmware as updated; the panel is redrawn after
            // any result.
            if (d.nRunFirmwareLoadDialog(d.strGetLatestFirmwarePath(), false) == 1)
                d.vSetFirmwareUpdated();
            d.vRedrawPanel();
            return true;
        },
        CT::ASKS_USER);
    R::vAddRow(t, "flash ID", HB6_PARAM_FLASH_ID, PVT_ONOFF, nullptr,
               [](CHB6Device& d, const CParamValue&)
               {
                   d.vFlashID();
                   return true;
               });
    R::vAddRow(
        t, "selected pane", HB6_PARAM_SELECTED_PANE, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedRow)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // The two state selections belong to the pane selected before, so they go back to the
            // first row before the panel is refreshed from them.
            d.m_nSelectedRow = static_cast<int32_t>(v.ulValue);
            d.m_nSelectedStateRow = 0;
            d.m_nSelectedKVXStateRow = 0;
            d.vRefreshPanel();
            return true;
        });
    R::vAddRow(
        t, "pane name", HB6_PARAM_PANE_NAME, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref)
        {
            // ulExData1 carries the row in the page list, not the pane's slot; the page table
            // translates one into the other.
            const uint32_t ulRow = static_cast<uint32_t>(ref.ulExData1);
            if (ulRow >= d.ulGetUsedRowCount())
                return CParamValue();
            // The slot sits in the top byte of the page entry: 0x07000000 gives slot 7. That byte
            // can hold up to 255, so it is checked against HB6_MAX_PANES before it is used as an
            // index, and the slot may still be empty. Each of these cases gives an empty value.
            const uint32_t ulSlot = d.m_aulPageTable[ulRow] >> 24;
            if (ulSlot >= HB6_MAX_PANES || !d.m_apcPanes[ulSlot])
                return CParamValue();
            return PV::cText(ref, CXPString(d.m_apcPanes[ulSlot]->m_strName));
        },
        nullptr);
    R::vAddRow(
        t, "set screensaver", HB6_PARAM_SET_SCREENSAVER, PVT_ONOFF, nullptr,
        [](CHB6Device& d, const CParamValue&) { return bHB6LoadImage(d, false); }, CT::ASKS_USER);
    R::vAddRow(
        t, "set logo", HB6_PARAM_SET_LOGO, PVT_ONOFF, nullptr,
        [](CHB6Device& d, const CParamValue&) { return bHB6LoadImage(d, true); }, CT::ASKS_USER);
    R::vAddRow(
        t, "set display flash file", HB6_PARAM_SET_EVE_FLASH_FILE, PVT_ONOFF, nullptr,
        [](CHB6Device& d, const CParamValue&) { return d.vLoadEVEFlashFile(); }, CT::ASKS_USER);
    // The add-pane menu and the colour panel stay open as long as the user likes: they are opened
    // without the core's lock, so that every unit's link goes on meanwhile, and the choice is made
    // under it (CHB6Device::vAddPane, vSetSelectedPaneColour, vSetBezelColour).
    R::vAddRow(
        t, "add pane", HB6_PARAM_ADD_PANE, PVT_ONOFF, nullptr,
        [](CHB6Device& d, const CParamValue&)
        {
            d.vShowAddPaneMenu();
            return true;
        },
        CT::ASKS_USER);
    // The read gives a constant 1, not the colour; the colour itself is chosen in the panel that
    // vPickPaneColour opens.
    R::vAddRow(
        t, "pane colour", HB6_PARAM_PANE_COLOUR, PVT_ONOFF,
        [](CHB6Device&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_ONOFF, 1); },
        [](CHB6Device& d, const CParamValue&)
        {
            d.vPickPaneColour();
            return true;
        },
        CT::ASKS_USER);
    R::vAddRow(
        t, "bezel colour", HB6_PARAM_BEZEL_COLOUR, PVT_ONOFF,
        [](CHB6Device&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_ONOFF, 1); },
        [](CHB6Device& d, const CParamValue&)
        {
            d.vPickBezelColour();
            return true;
        },
        CT::ASKS_USER);
    R::vAddRow(t, "set device time", HB6_PARAM_SET_DEVICE_TIME, PVT_ONOFF, nullptr,
               [](CHB6Device& d, const CParamValue&)
               {
                   d.vSendDeviceTime();
                   return true;
               });
    R::vAddRow(t, "send RTC frequency", HB6_PARAM_SEND_RTC_FREQUENCY, PVT_ONOFF, nullptr,
               [](CHB6Device& d, const CParamValue&)
               {
                   d.vSendRTCFrequency();
                   return true;
               });
    // The id of each row doubles as the view number given to the panel, so these ids must stay
    // equal to the VIEW_ values of IHB6Panel. lView is captured by value because the functions
    // outlive the loop.
    for (int32_t lView : {HB6_PARAM_VIEW_PANES, HB6_PARAM_VIEW_TIMED_PRESETS, HB6_PARAM_VIEW_SETTINGS})
        R::vAddRow(
            t, "view", lView, PVT_ONOFF,
            [lView](CHB6Device& d, const ParamRef& ref)
            {
                // The device may have no panel: the read then gives an empty value, and the change
                // below leaves out vSetView.
                IHB6Panel* pcPanel = d.pcGetPanel();
                return pcPanel ? PV::cValueOf(ref, PVT_ONOFF, pcPanel->nGetView() == lView ? 1 : 0)
                               : CParamValue();
            },
            [lView](CHB6Device& d, const CParamValue&)
            {
                if (IHB6Panel* pcPanel = d.pcGetPanel())
                    pcPanel->vSetView(lView);
                d.vRedrawPanel();
                return true;
            });
    R::vAddRow(
        t, "online state", HB6_PARAM_ONLINE_STATE, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cText(ref, CXPString(d.bIsConnected() ? "Online" : "Offline")); },
        nullptr);
    // A paste told to peers: the value never equals the read, so the change always runs.
    R::vAddRow(
        t, "settings pasted", HB6_PARAM_SETTINGS_PASTED, PVT_INTEGER,
        [](CHB6Device&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_INTEGER, 0xFFFFFFFFu); },
        [](CHB6Device&, const CParamValue&) { return true; });
}

// The order matters at the end: the closing loop asks the table which ids already have a row and
// fills the others, so every row that does something has to be added before it.
CParameterTable cMakeHB6Table()
{
    CParameterTable t(cWallRemoteTableHooks());
    CHB6ParameterTable::vAddRow(
        t, "device name", HB6_PARAM_DEVICE_NAME, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref) { return PV::cText(ref, d.m_strName); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // The model keeps what the remote shows.
            d.vKeepDeviceName(v.strValue);
            // The name is taken back from m_strName and not from the value, so that the settings
            // hold the name as vKeepDeviceName left it. Both are set before the name message is
            // sent.
            d.m_cSettings.vSetName(d.m_strName.sGetString());
            d.vSendDeviceNameMessage();
            // A device without a core of its own posts through the global one.
            CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore;
            PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            return true;
        });
    CHB6ParameterTable::vAddRow(
        t, "pane count", HB6_PARAM_PANE_COUNT, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, d.ulGetUsedRowCount()); },
        nullptr);
    CHB6ParameterTable::vAddRow(
        t, "screensaver timeout", HB6_PARAM_SCREENSAVER_TIMEOUT, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, static_cast<uint32_t>(d.m_cSettings.m_ulScreensaverTimeout)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // Only the upper end is limited: 500 becomes 120, while 0 stays 0.
            const uint32_t ul = std::min(v.ulValue, HB6_MAX_TIMEOUT);
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ulScreensaverTimeout, static_cast<int32_t>(ul)));
        });
    CHB6ParameterTable::vAddRow(
        t, "display off timeout", HB6_PARAM_DISPLAY_OFF_TIMEOUT, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, static_cast<uint32_t>(d.m_cSettings.m_ulDisplayOffTimeout)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // Unlike the screensaver timeout this one cannot be 0: 0 becomes 1, and 500 becomes
            // 120.
            const uint32_t ul = std::clamp(v.ulValue, 1u, HB6_MAX_TIMEOUT);
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ulDisplayOffTimeout, static_cast<int32_t>(ul)));
        });
    CHB6ParameterTable::vAddRow(
        // The button reads nothing: each press locks or unlocks.
        t, "lock", HB6_PARAM_LOCK, PVT_ONOFF, nullptr,
        [](CHB6Device& d, const CParamValue&)
        {
            d.vLockCommand();
            // The lock button's caption follows the lock state ("Unlock Device" once locked); it
            // kept "Lock Device" until something else refreshed the panel.
            d.vRefreshPanel();
            return true;
        },
        CT::ASKS_USER);
    CHB6ParameterTable::vAddRow(
        t, "user count", HB6_PARAM_USER_COUNT, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        {
            // Counts up to the first empty entry, so the users have to be kept without gaps: with
            // entries 0, 1 and 3 filled the count is 2. The limit is tested first, which keeps a
            // full list from being read past its end.
            uint32_t n = 0;
            while (n < HB6_MAX_USERS && d.m_apcUsers[n])
                ++n;
            return PV::cValueOf(ref, PVT_INTEGER, n);
        },
        nullptr);
    // The stored orientation does not follow the order of the buttons: vertical is 0, left 1 and
    // right 2.
    const struct
    {
        const char* pszName;
        int32_t lId;
        int32_t lOrientation;
    } aOrientations[] = {{"orientation left", HB6_PARAM_ORIENTATION_LEFT, 1},
                         {"orientation vertical", HB6_PARAM_ORIENTATION_VERTICAL, 0},
                         {"orientation right", HB6_PARAM_ORIENTATION_RIGHT, 2}};
    for (const auto& o : aOrientations)
    {
        // Captured as a copy: the array of orientations ends with this function, while the table
        // keeps the two functions below for later calls.
        const int32_t lOrientation = o.lOrientation;
        CHB6ParameterTable::vAddRow(
            t, o.pszName, o.lId, PVT_ONOFF,
            [lOrientation](CHB6Device& d, const ParamRef& ref)
            { return PV::cValueOf(ref, PVT_ONOFF, d.m_cSettings.m_ulOrientation == lOrientation ? 1 : 0); },
            [lOrientation](CHB6Device& d, const CParamValue&)
            {
                // Pressing the button that is already lit stores nothing, sends nothing and
                // returns false, though the redraw is still posted.
                const bool bChanged = bHB6Display(d, bHB6Set(d.m_cSettings.m_ulOrientation, lOrientation));
                // The three buttons show one value: the one that was lit goes dark as well.
                d.vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
                return bChanged;
            });
    }
    CHB6ParameterTable::vAddRow(
        t, "bezel follows pane", HB6_PARAM_BEZEL_FOLLOWS_PANE, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_cSettings.m_ucBezelFollowsPane ? 1 : 0); },
        [](CHB6Device& d, const CParamValue&)
        {
            // The incoming value is not looked at: each call flips the flag. That always is a
            // change, hence the plain true given to bHB6Display, which sends the message after the
            // flip.
            d.m_cSettings.m_ucBezelFollowsPane = d.m_cSettings.m_ucBezelFollowsPane ? 0 : 1;
            d.vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
            return bHB6Display(d, true);
        });
    CHB6ParameterTable::vAddRow(
        t, "timed preset count", HB6_PARAM_TIMED_PRESET_COUNT, PVT_INTEGER,
        [](CHB6Device&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_INTEGER, HB6_TIMED_PRESETS); },
        nullptr);
    // A change is only stored in the device here; the "send RTC frequency" row is what sends it to
    // the remote.
    CHB6ParameterTable::vAddRow(
        t, "RTC frequency", HB6_PARAM_RTC_FREQUENCY, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref) { return PV::cValueOf(ref, PVT_PLAIN, d.m_ulRTCFrequency); },
        [](CHB6Device& d, const CParamValue& v)
        { return bHB6Set(d.m_ulRTCFrequency, std::clamp(v.ulValue, HB6_RTC_LOWEST, HB6_RTC_HIGHEST)); });
    CHB6ParameterTable::vAddRow(
        t, "daylight saving", HB6_PARAM_DST_ENABLE, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_cSettings.m_ucDaylightSaving ? 1 : 0); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // Only the value 1 switches daylight saving on; any other value switches it off. The
            // flag is thus 0 or 1, and the comparison in bHB6Set is not misled by other nonzero
            // values.
            const bool bChanged =
                bHB6Display(d, bHB6Set(d.m_cSettings.m_ucDaylightSaving, uint8_t(v.ulValue == 1 ? 1 : 0)));
            // The region box is enabled by this flag: the whole panel is drawn again, not only the
            // check box that changed. Posted: a peer's change runs here on the comms thread.
            d.vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
            return bChanged;
        });
    // The region is kept as one byte, the low one of the value.
    CHB6ParameterTable::vAddRow(
        t, "daylight saving region", HB6_PARAM_DST_REGION, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, d.m_cSettings.m_ucDSTRegion); },
        [](CHB6Device& d, const CParamValue& v)
        { return bHB6Display(d, bHB6Set(d.m_cSettings.m_ucDSTRegion, uint8_t(v.ulValue & 0xFF))); });
    CHB6ParameterTable::vAddRow(
        t, "bezel off timeout", HB6_PARAM_BEZEL_OFF_TIMEOUT, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, d.m_cSettings.m_ucBezelOffTimeout); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // The low byte is capped at 120, so 200 is stored as 120; 0 is allowed, as for the
            // screensaver timeout.
            const uint8_t uc = static_cast<uint8_t>(std::min<uint32_t>(v.ulValue & 0xFF, HB6_MAX_TIMEOUT));
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ucBezelOffTimeout, uc));
        });
    vAddDeviceRows(t);
    CHB6ParameterTable::vAddPaneRows(t);
    // The last rows with a purpose of their own. A row added after the loop below would meet an id
    // that already has its "no action" row.
    CHB6ParameterTable::vAddEditorRows(t);
    // The ids of list controls that keep their own selection, and read-only ids no row answers: a
    // change does nothing, but peers still share the ones the list says.
    for (int32_t lId = 0; lId <= HB6_PARAM_LAST_COMMAND; ++lId)
        if (!t.pcFind(CT::KIND_DEVICE, ParamRef{0, -1, 0, lId, 0, 0}))
            CHB6ParameterTable::vAddRow(t, "no action", lId, PVT_EMPTY, nullptr, nullptr);
    return t;
}

} // namespace

// Sharing is the default: an id from 0 to HB6_PARAM_LAST_COMMAND is shared unless a range below
// holds it, so a new command that concerns this computer alone has to be entered there.
bool CHB6ParameterTable::bIsSharedId(int32_t lId)
{
    // Selections, read-only values, views, windows of this computer and the uploads stay here.
    static const CT::Range s_aNotShared[] = {
        {1, 5},   {9, 13},  {16, 17}, {22, 23}, {27, 27},   {35, 35},   {55, 56},   {63, 63},
        {71, 71}, {75, 79}, {82, 83}, {85, 89}, {102, 133}, {135, 135}, {141, 141}, {143, 145}};
    // Tested first, so a paste is shared whatever the limit and the ranges below say.
    if (lId == HB6_PARAM_SETTINGS_PASTED)
        return true;
    if (lId < 0 || lId > HB6_PARAM_LAST_COMMAND)
        return false;
    // The first range that holds the id decides. The view ids 75 to 77 fall in {75, 79}, so
    // choosing a view here does not switch it for peers; 74 lies in no range and comes out as
    // shared.
    for (const CT::Range& r : s_aNotShared)
        if (r.bHolds(lId))
            return false;
    return true;
}

// The sharing flag is worked out here from the id, so callers pass only the other flags, such as
// ASKS_USER, and sharing is ruled by bIsSharedId in one place. The functions are taken by value
// and moved on into the row.
void CHB6ParameterTable::vAddRow(CParameterTable& t, const char* pszName, int32_t lId, int32_t lKind,
                                 FnGet fnGet, FnApply fnApply, uint32_t ulFlags)
{
    vAddWallRemoteRow<CHB6Device>(t, pszName, lId, lKind, std::move(fnGet), std::move(fnApply),
                                  ulFlags | (bIsSharedId(lId) ? CT::SHARED_WITH_PEERS : 0u));
}

const CParameterTable& CHB6ParameterTable::cGet()
{
    // A local static is built on the first call, and only once even when several threads make that
    // call together. Later calls return the same unchanging table, so the reference may be kept.
    static const CParameterTable s_cTable = cMakeHB6Table();
    return s_cTable;
}
