// K37 family files: library, preset, locked preset and output-channel files. Their leading bytes
// against hand-written bytes, round trips, what a load queues for the device, and refusals of
// truncated, foreign and invalid files, which must change nothing.

#include "K37ProbeSupport.h"

#include "foundation/XPArchive.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <sys/stat.h>

using namespace k37test;

namespace
{

// Alerts are compared as whole strings, so rewording one in the loaders means changing it here
// too.
const char* const TEXT_LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
const char* const TEXT_SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const TEXT_UNRECOGNISED = "Load Failed - Unrecognised file version";

// Adds a plain CK37Device to the probe fixture. In most tests k37() writes the files and a second
// device from pcNewK37 loads them, so state left in the writer cannot pass for loaded data.
class K37Files : public K37ProbeFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because pcNewK37 needs the inherited core. Messages are cleared
        // last, so those caused by adding the device are not counted by a test.
        K37ProbeFixture::SetUp();
        m_pcK37 = pcNewK37();
        m_cPlatform.vClearMessages();
    }

    CK37Device* pcNewK37()
    {
        // Every device takes the next id, so several can live in one core. No test deletes the
        // pointer after handing it to the core.
        auto* p = new CK37Device(m_pcCore.get(), 201, ++m_lNextId, CXPString("Files K37"));
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }
    CK37Device& k37() { return *m_pcK37; }
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }
    Bytes vecRead(const std::wstring& str) const
    {
        // A file that cannot be opened yields an empty vector rather than an error.
        std::ifstream f(CFileSystemPath(str).pchGetPath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    std::wstring strWrite(const std::string& strName, const Bytes& v) const
    {
        const std::wstring str = strPath(strName);
        // Truncation lets the loops reuse one file name for every bad case without bytes of a
        // longer earlier file remaining.
        std::ofstream f(CFileSystemPath(str).pchGetPath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
        return str;
    }
    std::vector<std::string> vecNewAlerts(size_t nBefore) const
    {
        // Takes the alert count from before the action and drops that many from the front. The
        // count must not exceed the present number of alerts, or the erase runs past the end.
        std::vector<std::string> v = vecAlertTexts();
        v.erase(v.begin(), v.begin() + std::ptrdiff_t(nBefore));
        return v;
    }

    // A record written out field by field as the device lays it out (archive form after its
    // version word).
    static void vRecordBytes(Bytes& v, const std::string& strName, uint32_t ulRate, uint32_t ulFlags,
                             uint8_t ucRouting)
    {
        // Writes 256 bytes: 64 for the name, 12 × 12 = 144 for channel names, 16 for four words, 2
        // for version and routing, 2 zeros, 12 link bytes and 16 zeros. With the version word that
        // callers put in front, a record takes 260 bytes, and the offsets in the refusal tests
        // build on this.
        vText(v, strName, 64);
        for (int c = 0; c < 12; ++c)
            vText(v, c == 4 ? "Out 1" : "", 12);
        vLE32(v, ulRate);
        vLE32(v, 0);
        vLE32(v, ulFlags);
        vLE32(v, 0);
        vU8(v, 1);         // memory version
        vU8(v, ucRouting); // routing mode
        vZeros(v, 2);
        // Each channel is linked only with itself. Inputs and outputs count their bits separately:
        // channel 2 gives 1 << 2 = 0x04, and channel 6, the third output, also gives 1 << 2 =
        // 0x04.
        for (int c = 0; c < 12; ++c)
            vU8(v, uint8_t(c < 4 ? 1u << c : 1u << (c - 4)));
        vZeros(v, 16);
    }
    static K37DeviceMemoryInfo sRecord(const std::string& strName, uint32_t ulRate, uint32_t ulFlags,
                                       uint8_t ucRouting)
    {
        // The in-memory twin of vRecordBytes. Both must hold the same channel name, memory version
        // and links, or the byte comparisons fail although the device writes correctly.
        K37DeviceMemoryInfo s;
        s.vSetName(CXPString(strName));
        s.vSetChannelName(4, CXPString("Out 1"));
        s.ulSampleRate = ulRate;
        s.ulRecallFlags = ulFlags;
        s.ucMemVersion = 1;
        s.ucRoutingMode = ucRouting;
        for (uint32_t c = 0; c < 12; ++c)
            s.ucLinks[c] = uint8_t(c < 4 ? 1u << c : 1u << (c - 4));
        return s;
    }
    // The leading bytes of an image's archive form: its version, then channel 0's gain.
    static void vImageStart(Bytes& v, const CGainObj& cGain)
    {
        // Writes 22 bytes: the image version and an 18-byte gain record (version, three levels,
        // two single bytes). The levels come from the object, so the defaults of the two extra
        // levels need not be repeated here.
        vI32(v, 2); // image version
        vI32(v, 1); // gain version
        vI32(v, cGain.m_lGain);
        vI32(v, cGain.m_lExtraLevel1);
        vI32(v, cGain.m_lExtraLevel2);
        vU8(v, cGain.m_ucFlags);
        vU8(v, cGain.m_ucLockByte);
    }
    static bool bStartsWith(const Bytes& v, const Bytes& prefix)
    {
        // The size is tested first because std::equal reads as many bytes from the file as the
        // prefix has, which would run past the end of a short file.
        return v.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), v.begin());
    }

    // A device's saved library: presets 3 and 6 used.
    std::wstring strMakeLibrary(CK37Device& d, const std::string& strName)
    {
        // Indexes count from 0, so 2 and 5 are presets 3 and 6.
        d.m_ucPresetUsed[2] = 1;
        d.m_ucPresetUsed[5] = 1;
        // Preset 1 gets a name and a gain but is not marked used. Its record comes first in the
        // file, where the byte test can see it, and it shows that unused slots are stored with
        // their contents.
        d.m_sPresetMemoryInfo[0] = sRecord("Alpha", 48000, 0x12, 2);
        d.m_cPresetSettings[0].m_cChannelGain[0].m_lGain = -250;
        d.m_cPresetSettings[0].m_cChannelGain[0].m_ucFlags = 1;
        d.m_sPresetMemoryInfo[2].vSetName(CXPString("Band"));
        d.m_cPresetSettings[2].m_cChannelGain[6].m_lGain = -700;
        d.m_cPresetSettings[5].m_cDelay[3].m_ulDelay = 1500;
        const std::wstring str = strPath(strName);
        d.vSaveLibraryFile(str);
        return str;
    }

    // The device that writes the files; set in SetUp.
    CK37Device* m_pcK37 = nullptr;
};

// ---- Library ---------------------------------------------------------------------------------------

