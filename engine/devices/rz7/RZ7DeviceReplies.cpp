/*
 * Takes the device-level messages of an RZ7 unit and turns them into changes of the device object,
 * core parameter values, meter levels and interface messages. vHandleDeviceMessage is the way in:
 * firmware, remote-file, page-change and firmware-image messages go to their own handlers first,
 * and what is left is split into bare acknowledgements for vHandleAck and data replies for
 * vHandleReply. Those two switches run the decoders further down or hand the bytes to the sync and
 * preset objects. What is learned is kept in the device, not here, so the order inside a decoder
 * matters: check the length, compare with the held value, store, then post the redraw.
 */
#include "devices/rz7/RZ7DeviceReplies.h"
#include "devices/rz7/RZ7Panel.h"

#include "devices/rz7/RZ7CurrentSection.h"
#include "foundation/DiagnosticLines.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DevicePanel.h"
#include "core/ExecuteFlags.h"
#include "core/SidePanelFactory.h"
#include "devices/common/DeviceInfoReply.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/common/RemotePageRelay.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/FirmwareImageReplies.h"
#include "devices/common/FixedTextField.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/MeterStatusBatch.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DevicePresets.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Information reply: model code, a word, then the 132-byte record.
constexpr uint32_t RZ7_INFO_REPLY_SIZE = 8 + RZ7_DEVICE_INFO_SIZE;
constexpr uint32_t RZ7_NAMES_PER_PAGE = 8;
// Two header words, the page number in the second, then 8 names of 64 bytes: 8 + 512 = 520 bytes.
constexpr uint32_t RZ7_NAMES_REPLY_SIZE = 8 + RZ7_NAMES_PER_PAGE * RZ7_NETWORK_NAME_SIZE;
// Only names the GPIO values vHandleGPIO gives the core; no reply is dispatched on it, since
// replies below 100 are dropped.
constexpr int32_t RZ7_METHOD_SET_GPIO_MODE = 36;
// Replies past 175 and acknowledgements past 194 carry nothing this handler reads yet.
constexpr int32_t RZ7_LAST_REPLY = 162;
constexpr int32_t RZ7_LAST_ACK = 194;

} // namespace

// Keeps references and owns neither object, so both must outlive the handler.
CRZ7DeviceReplies::CRZ7DeviceReplies(CRZ7Device& cDevice, CRZ7DeviceSync& cSync)
    : m_cDevice(cDevice), m_cSync(cSync)
{
}

CCore* CRZ7DeviceReplies::pcCore() const
{
    // Can still be null when neither pointer is set, so code here tests the result before calling
    // into the core.
    return m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
}

// The -1 matches none of the RZ7_VIEW constants, so callers can compare without a panel test of
// their own. Unlike the view worked out in vHandleStatus, this one does not ask whether the panel
// is shown.
int32_t CRZ7DeviceReplies::nPanelView() const
{
    IDevicePanel* pcP = m_cDevice.pcFamilyPanel();
    return pcP ? pcP->nGetView() : -1;
}

void CRZ7DeviceReplies::vPost(uint32_t ulMessage, uintptr_t ulData1, uintptr_t ulData2) const
{
    // Without platform services the message is dropped silently; callers get no sign of it.
    if (pcGetPlatformServices())
        PostUIMessage(pcCore(), ulMessage, ulData1, ulData2);
}

// Only logs. The caller has to return by itself, or it goes on with the refused bytes.
void CRZ7DeviceReplies::vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const
{
    std::printf("RZ7 message %d refused: %s (%u bytes)\n", lMethod, pszWhy, ulLength);
}

void CRZ7DeviceReplies::vNotifyPeerResync(int32_t lWhat) const
{
    // Channel -1 addresses the device as a whole; the method tells the receiver that the value is
    // a resync code and not a setting.
    CParamValue cValue(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, RZ7_METHOD_RESYNC, 0, 0});
    cValue.ulValueType = PVT_INTEGER;
    cValue.lValue = lWhat;
    cValue.ulValue = static_cast<uint32_t>(lWhat);
    if (CCore* pc = pcCore())
        pc->ulExecuteCommand(cValue, nullptr, nullptr,
                             CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
}

// ---- Dispatch -------------------------------------------------------------------------------------------

