// The touch remote's amplifier lists: the gain pane's targets with their channel boxes, the source
// pane's states and the selected state's targets, their cells, labels and in-place commits.

#include "../../toolkit/ListTestSupport.h"

#include "graphics/RecordingContext.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"

#include <array>

namespace
{

// Rows of {10, 20, 310, 120} at scale 1: 14 high from 22.
int32_t nKVXRowY(int32_t nRow)
{
    // The 7 is half a row, so a click lands mid-row: row 1 gives 22 + 14 + 7 = 43, inside the 36
    // to 50 that its cells cover.
    return 22 + 14 * nRow + 7;
}

// Values go in through vCell as if the remote had reported them; what a gesture sends comes back
// through vecKVXCommands. The two use different methods, so a commit does not overwrite the text a
// cell shows.
class KVXListTest : public ListTest
{
protected:
    // What reached the remote: method, extra data 1 and 2, value.
    std::vector<std::array<int64_t, 4>> vecKVXCommands() const
    {
        // Text is not part of the four numbers: a command that carries a name reads as value 0
        // here, and the tests compare its strValue separately.
        std::vector<std::array<int64_t, 4>> v;
        for (const CParamValue& c : vecSent())
            v.push_back({c.m_cParamRef.ulMthd, c.m_cParamRef.ulExData1, c.m_cParamRef.ulExData2, c.ulValue});
        return v;
    }
    void vCell(int32_t lMethod, int32_t nRow, int32_t nColumn, const char* pchText)
    {
        // The row travels as extra data 1 and the column as extra data 2, the same addressing the
        // commits use.
        m_pcDevice->vSet(ParamRef{7, -1, 0, lMethod, nRow, nColumn}, PVT_TEXT, 0, pchText);
    }
    std::vector<std::string> vecDrawnTexts(CScrollableListControl& l)
    {
        // The texts keep their drawing order, so the expected vectors also fix that the address
        // comes before the MAC.
        CRecordingContext rec;
        l.vDraw(rec, l.m_cRect);
        std::vector<std::string> v;
        for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::Text))
            v.push_back(c.strText);
        return v;
    }
};

TEST_F(KVXListTest, AddressAndMACLabels)
{
    struct Case
    {
        const char* pchAddress;
        const char* pchMAC;
        std::vector<std::string> vecShown;
    };
    // An unused half gets its label only while the other half is in use: address 0:0:0:0 with a
    // real MAC reads "IP not in use". With address 0:0:0:0 and the all-FF MAC both are unused, and
    // the raw texts stay. For the MAC, all zeros and all FF both count as unused beside a real
    // address.
    const Case aCases[] = {
        {"10:0:0:5", "00:00:00:00:00:00", {"10:0:0:5", "MAC not in use"}},
        {"0:0:0:0", "02:00:00:00:00:01", {"IP not in use", "02:00:00:00:00:01"}},
        {"0:0:0:0", "FF:FF:FF:FF:FF:FF", {"0:0:0:0", "FF:FF:FF:FF:FF:FF"}},
        {"10:0:0:5", "FF:FF:FF:FF:FF:FF", {"10:0:0:5", "MAC not in use"}},
        {"10:0:0:5", "02:00:00:00:00:01", {"10:0:0:5", "02:00:00:00:00:01"}},
    };
    auto* l = pcAdd(new CKVXGainInfoListControl(m_pcPanel.get(), CXPRect{10, 20, 310, 120},
                                                ParamRef{7, -1, 0, 116, 0, 0}, 4, 0));
    // A single target gives a single row, so exactly two texts are expected; any text drawn by the
    // channel boxes would fail the comparison.
    l->vAddTarget(CKVXGainTarget{});
    for (const Case& k : aCases)
    {
        vCell(116, 0, 0, k.pchAddress);
        vCell(116, 0, 1, k.pchMAC);
        EXPECT_EQ(vecDrawnTexts(*l), k.vecShown) << k.pchAddress << " " << k.pchMAC;
    }
    EXPECT_TRUE(CKVXTargetListControl::bIsMACText("02.00.00.00.00.01"));
    EXPECT_TRUE(CKVXTargetListControl::bIsMACText("02-00-00-00-00-01"));
    // Five groups are refused; colons, hyphens and full stops all serve as separators, but the
    // group count must be right.
    EXPECT_FALSE(CKVXTargetListControl::bIsMACText("02:00:00:00:00"));
}

