// Every window and every panel view at the default size shows its texts whole. One table walks the
// windows (dialogs, the family windows, the message box) and the panels' views (each view of each
// family model, the side bar with a selected device, the batch firmware rows):
// - a window is as wide as its title needs in the title bar (title, " — ", the application), and
//   each label, button and group title is as large as its text;
// - a panel's texts are drawn into a recording context: none is cut by its box (lines left out,
//   or a line wider than the box), none reaches outside the clip it is drawn in or the panel,
//   and no two texts overlap. The views are saved to the gallery folder as they are drawn.

#include "ui/QtGraphicsSuite.h"
#include "../QtTestSupport.h"

#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/DSPDevice.h"
#include "core/SidePanelFactory.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37UIServices.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/SecuritySettings.h"
#include "devices/j9/J9Device.h"
#include "devices/remotes/HB6Constants.h"
#include "devices/remotes/HB6Device.h"
#include "foundation/AppPreferences.h"
#include "graphics/ArcGeometry.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/RecordingContext.h"
#include "graphics/TextEngine.h"
#include "model/DEQObj.h"
#include "model/ModelObjectFactory.h"
#include "model/Rack.h"
#include "model/SystemGroup.h"
#include "platform/QtGraphicsContext.h"
#include "platform/QtPlatformServices.h"
#include "platform/WindowTitleFit.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/ApplicationPrefsDialogWindowController.h"
#include "ui/dialogs/ExportModuleDialog.h"
#include "ui/dialogs/GoOnlineWindowController.h"
#include "ui/dialogs/LockedPresetWindowController.h"
#include "ui/dialogs/MatchDeviceWindowController.h"
#include "ui/dialogs/NetworkReceivingSettingsWindowController.h"
#include "ui/dialogs/PasswordDialogWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"
#include "ui/dialogs/ReplaceDeviceWindowController.h"
#include "ui/dialogs/SecurityLockWindowController.h"
#include "ui/dialogs/SecuritySettingsWindowController.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"
#include "ui/dialogs/SyncWindowController.h"
#include "ui/panels/j9/J9ControlPanel.h"
#include "ui/panels/j9/J9QtUIServices.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37LockingOptionsWindowController.h"
#include "ui/dialogs/RoutingWizardWindowController.h"
#include "ui/panels/rz6/RZ6ControlPanel.h"
#include "ui/panels/rz6/RZ6FIRConfigWindowController.h"
#include "ui/panels/rz6/RZ6LockingOptionsWindowController.h"
#include "ui/panels/rz6/RZ6QtUIServices.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8PresetRecallRunTimeOptionsWindowController.h"
#include "ui/panels/rz8/RZ8PresetStoringWindowController.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"
#include "ui/system/BatchFirmwarePanel.h"
#include "ui/system/SidebarView.h"
#include "ui/system/SystemSidePanels.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- windows

