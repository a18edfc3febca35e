// Preset replies of an RZ8 unit: presets in use, preset information records and the section requests their
// store flags lead to, channel sections decoded whole before a preset takes them, and the presets the unit
// stores, deletes and renames by itself. Payloads written by hand from the layouts.

#include "RZ8ReplyTestSupport.h"

#include "support/ByteConcat.h"
#include "support/PresetReportKeepTable.h"

#include <algorithm>

using namespace rz8reply;

namespace
{

// A 420-byte preset information: name, recall flags, memory version, the in-use flags of the group and link
// slots given, store flags.
Bytes vecNameRecord(const std::string& strName, uint32_t ulRecall, int32_t lMemVersion, uint32_t ulStore,
                    std::initializer_list<int> groups = {}, std::initializer_list<int> links = {})
{
    Bytes v;
    vText(v, strName, 64); // 0
    vU32(v, ulRecall);     // 64
    vI32(v, lMemVersion);  // 68
    vZeros(v, 56);         // 72-127: slot map and exclusions
    v.resize(124);
    Bytes inUse(36, 0); // 124: 20 group flags, 16 link flags
    for (int g : groups)
        inUse[size_t(g)] = 1;
    for (int l : links)
        inUse[20 + size_t(l)] = 1;
    v.insert(v.end(), inUse.begin(), inUse.end());
    vZeros(v, 256);   // 160 notes
    vU32(v, ulStore); // 416
    return v;
}

Bytes vecNameRecordReply(int32_t n, const Bytes& record)
{
    Bytes v = vecRZ8Words({n, 0});
    v.insert(v.end(), record.begin(), record.end());
    return v;
}

// Channel objects in their device forms.
void vLongGain(Bytes& v, int32_t lGain, uint8_t ucFlags = 0)
{
    vI32(v, lGain);
    vZeros(v, 8); // two extra levels
    vU8(v, ucFlags);
    vU8(v, 0); // lock
    vZeros(v, 2);
}
void vDelay(Bytes& v, uint32_t ulDelay)
{
    vU32(v, ulDelay);
    vU32(v, 0);
    vZeros(v, 4); // lock byte and padding
}
void vBand(Bytes& v, uint32_t ulFreq, int32_t lGain, uint32_t ulQ, int8_t cOwner = -1, uint8_t ucIndex = 255)
{
    vU32(v, ulFreq);
    vI32(v, lGain);
    vU32(v, ulQ);
    vU8(v, 0); // type: bell
    vU8(v, 0); // bypass
    vU8(v, ucIndex);
    vU8(v, static_cast<uint8_t>(cOwner));
}
void vCrossover(Bytes& v, uint32_t ulFreq, uint8_t ucType)
{
    vU32(v, ulFreq);
    vU8(v, ucType);
    vU8(v, 1); // bypassed
    vZeros(v, 2);
}
void vSources(Bytes& v, uint32_t ulFirstSource)
{
    for (uint32_t k = 0; k < 4; ++k)
    {
        vLongGain(v, 0);
        vU32(v, ulFirstSource + k);
        vU8(v, k == 0 ? 1 : 0);
        vZeros(v, 3);
    }
}

// The 1116 bytes of an input section.
Bytes vecInputSection(int32_t lGain, uint32_t ulDelay, int8_t cBandOwner = -1)
{
    Bytes v;
    vLongGain(v, lGain, 1);
    vDelay(v, ulDelay);
    for (uint32_t b = 0; b < 50; ++b)
        vBand(v, b == 3 ? 250000 : 100000, b == 3 ? -450 : 0, 300, b == 3 ? cBandOwner : -1,
              b == 3 ? 0 : 255);
    vCrossover(v, 2000, 100);
    // Compressor: threshold (absolute), attack, release, ratio, knee, mode, padding.
    vI32(v, -2000);
    vU32(v, 45000);
    vU32(v, 720000);
    vU32(v, 4);
    vI32(v, 0);
    vZeros(v, 4);
    for (uint32_t k = 0; k < 3; ++k)
    {
        // Dynamic EQ: threshold, attack, release, ratio, knee, flag, 3 padding, frequency, gain,
        // Q, type, enable, flag, padding, mode word.
        vI32(v, -2200);
        vU32(v, 45000);
        vU32(v, 720000);
        vU32(v, 8);
        vI32(v, 0);
        vU8(v, 0x55);
        vZeros(v, 3);
        vU32(v, 100000);
        vI32(v, 0);
        vU32(v, 300);
        vU8(v, 0);
        vU8(v, 1);
        vU8(v, 0x66);
        vZeros(v, 1);
        vU32(v, 0x80000002u);
    }
    vSources(v, 5);
    vI32(v, 120); // system view x, y, flags, name
    vI32(v, -80);
    vI32(v, 1);
    vText(v, "Lectern", 16);
    return v;
}

Bytes vecSectionReply(int32_t lPreset, int32_t lChannel, const Bytes& section)
{
    Bytes v = vecRZ8Words({lPreset, lChannel, 0});
    v.insert(v.end(), section.begin(), section.end());
    return v;
}

} // namespace

