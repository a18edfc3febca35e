/*
 * Carries the conversation with one touch remote: it queues the requests and sections that go out,
 * and turns the answers into settings, page table, panes, users, timed presets and a clock offset.
 * Replies enter through vHandleDeviceMessage, which offers a method to the firmware transfer, then
 * to the uploads, and then switches to the handlers. A fetch runs in two steps, since the page
 * table's answer names the pane slots that are then asked for. Uploads add a progress sheet and a
 * watchdog that the replies renew.
 */
#include "devices/remotes/HB6Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/SettingsSync.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/HB6MessagePayloads.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6PaneReader.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "devices/remotes/WallRemoteMessages.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "model/RemoteFileUser.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{

constexpr uint32_t HB6_INFO_REPLY_SIZE = 8 + HB6_SETTINGS_SIZE; // 124
// Year in four bytes, then month, day, hour, minute and second in one byte each: 4 + 5 = 9.
constexpr uint32_t HB6_CLOCK_REPLY_SIZE = 9;
constexpr uint32_t HB6_UPLOAD_WATCHDOG_MS = 15000;
constexpr uint32_t HB6_TIMED_PRESET_HEAD = 72; // row, schedule, name, count
// A pane reply after its slot word: length, slot, type, colour, name.
constexpr uint32_t HB6_PANE_REPLY_HEAD = 16 + HB6_NAME_FIELD_BYTES;

// Only prints. The caller decides whether to return and whether to keep the request.
void vRefuseHB6(int32_t lMethod, const char* pszWhy, uint32_t ulLength)
{
    std::printf("HB6 reply %d refused: %s (payload %u bytes)\n", lMethod, pszWhy, ulLength);
}

// Passes the wait and the kept flag on unchanged: single values, display settings and the name use
// 30, the tables and timed presets 200.
void vQueueHB6Payload(CHB6Device& cDevice, int32_t lMethod, const void* pPayload, uint32_t ulLength,
                      int32_t lWaitMs, bool bKept)
{
    vQueueWallRemoteMessage(cDevice, lMethod, pPayload, ulLength, lWaitMs, bKept);
}

} // namespace

// ---- Queue and sync ---------------------------------------------------------------------------------

void CHB6Device::vQueueHB6Request(int32_t lMethod, int32_t lValue, bool bKept)
{
    // The value goes out as its 32 bits. What it means depends on the method: a row for a timed
    // preset, a slot for a pane, 0 where there is nothing to choose.
    uint8_t aucPayload[4];
    vPut32(aucPayload, static_cast<uint32_t>(lValue));
    vQueueHB6Payload(*this, lMethod, aucPayload, sizeof aucPayload, 30, bKept);
}

void CHB6Device::vQueueHB6Message(int32_t lMethod, const void* pPayload, uint32_t ulLength, bool bKept)
{
    vQueueHB6Payload(*this, lMethod, pPayload, ulLength, 30, bKept);
}

void CHB6Device::vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable)
{
    vQueueWallRemoteGains(*this, HB6_CONTROL_PANEL_GAINS, ulLength, pchTable);
}

void CHB6Device::vSyncSettings(uint32_t ulMode)
{
    m_pcSettingsSync->vSync(ulMode);
}

// Asks for what can be asked for without knowing more. Panes are not among it: their slots come
// with the page table's answer, and vHandlePageTable queues those requests when it arrives.
void CHB6Device::vQueueFetch()
{
    for (int32_t lMethod : {HB6_DEVICE_INFO, HB6_CLOCK_REQUEST, HB6_SERVICE_REQUEST, HB6_USERS_REQUEST,
                            HB6_PAGE_TABLE_REQUEST, HB6_TIMED_PRESET_STATUS})
        vQueueHB6Request(lMethod, 0);
    for (int32_t lRow = 0; lRow < HB6_TIMED_PRESETS; ++lRow)
        vQueueHB6Request(HB6_TIMED_PRESET_REQUEST, lRow, true);
}

