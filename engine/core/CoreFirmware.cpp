// Firmware-update helpers of the core (the newest image of each family in the program's "Firmware"
// folder, which devices are behind it, the notice after an upgrade of the program) and the core's
// side of network receiving: while another copy of the program sends a device's settings, a
// window says so and this program holds its own traffic to that device until a timer closes it.

#include "core/Core.h"

#include "core/Device.h"
#include "core/HostDataFile.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// One slot of the newest-firmware table: the file-name prefix and the header kind.
struct CFirmwarePrefix
{
    const wchar_t* pszPrefix;
    size_t nSlot;
    bool bBitReversed;
};

// Slots: 0 RZ6, 1 RZ8, 2 RZ9, 3 K37, 4 J9, 5 LC4, 6 M62, 7 PXR, 8 HB6, 9 the J9 family's partner
// model UK15, 10 TQW57, 11 TQN29. Listed in the order the prefixes are tried; the first match
// decides (so "TQN29" never counts as "TQW57", and "RZ8x" is RZ8).
const CFirmwarePrefix s_acPrefixes[] = {
    {L"J9", 4, true},   {L"K37", 3, true}, {L"RZ6", 0, true},    {L"RZ8", 1, false},
    {L"RZ9", 2, false}, {L"LC4", 5, true}, {L"M62", 6, true},    {L"UK", 9, true},
    {L"PXR1", 7, true}, {L"HB6", 8, true}, {L"TQW57", 10, true}, {L"TQN29", 11, true},
};

// The number a version text makes with its dots removed ("3.0.0.1000" is 3001000); digits only,
// anything else ends the number.
uint64_t ullVersionNumber(const std::string& strVersion)
{
    uint64_t ull = 0;
    for (char ch : strVersion)
    {
        if (ch == '.')
            continue;
        if (ch < '0' || ch > '9')
            break;
        ull = std::min<uint64_t>(ull * 10 + static_cast<uint64_t>(ch - '0'), UINT32_MAX);
    }
    return ull;
}

std::string strWithoutDots(const std::string& s)
{
    std::string r;
    for (char ch : s)
        if (ch != '.')
            r += ch;
    return r;
}

} // namespace

// ---- Newest firmware images ------------------------------------------------------------------------

void CCore::vScanFirmwareFolder()
{
    for (CLatestFirmware& c : m_cLatestFirmware)
        c = CLatestFirmware{};
    const std::wstring strFolder = strGetFirmwareFolderPath();
    if (strFolder.empty())
        return;

    // The folder's entries sorted by name, so that ties go the same way on every run.
    std::vector<std::string> vecNames;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(CFileSystemPath(strFolder).pchGetPath(), ec), end;
         !ec && it != end; it.increment(ec))
        vecNames.push_back(it->path().filename().string());
    std::sort(vecNames.begin(), vecNames.end());

    int nFile = 0;
    for (const std::string& strName : vecNames)
    {
        std::printf("File %d: %s\n", ++nFile, strName.c_str());
        std::wstring strWide;
        try
        {
            strWide = wstrFromUTF8(strName);
        }
        catch (const std::exception&)
        {
            continue; // a name that is not text matches no prefix
        }
        const CFirmwarePrefix* pcPrefix = nullptr;
        for (const CFirmwarePrefix& p : s_acPrefixes)
            if (strWide.rfind(p.pszPrefix, 0) == 0)
            {
                pcPrefix = &p;
                break;
            }
        if (!pcPrefix)
            continue;
        const std::wstring strPath = strFolder + L"/" + strWide;
        // The kind comes from the prefix alone: the two signatures are bit-reversals of each other,
        // so the header cannot tell them apart.
        const uint32_t ulVersion = pcPrefix->bBitReversed ? ulReadReversedFirmwareVersion(strPath)
                                                          : ulReadPlainFirmwareVersion(strPath);
        CLatestFirmware& cSlot = m_cLatestFirmware[pcPrefix->nSlot];
        if (ulVersion > cSlot.ulVersion)
        {
            cSlot.ulVersion = ulVersion;
            cSlot.strPath = strPath;
        }
    }
}

void CCore::vGetDevicesNeedingUpdate(std::vector<CDevice*>& vecOut)
{
    for (CDevice* p : m_vecDevices)
        if (p && p->bIsFirmwareUpdateAvailable())
            vecOut.push_back(p);
}

bool CCore::bAnyDeviceNeedsUpdate()
{
    return std::any_of(m_vecDevices.begin(), m_vecDevices.end(),
                       [](CDevice* p) { return p && p->bIsFirmwareUpdateAvailable(); });
}

void CCore::vCheckVersionUpgrade()
{
    const std::string strCurrent = strGetProgramVersion(this);
    const uint64_t ullCurrent = ullVersionNumber(strCurrent);
    const uint64_t ullLastRun = ullVersionNumber(m_cAppPrefs.m_strLastRunVersion);
    if (ullLastRun <= 2999999 && ullCurrent >= 3000000)
        bShowMessageBox(CXPString("The Version has been updated.\nThe Linking Manager and Snapshot Manager "
                                  "features have been deprecated and will not work with the GF73.\nThey "
                                  "can be re-enabled in Settings"),
                        0);
    m_cAppPrefs.m_strLastRunVersion = strWithoutDots(strCurrent);
    const std::wstring strPrefs = strGetAppPrefsFilename();
    if (!strPrefs.empty())
        bSaveAppPreferences(strPrefs);
}

