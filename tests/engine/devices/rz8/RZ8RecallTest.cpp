// Preset recall of an RZ8 device: the request to the unit (hand-written bytes), what each recall
// flag and exclusion takes from the preset and what it leaves, bands and their limit entries on
// recalled module outputs, modules of another shape, the check's refusals with their texts, and the
// preset's links and groups moving into the current slots.

#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8Family.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

using namespace rz8reply;

namespace
{

// The two addresses differ only in their last byte, so a comparison that stops short of it would
// take another unit's member for this device's own. The device under test is given the first one,
// and the second stands for a unit that is not part of the core unless a test adds it.
const uint8_t kRecallOwnMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x21};
const uint8_t kRecallOtherMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x22};

// Every byte of the identity becomes uc, so two records match exactly when their tests used the
// same byte. A test that needs a record without an identity leaves its cGuid at the initial value
// instead of calling this.
CGUID cRecallGuid(uint8_t uc)
{
    CGUID c(1);
    c.m_UUID.fill(uc);
    return c;
}

// Holds one core with one RZ8 device. A test writes a preset image and the current settings
// straight into the device, recalls, and then checks three results: the device's current settings
// (the mirror), the messages queued for the unit, and the alerts recorded by the headless
// platform. There is no real unit, so nothing answers the queued messages.
class RZ8Recall : public ::testing::Test
{
protected:
    RZ8Recall()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        // The core is made in the body, after the initialisers have put the object factory and the
        // RZ8 family in place, because creating the device needs both.
        m_pcCore = std::make_unique<CCore>();
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        // This is a plain pointer that the fixture never deletes. A test that replaces m_pcCore
        // must fetch a new device as well, as the tests with several rows do.
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        // The address is set before the device joins the core, so that it already matches the
        // members cSelf builds by the time anything looks it up.
        std::memcpy(p->m_ucMAC, kRecallOwnMac, 6);
        m_pcCore->vAddDevice(p, 0, false);
    }
    ~RZ8Recall() override
    {
        // The core must go while the test's object factory is still installed. Left to the
        // automatic destruction of members it would go only after this body, when the previous
        // factory is already back.
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    // Preset p (0-63) in use with the recall flags; its image, built here.
    CRZ8SettingsImage& cUsePreset(uint32_t p, uint32_t ulFlags)
    {
        // Exactly 1 marks a preset as in use; another non-zero value does not count for a recall.
        m_pcDevice->m_ucPresetInUse[p] = 1;
        m_pcDevice->m_sPresetInfo[p].ulRecallFlags = ulFlags;
        m_pcDevice->m_sPresetInfo[p].vSetName("Show " + std::to_string(p + 1));
        // Presets are counted from 0 but their images from 1, so preset 5 has the name "Show 6"
        // and image 6. The reference points into the device, and changes made through it after
        // this call are what the recall reads.
        return *m_pcDevice->pcGetImage(p + 1);
    }
    // Builds a member of the device now in the fixture. The key is an input index when the member
    // goes into a link and a module index when it goes into a system group. The id is read at the
    // time of the call, so a member built before the core is replaced does not fit the new device.
    CRZ8GroupMember cSelf(int32_t lKey) const
    {
        CRZ8GroupMember m;
        m.ulDeviceId = m_pcDevice->m_ulDeviceId;
        std::memcpy(m.ucMAC.data(), kRecallOwnMac, 6);
        m.ulMember = lKey;
        return m;
    }
    static CRZ8GroupMember cOther(int32_t lKey)
    {
        CRZ8GroupMember m;
        // A made-up id for a unit the core does not hold. A test that adds a real second device
        // has to overwrite it with that device's id.
        m.ulDeviceId = 999;
        std::memcpy(m.ucMAC.data(), kRecallOtherMac, 6);
        m.ulMember = lKey;
        return m;
    }
    // The texts keep the order in which the alerts were recorded, so the last element is the
    // newest. They pile up over a whole test, which is why callers compare against a count taken
    // earlier.
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }

    // Members are initialised in the order declared here. The platform and the factory come before
    // m_pcPreviousObjects, whose initialiser installs the factory, and the core comes after
    // everything it relies on.
    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(RZ8Recall, InputProcessingWithAnExcludedInputAsksTheUnitAndTakesOnlyThatPart)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(5, RZ8_PRESET_INPUT_PROCESSING);
    // 0x20 in an input's mask leaves the whole input out of the recall, unlike 0x10, which holds
    // back its delay alone.
    d.m_sPresetInfo[5].ucInputMask[3] = 0x20;
    for (uint32_t i = 0; i < 8; ++i)
    {
        // Each input gets its own gain, from -100 for input 0 to -800 for input 7, so a value
        // copied to the wrong input shows up.
        p.m_cChannels.m_acInputs[i].m_cGain.m_lGain = -100 * int32_t(i + 1);
        // The source gains and the output routing below belong to other recall flags. They are
        // changed in the preset to prove that input processing alone does not carry them over.
        p.m_cChannels.m_acInputs[i].m_acSourceGains[0].m_lGain = -777;
    }
    p.m_cOutputRouting.m_acEntries[0].m_ulSource = 12;
    const uint32_t lRoutingBefore = d.m_cCurrentOutputRouting.m_acEntries[0].m_ulSource;
    const int32_t lInput3Before = d.m_cCurrentChannels.m_acInputs[3].m_cGain.m_lGain;
    const int32_t lSourceBefore = d.m_cCurrentChannels.m_acInputs[0].m_acSourceGains[0].m_lGain;
    // A bypass state left from before the recall would describe EQ settings that have just been
    // replaced, so the recall has to clear it. Channel 2 gets non-zero values here to make that
    // visible.
    d.m_abEQBypassToggle[2] = 1;
    d.m_aullBypassedBands[2] = 0x5;
    d.m_sCurrentPresetInfo.ucModuleOrder[0] = 7;

    // This one call both queues the request and updates the mirror; the checks below run without
    // any reply from the unit.
    d.vRecallPreset(5);

    // RECALL_PRESET: channel -1, object 0, method 115, the 0-based preset, 200 ms.
    const auto q = vecRZ8Queued(d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, -1);
    EXPECT_EQ(q[0].lObject, 0);
    EXPECT_EQ(q[0].lMethod, 115);
    // The preset number goes out as a 32-bit value with its low byte first, still counted from 0.
    EXPECT_EQ(q[0].payload, (Bytes{0x05, 0x00, 0x00, 0x00}));
    EXPECT_EQ(q[0].lTimeout, 200);

    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[i].m_cGain.m_lGain,
                  i == 3 ? lInput3Before : -100 * int32_t(i + 1))
            << "input " << i;
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[0].m_acSourceGains[0].m_lGain, lSourceBefore);
    EXPECT_EQ(d.m_cCurrentOutputRouting.m_acEntries[0].m_ulSource, lRoutingBefore);
    // The active preset is stored counted from 1, so preset 5 gives 6. That leaves 0 free to mean
    // that no preset is active.
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 6);
    EXPECT_EQ(d.m_sCurrentPresetInfo.strGetName(), "Show 6");
    EXPECT_EQ(d.m_sCurrentPresetInfo.ucModuleOrder[0], 7); // not a full module recall
    EXPECT_EQ(d.m_abEQBypassToggle[2], 0);
    EXPECT_EQ(d.m_aullBypassedBands[2], 0u);
    EXPECT_EQ(d.m_sPresetInfo[5].strGetName(), "Show 6"); // the preset itself is untouched
}

