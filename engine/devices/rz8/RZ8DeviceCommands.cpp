// The command side of the RZ8 parameter address space for the processing objects: a change of a
// channel object (gain, source gain, delay, PEQ band or filter, compressor, dynamic EQ, limiter,
// source selection, meters) or of a module's gain, delay or properties is stored in the current
// settings and, with the send flag, its device message is queued. A value the unit reported comes
// here with the send flag off: the model follows and nothing goes back. The device-level routing
// commands set a physical output's or a failover input's source and send the whole routing (186)
// or the input's failover record (184).
//
// A PEQ change names its band as the reads do (a channel's own bands by band index, then its filters;
// 50 and 51 always the high-pass and low-pass); the object and its message then carry the band's
// place in the channel's pool of 50, as the unit names its bands.
//
// Every command ends in the common tail: a channel change marks the active preset modified, a
// change of a linked parameter is counted by its link (offline) or wrapped for the link's slot here
// (online), and the message is queued only with the send flag while the core is online.
//
// A reference outside the device's records changes nothing. A value that would take its object
// out of range is not applied, whoever sends it: a system holding it could be saved but never
// opened again.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "devices/common/AskingCommandLock.h"
#include "foundation/PlatformServices.h"
#include "model/LinkGroup.h"
#include "devices/rz8/RZ8Panel.h"

#include <cstdio>
#include <memory>
#include <optional>

uint32_t CRZ8Device::ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    const int32_t c = cValue.m_cParamRef.ulChIdx;
    // The core gives its lock up for a command that asks: it is held here instead, except while a
    // window is open.
    std::optional<CAskingCommandLock> cAsking;
    if (bAsksUser(cValue.m_cParamRef))
    {
        // A group's fan-out calls the device directly, whatever thread it runs on: a question is
        // never asked on the comms thread (the window could not be shown there and its cancel
        // answer would remove the device's group data), it waits for the main thread.
        if (CCore* pcCore = m_pCore; pcCore && pcCore->bIsCommsThread())
        {
            pcCore->vPostToMainThread([this, cValue, cFlags] { ulExecuteCommand(cValue, cFlags); }, this);
            return 0;
        }
        cAsking.emplace(m_pCore, this);
    }
    std::unique_ptr<CCommsMessage> pcMessage;
    if (c == -4 || c == -3)
    {
        if (c == -4)
            vExecuteLinkGroupCommand(cValue, cFlags, pcMessage);
        else
            vExecuteSystemGroupCommand(cValue, cFlags, pcMessage);
        vRunCommandTail(cValue.m_cParamRef, std::move(pcMessage), cFlags);
        return 0;
    }
    // A change made here (sent) to a parameter its lock holds is refused: a link, a peer or a wall
    // remote must not get past what the panel shows locked. What the unit reports always applies.
    if (cFlags.bSend && (c == -2 || (c >= 0 && c < int32_t(RZ8_NUM_CHANNELS))) &&
        bIsParameterLocked(cValue.m_cParamRef))
    {
        const ParamRef& r = cValue.m_cParamRef;
        std::printf("RZ8 change refused: channel %d object %d method %d is locked\n", r.ulChIdx, r.ulObj,
                    r.ulMthd);
        std::fflush(stdout);
        vTellRefusedChange(cValue, "the parameter is locked");
        return 0;
    }
    if (c == -2)
    {
        if (!bExecuteModuleCommand(cValue, cFlags, pcMessage))
            return 0;
    }
    else if (c == -1)
    {
        if (!bExecuteDeviceCommand(cValue, cFlags, pcMessage))
            return 0;
    }
    else if (!bExecuteChannelCommand(cValue, cFlags, pcMessage))
        return 0;

    vRunCommandTail(cValue.m_cParamRef, std::move(pcMessage), cFlags);
    return 0;
}

