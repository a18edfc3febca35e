// RZ7 family files: each file's framing against bytes written out from its table (the memory record
// written out by hand too, the settings block in its own archive form), what a load leaves in the
// device and sends to the unit, the sibling family's files converted, and the refusals: another
// version, a file cut short, values out of range, a library naming no preset, a wrong or empty
// password. A refused file changes nothing and sends nothing.

#include "devices/rz6/RZ6DeviceMemoryInfo.h"
#include "devices/rz6/RZ6ProcObjSet.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceFiles.h"
#include "foundation/XPArchive.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScratchFileFolder.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{
// Saves files from one device, compares them byte for byte with images assembled here, then loads
// them into a second device and looks at its settings, its alerts and its queue of messages. The
// record's image is written field by field, while sets and single objects supply their own
// archived bytes. For the refusals a good image is spoilt by one word at a computed offset, by a
// changed length or by cleared flags, so those offsets have to follow any change of layout.
// Reading the queue empties it, so messages from an earlier load must be taken before a later one
// is judged.
const char* const LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
const char* const SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const UNRECOGNISED = "Load Failed - Unrecognised file version";
const char* const PASSWORD_INCORRECT = "Load Failed - Password incorrect";
const char* const NO_PRESETS = "Load Failed - Library file contains no presets";
// Unlike the texts above, this one comes after a load that succeeded.
const char* const FIR_NOT_LOADED = "FIR coefficients not loaded from file";

void vAppend(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// The memory record's archive, written out from its table: version 1, name (64), 16 channel names
// (12 each), four words, four bytes, per channel its three mask bytes, 188 reserved bytes.
Bytes vecRecordBytes(const RZ7DeviceMemoryInfo& s)
{
    // The sizes add up to 4 + 64 + 16 * 12 + 16 + 4 + 16 * 3 + 188 = 516 bytes. The offsets in the
    // refusal tests count on that number, so a field added here moves them all.
    Bytes b;
    vI32(b, 1);
    b.insert(b.end(), s.acName, s.acName + 64);
    for (const auto& n : s.acChannelNames)
        b.insert(b.end(), n, n + 12);
    for (uint32_t w : {s.ulSampleRate, s.ulInfo260, s.ulRecallFlags, s.ulInfo268})
        vU32(b, w);
    for (uint8_t c : {s.ucMemVersion, s.ucRoutingMode, s.ucInfo274, s.ucInfo275})
        vU8(b, c);
    for (uint32_t c = 0; c < 16; ++c)
        for (uint8_t m : {s.aucLinkMask[c], s.aucLinkMask2[c], s.aucLinkMask3[c]})
            vU8(b, m);
    b.insert(b.end(), s.aucReserved, s.aucReserved + 188);
    return b;
}

Bytes vecSetBytes(const CRZ7ProcObjSet& c)
{
    // Serialising works on a copy because the argument is const and vSerialize is not called as a
    // const method. The bytes come from the set's own code, so these comparisons test where the
    // set stands in a file, not the set's inner layout.
    CRZ7ProcObjSet copy(c);
    return vecStoredBody([&](CXPArchive& ar) { copy.vSerialize(ar); });
}

// Does the same for a single object, such as a delay or one filter band, from which the output
// channel files are put together.
template <class T> Bytes vecObjectBytes(const T& c)
{
    T copy(c);
    return vecStoredBody([&](CXPArchive& ar) { copy.vSerialize(ar); });
}

class RZ7Files : public ::testing::Test
{
protected:
    // d() is the device that writes files and other() the one that loads them. Neither has a core;
    // what they send is read from their queues. Some tests replace other() halfway to start again
    // from the defaults.
    RZ7Files()
        : m_pcDevice(std::make_unique<CRZ7Device>(nullptr, 501, 5, CXPString("Zone Matrix"))),
          m_pcOther(std::make_unique<CRZ7Device>(nullptr, 501, 6, CXPString("Other")))
    {
    }
    CRZ7Device& d() { return *m_pcDevice; }
    CRZ7Device& other() { return *m_pcOther; }
    std::wstring strPath(const std::string& strName) { return m_cFolder.strPath(strName); }
    std::wstring strWrite(const std::string& strName, const Bytes& b)
    {
        return m_cFolder.strWrite(strName, b);
    }
    Bytes vecRead(const std::wstring& strFile) { return CScratchFileFolder::vecRead(strFile); }
    bool bLastAlertSays(const char* psz) { return m_cFolder.bLastAlertSays(psz); }
    // Settings that differ from the defaults in every part a file keeps.
    static void vMakeDistinct(RZ7DeviceMemoryInfo& r, CRZ7ProcObjSet& s)
    {
        r.vSetName(CXPString("Show"));
        r.vSetChannelName(2, CXPString("Lectern"));
        r.vSetChannelName(12, CXPString("Bar"));
        r.ulInfo260 = 0x01020304;
        r.ulRecallFlags = 0x11;
        r.ucRoutingMode = 3;
        r.aucLinkMask[9] = 0x02;
        r.aucLinkMask3[4] = 0x77;
        // The last reserved byte is set so that a record written or read short at its end is
        // noticed.
        r.aucReserved[187] = 0xA5;
        s.m_cChannelGain[2].m_lGain = -300;
        s.m_cChannelGain[12].m_lGain = -1200;
        s.m_cOutputEQGain[4].m_lGain = -250;
        s.m_cOutputPEQ[4 * 16 + 15].m_ulFrequency = 200000;
        s.m_cInputDEQ[2 * 2 + 1].m_ulFrequency = 50000;
        // The index is input * 8 + output, so this is input 3 to output 4, entry 28.
        s.m_cMatrixGain[3 * 8 + 4].m_lGain = -600;
        s.m_cNetworkMatrixGain[5].m_lGain = -700;
    }

    CHeadlessPlatformServices m_cPlatform;
    // The folder is built from the platform object, so it has to stay declared after it: members
    // are constructed in the order of their declaration.
    CScratchFileFolder m_cFolder{m_cPlatform};
    std::unique_ptr<CRZ7Device> m_pcDevice;
    std::unique_ptr<CRZ7Device> m_pcOther;
};

} // namespace

