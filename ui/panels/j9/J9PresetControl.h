#pragma once
// The list of a J9 device's twenty listed presets on the Mixer view of its control panel, with the
// four recall options of each preset (mute on recall, recall inputs, recall matrix, recall outputs):
// the family's methods and option ids on the shared recall-flag preset list.

#include "ui/panels/common/RecallFlagPresetList.h"

class CJ9PresetControl : public CRecallFlagPresetList
{
public:
    // Requests of the J9 device: the slots on the list's reference (method 13), the recall options
    // (14, option 0-3 in ExData2) and the rename (12).
    static constexpr int32_t J9_PRESET_METHOD = 13;
    static constexpr int32_t J9_OPTION_METHOD = 14;
    static constexpr int32_t J9_RENAME_METHOD = 12;

    CJ9PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulRows,
                     uint32_t ulStyle);
    ~CJ9PresetControl() override;

    // "%d. " of the row's number from 1, then its name.
    std::string strGetRowCaption(uint32_t ulRow) override;
    // The rename field lies over the whole row, its recall-option boxes included.
    CXPRect cGetRenameFieldRow(uint32_t ulRow) override { return cCalcRowRect(ulRow); }
};
