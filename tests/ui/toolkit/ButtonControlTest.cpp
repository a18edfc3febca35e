// Buttons, check boxes and image controls: clicks toggle the parameter through the core with one
// command and one undo step each, the looks follow value, style and enabled state, captions are
// edited in place, and a gallery of the looks is rendered for a person to see.

#include "ToolkitTestSupport.h"

#include "graphics/RecordingContext.h"
#include "graphics/XPImage.h"
#include "model/ModelObjectFactory.h"
#include "platform/InPlaceTextField.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/TextControl.h"

#include <QPointer>
#include <QTemporaryDir>

namespace
{

// The top byte is alpha, followed by red, green and blue.
constexpr uint32_t GREEN = 0xFF00C000;

// Mouse events go through the panel, commands end in the table device, which records them in
// m_vecExecuted, and undo steps are gathered in m_vecUndo. Tear-down runs in a fixed order:
// waiting events are delivered while their receivers still exist, then the view goes, because it
// points to the panel, then the panel, then the base fixture.
class ButtonTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_pcPanel = std::make_unique<CTestPanel>();
        m_pcPanel->vResize(CXPRect{0, 0, 400, 300});
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcView.reset();
        m_pcPanel.reset();
        ToolkitTest::TearDown();
    }

    // The argument order differs from the constructor's: the style comes before the images and the
    // colour here, so that most tests can leave out the rest.
    CButtonControl* pcButton(const CXPRect& r, const ParamRef& ref, uint32_t style = 0,
                             CXPImage* off = nullptr, CXPImage* on = nullptr, uint32_t colour = GREEN)
    {
        return m_pcPanel->pcAdd(new CButtonControl(m_pcPanel.get(), r, ref, off, on, colour, style));
    }

    std::vector<CXPRect> vecMouse(int32_t t, int32_t x, int32_t y)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(t, CXPPoint{x, y}, 0, v, 0);
        return v;
    }
    // A full click is a press and a release at one point; the rectangles of both events are
    // returned together, the press first.
    std::vector<CXPRect> vecClick(int32_t x, int32_t y)
    {
        std::vector<CXPRect> v = vecMouse(MOUSE_LEFT_DOWN, x, y);
        std::vector<CXPRect> w = vecMouse(MOUSE_LEFT_UP, x, y);
        v.insert(v.end(), w.begin(), w.end());
        return v;
    }

    // Needed by the tests that open an in-place editor, because the editor is a child widget of
    // the hosting view. The panel belongs to the fixture; the view is merely pointed at it.
    void vHost()
    {
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(400, 300);
        m_pcView->vSetPanel(m_pcPanel.get());
        m_pcView->show();
    }

    // Qt's processEvents does not run deferred deletions, so they are sent explicitly in between.
    // Without that step a closed editor would still exist, and findChild could return it in place
    // of a new one.
    static void vSettle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // A picture file: a filled square, or bytes that are no picture.
    std::wstring strImageFile(const char* pchName, QColor c)
    {
        // The file lives in the fixture's temporary directory, which is removed with the fixture,
        // so names need to be unique within one test only.
        const QString path = m_cDir.filePath(QString::fromUtf8(pchName));
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(c);
        img.save(path);
        return path.toStdWString();
    }

    std::unique_ptr<CTestPanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
    QTemporaryDir m_cDir;
};

// ---------------------------------------------------------------- clicks

TEST_F(ButtonTest, EachClickTogglesTheParameterWithOneCommandAndOneUndoStep)
{
    const ParamRef r = cRef(7, 2, 4, 3);
    CButtonControl* b = pcButton({10, 10, 60, 30}, r);

    std::vector<CXPRect> dirty = vecClick(20, 20);
    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);
    const CParamValue& v = m_pcDevice->m_vecExecuted[0];
    // Apart from the on/off value the command has to be neutral: number, text and 64-bit value
    // stay at zero or empty, so that nothing stale travels with it.
    EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef, r));
    EXPECT_EQ(v.ulValueType, PVT_ONOFF);
    EXPECT_EQ(v.ulValue, 1u);
    EXPECT_EQ(v.lValue, 0);
    EXPECT_TRUE(v.strValue.bIsEmpty());
    EXPECT_EQ(v.llValue, 0);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].pcOwner, m_pcPanel.get());
    ASSERT_EQ(m_vecUndo[0].vecValues.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 0u); // the value before the click
    // Searched for and not compared as a whole, because the press and the release may both add
    // rectangles.
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), b->m_cRect), dirty.end());

    vecClick(20, 20);
    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 2u);
    EXPECT_EQ(m_pcDevice->m_vecExecuted[1].ulValue, 0u);
    ASSERT_EQ(m_vecUndo.size(), 2u);
    EXPECT_EQ(m_vecUndo[1].vecValues[0].ulValue, 1u);

    // A value that is neither 0 nor 1 counts as off.
    m_pcDevice->vSet(r, PVT_ONOFF, 5);
    vecClick(20, 20);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.back().ulValue, 1u);
}

