// The button remote's editing as its control panel drives it: pages added, deleted and moved, the
// network settings, the lock and the PIN before the panel, the bitmap, and what peer copies of the
// program share of it. Runs on the main thread.

#include "devices/remotes/PXRDevice.h"

#include "core/Core.h"
#include "devices/common/PINGate.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/PXRUIServices.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "foundation/PlatformServices.h"
#include "graphics/XPImage.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr int32_t PXR_DELETE_WAIT_MS = 200;
constexpr int32_t PXR_DEVICE_INFO_REQUEST = 104;

struct SPXRNewPage
{
    int32_t lTag;
    int32_t lType;
    const char* pszName;
};

// The add-page menu's items.
constexpr SPXRNewPage s_aPXRNewPages[] = {
    {3, PXR_ITEM_PRESET_RECALL, "Preset Recall"},
    {4, PXR_ITEM_GAIN_CHANGE, "Gain Change"},
    {5, PXR_ITEM_ROUTING_CHANGE, "Routing Change"},
    {35, PXR_ITEM_SOURCE_SELECT, "Source Select"},
    {58, PXR_ITEM_GF_SERIES_SOURCE_SELECT, "GF Series Source Select"},
};

} // namespace

// ---- Panel ------------------------------------------------------------------------------------------

IWallRemotePanel* CPXRDevice::pcGetPanel()
{
    if (m_pcControlPanel)
        return m_pcControlPanel.get();
    CCore* pcCore = pcGetCore();
    if (pcCore && pcCore->bIsCommsThread())
        return nullptr;
    IPXRUIServices* pcUI = pcGetPXRUIServices();
    if (!pcUI)
        return nullptr;
    std::unique_ptr<IWallRemotePanel> pcPanel(pcUI->pcCreateControlPanel(*this, pcCore));
    // The comms thread reads the panel pointer (its redraws) under the link's lock.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_pcControlPanel = std::move(pcPanel);
    return m_pcControlPanel.get();
}

CBaseControlPanel* CPXRDevice::pcGetControlPanel()
{
    IWallRemotePanel* pcPanel = pcGetPanel();
    return pcPanel ? pcPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CPXRDevice::pcGetDevicePanel() const
{
    return m_pcControlPanel.get();
}

void CPXRDevice::vOpenControlPanel()
{
    vOpenWallRemotePanel(*this, *m_pcPINGate, pcGetControlPanel());
}

void CPXRDevice::vRedrawPanel()
{
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

void CPXRDevice::vUpdateControls()
{
    if (IWallRemotePanel* pcPanel = pcGetPanel())
        pcPanel->vUpdateControls();
}

void CPXRDevice::vRefreshPanel()
{
    vUpdateControls();
    vRedrawPanel();
}

// ---- Pages ------------------------------------------------------------------------------------------

CDeviceModelLock CPXRDevice::cLockModel()
{
    return cLockDeviceModel(pcGetCore(), m_cCommsMutex);
}

void CPXRDevice::vAddPage(int32_t lTag)
{
    const auto* psNew = std::find_if(std::begin(s_aPXRNewPages), std::end(s_aPXRNewPages),
                                     [lTag](const SPXRNewPage& s) { return s.lTag == lTag; });
    if (psNew == std::end(s_aPXRNewPages))
        return;
    bool bFull = false;
    {
        // The menu was open without the core's lock; its choice is made under it, so that no reply
        // or peer's change of the pages meets it half done.
        const CDeviceModelLock cLock = cLockModel();
        const uint32_t ulCount = ulGetPageCount();
        bFull = ulCount >= PXR_PAGE_SLOTS;
        if (!bFull)
        {
            m_apcPages[ulCount] = pcCreatePXRItem(psNew->lType, psNew->pszName);
            m_nSelectedPage = static_cast<int32_t>(ulCount);
            vSendPageUpdateMessage(ulCount);
        }
    }
    if (bFull)
    {
        char chText[64];
        std::snprintf(chText, sizeof chText, "Maximum number of HB5 pages is %d",
                      static_cast<int>(PXR_PAGE_SLOTS));
        bShowMessageBox(CXPString(chText), 0);
        return;
    }
    vRefreshPanel();
}

void CPXRDevice::vShowAddPageMenu()
{
    IPXRUIServices* pcUI = pcGetPXRUIServices();
    IWallRemotePanel* pcPanel = pcGetPanel();
    if (pcUI)
        pcUI->vShowAddPageMenu(*this, pcPanel ? pcPanel->cGetAddPaneMenuPoint() : CXPPoint{});
}

void CPXRDevice::vDeleteSelectedPage()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const uint32_t n = ulGetPageCount();
        // The selection names a page, or nothing is deleted.
        if (n == 0 || m_nSelectedPage < 0 || static_cast<uint32_t>(m_nSelectedPage) >= n)
            return;
        const uint32_t s = static_cast<uint32_t>(m_nSelectedPage);
        std::printf("Deleting page %d\n", static_cast<int>(s));
        for (uint32_t k = s; k + 1 < n; ++k)
            m_apcPages[k] = std::move(m_apcPages[k + 1]);
        m_apcPages[n - 1].reset();
        vQueuePXRRequest(116, static_cast<int32_t>(n - 1), PXR_DELETE_WAIT_MS, true);
        std::printf("Page delete message %d\n", static_cast<int>(n - 1));
        if (s >= n - 1)
            m_nSelectedPage = n >= 2 ? static_cast<int32_t>(n - 2) : 0;
        // The pages from the selection on changed their indexes.
        for (uint32_t k = static_cast<uint32_t>(m_nSelectedPage); k + 1 < n; ++k)
            vSendPageUpdateMessage(k);
    }
    vRefreshPanel();
}

