/*
 * Plays the generic emulated device: it turns one received frame into replies appended to the
 * caller's list, and keeps what the frame changed in the device object. Frames enter through
 * vHandleDiscoveryFrame or vHandleFrame, which pass address resets, keep-alives and firmware
 * frames to shared helpers; parameter frames end in the settings image with an acknowledgement.
 * vInitDevice has to run first, because device information replies are built from the block it
 * fills. Neither entry applies the reply faults: a family calls vSpoilReplies or vSpoilStatus on
 * what has been built.
 */
#include "FamilyHandler.h"

#include "DeviceModelTable.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"

#include <algorithm>
#include <string>

namespace
{
// Return codes of the generic firmware transfer.
constexpr int32_t FIRMWARE_OK = 0;
constexpr int32_t FIRMWARE_NOT_STARTED = 1;
constexpr int32_t FIRMWARE_OUT_OF_ORDER = 2;

// The payload must be exactly one word holding 0. The device port is looser: vHandleFrame answers
// the same method on object 0 whatever the payload.
bool bIsDiscoveryRequest(const CEmulatorFrame& f)
{
    int32_t w = -1;
    return f.m_lChannel == -1 && f.m_lObject == 0 && f.m_lMethod == EMU_DEVICE_INFO &&
           f.m_vecPayload.size() == 4 && f.bGetFirstWord(w) && w == 0;
}
} // namespace

void CFamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    const std::string name = d.m_strName;
    const auto mac = d.m_aucMAC;
    const uint32_t fw = d.m_ulFirmwareVersion;
    d.m_ulFamily = CDeviceModelTable::ulGetFamily(d.m_lModel);
    d.m_vecInfo = CDeviceModelTable::vecMakeDefaultInfo(d.m_lModel);
    // Name, MAC and firmware version go in after m_vecInfo was replaced by the model's defaults;
    // set any earlier, they would be overwritten in the block.
    d.vSetName(name);
    d.vSetMac(mac);
    d.vSetFirmwareVersion(fw);
    d.vSetGlobalMute(d.m_bGlobalMute);
    // Each device gets its own copy, so a later vSetInitialReplyFaults does not touch devices
    // already set up.
    d.m_cReplyFaults = m_cInitialReplyFaults;
}

// Two 4-byte words precede the block, so a field at block offset 20 stands at byte 28 of the
// payload.
std::vector<uint8_t> CFamilyHandler::vecBuildDeviceInfoReply(const CEmulatedDevice& d)
{
    std::vector<uint8_t> v;
    v.reserve(CDeviceModelTable::INFO_BLOCK_OFFSET + d.m_vecInfo.size());
    vAppendInt32(v, d.m_lModel);
    vAppendInt32(v, 0);
    v.insert(v.end(), d.m_vecInfo.begin(), d.m_vecInfo.end());
    return v;
}

std::vector<uint8_t> CFamilyHandler::vecBuildStatus(CEmulatedDevice& d, uint32_t ulTick)
{
    // Every meter word at the device's level, the last word (a status word) 0; families lay out theirs.
    const uint32_t words = CDeviceModelTable::cGetLayout(d.m_lModel).ulStatusWords;
    std::vector<uint8_t> v;
    v.reserve(4 * words);
    // Written as i + 1 < words because words - 1 would wrap round for a layout of 0 words. With 3
    // words this gives level, level, 0 (12 bytes); with 1 only the 0; with 0 an empty payload.
    for (uint32_t i = 0; i + 1 < words; ++i)
        vAppendUInt32(v, d.m_ulMeterLevel);
    if (words > 0)
        vAppendUInt32(v, 0);
    return v;
}

void CFamilyHandler::vHandleDiscoveryFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                                           std::vector<CEmulatorFrame>& replies)
{
    if (bIsDiscoveryRequest(f))
    {
        // Counts answers given on the discovery port only; the same reply sent from vHandleFrame
        // leaves it alone.
        ++d.m_ulDiscoveryAnswers;
        replies.emplace_back(-1, 0, EMU_DEVICE_INFO, vecBuildDeviceInfoReply(d));
    }
    else if (f.m_lChannel == -1 && f.m_lMethod == EMU_RESET_TO_DHCP)
    {
        vHandleResetToDhcp(d, f, replies);
    }
}

