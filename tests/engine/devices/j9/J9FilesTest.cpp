// The J9 library and preset files: their bytes against the layouts written out from the file table,
// loads that change nothing unless the file is whole, and the commands that open them.

#include "J9TestSupport.h"

#include <filesystem>
#include <functional>
#include <fstream>

using namespace j9test;

namespace
{

Bytes vecReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void vWriteFile(const std::filesystem::path& p, const Bytes& v)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

class J9FilesTest : public J9DeviceInCoreFixture
{
protected:
    int32_t lModel() const override { return 219; }
    std::filesystem::path cPath(const char* psz) const { return m_cPlatform.cGetRoot() / psz; }
};

// A unit that counts the settings-replaced announcements (device method 1009) the core hands back.
class CJ9AnnouncingDevice : public CJ9Device
{
public:
    using CJ9Device::CJ9Device;
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        if (cValue.m_cParamRef.ulChIdx == -1 && cValue.m_cParamRef.ulMthd == 1009)
            ++m_nAnnounced;
        return CJ9Device::ulExecuteCommand(cValue, cFlags);
    }
    int m_nAnnounced = 0;
};

class J9FileAnnouncementTest : public J9CoreFixture
{
protected:
    void SetUp() override
    {
        J9CoreFixture::SetUp();
        m_pcDevice = new CJ9AnnouncingDevice(m_pcCore.get(), 223, 21, CXPString("J9 under test"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    std::filesystem::path cPath(const char* psz) const { return m_cPlatform.cGetRoot() / psz; }
    CJ9AnnouncingDevice* m_pcDevice = nullptr;
};

} // namespace

// A file's settings replace the unit's as a paste does: peer copies of the program are told to read
// it again, once a load, and not when the file was refused.
TEST_F(J9FileAnnouncementTest, ALoadedFileTellsPeersToReadTheUnitAgain)
{
    CJ9AnnouncingDevice& d = *m_pcDevice;
    d.m_ucPresetUsed[2] = 1;
    ASSERT_TRUE(d.bSavePresetFile(cPath("a.m62pre").wstring()));
    ASSERT_TRUE(d.bSaveLibraryFile(cPath("a.J9lib").wstring()));
    Bytes cut = vecReadFile(cPath("a.m62pre"));
    cut.resize(100);
    vWriteFile(cPath("cut.m62pre"), cut);
    struct
    {
        const char* pszLoad;
        std::function<bool()> fnLoad;
        int nAnnounced;
    } const loads[] = {
        {"preset file", [&] { return d.bLoadPresetFile(cPath("a.m62pre").wstring()); }, 1},
        {"library", [&] { return d.bLoadLibraryFile(cPath("a.J9lib").wstring()); }, 1},
        {"preset file cut short", [&] { return d.bLoadPresetFile(cPath("cut.m62pre").wstring()); }, 0},
        {"library that is not there", [&] { return d.bLoadLibraryFile(cPath("none.J9lib").wstring()); }, 0},
    };
    for (const auto& l : loads)
    {
        SCOPED_TRACE(l.pszLoad);
        d.m_nAnnounced = 0;
        EXPECT_EQ(l.fnLoad(), l.nAnnounced == 1);
        EXPECT_EQ(d.m_nAnnounced, l.nAnnounced);
    }
}

// The channel menu's commands that replace settings tell peers (once each); copies, the EQ-only input
// paste and a new linking do not. A load of an output channel announces even when no file was chosen.
TEST_F(J9FileAnnouncementTest, MenuCommandsAnnounceOnlyWhereTheyReplaceSettings)
{
    CJ9AnnouncingDevice& d = *m_pcDevice;
    const uint32_t ulOutput = d.ulGetNumInputs();
    const uint8_t aucLinks[J9_NAME_SLOTS] = {0x03, 0x03, 4, 8, 1, 2, 4, 8};
    struct
    {
        const char* pszCommand;
        std::function<void()> fnRun;
        int nAnnounced;
    } const commands[] = {
        {"copy input", [&] { d.vHandleDeviceMenuCommand(3, 0); }, 0},
        {"paste input", [&] { d.vHandleDeviceMenuCommand(6, 1); }, 1},
        {"paste input EQ only", [&] { d.vHandleDeviceMenuCommand(9, 1); }, 0},
        {"copy output", [&] { d.vHandleDeviceMenuCommand(4, ulOutput); }, 0},
        {"paste output", [&] { d.vHandleDeviceMenuCommand(7, ulOutput + 1); }, 1},
        {"paste output EQ and crossover", [&] { d.vHandleDeviceMenuCommand(10, ulOutput + 1); }, 1},
        {"copy device", [&] { d.vHandleDeviceMenuCommand(5, 0); }, 0},
        {"paste device", [&] { d.vHandleDeviceMenuCommand(8, 0); }, 1},
        {"save output channel (cancelled)", [&] { d.vHandleDeviceMenuCommand(2, ulOutput); }, 0},
        {"load output channel (cancelled)", [&] { d.vHandleDeviceMenuCommand(1, ulOutput); }, 1},
        {"load output channel on an input", [&] { d.vHandleDeviceMenuCommand(1, 0); }, 0},
        {"linking", [&] { d.vSetLinking(aucLinks); }, 0},
    };
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c.pszCommand);
        d.m_nAnnounced = 0;
        c.fnRun();
        EXPECT_EQ(d.m_nAnnounced, c.nAnnounced);
    }
}

