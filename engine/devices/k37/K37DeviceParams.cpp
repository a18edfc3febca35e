// Parameter access of a K37 device: a channel reference names one processing object of the
// current settings image and that object answers; device references (channel -1) are answered
// here. The lock options of a locked device take part only in the "enabled" answer; peers share
// every change except meters and panel-only state.
//
// Nothing here takes the comms mutex: reads of the image race only with writers of whole images,
// which hold it themselves.

#include "devices/k37/K37Device.h"

#include "core/Core.h"
#include "devices/k37/K37Panel.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <vector>

namespace
{

constexpr uint32_t LOCK_CODE_MASK = 0xFFFF;

// Meters of a device that is not connected.
constexpr int32_t METER_LEVEL_OFFLINE = -20000;

// Channel functions of object -1.
constexpr int32_t CHANNEL_EQ_BYPASS = 33;
constexpr int32_t CHANNEL_EQ_RESET = 34;

// Device methods (channel -1) answered here.
enum EDeviceMethod : int32_t
{
    DEV_SELECT_CHANNEL_LINKED = 6,
    DEV_NAME = 7,
    DEV_OVERVIEW_A = 8,
    DEV_OVERVIEW_B = 9,
    DEV_FIRMWARE_WINDOW = 10,
    DEV_PRESET = 17,
    DEV_RECALL_FLAG = 18,
    DEV_CHANNEL_NAME = 20,
    DEV_ROUTING_MODE = 22,
    DEV_AES_SETUP = 26,
    DEV_LINKED_NAMES = 29,
    DEV_ACTIVE_PRESET_NAME = 30,
    DEV_BAND_CURVES = 32,
    DEV_EQ_BYPASS = 33,
    DEV_EQ_RESET = 34,
    DEV_ONLINE_TEXT = 35,
    DEV_RESYNC = 1009,
};

// Lock-option bits.
constexpr uint32_t OPT_EDIT_INPUT_GAINS = 1u << 0;
constexpr uint32_t OPT_EDIT_INPUT_EQ = 1u << 2;
constexpr uint32_t OPT_EDIT_INPUT_DEQ = 1u << 4;
constexpr uint32_t OPT_EDIT_INPUT_DELAY = 1u << 6;
constexpr uint32_t OPT_EDIT_INPUT_COMP = 1u << 8;
constexpr uint32_t OPT_EDIT_MATRIX = 1u << 10;
constexpr uint32_t OPT_EDIT_OUTPUT_GAINS = 1u << 12;
constexpr uint32_t OPT_EDIT_OUTPUT_EQ = 1u << 14;
constexpr uint32_t OPT_EDIT_OUTPUT_DEQ = 1u << 16;
constexpr uint32_t OPT_EDIT_OUTPUT_DELAY = 1u << 18;
constexpr uint32_t OPT_EDIT_OUTPUT_LIMITERS = 1u << 20;
constexpr uint32_t OPT_INPUT_PHASE = 1u << 22;
constexpr uint32_t OPT_OUTPUT_PHASE = 1u << 23;
constexpr uint32_t OPT_EDIT_OUTPUT_MUTES = 1u << 24;

const char* const s_apszRoutingModes[] = {
    "Routing Mode : Mix Matrix",    "Routing Mode : Free Routing",
    "Routing Mode : 1x8 Crossover", "Routing Mode : 2x4 Crossover",
    "Routing Mode : 4x2 Crossover", "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover", "Routing Mode : 2x2 Crossover + 2 Aux",
};

CParamValue cText(const ParamRef& cRef, const CXPString& str)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = str;
    return v;
}

CParamValue cValueOf(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
{
    CParamValue v(cRef);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    return v;
}

CParamValue cLevel(const ParamRef& cRef, int32_t lLevel)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_LEVEL;
    v.lValue = lLevel;
    return v;
}

void vPrintUnhandled(const ParamRef& r)
{
    std::printf(
        "Unhandled Parameter Received. ParamRef: ulChIdx=%d ulObj=%d ulMthd=%d ulExData1=%d ulExData2=%d \n",
        r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2);
}

bool bIsMeterObject(int32_t lObject)
{
    return lObject >= K37_OBJ_LEVEL_METER && lObject <= K37_OBJ_DYNAMICS_METER;
}

} // namespace

// ---- Resolution ---------------------------------------------------------------------------------

CFilterObj* CK37Device::pcGetChannelObject(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentSettings.pcGetFilter(ulChannel, ulBand);
}

CDEQObj* CK37Device::pcGetChannelDynEQ(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentSettings.pcGetDynEQ(ulChannel, ulBand);
}

