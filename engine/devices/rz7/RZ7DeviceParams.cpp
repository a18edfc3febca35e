// Parameter access and channel writes of the RZ7 device: the references answered by the family's
// rows (RZ7ParameterTable.cpp) through the router, and the rules of a change no row can hold.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "core/DevicePanel.h"
#include "devices/common/ChannelFunctions.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/common/ParamValues.h"
#include "devices/rz7/RZ7DeviceCommands.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "foundation/ByteOrder.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
using RT = CRZ7ParameterTable;

// Model id for which bIsParameterEnabled reports the network outputs and the network matrix as
// disabled, whatever the restriction word says.
constexpr int32_t RZ7_MODEL_NO_NETWORK = 508;
// Methods of the unit's messages sent from here.
constexpr int32_t RZ7_SET_CHANNEL_NAMES = 122;
constexpr int32_t RZ7_SET_CHANNEL_LINKS = 127;
constexpr int32_t RZ7_DEVICE_INFO = 104;
constexpr int32_t RZ7_NAMES_WAIT = 50;
constexpr uint32_t RZ7_NAMES_WORD = 193;
// Interface messages for the panel.
constexpr uint32_t RZ7_UIMSG_REDRAW_ALL = 1012;
constexpr uint32_t RZ7_UIMSG_REDRAW_VIEW = 1025;

// Builds one message and hands it to the device's queue. The wait is set before vAddCommsMessage
// because the pointer is neither kept nor freed here: after that call the message is the queue's
// and must not be touched.
void vQueueRZ7Message(CRZ7Device& d, int32_t lMethod, const void* pPayload, uint32_t ulLength, int32_t lWait)
{
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pPayload, true);
    pMessage->m_ulTimeout = lWait;
    d.vAddCommsMessage(pMessage);
}

// Prefers the device's own core to the global one. The result can still be null, so a caller has
// to test it before use.
CCore* pcRZ7Core(const CRZ7Device& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}

} // namespace

// ---- Lookups --------------------------------------------------------------------------------------------

bool CRZ7Device::bGetPresetRecallOption(uint32_t ulPreset, uint32_t ulOption) const
{
    // The range test comes first because both arrays are indexed with ulPreset. An unused slot
    // answers false whatever flags its record holds.
    return ulPreset < RZ7_NUM_PRESETS && m_abPresetUsed[ulPreset] &&
           CDeviceRowValues::bRecallOption(m_acPresetMemInfo[ulPreset].ulRecallFlags, ulOption);
}

CFilterObj* CRZ7Device::pcGetChannelObject(uint32_t ulChannel, uint32_t ulBand)
{
    return CInOutObjectSet<CRZ7ProcObjSet>::pcChannelFilter(m_cCurrentProcObjs, ulChannel, ulBand);
}

CDEQObj* CRZ7Device::pcGetDEQBand(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentProcObjs.pcGetDEQ(ulChannel, ulBand);
}

// On a unit with lettered outputs the first RZ7_LETTERED_SMALL_OFFSET_OUTPUTS outputs get an
// offset of their own; inputs, the remaining outputs and other units get RZ7_DYNAMICS_OFFSET.
// Outputs are numbered after the inputs, hence the shift by RZ7_NUM_INPUTS.
int32_t CRZ7Device::nGetMaxGain(uint32_t ulChannel) const
{
    return bHasLetteredOutputs() && ulChannel >= RZ7_NUM_INPUTS &&
                   ulChannel < RZ7_NUM_INPUTS + RZ7_LETTERED_SMALL_OFFSET_OUTPUTS
               ? RZ7_LETTERED_LIMITER_OFFSET
               : RZ7_DYNAMICS_OFFSET;
}

// Answers on/off references from the state of the panel, not from the settings. Without a panel
// the value is a default-constructed one.
CParamValue CRZ7Device::cGetPanelValue(const ParamRef& r) const
{
    const IRZ7Panel* pcPanel = pcFamilyPanel();
    if (!pcPanel)
        return CParamValue();
    uint32_t ulOn = 0;
    // A channel linked to the selected one reads as on. A negative object is ruled out before the
    // cast, which would turn -1 into 4294967295.
    if (r.ulMthd == RT::DEV_SELECT_CHANNEL)
        ulOn =
            r.ulObj >= 0 && bIsChannelLinked(static_cast<uint32_t>(r.ulObj), pcPanel->ulGetSelectedChannel());
    else if (r.ulMthd == RT::DEV_MEASUREMENT_SHOWN)
        ulOn = pcPanel->bIsMeasurementShown();
    else
        ulOn = pcPanel->nGetView() == r.ulMthd;
    // In the last branch above, the method number is compared with the view number, so such a
    // reference is on just while its view is shown.
    return CParamValues::cValue(r, PVT_ONOFF, ulOn);
}

