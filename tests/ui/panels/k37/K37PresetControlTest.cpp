// The K37 preset list: rows with their numbers and names, the selected slot highlighted, recall
// option boxes, selection and option toggling by click, and renaming a used slot in place.

#include "K37DialogTestSupport.h"

#include "graphics/RecordingContext.h"
#include "platform/InPlaceTextField.h"
#include "ui/panels/k37/K37PresetControl.h"

#include <QTest>

#include <string>

using namespace k37ui;

namespace
{

class K37PresetControlTest : public K37UITest
{
protected:
    void SetUp() override
    {
        K37UITest::SetUp();
        vUsePreset(0, "Speech");
        vUsePreset(2, "Band");
        vUsePreset(29, "Last");
        k37().m_sPresetMemoryInfo[2].ulRecallFlags = 0x5; // mute on recall and recall matrix off
    }

    CK37PresetControl& cList(bool bHosted = true)
    {
        CBarePanel& p = cPanel(320, 440, bHosted);
        m_pcList = p.pcAdd(new CK37PresetControl(&p, CXPRect{0, 0, 300, 250},
                                                 ParamRef{k37().m_ulDeviceId, -1, 0, 17, 0, 0}, 30, 0));
        m_pcList->vSetRect(CXPRect{10, 10, 310, 10 + 4 + 14 * 30});
        return *m_pcList;
    }

    // The field placed over the list in the hosting view, if any.
    CInPlaceTextField* pcField() const
    {
        return m_pcView ? m_pcView->findChild<CInPlaceTextField*>() : nullptr;
    }

    CK37PresetControl* m_pcList = nullptr;
};

} // namespace

TEST_F(K37PresetControlTest, RowsAreFourteenPixelsInsetOneAtTheSidesAndTwoAtTheTop)
{
    CK37PresetControl& c = cList(false);
    EXPECT_EQ(c.cGetPresetRowRect(0), (CXPRect{11, 12, 309, 26}));
    EXPECT_EQ(c.cGetPresetRowRect(29), (CXPRect{11, 12 + 14 * 29, 309, 12 + 14 * 30}));
    EXPECT_EQ(c.cGetOptionBoxRect(c.cGetPresetRowRect(0), 0), (CXPRect{309 - 56, 12, 309 - 42, 26}));
    EXPECT_EQ(c.cGetOptionBoxRect(c.cGetPresetRowRect(0), 3), (CXPRect{309 - 14, 12, 309, 26}));
}

TEST_F(K37PresetControlTest, DrawsNumberedNamesTheSelectionAndTheOptionsItReads)
{
    k37().m_ulSelectedPreset = 2;
    CK37PresetControl& c = cList(false);
    c.m_cSelectionColour = CXPColour(0xFF2060C0);

    CRecordingContext cRecording;
    c.vDraw(cRecording, c.cGetRect());
    const std::vector<std::string> vecTexts = cRecording.vecGetTexts();
    ASSERT_EQ(vecTexts.size(), 30u);
    EXPECT_EQ(vecTexts[0], "1. Speech");
    EXPECT_EQ(vecTexts[1], "2. --"); // an empty slot
    EXPECT_EQ(vecTexts[2], "3. Band");
    EXPECT_EQ(vecTexts[29], "30. Last");

    const QImage img = cRenderPanel(*m_pcPanel, 320, 440);
    vSaveToGallery("k37_preset_list", img);
    const CXPRect r2 = c.cGetPresetRowRect(2);
    const CXPRect r0 = c.cGetPresetRowRect(0);
    const CXPRect r1 = c.cGetPresetRowRect(1);
    // The selected row in the selection colour, just left of its boxes; the others black there.
    EXPECT_TRUE(bColourNear(img, r2.right - 60, r2.top + 7, QColor(0x20, 0x60, 0xC0)));
    EXPECT_TRUE(bColourNear(img, r0.right - 60, r0.top + 7, Qt::black));
    // Slot 3 (index 2): options 0 and 2 off (bits set), 1 and 3 on; an empty slot's boxes are empty.
    // An option on shows a check mark with the box's inside clear round it, not a filled square.
    auto onMark = [&](const CXPRect& r, int k)
    {
        const CXPRect b = c.cGetOptionBoxRect(r, k);
        return QPoint(b.left + (b.right - b.left) * 42 / 100, b.top + (b.bottom - b.top) * 74 / 100);
    };
    auto offMark = [&](const CXPRect& r, int k)
    {
        const CXPRect b = c.cGetOptionBoxRect(r, k);
        return QPoint(b.left + 3, b.top + 3);
    };
    const QColor cSelection(0x20, 0x60, 0xC0);
    const struct
    {
        CXPRect r;
        int k;
        QColor cMark;
        QColor cInside;
    } aBoxes[] = {
        {r2, 0, cSelection, cSelection}, {r2, 1, Qt::white, cSelection}, {r2, 2, cSelection, cSelection},
        {r2, 3, Qt::white, cSelection},  {r0, 3, Qt::white, Qt::black},  {r1, 0, Qt::black, Qt::black},
        {r1, 1, Qt::black, Qt::black},   {r1, 2, Qt::black, Qt::black},  {r1, 3, Qt::black, Qt::black}};
    for (const auto& b : aBoxes)
    {
        EXPECT_TRUE(bColourNear(img, onMark(b.r, b.k).x(), onMark(b.r, b.k).y(), b.cMark, 40))
            << b.r.top << " " << b.k;
        EXPECT_TRUE(bColourNear(img, offMark(b.r, b.k).x(), offMark(b.r, b.k).y(), b.cInside, 10))
            << b.r.top << " " << b.k;
    }
}

