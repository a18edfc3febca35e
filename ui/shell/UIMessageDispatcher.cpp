/*
 * Carries out UI messages: vDispatch routes each by its id to a handler that redraws views, opens
 * or closes panel windows, applies parameter batches or shows a dialog. A message's two 64-bit
 * words often hold the address of a device or panel that may have gone while the message waited,
 * so handlers match them against live objects, judged by the token vDispatch stored in m_ullToken.
 * Other words hand over a heap object, which the handler then frees or passes on. Meter readings
 * and meter tiles are collected first and handled together when the meter timer fires.
 */
#include "ui/shell/UIMessageDispatcher.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/ParamValue.h"
#include "core/SidePanelFactory.h"
#include "devices/common/DeviceUIServices.h"
#include "foundation/LifeTokens.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/XPString.h"
#include "platform/PanelHostView.h"
#include "platform/QtPlatformServices.h"
#include "platform/UIMessagePump.h"
#include "ui/dialogs/NetworkReceivingSettingsWindowController.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindowController.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The standard string-to-unsigned conversion of one part of the erase-firmware text; throws when
// the part holds no number.
uint32_t ulToUInt32(const std::string& s)
{
    // An empty part is what the erase-firmware handler passes for a missing comma, so an
    // incomplete text ends here with an exception.
    if (s.empty())
        throw std::invalid_argument("stoul");
    // Leading spaces are skipped and reading stops at the first other character, so " 64kB" gives
    // 64. The cast keeps the low 32 bits: where unsigned long has 64 bits, 4294967296 becomes 0.
    return static_cast<uint32_t>(std::stoul(s, nullptr, 10));
}

// Frees a parameter batch that no core will apply.
void vFreeBatch(std::vector<CParamValue*>* pList)
{
    // The batch owns both its values and the vector itself, so both are deleted. pList must not be
    // null.
    for (CParamValue* v : *pList)
        delete v;
    delete pList;
}
} // namespace

// The meter timer gives its collected readings to vApplyMeters. The second handler, for the tiles,
// has the timer as its context object, so Qt drops that connection when the timer is destroyed.
CUIMessageDispatcher::CUIMessageDispatcher(AppDelegate& rcApp)
    : m_rcApp(rcApp), m_cMeterTimer([this](std::vector<CParamValue*>* pList) { vApplyMeters(pList); })
{
    // After the readings (the timer's own handler was connected first).
    QObject::connect(m_cMeterTimer.pcGetTimer(), &QTimer::timeout, m_cMeterTimer.pcGetTimer(),
                     [this] { vRedrawPendingTiles(); });
}

CUIMessageDispatcher::~CUIMessageDispatcher() = default;

CCore* CUIMessageDispatcher::pcCore() const
{
    return m_rcApp.pcGetCore();
}

// Without a core the answer is false, which makes the meter handlers return before they touch a
// view.
bool CUIMessageDispatcher::bMainViewShows(int ePanel) const
{
    return pcCore() && pcCore()->bIsMainPanel(static_cast<ESidePanel>(ePanel));
}

// An address can be reused by a later object, so an equal pointer alone does not prove that it is
// the object the message meant. The token places the message in time. The answer depends on
// m_ullToken, so it holds for the message or tile whose token was stored last.
bool CUIMessageDispatcher::bStale(uint64_t ullWord) const
{
    return CLifeTokens::bGoneSince(ullWord, m_ullToken);
}

// ---------------------------------------------------------------- dispatch

