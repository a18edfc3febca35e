#include "families/rz6/RZ6FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz6/RZ6DeviceState.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace
{
using Img = CRZ6EmulatedImage;

int32_t lRZ6FrameWord(const std::vector<uint8_t>& p, size_t ulOffset)
{
    int32_t l = 0;
    bGetInt32At(p.data(), p.size(), ulOffset, l);
    return l;
}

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

void CRZ6FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CFamilyHandler::vInitDevice(d);
    CRZ6DeviceState s;
    s.vInit(d.m_ulMeterLevel, 60001 + d.m_ulIndex);
    s.m_aulFirmwareImages = {d.m_ulFirmwareVersion, d.m_ulFirmwareVersion, 0};
    d.m_cFirmwareRefusal.m_lBlock = m_lRefuseFirmwareBlock;
    d.m_cFirmwareRefusal.m_bOnce = true;
    d.m_aFamilyState = std::move(s);
}

int32_t CRZ6FamilyHandler::lGetChannelCount(const CEmulatedDevice&) const
{
    return CHANNELS;
}

void CRZ6FamilyHandler::vAnswerFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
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
        // The read-back of a channel, asked with the one word 0.
        if (f.m_vecPayload.size() != 4)
        {
            vRefuse(d, s, f, "a read-back request of 4 bytes expected");
            return;
        }
        replies.emplace_back(f.m_lChannel, -1, 104, s.m_cCurrent.vecBuildReadBack(f.m_lChannel));
        return;
    }
    std::string strWhy;
    switch (s.m_cCurrent.eApplyParameterFrame(f, strWhy))
    {
    case Img::EApply::eRefused:
        vRefuse(d, s, f, strWhy);
        return;
    case Img::EApply::eApplied:
        ++s.m_ulParameterFrames;
        // Any change but a mute leaves the active preset changed.
        if (!(f.m_lObject == 0 && f.m_lMethod == 1) && (d.ucGetInfoByte(INFO_ACTIVE_PRESET) & 0x7F) != 0)
            d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(d.ucGetInfoByte(INFO_ACTIVE_PRESET) | 0x80));
        break;
    case Img::EApply::eNotOurs:
        break;
    }
    CFamilyHandler::vHandleFrame(d, f, replies);
}

bool CRZ6FamilyHandler::bRecallPreset(CEmulatedDevice& d, CRZ6DeviceState& s, int32_t lPreset)
{
    if (!s.m_cPresets.bIsUsed(lPreset))
        return false;
    const Img& p = s.m_acPresets[size_t(lPreset)];
    Img& c = s.m_cCurrent;
    const uint32_t F = p.ulGetRecallFlags();
    if ((F & 2) == 0)
        c.vCopyInputsFrom(p);
    if ((F & 4) == 0)
        c.vCopyMatrixFrom(p);
    if ((F & 8) == 0)
        c.vCopyOutputsFrom(p);
    // The record: the name always, channel names and links by side, the words and FIR settings always.
    std::copy_n(p.m_vecRecord.begin(), 64, c.m_vecRecord.begin());
    for (size_t ch = 0; ch < size_t(Img::CHANNELS); ++ch)
    {
        const bool bKeep = ch < size_t(Img::INPUTS) ? (F & 2) != 0 : (F & 8) != 0;
        if (bKeep)
            continue;
        std::copy_n(p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_CHANNEL_NAMES + 12 * ch), 12,
                    c.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_CHANNEL_NAMES + 12 * ch));
        c.m_vecRecord[Img::REC_LINKS + ch] = p.m_vecRecord[Img::REC_LINKS + ch];
    }
    std::copy(p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_SAMPLE_RATE),
              p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_LINKS),
              c.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_SAMPLE_RATE));
    std::copy(p.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_FIR_DELAY), p.m_vecRecord.end(),
              c.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_FIR_DELAY));
    if ((F & 1) == 0)
        c.vMuteOutputs();
    d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(lPreset + 1));
    d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": preset " + std::to_string(lPreset + 1) +
           " recalled");
    return true;
}