TEST_F(RZ8Recall, AnInputWhoseDelayIsExcludedKeepsItsDelayAndTakesTheRest)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(2, RZ8_PRESET_INPUT_PROCESSING);
    d.m_sPresetInfo[2].ucInputMask[1] = 0x10; // input 1: delay not recalled
    for (uint32_t i = 0; i < 2; ++i)
    {
        p.m_cChannels.m_acInputs[i].m_cDelay.m_ulDelay = 4800;
        p.m_cChannels.m_acInputs[i].m_cGain.m_lGain = -250;
        // Both inputs start at 1200, so input 0 changing to 4800 proves the delay is recalled
        // where the mask allows it, and input 1 staying at 1200 proves the exclusion.
        d.m_cCurrentChannels.m_acInputs[i].m_cDelay.m_ulDelay = 1200;
    }
    d.vRecallPreset(2);
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[0].m_cDelay.m_ulDelay, 4800u);
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[1].m_cDelay.m_ulDelay, 1200u);
    // The mask bit holds back the delay only; the gain of the same input still comes from the
    // preset.
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain, -250);
}

TEST_F(RZ8Recall, APresetNotInUseIsNeitherSentNorApplied)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(9, RZ8_PRESET_INPUT_PROCESSING);
    p.m_cChannels.m_acInputs[0].m_cGain.m_lGain = -1234;
    d.m_ucPresetInUse[9] = 2; // only exactly 1 counts
    // The request path and the apply path are both called, because the second can be reached
    // without the first and so has to make the same check itself.
    d.vRecallPreset(9);
    d.vApplyRecalledPreset(9);
    // Presets run from 0 to 63, so 64 is the first number past the end.
    d.vRecallPreset(64);
    EXPECT_TRUE(vecRZ8Queued(d).empty());
    EXPECT_NE(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -1234);
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 0);
}

