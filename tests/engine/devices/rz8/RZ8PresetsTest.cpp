// Presets of an RZ8 device: the store (hand-written 114 and 125 frames, what a re-store keeps and
// what a new store resets), the store text, the delete, and the preset commands of the presets view
// (store and delete with their questions, rename, select, recall flags and exclusions, the
// description, the recall with its module check and options word).

#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8UIServices.h"
#include "model/FilterDynObj.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace rz8reply;

namespace
{

// The first is copied into the fixture's device, and the second stands for a unit that is not in
// the core. They differ only in the last byte, so a member lookup has to compare the MAC to its
// end to tell them apart.
const uint8_t kPresetsOwnMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x31};
const uint8_t kPresetsOtherMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x32};

// A panel that remembers the recall page. vSetPresetRecallTab stores what a page command chose and
// nGetPresetPage hands it back, so a following exclusion command, which carries no page of its
// own, can be read against it.
class CRZ8PresetsPanel : public CRZ8ReplyPanel
{
public:
    int32_t nGetPresetPage() const override { return m_nPage; }
    void vSetPresetRecallTab(int32_t n) override { m_nPage = n; }
    void vBeginPresetRename() override { ++m_nRenames; }
    int32_t m_nPage = 0;
    int m_nRenames = 0;
};

// Answers the preset windows with values the test sets beforehand and notes what each window was
// given. The answers start at 0, so a test that sets none gets a store window that stores nothing
// and an options word of 0.
class CRZ8PresetsUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    // Every call adds the flags it was offered. The length of m_vecOldFlags therefore also tells
    // how often the window opened, which is how a cancelled overwrite question is recognised.
    uint32_t nRunPresetStoringDialog(CRZ8Device&, uint32_t ulOldFlags) override
    {
        m_vecOldFlags.push_back(ulOldFlags);
        return m_ulStoreAnswer;
    }
    // The two shown-flags hold the last call only, while the counter runs over the whole test. The
    // texts describing the links and groups are not kept.
    int32_t nRunPresetRecallOptionsDialog(CRZ8Device&, bool bLinks, const std::string&, bool bGroups,
                                          const std::string&) override
    {
        ++m_nOptionDialogs;
        m_bLinksShown = bLinks;
        m_bGroupsShown = bGroups;
        return m_lOptionsAnswer;
    }
    uint32_t m_ulStoreAnswer = 0;
    std::vector<uint32_t> m_vecOldFlags;
    int32_t m_lOptionsAnswer = 0;
    int m_nOptionDialogs = 0;
    bool m_bLinksShown = false;
    bool m_bGroupsShown = false;
};

// Every byte of the UUID takes the same value, so two calls with the same argument give equal
// GUIDs and different arguments give different ones.
CGUID cPresetsGuid(uint8_t uc)
{
    CGUID c(1);
    c.m_UUID.fill(uc);
    return c;
}

class RZ8Presets : public ::testing::Test
{
protected:
    // The object factory and the device family are in place before the core exists, and the UI
    // services before the device is created. The device is then found again as a CRZ8Device for
    // direct access to its fields.
    RZ8Presets()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcPreviousUI = pcSetRZ8UIServices(&m_cUI);
        m_pcCore = std::make_unique<CCore>();
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        // The MAC is written before the device joins the core, so the core meets it with its final
        // identity. Link and group members are matched on this MAC further down.
        std::memcpy(p->m_ucMAC, kPresetsOwnMac, 6);
        m_pcCore->vAddDevice(p, 0, false);
    }
    // The core goes first, while the factory and UI services its objects may call are still
    // installed. Only then are the previous ones put back, so that no global pointer is left on
    // m_cUI or m_cObjects once the members are destroyed.
    ~RZ8Presets() override
    {
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousUI);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CRZ8Device& dev() { return *m_pcDevice; }
    // The device owns the panel. The returned pointer is borrowed for reading the counters and
    // ends with the device's panel, so it must not be used after the core is reset.
    CRZ8PresetsPanel* pcAttachPanel()
    {
        auto p = std::make_unique<CRZ8PresetsPanel>();
        CRZ8PresetsPanel* pRaw = p.get();
        dev().m_pControlPanel = std::move(p);
        return pRaw;
    }
    // Builds a device-level command (level -1, object 0) and runs it on the device itself. The
    // value type follows from the text: an empty strText makes an integer command, so this helper
    // cannot send an empty text.
    void vCommand(int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0, uint32_t ulValue = 0,
                  const std::string& strText = std::string(), bool bSend = true)
    {
        CParamValue v(ParamRef{dev().m_ulDeviceId, -1, 0, lMethod, lEx1, lEx2});
        v.ulValueType = strText.empty() ? PVT_INTEGER : PVT_TEXT;
        v.ulValue = ulValue;
        v.strValue = CXPString(strText);
        dev().ulExecuteCommand(v, CExecuteFlags{.bSend = bSend, .bLinks = true, .bPeers = true});
    }
    // The queue holds raw pointers, so each message is deleted before the vector is emptied, all
    // under the queue's mutex. Tests that loop over rows call this so that a row sees only its own
    // frames.
    void vClearQueue()
    {
        std::lock_guard<std::mutex> lock(dev().m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : dev().m_pcLink->m_vecQueue)
            delete p;
        dev().m_pcLink->m_vecQueue.clear();
    }
    CRZ8GroupMember cMember(const uint8_t* ucMAC, int32_t lId, int32_t lKey) const
    {
        CRZ8GroupMember m;
        m.ulDeviceId = lId;
        std::memcpy(m.ucMAC.data(), ucMAC, 6);
        m.ulMember = lKey;
        return m;
    }

    CHeadlessPlatformServices m_cPlatform;
    // Must stay declared above m_pcPreviousObjects: members are built in declaration order, and
    // that member's initialiser installs this factory's address.
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CRZ8PresetsUI m_cUI;
    IRZ8UIServices* m_pcPreviousUI = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    // Points at the device given to m_pcCore, not an owner. It is invalid once the core is reset.
    CRZ8Device* m_pcDevice = nullptr;
};

} // namespace