// A press (or a typed value) whose change left the value as it was (a question cancelled, a change refused, a
// command button that keeps no state) leaves no step on the core's undo stack; the step before it stays the
// one the next undo takes back.
TEST_F(ButtonTest, APressOrACommitThatChangedNothingLeavesNoUndoStep)
{
    // This test needs real undo steps, so it swaps the fixture's core for one made with the
    // model's object factory and gives it a device of its own. The factory is a local object: the
    // previous one has to be put back, and this core replaced, before the test returns.
    CModelObjectFactory cFactory;
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cFactory);
    m_pcCore = std::make_unique<CCore>();
    m_pcDevice = new CTableDevice(7);
    m_pcCore->m_vecDevices.push_back(m_pcDevice);
    const ParamRef rToggle = cRef(7, 2, 4, 3), rCommand = cRef(7, -1, 0, 35);
    pcButton({10, 10, 60, 30}, rToggle);
    pcButton({100, 10, 160, 30}, rCommand);

    vecClick(20, 20); // the toggle: on, one step
    ASSERT_TRUE(m_pcCore->bCanUndo());
    // The step's address is kept and compared later. That proves more than a count would: the
    // newest step is the very same object and not an equal one put in its place.
    CUndoRedoObject* pcToggleStep = m_pcCore->pcGetNewestUndoStep();

    // The command's question is cancelled: its value stays 0.
    m_pcDevice->m_fnAccept = [&](CParamValue& v)
    {
        if (bIsSameParamRef(v.m_cParamRef, rCommand))
            v.ulValue = 0;
    };
    vecClick(110, 20);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 2u) << "the command still ran";
    EXPECT_EQ(m_pcCore->pcGetNewestUndoStep(), pcToggleStep);

    // A command that clears the history itself is left as it made it.
    m_pcDevice->m_fnAccept = [&](CParamValue& v)
    {
        if (bIsSameParamRef(v.m_cParamRef, rCommand))
        {
            v.ulValue = 0;
            // The history is cleared while the click is still being handled, so the step of this
            // click is gone as well when control returns to the button. The button must cope with
            // that and add nothing afterwards.
            m_pcCore->vClearUndoRedo();
        }
    };
    vecClick(110, 20);
    EXPECT_FALSE(m_pcCore->bCanUndo());

    // A value typed into a box over the value it holds is no change either.
    const ParamRef rLevel = cRef(7, 1, 0, 2);
    m_pcDevice->vSet(rLevel, PVT_LEVEL, 0);
    // The level is held in hundredths of the number typed: -300 is what \"-3\" means, so the first
    // commit changes nothing. \"-4\" becomes -400 and makes a step, and undoing it brings back
    // -300.
    m_pcDevice->m_mapValues[rLevel].lValue = -300;
    auto* pcBox = m_pcPanel->pcAdd(new CTextControl(m_pcPanel.get(), {20, 100, 100, 120}, rLevel, -3000, 1500,
                                                    nullptr, CTextControl::STYLE_DB_ONE_DECIMAL));
    // Stands in for an open editor, since no view hosts the panel here; it is set again before the
    // second commit.
    pcBox->m_bEditing = 1;
    pcBox->vSetValueFromText(CXPString("-3"));
    EXPECT_FALSE(m_pcCore->bCanUndo());
    pcBox->m_bEditing = 1;
    pcBox->vSetValueFromText(CXPString("-4"));
    EXPECT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    EXPECT_EQ(m_pcCore->cGetParameter(rLevel).lValue, -300);

    // The toggle's steps are kept, and the first undo takes back the last press that changed anything.
    vecClick(20, 20);
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    EXPECT_EQ(m_pcCore->cGetParameter(rToggle).ulValue, 1u);

    pcSetCoreObjectFactory(pcPrevious);
    // Destroys the core made above while its factory is still alive, and leaves the fixture an
    // ordinary core for its tear-down.
    m_pcCore = std::make_unique<CCore>();
}

TEST_F(ButtonTest, WithoutUndoStyleAClickChangesTheValueButRecordsNothing)
{
    pcButton({10, 10, 60, 30}, cRef(7, 2, 4, 3), CButtonControl::STYLE_NO_UNDO);
    vecClick(20, 20);
    // The style takes away the undo step and not the command, which still reaches the device.
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(ButtonTest, PressThenLeaveThenReleaseElsewhereIsNoClick)
{
    CButtonControl* b = pcButton({10, 10, 60, 30}, cRef(7, 2, 4, 3));
    // The pointer is moved onto the button first, so that the panel knows it as hovered and can
    // tell it when the pointer leaves. Leaving is what clears the pressed state.
    vecMouse(MOUSE_MOVE, 20, 20);
    vecMouse(MOUSE_LEFT_DOWN, 20, 20);
    EXPECT_EQ(b->m_bPressed, 1);
    const std::vector<CXPRect> left = vecMouse(MOUSE_MOVE, 200, 200);
    EXPECT_EQ(b->m_bPressed, 0);
    EXPECT_EQ(left, (std::vector<CXPRect>{b->m_cRect}));
    vecMouse(MOUSE_LEFT_UP, 200, 200);
    // Coming back and releasing over the button is no click either.
    vecMouse(MOUSE_MOVE, 20, 20);
    vecMouse(MOUSE_LEFT_UP, 20, 20);
    EXPECT_TRUE(m_pcDevice->m_vecExecuted.empty());
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(ButtonTest, ADoubleClickTogglesOnceUnlessTheStyleGivesItASecondAction)
{
    const ParamRef r = cRef(7, 2, 4, 3);
    const ParamRef r2 = cRef(7, 2, 4, 9);
    pcButton({10, 10, 60, 30}, r);
    // The same four events are sent to both buttons of this test. The first button answers with
    // one command, the second, which has the style and a second reference, with two.
    for (int32_t t : {1, 2, 7, 2})
        vecMouse(t, 20, 20);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);

    // The old button has to go, because it covers the same spot and the earlier control would take
    // the events. The two logs are emptied so that the counts start again from zero.
    m_pcPanel->vDeleteControls();
    m_pcDevice->m_vecExecuted.clear();
    m_vecUndo.clear();
    m_pcPanel->pcAdd(new CButtonControl(m_pcPanel.get(), {10, 10, 60, 30}, r, nullptr, nullptr, GREEN,
                                        CButtonControl::STYLE_DOUBLE_CLICK, r2));
    for (int32_t t : {1, 2, 7, 2})
        vecMouse(t, 20, 20);
    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 2u);
    EXPECT_TRUE(bIsSameParamRef(m_pcDevice->m_vecExecuted[0].m_cParamRef, r));
    EXPECT_TRUE(bIsSameParamRef(m_pcDevice->m_vecExecuted[1].m_cParamRef, r2));
    ASSERT_EQ(m_vecUndo.size(), 2u);
    EXPECT_TRUE(bIsSameParamRef(m_vecUndo[1].vecValues[0].m_cParamRef, r2));
}