bool CRZ8Device::bAsksUser(const ParamRef& cRef) const
{
    // The out-of-sync checks of a link (any object, as the link branch runs method 1) and of a
    // system group: each ends in the synchronisation window or a message box.
    if (cRef.ulChIdx == -4)
        return cRef.ulMthd == 1;
    if (cRef.ulChIdx == -3)
        return cRef.ulObj == -3 && cRef.ulMthd == 9;
    if (cRef.ulChIdx != -1)
        return false;
    switch (cRef.ulMthd)
    {
    case 12: // firmware window
    case 14: // overwrite the stored preset?, then the store options
    case 15: // recall: modules differ, recall options, links and groups
    case 16: // delete the preset?
    case 25: // preset file panels, password, transfer progress
    case 26: // save the settings file
    case 27: // reset the current settings?
    case 29: // library file panels
    case 30:
    case 36:   // FIR coefficient file
    case 40:   // module file and channel assignment
    case 41:   // export the module
    case 52:   // export with the locks
    case 54:   // library module and channel assignment
    case 72:   // network settings refused
    case 73:   // display flash file
    case 88:   // error log folder
    case 94:   // security settings window
    case 95:   // log in: user and PIN
    case 96:   // lock or unlock: PIN
    case 97:   // logged out
    case 108:  // reset the output routing?
    case 117:  // reset the failover?
    case 119:  // fully unlock?
    case 127:  // reset the I/O names?
    case 128:  // ripple the failover?
    case 1005: // reset the channel's PEQ?
        return true;
    default:
        return false;
    }
}

void CRZ8Device::vRunCommandTail(const ParamRef& r, std::unique_ptr<CCommsMessage> pcMessage,
                                 CExecuteFlags cFlags)
{
    // Only channel changes count against the active preset: meters, mutes and what the unit
    // reported itself leave its mark alone.
    if (uint32_t(r.ulChIdx) < RZ8_NUM_CHANNELS && !(r.ulObj == 0 && r.ulMthd == 1) &&
        !(r.ulObj >= 7 && r.ulObj <= 10) && !m_bApplyingDeviceValues)
        vSetPresetModified(true);

    CCore* pcCore = m_pCore;
    if (!pcCore)
        return;
    CLinkGroup* pcLink = nullptr;
    if (cFlags.bLinks && cFlags.bSend && pcMessage && bIsLinkableParam(r))
    {
        CParamValue cRefOnly(r);
        const int32_t iLink = pcCore->iGetLinkGroupIndex(cRefOnly);
        std::lock_guard<std::recursive_mutex> cLists(pcCore->m_cGroupListMutex);
        if (iLink >= 0 && size_t(iLink) < pcCore->m_vecLinkGroups.size())
            pcLink = pcCore->m_vecLinkGroups[size_t(iLink)];
    }
    if (!pcCore->m_bOnline)
    {
        // Offline the link counts the change, so that the members are brought in step later.
        if (pcLink)
        {
            ++pcLink->m_ulMessageCounter;
            pcLink->m_bDelivered = 0;
        }
        return;
    }
    if (!cFlags.bSend || !pcMessage)
        return;
    if (cFlags.bNoRepeatCheck)
        pcMessage->m_bNoRepeatCheck = true;
    if (pcLink)
    {
        pcLink->m_bDelivered = m_bConnected ? 1 : 0;
        for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        {
            if (m_cCurrentLinkGroups[s].cGuid != pcLink->cGetGuid())
                continue;
            ++pcLink->m_ulMessageCounter;
            std::unique_ptr<CCommsMessage> pcWrapped(
                pcBuildLinkedParameterMessage(s, *pcMessage, pcLink->m_ulMessageCounter, false));
            if (pcWrapped)
            {
                vSendToLinkGroupMembers(*pcCore, pcLink->cGetGuid(), *pcWrapped, m_ulDeviceId,
                                        pcWrapped->pchGetPayload(), uint32_t(pcWrapped->m_ulLength));
                pcMessage = std::move(pcWrapped);
            }
            break;
        }
    }
    vAddCommsMessage(pcMessage.release());
}

void CRZ8Device::vQueueIfOnline(std::unique_ptr<CCommsMessage> pcMessage, bool bNoRepeatCheck)
{
    // Offline changes live in the model only and reach the unit when it next goes online.
    const CCore* pcCore = m_pCore;
    if (!pcMessage || !pcCore || !pcCore->m_bOnline)
        return;
    if (bNoRepeatCheck)
        pcMessage->m_bNoRepeatCheck = true;
    vAddCommsMessage(pcMessage.release());
}