// ---- Store ------------------------------------------------------------------------------------------

TEST_F(RZ8Presets, StoreSendsItsFramesAndCopiesTheWholeImageUnderThePresetsOwnName)
{
    CRZ8Device& d = dev();
    // Presets count from 0 here, but their images are found one further on: preset 2 is kept in
    // pcGetImage(3). The tests below use the same step, such as preset 8 with image 9.
    d.m_ulActivePreset = 2;
    d.m_sPresetInfo[2].vSetName("Evening");
    d.m_sCurrentPresetInfo.vSetName("Current Settings");
    // One odd value goes into each part of the current settings (inputs, routing, limits,
    // modules), so a part the store forgot to copy shows up by itself in the checks on the image
    // below.
    d.m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain = -345;
    d.m_cCurrentOutputRouting.m_acEntries[3].m_ulSource = 6;
    d.m_cCurrentLimits[2].m_cGainLimit.lMinimum = -2000;
    d.m_cCurrentModules[1].m_strLabel = "Sub";
    // Group slot 0 in use travels; slot 1 not in use is emptied in the preset.
    d.m_sCurrentPresetInfo.ucSystemGroupInUse[0] = 1;
    d.m_cCurrentSystemGroups[0].cGuid = cPresetsGuid(0x10);
    // The preset's slot 1 starts with a GUID of its own. Without it, the nil check below would
    // pass even if the store never touched slots that are not in use.
    d.pcGetImage(3)->m_acSystemGroups[1].cGuid = cPresetsGuid(0x11);
    d.m_cDeviceInfo.m_ucActivePresetFlags = 0x85;

    d.vStorePresetWithFlags(0x11);

    const auto q = vecRZ8Queued(d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{114, 125}));
    // Frame 114 names the preset from 0 and then gives the length of what follows: 64 bytes of
    // name and 4 of flags make 68.
    Bytes b114 = vecRZ8Words({2, 68});
    vText(b114, "Evening", 64);
    vU32(b114, 0x11);
    EXPECT_EQ(q[0].payload, b114);
    EXPECT_EQ(q[0].lTimeout, 500);
    // Frame 125 names the same preset as 3, counting from 1 like the image, with 420 bytes to
    // follow. The two leading words take 8 bytes, hence 428 in all.
    ASSERT_EQ(q[1].payload.size(), 428u);
    EXPECT_EQ(Bytes(q[1].payload.begin(), q[1].payload.begin() + 8), vecRZ8Words({3, 420}));
    EXPECT_EQ(Bytes(q[1].payload.begin() + 8, q[1].payload.begin() + 15),
              (Bytes{'E', 'v', 'e', 'n', 'i', 'n', 'g'}));
    EXPECT_EQ(q[1].lTimeout, 1500);

    const CRZ8SettingsImage& p = *d.pcGetImage(3);
    EXPECT_EQ(p.m_cChannels.m_acInputs[1].m_cGain.m_lGain, -345);
    EXPECT_EQ(p.m_cOutputRouting.m_acEntries[3].m_ulSource, 6u);
    EXPECT_EQ(p.m_acLimits[2].m_cGainLimit.lMinimum, -2000);
    EXPECT_EQ(p.m_acModules[1].m_strLabel, "Sub");
    EXPECT_EQ(p.m_acSystemGroups[0].cGuid, cPresetsGuid(0x10));
    EXPECT_TRUE(p.m_acSystemGroups[1].cGuid.bIsNil());
    // The preset's output objects point at its own limits, not the current settings'.
    EXPECT_EQ(p.m_cChannels.m_acOutputs[2].m_cGain.pcGetLimits(), &p.m_acLimits[2].m_cGainLimit);

    const RZ8PresetInfo& R = d.m_sPresetInfo[2];
    EXPECT_EQ(d.m_ucPresetInUse[2], 1);
    EXPECT_EQ(R.strGetName(), "Evening");
    // A store into a free preset starts the recall flags as a copy of the store flags. In 0x11,
    // bit 0 is the input processing sources and bit 4 the failovers, which gives the text checked
    // next.
    EXPECT_EQ(R.ulStoreFlags, 0x11u);
    EXPECT_EQ(R.ulRecallFlags, 0x11u);
    EXPECT_EQ(R.strGetStoreText(), "Storing: Input processing sources + Failovers.");
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 3); // active and not modified
}

