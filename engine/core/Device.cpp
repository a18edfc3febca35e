/*
 * Base behaviour of a device: its identity and saved record, neutral answers for operations a
 * device class does not override, and the calls through which the rest of the program reaches the
 * device's link. The link object owns the queue, the socket, the timers and the communication
 * mutex, which the device only refers to. Outgoing messages go through vQueueCommsMessage, which
 * chooses their place; incoming channel frames go through a decoder and then to
 * bApplyPreparedChannelFrame. When the last expected reply of a settings load is counted, undo
 * history is dropped and panels are refreshed. Where the core's mutex and the communication mutex
 * are both needed, the core's is taken first.
 */
#include "core/Device.h"

#include "core/Core.h"
#include "core/DeviceLink.h"
#include "core/DeviceModelLock.h"
#include "core/DeviceModuleSlots.h"
#include "core/DevicePanel.h"
#include "core/DeviceSourceGainRows.h"
#include "core/DeviceSourceNames.h"
#include "core/GroupRecords.h"
#include "foundation/LifeTokens.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/XPArchive.h"
#include "graphics/GraphicsContext.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

// ---- Construction ----------------------------------------------------------------------------------

CDevice::CDevice(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
                 const uint8_t* ucMAC)
    : m_pCore(pCore), m_strName(strName), m_ulModelId(ulModelId), m_ulDeviceId(ulDeviceId),
      m_pcLink(std::allocate_shared<CDeviceLink>(CModelBlockAllocator<CDeviceLink>(), *this,
                                                 pCore ? &pCore->m_cMutex : nullptr)),
      m_cCommsMutex(m_pcLink->m_cMutex)
{
    // A null MAC is accepted and leaves m_ucMAC untouched here.
    if (ucMAC)
        for (int i = 0; i < 6; ++i)
            m_ucMAC[i] = ucMAC[i];
}

CDevice::~CDevice()
{
    // Messages still queued for this device are stale from now on, whatever takes its address.
    CLifeTokens::vNoteGone(this);
    // The link is held by shared pointer and can outlive the device while another holder keeps it,
    // so it has to let go of the device before the members are destroyed.
    m_pcLink->vDetachDevice();
}

// ---- Base record -----------------------------------------------------------------------------------

void CDevice::vSerialize(CXPArchive& ar)
{
    // The record is an int32 version (1), the name and an int32 model id. Storing and loading must
    // keep the same order, and a changed layout needs a new version number.
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, m_strName.m_strString);
        ar.vWriteInt32(m_ulModelId);
        return;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    // A record of another version cannot be read past: the whole load fails, not just this record.
    if (lVersion != 1)
    {
        ar.vSetFailed();
        return;
    }
    // Read into temporaries so that a record cut short changes nothing.
    std::string strName = m_strName.m_strString;
    vArchiveReadString(ar, strName);
    // Starts as the device's own model, so the comparison below can only fail on a value that was
    // really read.
    int32_t lModel = m_ulModelId;
    ar.bReadInt32(lModel);
    // One test covers both the name and the model: neither read is checked by itself.
    if (!ar.bIsGood())
        return;
    // The device was made for the model its file named; a record of another model is damage (kept,
    // it would be saved as a model no reader knows).
    if (lModel != m_ulModelId)
    {
        ar.vSetFailed();
        return;
    }
    // The name is the only thing loading changes. The model has just been shown to be equal, and
    // the device id is not part of the record.
    m_strName.m_strString = strName;
}

// ---- Base bodies of the virtual operations ------------------------------------------------------