TEST_F(K37Files, LibraryFileBytesAndRoundTrip)
{
    const std::wstring str = strMakeLibrary(k37(), "a.k37lib");
    const Bytes file = vecRead(str);

    Bytes head;
    vLE32(head, 2); // archive header
    vLE32(head, 1); // file version
    // The file has 100 used bytes although only 30 presets exist. The first memory record
    // therefore starts at 4 + 4 + 100 = 108.
    Bytes used(100, 0);
    used[2] = used[5] = 1;
    head.insert(head.end(), used.begin(), used.end());
    vLE32(head, 3); // memory record version
    vRecordBytes(head, "Alpha", 48000, 0x12, 2);
    vImageStart(head, k37().m_cPresetSettings[0].m_cChannelGain[0]);
    // The expected bytes were taken from the object itself, so this pins the value: had saving
    // altered the gain, file and object would still agree.
    EXPECT_EQ(k37().m_cPresetSettings[0].m_cChannelGain[0].m_lGain, -250);
    EXPECT_TRUE(bStartsWith(file, head));

    // Into another device: the presets, their use and the transfer to the device.
    CK37Device* pOther = pcNewK37();
    // Marked used here but not in the file: the load must replace the use flags, not add to them.
    pOther->m_ucPresetUsed[0] = 1;
    ASSERT_TRUE(pOther->bLoadLibraryFile(str));
    EXPECT_EQ(std::vector<uint8_t>(pOther->m_ucPresetUsed, pOther->m_ucPresetUsed + 100), used);
    // Preset 1 is unused in the file, yet its record and gain must arrive.
    EXPECT_EQ(pOther->m_sPresetMemoryInfo[0], k37().m_sPresetMemoryInfo[0]);
    EXPECT_EQ(pOther->m_sPresetMemoryInfo[2].strGetName().m_strString, "Band");
    EXPECT_EQ(pOther->m_cPresetSettings[0].m_cChannelGain[0].m_lGain, -250);
    EXPECT_EQ(pOther->m_cPresetSettings[2].m_cChannelGain[6].m_lGain, -700);
    EXPECT_EQ(pOther->m_cPresetSettings[5].m_cDelay[3].m_ulDelay, 1500u);
    // Two used presets of four sections each make 8. Nothing has been transferred yet, so the
    // received count starts at 0.
    EXPECT_EQ(pOther->m_ulNetSectionsExpected, 8u);
    EXPECT_EQ(pOther->m_ulNetSectionsReceived, 0u);

    // Per slot: deletes for the 28 empty ones, record and four sections for presets 3 and 6.
    const std::vector<CQueued> q = vecQueued(*pOther);
    // 28 deletes and two groups of five make 38 messages, queued in slot order.
    ASSERT_EQ(q.size(), 28u + 2u * 5u);
    size_t i = 0;
    for (uint32_t k = 0; k < 30; ++k)
    {
        // The numbering differs by message. Record and section messages carry k + 1, so preset 3
        // (k = 2) is sent as 3, while a delete carries k itself, so 3 in a delete means preset 4.
        if (k == 2 || k == 5)
        {
            EXPECT_EQ(q[i].lMethod, 125);
            EXPECT_EQ(ulAt(q[i].payload.data(), 0), k + 1);
            ++i;
            for (uint32_t s = 0; s < 4; ++s, ++i)
            {
                EXPECT_EQ(q[i].lMethod, 126);
                EXPECT_EQ(ulAt(q[i].payload.data(), 0), k + 1);
                EXPECT_EQ(ulAt(q[i].payload.data(), 4), s == 3 ? 3u : s);
            }
        }
        else
        {
            vExpectFrame(q[i], -1, 0, 116, vecWord(int32_t(k)), 100);
            EXPECT_TRUE(q[i].bNoRepeatCheck);
            ++i;
        }
    }
    // Saved again, the same bytes.
    pOther->vSaveLibraryFile(strPath("b.k37lib"));
    // Equal bytes show that the load kept everything the file holds, the unused slots included.
    EXPECT_EQ(vecRead(strPath("b.k37lib")), file);
}

TEST_F(K37Files, LibraryUsedBytesAreOnlyPresetsOneToThirty)
{
    Bytes file = vecRead(strMakeLibrary(k37(), "a.k37lib"));
    // The used bytes follow the header and the file version, so slot k is at 8 + k. The 7 must
    // arrive as 1, because other code compares the flag with 1.
    file[8 + 2] = 7;  // any non-zero byte is used
    file[8 + 40] = 1; // slot 41 does not exist
    CK37Device* pOther = pcNewK37();
    ASSERT_TRUE(pOther->bLoadLibraryFile(strWrite("odd.k37lib", file)));
    EXPECT_EQ(pOther->m_ucPresetUsed[2], 1);
    EXPECT_EQ(pOther->m_ucPresetUsed[40], 0);
    // Still presets 3 and 6 only, 2 × 4 sections: the byte for index 40 adds nothing.
    EXPECT_EQ(pOther->m_ulNetSectionsExpected, 8u);
}

