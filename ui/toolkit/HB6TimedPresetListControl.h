#pragma once
// The ten timed presets of a touch remote in its control panel, read through the core from the
// remote device at every draw: each row "%d. " and the timed preset's name, grey while it is
// disabled, with an enabled box at the right end. A press selects the timed preset and toggles the
// box under the point, a double click on the selected row's text renames it in place. Timed presets
// are not dragged.

#include "ui/toolkit/RenameablePageListControl.h"

class CHB6TimedPresetListControl;

class HB6TimedPresetListControlDelegate : public CPageListRenameDelegate
{
public:
    explicit HB6TimedPresetListControlDelegate(CHB6TimedPresetListControl* pParent);
};

class CHB6TimedPresetListControl : public CRenameablePageListControl
{
public:
    // Device-level requests of the remote (channel -1, object 0).
    enum : int32_t
    {
        METHOD_SELECTED_TIMED_PRESET = 82,
        METHOD_RENAME_TIMED_PRESET = 83,
        METHOD_TIMED_PRESET_ENABLED = 84,
        METHOD_TIMED_PRESET_NAME = 85,
        METHOD_TIMED_PRESET_COUNT = 86,
    };

    // cRef: the remote's selected-timed-preset request (device id, -1, 0, 82, 0, 0).
    CHB6TimedPresetListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               uint32_t ulStyle);
    ~CHB6TimedPresetListControl() override;

    // The remote's count (ten), at most ten.
    uint32_t ulGetRowCount() override;
    // One box a row: the enabled flag.
    uint32_t ulGetUserCount() override { return 1; }
    // A disabled timed preset's text and box are drawn at half the text colour.
    CXPColour cGetRowTextColour(uint32_t ulRow) override;
    CXPColour cGetBoxColour(uint32_t ulRow) override { return cGetRowTextColour(ulRow); }
    void vCreateEditDelegate() override;

    // The enabled box of a row.
    CXPRect cGetEnabledBoxRect(uint32_t ulRow) { return cGetUserBoxRect(ulRow, 0); }
};
