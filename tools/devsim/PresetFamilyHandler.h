#pragma once
// The part every family shares whose unit holds its settings as a current set and numbered presets,
// each with a memory record, and reports its channels one by one (method 104 on a channel, object -1):
// the frame dispatch (a channel past the unit's refused, a reboot unanswered, the family's own frames
// first, then the shared ones, then the generic device), the channel report request, the parameter
// frames written into the current settings (the active preset marked modified), and the device
// frames whose layout follows the record: the name (113), preset store, recall, delete, rename and
// recall options (114-117, 134), the presets in use (118), the memory record read and written (119,
// 125), a settings block written (126), channel names and links (122, 127), the lock word and the
// restriction flags (131, 133) and the start of a settings send (124). The reply faults of the memory
// record, the presets in use and the information block are spoiled here too; the family spoils its
// own layouts (eSpoilOwnLayout).
//
// The family gives its state (TState: m_cCurrent, m_acPresets, m_cPresets, pcGetImage(0-presets),
// m_ulParameterFrames, m_ulRefused, m_strLastRefusal, bRecallPreset(preset), vecBuildStatus(); and
// m_cRemoteFile, a CEmulatedRemoteFile, where the unit keeps a wall-remote file), its
// settings image (TImage: CHANNELS, BLOCKS, RECORD_SIZE and the record's REC_ fields, EApply and
// eApplyParameterFrame, ulGetBlockSize, the record word accessors and vSetName), the fields of its
// information block (SInfoFields), and answers the hooks below. Its tables and rules stay in its own
// folder.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "StatefulFamilyHandler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

