#include "families/k37/K37FamilyHandler.h"

#include "EmuByteReader.h"
#include "EmuRequestChecks.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FirmwareReceiver.h"
#include "families/k37/K37ReplyLayouts.h"
#include "families/k37/K37ModelInfo.h"

#include <algorithm>
#include <cstring>

namespace
{
using Bytes = std::vector<uint8_t>;

// Device-level methods of the K37 unit.
enum : int32_t
{
    K37_REBOOT = 108,
    K37_SET_NAME = 113,
    K37_STORE_PRESET = 114,
    K37_RECALL_PRESET = 115,
    K37_DELETE_PRESET = 116,
    K37_RENAME_PRESET = 117,
    K37_PRESET_USED = 118,
    K37_MEMORY_RECORD = 119,
    K37_READ_SECTION = 120,
    K37_SAMPLE_RATE = 121,
    K37_NAMES_AND_ROUTING = 122,
    K37_SETTINGS_SENT = 124,
    K37_WRITE_RECORD = 125,
    K37_WRITE_SECTION = 126,
    K37_LINKS = 127,
    K37_CALIBRATION = 128,
    K37_SET_CALIBRATION = 129,
    K37_AES_SETUP = 130,
    K37_LOCK_CODE = 131,
    K37_NEW_CROSSOVER = 132,
    K37_LOCK_OPTIONS = 133,
    K37_RECALL_FLAGS = 134,
    K37_GET_GAINS = 136,
    K37_GET_MUTES = 139,
};

constexpr uint32_t LOCK_PIN_MASK = 0xFFFFu;
constexpr uint32_t LOCK_ALLOWS_RECALL = 0x10000u;

std::string strWho(const CEmulatedDevice& d)
{
    return "device " + std::to_string(d.m_ulIndex + 1);
}

Bytes vecWords(std::initializer_list<int32_t> l)
{
    Bytes v;
    for (int32_t x : l)
        vAppendInt32(v, x);
    return v;
}

void vAppendBytes(Bytes& v, const uint8_t* p, size_t n)
{
    v.insert(v.end(), p, p + n);
}

// The record as a unit answers method 119 and sends it with 125: index, 256, the record.
Bytes vecRecordPayload(int32_t lIndex, const CK37MemoryRecord& r)
{
    Bytes v = vecWords({lIndex, static_cast<int32_t>(CK37MemoryRecord::SIZE)});
    vAppendBytes(v, r.m_aucBytes.data(), r.m_aucBytes.size());
    return v;
}

// 136: model, MAC and two zero bytes, 44, the 12 channel gains, the 32 matrix gains output-major.
// 139: the same head, then 12 channel mute bytes and 32 matrix mute bytes.
Bytes vecGainTable(const CEmulatedDevice& d, const CK37EmulatedImage& img, bool bMutes)
{
    Bytes v;
    vAppendInt32(v, d.m_lModel);
    vAppendBytes(v, d.m_aucMAC.data(), d.m_aucMAC.size());
    v.insert(v.end(), 2, 0);
    vAppendInt32(v, 44);
    for (int32_t c = 0; c < CK37EmulatedImage::CHANNELS; ++c)
    {
        if (bMutes)
            v.push_back(img.bIsMuted(c) ? 1 : 0);
        else
            vAppendInt32(v, img.lGetGain(c));
    }
    for (int32_t o = 0; o < CK37EmulatedImage::OUTPUTS; ++o)
        for (int32_t k = 0; k < CK37EmulatedImage::INPUTS; ++k)
        {
            const SK37EmuGain& g = img.m_acMatrix[k][o];
            if (bMutes)
                v.push_back((g.ucFlags & 1) ? 1 : 0);
            else
                vAppendInt32(v, g.lGain);
        }
    return v;
}

// What the unit sends by itself, spoiled as its replies are.
void vSpoilK37Frame(CEmulatedDevice& d, CEmulatorFrame& f)
{
    d.m_cReplyFaults.bApply(f, static_cast<int32_t>(CK37ModelInfo::CHANNELS), &CK37ReplyLayouts::eSpoil);
}
} // namespace

uint32_t CK37FamilyHandler::ulGetInfoWord(const CEmulatedDevice& d, size_t ulOffset)
{
    return d.ulGetInfoWord(ulOffset);
}

uint8_t CK37FamilyHandler::ucGetInfoByte(const CEmulatedDevice& d, size_t ulOffset)
{
    return d.ucGetInfoByte(ulOffset);
}