CProcObj* CK37Device::pcResolveObject(const ParamRef& cRef)
{
    const uint32_t c = static_cast<uint32_t>(cRef.ulChIdx);
    if (c >= K37_NUM_CHANNELS)
        return nullptr;
    const bool bInput = bIsK37Input(c);
    const uint32_t o = c - K37_NUM_INPUTS; // meaningful for outputs only
    const uint32_t ulBand = static_cast<uint32_t>(cRef.ulExData1);
    CK37ProcObjSet& s = m_cCurrentSettings;

    switch (cRef.ulObj)
    {
    case K37_OBJ_GAIN:
        return &s.m_cChannelGain[c];
    case K37_OBJ_MATRIX:
        return bInput ? nullptr : s.pcGetMatrixGain(static_cast<uint32_t>(cRef.ulExData2), o);
    case K37_OBJ_DELAY:
        return &s.m_cDelay[c];
    case K37_OBJ_FILTER:
        return s.pcGetFilter(c, ulBand);
    case K37_OBJ_LIMITER:
        return bInput ? nullptr : &s.m_cLimiter[o];
    case K37_OBJ_COMPRESSOR:
        return bInput ? &s.m_cCompressor[c] : nullptr;
    case K37_OBJ_DYN_EQ:
        return s.pcGetDynEQ(c, ulBand);
    case K37_OBJ_LEVEL_METER:
        return &s.m_cChannelMeter[c];
    case K37_OBJ_LIMITER_METER:
        return bInput ? nullptr : &s.m_cLimiterMeter[o];
    case K37_OBJ_DYN_EQ_METER:
        if (ulBand >= K37_DEQ_BANDS)
            return nullptr;
        return bInput ? &s.m_cInputDynEQMeter[c * K37_DEQ_BANDS + ulBand]
                      : &s.m_cOutputDynEQMeter[o * K37_DEQ_BANDS + ulBand];
    case K37_OBJ_DYNAMICS_METER:
        // Outputs share the limiter's gain-reduction meter.
        return bInput ? &s.m_cCompressorMeter[c] : &s.m_cLimiterMeter[o];
    default:
        return nullptr;
    }
}

bool CK37Device::bIsChannelLinked(uint32_t ulChannelA, uint32_t ulChannelB) const
{
    if (ulChannelA >= K37_NUM_CHANNELS || ulChannelB >= K37_NUM_CHANNELS)
        return false;
    if (bIsK37Input(ulChannelA) != bIsK37Input(ulChannelB))
        return false;
    const uint32_t ulBit = bIsK37Input(ulChannelB) ? ulChannelB : ulChannelB - K37_NUM_INPUTS;
    return (m_sCurrentMemoryInfo.ucLinks[ulChannelA] >> ulBit) & 1u;
}

bool CK37Device::bGetPresetRecallFlag(uint32_t ulPreset, uint32_t ulFlag) const
{
    if (ulPreset >= K37_NUM_PRESETS || !m_ucPresetUsed[ulPreset])
        return false;
    const uint32_t ulFlags = m_sPresetMemoryInfo[ulPreset].ulRecallFlags;
    if (ulFlag <= 3)
        return (ulFlags & (1u << ulFlag)) == 0; // stored inverted
    if (ulFlag == 4)
        return (ulFlags & 0x10u) != 0;
    return false;
}

bool CK37Device::bIsLockInForce() const
{
    const uint32_t ulWord = m_sDeviceInfo.m_ulLockCode;
    return (ulWord & LOCK_CODE_MASK) != 0 && (ulWord & K37_LOCK_MODE_RESTRICTED) != 0;
}

bool CK37Device::bIsLockOptionSet(uint32_t ulMask) const
{
    return bIsLockInForce() && (m_sDeviceInfo.m_ulLockOptions & ulMask) != 0;
}

// ---- Values -------------------------------------------------------------------------------------

