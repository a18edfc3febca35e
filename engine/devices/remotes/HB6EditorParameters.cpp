// The rows of the touch remote's page list, users, timed presets and network editor.

#include "devices/remotes/HB6ParameterTable.h"

#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6PageTable.h"
#include "model/RemoteFileUser.h"

#include <cstdlib>

namespace
{

using R = CHB6ParameterTable;
namespace PV = familyparams;

// The user in row lRow of the remote's packed user slots, or null.
CRemoteFileUser* pcUserAt(CHB6Device& d, int32_t lRow)
{
    // A row out of range gives null and so does an empty slot, so callers need one test for both.
    // The device owns the object, and a users reply replaces it, so the pointer is for immediate
    // use.
    return lRow >= 0 && static_cast<uint32_t>(lRow) < HB6_MAX_USERS
               ? d.m_apcUsers[static_cast<size_t>(lRow)].get()
               : nullptr;
}

// Unlike a user, a timed preset always exists; null only means a row out of range.
CHB6TimedPresetRecallItemData* pcTimedPresetAt(CHB6Device& d, int32_t lRow)
{
    return lRow >= 0 && lRow < HB6_TIMED_PRESETS ? &d.m_acTimedPresets[static_cast<size_t>(lRow)] : nullptr;
}

// The selected timed preset's schedule or name changed: the header and its message go.
void vSendSelectedTimedPreset(CHB6Device& d)
{
    // With a selection out of range the header still goes, while vSendTimedPresetUpdateMessage
    // returns at its row check.
    d.vSendTimedPresetHeaderUpdateMessage();
    d.vSendTimedPresetUpdateMessage(d.m_nSelectedTimedPreset);
}

// Makes a row's apply function from a device method without arguments. The value is ignored and
// the answer is always true, so such a row cannot report that nothing was done.
R::FnApply fnRun(void (CHB6Device::*pfn)())
{
    return [pfn](CHB6Device& d, const CParamValue&)
    {
        (d.*pfn)();
        return true;
    };
}

void vAddPageRows(CParameterTable& t)
{
    // The argument before the apply function is the read function; rows that only trigger an
    // action pass null there.
    R::vAddRow(t, "delete pane", HB6_PARAM_DELETE_PANE, PVT_ONOFF, nullptr,
               fnRun(&CHB6Device::vDeleteSelectedPane));
    R::vAddRow(t, "begin rename pane", HB6_PARAM_BEGIN_RENAME_PANE, PVT_ONOFF, nullptr,
               [](CHB6Device& d, const CParamValue&)
               {
                   // Without a panel there is nothing to rename in, and the row still answers
                   // true.
                   if (IHB6Panel* pcPanel = d.pcGetPanel())
                       pcPanel->vBeginRenamePage();
                   return true;
               });
    R::vAddRow(t, "rename pane", HB6_PARAM_RENAME_PANE, PVT_TEXT, nullptr,
               [](CHB6Device& d, const CParamValue& v)
               {
                   // The page row the rename field was opened over (ulExData1), not the selected
                   // one: the selection may have moved on by the time the field's editing ends.
                   const uint32_t ulRow = static_cast<uint32_t>(v.m_cParamRef.ulExData1);
                   if (ulRow >= d.ulGetUsedRowCount())
                       return false;
                   // The row being in use is not enough: its slot may still be empty, because
                   // vHandlePageTable stores the rows before vHandlePane fills the slots.
                   const uint32_t ulSlot = ulHB6RowSlot(d.m_aulPageTable[ulRow]);
                   if (ulSlot >= HB6_MAX_PANES || !d.m_apcPanes[ulSlot])
                       return false;
                   d.m_apcPanes[ulSlot]->m_strName = v.strValue.sGetString();
                   d.vRedrawPanel();
                   // The name lives in the pane, not in the page table's word, so only the pane
                   // message goes.
                   d.vSendPaneUpdateMessage(static_cast<int32_t>(ulSlot));
                   return true;
               });
    R::vAddRow(t, "move pane", HB6_PARAM_MOVE_PANE, PVT_INTEGER, nullptr,
               [](CHB6Device& d, const CParamValue& v)
               {
                   // The value's bits are taken as a signed number, so a move can be negative.
                   d.vMovePane(static_cast<int32_t>(v.ulValue));
                   return true;
               });
    R::vAddRow(
        t, "pane user access", HB6_PARAM_PANE_USER_ACCESS, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        {
            const uint32_t ulRow = static_cast<uint32_t>(ref.ulExData1);
            const uint32_t ulUser = static_cast<uint32_t>(ref.ulExData2);
            // The bound on the user also keeps the shift below at 23 or less, within the 32-bit
            // row word.
            if (ulRow >= HB6_MAX_PANES || ulUser >= 16)
                return CParamValue();
            // Users 0 to 15 have bits 8 to 23 of the row word: user 3 is bit 11, so a word with
            // 0x800 set reads as on for that user.
            return PV::cValueOf(ref, PVT_ONOFF, (d.m_aulPageTable[ulRow] >> (8 + ulUser)) & 1u);
        },
        [](CHB6Device& d, const CParamValue& v)
        {
            // When the row or user is refused, nothing is sent. Otherwise the whole page table
            // goes for the one bit.
            if (!bSetHB6RowUserAccess(d.m_aulPageTable.data(), static_cast<uint32_t>(v.m_cParamRef.ulExData1),
                                      static_cast<uint32_t>(v.m_cParamRef.ulExData2), v.ulValue == 1))
                return false;
            d.vSendPageInfoUpdateMessage();
            d.vRefreshPanel();
            return true;
        });
}

void vAddUserRows(CParameterTable& t)
{
    R::vAddRow(t, "add user", HB6_PARAM_ADD_USER, PVT_ONOFF, nullptr, fnRun(&CHB6Device::vAddUser));
    R::vAddRow(t, "delete user", HB6_PARAM_DELETE_USER, PVT_ONOFF, nullptr,
               fnRun(&CHB6Device::vDeleteSelectedUser));
    // A user's name and PIN are read and written by row (ulExData1): the user list's field names
    // the row it was opened over, whatever is selected by the time its editing ends.
    R::vAddRow(
        t, "user name", HB6_PARAM_USER_NAME, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref)
        {
            const CRemoteFileUser* pcUser = pcUserAt(d, ref.ulExData1);
            return pcUser ? PV::cText(ref, CXPString(pcUser->m_strName)) : CParamValue();
        },
        [](CHB6Device& d, const CParamValue& v)
        {
            CRemoteFileUser* pcUser = pcUserAt(d, v.m_cParamRef.ulExData1);
            if (!pcUser)
                return false;
            pcUser->m_strName = v.strValue.sGetString();
            // The table goes whole for one changed user, and only after the name is set, as the
            // encoder reads m_apcUsers.
            d.vSendUserInfoUpdateMessage();
            d.vRefreshPanel();
            return true;
        });
    R::vAddRow(
        t, "selected user", HB6_PARAM_SELECTED_USER, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedUser)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // A selection is local: it refreshes the panel and sends nothing.
            d.m_nSelectedUser = static_cast<int32_t>(v.ulValue);
            d.vRefreshPanel();
            return true;
        });
    R::vAddRow(
        t, "user PIN", HB6_PARAM_USER_PIN, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref)
        {
            const CRemoteFileUser* pcUser = pcUserAt(d, ref.ulExData1);
            return pcUser ? PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(pcUser->m_lPIN))
                          : CParamValue();
        },
        [](CHB6Device& d, const CParamValue& v)
        {
            // Leading decimal digits; a text without one changes nothing.
            const std::string str = v.strValue.sGetString();
            // strtol leaves pEnd at the start when it finds no number, and base 10 keeps leading
            // zeros from meaning octal: "0042x" gives 42, "abc" is refused. pEnd points into str,
            // so str must stay alive until the comparison.
            char* pEnd = nullptr;
            const long lPIN = std::strtol(str.c_str(), &pEnd, 10);
            CRemoteFileUser* pcUser = pcUserAt(d, v.m_cParamRef.ulExData1);
            if (!pcUser || pEnd == str.c_str())
                return false;
            pcUser->m_lPIN = static_cast<int32_t>(lPIN);
            d.vSendUserInfoUpdateMessage();
            d.vRefreshPanel();
            return true;
        });
}