TEST_F(RZ8ReplyFixture, PresetsInUseAskForEveryUsedPresetsNameRecord)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    CRZ8ReplyPanel* pPanel = d->pcAttachPanel();
    Bytes reply = vecRZ8Words({64});
    Bytes flags(64, 0);
    flags[0] = 1;
    flags[9] = 1;
    flags[10] = 2; // only 1 means in use
    reply.insert(reply.end(), flags.begin(), flags.end());
    d->vReply(118, reply);
    const auto q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 119);
    EXPECT_EQ(q[0].payload, vecRZ8Words({1}));
    EXPECT_EQ(q[1].payload, vecRZ8Words({10}));
    EXPECT_TRUE(q[0].bNoRepeatCheck);
    EXPECT_EQ(d->m_ucPresetInUse[10], 0);
    EXPECT_EQ(pPanel->m_nPresetFills, 1);

    // Cut short: refused, nothing changes.
    d->vClearQueue();
    d->vReply(118, Bytes(reply.begin(), reply.end() - 1));
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    EXPECT_EQ(d->m_ucPresetInUse[9], 1);
}

TEST_F(RZ8ReplyFixture, NameRecordOfAPresetAsksForTheSectionsItsStoreFlagsName)
{
    struct Row
    {
        const char* pszName;
        int32_t lModel;
        uint32_t ulFirmware;
        uint32_t ulStore;
        std::vector<int32_t> methods;
    };
    const std::vector<Row> rows = {
        {"nothing stored", 600, 10200950, 0, {}},
        {"routing only", 600, 10200950, 0x40, {185}},
        {"inputs", 601, 0, 0x02, {120, 120, 120, 120, 120, 120, 120, 120}},
        {"failovers of an old GF73", 600, 10200949, 0x10, {183, 183, 183, 183, 183, 183, 183, 183}},
        {"failovers of a newer GF73", 600, 10200950, 0x10, {226}},
        {"failovers of a GF35 at any firmware", 601, 100, 0x10, {226}},
        {"groups and links in use", 600, 10200950, 0x180, {197, 197, 201}},
        {"network names from 0.1.0.611", 600, 100611, 0x20, {221}},
        {"no network names before", 600, 100610, 0x20, {}},
    };
    for (const Row& r : rows)
    {
        CRZ8ReplyDevice* d = pcAddDevice(r.lModel);
        d->m_cDeviceInfo.m_ulFirmwareVersion = r.ulFirmware;
        testing::internal::CaptureStdout();
        d->vReply(119, vecNameRecordReply(3, vecNameRecord("Evening", 0x1FF, 7, r.ulStore, {2, 19}, {5})));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_NE(strOut.find("Preset 3, recall flags = 1ff, MemVersion=7\n"), std::string::npos)
            << r.pszName;
        EXPECT_EQ(d->m_sPresetInfo[2].strGetName(), "Evening") << r.pszName;
        // Where each request sits in the queue is the queue's business: compare what was asked.
        std::vector<std::pair<int32_t, Bytes>> asked;
        for (const CRZ8Queued& m : vecRZ8Queued(*d))
            asked.emplace_back(m.lMethod, m.payload);
        std::sort(asked.begin(), asked.end());
        std::vector<int32_t> methods;
        for (const auto& a : asked)
            methods.push_back(a.first);
        EXPECT_EQ(methods, r.methods) << r.pszName;
        if (r.ulStore == 0x180)
        {
            ASSERT_EQ(asked.size(), 3u);
            EXPECT_EQ(asked[0].second, vecRZ8Words({2, 3}));
            EXPECT_EQ(asked[1].second, vecRZ8Words({19, 3}));
            EXPECT_EQ(asked[2].second, vecRZ8Words({5, 3}));
        }
    }
}

