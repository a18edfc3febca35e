#include "devices/remotes/PXRDevice.h"

#include "core/Core.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/SettingsSync.h"
#include "devices/remotes/HB6MessagePayloads.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPageReader.h"
#include "devices/remotes/PXRUIServices.h"
#include "devices/remotes/WallRemoteDeviceParts.h"
#include "devices/remotes/WallRemoteGainCheck.h"
#include "devices/remotes/WallRemoteMessages.h"
#include "devices/remotes/WallRemotePanel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "graphics/XPImage.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Methods of the button remote.
constexpr int32_t PXR_DEVICE_NAME = 113;
constexpr int32_t PXR_LOCK = 131;
constexpr int32_t PXR_DISPLAY_SETTINGS = 138;
constexpr int32_t PXR_NETWORK_SETTINGS = 188;
constexpr int32_t PXR_DEVICE_INFO = 104;
constexpr int32_t PXR_PAGE_DELETE = 116;
constexpr int32_t PXR_PAGE_FLAGS = 118;
constexpr int32_t PXR_PAGE_REQUEST = 120;
constexpr int32_t PXR_PAGE_CHANGE = 135;
constexpr int32_t PXR_CONTROL_PANEL_GAINS = 136;
constexpr int32_t PXR_BITMAP_BLOCK = 137;
constexpr int32_t PXR_CAL_INFO = 129;
constexpr uint32_t PXR_INFO_REPLY_SIZE = 8 + CPXRDeviceSettings::SIZE; // 116
constexpr int32_t PXR_ACK = 2222;

void vRefusePXR(int32_t lMethod, const char* pszWhy, uint32_t ulLength)
{
    std::printf("HB5 reply %d refused: %s (payload %u bytes)\n", lMethod, pszWhy, ulLength);
}

} // namespace

void CPXRDevice::vQueuePXRMessage(int32_t lMethod, const void* pPayload, uint32_t ulLength, int32_t lWaitMs,
                                  bool bKept)
{
    vQueueWallRemoteMessage(*this, lMethod, pPayload, ulLength, lWaitMs, bKept);
}

void CPXRDevice::vQueuePXRRequest(int32_t lMethod, int32_t lValue, int32_t lWaitMs, bool bKept)
{
    uint8_t aucPayload[4];
    vPut32(aucPayload, static_cast<uint32_t>(lValue));
    vQueuePXRMessage(lMethod, aucPayload, sizeof aucPayload, lWaitMs, bKept);
}

void CPXRDevice::vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable)
{
    vQueueWallRemoteGains(*this, PXR_CONTROL_PANEL_GAINS, ulLength, pchTable);
}

// ---- Senders ----------------------------------------------------------------------------------------

void CPXRDevice::vSendDeviceNameMessage()
{
    // The same name form as the touch remote's: int32 50, then the name cut to 49 bytes in 50.
    uint8_t aucPayload[4 + CPXRDeviceSettings::NAME_FIELD];
    const size_t n = nEncodeHB6DeviceName(m_strName.sGetString(), aucPayload, sizeof aucPayload);
    vQueuePXRMessage(PXR_DEVICE_NAME, aucPayload, static_cast<uint32_t>(n));
}

void CPXRDevice::vSendDisplaySettingsMessage()
{
    uint8_t aucPayload[CPXRDeviceSettings::DISPLAY_SETTINGS_SIZE];
    m_cSettings.vToDisplaySettings(aucPayload);
    vQueuePXRMessage(PXR_DISPLAY_SETTINGS, aucPayload, sizeof aucPayload);
}

void CPXRDevice::vSendIPSettingsMessage()
{
    uint8_t aucPayload[CPXRDeviceSettings::NETWORK_SETTINGS_SIZE];
    m_cSettings.vToNetworkSettings(aucPayload);
    vQueuePXRMessage(PXR_NETWORK_SETTINGS, aucPayload, sizeof aucPayload);
}

// ---- Lock -------------------------------------------------------------------------------------------

void CPXRDevice::vLockDevice(uint32_t ulLockWord)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    // Undo steps made before the lock could change what it now protects.
    if (pcCore)
        pcCore->vClearUndoRedo();
    vQueuePXRRequest(PXR_LOCK, static_cast<int32_t>(ulLockWord));
    m_cSettings.m_ulLockWord = ulLockWord;
    std::printf("CPXRDevice::vLockDevice\n");
    vRelayoutPanel();
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    SendUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
}