// The answers to the section messages end in vHandleSectionReply, the clock's in vHandleClock. A
// section added here also needs its method in that group of cases in vHandleDeviceMessage, or its
// answer is not counted.
void CHB6Device::vQueueSend()
{
    // Each of these is answered and counted (the clock request is not counted).
    vSendDisplaySettingsMessage();
    vSendDeviceNameMessage();
    vSendUserInfoUpdateMessage();
    // Used rows drive the loop, not pane slots: a row's word names the slot its pane lives in, so
    // panes go out in page order and slots that no row names are left out.
    const uint32_t ulRows = ulGetUsedRowCount();
    for (uint32_t r = 0; r < ulRows; ++r)
        vSendPaneUpdateMessage(static_cast<int32_t>(ulHB6RowSlot(m_aulPageTable[r])));
    vSendPageInfoUpdateMessage();
    for (int32_t lRow = 0; lRow < HB6_TIMED_PRESETS; ++lRow)
        vSendTimedPresetUpdateMessage(lRow);
    vSendTimedPresetHeaderUpdateMessage();
    vQueueHB6Request(HB6_CLOCK_REQUEST, 0);
}

// ---- Senders ----------------------------------------------------------------------------------------

void CHB6Device::vSendDisplaySettingsMessage()
{
    uint8_t aucPayload[CHB6DeviceSettings::DISPLAY_SETTINGS_SIZE];
    m_cSettings.vToDisplaySettings(aucPayload);
    vQueueHB6Payload(*this, HB6_DISPLAY_SETTINGS, aucPayload, sizeof aucPayload, 30, false);
}

void CHB6Device::vSendDeviceNameMessage()
{
    // The text comes from m_strName, not from the settings record, and only the n bytes the
    // encoder reports are sent.
    uint8_t aucPayload[4 + HB6_NAME_FIELD];
    const size_t n = nEncodeHB6DeviceName(m_strName.sGetString(), aucPayload, sizeof aucPayload);
    vQueueHB6Payload(*this, HB6_DEVICE_NAME, aucPayload, static_cast<uint32_t>(n), 30, false);
}

void CHB6Device::vSendUserInfoUpdateMessage()
{
    std::printf("vSendUserInfoUpdateMessage()\n");
    // Borrowed pointers for the encoder, null where a slot is empty; m_apcUsers stays the owner.
    const CRemoteFileUser* apcUsers[HB6_MAX_USERS];
    for (uint32_t u = 0; u < HB6_MAX_USERS; ++u)
        apcUsers[u] = m_apcUsers[u].get();
    uint8_t aucPayload[HB6_MESSAGE_BUFFER_BYTES];
    const size_t n = nEncodeHB6UserTable(apcUsers, aucPayload, sizeof aucPayload);
    vQueueHB6Payload(*this, HB6_USER_TABLE, aucPayload, static_cast<uint32_t>(n), 200, true);
}

void CHB6Device::vSendPageInfoUpdateMessage()
{
    std::printf("vSendPageInfoUpdateMessage()\n");
    uint8_t aucPayload[HB6_MESSAGE_BUFFER_BYTES];
    const size_t n = nEncodeHB6PageTable(m_aulPageTable.data(), aucPayload, sizeof aucPayload);
    vQueueHB6Payload(*this, HB6_PAGE_TABLE, aucPayload, static_cast<uint32_t>(n), 200, false);
}

void CHB6Device::vSendTimedPresetUpdateMessage(int32_t lRow)
{
    std::printf("vSendTimedPresetUpdateMessage() %d\n", lRow);
    // Checked before the cast below, which would turn a row of -1 into a huge index.
    if (lRow < 0 || lRow >= HB6_TIMED_PRESETS)
        return;
    uint8_t aucPayload[HB6_MESSAGE_BUFFER_BYTES];
    const size_t n = m_acTimedPresets[static_cast<size_t>(lRow)].nEncode(lRow, aucPayload, sizeof aucPayload);
    // The encoder answers 0 when the preset does not fit the buffer. Nothing is queued then, so no
    // answer comes for this row.
    if (n == 0)
    {
        std::printf("HB6 timed preset %d not sent: above %zu bytes\n", lRow, sizeof aucPayload);
        return;
    }
    vQueueHB6Payload(*this, HB6_TIMED_PRESET, aucPayload, static_cast<uint32_t>(n), 200, true);
}

