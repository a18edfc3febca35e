// The RZ8 panel's Presets page: its twenty controls (methods, captions, sizes, images) on view 3
// alone, their places at three window sizes and on each model (the recall-option category buttons
// close up over the categories a model lacks), which of them each model shows, the texts drawn
// around them, and a store, recall, rename and category change made by clicking the page that
// reach the device through the core.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "graphics/ImageProvider.h"
#include "support/DeviceTestBytes.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/rz8/PresetRecallOptionsListControl.h"
#include "ui/panels/rz8/RZ8PresetControl.h"
#include "ui/panels/rz8/RZ8PresetStoringWindowController.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace rz8panel;

namespace
{

// Every line of text the panel draws, in order.
class CRZ8PresetsTextRecorder : public CQtGraphicsContext
{
public:
    using CQtGraphicsContext::CQtGraphicsContext;
    void vShowText(const CFontSpec& cFont, const std::string& strText, double x, double yBaseline) override
    {
        m_vecTexts.push_back(strText);
        CQtGraphicsContext::vShowText(cFont, strText, x, yBaseline);
    }
    bool bDrew(const std::string& str) const
    {
        return std::find(m_vecTexts.begin(), m_vecTexts.end(), str) != m_vecTexts.end();
    }
    std::vector<std::string> m_vecTexts;
};

class RZ8PanelPresetsTest : public RZ8PanelTest
{
protected:
    CRZ8PresetsTextRecorder* pcRender(QImage& cImage)
    {
        cImage = QImage(panel().m_cViewSize.x, panel().m_cViewSize.y, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(Qt::black);
        m_pcPainter = std::make_unique<QPainter>(&cImage);
        m_pcRecorder = std::make_unique<CRZ8PresetsTextRecorder>(m_pcPainter.get());
        // Without bitmaps the panel paints its background straight into the recorder, where its
        // texts are seen, instead of into the picture it keeps of it.
        IImageProvider* pcProvider = pcSetImageProvider(nullptr);
        panel().vPaint(*m_pcRecorder, CXPRect{0, 0, panel().m_cViewSize.x, panel().m_cViewSize.y});
        pcSetImageProvider(pcProvider);
        m_pcPainter->end();
        return m_pcRecorder.get();
    }
    // Selects preset row n by clicking its name.
    void vSelectRow(uint32_t n)
    {
        const CXPRect r = panel().m_pcPresetList->cGetRowRect(n);
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        vecMouse(MOUSE_MOVE, x, y);
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        vecMouse(MOUSE_LEFT_UP, x, y);
    }
    std::vector<int32_t> vecQueuedMethods()
    {
        std::vector<int32_t> v;
        for (const devtest::CQueued& q : devtest::vecQueued(*m_pcDevice))
            v.push_back(q.lMethod);
        return v;
    }
    void vClearQueue()
    {
        std::lock_guard<std::mutex> lock(m_pcDevice->m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : m_pcDevice->m_pcLink->m_vecQueue)
            delete p;
        m_pcDevice->m_pcLink->m_vecQueue.clear();
    }
    std::vector<CBaseControl*> vecPageControls()
    {
        CRZ8ControlPanel& p = panel();
        std::vector<CBaseControl*> v = {p.m_pcStorePresetButton, p.m_pcRecallPresetButton,
                                        p.m_pcDeletePresetButton, p.m_pcRenamePresetButton, p.m_pcPresetList};
        for (CButtonControl* pc : p.m_pcRecallOptionTabButton)
            v.push_back(pc);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcRecallOptionsList),
                                 static_cast<CBaseControl*>(p.m_pcPresetNotesText),
                                 static_cast<CBaseControl*>(p.m_pcSavePresetFileButton),
                                 static_cast<CBaseControl*>(p.m_pcOpenPresetFileButton),
                                 static_cast<CBaseControl*>(p.m_pcResetToDefaultButton),
                                 static_cast<CBaseControl*>(p.m_pcResetNamesButton),
                                 static_cast<CBaseControl*>(p.m_pcOpenLibraryFileButton),
                                 static_cast<CBaseControl*>(p.m_pcSaveLibraryFileButton)})
            v.push_back(pc);
        return v;
    }
    std::unique_ptr<QPainter> m_pcPainter;
    std::unique_ptr<CRZ8PresetsTextRecorder> m_pcRecorder;
};

