// The TQN29 family's files: the output channel, library, preset and locked preset files against bytes
// written out from their layouts, loads that change nothing unless the file is whole, what a load
// sends to the unit, and the commands that open the file choosers.

#include "TQN29DeviceFixture.h"

#include <algorithm>
#include <functional>

using namespace tqn29test;

namespace
{

// Object records of the archive: a gain 18 bytes, a delay 13, a filter 22, a limiter 29.
Bytes vecArchivedDelay(uint32_t ulDelay, uint8_t ucLock)
{
    Bytes v;
    vI32(v, 1);
    vU32(v, ulDelay);
    vU32(v, 0);
    vU8(v, ucLock);
    return v;
}

Bytes vecArchivedFilter(int32_t lGain, uint32_t ulFrequency, uint32_t ulQ, uint32_t ulType, uint8_t ucBypass,
                        uint8_t ucLock)
{
    Bytes v;
    vI32(v, 1);
    vI32(v, lGain);
    vU32(v, ulFrequency);
    vU32(v, ulQ);
    vU32(v, ulType);
    vU8(v, ucBypass);
    vU8(v, ucLock);
    return v;
}

// Threshold, attack, release, clip threshold, clip release, automatic flag, lock byte.
Bytes vecArchivedLimiter(int32_t lThreshold, uint32_t ulAttack, uint32_t ulRelease, uint8_t ucLock)
{
    Bytes v;
    vI32(v, 1);
    vI32(v, lThreshold);
    vU32(v, ulAttack);
    vU32(v, ulRelease);
    vI32(v, 600);
    vU32(v, 8);
    vU32(v, 0);
    vU8(v, ucLock);
    return v;
}

// The objects of an output channel file after its version word, in the file's order; the offset gain
// only from version 2 on.
Bytes vecSampleOutputObjects(bool bOffsetGain)
{
    Bytes v = vecArchivedGain(-600, 1, 0) + vecArchivedDelay(960, 0) + vecArchivedLimiter(-1200, 5000, 16, 0);
    for (uint32_t b = 0; b < 16; ++b)
        v = v + vecArchivedFilter(-100 * int32_t(b), 10000 + 1000 * b, 140, 0, 0, b == 4 ? 1 : 0);
    v = v + vecArchivedFilter(0, 8000, 71, 3, 0, 0) + vecArchivedFilter(0, 1800000, 71, 4, 1, 0);
    if (bOffsetGain)
        v = v + vecArchivedGain(-250, 0, 0);
    return v;
}

Bytes vecOutputChannelFile(int32_t lVersion, bool bOffsetGain)
{
    Bytes v;
    vI32(v, 2); // the archive's header
    vI32(v, lVersion);
    return v + vecSampleOutputObjects(bOffsetGain);
}

using TQN29Files = TQN29DeviceFixture;

} // namespace

// ---- Output channel files ----------------------------------------------------------------------------

TEST_F(TQN29Files, OutputChannelFileHoldsOneOutputsObjectsInItsOrder)
{
    vWriteFile(cPath("in.tqn29opc"), vecOutputChannelFile(2, true));
    ASSERT_TRUE(d().bLoadOutputChannelFile(4, strPath("in.tqn29opc")));
    EXPECT_EQ(s().m_cOutputGain[4].m_lGain, -600);
    EXPECT_EQ(s().m_cDelay[4].m_ulDelay, 960u);
    EXPECT_EQ(s().m_cPEQ[4 * 16 + 4].m_ucLockByte, 1);
    EXPECT_EQ(s().m_cLPF[4].m_ulFrequency, 1800000u);
    EXPECT_EQ(s().m_cOffsetGain[4].m_lGain, -250);
    // Saved again: 8 + 18 + 13 + 29 + 18 x 22 + 18 bytes, the same as written out.
    ASSERT_TRUE(d().bSaveOutputChannelFile(4, strPath("out.tqn29opc")));
    const Bytes saved = vecReadFile(cPath("out.tqn29opc"));
    EXPECT_EQ(saved.size(), 482u);
    EXPECT_EQ(saved, vecOutputChannelFile(2, true));
}