void CUIMessageDispatcher::vDispatch(const SUIMessage& cMessage)
{
    // The token and the in-send flag are stored before the switch because the lookups read them
    // from the members; handlers receive just the two data words.
    const uint64_t data1 = cMessage.ullData1;
    const uint64_t data2 = cMessage.ullData2;
    m_ullToken = cMessage.ullLifeToken;
    CQtPlatformServices* pServices = m_rcApp.pcGetServices();
    // Without platform services this is false, and a panel that is not yet listed is then not
    // accepted by the show handler.
    m_bInSend = pServices && pServices->cGetMessagePump().bInSend();
    switch (cMessage.ulId)
    {
    // With the handover value but no core, the else branch runs and its handler returns at once,
    // since data1 is 0.
    case UIMSG_ADD_DEVICE:
        // Devices found by the comms thread join the system here, on the main thread.
        if (data1 == 0 && data2 == ADD_DEVICE_HANDOVER && pcCore())
            pcCore()->vAddPendingDevices();
        else
            OnHandleCoreMessageAddDevice(data1, data2);
        break;
    case UIMSG_DELETE_DEVICE:
        OnHandleCoreMessageDeleteDevice(data1, data2);
        break;
    case UIMSG_SHOW_DEVICE_PANEL:
    case UIMSG_SHOW_PROCOBJ_PANEL:
        OnHandleCoreMessageShowControlPanel(data1, data2);
        break;
    case UIMSG_BRING_PANEL_TO_FRONT:
        OnHandleCoreMessageBringPanelToFront(data1, data2);
        break;
    // Both ids end in the same clean-up, whether the core asks for the close or the window is
    // closing by itself.
    case UIMSG_CLOSE_PROCOBJ_PANEL:
    case UIMSG_PANEL_WINDOW_CLOSING:
        OnHandleCoreMessageCloseProcObjControlPanel(data1, data2);
        break;
    case UIMSG_REDRAW_PANEL_ALL:
    case UIMSG_REDRAW_PANEL_ALL_2:
        OnHandleCoreMessageRedrawPanelAll(data1, data2);
        break;
    case UIMSG_REDRAW_PANEL_RECT:
        OnHandleCoreMessageRedrawPanelRect(data1, data2);
        break;
    case UIMSG_BATCH_FIRMWARE_PROGRESS:
        OnHandleBatchFirmwareUpdateProgress(data1, data2);
        break;
    case UIMSG_DEVICE_CONNECTED:
    case UIMSG_DEVICE_OFFLINE:
        OnHandleCoreMessageDeviceOffline(data1, data2);
        break;
    case UIMSG_MULTI_UPDATE_PARAMETER:
        OnHandleCoreMessageMultiUpdateParameter(data1, data2);
        break;
    case UIMSG_METER_UPDATE_PARAMETER:
        OnHandleCoreMessageMeterUpdateParameter(data1, data2);
        break;
    case UIMSG_UPDATE_SYSMON_METERS:
        OnHandleCoreMessageUpdateSysMonMeters(data1, data2);
        break;
    case UIMSG_REDRAW_RACK:
        OnHandleCoreMessageRedrawRack(data1, data2);
        break;
    case UIMSG_REDRAW_TOOLBAR:
        OnHandleCoreMessageRedrawToolbar(data1, data2);
        break;
    case UIMSG_REDRAW_MAIN_VIEW:
        OnHandleCoreMessageRedrawMainView(data1, data2);
        break;
    case UIMSG_REDRAW_MAIN_VIEW_RECT:
        OnHandleCoreMessageRedrawMainviewRect(data1, data2);
        break;
    case UIMSG_UPDATE_REMOTE_PANELS:
        OnHandleCoreMessageUpdateRemoteControlPanels(data1, data2);
        break;
    case UIMSG_UPDATE_SYSMON_METER_LAYERS:
    case UIMSG_UPDATE_SYSVIEW_METER_LAYERS:
        OnHandleCoreMessageUpdateSysMonMeterLayers(data1, data2);
        break;
    case UIMSG_UPDATE_SYSVIEW_METERS:
        OnHandleCoreMessageUpdateSysViewMeters(data1, data2);
        break;
    case UIMSG_FACTORY_FIRMWARE_RESET:
        OnHandleCoreMessageFactoryFirmwareReset(data1, data2);
        break;
    case UIMSG_CONNECTION_LOST_IN_TRANSFER:
        OnHandleCoreMessageDeviceConnectionLostDuringTransfer(data1, data2);
        break;
    case UIMSG_SYNC_GROUPS_AND_LINKS:
        OnHandleCoreMessageSyncGroupsAndLinks(data1, data2);
        break;
    case UIMSG_SHOW_OK_MESSAGE_BOX:
        OnHandleCoreMessageShowOkMessageBoxWithString(data1, data2);
        break;
    case UIMSG_RESET_ACTIVE_PAGE:
        OnHandleResetActivePage(data1, data2);
        break;
    case UIMSG_ERASE_FIRMWARE_DIALOG:
        OnHandleEraseFirmwareDialog(data1, data2);
        break;
    case UIMSG_NETWORK_RECEIVING_DIALOG:
        OnHandleNetworkReceivingDialog(data1, data2);
        break;
    case UIMSG_MAIN_THREAD_CALL:
        OnHandleMainThreadCall(data1, data2);
        break;
    default:
        // Ids without a handler are dropped.
        break;
    }
}

