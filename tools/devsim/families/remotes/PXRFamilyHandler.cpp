/*
 * Answers the frames sent to an emulated button remote, working on the CPXRUnitState that
 * vInitDevice puts into the device. Each case of vAnswerFrame checks length and ranges before it
 * touches the state, so a refused frame changes no page, pixel or setting. Accepted settings are
 * acknowledged, and read requests are built from the stored pages. Display, network and lock bytes
 * go into the information block, while pages and the bitmap live in the state alone. Frames for a
 * channel or with an unlisted method go to the generic handler.
 */
#include "families/remotes/PXRFamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"

#include <cstring>
#include <string>

namespace
{

// The remote's messages, from its tables.
constexpr int32_t EMU_PXR_NAME = 113;
constexpr int32_t EMU_PXR_PAGE = 114;
constexpr int32_t EMU_PXR_PAGE_DELETE = 116;
constexpr int32_t EMU_PXR_PAGE_FLAGS = 118;
constexpr int32_t EMU_PXR_PAGE_GET = 120;
constexpr int32_t EMU_PXR_LOCK = 131;
constexpr int32_t EMU_PXR_BITMAP = 137;
constexpr int32_t EMU_PXR_DISPLAY = 138;
constexpr int32_t EMU_PXR_NETWORK = 188;
constexpr int32_t EMU_PXR_PAGES = 40;
// Offsets in the 108-byte information block.
constexpr size_t EMU_PXR_LOCK_OFFSET = 76;
constexpr size_t EMU_PXR_DISPLAY_OFFSET = 84;
constexpr size_t EMU_PXR_NETWORK_OFFSET = 92;
// A page message: int32 record length L, index, type, a 60-byte name, the type's body; then 4 bytes.
constexpr size_t EMU_PXR_PAGE_HEAD = 72;

uint32_t ulEmuPXRWord(const std::vector<uint8_t>& v, size_t o)
{
    uint32_t w = 0;
    bGetUInt32At(v.data(), v.size(), o, w);
    return w;
}

bool bEmuPXRPageType(uint32_t ulType)
{
    return ulType == 1 || ulType == 2 || ulType == 3 || ulType == 4 || ulType == 8;
}

// Nothing here limits the length, so callers have to check it first: the 8 display bytes at 84 end
// right where the network bytes at 92 begin.
void vEmuPXRSetInfo(CEmulatedDevice& d, size_t nOffset, const std::vector<uint8_t>& p)
{
    for (size_t i = 0; i < p.size(); ++i)
        d.vSetInfoByte(nOffset + i, p[i]);
}

// Block b: int32 b, then the 64 pixels of row 127 - b / 2 from the top, the left half for an even b.
bool bEmuPXRTakeBitmapBlock(CPXRUnitState& s, const std::vector<uint8_t>& p)
{
    // The block number and 64 words make 260 bytes. Blocks are not held to an order, but block 0
    // clears the list of blocks taken; old pixels stay until they are overwritten.
    const uint32_t ulBlock = ulEmuPXRWord(p, 0);
    if (p.size() != 260 || ulBlock > 255)
        return false;
    if (ulBlock == 0)
        s.abBitmapBlocks.fill(false);
    // The picture comes from the bottom up. Block 5 gives row 125 and column 64, so its first
    // pixel lands at 125 * 128 + 64 = 16064; block 255 is the right half of row 0.
    const uint32_t ulRow = 127 - ulBlock / 2;
    const uint32_t ulColumn = (ulBlock % 2) * 64;
    for (uint32_t i = 0; i < 64; ++i)
        s.vecBitmap[ulRow * 128 + ulColumn + i] = ulEmuPXRWord(p, 4 + 4 * i);
    // Completeness is judged once, when block 255 first arrives after a block 0, so a repeated 255
    // does not count the same picture twice.
    const bool bWasComplete = s.abBitmapBlocks[255];
    s.abBitmapBlocks[ulBlock] = true;
    if (ulBlock == 255 && !bWasComplete)
    {
        bool bAll = true;
        for (bool b : s.abBitmapBlocks)
            bAll = bAll && b;
        s.ulBitmapsCompleted += bAll ? 1 : 0;
    }
    return true;
}

} // namespace

void CPXRFamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    // The generic set-up goes first, so that the display bytes and the fresh state are put on top
    // of whatever it leaves.
    CFamilyHandler::vInitDevice(d);
    // Both display timeouts 10 seconds; the address by DHCP.
    std::vector<uint8_t> v;
    vAppendInt32(v, 10);
    vAppendInt32(v, 10);
    vEmuPXRSetInfo(d, EMU_PXR_DISPLAY_OFFSET, v);
    d.m_aFamilyState = CPXRUnitState{};
}

void CPXRFamilyHandler::vAnswerFrame(CEmulatedDevice& d, CPXRUnitState& s, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lChannel != -1)
    {
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    const size_t nFirst = replies.size();
    const std::vector<uint8_t>& p = f.m_vecPayload;
    int32_t lWord = 0;
    // lWord counts only when bWord is true: for other payload lengths it stays 0, which is also a
    // valid page index.
    const bool bWord = p.size() == 4 && f.bGetFirstWord(lWord);
    switch (f.m_lMethod)
    {
    case EMU_PXR_DISPLAY:
        if (p.size() != 8)
            break;
        vEmuPXRSetInfo(d, EMU_PXR_DISPLAY_OFFSET, p);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    case EMU_PXR_NAME:
        if (p.size() != 54 || ulEmuPXRWord(p, 0) != 50)
            break;
        d.vSetName(std::string(reinterpret_cast<const char*>(p.data() + 4),
                               strnlen(reinterpret_cast<const char*>(p.data() + 4), 50)));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    case EMU_PXR_NETWORK:
        if (p.size() != 6)
            break;
        vEmuPXRSetInfo(d, EMU_PXR_NETWORK_OFFSET, p);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    case EMU_PXR_LOCK:
        if (!bWord)
            break;
        s.ulLockWord = static_cast<uint32_t>(lWord);
        vEmuPXRSetInfo(d, EMU_PXR_LOCK_OFFSET, p);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    case EMU_PXR_PAGE:
    {
        // The record's length counts up to the end of its body; 4 bytes of no meaning follow.
        const uint32_t ulLength = ulEmuPXRWord(p, 0);
        const int32_t lIndex = static_cast<int32_t>(ulEmuPXRWord(p, 4));
        if (p.size() < EMU_PXR_PAGE_HEAD + 8 || ulLength + 4ull != p.size() || lIndex < 0 ||
            lIndex >= EMU_PXR_PAGES || !bEmuPXRPageType(ulEmuPXRWord(p, 8)))
            break;
        s.mapPages[lIndex] = p;
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    }
    case EMU_PXR_PAGE_DELETE:
        if (!bWord || lWord < 0 || lWord >= EMU_PXR_PAGES)
            break;
        // Erasing an index that holds no page does nothing and is acknowledged all the same.
        s.mapPages.erase(lWord);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    case EMU_PXR_PAGE_FLAGS:
    {
        std::vector<uint8_t> v;
        // The reply is 44 bytes: the count 40, then one byte for each index, 1 where a page is
        // stored.
        vAppendInt32(v, EMU_PXR_PAGES);
        for (int32_t i = 0; i < EMU_PXR_PAGES; ++i)
            v.push_back(s.mapPages.count(i) ? 1 : 0);
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_PXR_PAGE_GET:
    {
        if (!bWord || lWord < 0 || lWord >= EMU_PXR_PAGES)
            break;
        std::vector<uint8_t> v;
        // The index goes in front of the stored message. An empty index gives 4 + 80 = 84 bytes,
        // as long as the reply for the shortest page.
        vAppendInt32(v, lWord);
        const auto it = s.mapPages.find(lWord);
        if (it != s.mapPages.end())
            v.insert(v.end(), it->second.begin(), it->second.end());
        else
            v.resize(4 + EMU_PXR_PAGE_HEAD + 8, 0); // no page there: type 0
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_PXR_BITMAP:
        if (!bEmuPXRTakeBitmapBlock(s, p))
            break;
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    default:
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    // The default case has returned by now, so a generic frame that drew no answer is not refused
    // here.
    if (replies.size() == nFirst)
    {
        // Not taken as it came: the remote answers with its error code.
        vRefuse(d, s, f, "length, index or type outside the tables");
        replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
    }
}
