// Module files of the RZ8 family: a file written out by hand from the format reads whole and is
// written back byte for byte, a written file reads back, and a corrupt or foreign file is refused
// with its reason and leaves what the caller holds untouched.

#include "devices/rz8/RZ8ModuleFile.h"
#include "foundation/XPString.h"
#include "support/HeadlessPlatformServices.h"

#include "RZ8TestBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace rz8bytes;

// Builds module files from single bytes and runs them through the parser, the blob and file
// builders, and the reader and writer on disk. The helpers nest: texts go into the module record,
// the record with limits and outputs into the blob, and the blob as Base64 into the outer file.
// Their defaults describe a valid module of two ways, and the tests change an argument or a piece
// to get each variant. Apart from the Base64 step, the expected bytes don't come from the code
// under test, so an error shared by reading and writing still shows.
Bytes vecRZ8ModText(const std::string& s)
{
    return CLe().i32(int32_t(s.size())).str(s);
}

// The module record, version 2, written out by hand: two ways on outputs 5 and 2, the password
// "abc" as its Base64 text, gain -300, delay 1500, position (7, -2), shown.
Bytes vecRZ8ModRecord(int32_t lWays = 2, int32_t lRecordVersion = 2)
{
    CLe c;
    c.i32(lRecordVersion)
        .raw(vecRZ8ModText("Stage L"))
        .raw(vecRZ8ModText("Top 2-way"))
        .raw(vecRZ8ModText("Notes here"));
    // lWays changes the stored count alone. Six output bytes and six names follow whatever it is,
    // so a count of 3 claims one way more than vecRZ8ModBlob carries.
    c.i32(lWays).i32(7);                                 // ways, revision
    // The 4 is the length of the Base64 text, not of the password: three characters encode to
    // four.
    c.i32(1).i32(4).str("YWJj");                         // password "abc" in Base64, as an own string
    c.u8(5).u8(2).fill(4, 0xFF);                         // way outputs
    c.raw(vecRZ8ModText("LF")).raw(vecRZ8ModText("HF")); // way names
    // A text of length zero is just its length field, so these four fill the names up to six.
    for (int i = 0; i < 4; ++i)
        c.i32(0);
    c.i32(1).u32(0x00000002).u32(7).u32(uint32_t(-2)).u8(1).i32(0); // 108, flags, position, shown, spare
    c.raw(gain(-300)).raw(delay(1500));
    c.i32(1);
    for (int i = 0; i < 16; ++i)
        c.u8(uint8_t(0x10 + i)); // GUID
    return c;
}

// An output record of version 2: one band of its own at pool 0 and one of system group 4 at pool 3.
Bytes vecRZ8ModOutput(int32_t lGain, int32_t lThreshold1 = 0, int32_t lThreshold2 = 0)
{
    CLe c;
    // The version comes first, then the number of bands that follow. Each band is preceded by its
    // pool index, so the entries for 0 and 3 say nothing of 1 and 2, which must read as free.
    c.i32(2).i32(2);
    c.i32(0).raw(band(-600, 120000, 400, 0, 0, -2, 0));
    c.i32(3).raw(band(300, 500000, 200, 0, 0, 4, 0));
    c.raw(filter()).raw(filter()).raw(limiter(lThreshold1, lThreshold2)).raw(gain(lGain)).raw(delay(250));
    for (int i = 0; i < 4; ++i)
        c.raw(gain());
    for (int i = 0; i < 4; ++i)
        c.raw(source());
    c.raw(fir());
    return c;
}

// The blob: header 2, format 1, the record, the limits of both ways, their outputs.
Bytes vecRZ8ModBlob(int32_t lHeader = 2, int32_t lFormat = 1, const Bytes& cRecord = vecRZ8ModRecord())
{
    // All limits come before the first output. The two ways differ on purpose, with a limit of
    // 1200 and a gain of -450 against the default limit and a gain of 0, so records read in the
    // wrong order would show.
    return CLe()
        .i32(lHeader)
        .i32(lFormat)
        .raw(cRecord)
        .raw(limitsRecord(1200))
        .raw(limitsRecord())
        .raw(vecRZ8ModOutput(-450))
        .raw(vecRZ8ModOutput(0));
}