void CRZ7DeviceReplies::vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // A null pointer counts as an empty message, so the length checks further down also keep the
    // pointer from being read. This must come before the acknowledgement test, which reads four
    // bytes.
    if (!p)
        ulLength = 0;
    // Both conditions are needed: a four-byte message with another value is a return code and goes
    // on as a reply.
    const bool bAck = ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE;
    // The transfer handlers come before the acknowledgement split because they take
    // acknowledgements as steps of their own; after it, vHandleAck would get them and the transfer
    // would not move on.
    if (m_cDevice.cGetFirmwareTransfer().bIsTransferMethod(lMethod))
    {
        m_cDevice.cGetFirmwareTransfer().vHandleReply(lMethod, ulLength, p, bAck);
        return;
    }
    // The wall-remote file's store and read-back, acknowledgements included.
    if (CRemoteFileTransfer::bIsTransferMethod(lMethod))
    {
        m_cDevice.cGetRemoteFileTransfer().vHandleReply(lMethod, ulLength, p, bAck);
        return;
    }
    if (lMethod == CRemotePageRelay::PAGE_CHANGE)
    {
        m_cDevice.vHandlePageChange(ulLength, p);
        return;
    }
    if (CFirmwareImageReplies::bIsImageMethod(lMethod))
    {
        CFirmwareImageReplies::vHandle(m_cDevice, pcCore(), "RZ7", lMethod, ulLength, p, bAck);
        return;
    }
    if (bAck)
    {
        // An acknowledgement ends here even when its method is out of range; it must not reach
        // vHandleReply, where its four bytes would be taken for data.
        if (lMethod >= 100 && lMethod <= RZ7_LAST_ACK)
            vHandleAck(lMethod);
        return;
    }
    // A preset stored, recalled, deleted or renamed on the unit: handled, but no answer to ours.
    bKeepRequestPastPresetReport(m_cDevice, lMethod, ulLength, p);
    if (lMethod >= 100 && lMethod <= RZ7_LAST_REPLY)
        vHandleReply(lMethod, ulLength, p);
}

// An acknowledgement carries no data, so a case can only log it, start the next step or refuse it.
// Methods that also have a data reply are handled a second time in vHandleReply.
void CRZ7DeviceReplies::vHandleAck(int32_t lMethod)
{
    switch (lMethod)
    {
    // These need no follow-up: the log line is all that happens.
    case 112:
    case 113:
    case RZ7_METHOD_STORE_PRESET:
    case RZ7_METHOD_RENAME_PRESET:
    case 121:
    case 122:
    case 123:
    case RZ7_METHOD_START_PRESET_UPLOAD:
    case CSectionTransfer::SET_MEMORY_RECORD:
    case 127:
    case 131:
    case 133:
    case 134:
    case 142:
    case 144:
    case 152:
    case 188:
        std::printf("RZ7 Message %d ACKed\n", lMethod);
        return;
    case RZ7_METHOD_RECALL_PRESET:
        std::printf("RZ7 RECALL_PRESET ACKed\n");
        // The unit recalled it itself; peer copies of the program read their copy again.
        vNotifyPeerResync(0);
        return;
    case CSectionTransfer::SET_SECTION:
        // Length 4 comes with a null pointer, so the last argument has to tell the receiver that
        // this is an acknowledgement with no bytes to read.
        m_cSync.vHandleSendProgress(4, nullptr, true);
        return;
    case RZ7_METHOD_DELETE_PRESET:
        // Moves the deletion on by one step; a reply with data goes to vHandleDeleted instead.
        m_cDevice.cGetPresets().vHandleDeletionStep();
        return;
    case RZ7_METHOD_SET_CAL_INFO:
        std::printf("SET_CAL_INFO retval = %d", DEVICE_ACK_VALUE);
        // The acknowledgement value stands in for the return code, so the receiver of 1029 gets a
        // number on both paths.
        vPost(1029, static_cast<uintptr_t>(DEVICE_ACK_VALUE));
        return;
    case RZ7_METHOD_NEW_XOVER:
        vRequestNewCrossover();
        return;
    case RZ7_METHOD_GET_CURRENT_SECTION:
        std::printf("Got GET_CURRENT_SETTINGS_SECTION, section ID = %d, data size = %d\n", DEVICE_ACK_VALUE,
                    0);
        return;
    case CSectionTransfer::GET_SECTION:
        // No data in it, and no section named: it answers no request of the load.
        vRefuse(lMethod, "an acknowledgement holds no section", 4);
        return;
    default:
        // 104 (an acknowledgement of the request, not a unit of another model), 118, 119, 128, 141,
        // 153 and 154 carry a record, a count or an index that a bare acknowledgement does not hold.
        return;
    }
}