TEST_F(RZ8ReplyFixture, NameRecordOfTheCurrentSettingsAndRecordsOutOfRange)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->vReply(119, vecNameRecordReply(0, vecNameRecord("Now", 0, 12, 0x1FF, {4})));
    EXPECT_EQ(d->m_sCurrentPresetInfo.strGetName(), "Now");
    EXPECT_EQ(d->m_sCurrentPresetInfo.ulMemVersion, 12);
    // Slot 4 is marked in use once its record names a group.
    EXPECT_FALSE(d->m_sCurrentPresetInfo.bIsSystemGroupInUse(4));
    Bytes group = vecRZ8Words({4, 0, 1, 508});
    group.resize(524, 0);
    group[80] = 0x42; // a GUID that is not nil
    d->vReply(197, group);
    EXPECT_TRUE(d->m_sCurrentPresetInfo.bIsSystemGroupInUse(4));
    EXPECT_TRUE(vecRZ8Queued(*d).empty());

    const RZ8PresetInfo cBefore = d->m_sPresetInfo[63];
    for (int32_t n : {65, -1, 2222})
        d->vReply(119, vecNameRecordReply(n, vecNameRecord("Bad", 0, 0, 0x1FF)));
    const Bytes cut = vecNameRecordReply(64, vecNameRecord("Cut", 0, 0, 0x1FF));
    d->vReply(119, Bytes(cut.begin(), cut.end() - 1));
    EXPECT_TRUE(d->m_sPresetInfo[63] == cBefore);
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

TEST_F(RZ8ReplyFixture, InputSectionIsTakenWholeOrNotAtAll)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->vReply(120, vecSectionReply(4, 2, vecInputSection(-600, 1234)));
    CRZ8SettingsImage* pcImage = d->pcGetImage(5);
    ASSERT_NE(pcImage, nullptr);
    const CRZ8InputChannel& c = pcImage->m_cChannels.m_acInputs[2];
    EXPECT_EQ(c.m_cGain.m_lGain, -600);
    EXPECT_EQ(c.m_cGain.m_ucFlags, 1);
    EXPECT_EQ(c.m_cDelay.m_ulDelay, 1234u);
    EXPECT_EQ(c.m_acBands[3].m_ulFrequency, 250000u);
    EXPECT_EQ(c.m_acBands[3].m_lGain, -450);
    EXPECT_EQ(c.m_cHighPass.m_ulFrequency, 2000u);
    EXPECT_EQ(c.m_cCompressor.m_ulRatio, 4u);
    for (const CDEQObj& b : c.m_acDynEQ)
    {
        EXPECT_EQ(b.m_ucFlag2, 0); // the unit's own flags are not kept
        EXPECT_EQ(b.m_ucFlag3, 0);
    }
    EXPECT_EQ(c.m_acSourceSelects[1].m_ulSource, 6u);
    EXPECT_EQ(c.m_acSourceSelects[0].m_ucEnable, 1);
    EXPECT_EQ(c.m_cInputInfo.m_lX, 120);
    EXPECT_EQ(c.m_cInputInfo.m_lY, -80);
    EXPECT_EQ(c.m_cInputInfo.strGetName(), "Lectern");
    // The other channels and the current settings are untouched.
    EXPECT_EQ(pcImage->m_cChannels.m_acInputs[1].m_cDelay.m_ulDelay, 0u);
    EXPECT_EQ(d->m_cCurrentChannels.m_acInputs[2].m_cDelay.m_ulDelay, 0u);

    struct Row
    {
        const char* pszName;
        Bytes payload;
    };
    const Bytes good = vecSectionReply(4, 2, vecInputSection(-900, 99));
    const std::vector<Row> rows = {
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"band owned by group slot 20", vecSectionReply(4, 2, vecInputSection(-900, 99, 20))},
        {"preset 64", vecSectionReply(64, 2, vecInputSection(-900, 99))},
        {"channel 16", vecSectionReply(4, 16, vecInputSection(-900, 99))},
        {"an acknowledgement", vecRZ8Words({2222})},
    };
    for (const Row& r : rows)
    {
        d->vReply(120, r.payload);
        EXPECT_EQ(pcImage->m_cChannels.m_acInputs[2].m_cGain.m_lGain, -600) << r.pszName;
        EXPECT_EQ(pcImage->m_cChannels.m_acInputs[2].m_cDelay.m_ulDelay, 1234u) << r.pszName;
    }
    EXPECT_EQ(d->m_cImages.nBuiltPresets(), 1u);
}

