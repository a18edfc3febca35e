// Device-level frames (channel -1) of an RZ8 unit: the steps every reply takes (the progress code of
// a settings send, acknowledgements, the dispatch by method), the device information (104) and the
// status report with its meters (111). Runs on the comms thread under the device's comms mutex.
//
// Every reply is checked against its layout before a byte of it is read; an acknowledgement
// (4 bytes holding 2222) is never read as data, and values the unit reports are bounded before
// they enter the model. A refused reply is reported on standard output and changes nothing.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/SidePanelFactory.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/MeterStatusBatch.h"
#include "devices/common/SettingsSync.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t RZ8_INFO_REPLY_SIZE = 8 + CRZ8DeviceInfo::PACKED_SIZE; // 116
constexpr uint32_t RZ8_STATUS_METERS_SIZE = 112 * 4;                      // words 0-111
constexpr uint32_t RZ8_STATUS_ERRORS_SIZE = 113 * 4;                      // word 112 as well
constexpr uint32_t RZ8_STATUS_ALARM_SIZE = 114 * 4;                       // word 113 as well
constexpr uint32_t RZ8_STATUS_FULL_SIZE = 127 * 4;                        // words 114-126 as well
constexpr double RZ8_METER_FULL_SCALE = 16777216.0;                       // 2^24 reads 0 dB
constexpr uint32_t RZ8_STATUS_POLL_PERIOD = 300;

int32_t lRZ8Word(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Requests whose acknowledgement is only logged.
bool bIsRZ8LoggedAck(int32_t ulMethod)
{
    switch (ulMethod)
    {
    case 112:
    case 113:
    case 114:
    case 117:
    case 121:
    case 122:
    case 123:
    case 124:
    case 142:
    case 174:
    case 188:
    case 199:
    case 218:
    case 219:
    case 220:
    case 224:
        return true;
    default:
        return ulMethod >= 203 && ulMethod <= 210;
    }
}

// The rates of the audio network the units run at.
bool bIsRZ8SampleRate(uint32_t ulRate)
{
    return ulRate == 44100 || ulRate == 48000 || ulRate == 88200 || ulRate == 96000;
}

// "a.b.c.d" with four decimal parts of 0-255, nothing else; false for any other text.
bool bParseDottedQuad(const std::string& strText, uint8_t (&aucOut)[4])
{
    const char* p = strText.data();
    const char* pEnd = p + strText.size();
    for (int i = 0; i < 4; ++i)
    {
        unsigned uPart = 0;
        const auto [pNext, ec] = std::from_chars(p, pEnd, uPart);
        if (ec != std::errc() || pNext == p || pNext - p > 3 || uPart > 255)
            return false;
        aucOut[i] = static_cast<uint8_t>(uPart);
        p = pNext;
        if (i < 3)
        {
            if (p == pEnd || *p != '.')
                return false;
            ++p;
        }
    }
    return p == pEnd;
}

} // namespace

void CRZ8Device::vRefuseReply(int32_t ulMethod, const char* pszWhy, uint32_t ulLength)
{
    std::printf("RZ8 reply %d refused: %s (payload %u bytes)\n", ulMethod, pszWhy, ulLength);
}

int32_t CRZ8Device::lRZ8MeterLevel(uint32_t ulRaw)
{
    // No reading at all, or bits 30 and 31 (flags, not level) masked off.
    const uint32_t ulLevel = ulRaw == 0xFFFFFFFFu ? 0 : (ulRaw & 0x3FFFFFFFu);
    return CMeterStatusBatch::lMeterLevel(ulLevel, RZ8_METER_FULL_SCALE);
}

// ---- Common steps and dispatch -----------------------------------------------------------------------

