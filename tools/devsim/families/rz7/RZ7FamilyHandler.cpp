#include "families/rz7/RZ7FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz7/RZ7DeviceState.h"

#include <algorithm>
#include <string>

namespace
{
using RZ7Img = CRZ7EmulatedImage;

int32_t lRZ7FrameWord(const std::vector<uint8_t>& p, size_t ulOffset)
{
    int32_t l = 0;
    bGetInt32At(p.data(), p.size(), ulOffset, l);
    return l;
}

void vRZ7SetInfoWord(CEmulatedDevice& d, size_t ulOffset, uint32_t ulValue)
{
    for (size_t i = 0; i < 4; ++i)
        d.vSetInfoByte(ulOffset + i, uint8_t(ulValue >> (8 * i)));
}
} // namespace

bool CRZ7FamilyHandler::bIsLettered(int32_t lModel)
{
    return (lModel >= 511 && lModel <= 514) || (lModel >= 521 && lModel <= 526);
}

void CRZ7FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CFamilyHandler::vInitDevice(d);
    CRZ7DeviceState s;
    s.vInit(bIsLettered(d.m_lModel), d.m_ulMeterLevel);
    d.m_cFirmwareRefusal.m_lBlock = m_lRefuseFirmwareBlock;
    d.m_cFirmwareRefusal.m_bOnce = true;
    d.m_aFamilyState = std::move(s);
}

int32_t CRZ7FamilyHandler::lGetChannelCount(const CEmulatedDevice&) const
{
    return CHANNELS;
}

void CRZ7FamilyHandler::vAnswerFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lChannel >= CHANNELS)
    {
        vRefuse(d, s, f, "no channel " + std::to_string(f.m_lChannel));
        return;
    }
    if (f.m_lChannel == -1)
    {
        if (f.m_lMethod == METHOD_REBOOT)
            return; // it expects no reply
        if (bHandleSettingsFrame(d, s, f, replies) || bHandleUnitFrame(d, s, f, replies))
            return;
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    if (f.m_lChannel >= 0 && f.m_lObject == -1 && f.m_lMethod == 104)
    {
        // The report of a channel, asked with the one word 0.
        if (f.m_vecPayload.size() != 4)
        {
            vRefuse(d, s, f, "a channel report request of 4 bytes expected");
            return;
        }
        replies.emplace_back(f.m_lChannel, -1, 104, s.m_cCurrent.vecBuildReport(f.m_lChannel));
        return;
    }
    std::string strWhy;
    switch (s.m_cCurrent.eApplyParameterFrame(f, strWhy))
    {
    case RZ7Img::EApply::eRefused:
        vRefuse(d, s, f, strWhy);
        return;
    case RZ7Img::EApply::eApplied:
        ++s.m_ulParameterFrames;
        if ((d.ucGetInfoByte(INFO_ACTIVE_PRESET) & 0x7F) != 0)
            d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(d.ucGetInfoByte(INFO_ACTIVE_PRESET) | 0x80));
        break;
    case RZ7Img::EApply::eNotOurs:
        break;
    }
    CFamilyHandler::vHandleFrame(d, f, replies);
}