void CK37FamilyHandler::vSetInfoByte(CEmulatedDevice& d, size_t ulOffset, uint8_t ucValue)
{
    d.vSetInfoByte(ulOffset, ucValue);
}

void CK37FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CFamilyHandler::vInitDevice(d);
    vPutUInt32At(d.m_vecInfo, INFO_SAMPLE_RATE, CK37ModelInfo::ulGetDefaultSampleRate(d.m_lModel));
    CK37DeviceState s;
    s.vInit(d.m_lModel, 1001 + d.m_ulIndex, d.m_ulMeterLevel);
    d.m_aFamilyState = std::move(s);
}

void CK37FamilyHandler::vAnswerFrame(CEmulatedDevice& d, CK37DeviceState& s, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lChannel == -1)
        vHandleDeviceFrame(d, s, f, replies);
    else if (f.m_lChannel >= 0)
        vHandleChannelFrame(d, s, f, replies);
    else
        vRefuse(d, s, f, "channel " + std::to_string(f.m_lChannel) + " addresses nothing on this unit");
}

int32_t CK37FamilyHandler::lGetChannelCount(const CEmulatedDevice&) const
{
    return static_cast<int32_t>(CK37ModelInfo::CHANNELS);
}

CReplyFaults::ELayoutSpoil CK37FamilyHandler::eSpoilReplyLayout(CReplyFaults::EKind eKind,
                                                                CEmulatorFrame& f) const
{
    return CK37ReplyLayouts::eSpoil(eKind, f);
}

