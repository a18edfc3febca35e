// RZ6 family files: each file's framing against bytes written out from its table (the records inside
// in their own archive forms), what a load leaves in the device and sends to the unit, and the
// refusals: another version, a file cut short, values out of range, locked presets on old firmware,
// a wrong password. A refused file changes nothing.

#include "RZ6TestSupport.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScratchFileFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using rz6test::SQueued;
using rz6test::vecMethods;

// The loaders' refusal texts, by cause. A library whose contents do not hold together gives the
// first, a preset or output channel file the second, and a version word the reader does not take
// gives the third. The tests compare the wording, so a change in the device code must be made here
// too.
const char* const LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
const char* const SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const UNRECOGNISED = "Load Failed - Unrecognised file version";

// Appends the value as four bytes, lowest first, so 77 becomes 4D 00 00 00. The cast to unsigned
// comes before the shift, so a negative value is split by its bit pattern: -250 gives 06 FF FF FF.
void vPut(Bytes& b, int32_t l)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(l) >> (8 * k)));
}

// An archive form without the archive's header word.
template <class F> Bytes vecArchived(F fn)
{
    // Each archive starts with its own header word. It has to go here because a file carries that
    // word once, at its front, while the expected bytes are joined from several separately
    // archived pieces.
    CXPArchive ar;
    fn(ar);
    int32_t len = 0;
    // The copied stream is a buffer the caller owns, so the unique_ptr frees it, and its length
    // comes back through len.
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    Bytes b(p.get(), p.get() + len);
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A wrong
    // header is therefore reported, but the four bytes are still cut off and the caller's
    // comparison goes on.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{2, 0, 0, 0}));
    return Bytes(b.begin() + 4, b.end());
}

