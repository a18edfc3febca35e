// The RZ6 preset list: rows and selection from the device, a press that selects and toggles a recall
// flag at once, the rename field over a used slot's name only, the commit to the slot the editing
// started on, and the same list for another family's methods and flag ids.

#include "RZ6PanelTestSupport.h"

#include "graphics/RecordingContext.h"
#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphicsContext.h"
#include "ui/panels/common/RecallFlagPresetList.h"
#include "ui/panels/rz6/RZ6PresetControl.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace rz6panel;

namespace
{
class RZ6PresetControlTest : public RZ6PanelTest
{
protected:
    void SetUp() override
    {
        RZ6PanelTest::SetUp();
        vCommand(4); // the Presets view
        m_pcList = static_cast<CRZ6PresetControl*>(panel().m_pcPresetList);
        m_pcDevice->m_abPresetUsed[2] = 1;
        m_pcDevice->m_acPresetMemoryInfo[2].vSetName(CXPString("Evening"));
    }
    // The middle of row r's name part, and of its flag box k.
    CXPPoint cName(uint32_t r)
    {
        const CXPRect c = m_pcList->cGetRowRect(r);
        return CXPPoint{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    }
    CXPPoint cBox(uint32_t r, int32_t k)
    {
        const CXPRect c = m_pcList->cGetFlagBoxRect(m_pcList->cCalcRowRect(r), k);
        return CXPPoint{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    }
    std::vector<CXPRect> vecAt(int32_t nType, const CXPPoint& p) { return vecMouse(nType, p.x, p.y); }

    CRZ6PresetControl* m_pcList = nullptr;
};

// The list in a hosting view, so that its rename field is a real one.
class RZ6PresetFieldTest : public RZ6PresetControlTest
{
protected:
    void SetUp() override
    {
        RZ6PresetControlTest::SetUp();
        m_pcDevice->m_abPresetUsed[4] = 1;
        m_pcDevice->m_acPresetMemoryInfo[4].vSetName(CXPString("Morning"));
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(1200, 800);
        m_pcView->vSetPanel(&panel());
        m_pcView->show();
        vSettle();
    }
    void TearDown() override
    {
        vSettle();
        m_pcView.reset();
        vSettle();
        RZ6PresetControlTest::TearDown();
    }
    CInPlaceTextField* pcField() const { return m_pcView->findChild<CInPlaceTextField*>(); }
    std::string strName(uint32_t p) const
    {
        return m_pcDevice->m_acPresetMemoryInfo[p].strGetName().sGetString();
    }
    static void vSettle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CPanelHostView> m_pcView;
};
} // namespace

TEST_F(RZ6PresetControlTest, RowsAndSelectionComeFromTheDevice)
{
    ASSERT_NE(m_pcList, nullptr);
    EXPECT_TRUE(m_pcList->bIsVisible());
    EXPECT_EQ(m_pcList->ulGetRowCount(), 100u);
    EXPECT_EQ(m_pcList->strGetRowText(2), "Evening");
    EXPECT_EQ(m_pcList->strGetRowText(3), "--");
    // Placed by the layout; the flag boxes fill the row's last 56 pixels.
    EXPECT_TRUE(bRectIs(m_pcList->m_cRect, 12, 200, 312, 680));
    const CXPRect rRow = m_pcList->cCalcRowRect(0);
    EXPECT_EQ(m_pcList->cGetRowRect(0).right, rRow.right - 56);
    EXPECT_EQ(m_pcList->cGetFlagBoxRect(rRow, 0).left, rRow.right - 56);
    // A selection made elsewhere shows at the next drawing.
    m_pcDevice->m_ulSelectedPreset = 7;
    CRecordingContext c;
    m_pcList->vDraw(c, m_pcList->m_cRect);
    EXPECT_EQ(m_pcList->m_nSelectedRow, 7);
}

TEST_F(RZ6PresetControlTest, ALongNameStopsBeforeTheFlagBoxes)
{
    // A name as long as a slot keeps, with every flag off: the boxes stay empty inside, and the
    // name shows its start, cut short before the first box.
    m_pcDevice->m_abPresetUsed[5] = 1;
    m_pcDevice->m_acPresetMemoryInfo[5].vSetName(CXPString(std::string(63, 'W')));
    m_pcDevice->m_acPresetMemoryInfo[5].ulRecallFlags = 0xF;
    const CXPRect& rList = m_pcList->m_cRect;
    QImage img(rList.right + 10, rList.bottom + 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
        QPainter cPainter(&img);
        CQtGraphicsContext cContext(&cPainter);
        m_pcList->vDraw(cContext, rList);
    }
    const CXPRect r = m_pcList->cCalcRowRect(5);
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
        const CXPRect b = m_pcList->cGetFlagBoxRect(r, k);
        EXPECT_EQ(nInk(b.left + 3, b.right - 2), 0) << "box " << k;
    }
    EXPECT_GT(nInk(r.left + 2, r.left + 60), 0);
}

TEST_F(RZ6PresetControlTest, APressOnAFlagBoxSelectsTheRowAndTogglesThatFlag)
{
    m_pcDevice->m_ulSelectedPreset = 0;
    ASSERT_TRUE(m_pcDevice->bGetRecallOption(2, 2)); // recall matrix: on while its bit is clear
    vecAt(MOUSE_LEFT_DOWN, cBox(2, 2));
    vecAt(MOUSE_LEFT_UP, cBox(2, 2));
    EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 2u);
    EXPECT_FALSE(m_pcDevice->bGetRecallOption(2, 2));
    EXPECT_TRUE(m_pcDevice->bGetRecallOption(2, 1));
    // A press on the name selects without a flag.
    vecAt(MOUSE_LEFT_DOWN, cName(1));
    EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 1u);
    // A press below the last row shown selects nothing but still holds the mouse.
    m_pcList->m_cRect.bottom = m_pcList->cCalcRowRect(3).top + 5;
    vecAt(MOUSE_LEFT_UP, cName(1));
    const std::vector<CXPRect> vecDirty = vecMouse(MOUSE_LEFT_DOWN, 100, m_pcList->m_cRect.bottom - 1);
    EXPECT_EQ(m_pcList->m_bPressed, 1);
    EXPECT_EQ(panel().m_pcCaptureControl, m_pcList);
    vecMouse(MOUSE_LEFT_UP, 100, m_pcList->m_cRect.bottom - 1);
    EXPECT_EQ(m_pcList->m_bPressed, 0);
}

