// K37 settings files loaded into an RZ6: the files framed by hand around the K37's record archives,
// what the conversion copies and what keeps the RZ6 defaults, what goes to the unit, the library's
// transfer count, and the refusals (another version, damaged presets each named, files cut short).

#include "RZ6TestSupport.h"
#include "devices/k37/K37Device.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using rz6test::SQueued;
using rz6test::vecMethods;

// The archive forms of a K37 record and set, without the archive's header word.
Bytes vecK37Pair(K37DeviceMemoryInfo s, CK37ProcObjSet c)
{
    // Both arguments are copies because vSerialize works on the object it is given in either
    // direction. The record goes in ahead of the set, the order in which the hand-framed files
    // hold each pair.
    CXPArchive ar;
    K37DeviceMemoryInfo::vSerialize(s, ar);
    c.vSerialize(ar);
    int32_t len = 0;
    // The finished stream opens with the archive's own four-byte word, 2. A settings file carries
    // that word once, at its very start, so it is checked here and then cut off; a library strings
    // thirty of these pairs together, and a word left in front of each would shift what follows.
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    EXPECT_EQ(Bytes(p.get(), p.get() + 4), (Bytes{2, 0, 0, 0}));
    return Bytes(p.get() + 4, p.get() + len);
}

// The platform stands first among the members, so it is built before the devices and destroyed
// after them. The three devices have no core (nullptr). One RZ6 receives the imports, a second is
// left alone as the reference for default values, and the K37 serves to initialise the settings
// and record that the files are made from.
class RZ6Imports : public ::testing::Test
{
protected:
    RZ6Imports()
        : m_pcDevice(std::make_unique<CRZ6Device>(nullptr, 301, 5, CXPString("Amp Rack"))),
          m_pcDefaults(std::make_unique<CRZ6Device>(nullptr, 301, 6, CXPString("Defaults"))),
          m_pcK37(std::make_unique<CK37Device>(nullptr, 201, 7, CXPString("K37")))
    {
        d().m_cInfo.ulFirmwareVersion = 100200;
        // Gives the set and record valid starting values and the name "Stage", which the tests
        // look for after a load.
        m_pcK37->vInitSettingsRecord(m_cK37Set, m_sK37Record, CXPString("Stage"));
    }
    CRZ6Device& d() { return *m_pcDevice; }
    const CRZ6ProcObjSet& cDefaults() { return m_pcDefaults->m_cCurrentProcObjs; }
    std::wstring strWrite(const std::string& strName, const Bytes& b)
    {
        const std::filesystem::path p = m_cPlatform.cGetRoot() / strName;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller hands the path to a loader. Opening truncates, which lets a loop reuse
        // one file name for contents of different lengths.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return p.wstring();
    }
    bool bLastAlertSays(const char* psz)
    {
        // Looks at the newest alert alone and matches a part of its text; with no alert shown yet
        // the answer is false.
        const std::vector<std::string> v = m_cPlatform.vecAlertTexts();
        return !v.empty() && v.back().find(psz) != std::string::npos;
    }
    // K37 settings that differ from the defaults in every part the import copies.
    void vMakeDistinct()
    {
        // Channels count inputs A to D as 0-3 and outputs 1 to 8 as 4-11, so this is output 6.
        // Gains are in hundredths of a dB: -900 is -9 dB.
        m_cK37Set.m_cChannelGain[9].m_lGain = -900;
        m_cK37Set.m_cDelay[1].m_ulDelay = 480;
        // The band counts of the two models differ, so the flat index has to be worked out again.
        // Input C's sixth band is 2 x 6 + 5 = 17 on the K37 and 2 x 8 + 5 = 21 on the RZ6; copied
        // index for index it would land on input C's second band.
        m_cK37Set.m_cInputPEQ[2 * K37_INPUT_PEQ_BANDS + 5].m_lGain = 350;
        // Output 7's eighth band, the last a K37 output has: index 6 x 8 + 7 = 55 here, 6 x 16 + 7
        // = 103 on the RZ6.
        m_cK37Set.m_cOutputPEQ[6 * K37_OUTPUT_PEQ_BANDS + 7].m_lGain = -450;
        m_cK37Set.m_cOutputLowPass[6].m_ulFrequency = 800000;
        m_cK37Set.m_cMatrixGain[2 * K37_NUM_OUTPUTS + 5].m_lGain = -1500;
        m_sK37Record.vSetChannelName(10, CXPString("Fill"));
        // A link mask has one bit per output, from bit 0 for output 1. Channel 5 is output 2, and
        // 0x03 ties it to output 1.
        m_sK37Record.ucLinks[5] = 0x03;
        m_sK37Record.ulRecallFlags = 0x0A;
        m_sK37Record.ucRoutingMode = 2;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CRZ6Device> m_pcDevice;
    std::unique_ptr<CRZ6Device> m_pcDefaults;
    std::unique_ptr<CK37Device> m_pcK37;
    CK37ProcObjSet m_cK37Set;
    K37DeviceMemoryInfo m_sK37Record;
};

TEST_F(RZ6Imports, AK37PresetBecomesTheCurrentSettingsOnTheRZ6Defaults)
{
    vMakeDistinct();
    Bytes file = {2, 0, 0, 0};
    const Bytes pair = vecK37Pair(m_sK37Record, m_cK37Set);
    file.insert(file.end(), pair.begin(), pair.end());
    // The FIR, one of the output bands a K37 lacks (output 7's band 13) and the active preset are
    // moved off their resting values first. The zeros expected after the load then show that the
    // import cleared them, not that they were never touched.
    d().m_cCurrentMemoryInfo.ucFIRMode = 1;
    d().m_cCurrentMemoryInfo.ucFIRChannelMask = 1;
    d().m_cCurrentProcObjs.m_cOutputPEQ[6 * 16 + 12].m_lGain = 700;
    d().m_cInfo.ucActivePreset = 9;
    ASSERT_TRUE(d().bLoadK37PresetFile(strWrite("a.k37pre", file)));

    const CRZ6ProcObjSet& s = d().m_cCurrentProcObjs;
    const RZ6DeviceMemoryInfo& r = d().m_cCurrentMemoryInfo;
    EXPECT_EQ(s.m_cChannelGain[9].m_lGain, -900);
    EXPECT_EQ(s.m_cDelay[1].m_ulDelay, 480u);
    EXPECT_EQ(s.m_cInputPEQ[2 * 8 + 5].m_lGain, 350);
    EXPECT_EQ(s.m_cOutputPEQ[6 * 16 + 7].m_lGain, -450);
    EXPECT_EQ(s.m_cOutputLowPass[6].m_ulFrequency, 800000u);
    EXPECT_EQ(s.m_cMatrixGain[2 * 8 + 5].m_lGain, -1500);
    // Input bands 7-8 and output bands 9-16 keep the RZ6 defaults.
    for (uint32_t b : {6u, 7u})
        EXPECT_EQ(s.m_cInputPEQ[2 * 8 + b].m_ulFrequency, cDefaults().m_cInputPEQ[2 * 8 + b].m_ulFrequency)
            << b;
    // Band index 12 is among these; it held 700 before the load and has to be back at 0.
    for (uint32_t b = 8; b < 16; ++b)
    {
        EXPECT_EQ(s.m_cOutputPEQ[6 * 16 + b].m_ulFrequency,
                  cDefaults().m_cOutputPEQ[6 * 16 + b].m_ulFrequency);
        EXPECT_EQ(s.m_cOutputPEQ[6 * 16 + b].m_lGain, 0);
    }
    EXPECT_EQ(r.strGetName().sGetString(), "Stage");
    EXPECT_EQ(r.strGetChannelName(10).sGetString(), "Fill");
    EXPECT_EQ(r.ucLinks[5], 0x03);
    EXPECT_EQ(r.ulRecallFlags, 0x0Au);
    EXPECT_EQ(r.ucRoutingMode, 2);
    EXPECT_EQ(r.ucFIRMode, 0);
    EXPECT_EQ(r.ucFIRChannelMask, 0);
    // The current settings now come from a file, so preset 9 can no longer count as the active
    // one.
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    const std::vector<SQueued> q = rz6test::vecDrainQueue(d());
    // The exact list and order: one 125, five 126 and a closing 146.
    EXPECT_EQ(vecMethods(q), (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 146}));
    // The last message, 146, is 26 zero bytes. In the library test its first word is the preset
    // number, so the zero there stands for the current settings.
    Bytes empty(26, 0);
    EXPECT_EQ(q.back().payload, empty);
}

