// Settings transfer: the section and name messages, the order of the go-online fetch and send, the
// refusal of locked settings on old firmware, and the system-file archive and snapshot of a device.

#include "K37TestSupport.h"

#include "core/DeviceSettingsBlob.h"
#include "foundation/XPArchive.h"

using namespace k37test;

namespace
{

// The fixed id 7 is what the settings blob test expects to find in the blob.
std::unique_ptr<CK37Device> pcSyncDevice(int32_t lModel = 201)
{
    auto d = std::make_unique<CK37Device>(nullptr, lModel, 7, CXPString("K37"));
    d->vBuildControlPanel(); // an open panel, where the interface services are installed
    return d;
}

std::vector<int32_t> vecMethods(const std::vector<CQueued>& v)
{
    std::vector<int32_t> out;
    for (const CQueued& q : v)
        out.push_back(q.lMethod);
    return out;
}

// (method, settings index) of the settings messages; other messages give index -1.
std::vector<std::pair<int32_t, int32_t>> vecMethodAndIndex(const std::vector<CQueued>& v)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const CQueued& q : v)
    {
        // Only 125 and 126 begin with a settings index. The first word of another message means
        // something else, or may not be there, so it is not read.
        const bool bSettings = q.lMethod == 125 || q.lMethod == 126;
        out.emplace_back(q.lMethod, bSettings ? int32_t(ulAt(q.payload.data(), 0)) : -1);
    }
    return out;
}

} // namespace

TEST(K37SectionMessages, SizesHeadsAndMessageSettings)
{
    auto d = pcSyncDevice();
    struct Row
    {
        int32_t lSection;
        int32_t lMethod;
        uint32_t ulPayload;
    };
    // A section message has a 12-byte head of index, section and length: 976 + 12 = 988, 1184 + 12
    // = 1196 and 448 + 12 = 460. Asking for 125 in place of a section gives the record message,
    // with a head of 8 bytes: 256 + 8 = 264.
    for (const Row& r :
         {Row{0, 126, 988}, Row{1, 126, 1196}, Row{2, 126, 1196}, Row{3, 126, 460}, Row{125, 125, 264}})
    {
        // The caller owns the message that is built. Index 5 means the fifth preset, since 0
        // stands for the current settings.
        std::unique_ptr<CCommsMessage> m(d->pcBuildSectionMessage(5, r.lSection));
        ASSERT_TRUE(m) << r.lSection;
        EXPECT_EQ(m->m_lChannel, -1);
        EXPECT_EQ(m->m_lObject, 0);
        EXPECT_EQ(m->m_ulMethod, r.lMethod);
        EXPECT_EQ(uint32_t(m->m_ulLength), r.ulPayload);
        EXPECT_TRUE(m->m_bExpectingReply);
        EXPECT_TRUE(m->m_bNoRepeatCheck);
        EXPECT_EQ(m->m_ulTimeout, 50);
        const uint8_t* p = m->pchGetPayload();
        EXPECT_EQ(ulAt(p, 0), 5u);
        if (r.lMethod == 126)
        {
            EXPECT_EQ(ulAt(p, 4), uint32_t(r.lSection));
            EXPECT_EQ(ulAt(p, 8), r.ulPayload - 12);
        }
        else
        {
            EXPECT_EQ(ulAt(p, 4), 256u);
            uint8_t record[256];
            // Settings index 5 is element 4 of the preset arrays, because the arrays leave out the
            // current settings.
            d->m_sPresetMemoryInfo[4].vToBytes(record);
            EXPECT_EQ(0, std::memcmp(p + 8, record, 256));
        }
    }
    // There is nothing to build for a number that is neither a section from 0 to 3 nor 125, nor
    // for index 31, one past the last of the 30 presets.
    EXPECT_EQ(d->pcBuildSectionMessage(0, 4), nullptr);
    EXPECT_EQ(d->pcBuildSectionMessage(0, 124), nullptr);
    EXPECT_EQ(d->pcBuildSectionMessage(31, 0), nullptr);
}

TEST(K37SectionMessages, NameMessageKeeps49CharactersAndAZero)
{
    auto d = pcSyncDevice();
    // 60 characters are more than the field holds, so the name has to be cut.
    d->m_strName = CXPString(std::string(60, 'N'));
    d->vSendDeviceName();
    const auto q = vecQueued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].lTimeout, 50);
    // Unlike the section messages, a name message takes part in the repeat check.
    EXPECT_FALSE(q[0].bNoRepeatCheck);
    Bytes expected;
    // The length word counts the closing zero: 49 characters + 1 = 50.
    vI32(expected, 50);
    vText(expected, std::string(49, 'N'), 50);
    EXPECT_EQ(q[0].payload, expected);
}

