// The system view: world and view coordinates, wheel zoom, dragging with its stops, the rubber
// band, the membership clicks with their refusals, undo of a move, the context menus and the
// objects' names; and a picture of a small installation for the gallery.

#include "../toolkit/ToolkitTestSupport.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/rz8/RZ8LinkGroupSlot.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "graphics/RecordingContext.h"
#include "graphics/TextEngine.h"
#include "graphics/XPImage.h"
#include "model/FilterObj.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "model/UndoRedoObject.h"
#include "ui/dialogs/DialogRunner.h"
#include "support/LockWaitProbe.h"
#include "ui/system/GroupObjectControl.h"
#include "ui/system/InputChannelObjectControl.h"
#include "ui/system/LinkObjectControl.h"
#include "ui/system/ModuleObjectControl.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/system/SystemView.h"
#include "ui/system/SystemViewRules.h"
#include "ui/toolkit/ImageControl.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>

#include <filesystem>
#include <string>

namespace
{
using Obj = CMoveableObjectControl;

uint64_t ullPos(uint32_t x, uint32_t y)
{
    return Obj::ullPackPosition(x, y);
}

// Membership answers set by each test.
class CScriptedRules : public CSystemViewRules
{
public:
    CScriptedRules() : CSystemViewRules(nullptr) {}
    bool bIsSystemGroupMember(int32_t, const ParamRef&) override { return bMember; }
    bool bCanTakeSystemGroup(int32_t, const ParamRef&) override { return bCanTake; }
    bool bIsLinkMember(int32_t, int32_t, const ParamRef&) override { return bMember; }
    bool bCanAddToLink(int32_t, int32_t, const ParamRef&) override { return bCanTake; }
    bool bLinkExists(int32_t) override { return true; }
    int32_t nGetLinkMemberCount(int32_t) override { return nLinkMembers; }
    bool bDeviceHoldsGroupRecords(int32_t) override { return bRecords; }
    bool bIsDeviceBusy(int32_t) override { return bBusy; }
    bool bHasRoomInSystemGroup(int32_t, int32_t) override { return bRoom; }
    bool bHasRoomInLink(int32_t, int32_t) override { return bRoom; }
    bool bIsObjectInLinkGroup(int32_t, int32_t, const ParamRef&) override { return bInOtherLink; }
    bool bIsKeptInFile(bool, int32_t) override { return bKept; }
    bool bLinkMembersOnline(int32_t) override { return bOnline; }

    bool bMember = false;
    bool bCanTake = true;
    int32_t nLinkMembers = 0;
    bool bRecords = true;
    bool bBusy = false;
    bool bRoom = true;
    bool bInOtherLink = false;
    bool bKept = true;
    bool bOnline = true;
};

// The application's factories: the core builds its system view through them and undoes its steps.
class SystemViewTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ToolkitTest::SetUp();
        m_pcView = m_pcCore->m_pSystemView;
        ASSERT_NE(m_pcView, nullptr);
        m_pcView->vResize(CXPRect{0, 0, 800, 600});
        m_pcView->vSetGridShown(false);
        m_fnPreviousMenu = CDialogRunner::fnSetMenuDriver(
            [this](QMenu& m) -> QAction*
            {
                m_strMenuTitle = m.title().toStdString();
                m_vecMenu.clear();
                QAction* pChosen = nullptr;
                for (QAction* a : m.actions())
                {
                    m_vecMenu.emplace_back(a->text().toStdString(), a->data().toInt());
                    if (a->data().toInt() == m_nMenuChoice)
                        pChosen = a;
                }
                return pChosen;
            });
    }
    void TearDown() override
    {
        CDialogRunner::fnSetMenuDriver(m_fnPreviousMenu);
        ToolkitTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    // The system's one device: an RZ8 unit (its family registered until the test unregisters it).
    CRZ8Device* pcOnlyAnRZ8()
    {
        m_pcCore->m_vecDevices.clear();
        delete m_pcDevice;
        m_pcDevice = nullptr;
        vRegisterRZ8Family();
        auto* pcDevice = dynamic_cast<CRZ8Device*>(
            m_pcCore->pcCreateDeviceOfModel(RZ8_MODEL_GF73, 0, std::string(), std::string()));
        if (pcDevice)
            m_pcCore->vAddDevice(pcDevice, 0, false);
        return pcDevice;
    }
    CModuleObjectControl* pcModule(int32_t nModule, uint32_t x, uint32_t y)
    {
        m_pcView->vAddModuleObject(7, nullptr, nModule, ullPos(x, y));
        return static_cast<CModuleObjectControl*>(
            m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, nModule, 7));
    }
    void vMouse(int32_t nType, int32_t x, int32_t y, int32_t nWheel = 0)
    {
        std::vector<CXPRect> vecDirty;
        m_pcView->vOnMouse(nType, CXPPoint{x, y}, 0, vecDirty, nWheel);
    }
    static CXPPoint cCentre(const Obj* p)
    {
        const CXPRect& r = p->cGetControlRect();
        return CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The texts of the alerts shown since the first nFrom.
    std::vector<std::string> vecAlertTexts(size_t nFrom) const
    {
        std::vector<std::string> v;
        const std::vector<CRecordedAlert> vecAlerts = m_cPlatform.vecAlerts();
        for (size_t i = nFrom; i < vecAlerts.size(); ++i)
            v.push_back(vecAlerts[i].strText);
        return v;
    }

    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    CSystemView* m_pcView = nullptr;
    CDialogRunner::MenuDriver m_fnPreviousMenu;
    std::string m_strMenuTitle;
    std::vector<std::pair<std::string, int32_t>> m_vecMenu;
    int32_t m_nMenuChoice = 0;
};

// A view that records what it sends instead of handing it to the core (the membership commands
// name groups and links the core does not hold here).
class CRecordingView : public CSystemView
{
public:
    using CSystemView::CSystemView;
    void vSend(const CParamValue& v, std::vector<CXPRect>*, CBaseControlPanel*, bool) override
    {
        vecSent.push_back(v);
    }
    std::vector<CParamValue> vecSent;
};

TEST_F(SystemViewTest, IsTitledAndShownByItsCoreRequest)
{
    EXPECT_EQ(m_pcView->strGetTitle().sGetString(), "System View");
    std::vector<CXPRect> vecRects;
    CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, 102, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_TRUE(m_pcCore->bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW));
}

TEST_F(SystemViewTest, WorldAndViewConvertAtEveryZoomAndOrigin)
{
    struct Row
    {
        int32_t nZoom;
        int32_t ox, oy;
        uint32_t wx, wy;
        int32_t vx, vy;
    };
    const Row rows[] = {
        {1000, 0, 0, 120, 340, 120, 340},     {500, 0, 0, 120, 340, 60, 170},
        {2000, 0, 0, 120, 340, 240, 680},     {1000, 35, 70, 120, 340, 85, 270},
        {500, 35, 70, 121, 341, 25, 100},     {2500, 100, 40, 10, 10, -75, -15},
        {1234, 7, 9, 1000, 2000, 1227, 2459}, {100, 0, 0, 9999, 9999, 999, 999},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE("zoom " + std::to_string(r.nZoom) + " origin " + std::to_string(r.ox) + "," +
                     std::to_string(r.oy));
        m_pcView->vSetZoom(r.nZoom);
        m_pcView->vSetScrollOrigin(r.ox, r.oy);
        EXPECT_EQ(m_pcView->nWorldToViewX(r.wx), r.vx);
        EXPECT_EQ(m_pcView->nWorldToViewY(r.wy), r.vy);
        // Back again: trunc((view + origin) / scale), which loses what the zoom rounded away.
        const double s = r.nZoom / 1000.0;
        EXPECT_EQ(m_pcView->ulViewToWorldX(r.vx), static_cast<uint32_t>((r.vx + r.ox) / s));
        EXPECT_EQ(m_pcView->ulViewToWorldY(r.vy), static_cast<uint32_t>((r.vy + r.oy) / s));
        // An object placed there covers its world box at this zoom.
        auto* p = pcModule(0, r.wx, r.wy);
        p->vSetWorldPosition(ullPos(r.wx, r.wy));
        m_pcView->vPlaceObject(p);
        EXPECT_EQ(p->cGetControlRect().left, r.vx);
        EXPECT_EQ(p->cGetControlRect().top, r.vy);
        EXPECT_EQ(
            p->cGetControlRect().bottom - r.vy,
            static_cast<int32_t>((int64_t{r.wy} + 50) * r.nZoom / 1000 - int64_t{r.wy} * r.nZoom / 1000));
        m_pcView->vRemoveAllObjects();
    }
}

