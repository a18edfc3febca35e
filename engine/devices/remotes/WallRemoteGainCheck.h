#pragma once
// The gain rule of both wall remotes' gain items, and the check of a loaded remote that applies it.

#include "foundation/XPString.h"
#include "model/RemoteParamTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// A gain item may raise its gain to 15.00 dB at most (hundredths of a dB), and to 0 when one of its
// targets has word 2 equal to 1 or 12.
inline constexpr int32_t WALL_REMOTE_MAX_GAIN = 1500;

inline bool bWallRemoteGainCappedAtZero(const std::vector<CRemoteParamTarget>& vecTargets)
{
    for (const CRemoteParamTarget& t : vecTargets)
        if (t.m_alWords[1] == 1 || t.m_alWords[1] == 12)
            return true;
    return false;
}

// After a load: at the first gain item (type lGainType, class TGain) above its cap, appends
// "Error Loading <model> Max Gain Value above the max possible value \n" and answers false; then
// false with the load's own error (which is emptied) when it has one.
template <class TGain, class TSlots>
bool bValidateWallRemoteLoad(const TSlots& apcItems, int32_t lGainType, const char* pszModel,
                             CXPString& strLoadError, CXPString& strError)
{
    for (const auto& pcItem : apcItems)
    {
        if (!pcItem || pcItem->nGetType() != lGainType)
            continue;
        const auto& cGain = static_cast<const TGain&>(*pcItem);
        const int32_t lCap = bWallRemoteGainCappedAtZero(cGain.m_vecTargets) ? 0 : WALL_REMOTE_MAX_GAIN;
        if (cGain.m_lMaxGain > lCap)
        {
            strError += CXPString("Error Loading " + std::string(pszModel) +
                                  " Max Gain Value above the max possible value \n");
            return false;
        }
    }
    if (strLoadError.bIsEmpty())
        return true;
    strError += strLoadError;
    strLoadError.vEmpty();
    return false;
}
