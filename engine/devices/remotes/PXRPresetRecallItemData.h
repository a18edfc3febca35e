#pragma once
// Recalls presets of DSP devices together.

#include "devices/remotes/PXRItemData.h"
#include "model/RemotePresetTarget.h"

#include <vector>

class CPXRPresetRecallItemData : public CPXRItemData
{
public:
    using CPXRItemData::CPXRItemData;

    int32_t nGetType() const override { return PXR_ITEM_PRESET_RECALL; }
    bool bIsResolved() const override { return bAllPresetTargetsHaveMAC(m_vecTargets); }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        vResolvePresetTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
    }
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        return bReplacePresetTargetsMAC(m_vecTargets, ucOld, ucNew);
    }

    std::vector<CRemotePresetTarget> m_vecTargets;

protected:
    // Version 2 (written): preset targets with their device id; version 1: without it.
    void vSerializeBody(CXPArchive& ar) override;
};
