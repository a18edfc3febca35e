/*
 * Turns the messages a unit sends into changes of the device's settings and into panel updates.
 * vHandleDeviceMessage is the entry: firmware transfer replies are taken out first, then bare
 * acknowledgements, and a switch passes the rest on by method number. The handlers check lengths
 * and indexes before they read, log what they refuse, write into the shared m_cDevice and mostly
 * post UI messages instead of drawing. A settings load is a chain: the preset table starts the
 * count of expected replies, memory records add their FIR requests to it, and the replies are then
 * counted off through m_cSync.
 */
#include "devices/rz6/RZ6DeviceReplies.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DevicePanel.h"
#include "core/ExecuteFlags.h"
#include "core/SidePanelFactory.h"
#include "devices/common/DeviceInfoReply.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/MeterStatusBatch.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DevicePresets.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6Panel.h"
#include "devices/rz6/RZ6SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int32_t RZ6_METHOD_RENAME_PRESET = 117;
constexpr int32_t RZ6_METHOD_GET_CAL_INFO = 128;
constexpr int32_t RZ6_METHOD_SET_CAL_INFO = 129;
constexpr int32_t RZ6_METHOD_AES_SETUP = 130;
constexpr int32_t RZ6_METHOD_LOCK = 131;
constexpr int32_t RZ6_METHOD_NEW_XOVER = 132;
// Three words (settings image, block number, block size) and then one 32-bit word for each tap.
constexpr uint32_t RZ6_FIR_DATA_REPLY_SIZE = 12 + 4 * RZ6_FIR_BLOCK_TAPS;
// The settings image number, then one fixed-width name field for each output.
constexpr uint32_t RZ6_FIR_NAMES_REPLY_SIZE = 4 + RZ6_NUM_OUTPUTS * RZ6_FIR_NAME_SIZE;
constexpr int32_t RZ6_METHOD_FIRMWARE_IMAGES = 237;
constexpr int32_t RZ6_METHOD_ERASE_IMAGE_1 = 238;
constexpr int32_t RZ6_METHOD_ERASE_IMAGE_2 = 239;
constexpr int32_t RZ6_METHOD_RESYNC = 1009;

// Views of the panel the replies look at.
constexpr int32_t RZ6_VIEW_MAIN = 0;
constexpr int32_t RZ6_VIEW_DEQ = 2;
constexpr int32_t RZ6_VIEW_PRESETS = 4;
constexpr int32_t RZ6_VIEW_SYSTEM = 5;
constexpr int32_t RZ6_VIEW_MONITOR = 6;

// Information reply: model code, a word, the 84-byte record, then (optionally) the network settings.
constexpr uint32_t RZ6_INFO_REPLY_SIZE = 8 + DEVICE_INFO_RECORD_SIZE;
// A reply longer than the plain record but shorter than this is still accepted; its network part
// is then ignored.
constexpr uint32_t RZ6_INFO_REPLY_WITH_NETWORK = RZ6_INFO_REPLY_SIZE + RZ6_NETWORK_SETTINGS_SIZE;
// Five words for each input from word 0, then the outputs' words 20 to 35. A further word, the
// message error count, may follow and is tested for separately.
constexpr uint32_t RZ6_STATUS_WORDS = 36;
constexpr uint32_t RZ6_CAL_INFO_SIZE = 60;
// The part of a memory record a stored or renamed preset's bytes may fill: its name, the channel
// names, the link bytes and the routing mode, each into its own field.
constexpr uint32_t RZ6_STORE_NAMES_END = RZ6_MEMORY_NAME_SIZE + RZ6_NUM_CHANNELS * RZ6_CHANNEL_NAME_SIZE;
// The store payload built in CRZ6DevicePresets::vStore has the same fields from its byte 8:
// channel names at 72, links at 216, routing mode at 228. Counted from the name, these two ends
// are therefore 208 and 220.
constexpr uint32_t RZ6_STORE_LINKS_END = RZ6_STORE_NAMES_END + RZ6_NUM_CHANNELS;

bool bIsOldLockFirmware(uint32_t ulVersion)
{
    // Version 0 does not count as old, so this test lets no locks be cleared while the firmware
    // version held is 0.
    return ulVersion >= 1 && ulVersion < RZ6_LOCKS_FIRMWARE;
}

// Copies the bytes a stored or renamed preset carries into the record's own fields, never beyond
// them: name, channel names, link bytes, routing mode.
void vCopyStoredNames(RZ6DeviceMemoryInfo& s, const uint8_t* p, uint32_t m)
{
    // The bytes at p must number at least m; both callers check that against the reply's length.
    // Fields that m does not reach keep what the record already held.
    const uint32_t ulName = std::min(m, RZ6_MEMORY_NAME_SIZE);
    std::memcpy(s.chName, p, ulName);
    // For m = 100 the 64 name bytes are followed by 36 bytes of channel names, which fills the
    // first three 12-byte names and leaves the others alone.
    if (m > RZ6_MEMORY_NAME_SIZE)
        std::memcpy(&s.chChannelNames[0][0], p + RZ6_MEMORY_NAME_SIZE,
                    std::min(m, RZ6_STORE_NAMES_END) - RZ6_MEMORY_NAME_SIZE);
    // With m = 210 two link bytes are copied, and the links of the remaining channels stay as they
    // were.
    if (m > RZ6_STORE_NAMES_END)
        std::memcpy(s.ucLinks, p + RZ6_STORE_NAMES_END,
                    std::min(m, RZ6_STORE_LINKS_END) - RZ6_STORE_NAMES_END);
    // The comparison is strict because the mode is the byte at that offset: it needs one byte more
    // than the links' end, so a full record is 221 bytes.
    if (m > RZ6_STORE_LINKS_END)
        s.ucRoutingMode = p[RZ6_STORE_LINKS_END];
    // The name stays a text whatever was sent.
    s.chName[RZ6_MEMORY_NAME_SIZE - 1] = 0;
}

int32_t lLevel23(uint32_t ulWord)
{
    // The word is scaled against 2 to the power of 23.
    return CMeterStatusBatch::lMeterLevel(ulWord, 8388608.0);
}
int32_t lLevel24(uint32_t ulWord)
{
    // The same conversion with twice the reference, for the words vHandleStatus adds under numbers
    // 8 and 9. Mixing up the two scales would shift the readings.
    return CMeterStatusBatch::lMeterLevel(ulWord, 16777216.0);
}

} // namespace

// The firmware pointer may be null, in which case the dispatcher skips its firmware step.
CRZ6DeviceReplies::CRZ6DeviceReplies(CRZ6Device& cDevice, CRZ6DeviceSync& cSync,
                                     CFirmwareBlockTransfer* pcFirmware)
    : m_cDevice(cDevice), m_cSync(cSync), m_pcFirmware(pcFirmware)
{
}

CCore* CRZ6DeviceReplies::pcCore() const
{
    // The device's own core wins over the global one. Both can be unset, so callers that use the
    // result directly test it first.
    return m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
}

IRZ6Panel* CRZ6DeviceReplies::pcPanel() const
{
    // The panel is asked for anew on each call and not kept, because it can be opened or closed
    // between two replies. Without a callback there is no panel.
    return m_fnPanel ? m_fnPanel() : nullptr;
}

