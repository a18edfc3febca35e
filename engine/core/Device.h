#pragma once
// Base of every device object, online or offline, and of the peer-program device. The core, the
// interface and the families talk to a device only through the virtual operations below, which keep
// one fixed order; families override what they need and may append operations of their own.
//
// Each device has its link (CDeviceLink, DeviceLink.h): the UDP socket connected to the unit, the
// send queue with one message in flight at a time, reply matching, resends, keep-alives and loss
// detection. Everything of the link runs on the core's comms thread, except vGoOnline, vGoOffline,
// vAddCommsMessage and the link's read-only accessors, which any thread may call.
//
// Lock order: CCore::m_cMutex before m_cCommsMutex before the link's queue mutex.

#include "core/ChannelFrameDecoder.h"
#include "core/CommsMessage.h"
#include "core/ExecuteFlags.h"
#include "core/HostDataFile.h"
#include "core/ObjectProperties.h"
#include "core/ParamValue.h"
#include "foundation/ModelBlocks.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace boost
{
namespace asio
{
class io_context;
}
namespace system
{
class error_code;
}
} // namespace boost

class CBaseControlPanel;
class CCore;
class CDeviceSettingsBlob;
class CRemoteFile;
struct CRemoteFileLoadSaveInfo;
class CXPArchive;
class IDeviceModuleSlots;
class IDevicePanel;
class IDeviceSourceGainRows;
class IDeviceSourceNames;
class IGraphicsContext;
class IGroupRecords;
struct CRemoteParamTarget;
struct CRemotePresetTarget;
class CDeviceLink;

inline constexpr int32_t DEVICE_PORT = 7077;
inline constexpr int32_t PEER_PORT = 7078;
inline constexpr int32_t PEER_MODEL_ID = 999;

// Link timing, in milliseconds.
inline constexpr uint32_t LINK_CONNECT_TIMEOUT_MS = 3000;
inline constexpr uint32_t LINK_IDLE_POLL_MS = 100;
inline constexpr uint32_t LINK_WAIT_TICKS_PER_ATTEMPT = 10; // reply-wait periods before a resend
inline constexpr uint32_t LINK_MAX_RESENDS = 4;             // then the device is taken as lost
inline constexpr uint32_t LINK_MAX_IDLE_RESUMES =
    3; // lost links in a row that a transfer survives unanswered
inline constexpr uint32_t LINK_MAX_TRANSFER_RESTARTS = 1; // fresh starts after a transfer was given up
// Sends of one message in all, however often frames of the unit start its resend count again.
inline constexpr uint32_t LINK_MAX_SENDS_OF_ONE_MESSAGE =
    (LINK_MAX_RESENDS + 1) * (LINK_MAX_IDLE_RESUMES + 1);
inline constexpr uint32_t LINK_KEEPALIVE_STEP_MS = 1000; // keep-alive after 1, 2, 3, 4 s of silence

class CDevice : public CObjectProperties
{
public:
    // ucMAC: 6 bytes, or null for no MAC.
    CDevice(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
            const uint8_t* ucMAC);
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;
    // Going online or opening a system makes hundreds of devices at once, each of them kilobytes of
    // records: from the model's filled pieces, where a device does not fault in its pages one by one
    // while the units found wait for their first request.
    static void* operator new(size_t n) { return CModelBlocks::pvNew(n); }
    static void operator delete(void* p, size_t n) noexcept { CModelBlocks::vDelete(p, n); }

