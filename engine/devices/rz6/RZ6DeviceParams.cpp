// Parameter access and channel writes of the RZ6 device: the references answered by the family's
// rows (RZ6ParameterTable.cpp) through the router, and the rules of a change no row can hold.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/ChannelFunctions.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/ParamValues.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
using RT = CRZ6ParameterTable;

// Methods of the unit's messages sent from here.
constexpr int32_t RZ6_SET_CHANNEL_NAMES = 122;
constexpr int32_t RZ6_SET_CHANNEL_LINKS = 127;
constexpr int32_t RZ6_GET_MEMORY_INFO = 119;
constexpr int32_t RZ6_NAMES_TIMEOUT = 50;

// Builds one message and gives it to the device's queue. The timeout is set before
// vAddCommsMessage, because the message belongs to the queue from then on and must not be touched
// here again.
void vQueueRZ6Message(CRZ6Device& d, int32_t lChannel, int32_t lObject, int32_t lMethod, const void* pPayload,
                      uint32_t ulLength, int32_t lTimeout)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(lChannel, lObject, lMethod, ulLength, pPayload, true);
    pMessage->m_ulTimeout = lTimeout;
    d.vAddCommsMessage(pMessage);
}

// A request carries four zero bytes as its payload and a timeout of 30.
void vQueueRZ6Request(CRZ6Device& d, int32_t lChannel, int32_t lObject, int32_t lMethod)
{
    const uint8_t chZero[4] = {};
    vQueueRZ6Message(d, lChannel, lObject, lMethod, chZero, sizeof chZero, 30);
}

} // namespace

// ---- Lookups --------------------------------------------------------------------------------------------

bool CRZ6Device::bGetRecallOption(uint32_t ulPreset, uint32_t ulOption) const
{
    // The preset number is checked before it indexes either array, and an unused preset has no
    // recall options, whatever its stored flags hold.
    return ulPreset < RZ6_NUM_PRESETS && m_abPresetUsed[ulPreset] &&
           CDeviceRowValues::bRecallOption(m_acPresetMemoryInfo[ulPreset].ulRecallFlags, ulOption);
}

CFilterObj* CRZ6Device::pcGetChannelObject(uint32_t ulChannel, uint32_t ulBand)
{
    return CInOutObjectSet<CRZ6ProcObjSet>::pcChannelFilter(m_cCurrentProcObjs, ulChannel, ulBand);
}

CDEQObj* CRZ6Device::pcGetInputDEQBand(uint32_t ulInput, uint32_t ulBand)
{
    return m_cCurrentProcObjs.pcGetDEQ(ulInput, ulBand);
}

CGEQObj* CRZ6Device::pcGetInputGEQ(uint32_t ulInput)
{
    // Only inputs have a graphic EQ; an output or an out-of-range number gives null.
    return ulInput < RZ6_NUM_INPUTS ? &m_cCurrentProcObjs.m_cInputGEQ[ulInput] : nullptr;
}

// ---- Values ---------------------------------------------------------------------------------------------

bool CRZ6Device::bIsParameterEnabled(const ParamRef& cRef)
{
    const CRestrictionWord cWord = cRestrictions();
    // Channel index -1 addresses the device itself. These references are decided by the switch and
    // never reach the parameter rows below.
    if (cRef.ulChIdx == -1)
    {
        switch (cRef.ulMthd)
        {
        case RT::DEV_GEQ_FLATTEN:
            return !cWord.bIsRestricted(RT::R_INPUT_GEQ);
        case RT::DEV_PEQ_RESET:
        {
            // A negative channel becomes a very large number through the cast and so passes for
            // neither input nor output. It then counts as unrestricted, while vResetPEQToDefaults
            // ignores such a channel.
            const uint32_t c = static_cast<uint32_t>(cRef.ulExData1);
            if (c < RZ6_NUM_INPUTS)
                return !cWord.bIsRestricted(RT::R_INPUT_EQ);
            return !(c < RZ6_NUM_CHANNELS && cWord.bIsRestricted(RT::R_OUTPUT_EQ));
        }
        case RT::DEV_DHCP:
        case RT::DEV_NETWORK_APPLY:
            return m_bNetworkEditorShown && bIsConnected();
        case RT::DEV_IP_ADDRESS:
        case RT::DEV_PREFIX_LENGTH:
            // Address and prefix can be edited only while the edited settings say static; under
            // DHCP they stay disabled, though the DHCP switch and the apply button remain usable.
            return m_bNetworkEditorShown && bIsConnected() && m_cNetworkSettingsEdit.ucStatic == 1;
        default:
            return true;
        }
    }
    // A channel reference: no row, nothing to enable; the row's edit bit disables it; a function
    // row (object -1) has no object of its own to ask.
    const CParameterTable::Row* pcRow = m_cParams.pcFind(cRef);
    if (!pcRow || cWord.bIsEditRestricted(pcRow->ulLockOptions))
        return false;
    // A function row is enabled exactly when it has a function to run.
    if (cRef.ulObj == RT::OBJ_CHANNEL)
        return pcRow->fnApply != nullptr;
    CProcObj* pcObject = m_cParams.pcGetObject(cRef);
    // The lock has been dealt with above; the last word is the object's own, and a reference that
    // leads to no object is disabled.
    return pcObject && pcObject->bIsParameterEnabled(cRef);
}