int32_t CRZ6DeviceReplies::nPanelView() const
{
    IDevicePanel* pcP = pcPanel();
    // -1 equals none of the view constants, so callers can compare without testing for a panel
    // first.
    return pcP ? pcP->nGetView() : -1;
}

bool CRZ6DeviceReplies::bIsMeterViewShown() const
{
    // Unlike nPanelView, this also demands that the panel is shown, so a hidden panel left on a
    // meter view does not cause level work.
    IDevicePanel* pcP = pcPanel();
    return pcP && pcP->bIsShown() &&
           (pcP->nGetView() == RZ6_VIEW_MAIN || pcP->nGetView() == RZ6_VIEW_MONITOR);
}

void CRZ6DeviceReplies::vPostToPanel(uint32_t ulMessage) const
{
    // The cast goes through the base panel pointer, since that is the object the message
    // identifies. With no panel the call is still made, with 0 in its place.
    IDevicePanel* pcP = pcPanel();
    vPostOrSendPanelMessage(
        pcCore(), ulMessage,
        reinterpret_cast<uint64_t>(pcP ? static_cast<void*>(pcP->pcGetBasePanel()) : nullptr));
}

void CRZ6DeviceReplies::vPost(uint32_t ulMessage, uintptr_t ulData1, uintptr_t ulData2) const
{
    // Without platform services the message is dropped. Callers that hand over an allocated object
    // must therefore test for the services before they allocate, as the erase and firmware image
    // replies do.
    if (pcGetPlatformServices())
        PostUIMessage(pcCore(), ulMessage, ulData1, ulData2);
}

void CRZ6DeviceReplies::vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const
{
    // Refusing is just a log line: the caller has to return itself and, where the reply belongs to
    // a load, count it.
    std::printf("RZ6 reply %d refused: %s (%u bytes)\n", lMethod, pszWhy, ulLength);
}

void CRZ6DeviceReplies::vRefreshActivePresetName() const
{
    // The rectangles are collected because the call wants a list and are then dropped; both
    // callers post a redraw of the whole panel afterwards.
    if (CCore* pc = pcCore())
    {
        std::vector<CXPRect> vecRects;
        // The name as a value: a bare reference carries no value, and the name text does not redraw for one.
        pc->vUpdatePanelsForParameter(
            m_cDevice.cGetParameter(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, 31, 0, 0}), vecRects, nullptr);
    }
}

// ---- Dispatch ---------------------------------------------------------------------------------------------

void CRZ6DeviceReplies::vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // A null pointer is turned into an empty message, so that the length checks in the handlers
    // also keep them from reading through it.
    if (!p)
        ulLength = 0;
    // The length is tested first, so the word is read from exactly four bytes. A longer reply that
    // happens to start with the acknowledge value is still data.
    const bool bAck = ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE;

    // This has to come before the acknowledgement branch: the transfer takes its own
    // acknowledgements, which vHandleAck would otherwise swallow.
    if (m_pcFirmware && m_pcFirmware->bIsTransferMethod(lMethod))
    {
        m_pcFirmware->vHandleReply(lMethod, ulLength, p, bAck);
        return;
    }
    if (bAck)
    {
        // Ending here keeps the acknowledge value from being read below as a preset index, a lock
        // code or an AES setup.
        vHandleAck(lMethod);
        return;
    }
    // A preset stored, recalled, deleted or renamed on the unit: handled below, but no answer to ours.
    bKeepRequestPastPresetReport(m_cDevice, lMethod, ulLength, p);
    switch (lMethod)
    {
    case RZ6_METHOD_DEVICE_INFO:
        vHandleDeviceInfo(ulLength, p);
        return;
    case RZ6_METHOD_NETWORK_SETTINGS:
        vHandleNetworkSettings(ulLength, p);
        return;
    case CSectionTransfer::GET_MEMORY_RECORD:
        vHandleMemoryRecord(ulLength, p);
        return;
    case CSectionTransfer::GET_PRESET_USED:
        vHandlePresetUsed(ulLength, p);
        return;
    case CSectionTransfer::GET_SECTION:
    {
        // A section that does not answer the open request is left uncounted, as that request still
        // has its own answer to come; counting both would end the load too early.
        if (m_cSync.cTransfer().bKeepUnlessAnswered(m_cDevice, CSectionTransfer::GET_SECTION, ulLength, p))
            return;
        const CSectionTransfer::SSection s = m_cSync.cTransfer().cHandleSection(ulLength, p);
        // The sign is tested before the cast, where a negative number would turn into a huge
        // index. Waiting for block 2 clears a preset's locks after that block has been stored, not
        // before it could overwrite them.
        if (s.lPreset >= 0 && s.lBlock == 2 && bIsOldLockFirmware(m_cDevice.m_cInfo.ulFirmwareVersion))
            m_cDevice.m_acPresetProcObjs[static_cast<size_t>(s.lPreset)].vClearLocks();
        // Every answer to a block request counts, so that a load always ends.
        m_cSync.cSettingsSync().vCountLoadReply();
        return;
    }
    case REMOTE_PAGE_CHANGE:
        vHandlePageChange(ulLength, p);
        return;
    case RZ6_METHOD_FIR_DATA:
        vHandleFIRData(ulLength, p);
        return;
    case RZ6_METHOD_FIR_NAMES:
        vHandleFIRNames(ulLength, p);
        return;
    case CSectionTransfer::SET_SECTION:
    case RZ6_METHOD_FIR_BLOCK:
    case RZ6_METHOD_FIR_SET_NAMES:
        // The last argument says that these bytes are data, so the progress text may print the
        // block numbers from them.
        vHandleTransferProgress(lMethod, ulLength, p, false);
        return;
    case RZ6_METHOD_STORE_PRESET:
        vHandlePresetStored(ulLength, p);
        return;
    case RZ6_METHOD_RECALL_PRESET:
    {
        // The length test guards the reads after it. Indexes count from 0, so the number of
        // presets is itself already out of range.
        if (ulLength < 4 || lGet32(p) < 0 || lGet32(p) >= static_cast<int32_t>(RZ6_NUM_PRESETS))
        {
            vRefuse(lMethod, "no such preset", ulLength);
            return;
        }
        // The callback does the local part of the recall. The page reset is posted with or without
        // it.
        if (m_fnApplyPresetRecall)
            m_fnApplyPresetRecall(static_cast<uint32_t>(lGet32(p)));
        vPostToPanel(UIMSG_RESET_ACTIVE_PAGE);
        return;
    }
    case RZ6_METHOD_DELETE_PRESET:
        vHandlePresetDeleted(ulLength, p);
        return;
    case RZ6_METHOD_RENAME_PRESET:
        vHandlePresetRenamed(ulLength, p);
        return;
    case STATUS_METERS_METHOD:
        vHandleStatus(ulLength, p);
        return;
    case RZ6_METHOD_GET_CAL_INFO:
        if (ulLength < RZ6_CAL_INFO_SIZE)
        {
            vRefuse(lMethod, "too short", ulLength);
            return;
        }
        // A fixed size is copied however long the reply is. strGetDeviceInfoText later takes the
        // serial number from the last four bytes of this array.
        std::memcpy(m_cDevice.m_acCalInfo.data(), p, RZ6_CAL_INFO_SIZE);
        vPost(1028, 0, 0);
        return;
    case RZ6_METHOD_SET_CAL_INFO:
        // The result is just logged; the message below goes out whether the unit reported success,
        // failure or nothing.
        if (ulLength >= 4)
            std::printf("SET_CAL_INFO retval = %d", lGet32(p));
        vPost(1029, 0, 0);
        return;
    case RZ6_METHOD_AES_SETUP:
        if (ulLength < 4)
        {
            vRefuse(lMethod, "too short", ulLength);
            return;
        }
        // The low byte alone is kept: a word of 0x0102 is stored as 0x02.
        m_cDevice.m_cInfo.ucAESSetup = static_cast<uint8_t>(ulGet32(p) & 0xFF);
        std::printf("New AES setup = %X\n", m_cDevice.m_cInfo.ucAESSetup);
        if (nPanelView() == RZ6_VIEW_SYSTEM)
            vPostToPanel(UIMSG_RESET_ACTIVE_PAGE);
        return;
    case RZ6_METHOD_LOCK:
        vHandleLock(ulLength, p);
        return;
    case RZ6_METHOD_NEW_XOVER:
    {
        std::printf("Received SET_NEW_XOVER\n");
        // Image 0 is the current settings, so this reads their record again.
        m_cSync.cTransfer().vRequestRecord(0);
        // The model's own channel count is used, so a smaller model is not asked about channels it
        // lacks.
        const uint32_t ulChannels = m_cDevice.ulGetNumInputs() + m_cDevice.ulGetNumOutputs();
        for (uint32_t c = 0; c < ulChannels; ++c)
            m_cSync.vQueueRequest(RZ6_METHOD_DEVICE_INFO, 0, false, 30, static_cast<int32_t>(c), -1);
        return;
    }
    case RZ6_METHOD_SET_FIR_CONFIG:
        if (ulLength >= 4)
            std::printf("SET_FIR_CONFIG retval = %d\n", lGet32(p));
        return;
    case RZ6_METHOD_FIRMWARE_IMAGES:
        vHandleFirmwareImages(ulLength, p);
        return;
    case RZ6_METHOD_ERASE_IMAGE_1:
    case RZ6_METHOD_ERASE_IMAGE_2:
    {
        if (ulLength < 4)
        {
            vRefuse(lMethod, "too short", ulLength);
            return;
        }
        // One branch serves both images, and a result of 0 means success for either.
        const bool bOne = lMethod == RZ6_METHOD_ERASE_IMAGE_1;
        const char* pszText =
            lGet32(p) == 0
                ? (bOne ? "Successfully Erased Upgrade Image 1." : "Successfully Erased Upgrade Image 2.")
                : (bOne ? "Failed To Erase Upgrade Image 1." : "Failed To Erase Upgrade Image 2.");
        // The text is allocated inside this test because the posted message takes it along and
        // nothing here frees it. vPost would not do: its argument would be allocated before its
        // own test for the services.
        if (pcGetPlatformServices())
            PostUIMessage(pcCore(), UIMSG_SHOW_OK_MESSAGE_BOX,
                          reinterpret_cast<uintptr_t>(new CXPString(pszText)), 0);
        return;
    }
    default:
        return;
    }
}

