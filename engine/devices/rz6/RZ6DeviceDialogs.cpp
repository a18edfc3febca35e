// The windows an RZ6 device's commands open: the open and save panels of the family's files (each
// chosen file handed to its reader or writer by its extension), the locked preset options before a
// locked preset is saved, the password of a locked preset opened with Shift held, the progress sheet
// of a library sent to the unit, the firmware window and the FIR configuration window.
//
// Every window opens through CAskingWindows or CDeviceDialogs, which give up the core's lock of an
// asking command while it is open; none opens under the device's comms mutex.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/InOutLockedPresetTarget.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz6/RZ6UIServices.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

IRZ6UIServices* pcGetRZ6UIServices()
{
    return dynamic_cast<IRZ6UIServices*>(pcGetDeviceUIServices(RZ6_DEVICE_FAMILY));
}

// ---- Save panels ------------------------------------------------------------------------------------------

bool CRZ6Device::bSaveLibraryFileDlg()
{
    const std::wstring strPath = strChooseFileToSave("rz6lib");
    if (strPath.empty())
        return false;
    bSaveLibraryFile(strPath);
    return true;
}

bool CRZ6Device::bSavePresetFileDlg()
{
    const std::wstring strPath = strChooseFileToSave("rz6pre");
    if (strPath.empty())
        return false;
    bSavePresetFile(strPath);
    return true;
}

bool CRZ6Device::bSaveLockedPresetFileDlg()
{
    // The window sets lock flags in copies; the device's own settings stay as they are.
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    RZ6DeviceMemoryInfo sRecord;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        *pcSet = m_cCurrentProcObjs;
        sRecord = m_cCurrentMemoryInfo;
    }
    uint8_t aucOutputLinks[RZ6_NUM_OUTPUTS];
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        aucOutputLinks[o] = sRecord.ucLinks[RZ6_NUM_INPUTS + o];
    // The options window also locks every FIR filter of the preset: bit 1 of the record's FIR flags.
    class CRZ6LockedPresetTarget : public CInOutLockedPresetTarget<CRZ6ProcObjSet>
    {
    public:
        CRZ6LockedPresetTarget(CRZ6ProcObjSet& cSet, const uint8_t* pucLinks, uint32_t nOutputs,
                               RZ6DeviceMemoryInfo& sRecord)
            : CInOutLockedPresetTarget<CRZ6ProcObjSet>(cSet, pucLinks, nOutputs, RZ6_NUM_INPUTS),
              m_sRecord(sRecord)
        {
        }
        uint32_t* pulGetFIRFlags() override { return &m_sRecord.ulFIRFlags; }

    private:
        RZ6DeviceMemoryInfo& m_sRecord;
    };
    CRZ6LockedPresetTarget cTarget(*pcSet, aucOutputLinks, ulGetNumOutputs(), sRecord);
    std::string strPassword;
    if (!CDeviceDialogs::bRunLockedPresetWindow(*this, cTarget, strPassword))
        return false;
    const std::wstring strPath = strChooseFileToSave("rz6lpre");
    if (strPath.empty())
        return false;
    bSaveLockedPresetFile(strPath, *pcSet, sRecord, CXPString(strPassword));
    return true;
}

bool CRZ6Device::bSaveOutputChannelFileDlg(uint32_t ulChannel)
{
    if (ulChannel < RZ6_NUM_INPUTS || ulChannel >= RZ6_NUM_CHANNELS)
        return false;
    const std::wstring strPath = strChooseFileToSave("rz6opc");
    if (strPath.empty())
        return false;
    bSaveOutputChannelFile(ulChannel, strPath);
    return true;
}

// ---- Open panels ------------------------------------------------------------------------------------------

