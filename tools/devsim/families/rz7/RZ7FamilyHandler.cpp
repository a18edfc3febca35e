/*
 * Answers the section, GPIO, network output and network name methods of an RZ7 unit, takes
 * settings blocks, spoils replies and carries parameter changes to linked channels. Settings live
 * in CRZ7DeviceState: section reads pack them from the current image or a preset, bTakeBlock
 * unpacks into an image, and vApplyToLinked edits the current one. GPIO and network output bytes
 * are kept in the device's information block instead. The spoiling depends on the byte offsets at
 * which the section replies are built, so the two must change together.
 */
#include "families/rz7/RZ7FamilyHandler.h"

#include "EmuLinkedChannels.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz7/RZ7DeviceState.h"

#include <string>

namespace
{
using RZ7Img = CRZ7EmulatedImage;
} // namespace

bool CRZ7FamilyHandler::bIsLettered(int32_t lModel)
{
    // Numbers 515 to 520 lie between the two ranges and give false.
    return (lModel >= 511 && lModel <= 514) || (lModel >= 521 && lModel <= 526);
}

CRZ7DeviceState CRZ7FamilyHandler::cMakeState(const CEmulatedDevice& d) const
{
    CRZ7DeviceState s;
    s.vInit(bIsLettered(d.m_lModel), d.m_ulMeterLevel);
    return s;
}

std::vector<uint8_t> CRZ7FamilyHandler::vecBuildChannelReport(const CRZ7DeviceState& s,
                                                              int32_t lChannel) const
{
    // Only the current settings are reported this way; a channel outside 0-15 gives an empty
    // report.
    return s.m_cCurrent.vecBuildReport(lChannel);
}

bool CRZ7FamilyHandler::bTakeBlock(CRZ7DeviceState& s, CRZ7EmulatedImage& img, int32_t lSettings,
                                   int32_t lBlock, const uint8_t* p, size_t ulSize)
{
    // Unpacking comes first because it checks the block number and size: a block it rejects must
    // neither mark a preset as used nor be counted.
    if (!img.bUnpackBlock(lBlock, p, ulSize))
        return false;
    // Settings 0 has no slot to mark, while settings 1 marks slot 0 and settings 100 marks slot
    // 99.
    if (lSettings > 0)
        s.m_cPresets.vSetUsed(lSettings - 1, true);
    ++s.m_ulBlocksReceived;
    return true;
}

// True means the frame belongs to this family, even when it was refused and no reply was added;
// false means the method is not handled here.
bool CRZ7FamilyHandler::bAnswerOwnFrame(CEmulatedDevice& d, CRZ7DeviceState& s, const CEmulatorFrame& f,
                                        std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    // Both words are read ahead of any length check, so a case has to test n before it relies on
    // them.
    const int32_t w0 = lWordAt(p, 0);
    const int32_t w1 = lWordAt(p, 4);
    auto reply = [&](std::vector<uint8_t> v)
    { replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v)); };
    // The size word follows the head, so it sits at byte 4 after {section} and at byte 8 after
    // {preset, section}.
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
    case METHOD_CURRENT_SECTION: // {section 0-6}: {section, size, the block}
        if (n != 4 || RZ7Img::ulGetBlockSize(w0) == 0)
        {
            vRefuse(d, s, f, "a section request {section 0-6} expected");
            return true;
        }
        blockReply({w0}, s.m_cCurrent, w0);
        return true;
    case METHOD_PRESET_SECTION: // {preset 0-99, section 0-6}: {preset, section, size, the block}
        // The slot test has to pass before w0 indexes m_acPresets, since a negative number cast to
        // size_t would become a huge index.
        if (n != 8 || !s.m_cPresets.bIsSlot(w0) || RZ7Img::ulGetBlockSize(w1) == 0)
        {
            vRefuse(d, s, f, "a preset section request {preset 0-99, section 0-6} expected");
            return true;
        }
        blockReply({w0, w1}, s.m_acPresets[size_t(w0)], w1);
        return true;
    case METHOD_GPIO:
        // Without a go-ahead from bAsked no reply is added, yet the frame still counts as handled.
        if (bAsked(d, s, f))
        {
            std::vector<uint8_t> v;
            for (size_t i = 0; i < 4; ++i)
                v.push_back(d.ucGetInfoByte(INFO_GPIO + i));
            reply(std::move(v));
        }
        return true;
    case METHOD_GPIO_SET: // {the four GPIO bytes, GPIO 0 first}: into the information block
        if (n != 4)
        {
            vRefuse(d, s, f, "the four GPIO bytes expected");
            return true;
        }
        // These are the bytes METHOD_GPIO reads back, so a later read returns what is stored here.
        for (size_t i = 0; i < 4; ++i)
            d.vSetInfoByte(INFO_GPIO + i, p[i]);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    case METHOD_NETWORK_OUT_SET: // {the eight network output words, output 0 first}: into the block
        if (n != 32)
        {
            vRefuse(d, s, f, "the eight network output words expected");
            return true;
        }
        // The words are stored as the bytes arrive: output 0 fills bytes 88-91 of the information
        // block and output 7 bytes 116-119, right before the GPIO bytes at 120.
        for (size_t i = 0; i < 32; ++i)
            d.vSetInfoByte(INFO_NETWORK_OUT + i, p[i]);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    case METHOD_NETWORK_IN_NAMES:
    case METHOD_NETWORK_OUT_NAMES:
        if (bAsked(d, s, f))
            reply(s.vecBuildNetworkNames(f.m_lMethod == METHOD_NETWORK_OUT_NAMES, 0));
        return true;
    default:
        return false;
    }
}