// Sorts a change reported by a peer by its method number: the four lists say which device methods
// are taken over and which mean that presets, all settings or the lock have changed. A new device
// method that peers should follow has to be entered in one of them.
void CRZ6Device::vApplyPeerParameter(const CParamValue& cValue)
{
    static constexpr int32_t s_alTaken[] = {8, 17, 19, 21, 27, 33, 34, 35, 36, 1003, 1004, 1005, 1006};
    static constexpr int32_t s_alPresetsChanged[] = {13, 15, 29};
    static constexpr int32_t s_alAllChanged[] = {14, 24, 26, 37};
    static constexpr int32_t s_alLockChanged[] = {32};
    // Built once, on the first call, and shared by all RZ6 devices; the lambdas therefore capture
    // nothing and must not depend on one device.
    static const CPeerParameterRules s_cRules{
        .fnIsUnitsOwn = [](int32_t lObject) { return RT::bIsMeter(lObject); },
        .fnIsListedObject = [](int32_t lObject)
        { return (lObject >= RT::OBJ_CHANNEL && lObject <= RT::OBJ_DEQ) || lObject == RT::OBJ_GEQ; },
        .aTaken = s_alTaken,
        .aPresetsChanged = s_alPresetsChanged,
        .aAllChanged = s_alAllChanged,
        .aLockChanged = s_alLockChanged,
        // The lock is read again; an open panel closes with its family's panel on the reply.
        .bLockClosesPanel = false,
    };
    vApplyPeerParameterByRules(cValue, s_cRules);
}

// Only queues the question; the lock is not yet up to date when this returns.
void CRZ6Device::vAskLockAgain()
{
    vQueueRZ6Request(*this, -1, 0, DEVICE_INFO_METHOD);
}

// Starts a full load: the device information and memory information are asked for first, then one
// record per channel. It returns as soon as the requests are queued, and the load goes on with the
// replies.
void CRZ6Device::vRequestAllSettings()
{
    vQueueRZ6Request(*this, -1, 0, DEVICE_INFO_METHOD);
    vQueueRZ6Request(*this, -1, 0, RZ6_GET_MEMORY_INFO);
    // One record of each channel the model has (twelve; none for a code without channels, whose
    // load would otherwise never end).
    const uint32_t ulChannels = ulGetNumChannels();
    // The load state and both counters are set before the first channel request is queued; set
    // later, they could wipe out a reply that had already been counted.
    m_bBulkLoad = ulChannels != 0;
    m_ulLoadExpected = ulChannels;
    m_ulLoadReceived = 0;
    for (uint32_t c = 0; c < ulChannels; ++c)
        vQueueRZ6Request(*this, static_cast<int32_t>(c), RT::OBJ_CHANNEL, DEVICE_INFO_METHOD);
}

// Sorts a reference by its channel and method number alone. A channel reference gives 1; for the
// device, methods 12 and 38 give 2 (outside the range), 14, 24 and 37 give 10, 35 gives 1, and 18
// gives 2.
uint32_t CRZ6Device::ulGetParamType(const ParamRef& cRef)
{
    if (cRef.ulChIdx != -1)
        return 1;
    const int32_t m = cRef.ulMthd;
    if (m < 13 || m > 37)
        return 2;
    if (m <= 15 || (m >= 20 && m <= 29) || m == 31 || m == 32 || m == 37)
        return 10;
    if (m >= 34 && m <= 36)
        return 1;
    return 2; // 16-19, 30, 33
}

// ---- Channel writes -------------------------------------------------------------------------------------

void CRZ6Device::vUpdatePanels(const CParamValue& cValue)
{
    CChannelFunctions::vUpdatePanels(*this, cValue);
}