CDeviceSettingsBlob* CDevice::pcGetSettingsBlob()
{
    // Null means the device has no settings blob to offer, and the matching vApplySettingsBlob
    // does nothing. The bodies that follow work alike: zero, false, null or an empty object unless
    // a device class overrides them.
    return nullptr;
}
void CDevice::vApplySettingsBlob(CDeviceSettingsBlob*) {}
void CDevice::vHandleDeviceMessage(int32_t, uint32_t, const uint8_t*) {}
void CDevice::vHandleControlPanelRequest(int32_t, uint32_t, const uint8_t*) {}
uint32_t CDevice::ulGetNumNetworkInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumNetworkOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumChannels()
{
    return 0;
}
uint32_t CDevice::ulGetMaxChannels()
{
    return 0;
}
uint32_t CDevice::ulGetNumInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumInputSlots()
{
    // Calls the overridable count instead of returning zero, so a class that overrides only
    // ulGetNumInputs reports the same number of slots.
    return ulGetNumInputs();
}
uint32_t CDevice::ulGetNumOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count17()
{
    return 0;
}
uint32_t CDevice::ulGetNumModuleChannels()
{
    return 0;
}
uint32_t CDevice::ulGetNumAnalogueInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumAnalogueOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumAESInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumAESOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumDanteInputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumDanteOutputs()
{
    return 0;
}
uint32_t CDevice::ulGetNumFailoverSources()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count26()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count27()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count28()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count29()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count30()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count31()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count32()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count33()
{
    return 0;
}
uint32_t CDevice::ulGetRZ8Count34()
{
    return 0;
}
bool CDevice::bRZ8Capability35()
{
    return false;
}
bool CDevice::bRZ8Capability36()
{
    return false;
}
CBaseControlPanel* CDevice::pcGetControlPanel()
{
    return nullptr;
}
void CDevice::vOpenControlPanel() {}
CXPRect CDevice::cDrawSystemObjectPart(IGraphicsContext*, const CXPRect&, int32_t, int32_t)
{
    return CXPRect{};
}
bool CDevice::bIsChannelClipping(uint32_t)
{
    return false;
}
uint32_t CDevice::ulExecuteCommand(const CParamValue&, CExecuteFlags)
{
    return 0;
}
CParamValue CDevice::cGetParameter(const ParamRef&)
{
    // A default-constructed value, not an error: a caller cannot tell from the call alone that the
    // parameter is unknown to this device.
    return CParamValue();
}
bool CDevice::bIsParameterEnabled(const ParamRef&)
{
    return false;
}
bool CDevice::bIsParameterHidden(const ParamRef&)
{
    return false;
}
bool CDevice::bIsParameterLocked(const ParamRef&)
{
    return false;
}
bool CDevice::bIsParameterSharedWithPeers(const CParamValue&)
{
    return false;
}
void CDevice::vApplyPeerParameter(const CParamValue&) {}
void CDevice::vRequestAllSettings() {}

void CDevice::vFlashID()
{
    auto* pMessage = new CCommsMessage();
    // The payload is a single zero int32, addressed to the unit as a whole (channel -1, object 0),
    // and a reply is expected.
    const uint8_t zero[4] = {};
    pMessage->vSetMessage(-1, 0, IDENTIFY_METHOD, sizeof zero, zero, true);
    vAddCommsMessage(pMessage);
}

bool CDevice::bSupportsRemoteFile()
{
    return false;
}
bool CDevice::bConfirmModuleLoad(const int32_t*)
{
    return false;
}
void CDevice::vShowEraseFirmwareDialog(uint32_t, uint32_t, uint32_t) {}
bool CDevice::bLoadModule(uint8_t*, uint32_t, const int32_t*, bool, bool, bool)
{
    return false;
}
void CDevice::vRemoveModule(int32_t) {}
void CDevice::vLoadModuleByPath(const std::wstring&, const int32_t*, bool) {}
int32_t CDevice::nGetModuleOfChannel(int32_t)
{
    // Negative, so it cannot equal an index counted from zero.
    return -1;
}
bool CDevice::bIsLinkableParam(const ParamRef&)
{
    return false;
}
bool CDevice::bCanAssignModuleChannels(const int32_t*)
{
    return false;
}
uint32_t CDevice::ulGetNumFreeBands(uint32_t)
{
    return 0;
}
bool CDevice::bIsLocked()
{
    return false;
}
bool CDevice::bFirmwareHeaderBitReversed()
{
    return false;
}
bool CDevice::bFirmwareHeaderPlain()
{
    return false;
}
bool CDevice::bStartFirmwareUpgrade(const std::wstring&)
{
    return false;
}
uint32_t CDevice::ulGetFirmwareVersion()
{
    return 0;
}
bool CDevice::bIsFirmwareUpdateAvailable()
{
    return false;
}
// Records the latest version as the one the unit now has, then lets the device class show it. The
// inner block releases the model lock before vShowFirmwareUpdated, so that hook does not run under
// the lock taken here; an override that reads model data must take it again. Both hooks are empty
// in the base.
void CDevice::vSetFirmwareUpdated()
{
    {
        const CDeviceModelLock cLock = cLockDeviceModel(*this);
        vStoreFirmwareVersion(ulGetLatestFirmwareVersion());
    }
    vShowFirmwareUpdated();
}
void CDevice::vStoreFirmwareVersion(uint32_t) {}
void CDevice::vShowFirmwareUpdated() {}