TEST_F(RZ8Presets, AReStoreWithTheSameFlagsKeepsTheRecallChoicesAnyOtherStoreResetsThem)
{
    struct Row
    {
        const char* pszCase;
        bool bInUse;
        uint32_t ulOldFlags;
        uint32_t ulNewFlags;
        bool bKept;
    };
    // Both conditions are needed for the recall choices to survive: the preset was in use and the
    // flags are equal. The second and third rows break one condition each.
    const Row rows[] = {
        {"same flags, in use", true, 0x0F, 0x0F, true},
        {"other flags, in use", true, 0x0F, 0x0B, false},
        {"same flags, free", false, 0x0F, 0x0F, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszCase);
        CRZ8Device& d = dev();
        d.m_ulActivePreset = 7;
        RZ8PresetInfo& R = d.m_sPresetInfo[7];
        d.m_ucPresetInUse[7] = row.bInUse ? 1 : 0;
        R.ulStoreFlags = row.ulOldFlags;
        // Differs from every row's new flags, so a kept value (0x03) cannot be confused with a
        // reset one (0x0F or 0x0B). The masks are non-zero for the same reason, as a reset brings
        // them to 0.
        R.ulRecallFlags = 0x03;
        R.ucInputSourceMask.fill(0x01);
        R.ucInputMask.fill(0x20);
        R.ucModuleSourceMask.fill(0x02);
        R.ucModuleMask.fill(0x10);
        R.ulFailoverMask = 0x81;
        R.ulDanteNameMask = 0x8001;
        R.ulRoutingMask = 0x80000001;
        d.m_sCurrentPresetInfo.ucInputMask.fill(0);

        d.vStorePresetWithFlags(row.ulNewFlags);

        EXPECT_EQ(d.m_ucPresetInUse[7], 1);
        EXPECT_EQ(R.ulStoreFlags, row.ulNewFlags);
        EXPECT_EQ(R.ulRecallFlags, row.bKept ? 0x03u : row.ulNewFlags);
        EXPECT_EQ(R.ucInputSourceMask[5], row.bKept ? 0x01 : 0);
        EXPECT_EQ(R.ucInputMask[0], row.bKept ? 0x20 : 0);
        EXPECT_EQ(R.ucModuleSourceMask[7], row.bKept ? 0x02 : 0);
        EXPECT_EQ(R.ucModuleMask[3], row.bKept ? 0x10 : 0);
        EXPECT_EQ(R.ulFailoverMask, row.bKept ? 0x81u : 0u);
        EXPECT_EQ(R.ulDanteNameMask, row.bKept ? 0x8001u : 0u);
        EXPECT_EQ(R.ulRoutingMask, row.bKept ? 0x80000001u : 0u);
        vClearQueue();
    }
}

TEST_F(RZ8Presets, StoreTextListsThePartsOfTheStoreFlags)
{
    // Bits 0 to 6 each add one part, in the order of the last row. Bits 7 and 8 add none: 0x0C8
    // has bits 3, 6 and 7 set but names only module sections and output routing, and 0x180 leaves
    // the list empty.
    const std::pair<uint32_t, const char*> rows[] = {
        {0x000, "Storing: ."},
        {0x180, "Storing: ."},
        {0x011, "Storing: Input processing sources + Failovers."},
        {0x0C8, "Storing: Module sections + Output routing."},
        {0x07F, "Storing: Input processing sources + Input processing sections + Module sources + Module "
                "sections + Failovers + Dante input sources + Output routing."},
    };
    for (const auto& [ulFlags, pszText] : rows)
    {
        dev().m_sPresetInfo[40].ulStoreFlags = ulFlags;
        EXPECT_EQ(dev().strGetPresetStoreText(40), pszText) << std::hex << ulFlags;
    }
    // Presets run from 0 to 63, so 64 is the first number outside them and gives an empty text.
    EXPECT_EQ(dev().strGetPresetStoreText(64), "");
}

// ---- Delete ------------------------------------------------------------------------------------------

TEST_F(RZ8Presets, DeleteFreesThePresetKeepsItsImageAndClearsOnlyItsOwnActiveMark)
{
    struct Row
    {
        uint8_t ucActiveBefore;
        uint8_t ucActiveAfter;
    };
    // The low bits of the active byte hold the preset number plus one, so 5 means preset 4, the
    // one deleted here. The mark is cleared with or without the top bit, while 0x86 belongs to
    // preset 5 and stays whole.
    for (const Row& row : {Row{0x85, 0x00}, Row{0x05, 0x00}, Row{0x86, 0x86}})
    {
        SCOPED_TRACE(int(row.ucActiveBefore));
        CRZ8Device& d = dev();
        d.m_ulActivePreset = 4;
        d.m_ucPresetInUse[4] = 1;
        RZ8PresetInfo& R = d.m_sPresetInfo[4];
        R.vSetName("Matinee");
        R.ulRecallFlags = 0x1FF;
        R.ulStoreFlags = 0x1FF;
        R.ulRoutingMask = 0x4;
        std::strcpy(R.szStoreText.data(), "Storing: Failovers.");
        d.pcGetImage(5)->m_cChannels.m_acInputs[0].m_cGain.m_lGain = -999;
        d.m_cDeviceInfo.m_ucActivePresetFlags = row.ucActiveBefore;

        d.vDeletePreset();

        const auto q = vecRZ8Queued(d);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 116);
        EXPECT_EQ(q[0].payload, vecRZ8Words({4}));
        EXPECT_EQ(q[0].lTimeout, 100);
        EXPECT_EQ(d.m_ucPresetInUse[4], 0);
        // The default name counts from 1, so the preset with index 4 becomes "Preset 5".
        EXPECT_EQ(R.strGetName(), "Preset 5");
        EXPECT_EQ(R.ulRecallFlags, 0u);
        EXPECT_EQ(R.strGetStoreText(), "");
        // The store flags and masks of a deleted preset stay behind in its record. They do not
        // leak into the next store, because a store into a free preset resets the recall choices
        // even when the flags are equal.
        EXPECT_EQ(R.ulStoreFlags, 0x1FFu);
        EXPECT_EQ(R.ulRoutingMask, 0x4u);
        EXPECT_EQ(d.pcGetImage(5)->m_cChannels.m_acInputs[0].m_cGain.m_lGain, -999);
        EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, row.ucActiveAfter);
        vClearQueue();
    }
}