TEST(K37Sync, FetchQueuesInformationRecordChannelsThenUsedPresets)
{
    auto d = pcSyncDevice(210); // four inputs, six outputs
    d->vSyncSettings(0);
    const auto q = vecQueued(*d);
    // Two messages for the device, one for each of the 4 + 6 channels, and the question about used
    // presets at the end, 13 in all. That fixes the last one at index 12.
    ASSERT_EQ(q.size(), 2u + 10u + 1u);
    EXPECT_EQ(q[0].lMethod, 104);
    EXPECT_EQ(q[0].lChannel, -1);
    EXPECT_EQ(q[1].lMethod, 119);
    EXPECT_EQ(q[1].payload, vecWord(0));
    for (int32_t c = 0; c < 10; ++c)
    {
        // Only channels that the model has are asked for, so c stops at 9 although the image has
        // room for 12.
        EXPECT_EQ(q[2 + c].lChannel, c);
        EXPECT_EQ(q[2 + c].lObject, -1);
        EXPECT_EQ(q[2 + c].lMethod, 104);
        EXPECT_EQ(q[2 + c].payload, vecWord(0));
        EXPECT_EQ(q[2 + c].lTimeout, 30);
    }
    EXPECT_EQ(q[12].lMethod, 118);
    for (const CQueued& m : q)
        EXPECT_TRUE(m.bExpectingReply);
}

TEST(K37Sync, SendQueuesNameCurrentSettingsThenUsedPresets)
{
    auto d = pcSyncDevice();
    d->m_ucPresetUsed[2] = 1; // preset 3
    d->m_ucPresetUsed[6] = 1; // preset 7
    d->vSyncSettings(1);
    // Each set of settings is its record (125) followed by four sections (126). The current
    // settings go first as index 0; elements 2 and 6 of the used flags then appear as 3 and 7, and
    // the unused presets are left out.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {113, -1}, {125, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}, {104, -1}, {124, -1}, {125, 3},
        {126, 3},  {126, 3}, {126, 3}, {126, 3}, {125, 7}, {126, 7}, {126, 7},  {126, 7},  {126, 7}};
    EXPECT_EQ(vecMethodAndIndex(vecQueued(*d)), expected);
    // Counts sections and not records: current settings, preset 3 and preset 7 with four sections
    // each make 12. None is received yet, as nothing has answered.
    EXPECT_EQ(d->m_ulNetSectionsExpected, 12u);
    EXPECT_EQ(d->m_ulNetSectionsReceived, 0u);
}

TEST(K37Sync, LockedSettingsGoOnlyToFirmwareThatKeepsLocks)
{
    struct Row
    {
        uint32_t ulFirmware;
        bool bSent;
    };
    // 600372 is the first version that is sent locks, and the row before it is one below. A
    // version of 0 is not treated as old firmware.
    for (const Row& r : {Row{600371, false}, Row{0, true}, Row{600372, true}, Row{700000, true}})
    {
        // Made anew for each row, so the notices start from none, and declared before the device,
        // so it outlives it.
        CHeadlessPlatformServices platform;
        auto d = pcSyncDevice();
        d->m_sDeviceInfo.m_ulFirmwareVersion = r.ulFirmware;
        // Channel 6 is output 3; a lock on an input would not count as a locked output.
        d->m_cCurrentSettings.m_cChannelGain[6].m_ucLockByte = 1;
        d->vSyncSettings(1);
        const auto methods = vecMethods(vecQueued(*d));
        ASSERT_FALSE(methods.empty());
        if (r.bSent)
        {
            EXPECT_EQ(methods.front(), 113) << r.ulFirmware;
            EXPECT_EQ(platform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
        }
        else
        {
            // A fetch instead, and the notice goes to the interface thread rather than blocking here.
            EXPECT_EQ(methods.front(), 104) << r.ulFirmware;
            EXPECT_EQ(methods.back(), 118);
            const auto notices = platform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
            // Stops the test here if the count is wrong, since the next lines index the first
            // notice.
            ASSERT_EQ(notices.size(), 1u);
            ASSERT_NE(notices[0].pcText(), nullptr);
            EXPECT_EQ(notices[0].pcText()->sGetString(), "Cannot load locked settings into this firmware "
                                                         "version. Getting settings from device instead");
            EXPECT_EQ(platform.vecAlerts().size(), 0u);
        }
    }
}

TEST(K37Sync, FamilyQueueDropsRepeatsButKeepsSettingsMessages)
{
    auto d = pcSyncDevice();
    d->vQueueSettings(0);
    d->vQueueSettings(0); // settings messages are never taken as repeats
    // One call queues a record and four sections, so two calls leave 10 when nothing is dropped.
    EXPECT_EQ(vecQueued(*d).size(), 10u);

    d->vClearQueue();
    // Two cross-point changes of the same input word: the newer replaces the older.
    for (int32_t lGain : {-100, -200})
    {
        Bytes payload;
        vI32(payload, 7);
        vI32(payload, 2); // input
        vI32(payload, lGain);
        vZeros(payload, 2);
        auto* m = new CCommsMessage();
        // The message is handed over to the queue and not touched here afterwards.
        m->vSetMessage(5, 1, 0, uint32_t(payload.size()), payload.data(), true);
        d->vAddCommsMessage(m);
    }
    const auto q = vecQueued(*d);
    ASSERT_EQ(q.size(), 1u);
    // The gain is the third word, at byte 8, so -200 shows that the later change is the one kept.
    EXPECT_EQ(int32_t(ulAt(q[0].payload.data(), 8)), -200);
}

// ---- System-file archive ------------------------------------------------------------------------------

namespace
{

Bytes vecStoreDevice(CK37Device& d)
{
    CXPArchive ar;
    d.vSerialize(ar);
    int32_t n = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(n));
    // As with a single image, the archive's own four leading bytes are cut off; vLoadDevice puts
    // them back as 2.
    return Bytes(p.get() + 4, p.get() + n);
}

void vLoadDevice(CK37Device& d, const Bytes& body)
{
    Bytes data;
    vLE32(data, 2);
    data.insert(data.end(), body.begin(), body.end());
    CXPArchive ar(data.data(), int(data.size()));
    d.vSerialize(ar);
}

// The base record of a device: version, name, model.
Bytes vecBaseRecord(const std::string& strName, int32_t lModel)
{
    Bytes v;
    vI32(v, 1);
    // The name is stored as a length and its characters, with no closing zero.
    vI32(v, int32_t(strName.size()));
    v.insert(v.end(), strName.begin(), strName.end());
    vI32(v, lModel);
    return v;
}

} // namespace

