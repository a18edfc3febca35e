#pragma once
// Changes the gains of several parameters together (levels in hundredths of a dB).

#include "devices/remotes/WallRemotePaneBytes.h"
#include "devices/remotes/PXRParamTargetsItemData.h"

class CPXRGainChangeItemData : public CPXRParamTargetsItemData
{
public:
    using CPXRParamTargetsItemData::CPXRParamTargetsItemData;

    int32_t nGetType() const override { return PXR_ITEM_GAIN_CHANGE; }

    int32_t m_lMaxGain = 1000;
    int32_t m_lMinGain = -1000;
    int32_t m_lIncrement = 50;
    int32_t m_lDisplayOffset = 0;
    int32_t m_lFlags = 0; // bit 0 "Display As Percentage", bit 1 "Minimum Value Mutes"

protected:
    // Version 3 (written): max, min, increment, offset, flags, targets of six words. Version 2: targets
    // of words 2 to 5; version 1 also without offset and flags.
    void vSerializeBody(CXPArchive& ar) override;
    // Minimum, maximum, increment, the targets of five words, display offset, flags (the touch
    // remote's gain body form).
    int64_t llGetBodySize() const override { return 12 + llHB6ParamTargetsSize(m_vecTargets, 5) + 8; }
    void vEncodeBody(CByteWriter& w) const override
    {
        vPutHB6GainBody(w, m_lMinGain, m_lMaxGain, m_lIncrement, m_vecTargets, m_lDisplayOffset, m_lFlags);
    }
};
