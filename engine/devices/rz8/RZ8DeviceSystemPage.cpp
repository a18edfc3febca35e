// The device-level commands behind the panel's System page (error log, screen and daylight saving,
// GPIO inputs, real-time clock, firmware images), the configuration flag word (failover time and
// check box, FIR delay compensation), the preset flag, and the resets of output routing, failover
// sources and I/O names that the Outputs, Failover and Presets pages ask for.
//
// Values come from controls, from peers and from the system file: indexes and fields that would
// spill into their neighbours are refused, never wrapped.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace
{
constexpr int32_t RZ8_METHOD_GPIO = 142;
constexpr int32_t RZ8_METHOD_RTC_FREQUENCY = 174;
constexpr int32_t RZ8_METHOD_ERROR_LOG = 211;
constexpr int32_t RZ8_METHOD_SCREEN = 219;
constexpr int32_t RZ8_METHOD_CONFIG_FLAGS = 220;
constexpr int32_t RZ8_METHOD_FIRMWARE_IMAGES = 237;

constexpr uint32_t RZ8_SCREEN_NUMBER_MAX = 300;
constexpr uint32_t RZ8_DAYLIGHT_REGION_MAX = 17; // the largest value the region combo offers
constexpr uint32_t RZ8_GPIO_INPUTS = 4;
constexpr uint32_t RZ8_GPIO_PRESET_MAX = 63;
constexpr uint32_t RZ8_GPIO_MODE_MASK = 0x7;
// Six bits per preset number, so 63 fills a field exactly: 63 << 3 is 0x1F8 and 63 << 9 is 0x7E00.
constexpr uint32_t RZ8_GPIO_FIRST_PRESET_MASK = 0x1F8;   // bits 3-8
constexpr uint32_t RZ8_GPIO_SECOND_PRESET_MASK = 0x7E00; // bits 9-14
constexpr uint32_t RZ8_FLAG_FIR_DELAY_COMP = 0x2;
constexpr uint32_t RZ8_FLAG_FAILOVER_OFF = 0x4;
// Bits 3-6. The four codes 8, 16, 32 and 64 each set one of them.
constexpr uint32_t RZ8_FLAG_FAILOVER_TIME = 0x78;
constexpr uint32_t RZ8_PRESET_FLAG_BIT = 0x80000000u;
constexpr int32_t RZ8_VIEW_SYSTEM = 4;
constexpr int32_t RZ8_VIEW_SYSTEM_MIXER = 144;
constexpr int32_t RZ8_SUBPAGE_GPIO = 101;
constexpr uint32_t RZ8_FAILOVER_FIRMWARE_PER_INPUT = 10200949; // 1.2.0.949 and older: one 184 per input

constexpr char s_szRZ8ResetRouting[] =
    "This action will to reset all output routing and cannot be undone. Do you wish to continue?";
constexpr char s_szRZ8ResetFailover[] =
    "This action will reset all Failover Channels and cannot be undone. Do you wish to continue?";
constexpr char s_szRZ8ResetNames[] =
    "This will reset your non-processing input and output names.\nDo you wish to continue?";
constexpr char s_szRZ8ErrorLogSaved[] = "Error Log Being Saved";

// A frame on channel -1, object 0 with the 30 ms wait every System-page request has.
CCommsMessage* pcRZ8SystemMessage(int32_t lMethod, const uint8_t* pchPayload, uint32_t ulSize)
{
    // The raw pointer belongs to the caller, which either queues it with vAddCommsMessage or hands
    // it to a unique_ptr.
    auto* p = new CCommsMessage();
    p->vSetMessage(-1, 0, lMethod, ulSize, pchPayload, true);
    return p;
}

// The common case of a System-page frame whose payload is one 32-bit word, four bytes long.
CCommsMessage* pcRZ8SystemWord(int32_t lMethod, uint32_t ulValue)
{
    uint8_t auc[4];
    vPut32(auc, ulValue);
    return pcRZ8SystemMessage(lMethod, auc, sizeof auc);
}

// The device name as one file name: separators, control characters and names of the folder itself
// become "_", so that a name the unit reports can never leave the chosen folder.
std::string strRZ8SafeFileStem(const std::string& strName)
{
    std::string s = strName;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, count
    // as below 0x20 and turn into "_".
    for (char& c : s)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    // A prefix is enough here, since "_.." is an ordinary name; an empty name becomes "_".
    if (s.empty() || s == "." || s == "..")
        s = "_" + s;
    return s;
}

std::wstring wstrRZ8FileName(const std::string& strUTF8)
{
    // The conversion throws on malformed UTF-8. A device name in another encoding must still give
    // a usable file name, so the failure ends in the ASCII fallback and not in a lost capture.
    try
    {
        return wstrFromUTF8(strUTF8);
    }
    catch (const std::range_error&)
    {
        // Not UTF-8: every byte outside ASCII becomes "_".
        std::wstring w;
        // Unsigned bytes, so that the comparison with 0x80 also holds where char is signed. A lone
        // byte 0xE9 becomes "_", while letters and digits stay.
        for (unsigned char c : strUTF8)
            w.push_back(c < 0x80 ? wchar_t(c) : L'_');
        return w;
    }
}

// The error log's form of a packed firmware version: 10200949 is "v1.2.0.949".
std::string strRZ8ErrorLogVersion(uint32_t v)
{
    char sz[48];
    // The last field takes three digits here and four in strFormatPackedVersion. The two agree
    // while the lowest five digits stay below 1000, as in 10200949, and differ above that.
    std::snprintf(sz, sizeof sz, "v%u.%u.%u.%u", v / 10000000, v % 10000000 / 100000, v % 100000 / 1000,
                  v % 1000);
    return sz;
}

} // namespace