void CRZ8Device::vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    const int32_t lCode = ulLength >= 4 ? lRZ8Word(p) : 0;
    m_bUploadActive = 1; // the transfer watchdog sees the unit answer

    // One accepted step of a settings send, and nothing else.
    if (ulLength >= 4 && lCode == RZ8_REPLY_SEND_STEP_CODE && bIsSendStepMethod(ulMethod))
    {
        vCountSendStep();
        return;
    }

    if (ulLength == 4 && lCode == RZ8_REPLY_ACK_CODE)
    {
        if (bIsRZ8LoggedAck(ulMethod))
        {
            std::printf("RZ8 Message %d ACKed\n", ulMethod);
            return;
        }
        if (ulMethod == RZ8_REPLY_RECALL_PRESET)
        {
            std::printf("GF73 RECALL_PRESET ACKed\n");
            // Tells peer copies of the program that the unit runs another preset.
            if (CCore* pcCore = pcGetCore())
            {
                CParamValue cValue(ParamRef{m_ulDeviceId, -1, 0, 1009, 0, 0});
                cValue.ulValueType = PVT_INTEGER;
                cValue.ulValue = 0;
                std::vector<CXPRect> vecRects;
                pcCore->ulExecuteCommand(cValue, &vecRects, nullptr,
                                         CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
            }
            return;
        }
    }

    // A preset stored, recalled, deleted or renamed on the unit: handled below, but no answer to ours
    // (an acknowledged delete goes on to its handler, and answers).
    bKeepRequestPastPresetReport(*this, ulMethod, ulLength, p);
    if (ulMethod < 100 || ulMethod > 240)
        return;
    switch (ulMethod)
    {
    case RZ8_REPLY_DEVICE_INFO:
        vHandleDeviceInfo(ulLength, p);
        return;
    case RZ8_REPLY_STATUS_METERS:
        vHandleStatus(ulLength, p);
        return;
    case 114:
    case 115:
    case 116:
    case 117:
    case 118:
    case 119:
    case 120:
    case 126:
    case 132:
    case 147:
        vHandlePresetReply(ulMethod, ulLength, p);
        return;
    case 196:
    case 197:
    case 199:
    case 200:
    case 201:
    case 203:
        vHandleGroupReply(ulMethod, ulLength, p);
        return;
    default:
        vHandleOtherDeviceReply(ulMethod, ulLength, p);
        return;
    }
}

