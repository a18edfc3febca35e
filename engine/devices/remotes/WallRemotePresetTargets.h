/*
 * Adds a list of preset targets to an item base and answers the base's target questions by passing
 * that list to the preset helpers or the presence check.
 */
#pragma once
// A wall-remote item of either remote that recalls presets: its preset targets and their walks.

#include "model/RemotePresetTarget.h"

#include <vector>

// TItem must declare these four methods virtual, as CWallRemoteItem does, or the overrides do not
// compile.
template <class TItem> class TWallRemotePresetTargets : public TItem
{
public:
    using TItem::TItem;

    bool bIsResolved() const override { return bAllPresetTargetsHaveMAC(m_vecTargets); }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        vResolvePresetTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
    }
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        return bReplacePresetTargetsMAC(m_vecTargets, ucOld, ucNew);
    }

    bool bTargetsPresent(const CWallRemoteTargetPresence& c) const override
    {
        return c.bPresetTargetsThere(m_vecTargets);
    }

    std::vector<CRemotePresetTarget> m_vecTargets;
};
