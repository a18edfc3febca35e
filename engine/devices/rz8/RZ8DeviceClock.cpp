// The RZ8 unit's real-time clock against the computer's (166), whether its front display takes
// display flash files (168), and such a file sent to it one 1024-byte block per reply (169). The
// replies run on the comms thread under the device's comms mutex; the first block is sent by the
// command that starts the transfer, on the main thread.

#include "devices/rz8/RZ8Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/CivilDate.h"
#include "foundation/PlatformServices.h"
#include "foundation/BoundedFileRead.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t RZ8_CLOCK_REPLY_SIZE = 9;
constexpr uint32_t RZ8_EVE_HEADER_BYTES = 12;

} // namespace

bool CRZ8Device::bHandleClockReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    switch (ulMethod)
    {
    case 166:
        vHandleClockReply(ulLength, p);
        return true;
    case 168:
        vHandleDisplaySupport(ulLength, p);
        return true;
    case 169:
        vHandleDisplayFlashBlock(ulLength, p);
        return true;
    default:
        return false;
    }
}

// ---- Device clock -------------------------------------------------------------------------------------

int32_t CRZ8Device::lGetClockOffset(const uint8_t* p, uint32_t ulLength, int64_t llNowLocalMicros,
                                    std::string& strError)
{
    strError.clear();
    if (!p || ulLength < RZ8_CLOCK_REPLY_SIZE)
    {
        strError = "Device time reply of " + std::to_string(ulLength) + " bytes";
        return RZ8_CLOCK_UNREADABLE;
    }
    const int32_t lYear = lGet32(p);
    const unsigned uMonth = p[4], uDay = p[5], uHour = p[6], uMinute = p[7], uSecond = p[8];
    char szText[64];
    std::snprintf(szText, sizeof szText, "%d-%02u-%02u %02u:%02u:%02u.000", lYear, uMonth, uDay, uHour,
                  uMinute, uSecond);
    // The text must read back as a date of the calendar and a time of day.
    static constexpr unsigned s_auDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bDate = lYear >= 1400 && lYear <= 9999 && uMonth >= 1 && uMonth <= 12 && uDay >= 1 &&
                       uDay <= s_auDays[uMonth - 1] + (uMonth == 2 && bIsLeapYear(lYear) ? 1u : 0u);
    if (!bDate || uHour > 23 || uMinute > 59 || uSecond > 59)
    {
        strError = std::string("Device time \"") + szText + "\" is not a valid date and time";
        return RZ8_CLOCK_UNREADABLE;
    }
    const int64_t llDevice =
        (llDaysFromCivil(lYear, uMonth, uDay) * 86400 + uHour * 3600 + uMinute * 60 + uSecond) * 1000000;
    // Truncated toward zero, as whole seconds.
    const int64_t llSeconds = (llNowLocalMicros - llDevice) / 1000000;
    return static_cast<int32_t>(std::clamp<int64_t>(llSeconds, INT32_MIN + 1, INT32_MAX));
}

bool CRZ8Device::bGetLocalTimeMicros(int64_t& llMicros)
{
    const auto tNow = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tNow);
    std::tm tmLocal{};
    if (!localtime_r(&t, &tmLocal))
        return false;
    const int64_t llSubSecond = std::chrono::duration_cast<std::chrono::microseconds>(
                                    tNow - std::chrono::system_clock::from_time_t(t))
                                    .count();
    llMicros = (llDaysFromCivil(tmLocal.tm_year + 1900LL, static_cast<unsigned>(tmLocal.tm_mon + 1),
                                static_cast<unsigned>(tmLocal.tm_mday)) *
                    86400 +
                tmLocal.tm_hour * 3600 + tmLocal.tm_min * 60 + tmLocal.tm_sec) *
                   1000000 +
               std::clamp<int64_t>(llSubSecond, 0, 999999);
    return true;
}

void CRZ8Device::vHandleClockReply(uint32_t ulLength, const uint8_t* p)
{
    int64_t llNow = 0;
    std::string strError;
    if (!bGetLocalTimeMicros(llNow))
    {
        strError = "The computer's local time cannot be read";
        m_nClockOffset = RZ8_CLOCK_UNREADABLE;
    }
    else
    {
        m_nClockOffset = lGetClockOffset(p, ulLength, llNow, strError);
    }
    if (!strError.empty())
        std::printf("%s\n", strError.c_str());

    CCore* pcCore = pcGetCore();
    PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    if (m_pControlPanel)
    {
        m_pControlPanel->vUpdateEdfFileButton();
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL,
                      reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
    }
}

// ---- Display flash --------------------------------------------------------------------------------------

void CRZ8Device::vHandleDisplaySupport(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(168, "too short", ulLength);
        return;
    }
    if (lGet32(p) != 0)
        return;
    m_bEVEFlashSupported = true;
    if (m_pControlPanel)
    {
        m_pControlPanel->vUpdateEdfFileButton();
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL,
                      reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
    }
}