TEST_F(RZ7Files, APresetFileIsTheCurrentRecordAndSetAndLoadsBackWithNoPresetActive)
{
    vMakeDistinct(d().m_cCurrentMemInfo, d().m_cCurrentProcObjs);
    ASSERT_TRUE(d().vSavePresetFile(strPath("a.tqw57pre")));
    // The files written here all open with the word 2, least significant byte first. In a preset
    // file the record follows at once, with no version word of the file's own, so the record
    // starts at offset 4.
    Bytes expected = {2, 0, 0, 0};
    vAppend(expected, vecRecordBytes(d().m_cCurrentMemInfo));
    ASSERT_EQ(expected.size(), 4u + 516u);
    vAppend(expected, vecSetBytes(d().m_cCurrentProcObjs));
    EXPECT_EQ(vecRead(strPath("a.tqw57pre")), expected);

    // These are leftovers that a load has to clear. The loaded settings belong to no preset, and a
    // bypass remembered for the old equaliser would not fit the new one.
    other().m_cDeviceInfo.ucActivePreset = 0x83;
    other().m_abEQBypassed[3] = 1;
    other().m_aulEQBypassMask[3] = 0x0F;
    ASSERT_TRUE(other().vLoadPresetFile(strPath("a.tqw57pre")));
    EXPECT_TRUE(other().m_cCurrentMemInfo == d().m_cCurrentMemInfo);
    EXPECT_EQ(vecSetBytes(other().m_cCurrentProcObjs), vecSetBytes(d().m_cCurrentProcObjs));
    EXPECT_EQ(other().m_cDeviceInfo.ucActivePreset, 0);
    EXPECT_EQ(other().m_abEQBypassed[3], 0);
    EXPECT_EQ(other().m_aulEQBypassMask[3], 0u);
    // The record, then blocks 0-6 of the current settings.
    const std::vector<CQueued> q = vecTakeQueued(other());
    EXPECT_EQ(vecMethodsOf(q), (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 126, 126}));
    // The second word of a block's payload is the block's number. The record takes place 0 of the
    // queue, so place k carries block k - 1.
    for (size_t k = 1; k < q.size(); ++k)
        EXPECT_EQ(ulAt(q[k].payload.data(), 4), k - 1) << k;
}