TEST_F(K37PresetControlTest, ALongNameStopsBeforeTheOptionBoxes)
{
    // A name of 63 characters, the most a slot keeps, with every option off: the boxes stay empty
    // inside, and the name shows its start, cut short before the first box.
    vUsePreset(4, std::string(63, 'W').c_str());
    k37().m_sPresetMemoryInfo[4].ulRecallFlags = 0xF;
    CK37PresetControl& c = cList(false);
    const QImage img = cRenderPanel(*m_pcPanel, 320, 440);
    const CXPRect r = c.cGetPresetRowRect(4);
    auto nInk = [&](int nLeft, int nRight)
    {
        int n = 0;
        for (int x = nLeft; x < nRight; ++x)
            for (int y = r.top + 3; y < r.bottom - 2; ++y)
                n += qGray(img.pixel(x, y)) > 128;
        return n;
    };
    for (int k = 0; k < 4; ++k)
    {
        const CXPRect b = c.cGetOptionBoxRect(r, k);
        EXPECT_EQ(nInk(b.left + 3, b.right - 2), 0) << "box " << k;
    }
    EXPECT_GT(nInk(r.left + 2, r.left + 60), 0); // "5. WWW" is there
}

TEST_F(K37PresetControlTest, ASelectionOutsideTheListHighlightsNoRowAndOpensNoEditor)
{
    k37().m_ulSelectedPreset = 30;
    CK37PresetControl& c = cList();
    const QImage img = cRenderPanel(*m_pcPanel, 320, 440);
    for (int i = 0; i < 30; ++i)
    {
        const CXPRect r = c.cGetPresetRowRect(i);
        EXPECT_TRUE(bColourNear(img, r.right - 60, r.top + 7, Qt::black)) << i;
    }
    c.vStartRenameEditor();
    vecMouse(MOUSE_DOUBLE_CLICK, 40, c.cGetPresetRowRect(0).top + 5);
    EXPECT_EQ(pcField(), nullptr);
    EXPECT_FALSE(c.bIsEditing());
}