TEST_F(SystemViewTest, TheWheelZoomsAboutThePointerWithinItsLimits)
{
    struct Row
    {
        const char* pchCase;
        bool bFarObject; // content larger than the view: the bars show
        int32_t nZoom, nMinimum, nDelta;
        int32_t nZoomAfter, oxAfter, oyAfter;
    };
    const Row rows[] = {
        // The delta counts notches; a notch is a tenth of the zoom it starts from.
        {"a notch in, about (100, 50)", false, 1000, 0, 1, 1100, 10, 5},
        {"two notches in", false, 1000, 0, 2, 1200, 20, 10},
        {"a notch out with the bars shown", true, 1000, 0, -1, 900, 0, 0},
        {"zooming out while the content fits does nothing", false, 1000, 0, -1, 1000, 0, 0},
        {"above 29999 the step is dropped", false, 29900, 0, 1, 29900, 0, 0},
        {"29999 itself is reached", false, 27272, 0, 1, 29999, 272, 136},
        {"below the minimum it jumps there", true, 150, 200, -1, 200, 5, 2},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pchCase);
        m_pcView->vRemoveAllObjects();
        if (r.bFarObject)
            pcModule(0, 3000, 3000);
        m_pcView->vSetZoom(r.nZoom);
        m_pcView->vSetScrollOrigin(0, 0);
        vMouse(MOUSE_WHEEL, 100, 50, r.nDelta);
        if (r.nMinimum)
        {
            // The minimum is the fit zoom of the objects: set the zoom below it and turn again.
            m_pcView->vUpdateMinimumZoom();
            m_pcView->vSetZoom(m_pcView->nGetMinimumZoom() - 50);
            m_pcView->vSetScrollOrigin(0, 0);
            const int32_t nMinimum = m_pcView->nGetMinimumZoom();
            vMouse(MOUSE_WHEEL, 100, 50, r.nDelta);
            EXPECT_EQ(m_pcView->nGetZoom(), nMinimum);
            continue;
        }
        EXPECT_EQ(m_pcView->nGetZoom(), r.nZoomAfter);
        EXPECT_EQ(m_pcView->cGetScrollOrigin().x, r.oxAfter);
        EXPECT_EQ(m_pcView->cGetScrollOrigin().y, r.oyAfter);
    }
}

TEST_F(SystemViewTest, ANewObjectIsPlacedBelowThoseStandingWhereItWouldGo)
{
    pcModule(0, 200, 100);
    pcModule(1, 200, 150);
    pcModule(2, 200, 200);
    auto* p = pcModule(3, 200, 100);
    // Touching edges count as meeting, so it goes below all three.
    EXPECT_GT(p->m_ulWorldY, 250u);
    EXPECT_EQ(p->m_ulWorldX, 200u);
    // Its place is stored with its device.
    EXPECT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(ParamRef{7, -2, 100, 119, 3, 0}).llValue),
              p->ullGetWorldPosition());
    // A report far beyond the world is read as 0.
    m_pcView->vUpdateModuleObject(7, nullptr, 4, true, ullPos(1000001, 400));
    auto* q = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 4, 7);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_ulWorldX, 0u);
}

// A group's or link's place in a device record is taken as a report's is: a coordinate beyond
// 1,000,000 (a negative one read unsigned) is read as 0, so the object stays where the view can
// show it and zoom to fit still fits.
TEST_F(SystemViewTest, AGroupOrLinkMovedByARecordBeyondTheWorldIsPlacedAtItsEdge)
{
    struct Row
    {
        int32_t lMarker;
        uint32_t x, y;
        uint32_t ulWantX, ulWantY;
    };
    const Row rows[] = {
        {PARAMREF_LINK_GROUP, 0xFFFFFED8u, 300, 0, 300},
        {PARAMREF_SYSTEM_GROUP, 200, 0xFFFFFFFFu, 200, 0},
        {PARAMREF_SYSTEM_GROUP, 420, 310, 420, 310},
        {PARAMREF_LINK_GROUP, 1000000, 1000001, 1000000, 0},
    };
    m_pcView->vAddGroupObject(1, CXPPoint{200, 160});
    m_pcView->vAddLinkObject(2, CXPPoint{360, 160});
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        const bool bGroup = r.lMarker == PARAMREF_SYSTEM_GROUP;
        Obj* p = m_pcView->pcFindObject(bGroup ? Obj::SYSVIEW_OBJECT_GROUP : Obj::SYSVIEW_OBJECT_LINK,
                                        bGroup ? 1 : 2, 0);
        ASSERT_NE(p, nullptr);
        m_pcView->vMoveObjectToPoint(bGroup ? 1 : 2, r.lMarker, ullPos(r.x, r.y));
        EXPECT_EQ(p->m_ulWorldX, r.ulWantX);
        EXPECT_EQ(p->m_ulWorldY, r.ulWantY);
        EXPECT_EQ(p->cGetControlRect().left, m_pcView->nWorldToViewX(r.ulWantX));
        if (r.ulWantX < 1000 && r.ulWantY < 1000)
        {
            m_pcView->vResetZoom();
            EXPECT_EQ(m_pcView->nGetZoom(), 1000);
        }
    }
}

TEST_F(SystemViewTest, ReReportingAModuleAtItsStoredPlaceSendsNothing)
{
    auto* p = pcModule(0, 300, 300);
    const size_t nBefore = m_pcDevice->m_vecExecuted.size();
    m_pcView->vUpdateModuleObject(7, nullptr, 0, true, p->ullGetWorldPosition());
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), nBefore);
    m_pcView->vUpdateModuleObject(7, nullptr, 0, false, 0);
    EXPECT_EQ(m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 0, 7), nullptr);
}

TEST_F(SystemViewTest, ADraggedObjectStopsAtItsNeighbourHoweverFarThePointerGoes)
{
    auto* a = pcModule(0, 100, 100);
    pcModule(1, 100, 300);
    struct Row
    {
        const char* pchCase;
        int32_t dx, dy;
        uint32_t x, y;
    };
    const Row rows[] = {
        {"a short move down", 0, 120, 100, 220},        {"onto the neighbour", 0, 180, 100, 250},
        {"far past it in one move", 0, 900, 100, 250},  {"past the left edge", -500, 0, 0, 100},
        {"beyond the right edge", 20000, 0, 9900, 100},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pchCase);
        a->vSetWorldPosition(ullPos(100, 100));
        m_pcView->vPlaceObject(a);
        const CXPPoint c = cCentre(a);
        vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
        vMouse(MOUSE_MOVE, c.x + r.dx, c.y + r.dy);
        EXPECT_EQ(a->m_ulWorldX, r.x);
        EXPECT_EQ(a->m_ulWorldY, r.y);
        vMouse(MOUSE_LEFT_UP, c.x + r.dx, c.y + r.dy);
        // The release stores the new place with the device.
        EXPECT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(ParamRef{7, -2, 100, 119, 0, 0}).llValue),
                  ullPos(r.x, r.y));
        EXPECT_EQ(m_pcView->m_pcCaptureControl, nullptr);
    }
}

TEST_F(SystemViewTest, AlignToGridRoundsDragsDown)
{
    auto* a = pcModule(0, 100, 100);
    m_pcView->vToggleAlignToGrid();
    const CXPPoint c = cCentre(a);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_MOVE, c.x + 1134, c.y + 7);
    EXPECT_EQ(a->m_ulWorldX, 1230u);
    EXPECT_EQ(a->m_ulWorldY, 100u);
}

TEST_F(SystemViewTest, AnObjectReleasedWhereItWasPressedStoresNothing)
{
    auto* a = pcModule(0, 100, 100);
    const size_t nBefore = m_pcDevice->m_vecExecuted.size();
    const CXPPoint c = cCentre(a);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_LEFT_UP, c.x, c.y);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), nBefore);
}

