#pragma once
// The list of a TQN29 device's thirty presets on the Presets view of its control panel, with four
// options of each preset (mute on recall, recall matrix, recall outputs, network sources): the
// family's methods and option ids on the shared recall-flag preset list.

#include "ui/panels/common/RecallFlagPresetList.h"

class CTQN29PresetControl : public CRecallFlagPresetList
{
public:
    // Requests of the TQN29 device: the slots on the list's reference (method 16), the recall
    // options (17, the option in ExData2) and the rename (15). The boxes from left to right are
    // options 0 (mute on recall), 2 (recall matrix), 3 (recall outputs) and 4 (network sources).
    static constexpr int32_t TQN29_OPTION_METHOD = 17;
    static constexpr int32_t TQN29_RENAME_METHOD = 15;

    CTQN29PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                        uint32_t ulRows, uint32_t ulStyle);
    ~CTQN29PresetControl() override;
};
