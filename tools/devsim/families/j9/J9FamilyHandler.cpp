#include "families/j9/J9FamilyHandler.h"

#include "EmuByteReader.h"
#include "EmuLinkedChannels.h"
#include "EmuRequestChecks.h"
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/j9/J9DeviceState.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Device-level methods of the J9 unit.
enum : int32_t
{
    J9_READ_SECTION = 120,
    J9_SAMPLE_RATE = 121,
    J9_CALIBRATION = 128,
    J9_SET_CALIBRATION = 129,
};

constexpr size_t J9_CALIBRATION_SIZE = 44;
constexpr uint8_t J9_NO_PRESET = 0xFF;

std::string strJ9Who(const CEmulatedDevice& d)
{
    return "device " + std::to_string(d.m_ulIndex + 1);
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

CJ9FamilyHandler::CJ9FamilyHandler()
    : CPresetFamilyHandler({INFO_FIRMWARE, 0, 0, INFO_ACTIVE_PRESET}, -1, cRules())
{
}

CJ9FamilyHandler::SPresetRules CJ9FamilyHandler::cRules()
{
    using S = CJ9DeviceState;
    SPresetRules r;
    r.ulRecordSize = S::RECORD_SIZE;
    r.ulNameSize = S::RECORD_NAME_SIZE;
    r.ulChannelNames = S::RECORD_CHANNEL_NAMES;
    r.ulChannelNameCount = S::RECORD_CHANNEL_NAMES_SIZE / CHANNEL_NAME_SIZE;
    r.ulLinks = S::RECORD_LINKS;
    r.ulLinkCount = 8;
    r.ulRecallFlags = S::RECORD_RECALL_FLAGS;
    // The active preset counts from 0, 0xFF none. A request is one word of any value; a rename is
    // kept as text; the recall of an unused preset is acknowledged (nothing changes); a deleted
    // preset keeps its name and recall flags, and a store its slot's flags; a refused firmware block
    // stays refused until the test lifts it. Lock word, restriction flags and recall options are
    // not the unit's: the generic device keeps them.
    r.ucFirstPreset = 0;
    r.ucNoPreset = J9_NO_PRESET;
    r.eAsk = EAsk::eOneWord;
    r.eNewName = ENames::eAsText;
    r.bAcknowledgesUnusedRecall = true;
    r.bDeleteRenames = false;
    r.bUnusedKeepsRecallFlags = true;
    r.bFirmwareRefusalOnce = false;
    r.vecNotHeld = {METHOD_LOCK, METHOD_RESTRICTIONS, METHOD_RECALL_OPTIONS};
    return r;
}

CJ9DeviceState CJ9FamilyHandler::cMakeState(const CEmulatedDevice& d) const
{
    CJ9DeviceState s;
    s.vInit(lGetInputs(d.m_lModel), lGetOutputs(d.m_lModel), d.m_ulMeterLevel);
    return s;
}

int32_t CJ9FamilyHandler::lGetChannelCount(const CEmulatedDevice& d) const
{
    return lGetInputs(d.m_lModel) + lGetOutputs(d.m_lModel);
}

std::vector<uint8_t> CJ9FamilyHandler::vecBuildChannelReport(const CJ9DeviceState& s, int32_t lChannel) const
{
    return s.pcImage(0)->vecBuildReadBack(lChannel);
}

bool CJ9FamilyHandler::bMarksPresetModified(const CEmulatorFrame& f) const
{
    return !(f.m_lObject == 0 && f.m_lMethod == 1);
}

void CJ9FamilyHandler::vApplyToLinked(CJ9DeviceState& s, const CEmulatorFrame& f)
{
    const int32_t lObject = f.m_lObject;
    CJ9EmulatedImage* pcImg = s.pcImage(0);
    const CJ9DeviceState::Record* pcRec = s.pcRecord(0);
    if ((lObject != 0 && (lObject < 2 || lObject > 6)) || !pcImg || !pcRec)
        return;
    // Link byte s: inputs 0-3, outputs 4-7; bit j is channel j of the same side.
    const int32_t ch = f.m_lChannel;
    const int32_t lInputs = pcImg->lGetInputs();
    const bool bInput = pcImg->bIsInput(ch);
    if (!bInput && !pcImg->bIsOutput(ch))
        return;
    const size_t ulSlot = bInput ? static_cast<size_t>(ch) : static_cast<size_t>(4 + ch - lInputs);
    const uint8_t ucMask = (*pcRec)[CJ9DeviceState::RECORD_LINKS + ulSlot];
    const std::vector<int32_t> vecLinked = CEmuLinkedChannels::vecFromMask(
        ucMask, bInput ? 0 : lInputs, bInput ? lInputs : pcImg->lGetOutputs(), ch);
    // The program keeps a gain's mute and polarity each channel's own.
    CEmuLinkedChannels::vApply(
        *pcImg, f, vecLinked, [&](int32_t c) { return lObject == 0 ? pcImg->pcGetGain(c) : nullptr; },
        CEmuLinkedChannels::EGainLinks::eAllButMuteAndPolarity);
}

bool CJ9FamilyHandler::bTakeBlock(CJ9DeviceState& s, CJ9EmulatedImage& img, int32_t lSettings,
                                  int32_t lSection, const uint8_t* p, size_t ulSize)
{
    if (!img.bUnpackSection(lSection, p, ulSize))
        return false;
    if (lSettings > 0)
        s.m_cPresets.vSetUsed(lSettings - 1, true);
    ++s.m_ulSectionsReceived;
    return true;
}

CReplyFaults::ELayoutSpoil CJ9FamilyHandler::eSpoilReplyLayout(CReplyFaults::EKind eKind,
                                                               CEmulatorFrame& f) const
{
    return CFamilyHandler::eSpoilReplyLayout(eKind, f);
}

bool CJ9FamilyHandler::bAnswerOwnFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                                       std::vector<CEmulatorFrame>& replies)
{
    const Bytes& p = f.m_vecPayload;
    CEmuByteReader r(p);
    auto refuse = [&](const std::string& why) { vRefuse(d, s, f, why); };
    const CEmuRequestChecks check(f, refuse);

    switch (f.m_lMethod)
    {
    case METHOD_REBOOT:
        // Sent after a firmware load; it expects no reply.
        ++s.m_ulReboots;
        d.vLog(strJ9Who(d) + ": rebooting");
        return true;
    case J9_READ_SECTION:
        return bAnswerSectionRead(d, s, f, replies);
    case J9_SAMPLE_RATE:
    {
        int32_t rate = 0;
        if (!check.bSize(4) || !r.bInt32(rate))
            return true;
        if (rate != 48000 && rate != 96000)
        {
            refuse("sample rate " + std::to_string(rate));
            return true;
        }
        vPutUInt32At(d.m_vecInfo, INFO_SAMPLE_RATE, static_cast<uint32_t>(rate));
        CJ9DeviceState::vSetWord(*s.pcRecord(0), CJ9DeviceState::RECORD_SAMPLE_RATE,
                                 static_cast<uint32_t>(rate));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case J9_CALIBRATION:
        replies.emplace_back(-1, 0, J9_CALIBRATION, Bytes(J9_CALIBRATION_SIZE, 0));
        return true;
    case J9_SET_CALIBRATION:
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    default:
        return false;
    }
}