void CHB6Device::vSendTimedPresetHeaderUpdateMessage()
{
    std::printf("vSendTimedPresetHeaderUpdateMessage()\n");
    const CHB6TimedPresetRecallItemData* apcPresets[HB6_TIMED_PRESETS];
    for (int r = 0; r < HB6_TIMED_PRESETS; ++r)
        apcPresets[r] = &m_acTimedPresets[static_cast<size_t>(r)];
    uint8_t aucPayload[HB6_MESSAGE_BUFFER_BYTES];
    const size_t n = nEncodeHB6TimedPresetHeader(apcPresets, aucPayload, sizeof aucPayload);
    vQueueHB6Payload(*this, HB6_TIMED_PRESET_HEADER, aucPayload, static_cast<uint32_t>(n), 200, true);
}

// ---- Replies ----------------------------------------------------------------------------------------

void CHB6Device::vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // Without a payload the length counts as 0, so the handlers' length tests stop before p is
    // read.
    if (!p)
        ulLength = 0;
    // The two transfers are asked first; a method that one of them claims never reaches the
    // switch.
    if (m_pcFirmwareTransfer->bIsTransferMethod(lMethod))
    {
        m_pcFirmwareTransfer->vHandleReply(lMethod, ulLength, p, false);
        return;
    }
    if (CHB6Uploads::bIsUploadMethod(lMethod))
    {
        m_pcUploads->vHandleReply(lMethod, ulLength, p);
        return;
    }
    switch (lMethod)
    {
    case HB6_DEVICE_INFO:
        vHandleDeviceInfo(ulLength, p);
        return;
    case HB6_DEVICE_NAME:
    case HB6_PANE:
    case HB6_DISPLAY_SETTINGS:
    case HB6_PAGE_TABLE:
    case HB6_USER_TABLE:
    case HB6_TIMED_PRESET_HEADER:
    case HB6_TIMED_PRESET:
        // These answers acknowledge sections that were sent. Their payload is not looked at, only
        // their number counts.
        vHandleSectionReply();
        return;
    case HB6_PAGE_TABLE_REQUEST:
        vHandlePageTable(ulLength, p);
        return;
    case HB6_PANE_REQUEST:
        vHandlePane(ulLength, p);
        return;
    case HB6_TIMED_PRESET_STATUS:
        vHandleTimedPresetStatus(ulLength, p);
        return;
    case HB6_TIMED_PRESET_REQUEST:
        vHandleTimedPreset(ulLength, p);
        return;
    case HB6_SET_CAL_INFO:
        if (ulLength >= 4)
            std::printf("SET_CAL_INFO retval = %d\n", lGet32(p));
        return;
    case HB6_PAGE_CHANGE:
        vRelayPageChange(ulLength, p);
        return;
    case HB6_USERS_REQUEST:
        vHandleUsers(ulLength, p);
        return;
    case HB6_CLOCK_REQUEST:
        vHandleClock(ulLength, p);
        return;
    case HB6_SERVICE_REQUEST:
        // An answer of 0 turns the service controls on; another value or a short reply leaves the
        // flag as it was.
        if (ulLength >= 4 && lGet32(p) == 0)
        {
            m_bServiceControls = true;
            vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
        }
        return;
    default:
        return;
    }
}

