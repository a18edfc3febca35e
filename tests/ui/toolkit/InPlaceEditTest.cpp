// In-place editing: a field opened over a control in the hosting view, ended by Return, Tab,
// Escape or a click elsewhere, handing its text to the control one turn of the main loop later;
// the value text box's character filter and line breaks; PIN formatters.

#include "ToolkitTestSupport.h"

#include "platform/InPlaceTextField.h"
#include "platform/PinValueFormatter.h"
#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/TextControlDelegate.h"

#include <QFocusEvent>
#include <QPointer>

namespace
{

// A control with an in-place editor: a regular delegate made anew for each editor, or a text box's
// delegate kept for its life.
class CEditProbe : public CBaseControl
{
public:
    // The kind decides how long the delegate lives and which class it has, so it also decides how
    // Tab and Ctrl+Return behave in the tests below.
    enum EKind
    {
        REGULAR,
        TEXT_BOX,
    };

    // Only a text box gets its delegate here; a regular probe starts with an empty holder that
    // vBeginEdit fills. The callback reads m_pvecCommits when the commit runs, not now, so a test
    // can redirect the record after construction.
    CEditProbe(CBaseControlPanel* p, const CXPRect& r, const ParamRef& ref, uint32_t style, EKind eKind)
        : CBaseControl(p, r, ref, style), m_eKind(eKind)
    {
        if (m_eKind == TEXT_BOX)
            m_pEditDelegateHolder = std::make_shared<TextControlDelegate>(
                this, [this](const CXPString& s) { m_pvecCommits->push_back(s.sGetString()); });
    }
    // The commit callbacks capture a raw this, so the delegate has to be released before the
    // members go. A commit may still be queued at this point, and it must not reach the dead
    // probe.
    ~CEditProbe() override { vReleaseEditDelegate(m_pEditDelegateHolder); }

    void vDraw(IGraphicsContext&, const CXPRect&) override {}
    void vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) override {}
    CXPRect cOnParamChanged(const CParamValue&) override { return m_cRect; }
    // Stands in for what a real control does when editing starts: prepare the delegate, then open
    // the field over m_cRect with m_strText. Tests call it directly, and the panel reaches it when
    // Tab moves on, so m_nBeginEdit counts both.
    void vBeginEdit() override
    {
        ++m_nBeginEdit;
        // The arrow calls the delegate's own reset(), which clears what the last editor left
        // behind. A dot would empty the shared pointer and lose the delegate made in the
        // constructor.
        if (m_eKind == TEXT_BOX)
            m_pEditDelegateHolder->reset();
        else
        {
            // The delegate of an earlier editor is let go before the holder is overwritten, so
            // that each regular editor starts with a fresh one.
            vReleaseEditDelegate(m_pEditDelegateHolder);
            m_pEditDelegateHolder = std::make_shared<CEditDelegate>(
                cGetLifeToken(), [this](const CXPString& s) { m_pvecCommits->push_back(s.sGetString()); });
        }
        // The result may be null, as when the panel has no hosting view, so tests check m_pcField
        // before relying on it.
        m_pcField = CEditDelegate::pcOpenEditor(m_pcPanel, m_cRect, m_strText, 0, m_nValueType,
                                                m_pEditDelegateHolder);
    }

    EditDelegateHolder m_pEditDelegateHolder;
    EKind m_eKind;
    CXPString m_strText{"old"};
    // Handed to pcOpenEditor. With 0 the tests type free text; with 4 the field takes at most four
    // digits.
    int32_t m_nValueType = 0;
    int m_nBeginEdit = 0;
    // A QPointer turns null by itself when the field is deleted, which is how the tests see that
    // the editor was removed.
    QPointer<CInPlaceTextField> m_pcField;
    // Dies with the probe, so it only suits tests in which the control outlives its commit.
    std::vector<std::string> m_vecOwnCommits;
    // Commits are recorded outside the control, so that they can be checked after it is gone.
    std::vector<std::string>* m_pvecCommits = &m_vecOwnCommits;
};

class InPlaceEditTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_pcPanel = std::make_unique<CTestPanel>();
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(300, 200);
        m_pcView->vSetPanel(m_pcPanel.get());
        m_pcView->show();
    }
    // Pending events run while the view and panel still exist. The view goes first because it was
    // given a bare pointer to the panel.
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcView.reset();
        m_pcPanel.reset();
        ToolkitTest::TearDown();
    }

    // The panel keeps the probe, and vDeleteControls destroys it, so the returned pointer must not
    // be used after that call.
    CEditProbe* pcProbe(const CXPRect& r, CEditProbe::EKind eKind, const ParamRef& ref = cRef(7, 0, 4, 1),
                        uint32_t style = 0)
    {
        return m_pcPanel->pcAdd(new CEditProbe(m_pcPanel.get(), r, ref, style, eKind), true);
    }

    // Lets the queued end of editing run and the removed field go.
    static void vSettle()
    {
        // The first pass runs the queued end of editing, which may schedule the field's deletion.
        // Outside a running event loop processEvents does not carry out deleteLater, so those
        // events are sent explicitly; the last pass handles whatever the deletion posted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CTestPanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
};

TEST_F(InPlaceEditTest, TheFieldCoversTheControlWithItsTextSelected)
{
    CEditProbe* c = pcProbe({40, 50, 140, 70}, CEditProbe::REGULAR);
    // The last two bytes begin a three-byte UTF-8 character that is cut short, so only the text
    // before them can be shown.
    c->m_strText = CXPString("Name \xE2\x82");
    c->vBeginEdit();
    ASSERT_TRUE(c->m_pcField);
    EXPECT_EQ(c->m_pcField->parentWidget(), m_pcView.get());
    // QRect takes a width and height where the control's rectangle has right and bottom: 140 - 40
    // = 100 and 70 - 50 = 20.
    EXPECT_EQ(c->m_pcField->geometry(), QRect(40, 50, 100, 20));
    EXPECT_EQ(c->m_pcField->text(), QStringLiteral("Name ")); // the valid prefix
    EXPECT_EQ(c->m_pcField->selectedText(), c->m_pcField->text());
    EXPECT_FALSE(c->m_pcField->hasFrame());
    EXPECT_EQ(c->m_pcField->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(c->m_pcField->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(InPlaceEditTest, ReturnCommitsOneTurnOfTheMainLoopLaterAndRemovesTheField)
{
    CEditProbe* c = pcProbe({40, 50, 140, 70}, CEditProbe::REGULAR);
    c->vBeginEdit();
    QPointer<CInPlaceTextField> field = c->m_pcField;
    // The whole text is selected when the field opens, so the first key replaces "old" and the
    // commit is "Rack 2" alone.
    QTest::keyClicks(field.data(), "Rack 2");
    QTest::keyClick(field.data(), Qt::Key_Return);
    EXPECT_TRUE(c->m_vecOwnCommits.empty()); // not inside the key event
    vSettle();
    EXPECT_EQ(c->m_vecOwnCommits, (std::vector<std::string>{"Rack 2"}));
    EXPECT_TRUE(field.isNull());
}

TEST_F(InPlaceEditTest, EscapeRemovesTheFieldWithoutCommitOrFocusMove)
{
    for (CEditProbe::EKind eKind : {CEditProbe::REGULAR, CEditProbe::TEXT_BOX})
    {
        CEditProbe* c = pcProbe({40, 50, 140, 70}, eKind);
        // Never edited itself; it gives a wrong focus move somewhere to go, which its m_nBeginEdit
        // would then show.
        CEditProbe* next = pcProbe({40, 80, 140, 100}, eKind);
        m_pcPanel->m_pcFocusControl = c;
        c->vBeginEdit();
        QPointer<CInPlaceTextField> field = c->m_pcField;
        QTest::keyClicks(field.data(), "typed");
        QTest::keyClick(field.data(), Qt::Key_Escape);
        vSettle();
        EXPECT_TRUE(c->m_vecOwnCommits.empty()) << eKind;
        EXPECT_TRUE(field.isNull()) << eKind;
        EXPECT_EQ(m_pcPanel->m_pcFocusControl, c) << eKind;
        EXPECT_EQ(next->m_nBeginEdit, 0) << eKind;
        m_pcPanel->vDeleteControls();
    }
}

TEST_F(InPlaceEditTest, TabInATextBoxCommitsAndStartsEditingTheNextTextControl)
{
    // Three boxes in a row let the test tell directions apart: from b, Tab would lead to c and
    // Shift-Tab leads back to a.
    CEditProbe* a = pcProbe({40, 10, 140, 30}, CEditProbe::TEXT_BOX);
    CEditProbe* b = pcProbe({40, 40, 140, 60}, CEditProbe::TEXT_BOX);
    CEditProbe* c = pcProbe({40, 70, 140, 90}, CEditProbe::TEXT_BOX);
    m_pcPanel->m_pcFocusControl = a;
    a->vBeginEdit();
    QTest::keyClicks(a->m_pcField.data(), "3");
    QTest::keyClick(a->m_pcField.data(), Qt::Key_Tab);
    vSettle();
    EXPECT_EQ(a->m_vecOwnCommits, (std::vector<std::string>{"3"}));
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, b);
    EXPECT_EQ(b->m_nBeginEdit, 1);
    ASSERT_TRUE(b->m_pcField);

    // Shift-Tab goes back; the delegate forgot the earlier Tab (reset before each editor).
    vHoldShift(true);
    // Shift stays held until vSettle has run, so it is still down while the queued end of editing
    // picks the next control.
    QTest::keyClick(b->m_pcField.data(), Qt::Key_Backtab, Qt::ShiftModifier);
    vSettle();
    vHoldShift(false);
    // Nothing was typed into b, yet its unchanged text is committed: leaving a field with Tab
    // commits whether or not the text was edited.
    EXPECT_EQ(b->m_vecOwnCommits, (std::vector<std::string>{"old"}));
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, a);
    // One start came from the test's own call, the second from Shift-Tab.
    EXPECT_EQ(a->m_nBeginEdit, 2);
    EXPECT_EQ(c->m_nBeginEdit, 0);

    // Return ends this one without moving on.
    QTest::keyClick(a->m_pcField.data(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, a);
    EXPECT_EQ(b->m_nBeginEdit, 1);
}

TEST_F(InPlaceEditTest, TabReachesTheEditorEvenWithOtherFocusableWidgetsAround)
{
    QWidget window;
    // A focusable sibling that Qt's own Tab handling could pick, taking the key away from the
    // editor.
    auto* other = new QLineEdit(&window);
    m_pcView->setParent(&window);
    window.show();
    CEditProbe* a = pcProbe({40, 10, 140, 30}, CEditProbe::TEXT_BOX);
    CEditProbe* b = pcProbe({40, 40, 140, 60}, CEditProbe::TEXT_BOX);
    m_pcPanel->m_pcFocusControl = a;
    a->vBeginEdit();
    QTest::keyClick(a->m_pcField.data(), Qt::Key_Tab);
    vSettle();
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, b);
    EXPECT_EQ(b->m_nBeginEdit, 1);
    // Fails only if the sibling has the focus while a's field is still alive.
    EXPECT_FALSE(other->hasFocus() && a->m_pcField);
    m_pcPanel->vDeleteControls();
    vSettle();
    // The fixture's unique_ptr owns the view. Left as a child, it would be deleted by the local
    // window at the end of the test and again in TearDown.
    m_pcView->setParent(nullptr);
}

TEST_F(InPlaceEditTest, TabInARenameFieldCommitsWithoutMovingThePanelsFocus)
{
    CEditProbe* a = pcProbe({40, 10, 140, 30}, CEditProbe::REGULAR);
    CEditProbe* b = pcProbe({40, 40, 140, 60}, CEditProbe::REGULAR);
    m_pcPanel->m_pcFocusControl = a;
    a->vBeginEdit();
    QPointer<CInPlaceTextField> field = a->m_pcField;
    QTest::keyClick(field.data(), Qt::Key_Tab);
    vSettle();
    EXPECT_EQ(a->m_vecOwnCommits, (std::vector<std::string>{"old"}));
    EXPECT_TRUE(field.isNull());
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, a);
    EXPECT_EQ(b->m_nBeginEdit, 0);
}