TEST_F(ButtonTest, AButtonThatMayNotEditOrIgnoresClicksDoesNothing)
{
    const ParamRef r = cRef(7, 2, 4, 3);
    CButtonControl* locked = pcButton({10, 10, 60, 30}, r, CButtonControl::STYLE_DOUBLE_CLICK);
    CButtonControl* deaf = pcButton({10, 50, 60, 70}, cRef(7, 2, 4, 4), CButtonControl::STYLE_IGNORE_CLICKS);
    // The two buttons are silent for different reasons: the first because the device disables its
    // parameter, the second through its style alone. bIsLocked reports the former, which is why
    // the second is not locked.
    m_pcDevice->m_setDisabled.insert(r);
    EXPECT_TRUE(vecMouse(MOUSE_LEFT_DOWN, 20, 20).empty());
    EXPECT_EQ(locked->m_bPressed, 0);
    vecMouse(MOUSE_LEFT_UP, 20, 20);
    vecMouse(MOUSE_DOUBLE_CLICK, 20, 20);
    vecClick(20, 60);
    EXPECT_EQ(deaf->m_bPressed, 0);
    EXPECT_TRUE(m_pcDevice->m_vecExecuted.empty());
    EXPECT_TRUE(m_vecUndo.empty());
    EXPECT_TRUE(locked->bIsLocked());
    EXPECT_FALSE(deaf->bIsLocked());
}

TEST_F(ButtonTest, PanelCommandsTakeTheirPanelsOwnUndoStepAndAreNotToggled)
{
    auto* rz8 = new CTableDevice(8, 8);
    m_pcCore->m_vecDevices.push_back(rz8);
    const ParamRef view = cRef(8, -1, 0, 12);
    // With this flag the test panel answers that it takes the undo step itself and counts it, so
    // the ordinary undo log has to stay empty for its commands.
    m_pcPanel->m_bOwnUndo = true;
    pcButton({10, 10, 60, 30}, view);
    pcButton({10, 50, 60, 70}, cRef(7, -1, 0, 12)); // not an RZ8 device
    pcButton({10, 90, 60, 110}, cRef(8, -1, 0, 13), CButtonControl::STYLE_NO_UNDO);

    vecClick(20, 20);
    EXPECT_EQ(m_pcPanel->m_nOwnUndoSteps, 1);
    EXPECT_TRUE(m_vecUndo.empty());
    ASSERT_EQ(rz8->m_vecExecuted.size(), 1u);
    EXPECT_EQ(rz8->m_vecExecuted[0].ulValue, 1u);
    // Clicked again it sends 1 again, not the toggled 0 (which the core drops as no change).
    vecClick(20, 20);
    EXPECT_EQ(m_pcPanel->m_nOwnUndoSteps, 2);
    EXPECT_EQ(rz8->m_vecExecuted.size(), 1u);

    // The method is the same as on the first button, but on device 7 it is an ordinary parameter:
    // the step goes to the ordinary log and the panel's count stands still.
    vecClick(20, 60);
    EXPECT_EQ(m_pcPanel->m_nOwnUndoSteps, 2);
    EXPECT_EQ(m_vecUndo.size(), 1u);

    vecClick(20, 100); // without undo the panel is not asked
    EXPECT_EQ(m_pcPanel->m_nOwnUndoSteps, 2);
    EXPECT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(rz8->m_vecExecuted.back().ulValue, 1u);

    // A system group command of a group that does not exist: the core disables it, so the click
    // neither asks the panel nor records a step.
    pcButton({10, 130, 60, 150}, cRef(PARAMREF_SYSTEM_GROUP, -1, -3, 3));
    vecClick(20, 140);
    EXPECT_EQ(m_pcPanel->m_nOwnUndoSteps, 2);
    EXPECT_EQ(m_vecUndo.size(), 1u);
}

TEST_F(ButtonTest, ParameterChangesMatchTheButtonsReference)
{
    const ParamRef wide = cRef(7, 2, 1, 1, 0, 3);
    const ParamRef obj1Other = cRef(7, 2, 1, 4, 0, 3);
    const ParamRef exact = cRef(7, 2, 5, 1, 0, 3);
    // Object 1 with method 1 is the loose case: device, channel, object and ulExData2 have to
    // agree, while method and ulExData1 are ignored. A reference to method 8 with ulExData1 5
    // therefore matches. Method 4 of the same object and the button on object 5 get no such
    // freedom.
    struct
    {
        ParamRef own;
        ParamRef changed;
        bool bMatch;
    } cases[] = {
        {wide, cRef(7, 2, 1, 8, 5, 3), true},  // any method and ulExData1 of object 1
        {wide, cRef(7, 2, 1, 1, 0, 4), false}, // another ulExData2
        {wide, cRef(7, 3, 1, 1, 0, 3), false}, // another channel
        {wide, cRef(6, 2, 1, 1, 0, 3), false}, // another device
        {wide, cRef(7, 2, 2, 1, 0, 3), false}, // another object
        {obj1Other, obj1Other, true},          // other object-1 buttons compare all words
        {obj1Other, cRef(7, 2, 1, 5, 0, 3), false},
        {exact, exact, true},
        {exact, cRef(7, 2, 5, 1, 0, 4), false},
    };
    for (const auto& t : cases)
    {
        // Built on the stack and not passed to pcAdd, so the panel does not route to it; the
        // matching is asked of the button directly.
        CButtonControl b(m_pcPanel.get(), {0, 0, 10, 10}, t.own, nullptr, nullptr, GREEN, 0);
        EXPECT_EQ(b.bIsParamRef(CParamValue(t.changed)), t.bMatch)
            << t.own.ulObj << "/" << t.own.ulMthd << " vs " << t.changed.ulChIdx << "/" << t.changed.ulObj
            << "/" << t.changed.ulMthd << "/" << t.changed.ulExData2;
    }
    CButtonControl b(m_pcPanel.get(), {0, 0, 10, 10}, exact, nullptr, nullptr, GREEN, 0);
    EXPECT_EQ(b.cOnParamChanged(CParamValue(exact)), (CXPRect{0, 0, 10, 10}));
    // A hidden button still matches its parameter but returns an empty rectangle, so nothing is
    // redrawn for it.
    b.vSetVisible(false);
    EXPECT_EQ(b.cOnParamChanged(CParamValue(exact)), CXPRect{});
    EXPECT_EQ(b.strGetClassName(), "CButtonControl");
}