CParamValue CK37Device::cGetParameter(const ParamRef& cRef)
{
    if (cRef.ulChIdx == -1)
    {
        const uint32_t ulExData1 = static_cast<uint32_t>(cRef.ulExData1);
        const uint32_t ulExData2 = static_cast<uint32_t>(cRef.ulExData2);
        IK37Panel* pcPanel = m_pcControlPanel.get();
        switch (cRef.ulMthd)
        {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            if (!pcPanel)
                return CParamValue();
            return cValueOf(cRef, PVT_ONOFF, pcPanel->nGetView() == cRef.ulMthd ? 1 : 0);
        case DEV_SELECT_CHANNEL_LINKED:
            if (!pcPanel)
                return CParamValue();
            return cValueOf(
                cRef, PVT_ONOFF,
                bIsChannelLinked(static_cast<uint32_t>(cRef.ulObj), pcPanel->ulGetSelectedChannel()) ? 1 : 0);
        case DEV_NAME:
            return cText(cRef, m_strName);
        case DEV_OVERVIEW_A:
        case DEV_OVERVIEW_B:
            if (!pcPanel)
                return CParamValue();
            return cValueOf(cRef, PVT_ONOFF,
                            pcPanel->nGetView() == 0 &&
                                    pcPanel->ulGetOverviewMode() == static_cast<uint32_t>(cRef.ulMthd)
                                ? 1
                                : 0);
        case DEV_FIRMWARE_WINDOW:
            return cValueOf(cRef, PVT_ONOFF, 0);
        case DEV_PRESET:
            if (ulExData2 == 0 && ulExData1 < K37_NUM_PRESETS)
                return cText(cRef, m_ucPresetUsed[ulExData1] ? m_sPresetMemoryInfo[ulExData1].strGetName()
                                                             : CXPString("--"));
            if (ulExData2 == 0 && ulExData1 == K37_NUM_PRESETS)
                return cValueOf(cRef, PVT_INTEGER, m_ulSelectedPreset);
            if (ulExData1 < K37_NUM_PRESETS)
                return cValueOf(cRef, PVT_ONOFF, m_ucPresetUsed[ulExData1] ? 1 : 0);
            return cValueOf(cRef, PVT_ONOFF, bGetPresetRecallFlag(ulExData1, ulExData2) ? 1 : 0);
        case DEV_RECALL_FLAG:
            return cValueOf(cRef, PVT_ONOFF, bGetPresetRecallFlag(ulExData1, ulExData2) ? 1 : 0);
        case DEV_CHANNEL_NAME:
            return cText(cRef, m_sCurrentMemoryInfo.strGetChannelName(static_cast<uint32_t>(cRef.ulObj)));
        case DEV_ROUTING_MODE:
        {
            const uint32_t ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
            const size_t nModes = sizeof s_apszRoutingModes / sizeof s_apszRoutingModes[0];
            return cText(cRef, ulMode < nModes ? CXPString(s_apszRoutingModes[ulMode]) : CXPString());
        }
        case DEV_AES_SETUP:
            return cValueOf(cRef, PVT_INTEGER,
                            ulExData1 < 8 ? (m_sDeviceInfo.m_ucAESSetup >> ulExData1) & 1u : 0);
        case DEV_LINKED_NAMES:
        {
            const uint32_t ulChannel = static_cast<uint32_t>(cRef.ulObj);
            CXPString strNames;
            bool bFirst = true;
            for (uint32_t k = 0; k < K37_NUM_CHANNELS; ++k)
            {
                if (!bIsChannelLinked(ulChannel, k))
                    continue;
                if (!bFirst)
                    strNames += CXPString(" \\ ");
                strNames += m_sCurrentMemoryInfo.strGetChannelName(k);
                bFirst = false;
            }
            return cText(cRef, strNames);
        }
        case DEV_ACTIVE_PRESET_NAME:
        {
            const uint32_t ulActive = m_sDeviceInfo.m_ucPresetFlags & 0x7Fu;
            if (ulActive == 0 || ulActive > K37_NUM_PRESETS)
                return cText(cRef, CXPString());
            CXPString strName = (m_sDeviceInfo.m_ucPresetFlags & 0x80u) ? CXPString("*") : CXPString();
            strName += m_sPresetMemoryInfo[ulActive - 1].strGetName();
            return cText(cRef, strName);
        }
        case DEV_BAND_CURVES:
            return cValueOf(cRef, PVT_ONOFF, m_bShowBandCurves ? 1 : 0);
        case DEV_EQ_BYPASS: // names no channel
        case DEV_EQ_RESET:  // a command that is always executed
            return cValueOf(cRef, PVT_ONOFF, 0);
        case DEV_ONLINE_TEXT:
            return cText(cRef, CXPString(m_bConnected ? "Online" : "Offline"));
        case DEV_RESYNC:
            // Every execution of the command differs from this.
            return cValueOf(cRef, PVT_INTEGER, 0xFFFFFFFFu);
        default:
            return CParamValue();
        }
    }

    const uint32_t c = static_cast<uint32_t>(cRef.ulChIdx);
    if (c >= K37_NUM_CHANNELS)
        return CParamValue();

    if (cRef.ulObj == K37_OBJ_CHANNEL)
    {
        if (cRef.ulMthd == CHANNEL_EQ_BYPASS)
            return cValueOf(cRef, PVT_ONOFF, m_bEQBypassed[c]);
        if (cRef.ulMthd == CHANNEL_EQ_RESET)
            return cValueOf(cRef, PVT_ONOFF, 0);
        return CParamValue();
    }

    CProcObj* pcObject = pcResolveObject(cRef);
    if (!pcObject)
        return CParamValue();

    // The threshold line of a level meter: an output shows its limiter threshold below the
    // model's headroom, an input shows none.
    if (cRef.ulObj == K37_OBJ_LEVEL_METER && cRef.ulMthd == 1)
    {
        if (bIsK37Input(c))
            return cLevel(cRef, 0);
        ParamRef cLimiterRef = cRef;
        cLimiterRef.ulObj = K37_OBJ_LIMITER;
        cLimiterRef.ulMthd = CLimiterObj::THRESHOLD;
        const CParamValue cThreshold =
            m_cCurrentSettings.m_cLimiter[c - K37_NUM_INPUTS].cGetParameter(cLimiterRef);
        return cLevel(cRef, cThreshold.lValue - nGetMaxInputGain());
    }

    // No live meters without a connection.
    if (bIsMeterObject(cRef.ulObj) && !m_bConnected)
    {
        const bool bLevel = cRef.ulObj == K37_OBJ_LEVEL_METER || cRef.ulObj == K37_OBJ_DYNAMICS_METER;
        return cLevel(cRef, bLevel ? METER_LEVEL_OFFLINE : 0);
    }

    return pcObject->cGetParameter(cRef);
}