// ---- Output routing and failover sources ------------------------------------------------------------

bool CRZ8Device::bExecuteRoutingCommand(const CParamValue& cValue, bool bSend)
{
    const ParamRef& r = cValue.m_cParamRef;
    switch (r.ulMthd)
    {
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    {
        // Groups 1-3: the analogue, the AES and the first eight network outputs, entries 0-7 each.
        const int32_t lGroup = (r.ulMthd - 56) / 2 + 1;
        if (r.ulExData1 < 0 || r.ulExData1 >= 8)
            return true;
        CSourceSelectObj* pcEntry =
            m_cCurrentOutputRouting.pcGetEntry(uint32_t((lGroup - 1) * 8 + r.ulExData1));
        if (!pcEntry)
            return true;
        const bool bType = (r.ulMthd % 2) == 0;
        CParamValue cSet(ParamRef{m_ulDeviceId, -1, 0,
                                  bType ? CSourceSelectObj::TYPE : CSourceSelectObj::SOURCE, r.ulExData1, 0});
        cSet.ulValueType = PVT_INTEGER;
        cSet.ulValue = cValue.ulValue;
        pcEntry->pcSetParameter(cSet, false);
        if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        {
            if (bType)
                pcPanel->vSetSourceIndicatorColour(lGroup, uint32_t(r.ulExData1), 0, pcEntry->ucGetType());
            pcPanel->vSetRoutingSource(lGroup, uint32_t(r.ulExData1), pcEntry->ucGetType(),
                                       pcEntry->m_ulSource);
        }
        if (bSend)
            vQueueIfOnline(std::unique_ptr<CCommsMessage>(pcBuildChannelMapMessage(0)), false);
        else if (m_pControlPanel && (m_pControlPanel->nGetView() == 4 || m_pControlPanel->nGetView() == 0))
            vRedrawPanel();
        return true;
    }
    case 66:
    case 67:
    {
        if (r.ulObj < 0 || r.ulObj >= int32_t(RZ8_NUM_INPUTS) || r.ulExData1 < 0 ||
            r.ulExData1 >= int32_t(RZ8_FAILOVER_SOURCES))
            return true;
        CFailoverSourceSelectObj& cSource =
            m_cCurrentChannels.m_acFailovers[size_t(r.ulObj)].m_acSources[size_t(r.ulExData1)];
        CParamValue cSet(ParamRef{m_ulDeviceId, -1, 0,
                                  r.ulMthd == 66 ? CFailoverSourceSelectObj::SOURCE_TYPE
                                                 : CFailoverSourceSelectObj::SOURCE,
                                  r.ulExData1, 0});
        cSet.ulValueType = PVT_INTEGER;
        cSet.ulValue = cValue.ulValue;
        cSource.pcSetParameter(cSet, false);
        // A selector switched off selects nothing: its source stays 0 whichever order the type and
        // the source come in, or the settings would fail their checks when the file is opened.
        if (cSource.m_ucSourceType == 0)
            cSource.m_lSource = 0;
        if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        {
            if (r.ulMthd == 66)
                pcPanel->vSetSourceIndicatorColour(IRZ8Panel::INDICATOR_FAILOVER, uint32_t(r.ulObj),
                                                   uint32_t(r.ulExData1), cSource.m_ucSourceType);
            // The failover page's meters follow the sources they show.
            pcPanel->vUpdateInputSourceMeters();
        }
        vRedrawPanel();
        if (bSend)
            vQueueIfOnline(std::unique_ptr<CCommsMessage>(pcBuildInputChannelMessage(uint32_t(r.ulObj), 0)),
                           true);
        return true;
    }
    default:
        return false;
    }
}

void CRZ8Device::vRefuseChange(const CParamValue& cValue, bool bSend)
{
    const ParamRef& r = cValue.m_cParamRef;
    std::printf("RZ8 change refused: channel %d object %d method %d value %d out of range\n", r.ulChIdx,
                r.ulObj, r.ulMthd, cValue.lValue);
    std::fflush(stdout);
    if (bSend)
        vTellRefusedChange(cValue, "the value is out of range");
}