void CHB6Device::vPostRedraw(uint32_t ulMessage)
{
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        PostUIMessage(pcGetCore(), ulMessage, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

// The length is tested before the model id, and the id before anything is taken, so a unit of
// another model is disconnected with the stored settings untouched.
void CHB6Device::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < HB6_INFO_REPLY_SIZE)
    {
        vRefuseHB6(HB6_DEVICE_INFO, "too short", ulLength);
        vKeepWallRemoteRequestUnlessCode(*this, ulLength);
        return;
    }
    if (lGet32(p) != m_ulModelId)
    {
        std::printf("Reached Mismatch HB6.\n");
        vDisconnect();
        return;
    }
    m_cSettings.vFromBytes(p + 8);
    m_strName = CXPString(m_cSettings.strGetName());
    // Comes after the record is taken, because it is handed the reported settings beside the edit
    // copy and the flag for an open IP editor.
    vFollowWallRemoteAddress(m_cEditSettings, m_cSettings, m_bIPEditorOpen, m_strIPAddress);
    const uint32_t v = m_cSettings.m_ulFirmwareVersion;
    // The four parts are packed as decimal groups, the last of three digits and the two before it
    // of two each: 10203004 prints as 1.2.3.4.
    std::printf("Got HB6 device info, firmware version %u.%u.%u.%u\n", v / 10000000, (v % 10000000) / 100000,
                (v % 100000) / 1000, v % 1000);
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CHB6Device::vHandleSectionReply()
{
    // Replies beyond the send's count change nothing.
    if (m_ulNetSectionsReceived >= m_ulNetSectionsExpected)
        return;
    m_pcSettingsSync->vCountSendReply();
    // The test at the top has also ruled out an expected count of 0, so the division holds; 9 of
    // 18 prints 50.
    std::printf("Loaded Section Count %u As Percentage %u\n", m_ulNetSectionsReceived,
                m_ulNetSectionsReceived * 100 / m_ulNetSectionsExpected);
}

// Takes the remote's rows, drops the panes they no longer name and asks for the pane of each used
// row, which starts the second step of a fetch.
void CHB6Device::vHandlePageTable(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseHB6(HB6_PAGE_TABLE_REQUEST, "too short", ulLength);
        vKeepWallRemoteRequestUnlessCode(*this, ulLength);
        return;
    }
    const int32_t lCount = lGet32(p);
    // The count is bounded first, so that 4 + 4 * count cannot wrap before it is held against the
    // length. Three rows need 16 bytes.
    if (lCount < 0 || static_cast<uint32_t>(lCount) > HB6_MAX_PANES ||
        ulLength < 4 + 4 * static_cast<uint32_t>(lCount))
    {
        vRefuseHB6(HB6_PAGE_TABLE_REQUEST, "row count beyond the table or the payload", ulLength);
        // A count that fits the table points to a payload that lost its end. An impossible count
        // does not, so its request is not kept.
        if (lCount >= 0 && static_cast<uint32_t>(lCount) <= HB6_MAX_PANES)
            vKeepWallRemoteRequestUnlessCode(*this, ulLength); // cut short
        return;
    }
    // The remote's rows replace the table whole: rows it no longer has are cleared, entries that
    // name no pane slot or type are not taken, and panes no row names any more go. A remote without
    // pages (no rows) leaves none either: its old rows kept were shown, and sent back to it, as
    // panes it no longer had.
    std::vector<uint32_t> vecReported(static_cast<size_t>(lCount));
    for (int32_t i = 0; i < lCount; ++i)
    {
        vecReported[static_cast<size_t>(i)] = ulGet32(p + 4 + 4 * i);
        std::printf("Preset %d status = %d\n", i, static_cast<int32_t>(vecReported[static_cast<size_t>(i)]));
    }
    const std::bitset<HB6_PAGE_ROWS> bsUsed =
        bsStoreHB6PageTable(m_aulPageTable.data(), vecReported.data(), vecReported.size());
    // test throws for a position past the bitset's end, so HB6_MAX_PANES must not exceed
    // HB6_PAGE_ROWS.
    for (size_t ulSlot = 0; ulSlot < HB6_MAX_PANES; ++ulSlot)
        if (!bsUsed.test(ulSlot))
            m_apcPanes[ulSlot].reset();
    const uint32_t ulUsed = ulGetUsedRowCount();
    // The request carries the slot, not the row, because vHandlePane stores the answer by slot.
    for (uint32_t r = 0; r < ulUsed; ++r)
        vQueueHB6Request(HB6_PANE_REQUEST, static_cast<int32_t>(ulHB6RowSlot(m_aulPageTable[r])), true);
    // The cast makes a selection of -1 compare as a huge number. With three rows left, 5 and -1
    // both become row 2; with none left the selection is -1 and the active page is reset.
    if (static_cast<uint32_t>(m_nSelectedRow) >= ulUsed)
    {
        m_nSelectedRow = static_cast<int32_t>(ulUsed) - 1;
        if (m_nSelectedRow == -1)
            vPostRedraw(UIMSG_RESET_ACTIVE_PAGE);
    }
}

