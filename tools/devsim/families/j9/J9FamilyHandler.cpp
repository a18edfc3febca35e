#include "families/j9/J9FamilyHandler.h"

#include "EmuByteReader.h"
#include "EmuRequestChecks.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/j9/J9DeviceState.h"

#include <algorithm>
#include <cstring>

namespace
{
using Bytes = std::vector<uint8_t>;

// Device-level methods of the J9 unit.
enum : int32_t
{
    J9_REBOOT = 108,
    J9_SET_NAME = 113,
    J9_STORE_PRESET = 114,
    J9_RECALL_PRESET = 115,
    J9_DELETE_PRESET = 116,
    J9_PRESET_NAME = 117,
    J9_PRESET_USED = 118,
    J9_MEMORY_RECORD = 119,
    J9_READ_SECTION = 120,
    J9_SAMPLE_RATE = 121,
    J9_CHANNEL_NAMES = 122,
    J9_SETTINGS_SENT = 124,
    J9_WRITE_RECORD = 125,
    J9_WRITE_SECTION = 126,
    J9_LINKS = 127,
    J9_CALIBRATION = 128,
    J9_SET_CALIBRATION = 129,
};

constexpr size_t J9_CALIBRATION_SIZE = 44;
constexpr uint8_t J9_NO_PRESET = 0xFF;
constexpr uint8_t J9_PRESET_CHANGED = 0x80;

std::string strJ9Who(const CEmulatedDevice& d)
{
    return "device " + std::to_string(d.m_ulIndex + 1);
}

Bytes vecJ9Words(std::initializer_list<int32_t> l)
{
    Bytes v;
    for (int32_t x : l)
        vAppendInt32(v, x);
    return v;
}
} // namespace

int32_t CJ9FamilyHandler::lGetInputs(int32_t lModel)
{
    return lGetOutputs(lModel) > 0 ? 2 : 0;
}

int32_t CJ9FamilyHandler::lGetOutputs(int32_t lModel)
{
    switch (lModel)
    {
    case 203:
    case 205:
    case 208:
    case 219:
        return 2;
    case 223:
    case 226:
    case 227:
    case 229:
    case 234:
    case 238:
        return 4;
    default:
        return 0;
    }
}

void CJ9FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CFamilyHandler::vInitDevice(d);
    CJ9DeviceState s;
    s.vInit(lGetInputs(d.m_lModel), lGetOutputs(d.m_lModel), d.m_ulMeterLevel);
    d.m_aFamilyState = std::move(s);
}

int32_t CJ9FamilyHandler::lGetChannelCount(const CEmulatedDevice& d) const
{
    return lGetInputs(d.m_lModel) + lGetOutputs(d.m_lModel);
}

void CJ9FamilyHandler::vAnswerFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                                    std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lChannel == -1)
        vHandleDeviceFrame(d, s, f, replies);
    else if (f.m_lChannel >= 0)
        vHandleChannelFrame(d, s, f, replies);
    else
        vRefuse(d, s, f, "channel " + std::to_string(f.m_lChannel) + " addresses nothing on this unit");
}