TEST_F(RZ7Files, LibrarySavesItsTableAndLoadsBackSendingUsedPresetsAndDeletingTheRest)
{
    // The first slot, one in between and the last one, so that a loop that stops early or starts
    // late is caught.
    for (uint32_t p : {0u, 7u, 99u})
    {
        d().m_abPresetUsed[p] = 1;
        d().m_acPresetMemInfo[p].vSetName(CXPString("P" + std::to_string(p)));
        // Gain and channel both depend on the preset, so mixed-up presets show: preset 7 gets -70
        // on channel 7, preset 99 gets -990 on channel 99 % 16 = 3.
        d().m_acPresetProcObjs[p].m_cChannelGain[p % 16].m_lGain = -int32_t(p) * 10;
    }
    ASSERT_TRUE(d().vSaveLibraryFile(strPath("a.tqw57lib")));
    Bytes expected = {2, 0, 0, 0, 2, 0, 0, 0};
    // One byte per preset after two words, so the presets themselves begin at 4 + 4 + 100 = 108.
    for (uint32_t p = 0; p < 100; ++p)
        expected.push_back(p == 0 || p == 7 || p == 99 ? 1 : 0);
    // Unused presets are written in full as well, which is what lets later tests compute where any
    // preset begins.
    for (uint32_t p = 0; p < 100; ++p)
    {
        vAppend(expected, vecRecordBytes(d().m_acPresetMemInfo[p]));
        vAppend(expected, vecSetBytes(d().m_acPresetProcObjs[p]));
    }
    EXPECT_EQ(vecRead(strPath("a.tqw57lib")), expected);

    ASSERT_TRUE(other().bLoadLibraryFile(strPath("a.tqw57lib")));
    for (uint32_t p = 0; p < 100; ++p)
    {
        EXPECT_EQ(other().m_abPresetUsed[p], d().m_abPresetUsed[p]) << p;
        EXPECT_TRUE(other().m_acPresetMemInfo[p] == d().m_acPresetMemInfo[p]) << p;
    }
    EXPECT_EQ(other().m_acPresetProcObjs[7].m_cChannelGain[7].m_lGain, -70);
    // Six sections for each used preset and one for every preset in the file: 6 * 3 + 100 = 118.
    EXPECT_EQ(other().m_ulNetSectionsExpected, 6u * 3 + 100);
    // Used: the record and blocks 0-6 by preset number; unused: a delete by the slot, 100 ms, kept
    // apart from the other deletes.
    const std::vector<CQueued> q = vecTakeQueued(other());
    // A used preset costs eight messages, its record and seven blocks; each of the 97 unused ones
    // costs a single delete. That makes 24 + 97 = 121.
    ASSERT_EQ(q.size(), 3u * 8 + 97);
    const std::vector<int32_t> vecAll = vecMethodsOf(q);
    EXPECT_EQ(std::vector<int32_t>(vecAll.begin(), vecAll.begin() + 10),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 126, 126, 116, 116}));
    // Settings are addressed by a number that counts from one, so preset index 0 goes out as 1.
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 1u);
    // A delete counts slots from zero instead. This is the first one, for index 1, and its 1 means
    // a different preset from the 1 in the record message above.
    EXPECT_EQ(q[8].payload, (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(q[8].bNoRepeatCheck);
    EXPECT_EQ(q[8].lTimeout, 100);
}

TEST_F(RZ7Files, AVersionOneLibraryLoadsThirtyPresetsAndCountsOnlyTheirFlags)
{
    // Presets 1-5 used; a stray 1 beyond the thirty and a 2 inside them count as unused.
    Bytes b = {2, 0, 0, 0, 1, 0, 0, 0};
    // A version 1 file still has a hundred flag bytes, although only thirty presets follow them. A
    // byte has to be exactly 1 to count as used.
    for (uint32_t p = 0; p < 100; ++p)
        b.push_back(p < 5 ? 1 : p == 40 ? 1 : p == 12 ? 2 : 0);
    RZ7DeviceMemoryInfo r;
    auto pcSet = std::make_unique<CRZ7ProcObjSet>();
    d().vInitSettingsRecord(*pcSet, r, CXPString("Evening"));
    for (uint32_t p = 0; p < 30; ++p)
    {
        vAppend(b, vecRecordBytes(r));
        vAppend(b, vecSetBytes(*pcSet));
    }
    // Lies beyond the thirty presets of the file. The load must still clear it, since a library
    // replaces the whole table.
    other().m_abPresetUsed[60] = 1;
    ASSERT_TRUE(other().bLoadLibraryFile(strWrite("v1.tqw57lib", b)));
    for (uint32_t p = 0; p < 100; ++p)
        EXPECT_EQ(other().m_abPresetUsed[p], p < 5 ? 1 : 0) << p;
    // Preset index 29 is unused, yet its record is read into the device as well.
    EXPECT_EQ(other().m_acPresetMemInfo[29].strGetName().sGetString(), "Evening");
    // The count follows the presets the file holds, not the device's hundred: 6 * 5 + 30 = 60.
    EXPECT_EQ(other().m_ulNetSectionsExpected, 60u);
    const std::vector<int32_t> m = vecMethodsOf(vecTakeQueued(other()));
    EXPECT_EQ(std::count(m.begin(), m.end(), 125) + std::count(m.begin(), m.end(), 126), 5 * 8);
    // Deletes go out for the unused ones among the file's thirty presets, 30 - 5 = 25. Index 60
    // was cleared in the device but gets no delete of its own.
    EXPECT_EQ(std::count(m.begin(), m.end(), 116), 25);
}

TEST_F(RZ7Files, ARefusedLibraryChangesNothingAndSendsNothing)
{
    d().m_abPresetUsed[6] = 1;
    d().m_abPresetUsed[8] = 1;
    ASSERT_TRUE(d().vSaveLibraryFile(strPath("good.tqw57lib")));
    const Bytes good = vecRead(strPath("good.tqw57lib"));
    // The bytes one preset takes in the file, its record and its set. The offset below holds only
    // while every preset takes the same number.
    const size_t nPreset = 516 + vecSetBytes(d().m_acPresetProcObjs[0]).size();

    // Preset 7 (index 6) used with an out-of-range channel gain (its first word after the set's version).
    Bytes badGain = good;
    // 108 bytes of header, version and flags, then six presets, then the record of the seventh.
    // The last two fours are the set's version and the word that leads every archived gain.
    const size_t nGainAt = 108 + 6 * nPreset + 516 + 4 + 4;
    vPutAt(badGain, nGainAt, 99999);
    Bytes version3 = good;
    // The word at offset 4 is the library's version. It is reported as unrecognised and not as
    // corrupt, so the version has to be judged before the contents.
    vPutAt(version3, 4, 3);
    Bytes noneUsed = good;
    noneUsed[8 + 6] = 0; // the used bytes follow the header and the version
    noneUsed[8 + 8] = 0;
    const struct
    {
        const char* pszName;
        Bytes file;
        const char* pszText;
    } rows[] = {
        {"out-of-range gain in a used preset", badGain, LIBRARY_CORRUPT},
        {"version 3", version3, UNRECOGNISED},
        {"no preset used", noneUsed, NO_PRESETS},
        {"cut short", vecCutTo(good, good.size() - 1), LIBRARY_CORRUPT},
        {"a byte too many",
         [&]
         {
             Bytes x = good;
             // A load must use the file up to its last byte: one left over is refused just like
             // one missing.
             x.push_back(0);
             return x;
         }(),
         LIBRARY_CORRUPT},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszName);
        // The device's own preset has to survive each refusal, so a file must be judged as a whole
        // before any of it reaches the device.
        other().m_abPresetUsed[50] = 1;
        other().m_acPresetMemInfo[50].vSetName(CXPString("Kept"));
        EXPECT_FALSE(other().bLoadLibraryFile(strWrite("bad.tqw57lib", row.file)));
        EXPECT_TRUE(bLastAlertSays(row.pszText));
        EXPECT_EQ(other().m_abPresetUsed[50], 1);
        // The file marks this preset as used in every row but the one without used presets. A 1
        // here would mean that flags were taken over before the file was judged.
        EXPECT_EQ(other().m_abPresetUsed[6], 0);
        EXPECT_EQ(other().m_acPresetMemInfo[50].strGetName().sGetString(), "Kept");
        EXPECT_TRUE(vecTakeQueued(other()).empty());
    }
}