void vAppend(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// The settings of one preset as the files hold them: the record first, then the processing set,
// with nothing between. Both arguments are copies, so archiving them cannot alter the device whose
// settings are being compared.
Bytes vecSettings(RZ6DeviceMemoryInfo s, CRZ6ProcObjSet c)
{
    Bytes b = vecArchived([&](CXPArchive& ar) { s.vSerialize(ar); });
    vAppend(b, vecArchived([&](CXPArchive& ar) { c.vSerialize(ar); }));
    return b;
}

// Two devices with no core behind them. Usually one saves and the other loads, so a value found
// after the load must have come through the file and cannot be left over from the save. What a
// load would send stays in the device's queue until vecDrainQueue takes it out.
class RZ6Files : public ::testing::Test
{
protected:
    RZ6Files()
        : m_pcDevice(std::make_unique<CRZ6Device>(nullptr, 301, 5, CXPString("Amp Rack"))),
          m_pcOther(std::make_unique<CRZ6Device>(nullptr, 301, 6, CXPString("Other")))
    {
        // High enough for locked settings: 100121 takes them and 100120 refuses them. Tests that
        // need the refusal lower the version themselves.
        d().m_cInfo.ulFirmwareVersion = 100200;
        m_pcOther->m_cInfo.ulFirmwareVersion = 100200;
    }
    CRZ6Device& d() { return *m_pcDevice; }
    CRZ6Device& other() { return *m_pcOther; }
    std::wstring strPath(const std::string& strName) { return m_cFolder.strPath(strName); }
    std::wstring strWrite(const std::string& strName, const Bytes& b)
    {
        return m_cFolder.strWrite(strName, b);
    }
    Bytes vecRead(const std::wstring& strFile) { return CScratchFileFolder::vecRead(strFile); }
    std::vector<std::string> vecAlerts() { return m_cPlatform.vecAlertTexts(); }
    bool bLastAlertSays(const char* psz) { return m_cFolder.bLastAlertSays(psz); }
    // Some settings that differ from the defaults everywhere a file keeps them.
    void vMakeDistinct(CRZ6Device& x)
    {
        // Channels 0-3 are inputs and outputs start at channel 4, so channel 6 is output 2. The
        // band changed below belongs to the same output: 2 * 16 + 15 = 47, its last one.
        x.m_cCurrentMemoryInfo.vSetName(CXPString("Show"));
        x.m_cCurrentMemoryInfo.ucMemVersion = 3; // as a record sent to this firmware is marked
        x.m_cCurrentMemoryInfo.vSetChannelName(6, CXPString("Sub"));
        x.m_cCurrentProcObjs.m_cChannelGain[6].m_lGain = -1200;
        x.m_cCurrentProcObjs.m_cOutputPEQ[2 * RZ6_OUTPUT_PEQ_BANDS + 15].m_ulFrequency = 200000;
        x.m_cCurrentProcObjs.m_cInputPEQ[3].m_lGain = 300;
    }

    // The order matters: the folder is built from the platform, so the platform must be declared
    // first. Members are destroyed in reverse, so the devices go before both.
    CHeadlessPlatformServices m_cPlatform;
    CScratchFileFolder m_cFolder{m_cPlatform};
    std::unique_ptr<CRZ6Device> m_pcDevice;
    std::unique_ptr<CRZ6Device> m_pcOther;
};

TEST_F(RZ6Files, LibrarySavesItsTableAndLoadsBackEqualSendingUsedPresetsAndDeletingTheRest)
{
    // The first and last presets and one between them. Each gets its own gain on its own channel:
    // preset 7 sets channel 7 to -70, and preset 99 sets channel 99 % 12 = 3 to -990. A preset
    // stored in the wrong place would show.
    for (uint32_t p : {0u, 7u, 99u})
    {
        d().m_abPresetUsed[p] = 1;
        d().m_acPresetMemoryInfo[p].vSetName(CXPString("P" + std::to_string(p)));
        d().m_acPresetProcObjs[p].m_cChannelGain[p % 12].m_lGain = -int32_t(p) * 10;
        d().m_acPresetMemoryInfo[p].ucMemVersion = 3; // as a record sent to this firmware is marked
    }
    ASSERT_TRUE(d().bSaveLibraryFile(strPath("a.rz6lib")));

    // The archive's header word, then file version 2. After them come one flag byte for each of
    // the 100 presets and then the settings of all 100, unused ones included, so a preset's place
    // in the file does not depend on which are used.
    Bytes expected = {2, 0, 0, 0, 2, 0, 0, 0};
    for (uint32_t p = 0; p < 100; ++p)
        expected.push_back(p == 0 || p == 7 || p == 99 ? 1 : 0);
    for (uint32_t p = 0; p < 100; ++p)
        vAppend(expected, vecSettings(d().m_acPresetMemoryInfo[p], d().m_acPresetProcObjs[p]));
    EXPECT_EQ(vecRead(strPath("a.rz6lib")), expected);

    ASSERT_TRUE(other().bLoadLibraryFile(strPath("a.rz6lib")));
    for (uint32_t p = 0; p < 100; ++p)
    {
        EXPECT_EQ(other().m_abPresetUsed[p], d().m_abPresetUsed[p]) << p;
        EXPECT_TRUE(other().m_acPresetMemoryInfo[p] == d().m_acPresetMemoryInfo[p]) << p;
    }
    EXPECT_EQ(other().m_acPresetProcObjs[7].m_cChannelGain[7].m_lGain, -70);
    // One section for each of the 100 presets and four more for each of the three used ones, 112
    // in all. This is not the number of queued messages, which is checked below.
    EXPECT_EQ(other().m_ulNetSectionsExpected, 100u + 4 * 3);

    // Used: record, blocks 0, 1, 3, 4, 2 and the empty FIR configuration, by preset number;
    // unused: a delete by the zero-based index.
    const std::vector<SQueued> q = rz6test::vecDrainQueue(other());
    // Seven messages for each used preset and one delete for each of the other 97, 118 in all.
    // Preset 0 fills q[0] to q[6], so q[7] and q[8] are the deletes of presets 1 and 2.
    ASSERT_EQ(q.size(), 3u * 7 + 97);
    const std::vector<int32_t> vecAll = vecMethods(q);
    EXPECT_EQ(std::vector<int32_t>(vecAll.begin(), vecAll.begin() + 9),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 146, 116, 116}));
    // Preset 0 is sent as number 1, while the delete in q[7] also holds 1 but means preset 1.
    // Mixing the two ways of counting would erase or overwrite a neighbouring preset.
    EXPECT_EQ(lGet32(q[0].payload.data()), 1);
    EXPECT_EQ(lGet32(q[2].payload.data() + 4), 1); // the second block sent is block 1
    EXPECT_EQ(lGet32(q[6].payload.data()), 1);
    EXPECT_EQ(q[7].payload, (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(q[7].bNoRepeat);
}

TEST_F(RZ6Files, AVersionOneLibraryFillsThirtyPresetsAndLeavesTheRest)
{
    // Version 1 still has 100 flag bytes, but settings for only the first 30 presets follow them.
    // The flag set is that of preset 29, the last one with settings, so a reader that stops one
    // short fails.
    Bytes file = {2, 0, 0, 0, 1, 0, 0, 0};
    for (uint32_t p = 0; p < 100; ++p)
        file.push_back(p == 29 ? 1 : 0);
    for (uint32_t p = 0; p < 30; ++p)
    {
        RZ6DeviceMemoryInfo s;
        auto pcSet = std::make_unique<CRZ6ProcObjSet>();
        d().vInitSettingsRecord(*pcSet, s, CXPString("Old " + std::to_string(p)));
        vAppend(file, vecSettings(s, *pcSet));
    }
    // Preset 50 lies beyond what a version 1 file holds. It must keep its flag and name here, and
    // no delete may be sent for it.
    d().m_abPresetUsed[50] = 1;
    d().m_acPresetMemoryInfo[50].vSetName(CXPString("Kept"));
    ASSERT_TRUE(d().bLoadLibraryFile(strWrite("v1.rz6lib", file)));
    EXPECT_EQ(d().m_acPresetMemoryInfo[29].strGetName().sGetString(), "Old 29");
    EXPECT_EQ(d().m_abPresetUsed[29], 1);
    EXPECT_EQ(d().m_abPresetUsed[50], 1);
    EXPECT_EQ(d().m_acPresetMemoryInfo[50].strGetName().sGetString(), "Kept");
    // Only the 30 presets of the file count: 30 sections plus four for the one in use. The queue
    // likewise holds 29 deletes and the seven messages of preset 29.
    EXPECT_EQ(d().m_ulNetSectionsExpected, 30u + 4);
    EXPECT_EQ(rz6test::vecDrainQueue(d()).size(), 29u + 7);
}

TEST_F(RZ6Files, ARefusedLibraryChangesNothingAndSendsNothing)
{
    d().m_abPresetUsed[3] = 1;
    d().m_acPresetMemoryInfo[3].vSetName(CXPString("Mine"));
    other().m_abPresetUsed[0] = 1;
    other().m_acPresetProcObjs[0].m_cLimiter[0].m_ucLockByte = 0x80;
    ASSERT_TRUE(other().bSaveLibraryFile(strPath("locked.rz6lib")));
    // Read before the lock is cleared, so these bytes keep it. The next two files come from the
    // same device after its state is changed: one with a gain out of range in a used preset, one
    // with no preset used.
    const Bytes whole = vecRead(strPath("locked.rz6lib"));
    other().m_acPresetProcObjs[0].m_cLimiter[0].m_ucLockByte = 0;
    other().m_acPresetProcObjs[0].m_cChannelGain[4].m_lGain = 99999; // out of range
    ASSERT_TRUE(other().bSaveLibraryFile(strPath("bad.rz6lib")));
    other().m_acPresetProcObjs[0].m_cChannelGain[4].m_lGain = 0;
    other().m_abPresetUsed[0] = 0;
    ASSERT_TRUE(other().bSaveLibraryFile(strPath("none.rz6lib")));

    Bytes v3 = whole;
    // Byte 4 is the low byte of the version word, after the four bytes of the archive header.
    v3[4] = 3;
    Bytes trailing = whole;
    trailing.push_back(0);
    struct
    {
        const char* pszName;
        Bytes file;
        uint32_t ulFirmware;
        const char* pszMessage;
    } const aCases[] = {
        {"version 3", v3, 100200, UNRECOGNISED},
        {"cut short", Bytes(whole.begin(), whole.end() - 10), 100200, LIBRARY_CORRUPT},
        {"cut in the flags", Bytes(whole.begin(), whole.begin() + 50), 100200, LIBRARY_CORRUPT},
        {"trailing byte", trailing, 100200, LIBRARY_CORRUPT},
        {"out of range", vecRead(strPath("bad.rz6lib")), 100200, LIBRARY_CORRUPT},
        {"locked, old firmware", whole, 100120,
         "Cannot load locked settings into this firmware version - update firmware to latest version"},
        {"no preset used", vecRead(strPath("none.rz6lib")), 100200, "Library file contains no presets"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Only the locked row runs on firmware 100120. The other rows made from the locked file
        // run on 100200, which takes locks, so their refusal can only come from the damage done to
        // the bytes.
        d().m_cInfo.ulFirmwareVersion = c.ulFirmware;
        EXPECT_FALSE(d().bLoadLibraryFile(strWrite("x.rz6lib", c.file)));
        EXPECT_TRUE(bLastAlertSays(c.pszMessage)) << (vecAlerts().empty() ? "" : vecAlerts().back());
        // The same device goes through all the rows without a reset, so anything a refused file
        // left behind would also show in the rows after it.
        EXPECT_EQ(d().m_abPresetUsed[3], 1);
        EXPECT_EQ(d().m_abPresetUsed[0], 0);
        EXPECT_EQ(d().m_acPresetMemoryInfo[3].strGetName().sGetString(), "Mine");
        EXPECT_TRUE(rz6test::vecDrainQueue(d()).empty());
    }
    // The locked library loads where the firmware takes locks.
    d().m_cInfo.ulFirmwareVersion = 100121;
    EXPECT_TRUE(d().bLoadLibraryFile(strWrite("x.rz6lib", whole)));
}

TEST_F(RZ6Files, ALibraryWithTwoPresetsOutOfRangeIsRefusedAtTheFirstWithOneMessage)
{
    for (uint32_t p : {2u, 40u})
    {
        other().m_abPresetUsed[p] = 1;
        other().m_acPresetProcObjs[p].m_cChannelGain[4].m_lGain = 99999; // out of range
    }
    ASSERT_TRUE(other().bSaveLibraryFile(strPath("two.rz6lib")));
    // The messages are counted because the text alone cannot show a repeat: a loader that went on
    // after preset 2 would raise the same words again for preset 40.
    const size_t nBefore = vecAlerts().size();
    EXPECT_FALSE(d().bLoadLibraryFile(strPath("two.rz6lib")));
    const std::vector<std::string> vecAll = vecAlerts();
    ASSERT_EQ(vecAll.size(), nBefore + 1);
    EXPECT_TRUE(bLastAlertSays(LIBRARY_CORRUPT)) << vecAll.back();
    EXPECT_EQ(d().m_abPresetUsed[2], 0);
    EXPECT_TRUE(rz6test::vecDrainQueue(d()).empty());
}

TEST_F(RZ6Files, APresetFileIsTheCurrentRecordAndSetAndLoadsWithItsFIRAfterTheBlocks)
{
    vMakeDistinct(d());
    RZ6DeviceMemoryInfo& s = d().m_cCurrentMemoryInfo;
    // Mask 0x03 selects outputs 0 and 1. Only output 1 gets a coefficient and a name, so an
    // exchange of the two outputs on loading would be noticed.
    s.ucFIRMode = 2;
    s.ucFIRChannelMask = 0x03;
    d().m_cCurrentProcObjs.plGetFIRTaps(1)[511] = 4242;
    d().m_cCurrentProcObjs.m_strFIRName[1] = CXPString("right.csv");
    ASSERT_TRUE(d().bSavePresetFile(strPath("a.rz6pre")));
    // A preset file has no version word of its own: the record follows the archive header
    // directly.
    Bytes expected = {2, 0, 0, 0};
    vAppend(expected, vecSettings(d().m_cCurrentMemoryInfo, d().m_cCurrentProcObjs));
    EXPECT_EQ(vecRead(strPath("a.rz6pre")), expected);

    // A load has to clear the active preset number and the EQ bypass, so both start from values
    // other than zero.
    other().m_cInfo.ucActivePreset = 4;
    other().m_abEQBypassAll[2] = 1;
    ASSERT_TRUE(other().bLoadPresetFile(strPath("a.rz6pre")));
    EXPECT_TRUE(other().m_cCurrentMemoryInfo == d().m_cCurrentMemoryInfo);
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[6].m_lGain, -1200);
    EXPECT_EQ(other().m_cCurrentProcObjs.plGetFIRTaps(1)[511], 4242);
    EXPECT_EQ(other().m_cInfo.ucActivePreset, 0);
    EXPECT_EQ(other().m_abEQBypassAll[2], 0);
    // Record and blocks 0, 1, 3, 4, 2; then 2 blocks for each of the two outputs, names, mode.
    const std::vector<SQueued> q = rz6test::vecDrainQueue(other());
    // The four 147 messages are two for output 0 and two for output 1. The mode goes last, after
    // the coefficients and names it puts to use, and byte 4 of its payload holds the mode, 2.
    EXPECT_EQ(vecMethods(q),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 147, 147, 147, 147, 150, 146}));
    ASSERT_EQ(q.back().payload.size(), 26u);
    EXPECT_EQ(q.back().payload[4], 2);
}

