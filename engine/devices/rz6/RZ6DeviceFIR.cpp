// FIR filtering of an RZ6 device's outputs: the modes and their limits, the coefficient text files,
// the delay compensation between filtered outputs and the messages that carry a FIR configuration
// to the unit (146 configuration, 147 blocks of 256 taps, 150 file names). The read-back (149, 151)
// is with the other replies.
//
// A coefficient file is untrusted: it is read whole under a size limit and parsed strictly; a
// refused file shows why and changes nothing.

#include "devices/rz6/RZ6Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/PanelMessages.h"
#include "foundation/ByteOrder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
constexpr uint32_t RZ6_FIR_CONFIG_SIZE = 26;
constexpr uint32_t RZ6_FIR_BLOCK_MESSAGE_SIZE = 8 + 4 * RZ6_FIR_BLOCK_TAPS;
constexpr uint32_t RZ6_FIR_NAMES_MESSAGE_SIZE = 4 + RZ6_NUM_OUTPUTS * RZ6_FIR_NAME_SIZE;
constexpr int32_t RZ6_FIR_CONFIG_WAIT_MS = 250;
constexpr int32_t RZ6_FIR_BLOCK_WAIT_MS = 30;
constexpr int32_t RZ6_FIR_NAMES_WAIT_MS = 70;
constexpr int32_t RZ6_PANEL_EQ_VIEW = 1;

// Fixed point: the decimal value times 2^24. |x| >= 128 does not fit 32 bits.
constexpr double RZ6_FIR_ONE = 16777216.0;
constexpr double RZ6_FIR_LARGEST = 128.0;
constexpr double RZ6_FIR_MAX_SUM = 4.0;
// 1024 numbers of a few dozen characters each: a file far past this is no coefficient file.
constexpr size_t RZ6_FIR_FILE_MAX_BYTES = 1024 * 1024;

constexpr char s_szRZ6FIRTooMany[] = "Error Reading FIR coefficients file - too many coefficients";
constexpr char s_szRZ6FIRGainTooHigh[] = "Error Reading FIR coefficients file - filter gain too high";
constexpr char s_szRZ6FIRUnreadable[] = "Error Reading FIR coefficients file - cannot read file";

bool bRZ6FIRBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool bRZ6FIRSeparator(char c)
{
    return c == ',' || c == '\n';
}

void vRZ6QueueFIRMessage(CRZ6Device& d, int32_t lMethod, const std::vector<uint8_t>& vecPayload,
                         int32_t lWaitMs)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, static_cast<uint32_t>(vecPayload.size()), vecPayload.data(), true);
    pMessage->m_bNoRepeatCheck = true;
    pMessage->m_ulTimeout = lWaitMs;
    d.vAddCommsMessage(pMessage);
}

std::vector<uint8_t> vecRZ6FIRConfig(uint32_t ulPreset, uint8_t ucMode, uint8_t ucMask, uint32_t ulFlags,
                                     const uint16_t* pusDelayComp)
{
    std::vector<uint8_t> v(RZ6_FIR_CONFIG_SIZE, 0);
    vPut32(v.data(), ulPreset);
    v[4] = ucMode;
    v[5] = ucMask;
    vPut32(v.data() + 6, ulFlags);
    for (uint32_t o = 0; pusDelayComp && o < RZ6_NUM_OUTPUTS; ++o)
    {
        v[10 + 2 * o] = static_cast<uint8_t>(pusDelayComp[o] & 0xFF);
        v[11 + 2 * o] = static_cast<uint8_t>(pusDelayComp[o] >> 8);
    }
    return v;
}
// The EQ view of an output shows or hides its FIR image when the view is set: an output shown there
// has its view set again once the current settings' FIR changed, whichever way it went.
// The panel is the main thread's: a send that goes out from the comms thread (going online in send
// mode) leaves the view to it, dropped should the device go meanwhile.
void vShowFIRImageAgain(CRZ6Device& d)
{
    auto fnShow = [pcDevice = &d]
    {
        if (IRZ6Panel* pcPanel = pcDevice->pcGetPanel(); pcPanel && pcPanel->nGetView() == RZ6_PANEL_EQ_VIEW)
        {
            const uint32_t ulChannel = pcPanel->ulGetSelectedChannel();
            if (ulChannel >= RZ6_NUM_INPUTS && ulChannel < RZ6_NUM_CHANNELS)
                pcPanel->vSetView(RZ6_PANEL_EQ_VIEW);
        }
    };
    if (CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore)
        pcCore->vCallOnMainThread(fnShow, &d);
    else
        fnShow();
}
} // namespace

