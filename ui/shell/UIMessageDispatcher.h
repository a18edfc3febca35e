#pragma once
// The interface messages' dispatch table: each message the engine queues to the main thread runs
// its handler here, on the main thread. A message names panels and devices by address; before one
// is used it must still be held by the core or a live window, and must not have ended since the
// message was queued (its life token), so a message for a gone panel or device is dropped even when
// a new one has taken the address.

#include "ui/panels/common/PanelMeterTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

class AppDelegate;
class CParamValue;
class QTimer;
class CBaseControlPanel;
class CCore;
class CDevice;
class ControlPanel;
struct SUIMessage;

class CUIMessageDispatcher
{
public:
    explicit CUIMessageDispatcher(AppDelegate& rcApp);
    ~CUIMessageDispatcher();
    CUIMessageDispatcher(const CUIMessageDispatcher&) = delete;
    CUIMessageDispatcher& operator=(const CUIMessageDispatcher&) = delete;

    // Meter readings of every device wait here and are applied together by one shared timer, so
    // each panel repaints its dirty meter rectangles at most once a tick however many units report.
    // The tiles of the system monitor and the system view whose units reported are redrawn by the
    // same tick, after the readings are in, each tile's meter layer once.
    static constexpr int METER_TICK_MS = CPanelMeterTimer::TICK_MS; // 30 Hz
    QTimer* pcMeterTimer() const { return m_cMeterTimer.pcGetTimer(); }
    // Applies the readings waiting now and redraws the tiles' meters (the timer's tick).
    void vFlushMeters();

    // One message, on the main thread.
    void vDispatch(const SUIMessage& cMessage);

    // A device the core still holds and that has not ended since the message was queued, or null.
    CDevice* pcLiveDevice(uint64_t ullWord) const;
    // A panel the core or a live window holds (open, a device's, or a side panel) and that has not
    // ended since the message was queued, or null.
    CBaseControlPanel* pcLivePanel(uint64_t ullWord) const;

private:
    // One tick's readings applied to every panel through the core (owns the list).
    void vApplyMeters(std::vector<CParamValue*>* pList);
    // True when the object the word once named has ended since the message was queued.
    bool bStale(uint64_t ullWord) const;
    // The floating window whose panel key is the word; when the word is stale only a window whose
    // panel has gone matches (a live panel there is a new one at the reused address).
    ControlPanel* pcWindowForKey(uint64_t ullWord, bool bClosingFirst) const;
    // The core forgets the panel the word names (after its window went).
    void vForgetOpenPanel(uint64_t ullWord);
    CCore* pcCore() const;
    bool bMainViewShows(int ePanel) const;

    void OnHandleCoreMessageAddDevice(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageDeleteDevice(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageShowControlPanel(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageBringPanelToFront(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageCloseProcObjControlPanel(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawPanelAll(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawPanelRect(uint64_t data1, uint64_t data2);
    void OnHandleBatchFirmwareUpdateProgress(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageDeviceOffline(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageMultiUpdateParameter(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageMeterUpdateParameter(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageUpdateSysMonMeters(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawRack(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawToolbar(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawMainView(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawMainviewRect(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageUpdateRemoteControlPanels(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageUpdateSysMonMeterLayers(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageUpdateSysViewMeters(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageFactoryFirmwareReset(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageDeviceConnectionLostDuringTransfer(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageSyncGroupsAndLinks(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageShowOkMessageBoxWithString(uint64_t data1, uint64_t data2);
    void OnHandleResetActivePage(uint64_t data1, uint64_t data2);
    void OnHandleEraseFirmwareDialog(uint64_t data1, uint64_t data2);
    void OnHandleNetworkReceivingDialog(uint64_t data1, uint64_t data2);
    void OnHandleMainThreadCall(uint64_t data1, uint64_t data2);

    AppDelegate& m_rcApp;
    CPanelMeterTimer m_cMeterTimer; // the shared meter timer and the readings waiting for it
    // A tile whose meters wait for the next tick: the device's word and the life token of the
    // message that named it (the device may go before the tick), on the system monitor or view.
    struct CPendingTile
    {
        uint64_t ullDevice = 0;
        uint64_t ullToken = 0;
        int ePanel = 0;
        bool bFull = false;
    };
    std::vector<CPendingTile> m_vecPendingTiles;
    void vQueueTile(uint64_t ullDevice, int ePanel, bool bFull);
    void vRedrawPendingTiles();
    uint64_t m_ullToken = 0; // life token of the message being handled
    bool m_bInSend = false;  // the message is a send made on the main thread (its sender waits)
};