TEST_F(RZ6Files, ARefusedPresetFileChangesNothing)
{
    vMakeDistinct(other());
    ASSERT_TRUE(other().bSavePresetFile(strPath("a.rz6pre")));
    const Bytes whole = vecRead(strPath("a.rz6pre"));
    Bytes wrongHeader = whole;
    wrongHeader[0] = 3;
    // With no version word in a preset file, byte 4 is already the first byte of the record, so
    // this changes the record's own version.
    Bytes recordVersion5 = whole;
    recordVersion5[4] = 5;
    const RZ6DeviceMemoryInfo sBefore = d().m_cCurrentMemoryInfo;
    for (const Bytes& file : {Bytes(whole.begin(), whole.end() - 1), wrongHeader, recordVersion5, Bytes{}})
    {
        EXPECT_FALSE(d().bLoadPresetFile(strWrite("x.rz6pre", file)));
        // Either message will do, because the list also holds an empty file, which may fail at
        // reading and not at parsing.
        EXPECT_TRUE(bLastAlertSays(SETTINGS_CORRUPT) || bLastAlertSays("could not be read"));
        EXPECT_TRUE(d().m_cCurrentMemoryInfo == sBefore);
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[6].m_lGain, 0);
        EXPECT_TRUE(rz6test::vecDrainQueue(d()).empty());
    }
}