TEST_F(K37Files, BadLibrariesAreRefusedAndChangeNothing)
{
    const Bytes good = vecRead(strMakeLibrary(k37(), "good.k37lib"));
    CK37Device* pTarget = pcNewK37();
    // The target uses only preset 8 and the good library only presets 3 and 6. A partly applied
    // load would therefore show as a lost preset 8 or a new preset 3.
    pTarget->m_ucPresetUsed[7] = 1;
    pTarget->m_sPresetMemoryInfo[7].vSetName(CXPString("Keep me"));

    struct Case
    {
        std::string strName;
        Bytes file;
        const char* pszAlert;
    };
    std::vector<Case> cases;
    // The cuts fall in different parts: nothing at all, inside the archive header, inside the file
    // version, among the used bytes (8 to 107), inside the first record (108 to 367), halfway, and
    // one byte short of the end.
    for (size_t n :
         {size_t(0), size_t(3), size_t(6), size_t(50), size_t(200), good.size() / 2, good.size() - 1})
        cases.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + std::ptrdiff_t(n)),
                         TEXT_LIBRARY_CORRUPT});
    Bytes v2 = good;
    // Byte 4 is the low byte of the little-endian file version; byte 0, changed below, is that of
    // the archive header. A foreign version is reported as unrecognised, a foreign header as
    // corrupt.
    v2[4] = 2;
    cases.push_back({"file version 2", v2, TEXT_UNRECOGNISED});
    Bytes header3 = good;
    header3[0] = 3;
    cases.push_back({"archive header 3", header3, TEXT_LIBRARY_CORRUPT});
    k37().vSavePresetFile(strPath("p.k37pre"));
    // A preset file has no file version of its own. Its record version, 3, stands where a library
    // has its file version, 1, so the alert is the one for an unrecognised version.
    cases.push_back({"a preset file", vecRead(strPath("p.k37pre")), TEXT_UNRECOGNISED});
    Bytes badRecord = good;
    badRecord[108] = 9; // first memory record of version 9
    cases.push_back({"record version 9", badRecord, TEXT_LIBRARY_CORRUPT});
    // Preset 3 (used): its record's routing mode byte, after the record's version, name, channel
    // names, four words and memory version. Every preset takes the same bytes here.
    const size_t nPreset = (good.size() - 108) / 30;
    Bytes routing = good;
    // 4 + 64 + 144 + 16 + 1 = 229 bytes into the third preset's record. Preset 3 is marked used;
    // the contents of an unused slot would not refuse the file.
    routing[108 + 2 * nPreset + 4 + 64 + 144 + 16 + 1] = 200;
    cases.push_back({"routing mode 200 in a used preset", routing, TEXT_LIBRARY_CORRUPT});
    Bytes empty = good;
    // Clears only the used bytes, so the file stays well formed but every slot is empty. As empty
    // slots are sent as deletes, loading it would wipe all the device's presets; it is refused
    // with a message of its own.
    std::fill(empty.begin() + 8, empty.begin() + 108, 0);
    cases.push_back({"no presets", empty, "Load Failed - Library file contains no presets"});

    // One target goes through all cases without being reset, so a change made by any refused file
    // would also show in the cases after it. Exactly one alert is expected for each.
    for (const Case& c : cases)
    {
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_FALSE(pTarget->bLoadLibraryFile(strWrite("bad.k37lib", c.file))) << c.strName;
        EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{c.pszAlert}) << c.strName;
        EXPECT_EQ(pTarget->m_ucPresetUsed[7], 1) << c.strName;
        EXPECT_EQ(pTarget->m_ucPresetUsed[2], 0) << c.strName;
        EXPECT_EQ(pTarget->m_sPresetMemoryInfo[7].strGetName().m_strString, "Keep me") << c.strName;
        EXPECT_TRUE(vecQueued(*pTarget).empty()) << c.strName;
    }
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    // A file that cannot be read gets another alert, with the path and the reason, than a file
    // with bad contents.
    EXPECT_FALSE(pTarget->bLoadLibraryFile(strPath("missing.k37lib")));
    EXPECT_EQ(vecNewAlerts(nAlerts),
              std::vector<std::string>{"Load Failed - File could not be read\n" +
                                       sWideToUTF8(strPath("missing.k37lib")) + ": the file does not exist"});
}

TEST_F(K37Files, InvalidAndLockedPresetsInALibrary)
{
    // An invalid image in a used slot refuses the file; in an empty slot it is ignored.
    k37().m_ucPresetUsed[3] = 1;
    // The gain goes straight into the object and vSaveLibraryFile writes it as it is; validity is
    // checked on loading.
    k37().m_cPresetSettings[3].m_cChannelGain[0].m_lGain = 5000; // above +15 dB
    k37().vSaveLibraryFile(strPath("invalid.k37lib"));
    CK37Device* pTarget = pcNewK37();
    size_t nAlerts = m_cPlatform.vecAlerts().size();
    EXPECT_FALSE(pTarget->bLoadLibraryFile(strPath("invalid.k37lib")));
    EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{TEXT_LIBRARY_CORRUPT});
    EXPECT_EQ(pTarget->m_ucPresetUsed[3], 0);

    // The invalid image stays in slot index 3 and only its used flag is cleared. Index 4 is marked
    // used, so the file still contains a preset.
    k37().m_ucPresetUsed[3] = 0;
    k37().m_ucPresetUsed[4] = 1;
    k37().vSaveLibraryFile(strPath("ignored.k37lib"));
    ASSERT_TRUE(pTarget->bLoadLibraryFile(strPath("ignored.k37lib")));
    // Ignoring the slot also means that the target does not take over the invalid image.
    EXPECT_TRUE(pTarget->m_cPresetSettings[3].bIsValid());
    pTarget->vClearQueue();

    // A locked output needs firmware 0.6.0.372 or an unknown firmware.
    k37().m_cPresetSettings[3].m_cChannelGain[0].m_lGain = 0;
    // One lock byte in one limiter of a used preset is enough to bring the firmware rule into
    // play.
    k37().m_cPresetSettings[4].m_cLimiter[2].m_ucLockByte = 0x80;
    k37().vSaveLibraryFile(strPath("locked.k37lib"));
    for (uint32_t ulFirmware : {600371u, 0u, 600372u})
    {
        pTarget->m_sDeviceInfo.m_ulFirmwareVersion = ulFirmware;
        nAlerts = m_cPlatform.vecAlerts().size();
        const bool bLoaded = pTarget->bLoadLibraryFile(strPath("locked.k37lib"));
        EXPECT_EQ(bLoaded, ulFirmware != 600371u) << ulFirmware;
        if (!bLoaded)
        {
            EXPECT_EQ(
                vecNewAlerts(nAlerts),
                std::vector<std::string>{"Cannot load locked settings into this firmware version - update "
                                         "firmware to latest version"});
        }
        // A successful load leaves its transfer in the queue; clearing it starts the next round
        // empty.
        pTarget->vClearQueue();
    }
}

// ---- Preset and locked preset files ------------------------------------------------------------------

TEST_F(K37Files, PresetFileBytesRoundTripAndWhatALoadSends)
{
    k37().m_sCurrentMemoryInfo = sRecord("Show", 96000, 0, 3);
    k37().m_cCurrentSettings.m_cChannelGain[0].m_lGain = -600;
    const std::wstring str = strPath("show.k37pre");
    k37().vSavePresetFile(str);
    const Bytes file = vecRead(str);
    Bytes head;
    vLE32(head, 2);
    // The 3 is the version of the memory record. A preset file goes from the archive header
    // straight to the record, so the image begins at 4 + 260 = 264.
    vLE32(head, 3);
    vRecordBytes(head, "Show", 96000, 0, 3);
    vImageStart(head, k37().m_cCurrentSettings.m_cChannelGain[0]);
    EXPECT_TRUE(bStartsWith(file, head));

    CK37Device* pOther = pcNewK37();
    // These describe the settings being replaced. The load must clear them, or ending an EQ bypass
    // later would act on bands remembered from the old settings.
    pOther->m_sDeviceInfo.m_ucPresetFlags = 0x83;
    pOther->m_bEQBypassed[2] = 1;
    pOther->m_ulBypassedBands[2] = 0x9;
    pOther->vLoadPresetFile(str);
    EXPECT_EQ(pOther->m_sCurrentMemoryInfo, k37().m_sCurrentMemoryInfo);
    EXPECT_EQ(pOther->m_cCurrentSettings.m_cChannelGain[0].m_lGain, -600);
    EXPECT_EQ(pOther->m_sDeviceInfo.m_ucPresetFlags, 0);
    EXPECT_EQ(pOther->m_bEQBypassed[2], 0);
    EXPECT_EQ(pOther->m_ulBypassedBands[2], 0u);
    const std::vector<CQueued> q = vecQueued(*pOther);
    // One record message and four section messages. Their first word is 0, which means the current
    // settings; presets are sent as 1 to 30.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].lMethod, 125);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 0u);
    for (uint32_t s = 0; s < 4; ++s)
    {
        EXPECT_EQ(q[1 + s].lMethod, 126);
        EXPECT_EQ(ulAt(q[1 + s].payload.data(), 0), 0u);
        EXPECT_EQ(ulAt(q[1 + s].payload.data(), 4), s == 3 ? 3u : s);
    }
    pOther->vSavePresetFile(strPath("again.k37pre"));
    EXPECT_EQ(vecRead(strPath("again.k37pre")), file);
}

