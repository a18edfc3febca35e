// The routing wizard's effect on the device: a routing mode sets the matrix, the link masks and,
// for the multi-way modes, the crossover of the first outputs; linked channels then take the
// settings of their group's lowest member; and the channels can be named after the mode.

#include "devices/k37/K37Device.h"

#include "core/Core.h"
#include "devices/k37/K37Panel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

CParamValue cWizardValue(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod,
                         int32_t lExData1, int32_t lExData2, int32_t lKind, int64_t llValue)
{
    CParamValue v(ParamRef{lDevice, lChannel, lObject, lMethod, lExData1, lExData2});
    v.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        v.lValue = static_cast<int32_t>(llValue);
    else
        v.ulValue = static_cast<uint32_t>(llValue);
    return v;
}

// The channel of the byte is the lowest member of a group of two or more.
bool bIsGroupSource(uint8_t ucLinks, uint32_t ulOwnBit)
{
    const uint32_t ulBelow = (1u << ulOwnBit) - 1u;
    const uint32_t ulAbove = ~((1u << (ulOwnBit + 1u)) - 1u) & 0xFFu;
    return (ucLinks & ulBelow) == 0 && (ucLinks & ulAbove) != 0;
}

} // namespace

uint32_t CK37Device::ulGetRoutingWays(uint32_t ulMode)
{
    switch (ulMode)
    {
    case 3:
        return 4;
    case 5:
    case 6:
        return 3;
    case 4:
    case 7:
        return 2;
    default:
        return 0;
    }
}

bool CK37Device::bRoutingFeeds(uint32_t ulMode, uint32_t ulOutput, uint32_t ulInput)
{
    switch (ulMode)
    {
    case 2:
        return ulInput == 0;
    case 3:
        return ulInput == (ulOutput >= 4 ? 1u : 0u);
    case 4:
        return ulInput == ulOutput / 2;
    case 5:
        if (ulOutput <= 5)
            return ulInput == (ulOutput > 2 ? 1u : 0u);
        return ulInput >= 2 && ulInput % 2 == ulOutput % 2;
    case 6:
        return ulInput == (ulOutput > 2 ? 1u : 0u);
    case 7:
        if (ulOutput <= 3)
            return ulInput == (ulOutput >= 2 ? 1u : 0u);
        return ulInput >= 2 && ulInput % 2 == ulOutput % 2;
    default:
        return false;
    }
}

void CK37Device::vCopyChannelWithin(uint32_t ulFrom, uint32_t ulTo)
{
    const bool bInputs = ulFrom < K37_NUM_INPUTS && ulTo < K37_NUM_INPUTS;
    const bool bOutputs = ulFrom >= K37_NUM_INPUTS && ulFrom < K37_NUM_CHANNELS && ulTo >= K37_NUM_INPUTS &&
                          ulTo < K37_NUM_CHANNELS;
    if (ulFrom == ulTo || (!bInputs && !bOutputs))
        return;
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    CK37ProcObjSet& s = m_cCurrentSettings;
    s.m_cChannelGain[ulTo] = s.m_cChannelGain[ulFrom];
    s.m_cDelay[ulTo] = s.m_cDelay[ulFrom];
    if (bInputs)
    {
        for (uint32_t b = 0; b < K37_INPUT_PEQ_BANDS; ++b)
            s.m_cInputPEQ[ulTo * K37_INPUT_PEQ_BANDS + b] = s.m_cInputPEQ[ulFrom * K37_INPUT_PEQ_BANDS + b];
        s.m_cInputHighPass[ulTo] = s.m_cInputHighPass[ulFrom];
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            s.m_cInputDynEQ[ulTo * K37_DEQ_BANDS + b] = s.m_cInputDynEQ[ulFrom * K37_DEQ_BANDS + b];
        s.m_cCompressor[ulTo] = s.m_cCompressor[ulFrom];
        return;
    }
    const uint32_t f = ulFrom - K37_NUM_INPUTS, t = ulTo - K37_NUM_INPUTS;
    for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
        s.m_cOutputPEQ[t * K37_OUTPUT_PEQ_BANDS + b] = s.m_cOutputPEQ[f * K37_OUTPUT_PEQ_BANDS + b];
    s.m_cOutputHighPass[t] = s.m_cOutputHighPass[f];
    s.m_cOutputLowPass[t] = s.m_cOutputLowPass[f];
    for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
        s.m_cOutputDynEQ[t * K37_DEQ_BANDS + b] = s.m_cOutputDynEQ[f * K37_DEQ_BANDS + b];
    s.m_cLimiter[t] = s.m_cLimiter[f];
}