void CPXRDevice::vMovePage(int32_t lTo)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const int32_t n = static_cast<int32_t>(ulGetPageCount());
        // Both must name pages: a move out of the packed pages would open a hole.
        if (m_nSelectedPage < 0 || m_nSelectedPage >= n || lTo < 0 || lTo >= n)
            return;
        std::swap(m_apcPages[static_cast<size_t>(m_nSelectedPage)], m_apcPages[static_cast<size_t>(lTo)]);
        vSendPageUpdateMessage(static_cast<uint32_t>(m_nSelectedPage));
        vSendPageUpdateMessage(static_cast<uint32_t>(lTo));
        m_nSelectedPage = lTo;
    }
    vRefreshPanel();
}

// ---- Network editor ---------------------------------------------------------------------------------

void CPXRDevice::vSetNetworkEditorOpen(bool bOpen)
{
    m_bNetworkEditorOpen = bOpen;
    vCopyForWallRemoteNetworkEditor(m_cEditSettings, m_cSettings, bOpen, m_strIPAddress);
    vRefreshPanel();
}

bool CPXRDevice::bApplyNetworkSettings()
{
    if (m_cEditSettings.m_ucStaticIP == 1)
    {
        const uint8_t* a = m_cEditSettings.m_aucIPAddress;
        const std::string strAddress = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." +
                                       std::to_string(a[2]) + "." + std::to_string(a[3]);
        CCore* pcCore = pcGetCore();
        if (pcCore && !pcCore->bIsIPAddressFree(strAddress) && strAddress != m_strIPAddress.sGetString())
        {
            bShowMessageBox(
                CXPString("This IP is already taken by a connected device. \nPlease Enter a Unique IP"), 0);
            return false;
        }
        if (!CCore::bIsValidDeviceIPAddress(strAddress, m_cEditSettings.m_ucPrefixLength))
        {
            bShowMessageBox(
                CXPString("This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter "
                          "a Valid IP and Subnet Mask"),
                0);
            return false;
        }
        m_cSettings.m_ucStaticIP = 1;
        std::copy(a, a + 4, m_cSettings.m_aucIPAddress);
        m_cSettings.m_ucPrefixLength = m_cEditSettings.m_ucPrefixLength;
    }
    else
    {
        m_cSettings.m_ucStaticIP = m_cEditSettings.m_ucStaticIP;
        std::fill(m_cSettings.m_aucIPAddress, m_cSettings.m_aucIPAddress + 4, uint8_t{0});
        m_cSettings.m_ucPrefixLength = 0;
    }
    vSendIPSettingsMessage();
    return true;
}

// ---- Lock and bitmap ----------------------------------------------------------------------------------

void CPXRDevice::vLockCommand()
{
    // The remote's PIN sheets show no option boxes.
    m_pcPINGate->vLockOrUnlock(CPINGate::LockBoxes{});
}