TEST_F(RZ7Files, ARefusedPresetFileChangesNothing)
{
    ASSERT_TRUE(d().vSavePresetFile(strPath("good.tqw57pre")));
    const Bytes good = vecRead(strPath("good.tqw57pre"));
    Bytes badGain = good;
    // Header word, record, set version and the gain's leading word: 4 + 516 + 4 + 4 = 528.
    vPutAt(badGain, 4 + 516 + 4 + 4, 99999); // channel 0's gain
    Bytes badRecord = good;
    // The record's version comes right after the header word. In a preset file a wrong one counts
    // as corrupt settings, not as an unrecognised file.
    vPutAt(badRecord, 4, 2); // record version 2
    // The cut at 300 bytes falls inside the record, which ends at 520, so the set is not even
    // reached.
    for (const Bytes& file : {badGain, badRecord, vecCutTo(good, 300)})
    {
        // Values unlike the defaults and unlike the file's, so a partial load or a reset would
        // both be seen.
        other().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain = -100;
        other().m_cDeviceInfo.ucActivePreset = 2;
        EXPECT_FALSE(other().vLoadPresetFile(strWrite("bad.tqw57pre", file)));
        EXPECT_TRUE(bLastAlertSays(SETTINGS_CORRUPT));
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, -100);
        EXPECT_EQ(other().m_cDeviceInfo.ucActivePreset, 2);
        EXPECT_TRUE(vecTakeQueued(other()).empty());
    }
}

TEST_F(RZ7Files, ALockedPresetKeepsItsPasswordEncodedAndOpensWithItsLocksOrWithItsPassword)
{
    vMakeDistinct(d().m_cCurrentMemInfo, d().m_cCurrentProcObjs);
    // The locks are put on a copy, and that copy is what the save is given. The device's current
    // settings must come through the save without a lock.
    auto pcLocked = std::make_unique<CRZ7ProcObjSet>(d().m_cCurrentProcObjs);
    pcLocked->m_cLimiter[2].m_ucLockByte = 0x80;
    pcLocked->m_cChannelGain[10].m_ucLockByte = 0x80;
    ASSERT_TRUE(d().vSaveLockedPresetFile(strPath("a.tqw57lpre"), *pcLocked, d().m_cCurrentMemInfo,
                                          CXPString("open sesame")));
    // The header word, then version 1 of the locked format. The stored password stands between
    // these and the record, so where the record begins depends on the password's length.
    Bytes expected = {2, 0, 0, 0, 1, 0, 0, 0};
    // The password as an own string: int32 1, its length, then "b3BkktNgJHFgqZC=".
    vI32(expected, 1);
    vI32(expected, 16);
    for (char c : std::string("b3BkktNgJHFgqZC="))
        expected.push_back(static_cast<uint8_t>(c));
    vAppend(expected, vecRecordBytes(d().m_cCurrentMemInfo));
    vAppend(expected, vecSetBytes(*pcLocked));
    EXPECT_EQ(vecRead(strPath("a.tqw57lpre")), expected);
    // The device's own settings keep no lock.
    EXPECT_FALSE(d().m_cCurrentProcObjs.bHasLockedParameters());

    // Without Shift: the file's locks, no password asked.
    ASSERT_TRUE(other().vLoadLockedPresetFileNoPassword(strPath("a.tqw57lpre")));
    // The lock byte has to arrive as it was saved, since opening without a password must not
    // unlock anything.
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cLimiter[2].m_ucLockByte, 0x80);
    EXPECT_EQ(other().m_cCurrentMemInfo.strGetName().sGetString(), "Show");
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(other())).size(), 8u);

    // With Shift: a cancelled, wrong or empty password changes nothing; the right one clears every lock.
    m_pcOther = std::make_unique<CRZ7Device>(nullptr, 501, 6, CXPString("Other"));
    const struct
    {
        const char* pszName;
        // False is a cancelled window. The cancelled row types the right password, so the answer
        // alone is what stops the load.
        bool bAnswer;
        std::string strTyped;
        bool bLoaded;
        // Null means that no alert may appear: cancelling is silent, a password that fails is
        // reported.
        const char* pszAlert;
    } rows[] = {
        {"cancelled", false, "open sesame", false, nullptr},
        {"wrong", true, "open Sesame", false, PASSWORD_INCORRECT},
        {"empty", true, "", false, PASSWORD_INCORRECT},
        {"right", true, "open sesame", true, nullptr},
    };
    const std::string strBefore = other().m_cCurrentMemInfo.strGetName().sGetString();
    // The order of the rows matters. The one that loads comes last, because the others compare the
    // name with the one held before the loop.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszName);
        const size_t nAlerts = m_cPlatform.vecAlertTexts().size();
        // The reader gets the password through a callback: it fills in the text and returns
        // whether the user accepted. A test can so stand in for the window.
        const bool bLoaded = rz7files::bLoadLockedPresetWithPassword(other(), strPath("a.tqw57lpre"),
                                                                     [&](std::string& s)
                                                                     {
                                                                         s = row.strTyped;
                                                                         return row.bAnswer;
                                                                     });
        EXPECT_EQ(bLoaded, row.bLoaded);
        EXPECT_EQ(m_cPlatform.vecAlertTexts().size(), nAlerts + (row.pszAlert ? 1 : 0));
        if (row.pszAlert)
            EXPECT_TRUE(bLastAlertSays(row.pszAlert));
        EXPECT_EQ(other().m_cCurrentMemInfo.strGetName().sGetString(), row.bLoaded ? "Show" : strBefore);
        EXPECT_EQ(vecTakeQueued(other()).size(), row.bLoaded ? 8u : 0u);
    }
    EXPECT_FALSE(other().m_cCurrentProcObjs.bHasLockedParameters());
    // Clearing the locks must leave the values alone: this gain is still the one from the file.
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[12].m_lGain, -1200);
}

