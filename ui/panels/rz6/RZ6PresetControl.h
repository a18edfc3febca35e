#pragma once
// The list of an RZ6 device's hundred preset slots on the Presets view of its control panel, with
// the four recall flags of each preset (mute on recall, recall inputs, recall matrix, recall
// outputs): the family's methods and flag ids on the shared recall-flag preset list.

#include "ui/panels/common/RecallFlagPresetList.h"

class CRZ6PresetControl : public CRecallFlagPresetList
{
public:
    // Requests of the RZ6 device: the slots on the list's reference (method 18), the flags (19) and
    // the rename (17); flag ids 0-3 left to right.
    static constexpr int32_t RZ6_FLAG_METHOD = 19;
    static constexpr int32_t RZ6_RENAME_METHOD = 17;

    CRZ6PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulRows,
                      uint32_t ulStyle);
    ~CRZ6PresetControl() override;
};