TEST_F(SystemViewTest, TheRubberBandSelectsByCornersAndTheSelectionMovesTogether)
{
    auto* a = pcModule(0, 100, 100);
    auto* b = pcModule(1, 300, 100);
    auto* far = pcModule(2, 100, 400);
    // A band across the middle of a's lower edge holds no corner: nothing is selected.
    vMouse(MOUSE_LEFT_DOWN, 130, 170);
    vMouse(MOUSE_MOVE, 170, 140);
    EXPECT_FALSE(a->bIsSelected());
    vMouse(MOUSE_LEFT_UP, 170, 140);
    EXPECT_TRUE(m_pcView->vecGetSelection().empty());
    // One holding a corner of a and of b selects both; the release lists them.
    vMouse(MOUSE_LEFT_DOWN, 50, 50);
    vMouse(MOUSE_MOVE, 310, 120);
    EXPECT_TRUE(a->bIsSelected());
    EXPECT_TRUE(b->bIsSelected());
    EXPECT_FALSE(far->bIsSelected());
    vMouse(MOUSE_LEFT_UP, 310, 120);
    ASSERT_EQ(m_pcView->vecGetSelection().size(), 2u);
    // Dragging one drags both; each stores its own place at the release.
    const CXPPoint c = cCentre(a);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_MOVE, c.x + 40, c.y + 60);
    vMouse(MOUSE_LEFT_UP, c.x + 40, c.y + 60);
    EXPECT_EQ(a->ullGetWorldPosition(), ullPos(140, 160));
    EXPECT_EQ(b->ullGetWorldPosition(), ullPos(340, 160));
    EXPECT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(ParamRef{7, -2, 100, 119, 1, 0}).llValue),
              ullPos(340, 160));
}

TEST_F(SystemViewTest, UndoAndRedoOfAMoveGoThroughTheCore)
{
    auto* a = pcModule(0, 100, 100);
    const ParamRef stored{7, -2, 100, 119, 0, 0};
    const CXPPoint c = cCentre(a);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_MOVE, c.x + 50, c.y + 20);
    vMouse(MOUSE_MOVE, c.x + 80, c.y + 30);
    vMouse(MOUSE_LEFT_UP, c.x + 80, c.y + 30);
    ASSERT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(stored).llValue), ullPos(180, 130));
    // One step for the whole drag.
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    EXPECT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(stored).llValue), ullPos(100, 100));
    EXPECT_TRUE(m_pcCore->bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW));
    EXPECT_FALSE(m_pcCore->bCanUndo());
    ASSERT_TRUE(m_pcCore->bCanRedo());
    m_pcCore->vRedo(1);
    EXPECT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(stored).llValue), ullPos(180, 130));
}

TEST_F(SystemViewTest, AWindowOpeningDuringADragEndsItAsCancelled)
{
    auto* a = pcModule(0, 100, 100);
    auto* b = pcModule(1, 300, 100);
    const ParamRef stored{7, -2, 100, 119, 0, 0};
    const uint64_t ullStored = static_cast<uint64_t>(m_pcCore->cGetParameter(stored).llValue);
    CPanelHostView host;
    host.resize(800, 600);
    host.vSetPanel(m_pcView);
    host.show();
    QCoreApplication::processEvents();
    auto vMouseAt = [&](QEvent::Type t, Qt::MouseButtons buttons, const CXPPoint& p)
    {
        QMouseEvent e(t, QPointF(p.x, p.y), QPointF(host.mapToGlobal(QPoint(p.x, p.y))),
                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    };
    // a and b selected together, a dragged by 60, 40.
    vMouse(MOUSE_LEFT_DOWN, 50, 50);
    vMouse(MOUSE_MOVE, 310, 120);
    vMouse(MOUSE_LEFT_UP, 310, 120);
    ASSERT_EQ(m_pcView->vecGetSelection().size(), 2u);
    const size_t nUndo = m_pcCore->m_vecUndo.size();
    const CXPPoint c = cCentre(a);
    vMouseAt(QEvent::MouseButtonPress, Qt::LeftButton, c);
    vMouseAt(QEvent::MouseMove, Qt::LeftButton, CXPPoint{c.x + 60, c.y + 40});
    ASSERT_EQ(a->ullGetWorldPosition(), ullPos(160, 140));
    ASSERT_EQ(b->ullGetWorldPosition(), ullPos(360, 140));
    ASSERT_EQ(m_pcCore->m_vecUndo.size(), nUndo + 1);
    {
        // A warning opens over the window; its release never reaches the view.
        QDialog d;
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(m_pcView->m_bDragging);
    EXPECT_EQ(m_pcView->m_pcCaptureControl, nullptr);
    EXPECT_EQ(a->ullGetWorldPosition(), ullPos(100, 100));
    EXPECT_EQ(b->ullGetWorldPosition(), ullPos(300, 100));
    EXPECT_EQ(m_pcCore->m_vecUndo.size(), nUndo) << "the drag's step is taken back";
    // The pointer moves on with no button held: nothing follows it, and nothing is stored.
    vMouseAt(QEvent::MouseMove, Qt::NoButton, CXPPoint{c.x + 200, c.y + 150});
    EXPECT_EQ(a->ullGetWorldPosition(), ullPos(100, 100));
    EXPECT_EQ(static_cast<uint64_t>(m_pcCore->cGetParameter(stored).llValue), ullStored);

    // The same when the press's release is simply lost: the first move without the button cancels.
    vMouseAt(QEvent::MouseButtonPress, Qt::LeftButton, c);
    vMouseAt(QEvent::MouseMove, Qt::LeftButton, CXPPoint{c.x + 60, c.y + 40});
    vMouseAt(QEvent::MouseMove, Qt::NoButton, CXPPoint{c.x + 200, c.y + 150});
    EXPECT_EQ(a->ullGetWorldPosition(), ullPos(100, 100));
    EXPECT_FALSE(m_pcView->m_bDragging);
    EXPECT_EQ(m_pcCore->m_vecUndo.size(), nUndo);
    host.vSetPanel(nullptr);
}

TEST_F(SystemViewTest, RemovingAnObjectDuringItsDragLeavesNoPointerToIt)
{
    auto* a = pcModule(0, 100, 100);
    const CXPPoint c = cCentre(a);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_MOVE, c.x + 10, c.y);
    ASSERT_EQ(m_pcView->m_pcCaptureControl, a);
    m_pcView->vRemoveDeviceObjects(7);
    EXPECT_EQ(m_pcView->m_pcCaptureControl, nullptr);
    EXPECT_EQ(m_pcView->m_pcHoverControl, nullptr);
    EXPECT_FALSE(m_pcView->m_bDragging);
    vMouse(MOUSE_MOVE, c.x + 40, c.y);
    vMouse(MOUSE_LEFT_UP, c.x + 40, c.y);
    EXPECT_TRUE(m_pcView->vecGetObjects().empty());
}

// Each membership rule on a click in the add-to-group or add-to-link mode: the command it sends,
// or the refusal it shows (and then nothing is sent).
TEST_F(SystemViewTest, MembershipClicksFollowTheirRulesAndRefuseWithTheirTexts)
{
    struct Row
    {
        const char* pchCase;
        bool bLinkMode;
        bool bInput;
        std::function<void(CScriptedRules&)> fnSet;
        int32_t nMethod;     // command sent (0: none)
        const char* pchText; // warning shown (null: none)
    };
    const Row rows[] = {
        {"group: a new member is added", false, false, [](CScriptedRules&) {}, 104, nullptr},
        {"group: a member is removed without a word", false, false,
         [](CScriptedRules& r) { r.bMember = true; }, 105, nullptr},
        {"group: a busy device keeps its member", false, false,
         [](CScriptedRules& r) { r.bMember = r.bBusy = true; }, 0, CSystemView::TEXT_BUSY},
        {"group: no bands or delay left", false, false, [](CScriptedRules& r) { r.bCanTake = false; }, 0,
         CSystemView::TEXT_NO_BANDS},
        {"group: no room on the device", false, false, [](CScriptedRules& r) { r.bRoom = false; }, 0,
         CSystemView::TEXT_GROUP_ROOM},
        {"group: a busy device", false, false, [](CScriptedRules& r) { r.bBusy = true; }, 0,
         CSystemView::TEXT_BUSY},
        {"group: an input is not a module", false, true, [](CScriptedRules&) {}, 0, nullptr},
        {"link: a module is added", true, false, [](CScriptedRules&) {}, 114, nullptr},
        {"link: an input is added", true, true, [](CScriptedRules&) {}, 113, nullptr},
        {"link: a member module is removed", true, false, [](CScriptedRules& r) { r.bMember = true; }, 116,
         nullptr},
        {"link: a member input is removed", true, true, [](CScriptedRules& r) { r.bMember = true; }, 115,
         nullptr},
        {"link: full at 16", true, true,
         [](CScriptedRules& r)
         {
             r.bCanTake = false;
             r.nLinkMembers = 16;
         },
         0, CSystemView::TEXT_LINK_FULL},
        {"link: the wrong kind below 16", true, true,
         [](CScriptedRules& r)
         {
             r.bCanTake = false;
             r.nLinkMembers = 15;
         },
         0, CSystemView::TEXT_LINK_TYPE},
        {"link: no room on the device", true, false, [](CScriptedRules& r) { r.bRoom = false; }, 0,
         CSystemView::TEXT_LINK_ROOM},
        {"link: already in another link", true, false, [](CScriptedRules& r) { r.bInOtherLink = true; }, 0,
         CSystemView::TEXT_IN_LINK},
        {"link: a busy device", true, false, [](CScriptedRules& r) { r.bBusy = true; }, 0,
         CSystemView::TEXT_BUSY},
        {"link: a device without records of its own is not asked about room", true, false,
         [](CScriptedRules& r)
         {
             r.bRecords = false;
             r.bRoom = false;
             r.bBusy = true;
         },
         114, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pchCase);
        CRecordingView view(m_pcCore.get());
        view.vResize(CXPRect{0, 0, 800, 600});
        auto rules = std::make_unique<CScriptedRules>();
        row.fnSet(*rules);
        view.vSetRules(std::move(rules));
        if (row.bInput)
            view.vAddInputChannelObject(7, nullptr, 3, ullPos(100, 100));
        else
            view.vAddModuleObject(7, nullptr, 2, ullPos(100, 100));
        if (row.bLinkMode)
            view.vEnterAddToLinkMode(5);
        else
            view.vEnterAddToGroupMode(6);
        view.vecSent.clear();
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        const size_t nUndo = m_pcCore->m_vecUndo.size();
        std::vector<CXPRect> vecDirty;
        view.vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{110, 110}, 0, vecDirty, 0);
        view.vOnMouse(MOUSE_LEFT_UP, CXPPoint{110, 110}, 0, vecDirty, 0);

        const std::vector<std::string> vecTexts = vecAlertTexts(nAlerts);
        if (row.pchText)
            EXPECT_EQ(vecTexts, std::vector<std::string>{row.pchText});
        else
            EXPECT_TRUE(vecTexts.empty());
        std::vector<CParamValue> vecMembership;
        for (const CParamValue& v : view.vecSent)
            if (v.m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP ||
                v.m_cParamRef.ulDeviceId == PARAMREF_LINK_GROUP)
                vecMembership.push_back(v);
        if (!row.nMethod)
        {
            EXPECT_TRUE(vecMembership.empty());
            EXPECT_EQ(m_pcCore->m_vecUndo.size(), nUndo);
            continue;
        }
        ASSERT_EQ(vecMembership.size(), 1u);
        const ParamRef& r = vecMembership[0].m_cParamRef;
        EXPECT_EQ(r.ulDeviceId, row.bLinkMode ? PARAMREF_LINK_GROUP : PARAMREF_SYSTEM_GROUP);
        EXPECT_EQ(r.ulChIdx, row.bLinkMode ? 5 : 6);
        EXPECT_EQ(r.ulMthd, row.nMethod);
        EXPECT_EQ(r.ulExData1, 7);
        EXPECT_EQ(r.ulExData2, row.bInput ? 3 : 2);
        EXPECT_EQ(vecMembership[0].ulValueType, PVT_ONOFF);
        EXPECT_EQ(vecMembership[0].ulValue, 1u);
        // Its undo step holds the inverse command first.
        ASSERT_EQ(m_pcCore->m_vecUndo.size(), nUndo + 1);
        const CUndoRedoObject* pStep = m_pcCore->m_vecUndo.back();
        ASSERT_EQ(pStep->m_vecValues.size(), 2u);
        const int32_t nInverse =
            row.bLinkMode ? (r.ulMthd <= 114 ? r.ulMthd + 2 : r.ulMthd - 2) : (r.ulMthd == 104 ? 105 : 104);
        EXPECT_EQ(pStep->m_vecValues[0]->m_cParamRef.ulMthd, nInverse);
        EXPECT_EQ(pStep->m_vecValues[1]->m_cParamRef.ulMthd, row.bLinkMode ? 112 : 110);
    }
}