// What of the window's texts does not fit: its title, labels, buttons, group titles.
std::vector<std::string> vecCutWidgetTexts(QWidget& w)
{
    // Each misfit becomes one line of text, and an empty list means that everything fits. Sizes
    // are read as they stand, so the caller shows the window and lets the events run first.
    std::vector<std::string> v;
    if (w.width() < CWindowTitleFit::nGetTitleWidth(w))
        v.push_back("title \"" + CWindowTitleFit::strFormattedTitle(w).toStdString() + "\" in " +
                    std::to_string(w.width()));
    for (QLabel* l : w.findChildren<QLabel*>())
    {
        // isVisibleTo asks whether the label would show if the window did, so labels hidden within
        // the window are left out. So are labels that carry a picture.
        if (!l->isVisibleTo(&w) || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        // A wrapped label can always get narrower by growing taller, so its height at the present
        // width decides. A label on one line has to have the width its hint asks for.
        const bool bFits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                         : l->sizeHint().width() <= l->width();
        if (!bFits)
            v.push_back("label \"" + l->text().toStdString() + "\"");
    }
    // A push button's text and its frame's margins; a check box or radio button with its indicator.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
    {
        if (!b->isVisibleTo(&w) || b->text().isEmpty())
            continue;
        // The '&' marks the shortcut letter and is not drawn, so it must not count towards the
        // width. A push button whose text is 60 pixels wide needs 68.
        const int nNeeded = qobject_cast<QPushButton*>(b)
                                ? b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 8
                                : b->sizeHint().width();
        if (nNeeded > b->width())
            v.push_back("button \"" + b->text().toStdString() + "\"");
    }
    // The title gets 16 pixels on top of its text width for the frame around it, so a title of 100
    // pixels needs a box at least 116 wide.
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        if (g->isVisibleTo(&w) && g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
            v.push_back("group \"" + g->title().toStdString() + "\"");
    return v;
}

// ---------------------------------------------------------------- panels

struct CTextBox
{
    std::string strText;
    // Left, top, right and bottom in device space. The y axis points down, so t is the smaller of
    // the two heights.
    double l, t, r, b;
};

// The device-space box of a recorded text: its advance and line height from the baseline origin,
// through the transform it was drawn with.
CTextBox cTextBox(const CDrawCall& d)
{
    const CTextMetrics m = cGetTextEngine().cGetLineMetrics(d.cFont, d.strText);
    const CGfxTransform& x = d.cState.cTransform;
    // The recorded point lies on the baseline, so the ascent is taken off and the descent added.
    // With the baseline at 100, an ascent of 12 and a descent of 3, the text reaches from 88 to
    // 103 before the transform.
    const CGfxPoint a[4] = {x.cApply({d.cPoint.x, d.cPoint.y - m.dAscent}),
                            x.cApply({d.cPoint.x + m.dWidth, d.cPoint.y - m.dAscent}),
                            x.cApply({d.cPoint.x, d.cPoint.y + m.dDescent}),
                            x.cApply({d.cPoint.x + m.dWidth, d.cPoint.y + m.dDescent})};
    // Starts with the first corner and widens over all four, so the box encloses the text even
    // when the transform turns or mirrors it.
    CTextBox c{d.strText, a[0].x, a[0].y, a[0].x, a[0].y};
    for (const CGfxPoint& p : a)
    {
        c.l = std::min(c.l, p.x);
        c.r = std::max(c.r, p.x);
        c.t = std::min(c.t, p.y);
        c.b = std::max(c.b, p.y);
    }
    return c;
}

std::string strBox(const CTextBox& c)
{
    std::ostringstream s;
    s << "{" << c.l << "," << c.t << "," << c.r << "," << c.b << "}";
    return s.str();
}

// What of a panel's drawing at w x h is cut, runs outside its clip or the panel, or overlaps.
std::vector<std::string> vecCutPanelTexts(CBaseControlPanel& p, int32_t w, int32_t h)
{
    std::vector<std::string> v;
    // The observer is shared by the whole program and reports a text that its own box cuts, which
    // the recorded calls alone would not tell. The previous one is kept so that it can be put
    // back.
    const TextCutObserver fnPrevious = fnSetTextCutObserver(
        [&](const std::string& s, const CXPRect& r)
        {
            v.push_back("\"" + s + "\" cut by its box {" + std::to_string(r.left) + "," +
                        std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                        std::to_string(r.bottom) + "}");
        });
    CRecordingContext rec(w, h);
    p.vPaint(rec, CXPRect{0, 0, w, h});
    // Put back right after the paint, because the lambda refers to the local v and must not be
    // called once this function has returned.
    fnSetTextCutObserver(fnPrevious);
    constexpr double SLACK = 1.0;
    std::vector<CTextBox> vecBoxes;
    for (const CDrawCall& d : rec.vecGetCalls(EDrawOp::Text))
    {
        const CTextBox c = cTextBox(d);
        // A text has to lie within the panel and within each clip that was active when it was
        // drawn. SLACK forgives one unit for rounding: in a panel 250 wide a right edge at 251
        // still passes, one at 251.5 does not.
        bool bInside = c.l >= -SLACK && c.t >= -SLACK && c.r <= w + SLACK && c.b <= h + SLACK;
        for (const CGfxRect& k : d.cState.vecClipBounds)
            bInside = bInside && c.l >= k.x - SLACK && c.r <= k.x + k.width + SLACK && c.t >= k.y - SLACK &&
                      c.b <= k.y + k.height + SLACK;
        if (!bInside)
            v.push_back("\"" + c.strText + "\" " + strBox(c) + " outside its clip or the panel");
        // Compares with the texts drawn earlier, so each pair is looked at once. The overlap must
        // exceed 2 in both directions: boxes from 10 to 50 and from 47 to 90 share 3 across and
        // are reported if they also share more than 2 in height, while a start at 48 shares just 2
        // and passes.
        for (const CTextBox& o : vecBoxes)
            if (std::min(c.r, o.r) - std::max(c.l, o.l) > 2 * SLACK &&
                std::min(c.b, o.b) - std::max(c.t, o.t) > 2 * SLACK)
                v.push_back("\"" + c.strText + "\" " + strBox(c) + " over \"" + o.strText + "\" " +
                            strBox(o));
        vecBoxes.push_back(c);
    }
    return v;
}

// A device of no family whose newer firmware the batch page lists.
class CFirmwareRowDevice : public CDSPDevice
{
public:
    CFirmwareRowDevice(CCore* pCore, int32_t lId)
        : CDSPDevice(pCore, 201, lId, CXPString("Stage Left Amp"), nullptr)
    {
        // The device has no connection behind it; the flag alone makes it count as connected.
        m_bConnected = true;
    }
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 40; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetDeviceFamily() override { return 77; }
    uint32_t ulGetFirmwareVersion() override { return 100000000; }
    // Higher than the installed version above, so the two numbers agree with
    // bIsFirmwareUpdateAvailable returning true.
    uint32_t ulGetLatestFirmwareVersion() override { return 268435456; }
    bool bFirmwareHeaderPlain() override { return true; }
    bool bIsFirmwareUpdateAvailable() override { return true; }
    std::wstring strGetLatestFirmwarePath() override { return L"/nonexistent"; }
};

// Stands in for the preset whose locks the window edits. Every object, channel and band gets the
// same byte, which is enough for measuring texts but cannot tell one lock from another. The
// pointer is good as long as the target lives, so the target has to outlive the window.
class CLockTarget : public ILockedPresetTarget
{
public:
    uint32_t ulGetNumOutputs() const override { return 8; }
    uint8_t ucGetLinkMask(uint32_t) const override { return 0; }
    uint32_t ulGetNumPEQBands() const override { return 8; }
    uint8_t* pucGetLockByte(ELockedObject, uint32_t, uint32_t) override { return &m_ucByte; }
    uint8_t m_ucByte = 0;
};

// Builds the K37 family's real panel.
class CFitK37Services : public IK37UIServices
{
public:
    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override
    {
        // The cast is unchecked, so these services must be given K37 devices and no others.
        return new CK37ControlPanel(&static_cast<CK37Device&>(cDevice), pCore);
    }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
};

class TextFitTest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        // As the application names itself: window titles end in " — Vantor".
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantor"));
        qApp->installEventFilter(&m_cTitleFit);
        // The factories and UI services are installed before the core and the devices are made, so
        // that whatever these ask for from their construction on comes from the real classes. Each
        // setter returns what was installed before, which TearDown needs.
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        m_pcPreviousK37 = pcSetK37UIServices(&m_cK37);
        m_pcPreviousRZ8 = pcSetRZ8UIServices(&m_cRZ8);
        m_pcPreviousJ9 = pcSetDeviceUIServices(DEVICE_FAMILY_J9, &m_cJ9);
        m_pcPreviousRZ6 = pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, &m_cRZ6);
        m_pcCore = std::make_unique<CCore>();
        // The devices take the ids 1, 2, 3 and 5; id 4 is used by the window test for a unit of
        // its own. A device added here also shows up in the side bar that the later tests draw.
        m_pcK37 = new CK37Device(m_pcCore.get(), 201, 1, CXPString("Stage Left"));
        m_pcCore->vAddDevice(m_pcK37, 0, false);
        m_pcRZ8 = new CRZ8Device(m_pcCore.get(), 600, 2, CXPString("Stage Right"));
        m_pcCore->vAddDevice(m_pcRZ8, 0, false);
        m_pcRZ8Dante = new CRZ8Device(m_pcCore.get(), 601, 3, CXPString("Delay Tower"));
        m_pcCore->vAddDevice(m_pcRZ8Dante, 0, false);
        m_pcRZ6 = new CRZ6Device(m_pcCore.get(), 301, 5, CXPString("Front Fill"));
        m_pcCore->vAddDevice(m_pcRZ6, 0, false);
    }
    void TearDown() override
    {
        // Handles what is still queued while the core and its devices exist, since a late event
        // could otherwise reach a deleted object.
        QCoreApplication::processEvents();
        // The core goes before the services are put back, because it owns the devices, and their
        // panels were made by the services of this fixture.
        m_pcCore.reset();
        // The registrations outlast the test but the service objects are members of the fixture,
        // so leaving them installed would leave pointers to destroyed objects behind for the next
        // test.
        pcSetDeviceUIServices(DEVICE_FAMILY_J9, m_pcPreviousJ9);
        pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, m_pcPreviousRZ6);
        pcSetRZ8UIServices(m_pcPreviousRZ8);
        pcSetK37UIServices(m_pcPreviousK37);
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
        qApp->removeEventFilter(&m_cTitleFit);
    }

    // Every view of a family panel at its first size.
    template <class Panel, class Device>
    void vWalkViews(const std::string& strName, Device& cDevice, const std::vector<int32_t>& vecViews,
                    std::vector<std::string>& vecCut)
    {
        // The panel comes from the UI services installed in SetUp. Panel has to be the class that
        // they make for this family, since the result of the cast is used at once.
        cDevice.vBuildControlPanel();
        auto& p = *dynamic_cast<Panel*>(cDevice.pcGetControlPanel());
        // The least size serves as the default size, and it is the hardest case for the texts. The
        // view size and the panel's rectangle are both set to it, so layout and checks use the
        // same numbers.
        const CXPPoint cSize = p.cGetMinSize();
        p.vSetViewSize(cSize.x, cSize.y);
        p.vResize(CXPRect{0, 0, cSize.x, cSize.y});
        for (int32_t nView : vecViews)
        {
            p.vSetView(nView);
            // Lets anything that the change of view has queued happen before the view is measured.
            QCoreApplication::processEvents();
            for (const std::string& s : vecCutPanelTexts(p, cSize.x, cSize.y))
                vecCut.push_back(strName + " view " + std::to_string(nView) + ": " + s);
            // Paints the view a second time, after the check, so the picture is there for a view
            // with cut texts too.
            vSaveToGallery(strName + " view " + std::to_string(nView), p, cSize.x, cSize.y);
        }
    }

    // The view as drawn, for a person to look at (the gallery folder of the build).
    static void vSaveToGallery(std::string strName, CBaseControlPanel& p, int32_t w, int32_t h)
    {
        QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(Qt::black);
        {
            // The inner block ends the painter before the image is saved; a QPainter has to be
            // finished before its image is used elsewhere.
            QPainter cPainter(&cImage);
            CQtGraphicsContext cContext(&cPainter);
            p.vPaint(cContext, CXPRect{0, 0, w, h});
        }
        // Spaces become underscores, so "RZ8 600 view 3" is saved as fit_RZ8_600_view_3.png. A
        // later run writes over the same file.
        std::replace(strName.begin(), strName.end(), ' ', '_');
        const QDir cDir = cGalleryDir();
        cImage.save(
            cDir.filePath(QStringLiteral("fit_") + QString::fromStdString(strName) + QStringLiteral(".png")));
    }

    CHeadlessPlatformServices m_cPlatform;
    CWindowTitleFit m_cTitleFit;
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    CFitK37Services m_cK37;
    CRZ8QtUIServices m_cRZ8;
    CJ9QtUIServices m_cJ9;
    CRZ6QtUIServices m_cRZ6;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    IK37UIServices* m_pcPreviousK37 = nullptr;
    IRZ8UIServices* m_pcPreviousRZ8 = nullptr;
    IDeviceUIServices* m_pcPreviousJ9 = nullptr;
    IDeviceUIServices* m_pcPreviousRZ6 = nullptr;
    // Declared after the factories and services. Members are destroyed in reverse order, so a core
    // that TearDown had not reset would still go before them.
    std::unique_ptr<CCore> m_pcCore;
    CK37Device* m_pcK37 = nullptr;      // owned by the core
    CRZ8Device* m_pcRZ8 = nullptr;      // owned by the core
    CRZ8Device* m_pcRZ8Dante = nullptr; // owned by the core
    CRZ6Device* m_pcRZ6 = nullptr;      // owned by the core
};

} // namespace