// ---------------------------------------------------------------- caption editing

TEST_F(ButtonTest, ADoubleClickEditsTheCaptionAndTheCommitReadsBackTheAcceptedName)
{
    const ParamRef r = cRef(7, 2, 4, 3);
    const ParamRef name = cRef(7, 2, 0, 20);
    m_pcDevice->vSet(name, PVT_TEXT, 0, "Input 1");
    // The device shortens the name it is given. This makes the typed text differ from the stored
    // one, so the test can tell which of them the button shows afterwards.
    m_pcDevice->m_fnAccept = [&](CParamValue& v)
    {
        if (bIsSameParamRef(v.m_cParamRef, name))
            v.strValue = CXPString(v.strValue.sGetString().substr(0, 8)); // the device keeps 8 characters
    };
    auto* b = m_pcPanel->pcAdd(new CButtonControl(m_pcPanel.get(), {10, 10, 110, 30}, r, nullptr, nullptr,
                                                  GREEN, CButtonControl::STYLE_DOUBLE_CLICK, name));
    b->m_strCaption = CXPString("Input 1");
    // Besides this flag the button needs the double-click style and a second reference, here the
    // name, which the editor reads and writes in place of the on/off parameter.
    b->m_bCaptionEditable = 1;
    vHost();

    for (int32_t t : {1, 2, 7, 2})
        vecMouse(t, 20, 20);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 1u); // the first click toggled; the double click edits
    EXPECT_EQ(b->m_bEditing, 1);
    QPointer<CInPlaceTextField> field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("Input 1"));
    // CXPRect holds two corners and QRect a corner and a size, so {10, 10, 110, 30} becomes 100 by
    // 20: the field covers the button exactly.
    EXPECT_EQ(field->geometry(), QRect(10, 10, 100, 20));
    EXPECT_EQ(field->font().pixelSize(), 10);

    // Forgets the messages sent while the editor was opened; the single redraw expected below then
    // belongs to the commit.
    m_cPlatform.vClearMessages();
    QTest::keyClicks(field.data(), "Kick drum left");
    QTest::keyClick(field.data(), Qt::Key_Return);
    vSettle();
    EXPECT_TRUE(field.isNull());
    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 2u);
    EXPECT_EQ(m_pcDevice->m_vecExecuted[1].ulValueType, PVT_TEXT);
    // The typed text replaced \"Input 1\" and was not appended to it, and it is sent to the device
    // in full. The caption is then read back, which gives the first eight characters, \"Kick
    // dru\".
    EXPECT_EQ(m_pcDevice->m_vecExecuted[1].strValue, "Kick drum left");
    EXPECT_EQ(b->m_strCaption, "Kick dru");
    // The new caption is redrawn although the commit ran outside any event.
    const auto msgs = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(*msgs[0].pcRect(), b->m_cRect);
}

TEST_F(ButtonTest, EscapeLeavesTheCaptionAndTabMovesToTheNextTextControl)
{
    const ParamRef name = cRef(7, 2, 0, 20);
    m_pcDevice->vSet(name, PVT_TEXT, 0, "A");
    auto* b =
        m_pcPanel->pcAdd(new CButtonControl(m_pcPanel.get(), {10, 10, 110, 30}, cRef(7, 2, 4, 3), nullptr,
                                            nullptr, GREEN, CButtonControl::STYLE_DOUBLE_CLICK, name),
                         true);
    auto* next = m_pcPanel->pcAdd(new CProbeControl(m_pcPanel.get(), {10, 40, 110, 60}), true);
    b->m_strCaption = CXPString("A");
    vHost();
    // The Tab key moves on from the panel's focus control, so the button has to hold the focus
    // before its editor opens.
    m_pcPanel->m_pcFocusControl = b;

    b->vBeginEdit();
    QPointer<CInPlaceTextField> field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field.data(), "B");
    QTest::keyClick(field.data(), Qt::Key_Escape);
    // The closed field must really be gone here, as the next findChild would otherwise find it and
    // not the second editor.
    vSettle();
    EXPECT_TRUE(m_pcDevice->m_vecExecuted.empty());
    EXPECT_EQ(b->m_strCaption, "A");
    EXPECT_EQ(next->m_nBeginEdit, 0);

    b->vBeginEdit(); // the same delegate, reset
    field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field.data(), "C");
    QTest::keyClick(field.data(), Qt::Key_Tab);
    vSettle();
    // Tab commits first and then moves on: the caption already holds the new text when the next
    // control begins its edit.
    EXPECT_EQ(b->m_strCaption, "C");
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, next);
    EXPECT_EQ(next->m_nBeginEdit, 1);
}

TEST_F(ButtonTest, APinCaptionEditorTakesOnlyDigits)
{
    const ParamRef pin = cRef(7, -1, 0, 30);
    auto* b = m_pcPanel->pcAdd(new CButtonControl(m_pcPanel.get(), {10, 10, 110, 30}, cRef(7, 2, 4, 3),
                                                  nullptr, nullptr, GREEN, 0, pin));
    // This value type makes the editor filter what is typed. From \"12ab34567\" the letters are
    // dropped, leaving seven digits, and the seventh is refused because the length stops at six.
    b->m_iValueType = 6;
    vHost();
    b->vBeginEdit();
    QPointer<CInPlaceTextField> field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field.data(), "12ab34567");
    EXPECT_EQ(field->strGetText(), "123456");
    // A button made without a second reference still gets an editor.
    auto* plain = pcButton({10, 50, 110, 70}, cRef(7, 2, 4, 4));
    // Closes the first editor and lets it be deleted, so that the field found at the end can only
    // be the one of the plain button.
    QTest::keyClick(field.data(), Qt::Key_Escape);
    vSettle();
    plain->vBeginEdit();
    EXPECT_TRUE(m_pcView->findChild<CInPlaceTextField*>());
}

