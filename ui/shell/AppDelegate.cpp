#include "ui/shell/AppDelegate.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"
#include "platform/QtPlatformServices.h"
#include "ui/shell/MainWindowController.h"

#include <QApplication>
#include <QTimer>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
template <class T> T* pcFromWord(uint64_t w)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(w));
}

// The standard string-to-unsigned conversion of one part of the erase-firmware text; throws when
// the part holds no number.
uint32_t ulToUInt32(const std::string& s)
{
    if (s.empty())
        throw std::invalid_argument("stoul");
    return static_cast<uint32_t>(std::stoul(s, nullptr, 10));
}
} // namespace

AppDelegate::AppDelegate(CQtPlatformServices* pServices, CoreFactory factory, QObject* parent)
    : QObject(parent), m_pcServices(pServices), m_fnCoreFactory(std::move(factory))
{
    if (!m_fnCoreFactory)
        m_fnCoreFactory = [] { return new CCore(); };
    m_fnQuit = [] { QCoreApplication::exit(0); };
}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
    if (m_pcServices)
    {
        m_pcServices->cGetMessagePump().vSetHandler({});
        m_pcServices->cGetMessagePump().vSetFailureHandler({});
        m_pcServices->vSetShellHooks({});
    }
    delete _viewController;
}

QString AppDelegate::strDisplayName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Vantor") : name;
}

bool AppDelegate::bStart()
{
    if (!awakeFromNib())
        return false;

    _viewController = new MainWindowController(this);
    if (m_pcServices)
    {
        m_pcServices->cGetMessagePump().vSetHandler([this](uint32_t id, uint64_t d1, uint64_t d2)
                                                    { vHandleMessage(id, d1, d2); });
        m_pcServices->cGetMessagePump().vSetFailureHandler(
            [this](const std::string& text, const std::string& reason)
            { vHandleTerminalError(text, reason); });
        CShellHooks hooks;
        hooks.fnMainWindow = [this]() -> QWidget* { return _viewController; };
        m_pcServices->vSetShellHooks(std::move(hooks));
    }
    _viewController->show();
    applicationDidFinishLaunching();
    return true;
}

bool AppDelegate::awakeFromNib()
{
    _controlPanels.clear();
    std::string reason;
    try
    {
        m_pcCore = m_fnCoreFactory();
        if (m_pcCore)
            return true;
        reason = "Error creating the global core object";
    }
    catch (const boost::exception& e)
    {
        reason = boost::diagnostic_information(e);
    }
    catch (const std::exception& e)
    {
        reason = e.what();
    }
    catch (...)
    {
        reason = "Error creating the global core object";
    }
    _initError = true;
    nShowAlert("Error initialising app", reason, {"OK"});
    return false;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Unhandled failures of message handlers end the program through vHandleTerminalError; nothing
    // else is treated as terminal. The Device > Add menu, the network route test and the
    // local-network check join here as their parts arrive; Linux needs no local-network permission.
    initCustom();
}

bool AppDelegate::bGetAppPrefsFilename(std::wstring& path) const
{
    path = m_pcCore ? m_pcCore->strGetAppPrefsFilename() : std::wstring();
    return !path.empty();
}

bool AppDelegate::initCustom()
{
    std::wstring prefsPath;
    if (bGetAppPrefsFilename(prefsPath))
    {
        m_pcCore->bLoadAppPreferences(prefsPath);
        m_pcCore->vUpdateToolbar();
    }

    const CAppPreferences prefs = m_pcCore->cGetAppPreferences();
    vStartAutosaveTimer(prefs.m_ulAutosaveTime);

    secondTimer = new QTimer(this);
    secondTimer->setInterval(1000);
    connect(secondTimer, &QTimer::timeout, this, [this] { timerHandler(secondTimer); });
    secondTimer->start();
    return true;
}