TEST_F(RZ8Recall, RecalledModuleOutputBandsFollowTheirOwner)
{
    // Both rows use the same preset data. Only the groups flag differs, and it decides whether a
    // band that belongs to a system group can keep its owner.
    struct Row
    {
        uint32_t ulFlags;
        bool bGroupBandKept;
    };
    for (const Row& row : {Row{RZ8_PRESET_MODULE_PROCESSING, false},
                           Row{RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS, true}})
    {
        SCOPED_TRACE(row.ulFlags);
        // Each row starts from a fresh core and device, so the slots filled and the messages
        // queued by the first row cannot affect the second. The old core is destroyed before the
        // new one is made.
        m_pcCore.reset();
        m_pcCore = std::make_unique<CCore>();
        CDevice* pNew = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        m_pcDevice = dynamic_cast<CRZ8Device*>(pNew);
        std::memcpy(pNew->m_ucMAC, kRecallOwnMac, 6);
        m_pcCore->vAddDevice(pNew, 0, false);
        CRZ8Device& d = *m_pcDevice;

        CRZ8SettingsImage& p = cUsePreset(0, row.ulFlags);
        // Module slot 0 drives output 0 in both images (the default module).
        auto& pb = p.m_cChannels.m_acOutputs[0].m_acBands;
        pb[0].vSetGroupId(FILTER_GROUP_CHANNEL);
        pb[0].m_lGain = 450;
        p.m_acLimits[0].m_acBandLimits[0] = FilterLimits{-1000, 1000, 50, 5000, 3000, 30000, 1};
        pb[1].vSetGroupId(FILTER_GROUP_FREE);
        // For a grouped band the group id is the slot number of its system group, here preset slot
        // 4. It means something only next to the preset's own slots, so the recall has to
        // translate it.
        pb[2].vSetGroupId(4);
        pb[2].vSetBandIndex(0);
        pb[2].m_lGain = -250;
        // Preset group slot 4: this device's module 0 alone.
        d.m_sPresetInfo[0].ucSystemGroupInUse[4] = 1;
        p.m_acSystemGroups[4].cGuid = cRecallGuid(0x44);
        p.m_acSystemGroups[4].vSetName("Fills");
        // Output 0 is driven by module 0, so module 0 must be a member of the group for the
        // grouped band on that output to have a valid owner.
        p.m_acSystemGroups[4].sMember[0] = cSelf(0);

        auto& cb = d.m_cCurrentChannels.m_acOutputs[0].m_acBands;
        // All current bands start as channel bands at 600, a gain the preset does not use, so
        // whatever the checks find below was put there by the recall.
        for (CFilterDynObj& b : cb)
        {
            b.vSetGroupId(FILTER_GROUP_CHANNEL);
            b.m_lGain = 600;
        }
        // Tight limits on a band the preset frees. If they stayed, the next owner of the band
        // would be held to limits that were never meant for it.
        d.m_cCurrentLimits[0].m_acBandLimits[1] = FilterLimits{0, 0, 100, 100, 100, 100, 3};

        // Applying directly skips the recall request, so the queue holds only what the mirror
        // update itself sends.
        d.vApplyRecalledPreset(0);

        EXPECT_EQ(cb[0].m_lGain, 450);
        EXPECT_EQ(cb[0].lGetGroupId(), FILTER_GROUP_CHANNEL);
        EXPECT_EQ(d.m_cCurrentLimits[0].m_acBandLimits[0],
                  (FilterLimits{-1000, 1000, 50, 5000, 3000, 30000, 1}));
        // A free band of the preset frees the current one, limits back to the full range.
        EXPECT_EQ(cb[1].lGetGroupId(), FILTER_GROUP_FREE);
        EXPECT_EQ(d.m_cCurrentLimits[0].m_acBandLimits[1],
                  (FilterLimits{-3000, 1500, 40, 12800, 2000, 2000000, 0}));
        if (row.bGroupBandKept)
        {
            // The group moved to the first free current slot, and its band with it.
            EXPECT_EQ(cb[2].m_lGain, -250);
            // The band's id goes from 4 to 0 together with its group. With the old number it would
            // point at an unused current slot.
            EXPECT_EQ(cb[2].lGetGroupId(), 0);
            EXPECT_EQ(d.m_cCurrentSystemGroups[0].cGuid, cRecallGuid(0x44));
            EXPECT_TRUE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
            // The slot record alone is not enough: the core must also have a group object with the
            // same identity and name.
            CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cRecallGuid(0x44));
            ASSERT_NE(pcGroup, nullptr);
            EXPECT_EQ(pcGroup->strGetName(), "Fills");
            // One group slot in use gives one message with method 198, the group record for the
            // unit.
            EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{198}));
        }
        else
        {
            // Without the groups flag the group does not arrive, so its band is freed instead of
            // keeping a number with no group behind it.
            EXPECT_EQ(cb[2].lGetGroupId(), FILTER_GROUP_FREE);
            EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
            EXPECT_TRUE(vecRZ8Queued(d).empty());
        }
        // Every output object points at its limit record again.
        EXPECT_EQ(cb[0].pcGetBandLimits(), &d.m_cCurrentLimits[0].m_acBandLimits[0]);
    }
}

TEST_F(RZ8Recall, ModulesOfAnotherShapeAreLeftOutAndTheRestIsRecalled)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(2, RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_OUTPUT_ROUTING);
    // The preset has module 1 with two ways, the second on output 2, while the current module 1
    // has a single way. The outputs of the two shapes cannot be matched to each other.
    p.m_acModules[1].m_ulNumWays = 2;
    p.m_acModules[1].m_ucWayOutputs[1] = 2;
    p.m_cChannels.m_acOutputs[1].m_cGain.m_lGain = -900;
    // Output 5 lies outside the changed module. Its gain shows that one module of another shape
    // holds back the processing of all modules, not just its own.
    p.m_cChannels.m_acOutputs[5].m_cGain.m_lGain = -800;
    p.m_cOutputRouting.m_acEntries[3].m_ulSource = 44;
    // Read from output 1 but also compared with output 5 below, which works because both start
    // with the same default gain.
    const int32_t lGainBefore = d.m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain;

    d.vApplyRecalledPreset(2);

    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, lGainBefore);
    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[5].m_cGain.m_lGain, lGainBefore); // no module is recalled
    EXPECT_EQ(d.m_cCurrentModules[1].m_ulNumWays, 1);
    // The routing has its own flag and does not depend on the module shapes, so it is recalled all
    // the same.
    EXPECT_EQ(d.m_cCurrentOutputRouting.m_acEntries[3].m_ulSource, 44u);
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 3);
}

