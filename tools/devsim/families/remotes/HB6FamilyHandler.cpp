/*
 * Answers the frames sent to an emulated wall remote and keeps what they set in the CHB6UnitState
 * stored in the device. vInitDevice has to run first, since vHandleFrame leaves every frame to the
 * generic handler when it finds no state. Settings are checked against their layout, stored and
 * answered with 0, and read requests build their reply from what was stored. A case that breaks
 * without a reply means refusal, which the end of vHandleFrame turns into -1. Display and lock
 * changes are also written to the device's information block, so the two copies agree.
 */
#include "families/remotes/HB6FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace
{

// The remote's messages, from its tables.
constexpr int32_t EMU_HB6_NAME = 113;
constexpr int32_t EMU_HB6_PANE = 114;
constexpr int32_t EMU_HB6_PAGE_TABLE_GET = 118;
constexpr int32_t EMU_HB6_PANE_GET = 120;
constexpr int32_t EMU_HB6_LOCK = 131;
constexpr int32_t EMU_HB6_SCREENSAVER = 137;
constexpr int32_t EMU_HB6_DISPLAY = 138;
constexpr int32_t EMU_HB6_PAGE_TABLE = 163;
constexpr int32_t EMU_HB6_USERS_GET = 164;
constexpr int32_t EMU_HB6_USERS = 165;
constexpr int32_t EMU_HB6_CLOCK = 166;
constexpr int32_t EMU_HB6_SERVICE = 168;
constexpr int32_t EMU_HB6_EVE_FLASH = 169;
constexpr int32_t EMU_HB6_TIMED_STATUS = 170;
constexpr int32_t EMU_HB6_TIMED_HEADER = 171;
constexpr int32_t EMU_HB6_TIMED_GET = 172;
constexpr int32_t EMU_HB6_TIMED = 173;
constexpr int32_t EMU_HB6_LOGO = 175;
// Three words (index, count, length), then a data area of 1024 bytes, which is sent whole even
// when the block fills less of it.
constexpr size_t EMU_HB6_BLOCK = 1036;
constexpr size_t EMU_HB6_DISPLAY_OFFSET = 84; // in the information block

// Callers may read a word before they test the payload's size: the size goes along with the read,
// and w starts at 0 for one that fails.
uint32_t ulEmuHB6Word(const std::vector<uint8_t>& v, size_t o)
{
    uint32_t w = 0;
    bGetUInt32At(v.data(), v.size(), o, w);
    return w;
}

} // namespace

CHB6UnitState* CHB6FamilyHandler::pcGetState(CEmulatedDevice& d)
{
    // The pointer form of any_cast gives null instead of throwing when the device holds no state
    // of this type.
    return std::any_cast<CHB6UnitState>(&d.m_aFamilyState);
}

const CHB6UnitState* CHB6FamilyHandler::pcGetState(const CEmulatedDevice& d)
{
    return std::any_cast<CHB6UnitState>(&d.m_aFamilyState);
}

void CHB6FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CFamilyHandler::vInitDevice(d);
    CHB6UnitState s;
    // The display settings as the information block holds them (timeouts 10, vertical, white bezel,
    // region 1, bezel off after 10).
    std::vector<uint8_t> v;
    vAppendInt32(v, 10);
    vAppendInt32(v, 10);
    vAppendInt32(v, 0);
    vAppendUInt32(v, 0xFFFFFFFFu);
    for (uint8_t b : {0, 0, 1, 10})
        v.push_back(b);
    s.vecDisplay = v;
    // The same 20 bytes go to 84 to 103 of the information block, so both copies agree from the
    // start.
    for (size_t i = 0; i < v.size(); ++i)
        d.vSetInfoByte(EMU_HB6_DISPLAY_OFFSET + i, v[i]);
    d.m_aFamilyState = s;
}

