// The RZ8 unit's settings images on the wire: each read request answered from the image's bytes, each
// write checked whole (image, slot or channel in range, every length word equal to what follows and to
// the layout) before anything is stored; a write of a settings send is answered with the accepted-step
// code 223, a frame that is not taken is refused unanswered.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace
{
using RZ8Img = CRZ8EmulatedImage;

// The payload as int32 words; a word past the end reads as -1 (out of every range).
int32_t lRZ8Word(const std::vector<uint8_t>& p, size_t n)
{
    // A word sent as -1 and a word that is missing give the same result, so the callers can
    // range-check words before they know the payload's size. The index counts words, so n = 2
    // reads bytes 8 to 11.
    int32_t l = -1;
    return bGetInt32At(p.data(), p.size(), 4 * n, l) ? l : -1;
}

// Image 0 holds the current settings and image n + 1 holds preset n, so the upper bound is
// inclusive: one more image than there are presets. Preset 63 is image 64.
bool bIsImage(int32_t l)
{
    return l >= 0 && l <= CRZ8DeviceState::PRESETS;
}

// Builds the leading words of a reply; the record's bytes are then appended behind them.
std::vector<uint8_t> vecRZ8Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> v;
    for (int32_t w : words)
        vAppendInt32(v, w);
    return v;
}

void vAppendBytes(std::vector<uint8_t>& v, const std::vector<uint8_t>& b)
{
    v.insert(v.end(), b.begin(), b.end());
}

// ulFrom must not lie past the end of p, or the iterator range is invalid. The callers therefore
// compare the payload's size first, in the same condition or before it.
std::vector<uint8_t> vecTail(const std::vector<uint8_t>& p, size_t ulFrom)
{
    return std::vector<uint8_t>(p.begin() + static_cast<std::ptrdiff_t>(ulFrom), p.end());
}

// True for n = 0 as well. Group writes use it on the 16 identifier bytes to tell an empty slot
// from a used one.
bool bIsAllZero(const uint8_t* p, size_t n)
{
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}
} // namespace