TEST_F(K37Files, BadPresetFilesAreRefusedAndChangeNothing)
{
    k37().vSavePresetFile(strPath("good.k37pre"));
    const Bytes good = vecRead(strPath("good.k37pre"));
    strMakeLibrary(k37(), "lib.k37lib");
    k37().vSaveOutputChannelFile(5, strPath("out.k37opc"));
    // This spoils the source device, so the good, library and output-channel files have to be
    // saved before it.
    k37().m_cCurrentSettings.m_cChannelGain[0].m_lGain = 5000; // above +15 dB
    k37().vSavePresetFile(strPath("invalid.k37pre"));

    CK37Device* pTarget = pcNewK37();
    pTarget->m_cCurrentSettings.m_cChannelGain[3].m_lGain = -1234;
    pTarget->m_sDeviceInfo.m_ucPresetFlags = 4;
    struct Case
    {
        std::string strName;
        Bytes file;
    };
    std::vector<Case> cases;
    // The cuts fall inside the header, right after it, inside the record, just before the image
    // version (264), inside the image, and one byte before the end.
    for (size_t n : {size_t(2), size_t(4), size_t(100), size_t(264), size_t(300), good.size() - 1})
        cases.push_back(
            {"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + std::ptrdiff_t(n))});
    // Both foreign files hold file version 1 where a preset file holds record version 3. The
    // preset loader has no file version to judge, so it reports corruption, not an unrecognised
    // version.
    cases.push_back({"a library file", vecRead(strPath("lib.k37lib"))});
    cases.push_back({"an output-channel file", vecRead(strPath("out.k37opc"))});
    cases.push_back({"an invalid image", vecRead(strPath("invalid.k37pre"))});
    Bytes image9 = good;
    image9[4 + 260] = 9; // image version 9
    cases.push_back({"image version 9", image9});
    // 8 is the first value outside the range and 200 is far beyond it. The byte is at 4 + 229 =
    // 233, as only the archive header comes before the record.
    for (uint8_t ucMode : {uint8_t(8), uint8_t(200)})
    {
        Bytes routing = good;
        routing[4 + 4 + 64 + 144 + 16 + 1] = ucMode; // the record's routing mode, 0-7
        cases.push_back({"routing mode " + std::to_string(ucMode), routing});
    }
    for (const Case& c : cases)
    {
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        pTarget->vLoadPresetFile(strWrite("bad.k37pre", c.file));
        // The gain, the preset flags and the empty queue together show that the whole file was
        // checked before anything was applied or sent.
        EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{TEXT_SETTINGS_CORRUPT}) << c.strName;
        EXPECT_EQ(pTarget->m_cCurrentSettings.m_cChannelGain[3].m_lGain, -1234) << c.strName;
        EXPECT_EQ(pTarget->m_sDeviceInfo.m_ucPresetFlags, 4) << c.strName;
        EXPECT_TRUE(vecQueued(*pTarget).empty()) << c.strName;
    }
}

TEST_F(K37Files, LockedPresetFileKeepsLocksAndNeverThePlainPassword)
{
    // A copy is locked and passed in, so the saved settings come from the argument and the
    // device's own stay unlocked.
    auto pcLocked = std::make_unique<CK37ProcObjSet>(k37().m_cCurrentSettings);
    pcLocked->m_cChannelGain[5].m_ucLockByte = 0x80;
    pcLocked->m_cOutputPEQ[3].m_ucLockByte = 0x02;
    const K37DeviceMemoryInfo sLocked = sRecord("Locked", 48000, 0, 1);
    const std::wstring str = strPath("l.k37lpre");
    k37().vSaveLockedPresetFile(str, *pcLocked, sLocked, CXPString("s3cret!"));
    const Bytes file = vecRead(str);

    // The file holds the password as Base64 text. Seven bytes become 12 characters, the last two
    // of them padding, and 12 is the length word expected below.
    const std::string strBase64 = CXPString("s3cret!").strBase64Encode().m_strString;
    EXPECT_EQ(strBase64, "czNjcmV0IQ==");
    Bytes head;
    vLE32(head, 2);
    vLE32(head, 1);                          // file version
    vLE32(head, 1);                          // own-string version
    vLE32(head, uint32_t(strBase64.size())); // its length
    head.insert(head.end(), strBase64.begin(), strBase64.end());
    vLE32(head, 3);
    vRecordBytes(head, "Locked", 48000, 0, 1);
    EXPECT_TRUE(bStartsWith(file, head));
    const std::string strFile(file.begin(), file.end());
    // Searches the whole file, not only the password field, so a plain copy anywhere else would be
    // found too.
    EXPECT_EQ(strFile.find("s3cret"), std::string::npos);

    CK37Device* pOther = pcNewK37();
    // This load takes no password and must keep the lock bytes exactly as stored: 0x80 and 0x02,
    // not merely some non-zero value.
    pOther->vLoadLockedPresetFile(str);
    EXPECT_EQ(pOther->m_cCurrentSettings.m_cChannelGain[5].m_ucLockByte, 0x80);
    EXPECT_EQ(pOther->m_cCurrentSettings.m_cOutputPEQ[3].m_ucLockByte, 0x02);
    EXPECT_EQ(pOther->m_sCurrentMemoryInfo.strGetName().m_strString, "Locked");
    EXPECT_EQ(vecQueued(*pOther).size(), 5u);

    // Refusals: another file version, a cut file, a plain preset file.
    pOther->vClearQueue();
    pOther->m_sCurrentMemoryInfo.vSetName(CXPString("Untouched"));
    Bytes v2 = file;
    v2[4] = 2;
    k37().vSavePresetFile(strPath("plain.k37pre"));
    // Header, file version, string version and length take 16 bytes and the password 12, so the
    // cut at 30 falls inside the record's version word. The plain preset is unrecognised because
    // its record version, 3, is read as the file version.
    const std::pair<Bytes, const char*> cases[] = {
        {v2, TEXT_UNRECOGNISED},
        {Bytes(file.begin(), file.begin() + 30), TEXT_SETTINGS_CORRUPT},
        {Bytes(file.begin(), file.end() - 3), TEXT_SETTINGS_CORRUPT},
        {vecRead(strPath("plain.k37pre")), TEXT_UNRECOGNISED},
    };
    for (const auto& c : cases)
    {
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        pOther->vLoadLockedPresetFile(strWrite("bad.k37lpre", c.first));
        EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{c.second});
        EXPECT_EQ(pOther->m_sCurrentMemoryInfo.strGetName().m_strString, "Untouched");
        EXPECT_TRUE(vecQueued(*pOther).empty());
    }
}

