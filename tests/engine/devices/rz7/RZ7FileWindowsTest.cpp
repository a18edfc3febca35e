// The windows of the RZ7's file commands: the save and open panels (each chosen file handed to its
// reader or writer by its extension, the sibling families' files among them), the locked preset
// saved and opened with Shift, the progress sheet of a library sent to the unit, and the reports of
// the reply handler that find no window open.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "engine/devices/common/ScriptedFileWindows.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// Drives the device's file commands with scripted windows, so that the panels offered, the alerts
// raised and the files written can be inspected afterwards. The fixture installs its windows for
// the family, then hands a device numbered 41 to a core. A command or channel menu entry runs on
// that device, the platform double answers the panel with a path queued beforehand, and the device
// reads or writes a real file under the platform's root folder. Teardown destroys the core, and
// the device with it, before the earlier window services are put back.
class RZ7FileWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcPrevious = pcSetDeviceUIServices(RZ7_DEVICE_FAMILY, &m_cWindows);
        // The options lock the gain of output 1.
        m_cWindows.m_fnLockedWindow = [](ILockedPresetTarget& cTarget)
        {
            // This byte is what the Shift test later looks for in the file and in the loaded
            // settings. The pointer is tested because a target may answer null for a lock it does
            // not have.
            if (uint8_t* p = cTarget.pucGetLockByte(ELockedObject::GAIN, 0, 0))
                *p = 0x81;
        };
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), 501, 41, CXPString("Zone Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    void TearDown() override
    {
        // The core owns the device, so d() must not be used after this. The scripted windows are
        // still installed while the device is destroyed.
        m_pcCore.reset();
        pcSetDeviceUIServices(RZ7_DEVICE_FAMILY, m_pcPrevious);
    }
    CRZ7Device& d() { return *m_pcDevice; }
    std::filesystem::path cPath(const std::string& s) const { return m_cPlatform.cGetRoot() / s; }
    // Runs a command as a pressed button would: an on value for device 41, which has to match the
    // number given in SetUp. It first checks that the device declares the method as one that asks
    // the user. Here 24 opens a preset, 25 saves one, 28 saves a library and 29 opens a library to
    // send.
    void vCommand(int32_t lMethod)
    {
        CParamValue v(ParamRef{41, -1, 0, lMethod, 0, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        ASSERT_TRUE(d().bAsksUser(v.m_cParamRef)) << lMethod;
        d().ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedFileWindows<> m_cWindows;
    IDeviceUIServices* m_pcPrevious = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr; // owned by the core
};

} // namespace

TEST_F(RZ7FileWindows, SavePanelsAskForTheirTypeAndWriteThere)
{
    // A library in which no preset is marked used is refused on loading, so one is marked for the
    // library row to read back.
    d().m_abPresetUsed[3] = 1;
    // Channel 9 is the output that the last row saves. That row loads the file into channel 12, so
    // finding -250 there afterwards shows that the value travelled through the file.
    d().m_cCurrentProcObjs.m_cChannelGain[9].m_lGain = -250;
    const struct
    {
        const char* pszType;
        std::function<void()> fnRun;
        std::function<bool(const std::wstring&)> fnOpens;
    } saves[] = {
        {"tqw57lib", [&] { vCommand(28); }, [&](const std::wstring& s) { return d().bLoadLibraryFile(s); }},
        {"tqw57pre", [&] { vCommand(25); }, [&](const std::wstring& s) { return d().vLoadPresetFile(s); }},
        {"tqw57opc", [&] { d().vHandleDeviceMenuCommand(2, 9); },
         [&](const std::wstring& s) { return d().vLoadOutputChannelFile(12, s); }},
    };
    for (const auto& s : saves)
    {
        SCOPED_TRACE(s.pszType);
        vExpectSavedThroughPanel(m_cPlatform, cPath(std::string("saved.") + s.pszType), s.fnRun, s.pszType,
                                 s.fnOpens);
    }
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[12].m_lGain, -250);
    // An input has no output channel file.
    const size_t nPanels = m_cPlatform.vecSaveExtensions().size();
    // Channel 1 is an input. The command must end before a panel opens, which the unchanged number
    // of save panels shows.
    d().vHandleDeviceMenuCommand(2, 1);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), nPanels);
}

