/*
 * Takes the messages that come from the unit and brings the program's model of it into line.
 * vHandleDeviceMessage sorts them: transfers and page changes go to their own handlers, bare
 * acknowledgements to vHandleAck and the rest to vHandleReply, which passes preset and section
 * messages on to the presets and sync objects. Information, names and switch words are written
 * straight into the device. Current sections, GPIO functions and wall-remote values go through the
 * core as device reports instead, so that links and panels follow and nothing is sent back to the
 * unit.
 */
#include "devices/tqn29/TQN29DeviceReplies.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/ExecuteFlags.h"
#include "core/SidePanelFactory.h"
#include "devices/common/DeviceInfoReply.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/FirmwareImageReplies.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/common/RemotePageRelay.h"
#include "devices/common/FixedTextField.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/MeterStatusBatch.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29SettingsBlocks.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace
{

// Information reply: model code, a word, then the 132-byte record.
constexpr uint32_t TQN29_INFO_REPLY_SIZE = 8 + TQN29_DEVICE_INFO_SIZE;
// Two words, the second of them the page number, then one page of fixed-width names.
constexpr uint32_t TQN29_NAMES_REPLY_SIZE = 8 + TQN29_NAMES_PER_PAGE * TQN29_NETWORK_NAME_SIZE;
// The meter words have two scales: 2^23 for output levels and 2^24 for gain reductions.
constexpr double TQN29_SCALE_23 = 8388608.0;
constexpr double TQN29_SCALE_24 = 16777216.0;
// Taken off the converted output level, so a converted 0 is shown as -76.
constexpr int32_t TQN29_LEVEL_TRIM = 76;
// Byte offsets. The 32 meter words fill bytes 0 to 127, so this word follows them directly and the
// fire alarm word comes after it; a reply holding both has at least 136 bytes.
constexpr uint32_t TQN29_STATUS_WORD_AT = 128;
constexpr uint32_t TQN29_FIRE_ALARM_WORD_AT = 132;
// Objects of the current settings' references.
constexpr int32_t TQN29_OBJ_GAIN = 0;
constexpr int32_t TQN29_OBJ_DELAY = 2;
constexpr int32_t TQN29_OBJ_FILTER = 3;
constexpr int32_t TQN29_OBJ_LIMITER = 4;
constexpr int32_t TQN29_OBJ_LEVEL_METER = 7;
constexpr int32_t TQN29_OBJ_REDUCTION_METER = 8;
// For a matrix crosspoint the reference's channel is the output, and its last two fields are the
// device and the network input.
constexpr int32_t TQN29_OBJ_MATRIX = 12;
constexpr int32_t TQN29_OBJ_OFFSET_GAIN = 13;
constexpr int32_t TQN29_OBJ_INPUT_GAIN = 14;

} // namespace

int32_t lTQN29GainReduction(uint32_t ulWord)
{
    return CMeterStatusBatch::lMeterLevel(ulWord, TQN29_SCALE_24);
}

int32_t lTQN29OutputLevel(uint32_t ulWord)
{
    // All ones is treated like 0. Both return INT32_MIN without the trim, since taking 76 from
    // that value would overflow.
    const uint32_t x = ulWord == 0xFFFFFFFFu ? 0 : ulWord;
    return x == 0 ? INT32_MIN : CMeterStatusBatch::lMeterLevel(x, TQN29_SCALE_23) - TQN29_LEVEL_TRIM;
}

CTQN29DeviceReplies::CTQN29DeviceReplies(CTQN29Device& cDevice, CTQN29DeviceSync& cSync)
    : m_cDevice(cDevice), m_cSync(cSync)
{
}

CCore* CTQN29DeviceReplies::pcCore() const
{
    // Can still be null when neither is set, so the handlers here test it before they execute a
    // command.
    return m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
}

int32_t CTQN29DeviceReplies::nPanelView() const
{
    IDevicePanel* pcP = m_cDevice.pcFamilyPanel();
    // With no panel the answer is -1, which lets callers compare with a view without testing for a
    // panel first.
    return pcP ? pcP->nGetView() : -1;
}

void CTQN29DeviceReplies::vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const
{
    // Only writes the line; the caller has to return by itself.
    std::printf("TQN29 message %d refused: %s (%u bytes)\n", lMethod, pszWhy, ulLength);
}

// ---- Dispatch -------------------------------------------------------------------------------------------

