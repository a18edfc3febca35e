#pragma once
// One way of a module (ModuleWayRecords.h) put into an output of a processor whose settings set has
// the family base's input/output form (InOutObjectSet.h): the way's used PEQ bands placed by their
// band index, its gain, delay, crossover filters, limiter and bands copied into the output's
// objects, and the output's lock bytes made from the way's edit limits. The four-input and the
// eight-input matrix processors load modules this way; what else a family does around it (FIR taps,
// names, linked outputs, what goes to the unit) stays the family's.
//
// Nothing here checks more than the band indexes: the family reads the module whole and checks the
// applied set before it keeps it.

#include "devices/common/InOutObjectSet.h"
#include "devices/common/ModuleWayRecords.h"
#include "model/DBLimiterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

template <class Set> class CModuleWayApply
{
    using Objects = CInOutObjectSet<Set>;

public:
    static constexpr uint32_t BANDS = Objects::OUTPUT_PEQ_BANDS;

    // A way as the load takes it: its output, how many PEQ bands it uses and, by output band, the
    // position of the way's band that fills it.
    struct Way
    {
        uint32_t ulOutput = 0;
        uint32_t ulUsedBands = 0;
        std::array<std::optional<uint32_t>, BANDS> anBandPosition{};
    };

    // The way's used bands by their band index; false when an index is taken twice, or beyond the
    // output's bands unless bSkipOutside (such a band is then left out).
    static bool bMapBands(const COutputChannelRecord& cWay, Way& w, bool bSkipOutside = false)
    {
        for (uint32_t p = 0; p < cWay.m_acBands.size(); ++p)
        {
            const CFilterDynObj& b = cWay.m_acBands[p];
            if (b.bIsFree())
                continue;
            const uint32_t k = b.ucGetBandIndex();
            if (k >= BANDS && bSkipOutside)
                continue;
            if (k >= BANDS || w.anBandPosition[k])
                return false;
            w.anBandPosition[k] = p;
            ++w.ulUsedBands;
        }
        return true;
    }

    // Gain (layout 1), delay, high-pass and low-pass of output w.ulOutput from the way; its limiter
    // from the dual-band limiter's upper band; its PEQ bands from the placed bands, the others at
    // their defaults. lLimiterObject: the family's object number of a limiter.
    static void vApplyObjects(Set& S, const COutputChannelRecord& cWay, const Way& w, int32_t lLimiterObject)
    {
        const uint32_t o = w.ulOutput;
        const uint32_t c = Objects::NUM_INPUTS + o;
        CGainObj& g = S.m_cChannelGain[c];
        g.m_lGain = cWay.m_cGain.m_lGain;
        g.m_lExtraLevel1 = cWay.m_cGain.m_lExtraLevel1;
        g.m_lExtraLevel2 = cWay.m_cGain.m_lExtraLevel2;
        g.m_ucFlags = cWay.m_cGain.m_ucFlags;
        g.vSetLayout(GAIN_LAYOUT_1);
        S.m_cDelay[c].m_ulDelay = cWay.m_cDelay.m_ulDelay;
        S.m_cDelay[c].m_ulSecondDelay = cWay.m_cDelay.m_ulSecondDelay;
        S.m_cOutputHighPass[o] = cWay.m_cHighPass;
        S.m_cOutputLowPass[o] = cWay.m_cLowPass;

        // Threshold, attack, release, clip threshold, clip release and automatic, in that order
        // (automatic sets its own times last).
        static constexpr std::array<std::pair<int32_t, int32_t>, 6> s_aMethods{{
            {CLimiterObj::THRESHOLD, CDBLimiterObj::BAND2_THRESHOLD},
            {CLimiterObj::ATTACK, CDBLimiterObj::BAND2_ATTACK},
            {CLimiterObj::RELEASE, CDBLimiterObj::BAND2_RELEASE},
            {CLimiterObj::CLIP_THRESHOLD, CDBLimiterObj::BAND2_CLIP_THRESHOLD},
            {CLimiterObj::CLIP_RELEASE, CDBLimiterObj::BAND2_CLIP_RELEASE},
            {CLimiterObj::AUTOMATIC, CDBLimiterObj::AUTOMATIC},
        }};
        for (const auto& [lTo, lFrom] : s_aMethods)
        {
            CParamValue v = cWay.m_cLimiter.cGetParameter(ParamRef{0, 0, 0, lFrom, 0, 0});
            v.m_cParamRef = ParamRef{0, int32_t(c), lLimiterObject, lTo, 0, 0};
            S.m_cLimiter[o].pcSetParameter(v, false);
        }

        for (uint32_t k = 0; k < BANDS; ++k)
        {
            auto& b = Objects::cOutputPEQ(S, o, k);
            if (k < w.ulUsedBands && w.anBandPosition[k])
                b = cWay.m_acBands[*w.anBandPosition[k]];
            else
                b.vSetDefaults();
        }
    }

    // The lock bytes of output w.ulOutput from the way's edit limits (a mask hits a constant when
    // they share a bit). bBandOption: the module locks the bands it does not use.
    static void vApplyLocks(Set& S, const COutputEditLimits& L, const Way& w, bool bBandOption)
    {
        const auto bHits = [](uint32_t ulMask, uint32_t ulTest) { return (ulMask & ulTest) != 0; };
        const uint32_t o = w.ulOutput;
        const uint32_t c = Objects::NUM_INPUTS + o;
        const uint32_t ulGain = L.m_cGainLimit.ulLockMask;
        uint8_t ucGain = 0;
        ucGain |= bHits(ulGain, 0x80000012u) ? 0x01 : 0;
        ucGain |= bHits(ulGain, 0x80000024u) ? 0x02 : 0;
        ucGain |= bHits(ulGain, 0x80000048u) ? 0x04 : 0;
        S.m_cChannelGain[c].m_ucLockByte = ucGain;
        S.m_cDelay[c].m_ucLockByte = bHits(L.m_cDelayLimit.ulLockMask, 0x80000006u) ? 0x80 : 0;
        S.m_cOutputHighPass[o].m_ucLockByte = bHits(L.m_cHighPassLimit.ulLockMask, 0x8000007Eu) ? 0x80 : 0;
        S.m_cOutputLowPass[o].m_ucLockByte = bHits(L.m_cLowPassLimit.ulLockMask, 0x8000007Eu) ? 0x80 : 0;
        S.m_cLimiter[o].m_ucLockByte = bHits(L.m_cLimiterLimit.ulLockMask, 0x8554AAA4u) ? 0x80 : 0;
        for (uint32_t k = 0; k < BANDS; ++k)
        {
            uint8_t uc = 0;
            if (bBandOption && k >= w.ulUsedBands)
                uc = 0x80;
            // The whole-band mark is read at the band's own position of the way's limits.
            else if (bHits(L.m_acBandLimits[k].ulLockMask, BAND_HIDDEN))
                uc = 0x80;
            else if (k < w.ulUsedBands)
            {
                // The other bits from the limits of the module band that fills band k.
                const uint32_t M =
                    w.anBandPosition[k] ? L.m_acBandLimits[*w.anBandPosition[k]].ulLockMask : 0;
                uc |= bHits(M, 0x80002108u) ? 0x01 : 0;
                uc |= bHits(M, 0x80002210u) ? 0x04 : 0;
                uc |= bHits(M, 0x80002420u) ? 0x02 : 0;
                uc |= bHits(M, 0x80001080u) ? 0x10 : 0;
                uc |= bBandOption ? 0x08 : 0;
            }
            Objects::cOutputPEQ(S, o, k).m_ucLockByte = uc;
        }
    }

    // Bit 0 of the module record's option word (method 118): the unused bands are locked.
    static constexpr uint32_t OPTION_BAND_LOCKS = 1;

private:
    static constexpr uint32_t BAND_HIDDEN = 0x2000;
};