CReplyFaults::ELayoutSpoil CRZ7FamilyHandler::eSpoilOwnLayout(EKind eKind, CEmulatorFrame& f) const
{
    std::vector<uint8_t>& p = f.m_vecPayload;
    const bool bDevice = f.m_lChannel == -1;
    const int32_t m = f.m_lMethod;
    switch (eKind)
    {
    case EKind::eWrongSize:
        // Only the size word is overwritten; the block behind it keeps its real length.
        if (bDevice && m == METHOD_CURRENT_SECTION && p.size() >= 8)
            vPutUInt32At(p, 4, 4096);
        else if (bDevice && m == METHOD_PRESET_SECTION && p.size() >= 12)
            vPutUInt32At(p, 8, 4096);
        else
            return ELayoutSpoil::eNotMine; // a fixed layout: bytes past its end
        return ELayoutSpoil::eChanged;
    case EKind::eOutOfRange:
        // The payload size alone tells an output report (520 bytes) from an input report (304
        // bytes).
        if (!bDevice && f.m_lObject == -1 && p.size() == RZ7Img::OUTPUT_REPORT_SIZE)
            vPutUInt32At(p, 0, 77); // a band of type 77
        else if (!bDevice && f.m_lObject == -1 && p.size() == RZ7Img::INPUT_REPORT_SIZE)
            vPutUInt32At(p, 0, 0x7FFFFFFF); // a gain beyond any range
        else if (bDevice && m == METHOD_PRESET_SECTION && p.size() >= 4)
        {
            vPutUInt32At(p, 0, 200); // a preset no unit has
            // A payload of 4 to 7 bytes has no whole section word and gets only the bad preset; 9
            // is past the last section, 6.
            if (p.size() >= 8)
                vPutUInt32At(p, 4, 9);
        }
        else if (bDevice && m == METHOD_CURRENT_SECTION && p.size() >= 4)
            vPutUInt32At(p, 0, 9);
        else if (bDevice && (m == METHOD_NETWORK_IN_NAMES || m == METHOD_NETWORK_OUT_NAMES) && p.size() >= 8)
            vPutUInt32At(p, 4, 7); // a page past the sixteen names
        else
            return ELayoutSpoil::eUnchanged;
        return ELayoutSpoil::eChanged;
    default:
        return CPresetFamilyHandler::eSpoilOwnLayout(eKind, f);
    }
}

void CRZ7FamilyHandler::vApplyToLinked(CRZ7DeviceState& s, const CEmulatorFrame& f)
{
    const int32_t lObject = f.m_lObject;
    const int32_t ch = f.m_lChannel;
    // Objects 0, 2 to 6 and 13 go on. The channel test also guards the record read below, where ch
    // is an offset.
    if ((lObject != 0 && (lObject < 2 || lObject > 6) && lObject != 13) || ch < 0 || ch >= RZ7Img::CHANNELS)
        return;
    // The first of the record's link arrays: a byte per channel (inputs 0-7, outputs 8-15), bit j
    // channel j of the same side.
    RZ7Img& img = s.m_cCurrent;
    const bool bInput = ch < RZ7Img::INPUTS;
    // For channel 10 this reads record byte 276 + 10 = 286; a mask of 0x03 there names channels 8
    // and 9, because an output's bits count from channel 8.
    const uint8_t ucMask = img.m_vecRecord[RZ7Img::REC_LINKS + static_cast<size_t>(ch)];
    const std::vector<int32_t> vecLinked = CEmuLinkedChannels::vecFromMask(
        ucMask, bInput ? 0 : RZ7Img::INPUTS, bInput ? RZ7Img::INPUTS : RZ7Img::OUTPUTS, ch);
    // The program keeps a channel gain's mute and polarity each channel's own; the second output
    // gain it links in every method.
    CEmuLinkedChannels::vApply(
        img, f, vecLinked,
        [&](int32_t c) -> SEmuGain*
        {
            if (lObject == 0)
                return img.pcGetGain(c);
            // Object 13 has a gain on outputs only: channel 8 maps to entry 0 and channel 15 to
            // entry 7, while an input gets null.
            if (lObject == 13 && c >= RZ7Img::INPUTS && c < RZ7Img::CHANNELS)
                return &img.m_acOutputEQGain[static_cast<size_t>(c - RZ7Img::INPUTS)];
            return nullptr;
        },
        lObject == 0 ? CEmuLinkedChannels::EGainLinks::eAllButMuteAndPolarity
                     : CEmuLinkedChannels::EGainLinks::eEachMethod);
}