void CTQN29DeviceReplies::vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // Makes a null payload an empty one, so the length tests in the handlers also cover the
    // pointer.
    if (!p)
        ulLength = 0;
    // Length alone does not decide: a recall reply is four bytes too, namely its slot. Only the
    // acknowledgement value in those bytes makes it an acknowledgement.
    const bool bAck = ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE;
    // The transfers come before the split on bAck because they take both kinds of answer for their
    // methods and are told which one it is.
    if (m_cDevice.cGetFirmwareTransfer().bIsTransferMethod(lMethod))
        m_cDevice.cGetFirmwareTransfer().vHandleReply(lMethod, ulLength, p, bAck);
    else if (CFirmwareImageReplies::bIsImageMethod(lMethod))
        CFirmwareImageReplies::vHandle(m_cDevice, pcCore(), "TQN29", lMethod, ulLength, p, bAck);
    else if (CRemoteFileTransfer::bIsTransferMethod(lMethod))
        m_cDevice.cGetRemoteFileTransfer().vHandleReply(lMethod, ulLength, p, bAck);
    else if (lMethod == CRemotePageRelay::PAGE_CHANGE)
        vHandlePageChange(ulLength, p);
    else if (bAck)
        vHandleAck(lMethod);
    else
    {
        // A preset stored, recalled, deleted or renamed on the unit: handled, but no answer to ours.
        bKeepRequestPastPresetReport(m_cDevice, lMethod, ulLength, p);
        vHandleReply(lMethod, ulLength, p);
    }
}

void CTQN29DeviceReplies::vHandleAck(int32_t lMethod)
{
    switch (lMethod)
    {
    // These methods only leave a line in the log; their acknowledgement changes no setting here.
    case 112:
    case 113:
    case TQN29_METHOD_STORE_PRESET:
    case TQN29_METHOD_RENAME_PRESET:
    case 121:
    case 122:
    case 123:
    case TQN29_METHOD_START_PRESET_UPLOAD:
    case CSectionTransfer::SET_MEMORY_RECORD:
    case 127:
    case TQN29_METHOD_LOCK_CODE:
    case 133:
    case 134:
    case 142:
    case 188:
        std::printf("TQN29 Message %d ACKed\n", lMethod);
        return;
    case TQN29_METHOD_RECALL_PRESET:
        // The program's own copy is left alone: a recall asked for through the presets object was
        // applied there when the request was queued.
        std::printf("TQN29 RECALL_PRESET ACKed\n");
        // The unit recalled it itself; peer copies of the program read their copy again.
        if (CCore* pc = pcCore())
            vExecuteDeviceResync(*pc, m_cDevice.m_ulDeviceId);
        return;
    case TQN29_METHOD_DELETE_PRESET:
        // Counts progress only. A slot is freed by the longer path, a 116 reply that names it, in
        // vHandleDeleted.
        m_cDevice.cGetPresets().vHandleDeletionStep();
        return;
    case CSectionTransfer::SET_SECTION:
        // No payload goes along; the last argument tells the sync object that the block was
        // acknowledged.
        m_cSync.vHandleSendProgress(0, nullptr, true);
        return;
    case TQN29_METHOD_SET_CAL_INFO:
        std::printf("SET_CAL_INFO retval = %d", DEVICE_ACK_VALUE);
        return;
    case TQN29_METHOD_NEW_XOVER:
        vRequestNewCrossover();
        return;
    case TQN29_METHOD_GET_CURRENT_SECTION:
        // A bare acknowledgement holds no section, so the line shows its value in place of the ID
        // and a size of 0, and nothing is unpacked.
        std::printf("Got GET_CURRENT_SETTINGS_SECTION, section ID = %d, data size = %d\n", DEVICE_ACK_VALUE,
                    0);
        return;
    default:
        // 104, 111, 118-120, 128, 130, 141 and 153 carry a record, a count, an index or a word that a
        // bare acknowledgement does not hold.
        return;
    }
}

