#pragma once
// A family's windows of its file and firmware commands as a test's script answers them, over the
// family's services interface (IDeviceUIServices or one derived from it); each call is counted: the
// firmware window, the progress sheet of a transfer, the password of a locked file, the locked
// preset options (fnLockedWindow may set lock flags in the target) and the linking window.

#include "devices/common/DeviceUIServices.h"
#include "devices/common/LockedPresetTarget.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

template <class TServices = IDeviceUIServices> class CScriptedFileWindows : public TServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    bool bIsShiftKeyDown() override { return m_bShift; }
    int32_t nRunFirmwareLoadDialog(CDevice&, const std::wstring& strPath, bool bBatch) override
    {
        m_vecFirmwarePaths.push_back(strPath);
        m_bFirmwareBatch = bBatch;
        return m_nFirmwareResult;
    }
    void vRunTransferProgressDialog(CDevice&) override { ++m_nProgressWindows; }
    bool bRunPasswordDialog(CDevice&, std::string& strPassword) override
    {
        ++m_nPasswordWindows;
        strPassword = m_strTyped;
        return m_bPasswordOK;
    }
    bool bRunLockedPresetWindow(CDevice&, ILockedPresetTarget& cTarget, std::string& strPassword) override
    {
        ++m_nLockedWindows;
        if (m_fnLockedWindow)
            m_fnLockedWindow(cTarget);
        strPassword = m_strLockedPassword;
        return m_bLockedOK;
    }
    int32_t nRunLinkingDialog(CDevice&) override
    {
        ++m_nLinkingWindows;
        return 1;
    }

    bool m_bShift = false;
    std::vector<std::wstring> m_vecFirmwarePaths;
    bool m_bFirmwareBatch = true;
    int32_t m_nFirmwareResult = 0;
    int m_nProgressWindows = 0;
    int m_nPasswordWindows = 0;
    std::string m_strTyped;
    bool m_bPasswordOK = true;
    int m_nLockedWindows = 0;
    std::function<void(ILockedPresetTarget&)> m_fnLockedWindow;
    std::string m_strLockedPassword = "pw";
    bool m_bLockedOK = true;
    int m_nLinkingWindows = 0;
};

// A file command saved through the save panel: cancelled it writes nothing; given cFile it writes
// there, the file opens again (fnOpens), and both panels asked for a file of the type.
inline void vExpectSavedThroughPanel(CHeadlessPlatformServices& cPlatform, const std::filesystem::path& cFile,
                                     const std::function<void()>& fnRun, const char* pszType,
                                     const std::function<bool(const std::wstring&)>& fnOpens)
{
    cPlatform.vQueueFileToSave(L"");
    fnRun();
    EXPECT_FALSE(std::filesystem::exists(cFile));
    cPlatform.vQueueFileToSave(cFile.wstring());
    fnRun();
    ASSERT_TRUE(std::filesystem::exists(cFile));
    EXPECT_TRUE(fnOpens(cFile.wstring()));
    const std::vector<std::string> vecTypes = cPlatform.vecSaveExtensions();
    ASSERT_GE(vecTypes.size(), 2u);
    EXPECT_EQ(vecTypes.back(), pszType);
    EXPECT_EQ(vecTypes[vecTypes.size() - 2], pszType);
}

// The library open command (fnRun) shows the transfer's progress sheet only while the library goes
// to a connected unit: offline, a refused file (cBroken) and a cancelled panel show none. cLibrary is
// a whole library; the open panel offers vecTypes. fnConnect sets the device's connection.
template <class TServices>
void vExpectProgressSheetOnlyForASentLibrary(CHeadlessPlatformServices& cPlatform,
                                             CScriptedFileWindows<TServices>& cWindows,
                                             const std::filesystem::path& cLibrary,
                                             const std::filesystem::path& cBroken,
                                             const std::function<void(bool)>& fnConnect,
                                             const std::function<void()>& fnRun,
                                             const std::vector<std::string>& vecTypes)
{
    const struct
    {
        const char* pszCase;
        std::filesystem::path cFile;
        bool bConnected;
        int nSheets;
    } rows[] = {
        {"offline", cLibrary, false, 0},
        {"connected", cLibrary, true, 1},
        {"refused", cBroken, true, 0},
        {"cancelled", {}, true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszCase);
        cWindows.m_nProgressWindows = 0;
        fnConnect(row.bConnected);
        cPlatform.vQueueFileToOpen(row.cFile.wstring());
        fnRun();
        EXPECT_EQ(cWindows.m_nProgressWindows, row.nSheets);
        EXPECT_EQ(cPlatform.vecOpenExtensions().back(), vecTypes);
    }
    fnConnect(false);
}