TEST_F(KVXListTest, GainListCellsBoxesAndCommits)
{
    auto* l = pcAdd(new CKVXGainInfoListControl(m_pcPanel.get(), CXPRect{10, 20, 310, 120},
                                                ParamRef{7, -1, 0, 116, 0, 0}, 4, 0));
    EXPECT_EQ(l->m_cSelectionColour.ulGetARGB(), 0xFF009CBEu);
    l->vAddTarget(CKVXGainTarget{});
    l->vAddTarget(CKVXGainTarget{});
    // Boxes 14 wide ending at 309; the text part split in halves: m = 10 + (253 - 10) / 2 = 131.
    EXPECT_EQ(l->cGetChannelBoxRect(1, 0), (CXPRect{253, 36, 267, 50}));
    // Four boxes take 4 x 14 = 56, so the first starts at 309 - 56 = 253 and the last at 253 + 3 x
    // 14 = 295.
    EXPECT_EQ(l->cGetChannelBoxRect(1, 3), (CXPRect{295, 36, 309, 50}));
    EXPECT_EQ(l->cGetCellRect(1, 0), (CXPRect{11, 36, 131, 50}));
    EXPECT_EQ(l->cGetCellRect(1, 1), (CXPRect{131, 36, 253, 50}));

    // A box toggles its channel only; the selection stays.
    vSetValue(ParamRef{7, -1, 0, 119, 1, 2}, PVT_ONOFF, 1);
    // Box 2 spans 253 + 28 = 281 to 295, so x = 285 hits it. Its value was set to 1 above, hence
    // the toggle sends 0, once for the whole press and release.
    vecMouse(MOUSE_LEFT_DOWN, 285, nKVXRowY(1));
    vecMouse(MOUSE_LEFT_UP, 285, nKVXRowY(1));
    EXPECT_EQ(vecKVXCommands(), (std::vector<std::array<int64_t, 4>>{{119, 1, 2, 0}}));
    EXPECT_EQ(l->m_nSelectedRow, 0);
    // A text cell selects the row and the column.
    vecMouse(MOUSE_LEFT_DOWN, 200, nKVXRowY(1));
    vecMouse(MOUSE_LEFT_UP, 200, nKVXRowY(1));
    EXPECT_EQ(l->m_nSelectedRow, 1);
    EXPECT_EQ(l->m_nEditColumn, 1);

    // The address cell commits in the form the remote shows it (colons), or with full stops.
    vHost();
    vCell(116, 1, 0, "10:0:0:5");
    struct Case
    {
        const char* pchTyped;
        std::vector<std::array<int64_t, 4>> vecSent;
    };
    const Case aCases[] = {
        {nullptr, {{120, 1, 0, 0x0A000005}}}, // Return on the shown text
        {"192.168.0.10", {{120, 1, 0, 0xC0A8000A}}},
        {"192.168.0.256", {}},
        {"10.0.0", {}},
    };
    for (const Case& k : aCases)
    {
        SCOPED_TRACE(k.pchTyped ? k.pchTyped : "(as shown)");
        vForget();
        vecMouse(MOUSE_DOUBLE_CLICK, 60, nKVXRowY(1));
        ASSERT_NE(pcOpenField(), nullptr);
        // The field opens on the same text in each round, because the cell shows method 116 while
        // the commits before it went out as method 120.
        EXPECT_EQ(pcOpenField()->strGetText(), "10:0:0:5");
        if (k.pchTyped)
            vTypeAndReturn(k.pchTyped);
        else
        {
            QTest::keyClick(pcOpenField(), Qt::Key_Return);
            vSettle();
        }
        EXPECT_EQ(vecKVXCommands(), k.vecSent);
        // For the refused entries nothing was sent, so this loop does not run; the comparison
        // above covers them.
        for (const CParamValue& v : vecSent())
            EXPECT_EQ(v.ulValueType, PVT_IPV4);
    }
    // The cast gives null for a missing delegate as well as for one of another type, so this also
    // checks that one was created.
    EXPECT_NE(dynamic_cast<KVXGainInfoListControlDelegate*>(l->m_pEditDelegateHolder.get()), nullptr);

    // The MAC cell: a MAC's form is sent as typed; anything else, or nothing, is not.
    vCell(116, 1, 1, "00:00:00:00:00:00");
    for (const char* pch : {"02-00-00-00-00-01", "02:00:00:00:00", ""})
    {
        vForget();
        vecMouse(MOUSE_DOUBLE_CLICK, 200, nKVXRowY(1));
        ASSERT_NE(pcOpenField(), nullptr);
        // The shown text is removed first so that the "" case ends on an empty field.
        pcOpenField()->selectAll();
        QTest::keyClick(pcOpenField(), Qt::Key_Backspace);
        vTypeAndReturn(pch);
        // Only the hyphenated entry passes this test; the five-group one and the empty one must
        // leave nothing sent.
        if (*pch && CKVXTargetListControl::bIsMACText(pch))
        {
            // This stops the test when nothing was sent, as the next lines index the first entry.
            ASSERT_EQ(vecSent().size(), 1u) << pch;
            EXPECT_EQ(vecSent()[0].strValue.sGetString(), pch);
            EXPECT_EQ(vecSent()[0].m_cParamRef.ulExData2, 1);
        }
        else
            EXPECT_TRUE(vecSent().empty()) << pch;
    }
}

