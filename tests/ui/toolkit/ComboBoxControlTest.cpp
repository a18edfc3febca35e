// The combo box: a press opens the list and captures the mouse, moves highlight, the next press
// chooses (one command, one undo step) or closes; the opening side, text and enumerated values,
// the RZ8 source type that resets its source index, and lists that change under an open box.

#include "ControlTestSupport.h"

#include "ui/toolkit/ComboBoxControl.h"

namespace
{

// A device of the RZ8 family with its source counts.
class CSourceDevice : public CTableDevice
{
public:
    CSourceDevice() : CTableDevice(8, 8) {}
    uint32_t ulGetNumAnalogueInputs() override { return 8; }
    uint32_t ulGetNumAESInputs() override { return 4; }
    uint32_t ulGetNumDanteInputs() override { return 16; }
    uint32_t ulGetNumFailoverSources() override { return 2; }
    uint32_t ulGetNumInputs() override { return 8; }
    uint32_t ulGetNumOutputs() override { return 8; }
};

// 100 x 20 at (50, 50): the arrow square 130..150, the list 50..130 by one row per item.
constexpr CXPRect BOX{50, 50, 150, 70};

class ComboTest : public ControlTest
{
protected:
    CComboBoxControl* pcCombo(const ParamRef& ref, uint32_t style = 0, const CXPRect& r = BOX)
    {
        CComboBoxControl* c = pcAdd(new CComboBoxControl(m_pcPanel.get(), r, ref, 0xFF009CBE, style));
        c->vAddItem(CXPString("Low"), 10);
        c->vAddItem(CXPString("Mid"), 20);
        c->vAddItem(CXPString("High"), 30);
        return c;
    }
    std::vector<std::string> vecDrawnTexts(CComboBoxControl* c)
    {
        CRecordingContext r;
        c->vDraw(r, c->cGetRect());
        EXPECT_EQ(r.nGetSaveDepth(), 0u);
        return r.vecGetTexts();
    }

    const ParamRef m_cRef = cRef(7, 1, 9, 2);
};

TEST_F(ComboTest, OpenHighlightAndChooseSendsOneValueWithOneUndoStep)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    vSetValue(m_cRef, PVT_INTEGER, 20);
    EXPECT_EQ(c->cGetRect(), (CXPRect{49, 49, 151, 71}));
    EXPECT_EQ(c->cGetListRect(), (CXPRect{50, 50, 130, 130}));
    EXPECT_EQ(c->cGetItemRect(0), (CXPRect{50, 70, 130, 90}));
    EXPECT_EQ(c->cGetItemRect(2), (CXPRect{50, 110, 130, 130}));

    std::vector<CXPRect> dirty = vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    EXPECT_EQ(c->m_bOpen, 1);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, c);
    EXPECT_TRUE(bContains(dirty, (CXPRect{49, 49, 131, 131})));
    EXPECT_EQ(c->m_nHighlighted, -1);
    vecMouse(MOUSE_LEFT_UP, 60, 60);
    EXPECT_EQ(c->m_bOpen, 1); // releases do nothing

    dirty = vecMouse(MOUSE_MOVE, 80, 100);
    EXPECT_EQ(c->m_nHighlighted, 1);
    EXPECT_TRUE(bContains(dirty, c->cGetRect()));
    EXPECT_TRUE(vecMouse(MOUSE_MOVE, 90, 105).empty()); // the same item: nothing to redraw
    vecMouse(MOUSE_MOVE, 80, 120);
    EXPECT_EQ(c->m_nHighlighted, 2);
    vecMouse(MOUSE_MOVE, 300, 300); // outside the list: no change
    EXPECT_EQ(c->m_nHighlighted, 2);

    dirty = vecMouse(MOUSE_LEFT_DOWN, 80, 120);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_INTEGER);
    EXPECT_EQ(vecSent()[0].ulValue, 30u);
    EXPECT_TRUE(bIsSameParamRef(vecSent()[0].m_cParamRef, m_cRef));
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 20u);
    EXPECT_EQ(c->m_bOpen, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_TRUE(bContains(dirty, (CXPRect{49, 49, 131, 131})));
    EXPECT_EQ(c->cGetRect(), (CXPRect{49, 49, 151, 71}));
}