void CRZ6DeviceReplies::vHandleAck(int32_t lMethod)
{
    // An acknowledgement brings nothing but its method number, so there are three outcomes: a log
    // line, a step of a running transfer, or the end of a request in a load.
    switch (lMethod)
    {
    case 112:
    case 113:
    case RZ6_METHOD_STORE_PRESET:
    case RZ6_METHOD_RENAME_PRESET:
    case 121:
    case 122:
    case 123:
    case RZ6_METHOD_START_PRESET_UPLOAD:
    case CSectionTransfer::SET_MEMORY_RECORD:
    case 127:
    case RZ6_METHOD_AES_SETUP:
    case RZ6_METHOD_LOCK:
    case 133:
    case 134:
    case 148:
        std::printf("RZ6 Message %d ACKed\n", lMethod);
        return;
    case RZ6_METHOD_RECALL_PRESET:
    {
        std::printf("RZ6 RECALL_PRESET ACKed\n");
        // The unit recalled it itself; the peer copies of the program read their copy again.
        CParamValue cValue(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, RZ6_METHOD_RESYNC, 0, 0});
        cValue.ulValueType = PVT_INTEGER;
        if (CCore* pc = pcCore())
            pc->ulExecuteCommand(cValue, nullptr, nullptr,
                                 CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
        return;
    }
    case RZ6_METHOD_DELETE_PRESET:
        // The null pointer is not read: with bAck set the progress text leaves the bytes alone.
        vHandleTransferProgress(lMethod, 4, nullptr, true);
        return;
    case CSectionTransfer::SET_SECTION:
    case RZ6_METHOD_FIR_BLOCK:
    case RZ6_METHOD_FIR_SET_NAMES:
        vHandleTransferProgress(lMethod, 4, nullptr, true);
        return;
    case RZ6_METHOD_FIR_DATA:
    case RZ6_METHOD_FIR_NAMES:
    case CSectionTransfer::GET_SECTION:
        // No data in it; it still answers a request of the load.
        vRefuse(lMethod, "an acknowledgement holds no data", 4);
        m_cSync.cSettingsSync().vCountLoadReply();
        return;
    default:
        // Replies that carry a count, an index or a record (118, 119, 149, 151, ...) name nothing in
        // an acknowledgement; the rest need no answer.
        return;
    }
}

// ---- Device information and network settings
// ---------------------------------------------------------------