// ---- Commands --------------------------------------------------------------------------------------

TEST_F(RZ8Presets, StoreCommandAsksBeforeOverwritingAndPassesTheOldFlagsToTheWindow)
{
    CRZ8Device& d = dev();
    // A free preset: the window opens at once with flags 0; its answer 0 stores nothing.
    d.m_ulActivePreset = 10;
    vCommand(14);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    EXPECT_EQ(m_cUI.m_vecOldFlags, (std::vector<uint32_t>{0}));
    EXPECT_EQ(d.m_ucPresetInUse[10], 0);
    // The remote panels are told to update although the window's answer of 0 stored nothing.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);

    // In use: Cancel on the question stops before the window.
    d.m_ucPresetInUse[10] = 1;
    d.m_sPresetInfo[10].ulStoreFlags = 0x42;
    // Answers are button numbers: 1 is Cancel and 0 is OK. Only one is queued, and the next run of
    // the command goes ahead as if OK had been pressed.
    m_cPlatform.vQueueAlertAnswers({1});
    vCommand(14);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "This will overwrite the currently stored preset. Continue?");
    EXPECT_EQ(m_cUI.m_vecOldFlags.size(), 1u);

    // OK: the window gets the old flags and its answer is stored.
    m_cUI.m_ulStoreAnswer = 0x48;
    vCommand(14);
    // Two entries after three commands: the cancelled one in between never reached the window. The
    // second entry is the 0x42 the preset was stored with, not the 0x48 answered for it.
    EXPECT_EQ(m_cUI.m_vecOldFlags, (std::vector<uint32_t>{0, 0x42}));
    EXPECT_EQ(d.m_sPresetInfo[10].ulStoreFlags, 0x48u);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{114, 125}));
}

TEST_F(RZ8Presets, DeleteCommandDeletesOnlyAPresetInUseAfterOK)
{
    CRZ8Device& d = dev();
    d.m_ulActivePreset = 1;
    vCommand(16); // free: no question
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    d.m_ucPresetInUse[1] = 1;
    // The first answer cancels and the second confirms, so the two commands that follow take
    // different ways out of the same question.
    m_cPlatform.vQueueAlertAnswers({1, 0});
    vCommand(16);
    EXPECT_EQ(d.m_ucPresetInUse[1], 1);
    EXPECT_TRUE(vecRZ8Queued(d).empty());
    vCommand(16);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[1].strText,
              "This will permanently delete the currently selected preset. Continue?");
    EXPECT_EQ(d.m_ucPresetInUse[1], 0);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{116}));
    // Counted over all three commands: neither the free preset nor the cancelled question sent the
    // update, only the delete that was carried out.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);
}

