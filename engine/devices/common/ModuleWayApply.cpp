/*
 * Carries a module's ways into output objects in stages. bPlaceWays pairs ways with outputs and
 * has bMapBands work out which pool entry fills each output band; vApplyObjects and vApplyLocks
 * then both read that mapping from the Way, so it must be complete before either runs. Placing
 * touches no output object, so a load can still be refused there without a trace in the settings.
 * The apply steps report no failure and expect every pointer of the Output to be set.
 */
#include "devices/common/ModuleWayApply.h"

#include "devices/common/AskingWindows.h"
#include "model/DBLimiterObj.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Packs the used bands together by sorting them on band index. Bands with indexes 5, 2 and 9 at
// pool positions 0, 1 and 2 give anBandPosition 1, 0, 2 and ulUsedBands 3. On failure w is left as
// it was.
bool CModuleWayApply::bMapBands(const COutputChannelRecord& cWay, Way& w, bool bSkipOutside)
{
    // (band index, position in the way's pool) of every used band.
    std::vector<std::pair<uint32_t, uint32_t>> vecUsed;
    for (uint32_t p = 0; p < cWay.m_acBands.size(); ++p)
    {
        const CFilterDynObj& b = cWay.m_acBands[p];
        if (b.bIsFree())
            continue;
        const uint32_t k = b.ucGetBandIndex();
        if (k >= BANDS && bSkipOutside)
            continue;
        if (k >= BANDS)
            return false;
        vecUsed.emplace_back(k, p);
    }
    // Sorting brings equal indexes side by side for the duplicate test. Since the indexes left are
    // below BANDS and now proved distinct, there are at most 16 of them, and the writes to
    // anBandPosition stay in range.
    std::sort(vecUsed.begin(), vecUsed.end());
    if (std::adjacent_find(vecUsed.begin(), vecUsed.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }) != vecUsed.end())
        return false;
    w.ulUsedBands = static_cast<uint32_t>(vecUsed.size());
    for (uint32_t k = 0; k < vecUsed.size(); ++k)
        w.anBandPosition[k] = vecUsed[k].second;
    return true;
}

bool CModuleWayApply::bPlaceWays(CModuleWayRecords& cModule, const int32_t alAssignment[6],
                                 uint32_t ulOutputs, bool bSkipOutside, std::vector<Way>& vecWays,
                                 std::string& strWhy)
{
    constexpr size_t MAX_WAYS = 6;
    const uint32_t ulWays = cModule.cModule.cGetParameter(ParamRef{0, -2, 100, 111, 0, 0}).ulValue;
    // The count the module states is capped by the records present, so k can index vecOutputs
    // without a further check.
    const size_t nWays =
        std::min<size_t>({ulWays, MAX_WAYS, cModule.vecOutputs.size(), cModule.vecLimits.size()});
    vecWays.clear();
    // A null assignment places no way and still returns true.
    for (uint32_t k = 0; alAssignment && k < nWays; ++k)
    {
        const int32_t lOutput = alAssignment[k];
        // A skipped way leaves no entry, so a position in vecWays is not the way's number; ulWay
        // keeps that.
        if (lOutput == -1)
            continue;
        Way w;
        w.ulWay = k;
        w.ulOutput = static_cast<uint32_t>(lOutput);
        const bool bTwice = std::any_of(vecWays.begin(), vecWays.end(),
                                        [&](const Way& x) { return x.ulOutput == w.ulOutput; });
        // The bands are mapped only once the output is known to be valid and not yet taken. On a
        // refusal vecWays still holds the ways placed before, so the result must be checked before
        // the list is used.
        if (lOutput < 0 || static_cast<uint32_t>(lOutput) >= ulOutputs || bTwice ||
            !bMapBands(cModule.vecOutputs[k], w, bSkipOutside))
        {
            strWhy = "way " + std::to_string(k + 1) + " cannot go to output " + std::to_string(lOutput);
            return false;
        }
        vecWays.push_back(w);
    }
    return true;
}

void CModuleWayApply::vRefuse(const char* pszFamily, const std::string& strWhy, const char* pszTold)
{
    std::printf("%s module refused: %s\n", pszFamily, strWhy.c_str());
    std::fflush(stdout);
    CAskingWindows::bShowMessageBox(CXPString(pszTold), 0);
}