void CPXRDevice::vUnlockDevice()
{
    // The high half survives for the next lock; the PIN goes.
    m_cSettings.m_ulLockWord &= 0xFFFF0000u;
    vQueuePXRRequest(PXR_LOCK, static_cast<int32_t>(m_cSettings.m_ulLockWord));
    vRelayoutPanel();
    SendUIMessage(m_pCore ? m_pCore : g_pCore, UIMSG_REDRAW_RACK, 0, 0);
    std::printf("CPXRDevice::vUnlockDevice\n");
}

void CPXRDevice::vRelayoutPanel()
{
    // Laid out again at its size, the panel shows the firmware button as the remote now stands.
    if (!m_pcControlPanel)
        return;
    m_pcControlPanel->vRelayout();
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                  reinterpret_cast<uintptr_t>(m_pcControlPanel->pcGetBasePanel()), 0);
}

// ---- Sync and replies -------------------------------------------------------------------------------

void CPXRDevice::vSyncSettings(uint32_t ulMode)
{
    m_pcSettingsSync->vSync(ulMode);
}

void CPXRDevice::vQueueFetch()
{
    vQueuePXRRequest(PXR_DEVICE_INFO, 0);
    vQueuePXRRequest(PXR_PAGE_FLAGS, 0);
}

void CPXRDevice::vQueueSend()
{
    vSendDisplaySettingsMessage();
    vSendDeviceNameMessage();
    for (uint32_t i = 0; i < PXR_PAGE_SLOTS; ++i)
        if (m_apcPages[i])
            vSendPageUpdateMessage(i);
    vQueuePXRRequest(PXR_PAGE_FLAGS, 0);
}

void CPXRDevice::vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    const bool bAck = ulLength == 4 && lGet32(p) == PXR_ACK;
    if (m_pcFirmwareTransfer->bIsTransferMethod(lMethod))
    {
        m_pcFirmwareTransfer->vHandleReply(lMethod, ulLength, p, bAck);
        return;
    }
    switch (lMethod)
    {
    case PXR_DEVICE_INFO:
        vHandleDeviceInfo(ulLength, p);
        return;
    case PXR_DEVICE_NAME:
    case PXR_PAGE:
    case PXR_DISPLAY_SETTINGS:
        vHandleSectionReply(ulLength, p);
        return;
    case PXR_PAGE_FLAGS:
        vHandlePageFlags(ulLength, p);
        return;
    case PXR_PAGE_REQUEST:
        vHandlePage(ulLength, p);
        return;
    case PXR_BITMAP_BLOCK:
        vHandleBitmapReply();
        return;
    case PXR_PAGE_CHANGE:
        if (!bRelayWallRemotePageChange(*this, pcGetCore(), PXR_PAGE_CHANGE, ulLength, p))
            vRefusePXR(PXR_PAGE_CHANGE, "too short", ulLength);
        return;
    case PXR_CAL_INFO:
        if (ulLength >= 4)
            std::printf("SET_CAL_INFO retval = %d\n", lGet32(p));
        return;
    default:
        break;
    }
    const bool bTold = (lMethod >= 112 && lMethod <= 117) || (lMethod >= 122 && lMethod <= 126) ||
                       lMethod == 131 || lMethod == 133 || lMethod == PXR_NETWORK_SETTINGS;
    if (bTold && bAck)
        std::printf("HB5 Message %d ACKed\n", lMethod);
}

