// The J9 preset list: rows and selection read from the device, a press selecting a preset and
// toggling a recall option, a press on the edge two rows share, renaming in place and through the
// panel's Rename button.

#include "J9PanelTestSupport.h"

#include "graphics/RecordingContext.h"
#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"
#include "ui/panels/j9/J9PresetControl.h"

#include <QTest>

#include <memory>

using namespace j9panel;

namespace
{
class J9PresetControlTest : public J9PanelTest
{
protected:
    void SetUp() override
    {
        J9PanelTest::SetUp();
        m_pcList = panel().m_pcPresetList;
        for (uint32_t p : {2u, 5u})
            m_pcDevice->m_ucPresetUsed[p] = 1;
        m_pcDevice->m_sPresetMemoryInfo[2].vSetName(CXPString("Evening"));
    }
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
    void vPress(const CXPPoint& p)
    {
        vecMouse(MOUSE_LEFT_DOWN, p.x, p.y);
        vecMouse(MOUSE_LEFT_UP, p.x, p.y);
    }

    CJ9PresetControl* m_pcList = nullptr;
};
} // namespace

TEST_F(J9PresetControlTest, RowsAndSelectionComeFromTheDevice)
{
    EXPECT_EQ(m_pcList->strGetRowText(2), "Evening");
    EXPECT_EQ(m_pcList->strGetRowText(3), "--");
    const CXPRect rRow = m_pcList->cCalcRowRect(0);
    EXPECT_EQ(rRow.top, m_pcList->m_cRect.top + 2);
    EXPECT_EQ(rRow.bottom - rRow.top, 14);
    EXPECT_EQ(m_pcList->cGetFlagBoxRect(rRow, 0).left, rRow.right - 56);
    // The device's selection shows at the next drawing, each row numbered from 1; past the rows nothing.
    for (int32_t nSelected : {7, 19})
    {
        m_pcDevice->m_nSelectedPreset = nSelected;
        CRecordingContext c;
        m_pcList->vDraw(c, m_pcList->m_cRect);
        EXPECT_EQ(m_pcList->m_nSelectedRow, nSelected);
        std::vector<std::string> vecTexts;
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
            vecTexts.push_back(d.strText);
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), "3. Evening"), vecTexts.end());
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), "20. --"), vecTexts.end());
    }
}

TEST_F(J9PresetControlTest, APressOnABoxSelectsThePresetAndTogglesThatOption)
{
    // The third box of row 5: preset 6 selected, recall option 2 toggled there only.
    const bool bBefore = m_pcDevice->bGetRecallFlag(5, 2);
    vPress(cBox(5, 2));
    EXPECT_EQ(m_pcDevice->m_nSelectedPreset, 5);
    EXPECT_EQ(m_pcDevice->bGetRecallFlag(5, 2), !bBefore);
    vPress(cBox(5, 2));
    EXPECT_EQ(m_pcDevice->bGetRecallFlag(5, 2), bBefore);
    // A press on a name selects without toggling.
    const bool bOther = m_pcDevice->bGetRecallFlag(2, 0);
    vPress(cName(2));
    EXPECT_EQ(m_pcDevice->m_nSelectedPreset, 2);
    EXPECT_EQ(m_pcDevice->bGetRecallFlag(2, 0), bOther);
}

TEST_F(J9PresetControlTest, APressOnTheEdgeTwoRowsAndBoxesShareActsOnOne)
{
    // The bottom edge of row 4 is the top of row 5; the edge of boxes 1 and 2 is shared too.
    const CXPRect r4 = m_pcList->cCalcRowRect(4);
    const CXPRect b1 = m_pcList->cGetFlagBoxRect(r4, 1);
    const bool b41 = m_pcDevice->bGetRecallFlag(4, 1), b42 = m_pcDevice->bGetRecallFlag(4, 2);
    const bool b51 = m_pcDevice->bGetRecallFlag(5, 1), b52 = m_pcDevice->bGetRecallFlag(5, 2);
    m_pcDevice->m_ucPresetUsed[4] = 1;
    vPress(CXPPoint{b1.right, r4.bottom});
    const int nToggled =
        (m_pcDevice->bGetRecallFlag(4, 1) != b41) + (m_pcDevice->bGetRecallFlag(4, 2) != b42) +
        (m_pcDevice->bGetRecallFlag(5, 1) != b51) + (m_pcDevice->bGetRecallFlag(5, 2) != b52);
    EXPECT_EQ(nToggled, 1);
    EXPECT_TRUE(m_pcDevice->m_nSelectedPreset == 4 || m_pcDevice->m_nSelectedPreset == 5);
}