CXPString CDevice::strGetFirmwareStatus()
{
    // The empty string stands for nothing to report. As bIsFirmwareUpdateAvailable is false in the
    // base, a class gets the text only by overriding that test.
    return bIsFirmwareUpdateAvailable() ? CXPString("Firmware update available") : CXPString();
}

void CDevice::vReserved75() {}
void CDevice::vClearDialogOpenFlag() {}
uint32_t CDevice::ulGetDeviceFamily()
{
    return 0;
}
CXPString CDevice::strGetChannelName(uint32_t)
{
    return CXPString();
}
CXPString CDevice::strGetChannelNameForRef(const ParamRef& cRef)
{
    // Only the channel index of the reference counts here; its object, method and extra data are
    // ignored. A class whose names depend on those has to override this method and not just
    // strGetChannelName.
    return strGetChannelName(static_cast<uint32_t>(cRef.ulChIdx));
}
CXPString CDevice::strGetModuleName(int32_t)
{
    return CXPString();
}
uint32_t CDevice::ulGetPrefixLength()
{
    return 0;
}
uint32_t CDevice::ulGetParamType(const ParamRef&)
{
    return 1;
}
void CDevice::vRecallPreset(uint32_t) {}
int32_t CDevice::nGetActivePreset()
{
    // Negative for the same reason as in nGetModuleOfChannel: preset 0 must stay distinguishable
    // from none.
    return -1;
}
CXPRect CDevice::cGetSysMonItemRect(const CXPRect&)
{
    return CXPRect{};
}
void CDevice::vCopySettingsFromDevice(CDevice*, uint32_t) {}
void CDevice::vCopyChannelFromDevice(CDevice*, uint32_t, uint32_t, uint32_t) {}
CXPString CDevice::strGetPresetItemText(uint32_t)
{
    return CXPString();
}
void CDevice::vGetPresetList(std::vector<CRemotePresetTarget>&) {}
CXPString CDevice::strGetGainItemText(uint32_t, uint32_t, int32_t)
{
    return CXPString();
}
void CDevice::vGetGainTargets(std::vector<CRemoteParamTarget>&, int32_t) {}
void CDevice::vGetSourceTargets(std::vector<CRemoteParamTarget>&) {}
CXPString CDevice::strGetMuteItemText(uint32_t, uint32_t, int32_t)
{
    return CXPString();
}
CXPString CDevice::strGetSourceItemText(uint32_t, uint32_t)
{
    return CXPString();
}
void CDevice::vGetMuteTargets(std::vector<CRemoteParamTarget>&) {}
bool CDevice::bGetChannelFlag(uint32_t)
{
    return false;
}
bool CDevice::bAllRemoteTargetsResolved()
{
    // True, unlike its neighbours: a device without remote targets has none left to resolve, and
    // must not hold up a caller that waits for them.
    return true;
}
void CDevice::vResolveDeviceMAC(int32_t, const uint8_t*, int32_t) {}
void CDevice::vStoreRemoteFile(const CRemoteFile&, CRemoteFileLoadSaveInfo&) {}
void CDevice::vSendControlPanelGains(uint32_t, const uint8_t*) {}
void CDevice::vDeleteRemoteFile() {}
bool CDevice::bHasRemoteFile()
{
    return false;
}
CRemoteFile* CDevice::pcGetRemoteFile()
{
    return nullptr;
}
void CDevice::vStorePreset(uint32_t) {}
void CDevice::vStoreSelectedPreset() {}
void CDevice::vDeleteSelectedPreset() {}
void CDevice::vToggleSampleRate() {}
void CDevice::vResetCurrentSettings() {}
void CDevice::vRunRoutingDialog() {}

void CDevice::vAddCommsMessage(CCommsMessage* pMessage)
{
    // The normal route for requests: directly behind the message at the head of the queue, ahead
    // of those already waiting, and without the cross-point rule. User changes take
    // vQueueChangeMessage instead, which has its own placing.
    vQueueCommsMessage(pMessage, eQueueBehindHead, false);
}

