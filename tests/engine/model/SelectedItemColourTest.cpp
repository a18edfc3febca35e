// The colour picked for the wall-remote editor's selected item: it reaches the item only while the
// editor is the main view's panel and the selection names an item of a basic page; the editor is
// refreshed and the main view redrawn then, and nothing happens otherwise.

#include "core/Core.h"
#include "core/SidePanelFactory.h"
#include "foundation/PlatformServices.h"
#include "model/ModelObjectFactory.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemotePresetRecallItemData.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

namespace
{

// The editor panel as a token the core compares and hands back; refreshes are counted.
class CEditorPanels : public ISidePanelFactory
{
public:
    // Hands out addresses of two int members as panel pointers. The editor's address goes into
    // both the base slot and pRemoteFileConfigPanel, so the core can recognise its main panel as
    // the editor by comparing pointers. Nothing may call through these pointers, as no panel
    // stands behind them.
    CSidePanelSet cCreateSidePanels(CCore&) override
    {
        CSidePanelSet set;
        set.apcBase[SIDE_PANEL_REMOTE_FILE] = reinterpret_cast<CBaseControlPanel*>(&m_cEditor);
        set.apcBase[SIDE_PANEL_LINKING] = reinterpret_cast<CBaseControlPanel*>(&m_cOther);
        set.pRemoteFileConfigPanel = reinterpret_cast<CRemoteFileConfigPanel*>(&m_cEditor);
        return set;
    }
    // Empty because the set points at members of this object, which must not be deleted.
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vCloseHostWindow(CBaseControlPanel*) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    // The one callback that records anything; the test reads the count as proof that the editor
    // was refreshed.
    void vRefresh(CRemoteFileConfigPanel*) override { ++m_nEditorRefreshes; }
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

    // These two exist for their distinct addresses; their values are not used.
    int m_cEditor = 0;
    int m_cOther = 0;
    int m_nEditorRefreshes = 0;
};

class SelectedItemColourTest : public ::testing::Test
{
protected:
    // Both factories are installed before the core is created, since the core gets its objects and
    // panels from them. The initialisers run in the order the members are declared, so m_pcCore
    // has to stay last in that list.
    SelectedItemColourTest()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_pcPreviousPanels(pcSetSidePanelFactory(&m_cPanels)), m_pcCore(std::make_unique<CCore>())
    {
        auto* pPage = new CRemoteFileBasicPage("Page 1");
        pPage->m_vecItems.push_back(new CRemotePresetRecallItemData("Recall", 0xFF000000));
        pPage->m_vecItems.push_back(new CRemotePresetRecallItemData("Recall 2", 0xFF000000));
        m_pcCore->m_pRemoteFile->m_vecPages.push_back(pPage);
        m_pcCore->m_pMainPanel = m_pcCore->pcGetSidePanel(SIDE_PANEL_REMOTE_FILE);
    }
    // The core goes first, while its factories are still installed and alive. After that the
    // previous factories are put back, so later tests do not reach members of a destroyed fixture.
    ~SelectedItemColourTest() override
    {
        m_pcCore.reset();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    // The cast holds because the constructor put a CRemoteFileBasicPage there.
    CRemoteFileBasicPage& cPage()
    {
        return *static_cast<CRemoteFileBasicPage*>(m_pcCore->m_pRemoteFile->m_vecPages[0]);
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    CEditorPanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects;
    ISidePanelFactory* m_pcPreviousPanels;
    std::unique_ptr<CCore> m_pcCore;
};

} // namespace

TEST_F(SelectedItemColourTest, OnlyASelectedItemOfTheShownEditorTakesTheColour)
{
    // Apart from AS_IS and SECOND_ITEM, each setup breaks exactly one condition, so a failing row
    // points to the check that was lost.
    enum ESetup
    {
        AS_IS,
        OTHER_MAIN_PANEL,
        NO_SUCH_PAGE,
        ITEM_PAST_THE_END,
        SECOND_ITEM
    };
    struct
    {
        const char* pchName;
        ESetup eSetup;
        uint32_t ulFirst, ulSecond; // the items' colours afterwards
        int nRefreshes;
    } const cases[] = {
        {"first item", AS_IS, 0x80FF7F00, 0xFF000000, 1},
        {"second item", SECOND_ITEM, 0xFF000000, 0x80FF7F00, 1},
        {"another panel shown", OTHER_MAIN_PANEL, 0xFF000000, 0xFF000000, 0},
        {"no such page", NO_SUCH_PAGE, 0xFF000000, 0xFF000000, 0},
        {"item index past the end", ITEM_PAST_THE_END, 0xFF000000, 0xFF000000, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        // The rows share one core, so a colour set by an earlier row has to be cleared first.
        cPage().m_vecItems[0]->vSetColour(0xFF000000);
        cPage().m_vecItems[1]->vSetColour(0xFF000000);
        m_pcCore->m_pMainPanel = m_pcCore->pcGetSidePanel(
            c.eSetup == OTHER_MAIN_PANEL ? SIDE_PANEL_LINKING : SIDE_PANEL_REMOTE_FILE);
        m_pcCore->m_ulSelectedRemotePage = c.eSetup == NO_SUCH_PAGE ? 1 : 0;
        // The page holds two items, so index 2 is the first one past the end; likewise page 1
        // above is the first one past the single page.
        m_pcCore->m_ulSelectedPageItem = c.eSetup == ITEM_PAST_THE_END ? 2 : c.eSetup == SECOND_ITEM ? 1 : 0;
        m_cPanels.m_nEditorRefreshes = 0;
        // The platform keeps earlier redraw messages, so the row counts the increase. The refresh
        // counter can simply be set back to 0.
        const size_t nRedraws = m_cPlatform.vecMessages(UIMSG_REDRAW_MAIN_VIEW).size();

        m_pcCore->vSetSelectedItemColour(0x80FF7F00);

        EXPECT_EQ(cPage().m_vecItems[0]->ulGetColour(), c.ulFirst);
        EXPECT_EQ(cPage().m_vecItems[1]->ulGetColour(), c.ulSecond);
        // Kept as its bytes alpha, red, green, blue.
        if (c.eSetup == AS_IS)
        {
            // 0x80FF7F00 splits into 80, FF, 7F, 00, which puts green at index 2.
            EXPECT_EQ(cPage().m_vecItems[0]->m_ucColour[2], 0x7F);
        }
        EXPECT_EQ(m_cPanels.m_nEditorRefreshes, c.nRefreshes);
        EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_REDRAW_MAIN_VIEW).size() - nRedraws, size_t(c.nRefreshes));
    }
}