// Gain and delay are copied field by field, the filters assigned whole. The limiter goes through
// parameter calls, because the way's limiter and the output's use different method numbers for the
// same setting.
void CModuleWayApply::vApplyObjects(const Output& o, const COutputChannelRecord& cWay, const Way& w)
{
    CGainObj& g = *o.pcGain;
    g.m_lGain = cWay.m_cGain.m_lGain;
    g.m_lExtraLevel1 = cWay.m_cGain.m_lExtraLevel1;
    g.m_lExtraLevel2 = cWay.m_cGain.m_lExtraLevel2;
    g.m_ucFlags = cWay.m_cGain.m_ucFlags;
    g.vSetLayout(GAIN_LAYOUT_1);
    o.pcDelay->m_ulDelay = cWay.m_cDelay.m_ulDelay;
    o.pcDelay->m_ulSecondDelay = cWay.m_cDelay.m_ulSecondDelay;
    *o.pcHighPass = cWay.m_cHighPass;
    *o.pcLowPass = cWay.m_cLowPass;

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
        // The value was read under the source's method number; its reference must name the
        // output's limiter and method before it is set there. The false keeps the call from asking
        // for a message.
        v.m_cParamRef = ParamRef{0, o.lChannel, o.lLimiterObject, lTo, 0, 0};
        o.pcLimiter->pcSetParameter(v, false);
    }

    for (uint32_t k = 0; k < BANDS; ++k)
    {
        CFilterObj& b = *o.apcBands[k];
        // With three used bands, output bands 0 to 2 are filled and 3 to 15 reset, so nothing of
        // the former setting stays behind.
        if (k < w.ulUsedBands && w.anBandPosition[k])
            b = cWay.m_acBands[*w.anBandPosition[k]];
        else
            b.vSetDefaults();
    }
}

// Builds every lock byte afresh, so locks the output had before are replaced. Bit 31 is in each
// constant passed to bHits except BAND_HIDDEN, so a mask with that bit alone locks the gain
// object's three bits, the delay, both crossover filters and the limiter.
void CModuleWayApply::vApplyLocks(const Output& o, const COutputEditLimits& L, const Way& w, bool bBandOption)
{
    const auto bHits = [](uint32_t ulMask, uint32_t ulTest) { return (ulMask & ulTest) != 0; };
    constexpr uint32_t BAND_HIDDEN = 0x2000;
    const uint32_t ulGain = L.m_cGainLimit.ulLockMask;
    uint8_t ucGain = 0;
    // A gain mask of 0x10 shares a bit with the first constant only and gives 0x01; 0x80000000
    // meets all three and gives 0x07.
    ucGain |= bHits(ulGain, 0x80000012u) ? 0x01 : 0;
    ucGain |= bHits(ulGain, 0x80000024u) ? 0x02 : 0;
    ucGain |= bHits(ulGain, 0x80000048u) ? 0x04 : 0;
    o.pcGain->m_ucLockByte = ucGain;
    o.pcDelay->m_ucLockByte = bHits(L.m_cDelayLimit.ulLockMask, 0x80000006u) ? 0x80 : 0;
    o.pcHighPass->m_ucLockByte = bHits(L.m_cHighPassLimit.ulLockMask, 0x8000007Eu) ? 0x80 : 0;
    o.pcLowPass->m_ucLockByte = bHits(L.m_cLowPassLimit.ulLockMask, 0x8000007Eu) ? 0x80 : 0;
    o.pcLimiter->m_ucLockByte = bHits(L.m_cLimiterLimit.ulLockMask, 0x8554AAA4u) ? 0x80 : 0;
    for (uint32_t k = 0; k < BANDS; ++k)
    {
        uint8_t uc = 0;
        // Tested first, so under the option an unused band gets 0x80 whatever its limits say.
        // Without the option it stays 0 unless the whole-band mark is set.
        if (bBandOption && k >= w.ulUsedBands)
            uc = 0x80;
        // The whole-band mark is read at the band's own position of the way's limits.
        else if (bHits(L.m_acBandLimits[k].ulLockMask, BAND_HIDDEN))
            uc = 0x80;
        else if (k < w.ulUsedBands)
        {
            // The other bits from the limits of the module band that fills band k.
            const uint32_t M = w.anBandPosition[k] ? L.m_acBandLimits[*w.anBandPosition[k]].ulLockMask : 0;
            // A mask of 0x100 meets only the first of these constants and gives 0x01, or 0x09 when
            // bBandOption adds 0x08.
            uc |= bHits(M, 0x80002108u) ? 0x01 : 0;
            uc |= bHits(M, 0x80002210u) ? 0x04 : 0;
            uc |= bHits(M, 0x80002420u) ? 0x02 : 0;
            uc |= bHits(M, 0x80001080u) ? 0x10 : 0;
            uc |= bBandOption ? 0x08 : 0;
        }
        o.apcBands[k]->m_ucLockByte = uc;
    }
}