TEST_F(RZ8Presets, RenameKeepsSixtyThreeCharactersAndTellsTheUnitTheSelectedPresetsName)
{
    CRZ8Device& d = dev();
    CRZ8PresetsPanel* pcPanel = pcAttachPanel();
    d.m_ulActivePreset = 6;
    const std::string str70(70, 'x');
    vCommand(18, 6, 0, 0, str70);
    // The name field has 64 bytes and the last is kept for the terminating zero, so 63 of the 70
    // characters remain. The preset is still free here, and the unit is told its name all the
    // same.
    EXPECT_EQ(d.m_sPresetInfo[6].strGetName(), std::string(63, 'x'));
    const auto q = vecRZ8Queued(d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 117);
    Bytes b = vecRZ8Words({6, 64});
    vText(b, std::string(63, 'x'), 64);
    EXPECT_EQ(q[0].payload, b);
    EXPECT_EQ(q[0].lTimeout, 30);
    EXPECT_EQ(pcPanel->m_nPresetFills, 1);

    // A cut inside a two-byte character drops that character whole.
    vClearQueue();
    // The accented letter takes bytes 62 and 63, counted from 0. A plain cut to 63 bytes would
    // keep its first byte alone and leave invalid UTF-8, so the name ends after the 62 plain
    // letters.
    vCommand(18, 6, 0, 0, std::string(62, 'y') + "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(d.m_sPresetInfo[6].strGetName(), std::string(62, 'y'));
    ASSERT_EQ(vecRZ8Queued(d).size(), 1u);
    Bytes b62 = vecRZ8Words({6, 64});
    vText(b62, std::string(62, 'y'), 64);
    EXPECT_EQ(vecRZ8Queued(d)[0].payload, b62);
    vClearQueue();

    vCommand(18, 64, 0, 0, "Nowhere"); // outside the presets: nothing
    vCommand(18, -1, 0, 0, "Nowhere");
    EXPECT_TRUE(vecRZ8Queued(d).empty());
    // Still the two fills of the valid renames above: a preset number out of range does not refill
    // the panel either.
    EXPECT_EQ(pcPanel->m_nPresetFills, 2);

    // 17 begins a rename on the panel for a preset in use only.
    vCommand(17);
    EXPECT_EQ(pcPanel->m_nRenames, 0);
    d.m_ucPresetInUse[6] = 1;
    vCommand(17);
    EXPECT_EQ(pcPanel->m_nRenames, 1);
}

TEST_F(RZ8Presets, SelectTakesOnlyAPresetOfTheListAndDescriptionKeeps255Characters)
{
    CRZ8Device& d = dev();
    // The first extra value must be the list's tag, 64, and the preset to select comes as the
    // command's value. The tag is a fixed number here and does not name a preset.
    vCommand(19, 64, 0, 12);
    EXPECT_EQ(d.m_ulActivePreset, 12u);
    vCommand(19, 63, 0, 20); // not the list's tag
    vCommand(19, 64, 0, 64); // past the presets
    EXPECT_EQ(d.m_ulActivePreset, 12u);

    vCommand(87, 0, 0, 0, std::string(300, 'n'));
    const RZ8PresetInfo& R = d.m_sPresetInfo[12];
    EXPECT_EQ(R.strGetStoreText(), std::string(255, 'n'));
    EXPECT_EQ(R.szStoreText[255], 0);
    // The euro sign takes three bytes after the 254 letters and only one more byte fits, so the
    // whole character is dropped and 254 remain.
    vCommand(87, 0, 0, 0, std::string(254, 'n') + "\xE2\x82\xAC");
    EXPECT_EQ(R.strGetStoreText(), std::string(254, 'n'));
    EXPECT_TRUE(vecRZ8Queued(d).empty()); // a free preset's record is not sent
    d.m_ucPresetInUse[12] = 1;
    vCommand(87, 0, 0, 0, "Band call");
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{125}));
}

TEST_F(RZ8Presets, ClearingARecallFlagDecidesWhetherLinksStay)
{
    // Preset 3's links: a module link holding module 2 and an input link holding input 5, each
    // present or not as the row says.
    struct Row
    {
        const char* pszCase;
        uint32_t ulFlags;
        uint32_t ulFlag;
        bool bModuleLink;
        bool bInputLink;
        uint32_t ulExpected;
    };
    // 0x100 is the links flag, 0x80 groups, 0x08 module processing and 0x02 input processing.
    // Links stay only while some link's kind still has its processing recalled. In the first row,
    // clearing 0x02 from 0x10A leaves a module link with 0x08 set, so the result is 0x108; in the
    // second, only an input link exists and 0x100 goes too.
    const Row rows[] = {
        {"input processing off, a module link", 0x10A, 1, true, false, 0x108},
        {"input processing off, no module link", 0x10A, 1, false, true, 0x008},
        {"input processing off, no module processing", 0x102, 1, true, false, 0x000},
        {"module processing off clears groups, an input link", 0x18A, 3, false, true, 0x102},
        {"module processing off, no input link", 0x18A, 3, true, false, 0x002},
        {"a flag set", 0x000, 8, false, false, 0x100},
        {"flag number past the table", 0x001, 9, false, false, 0x001},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszCase);
        CRZ8Device& d = dev();
        d.m_ucPresetInUse[3] = 1;
        RZ8PresetInfo& R = d.m_sPresetInfo[3];
        R.ulRecallFlags = row.ulFlags;
        CRZ8SettingsImage& p = *d.pcGetImage(4);
        R.ucLinkGroupInUse.fill(0);
        // Whether a link counts is told by the preset's record, while its kind and members are in
        // the image. The members are written for every row, so the in-use byte alone decides which
        // link is there.
        R.ucLinkGroupInUse[0] = row.bModuleLink ? 1 : 0;
        p.m_acLinkGroups[0].ulKind = 2;
        p.m_acLinkGroups[0].sMember[0] = cMember(kPresetsOwnMac, d.m_ulDeviceId, 2);
        R.ucLinkGroupInUse[1] = row.bInputLink ? 1 : 0;
        p.m_acLinkGroups[1].ulKind = 1;
        p.m_acLinkGroups[1].sMember[0] = cMember(kPresetsOwnMac, d.m_ulDeviceId, 5);
        const bool bSet = row.ulFlag == 8;
        // The extra values are the preset and the number of the flag, counted as a bit: flag 3 is
        // 0x08 and flag 8 is 0x100. A value of 1 sets it and 0 clears it.
        vCommand(86, 3, int32_t(row.ulFlag), bSet ? 1 : 0);
        EXPECT_EQ(R.ulRecallFlags, row.ulExpected);
    }
    // With the send flag a preset in use has its record sent; a free one changes nothing.
    vClearQueue();
    vCommand(86, 3, 0, 1);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(dev())), (std::vector<int32_t>{125}));
    vCommand(86, 9, 0, 1);
    EXPECT_EQ(dev().m_sPresetInfo[9].ulRecallFlags, 0u);
}