// Replaces all user slots in one go: the reported entries fill the first ones and the rest are
// emptied. The objects are made anew, so a user pointer obtained before the reply must not be used
// after it.
void CHB6Device::vHandleUsers(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseHB6(HB6_USERS_REQUEST, "too short", ulLength);
        return;
    }
    const int32_t lCount = lGet32(p);
    if (lCount < 0 || static_cast<uint32_t>(lCount) > HB6_MAX_USERS ||
        ulLength < 4 + HB6_USER_ENTRY * static_cast<uint32_t>(lCount))
    {
        vRefuseHB6(HB6_USERS_REQUEST, "user count beyond the table or the payload", ulLength);
        return;
    }
    for (uint32_t i = 0; i < HB6_MAX_USERS; ++i)
    {
        if (i >= static_cast<uint32_t>(lCount))
        {
            m_apcUsers[i].reset();
            continue;
        }
        const uint8_t* pEntry = p + 4 + HB6_USER_ENTRY * i;
        const char* pszName = reinterpret_cast<const char*>(pEntry);
        // A name may fill its field without a closing zero, so strnlen stops at the field's end,
        // where the number begins.
        m_apcUsers[i] =
            std::make_unique<CRemoteFileUser>(std::string(pszName, strnlen(pszName, HB6_USER_NAME_FIELD)),
                                              lGet32(pEntry + HB6_USER_NAME_FIELD), 0);
    }
    vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
}

void CHB6Device::vHandlePane(uint32_t ulLength, const uint8_t* p)
{
    // A late copy of another pane's answer, or one cut short, leaves the pane asked for to come; what
    // it holds is still taken by its own slot.
    vKeepWallRemoteItemRequestUnlessAnswered(*this, HB6_PANE_REQUEST, ulLength, p, HB6_PANE_REPLY_HEAD);
    // A null pane means that none could be built from the payload; the pane already in the slot
    // then stays.
    CHB6ReportedPane cPane = cReadHB6ReportedPane(p, ulLength);
    std::printf("Got HB6 page %d\n", cPane.lSlot);
    if (cPane.pcPane)
    {
        // A reported maximum gain above what the pane may reach is held at that cap, so that the
        // model always saves into a system file that opens again.
        if (cPane.pcPane->nGetType() == HB6_PANE_GAIN_CHANGE)
        {
            // The type test above makes the cast valid. On a zero-capped pane a reported 5 becomes
            // 0, while -5 stays -5.
            auto& cGain = static_cast<CHB6GainChangeItemData&>(*cPane.pcPane);
            cGain.m_lMaxGain = std::min(cGain.m_lMaxGain, bIsGainPaneZeroCapped(cGain) ? 0 : HB6_MAX_GAIN);
        }
        // The index relies on the reader yielding no pane for a slot out of range.
        m_apcPanes[static_cast<size_t>(cPane.lSlot)] = std::move(cPane.pcPane);
    }
    else if (cPane.lType >= HB6_PANE_PRESET_RECALL && cPane.lType <= HB6_PANE_GF_SERIES_SOURCE_SELECT)
        vRefuseHB6(HB6_PANE_REQUEST, "pane cut short or its slot out of range", ulLength);
    vPostRedraw(UIMSG_RESET_ACTIVE_PAGE);
    vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
}

