/*
 * Lists the core's devices that report a firmware update and loads images into the ticked ones as
 * one run. A rebuild fills parallel vectors, so one row index serves a device, its controls and
 * its ticked, started and done flags; the row messages use the same index as key. vStartUpdate
 * asks the user and hands the ticked rows to bStartRow. Reports then reach vOnDeviceFinished and
 * vOnDeviceFailed, which settle rows until no connected one is still loading, and that ends the
 * run. The devices belong to the core, so a row's pointer is looked up in the core's list before
 * it is followed.
 */
#include "ui/system/BatchFirmwarePanel.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/LoadProgressControl.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace
{
constexpr uint32_t FIRMWARE_HIGHLIGHT = 0xFF009CBE;
// Unscaled height of a row. The content height, the control positions and the painted texts are
// all computed from it, so they stay in line only while they share it.
constexpr int32_t FIRMWARE_ROW_PITCH = 20;
// vPaint shows this text and also compares against it to choose where the status is drawn.
constexpr const char* FIRMWARE_UPDATE_COMPLETE_TEXT = "Update Complete, Restart Device.";

// Lowest byte first: 7B 8A FF 00 gives 0x00FF8A7B. With fewer than four bytes left the result is
// 0; the offsets used here, 0 and 20, both fit in the 30-byte header.
uint32_t ulFirmwareWordLE(const std::vector<uint8_t>& v, size_t n)
{
    if (n + 4 > v.size())
        return 0;
    return static_cast<uint32_t>(v[n]) | static_cast<uint32_t>(v[n + 1]) << 8 |
           static_cast<uint32_t>(v[n + 2]) << 16 | static_cast<uint32_t>(v[n + 3]) << 24;
}

// Bit i moves to bit 7 - i, so 0x7B becomes 0xDE. The file bytes 7B 8A FF 00 turn into DE 51 FF
// 00, which reads as 0x00FF51DE: the two signature constants are the same bytes on disk, with and
// without the reversal.
uint8_t ucFirmwareReverseBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

void vPostFirmwareNotice(CCore* pCore, const char* pchText)
{
    // The text travels as a heap string whose address is the message's first word. It is not
    // deleted here, because the message is handled after this function has returned.
    PostUIMessage(pCore, UIMSG_SHOW_OK_MESSAGE_BOX, reinterpret_cast<uintptr_t>(new CXPString(pchText)), 0);
}
} // namespace

CBatchFirmwarePanel::CBatchFirmwarePanel(CCore* pCore)
    : CScrollableBaseControlPanel(pCore), m_cPanelTextStyle("Oxygen", CXPColour(0xFFFFFFFF), 8.0f)
{
    // The core is still being built: the rows come with the first vRebuildDeviceList.
    vAddStartButton();
}

void CBatchFirmwarePanel::vAddStartButton()
{
    // Only the size of this rectangle matters: vPlaceRowControls keeps the width and height and
    // works out the position.
    m_pcStartButton =
        new CButtonControl(this, CXPRect{0, 0, iScale(100), iScale(30)},
                           ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_BATCH_FIRMWARE_START, 0, 0}, nullptr,
                           nullptr, FIRMWARE_HIGHLIGHT, 2);
    m_pcStartButton->m_strCaption = CXPString("Start Updating");
    m_pcStartButton->m_iFontSize = 11;
    m_vecControls.push_back(m_pcStartButton);
}

CBatchFirmwarePanel::~CBatchFirmwarePanel()
{
    // The progress bars hold callbacks into this panel, so the controls go while the row vectors
    // still exist.
    vDeleteControls();
}

std::string CBatchFirmwarePanel::strVersionText(uint32_t v, bool bPlainHeader)
{
    char ach[64];
    if (bPlainHeader)
        std::snprintf(ach, sizeof ach, "v%u.%u.%u.%u available", v / 10000000, v % 10000000 / 100000,
                      v % 100000 / 10000, v % 10000);
    else
        std::snprintf(ach, sizeof ach, "v%u.%u.%u.%u available", v / 10000000, v % 10000000 / 100000,
                      v % 100000 / 1000, v % 1000);
    return ach;
}

