/*
 * Sets up the state of an emulated unit and answers the frames sent to it. vAnswerFrame passes a
 * frame along a chain: status requests and preset recall first, then a row of handlers for
 * unit-wide frames on channel -1, then the FIR frames of outputs, and last the parameter frames,
 * which end in the base class. A handler that returns true has dealt with the frame, whether by a
 * reply or by a refusal, and false hands it on. Changes go into the CRZ8DeviceState the device
 * carries, so later requests read back what earlier frames wrote.
 */
#include "families/rz8/RZ8FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"

#include <algorithm>
#include <string>

void CRZ8FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    // The base class goes first, so the refusal settings and the family state written below are
    // the ones that stand.
    CFamilyHandler::vInitDevice(d);
    CRZ8DeviceState s;
    s.vInit(d.m_lModel, d.m_ulMeterLevel);
    s.m_ulSerialNumber += d.m_ulIndex; // 80001, 80002, ... by device
    // Refused once: a transfer started again goes through.
    d.m_cFirmwareRefusal.m_lBlock = m_lRefuseFirmwareBlock;
    d.m_cFirmwareRefusal.m_bOnce = true;
    // The state is built completely before it is moved in, so the device never holds a half-filled
    // one.
    d.m_aFamilyState = std::move(s);
}

// The count is the same for every model; the device is not consulted.
int32_t CRZ8FamilyHandler::lGetChannelCount(const CEmulatedDevice&) const
{
    return CHANNELS;
}

void CRZ8FamilyHandler::vAnswerFrame(CEmulatedDevice& d, CRZ8DeviceState& cState, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    CRZ8DeviceState* s = &cState;
    // Only the upper end is tested, because the unit-wide frames handled below arrive on channel
    // -1 and must pass.
    if (f.m_lChannel >= CHANNELS)
    {
        vRefuse(d, *s, f, "no channel " + std::to_string(f.m_lChannel));
        return;
    }
    if (f.m_lChannel == -1 && (f.m_lMethod == METHOD_TEMPERATURES || f.m_lMethod == METHOD_FAILOVER_STATUS ||
                               f.m_lMethod == METHOD_EXTENDED_STATUS))
    {
        // Each is asked with the one word 0.
        if (f.m_vecPayload.size() != 4)
        {
            // The length alone decides; the value of the word is not looked at.
            vRefuse(d, *s, f, "a request of 4 bytes expected");
            return;
        }
        switch (f.m_lMethod)
        {
        case METHOD_TEMPERATURES:
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s->vecBuildTemperatures());
            return;
        case METHOD_FAILOVER_STATUS:
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s->vecBuildFailoverStatus());
            return;
        // Only METHOD_EXTENDED_STATUS can get here, as the condition above admits three methods
        // and the other two have their own cases.
        default:
            if (!bIsPartnerVariant(d.m_lModel))
            {
                vRefuse(d, *s, f, "no extended status on model " + std::to_string(d.m_lModel));
                return;
            }
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s->vecBuildExtendedStatus());
            return;
        }
    }
    if (f.m_lChannel == -1 && f.m_lMethod == METHOD_RECALL_PRESET)
    {
        // The tests below stop at the first that fails, so a payload of the wrong length never
        // reaches bRecallPreset, and its refusal names preset -1.
        int32_t lPreset = -1;
        // The options word that may follow the preset (links and groups of several units) is the
        // program's business: the unit's own records of them arrive as their own frames.
        if ((f.m_vecPayload.size() != 4 && f.m_vecPayload.size() != 8) ||
            !bGetInt32At(f.m_vecPayload.data(), f.m_vecPayload.size(), 0, lPreset) ||
            !bRecallPreset(d, *s, lPreset))
        {
            vRefuse(d, *s, f, "no preset in use " + std::to_string(lPreset));
            return;
        }
        // The acknowledgement is added only after the recall has succeeded.
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return;
    }
    if (f.m_lChannel == -1 && f.m_lMethod == METHOD_LINKED_PARAMETER)
    {
        vHandleLinkedParameterFrame(d, *s, f, replies);
        return;
    }
    // Each handler in this row sees the frame only if the ones before it returned false. A refusal
    // must return true as well, or the same frame would be tried again further down.
    if (f.m_lChannel == -1 && bHandlePresetStoreFrame(d, *s, f, replies))
        return;
    if (f.m_lChannel == -1 && bHandleUnitDataFrame(d, *s, f, replies))
        return;
    if (f.m_lChannel == -1 && bHandleImageFrame(d, *s, f, replies))
        return;
    if (f.m_lChannel == -1 && bHandleSystemPageFrame(d, *s, f, replies))
        return;
    if (f.m_lChannel == -1 && bHandleSettingsFrame(d, *s, f, replies))
        return;
    // Channels from 8 up are outputs. A frame with this object on an input channel is not caught
    // here and goes on to the parameter path.
    if (f.m_lChannel >= 8 && f.m_lObject == OBJECT_FIR)
    {
        vHandleFIRFrame(d, *s, f, replies);
        return;
    }
    // There are more outcomes than two: a refused frame ends here without a reply, an applied one
    // is logged and passed to the base class, and one that is neither goes to the base class
    // unlogged.
    const EParameterFrame eFrame = eApplyParameterFrame(d, *s, f);
    if (eFrame == EParameterFrame::eRefused)
        return;
    if (eFrame == EParameterFrame::eApplied)
    {
        int32_t lFirst = 0;
        bGetInt32At(f.m_vecPayload.data(), f.m_vecPayload.size(), 0, lFirst);
        s->vLogParameterFrame({f.m_lChannel, f.m_lObject, f.m_lMethod, lFirst});
    }
    CFamilyHandler::vHandleFrame(d, f, replies);
}

