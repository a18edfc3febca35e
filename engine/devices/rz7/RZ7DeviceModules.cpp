// A module loaded into an RZ7's outputs: the module's ways (ModuleWayRecords.h) go to the outputs
// the assignment names, each converted into the output's objects and lock bytes by the family
// base (ModuleWayApply.h) and named after its way; outputs linked with a loaded one take its
// settings and name; the record and the output blocks go to the unit.
//
// The bytes come from a file or a library: they are read whole, and the applied settings are
// checked before they are kept, so that a refused module leaves the device as it was and says why.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/LibraryModuleOpening.h"
#include "devices/common/ModuleWayApply.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// The limiter thresholds of the first four outputs of a lettered model are kept against 14 dB.
constexpr uint32_t RZ7_MODULE_LOW_HEADROOM_OUTPUTS = 4;

} // namespace

void CRZ7Device::vLoadModuleData(const CXPString& strText)
{
    bOpenLibraryModule(*this, strText, "RZ7", nGetMaxGain(RZ7_NUM_CHANNELS - 1));
}

bool CRZ7Device::bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                             bool)
{
    // The bytes are the operation's from the call on, whatever the outcome.
    const std::unique_ptr<uint8_t[]> pchOwned(pchData);
    // A way's limiter is read against the headroom of the output it goes to: the first four outputs
    // of a lettered model have less, and the module is read once more for the ways that go there.
    auto pcModule = std::make_unique<CModuleWayRecords>();
    std::unique_ptr<CModuleWayRecords> pcLowHeadroom;
    std::string strError;
    bool bRead = bParseModuleData(pchData, ulSize, *pcModule, strError, nGetMaxGain(RZ7_NUM_CHANNELS - 1));
    const bool bLowHeadroomWay =
        bHasLetteredOutputs() && alAssignment &&
        std::any_of(alAssignment, alAssignment + 6,
                    [](int32_t l)
                    { return l >= 0 && static_cast<uint32_t>(l) < RZ7_MODULE_LOW_HEADROOM_OUTPUTS; });
    if (bRead && bLowHeadroomWay)
    {
        pcLowHeadroom = std::make_unique<CModuleWayRecords>();
        bRead = bParseModuleData(pchData, ulSize, *pcLowHeadroom, strError, nGetMaxGain(RZ7_NUM_INPUTS));
    }
    if (!bRead)
    {
        CModuleWayApply::vRefuse("RZ7", strError, strError.c_str());
        return false;
    }
    // Every assigned way placed before anything changes.
    std::vector<CModuleWayApply::Way> vecWays;
    if (!CModuleWayApply::bPlaceWays(*pcModule, alAssignment, ulGetNumOutputs(), true, vecWays, strError))
    {
        CModuleWayApply::vRefuse("RZ7", strError, MODULE_LOAD_CORRUPT);
        return false;
    }
    CModuleInfo& m = pcModule->cModule;
    const bool bBandOption =
        m.cGetParameter(ParamRef{0, -2, 100, 118, 0, 0}).ulValue & CModuleWayApply::OPTION_BAND_LOCKS;
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        // Applied in place, with the settings kept aside: values the unit's objects cannot hold put
        // everything back.
        const auto pcBefore = std::make_unique<CRZ7ProcObjSet>(m_cCurrentProcObjs);
        const RZ7DeviceMemoryInfo sBefore = m_cCurrentMemInfo;
        CRZ7ProcObjSet& S = m_cCurrentProcObjs;
        for (const CModuleWayApply::Way& w : vecWays)
        {
            // A way's limiter as read against the headroom of its output.
            const bool bLowHeadroom = pcLowHeadroom && w.ulOutput < RZ7_MODULE_LOW_HEADROOM_OUTPUTS;
            const CModuleWayApply::Output cOutput =
                CModuleWayApply::cOutputOf(S, w.ulOutput, CRZ7ParameterTable::OBJ_LIMITER);
            CModuleWayApply::vApplyObjects(
                cOutput, (bLowHeadroom ? *pcLowHeadroom : *pcModule).vecOutputs[w.ulWay], w);
            CModuleWayApply::vApplyLocks(cOutput, pcModule->vecLimits[w.ulWay], w, bBandOption);
            m_cCurrentMemInfo.vSetChannelName(
                RZ7_NUM_INPUTS + w.ulOutput,
                m.cGetParameter(ParamRef{0, -2, 100, 103, 0, static_cast<int32_t>(w.ulWay)}).strValue);
        }
        for (const CModuleWayApply::Way& w : vecWays)
        {
            const uint32_t s = w.ulOutput;
            for (uint32_t j = 0; j < RZ7_NUM_OUTPUTS; ++j)
                if (j != s && (m_cCurrentMemInfo.aucLinkMask[RZ7_NUM_INPUTS + s] & (1u << j)))
                {
                    vCopyChannelSettings(RZ7_NUM_INPUTS + s, RZ7_NUM_INPUTS + j);
                    m_cCurrentMemInfo.vSetChannelName(
                        RZ7_NUM_INPUTS + j, m_cCurrentMemInfo.strGetChannelName(RZ7_NUM_INPUTS + s));
                }
        }
        if (!S.bIsValid())
        {
            m_cCurrentProcObjs = *pcBefore;
            m_cCurrentMemInfo = sBefore;
            CModuleWayApply::vRefuse("RZ7", "a converted value is out of range", MODULE_LOAD_CORRUPT);
            return false;
        }
        for (int32_t lBlock : {CSectionTransfer::RECORD_BLOCK, 2, 5, 6})
            if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    }

    if (IRZ7Panel* pcPanel = pcFamilyPanel())
    {
        pcPanel->vSetEQCurvesDirty();
        pcPanel->vSetView(pcPanel->nGetView());
    }
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    // Peers and links read the device's settings again.
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
        vExecuteDeviceResync(*pcCore, static_cast<int32_t>(m_ulDeviceId));
    return true;
}