void CFamilyHandler::vHandleKeepAlive(CEmulatedDevice& d, const CEmulatorFrame& f,
                                      std::vector<CEmulatorFrame>& replies)
{
    // Counted before the reply is chosen, so a device set to eNone still shows that keep-alives
    // reached it.
    ++d.m_ulKeepAliveCount;
    switch (d.m_eKeepAliveReply)
    {
    case EKeepAliveReply::eAck:
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        break;
    case EKeepAliveReply::eBareAck:
        replies.emplace_back(f.m_lChannel, 0, EMU_BARE_ACK);
        break;
    case EKeepAliveReply::eNone:
        break;
    }
}

// The length is tested before the comparison, since std::equal would read past the end of a
// shorter payload. A device with another MAC adds no reply.
void CFamilyHandler::vHandleResetToDhcp(CEmulatedDevice& d, const CEmulatorFrame& f,
                                        std::vector<CEmulatorFrame>& replies)
{
    // Payload: MAC (6), five zero bytes, the byte 16. Only the device with that MAC answers.
    if (f.m_vecPayload.size() < 6 ||
        !std::equal(d.m_aucMAC.begin(), d.m_aucMAC.end(), f.m_vecPayload.begin()))
        return;
    ++d.m_ulDhcpResetCount;
    d.vLog("device " + std::to_string(d.m_ulIndex + 1) + " (" + d.strMacText() + "): address reset to DHCP");
    CEmulatorFrame ack(-1, 0, EMU_RESET_TO_DHCP_ACK);
    vAppendInt32(ack.m_vecPayload, 0);
    replies.push_back(std::move(ack));
}

// A transfer is start, blocks numbered from 0, end. m_bFirmwareLoading says whether one is
// running, and m_ulFirmwareBlocks is both the count of blocks taken and the index expected next.
void CFamilyHandler::vHandleFirmware(CEmulatedDevice& d, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    int32_t code = FIRMWARE_OK;
    switch (f.m_lMethod)
    {
    case EMU_START_FIRMWARE_LOAD:
        d.m_bFirmwareLoading = true;
        // A start during a running load discards what had arrived, and block 0 is expected again.
        d.m_vecFirmware.clear();
        d.m_ulFirmwareBlocks = 0;
        d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": firmware load started");
        break;
    case EMU_SEND_FIRMWARE_BLOCK:
        // The running load is tested first because bRefuses counts the refusal and may forget it;
        // a stray block must not use it up. Refusal comes before the order check, so the chosen
        // block gets the refusal code even when it arrives out of turn.
        if (d.m_bFirmwareLoading && d.m_cFirmwareRefusal.bRefuses(f.m_lObject))
        {
            // The load is dropped: the next block or the end is answered "not started" until the
            // program starts the transfer again.
            d.m_bFirmwareLoading = false;
            code = d.m_cFirmwareRefusal.m_lCode;
            d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": firmware block " +
                   std::to_string(f.m_lObject) + " refused with code " + std::to_string(code));
        }
        else if (!d.m_bFirmwareLoading)
            code = FIRMWARE_NOT_STARTED;
        else if (f.m_lObject < 0 || static_cast<uint32_t>(f.m_lObject) != d.m_ulFirmwareBlocks)
            code = FIRMWARE_OUT_OF_ORDER;
        else
        {
            // Only the expected block gets here. After blocks 0, 1 and 2 the count is 3, so block
            // 2 sent again is answered with code 2 and not appended, and the load goes on waiting
            // for block 3.
            d.m_vecFirmware.insert(d.m_vecFirmware.end(), f.m_vecPayload.begin(), f.m_vecPayload.end());
            ++d.m_ulFirmwareBlocks;
        }
        break;
    case EMU_END_FIRMWARE_LOAD:
        if (!d.m_bFirmwareLoading)
            code = FIRMWARE_NOT_STARTED;
        else
        {
            // The image and block count stay readable until the next start; a second end is
            // answered with code 1.
            d.m_bFirmwareLoading = false;
            ++d.m_ulFirmwareLoadsCompleted;
            d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": firmware load complete, " +
                   std::to_string(d.m_vecFirmware.size()) + " bytes in " +
                   std::to_string(d.m_ulFirmwareBlocks) + " blocks");
        }
        break;
    default:
        // Any other method leaves without a reply, so the caller must pass only the three firmware
        // methods.
        return;
    }
    replies.push_back(CEmulatorFrame::cMakeReply(f, code));
}