void CRZ7DeviceReplies::vHandleCurrentSection(uint32_t ulLength, const uint8_t* p)
{
    // Another section than the one asked for (a late second answer), or one cut short, leaves the
    // request to go again.
    const uint32_t ulNamed = ulLength >= 4 && p ? ulGet32(p) : UINT32_MAX;
    // The size wanted follows from the section the reply itself names; a message too short to name
    // one is looked up as UINT32_MAX. A four-byte reply skips this test, since it is a return code
    // and not a cut-off section.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 1,
                                                        CRZ7CurrentSection::HEADER_SIZE +
                                                            CRZ7CurrentSection::ulSectionSize(ulNamed)))
        return;
    // Decoding only fills the batch and the log lines. The device is touched after the whole
    // section has decoded, so a section that fails halfway changes nothing.
    CReportedValueBatch cBatch;
    CDiagnosticLines cLines;
    const bool bDecoded = CRZ7CurrentSection::bDecode(m_cDevice.m_ulDeviceId, m_cDevice.bHasLetteredOutputs(),
                                                      p, ulLength, cBatch, cLines);
    // Flushed before the result is looked at, so a section that failed to decode still leaves its
    // diagnostics.
    cLines.vFlush();
    if (bDecoded && !m_cDevice.bApplyReportedValues(cBatch, true))
        vRefuse(RZ7_METHOD_GET_CURRENT_SECTION, "values out of range", ulLength);
}

// Replies reach this with any length, including 0, so each case or the method it calls has to
// check the size itself. Methods without a case are ignored without a log line.
void CRZ7DeviceReplies::vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    switch (lMethod)
    {
    case RZ7_METHOD_DEVICE_INFO:
        vHandleDeviceInfo(ulLength, p);
        return;
    case CSectionTransfer::GET_PRESET_USED:
        m_cSync.vHandlePresetUsed(ulLength, p);
        return;
    case CSectionTransfer::GET_MEMORY_RECORD:
    {
        // Returns before anything is stored when the record does not answer the pending request.
        if (m_cSync.cTransfer().bKeepUnlessAnswered(m_cDevice, CSectionTransfer::GET_MEMORY_RECORD, ulLength,
                                                    p))
            return;
        // Copied before the record is handled, because handling it can overwrite the current
        // memory info and the change could no longer be seen.
        const uint8_t ucRoutingMode = m_cDevice.m_cCurrentMemInfo.ucRoutingMode;
        // 0 stands for the current settings and n above 0 for preset n, kept at index n - 1: a
        // result of 3 reads m_acPresetMemInfo[2]. A negative result passes both tests below and
        // does nothing.
        const int32_t lImage = m_cSync.cTransfer().lHandleMemoryRecord(ulLength, p);
        if (lImage == 0 && m_cDevice.m_cCurrentMemInfo.ucRoutingMode != ucRoutingMode)
            m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
        if (lImage > 0)
        {
            const RZ7DeviceMemoryInfo& s = m_cDevice.m_acPresetMemInfo[static_cast<size_t>(lImage - 1)];
            std::printf("Preset %d, recall flags = %x, MemVersion=%d\n", lImage, s.ulRecallFlags,
                        s.ucMemVersion);
        }
        return;
    }
    case CSectionTransfer::GET_SECTION:
        m_cSync.vHandleSection(ulLength, p);
        return;
    case RZ7_METHOD_GET_CURRENT_SECTION:
        vHandleCurrentSection(ulLength, p);
        return;
    case CSectionTransfer::SET_SECTION:
        m_cSync.vHandleSendProgress(ulLength, p, false);
        return;
    case RZ7_METHOD_STORE_PRESET:
        m_cDevice.cGetPresets().vHandleStored(ulLength, p);
        return;
    case RZ7_METHOD_RECALL_PRESET:
        m_cDevice.cGetPresets().vHandleRecalled(ulLength, p);
        return;
    case RZ7_METHOD_DELETE_PRESET:
        m_cDevice.cGetPresets().vHandleDeleted(ulLength, p);
        return;
    case RZ7_METHOD_RENAME_PRESET:
        m_cDevice.cGetPresets().vHandleRenamed(ulLength, p);
        return;
    case STATUS_METERS_METHOD:
        vHandleStatus(ulLength, p);
        return;
    case RZ7_METHOD_STATUS_RECORD:
        // A longer record is accepted and only its first 76 bytes are kept.
        if (ulLength < RZ7_STATUS_RECORD_SIZE)
        {
            vRefuse(lMethod, "too short", ulLength);
            return;
        }
        // Copied before the post, because message 1028 carries no data and its receiver has to
        // find the new record in the device.
        std::memcpy(m_cDevice.m_aucStatus128.data(), p, RZ7_STATUS_RECORD_SIZE);
        vPost(1028);
        return;
    case RZ7_METHOD_SET_CAL_INFO:
    {
        // A reply too short for a return code is reported as -1 and not dropped, so the receiver
        // of 1029 still gets an answer.
        const int32_t lRet = ulLength >= 4 ? lGet32(p) : -1;
        std::printf("SET_CAL_INFO retval = %d", lRet);
        // The step through uint32_t keeps -1 as 0xFFFFFFFF; a direct cast would extend the sign
        // over a 64-bit uintptr_t.
        vPost(1029, static_cast<uintptr_t>(static_cast<uint32_t>(lRet)));
        return;
    }
    case RZ7_METHOD_NEW_XOVER:
        vRequestNewCrossover();
        return;
    case RZ7_METHOD_LOCK_CODE:
        vHandleLockCode(ulLength, p);
        return;
    case RZ7_METHOD_GET_GPIO_CONFIG:
        vHandleGPIO(ulLength, p);
        return;
    case RZ7_METHOD_GET_NETWORK_INPUT_NAMES:
    case RZ7_METHOD_GET_NETWORK_OUTPUT_NAMES:
        vHandleNetworkNames(lMethod, ulLength, p);
        return;
    default:
        return;
    }
}