// Decides row by row: a nonzero status gets the preset fetched whole, 0 empties it here without
// another request.
void CHB6Device::vHandleTimedPresetStatus(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseHB6(HB6_TIMED_PRESET_STATUS, "too short", ulLength);
        return;
    }
    // Rows beyond the ten presets, or beyond what arrived, are not read.
    const int32_t lCount = std::min<int64_t>({lGet32(p), HB6_TIMED_PRESETS, (ulLength - 4) / 4});
    for (int32_t i = 0; i < lCount; ++i)
    {
        const int32_t lStatus = lGet32(p + 4 + 4 * i);
        std::printf("Timed Preset %d status = %d\n", i, lStatus);
        if (lStatus != 0)
            vQueueHB6Request(HB6_TIMED_PRESET_REQUEST, i, true);
        else
        {
            // Byte 0 holds the enabled bit and the seven day bits, so the preset is off on all
            // days. Its hour, minute and name stay.
            m_acTimedPresets[static_cast<size_t>(i)].m_ucSchedule[0] = 0;
            m_acTimedPresets[static_cast<size_t>(i)].m_vecTargets.clear();
        }
    }
}

void CHB6Device::vHandleTimedPreset(uint32_t ulLength, const uint8_t* p)
{
    // The length passed is counted after the row word, as HB6_PANE_REPLY_HEAD is after the slot
    // word: 72 - 4 = 68.
    vKeepWallRemoteItemRequestUnlessAnswered(*this, HB6_TIMED_PRESET_REQUEST, ulLength, p,
                                             HB6_TIMED_PRESET_HEAD - 4);
    if (ulLength < HB6_TIMED_PRESET_HEAD)
    {
        vRefuseHB6(HB6_TIMED_PRESET_REQUEST, "too short", ulLength);
        return;
    }
    const int32_t lRow = lGet32(p);
    const int32_t lCount = lGet32(p + 68);
    // Multiplied in 64 bits, since a large count times 10 would wrap in 32. A payload of 92 bytes
    // leaves 20 after the head, so two targets pass and three are refused.
    if (lRow < 0 || lRow >= HB6_TIMED_PRESETS || lCount < 0 ||
        static_cast<uint64_t>(lCount) * 10 > ulLength - HB6_TIMED_PRESET_HEAD)
    {
        vRefuseHB6(HB6_TIMED_PRESET_REQUEST, "row out of range or targets beyond the payload", ulLength);
        return;
    }
    // Written only after the checks, so a refused reply leaves the stored preset whole.
    CHB6TimedPresetRecallItemData& c = m_acTimedPresets[static_cast<size_t>(lRow)];
    std::memcpy(c.m_ucSchedule, p + 4, 4);
    const char* pszName = reinterpret_cast<const char*>(p + 8);
    c.m_strName.assign(pszName, strnlen(pszName, HB6_NAME_FIELD_BYTES));
    c.m_vecTargets.clear();
    std::printf("Got HB6 timed preset %d, num presets = %d\n", lRow, lCount);
    for (int32_t i = 0; i < lCount; ++i)
    {
        // Ten bytes a target, six of MAC and four of preset index: target 1 starts at byte 82 and
        // its index at 88.
        CRemotePresetTarget t;
        std::memcpy(t.m_ucMAC, p + HB6_TIMED_PRESET_HEAD + 10 * i, 6);
        t.m_lPresetIndex = lGet32(p + HB6_TIMED_PRESET_HEAD + 10 * i + 6);
        c.m_vecTargets.push_back(t);
    }
}