void CRZ8Device::vTellRefusedChange(const CParamValue& cValue, const char* pszWhy)
{
    m_cRefusedChanges.vAdd(*this, cValue, pszWhy);
}

CFilterObj* CRZ8Device::pcResolveBandChange(const ParamRef& r, ParamRef& cPoolRef)
{
    const uint32_t c = uint32_t(r.ulChIdx);
    const uint32_t b = uint32_t(r.ulExData1);
    const auto pcAt = [&](auto& acBands, CFilterDynObj* pcBand) -> CFilterObj*
    {
        if (!pcBand)
            return nullptr;
        cPoolRef.ulExData1 = int32_t(pcBand - acBands.data());
        cPoolRef.ulExData2 = 0;
        return pcBand;
    };
    if (c < RZ8_NUM_INPUTS)
    {
        CRZ8InputChannel& in = m_cCurrentChannels.m_acInputs[c];
        const uint32_t n = ulCountOwnBands(in.m_acBands);
        if (b < n)
            return pcAt(in.m_acBands, pcFindBand(in.m_acBands, FILTER_GROUP_CHANNEL, b));
        if (b != n && b != RZ8_HIGH_PASS_BAND)
            return nullptr;
        cPoolRef.ulExData1 = int32_t(RZ8_HIGH_PASS_BAND);
        cPoolRef.ulExData2 = 0;
        return &in.m_cHighPass;
    }
    if (c >= RZ8_NUM_CHANNELS)
        return nullptr;
    CRZ8OutputChannel& out = m_cCurrentChannels.m_acOutputs[c - RZ8_NUM_INPUTS];
    const uint32_t n = ulCountOwnBands(out.m_acBands);
    const bool bCrossover = r.ulExData2 == FILTER_GROUP_CHANNEL;
    if (b == RZ8_HIGH_PASS_BAND || (bCrossover && b == n))
    {
        cPoolRef.ulExData1 = int32_t(RZ8_HIGH_PASS_BAND);
        cPoolRef.ulExData2 = FILTER_GROUP_CHANNEL;
        return &out.m_cHighPass;
    }
    if (b == RZ8_LOW_PASS_BAND || (bCrossover && b == n + 1))
    {
        cPoolRef.ulExData1 = int32_t(RZ8_LOW_PASS_BAND);
        cPoolRef.ulExData2 = 0;
        return &out.m_cLowPass;
    }
    if (b >= ulCountUsedBands(out.m_acBands))
        return nullptr;
    // Bands of several owners share the numbers: the panel's active band says whose.
    return pcAt(out.m_acBands, pcFindBand(out.m_acBands, cGetPanelState().nActiveBandOwner, b));
}

CParamValue CRZ8Device::cGetKeptChange(const CParamValue& cChange)
{
    const ParamRef& r = cChange.m_cParamRef;
    if (r.ulObj != 3 || r.ulChIdx < 0 || r.ulChIdx >= int32_t(RZ8_NUM_CHANNELS))
        return cChange;
    ParamRef cPool = r;
    if (!pcResolveBandChange(r, cPool))
        return cChange;
    CParamValue cKept = cChange;
    if (cPool.ulExData1 == int32_t(RZ8_HIGH_PASS_BAND) || cPool.ulExData1 == int32_t(RZ8_LOW_PASS_BAND))
        cKept.m_cParamRef.ulExData1 = cPool.ulExData1;
    return cKept;
}

bool CRZ8Device::bMovesReferences(const ParamRef& cRef) const
{
    return (cRef.ulChIdx == -1 && (cRef.ulMthd == 1003 || cRef.ulMthd == 1004)) ||
           (cRef.ulObj == -1 && cRef.ulMthd == 1005);
}

bool CRZ8Device::bStillAddresses(const CParamValue& cChange)
{
    const ParamRef& r = cChange.m_cParamRef;
    if (r.ulObj != 3 || r.ulChIdx < 0 || r.ulChIdx >= int32_t(RZ8_NUM_CHANNELS) ||
        r.ulExData1 == int32_t(RZ8_HIGH_PASS_BAND) || r.ulExData1 == int32_t(RZ8_LOW_PASS_BAND))
        return true;
    ParamRef cPool = r;
    return pcResolveBandChange(r, cPool) && cPool.ulExData1 != int32_t(RZ8_HIGH_PASS_BAND) &&
           cPool.ulExData1 != int32_t(RZ8_LOW_PASS_BAND);
}