// ---- Device information, GPIO and network names --------------------------------------------------------

void CRZ7DeviceReplies::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ7_INFO_REPLY_SIZE)
    {
        vRefuse(RZ7_METHOD_DEVICE_INFO, "too short", ulLength);
        return;
    }
    // Has to come before any store, so that another model's record never replaces this unit's.
    if (CDeviceInfoReply::bRefuseOtherModel(m_cDevice, "RZ7", p, ulLength))
        return;
    // Taken before the new record overwrites it; vFollowSampleRate needs both rates to see a
    // change.
    const uint32_t ulOldRate = m_cDevice.m_cDeviceInfo.ulSampleRate;
    // Read into a local record first, so the active preset is checked before the device holds it.
    RZ7DeviceInfo sInfo;
    sInfo.vFromBytes(p + 8);
    // An active preset the unit cannot hold (above 100) is none.
    if ((sInfo.ucActivePreset & 0x7F) > RZ7_NUM_PRESETS)
    {
        std::printf("RZ7 device information: active preset %d refused\n", sInfo.ucActivePreset & 0x7F);
        // Clears the whole byte, top bit included: 0xE5 holds 101 in its low seven bits, so it
        // becomes 0 and not 0x80.
        sInfo.ucActivePreset = 0;
    }
    m_cDevice.m_cDeviceInfo = sInfo;
    m_cDevice.vKeepDeviceName(sInfo.strGetName());
    // The EQ graphs draw their curves for the unit's rate (the panel was given the one held when it
    // was built); the panel is laid out again for it.
    CDeviceInfoReply::vFollowSampleRate(m_cDevice.pcFamilyPanel(), ulOldRate, sInfo.ulSampleRate);

    // The address the unit answers on starts the network editor; a text that is no address leaves it.
    if (CDeviceInfoReply::bParseIPv4(m_cDevice.m_strIPAddress, m_cDevice.m_cNetworkEditInfo.aucIPAddress))
        m_cDevice.m_cNetworkEditInfo.ucPrefixLength = sInfo.bStaticIP ? sInfo.ucPrefixLength : 16;
    std::printf("Dante Out Config :");
    // The upper 16 bits are the source and the lowest 8 the channel: 0x00020005 prints Source=2,
    // Channel=5. Bits 8 to 15 are not shown.
    for (uint32_t i = 0; i < 8; ++i)
        std::printf("Ch%u : Source=%u, Channel=%u\n", i, sInfo.aulNetworkOutConfig[i] >> 16,
                    sInfo.aulNetworkOutConfig[i] & 0xFF);
    CDeviceInfoReply::vAfterInfo(m_cDevice, "RZ7", sInfo.ulFirmwareVersion, sInfo.ulGlobalMute != 0,
                                 [this] { m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE); });
}