TEST_F(K37Files, UnlockingLoadReadsOnceThenAppliesWithoutLocks)
{
    auto pcLocked = std::make_unique<CK37ProcObjSet>(k37().m_cCurrentSettings);
    pcLocked->m_cChannelGain[5].m_ucLockByte = 0x80;
    pcLocked->m_cChannelGain[5].m_lGain = -1200;
    const std::wstring str = strPath("u.k37lpre");
    k37().vSaveLockedPresetFile(str, *pcLocked, sRecord("Unlock", 48000, 0, 1), CXPString("pw"));

    CK37Device* pOther = pcNewK37();
    pOther->m_sCurrentMemoryInfo.vSetName(CXPString("Untouched"));
    CXPString strStored;
    K37DeviceMemoryInfo sRead;
    auto pcRead = std::make_unique<CK37ProcObjSet>();
    // The read fills the three arguments and leaves the device alone. The password comes back
    // still encoded, as the check on its text shows, so a caller must compare it in that form or
    // decode it.
    ASSERT_TRUE(pOther->bReadLockedPresetFile(str, strStored, sRead, *pcRead));
    // Reading alone changes nothing and sends nothing.
    EXPECT_EQ(strStored.m_strString, "cHc=");
    EXPECT_EQ(pcRead->m_cChannelGain[5].m_ucLockByte, 0x80);
    EXPECT_EQ(pOther->m_sCurrentMemoryInfo.strGetName().m_strString, "Untouched");
    EXPECT_TRUE(vecQueued(*pOther).empty());

    // The file may change between the read and the apply: the checked records are what is applied.
    strWrite("u.k37lpre", Bytes{2, 0, 0, 0});
    // Takes the records that were read and no path, so the file cut down to its header above
    // cannot affect the result.
    pOther->vApplyUnlockedPreset(sRead, *pcRead);
    // Only the locks are removed; the gain stored in the same object must survive.
    EXPECT_EQ(pOther->m_cCurrentSettings.m_cChannelGain[5].m_ucLockByte, 0);
    EXPECT_EQ(pOther->m_cCurrentSettings.m_cChannelGain[5].m_lGain, -1200);
    EXPECT_FALSE(pOther->m_cCurrentSettings.bHasLockedOutputs());
    EXPECT_EQ(pOther->m_sCurrentMemoryInfo.strGetName().m_strString, "Unlock");
    EXPECT_EQ(vecQueued(*pOther).size(), 5u);

    // A bad file is refused by the read with the loader's message.
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    // The path now holds the four-byte file written above, which ends after the archive header.
    EXPECT_FALSE(pOther->bReadLockedPresetFile(str, strStored, sRead, *pcRead));
    EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{TEXT_SETTINGS_CORRUPT});
}

// ---- Output-channel file -----------------------------------------------------------------------------

TEST_F(K37Files, OutputChannelFileHoldsTheObjectsOfThatOutput)
{
    // Gain and delay are indexed by channel, the limiter by output. Saving channel 6 must
    // therefore pick gain 6, delay 6 and limiter 2, and each gets a distinct value to tell it from
    // its neighbours.
    CK37ProcObjSet& s = k37().m_cCurrentSettings;
    s.m_cChannelGain[6].m_lGain = -450;
    s.m_cChannelGain[6].m_ucFlags = 2;
    s.m_cDelay[6].m_ulDelay = 2500;
    s.m_cLimiter[2].m_ulAttack = 12000;
    k37().vSaveOutputChannelFile(6, strPath("o.k37opc")); // channel 6 is output 3 (index 2)
    const Bytes file = vecRead(strPath("o.k37opc"));

    Bytes head;
    vLE32(head, 2);
    vLE32(head, 1);
    // Every object begins with its own version word. The gain record starts at 8, the delay at 8 +
    // 18 = 26 and the limiter at 26 + 13 = 39.
    vI32(head, 1); // gain
    vI32(head, -450);
    vI32(head, s.m_cChannelGain[6].m_lExtraLevel1);
    vI32(head, s.m_cChannelGain[6].m_lExtraLevel2);
    vU8(head, 2);
    vU8(head, 0);
    vI32(head, 1); // delay
    vLE32(head, 2500);
    vLE32(head, s.m_cDelay[6].m_ulSecondDelay);
    vU8(head, 0);
    vI32(head, 1); // limiter of output index 2
    vI32(head, s.m_cLimiter[2].m_lThreshold);
    vLE32(head, 12000);
    vLE32(head, s.m_cLimiter[2].m_ulRelease);
    vI32(head, s.m_cLimiter[2].m_lClipThreshold);
    vLE32(head, s.m_cLimiter[2].m_ulClipRelease);
    vLE32(head, s.m_cLimiter[2].m_ulAutomatic);
    vU8(head, 0);
    EXPECT_TRUE(bStartsWith(file, head));

    // Refused channels write nothing.
    k37().vSaveOutputChannelFile(3, strPath("input.k37opc"));
    // Channels 0 to 3 are inputs and 12 is one past the last channel, so 4 to 11 can be saved.
    k37().vSaveOutputChannelFile(12, strPath("none.k37opc"));
    EXPECT_FALSE(std::filesystem::exists(m_cPlatform.cGetRoot() / "input.k37opc"));
    EXPECT_FALSE(std::filesystem::exists(m_cPlatform.cGetRoot() / "none.k37opc"));
}