void AppDelegate::vStartAutosaveTimer(uint32_t minutes)
{
    delete autosaveTimer;
    autosaveTimer = nullptr;
    if (minutes == 0)
        return;
    autosaveTimer = new QTimer(this);
    autosaveTimer->setInterval(std::chrono::milliseconds(int64_t(minutes) * 60 * 1000));
    connect(autosaveTimer, &QTimer::timeout, this, [this] { timerHandler(autosaveTimer); });
    autosaveTimer->start();
}

void AppDelegate::timerHandler(QTimer* timer)
{
    // The autosave (system file commands) and the matching sheet (device matching) are added with
    // those commands.
    (void)timer;
}

bool AppDelegate::applicationShouldTerminate()
{
    // Nothing to ask yet: asking to save a modified system file comes with the file commands.
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_bTerminated)
        return;
    m_bTerminated = true;
    if (secondTimer)
        secondTimer->stop();
    if (autosaveTimer)
        autosaveTimer->stop();
    if (_viewController)
        _viewController->vSaveFrame();
    // Messages still queued refer to objects the core is about to free: drop them from now on.
    if (m_pcServices)
        m_pcServices->cGetMessagePump().vSetHandler({});
    delete m_pcCore; // goes offline and joins the comms thread first
    m_pcCore = nullptr;
}

void AppDelegate::vRequestQuit()
{
    if (!_initError && !applicationShouldTerminate())
        return;
    applicationWillTerminate();
    if (_viewController)
        _viewController->hide();
    if (m_fnQuit)
        m_fnQuit();
}

void AppDelegate::vHandleTerminalError(const std::string& text, const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    nShowAlert("A terminal error occurred", reason, {"OK"});
    std::fprintf(stdout, "Exiting app\n");
    vRequestQuit();
}

// ---------------------------------------------------------------- dispatch

void AppDelegate::vHandleMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    switch (id)
    {
    case UIMSG_ADD_DEVICE:
        // Devices found by the comms thread join the system here, on the main thread.
        if (data1 == 0 && data2 == ADD_DEVICE_HANDOVER && m_pcCore)
            m_pcCore->vAddPendingDevices();
        break;
    case UIMSG_REDRAW_PANEL_RECT:
        OnHandleCoreMessageRedrawPanelRect(data1, data2);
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
    case UIMSG_MULTI_UPDATE_PARAMETER:
        OnHandleCoreMessageMultiUpdateParameter(data1, data2);
        break;
    case UIMSG_METER_UPDATE_PARAMETER:
        OnHandleCoreMessageMeterUpdateParameter(data1, data2);
        break;
    case UIMSG_FACTORY_FIRMWARE_RESET:
        OnHandleCoreMessageFactoryFirmwareReset(data1, data2);
        break;
    case UIMSG_CONNECTION_LOST_IN_TRANSFER:
        OnHandleCoreMessageDeviceConnectionLostDuringTransfer(data1, data2);
        break;
    case UIMSG_SHOW_OK_MESSAGE_BOX:
        OnHandleCoreMessageShowOkMessageBoxWithString(data1, data2);
        break;
    case UIMSG_ERASE_FIRMWARE_DIALOG:
        OnHandleEraseFirmwareDialog(data1, data2);
        break;
    default:
        // Ids without a handler (1011 among them) are dropped.
        break;
    }
}

// ---------------------------------------------------------------- handlers

void AppDelegate::OnHandleCoreMessageRedrawPanelRect(uint64_t data1, uint64_t data2)
{
    // Floating panel windows are not hosted yet; the rectangle is freed in every case.
    (void)data1;
    delete pcFromWord<CXPRect>(data2);
}

void AppDelegate::OnHandleCoreMessageRedrawRack(uint64_t, uint64_t)
{
    if (_viewController && _viewController->sideBarView())
        _viewController->sideBarView()->update();
}

void AppDelegate::OnHandleCoreMessageRedrawToolbar(uint64_t, uint64_t)
{
    if (_viewController && _viewController->toolBarView())
        _viewController->toolBarView()->update();
}

void AppDelegate::OnHandleCoreMessageRedrawMainView(uint64_t, uint64_t)
{
    if (_viewController && _viewController->mainView())
        _viewController->mainView()->update();
}