void CTQN29DeviceReplies::vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // Here p is null only when ulLength is 0, as the dispatcher has seen to it. Methods not listed
    // are dropped without a line in the log.
    switch (lMethod)
    {
    case TQN29_METHOD_DEVICE_INFO:
        vHandleDeviceInfo(ulLength, p);
        return;
    case STATUS_METERS_METHOD:
        vHandleStatus(ulLength, p);
        return;
    case TQN29_METHOD_STORE_PRESET:
        m_cDevice.cGetPresets().vHandleStored(ulLength, p);
        return;
    case TQN29_METHOD_RECALL_PRESET:
        m_cDevice.cGetPresets().vHandleRecalled(ulLength, p);
        return;
    case TQN29_METHOD_DELETE_PRESET:
        m_cDevice.cGetPresets().vHandleDeleted(ulLength, p);
        return;
    case TQN29_METHOD_RENAME_PRESET:
        m_cDevice.cGetPresets().vHandleRenamed(ulLength, p);
        return;
    case CSectionTransfer::GET_PRESET_USED:
        m_cSync.vHandlePresetUsed(ulLength, p);
        return;
    case CSectionTransfer::GET_MEMORY_RECORD:
        vHandleMemoryRecord(ulLength, p);
        return;
    case CSectionTransfer::GET_SECTION:
        m_cSync.vHandleSection(ulLength, p);
        return;
    case CSectionTransfer::SET_SECTION:
        // The callback holds p and ulLength by reference, so it may only be called before this
        // handler returns. It reads the two words of the block only if eight bytes are there; a
        // shorter reply is still passed on.
        m_cSync.vHandleSendProgress(ulLength, p, false,
                                    [&](uint32_t ulPercent)
                                    {
                                        if (ulLength >= 8)
                                            std::printf("Set preset data block %d, %d - %u\n", lGet32(p),
                                                        lGet32(p + 4), ulPercent);
                                    });
        return;
    case TQN29_METHOD_PRODUCTION_INFO:
        if (ulLength < TQN29_PRODUCTION_INFO_SIZE)
        {
            vRefuse(lMethod, "too short", ulLength);
            return;
        }
        // Takes exactly the record's size; bytes beyond it are ignored.
        std::memcpy(m_cDevice.m_ucProductionInfo.data(), p, TQN29_PRODUCTION_INFO_SIZE);
        return;
    case TQN29_METHOD_SET_CAL_INFO:
        // Prints -1 when the reply is too short to hold a return value.
        std::printf("SET_CAL_INFO retval = %d", ulLength >= 4 ? lGet32(p) : -1);
        return;
    case TQN29_METHOD_AES_SETUP:
    case TQN29_METHOD_LOCK_CODE:
        vHandleSwitchWord(lMethod, ulLength, p);
        return;
    case TQN29_METHOD_NEW_XOVER:
        vRequestNewCrossover();
        return;
    case TQN29_METHOD_GET_CURRENT_SECTION:
        vHandleCurrentSection(ulLength, p);
        return;
    case TQN29_METHOD_GET_GPIO_CONFIG:
        vHandleGPIO(ulLength, p);
        return;
    case TQN29_METHOD_GET_NETWORK_NAMES:
        vHandleNetworkNames(ulLength, p);
        return;
    default:
        return;
    }
}

// ---- Device information and status ----------------------------------------------------------------------

void CTQN29DeviceReplies::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < TQN29_INFO_REPLY_SIZE)
    {
        vRefuse(TQN29_METHOD_DEVICE_INFO, "too short", ulLength);
        return;
    }
    // Comes before any field is written, so another model's record leaves the device as it was.
    if (CDeviceInfoReply::bRefuseOtherModel(m_cDevice, "TQN29", p, ulLength))
        return;
    // Decoded into a local record and corrected there, so the device never holds an active preset
    // out of range.
    TQN29DeviceInfo sInfo;
    sInfo.vFromBytes(p + 8);
    // An active preset the unit cannot hold (above 30) is none.
    if ((sInfo.ucActivePreset & 0x7F) > TQN29_NUM_PRESETS)
    {
        // The mask takes off bit 7, the changed mark. 0x85 is preset 5, changed since, and passes;
        // 0x9F is 31 and is refused, and its changed mark goes with it.
        std::printf("TQN29 device information: active preset %d refused\n", sInfo.ucActivePreset & 0x7F);
        sInfo.ucActivePreset = 0;
    }
    m_cDevice.m_sDeviceInfo = sInfo;
    m_cDevice.vKeepDeviceName(sInfo.strGetName());

    // The address the unit answers on starts the network editor; a text that is no address leaves it.
    if (CDeviceInfoReply::bParseIPv4(m_cDevice.m_strIPAddress, m_cDevice.m_sEditDeviceInfo.aucIPAddress))
        m_cDevice.m_sEditDeviceInfo.ucPrefixLength = sInfo.ucStaticIP ? sInfo.ucPrefixLength : 16;
    CDeviceInfoReply::vAfterInfo(m_cDevice, "TQN29", sInfo.ulFirmwareVersion, sInfo.ulGlobalMute != 0,
                                 [this] { m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE); });
}