// ---- Network receiving ---------------------------------------------------------------------------------

void CCore::vShowNetworkReceivingDialog(uint32_t ulMilliseconds)
{
    std::printf("vShowNetworkReceivingDialog\n");
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    vSetSendSettingsTimer(ulMilliseconds);
    if (m_bNetworkReceivingShown == 0)
    {
        m_bNetworkReceivingShown = 1;
        PostUIMessage(this, UIMSG_NETWORK_RECEIVING_DIALOG, NETWORK_RECEIVING_SHOW, 0);
    }
}

void CCore::vOnSendSettingsTimeout()
{
    std::printf("vOnSendSettingsTimeout\n");
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (m_bSendSettingsTimerRearmed)
    {
        m_bSendSettingsTimerRearmed = 0; // the wait that a new request cancelled
        return;
    }
    vReleaseSendSettingsTimer();
    vCloseNetworkReceivingDialog();
}

void CCore::vCloseNetworkReceivingDialog()
{
    std::printf("vCloseNetworkReceivingDialog\n");
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (m_bNetworkReceivingShown == 0)
        return;
    // The window belongs to the main thread: it is asked to close; the devices are released here,
    // so that they are never held when no interface is there to close a window.
    m_bNetworkReceivingShown = 0;
    vFinishNetworkReceiving();
    PostUIMessage(this, UIMSG_NETWORK_RECEIVING_DIALOG, NETWORK_RECEIVING_CLOSE, 0);
}

void CCore::vFinishNetworkReceiving()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    while (!m_vecNetworkReceivingDevices.empty())
    {
        CDevice* pDevice = m_vecNetworkReceivingDevices.front();
        m_vecNetworkReceivingDevices.erase(m_vecNetworkReceivingDevices.begin());
        // A device deleted meanwhile is no longer the core's to touch.
        if (std::find(m_vecDevices.begin(), m_vecDevices.end(), pDevice) != m_vecDevices.end())
            pDevice->vEndFirmwareLoading();
    }
    for (CDevice* pPeer : m_vecPeers)
        if (pPeer && pPeer->m_bConnected)
            pPeer->vEndFirmwareLoading();
}

void CCore::vResyncConnectedDevices()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    // Not a device whose firmware is being sent, nor one held while another copy sends it its
    // settings: ending that state here would stop the transfer between two blocks (the next block's
    // reply finds no transfer running) and read the device in the middle of it. Each reads
    // everything again when its transfer or hold ends.
    for (CDevice* p : m_vecDevices)
        if (p && p->m_bConnected && !p->m_bBulkLoad && !p->m_bFirmwareLoading)
            p->vEndFirmwareLoading();
}

bool CCore::bStartNetworkReceiving(const CParamValue& cValue, bool bLocal)
{
    const ParamRef& r = cValue.m_cParamRef;
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (bLocal)
    {
        // This copy sends the device's settings: it waits for the device's done report.
        if (CDevice* pDevice = pcGetDevice(r.ulExData1))
            m_mapNetworkReceivingState[pDevice] = 0;
        return true;
    }
    // Another copy sends them: hold our own traffic to that device until the window closes. The
    // MAC comes as the request's text; anything but six bytes names no device.
    const std::string& strMAC = cValue.strValue.m_strString;
    if (strMAC.size() == 6)
    {
        uint8_t aucMAC[6];
        std::copy(strMAC.begin(), strMAC.end(), aucMAC);
        const bool bZero =
            std::all_of(std::begin(aucMAC), std::end(aucMAC), [](uint8_t b) { return b == 0; });
        CDevice* pDevice = bZero ? nullptr : pcGetDeviceFromMAC(aucMAC);
        if (pDevice && std::find(m_vecNetworkReceivingDevices.begin(), m_vecNetworkReceivingDevices.end(),
                                 pDevice) == m_vecNetworkReceivingDevices.end())
        {
            m_vecNetworkReceivingDevices.push_back(pDevice);
            pDevice->vSetFirmwareLoading(r.ulExData2 != 0);
        }
    }
    vShowNetworkReceivingDialog(r.ulExData2 == 1 ? 12000 : 4000);
    return false;
}

bool CCore::bNetworkReceivingDone(const CParamValue& cValue, bool bLocal)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!bLocal)
    {
        vCloseNetworkReceivingDialog();
        return false;
    }
    CDevice* pDevice = pcGetDevice(cValue.m_cParamRef.ulExData1);
    if (!pDevice)
        return false;
    m_mapNetworkReceivingState[pDevice] = cValue.ulValue;
    if (!bAllNetworkReceivingDone(m_mapNetworkReceivingState))
        return false;
    // Every device this copy sent to is done: the peers may talk to their devices again.
    m_mapNetworkReceivingState.clear();
    for (CDevice* pPeer : m_vecPeers)
        if (pPeer && pPeer->m_bConnected)
            pPeer->vEndFirmwareLoading();
    return true;
}

bool bAllNetworkReceivingDone(const std::map<CDevice*, uint32_t>& mapState)
{
    return std::all_of(mapState.begin(), mapState.end(), [](const auto& e) { return e.second == 1; });
}