TEST_F(ComboTest, APressOnTheBoxRowKeepsTheListOpenAPressOutsideClosesItWithoutAChoice)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    vSetValue(m_cRef, PVT_INTEGER, 20);
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 80);
    vecMouse(MOUSE_MOVE, 80, 60); // back on the box row: no item
    EXPECT_EQ(c->m_nHighlighted, -1);
    vecMouse(MOUSE_LEFT_DOWN, 80, 60);
    EXPECT_EQ(c->m_bOpen, 1);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, c);

    const std::vector<CXPRect> dirty = vecMouse(MOUSE_LEFT_DOWN, 380, 380);
    EXPECT_EQ(c->m_bOpen, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_TRUE(bContains(dirty, (CXPRect{49, 49, 131, 131})));
    // The arrow square is outside the list: a press there closes it too.
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_LEFT_DOWN, 140, 60);
    EXPECT_EQ(c->m_bOpen, 0);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(m_vecUndo.empty());
    // A press outside a closed box is not the box's.
    vecMouse(MOUSE_LEFT_DOWN, 200, 60);
    EXPECT_EQ(c->m_bOpen, 0);
}

TEST_F(ComboTest, TheChoiceIsTheItemUnderThePressAndChangedListsForgetTheHighlight)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    vSetValue(m_cRef, PVT_INTEGER, 20);
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 120);     // "High"
    vecMouse(MOUSE_LEFT_DOWN, 80, 80); // pressed on "Low" without a move in between
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{10}));

    // A list emptied while open (a device's source list refreshed) chooses nothing and reads no
    // value past its end.
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 120);
    EXPECT_EQ(c->m_nHighlighted, 2);
    c->vRemoveAllItems();
    EXPECT_EQ(c->m_nHighlighted, -1);
    std::vector<CXPRect> dirty;
    c->vSelectItem(dirty); // a direct call after the change
    vecMouse(MOUSE_LEFT_DOWN, 80, 120);
    c->vAddItem(CXPString("One"), 1);
    EXPECT_EQ(c->m_nHighlighted, -1);
    EXPECT_EQ(vecSent().size(), 1u);
}

