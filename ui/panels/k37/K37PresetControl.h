#pragma once
// The list of a K37 device's thirty preset slots on the Presets view of its control panel: one
// 14-pixel row per slot with its number and name, the selected slot highlighted, and four recall
// option boxes at the right end of each row (mute on recall, recall inputs, recall matrix, recall
// outputs). A click selects a slot and, on a box, toggles that option; a double click on the
// selected used slot's name (or the panel's rename action) opens a text field over the row, and
// the typed name goes to the device through the core.
//
// The control keeps no copy of the slots: every read is a parameter query on its reference
// {device, -1, 0, 17} with the extra words filled per request, every change a command.

#include "ui/panels/common/PresetListBase.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/PresetSlotQuery.h"

#include "graphics/XPColour.h"

#include <cstdint>

class CK37PresetControl : public CPresetListBase<CBaseControl>
{
public:
    // Requests of the control's reference: method and the meaning of the extra words.
    enum : int32_t
    {
        PRESET_METHOD_SLOT = 17,   // x1 slot (or the row count: the selection), x2 0 name / 1 used
        PRESET_METHOD_OPTION = 18, // x1 slot, x2 option 0-3
        PRESET_METHOD_RENAME = 16, // x1 slot, text
    };
    static constexpr int32_t ROW_HEIGHT = 14;
    static constexpr int32_t OPTION_BOX_WIDTH = 14;
    static constexpr int32_t OPTION_COUNT = 4;

    CK37PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, int32_t nRows,
                      uint32_t ulStyle);
    ~CK37PresetControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    // The panel's rename action: the rename field over the selected slot.
    void vBeginEdit() override { vStartRenameEditor(); }

    // Row n of the list: 14 pixels high, inset 1 at the sides and 2 at the top; no scrolling.
    CXPRect cGetPresetRowRect(int32_t n) const;
    // The name of a slot ("--" for an empty one) as the device answers it.
    CXPString strGetPresetName(int32_t nSlot) const;
    // The slot the device has selected (may lie outside the rows).
    int32_t nGetSelectedSlot() const;
    // Option k (0-3) of a slot is on.
    bool bIsOptionOn(int32_t nSlot, int32_t nOption) const;
    // Option box k of row r.
    CXPRect cGetOptionBoxRect(const CXPRect& rRow, int32_t nOption) const;

    // Opens the rename field over the selected slot's row; while the list's last field is still
    // there, after that field's name has reached the device.
    void vStartRenameEditor();
    void vCreateEditDelegate();
    // The delegate's commit: sends the name of the slot being renamed and posts the redraws.
    void vCommitPresetName(const CXPString& strText) override;

    bool bIsEditing() const { return m_bEditing != 0; }
    int32_t nGetRenameIndex() const { return m_nRenameIndex; }

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPColour m_cBorderColour{0xFFFFFFFF};
    CXPColour m_cBackgroundColour{0xFF000000};
    CXPColour m_cSelectionColour{0xFF811B50};
    int32_t m_nRows;
    int32_t m_nRenameIndex = -1;
    uint8_t m_bEditing = 0;

private:
    void vResetEditorState();
    // The field over the selected slot, now.
    void vOpenRenameEditorNow();
};
