// The windows the J9 device commands open: the save panels of its files, the locked preset save
// with Shift, the password path of a locked preset file, the firmware window, the linking window and
// the progress of a library sent to the unit.

#include "J9TestSupport.h"

#include "engine/devices/common/ScriptedFileWindows.h"

#include <filesystem>
#include <functional>

using namespace j9test;

namespace
{

using CJ9ScriptedWindows = CScriptedFileWindows<>;

class J9FileWindowsTest : public J9DeviceInCoreFixture
{
protected:
    void SetUp() override
    {
        J9DeviceInCoreFixture::SetUp();
        m_pcPrevious = pcSetDeviceUIServices(DEVICE_FAMILY_J9, &m_cWindows);
    }
    void TearDown() override
    {
        pcSetDeviceUIServices(DEVICE_FAMILY_J9, m_pcPrevious);
        J9DeviceInCoreFixture::TearDown();
    }
    int32_t lModel() const override { return 226; } // 2 inputs, 4 outputs
    std::filesystem::path cPath(const char* psz) const { return m_cPlatform.cGetRoot() / psz; }
    void vCommand(int32_t lMethod)
    {
        CParamValue v(ParamRef{21, -1, 0, lMethod, 0, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        ASSERT_TRUE(m_pcDevice->bAsksUser(v.m_cParamRef)) << lMethod;
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    }

    CJ9ScriptedWindows m_cWindows;
    IDeviceUIServices* m_pcPrevious = nullptr;
};

} // namespace

// Each save asks for a file of its own type and writes there; a cancelled panel writes nothing.
TEST_F(J9FileWindowsTest, SavePanelsAskForTheirTypeAndWriteThere)
{
    CJ9Device& d = *m_pcDevice;
    const uint32_t ulOutput = d.ulGetNumInputs();
    const struct
    {
        const char* pszSave;
        std::function<void()> fnRun;
        const char* pszType;
        std::function<bool(const std::wstring&)> fnOpens;
    } saves[] = {
        {"library", [&] { vCommand(16); }, "J9lib",
         [&](const std::wstring& s) { return d.bLoadLibraryFile(s); }},
        {"preset", [&] { vCommand(20); }, "m62pre",
         [&](const std::wstring& s) { return d.bLoadPresetFile(s); }},
        {"output channel", [&] { d.vHandleDeviceMenuCommand(2, ulOutput + 1); }, "w62opc",
         [&](const std::wstring& s) { return d.bLoadOutputChannelFile(ulOutput + 1, s); }},
    };
    d.m_ucPresetUsed[3] = 1;
    for (const auto& s : saves)
    {
        SCOPED_TRACE(s.pszSave);
        vExpectSavedThroughPanel(m_cPlatform, cPath((std::string("saved.") + s.pszType).c_str()), s.fnRun,
                                 s.pszType, s.fnOpens);
    }
    // An input has no output channel file.
    const size_t nPanels = m_cPlatform.vecSaveExtensions().size();
    d.vHandleDeviceMenuCommand(2, 0);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), nPanels);
}

// With Shift held the locked preset window works on copies: it sees the model's outputs, their link
// masks and the lock bytes of the output's own channel; the file holds its locks and password while
// the device's settings stay unlocked.
TEST_F(J9FileWindowsTest, ShiftSavesALockedPresetFromCopies)
{
    CJ9Device& d = *m_pcDevice;
    const uint32_t n = d.ulGetNumInputs();
    d.m_sCurrentMemoryInfo.vSetLink(J9_FIRST_OUTPUT_SLOT + 1, 0x03);
    m_cWindows.m_bShift = true;
    m_cWindows.m_fnLockedWindow = [&](ILockedPresetTarget& t)
    {
        EXPECT_EQ(t.ulGetNumOutputs(), 4u);
        EXPECT_EQ(t.ulGetNumPEQBands(), J9_OUTPUT_PEQ_BANDS);
        EXPECT_EQ(t.ucGetLinkMask(1), 0x03);
        EXPECT_EQ(t.pucGetLockByte(ELockedObject::BAND_GAIN, 0, 0), nullptr);
        EXPECT_EQ(t.pucGetLockByte(ELockedObject::PEQ_BAND, 0, J9_OUTPUT_PEQ_BANDS), nullptr);
        EXPECT_EQ(t.pucGetLockByte(ELockedObject::GAIN, 4, 0), nullptr);
        *t.pucGetLockByte(ELockedObject::GAIN, 1, 0) = 0x80;
        *t.pucGetLockByte(ELockedObject::LIMITER, 2, 0) = 0x80;
        *t.pucGetLockByte(ELockedObject::PEQ_BAND, 3, 7) = 0x01;
    };
    const std::filesystem::path cFile = cPath("locked.m62lpre");
    m_cPlatform.vQueueFileToSave(cFile.wstring());
    vCommand(20);
    ASSERT_EQ(m_cWindows.m_nLockedWindows, 1);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions(), std::vector<std::string>{"m62lpre"});
    EXPECT_FALSE(d.m_cCurrentSettings.bHasLockedParameters(n));

    CXPString strPassword;
    J9DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CJ9ProcObjSet>();
    ASSERT_TRUE(d.bReadLockedPresetFile(cFile.wstring(), strPassword, sRecord, *pcImage));
    EXPECT_EQ(strPassword.strBase64Decode().sGetString(), "pw"); // kept as the file keeps it
    EXPECT_EQ(pcImage->m_cChannelGain[n + 1].m_ucLockByte, 0x80);
    EXPECT_EQ(pcImage->m_cLimiter[2].m_ucLockByte, 0x80);
    EXPECT_EQ(pcImage->m_cOutputPEQ[3][7].m_ucLockByte, 0x01);

    // A cancelled window saves nothing; settings already locked are refused before any window.
    m_cWindows.m_bLockedOK = false;
    vCommand(20);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), 1u);
    d.m_cCurrentSettings.m_cLimiter[0].m_ucLockByte = 0x80;
    vCommand(20);
    EXPECT_EQ(m_cWindows.m_nLockedWindows, 2);
    EXPECT_EQ(m_cPlatform.vecSaveExtensions().size(), 1u);
    ASSERT_FALSE(m_cPlatform.vecAlerts().empty());
    EXPECT_NE(m_cPlatform.vecAlerts().back().strText.find("Cannot re-lock a preset with locked parameters"),
              std::string::npos);
}