void CPXRDevice::vPostRedraw(uint32_t ulMessage)
{
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        PostUIMessage(pcGetCore(), ulMessage, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

void CPXRDevice::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < PXR_INFO_REPLY_SIZE)
    {
        vRefusePXR(PXR_DEVICE_INFO, "too short", ulLength);
        vKeepWallRemoteRequestUnlessCode(*this, ulLength);
        return;
    }
    if (lGet32(p) != m_ulModelId)
    {
        std::printf("Reached Mismatch HB5.\n");
        vDisconnect();
        return;
    }
    m_cSettings.vFromBytes(p + 8);
    m_strName = CXPString(m_cSettings.strGetName());
    vFollowWallRemoteAddress(m_cEditSettings, m_cSettings, m_bNetworkEditorOpen, m_strIPAddress);
    const uint32_t v = m_cSettings.m_ulFirmwareVersion;
    std::printf("Got HB5 device info, firmware version %u.%u.%u.%u\n", v / 10000000, (v % 10000000) / 100000,
                (v % 100000) / 1000, v % 1000);
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CPXRDevice::vHandleSectionReply(uint32_t ulLength, const uint8_t* p)
{
    // Only acknowledgements count, and none beyond the send's count.
    if (ulLength != 4 || lGet32(p) != PXR_ACK || m_ulNetSectionsReceived >= m_ulNetSectionsExpected)
        return;
    m_pcSettingsSync->vCountSendReply();
    std::printf("Loaded Section Count %u As Percentage %u\n", m_ulNetSectionsReceived,
                m_ulNetSectionsReceived * 100 / m_ulNetSectionsExpected);
}

void CPXRDevice::vHandlePageFlags(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefusePXR(PXR_PAGE_FLAGS, "too short", ulLength);
        vKeepWallRemoteRequestUnlessCode(*this, ulLength);
        return;
    }
    const int32_t lCount = lGet32(p);
    if (lCount > 0 && ulLength - 4 < static_cast<uint32_t>(lCount))
    {
        vRefusePXR(PXR_PAGE_FLAGS, "flags beyond the payload", ulLength);
        vKeepWallRemoteRequestUnlessCode(*this, ulLength);
        return;
    }
    // Flags beyond the forty slots address no page.
    const uint32_t ulFlags =
        lCount > 0 ? std::min<uint32_t>(static_cast<uint32_t>(lCount), PXR_PAGE_SLOTS) : 0;
    if (m_ulSyncMode != 0)
    {
        // A send: the remote's pages beyond the model's go.
        const uint32_t ulPages = ulGetPageCount();
        for (uint32_t i = ulPages; i < ulFlags; ++i)
            if (p[4 + i] != 0)
                vQueuePXRRequest(PXR_PAGE_DELETE, static_cast<int32_t>(i), 30, true);
        return;
    }
    // The remote may hold its pages with holes between them; the model keeps them packed at the
    // front, so page i of the remote goes to the next free slot, and every slot from there on is
    // cleared (a slot the remote no longer fills must not stay as a stale page).
    uint32_t ulRequested = 0;
    m_alFetchSlot.fill(-1);
    for (uint32_t i = 0; i < ulFlags; ++i)
        if (p[4 + i] != 0)
        {
            m_alFetchSlot[i] = static_cast<int32_t>(ulRequested++);
            vQueuePXRRequest(PXR_PAGE_REQUEST, static_cast<int32_t>(i), 30, true);
        }
    for (uint32_t s = ulRequested; s < PXR_PAGE_SLOTS; ++s)
        m_apcPages[s].reset();
    // The remote's pages that moved to another slot here are deleted there once all are read; the
    // model's copy at its new index is sent when it arrives.
    for (uint32_t i = ulRequested; i < ulFlags; ++i)
        if (p[4 + i] != 0)
            vQueuePXRRequest(PXR_PAGE_DELETE, static_cast<int32_t>(i), 30, true);
    if (static_cast<uint32_t>(m_nSelectedPage) >= ulRequested)
        m_nSelectedPage = static_cast<int32_t>(ulRequested) - 1;
    if (ulRequested == 0)
    {
        std::printf("HB5 has %d pages\n", 0);
        vPostRedraw(UIMSG_RESET_ACTIVE_PAGE);
        vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
    }
}

