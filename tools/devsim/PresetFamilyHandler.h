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
// The family gives its state (TState: m_cPresets, pcGetImage(0 current, 1- presets), m_ulParameterFrames,
// m_ulRefused, m_strLastRefusal, bRecallPreset(preset), vecBuildStatus(); m_cRemoteFile, a
// CEmulatedRemoteFile, where the unit keeps a wall-remote file; m_ulReadBacksSent where it counts the
// channel reports; pucGetRecord(settings) where the memory records stand beside the images rather
// than in them, m_vecRecord), its settings image (TImage: eApplyParameterFrame, ulGetBlockSize;
// CHANNELS and the record's REC_ fields where the defaults of SPresetRules come from the image), the
// fields of its information block (SInfoFields), the record's fields and the rules where its units
// differ from the others (SPresetRules), and answers the hooks below. Its tables stay in its own folder.

#include "EmuObjectForms.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "StatefulFamilyHandler.h"

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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
    static constexpr size_t CHANNEL_NAME_SIZE = 12;

    // Offsets in the information block (after the model word and the spare word of the 104 reply).
    struct SInfoFields
    {
        size_t ulFirmware = 0;     // the firmware version word
        size_t ulLockWord = 0;     // the lock word (131)
        size_t ulRestrictions = 0; // the restriction flags (133)
        size_t ulActivePreset = 0; // the active preset (SPresetRules), bit 7 modified
    };

    // How the presets in use (118), the start of a settings send (124), a memory record (119) and a
    // channel report are asked: with the one word 0; with one word of any value; or with whatever the
    // unit reads (nothing, or the record's index).
    enum class EAsk
    {
        eWordZero,
        eOneWord,
        eAnything,
    };
    // How a name sent to the unit is kept: the bytes as they came (a preset's own name with its last
    // byte zero), or as text: up to its first zero, at most the field less one, the rest zero.
    enum class ENames
    {
        eAsSent,
        eAsText,
    };

    // The memory record's fields and what the units of one family do their own way.
    struct SPresetRules
    {
        static constexpr size_t NO_FIELD = SIZE_MAX;

        size_t ulRecordSize = 0;
        size_t ulNameSize = 0;     // the name at the record's start
        size_t ulChannelNames = 0; // the channel names, CHANNEL_NAME_SIZE bytes each
        size_t ulChannelNameCount = 0;
        size_t ulLinks = 0; // a link byte a channel
        size_t ulLinkCount = 0;
        // The link bytes a links message (127) carries, when fewer than the record holds (the first
        // ones; a record with several link arrays is sent its first array only); 0: ulLinkCount.
        size_t ulLinkMessageCount = 0;
        size_t ulRoutingMode = NO_FIELD; // NO_FIELD: neither the record nor the store carries one
        size_t ulRecallFlags = 0;        // the recall flags word
        size_t ulMemVersion = 0;         // the record's version byte
        // The active preset byte shows preset n (from 0) as n + ucFirstPreset, and none as ucNoPreset.
        uint8_t ucFirstPreset = 1;
        uint8_t ucNoPreset = 0;
        EAsk eAsk = EAsk::eWordZero;
        ENames eStoredNames = ENames::eAsSent;  // the names a store carries
        ENames eNewName = ENames::eAsSent;      // the name of a rename
        bool bAcknowledgesUnusedRecall = false; // else a recall of an unused preset is refused
        bool bDeleteRenames = true;             // a deleted preset is "Preset n" again, without recall flags
        bool bUnusedKeepsRecallFlags = false;   // a store into an unused slot keeps the slot's flags
        bool bLockAnsweredWithWord = false;     // 131 is answered with the word now held, not an ack
        bool bFirmwareRefusalOnce = true;       // a refused firmware block is refused once only
        // Shared methods the unit does not hold: the generic device keeps and acknowledges them.
        std::vector<int32_t> vecNotHeld;
    };

    // The record's fields where the image holds the record (TImage::REC_ and CHANNELS).
    static SPresetRules cImageRules()
    {
        SPresetRules r;
        r.ulRecordSize = TImage::RECORD_SIZE;
        r.ulNameSize = TImage::REC_NAME_SIZE;
        r.ulChannelNames = TImage::REC_CHANNEL_NAMES;
        r.ulChannelNameCount = size_t(TImage::CHANNELS);
        r.ulLinks = TImage::REC_LINKS;
        r.ulLinkCount = TImage::REC_LINKS_SIZE;
        r.ulRoutingMode = TImage::REC_ROUTING_MODE;
        r.ulRecallFlags = TImage::REC_RECALL_FLAGS;
        r.ulMemVersion = TImage::REC_MEM_VERSION;
        return r;
    }

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    CPresetFamilyHandler(const SInfoFields& sInfo, int32_t lRefuseFirmwareBlock,
                         SPresetRules sRules = cImageRules())
        : m_sInfo(sInfo), m_sRules(std::move(sRules)), m_lRefuseFirmwareBlock(lRefuseFirmwareBlock)
    {
    }

    void vInitDevice(CEmulatedDevice& d) override
    {
        CFamilyHandler::vInitDevice(d);
        d.m_cFirmwareRefusal.m_lBlock = m_lRefuseFirmwareBlock;
        d.m_cFirmwareRefusal.m_bOnce = m_sRules.bFirmwareRefusalOnce;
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

    // The current settings stored as preset lPreset (from 0), as a store (114) asks it: pSent holds
    // what follows its preset and length words (name, channel names, links[, routing mode]). A used
    // slot keeps its recall flags. False, nothing changed, for a slot the unit does not have.
    static bool bStoreCurrent(TState& s, const SPresetRules& R, int32_t lPreset, const uint8_t* pSent)
    {
        if (!s.m_cPresets.bIsSlot(lPreset))
            return false;
        const size_t NAME = R.ulNameSize;
        const uint32_t ulFlags = s.m_cPresets.bIsUsed(lPreset) || R.bUnusedKeepsRecallFlags
                                     ? ulRecordWord(pucRecord(s, lPreset + 1), R.ulRecallFlags)
                                     : 0;
        *s.pcGetImage(lPreset + 1) = *s.pcGetImage(0);
        uint8_t* pDst = pucRecord(s, lPreset + 1);
        std::memmove(pDst, pucRecord(s, 0), R.ulRecordSize);
        vPutRecordWord(pDst, R.ulRecallFlags, ulFlags);
        vTakeName(pDst, pSent, NAME, R.eStoredNames);
        pDst[NAME - 1] = 0;
        for (size_t c = 0; c < R.ulChannelNameCount; ++c)
            vTakeName(pDst + R.ulChannelNames + CHANNEL_NAME_SIZE * c, pSent + NAME + CHANNEL_NAME_SIZE * c,
                      CHANNEL_NAME_SIZE, R.eStoredNames);
        const size_t ulLinks = NAME + CHANNEL_NAME_SIZE * R.ulChannelNameCount;
        std::copy_n(pSent + ulLinks, R.ulLinkCount, pDst + R.ulLinks);
        if (R.ulRoutingMode != SPresetRules::NO_FIELD)
            pDst[R.ulRoutingMode] = pSent[ulLinks + R.ulLinkCount];
        s.m_cPresets.vSetUsed(lPreset, true);
        return true;
    }

protected:
    // A reset unit's state for this device.
    virtual TState cMakeState(const CEmulatedDevice& d) const = 0;
    // The report of a channel the unit has.
    virtual std::vector<uint8_t> vecBuildChannelReport(const TState& s, int32_t lChannel) const = 0;
    // A device frame (channel -1) of the family's own; false for a method it does not hold.
    virtual bool bAnswerOwnFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                                 std::vector<CEmulatorFrame>& replies) = 0;
    // A frame on a channel of the family's own, asked before the parameter frames; false for none.
    virtual bool bAnswerOwnChannelFrame(CEmulatedDevice&, TState&, const CEmulatorFrame&,
                                        std::vector<CEmulatorFrame>&)
    {
        return false;
    }
    // Whether a parameter frame the current settings took leaves the active preset modified.
    virtual bool bMarksPresetModified(const CEmulatorFrame&) const { return true; }
    // After the current settings took a parameter frame: the unit changes the channels its link masks
    // tie to the addressed one itself (the program sends the addressed channel's frame only). Nothing
    // by default; a family with in-unit links gives them (CEmuLinkedChannels).
    virtual void vApplyToLinked(TState&, const CEmulatorFrame&) {}
    // Takes a settings block of exactly its size into settings lSettings (0 current, 1- a preset);
    // false, nothing changed, when the unit refuses it.
    virtual bool bTakeBlock(TState& s, TImage& img, int32_t lSettings, int32_t lBlock, const uint8_t* p,
                            size_t ulSize) = 0;
    // After the current settings were stored into preset lPreset (from 0).
    virtual void vStored(TState&, int32_t) {}
    // Spoils a reply of the family's own layouts; by default the family has none.
    virtual ELayoutSpoil eSpoilOwnLayout(EKind eKind, CEmulatorFrame&) const
    {
        return eKind == EKind::eWrongSize                                     ? ELayoutSpoil::eNotMine
               : eKind == EKind::eWrongVersion || eKind == EKind::eOutOfRange ? ELayoutSpoil::eUnchanged
                                                                              : ELayoutSpoil::eNotMine;
    }

    int32_t lGetChannelCount(const CEmulatedDevice& d) const override
    {
        if constexpr (requires { TImage::CHANNELS; })
            return TImage::CHANNELS;
        else
            return CFamilyHandler::lGetChannelCount(d);
    }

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

    // A section of a preset read where the unit answers {preset (from 0), section, length, the
    // section's objects packed}: {preset, section} asked, with nothing after it unless the unit reads
    // only what it needs (EAsk::eAnything); a slot or section the unit does not have is refused.
    bool bAnswerSectionRead(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                            std::vector<CEmulatorFrame>& replies) const
    {
        const std::vector<uint8_t>& p = f.m_vecPayload;
        const int32_t lPreset = lWordAt(p, 0);
        const int32_t lSection = lWordAt(p, 4);
        const bool bAsk = m_sRules.eAsk == EAsk::eAnything ? p.size() >= 8 : p.size() == 8;
        const TImage* img = bAsk && s.m_cPresets.bIsSlot(lPreset) ? s.pcGetImage(lPreset + 1) : nullptr;
        if (!img || img->ulGetBlockSize(lSection) == 0)
        {
            Base::vRefuse(d, s, f, "a section {preset, section} the unit has expected");
            return true;
        }
        const std::vector<uint8_t> vecData = img->vecPackSection(lSection);
        std::vector<uint8_t> v;
        vAppendInt32(v, lPreset);
        vAppendInt32(v, lSection);
        vAppendInt32(v, int32_t(vecData.size()));
        v.insert(v.end(), vecData.begin(), vecData.end());
        if constexpr (requires { s.m_ulSectionsSent; })
            ++s.m_ulSectionsSent;
        replies.emplace_back(-1, 0, f.m_lMethod, std::move(v));
        return true;
    }

    // The memory record of settings lSettings (0 current, 1- presets); null for none.
    static uint8_t* pucRecord(TState& s, int32_t lSettings)
    {
        if constexpr (requires { s.pucGetRecord(lSettings); })
            return s.pucGetRecord(lSettings);
        else
        {
            TImage* img = s.pcGetImage(lSettings);
            return img ? img->m_vecRecord.data() : nullptr;
        }
    }

    const SInfoFields m_sInfo;
    const SPresetRules m_sRules;

