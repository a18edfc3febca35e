#pragma once
// The one engine object of the running program. It owns the model of the installation (devices,
// peers, racks, channel links, groups, snapshots, the wall-remote file being edited), the undo and
// redo stacks, the side panels, the two log files, the preferences, the copy buffers and the comms
// context with its thread. Everything reaches it through g_pCore.
//
// Built and destroyed on the main thread. The comms threads run every socket and timer handler of
// the core and of every device: the first runs cGetIOContext(), the core's own, and each runs some
// of the devices' links (cNextLinkIOContext()).

#include "core/CommsSettings.h"
#include "core/CopyBuffer.h"
#include "core/ExecuteFlags.h"
#include "core/LatestFirmware.h"
#include "core/MeasurementPoint.h"
#include "core/ParamValue.h"
#include "core/PINLockoutTracker.h"
#include "core/RemoteFileLoadSaveInfo.h"
#include "core/SidePanelFactory.h"
#include "foundation/AppPreferences.h"
#include "foundation/EventLogFile.h"
#include "foundation/FileProperties.h"
#include "foundation/LogFile.h"
#include "foundation/XPRect.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

class CBaseControlPanel;
class CDevice;
class CGUID;
class CLinkGroup;
class CLinkInfo;
class CModuleLibraryManufacturer;
class CRack;
class CRemoteFile;
class CRemoteFileBasePage;
class CSmaartClient;
class CSystemGroup;
class CSystemSnapshot;
class CXPArchive;
class CUndoRedoObject;
class ICoreObjectFactory;
class CCommsMessage;
struct CCoreComms;

// Frees the comms context where its type is known, so that sockets and timers stay out of this header.
struct CCoreCommsDeleter
{
    void operator()(CCoreComms* p) const;
};

inline constexpr uint32_t CORE_HIGHLIGHT_COLOUR = 0xFF009CBE;
inline constexpr int FIRMWARE_SLOT_COUNT = 12;
// data2 of interface message 1000 (data1 0): devices are waiting for CCore::vAddPendingDevices.
inline constexpr uint64_t ADD_DEVICE_HANDOVER = 1;

class CCore
{
public:
    // Builds the core: lists, logs, preferences (loaded from "AppPrefs.dat" in the application data
    // folder), side panels, the comms context and its running thread, then an empty system.
    // Errors propagate; the caller reports "Error initialising app".
    CCore();
    // Goes offline, frees the model and the panels, stops and joins the comms thread. Must not run
    // on the comms thread.
    virtual ~CCore();
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // ---- Reset ----------------------------------------------------------------------------------------
    // Empties the system: undo records, open panels, copy buffers, the wall-remote file, devices,
    // links, snapshots, racks (a new "Main Rack" and a collapsed "Connections"), groups, file name.
    // bPost posts the redraw messages afterwards.
    void vResetSystem(bool bPost);
    void vClearUndoRedo();

    // ---- Lookups and small operations ----------------------------------------------------------------
    // By id: the index first (every value a unit reports is routed through it), the list when the
    // index does not hold the id; the answer is always a device of m_vecDevices.
    CDevice* pcGetDevice(int32_t lId) const;
    CDevice* pcGetDeviceFromMAC(const uint8_t* ucMAC) const;
    // Appends every device of the model whose id differs from lExceptId; with bOnlyWithMAC only
    // those whose MAC is not all zero.
    void vGetDevicesOfModel(std::vector<CDevice*>& out, int32_t lModel, bool bOnlyWithMAC,
                            int32_t lExceptId) const;
    CLinkInfo* pcGetLink(uint32_t ulIndex) const;
    // Builds the id index again from m_vecDevices. Whoever changes the list calls it afterwards, on
    // the main thread and holding m_cMutex, as the list itself is changed.
    void vIndexDevices();
    // For every ordered pair of different devices (A, B): A's vResolveDeviceMAC with B's id, MAC, model.
    void vResolveDeviceMACs();
    bool bIsModified() const { return m_bModified; }
    void vSetModified() { m_bModified = true; }
    void vClearModified() { m_bModified = false; }
    uint32_t ulGetHighlightColour() const { return CORE_HIGHLIGHT_COLOUR; }
    void vClearCopyBuffers();
    // While online: the device goes online with the mode.
    void vConnectDevice(CDevice* pDevice, int32_t lMode);
    void vShowBatchFirmwarePanel();
    void vUpdateToolbar();
    void vAddOpenPanel(CBaseControlPanel* pPanel);
    void vRemoveOpenPanel(CBaseControlPanel* pPanel);
    void vShowProcObjPanel(CBaseControlPanel* pPanel);
    // The side panel's base, or null without side panels.
    CBaseControlPanel* pcGetSidePanel(ESidePanel ePanel) const { return m_cSidePanels.apcBase[ePanel]; }
    bool bIsMainPanel(ESidePanel ePanel) const;

    // ---- Batch firmware panel, as the device link needs it ---------------------------------------------
    bool bIsBatchFirmwareUpdating() const;
    void vBatchFirmwareDeviceLost(int32_t lDeviceId);
    // A device of the batch run refused its image with error code lCode.
    void vBatchFirmwareDeviceRefused(int32_t lDeviceId, int32_t lCode);

    // ---- Firmware-update helpers and network receiving (CoreFirmware.cpp) ---------------------------
    // The newest image per family slot in the program's "Firmware" folder (entries by name; the
    // file-name prefix chooses the slot and the header kind; ties keep the first).
    void vScanFirmwareFolder();
    // Appends, in device order, every device whose bIsFirmwareUpdateAvailable holds.
    void vGetDevicesNeedingUpdate(std::vector<CDevice*>& vecOut);
    bool bAnyDeviceNeedsUpdate();
    // Once at start: the notice after an upgrade from before 3.0.0 (version texts compared with their
    // dots removed), then the current version is kept in the preferences and they are saved.
    void vCheckVersionUpgrade();
    // Network receiving. Any thread; takes m_cMutex. Show: (re)arms the timer and, unless shown,
    // posts 1049 (NETWORK_RECEIVING_SHOW). When the timer runs out without a new request the window
    // is asked to close (1049, NETWORK_RECEIVING_CLOSE) and the held devices and connected peers are
    // released (vFinishNetworkReceiving). A close request from a peer calls
    // vCloseNetworkReceivingDialog, which does nothing when no window was asked for.
    void vShowNetworkReceivingDialog(uint32_t ulMilliseconds);
    void vSetSendSettingsTimer(uint32_t ulMilliseconds);
    void vOnSendSettingsTimeout();
    void vCloseNetworkReceivingDialog();
    void vFinishNetworkReceiving();
    // A peer reported changed settings: every connected device not in a bulk load fetches again.
    void vResyncConnectedDevices();
    // Requests 121 (a copy of the program starts sending a device's settings) and 122 (it is done),
    // issued here (bLocal) or received from a peer. Each returns whether the request goes on to the
    // peers.
    bool bStartNetworkReceiving(const CParamValue& cValue, bool bLocal);
    bool bNetworkReceivingDone(const CParamValue& cValue, bool bLocal);
    bool bHasSendSettingsTimer();