TEST_F(RZ6Imports, AK37LibraryFillsPresetsOneToThirtyWithTheRightTransferCount)
{
    vMakeDistinct();
    // A library is framed as the archive word 2, the library version 1, a hundred used flags of
    // one byte and then thirty pairs, which start at byte 4 + 4 + 100 = 108.
    Bytes file = {2, 0, 0, 0, 1, 0, 0, 0};
    for (uint32_t p = 0; p < 100; ++p)
        file.push_back(p == 0 || p == 2 ? 1 : 0);
    // Thirty pairs are present whatever the flags say. Slot 2 holds the same good data as its
    // neighbours, so its flag alone makes it unused.
    for (uint32_t p = 0; p < 30; ++p)
    {
        const Bytes pair = vecK37Pair(m_sK37Record, m_cK37Set);
        file.insert(file.end(), pair.begin(), pair.end());
    }
    // Preset 41 lies beyond the thirty a K37 library fills. Its flag in the file is 0, yet the
    // unit's own preset and name have to survive the load.
    d().m_abPresetUsed[40] = 1;
    d().m_acPresetMemoryInfo[40].vSetName(CXPString("Kept"));
    ASSERT_TRUE(d().bLoadK37LibraryFile(strWrite("a.k37lib", file)));
    EXPECT_EQ(d().m_abPresetUsed[0], 1);
    EXPECT_EQ(d().m_abPresetUsed[1], 0);
    EXPECT_EQ(d().m_abPresetUsed[2], 1);
    EXPECT_EQ(d().m_abPresetUsed[40], 1);
    EXPECT_EQ(d().m_acPresetMemoryInfo[40].strGetName().sGetString(), "Kept");
    EXPECT_EQ(d().m_acPresetProcObjs[2].m_cMatrixGain[2 * 8 + 5].m_lGain, -1500);
    EXPECT_EQ(d().m_acPresetMemoryInfo[2].strGetName().sGetString(), "Stage");
    // Five counted replies per used preset, one per unused: 30 + 4 x used.
    EXPECT_EQ(d().m_ulNetSectionsExpected, 30u + 4 * 2);

    const std::vector<SQueued> q = rz6test::vecDrainQueue(d());
    // Seven messages for each of the two used presets and one for each of the 28 others, 42 in
    // all. The transfer count above is 38, since five of a used preset's seven messages are
    // counted.
    ASSERT_EQ(q.size(), 2u * 7 + 28);
    const std::vector<int32_t> vecAll = vecMethods(q);
    // Nine messages cover the change from slot to slot: seven for preset 1, the single 116 for the
    // unused slot 2, and the 125 that opens preset 3.
    EXPECT_EQ(std::vector<int32_t>(vecAll.begin(), vecAll.begin() + 9),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 146, 116, 125}));
    // A used preset is addressed by its number from one, both in the opening 125 and in the 146,
    // unlike the index in 116 below.
    EXPECT_EQ(lGet32(q[0].payload.data()), 1);
    EXPECT_EQ(lGet32(q[6].payload.data()), 1);
    EXPECT_EQ(q[7].payload, (Bytes{1, 0, 0, 0})); // the zero-based index of the unused slot
    EXPECT_EQ(lGet32(q[8].payload.data()), 3);
}