// The list draws whole rows only: the strip of a row cut by its edge answers no press or double click,
// which would select, flag or rename a preset the user cannot see.
TEST_F(RZ6PresetControlTest, ARowCutByTheListsEdgeIsNeitherPressedNorRenamed)
{
    m_pcDevice->m_abPresetUsed[3] = 1;
    m_pcDevice->m_acPresetMemoryInfo[3].vSetName(CXPString("Hidden"));
    m_pcDevice->m_ulSelectedPreset = 0;
    m_pcList->m_cRect.bottom = m_pcList->cCalcRowRect(3).top + 5;
    const bool bFlagBefore = m_pcDevice->bGetRecallOption(3, 2);
    const CXPPoint cCut{cBox(3, 2).x, m_pcList->cCalcRowRect(3).top + 2};
    vecAt(MOUSE_LEFT_DOWN, cCut);
    vecAt(MOUSE_LEFT_UP, cCut);
    EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 0u);
    EXPECT_EQ(m_pcDevice->bGetRecallOption(3, 2), bFlagBefore);
    m_pcDevice->m_ulSelectedPreset = 3;
    vecAt(MOUSE_DOUBLE_CLICK, CXPPoint{cName(3).x, cCut.y});
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    // The last whole row answers as every other.
    vecAt(MOUSE_LEFT_DOWN, cBox(2, 2));
    vecAt(MOUSE_LEFT_UP, cBox(2, 2));
    EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 2u);
}