// ---- Values ---------------------------------------------------------------------------------------------

bool CRZ7Device::bIsParameterEnabled(const ParamRef& cRef)
{
    // References are sorted in stages: device-wide ones (channel index -1) are decided by method,
    // the channel object by its two EQ functions, and the rest by table row, model and finally the
    // processing object. The restriction word is read once, so all tests of one call use the same
    // word.
    const CRestrictionWord cWord = cRestrictions();
    // A channel that is neither an input nor an output has no EQ bit to answer to.
    const auto bEQFunctionEnabled = [&cWord](int32_t lChannel)
    {
        if (lChannel < 0 || static_cast<uint32_t>(lChannel) >= RZ7_NUM_CHANNELS)
            return true;
        if (static_cast<uint32_t>(lChannel) < RZ7_NUM_INPUTS)
            return !cWord.bIsRestricted(RT::R_INPUT_EQ);
        return !cWord.bIsRestricted(RT::R_OUTPUT_EQ);
    };
    if (cRef.ulChIdx == -1)
    {
        const IDevicePanel* pcPanel = pcFamilyPanel();
        switch (cRef.ulMthd)
        {
        case RT::DEV_EQ_BYPASS_ALL:
        case RT::DEV_PEQ_RESET:
            // These two references are device-wide, so the channel they act on travels in
            // ulExData1.
            return bEQFunctionEnabled(cRef.ulExData1);
        case RT::DEV_NETWORK_OUT_CHANNEL:
        case RT::DEV_NETWORK_OUT_SOURCE:
            return !cWord.bIsRestricted(RT::R_NETWORK_OUTPUTS) && m_ulModelId != RZ7_MODEL_NO_NETWORK;
        case RT::DEV_NETWORK_APPLY:
            // Applying needs a panel that shows view 1 or DEV_VIEW_37; in other views, or without
            // a panel, it is disabled.
            return pcPanel && (pcPanel->nGetView() == 1 || pcPanel->nGetView() == RT::DEV_VIEW_37);
        case RT::DEV_DHCP:
        case RT::DEV_NETWORK_SEND:
            return m_bStaticIPSelected && bIsConnected();
        case RT::DEV_IP_ADDRESS:
        case RT::DEV_PREFIX_LENGTH:
            // The address fields need one condition more than the two methods above: the edited
            // network record must itself be set to static IP. Until then DHCP and send can be
            // enabled while address and prefix length are not.
            return m_bStaticIPSelected && bIsConnected() && m_cNetworkEditInfo.bStaticIP == 1;
        default:
            return true;
        }
    }
    // Answered before the row lookup: apart from the two EQ functions, every method of this object
    // reads as disabled. The channel comes from ulChIdx here, not from ulExData1.
    if (cRef.ulObj == RT::OBJ_CHANNEL)
        return (cRef.ulMthd == RT::CH_EQ_BYPASS_ALL || cRef.ulMthd == RT::CH_PEQ_RESET) &&
               bEQFunctionEnabled(cRef.ulChIdx);
    // A channel reference: no row or no object, nothing to enable; the row's edit bit disables it.
    const CParameterTable::Row* pcRow = m_cParams.pcFind(cRef);
    if (!pcRow || cWord.bIsEditRestricted(pcRow->ulLockOptions))
        return false;
    if (cRef.ulObj == RT::OBJ_NETWORK_MATRIX && m_ulModelId == RZ7_MODEL_NO_NETWORK)
        return false;
    CProcObj* pcObject = m_cParams.pcGetObject(cRef);
    // The tests above can only disable; the object's own rule decides what is left.
    return pcObject && pcObject->bIsParameterEnabled(cRef);
}

bool CRZ7Device::bIsParameterLocked(const ParamRef& cRef)
{
    // A device-wide reference is reported as unlocked without asking the base class, which decides
    // for the others.
    return cRef.ulChIdx != -1 && CParameterTableDevice::bIsParameterLocked(cRef);
}