// lHeader is the outer header, apart from the one inside the blob. lLengthExtra is added to the
// stored length but not to the text, so 1 promises a byte the file doesn't have.
std::string strRZ8ModFile(const Bytes& blob, int32_t lHeader = 2, int32_t lTextVersion = 1,
                          int32_t lLengthExtra = 0)
{
    const std::string b64 = CXPString(std::string(blob.begin(), blob.end())).strBase64Encode().m_strString;
    const Bytes file = CLe().i32(lHeader).i32(lTextVersion).i32(int32_t(b64.size()) + lLengthExtra).str(b64);
    return std::string(file.begin(), file.end());
}

TEST(RZ8ModuleFile, HandWrittenFileReadsWholeAndIsWrittenBackByteForByte)
{
    const Bytes blob = vecRZ8ModBlob();
    CRZ8ModuleFileData d;
    std::string strError;
    ASSERT_TRUE(bParseRZ8ModuleFileBytes(strRZ8ModFile(blob), d, strError)) << strError;

    const CModuleInfo& m = d.cModule;
    EXPECT_EQ(m.m_strLabel, "Stage L");
    EXPECT_EQ(m.m_strName, "Top 2-way");
    EXPECT_EQ(m.m_strNotes, "Notes here");
    EXPECT_EQ(m.m_strPassword, "abc");
    EXPECT_EQ(m.m_ulNumWays, 2);
    EXPECT_EQ(m.m_ulProperty106, 7);
    EXPECT_EQ(m.m_ucWayOutputs[0], 5);
    EXPECT_EQ(m.m_ucWayOutputs[1], 2);
    EXPECT_EQ(m.m_strWayNames[1], "HF");
    EXPECT_EQ(m.m_ulFlags, 2u);
    // The position is one 64-bit value with x in the low half and y in the high half: 7 gives
    // 00000007 and -2 gives FFFFFFFE.
    EXPECT_EQ(m.m_llProperty119, int64_t(0xFFFFFFFE00000007ull));
    EXPECT_TRUE(m.m_bProperty107);
    EXPECT_EQ(m.m_cGain.m_lGain, -300);
    EXPECT_EQ(m.m_cDelay.m_ulDelay, 1500u);
    // The GUID bytes count up from 0x10, so the sixteenth is 0x1F.
    EXPECT_EQ(m.m_cGUID.m_UUID[15], 0x1F);
    ASSERT_EQ(d.vecLimits.size(), 2u);
    EXPECT_EQ(d.vecLimits[0].m_cGainLimit.lMaximum, 1200);
    EXPECT_EQ(d.vecLimits[1].m_cGainLimit.lMaximum, 1500);
    ASSERT_EQ(d.vecOutputs.size(), 2u);
    EXPECT_EQ(d.vecOutputs[0].m_cGain.m_lGain, -450);
    EXPECT_EQ(d.vecOutputs[0].m_cDelay.m_ulDelay, 250u);
    EXPECT_EQ(d.vecOutputs[0].m_acBands[0].lGetGroupId(), -2);
    EXPECT_EQ(d.vecOutputs[0].m_acBands[3].lGetGroupId(), 4);
    EXPECT_TRUE(d.vecOutputs[0].m_acBands[1].bIsFree());

    // Comparing the bytes also covers what has no check of its own above, such as the filters, the
    // sources and the FIR.
    const std::string strBlob = strBuildRZ8ModuleBlob(d);
    EXPECT_EQ(Bytes(strBlob.begin(), strBlob.end()), blob);
    EXPECT_EQ(strBuildRZ8ModuleFileBytes(strBlob), strRZ8ModFile(blob));
}