// Answers how many seconds llNow is ahead of the remote's clock, negative when it is behind: a
// remote one minute slow gives 60. What is no valid time, or does not fit, gives HB6_CLOCK_UNREAD.
int32_t nHB6ClockOffset(int32_t lYear, uint8_t ucMonth, uint8_t ucDay, uint8_t ucHour, uint8_t ucMinute,
                        uint8_t ucSecond, int64_t llNow)
{
    using namespace std::chrono;
    const year_month_day cDate{year{lYear}, month{ucMonth}, day{ucDay}};
    // mktime would quietly roll 30 February on into March, so the date is checked first. The
    // year's range is tested ahead of ok(), because year holds only a limited range and a larger
    // number could come out as a different year.
    if (lYear < 1900 || lYear > 9999 || !cDate.ok() || ucHour > 23 || ucMinute > 59 || ucSecond > 59)
        return HB6_CLOCK_UNREAD;
    std::tm sTime{};
    sTime.tm_year = lYear - 1900;
    sTime.tm_mon = ucMonth - 1;
    sTime.tm_mday = ucDay;
    sTime.tm_hour = ucHour;
    sTime.tm_min = ucMinute;
    sTime.tm_sec = ucSecond;
    // A negative value lets mktime find out whether daylight saving holds at that time. The
    // remote's time is read as this computer's local time.
    sTime.tm_isdst = -1;
    const std::time_t tDevice = std::mktime(&sTime);
    // mktime reports failure as -1, so the one real time with that value is given up too.
    if (tDevice == static_cast<std::time_t>(-1))
        return HB6_CLOCK_UNREAD;
    const int64_t llOffset = llNow - static_cast<int64_t>(tDevice);
    // The difference is taken in 64 bits and narrowed only if it fits. An offset equal to the
    // marker has to count as unread, since the two could not be told apart.
    if (llOffset > INT32_MAX || llOffset < INT32_MIN + 1 || llOffset == HB6_CLOCK_UNREAD)
        return HB6_CLOCK_UNREAD;
    return static_cast<int32_t>(llOffset);
}

void CHB6Device::vHandleClock(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < HB6_CLOCK_REPLY_SIZE)
    {
        vRefuseHB6(HB6_CLOCK_REQUEST, "too short", ulLength);
        return;
    }
    char chText[64];
    // Written before the conversion so that a refused date can still be printed. The longest
    // possible text is 35 characters, well within the buffer.
    std::snprintf(chText, sizeof chText, "%d-%02d-%02d %02d:%02d:%02d.000", lGet32(p), p[4], p[5], p[6], p[7],
                  p[8]);
    // Stored even when unread, so an older offset does not outlive a bad answer.
    m_nClockOffset =
        nHB6ClockOffset(lGet32(p), p[4], p[5], p[6], p[7], p[8], static_cast<int64_t>(std::time(nullptr)));
    if (m_nClockOffset == HB6_CLOCK_UNREAD)
        std::printf("%s is not a date and time\n", chText);
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_RACK, 0, 0);
    vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
}

void CHB6Device::vRelayPageChange(uint32_t ulLength, const uint8_t* p)
{
    if (!bRelayWallRemotePageChange(*this, pcGetCore(), HB6_PAGE_CHANGE, ulLength, p))
        vRefuseHB6(HB6_PAGE_CHANGE, "too short", ulLength);
}

// ---- Uploads ----------------------------------------------------------------------------------------

bool CHB6Device::bStartUpload(CHB6Uploads::EKind eKind, const std::wstring& strPath)
{
    // The replies move the upload on under the link's lock: the start takes it too, after the
    // core's as every link handler does, and queues under it (the link's lock before its queue's).
    CCore* pcCore = pcGetCore();
    // Stays empty when there is no core. Declared before the link's lock, so it is released after
    // it.
    std::unique_lock<std::recursive_mutex> cCoreLock;
    if (pcCore)
        cCoreLock = std::unique_lock<std::recursive_mutex>(pcCore->m_cMutex);
    std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    const bool bStarted = eKind == CHB6Uploads::eEVEFlash ? m_pcUploads->bStartEVEFlash(strPath)
                                                          : m_pcUploads->bStartImage(eKind, strPath);
    // An upload started without a connection gets no watchdog. The lambda holds eKind by value, as
    // it runs after this method has returned.
    if (bStarted && bIsConnected())
        vArmDeviceTimer(HB6_UPLOAD_WATCHDOG_MS, [this, eKind] { vOnUploadWatchdog(eKind); });
    return bStarted;
}