TEST_F(RZ6Imports, ARefusedK37FileChangesNothing)
{
    vMakeDistinct();
    // The same framing as the library above, now with the first three presets flagged as used.
    Bytes library = {2, 0, 0, 0, 1, 0, 0, 0};
    for (uint32_t p = 0; p < 100; ++p)
        library.push_back(p < 3 ? 1 : 0);
    for (uint32_t p = 0; p < 30; ++p)
    {
        CK37ProcObjSet c = m_cK37Set;
        // Indexes 1 and 2 are presets 2 and 3. Preset 1 stays good, to show that a sound preset is
        // not taken from a library that has damaged ones.
        if (p == 1 || p == 2)
            c.m_cChannelGain[4].m_lGain = 99999; // out of range
        const Bytes pair = vecK37Pair(m_sK37Record, c);
        library.insert(library.end(), pair.begin(), pair.end());
    }
    // The unit has a preset of its own in a slot the file would overwrite; its name is checked at
    // the end.
    d().m_abPresetUsed[1] = 1;
    d().m_acPresetMemoryInfo[1].vSetName(CXPString("Mine"));
    EXPECT_FALSE(d().bLoadK37LibraryFile(strWrite("bad.k37lib", library)));
    // Each damaged preset is named.
    const std::vector<std::string> vecAlerts = m_cPlatform.vecAlertTexts();
    // One alert for each damaged preset, in slot order, so the second is the one that names preset
    // 3. Checking does not stop at the first damage.
    ASSERT_EQ(vecAlerts.size(), 2u);
    EXPECT_NE(vecAlerts[0].find("Load Failed - Library file corrupt"), std::string::npos);
    EXPECT_NE(vecAlerts[1].find("preset 3"), std::string::npos);

    Bytes v2 = library;
    // Byte 4 is the low byte of the little-endian version word that follows the archive word.
    v2[4] = 2;
    Bytes preset = {2, 0, 0, 0};
    const Bytes pair = vecK37Pair(m_sK37Record, m_cK37Set);
    preset.insert(preset.end(), pair.begin(), pair.end());
    struct
    {
        const char* pszName;
        bool bLibrary;
        Bytes file;
        const char* pszMessage;
    } const aCases[] = {
        {"library version 2", true, v2, "Load Failed - Unrecognised file version"},
        {"library cut short", true, Bytes(library.begin(), library.begin() + 2000),
         "Load Failed - Library file corrupt"},
        {"preset cut short", false, Bytes(preset.begin(), preset.end() - 4),
         "Load Failed - Settings file corrupt"},
        {"preset with a byte more", false,
         [&]
         {
             Bytes b = preset;
             b.push_back(0);
             return b;
         }(),
         "Load Failed - Settings file corrupt"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::wstring strFile = strWrite("x", c.file);
        EXPECT_FALSE(c.bLibrary ? d().bLoadK37LibraryFile(strFile) : d().bLoadK37PresetFile(strFile));
        EXPECT_TRUE(bLastAlertSays(c.pszMessage));
    }
    // Not even the good preset 1 was stored, the unit's own preset kept its name, output 6 does
    // not have the file's -900, and nothing was queued for the unit.
    EXPECT_EQ(d().m_abPresetUsed[0], 0);
    EXPECT_EQ(d().m_acPresetMemoryInfo[1].strGetName().sGetString(), "Mine");
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[9].m_lGain, 0);
    EXPECT_TRUE(rz6test::vecDrainQueue(d()).empty());
}

} // namespace

