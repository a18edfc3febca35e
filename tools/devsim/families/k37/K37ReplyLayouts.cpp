/*
 * Spoils a K37 reply in place, for the fault kinds that depend on where a reply keeps its words.
 * The channel tells device replies (-1) from channel replies, and the method number then picks the
 * layout. Writes stay inside the payload, either behind a size test or after the payload has been
 * rebuilt. The result tells the caller whether the reply counts as changed, was left as it was, or
 * has to be dealt with elsewhere.
 */
#include "families/k37/K37ReplyLayouts.h"

#include "EmulatorFrame.h"

#include <vector>

namespace
{
// Callers make sure beforehand that offset + 4 lies within the payload.
void vPutK37FaultWord(std::vector<uint8_t>& p, size_t offset, uint32_t value)
{
    vPutUInt32At(p, offset, value);
}
} // namespace

CReplyFaults::ELayoutSpoil CK37ReplyLayouts::eSpoil(CReplyFaults::EKind eKind, CEmulatorFrame& f)
{
    using EKind = CReplyFaults::EKind;
    using ELayoutSpoil = CReplyFaults::ELayoutSpoil;
    std::vector<uint8_t>& p = f.m_vecPayload;
    const bool bDevice = f.m_lChannel == -1;
    bool bChanged = false;
    switch (eKind)
    {
    case EKind::eWrongSize:
        if (bDevice && f.m_lMethod == 119 && p.size() >= 8)
            vPutK37FaultWord(p, 4, 512); // the record is 256 bytes
        else if (bDevice && f.m_lMethod == 120 && p.size() >= 12)
        {
            uint32_t len = 0;
            bGetUInt32At(p.data(), p.size(), 8, len);
            // A section of 40 bytes now claims 140, while the payload keeps its length.
            vPutK37FaultWord(p, 8, len + 100);
        }
        else if (bDevice && f.m_lMethod == 118 && p.size() >= 4)
            vPutK37FaultWord(p, 0, 200); // more flags than the payload holds, and than any unit has
        else if (bDevice && (f.m_lMethod == 136 || f.m_lMethod == 139) && p.size() >= 16)
            vPutK37FaultWord(p, 12, 200);
        else
            return ELayoutSpoil::eNotMine; // a fixed layout: bytes past its end
        return ELayoutSpoil::eChanged;
    case EKind::eWrongVersion:
        if (bDevice && f.m_lMethod == 119 && p.size() >= 8 + 256)
        {
            // The record starts after 8 bytes, so its byte 224 is payload byte 232.
            p[8 + 224] = 0xFF;
            bChanged = true;
        }
        else if (bDevice && f.m_lMethod == 104 && p.size() >= 8 + 64)
        {
            vPutK37FaultWord(p, 8 + 60, 0xFFFFFFFFu);
            bChanged = true;
        }
        // Other replies end as eUnchanged here, where eWrongSize answers eNotMine for layouts it
        // has no word for.
        break;
    case EKind::eOutOfRange:
        bChanged = true;
        if (!bDevice)
        {
            // Channel replies: a gain beyond any range, flags and bypass bytes no unit sends, type 77.
            if (f.m_lObject == -1 && p.size() >= 74)
            {
                // Channel 2 gets the 77 at byte 14 and the 9 at byte 30, channel 6 at bytes 56 and
                // 72; the test for 74 bytes covers both.
                const size_t band = f.m_lChannel < 4 ? 14 : 56; // first filter band of the read-back
                vPutK37FaultWord(p, 0, 0x7FFFFFFF);
                p[12] = 0xFF;
                vPutK37FaultWord(p, band, 77);
                p[band + 16] = 9;
            }
            else if (p.size() >= 4)
                vPutK37FaultWord(p, 0, 0x7FFFFFFF);
            else
                bChanged = false;
            break;
        }
        switch (f.m_lMethod)
        {
        case 104:
            if (p.size() >= 8 + 68)
            {
                for (size_t i = 0; i < 50; ++i) // a name without a terminator
                    p[8 + i] = 'X';
                vPutK37FaultWord(p, 8 + 64, 44100);
            }
            else
                bChanged = false;
            break;
        case 111:
            // Touches the words at 0, 16, 32 and 48 only; a level of 5 becomes 0xC0000005. A
            // shorter payload ends the loop early.
            for (size_t w = 0; w + 4 <= p.size() && w < 4 * 4 * 4; w += 16) // input levels, top bits set
            {
                uint32_t level = 0;
                bGetUInt32At(p.data(), p.size(), w, level);
                vPutK37FaultWord(p, w, level | 0xC0000000u);
            }
            break;
        case 115:
            if (p.size() >= 4)
                vPutK37FaultWord(p, 0, 99);
            break;
        case 118:
            // The payload is rebuilt at 105 bytes, so count and length agree and only the number
            // of flags is out of range.
            p.assign(4 + 101, 1);
            vPutK37FaultWord(p, 0, 101); // 101 used flags: beyond the 100 slots of any copy
            break;
        case 119:
            if (p.size() >= 4)
                vPutK37FaultWord(p, 0, 200);
            break;
        case 120:
            if (p.size() >= 8)
            {
                vPutK37FaultWord(p, 0, 200);
                vPutK37FaultWord(p, 4, 9);
            }
            break;
        case 130:
        case 131:
            if (p.size() >= 4)
                vPutK37FaultWord(p, 0, 0xFFFFFFFFu);
            break;
        case 136:
            // The first 16 bytes stay as they were, so the table's head is intact and only its
            // values are wrong.
            for (size_t o = 16; o + 4 <= p.size(); o += 4)
                vPutK37FaultWord(p, o, 0x7FFFFFFF);
            break;
        case 139:
            for (size_t o = 16; o < p.size(); ++o)
                p[o] = 0xFF;
            break;
        default:
            bChanged = false;
            break;
        }
        break;
    default:
        return ELayoutSpoil::eNotMine;
    }
    return bChanged ? ELayoutSpoil::eChanged : ELayoutSpoil::eUnchanged;
}