TEST_F(RZ6Files, ALockedPresetKeepsItsPasswordEncodedAndLoadsWithOrWithoutItsLocks)
{
    vMakeDistinct(d());
    // The lock goes on a copy, and the save takes the set and record as arguments, so the device's
    // current settings stay unlocked.
    auto pcLocked = std::make_unique<CRZ6ProcObjSet>(d().m_cCurrentProcObjs);
    pcLocked->m_cChannelGain[5].m_ucLockByte = 0x80;
    RZ6DeviceMemoryInfo sRecord = d().m_cCurrentMemoryInfo;
    sRecord.ucFIRMode = 1;
    sRecord.ucFIRChannelMask = 0x80;
    ASSERT_TRUE(d().bSaveLockedPresetFile(strPath("a.rz6lpre"), *pcLocked, sRecord, CXPString("abc")));
    // Header word and file version 1, then the password as an archived string: a word of 1, the
    // length 4 and the text. YWJj is the Base64 form of abc.
    Bytes expected = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'Y', 'W', 'J', 'j'};
    vAppend(expected, vecSettings(sRecord, *pcLocked));
    EXPECT_EQ(vecRead(strPath("a.rz6lpre")), expected);

    // Without a password: the locks stay, and the FIR settings follow the blocks.
    ASSERT_TRUE(other().bLoadLockedPresetFileNoPassword(strPath("a.rz6lpre")));
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[5].m_ucLockByte, 0x80);
    // Mode 1 with mask 0x80 selects output 7 alone and needs one coefficient message, where mode 2
    // needed two for each output.
    EXPECT_EQ(vecMethods(rz6test::vecDrainQueue(other())),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 147, 150, 146}));

    // A wrong password changes nothing.
    other().m_cCurrentProcObjs.m_cChannelGain[5].m_ucLockByte = 0;
    other().m_cCurrentMemoryInfo.vSetName(CXPString("Before"));
    EXPECT_FALSE(other().bLoadLockedPresetFile(strPath("a.rz6lpre"), CXPString("abd")));
    const std::vector<CRecordedAlert> vecAll = m_cPlatform.vecAlerts();
    ASSERT_FALSE(vecAll.empty());
    EXPECT_EQ(vecAll.back().strTitle, "Error");
    EXPECT_EQ(vecAll.back().strText, "Load Failed - Password incorrect");
    EXPECT_EQ(other().m_cCurrentMemoryInfo.strGetName().sGetString(), "Before");
    EXPECT_TRUE(rz6test::vecDrainQueue(other()).empty());

    // A stored text that decodes to nothing ("=") must not open with an empty password; nor does
    // an empty password open a file.
    Bytes crafted = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, '='};
    vAppend(crafted, vecSettings(sRecord, *pcLocked));
    const std::wstring strCrafted = strWrite("crafted.rz6lpre", crafted);
    // Loading it without a password first proves that the crafted file is well formed, so the
    // refusals below come from the password check and not from its layout. That load also changes
    // the name and fills the queue, hence the reset that follows.
    ASSERT_TRUE(other().bLoadLockedPresetFileNoPassword(strCrafted)); // a readable file
    other().m_cCurrentProcObjs.m_cChannelGain[5].m_ucLockByte = 0x80;
    other().m_cCurrentMemoryInfo.vSetName(CXPString("Before"));
    rz6test::vecDrainQueue(other());
    // The second pair types the stored text itself, which must not pass for the password. The
    // third tries an empty password on a properly saved file.
    for (const auto& [strFile, strTyped] :
         {std::pair{strCrafted, ""}, std::pair{strCrafted, "="}, std::pair{strPath("a.rz6lpre"), ""}})
    {
        EXPECT_FALSE(other().bLoadLockedPresetFile(strFile, CXPString(strTyped)));
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Load Failed - Password incorrect");
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[5].m_ucLockByte, 0x80);
        EXPECT_EQ(other().m_cCurrentMemoryInfo.strGetName().sGetString(), "Before");
        EXPECT_TRUE(rz6test::vecDrainQueue(other()).empty());
    }

    // The right one: no locks, and the FIR settings the record names are sent as well.
    ASSERT_TRUE(other().bLoadLockedPresetFile(strPath("a.rz6lpre"), CXPString("abc")));
    EXPECT_FALSE(other().m_cCurrentProcObjs.bHasLockedParameters());
    EXPECT_EQ(other().m_cCurrentMemoryInfo.strGetName().sGetString(), "Show");
    EXPECT_EQ(vecMethods(rz6test::vecDrainQueue(other())),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 147, 150, 146}));

    // Another file version is refused by both readers.
    Bytes v2 = expected;
    v2[4] = 2;
    EXPECT_FALSE(other().bLoadLockedPresetFileNoPassword(strWrite("v2.rz6lpre", v2)));
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, UNRECOGNISED);
    EXPECT_FALSE(other().bLoadLockedPresetFile(strWrite("v2.rz6lpre", v2), CXPString("abc")));
    EXPECT_TRUE(rz6test::vecDrainQueue(other()).empty());
}