TEST_F(RZ7FileWindows, OpenPanelsOfferTheirTypesInOrderAndReadByExtension)
{
    d().m_cCurrentProcObjs.m_cChannelGain[10].m_lGain = -600;
    ASSERT_TRUE(d().vSavePresetFile(cPath("a.tqw57pre").wstring()));
    ASSERT_TRUE(d().vSaveOutputChannelFile(10, cPath("a.tqw57opc").wstring()));
    // The bytes stay the same and only the extension differs, so the rows below show that the
    // extension alone chooses the reader.
    std::filesystem::copy_file(cPath("a.tqw57opc"), cPath("a.tqn29opc"));
    std::filesystem::copy_file(cPath("a.tqw57pre"), cPath("a.other"));
    const struct
    {
        const char* pszCase;
        std::function<void()> fnRun;
        std::filesystem::path cFile;
        std::vector<std::string> vecOffered;
        // A preset brings the gain back to the channel it was saved from, 10. An output channel
        // file goes to the channel whose menu was used, 13 or 14 here.
        uint32_t ulChannelChanged; // 0: none
    } rows[] = {
        {"preset", [&] { vCommand(24); }, cPath("a.tqw57pre"), {"tqw57pre", "tqw57lpre", "rz6pre"}, 10},
        {"unknown extension",
         [&] { vCommand(24); },
         cPath("a.other"),
         {"tqw57pre", "tqw57lpre", "rz6pre"},
         0},
        {"cancelled", [&] { vCommand(24); }, {}, {"tqw57pre", "tqw57lpre", "rz6pre"}, 0},
        {"output channel",
         [&] { d().vHandleDeviceMenuCommand(1, 13); },
         cPath("a.tqw57opc"),
         {"tqw57opc", "rz6opc", "tqn29opc"},
         13},
        {"TQN29 output channel",
         [&] { d().vHandleDeviceMenuCommand(1, 14); },
         cPath("a.tqn29opc"),
         {"tqw57opc", "rz6opc", "tqn29opc"},
         14},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszCase);
        // Gains go back to zero before each row, so that a value left by the row before cannot
        // pass for a load.
        for (CGainObj& g : d().m_cCurrentProcObjs.m_cChannelGain)
            g.m_lGain = 0;
        // An empty path stands for a cancelled panel. The types must still have been offered, but
        // no gain may change.
        m_cPlatform.vQueueFileToOpen(row.cFile.wstring());
        row.fnRun();
        ASSERT_FALSE(m_cPlatform.vecOpenExtensions().empty());
        EXPECT_EQ(m_cPlatform.vecOpenExtensions().back(), row.vecOffered);
        for (uint32_t c = 8; c < 16; ++c)
            EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[c].m_lGain, c == row.ulChannelChanged ? -600 : 0)
                << c;
    }
}

TEST_F(RZ7FileWindows, LockedPresetsAreSavedAndOpenedWithShift)
{
    const std::filesystem::path cFile = cPath("locked.tqw57lpre");
    m_cWindows.m_bShift = true;
    // The path has to be queued before the command runs, because the panel opens inside the call.
    m_cPlatform.vQueueFileToSave(cFile.wstring());
    vCommand(25);
    EXPECT_EQ(m_cWindows.m_nLockedWindows, 1);
    ASSERT_TRUE(std::filesystem::exists(cFile));
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().back(), "tqw57lpre");
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[8].m_ucLockByte, 0); // the copy took the lock

    // Cancelled options: no save panel.
    m_cWindows.m_bLockedOK = false;
    const size_t nPanels = m_cPlatform.vecSaveExtensions().size();
    vCommand(25);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), nPanels);

    // Without Shift the locks come with the file, and no password is asked.
    m_cWindows.m_bShift = false;
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(24);
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 0);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[8].m_ucLockByte, 0x81);

    // Settings holding locks cannot be locked again: the message, no window.
    m_cWindows.m_bShift = true;
    // The options window would accept again, so the refusal that follows comes from the locks in
    // the settings. The window count stays at 2: the first save and the cancelled one.
    m_cWindows.m_bLockedOK = true;
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    vCommand(25);
    EXPECT_EQ(m_cWindows.m_nLockedWindows, 2);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Cannot re-lock a preset with locked parameters");

    // With Shift: the window closed with an empty password is refused; the right one drops the locks.
    m_cWindows.m_strTyped = "";
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(24);
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Load Failed - Password incorrect");
    // The refused file leaves the earlier settings as they were, the lock from the previous load
    // included.
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[8].m_ucLockByte, 0x81);
    m_cWindows.m_strTyped = "pw";
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(24);
    // One window for the empty password and one for the right one. The opening without Shift added
    // none.
    EXPECT_EQ(m_cWindows.m_nPasswordWindows, 2);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[8].m_ucLockByte, 0);
}