struct SPresetsButtonRow
{
    CButtonControl* CRZ8ControlPanel::*pm;
    int32_t lMethod;
    const char* pchCaption; // null: an icon button
    int32_t w, h;
};

} // namespace

TEST_F(RZ8PanelPresetsTest, PageHoldsTwentyControlsOfViewThreeAloneWithTheirCommands)
{
    CRZ8ControlPanel& p = panel();
    const std::vector<CBaseControl*> vecPage = vecPageControls();
    ASSERT_EQ(vecPage.size(), 20u);
    for (CBaseControl* pc : vecPage)
    {
        ASSERT_NE(pc, nullptr);
        const ParamRef& r = pc->cGetParamRef();
        EXPECT_EQ(r.ulDeviceId, id());
        EXPECT_EQ(r.ulChIdx, -1);
        EXPECT_EQ(r.ulObj, 0);
        EXPECT_EQ(r.ulExData1, 0);
        EXPECT_EQ(r.ulExData2, 0);
        for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
        {
            const auto* pvec = p.pvecGetViewControls(nView);
            const bool bListed = std::find(pvec->begin(), pvec->end(), pc) != pvec->end();
            EXPECT_EQ(bListed, nView == CRZ8ControlPanel::VIEW_PRESETS)
                << "method " << r.ulMthd << " view " << nView;
        }
    }

    const SPresetsButtonRow aRows[] = {
        {&CRZ8ControlPanel::m_pcStorePresetButton, 14, "Store", 60, 20},
        {&CRZ8ControlPanel::m_pcRecallPresetButton, 15, "Recall", 60, 20},
        {&CRZ8ControlPanel::m_pcDeletePresetButton, 16, "Delete", 60, 20},
        {&CRZ8ControlPanel::m_pcRenamePresetButton, 17, "Rename", 60, 20},
        {&CRZ8ControlPanel::m_pcResetToDefaultButton, 27, "Reset Current Settings to Default", 200, 30},
        {&CRZ8ControlPanel::m_pcResetNamesButton, 127, "Reset Names", 75, 23},
        {&CRZ8ControlPanel::m_pcSavePresetFileButton, 26, nullptr, 0, 0},
        {&CRZ8ControlPanel::m_pcOpenPresetFileButton, 25, nullptr, 0, 0},
        {&CRZ8ControlPanel::m_pcOpenLibraryFileButton, 30, nullptr, 0, 0},
        {&CRZ8ControlPanel::m_pcSaveLibraryFileButton, 29, nullptr, 0, 0},
    };
    CXPImage* pcOpen = CRZ8ControlPanel::pcImage(CRZ8ControlPanel::IMG_OPEN_FILE);
    CXPImage* pcSave = CRZ8ControlPanel::pcImage(CRZ8ControlPanel::IMG_SAVE);
    ASSERT_TRUE(pcOpen && pcSave);
    for (const SPresetsButtonRow& row : aRows)
    {
        SCOPED_TRACE(row.lMethod);
        CButtonControl* pc = p.*row.pm;
        EXPECT_EQ(pc->cGetParamRef().ulMthd, row.lMethod);
        EXPECT_EQ(pc->m_cColour.ulGetARGB(), p.ulGetAccentColour());
        if (row.pchCaption)
        {
            EXPECT_STREQ(pc->m_strCaption.sGetString().c_str(), row.pchCaption);
            EXPECT_EQ(pc->m_iFontSize, 8);
            continue;
        }
        // The two open buttons share one icon, the two save buttons the other.
        CXPImage* pcIcon = row.lMethod == 25 || row.lMethod == 30 ? pcOpen : pcSave;
        EXPECT_EQ(pc->m_pOffImage, pcIcon);
        EXPECT_EQ(pc->m_pOnImage, pcIcon);
        EXPECT_EQ(pc->m_bToggle, 1);
        EXPECT_TRUE(pc->m_strCaption.sGetString().empty());
    }

    // The category buttons in caption order, "Modules" chosen at start.
    const char* apchTabs[] = {"Input Proc Sources", "Input Proc",          "Module Sources", "Modules",
                              "Failover",           "Dante Input Sources", "Output Routing"};
    for (uint32_t k = 0; k < CRZ8ControlPanel::RECALL_OPTION_TABS; ++k)
    {
        EXPECT_EQ(p.m_pcRecallOptionTabButton[k]->cGetParamRef().ulMthd, int32_t(78 + k));
        EXPECT_STREQ(p.m_pcRecallOptionTabButton[k]->m_strCaption.sGetString().c_str(), apchTabs[k]);
    }
    EXPECT_EQ(p.nGetPresetPage(), 3);
    EXPECT_EQ(p.m_pcPresetList->cGetParamRef().ulMthd, 19);
    EXPECT_EQ(p.m_pcRecallOptionsList->cGetParamRef().ulMthd, 77);
    EXPECT_EQ(p.m_pcPresetNotesText->cGetParamRef().ulMthd, 87);
    EXPECT_EQ(p.m_pcPresetNotesText->m_cBorderColour.ulGetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(p.m_pcPresetList->m_cSelectionColour.ulGetARGB(), p.ulGetAccentColour());

    // 64 presets on every model, also those with fewer channels.
    for (int32_t lModel : {RZ8_MODEL_UGF35, RZ8_MODEL_OEM_A})
    {
        auto* pcOther = pcAdd(lModel);
        auto& q = *static_cast<CRZ8ControlPanel*>(pcOther->pcGetControlPanel());
        EXPECT_EQ(q.m_pcPresetList->ulGetRowCount(), 64u) << lModel;
    }
}

TEST_F(RZ8PanelPresetsTest, LayoutScalesTheDesignWithTheWidthAndHeightApart)
{
    struct SRect
    {
        int32_t l, t, r, b;
    };
    struct SSizeRow
    {
        int32_t w, h;
        SRect store, recall, rename, del, list, options, notes, savePreset, openPreset, reset, resetNames,
            saveLibrary, openLibrary;
    };
    // s = 1 in all three; sx doubles in the second, sy in the third.
    const SSizeRow aRows[] = {
        {840,
         681,
         {12, 100, 72, 120},
         {92, 100, 152, 120},
         {172, 100, 232, 120},
         {252, 100, 312, 120},
         {12, 220, 371, 661},
         {491, 270, 830, 511},
         {491, 541, 830, 661},
         {496, 100, 526, 130},
         {531, 100, 561, 130},
         {566, 100, 716, 130},
         {721, 100, 796, 130},
         {496, 160, 526, 190},
         {536, 160, 566, 190}},
        {1680,
         681,
         {12, 100, 72, 120},
         {112, 100, 172, 120},
         {212, 100, 272, 120},
         {312, 100, 372, 120},
         {12, 220, 742, 661},
         {982, 270, 1670, 511},
         {982, 541, 1670, 661},
         {987, 100, 1017, 130},
         {1022, 100, 1052, 130},
         {1057, 100, 1207, 130},
         {1212, 100, 1287, 130},
         {987, 160, 1017, 190},
         {1027, 160, 1057, 190}},
        {840,
         1362,
         {12, 100, 72, 120},
         {92, 100, 152, 120},
         {172, 100, 232, 120},
         {252, 100, 312, 120},
         {12, 220, 371, 1342},
         {491, 270, 830, 1042},
         {491, 1072, 830, 1342},
         {496, 100, 526, 130},
         {531, 100, 561, 130},
         {566, 100, 716, 130},
         {721, 100, 796, 130},
         {496, 160, 526, 190},
         {536, 160, 566, 190}},
    };
    CRZ8ControlPanel& p = panel();
    for (const SSizeRow& row : aRows)
    {
        SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
        vResize(row.w, row.h);
        const std::pair<CBaseControl*, SRect> aChecks[] = {
            {p.m_pcStorePresetButton, row.store},
            {p.m_pcRecallPresetButton, row.recall},
            {p.m_pcRenamePresetButton, row.rename},
            {p.m_pcDeletePresetButton, row.del},
            {p.m_pcPresetList, row.list},
            {p.m_pcRecallOptionsList, row.options},
            {p.m_pcPresetNotesText, row.notes},
            {p.m_pcSavePresetFileButton, row.savePreset},
            {p.m_pcOpenPresetFileButton, row.openPreset},
            {p.m_pcResetToDefaultButton, row.reset},
            {p.m_pcResetNamesButton, row.resetNames},
            {p.m_pcSaveLibraryFileButton, row.saveLibrary},
            {p.m_pcOpenLibraryFileButton, row.openLibrary},
        };
        for (const auto& [pc, r] : aChecks)
            EXPECT_TRUE(bRectIs(pc->m_cRect, r.l, r.t, r.r, r.b)) << pc->cGetParamRef().ulMthd;
    }
}

TEST_F(RZ8PanelPresetsTest, CategoryButtonsCloseUpOverTheCategoriesAModelLacksAndHideByModel)
{
    struct SModelRow
    {
        int32_t lModel;
        int32_t h;
        int32_t anTop[7];
        bool abShown[7];
        bool bResetNames;
    };
    // Failover and network inputs move the buttons below them only where the model has them;
    // "Input Proc Sources" only on the GF73. The 602 shows no source, failover or routing options.
    // The button of a category the model lacks lies under the next one and is hidden (the 601's
    // "Input Proc Sources" and "Failover" showed their captions through "Input Proc" and "Dante
    // Input Sources").
    const SModelRow aRows[] = {
        {RZ8_MODEL_GF73, 681, {270, 295, 320, 345, 370, 395, 420}, {1, 1, 1, 1, 1, 1, 1}, true},
        {RZ8_MODEL_GF35, 681, {270, 270, 295, 320, 345, 345, 370}, {0, 1, 1, 1, 0, 1, 1}, false},
        {RZ8_MODEL_UGF35, 681, {270, 270, 295, 320, 345, 345, 345}, {0, 1, 1, 1, 0, 0, 0}, false},
        {RZ8_MODEL_OEM_A, 681, {270, 270, 270, 295, 320, 345, 370}, {0, 0, 1, 1, 1, 1, 1}, true},
        // Twice the design height: 40 high, 50 apart.
        {RZ8_MODEL_OEM_A, 1362, {270, 270, 270, 320, 370, 420, 470}, {0, 0, 1, 1, 1, 1, 1}, true},
    };
    for (const SModelRow& row : aRows)
    {
        SCOPED_TRACE(std::to_string(row.lModel) + " at height " + std::to_string(row.h));
        auto* pcDevice = pcAdd(row.lModel);
        auto& p = *static_cast<CRZ8ControlPanel*>(pcDevice->pcGetControlPanel());
        p.vSetViewSize(840, row.h);
        p.vSwitchView(CRZ8ControlPanel::VIEW_PRESETS);
        for (uint32_t k = 0; k < 7; ++k)
        {
            const CXPRect& r = p.m_pcRecallOptionTabButton[k]->m_cRect;
            EXPECT_TRUE(bRectIs(r, 381, row.anTop[k], 481, row.anTop[k] + row.h / 681 * 20)) << k;
            EXPECT_EQ(p.m_pcRecallOptionTabButton[k]->bIsVisible(), row.abShown[k]) << k;
        }
        EXPECT_EQ(p.m_pcResetNamesButton->bIsVisible(), row.bResetNames);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcStorePresetButton),
                                 static_cast<CBaseControl*>(p.m_pcPresetList),
                                 static_cast<CBaseControl*>(p.m_pcRecallOptionsList),
                                 static_cast<CBaseControl*>(p.m_pcPresetNotesText),
                                 static_cast<CBaseControl*>(p.m_pcResetToDefaultButton),
                                 static_cast<CBaseControl*>(p.m_pcSaveLibraryFileButton)})
            EXPECT_TRUE(pc->bIsVisible());
        // Another view hides the whole page.
        p.vSwitchView(CRZ8ControlPanel::VIEW_OUTPUT_PROC);
        EXPECT_FALSE(p.m_pcStorePresetButton->bIsVisible());
        EXPECT_FALSE(p.m_pcRecallOptionTabButton[3]->bIsVisible());
    }
}