    // ---- Parameter query (CoreQuery.cpp) -----------------------------------------------------------
    // The value every control shows. Routed by ulDeviceId: a device id (also -1 and ids below -4) to
    // that device; -3 to the system group whose id is ulChIdx (objects -3, 0, 2, 3, 7, 100); -4 to the
    // link group whose id is ulChIdx (object 100); -2 to the core's own state (request id in ulMthd,
    // 1-127). Anything else, or a target that does not exist, gives the empty answer (every field 0).
    // Only the six reference words are read: out may be the value whose reference is passed.
    void cGetParameter(CParamValue& out, const ParamRef& cRef);
    CParamValue cGetParameter(const ParamRef& cRef);
    CSystemGroup* pcGetSystemGroup(int32_t lId) const;
    // Whether a group is still listed, and copies of the lists to walk (any thread).
    bool bHasSystemGroup(const CSystemGroup* pGroup) const;
    bool bHasLinkGroup(const CLinkGroup* pGroup) const;
    std::vector<CSystemGroup*> vecCopySystemGroups() const;
    std::vector<CLinkGroup*> vecCopyLinkGroups() const;
    CLinkGroup* pcGetLinkGroup(int32_t lId) const;

    // ---- Commands (CoreExecute.cpp) ---------------------------------------------------------------
    // The command interface of every change (controls, undo, device reports with bSend false, peers).
    // Routed as the query routes. A device executes a change only when it differs from its current
    // value (texts, levels, 64-bit values, some references always count as changed); then link groups
    // and channel links copy it (bLinks), the model is marked modified, the panels are refreshed, an
    // output mute of a disconnected device posts 1021, and a shared change goes to the peers (bSend,
    // bPeers; a change that went to the unit as a settings transfer once the transfer has ended). Groups
    // apply their objects and forward to peers while online; core requests run their command, then go to the
    // peers when shared (whatever bSend). pvecRects may be null. The result carries no meaning. The flags are
    // named (CExecuteFlags) so that no call can swap two of them.
    uint32_t ulExecuteCommand(const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                              CBaseControlPanel* pPanel, CExecuteFlags cFlags);
    // A value a device reports about itself, executed as ulExecuteCommand executes it. A unit's
    // read-back mostly reports what the model holds already, and such a value changes nothing wherever
    // it is routed: it is compared on the reporting device first, without the command's copy of the
    // value and its look-up of the device (a dozen values and more a frame, under the core's lock).
    uint32_t ulExecuteReportedValue(CDevice& cReporter, const CParamValue& cValue,
                                    std::vector<CXPRect>* pvecRects, CExecuteFlags cFlags);
    // Whether a change of the reference is forwarded to peer copies of the program.
    bool bIsParameterSharedWithPeers(const CParamValue& cValue);
    // Queues the value's peer change message on every peer, in order; with bConnectedOnly only on
    // peers whose link is connected.
    void vSendToPeers(const CParamValue& cValue, bool bConnectedOnly);
    // Has the value go to the connected peers once the settings transfer running on the device's link
    // has ended (while the device is still in the system and connected then). False, and nothing
    // done, when no transfer runs.
    bool bSendToPeersWhenTransferEnds(CDevice& cDevice, const CParamValue& cValue);
    // Runs the core command of request ulMthd (CoreRequests.cpp). False when the command must not be
    // followed by the peer step.
    bool bExecuteCoreRequest(const CParamValue& cValue, std::vector<CXPRect>& vecRects,
                             CBaseControlPanel* pPanel, bool bSend, bool bPeers);
    // Index in m_vecLinkGroups of the group holding the changed channel, or -1; and the copy of a
    // change to that group's other members. The link groups answer both (through the object factory).
    int32_t iGetLinkGroupIndex(const CParamValue& cValue);
    void vApplyToLinkGroupMembers(int32_t iIndex, const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                                  CBaseControlPanel* pPanel, bool bSend, bool bNoRepeatCheck, bool bPeers);

