// The row every family panel opens with: the right end laid out from the right margin leftwards at a
// fixed row height or at each control's own height, and a model's title prefix from its family's table
// before the device's name, read as a read-back leaves it.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/ParamValue.h"
#include "support/LockWaitProbe.h"
#include "support/TestFamilyDevice.h"
#include "ui/panels/common/FamilyControlPanel.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class CHeaderPanel : public CFamilyControlPanel
{
public:
    CHeaderPanel() : CFamilyControlPanel(nullptr, {0}, 0) {}
    ~CHeaderPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Header"); }
};

class PanelHeaderTest : public CQtGraphicsSuite
{
};

std::string strRect(const CXPRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

TEST_F(PanelHeaderTest, TheNameRowRunsLeftwardsFromTheRightMarginAtTheRowsOrEachControlsOwnHeight)
{
    const struct
    {
        int32_t lHeight;
        const char* pszID;
        const char* pszOnline;
        const char* pszName;
    } rows[] = {
        // ID 50 x 23, online 100 x 25, name 400 x 20; the row 1000 wide, its top 7.
        {25, "944,7,994,32", "839,7,939,32", "120,7,834,32"},
        {0, "944,7,994,30", "839,7,939,32", "120,7,834,27"},
    };
    for (const auto& row : rows)
    {
        CHeaderPanel p;
        const ParamRef r{1, -1, 0, 0, 0, 0};
        auto* pcID =
            p.pcAddControl(new CButtonControl(&p, CXPRect{0, 0, 50, 23}, r, nullptr, nullptr, 0, 0), 1);
        auto* pcOnline = p.pcAddControl(new CTextControl(&p, CXPRect{0, 0, 100, 25}, r, 0, 0, nullptr, 0), 1);
        auto* pcName = p.pcAddControl(new CTextControl(&p, CXPRect{0, 0, 400, 20}, r, 0, 0, nullptr, 0), 1);
        CPanelHeader::vLayoutNameRow({pcName, pcOnline, pcID}, 1000, 120, 7, row.lHeight);
        EXPECT_EQ(strRect(pcID->m_cRect), row.pszID) << "row height " << row.lHeight;
        EXPECT_EQ(strRect(pcOnline->m_cRect), row.pszOnline) << "row height " << row.lHeight;
        EXPECT_EQ(strRect(pcName->m_cRect), row.pszName) << "row height " << row.lHeight;
    }
}

TEST_F(PanelHeaderTest, AModelOutsideItsFamilysTableHasNoTitlePrefix)
{
    constexpr CPanelHeader::STitlePrefix asTable[] = {{301, "QVL K37S - "}, {312, "QVL UK37X - "}};
    EXPECT_STREQ(CPanelHeader::pszTitlePrefix(asTable, 312), "QVL UK37X - ");
    EXPECT_STREQ(CPanelHeader::pszTitlePrefix(asTable, 302), "");
    EXPECT_STREQ(CPanelHeader::pszTitlePrefix({}, 301), "");
}

// Every discovery round's information reply writes the name on a comms thread under the core's lock
// and the link's: the window's title waits for it rather than take a torn name.
TEST_F(PanelHeaderTest, TheTitleReadsTheNameUnderTheDevicesLocks)
{
    CTestFamilyDevice d(nullptr, 201, 7, CXPString("Front Fill"), 1);
    CXPString strTitle;
    const CLockWaitResult r =
        cRunWhileLockHeld(d.m_cCommsMutex, [&] { strTitle = CPanelHeader::strTitle("QVL K37 - ", d); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_EQ(strTitle.sGetString(), "QVL K37 - Front Fill");
}
