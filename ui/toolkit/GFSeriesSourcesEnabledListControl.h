#pragma once
// The targets of a GF-series source-select item of the wall-remote editors: one numbered row per
// output the item switches, naming the output, then ": From " and the source it takes. The twin of
// the gain-target list (same members, press, reordering drag and selection), with its own row text
// and a membership test.

#include "ui/toolkit/DeviceGainListControl.h"

class CGFSeriesSourcesEnabledListControl : public CDeviceGainListControl
{
public:
    // Source kinds of a target's extra-1 word.
    enum ESourceKind : int32_t
    {
        SOURCE_NONE = 0,
        SOURCE_ANALOGUE = 1,
        SOURCE_AES = 2,
        SOURCE_NETWORK = 3,
        SOURCE_FAILOVER = 4,
        SOURCE_INPUT_PROCESSING = 5,
    };

    using CDeviceGainListControl::CDeviceGainListControl;
    ~CGFSeriesSourcesEnabledListControl() override;

    std::string strGetRowText(uint32_t ulRow) override;
    // A listed target of the same device (MAC, or device id while the given MAC is zero) has the
    // same object and method words; the source words are not compared.
    bool bHasTarget(const CRemoteParamTarget& cTarget);
};