void CRZ7DeviceReplies::vHandleGPIO(uint32_t ulLength, const uint8_t* p)
{
    // One byte for each GPIO; further bytes are ignored.
    if (ulLength < RZ7_GPIO_COUNT)
    {
        vRefuse(RZ7_METHOD_GET_GPIO_CONFIG, "too short", ulLength);
        return;
    }
    for (uint32_t i = 0; i < RZ7_GPIO_COUNT; ++i)
    {
        // Stored even without a core, so the device's copy is right although links and peers hear
        // nothing.
        m_cDevice.m_cDeviceInfo.aucGPIOConfig[i] = p[i];
        CParamValue cValue(
            ParamRef{m_cDevice.m_ulDeviceId, -1, 0, RZ7_METHOD_SET_GPIO_MODE, static_cast<int32_t>(i), 0});
        cValue.ulValueType = PVT_INTEGER;
        cValue.lValue = p[i];
        cValue.ulValue = p[i];
        // bSend is left out, unlike in vNotifyPeerResync: the mode came from the unit and need not
        // go back to it.
        if (CCore* pc = pcCore())
            pc->ulExecuteCommand(cValue, nullptr, nullptr, CExecuteFlags{.bLinks = true, .bPeers = true});
    }
}

void CRZ7DeviceReplies::vHandleNetworkNames(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // A page cut short leaves the request to go again; the unit's return code answers. The request
    // names no page (its word is 0), so any whole page answers it.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 0, RZ7_NAMES_REPLY_SIZE))
        return;
    // Catches the four-byte return code that the test above lets through, before its bytes are
    // read as a page.
    if (ulLength < RZ7_NAMES_REPLY_SIZE)
    {
        vRefuse(lMethod, "too short", ulLength);
        return;
    }
    const int32_t lPage = lGet32(p + 4);
    // Two pages of 8 names cover entries 0 to 15; another page number would write outside them.
    if (lPage < 0 || lPage > 1)
    {
        vRefuse(lMethod, "no such page", ulLength);
        return;
    }
    const bool bInputs = lMethod == RZ7_METHOD_GET_NETWORK_INPUT_NAMES;
    auto& astrNames = bInputs ? m_cDevice.m_astrNetworkInputNames : m_cDevice.m_astrNetworkOutputNames;
    // For page 1 and k = 3 the name is read at byte 8 + 3 * 64 = 200 and stored as entry 1 * 8 + 3
    // = 11.
    for (uint32_t k = 0; k < RZ7_NAMES_PER_PAGE; ++k)
        astrNames[static_cast<size_t>(lPage) * RZ7_NAMES_PER_PAGE + k] =
            CFixedTextField::strRead(p + 8 + k * RZ7_NETWORK_NAME_SIZE, RZ7_NETWORK_NAME_SIZE);
    // The names are stored in any case; only the view that lists this direction is reset.
    if (nPanelView() == (bInputs ? RZ7_VIEW_NETWORK_IN : RZ7_VIEW_NETWORK_OUT))
        m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
}

// ---- Transfers ------------------------------------------------------------------------------------------