// ---- Modes ------------------------------------------------------------------------------------------

uint32_t CRZ6Device::ulGetMaxFIRTaps(uint32_t ulMode)
{
    return ulMode >= 1 && ulMode <= 3 ? RZ6_FIR_BLOCK_TAPS << (ulMode - 1) : 0;
}

uint32_t CRZ6Device::ulGetFIRChannelCount(uint32_t ulMode)
{
    return ulMode >= 1 && ulMode <= 3 ? RZ6_NUM_OUTPUTS >> (ulMode - 1) : 0;
}

bool CRZ6Device::bIsFirmwareAbove100169()
{
    return ulGetFirmwareVersion() > RZ6_FIR_READ_FIRMWARE - 1;
}

bool CRZ6Device::bIsFIRChannelEnabled(uint32_t ulOutput) const
{
    return ulOutput < RZ6_NUM_OUTPUTS && ((m_cCurrentMemoryInfo.ucFIRChannelMask >> ulOutput) & 1u) != 0;
}

// ---- Sending ----------------------------------------------------------------------------------------

void CRZ6Device::vSendFIRConfig(uint8_t ucMode, uint8_t ucMask, const int32_t* plTaps, uint32_t ulFlags,
                                const uint16_t* pusDelayComp, const CXPString* pstrNames, uint32_t ulPreset)
{
    // The comms thread writes the firmware version with the unit's information.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (!bIsFirmwareAbove100169() || ulPreset > RZ6_NUM_PRESETS || !plTaps || !pusDelayComp || !pstrNames)
        return;
    // The arguments may be the current settings' own members: everything is taken before they change.
    const std::vector<uint8_t> vecConfig = vecRZ6FIRConfig(ulPreset, ucMode, ucMask, ulFlags, pusDelayComp);

    // The taps of each filtered output, 256 at a time, numbered over the whole call.
    const uint32_t ulTaps = ulGetMaxFIRTaps(ucMode);
    int32_t lBlock = 0;
    for (uint32_t o = 0; ulTaps && o < RZ6_NUM_OUTPUTS; ++o)
    {
        if (!((ucMask >> o) & 1u))
            continue;
        for (uint32_t ulFirst = 0; ulFirst < ulTaps; ulFirst += RZ6_FIR_BLOCK_TAPS, ++lBlock)
        {
            std::vector<uint8_t> v(RZ6_FIR_BLOCK_MESSAGE_SIZE, 0);
            vPut32(v.data(), ulPreset);
            vPut32(v.data() + 4, static_cast<uint32_t>(lBlock));
            for (uint32_t k = 0; k < RZ6_FIR_BLOCK_TAPS; ++k)
                vPut32(v.data() + 8 + 4 * k, static_cast<uint32_t>(plTaps[o * RZ6_FIR_TAPS + ulFirst + k]));
            vRZ6QueueFIRMessage(*this, RZ6_METHOD_FIR_BLOCK, v, RZ6_FIR_BLOCK_WAIT_MS);
        }
    }

    // The names: at most 63 characters, then a zero.
    std::vector<uint8_t> vecNames(RZ6_FIR_NAMES_MESSAGE_SIZE, 0);
    vPut32(vecNames.data(), ulPreset);
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        const std::string s = pstrNames[o].sGetString();
        std::memcpy(vecNames.data() + 4 + o * RZ6_FIR_NAME_SIZE, s.data(),
                    std::min<size_t>(s.size(), RZ6_FIR_NAME_SIZE - 1));
    }
    vRZ6QueueFIRMessage(*this, RZ6_METHOD_FIR_SET_NAMES, vecNames, RZ6_FIR_NAMES_WAIT_MS);
    vRZ6QueueFIRMessage(*this, RZ6_METHOD_SET_FIR_CONFIG, vecConfig, RZ6_FIR_CONFIG_WAIT_MS);

    if (ulPreset != 0)
        return;
    RZ6DeviceMemoryInfo& s = m_cCurrentMemoryInfo;
    s.ucFIRMode = ucMode;
    s.ucFIRChannelMask = ucMask;
    s.ulFIRFlags = ulFlags;
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        s.usFIRDelayComp[o] = static_cast<uint16_t>(vecConfig[10 + 2 * o] | (vecConfig[11 + 2 * o] << 8));
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        int32_t* plOwn = m_cCurrentProcObjs.plGetFIRTaps(o);
        const bool bOn = ((ucMask >> o) & 1u) != 0;
        if (!bOn)
            std::fill(plOwn, plOwn + RZ6_FIR_TAPS, 0);
        else if (plOwn != plTaps + o * RZ6_FIR_TAPS)
            std::copy(plTaps + o * RZ6_FIR_TAPS, plTaps + (o + 1) * RZ6_FIR_TAPS, plOwn);
        m_cCurrentProcObjs.m_strFIRName[o] = bOn ? CXPString(pstrNames[o]) : CXPString();
    }
    vShowFIRImageAgain(*this);
    // The panel shows the outputs' FIR state again.
    vPostOrSendPanelRedraw(m_pCore ? m_pCore : g_pCore, pcGetControlPanel());
}