TEST_F(RZ8Presets, RecallExclusionsFollowTheOptionsPage)
{
    CRZ8Device& d = dev();
    CRZ8PresetsPanel* pcPanel = pcAttachPanel();
    d.m_ulActivePreset = 8;
    d.m_ucPresetInUse[8] = 1;
    // Preset 8 uses modules in slots 1 and 4: the page's item 1 is slot 4.
    CRZ8SettingsImage& p = *d.pcGetImage(9);
    // CGUID(1) leaves a slot without a module. All slots are emptied first so that exactly the two
    // set below are listed: item 0 is slot 1, item 1 is slot 4, and there is no item 2.
    for (CModuleInfo& m : p.m_acModules)
        m.m_cGUID = CGUID(1);
    p.m_acModules[1].m_cGUID = cPresetsGuid(0x21);
    p.m_acModules[4].m_cGUID = cPresetsGuid(0x24);
    const RZ8PresetInfo& R = d.m_sPresetInfo[8];

    struct Row
    {
        int32_t lPageCommand;
        int32_t i;
        int32_t k;
        const uint8_t* pucField;
        uint32_t ulBit;
    };
    // For sources the bit is simply the source number: source 3 gives 0x08 and source 2 gives
    // 0x04. Sections have an order of their own, where part 0 of an input is 0x20 but part 5 is
    // 0x10, so the bit cannot be worked out by shifting.
    const Row rows[] = {
        {78, 2, 3, &R.ucInputSourceMask[2], 0x08}, {79, 1, 0, &R.ucInputMask[1], 0x20},
        {79, 1, 5, &R.ucInputMask[1], 0x10},       {80, 1, 2, &R.ucModuleSourceMask[4], 0x04},
        {81, 1, 0, &R.ucModuleMask[4], 0x10},      {81, 0, 4, &R.ucModuleMask[1], 0x08},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.lPageCommand) + " " + std::to_string(row.k));
        // The page has to be chosen before command 77, which carries only the item and its part.
        // The same numbers with another page open would change another mask.
        vCommand(row.lPageCommand);
        EXPECT_EQ(pcPanel->m_nPage, row.lPageCommand - 78);
        EXPECT_EQ(pcPanel->m_nView, 3);
        // The masks record what is left out, so the sense is turned round: value 0 sets the bit
        // and value 1 clears it.
        vCommand(77, row.i, row.k, 0); // value 0: left out of recalls
        EXPECT_EQ(*row.pucField & row.ulBit, row.ulBit);
        vCommand(77, row.i, row.k, 1);
        EXPECT_EQ(*row.pucField & row.ulBit, 0u);
    }
    // On the failover and routing pages the item number is the bit itself: item 7 gives 0x80 and
    // item 31 the top bit of the 32-bit mask. That makes item 32, tried below, the first one past
    // the page.
    vCommand(82);
    vCommand(77, 7, 0, 0);
    EXPECT_EQ(R.ulFailoverMask, 0x80u);
    vCommand(84);
    vCommand(77, 31, 0, 0);
    EXPECT_EQ(R.ulRoutingMask, 0x80000000u);
    // Items past what the page lists change nothing.
    vCommand(77, 32, 0, 0);
    vCommand(81);
    vCommand(77, 2, 0, 0); // a third module in use does not exist
    vCommand(77, 0, 5, 0); // no such part of a module
    EXPECT_EQ(R.ulRoutingMask, 0x80000000u);
    // All zero because each row above cleared the bit it had set. A stray bit from the two refused
    // commands would show here.
    EXPECT_EQ(R.ucModuleMask, (std::array<uint8_t, 8>{}));
}

// ---- Recall ------------------------------------------------------------------------------------------

TEST_F(RZ8Presets, RecallCommandChecksModulesThenSendsThePresetWithTheOptionsWord)
{
    CRZ8Device& d = dev();
    d.m_ulActivePreset = 0;
    // Setting up the device may already have asked for redraws, so the checks below count from
    // this number instead of from zero.
    const size_t nToolbar = m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR);
    // Not in use: nothing recalled, the history cleared all the same.
    vCommand(15);
    EXPECT_TRUE(vecRZ8Queued(d).empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), nToolbar + 1);

    // Module processing of a module whose ways differ: refused with its text, nothing sent.
    d.m_ucPresetInUse[0] = 1;
    d.m_sPresetInfo[0].ulRecallFlags = RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_INPUT_PROCESSING;
    CRZ8SettingsImage& p = *d.pcGetImage(1);
    p.m_acModules[0].m_ulNumWays = 2;
    p.m_acModules[0].m_ucWayOutputs[1] = 5;
    p.m_cChannels.m_acInputs[0].m_cGain.m_lGain = -640;
    vCommand(15);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "Module Configuration is different to current settings. Preset will not be recalled.");
    EXPECT_TRUE(vecRZ8Queued(d).empty());
    // The check has to come before anything is copied. A refused recall must leave the current
    // gain as it was, not take the inputs and then stop at the modules.
    EXPECT_NE(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -640);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), nToolbar + 1);

    // The module excluded from the recall takes no part in the check.
    d.m_sPresetInfo[0].ucModuleMask[0] = 0x10;
    vCommand(15);
    const auto q = vecRZ8Queued(d);
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].lMethod, 115);
    // The preset, counted from 0, and then the options word. The recall flags hold neither links
    // nor groups, so the word is 0.
    EXPECT_EQ(q[0].payload, vecRZ8Words({0, 0}));
    EXPECT_EQ(q[0].lTimeout, 2000);
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -640);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), nToolbar + 2);
}