void CDevice::vHandleDeviceMenuCommand(uint32_t, uint32_t) {}
int32_t CDevice::nRunFirmwareLoadDialog(const std::wstring&, bool)
{
    return 0;
}
bool CDevice::bIsSystemGroupInSync(int32_t)
{
    return false;
}
bool CDevice::bIsLinkGroupInSync(int32_t)
{
    return false;
}
bool CDevice::bSupportsDHCPReset()
{
    return false;
}
void CDevice::vReplaceByDevice(int32_t) {}
bool CDevice::bReplaceDeviceMAC(const uint8_t*, const uint8_t*)
{
    return false;
}
bool CDevice::bHandleChannelMessage(CCommsMessage* pMessage, uint32_t ulLength)
{
    // A frame handed in whole (the first datagram, read before the link had asked for the decoder)
    // takes the same road as one its link decoded before the core's lock: the device's decoder, then
    // bApplyPreparedChannelFrame. A device without a decoder takes no channel frame.
    if (!pMessage)
        return false;
    // Held in a local shared pointer, so the decoder stays alive until the frame has been prepared
    // and applied.
    const std::shared_ptr<const CChannelFrameDecoder> pcDecoder = pcMakeChannelFrameDecoder();
    if (!pcDecoder)
    {
        std::printf("Channel %d frame (object %d, method %d) refused: the device has no channel frame "
                    "decoder\n",
                    pMessage->m_lChannel, pMessage->m_lObject, pMessage->m_ulMethod);
        return false;
    }
    // The payload pointer may be null, in which case the length is forced to 0 below whatever the
    // caller passed.
    const uint8_t* p = pMessage->pchGetPayload();
    // Never more than the message holds.
    const uint32_t ulHeld =
        pMessage->m_ulSize >= COMMS_HEADER_SIZE ? pMessage->m_ulSize - COMMS_HEADER_SIZE : 0;
    // The smaller of the caller's length and what the message holds. With m_ulSize equal to
    // COMMS_HEADER_SIZE + 8 and a passed length of 20, the decoder gets 8. A message shorter than
    // its header counts as holding 0, since the unsigned subtraction would otherwise wrap to a
    // huge length.
    ulLength = p ? std::min(ulLength, ulHeld) : 0;
    // The view carries the payload as a bare pointer, so pMessage has to stay alive while the
    // decoder reads it.
    const CFrameView cFrame{pMessage->m_lChannel, pMessage->m_lObject, pMessage->m_ulMethod, ulLength, p};
    const std::unique_ptr<CPreparedChannelFrame> pcFrame = pcDecoder->pcPrepare(cFrame);
    // A decoder that returns null has rejected the frame; nothing is applied and the caller gets
    // false, as it does when applying fails.
    return pcFrame && bApplyPreparedChannelFrame(*pcFrame);
}
std::shared_ptr<const CChannelFrameDecoder> CDevice::pcMakeChannelFrameDecoder()
{
    // Null marks a device that takes no channel frames, which bHandleChannelMessage then refuses
    // with a line in the log.
    return nullptr;
}
bool CDevice::bApplyPreparedChannelFrame(CPreparedChannelFrame&)
{
    // A class that supplies a decoder must override this too, or the frames its decoder prepares
    // are refused here.
    return false;
}
// Finds the interface when the concrete device class also derives from it, so such a class needs
// no override; otherwise the result is null and callers must test it. The pointer leads into this
// same object: it is not owned and ends with the device. The three getters below work the same
// way.
IDeviceSourceNames* CDevice::pcGetSourceNames()
{
    return dynamic_cast<IDeviceSourceNames*>(this);
}
IDeviceModuleSlots* CDevice::pcGetModuleSlots()
{
    return dynamic_cast<IDeviceModuleSlots*>(this);
}
IDeviceSourceGainRows* CDevice::pcGetSourceGainRows()
{
    return dynamic_cast<IDeviceSourceGainRows*>(this);
}
IGroupRecords* CDevice::pcGetGroupRecords()
{
    return dynamic_cast<IGroupRecords*>(this);
}
void CDevice::vApplyPreparedDeviceFrame(int32_t lMethod, CPreparedChannelFrame&)
{
    // The method returns nothing, so this line is the only sign that the frame was dropped.
    std::printf("Device frame (method %d) refused: the device applies no prepared device frame\n", lMethod);
}
bool CDevice::vHandleModuleMessage(CCommsMessage*, uint32_t)
{
    return false;
}
void CDevice::vSyncSettings(uint32_t) {}
void CDevice::vSetPresetModified(bool) {}