TEST_F(RZ8PanelPresetsTest, ClickingTheListAndButtonsStoresRecallsAndRenamesOnTheDevice)
{
    vResize(840, 681);
    vCommand(3);
    ASSERT_EQ(panel().nGetCurrentView(), CRZ8ControlPanel::VIEW_PRESETS);
    vSelectRow(5);
    ASSERT_EQ(m_pcDevice->m_ulActivePreset, 5u);

    // Store: the storing window's OK stores what it offers, and the preset's records are sent.
    const auto fnPrevious = CDialogRunner::fnSetDialogDriver(
        [](QDialog& d)
        {
            if (auto* pw = dynamic_cast<RZ8PresetStoringWindowController*>(&d))
                QTest::mouseClick(pw->okButton(), Qt::LeftButton);
        });
    vClearQueue();
    vClick(panel().m_pcStorePresetButton);
    EXPECT_EQ(m_pcDevice->m_ucPresetInUse[5], 1);
    EXPECT_EQ(vecQueuedMethods(), (std::vector<int32_t>{114, 125}));

    // Recall: the recall request for preset 5 with no links or groups to implement.
    vClearQueue();
    vClick(panel().m_pcRecallPresetButton);
    const std::vector<devtest::CQueued> q = devtest::vecQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, RZ8_REPLY_RECALL_PRESET);
    ASSERT_GE(q[0].payload.size(), 8u);
    EXPECT_EQ(devtest::ulAt(q[0].payload.data(), 0), 5u);
    EXPECT_EQ(devtest::ulAt(q[0].payload.data(), 4), 0u);

    // Rename opens the name editor over the stored preset.
    vClick(panel().m_pcRenamePresetButton);
    EXPECT_EQ(panel().m_pcPresetList->m_bEditing, 1);
    EXPECT_EQ(panel().m_pcPresetList->m_ulRenameIndex, 5u);

    // A category button chooses what the recall-options list shows.
    vClick(panel().m_pcRecallOptionTabButton[4]);
    EXPECT_EQ(panel().nGetPresetPage(), 4);
    EXPECT_EQ(panel().m_pcRecallOptionsList->nGetCategory(), 4);
    CDialogRunner::fnSetDialogDriver(fnPrevious);
}