// ---------------------------------------------------------------- drawing

class ButtonLookTest : public ButtonTest
{
protected:
    // Painted on black, so a pixel that no control covers reads as (0, 0, 0), and translucent
    // layers have a known base.
    QImage cRender() { return cRenderPanel(*m_pcPanel, 400, 300, Qt::black); }
};

TEST_F(ButtonLookTest, OnAndOffLooksFollowValueStyleAndEnabledState)
{
    const ParamRef on = cRef(7, 0, 4, 1);
    const ParamRef off = cRef(7, 0, 4, 2);
    const ParamRef locked = cRef(7, 0, 4, 3);
    m_pcDevice->vSet(on, PVT_ONOFF, 1);
    m_pcDevice->vSet(locked, PVT_ONOFF, 1);
    m_pcDevice->m_setDisabled.insert(locked);
    const uint32_t colour = 0xFF00C8FF;
    // The buttons stand 60 pixels apart, so one row of probe points at their centres, x = 35, 95,
    // 155 and so on, reads them in the order given here.
    pcButton({10, 10, 60, 40}, on, 0, nullptr, nullptr, colour);                                 // on
    pcButton({70, 10, 120, 40}, off, 0, nullptr, nullptr, colour);                               // off
    pcButton({130, 10, 180, 40}, on, CButtonControl::STYLE_NEVER_ON, nullptr, nullptr, colour);  // never on
    pcButton({190, 10, 240, 40}, off, CButtonControl::STYLE_INVERTED, nullptr, nullptr, colour); // inverted
    pcButton({250, 10, 300, 40}, off, CButtonControl::STYLE_OUTLINE_OFF, nullptr, nullptr, colour); // outline
    pcButton({310, 10, 360, 40}, locked, 0, nullptr, nullptr, colour);                              // locked

    const QImage img = cRender();
    // The off look is the on colour with its channels halved: 200 becomes 100 and 255 becomes 127.
    // Under the veil of the locked button the halved channels are raised by 64, which gives 64,
    // 164 and 191.
    const QColor full(0, 200, 255), half(0, 100, 127);
    EXPECT_TRUE(bColourNear(img, 35, 25, full));
    EXPECT_TRUE(bColourNear(img, 95, 25, half));
    EXPECT_TRUE(bColourNear(img, 155, 25, half));
    EXPECT_TRUE(bColourNear(img, 215, 25, full));
    EXPECT_TRUE(bColourNear(img, 275, 25, QColor(0, 0, 0)));         // the outline leaves the middle
    EXPECT_TRUE(bColourNear(img, 252, 25, full, 40));                // and strokes the edge
    EXPECT_TRUE(bColourNear(img, 335, 25, QColor(64, 164, 191), 8)); // grey veil over the on colour
}

TEST_F(ButtonLookTest, HoverShadeAndFocusRing)
{
    const ParamRef r = cRef(7, 0, 4, 2);
    CButtonControl* hovered = pcButton({10, 10, 60, 40}, r, 0, nullptr, nullptr, 0xFF404040);
    CButtonControl* plain = pcButton({70, 10, 120, 40}, r, 0, nullptr, nullptr, 0xFF404040);
    CButtonControl* noHover =
        pcButton({130, 10, 180, 40}, r, CButtonControl::STYLE_NO_HOVER, nullptr, nullptr, 0xFF404040);
    // The buttons are entered directly and not through the panel, since the panel keeps one
    // hovered control and this picture needs two.
    hovered->cOnMouseEnter();
    noHover->cOnMouseEnter();
    m_pcPanel->m_pcFocusControl = plain;
    QImage img = cRender();
    // Half of grey 64 is 32; a white veil at 0.3 over it gives about 99.
    EXPECT_TRUE(bColourNear(img, 35, 25, QColor(99, 99, 99), 4));
    EXPECT_TRUE(bColourNear(img, 155, 25, QColor(32, 32, 32), 2));
    // Read on the button's top edge, where the ring is drawn; the next check shows that the middle
    // keeps its plain off colour.
    EXPECT_TRUE(bColourNear(img, 95, 10, QColor(255, 255, 255), 60)); // white ring (base highlight)
    EXPECT_TRUE(bColourNear(img, 95, 25, QColor(32, 32, 32), 2));

    hovered->m_bPressed = 1; // darker veil while pressed
    img = cRender();
    EXPECT_TRUE(bColourNear(img, 35, 25, QColor(53, 53, 53), 4));
}