std::string CRZ8Device::strFormatMAC(const uint8_t* ucMAC)
{
    // Six pairs of digits and five colons make 17 characters, plus the terminator. The caller must
    // pass at least six bytes.
    char sz[18];
    std::snprintf(sz, sizeof sz, "%02X:%02X:%02X:%02X:%02X:%02X", ucMAC[0], ucMAC[1], ucMAC[2], ucMAC[3],
                  ucMAC[4], ucMAC[5]);
    return sz;
}

// Returns true for each method number it knows, even when the value is refused or the user
// declines, and false only for a number that belongs elsewhere. Commands that change the flag word
// hand their frame back in pcMessage with bToTail set; the others queue their frames themselves
// through vAddCommsMessage.
bool CRZ8Device::bExecuteSystemPageCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                           std::unique_ptr<CCommsMessage>& pcMessage, bool& bToTail)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    bToTail = false;
    switch (r.ulMthd)
    {
    case 88:
        vCaptureErrorLog();
        return true;
    case 91:
    case 92:
    case 93:
        if (r.ulMthd == 91)
        {
            // Stored as strictly 0 or 1: a value of 2 counts as off.
            m_cDeviceInfo.m_aucDeviceValues84[0] = cValue.ulValue == 1 ? 1 : 0;
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        }
        else if (r.ulMthd == 92)
        {
            // The byte holds the region; a value no region has would wrap into another.
            if (cValue.ulValue > RZ8_DAYLIGHT_REGION_MAX)
                return true;
            m_cDeviceInfo.m_aucDeviceValues84[1] = uint8_t(cValue.ulValue);
        }
        else
            m_cDeviceInfo.m_lDeviceValue80 = int32_t(std::min(cValue.ulValue, RZ8_SCREEN_NUMBER_MAX));
        // The three settings share one frame, so a change to one sends all of them, and the new
        // value has to be stored before the frame is built. The screen number is capped, not
        // refused: 500 is stored as 300.
        vAddCommsMessage(pcBuildScreenMessage());
        return true;
    case 102:
    case 103:
        // The input index and the value are checked inside vSetGPIO. bSend decides only whether a
        // frame goes out; the stored word changes either way.
        vSetGPIO(r.ulMthd, r.ulExData1, r.ulExData2, cValue.ulValue, cFlags.bSend);
        return true;
    case 104:
    case 1006:
        return true;
    case 108:
        if (bShowMessageBox(CXPString(s_szRZ8ResetRouting), 1))
            vResetOutputRouting();
        if (pcCore)
        {
            pcCore->vClearUndoRedo();
            SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
        }
        return true;
    case 114:
    {
        // Only the four time codes: anything else would spill out of bits 3-6.
        const uint32_t v = cValue.ulValue;
        if (v != 8 && v != 16 && v != 32 && v != 64)
            return true;
        m_ulFailoverTimeCode = v;
        // The old code is cleared before the new one is set, otherwise two time bits could be on
        // together. Flags 0x46 with code 16 become 0x06, then 0x16, and the bits outside the mask
        // survive.
        m_cDeviceInfo.m_ulFlags = (m_cDeviceInfo.m_ulFlags & ~RZ8_FLAG_FAILOVER_TIME) | v;
        pcMessage.reset(pcRZ8SystemWord(RZ8_METHOD_CONFIG_FLAGS, m_cDeviceInfo.m_ulFlags));
        bToTail = true;
        return true;
    }
    case 115:
        // The stored bit means "off", so the sense is inverted: a cleared check box (0) sets the
        // bit and a ticked one clears it.
        if (cValue.ulValue == 0)
            m_cDeviceInfo.m_ulFlags |= RZ8_FLAG_FAILOVER_OFF;
        else
            m_cDeviceInfo.m_ulFlags &= ~RZ8_FLAG_FAILOVER_OFF;
        pcMessage.reset(pcRZ8SystemWord(RZ8_METHOD_CONFIG_FLAGS, m_cDeviceInfo.m_ulFlags));
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        bToTail = true;
        return true;
    case 117:
        if (bShowMessageBox(CXPString(s_szRZ8ResetFailover), 1))
            vResetFailover();
        if (pcCore)
        {
            pcCore->vClearUndoRedo();
            SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
        }
        return true;
    case 118:
        if (cValue.ulValue != 0)
            m_cDeviceInfo.m_ulFlags |= RZ8_FLAG_FIR_DELAY_COMP;
        else
            m_cDeviceInfo.m_ulFlags &= ~RZ8_FLAG_FIR_DELAY_COMP;
        // The unit gets the whole flag word, so the failover bits travel along unchanged.
        pcMessage.reset(pcRZ8SystemWord(RZ8_METHOD_CONFIG_FLAGS, m_cDeviceInfo.m_ulFlags));
        bToTail = true;
        return true;
    case 121:
    {
        const uint32_t p = uint32_t(r.ulExData1);
        // The sign is tested first, so a negative index never reaches bIsPresetUsed. bInUse then
        // guards both the array access and the message below; an unused preset leads only to the
        // redraw.
        const bool bInUse = r.ulExData1 >= 0 && bIsPresetUsed(p);
        if (bInUse)
        {
            uint32_t& ulFlags = m_sPresetInfo[p].ulRecallFlags;
            ulFlags =
                cValue.ulValue == 1 ? (ulFlags | RZ8_PRESET_FLAG_BIT) : (ulFlags & ~RZ8_PRESET_FLAG_BIT);
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        // The message builder is given the index plus one, so preset index 0 is passed as 1. It
        // may return null, and then nothing is queued.
        if (bInUse && cFlags.bSend)
            if (CCommsMessage* pcName = pcBuildPresetNameMessage(p + 1))
                vAddCommsMessage(pcName);
        return true;
    }
    case 122:
        // This only stores the frequency, clamped to its limits. Nothing reaches the unit until
        // command 123 sends the stored value.
        m_ulMethod122Value = std::clamp(cValue.ulValue, RTC_FREQUENCY_MIN, RTC_FREQUENCY_MAX);
        return true;
    case 123:
    {
        CCommsMessage* p = pcRZ8SystemWord(RZ8_METHOD_RTC_FREQUENCY, m_ulMethod122Value);
        // Set before queuing, because the message is handed over there. Running 123 twice without
        // a 122 in between builds two identical frames.
        p->m_bNoRepeatCheck = true;
        vAddCommsMessage(p);
        return true;
    }
    case 127:
        if (bShowMessageBox(CXPString(s_szRZ8ResetNames), 1))
        {
            // The names are reset before vSendMatrixBlock, and the redraw is needed only while the
            // System view is showing.
            vInitIONames();
            vSendMatrixBlock();
            if (pcPanel && pcPanel->nGetView() == RZ8_VIEW_SYSTEM)
                vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        }
        return true;
    case 135:
        vAddCommsMessage(pcRZ8SystemWord(RZ8_METHOD_FIRMWARE_IMAGES, 0));
        return true;
    default:
        return false;
    }
}

