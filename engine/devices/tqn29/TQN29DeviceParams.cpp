// The TQN29 device's parameter access: the core's query interface answered from the family's parameter
// table (TQN29ParameterTable, which also keeps the road of a change), the control states, the re-read
// of every current setting, the names and links sent, and the outputs' reports of the unit.

#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/RestrictionWord.h"
#include "devices/common/InOutChannelFrameDecoder.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/WallRemoteGains.h"
#include "devices/tqn29/TQN29DeviceCommandSet.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/tqn29/TQN29ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

using TT = CTQN29ParameterTable;

CFilterObj* CTQN29Device::pcGetChannelObject(uint32_t ulOutput, uint32_t ulIndex)
{
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return nullptr;
    if (ulIndex < TQN29_NUM_PEQ_BANDS)
        return m_cCurrentProcObjs.pcGetPEQ(ulOutput, ulIndex);
    if (ulIndex == TQN29_NUM_PEQ_BANDS)
        return &m_cCurrentProcObjs.m_cHPF[ulOutput];
    if (ulIndex == TQN29_NUM_PEQ_BANDS + 1)
        return &m_cCurrentProcObjs.m_cLPF[ulOutput];
    return nullptr;
}

bool CTQN29Device::bIsParameterEnabled(const ParamRef& cRef)
{
    const CRestrictionWord cRestrictions = this->cRestrictions();
    if (cRef.ulChIdx == -1)
    {
        const int32_t m = cRef.ulMthd;
        if (m == 32 || m == 33)
            return !cRestrictions.bIsRestricted(TT::R_OUTPUT_EQ);
        const bool bEditing = m_bStaticIPSelected && bIsConnected();
        if (m == 42 || m == 44)
            return bEditing && m_sEditDeviceInfo.ucStaticIP == 1;
        if (m == 43 || m == 45)
            return bEditing;
        return true;
    }
    // An output's EQ switches (bypass all, force flat) hold no processing object of their own.
    if (cRef.ulObj == TT::OBJ_CHANNEL)
        return (cRef.ulMthd == TT::CH_EQ_BYPASS || cRef.ulMthd == TT::CH_FORCE_FLAT) &&
               !cRestrictions.bIsRestricted(TT::R_OUTPUT_EQ);
    const CParameterTable::Row* pcRow = m_cParams.pcFind(cRef);
    if (!pcRow || cRestrictions.bIsEditRestricted(pcRow->ulLockOptions))
        return false;
    CProcObj* pcObject = m_cParams.pcGetObject(cRef);
    return pcObject && pcObject->bIsParameterEnabled(cRef);
}

bool CTQN29Device::bIsParameterLocked(const ParamRef& cRef)
{
    return cRef.ulChIdx != -1 && CParameterTableDevice::bIsParameterLocked(cRef);
}

void CTQN29Device::vApplyPeerParameter(const CParamValue& cValue)
{
    static constexpr int32_t s_alTaken[] = {TT::DEV_NAME,
                                            15,
                                            17,
                                            TT::DEV_OUTPUT_NAME,
                                            32,
                                            37,
                                            TT::DEV_GPIO_FUNCTION,
                                            TT::DEV_GPIO_PRESET,
                                            1003,
                                            1004,
                                            1005,
                                            1006};
    // A preset stored or deleted, or a library loaded: the unit's presets are read again.
    static constexpr int32_t s_alPresetsChanged[] = {11, 13, 27};
    static constexpr int32_t s_alAllChanged[] = {12, 22};
    // 36 is the same command as 30: run here it would open the PIN window for the peer's press.
    static constexpr int32_t s_alLockChanged[] = {30, 36};
    static constexpr int32_t s_alIgnored[] = {24};
    static const CPeerParameterRules s_cRules{
        .fnIsUnitsOwn = [](int32_t lObject) { return lObject >= 5 && lObject <= 11; },
        .fnIsListedObject = [](int32_t lObject)
        { return lObject >= TT::OBJ_CHANNEL && lObject <= TT::OBJ_INPUT_GAIN; },
        .aTaken = s_alTaken,
        .aPresetsChanged = s_alPresetsChanged,
        .aAllChanged = s_alAllChanged,
        .aLockChanged = s_alLockChanged,
        .aIgnored = s_alIgnored,
    };
    vApplyPeerParameterByRules(cValue, s_cRules);
}

void CTQN29Device::vAskLockAgain()
{
    m_pcSync->vQueueRequest(TQN29_METHOD_DEVICE_INFO, 0);
}

bool CTQN29Device::bAskRemoteFileAgain()
{
    if (m_sDeviceInfo.ulFirmwareVersion >= TQN29_REMOTE_FILE_FIRMWARE)
    {
        m_cPendingRemoteFile.vClear();
        m_pcSync->vQueueRequest(TQN29_METHOD_GET_REMOTE_FILE_INFO, 0);
    }
    return true;
}

uint32_t CTQN29Device::ulGetParamType(const ParamRef& cRef)
{
    return TT::ulGetParamType(cRef);
}