// Opening a locked preset keeps its locks; with Shift held the password is asked and a matching one
// lifts them, a wrong one is told, a cancelled window changes nothing.
TEST_F(J9FileWindowsTest, ShiftOpensALockedPresetWithItsPassword)
{
    CJ9Device& d = *m_pcDevice;
    auto pcLocked = std::make_unique<CJ9ProcObjSet>(d.m_cCurrentSettings);
    pcLocked->m_cLimiter[1].m_ucLockByte = 0x80;
    pcLocked->m_cChannelGain[0].m_lGain = -450;
    const std::filesystem::path cFile = cPath("l.m62lpre");
    ASSERT_TRUE(
        d.bSaveLockedPresetFile(cFile.wstring(), *pcLocked, d.m_sCurrentMemoryInfo, CXPString("secret")));
    const struct
    {
        const char* pszCase;
        bool bShift;
        const char* pszTyped;
        bool bOK;
        bool bLoaded;
        bool bLocked;
        int nPasswordWindows;
    } rows[] = {
        {"without Shift", false, "", true, true, true, 0},
        {"right password", true, "secret", true, true, false, 1},
        {"wrong password", true, "Secret", true, false, false, 1},
        {"cancelled", true, "secret", false, false, false, 1},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.pszCase);
        d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = 0;
        d.m_cCurrentSettings.vClearLocks();
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        m_cWindows.m_nPasswordWindows = 0;
        m_cWindows.m_bShift = r.bShift;
        m_cWindows.m_strTyped = r.pszTyped;
        m_cWindows.m_bPasswordOK = r.bOK;
        m_cPlatform.vQueueFileToOpen(cFile.wstring());
        vCommand(21);
        EXPECT_EQ(m_cWindows.m_nPasswordWindows, r.nPasswordWindows);
        EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, r.bLoaded ? -450 : 0);
        EXPECT_EQ(d.m_cCurrentSettings.bHasLockedParameters(d.ulGetNumInputs()), r.bLocked);
        const bool bWrong = std::string(r.pszTyped) == "Secret";
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + (bWrong ? 1 : 0));
        if (bWrong)
        {
            EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Load Failed - Password incorrect");
        }
    }
}

// The firmware window gets the newest image of the model's line; a completed load marks the unit
// up to date. The linking window is the family's; a library sent to a connected unit shows progress.
TEST_F(J9FileWindowsTest, FirmwareLinkingAndLibraryProgressWindows)
{
    CJ9Device& d = *m_pcDevice;
    m_cWindows.m_nFirmwareResult = 0;
    vCommand(J9_DEV_FIRMWARE);
    ASSERT_EQ(m_cWindows.m_vecFirmwarePaths.size(), 1u);
    EXPECT_EQ(m_cWindows.m_vecFirmwarePaths[0], d.strGetLatestFirmwarePath());
    EXPECT_FALSE(m_cWindows.m_bFirmwareBatch);
    d.m_sDeviceInfo.vSetFirmwareVersion(1);
    m_cWindows.m_nFirmwareResult = 1;
    vCommand(J9_DEV_FIRMWARE);
    EXPECT_EQ(d.ulGetFirmwareVersion(), d.ulGetLatestFirmwareVersion());

    vCommand(19);
    EXPECT_EQ(m_cWindows.m_nLinkingWindows, 1);

    d.m_ucPresetUsed[0] = 1;
    ASSERT_TRUE(d.bSaveLibraryFile(cPath("a.J9lib").wstring()));
    for (const bool bConnected : {false, true})
    {
        d.m_bConnected = bConnected;
        m_cPlatform.vQueueFileToOpen(cPath("a.J9lib").wstring());
        vCommand(17);
    }
    EXPECT_EQ(m_cWindows.m_nProgressWindows, 1);
}