// A section's lock flags are not kept on firmware that reports one (and kept where it reports none),
// nor those of the preset's other channels.
TEST_F(RZ8ReplyFixture, ASectionClearsTheLockFlagsOfItsPreset)
{
    Bytes section = vecSectionReply(4, 2, vecInputSection(-600, 1234));
    section[12 + 13] = 0x81; // the gain's lock byte
    for (const uint32_t ulFirmware : {0u, 3001000u})
    {
        SCOPED_TRACE(ulFirmware);
        CRZ8ReplyDevice* d = pcAddDevice();
        d->m_cDeviceInfo.m_ulFirmwareVersion = ulFirmware;
        CRZ8SettingsImage* pcImage = d->pcGetImage(5);
        ASSERT_NE(pcImage, nullptr);
        CRZ8ChannelSet& cSet = pcImage->m_cChannels;
        cSet.m_acInputs[5].m_cGain.m_ucLockByte = 0x81;
        cSet.m_acOutputs[1].m_acBands[7].m_ucLockByte = 0x84;
        d->vReply(120, section);
        EXPECT_EQ(cSet.m_acInputs[2].m_cGain.m_lGain, -600);
        EXPECT_EQ(cSet.m_acInputs[2].m_cGain.m_ucLockByte, ulFirmware != 0 ? 0 : 0x81);
        EXPECT_EQ(cSet.m_acInputs[5].m_cGain.m_ucLockByte, ulFirmware != 0 ? 0 : 0x81);
        EXPECT_EQ(cSet.m_acOutputs[1].m_acBands[7].m_ucLockByte, ulFirmware != 0 ? 0 : 0x84);
    }
}

TEST_F(RZ8ReplyFixture, SectionRepliesCountForTheLoadEvenWhenRefused)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->m_bBulkLoad = true;
    d->m_ulLoadExpected = 3;
    d->m_ulLoadReceived = 0;
    d->vReply(120, vecRZ8Words({2222}));
    d->vReply(120, vecSectionReply(0, 1, vecInputSection(0, 0)));
    EXPECT_EQ(d->m_ulLoadReceived, 2u);
    EXPECT_TRUE(d->m_bBulkLoad.load());
    d->vReply(119, vecNameRecordReply(0, vecNameRecord("Now", 0, 1, 0)));
    EXPECT_EQ(d->m_ulLoadReceived, 3u);
    EXPECT_FALSE(d->m_bBulkLoad.load());
    // A late answer does not open the load again.
    d->vReply(120, vecSectionReply(0, 1, vecInputSection(0, 0)));
    EXPECT_FALSE(d->m_bBulkLoad.load());
}