void AppDelegate::OnHandleCoreMessageRedrawMainviewRect(uint64_t, uint64_t data2)
{
    std::unique_ptr<CXPRect> rect(pcFromWord<CXPRect>(data2));
    if (!rect || rect->bIsEmpty())
        return;
    if (_viewController && _viewController->mainView())
        _viewController->mainView()->update(
            QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
}

void AppDelegate::OnHandleCoreMessageMultiUpdateParameter(uint64_t data1, uint64_t)
{
    std::unique_ptr<std::vector<CParamValue*>> list(pcFromWord<std::vector<CParamValue*>>(data1));
    if (!list)
        return;
    std::vector<std::unique_ptr<CParamValue>> values;
    for (CParamValue* v : *list)
        values.emplace_back(v);
    if (!m_pcCore)
        return;
    std::vector<CXPRect> rects;
    // The batch flag: panels collect the rectangles of changed controls until the batch ends.
    m_pcCore->m_bPendingAction = 1;
    m_pcCore->m_ucPendingActionKind = 0;
    for (auto& v : values)
    {
        if (v)
            m_pcCore->ulExecuteCommand(*v, &rects, nullptr, false, false, true, true);
        v.reset();
    }
    if (_viewController && _viewController->mainView())
        _viewController->mainView()->update();
    m_pcCore->m_bPendingAction = 0;
    m_pcCore->m_ucPendingActionKind = 0;
}

void AppDelegate::OnHandleCoreMessageMeterUpdateParameter(uint64_t data1, uint64_t)
{
    // Meter values are applied by the panels' meter path once it exists; until then the batch is
    // freed, as a batch arriving during another one is.
    std::unique_ptr<std::vector<CParamValue*>> list(pcFromWord<std::vector<CParamValue*>>(data1));
    if (!list)
        return;
    for (CParamValue* v : *list)
        delete v;
}

void AppDelegate::OnHandleCoreMessageFactoryFirmwareReset(uint64_t data1, uint64_t)
{
    char text[96];
    if (data1 != 0)
        std::snprintf(text, sizeof text, "Failed to erase boot images - Error code %ukB", unsigned(data1));
    else
        std::snprintf(text, sizeof text, "Device reset to factory firmware - please reboot device");
    bShowMessageBox(CXPString(text), 0);
}

void AppDelegate::OnHandleCoreMessageDeviceConnectionLostDuringTransfer(uint64_t, uint64_t)
{
    bShowMessageBox(CXPString("Progress Failed Lost Connection"), 0);
}

void AppDelegate::OnHandleCoreMessageShowOkMessageBoxWithString(uint64_t data1, uint64_t)
{
    std::unique_ptr<CXPString> text(pcFromWord<CXPString>(data1));
    if (text)
        bShowMessageBox(CXPString(*text), 0);
}

void AppDelegate::OnHandleEraseFirmwareDialog(uint64_t data1, uint64_t data2)
{
    std::unique_ptr<CXPString> text(pcFromWord<CXPString>(data2));
    if (!text)
        return;
    const std::string& s = text->m_strString;
    const size_t c1 = s.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : s.find(',', c1 + 1);
    const std::string a = s.substr(0, c1);
    const std::string b = c1 == std::string::npos
                              ? std::string()
                              : s.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    const std::string c = c2 == std::string::npos ? std::string() : s.substr(c2 + 1);
    const uint32_t factory = ulToUInt32(a);
    const uint32_t upgrade1 = ulToUInt32(b);
    const uint32_t upgrade2 = ulToUInt32(c);
    if (CDevice* device = pcLiveDevice(data1))
        device->vShowEraseFirmwareDialog(factory, upgrade1, upgrade2);
}

CDevice* AppDelegate::pcLiveDevice(uint64_t word) const
{
    // A message may outlive its device: only a device the core still holds is used.
    if (!m_pcCore || word == 0)
        return nullptr;
    for (CDevice* d : m_pcCore->m_vecDevices)
        if (reinterpret_cast<uintptr_t>(d) == static_cast<uintptr_t>(word))
            return d;
    return nullptr;
}