void CTQN29DeviceReplies::vHandleStatus(uint32_t ulLength, const uint8_t* p)
{
    // Only the meter words are required. The two words after them are optional, and each has its
    // own length test below.
    if (ulLength < 4 * TQN29_STATUS_METER_WORDS)
    {
        vRefuse(STATUS_METERS_METHOD, "too short", ulLength);
        return;
    }
    CCore* pc = pcCore();
    // Meters are converted only while the system monitor or this device's outputs are on view. The
    // status and fire alarm words are followed in either case.
    const bool bMeters = (pc && pc->bIsMainPanel(SIDE_PANEL_SYSMON)) || m_cDevice.bIsPanelShowingOutputs();
    CMeterStatusBatch cMeters(m_cDevice.m_ulDeviceId);
    if (bMeters)
        for (uint32_t g = 0; g < 4; ++g)
            for (uint32_t k = 0; k < 4; ++k)
            {
                // Group 2g: the gain reductions of outputs 4g..4g+3; group 2g+1 their levels.
                const auto lOutput = static_cast<int32_t>(4 * g + k);
                // Each block of eight words serves four outputs. Output 6 is g = 1, k = 2: its
                // reduction is word 8 + 2 = 10, at byte 40, and its level is word 14, at byte 56.
                cMeters.vAddLevel(lOutput, TQN29_OBJ_REDUCTION_METER, 0,
                                  lTQN29GainReduction(ulGet32(p + 4 * (8 * g + k))));
                cMeters.vAddLevel(lOutput, TQN29_OBJ_LEVEL_METER, 0,
                                  lTQN29OutputLevel(ulGet32(p + 4 * (8 * g + 4 + k))));
            }

    const IDevicePanel* pcPanel = m_cDevice.pcFamilyPanel();
    const bool bShown = pcPanel && pcPanel->bIsShown();
    if (ulLength >= TQN29_STATUS_WORD_AT + 4 && ulGet32(p + TQN29_STATUS_WORD_AT) != m_cDevice.m_ulStatusWord)
    {
        // Kept even when no panel shows it, so that a view opened later finds the latest word. The
        // redraw is sent only on a change, not with each status reply.
        m_cDevice.m_ulStatusWord = ulGet32(p + TQN29_STATUS_WORD_AT);
        if (bShown && pcPanel->nGetView() == TQN29_VIEW_SYSTEM)
            m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    if (ulLength >= TQN29_FIRE_ALARM_WORD_AT + 4 &&
        ulGet32(p + TQN29_FIRE_ALARM_WORD_AT) != m_cDevice.m_ulFireAlarmMute)
    {
        m_cDevice.m_ulFireAlarmMute = ulGet32(p + TQN29_FIRE_ALARM_WORD_AT);
        std::printf(m_cDevice.m_ulFireAlarmMute ? "Fire Alarm Mute ON\n" : "Fire Alarm Mute OFF\n");
        // Sent whichever view is open, unlike the redraw for the status word, which only the
        // system view gets.
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    // The levels gathered above go out together in one post, after the device's own words are up
    // to date.
    cMeters.bPost(pc);
}

void CTQN29DeviceReplies::vHandleSwitchWord(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuse(lMethod, "too short", ulLength);
        return;
    }
    const uint32_t ulWord = ulGet32(p);
    if (lMethod == TQN29_METHOD_AES_SETUP)
    {
        // Only the low byte is the setup; the upper three bytes of the word are dropped.
        m_cDevice.m_sDeviceInfo.ucAESSetup = static_cast<uint8_t>(ulWord & 0xFF);
        std::printf("New AES setup = %X\n", ulWord & 0xFF);
    }
    else
    {
        // The word is kept whole, with the code in the low 16 bits and the mode in the high 16:
        // 0x000104D2 is code 1234, mode 1.
        m_cDevice.m_sDeviceInfo.ulLockCode = ulWord;
        std::printf("New lock code = %u, mode = %u\n", ulWord & 0xFFFF, ulWord >> 16);
    }
    // The system view shows the lock (its button's caption is set with the view): the view is set
    // again on the main thread, then drawn. A redraw alone left "Lock Device" on a unit locked at its
    // side, or by another copy of the program.
    if (nPanelView() == TQN29_VIEW_SYSTEM)
    {
        if (IDevicePanel* pcPanel = m_cDevice.pcFamilyPanel())
            pcPanel->vSetView(TQN29_VIEW_SYSTEM);
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
}

// Reached from both the acknowledgement and the longer reply of this method, so either form starts
// the same requests. The message brings no settings itself; they have to be asked for.
void CTQN29DeviceReplies::vRequestNewCrossover()
{
    std::printf("Received SET_NEW_XOVER\n");
    m_cSync.cTransfer().vRequestRecord(0);
    for (int32_t o = 0; o < static_cast<int32_t>(TQN29_NUM_OUTPUTS); ++o)
        m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(TQN29_METHOD_DEVICE_INFO, {0}, false,
                                                                    TQN29_REQUEST_WAIT_MS, o, -1));
}

void CTQN29DeviceReplies::vHandleGPIO(uint32_t ulLength, const uint8_t* p)
{
    // One byte for each pin, checked for all pins at once, so a short reply changes none of them.
    if (ulLength < TQN29_GPIO_COUNT)
    {
        vRefuse(TQN29_METHOD_GET_GPIO_CONFIG, "too short", ulLength);
        return;
    }
    for (uint32_t i = 0; i < TQN29_GPIO_COUNT; ++i)
    {
        // Written to the record directly, so the value is held even when there is no core to
        // report it to.
        m_cDevice.m_sDeviceInfo.ucGPIOConfig[i] = p[i];
        // Channel -1 addresses the device itself, and the pin's number goes in the first extra
        // field.
        CParamValue cValue(
            ParamRef{m_cDevice.m_ulDeviceId, -1, 0, TQN29_ITEM_GPIO_FUNCTION, static_cast<int32_t>(i), 0});
        cValue.ulValueType = PVT_INTEGER;
        // Both the signed and the unsigned member are filled, so the value reads the same through
        // either.
        cValue.lValue = p[i];
        cValue.ulValue = p[i];
        if (CCore* pc = pcCore())
            pc->ulExecuteCommand(cValue, nullptr, nullptr, EXECUTE_DEVICE_REPORT);
    }
}

void CTQN29DeviceReplies::vHandleNetworkNames(uint32_t ulLength, const uint8_t* p)
{
    // Another page than the one asked for (a late second answer), or a page cut short, leaves the
    // request to go again; the unit's return code answers.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 1, TQN29_NAMES_REPLY_SIZE, 4))
        return;
    // A four-byte return code skips the test above and ends here: it is logged and not read as
    // names.
    if (ulLength < TQN29_NAMES_REPLY_SIZE)
    {
        vRefuse(TQN29_METHOD_GET_NETWORK_NAMES, "too short", ulLength);
        return;
    }
    const int32_t lPage = lGet32(p + 4);
    // The page is used to index the name array below, so a negative one or one above 1 has to stop
    // here.
    if (lPage < 0 || lPage > 1)
    {
        vRefuse(TQN29_METHOD_GET_NETWORK_NAMES, "no such page", ulLength);
        return;
    }
    // Both pages share one array: page 0 fills the first TQN29_NAMES_PER_PAGE entries and page 1
    // the same number after them.
    for (uint32_t k = 0; k < TQN29_NAMES_PER_PAGE; ++k)
        m_cDevice.m_strNetworkInputNames[static_cast<size_t>(lPage) * TQN29_NAMES_PER_PAGE + k] =
            CFixedTextField::strRead(p + 8 + k * TQN29_NETWORK_NAME_SIZE, TQN29_NETWORK_NAME_SIZE);
    // Only the matrix view is built again for new names; for other views they are just stored.
    if (nPanelView() == TQN29_VIEW_MATRIX)
        m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
}

// ---- Transfers ------------------------------------------------------------------------------------------

void CTQN29DeviceReplies::vHandleMemoryRecord(uint32_t ulLength, const uint8_t* p)
{
    if (m_cSync.cTransfer().bKeepUnlessAnswered(m_cDevice, CSectionTransfer::GET_MEMORY_RECORD, ulLength, p))
        return;
    // Has to be read before the transfer handles the reply, which may overwrite the record and
    // with it the old layout to compare with.
    const uint8_t ucLayout = m_cDevice.m_sCurrentMemoryInfo.ucLayout;
    const int32_t lImage = m_cSync.cTransfer().lHandleMemoryRecord(ulLength, p);
    if (lImage == 0 && m_cDevice.m_sCurrentMemoryInfo.ucLayout != ucLayout)
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    // Image 0 is the current settings' record and image n is slot n - 1, so image 3 is read from
    // index 2. A negative result passes both tests and changes nothing here.
    if (lImage > 0)
    {
        const TQN29DeviceMemoryInfo& s = m_cDevice.m_acPresetMemInfo[static_cast<size_t>(lImage - 1)];
        std::printf("Preset %d, recall flags = %x, MemVersion=%d\n", lImage, s.ulRecallFlags, s.ucMemVersion);
        if (nPanelView() == TQN29_VIEW_PRESETS)
            m_cDevice.vMessagePanel(UIMSG_RESET_ACTIVE_PAGE);
    }
}

// ---- Current settings -----------------------------------------------------------------------------------

std::vector<CParamValue> CTQN29DeviceReplies::vecSectionValues(int32_t lDeviceId, const CTQN29ProcObjSet& s,
                                                               int32_t lSection)
{
    // Turns one section of a settings set into the parameter values that, run through the core in
    // this order, bring the model to the same state. Nothing is changed here, and a section number
    // outside the ranges below gives an empty list.
    std::vector<CParamValue> v;
    const auto fnAdd = [&](const CProcObj& cObj, int32_t lChannel, int32_t lObject,
                           std::initializer_list<int32_t> methods, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        // The order of the method list is the order in which the values will be executed.
        for (int32_t lMethod : methods)
            v.push_back(cObj.cGetParameter(ParamRef{lDeviceId, lChannel, lObject, lMethod, lEx1, lEx2}));
    };
    // Section 0 holds the delays, 1 the input gains, 2 to 5 the matrix and 6 to 9 the output
    // channels, the last two groups with four outputs to a section. Section 3 gives 4 * (3 - 2) =
    // 4 up to 7, and section 7 gives the same outputs through 4 * (7 - 6).
    if (lSection == 0)
        for (int32_t o = 0; o < static_cast<int32_t>(TQN29_NUM_OUTPUTS); ++o)
            fnAdd(s.m_cDelay[o], o, TQN29_OBJ_DELAY, {2, 0});
    else if (lSection == 1)
        // The input gains' mute and polarity stay the program's.
        for (int32_t k = 0; k < static_cast<int32_t>(TQN29_NUM_NETWORK_INPUTS); ++k)
            fnAdd(s.m_cInputGain[k], k, TQN29_OBJ_INPUT_GAIN, {0});
    else if (lSection >= 2 && lSection <= 5)
        for (int32_t o = 4 * (lSection - 2); o < 4 * (lSection - 1); ++o)
            for (int32_t k = 0; k < static_cast<int32_t>(TQN29_NUM_NETWORK_INPUTS); ++k)
                fnAdd(s.m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o], o, TQN29_OBJ_MATRIX, {0, 1}, lDeviceId, k);
    else if (lSection >= 6 && lSection <= 9)
        for (int32_t o = 4 * (lSection - 6); o < 4 * (lSection - 5); ++o)
        {
            // Filters are stored output by output, so band b of output o is at o *
            // TQN29_NUM_PEQ_BANDS + b. The band also goes into the reference, because all filters
            // of an output share one object number.
            for (int32_t b = 0; b < static_cast<int32_t>(TQN29_NUM_PEQ_BANDS); ++b)
                fnAdd(s.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b], o, TQN29_OBJ_FILTER, {6, 4, 2, 1, 3, 5}, b);
            // The high-pass and low-pass filters use the same object as the bands and are told
            // apart by reserved band numbers. Two of the methods the bands have are not reported
            // for them.
            fnAdd(s.m_cHPF[o], o, TQN29_OBJ_FILTER, {6, 4, 2, 5}, TQN29_BAND_HPF);
            fnAdd(s.m_cLPF[o], o, TQN29_OBJ_FILTER, {6, 4, 2, 5}, TQN29_BAND_LPF);
            fnAdd(s.m_cOffsetGain[o], o, TQN29_OBJ_OFFSET_GAIN, {6, 0});
            fnAdd(s.m_cOutputGain[o], o, TQN29_OBJ_GAIN, {6, 0, 1, 2});
            fnAdd(s.m_cLimiter[o], o, TQN29_OBJ_LIMITER, {7, 5, 0, 1, 2, 3, 4});
        }
    return v;
}