void CHB6Device::vRunUpload(CHB6Uploads::EKind eKind, const std::wstring& strPath)
{
    // Without a running upload or a connection no reply would come to close the sheet, so none is
    // opened.
    if (!bStartUpload(eKind, strPath) || !bIsConnected())
        return;
    // The replies move the sheet's bar and the last one closes it. The first block is out before
    // the sheet is set up, so an upload its replies have already ended (a one-block logo on a fast
    // link) closes the sheet as soon as it is.
    CDeviceDialogs::vRunTransferProgressDialog(*this,
                                               [this, eKind]
                                               {
                                                   // The sheet asks this to learn whether the upload
                                                   // has ended. The lock is the one the replies move
                                                   // the upload on under.
                                                   std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
                                                   return !m_pcUploads->bIsRunning(eKind);
                                               });
}

// True says that a file was chosen, not that the upload succeeded, since vRunUpload reports
// nothing back. The two loaders below answer the same way.
bool CHB6Device::vLoadScreensaverImage()
{
    const std::wstring strPath = strChooseFileToOpen({"png"});
    if (strPath.empty())
        return false;
    vRunUpload(CHB6Uploads::eScreensaver, strPath);
    return true;
}

bool CHB6Device::vLoadLogoImage()
{
    const std::wstring strPath = strChooseFileToOpen({"png"});
    if (strPath.empty())
        return false;
    vRunUpload(CHB6Uploads::eLogo, strPath);
    return true;
}

bool CHB6Device::vLoadEVEFlashFile()
{
    const std::wstring strPath = strChooseFileToOpen({"bin"});
    if (strPath.empty())
        return false;
    vRunUpload(CHB6Uploads::eEVEFlash, strPath);
    return true;
}

void CHB6Device::vUploadProgress(CHB6Uploads::EKind eKind, int32_t nPercent)
{
    // Each reply renews the watchdog while blocks are left; the sheet learns the share.
    if (m_pcUploads->bIsRunning(eKind))
        vArmDeviceTimer(HB6_UPLOAD_WATCHDOG_MS, [this, eKind] { vOnUploadWatchdog(eKind); });
    if (eKind == CHB6Uploads::eEVEFlash)
        bUpdateEVEFlashProgress(nPercent);
    else
        bUpdateImageUploadProgress(nPercent);
}

bool CHB6Device::bIsUploadProgressShown()
{
    return CDeviceDialogs::bIsTransferProgressShown(*this);
}

bool CHB6Device::bUpdateImageUploadProgress(int32_t nPercent)
{
    return CDeviceDialogs::bSetTransferProgress(*this, nPercent);
}

bool CHB6Device::bUpdateEVEFlashProgress(int32_t nPercent)
{
    // The same sheet serves every upload.
    return bUpdateImageUploadProgress(nPercent);
}

// Runs after 15 seconds without a reply. A share of 100 ends the sheet, and the answer to setting
// it tells whether one was still waiting.
void CHB6Device::vOnUploadWatchdog(CHB6Uploads::EKind eKind)
{
    // The timer may fire after the last reply, when there is nothing left to wait for.
    if (!m_pcUploads->bIsRunning(eKind))
        return;
    // Only a sheet still waiting is ended with the message: one the unit's going offline has ended
    // said so then.
    if (bUpdateImageUploadProgress(100))
        PostUIMessage(pcGetCore(), UIMSG_CONNECTION_LOST_IN_TRANSFER, 0, 0);
}