TEST_F(RZ6Files, AnOutputChannelFileHoldsOneOutputAndLoadsIntoItsLinkedOutputs)
{
    // Output 3 is channel 4 + 3 = 7, and its bands start at 3 * 16 = 48, so the band set below is
    // number 63, its last.
    const uint32_t o = 3;
    CRZ6ProcObjSet& c = d().m_cCurrentProcObjs;
    c.m_cChannelGain[4 + o].m_lGain = -600;
    c.m_cOutputPEQ[o * 16 + 15].m_lGain = 450;
    c.m_cOutputLowPass[o].m_ulFrequency = 500000;
    c.plGetFIRTaps(o)[0] = 77;
    ASSERT_TRUE(d().bSaveOutputChannelFile(4 + o, strPath("a.rz6opc")));
    // Output channel files are at version 3. The parts follow in a fixed order: gain, delay,
    // limiter, sixteen bands, high-pass, low-pass, then the 1024 coefficients and the FIR file
    // name.
    Bytes expected = {2, 0, 0, 0, 3, 0, 0, 0};
    vAppend(expected, vecArchived(
                          [&](CXPArchive& ar)
                          {
                              c.m_cChannelGain[4 + o].vSerialize(ar);
                              c.m_cDelay[4 + o].vSerialize(ar);
                              c.m_cLimiter[o].vSerialize(ar);
                              for (uint32_t b = 0; b < 16; ++b)
                                  c.m_cOutputPEQ[o * 16 + b].vSerialize(ar);
                              c.m_cOutputHighPass[o].vSerialize(ar);
                              c.m_cOutputLowPass[o].vSerialize(ar);
                          }));
    vPut(expected, 77);
    // The remaining 1023 coefficients are zero, four bytes each.
    expected.insert(expected.end(), 4 * 1023, 0);
    vAppend(expected, {1, 0, 0, 0, 0, 0, 0, 0}); // an empty own string
    EXPECT_EQ(vecRead(strPath("a.rz6opc")), expected);

    // Into output 3 while outputs 2 and 3 are linked: output 2 reads the file, output 3 copies it.
    other().m_cCurrentMemoryInfo.ucLinks[4 + 3] = 0x0C;
    other().m_cCurrentProcObjs.plGetFIRTaps(2)[0] = 5;
    ASSERT_TRUE(other().bLoadOutputChannelFile(4 + 3, strPath("a.rz6opc")));
    for (uint32_t x : {2u, 3u})
    {
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[4 + x].m_lGain, -600) << x;
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cOutputPEQ[x * 16 + 15].m_lGain, 450) << x;
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cOutputLowPass[x].m_ulFrequency, 500000u) << x;
    }
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[4 + 1].m_lGain, 0);
    EXPECT_EQ(other().m_cCurrentProcObjs.plGetFIRTaps(2)[0], 5); // taps never come from the file
    // Neither the file's 77 nor the 5 of output 2 arrives here, so copying between linked outputs
    // leaves the coefficients out as well.
    EXPECT_EQ(other().m_cCurrentProcObjs.plGetFIRTaps(3)[0], 0);
    const std::vector<SQueued> q = rz6test::vecDrainQueue(other());
    // Only the blocks that hold output settings are sent: 3, 4 and 2, in the same order as in a
    // whole preset. Blocks 0 and 1 are not sent.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(lGet32(q[0].payload.data() + 4), 3);
    EXPECT_EQ(lGet32(q[1].payload.data() + 4), 4);
    EXPECT_EQ(lGet32(q[2].payload.data() + 4), 2);
    // No message here, although the file holds a coefficient other than zero: it is the FIR file
    // name that brings up the notice.
    EXPECT_TRUE(vecAlerts().empty());

    // A file that names a FIR file says its coefficients stay behind.
    c.m_strFIRName[o] = CXPString("x.csv");
    ASSERT_TRUE(d().bSaveOutputChannelFile(4 + o, strPath("b.rz6opc")));
    ASSERT_TRUE(other().bLoadOutputChannelFile(4 + 3, strPath("b.rz6opc")));
    EXPECT_TRUE(bLastAlertSays("FIR coefficients not loaded from file"));
}