bool CRZ6FamilyHandler::bHandleUnitFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                                         std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lRZ6FrameWord(p, 0);
    const int32_t w1 = lRZ6FrameWord(p, 4);
    auto ack = [&] { replies.push_back(CEmulatorFrame::cMakeAck(f)); };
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
        // {preset, 221, slot name, 12 channel names, 12 links, routing mode}: the current settings
        // become the preset with these names; a used slot keeps its recall flags, a new one has none.
        if (!bPreset(229, "a preset store") || w1 != 221)
        {
            if (n == 229 && s.m_cPresets.bIsSlot(w0))
                vRefuse(d, s, f, "a store's length word of 221 expected");
            return true;
        }
        Img& dst = s.m_acPresets[size_t(w0)];
        const uint32_t ulFlags = s.m_cPresets.bIsUsed(w0) ? dst.ulGetRecallFlags() : 0;
        s.m_cCurrent.vSetRecordWord(Img::REC_RECALL_FLAGS, ulFlags);
        dst = s.m_cCurrent;
        std::copy_n(p.begin() + 8, 64, dst.m_vecRecord.begin());
        dst.m_vecRecord[63] = 0;
        std::copy_n(p.begin() + 72, 144, dst.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_CHANNEL_NAMES));
        std::copy_n(p.begin() + 216, 12, dst.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_LINKS));
        dst.m_vecRecord[Img::REC_ROUTING_MODE] = p[228];
        s.m_cPresets.vSetUsed(w0, true);
        d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(w0 + 1));
        ack();
        return true;
    }
    case METHOD_RECALL_PRESET:
        if (n != 4 || !bRecallPreset(d, s, w0))
        {
            vRefuse(d, s, f, "no preset in use " + std::to_string(w0));
            return true;
        }
        ack();
        return true;
    case METHOD_DELETE_PRESET:
        if (!bPreset(4, "a preset delete"))
            return true;
        s.m_cPresets.vSetUsed(w0, false);
        s.m_acPresets[size_t(w0)].vSetName("Preset " + std::to_string(w0 + 1));
        s.m_acPresets[size_t(w0)].vSetRecordWord(Img::REC_RECALL_FLAGS, 0);
        if ((d.ucGetInfoByte(INFO_ACTIVE_PRESET) & 0x7F) == w0 + 1)
            d.vSetInfoByte(INFO_ACTIVE_PRESET, 0);
        ack();
        return true;
    case METHOD_RENAME_PRESET: // {preset, 64, 64 bytes}
        if (!bPreset(72, "a preset name") || w1 != 64)
        {
            if (n == 72 && s.m_cPresets.bIsSlot(w0))
                vRefuse(d, s, f, "a name's length word of 64 expected");
            return true;
        }
        std::copy_n(p.begin() + 8, 64, s.m_acPresets[size_t(w0)].m_vecRecord.begin());
        s.m_acPresets[size_t(w0)].m_vecRecord[63] = 0;
        ack();
        return true;
    case METHOD_RECALL_OPTIONS: // {preset, recall flags}
        if (!bPreset(8, "recall options"))
            return true;
        s.m_acPresets[size_t(w0)].vSetRecordWord(Img::REC_RECALL_FLAGS, uint32_t(w1));
        ack();
        return true;
    case METHOD_CHANNEL_NAMES: // {145, 12 names of 12 bytes, routing mode}
        if (n != 149 || w0 != 145)
        {
            vRefuse(d, s, f, "channel names {145, 144 bytes, routing mode} expected");
            return true;
        }
        std::copy_n(p.begin() + 4, 144,
                    s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_CHANNEL_NAMES));
        s.m_cCurrent.m_vecRecord[Img::REC_ROUTING_MODE] = p[148];
        ack();
        return true;
    case METHOD_LINKS:
        if (n != 12)
        {
            vRefuse(d, s, f, "12 link bytes expected");
            return true;
        }
        std::copy_n(p.begin(), 12, s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_LINKS));
        ack();
        return true;
    case METHOD_AES_SETUP:
    case METHOD_LOCK:
    case METHOD_RESTRICTIONS:
        if (n != 4)
        {
            vRefuse(d, s, f, "one word expected");
            return true;
        }
        if (f.m_lMethod == METHOD_AES_SETUP)
            d.vSetInfoByte(INFO_AES_SETUP, uint8_t(w0));
        else
            for (size_t i = 0; i < 4; ++i)
                d.vSetInfoByte((f.m_lMethod == METHOD_LOCK ? INFO_LOCK_CODE : INFO_RESTRICTIONS) + i,
                               uint8_t(uint32_t(w0) >> (8 * i)));
        ack();
        return true;
    case METHOD_NETWORK:
        if (bAsked())
        {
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
        ack();
        return true;
    case METHOD_CALIBRATION:
        if (bAsked())
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod,
                                 std::vector<uint8_t>(s.m_aucCal.begin(), s.m_aucCal.end()));
        return true;
    case METHOD_FIRMWARE_IMAGES:
        if (bAsked())
        {
            std::vector<uint8_t> v;
            vAppendInt32(v, 0);
            for (uint32_t u : s.m_aulFirmwareImages)
                vAppendUInt32(v, u);
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        }
        return true;
    case METHOD_ERASE_IMAGE_1:
    case METHOD_ERASE_IMAGE_2:
        if (bAsked())
        {
            s.m_aulFirmwareImages[f.m_lMethod == METHOD_ERASE_IMAGE_1 ? 1 : 2] = 0;
            replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        }
        return true;
    case METHOD_PRESET_SEND_START:
        if (bAsked())
            ack();
        return true;
    default:
        return false;
    }
}