TEST_F(ButtonLookTest, ImagesAreDrawnPlainFadedWhenLockedOrTinted)
{
    // The buttons are given pointers to the images, so the images have to stay alive until the
    // picture is rendered.
    CXPImage red(strImageFile("red.png", QColor(255, 0, 0)));
    CXPImage white(strImageFile("white.png", QColor(255, 255, 255)));
    const ParamRef on = cRef(7, 0, 4, 1);
    const ParamRef locked = cRef(7, 0, 4, 3);
    m_pcDevice->vSet(on, PVT_ONOFF, 1);
    m_pcDevice->m_setDisabled.insert(locked);
    pcButton({10, 10, 40, 40}, on, 0, &red, &white);                                    // on image
    pcButton({50, 10, 80, 40}, locked, 0, &red, &white);                                // off image, faded
    pcButton({90, 10, 120, 40}, on, CButtonControl::STYLE_TINT_ON_IMAGE, &red, &white); // tinted
    CButtonControl* inset = pcButton({130, 10, 230, 40}, on, CButtonControl::STYLE_INSET_RIGHT, &red, &white);
    inset->m_iImageInsetRight = 70;
    inset->m_strCaption = CXPString("Mute");

    const QImage img = cRender();
    EXPECT_TRUE(bColourNear(img, 25, 25, QColor(255, 255, 255)));
    // The locked button has no value set and so shows its off image. Red is faded to about 0.3
    // over black: 255 * 0.3 is 77 after rounding.
    EXPECT_TRUE(bColourNear(img, 65, 25, QColor(77, 0, 0), 4));
    // The tint is a fixed colour, 0x009CBE, and not the button's own green: the white image takes
    // it on unchanged.
    EXPECT_TRUE(bColourNear(img, 105, 25, QColor(0, 156, 190), 4));
    EXPECT_TRUE(bColourNear(img, 145, 25, QColor(255, 255, 255)));
    // The inset is taken off the right side: 230 - 70 = 160, which leaves a square of 30 by 30 for
    // the image and the rest for the caption.
    EXPECT_EQ(inset->cGetImageRect(), (CXPRect{130, 10, 160, 40}));
}

TEST_F(ButtonLookTest, Gallery)
{
    CXPImage icon(strImageFile("icon.png", QColor(240, 240, 240)));
    const ParamRef on = cRef(7, 0, 4, 1);
    const ParamRef off = cRef(7, 0, 4, 2);
    const ParamRef locked = cRef(7, 0, 4, 3);
    m_pcDevice->vSet(on, PVT_ONOFF, 1);
    m_pcDevice->m_setDisabled.insert(locked);
    m_pcPanel->m_bBackground = true;

    struct
    {
        const char* caption;
        ParamRef ref;
        uint32_t style;
        bool image;
    } looks[] = {
        {"On", on, 0, false},
        {"Off", off, 0, false},
        {"Outline", off, CButtonControl::STYLE_OUTLINE_OFF, false},
        {"Inverted", on, CButtonControl::STYLE_INVERTED, false},
        {"Locked", locked, 0, false},
        {"Hover", off, 0, false},
        {"Focus", off, 0, false},
        {"Icon", on, CButtonControl::STYLE_INSET_RIGHT | CButtonControl::STYLE_FILL_BEHIND_IMAGE, true},
        {"Tinted", on, CButtonControl::STYLE_TINT_ON_IMAGE | CButtonControl::STYLE_INSET_RIGHT, true},
        {"Faded", locked, CButtonControl::STYLE_INSET_RIGHT, true},
    };
    // Three looks fit in a row: x runs over 10, 110 and 210, and at 310 it goes back to 10 while y
    // grows by 36. Ten looks end in a fourth row at y = 118.
    int x = 10;
    int y = 10;
    for (const auto& l : looks)
    {
        CButtonControl* b = pcButton({x, y, x + 90, y + 26}, l.ref, l.style, l.image ? &icon : nullptr,
                                     l.image ? &icon : nullptr, 0xFF009CBE);
        b->m_strCaption = CXPString(l.caption);
        // Leaves 90 - 64 = 26 pixels for the image in the inset styles, as wide as the button is
        // high.
        b->m_iImageInsetRight = 64;
        // Hover and focus come neither from the parameter nor from the style, so these two looks
        // are put into their state by hand.
        if (std::string(l.caption) == "Hover")
            b->cOnMouseEnter();
        if (std::string(l.caption) == "Focus")
            m_pcPanel->m_pcFocusControl = b;
        x += 100;
        if (x > 300)
        {
            x = 10;
            y += 36;
        }
    }
    y += 46;
    const ParamRef boxOn = cRef(7, 0, 5, 1);
    m_pcDevice->vSet(boxOn, PVT_ONOFF, 1);
    m_pcPanel->pcAdd(
        new CCheckBoxControl(m_pcPanel.get(), CXPString("Link"), boxOn, {10, y, 120, y + 14}, 0x440000));
    m_pcPanel->pcAdd(
        new CCheckBoxControl(m_pcPanel.get(), CXPString("Unlinked"), off, {130, y, 240, y + 14}, 0x440000));
    m_pcPanel->pcAdd(
        new CCheckBoxControl(m_pcPanel.get(), CXPString("Locked"), locked, {250, y, 380, y + 14}, 0x40001));
    y += 24;
    // The file does not exist, so the second image control leaves its place empty in the picture.
    CXPImage broken(std::wstring(L"/nonexistent/logo.png"));
    m_pcPanel->pcAdd(new CImageControl(m_pcPanel.get(), {10, y, 42, y + 32}, ParamRef{}, &icon, 0));
    m_pcPanel->pcAdd(new CImageControl(m_pcPanel.get(), {52, y, 84, y + 32}, ParamRef{}, &broken, 0));

    // y is 188 by now, and the images end at 220, which leaves a margin of 10 below them.
    const QImage img = cRenderPanel(*m_pcPanel, 400, y + 42);
    vSaveToGallery("toolkit_buttons", img);
    EXPECT_FALSE(img.isNull());
}

TEST_F(ButtonLookTest, GalleryOfAHostedPanelWithACaptionBeingEdited)
{
    const ParamRef name = cRef(7, 2, 0, 20);
    m_pcDevice->vSet(name, PVT_TEXT, 0, "Input 1");
    m_pcPanel->m_bBackground = true;
    auto* b =
        m_pcPanel->pcAdd(new CButtonControl(m_pcPanel.get(), {20, 20, 140, 46}, cRef(7, 2, 4, 3), nullptr,
                                            nullptr, 0xFF009CBE, CButtonControl::STYLE_DOUBLE_CLICK, name));
    b->m_strCaption = CXPString("Input 1");
    b->m_bCaptionEditable = 1;
    auto* other = pcButton({160, 20, 280, 46}, cRef(7, 2, 4, 4), 0, nullptr, nullptr, 0xFF009CBE);
    other->m_strCaption = CXPString("Mute");
    vHost();
    b->vBeginEdit();
    // Grabbing the view paints its child widgets too, which is needed here: painting the panel
    // alone would leave out the editor field.
    const QImage img = m_pcView->grab().toImage();
    vSaveToGallery("toolkit_caption_editor", img);
    // The field covers the button in white; the other button shows its colour.
    EXPECT_TRUE(bColourNear(img, 130, 33, QColor(255, 255, 255)));
    // The button is off, so its colour (0, 156, 190) appears halved.
    EXPECT_TRUE(bColourNear(img, 270, 33, QColor(0, 78, 95), 8));
}

