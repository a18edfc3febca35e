// The windows the RZ6 device commands open: the save and open panels of its files (each chosen file
// handed to its reader or writer by its extension), the locked preset save with Shift, the password
// of a locked preset opened with Shift, the progress sheet of a library sent to the unit, the
// firmware window and the FIR configuration window.

#include "RZ6TestSupport.h"

#include "devices/rz6/RZ6UIServices.h"
#include "engine/devices/common/ScriptedFileWindows.h"
#include "support/HeadlessPlatformServices.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The script's windows, with the FIR window counted too.
class CRZ6ScriptedWindows : public CScriptedFileWindows<IRZ6UIServices>
{
public:
    CRZ6ScriptedWindows()
    {
        // The options lock the gain of output 1.
        m_fnLockedWindow = [](ILockedPresetTarget& cTarget)
        {
            if (uint8_t* p = cTarget.pucGetLockByte(ELockedObject::GAIN, 0, 0))
                *p = 0x81;
        };
    }
    uint32_t ulRunFIRConfigDialog(CRZ6Device&) override
    {
        ++m_nFIRWindows;
        return 1;
    }
    int m_nFIRWindows = 0;
};

class RZ6FileWindows : public rz6test::CRZ6CoreFixture
{
protected:
    void SetUp() override { m_pcPrevious = pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, &m_cWindows); }
    void TearDown() override
    {
        rz6test::CRZ6CoreFixture::TearDown();
        pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, m_pcPrevious);
    }
    std::filesystem::path cPath(const char* psz) const { return m_cPlatform.cGetRoot() / psz; }
    void vCommand(CRZ6Device& d, int32_t lMethod)
    {
        CParamValue v(ParamRef{41, -1, 0, lMethod, 0, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        ASSERT_TRUE(d.bAsksUser(v.m_cParamRef)) << lMethod;
        d.ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    }

    CHeadlessPlatformServices m_cPlatform;
    CRZ6ScriptedWindows m_cWindows;
    IDeviceUIServices* m_pcPrevious = nullptr;
};

} // namespace

// Each save asks for a file of its own type and writes there; a cancelled panel writes nothing.
TEST_F(RZ6FileWindows, SavePanelsAskForTheirTypeAndWriteThere)
{
    CRZ6Device& d = dev();
    d.m_abPresetUsed[3] = 1;
    d.m_cCurrentProcObjs.m_cChannelGain[6].m_lGain = -250;
    const struct
    {
        const char* pszSave;
        std::function<void()> fnRun;
        const char* pszType;
        std::function<bool(const std::wstring&)> fnOpens;
    } saves[] = {
        {"library", [&] { vCommand(d, 28); }, "rz6lib",
         [&](const std::wstring& s) { return d.bLoadLibraryFile(s); }},
        {"preset", [&] { vCommand(d, 25); }, "rz6pre",
         [&](const std::wstring& s) { return d.bLoadPresetFile(s); }},
        {"output channel", [&] { d.vHandleDeviceMenuCommand(2, 6); }, "rz6opc",
         [&](const std::wstring& s) { return d.bLoadOutputChannelFile(9, s); }},
    };
    for (const auto& s : saves)
    {
        SCOPED_TRACE(s.pszSave);
        vExpectSavedThroughPanel(m_cPlatform, cPath((std::string("saved.") + s.pszType).c_str()), s.fnRun,
                                 s.pszType, s.fnOpens);
    }
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[9].m_lGain, -250);
    // An input has no output channel file.
    const size_t nPanels = m_cPlatform.vecSaveExtensions().size();
    d.vHandleDeviceMenuCommand(2, 1);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), nPanels);
}

