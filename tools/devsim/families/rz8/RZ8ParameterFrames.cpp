// Parameter frames of the program applied to the RZ8 unit's current settings: each object's message
// (the layouts of the processing objects' messages) is checked for its exact length and its indexes
// (source 0-3, dynamic-EQ band 0-2, module slot 0-7, a PEQ band's place 0-49 in the channel's pool,
// filter 50 or 51) and written into
// the channel record or module form it addresses. Routing and failover change through their whole
// records (186, 184, 225), which the settings frames take. A linked change (210) reaches the unit's
// own members of a link slot through the same code.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <algorithm>
#include <string>

namespace
{
using RZ8Img = CRZ8EmulatedImage;

int32_t lRZ8ParamWord(const std::vector<uint8_t>& p, size_t ulOffset)
{
    int32_t l = 0;
    bGetInt32At(p.data(), p.size(), ulOffset, l);
    return l;
}

void vCopyWords(std::vector<uint8_t>& rec, size_t ulTo, const std::vector<uint8_t>& p, size_t ulFrom,
                size_t ulWords)
{
    for (size_t w = 0; w < ulWords; ++w)
        RZ8Img::vSet(rec, ulTo + 4 * w, lRZ8ParamWord(p, ulFrom + 4 * w));
}

} // namespace