TEST(K37DeviceArchive, StoresInfoCurrentSettingsAndUsedPresetsInOrder)
{
    auto d = pcSyncDevice();
    d->m_strName = CXPString("Main L");
    // The name is held both by the device and by its information block, and both are set here.
    d->m_sDeviceInfo.vSetName(CXPString("Main L"));
    const uint8_t mac[6] = {2, 0x56, 0x53, 0, 0, 9};
    std::memcpy(d->m_sDeviceInfo.m_ucDeviceMAC, mac, 6);
    d->m_sDeviceInfo.m_ulLockOptions = 0x1234;
    d->m_ucPresetUsed[4] = 1;
    d->m_ucPresetUsed[29] = 1;
    d->m_sPresetMemoryInfo[4].vSetName(CXPString("Speech"));
    d->m_cPresetSettings[29].m_cChannelGain[2].m_lGain = -700;
    const Bytes stored = vecStoreDevice(*d);

    // Base record, version 1, then the information block.
    Bytes head = vecBaseRecord("Main L", 201);
    // The first 1 is the version of the device's own part, the second opens the information block.
    vI32(head, 1);
    vI32(head, 1);
    ASSERT_GE(stored.size(), head.size());
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(head.size())), head);

    auto copy = pcSyncDevice();
    vLoadDevice(*copy, stored);
    // The source set the address only in its information block, so the load must also pass it on
    // to the device.
    EXPECT_EQ(std::memcmp(copy->m_ucMAC, mac, 6), 0);
    EXPECT_EQ(copy->m_sDeviceInfo.m_ulLockOptions, 0x1234u);
    EXPECT_EQ(copy->m_ucPresetUsed[4], 1);
    EXPECT_EQ(copy->m_ucPresetUsed[29], 1);
    EXPECT_EQ(copy->m_ucPresetUsed[5], 0);
    EXPECT_EQ(copy->m_sPresetMemoryInfo[4].strGetName().sGetString(), "Speech");
    EXPECT_EQ(copy->m_cPresetSettings[29].m_cChannelGain[2].m_lGain, -700);
    // Storing the copy again also compares the fields that are not named above.
    EXPECT_EQ(vecStoreDevice(*copy), stored);
}

TEST(K37DeviceArchive, UnknownVersionKeepsDefaultsAndShowsTheOverview)
{
    CFakeK37UIServices ui;
    auto d = pcSyncDevice();
    Bytes body = vecBaseRecord("Dev", 201);
    // The device's own part knows version 1, so 2 is refused. The zeros after it leave data that
    // could be read by mistake.
    vI32(body, 2);
    vZeros(body, 64);
    // Starts from a view other than 0, so that the return to the overview shows.
    d->m_pcControlPanel->vSetView(3);
    vLoadDevice(*d, body);
    EXPECT_EQ(d->m_pcControlPanel->nGetView(), 0);
    EXPECT_TRUE(d->m_cCurrentSettings.bIsValid());
    EXPECT_EQ(d->m_sCurrentMemoryInfo.strGetName().sGetString(), "Current Settings");
}