void CK37FamilyHandler::vHandleDeviceFrame(CEmulatedDevice& d, CK37DeviceState& s, const CEmulatorFrame& f,
                                           std::vector<CEmulatorFrame>& replies)
{
    const Bytes& p = f.m_vecPayload;
    CEmuByteReader r(p);
    const std::string who = strWho(d);
    auto ack = [&] { replies.push_back(CEmulatorFrame::cMakeAck(f)); };
    auto refuse = [&](const std::string& why) { vRefuse(d, s, f, why); };
    const CEmuRequestChecks check(f, refuse);
    auto setPresetFlags = [&](uint8_t v) { vSetInfoByte(d, INFO_PRESET_FLAGS, v); };

    // The firmware transfer, checked as the family's unit checks it.
    if (CK37FirmwareReceiver::bHandle(d, s.m_cFirmware, f, replies))
        return;

    switch (f.m_lMethod)
    {
    case EMU_DEVICE_INFO:
        if (f.m_lObject != 0)
            break;
        replies.emplace_back(-1, 0, EMU_DEVICE_INFO, vecBuildDeviceInfoReply(d));
        return;
    case K37_REBOOT:
        // Sent after a firmware load; it expects no reply.
        ++s.m_ulReboots;
        d.vLog(who + ": rebooting");
        return;
    case K37_SET_NAME:
    {
        int32_t n = 0;
        if (!check.bSize(54) || !r.bInt32(n))
            return;
        if (n != 50)
        {
            refuse("name length word " + std::to_string(n));
            return;
        }
        const char* name = reinterpret_cast<const char*>(p.data() + 4);
        d.vSetName(std::string(name, strnlen(name, 50))); // the block keeps 49 characters and a zero
        d.vLog(who + ": named \"" + d.m_strName + "\"");
        ack();
        return;
    }
    case K37_STORE_PRESET:
    {
        // Preset index, 221, the preset name (64), the current channel names (144), links (12), routing.
        int32_t n = 0, len = 0;
        if (!check.bSize(229) || !r.bInt32(n) || !r.bInt32(len) || !check.bSlot(s.m_cPresets, n))
            return;
        if (len != 221)
        {
            refuse("preset record length word " + std::to_string(len));
            return;
        }
        CK37MemoryRecord from;
        std::copy(p.begin() + 8, p.begin() + 8 + 64, from.m_aucBytes.begin() + CK37MemoryRecord::NAME_OFFSET);
        std::copy(p.begin() + 72, p.begin() + 72 + 144,
                  from.m_aucBytes.begin() + CK37MemoryRecord::CHANNEL_NAMES_OFFSET);
        std::copy(p.begin() + 216, p.begin() + 216 + 12,
                  from.m_aucBytes.begin() + CK37MemoryRecord::LINKS_OFFSET);
        from.vSetRoutingMode(p[228]);
        s.bStorePreset(n, from);
        setPresetFlags(static_cast<uint8_t>(n + 1));
        d.vLog(who + ": stored preset " + std::to_string(n + 1));
        ack();
        return;
    }
    case K37_RECALL_PRESET:
    {
        int32_t n = 0;
        if (!check.bSize(4) || !r.bInt32(n) || !check.bSlot(s.m_cPresets, n))
            return;
        if (s.bRecallPreset(n))
        {
            setPresetFlags(static_cast<uint8_t>(n + 1));
            d.vLog(who + ": recalled preset " + std::to_string(n + 1));
        }
        else
            d.vLog(who + ": preset " + std::to_string(n + 1) + " is empty; nothing recalled");
        ack();
        return;
    }
    case K37_DELETE_PRESET:
    {
        int32_t n = 0;
        if (!check.bSize(4) || !r.bInt32(n) || !check.bSlot(s.m_cPresets, n))
            return;
        s.bDeletePreset(n);
        if ((ucGetInfoByte(d, INFO_PRESET_FLAGS) & 0x7F) == n + 1)
            setPresetFlags(0);
        d.vLog(who + ": deleted preset " + std::to_string(n + 1));
        ack();
        return;
    }
    case K37_RENAME_PRESET:
    {
        int32_t n = 0, len = 0;
        if (!check.bSize(72) || !r.bInt32(n) || !r.bInt32(len) || !check.bSlot(s.m_cPresets, n))
            return;
        if (len != 64)
        {
            refuse("preset name length word " + std::to_string(len));
            return;
        }
        const char* name = reinterpret_cast<const char*>(p.data() + 8);
        s.m_acPresetRecords[n].vSetName(std::string(name, strnlen(name, 64)));
        ack();
        return;
    }
    case K37_PRESET_USED:
    {
        replies.emplace_back(-1, 0, K37_PRESET_USED, s.m_cPresets.vecBuildUsedReply());
        return;
    }
    case K37_MEMORY_RECORD:
    {
        int32_t n = 0;
        if (!check.bAtLeast(4) || !r.bInt32(n))
            return;
        const CK37MemoryRecord* rec = s.pcRecord(n);
        if (!rec)
        {
            refuse("no settings " + std::to_string(n));
            return;
        }
        replies.emplace_back(-1, 0, K37_MEMORY_RECORD, vecRecordPayload(n, *rec));
        return;
    }
    case K37_READ_SECTION:
    {
        // The preset index here is 0-based; the answer carries the section head and the packed objects.
        int32_t n = 0, section = 0;
        if (!check.bAtLeast(8) || !r.bInt32(n) || !r.bInt32(section) || !check.bSlot(s.m_cPresets, n))
            return;
        if (CK37EmulatedImage::ulGetSectionSize(section) == 0)
        {
            refuse("no section " + std::to_string(section));
            return;
        }
        const Bytes data = s.m_acPresets[n].vecPackSection(section);
        Bytes v = vecWords({n, section, static_cast<int32_t>(data.size())});
        v.insert(v.end(), data.begin(), data.end());
        ++s.m_ulSectionsSent;
        replies.emplace_back(-1, 0, K37_READ_SECTION, std::move(v));
        return;
    }
    case K37_SAMPLE_RATE:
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
        s.m_cCurrentRecord.vSetSampleRate(static_cast<uint32_t>(rate));
        d.vLog(who + ": sample rate " + std::to_string(rate) + " (after a reboot)");
        ack();
        return;
    }
    case K37_NAMES_AND_ROUTING:
    {
        int32_t len = 0;
        if (!check.bSize(149) || !r.bInt32(len))
            return;
        if (len != 145)
        {
            refuse("names record length word " + std::to_string(len));
            return;
        }
        std::copy(p.begin() + 4, p.begin() + 4 + 144,
                  s.m_cCurrentRecord.m_aucBytes.begin() + CK37MemoryRecord::CHANNEL_NAMES_OFFSET);
        s.m_cCurrentRecord.vSetRoutingMode(p[148]);
        ack();
        return;
    }
    case K37_LINKS:
        if (!check.bSize(12))
            return;
        for (uint32_t c = 0; c < CK37ModelInfo::CHANNELS; ++c)
            s.m_cCurrentRecord.vSetLinks(c, p[c]);
        ack();
        return;
    case K37_SETTINGS_SENT:
        ack();
        return;
    case K37_WRITE_RECORD:
    {
        int32_t n = 0, len = 0;
        if (!check.bSize(8 + CK37MemoryRecord::SIZE) || !r.bInt32(n) || !r.bInt32(len))
            return;
        CK37MemoryRecord* rec = s.pcRecord(n);
        if (!rec || len != static_cast<int32_t>(CK37MemoryRecord::SIZE))
        {
            refuse(!rec ? "no settings " + std::to_string(n) : "record length word " + std::to_string(len));
            return;
        }
        std::copy(p.begin() + 8, p.end(), rec->m_aucBytes.begin());
        if (n >= 1)
            s.m_cPresets.vSetUsed(n - 1, true);
        ack();
        return;
    }
    case K37_WRITE_SECTION:
    {
        int32_t n = 0, section = 0, len = 0;
        if (!check.bAtLeast(12) || !r.bInt32(n) || !r.bInt32(section) || !r.bInt32(len))
            return;
        CK37EmulatedImage* img = s.pcImage(n);
        const size_t want = CK37EmulatedImage::ulGetSectionSize(section);
        if (!img || want == 0)
        {
            refuse(!img ? "no settings " + std::to_string(n) : "no section " + std::to_string(section));
            return;
        }
        if (len < 0 || static_cast<size_t>(len) != p.size() - 12 || p.size() - 12 != want)
        {
            refuse("section " + std::to_string(section) + " with length word " + std::to_string(len) +
                   " and " + std::to_string(p.size() - 12) + " data bytes; it holds " + std::to_string(want));
            return;
        }
        if (!img->bUnpackSection(section, p.data() + 12, p.size() - 12))
        {
            refuse("section " + std::to_string(section) + " unreadable");
            return;
        }
        if (n >= 1)
            s.m_cPresets.vSetUsed(n - 1, true);
        ++s.m_ulSectionsReceived;
        ack();
        return;
    }
    case K37_CALIBRATION:
        replies.emplace_back(-1, 0, K37_CALIBRATION,
                             Bytes(s.m_aucCalibration.begin(), s.m_aucCalibration.end()));
        return;
    case K37_SET_CALIBRATION:
        std::copy(p.begin(), p.begin() + static_cast<long>(std::min(p.size(), s.m_aucCalibration.size())),
                  s.m_aucCalibration.begin());
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return;
    case K37_AES_SETUP:
    {
        int32_t v = 0;
        if (!check.bSize(4) || !r.bInt32(v))
            return;
        vSetInfoByte(d, INFO_AES_SETUP, static_cast<uint8_t>(v & 0xFF));
        // The unit answers with the setup it now holds.
        replies.push_back(CEmulatorFrame::cMakeReply(f, ucGetInfoByte(d, INFO_AES_SETUP)));
        return;
    }
    case K37_LOCK_CODE:
    {
        uint32_t v = 0;
        if (!check.bSize(4) || !r.bUInt32(v))
            return;
        vPutUInt32At(d.m_vecInfo, INFO_LOCK_CODE, v);
        d.vLog(who + ((v & LOCK_PIN_MASK) ? ": locked" : ": unlocked") + ", mode " + std::to_string(v >> 16));
        replies.push_back(CEmulatorFrame::cMakeReply(f, static_cast<int32_t>(v)));
        return;
    }
    case K37_LOCK_OPTIONS:
    {
        uint32_t v = 0;
        if (!check.bSize(4) || !r.bUInt32(v))
            return;
        vPutUInt32At(d.m_vecInfo, INFO_LOCK_OPTIONS, v);
        ack();
        return;
    }
    case K37_RECALL_FLAGS:
    {
        int32_t n = 0;
        uint32_t flags = 0;
        if (!check.bSize(8) || !r.bInt32(n) || !r.bUInt32(flags) || !check.bSlot(s.m_cPresets, n))
            return;
        s.m_acPresetRecords[n].vSetRecallFlags(flags);
        ack();
        return;
    }
    case K37_GET_GAINS:
    case K37_GET_MUTES:
        replies.emplace_back(-1, 0, f.m_lMethod, vecGainTable(d, s.m_cCurrent, f.m_lMethod == K37_GET_MUTES));
        return;
    default:
        break;
    }
    // Keep-alive, identify, global mute, address reset, firmware, and whatever the unit does not know.
    CFamilyHandler::vHandleFrame(d, f, replies);
}

