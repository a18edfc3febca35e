// Modules on an RZ6: which outputs a module's ways may go to, the question before a load, and the
// load itself. A module is a multi-way output strip saved in the output channel format of the
// family base (ModuleWayRecords.h); each way is converted into the objects and lock bytes of the
// output it is assigned to.
//
// The module bytes come from a file or a library: they are read whole and every value is checked
// before anything of the settings changes, so that a refused module leaves the device as it was
// and says why.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/LibraryModuleOpening.h"
#include "devices/common/ModuleOutputAssignment.h"
#include "devices/common/ModuleWayApply.h"
#include "devices/common/ModuleWayRecords.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6ParameterTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr char RZ6_MODULE_FIR_INCOMPATIBLE[] =
    "Could not load module.\n\n Current FIR config not compatible with module FIR config";
constexpr char RZ6_MODULE_FIR_TOO_MANY[] =
    "Could not load module.\n\nTotal number of FIR taps exceeds maximum";
// Taps the unit filters at most, over all its FIR outputs.
constexpr uint32_t RZ6_MODULE_FIR_BUDGET = 2048;
// Module dual-band limiters keep their thresholds against 0 dB as the RZ6's limiters do.
constexpr int32_t RZ6_MODULE_LIMITER_OFFSET = 2200;
using RZ6ModuleWay = CModuleWayApply::Way;

// The way's coefficients as the unit's fixed point (x 2^24), first tap first; false for one that
// 32 bits cannot hold.
bool bRZ6ModuleTaps(const COutputFIRObj& cFIR, int32_t* plTaps)
{
    for (uint32_t t = 0; t < RZ6_FIR_TAPS; ++t)
    {
        const double d = double(cFIR.m_afCoefficients[COutputFIRObj::TAPS - 1 - t]);
        if (!std::isfinite(d) || std::fabs(d) >= 128.0)
            return false;
        plTaps[t] = int32_t(std::trunc(d * 16777216.0));
    }
    return true;
}

// Way w's objects into output o (current settings), and its FIR taps when the way carries them.
void vRZ6ApplyModuleWay(CRZ6ProcObjSet& S, const COutputChannelRecord& cWay, const RZ6ModuleWay& w,
                        const int32_t* plTaps)
{
    CModuleWayApply::vApplyObjects(CModuleWayApply::cOutputOf(S, w.ulOutput, CRZ6ParameterTable::OBJ_LIMITER),
                                   cWay, w);
    if (plTaps)
        std::memcpy(S.plGetFIRTaps(w.ulOutput), plTaps, RZ6_FIR_TAPS * sizeof(int32_t));
}

} // namespace

bool CRZ6Device::bCanAssignModuleChannels(const int32_t alAssignment[6])
{
    return bModuleOutputsUnlinked(alAssignment, m_cCurrentMemoryInfo.ucLinks + RZ6_NUM_INPUTS,
                                  RZ6_NUM_OUTPUTS);
}

bool CRZ6Device::bConfirmModuleLoad(const int32_t alAssignment[6])
{
    return bConfirmModuleOutputs(alAssignment, m_cCurrentMemoryInfo.ucLinks + RZ6_NUM_INPUTS,
                                 RZ6_NUM_OUTPUTS);
}

void CRZ6Device::vLoadModuleData(const CXPString& strText)
{
    bOpenLibraryModule(*this, strText, "RZ6", RZ6_MODULE_LIMITER_OFFSET);
}