void CK37Device::vApplyRoutingWizard(uint32_t ulMode, const uint8_t ucLinks[12], const XoverInfo& cXover,
                                     bool bApplyXover, bool bReset)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || !ucLinks)
        return;
    const uint32_t ulInputs = ulGetNumInputs();
    const uint32_t ulOutputs = std::min<uint32_t>(ulGetNumOutputs(), K37_NUM_OUTPUTS);
    const int32_t d = m_ulDeviceId;
    const auto execute = [&](const CParamValue& v, bool bSend, bool bNoRepeatCheck)
    {
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(
            v, &vecRects, nullptr,
            CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeatCheck, .bLinks = true, .bPeers = true});
    };

    // 1. Processing back to the defaults; matrix, memory record and EQ bypass stay.
    if (bReset)
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CK37ProcObjSet cDefaults;
        K37DeviceMemoryInfo sScratch;
        vInitSettingsRecord(cDefaults, sScratch, CXPString("Name"));
        CK37ProcObjSet& s = m_cCurrentSettings;
        const auto copy = [](auto& target, const auto& source)
        { std::copy(std::begin(source), std::end(source), std::begin(target)); };
        copy(s.m_cChannelGain, cDefaults.m_cChannelGain);
        copy(s.m_cDelay, cDefaults.m_cDelay);
        copy(s.m_cChannelMeter, cDefaults.m_cChannelMeter);
        copy(s.m_cCompressorMeter, cDefaults.m_cCompressorMeter);
        copy(s.m_cInputPEQ, cDefaults.m_cInputPEQ);
        copy(s.m_cInputHighPass, cDefaults.m_cInputHighPass);
        copy(s.m_cInputDynEQ, cDefaults.m_cInputDynEQ);
        copy(s.m_cCompressor, cDefaults.m_cCompressor);
        copy(s.m_cOutputPEQ, cDefaults.m_cOutputPEQ);
        copy(s.m_cOutputHighPass, cDefaults.m_cOutputHighPass);
        copy(s.m_cOutputLowPass, cDefaults.m_cOutputLowPass);
        copy(s.m_cOutputDynEQ, cDefaults.m_cOutputDynEQ);
        copy(s.m_cLimiter, cDefaults.m_cLimiter);
    }

    // 2. Every output muted, sent at once; the user unmutes them when the system is ready.
    for (uint32_t o = 0; o < ulOutputs; ++o)
        execute(cWizardValue(d, int32_t(ulInputs + o), K37_OBJ_GAIN, CGainObj::FLAG_BIT0, 0, 0, PVT_ONOFF, 1),
                true, true);

    // 3. The crossover of the first outputs, group by group; the linked outputs follow in step 6.
    const uint32_t ulWays = ulGetRoutingWays(ulMode);
    if (bApplyXover && ulWays > 0)
    {
        const auto band = [&](uint32_t b) { return int32_t(ulInputs + b); };
        for (uint32_t b = 0; b < ulWays; ++b)
        {
            execute(cWizardValue(d, band(b), K37_OBJ_FILTER, CFilterObj::FREQUENCY, 8, 0, PVT_FREQUENCY,
                                 cXover.ulFreqs[b]),
                    false, false);
            execute(cWizardValue(d, band(b), K37_OBJ_FILTER, CFilterObj::FREQUENCY, 9, 0, PVT_FREQUENCY,
                                 cXover.ulFreqs[b + 1]),
                    false, false);
        }
        for (uint32_t b = 0; b < ulWays; ++b)
        {
            execute(cWizardValue(d, band(b), K37_OBJ_FILTER, CFilterObj::TYPE, 8, 0, PVT_INTEGER,
                                 cXover.ulXoverTypes[b]),
                    false, false);
            execute(cWizardValue(d, band(b), K37_OBJ_FILTER, CFilterObj::TYPE, 9, 0, PVT_INTEGER,
                                 int64_t(cXover.ulXoverTypes[b + 1]) + 100),
                    false, false);
        }
        for (uint32_t b = 0; b < ulWays; ++b)
            execute(cWizardValue(d, band(b), K37_OBJ_FILTER, CFilterObj::BYPASS, 9, 0, PVT_ONOFF, 0), false,
                    false);
        for (uint32_t b = 0; b < ulWays; ++b)
            execute(cWizardValue(d, band(b), K37_OBJ_DELAY, CDelayObj::DELAY, 0, 0, PVT_DELAY,
                                 cXover.ulDelays[b]),
                    false, false);
        for (uint32_t b = 0; b < ulWays; ++b)
            execute(cWizardValue(d, band(b), K37_OBJ_GAIN, CGainObj::GAIN, 0, 0, PVT_LEVEL, cXover.lGains[b]),
                    false, false);
        for (uint32_t b = 0; b < ulWays; ++b)
            execute(cWizardValue(d, band(b), K37_OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, 0, PVT_LEVEL,
                                 cXover.lLimiters[b]),
                    false, false);
    }

    // 4. The matrix of the mode. These matrix changes must not turn the stored mode into Free
    // Routing, whoever opened the wizard.
    const bool bKeepRoutingMode = m_bKeepRoutingMode;
    m_bKeepRoutingMode = true;
    if (ulMode >= 1 && ulMode <= 7)
        for (uint32_t o = 0; o < ulOutputs; ++o)
            for (uint32_t i = 0; i < ulInputs; ++i)
            {
                const int32_t c = int32_t(ulInputs + o);
                if (ulMode >= 2)
                    execute(cWizardValue(d, c, K37_OBJ_MATRIX, CGainObj::FLAG_BIT0, 0, int32_t(i), PVT_ONOFF,
                                         bRoutingFeeds(ulMode, o, i) ? 0 : 1),
                            false, false);
                execute(cWizardValue(d, c, K37_OBJ_MATRIX, CGainObj::GAIN, 0, int32_t(i), PVT_LEVEL, 0),
                        false, false);
            }

    m_bKeepRoutingMode = bKeepRoutingMode;

    // 5. Mode and links into the record, and to the device with the names.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentMemoryInfo.ucRoutingMode = static_cast<uint8_t>(ulMode);
        std::memcpy(m_sCurrentMemoryInfo.ucLinks, ucLinks, K37_NUM_CHANNELS);
    }
    vSendChannelNamesAndLinks();

    // 6. Each link group takes the settings of its lowest member.
    for (uint32_t i = 0; i < ulInputs; ++i)
        if (bIsGroupSource(ucLinks[i], i))
            for (uint32_t j = i + 1; j < ulInputs; ++j)
                if (ucLinks[i] & (1u << j))
                    vCopyChannelWithin(i, j);
    for (uint32_t o = 0; o < ulOutputs; ++o)
        if (bIsGroupSource(ucLinks[ulInputs + o], o))
            for (uint32_t j = o + 1; j < ulOutputs; ++j)
                if (ucLinks[ulInputs + o] & (1u << j))
                    vCopyChannelWithin(ulInputs + o, ulInputs + j);

    // 7. The settings went in by hand: the device gets them as whole sections.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        if (pcCore->m_bOnline)
            for (int32_t lSection : {K37_SECTION_INPUTS, K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8,
                                     K37_SECTION_OUTPUT_DYNAMICS})
                if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                    vAddCommsMessage(p);
    }

    // 8. The panel shows the new state.
    if (m_pcControlPanel)
    {
        m_pcControlPanel->vSetView(m_pcControlPanel->nGetView());
        m_pcControlPanel->vInvalidateEQGraphs();
        m_pcControlPanel->vInvalidateMatrixEQGraph();
        m_pcControlPanel->vInvalidateCompressorGraphs();
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
    }

    // 9. Peer copies of the program read the whole device again.
    execute(cWizardValue(d, -1, 0, 1009, 0, 0, PVT_INTEGER, 0), true, false);
}