// The file goes into the lowest output of the group, the others take a copy; a version 1 file
// leaves the offset gains alone; the RZ7 family's file loads the same way; output sections then the
// delays are sent.
TEST_F(TQN29Files, OutputChannelFileFillsTheLinkGroupFromItsLowestOutput)
{
    struct
    {
        const char* pszCase;
        std::vector<uint32_t> group;
        uint32_t ulTarget;
        int32_t lVersion;
        bool bRZ7;
    } const cases[] = {
        {"outputs 3, 7, 12 into output 3", {2, 6, 11}, 2, 2, false},
        {"outputs 7 and 12 into output 12", {6, 11}, 11, 2, false},
        {"version 1", {2, 6, 11}, 6, 1, false},
        {"RZ7 file", {6, 11}, 11, 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        d().m_cCurrentProcObjs = CTQN29ProcObjSet();
        for (uint32_t o = 0; o < 16; ++o)
        {
            d().m_sCurrentMemoryInfo.aulLinkMask[o] = 1u << o;
            s().m_cOffsetGain[o].m_lGain = -10 - int32_t(o);
        }
        vLink(c.group);
        vecTakeSteps();
        const char* pszName = c.bRZ7 ? "in.tqw57opc" : "in.tqn29opc";
        vWriteFile(cPath(pszName), vecOutputChannelFile(c.lVersion, c.lVersion == 2));
        ASSERT_TRUE(c.bRZ7 ? d().bLoadRZ7OutputChannelFile(c.ulTarget, strPath(pszName))
                           : d().bLoadOutputChannelFile(c.ulTarget, strPath(pszName)));
        for (uint32_t o = 0; o < 16; ++o)
        {
            const bool bInGroup = std::find(c.group.begin(), c.group.end(), o) != c.group.end();
            EXPECT_EQ(s().m_cOutputGain[o].m_lGain, bInGroup ? -600 : 0) << o;
            EXPECT_EQ(s().m_cPEQ[o * 16 + 15].m_ulFrequency, bInGroup ? 25000u : s().m_cPEQ[0].m_ulFrequency)
                << o;
            const int32_t lOffset = bInGroup && c.lVersion == 2 ? -250 : -10 - int32_t(o);
            EXPECT_EQ(s().m_cOffsetGain[o].m_lGain, lOffset) << o;
        }
        EXPECT_EQ(vecTakeSteps(), (std::vector<std::string>{"S0.6", "S0.7", "S0.8", "S0.9", "S0.0"}));
    }
}

TEST_F(TQN29Files, OutputChannelFilesThatAreNotWholeChangeNothing)
{
    Bytes outOfRange = vecOutputChannelFile(2, true);
    vPutAt(outOfRange, 8 + 4, static_cast<uint32_t>(90000)); // a gain of +900 dB
    const struct
    {
        const char* pszCase;
        Bytes file;
    } bad[] = {
        {"version 3", vecOutputChannelFile(3, true)},
        {"version 0", vecOutputChannelFile(0, true)},
        {"cut short", vecCutTo(vecOutputChannelFile(2, true), 300)},
        {"version 2 without the offset gain", vecOutputChannelFile(2, false)},
        {"bytes after the objects", vecOutputChannelFile(1, true)},
        {"a value out of range", outOfRange},
        {"empty", Bytes()},
    };
    const Bytes before = vecCurrentBytes();
    for (const auto& b : bad)
    {
        SCOPED_TRACE(b.pszCase);
        vWriteFile(cPath("bad.tqn29opc"), b.file);
        EXPECT_FALSE(d().bLoadOutputChannelFile(3, strPath("bad.tqn29opc")));
        EXPECT_EQ(vecCurrentBytes(), before);
        EXPECT_EQ(vecTakeSteps(), std::vector<std::string>{});
    }
    EXPECT_FALSE(d().bLoadOutputChannelFile(16, strPath("bad.tqn29opc")));
    EXPECT_GE(m_cPlatform.vecAlerts().size(), std::size(bad));
}

// ---- Library -------------------------------------------------------------------------------------------

namespace
{
constexpr size_t TQN29_RECORD_ARCHIVE = 516;
constexpr size_t TQN29_SET_ARCHIVE = 4 + 16 * (18 + 13) + 16 * (16 * 22 + 22 + 22 + 18 + 29 + 18 + 16 * 18);
constexpr size_t TQN29_SLOT = TQN29_RECORD_ARCHIVE + TQN29_SET_ARCHIVE;
constexpr size_t TQN29_LIBRARY_SIZE = 4 + 4 + 100 + 30 * TQN29_SLOT;
} // namespace

TEST_F(TQN29Files, LibraryIsVersionFlagsThenThirtySlotsOfRecordAndImage)
{
    for (uint32_t p : {0u, 4u, 29u})
    {
        d().m_abPresetUsed[p] = 1;
        d().m_acPresetMemInfo[p].vSetName(CXPString("Show " + std::to_string(p)));
        d().m_acPresetProcObjs[p].m_cOutputGain[1].m_lGain = -100 - int32_t(p);
    }
    ASSERT_TRUE(d().bSaveLibraryFile(strPath("a.tqn29lib")));
    const Bytes v = vecReadFile(cPath("a.tqn29lib"));
    ASSERT_EQ(v.size(), TQN29_LIBRARY_SIZE);
    Bytes head;
    vI32(head, 2);
    vI32(head, 1);
    Bytes flags(100, 0);
    flags[0] = flags[4] = flags[29] = 1;
    EXPECT_EQ(vecSliceOf(v, 0, 108), head + flags);
    // Slot 4: its record (version 1, the name), then its image (version 1, output 0's gain and delay,
    // output 1's gain).
    const size_t nSlot4 = 108 + 4 * TQN29_SLOT;
    Bytes name;
    vI32(name, 1);
    vText(name, "Show 4", 64);
    EXPECT_EQ(vecSliceOf(v, nSlot4, 68), name);
    const size_t nImage4 = nSlot4 + TQN29_RECORD_ARCHIVE;
    EXPECT_EQ(ulAt(v.data(), nImage4), 1u);
    EXPECT_EQ(vecSliceOf(v, nImage4 + 4 + 31, 18), vecArchivedGain(-104, 0, 0));

    // Read back into another device: the same thirty records, images and flags.
    auto pcOther = std::make_unique<CTQN29Device>(m_pcCore.get(), 505, 46, CXPString("Other"));
    ASSERT_TRUE(pcOther->bLoadLibraryFile(strPath("a.tqn29lib")));
    ASSERT_TRUE(pcOther->bSaveLibraryFile(strPath("b.tqn29lib")));
    EXPECT_EQ(vecReadFile(cPath("b.tqn29lib")), v);
    EXPECT_EQ(pcOther->m_acPresetMemInfo[29].strGetName().sGetString(), "Show 29");
    EXPECT_EQ(pcOther->m_abPresetUsed[4], 1);
    EXPECT_EQ(pcOther->m_abPresetUsed[5], 0);
}

// Three used presets: each sent as its record and ten sections, the other 27 deleted on the unit
// (each delete kept beside the others), 57 acknowledgements awaited. A flag byte of 2 marks a preset
// like 1 and is kept as 1; flags past the thirty slots are not taken.
TEST_F(TQN29Files, LibraryLoadSendsUsedPresetsAndDeletesTheRest)
{
    for (uint32_t p : {1u, 2u, 20u})
        d().m_abPresetUsed[p] = 1;
    d().m_acPresetProcObjs[2].m_cDelay[3].m_ulDelay = 4800;
    ASSERT_TRUE(d().bSaveLibraryFile(strPath("a.tqn29lib")));
    Bytes v = vecReadFile(cPath("a.tqn29lib"));
    v[8 + 2] = 2;
    v[8 + 50] = 1;
    vWriteFile(cPath("a.tqn29lib"), v);
    d().m_abPresetUsed.fill(0);
    d().m_abPresetUsed[7] = 1;
    d().m_sDeviceInfo.ucActivePreset = 8;
    vecTakeSteps();

    ASSERT_TRUE(d().bLoadLibraryFile(strPath("a.tqn29lib")));
    const std::vector<CQueued> queued = vecTakeQueued(d());
    std::vector<std::string> expected;
    for (uint32_t p = 0; p < 30; ++p)
    {
        if (p == 1 || p == 2 || p == 20)
            for (const std::string& step : vecImageSteps(p + 1))
                expected.push_back(step);
        else
            expected.push_back("D" + std::to_string(p));
    }
    EXPECT_EQ(vecSteps(queued), expected);
    for (const CQueued& q : queued)
        if (q.lMethod == 116)
        {
            EXPECT_TRUE(q.bNoRepeatCheck);
            EXPECT_EQ(q.lTimeout, 100);
        }
    EXPECT_EQ(d().m_ulNetSectionsExpected, 57u);
    EXPECT_EQ(d().m_ulNetSectionsReceived, 0u);
    for (uint32_t p = 0; p < 30; ++p)
        EXPECT_EQ(d().m_abPresetUsed[p], (p == 1 || p == 2 || p == 20) ? 1 : 0) << p;
    EXPECT_EQ(d().m_acPresetProcObjs[2].m_cDelay[3].m_ulDelay, 4800u);
    // The current settings and the active preset stay as they were.
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 8);
}