void CRZ7Device::vApplyPeerParameter(const CParamValue& cValue)
{
    static constexpr int32_t s_alTaken[] = {10, 17, 19, 21, 34, 36, 40, 41, 42, 1003, 1004, 1005, 1006};
    static constexpr int32_t s_alPresetsChanged[] = {13, 15, 29};
    static constexpr int32_t s_alAllChanged[] = {14, 16, 24, 26};
    static constexpr int32_t s_alLockChanged[] = {32};
    // Built once, on the first call, and shared by all devices of this class, so neither the lists
    // nor the lambdas may depend on the state of one device. Object 11 counts as listed in
    // addition to those the table names.
    static const CPeerParameterRules s_cRules{
        .fnIsUnitsOwn = [](int32_t lObject) { return RT::bIsMeter(lObject); },
        .fnIsListedObject = [](int32_t lObject) { return RT::bIsListedObject(lObject) || lObject == 11; },
        .aTaken = s_alTaken,
        .aPresetsChanged = s_alPresetsChanged,
        .aAllChanged = s_alAllChanged,
        .aLockChanged = s_alLockChanged,
    };
    vApplyPeerParameterByRules(cValue, s_cRules);
}

void CRZ7Device::vAskLockAgain()
{
    m_pcSync->vQueueRequest(RZ7_DEVICE_INFO, 0);
}

bool CRZ7Device::bAskRemoteFileAgain()
{
    if (ulGetFirmwareVersion() >= RZ7_REMOTE_FILE_FIRMWARE)
    {
        // Earlier content is cleared before the new request is queued, so that a reply is not
        // joined to old data. Firmware below RZ7_REMOTE_FILE_FIRMWARE gets no request; the result
        // is true either way.
        m_cReceivedRemoteFile.vClear();
        m_pcSync->vQueueRequest(RZ7_METHOD_GET_REMOTE_FILE_INFO, 0);
    }
    return true;
}

// ---- Channel writes -------------------------------------------------------------------------------------

uint32_t CRZ7Device::ulGetParamType(const ParamRef& cRef)
{
    return CRZ7DeviceCommands::ulGetParamType(cRef);
}

// The first payload is a four-byte word, the channel names and, as its last byte, the routing
// mode. A change of mode therefore travels with the names, which is why vLeaveWizardRouting calls
// this. The link masks follow in a message of their own.
void CRZ7Device::vSendChannelNamesAndLinks()
{
    uint8_t chNames[4 + sizeof m_cCurrentMemInfo.acChannelNames + 1] = {};
    vPut32(chNames, RZ7_NAMES_WORD);
    std::memcpy(chNames + 4, m_cCurrentMemInfo.acChannelNames, sizeof m_cCurrentMemInfo.acChannelNames);
    chNames[sizeof chNames - 1] = m_cCurrentMemInfo.ucRoutingMode;
    vQueueRZ7Message(*this, RZ7_SET_CHANNEL_NAMES, chNames, sizeof chNames, RZ7_NAMES_WAIT);
    vQueueRZ7Message(*this, RZ7_SET_CHANNEL_LINKS, m_cCurrentMemInfo.aucLinkMask,
                     sizeof m_cCurrentMemInfo.aucLinkMask, RZ7_NAMES_WAIT);
}

void CRZ7Device::vLeaveWizardRouting(const CParamValue& cValue)
{
    // The routing wizard's modes hold while it sets the matrix and while the unit's own report is
    // applied; a gain of 0 dB is what every wizard mode routes with.
    if (m_cCurrentMemInfo.ucRoutingMode < 2 || m_bDialogOpen || cValue.lValue == 0)
        return;
    // The mode is stored before sending because the send reads it from this record. It also makes
    // the next matrix change return at the test above, so a series of changes sends the names
    // once.
    m_cCurrentMemInfo.ucRoutingMode = 0;
    vSendChannelNamesAndLinks();
    if (IDevicePanel* pcPanel = pcFamilyPanel())
    {
        pcPanel->vSetView(pcPanel->nGetView());
        vMessagePanel(RZ7_UIMSG_REDRAW_VIEW);
    }
}