TEST_F(RZ8Recall, TheCheckRefusesWithItsTextsAndARefusedRecallLeavesUnitAndMirrorAlone)
{
    CRZ8Device& d = *m_pcDevice;
    // Each row fills in current slots and preset slots, then runs the check in both modes. A
    // result of 0 allows the recall and -1 refuses it; the text is expected only from the
    // interactive call.
    struct Row
    {
        const char* pszName;
        std::function<void(CRZ8Device&, CRZ8SettingsImage&)> fnSetUp;
        uint32_t ulFlags;
        int32_t lInteractive;    // expected result
        int32_t lNonInteractive; // expected result
        const char* pszText;     // the interactive refusal, or null
    };
    // Makes a recall need ulCurrent + 1 group slots. The current groups contain no module of this
    // device, so the recall cannot drop them, and the preset adds one more with an identity of its
    // own. The device has 20 slots: 19 + 1 fits and 20 + 1 does not.
    const auto fillGroups = [this](CRZ8Device& dev, CRZ8SettingsImage& p, uint32_t ulCurrent)
    {
        // Current groups of another device only, and one new group of this device in the preset.
        for (uint32_t g = 0; g < ulCurrent; ++g)
        {
            dev.m_sCurrentPresetInfo.ucSystemGroupInUse[g] = 1;
            // The identities run from 0x80 to at most 0x93 and never meet the preset group's 0x11.
            // A shared identity would be one group, not two, and would spoil the count.
            dev.m_cCurrentSystemGroups[g].cGuid = cRecallGuid(uint8_t(0x80 + g));
            dev.m_cCurrentSystemGroups[g].sMember[0] = cOther(0);
        }
        dev.m_sPresetInfo[0].ucSystemGroupInUse[0] = 1;
        p.m_acSystemGroups[0].cGuid = cRecallGuid(0x11);
        p.m_acSystemGroups[0].sMember[0] = cSelf(1);
    };
    const std::vector<Row> rows = {
        {"21 groups needed", [&](CRZ8Device& dev, CRZ8SettingsImage& p) { fillGroups(dev, p, 20); },
         RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS, -1, -1,
         "Unable to recall as the device won't hold all the group information."},
        {"20 groups needed", [&](CRZ8Device& dev, CRZ8SettingsImage& p) { fillGroups(dev, p, 19); },
         RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS, 0, 0, nullptr},
        {"no links or groups held", [&](CRZ8Device& dev, CRZ8SettingsImage& p) { fillGroups(dev, p, 20); },
         RZ8_PRESET_MODULE_PROCESSING, 0, 0, nullptr},
        {"link of other members",
         [&](CRZ8Device& dev, CRZ8SettingsImage& p)
         {
             // Both links have the same identity and kind but different members, input 0 here and
             // input 1 in the preset. The same link cannot have two sets of members, so the recall
             // is refused. The slots differ (3 and 0), which shows that links are matched by
             // identity and not by position.
             dev.m_sCurrentPresetInfo.ucLinkGroupInUse[3] = 1;
             dev.m_cCurrentLinkGroups[3].cGuid = cRecallGuid(0x21);
             dev.m_cCurrentLinkGroups[3].ulKind = 1;
             dev.m_cCurrentLinkGroups[3].sMember[0] = cSelf(0);
             dev.m_sPresetInfo[0].ucLinkGroupInUse[0] = 1;
             p.m_acLinkGroups[0].cGuid = cRecallGuid(0x21);
             p.m_acLinkGroups[0].ulKind = 1;
             p.m_acLinkGroups[0].sMember[0] = cSelf(1);
         },
         RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_LINKS, -1, -1,
         "Link(s) in the Preset are incompatible with current settings.\nPreset will not be recalled."},
        {"link with an all-zero identity is never an existing one",
         [&](CRZ8Device& dev, CRZ8SettingsImage& p)
         {
             // The same conflict as in the row before, except that neither record has an identity.
             // Two records without one must not be taken for the same link, so the differing
             // members do not matter.
             dev.m_sCurrentPresetInfo.ucLinkGroupInUse[3] = 1;
             dev.m_cCurrentLinkGroups[3].ulKind = 1;
             dev.m_cCurrentLinkGroups[3].sMember[0] = cSelf(0);
             dev.m_sPresetInfo[0].ucLinkGroupInUse[0] = 1;
             p.m_acLinkGroups[0].ulKind = 1;
             p.m_acLinkGroups[0].sMember[0] = cSelf(1);
         },
         RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_LINKS, 0, 0, nullptr},
        {"group of other members",
         [&](CRZ8Device& dev, CRZ8SettingsImage& p)
         {
             // The current group holds module 2 and the preset's holds modules 2 and 3. Sharing
             // some members is not enough; the sets have to be equal.
             dev.m_sCurrentPresetInfo.ucSystemGroupInUse[7] = 1;
             dev.m_cCurrentSystemGroups[7].cGuid = cRecallGuid(0x31);
             dev.m_cCurrentSystemGroups[7].sMember[0] = cSelf(2);
             dev.m_sPresetInfo[0].ucSystemGroupInUse[0] = 1;
             p.m_acSystemGroups[0].cGuid = cRecallGuid(0x31);
             p.m_acSystemGroups[0].sMember[0] = cSelf(2);
             p.m_acSystemGroups[0].sMember[1] = cSelf(3);
         },
         RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS, -1, -1,
         "Group(s) in the Preset are incompatible with current settings.\nPreset will not be recalled."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszName);
        // The rows share one device, so every slot and in-use mark, current and preset, is cleared
        // before a row sets up its own.
        for (CRZ8SystemGroupSlot& g : d.m_cCurrentSystemGroups)
            g.vInit();
        for (CRZ8LinkGroupSlot& l : d.m_cCurrentLinkGroups)
            l.vInit();
        d.m_sCurrentPresetInfo.ucSystemGroupInUse.fill(0);
        d.m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
        // This has to come before cUsePreset, which writes the recall flags and the name into the
        // same record.
        d.m_sPresetInfo[0] = RZ8PresetInfo();
        CRZ8SettingsImage& p = cUsePreset(0, row.ulFlags);
        for (CRZ8SystemGroupSlot& g : p.m_acSystemGroups)
            g.vInit();
        for (CRZ8LinkGroupSlot& l : p.m_acLinkGroups)
            l.vInit();
        row.fnSetUp(d, p);

        // Alerts from earlier rows are still in the list, so the row is judged by how much the
        // list grows.
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        // The silent call comes first, so an alert it raised by mistake would be seen before the
        // interactive call adds its own.
        EXPECT_EQ(d.ulCheckPresetRecall(0, false), row.lNonInteractive);
        EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts); // silent
        EXPECT_EQ(d.ulCheckPresetRecall(0, true), row.lInteractive);
        const std::vector<std::string> vecTexts = vecAlertTexts();
        if (row.pszText)
        {
            // This must stop the test on failure, since back() on an empty list would be
            // undefined.
            ASSERT_EQ(vecTexts.size(), nAlerts + 1);
            EXPECT_EQ(vecTexts.back(), row.pszText);
        }
        else
            EXPECT_EQ(vecTexts.size(), nAlerts);
    }

    // The last row refuses: the unit is not asked, and the mirror keeps its settings.
    cUsePreset(0, RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS | RZ8_PRESET_INPUT_PROCESSING);
    // Image 1 belongs to preset 0. The input gain has nothing to do with the group conflict, so
    // its staying out shows that a refusal blocks the whole recall and not only the groups.
    d.pcGetImage(1)->m_cChannels.m_acInputs[0].m_cGain.m_lGain = -4321;
    d.vRecallPreset(0);
    EXPECT_TRUE(vecRZ8Queued(d).empty());
    EXPECT_NE(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -4321);
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 0);
}