TEST_F(TQN29Files, LibrariesThatCannotBeTakenChangeNothing)
{
    d().m_abPresetUsed[3] = 1;
    ASSERT_TRUE(d().bSaveLibraryFile(strPath("good.tqn29lib")));
    const Bytes good = vecReadFile(cPath("good.tqn29lib"));
    Bytes version2 = good;
    version2[4] = 2;
    Bytes noneUsed = good;
    noneUsed[8 + 3] = 0;
    Bytes badPreset = good;
    // Slot 3's first output gain at +900 dB.
    vPutAt(badPreset, 108 + 3 * TQN29_SLOT + TQN29_RECORD_ARCHIVE + 4 + 4, 90000u);
    const struct
    {
        const char* pszCase;
        Bytes file;
        const char* pszText;
    } bad[] = {
        {"version 2", version2, "Load Failed - Unrecognised file version"},
        {"no preset used", noneUsed, "Load Failed - Library file contains no presets"},
        {"a used preset out of range", badPreset, "Load Failed - Library file corrupt"},
        {"cut short", vecCutTo(good, good.size() - 1), "Load Failed - Library file corrupt"},
        {"a byte too many", good + Bytes{0}, "Load Failed - Library file corrupt"},
    };
    d().m_abPresetUsed[3] = 0;
    d().m_abPresetUsed[9] = 1;
    d().m_acPresetMemInfo[9].vSetName(CXPString("Kept"));
    vecTakeSteps();
    for (const auto& b : bad)
    {
        SCOPED_TRACE(b.pszCase);
        vWriteFile(cPath("bad.tqn29lib"), b.file);
        const size_t nAlerts = m_cPlatform.vecAlertTexts().size();
        EXPECT_FALSE(d().bLoadLibraryFile(strPath("bad.tqn29lib")));
        ASSERT_EQ(m_cPlatform.vecAlertTexts().size(), nAlerts + 1);
        EXPECT_NE(m_cPlatform.vecAlertTexts().back().find(b.pszText), std::string::npos)
            << m_cPlatform.vecAlertTexts().back();
        EXPECT_EQ(d().m_abPresetUsed[9], 1);
        EXPECT_EQ(d().m_abPresetUsed[3], 0);
        EXPECT_EQ(d().m_acPresetMemInfo[9].strGetName().sGetString(), "Kept");
        EXPECT_EQ(vecTakeSteps(), std::vector<std::string>{});
    }
}