std::string CTQN29DeviceReplies::strSectionLines(const CTQN29ProcObjSet& s, int32_t lSection)
{
    // Walks the sections with the same ranges as vecSectionValues, but only writes text for the
    // log. The two must be kept alike, or the log will no longer match what is executed.
    std::string str;
    const auto fnLine = [&str](const char* pszFormat, auto... args)
    {
        char ach[256];
        // snprintf returns the length the full line would have had, not what fitted. The append is
        // therefore capped at 255 characters, and an error (negative) or an empty line adds
        // nothing.
        const int n = std::snprintf(ach, sizeof ach, pszFormat, args...);
        if (n > 0)
            str.append(ach, std::min(static_cast<size_t>(n), sizeof ach - 1));
    };
    // Delays are held in thousandths of a millisecond: 2500 prints as 2.50ms.
    if (lSection == 0)
        for (int32_t o = 0; o < static_cast<int32_t>(TQN29_NUM_OUTPUTS); ++o)
            fnLine("Delay Channel %d = %.2fms, lock=%x\n", o, s.m_cDelay[o].m_ulDelay / 1000.0,
                   unsigned{s.m_cDelay[o].m_ucLockByte});
    else if (lSection == 1)
        str += "TQN29_PRESET_SECTION_NETWORK_MATRIX_GAINS\n";
    else if (lSection >= 2 && lSection <= 5)
        for (int32_t o = 4 * (lSection - 2); o < 4 * (lSection - 1); ++o)
            for (int32_t k = 0; k < static_cast<int32_t>(TQN29_NUM_NETWORK_INPUTS); ++k)
            {
                // The matrix is stored input by input while the lines run output by output, hence
                // k * TQN29_NUM_OUTPUTS + o.
                const CGainObj& g = s.m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o];
                // Gains are held in hundredths, so -600 prints as -6.00; bit 0 of the flags is the
                // mute.
                fnLine("Network Matrix OpCh%d NetCh%d= %.2f, mute = %d\n", o, k, g.m_lGain / 100.0,
                       static_cast<int>(g.m_ucFlags & 1u));
            }
    else if (lSection >= 6 && lSection <= 9)
        for (int32_t o = 4 * (lSection - 6); o < 4 * (lSection - 5); ++o)
        {
            fnLine("CTQN29Device::bHandleChannelMessage channel = %d\n", o);
            for (int32_t b = 0; b < static_cast<int32_t>(TQN29_NUM_PEQ_BANDS); ++b)
            {
                const CFilterObj& f = s.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b];
                // Frequency, gain and Q are all held in hundredths: a frequency of 100000 prints
                // as 1000.00.
                fnLine("Filter %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d, lock=%x\n", b,
                       static_cast<int>(f.m_ulType), f.m_ulFrequency / 100.0, f.m_lGain / 100.0,
                       f.m_ulQ / 100.0, int{f.m_ucBypass}, unsigned{f.m_ucLockByte});
            }
            // Each pair joins a format with its filter, so one call prints both. The two formats
            // must keep the same four arguments in the same order.
            for (const auto& [pszFormat, pcFilter] :
                 {std::pair{"HPF : Type=%d, Freq=%.2fHz, Bypass=%d, Lock=%x\n", &s.m_cHPF[o]},
                  std::pair{"LPF : Type=%d, Freq=%.2fHz, Bypass=%d, Lock=%x\n", &s.m_cLPF[o]}})
                fnLine(pszFormat, static_cast<int>(pcFilter->m_ulType), pcFilter->m_ulFrequency / 100.0,
                       int{pcFilter->m_ucBypass}, unsigned{pcFilter->m_ucLockByte});
            // The offset gain appears in the log as the band gain, and the output gain below as
            // plain gain.
            const CGainObj& e = s.m_cOffsetGain[o];
            fnLine("Band Gain = %.2f, Mute = %d, Lock=%x\n", e.m_lGain / 100.0,
                   static_cast<int>(e.m_ucFlags & 1u), unsigned{e.m_ucLockByte});
            const CGainObj& g = s.m_cOutputGain[o];
            fnLine("Gain = %.2f, Mute = %d, Lock=%x\n", g.m_lGain / 100.0, static_cast<int>(g.m_ucFlags & 1u),
                   unsigned{g.m_ucLockByte});
            const CLimiterObj& l = s.m_cLimiter[o];
            // Thresholds are in hundredths of a dB (2200 is 22.00dB) and the attack in thousandths
            // of a millisecond, while the releases are printed undivided, as multiples.
            fnLine("Limiter : Threshold=%.2fdB, Attack=%.2fms, Release=%dx, ClipThreshold=%.2fdB, "
                   "ClipRelease=%dx, Auto=%d, Lock=%d\n",
                   l.m_lThreshold / 100.0, l.m_ulAttack / 1000.0, static_cast<int>(l.m_ulRelease),
                   l.m_lClipThreshold / 100.0, static_cast<int>(l.m_ulClipRelease),
                   static_cast<int>(l.m_ulAutomatic), int{l.m_ucLockByte});
        }
    return str;
}