bool CPXRDevice::bLoadBitmapFile()
{
    if (!bIsConnected())
    {
        bShowMessageBox(CXPString("Warning - Cannot edit HB5 bitmap offline"), 0);
        return false;
    }
    const std::wstring strPath = strChooseFileToOpen({"bmp"});
    if (strPath.empty())
        return false;
    // Only a bitmap of the remote's size travels: each block reads 64 of its pixels by position. A
    // file that cannot be read as a picture has no size and is refused the same way.
    auto pcBitmap = std::make_unique<CXPImage>(strPath);
    if (pcBitmap->nGetWidth() != 128 || pcBitmap->nGetHeight() != 128)
    {
        bShowMessageBox(CXPString("Bitmap file must be a 128x128px BMP file"), 0);
        return true;
    }
    bool bStarted = false;
    {
        // The replies move the upload on under the link's lock, after the core's as every link
        // handler takes them: the start takes both in that order.
        const CDeviceModelLock cLock = cLockModel();
        // The unit may have gone while the user chose the file.
        bStarted = bIsConnected();
        if (bStarted)
            vLoadBitmap(std::move(pcBitmap));
    }
    if (!bStarted)
    {
        bShowMessageBox(CXPString("Warning - Cannot edit HB5 bitmap offline"), 0);
        return true;
    }
    // The replies move the sheet's bar and the last one closes it; a unit lost meanwhile ends it.
    // The first block is out before the sheet takes reports, so an upload whose replies have already
    // ended it closes the sheet as soon as it is set up.
    CDeviceDialogs::vRunTransferProgressDialog(*this,
                                               [this]
                                               {
                                                   std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
                                                   return !m_pcBitmap || m_ulBitmapBlock >= BITMAP_BLOCKS;
                                               });
    return true;
}

bool CPXRDevice::bIsBitmapProgressShown()
{
    return CDeviceDialogs::bIsTransferProgressShown(*this);
}

bool CPXRDevice::bUpdateBitmapProgress(int32_t nPercent)
{
    return CDeviceDialogs::bSetTransferProgress(*this, nPercent);
}

// ---- Parameters -------------------------------------------------------------------------------------

bool CPXRDevice::bIsParameterEnabled(const ParamRef& cRef)
{
    if (cRef.ulChIdx != -1)
        return false;
    switch (cRef.ulMthd)
    {
    case PXR_PARAM_DHCP:
    case PXR_PARAM_APPLY_NETWORK:
        return m_bNetworkEditorOpen && bIsConnected();
    case PXR_PARAM_IP_ADDRESS:
    case PXR_PARAM_PREFIX_LENGTH:
        return m_bNetworkEditorOpen && bIsConnected() && m_cEditSettings.m_ucStaticIP == 1;
    case PXR_PARAM_GF_SOURCE_TYPE:
    {
        IWallRemotePanel* pcPanel = pcGetPanel();
        return pcPanel && pcPanel->bIsGainTreeLeafSelected();
    }
    case PXR_PARAM_GF_SOURCE_CHANNEL:
    {
        IWallRemotePanel* pcPanel = pcGetPanel();
        return pcPanel && pcPanel->bIsGainTreeLeafSelected() && m_nGFSourceType != 0;
    }
    default:
        return true;
    }
}

bool CPXRDevice::bIsParameterSharedWithPeers(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulChIdx == -1 && r.ulMthd == PXR_PARAM_PEER_CLOSE_PANEL)
        return false;
    if (r.ulChIdx != -1 || !m_cParams.pcFind(r))
    {
        familyparams::vPrintUnhandled(r);
        return false;
    }
    return m_cParams.bIsSharedWithPeers(r);
}

void CPXRDevice::vApplyPeerParameter(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulChIdx != -1)
    {
        static const int32_t s_alQuiet[] = {-1, 0,  1,  2,   3,   5,   6,   7,   8,  9,
                                            10, 16, 17, 100, 101, 102, 103, 104, 401};
        if (std::find(std::begin(s_alQuiet), std::end(s_alQuiet), r.ulObj) == std::end(s_alQuiet))
            familyparams::vPrintUnhandled(r);
        return;
    }
    switch (r.ulMthd)
    {
    case PXR_PARAM_DEVICE_NAME:
    case PXR_PARAM_SCREENSAVER_TIMEOUT:
    case PXR_PARAM_DISPLAY_OFF_TIMEOUT:
        vRunWallRemotePeerCommand(*this, cValue);
        return;
    case PXR_PARAM_LOCK:
        if (m_pcControlPanel && m_pcControlPanel->bIsShown())
            PostUIMessage(pcGetCore(), UIMSG_CLOSE_PROCOBJ_PANEL,
                          reinterpret_cast<uintptr_t>(m_pcControlPanel->pcGetBasePanel()), 0);
        vQueuePXRRequest(PXR_DEVICE_INFO_REQUEST, 0);
        return;
    default:
        break;
    }
    // A peer's page edit (or its paste): the remote holds the result, so the whole of it is read again.
    if (CPXRParameterTable::bPeerChangeRereads(r.ulMthd))
    {
        m_ulSyncMode = 0;
        vSyncSettings(0);
    }
    else
        familyparams::vPrintUnhandled(r);
}