TEST_F(TextFitTest, EveryWindowIsWideEnoughForItsTitleAndItsTexts)
{
    CAppPreferences cPrefs;
    CSecuritySettings cSecurity;
    // Copies six bytes, the five letters and the closing zero. The profile gives the log-in window
    // a user to offer.
    std::memcpy(cSecurity.m_sUserProfile[0].chUsername.data(), "admin", 6);
    cSecurity.m_sUserProfile[0].ulPIN = 135790;
    CLockTarget cLocks;
    uint32_t ulPanelFlags = 0;
    // This list, the preferences, the profiles and the lock target are declared ahead of the table
    // because its functions hold references to them and run later, in the loop.
    const std::vector<CDevice*> vecDevices{m_pcK37, m_pcRZ8};
    // The RZ6's windows only need a unit to ask.
    CRZ6Device cRZ6(m_pcCore.get(), 301, 4, CXPString("Fill Left"));
    struct Window
    {
        const char* pchName;
        // A function rather than a finished window, so each window is made on its turn and
        // destroyed before the next one is made.
        std::function<std::unique_ptr<QWidget>()> fnMake;
    };
    const Window aWindows[] = {
        {"Application Preferences",
         [&] { return std::make_unique<ApplicationPrefsDialogWindowController>(cPrefs); }},
        {"Export Module", [&] { return std::make_unique<ExportModuleDialog>(true); }},
        {"Go Online", [&] { return std::make_unique<GoOnlineWindowController>(); }},
        {"Save Locked Preset", [&] { return std::make_unique<LockedPresetWindowController>(cLocks); }},
        {"New Device Found", [&] { return std::make_unique<MatchDeviceWindowController>(m_pcCore.get()); }},
        {"Receiving Settings", [&] { return std::make_unique<NetworkReceivingSettingsWindowController>(); }},
        {"Password", [&] { return std::make_unique<PasswordDialogWindowController>(); }},
        {"PIN",
         [&]
         {
             return std::make_unique<PinDialogWindowController>("Enter the PIN of Stage Left", true, true,
                                                                false, false, &ulPanelFlags, m_pcK37);
         }},
        {"Transfer", [&] { return std::make_unique<ProgressDialogWindowController>(); }},
        {"Replace Device", [&] { return std::make_unique<ReplaceDeviceWindowController>(vecDevices); }},
        {"Lock Device", [&] { return std::make_unique<SecurityLockWindowController>(); }},
        {"New User", [&] { return std::make_unique<SecurityCreateUserWindowController>(); }},
        {"Security Settings", [&] { return std::make_unique<SecuritySettingsWindowController>(cSecurity); }},
        {"Login", [&] { return std::make_unique<SecurityUnlockWindowController>(&cSecurity, m_pcK37); }},
        {"Sync",
         [&]
         {
             return std::make_unique<SyncWindowController>("Stage Left holds settings of another system.",
                                                           "Stage Left", 0u, CGUID());
         }},
        {"Restricted Control Panel Options",
         [&] { return std::make_unique<K37LockingOptionsWindowController>(0u, m_pcK37); }},
        {"Routing Wizard", [&] { return std::make_unique<RoutingWizardWindowController>(m_pcK37); }},
        {"RZ6 Restricted Control Panel Options",
         [&] { return std::make_unique<RZ6LockingOptionsWindowController>(0u, &cRZ6); }},
        {"FIR Configuration", [&] { return std::make_unique<RZ6FIRConfigWindowController>(&cRZ6); }},
        {"Store Preset", [&] { return std::make_unique<RZ8PresetStoringWindowController>(m_pcRZ8, 0u); }},
        {"Preset Recall Options",
         [&]
         {
             return std::make_unique<RZ8PresetRecallRunTimeOptionsWindowController>(
                 m_pcRZ8, true, "The links with other devices are left out.", true,
                 "The groups with other devices are left out.");
         }},
    };
    std::vector<std::string> vecCut;
    for (const Window& c : aWindows)
    {
        std::unique_ptr<QWidget> w = c.fnMake();
        // The layout gives the widgets their final sizes when the window is shown, and the title
        // filter installed in SetUp works on window events. Measuring before both have run would
        // judge sizes that the user never sees.
        w->show();
        QCoreApplication::processEvents();
        for (const std::string& s : vecCutWidgetTexts(*w))
            vecCut.push_back(std::string(c.pchName) + ": " + s);
        w->hide();
    }

    // The message box, as the program shows its warnings.
    CQtPlatformServices cServices;
    std::vector<std::string> vecAlertCut;
    // Has to be started before nShowAlert, which does not return until the box is answered. By the
    // time it fires the box is open and laid out.
    QTimer::singleShot(50,
                       [&]
                       {
                           for (QWidget* w : QApplication::topLevelWidgets())
                               if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                               {
                                   // Measured before accept(), which closes the box and lets
                                   // nShowAlert return.
                                   vecAlertCut = vecCutWidgetTexts(*box);
                                   box->accept();
                               }
                       });
    cServices.nShowAlert("Help isn't available for Vantor.", "", {"OK"});
    for (const std::string& s : vecAlertCut)
        vecCut.push_back("message box: " + s);

    // All misfits go into one message, so a single run names every text to be mended instead of
    // stopping at the first.
    std::ostringstream out;
    for (const std::string& s : vecCut)
        out << "\n  " << s;
    EXPECT_TRUE(vecCut.empty()) << out.str();
}

