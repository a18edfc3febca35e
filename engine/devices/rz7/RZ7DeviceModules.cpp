// A module loaded into an RZ7's outputs: the module's ways (ModuleWayRecords.h) go to the outputs
// the assignment names, each converted into the output's objects and lock bytes by the family
// base (ModuleWayApply.h) and named after its way; outputs linked with a loaded one take its
// settings and name; the record and the output blocks go to the unit.
//
// The bytes come from a file or a library: they are read whole, and the applied settings are
// checked before they are kept, so that a refused module leaves the device as it was and says why.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/ModuleWayApply.h"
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

using RZ7ModuleApply = CModuleWayApply<CRZ7ProcObjSet>;
constexpr uint32_t RZ7_MODULE_MAX_WAYS = 6;
// The limiter thresholds of the first four outputs of a lettered model are kept against 14 dB.
constexpr uint32_t RZ7_MODULE_LOW_HEADROOM_OUTPUTS = 4;

void vRZ7RefuseModule(const std::string& strWhy, const char* pszTold)
{
    std::printf("RZ7 module refused: %s\n", strWhy.c_str());
    std::fflush(stdout);
    CAskingWindows::bShowMessageBox(CXPString(pszTold), 0);
}

} // namespace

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
        std::any_of(alAssignment, alAssignment + RZ7_MODULE_MAX_WAYS,
                    [](int32_t l)
                    { return l >= 0 && static_cast<uint32_t>(l) < RZ7_MODULE_LOW_HEADROOM_OUTPUTS; });
    if (bRead && bLowHeadroomWay)
    {
        pcLowHeadroom = std::make_unique<CModuleWayRecords>();
        bRead = bParseModuleData(pchData, ulSize, *pcLowHeadroom, strError, nGetMaxGain(RZ7_NUM_INPUTS));
    }
    if (!bRead)
    {
        vRZ7RefuseModule(strError, strError.c_str());
        return false;
    }
    CModuleInfo& m = pcModule->cModule;
    const uint32_t ulWays = m.cGetParameter(ParamRef{0, -2, 100, 111, 0, 0}).ulValue;
    const bool bBandOption =
        m.cGetParameter(ParamRef{0, -2, 100, 118, 0, 0}).ulValue & RZ7ModuleApply::OPTION_BAND_LOCKS;
    // Every assigned way placed before anything changes: at most six ways, each to its own output.
    struct SLoadedWay
    {
        RZ7ModuleApply::Way cWay;
        const COutputChannelRecord* pcOutput;
        const COutputEditLimits* pcLimits;
        std::string strName;
    };
    std::vector<SLoadedWay> vecWays;
    const size_t nWays = std::min<size_t>(
        {ulWays, RZ7_MODULE_MAX_WAYS, pcModule->vecOutputs.size(), pcModule->vecLimits.size()});
    for (uint32_t k = 0; alAssignment && k < nWays; ++k)
    {
        const int32_t lOutput = alAssignment[k];
        if (lOutput == -1)
            continue;
        SLoadedWay w{};
        w.cWay.ulOutput = static_cast<uint32_t>(lOutput);
        const bool bTwice =
            std::any_of(vecWays.begin(), vecWays.end(),
                        [&](const SLoadedWay& x) { return x.cWay.ulOutput == w.cWay.ulOutput; });
        if (lOutput < 0 || static_cast<uint32_t>(lOutput) >= ulGetNumOutputs() || bTwice ||
            !RZ7ModuleApply::bMapBands(pcModule->vecOutputs[k], w.cWay, true))
        {
            vRZ7RefuseModule("way " + std::to_string(k + 1) + " cannot go to output " +
                                 std::to_string(lOutput),
                             MODULE_LOAD_CORRUPT);
            return false;
        }
        const bool bLowHeadroom = pcLowHeadroom && w.cWay.ulOutput < RZ7_MODULE_LOW_HEADROOM_OUTPUTS;
        w.pcOutput = &(bLowHeadroom ? *pcLowHeadroom : *pcModule).vecOutputs[k];
        w.pcLimits = &pcModule->vecLimits[k];
        w.strName =
            m.cGetParameter(ParamRef{0, -2, 100, 103, 0, static_cast<int32_t>(k)}).strValue.m_strString;
        vecWays.push_back(std::move(w));
    }

    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        // Applied in place, with the settings kept aside: values the unit's objects cannot hold put
        // everything back.
        const auto pcBefore = std::make_unique<CRZ7ProcObjSet>(m_cCurrentProcObjs);
        const RZ7DeviceMemoryInfo sBefore = m_cCurrentMemInfo;
        CRZ7ProcObjSet& S = m_cCurrentProcObjs;
        for (const SLoadedWay& w : vecWays)
        {
            RZ7ModuleApply::vApplyObjects(S, *w.pcOutput, w.cWay, CRZ7ParameterTable::OBJ_LIMITER);
            RZ7ModuleApply::vApplyLocks(S, *w.pcLimits, w.cWay, bBandOption);
            m_cCurrentMemInfo.vSetChannelName(RZ7_NUM_INPUTS + w.cWay.ulOutput, CXPString(w.strName));
        }
        for (const SLoadedWay& w : vecWays)
        {
            const uint32_t s = w.cWay.ulOutput;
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
            vRZ7RefuseModule("a converted value is out of range", MODULE_LOAD_CORRUPT);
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
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
    {
        // Peers and links read the device's settings again.
        CParamValue cChanged(ParamRef{static_cast<int32_t>(m_ulDeviceId), -1, 0, 1009, 0, 0});
        cChanged.ulValueType = PVT_INTEGER;
        cChanged.ulValue = 0;
        pcCore->ulExecuteCommand(cChanged, nullptr, nullptr,
                                 CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }
    return true;
}
