#pragma once
// One way of a module (ModuleWayRecords.h) put into an output of a processor: the way's used PEQ
// bands in order of their band index, its gain, delay, crossover filters, limiter and bands copied
// into the output's objects, and the output's lock bytes made from the way's edit limits. The
// matrix processors and the output processor load modules this way; what else a family does around
// it (FIR taps, names, linked outputs, what goes to the unit) stays the family's.
//
// Nothing here checks more than the band indexes: the family reads the module whole and checks the
// applied set before it keeps it.

#include "devices/common/InOutObjectSet.h"
#include "devices/common/ModuleWayRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDelayObj;
class CFilterObj;
class CGainObj;
class CLimiterObj;

class CModuleWayApply
{
public:
    // The PEQ bands of an output that a way fills.
    static constexpr uint32_t BANDS = 16;
    // Bit 0 of the module record's option word (method 118): the unused bands are locked.
    static constexpr uint32_t OPTION_BAND_LOCKS = 1;

    // The objects of the output a way goes into.
    struct Output
    {
        CGainObj* pcGain = nullptr;
        CDelayObj* pcDelay = nullptr;
        CFilterObj* pcHighPass = nullptr;
        CFilterObj* pcLowPass = nullptr;
        CLimiterObj* pcLimiter = nullptr;
        std::array<CFilterObj*, BANDS> apcBands{};
        // The limiter's reference (channel, object) for its parameter calls.
        int32_t lChannel = 0;
        int32_t lLimiterObject = 0;
    };

    // A way as the load takes it: its output, how many PEQ bands it uses and, by output band, the
    // position of the way's band that fills it.
    struct Way
    {
        uint32_t ulWay = 0; // in the module
        uint32_t ulOutput = 0;
        uint32_t ulUsedBands = 0;
        std::array<std::optional<uint32_t>, BANDS> anBandPosition{};
    };

    // The way's used bands, in order of their band index, fill the output's bands from the first: a
    // module whose indexes leave gaps loses none of its bands. False when an index is taken twice,
    // or beyond the output's bands unless bSkipOutside (such a band is then left out).
    static bool bMapBands(const COutputChannelRecord& cWay, Way& w, bool bSkipOutside = false);
    // The ways the assignment loads (six entries, an output below ulOutputs or -1 each), at most
    // six and no more than the module has, each with its bands mapped. False, with the way named in
    // strWhy, when a way has no valid output of its own or bands that cannot be placed.
    static bool bPlaceWays(CModuleWayRecords& cModule, const int32_t alAssignment[6], uint32_t ulOutputs,
                           bool bSkipOutside, std::vector<Way>& vecWays, std::string& strWhy);
    // A refused load: a line with the family's name and strWhy on standard output, pszTold shown.
    static void vRefuse(const char* pszFamily, const std::string& strWhy, const char* pszTold);

    // Gain (layout 1), delay, high-pass and low-pass of the output from the way; its limiter from
    // the dual-band limiter's upper band; its PEQ bands from the way's used bands, the others at
    // their defaults.
    static void vApplyObjects(const Output& o, const COutputChannelRecord& cWay, const Way& w);
    // The output's lock bytes from the way's edit limits (a mask hits a constant when they share a
    // bit). bBandOption: the module locks the bands it does not use.
    static void vApplyLocks(const Output& o, const COutputEditLimits& L, const Way& w, bool bBandOption);

    // Output o of a settings set of the family base's input/output form (InOutObjectSet.h).
    template <class Set> static Output cOutputOf(Set& S, uint32_t o, int32_t lLimiterObject)
    {
        using Objects = CInOutObjectSet<Set>;
        static_assert(Objects::OUTPUT_PEQ_BANDS == BANDS);
        const uint32_t c = Objects::NUM_INPUTS + o;
        Output r{&S.m_cChannelGain[c],    &S.m_cDelay[c],   &S.m_cOutputHighPass[o],
                 &S.m_cOutputLowPass[o],  &S.m_cLimiter[o], {},
                 static_cast<int32_t>(c), lLimiterObject};
        for (uint32_t k = 0; k < BANDS; ++k)
            r.apcBands[k] = &Objects::cOutputPEQ(S, o, k);
        return r;
    }
};