void vAddTimedPresetRows(CParameterTable& t)
{
    // The two rows differ only in the panel hook they call. The hook runs before the send, so that
    // the message is encoded from the preset as the hook leaves it.
    for (const auto& [lId, pfnHook] :
         {std::pair{HB6_PARAM_ADD_TIMED_PRESET_TARGET, &IHB6Panel::vAddTimedPresetTarget},
          std::pair{HB6_PARAM_REMOVE_TIMED_PRESET_TARGET, &IHB6Panel::vRemoveTimedPresetTarget}})
    {
        // A plain copy for the lambda to keep by value, as the row is used after the loop has
        // ended.
        auto pfn = pfnHook;
        R::vAddRow(t, "timed preset target list", lId, PVT_ONOFF, nullptr,
                   [pfn](CHB6Device& d, const CParamValue&)
                   {
                       if (IHB6Panel* pcPanel = d.pcGetPanel())
                           (pcPanel->*pfn)();
                       d.vRedrawPanel();
                       vSendSelectedTimedPreset(d);
                       return true;
                   });
    }
    R::vAddRow(
        t, "selected timed preset", HB6_PARAM_SELECTED_TIMED_PRESET, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedTimedPreset)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // The day, hour and minute rows read and write the preset chosen here, so the panel is
            // refreshed; nothing goes to the remote.
            d.m_nSelectedTimedPreset = static_cast<int32_t>(v.ulValue);
            d.vRefreshPanel();
            return true;
        });
    R::vAddRow(
        t, "timed preset name", HB6_PARAM_TIMED_PRESET_NAME, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref)
        {
            // Read by row, so the name of a preset that is not selected can be shown too. Renaming
            // has a row of its own, hence the null apply function.
            const CHB6TimedPresetRecallItemData* pc = pcTimedPresetAt(d, ref.ulExData1);
            return pc ? PV::cText(ref, CXPString(pc->m_strName)) : CParamValue();
        },
        nullptr);
    R::vAddRow(t, "rename timed preset", HB6_PARAM_RENAME_TIMED_PRESET, PVT_TEXT, nullptr,
               [](CHB6Device& d, const CParamValue& v)
               {
                   // The timed preset the rename field was opened over (ulExData1), whatever is
                   // selected by the time its editing ends.
                   const int32_t lRow = v.m_cParamRef.ulExData1;
                   CHB6TimedPresetRecallItemData* pc = pcTimedPresetAt(d, lRow);
                   if (!pc)
                       return false;
                   pc->m_strName = v.strValue.sGetString();
                   d.vRedrawPanel();
                   d.vSendTimedPresetUpdateMessage(lRow);
                   return true;
               });
    // The flag bits: 0 enabled (read of preset ulExData1), 1..7 the days (of the selected preset).
    for (int32_t lBit = 0; lBit <= 7; ++lBit)
    {
        // Bit 0 has its own id. The days count from bit 1, so bit 1 gets the first day id and bit
        // 7 that id plus 6.
        const int32_t lId =
            lBit == 0 ? HB6_PARAM_TIMED_PRESET_ENABLED : HB6_PARAM_TIMED_PRESET_DAY + lBit - 1;
        R::vAddRow(
            t, lBit == 0 ? "timed preset enabled" : "timed preset day", lId, PVT_ONOFF,
            [lBit](CHB6Device& d, const ParamRef& ref)
            {
                // The enabled state is asked for by row, so it can be shown for presets that are
                // not selected. The write below goes to the selected one, for bit 0 as for the
                // days.
                const CHB6TimedPresetRecallItemData* pc =
                    pcTimedPresetAt(d, lBit == 0 ? ref.ulExData1 : d.m_nSelectedTimedPreset);
                return pc ? PV::cValueOf(ref, PVT_ONOFF, (pc->m_ucSchedule[0] >> lBit) & 1u) : CParamValue();
            },
            [lBit](CHB6Device& d, const CParamValue& v)
            {
                CHB6TimedPresetRecallItemData* pc = pcTimedPresetAt(d, d.m_nSelectedTimedPreset);
                if (!pc)
                    return false;
                const uint8_t ucBit = static_cast<uint8_t>(1u << lBit);
                // The other bits are kept: with 0x01 stored, bit 3 on gives 0x09, and off again
                // gives 0x01.
                pc->m_ucSchedule[0] =
                    v.ulValue == 1 ? (pc->m_ucSchedule[0] | ucBit) : (pc->m_ucSchedule[0] & ~ucBit);
                d.vRefreshPanel();
                vSendSelectedTimedPreset(d);
                return true;
            });
    }
    // Hour and minute are bytes 1 and 2 of the schedule, after the flags in byte 0.
    for (const auto& [lId, nByte] :
         {std::pair{HB6_PARAM_TIMED_PRESET_HOUR, 1}, std::pair{HB6_PARAM_TIMED_PRESET_MINUTE, 2}})
    {
        const size_t n = static_cast<size_t>(nByte);
        R::vAddRow(
            t, "timed preset time", lId, PVT_TWO_DIGIT,
            [n](CHB6Device& d, const ParamRef& ref)
            {
                const CHB6TimedPresetRecallItemData* pc = pcTimedPresetAt(d, d.m_nSelectedTimedPreset);
                return pc ? PV::cValueOf(ref, PVT_TWO_DIGIT, pc->m_ucSchedule[n]) : CParamValue();
            },
            [n](CHB6Device& d, const CParamValue& v)
            {
                CHB6TimedPresetRecallItemData* pc = pcTimedPresetAt(d, d.m_nSelectedTimedPreset);
                if (!pc)
                    return false;
                pc->m_ucSchedule[n] = static_cast<uint8_t>(v.ulValue & 0xFF);
                vSendSelectedTimedPreset(d);
                return true;
            });
    }
}