TEST_F(RZ8Recall, SingleDeviceLinksTakeFreeSlotsAndLinksOfSeveralDevicesStayOut)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(7, RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_LINKS);
    RZ8PresetInfo& R = d.m_sPresetInfo[7];
    // Excluding input 5 has two effects here: the current link that holds it survives, and the
    // preset's link loses it as a member.
    R.ucInputMask[5] = 0x20;
    // Current slot 0: a link of excluded input 5, which stays.
    d.m_sCurrentPresetInfo.ucLinkGroupInUse[0] = 1;
    d.m_cCurrentLinkGroups[0].cGuid = cRecallGuid(0xC0);
    d.m_cCurrentLinkGroups[0].ulKind = 1;
    d.m_cCurrentLinkGroups[0].sMember[0] = cSelf(5);
    // Preset slot 2: this device's inputs 0 and 1, and excluded input 5 which is cleared from it.
    R.ucLinkGroupInUse[2] = 1;
    p.m_acLinkGroups[2].cGuid = cRecallGuid(0xA0);
    p.m_acLinkGroups[2].vSetName("Stage pair");
    p.m_acLinkGroups[2].ulKind = 1;
    p.m_acLinkGroups[2].sMember[0] = cSelf(0);
    p.m_acLinkGroups[2].sMember[1] = cSelf(1);
    p.m_acLinkGroups[2].sMember[2] = cSelf(5);
    // Preset slot 3: spans another device.
    R.ucLinkGroupInUse[3] = 1;
    p.m_acLinkGroups[3].cGuid = cRecallGuid(0xB0);
    p.m_acLinkGroups[3].ulKind = 1;
    p.m_acLinkGroups[3].sMember[0] = cSelf(2);
    p.m_acLinkGroups[3].sMember[1] = cOther(0);

    d.vApplyRecalledPreset(7);

    EXPECT_EQ(d.m_cCurrentLinkGroups[0].cGuid, cRecallGuid(0xC0));
    // Slot 0 is still taken by the surviving link, so the link from preset slot 2 lands in slot 1,
    // the first free one. Slot numbers are not carried over from the preset.
    ASSERT_TRUE(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(1));
    const CRZ8LinkGroupSlot& L = d.m_cCurrentLinkGroups[1];
    EXPECT_EQ(L.cGuid, cRecallGuid(0xA0));
    EXPECT_EQ(L.sMember[0], cSelf(0));
    EXPECT_EQ(L.sMember[1], cSelf(1));
    // Had input 5 stayed in this link, it would be in two links at once, since its own link in
    // slot 0 was kept.
    EXPECT_TRUE(L.sMember[2].bIsEmpty());
    // There are 16 link slots. Slots 2 to 15 must stay free, which also proves that the link
    // spanning another device was not placed.
    for (uint32_t s = 2; s < 16; ++s)
        EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(s)) << s;
    EXPECT_EQ(m_pcCore->pcGetLinkGroupFromGUID(cRecallGuid(0xB0)), nullptr);

    // The engine knows both links of the slots in use, and the unit is sent each record.
    CLinkGroup* pcLink = m_pcCore->pcGetLinkGroupFromGUID(cRecallGuid(0xA0));
    ASSERT_NE(pcLink, nullptr);
    EXPECT_EQ(pcLink->strGetName(), "Stage pair");
    EXPECT_EQ(pcLink->ulGetLinkKind(), 1u);
    EXPECT_TRUE(pcLink->bHasMember(d.m_ulDeviceId, kRecallOwnMac, 1));
    EXPECT_NE(m_pcCore->pcGetLinkGroupFromGUID(cRecallGuid(0xC0)), nullptr);
    // Two messages with method 202, one for each slot in use. The link that was already there is
    // sent again along with the new one.
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{202, 202}));
}