void CRZ7DeviceReplies::vRequestNewCrossover()
{
    std::printf("Received SET_NEW_XOVER\n");
    m_cSync.cTransfer().vRequestRecord(0);
    // Uses the device information method, but with a channel number in place of the device-level
    // -1.
    const auto fnAsk = [this](int32_t lChannel)
    {
        m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(RZ7_METHOD_DEVICE_INFO, {0}, false,
                                                                    RZ7_REQUEST_WAIT_MS, lChannel, -1));
    };
    for (int32_t c = 0; c < static_cast<int32_t>(RZ7_NUM_INPUTS); ++c)
        fnAsk(c);
    // Asks for the outputs this unit has, not for the full table. Output channels start after the
    // inputs, so with 8 inputs and 4 outputs the requests go to channels 0 to 11.
    const int32_t lOutputs = static_cast<int32_t>(m_cDevice.ulGetNumOutputs());
    for (int32_t o = 0; o < lOutputs; ++o)
        fnAsk(static_cast<int32_t>(RZ7_NUM_INPUTS) + o);
}

// ---- Status and meters ----------------------------------------------------------------------------------

namespace
{
// 2 to the power of 23 and of 24: the word values that read as 0 dB.
constexpr double RZ7_SCALE_23 = 8388608.0;
constexpr double RZ7_SCALE_24 = 16777216.0;
constexpr int32_t RZ7_LEVEL_TRIM = 76;
// Word indexes, not bytes: word 48 needs a report of at least 196 bytes and word 49 one of 200.
constexpr uint32_t RZ7_STATUS_ERRORS_WORD = 48;
constexpr uint32_t RZ7_STATUS_FIRE_ALARM_WORD = 49;
} // namespace

int32_t lRZ7InputLevel(uint32_t ulWord)
{
    // All ones means no level and has to be tested before the mask, which would turn it into
    // 0x3FFFFFFF, about +42 dB. Otherwise the top two bits are dropped.
    const uint32_t x = ulWord == 0xFFFFFFFFu ? 0 : (ulWord & 0x3FFFFFFFu);
    // A word of 4194304 is half of the scale: -602, plus 76, gives -526. For 0 the trim is added
    // to the lowest level, which cannot overflow.
    return CMeterStatusBatch::lMeterLevel(x, RZ7_SCALE_23) + RZ7_LEVEL_TRIM;
}

int32_t lRZ7OutputLevel(uint32_t ulWord)
{
    const uint32_t x = ulWord == 0xFFFFFFFFu ? 0 : ulWord;
    // The lowest level is returned before the trim, because subtracting 76 from INT32_MIN would
    // overflow a signed integer.
    return x == 0 ? INT32_MIN : CMeterStatusBatch::lMeterLevel(x, RZ7_SCALE_23) - RZ7_LEVEL_TRIM;
}

int32_t lRZ7SignedMeter(uint32_t ulWord, double dScale)
{
    // Read as signed, so all ones is -1 and ends as the lowest level along with 0 and the other
    // negative words.
    const auto l = static_cast<int32_t>(ulWord);
    return l <= 0 ? INT32_MIN : CMeterStatusBatch::lMeterLevel(static_cast<uint32_t>(l), dScale);
}

