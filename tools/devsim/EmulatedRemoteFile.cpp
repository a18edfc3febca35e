/*
 * Plays the unit's side of storing and reading back one file and its info record. A store request
 * opens a buffer, blocks fill it in whatever order they come, and the finish request makes it the
 * current file; reads serve the finished file only, so the previous one stays readable during a
 * transfer. bAnswer returns false for frames that are not its own, and true otherwise, with either
 * a reply added or strRefusal set.
 */
#include "EmulatedRemoteFile.h"

#include <algorithm>
#include <string>

bool CEmulatedRemoteFile::bAnswer(const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies,
                                  std::string& strRefusal)
{
    if (f.m_lChannel != -1)
        return false;
    const std::vector<uint8_t>& p = f.m_vecPayload;
    switch (f.m_lMethod)
    {
    case METHOD_STORE:
    {
        // {size}: the blocks that follow fill a file of that size.
        int32_t lSize = 0;
        // The sign is tested before the cast, which would otherwise turn a negative size into a
        // huge one. Zero is accepted and gives an empty file.
        if (p.size() != 4 || !bGetInt32At(p.data(), p.size(), 0, lSize) || lSize < 0 ||
            static_cast<uint32_t>(lSize) > MAX_SIZE)
        {
            strRefusal = "a file size of 0-1 MiB expected";
            return true;
        }
        // A new store request drops an unfinished transfer. Ranges that no block fills stay zero.
        m_vecStore.assign(static_cast<size_t>(lSize), 0);
        m_bStoring = true;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    }
    case METHOD_STORE_BLOCK:
    {
        // Object n: the bytes from n x 1024, at most 1024; a block beyond the file is not stored.
        const uint64_t ullStart = static_cast<uint64_t>(std::max(f.m_lObject, 0)) * BLOCK_BYTES;
        // For a 1500-byte file, block 1 starts at 1024 and may bring up to 476 bytes; 477 would
        // end at 1501 and is answered with -1. Such a block gets a reply, not a refusal, and the
        // transfer stays open.
        const bool bFits = m_bStoring && f.m_lObject >= 0 && !p.empty() && p.size() <= BLOCK_BYTES &&
                           ullStart + p.size() <= m_vecStore.size();
        if (bFits)
            std::copy(p.begin(), p.end(), m_vecStore.begin() + static_cast<std::ptrdiff_t>(ullStart));
        std::vector<uint8_t> v;
        vAppendInt32(v, bFits ? 0 : -1);
        vAppendInt32(v, f.m_lObject);
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_STORE_FINISH:
        if (!m_bStoring)
        {
            replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
            return true;
        }
        m_vecFile = std::move(m_vecStore);
        // A moved-from vector has no specified content, so it is emptied explicitly.
        m_vecStore.clear();
        m_bStoring = false;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    // Needs no open transfer and leaves the store buffer alone.
    case METHOD_SET_INFO:
        // The record as sent; an empty record is how the program deletes the file.
        m_vecInfo = p;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    case METHOD_INFO:
    {
        // Only the length of the request counts; its four bytes are not looked at. The reply is
        // the record's size, then the record.
        if (p.size() != 4)
        {
            strRefusal = "a request of 4 bytes expected";
            return true;
        }
        std::vector<uint8_t> v;
        vAppendInt32(v, static_cast<int32_t>(m_vecInfo.size()));
        v.insert(v.end(), m_vecInfo.begin(), m_vecInfo.end());
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_READ_BLOCK:
    {
        // Object n, {length wanted}: {n, k, k bytes from n x 1024}.
        int32_t lWanted = 0;
        const uint64_t ullStart = static_cast<uint64_t>(std::max(f.m_lObject, 0)) * BLOCK_BYTES;
        // Rejecting a start at or past the end keeps the subtraction below from wrapping and
        // guarantees at least one byte to send.
        if (p.size() != 4 || !bGetInt32At(p.data(), p.size(), 0, lWanted) || lWanted <= 0 ||
            f.m_lObject < 0 || ullStart >= m_vecFile.size())
        {
            strRefusal = "no block " + std::to_string(f.m_lObject) + " of the stored file";
            return true;
        }
        // The last block is cut to what is left: object 1 of a 1500-byte file with 1024 wanted
        // gives 476 bytes.
        const size_t nCount = std::min<size_t>(
            {static_cast<size_t>(lWanted), BLOCK_BYTES, m_vecFile.size() - static_cast<size_t>(ullStart)});
        std::vector<uint8_t> v;
        vAppendInt32(v, f.m_lObject);
        vAppendInt32(v, static_cast<int32_t>(nCount));
        const auto first = m_vecFile.begin() + static_cast<std::ptrdiff_t>(ullStart);
        v.insert(v.end(), first, first + static_cast<std::ptrdiff_t>(nCount));
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    default:
        return false;
    }
}
