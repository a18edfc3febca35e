// The windows of an RZ7 device's files: the open and save panels (each chosen file handed to its
// reader or writer by its extension), the locking options before a locked preset is saved, the
// password of a locked preset opened with Shift held, and the progress sheet of a library sent to
// the unit; with the reports the reply handler gives the transfer sheet and the firmware window.
//
// Every window opens through CAskingWindows or CDeviceDialogs, which give up the core's lock of an
// asking command while it is open; none opens under the device's comms mutex.

#include "devices/rz7/RZ7Device.h"

#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/InOutLockedPresetTarget.h"
#include "devices/rz7/RZ7DeviceFiles.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace
{
bool bIsRZ7Output(uint32_t ulChannel)
{
    return ulChannel >= RZ7_NUM_INPUTS && ulChannel < RZ7_NUM_CHANNELS;
}
} // namespace

// ---- Save panels ------------------------------------------------------------------------------------------

bool CRZ7Device::bSaveLibraryFileDlg()
{
    const std::wstring strPath = CAskingWindows::strChooseFileToSave("tqw57lib");
    if (strPath.empty())
        return false;
    vSaveLibraryFile(strPath);
    return true;
}

bool CRZ7Device::bSavePresetFileDlg()
{
    const std::wstring strPath = CAskingWindows::strChooseFileToSave("tqw57pre");
    if (strPath.empty())
        return false;
    vSavePresetFile(strPath);
    return true;
}

bool CRZ7Device::bSaveLockedPresetFileDlg()
{
    // The window sets lock flags in copies; the device's own settings keep theirs.
    auto pcSet = std::make_unique<CRZ7ProcObjSet>();
    RZ7DeviceMemoryInfo sRecord;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        *pcSet = m_cCurrentProcObjs;
        sRecord = m_cCurrentMemInfo;
    }
    uint8_t aucOutputLinks[RZ7_NUM_OUTPUTS];
    for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
        aucOutputLinks[o] = sRecord.aucLinkMask[RZ7_NUM_INPUTS + o];
    // Besides the objects every family locks, an RZ7 output locks its second gain (the band gain).
    class CRZ7LockedPresetTarget : public CInOutLockedPresetTarget<CRZ7ProcObjSet>
    {
    public:
        CRZ7LockedPresetTarget(CRZ7ProcObjSet& cSet, const uint8_t* pucLinks, uint32_t nOutputs)
            : CInOutLockedPresetTarget<CRZ7ProcObjSet>(cSet, pucLinks, nOutputs, RZ7_NUM_INPUTS), m_cSet(cSet)
        {
        }
        uint8_t* pucGetLockByte(ELockedObject eObject, uint32_t ulOutput, uint32_t ulBand) override
        {
            if (eObject != ELockedObject::BAND_GAIN)
                return CInOutLockedPresetTarget<CRZ7ProcObjSet>::pucGetLockByte(eObject, ulOutput, ulBand);
            return ulOutput < ulGetNumOutputs() ? &m_cSet.m_cOutputEQGain[ulOutput].m_ucLockByte : nullptr;
        }

    private:
        CRZ7ProcObjSet& m_cSet;
    };
    CRZ7LockedPresetTarget cTarget(*pcSet, aucOutputLinks, ulGetNumOutputs());
    std::string strPassword;
    if (!CDeviceDialogs::bRunLockedPresetWindow(*this, cTarget, strPassword))
        return false;
    const std::wstring strPath = CAskingWindows::strChooseFileToSave("tqw57lpre");
    if (strPath.empty())
        return false;
    return vSaveLockedPresetFile(strPath, *pcSet, sRecord, CXPString(strPassword));
}

bool CRZ7Device::bSaveOutputChannelFileDlg(uint32_t ulChannel)
{
    if (!bIsRZ7Output(ulChannel))
        return false;
    const std::wstring strPath = CAskingWindows::strChooseFileToSave("tqw57opc");
    if (strPath.empty())
        return false;
    vSaveOutputChannelFile(ulChannel, strPath);
    return true;
}

// ---- Open panels ------------------------------------------------------------------------------------------

bool CRZ7Device::bLoadLibraryFileDlg()
{
    const std::wstring strPath = CAskingWindows::strChooseFileToOpen({"tqw57lib", "rz6lib"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = familyfile::strExtension(strPath);
    bool bRead = false;
    if (strExtension == L"tqw57lib")
        bRead = bLoadLibraryFile(strPath);
    else if (strExtension == L"rz6lib")
        bRead = bLoadRZ6LibraryFile(strPath);
    // The unit's replies move the sheet's bar and close it when the last one has come; a refused file
    // sent nothing, and an offline device waits for nothing.
    if (bRead && bIsConnected())
        CDeviceDialogs::vRunTransferProgressDialog(*this);
    return true;
}

bool CRZ7Device::bLoadPresetFileDlg()
{
    // Shift is read before any window is shown.
    const bool bShift = CDeviceDialogs::bIsShiftKeyDown(*this);
    const std::wstring strPath = CAskingWindows::strChooseFileToOpen({"tqw57pre", "tqw57lpre", "rz6pre"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = familyfile::strExtension(strPath);
    if (strExtension == L"tqw57pre")
        vLoadPresetFile(strPath);
    else if (strExtension == L"rz6pre")
        vLoadRZ6PresetFile(strPath);
    else if (strExtension == L"tqw57lpre" && bShift)
        vLoadLockedPresetFile(strPath);
    else if (strExtension == L"tqw57lpre")
        vLoadLockedPresetFileNoPassword(strPath);
    return true;
}

bool CRZ7Device::vLoadLockedPresetFile(const std::wstring& strPath)
{
    return rz7files::bLoadLockedPresetWithPassword(
        *this, strPath,
        [this](std::string& strPassword) { return CDeviceDialogs::bRunPasswordDialog(*this, strPassword); });
}

bool CRZ7Device::bLoadOutputChannelFileDlg(uint32_t ulChannel)
{
    if (!bIsRZ7Output(ulChannel))
        return false;
    // The reader sends what it changed.
    const std::wstring strPath = CAskingWindows::strChooseFileToOpen({"tqw57opc", "rz6opc", "tqn29opc"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = familyfile::strExtension(strPath);
    if (strExtension == L"tqw57opc")
        vLoadOutputChannelFile(ulChannel, strPath);
    else if (strExtension == L"rz6opc")
        vLoadRZ6OutputChannelFile(ulChannel, strPath);
    else if (strExtension == L"tqn29opc")
        vLoadTQN29OutputChannelFile(ulChannel, strPath);
    return true;
}

// ---- Reports of the reply handler
// --------------------------------------------------------------------------

bool CRZ7Device::bSetProgressDialogPercent(uint32_t ulPercent)
{
    return CDeviceDialogs::bSetTransferProgress(*this,
                                                static_cast<int32_t>(std::min<uint32_t>(ulPercent, 100)));
}

bool CRZ7Device::bIsProgressDialogOpen()
{
    return CDeviceDialogs::bIsTransferProgressShown(*this);
}

bool CRZ7Device::bUpdateFirmwareProgress(uint32_t ulValue)
{
    IDeviceUIServices* pcUI = CDeviceDialogs::pcServicesOf(*this);
    return pcUI &&
           pcUI->bSetProgressDialogValue(*this, static_cast<int32_t>(std::min<uint32_t>(ulValue, 10000)));
}