// Serves the name, name record and routing frames. False comes only from the default case, before
// anything has changed, so vAnswerFrame can offer the frame to the next handler.
bool CRZ8FamilyHandler::bHandleImageFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                          std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    int32_t w0 = 0;
    int32_t w1 = 0;
    // The two words are read before the method is known, so they mean nothing until a case has
    // checked the payload size.
    const bool bHas0 = bGetInt32At(p.data(), p.size(), 0, w0);
    const bool bHas1 = bGetInt32At(p.data(), p.size(), 4, w1);
    switch (f.m_lMethod)
    {
    case METHOD_DEVICE_NAME:
    {
        // {50, the name in 50 bytes}: the block keeps 49 characters and a zero.
        if (p.size() != 54 || w0 != 50)
        {
            vRefuse(d, s, f, "a name of 50 bytes expected");
            return true;
        }
        // The search ends at the first zero. If none of the 50 bytes is zero, it returns the end
        // of the range and all 50 characters are handed over.
        const auto first = p.begin() + 4;
        d.vSetName(std::string(first, std::find(first, first + 50, uint8_t{0})));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_PRESETS_IN_USE:
    {
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a request of 4 bytes expected");
            return true;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s.m_cPresets.vecBuildUsedReply());
        return true;
    }
    case METHOD_NAME_RECORD:
    {
        // Both ends of the range are valid, since the array has PRESETS + 1 entries: 0 for the
        // current settings and 64 for the last preset.
        if (p.size() != 4 || w0 < 0 || w0 > CRZ8DeviceState::PRESETS)
        {
            vRefuse(d, s, f, "no settings image " + std::to_string(w0));
            return true;
        }
        // The reply repeats the image number and the length before the record, 8 + 420 = 428
        // bytes, the same layout METHOD_SEND_NAME_RECORD accepts.
        std::vector<uint8_t> v;
        vAppendInt32(v, w0);
        vAppendInt32(v, static_cast<int32_t>(CRZ8DeviceState::NAME_RECORD_SIZE));
        const std::vector<uint8_t>& rec = s.m_avecNameRecords[static_cast<size_t>(w0)];
        v.insert(v.end(), rec.begin(), rec.end());
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_PRESET_SEND_START:
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a request of 4 bytes expected");
            return true;
        }
        // The start is only acknowledged and leaves no mark in the state; the name record and
        // routing cases below do not ask whether one came before.
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    case METHOD_SEND_NAME_RECORD:
    {
        // {image, 420, the record}; a preset written this way holds settings.
        if (p.size() != 8 + CRZ8DeviceState::NAME_RECORD_SIZE || !bHas0 || !bHas1 ||
            w1 != static_cast<int32_t>(CRZ8DeviceState::NAME_RECORD_SIZE) || w0 < 0 ||
            w0 > CRZ8DeviceState::PRESETS)
        {
            vRefuse(d, s, f, "a name record {image 0-64, 420, 420 bytes} expected");
            return true;
        }
        s.m_avecNameRecords[static_cast<size_t>(w0)].assign(p.begin() + 8, p.end());
        // Images count presets from 1 and the preset store from 0, so image 64 marks entry 63.
        // Image 0 is the current settings and has no such mark.
        if (w0 > 0)
            s.m_cPresets.vSetUsed(w0 - 1, true);
        replies.push_back(CEmulatorFrame::cMakeReply(f, SEND_STEP_ACCEPTED));
        return true;
    }
    case METHOD_ROUTING:
    {
        if (p.size() != 4 || w0 < 0 || w0 > CRZ8DeviceState::PRESETS)
        {
            vRefuse(d, s, f, "no settings image " + std::to_string(w0));
            return true;
        }
        std::vector<uint8_t> v;
        vAppendInt32(v, w0);
        vAppendInt32(v, static_cast<int32_t>(CRZ8DeviceState::ROUTING_SIZE));
        const std::vector<uint8_t>& r = s.m_avecRouting[static_cast<size_t>(w0)];
        v.insert(v.end(), r.begin(), r.end());
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_SEND_ROUTING:
        // {image, 256, 32 entries of 8 bytes}.
        if (p.size() != 8 + CRZ8DeviceState::ROUTING_SIZE || !bHas0 || !bHas1 ||
            w1 != static_cast<int32_t>(CRZ8DeviceState::ROUTING_SIZE) || w0 < 0 ||
            w0 > CRZ8DeviceState::PRESETS)
        {
            vRefuse(d, s, f, "a routing {image 0-64, 256, 256 bytes} expected");
            return true;
        }
        // The size test above keeps every stored routing at 256 bytes. Unlike a name record, a
        // routing does not mark its preset as in use.
        s.m_avecRouting[static_cast<size_t>(w0)].assign(p.begin() + 8, p.end());
        replies.push_back(CEmulatorFrame::cMakeReply(f, SEND_STEP_ACCEPTED));
        return true;
    default:
        return false;
    }
}