bool CRZ6Device::bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                             bool)
{
    // The bytes are the operation's from the call on, whatever the outcome.
    const std::unique_ptr<uint8_t[]> pchOwned(pchData);
    auto pcModule = std::make_unique<CModuleWayRecords>();
    std::string strError;
    // The first word is the library's archive header; the blob follows.
    if (!bParseModuleData(pchData, ulSize, *pcModule, strError, RZ6_MODULE_LIMITER_OFFSET))
    {
        CModuleWayApply::vRefuse("RZ6", strError, strError.c_str());
        return false;
    }
    CModuleInfo& m = pcModule->cModule;
    const bool bBandOption =
        m.cGetParameter(ParamRef{0, -2, 100, 118, 0, 0}).ulValue & CModuleWayApply::OPTION_BAND_LOCKS;

    // Every assigned way read and converted before anything changes: its bands and its FIR taps.
    std::vector<RZ6ModuleWay> vecWays;
    if (!CModuleWayApply::bPlaceWays(*pcModule, alAssignment, RZ6_NUM_OUTPUTS, false, vecWays, strError))
    {
        CModuleWayApply::vRefuse("RZ6", strError, MODULE_LOAD_CORRUPT);
        return false;
    }
    std::vector<uint32_t> vecWayIndex;
    std::vector<std::unique_ptr<int32_t[]>> vecTaps;
    for (const RZ6ModuleWay& w : vecWays)
    {
        std::unique_ptr<int32_t[]> plTaps;
        const COutputChannelRecord& cWay = pcModule->vecOutputs[w.ulWay];
        if (cWay.m_cFIR.m_ulFlags & COutputFIRObj::FLAG_COEFFICIENTS)
        {
            plTaps = std::make_unique<int32_t[]>(RZ6_FIR_TAPS);
            if (!bRZ6ModuleTaps(cWay.m_cFIR, plTaps.get()))
            {
                CModuleWayApply::vRefuse("RZ6",
                                         "way " + std::to_string(w.ulWay + 1) + " cannot go to output " +
                                             std::to_string(w.ulOutput),
                                         MODULE_LOAD_CORRUPT);
                return false;
            }
        }
        vecWayIndex.push_back(w.ulWay);
        vecTaps.push_back(std::move(plTaps));
    }

    const char* pszRefusal = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        RZ6DeviceMemoryInfo& M = m_cCurrentMemoryInfo;
        const uint32_t T = ulGetMaxFIRTaps(M.ucFIRMode);
        uint64_t ullTotal = uint64_t(T) * uint32_t(std::popcount(uint32_t(M.ucFIRChannelMask)));
        for (size_t n = 0; n < vecWays.size(); ++n)
        {
            const uint32_t ulTaps = uint32_t(pcModule->vecOutputs[vecWayIndex[n]].m_cFIR.m_lTaps);
            if (ulTaps > T)
                pszRefusal = RZ6_MODULE_FIR_INCOMPATIBLE;
            ullTotal += ulTaps;
            if (M.ucFIRChannelMask & (1u << vecWays[n].ulOutput))
                ullTotal -= T;
        }
        if (!pszRefusal && ullTotal > RZ6_MODULE_FIR_BUDGET)
            pszRefusal = RZ6_MODULE_FIR_TOO_MANY;

        if (!pszRefusal)
        {
            // Applied in place under the lock, with the settings kept aside: converted values the
            // unit's objects cannot hold put everything back.
            const auto pcBefore = std::make_unique<CRZ6ProcObjSet>(m_cCurrentProcObjs);
            const RZ6DeviceMemoryInfo sBefore = M;
            CRZ6ProcObjSet& S = m_cCurrentProcObjs;
            for (size_t n = 0; n < vecWays.size(); ++n)
            {
                const uint32_t o = vecWays[n].ulOutput;
                const uint32_t i = vecWayIndex[n];
                vRZ6ApplyModuleWay(S, pcModule->vecOutputs[i], vecWays[n], vecTaps[n].get());
                if (vecTaps[n])
                    M.ucFIRChannelMask = uint8_t(M.ucFIRChannelMask | (1u << o));
                CModuleWayApply::vApplyLocks(
                    CModuleWayApply::cOutputOf(S, o, CRZ6ParameterTable::OBJ_LIMITER), pcModule->vecLimits[i],
                    vecWays[n], bBandOption);
                const std::string strName =
                    m.cGetParameter(ParamRef{0, -2, 100, 103, 0, int32_t(i)}).strValue.m_strString;
                char* pchName = M.chChannelNames[RZ6_NUM_INPUTS + o];
                std::memset(pchName, 0, RZ6_CHANNEL_NAME_SIZE);
                std::memcpy(pchName, strName.data(),
                            std::min<size_t>(strName.size(), RZ6_CHANNEL_NAME_SIZE - 1));
            }
            for (const RZ6ModuleWay& w : vecWays)
                for (uint32_t j = 0; j < RZ6_NUM_OUTPUTS; ++j)
                    if (j != w.ulOutput && (M.ucLinks[RZ6_NUM_INPUTS + w.ulOutput] & (1u << j)))
                    {
                        vCopyChannelSettings(RZ6_NUM_INPUTS + w.ulOutput, RZ6_NUM_INPUTS + j);
                        std::memcpy(M.chChannelNames[RZ6_NUM_INPUTS + j],
                                    M.chChannelNames[RZ6_NUM_INPUTS + w.ulOutput], RZ6_CHANNEL_NAME_SIZE);
                    }
            if (!S.bIsValid())
            {
                m_cCurrentProcObjs = *pcBefore;
                M = sBefore;
                pszRefusal = MODULE_LOAD_CORRUPT;
            }
            else
            {
                for (int32_t lBlock : {CSectionTransfer::RECORD_BLOCK, 3, 4, 2})
                    if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                        vAddCommsMessage(p);
                vSendFIRSettingsOf(0);
            }
        }
    }
    if (pszRefusal)
    {
        CModuleWayApply::vRefuse("RZ6", pszRefusal, pszRefusal);
        return false;
    }

    // The outputs' curves, and the view shown again with the names and locks the module brought.
    vRefreshPanelCurves(RZ6_CURVES_PEQ);
    if (IRZ6Panel* pcPanel = pcGetPanel())
        pcPanel->vSetView(pcPanel->nGetView());
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    vPostOrSendPanelRedraw(pcCore, pcGetControlPanel());
    if (pcCore)
    {
        // Peers and links read the device's settings again.
        CParamValue cChanged(ParamRef{int32_t(m_ulDeviceId), -1, 0, 1009, 0, 0});
        cChanged.ulValueType = PVT_INTEGER;
        cChanged.ulValue = 0;
        pcCore->ulExecuteCommand(cChanged, nullptr, nullptr,
                                 CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }
    return true;
}