TEST_F(RZ8Recall, APresetRecordWithoutAnIdentityIsNotPlacedAndMakesNoLinkOrGroup)
{
    // The preset marks a link and a group slot (byte 2: not bit 0, as a unit may report it) whose
    // records hold this device but no identity.
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(3, RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_MODULE_PROCESSING |
                                             RZ8_PRESET_LINKS | RZ8_PRESET_GROUPS);
    // The value 2 makes the slot look used to code that tests for non-zero, so the missing
    // identity is what has to keep the record out.
    d.m_sPresetInfo[3].ucLinkGroupInUse[0] = 2;
    p.m_acLinkGroups[0].ulKind = 1;
    p.m_acLinkGroups[0].sMember[0] = cSelf(0);
    d.m_sPresetInfo[3].ucSystemGroupInUse[0] = 2;
    p.m_acSystemGroups[0].sMember[0] = cSelf(0);
    d.vRecallPreset(3);
    // The recall as a whole still goes through; only the two records without an identity are
    // skipped. Preset 3 is stored as 4.
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 4);
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(s)) << s;
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(s)) << s;
    // An object made from such a record could not be told apart from another one without an
    // identity, so the core must hold none.
    EXPECT_TRUE(m_pcCore->m_vecLinkGroups.empty());
    EXPECT_TRUE(m_pcCore->m_vecSystemGroups.empty());
    CXPString strError;
    // After the recall the mirror must still pass the device's own check of loaded settings.
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.sGetString();
}

TEST_F(RZ8Recall, AGroupPresetWithAnExcludedModuleLeavesThatModuleInItsGroups)
{
    CRZ8Device& d = *m_pcDevice;
    // The preset itself holds no groups. Recalling it therefore takes every recalled module out of
    // its current groups, and only the excluded one may stay.
    CRZ8SettingsImage& p =
        cUsePreset(1, RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_MODULE_SOURCES | RZ8_PRESET_GROUPS);
    // For a module the exclusion bit is 0x10, whereas an input uses 0x20 for that and 0x10 for its
    // delay.
    d.m_sPresetInfo[1].ucModuleMask[2] = 0x10;
    (void)p;
    // Current group slot 5 holds modules 2 and 3 of this device, in the engine too.
    d.m_sCurrentPresetInfo.ucSystemGroupInUse[5] = 1;
    d.m_cCurrentSystemGroups[5].cGuid = cRecallGuid(0x55);
    d.m_cCurrentSystemGroups[5].sMember[0] = cSelf(2);
    d.m_cCurrentSystemGroups[5].sMember[1] = cSelf(3);
    // Core command 104 creates a system group with the identity passed as text. The slot record
    // was written by hand above, so the matching group in the core has to be made separately.
    CParamValue cCreate(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0});
    cCreate.ulValueType = PVT_TEXT;
    cCreate.strValue = CXPString(strGuidToString(cRecallGuid(0x55)));
    m_pcCore->ulExecuteCommand(cCreate, nullptr, nullptr, CExecuteFlags{});
    CSystemGroup* pcBefore = m_pcCore->pcGetSystemGroupFromGUID(cRecallGuid(0x55));
    ASSERT_NE(pcBefore, nullptr);
    // The core's group gets both modules, so that the later loss of module 3 is a real change and
    // not a member that was missing from the start.
    pcBefore->vAddMember(d.m_ulDeviceId, kRecallOwnMac, 2);
    pcBefore->vAddMember(d.m_ulDeviceId, kRecallOwnMac, 3);

    d.vApplyRecalledPreset(1);

    // Module 2 still belongs to the group, so the slot stays in use and keeps its place.
    ASSERT_TRUE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(5));
    EXPECT_EQ(d.m_cCurrentSystemGroups[5].sMember[0], cSelf(2));
    // Module 3 was recalled and the preset has no group for it, so it leaves the slot record and
    // the core's group alike. Both have to change together.
    EXPECT_TRUE(d.m_cCurrentSystemGroups[5].sMember[1].bIsEmpty());
    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cRecallGuid(0x55));
    ASSERT_NE(pcGroup, nullptr);
    EXPECT_TRUE(pcGroup->bHasMember(d.m_ulDeviceId, kRecallOwnMac, 2));
    EXPECT_FALSE(pcGroup->bHasMember(d.m_ulDeviceId, kRecallOwnMac, 3));
}