namespace
{

// An RZ7 preset file written out from its tables: the record (version 1) and the settings block
// (version 1) around the objects' own archive forms; input i's gain is -(i + 1) dB, output o's
// -(o + 11) dB, its PEQ band 15 +(o + 1) dB, the local matrix gain from input i to output o
// -(10i + o) / 10 dB, and one value given as out of range when asked.
Bytes vecRZ7Preset(bool bOutOfRange, int32_t lRecordVersion = 1)
{
    CXPArchive ar;
    ar.vWriteInt32(lRecordVersion);
    // The initialiser fills the rest of the 64 bytes with zeros, so the whole field has defined
    // contents.
    char chName[64] = "Arena";
    ar.vWriteBytes(chName, sizeof chName);
    for (uint32_t c = 0; c < 16; ++c)
    {
        char chChannel[12] = {};
        // Channels 0-7 become "In 1" to "In 8"; from 8 on, c - 7 gives "Out 1" to "Out 8".
        std::snprintf(chChannel, sizeof chChannel, c < 8 ? "In %u" : "Out %u", c < 8 ? c + 1 : c - 7);
        ar.vWriteBytes(chChannel, sizeof chChannel);
    }
    for (int32_t lWord : {96000, 0, 0, 0})
        ar.vWriteInt32(lWord);
    const uint8_t aucBytes[4] = {1, 0, 0, 0};
    ar.vWriteBytes(aucBytes, 4);
    for (uint32_t c = 0; c < 16; ++c)
    {
        // Inputs 1 and 2 (and 5) linked, outputs 3 and 8 linked; the second and third masks plain.
        uint8_t ucLink = uint8_t(1u << (c % 8));
        // 0x16 sets bits 1, 2 and 4: counted from one, inputs 2, 3 and 5. The last has no
        // counterpart on the RZ6, so the import has to drop its bit.
        if (c == 1 || c == 2)
            ucLink = 0x16;
        // Channels 10 and 15 are outputs 3 and 8, and 0x84 has their bits, 2 and 7.
        if (c == 10 || c == 15)
            ucLink = 0x84;
        const uint8_t aucMasks[3] = {ucLink, uint8_t(1u << (c % 8)), uint8_t(1u << (c % 8))};
        ar.vWriteBytes(aucMasks, 3);
    }
    // These close the record at 512 bytes after its version word: 64 for the name, 192 for channel
    // names, 16 for the words, 4 single bytes, 48 for masks and 188 here.
    const uint8_t aucReserved[188] = {};
    ar.vWriteBytes(aucReserved, sizeof aucReserved);

    ar.vWriteInt32(1);
    for (uint32_t c = 0; c < 16; ++c)
    {
        CGainObj cGain;
        cGain.vSetLayout(GAIN_LAYOUT_1);
        // Hundredths of a dB: input 3 (c = 2) gets -300, output 1 (c = 8) gets -1100.
        cGain.m_lGain = c < 8 ? -100 * int32_t(c + 1) : -100 * int32_t(c - 8 + 11);
        if (bOutOfRange && c == 6)
            cGain.m_lGain = 99999; // an input the RZ6 drops is checked all the same
        cGain.vSerialize(ar);
        CDelayObj().vSerialize(ar);
    }
    // Objects at the defaults of a device, with the threshold offsets the RZ7 and RZ6 share.
    auto pcDevice = std::make_unique<CRZ6Device>(nullptr, 301, 9, CXPString("x"));
    // The order inside an input is fixed: eight PEQ bands, the high-pass, two DEQ bands, the
    // compressor. The file has eight inputs, of which the RZ6 takes four.
    for (uint32_t i = 0; i < 8; ++i)
    {
        for (uint32_t b = 0; b < 8; ++b)
            pcDevice->m_cCurrentProcObjs.m_cInputPEQ[b].vSerialize(ar);
        pcDevice->m_cCurrentProcObjs.m_cInputHighPass[0].vSerialize(ar);
        for (uint32_t b = 0; b < 2; ++b)
            pcDevice->m_cCurrentProcObjs.m_cInputDEQ[b].vSerialize(ar);
        pcDevice->m_cCurrentProcObjs.m_cCompressor[0].vSerialize(ar);
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        for (uint32_t b = 0; b < 16; ++b)
        {
            // A copy is changed, so the device's band stays at its default for the next output.
            CFilterObj cBand = pcDevice->m_cCurrentProcObjs.m_cOutputPEQ[b];
            if (b == 15)
                cBand.m_lGain = 100 * int32_t(o + 1);
            cBand.vSerialize(ar);
        }
        pcDevice->m_cCurrentProcObjs.m_cOutputHighPass[0].vSerialize(ar);
        pcDevice->m_cCurrentProcObjs.m_cOutputLowPass[0].vSerialize(ar);
        CGainObj cEQGain;
        cEQGain.vSetLayout(GAIN_LAYOUT_1);
        cEQGain.vSerialize(ar);
        pcDevice->m_cCurrentProcObjs.m_cLimiter[0].vSerialize(ar);
        // The crosspoints are stored output by output, sixteen sources each, while the RZ6 keeps
        // them input by input at i x 8 + o. Input 2 to output 3 (i = 1, o = 2) is -120 and belongs
        // at index 10; the reverse pair would be -210, so a swap of rows and columns shows.
        for (uint32_t i = 0; i < 16; ++i)
        {
            CGainObj cCross;
            cCross.vSetLayout(GAIN_LAYOUT_1);
            cCross.m_lGain = i < 8 ? -10 * int32_t(10 * i + o) : 0;
            cCross.vSerialize(ar);
        }
    }
    int32_t len = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    return Bytes(p.get(), p.get() + len); // the archive's header word first
}

} // namespace