// The break needs three things together: a text box, the multi-line style and a parameter whose
// value is text. The first row has them all and each later row lacks one. A regular delegate
// treats Ctrl+Return as a plain Return and commits.
TEST_F(InPlaceEditTest, ControlReturnAddsALineBreakOnlyInAMultiLineTextBox)
{
    const ParamRef textRef = cRef(7, 0, 9, 1);
    m_pcDevice->vSet(textRef, PVT_TEXT, 0, "x");
    const ParamRef levelRef = cRef(7, 0, 9, 2);
    m_pcDevice->vSet(levelRef, PVT_LEVEL, 0);

    struct
    {
        CEditProbe::EKind eKind;
        ParamRef ref;
        uint32_t style;
        const char* pchTextAfter; // null: editing ended and committed "ab"
    } cases[] = {
        {CEditProbe::TEXT_BOX, textRef, TextControlDelegate::STYLE_MULTI_LINE, "a\n\rb"},
        {CEditProbe::TEXT_BOX, textRef, 0, "ab"},
        {CEditProbe::TEXT_BOX, levelRef, TextControlDelegate::STYLE_MULTI_LINE, "ab"},
        {CEditProbe::REGULAR, textRef, TextControlDelegate::STYLE_MULTI_LINE, nullptr},
    };
    for (const auto& t : cases)
    {
        CEditProbe* c = pcProbe({40, 10, 140, 30}, t.eKind, t.ref, t.style);
        c->m_strText = CXPString("ab");
        c->vBeginEdit();
        QPointer<CInPlaceTextField> field = c->m_pcField;
        // Placing the cursor between "a" and "b" also drops the initial selection; otherwise the
        // break would replace the whole text instead of splitting it into "a\n\rb".
        field->setCursorPosition(1);
        QTest::keyClick(field.data(), Qt::Key_Return, Qt::ControlModifier);
        vSettle();
        if (t.pchTextAfter)
        {
            ASSERT_FALSE(field.isNull());
            EXPECT_FALSE(field->bHasEnded());
            EXPECT_EQ(field->strGetText(), t.pchTextAfter);
            EXPECT_TRUE(c->m_vecOwnCommits.empty());
            // The field is still open in these cases, so a plain Return ends it before the
            // controls are deleted.
            QTest::keyClick(field.data(), Qt::Key_Return);
            vSettle();
        }
        else
        {
            EXPECT_TRUE(field.isNull());
            EXPECT_EQ(c->m_vecOwnCommits, (std::vector<std::string>{"ab"}));
        }
        m_pcPanel->vDeleteControls();
        vSettle();
    }
}