TEST_F(RZ8Recall, GroupsAndLinksOfSeveralDevicesReachTheOtherDeviceOnlyWhenTheUserChoseToImplementThem)
{
    struct SImplementRow
    {
        // The options are bits that can be combined. With 0, groups and links that span several
        // devices stay out of this device too, not only out of the other one.
        int32_t lOptions;
        bool bGroup;
        bool bLink;
    };
    const SImplementRow aRows[] = {
        {0, false, false},
        {RZ8_RECALL_IMPLEMENT_GROUPS, true, false},
        {RZ8_RECALL_IMPLEMENT_LINKS, false, true},
        {RZ8_RECALL_IMPLEMENT_GROUPS | RZ8_RECALL_IMPLEMENT_LINKS, true, true},
    };
    for (const SImplementRow& row : aRows)
    {
        SCOPED_TRACE(row.lOptions);
        // A system of two units, this device and another whose module 1 and input 1 share the
        // preset's group and link with this device's module 0 and input 0.
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice =
            dynamic_cast<CRZ8Device*>(m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string()));
        std::memcpy(m_pcDevice->m_ucMAC, kRecallOwnMac, 6);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        auto* pcOther =
            dynamic_cast<CRZ8Device*>(m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string()));
        ASSERT_NE(pcOther, nullptr);
        std::memcpy(pcOther->m_ucMAC, kRecallOtherMac, 6);
        m_pcCore->vAddDevice(pcOther, 0, false);
        CRZ8GroupMember cOtherMember = cOther(1);
        // The member needs the id the core really gave the second device; the made-up 999 from
        // cOther would not lead to it.
        cOtherMember.ulDeviceId = pcOther->m_ulDeviceId;

        CRZ8Device& d = *m_pcDevice;
        CRZ8SettingsImage& p = cUsePreset(1, RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_MODULE_PROCESSING |
                                                 RZ8_PRESET_GROUPS | RZ8_PRESET_LINKS);
        RZ8PresetInfo& R = d.m_sPresetInfo[1];
        R.ucSystemGroupInUse[0] = 1;
        p.m_acSystemGroups[0].cGuid = cRecallGuid(0x71);
        // The keys differ on purpose, module 0 here and module 1 on the other device, so a recall
        // that mixed up the two members would fail the member checks at the end.
        p.m_acSystemGroups[0].sMember[0] = cSelf(0);
        p.m_acSystemGroups[0].sMember[1] = cOtherMember;
        R.ucLinkGroupInUse[0] = 1;
        p.m_acLinkGroups[0].cGuid = cRecallGuid(0x72);
        p.m_acLinkGroups[0].ulKind = 1;
        p.m_acLinkGroups[0].sMember[0] = cSelf(0);
        p.m_acLinkGroups[0].sMember[1] = cOtherMember;

        d.vApplyRecalledPreset(1, row.lOptions);

        // This device takes what the user chose to implement; so does the other one, which sends
        // it to its unit.
        EXPECT_EQ(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0), row.bGroup);
        EXPECT_EQ(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(0), row.bLink);
        // The preset belongs to the first device only. The second one has not recalled anything,
        // so a slot in use there can only have come from the first device's recall.
        EXPECT_EQ(pcOther->m_sCurrentPresetInfo.bIsSystemGroupInUse(0), row.bGroup);
        EXPECT_EQ(pcOther->m_cCurrentSystemGroups[0].cGuid == cRecallGuid(0x71), row.bGroup);
        EXPECT_EQ(pcOther->m_sCurrentPresetInfo.bIsLinkGroupInUse(0), row.bLink);
        EXPECT_EQ(pcOther->m_cCurrentLinkGroups[0].cGuid == cRecallGuid(0x72), row.bLink);
        const std::vector<int32_t> vecSent = vecRZ8Methods(vecRZ8Queued(*pcOther));
        // The group must be sent to the second unit exactly once. For links the test only asks
        // whether any record was sent, not how many.
        EXPECT_EQ(std::count(vecSent.begin(), vecSent.end(), 198), row.bGroup ? 1 : 0);
        EXPECT_EQ(std::count(vecSent.begin(), vecSent.end(), 202) > 0, row.bLink);
        if (row.bGroup)
        {
            const CRZ8SystemGroupSlot& G = pcOther->m_cCurrentSystemGroups[0];
            // The second device stores the members in the same order as the preset, with the
            // recalling device first.
            EXPECT_EQ(G.sMember[0], cSelf(0));
            EXPECT_EQ(G.sMember[1], cOtherMember);
        }
    }
}

