// The RZ8 preset storing and recall options windows: the boxes the storing window starts with and
// the links and groups boxes it allows, the flags its OK and Cancel give; the recall window's
// enabled parts, its exclusive pairs and the integer its OK and Cancel give; and both run as sheets
// for the device through the family's interface services, their answers reaching the device.

#include "RZ8WidgetTestSupport.h"

#include "devices/rz8/RZ8UIServices.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/rz8/RZ8PresetRecallRunTimeOptionsWindowController.h"
#include "ui/panels/rz8/RZ8PresetStoringWindowController.h"
#include "ui/panels/rz8/RZ8PresetWindows.h"

#include <QPushButton>
#include <QTest>

using namespace rz8widgets;

namespace
{

using Storing = RZ8PresetStoringWindowController;
using Recall = RZ8PresetRecallRunTimeOptionsWindowController;

// Each test puts links and groups into the device's current settings, builds a window on that
// device, then reads its boxes at once or its result after clicks. The slots are filled before the
// window is built, since its starting boxes are checked straight after construction. Box states
// are gathered into words with one bit per box, so a whole window compares with one number. The
// sheet test goes the longer way, through the installed services and a dialog driver that clicks
// in place of a user.
class RZ8PresetWindowsTest : public RZ8WidgetTest
{
protected:
    // Link slot s of the current settings, an input link (slot kind 1) or a module link (2), holds the
    // device's object.
    void vLink(uint32_t s, int32_t nKey, int32_t lSlotKind)
    {
        dev().m_cCurrentLinkGroups[s].ulKind = lSlotKind;
        // The member carries the number the fixture gave the device, 31, so the slot refers to the
        // device under test and not to another one.
        dev().m_cCurrentLinkGroups[s].sMember[0] = CRZ8GroupMember{id(), {}, nKey};
        dev().m_sCurrentPresetInfo.ucLinkGroupInUse[s] = 1;
    }
    // System group slot s holds module nModule of this device. Unlike a link slot, it is given no
    // kind.
    void vGroup(uint32_t s, int32_t nModule)
    {
        dev().m_cCurrentSystemGroups[s].sMember[0] = CRZ8GroupMember{id(), {}, nModule};
        dev().m_sCurrentPresetInfo.ucSystemGroupInUse[s] = 1;
    }
    // Box n gives bit n, the same numbering as the flags passed to the window and returned by it.
    // With nine boxes, all ticked is 0x1FF.
    static uint32_t ulTicked(const Storing& w)
    {
        uint32_t ul = 0;
        for (int n = 0; n < Storing::BOXES; ++n)
            ul |= w.pcGetCheck(n)->isChecked() ? 1u << n : 0u;
        return ul;
    }
    // Kept apart from the ticked word because a box can be enabled and unticked: old flags 0x001
    // give ticked 0x001 but enabled 0x07F.
    static uint32_t ulEnabled(const Storing& w)
    {
        uint32_t ul = 0;
        for (int n = 0; n < Storing::BOXES; ++n)
            ul |= w.pcGetCheck(n)->isEnabled() ? 1u << n : 0u;
        return ul;
    }
};

TEST_F(RZ8PresetWindowsTest, StoringWindowStartsFromTheOverwrittenPreset)
{
    struct Row
    {
        const char* pchName;
        uint32_t ulOld;
        bool bLinkedInput, bLinkedModule, bGroupedModule;
        uint32_t ulTicked, ulEnabled;
    };
    // Bits 0 to 6 are enabled in every row; only bit 7 (groups) and bit 8 (links) depend on the
    // settings. In the 0x108 row, bit 3 (module processing) is ticked and a module is linked, so
    // bit 8 opens and the enabled word is 0x07F + 0x100 = 0x17F. In the 0x082 row, bit 3 is
    // missing, so the old groups bit is dropped and 0x002 remains.
    const std::vector<Row> rows = {
        {"all nine stored, nothing linked or grouped", 0x1FF, false, false, false, 0x07F, 0x07F},
        {"a free slot ticks every box it allows", 0, true, false, true, 0x1FF, 0x1FF},
        {"a linked input needs input processing", 0x001, true, false, false, 0x001, 0x07F},
        {"a linked module with module processing", 0x108, false, true, false, 0x108, 0x17F},
        {"a grouped module needs module processing", 0x082, false, false, true, 0x002, 0x07F},
        {"a grouped module with it", 0x08A, false, false, true, 0x08A, 0x0FF},
    };
    for (const Row& r : rows)
    {
        // The device outlives the rows, so slots of an earlier row must go. The group set by the
        // second row would otherwise open bit 7 in the linked module row and turn its 0x17F into
        // 0x1FF.
        dev().m_cCurrentLinkGroups = {};
        dev().m_cCurrentSystemGroups = {};
        dev().m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
        dev().m_sCurrentPresetInfo.ucSystemGroupInUse.fill(0);
        if (r.bLinkedInput)
            vLink(2, 5, 1);
        if (r.bLinkedModule)
            vLink(3, 1, 2);
        if (r.bGroupedModule)
            vGroup(4, 6);
        Storing w(&dev(), r.ulOld);
        EXPECT_EQ(ulTicked(w), r.ulTicked) << r.pchName;
        EXPECT_EQ(ulEnabled(w), r.ulEnabled) << r.pchName;
    }
}

// Only a group is set, so 0x1FF starts as 0x0FF. Unticking module processing both clears and
// disables the groups box, and ticking it again restores only the enabling. The final answer is
// therefore 0x07F, without bit 7.
TEST_F(RZ8PresetWindowsTest, UntickingModuleProcessingTakesTheGroupsBox)
{
    vGroup(0, 2);
    Storing w(&dev(), 0x1FF);
    w.show();
    ASSERT_TRUE(w.storeGroupCheck()->isChecked());
    w.storeModuleProcCheck()->click();
    EXPECT_FALSE(w.storeModuleProcCheck()->isChecked());
    EXPECT_FALSE(w.storeGroupCheck()->isChecked());
    EXPECT_FALSE(w.storeGroupCheck()->isEnabled());
    // Ticked again, the boxes may be used again but stay unticked.
    w.storeModuleProcCheck()->click();
    EXPECT_TRUE(w.storeGroupCheck()->isEnabled());
    EXPECT_FALSE(w.storeGroupCheck()->isChecked());
    w.okPressed();
    EXPECT_EQ(w.result(), 0x07Fu);
}

TEST_F(RZ8PresetWindowsTest, StoringWindowAnswers)
{
    {
        Storing w(&dev(), 0x055);
        w.cancelPressed();
        EXPECT_EQ(w.result(), 0u);
    }
    {
        // 0x055 is bits 0, 2, 4 and 6, which need no link or group, so OK hands the old flags back
        // unchanged.
        Storing w(&dev(), 0x055);
        w.okPressed();
        EXPECT_EQ(w.result(), 0x055u);
    }
    {
        // Bit 0 is the one box ticked, so clearing it makes OK give the same 0 as Cancel; a caller
        // can't tell the two apart.
        Storing w(&dev(), 0x001);
        w.storeInputProcSourcesCheck()->setChecked(false);
        w.okPressed();
        EXPECT_EQ(w.result(), 0u); // nothing ticked: the store command stores nothing
    }
}

class RZ8PresetWindowsOEMTest : public RZ8PresetWindowsTest
{
protected:
    // The fixture asks for the model in SetUp, after construction, so this override decides which
    // device is built.
    int32_t lModel() const override { return RZ8_MODEL_OEM_A; }
};

TEST_F(RZ8PresetWindowsOEMTest, DeviceWithoutInputsCannotStoreInputProcessing)
{
    // Old flags of 0 tick each box the device allows, so an unticked input processing box here
    // comes from the model and not from the old preset.
    Storing w(&dev(), 0);
    EXPECT_FALSE(w.storeInputProcSourcesCheck()->isEnabled());
    EXPECT_FALSE(w.storeInputProcCheck()->isChecked());
    EXPECT_TRUE(w.storeModuleProcCheck()->isChecked());
}

TEST_F(RZ8PresetWindowsTest, RecallWindowEnablesTheParts)
{
    // Links and groups are switched on by separate arguments. With links only, the groups text and
    // both its boxes are disabled, while the box for not recalling stays usable.
    Recall w(&dev(), true, "Link \"Front\" spans two devices.", false, "");
    EXPECT_EQ(w.whatHappensToLinksText()->text(), QStringLiteral("Link \"Front\" spans two devices."));
    EXPECT_TRUE(w.whatHappensToLinksText()->isEnabled());
    EXPECT_TRUE(w.optionRecallPresetButNotMultiDeviceLinkCheck()->isEnabled());
    EXPECT_TRUE(w.optionRecallPresetAndTryImplementLinkCheck()->isEnabled());
    EXPECT_FALSE(w.whatHappensToGroupsText()->isEnabled());
    EXPECT_FALSE(w.optionRecallPresetButNotMultiDeviceGroupCheck()->isEnabled());
    EXPECT_FALSE(w.optionRecallPresetAndTryImplementGroupCheck()->isEnabled());
    EXPECT_TRUE(w.optionDoNotRecallCheck()->isEnabled());
}

TEST_F(RZ8PresetWindowsTest, RecallWindowResults)
{
    // Boxes by their order: do not recall, links not multi, links implement, groups not multi,
    // groups implement.
    struct Row
    {
        std::vector<int> vecClicked;
        int32_t nResult;
    };
    // Implementing groups adds 1 and implementing links adds 2, so {2, 4} gives 3. The "not multi"
    // boxes add nothing but still count as an answer: {1} gives 0, whereas no click gives -1.
    // Clicks run in the listed order and the later one of a pair wins, so {1, 2} gives 2 and {2,
    // 1} gives 0.
    const std::vector<Row> rows = {
        {{}, -1},    {{0}, -1},   {{3}, 0},    {{1}, 0},        {{4}, 1}, {{2}, 2},
        {{2, 4}, 3}, {{1, 4}, 1}, {{2, 3}, 2}, {{2, 4, 0}, -1}, // do not recall clears the other four
        {{0, 2}, 2},                                            // any recall option clears do not recall
        {{1, 2}, 2},                                            // the pair of links is exclusive
        {{2, 1}, 0}, {{4, 3}, 0},
    };
    for (const Row& r : rows)
    {
        // A new window for each row keeps the ticks of one row out of the next.
        Recall w(&dev(), true, "links", true, "groups");
        w.show();
        // The array order must match the numbers used in the rows.
        QCheckBox* apc[5] = {w.optionDoNotRecallCheck(), w.optionRecallPresetButNotMultiDeviceLinkCheck(),
                             w.optionRecallPresetAndTryImplementLinkCheck(),
                             w.optionRecallPresetButNotMultiDeviceGroupCheck(),
                             w.optionRecallPresetAndTryImplementGroupCheck()};
        std::string strName;
        for (int n : r.vecClicked)
        {
            apc[n]->click();
            strName += std::to_string(n) + " ";
        }
        w.okPressed();
        EXPECT_EQ(w.result(), r.nResult) << "clicked " << strName;
    }
    // OK would give 2 here; Cancel must give -1 whatever is ticked.
    Recall w(&dev(), true, "links", true, "groups");
    w.optionRecallPresetAndTryImplementLinkCheck()->click();
    w.cancelPressed();
    EXPECT_EQ(w.result(), -1);
}

// Interface services that answer the device's preset questions with the windows.
class CPresetWindowServices : public IRZ8UIServices
{
public:
    // Installs itself for its own lifetime and puts the previous services back when destroyed, so
    // a test needs only a local object. The other overrides are there to complete the interface
    // and answer with null or false.
    CPresetWindowServices() { m_pcPrevious = pcSetRZ8UIServices(this); }
    ~CPresetWindowServices() override { pcSetRZ8UIServices(m_pcPrevious); }
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    int32_t nRunPresetRecallOptionsDialog(CRZ8Device& cDevice, bool bShowLinks, const std::string& strLinks,
                                          bool bShowGroups, const std::string& strGroups) override
    {
        return nRunRZ8PresetRecallOptionsWindow(cDevice, bShowLinks, strLinks, bShowGroups, strGroups);
    }

private:
    IRZ8UIServices* m_pcPrevious = nullptr;
};

TEST_F(RZ8PresetWindowsTest, WindowsRunAsSheetsForTheDevice)
{
    CPresetWindowServices cServices;
    QString strShown;
    // The driver receives each dialog as it is run and acts on it by its type, so one driver
    // serves both windows. It writes to the local strShown, so it must not stay installed after
    // the test.
    const auto fnPrevious = CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            strShown = d.objectName();
            if (auto* p = dynamic_cast<Recall*>(&d))
            {
                p->optionRecallPresetAndTryImplementGroupCheck()->click();
                QTest::mouseClick(p->okButton(), Qt::LeftButton);
            }
            if (auto* p = dynamic_cast<Storing*>(&d))
            {
                p->storeFailoversCheck()->click();
                QTest::mouseClick(p->okButton(), Qt::LeftButton);
            }
        });
    // The call goes from the device to the installed services and on to the window. Ticking the
    // groups implement box gives 1.
    EXPECT_EQ(dev().nRunPresetRecallOptionsDialog(false, "", true, "Group \"Stage\" spans two devices."), 1);
    EXPECT_EQ(strShown, QStringLiteral("RZ8PresetRecallRunTimeOptionsWindowController"));
    // The driver's click unticks the failovers box, bit 4, so 0x7F becomes 0x6F.
    EXPECT_EQ(ulRunRZ8PresetStoringWindow(dev(), 0x7F), 0x6Fu);
    EXPECT_EQ(strShown, QStringLiteral("RZ8PresetStoringWindowController"));
    // Closed without an answer: no recall, nothing stored.
    CDialogRunner::fnSetDialogDriver([](QDialog&) {});
    // A dialog closed by neither button gives the same value as Cancel: -1 for recall and 0 for
    // storing.
    EXPECT_EQ(dev().nRunPresetRecallOptionsDialog(true, "links", true, "groups"), -1);
    EXPECT_EQ(ulRunRZ8PresetStoringWindow(dev(), 0x7F), 0u);
    CDialogRunner::fnSetDialogDriver(fnPrevious);
}

// Renders pictures and checks nothing. The module link opens the links box, while the groups box
// stays disabled because no group is set.
TEST_F(RZ8PresetWindowsTest, Gallery)
{
    vLink(0, 1, 2);
    Storing s(&dev(), 0x1FF);
    s.show();
    vSaveToGallery("rz8_preset_storing_window", s.grab().toImage());
    Recall r(&dev(), true, "Link \"Front fills\" holds outputs of GF-2, which is offline.", true,
             "Group \"Delays\" will be created on GF-3.");
    r.show();
    vSaveToGallery("rz8_preset_recall_window", r.grab().toImage());
}

} // namespace
