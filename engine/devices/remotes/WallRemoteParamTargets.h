#pragma once
// A wall-remote item of either remote acting on one list of DSP parameter targets (the gain and
// routing items): its targets and their walks.

#include "model/RemoteParamTarget.h"

#include <vector>

template <class TItem> class TWallRemoteParamTargets : public TItem
{
public:
    using TItem::TItem;

    bool bIsResolved() const override { return bAllTargetsHaveMAC(m_vecTargets); }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
    }
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
    }

    bool bTargetsPresent(const CWallRemoteTargetPresence& c) const override
    {
        return c.bParamTargetsThere(m_vecTargets);
    }

    std::vector<CRemoteParamTarget> m_vecTargets;
};