void CPXRDevice::vHandlePage(uint32_t ulLength, const uint8_t* p)
{
    // A late copy of another page's answer, or one cut short, leaves the page asked for to come; what
    // it holds is still taken by its own index.
    vKeepWallRemoteItemRequestUnlessAnswered(*this, PXR_PAGE_REQUEST, ulLength, p, PXR_PAGE_HEADER_BYTES);
    CPXRReportedPage cPage = cReadPXRReportedPage(p, ulLength);
    if (!cPage.pcPage)
    {
        vRefusePXR(PXR_PAGE_REQUEST, "page index, type or body out of its layout", ulLength);
        return;
    }
    std::printf("Got HB5 page %d\n", cPage.lPage);
    // Outside a fetch a page is kept where the remote holds it; in one, in its packed slot.
    const int32_t lSlot = m_alFetchSlot[static_cast<size_t>(cPage.lPage)] >= 0
                              ? m_alFetchSlot[static_cast<size_t>(cPage.lPage)]
                              : cPage.lPage;
    // A reported maximum gain above what the page may reach is held at that cap, so that the model
    // always saves into a system file that opens again.
    if (cPage.pcPage->nGetType() == PXR_ITEM_GAIN_CHANGE)
    {
        auto& cGain = static_cast<CPXRGainChangeItemData&>(*cPage.pcPage);
        cGain.m_lMaxGain =
            std::min(cGain.m_lMaxGain, bIsGainItemCappedAtZero(cGain) ? 0 : WALL_REMOTE_MAX_GAIN);
    }
    m_apcPages[static_cast<size_t>(lSlot)] = std::move(cPage.pcPage);
    if (lSlot != cPage.lPage)
        vSendPageUpdateMessage(static_cast<uint32_t>(lSlot));
    if (lSlot == m_nSelectedPage)
        vPostRedraw(UIMSG_RESET_ACTIVE_PAGE);
    vPostRedraw(UIMSG_REDRAW_PANEL_ALL);
}

// ---- Bitmap -----------------------------------------------------------------------------------------

void CPXRDevice::vEncodeBitmapBlock(uint32_t ulBlock,
                                    const std::function<uint32_t(uint32_t, uint32_t)>& fnPixel,
                                    uint8_t* pchOut)
{
    vPut32(pchOut, ulBlock);
    const uint32_t ulColumn = (ulBlock % 2) * 64;
    const uint32_t ulRowFromBottom = ulBlock / 2;
    for (uint32_t i = 0; i < 64; ++i)
        vPut32(pchOut + 4 + 4 * i, fnPixel(ulColumn + i, ulRowFromBottom));
}

void CPXRDevice::vLoadBitmap(std::unique_ptr<CXPImage> pcBitmap)
{
    m_pcBitmap = std::move(pcBitmap);
    m_ulBitmapBlock = 0;
    vSendBitmapBlock(0);
}

void CPXRDevice::vSendBitmapBlock(uint32_t ulBlock)
{
    if (!m_pcBitmap || ulBlock >= BITMAP_BLOCKS)
        return;
    uint8_t aucPayload[BITMAP_BLOCK_BYTES];
    const CXPImage& cBitmap = *m_pcBitmap;
    vEncodeBitmapBlock(
        ulBlock, [&cBitmap](uint32_t x, uint32_t y) { return cBitmap.ulGetPixelColour(x, y); }, aucPayload);
    // Blocks are equal in length: kept, so that the next block never removes one still queued.
    m_cBitmapPacing.vBlockOut();
    vQueuePXRMessage(PXR_BITMAP_BLOCK, aucPayload, sizeof aucPayload, BITMAP_BLOCK_WAIT_MS, true);
}

void CPXRDevice::vSendHeldBitmapBlock()
{
    m_cBitmapPacing.vSendHeld();
}

void CPXRDevice::vHandleBitmapReply()
{
    // Any reply to the block out advances the upload, whatever it holds. It names no block, so a
    // late copy, counted, would move the upload one block ahead of the remote and end it a reply early.
    if (!m_pcBitmap || m_ulBitmapBlock >= BITMAP_BLOCKS || !m_cBitmapPacing.bTakeAnswer())
        return;
    ++m_ulBitmapBlock;
    if (m_ulBitmapBlock < BITMAP_BLOCKS)
    {
        std::printf("Sending bitmap block %u\n", m_ulBitmapBlock);
        m_cBitmapPacing.vSendNext(BITMAP_BLOCK_WAIT_MS, [this] { vSendBitmapBlock(m_ulBitmapBlock); });
    }
    else
        std::printf("Finished sending bitmap\n");
    if (bIsBitmapProgressShown())
        bUpdateBitmapProgress(static_cast<int32_t>(m_ulBitmapBlock * 100 / BITMAP_BLOCKS));
}