void CRZ6DeviceReplies::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ6_INFO_REPLY_SIZE)
    {
        vRefuse(RZ6_METHOD_DEVICE_INFO, "too short", ulLength);
        return;
    }
    // Another model's record must be turned away before anything is written, since its fields
    // would otherwise overwrite this device's.
    if (CDeviceInfoReply::bRefuseOtherModel(m_cDevice, "RZ6", p, ulLength))
        return;
    // Taken before the record is replaced, or there would be nothing left to compare the new rate
    // with.
    const uint32_t ulOldRate = m_cDevice.m_cInfo.ulSampleRate;
    // Unpacked into a local copy so that the preset number is corrected before the device's own
    // copy changes.
    RZ6DeviceInfo sInfo;
    sInfo.vFromBytes(p + 8);
    // An active preset the unit cannot hold (above 100) is none.
    if ((sInfo.ucActivePreset & 0x7F) > RZ6_NUM_PRESETS)
    {
        std::printf("RZ6 device information: active preset %d refused\n", sInfo.ucActivePreset & 0x7F);
        // Preset numbers in this byte count from 1 and 0 means none. That is why 100 itself passes
        // the test above: it stands for preset index 99.
        sInfo.ucActivePreset = 0;
    }
    m_cDevice.m_cInfo = sInfo;
    m_cDevice.vKeepDeviceName(m_cDevice.m_cInfo.strGetName());
    // The EQ graphs draw their curves for the unit's rate; the panel is laid out again for it.
    CDeviceInfoReply::vFollowSampleRate(pcPanel(), ulOldRate, m_cDevice.m_cInfo.ulSampleRate);
    // The redraw is tied to a real change because these records keep coming while the unit is
    // connected.
    if (m_cDevice.m_cInfo.ulSampleRate != ulOldRate)
        vPostToPanel(UIMSG_REDRAW_PANEL_ALL_2);
    // The version is one decimal number: 10203004 splits into 1, 2, 3 and 4 and prints as 1.2.3.4.
    const uint32_t v = m_cDevice.m_cInfo.ulFirmwareVersion;
    std::printf("Got RZ6 device info, firmware version %u.%u.%u.%u\n", v / 10000000, v / 100000 % 100,
                v / 1000 % 100, v % 1000);
    // For the global mute the program's state wins: a unit that reports the other state is sent
    // the core's, and the core is not changed.
    if (CCore* pc = pcCore())
        if ((m_cDevice.m_cInfo.ulGlobalMute != 0) != pc->m_bGlobalMute)
            m_cDevice.vSendGlobalMute(pc->m_bGlobalMute);
    // The network settings come whole or not at all. While the user edits them the panel's copy is
    // theirs: the unit reports on every keep-alive, and would wipe what was typed before Apply.
    if (ulLength >= RZ6_INFO_REPLY_WITH_NETWORK)
    {
        m_cDevice.m_cNetworkSettings.vFromBytes(p + RZ6_INFO_REPLY_SIZE);
        if (!m_cDevice.m_bNetworkEditorShown)
            m_cDevice.m_cNetworkSettingsEdit = m_cDevice.m_cNetworkSettings;
    }
    vPost(UIMSG_REDRAW_RACK, 0, 0);
    vPost(UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    // The open page is reset unless the sync mode is 1 or the core has this unit in its match
    // list; without a core nothing is posted.
    if (m_cDevice.m_ulSyncMode != 1)
        if (CCore* pc = pcCore(); pc && !pc->bIsDeviceInMatchList(m_cDevice.m_ucMAC))
            vPostToPanel(UIMSG_RESET_ACTIVE_PAGE);
}

void CRZ6DeviceReplies::vHandleNetworkSettings(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ6_NETWORK_SETTINGS_SIZE)
    {
        vRefuse(RZ6_METHOD_NETWORK_SETTINGS, "too short", ulLength);
        return;
    }
    // The unit's copy is replaced even while the editor is open; the test below protects just the
    // edit copy.
    m_cDevice.m_cNetworkSettings.vFromBytes(p);
    if (m_cDevice.m_bNetworkEditorShown)
        return; // the panel's copy is what the user is typing
    m_cDevice.m_cNetworkSettingsEdit = m_cDevice.m_cNetworkSettings;
    const uint8_t* a = m_cDevice.m_cNetworkSettings.ucIPAddress;
    if (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0)
    {
        // No address set at the unit: the edit copy starts from the address it answers on.
        unsigned b[4] = {};
        // All four numbers must parse and fit a byte before the first is written, since %u also
        // accepts 300. Text that fails leaves the edit copy's address at zeros and not half
        // filled.
        if (std::sscanf(m_cDevice.m_strIPAddress.m_strString.c_str(), "%u.%u.%u.%u", &b[0], &b[1], &b[2],
                        &b[3]) == 4 &&
            b[0] < 256 && b[1] < 256 && b[2] < 256 && b[3] < 256)
            for (int k = 0; k < 4; ++k)
                m_cDevice.m_cNetworkSettingsEdit.ucIPAddress[k] = static_cast<uint8_t>(b[k]);
        // Set for any unit without an address, whether or not the text above could be read. A
        // prefix of 16 is the mask 255.255.0.0.
        m_cDevice.m_cNetworkSettingsEdit.ucPrefixLength = 16;
    }
}

// ---- The preset chain ------------------------------------------------------------------------------------

void CRZ6DeviceReplies::vHandlePresetUsed(uint32_t ulLength, const uint8_t* p)
{
    if (bIsOldLockFirmware(m_cDevice.m_cInfo.ulFirmwareVersion))
        m_cDevice.m_cCurrentProcObjs.vClearLocks();
    // The result is the number of presets whose data was asked for; zero or less starts no load.
    const int32_t lAsked = m_cSync.cTransfer().lHandlePresetUsed(ulLength, p);
    // With three presets asked for, the load expects three times RZ6_NUM_BLOCKS replies. FIR
    // requests are not in this figure: vHandleMemoryRecord adds them once a record has shown how
    // many there are.
    if (lAsked > 0)
        m_cSync.cSettingsSync().vBeginLoad(RZ6_NUM_BLOCKS * static_cast<uint32_t>(lAsked));
    // The table is the fetch's last request: the channel records asked before it have come, and
    // the current settings are the unit's. The panel draws them, also where its window was closed
    // while they came (only open panels follow each value).
    if (pcPanel())
    {
        // The curves are rebuilt before the redraw is posted, so that it does not show the old
        // ones.
        m_cDevice.vRebuildPanelCurves();
        vPostToPanel(UIMSG_REDRAW_PANEL_ALL);
    }
}

void CRZ6DeviceReplies::vHandleMemoryRecord(uint32_t ulLength, const uint8_t* p)
{
    // As with sections, a record that does not answer the open request is dropped here and the
    // request stays open.
    if (m_cSync.cTransfer().bKeepUnlessAnswered(m_cDevice, CSectionTransfer::GET_MEMORY_RECORD, ulLength, p))
        return;
    // Has to be read before the call below, which can overwrite the current record with the new
    // one.
    const uint8_t ucOldMode = m_cDevice.m_cCurrentMemoryInfo.ucRoutingMode;
    // A negative result means that no record was taken, 0 is the current settings and n stands for
    // preset index n - 1.
    const int32_t lImage = m_cSync.cTransfer().lHandleMemoryRecord(ulLength, p);
    if (lImage < 0)
        return;
    const uint32_t ulFirmware = m_cDevice.m_cInfo.ulFirmwareVersion;
    if (lImage == 0)
    {
        // A page reset is needed just when the routing mode differs; a repeat of the same record
        // leaves the open page alone.
        if (m_cDevice.m_cCurrentMemoryInfo.ucRoutingMode != ucOldMode)
            vPostToPanel(UIMSG_RESET_ACTIVE_PAGE);
        // The current settings' FIR data is read as well (not counted in the load).
        if (ulFirmware >= RZ6_FIR_READ_FIRMWARE)
            ulRequestFIR(0, m_cDevice.m_cCurrentMemoryInfo, 30);
        return;
    }
    // Image numbers are one higher than preset indexes: image 5 is the record at index 4.
    const RZ6DeviceMemoryInfo& s = m_cDevice.m_acPresetMemoryInfo[static_cast<size_t>(lImage - 1)];
    std::printf("Preset %d, recall flags = %x, MemVersion=%d\n", lImage, s.ulRecallFlags, s.ucMemVersion);
    // The FIR requests just queued are added to the expected replies. Without that the load would
    // be taken as complete while FIR blocks were still arriving.
    if (ulFirmware >= RZ6_FIR_READ_FIRMWARE)
        if (const uint32_t ulAsked = ulRequestFIR(static_cast<uint32_t>(lImage), s, RZ6_SECTION_READ_WAIT_MS))
            m_cDevice.m_ulLoadExpected += ulAsked;
    if (nPanelView() == RZ6_VIEW_PRESETS)
        vPostToPanel(UIMSG_RESET_ACTIVE_PAGE);
}

// ---- Transfer progress -----------------------------------------------------------------------------------