    // ---- Panel update fan-out (CorePanelUpdates.cpp) -----------------------------------------------
    // Main and comms thread. Every view showing the value's reference refreshes its controls: the
    // system view and every open panel post their dirty rectangles (1027, 1013; each a new CXPRect
    // the handler frees; empty ones never), the origin panel adds its own to vecCallerRects instead,
    // and the main panel only refreshes. The ParamRef form passes an empty value of the reference.
    void vUpdatePanelsForParameter(const CParamValue& cValue, std::vector<CXPRect>& vecCallerRects,
                                   CBaseControlPanel* pOrigin);
    void vUpdatePanelsForParameter(const ParamRef& cRef, std::vector<CXPRect>& vecCallerRects,
                                   CBaseControlPanel* pOrigin);
    // Several values changed by one edit: each open panel posts at most one 1013, bounding all its
    // rectangles; the main panel only refreshes; the system view is not asked.
    void vUpdatePanelsForParameters(const std::vector<CParamValue>& vecValues,
                                    std::vector<CXPRect>& vecCallerRects, CBaseControlPanel* pOrigin);
    // Runs fn on the main thread: at once when called off the comms thread, else queued to the
    // interface (dropped when pDevice is given and has gone by then, or when no interface is installed).
    void vCallOnMainThread(std::function<void()> fn, CDevice* pDevice = nullptr);
    // Queues fn to the main thread from any thread, the main thread too: it runs once the current
    // work has gone back to the event loop (a question met while the core's lock is held waits
    // for it there). Dropped as vCallOnMainThread's queued calls are.
    void vPostToMainThread(std::function<void()> fn, CDevice* pDevice = nullptr);
    // Runs fn (a window a group's change opens: a warning, a question) without the core's lock that
    // the group route of ulExecuteCommand holds on this thread, and takes it back after; as it is
    // where no group command runs. A lock held further out stays held.
    void vWithoutGroupRouteLock(const std::function<void()>& fn);
    // Main thread. A meter value: applied to its device (bSend: sent to it) and shown by the meter
    // controls of the open panels (1013 each) and the main panel. Nothing for device id 0 or an
    // unknown device.
    void vSetDeviceParameter(const CParamValue& cValue, std::vector<CXPRect>& vecCallerRects,
                             CBaseControlPanel* pOrigin, bool bSend);
    // The batch flag of the interface's batch handlers: kind 0 queued parameter changes (1019), 1
    // meter values (1020).
    void vSetPendingAction(uint8_t ucKind);
    void vClearPendingAction();
    // False while a batch is being applied: a meter batch arriving now is dropped whole.
    bool bCanApplyMeterBatch() const;
    // The work of the interface's batch handlers; both take the posted list and its records (1019,
    // 1020) and free them. A parameter batch: flag set (kind 0), each value executed (no origin, not
    // sent back, links and peers on), fnEndMultiUpdate, flag cleared. A meter batch: dropped when
    // bCanApplyMeterBatch is false (false returned); otherwise fnStartMultiUpdate, flag set (kind 1),
    // each value applied with vSetDeviceParameter (not sent), fnEndMultiUpdate, flag cleared.
    void vApplyParameterBatch(std::vector<CParamValue*>* pvecValues,
                              const std::function<void()>& fnEndMultiUpdate);
    bool bApplyMeterBatch(std::vector<CParamValue*>* pvecValues,
                          const std::function<void()>& fnStartMultiUpdate,
                          const std::function<void()>& fnEndMultiUpdate);
    // Opens a device control panel in a floating window (1005, sent) unless it is open (1011).
    void vShowControlPanel(CBaseControlPanel* pPanel);

    // ---- Online and offline -------------------------------------------------------------------------------
    // Main thread. Going online: the mode comes from the preferences (0 with an empty system; 2 runs
    // the go-online dialog, whose Cancel returns at once and posts nothing), the comms sockets open,
    // a missing chosen adapter is reported, and every device goes online with the mode. When the
    // sockets could not be opened the core stays offline and no device is asked to go online.
    // Going offline: every device goes offline, the comms sockets close, the match list is freed,
    // and devices waiting to be handed over join the system as offline devices. Both post 1022, 1023,
    // 1021 and 1040.
    void vSetOnline(bool bOnline);
    // Opens the comms sockets and starts discovery; m_bCommsRunning tells whether it worked.
    void vStartCommsThread();
    // Replaces what going online calls to open the sockets (vStartCommsThread), for tests that must
    // not reach a network; the function sets m_bCommsRunning and the adapter-found flags. An empty
    // function restores vStartCommsThread.
    using CommsStarter = std::function<void(CCore&)>;
    void vSetCommsStarter(CommsStarter fn) { m_fnCommsStarter = std::move(fn); }
    void vKillCommsThread();
    void vCloseDiscoverySockets();
    void vClosePeerSockets();

    // ---- Comms sockets and discovery (CoreComms.cpp)
    // -------------------------------------------------------- Up to two adapters, primary first: per role of
    // the preferences None, the named adapter (same name, MAC and type) or Auto (skipping the adapter the
    // other role names), never two with one MAC text and never one without an address. Sets the found flags;
    // chooses nothing (empty list) once both roles are settled. The first form lists the adapters with
    // vGetNetworkAdapters.
    void vSelectAdapters(std::vector<CNetworkAdapterInfo>& out);
    void vSelectAdapters(const std::vector<CNetworkAdapterInfo>& vecAll,
                         std::vector<CNetworkAdapterInfo>& out);
    void vSelectPrimaryAdapter(const std::vector<CNetworkAdapterInfo>& vecAll,
                               std::vector<CNetworkAdapterInfo>& vecChosen);
    void vSelectSecondaryAdapter(const std::vector<CNetworkAdapterInfo>& vecAll,
                                 std::vector<CNetworkAdapterInfo>& vecChosen);
    // Arms the discovery timer (nothing without one).
    void vStartDiscoveryTimer(uint32_t ulMilliseconds);
    // One discovery request (channel -1, object 0, method 104, int32 0) to the broadcast address from
    // every device socket; runs on the comms thread.
    void vSendDiscoveryMessage();
    // The first frame of a datagram that came in on a device socket (lSlot 0 or 1) or on the listener
    // (-1): discovery replies (104) create or find devices, 135 goes to every device with the bytes
    // after its first word, 136 and 139 go to the device named by the MAC at bytes 4-9, 195 is
    // printed. Called by the read handlers; takes m_cMutex.
    void vHandleDevicePortDatagram(const uint8_t* pchData, size_t nLength, const std::string& strFrom,
                                   uint16_t usFromPort, int32_t lSlot);
    // A reply to method 104. A peer program's record (channel -5, model 999) makes a peer named by
    // its user name ("Tarn %d" without one). A device's reply with a MAC (bytes 60-65, not all zero):
    // a device of that model and MAC takes the new address (and goes online again when it was not
    // connected); otherwise a new device of the model's family is made (its MAC set, the reply
    // handed to it, its link to usFromPort when given) and returned, not yet added. Null for
    // replies too short for their layout, unknown models and a MAC another device already has.
    CDevice* pcHandleDiscoveryReply(CCommsMessage* pReply, const std::string& strAddress,
                                    const std::string& strLocalAddress, uint16_t usFromPort);
    // Whether a datagram on the discovery port is another program's discovery request to answer: not
    // from an adapter in use, nor (when the receiving interface's addresses are given) from that
    // interface itself or in on an interface not in use; channel -1, object 0, method 104, first
    // payload word 0.
    bool bIsDiscoveryRequestToAnswer(const uint8_t* pchData, size_t nLength, const std::string& strFrom,
                                     const std::vector<std::string>* pvecInterfaceAddresses);
    // The answer: channel -5, object 0, method 104, payload int32 999, this program's GUID, uint32
    // name length and the user name.
    std::vector<uint8_t> vecBuildDiscoveryAnswer();
    // Method 112 (int32 0) to the address at the device port, from every device socket.
    void vFlashDeviceID(const std::string& strAddress);
    // For a device with a MAC that supports it: method 193 with the MAC, five zero bytes and 16,
    // broadcast from every device socket.
    void vResetDeviceToDHCP(CDevice* pDevice);
    // Prints "vLogString : <text>" and appends the text to the log file.
    void vLogString(const std::string& strText);
    // The login name (environment variable "USER"), empty when unset.
    static std::string strGetUserName();
    // For tests: the local port of a socket of the core (0 when it is not open), and whether the watch
    // for a second adapter runs.
    uint16_t usGetCommsSocketPort(ECoreSocket eSocket, uint32_t ulSlot);
    bool bIsSecondInterfaceWatchRunning();