CRZ8FamilyHandler::EParameterFrame
CRZ8FamilyHandler::eApplyParameterFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    auto refuse = [&](const std::string& why)
    {
        vRefuse(d, s, f, why);
        return EParameterFrame::eRefused;
    };
    if (f.m_lMethod == -1)
        return EParameterFrame::eNotOurs; // a request of all values
    if (f.m_lChannel == -2)
    {
        // Module gain {slot, gain, flags} and delay {slot, delay, second delay, lock}.
        if (f.m_lObject != 0 && f.m_lObject != 2)
            return EParameterFrame::eNotOurs;
        const int32_t lSlot = lRZ8ParamWord(p, 0);
        const size_t ulExpected = f.m_lObject == 0 ? 9 : 13;
        if (n != ulExpected || lSlot < 0 || lSlot >= static_cast<int32_t>(RZ8Img::MODULE_SLOTS))
            return refuse("a module " + std::string(f.m_lObject == 0 ? "gain" : "delay") +
                          " {slot 0-7, ...} of " + std::to_string(ulExpected) + " bytes expected");
        std::vector<uint8_t>& form = s.cEditImage(0).m_avecModules[static_cast<size_t>(lSlot)];
        if (f.m_lObject == 0)
        {
            RZ8Img::vSet(form, RZ8Img::MODULE_GAIN, lRZ8ParamWord(p, 4));
            form[RZ8Img::MODULE_GAIN + 4] = p[8];
        }
        else
        {
            vCopyWords(form, RZ8Img::MODULE_DELAY, p, 4, 2);
            form[RZ8Img::MODULE_DELAY + 8] = p[12];
        }
        return EParameterFrame::eApplied;
    }
    if (f.m_lChannel < 0 || f.m_lChannel >= static_cast<int32_t>(RZ8Img::CHANNELS))
        return EParameterFrame::eNotOurs;
    const size_t c = static_cast<size_t>(f.m_lChannel);
    const bool bInput = c < 8;
    std::vector<uint8_t>& rec = s.cEditImage(0).m_avecChannels[c];
    const size_t ulSources = bInput ? RZ8Img::IN_SOURCES : RZ8Img::OUT_SOURCES;
    switch (f.m_lObject)
    {
    case 0: // main gain {gain, flags}
        if (n != 5)
            return refuse("a gain of 5 bytes expected");
        RZ8Img::vSet(rec, RZ8Img::REC_GAIN, lRZ8ParamWord(p, 0));
        rec[RZ8Img::REC_GAIN + 12] = p[4];
        return EParameterFrame::eApplied;
    case 1: // source gain {device, source 0-3, gain, flags}
    {
        const int32_t j = lRZ8ParamWord(p, 4);
        if (n != 13 || j < 0 || j >= static_cast<int32_t>(RZ8Img::SOURCES))
            return refuse("a source gain {device, source 0-3, gain, flags} expected");
        const size_t o = ulSources + static_cast<size_t>(j) * RZ8Img::SOURCE_PAIR_SIZE;
        RZ8Img::vSet(rec, o, lRZ8ParamWord(p, 8));
        rec[o + 12] = p[12];
        return EParameterFrame::eApplied;
    }
    case 2: // delay {delay, second delay, lock}
        if (n != 9)
            return refuse("a delay of 9 bytes expected");
        vCopyWords(rec, RZ8Img::REC_DELAY, p, 0, 2);
        rec[RZ8Img::REC_DELAY + 8] = p[8];
        return EParameterFrame::eApplied;
    case 3:
        if (n == 26)
        {
            // PEQ band {gain, frequency, Q, type, place 0-49 in the channel's pool, bypass, band index,
            // owner -2 to 19}: the unit names its bands by their place, as its read-back lists them.
            const int32_t lPlace = lRZ8ParamWord(p, 16);
            const int32_t lOwner = lRZ8ParamWord(p, 22);
            if (lPlace < 0 || lPlace >= static_cast<int32_t>(RZ8Img::BANDS) || lOwner < -2 ||
                lOwner >= static_cast<int32_t>(RZ8Img::SYSTEM_GROUPS))
                return refuse("a PEQ band {..., place 0-49, ..., owner -2 to 19} expected");
            const size_t o = RZ8Img::REC_BANDS + static_cast<size_t>(lPlace) * RZ8Img::BAND_SIZE;
            RZ8Img::vSet(rec, o, lRZ8ParamWord(p, 4));     // frequency
            RZ8Img::vSet(rec, o + 4, lRZ8ParamWord(p, 0)); // gain
            RZ8Img::vSet(rec, o + 8, lRZ8ParamWord(p, 8)); // Q
            rec[o + 12] = p[12];                           // type
            rec[o + 13] = p[20];                           // bypass
            rec[o + 14] = p[21];                           // band index
            rec[o + 15] = static_cast<uint8_t>(lOwner);
            return EParameterFrame::eApplied;
        }
        if (n == 22)
        {
            // Filter {gain, frequency, Q, type, 50 the high-pass or 51 an output's low-pass, bypass, lock}.
            const int32_t lFilter = lRZ8ParamWord(p, 16);
            if (lFilter != 50 && (bInput || lFilter != 51))
                return refuse("a filter {..., 50 or an output's 51, ...} expected");
            const size_t o = lFilter == 51 ? RZ8Img::OUT_LOW_PASS : RZ8Img::REC_HIGH_PASS;
            RZ8Img::vSet(rec, o, lRZ8ParamWord(p, 4));
            rec[o + 4] = p[12];
            rec[o + 5] = p[20];
            rec[o + 6] = p[21];
            return EParameterFrame::eApplied;
        }
        return refuse("a PEQ band of 26 bytes or a filter of 22 bytes expected");
    case 5: // compressor {threshold, ratio, attack, release, knee, mode}
    {
        if (!bInput || n != 21)
            return refuse("an input compressor of 21 bytes expected");
        const size_t o = RZ8Img::IN_COMPRESSOR;
        RZ8Img::vSet(rec, o, lRZ8ParamWord(p, 0));
        RZ8Img::vSet(rec, o + 12, lRZ8ParamWord(p, 4));
        RZ8Img::vSet(rec, o + 4, lRZ8ParamWord(p, 8));
        RZ8Img::vSet(rec, o + 8, lRZ8ParamWord(p, 12));
        RZ8Img::vSet(rec, o + 16, lRZ8ParamWord(p, 16));
        rec[o + 20] = p[20];
        return EParameterFrame::eApplied;
    }
    case 6: // dynamic EQ {band 0-2, gain, frequency, Q, type, threshold, ratio, attack, release, knee, mode,
            // enable, second flag, third flag}
    {
        const int32_t k = lRZ8ParamWord(p, 0);
        if (!bInput || n != 47 || k < 0 || k > 2)
            return refuse("an input dynamic EQ band {band 0-2, ...} of 47 bytes expected");
        const size_t o = RZ8Img::IN_DEQ + static_cast<size_t>(k) * RZ8Img::DEQ_SIZE;
        RZ8Img::vSet(rec, o + 28, lRZ8ParamWord(p, 4));  // gain
        RZ8Img::vSet(rec, o + 24, lRZ8ParamWord(p, 8));  // frequency
        RZ8Img::vSet(rec, o + 32, lRZ8ParamWord(p, 12)); // Q
        rec[o + 36] = p[16];                             // type
        RZ8Img::vSet(rec, o, lRZ8ParamWord(p, 20));      // threshold
        RZ8Img::vSet(rec, o + 12, lRZ8ParamWord(p, 24)); // ratio
        RZ8Img::vSet(rec, o + 4, lRZ8ParamWord(p, 28));  // attack
        RZ8Img::vSet(rec, o + 8, lRZ8ParamWord(p, 32));  // release
        RZ8Img::vSet(rec, o + 16, lRZ8ParamWord(p, 36)); // knee
        RZ8Img::vSet(rec, o + 40, lRZ8ParamWord(p, 40)); // mode word
        rec[o + 37] = p[44];
        rec[o + 38] = p[45];
        rec[o + 20] = p[46];
        return EParameterFrame::eApplied;
    }
    case 16: // dual-band limiter: the 46 bytes of its record in the same order
        if (bInput || n != 46)
            return refuse("an output limiter of 46 bytes expected");
        std::copy(p.begin(), p.end(), rec.begin() + static_cast<std::ptrdiff_t>(RZ8Img::OUT_LIMITER));
        return EParameterFrame::eApplied;
    case 17: // source selector {selector 0-3, source, type}
    {
        const int32_t j = lRZ8ParamWord(p, 0);
        if (n != 9 || j < 0 || j >= static_cast<int32_t>(RZ8Img::SOURCES))
            return refuse("a source selector {selector 0-3, source, type} expected");
        const size_t o = ulSources + static_cast<size_t>(j) * RZ8Img::SOURCE_PAIR_SIZE + 16;
        RZ8Img::vSet(rec, o, lRZ8ParamWord(p, 4));
        rec[o + 4] = p[8];
        return EParameterFrame::eApplied;
    }
    default:
        return EParameterFrame::eNotOurs;
    }
}