TEST_F(RZ8ReplyFixture, PresetsStoredDeletedAndRenamedOnTheUnit)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->m_sCurrentPresetInfo.vSetName("Current Settings");
    d->m_cCurrentChannels.m_acOutputs[1].m_cDelay.m_ulDelay = 777;
    d->m_cCurrentSystemGroups[3].lPosX = 55;

    // Stored as preset 6 with a short name: the whole current image, and no tail of the old name.
    Bytes stored = vecRZ8Words({5, 0x41, 3});
    stored.insert(stored.end(), {'M', 'i', 'x'});
    d->vReply(114, stored);
    EXPECT_EQ(d->m_ucPresetInUse[5], 1);
    EXPECT_EQ(d->m_sPresetInfo[5].strGetName(), "Mix");
    EXPECT_EQ(d->m_sPresetInfo[5].ulRecallFlags, 0x41u);
    EXPECT_EQ(d->pcGetImage(6)->m_cChannels.m_acOutputs[1].m_cDelay.m_ulDelay, 777u);
    EXPECT_EQ(d->pcGetImage(6)->m_acSystemGroups[3].lPosX, 55);
    EXPECT_EQ(d->m_cDeviceInfo.m_ucActivePresetFlags, 6);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);

    // A name length of 0 keeps the copied name; a length past the field keeps 63 characters.
    d->vReply(114, vecRZ8Words({7, 0, 0}));
    EXPECT_EQ(d->m_sPresetInfo[7].strGetName(), "Current Settings");
    Bytes renamed = vecRZ8Words({7, 200});
    vText(renamed, std::string(70, 'R'), 70);
    d->vReply(117, renamed);
    EXPECT_EQ(d->m_sPresetInfo[7].strGetName(), std::string(63, 'R'));
    // A frame that ends before its name does renames nothing: a store keeps the current name.
    testing::internal::CaptureStdout();
    Bytes cut = vecRZ8Words({7, 5});
    cut.insert(cut.end(), {'S', 'h', 'o'});
    d->vReply(117, cut);
    EXPECT_EQ(d->m_sPresetInfo[7].strGetName(), std::string(63, 'R'));
    d->vReply(117, vecRZ8Words({7, 4}));
    EXPECT_EQ(d->m_sPresetInfo[7].strGetName(), std::string(63, 'R'));
    d->vReply(114, vecRZ8Words({9, 0, 6}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(d->m_sPresetInfo[9].strGetName(), "Current Settings");
    EXPECT_EQ(d->m_ucPresetInUse[9], 1);

    // Deleting the active preset clears the number and the modified mark.
    d->m_cDeviceInfo.m_ucActivePresetFlags = 0x88;
    d->vReply(116, vecRZ8Words({7}));
    EXPECT_EQ(d->m_ucPresetInUse[7], 0);
    EXPECT_EQ(d->m_sPresetInfo[7].strGetName(), "Preset 8");
    EXPECT_EQ(d->m_cDeviceInfo.m_ucActivePresetFlags, 0);

    // Indexes outside the presets change nothing.
    for (int32_t lMethod : {114, 116, 117})
        d->vReply(lMethod, vecRZ8Words({64, 0, 0}));
    EXPECT_EQ(d->m_ucPresetInUse[5], 1);
}

// A reply the link matched to the request in flight by its header. A preset record, section, group
// record, module information, output limits or failover sources of another item than the one asked
// for (a late second answer to an earlier request sent again), or one cut short, leaves the request in
// flight and counts nothing for the load; the unit's return code and the whole answer end it.
TEST_F(RZ8ReplyFixture, RecordsAndSectionsThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    const Bytes record = vecNameRecordReply(3, vecNameRecord("Hall", 0, 1, 0));
    const Bytes input = vecSectionReply(0, 2, vecInputSection(-600, 1234));
    matchedprobe::vExpectKeeps(
        *d,
        {
            {"record of preset 2 while 3 is asked for", 119, vecRZ8Words({3}),
             vecNameRecordReply(2, vecNameRecord("Hall", 0, 1, 0)), true},
            {"record of preset 3 cut short", 119, vecRZ8Words({3}), Bytes(record.begin(), record.end() - 1),
             true},
            {"record of preset 3", 119, vecRZ8Words({3}), record, false},
            {"the return code to a record", 119, vecRZ8Words({3}), vecRZ8Words({-1}), false},
            {"section of channel 2 while channel 3 is asked for", 120, vecRZ8Words({0, 3}), input, true},
            {"section of preset 1 while preset 2 is asked for", 120, vecRZ8Words({1, 2}), input, true},
            {"input section cut short", 120, vecRZ8Words({0, 2}), Bytes(input.begin(), input.end() - 4),
             true},
            {"output section cut short", 120, vecRZ8Words({0, 8}), vecSectionReply(0, 8, Bytes(1063, 0)),
             true},
            {"section head cut short", 120, vecRZ8Words({0, 2}), vecRZ8Words({0, 2}), true},
            {"input section whole", 120, vecRZ8Words({0, 2}), input, false},
            {"the return code to a section", 120, vecRZ8Words({0, 2}), vecRZ8Words({-1}), false},
            {"link group record of slot 1 while slot 2 is asked for", 201, vecRZ8Words({2, 4}),
             vecRZ8Words({1, 4}) + Bytes(232, 0), true},
            {"link group record of preset 3 while 4 is asked for", 201, vecRZ8Words({2, 4}),
             vecRZ8Words({2, 3}) + Bytes(232, 0), true},
            {"system group record cut short", 197, vecRZ8Words({2, 4}), vecRZ8Words({2, 4}) + Bytes(515, 0),
             true},
            {"system group record whole", 197, vecRZ8Words({2, 4}), vecRZ8Words({2, 4}) + Bytes(516, 0),
             false},
            {"the return code to a group record", 197, vecRZ8Words({2, 4}), vecRZ8Words({-1}), false},
            // Module information: slot, settings image, a word, 551 bytes.
            {"module information of slot 1 while 2 is asked for", 177, vecRZ8Words({2, 4}),
             vecRZ8Words({1, 4, 0}) + Bytes(551, 0), true},
            {"module information cut short", 177, vecRZ8Words({2, 4}), vecRZ8Words({2, 4, 0}) + Bytes(550, 0),
             true},
            {"module information whole", 177, vecRZ8Words({2, 4}), vecRZ8Words({2, 4, 0}) + Bytes(551, 0),
             false},
            // Output limits: channel, settings image, 64 bytes to the band count, the count.
            {"limits of channel 9 while 10 is asked for", 181, vecRZ8Words({10, 4}),
             vecRZ8Words({9, 4}) + Bytes(64, 0), true},
            {"limits cut short before their bands", 181, vecRZ8Words({10, 4}),
             vecRZ8Words({10, 4}) + Bytes(63, 0), true},
            {"limits without bands", 181, vecRZ8Words({10, 4}), vecRZ8Words({10, 4}) + Bytes(64, 0), false},
            // Failover sources: input, settings image, three 16-byte entries.
            {"sources of input 1 while 2 is asked for", 183, vecRZ8Words({2, 4}),
             vecRZ8Words({1, 4}) + Bytes(48, 0), true},
            {"sources cut short", 183, vecRZ8Words({2, 4}), vecRZ8Words({2, 4}) + Bytes(47, 0), true},
            {"sources whole", 183, vecRZ8Words({2, 4}), vecRZ8Words({2, 4}) + Bytes(48, 0), false},
            {"the return code to sources", 183, vecRZ8Words({2, 4}), vecRZ8Words({-1}), false},
        });
}

// A delete's step of a settings send (the progress code 223) answers it, as the acknowledgements do.
TEST_F(RZ8ReplyFixture, APresetTakenOnTheUnitLeavesOurPresetRequestInFlight)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    matchedprobe::vExpectPresetReportKeeps(*d);
    matchedprobe::vExpectKeeps(
        *d, {{"a delete's step of a send", 116, vecRZ8Words({5}), vecRZ8Words({223}), false}});
}