    // ---- IP address rules (CoreIPAddress.cpp)
    // ----------------------------------------------------------------- Four dot-separated decimal numbers,
    // each 0-255 ("192.168.001.020" is 192.168.1.20). False for any other text; the octets are then all 0.
    static bool bParseIPv4String(const std::string& strAddress, uint8_t aucOctets[4]);
    // As above, without the answer: text that is not an address gives 0.0.0.0, which the rules refuse.
    static void vParseIPv4String(const std::string& strAddress, uint8_t aucOctets[4]);
    // Not 0.0.0.0, not the address of a device of the system (offline ones included) nor of this
    // computer; addresses are compared as numbers.
    bool bIsIPAddressFree(const std::string& strAddress);
    // Acceptable as a device address with the prefix length (only its low 8 bits count), by the table
    // of reserved and private ranges; the fourth octet is never examined.
    static bool bIsValidDeviceIPAddress(const std::string& strAddress, uint32_t ulPrefixLength);
    // While online: the device's network (its own prefix length) is neither adapter's network.
    bool bIsDeviceOutOfReach(const std::string& strAddress, uint32_t ulPrefixLength);

    // ---- Device factory, device lists and the match list ------------------------------------------------
    // Threads. Only the main thread changes m_vecDevices, m_vecPeers and the racks, and it holds
    // m_cMutex while it does. So the main thread reads them without a lock, and every other thread
    // (the comms thread's handlers, the measurement streams) reads them only while it holds m_cMutex.
    // A device added on the comms thread (vAddDevice or vAddPeerDevice from a discovery handler) is
    // therefore not added there: it waits in m_vecPendingDevices, and interface message 1000 with
    // data1 0 and data2 ADD_DEVICE_HANDOVER asks the main thread to call vAddPendingDevices, which
    // adds it as vAddDevice does. A waiting device already counts for naming, for bIsKnownDevice and
    // for the address test of the factory, so a repeated discovery reply makes no second object.
    // Lock order: m_cMutex before m_cMatchListMutex; never add a device while holding the latter.
    //
    // The family classes register their creators first (DeviceFamilyRegistry.h).

    // A new device of the model, not yet in the system; null for a model the program has no class
    // for, or when ipAddress is not empty and a device of the same model already has exactly that
    // address text. Named "Device %d" with the number of devices plus 1 (model 999: "Tarn %d" with the
    // number of peers plus 1; the main thread also appends it to m_vecPeers, as loading a system file
    // needs). lId 0 takes the next free id from m_cFileProperties' counter. Any thread.
    CDevice* pcCreateDeviceOfModel(int32_t lModel, int32_t lId, const std::string& strIPAddress,
                                   const std::string& strLocalIPAddress);
    // The Device menu: a device of the model with the address text and no MAC, added with an undo
    // record. Null for a model the factory does not make.
    CDevice* pcCreateDevice(int32_t lModel, const std::string& strIPAddress);
    // Adds a device (the system owns it from here on) to the devices and the first rack; undo record
    // type 1 when bUndo; goes online with lMode while online. On the comms thread it is handed over.
    void vAddDevice(CDevice* pDevice, int32_t lMode, bool bUndo);
    // The same for a peer program: the devices, the peers and the connections rack.
    void vAddPeerDevice(CDevice* pPeer, int32_t lMode, bool bUndo);
    // Main thread: adds the devices handed over by the comms thread. Does nothing on another thread.
    void vAddPendingDevices();
    // Appends the devices waiting to be handed over (takes m_cMutex).
    void vGetPendingDevices(std::vector<CDevice*>& out);
    // Takes the device out of the system (devices, peers, racks, links, its panel) and stops its
    // link. With bUndo an undo record of type 0 owns it; without, the caller does. Never deletes it.
    // A device with a command asking the user (CAskingDevice) stays until that command has ended:
    // the deletion is posted to the main thread then, with the redraws a deletion asks for.
    void vDeleteDevice(int32_t lId, bool bUndo);
    // Main thread. Puts the device at a place of the racks: rack iRack of m_vecRacks, position
    // iPosition in it (clamped to its end). The side bar's reorder goes through here. With bUndo an
    // undo record (type 12) of the place it had comes first, so that undo puts it back and redo moves
    // it again. False, changing nothing, for a device in no rack of m_vecRacks (a peer), a rack that
    // does not exist, or the place it already has.
    bool bSetDeviceRackPlace(CDevice* pDevice, size_t iRack, size_t iPosition, bool bUndo);
    // The rack (index in m_vecRacks) and the position in it of the device; false when in none.
    bool bGetDeviceRackPlace(const CDevice* pDevice, size_t& iRack, size_t& iPosition) const;
    // The undo step of a device leaving the system (type 0). It keeps the rack place and the link
    // memberships the device has now (taken before it leaves them), so that undoing the deletion
    // puts it back there instead of at the end of the first rack and in no link.
    CUndoRedoObject* pcCreateDeviceDeletedRecord(CDevice* pDevice);
    // Puts a device that came back from a type-0 step at the rack place and into the links the step
    // kept, as far as they still exist.
    void vRestoreDevicePlaces(CDevice* pDevice, const std::vector<CParamValue*>& vecValues);
    // Marks a device while one of its commands that ask the user runs (CDevice::bAsksUser), main
    // thread: the command's windows let the user delete the device, and the command goes on with
    // it after them. A deletion meanwhile waits for the last such command of the device; undoing or
    // redoing the device's adding is refused meanwhile (the step stays).
    class CAskingDevice
    {
    public:
        CAskingDevice(CCore* pcCore, CDevice* pcDevice);
        ~CAskingDevice();
        CAskingDevice(const CAskingDevice&) = delete;
        CAskingDevice& operator=(const CAskingDevice&) = delete;