TEST_F(ComboTest, StyleBitsChooseTheOpeningSideAndTheUndoStep)
{
    // Near the bottom of a 400-high panel: 350 + 4 x 20 ends below it.
    CComboBoxControl* byRoom = pcCombo(m_cRef, CComboBoxControl::STYLE_OPEN_BY_ROOM, {50, 350, 150, 370});
    CComboBoxControl* up = pcCombo(cRef(7, 1, 9, 3), CComboBoxControl::STYLE_OPEN_UP, {200, 200, 300, 220});
    CComboBoxControl* down = pcCombo(cRef(7, 1, 9, 4), 0x8, {200, 300, 300, 320});
    vecDrawnTexts(byRoom);
    vecDrawnTexts(up);
    vecDrawnTexts(down);
    EXPECT_EQ(byRoom->m_bOpensUp, 1);
    EXPECT_EQ(byRoom->cGetListRect(), (CXPRect{50, 290, 130, 370}));
    EXPECT_EQ(byRoom->cGetItemRect(0), (CXPRect{50, 330, 130, 350}));
    EXPECT_EQ(up->m_bOpensUp, 1);
    EXPECT_EQ(down->m_bOpensUp, 0);
    m_pcPanel->cSetRequestedSize(CXPPoint{400, 600});
    vecDrawnTexts(byRoom);
    EXPECT_EQ(byRoom->m_bOpensUp, 0);

    // Opened near the bottom of a panel not drawn since it shrank, it opens upward too.
    m_pcPanel->cSetRequestedSize(CXPPoint{400, 400});
    vSetValue(m_cRef, PVT_INTEGER, 10);
    vecMouse(MOUSE_LEFT_DOWN, 60, 360);
    EXPECT_EQ(byRoom->m_bOpensUp, 1);
    vecMouse(MOUSE_MOVE, 80, 300); // "High", above the box
    vecMouse(MOUSE_LEFT_DOWN, 80, 300);
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{30}));
    EXPECT_EQ(m_vecUndo.size(), 1u);

    m_pcPanel->vDeleteControls();
    vForget();
    pcCombo(m_cRef, CComboBoxControl::STYLE_NO_UNDO);
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 80);
    vecMouse(MOUSE_LEFT_DOWN, 80, 80);
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{10}));
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(ComboTest, ATextComboSendsTheItemTextAndItsFirstItemAsNoText)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    vSetText(m_cRef, "Mid");
    EXPECT_EQ(vecDrawnTexts(c), (std::vector<std::string>{"Mid"}));
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    // Every item of an open text list shows the value's own text.
    EXPECT_EQ(vecDrawnTexts(c), (std::vector<std::string>{"Mid", "Mid", "Mid"}));
    vecMouse(MOUSE_MOVE, 80, 120);
    vecMouse(MOUSE_LEFT_DOWN, 80, 120);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_TEXT);
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "High");

    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 80);
    vecMouse(MOUSE_LEFT_DOWN, 80, 80);
    ASSERT_EQ(vecSent().size(), 2u);
    EXPECT_TRUE(vecSent()[1].strValue.bIsEmpty());
    EXPECT_EQ(m_vecUndo.size(), 2u);

    // Other kinds choose nothing.
    vSetValue(m_cRef, PVT_ONOFF, 1);
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 80);
    vecMouse(MOUSE_LEFT_DOWN, 80, 80);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(ComboTest, TheClosedBoxShowsTheMatchingItemOrNothing)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    vSetValue(m_cRef, PVT_INTEGER, 30);
    EXPECT_EQ(vecDrawnTexts(c), (std::vector<std::string>{"High"}));
    vSetValue(m_cRef, PVT_INTEGER, 25);
    EXPECT_TRUE(vecDrawnTexts(c).empty());
    vSetValue(m_cRef, PVT_INTEGER, 0xFFFFFFFF);
    EXPECT_TRUE(vecDrawnTexts(c).empty());
    vSetValue(m_cRef, PVT_INTEGER, 10);
    m_pcDevice->m_setHidden.insert(m_cRef);
    EXPECT_TRUE(vecDrawnTexts(c).empty());
    m_pcDevice->m_setHidden.clear();
    // Open: every item, the highlighted one on the colour.
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 100);
    EXPECT_EQ(vecDrawnTexts(c), (std::vector<std::string>{"Low", "Mid", "High"}));
    const QImage img = cRender(200, 150, Qt::black);
    EXPECT_TRUE(bColourNear(img, 125, 100, QColor(0, 156, 190)));
    EXPECT_TRUE(bColourNear(img, 125, 120, QColor(32, 32, 32)));
}

TEST_F(ComboTest, ALockedBoxDoesNotOpenAndALockedOpenListStillCloses)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    vSetValue(m_cRef, PVT_INTEGER, 20);
    m_pcDevice->m_setDisabled.insert(m_cRef);
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    EXPECT_EQ(c->m_bOpen, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    m_pcDevice->m_setDisabled.clear();
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 80);
    m_pcDevice->m_setDisabled.insert(m_cRef);
    vecMouse(MOUSE_LEFT_DOWN, 80, 80);
    EXPECT_EQ(c->m_bOpen, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_TRUE(vecSent().empty());
}