// ---- Small non-virtual operations -----------------------------------------------------------------

void CDevice::vSetAddresses(const CXPString& strIPAddress, const CXPString& strLocalIPAddress, int32_t lPort)
{
    // Stays empty when the device has no core. Otherwise the core's mutex is taken before the
    // communication mutex, and code needing both must keep that order, or two threads could each
    // wait for the other. Both are recursive, so a caller may already hold them.
    std::unique_lock<std::recursive_mutex> lock;
    if (m_pCore)
        lock = std::unique_lock<std::recursive_mutex>(m_pCore->m_cMutex);
    std::lock_guard<std::recursive_mutex> lockComms(m_cCommsMutex);
    m_strIPAddress = strIPAddress;
    m_strLocalIPAddress = strLocalIPAddress;
    // Zero or a negative number means the port is not known, and the earlier one stays.
    if (lPort > 0)
        m_ulPort = lPort;
    std::string strChosen;
    if (m_pCore)
    {
        // The link is bound to the local address the unit was found on if that is one of the two
        // chosen interfaces. A unit found on the second gets the second; one found on neither gets
        // the first. Without a core the text stays empty.
        const std::array<std::string, 2>& astrChosen = m_pCore->m_astrInterfaceIP;
        const bool bFoundOnChosen = std::find(astrChosen.begin(), astrChosen.end(),
                                              strLocalIPAddress.sGetString()) != astrChosen.end();
        strChosen = bFoundOnChosen ? strLocalIPAddress.sGetString() : astrChosen[0];
    }
    m_pcLink->vSetChosenAdapter(strChosen);
}

float CDevice::fGetFirmwareProgress() const
{
    // Progress is that of the open host data file; with no file open it is 0, so 0 does not tell a
    // load that has just begun from no load at all.
    return m_cHostDataFile.bIsOpen() ? m_cHostDataFile.fGetPercentComplete() : 0.0f;
}

// Empties the queue in both directions, when loading begins and when it is switched off. The flag
// and the queue change under one lock, so a thread that takes it does not find the new flag with
// the old messages.
void CDevice::vSetFirmwareLoading(bool bLoading)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_bFirmwareLoading = bLoading;
    vClearQueue();
}

// Unlike vSetFirmwareLoading(false), this keeps the queue and starts a settings sync. An override
// of vSyncSettings runs here with the communication mutex held, so it must not wait for a thread
// that needs that mutex.
void CDevice::vEndFirmwareLoading()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_bFirmwareLoading = false;
    vSyncSettings(0);
}

// This and the short methods after it, up to vHandleReceivedDatagram, hold no state of their own:
// they pass the call to the link and take no lock here.
void CDevice::vClearQueue()
{
    m_pcLink->vClearQueue();
}

size_t CDevice::nGetQueueLength()
{
    return m_pcLink->nGetQueueLength();
}

bool CDevice::bHasMessageInFlight()
{
    return m_pcLink->bHasMessageInFlight();
}

bool CDevice::bHasSocket()
{
    return m_pcLink->bHasSocket();
}

uint32_t CDevice::ulGetResendCount() const
{
    return m_pcLink->ulGetResendCount();
}

bool CDevice::bLostUnanswered()
{
    return m_pcLink->bLostUnanswered();
}

bool CDevice::bIsApplyingUnaskedFrame() const
{
    return m_pcLink->bIsApplyingUnasked();
}

uint16_t CDevice::usGetLocalPort()
{
    return m_pcLink->usGetLocalPort();
}

void CDevice::vHandleReceivedDatagram(const uint8_t* pchData, std::size_t nBytes, const std::string& strFrom,
                                      uint16_t usFromPort)
{
    m_pcLink->vHandleReceivedDatagram(pchData, nBytes, strFrom, usFromPort);
}

// ---- The link ----------------------------------------------------------------------------------------