TEST_F(RZ7Files, ALockedPresetThatCannotBeOpenedIsRefusedBeforeAnyPasswordIsAsked)
{
    ASSERT_TRUE(d().vSaveLockedPresetFile(strPath("a.tqw57lpre"), d().m_cCurrentProcObjs,
                                          d().m_cCurrentMemInfo, CXPString("pw")));
    const Bytes good = vecRead(strPath("a.tqw57lpre"));
    Bytes version2 = good;
    vPutAt(version2, 4, 2);
    Bytes badGain = good;
    // The 12 is the stored password: its leading word, its length and four characters. The gain is
    // then at 8 + 12 + 516 + 4 + 4 = 544, and a longer password would move it.
    vPutAt(badGain, 8 + 12 + 516 + 4 + 4, 99999);
    // A stored text of "=" decodes to nothing: no typed password opens it, an empty one neither.
    Bytes emptyPassword = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, '='};
    // Everything behind the stored password is copied from the good file, so the password is the
    // one thing that can cause the refusal.
    emptyPassword.insert(emptyPassword.end(), good.begin() + 8 + 12, good.end());
    const struct
    {
        const char* pszName;
        Bytes file;
        const char* pszAlert;
        // Version and settings are judged before the window opens, so a file that cannot load does
        // not ask for a password first. The third file has valid contents and is refused only
        // after the user has answered.
        bool bAsked;
    } rows[] = {
        {"version 2", version2, UNRECOGNISED, false},
        {"out-of-range gain", badGain, SETTINGS_CORRUPT, false},
        {"stored password decodes to nothing", emptyPassword, PASSWORD_INCORRECT, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszName);
        bool bAsked = false;
        EXPECT_FALSE(rz7files::bLoadLockedPresetWithPassword(other(), strWrite("bad.tqw57lpre", row.file),
                                                             [&](std::string& s)
                                                             {
                                                                 // Notes that the window was opened and answers with
                                                                 // an accepted empty text. For the third file that
                                                                 // equals what the stored text decodes to, and it
                                                                 // must still be refused.
                                                                 bAsked = true;
                                                                 s.clear();
                                                                 return true;
                                                             }));
        EXPECT_EQ(bAsked, row.bAsked);
        EXPECT_TRUE(bLastAlertSays(row.pszAlert));
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strTitle, "Error");
        EXPECT_TRUE(vecTakeQueued(other()).empty());
    }
    // Opened without Shift, a file of another version is refused too, and nothing is sent again.
    other().m_cDeviceInfo.ucActivePreset = 4;
    // This path asks for no password but judges the version just the same, and the active preset
    // must stay as it was.
    EXPECT_FALSE(other().vLoadLockedPresetFileNoPassword(strWrite("v2.tqw57lpre", version2)));
    EXPECT_TRUE(bLastAlertSays(UNRECOGNISED));
    EXPECT_EQ(other().m_cDeviceInfo.ucActivePreset, 4);
    EXPECT_TRUE(vecTakeQueued(other()).empty());
}