void CRZ6Device::vSendEmptyFIRConfig(uint32_t ulPreset)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (!bIsFirmwareAbove100169() || ulPreset > RZ6_NUM_PRESETS)
        return;
    vRZ6QueueFIRMessage(*this, RZ6_METHOD_SET_FIR_CONFIG, vecRZ6FIRConfig(ulPreset, 0, 0, 0, nullptr),
                        RZ6_FIR_CONFIG_WAIT_MS);
    if (ulPreset == 0)
        vShowFIRImageAgain(*this);
}

void CRZ6Device::vSendFIRSettingsOf(uint32_t ulIndex)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    const RZ6DeviceMemoryInfo* psRecord = pcGetMemoryInfo(ulIndex);
    const CRZ6ProcObjSet* pcSet = pcGetSettings(ulIndex);
    if (!psRecord || !pcSet)
        return;
    if (psRecord->ucFIRMode == 0)
    {
        vSendEmptyFIRConfig(ulIndex);
        return;
    }
    const RZ6DeviceMemoryInfo sRecord = *psRecord;
    vSendFIRConfig(sRecord.ucFIRMode, sRecord.ucFIRChannelMask, pcSet->m_alFIRTaps.data(), sRecord.ulFIRFlags,
                   sRecord.usFIRDelayComp, pcSet->m_strFIRName, ulIndex);
}

// ---- Delay compensation -------------------------------------------------------------------------------

void CRZ6Device::vComputeFIRDelayCompensation(const int32_t* plTaps, uint32_t ulMode, uint32_t ulMask,
                                              uint32_t ulTapsPerOutput, uint16_t* pusOut, bool bOn)
{
    if (!pusOut)
        return;
    const uint32_t ulCount = std::min(ulTapsPerOutput, RZ6_FIR_TAPS);
    uint32_t aulPeak[RZ6_NUM_OUTPUTS] = {};
    uint32_t ulLatest = 0;
    for (uint32_t o = 0; bOn && plTaps && o < RZ6_NUM_OUTPUTS; ++o)
    {
        if (!((ulMask >> o) & 1u))
            continue;
        int64_t llBest = -1;
        for (uint32_t k = 0; k < ulCount; ++k)
        {
            const int64_t llMagnitude = std::llabs(static_cast<int64_t>(plTaps[o * RZ6_FIR_TAPS + k]));
            if (llMagnitude > llBest)
            {
                llBest = llMagnitude;
                aulPeak[o] = k;
            }
        }
        ulLatest = std::max(ulLatest, aulPeak[o]);
    }
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        pusOut[o] = static_cast<uint16_t>(bOn ? ulLatest - aulPeak[o] : 0);
    if (ulMode == 0)
        return;
    // The first n filtered outputs run one tap late, the unfiltered ones two.
    uint32_t ulLate = ulMode == 1 ? 4 : ulMode == 2 ? 2 : ulMode == 3 ? 1 : 0;
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        if (!((ulMask >> o) & 1u))
            pusOut[o] = static_cast<uint16_t>(pusOut[o] + 2);
        else if (ulLate)
        {
            pusOut[o] = static_cast<uint16_t>(pusOut[o] + 1);
            --ulLate;
        }
    }
}