// The zero fill makes bad files fail the later checks. A missing file has signature 0, and one of
// 10 bytes has version word 0 at offset 20, which is never newer than the device's version.
std::vector<uint8_t> CBatchFirmwarePanel::vecReadHeader(const std::wstring& strPath)
{
    std::vector<uint8_t> v(HEADER_SIZE, 0);
    std::ifstream f(std::filesystem::path(strPath), std::ios::binary);
    if (f)
        f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size()));
    return v;
}

bool CBatchFirmwarePanel::bIsPresent(const CDevice* pDevice) const
{
    // Only addresses are compared, so a pointer to a deleted device can be tested without being
    // followed.
    return pDevice && m_pcCore &&
           std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), pDevice) !=
               m_pcCore->m_vecDevices.end();
}

int32_t CBatchFirmwarePanel::nGetRow(int32_t lDeviceId) const
{
    // The presence test must come first: the id is read through the pointer, which may belong to a
    // device that has gone.
    for (size_t i = 0; i < m_vecDevices.size(); ++i)
        if (bIsPresent(m_vecDevices[i]) && m_vecDevices[i]->m_ulDeviceId == lDeviceId)
            return static_cast<int32_t>(i);
    return -1;
}

void CBatchFirmwarePanel::vRebuildDeviceList()
{
    // A run refers to its rows by index, and its flags live in these vectors, so the rows must not
    // change until it ends.
    if (bIsUpdateRunning())
        return;
    vDeleteControls();
    m_vecDevices.clear();
    m_vecTickBoxes.clear();
    m_vecIDButtons.clear();
    m_vecProgress.clear();
    m_vecTicked.clear();
    m_vecDone.clear();
    m_vecStarted.clear();
    m_mapRowMessages.clear();
    m_pcStartButton = nullptr;
    if (m_pcCore)
        for (CDevice* p : m_pcCore->m_vecDevices)
            if (p && p->bIsFirmwareUpdateAvailable())
                m_vecDevices.push_back(p);
    // Each pass adds one entry to every control and flag vector, in the order of m_vecDevices. A
    // vector left out here would give later rows the wrong index.
    for (CDevice* p : m_vecDevices)
    {
        const int32_t d = p->m_ulDeviceId;
        auto* pTick = new CCheckBoxControl(
            this, CXPString(strVersionText(p->ulGetLatestFirmwareVersion(), p->bFirmwareHeaderPlain())),
            ParamRef{PARAMREF_CORE, d, 0, CORE_METHOD_BATCH_FIRMWARE_DEVICE, 0, 0},
            CXPRect{0, 0, iScale(100), iScale(20)}, 0x40003);
        auto* pID = new CButtonControl(this, CXPRect{0, 0, iScale(35), iScale(20)},
                                       ParamRef{PARAMREF_CORE, d, 0, CORE_METHOD_DEVICE_REQUEST_112, 0, 0},
                                       nullptr, nullptr, FIRMWARE_HIGHLIGHT, 2);
        pID->m_strCaption = CXPString("ID");
        pID->m_iFontSize = 11;
        auto* pProgress = new CLoadProgressControl(
            this, CXPRect{0, 0, iScale(150), iScale(40)},
            ParamRef{PARAMREF_CORE, d, 0, CORE_METHOD_DEVICE_LOAD_PROGRESS, 0, 0}, FIRMWARE_HIGHLIGHT, 2);
        // The row's bar follows the device's firmware image (the core's load progress is the
        // settings read: full for a device read whole, so its bar would never show).
        const size_t nRow = m_vecProgress.size();
        // The row number is captured, not the device, so that a deleted device is noticed by
        // ulGetRowPercent. The number stays right because bars and rows are rebuilt together.
        pProgress->m_fnPercent = [this, nRow] { return ulGetRowPercent(nRow); };
        m_vecTickBoxes.push_back(pTick);
        m_vecIDButtons.push_back(pID);
        m_vecProgress.push_back(pProgress);
        m_vecTicked.push_back(true);
        m_vecDone.push_back(false);
        m_vecStarted.push_back(false);
        m_vecControls.push_back(pTick);
        m_vecControls.push_back(pID);
        m_vecControls.push_back(pProgress);
    }
    // The start button was cleared together with the row controls, so it is made again before
    // everything is placed.
    vAddStartButton();
    vPlaceRowControls();
}