// Turns a message word into a device pointer, or null. The word is only compared with the
// addresses of the core's devices and never read through, so an old address does no harm here. A
// non-null result also means that there is a core, which callers rely on.
CDevice* CUIMessageDispatcher::pcLiveDevice(uint64_t word) const
{
    // A message may outlive its device: only a device the core still holds is used.
    CCore* pCore = pcCore();
    if (!pCore || word == 0 || bStale(word))
        return nullptr;
    for (CDevice* d : pCore->m_vecDevices)
        if (ullPointer(d) == word)
            return d;
    return nullptr;
}

// Searches the core's open panels, its side panels, the devices' control panels and last the
// panels shown in windows. As in pcLiveDevice, the word is only compared, and the pointer returned
// comes from the list that matched. Null means that the panel is gone or that nothing lists it
// yet.
CBaseControlPanel* CUIMessageDispatcher::pcLivePanel(uint64_t word) const
{
    // A message may outlive its panel: only a panel the core or a live window still holds is used.
    CCore* pCore = pcCore();
    if (!pCore || word == 0 || bStale(word))
        return nullptr;
    for (CBaseControlPanel* p : pCore->m_vecOpenPanels)
        if (ullPointer(p) == word)
            return p;
    for (int e = 0; e < SIDE_PANEL_COUNT; ++e)
        if (CBaseControlPanel* p = pCore->pcGetSidePanel(static_cast<ESidePanel>(e));
            p && ullPointer(p) == word)
            return p;
    for (CDevice* d : pCore->m_vecDevices)
        if (CBaseControlPanel* p = d ? d->pcGetControlPanel() : nullptr; p && ullPointer(p) == word)
            return p;
    for (ControlPanel* w : m_rcApp.vecControlPanels())
        if (CBaseControlPanel* p = w->getPanel(); p && ullPointer(p) == word)
            return p;
    return nullptr;
}

// Finds a window by its panel's address, even after the panel has ended, so that the leftover
// window can still be removed. For a stale word a window matches only if its panel is dead too.
// Say panel A ended and panel B was created at the same address: a late message about A finds A's
// window and passes over B's.
ControlPanel* CUIMessageDispatcher::pcWindowForKey(uint64_t word, bool bClosingFirst) const
{
    if (word == 0)
        return nullptr;
    const bool bOld = bStale(word);
    const auto bMatches = [&](ControlPanel* w)
    { return ullPointer(w->pcPanelKey()) == word && (!bOld || !w->bPanelAlive()); };
    const QList<ControlPanel*>& windows = m_rcApp.vecControlPanels();
    // Two windows can have the same key, one closing and one open. If none is closing, the second
    // loop takes the first match.
    if (bClosingFirst)
        for (ControlPanel* w : windows)
            if (bMatches(w) && w->bIsClosing())
                return w;
    for (ControlPanel* w : windows)
        if (bMatches(w))
            return w;
    return nullptr;
}

