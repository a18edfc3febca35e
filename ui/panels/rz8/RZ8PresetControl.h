#pragma once
// The preset list of the RZ8 panel's Presets view: the device's 64 preset slots, one scrollable row
// each with the preset's name, the selected preset highlighted, and nine small option boxes at the
// right end of each row that show and toggle which recall-option categories the preset holds (the
// seven categories, system groups, links). A click selects a preset and, in a usable box, toggles
// that option (one undo step); a double click on the selected stored preset's name renames it in
// place.
//
// The control keeps no preset data: every read is a query on its reference {device, -1, 0, 19}
// with its own method and extra words, every change a command through the core. Main thread only.

#include "ui/panels/common/PresetListBase.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <cstdint>
#include <string>

class CRZ8PresetControl : public CPresetListBase<CScrollableListControl>
{
public:
    enum : int32_t
    {
        METHOD_PRESET = 19,  // x1 row: its name (x2 0) or used flag (x2 1); x1 64: the selection
        METHOD_RENAME = 18,  // x1 preset, text
        METHOD_OPTION = 86,  // x1 row, x2 box: the option is set; executed: toggled
        METHOD_USABLE = 120, // x1 row, x2 box: the box can be used
        OPTION_BOXES = 9,
        SELECTION_ROW = 64,
    };
    // The longest name the device's preset record holds, in bytes, without its zero.
    static constexpr uint32_t NAME_BYTES = 63;

    CRZ8PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulRows,
                      uint32_t ulStyle);
    ~CRZ8PresetControl() override;

    // The device's selection, then the list's drawing.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    // The panel's rename action.
    void vBeginEdit() override { vStartRenameEditor(); }
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    void vSetSelectionColour(uint32_t ulColour) override;
    uint32_t ulGetRowCount() override { return m_ulRowCount; }
    std::string strGetRowText(uint32_t ulRow) override;
    // The name area of the row: the row without its nine boxes.
    CXPRect cGetRowRect(uint32_t ulRow) override;

    // The whole row, and box b (0-8) of it.
    CXPRect cGetPresetRowRect(uint32_t ulRow);
    CXPRect cGetOptionBoxRect(uint32_t ulRow, int32_t nBox);
    int32_t nGetBoxWidth() const;
    // Whether the row is drawn: only rows that stand whole inside the list are, and only those
    // answer the mouse.
    bool bIsRowShown(uint32_t ulRow);
    // The device's selected preset.
    int32_t nGetSelectedPreset() const;

    // Opens the rename field over the selected preset's row.
    // Opens the rename field over the selected preset's row; while the list's last field is still
    // there, after that field's name has reached the device.
    void vStartRenameEditor();
    // The field over the selected preset, now.
    void vOpenRenameEditorNow();
    void vCreateEditDelegate();
    // The delegate's commit: the name (cut to what the device's record holds, at a character
    // boundary) to the preset under rename; redraws are posted.
    void vCommitPresetName(const CXPString& strText) override;

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    uint32_t m_ulRenameIndex = 0;
    uint8_t m_bEditing = 0;
    uint8_t m_bSecondPressed = 0;
    uint32_t m_ulRowCount;

private:
    bool bIsBoxUsable(uint32_t ulRow, int32_t nBox) const;
    bool bIsOptionSet(uint32_t ulRow, int32_t nBox) const;
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
};
