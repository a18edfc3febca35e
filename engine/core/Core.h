#pragma once
// The one engine object of the running program. It owns the model of the installation (devices,
// peers, racks, channel links, groups, snapshots, the wall-remote file being edited), the undo and
// redo stacks, the side panels, the two log files, the preferences, the copy buffers and the comms
// context with its thread. Everything reaches it through g_pCore.
//
// Built and destroyed on the main thread. The comms thread runs cGetIOContext(): every socket and
// timer handler of the core and of every device.

#include "core/CopyBuffer.h"
#include "core/LatestFirmware.h"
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
#include <chrono>
#include <cstdint>
#include <map>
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
} // namespace boost

class CBaseControlPanel;
class CDevice;
class CGUID;
class CLinkGroup;
class CLinkInfo;
class CModuleLibraryManufacturer;
class CRack;
class CRemoteFile;
class CSmaartClient;
class CSystemGroup;
class CSystemSnapshot;
class CUndoRedoObject;
class ICoreObjectFactory;
struct CCoreComms;

inline constexpr uint32_t CORE_HIGHLIGHT_COLOUR = 0xFF009CBE;
inline constexpr int FIRMWARE_SLOT_COUNT = 12;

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
    CDevice* pcGetDevice(int32_t lId) const;
    CDevice* pcGetDeviceFromMAC(const uint8_t* ucMAC) const;
    // Appends every device of the model whose id differs from lExceptId; with bOnlyWithMAC only
    // those whose MAC is not all zero.
    void vGetDevicesOfModel(std::vector<CDevice*>& out, int32_t lModel, bool bOnlyWithMAC,
                            int32_t lExceptId) const;
    CLinkInfo* pcGetLink(uint32_t ulIndex) const;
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

    // ---- Commands ---------------------------------------------------------------------------------------
    // The command interface of every change. Device references: executed by the device only when the
    // value differs from the device's current one; the model is then marked modified, and an output
    // mute of a disconnected device posts 1021. Not handled yet: core requests (-2), system groups
    // (-3), link groups (-4), copying through link groups and channel links, the panel updates and
    // forwarding to peers. The result carries no meaning.
    uint32_t ulExecuteCommand(const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                              CBaseControlPanel* pPanel, bool bSend, bool bNoRepeatCheck, bool bLinks,
                              bool bPeers);

    // ---- Online and offline -------------------------------------------------------------------------------
    // Going offline: every device goes offline, the comms sockets close, the match list is freed;
    // posts 1022, 1023, 1021 and 1040. Going online needs the comms sockets and discovery, which
    // this core does not open yet: vSetOnline (true) leaves the core offline and changes nothing.
    void vSetOnline(bool bOnline);
    void vKillCommsThread();
    void vCloseDiscoverySockets();
    void vClosePeerSockets();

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

    // ---- Comms context
    // --------------------------------------------------------------------------------------
    boost::asio::io_context& cGetIOContext();
    bool bIsCommsThread() const;

    // ---- Members, in order
    // ----------------------------------------------------------------------------------
    bool m_bPrimaryAdapterFound = false;
    bool m_bSecondaryAdapterFound = false;
    bool m_bModified = false;
    bool m_bGlobalMute = false;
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
    std::vector<CUndoRedoObject*> m_vecUndo; // owned, last on top
    std::vector<CUndoRedoObject*> m_vecRedo; // owned, last on top
    std::wstring m_strFileName;
    CPINLockoutTracker m_cPINLockout;
    uint8_t m_bPendingAction = 0;
    uint8_t m_ucPendingActionKind = 0;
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
    bool m_bOnline = false;
    // Comms context: the I/O context, its work guard and thread, the core's sockets and timers.
    std::unique_ptr<CCoreComms> m_pcComms;
    std::array<std::string, 2> m_astrInterfaceIP; // per adapter slot; empty without adapter
    bool m_bCommsRunning = false;
    std::chrono::system_clock::time_point m_tOnlineSince;
    std::recursive_mutex m_cMutex;          // every core socket read handler
    std::recursive_mutex m_cGroupLinkMutex; // finding or creating a group or link from a value
    CGUID* m_pTarnGUID = nullptr;           // the preferences' peer identifier
    // Network receiving.
    uint8_t m_bNetworkReceivingShown = 0;
    std::vector<CDevice*> m_vecNetworkReceivingDevices;
    std::map<CDevice*, uint32_t> m_mapNetworkReceivingState;
    uint8_t m_bSendSettingsTimerRearmed = 0;

private:
    // Construction steps from the side panels on.
    void vConstruct();
    // Stops a device's link without telling the interface, before the device is freed.
    static void vStopDeviceLink(CDevice* pDevice);
    void vDeleteSidePanels();

    ISidePanelFactory* m_pcSidePanelFactory = nullptr;
    ICoreObjectFactory* m_pcObjectFactory = nullptr;
    CSidePanelSet m_cSidePanels;
    EPrefsFileState m_ePrefsFileState = PREFS_FILE_MISSING;
};

// The running core; set by the constructor, cleared by the destructor of that core.
extern CCore* g_pCore;
