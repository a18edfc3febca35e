/*
 * Answers the requests that are particular to a K37 unit and produces the frames such a unit sends
 * by itself. The preset base class is configured with the rules and info offsets given here, and
 * this class supplies the K37 state, section, link and report steps. Requests read or change the
 * device's info block and its CK37DeviceState, then add replies to a list. The front-panel
 * functions change the same state but return their frames to the caller, after the unit's active
 * reply fault has been applied to them.
 */
#include "families/k37/K37FamilyHandler.h"

#include "EmuByteReader.h"
#include "EmuLinkedChannels.h"
#include "EmuRequestChecks.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FirmwareReceiver.h"
#include "families/k37/K37ReplyLayouts.h"
#include "families/k37/K37ModelInfo.h"

#include <algorithm>

namespace
{
using Bytes = std::vector<uint8_t>;

// Device-level methods of the K37 unit.
enum : int32_t
{
    // 115, 131 and 132 serve here only for frames the unit sends by itself; bAnswerOwnFrame
    // handles the other methods.
    K37_RECALL_PRESET = 115,
    K37_READ_SECTION = 120,
    K37_SAMPLE_RATE = 121,
    K37_CALIBRATION = 128,
    K37_SET_CALIBRATION = 129,
    K37_AES_SETUP = 130,
    K37_LOCK_CODE = 131,
    K37_NEW_CROSSOVER = 132,
    K37_GET_GAINS = 136,
    K37_GET_MUTES = 139,
};

// The low 16 bits of the lock word are the PIN, and zero there means unlocked. Bit 16 lets recalls
// through a lock: 0x000004D2 (PIN 1234) blocks a front-panel recall, 0x000104D2 permits it.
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
    // The image stores the matrix as [input][output] but the table runs output by output, hence
    // the swapped loops. Entry o * 4 + k holds input k to output o, so input C (2) to output 3 (2)
    // is entry 10.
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
    // Uses the same layout function that eSpoilReplyLayout gives for replies, so one fault setting
    // treats both kinds of frame alike.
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

CK37FamilyHandler::CK37FamilyHandler()
    : CPresetFamilyHandler({INFO_FIRMWARE, INFO_LOCK_CODE, INFO_LOCK_OPTIONS, INFO_PRESET_FLAGS}, -1,
                           cRules())
{
}

// Delegates first, so the offsets and rules are stated in one place, then hands the faults to the
// base.
CK37FamilyHandler::CK37FamilyHandler(const CReplyFaults& cFaults) : CK37FamilyHandler()
{
    vSetInitialReplyFaults(cFaults);
}

// Runs while the base class is still waiting for its arguments, so it must not use any state of
// the object.
CK37FamilyHandler::SPresetRules CK37FamilyHandler::cRules()
{
    using R = CK37MemoryRecord;
    SPresetRules r;
    r.ulRecordSize = R::SIZE;
    r.ulNameSize = R::NAME_SIZE;
    r.ulChannelNames = R::CHANNEL_NAMES_OFFSET;
    r.ulChannelNameCount = CK37ModelInfo::CHANNELS;
    r.ulLinks = R::LINKS_OFFSET;
    r.ulLinkCount = CK37ModelInfo::CHANNELS;
    r.ulRoutingMode = R::ROUTING_MODE_OFFSET;
    r.ulRecallFlags = R::RECALL_FLAGS_OFFSET;
    r.ulMemVersion = R::VERSION_OFFSET;
    // The unit reads of a request only what it needs, keeps the names of a store and a rename as
    // text, acknowledges the recall of an unused preset (nothing changes), keeps a slot's recall
    // flags whether it was used or not, and answers a new lock word with the word it now holds. A
    // firmware block a test makes it refuse stays refused until the test lifts it.
    r.eAsk = EAsk::eAnything;
    r.eStoredNames = ENames::eAsText;
    r.eNewName = ENames::eAsText;
    r.bAcknowledgesUnusedRecall = true;
    r.bUnusedKeepsRecallFlags = true;
    r.bLockAnsweredWithWord = true;
    r.bFirmwareRefusalOnce = false;
    return r;
}

void CK37FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CPresetFamilyHandler::vInitDevice(d);
    // Written after the base has initialised the device, so the model's default rate is what
    // remains in the info block.
    vPutUInt32At(d.m_vecInfo, INFO_SAMPLE_RATE, CK37ModelInfo::ulGetDefaultSampleRate(d.m_lModel));
}