TEST_F(RZ7Files, AnOutputChannelFileHoldsOneOutputAndLoadsIntoItsLinkedOutputs)
{
    vMakeDistinct(d().m_cCurrentMemInfo, d().m_cCurrentProcObjs);
    const CRZ7ProcObjSet& s = d().m_cCurrentProcObjs;
    // Channel 12 is output index 4. Gains and delays are indexed by channel, the limiter, the
    // filters and the second gain by output, hence the 12 and the 4 below.
    ASSERT_TRUE(d().vSaveOutputChannelFile(12, strPath("a.tqw57opc")));
    Bytes expected = {2, 0, 0, 0, 2, 0, 0, 0};
    vAppend(expected, vecArchivedGain(-1200, 0, 0));
    vAppend(expected, vecObjectBytes(s.m_cDelay[12]));
    vAppend(expected, vecObjectBytes(s.m_cLimiter[4]));
    for (uint32_t b = 0; b < 16; ++b)
        vAppend(expected, vecObjectBytes(s.m_cOutputPEQ[4 * 16 + b]));
    vAppend(expected, vecObjectBytes(s.m_cOutputHighPass[4]));
    vAppend(expected, vecObjectBytes(s.m_cOutputLowPass[4]));
    // The second gain closes the file, and it is what version 2 has over version 1.
    vAppend(expected, vecArchivedGain(-250, 0, 0));
    EXPECT_EQ(vecRead(strPath("a.tqw57opc")), expected);
    // Channel 7 is an input and has no output settings to save, so the save reports failure.
    EXPECT_FALSE(d().vSaveOutputChannelFile(7, strPath("input.tqw57opc")));

    // Channels 9 and 10 linked (outputs 1 and 2): both take the file, each its own limiter headroom.
    other().m_cCurrentMemInfo.aucLinkMask[9] = 0x06;
    other().m_cCurrentMemInfo.aucLinkMask[10] = 0x06;
    // The file comes from this family's own writer, so the TQN29 reader is shown to accept the
    // same layout.
    ASSERT_TRUE(other().vLoadTQN29OutputChannelFile(9, strPath("a.tqw57opc")));
    const CRZ7ProcObjSet& o = other().m_cCurrentProcObjs;
    for (uint32_t out : {1u, 2u})
    {
        SCOPED_TRACE(out);
        EXPECT_EQ(o.m_cChannelGain[8 + out].m_lGain, -1200);
        EXPECT_EQ(o.m_cOutputEQGain[out].m_lGain, -250);
        EXPECT_EQ(o.m_cOutputPEQ[out * 16 + 15].m_ulFrequency, 200000u);
    }
    // Channels 8 and 11 lie on either side of the linked pair and must keep their gains, so the
    // mask's bits may not be taken one place off.
    EXPECT_EQ(o.m_cChannelGain[8].m_lGain, 0);
    EXPECT_EQ(o.m_cChannelGain[11].m_lGain, 0);
    const std::vector<CQueued> q = vecTakeQueued(other());
    // Blocks alone go out, with no record message before them: an output channel file holds
    // neither names nor links.
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{126, 126, 126}));
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 5u);
    EXPECT_EQ(ulAt(q[1].payload.data(), 4), 6u);
    EXPECT_EQ(ulAt(q[2].payload.data(), 4), 2u);

    // Version 1 has no second gain: the outputs keep theirs.
    Bytes v1(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(vecArchivedGain(0, 0, 0).size()));
    vPutAt(v1, 4, 1);
    m_pcOther = std::make_unique<CRZ7Device>(nullptr, 501, 6, CXPString("Other"));
    // Only channel 9 is given the pair's mask. The mask of the channel that is loaded decides who
    // takes the file, so channel 10 gets the gain although its own mask still names itself alone.
    other().m_cCurrentMemInfo.aucLinkMask[9] = 0x06;
    // Two different values, so that resetting both outputs, or copying one output's gain to the
    // other, would be noticed.
    other().m_cCurrentProcObjs.m_cOutputEQGain[1].m_lGain = -100;
    other().m_cCurrentProcObjs.m_cOutputEQGain[2].m_lGain = -200;
    ASSERT_TRUE(other().vLoadOutputChannelFile(9, strWrite("v1.tqw57opc", v1)));
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[10].m_lGain, -1200);
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cOutputEQGain[1].m_lGain, -100);
    EXPECT_EQ(other().m_cCurrentProcObjs.m_cOutputEQGain[2].m_lGain, -200);

    // Refused: another version, cut short, a byte too many, a gain out of range.
    Bytes v3 = expected;
    vPutAt(v3, 4, 3);
    Bytes badGain = expected;
    // Two words of header and version and the gain's own leading word come first, which puts its
    // value at offset 12.
    vPutAt(badGain, 12, 99999);
    for (const Bytes& file : {v3, vecCutTo(expected, expected.size() - 2), badGain,
                              [&]
                              {
                                  Bytes x = expected;
                                  x.push_back(0);
                                  return x;
                              }()})
    {
        // Empties the queue of the version 1 load, or its messages would look as if the refused
        // file had sent them.
        vecTakeQueued(other());
        // The whole set is compared as bytes, so a single object written before the refusal would
        // show.
        const Bytes before = vecSetBytes(other().m_cCurrentProcObjs);
        EXPECT_FALSE(other().vLoadOutputChannelFile(9, strWrite("bad.tqw57opc", file)));
        EXPECT_EQ(vecSetBytes(other().m_cCurrentProcObjs), before);
        EXPECT_TRUE(vecTakeQueued(other()).empty());
    }
}

