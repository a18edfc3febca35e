/*
 * Turns text such as "short:118:2" (kind, method, count) into a fault and spoils the frames that
 * match it. Parsing works on a fresh object and overwrites the caller's only once every part has
 * passed, so a bad text leaves the old fault standing. Applying filters the frame first, then
 * either edits it here or leaves that to the caller's layout callback, and counts only frames that
 * changed.
 */
#include "ReplyFaults.h"

#include "EmulatorFrame.h"

#include <cstdlib>
#include <vector>

namespace
{
struct SKindName
{
    CReplyFaults::EKind eKind;
    const char* pszName;
};

const SKindName g_aKinds[] = {
    {CReplyFaults::EKind::eNone, "none"},
    {CReplyFaults::EKind::eShortPayload, "short"},
    {CReplyFaults::EKind::eWrongSize, "size"},
    {CReplyFaults::EKind::eWrongVersion, "version"},
    {CReplyFaults::EKind::eOutOfRange, "range"},
    {CReplyFaults::EKind::eUnknownChannel, "channel"},
    {CReplyFaults::EKind::eAckInsteadOfData, "ack"},
};

bool bParseFaultInt(const std::string& s, int64_t lMin, int64_t lMax, int64_t& out)
{
    // An empty string must go here, since strtoll would stop at once on the terminator and pass it
    // as 0. Eleven characters cannot overflow a long long, so the range test below sees the true
    // value.
    if (s.empty() || s.size() > 11)
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || v < lMin || v > lMax)
        return false;
    out = v;
    return true;
}

bool bIsAck(const CEmulatorFrame& f)
{
    return f.bIsPlainAck();
}
} // namespace

bool CReplyFaults::bParseKind(const std::string& strText, EKind& eKind)
{
    for (const SKindName& k : g_aKinds)
        if (strText == k.pszName)
        {
            eKind = k.eKind;
            return true;
        }
    return false;
}

const char* CReplyFaults::pszKindName(EKind eKind)
{
    for (const SKindName& k : g_aKinds)
        if (k.eKind == eKind)
            return k.pszName;
    return "?";
}

bool CReplyFaults::bParse(const std::string& strText, CReplyFaults& out, std::string& strWhy)
{
    CReplyFaults f;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t colon = strText.find(':', start);
        parts.push_back(
            strText.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    const size_t n = parts.size();
    if (n > 3)
    {
        strWhy = "too many parts in \"" + strText + "\"";
        return false;
    }
    if (!bParseKind(parts[0], f.m_eKind))
    {
        strWhy = "unknown reply fault \"" + parts[0] + "\" (short, size, version, range, channel, ack, none)";
        return false;
    }
    int64_t v = 0;
    // An empty part or "any" keeps the starting method, so "short::2" sets a count without naming
    // a method.
    if (n >= 2 && !parts[1].empty() && parts[1] != "any")
    {
        if (!bParseFaultInt(parts[1], 0, 0x7FFFFFFF, v))
        {
            strWhy = "bad method \"" + parts[1] + "\"";
            return false;
        }
        f.m_lMethod = static_cast<int32_t>(v);
    }
    if (n == 3)
    {
        if (!bParseFaultInt(parts[2], 0, 0xFFFFFFFFll, v))
        {
            strWhy = "bad count \"" + parts[2] + "\"";
            return false;
        }
        f.m_ulCount = static_cast<uint32_t>(v);
    }
    out = f;
    return true;
}

bool CReplyFaults::bMatches(const CEmulatorFrame& f) const
{
    return bIsActive() && (m_lMethod == ANY || m_lMethod == f.m_lMethod) &&
           (m_lChannel == ANY || m_lChannel == f.m_lChannel) && !bIsAck(f);
}

bool CReplyFaults::bApply(CEmulatorFrame& f, int32_t lChannels, const FnSpoilLayout& fnLayout)
{
    if (!bMatches(f))
        return false;
    std::vector<uint8_t>& p = f.m_vecPayload;
    const bool bDevice = f.m_lChannel == -1;
    // Only these three kinds consult the callback, which may edit the frame itself; with no
    // callback the result is eNotMine.
    const ELayoutSpoil eLayout =
        m_eKind == EKind::eWrongSize || m_eKind == EKind::eWrongVersion || m_eKind == EKind::eOutOfRange
            ? (fnLayout ? fnLayout(m_eKind, f) : ELayoutSpoil::eNotMine)
            : ELayoutSpoil::eNotMine;
    bool bChanged = eLayout == ELayoutSpoil::eChanged;
    switch (m_eKind)
    {
    case EKind::eNone:
        break;
    case EKind::eShortPayload:
        // A payload already within the limit stays unchanged and uses up none of the count.
        if (p.size() > m_ulKeepBytes)
        {
            p.resize(m_ulKeepBytes);
            bChanged = true;
        }
        break;
    case EKind::eAckInsteadOfData:
        p.clear();
        vAppendInt32(p, EMU_ACK_VALUE);
        bChanged = true;
        break;
    case EKind::eUnknownChannel:
        // With 8 channels, channel 2 becomes 10; a device frame goes from -1 to -3.
        f.m_lChannel = bDevice ? -3 : lChannels + f.m_lChannel;
        bChanged = true;
        break;
    case EKind::eWrongSize:
        // Padding is only the fallback: once the callback claims the layout, its result stands,
        // changed or not.
        if (eLayout == ELayoutSpoil::eNotMine)
        {
            p.insert(p.end(), 16, 0xEE); // a fixed layout with bytes past its end
            bChanged = true;
        }
        break;
    case EKind::eWrongVersion:
    case EKind::eOutOfRange:
        break; // the family's layouts alone
    }
    if (!bChanged)
        return false;
    ++m_ulApplied;
    // A count of 2 ends the fault on the second changed frame by setting the kind to eNone. A
    // count that starts at 0 is never decremented, so that fault has no limit.
    if (m_ulCount > 0 && --m_ulCount == 0)
        m_eKind = EKind::eNone;
    return true;
}