TEST_F(KVXListTest, ChannelSourceRowsCellsAndCommits)
{
    auto* l = pcAdd(new CKVXChannelSourceDataListControl(m_pcPanel.get(), CXPRect{10, 20, 310, 120},
                                                         ParamRef{7, -1, 0, 121, 0, 0}, 4, 0));
    EXPECT_EQ(l->ulGetRowCount(), 0u); // no state
    CKVXChannelSourceData a, b;
    a.m_vecTargets.resize(1);
    b.m_vecTargets.resize(3);
    l->vAddState(a);
    l->vAddState(b);
    // No selection has been reported yet, and the list shows state 0 with its one target.
    EXPECT_EQ(l->ulGetRowCount(), 1u);
    vSetValue(ParamRef{7, -1, 0, 110, 0, 0}, PVT_INTEGER, 1);
    EXPECT_EQ(l->ulGetRowCount(), 3u);
    // Index 7 lies beyond the two states: the list goes empty and does not fall back to another
    // state.
    vSetValue(ParamRef{7, -1, 0, 110, 0, 0}, PVT_INTEGER, 7);
    EXPECT_EQ(l->ulGetRowCount(), 0u);
    // State 1 is selected again because the edits below need its third row.
    vSetValue(ParamRef{7, -1, 0, 110, 0, 0}, PVT_INTEGER, 1);
    // u = 300 / 6 = 50, e = 1.
    EXPECT_EQ(l->cGetCellRect(0, 0), (CXPRect{11, 22, 109, 36}));
    // The columns take 2, 2, 1 and 1 units: edges at 110, 210, 260 and 310, each less e, give 109,
    // 209, 259 and 309.
    EXPECT_EQ(l->cGetCellRect(0, 1), (CXPRect{109, 22, 209, 36}));
    EXPECT_EQ(l->cGetCellRect(0, 2), (CXPRect{209, 22, 259, 36}));
    EXPECT_EQ(l->cGetCellRect(0, 3), (CXPRect{259, 22, 309, 36}));

    vHost();
    vCell(121, 2, 2, "2");
    vCell(121, 2, 3, "Analog 2");
    struct Case
    {
        // x picks the column: 230 lies in column 2 (209 to 259), 280 in column 3 (259 to 309).
        int32_t x;
        const char* pchTyped;
        std::vector<std::array<int64_t, 4>> vecSent;
        const char* pchSentText;
    };
    // Numbers end within 1 to 4: 0 becomes 1 and 9 becomes 4, but -2 also becomes 4, not 1.
    // Trailing letters are ignored, while a leading letter or a number too large to read sends
    // nothing. For sources the first letter picks Analog or Dante and the digits the channel, so
    // "ante 2" is Analog 2 and "d12" the pair 1 + 2. A channel the amplifier lacks, as in "Analog
    // 7", gives Analog 1.
    const Case aCases[] = {
        {230, "0", {{122, 2, 2, 1}}, ""},
        {230, "9", {{122, 2, 2, 4}}, ""},
        {230, "-2", {{122, 2, 2, 4}}, ""},
        {230, "3x", {{122, 2, 2, 3}}, ""},
        {230, "x3", {}, ""},
        {230, "99999999999", {}, ""},
        {280, "d3", {{122, 2, 3, 0}}, "Dante 3"},
        {280, "d12", {{122, 2, 3, 0}}, "Dante 1 + 2"},
        {280, "ante 2", {{122, 2, 3, 0}}, "Analog 2"},
        {280, "dlog 3", {{122, 2, 3, 0}}, "Dante 3"},
        {280, "Analog 7", {{122, 2, 3, 0}}, "Analog 1"},
        {280, "q", {}, ""},
    };
    for (const Case& k : aCases)
    {
        SCOPED_TRACE(k.pchTyped);
        vForget();
        // (The core passes on only a value that differs from the remote's: forget the last one.)
        m_pcDevice->m_mapValues.erase(ParamRef{7, -1, 0, 122, 2, 2});
        // Without this "-2" would send nothing, since "9" just before it already committed 4.
        m_pcDevice->m_mapValues.erase(ParamRef{7, -1, 0, 122, 2, 3});
        vecMouse(MOUSE_DOUBLE_CLICK, k.x, nKVXRowY(2));
        ASSERT_NE(pcOpenField(), nullptr);
        vTypeAndReturn(k.pchTyped);
        EXPECT_EQ(vecKVXCommands(), k.vecSent);
        if (!vecSent().empty() && *k.pchSentText)
        {
            EXPECT_EQ(vecSent()[0].strValue.sGetString(), k.pchSentText);
        }
    }
    EXPECT_NE(dynamic_cast<KVXChannelSourceDataListControlDelegate*>(l->m_pEditDelegateHolder.get()),
              nullptr);

    // An eight-channel amplifier has 24 sources; another count none.
    auto* l8 = pcAdd(new CKVXChannelSourceDataListControl(m_pcPanel.get(), CXPRect{10, 200, 310, 300},
                                                          ParamRef{7, -1, 0, 121, 0, 0}, 8, 0));
    // With eight channels a 7 is matched as it stands, where the four-channel list above fell back
    // to Analog 1.
    EXPECT_EQ(l8->strMatchSourceName("a7"), "Analog 7");
    EXPECT_EQ(l8->strMatchSourceName("d78"), "Dante 7 + 8");
    auto* l2 = pcAdd(new CKVXChannelSourceDataListControl(m_pcPanel.get(), CXPRect{10, 300, 310, 390},
                                                          ParamRef{7, -1, 0, 121, 0, 0}, 2, 0));
    EXPECT_EQ(l2->strMatchSourceName("a1"), "");
}