// In the switch for channel -1, return means the method is fully dealt with, while break leads to
// the common ending that stores the frame as a setting and acknowledges it. A device information
// frame on an object other than 0 takes that second way, as does any method without a case.
void CFamilyHandler::vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                                  std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lChannel == -1)
    {
        int32_t w = 0;
        switch (f.m_lMethod)
        {
        case EMU_DEVICE_INFO:
            if (f.m_lObject == 0)
            {
                replies.emplace_back(-1, 0, EMU_DEVICE_INFO, vecBuildDeviceInfoReply(d));
                return;
            }
            break;
        case EMU_KEEP_ALIVE:
            vHandleKeepAlive(d, f, replies);
            return;
        case EMU_IDENTIFY:
            ++d.m_ulIdentifyCount;
            d.vLog("device " + std::to_string(d.m_ulIndex + 1) + " (" + d.strMacText() + "): identify");
            replies.push_back(CEmulatorFrame::cMakeAck(f));
            return;
        case EMU_GLOBAL_MUTE:
            // Any nonzero word mutes. A payload too short for a word leaves the mute state as it
            // was, yet the frame is still stored and acknowledged.
            if (f.bGetFirstWord(w))
                d.vSetGlobalMute(w != 0);
            d.m_cSettings.vApplyFrame(f);
            replies.push_back(CEmulatorFrame::cMakeAck(f));
            return;
        case EMU_RESET_TO_DHCP:
            vHandleResetToDhcp(d, f, replies);
            return;
        case EMU_START_FIRMWARE_LOAD:
        case EMU_SEND_FIRMWARE_BLOCK:
        case EMU_END_FIRMWARE_LOAD:
            vHandleFirmware(d, f, replies);
            return;
        case EMU_BARE_ACK:
        case EMU_STATUS:
            return; // nothing a device answers
        default:
            break;
        }
        d.m_cSettings.vApplyFrame(f);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return;
    }
    if (f.m_lChannel >= 0 || f.m_lChannel == -2)
    {
        // A parameter of a channel or a module: keep it and acknowledge.
        d.m_cSettings.vApplyFrame(f);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
    }
    // Channels -3, -4, -5 and below address nothing on a device: ignored.
}

// Replies before nFirst are left alone, so a caller can pass the list's size from before its own
// replies were added: with nFirst 2 and 5 replies, indexes 2 to 4 are spoiled.
void CFamilyHandler::vSpoilReplies(CEmulatedDevice& d, std::vector<CEmulatorFrame>& replies,
                                   size_t nFirst) const
{
    const int32_t lChannels = lGetChannelCount(d);
    // The call is virtual, so faults that depend on a layout reach the family's override.
    const auto fnLayout = [this](CReplyFaults::EKind eKind, CEmulatorFrame& f)
    { return eSpoilReplyLayout(eKind, f); };
    for (size_t i = nFirst; i < replies.size(); ++i)
        d.m_cReplyFaults.bApply(replies[i], lChannels, fnLayout);
}

void CFamilyHandler::vSpoilStatus(CEmulatedDevice& d, std::vector<uint8_t>& vecPayload) const
{
    // Only the payload is handed back to the caller, so a fault that changes the channel would
    // have no effect on the report.
    if (d.m_cReplyFaults.m_eKind == CReplyFaults::EKind::eUnknownChannel)
        return;
    // The payload is moved into a temporary frame so that a report goes through the same fault
    // code as a reply, then moved back.
    std::vector<CEmulatorFrame> v;
    v.emplace_back(-1, 0, EMU_STATUS, std::move(vecPayload));
    vSpoilReplies(d, v, 0);
    vecPayload = std::move(v.front().m_vecPayload);
}

int32_t CFamilyHandler::lGetChannelCount(const CEmulatedDevice&) const
{
    return 0;
}

CReplyFaults::ELayoutSpoil CFamilyHandler::eSpoilReplyLayout(CReplyFaults::EKind, CEmulatorFrame&) const
{
    return CReplyFaults::ELayoutSpoil::eNotMine;
}