// Works in two directions. After a high-pass change each linked automatic limiter gets the
// reference of its own output; after a limiter change all linked limiters get that of ulChannel.
// With linked outputs at 80 and 100 and the first one changed, the limiters get 80 and 100 in the
// first case, 80 and 80 in the second.
void CRZ7Device::vFollowHighPassWithLimiter(uint32_t ulChannel, bool bSend, bool bFromLimiter)
{
    if (ulChannel < RZ7_NUM_INPUTS || ulChannel >= RZ7_NUM_CHANNELS)
        return;
    // The high-pass reference of an output: its frequency, or 0 while it is bypassed.
    const auto ulReference = [this](uint32_t c)
    {
        const CFilterObj& cHighPass = m_cCurrentProcObjs.m_cOutputHighPass[c - RZ7_NUM_INPUTS];
        return cHighPass.m_ucBypass ? 0u : cHighPass.m_ulFrequency;
    };
    const uint32_t ulOwn = ulReference(ulChannel);
    for (uint32_t t = RZ7_NUM_INPUTS; t < RZ7_NUM_CHANNELS; ++t)
    {
        if (!bIsChannelLinked(ulChannel, t))
            continue;
        // After a high-pass change only an automatic limiter follows its own high-pass.
        if (!bFromLimiter && m_cCurrentProcObjs.m_cLimiter[t - RZ7_NUM_INPUTS].m_ulAutomatic != 1)
            continue;
        CParamValue cReference(ParamRef{m_ulDeviceId, static_cast<int32_t>(t), RT::OBJ_LIMITER,
                                        CLimiterObj::ATTACK_FROM_FREQUENCY, 0, 0});
        cReference.ulValueType = PVT_FREQUENCY;
        cReference.ulValue = bFromLimiter ? ulOwn : ulReference(t);
        // Sending is asked for at most once: for the changed channel itself, after a high-pass
        // change made with bSend. Other linked outputs run with bSend off.
        familycore::vExecuteThroughCore(
            *this, cReference,
            CExecuteFlags{.bSend = !bFromLimiter && bSend && t == ulChannel, .bLinks = true, .bPeers = true});
    }
}

CChannelFunctions::Hooks CRZ7Device::cChannelFunctionHooks()
{
    // The lambdas capture this, so the hooks must not outlive the device. The callers here build
    // them afresh for a single call.
    CChannelFunctions::Hooks h;
    h.fnIsLinked = [this](uint32_t a, uint32_t b) { return bIsChannelLinked(a, b); };
    h.fnBand = [this](uint32_t c, uint32_t b) { return m_cCurrentProcObjs.pcGetPEQ(c, b); };
    h.fnQueue = [this](std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
    { vQueueChangeMessage(std::move(p), f); };
    return h;
}

// Inputs and outputs differ in their number of bands, so the count is chosen by channel. The two
// arrays keep, per channel, whether the bypass is on and which bands it switched off;
// CRZ7DevicePresets::vStore reads both to store those bands as active.
void CRZ7Device::vToggleEQBypassAll(uint32_t ulChannel, CExecuteFlags cFlags)
{
    CChannelFunctions::vToggleBypassAll(
        *this, ulChannel, 0, RZ7_NUM_CHANNELS,
        ulChannel < RZ7_NUM_INPUTS ? RZ7_INPUT_PEQ_BANDS : RZ7_OUTPUT_PEQ_BANDS, m_abEQBypassed.data(),
        m_aulEQBypassMask.data(), cChannelFunctionHooks(), cFlags);
    const IDevicePanel* pcPanel = pcFamilyPanel();
    // A redraw is requested here just for a change that is not to be sent, and then only if the
    // global EQ is enabled and the panel is visible in view 2.
    if (!cFlags.bSend && m_bShowGlobalEQ && pcPanel && pcPanel->bIsShown() && pcPanel->nGetView() == 2)
        vMessagePanel(RZ7_UIMSG_REDRAW_VIEW);
}

void CRZ7Device::vResetChannelPEQ(uint32_t ulChannel)
{
    if (ulChannel >= RZ7_NUM_CHANNELS)
        return;
    const bool bInput = ulChannel < RZ7_NUM_INPUTS;
    {
        // Held over both the reset and the building of the blocks, so that no other holder of the
        // mutex can change the bands between the two.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CChannelFunctions::vResetPEQ(
            ulChannel, 0, RZ7_NUM_CHANNELS, bInput ? RZ7_INPUT_PEQ_BANDS : RZ7_OUTPUT_PEQ_BANDS,
            bInput ? RZ7_INPUT_BAND_FREQUENCIES : RZ7_OUTPUT_BAND_FREQUENCIES, cChannelFunctionHooks());
        // The unit takes the bands whole with the blocks of that side; offline it gets them when it
        // next goes online.
        const CCore* pcCore = pcRZ7Core(*this);
        // An input reset sends blocks 0 and 1, an output reset blocks 5 and 6. A block for which
        // no message is built is skipped.
        for (const int32_t lBlock : bInput ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{5, 6})
            if (CCommsMessage* pcBlock =
                    pcCore && pcCore->m_bOnline ? m_pcSync->pcBuildSectionMessage(0, lBlock) : nullptr)
                vAddCommsMessage(pcBlock);
    }
    vMessagePanel(RZ7_UIMSG_REDRAW_ALL);
}