TEST_F(KVXListTest, SourceStatesSelectAtTheRemoteAndRenameTheirRow)
{
    vHost();
    auto* l = pcAdd(new CKVXSourceSelectListControl(m_pcPanel.get(), CXPRect{10, 20, 310, 120},
                                                    ParamRef{7, -1, 0, 110, 0, 0}, 0));
    EXPECT_EQ(l->ulGetRowCount(), 0u);
    // A click in a list without states must not send a selection.
    vecMouse(MOUSE_LEFT_DOWN, 60, nKVXRowY(0));
    vecMouse(MOUSE_LEFT_UP, 60, nKVXRowY(0));
    EXPECT_TRUE(vecSent().empty());
    for (const char* pch : {"Lobby", "Bar", "Garden"})
    {
        CKVXChannelSourceData c;
        c.m_strName = pch;
        l->vAddState(c);
    }
    EXPECT_EQ(l->strGetRowText(0), "1. Lobby");
    vecMouse(MOUSE_LEFT_DOWN, 60, nKVXRowY(2));
    vecMouse(MOUSE_LEFT_UP, 60, nKVXRowY(2));
    // The remote gets the index from 0, whereas the row text counts from 1.
    EXPECT_EQ(vecKVXCommands(), (std::vector<std::array<int64_t, 4>>{{110, 0, 0, 2}}));
    EXPECT_EQ(l->strGetSelectedStateName(), "Garden");

    vecMouse(MOUSE_DOUBLE_CLICK, 60, nKVXRowY(2));
    ASSERT_NE(pcOpenField(), nullptr);
    // The field holds the bare name without the row's "3. ", so the number cannot become part of a
    // new name.
    EXPECT_EQ(pcOpenField()->strGetText(), "Garden");
    EXPECT_NE(dynamic_cast<KVXSourceSelectListControlDelegate*>(l->m_pEditDelegateHolder.get()), nullptr);
    vForget();
    vTypeAndReturn("Terrace");
    EXPECT_EQ(vecKVXCommands(), (std::vector<std::array<int64_t, 4>>{{115, 2, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Terrace");
    // Below the rows nothing opens.
    vecMouse(MOUSE_DOUBLE_CLICK, 60, nKVXRowY(5));
    // Row 5 is clicked at y = 99, still inside the list but below the three rows, which end at 64.
    EXPECT_EQ(pcOpenField(), nullptr);
}

// In a side panel a click elsewhere leaves a field open: a cell or state double-clicked meanwhile
// first hands what was typed to the cell or state it was typed for, then the new field edits its own.
// The text typed in the first field was dropped.
TEST_F(KVXListTest, AFieldBegunElsewhereKeepsWhatWasTypedForTheFirst)
{
    vHost();
    auto* g = pcAdd(new CKVXGainInfoListControl(m_pcPanel.get(), CXPRect{10, 20, 310, 120},
                                                ParamRef{7, -1, 0, 116, 0, 0}, 4, 0));
    g->vAddTarget(CKVXGainTarget{});
    g->vAddTarget(CKVXGainTarget{});
    vCell(116, 0, 0, "10:0:0:5");
    vCell(116, 1, 1, "02:00:00:00:00:01");
    vecMouse(MOUSE_DOUBLE_CLICK, 60, nKVXRowY(0));
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    // No Return follows, so the text is still uncommitted when the next cell is double-clicked.
    QTest::keyClicks(pcOpenField(), "192.168.0.10");
    vForget();
    vecMouse(MOUSE_DOUBLE_CLICK, 200, nKVXRowY(1));
    vSettle();
    // The address goes to row 0, column 0, where it was typed, although the double-click was on
    // row 1, column 1.
    EXPECT_EQ(vecKVXCommands(), (std::vector<std::array<int64_t, 4>>{{120, 0, 0, 0xC0A8000A}}));
    // Exactly one field may remain, otherwise the next checks could read the old one.
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "02:00:00:00:00:01");
    vForget();
    vTypeAndReturn("02:00:00:00:00:02");
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].m_cParamRef.ulExData1, 1);
    EXPECT_EQ(vecSent()[0].m_cParamRef.ulExData2, 1);
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "02:00:00:00:00:02");
    // The next list takes the same rectangle, so this one is hidden before the clicks meant for
    // the other.
    g->vSetVisible(false);

    auto* l = pcAdd(new CKVXSourceSelectListControl(m_pcPanel.get(), CXPRect{10, 20, 310, 120},
                                                    ParamRef{7, -1, 0, 110, 0, 0}, 0));
    for (const char* pch : {"Lobby", "Bar", "Garden"})
    {
        CKVXChannelSourceData c;
        c.m_strName = pch;
        l->vAddState(c);
    }
    vecMouse(MOUSE_DOUBLE_CLICK, 60, nKVXRowY(0));
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClicks(pcOpenField(), "Foyer");
    vForget();
    vecMouse(MOUSE_DOUBLE_CLICK, 60, nKVXRowY(2));
    vSettle();
    // The name goes to state 0, not to the state 2 just double-clicked.
    ASSERT_EQ(vecKVXCommands(), (std::vector<std::array<int64_t, 4>>{{115, 0, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Foyer");
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Garden");
    vForget();
    vTypeAndReturn("Terrace");
    ASSERT_EQ(vecKVXCommands(), (std::vector<std::array<int64_t, 4>>{{115, 2, 0, 0}}));
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "Terrace");
}

} // namespace