// ---- Preset and locked preset files ----------------------------------------------------------------

TEST_F(TQN29Files, PresetFileIsTheRecordThenTheImageAndReplacesTheCurrentSettings)
{
    d().m_sCurrentMemoryInfo.vSetName(CXPString("Festival"));
    s().m_cOutputGain[0].m_lGain = -450;
    ASSERT_TRUE(d().bSavePresetFile(strPath("a.tqn29pre")));
    const Bytes v = vecReadFile(cPath("a.tqn29pre"));
    ASSERT_EQ(v.size(), 4 + TQN29_SLOT);
    Bytes head;
    vI32(head, 2);
    vI32(head, 1);
    vText(head, "Festival", 64);
    EXPECT_EQ(vecSliceOf(v, 0, 72), head);
    EXPECT_EQ(vecSliceOf(v, 4 + TQN29_RECORD_ARCHIVE, 4 + 18),
              (Bytes{1, 0, 0, 0} + vecArchivedGain(-450, 0, 0)));

    d().m_sCurrentMemoryInfo.vSetName(CXPString("Other"));
    s().m_cOutputGain[0].m_lGain = 0;
    d().m_abEQBypassed[5] = 1;
    d().m_aulEQBypassBandMask[5] = 0x0F;
    d().m_sDeviceInfo.ucActivePreset = 0x83;
    vecTakeSteps();
    ASSERT_TRUE(d().bLoadPresetFile(strPath("a.tqn29pre")));
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetName().sGetString(), "Festival");
    EXPECT_EQ(s().m_cOutputGain[0].m_lGain, -450);
    EXPECT_EQ(d().m_abEQBypassed[5], 0);
    EXPECT_EQ(d().m_aulEQBypassBandMask[5], 0u);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0);
    EXPECT_EQ(vecTakeSteps(), vecImageSteps(0));

    // Cut short, or one byte too many: nothing changes.
    for (const Bytes& bad : {vecCutTo(v, v.size() - 1), v + Bytes{0}})
    {
        vWriteFile(cPath("bad.tqn29pre"), bad);
        d().m_sDeviceInfo.ucActivePreset = 2;
        const Bytes before = vecCurrentBytes();
        EXPECT_FALSE(d().bLoadPresetFile(strPath("bad.tqn29pre")));
        EXPECT_EQ(vecCurrentBytes(), before);
        EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 2);
        EXPECT_EQ(vecTakeSteps(), std::vector<std::string>{});
    }
}