TEST_F(RZ6Files, OtherFamiliesOutputChannelFilesLoadAndBadOnesChangeNothing)
{
    CGainObj cGain;
    cGain.vSetLayout(GAIN_LAYOUT_1);
    cGain.m_lGain = -300;
    CDelayObj cDelay;
    CLimiterObj cLimiter = d().m_cCurrentProcObjs.m_cLimiter[0];
    CFilterObj cBand;
    cBand.m_lGain = 250;
    CFilterObj cPass;
    // Builds a file in the layout of the other families: version, gain, delay, limiter, the given
    // number of bands, two pass filters and any dynamic-EQ bands, with no coefficients or name
    // after them. The objects are captured by reference, so a change to cBand shows in the files
    // built after it.
    const auto fnFile = [&](int32_t lVersion, uint32_t ulBands, uint32_t ulDEQ)
    {
        Bytes b = {2, 0, 0, 0};
        vPut(b, lVersion);
        vAppend(b, vecArchived(
                       [&](CXPArchive& ar)
                       {
                           cGain.vSerialize(ar);
                           cDelay.vSerialize(ar);
                           cLimiter.vSerialize(ar);
                           for (uint32_t k = 0; k < ulBands; ++k)
                               cBand.vSerialize(ar);
                           cPass.vSerialize(ar);
                           cPass.vSerialize(ar);
                           for (uint32_t k = 0; k < ulDEQ; ++k)
                               CDEQObj().vSerialize(ar);
                       }));
        return b;
    };
    d().m_cCurrentProcObjs.m_cOutputPEQ[0 * 16 + 12].m_lGain = 600;

    // K37: eight bands into bands 0-7, 8-15 to their defaults; its dynamic-EQ bands are dropped.
    for (uint32_t ulDEQ : {0u, 3u})
    {
        // Set again on each pass because the load before it has just put band 12 back to 0.
        // Without this the second pass would prove nothing about the reset.
        d().m_cCurrentProcObjs.m_cOutputPEQ[12].m_lGain = 600;
        ASSERT_TRUE(d().bLoadK37OutputChannelFile(4, strWrite("a.k37opc", fnFile(1, 8, ulDEQ)))) << ulDEQ;
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[4].m_lGain, -300);
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputPEQ[7].m_lGain, 250);
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputPEQ[12].m_lGain, 0);
    }
    // RZ7: versions 1 and 2, sixteen bands.
    for (int32_t lVersion : {1, 2})
    {
        ASSERT_TRUE(d().bLoadRZ7OutputChannelFile(5, strWrite("a.tqw57opc", fnFile(lVersion, 16, 0))));
        // Channel 5 is output 1, so 16 + 15 = 31 is its last band. Reaching it shows that all
        // sixteen bands were read.
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputPEQ[16 + 15].m_lGain, 250);
    }
    // Empties the queue of what the good loads sent, so that the checks for an empty queue below
    // see only the refused files.
    rz6test::vecDrainQueue(d());

    const Bytes k37 = fnFile(1, 8, 0);
    // The bad gain is in place for just one file. It is put back before the table is built,
    // because the rows below call fnFile again and must fail for their own reason only.
    cBand.m_lGain = 99999; // out of range
    const Bytes bad = fnFile(1, 16, 0);
    cBand.m_lGain = 250;
    struct
    {
        const char* pszName;
        bool bRZ7;
        Bytes file;
        const char* pszMessage;
    } const aCases[] = {
        {"k37 version 2", false, fnFile(2, 8, 0), UNRECOGNISED},
        {"rz7 version 3", true, fnFile(3, 16, 0), UNRECOGNISED},
        {"k37 cut short", false, Bytes(k37.begin(), k37.end() - 3), SETTINGS_CORRUPT},
        {"rz7 out of range", true, bad, SETTINGS_CORRUPT},
        {"k37 with sixteen bands", false, fnFile(1, 16, 0), SETTINGS_CORRUPT},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The name has no extension: the test picks the reader by calling it directly.
        const std::wstring strFile = strWrite("x", c.file);
        EXPECT_FALSE(c.bRZ7 ? d().bLoadRZ7OutputChannelFile(6, strFile)
                            : d().bLoadK37OutputChannelFile(6, strFile));
        EXPECT_TRUE(bLastAlertSays(c.pszMessage));
        // Channel 6 is output 2, which none of the good loads above wrote to, so zero here means
        // untouched. Its first band is 2 * 16 = 32.
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[6].m_lGain, 0);
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputPEQ[2 * 16].m_lGain, 0);
        EXPECT_TRUE(rz6test::vecDrainQueue(d()).empty());
    }
}

} // namespace
