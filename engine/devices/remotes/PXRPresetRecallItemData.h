#pragma once
// Recalls presets of DSP devices together.

#include "devices/remotes/PXRItemData.h"
#include "devices/remotes/WallRemotePresetTargets.h"

class CPXRPresetRecallItemData : public TWallRemotePresetTargets<CPXRItemData>
{
public:
    using TWallRemotePresetTargets<CPXRItemData>::TWallRemotePresetTargets;

    int32_t nGetType() const override { return PXR_ITEM_PRESET_RECALL; }

protected:
    // Version 2 (written): preset targets with their device id; version 1: without it.
    void vSerializeBody(CXPArchive& ar) override;
    int64_t llGetBodySize() const override;
    void vEncodeBody(CByteWriter& w) const override;
};