void CJ9FamilyHandler::vHandleDeviceFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                                          std::vector<CEmulatorFrame>& replies)
{
    const Bytes& p = f.m_vecPayload;
    CEmuByteReader r(p);
    const std::string who = strJ9Who(d);
    auto ack = [&] { replies.push_back(CEmulatorFrame::cMakeAck(f)); };
    auto refuse = [&](const std::string& why) { vRefuse(d, s, f, why); };
    const CEmuRequestChecks check(f, refuse);
    auto settingsIndex = [&](int32_t n) -> bool
    {
        if (s.pcImage(n))
            return true;
        refuse("no settings " + std::to_string(n));
        return false;
    };
    auto setActive = [&](uint8_t v) { d.vSetInfoByte(INFO_ACTIVE_PRESET, v); };

    switch (f.m_lMethod)
    {
    case EMU_DEVICE_INFO:
        if (f.m_lObject != 0)
            break;
        replies.emplace_back(-1, 0, EMU_DEVICE_INFO, vecBuildDeviceInfoReply(d));
        return;
    case J9_REBOOT:
        // Sent after a firmware load; it expects no reply.
        ++s.m_ulReboots;
        d.vLog(who + ": rebooting");
        return;
    case J9_SET_NAME:
    {
        int32_t n = 0;
        if (!check.bSize(54) || !r.bInt32(n) || !check.bLengthWord(n, 50))
            return;
        const char* name = reinterpret_cast<const char*>(p.data() + 4);
        d.vSetName(std::string(name, strnlen(name, 50)));
        d.vLog(who + ": named \"" + d.m_strName + "\"");
        ack();
        return;
    }
    case J9_STORE_PRESET:
    {
        // Preset index, 148, the preset name (44), the channel names (96), the link bytes (8).
        int32_t n = 0, len = 0;
        if (!check.bSize(156) || !r.bInt32(n) || !r.bInt32(len) || !check.bSlot(s.m_cPresets, n) ||
            !check.bLengthWord(len, 148))
            return;
        s.vStorePreset(n, p.data() + 8);
        setActive(static_cast<uint8_t>(n));
        d.vLog(who + ": stored preset " + std::to_string(n + 1));
        ack();
        return;
    }
    case J9_RECALL_PRESET:
    {
        int32_t n = 0;
        if (!check.bSize(4) || !r.bInt32(n) || !check.bSlot(s.m_cPresets, n))
            return;
        if (s.bRecallPreset(n))
        {
            setActive(static_cast<uint8_t>(n));
            d.vLog(who + ": recalled preset " + std::to_string(n + 1));
        }
        else
            d.vLog(who + ": preset " + std::to_string(n + 1) + " is empty; nothing recalled");
        ack();
        return;
    }
    case J9_DELETE_PRESET:
    {
        int32_t n = 0;
        if (!check.bSize(4) || !r.bInt32(n) || !check.bSlot(s.m_cPresets, n))
            return;
        s.m_cPresets.vSetUsed(n, false);
        if ((d.ucGetInfoByte(INFO_ACTIVE_PRESET) & 0x7F) == n)
            setActive(J9_NO_PRESET);
        d.vLog(who + ": deleted preset " + std::to_string(n + 1));
        ack();
        return;
    }
    case J9_PRESET_NAME:
    {
        int32_t n = 0, len = 0;
        if (!check.bSize(52) || !r.bInt32(n) || !r.bInt32(len) || !check.bSlot(s.m_cPresets, n) ||
            !check.bLengthWord(len, 44))
            return;
        const char* name = reinterpret_cast<const char*>(p.data() + 8);
        CJ9DeviceState::vSetName(*s.pcRecord(n + 1), std::string(name, strnlen(name, 44)));
        ack();
        return;
    }
    case J9_PRESET_USED:
        if (!check.bSize(4))
            return;
        replies.emplace_back(-1, 0, J9_PRESET_USED, s.m_cPresets.vecBuildUsedReply());
        return;
    case J9_MEMORY_RECORD:
    {
        int32_t n = 0;
        if (!check.bSize(4) || !r.bInt32(n) || !settingsIndex(n))
            return;
        Bytes v = vecJ9Words({n, static_cast<int32_t>(CJ9DeviceState::RECORD_SIZE)});
        const CJ9DeviceState::Record& rec = *s.pcRecord(n);
        v.insert(v.end(), rec.begin(), rec.end());
        replies.emplace_back(-1, 0, J9_MEMORY_RECORD, std::move(v));
        return;
    }
    case J9_READ_SECTION:
    {
        int32_t n = 0, section = 0;
        if (!check.bSize(8) || !r.bInt32(n) || !r.bInt32(section) || !check.bSlot(s.m_cPresets, n))
            return;
        const CJ9EmulatedImage& img = *s.pcImage(n + 1);
        if (img.ulGetSectionSize(section) == 0)
        {
            refuse("no section " + std::to_string(section));
            return;
        }
        const Bytes data = img.vecPackSection(section);
        Bytes v = vecJ9Words({n, section, static_cast<int32_t>(data.size())});
        v.insert(v.end(), data.begin(), data.end());
        ++s.m_ulSectionsSent;
        replies.emplace_back(-1, 0, J9_READ_SECTION, std::move(v));
        return;
    }
    case J9_SAMPLE_RATE:
    {
        int32_t rate = 0;
        if (!check.bSize(4) || !r.bInt32(rate))
            return;
        if (rate != 48000 && rate != 96000)
        {
            refuse("sample rate " + std::to_string(rate));
            return;
        }
        vPutUInt32At(d.m_vecInfo, INFO_SAMPLE_RATE, static_cast<uint32_t>(rate));
        CJ9DeviceState::vSetWord(*s.pcRecord(0), CJ9DeviceState::RECORD_SAMPLE_RATE,
                                 static_cast<uint32_t>(rate));
        ack();
        return;
    }
    case J9_CHANNEL_NAMES:
    {
        int32_t len = 0;
        if (!check.bSize(100) || !r.bInt32(len) || !check.bLengthWord(len, 96))
            return;
        std::copy(p.begin() + 4, p.end(), s.pcRecord(0)->begin() + CJ9DeviceState::RECORD_CHANNEL_NAMES);
        ack();
        return;
    }
    case J9_SETTINGS_SENT:
        if (!check.bSize(4))
            return;
        ack();
        return;
    case J9_WRITE_RECORD:
    {
        int32_t n = 0, len = 0;
        if (!check.bSize(8 + CJ9DeviceState::RECORD_SIZE) || !r.bInt32(n) || !r.bInt32(len) ||
            !settingsIndex(n) || !check.bLengthWord(len, static_cast<int32_t>(CJ9DeviceState::RECORD_SIZE)))
            return;
        std::copy(p.begin() + 8, p.end(), s.pcRecord(n)->begin());
        if (n > 0)
            s.m_cPresets.vSetUsed(n - 1, true); // a preset written this way is used
        ack();
        return;
    }
    case J9_WRITE_SECTION:
    {
        int32_t n = 0, section = 0, len = 0;
        if (!check.bAtLeast(12) || !r.bInt32(n) || !r.bInt32(section) || !r.bInt32(len) || !settingsIndex(n))
            return;
        CJ9EmulatedImage& img = *s.pcImage(n);
        const size_t want = img.ulGetSectionSize(section);
        if (want == 0)
        {
            refuse("no section " + std::to_string(section));
            return;
        }
        if (len < 0 || static_cast<size_t>(len) != p.size() - 12 ||
            !img.bUnpackSection(section, p.data() + 12, p.size() - 12))
        {
            refuse("section " + std::to_string(section) + " of " + std::to_string(p.size() - 12) +
                   " bytes (length word " + std::to_string(len) + ") where " + std::to_string(want) +
                   " belong");
            return;
        }
        if (n > 0)
            s.m_cPresets.vSetUsed(n - 1, true);
        ++s.m_ulSectionsReceived;
        ack();
        return;
    }
    case J9_LINKS:
        if (!check.bSize(8))
            return;
        std::copy(p.begin(), p.end(), s.pcRecord(0)->begin() + CJ9DeviceState::RECORD_LINKS);
        ack();
        return;
    case J9_CALIBRATION:
        replies.emplace_back(-1, 0, J9_CALIBRATION, Bytes(J9_CALIBRATION_SIZE, 0));
        return;
    case J9_SET_CALIBRATION:
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return;
    default:
        break;
    }
    CFamilyHandler::vHandleFrame(d, f, replies);
}