CReplyFaults::ELayoutSpoil CRZ6FamilyHandler::eSpoilReplyLayout(CReplyFaults::EKind eKind,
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
            vPutUInt32At(p, 4, 512); // the record is 256 bytes
        else if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
            vPutUInt32At(p, 0, 200); // more flags than the payload holds, and than the unit has
        else if (bDevice && m == METHOD_FIR_BLOCK && p.size() >= 12)
            vPutUInt32At(p, 8, 4096);
        else
            return ELayoutSpoil::eNotMine; // a fixed layout: bytes past its end
        return ELayoutSpoil::eChanged;
    case EKind::eWrongVersion:
        if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8 + Img::RECORD_SIZE)
            p[8 + Img::REC_MEM_VERSION] = 0xFF;
        else if (bDevice && m == 104 && p.size() >= 8 + INFO_FIRMWARE + 4)
            vPutUInt32At(p, 8 + INFO_FIRMWARE, 0xFFFFFFFFu);
        else
            return ELayoutSpoil::eUnchanged;
        return ELayoutSpoil::eChanged;
    case EKind::eOutOfRange:
        if (!bDevice && f.m_lObject == -1 && p.size() == Img::READBACK_SIZE)
        {
            // A gain beyond any range and a band of type 77.
            vPutUInt32At(p, f.m_lChannel < Img::INPUTS ? 0 : 344, 0x7FFFFFFF);
            vPutUInt32At(p, f.m_lChannel < Img::INPUTS ? 172 : 0, 77);
        }
        else if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
            vPutUInt32At(p, 0, 101);
        else if (bDevice &&
                 (m == METHOD_MEMORY_RECORD || m == METHOD_BLOCK || m == METHOD_FIR_BLOCK ||
                  m == METHOD_FIR_NAMES) &&
                 p.size() >= 4)
        {
            vPutUInt32At(p, 0, 200); // a preset no unit has
            if (m == METHOD_BLOCK && p.size() >= 8)
                vPutUInt32At(p, 4, 9);
        }
        else if (bDevice && m == 104 && p.size() >= 8 + INFO_ACTIVE_PRESET + 1)
            p[8 + INFO_ACTIVE_PRESET] = 127; // preset 127 of 100
        else
            return ELayoutSpoil::eUnchanged;
        return ELayoutSpoil::eChanged;
    default:
        return ELayoutSpoil::eNotMine;
    }
}