TEST_F(RZ8Presets, OnlyMasksThatAreAllZeroTakeTheModulesWholeWithoutTheirCheck)
{
    // Module 1's ways differ between the preset and the current settings. Masks whose bytes only
    // add up to zero (0x10 + 0xF0 as signed bytes) still exclude something, so the check runs.
    struct Row
    {
        const char* pszName;
        uint8_t ucModuleMask0;
        uint8_t ucSourceMask1;
        bool bRefused;
    };
    const Row aRows[] = {
        {"every mask zero: whole", 0x00, 0x00, false},
        {"0x10 and 0xF0 add up to zero: checked", 0x10, 0xF0, true},
        {"module 1's sources excluded, processing recalled: checked", 0x00, 0x0F, true},
    };
    CRZ8Device& d = dev();
    d.m_ulActivePreset = 0;
    d.m_ucPresetInUse[0] = 1;
    CRZ8SettingsImage& p = *d.pcGetImage(1);
    p.m_acModules[1].m_ulNumWays = 2;
    p.m_acModules[1].m_ucWayOutputs[0] = 2;
    p.m_acModules[1].m_ucWayOutputs[1] = 3;
    for (const Row& row : aRows)
    {
        SCOPED_TRACE(row.pszName);
        vClearQueue();
        // Alerts pile up over the rows, so each row compares with the count it started from.
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        RZ8PresetInfo& R = d.m_sPresetInfo[0];
        R.ulRecallFlags = RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_MODULE_SOURCES;
        R.ucModuleMask.fill(0);
        R.ucModuleSourceMask.fill(0);
        R.ucModuleMask[0] = row.ucModuleMask0;
        R.ucModuleSourceMask[1] = row.ucSourceMask1;
        // The preset's order is the reverse of the current one, which makes it visible whether the
        // order was taken over. It serves as the sign that the modules were taken whole.
        R.ucModuleOrder = {7, 6, 5, 4, 3, 2, 1, 0};
        d.m_sCurrentPresetInfo.ucModuleOrder = {0, 1, 2, 3, 4, 5, 6, 7};
        d.m_cCurrentModules[1].m_ulNumWays = 1; // a whole recall before took the preset's two ways
        d.m_cCurrentModules[1].m_ucWayOutputs[0] = 1;
        vCommand(15);
        if (row.bRefused)
        {
            ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
            EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                      "Module Configuration is different to current settings. Preset will not be recalled.");
            EXPECT_TRUE(vecRZ8Queued(d).empty());
        }
        else
        {
            EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts);
            ASSERT_FALSE(vecRZ8Queued(d).empty());
            // Taken whole: the preset's module order comes with it.
            EXPECT_EQ(d.m_sCurrentPresetInfo.ucModuleOrder, R.ucModuleOrder);
        }
    }

    // A recall the unit reports runs the same test: with 0x10 and 0xF0 the modules are not taken whole,
    // so the current module order stays.
    RZ8PresetInfo& R = d.m_sPresetInfo[0];
    R.ucModuleMask[0] = 0x10;
    R.ucModuleSourceMask[1] = 0xF0;
    d.m_sCurrentPresetInfo.ucModuleOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    d.m_cCurrentModules[1].m_ulNumWays = 1;
    // Called directly, as no command is involved when the unit itself reports the recall. The
    // flags are still those of the last row, with both module processing and module sources set.
    d.vApplyRecalledPreset(0);
    EXPECT_EQ(d.m_sCurrentPresetInfo.ucModuleOrder, (std::array<uint8_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(RZ8Presets, AMultiDeviceLinkIsPlacedOnlyWhenTheUserChoseToImplementIt)
{
    // Preset 1: input processing and links, with a link of input 0 here and input 3 of another unit.
    for (const int32_t lAnswer : {0, 2})
    {
        SCOPED_TRACE(lAnswer);
        CRZ8Device& d = dev();
        // The pass with answer 2 places a link, so each pass starts with every current link slot
        // emptied and marked as not in use. The in-use check then depends on its own answer only.
        d.m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
        for (CRZ8LinkGroupSlot& s : d.m_cCurrentLinkGroups)
            s.vInit();
        d.m_ulActivePreset = 1;
        d.m_ucPresetInUse[1] = 1;
        RZ8PresetInfo& R = d.m_sPresetInfo[1];
        R.ulRecallFlags = RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_LINKS;
        R.ucLinkGroupInUse[0] = 1;
        CRZ8LinkGroupSlot& L = d.pcGetImage(2)->m_acLinkGroups[0];
        L.cGuid = cPresetsGuid(0x31);
        L.ulKind = 1;
        L.vSetName("Stage");
        L.ulMessageCounter = 7;
        L.sMember[0] = cMember(kPresetsOwnMac, d.m_ulDeviceId, 0);
        // Neither the MAC nor the id 999 belongs to the fixture's device, which is what makes this
        // a link across units and brings up the options window.
        L.sMember[1] = cMember(kPresetsOtherMac, 999, 3);
        m_cUI.m_lOptionsAnswer = lAnswer;

        vCommand(15);

        EXPECT_EQ(m_cUI.m_nOptionDialogs, lAnswer == 0 ? 1 : 2);
        EXPECT_TRUE(m_cUI.m_bLinksShown);
        const auto q = vecRZ8Queued(d);
        ASSERT_FALSE(q.empty());
        // The window's answer goes to the unit unchanged as the second word. With answer 0 the
        // recall is still sent, only without placing the link.
        EXPECT_EQ(q[0].payload, vecRZ8Words({1, lAnswer}));
        EXPECT_EQ(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(0), lAnswer == 2);
        if (lAnswer == 2)
        {
            // The other unit's member stays; the counter counts on from the preset's by 10.
            EXPECT_EQ(d.m_cCurrentLinkGroups[0].sMember[1].ulMember, 3);
            EXPECT_EQ(d.m_cCurrentLinkGroups[0].ulMessageCounter, 17u);
        }
        vClearQueue();
    }
}

TEST_F(RZ8Presets, LinkMembershipLooksAtTheLinksOfTheAskedKindOnly)
{
    CRZ8Device& d = dev();
    d.m_ucPresetInUse[2] = 1;
    RZ8PresetInfo& R = d.m_sPresetInfo[2];
    CRZ8SettingsImage& p = *d.pcGetImage(3);
    R.ucLinkGroupInUse[0] = 1;
    p.m_acLinkGroups[0].ulKind = 1; // inputs
    // The device id is 0 on purpose: the member is still found, because its MAC is this unit's.
    p.m_acLinkGroups[0].sMember[0] = cMember(kPresetsOwnMac, 0, 4);
    // The arguments are the object's index, its type and the preset. The types are not the link's
    // kind numbers: inputs are type 4 and kind 1, modules type 1 and kind 2.
    EXPECT_TRUE(d.bIsObjectInLinkGroup(4, 4, 2));  // input 4
    EXPECT_FALSE(d.bIsObjectInLinkGroup(4, 1, 2)); // module 4 is in no module link
    p.m_acLinkGroups[0].ulKind = 2;
    EXPECT_TRUE(d.bIsObjectInLinkGroup(4, 1, 2));
    EXPECT_FALSE(d.bIsObjectInLinkGroup(4, 4, 2));

    // A unit without a MAC is not every member known only by its id.
    std::memset(d.m_ucMAC, 0, 6);
    p.m_acLinkGroups[0].sMember[0] = cMember(kPresetsOtherMac, 0, 4);
    p.m_acLinkGroups[0].sMember[0].ucMAC.fill(0);
    p.m_acLinkGroups[0].sMember[0].ulDeviceId = 999;
    EXPECT_FALSE(d.bIsObjectInLinkGroup(4, 1, 2));
}

TEST_F(RZ8Presets, ARecallBringsThePresetsGroupWithItsBandIntoTheCurrentSettingsAndTheCore)
{
    CRZ8Device& d = dev();
    d.m_ulActivePreset = 3;
    d.m_ucPresetInUse[3] = 1;
    RZ8PresetInfo& R = d.m_sPresetInfo[3];
    R.ulRecallFlags = RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS;
    // Preset group slot 5: this device's module 0 alone, with one band on output 0 (module 0's way).
    R.ucSystemGroupInUse[5] = 1;
    CRZ8SettingsImage& p = *d.pcGetImage(4);
    CRZ8SystemGroupSlot& G = p.m_acSystemGroups[5];
    G.cGuid = cPresetsGuid(0x55);
    G.vSetName("Fills");
    G.ulMessageCounter = 4;
    G.sMember[0] = cMember(kPresetsOwnMac, d.m_ulDeviceId, 0);
    CFilterDynObj& b = p.m_cChannels.m_acOutputs[0].m_acBands[4];
    // A band refers to its group by slot number, not by GUID. As the group lands in current slot
    // 0, the recall has to rewrite this 5 to 0, or the band would point at a slot without its
    // group.
    b.vSetGroupId(5);
    b.vSetBandIndex(0);
    b.m_lGain = -350;
    // Makes sure the core does not know the group beforehand, so finding it after the recall
    // proves that the recall created it.
    ASSERT_EQ(m_pcCore->pcGetSystemGroupFromGUID(cPresetsGuid(0x55)), nullptr);

    vCommand(15);

    // The group takes the first free current slot; the band follows it there.
    EXPECT_TRUE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
    EXPECT_EQ(d.m_cCurrentSystemGroups[0].cGuid, cPresetsGuid(0x55));
    const CFilterDynObj& c = d.m_cCurrentChannels.m_acOutputs[0].m_acBands[4];
    EXPECT_EQ(c.lGetGroupId(), 0);
    EXPECT_EQ(c.m_lGain, -350);
    // The core has the group now, named as the preset has it, with the band; the unit has its record.
    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cPresetsGuid(0x55));
    ASSERT_NE(pcGroup, nullptr);
    EXPECT_EQ(pcGroup->strGetName(), "Fills");
    EXPECT_EQ(pcGroup->ulGetBandCount(), 1u);
    EXPECT_TRUE(pcGroup->bHasMember(d.m_ulDeviceId, kPresetsOwnMac, 0));
    const auto methods = vecRZ8Methods(vecRZ8Queued(d));
    // The recall frame has to lead the queue. The group's record, method 198, is only looked for
    // somewhere among the frames, so its exact place is left open.
    EXPECT_EQ(methods.front(), 115);
    EXPECT_NE(std::find(methods.begin(), methods.end(), 198), methods.end());
}