namespace
{
// A locked preset file: header, version, the password's Base64 as a string, record, image.
Bytes vecLockedFile(int32_t lVersion, const std::string& strBase64, const Bytes& recordAndImage)
{
    Bytes v;
    vI32(v, 2);
    vI32(v, lVersion);
    vI32(v, 1);
    vI32(v, int32_t(strBase64.size()));
    v.insert(v.end(), strBase64.begin(), strBase64.end());
    return v + recordAndImage;
}
} // namespace

// The file's locks stay without the password; with it (Shift held) every lock is cleared, and a
// password that differs in any byte or in length is refused.
TEST_F(TQN29Files, LockedPresetFileKeepsItsLocksUnlessThePasswordOpensIt)
{
    s().m_cDelay[2].m_ucLockByte = 1;
    s().m_cOutputGain[7].m_lGain = -700;
    s().m_cOutputGain[7].m_ucLockByte = 3;
    const Bytes body = vecCurrentBody();
    vWriteFile(cPath("a.tqn29lpre"), vecLockedFile(1, "c2VjcmV0", body)); // "secret"
    const auto fnReset = [&]
    {
        d().m_cCurrentProcObjs = CTQN29ProcObjSet();
        d().m_sDeviceInfo.ucActivePreset = 4;
        vecTakeSteps();
    };

    fnReset();
    ASSERT_TRUE(d().bLoadLockedPresetFileNoPassword(strPath("a.tqn29lpre")));
    EXPECT_TRUE(s().bHasLockedParameters());
    EXPECT_EQ(s().m_cOutputGain[7].m_ucLockByte, 3);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0);
    EXPECT_EQ(vecTakeSteps(), vecImageSteps(0));

    for (const char* pszWrong : {"", "secre", "secret ", "Secret"})
    {
        SCOPED_TRACE(pszWrong);
        fnReset();
        m_cWindows.m_strTyped = pszWrong;
        EXPECT_FALSE(d().bLoadLockedPresetFileWithPassword(strPath("a.tqn29lpre")));
        EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), "Load Failed - Password incorrect");
        EXPECT_EQ(s().m_cOutputGain[7].m_lGain, 0);
        EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 4);
    }
    fnReset();
    m_cWindows.m_strTyped = "secret";
    m_cWindows.m_bPasswordOK = false; // cancelled
    EXPECT_FALSE(d().bLoadLockedPresetFileWithPassword(strPath("a.tqn29lpre")));
    EXPECT_EQ(s().m_cOutputGain[7].m_lGain, 0);
    m_cWindows.m_bPasswordOK = true;
    ASSERT_TRUE(d().bLoadLockedPresetFileWithPassword(strPath("a.tqn29lpre")));
    EXPECT_EQ(s().m_cOutputGain[7].m_lGain, -700);
    EXPECT_FALSE(s().bHasLockedParameters());
    EXPECT_EQ(vecTakeSteps(), vecImageSteps(0));

    // The writer gives the same bytes back.
    ASSERT_TRUE(d().bSaveLockedPresetFile(strPath("b.tqn29lpre"), d().m_cCurrentProcObjs,
                                          d().m_sCurrentMemoryInfo, CXPString("secret")));
    EXPECT_EQ(vecReadFile(cPath("b.tqn29lpre")), vecLockedFile(1, "c2VjcmV0", vecCurrentBody()));
}