TEST_F(RZ6PresetControlTest, RenameOpensOverAUsedNameAndCommitsToTheSlotItStartedOn)
{
    // An empty slot opens nothing.
    m_pcDevice->m_ulSelectedPreset = 3;
    vecAt(MOUSE_DOUBLE_CLICK, cName(3));
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    m_pcDevice->m_ulSelectedPreset = 2;
    vecAt(MOUSE_DOUBLE_CLICK, cBox(2, 0));
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    vecAt(MOUSE_DOUBLE_CLICK, cName(2));
    ASSERT_NE(m_pcList->m_pEditDelegateHolder, nullptr);
    EXPECT_EQ(m_pcList->ulGetRenameRow(), 2u);
    // The selection moves on meanwhile; the name still goes to slot 2.
    m_pcDevice->m_ulSelectedPreset = 5;
    m_cPlatform.vClearMessages();
    m_pcList->vCommitPresetName(CXPString("Late Show"));
    EXPECT_EQ(m_pcDevice->m_acPresetMemoryInfo[2].strGetName().sGetString(), "Late Show");
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 1u);
    // The panel's Rename command starts the field in the Presets view, for a used slot only.
    m_pcList->vReleaseEditDelegate(m_pcList->m_pEditDelegateHolder);
    vCommand(16);
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    m_pcDevice->m_ulSelectedPreset = 2;
    vCommand(16);
    EXPECT_NE(m_pcList->m_pEditDelegateHolder, nullptr);
}

TEST_F(RZ6PresetControlTest, AnotherFamilysRequestsGoToItsMethodsAndFlagIds)
{
    // Thirty rows whose boxes ask flag ids 0, 2, 3 and 4 of method 17 (another family's numbers on the
    // same list), read through a device that answers every request with what it was asked.
    CRecallFlagPresetList cList(&panel(), CXPRect{0, 0, 300, 500}, ParamRef{id(), -1, 0, 18, 0, 0}, 30, 0,
                                CRecallFlagPresetList::SFamilyRequests{17, 15, {0, 2, 3, 4}});
    EXPECT_EQ(cList.ulGetRowCount(), 30u);
    EXPECT_EQ(cList.m_cRequests.anFlagIds[1], 2);
    // On the RZ6 device, method 17 of a preset is its name row (no flag): nothing reads as set.
    EXPECT_FALSE(cList.bIsFlagSet(2, 3));
    // Boxes only while the device exists.
    EXPECT_TRUE(cList.bHasFlagBoxes());
    CRecallFlagPresetList cOrphan(&panel(), CXPRect{0, 0, 300, 500}, ParamRef{9999, -1, 0, 18, 0, 0}, 30, 0,
                                  CRecallFlagPresetList::SFamilyRequests{17, 15, {0, 2, 3, 4}});
    EXPECT_FALSE(cOrphan.bHasFlagBoxes());
    EXPECT_EQ(cOrphan.cGetRowRect(0).right, cOrphan.cCalcRowRect(0).right);
}

// A rename begun while the last field is still there (a click elsewhere in the window leaves it
// open; a quick click on Rename ends it in the same turn of the event loop): the name typed in it
// goes to the slot it was opened over, and the new field, opened after that, shows the names the
// device now holds. The typed name was dropped, or the new field showed the old name and committing
// it undid the rename.
TEST_F(RZ6PresetFieldTest, ARenameBegunBehindAnOpenFieldKeepsItsName)
{
    struct SCase
    {
        const char* pchName;
        bool bEndedByClick; // the field already ended by the press on Rename
        uint32_t ulNext;    // the slot selected when the rename action comes
    };
    for (const SCase& c : {SCase{"same slot, field ended by the click", true, 2},
                           SCase{"other slot, field still open", false, 4},
                           SCase{"other slot, field ended by the click", true, 4}})
    {
        m_pcDevice->m_acPresetMemoryInfo[2].vSetName(CXPString("Evening"));
        m_pcDevice->m_ulSelectedPreset = 2;
        vecAt(MOUSE_DOUBLE_CLICK, cName(2));
        CInPlaceTextField* f = pcField();
        ASSERT_NE(f, nullptr) << c.pchName;
        f->selectAll();
        QTest::keyClicks(f, "Late");
        if (c.bEndedByClick)
            f->vEndEditing();
        m_pcDevice->m_ulSelectedPreset = c.ulNext;
        m_pcList->vBeginEdit();
        vSettle();
        EXPECT_EQ(strName(2), "Late") << c.pchName;
        CInPlaceTextField* g = pcField();
        ASSERT_NE(g, nullptr) << c.pchName;
        EXPECT_EQ(g->text().toStdString(), strName(c.ulNext)) << c.pchName;
        QTest::keyClick(g, Qt::Key_Return);
        vSettle();
        EXPECT_EQ(strName(2), "Late") << c.pchName;
        EXPECT_EQ(strName(4), "Morning") << c.pchName;
        EXPECT_EQ(pcField(), nullptr) << c.pchName;
    }
}