// Sends the names and links as they stand in m_cCurrentMemoryInfo, so a caller changes the
// settings there first. The routing mode travels in the names message, which is why a change of
// mode alone goes through here too.
void CRZ6Device::vSendChannelNamesAndLinks()
{
    // Layout: a four-byte length, the names of all channels, then one byte for the routing mode.
    uint8_t chNames[4 + sizeof m_cCurrentMemoryInfo.chChannelNames + 1] = {};
    // The length counts what follows it, the names and the mode byte, but not its own four bytes.
    vPut32(chNames, sizeof chNames - 4);
    std::memcpy(chNames + 4, m_cCurrentMemoryInfo.chChannelNames, sizeof m_cCurrentMemoryInfo.chChannelNames);
    chNames[sizeof chNames - 1] = m_cCurrentMemoryInfo.ucRoutingMode;
    vQueueRZ6Message(*this, -1, 0, RZ6_SET_CHANNEL_NAMES, chNames, sizeof chNames,
                     lReplyWait(RZ6_NAMES_TIMEOUT, 100));
    vQueueRZ6Message(*this, -1, 0, RZ6_SET_CHANNEL_LINKS, m_cCurrentMemoryInfo.ucLinks,
                     sizeof m_cCurrentMemoryInfo.ucLinks, lReplyWait(RZ6_NAMES_TIMEOUT, 100));
}

void CRZ6Device::vLeaveCrossoverRouting(CExecuteFlags)
{
    // A matrix edited by hand is free routing; the routing wizard sets the matrix of its own mode.
    if (m_cCurrentMemoryInfo.ucRoutingMode <= 1 || m_bDialogOpen)
        return;
    // Has to be set before the send, which reads the mode from here. A mode of 2 or more becomes
    // 1; modes 0 and 1 have already returned above.
    m_cCurrentMemoryInfo.ucRoutingMode = 1;
    vSendChannelNamesAndLinks();
    // The panel's page and its routing-mode line follow; queued, since the change may come from a
    // control still in its gesture, or from the comms thread.
    if (IRZ6Panel* pcPanel = pcGetPanel(); pcPanel && pcGetPlatformServices())
    {
        const uint64_t ullPanel = reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel());
        CCore* pcCore = m_pCore ? m_pCore : g_pCore;
        // The page is reset before the redraw is queued, so that the redraw finds the right page.
        PostUIMessage(pcCore, UIMSG_RESET_ACTIVE_PAGE, ullPanel, 0);
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, ullPanel, 0);
    }
}

// Passes an output's high-pass frequency to its limiter as the attack setting, and to the limiters
// of all outputs linked with it. Inputs and numbers out of range are ignored.
void CRZ6Device::vFollowHighPassWithLimiter(uint32_t ulChannel, bool bSend)
{
    if (ulChannel < RZ6_NUM_INPUTS || ulChannel >= RZ6_NUM_CHANNELS)
        return;
    // Limiters and high-passes are stored per output, counted from 0, while the channel number
    // counts the inputs first: the first output is channel RZ6_NUM_INPUTS and has index 0.
    const uint32_t o = ulChannel - RZ6_NUM_INPUTS;
    // Only an automatic limiter follows its high-pass.
    if (m_cCurrentProcObjs.m_cLimiter[o].m_ulAutomatic != 1)
        return;
    // The high-pass frequency, or 0 while it is bypassed.
    const CFilterObj& cHighPass = m_cCurrentProcObjs.m_cOutputHighPass[o];
    // A bypassed high-pass at 80 thus gives 0, and the same filter switched in gives 80.
    const uint32_t ulFrequency = cHighPass.m_ucBypass ? 0 : cHighPass.m_ulFrequency;
    for (uint32_t t = RZ6_NUM_INPUTS; t < RZ6_NUM_CHANNELS; ++t)
    {
        if (!bAreChannelsLinked(ulChannel, t))
            continue;
        CParamValue cAttack(ParamRef{m_ulDeviceId, static_cast<int32_t>(t), RT::OBJ_LIMITER,
                                     CLimiterObj::ATTACK_FROM_FREQUENCY, 0, 0});
        cAttack.ulValueType = PVT_FREQUENCY;
        cAttack.ulValue = ulFrequency;
        // Every linked limiter is changed on the device object, but sending is asked for only with
        // the channel that started the change, and only if the caller wanted it.
        familycore::vExecuteThroughCore(*this, cAttack, CExecuteFlags{.bSend = bSend && t == ulChannel});
    }
}