TEST_F(ComboTest, LosingTheFocusClosesTheList)
{
    CComboBoxControl* c = pcCombo(m_cRef);
    EXPECT_EQ(c->cOnLoseFocus(), BOX);
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    EXPECT_EQ(c->cOnLoseFocus(), (CXPRect{50, 50, 130, 130}));
    EXPECT_EQ(c->m_bOpen, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(c->strGetClassName().sGetString(), "CComboBoxControl");
    EXPECT_EQ(c->cOnMouseLeave(), c->cGetRect());
}

TEST_F(ComboTest, ANewRZ8SourceTypeResetsASourceIndexItCannotHold)
{
    auto* rz8 = new CSourceDevice;
    m_pcCore->m_vecDevices.push_back(rz8);
    const ParamRef type = cRef(8, 2, 17, 1, 1);
    const ParamRef index = cRef(8, 2, 17, 0, 1);
    CComboBoxControl* c = pcAdd(new CComboBoxControl(m_pcPanel.get(), BOX, type, 0xFF009CBE, 0));
    for (uint32_t t = 1; t <= 7; ++t)
        c->vAddItem(CXPString(std::to_string(t).c_str()), static_cast<int32_t>(t));
    auto vChoose = [&](int32_t item)
    {
        vecMouse(MOUSE_LEFT_DOWN, 60, 60);
        vecMouse(MOUSE_MOVE, 80, 75 + 20 * item);
        vecMouse(MOUSE_LEFT_DOWN, 80, 75 + 20 * item);
    };
    rz8->vSet(type, PVT_INTEGER, 1);
    rz8->vSet(index, PVT_INTEGER, 5);

    vChoose(1); // AES: 4 sources, index 5 goes back to 0
    ASSERT_EQ(rz8->m_vecExecuted.size(), 2u);
    EXPECT_TRUE(bIsSameParamRef(rz8->m_vecExecuted[0].m_cParamRef, type));
    EXPECT_EQ(rz8->m_vecExecuted[0].ulValue, 2u);
    EXPECT_TRUE(bIsSameParamRef(rz8->m_vecExecuted[1].m_cParamRef, index));
    EXPECT_EQ(rz8->m_vecExecuted[1].ulValueType, PVT_INTEGER);
    EXPECT_EQ(rz8->m_vecExecuted[1].ulValue, 0u);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    ASSERT_EQ(m_vecUndo[0].vecValues.size(), 2u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[1].ulValue, 5u);

    rz8->vSet(index, PVT_INTEGER, 5);
    rz8->m_vecExecuted.clear();
    vChoose(2); // Dante: 16 sources, index 5 stays
    ASSERT_EQ(rz8->m_vecExecuted.size(), 1u);
    EXPECT_EQ(rz8->m_vecExecuted[0].ulValue, 3u);
    EXPECT_EQ(rz8->cGetParameter(index).ulValue, 5u);

    rz8->m_vecExecuted.clear();
    vChoose(6); // type 7 is no source type: back to 0
    ASSERT_EQ(rz8->m_vecExecuted.size(), 2u);
    EXPECT_EQ(rz8->cGetParameter(index).ulValue, 0u);

    // Another family's object 17 is a plain enumeration.
    const ParamRef other = cRef(7, 2, 17, 1, 1);
    m_pcPanel->vDeleteControls();
    vForget();
    pcCombo(other);
    vSetValue(other, PVT_INTEGER, 10);
    vSetValue(cRef(7, 2, 17, 0, 1), PVT_INTEGER, 5);
    vecMouse(MOUSE_LEFT_DOWN, 60, 60);
    vecMouse(MOUSE_MOVE, 80, 95);
    vecMouse(MOUSE_LEFT_DOWN, 80, 95);
    EXPECT_EQ(vecSentWords(), (std::vector<uint32_t>{20}));
    EXPECT_EQ(m_vecUndo[0].vecValues.size(), 1u);
}

} // namespace