private:
    // The active preset byte for preset lPreset (from 0), and whether a byte names one.
    uint8_t ucActiveByte(int32_t lPreset) const { return uint8_t(lPreset + m_sRules.ucFirstPreset); }
    bool bNamesPreset(uint8_t ucActive) const
    {
        return m_sRules.ucNoPreset == 0 ? (ucActive & 0x7F) != 0 : ucActive != m_sRules.ucNoPreset;
    }
    bool bHolds(int32_t lMethod) const
    {
        return std::find(m_sRules.vecNotHeld.begin(), m_sRules.vecNotHeld.end(), lMethod) ==
               m_sRules.vecNotHeld.end();
    }
    // The request of 118 and 124 as the family's unit checks it.
    bool bAskedAsHeld(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f) const
    {
        switch (m_sRules.eAsk)
        {
        case EAsk::eWordZero:
            return bAsked(d, s, f);
        case EAsk::eOneWord:
            if (f.m_vecPayload.size() == 4)
                return true;
            Base::vRefuse(d, s, f, "a request of one word expected");
            return false;
        case EAsk::eAnything:
            break;
        }
        return true;
    }
    static uint32_t ulRecordWord(const uint8_t* pRecord, size_t ulOffset)
    {
        uint32_t ul = 0;
        for (size_t i = 0; i < 4; ++i)
            ul |= uint32_t(pRecord[ulOffset + i]) << (8 * i);
        return ul;
    }
    static void vPutRecordWord(uint8_t* pRecord, size_t ulOffset, uint32_t ulValue)
    {
        for (size_t i = 0; i < 4; ++i)
            pRecord[ulOffset + i] = uint8_t(ulValue >> (8 * i));
    }
    // A name field of ulSize bytes taken from what the program sent.
    static void vTakeName(uint8_t* pField, const uint8_t* pSent, size_t ulSize, ENames eNames)
    {
        if (eNames == ENames::eAsSent)
        {
            std::copy_n(pSent, ulSize, pField);
            return;
        }
        std::fill_n(pField, ulSize, uint8_t{0});
        std::copy_n(pSent, std::min(strnlen(reinterpret_cast<const char*>(pSent), ulSize), ulSize - 1),
                    pField);
    }

    void vAnswerFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override
    {
        if (f.m_lChannel >= this->lGetChannelCount(d))
        {
            Base::vRefuse(d, s, f, "no channel " + std::to_string(f.m_lChannel));
            return;
        }
        if (f.m_lChannel == -1)
        {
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
            if (bAnswerOwnFrame(d, s, f, replies))
                return;
            if (f.m_lMethod == METHOD_REBOOT)
                return; // it expects no reply
            if (bHolds(f.m_lMethod) &&
                (bAnswerSettingsFrame(d, s, f, replies) || bAnswerPresetFrame(d, s, f, replies)))
                return;
            CFamilyHandler::vHandleFrame(d, f, replies);
            return;
        }
        if (f.m_lChannel >= 0 && f.m_lObject == -1 && f.m_lMethod == EMU_DEVICE_INFO)
        {
            // The report of a channel.
            if (m_sRules.eAsk == EAsk::eWordZero && f.m_vecPayload.size() != 4)
            {
                Base::vRefuse(d, s, f, "a channel report request of 4 bytes expected");
                return;
            }
            if constexpr (requires { s.m_ulReadBacksSent; })
                ++s.m_ulReadBacksSent;
            replies.emplace_back(f.m_lChannel, -1, EMU_DEVICE_INFO, vecBuildChannelReport(s, f.m_lChannel));
            return;
        }
        if (f.m_lChannel >= 0 && bAnswerOwnChannelFrame(d, s, f, replies))
            return;
        std::string strWhy;
        switch (s.pcGetImage(0)->eApplyParameterFrame(f, strWhy))
        {
        case EEmuApply::eRefused:
            Base::vRefuse(d, s, f, strWhy);
            return;
        case EEmuApply::eApplied:
        {
            ++s.m_ulParameterFrames;
            vApplyToLinked(s, f);
            const uint8_t ucActive = d.ucGetInfoByte(m_sInfo.ulActivePreset);
            if (bMarksPresetModified(f) && bNamesPreset(ucActive))
                d.vSetInfoByte(m_sInfo.ulActivePreset, uint8_t(ucActive | 0x80));
            break;
        }
        case EEmuApply::eNotOurs:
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
        const size_t ulRecord = m_sRules.ulRecordSize;
        const std::string strRecord = std::to_string(ulRecord);
        switch (f.m_lMethod)
        {
        case METHOD_MEMORY_RECORD: // {settings}: {settings, record size, the record}
        {
            const bool bAsk = m_sRules.eAsk == EAsk::eAnything ? n >= 4 : n == 4;
            const uint8_t* pRecord = bAsk ? pucRecord(s, w0) : nullptr;
            if (!pRecord)
            {
                Base::vRefuse(d, s, f, "a record request {settings} expected");
                return true;
            }
            std::vector<uint8_t> v;
            vAppendInt32(v, w0);
            vAppendInt32(v, int32_t(ulRecord));
            v.insert(v.end(), pRecord, pRecord + ulRecord);
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
            return true;
        }
        case METHOD_SEND_MEMORY_RECORD: // {settings, record size, the record}; a preset is in use
        {
            uint8_t* pRecord = n == 8 + ulRecord && w1 == int32_t(ulRecord) ? pucRecord(s, w0) : nullptr;
            if (!pRecord)
            {
                Base::vRefuse(d, s, f,
                              "a record {settings, " + strRecord + ", " + strRecord + " bytes} expected");
                return true;
            }
            std::copy(p.begin() + 8, p.end(), pRecord);
            if (w0 > 0)
                s.m_cPresets.vSetUsed(w0 - 1, true);
            replies.push_back(CEmulatorFrame::cMakeAck(f));
            return true;
        }
        case METHOD_SEND_BLOCK: // {settings, block, n, n bytes}: n is the block's size
        {
            const int32_t lLength = lWordAt(p, 8);
            TImage* img = s.pcGetImage(w0);
            const size_t ulBlock = img ? img->ulGetBlockSize(w1) : 0;
            if (n < 12 || ulBlock == 0 || lLength != int32_t(ulBlock) || n != 12 + ulBlock ||
                !bTakeBlock(s, *img, w0, w1, p.data() + 12, ulBlock))
            {
                Base::vRefuse(d, s, f, "a block {settings, block, its size, the block} expected");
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
        const SPresetRules& R = m_sRules;
        const size_t NAME = R.ulNameSize;
        const size_t CHANNEL_NAMES = CHANNEL_NAME_SIZE * R.ulChannelNameCount;
        const size_t ROUTING = R.ulRoutingMode == SPresetRules::NO_FIELD ? 0 : 1;
        const size_t STORE_SIZE = 8 + NAME + CHANNEL_NAMES + R.ulLinkCount + ROUTING;
        const std::vector<uint8_t>& p = f.m_vecPayload;
        const size_t n = p.size();
        const int32_t w0 = lWordAt(p, 0);
        const int32_t w1 = lWordAt(p, 4);
        const std::string strWho = "device " + std::to_string(d.m_ulIndex + 1);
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
                          std::string(pszWhat) + " {preset, ...} of " + std::to_string(ulSize) +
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
            // {preset, length, slot name, channel names, links[, routing mode]}: the current settings
            // become the preset with these names; a used slot keeps its recall flags.
            if (!bPreset(STORE_SIZE, "a preset store"))
                return true;
            if (w1 != int32_t(STORE_SIZE - 8))
                return refused("a store's length word of " + std::to_string(STORE_SIZE - 8) + " expected");
            bStoreCurrent(s, R, w0, p.data() + 8);
            vStored(s, w0);
            d.vSetInfoByte(m_sInfo.ulActivePreset, ucActiveByte(w0));
            d.vLog(strWho + ": stored preset " + std::to_string(w0 + 1));
            ack();
            return true;
        }
        case METHOD_RECALL_PRESET:
            if (n != 4 || !s.m_cPresets.bIsSlot(w0))
                return refused("a recall {preset} expected");
            if (!s.bRecallPreset(w0))
            {
                if (!R.bAcknowledgesUnusedRecall)
                    return refused("no preset in use " + std::to_string(w0));
                d.vLog(strWho + ": preset " + std::to_string(w0 + 1) + " is empty; nothing recalled");
                ack();
                return true;
            }
            d.vSetInfoByte(m_sInfo.ulActivePreset, ucActiveByte(w0));
            d.vLog(strWho + ": preset " + std::to_string(w0 + 1) + " recalled");
            ack();
            return true;
        case METHOD_DELETE_PRESET:
            if (!bPreset(4, "a preset delete"))
                return true;
            s.m_cPresets.vSetUsed(w0, false);
            if (R.bDeleteRenames)
            {
                const std::string strName = "Preset " + std::to_string(w0 + 1);
                uint8_t* pRecord = pucRecord(s, w0 + 1);
                vTakeName(pRecord, reinterpret_cast<const uint8_t*>(strName.c_str()), NAME, ENames::eAsText);
                vPutRecordWord(pRecord, R.ulRecallFlags, 0);
            }
            if (ucActive == ucActiveByte(w0))
                d.vSetInfoByte(m_sInfo.ulActivePreset, R.ucNoPreset);
            d.vLog(strWho + ": deleted preset " + std::to_string(w0 + 1));
            ack();
            return true;
        case METHOD_RENAME_PRESET: // {preset, name size, name}
        {
            if (!bPreset(8 + NAME, "a preset name"))
                return true;
            if (w1 != int32_t(NAME))
                return refused("a name's length word of " + std::to_string(NAME) + " expected");
            uint8_t* pRecord = pucRecord(s, w0 + 1);
            vTakeName(pRecord, p.data() + 8, NAME, R.eNewName);
            pRecord[NAME - 1] = 0;
            ack();
            return true;
        }
        case METHOD_RECALL_OPTIONS: // {preset, recall flags}
            if (!bPreset(8, "recall options"))
                return true;
            vPutRecordWord(pucRecord(s, w0 + 1), R.ulRecallFlags, uint32_t(w1));
            ack();
            return true;
        case METHOD_PRESETS_IN_USE:
            if (bAskedAsHeld(d, s, f))
                replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s.m_cPresets.vecBuildUsedReply());
            return true;
        case METHOD_CHANNEL_NAMES: // {names[ + 1], 12 bytes a channel[, routing mode]}
        {
            if (n != 4 + CHANNEL_NAMES + ROUTING || w0 != int32_t(CHANNEL_NAMES + ROUTING))
                return refused("channel names {" + std::to_string(CHANNEL_NAMES + ROUTING) + ", " +
                               std::to_string(CHANNEL_NAMES) + " bytes" +
                               (ROUTING ? ", routing mode}" : "}") + " expected");
            uint8_t* pRecord = pucRecord(s, 0);
            std::copy_n(p.begin() + 4, CHANNEL_NAMES, pRecord + R.ulChannelNames);
            if (ROUTING)
                pRecord[R.ulRoutingMode] = p[4 + CHANNEL_NAMES];
            ack();
            return true;
        }
        case METHOD_LINKS: // one byte a channel
        {
            const size_t ulSent = R.ulLinkMessageCount != 0 ? R.ulLinkMessageCount : R.ulLinkCount;
            if (n != ulSent)
                return refused(std::to_string(ulSent) + " link bytes expected");
            std::copy_n(p.begin(), ulSent, pucRecord(s, 0) + R.ulLinks);
            ack();
            return true;
        }
        case METHOD_LOCK:
        case METHOD_RESTRICTIONS:
            if (n != 4)
                return refused("one word expected");
            vSetInfoWord(d, f.m_lMethod == METHOD_LOCK ? m_sInfo.ulLockWord : m_sInfo.ulRestrictions,
                         uint32_t(w0));
            if (f.m_lMethod == METHOD_LOCK && R.bLockAnsweredWithWord)
                replies.push_back(CEmulatorFrame::cMakeReply(f, w0));
            else
                ack();
            return true;
        case METHOD_SEND_START:
            if (bAskedAsHeld(d, s, f))
                ack();
            return true;
        default:
            return false;
        }
    }

protected:
    // The shared layouts (the memory record, the presets in use, the information block), then the
    // family's own (eSpoilOwnLayout). A family whose replies follow other rules answers it itself.
    CReplyFaults::ELayoutSpoil eSpoilReplyLayout(EKind eKind, CEmulatorFrame& f) const override
    {
        std::vector<uint8_t>& p = f.m_vecPayload;
        const bool bDevice = f.m_lChannel == -1;
        const int32_t m = f.m_lMethod;
        const size_t ulRecord = m_sRules.ulRecordSize;
        switch (eKind)
        {
        case EKind::eWrongSize:
            if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8)
                vPutUInt32At(p, 4, uint32_t(2 * ulRecord));
            else if (bDevice && m == METHOD_PRESETS_IN_USE && p.size() >= 4)
                vPutUInt32At(p, 0, 200); // more flags than the payload holds, and than the unit has
            else
                return eSpoilOwnLayout(eKind, f);
            return ELayoutSpoil::eChanged;
        case EKind::eWrongVersion:
            if (bDevice && m == METHOD_MEMORY_RECORD && p.size() >= 8 + ulRecord)
                p[8 + m_sRules.ulMemVersion] = 0xFF;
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

private:
    int32_t m_lRefuseFirmwareBlock = -1;
};