// Returns true for every method listed in the switch, also when the frame was refused, and false
// for any other method, with nothing changed or answered. Reads go through cGetImage and writes
// through cEditImage, so a new read should not take the editing path.
bool CRZ8FamilyHandler::bHandleSettingsFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    // The first three words are read before the size is known. In a short frame the missing ones
    // are -1, which fails the range checks below, so no case has to guard these reads itself.
    const int32_t w0 = lRZ8Word(p, 0);
    const int32_t w1 = lRZ8Word(p, 1);
    const int32_t w2 = lRZ8Word(p, 2);
    // Replies built here carry channel -1 and repeat the request's object and method. The FIR
    // handler does not share this, because its replies have to name the channel.
    auto reply = [&](std::vector<uint8_t> v)
    { replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v)); };
    // Steps of a settings send are answered with this code, while single commands such as group
    // gains or names get a plain acknowledgement from cMakeAck. A new write case has to pick the
    // one that fits its method.
    auto accepted = [&] { replies.push_back(CEmulatorFrame::cMakeReply(f, SEND_STEP_ACCEPTED)); };
    // Returns true so that a case can leave with "return refuse(...)": the frame counts as handled
    // although nothing is added to the replies here.
    auto refuse = [&](const std::string& why)
    {
        vRefuse(d, s, f, why);
        return true;
    };
    switch (f.m_lMethod)
    {
    case METHOD_PRESET_SECTION:
    {
        // {preset index 0-63, channel 0-15}: the channel's record of preset index + 1.
        if (n != 8 || w0 < 0 || w0 >= CRZ8DeviceState::PRESETS || w1 < 0 || w1 >= 16)
            return refuse("a section {preset 0-63, channel 0-15} expected");
        // The request numbers presets from 0 and the images from 1, so preset 0 is read from image
        // 1. The current settings in image 0 cannot be reached by this method;
        // METHOD_CHANNEL_READBACK serves those.
        const std::vector<uint8_t>& rec = s.cGetImage(w0 + 1).m_avecChannels[static_cast<size_t>(w1)];
        std::vector<uint8_t> v = vecRZ8Words({w0, w1, static_cast<int32_t>(rec.size())});
        vAppendBytes(v, rec);
        reply(std::move(v));
        return true;
    }
    case METHOD_CHANNEL_READBACK:
    {
        if (n != 4 || w0 < 0 || w0 >= 16)
            return refuse("a channel 0-15 expected");
        const size_t c = static_cast<size_t>(w0);
        // The read-back is built from the record rather than sent as the stored bytes, and the
        // channel number goes along with it. It reads image 0, never a stored preset.
        reply(RZ8Img::vecBuildReadBack(c, s.cGetImage(0).m_avecChannels[c]));
        return true;
    }
    // The channel is range-checked before it is passed to ulRecordSize, as the expected length
    // depends on it. A negative length word turns into a huge size_t and so cannot equal a record
    // size. The old record is then replaced whole, which keeps its length right for the code that
    // later uses fixed offsets in it.
    case METHOD_SEND_CHANNEL:
    {
        // {channel, image, length, record}.
        if (w0 < 0 || w0 >= 16 || !bIsImage(w1) || n < 12 ||
            static_cast<size_t>(w2) != RZ8Img::ulRecordSize(static_cast<size_t>(w0)) ||
            n != 12 + static_cast<size_t>(w2))
            return refuse(
                "a channel record {channel 0-15, image 0-64, length of the record, record} expected");
        s.cEditImage(w1).m_avecChannels[static_cast<size_t>(w0)] = vecTail(p, 12);
        accepted();
        return true;
    }
    case METHOD_INPUT_INFO:
    {
        // {input, image, length of the rest, x, y, flags, name}; only the current settings hold it.
        constexpr size_t ulInfo = INPUT_INFO_SIZE - 12;
        // The length word counts what follows the three leading words: x, y and flags take 12
        // bytes and the name 16, together 28, so the whole frame has 40 bytes.
        if (n != INPUT_INFO_SIZE || f.m_lObject != 0 || w0 < 0 || w0 >= 8 || w1 != 0 ||
            w2 != static_cast<int32_t>(ulInfo))
            return refuse("input information {input 0-7, image 0, 28, x, y, flags, name[16]} expected");
        std::vector<uint8_t>& rec = s.cEditImage(0).m_avecChannels[static_cast<size_t>(w0)];
        // The copy below writes in place at a fixed offset, so a record of another length has to
        // be turned away first.
        if (rec.size() != RZ8Img::INPUT_RECORD_SIZE)
            return refuse("input " + std::to_string(w0) + " holds no input record");
        // Overwrites the information part alone; the input's sources and processing values in the
        // same record stay. Preset recall copies this part together with the input's own settings,
        // under the same flag.
        std::copy(p.begin() + 12, p.end(), rec.begin() + static_cast<std::ptrdiff_t>(RZ8Img::IN_INFO));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    // Limits exist for the output channels alone. The wire uses channel numbers and the image
    // output numbers, hence the 8 taken off: channel 8 is entry 0 and channel 15 is entry 7.
    case METHOD_LIMITS:
    {
        if (n != 8 || w0 < 8 || w0 >= 16 || !bIsImage(w1))
            return refuse("limits {channel 8-15, image 0-64} expected");
        const std::vector<uint8_t>& body = s.cGetImage(w1).m_avecLimits[static_cast<size_t>(w0 - 8)];
        std::vector<uint8_t> v = vecRZ8Words({w0, w1, static_cast<int32_t>(body.size())});
        vAppendBytes(v, body);
        reply(std::move(v));
        return true;
    }
    case METHOD_SEND_LIMITS:
    {
        // The order of the tests matters: n < 12 has to come before n - 12, which would wrap
        // around, and before vecTail, which would start past the end. As an example, a body with
        // two bands has 60 + 48 = 108 bytes, so the length word is 108 and the frame 120 bytes.
        if (w0 < 8 || w0 >= 16 || !bIsImage(w1) || n < 12 || static_cast<size_t>(w2) != n - 12 ||
            !RZ8Img::bIsLimitsBodyValid(vecTail(p, 12)))
            return refuse("limits {channel 8-15, image 0-64, length, 60 + 24 x bands (at most 50)} expected");
        s.cEditImage(w1).m_avecLimits[static_cast<size_t>(w0 - 8)] = vecTail(p, 12);
        accepted();
        return true;
    }
    case METHOD_FAILOVER:
    {
        if (n != 8 || w0 < 0 || w0 >= 8 || !bIsImage(w1))
            return refuse("failover {input 0-7, image 0-64} expected");
        const std::vector<uint8_t>& all = s.cGetImage(w1).m_vecFailover;
        // Unlike the channel, limits and module replies, this one has no length word, because a
        // failover record has a fixed size. The records lie end to end in one vector: input 3
        // starts at byte 3 x 48 = 144.
        std::vector<uint8_t> v = vecRZ8Words({w0, w1});
        const auto first =
            all.begin() + static_cast<std::ptrdiff_t>(RZ8Img::FAILOVER_RECORD_SIZE * static_cast<size_t>(w0));
        v.insert(v.end(), first, first + RZ8Img::FAILOVER_RECORD_SIZE);
        reply(std::move(v));
        return true;
    }
    case METHOD_SEND_FAILOVER:
    {
        if (n != 12 + RZ8Img::FAILOVER_RECORD_SIZE || w0 < 0 || w0 >= 8 || !bIsImage(w1) ||
            w2 != static_cast<int32_t>(RZ8Img::FAILOVER_RECORD_SIZE))
            return refuse("failover {input 0-7, image 0-64, 48, 48 bytes} expected");
        // One record is overwritten in place within the shared vector, so the other inputs'
        // records stay. The size test above makes sure that exactly one record is copied.
        std::vector<uint8_t>& all = s.cEditImage(w1).m_vecFailover;
        std::copy(p.begin() + 12, p.end(),
                  all.begin() +
                      static_cast<std::ptrdiff_t>(RZ8Img::FAILOVER_RECORD_SIZE * static_cast<size_t>(w0)));
        accepted();
        return true;
    }
    // Sends as many records as the unit reports through ulGetFailovers, starting with the first.
    // The reply holds just the image number before them, so the count has to be worked out from
    // its length.
    case METHOD_ALL_FAILOVER:
    {
        if (n != 4 || !bIsImage(w0))
            return refuse("failover of every input {image 0-64} expected");
        const std::vector<uint8_t>& all = s.cGetImage(w0).m_vecFailover;
        std::vector<uint8_t> v = vecRZ8Words({w0});
        v.insert(v.end(), all.begin(),
                 all.begin() +
                     static_cast<std::ptrdiff_t>(RZ8Img::FAILOVER_RECORD_SIZE * s.ulGetFailovers()));
        reply(std::move(v));
        return true;
    }
    case METHOD_SEND_ALL_FAILOVER:
    {
        // The expected size follows the unit's own record count, so a frame built for a unit with
        // another count is refused. Eight records would make 384 bytes and a frame of 392. The
        // second word is that byte length, not the number of records.
        const size_t ulBytes = RZ8Img::FAILOVER_RECORD_SIZE * s.ulGetFailovers();
        if (n != 8 + ulBytes || !bIsImage(w0) || w1 != static_cast<int32_t>(ulBytes))
            return refuse("failover of every input {image 0-64, 48 x records, records} expected");
        std::vector<uint8_t>& all = s.cEditImage(w0).m_vecFailover;
        std::copy(p.begin() + 8, p.end(), all.begin());
        accepted();
        return true;
    }
    case METHOD_MODULE:
    {
        if (n != 8 || w0 < 0 || w0 >= static_cast<int32_t>(RZ8Img::MODULE_SLOTS) || !bIsImage(w1))
            return refuse("module {slot 0-7, image 0-64} expected");
        const std::vector<uint8_t>& form = s.cGetImage(w1).m_avecModules[static_cast<size_t>(w0)];
        // The length word is taken from the stored form, so it agrees with the bytes that follow
        // it.
        std::vector<uint8_t> v = vecRZ8Words({w0, w1, static_cast<int32_t>(form.size())});
        vAppendBytes(v, form);
        reply(std::move(v));
        return true;
    }
    case METHOD_SEND_MODULE:
    {
        if (n != 12 + RZ8Img::MODULE_FORM_SIZE || w0 < 0 ||
            w0 >= static_cast<int32_t>(RZ8Img::MODULE_SLOTS) || !bIsImage(w1) ||
            w2 != static_cast<int32_t>(RZ8Img::MODULE_FORM_SIZE))
            return refuse("module {slot 0-7, image 0-64, 551, 551 bytes} expected");
        // The form is replaced whole. Its way count and way outputs decide in preset recall
        // whether a preset's modules fit the current ones, so a write here can change what a later
        // recall takes over.
        s.cEditImage(w1).m_avecModules[static_cast<size_t>(w0)] = vecTail(p, 12);
        accepted();
        return true;
    }
    // Which slots are in use is kept apart from the group bodies, as one byte per slot in the
    // current name record. Group writes to image 0 and the clear methods keep it up to date, and
    // preset recall carries it over unchanged. The content of the 4 request bytes is not looked
    // at.
    case METHOD_SYSTEM_GROUP_USAGE:
    case METHOD_LINK_GROUP_USAGE:
    {
        if (n != 4)
            return refuse("a request of 4 bytes expected");
        const bool bGroups = f.m_lMethod == METHOD_SYSTEM_GROUP_USAGE;
        const size_t ulCount = bGroups ? RZ8Img::SYSTEM_GROUPS : RZ8Img::LINK_GROUPS;
        const auto first =
            s.m_avecNameRecords[0].begin() +
            static_cast<std::ptrdiff_t>(bGroups ? NAME_RECORD_GROUPS_IN_USE : NAME_RECORD_LINKS_IN_USE);
        std::vector<uint8_t> v = vecRZ8Words({static_cast<int32_t>(ulCount)});
        v.insert(v.end(), first, first + static_cast<std::ptrdiff_t>(ulCount));
        reply(std::move(v));
        return true;
    }
    case METHOD_SYSTEM_GROUP:
    case METHOD_LINK_GROUP:
    {
        const bool bGroups = f.m_lMethod == METHOD_SYSTEM_GROUP;
        const int32_t lSlots = static_cast<int32_t>(bGroups ? RZ8Img::SYSTEM_GROUPS : RZ8Img::LINK_GROUPS);
        if (n != 8 || w0 < 0 || w0 >= lSlots || !bIsImage(w1))
            return refuse("a group slot {slot, image 0-64} expected");
        // A slot that was cleared is answered like any other, with a zero counter and a body of
        // zeros. The caller tells it apart by its empty identifier or by asking for the usage
        // bytes.
        const RZ8Img& img = s.cGetImage(w1);
        const size_t slot = static_cast<size_t>(w0);
        const std::vector<uint8_t>& body =
            bGroups ? img.m_avecSystemGroups[slot] : img.m_avecLinkGroups[slot];
        const uint32_t ulCounter =
            bGroups ? img.m_aulSystemGroupCounters[slot] : img.m_aulLinkGroupCounters[slot];
        std::vector<uint8_t> v =
            vecRZ8Words({w0, w1, static_cast<int32_t>(ulCounter), static_cast<int32_t>(body.size())});
        vAppendBytes(v, body);
        reply(std::move(v));
        return true;
    }
    case METHOD_SEND_SYSTEM_GROUP:
    case METHOD_SEND_LINK_GROUP:
    {
        // {slot, image, counter, length, body}; the slot is in use while it names a group.
        const bool bGroups = f.m_lMethod == METHOD_SEND_SYSTEM_GROUP;
        const int32_t lSlots = static_cast<int32_t>(bGroups ? RZ8Img::SYSTEM_GROUPS : RZ8Img::LINK_GROUPS);
        const size_t ulBody = bGroups ? RZ8Img::SYSTEM_GROUP_SIZE : RZ8Img::LINK_GROUP_SIZE;
        // The body starts after four words, and the fourth of them has to give its length. System
        // and link groups differ in slot count and body size, so both limits are chosen by method
        // before this test.
        if (n != 16 + ulBody || w0 < 0 || w0 >= lSlots || !bIsImage(w1) ||
            lRZ8Word(p, 3) != static_cast<int32_t>(ulBody))
            return refuse("a group record {slot, image 0-64, counter, length, record} expected");
        RZ8Img& img = s.cEditImage(w1);
        const size_t slot = static_cast<size_t>(w0);
        (bGroups ? img.m_avecSystemGroups[slot] : img.m_avecLinkGroups[slot]) = vecTail(p, 16);
        (bGroups ? img.m_aulSystemGroupCounters[slot] : img.m_aulLinkGroupCounters[slot]) =
            static_cast<uint32_t>(w2);
        // The identifier sits 64 bytes into the body, which is payload bytes 80 to 95. Sending a
        // body with a zero identifier therefore marks the slot as free, even if its other bytes
        // are not zero.
        const bool bInUse = !bIsAllZero(p.data() + 16 + 64, 16); // the identifier
        // The usage byte goes into the name record of the image that was written. A group sent to
        // a preset's image marks the preset's record and leaves the current one alone.
        s.m_avecNameRecords[static_cast<size_t>(w1)]
                           [(bGroups ? NAME_RECORD_GROUPS_IN_USE : NAME_RECORD_LINKS_IN_USE) + slot] =
            bInUse ? 1 : 0;
        accepted();
        return true;
    }
    case METHOD_SYSTEM_GROUP_GAIN:
    case METHOD_SYSTEM_GROUP_DELAY:
    {
        // A group's gain {slot, image, counter, 8, gain int32, flags, 3 zero} or delay {slot, image,
        // counter, 12, delay, second delay, lock byte, 3 zero}: kept in the group's record (gain and
        // flags at 88, delays and lock byte at 96), which a later read reports.
        const bool bGain = f.m_lMethod == METHOD_SYSTEM_GROUP_GAIN;
        // The value's length covers its padding: gain 4, flags 1 and 3 zeros make 8; two delays of
        // 4, a lock byte and 3 zeros make 12.
        const size_t ulValue = bGain ? 8 : 12;
        if (n != 16 + ulValue || w0 < 0 || w0 >= static_cast<int32_t>(RZ8Img::SYSTEM_GROUPS) ||
            !bIsImage(w1) || lRZ8Word(p, 3) != static_cast<int32_t>(ulValue))
            return refuse(bGain ? "a group gain {slot, image 0-64, counter, 8, gain} expected"
                                : "a group delay {slot, image 0-64, counter, 12, delays} expected");
        RZ8Img& img = s.cEditImage(w1);
        const size_t slot = static_cast<size_t>(w0);
        std::vector<uint8_t>& body = img.m_avecSystemGroups[slot];
        // Brings the body to its full length before the fixed offsets are written, keeping the
        // bytes it has and filling up with zeros.
        body.resize(RZ8Img::SYSTEM_GROUP_SIZE, 0);
        // The three padding bytes are left out of the copy. A gain fills body bytes 88 to 92 and a
        // delay bytes 96 to 104, so neither disturbs the other or the bytes around them.
        if (bGain)
            std::copy(p.begin() + 16, p.begin() + 21, body.begin() + 88);
        else
            std::copy(p.begin() + 16, p.begin() + 25, body.begin() + 96);
        // The counter lies beside the body in the image, so it has to be stored separately here
        // for a later group read to report it. The usage byte is not touched, since the identifier
        // has not changed.
        img.m_aulSystemGroupCounters[slot] = static_cast<uint32_t>(w2);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_GROUP_BAND_CHANGED:
    case METHOD_GROUP_BAND_ADDED:
    case METHOD_GROUP_BAND_REMOVED:
    {
        // A group's band {slot, band index, counter, length, n, n x {output 0-7, position 0-49}, gain,
        // frequency, Q, type, bypass, 3 zero} placed on (or, removed, taken off) module outputs: each
        // placement's band of the output's record takes the values and the group as its owner; a removed
        // one becomes a free band again.
        const int32_t lPlacements = lRZ8Word(p, 4);
        // n < 20 and the bound on the placements come before the size formula, so it works with a
        // small, non-negative count. Of the 40 fixed bytes, 20 lead up to the placements and 20
        // are the values behind them; two placements give 56 bytes and a length word of 40. Zero
        // placements are accepted and then just the counter changes.
        if (n < 20 || w0 < 0 || w0 >= static_cast<int32_t>(RZ8Img::SYSTEM_GROUPS) || w1 < 0 ||
            w1 >= static_cast<int32_t>(RZ8Img::BANDS) || lPlacements < 0 ||
            lPlacements > static_cast<int32_t>(RZ8Img::CHANNELS / 2) ||
            n != 40 + 8 * static_cast<size_t>(lPlacements) || lRZ8Word(p, 3) != static_cast<int32_t>(n - 16))
            return refuse("a group band {slot, band, counter, length, placements, values} expected");
        // The placements are all checked and collected before any record is edited, so one bad
        // placement refuses the frame with no band changed. Each pair holds a channel index and
        // the band's byte offset in that channel's record: output 2, position 3 becomes channel 10
        // and REC_BANDS + 3 x BAND_SIZE.
        std::vector<std::pair<size_t, size_t>> vecPlaces;
        for (int32_t i = 0; i < lPlacements; ++i)
        {
            const int32_t lOutput = lRZ8Word(p, 5 + 2 * static_cast<size_t>(i));
            const int32_t lPosition = lRZ8Word(p, 6 + 2 * static_cast<size_t>(i));
            if (lOutput < 0 || lOutput >= static_cast<int32_t>(RZ8Img::CHANNELS / 2) || lPosition < 0 ||
                lPosition >= static_cast<int32_t>(RZ8Img::BANDS))
                return refuse("a group band placement {output 0-7, position 0-49} expected");
            vecPlaces.emplace_back(RZ8Img::CHANNELS / 2 + static_cast<size_t>(lOutput),
                                   RZ8Img::REC_BANDS + static_cast<size_t>(lPosition) * RZ8Img::BAND_SIZE);
        }
        // The values move with the number of placements. With two of them v is 9: gain is word 9,
        // frequency word 10, Q word 11, type word 12, and the bypass byte is at 4 x 13 = 52.
        const size_t v = 5 + 2 * static_cast<size_t>(lPlacements); // word of the band's values
        const bool bRemoved = f.m_lMethod == METHOD_GROUP_BAND_REMOVED;
        RZ8Img& img = s.cEditImage(0);
        for (const auto& [c, o] : vecPlaces)
        {
            std::vector<uint8_t>& rec = img.m_avecChannels[c];
            // The order differs from the frame's: the record holds the frequency first and the
            // gain second, so word v + 1 goes to offset 0 and word v to offset 4. A removed band
            // takes fixed values and ignores those sent, although the frame still has to carry
            // them to pass the size test.
            RZ8Img::vSet(rec, o, bRemoved ? 100000 : lRZ8Word(p, v + 1));
            RZ8Img::vSet(rec, o + 4, bRemoved ? 0 : lRZ8Word(p, v));
            RZ8Img::vSet(rec, o + 8, bRemoved ? 300 : lRZ8Word(p, v + 2));
            rec[o + 12] = bRemoved ? 0 : static_cast<uint8_t>(lRZ8Word(p, v + 3));
            rec[o + 13] = bRemoved ? 1 : p[4 * (v + 4)];
            rec[o + 14] = bRemoved ? 0xFF : static_cast<uint8_t>(w1);
            // The owner byte holds the group's slot, and the byte before it the band's index
            // within the group. 0xFF reads as -1 when taken as signed, which preset recall treats
            // as a free band.
            rec[o + 15] = bRemoved ? 0xFF : static_cast<uint8_t>(w0);
        }
        // The counter advances for changed, added and removed bands alike. The group's body is
        // left as it is: these frames alter the output records and the counter.
        img.m_aulSystemGroupCounters[static_cast<size_t>(w0)] = static_cast<uint32_t>(w2);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_CLEAR_SYSTEM_GROUP:
    case METHOD_CLEAR_LINK_GROUP:
    {
        const bool bGroups = f.m_lMethod == METHOD_CLEAR_SYSTEM_GROUP;
        const int32_t lSlots = static_cast<int32_t>(bGroups ? RZ8Img::SYSTEM_GROUPS : RZ8Img::LINK_GROUPS);
        // The second word has to be 0, so just the current settings can be cleared this way; a
        // preset keeps the groups in its own image.
        if (n != 8 || w0 < 0 || w0 >= lSlots || w1 != 0)
            return refuse("a slot to clear {slot, 0} expected");
        RZ8Img& img = s.cEditImage(0);
        const size_t slot = static_cast<size_t>(w0);
        if (bGroups)
        {
            img.m_avecSystemGroups[slot].assign(RZ8Img::SYSTEM_GROUP_SIZE, 0);
            img.m_aulSystemGroupCounters[slot] = 0;
        }
        else
        {
            img.m_avecLinkGroups[slot].assign(RZ8Img::LINK_GROUP_SIZE, 0);
            img.m_aulLinkGroupCounters[slot] = 0;
        }
        // The usage byte has to go to zero together with the body, or the usage methods would go
        // on reporting an emptied slot. Bands on the outputs are not touched here;
        // METHOD_GROUP_BAND_REMOVED is what frees them.
        s.m_avecNameRecords[0][(bGroups ? NAME_RECORD_GROUPS_IN_USE : NAME_RECORD_LINKS_IN_USE) + slot] = 0;
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_IO_NAMES:
    {
        if (n != 4)
            return refuse("a request of 4 bytes expected");
        // The leading word is the number of names, whereas the write method leads with the byte
        // length: 32 names of 16 bytes are 32 here and 512 there. The names belong to the unit and
        // not to an image, so storing or recalling a preset leaves them alone.
        std::vector<uint8_t> v = vecRZ8Words({32});
        vAppendBytes(v, s.m_vecIONames);
        reply(std::move(v));
        return true;
    }
    case METHOD_IO_NAMES_SEND:
        if (n != 4 + 512 || w0 != 512)
            return refuse("I/O names {512, 32 x 16 bytes} expected");
        s.m_vecIONames = vecTail(p, 4);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    case METHOD_SECURITY:
        if (n != 4)
            return refuse("a request of 4 bytes expected");
        // The stored block goes out without a length word in front, although a write has to send
        // one.
        reply(s.m_vecSecurity);
        return true;
    case METHOD_SEND_SECURITY:
    {
        if (n != 4 + 216 || w0 != 216)
            return refuse("security settings {216, 216 bytes} expected");
        s.m_vecSecurity = vecTail(p, 4);
        // Status flags bit 7: a PIN in the first profile secures the unit.
        uint8_t ucFlags = d.ucGetInfoByte(INFO_STATUS_FLAGS);
        // Word 4 of the block, bytes 16 to 19, means no PIN when it is -1; any other value, zero
        // included, counts as one. Just bit 7 changes: flags of 0x05 become 0x85 with a PIN and
        // return to 0x05 without.
        ucFlags = lRZ8Word(s.m_vecSecurity, 4) != -1 ? (ucFlags | 0x80) : (ucFlags & 0x7F);
        d.vSetInfoByte(INFO_STATUS_FLAGS, ucFlags);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_NETWORK_NAMES:
    {
        if (n != 4 || !bIsImage(w0))
            return refuse("network input names {image 0-64} expected");
        // The count comes from the unit, and the reply states it, so the reader need not know how
        // many network inputs there are.
        const uint32_t ulCount = s.ulGetNetworkInputs();
        const std::vector<uint8_t>& names = s.cGetImage(w0).m_vecNetworkInputNames;
        std::vector<uint8_t> v = vecRZ8Words({w0, static_cast<int32_t>(ulCount)});
        v.insert(v.end(), names.begin(),
                 names.begin() + static_cast<std::ptrdiff_t>(RZ8Img::NETWORK_NAME_SIZE * ulCount));
        reply(std::move(v));
        return true;
    }
    case METHOD_SEND_NETWORK_NAMES:
    {
        // This write has no length word, so the payload size is the one check of its length. It
        // has to match the unit's number of network inputs exactly.
        const size_t ulBytes = RZ8Img::NETWORK_NAME_SIZE * s.ulGetNetworkInputs();
        if (n != 4 + ulBytes || !bIsImage(w0))
            return refuse("network input names {image 0-64, 64 bytes per network input} expected");
        std::vector<uint8_t>& names = s.cEditImage(w0).m_vecNetworkInputNames;
        std::copy(p.begin() + 4, p.end(), names.begin());
        accepted();
        return true;
    }
    case METHOD_CLOCK:
    {
        // {year, month, day, hour, minute, second}: the unit's clock, UTC.
        if (n != 4)
            return refuse("a request of 4 bytes expected");
        // The time is read from the host at each request. gmtime_r fills a local struct, so no
        // static buffer is shared between threads. Years count from 1900 and months from 0 in it,
        // hence the two corrections; the reply has 4 bytes of year and five single bytes, 9 in
        // all.
        const std::time_t t = std::time(nullptr);
        std::tm tmNow{};
        gmtime_r(&t, &tmNow);
        std::vector<uint8_t> v = vecRZ8Words({tmNow.tm_year + 1900});
        for (int i : {tmNow.tm_mon + 1, tmNow.tm_mday, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec})
            v.push_back(static_cast<uint8_t>(i));
        reply(std::move(v));
        return true;
    }
    case METHOD_DISPLAY_SUPPORT:
    case METHOD_SERIAL_NUMBER:
        if (n != 4)
            return refuse("a request of 4 bytes expected");
        // The two methods share the layout of a single word; a display support request is answered
        // with 0.
        reply(vecRZ8Words(
            {f.m_lMethod == METHOD_SERIAL_NUMBER ? static_cast<int32_t>(s.m_ulSerialNumber) : 0}));
        return true;
    case METHOD_NETWORK_INPUT_LABELS:
    case METHOD_NETWORK_OUTPUT_LABELS:
    {
        // {count, count labels of 32 bytes}: every label at once.
        if (n != 4)
            return refuse("a request of 4 bytes expected");
        const bool bInputs = f.m_lMethod == METHOD_NETWORK_INPUT_LABELS;
        const uint32_t ulCount = bInputs ? s.ulGetNetworkInputs() : s.ulGetNetworkOutputs();
        std::vector<uint8_t> v = vecRZ8Words({static_cast<int32_t>(ulCount)});
        for (uint32_t i = 0; i < ulCount; ++i)
        {
            // The labels are made up for each request and not stored. Numbering starts at 1, so
            // index 0 gives "Dante In 1". Even the largest number leaves the text shorter than 32
            // characters, so the resize pads with zeros and at least one zero ends each label.
            std::string label = (bInputs ? "Dante In " : "Dante Out ") + std::to_string(i + 1);
            label.resize(32, '\0');
            v.insert(v.end(), label.begin(), label.end());
        }
        reply(std::move(v));
        return true;
    }
    default:
        return false;
    }
}

// Handles the four FIR methods of one output, named by the frame's channel rather than by a
// payload word. A case that succeeds adds its reply and returns; one that finds a wrong layout
// breaks out of the switch and reaches the shared refusal at the end. A new case has to return, or
// its frame is refused after being carried out.
void CRZ8FamilyHandler::vHandleFIRFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                        std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lRZ8Word(p, 0);
    const int32_t w1 = lRZ8Word(p, 1);
    const int32_t lOutput = f.m_lChannel - 8;
    // Each of the methods has the image as its first word, so it is checked here once for all of
    // them. The output is checked against the unit's own count. A frame with channel -1 gives
    // output -9 and is refused.
    if (lOutput < 0 || lOutput >= static_cast<int32_t>(s.ulGetOutputs()) || !bIsImage(w0))
    {
        vRefuse(d, s, f, "no FIR of output " + std::to_string(lOutput) + " in image " + std::to_string(w0));
        return;
    }
    const size_t o = static_cast<size_t>(lOutput);
    // The FIR's description lies inside the output's channel record at this offset, while the
    // coefficient blocks are held apart in m_avecFIR. Methods 0 and 1 work on the first, 2 and 3
    // on the second.
    const size_t ulHeader = RZ8Img::OUT_FIR;
    switch (f.m_lMethod)
    {
    case 0:
    {
        // {image}: image, name[64], sample rate, taps, flags.
        if (n != 4)
            break;
        const std::vector<uint8_t>& rec = s.cGetImage(w0).m_avecChannels[8 + o];
        std::vector<uint8_t> v = vecRZ8Words({w0});
        // 64 bytes of name and three words of 4 make the 76 bytes copied here.
        v.insert(v.end(), rec.begin() + ulHeader, rec.begin() + ulHeader + 76);
        replies.emplace_back(f.m_lChannel, f.m_lObject, f.m_lMethod, std::move(v));
        return;
    }
    case 1:
    {
        // {image, name[64], sample rate and taps as one 64-bit value, flags}.
        if (n != 80)
            break;
        std::vector<uint8_t>& rec = s.cEditImage(w0).m_avecChannels[8 + o];
        // The 76 bytes are copied as they came, so the 64-bit value fills the sample rate and the
        // taps, the two neighbouring words that method 0 reports. The coefficients are not
        // touched.
        std::copy(p.begin() + 4, p.end(), rec.begin() + static_cast<std::ptrdiff_t>(ulHeader));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return;
    }
    case 2:
    {
        // The second word picks one of four blocks of FIR_BLOCK_BYTES, so a reader asks once for
        // each; block 2 starts at twice that size.
        if (n != 8 || w1 < 0 || w1 > 3)
            break;
        const std::vector<uint8_t>& fir = s.cGetImage(w0).m_avecFIR[o];
        std::vector<uint8_t> v = vecRZ8Words({w0, w1});
        const auto first =
            fir.begin() + static_cast<std::ptrdiff_t>(RZ8Img::FIR_BLOCK_BYTES * static_cast<size_t>(w1));
        v.insert(v.end(), first, first + static_cast<std::ptrdiff_t>(RZ8Img::FIR_BLOCK_BYTES));
        replies.emplace_back(f.m_lChannel, f.m_lObject, f.m_lMethod, std::move(v));
        return;
    }
    case 3:
    {
        if (n != 8 + RZ8Img::FIR_BLOCK_BYTES || w1 < 0 || w1 > 3)
            break;
        // One block is overwritten in place and the others stay. While a new filter is being sent,
        // the image holds a mix of old and new blocks until the last one has arrived.
        std::vector<uint8_t>& fir = s.cEditImage(w0).m_avecFIR[o];
        std::copy(p.begin() + 8, p.end(),
                  fir.begin() +
                      static_cast<std::ptrdiff_t>(RZ8Img::FIR_BLOCK_BYTES * static_cast<size_t>(w1)));
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return;
    }
    default:
        break;
    }
    vRefuse(d, s, f, "not an FIR request of its layout");
}