TEST_F(K37PresetControlTest, AClickSelectsTheRowAndABoxTogglesItsOptionInTheSamePress)
{
    CK37PresetControl& c = cList(false);
    const CXPRect r2 = c.cGetPresetRowRect(2);

    std::vector<CXPRect> v = vecMouse(MOUSE_LEFT_DOWN, 50, r2.top + 5);
    EXPECT_EQ(k37().m_ulSelectedPreset, 2u);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, &c); // captured until the release
    EXPECT_FALSE(v.empty());
    vecMouse(MOUSE_LEFT_UP, 50, r2.top + 5);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    // Slot 1 (index 0) is not selected: a click on its "recall inputs" box selects it and turns
    // the option off (bit 1 stored inverted).
    const CXPRect r0 = c.cGetPresetRowRect(0);
    const CXPRect b = c.cGetOptionBoxRect(r0, 1);
    vecMouse(MOUSE_LEFT_DOWN, b.left + 3, r0.top + 4);
    vecMouse(MOUSE_LEFT_UP, b.left + 3, r0.top + 4);
    EXPECT_EQ(k37().m_ulSelectedPreset, 0u);
    EXPECT_EQ(k37().m_sPresetMemoryInfo[0].ulRecallFlags & 0x0F, 0x2u);
    // A second click turns it back on; "recall matrix" of slot 3 (off) turns on.
    vecMouse(MOUSE_LEFT_DOWN, b.left + 3, r0.top + 4);
    vecMouse(MOUSE_LEFT_UP, b.left + 3, r0.top + 4);
    EXPECT_EQ(k37().m_sPresetMemoryInfo[0].ulRecallFlags & 0x0F, 0x0u);
    const CXPRect b2 = c.cGetOptionBoxRect(r2, 2);
    vecMouse(MOUSE_LEFT_DOWN, b2.right - 1, r2.bottom - 1);
    EXPECT_EQ(k37().m_sPresetMemoryInfo[2].ulRecallFlags & 0x0F, 0x1u);
    EXPECT_EQ(k37().m_ulSelectedPreset, 2u);
    // No undo step: the list's changes are not undone.
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(K37PresetControlTest, APressOutsideTheListOnlyCapturesAndAnEmptySlotKeepsItsOptions)
{
    CK37PresetControl& c = cList(false);
    k37().m_ulSelectedPreset = 2;
    // Handed a press outside itself (as while it holds the capture): nothing executed.
    std::vector<CXPRect> v;
    c.vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{5, 5}, 0, v, 0);
    EXPECT_EQ(k37().m_ulSelectedPreset, 2u);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, &c);
    EXPECT_EQ(v, std::vector<CXPRect>{c.cGetControlRect()});
    c.vOnMouse(MOUSE_LEFT_UP, CXPPoint{5, 5}, 0, v, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    const CXPRect r1 = c.cGetPresetRowRect(1);
    const CXPRect b = c.cGetOptionBoxRect(r1, 0);
    vecMouse(MOUSE_LEFT_DOWN, b.left + 5, r1.top + 5);
    EXPECT_EQ(k37().m_ulSelectedPreset, 1u);
    EXPECT_FALSE(c.bIsOptionOn(1, 0));
}

TEST_F(K37PresetControlTest, DoubleClickOnTheSelectedUsedNameRenamesInPlace)
{
    CK37PresetControl& c = cList();
    k37().m_ulSelectedPreset = 2;
    const CXPRect r2 = c.cGetPresetRowRect(2);

    vecMouse(MOUSE_DOUBLE_CLICK, 60, r2.top + 5);
    CInPlaceTextField* f = pcField();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c.bIsEditing());
    EXPECT_EQ(c.nGetRenameIndex(), 2);
    EXPECT_EQ(f->geometry(), QRect(r2.left - 1, r2.top - 1, r2.right - r2.left + 2, r2.bottom - r2.top + 2));
    EXPECT_EQ(f->text(), QStringLiteral("Band"));
    EXPECT_EQ(f->selectedText(), QStringLiteral("Band"));

    // The selection moves on while the field is open: the name still goes to the slot edited.
    k37().m_ulSelectedPreset = 0;
    QTest::keyClicks(f, "Choir");
    QTest::keyClick(f, Qt::Key_Return);
    vSettle();
    EXPECT_EQ(pcField(), nullptr);
    EXPECT_EQ(k37().m_sPresetMemoryInfo[2].strGetName().m_strString, "Choir");
    EXPECT_EQ(k37().m_sPresetMemoryInfo[0].strGetName().m_strString, "Speech");
    EXPECT_EQ(c.strGetPresetName(2).m_strString, "Choir");
    // The list's own rectangle is posted for redrawing.
    bool bListRedraw = false;
    for (const auto& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
        bListRedraw = bListRedraw || (m.ullData1 == reinterpret_cast<uintptr_t>(m_pcPanel.get()) &&
                                      m.pcRect() && *m.pcRect() == c.cGetControlRect());
    EXPECT_TRUE(bListRedraw);
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(K37PresetControlTest, EscapeLeavesTheNameAndAClickElsewhereCommits)
{
    CK37PresetControl& c = cList();
    k37().m_ulSelectedPreset = 0;
    c.vStartRenameEditor();
    CInPlaceTextField* f = pcField();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f, "Gone");
    QTest::keyClick(f, Qt::Key_Escape);
    vSettle();
    EXPECT_EQ(pcField(), nullptr);
    EXPECT_EQ(k37().m_sPresetMemoryInfo[0].strGetName().m_strString, "Speech");

    c.vStartRenameEditor();
    f = pcField();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f, "Lecture");
    f->vEndEditing(); // the window took the focus back
    vSettle();
    EXPECT_EQ(k37().m_sPresetMemoryInfo[0].strGetName().m_strString, "Lecture");
}

