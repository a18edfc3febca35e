// The emulated RZ8 unit's event log (211, 212), wall-remote file (158-162, 176) and display flash (169).

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <algorithm>
#include <string>

bool CRZ8FamilyHandler::bHandleUnitDataFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    CRZ8UnitData& u = s.m_cUnitData;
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
            vAppendInt32(v, 0);
            for (uint32_t ulVersion : u.m_aulFirmwareImages)
                vAppendInt32(v, static_cast<int32_t>(ulVersion));
        }
        else
        {
            uint32_t& ulImage = u.m_aulFirmwareImages[f.m_lMethod == METHOD_ERASE_IMAGE_1 ? 1 : 2];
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
        if (v.empty())
        {
            vRefuse(d, s, f,
                    "no event log block {" + std::to_string(lSector) + ", " + std::to_string(lBlock) + "}");
            return true;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_REMOTE_FILE_STORE:
    {
        // {size}: the blocks that follow fill a file of that size.
        int32_t lSize = 0;
        if (p.size() != 4 || !bGetInt32At(p.data(), p.size(), 0, lSize) || lSize < 0 ||
            static_cast<uint32_t>(lSize) > CRZ8UnitData::REMOTE_FILE_MAX_SIZE)
        {
            vRefuse(d, s, f, "a file size of 0-1 MiB expected");
            return true;
        }
        u.m_vecRemoteStore.assign(static_cast<size_t>(lSize), 0);
        u.m_bRemoteStoring = true;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    }
    case METHOD_REMOTE_FILE_BLOCK:
    {
        // Object n: the bytes from n x 1024, at most 1024; a block beyond the file is not stored.
        const uint64_t ullStart = static_cast<uint64_t>(std::max(f.m_lObject, 0)) * CRZ8UnitData::BLOCK_BYTES;
        std::vector<uint8_t> v;
        const bool bFits = u.m_bRemoteStoring && f.m_lObject >= 0 && !p.empty() &&
                           p.size() <= CRZ8UnitData::BLOCK_BYTES &&
                           ullStart + p.size() <= u.m_vecRemoteStore.size();
        if (bFits)
            std::copy(p.begin(), p.end(), u.m_vecRemoteStore.begin() + static_cast<std::ptrdiff_t>(ullStart));
        vAppendInt32(v, bFits ? 0 : -1);
        vAppendInt32(v, f.m_lObject);
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_REMOTE_FILE_FINISH:
        if (!u.m_bRemoteStoring)
        {
            replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
            return true;
        }
        u.m_vecRemoteFile = std::move(u.m_vecRemoteStore);
        u.m_vecRemoteStore.clear();
        u.m_bRemoteStoring = false;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    case METHOD_REMOTE_FILE_SET_INFO:
        // The record as sent; an empty record is how the program deletes the file.
        u.m_vecRemoteFileInfo = p;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    case METHOD_REMOTE_FILE_INFO:
    {
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a request of 4 bytes expected");
            return true;
        }
        std::vector<uint8_t> v;
        vAppendInt32(v, static_cast<int32_t>(u.m_vecRemoteFileInfo.size()));
        v.insert(v.end(), u.m_vecRemoteFileInfo.begin(), u.m_vecRemoteFileInfo.end());
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_REMOTE_FILE_READ:
    {
        // Object n, {length wanted}: {n, k, k bytes from n x 1024}.
        int32_t lWanted = 0;
        const uint64_t ullStart = static_cast<uint64_t>(std::max(f.m_lObject, 0)) * CRZ8UnitData::BLOCK_BYTES;
        if (p.size() != 4 || !bGetInt32At(p.data(), p.size(), 0, lWanted) || lWanted <= 0 ||
            f.m_lObject < 0 || ullStart >= u.m_vecRemoteFile.size())
        {
            vRefuse(d, s, f, "no block " + std::to_string(f.m_lObject) + " of the stored file");
            return true;
        }
        const size_t nCount = std::min<size_t>({static_cast<size_t>(lWanted), CRZ8UnitData::BLOCK_BYTES,
                                                u.m_vecRemoteFile.size() - static_cast<size_t>(ullStart)});
        std::vector<uint8_t> v;
        vAppendInt32(v, f.m_lObject);
        vAppendInt32(v, static_cast<int32_t>(nCount));
        const auto first = u.m_vecRemoteFile.begin() + static_cast<std::ptrdiff_t>(ullStart);
        v.insert(v.end(), first, first + static_cast<std::ptrdiff_t>(nCount));
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_DISPLAY_FLASH:
    {
        // {block n, blocks, valid bytes, 1024 bytes}: block 0 starts a file, the others follow in order.
        int32_t lBlock = 0;
        int32_t lBlocks = 0;
        int32_t lValid = 0;
        const bool bRead =
            p.size() == 12 + CRZ8UnitData::BLOCK_BYTES && bGetInt32At(p.data(), p.size(), 0, lBlock) &&
            bGetInt32At(p.data(), p.size(), 4, lBlocks) && bGetInt32At(p.data(), p.size(), 8, lValid);
        if (!bRead || lBlocks <= 0 || lBlock < 0 || lBlock >= lBlocks || lValid < 0 ||
            lValid > static_cast<int32_t>(CRZ8UnitData::BLOCK_BYTES))
        {
            vRefuse(d, s, f, "a display flash block {n, blocks, valid bytes, 1024 bytes} expected");
            return true;
        }
        if (lBlock == 0)
        {
            u.m_vecDisplayFlash.clear();
            u.m_ulDisplayBlocks = static_cast<uint32_t>(lBlocks);
            u.m_ulDisplayReceived = 0;
        }
        const bool bInOrder = static_cast<uint32_t>(lBlock) == u.m_ulDisplayReceived &&
                              static_cast<uint32_t>(lBlocks) == u.m_ulDisplayBlocks;
        if (!bInOrder || lBlock == u.m_lRefuseDisplayBlock)
        {
            replies.push_back(CEmulatorFrame::cMakeReply(f, -1));
            return true;
        }
        u.m_vecDisplayFlash.insert(u.m_vecDisplayFlash.end(), p.begin() + 12, p.begin() + 12 + lValid);
        ++u.m_ulDisplayReceived;
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    }
    default:
        return false;
    }
}