// ---------------------------------------------------------------- check boxes

TEST_F(ButtonTest, OnlyAPressOnTheBoxTogglesTheCheckBox)
{
    const ParamRef r = cRef(7, 1, 6, 2);
    auto* box =
        m_pcPanel->pcAdd(new CCheckBoxControl(m_pcPanel.get(), CXPString("Link"), r, {10, 10, 110, 24}, 0));
    // The tick box is a square as high as the control, 14 here, at its left end; the rest of the
    // width is caption and does not react.
    EXPECT_EQ(box->cGetBoxRect(), (CXPRect{10, 10, 24, 24}));
    vecMouse(MOUSE_LEFT_DOWN, 60, 15); // caption
    EXPECT_TRUE(m_pcDevice->m_vecExecuted.empty());
    std::vector<CXPRect> dirty = vecMouse(MOUSE_LEFT_DOWN, 24, 24); // box corner, edges included
    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);
    EXPECT_EQ(m_pcDevice->m_vecExecuted[0].ulValueType, PVT_ONOFF);
    EXPECT_EQ(m_pcDevice->m_vecExecuted[0].ulValue, 1u);
    EXPECT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(dirty.back(), box->m_cRect);
    // The box acts on the press, unlike a button, so neither the release nor a double click adds a
    // command. The next press sends 0 again.
    vecMouse(MOUSE_LEFT_UP, 24, 24);
    vecMouse(MOUSE_DOUBLE_CLICK, 15, 15);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);
    vecMouse(MOUSE_LEFT_DOWN, 15, 15);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.back().ulValue, 0u);

    // Box on the right, no undo; refused while the parameter may not be edited.
    auto* right = m_pcPanel->pcAdd(new CCheckBoxControl(m_pcPanel.get(), CXPString("Lock"), cRef(7, 1, 6, 3),
                                                        {10, 40, 110, 54}, 0x40003));
    // On the right the square starts at 110 - 14 = 96.
    EXPECT_EQ(right->cGetBoxRect(), (CXPRect{96, 40, 110, 54}));
    m_vecUndo.clear();
    vecMouse(MOUSE_LEFT_DOWN, 100, 45);
    // Two commands came from the first box and one from this one; the count has to stay at three
    // once the parameter is disabled.
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 3u);
    EXPECT_TRUE(m_vecUndo.empty());
    m_pcDevice->m_setDisabled.insert(cRef(7, 1, 6, 3));
    vecMouse(MOUSE_LEFT_DOWN, 100, 45);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), 3u);
}

TEST_F(ButtonTest, ATickedBoxShowsACheckMarkAndALockedOneNoTickAndHalvedColours)
{
    const ParamRef r = cRef(7, 1, 6, 2);
    m_pcDevice->vSet(r, PVT_ONOFF, 1);
    auto* box =
        m_pcPanel->pcAdd(new CCheckBoxControl(m_pcPanel.get(), CXPString(""), r, {10, 10, 30, 30}, 0));
    // Ticked: a check mark, with the box's inside left clear round it (a filled square would
    // read as "on" or "off" only beside another box).
    QImage img = cRenderPanel(*m_pcPanel, 100, 50, Qt::black);
    // The points are picked by the shape of the mark: (22, 20) lies on it, while (13, 13) and (27,
    // 27) lie in opposite corners of the box, which a filled square would cover.
    EXPECT_TRUE(bColourNear(img, 22, 20, QColor(255, 255, 255), 40)); // on the mark
    EXPECT_TRUE(bColourNear(img, 13, 13, QColor(0, 0, 0), 10));       // inside, off the mark
    EXPECT_TRUE(bColourNear(img, 27, 27, QColor(0, 0, 0), 10));
    EXPECT_TRUE(bColourNear(img, 10, 20, QColor(255, 255, 255), 30)); // outline
    m_pcDevice->vSet(r, PVT_ONOFF, 0);
    img = cRenderPanel(*m_pcPanel, 100, 50, Qt::black);
    EXPECT_TRUE(bColourNear(img, 22, 20, QColor(0, 0, 0), 10));
    EXPECT_TRUE(bColourNear(img, 10, 20, QColor(255, 255, 255), 30));

    // The value is on again, so the missing tick is due to the lock alone. The white outline drops
    // to half, 255 to 127.
    m_pcDevice->vSet(r, PVT_ONOFF, 1);
    m_pcDevice->m_setDisabled.insert(r);
    img = cRenderPanel(*m_pcPanel, 100, 50, Qt::black);
    EXPECT_TRUE(bColourNear(img, 22, 20, QColor(0, 0, 0)));
    EXPECT_TRUE(bColourNear(img, 10, 20, QColor(127, 127, 127), 30));
    // The check box does not report a class name of its own; code that tells controls apart by
    // name sees the base class.
    EXPECT_EQ(box->strGetClassName(), "CBaseControl");
}