// A locked preset file of another version is refused by both readers with a message (it was loaded
// as if nothing were wrong), as is one cut short.
TEST_F(TQN29Files, LockedPresetFilesOfAnotherVersionAreRefusedByBothReaders)
{
    const Bytes body = vecCurrentBody();
    vWriteFile(cPath("v2.tqn29lpre"), vecLockedFile(2, "", body));
    vWriteFile(cPath("cut.tqn29lpre"), vecCutTo(vecLockedFile(1, "", body), 600));
    d().m_sDeviceInfo.ucActivePreset = 6;
    d().m_abEQBypassed[1] = 1;
    vecTakeSteps();
    for (const char* pszFile : {"v2.tqn29lpre", "cut.tqn29lpre"})
    {
        SCOPED_TRACE(pszFile);
        EXPECT_FALSE(d().bLoadLockedPresetFileNoPassword(strPath(pszFile)));
        EXPECT_FALSE(d().bLoadLockedPresetFileWithPassword(strPath(pszFile)));
        EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 6);
        EXPECT_EQ(d().m_abEQBypassed[1], 1);
        EXPECT_EQ(vecTakeSteps(), std::vector<std::string>{});
    }
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 0);
    const std::vector<std::string> texts = m_cPlatform.vecAlertTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("Load Failed - Unrecognised file version"), std::string::npos);
    EXPECT_NE(texts[2].find("Load Failed - Settings file corrupt"), std::string::npos);
}

// ---- Commands and file choosers ----------------------------------------------------------------------