// A refusal's message box runs events: a device report handled meanwhile may take away the other
// modules under the same press, and they are not asked about after they have gone.
TEST_F(SystemViewTest, ModulesTakenAwayWhileARefusalIsShownAreNotClickedIntoTheGroup)
{
    auto pcRules = std::make_unique<CScriptedRules>();
    pcRules->bCanTake = false;
    m_pcView->vSetRules(std::move(pcRules));
    Obj* pcFirst = pcModule(0, 100, 100);
    Obj* pcSecond = pcModule(1, 300, 300);
    ASSERT_TRUE(pcFirst && pcSecond);
    // Both under one point.
    pcSecond->vSetWorldPosition(ullPos(120, 110));
    m_pcView->vPlaceObject(pcSecond);
    m_pcView->vEnterAddToGroupMode(6);
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    m_cPlatform.vSetAlertHook([this](const CRecordedAlert&) { m_pcView->vRemoveDeviceObjects(7); });
    vMouse(MOUSE_LEFT_DOWN, 150, 130);
    vMouse(MOUSE_LEFT_UP, 150, 130);
    m_cPlatform.vSetAlertHook(nullptr);
    EXPECT_EQ(vecAlertTexts(nAlerts), std::vector<std::string>{CSystemView::TEXT_NO_BANDS});
    EXPECT_TRUE(m_pcView->vecGetObjects().empty());
}

// The same for "Create Group": a selected module refused by the new group shows its message, and a
// group deleted meanwhile (a peer's step, say) is neither marked nor renamed afterwards.
TEST_F(SystemViewTest, AGroupDeletedWhileItsFirstMemberIsRefusedIsLeftAlone)
{
    auto pcRules = std::make_unique<CScriptedRules>();
    pcRules->bCanTake = false;
    m_pcView->vSetRules(std::move(pcRules));
    pcModule(0, 100, 100);
    vMouse(MOUSE_LEFT_DOWN, 50, 50);
    vMouse(MOUSE_MOVE, 250, 200);
    vMouse(MOUSE_LEFT_UP, 250, 200);
    ASSERT_EQ(m_pcView->vecGetSelection().size(), 1u);
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    m_cPlatform.vSetAlertHook(
        [this](const CRecordedAlert&)
        {
            while (!m_pcCore->m_vecSystemGroups.empty())
                m_pcCore->vDeleteSystemGroup(m_pcCore->m_vecSystemGroups.back()->ulGetGroupId(), true);
        });
    m_nMenuChoice = CSystemView::MENU_CREATE_GROUP;
    vMouse(MOUSE_RIGHT_DOWN, 500, 400);
    m_cPlatform.vSetAlertHook(nullptr);
    EXPECT_EQ(vecAlertTexts(nAlerts), std::vector<std::string>{CSystemView::TEXT_NO_BANDS});
    EXPECT_TRUE(m_pcCore->m_vecSystemGroups.empty());
    EXPECT_EQ(m_pcView->vecGetObjects().size(), 1u);
    EXPECT_FALSE(m_pcView->m_bAddToGroupMode);
}

// The membership of a group or link that has gone (an undo of its creation, a peer's deletion) is
// no longer edited: a click on a module is an ordinary press and sends nothing.
TEST_F(SystemViewTest, ClicksNoLongerEditTheMembershipOfAGroupOrLinkThatHasGone)
{
    for (const bool bLink : {false, true})
    {
        SCOPED_TRACE(bLink ? "link" : "group");
        CRecordingView view(m_pcCore.get());
        view.vResize(CXPRect{0, 0, 800, 600});
        view.vSetRules(std::make_unique<CScriptedRules>());
        view.vAddModuleObject(7, nullptr, 2, ullPos(100, 100));
        if (bLink)
        {
            view.vAddLinkObject(5, CXPPoint{300, 300});
            view.vEnterAddToLinkMode(5);
            view.vRemoveLinkObject(5);
        }
        else
        {
            view.vAddGroupObject(6, CXPPoint{300, 300});
            view.vEnterAddToGroupMode(6);
            view.vRemoveGroupObject(6);
        }
        EXPECT_FALSE(view.m_bAddToGroupMode || view.m_bAddToLinkMode);
        view.vecSent.clear();
        const size_t nUndo = m_pcCore->m_vecUndo.size();
        std::vector<CXPRect> vecDirty;
        view.vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{110, 110}, 0, vecDirty, 0);
        view.vOnMouse(MOUSE_LEFT_UP, CXPPoint{110, 110}, 0, vecDirty, 0);
        for (const CParamValue& v : view.vecSent)
            EXPECT_TRUE(v.m_cParamRef.ulDeviceId != PARAMREF_SYSTEM_GROUP &&
                        v.m_cParamRef.ulDeviceId != PARAMREF_LINK_GROUP);
        EXPECT_EQ(m_pcCore->m_vecUndo.size(), nUndo);
    }
}