CK37DeviceState CK37FamilyHandler::cMakeState(const CEmulatedDevice& d) const
{
    CK37DeviceState s;
    // The second argument differs per device: index 0 gets 1001, index 2 gets 1003.
    s.vInit(d.m_lModel, 1001 + d.m_ulIndex, d.m_ulMeterLevel);
    return s;
}

std::vector<uint8_t> CK37FamilyHandler::vecBuildChannelReport(const CK37DeviceState& s,
                                                              int32_t lChannel) const
{
    return s.m_cCurrent.vecBuildReadBack(lChannel);
}

bool CK37FamilyHandler::bMarksPresetModified(const CEmulatorFrame& f) const
{
    // Method 1 of the gain object is the one exception; any other frame, including the other gain
    // methods, marks the preset as modified.
    return !(f.m_lObject == 0 && f.m_lMethod == 1);
}

void CK37FamilyHandler::vApplyToLinked(CK37DeviceState& s, const CEmulatorFrame& f)
{
    using Img = CK37EmulatedImage;
    // Matrix frames (object 1) are left out, as are objects above 6 and channels outside 0-11. The
    // channel test also has to come before ch is used to look up the link byte.
    const int32_t lObject = f.m_lObject;
    const int32_t ch = f.m_lChannel;
    if ((lObject != 0 && (lObject < 2 || lObject > 6)) || ch < 0 || ch >= Img::CHANNELS)
        return;
    // A link byte per channel: bit i input i for an input, output i for an output.
    Img& img = s.m_cCurrent;
    const bool bInput = ch < Img::INPUTS;
    const uint8_t ucMask = s.m_cCurrentRecord.ucGetLinks(static_cast<uint32_t>(ch));
    // Bits count from the first channel of the same kind, so an output's mask starts at channel 4:
    // mask 0x05 on an output names outputs 1 and 3, channels 4 and 6. Inputs and outputs therefore
    // never link to each other.
    const std::vector<int32_t> vecLinked = CEmuLinkedChannels::vecFromMask(
        ucMask, bInput ? 0 : Img::INPUTS, bInput ? Img::INPUTS : Img::OUTPUTS, ch);
    CEmuLinkedChannels::vApply(
        img, f, vecLinked, [&](int32_t c) { return lObject == 0 ? img.pcGetGain(c) : nullptr; },
        CEmuLinkedChannels::EGainLinks::eEachMethod);
}

bool CK37FamilyHandler::bTakeBlock(CK37DeviceState& s, CK37EmulatedImage& img, int32_t lSettings,
                                   int32_t lSection, const uint8_t* p, size_t ulSize)
{
    // A block that does not fit its section leaves the slot's used mark and the counter alone.
    if (!img.bUnpackSection(lSection, p, ulSize))
        return false;
    // Settings number n stands for preset slot n - 1, so 3 marks slot 2. One accepted section is
    // enough to mark the slot used.
    if (lSettings >= 1)
        s.m_cPresets.vSetUsed(lSettings - 1, true);
    ++s.m_ulSectionsReceived;
    return true;
}

CReplyFaults::ELayoutSpoil CK37FamilyHandler::eSpoilReplyLayout(CReplyFaults::EKind eKind,
                                                                CEmulatorFrame& f) const
{
    return CK37ReplyLayouts::eSpoil(eKind, f);
}

