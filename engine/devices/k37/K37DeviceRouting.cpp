// The routing wizard's effect on the device: a routing mode sets the matrix, the link masks and,
// for the multi-way modes, the crossover of the first outputs; linked channels then take the
// settings of their group's lowest member; and the channels can be named after the mode.

#include "devices/k37/K37Device.h"

#include "core/Core.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/k37/K37Panel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <cstring>
#include <mutex>
#include <vector>

uint32_t CK37Device::ulGetRoutingWays(uint32_t ulMode)
{
    return ulRoutingWays(ulMode);
}

bool CK37Device::bRoutingFeeds(uint32_t ulMode, uint32_t ulOutput, uint32_t ulInput)
{
    return ::bRoutingFeeds(ulMode, ulOutput, ulInput);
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

void CK37Device::vApplyRoutingWizard(uint32_t ulMode, const uint8_t* ucLinks, const XoverInfo& cXover,
                                     bool bApplyXover, bool bReset)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || !ucLinks)
        return;
    const uint32_t ulInputs = ulGetNumInputs();
    const uint32_t ulOutputs = std::min<uint32_t>(ulGetNumOutputs(), K37_NUM_OUTPUTS);
    // 1. Processing back to the defaults; matrix, memory record and EQ bypass stay.
    if (bReset)
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CK37ProcObjSet cDefaults;
        K37DeviceMemoryInfo sScratch;
        vInitSettingsRecord(cDefaults, sScratch, CXPString("Name"));
        CK37ProcObjSet& s = m_cCurrentSettings;
        CInOutObjectSet<CK37ProcObjSet>::vResetChannels(s, cDefaults);
        std::copy(std::begin(cDefaults.m_cInputDynEQ), std::end(cDefaults.m_cInputDynEQ),
                  std::begin(s.m_cInputDynEQ));
        std::copy(std::begin(cDefaults.m_cOutputDynEQ), std::end(cDefaults.m_cOutputDynEQ),
                  std::begin(s.m_cOutputDynEQ));
    }

    // 2-4. Every output muted, the crossover of the first outputs, the matrix of the mode. These
    // matrix changes must not turn the stored mode into Free Routing, whoever opened the wizard.
    const bool bKeepRoutingMode = m_bKeepRoutingMode;
    m_bKeepRoutingMode = true;
    vExecuteRoutingWizardSteps(*pcCore, m_ulDeviceId, ulInputs, ulOutputs, ulMode, cXover, bApplyXover,
                               RoutingWizardObjects{K37_OBJ_GAIN, K37_OBJ_MATRIX, K37_OBJ_DELAY,
                                                    K37_OBJ_FILTER, K37_OBJ_LIMITER, 8, 9, 0});
    m_bKeepRoutingMode = bKeepRoutingMode;

    // 5. Mode and links into the record, and to the device with the names.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentMemoryInfo.ucRoutingMode = static_cast<uint8_t>(ulMode);
        std::memcpy(m_sCurrentMemoryInfo.ucLinks, ucLinks, K37_NUM_CHANNELS);
    }
    vSendChannelNamesAndLinks();

    // 6. Each link group takes the settings of its lowest member.
    vCopyLinkGroups(ucLinks, ulInputs, ulOutputs,
                    [this](uint32_t f, uint32_t t) { vCopyChannelWithin(f, t); });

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
        vRebuildPanelCurves();
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
    }

    // 9. Peer copies of the program read the whole device again.
    vExecuteDeviceResync(*pcCore, m_ulDeviceId);

    // The reset and the link groups' copies went in by hand, as a paste does: the system is changed,
    // and no step undone afterwards may put one old value under them.
    vSettingsPasted();
}

void CK37Device::vRenameChannelsForRouting()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const uint32_t ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
        if (ulMode > 7)
            return;
        const bool bLettered = bHasLetteredOutputs();
        for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
            m_sCurrentMemoryInfo.vSetChannelName(
                c, CXPString(strRoutingChannelName(ulMode, c, K37_NUM_INPUTS, bLettered)));
        if (pcGetCore() && pcGetCore()->m_bOnline)
            if (CCommsMessage* p = pcBuildSectionMessage(0, K37_SECTION_MEMORY_RECORD))
                vAddCommsMessage(p);
    }
    if (m_pcControlPanel)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
}

IRoutingWizardDevice::Traits CK37Device::cGetRoutingWizardTraits()
{
    Traits c;
    c.ulLinkInputs = K37_NUM_INPUTS;
    c.ulModelInputs = K37_NUM_INPUTS;
    c.ulModelOutputs = bHasLetteredOutputs() ? 6 : K37_NUM_OUTPUTS;
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    // The 48 dB filters run at 48 kHz only.
    c.ulFilterTypes = m_sDeviceInfo.m_ulSampleRate == 48000 ? 12 : 9;
    return c;
}

void CK37Device::vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES])
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
    static_assert(sizeof m_sCurrentMemoryInfo.ucLinks == K37_NUM_INPUTS + NUM_LINK_OUTPUTS);
    std::memcpy(aucLinks, m_sCurrentMemoryInfo.ucLinks, sizeof m_sCurrentMemoryInfo.ucLinks);
}