TEST_F(J9FilesTest, PresetFileIsTheRecordThenTheImage)
{
    CJ9Device& d = *m_pcDevice;
    d.m_sCurrentMemoryInfo.vSetName(CXPString("Festival"));
    d.m_cCurrentSettings.m_cChannelGain[1].m_lGain = -450;
    ASSERT_TRUE(d.bSavePresetFile(cPath("a.m62pre").wstring()));
    const Bytes file = vecReadFile(cPath("a.m62pre"));
    // Archive header 2, record version 2 and its 168 bytes, then the image from its version 1.
    Bytes head;
    vU32(head, 2);
    vU32(head, 2);
    head.insert(head.end(), d.m_sCurrentMemoryInfo.pGetBytes(), d.m_sCurrentMemoryInfo.pGetBytes() + 168);
    vU32(head, 1);
    ASSERT_EQ(file.size(), 8 + 168 + nImageArchiveSize());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + long(head.size())), head);

    // Loaded into another unit: its settings, no preset active (not preset index 0), and sent.
    d.m_cCurrentSettings.m_cChannelGain[1].m_lGain = 0;
    d.m_sDeviceInfo.vSetActivePreset(2);
    ASSERT_TRUE(d.bLoadPresetFile(cPath("a.m62pre").wstring()));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[1].m_lGain, -450);
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0xFF);
    std::vector<int32_t> methods;
    for (const CQueued& q : vecQueued(d))
        methods.push_back(q.lMethod);
    EXPECT_EQ(methods, (std::vector<int32_t>{125, 126, 126}));
}

TEST_F(J9FilesTest, DamagedPresetFilesChangeNothing)
{
    CJ9Device& d = *m_pcDevice;
    ASSERT_TRUE(d.bSavePresetFile(cPath("good.m62pre").wstring()));
    const Bytes good = vecReadFile(cPath("good.m62pre"));
    Bytes cut(good.begin(), good.end() - 3);
    Bytes badQ = good;
    // The first output PEQ band's bypass byte, neither 0 nor 1: the image is invalid.
    d.m_cCurrentSettings.m_cOutputPEQ[0][0].m_ucBypass = 7;
    ASSERT_TRUE(d.bSavePresetFile(cPath("bad.m62pre").wstring()));
    badQ = vecReadFile(cPath("bad.m62pre"));
    d.m_cCurrentSettings.m_cOutputPEQ[0][0].m_ucBypass = 0;
    vWriteFile(cPath("cut.m62pre"), cut);
    d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = -111;
    for (const char* psz : {"cut.m62pre", "bad.m62pre", "missing.m62pre"})
    {
        EXPECT_FALSE(d.bLoadPresetFile(cPath(psz).wstring())) << psz;
        EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, -111) << psz;
    }
    EXPECT_TRUE(vecQueued(d).empty());
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 3u);
}