TEST_F(K37Files, OutputChannelLoadFillsTheLinkedOutputs)
{
    CK37ProcObjSet& s = k37().m_cCurrentSettings;
    s.m_cChannelGain[5].m_lGain = -300;
    s.m_cOutputHighPass[1].m_ulType = 110;
    s.m_cOutputLowPass[1].m_ulType = 205;
    k37().vSaveOutputChannelFile(5, strPath("o.k37opc"));

    // Output 2 (channel 5) linked with outputs 3 and 5 (indexes 1, 2 and 4), at 96 kHz.
    CK37Device* pOther = pcNewK37();
    pOther->m_sCurrentMemoryInfo.ulSampleRate = 96000;
    // 0x16 has bits 1, 2 and 4 set. The mask counts outputs, not channels, so it means channels 5,
    // 6 and 8.
    pOther->m_sCurrentMemoryInfo.ucLinks[5] = 0x16;
    pOther->vLoadOutputChannelFile(5, strPath("o.k37opc"));
    const CK37ProcObjSet& t = pOther->m_cCurrentSettings;
    for (uint32_t o : {1u, 2u, 4u})
        EXPECT_EQ(t.m_cChannelGain[4 + o].m_lGain, -300) << o;
    // Output index 0 is not in the mask and keeps its gain.
    EXPECT_EQ(t.m_cChannelGain[4].m_lGain, 0);
    EXPECT_EQ(t.m_cOutputHighPass[1].m_ulType, 110u); // the first keeps what it read
    // The loaded output and its copies are treated differently: at 96 kHz type 110 becomes 108 in
    // the copies only. Low-pass type 205 is copied unchanged.
    EXPECT_EQ(t.m_cOutputHighPass[2].m_ulType, 108u); // copies run at 96 kHz
    EXPECT_EQ(t.m_cOutputHighPass[4].m_ulType, 108u);
    EXPECT_EQ(t.m_cOutputLowPass[2].m_ulType, 205u);
    const std::vector<CQueued> q = vecQueued(*pOther);
    // The three messages are sections 1 to 3, not one for each of the three outputs. Section 0 and
    // the memory record are not sent, as they are for a whole preset.
    ASSERT_EQ(q.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(q[i].lMethod, 126);
        EXPECT_EQ(ulAt(q[i].payload.data(), 4), i + 1);
    }

    // Refusals change nothing; one of another version still refreshes the panel as a load does.
    pOther->vClearQueue();
    pOther->vBuildControlPanel();
    // The cast relies on the fixture's panel being a CFakeK37Panel, which counts its curve
    // rebuilds. The panel must be built first, or there would be nothing to refresh.
    auto& cPanel = *static_cast<CFakeK37Panel*>(pOther->pcGetPanel());
    Bytes good = vecRead(strPath("o.k37opc"));
    Bytes v2 = good;
    v2[4] = 2;
    // The cut at 40 leaves complete gain and delay records and one byte of the limiter. Objects
    // already read must not be applied when a later one fails.
    const struct
    {
        Bytes file;
        const char* pszAlert;
        bool bRefreshed;
    } cases[] = {
        {v2, TEXT_UNRECOGNISED, true},
        {Bytes(good.begin(), good.begin() + 40), TEXT_SETTINGS_CORRUPT, false},
        {Bytes(good.begin(), good.end() - 1), TEXT_SETTINGS_CORRUPT, false},
    };
    for (const auto& c : cases)
    {
        // Set to a value the file does not hold (-300), so even a partial load would show.
        pOther->m_cCurrentSettings.m_cChannelGain[5].m_lGain = -50;
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        const int nRebuilds = cPanel.m_nCurveRebuilds;
        // Redraw messages and rebuilds are counted from here, so that a refresh belongs to this
        // load alone.
        m_cPlatform.vClearMessages();
        pOther->vLoadOutputChannelFile(5, strWrite("bad.k37opc", c.file));
        EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{c.pszAlert});
        EXPECT_EQ(pOther->m_cCurrentSettings.m_cChannelGain[5].m_lGain, -50);
        EXPECT_TRUE(vecQueued(*pOther).empty());
        const auto vecRedraws = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL);
        EXPECT_EQ(vecRedraws.size(), c.bRefreshed ? 1u : 0u) << c.pszAlert;
        if (c.bRefreshed && !vecRedraws.empty())
        {
            EXPECT_TRUE(vecRedraws[0].bSent);
            EXPECT_EQ(vecRedraws[0].ullData1,
                      uint64_t(reinterpret_cast<uintptr_t>(pOther->pcGetControlPanel())));
        }
        EXPECT_EQ(cPanel.m_nCurveRebuilds - nRebuilds, c.bRefreshed ? 1 : 0);
    }
}

// The loaded outputs take the file's bands: an EQ bypass running on them ends, so that ending it later
// never switches on a band the file keeps bypassed. An output the load leaves alone keeps its bypass.
TEST_F(K37Files, OutputChannelLoadEndsTheEQBypassOfTheOutputsItFills)
{
    // Output bands lie eight to an output, so this is element 11.
    k37().m_cCurrentSettings.m_cOutputPEQ[1 * 8 + 3].m_ucBypass = 1; // output 2, band 3
    k37().vSaveOutputChannelFile(5, strPath("bypassed.k37opc"));

    CProbeK37Device& d = dev();
    // The load goes to channel 5 alone and reaches channel 6 through this mask, 0x06 being bits 1
    // and 2.
    d.m_sCurrentMemoryInfo.ucLinks[5] = 0x06; // outputs 2 and 3
    for (const int32_t lChannel : {5, 8})     // outputs 2 and 3 (linked), and 5, under the EQ bypass
        vRun(cWord(lChannel, -1, 33, PVT_ONOFF, 1));
    // Channel 6 was never commanded; its bypass shows that the link also carries commands. Without
    // it the checks after the load would prove nothing for that output.
    ASSERT_EQ(d.m_bEQBypassed[6], 1);
    ASSERT_EQ(d.m_bEQBypassed[8], 1);
    d.vLoadOutputChannelFile(5, strPath("bypassed.k37opc"));
    for (const int32_t lChannel : {5, 6})
    {
        // Both the value read through the parameter and the remembered band mask must be reset; a
        // mask left behind would act when the bypass is next turned off.
        EXPECT_EQ(d.cGetParameter(ParamRef{id(), lChannel, -1, 33, 0, 0}).ulValue, 0u) << lChannel;
        EXPECT_EQ(d.m_ulBypassedBands[lChannel], 0u) << lChannel;
    }
    EXPECT_EQ(d.m_bEQBypassed[8], 1); // output 5 was not loaded

    // Turned on and off again, the bypass gives back the file's bands.
    vRun(cWord(5, -1, 33, PVT_ONOFF, 1));
    vRun(cWord(5, -1, 33, PVT_ONOFF, 0));
    for (uint32_t o : {1u, 2u})
        for (uint32_t b = 0; b < 8; ++b)
            EXPECT_EQ(d.m_cCurrentSettings.m_cOutputPEQ[o * 8 + b].m_ucBypass, b == 3 ? 1 : 0) << o << b;
}

