#pragma once
// Changes the gains of several parameters together (levels in hundredths of a dB).

#include "devices/remotes/HB6ParamTargetsItemData.h"

class CHB6GainChangeItemData : public CHB6ParamTargetsItemData
{
public:
    CHB6GainChangeItemData(const std::string& strName, uint32_t ulColour)
        : CHB6ParamTargetsItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_GAIN_CHANGE; }
    int32_t m_lMaxGain = 1000;
    int32_t m_lMinGain = -1000;
    int32_t m_lIncrement = 50;
    int32_t m_lDisplayOffset = 0;
    int32_t m_lFlags = 0; // bit 0 "Display As Percentage", bit 1 "Minimum Value Mutes"

protected:
    // Version 1: max, min, increment, offset, flags, targets.
    void vSerializeBody(CXPArchive& ar) override;
    // Min, max, increment, the targets (26 bytes each), offset, flags: the minimum goes first.
    int64_t llGetBodySize() const override { return 20 + llHB6ParamTargetsSize(m_vecTargets, 5); }
    void vEncodeBody(CByteWriter& w) const override
    {
        vPutHB6GainBody(w, m_lMinGain, m_lMaxGain, m_lIncrement, m_vecTargets, m_lDisplayOffset, m_lFlags);
    }
};