bool CRZ6Device::bLoadLibraryFileDlg()
{
    const std::wstring strPath = strChooseFileToOpen({"rz6lib", "k37lib"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = familyfile::strExtension(strPath);
    bool bRead = false;
    if (strExtension == L"rz6lib")
        bRead = bLoadLibraryFile(strPath);
    else if (strExtension == L"k37lib")
        bRead = bLoadK37LibraryFile(strPath);
    // The unit's replies move the sheet's bar and close it at the last preset (or the transfer's
    // watchdog does); a refused file sent nothing, so no sheet waits for it.
    if (bRead && m_bConnected)
        CDeviceDialogs::vRunTransferProgressDialog(*this);
    return true;
}

bool CRZ6Device::bLoadPresetFileDlg()
{
    // Shift is read before any window is shown.
    const bool bShift = CDeviceDialogs::bIsShiftKeyDown(*this);
    const std::wstring strPath = bFirmwareSupportsLockedPresets()
                                     ? strChooseFileToOpen({"rz6pre", "rz6lpre", "k37pre", "tqw57pre"})
                                     : strChooseFileToOpen({"rz6pre", "k37pre", "tqw57pre"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = familyfile::strExtension(strPath);
    if (strExtension == L"rz6pre")
        bLoadPresetFile(strPath);
    else if (strExtension == L"rz6lpre" && bShift)
    {
        // With its password the preset loads without its locks. The file is read and checked first:
        // one of another version or damaged is refused with its message before any password is asked.
        CXPString strStored;
        RZ6DeviceMemoryInfo sRecord;
        auto pcSet = std::make_unique<CRZ6ProcObjSet>();
        std::string strPassword;
        if (bReadLockedPresetFile(strPath, strStored, sRecord, *pcSet) &&
            CDeviceDialogs::bRunPasswordDialog(*this, strPassword))
            bLoadLockedPresetFile(strPath, CXPString(strPassword));
    }
    else if (strExtension == L"rz6lpre")
        bLoadLockedPresetFileNoPassword(strPath);
    else if (strExtension == L"k37pre")
        bLoadK37PresetFile(strPath);
    else if (strExtension == L"tqw57pre")
        bLoadRZ7PresetFile(strPath);
    return true;
}

bool CRZ6Device::bLoadOutputChannelFileDlg(uint32_t ulChannel)
{
    if (ulChannel < RZ6_NUM_INPUTS || ulChannel >= RZ6_NUM_CHANNELS)
        return false;
    // An output channel file of this family, or of the K37 or RZ7 converted on reading; the reader
    // sends what it changed.
    const std::wstring strPath = strChooseFileToOpen({"rz6opc", "k37opc", "tqw57opc"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = familyfile::strExtension(strPath);
    if (strExtension == L"rz6opc")
        bLoadOutputChannelFile(ulChannel, strPath);
    else if (strExtension == L"k37opc")
        bLoadK37OutputChannelFile(ulChannel, strPath);
    else if (strExtension == L"tqw57opc")
        bLoadRZ7OutputChannelFile(ulChannel, strPath);
    return true;
}

// ---- Windows ----------------------------------------------------------------------------------------------

uint32_t CRZ6Device::ulRunFIRConfigDialog()
{
    IRZ6UIServices* pcUI = pcGetRZ6UIServices();
    if (!pcUI)
        return 0;
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI->ulRunFIRConfigDialog(*this);
}

void CRZ6Device::vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                          uint32_t ulUpgrade2Version)
{
    CDeviceDialogs::vShowEraseFirmwareDialog(*this, ulFactoryVersion, ulUpgrade1Version, ulUpgrade2Version);
}

void CRZ6Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    m_cInfo.ulFirmwareVersion = ulVersion;
}

void CRZ6Device::vShowFirmwareUpdated()
{
    // The System view shows the version.
    if (IRZ6Panel* pcPanel = pcGetPanel(); pcPanel && pcPanel->nGetView() == 5)
    {
        pcPanel->vSetView(5);
        vPostOrSendPanelRedraw(m_pCore ? m_pCore : g_pCore, pcGetControlPanel());
    }
}
