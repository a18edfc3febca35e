/*
 * Walks a unit through a firmware transfer and answers each frame it takes with one reply holding
 * a result code. bHandle lets foreign frames go, then runs the start, block or end step, which
 * either moves the transfer on or only picks an error code. The image bytes, block counter and
 * loading flag live in CEmulatedDevice, the announced length and last block size in
 * CK37FirmwareState, and a block is judged against both. Blocks are taken only between a good
 * start and a good end.
 */
#include "families/k37/K37FirmwareReceiver.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int32_t START = 100;
constexpr int32_t BLOCK = 101;
constexpr int32_t END = 102;

// Little-endian, with no bounds check: the caller must know that n + 4 bytes exist. Bytes are
// widened to unsigned before the shift so that a top byte of 0x80 or more never shifts into a sign
// bit.
int32_t lWordAt(const std::vector<uint8_t>& v, size_t n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v[n]) | (static_cast<uint32_t>(v[n + 1]) << 8) |
                                (static_cast<uint32_t>(v[n + 2]) << 16) |
                                (static_cast<uint32_t>(v[n + 3]) << 24));
}

} // namespace

bool CK37FirmwareReceiver::bHandle(CEmulatedDevice& d, CK37FirmwareState& s, const CEmulatorFrame& f,
                                   std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lChannel != -1 || (f.m_lMethod != START && f.m_lMethod != BLOCK && f.m_lMethod != END))
        return false;
    const std::string who = "device " + std::to_string(d.m_ulIndex + 1);
    const std::vector<uint8_t>& p = f.m_vecPayload;
    int32_t lCode = CODE_OK;

    switch (f.m_lMethod)
    {
    case START:
    {
        // The size is tested before the word is read, and a wrong size yields length 0, which the
        // next test refuses. A refused start leaves a running transfer untouched.
        const int32_t lLength = p.size() == 8 ? lWordAt(p, 0) : 0;
        if (p.size() != 8 || lLength <= 0 || lWordAt(p, 4) != TRANSFER_KIND)
        {
            lCode = CODE_BAD_START;
            break;
        }
        d.m_bFirmwareLoading = true;
        d.m_vecFirmware.clear();
        d.m_ulFirmwareBlocks = 0;
        s.m_ulAnnouncedLength = static_cast<uint32_t>(lLength);
        s.m_vecBlockOrder.clear();
        d.vLog(who + ": firmware load of " + std::to_string(lLength) + " bytes started");
        break;
    }
    case BLOCK:
    {
        const size_t nHave = d.m_vecFirmware.size();
        // With 1100 bytes announced, blocks 0 and 1 bring 512 each and nLeft is then 76, so block
        // 2 must be exactly 76 bytes. Clamping at 0 keeps the unsigned subtraction from wrapping.
        const size_t nLeft = nHave < s.m_ulAnnouncedLength ? s.m_ulAnnouncedLength - nHave : 0;
        // Tested before the order check, because a resent block has an index one behind the
        // counter and would otherwise be answered as out of order. Index, size and bytes must all
        // match the tail of the image.
        const bool bRepeat = d.m_bFirmwareLoading && d.m_ulFirmwareBlocks > 0 &&
                             f.m_lObject == static_cast<int32_t>(d.m_ulFirmwareBlocks - 1) &&
                             p.size() <= nHave && s.m_ulLastBlockSize == p.size() &&
                             std::equal(p.begin(), p.end(), d.m_vecFirmware.end() - std::ptrdiff_t(p.size()));
        if (bRepeat)
        {
            // The program sent the last block again (its reply wait ran out): taken already.
            ++s.m_ulRepeatedBlocks;
        }
        else if (!d.m_bFirmwareLoading)
            lCode = CODE_NOT_STARTED;
        else if (f.m_lObject < 0 || static_cast<uint32_t>(f.m_lObject) != d.m_ulFirmwareBlocks)
            lCode = CODE_OUT_OF_ORDER;
        else if (p.empty() || p.size() > nLeft || (p.size() != BLOCK_SIZE && p.size() != nLeft))
            lCode = CODE_BAD_BLOCK; // only the last block may be short
        else if (d.m_cFirmwareRefusal.bRefuses(f.m_lObject))
            lCode = d.m_cFirmwareRefusal.m_lCode;
        else
        {
            d.m_vecFirmware.insert(d.m_vecFirmware.end(), p.begin(), p.end());
            ++d.m_ulFirmwareBlocks;
            s.m_ulLastBlockSize = static_cast<uint32_t>(p.size());
            s.m_vecBlockOrder.push_back(f.m_lObject);
        }
        break;
    }
    case END:
        if (!d.m_bFirmwareLoading)
            lCode = CODE_NOT_STARTED;
        else if (d.m_vecFirmware.size() != s.m_ulAnnouncedLength)
            lCode = CODE_INCOMPLETE;
        else
        {
            d.m_bFirmwareLoading = false;
            ++d.m_ulFirmwareLoadsCompleted;
            d.vLog(who + ": firmware load complete, " + std::to_string(d.m_vecFirmware.size()) +
                   " bytes in " + std::to_string(d.m_ulFirmwareBlocks) + " blocks");
        }
        break;
    default:
        break;
    }
    if (lCode != CODE_OK)
    {
        ++s.m_ulErrorsSent;
        d.vLog(who + ": firmware method " + std::to_string(f.m_lMethod) + " answered with error " +
               std::to_string(lCode));
    }
    replies.push_back(CEmulatorFrame::cMakeReply(f, lCode)); // channel, object and method of the request
    return true;
}