void CRZ7DeviceReplies::vHandleStatus(uint32_t ulLength, const uint8_t* p)
{
    // Only the 48 meter words (192 bytes) are required; the two words after them are optional and
    // checked on their own below.
    if (ulLength < 4 * RZ7_STATUS_METER_WORDS)
    {
        vRefuse(STATUS_METERS_METHOD, "too short", ulLength);
        return;
    }
    // Does no bounds check: indexes up to 47 are covered by the test above, higher ones need their
    // own length test first.
    const auto w = [p](uint32_t i) { return ulGet32(p + 4 * i); };
    CCore* pc = pcCore();
    // The system monitor needs input and output levels even when this device's own panel shows
    // none.
    const bool bSysMon = pc && pc->bIsMainPanel(SIDE_PANEL_SYSMON);
    const bool bInputs = bSysMon || m_cDevice.bAreInputMetersShown();
    const bool bCompressors = m_cDevice.bAreCompressorMetersShown();
    const bool bOutputs = bSysMon || m_cDevice.bAreOutputMetersShown();
    const IDevicePanel* pcPanel = m_cDevice.pcFamilyPanel();
    const bool bShown = pcPanel && pcPanel->bIsShown();
    const int32_t nView = bShown ? pcPanel->nGetView() : -1;
    // RZ7_NUM_CHANNELS stands for no channel: the input loop never reaches it, so no DEQ band is
    // added. A selected output has the same effect.
    const uint32_t ulDEQChannel = nView == RZ7_VIEW_DEQ ? pcPanel->ulGetSelectedChannel() : RZ7_NUM_CHANNELS;

    CMeterStatusBatch cMeters(m_cDevice.m_ulDeviceId);
    // Each input has four words: level, compressor, then the DEQ bands. Input 3 has its level in
    // word 12, its compressor in 13 and its bands from 14.
    for (uint32_t c = 0; c < RZ7_NUM_INPUTS; ++c)
    {
        const auto lChannel = static_cast<int32_t>(c);
        if (bInputs)
            cMeters.vAddLevel(lChannel, 7, 0, lRZ7InputLevel(w(4 * c)));
        if (bCompressors)
            cMeters.vAddLevel(lChannel, 10, 0, lRZ7SignedMeter(w(4 * c + 1), RZ7_SCALE_23));
        if (ulDEQChannel == c)
            for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
                cMeters.vAddLevel(lChannel, 9, static_cast<int32_t>(b),
                                  lRZ7SignedMeter(w(4 * c + 2 + b), RZ7_SCALE_24));
    }
    if (bOutputs)
        for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
        {
            // Outputs 8-11: limiters at words 32-35, levels at 36-39; outputs 12-15 at 40-43 and 44-47.
            const uint32_t ulLimiterWord = 32 + (o / 4) * 8 + o % 4;
            const auto lChannel = static_cast<int32_t>(RZ7_NUM_INPUTS + o);
            // For o = 5 the limiter is word 32 + 8 + 1 = 41, the level word 45 and the channel 13.
            // The limiter takes no trim and the larger scale.
            cMeters.vAddLevel(lChannel, 8, 0, CMeterStatusBatch::lMeterLevel(w(ulLimiterWord), RZ7_SCALE_24));
            cMeters.vAddLevel(lChannel, 7, 0, lRZ7OutputLevel(w(ulLimiterWord + 4)));
        }

    // The length test must stay first, as it keeps the word from being read past the end of a
    // short report. An unchanged count causes no redraw.
    if (ulLength >= 4 * (RZ7_STATUS_ERRORS_WORD + 1) &&
        w(RZ7_STATUS_ERRORS_WORD) != m_cDevice.m_ulMessageErrorCount)
    {
        // The count is kept whichever view is open; only the redraw depends on the system view.
        m_cDevice.m_ulMessageErrorCount = w(RZ7_STATUS_ERRORS_WORD);
        if (nView == RZ7_VIEW_SYSTEM)
            m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    // Acts on a change only, so a lasting alarm is not logged with each report. vGoOffline sets
    // the held word back to 0, so an alarm still on after a reconnection counts as new.
    if (ulLength >= 4 * (RZ7_STATUS_FIRE_ALARM_WORD + 1) &&
        w(RZ7_STATUS_FIRE_ALARM_WORD) != m_cDevice.m_ulFireAlarmMute)
    {
        m_cDevice.m_ulFireAlarmMute = w(RZ7_STATUS_FIRE_ALARM_WORD);
        std::printf(m_cDevice.m_ulFireAlarmMute ? "Fire Alarm Mute ON\n" : "Fire Alarm Mute OFF\n");
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    // Posted once after all levels are gathered, not once for each level.
    cMeters.bPost(pc);
    // The message carries the device's address, so the device must still exist when it is handled.
    if (bSysMon)
        vPost(UIMSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(&m_cDevice), 0);
}

// ---- Lock word and firmware images ----------------------------------------------------------------------

void CRZ7DeviceReplies::vHandleLockCode(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuse(RZ7_METHOD_LOCK_CODE, "too short", ulLength);
        return;
    }
    // The code is in the low half and the mode in the high half: 0x000104D2 gives code 1234 and
    // mode 1.
    const uint32_t ulWord = ulGet32(p);
    m_cDevice.m_cDeviceInfo.usLockCode = static_cast<uint16_t>(ulWord & 0xFFFF);
    m_cDevice.m_cDeviceInfo.usLockMode = static_cast<uint16_t>(ulWord >> 16);
    std::printf("New lock code = %u, mode = %u\n", ulWord & 0xFFFF, ulWord >> 16);
    if (nPanelView() == RZ7_VIEW_SYSTEM)
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}