void CRZ6Device::vToggleEQBypassAll(uint32_t ulChannel, CExecuteFlags cFlags)
{
    // The outputs beyond the model's own have no bands to switch.
    const bool bInput = ulChannel < RZ6_NUM_INPUTS;
    // For an output the range stops at the model's last channel: with 2 inputs and 4 outputs it
    // ends before channel 6, even if RZ6_NUM_CHANNELS is larger. The smaller of the two also keeps
    // the range within the arrays.
    const uint32_t ulEnd =
        bInput ? RZ6_NUM_CHANNELS : std::min(RZ6_NUM_CHANNELS, ulGetNumInputs() + ulGetNumOutputs());
    // What has to be remembered from one toggle to the next is kept in the device's two arrays, so
    // the helper itself holds no state.
    CChannelFunctions::vToggleBypassAll(
        *this, ulChannel, 0, ulEnd, bInput ? RZ6_INPUT_PEQ_BANDS : RZ6_OUTPUT_PEQ_BANDS,
        m_abEQBypassAll.data(), m_aulEQBypassSaved.data(), cChannelFunctionHooks(), cFlags);
}

// Lets the shared channel functions reach this device's links, bands and queue. The hooks capture
// this, so they are made anew for each call and must not be kept longer than the device lives.
CChannelFunctions::Hooks CRZ6Device::cChannelFunctionHooks()
{
    CChannelFunctions::Hooks h;
    h.fnIsLinked = [this](uint32_t a, uint32_t b) { return bAreChannelsLinked(a, b); };
    h.fnBand = [this](uint32_t c, uint32_t b) { return m_cCurrentProcObjs.pcGetPEQ(c, b); };
    h.fnQueue = [this](std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
    { vQueueChangeMessage(std::move(p), f); };
    return h;
}

// Flattens the graphic EQ of an input and of each input linked to it. Outputs have none and are
// ignored.
void CRZ6Device::vFlattenGEQ(uint32_t ulChannel, CExecuteFlags cFlags)
{
    if (ulChannel >= RZ6_NUM_INPUTS)
        return;
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
    {
        if (!bAreChannelsLinked(ulChannel, i))
            continue;
        CParamValue cFlat(ParamRef{m_ulDeviceId, static_cast<int32_t>(i), RT::OBJ_GEQ, 2, 0, 0});
        cFlat.ulValueType = PVT_ONOFF;
        cFlat.ulValue = 1;
        // Each linked input's object is changed, but the second argument is true only for the
        // channel asked for, and only that channel's message is queued below.
        std::unique_ptr<CCommsMessage> pcMessage =
            m_cCurrentProcObjs.m_cInputGEQ[i].pcSetParameter(cFlat, i == ulChannel);
        if (i == ulChannel)
        {
            // The flatten value is 1 every time, so two flattens look alike even when a band was
            // moved between them; the flag keeps the second from being taken for a repeat. It is
            // set on a copy, which leaves the caller's flags as they were.
            CExecuteFlags cOwn = cFlags;
            cOwn.bNoRepeatCheck = true;
            vQueueChangeMessage(std::move(pcMessage), cOwn);
        }
        // Runs for the linked inputs too, so their controls follow although no message was queued
        // for them.
        vUpdatePanels(cFlat);
    }
}

// Puts the bands of a channel and of those linked to it back to their default frequencies, then
// sends whole blocks instead of single bands: block 1 for an input, blocks 3 and 4 for an output.
void CRZ6Device::vResetPEQToDefaults(uint32_t ulChannel, CExecuteFlags cFlags)
{
    if (ulChannel >= RZ6_NUM_CHANNELS)
        return;
    // Inputs and outputs differ in both band count and default frequencies, so the two have to be
    // chosen together; a mixed pair could read past the end of the shorter table.
    const bool bInput = ulChannel < RZ6_NUM_INPUTS;
    const uint32_t ulBands = bInput ? RZ6_INPUT_PEQ_BANDS : RZ6_OUTPUT_PEQ_BANDS;
    const uint32_t* pulFrequencies = bInput ? RZ6_INPUT_BAND_FREQUENCIES : RZ6_OUTPUT_BAND_FREQUENCIES;
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    {
        // Held over both the reset and the building of the blocks, so that no reply handled under
        // the same mutex can change the bands in between.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CChannelFunctions::vResetPEQ(ulChannel, 0, RZ6_NUM_CHANNELS, ulBands, pulFrequencies,
                                     cChannelFunctionHooks());
        // The unit takes the bands whole with the blocks that hold them.
        if (cFlags.bSend && pcCore && pcCore->m_bOnline)
            for (int32_t lBlock : bInput ? std::vector<int32_t>{1} : std::vector<int32_t>{3, 4})
                if (CCommsMessage* pcBlock = cGetSync().pcBuildSectionMessage(0, lBlock))
                    vAddCommsMessage(pcBlock);
    }
    // The panel is refreshed after the lock has been released, and also when nothing was sent,
    // since the stored bands have changed either way.
    vRefreshPanelCurves(RZ6_CURVES_PEQ);
    vPostOrSendPanelRedraw(pcCore, pcGetControlPanel());
}