// The RZ8 keeps its limiter thresholds against +22 dB (2200 is +22 dB, the unit's default, and 0
// is 0 dB): a module from a file or from the library brings them in as they were saved.
TEST(RZ8ModuleFile, LimiterThresholdsComeInAsTheyWereSaved)
{
    const Bytes blob = CLe()
                           .i32(2)
                           .i32(1)
                           .raw(vecRZ8ModRecord())
                           .raw(limitsRecord())
                           .raw(limitsRecord())
                           .raw(vecRZ8ModOutput(0, 2200, 1000))
                           .raw(vecRZ8ModOutput(0, -2500, 2200));
    // One row for each way, holding the thresholds of band 1 and band 2.
    const int32_t alExpected[2][2] = {{2200, 1000}, {-2500, 2200}};

    CRZ8ModuleFileData cFile;
    std::string strError;
    ASSERT_TRUE(bParseRZ8ModuleFileBytes(strRZ8ModFile(blob), cFile, strError)) << strError;
    CRZ8ModuleFileData cLibrary;
    // This entry point takes the blob itself, without Base64 or a text record, behind one more
    // int32 of 2. Both routes must give the same thresholds.
    Bytes cData = CLe().i32(2);
    cData.insert(cData.end(), blob.begin(), blob.end());
    ASSERT_TRUE(bParseRZ8ModuleData(cData.data(), cData.size(), cLibrary, strError)) << strError;
    for (const CRZ8ModuleFileData* d : {&cFile, &cLibrary})
        for (size_t k = 0; k < 2; ++k)
        {
            EXPECT_EQ(d->vecOutputs[k].m_cLimiter.m_lBand1Threshold, alExpected[k][0]) << k;
            EXPECT_EQ(d->vecOutputs[k].m_cLimiter.m_lBand2Threshold, alExpected[k][1]) << k;
        }
    // And they are written back as they came.
    const std::string strBlob = strBuildRZ8ModuleBlob(cFile);
    EXPECT_EQ(Bytes(strBlob.begin(), strBlob.end()), blob);
}

TEST(RZ8ModuleFile, WrittenFileReadsBackAndReplacesTheOldOneWhole)
{
    CHeadlessPlatformServices cPlatform;
    const std::filesystem::path cDir = cPlatform.cGetRoot() / "Modules";
    std::filesystem::create_directories(cDir);
    const std::filesystem::path cPath = cDir / "Top 2-way.QVLmod";
    {
        // The inner scope closes the stream, so the old content is on disk before the module is
        // written over it.
        std::ofstream cOld(cPath, std::ios::binary);
        cOld << "an older module";
    }
    CRZ8ModuleFileData d;
    std::string strError;
    ASSERT_TRUE(bParseRZ8ModuleFileBytes(strRZ8ModFile(vecRZ8ModBlob()), d, strError));
    // The new name makes the module differ from the hand-written one, so the read below must
    // return the edited data.
    d.cModule.m_strName = "Renamed";
    ASSERT_TRUE(bWriteRZ8ModuleFile(cPath.wstring(), strBuildRZ8ModuleBlob(d)));

    CRZ8ModuleFileData cRead;
    ASSERT_TRUE(bReadRZ8ModuleFile(cPath.wstring(), cRead, strError)) << strError;
    EXPECT_EQ(cRead.cModule.m_strName, "Renamed");
    EXPECT_EQ(strBuildRZ8ModuleBlob(cRead), strBuildRZ8ModuleBlob(d));
    // Nothing but the module is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cDir), std::filesystem::directory_iterator()),
              1);

    // A file that can't be opened has its own reason, distinct from that of a corrupt one.
    EXPECT_FALSE(bReadRZ8ModuleFile((cDir / "missing.QVLmod").wstring(), cRead, strError));
    EXPECT_EQ(strError, RZ8_MODULE_LOAD_UNREADABLE);
}