bool CRZ8Device::bApplyChannelValue(const CParamValue& cValue, bool bSend,
                                    std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t c = uint32_t(r.ulChIdx);
    const bool bInput = c < RZ8_NUM_INPUTS;
    CRZ8InputChannel* pcIn = bInput ? &m_cCurrentChannels.m_acInputs[c] : nullptr;
    CRZ8OutputChannel* pcOut = bInput ? nullptr : &m_cCurrentChannels.m_acOutputs[c - RZ8_NUM_INPUTS];
    const uint32_t ulExData1 = uint32_t(r.ulExData1);
    const uint32_t ulExData2 = uint32_t(r.ulExData2);

    // Applies the change to an object whose range the trial checks first.
    const auto bApplyChecked = [&](auto& cObject)
    {
        if (!bChangeKeepsInRange(cObject, cValue))
        {
            vRefuseChange(cValue, bSend);
            return false;
        }
        pcMessage = cObject.pcSetParameter(cValue, bSend);
        return true;
    };

    switch (r.ulObj)
    {
    case 0:
        return bInput ? bApplyChecked(pcIn->m_cGain) : bApplyChecked(pcOut->m_cGain);
    case 1:
        if (ulExData2 >= RZ8_SOURCES)
            return false;
        return bInput ? bApplyChecked(pcIn->m_acSourceGains[ulExData2])
                      : bApplyChecked(pcOut->m_acSourceGains[ulExData2]);
    case 2:
        return bInput ? bApplyChecked(pcIn->m_cDelay) : bApplyChecked(pcOut->m_cDelay);
    case 3:
    {
        // The reference names the band as the reads do; the object and its message get the band's
        // place in the pool, as the unit names it.
        CParamValue cPool = cValue;
        CFilterObj* pcFilter = pcResolveBandChange(r, cPool.m_cParamRef);
        if (!pcFilter)
            return false;
        auto* pcBand = dynamic_cast<CFilterDynObj*>(pcFilter);
        if (pcBand ? !bChangeKeepsInRange(*pcBand, cPool) : !bChangeKeepsInRange(*pcFilter, cPool))
        {
            vRefuseChange(cValue, bSend);
            return false;
        }
        pcMessage = pcFilter->pcSetParameter(cPool, bSend);
        return true;
    }
    case 5:
        return bInput && bApplyChecked(pcIn->m_cCompressor);
    case 6:
        return bInput && ulExData1 < RZ8_DEQ_BANDS && bApplyChecked(pcIn->m_acDynEQ[ulExData1]);
    case 16:
        return !bInput && bApplyChecked(pcOut->m_cLimiter);
    case 17:
    {
        if (ulExData1 >= RZ8_SOURCES)
            return false;
        CSourceSelectObj& cSel =
            bInput ? pcIn->m_acSourceSelects[ulExData1] : pcOut->m_acSourceSelects[ulExData1];
        pcMessage = cSel.pcSetParameter(cValue, bSend);
        return true;
    }
    // Meters take the unit's levels and send nothing.
    case 7:
        (bInput ? pcIn->m_cMeter : pcOut->m_cMeter).pcSetParameter(cValue, false);
        return true;
    case 8:
        if (bInput || ulExData1 >= 2)
            return false;
        pcOut->m_acLimiterMeters[ulExData1].pcSetParameter(cValue, false);
        return true;
    case 9:
        if (!bInput || ulExData1 >= RZ8_DEQ_BANDS)
            return false;
        pcIn->m_acDynEQMeters[ulExData1].pcSetParameter(cValue, false);
        return true;
    case 10:
        if (!bInput)
            return false;
        pcIn->m_acCompressorMeters[ulExData1 == 1 ? 1 : 0].pcSetParameter(cValue, false);
        return true;
    default:
        return false;
    }
}
