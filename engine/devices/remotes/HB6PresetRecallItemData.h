#pragma once
// Recalls presets of DSP devices together.

#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/WallRemotePresetTargets.h"

class CHB6PresetRecallItemData : public TWallRemotePresetTargets<CHB6ItemData>
{
public:
    CHB6PresetRecallItemData(const std::string& strName, uint32_t ulColour)
        : TWallRemotePresetTargets<CHB6ItemData>(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_PRESET_RECALL; }

protected:
    // Version 2 (written): preset targets with their device id; version 1: without it.
    void vSerializeBody(CXPArchive& ar) override;
    // int32 count, 10 bytes a target.
    int64_t llGetBodySize() const override { return 4 + 10 * static_cast<int64_t>(m_vecTargets.size()); }
    void vEncodeBody(CByteWriter& w) const override { vPutHB6PresetTargets(w, m_vecTargets); }
};