// A quick click on the panel's Rename button ends the open field (the view takes the focus) and
// runs the rename action before that field's name has reached the device: the new field opens after
// it, filled with the new name, and committing it keeps that name.
TEST_F(K37PresetControlTest, ARenameActionBehindAnEndedFieldShowsTheNameItCommitted)
{
    CK37PresetControl& c = cList();
    k37().m_ulSelectedPreset = 2;
    c.vStartRenameEditor();
    CInPlaceTextField* f = pcField();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f, "Choir");
    f->vEndEditing(); // the press took the focus
    c.vBeginEdit();   // the button's release, in the same turn of the event loop
    vSettle();
    EXPECT_EQ(k37().m_sPresetMemoryInfo[2].strGetName().m_strString, "Choir");
    const QList<CInPlaceTextField*> vecFields = m_pcView->findChildren<CInPlaceTextField*>();
    ASSERT_EQ(vecFields.size(), 1);
    EXPECT_EQ(vecFields[0]->text(), QStringLiteral("Choir"));
    QTest::keyClick(vecFields[0], Qt::Key_Return);
    vSettle();
    EXPECT_EQ(k37().m_sPresetMemoryInfo[2].strGetName().m_strString, "Choir");
}

TEST_F(K37PresetControlTest, DoubleClicksThatOpenNoEditor)
{
    CK37PresetControl& c = cList();
    k37().m_ulSelectedPreset = 1; // an empty slot
    const CXPRect r1 = c.cGetPresetRowRect(1);
    vecMouse(MOUSE_DOUBLE_CLICK, 60, r1.top + 5);
    EXPECT_EQ(pcField(), nullptr);

    k37().m_ulSelectedPreset = 0;
    const CXPRect r0 = c.cGetPresetRowRect(0);
    // On the boxes of the selected row: none ...
    vecMouse(MOUSE_DOUBLE_CLICK, r0.right - 30, r0.top + 5);
    EXPECT_EQ(pcField(), nullptr);
    vecMouse(MOUSE_DOUBLE_CLICK, r0.right - 56 + 2, r0.top + 5);
    EXPECT_EQ(pcField(), nullptr);
    // ... but within a pixel of the first box's left edge the name part still reaches.
    vecMouse(MOUSE_DOUBLE_CLICK, r0.right - 56 + 1, r0.top + 5);
    EXPECT_NE(pcField(), nullptr);
    vSettle();
}

TEST_F(K37PresetControlTest, ChangesRedrawTheListOnlyWhenItIsShown)
{
    CK37PresetControl& c = cList(false);
    CParamValue v(c.cGetParamRef());
    v.ulValueType = PVT_INTEGER;
    EXPECT_EQ(c.cOnParamChanged(v), c.cGetRect());
    EXPECT_TRUE(c.bIsParamRef(v));
    CParamValue cEmpty(c.cGetParamRef());
    EXPECT_EQ(c.cOnParamChanged(cEmpty), CXPRect{});
    c.vSetVisible(false);
    EXPECT_EQ(c.cOnParamChanged(v), CXPRect{});
    // A hidden list ignores clicks (it still captures, as every press does).
    vecMouse(MOUSE_LEFT_DOWN, 50, c.cGetPresetRowRect(2).top + 5);
    EXPECT_EQ(k37().m_ulSelectedPreset, 0u);
}