void CK37Device::vRenameChannelsForRouting()
{
    static const char* const kInputs[8][4] = {
        {nullptr, nullptr, nullptr, nullptr},        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "Unused", "Unused", "Unused"},     {"In Left", "In Right", "Unused", "Unused"},
        {nullptr, nullptr, nullptr, nullptr},        {"In Left", "In Right", "Aux In 1", "Aux In 2"},
        {"In Left", "In Right", "Unused", "Unused"}, {"In Left", "In Right", "Aux In 1", "Aux In 2"},
    };
    static const char* const kOutputs[8][8] = {
        {},
        {},
        {},
        {"Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF", "Right LMF", "Right HMF", "Right HF"},
        {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"},
        {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Unused", "Unused"},
        {"Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1", "Aux Out 2", "Unused", "Unused"},
    };
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const uint32_t ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
        if (ulMode > 7)
            return;
        const bool bLettered = bHasLetteredOutputs();
        for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
        {
            char chName[16];
            const char* pch = c < K37_NUM_INPUTS ? kInputs[ulMode][c] : kOutputs[ulMode][c - K37_NUM_INPUTS];
            if (!pch)
            {
                if (c < K37_NUM_INPUTS)
                    std::snprintf(chName, sizeof chName, "Input %c", static_cast<char>('A' + c));
                else if (bLettered)
                    std::snprintf(chName, sizeof chName, "Output %c",
                                  static_cast<char>('A' + c - K37_NUM_INPUTS));
                else
                    std::snprintf(chName, sizeof chName, "Output %u", c - K37_NUM_INPUTS + 1);
                pch = chName;
            }
            std::string strName(pch);
            strName.resize(std::min<size_t>(strName.size(), 11));
            m_sCurrentMemoryInfo.vSetChannelName(c, CXPString(strName));
        }
        if (pcGetCore() && pcGetCore()->m_bOnline)
            if (CCommsMessage* p = pcBuildSectionMessage(0, K37_SECTION_MEMORY_RECORD))
                vAddCommsMessage(p);
    }
    if (m_pcControlPanel)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
}