// The five context menus: what lies under a right press decides the items and their tags.
TEST_F(SystemViewTest, EachObjectKindHasItsContextMenu)
{
    pcModule(0, 100, 100);
    m_pcView->vAddInputChannelObject(7, nullptr, 1, ullPos(300, 100));
    m_pcView->vAddGroupObject(4, CXPPoint{100, 300});
    m_pcView->vAddLinkObject(9, CXPPoint{300, 300});
    using Items = std::vector<std::pair<std::string, int32_t>>;
    struct Row
    {
        const char* pchCase;
        CXPPoint cPoint;
        Items vecItems;
    };
    const Row rows[] = {
        {"canvas", {600, 500}, {{"Create Group", 1}, {"Create Link", 2}}},
        {"module",
         {110, 110},
         {{"Rename Module", 7}, {"Show Module Membership", 8}, {"Create Group", 1}, {"Create Link", 2}}},
        {"input",
         {310, 110},
         {{"Rename Input", 9}, {"Show Input Membership", 10}, {"Create Group", 1}, {"Create Link", 2}}},
        {"group",
         {110, 310},
         {{"Rename Group", 5},
          {"Show Modules", 1},
          {"Add/Remove Modules", 2},
          {"Open Group EQ", 3},
          {"Delete Group", 4}}},
        {"link",
         {310, 310},
         {{"Rename Link", 4}, {"Show Members", 1}, {"Add/Remove Items", 2}, {"Delete Link", 3}}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pchCase);
        m_vecMenu.clear();
        m_pcView->m_bAddToGroupMode = true;
        m_pcView->vecGetObjects().front()->vSetSelected(true);
        vMouse(MOUSE_RIGHT_DOWN, r.cPoint.x, r.cPoint.y);
        EXPECT_EQ(m_strMenuTitle, "Contextual Menu");
        EXPECT_EQ(m_vecMenu, r.vecItems);
        // Dismissed: the right press left both modes off and nothing marked.
        EXPECT_FALSE(m_pcView->m_bAddToGroupMode);
        EXPECT_FALSE(m_pcView->vecGetObjects().front()->bIsSelected());
    }
}

TEST_F(SystemViewTest, MenuChoicesReachTheirReceivers)
{
    CRecordingView view(m_pcCore.get());
    view.vResize(CXPRect{0, 0, 800, 600});
    view.vAddGroupObject(4, CXPPoint{100, 300});
    view.vAddLinkObject(9, CXPPoint{300, 300});
    struct Row
    {
        const char* pchCase;
        CXPPoint cPoint;
        int32_t nChoice;
        ParamRef cExpected;
    };
    const Row rows[] = {
        {"canvas: create group at the right-press point", {600, 500}, 1, {-2, 0, 0, 104, 600, 500}},
        {"canvas: create link", {600, 500}, 2, {-2, 0, 0, 112, 600, 500}},
        {"group: open its EQ", {110, 310}, 3, {-2, 4, 0, 106, 0, 0}},
        {"group: delete it", {110, 310}, 4, {-2, 4, 0, 105, 0, 0}},
        {"link: delete it", {310, 310}, 3, {-2, 9, 0, 113, 0, 0}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pchCase);
        view.vecSent.clear();
        m_nMenuChoice = r.nChoice;
        std::vector<CXPRect> vecDirty;
        view.vOnMouse(MOUSE_RIGHT_DOWN, r.cPoint, 0, vecDirty, 0);
        ASSERT_EQ(view.vecSent.size(), 1u);
        EXPECT_FALSE(view.vecSent[0].m_cParamRef != r.cExpected);
    }
    // "Add/Remove Modules" puts the view in the add-to-group mode for this group.
    m_nMenuChoice = 2;
    std::vector<CXPRect> vecDirty;
    view.vOnMouse(MOUSE_RIGHT_DOWN, CXPPoint{110, 310}, 0, vecDirty, 0);
    EXPECT_TRUE(view.m_bAddToGroupMode);
    EXPECT_EQ(view.m_ulActiveGroupId, 4);
}

TEST_F(SystemViewTest, NamesAreCommittedWithAnUndoStepAndLinkNamesAreBounded)
{
    CRecordingView view(m_pcCore.get());
    view.vResize(CXPRect{0, 0, 800, 600});
    view.vAddLinkObject(9, CXPPoint{300, 300});
    view.vAddModuleObject(7, nullptr, 0, ullPos(100, 100));
    auto* pLink = static_cast<CLinkObjectControl*>(view.pcFindObject(Obj::SYSVIEW_OBJECT_LINK, 9, 0));
    auto* pModule = static_cast<CModuleObjectControl*>(view.pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 0, 7));
    ASSERT_TRUE(pLink && pModule);
    struct Row
    {
        const char* pchCase;
        Obj* pObject;
        std::string strTyped;
        bool bSent;
        std::string strSent;
        ParamRef cRef;
    };
    // 70 characters of two bytes each: the cut keeps 64 whole characters (128 bytes).
    std::string str70;
    std::string str64;
    for (int i = 0; i < 70; ++i)
        str70 += "\xC3\xA9";
    for (int i = 0; i < 64; ++i)
        str64 += "\xC3\xA9";
    const Row rows[] = {
        {"a link name", pLink, "Mains", true, "Mains", {-4, 9, 100, 101, 0, 0}},
        {"an empty link name is refused", pLink, "", false, "", {}},
        {"a long link name is cut between characters", pLink, str70, true, str64, {-4, 9, 100, 101, 0, 0}},
        {"a module name goes as typed, even empty", pModule, "", true, "", {7, -2, 100, 102, 0, 0}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pchCase);
        view.vecSent.clear();
        m_vecUndo.clear();
        r.pObject->vCommitName(CXPString(r.strTyped));
        if (!r.bSent)
        {
            EXPECT_TRUE(view.vecSent.empty());
            EXPECT_TRUE(m_vecUndo.empty());
            continue;
        }
        ASSERT_EQ(view.vecSent.size(), 1u);
        EXPECT_EQ(view.vecSent[0].ulValueType, PVT_TEXT);
        EXPECT_EQ(view.vecSent[0].strValue.sGetString(), r.strSent);
        EXPECT_FALSE(view.vecSent[0].m_cParamRef != r.cRef);
        // One step, recorded before the change, owned by the view (the core answers for a link
        // it does not hold with an empty value, so only the device's answer names its reference).
        ASSERT_EQ(m_vecUndo.size(), 1u);
        EXPECT_EQ(m_vecUndo[0].pcOwner, &view);
        if (r.cRef.ulDeviceId > 0)
        {
            EXPECT_FALSE(m_vecUndo[0].vecValues.at(0).m_cParamRef != r.cRef);
        }
    }
    // Each kind's rename editor has a delegate of its own kind.
    EXPECT_NE(dynamic_cast<LinkObjectControlDelegate*>(pLink->pcCreateNameDelegate().get()), nullptr);
    EXPECT_NE(dynamic_cast<ModuleObjectControlDelegate*>(pModule->pcCreateNameDelegate().get()), nullptr);
}

TEST_F(SystemViewTest, ZoomToFitShowsEveryObjectAndAReleaseKeepsItFitting)
{
    pcModule(0, 100, 100);
    pcModule(1, 2000, 1500);
    m_pcView->vResetZoom();
    // min(800 x 1000 / (2100 + 15), 600 x 1000 / (1500 + 65), 1000)
    EXPECT_EQ(m_pcView->nGetZoom(), 378);
    EXPECT_EQ(m_pcView->cGetScrollOrigin().x, 0);
    // Dragging the far object further out and releasing: the view fits again.
    auto* b = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 1, 7);
    const CXPPoint c = cCentre(b);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_MOVE, c.x, c.y + 100);
    vMouse(MOUSE_LEFT_UP, c.x, c.y + 100);
    const uint32_t y = b->m_ulWorldY;
    EXPECT_GT(y, 1500u);
    EXPECT_EQ(m_pcView->nGetZoom(), std::min(800 * 1000 / 2115, static_cast<int32_t>(600 * 1000 / (y + 65))));
}