bool CBatchFirmwarePanel::bIsDeviceSelected(int32_t lDeviceId) const
{
    const int32_t n = nGetRow(lDeviceId);
    return n >= 0 && m_vecTicked[static_cast<size_t>(n)];
}

void CBatchFirmwarePanel::vSetDeviceSelected(const CParamValue& cValue)
{
    const int32_t n = nGetRow(cValue.m_cParamRef.ulChIdx);
    if (n < 0)
        return;
    // While a run is on, a row whose load it started keeps its tick until that load is over: ticked
    // while the unit takes its image (the load goes on whatever the box says, and an untick would
    // let the run end and ask for a reboot in the middle of it), unticked once it failed (a tick
    // again would hold the run open for a load that has ended).
    const size_t nRow = static_cast<size_t>(n);
    if (bIsUpdateRunning() && m_vecStarted[nRow] && !m_vecDone[nRow])
        return;
    m_vecTicked[nRow] = cValue.ulValue != 0;
}

uint32_t CBatchFirmwarePanel::ulGetRowPercent(size_t nRow) const
{
    if (nRow >= m_vecDevices.size() || nRow >= m_vecDone.size())
        return 0;
    // A finished row shows its result where the bar was: the bar keeps out of its way, whatever
    // the device does with its image afterwards.
    if (m_vecDone[nRow])
        return 100;
    // Only a load this panel started is shown: a unit lost in the middle of an earlier load keeps
    // that load's image and its place in it, which is no progress of the rows shown now.
    if (nRow >= m_vecStarted.size() || !m_vecStarted[nRow])
        return 0;
    CDevice* p = m_vecDevices[nRow];
    // Must come before the lock, since the mutex is a member of the device.
    if (!bIsPresent(p))
        return 0;
    // The image is read on, block by block, by the comms thread under the device's comms mutex.
    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
    // The fraction is cut off: 99.9 shows as 99, so a row still loading reads 100 only at full
    // progress.
    return static_cast<uint32_t>(std::clamp(p->fGetFirmwareProgress(), 0.0f, 100.0f));
}

CXPRect CBatchFirmwarePanel::cGetDeviceRowRect(int32_t lDeviceId) const
{
    const int32_t n = nGetRow(lDeviceId);
    return n >= 0 ? m_vecProgress[static_cast<size_t>(n)]->cGetControlRect() : CXPRect{};
}

void CBatchFirmwarePanel::vUntick(size_t nRow, const char* pchMessage)
{
    // Without a message, a text the row already has stays in place.
    m_vecTicked[nRow] = false;
    if (pchMessage)
        m_mapRowMessages[static_cast<int32_t>(nRow)] = pchMessage;
}

// The checks go from device state to path, header, file size and finally the start itself. A
// refusal affects this row only, so vStartUpdate carries on with the next one.
bool CBatchFirmwarePanel::bStartRow(size_t nRow)
{
    CDevice* p = m_vecDevices[nRow];
    const bool bPresent = m_pcCore && std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(),
                                                p) != m_pcCore->m_vecDevices.end();
    if (!bPresent || !p->bIsConnected() || p->bIsLocked())
    {
        vUntick(nRow);
        return false;
    }
    const std::wstring strPath = p->strGetLatestFirmwarePath();
    // No image known: skipped, still ticked; an unstarted row never holds the run open.
    if (strPath.empty())
        return false;
    // Only the header is read at this point. A file that cannot be opened gives zeros and is
    // refused below with the signature message.
    std::vector<uint8_t> vecHeader = vecReadHeader(strPath);
    const uint32_t ulCurrent = p->ulGetFirmwareVersion();
    if (p->bFirmwareHeaderBitReversed())
    {
        // The whole header is reversed, not just the signature, because the version word at offset
        // 20 is read from the same bytes.
        for (uint8_t& b : vecHeader)
            b = ucFirmwareReverseBits(b);
        if (ulFirmwareWordLE(vecHeader, 0) != SIGNATURE_BIT_REVERSED)
        {
            vUntick(nRow, "Firmware File Doesn't Contain Correct Signature, will not update device");
            return false;
        }
        // The image must be strictly newer: a device at 268435456 refuses a file with that same
        // number and takes 268435457. A device version of 0 is refused too. This header kind
        // unticks the row without a message.
        if (ulCurrent == 0 || ulCurrent >= ulFirmwareWordLE(vecHeader, 20))
        {
            vUntick(nRow);
            return false;
        }
    }
    else if (p->bFirmwareHeaderPlain())
    {
        if (ulFirmwareWordLE(vecHeader, 0) != SIGNATURE_PLAIN)
        {
            vUntick(nRow, "Firmware File Doesn't Contain Correct Signature, will not update");
            return false;
        }
        if (ulCurrent == 0 || ulCurrent >= ulFirmwareWordLE(vecHeader, 20))
        {
            vUntick(nRow, "Firmware file version invalid, will not update");
            return false;
        }
    }
    else
    {
        // An image whose header this program cannot check is never sent.
        vUntick(nRow, "Incompatible firmware file, will not update");
        return false;
    }
    // An image far too big is never read into memory, and the row says why.
    const std::string strTooBig =
        strCheckFileToRead(CFileSystemPath(strPath).pchGetPath(), EFileKind::FirmwareImage);
    if (!strTooBig.empty())
    {
        vUntick(nRow, ("Firmware file could not be read (" + strTooBig + "), will not update").c_str());
        return false;
    }
    if (!p->bStartFirmwareUpgrade(strPath))
    {
        vUntick(nRow, "Incompatible firmware file, will not update");
        return false;
    }
    // Set only once the device has accepted the image. From here the row can hold the run open,
    // and its bar shows the device's progress instead of 0.
    m_vecStarted[nRow] = true;
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_RACK, 0, 0);
    return true;
}

