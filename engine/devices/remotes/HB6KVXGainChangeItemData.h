#pragma once
// Changes the gain of amplifier channels (hundredths of a dB); always resolved.

#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/KVXGainTarget.h"

class CHB6KVXGainChangeItemData : public CHB6ItemData
{
public:
    CHB6KVXGainChangeItemData(const std::string& strName, uint32_t ulColour) : CHB6ItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_KVX_GAIN_CHANGE; }

    std::vector<CKVXGainTarget> m_vecTargets;
    int32_t m_lIncrement = 50;
    int32_t m_lDisplayOffset = 0;
    int32_t m_lFlags = 0; // bit 0 "Display As Percentage", bit 1 "Minimum Value Mutes", bit 2 "Subzone"

protected:
    // Version 1: increment, offset, flags, the amplifier gain target records.
    void vSerializeBody(CXPArchive& ar) override;
    // Increment, offset, flags, count, 14 bytes a target (MAC, address, channel mask).
    int64_t llGetBodySize() const override { return 16 + 14 * static_cast<int64_t>(m_vecTargets.size()); }
    void vEncodeBody(CByteWriter& w) const override;
};