template <class TState, class TImage> class CPresetFamilyHandler : public CStatefulFamilyHandler<TState>
{
public:
    using Base = CStatefulFamilyHandler<TState>;
    using EKind = CReplyFaults::EKind;
    using ELayoutSpoil = CReplyFaults::ELayoutSpoil;

    static constexpr int32_t METHOD_REBOOT = 108;
    static constexpr int32_t METHOD_NAME = 113;
    static constexpr int32_t METHOD_STORE_PRESET = 114;
    static constexpr int32_t METHOD_RECALL_PRESET = 115;
    static constexpr int32_t METHOD_DELETE_PRESET = 116;
    static constexpr int32_t METHOD_RENAME_PRESET = 117;
    static constexpr int32_t METHOD_PRESETS_IN_USE = 118;
    static constexpr int32_t METHOD_MEMORY_RECORD = 119;
    static constexpr int32_t METHOD_CHANNEL_NAMES = 122;
    static constexpr int32_t METHOD_SEND_START = 124;
    static constexpr int32_t METHOD_SEND_MEMORY_RECORD = 125;
    static constexpr int32_t METHOD_SEND_BLOCK = 126;
    static constexpr int32_t METHOD_LINKS = 127;
    static constexpr int32_t METHOD_LOCK = 131;
    static constexpr int32_t METHOD_RESTRICTIONS = 133;
    static constexpr int32_t METHOD_RECALL_OPTIONS = 134;
    static constexpr int32_t CHANNELS = TImage::CHANNELS;

    // Offsets in the information block (after the model word and the spare word of the 104 reply).
    struct SInfoFields
    {
        size_t ulFirmware = 0;     // the firmware version word
        size_t ulLockWord = 0;     // the lock word (131)
        size_t ulRestrictions = 0; // the restriction flags (133)
        size_t ulActivePreset = 0; // bits 0-6 preset 1-100 (0 none), bit 7 modified
    };

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    CPresetFamilyHandler(const SInfoFields& sInfo, int32_t lRefuseFirmwareBlock)
        : m_sInfo(sInfo), m_lRefuseFirmwareBlock(lRefuseFirmwareBlock)
    {
    }

    void vInitDevice(CEmulatedDevice& d) override
    {
        CFamilyHandler::vInitDevice(d);
        d.m_cFirmwareRefusal.m_lBlock = m_lRefuseFirmwareBlock;
        d.m_cFirmwareRefusal.m_bOnce = true;
        d.m_aFamilyState = cMakeState(d);
    }

    // The emulator's status line of a unit: "  <family>: n presets in use, active a, p parameter
    // frames, [strExtra, ]r refused"; empty for a device of another family.
    static std::string strDescribeUnit(const CEmulatedDevice& d, const char* pszFamily, size_t ulActivePreset,
                                       const std::string& strExtra = {})
    {
        const TState* s = Base::pcGetState(d);
        if (!s)
            return {};
        uint32_t ulUsed = 0;
        for (uint8_t u : s->m_cPresets.m_vecUsed)
            ulUsed += u != 0;
        return std::string("  ") + pszFamily + ": " + std::to_string(ulUsed) + " presets in use, active " +
               std::to_string(d.ucGetInfoByte(ulActivePreset) & 0x7F) + ", " +
               std::to_string(s->m_ulParameterFrames) + " parameter frames, " +
               (strExtra.empty() ? std::string() : strExtra + ", ") + std::to_string(s->m_ulRefused) +
               " refused";
    }

protected:
    // A reset unit's state for this device.
    virtual TState cMakeState(const CEmulatedDevice& d) const = 0;
    // The report of channel 0 to CHANNELS - 1.
    virtual std::vector<uint8_t> vecBuildChannelReport(const TState& s, int32_t lChannel) const = 0;
    // A device frame (channel -1) of the family's own; false for a method it does not hold.
    virtual bool bAnswerOwnFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                                 std::vector<CEmulatorFrame>& replies) = 0;
    // Whether a parameter frame the current settings took leaves the active preset modified.
    virtual bool bMarksPresetModified(const CEmulatorFrame&) const { return true; }
    // Takes a settings block of exactly its size into settings lSettings (0 current, 1-100 a preset);
    // false, nothing changed, when the unit refuses it.
    virtual bool bTakeBlock(TState& s, TImage& img, int32_t lSettings, int32_t lBlock, const uint8_t* p,
                            size_t ulSize) = 0;
    // After the current settings were stored into preset lPreset (0-99).
    virtual void vStored(TState&, int32_t) {}
    // Spoils a reply of the family's own layouts; by default the family has none.
    virtual ELayoutSpoil eSpoilOwnLayout(EKind eKind, CEmulatorFrame&) const
    {
        return eKind == EKind::eWrongSize                                     ? ELayoutSpoil::eNotMine
               : eKind == EKind::eWrongVersion || eKind == EKind::eOutOfRange ? ELayoutSpoil::eUnchanged
                                                                              : ELayoutSpoil::eNotMine;
    }

    int32_t lGetChannelCount(const CEmulatedDevice&) const override { return CHANNELS; }

    static int32_t lWordAt(const std::vector<uint8_t>& p, size_t ulOffset)
    {
        int32_t l = 0;
        bGetInt32At(p.data(), p.size(), ulOffset, l);
        return l;
    }

    // A request asked with the one word 0; refused otherwise.
    static bool bAsked(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f)
    {
        if (f.m_vecPayload.size() == 4 && lWordAt(f.m_vecPayload, 0) == 0)
            return true;
        Base::vRefuse(d, s, f, "a request {0} expected");
        return false;
    }

    void vSetInfoWord(CEmulatedDevice& d, size_t ulOffset, uint32_t ulValue) const
    {
        for (size_t i = 0; i < 4; ++i)
            d.vSetInfoByte(ulOffset + i, uint8_t(ulValue >> (8 * i)));
    }

    const SInfoFields m_sInfo;