TEST(K37DeviceArchive, PresetIndexesOutsideThePresetsAndHugeCountsAreRefused)
{
    auto source = pcSyncDevice();
    source->m_ucPresetUsed[0] = 1;
    Bytes stored = vecStoreDevice(*source);
    // The preset list starts after base record, version, information, image and record; find the
    // count by storing a device without presets and comparing lengths.
    auto empty = pcSyncDevice();
    const Bytes storedEmpty = vecStoreDevice(*empty);
    // With no preset used the stream ends in the count word, so its last four bytes give the
    // position. The other device matches it up to there, which puts its count at the same offset
    // and its first preset index right after it.
    const size_t nCountAt = storedEmpty.size() - 4;
    ASSERT_EQ(ulAt(stored.data(), nCountAt), 1u);
    ASSERT_EQ(ulAt(stored.data(), nCountAt + 4), 0u);

    Bytes badIndex = stored;
    // Indexes count from zero, so 30 is the first one past the 30 presets.
    vPutAt(badIndex, nCountAt + 4, 30);
    auto d = pcSyncDevice();
    vLoadDevice(*d, badIndex);
    for (uint32_t p = 0; p < 100; ++p)
        EXPECT_EQ(d->m_ucPresetUsed[p], 0) << p;

    Bytes hugeCount = stored;
    // The count claims far more presets than the data holds. The one preset that is there in full
    // must not be taken in either.
    vPutAt(hugeCount, nCountAt, 0x7FFFFFFF);
    auto d2 = pcSyncDevice();
    vLoadDevice(*d2, hugeCount);
    EXPECT_EQ(d2->m_ucPresetUsed[0], 0);
}

TEST(K37DeviceArchive, ValidationNamesTheFirstBadImage)
{
    auto d = pcSyncDevice();
    CXPString strError;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError));
    EXPECT_TRUE(strError.bIsEmpty());

    d->m_ucPresetUsed[11] = 1;
    d->m_cPresetSettings[11].m_cOutputPEQ[0].m_lGain = 9999;
    d->m_cPresetSettings[40].m_cOutputPEQ[0].m_lGain = 9999; // not used: not examined
    EXPECT_FALSE(d->bValidateLoadedSettings(strError));
    // The text counts from one: index 11 is preset 12.
    EXPECT_EQ(strError.sGetString(), "Error Loading K37 Device Preset Settings. Preset: 12\n");

    // The message is added to the text already there. Preset 12 is still bad, yet only the current
    // settings are named, so they are examined first and the search ends at the first error.
    CXPString strCurrent("before. ");
    d->m_cCurrentSettings.m_cDelay[0].m_ulDelay = 5000000;
    EXPECT_FALSE(d->bValidateLoadedSettings(strCurrent));
    EXPECT_EQ(strCurrent.sGetString(), "before. Error Loading K37 Device Current Settings. \n");
}

TEST(K37DeviceArchive, SettingsBlobCarriesCurrentSettingsToAnotherDevice)
{
    CHeadlessPlatformServices platform;
    CFakeK37UIServices ui;
    auto source = pcSyncDevice();
    source->m_cCurrentSettings.m_cChannelGain[3].m_lGain = -1234;
    source->m_sCurrentMemoryInfo.vSetChannelName(3, CXPString("Vocal"));
    std::unique_ptr<CDeviceSettingsBlob> blob(source->pcGetSettingsBlob());
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->m_ulDeviceId, 7);
    EXPECT_EQ(blob->m_ucFlag, 1);

    auto target = pcSyncDevice();
    target->vBuildControlPanel(); // an open panel
    // The flags and the bypass state start out set, so that their clearing shows after the blob is
    // applied.
    target->m_sDeviceInfo.m_ucPresetFlags = 0x83;
    target->m_bEQBypassed[2] = 1;
    // The blob stays owned by this test; the target only reads its settings from it.
    target->vApplySettingsBlob(blob.get());
    EXPECT_EQ(target->m_cCurrentSettings.m_cChannelGain[3].m_lGain, -1234);
    EXPECT_EQ(target->strGetChannelName(3).sGetString(), "Vocal");
    EXPECT_EQ(target->m_sDeviceInfo.m_ucPresetFlags, 0);
    EXPECT_EQ(target->m_bEQBypassed[2], 0);
    // Only the current settings go out to the unit, one record and four sections; presets are not
    // part of the transfer.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {125, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}};
    EXPECT_EQ(vecMethodAndIndex(vecQueued(*target)), expected);
    auto* panel = static_cast<CFakeK37Panel*>(target->pcGetPanel());
    // The curves are rebuilt once for the whole change and not once per channel; the same holds
    // for the redraw message.
    EXPECT_EQ(panel->m_nCurveRebuilds, 1);
    EXPECT_EQ(platform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);
}
