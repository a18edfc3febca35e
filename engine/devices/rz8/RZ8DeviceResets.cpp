// Resets of an RZ8 device: the whole current settings back to the defaults (with the unit told by
// method 224), one channel's PEQ, one output's FIR.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/SettingsTransferScope.h"
#include "devices/rz8/RZ8Panel.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
constexpr int32_t RZ8_METHOD_RESET_CURRENT = 224;
constexpr uint32_t RZ8_RESET_WAIT_MS = 2000;
constexpr CExecuteFlags s_cRZ8ResetHide{.bSend = false, .bLinks = true, .bPeers = true};
} // namespace

void CRZ8Device::vResetCurrentSettings()
{
    // The core's groups, links and system view are changed first, outside the comms mutex: they call
    // back into this device.
    vRemoveModulesFromGroupsAndLinks();
    if (CCore* pcCore = pcGetCore())
    {
        CBaseControlPanel* pcBase = m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
        for (uint32_t i = 0; i < RZ8_MODULE_SLOTS; ++i)
        {
            if (!m_cCurrentModules[i].m_bProperty107)
                continue;
            CParamValue c(ParamRef{m_ulDeviceId, -2, 100, 107, int32_t(i), 1});
            c.ulValueType = PVT_ONOFF;
            c.ulValue = 0;
            pcCore->ulExecuteCommand(c, nullptr, pcBase, s_cRZ8ResetHide);
        }
        for (uint32_t j = 0; j < RZ8_NUM_INPUTS; ++j)
        {
            if ((m_cCurrentChannels.m_acInputs[j].m_cInputInfo.m_lFlags & CInputInfo::FLAG_SHOWN) == 0)
                continue;
            CParamValue c(ParamRef{m_ulDeviceId, -1, int32_t(j), 74, 0, 0});
            c.ulValueType = PVT_ONOFF;
            c.ulValue = 0;
            pcCore->ulExecuteCommand(c, nullptr, pcBase, s_cRZ8ResetHide);
        }
    }

    IRZ8Panel* pcPanel = m_pControlPanel.get();
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        for (uint32_t j = 0; j < RZ8_MODULE_SLOTS; ++j)
        {
            vInitDefaultModule(m_cCurrentModules[j], j);
            m_cCurrentLimits[j].vSetDefaults();
            m_acModuleCopies[j] = m_cCurrentModules[j];
            m_abModuleFlags[j] = 1;
        }
        vInitChannelNames(m_cCurrentChannels, m_sCurrentPresetInfo, CXPString("Current Settings"));
        m_cCurrentOutputRouting.vSetDefaults();
        m_abEQBypassToggle.fill(0);
        m_aullBypassedBands.fill(0);
        // Outputs start muted.
        for (CRZ8OutputChannel& o : m_cCurrentChannels.m_acOutputs)
            o.m_cGain.m_ucFlags |= 1;
        m_ucActiveFailoverSource.fill(255);
        for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
            m_cCurrentChannels.m_acOutputs[o].m_cFIR.vSetDefaults();
        const uint8_t aucPayload[4] = {1, 0, 0, 0};
        auto* pcMessage = new CCommsMessage();
        pcMessage->vSetMessage(-1, 0, RZ8_METHOD_RESET_CURRENT, sizeof aucPayload, aucPayload, true);
        pcMessage->m_ulTimeout = RZ8_RESET_WAIT_MS;
        const CSettingsTransferScope cTransfer(*this);
        vAddCommsMessage(pcMessage);
    }
    m_cDeviceInfo.m_ucActivePresetFlags = 0;
    vRefreshControlPanel();
    vApplyChannelLimits();
    if (!pcPanel)
        return;
    // The panel is told outside the device's mutex: it may ask the core.
    for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
    {
        pcPanel->vClearEQCurves(c);
        pcPanel->vSelectPEQBand(c, -1, FILTER_GROUP_CHANNEL);
    }
    for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        pcPanel->vUpdateFailoverIndicators(int32_t(i));
    vRebuildPanelCurves();
    pcPanel->vUpdateChannelNames();
    pcPanel->vUpdateModuleNames();
    pcPanel->vUpdateInputSourceMeters();
    pcPanel->vUpdateModuleToolTips();
    ulRefillSourceCombos([](uint32_t ulKind) { return ulKind != 0; });
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
        pcPanel->vRecalcFIRCurve(RZ8_NUM_INPUTS + o);
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ8Device::vResetChannelPEQ(uint32_t ulChannel)
{
    // A channel outside the device resets nothing and sends nothing (no message for a channel the
    // unit does not have).
    if (ulChannel >= RZ8_NUM_CHANNELS)
        return;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    const bool bInput = ulChannel < RZ8_NUM_INPUTS;
    auto& acBands = bInput ? m_cCurrentChannels.m_acInputs[ulChannel].m_acBands
                           : m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_acBands;
    const uint32_t n = ulCountOwnBands(acBands);
    std::vector<int32_t> vecRemovedCurves; // the panel is told after the mutex is given back
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        if (bInput)
        {
            for (uint32_t b = 0; b < n; ++b)
                if (CFilterDynObj* pcBand = pcFindBand(acBands, FILTER_GROUP_CHANNEL, b))
                    pcBand->vSetDefaults();
        }
        else
        {
            const uint32_t o = ulChannel - RZ8_NUM_INPUTS;
            CRZ8ChannelLimits cDefaults;
            cDefaults.vSetDefaults();
            for (uint32_t b = n; b-- > 0;)
            {
                const int32_t lPos = nGetFilterIndexByKind(ulChannel, b, 0);
                if (lPos < 0)
                    continue;
                CFilterDynObj& cBand = acBands[size_t(lPos)];
                // A band whose limits were narrowed keeps its settings.
                if (!cBand.bHasDefaultLimits())
                    continue;
                vecRemovedCurves.push_back(int32_t(b));
                cBand.vSetDefaults();
                m_cCurrentLimits[o].m_acBandLimits[size_t(lPos)] = cDefaults.m_acBandLimits[size_t(lPos)];
            }
            // The bands that stay are numbered from 0 again in their order (the channel record below
            // takes the numbers to the unit): a kept band left at its old number would be looked
            // for by no one, neither shown nor edited.
            std::vector<CFilterDynObj*> vecKept;
            for (CFilterDynObj& cBand : acBands)
                if (cBand.lGetGroupId() == FILTER_GROUP_CHANNEL &&
                    cBand.ucGetBandIndex() != FILTER_BAND_INDEX_NONE)
                    vecKept.push_back(&cBand);
            std::stable_sort(vecKept.begin(), vecKept.end(),
                             [](const CFilterDynObj* a, const CFilterDynObj* b)
                             { return a->ucGetBandIndex() < b->ucGetBandIndex(); });
            for (size_t k = 0; k < vecKept.size(); ++k)
                vecKept[k]->vSetBandIndex(uint8_t(k));
        }
        vAddCommsMessage(pcBuildChannelSettingsMessage(ulChannel, 0));
        if (!bInput)
            vAddCommsMessage(pcBuildChannelLimitsMessage(ulChannel, 0));
    }
    if (pcPanel)
    {
        if (bInput)
            pcPanel->vClearEQCurves(ulChannel);
        for (int32_t b : vecRemovedCurves)
            pcPanel->vRemoveBandCurve(ulChannel, b);
        pcPanel->vSelectPEQBand(ulChannel, -1, FILTER_GROUP_CHANNEL);
        pcPanel->vInvalidateEQGraphs();
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    }
}

void CRZ8Device::vClearOutputFIR(uint32_t ulOutput)
{
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR.vSetDefaults();
        // With the flags clear only the FIR description goes out.
        vQueueFIRCoefficients(ulOutput, 0);
    }
    vRecalcFIRCurves();
}

void CRZ8Device::vRecalcFIRCurves()
{
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return;
    for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
        pcPanel->vRecalcFIRCurve(ulGetNumInputSlots() + o);
}