void CRZ6DeviceReplies::vHandleTransferProgress(int32_t lMethod, uint32_t ulLength, const uint8_t* p,
                                                bool bAck)
{
    // Data replies and acknowledgements both count as one step; the function passed in does
    // nothing but print the percentage it is given.
    m_cSync.cSettingsSync().vCountSendReply(
        [&](uint32_t ulPercent)
        {
            // Below, -1 stands for a block the reply does not name. Each read is guarded by its
            // own length, eight bytes for two numbers and four for one.
            const int32_t lPercent = static_cast<int32_t>(ulPercent);
            // An acknowledgement names no block: only what the reply carries is printed.
            if (lMethod == CSectionTransfer::SET_SECTION)
                std::printf("Set preset data block %d, %d - %d\n", !bAck && ulLength >= 8 ? lGet32(p) : -1,
                            !bAck && ulLength >= 8 ? lGet32(p + 4) : -1, lPercent);
            else if (lMethod == RZ6_METHOD_DELETE_PRESET)
                std::printf("Delete preset data - %dpercent\n", lPercent);
            else
                std::printf("Set preset data block %d - %d\n", !bAck && ulLength >= 4 ? lGet32(p) : -1,
                            lPercent);
        });
}

// ---- Presets changed at the unit
// ---------------------------------------------------------------------------

