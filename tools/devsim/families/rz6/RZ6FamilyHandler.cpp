/*
 * Answers the frames particular to this family and fills in the steps that CPresetFamilyHandler
 * leaves to a family. A request reaches bAnswerOwnFrame, which lets bHandleSettingsFrame try it
 * first, then handles setup, network, calibration and firmware image methods itself, and returns
 * false for a method neither of them holds. Answers are appended to replies, while a refused frame
 * goes to vRefuse and appends nothing. Most changes land in the CRZ6DeviceState passed in, but the
 * AES byte goes to the device's information block. eSpoilOwnLayout works on replies, damaging them
 * in ways that fit their layout.
 */
#include "families/rz6/RZ6FamilyHandler.h"

#include "EmuLinkedChannels.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz6/RZ6DeviceState.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace
{
using Img = CRZ6EmulatedImage;

// The unit's address as the network settings report it while no static address was set.
std::array<uint8_t, 6> aucRZ6OwnNetwork(const std::string& strAddress)
{
    std::array<uint8_t, 6> a{};
    std::istringstream in(strAddress);
    for (size_t i = 0; i < 4; ++i)
    {
        unsigned v = 0;
        char dot = 0;
        if (!(in >> v) || v > 255)
            return {};
        a[1 + i] = uint8_t(v);
        if (i < 3 && !(in >> dot))
            return {};
    }
    a[5] = a[1] == 127 ? 8 : 24;
    return a;
}
} // namespace

CRZ6DeviceState CRZ6FamilyHandler::cMakeState(const CEmulatedDevice& d) const
{
    CRZ6DeviceState s;
    s.vInit(d.m_ulMeterLevel, 60001 + d.m_ulIndex);
    // The third slot starts at 0, the same value an erase writes.
    s.m_aulFirmwareImages = {d.m_ulFirmwareVersion, d.m_ulFirmwareVersion, 0};
    return s;
}

std::vector<uint8_t> CRZ6FamilyHandler::vecBuildChannelReport(const CRZ6DeviceState& s,
                                                              int32_t lChannel) const
{
    return s.m_cCurrent.vecBuildReadBack(lChannel);
}

bool CRZ6FamilyHandler::bMarksPresetModified(const CEmulatorFrame& f) const
{
    // Object 0 with method 1 is the one frame that does not count as a change to the preset.
    return !(f.m_lObject == 0 && f.m_lMethod == 1);
}

void CRZ6FamilyHandler::vApplyToLinked(CRZ6DeviceState& s, const CEmulatorFrame& f)
{
    using Img = CRZ6EmulatedImage;
    const int32_t lObject = f.m_lObject;
    const int32_t ch = f.m_lChannel;
    // Objects 0, 2-6 and 11 go on to the linked channels. The channel check also keeps the index
    // into the link bytes below within the table.
    if ((lObject != 0 && (lObject < 2 || lObject > 6) && lObject != 11) || ch < 0 || ch >= Img::CHANNELS)
        return;
    // A byte per channel (inputs 0-3, outputs 4-11), bit j channel j of the same side.
    Img& img = s.m_cCurrent;
    const bool bInput = ch < Img::INPUTS;
    // Mask bits count within a side, so the first channel and the side's size go along with the
    // mask: for channel 5, an output, mask 0x03 names channels 4 and 5.
    const uint8_t ucMask = img.m_vecRecord[Img::REC_LINKS + static_cast<size_t>(ch)];
    const std::vector<int32_t> vecLinked = CEmuLinkedChannels::vecFromMask(
        ucMask, bInput ? 0 : Img::INPUTS, bInput ? Img::INPUTS : Img::OUTPUTS, ch);
    if (lObject == 0)
    {
        // The program links every method of a channel gain (level, mute, polarity), each on its own;
        // the frame carries the addressed channel's whole form, of which a linked channel takes only
        // the field the method names (a level change leaves its mute and polarity its own).
        const SEmuGain cFrom = img.sGetGainForm(ch);
        // The values come from the image and not from the payload, so the frame must already have
        // been written to the addressed channel when this runs.
        for (int32_t b : vecLinked)
        {
            SEmuGain cTo = img.sGetGainForm(b);
            CEmuLinkedChannels::vCopyGainMethod(cFrom, cTo, f.m_lMethod);
            img.vSetGainForm(b, cTo);
        }
        return;
    }
    // Gains returned above, so the lookup passed here offers no gain for any channel.
    CEmuLinkedChannels::vApply(img, f, vecLinked, [](int32_t) -> SEmuGain* { return nullptr; });
}

bool CRZ6FamilyHandler::bTakeBlock(CRZ6DeviceState&, CRZ6EmulatedImage& img, int32_t, int32_t lBlock,
                                   const uint8_t* p, size_t ulSize)
{
    return img.bSetBlock(lBlock, p, ulSize);
}