private:
    void vAnswerFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override
    {
        if (f.m_lChannel >= CHANNELS)
        {
            Base::vRefuse(d, s, f, "no channel " + std::to_string(f.m_lChannel));
            return;
        }
        if (f.m_lChannel == -1)
        {
            if (f.m_lMethod == METHOD_REBOOT)
                return; // it expects no reply
            // A unit that keeps a wall-remote file (its state holds one).
            if constexpr (requires { s.m_cRemoteFile; })
            {
                std::string strRefusal;
                if (s.m_cRemoteFile.bAnswer(f, replies, strRefusal))
                {
                    if (!strRefusal.empty())
                        Base::vRefuse(d, s, f, strRefusal);
                    return;
                }
            }
            if (bAnswerOwnFrame(d, s, f, replies) || bAnswerSettingsFrame(d, s, f, replies) ||
                bAnswerPresetFrame(d, s, f, replies))
                return;
            CFamilyHandler::vHandleFrame(d, f, replies);
            return;
        }
        if (f.m_lChannel >= 0 && f.m_lObject == -1 && f.m_lMethod == EMU_DEVICE_INFO)
        {
            // The report of a channel, asked with the one word 0.
            if (f.m_vecPayload.size() != 4)
            {
                Base::vRefuse(d, s, f, "a channel report request of 4 bytes expected");
                return;
            }
            replies.emplace_back(f.m_lChannel, -1, EMU_DEVICE_INFO, vecBuildChannelReport(s, f.m_lChannel));
            return;
        }
        std::string strWhy;
        switch (s.m_cCurrent.eApplyParameterFrame(f, strWhy))
        {
        case TImage::EApply::eRefused:
            Base::vRefuse(d, s, f, strWhy);
            return;
        case TImage::EApply::eApplied:
        {
            ++s.m_ulParameterFrames;
            const uint8_t ucActive = d.ucGetInfoByte(m_sInfo.ulActivePreset);
            if (bMarksPresetModified(f) && (ucActive & 0x7F) != 0)
                d.vSetInfoByte(m_sInfo.ulActivePreset, uint8_t(ucActive | 0x80));
            break;
        }
        case TImage::EApply::eNotOurs:
            break;
        }
        CFamilyHandler::vHandleFrame(d, f, replies);
    }

    // The memory record and a settings block, read and written.
    bool bAnswerSettingsFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies)
    {
        const std::vector<uint8_t>& p = f.m_vecPayload;
        const size_t n = p.size();
        const int32_t w0 = lWordAt(p, 0);
        const int32_t w1 = lWordAt(p, 4);
        const std::string strRecord = std::to_string(TImage::RECORD_SIZE);
        switch (f.m_lMethod)
        {
        case METHOD_MEMORY_RECORD: // {settings 0-100}: {settings, record size, the record}
        {
            const TImage* img = n == 4 ? s.pcGetImage(w0) : nullptr;
            if (!img)
            {
                Base::vRefuse(d, s, f, "a record request {settings 0-100} expected");
                return true;
            }
            std::vector<uint8_t> v;
            vAppendInt32(v, w0);
            vAppendInt32(v, int32_t(TImage::RECORD_SIZE));
            v.insert(v.end(), img->m_vecRecord.begin(), img->m_vecRecord.end());
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
            return true;
        }
        case METHOD_SEND_MEMORY_RECORD: // {settings 0-100, record size, the record}; a preset is in use
        {
            TImage* img = n == 8 + TImage::RECORD_SIZE && w1 == int32_t(TImage::RECORD_SIZE)
                              ? s.pcGetImage(w0)
                              : nullptr;
            if (!img)
            {
                Base::vRefuse(d, s, f,
                              "a record {settings 0-100, " + strRecord + ", " + strRecord +
                                  " bytes} expected");
                return true;
            }
            std::copy(p.begin() + 8, p.end(), img->m_vecRecord.begin());
            if (w0 > 0)
                s.m_cPresets.vSetUsed(w0 - 1, true);
            replies.push_back(CEmulatorFrame::cMakeAck(f));
            return true;
        }
        case METHOD_SEND_BLOCK: // {settings 0-100, block, n, n bytes}: n is the block's size
        {
            const int32_t lLength = lWordAt(p, 8);
            TImage* img = s.pcGetImage(w0);
            const size_t ulBlock = TImage::ulGetBlockSize(w1);
            if (n < 12 || !img || ulBlock == 0 || lLength != int32_t(ulBlock) || n != 12 + ulBlock ||
                !bTakeBlock(s, *img, w0, w1, p.data() + 12, ulBlock))
            {
                Base::vRefuse(d, s, f,
                              "a block {settings 0-100, block 0-" + std::to_string(TImage::BLOCKS - 1) +
                                  ", its size, the block} expected");
                return true;
            }
            replies.push_back(CEmulatorFrame::cMakeAck(f));
            return true;
        }
        default:
            return false;
        }
    }

    // Presets, names, links, lock and the start of a send.
    bool bAnswerPresetFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                            std::vector<CEmulatorFrame>& replies)
    {
        constexpr size_t NAME = TImage::REC_NAME_SIZE;
        constexpr size_t CHANNEL_NAMES = 12 * size_t(CHANNELS);
        constexpr size_t STORE_SIZE = 8 + NAME + CHANNEL_NAMES + TImage::REC_LINKS_SIZE + 1;
        const std::vector<uint8_t>& p = f.m_vecPayload;
        const size_t n = p.size();
        const int32_t w0 = lWordAt(p, 0);
        const int32_t w1 = lWordAt(p, 4);
        auto ack = [&] { replies.push_back(CEmulatorFrame::cMakeAck(f)); };
        auto refused = [&](const std::string& strWhy)
        {
            Base::vRefuse(d, s, f, strWhy);
            return true;
        };
        auto bPreset = [&](size_t ulSize, const char* pszWhat)
        {
            if (n == ulSize && s.m_cPresets.bIsSlot(w0))
                return true;
            Base::vRefuse(d, s, f,
                          std::string(pszWhat) + " {preset 0-99, ...} of " + std::to_string(ulSize) +
                              " bytes expected");
            return false;
        };
        const uint8_t ucActive = d.ucGetInfoByte(m_sInfo.ulActivePreset) & 0x7F;
        switch (f.m_lMethod)
        {
        case METHOD_NAME: // {50, 50 bytes}: the block keeps 49 characters and a zero
            if (n != 54 || w0 != 50)
                return refused("a name {50, 50 bytes} expected");
            d.vSetName(std::string(p.begin() + 4, std::find(p.begin() + 4, p.begin() + 53, uint8_t{0})));
            ack();
            return true;
        case METHOD_STORE_PRESET:
        {
            // {preset, length, slot name, channel names, links, routing mode}: the current settings
            // become the preset with these names; a used slot keeps its recall flags, a new one has none.
            if (!bPreset(STORE_SIZE, "a preset store"))
                return true;
            if (w1 != int32_t(STORE_SIZE - 8))
                return refused("a store's length word of " + std::to_string(STORE_SIZE - 8) + " expected");
            TImage& dst = s.m_acPresets[size_t(w0)];
            const uint32_t ulFlags = s.m_cPresets.bIsUsed(w0) ? dst.ulGetRecallFlags() : 0;
            dst = s.m_cCurrent;
            dst.vSetRecordWord(TImage::REC_RECALL_FLAGS, ulFlags);
            auto at = [&](size_t ulOffset) { return dst.m_vecRecord.begin() + std::ptrdiff_t(ulOffset); };
            std::copy_n(p.begin() + 8, NAME, at(0));
            dst.m_vecRecord[NAME - 1] = 0;
            std::copy_n(p.begin() + std::ptrdiff_t(8 + NAME), CHANNEL_NAMES, at(TImage::REC_CHANNEL_NAMES));
            std::copy_n(p.begin() + std::ptrdiff_t(8 + NAME + CHANNEL_NAMES), TImage::REC_LINKS_SIZE,
                        at(TImage::REC_LINKS));
            dst.m_vecRecord[TImage::REC_ROUTING_MODE] = p[STORE_SIZE - 1];
            s.m_cPresets.vSetUsed(w0, true);
            vStored(s, w0);
            d.vSetInfoByte(m_sInfo.ulActivePreset, uint8_t(w0 + 1));
            ack();
            return true;
        }
        case METHOD_RECALL_PRESET:
            if (n != 4 || !s.bRecallPreset(w0))
                return refused("no preset in use " + std::to_string(w0));
            d.vSetInfoByte(m_sInfo.ulActivePreset, uint8_t(w0 + 1));
            d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": preset " + std::to_string(w0 + 1) +
                   " recalled");
            ack();
            return true;
        case METHOD_DELETE_PRESET:
            if (!bPreset(4, "a preset delete"))
                return true;
            s.m_cPresets.vSetUsed(w0, false);
            s.m_acPresets[size_t(w0)].vSetName("Preset " + std::to_string(w0 + 1));
            s.m_acPresets[size_t(w0)].vSetRecordWord(TImage::REC_RECALL_FLAGS, 0);
            if (ucActive == w0 + 1)
                d.vSetInfoByte(m_sInfo.ulActivePreset, 0);
            ack();
            return true;
        case METHOD_RENAME_PRESET: // {preset, 64, 64 bytes}
            if (!bPreset(8 + NAME, "a preset name"))
                return true;
            if (w1 != int32_t(NAME))
                return refused("a name's length word of " + std::to_string(NAME) + " expected");
            std::copy_n(p.begin() + 8, NAME, s.m_acPresets[size_t(w0)].m_vecRecord.begin());
            s.m_acPresets[size_t(w0)].m_vecRecord[NAME - 1] = 0;
            ack();
            return true;
        case METHOD_RECALL_OPTIONS: // {preset, recall flags}
            if (!bPreset(8, "recall options"))
                return true;
            s.m_acPresets[size_t(w0)].vSetRecordWord(TImage::REC_RECALL_FLAGS, uint32_t(w1));
            ack();
            return true;
        case METHOD_PRESETS_IN_USE:
            if (bAsked(d, s, f))
                replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s.m_cPresets.vecBuildUsedReply());
            return true;
        case METHOD_CHANNEL_NAMES: // {names + 1, 12 bytes a channel, routing mode}
            if (n != 4 + CHANNEL_NAMES + 1 || w0 != int32_t(CHANNEL_NAMES + 1))
                return refused("channel names {" + std::to_string(CHANNEL_NAMES + 1) + ", " +
                               std::to_string(CHANNEL_NAMES) + " bytes, routing mode} expected");
            std::copy_n(p.begin() + 4, CHANNEL_NAMES,
                        s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(TImage::REC_CHANNEL_NAMES));
            s.m_cCurrent.m_vecRecord[TImage::REC_ROUTING_MODE] = p[4 + CHANNEL_NAMES];
            ack();
            return true;
        case METHOD_LINKS: // one byte a channel
            if (n != size_t(CHANNELS))
                return refused(std::to_string(CHANNELS) + " link bytes expected");
            std::copy_n(p.begin(), CHANNELS,
                        s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(TImage::REC_LINKS));
            ack();
            return true;
        case METHOD_LOCK:
        case METHOD_RESTRICTIONS:
            if (n != 4)
                return refused("one word expected");
            vSetInfoWord(d, f.m_lMethod == METHOD_LOCK ? m_sInfo.ulLockWord : m_sInfo.ulRestrictions,
                         uint32_t(w0));
            ack();
            return true;
        case METHOD_SEND_START:
            if (bAsked(d, s, f))
                ack();
            return true;
        default:
            return false;
        }
    }

    CReplyFaults::ELayoutSpoil eSpoilReplyLayout(EKind eKind, CEmulatorFrame& f) const final
    {
        std::vector<uint8_t>& p = f.m_vecPayload;
        const bool bDevice = f.m_lChannel == -1;
        const int32_t m = f.m_lMethod;
        switch (eKind)
        {
        case EKind::eWrongSize:
            if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8)
                vPutUInt32At(p, 4, uint32_t(2 * TImage::RECORD_SIZE));
            else if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
                vPutUInt32At(p, 0, 200); // more flags than the payload holds, and than the unit has
            else
                return eSpoilOwnLayout(eKind, f);
            return ELayoutSpoil::eChanged;
        case EKind::eWrongVersion:
            if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8 + TImage::RECORD_SIZE)
                p[8 + TImage::REC_MEM_VERSION] = 0xFF;
            else if (bDevice && m == EMU_DEVICE_INFO && p.size() >= 8 + m_sInfo.ulFirmware + 4)
                vPutUInt32At(p, 8 + m_sInfo.ulFirmware, 0xFFFFFFFFu);
            else
                return eSpoilOwnLayout(eKind, f);
            return ELayoutSpoil::eChanged;
        case EKind::eOutOfRange:
            if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
                vPutUInt32At(p, 0, 101);
            else if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 4)
                vPutUInt32At(p, 0, 200); // a preset no unit has
            else if (bDevice && m == EMU_DEVICE_INFO && p.size() >= 8 + m_sInfo.ulActivePreset + 1)
                p[8 + m_sInfo.ulActivePreset] = 127; // preset 127 of 100
            else
                return eSpoilOwnLayout(eKind, f);
            return ELayoutSpoil::eChanged;
        default:
            return eSpoilOwnLayout(eKind, f);
        }
    }

    int32_t m_lRefuseFirmwareBlock = -1;
};