// ---- Coefficient files ----------------------------------------------------------------------------------

CRZ6Device::EFIRText CRZ6Device::eParseFIRCoefficients(const char* pchText, size_t nLength,
                                                       uint32_t ulMaxCount, std::vector<int32_t>& vecValues)
{
    vecValues.clear();
    double dSum = 0.0;
    bool bTooLarge = false;
    size_t i = 0;
    while (true)
    {
        // Blanks before a number, and after the last one, are not text that remains.
        while (i < nLength && bRZ6FIRBlank(pchText[i]))
            ++i;
        if (i >= nLength)
            break;
        if (vecValues.size() >= ulMaxCount)
            return FIR_TEXT_TOO_MANY;
        size_t nStart = i;
        if (pchText[nStart] == '+' && nStart + 1 < nLength && pchText[nStart + 1] != '-')
            ++nStart;
        double d = 0.0;
        const auto [pEnd, ec] =
            std::from_chars(pchText + nStart, pchText + nLength, d, std::chars_format::general);
        if (ec != std::errc() || pEnd == pchText + nStart || std::isnan(d))
            return FIR_TEXT_TOO_MANY; // text that is no number stays unread
        if (!(std::fabs(d) < RZ6_FIR_LARGEST))
            bTooLarge = true;
        dSum += d;
        vecValues.push_back(bTooLarge ? 0 : static_cast<int32_t>(d * RZ6_FIR_ONE));
        i = static_cast<size_t>(pEnd - pchText);
        // One separator ("," or a line feed), or one character and then one (as "\r\n").
        if (i < nLength && bRZ6FIRSeparator(pchText[i]))
            ++i;
        else if (i + 1 < nLength && bRZ6FIRSeparator(pchText[i + 1]))
            i += 2;
        else
        {
            size_t j = i;
            while (j < nLength && bRZ6FIRBlank(pchText[j]))
                ++j;
            if (j < nLength)
                return FIR_TEXT_TOO_MANY;
            i = j;
        }
    }
    if (bTooLarge || dSum > RZ6_FIR_MAX_SUM)
        return FIR_TEXT_GAIN_HIGH;
    return FIR_TEXT_OK;
}

bool CRZ6Device::nReadFIRCoefficientsFile(const std::wstring& strPath, int32_t* plValues, uint32_t ulMaxCount)
{
    if (!plValues)
        return false;
    std::vector<uint8_t> vecFile;
    if (!familyfile::bReadWholeFile(strPath, vecFile, "RZ6 FIR") || vecFile.size() > RZ6_FIR_FILE_MAX_BYTES)
    {
        bShowMessageBox(
            CXPString(vecFile.size() > RZ6_FIR_FILE_MAX_BYTES ? s_szRZ6FIRTooMany : s_szRZ6FIRUnreadable), 0);
        return false;
    }
    std::vector<int32_t> vecValues;
    switch (eParseFIRCoefficients(reinterpret_cast<const char*>(vecFile.data()), vecFile.size(),
                                  std::min(ulMaxCount, RZ6_FIR_TAPS), vecValues))
    {
    case FIR_TEXT_OK:
        break;
    case FIR_TEXT_GAIN_HIGH:
        bShowMessageBox(CXPString(s_szRZ6FIRGainTooHigh), 0);
        return false;
    default:
        bShowMessageBox(CXPString(s_szRZ6FIRTooMany), 0);
        return false;
    }
    std::fill(plValues, plValues + RZ6_FIR_TAPS, 0);
    std::copy(vecValues.begin(), vecValues.end(), plValues);
    return true;
}