void CUIMessageDispatcher::vForgetOpenPanel(uint64_t word)
{
    CCore* pCore = pcCore();
    if (!pCore || word == 0)
        return;
    // A stale word still leaves the core's list (the gone panel must not stay there), unless a live
    // window shows a new panel at that address.
    if (bStale(word))
        for (ControlPanel* w : m_rcApp.vecControlPanels())
            if (ullPointer(w->pcPanelKey()) == word && w->bPanelAlive())
                return;
    // For a stale word this pointer may name a destroyed panel, so vRemoveOpenPanel must use it as
    // a key and not read through it.
    pCore->vRemoveOpenPanel(pcFromWord<CBaseControlPanel>(word));
}

// ---------------------------------------------------------------- handlers: panels and windows

void CUIMessageDispatcher::OnHandleCoreMessageAddDevice(uint64_t data1, uint64_t)
{
    // The word is only tested for zero; the device itself is not used, so no liveness check is
    // needed.
    if (data1 == 0)
        return;
    CPanelHostView* pMain = m_rcApp.pcGetMainView();
    m_rcApp.vRedrawView(pMain);
    m_rcApp.vUpdateMeterLayers(pMain);
    if (MainWindowController* pController = m_rcApp.viewController())
        m_rcApp.vRedrawView(pController->sideBarView());
}

void CUIMessageDispatcher::OnHandleCoreMessageDeleteDevice(uint64_t data1, uint64_t)
{
    // The core closes the window; here it leaves the list and the core forgets the panel. A word
    // whose panel has ended since still removes that panel's window, never a new panel's.
    if (ControlPanel* w = pcWindowForKey(data1, false))
    {
        m_rcApp.removePanel(w);
        vForgetOpenPanel(data1);
    }
    // Runs even when the panel had no window, because the main view may have shown the device's
    // meters.
    m_rcApp.vUpdateMeterLayers(m_rcApp.pcGetMainView());
}

void CUIMessageDispatcher::OnHandleCoreMessageShowControlPanel(uint64_t data1, uint64_t)
{
    CBaseControlPanel* pPanel = pcLivePanel(data1);
    // A panel sent from the main thread is alive while its sender waits, before the core lists it.
    if (!pPanel && data1 != 0 && m_bInSend)
        pPanel = pcFromWord<CBaseControlPanel>(data1);
    // A posted message whose panel is in none of the lists is dropped here without opening a
    // window.
    if (pPanel)
        m_rcApp.createControlPanel(pPanel);
}