void CTQN29DeviceReplies::vHandleCurrentSection(uint32_t ulLength, const uint8_t* p)
{
    // Another section than the one asked for (a late second answer), or one cut short, leaves the
    // request to go again.
    const int32_t lNamed = ulLength >= 4 && p ? lGet32(p) : -1;
    // The size a full answer must have depends on the section it names, so that word is read
    // beforehand, with -1 standing for a reply too short to name one.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 1,
                                                        8 + CTQN29SettingsBlocks::ulGetBlockSize(lNamed)))
        return;
    // A four-byte return code skips the test above and is refused here. From this point on,
    // ulLength - 8 cannot wrap.
    if (ulLength < 8)
    {
        vRefuse(TQN29_METHOD_GET_CURRENT_SECTION, "too short", ulLength);
        return;
    }
    const int32_t lSection = lGet32(p);
    const uint32_t ulSize = ulGet32(p + 4);
    std::printf("Got GET_CURRENT_SETTINGS_SECTION, section ID = %d, data size = %u\n", lSection, ulSize);
    // Nothing has been touched yet, so an unknown section leaves only the line printed above.
    if (lSection < 0 || lSection >= TQN29_NUM_SECTIONS)
        return;
    // The section is read whole into a copy of the current settings first: one that runs short or
    // holds a value out of range changes nothing.
    // Copy-constructed: an assignment would keep a fresh set's limiter threshold offsets of 0, and the
    // unit's thresholds (relative to 22.00 dB) would then come out 22.00 dB low.
    std::unique_ptr<CTQN29ProcObjSet> pcScratch;
    {
        // Needed only while the current settings are copied; unpacking and checking then work on
        // the private copy without holding up other threads.
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        pcScratch = std::make_unique<CTQN29ProcObjSet>(m_cDevice.m_cCurrentProcObjs);
    }
    // The stated size is compared with the bytes that really came before bUnpack is given the
    // data. With 100 bytes received, a stated size above 92 is refused.
    if (ulSize > ulLength - 8 || !CTQN29SettingsBlocks::bUnpack(*pcScratch, lSection, p + 8, ulSize))
    {
        vRefuse(TQN29_METHOD_GET_CURRENT_SECTION, "section short or out of range", ulLength);
        return;
    }
    CCore* pc = pcCore();
    // The scratch copy is never written back as a whole, so without a core the section is dropped.
    if (!pc)
        return;
    // Through the core like a change made on the panel: links, peers and panels follow; nothing is
    // sent back, and the active preset is not marked modified.
    const bool bWasSuppressed = m_cDevice.m_bSuppressPresetModified;
    m_cDevice.m_bSuppressPresetModified = true;
    // Written with fputs because the text is finished and must not be taken for a format string.
    std::fputs(strSectionLines(*pcScratch, lSection).c_str(), stdout);
    std::vector<CXPRect> vecRects;
    // These commands are what changes the current settings: each value is read from the checked
    // copy and executed as a device report.
    for (const CParamValue& v : vecSectionValues(m_cDevice.m_ulDeviceId, *pcScratch, lSection))
        pc->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
    m_cDevice.m_bSuppressPresetModified = bWasSuppressed;
}