void CDevice::vQueueCommsMessage(CCommsMessage* pMessage, EQueuePosition ePosition, bool bCrossPointRule)
{
    // False means the end of the queue, which is what eQueueAtEnd leaves it at.
    bool bBehindHead = false;
    switch (ePosition)
    {
    case eQueueBehindHead:
        bBehindHead = true;
        break;
    case eQueueAtEnd:
        break;
    case eQueueAtEndUnlessBulk:
        // During a bulk load a change moves ahead of the waiting load messages instead of queueing
        // after all of them. For example, channel 2, method 7 goes behind the head and is marked
        // as ahead of the bulk, while channel -1, method 120 still goes to the end and so keeps
        // its place after what was queued before it. Without a bulk load both go to the end.
        bBehindHead = pMessage && m_bBulkLoad && !(pMessage->m_lChannel == -1 && pMessage->m_ulMethod == 120);
        // The flag being set implies a non-null message here, because the expression above tests
        // the pointer first.
        if (bBehindHead)
            pMessage->m_bAheadOfBulk = true;
        break;
    }
    m_pcLink->vQueue(pMessage, bBehindHead, bCrossPointRule);
}

void CDevice::vQueueChangeMessage(std::unique_ptr<CCommsMessage> pcMessage, CExecuteFlags cFlags)
{
    // A device without a core of its own uses the global one, here and in the undo and modified
    // notices further down.
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    // Returning here destroys the message with its unique_ptr. A change made while the core is
    // offline is therefore not queued for later by this method.
    if (!pcMessage || !cFlags.bSend || !pcCore || !pcCore->m_bOnline)
        return;
    // Only ever sets the mark; a message that already carries it keeps it when the flag is off.
    if (cFlags.bNoRepeatCheck)
        pcMessage->m_bNoRepeatCheck = true;
    // Ownership leaves the unique_ptr only now, after the last early return; the queue works with
    // raw pointers.
    vQueueCommsMessage(pcMessage.release(), eQueueAtEndUnlessBulk, true);
}

void CDevice::vGoOnline(boost::asio::io_context& cIOContext, uint32_t ulMode)
{
    // A second call on a connected device does nothing, so its link is not started twice.
    if (m_bConnected)
        return;
    std::printf("vGoOnline\n");
    // Held over both the start and the sync, so that another thread taking this mutex does not
    // find a started link whose sync has not yet been requested.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    // The link may choose another mode than the one asked (settings replaced while the unit was away).
    if (m_pcLink->eStart(cIOContext, ulMode) == ELinkStart::eSyncSettings)
        vSyncSettings(m_ulSyncMode);
}

void CDevice::vDisconnect()
{
    m_pcLink->vDisconnect();
}

void CDevice::vStopLink()
{
    m_pcLink->vStop();
}

// Both kinds of pending work, single changes and recalled settings, are taken from the link before
// it is stopped and reported to the user only afterwards. Keep that order: the reports say that
// the link was stopped, and they are built from what was taken beforehand.
void CDevice::vGoOffline()
{
    // Changes still waiting for the unit will not reach it now: the user is told which.
    const std::vector<CParamValue> vecUndelivered = m_pcLink->vecTakeUndeliveredChanges();
    const bool bRecallUndelivered = m_pcLink->bTakeSendOnReturn();
    vStopLink();
    std::printf("vGoOffline\n");
    // The notice carries the device's address, not a reference that keeps it alive. If the device
    // is deleted before the notice is handled, the destructor's CLifeTokens entry is what marks it
    // as stale.
    PostUIMessage(m_pCore, UIMSG_DEVICE_OFFLINE, ullPointer(this), 0);
    m_pcLink->vReportUndeliveredChanges(vecUndelivered, "the link to it was stopped");
    if (bRecallUndelivered)
    {
        // The program shows settings the unit never had: say so, as for single changes.
        const std::string strText = "The settings recalled for \"" + m_strName.sGetString() +
                                    "\" while it was offline did not reach it because the link to it "
                                    "was stopped.";
        // The log gets the text in any case; the message box is posted only when platform services
        // exist.
        std::printf("%s\n", strText.c_str());
        // The string is allocated only if it can be posted. Its address travels as the message
        // argument and it is not freed here, so it belongs to the receiver from then on.
        if (pcGetPlatformServices())
            PostUIMessage(m_pCore, UIMSG_SHOW_OK_MESSAGE_BOX,
                          reinterpret_cast<uintptr_t>(new CXPString(strText)), 0);
    }
}