bool CRZ8Device::bBeginEVEFlashTransfer(const std::wstring& strPath)
{
    m_pEVEFlashFile.reset();
    m_ulEVEFlashBlocks = 0;
    m_ulEVEFlashBlock = 0;
    m_cEVEFlashPacing.vStop();
    std::FILE* pFile = pfOpenEVEFlashFile(strPath);
    if (!pFile)
        return false;
    m_pEVEFlashFile.reset(pFile);
    long lSize = -1;
    if (std::fseek(pFile, 0, SEEK_END) == 0)
        lSize = std::ftell(pFile);
    // An empty file has no block to send; one beyond what the block count can say is not a display's.
    if (lSize <= 0 || static_cast<unsigned long>(lSize) > 0x7FFFFFFFul)
    {
        m_pEVEFlashFile.reset();
        return false;
    }
    m_ulEVEFlashBlocks = static_cast<uint32_t>((lSize - 1) / RZ8_EVE_BLOCK_BYTES + 1);
    vSendEVEFlashBlock(0);
    return true;
}

std::FILE* CRZ8Device::pfOpenEVEFlashFile(const std::wstring& strPath)
{
    if (strPath.empty())
        return nullptr;
    const CFileSystemPath cPath(strPath);
    // Only a regular file (a pipe or a device would be read without end) of a display image's size:
    // the whole file is summed before it is sent.
    const std::string strWhy = strCheckFileToRead(cPath.pchGetPath(), EFileKind::DisplayImage);
    if (!strWhy.empty())
    {
        std::printf("Display image %s not read: %s\n", cPath.pchGetPath(), strWhy.c_str());
        return nullptr;
    }
    return std::fopen(cPath.pchGetPath(), "rb");
}

void CRZ8Device::vSendEVEFlashBlock(uint32_t n)
{
    std::FILE* pFile = m_pEVEFlashFile.get();
    if (!pFile || n >= m_ulEVEFlashBlocks)
        return;
    std::vector<uint8_t> vec(RZ8_EVE_HEADER_BYTES + RZ8_EVE_BLOCK_BYTES, 0);
    size_t nRead = 0;
    if (std::fseek(pFile, static_cast<long>(n) * long(RZ8_EVE_BLOCK_BYTES), SEEK_SET) == 0)
        nRead = std::fread(vec.data() + RZ8_EVE_HEADER_BYTES, 1, RZ8_EVE_BLOCK_BYTES, pFile);
    vPut32(vec.data(), n);
    vPut32(vec.data() + 4, m_ulEVEFlashBlocks);
    vPut32(vec.data() + 8, static_cast<uint32_t>(nRead));
    const bool bLast = n + 1 == m_ulEVEFlashBlocks;
    if (bLast)
        m_pEVEFlashFile.reset();
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, 169, static_cast<uint32_t>(vec.size()), vec.data(), true);
    pMessage->m_ulTimeout = bLast ? 150 : RZ8_EVE_BLOCK_WAIT_MS;
    m_cEVEFlashPacing.vBlockOut();
    vAddCommsMessage(pMessage);
}

void CRZ8Device::vHandleDisplayFlashBlock(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        // The block goes again rather than the transfer waiting for good.
        m_cEVEFlashPacing.bKeepCutShort(ulLength, p, 4);
        vRefuseReply(169, "too short", ulLength);
        return;
    }
    // The reply carries no block number: only the answer to the block out moves the transfer (or
    // ends it with the refusal). Another is a late copy or an unasked frame and changes nothing: no
    // block skipped, no error box, no progress.
    if (!m_cEVEFlashPacing.bTakeAnswer())
    {
        vRefuseReply(169, "no display flash block out", ulLength);
        return;
    }
    const int32_t lCode = lGet32(p);
    std::printf("SET_EVE_FLASH retval = %d\n", lCode);
    if (lCode == -1)
    {
        // The unit refuses the file: the transfer ends here and reads nothing more. The box is
        // shown by the main thread; the comms thread carries on.
        m_ulEVEFlashBlock = m_ulEVEFlashBlocks;
        m_pEVEFlashFile.reset();
        PostUIMessage(pcGetCore(), UIMSG_SHOW_OK_MESSAGE_BOX,
                      reinterpret_cast<uintptr_t>(new CXPString("Error loading EVE flash file. Aborting.")),
                      0);
    }
    else
    {
        if (m_ulEVEFlashBlock < m_ulEVEFlashBlocks)
            ++m_ulEVEFlashBlock;
        if (m_ulEVEFlashBlock < m_ulEVEFlashBlocks)
        {
            std::printf("Sending EVE Flash block %u\n", m_ulEVEFlashBlock);
            m_cEVEFlashPacing.vSendNext(RZ8_EVE_BLOCK_WAIT_MS,
                                        [this] { vSendEVEFlashBlock(m_ulEVEFlashBlock); });
        }
        else
        {
            std::printf("Finished sending EVE Flash\n");
        }
    }
    if (m_ulEVEFlashBlocks > 0 && bIsProgressDialogOpen())
        bSetTransferProgressPercent(static_cast<int32_t>(
            std::min<uint64_t>(100, uint64_t(m_ulEVEFlashBlock) * 100 / m_ulEVEFlashBlocks)));
}