void CHB6FamilyHandler::vTakeUploadBlock(CEmulatedDevice& d, CHB6UnitState& s, const CEmulatorFrame& f,
                                         std::vector<CEmulatorFrame>& replies)
{
    // The first block of a method creates its entry with all counters 0, so uploads of different
    // methods do not disturb each other.
    CHB6UploadState& u = s.mapUploads[f.m_lMethod];
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const uint32_t ulIndex = ulEmuHB6Word(p, 0);
    const uint32_t ulCount = ulEmuHB6Word(p, 4);
    const uint32_t ulBytes = ulEmuHB6Word(p, 8);
    // Only the last block may carry fewer than 1024 bytes: a file of 2500 comes as 1024, 1024 and
    // 452. The limit on ulBytes also keeps the copy further down inside the payload.
    const bool bWellFormed = p.size() == EMU_HB6_BLOCK && ulCount > 0 && ulIndex < ulCount &&
                             ulBytes <= 1024 && (ulIndex + 1 == ulCount ? ulBytes > 0 : ulBytes == 1024);
    // This test has to come before the order check: after block 2 of 5 the unit waits for 3, so
    // block 2 sent again would be refused as out of order.
    if (bWellFormed && ulIndex + 1 == u.ulNextBlock && ulCount == u.ulBlockCount)
    {
        // The block taken last, sent again because its answer was lost: answered, not taken twice.
        ++u.ulRepeatedBlocks;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return;
    }
    // A block 0 that is not a repeat starts the upload over and drops the blocks taken so far;
    // vecLast keeps the previous whole file until the new one is complete.
    if (bWellFormed && ulIndex == 0)
    {
        u.vecData.clear();
        u.ulBlockCount = ulCount;
        u.ulNextBlock = 0;
    }
    // A refusal leaves the progress alone, so the sender can still go on with the block the unit
    // waits for.
    if (!bWellFormed || ulIndex != u.ulNextBlock || ulCount != u.ulBlockCount)
    {
        ++u.ulRefusedBlocks;
        d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": upload " + std::to_string(f.m_lMethod) +
               " block " + std::to_string(ulIndex) + " refused");
        replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
        return;
    }
    u.vecData.insert(u.vecData.end(), p.begin() + 12, p.begin() + 12 + ulBytes);
    ++u.ulNextBlock;
    // From here on ulNextBlock equals ulBlockCount, which no valid index reaches, so nothing more
    // is appended until a new block 0 comes.
    if (u.ulNextBlock == u.ulBlockCount)
    {
        ++u.ulCompleted;
        u.vecLast = u.vecData;
        d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": upload " + std::to_string(f.m_lMethod) +
               " of " + std::to_string(u.vecLast.size()) + " bytes complete");
    }
    replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
}