// A device reports an input's or module's name as its zero-padded field: the object shows and edits
// the name up to the first zero byte, not the padding.
TEST_F(SystemViewTest, ANameReportedWithItsZeroPaddingIsShownWithoutIt)
{
    auto setText = [&](const ParamRef& r, const std::string& s)
    {
        m_pcDevice->vSet(r, PVT_TEXT, 0);
        m_pcDevice->m_mapValues[r].strValue = CXPString(s);
    };
    const std::string strPadded("Input A\0\0\0\0\0\0\0\0\0", 16);
    setText(ParamRef{7, -1, 0, 22, 0, 0}, strPadded);
    setText(ParamRef{7, 0, 401, 405, 0, 0}, strPadded);
    setText(ParamRef{7, -2, 100, 102, 0, 0}, std::string("Main L\0\0", 8));
    m_pcView->vAddInputChannelObject(7, nullptr, 0, ullPos(40, 160));
    pcModule(0, 40, 40);
    m_pcView->vResize(CXPRect{0, 0, 520, 260});
    cRenderPanel(*m_pcView, 520, 260);
    EXPECT_EQ(m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, 0, 7)->m_strName.sGetString(),
              "Input A");
    EXPECT_EQ(m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 0, 7)->m_strName.sGetString(), "Main L");
}

// A group or link whose record no device holds is left out of a saved file: its object says so.
TEST_F(SystemViewTest, AGroupOrLinkThatNoDeviceKeepsIsMarkedNotSaved)
{
    auto pcRules = std::make_unique<CScriptedRules>();
    CScriptedRules& cRules = *pcRules;
    m_pcView->vSetRules(std::move(pcRules));
    m_pcView->vAddGroupObject(1, CXPPoint{200, 160});
    m_pcView->vAddLinkObject(2, CXPPoint{360, 160});
    for (const bool bKept : {true, false})
    {
        SCOPED_TRACE(bKept ? "kept" : "not kept");
        cRules.bKept = bKept;
        CRecordingContext cContext;
        m_pcView->vPaint(cContext, CXPRect{0, 0, 800, 600});
        int nMarks = 0;
        int nNoEQ = 0;
        for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::Text))
        {
            nMarks += c.strText == "Not saved";
            nNoEQ += c.strText == "No EQ";
        }
        EXPECT_EQ(nMarks, bKept ? 0 : 2); // the group's and the link's
        EXPECT_EQ(nNoEQ, bKept ? 1 : 0);  // the group's thumbnail says one or the other
    }
}

// A link object shows the link image in its top right corner while every member is online, the
// warning image while one is not.
TEST_F(SystemViewTest, ALinkShowsTheLinkImageWhileItsMembersAreOnlineElseTheWarning)
{
    auto pcRules = std::make_unique<CScriptedRules>();
    CScriptedRules& cRules = *pcRules;
    m_pcView->vSetRules(std::move(pcRules));
    m_pcView->vAddLinkObject(2, CXPPoint{360, 160});
    auto* pcLink = static_cast<CLinkObjectControl*>(m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_LINK, 2, 0));
    ASSERT_NE(pcLink, nullptr);
    ASSERT_NE(pcLink->m_pcLinkIcon->m_pImage, nullptr);
    EXPECT_EQ(pcLink->m_pcLinkIcon->m_pImage->m_strName, "LinkingPanelIconSVG");
    EXPECT_EQ(pcLink->m_pcWarningIcon->m_pImage->m_strName, "WarningIconSVG");
    for (const bool bOnline : {true, false})
    {
        SCOPED_TRACE(bOnline ? "online" : "a member offline");
        cRules.bOnline = bOnline;
        CRecordingContext cContext;
        m_pcView->vPaint(cContext, CXPRect{0, 0, 800, 600});
        const CImageControl* pcShown = bOnline ? pcLink->m_pcLinkIcon : pcLink->m_pcWarningIcon;
        ASSERT_NE(pcShown->m_pImage->pcGetImage(), nullptr);
        std::vector<const IGraphicsImage*> vecDrawn;
        for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::Image))
            vecDrawn.push_back(c.pcImage);
        EXPECT_EQ(vecDrawn, std::vector<const IGraphicsImage*>{pcShown->m_pImage->pcGetImage()});
    }
}

// The group object's thumbnail is the group's EQ: "No EQ" until a band is added, the band's curve
// after, following its values, and "No EQ" again once the last band is removed.
TEST_F(SystemViewTest, TheGroupObjectDrawsTheBandsOfItsGroup)
{
    CSystemGroup* pcGroup =
        pcFindOrCreateSystemGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    ASSERT_NE(pcGroup, nullptr);
    m_pcView->vSetRules(std::make_unique<CScriptedRules>()); // kept in the file: no "Not saved"
    const int32_t G = pcGroup->ulGetGroupId();
    QCoreApplication::processEvents();
    if (!m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, G, 0))
        m_pcView->vAddGroupObject(G, CXPPoint{200, 160});
    ASSERT_NE(m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, G, 0), nullptr);
    auto vExecute = [&](const ParamRef& r, int32_t lValue, uint32_t ulKind)
    {
        CParamValue v(r);
        v.ulValueType = ulKind;
        v.ulValue = static_cast<uint32_t>(lValue);
        v.lValue = lValue;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        QCoreApplication::processEvents();
    };
    // What the thumbnail shows: "No EQ", or the highest point of its line (the smallest y).
    struct CShown
    {
        bool bNoEQ = false;
        double dTop = 1e9;
    };
    auto cShown = [&]
    {
        CRecordingContext cContext;
        m_pcView->vPaint(cContext, CXPRect{0, 0, 800, 600});
        CShown c;
        for (const CDrawCall& d : cContext.vecGetCalls(EDrawOp::Text))
            c.bNoEQ = c.bNoEQ || d.strText == "No EQ";
        for (const CDrawCall& d : cContext.vecGetCalls(EDrawOp::StrokePath))
            if (d.vecPath.size() > 20) // the thumbnail's line, one point per column
                for (const CPathElement& e : d.vecPath)
                    if (e.vecArgs.size() >= 2)
                        c.dTop = std::min(c.dTop, e.vecArgs[1]);
        return c;
    };
    EXPECT_TRUE(cShown().bNoEQ);

    vExecute(ParamRef{PARAMREF_SYSTEM_GROUP, G, PARAMREF_SYSTEM_GROUP, 3, 0, -1}, 1, PVT_INTEGER);
    ASSERT_EQ(pcGroup->ulGetBandCount(), 1u);
    const CShown cFlat = cShown();
    EXPECT_FALSE(cFlat.bNoEQ) << "a band was added, yet the group object says \"No EQ\"";
    ASSERT_LT(cFlat.dTop, 1e9);

    vExecute(ParamRef{PARAMREF_SYSTEM_GROUP, G, 3, CFilterObj::GAIN, 0, 0}, 1200, PVT_LEVEL);
    const CShown cRaised = cShown();
    EXPECT_LT(cRaised.dTop, cFlat.dTop - 5) << "the curve does not follow the band's gain";

    vExecute(ParamRef{PARAMREF_SYSTEM_GROUP, G, PARAMREF_SYSTEM_GROUP, 4, 0, 0}, 1, PVT_INTEGER);
    EXPECT_EQ(pcGroup->ulGetBandCount(), 0u);
    EXPECT_TRUE(cShown().bNoEQ);
}