TEST_F(RZ7Files, AnRZ6OutputChannelFileResetsTheSecondGainAndSaysWhenItNamedAFIRFile)
{
    CRZ7ProcObjSet cSource;
    d().vInitSettingsSet(cSource);
    cSource.m_cChannelGain[8].m_lGain = -900;
    cSource.m_cOutputLowPass[0].m_ulFrequency = 1500000;
    // Version 3: the objects, 1024 taps and a FIR file name.
    const auto vecFile = [&](int32_t lVersion, const std::string& strFIR)
    {
        Bytes b = {2, 0, 0, 0};
        vI32(b, lVersion);
        vAppend(b, vecArchivedGain(-900, 0, 0));
        vAppend(b, vecObjectBytes(cSource.m_cDelay[8]));
        vAppend(b, vecObjectBytes(cSource.m_cLimiter[0]));
        for (uint32_t k = 0; k < 16; ++k)
            vAppend(b, vecObjectBytes(cSource.m_cOutputPEQ[k]));
        vAppend(b, vecObjectBytes(cSource.m_cOutputHighPass[0]));
        vAppend(b, vecObjectBytes(cSource.m_cOutputLowPass[0]));
        // Version 3 adds 1024 words and a name behind the same objects. The reader has to get past
        // them for the file to be used up, although this family does not load the coefficients.
        if (lVersion == 3)
        {
            for (int k = 0; k < 1024; ++k)
                vI32(b, k);
            // A stored string is a word of 1, its length and its characters. An empty name is
            // therefore still eight bytes, and leaving them out would make the file too short.
            vI32(b, 1);
            vI32(b, static_cast<int32_t>(strFIR.size()));
            b.insert(b.end(), strFIR.begin(), strFIR.end());
        }
        return b;
    };
    const struct
    {
        int32_t lVersion;
        std::string strFIR;
        // Coefficients alone do not bring up the message. It appears only when the file also names
        // where they came from, so the version 3 row with an empty name stays silent.
        bool bTold;
    } rows[] = {{3, "room.txt", true}, {3, "", false}, {0, "", false}, {2, "", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lVersion);
        m_pcOther = std::make_unique<CRZ7Device>(nullptr, 501, 6, CXPString("Other"));
        // Unlike the default, so the check below can tell a reset from a value left alone. A
        // version 1 file of the RZ7 keeps this gain, while an RZ6 file resets it.
        other().m_cCurrentProcObjs.m_cOutputEQGain[3].m_lGain = -500;
        const size_t nAlerts = m_cPlatform.vecAlertTexts().size();
        ASSERT_TRUE(
            other().vLoadRZ6OutputChannelFile(11, strWrite("a.rz6opc", vecFile(row.lVersion, row.strFIR))));
        // Channel 11 is output index 3, so the objects taken from output 0 of the source have to
        // land at index 3 of the output arrays.
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cChannelGain[11].m_lGain, -900);
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cOutputLowPass[3].m_ulFrequency, 1500000u);
        EXPECT_EQ(other().m_cCurrentProcObjs.m_cOutputEQGain[3].m_lGain, cSource.m_cOutputEQGain[3].m_lGain);
        EXPECT_EQ(m_cPlatform.vecAlertTexts().size(), nAlerts + (row.bTold ? 1 : 0));
        if (row.bTold)
            EXPECT_TRUE(bLastAlertSays(FIR_NOT_LOADED));
    }
    EXPECT_FALSE(other().vLoadRZ6OutputChannelFile(11, strWrite("v4.rz6opc",
                                                                [&]
                                                                {
                                                                    // A complete version 3 body with only its version
                                                                    // word changed, so nothing but the number 4 can be
                                                                    // the reason for the refusal.
                                                                    Bytes b = vecFile(3, "");
                                                                    vPutAt(b, 4, 4);
                                                                    return b;
                                                                }())));
}