CCommsMessage* CRZ8Device::pcBuildScreenMessage() const
{
    // Four bytes of screen number, then the whole of m_aucDeviceValues84. The buffer leaves room
    // for exactly three bytes, so a longer array needs a larger buffer and a new frame layout.
    uint8_t auc[7];
    vPut32(auc, uint32_t(m_cDeviceInfo.m_lDeviceValue80));
    std::copy(m_cDeviceInfo.m_aucDeviceValues84.begin(), m_cDeviceInfo.m_aucDeviceValues84.end(), auc + 4);
    return pcRZ8SystemMessage(RZ8_METHOD_SCREEN, auc, sizeof auc);
}

CCommsMessage* CRZ8Device::pcBuildGPIOMessage() const
{
    // All four inputs go out in each frame, at offsets 0, 4, 8 and 12, even if only one was
    // changed.
    uint8_t auc[4 * RZ8_GPIO_INPUTS];
    for (uint32_t g = 0; g < RZ8_GPIO_INPUTS; ++g)
        vPut32(auc + 4 * g, uint32_t(m_cDeviceInfo.m_alDeviceValues88[g]));
    return pcRZ8SystemMessage(RZ8_METHOD_GPIO, auc, sizeof auc);
}

void CRZ8Device::vSetGPIO(int32_t lMethod, int32_t lInput, int32_t lField, uint32_t ulValue, bool bSend)
{
    if (lInput < 0 || lInput >= int32_t(RZ8_GPIO_INPUTS))
    {
        std::printf("RZ8 GPIO command refused: input %d\n", lInput);
        std::fflush(stdout);
        return;
    }
    // The edits are made on an unsigned copy, so a value refused further down leaves the stored
    // word untouched.
    uint32_t ulWord = uint32_t(m_cDeviceInfo.m_alDeviceValues88[size_t(lInput)]);
    if (lMethod == 102)
    {
        // With mode 3 and presets 5 and 7 the word is 0xE2B. Choosing mode 4 keeps 0xE28 and gives
        // 0xE2C; choosing mode 1 gives plain 1 and the preset numbers are gone.
        const uint32_t ulMode = ulValue & RZ8_GPIO_MODE_MASK;
        // A preset-recall mode keeps both preset numbers the input already had.
        if (ulMode >= 3 && ulMode <= 5)
            ulWord = ulValue | (ulWord & (RZ8_GPIO_FIRST_PRESET_MASK | RZ8_GPIO_SECOND_PRESET_MASK));
        else
            ulWord = ulValue;
    }
    else
    {
        // A preset number is 0-63; a larger one would run into the next field.
        if (ulValue > RZ8_GPIO_PRESET_MAX)
            return;
        // Field 1 is the second preset number, and any other field value means the first. Preset 5
        // is stored as 0xA00 in the second field and as 0x28 in the first.
        if (lField == 1)
            ulWord = (ulWord & ~RZ8_GPIO_SECOND_PRESET_MASK) | (ulValue << 9);
        else
            ulWord = (ulWord & ~RZ8_GPIO_FIRST_PRESET_MASK) | (ulValue << 3);
    }
    // Must come before the frame is built, because pcBuildGPIOMessage reads the stored words.
    m_cDeviceInfo.m_alDeviceValues88[size_t(lInput)] = int32_t(ulWord);
    if (bSend)
        vAddCommsMessage(pcBuildGPIOMessage());
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // The panel is touched only while its GPIO sub-page is open, in either of the two views that
    // can show it.
    if (!pcPanel ||
        (pcPanel->nGetView() != RZ8_VIEW_SYSTEM && pcPanel->nGetView() != RZ8_VIEW_SYSTEM_MIXER) ||
        pcPanel->nGetSettingsPage() != RZ8_SUBPAGE_GPIO)
        return;
    // A mode change resets the page before the redraw; a preset number needs the redraw alone.
    if (lMethod == 102)
        vPostPanelMessage(UIMSG_RESET_ACTIVE_PAGE);
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ8Device::vCaptureErrorLog()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    std::wstring strFolder = pcCore->m_cAppPrefs.m_strErrorLogDirectory;
    // A remembered folder is used only while it still exists. Otherwise the user chooses one, and
    // it is saved in the preferences so that the next capture does not ask again.
    if (!strFolder.empty() && bFileExists(pcCore, strFolder))
        bShowMessageBox(CXPString(s_szRZ8ErrorLogSaved), 0);
    else
    {
        strFolder = strChooseFolder(pcCore);
        // Cancelling leaves before anything has changed: the previous log is kept and the unit is
        // asked for nothing.
        if (strFolder.empty())
            return;
        pcCore->m_cAppPrefs.m_strErrorLogDirectory = strFolder;
        pcCore->bSaveAppPreferences(pcCore->strGetAppPrefsFilename());
    }
    const std::string strName = m_strName.sGetString();
    // A unit named "Hall/1" with serial number 77 gives the file "Hall_1 Serial_No 77.txt".
    const std::string strStem =
        strRZ8SafeFileStem(strName + " Serial_No " + std::to_string(m_ulSerialNumber));
    CEventLogFile& cLog = pcCore->m_cEventLogFile;
    cLog.m_strPath = strFolder + L"/" + wstrRZ8FileName(strStem + ".txt");
    cLog.vClear();
    const bool bGF73 = m_ulModelId == RZ8_MODEL_GF73 || m_ulModelId == RZ8_MODEL_GF73_OLD;
    const CXPString astrLines[] = {
        CXPString("MAC address: " + strFormatMAC(m_ucMAC)),
        CXPString("Device Name: " + strName),
        CXPString(std::string("Device: ") + (bGF73 ? "QVL GF73" : "")),
        CXPString("IP Address: " + m_strIPAddress.sGetString()),
        CXPString("Firmware Version: " + strRZ8ErrorLogVersion(ulGetFirmwareVersion())),
    };
    cLog.vAddEntries(astrLines);
    // The request goes last, when the path is set and the header lines are already in the log.
    vAddCommsMessage(pcRZ8SystemWord(RZ8_METHOD_ERROR_LOG, 0));
}