void CTQN29Device::vSendChannelNamesAndLinks()
{
    const TQN29DeviceMemoryInfo& m = m_sCurrentMemoryInfo;
    uint8_t achNames[4 + sizeof m.acOutputNames + 1] = {};
    vPut32(achNames, TQN29_NAMES_WORD);
    std::memcpy(achNames + 4, m.acOutputNames, sizeof m.acOutputNames);
    achNames[sizeof achNames - 1] = m.ucLayout;
    uint8_t achLinks[4 * TQN29_NUM_OUTPUTS] = {};
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
        vPut32(achLinks + 4 * o, m.aulLinkMask[o]);
    for (const auto& [lMethod, pch, n] : {std::tuple{TQN29_METHOD_OUTPUT_NAMES, achNames, sizeof achNames},
                                          std::tuple{TQN29_METHOD_LINK_MASKS, achLinks, sizeof achLinks}})
    {
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, lMethod, static_cast<uint32_t>(n), pch, true);
        pMessage->m_ulTimeout = TQN29_NAMES_WAIT_MS;
        vAddCommsMessage(pMessage);
    }
}

void CTQN29Device::vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    // 139 a byte per output mute, then per output a byte per matrix mute; 136 the same as words of gain.
    wallremote::vApplyState(*this, TT::sWallRemoteGains(), ulMethod, ulLength, p, "TQN29");
}

void CTQN29Device::vRequestAllSettings()
{
    CTQN29DeviceSync& s = *m_pcSync;
    s.vQueueRequest(TQN29_METHOD_DEVICE_INFO, 0);
    s.cTransfer().vRequestRecord(0);
    s.vRequestCurrentSections();
    s.vQueueRequest(TQN29_METHOD_GET_GPIO_CONFIG, 0);
    if (m_sDeviceInfo.ulFirmwareVersion >= TQN29_NETWORK_NAMES_FIRMWARE)
    {
        s.vQueueRequest(TQN29_METHOD_GET_NETWORK_NAMES, 0, true);
        s.vQueueRequest(TQN29_METHOD_GET_NETWORK_NAMES, 1, true);
    }
}

void CTQN29Device::vUpdatePanels(const CParamValue& cValue)
{
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
    {
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}

// ---- Channel reports ------------------------------------------------------------------------------------

namespace
{
// An output's settings block (object -1, method 104): sixteen bands, the high- and low-pass, gain and
// limiter where every such unit has them, then the delay; no cross-points, no inputs.
CInOutChannelFrameDecoder::Layout cTQN29ReportLayout()
{
    CInOutChannelFrameDecoder::Layout L;
    L.pszFamily = "TQN29";
    L.ulOutputRecordSize = 392;
    L.ulOutputBands = TQN29_NUM_PEQ_BANDS;
    L.ulOutDelayAt = 388;
    L.lHeadroom = TQN29_LIMITER_OFFSET;
    L.lLowHeadroom = TQN29_LIMITER_OFFSET;
    return L;
}
} // namespace

std::shared_ptr<const CChannelFrameDecoder> CTQN29Device::pcMakeChannelFrameDecoder()
{
    static const CInOutChannelFrameDecoder::Layout s_cLayout = cTQN29ReportLayout();
    return std::make_shared<const CInOutChannelFrameDecoder>(s_cLayout, m_ulDeviceId, 0, ulGetNumOutputs(),
                                                             TQN29_NUM_OUTPUTS);
}

bool CTQN29Device::bApplyPreparedChannelFrame(CPreparedChannelFrame& cPrepared)
{
    // Only this family's decoder prepares this device's frames.
    auto* pcFrame = dynamic_cast<CInOutChannelFrameDecoder::CFrame*>(&cPrepared);
    if (!pcFrame)
        return false;
    CInOutChannelFrameDecoder::CFrame& f = *pcFrame;
    f.vWriteLines();
    if (f.m_bAck)
        return true;
    if (!f.m_bChannel)
        return false;
    // Every value tried on copies first: one the objects cannot hold refuses the whole frame, and the
    // output keeps the last good settings. A whole block does not mark the active preset modified.
    const bool bWasSuppressed = m_bSuppressPresetModified;
    if (f.m_bRecord)
        m_bSuppressPresetModified = true;
    const bool bApplied = f.m_cBatch.bApplyIfValidWithFlags(
        [this](const std::vector<CParamValue>& vecValues) { return bAllTakenByCopies(vecValues); },
        [this](const CParamValue& v, CExecuteFlags cFlags)
        { familycore::vExecuteThroughCore(*this, v, cFlags); });
    m_bSuppressPresetModified = bWasSuppressed;
    if (!bApplied)
        std::printf("TQN29 channel %d object %d report refused: values out of range\n", f.m_lChannel,
                    f.m_lObject);
    // A whole block answers its request; a single report does not, not even a change of ours with its
    // header waiting for its acknowledgement.
    if (!f.m_bRecord)
        bKeepRequestPastUnitReport(*this);
    return f.m_bRecord;
}