// ---- Enabled, hidden, locked --------------------------------------------------------------------

bool CK37Device::bIsParameterEnabled(const ParamRef& cRef)
{
    // Channel functions (EQ bypass and reset): the channel's EQ edit option decides.
    const auto bChannelFunctionEnabled = [this](uint32_t c, int32_t lMethod)
    {
        if (lMethod != CHANNEL_EQ_BYPASS && lMethod != CHANNEL_EQ_RESET)
            return false;
        if (c >= K37_NUM_CHANNELS)
            return false;
        return !bIsLockOptionSet(bIsK37Input(c) ? OPT_EDIT_INPUT_EQ : OPT_EDIT_OUTPUT_EQ);
    };

    if (cRef.ulChIdx == -1)
    {
        if (cRef.ulMthd == DEV_EQ_BYPASS || cRef.ulMthd == DEV_EQ_RESET)
            return bChannelFunctionEnabled(static_cast<uint32_t>(cRef.ulExData1), cRef.ulMthd);
        return true;
    }

    const uint32_t c = static_cast<uint32_t>(cRef.ulChIdx);
    if (cRef.ulObj == K37_OBJ_CHANNEL)
        return bChannelFunctionEnabled(c, cRef.ulMthd);

    CProcObj* pcObject = pcResolveObject(cRef);
    if (!pcObject)
        return false;
    const bool bInput = bIsK37Input(c);

    switch (cRef.ulObj)
    {
    case K37_OBJ_GAIN:
        if (bInput)
        {
            if ((cRef.ulMthd == 0 || cRef.ulMthd == 1) && bIsLockOptionSet(OPT_EDIT_INPUT_GAINS))
                return false;
            if (cRef.ulMthd == 2 && bIsLockOptionSet(OPT_INPUT_PHASE))
                return false;
        }
        else
        {
            if (cRef.ulMthd == 0 && bIsLockOptionSet(OPT_EDIT_OUTPUT_GAINS))
                return false;
            if (cRef.ulMthd == 2 && bIsLockOptionSet(OPT_OUTPUT_PHASE))
                return false;
            if (cRef.ulMthd == 1 && bIsLockOptionSet(OPT_EDIT_OUTPUT_MUTES))
                return false;
        }
        break;
    case K37_OBJ_MATRIX:
        if (bIsLockOptionSet(OPT_EDIT_MATRIX))
            return false;
        break;
    case K37_OBJ_DELAY:
        if (bIsLockOptionSet(bInput ? OPT_EDIT_INPUT_DELAY : OPT_EDIT_OUTPUT_DELAY))
            return false;
        break;
    case K37_OBJ_FILTER:
        if (bIsLockOptionSet(bInput ? OPT_EDIT_INPUT_EQ : OPT_EDIT_OUTPUT_EQ))
            return false;
        break;
    case K37_OBJ_LIMITER:
        if (bIsLockOptionSet(OPT_EDIT_OUTPUT_LIMITERS))
            return false;
        break;
    case K37_OBJ_COMPRESSOR:
        if (bIsLockOptionSet(OPT_EDIT_INPUT_COMP))
            return false;
        break;
    case K37_OBJ_DYN_EQ:
        if (bIsLockOptionSet(bInput ? OPT_EDIT_INPUT_DEQ : OPT_EDIT_OUTPUT_DEQ))
            return false;
        break;
    default: // meters: no lock rule
        break;
    }
    return pcObject->bIsParameterEnabled(cRef);
}