TEST(RZ8ModuleFile, CorruptOrForeignFilesAreRefusedWithTheirReason)
{
    // The missing byte belongs to the second output, so everything before it is still well formed.
    Bytes cCut = vecRZ8ModBlob();
    cCut.pop_back();
    // vecRZ8ModBlob has fixed output gains, so this blob is put together here to carry 1600 in its
    // first output. The second output is valid.
    Bytes cBadGain = CLe().i32(2).i32(1).raw(vecRZ8ModRecord()).raw(limitsRecord()).raw(limitsRecord());
    {
        const Bytes o1 = vecRZ8ModOutput(1600), o2 = vecRZ8ModOutput(0);
        cBadGain.insert(cBadGain.end(), o1.begin(), o1.end());
        cBadGain.insert(cBadGain.end(), o2.begin(), o2.end());
    }
    // Which reason applies depends on the field: a wrong header, in the file or in the blob,
    // counts as corrupt, while an unknown version of the text record, the format or the module
    // record gives the version text.
    const std::string strCorrupt = RZ8_MODULE_LOAD_CORRUPT;
    const std::string strVersion = RZ8_MODULE_LOAD_VERSION;
    // Each row pairs a file with the exact reason expected. The last one gives its size of 16
    // because the literal contains zero bytes, at which a plain C string would end: header 2,
    // version 1, length 4 and then four characters outside the Base64 alphabet.
    struct Row
    {
        const char* pszCase;
        std::string strFile;
        std::string strError;
    } rows[] = {
        {"empty file", std::string(), strCorrupt},
        {"archive header 3", strRZ8ModFile(vecRZ8ModBlob(), 3), strCorrupt},
        {"text record version 2", strRZ8ModFile(vecRZ8ModBlob(), 2, 2), strVersion},
        {"text longer than the file", strRZ8ModFile(vecRZ8ModBlob(), 2, 1, 1), strCorrupt},
        {"blob header 7", strRZ8ModFile(vecRZ8ModBlob(7)), strCorrupt},
        {"format 2", strRZ8ModFile(vecRZ8ModBlob(2, 2)), strVersion},
        {"module record version 3", strRZ8ModFile(vecRZ8ModBlob(2, 1, vecRZ8ModRecord(2, 3))), strVersion},
        {"no ways", strRZ8ModFile(CLe().i32(2).i32(1).raw(vecRZ8ModRecord(0))), RZ8_MODULE_LOAD_NO_WAYS},
        {"seven ways", strRZ8ModFile(vecRZ8ModBlob(2, 1, vecRZ8ModRecord(7))), strCorrupt},
        {"three ways, two carried", strRZ8ModFile(vecRZ8ModBlob(2, 1, vecRZ8ModRecord(3))), strCorrupt},
        {"last output cut short", strRZ8ModFile(cCut), strCorrupt},
        {"an output gain above its range", strRZ8ModFile(cBadGain), strCorrupt},
        {"text that is not Base64", std::string("\x02\0\0\0\x01\0\0\0\x04\0\0\0!!!!", 16), strCorrupt},
    };
    for (const Row& r : rows)
    {
        CRZ8ModuleFileData d;
        // The marker shows whether a refused file touched the caller's data. The parser may hand
        // over its result only once the whole file has passed, even when the fault is in the last
        // byte.
        d.cModule.m_strName = "kept";
        std::string strError;
        EXPECT_FALSE(bParseRZ8ModuleFileBytes(r.strFile, d, strError)) << r.pszCase;
        EXPECT_EQ(strError, r.strError) << r.pszCase;
        EXPECT_EQ(d.cModule.m_strName, "kept") << r.pszCase;
        EXPECT_TRUE(d.vecOutputs.empty()) << r.pszCase;
    }
}

TEST(RZ8ModuleFile, TextsAreCutToTheirFieldsAndFileNamesStayInTheirFolder)
{
    Bytes rec = CLe()
                    .i32(2)
                    .raw(vecRZ8ModText(std::string(80, 'L')))
                    .raw(vecRZ8ModText("N"))
                    .raw(vecRZ8ModText(std::string(300, 'n')));
    // The rest of the hand-written record after its version and three texts.
    const Bytes full = vecRZ8ModRecord();
    // Skips the version (4 bytes) and three texts, each a 4-byte length plus 7, 9 or 10
    // characters, 42 bytes in all, so rest begins at the way count. These numbers must follow any
    // change to the texts in vecRZ8ModRecord.
    const Bytes rest(full.begin() + 4 + (4 + 7) + (4 + 9) + (4 + 10), full.end());
    rec.insert(rec.end(), rest.begin(), rest.end());
    CRZ8ModuleFileData d;
    std::string strError;
    ASSERT_TRUE(bParseRZ8ModuleFileBytes(strRZ8ModFile(vecRZ8ModBlob(2, 1, rec)), d, strError)) << strError;
    // Of 80 characters 63 are kept, and of 300 notes characters 255. Only the stored value is
    // shortened: the reader must still step over the full text, or the fields after it would be
    // misread.
    EXPECT_EQ(d.cModule.m_strLabel, std::string(63, 'L'));
    EXPECT_EQ(d.cModule.m_strNotes, std::string(255, 'n'));

    // Both kinds of slash become underscores, so the name can't lead into another folder. The
    // leading dots may stay, as they are now only part of a longer name.
    EXPECT_EQ(strRZ8ModuleFileName("../up/and\\away"), ".._up_and_away");
    // Alone, two dots would name the parent folder, so here the dots themselves are replaced.
    EXPECT_EQ(strRZ8ModuleFileName(".."), "__");
    EXPECT_EQ(strRZ8ModuleFileName("Sub 18\""), "Sub 18\"");
}
} // namespace