TEST_F(TextFitTest, EveryPanelViewShowsItsTextsWhole)
{
    std::vector<std::string> vecCut;
    vWalkViews<CK37ControlPanel>("K37", *m_pcK37, {0, 1, 2, 3, 4, 5}, vecCut);
    const std::vector<int32_t> vecRZ8Views(CRZ8ControlPanel::aGetViewNumbers().begin(),
                                           CRZ8ControlPanel::aGetViewNumbers().end());
    // The two RZ8 models are walked with the same list of views but as separate devices, so a text
    // that differs between them is checked on both.
    vWalkViews<CRZ8ControlPanel>("RZ8 600", *m_pcRZ8, vecRZ8Views, vecCut);
    vWalkViews<CRZ8ControlPanel>("RZ8 601", *m_pcRZ8Dante, vecRZ8Views, vecCut);
    vWalkViews<CRZ6ControlPanel>("RZ6 301", *m_pcRZ6,
                                 {CRZ6ControlPanel::VIEW_MAIN, CRZ6ControlPanel::VIEW_EQ,
                                  CRZ6ControlPanel::VIEW_DEQ, CRZ6ControlPanel::VIEW_GEQ,
                                  CRZ6ControlPanel::VIEW_PRESETS, CRZ6ControlPanel::VIEW_SYSTEM,
                                  CRZ6ControlPanel::VIEW_MONITOR},
                                 vecCut);

    // The side bar with the RZ8 selected; the batch firmware page with one row.
    CSidebarView& bar = *m_pcCore->m_pSidebarView;
    bar.vResize(CXPRect{0, 0, 250, 600});
    // Picks the RZ8 by its place, not by its id, which is 2: SetUp adds the K37 first and the RZ8
    // second. Another order there would select a different device here.
    bar.m_ulSelectedDevice = 1;
    for (const std::string& s : vecCutPanelTexts(bar, 250, 600))
        vecCut.push_back("side bar: " + s);
    vSaveToGallery("side bar", bar, 250, 600);
    // Added after the side bar has been checked and saved, so its row does not appear in that
    // drawing.
    m_pcCore->vAddDevice(new CFirmwareRowDevice(m_pcCore.get(), 9), 0, false);
    CBatchFirmwarePanel& batch = *m_pcCore->m_pBatchFirmwarePanel;
    // The page belongs to the core and was there before this device, so its list has to be built
    // anew to get the row.
    batch.vRebuildDeviceList();
    batch.vResize(CXPRect{0, 0, 900, 500});
    for (const std::string& s : vecCutPanelTexts(batch, 900, 500))
        vecCut.push_back("batch firmware: " + s);

    // The J9 with four and with two outputs, at 48 kHz (where the DEQ view is offered). The second
    // dynamic EQ band is moved off the first's frequency: two bands at one frequency put their
    // markers on each other in the graph, as the unit shows them.
    for (const auto& [lModel, pchName] : {std::pair{223, "J9 223"}, std::pair{208, "J9 208"}})
    {
        // The ids become 233 and 218, clear of those in use. The first J9 stays in the core while
        // the second is walked.
        auto* pcJ9 = new CJ9Device(m_pcCore.get(), lModel, 10 + lModel, CXPString("Fill"));
        m_pcCore->vAddDevice(pcJ9, 0, false);
        // Set before vWalkViews builds the panel, so the panel finds the rate at which it offers
        // the DEQ view.
        pcJ9->m_sDeviceInfo.vSetSampleRate(48000);
        // The channels count through the inputs and then on through the outputs. Index 1 is the
        // second band, and a channel that has none gives null and is passed over.
        for (uint32_t ch = 0; ch < pcJ9->ulGetNumInputs() + pcJ9->ulGetNumOutputs(); ++ch)
            if (CDEQObj* pc = pcJ9->pcGetDynamicEQ(ch, 1))
                pc->vSetDefaultsAtFrequency(400000);
        vWalkViews<CJ9ControlPanel>(pchName, *pcJ9, {0, 1, 2}, vecCut);
    }

    std::ostringstream out;
    for (const std::string& s : vecCut)
        out << "\n  " << s;
    EXPECT_TRUE(vecCut.empty()) << out.str();
}