void CDevice::vIncrementLoadProgress()
{
    ++m_ulLoadReceived;
    // Computed in double, then cut to a whole number: 50 of 200 gives 25, and 1 of 3 gives 33. An
    // expected count of 0 gives 0 instead of a division by zero.
    const int nPercent =
        m_ulLoadExpected ? static_cast<int>(static_cast<double>(m_ulLoadReceived) * 100.0 / m_ulLoadExpected)
                         : 0;
    // A line per reply of a read: written without printf's parsing of its format (the same text).
    char achLine[48] = "Load progress == ";
    // The length of the text without its closing zero, 17 characters; it must match the literal in
    // the array above.
    constexpr size_t nHead = sizeof "Load progress == " - 1;
    // The end passed to to_chars leaves two bytes for the percent sign and the line feed. That
    // leaves 29 characters for the number, and an int needs at most 11, so the conversion cannot
    // run out of room.
    char* p = std::to_chars(achLine + nHead, achLine + sizeof achLine - 2, nPercent).ptr;
    *p++ = '%';
    *p++ = '\n';
    // to_chars writes no closing zero, so the length is taken from the pointers: at 25 percent it
    // is 17 + 2 + 2 = 21 bytes.
    std::fwrite(achLine, 1, static_cast<size_t>(p - achLine), stdout);
    // Tested for equality, so the completion steps run at the reply that reaches the expected
    // count and are not repeated by replies beyond it.
    if (m_ulLoadReceived == m_ulLoadExpected)
    {
        // Cleared first, so that changes queued from here on go to the end of the queue again
        // instead of ahead of the bulk.
        m_bBulkLoad = false;
        std::printf("Load Complete\n");
        PostUIMessage(m_pCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        // The unit's settings have replaced the ones the undo steps were recorded against (an
        // offline edit, say, after going online in get mode).
        vForgetUndoSteps();
        // The core hands each value it applies to the open panels only: a panel built but shown in
        // no window while the replies came draws the unit's settings too.
        vRebuildPanelCurves();
        // A panel already built only: asking a wall remote for its control panel would build one.
        if (IDevicePanel* pcPanel = pcGetDevicePanel())
            if (CBaseControlPanel* pcBase = pcPanel->pcGetBasePanel())
                PostUIMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL_2, ullPointer(pcBase), 0);
    }
}

// Replies can be counted away from the main thread, but the undo stacks belong to it, so the
// clearing is handed over. The function captures the core and not the device, whose members it
// does not need.
void CDevice::vForgetUndoSteps()
{
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
        pcCore->vCallOnMainThread(
            [pcCore]
            {
                // The stacks are emptied before the toolbar redraw is posted, so the buttons are
                // drawn from the new state.
                pcCore->vClearUndoRedo();
                PostUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
            },
            this);
}

// For settings replaced as a whole: the system counts as modified at once, and the recorded steps
// are dropped because their values belong to the settings that were overwritten.
void CDevice::vSettingsPasted()
{
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
        pcCore->vSetModified();
    vForgetUndoSteps();
}

// Null means there is no panel, which both callers here accept. An override should return only a
// panel that already exists and never build one, since vIncrementLoadProgress calls this at the
// end of a load just to refresh what is there.
IDevicePanel* CDevice::pcGetDevicePanel() const
{
    return nullptr;
}

void CDevice::vRebuildPanelCurves()
{
    if (IDevicePanel* pcPanel = pcGetDevicePanel())
        pcPanel->vRebuildCurves();
}

// ---- Network-receiving notices --------------------------------------------------------------------