TEST_F(J9FilesTest, LibraryHoldsFlagsThenTwentyFivePresets)
{
    CJ9Device& d = *m_pcDevice;
    d.m_ucPresetUsed[0] = 1;
    d.m_ucPresetUsed[3] = 1;
    d.m_sPresetMemoryInfo[3].vSetName(CXPString("Four"));
    d.m_cPresetSettings[3].m_cDelay[2].m_ulDelay = 1234;
    ASSERT_TRUE(d.bSaveLibraryFile(cPath("a.J9lib").wstring()));
    const Bytes file = vecReadFile(cPath("a.J9lib"));
    const size_t nPreset = 4 + 168 + nImageArchiveSize();
    ASSERT_EQ(file.size(), 4 + 4 + 50 + 25 * nPreset);
    EXPECT_EQ(ulAt(file.data(), 4), 1u);
    Bytes flags(50, 0);
    flags[0] = 1;
    flags[3] = 1;
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 58), flags);
    EXPECT_EQ(ulAt(file.data(), 58 + 3 * nPreset), 2u); // preset 4's record version
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 62 + 3 * nPreset), "Four");

    // Loaded into a unit with other presets: the file's presets, the used ones sent with their
    // records, the others deleted on the unit; two counted replies per preset sent.
    CJ9Device& e = *m_pcDevice;
    e.m_ucPresetUsed[3] = 0;
    e.m_ucPresetUsed[7] = 1;
    e.m_cPresetSettings[3].m_cDelay[2].m_ulDelay = 0;
    ASSERT_TRUE(e.bLoadLibraryFile(cPath("a.J9lib").wstring()));
    EXPECT_TRUE(e.bIsPresetUsed(3));
    EXPECT_FALSE(e.bIsPresetUsed(7));
    EXPECT_EQ(e.m_cPresetSettings[3].m_cDelay[2].m_ulDelay, 1234u);
    EXPECT_EQ(e.m_ulNetSectionsExpected, 4u);
    size_t nDeletes = 0, nRecords = 0;
    for (const CQueued& q : vecQueued(e))
    {
        nDeletes += q.lMethod == 116 ? 1 : 0;
        nRecords += q.lMethod == 125 ? 1 : 0;
    }
    EXPECT_EQ(nDeletes, 23u);
    EXPECT_EQ(nRecords, 2u);
}

// The active preset after a library load: kept when the file holds that preset, none when the file
// leaves its slot empty (the load deletes it on the unit; the header named an empty slot).
TEST_F(J9FilesTest, ALibraryThatEmptiesTheActivePresetsSlotLeavesNoneActive)
{
    CJ9Device& d = *m_pcDevice;
    d.m_ucPresetUsed[1] = 1;
    ASSERT_TRUE(d.bSaveLibraryFile(cPath("a.J9lib").wstring()));
    const struct
    {
        uint8_t ucActiveBefore, ucActiveAfter;
    } aCases[] = {{0x81, 0x81}, {0x01, 0x01}, {0x85, 0xFF}, {0x05, 0xFF}, {0xFF, 0xFF}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(int(c.ucActiveBefore));
        d.m_ucPresetUsed[5] = 1;
        d.m_sDeviceInfo.vSetActivePreset(c.ucActiveBefore);
        ASSERT_TRUE(d.bLoadLibraryFile(cPath("a.J9lib").wstring()));
        EXPECT_FALSE(d.bIsPresetUsed(5));
        EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), c.ucActiveAfter);
    }
}