// Texts of a paint that meet a picture drawn in it (a logo, an icon): boxes through the transforms
// they were drawn with.
std::vector<std::string> vecTextsOverPictures(CBaseControlPanel& p, int32_t w, int32_t h)
{
    // Paints once more into a context of its own, with no cut observer: this check looks at where
    // things lie, not at lines that were left out.
    CRecordingContext rec(w, h);
    p.vPaint(rec, CXPRect{0, 0, w, h});
    std::vector<CTextBox> vecPictures;
    for (const CDrawCall& d : rec.vecGetCalls(EDrawOp::Image))
    {
        const CGfxTransform& x = d.cState.cTransform;
        const CGfxPoint a = x.cApply({d.cRect.x, d.cRect.y});
        const CGfxPoint b = x.cApply({d.cRect.x + d.cRect.width, d.cRect.y + d.cRect.height});
        // Two opposite corners are enough for moving, scaling and mirroring. Taking the lesser and
        // the greater of each keeps left below right when the transform mirrors the picture.
        vecPictures.push_back(
            {"picture", std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    std::vector<std::string> v;
    constexpr double SLACK = 1.0;
    for (const CDrawCall& d : rec.vecGetCalls(EDrawOp::Text))
    {
        const CTextBox c = cTextBox(d);
        // The pictures were all gathered beforehand, so a text counts whether it was drawn before
        // or after the picture. One unit of overlap is forgiven here, against two between texts:
        // 1.5 in both directions is reported.
        for (const CTextBox& o : vecPictures)
            if (std::min(c.r, o.r) - std::max(c.l, o.l) > SLACK &&
                std::min(c.b, o.b) - std::max(c.t, o.t) > SLACK)
                v.push_back("\"" + c.strText + "\" " + strBox(c) + " over a picture " + strBox(o));
    }
    return v;
}

TEST_F(TextFitTest, TheSideBarRowsOfTheTouchRemotesShowTheirTextsWhole)
{
    // Each model's row (its logo, the name and the model line beside it) online, with its light and
    // its warning (the unit's clock not read yet), at the side bar's least width, at that width less
    // the vertical scroll bar that many rows bring, and wider.
    for (int32_t lModel : {405, 406, 407})
    {
        // The ids become 425, 426 and 427. These rows come on top of the four devices from SetUp.
        auto* pc = new CHB6Device(m_pcCore.get(), lModel, 20 + lModel, CXPString("Lobby Wall"));
        m_pcCore->vAddDevice(pc, 0, false);
        pc->m_bConnected = true;
        pc->m_nClockOffset = HB6_CLOCK_UNREAD;
    }
    CSidebarView& bar = *m_pcCore->m_pSidebarView;
    std::vector<std::string> vecCut;
    // 205 is the least width of 220 less 15 for the scroll bar. The same side bar is resized on
    // each turn, so every width is drawn with the same rows.
    for (int32_t w : {220, 205, 250})
    {
        constexpr int32_t h = 600;
        bar.vResize(CXPRect{0, 0, w, h});
        const std::string strSize = std::to_string(w) + "x" + std::to_string(h);
        for (const std::string& s : vecCutPanelTexts(bar, w, h))
            vecCut.push_back("side bar " + strSize + ": " + s);
        // At 205 the texts are checked for being cut, leaving their clip and covering one another;
        // the comparison with the pictures is made at 220 and 250.
        if (w >= 220)
            for (const std::string& s : vecTextsOverPictures(bar, w, h))
                vecCut.push_back("side bar " + strSize + ": " + s);
        // The size is part of the name, so the three widths are saved as three pictures instead of
        // replacing each other.
        vSaveToGallery("side bar touch remotes " + strSize, bar, w, h);
    }
    std::ostringstream out;
    for (const std::string& s : vecCut)
        out << "\n  " << s;
    EXPECT_TRUE(vecCut.empty()) << out.str();
}