    private:
        CCore* m_pcCore;
        CDevice* m_pcDevice;
    };
    bool bIsDeviceAsking(const CDevice* pDevice);
    // Some device's command is asking the user: the system must not be replaced or freed meanwhile.
    bool bIsAnyDeviceAsking();
    // A device of the system (or waiting to join it, or waiting on the match list for the user's
    // choice) has the device's model and MAC, not all zero.
    bool bIsKnownDevice(CDevice* pDevice);
    // The same without the match list: the unit is a device of the system or joins it.
    bool bIsInSystem(const CDevice* pDevice);
    // Main thread: listed units that have become devices of the system meanwhile leave the match
    // list and are freed (their sheet is withdrawn); how many.
    size_t nDropTakenMatches();
    // Main thread, when a device's link went down (interface message 1017): a device that discovery
    // made from an answer whose unit then never answered anything on its link is no device of the
    // system (a forged or stray discovery reply); it leaves the system, with its own adding in the
    // undo steps, and is freed. A real unit that answers later is found again. Anything the user did
    // with it keeps it (another undo step naming it, a command asking). True when it went.
    bool bForgetUnansweredDevice(CDevice* pDevice);
    // Match list: takes ownership; a device whose MAC is already listed is deleted instead.
    void vAddToMatchList(CDevice* pDevice);
    bool bIsDeviceInMatchList(const uint8_t* ucMAC);
    // Empties the match list and hands its devices (owned) to the caller.
    std::vector<CDevice*> vecTakeMatchList();
    size_t nGetMatchListSize();
    // A device of the system becomes a unit found on the network (the matching sheet): it takes the
    // unit's MAC, addresses and ports, under the core's lock (discovery reads them on the comms
    // thread). The found object is not touched. Main thread, before the device goes online.
    void vTakeFoundIdentity(CDevice& cDevice, const CDevice& cFound);
    // Replaces a device's MAC everywhere it is named: other devices, stored wall-remote files, the
    // remote file of the editor, system groups and link groups; wall remotes that named it resend
    // their settings. Does nothing when no device has ucOldMAC.
    void vReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC);
    // An offline device of the system is now known by a MAC (matched with a found unit): every wall
    // remote, then the edited wall-remote file, give it to their targets that name the device by id
    // only. Main thread, core's lock.
    void vNotifyRemotesOfChange(int32_t lDeviceId, const uint8_t* ucMAC);

    // ---- Device lookups and the measurement-data relay ----------------------------------------------------
    // Devices of the model whose MAC is all zero (offline devices of the file), in list order.
    void vGetOfflineDevicesOfModel(std::vector<CDevice*>& out, int32_t lModel);
    // The device of the model whose address text is exactly strIPAddress (waiting ones too), or null.
    CDevice* pcGetDeviceOfModelAtAddress(int32_t lModel, const std::string& strIPAddress);
    // Devices whose bSupportsRemoteFile holds, in list order.
    void vGetRemoteFileCapableDevices(std::vector<CDevice*>& out);
    // The page of the edited wall-remote file at m_ulSelectedRemotePage, or null.
    CRemoteFileBasePage* pcGetSelectedRemotePage();
    // For every link: removes every member that names the device.
    void vRemoveDeviceFromLinks(int32_t lDeviceId);
    CSystemGroup* pcGetSystemGroupFromGUID(const CGUID& cGUID);
    CLinkGroup* pcGetLinkGroupFromGUID(const CGUID& cGUID);
    CSmaartClient* pcGetSmaartClient() const { return m_pSmaartClient; }
    // Hands a measurement trace to every shown device panel, then every system-group panel. Runs on
    // the measurement stream's thread (holds m_cMutex while it walks the lists).
    void vSendRTADataToPanels(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset);
    // After the measurement program was lost: request 1008 (true) of every device and system group.
    void vResetSmaartDisplays();

    // ---- Wall-remote panels and undo records as adding and deleting devices need them ---------------------
    // Updates the open wall-remote panels (1012 each) and the remote-file editor when it is shown.
    void vUpdateRemoteControlPanels();
    // Removes the device from the targets of the open wall-remote panels and of the editor.
    void vRemoveDeviceFromRemotes(CDevice* pDevice);
    // The colour the user picked (0xAARRGGBB) for the selected item of the selected page of the
    // wall-remote file editor, when the editor is the main view's panel and such an item exists;
    // refreshes the editor and posts 1026. Otherwise nothing.
    void vSetSelectedItemColour(uint32_t ulColour);
    // Hands a processor's gains table to every wall remote (models 401 and 405-407), which queues it
    // to itself. Any thread: from the comms thread the table is copied and handed on by the main
    // thread, which owns the device list.
    void vNotifyWallRemotes(uint32_t ulLength, const uint8_t* pchTable);
    // A wall remote is in the system to take a gains table: a family builds and hands one only then.
    // Kept with the device index, under the core's lock.
    bool bHasWallRemotes() const { return m_ulWallRemotes.load(std::memory_order_relaxed) != 0; }
    static bool bIsWallRemoteModel(int32_t lModel);
    // The device a stored wall-remote target names: by MAC, or by device id when the MAC is all zero.
    CDevice* pcGetRemoteTargetDevice(const uint8_t* ucMAC, int32_t lDeviceId) const;
    // The label of a stored target, as its device gives it; "Device Unavailable" without the device.
    CXPString strGetPresetDescription(const uint8_t* ucMAC, uint32_t ulPreset, int32_t lDeviceId);
    CXPString strGetGainDescription(const uint8_t* ucMAC, int32_t lObj, int32_t lMthd, int32_t lExData1,
                                    int32_t lDeviceId);
    CXPString strGetMuteDescription(const uint8_t* ucMAC, int32_t lObj, int32_t lMthd, int32_t lExData1,
                                    int32_t lDeviceId);
    // Request 59: the "Contextual Menu" of the five control kinds; the chosen one is added.
    void vShowAddControlMenu();
    // A new item of the menu tag (63, 64, 66, 68, 128) on the selected page of the edited file (at
    // most 20 per page); other tags add nothing.
    void vAddControlToSelectedPage(uint32_t ulTag);
    // Request 42: a png, jpg or svg file chosen by the user becomes the file's logo (at most 50 kB).
    void vImportRemoteLogo();
    // The wall-remote file editor rebuilds itself (on the main thread: from the comms thread the
    // rebuild is posted there), and runs one of its own target and source operations (requests
    // 78-132) on the selected item.
    void vRefreshRemoteFileEditor();
    void vRunRemoteFileEditorOperation(int32_t lRequest, const CParamValue& cValue,
                                       std::vector<CXPRect>& vecRects);
    // The wall-remote file requests (37-132) that edit, store, load and delete the file; false for
    // another request, or without the code that edits the file (object factory).
    bool bExecuteRemoteFileRequest(const CParamValue& cValue, std::vector<CXPRect>& vecRects);
    // Pushes the record (owned from here on) and clears the redo stack; posts 1023. While an undo or
    // redo runs the record is freed instead.
    void vAddUndoRedoObject(CUndoRedoObject* pRecord);
    // A step that ended as cancelled before it changed anything: when the record is still the newest
    // undo step it is removed and freed (true); otherwise it stays.
    bool bTakeBackUndoRedoObject(CUndoRedoObject* pRecord);
    // The newest undo step, or null; and a count of the changes to the undo stack (a push, a pop, a
    // clear): while it stands still, the newest step is the same record.
    CUndoRedoObject* pcGetNewestUndoStep() const { return m_vecUndo.empty() ? nullptr : m_vecUndo.back(); }
    uint64_t ullGetUndoChanges() const { return m_ullUndoChanges; }

    // ---- System file (CoreSystemFile.cpp) ----------------------------------------------------------------
    // Main thread. Store: writes the system (version 5); true when every byte was written. Load: reads
    // versions 0 to 5 into new objects and, only when the whole file read well, replaces the system
    // with them (unmodified afterwards); otherwise the user is told why and the system stays exactly
    // as it was.
    bool vSerialize(CXPArchive& ar);
    // An empty path returns false and changes nothing. On success the path becomes the current file;
    // either way the side bar, toolbar, panels and main view are redrawn. Callers need not (and
    // should not) reset the system first: a file that does not open leaves the open system alone.
    bool bOpenSystemFile(const std::wstring& strPath);
    // Writes a new file beside the old one and puts it in the old one's place only when complete, so a
    // failed save (no space, no permission) leaves the previous file whole; the user is told. On
    // success the path becomes the current file. The caller clears the modified flag. With bAsk, a
    // system holding groups or links that no device keeps asks first whether to save without them
    // (false when the user declines); the autosave does not ask.
    bool bSaveSystemFile(const std::wstring& strPath, bool bAsk = true);

    // ---- System snapshots (CoreSnapshots.cpp)
    // --------------------------------------------------------------- "Snapshot %d": the settings image of
    // every device that gives one, in device order.
    void vStoreNewSnapshot();
    // The selected snapshot takes new images; it keeps its name and identifier.
    void vOverwriteSnapshot();
    void vDeleteSnapshot();
    // Offline: true. Online: asks once when a device of the snapshot is not connected (its answer);
    // when all are connected it applies the snapshot itself and answers false.
    bool bConfirmSnapshotRecall();
    // Each entry to the first device with its id (entries without a device are skipped). The peer
    // copies of the program read each connected device again once it has taken the snapshot.
    void vApplySnapshot();
    // A device's settings changed as a whole: the peers read it again (device method 1009, value 0,
    // executed with sending and peers on). Nothing when the device has gone.
    void vSendSettingsNotice(int32_t lDeviceId);

    // ---- Preferences
    // ------------------------------------------------------------------------------------------
    std::wstring strGetAppPrefsFilename() const;
    // False for a missing file (defaults stay) and for a file that does not load (nothing changes).
    bool bLoadAppPreferences(const std::wstring& strPath);
    // Writes the preferences (safely: the old file is replaced only by a complete new one). A
    // preferences file that exists but could not be read when the core loaded it is not replaced by
    // an automatic save: pass bReplaceUnreadable when the user has chosen every value (the
    // preferences window). Returns false when nothing was written.
    bool bSaveAppPreferences(const std::wstring& strPath, bool bReplaceUnreadable = false);
    // Copies prefs into the core even when writing fails; the user chose these values, so an
    // unreadable file is replaced.
    bool bSetAppPreferences(const CAppPreferences& cPrefs, const std::wstring& strPath);
    CAppPreferences cGetAppPreferences() const { return m_cAppPrefs; }
    // How the preferences file fared when the core loaded it.
    enum EPrefsFileState
    {
        PREFS_FILE_MISSING = 0,
        PREFS_FILE_LOADED,
        PREFS_FILE_UNREADABLE,
    };
    EPrefsFileState eGetPrefsFileState() const { return m_ePrefsFileState; }

    // ---- Undo and redo (CoreUndo.cpp) ---------------------------------------------------------------
    // Main thread. Records are made by the code that makes a change, before it executes it, and pushed
    // with vAddUndoRedoObject. Applying a record performs its step backwards and yields the record of
    // the opposite step, which goes onto the other stack. While a record is applied no new record is
    // accepted. The stacks have no limit.
    // Applies up to n records of the undo (redo) stack, newest first, then posts 1022, 1021, 1023. A
    // step that bCanUndo (bCanRedo) refuses stops it, and stays on its stack.
    void vUndo(int32_t n);
    void vRedo(int32_t n);
    // The newest step can be applied. Online it must not take a device out (undoing its adding or
    // redoing its deletion): the unit would be found again at once as a new device, and undoing that
    // deletion would then give the unit two devices. Nor may a step bring back a deleted device whose
    // unit is in the system as another device meanwhile (a MAC of a device of the system).
    bool bCanUndo() const;
    bool bCanRedo() const;
    // The newest step of the undo (redo) stack would run now: false for an empty stack and for a
    // step that would take out a device whose question is open (that step waits for the answer).
    bool bNextStepRunsNow(bool bRedo);
    // Performs the record's step backwards; the inverse record (owned by the caller), or null when
    // the record's device, group or panel no longer exists. The record itself is left to the caller.
    CUndoRedoObject* pcApplyUndoRedoObject(CUndoRedoObject* pRecord);
    // A value record (type 2) of the current values of the references, for the panel (null allowed),
    // pushed onto the undo stack: the one step of a gesture about to change them. Nothing without an
    // object factory or while a record is applied.
    void vRecordUndoValues(CBaseControlPanel* pPanel, const std::vector<ParamRef>& vecRefs);
    ICoreObjectFactory* pcGetObjectFactory() const { return m_pcObjectFactory; }
    // The panel is one the core knows now: open, a side panel, a device's or a system group's panel.
    bool bIsKnownPanel(CBaseControlPanel* pPanel) const;

    // ---- Adding and deleting groups (CoreGroups.cpp)
    // -------------------------------------------------------- Main thread. Adding: the group joins the list,
    // its members are told to create it, the system view places its object at the group's stored position, an
    // undo record of type 6 (8) when bUndo, 1026, modified. Deleting (nothing for an unknown id): the group
    // leaves the list, its members are told to remove it, its panel is closed (system groups), the view drops
    // its object; with bUndo a record of type 5 (7) owns the group, otherwise the caller does; 1026,
    // modified. Never frees it.
    void vAddSystemGroup(CSystemGroup* pGroup, bool bUndo);
    void vDeleteSystemGroup(int32_t lId, bool bUndo);
    void vAddLinkGroup(CLinkGroup* pGroup, bool bUndo);
    void vDeleteLinkGroup(int32_t lId, bool bUndo);
    // A device has come back (interface message 1044): system groups first, then link groups, in
    // list order. A group that holds the MAC is re-sent (system groups only when delivered); any
    // other group is re-sent when the device says it holds it (parameter query, requests 107 and
    // 110) and the group is delivered. The group operations go through the object factory.
    void vSyncSystemGroupsForDevice(const uint8_t* ucMAC, int32_t lDeviceId);
    void vSyncLinkGroupsForDevice(const uint8_t* ucMAC, int32_t lDeviceId);
    // Groups and links live in their member devices' records, and the system file keeps nothing
    // else of them. Whether a device of the system holds the record of the system group (lLevel -3)
    // or link (-4) with the id; and the names of those no device holds, which a save would drop,
    // one "Group "name"" or "Link "name"" line each.
    bool bIsGroupKeptByDevices(int32_t lLevel, int32_t lId);
    std::vector<std::string> vecGroupsNotKept();

    // ---- Enable, hide and lock queries (CoreEnable.cpp) ------------------------------------------------
    // Main thread; asked by every control on every redraw, so they allocate nothing and change
    // nothing. Devices answer for their own parameters; the core for its requests, the groups and
    // the links. A system group answers under the core's lock (a recall changes its bands on the
    // comms thread under it); nothing else here takes a lock. A reference to nothing (device id 0) is
    // never enabled, hidden or locked.
    bool bIsParameterEnabled(const ParamRef& cRef);
    bool bIsParameterHidden(const ParamRef& cRef);
    bool bIsParameterLocked(const ParamRef& cRef);
    // Request 17 (the link manager's mode and exclusion controls) for the flag bit ulBit.
    bool bIsLinkFlagEnabled(uint32_t ulBit);

    // ---- Core commands (CoreRequests.cpp) ----------------------------------------------------------------
    // Request 35: the global-preset window; once confirmed with preset n (1-30), the warning "This
    // will erase any presets at index %d" (Continue, Cancel); Continue makes every device store its
    // current settings as preset n - 1.
    void vRunGlobalPresetDialog();

    // ---- Comms context
    // --------------------------------------------------------------------------------------
    boost::asio::io_context& cGetIOContext();
    // The context for a device's link that goes online for the first time (the threads take them in turn).
    boost::asio::io_context& cNextLinkIOContext();
    // The context comms thread nThread runs (0 is cGetIOContext()), nThread < corecomms::nCommsThreadCount().
    boost::asio::io_context& cCommsThreadIOContext(size_t nThread);
    bool bIsCommsThread() const;

    // ---- Members, in order
    // ----------------------------------------------------------------------------------
    bool m_bPrimaryAdapterFound = false;
    bool m_bSecondaryAdapterFound = false;
    bool m_bModified = false;
    // Changed under m_cMutex, also on the comms thread (a peer that has been online longer hands its
    // mute over); every panel's paint reads it without a lock.
    std::atomic<bool> m_bGlobalMute{false};
    int32_t m_ulGoOnlineMode = 0;
    std::vector<CDevice*> m_vecDevices;   // owned, peers included
    std::vector<CDevice*> m_vecPeers;     // the peer programs (also in m_vecDevices)
    std::vector<CRack*> m_vecRacks;       // owned; after a reset the first is "Main Rack"
    CRack* m_pConnectionsRack = nullptr;  // owned; "Connections", lists the peers
    std::vector<CDevice*> m_vecMatchList; // owned while listed
    std::mutex m_cMatchListMutex;
    CFileProperties m_cFileProperties;
    CAppPreferences m_cAppPrefs;
    CRemoteFile* m_pRemoteFile =
        nullptr; // the wall-remote file being edited; owned (made by the object factory)
    CRemoteFileLoadSaveInfo m_cRemoteFileLoadSaveInfo;
    CLogFile m_cLogFile;
    CEventLogFile m_cEventLogFile;
    // Side panels (owned through the side-panel factory).
    CLayoutPanel* m_pLayoutPanel = nullptr;
    CSysMonPanel* m_pSysMonPanel = nullptr;
    CSystemView* m_pSystemView = nullptr;
    CBatchFirmwarePanel* m_pBatchFirmwarePanel = nullptr;
    CLinkingPanel* m_pLinkingPanel = nullptr;
    CSystemSnapshotPanel* m_pSnapshotPanel = nullptr;
    CRemoteFileConfigPanel* m_pRemoteFileConfigPanel = nullptr;
    CToolbarView* m_pToolbarView = nullptr;
    CSidebarView* m_pSidebarView = nullptr;
    CBaseControlPanel* m_pMainPanel = nullptr;       // the side panel shown in the main view; not owned
    std::vector<CBaseControlPanel*> m_vecOpenPanels; // floating device and object panels; not owned
    std::vector<CLinkInfo*> m_vecLinks;              // owned
    std::vector<CSystemSnapshot*> m_vecSnapshots;    // owned
    std::vector<CModuleLibraryManufacturer*> m_vecModuleLibrary; // owned; "User Library" last
    std::vector<CSystemGroup*> m_vecSystemGroups;                // owned
    std::vector<CLinkGroup*> m_vecLinkGroups;                    // owned
    CSmaartClient* m_pSmaartClient = nullptr;                    // owned
    bool m_bUndoRunning = false;
    bool m_bRedoRunning = false;
    // The history was to be emptied while an undo or redo ran (vClearUndoRedo): it is, once the run ends.
    bool m_bClearUndoRedoAfterRun = false;
    std::vector<CUndoRedoObject*> m_vecUndo; // owned, last on top
    uint64_t m_ullUndoChanges = 0;           // pushes, pops and clears of m_vecUndo
    std::vector<CUndoRedoObject*> m_vecRedo; // owned, last on top
    std::wstring m_strFileName;
    CPINLockoutTracker m_cPINLockout;
    // Batch flag of the panel fan-out; set on the main thread, read by panels on the comms thread too.
    std::atomic<uint8_t> m_bPendingAction{0};
    std::atomic<uint8_t> m_ucPendingActionKind{0};
    uint32_t m_ulSelectedLink = 0;
    uint32_t m_ulSelectedSnapshot = 0;
    uint32_t m_ulSelectedRemoteUser = 0;
    uint32_t m_ulSelectedRemotePage = 0;
    uint32_t m_ulSelectedPageItem = 0;
    uint32_t m_ulRemoteTargetDeviceId = 0;
    std::array<CLatestFirmware, FIRMWARE_SLOT_COUNT> m_cLatestFirmware;
    CCopyBuffer m_cK37Copy;
    CCopyBuffer m_cRZ6Copy;
    CCopyBuffer m_cRZ7Copy;
    CCopyBuffer m_cRZ8Copy;
    CCopyBuffer m_cTQN29Copy;
    CCopyBuffer m_cPXRItemCopy;
    CCopyBuffer m_cHB6ItemCopy;
    CCopyBuffer m_cJ9Copy;
    std::atomic<bool> m_bOnline{false}; // set on the main thread, read by the comms handlers too
    // Comms context: the I/O context, its work guard and thread, the core's sockets and timers.
    std::unique_ptr<CCoreComms, CCoreCommsDeleter> m_pcComms;
    std::array<std::string, 2> m_astrInterfaceIP; // per adapter slot; empty without adapter
    bool m_bCommsRunning = false;
    std::chrono::system_clock::time_point m_tOnlineSince;
    std::recursive_mutex m_cMutex; // every core socket read handler
    // The system-group and link-group lists, which change on either thread (a unit's or a peer's
    // report makes a group on the comms thread), and the member slots of those groups: every read and
    // change of them holds it. The last lock of all: held only while a list or a group's slots are
    // read or changed, never while another is asked for.
    mutable std::recursive_mutex m_cGroupListMutex;
    CGUID* m_pTarnGUID = nullptr; // the preferences' peer identifier
    // Network receiving.
    uint8_t m_bNetworkReceivingShown = 0;
    std::vector<CDevice*> m_vecNetworkReceivingDevices;
    std::map<CDevice*, uint32_t> m_mapNetworkReceivingState;
    uint8_t m_bSendSettingsTimerRearmed = 0;

    // Devices that the comms thread added, waiting for the main thread (guarded by m_cMutex).
    struct CPendingDevice
    {
        CDevice* pDevice = nullptr; // owned while waiting
        int32_t lMode = 0;
        bool bUndo = false;
        bool bPeer = false;
    };
    std::vector<CPendingDevice> m_vecPendingDevices;
    // One entry per running command that asks the user (CAskingDevice), and the deletions waiting
    // for them (device id, undo record); guarded by m_cAskingMutex, which is held for nothing else.
    std::mutex m_cAskingMutex;
    std::vector<const CDevice*> m_vecAskingDevices;
    std::vector<std::pair<int32_t, bool>> m_vecDeferredDeletions;
    CommsStarter m_fnCommsStarter;
    // Ports, broadcast address and discovery timing of the core's sockets (defaults of the protocol).
    CCommsSettings m_cCommsSettings;

