#pragma once
// Malformed replies an emulated unit sends on request, so that the program's decoders can be tried
// against what a faulty or hostile unit might say. One kind of fault at a time, for the replies of one
// method (or all) on one channel (or all), for a number of replies or for good. Well-formed replies are
// the default; discovery answers are never spoiled, so a faulty unit can still be found.
//
// Every unit keeps its own (CEmulatedDevice::m_cReplyFaults); a family handler spoils its replies with
// CFamilyHandler::vSpoilReplies. The kinds that need to know a reply's layout (a size word, a version
// byte, an index) are the family's (CFamilyHandler::eSpoilReplyLayout); a family that knows none
// spoils a fixed layout's size by bytes past its end and leaves the others alone.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

class CEmulatorFrame;

class CReplyFaults
{
public:
    static constexpr int32_t ANY = std::numeric_limits<int32_t>::min();

    enum class EKind
    {
        eNone,
        eShortPayload,   // the payload cut to m_ulKeepBytes (the length word still matches)
        eWrongSize,      // a size or count word claims more than is there; fixed layouts grow 16 bytes
        eWrongVersion,   // memory records with version byte 255; device information with firmware 0xFFFFFFFF
        eOutOfRange,     // indexes and values no unit holds (preset slot 200, section 9, type 77...)
        eUnknownChannel, // channel replies past the unit's channels, device replies on channel -3
        eAckInsteadOfData, // the 4-byte acknowledgement 2222 where data was asked for
    };

    // What a family's layouts did with a fault of a kind that depends on them.
    enum class ELayoutSpoil
    {
        eNotMine,   // no layout of the family's: the generic rule holds
        eChanged,   // the reply was spoiled
        eUnchanged, // the family's layout has nothing this kind can spoil
    };
    using FnSpoilLayout = std::function<ELayoutSpoil(EKind, CEmulatorFrame&)>;

    // "short", "size", "version", "range", "channel", "ack" (and "none").
    static bool bParseKind(const std::string& strText, EKind& eKind);
    static const char* pszKindName(EKind eKind);
    // "<kind>[:<method>[:<count>]]", e.g. "ack:119:1"; a method of "any" or nothing means every method.
    static bool bParse(const std::string& strText, CReplyFaults& out, std::string& strWhy);

    bool bIsActive() const { return m_eKind != EKind::eNone; }
    bool bMatches(const CEmulatorFrame& f) const;
    // Spoils the reply when the fault matches it and applies to its kind of reply; counts it down.
    // True when the reply was changed. lChannels: the channels the unit has (a channel reply moves past
    // them); fnLayout spoils the family's layouts (size, version, range).
    bool bApply(CEmulatorFrame& f, int32_t lChannels, const FnSpoilLayout& fnLayout = {});

    EKind m_eKind = EKind::eNone;
    int32_t m_lMethod = ANY;
    int32_t m_lChannel = ANY;
    uint32_t m_ulCount = 0;     // 0: every matching reply; n: the next n, then the fault ends
    uint32_t m_ulKeepBytes = 8; // payload bytes left by eShortPayload
    uint32_t m_ulApplied = 0;   // replies spoiled so far
};