// ---- Saving ---------------------------------------------------------------------------------------------

TEST_F(K37Files, AFailedSaveTellsTheUserAndLeavesWhatWasThere)
{
    // A folder where the file should go: the new file cannot replace it.
    const auto dir = m_cPlatform.cGetRoot() / "taken.k37pre";
    // The folder is not empty, so it cannot be replaced by a rename, and its content shows
    // afterwards that nothing was removed.
    std::filesystem::create_directories(dir / "inside");
    const std::wstring strDir = wstrFromUTF8(dir.string());
    const std::wstring strNoFolder = strPath("no/such/folder/x.k37lib");
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    k37().vSavePresetFile(strDir);
    k37().vSaveLibraryFile(strNoFolder);
    // Channel 4 is a valid output, so the failure comes from the path and not from the channel
    // check, which writes no file either.
    k37().vSaveOutputChannelFile(4, strDir);
    k37().vSaveLockedPresetFile(strDir, k37().m_cCurrentSettings, k37().m_sCurrentMemoryInfo, CXPString("x"));
    const std::vector<std::string> texts = vecNewAlerts(nAlerts);
    ASSERT_EQ(texts.size(), 4u);
    for (const std::string& t : texts)
        EXPECT_EQ(t, "Save Failed - File could not be written. The previous file is unchanged");
    EXPECT_TRUE(std::filesystem::exists(dir / "inside"));
    // No temporary files are left behind.
    size_t nEntries = 0;
    // Looks only at the root folder itself, where the three saves onto the taken name would have
    // left their temporary files.
    for (const auto& e : std::filesystem::directory_iterator(m_cPlatform.cGetRoot()))
        nEntries += e.path().extension() == ".tmp";
    EXPECT_EQ(nEntries, 0u);
}

// ---- Round trips and whole-file refusals -----------------------------------------------------------------

TEST_F(K37Files, EveryFamilyFileRoundTripsUnchangedThresholdsIncluded)
{
    CK37ProcObjSet& s = k37().m_cCurrentSettings;
    // Thresholds above 0 dB of their own reference's scale: a reader that loses the reference pulls
    // them down to 0.
    const int32_t lLimiterRef = s.m_cLimiter[1].m_lThresholdOffset;
    const int32_t lDynamicsRef = s.m_cOutputDynEQ[2].m_lThresholdOffset;
    // If a threshold were not above 0, a reader that limits it to 0 would change nothing and the
    // test would pass without testing anything.
    ASSERT_GT(lLimiterRef - 700, 0);
    ASSERT_GT(lDynamicsRef - 1300, 0);
    s.m_cLimiter[1].m_lThreshold = lLimiterRef - 700;
    s.m_cOutputDynEQ[2].m_lThreshold = lDynamicsRef - 1300;
    s.m_cOutputDynEQ[3].m_lThreshold = lDynamicsRef - 400;
    s.m_cInputDynEQ[1].m_lThreshold = lDynamicsRef - 900;
    s.m_cCompressor[2].m_lThreshold = s.m_cCompressor[2].m_lThresholdOffset - 300;
    s.m_cChannelGain[5].m_lGain = -450;
    s.m_cDelay[5].m_ulDelay = 1234;
    // An invalid image would be refused on loading, so the values set above have to stay in range.
    ASSERT_TRUE(s.bIsValid());
    // Copied before strMakeLibrary, which marks this preset used and then changes the gain of its
    // channel 6; the thresholds stay as set.
    k37().m_cPresetSettings[2] = s;
    strMakeLibrary(k37(), "a.k37lib");
    k37().vSavePresetFile(strPath("a.k37pre"));
    k37().vSaveOutputChannelFile(5, strPath("a.k37opc"));
    k37().vSaveLockedPresetFile(strPath("a.k37lpre"), s, k37().m_sCurrentMemoryInfo, CXPString("pw"));

    // Each file into a new device and out again: the same bytes.
    CK37Device* pPreset = pcNewK37();
    pPreset->vLoadPresetFile(strPath("a.k37pre"));
    pPreset->vSavePresetFile(strPath("b.k37pre"));
    CK37Device* pOutput = pcNewK37();
    pOutput->vLoadOutputChannelFile(5, strPath("a.k37opc"));
    pOutput->vSaveOutputChannelFile(5, strPath("b.k37opc"));
    CK37Device* pLibrary = pcNewK37();
    ASSERT_TRUE(pLibrary->bLoadLibraryFile(strPath("a.k37lib")));
    pLibrary->vSaveLibraryFile(strPath("b.k37lib"));
    CK37Device* pLocked = pcNewK37();
    pLocked->vLoadLockedPresetFile(strPath("a.k37lpre"));
    // The password is part of the file, so the same one must be given again for the bytes to
    // match.
    pLocked->vSaveLockedPresetFile(strPath("b.k37lpre"), pLocked->m_cCurrentSettings,
                                   pLocked->m_sCurrentMemoryInfo, CXPString("pw"));
    // Checked before the files are compared: vecRead returns nothing for a missing file, and two
    // missing files would count as equal.
    EXPECT_TRUE(vecAlertTexts().empty());
    for (const char* pchExt : {".k37pre", ".k37opc", ".k37lib", ".k37lpre"})
        EXPECT_EQ(vecRead(strPath(std::string("b") + pchExt)), vecRead(strPath(std::string("a") + pchExt)))
            << pchExt;
    // Names the value that went wrong, where the byte comparison only says that two files differ.
    EXPECT_EQ(pOutput->m_cCurrentSettings.m_cLimiter[1].m_lThreshold, lLimiterRef - 700);
    EXPECT_EQ(pOutput->m_cCurrentSettings.m_cOutputDynEQ[2].m_lThreshold, lDynamicsRef - 1300);
    EXPECT_EQ(pOutput->m_cCurrentSettings.m_cOutputDynEQ[3].m_lThreshold, lDynamicsRef - 400);
    EXPECT_EQ(pPreset->m_cCurrentSettings.m_cInputDynEQ[1].m_lThreshold, lDynamicsRef - 900);
    EXPECT_EQ(pLibrary->m_cPresetSettings[2].m_cLimiter[1].m_lThreshold, lLimiterRef - 700);
}