// A crossover changed on the unit (132) has the current settings' name record and the channels read
// again. That is no section of a load: through the link as the socket hands them, the answer to the
// re-read's name record request leaves a running load's count where it was (counted, the load would
// end a section early, before its last section came); the load's own request for the same record,
// queued beside it, still counts.
TEST_F(RZ8ReplyFixture, TheCrossoverReReadCountsNothingForARunningLoad)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->m_bBulkLoad = true;
    d->m_ulLoadExpected = 2;
    d->m_ulLoadReceived = 0;
    const Bytes record = vecNameRecordReply(0, vecNameRecord("Now", 0, 1, 0));
    const auto vAnswerFront = [&]
    {
        const CQueued q = vecRZ8Queued(*d).front();
        // The queue's front goes into the link's slot as a send would put it there, with its flags.
        std::lock_guard<std::mutex> lock(d->m_pcLink->m_cQueueMutex);
        d->m_pcLink->m_pcInFlight.reset(d->m_pcLink->m_vecQueue.front());
        d->m_pcLink->m_vecQueue.erase(d->m_pcLink->m_vecQueue.begin());
        EXPECT_EQ(q.lMethod, 119);
        return q;
    };

    d->vReply(132, {});
    ASSERT_FALSE(vecRZ8Queued(*d).empty());
    {
        const CQueued q = vAnswerFront();
        EXPECT_EQ(q.payload, vecRZ8Words({0}));
    }
    matchedprobe::vHandFrame(*d, -1, 0, 119, record);
    EXPECT_FALSE(d->m_pcLink->m_pcInFlight); // answered
    EXPECT_EQ(d->m_sCurrentPresetInfo.strGetName(), "Now");
    EXPECT_EQ(d->m_ulLoadReceived, 0u);
    EXPECT_TRUE(d->m_bBulkLoad.load());

    // The load's request of the same record.
    d->vClearQueue();
    auto* pcLoadRequest = new CCommsMessage();
    const Bytes zero = vecRZ8Words({0});
    pcLoadRequest->vSetMessage(-1, 0, 119, 4, zero.data(), true);
    pcLoadRequest->m_bNoRepeatCheck = true;
    d->vQueueLoadRequest(pcLoadRequest);
    vAnswerFront();
    matchedprobe::vHandFrame(*d, -1, 0, 119, record);
    EXPECT_EQ(d->m_ulLoadReceived, 1u);
    EXPECT_TRUE(d->m_bBulkLoad.load());
}