void CBatchFirmwarePanel::vStartUpdate()
{
    // Set before the question is asked, so vRebuildDeviceList leaves the rows alone while the box
    // is open. Declining clears it again.
    m_bRunning = 1;
    // Every device still present gets this message, ticked or not, and before the user has
    // answered.
    for (CDevice* p : m_vecDevices)
    {
        if (!bIsPresent(p))
            continue;
        auto* pMessage = new CCommsMessage;
        const uint8_t aucZero[4] = {0, 0, 0, 0};
        pMessage->vSetMessage(-1, 0, 104, sizeof aucZero, aucZero, true);
        pMessage->m_ulTimeout = 30;
        p->vAddCommsMessage(pMessage);
    }
    if (!bShowMessageBox(
            CXPString("Don't touch ANYTHING while firmware is loading. \nAre you sure you want to continue?"),
            1))
    {
        m_bRunning = 0;
        return;
    }
    int nStarted = 0;
    for (size_t i = 0; i < m_vecDevices.size(); ++i)
        if (m_vecTicked[i] && bStartRow(i))
            ++nStarted;
    // With no row started, no later report would end the run, so it ends here and no completion
    // notice is posted.
    if (nStarted == 0)
        m_bRunning = 0;
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

// Marks the device's row as done, then checks whether the run is over. With id 0 it only makes
// that check, which is how vOnDeviceFailed uses it. An id without a row marks nothing, but the
// check still runs.
void CBatchFirmwarePanel::vOnDeviceFinished(int32_t lDeviceId)
{
    if (lDeviceId != 0)
    {
        const int32_t n = nGetRow(lDeviceId);
        if (n >= 0)
        {
            m_vecDevices[static_cast<size_t>(n)]->vSetFirmwareUpdated();
            m_vecDone[static_cast<size_t>(n)] = true;
        }
        PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        PostUIMessage(m_pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    }
    // One loading row is enough to keep the run open. Of three rows, one done, one failed and so
    // unticked, and one loading, only the third counts. A device that has left the system or lost
    // its connection no longer holds the run.
    for (size_t i = 0; i < m_vecDevices.size(); ++i)
        if (m_vecTicked[i] && m_vecStarted[i] && !m_vecDone[i] && bIsPresent(m_vecDevices[i]) &&
            m_vecDevices[i]->bIsConnected())
            return;
    // The flag is cleared first thing, so a report that arrives after the end posts no second
    // notice.
    if (bIsUpdateRunning())
    {
        m_bRunning = 0;
        vPostFirmwareNotice(m_pcCore, "Batch Firmware Update Complete\nPlease reboot your devices.");
        // A single row message, from a refusal or a failure, is enough to hold this command back.
        if (m_mapRowMessages.empty() && m_pcCore)
        {
            CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SHOW_SYSMON_PANEL, 0, 0});
            v.ulValueType = PVT_ONOFF;
            v.ulValue = 1;
            m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        }
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CBatchFirmwarePanel::vOnDeviceFailed(int32_t lDeviceId, const std::string& strReason)
{
    // The id and the reason are captured by value because the work may run after the caller's
    // string has gone.
    auto fnFailed = [this, lDeviceId, strReason]
    {
        const int32_t n = nGetRow(lDeviceId);
        // A repeated report for a row already unticked, or one that comes after the row is done,
        // changes nothing.
        if (n < 0 || !m_vecTicked[static_cast<size_t>(n)] || m_vecDone[static_cast<size_t>(n)])
            return;
        // The untick must come before the completion check, or this row could still count as
        // loading and keep the run open.
        vUntick(static_cast<size_t>(n), strReason.c_str());
        vOnDeviceFinished(0);
    };
    // The rows are the main thread's: the comms thread hands the work over, and it is dropped
    // when the panel has gone by then.
    if (m_pcCore && m_pcCore->bIsCommsThread())
    {
        std::weak_ptr<void> pLife = cGetLifeToken();
        m_pcCore->vPostToMainThread(
            [pLife, fnFailed]
            {
                // The work uses this panel's members, so the token is tested on the main thread
                // right before the call, not when it is posted.
                if (!pLife.expired())
                    fnFailed();
            },
            nullptr);
    }
    else
        fnFailed();
}

// ---------------------------------------------------------------- layout and drawing

CXPPoint CBatchFirmwarePanel::cGetContentSize()
{
    // Without rows the content is exactly as large as the view. Otherwise the height grows by one
    // pitch a row: ten devices give 155 + 200 = 355 before scaling.
    if (m_vecDevices.empty())
        return m_cViewSize;
    return CXPPoint{m_cViewSize.x,
                    iScale(155 + FIRMWARE_ROW_PITCH * static_cast<int32_t>(m_vecDevices.size()))};
}

void CBatchFirmwarePanel::vPlaceRowControls()
{
    const int32_t s = m_iScrollV;
    for (size_t i = 0; i < m_vecDevices.size(); ++i)
    {
        // The scroll offset is subtracted after scaling, as it is already in view units. At a
        // scale of 1 and an offset of 10, the third row has y = 40 - 10 = 30, so its tick box
        // starts at 120.
        const int32_t y = iScale(FIRMWARE_ROW_PITCH * static_cast<int32_t>(i)) - s;
        // The tick box reaches to the device column: its caption, the newest version ("v26.84.3.5456
        // available"), is wider than the 130 a narrower box leaves it.
        m_vecTickBoxes[i]->vSetRect(CXPRect{iScale(25), iScale(90) + y, iScale(180), iScale(105) + y});
        m_vecIDButtons[i]->vSetRect(CXPRect{iScale(295), iScale(88) + y, iScale(330), iScale(108) + y});
        m_vecProgress[i]->vSetRect(CXPRect{iScale(345), iScale(65) + y, iScale(495), iScale(105) + y});
    }
    if (m_pcStartButton)
    {
        // The start button ignores the scroll offset: it stays centred, its lower edge 15 units
        // above the bottom of the view. A button 100 wide in a view of 800 starts at 350.
        const CXPRect& r = m_pcStartButton->cGetControlRect();
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        const int32_t l = (m_cViewSize.x - w) / 2;
        const int32_t b = m_cViewSize.y - iScale(15);
        m_pcStartButton->vSetRect(CXPRect{l, b - h, l + w, b});
    }
}

void CBatchFirmwarePanel::vResize(const CXPRect& cRect)
{
    // The view size has to be known before the controls are placed, because the start button is
    // centred in it. They are placed again after the base class call, so the final positions use
    // the scroll offset it leaves.
    m_cViewSize = CXPPoint{cRect.right - cRect.left, cRect.bottom - cRect.top};
    vPlaceRowControls();
    CScrollableBaseControlPanel::vResize(cRect);
    vPlaceRowControls();
}

void CBatchFirmwarePanel::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                   std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The scroll bars are brought up to date before the base class handles the event, so it works
    // with the current content height.
    vUpdateScrollBars();
    CScrollableBaseControlPanel::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_DOWN)
        m_bPressed = 1;
    else if (nType == MOUSE_LEFT_UP)
        m_bPressed = 0;
}