// The open preset panel offers the locked preset file only to firmware that takes it (or while the
// firmware is not known); the chosen file goes to the reader of its extension.
TEST_F(RZ6FileWindows, OpenPresetOffersLockedPresetsByFirmwareAndReadsByExtension)
{
    const struct
    {
        uint32_t ulFirmware;
        std::vector<std::string> vecOffered;
    } cases[] = {
        {0, {"rz6pre", "rz6lpre", "k37pre", "tqw57pre"}},
        {100120, {"rz6pre", "k37pre", "tqw57pre"}},
        {100121, {"rz6pre", "rz6lpre", "k37pre", "tqw57pre"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ulFirmware);
        CRZ6Device& d = dev();
        d.m_cInfo.ulFirmwareVersion = c.ulFirmware;
        m_cPlatform.vQueueFileToOpen(L"");
        vCommand(d, 24);
        ASSERT_FALSE(m_cPlatform.vecOpenExtensions().empty());
        EXPECT_EQ(m_cPlatform.vecOpenExtensions().back(), c.vecOffered);
    }

    CRZ6Device& d = dev();
    d.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain = -600;
    const std::filesystem::path cPreset = cPath("a.rz6pre");
    ASSERT_TRUE(d.bSavePresetFile(cPreset.wstring()));
    // The same bytes under a name of no known extension are not read.
    const std::filesystem::path cOther = cPath("a.other");
    std::filesystem::copy_file(cPreset, cOther);
    d.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain = 0;
    m_cPlatform.vQueueFileToOpen(cOther.wstring());
    vCommand(d, 24);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, 0);
    m_cPlatform.vQueueFileToOpen(cPreset.wstring());
    vCommand(d, 24);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[2].m_lGain, -600);
}

// Shift held at the save locks the preset through the options window (copies only: the device keeps
// its own settings); a preset that already holds locks is refused with its message. Opening the
// locked file with Shift asks for its password and drops the locks; without Shift it keeps them.
TEST_F(RZ6FileWindows, LockedPresetsAreSavedAndOpenedWithShift)
{
    CRZ6Device& d = dev();
    const std::filesystem::path cFile = cPath("locked.rz6lpre");
    m_cWindows.m_bShift = true;
    m_cPlatform.vQueueFileToSave(cFile.wstring());
    vCommand(d, 25);
    EXPECT_EQ(m_cWindows.m_nLockedWindows, 1);
    ASSERT_TRUE(std::filesystem::exists(cFile));
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().back(), "rz6lpre");
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[4].m_ucLockByte, 0);

    // Cancelled options: no save panel.
    m_cWindows.m_bLockedOK = false;
    const size_t nPanels = m_cPlatform.vecSaveExtensions().size();
    vCommand(d, 25);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), nPanels);

    // Without Shift the locks come with the file, and no password is asked.
    m_cWindows.m_bShift = false;
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(d, 24);
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 0);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[4].m_ucLockByte, 0x81);

    // A preset holding locks cannot be locked again: the message, no window.
    m_cWindows.m_bShift = true;
    m_cWindows.m_bLockedOK = true;
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    vCommand(d, 25);
    EXPECT_EQ(m_cWindows.m_nLockedWindows, 2);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Cannot re-lock a preset with locked parameters");

    // With Shift and the right password the locks are gone.
    m_cWindows.m_strTyped = "pw";
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(d, 24);
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 1);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[4].m_ucLockByte, 0);
}

// A locked file that cannot load (another version, or cut short) is refused with its message before
// the password is asked; the settings stay.
TEST_F(RZ6FileWindows, ALockedPresetThatCannotLoadAsksForNoPassword)
{
    CRZ6Device& d = dev();
    d.m_cCurrentProcObjs.m_cChannelGain[5].m_lGain = -300;
    const struct
    {
        const char* pszName;
        std::vector<uint8_t> file;
        const char* pszMessage;
    } cases[] = {
        {"version 2", {2, 0, 0, 0, 2, 0, 0, 0}, "Load Failed - Unrecognised file version"},
        // Version 1, a password of 4 bytes ("cHc="), then nothing.
        {"cut short",
         {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'c', 'H', 'c', '='},
         "Load Failed - Settings file corrupt"},
    };
    m_cWindows.m_bShift = true;
    m_cWindows.m_strTyped = "pw";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const std::filesystem::path cFile = cPath("bad.rz6lpre");
        std::ofstream(cFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        m_cPlatform.vQueueFileToOpen(cFile.wstring());
        vCommand(d, 24);
        EXPECT_EQ(m_cWindows.m_nPasswordWindows, 0);
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, c.pszMessage);
        EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[5].m_lGain, -300);
    }
}