// The first byte becomes the highest: 1, 2, 3, 4 give 0x01020304. The casts come before the
// shifts, since a byte is promoted to int and a large one shifted by 24 would not fit it.
uint32_t ulEditorAddress(const CHB6DeviceSettings& c)
{
    const uint8_t* a = c.m_aucIPAddress;
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

// The DHCP, prefix and address rows change only the edit copy, m_cEditSettings, and send nothing
// themselves. The apply row hands over to bApplyIPSettings.
void vAddNetworkRows(CParameterTable& t)
{
    R::vAddRow(
        t, "advanced IP", HB6_PARAM_ADVANCED_IP, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_bIPEditorOpen ? 1 : 0); },
        [](CHB6Device& d, const CParamValue& v)
        {
            d.vSetIPEditorOpen(v.ulValue != 0);
            return true;
        });
    R::vAddRow(
        t, "DHCP", HB6_PARAM_DHCP, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_cEditSettings.m_ucStaticIP ? 0 : 1); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // Stored the other way round: DHCP on (1) means a static flag of 0.
            d.m_cEditSettings.m_ucStaticIP = v.ulValue == 0 ? 1 : 0;
            // The address controls come and go with the flag.
            if (IHB6Panel* pcPanel = d.pcGetPanel())
                pcPanel->vSetView(pcPanel->nGetView());
            d.vRedrawPanel();
            return true;
        });
    R::vAddRow(
        t, "subnet prefix", HB6_PARAM_SUBNET_PREFIX, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, d.m_cEditSettings.m_ucPrefixLength); },
        [](CHB6Device& d, const CParamValue& v)
        {
            d.m_cEditSettings.m_ucPrefixLength = static_cast<uint8_t>(v.ulValue & 0xFF);
            d.vRedrawPanel();
            return true;
        });
    R::vAddRow(
        t, "IP address", HB6_PARAM_IP_ADDRESS, PVT_IPV4,
        [](CHB6Device& d, const ParamRef& ref)
        {
            // While the editor is open the row shows the copy being edited; otherwise it shows
            // m_strIPAddress, or 0 when that is empty.
            if (d.m_bIPEditorOpen)
                return PV::cValueOf(ref, PVT_IPV4, ulEditorAddress(d.m_cEditSettings));
            if (d.m_strIPAddress.bIsEmpty())
                return PV::cValueOf(ref, PVT_IPV4, 0);
            return PV::cText(ref, d.m_strIPAddress);
        },
        [](CHB6Device& d, const CParamValue& v)
        {
            // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 1, 2, 3, 4, the order
            // ulEditorAddress reads back.
            for (int i = 0; i < 4; ++i)
                d.m_cEditSettings.m_aucIPAddress[i] = static_cast<uint8_t>(v.ulValue >> (24 - 8 * i));
            d.vRedrawPanel();
            return true;
        });
    // The answer of bApplyIPSettings becomes the row's own, so its false reaches the caller.
    R::vAddRow(
        t, "apply IP settings", HB6_PARAM_APPLY_IP_SETTINGS, PVT_ONOFF, nullptr,
        [](CHB6Device& d, const CParamValue&) { return d.bApplyIPSettings(); }, CParameterTable::ASKS_USER);
}

} // namespace

// The rows hold no device; they are handed one with each call, so one table can serve several
// remotes.
void CHB6ParameterTable::vAddEditorRows(CParameterTable& t)
{
    vAddPageRows(t);
    vAddUserRows(t);
    vAddTimedPresetRows(t);
    vAddNetworkRows(t);
}