TEST_F(RZ8Recall, ARecallTheUnitReportsIsAppliedAndNothingIsSentBack)
{
    CRZ8Device& d = *m_pcDevice;
    CRZ8SettingsImage& p = cUsePreset(4, RZ8_PRESET_INPUT_PROCESSING);
    p.m_cChannels.m_acInputs[6].m_cGain.m_lGain = -555;
    const Bytes frame{0x04, 0x00, 0x00, 0x00};
    // Method 115 is the number used for asking the unit to recall; coming from the unit, it
    // reports a recall already made.
    d.vHandleDeviceMessage(115, uint32_t(frame.size()), frame.data());
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[6].m_cGain.m_lGain, -555);
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 5);
    // Sending the request here would ask the unit to recall again what it has just recalled.
    EXPECT_TRUE(vecRZ8Queued(d).empty());

    // A preset number outside 0-63 changes nothing.
    const Bytes bad{0x40, 0x00, 0x00, 0x00};
    d.vHandleDeviceMessage(115, uint32_t(bad.size()), bad.data());
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 5);
}

TEST_F(RZ8Recall, ARecallTheUnitReportsThatTheMirrorCannotFollowReadsTheUnitAgain)
{
    // The unit runs the preset already (its own report, or a wall remote's preset page naming this
    // device). When the mirror cannot take the preset, it must not keep settings the unit has left.
    CRZ8Device& d = *m_pcDevice;
    // Both helpers return a method number with its payload in the same pair type, so one loop can
    // run every row against either message.
    const auto unitReport = [](int32_t lPreset)
    {
        Bytes v;
        vI32(v, lPreset);
        return std::make_pair(115, v);
    };
    const auto wallRemotePage = [](int32_t lPreset)
    {
        Bytes v = vecRZ8Words({0, 1});
        vText(v, "Page", 60);
        vI32(v, 1); // one item: MAC, preset
        // The item carries this device's own address. A page can name several units, and the
        // address is how a device finds the preset meant for it.
        v.insert(v.end(), kRecallOwnMac, kRecallOwnMac + 6);
        vI32(v, lPreset);
        return std::make_pair(135, v);
    };
    struct Row
    {
        const char* pszName;
        bool bInUse;
        bool bRefused;
    };
    const Row aRows[] = {
        {"taken", true, false},
        {"not in use here", false, false},
        {"refused by the check (21 groups needed)", true, true},
    };
    for (const auto& frame : {unitReport(0), wallRemotePage(0)})
        for (const Row& row : aRows)
        {
            SCOPED_TRACE(std::string(row.pszName) + ", method " + std::to_string(frame.first));
            // Six runs, two messages with three rows each, share one device, so what a run may
            // have changed is put back first.
            d.m_ucPresetInUse[0] = 0;
            d.m_sCurrentPresetInfo.ucSystemGroupInUse.fill(0);
            d.m_sPresetInfo[0].ucSystemGroupInUse.fill(0);
            // With 0 as the starting gain, -555 afterwards means the preset was taken and 0 means
            // it was not.
            d.m_cCurrentChannels.m_acInputs[6].m_cGain.m_lGain = 0;
            CRZ8SettingsImage& p =
                cUsePreset(0, RZ8_PRESET_INPUT_PROCESSING | RZ8_PRESET_MODULE_PROCESSING | RZ8_PRESET_GROUPS);
            // cUsePreset has just marked the preset as in use, so the mark is overwritten here for
            // the row where it must not be.
            d.m_ucPresetInUse[0] = row.bInUse ? 1 : 0;
            p.m_cChannels.m_acInputs[6].m_cGain.m_lGain = -555;
            if (row.bRefused)
            {
                // 20 current groups of another device, and a new group of this device in the preset.
                for (uint32_t g = 0; g < 20; ++g)
                {
                    // These 20 groups hold no module of this device and fill every slot, so the
                    // preset's one new group would need a 21st and the check refuses.
                    d.m_sCurrentPresetInfo.ucSystemGroupInUse[g] = 1;
                    d.m_cCurrentSystemGroups[g].cGuid = cRecallGuid(uint8_t(0x80 + g));
                    d.m_cCurrentSystemGroups[g].sMember[0] = cOther(0);
                }
                d.m_sPresetInfo[0].ucSystemGroupInUse[0] = 1;
                p.m_acSystemGroups[0].cGuid = cRecallGuid(0x11);
                p.m_acSystemGroups[0].sMember[0] = cSelf(1);
            }
            {
                // The queue is guarded by its mutex and holds plain pointers, so the messages are
                // deleted under the lock before the list is cleared. Without this, requests left
                // from the run before would be counted as sent in this one.
                std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
                for (CCommsMessage* pc : d.m_pcLink->m_vecQueue)
                    delete pc;
                d.m_pcLink->m_vecQueue.clear();
            }
            d.vHandleDeviceMessage(frame.first, uint32_t(frame.second.size()), frame.second.data());
            // The mirror follows the unit only if the preset is in use here and passes the check;
            // in either other case it has to read the settings back.
            const bool bTaken = row.bInUse && !row.bRefused;
            EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[6].m_cGain.m_lGain, bTaken ? -555 : 0);
            const std::vector<int32_t> vecSent = vecRZ8Methods(vecRZ8Queued(d));
            // Read again: the current settings' record (119) and the channels (179) among the requests.
            EXPECT_EQ(std::count(vecSent.begin(), vecSent.end(), 119) > 0, !bTaken);
            EXPECT_EQ(std::count(vecSent.begin(), vecSent.end(), 179) > 0, !bTaken);
            if (bTaken)
                EXPECT_TRUE(vecSent.empty());
            // A read started in this run must not carry over, so the next run begins outside a
            // bulk load.
            d.m_bBulkLoad = false;
        }
}