// The options window of an RZ6 offers the lock of every FIR filter (bit 1 of the record's FIR flags):
// the locked file carries it, the device's own record keeps its flags until the file is opened.
TEST_F(RZ6FileWindows, TheLockedPresetWindowLocksTheFIRFilters)
{
    CRZ6Device& d = dev();
    d.m_cCurrentMemoryInfo.ulFIRFlags = 0x01; // delay compensation on
    bool bOffered = false;
    m_cWindows.m_fnLockedWindow = [&bOffered](ILockedPresetTarget& cTarget)
    {
        uint32_t* pulFIR = cTarget.pulGetFIRFlags();
        bOffered = pulFIR != nullptr;
        if (pulFIR)
            *pulFIR |= 0x02;
    };
    const std::filesystem::path cFile = cPath("fir.rz6lpre");
    m_cWindows.m_bShift = true;
    m_cPlatform.vQueueFileToSave(cFile.wstring());
    vCommand(d, 25);
    ASSERT_TRUE(bOffered);
    ASSERT_TRUE(std::filesystem::exists(cFile));
    EXPECT_EQ(d.m_cCurrentMemoryInfo.ulFIRFlags, 0x01u);

    m_cWindows.m_bShift = false;
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(d, 24);
    EXPECT_EQ(d.m_cCurrentMemoryInfo.ulFIRFlags, 0x03u);
}

// A library read whole shows the transfer's progress sheet while it goes to a connected unit; a
// refused file sends nothing, so no sheet waits for replies that never come.
TEST_F(RZ6FileWindows, TheProgressSheetShowsOnlyForALibrarySentToAConnectedUnit)
{
    CRZ6Device& d = dev();
    d.m_abPresetUsed[0] = 1;
    const std::filesystem::path cLibrary = cPath("all.rz6lib");
    ASSERT_TRUE(d.bSaveLibraryFile(cLibrary.wstring()));
    const std::filesystem::path cBroken = cPath("broken.rz6lib");
    std::ofstream(cBroken, std::ios::binary) << "not a library";
    vExpectProgressSheetOnlyForASentLibrary(
        m_cPlatform, m_cWindows, cLibrary, cBroken, [&](bool bConnected) { d.m_bConnected = bConnected; },
        [&] { vCommand(d, 29); }, {"rz6lib", "k37lib"});
}

// The firmware window gets the newest RZ6 image; a completed load makes its version the unit's.
// Without an image known there is nothing to load and no window.
TEST_F(RZ6FileWindows, FirmwareWindowLoadsTheNewestImage)
{
    CRZ6Device& d = dev();
    d.m_cInfo.ulFirmwareVersion = 100200;
    vCommand(d, 11);
    EXPECT_TRUE(m_cWindows.m_vecFirmwarePaths.empty());

    m_pcCore->m_cLatestFirmware[0] = CLatestFirmware{L"/fw/rz6.bin", 100300};
    m_cWindows.m_nFirmwareResult = 0;
    vCommand(d, 11);
    ASSERT_EQ(m_cWindows.m_vecFirmwarePaths.size(), 1u);
    EXPECT_EQ(m_cWindows.m_vecFirmwarePaths[0], L"/fw/rz6.bin");
    EXPECT_FALSE(m_cWindows.m_bFirmwareBatch);
    EXPECT_EQ(d.m_cInfo.ulFirmwareVersion, 100200u);
    m_cWindows.m_nFirmwareResult = 1;
    vCommand(d, 11);
    EXPECT_EQ(d.m_cInfo.ulFirmwareVersion, 100300u);
    // The batch update of the main window opens the same window through the device.
    EXPECT_EQ(d.nRunFirmwareLoadDialog(L"/fw/rz6.bin", true), 1);
    EXPECT_TRUE(m_cWindows.m_bFirmwareBatch);
}

// FIR Config opens the family's FIR window; plain family services have none and nothing opens.
TEST_F(RZ6FileWindows, FIRConfigOpensTheFamilysWindow)
{
    CRZ6Device& d = dev();
    vCommand(d, 37);
    EXPECT_EQ(m_cWindows.m_nFIRWindows, 1);
    EXPECT_EQ(d.ulRunFIRConfigDialog(), 1u);

    class CPlain : public IDeviceUIServices
    {
        IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
        bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
        bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
        bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    } cPlain;
    pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, &cPlain);
    EXPECT_EQ(d.ulRunFIRConfigDialog(), 0u);
    pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, &m_cWindows);
}