TEST_F(J9FilesTest, LibraryOfAnotherVersionOrWithoutPresetsIsRefused)
{
    CJ9Device& d = *m_pcDevice;
    d.m_ucPresetUsed[2] = 1;
    ASSERT_TRUE(d.bSaveLibraryFile(cPath("a.J9lib").wstring()));
    Bytes other = vecReadFile(cPath("a.J9lib"));
    vPutAt(other, 4, 2);
    vWriteFile(cPath("v2.J9lib"), other);
    Bytes none = vecReadFile(cPath("a.J9lib"));
    none[8 + 2] = 0;
    vWriteFile(cPath("none.J9lib"), none);
    d.m_ucPresetUsed[9] = 1;
    for (const char* psz : {"v2.J9lib", "none.J9lib"})
    {
        EXPECT_FALSE(d.bLoadLibraryFile(cPath(psz).wstring())) << psz;
        EXPECT_TRUE(d.bIsPresetUsed(9)) << psz;
    }
    EXPECT_TRUE(vecQueued(d).empty());
}

TEST_F(J9FilesTest, OpenCommandsChooseAFileThenLoadIt)
{
    CJ9Device& d = *m_pcDevice;
    d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = -777;
    ASSERT_TRUE(d.bSavePresetFile(cPath("p.m62pre").wstring()));
    d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = 0;
    m_cPlatform.vQueueFileToOpen(cPath("p.m62pre").wstring());
    CParamValue v(ParamRef{21, -1, 0, 21, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    EXPECT_TRUE(d.bAsksUser(v.m_cParamRef));
    d.ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, -777);
}

TEST_F(J9FilesTest, LockedPresetFileKeepsItsLocksUntilUnlocked)
{
    CJ9Device& d = *m_pcDevice;
    auto pcLocked = std::make_unique<CJ9ProcObjSet>(d.m_cCurrentSettings);
    pcLocked->m_cLimiter[1].m_ucLockByte = 0x80;
    pcLocked->m_cChannelGain[3].m_lGain = -250;
    J9DeviceMemoryInfo sRecord = d.m_sCurrentMemoryInfo;
    sRecord.vSetName(CXPString("Locked"));
    const std::filesystem::path cFile = cPath("l.m62lpre");
    ASSERT_TRUE(d.bSaveLockedPresetFile(cFile.wstring(), *pcLocked, sRecord, CXPString("secret")));

    // Header 2, version 1, the password as a string (version 1, length, Base64 bytes), the record.
    const Bytes file = vecReadFile(cFile);
    Bytes head;
    vU32(head, 2);
    vU32(head, 1);
    vU32(head, 1);
    vU32(head, 8);
    for (char c : std::string("c2VjcmV0"))
        vU8(head, uint8_t(c));
    vU32(head, 2);
    ASSERT_GE(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + long(head.size())), head);

    CXPString strPassword;
    J9DeviceMemoryInfo sRead;
    auto pcRead = std::make_unique<CJ9ProcObjSet>();
    ASSERT_TRUE(d.bReadLockedPresetFile(cFile.wstring(), strPassword, sRead, *pcRead));
    EXPECT_EQ(strPassword.strBase64Decode().sGetString(), "secret"); // kept as the file keeps it

    d.m_sDeviceInfo.vSetActivePreset(1);
    ASSERT_TRUE(d.bLoadLockedPresetFileNoPassword(cFile.wstring()));
    EXPECT_EQ(d.m_cCurrentSettings.m_cLimiter[1].m_ucLockByte, 0x80);
    EXPECT_TRUE(d.m_cCurrentSettings.bHasLockedParameters(2));
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName().sGetString(), "Locked");
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0xFF);
    d.vApplyUnlockedPreset(sRead, *pcRead);
    EXPECT_FALSE(d.m_cCurrentSettings.bHasLockedParameters(2));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[3].m_lGain, -250);

    // Another version is refused and says so.
    Bytes other = file;
    vPutAt(other, 4, 3);
    vWriteFile(cPath("v3.m62lpre"), other);
    d.m_cCurrentSettings.m_cChannelGain[3].m_lGain = 0;
    EXPECT_FALSE(d.bLoadLockedPresetFileNoPassword(cPath("v3.m62lpre").wstring()));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[3].m_lGain, 0);
    ASSERT_FALSE(m_cPlatform.vecAlerts().empty());
    EXPECT_NE(m_cPlatform.vecAlerts().back().strText.find("Unrecognised file version"), std::string::npos);
}