TEST_F(RZ6Imports, AnRZ7PresetGivesItsInputsAToDAndItsOutputsWithNamesAndLinks)
{
    const Bytes file = vecRZ7Preset(false);
    ASSERT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{2, 0, 0, 0, 1, 0, 0, 0}));
    d().m_cInfo.ucActivePreset = 4;
    // Installed before the load, so that it records the redraws the import asks for.
    rz6test::CRecordingRZ6Panel* pcPanel = rz6test::CRecordingRZ6Panel::pcInstall(d());
    ASSERT_TRUE(d().bLoadRZ7PresetFile(strWrite("a.tqw57pre", file)));
    // The panel's curves of what the import fills (the graphic EQs keep their defaults).
    EXPECT_EQ(pcPanel->vecTakeCalls(), (std::vector<std::string>{"PEQ", "DEQ", "compressor"}));
    const CRZ6ProcObjSet& s = d().m_cCurrentProcObjs;
    const RZ6DeviceMemoryInfo& r = d().m_cCurrentMemoryInfo;
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(s.m_cChannelGain[i].m_lGain, -100 * int32_t(i + 1)) << i;
    for (uint32_t o = 0; o < 8; ++o)
    {
        // The RZ7's outputs start at channel 8 and the RZ6's at 4, so gains, names and links move
        // down by four. Output 3 goes from channel 10 to channel 6.
        EXPECT_EQ(s.m_cChannelGain[4 + o].m_lGain, -100 * int32_t(o + 11)) << o;
        EXPECT_EQ(s.m_cOutputPEQ[o * 16 + 15].m_lGain, 100 * int32_t(o + 1)) << o;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(s.m_cMatrixGain[i * 8 + o].m_lGain, -10 * int32_t(10 * i + o)) << i << " " << o;
    }
    EXPECT_EQ(r.strGetName().sGetString(), "Arena");
    EXPECT_EQ(r.strGetChannelName(3).sGetString(), "In 4");
    EXPECT_EQ(r.strGetChannelName(4).sGetString(), "Out 1");
    EXPECT_EQ(r.strGetChannelName(11).sGetString(), "Out 8");
    // 0x16 without bit 4 leaves 0x06, inputs 2 and 3.
    EXPECT_EQ(r.ucLinks[1], 0x06); // input 5 is not an RZ6 input
    // Both units have eight outputs, so an output mask keeps its bits.
    EXPECT_EQ(r.ucLinks[4 + 2], 0x84);
    EXPECT_EQ(r.ucLinks[4 + 7], 0x84);
    EXPECT_EQ(r.ucFIRMode, 0);
    EXPECT_EQ(d().m_cInfo.ucActivePreset, 0);
    EXPECT_EQ(s.m_cInputGEQ[0].m_alBandGain[3], cDefaults().m_cInputGEQ[0].m_alBandGain[3]);
    EXPECT_EQ(vecMethods(rz6test::vecDrainQueue(d())),
              (std::vector<int32_t>{125, 126, 126, 126, 126, 126, 146}));

    // Refused whole: an object out of range (on an input the RZ6 drops), another record version, a
    // file cut short or with a byte more.
    const Bytes whole = file;
    Bytes longer = whole;
    longer.push_back(0);
    // Another record version is reported as a corrupt file here, whereas a K37 library has a
    // message of its own for that.
    for (const Bytes& bad :
         {vecRZ7Preset(true), vecRZ7Preset(false, 2), Bytes(whole.begin(), whole.end() - 2), longer})
    {
        // Each of these files gives input 1 a gain of -100, so a gain still at 0 afterwards shows
        // that no part was applied before the refusal.
        d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain = 0;
        EXPECT_FALSE(d().bLoadRZ7PresetFile(strWrite("x.tqw57pre", bad)));
        EXPECT_TRUE(bLastAlertSays("Load Failed - Settings file corrupt"));
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[0].m_lGain, 0);
        EXPECT_TRUE(rz6test::vecDrainQueue(d()).empty());
    }
}