bool CK37Device::bIsParameterHidden(const ParamRef& cRef)
{
    if (cRef.ulChIdx == -1)
        return false;
    CProcObj* pcObject = pcResolveObject(cRef);
    return pcObject && pcObject->bIsParameterHidden(cRef);
}

bool CK37Device::bIsParameterLocked(const ParamRef& cRef)
{
    if (cRef.ulChIdx == -1)
        return false;
    CProcObj* pcObject = pcResolveObject(cRef);
    return pcObject && pcObject->bIsParameterLocked(cRef);
}

// ---- Peers --------------------------------------------------------------------------------------

bool CK37Device::bIsParameterSharedWithPeers(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulChIdx != -1)
    {
        if ((r.ulObj >= K37_OBJ_CHANNEL && r.ulObj <= K37_OBJ_DYN_EQ) || r.ulObj == 11)
            return true;
        if (bIsMeterObject(r.ulObj))
            return false;
        vPrintUnhandled(r);
        return true;
    }

    switch (r.ulMthd)
    {
    case 7:
    case 12:
    case 13:
    case 14:
    case 16:
    case 18:
    case 20:
    case 23:
    case 25:
    case 26:
    case 28:
    case 31:
    case 33:
    case 1003:
    case 1004:
    case 1005:
    case 1006:
    case 1009:
        return true;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 15:
    case 17:
    case 19:
    case 21:
    case 22:
    case 24:
    case 27:
    case 29:
    case 30:
    case 32:
    case 34:
    case 35:
    case 1000:
    case 1001:
    case 1002:
    case 1008:
        return false;
    default:
        vPrintUnhandled(r);
        return false;
    }
}

void CK37Device::vApplyPeerParameter(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // The model and the panels follow; nothing goes to the device, to links or back to peers.
    const auto vApplyLocally = [this, &cValue]()
    {
        if (CCore* pcCore = pcGetCore())
        {
            std::vector<CXPRect> vecRects;
            pcCore->ulExecuteCommand(cValue, &vecRects, nullptr, CExecuteFlags{});
        }
    };

    if (r.ulChIdx != -1)
    {
        if (bIsMeterObject(r.ulObj))
            return;
        if (!((r.ulObj >= K37_OBJ_CHANNEL && r.ulObj <= K37_OBJ_DYN_EQ) || r.ulObj == 11))
            vPrintUnhandled(r);
        vApplyLocally();
        return;
    }

    switch (r.ulMthd)
    {
    case 7:
    case 16:
    case 18:
    case 20:
    case 26:
    case 32:
    case 33:
    case 1003:
    case 1004:
    case 1005:
    case 1006:
        vApplyLocally();
        return;
    case 12:
    case 14:
    case 28:
        vSyncSettings(0);
        return;
    case 13:
    case 23:
    case 25:
        vRequestAllSettings();
        return;
    case 31:
        // The lock changed: a panel open on the old lock state closes, and the lock is read again.
        if (m_pcControlPanel && m_pcControlPanel->bIsShown())
            PostUIMessage(pcGetCore(), UIMSG_CLOSE_PROCOBJ_PANEL,
                          reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
        vQueueRequest(-1, 0, K37_DEVICE_INFO, 0);
        return;
    case DEV_RESYNC:
        if (cValue.ulValue != 0)
            vSyncSettings(0);
        else
            vRequestAllSettings();
        return;
    default:
        vPrintUnhandled(r);
        return;
    }
}

void CK37Device::vRequestAllSettings()
{
    vQueueRequest(-1, 0, K37_DEVICE_INFO, 0);
    vQueueRequest(-1, 0, K37_GET_MEMORY_INFO, 0);
    vQueueChannelReadBacks();
}

uint32_t CK37Device::ulGetParamType(const ParamRef& cRef)
{
    if (cRef.ulChIdx != -1)
        return 1;
    const int32_t m = cRef.ulMthd;
    if (m < 12 || m > 34)
        return 2;
    if (m <= 14 || (m >= 19 && m <= 28) || m == 30 || m == 31)
        return 10;
    if (m == 33 || m == 34)
        return 1;
    return 2; // 15-18, 29, 32
}