// ---- Wall-remote pages ----------------------------------------------------------------------------------

void CTQN29DeviceReplies::vHandlePageChange(uint32_t ulLength, const uint8_t* p)
{
    CTQN29Device& d = m_cDevice;
    const int32_t lId = d.m_ulDeviceId;
    CCore* pc = pcCore();
    const auto vApply =
        [&](int32_t lOutput, int32_t lObject, int32_t lMethod, int32_t lInput, int32_t lKind, int32_t lValue)
    {
        // Object 0, the output gain, has no second side, so its device field is 0; a matrix point
        // names this device and the input.
        CParamValue v(ParamRef{lId, lOutput, lObject, lMethod, lObject == 0 ? 0 : lId, lInput});
        // The kind decides which member carries the value: a level stays signed, while a switch
        // becomes 0 or 1, so a 5 sent by the remote counts as on.
        v.ulValueType = lKind;
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = lValue != 0 ? 1u : 0u;
        // A value the objects cannot hold is left out.
        if (!d.bAllTakenByCopies({v}))
        {
            // Refused before the core sees it, so that links and peers are not given the value
            // either.
            std::printf("TQN29 page change refused: value out of range\n");
            return;
        }
        // The remote made the change at the unit: the model, links and peers follow; nothing is sent back.
        std::vector<CXPRect> vecRects;
        if (pc)
            pc->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
    };
    // The relay reads the page and calls these hooks. They refer to locals of this method, so they
    // must not be kept after bHandle returns.
    CRemotePageRelay::Hooks h;
    h.fnRecallPreset = [&d](int32_t lSlot)
    {
        // Tested while still signed, since the cast would turn -1 into a huge slot number. The
        // recall is the local one because the unit has already done it.
        if (lSlot >= 0 && lSlot < static_cast<int32_t>(TQN29_NUM_PRESETS))
            d.cGetPresets().vRecallLocally(static_cast<uint32_t>(lSlot));
    };
    h.fnApply = [&](int32_t lPage, int32_t lObject, int32_t lOutput, int32_t lInput, int32_t lValue)
    {
        // Outputs and network inputs of this unit only; object 1 (a local matrix) it has not.
        if (lOutput < 0 || lOutput >= static_cast<int32_t>(TQN29_NUM_OUTPUTS) ||
            (lObject == TQN29_OBJ_MATRIX &&
             (lInput < 0 || lInput >= static_cast<int32_t>(TQN29_NUM_NETWORK_INPUTS))) ||
            (lObject != 0 && lObject != TQN29_OBJ_MATRIX))
            return;
        if (lPage == CRemotePageRelay::PAGE_GAIN)
        {
            // Both formats take the same two integers, so one argument list serves either choice.
            std::printf(lObject == 0 ? "HB_PAGE_TYPE_GAIN DeviceID = %d, gain = %d\n"
                                     : "HB_PAGE_TYPE_GAIN DeviceID = %d, network matrix gain = %d\n",
                        lId, lValue);
            // Method 0 is the gain. For object 0 the input is passed as 0, whatever the page said,
            // because an output gain has none.
            vApply(lOutput, lObject, 0, lObject == 0 ? 0 : lInput, PVT_LEVEL, lValue);
            return;
        }
        // Pages other than the gain page all end in the mute below; these branches only choose the
        // line for the log.
        if (lPage == CRemotePageRelay::PAGE_ROUTING && lObject == 0)
            std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, mute = %d\n", lId, lValue);
        else if (lPage == CRemotePageRelay::PAGE_ROUTING)
            std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, op=%d, ip=%d, network matrix mute = %d\n", lId,
                        lOutput, lInput, lValue);
        else
            std::printf("PXR_SOURCE_SELECT_ITEM routing change DeviceID = %d, op=%d, ip=%d, network matrix "
                        "mute = %d\n",
                        lId, lOutput, lInput, lValue);
        // Method 1 is the mute, so a value other than 0 mutes the output or the crosspoint, and 0
        // opens it.
        vApply(lOutput, lObject, 1, lObject == 0 ? 0 : lInput, PVT_ONOFF, lValue);
    };
    h.lSourceObject = TQN29_OBJ_MATRIX;
    h.ulSources = TQN29_NUM_NETWORK_INPUTS;
    // A false from the relay is logged as a payload that was too short. Values refused inside the
    // hooks do not come back this way.
    if (!CRemotePageRelay::bHandle(d.m_ucMAC, ulLength, p, h))
        vRefuse(CRemotePageRelay::PAGE_CHANGE, "too short", ulLength);
}
