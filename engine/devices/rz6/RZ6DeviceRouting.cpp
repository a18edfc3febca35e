// The routing wizard's effect on an RZ6: a routing mode sets the matrix, the link masks and, for the
// multi-way modes, the crossover of the first outputs; each link group's first member gives its
// settings to the others; and the channels can be named after the mode. The steps the four-input
// processors share are the family base's (RoutingWizardSteps.h).

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <mutex>

void CRZ6Device::vApplyRoutingWizard(uint32_t ulMode, const uint8_t* pucLinks, const XoverInfo& cXover,
                                     bool bApplyXover, bool bReset)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (!pcCore || !pucLinks)
        return;

    // 1. The processing back to the family's defaults; matrix, FIR, limiter meters, names and the
    // rest of the record stay.
    if (bReset)
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        CRZ6ProcObjSet cDefaults;
        vInitSettingsSet(cDefaults);
        CRZ6ProcObjSet& s = m_cCurrentProcObjs;
        CInOutObjectSet<CRZ6ProcObjSet>::vResetChannels(s, cDefaults);
        std::copy(std::begin(cDefaults.m_cInputDEQ), std::end(cDefaults.m_cInputDEQ),
                  std::begin(s.m_cInputDEQ));
        std::copy(std::begin(cDefaults.m_cInputGEQ), std::end(cDefaults.m_cInputGEQ),
                  std::begin(s.m_cInputGEQ));
    }

    // 2-4. Outputs muted, the crossover, the matrix. The wizard's own matrix changes keep the mode
    // it stores (the window set the dialog flag; it is set here too for a caller without one).
    const bool bWasDialogOpen = m_bDialogOpen;
    m_bDialogOpen = true;
    vExecuteRoutingWizardSteps(
        *pcCore, m_ulDeviceId, RZ6_NUM_INPUTS, RZ6_NUM_OUTPUTS, ulMode, cXover, bApplyXover,
        RoutingWizardObjects{CRZ6ParameterTable::OBJ_GAIN, CRZ6ParameterTable::OBJ_MATRIX,
                             CRZ6ParameterTable::OBJ_DELAY, CRZ6ParameterTable::OBJ_FILTER,
                             CRZ6ParameterTable::OBJ_LIMITER, 16, 17, m_ulDeviceId});
    m_bDialogOpen = bWasDialogOpen;

    // 5-8. Mode and links into the record and to the unit with the names; each link group takes the
    // settings of its first member.
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        m_cCurrentMemoryInfo.ucRoutingMode = uint8_t(ulMode);
        std::memcpy(m_cCurrentMemoryInfo.ucLinks, pucLinks, RZ6_NUM_CHANNELS);
        vSendChannelNamesAndLinks();
        vCopyLinkGroups(pucLinks, RZ6_NUM_INPUTS, RZ6_NUM_OUTPUTS,
                        [this](uint32_t f, uint32_t t) { vCopyChannelSettings(f, t); });

        // 9. The settings went in by hand: the unit gets them as whole blocks.
        for (int32_t lBlock : {0, 1, 3, 4, 2})
            if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    }

    // 10-12. The panel shows the new state, its view built again and every graph's curves anew;
    // undo starts again; peers read the device again.
    if (IRZ6Panel* pcPanel = pcGetPanel())
        pcPanel->vSetView(pcPanel->nGetView());
    vRebuildPanelCurves();
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        vPostOrSendPanelMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(pcPanel));
    pcCore->vClearUndoRedo();
    PostUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    vExecuteDeviceResync(*pcCore, m_ulDeviceId);
}

void CRZ6Device::vRenameChannelsForRouting()
{
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        const uint32_t ulMode = m_cCurrentMemoryInfo.ucRoutingMode;
        if (ulMode > 7)
            return;
        const bool bLettered = bHasLetteredOutputs();
        for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
        {
            const std::string strName = strRoutingChannelName(ulMode, c, RZ6_NUM_INPUTS, bLettered);
            std::memset(m_cCurrentMemoryInfo.chChannelNames[c], 0, RZ6_CHANNEL_NAME_SIZE);
            std::memcpy(m_cCurrentMemoryInfo.chChannelNames[c], strName.data(),
                        std::min<size_t>(strName.size(), RZ6_CHANNEL_NAME_SIZE - 1));
        }
        if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, CSectionTransfer::RECORD_BLOCK))
            vAddCommsMessage(p);
    }
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        vPostOrSendPanelMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uint64_t>(pcPanel));
}

IRoutingWizardDevice::Traits CRZ6Device::cGetRoutingWizardTraits()
{
    Traits c;
    c.ulLinkInputs = RZ6_NUM_INPUTS;
    c.ulModelInputs = RZ6_NUM_INPUTS;
    c.ulModelOutputs = bHasLetteredOutputs() ? 6 : RZ6_NUM_OUTPUTS;
    c.ulFilterTypes = 12;
    return c;
}

void CRZ6Device::vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES])
{
    const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    ulMode = m_cCurrentMemoryInfo.ucRoutingMode;
    static_assert(sizeof m_cCurrentMemoryInfo.ucLinks == RZ6_NUM_INPUTS + NUM_LINK_OUTPUTS);
    std::memcpy(aucLinks, m_cCurrentMemoryInfo.ucLinks, sizeof m_cCurrentMemoryInfo.ucLinks);
}

uint32_t CRZ6Device::ulRunRoutingWizard()
{
    const int32_t nResult = CDeviceDialogs::nRunRoutingWizard(*this);
    return nResult > 0 ? uint32_t(nResult) : 0u;
}

void CRZ6Device::vRunRoutingDialog()
{
    // The wizard's own matrix changes keep the mode it sets while the flag is up.
    m_bDialogOpen = true;
    ulRunRoutingWizard();
}