void CHB6FamilyHandler::vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    CHB6UnitState* s = pcGetState(d);
    // Channel frames, and devices without this remote's state, return here, before the refusal
    // check and vSpoilReplies.
    if (!s || f.m_lChannel != -1)
    {
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    // The vector may already hold replies; this count tells the ones added for this frame from
    // those.
    const size_t nFirst = replies.size();
    const std::vector<uint8_t>& p = f.m_vecPayload;
    int32_t lWord = 0;
    switch (f.m_lMethod)
    {
    case EMU_HB6_DISPLAY:
        if (p.size() != 20)
            break;
        s->vecDisplay = p;
        for (size_t i = 0; i < p.size(); ++i)
            d.vSetInfoByte(EMU_HB6_DISPLAY_OFFSET + i, p[i]);
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    case EMU_HB6_NAME:
        // A length word of 50 and then 50 bytes make 54. strnlen stops at 50, so a name that fills
        // the field needs no terminator.
        if (p.size() != 54 || ulEmuHB6Word(p, 0) != 50)
            break;
        d.vSetName(std::string(reinterpret_cast<const char*>(p.data() + 4),
                               strnlen(reinterpret_cast<const char*>(p.data() + 4), 50)));
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    case EMU_HB6_USERS:
        // Two words and ten users of 36 bytes make 368. The limit of 10 keeps the read-back (164)
        // from running past the end of the stored table.
        if (p.size() != 368 || ulEmuHB6Word(p, 0) != 364 || ulEmuHB6Word(p, 4) > 10)
            break;
        s->vecUsers = p;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    case EMU_HB6_USERS_GET:
    {
        std::vector<uint8_t> v;
        const uint32_t n = s->vecUsers.empty() ? 0 : ulEmuHB6Word(s->vecUsers, 4);
        vAppendUInt32(v, n);
        if (n > 0)
            v.insert(v.end(), s->vecUsers.begin() + 8, s->vecUsers.begin() + 8 + 36 * n);
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_HB6_PAGE_TABLE:
        if (p.size() != 404 || ulEmuHB6Word(p, 0) != 400)
            break;
        for (size_t r = 0; r < 100; ++r)
            s->aulPageTable[r] = ulEmuHB6Word(p, 4 + 4 * r);
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    case EMU_HB6_PAGE_TABLE_GET:
    {
        // The used rows at the front.
        uint32_t n = 0;
        // Stops at the first zero, so rows 5, 7, 0, 9 give a count of 2 and the 9 is not sent.
        while (n < 100 && s->aulPageTable[n] != 0)
            ++n;
        std::vector<uint8_t> v;
        vAppendUInt32(v, n);
        for (uint32_t r = 0; r < n; ++r)
            vAppendUInt32(v, s->aulPageTable[r]);
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_HB6_PANE:
    {
        // Header: total length, slot 0..99, type 1..8, colour, 60-byte name; the length is the payload's.
        const int32_t lSlot = static_cast<int32_t>(ulEmuHB6Word(p, 4));
        const uint32_t ulType = ulEmuHB6Word(p, 8);
        if (p.size() < 76 || ulEmuHB6Word(p, 0) != p.size() || lSlot < 0 || lSlot > 99 || ulType < 1 ||
            ulType > 8)
            break;
        s->mapPanes[lSlot] = p;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    }
    case EMU_HB6_PANE_GET:
    {
        if (!f.bGetFirstWord(lWord))
            break;
        // The reply is the slot number and then the pane message as stored. A slot without a pane
        // gives 4 + 76 = 80 bytes, as long as the reply for the shortest pane that is accepted.
        const auto it = s->mapPanes.find(lWord);
        std::vector<uint8_t> v;
        vAppendInt32(v, lWord);
        if (it != s->mapPanes.end())
            v.insert(v.end(), it->second.begin(), it->second.end());
        else
            v.resize(80, 0); // an empty slot: type 0
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_HB6_TIMED:
    {
        const int32_t lRow = static_cast<int32_t>(ulEmuHB6Word(p, 0));
        // The count at byte 68 sets the length, 10 bytes for each entry: n = 2 needs 92 bytes.
        // With 10ull the product is 64 bits wide, so a huge n cannot wrap round to a matching
        // size.
        const uint32_t n = ulEmuHB6Word(p, 68);
        if (p.size() < 72 || lRow < 0 || lRow > 9 || p.size() != 72 + 10ull * n)
            break;
        s->mapTimedPresets[lRow] = p;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    }
    case EMU_HB6_TIMED_HEADER:
        if (p.size() != 44 || ulEmuHB6Word(p, 0) != 10)
            break;
        s->vecTimedPresetHeader = p;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    case EMU_HB6_TIMED_STATUS:
    {
        std::vector<uint8_t> v;
        vAppendUInt32(v, 10);
        // The flags show only whether a row has been stored; a row with no entries counts as
        // present too.
        for (int32_t r = 0; r < 10; ++r)
            vAppendUInt32(v, s->mapTimedPresets.count(r) ? 1 : 0);
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_HB6_TIMED_GET:
    {
        if (!f.bGetFirstWord(lWord) || lWord < 0 || lWord > 9)
            break;
        const auto it = s->mapTimedPresets.find(lWord);
        std::vector<uint8_t> v;
        if (it != s->mapTimedPresets.end())
            v = it->second;
        else
        {
            // The row number, then zeros up to 72 bytes, so the count at byte 68 reads 0 and the
            // reply has the form of a row without entries.
            vAppendInt32(v, lWord);
            v.resize(72, 0);
        }
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_HB6_LOCK:
        if (!f.bGetFirstWord(lWord) || p.size() != 4)
            break;
        // The lock is held twice, as a word in the state and as bytes 76 to 79 of the information
        // block; both have to change together.
        s->ulLockWord = static_cast<uint32_t>(lWord);
        for (size_t i = 0; i < 4; ++i)
            d.vSetInfoByte(76 + i, p[i]);
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        break;
    case EMU_HB6_CLOCK:
    {
        const std::time_t t = std::time(nullptr);
        // localtime_r fills the caller's own struct, where localtime shares one. The reply takes 9
        // bytes: a four-byte year, then month (counted from 1), day, hour, minute and second in
        // one byte each.
        std::tm sTime{};
        localtime_r(&t, &sTime);
        std::vector<uint8_t> v;
        vAppendInt32(v, sTime.tm_year + 1900);
        for (int x : {sTime.tm_mon + 1, sTime.tm_mday, sTime.tm_hour, sTime.tm_min, sTime.tm_sec})
            v.push_back(static_cast<uint8_t>(x));
        replies.emplace_back(-1, 0, f.m_lMethod, v);
        break;
    }
    case EMU_HB6_SERVICE:
        replies.push_back(CEmulatorFrame::cMakeReply(f, 1)); // no service controls
        break;
    case EMU_HB6_SCREENSAVER:
    case EMU_HB6_LOGO:
    case EMU_HB6_EVE_FLASH:
        // A refused block gets its -1 in there, so it counts in ulRefusedBlocks and not in
        // ulFramesRefused.
        vTakeUploadBlock(d, *s, f, replies);
        break;
    default:
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    if (replies.size() == nFirst)
    {
        // A message the remote does not take as it came: answered with the error code.
        ++s->ulFramesRefused;
        d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": " + f.strDescribe() + " refused");
        replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
    }
    // Comes last so that the refusal above is among the replies handed over; nFirst marks where
    // this frame's replies begin.
    vSpoilReplies(d, replies, nFirst);
}
