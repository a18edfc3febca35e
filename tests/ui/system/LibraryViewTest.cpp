// The module library browser: which libraries a device's brand lists, which modules its family and
// outputs can take, the tree's rows, collapsing and expanding, the information title and text, the
// double click that loads a module or refuses it, the scroll offsets, and its picture.

#include "../toolkit/ControlTestSupport.h"

#include "core/ModuleLibraryManufacturer.h"
#include "ui/system/LibraryView.h"

namespace
{

class LibraryViewTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Libraries: the makers' own (a known factory id), WEN's, one for model 321, an unknown id's,
        // and the user library last.
        pcLibrary("QVL Factory", 519938, "2.1", {{"Line Arrays", {{"L1 Hang", 0x04}, {"L2 Hang", 0x10}}}});
        pcLibrary("WEN Modules", 460295, "", {{"Subs", {{"S18", 0x04}}}});
        pcLibrary("Model 321 Modules", 392375, "1.0", {{"Fills", {{"F8", 0x04}}}});
        pcLibrary("Stranger", 123, "", {{"Odd", {{"X", 0x04}}}});
        CModuleLibrary* pUser = pcLibrary("User Library", 100000, "", {{"User Modules", {{"Mine", 0x1F}}}});
        // A sub-folder after the folder's own module.
        auto* pSub = new CModuleLibraryFolder;
        pSub->m_strName = "Archive";
        pSub->m_vecEntries.push_back(pcEntry("Old", 0x04));
        pUser->m_vecFolders.front()->m_vecFolders.push_back(pSub);
        vDevice(208, 8); // a maker's RZ8 without lettered outputs
    }
    struct CModuleSpec
    {
        const char* pchName;
        uint32_t ulFlags;
    };
    struct CFolderSpec
    {
        const char* pchName;
        std::vector<CModuleSpec> vecModules;
    };
    static CModuleLibraryEntry* pcEntry(const char* pchName, uint32_t ulFlags)
    {
        auto* p = new CModuleLibraryEntry;
        p->m_strName = pchName;
        p->m_strNotes = std::string("Notes of ") + pchName;
        p->m_strData = std::string("module file ") + pchName;
        p->m_ulCapabilities = ulFlags;
        return p;
    }
    CModuleLibrary* pcLibrary(const char* pchName, int32_t lId, const char* pchVersion,
                              std::vector<CFolderSpec> vecFolders)
    {
        auto* p = new CModuleLibrary;
        p->m_strName = pchName;
        p->m_lManufacturerId = lId;
        p->m_strVersion = pchVersion;
        p->m_strVersionNotes = std::string("About ") + pchName;
        for (const CFolderSpec& f : vecFolders)
        {
            auto* pFolder = new CModuleLibraryFolder;
            pFolder->m_strName = f.pchName;
            for (const CModuleSpec& m : f.vecModules)
                pFolder->m_vecEntries.push_back(pcEntry(m.pchName, m.ulFlags));
            p->m_vecFolders.push_back(pFolder);
        }
        m_pcCore->m_vecModuleLibrary.push_back(p);
        return p;
    }
    void vDevice(int32_t lModel, uint32_t ulFamily)
    {
        m_pcDevice->m_ulModelId = lModel;
        m_pcDevice->m_ulFamily = ulFamily;
    }
    CLibraryView* pcView(const CXPRect& r = {10, 10, 260, 390})
    {
        return pcAdd(new CLibraryView(m_pcPanel.get(), r, cRef(7, -1, 0, 54), m_pcDevice, 0));
    }
    static std::vector<std::string> vecLines(CLibraryView& v)
    {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < v.ulGetRowCount(); ++i)
        {
            const CLibraryTreeItem* p = v.pcGetLineItem(i);
            const std::string strName =
                p->m_ulKind == CLibraryTreeItem::KIND_LIBRARY  ? p->m_pcLibrary->m_strName
                : p->m_ulKind == CLibraryTreeItem::KIND_FOLDER ? p->m_pcFolder->m_strName
                                                               : p->m_pcModule->m_strName;
            out.push_back(std::string(p->m_ulLevel, '.') + strName + (p->m_bCompatible ? "" : " (grey)"));
        }
        return out;
    }
    void vPressLine(CLibraryView& v, uint32_t ulLine, int32_t nType = MOUSE_LEFT_DOWN)
    {
        const CXPRect r = v.cGetRowRect(ulLine);
        vecMouse(nType, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vecMouse(MOUSE_LEFT_UP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_F(LibraryViewTest, ABrandListsItsLibrariesAndAFamilyItsModules)
{
    struct Case
    {
        const char* pchName;
        int32_t lModel;
        uint32_t ulFamily;
        std::vector<std::string> vecLibraries;
    };
    const Case aCases[] = {
        {"maker's own brand",
         208,
         8,
         {"QVL Factory", "WEN Modules", "Model 321 Modules", "Stranger", "User Library"}},
        {"WEN brand", 241, 2, {"WEN Modules", "User Library"}},
        {"model 321", 321, 2, {"Model 321 Modules", "User Library"}},
    };
    for (const Case& c : aCases)
    {
        vDevice(c.lModel, c.ulFamily);
        CLibraryView v(m_pcPanel.get(), {10, 10, 260, 390}, cRef(7, -1, 0, 54), m_pcDevice, 0);
        EXPECT_EQ(vecLines(v), c.vecLibraries) << c.pchName;
    }

    // A user module with only the RZ8 flag: compatible without lettered outputs, grey with them.
    const CModuleLibraryEntry* pOld =
        m_pcCore->m_vecModuleLibrary.back()->m_vecFolders[0]->m_vecFolders[0]->m_vecEntries[0];
    vDevice(208, 8);
    EXPECT_TRUE(CLibraryView(m_pcPanel.get(), {}, ParamRef{}, m_pcDevice, 0).bIsModuleCompatible(*pOld));
    vDevice(206, 8);
    EXPECT_FALSE(CLibraryView(m_pcPanel.get(), {}, ParamRef{}, m_pcDevice, 0).bIsModuleCompatible(*pOld));
    // Families other than RZ6, RZ7, TQN29 and RZ8 take no module.
    vDevice(201, 1);
    EXPECT_FALSE(CLibraryView(m_pcPanel.get(), {}, ParamRef{}, m_pcDevice, 0).bIsModuleCompatible(*pOld));
}

TEST_F(LibraryViewTest, PressesOpenAndCloseRowsAndTheBoxNamesTheSelection)
{
    CLibraryView& v = *pcView();
    // Open the user library (line 4), its folder (line 5): the module comes before the sub-folder.
    vPressLine(v, 4);
    EXPECT_EQ(v.m_strSelectedLibrary, "User Library");
    EXPECT_EQ(v.strGetInfoTitle(), "User Library");
    EXPECT_EQ(v.strGetInfoText(), "About User Library");
    vPressLine(v, 5);
    vPressLine(v, 7);
    EXPECT_EQ(vecLines(v),
              (std::vector<std::string>{"QVL Factory", "WEN Modules", "Model 321 Modules", "Stranger",
                                        "User Library", ".User Modules", "..Mine", "..Archive", "...Old"}));
    // Closing the library hides every row below it; opening it again shows its folders only.
    vPressLine(v, 4);
    EXPECT_EQ(v.ulGetRowCount(), 5u);
    vPressLine(v, 4);
    EXPECT_EQ(vecLines(v).back(), ".User Modules");

    // A module row is titled with its own name; a library with a version with " v" and the version.
    vPressLine(v, 5);
    vPressLine(v, 6);
    EXPECT_EQ(v.strGetInfoTitle(), "Mine");
    EXPECT_EQ(v.strGetInfoText(), "Notes of Mine");
    // Texts read from a unit's record keep their field's zero bytes; the box shows the text before them.
    CModuleLibraryEntry& cMine =
        *m_pcCore->m_vecModuleLibrary.back()->m_vecFolders.front()->m_vecEntries.front();
    cMine.m_strName.append(64 - cMine.m_strName.size(), '\0');
    cMine.m_strNotes.append(256 - cMine.m_strNotes.size(), '\0');
    EXPECT_EQ(v.strGetInfoTitle(), "Mine");
    EXPECT_EQ(v.strGetInfoText(), "Notes of Mine");
    vPressLine(v, 0);
    EXPECT_EQ(v.strGetInfoTitle(), "QVL Factory v2.1");
    // A press below the last row selects nothing, and the capture always goes back on release.
    vecMouse(MOUSE_LEFT_DOWN, 100, 300);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, &v);
    vecMouse(MOUSE_LEFT_UP, 100, 300);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(v.m_nSelectedRow, 0);
}

TEST_F(LibraryViewTest, DoubleClickLoadsACompatibleModuleAndRefusesAnother)
{
    CLibraryView& v = *pcView();
    vPressLine(v, 0);
    vPressLine(v, 1); // "Line Arrays"
    ASSERT_EQ(vecLines(v)[2], "..L1 Hang");
    ASSERT_EQ(vecLines(v)[3], "..L2 Hang (grey)");
    const size_t nRows = v.ulGetRowCount();
    vPressLine(v, 2, MOUSE_DOUBLE_CLICK);
    ASSERT_FALSE(m_pcDevice->m_vecExecuted.empty());
    const CParamValue& cSent = m_pcDevice->m_vecExecuted.back();
    EXPECT_EQ(cSent.m_cParamRef.ulMthd, 54);
    EXPECT_EQ(cSent.ulValueType, PVT_TEXT);
    EXPECT_EQ(cSent.strValue.sGetString(), "module file L1 Hang");
    EXPECT_EQ(v.ulGetRowCount(), nRows) << "the tree is unchanged";

    const size_t nSent = m_pcDevice->m_vecExecuted.size();
    vPressLine(v, 3, MOUSE_DOUBLE_CLICK);
    EXPECT_EQ(m_pcDevice->m_vecExecuted.size(), nSent);
    ASSERT_FALSE(m_cPlatform.vecAlerts().empty());
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "This module is incompatible with this device.");
}

TEST_F(LibraryViewTest, OffsetsStayInsideTheirContent)
{
    // A short view: 5 rows of 14 + 5 do not fit in 140 - 102.
    CLibraryView& v = *pcView({10, 10, 260, 150});
    EXPECT_TRUE(v.bTreeBarShown());
    EXPECT_EQ(v.nGetTreeContentHeight(), 75);
    struct Case
    {
        int32_t nOffset;
        int32_t nExpected;
    };
    for (const Case& c : {Case{-5, 0}, Case{20, 20}, Case{500, 75 - 38}})
    {
        v.m_nListScroll = c.nOffset;
        v.vClampScrollOffset(CLibraryView::SCROLL_TREE);
        EXPECT_EQ(v.m_nListScroll, c.nExpected) << c.nOffset;
    }
    // The wheel over the tree moves it, three arrow steps a notch (up when turned away), clamped.
    v.m_nListScroll = 20;
    vecMouse(MOUSE_WHEEL, 50, 20, 100);
    EXPECT_EQ(v.m_nListScroll, 0);
    vecMouse(MOUSE_WHEEL, 50, 20, -1);
    EXPECT_EQ(v.m_nListScroll, 75 - 38);
    vecMouse(MOUSE_WHEEL, 50, 20, 1);
    EXPECT_EQ(v.m_nListScroll, 0);
    // The down arrow of the tree's bar steps 14.
    const CXPRect rTree = v.cGetTreeRect();
    vecMouse(MOUSE_LEFT_DOWN, rTree.right - 3, rTree.bottom - 3);
    vecMouse(MOUSE_LEFT_UP, rTree.right - 3, rTree.bottom - 3);
    EXPECT_EQ(v.m_nListScroll, 14);
    // A selected line past the visible rows goes back to 0.
    v.m_nSelectedRow = 9;
    v.vClampScrollOffset(CLibraryView::SCROLL_TREE);
    EXPECT_EQ(v.m_nSelectedRow, 0);
}

TEST_F(LibraryViewTest, AWiderContentMarginLetsTheTreeScrollFurther)
{
    // The same 5 rows with 20 below the last (as the RZ7 panel sets it): 90 high, the end 52 down.
    CLibraryView& v = *pcView({10, 10, 260, 150});
    v.m_nContentMargin = 20;
    EXPECT_EQ(v.nGetTreeContentHeight(), 90);
    v.m_nListScroll = 500;
    v.vClampScrollOffset(CLibraryView::SCROLL_TREE);
    EXPECT_EQ(v.m_nListScroll, 90 - 38);
}

TEST_F(LibraryViewTest, Gallery)
{
    m_pcPanel->m_bBackground = true;
    CLibraryView& v = *pcView({10, 10, 290, 330});
    // As the RZ6, RZ7 and TQN29 panels set it: the core's highlight colour.
    v.vSetSelectionColour(0xFF009CBE);
    vPressLine(v, 0);
    vPressLine(v, 1);
    vPressLine(v, 0);
    vPressLine(v, 0);
    const QImage img = cRenderPanel(*m_pcPanel, 300, 340);
    vSaveToGallery("library_view", img);
    const CXPRect r = v.cGetRowRect(0);
    EXPECT_TRUE(
        bColourNear(img, (r.left + r.right) / 2 + 60, (r.top + r.bottom) / 2, QColor(0, 0x9C, 0xBE), 50));
}

} // namespace