void CRZ8Device::vCountSendStep()
{
    // Replies beyond the total are taken silently.
    if (m_ulNetSectionsReceived >= m_ulNetSectionsExpected)
        return;
    m_bTransferActivity = true;
    cGetSettingsSync().vCountSendReply();
    if (CCore* pcCore = m_pControlPanel ? pcGetCore() : nullptr)
    {
        // The panel's send-progress bar.
        CParamValue cValue(ParamRef{m_ulDeviceId, -1, 0, 124, 0, 0});
        cValue.ulValueType = PVT_INTEGER;
        cValue.ulValue = static_cast<uint32_t>(static_cast<double>(m_ulNetSectionsReceived) * 100.0 /
                                               static_cast<double>(m_ulNetSectionsExpected));
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}

// ---- Device information ---------------------------------------------------------------------------

void CRZ8Device::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_INFO_REPLY_SIZE)
    {
        vRefuseReply(RZ8_REPLY_DEVICE_INFO, "too short", ulLength);
        return;
    }
    if (lRZ8Word(p) != m_ulModelId)
    {
        // Only the unit's answer to our asking may end the link: a copy of it sent unasked (forged
        // from the unit's address) would otherwise lose the link, and the unit found again would be
        // read whole again, as often as the copies came.
        if (bIsApplyingUnaskedFrame())
        {
            vRefuseReply(RZ8_REPLY_DEVICE_INFO, "another model, unasked", ulLength);
            return;
        }
        std::printf("Reached Mismatch\n");
        vDisconnect();
        return;
    }

    CRZ8DeviceInfo cInfo;
    cInfo.vUnpack(p + 8);
    if (cInfo.ulGetActivePreset() > RZ8_PRESET_SLOTS)
    {
        // No such preset: the unit runs none that we know of.
        std::printf("RZ8 device information: active preset %u dropped\n", cInfo.ulGetActivePreset());
        cInfo.m_ucActivePresetFlags = 0;
    }

    const uint32_t ulOldRate = m_cDeviceInfo.m_ulSampleRate;
    if (!bIsRZ8SampleRate(cInfo.m_ulSampleRate))
    {
        // The curves and filters are drawn at the rate: one the unit cannot run at is not taken.
        std::printf("RZ8 device information: sample rate %u kept at %u\n", cInfo.m_ulSampleRate, ulOldRate);
        cInfo.m_ulSampleRate = ulOldRate;
    }
    m_cDeviceInfo = cInfo;
    vKeepDeviceName(CXPString(m_cDeviceInfo.strGetName()));

    CCore* pcCore = pcGetCore();
    CBaseControlPanel* pcPanel = m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
    const uint32_t ulRate = m_cDeviceInfo.m_ulSampleRate;
    if (ulRate != ulOldRate)
    {
        if (m_pControlPanel)
            m_pControlPanel->vSetSampleRate(ulRate);
        PostUIMessage(pcCore, UIMSG_RESET_ACTIVE_PAGE, reinterpret_cast<uintptr_t>(pcPanel), 0);
    }
    const uint32_t ulVersion = m_cDeviceInfo.m_ulFirmwareVersion;
    if (ulRate == 48000 && ulOldRate != 48000 && ulVersion <= 10200850 && bIsGF73() &&
        pcGetPlatformServices())
    {
        PostUIMessage(
            pcCore, UIMSG_SHOW_OK_MESSAGE_BOX,
            reinterpret_cast<uintptr_t>(new CXPString(
                m_strName.m_strString +
                ": Audio on Channels with FIRs have been stopped as a 48k sample rate has been "
                "detected.\nChange the sample rate to 96k in Dante Controller and restart the "
                "device to resume audio with FIRs.\nOr Update the device to Firmware 1.2 or later.")),
            0);
    }

    // The address the link reached the unit at, for the out-of-reach test. While the user edits
    // the network settings the working copy is theirs: every keep-alive brings a report, and it
    // would wipe what they typed before they could apply it.
    uint8_t aucAddress[4] = {};
    if (!m_bShowAdvanced && !m_strIPAddress.m_strString.empty())
    {
        if (bParseDottedQuad(m_strIPAddress.m_strString, aucAddress))
        {
            std::copy(std::begin(aucAddress), std::end(aucAddress), m_cDeviceInfoCopy.m_aucIPAddress.begin());
            m_cDeviceInfoCopy.m_ucPrefixLength =
                m_cDeviceInfo.m_ucAddressMode != 0 ? m_cDeviceInfo.m_ucPrefixLength : 16;
        }
        else
        {
            std::printf("RZ8 device address \"%s\" is not a dotted quad\n",
                        m_strIPAddress.m_strString.c_str());
        }
    }

    std::printf("Got RZ8 device info, firmware version %u.%u.%u.%u\n", ulVersion / 10000000,
                (ulVersion % 10000000) / 100000, (ulVersion % 100000) / 1000, ulVersion % 1000);

    if (pcCore && ((m_cDeviceInfo.m_ulFlags & 1u) != 0) != pcCore->m_bGlobalMute)
        vSendGlobalMute(pcCore->m_bGlobalMute);
    PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    if (m_ulSyncMode != 1 && pcCore && !pcCore->bIsDeviceInMatchList(m_ucMAC))
        PostUIMessage(pcCore, UIMSG_RESET_ACTIVE_PAGE, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

// ---- Status and meters ----------------------------------------------------------------------------

bool CRZ8Device::bIsPanelInOwnWindow() const
{
    return m_pControlPanel && m_pControlPanel->bIsShown();
}

bool CRZ8Device::bIsMeterPageShown() const
{
    if (!bIsPanelInOwnWindow())
        return false;
    switch (m_pControlPanel->nGetView())
    {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 65:
    case 134:
    case 143:
        return true;
    default:
        return false;
    }
}

bool CRZ8Device::bAreCompressorMetersShown() const
{
    if (!bIsPanelInOwnWindow())
        return false;
    const int32_t nView = m_pControlPanel->nGetView();
    const int32_t nSubPage = m_pControlPanel->nGetChannelSubPage();
    return (nView == 1 && (nSubPage == 6 || nSubPage == 7)) || nView == 4;
}

bool CRZ8Device::bAreDEQMetersShown(uint32_t ulChannel) const
{
    if (!bIsPanelInOwnWindow())
        return false;
    const int32_t nView = m_pControlPanel->nGetView();
    return (nView == 1 && m_pControlPanel->nGetChannelSubPage() == 7 &&
            m_pControlPanel->nGetEditedChannel() == static_cast<int32_t>(ulChannel)) ||
           nView == 4;
}

bool CRZ8Device::bAreLimiterMetersShown() const
{
    if (!bIsPanelInOwnWindow())
        return false;
    const int32_t nView = m_pControlPanel->nGetView();
    return nView == 2 || nView == 4;
}

void CRZ8Device::vHandleStatus(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_STATUS_METERS_SIZE)
    {
        vRefuseReply(RZ8_REPLY_STATUS_METERS, "too short", ulLength);
        return;
    }
    const auto w = [p](uint32_t i) { return static_cast<uint32_t>(lRZ8Word(p + 4 * i)); };
    CCore* pcCore = pcGetCore();
    const bool bMonitor = pcCore && pcCore->bIsMainPanel(SIDE_PANEL_SYSMON);
    const bool bSystemView = pcCore && pcCore->bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW);
    const bool bOverview = bMonitor || bSystemView;
    const bool bMeterPage = bIsMeterPageShown();
    const bool bCompressors = bAreCompressorMetersShown();
    const bool bLimiters = bOverview || bAreLimiterMetersShown();
    const bool bLevels = bOverview || bMeterPage;

    CMeterStatusBatch cMeters(m_ulDeviceId);
    const auto vAdd = [&](int32_t lIndex, int32_t lObject, int32_t lExtra, uint32_t ulWord)
    { cMeters.vAddLevel(lIndex, lObject, lExtra, lRZ8MeterLevel(ulWord)); };

    if (bMonitor || bMeterPage)
        for (uint32_t i = 0; i < 40; ++i)
            vAdd(static_cast<int32_t>(i), 7, 1, w(i));
    for (uint32_t c = 0; c < RZ8_NUM_INPUTS; ++c)
    {
        const uint32_t b = 40 + 6 * c;
        const int32_t lChannel = static_cast<int32_t>(c);
        if (bLevels)
        {
            vAdd(lChannel, 7, 0, w(b));
            vAdd(40 + lChannel, 7, 1, w(b));
        }
        if (bCompressors)
        {
            vAdd(lChannel, 10, 0, w(b + 1));
            vAdd(lChannel, 10, 1, w(b + 2));
        }
        if (bAreDEQMetersShown(c))
            for (uint32_t k = 0; k < RZ8_DEQ_BANDS; ++k)
                vAdd(lChannel, 9, static_cast<int32_t>(k), w(b + 3 + k));
    }
    // Outputs 0-3 at words 88-99, outputs 4-7 at words 100-111.
    for (uint32_t half = 0; half < 2; ++half)
    {
        const uint32_t b = 88 + 12 * half;
        for (uint32_t k = 0; k < 4; ++k)
        {
            const int32_t lChannel = static_cast<int32_t>(8 + 4 * half + k);
            if (bLimiters)
                vAdd(lChannel, 8, 0, w(b + k));
        }
        for (uint32_t k = 0; k < 4; ++k)
        {
            const int32_t lChannel = static_cast<int32_t>(8 + 4 * half + k);
            if (bLimiters)
                vAdd(lChannel, 8, 1, w(b + 4 + k));
        }
        for (uint32_t k = 0; k < 4; ++k)
        {
            const int32_t lChannel = static_cast<int32_t>(8 + 4 * half + k);
            if (bLevels)
            {
                vAdd(lChannel, 7, 0, w(b + 8 + k));
                vAdd(40 + lChannel, 7, 1, w(b + 8 + k));
            }
        }
    }

    CBaseControlPanel* pcPanel = m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
    if (ulLength >= RZ8_STATUS_ERRORS_SIZE && w(112) != m_ulMessageErrorCount)
    {
        m_ulMessageErrorCount = w(112);
        if (bIsPanelInOwnWindow() && m_pControlPanel->nGetView() == 4)
            PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
    }
    if (ulLength >= RZ8_STATUS_ALARM_SIZE && w(113) != m_ulFireAlarmMute)
    {
        m_ulFireAlarmMute = w(113);
        std::printf(m_ulFireAlarmMute == 1 ? "Fire Alarm Mute ON\n" : "Fire Alarm Mute OFF\n");
        if (bIsPanelInOwnWindow())
            PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
    }
    if (ulLength >= RZ8_STATUS_FULL_SIZE && bMeterPage)
    {
        for (uint32_t k = 0; k < 8; ++k)
            vAdd(static_cast<int32_t>(56 + k), 7, 1, w(114 + k));
        for (uint32_t k = 0; k < 4; ++k)
            vAdd(static_cast<int32_t>(k), 21, 0, w(122 + k));
        vAdd(64, 7, 1, w(126));
    }

    // The diagnostics the unit is asked for now and then.
    if (++m_ulStatusPollCount >= RZ8_STATUS_POLL_PERIOD)
    {
        m_ulStatusPollCount = 0;
        if (m_ulModelId == 600)
            vQueueDeviceRequest(213, 0, false);
    }
    if (m_ulStatusPollCount % 30 == 0)
    {
        vQueueDeviceRequest(215, 0, false);
        if (bIsOEMVariant() && m_cDeviceInfo.m_ulFirmwareVersion >= 100841)
            vQueueDeviceRequest(236, 0, false);
    }

    cMeters.bPost(pcCore);
    if (bMonitor)
        PostUIMessage(pcCore, UIMSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(this), 0);
    if (bSystemView)
        PostUIMessage(pcCore, UIMSG_UPDATE_SYSVIEW_METERS, reinterpret_cast<uintptr_t>(this), 0);
}

// ---- Replies of the other topics ------------------------------------------------------------------

void CRZ8Device::vHandleOtherDeviceReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    // Names, security, the device record, FIR reports, network labels and firmware images; the event
    // log and diagnostics; module records 177 and the channel read-back 179-187, 226 (each counts for
    // the load itself, refused or not). Replies of topics this program does not have yet are dropped.
    if (bHandleNameAndInfoReply(ulMethod, ulLength, p))
        return;
    if (bHandleDiagnosticsReply(ulMethod, ulLength, p))
        return;
    if (bHandleClockReply(ulMethod, ulLength, p))
        return;
    if (bHandleRemoteFileReply(ulMethod, ulLength, p))
        return;
    if (ulMethod == 135)
        return vHandlePageChange(ulLength, p);
    (void)bHandleReadBackReply(ulMethod, ulLength, p);
}