TEST_F(TQN29Files, SaveCommandsAskForTheirTypeAndWriteThere)
{
    const struct
    {
        const char* pszSave;
        std::function<void()> fnRun;
        const char* pszType;
        std::function<bool(const std::wstring&)> fnOpens;
    } saves[] = {
        {"library", [&] { vRunDeviceCommand(d(), 26); }, "tqn29lib",
         [&](const std::wstring& str) { return d().bLoadLibraryFile(str); }},
        {"preset", [&] { vRunDeviceCommand(d(), 23); }, "tqn29pre",
         [&](const std::wstring& str) { return d().bLoadPresetFile(str); }},
        {"output channel", [&] { d().vSaveOutputChannelFileDlg(5); }, "tqn29opc",
         [&](const std::wstring& str) { return d().bLoadOutputChannelFile(5, str); }},
    };
    d().m_abPresetUsed[3] = 1;
    for (const auto& c : saves)
    {
        SCOPED_TRACE(c.pszSave);
        vExpectSavedThroughPanel(m_cPlatform, cPath((std::string("saved.") + c.pszType).c_str()), c.fnRun,
                                 c.pszType, c.fnOpens);
    }
}

// The open commands: a preset file, and a locked one with and without Shift; a library shows the
// transfer's progress only when it was taken while the unit is online.
TEST_F(TQN29Files, OpenCommandsPickTheReaderByTypeAndShift)
{
    s().m_cOutputGain[3].m_ucLockByte = 1;
    const Bytes body = vecCurrentBody();
    vWriteFile(cPath("a.tqn29lpre"), vecLockedFile(1, "cHc=", body)); // "pw"
    d().m_abPresetUsed[0] = 1;
    ASSERT_TRUE(d().bSaveLibraryFile(strPath("a.tqn29lib")));

    d().m_cCurrentProcObjs = CTQN29ProcObjSet();
    m_cPlatform.vQueueFileToOpen(strPath("a.tqn29lpre"));
    vRunDeviceCommand(d(), 22);
    EXPECT_EQ(s().m_cOutputGain[3].m_ucLockByte, 1);
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 0);
    EXPECT_EQ(m_cPlatform.vecOpenExtensions().back(), (std::vector<std::string>{"tqn29pre", "tqn29lpre"}));

    d().m_cCurrentProcObjs = CTQN29ProcObjSet();
    m_cWindows.m_bShift = true;
    m_cWindows.m_strTyped = "pw";
    m_cPlatform.vQueueFileToOpen(strPath("a.tqn29lpre"));
    vRunDeviceCommand(d(), 22);
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 1);
    EXPECT_EQ(s().m_cOutputGain[3].m_ucLockByte, 0);

    for (bool bConnected : {false, true})
    {
        d().m_bConnected = bConnected;
        m_cPlatform.vQueueFileToOpen(strPath("a.tqn29lib"));
        vRunDeviceCommand(d(), 27);
        EXPECT_EQ(m_cPlatform.vecOpenExtensions().back(), std::vector<std::string>{"tqn29lib"});
    }
    EXPECT_EQ(m_cWindows.m_nProgressWindows, 1);
    m_cPlatform.vQueueFileToOpen(L"");
    vRunDeviceCommand(d(), 27);
    EXPECT_EQ(m_cWindows.m_nProgressWindows, 1);
}

// Shift on the save command: settings that hold locks cannot be locked again; without locks the
// family has no locked preset window, and says so rather than saving nothing silently.
TEST_F(TQN29Files, SaveWithShiftTellsWhyNoLockedPresetIsWritten)
{
    m_cWindows.m_bShift = true;
    s().m_cLimiter[4].m_ucLockByte = 1;
    vRunDeviceCommand(d(), 23);
    s().m_cLimiter[4].m_ucLockByte = 0;
    vRunDeviceCommand(d(), 23);
    const std::vector<std::string> texts = m_cPlatform.vecAlertTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Cannot re-lock a preset with locked parameters");
    EXPECT_EQ(texts[1], "Save Failed - Locked presets cannot be saved for this device");
    EXPECT_TRUE(m_cPlatform.vecSaveExtensions().empty());
}