// A recall rewrites a group's bands and name on the comms thread under the core's lock: the group
// object copies them under it before it draws its thumbnail and name.
TEST_F(SystemViewTest, TheGroupObjectReadsItsBandsAndNameUnderTheCoresLock)
{
    CSystemGroup* pcGroup =
        pcFindOrCreateSystemGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    ASSERT_NE(pcGroup, nullptr);
    m_pcView->vSetRules(std::make_unique<CScriptedRules>());
    const int32_t G = pcGroup->ulGetGroupId();
    QCoreApplication::processEvents();
    if (!m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, G, 0))
        m_pcView->vAddGroupObject(G, CXPPoint{200, 160});
    Obj* pcObject = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, G, 0);
    ASSERT_NE(pcObject, nullptr);
    CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, G, PARAMREF_SYSTEM_GROUP, 3, 0, -1});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 1;
    v.lValue = 1;
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    QCoreApplication::processEvents();
    ASSERT_EQ(pcGroup->ulGetBandCount(), 1u);

    CRecordingContext cContext;
    const CLockWaitResult r = cRunWhileLockHeld(m_pcCore->m_cMutex,
                                                [&] {
                                                    pcObject->vDraw(cContext, CXPRect{0, 0, 800, 600});
                                                });
    EXPECT_FALSE(r.bDoneWhileHeld) << "drawn while a recall held the core's lock";
    EXPECT_TRUE(r.bDoneAfter);
    bool bLine = false;
    for (const CDrawCall& d : cContext.vecGetCalls(EDrawOp::StrokePath))
        bLine = bLine || d.vecPath.size() > 20;
    EXPECT_TRUE(bLine) << "the band's curve was not drawn";
}

// A group's or link's name longer than its object is wide ends in an ellipsis inside the object, clear
// of the icons in its corner, instead of being cut at the object's edge or running under an icon.
TEST_F(SystemViewTest, ALongGroupOrLinkNameEndsInAnEllipsisInsideItsObject)
{
    const std::string strLong = "Front of House Left Main Array and Delay Towers";
    CSystemGroup* pcGroup = pcFindOrCreateSystemGroup(
        *m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_UPDATE_SYSTEM_GROUP, 0, 0}), false);
    CLinkGroup* pcLink = pcFindOrCreateLinkGroup(
        *m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_UPDATE_LINK_GROUP, 0, 0}), false);
    ASSERT_NE(pcGroup, nullptr);
    ASSERT_NE(pcLink, nullptr);
    QCoreApplication::processEvents();
    const int32_t G = pcGroup->ulGetGroupId(), L = pcLink->ulGetLinkId();
    for (const ParamRef& r : {ParamRef{PARAMREF_SYSTEM_GROUP, G, 100, 101, 0, 0},
                              ParamRef{PARAMREF_LINK_GROUP, L, 100, 101, 0, 0}})
    {
        CParamValue v(r);
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strLong);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    if (!m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, G, 0))
        m_pcView->vAddGroupObject(G, CXPPoint{200, 160});
    if (!m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_LINK, L, 0))
        m_pcView->vAddLinkObject(L, CXPPoint{400, 160});
    QCoreApplication::processEvents();

    CRecordingContext cContext;
    m_pcView->vPaint(cContext, CXPRect{0, 0, 800, 600});
    const std::vector<CDrawCall> vecImages = cContext.vecGetCalls(EDrawOp::Image);
    int nNames = 0;
    for (const Obj* pc : {m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, G, 0),
                          m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_LINK, L, 0)})
    {
        ASSERT_NE(pc, nullptr);
        const CXPRect& R = pc->cGetControlRect();
        for (const CDrawCall& d : cContext.vecGetCalls(EDrawOp::Text))
        {
            if (d.strText.rfind("Front", 0) != 0 || d.cPoint.x < R.left || d.cPoint.x > R.right ||
                d.cPoint.y < R.top || d.cPoint.y > R.bottom)
                continue;
            ++nNames;
            EXPECT_NE(d.strText, strLong);
            EXPECT_EQ(d.strText.substr(d.strText.size() - 3), "\xE2\x80\xA6") << d.strText;
            const double dRight = d.cPoint.x + cGetTextEngine().cGetLineMetrics(d.cFont, d.strText).dWidth;
            EXPECT_LE(dRight, R.right) << d.strText;
            for (const CDrawCall& i : vecImages)
            {
                if (i.cRect.x >= R.left && i.cRect.x < R.right && i.cRect.y >= R.top && i.cRect.y < R.bottom)
                {
                    EXPECT_LE(dRight, i.cRect.x + 1.0) << d.strText << ": under the icon at x " << i.cRect.x;
                }
            }
        }
    }
    EXPECT_EQ(nNames, 2);
}

// An offline unit's modules and inputs placed on the system view come back where they stood when its
// file is opened again, and opening the file is no step of the user's.
TEST_F(SystemViewTest, AnOpenedFileShowsItsDevicesPlacedModulesAndInputsWhereTheyStood)
{
    // Only the unit of the family under test is in the file.
    CRZ8Device* pcDevice = pcOnlyAnRZ8();
    ASSERT_NE(pcDevice, nullptr);
    pcDevice->m_cCurrentModules[1].m_ulNumWays = 2;
    pcDevice->m_cCurrentModules[1].m_bProperty107 = true;
    pcDevice->m_cCurrentModules[1].m_llProperty119 = static_cast<int64_t>(ullPos(300, 200));
    pcDevice->m_cCurrentModules[3].m_ulNumWays = 1; // not placed: no object
    CInputInfo& cInput = pcDevice->m_cCurrentChannels.m_acInputs[2].m_cInputInfo;
    cInput.m_lFlags = CInputInfo::FLAG_SHOWN;
    cInput.m_lX = 40;
    cInput.m_lY = 420;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "sysview-reopen.qvs";
    ASSERT_TRUE(m_pcCore->bSaveSystemFile(path.wstring()));

    const bool bOpened = m_pcCore->bOpenSystemFile(path.wstring());
    std::filesystem::remove(path);
    vUnregisterRZ8Family();
    ASSERT_TRUE(bOpened);
    ASSERT_EQ(m_pcCore->m_vecDevices.size(), 1u);
    const int32_t lId = m_pcCore->m_vecDevices[0]->m_ulDeviceId;
    Obj* pcModule = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 1, lId);
    ASSERT_NE(pcModule, nullptr) << "the placed module has no object after the file was opened";
    EXPECT_EQ(pcModule->ullGetWorldPosition(), ullPos(300, 200));
    Obj* pcInput = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, 2, lId);
    ASSERT_NE(pcInput, nullptr);
    EXPECT_EQ(pcInput->ullGetWorldPosition(), ullPos(40, 420));
    EXPECT_EQ(m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 3, lId), nullptr);
    EXPECT_FALSE(m_pcCore->bCanUndo());
    EXPECT_FALSE(m_pcCore->bIsModified());
}