TEST_F(J9PresetControlTest, RenameOpensOnTheMixerViewAndByDoubleClickOverAUsedNameOnly)
{
    // An empty slot opens nothing; a box of the selected row neither.
    m_pcDevice->m_nSelectedPreset = 3;
    vecMouse(MOUSE_DOUBLE_CLICK, cName(3).x, cName(3).y);
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    m_pcDevice->m_nSelectedPreset = 2;
    vecMouse(MOUSE_DOUBLE_CLICK, cBox(2, 0).x, cBox(2, 0).y);
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    vecMouse(MOUSE_DOUBLE_CLICK, cName(2).x, cName(2).y);
    ASSERT_NE(m_pcList->m_pEditDelegateHolder, nullptr);
    m_pcDevice->m_nSelectedPreset = 5;
    m_pcList->vCommitPresetName(CXPString("Late Show"));
    EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[2].strGetName().sGetString(), "Late Show");
    // The Rename button: on the Mixer view only, over the selected slot, an empty one too (its field
    // then holds "--").
    m_pcList->vReleaseEditDelegate(m_pcList->m_pEditDelegateHolder);
    vCommand(1); // the EQ view
    vCommand(11);
    EXPECT_EQ(m_pcList->m_pEditDelegateHolder, nullptr);
    vCommand(0);
    m_pcDevice->m_nSelectedPreset = 3;
    vCommand(11);
    EXPECT_NE(m_pcList->m_pEditDelegateHolder, nullptr);
    EXPECT_EQ(m_pcList->ulGetRenameRow(), 3u);
    EXPECT_EQ(m_pcList->strGetRowText(3), "--");
    m_pcList->vReleaseEditDelegate(m_pcList->m_pEditDelegateHolder);
    m_pcDevice->m_nSelectedPreset = 5;
    vCommand(11);
    EXPECT_NE(m_pcList->m_pEditDelegateHolder, nullptr);
    EXPECT_EQ(m_pcList->ulGetRenameRow(), 5u);
}

// The panel's Rename: a field over the whole row of the preset the device has selected (its option
// boxes too), grown by 1, holding the row's name; Escape closes it and the name stays.
TEST_F(J9PresetControlTest, TheRenameFieldCoversTheSelectedRowAndEscapeSendsNothing)
{
    auto pcView = std::make_unique<CPanelHostView>();
    pcView->resize(panel().m_cViewSize.x, panel().m_cViewSize.y);
    pcView->vSetPanel(&panel());
    pcView->show();
    QCoreApplication::processEvents();
    const auto pcField = [&] { return pcView->findChild<CInPlaceTextField*>(); };

    m_pcDevice->m_nSelectedPreset = 2;
    vCommand(11);
    CInPlaceTextField* f = pcField();
    ASSERT_NE(f, nullptr);
    const CXPRect r = m_pcList->cCalcRowRect(2);
    EXPECT_EQ(f->geometry(), QRect(r.left - 1, r.top - 1, r.right - r.left + 2, r.bottom - r.top + 2));
    EXPECT_EQ(f->text(), QStringLiteral("Evening"));

    QTest::keyClicks(f, "Matinee");
    QTest::keyClick(f, Qt::Key_Escape);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pcField(), nullptr);
    EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[2].strGetName().sGetString(), "Evening");
    pcView.reset();
}