void CK37FamilyHandler::vHandleChannelFrame(CEmulatedDevice& d, CK37DeviceState& s, const CEmulatorFrame& f,
                                            std::vector<CEmulatorFrame>& replies)
{
    const int32_t ch = f.m_lChannel;
    if (ch >= CK37EmulatedImage::CHANNELS)
    {
        vRefuse(d, s, f, "no channel " + std::to_string(ch));
        return;
    }
    if (f.m_lObject == -1)
    {
        if (f.m_lMethod != EMU_DEVICE_INFO)
        {
            vRefuse(d, s, f, "channel method " + std::to_string(f.m_lMethod));
            return;
        }
        ++s.m_ulReadBacksSent;
        replies.emplace_back(ch, -1, EMU_DEVICE_INFO, s.m_cCurrent.vecBuildReadBack(ch));
        return;
    }
    if (f.m_lMethod == -1)
    {
        // The request of all values of one object: answered with that object's report.
        int32_t band = 0;
        if (f.m_lObject == 3)
            f.bGetFirstWord(band);
        Bytes report;
        if (!s.m_cCurrent.bBuildReport(ch, f.m_lObject, band, report))
        {
            vRefuse(d, s, f, "nothing to report for object " + std::to_string(f.m_lObject));
            return;
        }
        replies.emplace_back(ch, f.m_lObject, -1, std::move(report));
        return;
    }
    std::string why;
    if (!s.m_cCurrent.bApplyParameterFrame(f, why))
    {
        vRefuse(d, s, f, why);
        return;
    }
    ++s.m_ulParameterFrames;
    d.m_cSettings.vApplyFrame(f);
    // A change other than a mute marks the active preset as changed since it was recalled or stored.
    const uint8_t flags = ucGetInfoByte(d, INFO_PRESET_FLAGS);
    const bool bMute = f.m_lObject == 0 && f.m_lMethod == 1;
    if ((flags & 0x7F) != 0 && !bMute)
        vSetInfoByte(d, INFO_PRESET_FLAGS, static_cast<uint8_t>(flags | 0x80));
    replies.push_back(CEmulatorFrame::cMakeAck(f));
}