TEST_F(K37Files, UnknownObjectVersionsAndBadSizesFailTheWholeLoad)
{
    k37().vSaveOutputChannelFile(5, strPath("o.k37opc"));
    k37().vSavePresetFile(strPath("p.k37pre"));
    strMakeLibrary(k37(), "l.k37lib");
    const Bytes opc = vecRead(strPath("o.k37opc"));
    const Bytes pre = vecRead(strPath("p.k37pre"));
    const Bytes lib = vecRead(strPath("l.k37lib"));
    // Takes its vector by value, so each case damages a copy and the good files stay intact. An
    // offset beyond the file throws instead of writing outside it.
    const auto vecWith = [](Bytes v, size_t nAt, uint8_t uc)
    {
        v.at(nAt) = uc;
        return v;
    };
    const auto vecLonger = [](Bytes v)
    {
        v.push_back(0);
        return v;
    };
    // Output-channel file: header 4, file version 4, gain record 18 (version first), delay record 13,
    // then the limiter record; a dynamic-EQ record (47 bytes) ends it. Preset file: the image version at 264,
    // its first gain record at 268.
    enum EKind
    {
        OUTPUT,
        PRESET,
        LIBRARY
    };
    // Each changed byte is the low byte of an object's version word. Version 0 is refused as well
    // as those that are too high, and an extra byte at the end shows that a loader must consume
    // the file exactly.
    const struct
    {
        const char* pchName;
        EKind eKind;
        Bytes file;
        const char* pchText;
    } cases[] = {
        {"gain record of version 2", OUTPUT, vecWith(opc, 8, 2), TEXT_SETTINGS_CORRUPT},
        {"delay record of version 0", OUTPUT, vecWith(opc, 26, 0), TEXT_SETTINGS_CORRUPT},
        {"limiter record of version 3", OUTPUT, vecWith(opc, 39, 3), TEXT_SETTINGS_CORRUPT},
        {"last record of version 9", OUTPUT, vecWith(opc, opc.size() - 47, 9), TEXT_SETTINGS_CORRUPT},
        {"a byte too many", OUTPUT, vecLonger(opc), TEXT_SETTINGS_CORRUPT},
        {"image object of version 5", PRESET, vecWith(pre, 268, 5), TEXT_SETTINGS_CORRUPT},
        {"a preset byte too many", PRESET, vecLonger(pre), TEXT_SETTINGS_CORRUPT},
        {"a library byte too many", LIBRARY, vecLonger(lib), TEXT_LIBRARY_CORRUPT},
    };
    CK37Device* pTarget = pcNewK37();
    // Marks both the current settings and a preset, since the case list mixes loaders that fill
    // one or the other.
    pTarget->m_cCurrentSettings.m_cChannelGain[5].m_lGain = -1234;
    pTarget->m_cPresetSettings[2].m_cChannelGain[5].m_lGain = -1234;
    // Only the library load returns a result; the other two are judged by their alert and by what
    // stayed unchanged.
    const auto vLoad = [&](EKind eKind, const std::wstring& str)
    {
        if (eKind == OUTPUT)
            pTarget->vLoadOutputChannelFile(5, str);
        else if (eKind == PRESET)
            pTarget->vLoadPresetFile(str);
        else
            EXPECT_FALSE(pTarget->bLoadLibraryFile(str));
    };
    for (const auto& c : cases)
    {
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        vLoad(c.eKind, strWrite("bad.k37", c.file));
        EXPECT_EQ(vecNewAlerts(nAlerts), std::vector<std::string>{c.pchText}) << c.pchName;
        EXPECT_EQ(pTarget->m_cCurrentSettings.m_cChannelGain[5].m_lGain, -1234) << c.pchName;
        EXPECT_EQ(pTarget->m_cPresetSettings[2].m_cChannelGain[5].m_lGain, -1234) << c.pchName;
        EXPECT_TRUE(vecQueued(*pTarget).empty()) << c.pchName;
    }

    // Random bytes of the right length behind a valid header and version: never a load.
    std::mt19937 rng(37);
    // The fixed seed makes every run try the same 40 files. The first 8 bytes are genuine, so each
    // file passes the header and version checks and must fail in its records, with a single alert.
    for (int n = 0; n < 40; ++n)
    {
        Bytes v(opc.begin(), opc.begin() + 8);
        while (v.size() < opc.size())
            v.push_back(uint8_t(rng()));
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        pTarget->vLoadOutputChannelFile(5, strWrite("random.k37opc", v));
        EXPECT_EQ(vecNewAlerts(nAlerts).size(), 1u) << n;
        EXPECT_TRUE(vecQueued(*pTarget).empty()) << n;
    }

    // A folder or a pipe where the file should be: refused at once.
    std::filesystem::create_directory(m_cPlatform.cGetRoot() / "folder.k37pre");
    // Opening a pipe that has no writer blocks the reader, so the loader must look at the kind of
    // file before it opens it; otherwise the test would hang here.
    ASSERT_EQ(mkfifo((m_cPlatform.cGetRoot() / "pipe.k37opc").c_str(), 0600), 0);
    for (const char* pchName : {"folder.k37pre", "pipe.k37opc"})
    {
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        pTarget->vLoadPresetFile(strPath(pchName));
        pTarget->vLoadOutputChannelFile(5, strPath(pchName));
        const std::vector<std::string> vecAlerts = vecNewAlerts(nAlerts);
        // Each path goes through two loaders, whatever its extension, and both must give the same
        // alert.
        ASSERT_EQ(vecAlerts.size(), 2u) << pchName;
        for (const std::string& strAlert : vecAlerts)
            EXPECT_EQ(strAlert,
                      "Load Failed - File could not be read\n" + sWideToUTF8(strPath(pchName)) + ": it is " +
                          (pchName[0] == 'f' ? "a folder, not a file" : "a named pipe, not a file"));
        EXPECT_TRUE(vecQueued(*pTarget).empty()) << pchName;
    }

    // A file far bigger than any family file: refused before it is read, and the user told why.
    {
        const std::string strBig = sWideToUTF8(strPath("big.k37pre"));
        {
            // Seeking to 3 GiB and writing one byte gives the file its size without writing the
            // rest; most file systems store the gap as a hole. The ll suffix is needed because the
            // product does not fit a 32-bit int. The block closes the stream, so the size is final
            // before the load.
            std::ofstream f(strBig, std::ios::binary);
            f.seekp(3ll * 1024 * 1024 * 1024);
            f << 'x';
        }
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        pTarget->vLoadPresetFile(strPath("big.k37pre"));
        EXPECT_EQ(vecNewAlerts(nAlerts),
                  std::vector<std::string>{
                      "Load Failed - File could not be read\n" + strBig +
                      ": it is too big for a library or settings file (3.0 GB; at most 16 MB)"});
        EXPECT_TRUE(vecQueued(*pTarget).empty());
    }
}

} // namespace