TEST_F(ButtonTest, CheckBoxCaptionFlagsFollowTheAlignmentBits)
{
    // Two groups of bits act independently. 0x40000 and 0x100000 set the last digit to 1 or 4,
    // otherwise it is 2, and 0x40000 wins when both are set. 0x200000 and 0x800000 turn the A
    // before it into 9 or C, and 0x200000 wins. Wrapping replaces the A0 part by 0x120 and keeps
    // the last digit, which gives 0x121.
    struct
    {
        uint32_t style;
        uint32_t flags;
    } cases[] = {
        {0, 0xA2},
        {0x40000, 0xA1},
        {0x100000, 0xA4},
        {0x140000, 0xA1},
        {0x200000, 0x92},
        {0x800000, 0xC2},
        {0xA00000, 0x92},
        {0x440000, 0xA1},
        // A wrapping caption: broken at words within its room.
        {0x440000 | CCheckBoxControl::STYLE_CAPTION_WRAP, 0x121},
    };
    for (const auto& t : cases)
    {
        CCheckBoxControl box(m_pcPanel.get(), CXPString("x"), ParamRef{}, {0, 0, 50, 10}, t.style);
        EXPECT_EQ(box.ulGetCaptionFlags(), t.flags) << std::hex << t.style;
    }
}

TEST_F(ButtonTest, AWrappingCaptionTakesTwoLinesBesideAOneLineBox)
{
    // 60 wide, 26 high: "Display Module" does not fit on one line beside a tick box.
    const ParamRef r = cRef(7, 1, 6, 2);
    auto* box = m_pcPanel->pcAdd(new CCheckBoxControl(m_pcPanel.get(), CXPString("Display Module"), r,
                                                      {10, 10, 70, 36},
                                                      0x440000 | CCheckBoxControl::STYLE_CAPTION_WRAP));
    box->m_cTextStyle.m_iSize = 800;
    // The tick box is one line (15) high, in the control's middle; a press there toggles.
    EXPECT_EQ(box->cGetBoxRect(), (CXPRect{10, 15, 25, 30}));
    vecMouse(MOUSE_LEFT_DOWN, 17, 22);
    ASSERT_EQ(m_pcDevice->m_vecExecuted.size(), 1u);
    EXPECT_EQ(m_pcDevice->m_vecExecuted[0].ulValue, 1u);

    // Drawn whole, on two lines; without the style the same box cuts its caption.
    for (const bool bWrap : {true, false})
    {
        box->m_ulStyle = 0x440000 | (bWrap ? uint32_t(CCheckBoxControl::STYLE_CAPTION_WRAP) : 0u);
        std::vector<std::string> vecCut;
        // The observer reports captions that did not fit. It writes to a vector of this pass of
        // the loop, so the previous observer is put back straight after the drawing, before the
        // vector goes out of scope.
        const TextCutObserver fnPrevious =
            fnSetTextCutObserver([&](const std::string& str, const CXPRect&) { vecCut.push_back(str); });
        CRecordingContext c(100, 50);
        box->vDraw(c, box->m_cRect);
        fnSetTextCutObserver(fnPrevious);
        std::vector<std::string> vecLines;
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
            vecLines.push_back(d.strText);
        if (bWrap)
        {
            EXPECT_TRUE(vecCut.empty());
            // Each line arrives as a text call of its own. The break comes after the space, which
            // stays at the end of the first line.
            EXPECT_EQ(vecLines, (std::vector<std::string>{"Display ", "Module"}));
        }
        else
            EXPECT_EQ(vecCut, (std::vector<std::string>{"Display Module"}));
    }
}

// ---------------------------------------------------------------- image controls

TEST_F(ButtonTest, AnImageControlReactsToNothingAndAFailedImageDrawsNothing)
{
    CXPImage good(strImageFile("logo.png", QColor(255, 0, 0)));
    const QString garbagePath = m_cDir.filePath(QStringLiteral("garbage.png"));
    {
        // The inner block closes the file, so the bytes are on disk before the image is loaded
        // from it. The name and the first bytes look like a PNG, and the content behind them does
        // not decode.
        QFile f(garbagePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG not really");
    }
    CXPImage garbage(garbagePath.toStdWString());
    CXPImage missing(std::wstring(L"/nonexistent/logo.png"));
    auto* a = m_pcPanel->pcAdd(new CImageControl(m_pcPanel.get(), {10, 10, 30, 30}, ParamRef{}, &good, 0));
    m_pcPanel->pcAdd(new CImageControl(m_pcPanel.get(), {40, 10, 60, 30}, ParamRef{}, &garbage, 0));
    m_pcPanel->pcAdd(new CImageControl(m_pcPanel.get(), {70, 10, 90, 30}, ParamRef{}, &missing, 0));
    m_pcPanel->pcAdd(new CImageControl(m_pcPanel.get(), {100, 10, 120, 30}, ParamRef{}, nullptr, 0));

    const QImage img = cRenderPanel(*m_pcPanel, 130, 40, Qt::black);
    EXPECT_TRUE(bColourNear(img, 20, 20, QColor(255, 0, 0)));
    // Starts right of the good image, which ends at 30, and covers the places of the undecodable,
    // the missing and the null image. No tolerance is allowed, so even a faint placeholder would
    // fail.
    for (int x = 35; x < 130; ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_TRUE(bColourNear(img, x, y, QColor(0, 0, 0), 0)) << x << "," << y;

    // The panel may list a rectangle for the move, but it has to be empty, and the control does
    // not become hovered.
    for (const CXPRect& r : vecMouse(MOUSE_MOVE, 20, 20))
        EXPECT_TRUE(r.bIsEmpty()); // nothing to redraw
    EXPECT_FALSE(a->bIsHovered());
    vecClick(20, 20);
    EXPECT_TRUE(m_pcDevice->m_vecExecuted.empty());
    a->vSetVisible(false);
    // Unlike a button, an image control returns its full rectangle for a parameter change even
    // while it is hidden.
    EXPECT_EQ(a->cOnParamChanged(CParamValue()), a->m_cRect);
    EXPECT_EQ(a->cOnMouseLeave(), CXPRect{});
    EXPECT_EQ(a->strGetClassName(), "CImageControl");
}

} // namespace