// While the user edits a group's or a link's membership, each click shows at once whether the module or
// input is in it now: a module clicked in joins and is marked, clicked again it leaves and the mark
// goes. (The marks stood as the mode began, so a member clicked out still looked like one, and the
// group, left without members, was dropped by the next save.)
TEST_F(SystemViewTest, AMembershipClickMarksTheObjectAsItNowStands)
{
    CRZ8Device* pcDevice = pcOnlyAnRZ8();
    ASSERT_NE(pcDevice, nullptr);
    const int32_t lId = pcDevice->m_ulDeviceId;
    for (uint32_t m : {0u, 1u})
    {
        CModuleInfo& c = pcDevice->m_cCurrentModules[m];
        c.m_ulNumWays = 1;
        c.m_ucWayOutputs[0] = static_cast<uint8_t>(m);
        c.m_cGUID.m_UUID.fill(0x5A);
        c.m_bProperty107 = true; // shown in the system view
    }
    pcDevice->m_cCurrentChannels.m_acInputs[2].m_cInputInfo.m_lFlags = CInputInfo::FLAG_SHOWN;
    m_pcView->vAddModuleObject(lId, nullptr, 0, ullPos(100, 100));
    m_pcView->vAddModuleObject(lId, nullptr, 1, ullPos(100, 200));
    m_pcView->vAddInputChannelObject(lId, nullptr, 2, ullPos(100, 300));
    Obj* pcModule = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 0, lId);
    Obj* pcOther = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 1, lId);
    Obj* pcInput = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, 2, lId);
    ASSERT_TRUE(pcModule && pcOther && pcInput);
    auto vClick = [this](const Obj* p)
    {
        const CXPPoint c = cCentre(p);
        vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
        vMouse(MOUSE_LEFT_UP, c.x, c.y);
    };

    // "Create Group" on the canvas, then modules clicked in and out.
    m_nMenuChoice = 1;
    vMouse(MOUSE_RIGHT_DOWN, 500, 400);
    ASSERT_EQ(m_pcCore->m_vecSystemGroups.size(), 1u);
    CSystemGroup* pcGroup = m_pcCore->m_vecSystemGroups[0];
    const int32_t g = pcGroup->ulGetGroupId();
    ASSERT_TRUE(m_pcView->m_bAddToGroupMode);
    vClick(pcModule);
    EXPECT_TRUE(pcGroup->bHasMember(lId, pcDevice->m_ucMAC, 0));
    EXPECT_TRUE(pcModule->bIsSelected());
    EXPECT_FALSE(pcOther->bIsSelected());
    EXPECT_TRUE(m_pcCore->bIsGroupKeptByDevices(PARAMREF_SYSTEM_GROUP, g));
    vClick(pcOther);
    vClick(pcModule);
    EXPECT_FALSE(pcGroup->bHasMember(lId, pcDevice->m_ucMAC, 0));
    EXPECT_FALSE(pcModule->bIsSelected());
    EXPECT_TRUE(pcOther->bIsSelected());
    vClick(pcOther);
    EXPECT_FALSE(pcOther->bIsSelected());
    EXPECT_FALSE(m_pcCore->bIsGroupKeptByDevices(PARAMREF_SYSTEM_GROUP, g));
    // Undo puts the last one back, and its mark with it.
    m_pcCore->vUndo(1);
    EXPECT_TRUE(pcGroup->bHasMember(lId, pcDevice->m_ucMAC, 1));
    EXPECT_TRUE(pcOther->bIsSelected());
    // The group's "Add/Remove Modules" later: its member is marked, and clicked out it is not.
    Obj* pcGroupObject = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_GROUP, g, 0);
    ASSERT_NE(pcGroupObject, nullptr);
    m_nMenuChoice = 2;
    const CXPPoint cGroupAt = cCentre(pcGroupObject);
    vMouse(MOUSE_RIGHT_DOWN, cGroupAt.x, cGroupAt.y);
    ASSERT_TRUE(m_pcView->m_bAddToGroupMode);
    EXPECT_TRUE(pcOther->bIsSelected());
    vClick(pcOther);
    EXPECT_FALSE(pcGroup->bHasMember(lId, pcDevice->m_ucMAC, 1));
    EXPECT_FALSE(pcOther->bIsSelected());

    // "Create Link", then the input clicked in and out.
    m_nMenuChoice = 2;
    vMouse(MOUSE_RIGHT_DOWN, 500, 500);
    ASSERT_EQ(m_pcCore->m_vecLinkGroups.size(), 1u);
    CLinkGroup* pcLink = m_pcCore->m_vecLinkGroups[0];
    ASSERT_TRUE(m_pcView->m_bAddToLinkMode);
    vClick(pcInput);
    EXPECT_TRUE(pcLink->bHasMember(lId, pcDevice->m_ucMAC, 2));
    EXPECT_TRUE(pcInput->bIsSelected());
    EXPECT_FALSE(pcModule->bIsSelected());
    vClick(pcInput);
    EXPECT_FALSE(pcLink->bHasMember(lId, pcDevice->m_ucMAC, 2));
    EXPECT_FALSE(pcInput->bIsSelected());
    vUnregisterRZ8Family();
}

// A unit holds a fixed number of link records: with every one of them taken by other links, a
// click into a new link is refused with the room text and changes nothing; with one free it joins.
TEST_F(SystemViewTest, AUnitWithoutAFreeLinkRecordRefusesTheClickIntoANewLink)
{
    CRZ8Device* pcDevice = pcOnlyAnRZ8();
    ASSERT_NE(pcDevice, nullptr);
    const int32_t lId = pcDevice->m_ulDeviceId;
    pcDevice->m_cCurrentChannels.m_acInputs[2].m_cInputInfo.m_lFlags = CInputInfo::FLAG_SHOWN;
    m_pcView->vAddInputChannelObject(lId, nullptr, 2, ullPos(100, 300));
    Obj* pcInput = m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_INPUT_CHANNEL, 2, lId);
    ASSERT_NE(pcInput, nullptr);
    for (CRZ8LinkGroupSlot& s : pcDevice->m_cCurrentLinkGroups)
        s.cGuid = CGUID(); // a link of its own, not the one made below
    m_nMenuChoice = 2;     // "Create Link"
    vMouse(MOUSE_RIGHT_DOWN, 500, 500);
    ASSERT_EQ(m_pcCore->m_vecLinkGroups.size(), 1u);
    CLinkGroup* pcLink = m_pcCore->m_vecLinkGroups[0];
    ASSERT_TRUE(m_pcView->m_bAddToLinkMode);

    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    const CXPPoint c = cCentre(pcInput);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_LEFT_UP, c.x, c.y);
    EXPECT_EQ(
        vecAlertTexts(nAlerts),
        std::vector<std::string>{"Device already contains the maximum amount of links in the device, or "
                                 "objects in the link"});
    EXPECT_FALSE(pcLink->bHasMember(lId, pcDevice->m_ucMAC, 2));

    pcDevice->m_cCurrentLinkGroups[5].cGuid = CGUID(1);
    vMouse(MOUSE_LEFT_DOWN, c.x, c.y);
    vMouse(MOUSE_LEFT_UP, c.x, c.y);
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_TRUE(pcLink->bHasMember(lId, pcDevice->m_ucMAC, 2));
    vUnregisterRZ8Family();
}

// A small installation: two devices' modules and inputs, a group and a link.
TEST_F(SystemViewTest, Gallery)
{
    m_pcView->vSetGridShown(true);
    m_pcDevice->vSet(ParamRef{7, -2, 100, 102, 0, 0}, PVT_TEXT, 0, "Main L");
    m_pcDevice->vSet(ParamRef{7, -2, 100, 102, 1, 0}, PVT_TEXT, 0, "Main R");
    m_pcDevice->vSet(ParamRef{7, -2, 100, 111, 1, 0}, PVT_INTEGER, 3);
    m_pcDevice->vSet(ParamRef{7, -1, 0, 22, 0, 0}, PVT_TEXT, 0, "Input A");
    m_pcDevice->vSet(ParamRef{7, 0, 401, 405, 0, 0}, PVT_TEXT, 0, "Input A");
    m_pcDevice->vSet(ParamRef{7, -2, 0, 1, 1, 0}, PVT_ONOFF, 1); // Main R muted
    pcModule(0, 40, 40);
    pcModule(1, 200, 40);
    m_pcView->vAddInputChannelObject(7, nullptr, 0, ullPos(40, 160));
    m_pcView->vAddGroupObject(1, CXPPoint{200, 160});
    m_pcView->vAddLinkObject(2, CXPPoint{360, 160});
    m_pcView->pcFindObject(Obj::SYSVIEW_OBJECT_MODULE, 0, 7)->vSetSelected(true);
    m_pcView->vResize(CXPRect{0, 0, 520, 260});
    const QImage img = cRenderPanel(*m_pcView, 520, 260);
    vSaveToGallery("system_view", img);
    // White module, grey input, orange group, blue link, each where it was placed.
    EXPECT_TRUE(bColourNear(img, 120, 60, QColor(255, 255, 255), 40));
    EXPECT_TRUE(bColourNear(img, 130, 170, QColor(211, 211, 211), 40));
    EXPECT_TRUE(bColourNear(img, 206, 166, QColor(255, 157, 0), 40));
    EXPECT_TRUE(bColourNear(img, 366, 166, QColor(0, 108, 250), 40));
}

} // namespace

namespace
{

// The zoomable base over a fixed content: a press on a scroll-bar strip pans with the mouse.
class CFixedZoomPanel : public CZoomableControlPanel
{
public:
    CFixedZoomPanel() : CZoomableControlPanel(g_pCore) {}
    CXPString strGetTitle() override { return CXPString("Zoomable"); }
    CXPPoint cGetContentSize() override { return CXPPoint{2000, 1500}; }
};

TEST_F(SystemViewTest, APressOnABarStripPansByTheMouseMovement)
{
    CFixedZoomPanel p;
    p.vResize(CXPRect{0, 0, 800, 600});
    p.vSetScrollOrigin(0, 500);
    std::vector<CXPRect> v;
    p.vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{790, 100}, 0, v, 0);
    p.vOnMouse(MOUSE_MOVE, CXPPoint{790, 200}, 0, v, 0);
    // 500 - trunc(100 x 1500 / (600 - 30)).
    EXPECT_EQ(p.cGetScrollOrigin().y, 237);
    p.vOnMouse(MOUSE_LEFT_UP, CXPPoint{790, 200}, 0, v, 0);
    EXPECT_FALSE(p.m_bScrollBarPress);
}

} // namespace
