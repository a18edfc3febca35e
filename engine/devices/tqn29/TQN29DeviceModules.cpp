// Modules on a TQN29: which outputs a module's ways may go to, the question before a load, the load
// itself, and the copy of one output onto another that the load and the output links use. A
// module's ways go to the outputs the assignment names, each converted into the output's objects
// and lock bytes by the family base (ModuleWayApply.h) and named after its way; outputs linked with
// a loaded one take its settings and name; the record and the sections that hold the outputs go to
// the unit.
//
// The bytes come from a file or a library: they are read whole, and the applied settings are checked
// before they are kept, so that a refused module leaves the device as it was and says why.

#include "devices/tqn29/TQN29Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/LibraryModuleOpening.h"
#include "devices/common/ModuleOutputAssignment.h"
#include "devices/common/ModuleWayApply.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/common/SectionTransfer.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/tqn29/TQN29ParameterTable.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// The outputs' limiters keep their thresholds against 22 dB.
constexpr int32_t TQN29_MODULE_LIMITER_OFFSET = 2200;

CModuleWayApply::Output cTQN29ModuleOutput(CTQN29ProcObjSet& S, uint32_t o)
{
    CModuleWayApply::Output r{&S.m_cOutputGain[o],
                              &S.m_cDelay[o],
                              &S.m_cHPF[o],
                              &S.m_cLPF[o],
                              &S.m_cLimiter[o],
                              {},
                              static_cast<int32_t>(o),
                              CTQN29ParameterTable::OBJ_LIMITER};
    for (uint32_t k = 0; k < CModuleWayApply::BANDS; ++k)
        r.apcBands[k] = &S.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + k];
    return r;
}

} // namespace

bool CTQN29Device::bCanAssignModuleChannels(const int32_t alAssignment[6])
{
    return bModuleOutputsUnlinked(alAssignment, m_sCurrentMemoryInfo.aulLinkMask, TQN29_NUM_OUTPUTS);
}

bool CTQN29Device::bConfirmModuleLoad(const int32_t alAssignment[6])
{
    return bConfirmModuleOutputs(alAssignment, m_sCurrentMemoryInfo.aulLinkMask, TQN29_NUM_OUTPUTS);
}

void CTQN29Device::vLoadModuleData(const CXPString& strText)
{
    bOpenLibraryModule(*this, strText, "TQN29", TQN29_MODULE_LIMITER_OFFSET);
}

void CTQN29Device::vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo)
{
    if (ulFrom >= TQN29_NUM_OUTPUTS || ulTo >= TQN29_NUM_OUTPUTS || ulFrom == ulTo)
        return;
    CTQN29ProcObjSet& S = m_cCurrentProcObjs;
    // The gains' and the delay's values; each keeps its own lock byte.
    for (CGainObj* a : {S.m_cOutputGain, S.m_cOffsetGain})
    {
        a[ulTo].m_lGain = a[ulFrom].m_lGain;
        a[ulTo].m_lExtraLevel1 = a[ulFrom].m_lExtraLevel1;
        a[ulTo].m_lExtraLevel2 = a[ulFrom].m_lExtraLevel2;
        a[ulTo].m_ucFlags = a[ulFrom].m_ucFlags;
    }
    S.m_cDelay[ulTo].m_ulDelay = S.m_cDelay[ulFrom].m_ulDelay;
    S.m_cDelay[ulTo].m_ulSecondDelay = S.m_cDelay[ulFrom].m_ulSecondDelay;
    S.m_cOutputMeter[ulTo] = S.m_cOutputMeter[ulFrom];
    for (uint32_t k = 0; k < TQN29_NUM_PEQ_BANDS; ++k)
        S.m_cPEQ[ulTo * TQN29_NUM_PEQ_BANDS + k] = S.m_cPEQ[ulFrom * TQN29_NUM_PEQ_BANDS + k];
    S.m_cHPF[ulTo] = S.m_cHPF[ulFrom];
    S.m_cLPF[ulTo] = S.m_cLPF[ulFrom];
    S.m_cLimiter[ulTo] = S.m_cLimiter[ulFrom];
}

bool CTQN29Device::bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                               bool)
{
    // The bytes are the operation's from the call on, whatever the outcome.
    const std::unique_ptr<uint8_t[]> pchOwned(pchData);
    auto pcModule = std::make_unique<CModuleWayRecords>();
    std::string strError;
    if (!bParseModuleData(pchData, ulSize, *pcModule, strError, TQN29_MODULE_LIMITER_OFFSET))
    {
        CModuleWayApply::vRefuse("TQN29", strError, strError.c_str());
        return false;
    }
    // Every assigned way placed before anything changes.
    std::vector<CModuleWayApply::Way> vecWays;
    if (!CModuleWayApply::bPlaceWays(*pcModule, alAssignment, TQN29_NUM_OUTPUTS, true, vecWays, strError))
    {
        CModuleWayApply::vRefuse("TQN29", strError, MODULE_LOAD_CORRUPT);
        return false;
    }
    CModuleInfo& m = pcModule->cModule;
    const bool bBandOption =
        m.cGetParameter(ParamRef{0, -2, 100, 118, 0, 0}).ulValue & CModuleWayApply::OPTION_BAND_LOCKS;

    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        // Applied in place, with the settings kept aside: values the unit's objects cannot hold put
        // everything back.
        const auto pcBefore = std::make_unique<CTQN29ProcObjSet>(m_cCurrentProcObjs);
        const TQN29DeviceMemoryInfo sBefore = m_sCurrentMemoryInfo;
        CTQN29ProcObjSet& S = m_cCurrentProcObjs;
        for (const CModuleWayApply::Way& w : vecWays)
        {
            const CModuleWayApply::Output cOutput = cTQN29ModuleOutput(S, w.ulOutput);
            CModuleWayApply::vApplyObjects(cOutput, pcModule->vecOutputs[w.ulWay], w);
            CModuleWayApply::vApplyLocks(cOutput, pcModule->vecLimits[w.ulWay], w, bBandOption);
            m_sCurrentMemoryInfo.vSetOutputName(
                w.ulOutput,
                m.cGetParameter(ParamRef{0, -2, 100, 103, 0, static_cast<int32_t>(w.ulWay)}).strValue);
        }
        for (const CModuleWayApply::Way& w : vecWays)
            for (uint32_t j = 0; j < TQN29_NUM_OUTPUTS; ++j)
                if (j != w.ulOutput && bIsOutputLinked(w.ulOutput, j))
                {
                    vCopyChannelSettings(w.ulOutput, j);
                    m_sCurrentMemoryInfo.vSetOutputName(j, m_sCurrentMemoryInfo.strGetOutputName(w.ulOutput));
                }
        if (!S.bIsValid())
        {
            m_cCurrentProcObjs = *pcBefore;
            m_sCurrentMemoryInfo = sBefore;
            CModuleWayApply::vRefuse("TQN29", "a converted value is out of range", MODULE_LOAD_CORRUPT);
            return false;
        }
        for (int32_t lBlock : {CSectionTransfer::RECORD_BLOCK, 0, 6, 7, 8, 9})
            if (CCommsMessage* p = m_pcSync->cTransfer().pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    }

    vRebuildPanelCurves();
    if (ITQN29Panel* pcPanel = pcFamilyPanel())
        pcPanel->vSetView(pcPanel->nGetView());
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    // Peers read the device's settings again.
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
        vExecuteDeviceResync(*pcCore, static_cast<int32_t>(m_ulDeviceId));
    return true;
}