TEST_F(InPlaceEditTest, TheTextBoxFiltersTypedCharactersByValueKind)
{
    struct
    {
        int32_t kind;
        const char* typed;
        const char* kept;
    } cases[] = {
        {PVT_LEVEL, "-12.5 dB", "-12.5 dB"},
        {PVT_LEVEL, "12x", "12"},
        {PVT_LEVEL, "+3Db", "+3Db"},
        {PVT_FREQUENCY, "12kHz", "12kHz"},
        {PVT_FREQUENCY, "1.2 KHZ!", "1.2 KHZ"},
        {PVT_Q, "1,4q", "14"},
        {PVT_DELAY, "3'6ft 2ms", "3'6ft 2ms"},
        {PVT_DELAY, "10cm 5CM 2mm", "10cm 5CM 2mm"},
        {PVT_DELAY, "10 m\xC3\xA9", "10 m"},
        {PVT_TIME, "5us 1s 3h", "5us 1s 3"},
        {PVT_PLAIN, "-4", "4"},
        {PVT_TEXT, "any text!", "any text!"},
        {PVT_IPV4, "10.0.0.1x", "10.0.0.1x"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(TextControlDelegate::strFilter(t.kind, t.typed), t.kept) << t.kind << " " << t.typed;

    // Typed into the field: the filter runs on every change.
    const ParamRef r = cRef(7, 0, 3, 1);
    m_pcDevice->vSet(r, PVT_LEVEL, 0);
    CEditProbe* c = pcProbe({40, 10, 140, 30}, CEditProbe::TEXT_BOX, r);
    c->m_strText = CXPString("");
    c->vBeginEdit();
    // The "x" is removed as soon as it is typed, so ".5" lands directly after "12". The cursor
    // must end at 4, behind "12.5", and not be thrown elsewhere by the rewriting of the text.
    QTest::keyClicks(c->m_pcField.data(), "12x.5");
    EXPECT_EQ(c->m_pcField->strGetText(), "12.5");
    EXPECT_EQ(c->m_pcField->cursorPosition(), 4);
}

TEST_F(InPlaceEditTest, ACommitNeverReachesAControlDestroyedBeforeItRuns)
{
    std::vector<std::string> commits;
    for (CEditProbe::EKind eKind : {CEditProbe::REGULAR, CEditProbe::TEXT_BOX})
    {
        CEditProbe* c = pcProbe({40, 10, 140, 30}, eKind);
        // The record has to outlive the probe, since a commit arriving after the deletion could
        // not be seen in the probe's own vector.
        c->m_pvecCommits = &commits;
        m_pcPanel->m_pcFocusControl = c;
        c->vBeginEdit();
        QPointer<CInPlaceTextField> field = c->m_pcField;
        // Tab gives the text box both a commit and a focus move to queue; the regular field queues
        // its commit with Return.
        QTest::keyClick(field.data(), eKind == CEditProbe::TEXT_BOX ? Qt::Key_Tab : Qt::Key_Return);
        // The panel rebuilds its controls before the queued commit runs.
        m_pcPanel->vDeleteControls();
        vSettle();
        EXPECT_TRUE(field.isNull());
    }
    EXPECT_TRUE(commits.empty());
}

TEST_F(InPlaceEditTest, AClickElsewhereEndsEditingAndCommits)
{
    CEditProbe* c = pcProbe({40, 10, 140, 30}, CEditProbe::REGULAR);
    c->vBeginEdit();
    QPointer<CInPlaceTextField> field = c->m_pcField;
    QTest::keyClicks(field.data(), "x");
    // Another window taking the focus for a while does not end editing.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(field.data(), &away);
    vSettle();
    EXPECT_FALSE(field.isNull());
    // Same event type as before with a different reason: the reason alone decides whether losing
    // the focus ends the editing.
    QFocusEvent click(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(field.data(), &click);
    vSettle();
    EXPECT_EQ(c->m_vecOwnCommits, (std::vector<std::string>{"x"}));
    EXPECT_TRUE(field.isNull());
}

TEST_F(InPlaceEditTest, PinFormattersAcceptAtMostTheirDigits)
{
    struct
    {
        int digits;
        const char* text;
        bool accepted;
    } cases[] = {
        {4, "", true},
        {4, "1234", true},
        {4, "12345", false},
        {4, "12a", false},
        {4, "0042", true},
        {6, "123456", true},
        {6, "1234567", false},
        {6, "1.5", false},
        // A sign or a space is not a digit: "-1" would pack as the Cancel word.
        {4, "-1", false},
        {4, "+5", false},
        {6, " 12", false},
        {6, "-99999", false},
        {4, "\xd9\xa3", false}, // an Arabic-Indic three: a digit to Qt, not to the device
    };
    for (const auto& t : cases)
    {
        CPinValueFormatter f(t.digits);
        QString s = QString::fromUtf8(t.text);
        int pos = 0;
        // Anything other than Acceptable counts as refused, so the test does not distinguish
        // Intermediate from Invalid. The empty text must be Acceptable.
        EXPECT_EQ(f.validate(s, pos) == QValidator::Acceptable, t.accepted) << t.digits << " " << t.text;
    }

    CEditProbe* c = pcProbe({40, 10, 140, 30}, CEditProbe::REGULAR);
    c->m_nValueType = 4;
    c->m_strText = CXPString("");
    c->vBeginEdit();
    // Each key is judged alone: "-", "a" and "+" are refused, 1, 2, 3 and 4 fill the four places,
    // and 5 and 6 no longer fit.
    QTest::keyClicks(c->m_pcField.data(), "-12a3+456");
    EXPECT_EQ(c->m_pcField->strGetText(), "1234");
}

TEST_F(InPlaceEditTest, WithoutAHostingViewNoFieldOpens)
{
    // This panel is never given to a CPanelHostView, so there is no widget to put the field in.
    // Starting to edit must then simply leave m_pcField null.
    CTestPanel lonely;
    auto* c = lonely.pcAdd(new CEditProbe(&lonely, {0, 0, 10, 10}, ParamRef{}, 0, CEditProbe::REGULAR));
    c->vBeginEdit();
    EXPECT_TRUE(c->m_pcField.isNull());
}

} // namespace