    // ---- Virtual operations, in their fixed order ------------------------------------------------
    // 1-2 (vReserved0, ulReserved1) come from CObjectProperties.
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // 3. Detaches the link (its queued handlers do nothing from now on) and frees the message in
    // flight and every queued message. The core stops the link (vGoOffline) before it deletes a device.
    ~CDevice() override;
    // 4. Base record: int32 version 1, name (int32 length, bytes), int32 model id. A load of any other
    // version leaves the record unchanged. Families append their own data.
    virtual void vSerialize(CXPArchive& ar);
    // 5. Checks a loaded settings image; appends a text for the user on failure.
    virtual bool bValidateLoadedSettings(CXPString& strError) = 0;
    // 6-7. Snapshot of the settings image (new record, owned by the caller) and its restore.
    virtual CDeviceSettingsBlob* pcGetSettingsBlob();
    virtual void vApplySettingsBlob(CDeviceSettingsBlob* pBlob);
    // 8. Frames on channels -1 and -5.
    virtual void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload);
    // 9. A wall remote's gain or mute request (136, 139) routed by the core.
    virtual void vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload);
    // 10-36. Counts and capabilities.
    virtual uint32_t ulGetNumNetworkInputs();
    virtual uint32_t ulGetNumNetworkOutputs();
    virtual uint32_t ulGetNumChannels();
    virtual uint32_t ulGetMaxChannels();
    virtual uint32_t ulGetNumInputs();
    virtual uint32_t ulGetNumInputSlots();
    virtual uint32_t ulGetNumOutputs();
    virtual uint32_t ulGetRZ8Count17();
    virtual uint32_t ulGetNumModuleChannels();
    virtual uint32_t ulGetNumAnalogueInputs();
    virtual uint32_t ulGetNumAnalogueOutputs();
    virtual uint32_t ulGetNumAESInputs();
    virtual uint32_t ulGetNumAESOutputs();
    virtual uint32_t ulGetNumDanteInputs();
    virtual uint32_t ulGetNumDanteOutputs();
    virtual uint32_t ulGetNumFailoverSources();
    virtual uint32_t ulGetRZ8Count26();
    virtual uint32_t ulGetRZ8Count27();
    virtual uint32_t ulGetRZ8Count28();
    virtual uint32_t ulGetRZ8Count29();
    virtual uint32_t ulGetRZ8Count30();
    virtual uint32_t ulGetRZ8Count31();
    virtual uint32_t ulGetRZ8Count32();
    virtual uint32_t ulGetRZ8Count33();
    virtual uint32_t ulGetRZ8Count34();
    virtual bool bRZ8Capability35();
    virtual bool bRZ8Capability36();
    // 37-38. The device's open control panel (or none), and opening it.
    virtual CBaseControlPanel* pcGetControlPanel();
    virtual void vOpenControlPanel();
    // 39. Draws the device's tile (side-bar row) and returns its height; a null context only measures.
    virtual int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) = 0;
    // 40. Draws the system-monitor item at the area's top-left corner (only its meters when
    // bMetersOnly) and returns its width; a null context only measures.
    virtual int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly,
                                      const CXPRect& rcArea) = 0;
    // 41. Draws the item's meter bars and returns the rectangle around them.
    virtual CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) = 0;
    // 42. The device's part of a system-view object (kind 1 module slot, kind 4 input channel).
    virtual CXPRect cDrawSystemObjectPart(IGraphicsContext* pContext, const CXPRect& rcObject, int32_t nIndex,
                                          int32_t nKind);
    // 43. Channel meter above -1 dB.
    virtual bool bIsChannelClipping(uint32_t ulChannel);
    // 44-51. Command and parameter access.
    // The flags as the core was given them (bPeers is the core's own business).
    virtual uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags);
    // A command that asks the user before it acts (a question, a file, PIN, wizard or firmware
    // window). The core executes such a command on the main thread without holding its lock, so
    // that the comms thread keeps serving links, meters and discovery while the window is open; the
    // device takes the lock itself to read what the question depends on and to apply the answer.
    // The device stays in the system until the command has ended (CCore::CAskingDevice).
    virtual bool bAsksUser(const ParamRef& /*cRef*/) const { return false; }
    // The user's changes that a lost link keeps for the unit's return (CDeviceLink). Where what a
    // reference addresses depends on the settings (a band's number among the bands a channel has),
    // the family gives the change as it is kept: its reference rewritten to one that names the same
    // object whatever the unit holds on its return. Called before the change is executed.
    virtual CParamValue cGetKeptChange(const CParamValue& cChange) { return cChange; }
    // A change that moves what other references address (a band added or removed): it is replayed
    // in its place among the others, never merged with another change, and no later value is merged
    // across it with an earlier one of the same reference. Reads the reference alone (any thread).
    virtual bool bMovesReferences(const ParamRef& /*cRef*/) const { return false; }
    // Whether a kept change still addresses, against the settings as they are now, the object it
    // addressed when it was made: one that does not is given up and the user told, never applied to
    // whatever its reference now names. Core's lock held.
    virtual bool bStillAddresses(const CParamValue& /*cChange*/) { return true; }
    // A level of the reference that the device's units show as "Off" rather than as a number (a
    // threshold whose top position switches its processing off). None in the base.
    virtual bool bIsLevelOff(const ParamRef& /*cRef*/, int32_t /*lValue*/) const { return false; }
    // The other values a change of the reference may change by a rule of the device's own (a matrix
    // change that leaves a crossover routing mode), appended to vecRefs: an undo step of the
    // reference records them after it, so that an Undo brings them back too. None in the base.
    virtual void vAddUndoCompanions(const ParamRef& /*cRef*/, std::vector<ParamRef>& /*vecRefs*/) {}
    virtual CParamValue cGetParameter(const ParamRef& cRef);
    virtual bool bIsParameterEnabled(const ParamRef& cRef);
    virtual bool bIsParameterHidden(const ParamRef& cRef);
    virtual bool bIsParameterLocked(const ParamRef& cRef);
    virtual bool bIsParameterSharedWithPeers(const CParamValue& cValue);
    virtual void vApplyPeerParameter(const CParamValue& cValue);
    virtual void vRequestAllSettings();
    // 52. Starts the link (mode handed on to vSyncSettings). Does nothing while connected.
    virtual void vGoOnline(boost::asio::io_context& cIOContext, uint32_t ulMode);
    // 53. Stops the link and drops the queue; posts 1017. Families add their clean-up, then call this.
    virtual void vGoOffline();
    // 54. Queues method 112 (identify).
    virtual void vFlashID();
    virtual bool bSupportsRemoteFile();
    // 56. Counts one reply of a bulk load; at the expected count the load ends and 1036 is posted, the
    // undo steps go and the panel builds its curves again (vRebuildPanelCurves) and is redrawn.
    virtual void vIncrementLoadProgress();
    // 57-64. Modules and channel helpers.
    virtual bool bConfirmModuleLoad(const int32_t alAssignment[6]);
    virtual void vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                          uint32_t ulUpgrade2Version);
    virtual bool bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool bFlag1,
                             bool bFlag2, bool bMayExport);
    virtual void vRemoveModule(int32_t nSlot);
    virtual int32_t nGetModuleOfChannel(int32_t nChannel);
    virtual bool bIsLinkableParam(const ParamRef& cRef);
    virtual bool bCanAssignModuleChannels(const int32_t alAssignment[6]);
    virtual uint32_t ulGetNumFreeBands(uint32_t ulChannel);
    // 65. The device is locked.
    virtual bool bIsLocked();
    // 66-75. Firmware.
    virtual bool bFirmwareHeaderBitReversed();
    virtual bool bFirmwareHeaderPlain();
    virtual bool bStartFirmwareUpgrade(const std::wstring& strPath);
    virtual uint32_t ulGetFirmwareVersion();
    virtual bool bIsFirmwareUpdateAvailable();
    // 71. After a load of the newest image: its version becomes the device's (vStoreFirmwareVersion,
    // under the core's lock and the link's, for the unit's information reply writes the same record
    // on the comms thread), then the panel shows it (vShowFirmwareUpdated, outside them).
    virtual void vSetFirmwareUpdated();
    virtual uint32_t ulGetLatestFirmwareVersion() = 0;
    virtual std::wstring strGetLatestFirmwarePath() = 0;
    // 74. "Firmware update available" when a newer firmware is known, else empty.
    virtual CXPString strGetFirmwareStatus();
    virtual void vReserved75();
    // 76-82.
    virtual void vClearDialogOpenFlag();
    // 1 K37, 2 RZ6, 3 J9, 4 PXR, 5 RZ7, 6 TQN29, 7 HB6, 8 RZ8; 0 the peer program.
    virtual uint32_t ulGetDeviceFamily();
    virtual CXPString strGetChannelName(uint32_t ulChannel);
    virtual CXPString strGetChannelNameForRef(const ParamRef& cRef);
    virtual CXPString strGetModuleName(int32_t nSlot);
    virtual uint32_t ulGetPrefixLength();
    virtual uint32_t ulGetParamType(const ParamRef& cRef);
    // 83-85. Presets and the system-monitor row.
    virtual void vRecallPreset(uint32_t ulPreset);
    virtual int32_t nGetActivePreset();
    virtual CXPRect cGetSysMonItemRect(const CXPRect& rcRow);
    // 86-87. Copies between devices of one family.
    virtual void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulParts);
    virtual void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                        uint32_t ulParts);
    // 88-102. Wall-remote targets and files.
    virtual CXPString strGetPresetItemText(uint32_t ulPreset);
    virtual void vGetPresetList(std::vector<CRemotePresetTarget>& vecList);
    virtual CXPString strGetGainItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind);
    virtual void vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lKind);
    virtual void vGetSourceTargets(std::vector<CRemoteParamTarget>& vecList);
    virtual CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind);
    virtual CXPString strGetSourceItemText(uint32_t ulChannel, uint32_t ulSelector);
    virtual void vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList);
    virtual bool bGetChannelFlag(uint32_t ulChannel);
    virtual bool bAllRemoteTargetsResolved();
    virtual void vResolveDeviceMAC(int32_t ulDeviceId, const uint8_t* ucMAC, int32_t ulModelId);
    // Stores a copy of the file in the device; the progress record follows the transfer.
    virtual void vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress);
    virtual void vDeleteRemoteFile();
    virtual bool bHasRemoteFile();
    virtual CRemoteFile* pcGetRemoteFile();
    // 103-108. Presets and device-level operations. Some families' own texts name the first three
    // vSendPresetInfo (store the current settings as preset n; the core's global store),
    // vSendCurrentPresetInfo (as the selected preset) and vDeletePreset (delete the selected one).
    // A device without stored presets keeps these bodies: nothing changes and nothing is sent.
    virtual void vStorePreset(uint32_t ulPreset);
    virtual void vStoreSelectedPreset();
    virtual void vDeleteSelectedPreset();
    virtual void vToggleSampleRate();
    virtual void vResetCurrentSettings();
    virtual void vRunRoutingDialog();
    // A wall remote queues a processor's gains table to itself (method 136); other devices ignore it.
    // Wall-remote families override it. Any thread.
    virtual void vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable);
    // 109. Takes ownership of the message and queues it; every concrete class overrides it with
    // its family form (see vQueueCommsMessage).
    virtual void vAddCommsMessage(CCommsMessage* pMessage);
    // The message of a change made through the command interface: queued only while the program is
    // online and the change is to be sent (offline changes live in the model only and reach the unit
    // when it next goes online), marked exempt from the repeat check where the flags say so, at the
    // end of the queue (behind the head during a bulk load, with the cross-point rule). A null message
    // is nothing to queue. The one rule of every family's channel changes.
    void vQueueChangeMessage(std::unique_ptr<CCommsMessage> pcMessage, CExecuteFlags cFlags);
    // 110-116.
    virtual void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel);
    virtual int32_t nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch);
    virtual bool bIsSystemGroupInSync(int32_t lGroupId);
    virtual bool bIsLinkGroupInSync(int32_t lGroupId);
    virtual bool bSupportsDHCPReset();
    virtual void vReplaceByDevice(int32_t ulDeviceId);
    virtual bool bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC);
    // Wall remotes: targets with no MAC that name the device id take its MAC.
    virtual void vResolveTargetsOfDevice(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/) {}
    // 117-118. Frames on channel indexes and on channel -2; true when the frame counts as a reply.
    virtual bool bHandleChannelMessage(CCommsMessage* pMessage, uint32_t ulLength);
    virtual bool vHandleModuleMessage(CCommsMessage* pMessage, uint32_t ulLength);
    // The decoder of this device's channel frames (ChannelFrameDecoder.h), which its link runs before
    // taking the core's lock; a frame handed in whole (bHandleChannelMessage, which a family does not
    // override) goes through it too. Every family gives one. Under the core's lock and the link's.
    virtual std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder();
    // Applies a frame that decoder prepared; answers as bHandleChannelMessage does. Under both locks.
    virtual bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame);
    // Applies a device frame (channel -1, method lMethod) that decoder prepared, as
    // vHandleDeviceMessage would have taken it whole. Under both locks. The base refuses it, saying
    // so: a family whose decoder prepares device frames applies them.
    virtual void vApplyPreparedDeviceFrame(int32_t lMethod, CPreparedChannelFrame& cFrame);
    // 119. After connecting: mode 0 fetches everything, other modes send the stored settings.
    virtual void vSyncSettings(uint32_t ulMode);
    // 120. Marks the active preset as modified.
    virtual void vSetPresetModified(bool bModified);
    // Settings replaced as a whole (read again from the unit, a preset recalled, the current settings
    // reset, a settings or channel file loaded, another device's settings pasted, a snapshot applied)
    // cannot be undone, and the steps recorded before no longer describe what the unit holds: undoing
    // one would send the unit a single value out of another state. Drops the core's undo and redo
    // steps and redraws the toolbar, on the main thread (posted there from a comms thread).
    void vForgetUndoSteps();
    // A paste from a copy buffer changed this device's settings (a channel or the whole device): the
    // system file no longer holds them, and no undo step describes the settings under the paste (a
    // paste is no step of its own), so the older steps go (vForgetUndoSteps). Main thread, no lock.
    void vSettingsPasted();
    // The device's control panel as every family's panel gives it (DevicePanel.h); null while none
    // is built. Any thread.
    virtual IDevicePanel* pcGetDevicePanel() const;
    // Settings changed wholesale behind the panel's controls (replaced as above, or many channels
    // rewritten by a copy, a link, a routing or a module): the panel builds the curves of its graphs
    // again (IDevicePanel::vRebuildCurves). Nothing without a panel. Any thread: the panel hands the
    // work to the main thread.
    void vRebuildPanelCurves();

    // ---- Capabilities: what some devices offer beyond the operations above, asked for by what they
    // do rather than by family. Each answers null for a device without it; the base finds the
    // interface on the device's own class, so a family only derives from it and overrides none of
    // these.
    // The names the device gives its input sources (DeviceSourceNames.h).
    virtual IDeviceSourceNames* pcGetSourceNames();
    // The slots of the device's processing modules (DeviceModuleSlots.h).
    virtual IDeviceModuleSlots* pcGetModuleSlots();
    // Gains kept by source rather than as a matrix (DeviceSourceGainRows.h).
    virtual IDeviceSourceGainRows* pcGetSourceGainRows();
    // The device's own records of the link groups and system groups it belongs to (GroupRecords.h).
    virtual IGroupRecords* pcGetGroupRecords();
    // Whether the device's control panel keeps undo steps of what it shows (its view and the
    // channel, module or page in it): undoing one opens the panel, which makes the inverse step.
    virtual bool bHasPanelViewUndo() { return false; }
    // Loads a module from its file into the assigned outputs (the module assignment window's OK
    // over a file given by its path; bUnlocked: the password was given or there is none). Nothing
    // for a device that takes modules only as data (bLoadModule). Main thread.
    virtual void vLoadModuleByPath(const std::wstring& strPath, const int32_t alAssignment[6],
                                   bool bUnlocked);

    // ---- Non-virtual operations ---------------------------------------------------------------------
    // Where the unit answers and the adapter that hears it, and the port it answers from (0 keeps
    // the port). Under the core's lock, then the device's comms lock: discovery reads and moves the
    // addresses on the comms thread, the link reads them when it connects. Not with the comms lock
    // held alone (the core's lock comes first). The link is handed the adapter the core chose for
    // the unit then (the one with the adapter's address, else the core's first), as the link may not
    // take the core's lock under its own when it connects.
    void vSetAddresses(const CXPString& strIPAddress, const CXPString& strLocalIPAddress, int32_t lPort = 0);
    // Share of the firmware image sent while one is loaded, else 0.
    float fGetFirmwareProgress() const;

    // Sets m_bFirmwareLoading and empties the queue.
    void vSetFirmwareLoading(bool bLoading);
    // Clears m_bFirmwareLoading and fetches everything again (vSyncSettings (0)).
    void vEndFirmwareLoading();
    // Deletes every queued message (under the link's queue mutex).
    void vClearQueue();
    // Link lost: closes the socket and the timer, drops the message in flight and the queue, posts
    // 1017 and tells the batch firmware panel. Comms mutex taken (it is recursive).
    void vDisconnect();
    // Stops the link like vGoOffline but tells nobody: for a device about to be freed.
    void vStopLink();

    // State of the link, for the core, the device's panel and tests (any thread).
    bool bIsConnected() const { return m_bConnected; }
    size_t nGetQueueLength();
    bool bHasMessageInFlight();
    bool bHasSocket();
    // Resends and keep-alives since the unit last answered.
    uint32_t ulGetResendCount() const;
    // The link was lost (not stopped) without the unit ever answering on it.
    bool bLostUnanswered();
    // The frame this device is applying now (on the calling thread) answered none of its link's
    // requests: a report of the unit's own, a late copy of a reply, or a forgery from its address.
    bool bIsApplyingUnaskedFrame() const;
    // A one-shot wait on the comms thread that neither replaces nor is replaced by another (several
    // side by side: a held block of each of a device's uploads beside its watchdog, vArmDeviceTimer):
    // fnExpired runs once, under the comms mutex, unless the device goes first. Nothing without a
    // comms context.
    void vRunAfter(uint32_t ulMilliseconds, std::function<void()> fnExpired);
    // The local port the device socket is bound to (0 when unbound or closed).
    uint16_t usGetLocalPort();
    // One datagram the link's socket received, with its sender: parsed as the device's frames when
    // it comes from the device's endpoint, else handed to the core's device-port handling and never
    // parsed here. The read handler calls it; tests use it to stand in for the socket.
    void vHandleReceivedDatagram(const uint8_t* pchData, std::size_t nBytes, const std::string& strFrom,
                                 uint16_t usFromPort);

    // ---- Members, in order --------------------------------------------------------------------------
    CCore* m_pCore = nullptr;
    CXPString m_strName;
    CXPString m_strIPAddress;      // dotted IPv4 text; empty while only in the system file
    CXPString m_strLocalIPAddress; // the local adapter that found the device
    uint8_t m_ucMAC[6] = {};       // all zero: an offline device not yet matched
    // Flags read by the interface thread while the comms thread changes them.
    std::atomic<bool> m_bConnected{false};
    int32_t m_ulModelId = 0;
    int32_t m_ulDeviceId = 0;
    CHostDataFile m_cHostDataFile;
    std::atomic<bool> m_bFirmwareLoading{false};
    uint32_t m_ulNetSectionsExpected = 0;
    uint32_t m_ulNetSectionsReceived = 0;
    std::atomic<bool> m_bBulkLoad{false};
    uint32_t m_ulLoadExpected = 0;
    uint32_t m_ulLoadReceived = 0;

    // The link (DeviceLink.h). Shared: it outlives the device while completion handlers are still
    // queued for it, and they find it detached.
    std::shared_ptr<CDeviceLink> m_pcLink;
    std::recursive_mutex& m_cCommsMutex; // the link's: held by every socket and timer handler of this device
    uint32_t m_ulSyncMode = 0;
    int32_t m_ulPort = DEVICE_PORT;
    // Local port to bind: -1 the device port (its successor for a peer program), 0 any free port.
    int32_t m_lLocalPort = -1;
    // Made by discovery from a unit's answer (not read from a file, not added from the Device menu).
    bool m_bFoundByDiscovery = false;