bool CRZ7FamilyHandler::bHandleSettingsFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lRZ7FrameWord(p, 0);
    const int32_t w1 = lRZ7FrameWord(p, 4);
    auto reply = [&](std::vector<uint8_t> v)
    { replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v)); };
    auto blockReply = [&](const std::vector<int32_t>& head, const RZ7Img& img, int32_t lBlock)
    {
        std::vector<uint8_t> v;
        for (int32_t w : head)
            vAppendInt32(v, w);
        const std::vector<uint8_t> b = img.vecPackBlock(lBlock);
        vAppendInt32(v, int32_t(b.size()));
        v.insert(v.end(), b.begin(), b.end());
        reply(std::move(v));
    };
    switch (f.m_lMethod)
    {
    case METHOD_MEMORY_RECORD: // {settings 0-100}: {settings, 512, the record}
    {
        const RZ7Img* img = n == 4 ? s.pcGetImage(w0) : nullptr;
        if (!img)
        {
            vRefuse(d, s, f, "a record request {settings 0-100} expected");
            return true;
        }
        std::vector<uint8_t> v;
        vAppendInt32(v, w0);
        vAppendInt32(v, int32_t(RZ7Img::RECORD_SIZE));
        v.insert(v.end(), img->m_vecRecord.begin(), img->m_vecRecord.end());
        reply(std::move(v));
        return true;
    }
    case METHOD_CURRENT_SECTION: // {section 0-6}: {section, size, the block}
        if (n != 4 || RZ7Img::ulGetBlockSize(w0) == 0)
        {
            vRefuse(d, s, f, "a section request {section 0-6} expected");
            return true;
        }
        blockReply({w0}, s.m_cCurrent, w0);
        return true;
    case METHOD_PRESET_SECTION: // {preset 0-99, section 0-6}: {preset, section, size, the block}
        if (n != 8 || !s.m_cPresets.bIsSlot(w0) || RZ7Img::ulGetBlockSize(w1) == 0)
        {
            vRefuse(d, s, f, "a preset section request {preset 0-99, section 0-6} expected");
            return true;
        }
        blockReply({w0, w1}, s.m_acPresets[size_t(w0)], w1);
        return true;
    case METHOD_SEND_MEMORY_RECORD: // {settings 0-100, 512, the record}
    {
        RZ7Img* img =
            n == 8 + RZ7Img::RECORD_SIZE && w1 == int32_t(RZ7Img::RECORD_SIZE) ? s.pcGetImage(w0) : nullptr;
        if (!img)
        {
            vRefuse(d, s, f, "a record {settings 0-100, 512, 512 bytes} expected");
            return true;
        }
        std::copy(p.begin() + 8, p.end(), img->m_vecRecord.begin());
        if (w0 > 0)
            s.m_cPresets.vSetUsed(w0 - 1, true);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_SEND_BLOCK: // {settings 0-100, block 0-6, n, n bytes}: n is the block's size
    {
        const int32_t lLength = lRZ7FrameWord(p, 8);
        RZ7Img* img = s.pcGetImage(w0);
        const size_t ulBlock = RZ7Img::ulGetBlockSize(w1);
        if (n < 12 || !img || ulBlock == 0 || lLength != int32_t(ulBlock) || n != 12 + ulBlock ||
            !img->bUnpackBlock(w1, p.data() + 12, ulBlock))
        {
            vRefuse(d, s, f, "a block {settings 0-100, block 0-6, its size, the block} expected");
            return true;
        }
        if (w0 > 0)
            s.m_cPresets.vSetUsed(w0 - 1, true);
        ++s.m_ulBlocksReceived;
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    default:
        return false;
    }
}

bool CRZ7FamilyHandler::bHandleUnitFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                                         std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lRZ7FrameWord(p, 0);
    const int32_t w1 = lRZ7FrameWord(p, 4);
    auto ack = [&] { replies.push_back(CEmulatorFrame::cMakeAck(f)); };
    auto reply = [&](std::vector<uint8_t> v)
    { replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v)); };
    auto bAsked = [&]
    {
        if (n == 4 && w0 == 0)
            return true;
        vRefuse(d, s, f, "a request {0} expected");
        return false;
    };
    auto bPreset = [&](size_t ulSize, const char* pszWhat)
    {
        if (n == ulSize && s.m_cPresets.bIsSlot(w0))
            return true;
        vRefuse(d, s, f,
                std::string(pszWhat) + " {preset 0-99, ...} of " + std::to_string(ulSize) +
                    " bytes expected");
        return false;
    };
    auto activePreset = [&] { return d.ucGetInfoByte(INFO_ACTIVE_PRESET) & 0x7F; };
    switch (f.m_lMethod)
    {
    case METHOD_NAME: // {50, 50 bytes}: the block keeps 49 characters and a zero
        if (n != 54 || w0 != 50)
        {
            vRefuse(d, s, f, "a name {50, 50 bytes} expected");
            return true;
        }
        d.vSetName(std::string(p.begin() + 4, std::find(p.begin() + 4, p.begin() + 53, uint8_t{0})));
        ack();
        return true;
    case METHOD_STORE_PRESET:
    {
        // {preset, 305, slot name, 16 channel names, three link arrays, routing mode}: the current
        // settings become the preset with these names; a used slot keeps its recall flags.
        if (!bPreset(313, "a preset store"))
            return true;
        if (w1 != 305)
        {
            vRefuse(d, s, f, "a store's length word of 305 expected");
            return true;
        }
        RZ7Img& dst = s.m_acPresets[size_t(w0)];
        const uint32_t ulFlags = s.m_cPresets.bIsUsed(w0) ? dst.ulGetRecallFlags() : 0;
        dst = s.m_cCurrent;
        dst.vSetRecordWord(RZ7Img::REC_RECALL_FLAGS, ulFlags);
        std::copy_n(p.begin() + 8, RZ7Img::REC_NAME_SIZE, dst.m_vecRecord.begin());
        dst.m_vecRecord[RZ7Img::REC_NAME_SIZE - 1] = 0;
        std::copy_n(p.begin() + 72, 192, dst.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_CHANNEL_NAMES));
        std::copy_n(p.begin() + 264, 48, dst.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_LINKS));
        dst.m_vecRecord[RZ7Img::REC_ROUTING_MODE] = p[312];
        s.m_cPresets.vSetUsed(w0, true);
        d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(w0 + 1));
        ack();
        return true;
    }
    case METHOD_RECALL_PRESET:
        if (n != 4 || !s.bRecallPreset(w0))
        {
            vRefuse(d, s, f, "no preset in use " + std::to_string(w0));
            return true;
        }
        d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(w0 + 1));
        d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": preset " + std::to_string(w0 + 1) +
               " recalled");
        ack();
        return true;
    case METHOD_DELETE_PRESET:
        if (!bPreset(4, "a preset delete"))
            return true;
        s.m_cPresets.vSetUsed(w0, false);
        s.m_acPresets[size_t(w0)].vSetName("Preset " + std::to_string(w0 + 1));
        s.m_acPresets[size_t(w0)].vSetRecordWord(RZ7Img::REC_RECALL_FLAGS, 0);
        if (activePreset() == w0 + 1)
            d.vSetInfoByte(INFO_ACTIVE_PRESET, 0);
        ack();
        return true;
    case METHOD_RENAME_PRESET: // {preset, 64, 64 bytes}
        if (!bPreset(72, "a preset name"))
            return true;
        if (w1 != 64)
        {
            vRefuse(d, s, f, "a name's length word of 64 expected");
            return true;
        }
        std::copy_n(p.begin() + 8, RZ7Img::REC_NAME_SIZE, s.m_acPresets[size_t(w0)].m_vecRecord.begin());
        s.m_acPresets[size_t(w0)].m_vecRecord[RZ7Img::REC_NAME_SIZE - 1] = 0;
        ack();
        return true;
    case METHOD_RECALL_OPTIONS: // {preset, recall flags}
        if (!bPreset(8, "recall options"))
            return true;
        s.m_acPresets[size_t(w0)].vSetRecordWord(RZ7Img::REC_RECALL_FLAGS, uint32_t(w1));
        ack();
        return true;
    case METHOD_PRESETS_IN_USE:
        if (bAsked())
            reply(s.m_cPresets.vecBuildUsedReply());
        return true;
    case METHOD_CHANNEL_NAMES: // {193, 16 names of 12 bytes, routing mode}
        if (n != 197 || w0 != 193)
        {
            vRefuse(d, s, f, "channel names {193, 192 bytes, routing mode} expected");
            return true;
        }
        std::copy_n(p.begin() + 4, 192,
                    s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_CHANNEL_NAMES));
        s.m_cCurrent.m_vecRecord[RZ7Img::REC_ROUTING_MODE] = p[196];
        ack();
        return true;
    case METHOD_LINKS:
        if (n != 16)
        {
            vRefuse(d, s, f, "16 link bytes expected");
            return true;
        }
        std::copy_n(p.begin(), 16, s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(RZ7Img::REC_LINKS));
        ack();
        return true;
    case METHOD_LOCK:
    case METHOD_RESTRICTIONS:
        if (n != 4)
        {
            vRefuse(d, s, f, "one word expected");
            return true;
        }
        vRZ7SetInfoWord(d, f.m_lMethod == METHOD_LOCK ? INFO_LOCK_WORD : INFO_RESTRICTIONS, uint32_t(w0));
        ack();
        return true;
    case METHOD_GPIO:
        if (bAsked())
        {
            std::vector<uint8_t> v;
            for (size_t i = 0; i < 4; ++i)
                v.push_back(d.ucGetInfoByte(INFO_GPIO + i));
            reply(std::move(v));
        }
        return true;
    case METHOD_NETWORK_IN_NAMES:
    case METHOD_NETWORK_OUT_NAMES:
        if (bAsked())
            reply(s.vecBuildNetworkNames(f.m_lMethod == METHOD_NETWORK_OUT_NAMES, 0));
        return true;
    case METHOD_SEND_START:
        if (bAsked())
            ack();
        return true;
    default:
        return false;
    }
}