void CRZ8FamilyHandler::vHandleLinkedParameterFrame(CEmulatedDevice& d, CRZ8DeviceState& s,
                                                    const CEmulatorFrame& f,
                                                    std::vector<CEmulatorFrame>& replies)
{
    // {slot 0-15, way, counter, n, then n bytes: object, method, m, the m bytes of the change}. The
    // unit applies the change to each of its own members of the slot: the input named by an input
    // member's key; for a module member, the module in the slot named by its key (way -2, the change's
    // first word is the slot) or that module's output of the given way (0-5).
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    auto refuse = [&](const std::string& why) { vRefuse(d, s, f, why); };
    const int32_t lSlot = lRZ8ParamWord(p, 0);
    const int32_t lWay = lRZ8ParamWord(p, 4);
    const int32_t lCounter = lRZ8ParamWord(p, 8);
    const int32_t lFollowing = lRZ8ParamWord(p, 12);
    if (n < 16 || lSlot < 0 || lSlot >= static_cast<int32_t>(RZ8Img::LINK_GROUPS) || lFollowing < 0 ||
        n != 16 + static_cast<size_t>(lFollowing))
        return refuse("a linked change {slot 0-15, way, counter, length, change} expected");
    const std::vector<uint8_t>& rec = s.cGetImage(0).m_avecLinkGroups[static_cast<size_t>(lSlot)];
    const auto guid = rec.begin() + static_cast<std::ptrdiff_t>(RZ8Img::LINK_GUID);
    if (rec.size() != RZ8Img::LINK_GROUP_SIZE ||
        std::all_of(guid, guid + 16, [](uint8_t b) { return b == 0; }))
        return refuse("no link in slot " + std::to_string(lSlot));
    const int32_t lKind = RZ8Img::lGet(rec, RZ8Img::LINK_KIND);
    if (lKind < 0 || lKind > 2)
        return refuse("link slot " + std::to_string(lSlot) + " of kind " + std::to_string(lKind));

    std::vector<CEmulatorFrame> vecChanges;
    if (lKind == 0 || lFollowing == 0)
    {
        // A link without members counts the change alone.
        if (lKind != 0 || lFollowing != 0)
            return refuse("a linked change of an input or module link carries the change");
    }
    else
    {
        const int32_t lObject = lRZ8ParamWord(p, 16);
        const int32_t lMethod = lRZ8ParamWord(p, 20);
        const int32_t lLength = lRZ8ParamWord(p, 24);
        if (lFollowing < 12 || lLength != lFollowing - 12)
            return refuse("a change {object, method, length, payload} of the length given expected");
        if (lKind == 1 ? lWay != 0 : (lWay != -2 && (lWay < 0 || lWay > 5)))
            return refuse("way " + std::to_string(lWay) + " in a link of kind " + std::to_string(lKind));
        if (lKind == 2 && lWay == -2 && lLength < 4)
            return refuse("a module change without its slot word");
        const std::vector<uint8_t> vecChange(p.begin() + 28, p.end());
        for (size_t i = 0; i < RZ8Img::LINK_MEMBER_COUNT; ++i)
        {
            const size_t o = RZ8Img::LINK_MEMBERS + i * RZ8Img::LINK_MEMBER_SIZE;
            if (!std::equal(d.m_aucMAC.begin(), d.m_aucMAC.end(),
                            rec.begin() + static_cast<std::ptrdiff_t>(o)))
                continue;
            const size_t ulKey = static_cast<size_t>(rec[o + 6]) | static_cast<size_t>(rec[o + 7]) << 8;
            if (ulKey >= (lKind == 1 ? RZ8Img::CHANNELS / 2 : RZ8Img::MODULE_SLOTS))
                return refuse("link slot " + std::to_string(lSlot) + " names key " + std::to_string(ulKey));
            if (lKind == 1)
            {
                vecChanges.emplace_back(static_cast<int32_t>(ulKey), lObject, lMethod, vecChange);
                continue;
            }
            if (lWay == -2)
            {
                std::vector<uint8_t> v = vecChange;
                RZ8Img::vSet(v, 0, static_cast<int32_t>(ulKey));
                vecChanges.emplace_back(-2, lObject, lMethod, std::move(v));
                continue;
            }
            const std::vector<uint8_t>& form = s.cGetImage(0).m_avecModules[ulKey];
            const size_t w = RZ8Img::MODULE_WAY_OUTPUTS + static_cast<size_t>(lWay);
            if (w >= form.size() || form[w] >= RZ8Img::OUTPUTS)
                continue; // the module has no output of that way
            vecChanges.emplace_back(static_cast<int32_t>(RZ8Img::OUTPUTS + form[w]), lObject, lMethod,
                                    vecChange);
        }
    }

    // Every member takes the change or none does.
    RZ8Img& img = s.cEditImage(0);
    const auto aChannels = img.m_avecChannels;
    const auto aModules = img.m_avecModules;
    std::vector<bool> vecApplied;
    for (const CEmulatorFrame& c : vecChanges)
    {
        const EParameterFrame e = eApplyParameterFrame(d, s, c);
        if (e == EParameterFrame::eRefused)
        {
            img.m_avecChannels = aChannels;
            img.m_avecModules = aModules;
            return;
        }
        vecApplied.push_back(e == EParameterFrame::eApplied);
    }
    // Logged, and kept as the unit keeps any other parameter (what the image does not hold too).
    for (size_t i = 0; i < vecChanges.size(); ++i)
    {
        const CEmulatorFrame& c = vecChanges[i];
        if (vecApplied[i])
            s.vLogParameterFrame({c.m_lChannel, c.m_lObject, c.m_lMethod, lRZ8ParamWord(c.m_vecPayload, 0)});
        d.m_cSettings.vApplyFrame(c);
    }
    img.m_aulLinkGroupCounters[static_cast<size_t>(lSlot)] = static_cast<uint32_t>(lCounter);
    replies.push_back(CEmulatorFrame::cMakeAck(f));
}
