// The routing wizard's effect on an RZ7: a routing mode sets the local matrix, the link masks and,
// for the multi-way modes, the crossover of the first outputs; each link group's first member gives
// its settings to the others; and the channels can be named after the mode. The steps the
// processors share are the family base's (RoutingWizardSteps.h); the RZ7 gives its eight inputs,
// its outputs from channel 8, the third way's mode routing its last two outputs by parity, and the
// modes above 7 that mute every cross-point.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "devices/rz7/RZ7SettingsBlocks.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
constexpr uint32_t RZ7_LAST_ROUTING_MODE = 7;

// Mode 6 routes like mode 5: its last two outputs take the inputs of their parity from the third on.
bool bRZ7RoutingFeeds(uint32_t ulMode, uint32_t ulOutput, uint32_t ulInput)
{
    return bRoutingFeeds(ulMode == 6 ? 5 : ulMode, ulOutput, ulInput);
}
} // namespace

void CRZ7Device::vApplyRoutingWizard(uint32_t ulMode, const uint8_t* pucLinks, const XoverInfo& cXover,
                                     bool bApplyXover, bool bReset)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (!pcCore || !pucLinks)
        return;

    // 1. The channels' processing back to the family's defaults; matrices, names and the record stay.
    if (bReset)
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        CRZ7ProcObjSet cDefaults;
        vInitSettingsSet(cDefaults);
        CRZ7ProcObjSet& s = m_cCurrentProcObjs;
        CInOutObjectSet<CRZ7ProcObjSet>::vResetChannels(s, cDefaults);
        std::copy(std::begin(cDefaults.m_cInputDEQ), std::end(cDefaults.m_cInputDEQ),
                  std::begin(s.m_cInputDEQ));
        std::copy(std::begin(cDefaults.m_cOutputEQGain), std::end(cDefaults.m_cOutputEQGain),
                  std::begin(s.m_cOutputEQGain));
    }

    // 2-4. Outputs muted, the crossover, the local matrix. The wizard's own matrix changes keep the
    // mode it stores.
    const uint32_t ulInputs = ulGetNumInputs(), ulOutputs = ulGetNumOutputs();
    RoutingWizardObjects cObjects{CRZ7ParameterTable::OBJ_GAIN,
                                  CRZ7ParameterTable::OBJ_MATRIX,
                                  CRZ7ParameterTable::OBJ_DELAY,
                                  CRZ7ParameterTable::OBJ_FILTER,
                                  CRZ7ParameterTable::OBJ_LIMITER,
                                  16,
                                  17,
                                  m_ulDeviceId};
    cObjects.ulFirstOutputChannel = RZ7_NUM_INPUTS;
    cObjects.bMuteAboveMode7 = true;
    cObjects.fnFeeds = &bRZ7RoutingFeeds;
    const bool bWasDialogOpen = m_bDialogOpen;
    m_bDialogOpen = true;
    vExecuteRoutingWizardSteps(*pcCore, m_ulDeviceId, ulInputs, ulOutputs, ulMode, cXover, bApplyXover,
                               cObjects);
    m_bDialogOpen = bWasDialogOpen;

    // 5-7. Mode and links into the record and to the unit with the names; each link group takes the
    // settings of its first member; the unit gets the current settings' blocks.
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        m_cCurrentMemInfo.ucRoutingMode = static_cast<uint8_t>(ulMode);
        std::memcpy(m_cCurrentMemInfo.aucLinkMask, pucLinks, RZ7_NUM_CHANNELS);
        vSendChannelNamesAndLinks();
        // The inputs the model has, then the outputs' link bytes (from channel 8 on every model).
        vCopyLinkGroups(pucLinks, ulInputs, 0,
                        [this](uint32_t f, uint32_t t) { vCopyChannelSettings(f, t); });
        vCopyLinkGroups(pucLinks + RZ7_NUM_INPUTS, 0, ulOutputs,
                        [this](uint32_t f, uint32_t t)
                        { vCopyChannelSettings(RZ7_NUM_INPUTS + f, RZ7_NUM_INPUTS + t); });
        m_pcSync->cSettingsSync().vBeginSend(RZ7_NUM_BLOCKS);
        for (int32_t lBlock = 0; lBlock < static_cast<int32_t>(RZ7_NUM_BLOCKS); ++lBlock)
            if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    }

    // 8. The panel shows the new state; undo starts again.
    if (IRZ7Panel* pcPanel = pcFamilyPanel())
        pcPanel->vSetView(pcPanel->nGetView());
    vRebuildPanelCurves();
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    pcCore->vClearUndoRedo();
    if (pcGetPlatformServices())
        PostUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CRZ7Device::vRenameChannelsForRouting()
{
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        const uint32_t ulMode = m_cCurrentMemInfo.ucRoutingMode;
        if (ulMode > RZ7_LAST_ROUTING_MODE)
            return;
        const bool bLettered = bHasLetteredOutputs();
        for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
            m_cCurrentMemInfo.vSetChannelName(
                c, CXPString(strRoutingChannelName(ulMode, c, RZ7_NUM_INPUTS, bLettered, true)));
        if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, CSectionTransfer::RECORD_BLOCK))
            vAddCommsMessage(p);
    }
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
        vExecuteDeviceResync(*pcCore, m_ulDeviceId);
}

IRoutingWizardDevice::Traits CRZ7Device::cGetRoutingWizardTraits()
{
    Traits c;
    c.ulLinkInputs = RZ7_NUM_INPUTS;
    c.ulModelInputs = ulGetNumInputs();
    // Every unit of the family has its eight outputs: none of the six-output modes.
    c.ulModelOutputs = RZ7_NUM_OUTPUTS;
    c.bNumberedInputs = true;
    c.bFreeRouting = false;
    // The unit's crossover filters go up to 24 dB.
    c.ulFilterTypes = 9;
    return c;
}

void CRZ7Device::vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES])
{
    const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    ulMode = m_cCurrentMemInfo.ucRoutingMode;
    static_assert(sizeof m_cCurrentMemInfo.aucLinkMask == MAX_LINK_BYTES);
    std::memcpy(aucLinks, m_cCurrentMemInfo.aucLinkMask, sizeof m_cCurrentMemInfo.aucLinkMask);
}

uint32_t CRZ7Device::ulRunRoutingWizard()
{
    // The shared runner gives up an asking command's lock while the window is open.
    const int32_t nResult = CDeviceDialogs::nRunRoutingWizard(*this);
    return nResult > 0 ? static_cast<uint32_t>(nResult) : 0u;
}

void CRZ7Device::vRunRoutingDialog()
{
    // The wizard's own matrix changes keep the mode it sets while the flag is up.
    m_bDialogOpen = true;
    ulRunRoutingWizard();
}