// True means the frame has been dealt with, which includes refused requests and those that get no
// reply. False leaves the frame to the caller.
bool CK37FamilyHandler::bAnswerOwnFrame(CEmulatedDevice& d, CK37DeviceState& s, const CEmulatorFrame& f,
                                        std::vector<CEmulatorFrame>& replies)
{
    const Bytes& p = f.m_vecPayload;
    CEmuByteReader r(p);
    const std::string who = strWho(d);
    auto refuse = [&](const std::string& why) { vRefuse(d, s, f, why); };
    const CEmuRequestChecks check(f, refuse);

    // The firmware transfer, checked as the family's unit checks it.
    if (CK37FirmwareReceiver::bHandle(d, s.m_cFirmware, f, replies))
        return true;

    switch (f.m_lMethod)
    {
    case METHOD_REBOOT:
        // Sent after a firmware load; it expects no reply.
        ++s.m_ulReboots;
        // The reboot is only counted and logged; settings and info block stay as they are.
        d.vLog(who + ": rebooting");
        return true;
    case K37_READ_SECTION:
        return bAnswerSectionRead(d, s, f, replies);
    case K37_SAMPLE_RATE:
    {
        int32_t rate = 0;
        if (!check.bSize(4) || !r.bInt32(rate))
            return true;
        // Only these two rates are taken. A refused rate gets no acknowledgement and changes
        // neither place where the rate is kept.
        if (rate != 48000 && rate != 96000)
        {
            refuse("sample rate " + std::to_string(rate));
            return true;
        }
        // The rate lives in the info block and in the current record, and both must be updated
        // together or they would disagree.
        vPutUInt32At(d.m_vecInfo, INFO_SAMPLE_RATE, static_cast<uint32_t>(rate));
        s.m_cCurrentRecord.vSetSampleRate(static_cast<uint32_t>(rate));
        d.vLog(who + ": sample rate " + std::to_string(rate) + " (after a reboot)");
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case K37_CALIBRATION:
        replies.emplace_back(-1, 0, K37_CALIBRATION,
                             Bytes(s.m_aucCalibration.begin(), s.m_aucCalibration.end()));
        return true;
    case K37_SET_CALIBRATION:
        // Bounded by the smaller of the two sizes: a short payload replaces only the leading
        // bytes, a long one is cut off, and an empty one changes nothing yet still gets the reply
        // 0.
        std::copy(p.begin(), p.begin() + static_cast<long>(std::min(p.size(), s.m_aucCalibration.size())),
                  s.m_aucCalibration.begin());
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    case K37_AES_SETUP:
    {
        int32_t v = 0;
        if (!check.bSize(4) || !r.bInt32(v))
            return true;
        // Only the low byte is kept, so a request of 0x101 stores 1 and is answered with 1.
        vSetInfoByte(d, INFO_AES_SETUP, static_cast<uint8_t>(v & 0xFF));
        // The unit answers with the setup it now holds.
        replies.push_back(CEmulatorFrame::cMakeReply(f, ucGetInfoByte(d, INFO_AES_SETUP)));
        return true;
    }
    case K37_GET_GAINS:
    case K37_GET_MUTES:
        // Both tables share one builder; the reply repeats the request's method, which also
        // selects gains or mutes.
        replies.emplace_back(-1, 0, f.m_lMethod, vecGainTable(d, s.m_cCurrent, f.m_lMethod == K37_GET_MUTES));
        return true;
    default:
        return false;
    }
}

bool CK37FamilyHandler::bAnswerOwnChannelFrame(CEmulatedDevice& d, CK37DeviceState& s,
                                               const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies)
{
    // Method -1 asks for a report of one object; any other method is left to the caller.
    if (f.m_lMethod != -1)
        return false;
    int32_t band = 0;
    // Only a filter request names a band, in the first word of its payload; for other objects band
    // stays 0.
    if (f.m_lObject == 3)
        f.bGetFirstWord(band);
    Bytes report;
    if (!s.m_cCurrent.bBuildReport(f.m_lChannel, f.m_lObject, band, report))
        vRefuse(d, s, f, "nothing to report for object " + std::to_string(f.m_lObject));
    else
        replies.emplace_back(f.m_lChannel, f.m_lObject, -1, std::move(report));
    return true;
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
    // The lock is tested before the recall, so a locked unit keeps its current settings.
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
    // The info byte counts presets from 1 while the frame carries the index from 0: index 4 stores
    // 5 and sends 4. It is set only after the recall succeeded.
    vSetInfoByte(d, INFO_PRESET_FLAGS, static_cast<uint8_t>(lPresetIndex + 1));
    std::vector<CEmulatorFrame> v{CEmulatorFrame(-1, 0, K37_RECALL_PRESET, vecWords({lPresetIndex}))};
    // Spoiling touches just the frame; the recall itself is already complete in the unit.
    vSpoilK37Frame(d, v.front());
    return v;
}

std::vector<CEmulatorFrame> CK37FamilyHandler::vecFrontPanelLock(CEmulatedDevice& d, uint32_t ulLockWord)
{
    CK37DeviceState* s = pcGetState(d);
    if (!s)
        return {};
    // The whole word is stored, option bits included, and the next vecFrontPanelRecall obeys it.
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
    // Changes no setting; the state is looked up only to turn away units of another family.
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
    // The null test must come first, since the second half uses s. The reason then depends on
    // which half failed.
    if (!s || !s->m_cCurrent.bBuildReport(lChannel, lObject, lBand, report))
    {
        strWhy = s ? "no such object" : "not a K37 unit";
        return {};
    }
    // Sent with method 0, whereas the answer to a report request in bAnswerOwnChannelFrame carries
    // -1.
    std::vector<CEmulatorFrame> v{CEmulatorFrame(lChannel, lObject, 0, std::move(report))};
    vSpoilK37Frame(d, v.front());
    return v;
}