void CBatchFirmwarePanel::vDrawPanelBackground(IGraphicsContext& c, const CXPRect& rDirty)
{
    c.vClipToRect(cGfxRect(rDirty));
    vUpdateScrollBars();
    vDrawBackground(c, rDirty);
    // Placing the controls on each paint is what makes them follow a changed scroll offset; it
    // must happen before vPaint has the base class paint.
    vPlaceRowControls();
    if (m_bShowV && CBaseControl::bRectsMeet(cGetVScrollBarRect(), rDirty))
        vDrawScrollBars(c, rDirty);
}

void CBatchFirmwarePanel::vPaint(IGraphicsContext& c, const CXPRect& rDirty)
{
    // Paired with the restore at the end, so the clip set for the background does not outlast this
    // paint.
    c.vSaveGState();
    vDrawPanelBackground(c, rDirty);
    const CXPColour cWhite = m_cPanelTextStyle.m_cColour;
    const CXPString strFont("Oxygen");
    const int32_t s = m_iScrollV, h = m_iScrollH;
    vDrawText(c, CXPRect{iScale(25), iScale(20) - s, iScale(250), iScale(40) - s}, strFont, 14,
              CXPString("Batch Firmware Update"), 145, cWhite);
    vDrawText(c, CXPRect{iScale(25) - h, iScale(60) - s, iScale(425) - h, iScale(85) - s}, strFont, 12,
              CXPString("Update?"), 145, cWhite);
    vDrawText(c, CXPRect{iScale(185) - h, iScale(60) - s, iScale(285) - h, iScale(85) - s}, strFont, 12,
              CXPString("Device:"), 145, cWhite);
    vDrawText(c, CXPRect{iScale(345) - h, iScale(60) - s, iScale(425) - h, iScale(85) - s}, strFont, 12,
              CXPString("Progress:"), 145, cWhite);
    for (size_t i = 0; i < m_vecDevices.size(); ++i)
    {
        CDevice* p = m_vecDevices[i];
        // A device deleted from the system since the rows were built keeps an empty row.
        if (!bIsPresent(p))
            continue;
        // The same row offset as in vPlaceRowControls, so the name and status line up with the
        // row's controls.
        const int32_t y = iScale(FIRMWARE_ROW_PITCH * static_cast<int32_t>(i)) - s;
        // The name and the lock state are set by the device's replies on a comms thread.
        const CDeviceModelLock cLock = cLockDeviceModel(*p);
        vDrawText(c, CXPRect{iScale(185), iScale(90) + y, iScale(285), iScale(105) + y}, strFont, 10,
                  p->m_strName, 129, cWhite);
        std::string strStatus;
        // The first match wins: a locked device hides every other status, a finished row hides its
        // messages, and the erasing text shows only while a ticked device is loading and below 1
        // percent.
        if (p->bIsLocked())
            strStatus = "Device Locked. Can't Update Locked Devices";
        else if (m_vecDone[i])
            strStatus = FIRMWARE_UPDATE_COMPLETE_TEXT;
        else if (m_vecTicked[i] && p->m_bFirmwareLoading && p->fGetFirmwareProgress() < 1.0f)
            strStatus = "Erasing Firmware Image. This will take a moment.";
        else if (auto it = m_mapRowMessages.find(static_cast<int32_t>(i)); it != m_mapRowMessages.end())
            strStatus = it->second;
        if (!strStatus.empty())
        {
            // The completion text moves left by 170, from 515 to 345, which is where the progress
            // bar starts; other texts stay to the right of the bar.
            const int32_t dx = strStatus == FIRMWARE_UPDATE_COMPLETE_TEXT ? iScale(170) : 0;
            vDrawText(c, CXPRect{iScale(515) - dx, iScale(92) + y, iScale(865) - dx, iScale(107) + y},
                      strFont, 10, CXPString(strStatus), 129, cWhite);
        }
    }
    // Called last, so what the base class paints lies over the background and the row texts, and
    // still within the clip.
    CBaseControlPanel::vPaint(c, rDirty);
    c.vRestoreGState();
}
