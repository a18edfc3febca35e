#pragma once
// Malformed replies a K37 unit sends on request, so that the program's decoders can be tried against
// what a faulty or hostile unit might say. One kind of fault at a time, for the replies of one method
// (or all) on one channel (or all), for a number of replies or for good. Well-formed replies are the
// default; discovery answers are never spoiled, so a faulty unit can still be found.

#include <cstdint>
#include <limits>
#include <string>

class CEmulatorFrame;

class CK37ReplyFaults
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
        eUnknownChannel, // channel replies on channel 12 and up, device replies on channel -3
        eAckInsteadOfData, // the 4-byte acknowledgement 2222 where data was asked for
    };

    // "short", "size", "version", "range", "channel", "ack" (and "none").
    static bool bParseKind(const std::string& strText, EKind& eKind);
    static const char* pszKindName(EKind eKind);
    // "<kind>[:<method>[:<count>]]", e.g. "ack:119:1"; a method of "any" or nothing means every method.
    static bool bParse(const std::string& strText, CK37ReplyFaults& out, std::string& strWhy);

    bool bIsActive() const { return m_eKind != EKind::eNone; }
    bool bMatches(const CEmulatorFrame& f) const;
    // Spoils the reply when the fault matches it and applies to its kind of reply; counts it down.
    // True when the reply was changed.
    bool bApply(CEmulatorFrame& f);

    EKind m_eKind = EKind::eNone;
    int32_t m_lMethod = ANY;
    int32_t m_lChannel = ANY;
    uint32_t m_ulCount = 0;     // 0: every matching reply; n: the next n, then the fault ends
    uint32_t m_ulKeepBytes = 8; // payload bytes left by eShortPayload
    uint32_t m_ulApplied = 0;   // replies spoiled so far
};