CReplyFaults::ELayoutSpoil CRZ7FamilyHandler::eSpoilReplyLayout(CReplyFaults::EKind eKind,
                                                                CEmulatorFrame& f) const
{
    using EKind = CReplyFaults::EKind;
    using ELayoutSpoil = CReplyFaults::ELayoutSpoil;
    std::vector<uint8_t>& p = f.m_vecPayload;
    const bool bDevice = f.m_lChannel == -1;
    const int32_t m = f.m_lMethod;
    switch (eKind)
    {
    case EKind::eWrongSize:
        if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8)
            vPutUInt32At(p, 4, 1024); // the record is 512 bytes
        else if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
            vPutUInt32At(p, 0, 200); // more flags than the payload holds, and than the unit has
        else if (bDevice && m == METHOD_CURRENT_SECTION && p.size() >= 8)
            vPutUInt32At(p, 4, 4096);
        else if (bDevice && m == METHOD_PRESET_SECTION && p.size() >= 12)
            vPutUInt32At(p, 8, 4096);
        else
            return ELayoutSpoil::eNotMine; // a fixed layout: bytes past its end
        return ELayoutSpoil::eChanged;
    case EKind::eWrongVersion:
        if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8 + RZ7Img::RECORD_SIZE)
            p[8 + RZ7Img::REC_MEM_VERSION] = 0xFF;
        else if (bDevice && m == 104 && p.size() >= 8 + INFO_FIRMWARE + 4)
            vPutUInt32At(p, 8 + INFO_FIRMWARE, 0xFFFFFFFFu);
        else
            return ELayoutSpoil::eUnchanged;
        return ELayoutSpoil::eChanged;
    case EKind::eOutOfRange:
        if (!bDevice && f.m_lObject == -1 && p.size() == RZ7Img::OUTPUT_REPORT_SIZE)
            vPutUInt32At(p, 0, 77); // a band of type 77
        else if (!bDevice && f.m_lObject == -1 && p.size() == RZ7Img::INPUT_REPORT_SIZE)
            vPutUInt32At(p, 0, 0x7FFFFFFF); // a gain beyond any range
        else if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
            vPutUInt32At(p, 0, 101);
        else if (bDevice && (m == METHOD_MEMORY_RECORD || m == METHOD_PRESET_SECTION) && p.size() >= 4)
        {
            vPutUInt32At(p, 0, 200); // a preset no unit has
            if (m == METHOD_PRESET_SECTION && p.size() >= 8)
                vPutUInt32At(p, 4, 9);
        }
        else if (bDevice && m == METHOD_CURRENT_SECTION && p.size() >= 4)
            vPutUInt32At(p, 0, 9);
        else if (bDevice && (m == METHOD_NETWORK_IN_NAMES || m == METHOD_NETWORK_OUT_NAMES) && p.size() >= 8)
            vPutUInt32At(p, 4, 7); // a page past the sixteen names
        else if (bDevice && m == 104 && p.size() >= 8 + INFO_ACTIVE_PRESET + 1)
            p[8 + INFO_ACTIVE_PRESET] = 127; // preset 127 of 100
        else
            return ELayoutSpoil::eUnchanged;
        return ELayoutSpoil::eChanged;
    default:
        return ELayoutSpoil::eNotMine;
    }
}