void CUIMessageDispatcher::OnHandleCoreMessageBringPanelToFront(uint64_t data1, uint64_t)
{
    if (ControlPanel* w = m_rcApp.pcFindWindow(pcLivePanel(data1)))
    {
        // show() comes first because a hidden window can be neither raised nor activated.
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void CUIMessageDispatcher::OnHandleCoreMessageCloseProcObjControlPanel(uint64_t data1, uint64_t)
{
    // The window closing already (its close button) goes first; else the panel's open window.
    ControlPanel* pWindow = pcWindowForKey(data1, true);
    if (!pWindow)
        return;
    // The panel may have ended before its window; the window is then still removed and the core's
    // list still cleaned.
    if (CBaseControlPanel* pPanel = pWindow->getPanel())
        pPanel->vCloseHostWindow();
    m_rcApp.removePanel(pWindow);
    vForgetOpenPanel(data1);
}

void CUIMessageDispatcher::OnHandleCoreMessageRedrawPanelAll(uint64_t data1, uint64_t)
{
    if (data1 == 0 || bStale(data1))
        return;
    // Unlike the closing handlers, this needs a live panel, since a window whose panel has ended
    // has nothing left to draw.
    for (ControlPanel* w : m_rcApp.vecControlPanels())
        if (ullPointer(w->pcPanelKey()) == data1 && w->bPanelAlive())
        {
            w->redrawView();
            return;
        }
}

void CUIMessageDispatcher::OnHandleCoreMessageRedrawPanelRect(uint64_t data1, uint64_t data2)
{
    // The message hands over the rectangle. Taking ownership before the checks frees it on the
    // early returns as well.
    std::unique_ptr<CXPRect> rect(pcFromWord<CXPRect>(data2));
    if (data1 == 0 || !rect || bStale(data1))
        return;
    for (ControlPanel* w : m_rcApp.vecControlPanels())
        if (ullPointer(w->pcPanelKey()) == data1 && w->bPanelAlive())
        {
            std::vector<CXPRect> vecRects{*rect};
            w->updateRects(vecRects);
            return;
        }
}

void CUIMessageDispatcher::OnHandleResetActivePage(uint64_t data1, uint64_t)
{
    CBaseControlPanel* pPanel = pcLivePanel(data1);
    if (!pPanel)
        return;
    // The panel gets its own current view number, so the page stays the same while vSetView runs
    // again. The panel need not have a window; the redraw is skipped if it has none.
    pPanel->vSetView(pPanel->nGetView());
    if (ControlPanel* w = m_rcApp.pcFindWindow(pPanel))
        w->redrawView();
}

// ---------------------------------------------------------------- handlers: main window views

void CUIMessageDispatcher::OnHandleCoreMessageRedrawRack(uint64_t, uint64_t)
{
    if (MainWindowController* pController = m_rcApp.viewController())
        m_rcApp.vRedrawView(pController->sideBarView());
}

void CUIMessageDispatcher::OnHandleCoreMessageRedrawToolbar(uint64_t, uint64_t)
{
    if (MainWindowController* pController = m_rcApp.viewController())
        m_rcApp.vRedrawView(pController->toolBarView());
}

void CUIMessageDispatcher::OnHandleCoreMessageRedrawMainView(uint64_t, uint64_t)
{
    m_rcApp.vRedrawView(m_rcApp.pcGetMainView());
}

void CUIMessageDispatcher::OnHandleCoreMessageRedrawMainviewRect(uint64_t, uint64_t data2)
{
    // Owned by this handler from here on, as in the panel version; here the rectangle refers to
    // the main view.
    std::unique_ptr<CXPRect> rect(pcFromWord<CXPRect>(data2));
    if (!rect)
        return;
    std::vector<CXPRect> vecRects{*rect};
    m_rcApp.vUpdateRects(m_rcApp.pcGetMainView(), vecRects);
}

void CUIMessageDispatcher::OnHandleCoreMessageUpdateSysMonMeterLayers(uint64_t, uint64_t)
{
    m_rcApp.vUpdateMeterLayers(m_rcApp.pcGetMainView());
}

// A zero data1 means the whole view and redraws it now. Otherwise one device's tile is queued
// until the next readings are applied, and a non-zero data2 asks for a full redraw of it. The
// device is checked here and again at drawing time, because it may go in between.
void CUIMessageDispatcher::OnHandleCoreMessageUpdateSysMonMeters(uint64_t data1, uint64_t data2)
{
    if (!bMainViewShows(SIDE_PANEL_SYSMON))
        return;
    if (data1 == 0)
        m_rcApp.vRedrawView(m_rcApp.pcGetMainView());
    else if (pcLiveDevice(data1))
        vQueueTile(data1, SIDE_PANEL_SYSMON, data2 != 0);
}

// Works as the system monitor handler does, but its tiles are queued for the system view. Each
// tile remembers its panel, so the two kinds can share one queue.
void CUIMessageDispatcher::OnHandleCoreMessageUpdateSysViewMeters(uint64_t data1, uint64_t data2)
{
    if (!bMainViewShows(SIDE_PANEL_SYSTEM_VIEW))
        return;
    if (data1 == 0)
        m_rcApp.vRedrawView(m_rcApp.pcGetMainView());
    else if (pcLiveDevice(data1))
        vQueueTile(data1, SIDE_PANEL_SYSTEM_VIEW, data2 != 0);
}

void CUIMessageDispatcher::OnHandleCoreMessageDeviceOffline(uint64_t data1, uint64_t)
{
    // A device made from a discovery reply whose unit never answered is not kept.
    CDevice* pDevice = pcLiveDevice(data1);
    // When the core forgets the device, the pointer must not be used again. It is cleared so that
    // the side bar is still redrawn while the device steps below are skipped. A non-null device
    // implies a core, so pcCore() is not tested.
    if (pDevice && pcCore()->bForgetUnansweredDevice(pDevice))
        pDevice = nullptr;
    if (MainWindowController* pController = m_rcApp.viewController())
        m_rcApp.vRedrawView(pController->sideBarView());
    if (!pDevice)
        return;
    // A transfer's progress sheet shown for the unit would wait for replies that no longer come.
    CDeviceDialogs::vTransferDeviceLost(*pDevice);
    if (bMainViewShows(SIDE_PANEL_SYSMON))
    {
        std::printf("Device Going Offline\n");
        m_rcApp.vRedrawView(m_rcApp.pcGetMainView());
    }
    // Posted, not called directly: the redraw handler then checks again that the panel is alive
    // and finds its window.
    if (CBaseControlPanel* pPanel = pDevice->pcGetControlPanel(); pPanel && pPanel->m_bOwnWindow)
        PostUIMessage(pcCore(), UIMSG_REDRAW_PANEL_ALL_2, ullPointer(pPanel), 0);
}

void CUIMessageDispatcher::OnHandleMainThreadCall(uint64_t data1, uint64_t data2)
{
    // The function object belongs to this handler and is freed whether it runs or is dropped.
    std::unique_ptr<std::function<void()>> fn(pcFromWord<std::function<void()>>(data2));
    // Calling an empty std::function would throw, so it is tested along with the pointer.
    if (!fn || !*fn || !pcCore())
        return;
    // Work for a device that has gone since is dropped.
    if (data1 != 0 && !pcLiveDevice(data1))
        return;
    (*fn)();
}

// ---------------------------------------------------------------- handlers: batches

void CUIMessageDispatcher::OnHandleCoreMessageMultiUpdateParameter(uint64_t data1, uint64_t)
{
    // The batch stays a raw pointer because it is passed on: the core takes it, or vFreeBatch
    // deletes it when there is no core.
    auto* pList = pcFromWord<std::vector<CParamValue*>>(data1);
    if (!pList)
        return;
    CCore* pCore = pcCore();
    if (!pCore)
    {
        vFreeBatch(pList);
        return;
    }
    // The callback ends the multi-update on the main view and on all panel windows. It captures
    // this and reads the window list when it runs, not when the batch is handed over.
    pCore->vApplyParameterBatch(pList,
                                [this]
                                {
                                    m_rcApp.vEndMultiUpdate(m_rcApp.pcGetMainView());
                                    for (ControlPanel* w : m_rcApp.vecControlPanels())
                                        w->endMultiUpdate();
                                });
}

void CUIMessageDispatcher::OnHandleCoreMessageMeterUpdateParameter(uint64_t data1, uint64_t)
{
    // Only the vector is freed on return. The CParamValue objects in it are not deleted here;
    // their pointers go on to the meter timer, whose callback brings them to vApplyMeters.
    std::unique_ptr<std::vector<CParamValue*>> pList(pcFromWord<std::vector<CParamValue*>>(data1));
    if (pList)
        m_cMeterTimer.vAdd(*pList);
}

// Does at once what a timeout does, in the same order: readings first, then the tiles that show
// them.
void CUIMessageDispatcher::vFlushMeters()
{
    m_cMeterTimer.vFlush();
    vRedrawPendingTiles();
}

// Keeps one entry per device and panel, so many messages between two timeouts cost one redraw. A
// full request is never lost in the merge: partial, full, partial leaves bFull true.
void CUIMessageDispatcher::vQueueTile(uint64_t ullDevice, int ePanel, bool bFull)
{
    for (CPendingTile& t : m_vecPendingTiles)
        if (t.ullDevice == ullDevice && t.ePanel == ePanel)
        {
            // The caller has just checked the device against the current message's token, so the
            // entry takes that newer token. With the old one, a device created since at a reused
            // address could be judged gone.
            t.ullToken = m_ullToken;
            t.bFull = t.bFull || bFull;
            return;
        }
    m_vecPendingTiles.push_back(CPendingTile{ullDevice, m_ullToken, ePanel, bFull});
    // A tile may be queued when no readings are waiting, so the timer may be idle. A running timer
    // is left alone, since start() would begin its interval again and steady messages could keep
    // putting off the redraw.
    if (QTimer* pTimer = m_cMeterTimer.pcGetTimer(); !pTimer->isActive())
        pTimer->start();
}

// Draws the queued tiles, each judged by the token of the message that queued it.
void CUIMessageDispatcher::vRedrawPendingTiles()
{
    // The tiles now show the readings just applied.
    const std::vector<CPendingTile> vecTiles = std::move(m_vecPendingTiles);
    // The list was moved out first, so a tile queued while drawing goes into the emptied member
    // and waits for the next pass.
    m_vecPendingTiles.clear();
    // pcLiveDevice reads m_ullToken, so the loop swaps in each tile's token. The saved value is
    // put back at the end for the message that set it.
    const uint64_t ullToken = m_ullToken;
    for (const CPendingTile& t : vecTiles)
    {
        m_ullToken = t.ullToken;
        CDevice* pDevice = pcLiveDevice(t.ullDevice);
        // Since the tile was queued, the device may have gone or the main view may have changed to
        // another panel; such a tile is dropped.
        if (!pDevice || !bMainViewShows(t.ePanel))
            continue;
        if (t.ePanel == SIDE_PANEL_SYSMON)
            m_rcApp.handleSysMonMeterUpdate(pDevice, t.bFull);
        else
            m_rcApp.handleSysViewMeterUpdate(pDevice, t.bFull);
    }
    m_ullToken = ullToken;
}

// Receives the timer's collected readings and owns them until the core takes them; without a core
// they are freed here.
void CUIMessageDispatcher::vApplyMeters(std::vector<CParamValue*>* pList)
{
    CCore* pCore = pcCore();
    if (!pCore)
    {
        vFreeBatch(pList);
        return;
    }
    // The first callback starts a multi-update on the panel windows; the second ends it there and
    // on the main view. Each reads the window list afresh.
    pCore->bApplyMeterBatch(
        pList,
        [this]
        {
            for (ControlPanel* w : m_rcApp.vecControlPanels())
                w->startMultiUpdate();
        },
        [this]
        {
            m_rcApp.vEndMultiUpdate(m_rcApp.pcGetMainView());
            for (ControlPanel* w : m_rcApp.vecControlPanels())
                w->endMultiUpdate();
        });
}

// ---------------------------------------------------------------- handlers: firmware, devices, dialogs

void CUIMessageDispatcher::OnHandleBatchFirmwareUpdateProgress(uint64_t data1, uint64_t data2)
{
    const uint32_t ulPercent = static_cast<uint32_t>(data1);
    // The id travels in the low 32 bits and gets its sign back here: 0xFFFFFFFF becomes -1.
    const int32_t lDeviceId = static_cast<int32_t>(static_cast<uint32_t>(data2));
    ISidePanelFactory* pFactory = pcGetSidePanelFactory();
    CCore* pCore = pcCore();
    // Progress that arrives when no batch firmware panel exists is ignored.
    if (!pCore || !pFactory || !pCore->m_pBatchFirmwarePanel)
        return;
    std::vector<CXPRect> vecRects{pFactory->cGetDeviceRowRect(pCore->m_pBatchFirmwarePanel, lDeviceId)};
    m_rcApp.vUpdateRects(m_rcApp.pcGetMainView(), vecRects);
    // Only exactly 100 counts as finished; other values just update the device's row.
    if (ulPercent == 100)
        pFactory->vOnDeviceFinished(pCore->m_pBatchFirmwarePanel, lDeviceId);
}

void CUIMessageDispatcher::OnHandleCoreMessageFactoryFirmwareReset(uint64_t data1, uint64_t)
{
    char text[96];
    // Zero means success, anything else is the error code, of which the low 32 bits are shown.
    // Such a number has at most ten digits, so both texts fit the buffer.
    if (data1 != 0)
        std::snprintf(text, sizeof text, "Failed to erase boot images - Error code %ukB", unsigned(data1));
    else
        std::snprintf(text, sizeof text, "Device reset to factory firmware - please reboot device");
    bShowMessageBox(CXPString(text), 0);
}

void CUIMessageDispatcher::OnHandleCoreMessageDeviceConnectionLostDuringTransfer(uint64_t, uint64_t)
{
    bShowMessageBox(CXPString("Progress Failed Lost Connection"), 0);
}

void CUIMessageDispatcher::OnHandleCoreMessageShowOkMessageBoxWithString(uint64_t data1, uint64_t)
{
    // The message owns its text, which is freed once the box call returns; a null word shows
    // nothing.
    std::unique_ptr<CXPString> text(pcFromWord<CXPString>(data1));
    if (text)
        bShowMessageBox(CXPString(*text), 0);
}

void CUIMessageDispatcher::OnHandleEraseFirmwareDialog(uint64_t data1, uint64_t data2)
{
    std::unique_ptr<CXPString> text(pcFromWord<CXPString>(data2));
    if (!text)
        return;
    // Splits "factory,upgrade1,upgrade2" at the first two commas. For "12,345,6", c1 is 2 and c2
    // is 6, so the parts are "12", then three characters from position 3, "345", then "6".
    const std::string& s = text->m_strString;
    const size_t c1 = s.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : s.find(',', c1 + 1);
    const std::string a = s.substr(0, c1);
    const std::string b = c1 == std::string::npos
                              ? std::string()
                              : s.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    const std::string c = c2 == std::string::npos ? std::string() : s.substr(c2 + 1);
    // All three numbers are converted before the device is looked up, so an incomplete text throws
    // even if the device has gone.
    const uint32_t factory = ulToUInt32(a);
    const uint32_t upgrade1 = ulToUInt32(b);
    const uint32_t upgrade2 = ulToUInt32(c);
    if (CDevice* device = pcLiveDevice(data1))
        device->vShowEraseFirmwareDialog(factory, upgrade1, upgrade2);
}

void CUIMessageDispatcher::OnHandleCoreMessageSyncGroupsAndLinks(uint64_t data1, uint64_t)
{
    CDevice* pDevice = pcLiveDevice(data1);
    if (!pDevice)
        return;
    // Not null here, because pcLiveDevice finds a device only through a core.
    CCore* pCore = pcCore();
    // The comms thread may still be writing the device's MAC from a discovery reply: copy it under
    // the core's lock, then re-send without it (the groups queue their own messages).
    uint8_t ucMAC[6];
    int32_t lDeviceId = 0;
    {
        // The inner braces release the lock before the two sync calls, which work from the copies
        // alone.
        std::lock_guard<std::recursive_mutex> lock(pCore->m_cMutex);
        std::copy(pDevice->m_ucMAC, pDevice->m_ucMAC + 6, ucMAC);
        lDeviceId = pDevice->m_ulDeviceId;
    }
    pCore->vSyncSystemGroupsForDevice(ucMAC, lDeviceId);
    pCore->vSyncLinkGroupsForDevice(ucMAC, lDeviceId);
}

void CUIMessageDispatcher::OnHandleCoreMessageUpdateRemoteControlPanels(uint64_t, uint64_t)
{
    if (CCore* pCore = pcCore())
        pCore->vUpdateRemoteControlPanels();
}

void CUIMessageDispatcher::OnHandleNetworkReceivingDialog(uint64_t data1, uint64_t)
{
    CCore* pCore = pcCore();
    if (!pCore)
        return;
    // This one value closes the window; any other opens it.
    if (data1 == NETWORK_RECEIVING_CLOSE)
    {
        vCloseNetworkReceivingWindow(*pCore);
        return;
    }
    // A sheet of the window that shows the main view's panel, or of the main window.
    CPanelHostView* pMain = m_rcApp.pcGetMainView();
    // window() gives the top-level widget that holds the main view. The main window is the
    // fallback when there is no main view.
    QWidget* pParent = pMain ? pMain->window() : nullptr;
    if (!pParent)
        pParent = m_rcApp.viewController();
    vShowNetworkReceivingWindow(*pCore, pParent);
}
