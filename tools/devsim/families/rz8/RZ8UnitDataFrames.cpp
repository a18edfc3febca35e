// The emulated RZ8 unit's event log (211, 212), wall-remote file (158-162, 176) and display flash (169).

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <algorithm>
#include <string>

// True means that the frame belongs to this group, even when it was refused; false leaves it to
// others. The remote file is asked first, and the switch sees just the frames it did not claim.
bool CRZ8FamilyHandler::bHandleUnitDataFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    CRZ8UnitData& u = s.m_cUnitData;
    std::string strRefusal;
    if (u.m_cRemoteFile.bAnswer(f, replies, strRefusal))
    {
        // A claimed frame can still carry a refusal; its text is passed on here so that it is
        // recorded like the others.
        if (!strRefusal.empty())
            vRefuse(d, s, f, strRefusal);
        return true;
    }
    switch (f.m_lMethod)
    {
    case METHOD_FIRMWARE_IMAGES:
    case METHOD_ERASE_IMAGE_1:
    case METHOD_ERASE_IMAGE_2:
    {
        // Each is asked with the one word 0.
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a request of 4 bytes expected");
            return true;
        }
        std::vector<uint8_t> v;
        if (f.m_lMethod == METHOD_FIRMWARE_IMAGES)
        {
            // The leading 0 is the result word, followed by the three image versions: 16 bytes in
            // all.
            vAppendInt32(v, 0);
            for (uint32_t ulVersion : u.m_aulFirmwareImages)
                vAppendInt32(v, static_cast<int32_t>(ulVersion));
        }
        else
        {
            // Slot 0, the factory image, cannot be reached by either erase method.
            uint32_t& ulImage = u.m_aulFirmwareImages[f.m_lMethod == METHOD_ERASE_IMAGE_1 ? 1 : 2];
            // The result must be taken before the slot is cleared. With the default images,
            // erasing slot 1 answers 0 the first time and 1 the second.
            vAppendInt32(v, ulImage != 0 ? 0 : 1);
            ulImage = 0;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_EVENT_LOG_INFO:
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a request of 4 bytes expected");
            return true;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, u.vecBuildEventLogInfo());
        return true;
    case METHOD_EVENT_LOG_BLOCK:
    {
        int32_t lSector = 0;
        int32_t lBlock = 0;
        std::vector<uint8_t> v;
        if (p.size() == 8 && bGetInt32At(p.data(), p.size(), 0, lSector) &&
            bGetInt32At(p.data(), p.size(), 4, lBlock))
            v = u.vecBuildEventLogBlock(lSector, lBlock);
        // Empty stands for both a malformed request and a block outside the log; a block that
        // exists has at least its 12-byte head.
        if (v.empty())
        {
            vRefuse(d, s, f,
                    "no event log block {" + std::to_string(lSector) + ", " + std::to_string(lBlock) + "}");
            return true;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_DISPLAY_FLASH:
    {
        // {block n, blocks, valid bytes, 1024 bytes}: block 0 starts a file, the others follow in order.
        int32_t lBlock = 0;
        int32_t lBlocks = 0;
        int32_t lValid = 0;
        // Every block has the full 1036 bytes, the last one too; the valid count says how many of
        // its 1024 data bytes belong to the file.
        const bool bRead =
            p.size() == 12 + CRZ8UnitData::BLOCK_BYTES && bGetInt32At(p.data(), p.size(), 0, lBlock) &&
            bGetInt32At(p.data(), p.size(), 4, lBlocks) && bGetInt32At(p.data(), p.size(), 8, lValid);
        if (!bRead || lBlocks <= 0 || lBlock < 0 || lBlock >= lBlocks || lValid < 0 ||
            lValid > static_cast<int32_t>(CRZ8UnitData::BLOCK_BYTES))
        {
            vRefuse(d, s, f, "a display flash block {n, blocks, valid bytes, 1024 bytes} expected");
            return true;
        }
        // Block 0 drops whatever was received before, finished or not, and fixes the block count
        // that the later blocks must repeat.
        if (lBlock == 0)
        {
            u.m_vecDisplayFlash.clear();
            u.m_ulDisplayBlocks = static_cast<uint32_t>(lBlocks);
            u.m_ulDisplayReceived = 0;
        }
        // The number of blocks taken is also the next block number expected: after blocks 0 and 1,
        // just block 2 passes. A repeated or skipped block gets -1 and leaves the received data
        // unchanged.
        const bool bInOrder = static_cast<uint32_t>(lBlock) == u.m_ulDisplayReceived &&
                              static_cast<uint32_t>(lBlocks) == u.m_ulDisplayBlocks;
        // The default of -1 matches no block, since negative numbers were refused above.
        if (!bInOrder || lBlock == u.m_lRefuseDisplayBlock)
        {
            replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
            return true;
        }
        // A file of 2500 bytes arrives as blocks with 1024, 1024 and 452 valid bytes; the padding
        // is left out.
        u.m_vecDisplayFlash.insert(u.m_vecDisplayFlash.end(), p.begin() + 12, p.begin() + 12 + lValid);
        ++u.m_ulDisplayReceived;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    }
    default:
        return false;
    }
}