void CDevice::vExecuteNetworkReceivingRequest(int32_t ulMthd, int32_t lExData2, int32_t ulValueType,
                                              uint32_t ulValue, bool bWithMAC)
{
    // There is no fallback to the global core here: without its own core the request is dropped.
    if (!m_pCore)
        return;
    CParamValue cValue;
    // The request is addressed to the core itself, so the device it concerns has to travel as
    // data: its id goes into ulExData1 below. The meaning of ulExData2 depends on the method, 121
    // to open or renew the window and 122 to close it.
    cValue.m_cParamRef.ulDeviceId = PARAMREF_CORE;
    cValue.m_cParamRef.ulChIdx = 0;
    cValue.m_cParamRef.ulObj = 0;
    cValue.m_cParamRef.ulMthd = ulMthd;
    cValue.m_cParamRef.ulExData1 = m_ulDeviceId;
    cValue.m_cParamRef.ulExData2 = lExData2;
    cValue.ulValueType = ulValueType;
    cValue.ulValue = ulValue;
    // The six bytes go in as they are, not as hexadecimal digits. The explicit length matters: a
    // zero byte within the MAC would otherwise end the text early.
    if (bWithMAC)
        cValue.strValue = CXPString(reinterpret_cast<const char*>(m_ucMAC), 6);
    m_pCore->ulExecuteCommand(cValue, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

bool CDevice::bHasNetReceiveTimer()
{
    return m_pcLink->bHasNetReceiveTimer();
}

void CDevice::vArmNetReceiveTimer(uint32_t ulMilliseconds)
{
    m_pcLink->vArmNetReceiveTimer(ulMilliseconds);
}

// The callback is moved into the link and outlives this call, so it must not capture locals of the
// caller by reference. The same holds for vRunAfter.
void CDevice::vArmDeviceTimer(uint32_t ulMilliseconds, std::function<void()> fnExpired)
{
    m_pcLink->vArmDeviceTimer(ulMilliseconds, std::move(fnExpired));
}

void CDevice::vCancelDeviceTimer()
{
    m_pcLink->vCancelDeviceTimer();
}

void CDevice::vRunAfter(uint32_t ulMilliseconds, std::function<void()> fnExpired)
{
    m_pcLink->vRunAfter(ulMilliseconds, std::move(fnExpired));
}

// ---- Free helpers ----------------------------------------------------------------------------------------

void vDrawStatusLED(IGraphicsContext* pContext, const CXPRect& rc, uint32_t ulColourIndex)
{
    if (!pContext)
        return;
    CGfxColour cColour; // black
    // Index 0 is red, 1 green and 2 yellow; any other index keeps the black set above.
    switch (ulColourIndex)
    {
    case 0:
        cColour = {1.0, 0.0, 0.0, 1.0};
        break;
    case 1:
        cColour = {0.0, 1.0, 0.0, 1.0};
        break;
    case 2:
        cColour = {1.0, 1.0, 0.0, 1.0};
        break;
    default:
        break;
    }
    // Whole-number halves: a rectangle from 10 to 25 gives 15 / 2 = 7 and a centre at 17, so an
    // odd width puts the centre half a pixel to the left.
    const int32_t lHalfWidth = (rc.right - rc.left) / 2;
    const int32_t lHalfHeight = (rc.bottom - rc.top) / 2;
    const CGfxPoint cCentre{static_cast<double>(rc.left + lHalfWidth),
                            static_cast<double>(rc.top + lHalfHeight)};
    // The rim keeps the hue and lowers only the opacity, which makes the lamp fade out towards its
    // edge instead of blending into another colour.
    CGfxColour cRim = cColour;
    cRim.dAlpha = 0.1;
    // The radius comes from the width alone; the height only places the centre. In a rectangle
    // that is not square the lamp still follows the width.
    pContext->vDrawRadialGradient({{0.0, cColour}, {1.0, cRim}}, cCentre, 0.0, cCentre,
                                  static_cast<double>(lHalfWidth), 0);
}

namespace
{

// The decoded bytes must exist before the archive that reads them is built.
struct CDecodedBytes
{
    // The archive keeps reading through a pointer into this string, so it must not be changed or
    // moved from once the archive exists.
    std::string m_strBytes;
};

// Bases are constructed in the order listed and destroyed in reverse, so the bytes exist before
// the archive and outlast it. Swapping the two, or making the string an ordinary member, would
// hand CXPArchive a pointer into a string not yet constructed.
class CDecodedArchive : private CDecodedBytes, public CXPArchive
{
public:
    // The size is passed along with the pointer, so zero bytes in the decoded data do not cut it
    // short.
    explicit CDecodedArchive(std::string strBytes)
        : CDecodedBytes{std::move(strBytes)},
          CXPArchive(m_strBytes.data(), static_cast<int>(m_strBytes.size()))
    {
    }
};

} // namespace

// Takes one serialised string from ar, which moves ar past it, and returns a second archive over
// the decoded bytes. The result owns those bytes, so it can be read after ar is gone.
std::unique_ptr<CXPArchive> pcArchiveFromBase64(CXPArchive& ar)
{
    CXPString strText;
    strText.vSerialize(ar);
    const CXPString strDecoded = strText.strBase64Decode();
    // The bytes are copied into the new archive, since strDecoded ends with this function.
    return std::make_unique<CDecodedArchive>(strDecoded.m_strString);
}