TEST_F(RZ7Files, AnRZ6PresetGivesInputsFourToSevenTheDefaultsAndMutesTheirCrossPoints)
{
    RZ6DeviceMemoryInfo r;
    r.vSetName(CXPString("Old Show"));
    r.vSetChannelName(1, CXPString("Mic"));
    // With four inputs the outputs of an RZ6 start at channel 4, so channel 5 is output index 1.
    // In the RZ7 that output is channel 9, where this name is expected below.
    r.vSetChannelName(5, CXPString("Zone 2"));
    r.vSetDefaultLinks();
    r.ucLinks[4] = 0x03; // outputs 1 and 2 linked
    r.ucLinks[5] = 0x03;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    // The RZ6's objects where the RZ7 has them, at the RZ7's defaults but for a few values.
    CRZ7ProcObjSet cDefaults;
    d().vInitSettingsSet(cDefaults);
    for (uint32_t i = 0; i < 4; ++i)
    {
        pcSet->m_cCompressor[i] = cDefaults.m_cCompressor[i];
        // The RZ6 has three bands here for each input and the RZ7 two. The third has no
        // counterpart and borrows the values of the first.
        for (uint32_t b = 0; b < 3; ++b)
        {
            pcSet->m_cInputDEQ[i * 3 + b].vSetThresholdOffset(2200);
            pcSet->m_cInputDEQ[i * 3 + b] = cDefaults.m_cInputDEQ[i * 2 + (b < 2 ? b : 0)];
        }
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        pcSet->m_cLimiter[o].vSetThresholdOffset(2200);
        pcSet->m_cLimiter[o] = cDefaults.m_cLimiter[o];
    }
    pcSet->m_cChannelGain[1].m_lGain = -300;        // input 1
    pcSet->m_cChannelGain[5].m_lGain = -400;        // output 1
    pcSet->m_cMatrixGain[2 * 8 + 1].m_lGain = -500; // input 2 to output 1
    pcSet->m_cInputDEQ[1 * 3 + 1].m_ulFrequency = 50000;
    // Guards the set-up: a set already out of range would make the load below fail for a reason
    // this part does not test.
    ASSERT_TRUE(pcSet->bIsValid());
    Bytes file = {2, 0, 0, 0};
    vAppend(file, vecStoredBody([&](CXPArchive& ar) { r.vSerialize(ar); }));
    vAppend(file, vecStoredBody([&](CXPArchive& ar) { pcSet->vSerialize(ar); }));

    other().m_cCurrentProcObjs.m_cChannelGain[6].m_lGain = -1000; // input 6: back to its default
    other().m_cDeviceInfo.ucActivePreset = 5;
    ASSERT_TRUE(other().vLoadRZ6PresetFile(strWrite("a.rz6pre", file)));
    const CRZ7ProcObjSet& s = other().m_cCurrentProcObjs;
    EXPECT_EQ(s.m_cChannelGain[1].m_lGain, -300);
    // The output moves from channel 4 + 1 to channel 8 + 1. Inputs keep their numbers, so the gain
    // of input 1 stays on channel 1.
    EXPECT_EQ(s.m_cChannelGain[9].m_lGain, -400);
    EXPECT_EQ(s.m_cMatrixGain[2 * 8 + 1].m_lGain, -500);
    // Entry 1 * 3 + 1 = 4 of the old set arrives at entry 1 * 2 + 1 = 3, because the bands are
    // laid out anew for two per input.
    EXPECT_EQ(s.m_cInputDEQ[1 * 2 + 1].m_ulFrequency, 50000u);
    EXPECT_EQ(s.m_cChannelGain[6].m_lGain, cDefaults.m_cChannelGain[6].m_lGain);
    // Rows 0-3 keep the mutes of the file. Rows 4-7 must be muted throughout, even where input 4
    // meets output 4, which a new RZ7 has open.
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t o = 0; o < 8; ++o)
            EXPECT_EQ((s.m_cMatrixGain[i * 8 + o].m_ucFlags & 1) != 0,
                      i >= 4 || (pcSet->m_cMatrixGain[i * 8 + o].m_ucFlags & 1) != 0)
                << i << "->" << o;
    const RZ7DeviceMemoryInfo& m = other().m_cCurrentMemInfo;
    EXPECT_EQ(m.strGetName().sGetString(), "Old Show");
    EXPECT_EQ(m.strGetChannelName(1).sGetString(), "Mic");
    EXPECT_EQ(m.strGetChannelName(9).sGetString(), "Zone 2");
    // Masks count bits within the outputs, so 0x03 keeps its value while its entry moves from 5 to
    // 9.
    EXPECT_EQ(m.aucLinkMask[9], 0x03);
    EXPECT_EQ(other().m_cDeviceInfo.ucActivePreset, 0);
    EXPECT_EQ(vecTakeQueued(other()).size(), 8u);

    // The same as a library preset keeps the default cross-points of inputs 4-7 and takes the
    // record's words; a used preset out of range refuses the library.
    r.ulRecallFlags = 0x0E;
    r.ucRoutingMode = 2;
    // Same frame as the RZ7's own version 2 library: two words, a hundred flags, then the presets.
    // Here the presets are in the RZ6's form.
    Bytes lib = {2, 0, 0, 0, 2, 0, 0, 0};
    for (uint32_t p = 0; p < 100; ++p)
        lib.push_back(p == 3 ? 1 : 0);
    for (uint32_t p = 0; p < 100; ++p)
    {
        vAppend(lib, vecStoredBody([&](CXPArchive& ar) { r.vSerialize(ar); }));
        vAppend(lib, vecStoredBody([&](CXPArchive& ar) { pcSet->vSerialize(ar); }));
    }
    ASSERT_TRUE(other().bLoadRZ6LibraryFile(strWrite("a.rz6lib", lib)));
    EXPECT_EQ(other().m_abPresetUsed[3], 1);
    EXPECT_EQ(other().m_abPresetUsed[4], 0);
    const CRZ7ProcObjSet& p3 = other().m_acPresetProcObjs[3];
    EXPECT_EQ(p3.m_cChannelGain[9].m_lGain, -400);
    // Not muted as the single preset's would be: a default is expected here, so a change to one of
    // the two conversions should not be carried over to the other unchecked.
    EXPECT_EQ(p3.m_cMatrixGain[5 * 8 + 1].m_ucFlags, cDefaults.m_cMatrixGain[5 * 8 + 1].m_ucFlags);
    EXPECT_EQ(other().m_acPresetMemInfo[3].ulRecallFlags, 0x0Eu);
    EXPECT_EQ(other().m_acPresetMemInfo[3].ucRoutingMode, 2);
    // One used preset in a file of a hundred, by the same count as for the RZ7's own library: 6 *
    // 1 + 100 = 106.
    EXPECT_EQ(other().m_ulNetSectionsExpected, 6u + 100);
    vecTakeQueued(other());
    Bytes bad = lib;
    // Both lengths are measured from the bytes at hand, since the RZ6's record and set have sizes
    // of their own and the RZ7's 516 need not apply.
    const size_t nRecord = vecStoredBody([&](CXPArchive& ar) { r.vSerialize(ar); }).size();
    const size_t nPreset = (lib.size() - 108) / 100;
    // Index 3 is the one preset marked used, so the bad gain falls where it counts. Past its
    // record, the two fours are again the set's version and the gain's leading word.
    vPutAt(bad, 108 + 3 * nPreset + nRecord + 4 + 4, 99999); // preset 4's channel 0 gain
    EXPECT_FALSE(other().bLoadRZ6LibraryFile(strWrite("bad.rz6lib", bad)));
    EXPECT_TRUE(bLastAlertSays(LIBRARY_CORRUPT));
    EXPECT_TRUE(vecTakeQueued(other()).empty());
}