void CRZ8Device::vResetOutputRouting()
{
    // The defaults are set first so that the channel map message is built from them. The builder
    // may return null, and the panel is then still redrawn.
    m_cCurrentOutputRouting.vSetDefaults();
    if (CCommsMessage* p = pcBuildChannelMapMessage(0))
        vAddCommsMessage(p);
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    vRefreshControlPanel();
}

void CRZ8Device::vResetFailover()
{
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    const uint32_t ulFirmware = ulGetFirmwareVersion();
    const bool bGF73 = m_ulModelId == RZ8_MODEL_GF73 || m_ulModelId == RZ8_MODEL_GF73_OLD;
    // Chooses how the unit is told: older GF73 firmware gets one frame per input inside the loop,
    // everything else gets a single source names message after it.
    const bool bPerInput = bGF73 && ulFirmware <= RZ8_FAILOVER_FIRMWARE_PER_INPUT;
    const bool bPartner = m_ulModelId == RZ8_MODEL_OEM_A || m_ulModelId == RZ8_MODEL_OEM_B;
    // Limited to the size of m_acFailovers, whatever count the model reports.
    const uint32_t ulInputs = std::min(ulGetNumFailoverSources(), RZ8_NUM_INPUTS);
    for (uint32_t i = 0; i < ulInputs; ++i)
    {
        CRZ8FailoverChannel& cRecord = m_cCurrentChannels.m_acFailovers[i];
        // The defaults depend on the input's index. On the partner variants, inputs past the
        // analogue ones then have every source overwritten with type 0, source 0; with four
        // analogue inputs that starts at index 4.
        cRecord.vSetDefaultSources(i);
        if (bPartner && i >= ulGetNumAnalogueInputs())
            for (CFailoverSourceSelectObj& c : cRecord.m_acSources)
            {
                c.m_ucSourceType = 0;
                c.m_lSource = 0;
            }
        if (pcPanel)
            pcPanel->vUpdateFailoverIndicators(int32_t(i));
        if (bPerInput)
            if (CCommsMessage* p = pcBuildInputChannelMessage(i, 0))
                vAddCommsMessage(p);
    }
    // Sent after the loop, when all the records hold their defaults.
    if (!bPerInput)
        if (CCommsMessage* p = pcBuildSourceNamesMessage(0))
            vAddCommsMessage(p);
    if (pcPanel)
        pcPanel->vUpdateInputSourceMeters();
    vRefreshControlPanel();
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
}