std::vector<CEmulatorFrame> CK37FamilyHandler::vecFrontPanelRecall(CEmulatedDevice& d, int32_t lPresetIndex,
                                                                   std::string& strWhy)
{
    CK37DeviceState* s = pcGetState(d);
    if (!s)
    {
        strWhy = "not a K37 unit";
        return {};
    }
    const uint32_t lock = ulGetInfoWord(d, INFO_LOCK_CODE);
    if ((lock & LOCK_PIN_MASK) != 0 && (lock & LOCK_ALLOWS_RECALL) == 0)
    {
        strWhy = "the unit is locked and its lock does not allow recalls";
        return {};
    }
    if (!s->bRecallPreset(lPresetIndex))
    {
        strWhy = "preset slot " + std::to_string(lPresetIndex) + " holds no preset";
        return {};
    }
    vSetInfoByte(d, INFO_PRESET_FLAGS, static_cast<uint8_t>(lPresetIndex + 1));
    std::vector<CEmulatorFrame> v{CEmulatorFrame(-1, 0, K37_RECALL_PRESET, vecWords({lPresetIndex}))};
    vSpoilK37Frame(d, v.front());
    return v;
}

std::vector<CEmulatorFrame> CK37FamilyHandler::vecFrontPanelLock(CEmulatedDevice& d, uint32_t ulLockWord)
{
    CK37DeviceState* s = pcGetState(d);
    if (!s)
        return {};
    vPutUInt32At(d.m_vecInfo, INFO_LOCK_CODE, ulLockWord);
    std::vector<CEmulatorFrame> v{
        CEmulatorFrame(-1, 0, K37_LOCK_CODE, vecWords({static_cast<int32_t>(ulLockWord)}))};
    vSpoilK37Frame(d, v.front());
    return v;
}

std::vector<CEmulatorFrame> CK37FamilyHandler::vecNewCrossover(CEmulatedDevice& d)
{
    CK37DeviceState* s = pcGetState(d);
    if (!s)
        return {};
    std::vector<CEmulatorFrame> v{CEmulatorFrame(-1, 0, K37_NEW_CROSSOVER, vecWords({0}))};
    vSpoilK37Frame(d, v.front());
    return v;
}

std::vector<CEmulatorFrame> CK37FamilyHandler::vecObjectReport(CEmulatedDevice& d, int32_t lChannel,
                                                               int32_t lObject, int32_t lBand,
                                                               std::string& strWhy)
{
    CK37DeviceState* s = pcGetState(d);
    Bytes report;
    if (!s || !s->m_cCurrent.bBuildReport(lChannel, lObject, lBand, report))
    {
        strWhy = s ? "no such object" : "not a K37 unit";
        return {};
    }
    std::vector<CEmulatorFrame> v{CEmulatorFrame(lChannel, lObject, 0, std::move(report))};
    vSpoilK37Frame(d, v.front());
    return v;
}