TEST_F(RZ7FileWindows, TheLockedPresetOptionsLockAnOutputsBandGain)
{
    // Outputs 3 and 4 linked: entry 8 + k of the first link array is output k's mask.
    d().m_cCurrentMemInfo.aucLinkMask[RZ7_NUM_INPUTS + 2] = 0x0C;
    // Both outputs carry the same mask: 0x0C is bits 2 and 3, counted from output 0.
    d().m_cCurrentMemInfo.aucLinkMask[RZ7_NUM_INPUTS + 3] = 0x0C;
    // Replaces the fixture's script, so the channel gain stays unlocked and the band gain is the
    // one lock in the file.
    m_cWindows.m_fnLockedWindow = [](ILockedPresetTarget& t)
    {
        // The target takes an output index, not a channel number: 2 reads entry 8 + 2 of the link
        // masks.
        EXPECT_EQ(t.ucGetLinkMask(2), 0x0C);
        EXPECT_EQ(t.ulGetNumPEQBands(), RZ7_OUTPUT_PEQ_BANDS);
        EXPECT_EQ(t.pulGetFIRFlags(), nullptr);
        uint8_t* pucBandGain = t.pucGetLockByte(ELockedObject::BAND_GAIN, 5, 0);
        ASSERT_NE(pucBandGain, nullptr); // the window shows the band-gain lock only with one
        // An output has two gains with a lock byte each. Were both answered with one pointer,
        // locking the band gain would lock the channel gain too.
        EXPECT_NE(pucBandGain, t.pucGetLockByte(ELockedObject::GAIN, 5, 0));
        *pucBandGain = 0x01;
    };
    const std::filesystem::path cFile = cPath("bandgain.tqw57lpre");
    m_cWindows.m_bShift = true;
    m_cPlatform.vQueueFileToSave(cFile.wstring());
    vCommand(25);
    ASSERT_TRUE(std::filesystem::exists(cFile));
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputEQGain[5].m_ucLockByte, 0); // the copy took the lock

    m_cWindows.m_bShift = false;
    m_cPlatform.vQueueFileToOpen(cFile.wstring());
    vCommand(24);
    // Every output is checked, so a lock that landed on a neighbour, or on the channel gain
    // instead of the band gain, would show.
    for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
    {
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputEQGain[o].m_ucLockByte, o == 5 ? 0x01 : 0x00) << o;
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cChannelGain[RZ7_NUM_INPUTS + o].m_ucLockByte, 0) << o;
    }
}

TEST_F(RZ7FileWindows, TheProgressSheetShowsOnlyForALibrarySentToAConnectedUnit)
{
    // Without a used preset the library would be refused, and no sheet would open even for a
    // connected unit.
    d().m_abPresetUsed[0] = 1;
    const std::filesystem::path cLibrary = cPath("all.tqw57lib");
    ASSERT_TRUE(d().vSaveLibraryFile(cLibrary.wstring()));
    const std::filesystem::path cBroken = cPath("broken.tqw57lib");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(cBroken, std::ios::binary) << "not a library";
    vExpectProgressSheetOnlyForASentLibrary(
        m_cPlatform, m_cWindows, cLibrary, cBroken,
        [&](bool bConnected)
        {
            d().m_bConnected = bConnected;
            // Drops what earlier steps queued, so each run starts with an empty queue.
            vecTakeQueued(d());
        },
        [&] { vCommand(29); }, {"tqw57lib", "rz6lib"});
    // Reports with no sheet or firmware window open are not taken.
    EXPECT_FALSE(d().bIsProgressDialogOpen());
    // False tells the reply handler that there was no window to take the report.
    EXPECT_FALSE(d().bSetProgressDialogPercent(50));
    EXPECT_FALSE(d().bUpdateFirmwareProgress(5000));
}