TEST_F(RZ8PanelPresetsTest, DrawsTheCaptionsAndTheRecallColumnsOnlyForAStoredPresetHoldingTheCategory)
{
    vResize(840, 681);
    vCommand(3);
    QImage cImage;
    const CRZ8PresetsTextRecorder* pc = pcRender(cImage);
    for (const char* pch : {"Presets", "Current Settings", "Preset Recall Options", "Preset Notes",
                            "Preset Library", "Input Sources", "Input Processing", "Module Sources",
                            "Modules", "Failovers", "Dante Sources", "Output Routing", "Groups", "Links"})
        EXPECT_TRUE(pc->bDrew(pch)) << pch;
    // Preset 0 is free: no column captions over the options list.
    EXPECT_FALSE(pc->bDrew("Module"));

    // A stored preset that recalls its modules: "Module" over the list on the "Modules" category;
    // on "Module Sources" the four source columns when the preset recalls them, none when not.
    m_pcDevice->m_ucPresetInUse[0] = 1;
    m_pcDevice->m_sPresetInfo[0].ulRecallFlags = 1u << 3;
    const std::string strNotes = "Doors at 8";
    std::copy(strNotes.begin(), strNotes.end(), m_pcDevice->m_sPresetInfo[0].szStoreText.begin());
    pc = pcRender(cImage);
    EXPECT_TRUE(pc->bDrew("Module"));
    // The notes box shows the notes, not the zeros of the rest of their field.
    EXPECT_TRUE(pc->bDrew(strNotes));
    vCommand(80);
    pc = pcRender(cImage);
    EXPECT_FALSE(pc->bDrew("Source 1"));
    m_pcDevice->m_sPresetInfo[0].ulRecallFlags = (1u << 3) | (1u << 2);
    pc = pcRender(cImage);
    for (const char* pch : {"Source 1", "Source 2", "Source 3", "Source 4"})
        EXPECT_TRUE(pc->bDrew(pch)) << pch;
    // Categories 4 and above have no column captions.
    vCommand(82);
    m_pcDevice->m_sPresetInfo[0].ulRecallFlags = 0x7F;
    pc = pcRender(cImage);
    EXPECT_FALSE(pc->bDrew("Source 1"));
    EXPECT_FALSE(pc->bDrew("Module"));
    EXPECT_FALSE(pc->bDrew("Channel"));
    vSaveToGallery("rz8_presets_view", cImage);
}