private:
    // Construction steps from the side panels on.
    void vConstruct();
    // The core's own answers of the parameter query (request id in ulMthd).
    void vGetCoreParameter(CParamValue& out, const ParamRef& cRef);
    // The system-group and link-group routes of the command interface; false when no group has the id.
    bool bExecuteGroupCommand(const CParamValue& cValue, std::vector<CXPRect>& vecRects, bool bSend,
                              bool bPeers);
    // Whether the system group the reference names has it enabled (bHidden false) or hidden (true),
    // read under the group route's lock; false when no group has the id.
    bool bAskSystemGroup(const ParamRef& cRef, bool bHidden);
    // Stops a device's link without telling the interface, before the device is freed.
    static void vStopDeviceLink(CDevice* pDevice);
    // Applying the record would take out a device whose command is asking the user.
    bool bDeletesAskingDevice(CUndoRedoObject* pRecord);
    // bCanUndo's rule for the record, with the units waiting to join the system too.
    bool bStepAllowedNow(CUndoRedoObject* pRecord);
    void vDeleteSidePanels();
    // The comms context (CoreComms.cpp): made with the core, its thread started by vConstruct, stopped
    // and freed by the destructor.
    void vCreateCommsContext();
    void vStartCommsContext();
    void vStopCommsContext();
    void vReleaseSendSettingsTimer();

    // Position in m_vecDevices of the first device with each id (vIndexDevices). A lookup checks the
    // entry against the list and walks the list when it does not match, so a list changed without
    // the index being built again still gives the right device, only more slowly.
    std::unordered_map<int32_t, uint32_t> m_mapDeviceIndex;
    // The wall remotes of m_vecDevices (bHasWallRemotes), counted with the index.
    std::atomic<uint32_t> m_ulWallRemotes{0};
    ISidePanelFactory* m_pcSidePanelFactory = nullptr;
    ICoreObjectFactory* m_pcObjectFactory = nullptr;
    CSidePanelSet m_cSidePanels;
    EPrefsFileState m_ePrefsFileState = PREFS_FILE_MISSING;
};

// The running core; set by the constructor, cleared by the destructor of that core.
extern CCore* g_pCore;

// True when every entry of the map has state 1 (done), or the map is empty.
bool bAllNetworkReceivingDone(const std::map<CDevice*, uint32_t>& mapState);

// True when every device of the list has m_bConnected set (an empty list too).
bool bAllDevicesConnected(const std::vector<CDevice*>& vecDevices);