protected:
    // The family's halves of vSetFirmwareUpdated: where the device keeps its firmware version (a model
    // without firmware of its own keeps it as it is; called with the model's locks held, never on its
    // own), and what its panel does to show the new one.
    virtual void vStoreFirmwareVersion(uint32_t ulVersion);
    virtual void vShowFirmwareUpdated();

    // Queueing shared by the family forms of vAddCommsMessage. Takes the link's queue mutex; removes every
    // queued repeat of the new message (bIsRepeatMessage); with bCrossPointRule also a queued
    // message with the same channel, object (1 or 12), method and length, and the same payload word
    // at bytes 4-7 (whatever its no-repeat flag). Then places the message.
    enum EQueuePosition
    {
        eQueueBehindHead,      // position 1, or appended to an empty queue
        eQueueAtEnd,           // always appended
        eQueueAtEndUnlessBulk, // appended; during a bulk load at position 1 unless the queue is empty or it
                               // is method 120 on channel -1
    };
    void vQueueCommsMessage(CCommsMessage* pMessage, EQueuePosition ePosition, bool bCrossPointRule);

    // Network-receiving notices of a device that sends its settings to the program: core request
    // 121 (start, text = the MAC) or 122 (done) through the core's command interface.
    void vExecuteNetworkReceivingRequest(int32_t ulMthd, int32_t lExData2, int32_t ulValueType,
                                         uint32_t ulValue, bool bWithMAC);
    // (Re)arms the network-receiving wait; when it runs out without being re-armed, the timer is
    // released and request 122 (kind 4, value 1) is sent.
    void vArmNetReceiveTimer(uint32_t ulMilliseconds);
    bool bHasNetReceiveTimer();
    // A one-shot wait of the device's own on the comms thread: fnExpired runs there, under the comms
    // mutex, unless the wait is armed again, cancelled or the device goes first. Nothing without a
    // comms context.
    void vArmDeviceTimer(uint32_t ulMilliseconds, std::function<void()> fnExpired);
    void vCancelDeviceTimer();

private:
    friend class CDeviceLink;
};

// Draws a round status light centred in the rectangle: 0 red, 1 green, 2 yellow, else black.
void vDrawStatusLED(IGraphicsContext* pContext, const CXPRect& rc, uint32_t ulColourIndex);
// Reads an own string of Base64 text from the archive and returns a new memory-load archive over
// the decoded bytes (null when the text does not decode). The archive owns a copy of the bytes.
std::unique_ptr<CXPArchive> pcArchiveFromBase64(CXPArchive& ar);