void CJ9FamilyHandler::vHandleChannelFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                                           std::vector<CEmulatorFrame>& replies)
{
    CJ9EmulatedImage& cur = *s.pcImage(0);
    if (f.m_lChannel >= cur.lGetChannels())
    {
        vRefuse(d, s, f, "no channel " + std::to_string(f.m_lChannel));
        return;
    }
    if (f.m_lMethod == EMU_DEVICE_INFO && f.m_lObject == -1)
    {
        // The read of a whole channel.
        ++s.m_ulReadBacksSent;
        replies.emplace_back(f.m_lChannel, -1, EMU_DEVICE_INFO, cur.vecBuildReadBack(f.m_lChannel));
        return;
    }
    if (f.m_lObject >= 7)
    {
        // Meters and what else the unit keeps without meaning for its settings.
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    std::string why;
    if (!cur.bApplyParameterFrame(f, why))
    {
        vRefuse(d, s, f, why);
        return;
    }
    ++s.m_ulParameterFrames;
    // Any change but a mute (gain method 1) leaves the active preset changed.
    const bool bMute = f.m_lObject == 0 && f.m_lMethod == 1;
    const uint8_t active = d.ucGetInfoByte(INFO_ACTIVE_PRESET);
    if (!bMute && active != J9_NO_PRESET)
        d.vSetInfoByte(INFO_ACTIVE_PRESET, static_cast<uint8_t>(active | J9_PRESET_CHANGED));
    replies.push_back(CEmulatorFrame::cMakeAck(f));
}