void CRZ6DeviceReplies::vHandlePresetStored(uint32_t ulLength, const uint8_t* p)
{
    // Twelve bytes are the fixed head: preset index, recall flags and the length of the names that
    // follow.
    if (ulLength < 12)
    {
        vRefuse(RZ6_METHOD_STORE_PRESET, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lGet32(p);
    const int32_t lLength = lGet32(p + 8);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ6_NUM_PRESETS))
    {
        vRefuse(RZ6_METHOD_STORE_PRESET, "no such preset", ulLength);
        return;
    }
    // Subtracting from the reply's length avoids an overflow that adding to lLength could cause,
    // and the test for 12 bytes above keeps the difference from wrapping. A full record of 221
    // bytes needs a reply of at least 233.
    if (lLength < 0 || static_cast<uint32_t>(lLength) > ulLength - 12)
    {
        vRefuse(RZ6_METHOD_STORE_PRESET, "names cut short", ulLength);
        return;
    }
    const size_t i = static_cast<size_t>(lPreset);
    m_cDevice.m_abPresetUsed[i] = 1;
    // The report holds no settings. Storing means saving what the unit currently runs, so the slot
    // is filled from the program's copy of the current settings.
    m_cDevice.m_acPresetProcObjs[i] = m_cDevice.m_cCurrentProcObjs;
    RZ6DeviceMemoryInfo& s = m_cDevice.m_acPresetMemoryInfo[i];
    // The whole record is copied first, and the reported flags and names are then laid over it. In
    // the other order the copy would wipe them out.
    s = m_cDevice.m_cCurrentMemoryInfo;
    s.ulRecallFlags = ulGet32(p + 4);
    vCopyStoredNames(s, p + 12, static_cast<uint32_t>(lLength));
    // Stored one higher than the index, because 0 means that no preset is active.
    m_cDevice.m_cInfo.ucActivePreset = static_cast<uint8_t>(lPreset + 1);
    vPostToPanel(UIMSG_REDRAW_PANEL_ALL);
    vPost(UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
}

void CRZ6DeviceReplies::vHandlePresetDeleted(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4 || lGet32(p) < 0 || lGet32(p) >= static_cast<int32_t>(RZ6_NUM_PRESETS))
    {
        vRefuse(RZ6_METHOD_DELETE_PRESET, "no such preset", ulLength);
        return;
    }
    // Reading it unsigned is fine here, since the signed tests above have ruled out negative
    // numbers.
    const uint32_t i = ulGet32(p);
    m_cDevice.m_abPresetUsed[i] = 0;
    RZ6DeviceMemoryInfo& s = m_cDevice.m_acPresetMemoryInfo[i];
    // The slot ends up as CRZ6DevicePresets::vDelete leaves it: index 4 is called "Preset 5" again
    // and has no recall flags.
    s.vSetName(CXPString("Preset " + std::to_string(i + 1)));
    s.ulRecallFlags = 0;
    // The top bit is masked off before comparing, since it is not part of the preset number.
    if ((m_cDevice.m_cInfo.ucActivePreset & 0x7F) == i + 1)
        m_cDevice.m_cInfo.ucActivePreset = 0;
    vRefreshActivePresetName();
    vPostToPanel(UIMSG_REDRAW_PANEL_ALL);
    vPost(UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
}

void CRZ6DeviceReplies::vHandlePresetRenamed(uint32_t ulLength, const uint8_t* p)
{
    // The head is shorter than that of a store: index and length but no recall flags, so the slot
    // keeps the flags it has.
    if (ulLength < 8)
    {
        vRefuse(RZ6_METHOD_RENAME_PRESET, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lGet32(p);
    const int32_t lLength = lGet32(p + 4);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ6_NUM_PRESETS))
    {
        vRefuse(RZ6_METHOD_RENAME_PRESET, "no such preset", ulLength);
        return;
    }
    // The same check as for a store, against the eight-byte head.
    if (lLength < 0 || static_cast<uint32_t>(lLength) > ulLength - 8)
    {
        vRefuse(RZ6_METHOD_RENAME_PRESET, "name cut short", ulLength);
        return;
    }
    // Just the fields the message reaches are changed; the preset's settings and its used mark are
    // left alone.
    vCopyStoredNames(m_cDevice.m_acPresetMemoryInfo[static_cast<size_t>(lPreset)], p + 8,
                     static_cast<uint32_t>(lLength));
    // The name line shows the active preset, whichever row of the list is selected.
    if (static_cast<uint32_t>(lPreset) + 1 == static_cast<uint32_t>(m_cDevice.m_cInfo.ucActivePreset & 0x7F))
        vRefreshActivePresetName();
    vPostToPanel(UIMSG_REDRAW_PANEL_ALL);
    vPost(UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
}

// ---- Status and meters ------------------------------------------------------------------------------------

void CRZ6DeviceReplies::vHandleStatus(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4 * RZ6_STATUS_WORDS)
    {
        vRefuse(STATUS_METERS_METHOD, "too short", ulLength);
        return;
    }
    // This reader does not check its index. Words 0 to 35 are covered by the length test above;
    // anything later needs a test of its own.
    const auto w = [p](uint32_t i) { return ulGet32(p + 4 * i); };
    CCore* pc = pcCore();
    const bool bSysMon = pc && pc->bIsMainPanel(SIDE_PANEL_SYSMON);
    // Levels are wanted by the system monitor as well as by this device's meter views, so either
    // one is enough to collect them.
    const bool bLevels = bSysMon || bIsMeterViewShown();
    IDevicePanel* pcP = pcPanel();
    const bool bShown = pcP && pcP->bIsShown();
    const int32_t nView = bShown ? pcP->nGetView() : -1;
    // With no panel shown the channel count stands for "none selected", as it matches no input
    // index in the loop below.
    const uint32_t ulSelected = bShown ? pcP->ulGetSelectedChannel() : RZ6_NUM_CHANNELS;
    // Both counts are held to the family's maximum, because the reply has room for no more
    // channels than that.
    const uint32_t ulInputs = std::min(m_cDevice.ulGetNumInputs(), RZ6_NUM_INPUTS);
    const uint32_t ulOutputs = std::min(m_cDevice.ulGetNumOutputs(), RZ6_NUM_OUTPUTS);
    // A level word of -1 is silence; an output level of 0 is silence too (the lowest level).
    const auto lOutputLevel = [](uint32_t ulWord)
    {
        // Silence leaves here before the offset below is applied: INT32_MIN less 76 would
        // overflow.
        if (ulWord == 0xFFFFFFFFu || ulWord == 0)
            return INT32_MIN;
        return lLevel23(ulWord) - 76;
    };

    CMeterStatusBatch cMeters(m_cDevice.m_ulDeviceId);
    // Input i owns words 5i to 5i + 4: for i = 1 the level is word 5, the second reading word 6,
    // and the band readings start at word 7.
    for (uint32_t i = 0; i < ulInputs; ++i)
    {
        if (bLevels)
        {
            // All ones is tested before the mask, which would turn it into 0x3FFFFFFF, a very high
            // level instead of silence. Other words lose their top two bits.
            const uint32_t ulWord = w(5 * i) == 0xFFFFFFFFu ? 0 : (w(5 * i) & 0x3FFFFFFFu);
            const int32_t lLevel = lLevel23(ulWord);
            // INT32_MIN marks silence and has to stay exactly that; with the offset added it would
            // pass for an ordinary, very low level.
            cMeters.vAddLevel(static_cast<int32_t>(i), 7, 0, lLevel == INT32_MIN ? INT32_MIN : lLevel + 76);
        }
        if (bShown && nView == RZ6_VIEW_MAIN)
            cMeters.vAddLevel(static_cast<int32_t>(i), 10, 0, lLevel23(w(5 * i + 1)));
        // The band readings are sent for the selected input alone, as the view shows one channel
        // at a time.
        if (bShown && nView == RZ6_VIEW_DEQ && ulSelected == i)
            for (uint32_t k = 0; k < RZ6_DEQ_BANDS; ++k)
                cMeters.vAddLevel(static_cast<int32_t>(i), 9, static_cast<int32_t>(k),
                                  lLevel24(w(5 * i + 2 + k)));
    }
    if (bLevels)
        for (uint32_t j = 0; j < ulOutputs; ++j)
        {
            // Outputs 1-4 at words 20-27, outputs 5-8 at words 28-35.
            const uint32_t ulBase = j < 4 ? 20 + j : 28 + (j - 4);
            // Outputs are numbered after the family's inputs, even on a model that has fewer.
            const int32_t lChannel = static_cast<int32_t>(RZ6_NUM_INPUTS + j);
            cMeters.vAddLevel(lChannel, 8, 0, lLevel24(w(ulBase)));
            // Each group of four outputs sends four words of one kind and then its four levels.
            // For j = 5 the base is 29, so this level is word 33.
            cMeters.vAddLevel(lChannel, 7, 0, lOutputLevel(w(ulBase + 4)));
        }
    // Posted once after the loops, so that all readings of one status reply travel together.
    cMeters.bPost(pc);

    // The length is tested for the optional word before it is read. Comparing it with the kept
    // value avoids a redraw on each status reply.
    if (ulLength >= 4 * (RZ6_STATUS_WORDS + 1) && w(RZ6_STATUS_WORDS) != m_cDevice.m_ulStatusWord)
    {
        m_cDevice.m_ulStatusWord = w(RZ6_STATUS_WORDS);
        if (bShown && nView == RZ6_VIEW_SYSTEM)
            vPostToPanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    if (bSysMon)
        vPost(UIMSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(&m_cDevice), 0);
}

// ---- Lock, firmware images
// ---------------------------------------------------------------------------------

void CRZ6DeviceReplies::vHandleLock(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuse(RZ6_METHOD_LOCK, "too short", ulLength);
        return;
    }
    // One word holds both parts: 0x000104D2 is code 1234 in the low half and mode 1 in the high
    // half.
    m_cDevice.m_cInfo.ulLockCode = ulGet32(p);
    std::printf("New lock code = %u, mode = %u\n", m_cDevice.m_cInfo.ulLockCode & 0xFFFF,
                m_cDevice.m_cInfo.ulLockCode >> 16);
    if (nPanelView() == RZ6_VIEW_SYSTEM)
    {
        // The panel applies its view again (what the lock hides) on the main thread.
        vPostToPanel(UIMSG_RESET_ACTIVE_PAGE);
        vPost(UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        vPost(UIMSG_REDRAW_RACK, 0, 0);
    }
}

void CRZ6DeviceReplies::vHandleFirmwareImages(uint32_t ulLength, const uint8_t* p)
{
    // Sixteen bytes hold a result word and three versions: the factory image and the two upgrade
    // images.
    if (ulLength < 16)
    {
        vRefuse(RZ6_METHOD_FIRMWARE_IMAGES, "too short", ulLength);
        return;
    }
    const auto fnPrint = [](const char* pszName, uint32_t v)
    {
        std::printf("\n%s FW Version : %u.%u.%u.%u\n", pszName, v / 10000000, v / 100000 % 100,
                    v / 1000 % 100, v % 1000);
    };
    std::printf("Handling Get Firmware Images: ");
    fnPrint("Factory", ulGet32(p + 4));
    fnPrint("Upgrade1", ulGet32(p + 8));
    fnPrint("Upgrade2", ulGet32(p + 12));
    // The versions are logged even without a user interface; the texts below are allocated just
    // when there is something to receive them.
    if (!pcGetPlatformServices())
        return;
    if (lGet32(p) != 0)
    {
        PostUIMessage(pcCore(), UIMSG_SHOW_OK_MESSAGE_BOX,
                      reinterpret_cast<uintptr_t>(new CXPString("Unsuccessful Getting Firmware Images.")), 0);
        return;
    }
    // The dialog gets the raw numbers in the order factory, upgrade 1, upgrade 2, for example
    // "10203004,0,0", and not the dotted form that was printed.
    const std::string str = std::to_string(ulGet32(p + 4)) + "," + std::to_string(ulGet32(p + 8)) + "," +
                            std::to_string(ulGet32(p + 12));
    PostUIMessage(pcCore(), UIMSG_ERASE_FIRMWARE_DIALOG, reinterpret_cast<uintptr_t>(&m_cDevice),
                  reinterpret_cast<uintptr_t>(new CXPString(str)));
}

// ---- FIR data
// ----------------------------------------------------------------------------------------------

namespace
{

uint32_t ulFIRBlocks(const RZ6DeviceMemoryInfo& s)
{
    // Each set bit of the mask is one output with a filter: a mask of 0x05 gives two.
    uint32_t ulChannels = 0;
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        ulChannels += (s.ucFIRChannelMask >> o) & 1u;
    // Blocks of all filtered outputs together. If the mode allows two blocks' worth of taps per
    // output, two filtered outputs make four blocks.
    return CRZ6Device::ulGetMaxFIRTaps(s.ucFIRMode) * ulChannels / RZ6_FIR_BLOCK_TAPS;
}

} // namespace

// Queues the reads of one settings image's FIR blocks and names and returns how many requests that
// made, so that the caller can add them to the replies a load expects.
uint32_t CRZ6DeviceReplies::ulRequestFIR(uint32_t ulImage, const RZ6DeviceMemoryInfo& sRecord,
                                         int32_t lWaitMs)
{
    const uint32_t ulBlocks = ulFIRBlocks(sRecord);
    // A mode without taps asks for nothing, not even the names. A mode with taps but an empty
    // channel mask still asks for the names and returns 1.
    if (CRZ6Device::ulGetMaxFIRTaps(sRecord.ucFIRMode) == 0)
        return 0;
    const int32_t lImage = static_cast<int32_t>(ulImage);
    for (uint32_t b = 0; b < ulBlocks; ++b)
        m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(
            RZ6_METHOD_FIR_DATA, {lImage, static_cast<int32_t>(b)}, true, lWaitMs));
    m_cDevice.vAddCommsMessage(
        CSectionTransfer::pcBuildRequest(RZ6_METHOD_FIR_NAMES, {lImage}, true, lWaitMs));
    // One more than the blocks, for the names request.
    return ulBlocks + 1;
}

void CRZ6DeviceReplies::vHandleFIRData(uint32_t ulLength, const uint8_t* p)
{
    // A block of another settings image or block than the one asked for (a late second answer), or
    // one cut short, leaves the request to go again and counts for nothing.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 2, RZ6_FIR_DATA_REPLY_SIZE))
        return;
    // A four-byte reply gets past the check above on purpose: it cannot hold a block, so it is
    // refused here and still counted. The -1 is for a reply too short to name an image.
    const int32_t lImage = ulLength >= 4 ? lGet32(p) : -1;
    if (ulLength < RZ6_FIR_DATA_REPLY_SIZE || lImage < 0 || lImage > static_cast<int32_t>(RZ6_NUM_PRESETS))
    {
        vRefuse(RZ6_METHOD_FIR_DATA,
                ulLength < RZ6_FIR_DATA_REPLY_SIZE ? "too short" : "no such settings image", ulLength);
        m_cSync.cSettingsSync().vCountLoadReply(); // it answers a request of the load all the same
        return;
    }
    const int32_t lBlock = lGet32(p + 4);
    std::printf("GET_FIR_DATA_BLOCK presetIndex = %d, blockIndex = %d, blockSize = %d\n", lImage, lBlock,
                lGet32(p + 8));
    const uint32_t ulImage = static_cast<uint32_t>(lImage);
    const RZ6DeviceMemoryInfo* psRecord = m_cDevice.pcGetMemoryInfo(ulImage);
    CRZ6ProcObjSet* pcSet = m_cDevice.pcGetSettings(ulImage);
    // The tap count comes from the image's own record, so that record has to be in place before
    // its FIR blocks can be sorted to outputs.
    const uint32_t ulTaps = psRecord ? CRZ6Device::ulGetMaxFIRTaps(psRecord->ucFIRMode) : 0;
    // The block number is tested for its sign before the unsigned casts below. A block that fails
    // this test is not stored but is still counted.
    if (pcSet && ulTaps != 0 && lBlock >= 0)
    {
        // The b-th block goes to the (b / blocks per output)-th filtered output, at its part.
        const uint32_t ulPerOutput = ulTaps / RZ6_FIR_BLOCK_TAPS;
        // With four blocks per output, block 6 gives filtered output 1 and, in the next line, a
        // start two blocks into its taps. Under a mask of 0x0A that output has index 3, as indexes
        // 1 and 3 are the filtered ones.
        const uint32_t ulNth = static_cast<uint32_t>(lBlock) / ulPerOutput;
        const uint32_t ulOffset = RZ6_FIR_BLOCK_TAPS * (static_cast<uint32_t>(lBlock) % ulPerOutput);
        uint32_t ulSeen = 0;
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        {
            // Outputs without a filter are passed over before the counter moves, since the unit
            // numbers its blocks over the filtered outputs alone.
            if (!((psRecord->ucFIRChannelMask >> o) & 1u))
                continue;
            // The counter is compared first and then raised. A block beyond the last filtered
            // output finds no match and is dropped.
            if (ulSeen++ != ulNth)
                continue;
            int32_t* plTaps = pcSet->plGetFIRTaps(o) + ulOffset;
            for (uint32_t k = 0; k < RZ6_FIR_BLOCK_TAPS; ++k)
                plTaps[k] = lGet32(p + 12 + 4 * k);
            break;
        }
    }
    // Blocks of the current settings are left out, because vHandleMemoryRecord did not add their
    // requests to the expected replies.
    if (ulImage >= 1)
        m_cSync.cSettingsSync().vCountLoadReply();
}

void CRZ6DeviceReplies::vHandleFIRNames(uint32_t ulLength, const uint8_t* p)
{
    // Names of another settings image than the one asked for, or cut short, likewise.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 1, RZ6_FIR_NAMES_REPLY_SIZE))
        return;
    const int32_t lImage = ulLength >= 4 ? lGet32(p) : -1;
    // Image 0 is the current settings and 1 to RZ6_NUM_PRESETS are the presets, so the upper limit
    // itself is valid.
    if (ulLength < RZ6_FIR_NAMES_REPLY_SIZE || lImage < 0 || lImage > static_cast<int32_t>(RZ6_NUM_PRESETS))
    {
        vRefuse(RZ6_METHOD_FIR_NAMES,
                ulLength < RZ6_FIR_NAMES_REPLY_SIZE ? "too short" : "no such settings image", ulLength);
        m_cSync.cSettingsSync().vCountLoadReply();
        return;
    }
    if (CRZ6ProcObjSet* pcSet = m_cDevice.pcGetSettings(static_cast<uint32_t>(lImage)))
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        {
            // A name that fills its field without a zero ends there.
            const char* pch = reinterpret_cast<const char*>(p + 4 + o * RZ6_FIR_NAME_SIZE);
            // The search for the terminating zero stops at the field's width, so a full field does
            // not run on into the next output's name.
            pcSet->m_strFIRName[o] = CXPString(std::string(pch, strnlen(pch, RZ6_FIR_NAME_SIZE)));
        }
    // As with the blocks, names of the current settings are not part of the load's count.
    if (lImage >= 1)
        m_cSync.cSettingsSync().vCountLoadReply();
}

// ---- Wall-remote page changes --------------------------------------------------------------------------

void CRZ6DeviceReplies::vExecuteRemoteChange(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                             int32_t lExData2, int32_t lKind, int32_t lValue) const
{
    CCore* pc = pcCore();
    if (!pc)
        return;
    const int32_t lId = m_cDevice.m_ulDeviceId;
    // For a matrix cross-point (object 1) the reference also names the source: this same device
    // and, in lExData2, its input. A plain channel has 0 in the device's place.
    CParamValue cValue(ParamRef{lId, lChannel, lObject, lMethod, lObject == 1 ? lId : 0, lExData2});
    cValue.ulValueType = lKind;
    // Levels can be negative and go into the signed field; on/off values use the unsigned one.
    if (lKind == PVT_LEVEL)
        cValue.lValue = lValue;
    else
        cValue.ulValue = static_cast<uint32_t>(lValue);
    // The unit already made the change: the model, links and peers follow; nothing is sent back.
    pc->ulExecuteCommand(cValue, nullptr, nullptr, CExecuteFlags{.bLinks = true, .bPeers = true});
}

void CRZ6DeviceReplies::vHandlePageChange(uint32_t ulLength, const uint8_t* p)
{
    // Eight bytes are needed to reach the page type, which is the second word.
    if (!p || ulLength < 8)
    {
        vRefuse(REMOTE_PAGE_CHANGE, "too short", ulLength);
        return;
    }
    const int32_t lType = lGet32(p + 4);
    // The records of a page: the count's place, the first record's and a record's size.
    struct SPageLayout
    {
        uint32_t ulCount, ulFirst, ulSize;
    };
    // Unknown page types return from the switch, so the record size is not zero when it is divided
    // by below.
    SPageLayout s{};
    switch (lType)
    {
    case 1:
        // Ten bytes: the unit's six-byte MAC address and a preset index.
        s = {68, 72, 10};
        break;
    case 2:
        s = {80, 84, 26};
        break;
    case 3:
    case 4:
        // Both layouts share the fields up to the input at byte 18; the 26-byte record adds a mute
        // word at byte 22.
        s = {68, 72, lType == 3 ? 26u : 22u};
        break;
    default:
        return;
    }
    // Covers the read of the count and keeps the subtraction below from wrapping.
    if (ulLength < s.ulFirst)
    {
        vRefuse(REMOTE_PAGE_CHANGE, "too short", ulLength);
        return;
    }
    // The count is cut to the records that arrived.
    const int32_t lCount = lGet32(p + s.ulCount);
    // A negative count is taken as none. A type 1 page of 95 bytes that claims five records has
    // room for (95 - 72) / 10, which is 2, so two are read.
    const uint32_t ulCount =
        lCount < 0 ? 0 : std::min(static_cast<uint32_t>(lCount), (ulLength - s.ulFirst) / s.ulSize);
    // A page can list records of several units; each starts with the MAC address of the unit it is
    // for.
    const auto bMine = [this](const uint8_t* pchRecord)
    { return std::memcmp(pchRecord, m_cDevice.m_ucMAC, 6) == 0; };
    const auto bChannel = [](int32_t l) { return l >= 0 && l < static_cast<int32_t>(RZ6_NUM_CHANNELS); };
    const auto bInput = [](int32_t l) { return l >= 0 && l < static_cast<int32_t>(RZ6_NUM_INPUTS); };
    const int32_t lId = m_cDevice.m_ulDeviceId;

    // Source select pages skip this loop, since their records have to be read together with the
    // state list that follows them.
    for (uint32_t k = 0; k < ulCount && lType != 4; ++k)
    {
        const uint8_t* r = p + s.ulFirst + k * s.ulSize;
        if (!bMine(r))
            continue;
        if (lType == 1)
        {
            const int32_t lPreset = lGet32(r + 6);
            // The index comes from the page and is checked before it reaches the callback; a bad
            // one skips this record and not the rest.
            if (lPreset >= 0 && lPreset < static_cast<int32_t>(RZ6_NUM_PRESETS) && m_fnApplyPresetRecall)
                m_fnApplyPresetRecall(static_cast<uint32_t>(lPreset));
            continue;
        }
        const int32_t lKind = lGet32(r + 10);
        const int32_t lOutput = lGet32(r + 14);
        const int32_t lInput = lGet32(r + 18);
        // The input is checked for a cross-point alone (kind 1), because a channel record (kind 0)
        // does not use it. Kinds other than these two are skipped.
        if (!bChannel(lOutput) || (lKind == 1 && !bInput(lInput)) || (lKind != 0 && lKind != 1))
            continue;
        if (lType == 2)
        {
            // The gain is not in the record: one value, eight bytes before the end of the message,
            // serves all records of the page. Reaching this line takes a head of 84 bytes and a
            // whole record, so the read stays inside.
            const int32_t lGain = lGet32(p + ulLength - 8);
            std::printf(lKind == 0 ? "HB_PAGE_TYPE_GAIN DeviceID = %d, gain = %d\n"
                                   : "HB_PAGE_TYPE_GAIN DeviceID = %d, matrix gain = %d\n",
                        lId, lGain);
            vExecuteRemoteChange(lOutput, lKind, 0, lKind == 1 ? lInput : 0, PVT_LEVEL, lGain);
        }
        else
        {
            // Unlike the gain, each record has its own mute word.
            const int32_t lMute = lGet32(r + 22);
            if (lKind == 0)
                std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, mute = %d\n", lId, lMute);
            else
                std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, op=%d, ip=%d, matrix mute = %d\n", lId,
                            lOutput, lInput, lMute);
            // Method 1 is the mute, where the gain above used 0. A nonzero word of whatever size
            // becomes 1.
            vExecuteRemoteChange(lOutput, lKind, 1, lKind == 1 ? lInput : 0, PVT_ONOFF, lMute != 0 ? 1 : 0);
        }
    }
    if (lType != 4)
        return;

    // Source select: the output records, then a count of states and the state records.
    std::printf("HB_PAGE_TYPE_SOURCE_SELECT numOutputs = %u\n", ulCount);
    // The place is worked out from the cut count, so it lies no further than the end of the
    // message.
    const uint32_t ulStatesAt = s.ulFirst + ulCount * s.ulSize;
    // This also keeps the subtraction of four bytes below from wrapping.
    if (ulLength < ulStatesAt + 4)
        return;
    const int32_t lStates = lGet32(p + ulStatesAt);
    // The state count is cut in the same way as the record count, so the inner loop stays within
    // the message.
    const uint32_t ulStates =
        lStates < 0 ? 0 : std::min(static_cast<uint32_t>(lStates), (ulLength - ulStatesAt - 4) / s.ulSize);
    std::printf("PXR_SOURCE_SELECT_ITEM numOnStates = %u\n", ulStates);
    const uint8_t* pchStates = p + ulStatesAt + 4;
    for (uint32_t k = 0; k < ulCount; ++k)
    {
        const uint8_t* r = p + s.ulFirst + k * s.ulSize;
        const int32_t lOutput = lGet32(r + 14);
        if (!bMine(r) || !bChannel(lOutput))
            continue;
        // The whole row of the output is written, not just what the page names. If the states list
        // input 2 alone, input 2 is unmuted and the others are muted.
        for (uint32_t i = 0; i < m_cDevice.ulGetNumInputs() && i < RZ6_NUM_INPUTS; ++i)
        {
            bool bOn = false;
            for (uint32_t j = 0; j < ulStates && !bOn; ++j)
            {
                const uint8_t* st = pchStates + j * s.ulSize;
                // A state counts when unit, output and input all match; its being in the list is
                // what means on, and the search stops at the first hit.
                bOn = bMine(st) && lGet32(st + 14) == lOutput && lGet32(st + 18) == static_cast<int32_t>(i);
            }
            std::printf(
                "PXR_SOURCE_SELECT_ITEM routing change DeviceID = %d, op=%d, ip=%u, matrix mute = %d\n", lId,
                lOutput, i, bOn ? 0 : 1);
            // On is sent as mute 0. The command goes out for each cross-point of the row, also
            // where the mute does not change.
            vExecuteRemoteChange(lOutput, 1, 1, static_cast<int32_t>(i), PVT_ONOFF, bOn ? 0 : 1);
        }
    }
}