void CRZ6FamilyHandler::vStored(CRZ6DeviceState& s, int32_t lPreset)
{
    s.m_cCurrent.vSetRecordWord(Img::REC_RECALL_FLAGS, s.m_acPresets[size_t(lPreset)].ulGetRecallFlags());
}

bool CRZ6FamilyHandler::bAnswerOwnFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                                        std::vector<CEmulatorFrame>& replies)
{
    if (bHandleSettingsFrame(d, s, f, replies))
        return true;
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lWordAt(p, 0);
    switch (f.m_lMethod)
    {
    case METHOD_AES_SETUP:
        if (n != 4)
        {
            vRefuse(d, s, f, "one word expected");
            return true;
        }
        // Only the low byte of the word is kept: 0x0102 stores 2.
        d.vSetInfoByte(INFO_AES_SETUP, uint8_t(w0));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    case METHOD_NETWORK:
        if (bAsked(d, s, f))
        {
            // The stored settings take over once METHOD_SET_NETWORK has succeeded; until then the
            // answer is derived from the device's address.
            const std::array<uint8_t, 6> a =
                s.m_bNetworkSet ? s.m_aucNetwork : aucRZ6OwnNetwork(d.m_strAddress);
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::vector<uint8_t>(a.begin(), a.end()));
        }
        return true;
    case METHOD_SET_NETWORK:
        if (n != 6)
        {
            vRefuse(d, s, f, "network settings of 6 bytes expected");
            return true;
        }
        std::copy_n(p.begin(), 6, s.m_aucNetwork.begin());
        s.m_bNetworkSet = true;
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    case METHOD_CALIBRATION:
        if (bAsked(d, s, f))
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod,
                                 std::vector<uint8_t>(s.m_aucCal.begin(), s.m_aucCal.end()));
        return true;
    case METHOD_FIRMWARE_IMAGES:
        if (bAsked(d, s, f))
        {
            std::vector<uint8_t> v;
            // The reply is a zero word followed by the three image words, 16 bytes in all.
            vAppendInt32(v, 0);
            for (uint32_t u : s.m_aulFirmwareImages)
                vAppendUInt32(v, u);
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        }
        return true;
    case METHOD_ERASE_IMAGE_1:
    case METHOD_ERASE_IMAGE_2:
        if (bAsked(d, s, f))
        {
            // Method 238 clears slot 1 and 239 slot 2; slot 0 has no erase method.
            s.m_aulFirmwareImages[f.m_lMethod == METHOD_ERASE_IMAGE_1 ? 1 : 2] = 0;
            replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        }
        return true;
    default:
        return false;
    }
}

CReplyFaults::ELayoutSpoil CRZ6FamilyHandler::eSpoilOwnLayout(EKind eKind, CEmulatorFrame& f) const
{
    std::vector<uint8_t>& p = f.m_vecPayload;
    const bool bDevice = f.m_lChannel == -1;
    const int32_t m = f.m_lMethod;
    switch (eKind)
    {
    case EKind::eWrongSize:
        // The word at offset 8 is the byte count of the taps, 1024 in a proper reply, so 4096
        // announces more data than follows.
        if (bDevice && m == METHOD_FIR_BLOCK && p.size() >= 12)
            vPutUInt32At(p, 8, 4096);
        else
            return ELayoutSpoil::eNotMine; // a fixed layout: bytes past its end
        return ELayoutSpoil::eChanged;
    case EKind::eOutOfRange:
        // The two sides have different layouts, so the offsets of the gain and of the band type
        // depend on whether the channel is an input.
        if (!bDevice && f.m_lObject == -1 && p.size() == Img::READBACK_SIZE)
        {
            // A gain beyond any range and a band of type 77.
            vPutUInt32At(p, f.m_lChannel < Img::INPUTS ? 0 : 344, 0x7FFFFFFF);
            vPutUInt32At(p, f.m_lChannel < Img::INPUTS ? 172 : 0, 77);
        }
        else if (bDevice && (m == METHOD_BLOCK || m == METHOD_FIR_BLOCK || m == METHOD_FIR_NAMES) &&
                 p.size() >= 4)
        {
            vPutUInt32At(p, 0, 200); // a preset no unit has
            // Blocks run from 0 to 4, so 9 is out of range too.
            if (m == METHOD_BLOCK && p.size() >= 8)
                vPutUInt32At(p, 4, 9);
        }
        else
            return ELayoutSpoil::eUnchanged;
        return ELayoutSpoil::eChanged;
    default:
        return CPresetFamilyHandler::eSpoilOwnLayout(eKind, f);
    }
}
